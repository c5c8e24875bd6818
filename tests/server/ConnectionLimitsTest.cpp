// What the stand-in does with clients that misbehave: endless lines, silence.
#include "StandinClient.h"

#include "server/GameSocketServer.h"
#include "server/QuoteSocketServer.h"
#include "server/StandinServer.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>

using namespace standintest;

namespace {

enum class Port { Http, Quote, Game };

const char *name(Port p)
{
    return p == Port::Http ? "HTTP" : p == Port::Quote ? "quote" : "game";
}

quint16 portOf(const StandinServer &server, Port p)
{
    return p == Port::Http ? server.httpPort() : p == Port::Quote ? server.quotePort() : server.gamePort();
}

// One complete exchange on a fresh connection: an HTTP GET, or a heartbeat on a line socket.
bool exchangeWorks(const StandinServer &server, Port p)
{
    if (p == Port::Http) {
        RawHttp http(server.httpPort());
        return http.connectToServer() && http.get("/qmx/user/friend.do?method=getFriendList").status == 200;
    }
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), portOf(server, p));
    if (!spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return false;
    socket.write(p == Port::Quote ? "/?msgId=0\r\n" : "/?event=0&a=abc\r\n");
    QByteArray got;
    return spinUntil([&] {
        got += socket.readAll();
        return got == "0${}\r\n";
    });
}

// Counts the warnings logged while it lives.
class WarningCounter {
public:
    WarningCounter() { s_previous = qInstallMessageHandler(&WarningCounter::handle), s_lines.clear(); }
    ~WarningCounter() { qInstallMessageHandler(s_previous); }
    int count(const QString &fragment) const
    {
        int n = 0;
        for (const QString &line : std::as_const(s_lines))
            n += line.contains(fragment) ? 1 : 0;
        return n;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg)
            s_lines << message;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
    static inline QStringList s_lines;
};

} // namespace

TEST(StandinConnections, ALineWithoutEndClosesThatConnectionOnly)
{
    StandinServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    const QByteArray endless(2 * 1024 * 1024, 'a');
    for (const Port p : {Port::Quote, Port::Game, Port::Http}) {
        WarningCounter warnings;
        // A well-behaved client stays connected through it.
        QTcpSocket bystander;
        bystander.connectToHost(QStringLiteral("127.0.0.1"), portOf(server, p));
        ASSERT_TRUE(spinUntil([&] { return bystander.state() == QAbstractSocket::ConnectedState; }));

        QTcpSocket flooder;
        flooder.connectToHost(QStringLiteral("127.0.0.1"), portOf(server, p));
        ASSERT_TRUE(spinUntil([&] { return flooder.state() == QAbstractSocket::ConnectedState; })) << name(p);
        flooder.write(p == Port::Http ? "GET /qmx/" + endless : "/?msgId=1&fdms=" + endless);
        EXPECT_TRUE(waitForClosed(flooder, 10000)) << name(p);
        EXPECT_EQ(warnings.count(QStringLiteral("without a line end")), 1) << name(p);

        EXPECT_TRUE(exchangeWorks(server, p)) << name(p);
        EXPECT_EQ(bystander.state(), QAbstractSocket::ConnectedState) << name(p);
    }
}

TEST(StandinConnections, LinesCutAnywhereAreReadWhole)
{
    QuoteSocketServer server;
    ASSERT_TRUE(server.listen(0));
    QTcpSocket client;
    client.connectToHost(QStringLiteral("127.0.0.1"), server.port());
    ASSERT_TRUE(spinUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }));
    // Up to the limit is still a line, sent in small pieces; the CR and LF arrive apart.
    const QByteArray longLine = "/?method=findHomeStock&fdms=sh600000&pad="
        + QByteArray(LineSocketServer::kMaxLineBytes - 41 - 8, 'p') + "&msgId=7";
    ASSERT_EQ(longLine.size(), LineSocketServer::kMaxLineBytes);
    const QByteArray all = longLine + "\r\n/?msgId=0\r";
    for (qsizetype at = 0; at < all.size(); at += 65536) {
        client.write(all.mid(at, 65536));
        spinUntil([&] { return client.bytesToWrite() == 0; });
    }
    client.write("\n");
    QByteArray got;
    ASSERT_TRUE(spinUntil([&] {
        got += client.readAll();
        return got.endsWith("0${}\r\n");
    }, 10000));
    EXPECT_TRUE(got.startsWith("7$")) << got.left(40).constData();
    ASSERT_EQ(server.receivedLines().size(), 2);
    EXPECT_EQ(server.receivedLines().first(), longLine);
    EXPECT_EQ(server.heartbeatCount(), 1);
    EXPECT_EQ(client.state(), QAbstractSocket::ConnectedState);
}

