// The stand-in's talk shows over loopback, as both demo accounts: every read reply goes through the
// client's parser and store; a request naming another user, or without a session, is refused.
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkSQLManager.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "StandinServer.h"
#include "TalkShowStandin.h"
#include "TalkStoreFixture.h"
#include "VoiceFileStore.h"
#include "TalkStandinWorld.h"
#include "support/StandinFixture.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

class TalkStandin : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        // The three pointers are copied after install, so the tests and the server work on the
        // same objects; a file name or listener list checked through them is the one the server
        // answers from.
        world.install(server);
        accounts = world.accounts;
        files = world.files;
        talk = world.talk;
    }
    void SetUp() override
    {
        StandinFixture::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so the failure has
        // to be looked for here before going on.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_dir.isValid());
        // The shared database is reset before its directory changes, here and again in TearDown,
        // so each test keeps its data in its own temporary directory.
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dir.path());
        // The second provider returns talktest::Base, the prefix the first test later expects on
        // the voice address of a message.
        QMXCacheManager::setBaseUrlProviders([] { return QStringLiteral("http://api.test/"); },
                                             [] { return talktest::Base; });
    }
    void TearDown() override
    {
        // The session, the base addresses and the database directory outlive a fixture, so they
        // are put back here for the next test. The temporary directory is a member and goes only
        // after TearDown has run, by which time the database has been reset.
        Session::current().signOut();
        QMXCacheManager::setBaseUrlProviders({}, {});
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        StandinFixture::TearDown();
    }

    // Signs `user` in to the program and the stand-in.
    void as(const QString &user)
    {
        qmxtest::signIn(user);
        m_session = accounts->openSession(user);
    }

    // One form POST over loopback; the decoded JSON reply.
    QVariantMap post(const QString &base, const QString &servlet, const QString &method,
                     QList<QPair<QString, QString>> fields = {}, bool withSession = true)
    {
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("method"), method);
        // Leaving the field out altogether, rather than sending it empty, is how a test makes a
        // request without a session.
        if (withSession)
            form.addQueryItem(QStringLiteral("sessionid"), m_session);
        // Values are percent-encoded before they go into the form: a plus sign travels as %2B,
        // where a bare + would be read as a space by a form decoder.
        for (const auto &f : fields)
            form.addQueryItem(f.first, QString::fromUtf8(QUrl::toPercentEncoding(f.second)));
        // The two-argument arg() fills %2 and %3 in one go. With base "/qmx/" and servlet
        // "user/msgOpp" the path becomes /qmx/user/msgOpp.do, so base must bring its own slashes
        // at both ends.
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2%3.do")
                                         .arg(standin().httpPort())
                                         .arg(base, servlet)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *reply = m_net.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
        // The post is asynchronous, so a local event loop turns it into a blocking call.
        // QNetworkReply emits finished after an error too, so a failed request also ends the wait.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // A body that is not a JSON object turns into an empty map here. A broken connection thus
        // shows up in the caller's expectations as missing fields, not as an error from this
        // method.
        const QVariantMap out = QJsonDocument::fromJson(reply->readAll()).toVariant().toMap();
        reply->deleteLater();
        return out;
    }
    // For the talk servlets, with the session sent along. Message requests live under another base
    // and requests without a session need the last argument, so both call post() directly.
    QVariantMap talkPost(const QString &servlet, const QString &method, QList<QPair<QString, QString>> fields = {})
    {
        return post(QStringLiteral("/qmxcptv1/"), servlet, method, std::move(fields));
    }

    // Holds the parts the server is built on; the three pointers below are shared copies taken
    // from it in prepareStandin.
    talktest::TalkStandinWorld world;
    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<VoiceFileStore> files;
    std::shared_ptr<TalkShowStandin> talk;
    QString m_session;
    QNetworkAccessManager m_net;
    QTemporaryDir m_dir;
};

