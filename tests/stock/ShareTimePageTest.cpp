/*
 * Drives the intraday page and the index and friend charts against a simulated market, then checks
 * the page's header with hand-made records and no server. In the first part a test picks a
 * connected or a refused quote socket, loads a stock, and moves a clock that the market reads
 * whenever it needs the time. Replies reach the page through the socket or HTTP, and the recording
 * delegates tell the test when a load has ended and how. The page finds its root controller and
 * socket through process-wide sources, which each fixture sets before a test and clears after it.
 * The second part calls the page's own display and reply methods directly.
 */
#include "stock/ShareTimePage.h"

#include "MarketRoutes.h"
#include "QuoteSocketServer.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"
#include "core/CommonUtil.h"
#include "core/RootController.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXStockManager.h"
#include "platform/Palette.h"
#include "stock/FriendStockShareTimeView.h"
#include "stock/IndexShareTimeView.h"
#include "support/QuoteSocket.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QTcpServer>
#include <QTcpSocket>

#include <QFontMetrics>
#include "platform/Fonts.h"
#include <gtest/gtest.h>

namespace {

// China time as UTC (China is UTC+8).
QDateTime chinaTime(int y, int mo, int d, int h, int mi, int s = 0)
{
    // The China wall-clock time is first labelled as UTC and then moved back eight hours, so 18:00
    // in China becomes 10:00 UTC. This avoids the machine's local time zone altogether.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).addSecs(-8 * 3600);
}

// Records what the page reports, in order, so that a test can check the number of reports as well
// as their kind. Starts, finishes and failures keep the reporter number the page passed.
struct ShareTimeHolder : QObject, QuotationHttpResultDelegate {
    QList<int> starts, finishes, failures;
    int details = 0;
    void quotationHttpStart(int reporter) override { starts << reporter; }
    void quotationHttpFinish(int reporter) override { finishes << reporter; }
    void quotationHttpFaild(int reporter, const QString &) override { failures << reporter; }
    void quotationDetailOnClick() override { ++details; }
    // Counts both ways a load can end. Waiting on this sum returns as soon as a load fails too,
    // instead of running into the time limit.
    int done() const { return int(finishes.size() + failures.size()); }
};

// The index and the friend chart declare the same report method, so this single override serves
// both delegate interfaces. The value is a failure flag: a good load is recorded as false.
struct ChartReports : QObject, IndexShareTimeViewDelegate, FriendStockShareTimeViewDelegate {
    QList<bool> calls;
    void reqReCallFromShareTimeFinish(bool failed) override { calls << failed; }
};

// A label the page does not have gives a text of its own, so a misspelt name is not mistaken for a
// label that is empty.
QString shareTimeText(ShareTimePage &page, const char *name)
{
    QLabel *l = page.label(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}

// The market held open, at a fixed moment the test moves: Monday 1 July 2024, 18:00 in China, which
// the open market shows as 14:00 of that day.
class IntradayStandinTest : public qmxtest::StandinFixture {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        StandinFixture::SetUp();
        SimulatedMarket::Options options;
        options.seed = 11;
        options.alwaysOpen = true;
        // The lambda reads the fixture's member at every call, so assigning a new moment moves the
        // market without installing it again.
        options.clock = [this] { return now; };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installSimulatedMarket(standin(), market);
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        socket.setAutomaticTimer(false);
        // The page gets the fixture's own root controller, which lets a test set the run and
        // repeat flags beforehand and read what the page made of them.
        stockquote::setRootSource([this] { return &root; });
        sendWithoutDelay();
    }
    void TearDown() override
    {
        // Both sources hold a pointer to this fixture and hand out its members, so they have to be
        // emptied before the fixture goes away. The queue's time limit is shared by the whole
        // process and one test shortens it, hence the reset here even when that test stops early.
        stockquote::setRootSource({});
        stockquote::setSocketSource({});
        HttpQueue::shared().setTimeout(HttpQueue::kTimeoutMs);
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    // A test calls this or the refusing variant before its first load. The source is set after the
    // connection has been made, so the page does not find a socket that is still connecting.
    void connectSocket()
    {
        qmxtest::connectQuoteSocket(socket, standin());
        stockquote::setSocketSource([this] { return &socket; });
    }
    // A socket whose connection is refused: a port that was free a moment ago.
    void refuseSocket()
    {
        qmxtest::refuseQuoteSocket(socket);
        stockquote::setSocketSource([this] { return &socket; });
    }
    int socketRequests(const QString &operation) const { return qmxtest::quoteSocketRequests(standin(), operation); }
    int httpRequests(const QString &operation) const
    {
        int n = 0;
        for (const StandinRequest &r : standin().requestLog())
            n += r.operation == operation;
        return n;
    }
    // True means that the load ended, not that it succeeded; callers look at the finishes or
    // failures to tell. The count is taken before the call and compared with it, so reports from
    // earlier loads on the same holder do not end the wait. A call that the page ignores as a
    // repeat would time out here.
    bool load(ShareTimePage &page, ShareTimeHolder &holder, const QString &code)
    {
        const int before = holder.done();
        page.beganToRefresh(code);
        return qmxtest::waitFor([&] { return holder.done() > before; }, 10000);
    }
    // A tick, driven by the test, and its reply.
    bool tick(ShareTimePage &page)
    {
        // The request has to be pending as soon as the call returns, otherwise the result is false
        // at once. The server's count is required to have grown only after the reply is in, since
        // the server may not have seen the request when the call returns.
        const int before = socketRequests("findStockShareAll");
        page.resetFullcodeFinishRefresh();
        // Answered once the socket awaits nothing any more.
        return socket.pendingRequestCount() > 0 && socketRequests("findStockShareAll") >= before
            && qmxtest::waitFor([&] { return socket.pendingRequestCount() == 0; }, 10000)
            && socketRequests("findStockShareAll") > before;
    }

    // The index page's reply: the index's records (plain and "s_") and its average-line record.
    QVariantMap indexReply(const QString &code, const QString &macode) const
    {
        // Asks the market object directly, with no request sent, so it does not disturb the
        // request counts. The same record is stored under the plain code and under the code with
        // "s_" in front; without an answer both are empty.
        const auto answer = market->answer("fullcodes", {{"fullcodes", code}, {"getMaResult", macode}});
        QVariantMap reply = answer.value_or(QVariantMap());
        reply.insert("s_" + code, reply.value(code));
        return reply;
    }

    // 18:00 in China, which is 10:00 UTC. Tests change it between requests, and the next reply is
    // then built for the new moment.
    QDateTime now = chinaTime(2024, 7, 1, 18, 0, 0);
    std::shared_ptr<SimulatedMarket> market;
    QMXBaseSocket socket;
    RootController root;
};

TEST_F(IntradayStandinTest, ShowsTheHeaderAndTheChart)
{
    connectSocket();
    ShareTimeHolder holder;
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    // The flag starts out false, so the true value checked below can come only from the reply of
    // this load.
    root.setIsRun(false);
    ASSERT_TRUE(load(page, holder, "sh600000"));
    EXPECT_EQ(holder.starts, QList<int>({0}));
    EXPECT_EQ(holder.finishes, QList<int>({0}));
    EXPECT_EQ(socketRequests("findStockShareAll"), 1);
    EXPECT_EQ(httpRequests("findStockShareAll"), 0);
    EXPECT_EQ(page.pastFullcode(), "sh600000");
    EXPECT_TRUE(root.isRun());
    EXPECT_TRUE(page.isTimerRunning());

    const auto q = market->quote("sh600000");
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(shareTimeText(page, "lbPrice"), CommonUtil::keeepDecimalPlaces(2, q->last));
    // The expected rate is worked out in float and widened to double for printing. Doing it in
    // double could round the second decimal the other way on some prices.
    EXPECT_EQ(shareTimeText(page, "lbRate"), QString::asprintf("%.2f%%", double((float(q->last) - float(q->previousClose)) * 100.0f / float(q->previousClose))));
    EXPECT_EQ(shareTimeText(page, "lbTime"), q->time.left(5));
    EXPECT_FALSE(shareTimeText(page, "lbS1Price").isEmpty());
    EXPECT_FALSE(shareTimeText(page, "lbB2Volume").isEmpty());
    const StockShareTimeView *chart = page.stockShareTimeView();
    EXPECT_TRUE(chart->minb());
    // The market's minute counts from 0 and the chart holds a point for minute 0 as well, so a
    // minute of 180 would mean 181 points.
    EXPECT_EQ(chart->shareTimeArray().size(), q->minute + 1);
    EXPECT_NEAR(chart->yesValue(), q->previousClose, 1e-3);
    EXPECT_GT(chart->miPath().elementCount(), 100);
    EXPECT_GT(chart->maPath().elementCount(), 100);
    EXPECT_GT(chart->volPath().elementCount(), 200);
}

// A price of four digits before the point fits its label beside the change figures; a smaller one
// keeps the full size.
TEST_F(IntradayStandinTest, ThePriceFitsItsLabel)
{
    connectSocket();
    // One price with four digits before the point and one with fewer. The page is made anew for
    // each code, so a font shrunk for the first price cannot carry over to the second.
    for (const char *code : {"sh600519", "sh600000"}) {
        ShareTimeHolder holder;
        ShareTimePage page(QRect(0, 0, 320, 568), &holder);
        ASSERT_TRUE(load(page, holder, code));
        QLabel *price = page.label(QStringLiteral("lbPrice"));
        ASSERT_NE(price, nullptr);
        const QFontMetrics metrics(price->font());
        EXPECT_LE(metrics.horizontalAdvance(price->text()), price->width()) << code << " " << price->text().toStdString();
        // The position of the point equals the number of digits before it: 4 for 1700.00, 2 for
        // 10.25.
        const bool fourDigits = price->text().indexOf(QLatin1Char('.')) >= 4;
        // Compares two truth values, so it fails both when a long price keeps the full 28-point
        // font and when a short one is shrunk without need.
        EXPECT_EQ(price->font() == ui::systemFont(28, true), !fourDigits) << code << " " << price->text().toStdString();
    }
}

TEST_F(IntradayStandinTest, TicksAddTheLiveMinute)
{
    connectSocket();
    ShareTimeHolder holder;
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    ASSERT_TRUE(load(page, holder, "sh600000"));
    const StockShareTimeView *chart = page.stockShareTimeView();
    const qsizetype minutes = chart->shareTimeArray().size();
    // A copy, because the ticks below change the array this point sits in.
    const ShareTimeData lastLoaded = chart->shareTimeArray().last();

    // Within the minute: the same minute is replaced.
    now = now.addSecs(20);
    // Twenty seconds do not reach the next market minute, so the point count has to stay the same.
    // A tick that always appended would fail here.
    ASSERT_TRUE(tick(page));
    EXPECT_EQ(chart->shareTimeArray().size(), minutes);
    // Half an hour later the market is five minutes on: the live minute is added.
    now = now.addSecs(30 * 60);
    ASSERT_TRUE(tick(page));
    const auto q = market->quote("sh600000");
    // Five market minutes have passed but a single point is added: a tick brings in the current
    // minute and does not fill the ones between. Filling the gap takes a full reload, which the
    // next test covers.
    ASSERT_EQ(chart->shareTimeArray().size(), minutes + 1);
    const ShareTimeData live = chart->shareTimeArray().last();
    // Chart points keep their time without the colon, so 14:05 is stored as 1405.
    EXPECT_EQ(live.time, q->time.left(5).remove(':'));
    EXPECT_NE(live.time, lastLoaded.time);
    EXPECT_DOUBLE_EQ(live.miData, q->last);
    // The market counts shares and the chart lots of 100 shares.
    EXPECT_EQ(live.volData, q->volume / 100);
    // The average line's value is the day's amount divided by the day's volume in shares, so it
    // must not be computed from the lots above.
    EXPECT_NEAR(live.maData, q->amount / double(q->volume), 1e-9);
    EXPECT_EQ(shareTimeText(page, "lbPrice"), CommonUtil::keeepDecimalPlaces(2, q->last));
    // No HTTP on a tick, and no new start report.
    EXPECT_EQ(httpRequests("findStockShareAll"), 0);
    EXPECT_EQ(holder.starts.size(), 1);
}

TEST_F(IntradayStandinTest, RepeatTurnsTheNextTickIntoAFullReload)
{
    connectSocket();
    ShareTimeHolder holder;
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    ASSERT_TRUE(load(page, holder, "sh600000"));
    now = now.addSecs(60 * 60);
    // The flag sits on the root controller and is read at the next tick. An hour is skipped first,
    // so that a reload of the whole day gives a different point count from a tick that adds one
    // minute.
    root.setRepeat(true);
    const int finishes = int(holder.finishes.size());
    page.resetFullcodeFinishRefresh();
    // The flag is cleared and the new start reported within the call itself, before a reply can
    // arrive. Left set, it would turn the following ticks into full reloads as well.
    EXPECT_FALSE(root.repeat());
    EXPECT_EQ(holder.starts.size(), 2);
    ASSERT_TRUE(qmxtest::waitFor([&] { return holder.finishes.size() > finishes; }, 10000));
    // The whole day again, up to the market's minute now.
    EXPECT_EQ(page.stockShareTimeView()->shareTimeArray().size(), market->quote("sh600000")->minute + 1);
    EXPECT_EQ(page.pastFullcode(), "sh600000");
    EXPECT_TRUE(page.isTimerRunning());
    // The flag is spent: the next tick is a plain refresh again.
    ASSERT_TRUE(tick(page));
    EXPECT_EQ(holder.starts.size(), 2);
}

TEST_F(IntradayStandinTest, AClosedMarketStopsTheTimer)
{
    connectSocket();
    ShareTimeHolder holder;
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    ASSERT_TRUE(load(page, holder, "sh600000"));
    ASSERT_TRUE(page.isTimerRunning());
    // Saturday, the market no longer held open: the reply says it does not run.
    market->setAlwaysOpen(false);
    now = chinaTime(2024, 7, 6, 10, 0, 0);
    // The tick still goes out with the market closed, because the page learns of the closing from
    // the reply. That reply clears the run flag, stops the timer and empties the remembered code.
    ASSERT_TRUE(tick(page));
    EXPECT_FALSE(root.isRun());
    EXPECT_FALSE(page.isTimerRunning());
    // With the market closed the page keeps its load: showing the stock again sends nothing.
    EXPECT_EQ(page.pastFullcode(), QString());
    const int requests = socketRequests("findStockShareAll");
    // The remembered code was emptied when the timer stopped, so this showing does load, once. Its
    // reply starts no timer, and the call after it, for the same stock, is then ignored.
    ASSERT_TRUE(load(page, holder, "sh600000"));
    EXPECT_EQ(socketRequests("findStockShareAll"), requests + 1);
    EXPECT_FALSE(page.isTimerRunning());
    page.beganToRefresh("sh600000");
    // That nothing is sent cannot be waited for as an event, so a stray request gets a short time
    // to reach the server before the count is compared.
    qmxtest::wait(50);
    EXPECT_EQ(socketRequests("findStockShareAll"), requests + 1);
}

TEST_F(IntradayStandinTest, TheSameStockTwiceSendsOneRequest)
{
    connectSocket();
    ShareTimeHolder holder;
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    ASSERT_TRUE(load(page, holder, "sh600000"));
    // The page remembers the code it loaded and ignores a second call for it while the refresh is
    // running. Closing the timer forgets the code, which is what lets the later load through.
    page.beganToRefresh("sh600000");
    qmxtest::wait(50);
    EXPECT_EQ(socketRequests("findStockShareAll"), 1);
    // Once the running refresh was stopped, the same call loads again.
    page.closeTimer();
    EXPECT_EQ(page.pastFullcode(), QString());
    ASSERT_TRUE(load(page, holder, "sh600000"));
    EXPECT_EQ(socketRequests("findStockShareAll"), 2);
}

TEST_F(IntradayStandinTest, ARefusedSocketFallsBackToHttp)
{
    refuseSocket();
    ShareTimeHolder holder;
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    // The refused socket does not show up as a failure: the same operation is sent once over HTTP
    // and the load ends as a normal finish.
    ASSERT_TRUE(load(page, holder, "sh600000"));
    EXPECT_EQ(holder.finishes, QList<int>({0}));
    EXPECT_EQ(httpRequests("findStockShareAll"), 1);
    EXPECT_GT(page.stockShareTimeView()->shareTimeArray().size(), 100);
    // A tick does not go over HTTP.
    page.resetFullcodeFinishRefresh();
    qmxtest::wait(50);
    EXPECT_EQ(httpRequests("findStockShareAll"), 1);
}

TEST_F(IntradayStandinTest, AnHttpTimeOutIsReportedAndTheSameStockLoadsAgain)
{
    refuseSocket();
    // An HTTP server that takes the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // The accepted sockets are children of the server and are freed with it; the list merely keeps
    // hold of them. Taking them without replying leaves the request waiting until the queue's time
    // limit.
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });
    pointBaseUrlsAt(silent.serverPort());
    // Far below the limit of 10000 that the load helper waits, so the failure is reported before
    // the helper gives up.
    HttpQueue::shared().setTimeout(300);
    ShareTimeHolder holder;
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    ASSERT_TRUE(load(page, holder, "sh600000"));
    EXPECT_EQ(holder.failures, QList<int>({0}));
    // A failed load must not leave its code behind, or the second load of the same stock further
    // down would be taken for a repeat and ignored.
    EXPECT_TRUE(page.pastFullcode().isEmpty());
    EXPECT_EQ(shareTimeText(page, "lbPrice"), "----");
    EXPECT_FALSE(page.stockShareTimeView()->minb());
    pointBaseUrlsAt(standin().httpPort());
    QMXStockManager::netWorkRelease(); // the builder keeps the addresses it was made with
    HttpQueue::shared().setTimeout(HttpQueue::kTimeoutMs);
    ASSERT_TRUE(load(page, holder, "sh600000"));
    EXPECT_EQ(holder.finishes, QList<int>({0}));
}

