// The stand-in's game server playing whole matches with game sockets of the program, in process.
#include "arena/KLineArenaPublicProtocol.h"
#include "arena/QMXKLineArenaSocket.h"
#include "platform/NotificationCenter.h"

#include "ArenaMatchServer.h"
#include "ArenaPublicStandin.h"
#include "ArenaStandinFixture.h"
#include "GameSocketServer.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace klinearena_public;
using qmxtest::waitFor;

// One player: a game socket of his own and every event it read, in order.
class ArenaClient {
public:
    explicit ArenaClient(QString id) : userId(std::move(id))
    {
        socket.setAutomaticTimer(false);
        platform::NotificationCenter::defaultCenter().addObserver(&socket, DidReadDataWithKey,
                                                                  [this](const platform::Notification &n) {
            if (n.object == &socket)
                events.append({QMXKLineArenaSocket::eventKey(n), QMXKLineArenaSocket::eventObject(n).value_or(QVariantMap())});
        });
    }
    void connectTo(quint16 port)
    {
        socket.initSocketWithHost("127.0.0.1", port);
        ASSERT_TRUE(waitFor([&] { return socket.isConnected(); }));
    }
    void send(const QString &line) { socket.sendMSG(line); }
    QList<QVariantMap> all(const QString &key) const
    {
        QList<QVariantMap> found;
        for (const auto &e : events) {
            if (e.first == key)
                found << e.second;
        }
        return found;
    }
    bool has(const QString &key, int n = 1) const { return all(key).size() >= n; }
    QVariantMap last(const QString &key) const { return all(key).value(all(key).size() - 1); }
    QString roomId() const { return last("13").value("gameRoomId").toString(); }

    QString userId;
    QMXKLineArenaSocket socket;
    QList<QPair<QString, QVariantMap>> events;
};

class MatchServerTest : public arenatest::ArenaStandinFixture {
protected:
    void SetUp() override
    {
        ArenaStandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Two players queued one after the other must meet each other, not a robot each: the
        // first one's wait lasts longer than any loaded machine takes to queue the second. The
        // tests of the wait itself shorten it (shortWait()).
        ArenaMatchServer::Options options;
        options.matchWaitMs = kLongWaitMs;
        options.barIntervalMs = 5;
        matches = installArenaMatchServer(standin(), accounts, market, options);
        other = QStringLiteral("10003"); // a demo friend, signed in on his own phone
        accounts->openSession(other);
    }
    void TearDown() override
    {
        matches.reset();
        ArenaStandinFixture::TearDown();
    }

    // Logged in and queued.
    void queue(ArenaClient &p)
    {
        p.connectTo(standin().gamePort());
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        p.send(loginRequest(p.userId));
        ASSERT_TRUE(waitFor([&] { return p.has("8"); }));
        p.send(beginRandomRequest(p.userId));
        ASSERT_TRUE(waitFor([&] { return p.has("11"); }));
    }
    // Both met in one room and confirmed: the match runs.
    void meetAndStart(ArenaClient &a, ArenaClient &b)
    {
        queue(a);
        queue(b);
        ASSERT_TRUE(waitFor([&] { return a.has("13") && b.has("13"); }));
        a.send(confirmMatchRequest(a.userId, a.roomId()));
        b.send(confirmMatchRequest(b.userId, b.roomId()));
        ASSERT_TRUE(waitFor([&] { return a.has("14") && b.has("14"); }));
    }
    // Sends 19 until the result arrives; answers how many were "not ready".
    int finish(ArenaClient &p, double score)
    {
        const int before = int(p.all("19").size());
        const QString line = scoreRequest(p.userId, p.roomId(), 3, "{}", score, "jc", "fdm", "1", "2");
        p.send(line);
        EXPECT_TRUE(waitFor([&] { return p.all("19").size() == before + 1; }));
        int notReady = 0;
        while (p.last("19").contains("success") && notReady < 5) {
            ++notReady;
            p.send(line);
            EXPECT_TRUE(waitFor([&] { return p.all("19").size() == before + 1 + notReady; }));
        }
        return notReady;
    }