// One long walk in which later steps use what earlier ones fetched: the hosted column gives the
// issues, the last issue gives the room, and the stored guest issues give the time sent to
// getIsNew. Moving a step means checking what it feeds.
TEST_F(TalkStandin, TheFirstDemoAccount)
{
    as(QStringLiteral("10001"));
    StockTalkJsonParser parser;
    const QVariantMap banner = talkPost("talk", "getBanner");
    EXPECT_TRUE(StockTalkJsonParser::parseBaseIsOk(banner));
    const auto banners = parser.parserStockTalkBannerList(banner);
    ASSERT_EQ(banners.size(), 3);
    EXPECT_FALSE(banners[0].bannerUrl.isEmpty());

    const auto ordered = parser.parserAlbumListByDict(talkPost("talk", "getOrderTalk", {{"userId", "10001"}, {"page", "1"}}), true);
    ASSERT_EQ(ordered.size(), 6);
    for (const auto &c : ordered)
        EXPECT_TRUE(c.isNew) << "first look";
    // Clears the new mark of all six columns in the local store, then reads the same page again.
    // Exactly two must come back as new, so a cleared mark does not silence every column.
    for (const auto &c : ordered)
        StockTalkSQLManager::setAlbumItemIsNew(false, true, c.talkId);
    const auto again = parser.parserAlbumListByDict(talkPost("talk", "getOrderTalk", {{"userId", "10001"}, {"page", "1"}}), true);
    ASSERT_EQ(again.size(), 6);
    EXPECT_EQ(std::count_if(again.begin(), again.end(), [](const auto &c) { return c.isNew; }), 2);
    const auto hosted = parser.parserAlbumListByDict(talkPost("talk", "getCreateTalk", {{"userId", "10001"}, {"page", "1"}}), false);
    ASSERT_EQ(hosted.size(), 1);
    EXPECT_EQ(hosted[0].hostId, 10001);

    // One reply carries both the issues and the column they belong to, under "issueList" and
    // "talk"; the column must be the one asked for.
    const QVariantMap issuesReply = talkPost("talkOpp", "getTalkIssue", {{"talkId", hosted[0].talkId}, {"page", "1"}, {"userId", "10001"}});
    auto issues = parser.parserIssueJson(issuesReply.value("issueList"));
    ASSERT_EQ(issues.size(), 4);
    EXPECT_EQ(parser.parserSubscribedItem(issuesReply.value("talk")).talkId, hosted[0].talkId);
    // A round trip through the store: the four parsed issues go in, and four must come out for
    // that column.
    StockTalkSQLManager::insertTalkIssueSQL(issues);
    EXPECT_EQ(StockTalkSQLManager::selectTalkIssueSQL(hosted[0].talkId, 0, 10).size(), 4);

    auto guest = parser.parserIssueJson(talkPost("talk", "getGuestIssue", {{"userId", "10001"}, {"page", "1"}}).value("issueList"));
    // The seeded guest issue and the one whose invitation waits in the account's messages.
    ASSERT_EQ(guest.size(), 2);
    // Stored under the account's id this time, which is what lets selectTalkIsNewSQL below find a
    // guest time for "10001".
    StockTalkSQLManager::insertTalkIssueSQL(guest, "10001");
    QString o, c, g, m;
    StockTalkSQLManager::selectTalkIsNewSQL("10001", o, c, g, m);
    // The stored guest time is the later of the two issues' update times, whichever order they
    // came in.
    EXPECT_EQ(g, std::max(guest[0].lastUpdateTime, guest[1].lastUpdateTime));
    // The times say what the client has already seen. Guest time is the newest stored one, so
    // "newGuest" must be 0; created and message times are sent as 0, older than anything there, so
    // "newCreate" and "newMsg" must be 1.
    const QVariantMap isNew = talkPost("talk", "getIsNew", {{"userId", "10001"}, {"orderTime", o}, {"createTime", "0"},
                                                            {"guestTime", g}, {"msgTime", "0"}});
    EXPECT_EQ(isNew.value("newCreate").toString(), "1");
    EXPECT_EQ(isNew.value("newGuest").toString(), "0");
    EXPECT_EQ(isNew.value("newMsg").toString(), "1");

    // The room: floors in fives, stored; comments; pictures; listeners; the share.
    const QString issueId = issues.last().issueId;
    const QVariantMap speak = talkPost("talkContent", "getSpeak", {{"issueId", issueId}, {"floor", "1"}, {"count", "5"},
                                                                   {"addPlay", "1"}, {"info", "1"}, {"userId", "10001"}});
    const auto floors = parser.parsePlayItemList(speak, "speakList");
    // The lower bound keeps the checks below from passing on an empty list; the upper one is the
    // block of five asked for.
    ASSERT_GE(floors.size(), 3);
    EXPECT_LE(floors.size(), 5);
    EXPECT_GE(speak.value("totalNum").toInt(), 3);
    EXPECT_FALSE(speak.value("issueTitle").toString().isEmpty());
    // No insert is called here for the floors, so finding them in the store shows that
    // parsePlayItemList put them there while parsing.
    EXPECT_EQ(StockTalkSQLManager::selectPlayItemByIssueId(issueId, 1, 5).size(), floors.size());
    for (const auto &f : floors)
        if (f.contentType == StockTalkPlayItem::Voice) {
            // A parsed voice floor holds a full address, with the file's name in its "getTalkFile"
            // item. Looking that name up in the file store shows that the address leads to a file
            // that exists.
            const QString name = QUrlQuery(QUrl(f.content)).queryItemValue("getTalkFile");
            EXPECT_TRUE(files->contains(name)) << name.toStdString();
        }

    // Covers all four issues, not just the room opened above. Empty time and id ask for the first
    // page, which holds at most ten comments; an issue without pictures simply skips the inner
    // check.
    for (const auto &issue : issues) {
        const auto comments = parser.parsePlayItemList(
            talkPost("talkContent", "getComment", {{"issueId", issue.issueId}, {"updateTime", ""}, {"commentId", ""}}),
            "commentList");
        EXPECT_LE(comments.size(), 10);
        const auto attach = parser.parserAttachJson(
            talkPost("talkContent", "getAttach", {{"issueId", issue.issueId}, {"updateTime", ""}, {"attachId", ""}})
                .value("attachList"));
        for (const auto &a : attach)
            EXPECT_TRUE(files->contains(QUrlQuery(QUrl(a.content)).queryItemValue("getTalkFile")));
    }
    const QVariantMap listen = talkPost("talkContent", "addListen", {{"issueId", issueId}, {"userId", "10001"}});
    const auto listeners = parser.parserStockTalkListenList(listen);
    // Entering the room must put the account itself at the head of the listeners, and the count in
    // the reply must equal the model's own list.
    ASSERT_FALSE(listeners.isEmpty());
    EXPECT_EQ(listeners[0].userId, "10001");
    EXPECT_EQ(listen.value("listenCount").toInt(), talk->listenersOf(issueId).size());
    const QVariantMap guests = talkPost("talkOpp", "getIssueGuest", {{"issueId", guest[0].issueId}});
    const auto guestList = parser.parserStockTalkGuestsList(guests.value("guestList"));
    ASSERT_EQ(guestList.size(), 1);
    EXPECT_EQ(guestList[0].userId, "10001");
    EXPECT_FALSE(talkPost("talkSend", "getShare", {{"issueId", issueId}}).value("url").toString().isEmpty());
    // Ten columns on the first page and four on the second make 14, the same total as the model's
    // columnIds() in TheSameOnEveryStart.
    EXPECT_EQ(parser.parserSubscribedJson(talkPost("talkSearch", "getHotTalk", {{"page", "1"}}), "hotTalk").size(), 10);
    EXPECT_EQ(parser.parserSubscribedJson(talkPost("talkSearch", "getHotTalk", {{"page", "2"}}), "hotTalk").size(), 4);

    // Messages.
    const QVariantMap msgs = post("/qmx/", "user/msgOpp", "getMyMsg", {{"userId", "10001"}, {"msgId", ""}, {"msgTime", ""}});
    const auto list = parser.parserStockTalkMyMsgList(msgs.value("myMsgList"));
    // The checks below go by position, so the order of the messages matters: the invitation comes
    // first, a voice message second, and the notice about column 314 last.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].pview, "STInviteGuestViewController");
    EXPECT_EQ(list[0].tpType, "2");
    EXPECT_FALSE(list[0].issueId.isEmpty());
    // Level "3" goes with a voice to play, so this message must also carry a voice address and a
    // length; the write tests check that a text reply has another level.
    EXPECT_EQ(list[1].msgLevel, "3");
    EXPECT_TRUE(list[1].voiceContent.startsWith(talktest::Base + "?getTalkFile="));
    EXPECT_DOUBLE_EQ(list[1].second, 6);
    EXPECT_EQ(list[3].pview, "StockTalkSubscriberInfo");
    EXPECT_EQ(list[3].talkId, "314");
    // Storing just the first message must make its time the stored message time, the fourth value
    // read back.
    StockTalkSQLManager::insertStockTalkMyMsg("10001", list[0]);
    StockTalkSQLManager::selectTalkIsNewSQL("10001", o, c, g, m);
    EXPECT_EQ(m, list[0].msgTime);
    // The id and time of the second message mark the place to go on from. Of four messages, two
    // lie beyond it, so two are expected and the marked one is not repeated.
    const auto older = parser.parserStockTalkMyMsgList(
        post("/qmx/", "user/msgOpp", "getMoreMyMsg", {{"userId", "10001"}, {"msgId", list[1].msgId}, {"msgTime", list[1].msgTime}})
            .value("myMsgList"));
    EXPECT_EQ(older.size(), 2);
}

