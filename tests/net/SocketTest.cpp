/*
 * Drives QMXBaseSocket against servers on the loopback address and checks the lines it writes, the
 * answers it hands back and how it recovers from a lost connection. The fixture takes over the
 * socket's timer and clock, so a test moves time itself through tick() or clockMs, while waitFor()
 * lets real network events arrive. Requests go out through sendMSG with a SocketOwner that records
 * both kinds of callback, and the fixture's observer records the notifications. A test connects,
 * scripts the server, sends, and calls roundTrip() where it must prove that nothing more came. The
 * later tests subclass the socket to change its line format or to feed its line reader without a
 * server.
 */
#include "net/QMXBaseSocket.h"
#include "platform/NotificationCenter.h"

#include "GameSocketServer.h"
#include "QuoteSocketServer.h"
#include "support/WidgetHelpers.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using qmxtest::waitFor;

namespace {

// An owner of requests that also listens to the connection events.
class SocketOwner : public QObject, public QMXSocketDelegate {
public:
    // One entry per callback, even when the answer is itself a list, so the size also shows an
    // answer delivered twice.
    QVariantList finished;
    QVariantList failed;
    // Kept in call order, so comparing the whole list also proves that no other event came in
    // between.
    QStringList events;

    void onQuote(const QVariant &answer) { finished << answer; }
    void onSocketFail(const QVariant &failure) { failed << failure; }

    void didConnectToHost() override { events << "connected"; }
    void didConnectionRefused() override { events << "refused"; }
    // The text is kept so that a test can compare it with the one in the notification.
    void willDisconnectFailed(const QString &error) override { events << "willDisconnect:" + error; }
    void didASDidDisconnect() override { events << "disconnected"; }
};

// A failure is exactly the map {"success": false}. The type is checked because toBool() would also
// turn 0 or the string "false" into false.
bool isFailure(const QVariant &v)
{
    // A value that is no map gives an empty one here and so fails the size check.
    const QVariantMap m = v.toMap();
    return m.size() == 1 && m.contains("success") && m.value("success").typeId() == QMetaType::Bool
        && !m.value("success").toBool();
}

class SocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Port 0 lets the system pick a free port; tests read it back with server.port().
        ASSERT_TRUE(server.listen(0));
        // The answer roundTrip() relies on, set here so that every test can call it.
        server.setAnswer("sentinel", QByteArray(R"({"sentinel":true})"));
        // From here on no tick comes by itself: the idle count moves only when a test calls
        // onHeartBeatTimer().
        socket.setAutomaticTimer(false);
        // Time-outs are measured on clockMs, so thirty seconds pass without waiting for them.
        socket.setClock([this] { return clockMs; });
        auto record = [this](const platform::Notification &n) {
            // Both lists grow together, so an index found in one is valid in the other. For a name
            // never posted indexOf() gives -1 and value(-1) gives null, which fails a comparison
            // with the socket instead of crashing.
            posted << n.name;
            senders << n.object;
            if (n.name == WillDisconnectFailed)
                errorText = n.userInfo.value(FailedErrorString).toString();
        };
        platform::NotificationCenter::defaultCenter().addObserver(&observer, QString(), record);
    }
    // The recorder must go before the members do: they are destroyed in reverse order, so the
    // lists it appends to are gone by the time the socket is destroyed.
    void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(&observer); }

    // Connects and waits until the heartbeat was received and, when the server answers it, the
    // answer read.
    void connectSocket()
    {
        // Counted before connecting, so that a second call in the same test waits for a new
        // heartbeat and not for the earlier one.
        const int heartbeats = server.heartbeatCount();
        const qint64 lines = socket.linesRead();
        socket.initSocketWithHost("127.0.0.1", server.port());
        // Being connected is not enough. The heartbeat must have arrived for it to be the first
        // received line, and its answer must have been read, or it would restart the idle count in
        // the middle of a test's ticks.
        ASSERT_TRUE(waitFor([&] {
            return socket.isConnected() && server.heartbeatCount() > heartbeats
                && (!answersHeartbeats || socket.linesRead() > lines);
        }));
    }
    // `n` seconds pass, one tick each.
    void tick(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The clock moves first, so the handler sees the new time: three ticks from 100000 end
            // at 103000.
            clockMs += 1000;
            socket.onHeartBeatTimer();
        }
    }
    // Sends a request that the server answers at once and waits for it: every line the server
    // wrote before has then been read, and every line the socket wrote before has been received.
    void roundTrip()
    {
        // The latest sender becomes the delegate, so this probe replaces the test's owner there.
        // Check the owner's connection events before calling this, or set the delegate again. Each
        // call also uses up one request number.
        SocketOwner probe;
        socket.sendMSG("/?method=sentinel", &probe, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
        // Waits for either callback, so a failed request ends the wait at once and the next check
        // reports it.
        ASSERT_TRUE(waitFor([&] { return !probe.finished.isEmpty() || !probe.failed.isEmpty(); }));
        ASSERT_EQ(probe.finished.size(), 1);
    }

    // Declared before the socket, so it is destroyed after it.
    QuoteSocketServer server;
    QMXBaseSocket socket;
    qint64 clockMs = 100000;
    // Serves only as the identity under which the recorder is added and removed.
    QObject observer;
    QStringList posted;
    QList<QObject *> senders; // the object of each notification in `posted`
    QString errorText;
    // Set to false together with server.setAnswerHeartbeats(false); otherwise connectSocket()
    // waits for an answer that is not sent.
    bool answersHeartbeats = true;
};