TEST(StandinConnections, SilentConnectionsAreClosedAfterTheIdleTimeOut)
{
    // The server runs on this thread: it reads only while the test turns the event loop. A loaded
    // machine can stall the test longer than the time-out, and then the talking connection has been
    // silent too, and closing it is right; so it is judged by the longest gap the test left between
    // its writes.
    constexpr int kIdleMs = 1000;
    StandinServer server;
    server.setIdleTimeout(kIdleMs);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    for (const Port p : {Port::Http, Port::Quote, Port::Game}) {
        QTcpSocket silent, talking;
        for (QTcpSocket *s : {&silent, &talking})
            s->connectToHost(QStringLiteral("127.0.0.1"), portOf(server, p));
        ASSERT_TRUE(spinUntil([&] {
            return silent.state() == QAbstractSocket::ConnectedState && talking.state() == QAbstractSocket::ConnectedState;
        }));
        // The talking one sends something every 100 ms until the silent one has been closed.
        QElapsedTimer connected, sinceWrite;
        connected.start();
        sinceWrite.start();
        qint64 longestGap = 0;
        while (silent.state() != QAbstractSocket::UnconnectedState && connected.elapsed() < 60000) {
            longestGap = std::max(longestGap, sinceWrite.restart());
            talking.write(p == Port::Http ? "GET /qmx/a.do?method=x HTTP/1.1\r\nHost: h\r\n\r\n"
                          : p == Port::Quote ? "/?msgId=0\r\n"
                                             : "/?event=0&a=abc\r\n");
            spinUntil([&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 100);
            talking.readAll();
        }
        const qint64 silentLived = connected.elapsed();
        EXPECT_EQ(silent.state(), QAbstractSocket::UnconnectedState) << name(p);
        // Not before the time-out (timers may fire a little early).
        EXPECT_GE(silentLived, kIdleMs * 9 / 10) << name(p);
        if (longestGap < kIdleMs) {
            EXPECT_EQ(talking.state(), QAbstractSocket::ConnectedState) << name(p) << ", longest gap " << longestGap << " ms";
        }
        EXPECT_TRUE(waitForClosed(talking, 30000)) << name(p) << " once it falls silent too";
    }
}

TEST(StandinConnections, HttpBodiesAreTakenUpToTheirLimit)
{
    StandinServer server;
    server.setTestRoutes(true);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    WarningCounter warnings;

    // A body is no line: megabytes of it without a line end are fine, on a connection kept alive.
    RawHttp http(server.httpPort());
    ASSERT_TRUE(http.connectToServer());
    const QByteArray body = "a=" + QByteArray(3 * 1024 * 1024, 'b');
    const HttpAnswer echoed = http.request("POST", "/test/echo.do", body, 30000);
    EXPECT_EQ(echoed.status, 200);
    EXPECT_TRUE(echoed.body.contains(R"("form":{"a":"bbbb)"));
    EXPECT_EQ(server.lastRequest(QStringLiteral("echo")).body.size(), body.size());
    EXPECT_EQ(http.get("/test/array.do").status, 200);

    // A body announced larger than the limit closes the connection before it is read.
    const struct {
        const char *head;
        const char *said;
    } refused[] = {
        {"POST /qmx/a.do HTTP/1.1\r\nHost: h\r\nContent-Length: 100000000000\r\n\r\n", "a body of more than"},
        {"POST /qmx/a.do HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n", "a chunked body"},
    };
    for (const auto &r : refused) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), server.httpPort());
        ASSERT_TRUE(spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        socket.write(r.head);
        socket.write(QByteArray(64 * 1024, 'c'));
        EXPECT_TRUE(waitForClosed(socket, 5000)) << r.said;
        EXPECT_EQ(warnings.count(QString::fromLatin1(r.said)), 1) << r.said;
    }
    EXPECT_TRUE(exchangeWorks(server, Port::Http));
}

// A held server opens its ports but takes no connection: clients connect and send, and their
// requests are answered only once it is let go, in the order they came.
TEST(StandinConnections, HeldConnectionsAreAnsweredOnceLetGo)
{
    StandinServer server;
    server.setHeld(true);
    ASSERT_TRUE(server.start());
    int answered = 0;
    server.addRoute(QStringLiteral("heldProbe"), [&](const StandinRequest &) {
        ++answered;
        return StandinReply::json(QVariantMap{{"success", true}});
    });

    QTcpSocket http;
    http.connectToHost(QStringLiteral("127.0.0.1"), server.httpPort());
    QTcpSocket quote;
    quote.connectToHost(QStringLiteral("127.0.0.1"), server.quotePort());
    ASSERT_TRUE(spinUntil([&] {
        return http.state() == QAbstractSocket::ConnectedState && quote.state() == QAbstractSocket::ConnectedState;
    }));
    http.write("GET /qmx/user/friend.do?method=heldProbe HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    quote.write("/?msgId=0\r\n");
    QByteArray httpBytes, quoteBytes;
    spinUntil([&] { return false; }, 300);
    httpBytes += http.readAll();
    quoteBytes += quote.readAll();
    EXPECT_TRUE(httpBytes.isEmpty());
    EXPECT_TRUE(quoteBytes.isEmpty());
    EXPECT_EQ(answered, 0);
    EXPECT_EQ(server.requestCount(QStringLiteral("heldProbe")), 0);

    server.setHeld(false);
    EXPECT_TRUE(spinUntil([&] {
        httpBytes += http.readAll();
        quoteBytes += quote.readAll();
        return httpBytes.contains("\"success\":true") && quoteBytes == "0${}\r\n";
    })) << httpBytes.constData() << " / " << quoteBytes.constData();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(exchangeWorks(server, Port::Game));
}