// The second account starts with no columns of its own, subscribed or hosted, yet may read public
// ones. The refusals then use its valid session with another user's id, so they turn on whose data
// is asked for, not on being signed out.
TEST_F(TalkStandin, TheSecondAccountAndRefusals)
{
    as(QStringLiteral("10002"));
    StockTalkJsonParser parser;
    EXPECT_TRUE(parser.parserAlbumListByDict(talkPost("talk", "getOrderTalk", {{"userId", "10002"}, {"page", "1"}}), true).isEmpty());
    EXPECT_TRUE(parser.parserAlbumListByDict(talkPost("talk", "getCreateTalk", {{"userId", "10002"}, {"page", "1"}}), false).isEmpty());
    // Public columns and issues.
    const QVariantMap issues = talkPost("talkOpp", "getTalkIssue", {{"talkId", "301"}, {"page", "1"}, {"userId", "10002"}});
    EXPECT_TRUE(StockTalkJsonParser::parseBaseIsOk(issues));
    EXPECT_FALSE(parser.parserIssueJson(issues.value("issueList")).isEmpty());
    const auto users = talkPost("talkOpp", "getOrderUser", {{"talkId", "301"}, {"page", "1"}});
    EXPECT_FALSE(users.value("userList").toList().isEmpty());

    // Another user's columns, or no session: refused.
    const QVariantMap other = talkPost("talk", "getOrderTalk", {{"userId", "10001"}, {"page", "1"}});
    EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(other));
    // The client's parser must make an empty list of a refusal, so a refused request cannot show
    // another user's columns.
    EXPECT_TRUE(parser.parserAlbumListByDict(other, true).isEmpty());
    EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(post("/qmxcptv1/", "talk", "getBanner", {}, false)));
    // The message servlet has a different base path from the talk servlets, so the same rule is
    // checked there separately.
    EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(
        post("/qmx/", "user/msgOpp", "getMyMsg", {{"userId", "10001"}, {"msgId", ""}, {"msgTime", ""}})));
    // An unknown issue.
    EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(talkPost("talkContent", "getSpeak", {{"issueId", "../x"}})));
}