// The numbers belong to the socket and not to the connection. The heartbeat carries 0, the first
// two requests 1 and 2, and the one after the reconnection 3, so a late answer to an old request
// cannot match a new one.
TEST_F(SocketTest, HeartbeatFirstThenNumbersFromOneThatSurviveReconnection)
{
    connectSocket();
    EXPECT_EQ(server.receivedLines().value(0), "/?msgId=0");
    EXPECT_TRUE(posted.contains(DidConnectToHost));
    // Each names the socket that posted it: observers can tell one socket's from another's.
    EXPECT_EQ(senders.value(posted.indexOf(DidConnectToHost)), &socket);

    SocketOwner owner;
    socket.sendMSG("/?method=findHomeStock&fdms=sh600000%2Csz000001", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    socket.sendMSG("/?method=findHomeStock&fdms=sz000002", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    ASSERT_TRUE(waitFor([&] { return owner.finished.size() == 2; }));
    EXPECT_EQ(server.receivedLines().value(1), "/?method=findHomeStock&fdms=sh600000%2Csz000001&msgId=1");
    EXPECT_EQ(server.receivedLines().value(2), "/?method=findHomeStock&fdms=sz000002&msgId=2");
    // Each answer went to its own request.
    EXPECT_TRUE(owner.finished[0].toMap().contains("sh600000"));
    EXPECT_TRUE(owner.finished[0].toMap().contains("sz000001"));
    // The two answers hold different stocks, so answers swapped between the requests would show
    // here although the counts are right.
    EXPECT_TRUE(owner.finished[1].toMap().contains("sz000002"));
    EXPECT_FALSE(owner.finished[1].toMap().contains("sh600000"));

    socket.reconnect();
    // No tick has been given, so the second heartbeat can only be the one that opens the new
    // connection.
    ASSERT_TRUE(waitFor([&] { return socket.isConnected() && server.heartbeatCount() == 2; }));
    socket.sendMSG("/?method=findHomeStock&fdms=sh600000", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    ASSERT_TRUE(waitFor([&] { return owner.finished.size() == 3; }));
    EXPECT_EQ(server.requests().last().line, "/?method=findHomeStock&fdms=sh600000&msgId=3");
    EXPECT_TRUE(owner.failed.isEmpty());
}

TEST_F(SocketTest, RequestWhileNotConnectedFailsAtOnceWithoutRestartingAnAttempt)
{
    SocketOwner owner;
    socket.initSocketWithHost("127.0.0.1", server.port());
    // The request below has to meet an attempt that is still open, so nothing may wait for network
    // events before it is sent.
    ASSERT_TRUE(socket.isConnecting());
    socket.sendMSG("/?method=findHomeStock", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    // Called before sendMSG returned.
    ASSERT_EQ(owner.failed.size(), 1);
    EXPECT_TRUE(isFailure(owner.failed[0]));
    // The request is not queued for the connection to come; its sender has to send it again.
    EXPECT_EQ(socket.pendingRequestCount(), 0);
    ASSERT_TRUE(waitFor([&] { return socket.isConnected() && server.heartbeatCount() == 1; }));
    roundTrip();
    EXPECT_EQ(server.acceptedCount(), 1); // the attempt under way was kept
    // The failed request used no number.
    EXPECT_EQ(server.requests().last().msgId, 1);

    // Down after a disconnection: the request fails and a new connection starts.
    server.dropConnections();
    // Until the socket has noticed the disconnection it would still take a request as one for a
    // live connection.
    ASSERT_TRUE(waitFor([&] { return posted.contains(DidASDidDisconnect); }));
    socket.sendMSG("/?method=findHomeStock", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    ASSERT_EQ(owner.failed.size(), 2);
    // No tick was given since the disconnection, so it was sendMSG that started this attempt.
    EXPECT_TRUE(socket.isConnecting());
    ASSERT_TRUE(waitFor([&] { return socket.isConnected() && server.heartbeatCount() == 2; }));
    roundTrip();
    EXPECT_EQ(server.acceptedCount(), 2);
    // The two sentinels took 1 and 2; the two failed requests took none.
    EXPECT_EQ(server.requests().last().msgId, 2);
    EXPECT_TRUE(owner.finished.isEmpty());
}

// One line the server writes in reply to a request, and which callback it must lead to.
struct AnswerCase {
    const char *name;
    // Each "#" in the line is replaced, so none may appear in the JSON. The request under test is
    // the first of its socket and gets number 1: "#$5" is sent as "1$5".
    QByteArray line; // "#" stands for the request's number
    // Nothing means that neither callback runs and the request stays pending.
    enum Outcome { Finish, Fail, Nothing } outcome;
    // Called only for Finish. The other cases leave it empty, and calling an empty std::function
    // throws.
    std::function<bool(const QVariant &)> check;
};

// gtest finds this overload by the argument's type and uses it to print the parameter in messages.
void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.name;
}

class SocketAnswerTest : public SocketTest, public ::testing::WithParamInterface<AnswerCase> {};

// The server writes the line under test before the sentinel's answer. Once roundTrip() returns,
// the line has therefore been handled, and even "nothing happened" can be checked without a sleep.
TEST_P(SocketAnswerTest, DeliversTheAnswerOnce)
{
    const AnswerCase &c = GetParam();
    connectSocket();
    server.setResponder("probe", [&](const QuoteSocketServer::Request &r) {
        // Copied because replace() works in place and the case is const. The line end is added
        // here, so the cases hold only the text before it.
        QByteArray line = c.line;
        return line.replace("#", QByteArray::number(r.msgId)) + "\r\n";
    });
    SocketOwner owner;
    socket.sendMSG("/?method=probe", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    roundTrip();
    switch (c.outcome) {
    case AnswerCase::Finish:
        ASSERT_EQ(owner.finished.size(), 1);
        EXPECT_TRUE(owner.failed.isEmpty());
        EXPECT_TRUE(c.check(owner.finished[0])) << owner.finished[0].toString().toStdString();
        break;
    case AnswerCase::Fail:
        ASSERT_EQ(owner.failed.size(), 1);
        EXPECT_TRUE(owner.finished.isEmpty());
        EXPECT_TRUE(isFailure(owner.failed[0]));
        break;
    case AnswerCase::Nothing:
        EXPECT_TRUE(owner.finished.isEmpty());
        EXPECT_TRUE(owner.failed.isEmpty());
        // The sentinel has been answered and removed, so the one left is the probe request.
        EXPECT_EQ(socket.pendingRequestCount(), 1); // still waiting: the time-out will end it
        break;
    }
    // The connection carries on either way.
    EXPECT_TRUE(socket.isConnected());
    EXPECT_EQ(server.acceptedCount(), 1);
}

// Builds a check for one key. A missing key gives an invalid QVariant, which does not equal the
// expected value. The key pointer is kept and not copied, so pass string literals.
const auto mapValue = [](const char *key, QVariant expected) {
    return [key, expected](const QVariant &v) { return v.toMap().value(key) == expected; };
};

// For request 1, OtherNumber is sent as 91${"a":1} and LeadingZero as 01${"a":1}; neither matches.
// Heartbeat answers in front of the number are skipped. Text that is no JSON object or array still
// finishes, with a null value, whereas an empty, blank or badly encoded answer fails. Cases with
// \x bytes need ordinary literals, as a raw string would keep the backslash. The names become part
// of the test names and must be unique, with letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Lines, SocketAnswerTest,
    ::testing::Values(
        AnswerCase{"Object", R"(#${"a":1})", AnswerCase::Finish, mapValue("a", 1LL)},
        AnswerCase{"AfterHeartbeatAnswer", R"(0${}#${"a":"b"})", AnswerCase::Finish, mapValue("a", "b")},
        AnswerCase{"AfterTwoHeartbeatAnswers", R"(0${}0${}#${"a":"b"})", AnswerCase::Finish, mapValue("a", "b")},
        AnswerCase{"DollarsInsideJson", R"(#${"t":"x$y","u":"0${}"})", AnswerCase::Finish,
                   [](const QVariant &v) {
                       // The "$" and the "0${}" inside the strings are plain data: heartbeat
                       // answers are skipped only in front of the number.
                       return v.toMap().value("t") == "x$y" && v.toMap().value("u") == "0${}";
                   }},
        AnswerCase{"ChineseText", "#${\"jc\":\"\xe6\xb5\xa6\xe5\x8f\x91\xe9\x93\xb6\xe8\xa1\x8c\"}", AnswerCase::Finish,
                   mapValue("jc", QString::fromUtf8("浦发银行"))},
        AnswerCase{"NumbersKeepPrecision", R"(#${"p":1.5,"n":9007199254740993})", AnswerCase::Finish,
                   [](const QVariant &v) {
                       // 9007199254740993 is 2^53 + 1, which a double would round to
                       // 9007199254740992, so whole numbers must not pass through one.
                       const QVariantMap m = v.toMap();
                       return m.value("p").toDouble() == 1.5 && m.value("n").toLongLong() == 9007199254740993LL;
                   }},
        AnswerCase{"ArrayRoot", "#$[1,2]", AnswerCase::Finish,
                   [](const QVariant &v) { return v.toList().size() == 2; }},
        AnswerCase{"NotJson", "#$hello", AnswerCase::Finish, [](const QVariant &v) { return v.isNull(); }},
        AnswerCase{"ScalarRoot", "#$5", AnswerCase::Finish, [](const QVariant &v) { return v.isNull(); }},
        AnswerCase{"EmptyAnswer", "#$", AnswerCase::Fail, nullptr},
        AnswerCase{"BlankAnswer", "#$  ", AnswerCase::Fail, nullptr},
        AnswerCase{"NotUtf8", "#${\"t\":\"\xff\xfe\"}", AnswerCase::Fail, nullptr},
        AnswerCase{"CutUtf8Sequence", "#${\"t\":\"\xe6\xb5\"}", AnswerCase::Fail, nullptr},
        AnswerCase{"OtherNumber", R"(9#${"a":1})", AnswerCase::Nothing, nullptr},
        AnswerCase{"LeadingZero", R"(0#${"a":1})", AnswerCase::Nothing, nullptr},
        AnswerCase{"NoDollar", "#", AnswerCase::Nothing, nullptr},
        AnswerCase{"HeartbeatAnswerOnly", "0${}", AnswerCase::Nothing, nullptr}),
    [](const ::testing::TestParamInfo<AnswerCase> &info) { return std::string(info.param.name); });

// The line end may be split between two reads: CR at the end of one, LF at the start of the next.
TEST_F(SocketTest, LineSplitAcrossReadsIsDeliveredOnceComplete)
{
    connectSocket();
    // The reply stops after CR; the LF that completes the line is sent by hand further down.
    server.setResponder("split", [](const QuoteSocketServer::Request &r) {
        return QByteArray::number(r.msgId) + "${\"a\":1}\r";
    });
    SocketOwner owner;
    socket.sendMSG("/?method=split", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 1; }));
    // Nothing can be waited for when the point is that nothing happens, so this gives the first
    // piece real time to arrive.
    qmxtest::wait(50);
    EXPECT_TRUE(owner.finished.isEmpty());
    server.sendRaw("\n");
    ASSERT_TRUE(waitFor([&] { return owner.finished.size() == 1; }));
    EXPECT_EQ(owner.finished[0].toMap().value("a"), 1LL);
    // A second delivery of the same line would have to show up before the sentinel's answer.
    roundTrip();
    EXPECT_EQ(owner.finished.size(), 1);
    EXPECT_TRUE(owner.failed.isEmpty());
}

TEST_F(SocketTest, IdleSocketSendsHeartbeatOnThirtiethTickAndReadsRestartTheCount)
{
    // Returns after the heartbeat's answer was read, so the ticks below count from zero.
    connectSocket();
    tick(29);
    EXPECT_EQ(socket.socketTimerCount(), 29);
    roundTrip(); // written after 29 quiet ticks: no heartbeat came before it
    QList<QByteArray> lines = server.receivedLines();
    // The opening heartbeat and the sentinel.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "/?method=sentinel&msgId=1");

    // The sentinel's answer restarted the count, so thirty further ticks are needed: 59 in all,
    // with one new heartbeat at the last.
    tick(30);
    ASSERT_TRUE(waitFor([&] { return server.heartbeatCount() == 2; }));
    EXPECT_EQ(socket.socketTimerCount(), 0);

    // A line read (here a bare heartbeat answer) also restarts the count.
    tick(20);
    server.sendRaw("0${}\r\n");
    ASSERT_TRUE(waitFor([&] { return socket.socketTimerCount() == 0; }));
    // Without the restart the count would run from 20 to 49 and pass thirty, putting a heartbeat
    // in front of the sentinel.
    tick(29);
    roundTrip();
    lines = server.receivedLines();
    // Two heartbeats and two sentinels; another heartbeat would make five.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[3], "/?method=sentinel&msgId=2");
}

// Two measures run side by side: the time-out of an answer goes by the clock, the idle count by
// the number of ticks.
TEST_F(SocketTest, AwaitedAnswerTimesOutAfterThirtySecondsWhileTheIdleCountRuns)
{
    connectSocket();
    server.setSilent("slow");
    SocketOwner owner;
    socket.sendMSG("/?method=slow", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    // The clock stands still between ticks, so this is exactly the time of sending.
    const qint64 sentAt = clockMs;

    // One tick covers 29999 ms, which is why the idle count is only 1 afterwards. The request is
    // still one millisecond short of its limit.
    clockMs = sentAt + 29999;
    socket.onHeartBeatTimer();
    EXPECT_TRUE(owner.failed.isEmpty());
    EXPECT_EQ(socket.socketTimerCount(), 1); // the count runs while the answer is awaited

    // The limit is inclusive: at 30000 ms the request fails.
    clockMs = sentAt + 30000;
    socket.onHeartBeatTimer();
    ASSERT_EQ(owner.failed.size(), 1);
    EXPECT_TRUE(isFailure(owner.failed[0]));
    EXPECT_EQ(socket.pendingRequestCount(), 0);

    // The late answer finds nobody; a disconnection later does not fail it again.
    server.sendRaw("1${\"late\":true}\r\n");
    // Makes sure the late line has been read before its absence is checked.
    roundTrip();
    EXPECT_TRUE(owner.finished.isEmpty());
    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return posted.contains(DidASDidDisconnect); }));
    EXPECT_EQ(owner.failed.size(), 1);
}

