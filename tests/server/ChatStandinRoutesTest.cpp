// The stand-in's chat routes one request at a time, as the server dispatches them: who may do what,
// groups growing and members leaving, content lists with files, the poll's unread chat count, and
// the pushes of a line to the members' devices.
#include "AccountStore.h"
#include "ChatStandin.h"
#include "FriendIndexRoutes.h"
#include "HomePollRoutes.h"
#include "HomeRoutes.h"
#include "PushStandin.h"
#include "SimulatedMarket.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"
#include "bundle/BundleData.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace {

// Drives the chat, account and poll routes in-process: a request is built as a value, passed
// straight to the server's dispatch, and its JSON reply read back as a map. The account, file and
// chat stores are shared between the routes and the tests, so a test can change state through a
// route and check it in the store, or the other way round. Sessions are opened during set-up and
// looked up by key when a request is built. Tests lean on the demo data: the first account starts
// with four topics and two unread messages.
class ChatStandinRoutesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test and runs this first, so topics, files
    // and sessions made by one test never reach the next.
    void SetUp() override
    {
        qmxInitBundleData();
        m_accounts = std::make_shared<AccountStore>();
        m_accounts->addDemoAccounts();
        // Needs the account store to exist already, since it takes the store by reference.
        friend_index::addDemoFriends(*m_accounts);
        installAccountRoutes(m_server, m_accounts);
        m_files = std::make_shared<VoiceFileStore>();
        installVoiceFileStore(m_server, m_files);
        // The chat gets the same account and file stores as the routes installed above, and the
        // returned object goes on to the poll routes. With separate objects, a message sent
        // through a chat route would not show in the poll's count.
        m_chats = installChatStandin(m_server, m_accounts, m_files);
        installHomePollRoutes(m_server, m_accounts, std::make_shared<SimulatedMarket>(), m_chats);
        for (const char *id : {"10001", "10002", "10003", "10004", "10005", "10006"})
            m_sessions[QString::fromLatin1(id)] = m_accounts->openSession(QString::fromLatin1(id));
    }

    // One request of `user` (no session for an empty one) to a servlet of the main API.
    QVariantMap ask(const QString &user, const QString &servlet, QList<QPair<QString, QString>> fields,
                    const QList<StandinPart> &parts = {}, int *status = nullptr)
    {
        StandinRequest r;
        r.httpMethod = "POST";
        r.basePath = QStringLiteral("/qmx/");
        r.servlet = servlet;
        r.path = r.basePath + servlet + QStringLiteral(".do");
        r.operation = servlet;
        // The operation is the "method" field when there is one, otherwise the servlet itself. A
        // chat/chatsend request has no such field, so its operation stays "chat/chatsend".
        for (const auto &f : fields)
            if (f.first == QLatin1String("method"))
                r.operation = f.second;
        // The user is a key of m_sessions, not necessarily an account id: the push test adds
        // "10001 again" for a second session of one account. The list was passed by value, so
        // appending here leaves the caller's fields alone.
        if (!user.isEmpty())
            fields.append({QStringLiteral("sessionid"), m_sessions.value(user)});
        r.queryFields = fields;
        r.parts = parts;
        // The reply is returned by the call itself, so a test can look into the stores as soon as
        // ask() returns.
        const StandinReply reply = m_server.dispatch(r);
        if (status)
            *status = reply.status;
        // A body that is not a JSON object becomes an empty map, whose missing values read as
        // false, 0 or an empty string.
        return QJsonDocument::fromJson(reply.body).toVariant().toMap();
    }

    // Opens a chat from the side of one user, who is put first in the id list: "10001" with
    // "10003,10004" sends "10001,10003,10004". A refused request gives an empty id, which is why
    // callers check it before using it.
    QString create(const QString &me, const QString &others)
    {
        return ask(me, "chat/mychat", {{"method", "add"}, {"userId", me}, {"userIds", me + "," + others}})
            .value("ChatMytopic").toMap().value("chatTopicId").toString();
    }

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<VoiceFileStore> m_files;
    std::shared_ptr<ChatStandin> m_chats;
    StandinServer m_server;
    // Session ids by the key that ask() is given. A key that is not here sends an empty session
    // id, while an empty user sends no session field at all.
    QHash<QString, QString> m_sessions;
};

