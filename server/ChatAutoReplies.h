#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class AccountStore;
class ChatStandin;

// The demo friends talk back. When the first demo account writes a text into a chat with one of
// its stand-in friends, that friend (in a group: the first such member) answers after a delay
// with one of a few phrases, chosen from the message's record id so that a run can be repeated.
// The answer is stored like any message, so its push reaches the writer's device. An account
// someone signs in as and the secretary never answer by themselves; pictures and voices get no
// answer.
//
// Lives on the stand-in's thread (the main thread); a pending answer is dropped with the object.
class ChatAutoReplies : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultDelayMs = 3000;

    ChatAutoReplies(std::shared_ptr<ChatStandin> chats, QStringList friendIds,
                    QString writerId = QStringLiteral("10001"), QObject *parent = nullptr);

    // How long a friend takes to answer (tests shorten it).
    int delayMs() const { return m_delayMs; }
    void setDelayMs(int ms) { m_delayMs = ms; }

    // The phrase of the answer to a message of this record id.
    static QString phraseFor(qint64 recordId);
    static const QStringList &phrases();

private:
    void answerLater(const QString &topicId, const QString &friendId, qint64 recordId);

    std::weak_ptr<ChatStandin> m_chats;
    QStringList m_friendIds;
    QString m_writerId;
    int m_delayMs = kDefaultDelayMs;
};

// Hangs the answers on the chat service, owned by `parent` (the stand-in server): the first demo
// account's friends of `accounts` answer it, never an account someone signs in as (the second demo
// account, a registered user) or the secretary.
ChatAutoReplies *installChatAutoReplies(const std::shared_ptr<ChatStandin> &chats, const AccountStore &accounts,
                                        QObject *parent);