    // A wait of 150 ms, for the tests of a lone player.
    void shortWait()
    {
        ArenaMatchServer::Options options = matches->options();
        options.matchWaitMs = 150;
        matches->setOptions(options);
    }

    static constexpr int kLongWaitMs = 600000;
    std::shared_ptr<ArenaMatchServer> matches;
    QString other;
};

TEST_F(MatchServerTest, TheLoginTellsTheSessionAndWhetherItIsOpen)
{
    ArenaClient me(userId);
    me.connectTo(standin().gamePort());
    me.send(loginRequest(userId));
    ASSERT_TRUE(waitFor([&] { return me.has("8"); }));
    EXPECT_EQ(me.last("8"), (QVariantMap{{"ses", 3}, {"isGame", 1}}));

    // The fixture's clock reads 15:30 in China.
    ArenaSession closed = matches->sessions()->current();
    closed.openTime = 9;
    closed.closeTime = 14;
    matches->sessions()->setCurrent(closed);
    me.send(loginRequest(userId));
    ASSERT_TRUE(waitFor([&] { return me.has("8", 2); }));
    EXPECT_EQ(me.last("8").value("isGame").toInt(), -1);

    // Somebody without a session gets nothing, and his lines are not taken on another's login.
    ArenaClient stranger("10006");
    stranger.connectTo(standin().gamePort());
    stranger.send(loginRequest("10006"));
    me.send(beginRandomRequest("10006"));
    me.send(loginRequest(userId));
    ASSERT_TRUE(waitFor([&] { return me.has("8", 3); }));
    EXPECT_FALSE(stranger.has("8"));
    EXPECT_FALSE(me.has("11"));
    EXPECT_TRUE(matches->queued().isEmpty());
}