TEST_F(ChatStandinRoutesTest, EveryRouteWantsASessionAndNoOtherUsersId)
{
    // The fields carry neither a session nor a userId, so that each entry can be sent twice: once
    // without a session, and once with the wrong user added.
    const QList<QPair<QString, QList<QPair<QString, QString>>>> requests{
        {"chat/mychat", {{"method", "viewallByPage"}, {"start", "0"}, {"end", "10"}}},
        {"chat/mychat", {{"method", "viewchat"}, {"chatTopicId", "1"}}},
        {"chat/mychat", {{"method", "add"}, {"userIds", "10001,10003"}}},
        {"chat/mychat", {{"method", "getmorename"}, {"chatTopicId", "1"}}},
        {"chat/chatopp", {{"method", "delete"}, {"chatTopicId", "1"}}},
        {"chat/chatsend", {{"isFile", "0"}, {"chatTopicId", "1"}, {"content", "x"}}},
    };
    for (const auto &[servlet, fields] : requests) {
        const QVariantMap nobody = ask(QString(), servlet, fields);
        EXPECT_FALSE(nobody.value("success").toBool()) << servlet.toStdString();
        EXPECT_EQ(nobody.value("msg").toString(), "请先登录") << servlet.toStdString();
        int status = 0;
        // The loop's fields are const, so the false userId goes into a copy. The request then
        // carries a valid session of 10002 together with the id of 10001, which must be refused
        // with 403 and not be served as either user.
        auto posing = fields;
        posing.append(QPair<QString, QString>("userId", "10001"));
        EXPECT_FALSE(ask("10002", servlet, posing, {}, &status).value("success").toBool());
        EXPECT_EQ(status, 403) << servlet.toStdString();
    }
    // Four is the seeded number: the refused add and delete requests changed nothing for the first
    // account.
    EXPECT_EQ(m_chats->topicsOf("10001").size(), 4);
}

TEST_F(ChatStandinRoutesTest, TopicListPagesAndShowsWhatTheNewestMessageIs)
{
    const QVariantList all = ask("10001", "chat/mychat", {{"method", "viewallByPage"}, {"start", "0"}, {"end", "10"}})
                                 .value("allChatList").toList();
    ASSERT_EQ(all.size(), 4);
    // Positions count from zero and the entry at the end position is included here: start 1 and
    // end 2 give all[1] and all[2].
    const QVariantList second = ask("10001", "chat/mychat", {{"method", "viewallByPage"}, {"start", "1"}, {"end", "2"}})
                                    .value("allChatList").toList();
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second[0], all[1]);
    EXPECT_EQ(second[1], all[2]);
    for (const QVariant &v : all) {
        const QVariantMap t = v.toMap();
        for (const char *key : {"chatTopicId", "name", "headurl", "count", "chatContent", "createTime", "isVip"})
            EXPECT_TRUE(t.contains(key)) << key;
        // The count includes the asker but the name list does not: a topic of three has a count of
        // 3 and two names joined by one comma. The avatar list below follows the same rule.
        EXPECT_EQ(t.value("name").toString().split(',').size(), t.value("count").toInt() - 1);
        EXPECT_FALSE(t.value("name").toString().contains("溪石老股民"));
        // Every other member's avatar is an address: a stored picture or the drawn face.
        const QStringList avatars = t.value("headurl").toString().split(',');
        EXPECT_EQ(avatars.size(), t.value("count").toInt() - 1);
        for (const QString &a : avatars)
            EXPECT_TRUE(a.startsWith("http://127.0.0.1:")) << a.toStdString();
    }
    // Pictures and voice show a fixed label and a news card shows its title. A tag followed by
    // text that does not parse is shown raw, and blanks come through untrimmed.
    const struct {
        QString content, shown;
    } cases[] = {{"[qmx_img]=p.jpg", "[图片]"},
                 {"[qmx_voice]=v.amr", "[语音]"},
                 {R"([qmx_news]={"title":"央行消息","articleId":"1"})", "央行消息"},
                 {R"([qmx_paper]=not json)", "[qmx_paper]=not json"},
                 {"  ", "  "}};
    const QString topic = m_chats->pairTopic("10001", "10003");
    for (const auto &c : cases) {
        // Added directly to the store, not through a route. Each new message must move its topic
        // to the top of the list, because the check below reads only the first entry.
        ASSERT_TRUE(m_chats->addMessage(topic, "10003", c.content));
        const QVariantMap first = ask("10001", "chat/mychat", {{"method", "viewallByPage"}, {"start", "0"}, {"end", "1"}})
                                      .value("allChatList").toList().value(0).toMap();
        EXPECT_EQ(first.value("chatTopicId").toString(), topic);
        EXPECT_EQ(first.value("chatContent").toString(), c.shown);
    }
}

