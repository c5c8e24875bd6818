#include "HttpTestSupport.h"

#include "support/WidgetHelpers.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

using namespace qmxtest;

TEST_F(HttpLoopback, StandinNamesEachOperation)
{
    enum Via { Get, Post };
    const struct {
        Via via;
        const char *path;
        const char *query;
        // The value of method= where the query has one. Without it a servlet request takes its
        // servlet path (fdm=sh600000 on /qmxrt/stock/kline.do gives stock/kline), and a root
        // request its first key (getMinuteDataHis=sh600000 gives getMinuteDataHis).
        const char *operation;
        const char *basePath;
        const char *servlet;
        const char *replyKey; // a key the reply must have
    } cases[] = {
        {Get, "/qmx/user/friend.do", "method=getFriendList&x=1", "getFriendList", "/qmx/", "user/friend", "success"},
        {Get, "/qmxrt/stock/kline.do", "fdm=sh600000", "stock/kline", "/qmxrt/", "stock/kline", "success"},
        {Post, "/qmxsquare/topic.do", "method=hotTopics&page=1", "hotTopics", "/qmxsquare/", "topic", "success"},
        {Get, "/", "getMinuteDataHis=sh600000&uniqkeyid=X", "getMinuteDataHis", "/", "", "min_sh600000"},
        {Get, "/", "method=getHomeNewList&time=0", "getHomeNewList", "/", "", "success"},
        {Get, "/qmxklinegame/", "method=start", "start", "/qmxklinegame/", "", "success"},
    };
    for (const auto &c : cases) {
        // The log is emptied for every case, since the size check below expects exactly one entry.
        standin().clearRequestLog();
        PlainOwner owner;
        if (c.via == Get)
            m_http.doHttpGETForJson(url(c.path), c.query, &owner, &PlainOwner::onDone, &PlainOwner::onFail);
        else
            m_http.doHttpPOSTForJson(url(c.path), c.query, &owner, &PlainOwner::onDone, &PlainOwner::onFail);
        ASSERT_TRUE(waitFor([&] { return owner.calls() == 1; })) << c.path;
        // The wait ends on a failure callback as well; this check tells a finished request from a
        // failed one.
        ASSERT_EQ(owner.finishes.size(), 1) << c.path;
        EXPECT_TRUE(owner.finishes.first().toMap().contains(c.replyKey)) << c.path << " " << c.query;
        ASSERT_EQ(standin().requestLog().size(), 1);
        const StandinRequest r = standin().requestLog().first();
        EXPECT_EQ(r.operation, c.operation) << c.path;
        EXPECT_EQ(r.basePath, c.basePath) << c.path;
        EXPECT_EQ(r.servlet, c.servlet) << c.path;
        EXPECT_EQ(r.port, standin().httpPort());
        EXPECT_TRUE(r.time.isValid());
    }
}

TEST_F(HttpLoopback, StandinCannedRepliesBeforeRoutesBeforeDefault)
{
    standin().addRoute(QStringLiteral("/qmx/"), QStringLiteral("op"), [](const StandinRequest &r) {
        return StandinReply::json(QVariantMap{{"from", "qmx route"}, {"page", r.field("page")}});
    });
    standin().addRoute(QStringLiteral("op"), [](const StandinRequest &) {
        return StandinReply::json(QVariantMap{{"from", "any route"}});
    });
    // The owner is a local, so the helper waits for the callback before returning. A failed
    // request leaves finishes empty, and value(0) then gives an empty map instead of reading out
    // of range.
    auto ask = [&](const char *path) {
        PlainOwner owner;
        m_http.doHttpGETForJson(url(path), QStringLiteral("method=op&page=3"), &owner, &PlainOwner::onDone,
                                &PlainOwner::onFail);
        EXPECT_TRUE(waitFor([&] { return owner.calls() == 1; }));
        return owner.finishes.value(0).toMap();
    };
    EXPECT_EQ(ask("/qmx/a.do").value("from"), "qmx route");
    EXPECT_EQ(ask("/qmx/a.do").value("page"), "3");
    EXPECT_EQ(ask("/qmxsquare/a.do").value("from"), "any route");

    // A canned reply outranks both routes, the one bound to /qmx/ and the one for any base path.
    standin().setReply(QStringLiteral("op"), QVariantMap{{"from", "canned"}});
    EXPECT_EQ(ask("/qmx/a.do").value("from"), "canned");
    EXPECT_EQ(ask("/qmxsquare/a.do").value("from"), "canned");

    standin().clearReply(QStringLiteral("op"));
    EXPECT_EQ(ask("/qmx/a.do").value("from"), "qmx route");
    // Three asks before the canned reply, two during it and one after: 3 + 2 + 1 = 6, so requests
    // answered by a canned reply are logged too.
    EXPECT_EQ(standin().requestCount(QStringLiteral("op")), 6);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("op")).path, "/qmx/a.do");
}