// Two models are built side by side without a state file and must agree, column by column. Other
// tests name ids such as "301" and "314" outright and depend on this.
TEST(TalkShowModel, TheSameOnEveryStart)
{
    TalkShowStandin a(nullptr, nullptr), b(nullptr, nullptr);
    ASSERT_EQ(a.columnIds().size(), 14);
    EXPECT_EQ(a.columnIds().first(), "301");
    for (const QString &c : a.columnIds()) {
        EXPECT_EQ(a.issueIdsOf(c), b.issueIdsOf(c));
        EXPECT_GE(a.issueIdsOf(c).size(), 2);
        EXPECT_LE(a.issueIdsOf(c).size(), 8);
    }
    EXPECT_EQ(a.issueIdsOf("314").size(), 4);
    EXPECT_FALSE(TalkShowStandin::logoPng("30001").isEmpty());
    // Decoding the bytes and comparing the size shows that they form a real picture, which a check
    // for non-empty data would not.
    EXPECT_EQ(QImage::fromData(TalkShowStandin::bannerJpeg(1)).size(), QSize(320, 121));
}

// A column's cover is a picture of its own: the column's initial on its colour, not a stand-in
// figure the same for every column; the cover served for a column carries that column's name.
TEST(TalkShowModel, AColumnCoverCarriesTheInitialOfItsName)
{
    // The picture drawn without a name is the yardstick: each named cover must have its size and
    // differ from it. Comparing decoded images, not the encoded bytes, makes a difference one of
    // pixels.
    const QImage nameless = QImage::fromData(TalkShowStandin::logoPng("t301"));
    ASSERT_EQ(nameless.size(), QSize(96, 96));
    for (const char *name : {"短线那些事", "溪石聊股", "龙头的故事"}) {
        const QImage cover = QImage::fromData(TalkShowStandin::logoPng("t301", QString::fromUtf8(name)));
        ASSERT_EQ(cover.size(), QSize(96, 96)) << name;
        EXPECT_NE(cover, nameless) << name;
    }
    EXPECT_NE(QImage::fromData(TalkShowStandin::logoPng("t301", QStringLiteral("短线那些事"))),
              QImage::fromData(TalkShowStandin::logoPng("t301", QStringLiteral("溪石聊股"))));
    TalkShowStandin talk(nullptr, nullptr);
    // The member function gets only an id, so differing from the nameless picture for that same id
    // shows that it found the column's name by itself.
    for (const QString &id : {QStringLiteral("t301"), QStringLiteral("t314")})
        EXPECT_NE(QImage::fromData(talk.columnLogoPng(id)), QImage::fromData(TalkShowStandin::logoPng(id))) << id.toStdString();
    // An id that names no column still gets a picture.
    EXPECT_EQ(QImage::fromData(talk.columnLogoPng("t999")).size(), QSize(96, 96));
}

TEST(TalkShowModel, SubscribingKeepsTheColumnForTheAskerAcrossARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file does not exist yet, so the first model starts from its seeded content and the
    // second, given the same path, from what the first one saved.
    const QString state = dir.filePath(QStringLiteral("talkshows.json"));
    const QString base = QStringLiteral("http://127.0.0.1:1");
    // Calls the model directly, without a server. The last but one argument is the signed-in
    // asker; the "userId" field merely repeats it, as a client would send it.
    const auto order = [&](TalkShowStandin &t, const QString &talkId, const QString &user) {
        return t.answer(QStringLiteral("orderTalk"), QMap<QString, QString>{{"talkId", talkId}, {"userId", user}}, user, base);
    };
    // Sends no "userId" at all, so the subscription state in the reply can come only from the
    // asker argument.
    const auto isOrder = [&](TalkShowStandin &t, const QString &talkId, const QString &user) {
        return t.answer(QStringLiteral("getTalkIssue"), QMap<QString, QString>{{"talkId", talkId}, {"page", "1"}}, user, base)
            .value("isOrder")
            .toString();
    };
    // Declared outside the block because the count is compared once more after the restart. The
    // block itself ends the first model's life before the second one opens the file.
    qint64 before = 0;
    {
        TalkShowStandin t(nullptr, nullptr, state);
        EXPECT_EQ(isOrder(t, "301", "10002"), "0");
        before = t.answer(QStringLiteral("getTalkIssue"), QMap<QString, QString>{{"talkId", "301"}, {"page", "1"}}, "10002", base)
                     .value("talk").toMap().value("orderNum").toLongLong();
        const QVariantMap reply = order(t, "301", "10002");
        EXPECT_TRUE(StockTalkJsonParser::parseBaseIsOk(reply));
        // The reply already counts the new subscription: with 120 subscribers before, it says 121.
        // The second order below must not make it 122, which the count after the restart confirms.
        EXPECT_EQ(reply.value("orderNum").toLongLong(), before + 1);
        EXPECT_TRUE(StockTalkJsonParser::parseBaseIsOk(order(t, "301", "10002"))) << "twice is still one subscription";
        EXPECT_EQ(isOrder(t, "301", "10002"), "1");
        EXPECT_EQ(isOrder(t, "301", "10001"), "0") << "only the asker subscribed";
        // One's own column and columns that do not exist are refused with a message.
        for (const auto &[talkId, user] : {std::pair{"314", "10001"}, std::pair{"999", "10002"}, std::pair{"", "10002"}}) {
            // The three pairs are the account's own column, an unknown id and an empty id. Each
            // must fail and also bring a text to show the user.
            const QVariantMap refused = order(t, talkId, user);
            EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(refused)) << talkId;
            EXPECT_FALSE(refused.value("msg").toString().isEmpty()) << talkId;
        }
    }
    TalkShowStandin again(nullptr, nullptr, state);
    EXPECT_EQ(isOrder(again, "301", "10002"), "1");
    EXPECT_EQ(again.answer(QStringLiteral("getTalkIssue"), QMap<QString, QString>{{"talkId", "301"}, {"page", "1"}}, "10002", base)
                  .value("talk").toMap().value("orderNum").toLongLong(),
              before + 1);
}

} // namespace