TEST_F(MatchServerTest, TwoPlayersMeetAndPlayTheSameBarsToAResult)
{
    ArenaClient a(userId), b(other);
    meetAndStart(a, b);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(a.roomId(), b.roomId());
    const QVariantList plist = a.last("13").value("plist").toList();
    ASSERT_EQ(plist.size(), 2);
    QStringList ids;
    for (const QVariant &p : plist) {
        ids << p.toMap().value("userId").toString();
        EXPECT_FALSE(p.toMap().value("name").toString().isEmpty());
        EXPECT_TRUE(p.toMap().value("headurl").toString().startsWith("http://127.0.0.1:"));
    }
    EXPECT_EQ(ids, (QStringList{userId, other}));
    EXPECT_EQ(b.last("13").value("plist"), a.last("13").value("plist"));

    // A peer message goes to the opponent only.
    a.send(peerMessageRequest(userId, a.roomId(), scoreMessage(userId, 2.5)));
    ASSERT_TRUE(waitFor([&] { return b.has("16"); }));
    EXPECT_EQ(b.last("16"), (QVariantMap{{"user_score" + userId, 2.5}}));

    ASSERT_TRUE(waitFor([&] { return a.has("18") && b.has("18"); }, 10000));
    const QList<QVariantMap> barsA = a.all("17"), barsB = b.all("17");
    ASSERT_EQ(barsA.size(), 60);
    EXPECT_EQ(barsA, barsB);
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(barsA[i].value("index").toInt(), i);
        const QVariantMap bar = barsA[i].value("stockDayData").toMap();
        for (const char *field : {"stockdate", "realprice", "yesterday", "todayopen", "maximum", "minimum", "volume", "fullcode"})
            EXPECT_TRUE(bar.contains(field)) << field;
        EXPECT_FALSE(bar.contains("stockname")); // the stock stays hidden until the end
    }
    const QVariantMap end = a.last("18");
    EXPECT_EQ(end.value("startTime").toString(), barsA.first().value("stockDayData").toMap().value("stockdate").toString());
    EXPECT_EQ(end.value("endTime").toString(), barsA.last().value("stockDayData").toMap().value("stockdate").toString());
    EXPECT_FALSE(end.value("jc").toString().isEmpty());
    EXPECT_EQ(end.value("fdm").toString().size(), 8);
    EXPECT_FALSE(b.has("16", 2));
    EXPECT_FALSE(a.has("16"));

    // Each player's first score is not ready yet; the next one brings the result.
    const QString recordA = R"({"20240102":{"b1s2":1,"type":1,"score":"0.00"}})";
    const QString lineA = scoreRequest(userId, a.roomId(), 3, recordA, 5.5, "jc", "fdm", "1", "2");
    const QString lineB = scoreRequest(other, b.roomId(), 3, "{}", -3, "jc", "fdm", "1", "2");
    a.send(lineA);
    b.send(lineB);
    ASSERT_TRUE(waitFor([&] { return a.has("19") && b.has("19"); }));
    EXPECT_EQ(a.last("19"), (QVariantMap{{"success", false}}));
    EXPECT_EQ(b.last("19"), (QVariantMap{{"success", false}}));
    a.send(lineA);
    b.send(lineB);
    ASSERT_TRUE(waitFor([&] { return a.has("19", 2) && b.has("19", 2); }));
    const QVariantMap expected{{"user_score" + userId, 5.5}, {"user_score" + other, -3.0},
                               {"user_dif" + userId, "1"}, {"user_dif" + other, "0"}};
    EXPECT_EQ(QJsonDocument::fromVariant(a.last("19")).toJson(), QJsonDocument::fromVariant(expected).toJson());
    EXPECT_EQ(b.last("19"), a.last("19"));
    ASSERT_EQ(matches->records().size(), 1);
    const ArenaMatchServer::MatchRecord record = matches->records().first();
    EXPECT_EQ(record.ses, 3);
    EXPECT_EQ(record.fdm, end.value("fdm").toString());
    EXPECT_EQ(record.players[0].score, 5.5);
    EXPECT_EQ(record.players[0].oppDesc, recordA);
    EXPECT_EQ(record.players[1].score, -3);
    EXPECT_EQ(matches->winsOf(3, userId), 1);

    // The next match counts from there: a draw wins nobody anything.
    ArenaClient c(userId), d(other);
    meetAndStart(c, d);
    ASSERT_TRUE(waitFor([&] { return c.has("18") && d.has("18"); }, 10000));
    EXPECT_EQ(c.last("13").value("plist").toList().value(0).toMap().value("winNum").toInt(), 1);
    // d tells his score as he plays; c asks for the result.
    d.send(peerMessageRequest(other, d.roomId(), scoreMessage(other, 1.25)));
    ASSERT_TRUE(waitFor([&] { return c.has("16"); }));
    EXPECT_EQ(finish(c, 1.25), 1);
    EXPECT_EQ(c.last("19").value("user_score" + other).toDouble(), 1.25);
    EXPECT_EQ(c.last("19").value("user_dif" + userId).toString(), "1");
    EXPECT_EQ(c.last("19").value("user_dif" + other).toString(), "0");
    EXPECT_EQ(matches->records().size(), 2);
}

TEST_F(MatchServerTest, ALonePlayerMeetsARobotAfterTheWait)
{
    shortWait();
    ArenaClient me(userId);
    queue(me);
    ASSERT_FALSE(HasFatalFailure());
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(waitFor([&] { return me.has("13"); }));
    EXPECT_GE(waited.elapsed(), 100);
    const QVariantList plist = me.last("13").value("plist").toList();
    ASSERT_EQ(plist.size(), 2);
    const QVariantMap robot = plist[1].toMap();
    EXPECT_EQ(plist[0].toMap().value("userId").toString(), userId);
    EXPECT_NE(robot.value("userId").toString(), userId);
    EXPECT_FALSE(robot.value("name").toString().isEmpty());
    EXPECT_FALSE(robot.value("headurl").toString().isEmpty());

    me.send(confirmMatchRequest(userId, me.roomId()));
    ASSERT_TRUE(waitFor([&] { return me.has("18"); }, 10000));
    EXPECT_EQ(me.all("17").size(), 60);
    // The robot told its score every few bars, each under its own id.
    const QString robotId = robot.value("userId").toString();
    int scores = 0;
    for (const QVariantMap &say : me.all("16")) {
        ASSERT_EQ(say.size(), 1);
        const QString key = say.firstKey();
        EXPECT_TRUE(key == "user_score" + robotId || key == "user_say" + robotId || key == "user_voice" + robotId) << key.toStdString();
        scores += key.startsWith("user_score");
    }
    EXPECT_GE(scores, 12);
    finish(me, 0);
    const double robotScore = me.last("19").value("user_score" + robotId).toDouble();
    EXPECT_GT(robotScore, -100);
    EXPECT_EQ(me.last("19").value("user_dif" + userId).toString(), robotScore < 0 ? "1" : "0");
}

