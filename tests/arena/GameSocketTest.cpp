// The live arena's game socket against the stand-in's game server (scripted, no matches): the
// event lines it posts, the request lines it writes, the heartbeat and its reconnections.
#include "arena/KLineArenaPublicProtocol.h"
#include "arena/QMXKLineArenaSocket.h"
#include "net/BaseUrls.h"
#include "platform/NotificationCenter.h"

#include "GameSocketServer.h"
#include "support/CpuTime.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

using qmxtest::waitFor;

namespace {

struct PostedNote {
    QString name;
    QObject *object = nullptr;
    QString key;
    QString value;
};

// A game socket whose reader can also be fed bytes directly.
class FedGameSocket : public QMXKLineArenaSocket {
public:
    using QMXBaseSocket::readBytes;
};

class GameSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen(0));
        server.setAnswer("99", QByteArray("{}"));
        socket.setAutomaticTimer(false);
        socket.setClock([this] { return clockMs; });
        platform::NotificationCenter::defaultCenter().addObserver(&observer, QString(), [this](const platform::Notification &n) {
            all.append({n.name, n.object, n.userInfo.value(ReadDataKey).toString(), n.userInfo.value(ReadDataValue).toString()});
            if (n.name == DidReadDataWithKey && n.object == &socket)
                events.append(all.last());
        });
    }
    void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(&observer); }

    void connectSocket()
    {
        const int heartbeats = server.heartbeatCount();
        const qint64 lines = socket.linesRead();
        socket.initSocketWithHost("127.0.0.1", server.port());
        // Connected, its first line (the heartbeat) received and answered.
        ASSERT_TRUE(waitFor([&] {
            return socket.isConnected() && server.heartbeatCount() > heartbeats && socket.linesRead() > lines;
        }));
    }
    // Sends a request the server answers and waits for the answer: everything written before has
    // been received, everything the server wrote before has been read.
    void roundTrip()
    {
        const qint64 lines = socket.linesRead();
        socket.sendMSG("/?event=99");
        ASSERT_TRUE(waitFor([&] { return socket.linesRead() > lines; }));
    }
    void tick(int n)
    {
        for (int i = 0; i < n; ++i) {
            clockMs += 1000;
            socket.onHeartBeatTimer();
        }
    }
    int count(const QString &name, QObject *object) const
    {
        int n = 0;
        for (const PostedNote &p : all)
            n += p.name == name && p.object == object;
        return n;
    }

    GameSocketServer server;
    FedGameSocket socket;
    qint64 clockMs = 500000;
    QObject observer;
    QList<PostedNote> all;
    QList<PostedNote> events;
};

// Which lines become events, and with what key and value.
TEST_F(GameSocketTest, EveryWellFormedEventLineIsPostedOnceAndTheRestDropped)
{
    struct Case {
        QByteArray bytes;
        QString key;   // empty: nothing posted
        QString value;
    };
    const QList<Case> cases{
        {"17${\"index\":3,\"stockDayData\":{}}\r\n", "17", "{\"index\":3,\"stockDayData\":{}}"},
        {"0${}\r\n", "", ""},                       // the heartbeat's answer
        {"19${\"a\":\"$\"}\r\n", "", ""},           // two "$"
        {"${\"ses\":3}\r\n", "", ""},               // no key
        {"13{\"gameRoomId\":\"r1\"}\r\n", "", ""},  // no "$"
        {"\xff\xfe$\x80{}\r\n", "", ""},            // not UTF-8
        {"8$\r\n", "8", ""},                        // an empty value still names its event
        {"16${\"user_say7\":2}\r\n", "16", "{\"user_say7\":2}"},
        {"11$[true]\r\n", "11", "[true]"},          // not an object: posted, read as none
        {"12$not json\r\n", "12", "not json"},
        {"18$\xe4\xb8\x87\xe7\xa7\x91\r\n", "18", QString::fromUtf8("\xe4\xb8\x87\xe7\xa7\x91")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        events.clear();
        socket.readBytes(c.bytes);
        if (c.key.isEmpty()) {
            EXPECT_TRUE(events.isEmpty());
            continue;
        }
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].key, c.key);
        EXPECT_EQ(events[0].value, c.value);
    }

    // A line cut in two is posted once, when its line end arrives.
    events.clear();
    socket.readBytes("17${\"index\":");
    EXPECT_TRUE(events.isEmpty());
    socket.readBytes("4}\r\n");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].value, "{\"index\":4}");
}

// What the room reads from an event: the code, and the value only when it is a JSON object.
TEST_F(GameSocketTest, AValueThatIsNoObjectReachesTheRoomAsNone)
{
    const auto object = [](const QString &value) {
        return QMXKLineArenaSocket::eventObject({DidReadDataWithKey, nullptr, {{ReadDataKey, "8"}, {ReadDataValue, value}}});
    };
    EXPECT_EQ(object("{\"ses\":3,\"isGame\":1}\r")->value("ses").toInt(), 3);
    for (const QString &bad : {QString("[1,2]"), QString("\"text\""), QString("12"), QString(""), QString("{\"ses\":")})
        EXPECT_FALSE(object(bad).has_value()) << bad.toStdString();
    EXPECT_EQ(QMXKLineArenaSocket::eventKey({DidReadDataWithKey, nullptr, {{ReadDataKey, 17}}}), "");
    EXPECT_EQ(QMXKLineArenaSocket::eventKey({DidReadDataWithKey, nullptr, {{ReadDataKey, "17"}}}), "17");
}