TEST_F(IntradayStandinTest, AnUnknownCodeIsAFailure)
{
    connectSocket();
    ShareTimeHolder holder;
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    // The request is answered over the socket, yet the load counts as failed because the market
    // has no such code. The price label keeps its dashes.
    ASSERT_TRUE(load(page, holder, "sh699999"));
    EXPECT_EQ(holder.failures, QList<int>({0}));
    EXPECT_EQ(shareTimeText(page, "lbPrice"), "----");
}

// A freed holder is not called; a freed page hears no reply and no tick.
TEST_F(IntradayStandinTest, FreedHoldersAndPages)
{
    connectSocket();
    // The holder is on the heap so that it can be deleted while the request is still out. The
    // reply then arrives with no delegate left, and the page must still take it in.
    auto *holder = new ShareTimeHolder;
    auto page = std::make_unique<ShareTimePage>(QRect(0, 0, 320, 568), holder);
    page->beganToRefresh("sh600000");
    delete holder;
    ASSERT_EQ(socket.pendingRequestCount(), 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return socket.pendingRequestCount() == 0; }, 10000));
    // The code is still remembered, which shows that the reply was handled as a good load although
    // nobody was told of it.
    EXPECT_EQ(page->pastFullcode(), "sh600000");

    ShareTimeHolder second;
    page->setDelegate(&second);
    // Forgets the code first. Without this the next call for the same stock would send nothing,
    // and deleting the page would not happen during a request.
    page->closeTimer();
    page->beganToRefresh("sh600000");
    // Deletes the page with its request under way. The socket's pending count still has to return
    // to 0, and the second holder must hear nothing.
    page.reset();
    qmxtest::wait(200);
    EXPECT_EQ(socket.pendingRequestCount(), 0);
    EXPECT_TRUE(second.finishes.isEmpty());
}