// A match won against a robot stays with its win when the stand-in starts again on the same data
// folder, on other ports: in the records, the king list, the player's own entry and the replay.
TEST_F(MatchServerTest, AWonMatchIsKeptWithItsWinAcrossARestartOnAnotherPort)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("standin/arenamatches.json"));
    ArenaMatchServer::Options options = matches->options();
    options.matchWaitMs = 150;
    matches = installArenaMatchServer(standin(), accounts, market, options, path);
    ArenaClient me(userId);
    queue(me);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return me.has("13"); }));
    const QString robotId = me.last("13").value("plist").toList().value(1).toMap().value("userId").toString();
    ASSERT_FALSE(robotId.isEmpty());
    me.send(confirmMatchRequest(userId, me.roomId()));
    ASSERT_TRUE(waitFor([&] { return me.has("18"); }, 10000));
    finish(me, 500);
    ASSERT_EQ(me.last("19").value("user_dif" + userId).toString(), "1");
    ASSERT_EQ(matches->records().size(), 1);
    const ArenaMatchServer::MatchRecord won = matches->records().first();

    StandinServer again;
    ASSERT_TRUE(again.start()) << again.errorString().toStdString();
    ASSERT_NE(again.httpPort(), standin().httpPort());
    const auto restarted = installArenaMatchServer(again, accounts, market, options, path);
    ASSERT_EQ(restarted->records().size(), 1);
    const ArenaMatchServer::MatchRecord kept = restarted->records().first();
    EXPECT_EQ(kept.recordId, won.recordId);
    EXPECT_EQ(kept.ses, won.ses);
    EXPECT_EQ(kept.gameRoomName, won.gameRoomName);
    EXPECT_EQ(kept.fdm, won.fdm);
    EXPECT_EQ(kept.jc, won.jc);
    EXPECT_EQ(kept.startTime, won.startTime);
    EXPECT_EQ(kept.endTime, won.endTime);
    EXPECT_EQ(kept.createTime, won.createTime);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(kept.players[k].userId, won.players[k].userId);
        EXPECT_EQ(kept.players[k].name, won.players[k].name);
        EXPECT_EQ(kept.players[k].score, won.players[k].score);
        EXPECT_EQ(kept.players[k].oppDesc, won.players[k].oppDesc);
        EXPECT_EQ(kept.players[k].robot, won.players[k].robot);
    }
    EXPECT_EQ(restarted->winsOf(won.ses, userId), 1);
    EXPECT_EQ(restarted->winsOf(won.ses, robotId), 0);

    // The king list ranks him with his one win; his entry names the beaten robot.
    ArenaPublicStandin board(accounts, market, restarted);
    bool ranked = false;
    for (const QVariant &entry : board.ranking(won.ses, again.httpPort()))
        ranked = ranked || entry.toMap().value("userId").toString() == userId;
    EXPECT_TRUE(ranked);
    const std::optional<QVariantMap> mine = board.ownEntry(won.ses, userId, again.httpPort());
    ASSERT_TRUE(mine.has_value());
    EXPECT_EQ(mine->value("winNum").toInt(), 1);
    EXPECT_EQ(mine->value("wins").toInt(), 1);
    EXPECT_EQ(mine->value("failName").toString(), won.players[1].name);
    EXPECT_EQ(mine->value("recordId").toLongLong(), won.recordId);
    // A match recorded after the restart takes a number of its own.
    ArenaMatchServer::MatchRecord later = won;
    later.recordId = 0;
    EXPECT_GT(restarted->addRecord(later), won.recordId);

    // The replay shows both players, their faces on the new port.
    StandinRequest replay;
    replay.port = again.httpPort();
    replay.httpMethod = "GET";
    replay.basePath = QStringLiteral("/qmxklinegame/");
    replay.servlet = QStringLiteral("klineGameVS");
    replay.path = QStringLiteral("/qmxklinegame/klineGameVS.do");
    replay.operation = QStringLiteral("viewHisOppResult");
    replay.queryFields = {{QStringLiteral("method"), QStringLiteral("viewHisOppResult")},
                          {QStringLiteral("userId"), userId},
                          {QStringLiteral("recordId"), QString::number(won.recordId)}};
    const QVariantMap rooms =
        QJsonDocument::fromJson(again.dispatch(replay).body).toVariant().toMap().value("roomList").toMap();
    for (const char *side : {"left", "right"}) {
        SCOPED_TRACE(side);
        const QVariantMap player = rooms.value(QLatin1String(side)).toMap();
        EXPECT_EQ(player.value("recordId").toLongLong(), won.recordId);
        EXPECT_TRUE(player.value("headurl").toString().startsWith(QStringLiteral("http://127.0.0.1:%1/").arg(again.httpPort())))
            << player.value("headurl").toString().toStdString();
    }
    EXPECT_EQ(rooms.value("left").toMap().value("userId").toString(), userId);
}

