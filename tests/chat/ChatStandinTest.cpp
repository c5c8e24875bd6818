// The stand-in's chat service against the client's own requests, parser and store: two demo
// accounts take turns on one device (the session switched between them), as a user would see it.
#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"

#include "AccountStore.h"
#include "ChatStandin.h"
#include "FriendIndexRoutes.h"
#include "HomePollRoutes.h"
#include "VoiceFileStore.h"
#include "core/CommonUtil.h"
#include "core/Session.h"
#include "net/NetWorkManage.h"
#include "support/ScratchDatabase.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// What one request ended in: the decoded reply, or the failure.
struct Outcome {
    std::optional<QVariantMap> reply;
    std::optional<QMXHttpError> error;
    bool ok() const { return reply && reply->value("success").toBool(); }
    bool refused() const { return error || (reply && !reply->value("success").toBool()); }
    QVariantMap map() const { return reply.value_or(QVariantMap()); }
};

class ChatStandinTest : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        m_accounts = std::make_shared<AccountStore>();
        m_accounts->addDemoAccounts();
        friend_index::addDemoFriends(*m_accounts);
        installAccountRoutes(server, m_accounts);
        m_files = std::make_shared<VoiceFileStore>();
        installVoiceFileStore(server, m_files);
        m_chats = installChatStandin(server, m_accounts, m_files);
        m_chats->addMessageListener([this](const ChatStandin::Message &m, const QStringList &members) {
            m_heard << std::make_pair(m.recordId, members);
        });
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        NetWorkManage::netWorkRelease();
        sendWithoutDelay();
        m_sessions[kFirst] = m_accounts->openSession(kFirst);
        m_sessions[kSecond] = m_accounts->openSession(kSecond);
    }

    void TearDown() override
    {
        Session::current().signOut();
        NetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    // The device's user becomes `userId`, with that account's session.
    void switchTo(const QString &userId) { qmxtest::signIn(userId, m_sessions.value(userId)); }

    template <class Send>
    Outcome call(Send send)
    {
        Outcome outcome;
        QObject owner;
        send(&owner, [&](const QVariant &reply) { outcome.reply = reply.toMap(); },
             [&](const QMXHttpError &e) { outcome.error = e; });
        EXPECT_TRUE(qmxtest::waitFor([&] { return outcome.reply || outcome.error; }, 5000));
        return outcome;
    }

    NetWorkManage *net() { return NetWorkManage::shareSingleNetWork(); }

    // Fetches the topic's messages after `time` and stores them as the conversation does; the
    // number of new ones.
    int fetchAndStore(const QString &me, const QString &topicId, const QString &time, Outcome *outcome = nullptr)
    {
        const Outcome o = call([&](QObject *owner, auto finish, auto fail) {
            return net()->getChatDetailList(owner, me, topicId, time, finish, fail);
        });
        if (outcome)
            *outcome = o;
        const QList<bool> fresh =
            ChatSQLModel::updateChatDetailListByMyUserId(me, ChatJonsParser().parserChatDetailList(o.map(), me));
        return int(fresh.count(true));
    }

    qmxtest::ScratchDatabase m_database;
    static inline const QString kFirst = QStringLiteral("10001");
    static inline const QString kSecond = QStringLiteral("10002");
    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<VoiceFileStore> m_files;
    std::shared_ptr<ChatStandin> m_chats;
    QHash<QString, QString> m_sessions;
    QList<std::pair<qint64, QStringList>> m_heard;
};