namespace {

// The plays are traced as follows: the first account's play adds one, its read with an empty
// "addPlay" adds none, the second account's play adds one, and the read from floor -3 adds none.
// That leaves the seeded number plus two, before and after the restart.
TEST(TalkShowStandinPlays, CountedPerAccountInBlocksOfFiveAndKeptAcrossARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString state = dir.filePath(QStringLiteral("talkshows.json"));
    const QString base = QStringLiteral("http://127.0.0.1:1");
    const QMap<QString, QString> play{{"issueId", "5001"}, {"floor", "1"}, {"count", "1"}, {"addPlay", "1"}, {"info", "1"}};
    qint64 seeded = 0;
    {
        TalkShowStandin talk(nullptr, nullptr, state);
        // The issue starts with plays that belong to no call made here, so the totals are compared
        // with this number, while playsBy counts from zero for each account.
        seeded = talk.playsOf(QStringLiteral("5001"));
        const QVariantMap first = talk.answer(QStringLiteral("getSpeak"), play, QStringLiteral("10001"), base);
        EXPECT_EQ(first.value("speakList").toList().size(), 5) << "a block of five for a count of one";
        // The number in the reply includes the play that this very request added.
        EXPECT_EQ(first.value("playNum").toLongLong(), seeded + 1);
        QMap<QString, QString> again = play;
        again.insert(QStringLiteral("addPlay"), QString());
        talk.answer(QStringLiteral("getSpeak"), again, QStringLiteral("10001"), base);
        talk.answer(QStringLiteral("getSpeak"), play, QStringLiteral("10002"), base);
        EXPECT_EQ(talk.playsBy(QStringLiteral("10001"), QStringLiteral("5001")), 1);
        EXPECT_EQ(talk.playsBy(QStringLiteral("10002"), QStringLiteral("5001")), 1);
        // A start below the first floor is moved up to floor 1 instead of giving an empty list or
        // an error. "addPlay" is emptied so that the totals at the end stay as they were.
        QMap<QString, QString> before = play;
        before.insert(QStringLiteral("floor"), QStringLiteral("-3"));
        before.insert(QStringLiteral("addPlay"), QString());
        const QVariantMap fromFirst = talk.answer(QStringLiteral("getSpeak"), before, QStringLiteral("10001"), base);
        ASSERT_FALSE(fromFirst.value("speakList").toList().isEmpty());
        EXPECT_EQ(fromFirst.value("speakList").toList().first().toMap().value("floor").toInt(), 1);
    }
    TalkShowStandin restarted(nullptr, nullptr, state);
    EXPECT_EQ(restarted.playsBy(QStringLiteral("10001"), QStringLiteral("5001")), 1);
    EXPECT_EQ(restarted.playsBy(QStringLiteral("10002"), QStringLiteral("5001")), 1);
    EXPECT_EQ(restarted.playsOf(QStringLiteral("5001")), seeded + 2);
}

} // namespace