// The index chart of sh000001 with its average line, loaded from the index page's reply.
TEST_F(IntradayStandinTest, IndexChartWithItsAverageLine)
{
    connectSocket();
    IndexShareTimeView view(QRect(0, 0, 320, 300));
    ChartReports reports;
    view.setDelegate(&reports);
    view.drawIndexChar("sh000001");
    const QVariantMap reply = indexReply("sh000001", "sh01");
    // Makes sure the market supplied an average-line record at all. Without it, a chart lacking
    // that line would be blamed on the view.
    ASSERT_TRUE(reply.value("sh01").toMap().contains("result"));
    // This reply sets off two further requests, one for the minute history and one for the
    // average-line history. The view reports once, not once for each of them.
    view.parsertFullcodesAndMaResultFinish(reply);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !reports.calls.isEmpty(); }, 10000));
    EXPECT_EQ(reports.calls, QList<bool>({false}));
    EXPECT_EQ(socketRequests("getMinuteDataHis"), 1);
    EXPECT_EQ(socketRequests("getMaResultHis"), 1);
    const auto q = market->quote("sh000001");
    EXPECT_EQ(view.shareTimeArray().size(), q->minute + 1);
    EXPECT_GT(view.maPath().elementCount(), 100);
    EXPECT_GT(view.miPath().elementCount(), 100);
    EXPECT_GT(view.volMaxValue(), 0);
    EXPECT_NEAR(view.yesValue(), q->previousClose, 1e-2);
    qmxtest::screenshot(&view, QStringLiteral("intraday_index_sh000001"));

    // A live minute from the next refresh reply.
    now = now.addSecs(30 * 60);
    view.parserFullcodesAndMaResultForRefreshFinishOnTimer(indexReply("sh000001", "sh01"));
    // The quote was taken before the clock moved, so its minute is still the loaded one. The load
    // gave minute + 1 points and the live minute adds one more.
    EXPECT_EQ(view.shareTimeArray().size(), q->minute + 2);
}