namespace {
QString standinProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" QMX_STANDIN_RELPATH);
}
} // namespace

TEST(StandinProgram, PrintsThePortsItListensOn)
{
    // The sanitized stand-in seeds every store before it listens, which on a loaded machine takes
    // a good while: each wait below is for the event it names, bounded only to stop a hung test.
    constexpr int kHung = 120000;
    QProcess program;
    // Port 0 lets the system pick free ports, so runs side by side do not collide.
    program.start(standinProgram(),
                  {"--http-port", "0", "--quote-port", "0", "--game-port", "0"});
    ASSERT_TRUE(program.waitForStarted(kHung));
    QByteArray out;
    ASSERT_TRUE(waitFor([&] {
        // The output may arrive in pieces, so it is gathered until four line ends are in.
        out += program.readAllStandardOutput();
        return out.count('\n') >= 4;
    }, kHung)) << out.constData();

    const QRegularExpression form(QStringLiteral("^http (\\d+)\nquote (\\d+)\ngame (\\d+)\npush (\\d+)\n$"));
    const QRegularExpressionMatch m = form.match(QString::fromLatin1(out));
    ASSERT_TRUE(m.hasMatch()) << out.constData();
    const quint16 http = quint16(m.captured(1).toUInt());
    const quint16 quote = quint16(m.captured(2).toUInt());
    const quint16 game = quint16(m.captured(3).toUInt());
    EXPECT_GT(http, 0);
    EXPECT_GT(quote, 0);
    EXPECT_GT(game, 0);
    EXPECT_GT(m.captured(4).toUInt(), 0u);

    HttpQueue::shared().setSendDelay(0);
    PlainOwner owner;
    HttpBase http_;
    http_.doHttpGETForJson(QStringLiteral("http://127.0.0.1:%1/qmx/user/friend.do").arg(http),
                           QStringLiteral("method=getFriendList"), &owner, &PlainOwner::onDone, &PlainOwner::onFail);
    EXPECT_TRUE(waitFor([&] { return owner.calls() == 1; }, kHung));
    ASSERT_EQ(owner.finishes.size(), 1);
    EXPECT_EQ(owner.finishes.first().toMap().value("success"), true);
    // The queue is shared by the whole process, so its usual delay goes back for the tests that
    // follow.
    HttpQueue::shared().setSendDelay(HttpQueue::kSendDelayMs);

    for (const quint16 port : {quote, game}) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        EXPECT_TRUE(socket.waitForConnected(kHung)) << port;
    }

    // The program keeps serving until it is stopped; waiting afterwards lets it end before the
    // QProcess is destroyed.
    program.kill();
    program.waitForFinished(5000);
}

TEST(StandinProgram, RefusesABadPort)
{
    QProcess program;
    // 70000 is above 65535, the highest port, so the program must end by itself with code 2.
    program.start(standinProgram(), {"--http-port", "70000"});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("port"));
}
