/*
 * Checks that an outage of a server is logged once, however many attempts fail, and that the next
 * answer ends it with one more line. The rule is first driven directly with short event strings,
 * then through real HTTP requests and a real line-protocol socket on loopback ports that are
 * closed, opened and closed again. The tests read the result from ServerLog, which captures Qt's
 * log output while it lives. The live tests wait for each outcome before going on, because the
 * line counts depend on the order of events.
 */
#include "net/ServerReachability.h"

#include "HttpTestSupport.h"
#include "QuoteSocketServer.h"
#include "net/BaseUrls.h"
#include "net/QMXBaseSocket.h"
#include "support/WidgetHelpers.h"

#include <QLoggingCategory>
#include <QTcpServer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace qmxtest;

namespace {

// The lines written to the servers' log while it lives: "warning <text>" or "info <text>".
class ServerLog {
public:
    ServerLog()
    {
        // Qt takes a plain function as message handler, which cannot carry an object, so the list
        // is reached through a static pointer. It is set before the handler is installed, so the
        // first message already has a place to go. One instance can capture at a time.
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&ServerLog::handle);
    }
    ~ServerLog()
    {
        // The handler is put back before the pointer is cleared, the reverse of the constructor.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QStringList lines() const { return m_lines; }
    // Lines that are about `base`.
    QStringList linesAbout(const QString &base) const { return m_lines.filter(base); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // The category may be null, and it is compared by content rather than by address. Messages
        // of other categories are dropped, not passed to the previous handler. Anything that is
        // not a warning is recorded as info.
        if (s_lines && context.category && QByteArray(context.category) == "qmx.net.servers")
            s_lines->append((type == QtWarningMsg ? QStringLiteral("warning ") : QStringLiteral("info ")) + text);
    }
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// A loopback port nothing listens on (it was free a moment ago).
quint16 closedPort()
{
    // Port 0 lets the system choose. The probe stops listening when it is destroyed on return,
    // which leaves the number unused. A result of 0 means that listening failed, so callers check
    // for it.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// Counts the socket's connection events.
class SocketEvents : public QObject, public QMXSocketDelegate {
public:
    int refused = 0;
    int connected = 0;
    void didConnectionRefused() override { ++refused; }
    void didConnectToHost() override { ++connected; }
};

struct ReachabilityCase {
    // Becomes the last part of the test's name, so it has to be unique within the suite and made
    // of characters GoogleTest accepts there.
    const char *name;
    // "F a" a failure of base URL a, "A a" an answer from it.
    std::vector<const char *> events;
    // What the log holds afterwards: "warning a" / "info a" per line.
    std::vector<const char *> logged;
};

class ServerReachabilityRule : public ::testing::TestWithParam<ReachabilityCase> {};

} // namespace

TEST_P(ServerReachabilityRule, LogsAServerOnceUntilItAnswers)
{
    const ReachabilityCase &c = GetParam();
    const auto base = [](QChar letter) { return QStringLiteral("http://%1.example.com:81/qmx/").arg(letter); };
    // A fresh object for each case, so no server starts out as already down.
    ServerReachability servers;
    ServerLog log;
    for (const char *event : c.events) {
        const QString text = QString::fromLatin1(event);
        if (text.startsWith('F'))
            servers.failed(base(text.back()), QStringLiteral("Connection refused"));
        else
            servers.answered(base(text.back()));
    }
    QStringList expected;
    for (const char *line : c.logged) {
        const QString text = QString::fromLatin1(line);
        expected << (text.startsWith(QLatin1String("warning"))
                         ? QStringLiteral("warning %1 cannot be reached (Connection refused); not logged again until it answers")
                               .arg(base(text.back()))
                         : QStringLiteral("info %1 answers again").arg(base(text.back())));
    }
    // The whole list is compared, so a surplus line or a wrong order fails too. In
    // EachBaseUrlOnItsOwn, the second and third failure of a add nothing because a never answered,
    // while b answers in between and is warned about twice.
    EXPECT_EQ(log.lines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Events, ServerReachabilityRule,
    ::testing::Values(ReachabilityCase{"TwoFailuresOneLine", {"F a", "F a"}, {"warning a"}},
                      ReachabilityCase{"AnswerThenFailureLogsAgain",
                                       {"F a", "F a", "A a", "F a", "F a"},
                                       {"warning a", "info a", "warning a"}},
                      ReachabilityCase{"AnswersOfAServerThatWasUpAreQuiet", {"A a", "A a", "F a", "A a", "A a"},
                                       {"warning a", "info a"}},
                      ReachabilityCase{"EachBaseUrlOnItsOwn",
                                       {"F a", "F b", "F a", "A b", "F a", "F b"},
                                       {"warning a", "warning b", "info b", "warning b"}}),
    [](const ::testing::TestParamInfo<ReachabilityCase> &info) { return std::string(info.param.name); });

TEST(ServerReachability, RequestUrlsBelongToTheLongestBaseUrlOfTheTable)
{
    // The table is process-wide, so it is kept here and put back at the end.
    const BaseUrls before = BaseUrls::current();
    BaseUrls::setCurrent(BaseUrls::singleServer(QStringLiteral("127.0.0.1"), 4100, 4101, 4102));
    EXPECT_EQ(ServerReachability::baseUrlOf(QUrl("http://127.0.0.1:4100/qmxrt/klineServlet.do?fdm=sh600000")),
              "http://127.0.0.1:4100/qmxrt/");
    EXPECT_EQ(ServerReachability::baseUrlOf(QUrl("http://127.0.0.1:4100/?method=findHomeStock")),
              "http://127.0.0.1:4100/");
    // Outside the table: the server itself.
    EXPECT_EQ(ServerReachability::baseUrlOf(QUrl("https://elsewhere.example.com:8443/a/b.do?x=1")),
              "https://elsewhere.example.com:8443/");
    BaseUrls::setCurrent(before);
}

// Through the HTTP layer: a server that is down is logged once for all the requests that fail,
// and again when it fails after having answered.
TEST(ServerReachability, HttpFailuresOfOneServerAreLoggedOncePerOutage)
{
    // The queue is shared by the process. Without a delay the requests go out at once, and the
    // last line restores the usual value.
    HttpQueue::shared().setSendDelay(0);
    const quint16 port = closedPort();
    ASSERT_NE(port, 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    HttpBase http;
    PlainOwner owner;
    ServerLog log;
    // Each call ends in owner's fails or finishes, which is what the waits below count.
    const auto get = [&](const QString &path) {
        http.doHttpGETForJson(base + path, QString(), &owner, &PlainOwner::onDone, &PlainOwner::onFail);
    };

    for (int i = 0; i < 2; ++i)
        get(QStringLiteral("qmx/a%1.do").arg(i));
    ASSERT_TRUE(waitFor([&] { return owner.fails.size() == 2; }));
    ASSERT_EQ(log.linesAbout(base).size(), 1);
    EXPECT_TRUE(log.linesAbout(base).first().startsWith(QStringLiteral("warning ") + base + " cannot be reached"));

    {
        // Lives for this block alone. The requests after it rely on the port being closed again.
        StandinServer server;
        StandinPorts ports;
        // The same port as before, so the answer counts for the base URL that was logged as down.
        ports.http = {port};
        ASSERT_TRUE(server.start(ports)) << server.errorString().toStdString();
        get(QStringLiteral("qmx/b.do"));
        ASSERT_TRUE(waitFor([&] { return owner.finishes.size() == 1; }));
        EXPECT_EQ(log.linesAbout(base).size(), 2);
        EXPECT_EQ(log.linesAbout(base).last(), QStringLiteral("info ") + base + " answers again");
    }

    for (int i = 0; i < 2; ++i)
        get(QStringLiteral("qmx/c%1.do").arg(i));
    // The count runs on from the first round: two failures there and two here.
    ASSERT_TRUE(waitFor([&] { return owner.fails.size() == 4; }));
    ASSERT_EQ(log.linesAbout(base).size(), 3);
    EXPECT_TRUE(log.linesAbout(base).last().startsWith(QStringLiteral("warning ") + base + " cannot be reached"));
    HttpQueue::shared().setSendDelay(HttpQueue::kSendDelayMs);
}

// The line-protocol socket retries a refused connection every ten seconds: logged once, and again
// after it was connected.
TEST(ServerReachability, RefusedSocketConnectionsAreLoggedOncePerOutage)
{
    // Listening once on port 0 finds a free port. The same object is closed now and opened on that
    // number later, so the endpoint text stays the same throughout.
    QuoteSocketServer server;
    ASSERT_TRUE(server.listen(0));
    const quint16 port = server.port();
    server.close();
    const QString endpoint = QStringLiteral("tcp://127.0.0.1:%1").arg(port);

    QMXBaseSocket socket;
    // With the automatic timer off, the attempts come from the explicit calls below, which keeps
    // the counts of events exact.
    socket.setAutomaticTimer(false);
    SocketEvents events;
    socket.setDelegate(&events);
    ServerLog log;
    socket.initSocketWithHost(QStringLiteral("127.0.0.1"), port);
    // Each attempt is awaited before the next starts, so one call matches one event.
    ASSERT_TRUE(waitFor([&] { return events.refused == 1; }));
    socket.reconnect();
    ASSERT_TRUE(waitFor([&] { return events.refused == 2; }));
    ASSERT_EQ(log.linesAbout(endpoint).size(), 1);
    EXPECT_TRUE(log.linesAbout(endpoint).first().startsWith(QStringLiteral("warning ") + endpoint + " cannot be reached"));

    ASSERT_TRUE(server.listen(port));
    socket.reconnect();
    ASSERT_TRUE(waitFor([&] { return events.connected == 1; }));
    ASSERT_EQ(log.linesAbout(endpoint).size(), 2);
    EXPECT_EQ(log.linesAbout(endpoint).last(), QStringLiteral("info ") + endpoint + " answers again");

    // Both ends are closed, so the next reconnect() meets a port without a listener.
    socket.close();
    server.close();
    socket.reconnect();
    ASSERT_TRUE(waitFor([&] { return events.refused == 3; }));
    socket.reconnect();
    ASSERT_TRUE(waitFor([&] { return events.refused == 4; }));
    // Four refusals and one connection leave three lines: warning, info, warning.
    EXPECT_EQ(log.linesAbout(endpoint).size(), 3);
    EXPECT_TRUE(log.linesAbout(endpoint).last().startsWith(QStringLiteral("warning ") + endpoint));
}