// The socket's own heartbeat first, then each request as one line with its fields in order.
TEST_F(GameSocketTest, RequestsGoOutAsOneLineEachWithTheirFieldsInOrder)
{
    connectSocket();
    EXPECT_EQ(server.receivedLines().value(0), "/?event=0&a=abc");
    EXPECT_EQ(count(DidConnectToHost, &socket), 1);
    for (const char *silent : {"8", "11", "12", "14", "15", "16", "19"})
        server.setSilent(silent);

    using namespace klinearena_public;
    const QString record = "{\"20240102\":{\"b1s2\":1,\"score\":\"0.00\",\"type\":1}}";
    struct Case {
        QString line;
        QString event;
        QList<QPair<QString, QString>> fields;
    };
    const QList<Case> cases{
        {loginRequest("1024"), "8", {{"userId", "1024"}, {"t", "i"}, {"v", "21"}}},
        {beginRandomRequest("1024"), "11", {{"userId", "1024"}}},
        {cancelRandomRequest("1024"), "12", {{"userId", "1024"}}},
        {confirmMatchRequest("1024", "r77"), "14", {{"userId", "1024"}, {"gameRoomId", "r77"}}},
        {resetBeginRequest("1024", "r77", -1), "15", {{"userId", "1024"}, {"gameRoomId", "r77"}, {"index", "-1"}}},
        {peerMessageRequest("1024", "r77", scoreMessage("1024", 3.456)), "16",
         {{"userId", "1024"}, {"gameRoomId", "r77"}, {"say", "{\"user_score1024\":3.46}"}}},
        {scoreRequest("1024", "r77", 3, record, -12.345, "万科A", "sz000002", "20240102", "20240329"), "19",
         {{"userId", "1024"}, {"gameRoomId", "r77"}, {"ses", "3"}, {"oppDesc", record}, {"score", "-12.35"},
          {"jc", "万科A"}, {"fdm", "sz000002"}, {"startTime", "20240102"}, {"endTime", "20240329"}}},
    };
    for (const Case &c : cases)
        socket.sendMSG(c.line);
    roundTrip();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), cases.size() + 1); // and the round trip's
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].line.toStdString());
        EXPECT_EQ(requests[i].line, cases[i].line.toUtf8()); // no message number appended
        EXPECT_EQ(requests[i].event, cases[i].event);
        EXPECT_EQ(requests[i].fields, cases[i].fields);
    }

    // The peer messages of the other kinds.
    EXPECT_EQ(phraseMessage("1024", 5), "{\"user_say1024\":5}");
    EXPECT_EQ(firstTradeMessage("1024"), "{\"user_voice1024\":1}");
}

// A value from the server holding a line break would start a second request: nothing is sent.
TEST_F(GameSocketTest, ARequestWithALineBreakInAValueIsNotSent)
{
    connectSocket();
    server.setSilent("14");
    server.clearLog();
    for (const QString &room : {QString("r1\r"), QString("r1\n/?event=12&userId=1024"), QString("r1\r\n")})
        socket.sendMSG(klinearena_public::confirmMatchRequest("1024", room));
    socket.sendMSG(klinearena_public::confirmMatchRequest("1024", "r1&x=%0D"));
    roundTrip();
    ASSERT_EQ(server.requests().size(), 2); // and the round trip's
    EXPECT_EQ(server.requests()[0].field("gameRoomId"), "r1"); // "&x=%0D" as it is: a field of its own
    EXPECT_EQ(server.requests()[0].field("x"), "%0D");
    EXPECT_TRUE(socket.isConnected());
}

// The empty text is the heartbeat; writes hold the idle count, a line received lets it run, and
// the tick after 29 quiet seconds sends the heartbeat.
TEST_F(GameSocketTest, TheHeartbeatCountsIdleSecondsFromTheLastLineReceived)
{
    connectSocket();
    EXPECT_EQ(server.receivedLines().value(0), "/?event=0&a=abc");
    EXPECT_TRUE(socket.isTimerRunning());
    EXPECT_EQ(socket.socketTimerCount(), 0);

    const int before = server.heartbeatCount();
    const qint64 lines = socket.linesRead();
    tick(29);
    EXPECT_EQ(socket.socketTimerCount(), 29); // nothing done yet
    tick(1);
    EXPECT_EQ(socket.socketTimerCount(), 0);
    ASSERT_TRUE(waitFor([&] { return server.heartbeatCount() == before + 1 && socket.linesRead() > lines; }));
    EXPECT_TRUE(events.isEmpty()); // its answer is no event

    // A write holds the count until something is read.
    server.setSilent("12");
    socket.sendMSG(klinearena_public::cancelRandomRequest("1024"));
    EXPECT_FALSE(socket.isTimerRunning());
    const int count = socket.socketTimerCount();
    tick(40);
    EXPECT_EQ(socket.socketTimerCount(), count);
    server.push("17", QByteArray("{\"index\":0}"));
    ASSERT_TRUE(waitFor([&] { return events.size() == 1; }));
    EXPECT_TRUE(socket.isTimerRunning());
    EXPECT_EQ(socket.socketTimerCount(), 0);
    EXPECT_EQ(server.heartbeatCount(), before + 1);
}