// A disconnection presets the idle count instead of clearing it, which shortens the wait: the
// fifth tick reconnects here and the tenth after a refused start, against the thirtieth for a
// heartbeat on a quiet connection.
TEST_F(SocketTest, ServerHangUpFailsAwaitedRequestsAndReconnectsOnFifthTick)
{
    connectSocket();
    server.setSilent("slow");
    SocketOwner owner;
    socket.sendMSG("/?method=slow&n=1", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    socket.sendMSG("/?method=slow&n=2", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    // Both requests must have reached the server, so that the hang-up finds them awaiting an
    // answer.
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 2; }));

    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return posted.contains(DidASDidDisconnect); }));
    // Failed through the disconnection itself: no tick has been given, so no time-out can have
    // done it.
    EXPECT_EQ(owner.failed.size(), 2);
    EXPECT_TRUE(owner.finished.isEmpty());
    EXPECT_EQ(socket.socketTimerCount(), QMXBaseSocket::kIdleCountAfterDisconnect);
    EXPECT_TRUE(posted.contains(WillDisconnectFailed));
    EXPECT_FALSE(errorText.isEmpty());
    EXPECT_TRUE(owner.events.contains("disconnected"));
    // The delegate and the notification carry the same text.
    EXPECT_TRUE(owner.events.contains("willDisconnect:" + errorText));
    // A lost connection does not count as closed, so the ticks go on and lead to a new attempt.
    EXPECT_FALSE(socket.isClosed());

    tick(4);
    EXPECT_FALSE(socket.isConnecting());
    EXPECT_FALSE(socket.isConnected());
    tick(1);
    // Either state will do: what matters is that the fifth tick started an attempt, not how far it
    // got.
    EXPECT_TRUE(socket.isConnecting() || socket.isConnected());
    ASSERT_TRUE(waitFor([&] { return socket.isConnected() && server.heartbeatCount() == 2; }));
    EXPECT_EQ(server.acceptedCount(), 2);
    EXPECT_TRUE(owner.events.contains("connected"));
}