TEST_F(IntradayStandinTest, IndexHistoriesOverHttpWhenTheSocketRefuses)
{
    refuseSocket();
    IndexShareTimeView view(QRect(0, 0, 320, 300));
    ChartReports reports;
    view.setDelegate(&reports);
    view.drawIndexChar("sz399006");
    // As with the page, the histories fall back to HTTP one by one: each of the two operations is
    // requested exactly once and the view still gives a single good report.
    view.parsertFullcodesAndMaResultFinish(indexReply("sz399006", "sz06"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !reports.calls.isEmpty(); }, 10000));
    EXPECT_EQ(reports.calls, QList<bool>({false}));
    EXPECT_EQ(httpRequests("getMinuteDataHis"), 1);
    EXPECT_EQ(httpRequests("getMaResultHis"), 1);
    EXPECT_GT(view.maPath().elementCount(), 100);
}

// The friend chart of three codes: one HTTP request, one line.
TEST_F(IntradayStandinTest, FriendChartOfThreeCodes)
{
    FriendStockShareTimeView view(QRect(0, 0, 320, 160));
    ChartReports reports;
    view.setDelegate(&reports);
    // The third argument is the value the line is measured against, and the view hands it back
    // unchanged as its previous close, 1000.
    view.drawFriendStockCharOnTask("10086", "sh600000,sz000001,sh601398", 1000);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !reports.calls.isEmpty(); }, 10000));
    EXPECT_EQ(reports.calls, QList<bool>({false}));
    ASSERT_EQ(standin().requestLog().size(), 1);
    // The query is checked in its encoded form: %3A is the colon after the group number and %2C
    // the comma between codes.
    EXPECT_TRUE(standin().requestLog().last().rawQuery.contains("getIndexLine=10086%3Ash600000%2Csz000001%2Csh601398"))
        << standin().requestLog().last().rawQuery.toStdString();
    // The market runs on one clock, so the minute of the first code gives the length of the joint
    // line too.
    EXPECT_EQ(view.shareTimeArray().size(), market->quote("sh600000")->minute + 1);
    EXPECT_GT(view.miPath().elementCount(), 100);
    EXPECT_TRUE(view.maPath().isEmpty());
    EXPECT_TRUE(view.volPath().isEmpty());
    EXPECT_EQ(view.yesValue(), 1000);
    qmxtest::screenshot(&view, QStringLiteral("intraday_friend_three_codes"));
    // Nothing is sent without both texts.
    view.drawFriendStockCharOnTask(QString(), "sh600000", 1000);
    view.drawFriendStockCharOnTask("10086", QString(), 1000);
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestLog().size(), 1);
}