TEST_F(MatchServerTest, CancellingLeavesTheQueue)
{
    shortWait();
    ArenaClient me(userId);
    queue(me);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(matches->queued(), QStringList{userId});
    me.send(cancelRandomRequest(userId));
    ASSERT_TRUE(waitFor([&] { return me.has("12"); }));
    EXPECT_TRUE(me.last("12").isEmpty());
    EXPECT_TRUE(matches->queued().isEmpty());
    QTest::qWait(300);
    EXPECT_FALSE(me.has("13"));
    EXPECT_EQ(matches->openRooms(), 0);
}

// A player whose connection dropped asks for the bars he missed on a new connection, without
// logging in again, and plays on; one who stays away scores -999.
TEST_F(MatchServerTest, MissedBarsAfterALostConnectionAndAPlayerWhoStaysAway)
{
    ArenaMatchServer::Options slow = matches->options();
    slow.barIntervalMs = 40;
    matches->setOptions(slow);
    ArenaClient a(userId), b(other);
    meetAndStart(a, b);
    ASSERT_FALSE(HasFatalFailure());
    const QString room = a.roomId();
    ASSERT_TRUE(waitFor([&] { return a.all("17").size() >= 5; }));

    a.socket.close();
    const int readBeforeTheDrop = int(a.all("17").size());
    a.send(resetBeginRequest(userId, room, 4)); // dropped: it reconnects
    ASSERT_TRUE(waitFor([&] { return a.socket.isConnected(); }));
    // Bars go on meanwhile: b reads two more than a had.
    ASSERT_TRUE(waitFor([&] { return b.all("17").size() >= readBeforeTheDrop + 2; }));
    a.send(resetBeginRequest(userId, room, 4));
    ASSERT_TRUE(waitFor([&] { return a.has("15"); }));
    const QVariantList klist = a.last("15").value("klist").toList();
    EXPECT_GT(klist.size(), readBeforeTheDrop + 1);
    // The bars pushed to b until the reply are the ones it names; b's own reading may lag behind
    // the server on a loaded machine, so it is awaited.
    ASSERT_TRUE(waitFor([&] { return b.all("17").size() >= klist.size(); }));
    for (int i = 0; i < klist.size(); ++i)
        EXPECT_EQ(klist[i], b.all("17")[i].value("stockDayData")) << i;
    const int before = int(a.all("17").size());
    ASSERT_TRUE(waitFor([&] { return a.all("17").size() > before; })); // pushes reach the new connection

    // b leaves for good.
    b.socket.close();
    ASSERT_TRUE(waitFor([&] { return a.has("18"); }, 10000));
    finish(a, -1.5);
    EXPECT_EQ(a.last("19").value("user_score" + other).toDouble(), ArenaMatchServer::LeftScore);
    EXPECT_EQ(a.last("19").value("user_dif" + userId).toString(), "1");
}

} // namespace