TEST_F(SocketTest, RefusedStartRetriesOnTenthTick)
{
    // Read while the server still listens. Closing it leaves the port unserved, so the attempt is
    // refused, and listening on the same port later lets the retry reach it at the endpoint the
    // socket remembers.
    const quint16 port = server.port();
    server.close();
    SocketOwner owner;
    // No request is sent in this test, so the owner would not become the delegate by itself.
    socket.setDelegate(&owner);
    socket.initSocketWithHost("127.0.0.1", port);
    ASSERT_TRUE(waitFor([&] { return posted.contains(DidConnectionRefused); }));
    EXPECT_EQ(senders.value(posted.indexOf(DidConnectionRefused)), &socket);
    EXPECT_EQ(socket.socketTimerCount(), QMXBaseSocket::kIdleCountAfterRefusedStart);
    // A start that was refused was never connected, so it announces no disconnection.
    EXPECT_EQ(owner.events, QStringList({"refused"}));
    EXPECT_FALSE(posted.contains(DidASDidDisconnect));

    ASSERT_TRUE(server.listen(port));
    tick(9);
    EXPECT_FALSE(socket.isConnecting());
    EXPECT_FALSE(socket.isConnected());
    tick(1);
    ASSERT_TRUE(waitFor([&] { return socket.isConnected() && server.heartbeatCount() == 1; }));
    EXPECT_EQ(owner.events, QStringList({"refused", "connected"}));
}

