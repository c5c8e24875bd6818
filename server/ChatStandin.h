#pragma once

#include "KeptJson.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AccountStore;
class StandinServer;
class VoiceFileStore;

// The stand-in's chat service: chat topics of the accounts of an AccountStore, their messages and
// a read mark per account and topic. Who asks is the request's session (StandinRequest::
// sessionUserId); the server already refuses a "userId" naming another user (AccountStore::
// refuses), and a request without a session is answered {"success":false,"msg":"请先登录"}.
// In memory for tests; backed by a JSON file (written on every change, atomically) inside the
// program, so chats survive a restart.
//
// Record ids and topic ids are decimal and increase; times are China time "yyyyMMddHHmmss", and
// the messages of a topic get strictly increasing times (a message in the same second as the one
// before it is stamped a second later), so that "the messages after a time" never loses one.
//
// Routes, on the main API base "/qmx/":
//   "chat/mychat":
//     "viewallByPage" ("start" skipped, "end" = how many): {"success":true,"allChatList":[{
//         "chatTopicId","name" (the other members' names joined by ","),"headurl" (their avatars
//         joined by ","),"count" (members, the user included),"chatContent" (the newest message
//         as a list shows it: "[图片]", "[语音]", a shared item's "title", else its text),
//         "createTime" (newest activity),"isVip"}]}, newest activity first; a pair topic without
//         a message is left out (opening a chat and sending nothing leaves the other side nothing);
//     "viewchat" ("chatTopicId", "dateTime"): {"success":true,"chatList":[messages]}: the topic's
//         messages after "dateTime" (all for an empty one), oldest first, each {"recordId",
//         "chatTopicId","time","timeFormat","userId","userName","headurl","isVip","content"}; the
//         user's read mark moves to the newest; {"success":false} for a topic the user is not in;
//     "add" ("userIds": the user's and the other ids joined by ","): the pair topic of exactly
//         these two users when it exists, else a new topic; {"success":true,"ChatMytopic":{
//         "chatTopicId","createTime","title","count"}};
//     "getmorename" ("chatTopicId"): {"success":true,"uList":[every member, the asking user
//         included: "userId","name","headurl","isVip","sex","selfDescription"]} to any signed-in
//         user;
//     "addWithChat" ("userIds", "clist") and "addwithchatTopicId" ("chatTopicId", "clist"): the
//         topic as "add" finds or makes it (or the named one, which the user must be in), and each
//         element of the JSON list "clist" ({"content","type","isFile"}) becomes a message; an
//         element with "isFile" 1 names an uploaded ".bm" part, kept in the file store under its
//         name and sent as "[qmx_img]=<name>" ("[qmx_voice]=<name>" for the type "voice");
//         answered with "ChatMytopic".
//   "chat/chatopp":
//     "add" ("chatTopicId", "userIds"): a group takes the users in ("type":"add"); a pair makes a
//         new group of its two members and the users ("type":"new"); both with "ChatMytopic";
//     "delete" ("chatTopicId"): the user leaves the topic; {"success":true}.
//   "chat/chatsend" ("chatTopicId", "dateTime"): a text ("isFile" 0, "content"; an empty text is
//       refused with {"success":false}, blanks are a text) or an upload ("isFile" 1, "type" "img" or
//       "voice", one file part kept in the file store under its name as sent, ".bm" included, the
//       message "[qmx_img]=" or
//       "[qmx_voice]=" and that name); {"success":true,"chatList":[the messages after "dateTime",
//       the new one included]}.
//
// Seeded, the same on every start of an empty store: the first demo account's pair chat with its
// friend 江南价投 (10003; texts with faces, stock mentions and a link, pictures, a voice, shared
// items of the kinds 4, 5, 6, 7 and 9), a group of four with three more friends, a chat with the
// secretary (user id "1", "小秘书", added to the accounts here) and one with the second demo
// account, spread over the last days before the start. The drawn chat pictures and the voices of
// the file store are what the seeded messages name.
class ChatStandin {
public:
    struct Message {
        qint64 recordId = 0;
        QString topicId;
        QString time;    // China time, "yyyyMMddHHmmss"
        QString userId;  // the writer
        QString content; // as sent, with its content tag
        // The session of the client it was sent from (empty when the server wrote it): the one
        // device of the writer that has it already. Not kept.
        QString fromSession;
    };
    struct Topic {
        QString topicId;
        QStringList members; // user ids, in the order they joined
        bool group = false;  // made as a group: "add" never hands it out as a pair topic
        QString createTime;  // when it was made
        // Who opened it (a pair chat without a message is listed to them only): its maker, and
        // whoever "add" handed it to later.
        QStringList openedBy;
        QList<Message> messages;
        // The newest activity: the newest message's time, else when it was made.
        QString activityTime() const;
    };
    // Told of every stored message with the topic's members at that moment (the push channel and
    // replies of a running client hang on this).
    using MessageListener = std::function<void(const Message &message, const QStringList &members)>;
    // The current China time.
    using Clock = std::function<QDateTime()>;