TEST_F(ChatStandinRoutesTest, GroupsGrowPairsBranchOffAndMembersLeave)
{
    const QString pair = create("10004", "10005");
    ASSERT_FALSE(pair.isEmpty());
    // Asking from the other side must find the same pair topic, not open a second one.
    EXPECT_EQ(create("10005", "10004"), pair);
    // Adding to a pair makes a new group of three; the pair stays.
    const QVariantMap branched = ask("10004", "chat/chatopp", {{"method", "add"}, {"chatTopicId", pair}, {"userIds", "10003"}});
    EXPECT_EQ(branched.value("type").toString(), "new");
    const QString group = branched.value("ChatMytopic").toMap().value("chatTopicId").toString();
    EXPECT_NE(group, pair);
    // The two of the pair plus 10003 make three, while the pair itself still has two members.
    EXPECT_EQ(branched.value("ChatMytopic").toMap().value("count").toInt(), 3);
    EXPECT_EQ(m_chats->topic(pair)->members.size(), 2);
    // Adding to a group takes the users in.
    const QVariantMap grown = ask("10003", "chat/chatopp", {{"method", "add"}, {"chatTopicId", group}, {"userIds", "10001,10003"}});
    // 10003 is already in the group and is also the one asking, so the list "10001,10003" adds one
    // member: three become four.
    EXPECT_EQ(grown.value("type").toString(), "add");
    EXPECT_EQ(grown.value("ChatMytopic").toMap().value("chatTopicId").toString(), group);
    EXPECT_EQ(grown.value("ChatMytopic").toMap().value("count").toInt(), 4);
    // A group of three is never handed out as a pair topic.
    EXPECT_EQ(create("10004", "10005"), pair);
    // Someone outside the topic can neither add to it nor read it, but may see who is in it.
    EXPECT_FALSE(ask("10002", "chat/chatopp", {{"method", "add"}, {"chatTopicId", group}, {"userIds", "10002"}}).value("success").toBool());
    EXPECT_FALSE(ask("10002", "chat/mychat", {{"method", "viewchat"}, {"chatTopicId", group}}).value("success").toBool());
    const QVariantList members = ask("10002", "chat/mychat", {{"method", "getmorename"}, {"chatTopicId", group}}).value("uList").toList();
    ASSERT_EQ(members.size(), 4);
    // Members come in a kept order, with 10004, who branched the group off, at the head.
    EXPECT_EQ(members[0].toMap().value("name").toString(), "短线小鹿");
    for (const QVariant &m : members)
        EXPECT_TRUE(m.toMap().value("headurl").toString().startsWith("http://127.0.0.1:")) << "a drawn avatar at least";
    // Leaving: the topic is gone from the list and its messages are closed; a second leave fails.
    EXPECT_TRUE(ask("10005", "chat/chatopp", {{"method", "delete"}, {"chatTopicId", group}}).value("success").toBool());
    EXPECT_FALSE(ask("10005", "chat/chatopp", {{"method", "delete"}, {"chatTopicId", group}}).value("success").toBool());
    // The same request is sent for the one who left and for one who stayed, so the refusal comes
    // from membership and not from the topic having been closed.
    EXPECT_FALSE(ask("10005", "chat/mychat", {{"method", "viewchat"}, {"chatTopicId", group}}).value("success").toBool());
    EXPECT_TRUE(ask("10004", "chat/mychat", {{"method", "viewchat"}, {"chatTopicId", group}}).value("success").toBool());
}