TEST_F(SocketTest, NoConnectionStartedByAnEmptyEndpointIsRefusedAtOnce)
{
    SocketOwner owner;
    socket.setDelegate(&owner);
    socket.initSocketWithHost(QString(), 8220);
    // Checked without a wait: the refusal must be announced before initSocketWithHost returns.
    EXPECT_TRUE(posted.contains(DidConnectionRefused));
    EXPECT_EQ(owner.events, QStringList({"refused"}));
    EXPECT_FALSE(socket.isClosed());
}

TEST_F(SocketTest, FirstLineMustArriveWithinThirtySecondsOfConnecting)
{
    // Both switches go together: the server stays silent, and connectSocket() does not wait for an
    // answer.
    server.setAnswerHeartbeats(false);
    answersHeartbeats = false;
    connectSocket();
    // connectSocket() does not move the clock, so this is the time of connecting.
    const qint64 connectedAt = clockMs;
    clockMs = connectedAt + 29999;
    socket.onHeartBeatTimer();
    EXPECT_TRUE(socket.isConnected());
    clockMs = connectedAt + 30000;
    socket.onHeartBeatTimer();
    // Checked without a wait: the tick that reaches 30000 ms drops the connection itself.
    EXPECT_FALSE(socket.isConnected());
    EXPECT_TRUE(posted.contains(DidASDidDisconnect));
    EXPECT_EQ(socket.socketTimerCount(), QMXBaseSocket::kIdleCountAfterDisconnect);
}