TEST_F(IntradayStandinTest, ScreenshotsOfThePage)
{
    connectSocket();
    ShareTimeHolder holder;
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    ASSERT_TRUE(load(page, holder, "sh600000"));
    StockShareTimeView *chart = page.stockShareTimeView();
    // Half a span past the 150th puts the finger in the middle of a step, away from the border
    // where rounding could choose a neighbour. The later position at 4.5 spans brings the
    // crosshair to the left edge for the second picture.
    chart->longPressGesture(BaseShareTimeView::GesturePhase::Began, QPointF(chart->spanX() * 150.5, 100));
    ASSERT_TRUE(chart->showData().has_value());
    qmxtest::screenshot(&page, QStringLiteral("intraday_page_crosshair"));
    chart->longPressGesture(BaseShareTimeView::GesturePhase::Changed, QPointF(chart->spanX() * 4.5, 100));
    qmxtest::screenshot(&page, QStringLiteral("intraday_page_crosshair_left"));
    chart->longPressGesture(BaseShareTimeView::GesturePhase::Ended, QPointF(chart->spanX() * 4.5, 100));

    // The factory returns a raw pointer and the caller owns it, hence the unique_ptr.
    std::unique_ptr<ShareTimePage> picture(ShareTimePage::createForPaint(QRect(0, 0, 320, 568), &holder));
    picture->setDontStartTimer(true);
    // Both pages report to the same holder, which already counts the first page's load, so the
    // wait has to start from the present count.
    const int done = holder.done();
    picture->beganToRefresh("sz000001");
    ASSERT_TRUE(qmxtest::waitFor([&] { return holder.done() > done; }, 10000));
    EXPECT_FALSE(picture->isTimerRunning());
    EXPECT_FALSE(picture->label("lbStockName")->isHidden());
    EXPECT_TRUE(page.label("lbStockName")->isHidden());
    EXPECT_EQ(shareTimeText(*picture, "lbStockName"), "sz000001 " + market->entry("sz000001")->jc);
    // The variant for pictures shows the stock's name above the chart. Its chart starts at 30
    // instead of 5 and is 413 high instead of 443, so it ends at 443 rather than 448.
    EXPECT_EQ(picture->stockShareTimeView()->geometry(), QRect(5, 30, 310, 568 - 155));
    EXPECT_EQ(page.stockShareTimeView()->geometry(), QRect(5, 5, 310, 568 - 125));
    qmxtest::screenshot(picture.get(), QStringLiteral("intraday_page_picture"));
}

} // namespace