// A send on a closed socket writes nothing and connects again; the next send goes out.
TEST_F(GameSocketTest, ASendOnAClosedSocketReconnectsAndIsDropped)
{
    connectSocket();
    socket.close();
    ASSERT_TRUE(socket.isClosed());
    server.clearLog();
    socket.sendMSG(klinearena_public::beginRandomRequest("1024"));
    ASSERT_TRUE(waitFor([&] { return socket.isConnected() && count(DidConnectToHost, &socket) == 2; }));
    socket.sendMSG(klinearena_public::cancelRandomRequest("1024"));
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(server.requests()[0].event, "12");
    EXPECT_EQ(server.acceptedCount(), 2);
}

// The connection notifications carry the game socket; a refused port, a dropped connection and a
// line too long for the reader each end in a new connection.
TEST_F(GameSocketTest, ConnectionEventsNameTheGameSocket)
{
    const quint16 port = server.port();
    server.close();
    socket.initSocketWithHost("127.0.0.1", port);
    ASSERT_TRUE(waitFor([&] { return count(DidConnectionRefused, &socket) == 1; }));
    EXPECT_EQ(socket.socketTimerCount(), QMXBaseSocket::kIdleCountAfterRefusedStart);
    ASSERT_TRUE(server.listen(port));
    tick(10);
    ASSERT_TRUE(waitFor([&] { return socket.isConnected() && count(DidConnectToHost, &socket) == 1; }));

    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return count(DidASDidDisconnect, &socket) == 1; }));
    EXPECT_EQ(socket.socketTimerCount(), QMXBaseSocket::kIdleCountAfterDisconnect);
    socket.sendMSG(klinearena_public::beginRandomRequest("1024"));
    ASSERT_TRUE(waitFor([&] { return socket.isConnected() && count(DidConnectToHost, &socket) == 2; }));

    // More than the reader takes for one line: no event, and the socket starts afresh.
    server.sendRaw("17$" + QByteArray(QMXBaseSocket::kMaxLineBytes + 16, 'x'));
    ASSERT_TRUE(waitFor([&] { return count(DidConnectToHost, &socket) == 3; }, 10000));
    EXPECT_TRUE(events.isEmpty());
    for (const PostedNote &p : all)
        EXPECT_TRUE(p.object == &socket) << p.name.toStdString();
}

// initForKLineArena connects to the configured game server.
TEST_F(GameSocketTest, TheGameSocketConnectsWhereTheSettingsSay)
{
    const BaseUrls previous = BaseUrls::current();
    BaseUrls::setCurrent(BaseUrls::singleServer("127.0.0.1", 1, 2, server.port()));
    EXPECT_EQ(QMXKLINEARENASOCKETPORT(), server.port());
    EXPECT_EQ(QMXKLINEARENASOCKETIP(), "127.0.0.1");
    auto game = QMXKLineArenaSocket::initForKLineArena();
    BaseUrls::setCurrent(previous);
    ASSERT_TRUE(waitFor([&] { return game->isConnected() && server.heartbeatCount() == 1; }));
    EXPECT_EQ(BaseUrls().klineArenaSocket().port, 23180);
}

// Big values, many lines: each posted whole, in order, quickly.
TEST_F(GameSocketTest, LargeValuesAndBurstsOfLines)
{
    const QByteArray big = "{\"v\":\"" + QByteArray(QMXBaseSocket::kMaxLineBytes - 16, 'a') + "\"}";
    socket.readBytes("17$" + big + "\r\n");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].value.size(), big.size());

    events.clear();
    QByteArray burst;
    for (int i = 0; i < 10000; ++i)
        burst += "17${\"index\":" + QByteArray::number(i) + "}\r\n";
    const qint64 start = qmxtest::threadCpuMs();
    for (qsizetype at = 0; at < burst.size(); at += 1400) // packet-sized pieces
        socket.readBytes(burst.mid(at, 1400));
    const qint64 ms = qmxtest::threadCpuMs() - start;
    ASSERT_EQ(events.size(), 10000);
    EXPECT_EQ(events[9999].value, "{\"index\":9999}");
    EXPECT_LT(ms, 1000) << "10,000 lines must be read within a second";
    EXPECT_EQ(socket.eventsPosted(), 10001);
}

} // namespace