// Requests awaited when the connection is closed or replaced fail at once, exactly once.
class SocketDropTest : public SocketTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(SocketDropTest, AwaitedRequestsFailAtOnce)
{
    // Held as a QByteArray so that == compares the text; two const char pointers would compare
    // addresses.
    const QByteArray how = GetParam();
    connectSocket();
    server.setSilent("slow");
    SocketOwner owner;
    socket.sendMSG("/?method=slow&n=1", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    // Placed between two requests with a callback: its missing one must not keep the third from
    // failing. So three requests give two failures.
    socket.sendMSG("/?method=slow&n=2", &owner, &SocketOwner::onQuote, nullptr); // no fail callback
    socket.sendMSG("/?method=slow&n=3", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 3; }));

    // The overlong case sends more than the limit with no line end at all, so the limit must also
    // apply to a line still being collected.
    if (how == "close")
        socket.close();
    else if (how == "reconnect")
        socket.reconnect();
    else
        server.sendRaw(QByteArray(QMXBaseSocket::kMaxLineBytes + 2, 'x')); // an endless line
    // close() and reconnect() fail the requests within the call. The overlong line first has to
    // travel from the server, so its failures come while waiting.
    if (how != "overlong") {
        EXPECT_EQ(owner.failed.size(), 2) << "before the call returned";
    }
    ASSERT_TRUE(waitFor([&] { return owner.failed.size() == 2; }));
    EXPECT_EQ(socket.pendingRequestCount(), 0);

    if (how == "close") {
        EXPECT_TRUE(socket.isClosed());
        EXPECT_FALSE(socket.isTimerRunning());
        tick(40); // a closed socket does not tick
        EXPECT_TRUE(socket.isClosed());
    } else {
        // A fresh connection replaced the old one; a late answer to message 1 is dropped.
        ASSERT_TRUE(waitFor([&] { return socket.isConnected() && server.acceptedCount() == 2; }));
        server.sendRaw("1${\"late\":true}\r\n");
        roundTrip();
    }
    EXPECT_TRUE(owner.finished.isEmpty());
    EXPECT_EQ(owner.failed.size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, SocketDropTest, ::testing::Values("close", "reconnect", "overlong"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// A line of exactly 1 MiB is still an answer; one byte more fails its request and resets the
// connection, which fails the other awaited request too.
TEST_F(SocketTest, LineLengthLimit)
{
    // A line length, without its line end, and whether the line must be delivered.
    struct Case {
        qsizetype length;
        bool delivered;
    };
    for (const Case c : {Case{QMXBaseSocket::kMaxLineBytes, true}, Case{QMXBaseSocket::kMaxLineBytes + 1, false}}) {
        SCOPED_TRACE(c.length);
        // Each round gets a connection of its own. The first round leaves its slow request pending
        // with an owner that no longer exists, and closing drops it without a call.
        socket.close();
        const int accepted = server.acceptedCount();
        connectSocket();
        // Set by the responder when the request arrives, and read afterwards to check the length
        // of the text.
        qsizetype filler = 0;
        server.setResponder("big", [&](const QuoteSocketServer::Request &r) {
            const QByteArray head = QByteArray::number(r.msgId) + "${\"s\":\"";
            const QByteArray tail = "\"}";
            // In the first round the request has number 2, so the head takes 8 bytes and the tail
            // 2: a line of 1048576 bytes needs 1048566 bytes of filler. CR LF is added after this
            // and does not count.
            filler = c.length - head.size() - tail.size();
            return head + QByteArray(filler, 'x') + tail + "\r\n";
        });
        server.setSilent("slow");
        SocketOwner owner;
        socket.sendMSG("/?method=slow", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
        socket.sendMSG("/?method=big", &owner, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
        if (c.delivered) {
            ASSERT_TRUE(waitFor([&] { return owner.finished.size() == 1; }, 10000));
            EXPECT_EQ(owner.finished[0].toMap().value("s").toString().size(), filler);
            EXPECT_TRUE(owner.failed.isEmpty());
            // The slow request is still waiting: a line at the limit disturbs nothing else.
            EXPECT_EQ(socket.pendingRequestCount(), 1);
            EXPECT_EQ(server.acceptedCount(), accepted + 1);
        } else {
            ASSERT_TRUE(waitFor([&] { return owner.failed.size() == 2; }, 10000));
            EXPECT_TRUE(owner.finished.isEmpty());
            // One connection opened by this round and one that replaced it, with no tick in
            // between.
            ASSERT_TRUE(waitFor([&] { return socket.isConnected() && server.acceptedCount() == accepted + 2; }));
        }
    }
}

TEST_F(SocketTest, OwnersAreWeakAndMayCancel)
{
    connectSocket();
    server.setSilent("slow");
    // On the heap so that it can be destroyed while its request is still awaited.
    auto gone = std::make_unique<SocketOwner>();
    SocketOwner cancelled;
    SocketOwner kept;
    socket.sendMSG("/?method=slow", gone.get(), &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    socket.sendMSG("/?method=slow", &cancelled, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    socket.sendMSG("/?method=slow", &kept, &SocketOwner::onQuote, &SocketOwner::onSocketFail);
    EXPECT_EQ(socket.delegate(), &kept); // the latest sender hears the connection events
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 3; }));
    gone.reset();
    socket.cancelRequests(&cancelled);
    // Cancelling removes a request at once, but destroying an owner does not: its request stays
    // until it is answered or dropped. So those of the destroyed and the kept owner remain.
    EXPECT_EQ(socket.pendingRequestCount(), 2);

    // Answers to the destroyed owner are dropped; the closing fails only the one left.
    server.sendRaw("1${\"a\":1}\r\n");
    roundTrip();
    EXPECT_EQ(socket.pendingRequestCount(), 1);
    socket.close();
    // A cancelled request gets neither callback, not even when the socket closes.
    EXPECT_TRUE(cancelled.failed.isEmpty() && cancelled.finished.isEmpty());
    EXPECT_EQ(kept.failed.size(), 1);
}

TEST_F(SocketTest, CallbacksWithoutOwnerAndCallablesWork)
{
    connectSocket();
    QVariant got;
    int fails = 0;
    socket.sendMSG("/?method=findStockDetail&fdms=sh600000", nullptr, [&](const QVariant &v) { got = v; },
                   [&](const QVariant &) { ++fails; });
    // An untouched QVariant is invalid, so it turns valid only once the callback has run.
    ASSERT_TRUE(waitFor([&] { return got.isValid(); }));
    EXPECT_EQ(got.toMap().value("sh600000").toMap().value("fdm"), "sh600000");
    EXPECT_EQ(fails, 0);
    // An empty body writes the heartbeat and so can get no answer: it fails at once.
    socket.sendMSG(QString(), nullptr, [&](const QVariant &v) { got = v; }, [&](const QVariant &) { ++fails; });
    EXPECT_EQ(fails, 1);
    EXPECT_EQ(socket.pendingRequestCount(), 0);
}

TEST_F(SocketTest, OwnerMayDestroyTheSocketFromItsCallback)
{
    auto own = std::make_unique<QMXBaseSocket>();
    own->setAutomaticTimer(false);
    own->initSocketWithHost("127.0.0.1", server.port());
    ASSERT_TRUE(waitFor([&] { return own->isConnected(); }));
    server.setSilent("slow");
    int fails = 0;
    // Destroys the socket while it is still failing its awaited requests. The second request must
    // get its callback all the same, so the requests still to be failed must not be lost with the
    // socket.
    own->sendMSG("/?method=slow", nullptr, nullptr, [&](const QVariant &) { ++fails; own.reset(); });
    own->sendMSG("/?method=slow", nullptr, nullptr, [&](const QVariant &) { ++fails; });
    ASSERT_TRUE(waitFor([&] { return server.requests().size() == 2; }));
    server.dropConnections();
    ASSERT_TRUE(waitFor([&] { return fails == 2; }));
    EXPECT_FALSE(own);
}

// A subclass that speaks another line format with the inherited connection handling, the way the
// K-line arena's game socket does.
class EventSocket : public QMXBaseSocket {
public:
    QList<QByteArray> lines;
    using QMXBaseSocket::sendMSG;
    // An override hides the inherited overloads of the same name, hence the using line above. Text
    // sent while not connected is dropped and starts an attempt unless one is under way. Empty
    // text stands for the heartbeat, which the inherited code asks for when it connects.
    void sendMSG(const QString &text) override
    {
        if (!isConnected()) {
            if (!isConnecting())
                reconnect();
            return;
        }
        writeLine(text.isEmpty() ? QByteArray("/?event=0&a=abc") : text.toUtf8());
    }

protected:
    // Takes each line as it comes, so there is no matching with request numbers, and heartbeat
    // answers are recorded too.
    void didReadLine(const QByteArray &line) override { lines << line; }
};

TEST(GameSocketServer, SpeaksTheArenaLinesWithASubclassedSocket)
{
    GameSocketServer server;
    ASSERT_TRUE(server.listen(0));
    server.setAnswer("19", QByteArray(R"({"success":false})"));

    EventSocket a;
    a.setAutomaticTimer(false);
    a.initSocketWithHost("127.0.0.1", server.port());
    ASSERT_TRUE(waitFor([&] { return a.lines.contains("0${}"); })); // its own heartbeat, answered
    EXPECT_EQ(server.receivedLines().value(0), "/?event=0&a=abc");
    EXPECT_EQ(server.heartbeatCount(), 1);

    a.sendMSG("/?event=8&userId=1024&t=i&v=21");
    a.sendMSG("/?event=19&userId=1024&gameRoomId=r1&oppDesc={\"20140307\":{\"b1s2\":1}}");
    // The heartbeat's answer and one line for each of the two messages.
    ASSERT_TRUE(waitFor([&] { return a.lines.size() == 3; }));
    EXPECT_EQ(a.lines[1], R"(8${"ses":1,"isGame":0})");
    EXPECT_EQ(a.lines[2], R"(19${"success":false})");
    // The opening heartbeat is counted apart and is not among the requests.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].event, "19");
    // The value comes back whole, with its quotes, colons and nested braces.
    EXPECT_EQ(server.requests()[1].field("oppDesc"), R"({"20140307":{"b1s2":1}})");
    EXPECT_EQ(server.requests()[1].field("gameRoomId"), "r1");

    // A peer message goes to the other player only; a push reaches everybody.
    QTcpSocket b;
    // A bare socket sends no heartbeat of its own, so what it reads can only come from the
    // messages below.
    b.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(waitFor([&] { return server.connectionCount() == 2; }));
    b.write("/?event=16&userId=7&gameRoomId=r1&say={\"user_score7\":1.5}\r\n");
    ASSERT_TRUE(waitFor([&] { return a.lines.size() == 4; }));
    EXPECT_EQ(a.lines[3], R"(16${"user_score7":1.5})");
    server.push("17", QVariantMap{{"index", 0}});
    ASSERT_TRUE(waitFor([&] { return a.lines.size() == 5 && b.canReadLine(); }));
    EXPECT_EQ(a.lines[4], R"(17${"index":0})");
    EXPECT_EQ(b.readLine(), QByteArray("17${\"index\":0}\r\n")); // nothing of its own peer message
}

} // namespace

namespace {

// The line reader fed directly, piece by piece, as bytes come off a connection.
class PieceSocket : public QMXBaseSocket {
public:
    QList<QByteArray> lines;
    // Runs after the line was stored, so lines.last() is the line it is called for.
    std::function<void(PieceSocket &)> onLine;
    using QMXBaseSocket::readBytes;

protected:
    void didReadLine(const QByteArray &line) override
    {
        lines << line;
        if (onLine)
            onLine(*this);
    }
};

} // namespace

// Many lines in one read, a line cut anywhere (even between CR and LF) and an empty line: every
// complete line comes out once, whole and in order, and the rest waits for its end.
TEST(SocketLineReader, SplitsEveryPieceIntoWholeLinesInOrder)
{
    PieceSocket socket;
    socket.setAutomaticTimer(false);
    // Gives three lines, the empty one among them; "3$c" stays in the buffer.
    socket.readBytes("1$a\r\n2$bb\r\n\r\n3$c");
    EXPECT_EQ(socket.lines, (QList<QByteArray>{"1$a", "2$bb", ""}));
    // A CR at the end of a piece ends nothing yet, as the next piece may not begin with LF.
    socket.readBytes("cc\r");
    EXPECT_EQ(socket.lines.size(), 3);
    // The LF completes "3$ccc". The CR inside "4$d\rx" has no LF after it and is ordinary data.
    socket.readBytes("\n4$d\rx\r\n5");
    EXPECT_EQ(socket.lines, (QList<QByteArray>{"1$a", "2$bb", "", "3$ccc", "4$d\rx"}));
    socket.readBytes("$e\r\n");
    EXPECT_EQ(socket.lines.last(), "5$e");
    // The empty line counts too: five lines with text and one without.
    EXPECT_EQ(socket.linesRead(), 6);

    // A burst of thousands of lines, handed over in uneven pieces.
    QByteArray burst;
    // The text grows from 0 to 96 bytes and starts again, so the line ends fall at varying places
    // in the pieces.
    for (int i = 0; i < 3000; ++i)
        burst += QByteArray::number(i) + "$" + QByteArray(i % 97, 'q') + "\r\n";
    socket.lines.clear();
    for (qsizetype at = 0; at < burst.size(); at += 4093)
        socket.readBytes(burst.mid(at, 4093));
    ASSERT_EQ(socket.lines.size(), 3000);
    // Looks at every 499th line, seven in all, from 0 to 2994.
    for (int i = 0; i < 3000; i += 499)
        EXPECT_EQ(socket.lines[i], QByteArray::number(i) + "$" + QByteArray(i % 97, 'q'));
}

// A reader that closes the socket on a line stops the rest of that read; the next connection starts
// from an empty buffer.
TEST(SocketLineReader, ClosingFromTheReaderDropsTheRestOfTheRead)
{
    PieceSocket socket;
    socket.setAutomaticTimer(false);
    socket.onLine = [](PieceSocket &s) {
        if (s.lines.last() == "stop")
            s.close();
    };
    // "b" is complete in the same read but comes after the close, so it must not be delivered; "c"
    // has no end yet.
    socket.readBytes("a\r\nstop\r\nb\r\nc");
    EXPECT_EQ(socket.lines, (QList<QByteArray>{"a", "stop"}));
    socket.onLine = nullptr;
    // If "c" were still in the buffer, this would come out as "cd".
    socket.readBytes("d\r\n");
    EXPECT_EQ(socket.lines.last(), "d");
}