namespace {

// What the talk shows take in: floors only from the issue's host and guests, comments and replies
// (with the replied author's message), pictures on the last floor, and deletes by the host only.
TEST(TalkShowStandinWrites, FloorsCommentsPicturesAndDeletesAsEachRoleMay)
{
    // The test keeps its own pointer to the file store, so it can put files there directly in
    // place of an upload. They must be there first, since sendContent refuses a name the store
    // lacks.
    auto files = std::make_shared<VoiceFileStore>();
    TalkShowStandin talk(nullptr, files);
    const QString base = QStringLiteral("http://127.0.0.1:1");
    const QString me = TalkShowStandin::DemoUser;
    const QString guestIssue = talk.issueIdsOf(QStringLiteral("301")).first(); // the demo account speaks here
    const QString ownIssue = talk.issueIdsOf(QStringLiteral("314")).first();   // the demo account hosts this
    const QString otherIssue = talk.issueIdsOf(QStringLiteral("302")).first(); // a listener here
    files->put(QStringLiteral("mine.mp3"), VoiceFileStore::makeMp3(3));
    files->put(QStringLiteral("pic.jpg"), TalkShowStandin::pictureJpeg(7));
    const auto ask = [&](const QString &op, QMap<QString, QString> fields, const QString &user = TalkShowStandin::DemoUser) {
        return talk.answer(op, fields, user, base);
    };
    // Reads the total, not the length of the returned list, so it holds for an issue with more
    // than ten floors. With no "addPlay" the reading is not sent as a play.
    const auto floorsOf = [&](const QString &issue) {
        return ask("getSpeak", {{"issueId", issue}, {"floor", "1"}, {"count", "10"}, {"info", "1"}}).value("totalNum").toLongLong();
    };

    // A floor: the guest and the host speak; a listener is refused with a message, whatever it claims.
    const struct {
        QString issue;
        bool accepted;
    } floors[] = {{guestIssue, true}, {ownIssue, true}, {otherIssue, false}};
    // All three requests claim "isGuest" 1, so the refusal in the third issue shows that the role
    // is taken from the issue itself and not from the field.
    for (const auto &f : floors) {
        SCOPED_TRACE(f.issue.toStdString());
        const qint64 before = floorsOf(f.issue);
        const QVariantMap reply = ask("sendContent", {{"issueId", f.issue}, {"type", "voice"}, {"fileName", "mine.mp3"},
                                                      {"second", "3"}, {"isGuest", "1"}, {"userId", me}});
        EXPECT_EQ(StockTalkJsonParser::parseBaseIsOk(reply), f.accepted);
        EXPECT_EQ(floorsOf(f.issue), before + (f.accepted ? 1 : 0));
        if (f.accepted) {
            EXPECT_FALSE(reply.value("lastTime").toString().isEmpty());
            EXPECT_FALSE(reply.value("talkId").toString().isEmpty());
            // Asks from the floor just added: with 7 floors before, that is floor 8, and it must
            // be the first one in the list.
            const QVariantList last = ask("getSpeak", {{"issueId", f.issue}, {"floor", QString::number(before + 1)}, {"count", "1"}})
                                          .value("speakList").toList();
            ASSERT_FALSE(last.isEmpty());
            // The model answers with a tag and the bare file name; in the loopback test the parsed
            // content of a voice floor is an address instead.
            EXPECT_EQ(last.first().toMap().value("content").toString(), QStringLiteral("[qmx_voice]=mine.mp3"));
            EXPECT_EQ(last.first().toMap().value("userId").toString(), me);
        } else {
            EXPECT_FALSE(reply.value("msg").toString().isEmpty());
        }
    }
    // A file the store lacks, or a name with a path, is refused.
    for (const char *name : {"missing.mp3", "../mine.mp3", ""})
        EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(ask("sendContent", {{"issueId", guestIssue}, {"type", "voice"},
                                                                            {"fileName", name}, {"isGuest", "1"}})))
            << name;