TEST_F(ChatStandinRoutesTest, ContentListsAndUploadsBecomeMessages)
{
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 picture", 13);
    // Four entries, of which two are texts and two name uploaded files. The isFile flag comes both
    // as a string and as a number, and both forms must be understood.
    const QString clist = R"([{"content":"转篇文章给你","type":"0","isFile":"0"},)"
                          R"({"content":"[qmx_paper]={\"title\":\"白酒\"}","type":"0","isFile":"0"},)"
                          R"({"content":"shot_1.jpg.bm","type":"img","isFile":1},)"
                          R"({"content":"missing.jpg.bm","type":"img","isFile":1}])";
    const QVariantMap made = ask("10004", "chat/mychat", {{"method", "addWithChat"}, {"userIds", "10004,10006"}, {"clist", clist}},
                                 {{"shot_1.jpg.bm", "shot_1.jpg.bm", "application/octet-stream", jpeg}});
    ASSERT_TRUE(made.value("success").toBool());
    const QString topic = made.value("ChatMytopic").toMap().value("chatTopicId").toString();
    const QList<ChatStandin::Message> messages = m_chats->topic(topic)->messages;
    // Only shot_1.jpg.bm is among the uploaded parts, so the entry for missing.jpg.bm yields no
    // message and the other three keep their order.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[0].content, "转篇文章给你");
    EXPECT_EQ(messages[1].content, R"([qmx_paper]={"title":"白酒"})");
    // A picture loses its ".bm" ending, both in the message and in the file store. A voice file
    // keeps it, as the v_1.amr.bm check further down shows.
    EXPECT_EQ(messages[2].content, "[qmx_img]=shot_1.jpg");
    EXPECT_EQ(m_files->file("shot_1.jpg"), jpeg);
    // Into a named topic: only by a member.
    EXPECT_TRUE(ask("10006", "chat/mychat", {{"method", "addwithchatTopicId"}, {"chatTopicId", topic}, {"clist", R"([{"content":"好","isFile":"0"}])"}})
                    .value("success").toBool());
    EXPECT_FALSE(ask("10005", "chat/mychat", {{"method", "addwithchatTopicId"}, {"chatTopicId", topic}, {"clist", R"([{"content":"x"}])"}})
                     .value("success").toBool());
    // Three messages from the opening list plus the member's one; the outsider's request added
    // nothing.
    EXPECT_EQ(m_chats->topic(topic)->messages.size(), 4);

    // chatsend: blanks are a text, nothing is not; files need a safe name and a known type.
    const QVariantMap blanks = ask("10004", "chat/chatsend", {{"isFile", "0"}, {"chatTopicId", topic}, {"content", "   "}, {"dateTime", messages[2].time}});
    ASSERT_TRUE(blanks.value("success").toBool());
    const QVariantList after = blanks.value("chatList").toList();
    ASSERT_EQ(after.size(), 2); // the member's "好" and the blanks
    EXPECT_EQ(after.last().toMap().value("content").toString(), "   ");
    EXPECT_EQ(after.last().toMap().value("userName").toString(), "短线小鹿");
    // Record ids arrive as strings and are compared as numbers, since as text "10" would sort
    // before "9".
    EXPECT_GT(after.last().toMap().value("recordId").toString().toLongLong(), after.first().toMap().value("recordId").toString().toLongLong());
    EXPECT_FALSE(ask("10004", "chat/chatsend", {{"isFile", "0"}, {"chatTopicId", topic}, {"content", ""}}).value("success").toBool());
    const QList<StandinPart> evil{{"../x.jpg.bm", "../x.jpg.bm", "application/octet-stream", jpeg}};
    EXPECT_FALSE(ask("10004", "chat/chatsend", {{"isFile", "1"}, {"type", "img"}, {"chatTopicId", topic}}, evil).value("success").toBool());
    // Checked with and without the ending, because the store name of a picture differs from its
    // upload name.
    EXPECT_FALSE(m_files->contains("../x.jpg"));
    EXPECT_FALSE(m_files->contains("../x.jpg.bm"));
    const QList<StandinPart> voice{{"v_1.amr.bm", "v_1.amr.bm", "application/octet-stream", "#!AMR\n"}};
    // The same part is accepted in the next request with type "voice", so it is the type alone
    // that gets this one refused.
    EXPECT_FALSE(ask("10004", "chat/chatsend", {{"isFile", "1"}, {"type", "exe"}, {"chatTopicId", topic}}, voice).value("success").toBool());
    const QVariantMap spoken = ask("10004", "chat/chatsend", {{"isFile", "1"}, {"type", "voice"}, {"chatTopicId", topic}}, voice);
    ASSERT_TRUE(spoken.value("success").toBool());
    EXPECT_EQ(spoken.value("chatList").toList().last().toMap().value("content").toString(), "[qmx_voice]=v_1.amr.bm");
    EXPECT_TRUE(m_files->contains("v_1.amr.bm"));
    // Four before, then the blanks and the voice message. The empty text, the bad name and the
    // unknown type left no message behind.
    EXPECT_EQ(m_chats->topic(topic)->messages.size(), 6);
}