// ---- the header, without a server ---------------------------------------------------------------

namespace {

// Feeds records straight into the page, so each text can be checked against known figures. The
// socket source yields no socket, and the root controller is again the fixture's own.
class ShareTimeHeaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stockquote::setRootSource([this] { return &root; });
        stockquote::setSocketSource([]() -> QMXBaseSocket * { return nullptr; });
    }
    void TearDown() override
    {
        stockquote::setRootSource({});
        stockquote::setSocketSource({});
    }
    // The figures are chosen to be easy to check: 10.25 against a close of 10.00 is a rise of 0.25
    // or 2.50%, and the second buy price of 9.99 lies below the close to bring out the falling
    // colour. Volumes are in shares.
    static StockDomain stock()
    {
        StockDomain s;
        s.fdm = "sh600000";
        s.jc = "浦发银行";
        s.zrsp = 10.00;
        s.zjcj = 10.25;
        s.sjw1 = 10.26;
        s.ssl1 = 150;
        s.sjw2 = 10.27;
        s.ssl2 = 12300;
        s.bjw1 = 10.25;
        s.bsl1 = 4500;
        s.bjw2 = 9.99;
        s.bsl2 = 99;
        return s;
    }
    static DetailDomain tick(const QString &time)
    {
        DetailDomain d;
        d.time = time;
        // 2,345,600 shares are 23,456 lots, shown in units of ten thousand as 2.35.
        d.cjsl = 2345600;
        d.nat = "B";
        return d;
    }
    RootController root;
    ShareTimeHolder holder;
};