    // A listener's voice comment and a text reply; the replied author hears of the reply.
    QVariantMap reply = ask("sendContent", {{"issueId", otherIssue}, {"type", "voice"}, {"fileName", "mine.mp3"},
                                           {"second", "3"}, {"isGuest", "0"}});
    ASSERT_TRUE(StockTalkJsonParser::parseBaseIsOk(reply));
    // Newest first, so the comment just sent stands at index 0 and the latest earlier one, if
    // there is any, at index 1.
    QVariantList comments = reply.value("commentList").toList();
    ASSERT_FALSE(comments.isEmpty());
    EXPECT_EQ(comments.first().toMap().value("content").toString(), QStringLiteral("[qmx_voice]=mine.mp3"));
    // With no earlier comment this stays empty, the reply id is then empty too, and the request is
    // a plain comment. The expectations below allow for both cases.
    const QVariantMap someone = comments.size() > 1 ? comments.at(1).toMap() : QVariantMap();
    reply = ask("addComment", {{"issueId", otherIssue}, {"type", "text"}, {"replyId", someone.value("commentId").toString()},
                               {"content", "<b>同意</b>😀"}, {"userId", me}});
    ASSERT_TRUE(StockTalkJsonParser::parseBaseIsOk(reply));
    comments = reply.value("commentList").toList();
    const QString replied = someone.value("userName").toString();
    // A reply gets a prefix naming the replied author, a plain comment does not. Markup and emoji
    // must come back unchanged, so the text is neither escaped nor cut.
    EXPECT_EQ(comments.first().toMap().value("content").toString(),
              replied.isEmpty() ? QStringLiteral("[qmx_text]=<b>同意</b>😀")
                                : QStringLiteral("[qmx_text]=回复@%1：<b>同意</b>😀").arg(replied));
    if (!someone.isEmpty()) {
        // Asks as the replied author, not as the demo account, since the message lands with the
        // person who was answered. The newest message is the first in the list.
        const QVariantList messages = ask("getMyMsg", {{"msgTime", ""}}, someone.value("userId").toString()).value("myMsgList").toList();
        ASSERT_FALSE(messages.isEmpty());
        // A text reply reads its text; only a voice reply carries a voice to play.
        const QVariantMap message = messages.first().toMap();
        EXPECT_TRUE(message.value("content").toString().endsWith(QStringLiteral("<b>同意</b>😀"))) << message.value("content").toString().toStdString();
        EXPECT_NE(message.value("msgLevel").toString(), QStringLiteral("3"));
        EXPECT_FALSE(message.value("params").toString().contains(QStringLiteral("replyComment")));
    }
    // Content of blanks alone counts as empty and is refused.
    EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(ask("addComment", {{"issueId", otherIssue}, {"type", "text"}, {"content", "  "}})));

    // Deleting: only the issue's host, whatever "hostId" says.
    const QString mine = comments.first().toMap().value("commentId").toString();
    // The account wrote this comment but only listens in that issue, so neither being its author
    // nor naming itself as "hostId" is enough.
    EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(ask("delComment", {{"commentId", mine}, {"hostId", me}, {"userId", me}})));
    // The reverse case: another user comments in the issue the demo account hosts. That author may
    // not delete the comment, while the host may, although the host did not write it.
    reply = ask("addComment", {{"issueId", ownIssue}, {"type", "text"}, {"replyId", ""}, {"content", "欢迎"}}, QStringLiteral("40002"));
    const QString inOwn = reply.value("commentList").toList().first().toMap().value("commentId").toString();
    EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(ask("delComment", {{"commentId", inOwn}, {"hostId", "40002"}}, QStringLiteral("40002"))));
    EXPECT_TRUE(StockTalkJsonParser::parseBaseIsOk(ask("delComment", {{"commentId", inOwn}, {"hostId", me}, {"userId", me}})));
    // An accepted reply alone would not show that the comment is gone, so the list is read again.
    for (const QVariant &c : ask("getComment", {{"issueId", ownIssue}}).value("commentList").toList())
        EXPECT_NE(c.toMap().value("commentId").toString(), inOwn);

    // A picture lands on the last floor; a listener's is refused.
    reply = ask("sendContent", {{"issueId", ownIssue}, {"type", "img"}, {"fileName", "pic.jpg"}, {"second", "0"}, {"isGuest", "1"}});
    ASSERT_TRUE(StockTalkJsonParser::parseBaseIsOk(reply));
    const QVariantMap picture = reply.value("attachList").toList().first().toMap();
    EXPECT_EQ(picture.value("content").toString(), QStringLiteral("[qmx_img]=pic.jpg"));
    // The picture's floor must equal the number of floors, which is the number of the last one,
    // because floors count from 1.
    EXPECT_EQ(picture.value("floor").toString(), QString::number(floorsOf(ownIssue)));
    EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(
        ask("sendContent", {{"issueId", otherIssue}, {"type", "img"}, {"fileName", "pic.jpg"}, {"isGuest", "0"}})));
}

} // namespace

namespace {

// A comment's floor is its place among the issue's comments, the first being floor 1: read back
// page by page (newest first), the floors run down by one to 1, and a new comment takes the next.
TEST(TalkShowStandinWrites, CommentFloorsCountFromTheIssuesFirstComment)
{
    auto files = std::make_shared<VoiceFileStore>();
    TalkShowStandin talk(nullptr, files);
    const QString base = QStringLiteral("http://127.0.0.1:1");
    const auto ask = [&](const QString &op, const QMap<QString, QString> &fields) {
        return talk.answer(op, fields, TalkShowStandin::DemoUser, base);
    };
    // Every comment of the issue, newest first, by the list's own paging.
    const auto allComments = [&](const QString &issue) {
        // Walks the list as a client does: the time and id of the last comment received are the
        // place to go on from, and an empty page ends it. The limit of 50 pages keeps the test
        // from running forever if that place stopped moving.
        QVariantList all;
        QMap<QString, QString> fields{{"issueId", issue}, {"updateTime", ""}, {"commentId", ""}};
        for (int page = 0; page < 50; ++page) {
            const QVariantList comments = ask("getComment", fields).value("commentList").toList();
            if (comments.isEmpty())
                break;
            all << comments;
            fields.insert("updateTime", comments.last().toMap().value("updateTime").toString());
            fields.insert("commentId", comments.last().toMap().value("commentId").toString());
        }
        return all;
    };
    // Commenting is open to all three roles, unlike speaking on a floor, so the numbering is
    // checked for each of them.
    const struct {
        const char *role;
        QString issue;
    } issues[] = {{"the account speaks here", talk.issueIdsOf(QStringLiteral("301")).first()},
                  {"the account hosts this", talk.issueIdsOf(QStringLiteral("314")).first()},
                  {"the account listens here", talk.issueIdsOf(QStringLiteral("302")).first()}};
    for (const auto &c : issues) {
        SCOPED_TRACE(c.role);
        // Taken before anything is added; the seeded comments count too, so the new ones take the
        // numbers after them.
        const qint64 before = allComments(c.issue).size();
        for (const char *text : {"第一条", "第二条"})
            ASSERT_TRUE(StockTalkJsonParser::parseBaseIsOk(
                ask("addComment", {{"issueId", c.issue}, {"type", "text"}, {"replyId", ""}, {"content", text}})));
        const QVariantList comments = allComments(c.issue);
        ASSERT_EQ(comments.size(), before + 2);
        // Newest first means that the floor falls as the index grows: with 14 comments, index 0
        // must have floor 14 and index 13 floor 1. A gap, a repeat or numbering that restarts on
        // each page would break the run.
        for (qsizetype i = 0; i < comments.size(); ++i)
            EXPECT_EQ(comments.at(i).toMap().value("floor").toLongLong(), comments.size() - i)
                << "comment " << comments.at(i).toMap().value("commentId").toString().toStdString();
        EXPECT_EQ(comments.first().toMap().value("content").toString(), QStringLiteral("[qmx_text]=第二条"));
        EXPECT_EQ(comments.last().toMap().value("floor").toLongLong(), 1);
    }
}

} // namespace