TEST_F(ChatStandinTest, TwoAccountsChatThroughTheStandin)
{
    // The first account opens a new chat with the second: "add" twice gives one topic.
    switchTo(kFirst);
    QString topicId;
    for (int i = 0; i < 2; ++i) {
        const Outcome created = call([&](QObject *owner, auto finish, auto fail) {
            return net()->createChatTopic(owner, kFirst, QStringLiteral("10003"), finish, fail);
        });
        ASSERT_TRUE(created.ok());
        const std::optional<QString> id =
            ChatJonsParser().parseAndGetChatTopicId(created.map().value("ChatMytopic"), kFirst, true);
        ASSERT_TRUE(id && !id->isEmpty());
        if (i == 0)
            topicId = *id;
        EXPECT_EQ(*id, topicId);
        EXPECT_EQ(created.map().value("ChatMytopic").toMap().value("count").toInt(), 2);
        EXPECT_EQ(created.map().value("ChatMytopic").toMap().value("title").toString(), "江南价投");
    }
    // The seeded pair chat with that friend is the one handed out.
    EXPECT_EQ(topicId, m_chats->pairTopic(kFirst, QStringLiteral("10003")));

    // A chat with the second demo account, new (the seeds hold none between the two), and the
    // first's greeting in it.
    const Outcome pair = call([&](QObject *owner, auto finish, auto fail) {
        return net()->createChatTopic(owner, kFirst, kSecond, finish, fail);
    });
    const QString withSecond = *ChatJonsParser().parseAndGetChatTopicId(pair.map().value("ChatMytopic"), kFirst, false);
    ASSERT_FALSE(withSecond.isEmpty());
    ASSERT_TRUE(m_chats->addMessage(withSecond, kFirst, QStringLiteral("你好，有问题随时问")));

    // The second account reads everything so far: nothing unread.
    switchTo(kSecond);
    ASSERT_GT(fetchAndStore(kSecond, withSecond, QString()), 0);
    EXPECT_EQ(home_poll::countsOf(*m_accounts, kSecond, m_chats.get()).value("chatCount").toInt(), 0);
    const QString lastSeen = ChatSQLModel::selectChatDetailListByMyUserId(kSecond, withSecond, 0, 1).value(0).time;
    ASSERT_FALSE(lastSeen.isEmpty());

    // The first sends a text and a picture.
    switchTo(kFirst);
    const QString text = QStringLiteral("明天一起看盘？$浦发银行(SH600000)$ it's \"fine\" \\ 😀");
    const Outcome sent = call([&](QObject *owner, auto finish, auto fail) {
        return net()->sendChatTextMessage(owner, kFirst, withSecond, text, lastSeen, finish, fail);
    });
    ASSERT_TRUE(sent.ok());
    const QList<ChatDetailItem> echoed = ChatJonsParser().parserChatDetailList(sent.map(), kFirst);
    ASSERT_EQ(echoed.size(), 1);
    EXPECT_EQ(echoed[0].content, text);
    EXPECT_TRUE(echoed[0].isMine);
    const QString pictureName = QStringLiteral("20260101120000_%1_%2.jpg").arg(withSecond, kFirst);
    {
        QFile file(CommonUtil::TTPathForDocumentsResourceEtag(pictureName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\xFF\xD8\xFF\xE0 a small jpeg", 18));
    }
    const Outcome uploaded = call([&](QObject *owner, auto finish, auto fail) {
        return net()->reqChatUploadFile(owner, kFirst, QStringLiteral("img"), withSecond, echoed[0].time, pictureName,
                                        finish, fail);
    });
    ASSERT_TRUE(uploaded.ok());
    const QList<ChatDetailItem> pictureEcho = ChatJonsParser().parserChatDetailList(uploaded.map(), kFirst);
    ASSERT_EQ(pictureEcho.size(), 1) << QJsonDocument::fromVariant(uploaded.map()).toJson().toStdString();
    EXPECT_EQ(pictureEcho[0].contentType, ChatDetailItem::Picture);
    // Kept and named under the part's name, ".bm" included, as the sender's row names it.
    EXPECT_EQ(pictureEcho[0].content, pictureName + QStringLiteral(".bm"));
    EXPECT_TRUE(m_files->contains(pictureName + QStringLiteral(".bm")));
    EXPECT_GT(pictureEcho[0].recordId.toLongLong(), echoed[0].recordId.toLongLong());
    EXPECT_GT(pictureEcho[0].time, echoed[0].time);
    // An empty text is refused; blanks are a text.
    EXPECT_TRUE(call([&](QObject *owner, auto finish, auto fail) {
                    return net()->sendChatTextMessage(owner, kFirst, withSecond, QString(), QString(), finish, fail);
                }).refused());

    // The second lists the topic unread, with its count and the picture as the newest activity.
    switchTo(kSecond);
    EXPECT_EQ(home_poll::countsOf(*m_accounts, kSecond, m_chats.get()).value("chatCount").toInt(), 2);
    const Outcome listed = call([&](QObject *owner, auto finish, auto fail) {
        return net()->getAllChatTopicList(owner, kSecond, 0, 10, finish, fail);
    });
    ASSERT_TRUE(listed.ok());
    const QList<ChatTopicItem> topics = ChatJonsParser().parserChatTopicList(listed.map());
    ASSERT_FALSE(topics.isEmpty());
    EXPECT_EQ(topics[0].chatTopicId, withSecond);
    EXPECT_EQ(topics[0].count, 2);
    EXPECT_EQ(topics[0].chatContent, "[图片]");
    EXPECT_EQ(topics[0].name, "溪石老股民");
    ASSERT_TRUE(ChatSQLModel::updateAllChatTopicListByMyUserId(kSecond, topics));
    EXPECT_FALSE(ChatSQLModel::selectChatTopicItemByMyUserId(kSecond, withSecond)->isRead);

    // It fetches with its last time and gets only the two newer messages; its count falls to 0.
    Outcome fetched;
    EXPECT_EQ(fetchAndStore(kSecond, withSecond, lastSeen, &fetched), 2);
    EXPECT_EQ(fetched.map().value("chatList").toList().size(), 2);
    EXPECT_EQ(home_poll::countsOf(*m_accounts, kSecond, m_chats.get()).value("chatCount").toInt(), 0);
    const QList<ChatDetailItem> page = ChatSQLModel::selectChatDetailListByMyUserId(kSecond, withSecond, 0, 2);
    ASSERT_EQ(page.size(), 2);
    EXPECT_EQ(page[0].content, text);
    EXPECT_FALSE(page[0].isMine);
    EXPECT_EQ(page[0].userName, "溪石老股民");
    EXPECT_EQ(page[1].contentType, ChatDetailItem::Picture);
    EXPECT_EQ(ChatSQLModel::selectChatDetailListByPicture(kSecond, withSecond).size(), 1);
    // The same fetch again stores nothing new.
    EXPECT_EQ(fetchAndStore(kSecond, withSecond, lastSeen), 0);
    // The hook heard every stored message with the topic's members.
    ASSERT_GE(m_heard.size(), 2);
    EXPECT_EQ(m_heard.last().first, pictureEcho[0].recordId.toLongLong());
    EXPECT_EQ(m_heard.last().second, (QStringList{kFirst, kSecond}));

    // Another user's "userId" is refused, and nothing is sent in its name.
    const int before = m_chats->topic(withSecond)->messages.size();
    EXPECT_TRUE(call([&](QObject *owner, auto finish, auto fail) {
                    return net()->sendChatTextMessage(owner, kFirst, withSecond, QStringLiteral("冒充"), QString(), finish, fail);
                }).refused());
    EXPECT_EQ(m_chats->topic(withSecond)->messages.size(), before);

    // The participants: both, to any signed-in user; the parser leaves the reader out.
    const Outcome members = call([&](QObject *owner, auto finish, auto fail) {
        return net()->getChatParticipants(owner, withSecond, finish, fail);
    });
    EXPECT_EQ(members.map().value("uList").toList().size(), 2);
    const QList<FriendDetailItem> others = ChatJonsParser().parserChatParticipantList(members.map(), kSecond);
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(others[0].userId, kFirst);

    // After leaving, "viewchat" answers "success" false.
    ASSERT_TRUE(call([&](QObject *owner, auto finish, auto fail) {
                    return net()->quitChatTopic(owner, kSecond, withSecond, finish, fail);
                }).ok());
    Outcome afterLeaving;
    fetchAndStore(kSecond, withSecond, QString(), &afterLeaving);
    EXPECT_TRUE(afterLeaving.refused());
    EXPECT_FALSE(afterLeaving.map().value("success", true).toBool());
}

TEST_F(ChatStandinTest, SeededChatsOfTheDemoAccountParseAndStoreBack)
{
    switchTo(kFirst);
    const Outcome listed = call([&](QObject *owner, auto finish, auto fail) {
        return net()->getAllChatTopicList(owner, kFirst, 0, 20, finish, fail);
    });
    const QList<ChatTopicItem> topics = ChatJonsParser().parserChatTopicList(listed.map());
    ASSERT_EQ(topics.size(), 4);
    for (qsizetype i = 1; i < topics.size(); ++i)
        EXPECT_GE(topics[i - 1].createTime, topics[i].createTime);
    QHash<qint64, int> counts;
    for (const ChatTopicItem &t : topics)
        ++counts[t.count];
    EXPECT_EQ(counts.value(2), 3);
    EXPECT_EQ(counts.value(4), 1);
    // Two of the friend's newest messages are unread.
    EXPECT_EQ(home_poll::countsOf(*m_accounts, kFirst, m_chats.get()).value("chatCount").toInt(), 2);

    const QString pairId = m_chats->pairTopic(kFirst, QStringLiteral("10003"));
    ASSERT_GT(fetchAndStore(kFirst, pairId, QString()), 20);
    EXPECT_EQ(home_poll::countsOf(*m_accounts, kFirst, m_chats.get()).value("chatCount").toInt(), 0);
    const QList<ChatDetailItem> all = ChatSQLModel::selectChatDetailListByMyUserId(kFirst, pairId, 0, 100);
    QSet<int> kinds;
    for (const ChatDetailItem &m : all) {
        kinds.insert(m.contentType);
        if (ChatDetailItem::carriesJson(m.contentType)) {
            EXPECT_FALSE(m.title.isEmpty()) << m.content.toStdString();
        }
        if (m.contentType == ChatDetailItem::Picture || m.contentType == ChatDetailItem::Voice) {
            EXPECT_TRUE(m_files->contains(m.content)) << m.content.toStdString();
        }
    }
    EXPECT_EQ(kinds, (QSet<int>{1, 2, 3, 4, 5, 6, 7, 9}));
    // Times are ordered and the page is oldest first.
    for (qsizetype i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].time, all[i].time);
}

TEST(ChatStandinFile, ChatsSurviveARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("chats.json");
    auto accounts = std::make_shared<AccountStore>();
    accounts->addDemoAccounts();
    friend_index::addDemoFriends(*accounts);
    auto files = std::make_shared<VoiceFileStore>();
    QString topicId;
    int messages = 0;
    {
        ChatStandin chats(accounts, files, path);
        chats.seedDemoChats();
        topicId = chats.createTopic({QStringLiteral("10001"), QStringLiteral("10005")}, false);
        ASSERT_TRUE(chats.addMessage(topicId, QStringLiteral("10005"), QStringLiteral("在吗？")));
        EXPECT_FALSE(chats.addMessage(topicId, QStringLiteral("10002"), QStringLiteral("not a member")));
        messages = chats.topic(topicId)->messages.size();
        EXPECT_EQ(chats.unreadCount(QStringLiteral("10001")), 3);
    }
    ChatStandin again(accounts, files, path);
    again.seedDemoChats(); // finds the chats and seeds nothing more
    EXPECT_EQ(again.topicsOf(QStringLiteral("10001")).size(), 5);
    ASSERT_TRUE(again.topic(topicId));
    EXPECT_EQ(again.topic(topicId)->messages.size(), messages);
    EXPECT_EQ(again.unreadCount(QStringLiteral("10001")), 3);
    // Ids go on increasing after a restart.
    const QString next = again.createTopic({QStringLiteral("10001"), QStringLiteral("10006")}, false);
    EXPECT_GT(next.toLongLong(), topicId.toLongLong());
}

} // namespace