TEST_F(ShareTimeHeaderTest, TickTimeAndVolume)
{
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    // The seconds are cut off, not rounded, so 14:59:59 stays 14:59. Times past the close are held
    // at 15:00, as 15:30:00 shows.
    const struct {
        const char *time;
        const char *shown;
    } cases[] = {{"10:31:12", "10:31"}, {"14:59:59", "14:59"}, {"15:00:30", "15:00"},
                 {"15:01:00", "15:00"}, {"15:30:00", "15:00"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        page.showNetData(stock(), tick(c.time));
        EXPECT_EQ(shareTimeText(page, "lbTime"), c.shown);
        EXPECT_EQ(shareTimeText(page, "lbVolume"), "2.35万");
        EXPECT_EQ(shareTimeText(page, "lbNature"), "B");
    }
    page.showNetData(stock(), std::nullopt);
    EXPECT_EQ(shareTimeText(page, "lbTime"), "----");
    EXPECT_EQ(shareTimeText(page, "lbVolume"), "----");
    EXPECT_EQ(shareTimeText(page, "lbNature"), "--");
}

TEST_F(ShareTimeHeaderTest, PriceAndBook)
{
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    const auto colorOf = [&](const char *name) { return page.label(name)->styleSheet(); };
    const auto css = [](const QColor &c) { return ui::colors::css(c); };

    page.showNetData(stock(), std::nullopt);
    EXPECT_EQ(shareTimeText(page, "lbPrice"), "10.25");
    EXPECT_EQ(shareTimeText(page, "lbAmt"), "0.25");
    EXPECT_EQ(shareTimeText(page, "lbRate"), "2.50%");
    // The colour is looked for inside the label's style sheet, so other style settings next to it
    // do not matter.
    EXPECT_TRUE(colorOf("lbPrice").contains(css(ui::colors::quoteUp)));
    EXPECT_EQ(shareTimeText(page, "lbS1Volume"), "1"); // 150 shares are one lot
    EXPECT_EQ(shareTimeText(page, "lbS2Volume"), "123");
    EXPECT_EQ(shareTimeText(page, "lbB2Price"), "9.99");
    EXPECT_TRUE(colorOf("lbB2Price").contains(css(ui::colors::quoteDown)));

    // No trade today: dashes in white, while the book still shows; an empty level shows nothing.
    StockDomain idle = stock();
    // A last price of 0 stands for no trade. The second sell price is cleared as well but its
    // volume stays at 12300, so an empty volume label proves that the price decides whether a
    // level is shown.
    idle.zjcj = 0;
    idle.sjw2 = 0;
    page.showNetData(idle, std::nullopt);
    for (const char *name : {"lbPrice", "lbAmt", "lbRate"}) {
        EXPECT_EQ(shareTimeText(page, name), "----") << name;
        EXPECT_TRUE(colorOf(name).contains(css(ui::colors::white))) << name;
    }
    EXPECT_EQ(shareTimeText(page, "lbS1Price"), "10.26");
    EXPECT_EQ(shareTimeText(page, "lbS2Price"), "");
    EXPECT_EQ(shareTimeText(page, "lbS2Volume"), "");

    // No previous close: no division by zero.
    StockDomain noClose = stock();
    // With no previous close the change is shown as 0.00 too, not as the full price of 10.25.
    noClose.zrsp = 0;
    page.showNetData(noClose, std::nullopt);
    EXPECT_EQ(shareTimeText(page, "lbRate"), "0.00%");
    EXPECT_EQ(shareTimeText(page, "lbAmt"), "0.00");

    // No record: the price and book keep their texts.
    page.showNetData(stock(), std::nullopt);
    // Stock and trade are independent: a missing stock leaves its labels alone while the trade
    // beside it is still drawn.
    page.showNetData(std::nullopt, tick("10:00:00"));
    EXPECT_EQ(shareTimeText(page, "lbPrice"), "10.25");
    EXPECT_EQ(shareTimeText(page, "lbTime"), "10:00");
    // A fund's three decimals.
    page.beganToRefresh("sh510050");
    StockDomain fund = stock();
    fund.fdm = "sh510050";
    fund.zjcj = 2.345;
    fund.zrsp = 2.3;
    page.showNetData(fund, std::nullopt);
    EXPECT_EQ(shareTimeText(page, "lbPrice"), "2.345");
}

TEST_F(ShareTimeHeaderTest, DetailsTapAndTimerRules)
{
    ShareTimePage page(QRect(0, 0, 320, 568), &holder);
    page.stockDetailsAction();
    EXPECT_EQ(holder.details, 1);
    // A code that is too short blocks the tap, so the count stays at 1. The call above, made
    // before a code was set, was still reported.
    page.beganToRefresh("sh6000");
    page.stockDetailsAction();
    EXPECT_EQ(holder.details, 1);
    page.beganToRefresh("sh600000");
    // The tap is sent as a real mouse event to the header, so the page has to be on screen first.
    page.show();
    ASSERT_TRUE(qmxtest::waitFor([&] { return page.isVisible(); }));
    qmxtest::tap(page.headerView(), QPoint(150, 20));
    EXPECT_EQ(holder.details, 2);

    // The market runs, but this page never refreshes.
    page.setDontStartTimer(true);
    // The run flag is passed on to the root controller even though this page may not start its own
    // timer; the two are separate.
    page.fullcodeFinish(QVariantMap{{"isRun", true}, {"sh600000", QVariantMap{{"zjcj", 10.0}, {"zrsp", 9.9}}}});
    EXPECT_TRUE(root.isRun());
    EXPECT_FALSE(page.isTimerRunning());
    page.setDontStartTimer(false);
    // Lifting the ban does not start the timer by itself, so it is started explicitly.
    page.startTimer();
    EXPECT_TRUE(page.isTimerRunning());
    // A freed page's timer goes with it.
    {
        ShareTimePage running(QRect(0, 0, 320, 568), &holder);
        running.beganToRefresh("sh600001");
        // The run flag is accepted as the text "1" as well as a boolean, and it starts the timer
        // even when the reply has no record of the stock.
        running.fullcodeFinish(QVariantMap{{"isRun", "1"}});
        EXPECT_TRUE(running.isTimerRunning());
    }
    // A reply that is no object leaves the page as it was, and the stock may load again.
    page.closeTimer();
    page.beganToRefresh("sz000002");
    const int failures = int(holder.failures.size());
    // A plain text where a map is expected. It counts as exactly one failure, and the remembered
    // code is dropped.
    page.fullcodeFinish(QVariant(QStringLiteral("garbage")));
    EXPECT_EQ(holder.failures.size(), failures + 1);
    EXPECT_TRUE(page.pastFullcode().isEmpty());
}

} // namespace