namespace {

// Leaving a column ends only the asker's subscription; deleting one is its host's alone and takes
// its issues; both are still so after a restart.
TEST(TalkShowStandinWrites, QuittingAndDeletingColumnsKeptAcrossARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString state = dir.filePath(QStringLiteral("talkshows.json"));
    const QString base = QStringLiteral("http://127.0.0.1:1");
    const QString me = TalkShowStandin::DemoUser;
    const auto ask = [&](TalkShowStandin &t, const QString &op, const QMap<QString, QString> &fields, const QString &user) {
        return t.answer(op, fields, user, base);
    };
    // The ids on the first page of the asker's subscriptions. The request has no "userId", so the
    // asker argument alone decides whose list it is.
    const auto subscribed = [&](TalkShowStandin &t, const QString &user) {
        QStringList ids;
        for (const QVariant &c : ask(t, "getOrderTalk", {{"page", "1"}}, user).value("myOrderList").toList())
            ids << c.toMap().value("talkId").toString();
        return ids;
    };
    QString ownIssue;
    {
        TalkShowStandin t(nullptr, nullptr, state);
        // Looked up while the column still exists and kept outside the block, because the issue is
        // asked for again after the deletion and after the restart.
        ownIssue = t.issueIdsOf(QStringLiteral("314")).first();
        ASSERT_TRUE(subscribed(t, me).contains("302"));
        // The second account joins before the first one leaves; without that subscriber the test
        // could not tell ending one subscription from ending all of them.
        EXPECT_TRUE(StockTalkJsonParser::parseBaseIsOk(ask(t, "orderTalk", {{"talkId", "302"}}, "10002")));
        EXPECT_TRUE(StockTalkJsonParser::parseBaseIsOk(ask(t, "quitTalk", {{"talkId", "302"}}, me)));
        EXPECT_FALSE(subscribed(t, me).contains("302"));
        EXPECT_TRUE(subscribed(t, "10002").contains("302")) << "only the asker left";
        EXPECT_TRUE(StockTalkJsonParser::parseBaseIsOk(ask(t, "quitTalk", {{"talkId", "302"}}, me))) << "twice is harmless";
        // Leaving a column twice succeeds, but leaving one that does not exist is an error.
        EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(ask(t, "quitTalk", {{"talkId", "999"}}, me)));

        // Another's column, or one that does not exist, is refused with a message.
        for (const char *talkId : {"301", "999", "", "../314"}) {
            // The ids are another host's column, an unknown one, an empty one, and a path ending
            // in the account's own 314, which must not be taken for 314.
            const QVariantMap refused = ask(t, "delTalk", {{"talkId", talkId}}, me);
            EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(refused)) << talkId;
            EXPECT_FALSE(refused.value("msg").toString().isEmpty()) << talkId;
        }
        // Gives column 314 a subscriber first, so that its vanishing from that subscriber's list
        // can be seen after the deletion.
        EXPECT_TRUE(StockTalkJsonParser::parseBaseIsOk(ask(t, "orderTalk", {{"talkId", "314"}}, "10002")));
        EXPECT_TRUE(StockTalkJsonParser::parseBaseIsOk(ask(t, "delTalk", {{"talkId", "314"}}, me)));
        EXPECT_TRUE(ask(t, "getCreateTalk", {{"page", "1"}}, me).value("myTalkList").toList().isEmpty());
        EXPECT_FALSE(subscribed(t, "10002").contains("314")) << "its subscribers lose it";
        // The issue goes with its column: its id, valid a moment ago, must now be refused like an
        // unknown one.
        EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(ask(t, "getSpeak", {{"issueId", ownIssue}, {"floor", "1"}}, me)));
        EXPECT_FALSE(t.columnIds().contains("314"));
    }
    TalkShowStandin again(nullptr, nullptr, state);
    EXPECT_FALSE(subscribed(again, me).contains("302"));
    EXPECT_TRUE(subscribed(again, "10002").contains("302"));
    // A model started without saved state has 314 among its columns, so its absence here shows
    // that the deletion was saved and is applied over the seeded content.
    EXPECT_FALSE(again.columnIds().contains("314"));
    EXPECT_FALSE(StockTalkJsonParser::parseBaseIsOk(ask(again, "getSpeak", {{"issueId", ownIssue}, {"floor", "1"}}, me)));
}

} // namespace