    // The seeded pictures, kept in the file store.
    static inline const QString PictureWide = QStringLiteral("standin_chat_wide.jpg");
    static inline const QString PictureTall = QStringLiteral("standin_chat_tall.jpg");
    static inline const QString PictureSquare = QStringLiteral("standin_chat_square.jpg");
    // The secretary account every user may chat with.
    static inline const QString SecretaryId = QStringLiteral("1");

    // In memory with an empty `filePath`; else its chats are loaded from that file.
    ChatStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<VoiceFileStore> files,
                const QString &filePath = QString(), Clock clock = {});

    // Adds the secretary account, puts the drawn pictures into the file store and, when no topic
    // is stored yet, seeds the demo chats.
    void seedDemoChats();
    void addMessageListener(MessageListener listener);

    // ---- the service, as the routes use it ----
    // The user's topics, newest activity first.
    QList<Topic> topicsOf(const QString &userId) const;
    std::optional<Topic> topic(const QString &topicId) const;
    // The pair topic of exactly these two users, or the empty text.
    QString pairTopic(const QString &a, const QString &b) const;
    // A new topic of these members (duplicates and empty ids dropped); its id.
    QString createTopic(const QStringList &members, bool group);
    // `userId` opened the topic (as "add" hands out an existing pair topic).
    void markOpened(const QString &topicId, const QString &userId);
    // Adds users to a topic; false when there is no such topic.
    bool addMembers(const QString &topicId, const QStringList &userIds);
    // The user leaves the topic; false when the user was not in it.
    bool leave(const QString &topicId, const QString &userId);
    // Stores a message by a member, sent from the client of `fromSession` (see Message); nothing
    // when the topic does not exist or the writer is not in it.
    std::optional<Message> addMessage(const QString &topicId, const QString &userId, const QString &content,
                                      const QString &fromSession = QString());
    // The topic's messages after `time` (all for an empty one), oldest first.
    QList<Message> messagesAfter(const QString &topicId, const QString &time) const;
    // Moves the user's read mark of the topic to its newest message.
    void markRead(const QString &userId, const QString &topicId);
    // Messages of others after the user's read marks, over all of the user's topics.
    int unreadCount(const QString &userId) const;

    // ---- reply shapes ----
    QVariantMap messageObject(const Message &message) const;
    QVariantMap topicListElement(const Topic &topic, const QString &viewer) const;
    QVariantMap createdTopicObject(const Topic &topic, const QString &viewer) const;
    QVariantMap userObject(const QString &userId) const;
    // What the chat list shows of a message: "[图片]", "[语音]", a shared item's title, else the text.
    static QString listText(const QString &content);

    QString filePath() const { return m_kept.path(); }
    // Where uploaded chat files go (null: uploads are refused).
    std::shared_ptr<VoiceFileStore> files() const { return m_files; }

private:
    QString now(const QString &after = QString()) const;
    void load();
    void save() const;
    Topic *find(const QString &topicId);
    const Topic *find(const QString &topicId) const;
    void notify(const Message &message, const QStringList &members) const;

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<VoiceFileStore> m_files;
    KeptJson m_kept;
    Clock m_clock;
    mutable QRecursiveMutex m_mutex;
    QList<Topic> m_topics;
    QHash<QString, QHash<QString, qint64>> m_readMarks; // user -> topic -> newest record id read
    qint64 m_lastRecordId = 0;
    qint64 m_lastTopicId = 0;
    QList<MessageListener> m_listeners;
};

// Serves the chat routes above from `chats` (see ChatStandin), replacing the file store's plain
// "chat/chatsend".
void installChatStandin(StandinServer &server, std::shared_ptr<ChatStandin> chats);

// The chat service of a program or test: the store made, seeded and served in one call.
std::shared_ptr<ChatStandin> installChatStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                std::shared_ptr<VoiceFileStore> files,
                                                const QString &filePath = QString());