// The hot-spot article seeded into the first pair chat comes as the article screen shares one:
// the sender's words, then the card with the title, its lead as "desc" and the id (a number) of an
// article the hot-spot service serves.
TEST_F(ChatStandinRoutesTest, TheSeededNewsShareIsWhatTheArticleScreenSends)
{
    const QString tag = QStringLiteral("[qmx_news]=");
    std::optional<ChatStandin::Message> card;
    std::optional<ChatStandin::Message> before;
    // The tagged message may sit in any topic of the account, so all are searched. The message
    // before it is kept too, as the sender's words must come directly ahead of the card.
    for (const ChatStandin::Topic &t : m_chats->topicsOf(QStringLiteral("10001"))) {
        for (qsizetype i = 0; i < t.messages.size(); ++i) {
            if (t.messages.at(i).content.startsWith(tag)) {
                card = t.messages.at(i);
                if (i > 0)
                    before = t.messages.at(i - 1);
            }
        }
    }
    ASSERT_TRUE(card);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->userId, card->userId);
    EXPECT_EQ(before->content, QStringLiteral("看看这篇文章"));
    const QVariantMap shared = QJsonDocument::fromJson(card->content.mid(tag.size()).toUtf8()).toVariant().toMap();
    const std::pair<QString, QString> headline = HomeCards::headlineTexts().value(0);
    EXPECT_EQ(shared.value("title").toString(), headline.first);
    const QString desc = shared.value("desc").toString();
    EXPECT_TRUE(desc.endsWith(QStringLiteral("..."))) << desc.toStdString();
    // Without its three dots, the description must equal the first 60 characters of the article's
    // lead.
    EXPECT_EQ(desc.chopped(3), headline.second.left(60));
    // The type is checked separately because toLongLong() would also accept the string "9000".
    EXPECT_NE(shared.value("articleId").typeId(), QMetaType::QString);
    EXPECT_EQ(shared.value("articleId").toLongLong(), 9000);
}

TEST_F(ChatStandinRoutesTest, ALineIsPushedToEveryDeviceOfTheMembersButTheOneItWasSentFrom)
{
    auto push = std::make_shared<PushStandin>();
    // Port 0 lets the system pick a free one, so the devices ask the push server for the real
    // port.
    ASSERT_TRUE(push->listen(0));
    installPushStandin(m_server, push, m_accounts, m_chats);
    // The first account signed in in two programs (a session each), its friend in one; each
    // program binds its device's token with its own session, as the home screen does.
    m_sessions[QStringLiteral("10001 again")] = m_accounts->openSession(QStringLiteral("10001"));
    // Two programs share one account but have different sessions and tokens, which lets the test
    // tell a sending device from a sending user.
    const struct {
        const char *program;
        QString userId;
        QByteArray token;
    } programs[] = {{"10001", "10001", "0b01"}, {"10001 again", "10001", "0b02"}, {"10003", "10003", "0b03"}};
    std::map<QString, std::unique_ptr<standintest::PushDevice>> devices;
    for (const auto &p : programs) {
        auto device = std::make_unique<standintest::PushDevice>();
        // The device registers its token with the push server first; the request that follows ties
        // that token to the account through the program's session.
        ASSERT_TRUE(device->registerAt(push->port(), p.token));
        ASSERT_TRUE(ask(QString::fromLatin1(p.program), "user/push",
                        {{"method", "loginAndReg"}, {"userId", p.userId}, {"token", QString::fromLatin1(p.token)}})
                        .value("success")
                        .toBool());
        devices[QString::fromLatin1(p.program)] = std::move(device);
    }
    const QString pair = m_chats->pairTopic(QStringLiteral("10001"), QStringLiteral("10003"));
    ASSERT_FALSE(pair.isEmpty());
    const QString group = create(QStringLiteral("10001"), QStringLiteral("10003,10004"));
    ASSERT_FALSE(group.isEmpty());

    // Two topics and three senders make six lines. 10004 belongs to the group but has no device
    // here, so the expected pushes are the same for both topics.
    for (const QString &topic : {pair, group}) {
        for (const auto &sender : programs) {
            const QString from = QString::fromLatin1(sender.program);
            SCOPED_TRACE((topic == pair ? "pair chat, sent by " : "group chat, sent by ") + from.toStdString());
            const QString text = QStringLiteral("%1 说的一句").arg(from);
            ASSERT_TRUE(ask(from, "chat/chatsend", {{"isFile", "0"}, {"chatTopicId", topic}, {"content", text}})
                            .value("success")
                            .toBool());
            for (const auto &p : programs) {
                const QString program = QString::fromLatin1(p.program);
                // Taking the payloads must also remove them, or the later rounds would find more
                // than the one push they expect.
                const QList<QVariantMap> pushed = devices.at(program)->takePayloads(*push, p.userId);
                if (program == from) {
                    // Only the sending program is left out. When "10001" sends, "10001 again" must
                    // still get the line although it is the same account.
                    EXPECT_TRUE(pushed.isEmpty()) << "the sending device heard its own line";
                    continue;
                }
                ASSERT_EQ(pushed.size(), 1) << "pushes to the device of " << program.toStdString();
                EXPECT_EQ(pushed.first().value("msgType"), QStringLiteral("ch"));
                EXPECT_EQ(pushed.first().value("params").toMap().value("chatTopicId").toString(), topic);
                EXPECT_TRUE(pushed.first().value("aps").toMap().value("alert").toString().endsWith(QStringLiteral(": ") + text));
            }
        }
    }
}

TEST_F(ChatStandinRoutesTest, ThePollCountsUnreadChatMessages)
{
    // Builds its own request because ask() always goes to a servlet under /qmx/, while the poll is
    // an operation at the root path.
    const auto chatCount = [&](const QString &user) {
        StandinRequest r;
        r.httpMethod = "GET";
        r.basePath = QStringLiteral("/");
        r.operation = QStringLiteral("getMsgIsNew");
        r.queryFields = {{"method", "getMsgIsNew"}, {"userId", user}, {"sessionid", m_sessions.value(user)}};
        return QJsonDocument::fromJson(m_server.dispatch(r).body).toVariant().toMap().value("chatCount").toInt();
    };
    // The first account starts with two unread messages from the demo data, and the second with
    // none.
    EXPECT_EQ(chatCount("10001"), 2);
    EXPECT_EQ(chatCount("10002"), 0);
    // The first account opens a chat with the second, as its user would.
    ask("10001", "chat/mychat", {{"method", "add"}, {"userIds", "10001,10002"}});
    const QString topic = m_chats->pairTopic("10001", "10002");
    ASSERT_FALSE(topic.isEmpty());
    ASSERT_TRUE(m_chats->addMessage(topic, "10001", "在吗"));
    ASSERT_TRUE(m_chats->addMessage(topic, "10001", "明天聊"));
    EXPECT_EQ(chatCount("10002"), 2);
    // Still the seeded two: had the sender's own lines counted, this would be four.
    EXPECT_EQ(chatCount("10001"), 2); // one's own messages are read
    // Viewing the topic marks it read for the one who views it, so the count of 10002 falls from
    // two to zero.
    ask("10002", "chat/mychat", {{"method", "viewchat"}, {"chatTopicId", topic}, {"dateTime", "99999999999999"}});
    EXPECT_EQ(chatCount("10002"), 0);
}

} // namespace
