// The index intraday page (and its picture form) against the stand-in's simulated market over the
// quote socket: header, counts, refresh ticks by the repeat flag, the market-open flag, the HTTP
// fallback and bad replies; and the landscape intraday screen's header and timer rules.
#include "stock/IndexShareTimePage.h"

#include "MarketRoutes.h"
#include "QuoteSocketServer.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"
#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/RootController.h"
#include "market/QuotationSkip.h"
#include "market/QuoteRefreshCycle.h"
#include "market/StockRateAndAmtParser.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXStockManager.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "stock/IndexShareTimeLandscape.h"
#include "support/QuoteSocket.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

const QString kIndexShareOp = QStringLiteral("findIndexShare");

// The wall time is built as UTC and then moved back eight hours, so 14:00 becomes 06:00 UTC, which
// is 14:00 in China. The result does not depend on the time zone of the machine that runs the
// tests.
QDateTime chinaClock(int h, int mi) { return QDateTime(QDate(2024, 7, 1), QTime(h, mi), Qt::UTC).addSecs(-8 * 3600); }

// Keeps each report with its reporter number in order of arrival, so a test can check both how
// many reports came and which view they were for.
struct IndexHolder : QObject, QuotationHttpResultDelegate {
    QList<int> starts, finishes, failures;
    int details = 0;
    void quotationHttpStart(int reporter) override { starts << reporter; }
    void quotationHttpFinish(int reporter) override { finishes << reporter; }
    void quotationHttpFaild(int reporter, const QString &) override { failures << reporter; }
    void quotationDetailOnClick() override { ++details; }
    // Finishes and failures count alike, so a wait on this total ends when a request fails too. A
    // test that needs success has to look at the finishes or the labels as well.
    int done() const { return int(finishes.size() + failures.size()); }
};

QString indexText(QWidget &page, const char *name)
{
    auto *l = page.findChild<QLabel *>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}

// A missing label gives an invalid colour, which differs from the real colours the tests compare
// with.
QColor indexColor(QWidget &page, const char *name)
{
    auto *l = page.findChild<QLabel *>(QString::fromLatin1(name));
    return l ? l->palette().color(QPalette::WindowText) : QColor();
}

// The market held open on Monday 1 July 2024 at 14:00 in China.
class IndexChartsTest : public qmxtest::StandinFixture {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        StandinFixture::SetUp();
        SimulatedMarket::Options options;
        options.seed = 5;
        options.alwaysOpen = true;
        // The clock reads the member at each call, so a test moves the market's time by assigning
        // to now.
        options.clock = [this] { return now; };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installSimulatedMarket(standin(), market);
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        socket.setAutomaticTimer(false);
        // The source hands out a pointer into this fixture, so TearDown has to clear it before the
        // fixture goes.
        stockquote::setRootSource([this] { return &root; });
        sendWithoutDelay();
    }
    // What the tests change outside the fixture is put back here: both sources, the shared queue's
    // time-out, the shared cache and the two network managers. Without it the next test would
    // start with this one's state.
    void TearDown() override
    {
        stockquote::setRootSource({});
        stockquote::setSocketSource({});
        HttpQueue::shared().setTimeout(HttpQueue::kTimeoutMs);
        QMXCache::shareQMXCache().setCache({});
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }
    // The tests begin with either this or refuseSocket(), before they create a page. The socket
    // becomes the quote source after the connecting step, so pages do not meet it earlier.
    void connectSocket()
    {
        qmxtest::connectQuoteSocket(socket, standin());
        stockquote::setSocketSource([this] { return &socket; });
    }
    void refuseSocket()
    {
        qmxtest::refuseQuoteSocket(socket);
        stockquote::setSocketSource([this] { return &socket; });
    }
    int socketRequests(const QString &operation) const { return qmxtest::quoteSocketRequests(standin(), operation); }
    int httpRequests(const QString &operation) const { return standin().requestCount(operation); }
    // Returns true once one more report arrives than the holder had before the call, whether a
    // finish or a failure, so several loads and pages can share a holder. The page must not
    // already show the code: beganToRefresh() then sends nothing and the wait runs out after 30
    // seconds.
    bool load(IndexShareTimePage &page, IndexHolder &holder, const QString &code)
    {
        const int before = holder.done();
        page.beganToRefresh(code);
        return qmxtest::waitFor([&] { return holder.done() > before; }, 30000);
    }
    bool settle() { return qmxtest::waitFor([&] { return socket.pendingRequestCount() == 0; }, 30000); }

    QDateTime now = chinaClock(14, 0);
    // The same market answers the socket, answers HTTP and is asked directly by the tests, so
    // expected and shown values come from one source.
    std::shared_ptr<SimulatedMarket> market;
    QMXBaseSocket socket;
    RootController root;
};

} // namespace

TEST_F(IndexChartsTest, HeaderEqualsTheMarketsQuoteAndCounts)
{
    connectSocket();
    IndexHolder holder;
    IndexShareTimePage page(QRect(0, 0, 320, 459), &holder);
    // Starts from false, so that the true checked below can only come from the reply.
    root.setIsRun(false);
    ASSERT_TRUE(load(page, holder, "sh000001"));
    EXPECT_EQ(holder.starts, QList<int>({0}));
    EXPECT_EQ(holder.finishes, QList<int>({0}));
    EXPECT_EQ(socketRequests(kIndexShareOp), 1);
    EXPECT_EQ(httpRequests(kIndexShareOp), 0);
    // The short code expected here is the market prefix with the last two digits: sh000001 gives
    // sh01, as sz399006 gives sz06 further down.
    EXPECT_EQ(page.macode(), "sh01");
    EXPECT_TRUE(root.isRun());
    EXPECT_TRUE(page.isTimerRunning());

    const auto q = market->quote("sh000001");
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(indexText(page, "lbIndexPrice"), QString::asprintf("%.2f", q->last));
    const std::optional<QVariantMap> answer =
        market->answer(kIndexShareOp, {{"fdms", "sh000001"}, {"macode", "sh01"}});
    ASSERT_TRUE(answer);
    const StockRateAndAmt quote = StockRateAndAmtParser().parser(answer->value("sh000001"));
    EXPECT_EQ(indexText(page, "lbIndexRate"), QString::asprintf("%.2f%%", double(quote.rate)));
    EXPECT_EQ(indexText(page, "lbIndexAmt"), QString::asprintf("%.2f", double(quote.amt)));
    EXPECT_EQ(indexText(page, "lbIndexAmount"), CommonUtil::formatDateForDouble(quote.cjje));
    EXPECT_EQ(indexColor(page, "lbIndexPrice"), CommonUtil::getDataColor(quote.rate));
    EXPECT_EQ(indexText(page, "lbIndexUp"), answer->value("rise").toString());
    EXPECT_EQ(indexText(page, "lbIndexPing"), answer->value("ping").toString());
    EXPECT_EQ(indexText(page, "lbIndexDown"), answer->value("down").toString());
    // Guards the three comparisons above: if the market gave no counts at all, equal empty or zero
    // texts would prove nothing.
    EXPECT_GT(answer->value("rise").toInt() + answer->value("down").toInt(), 0);
    const IndexShareTimeView *chart = page.indexShareTimeView();
    EXPECT_TRUE(chart->minb());
    EXPECT_TRUE(chart->mab());
    // Minutes are counted from zero, so minute m means m + 1 points: minute 0 already has one.
    EXPECT_EQ(chart->shareTimeArray().size(), q->minute + 1);

    // A driven tick adds the live minute.
    const qsizetype minutes = chart->shareTimeArray().size();
    // The clock goes from 14:00 to 14:30, yet the series is expected to grow by one point and not
    // by thirty. A tick adds the live minute and does not fill in the minutes it skipped.
    now = now.addSecs(30 * 60);
    page.cycle()->tick();
    // The count of two is the first load plus this tick. It shows that the request was sent, and
    // settle() then waits for its reply.
    ASSERT_TRUE(qmxtest::waitFor([&] { return socketRequests(kIndexShareOp) == 2; }, 10000));
    ASSERT_TRUE(settle());
    EXPECT_EQ(chart->shareTimeArray().size(), minutes + 1);
    EXPECT_EQ(indexText(page, "lbIndexPrice"), QString::asprintf("%.2f", market->quote("sh000001")->last));
    EXPECT_EQ(holder.starts.size(), 1) << "a plain tick shows no progress";
}

TEST_F(IndexChartsTest, TheShownCodeSendsNothingAndAClearedCodeLoadsAgain)
{
    connectSocket();
    IndexHolder holder;
    IndexShareTimePage page(QRect(0, 0, 320, 459), &holder);
    ASSERT_TRUE(load(page, holder, "sz399006"));
    EXPECT_EQ(page.macode(), "sz06");
    // Neither the code already shown nor an empty code may start a request or a progress report.
    page.beganToRefresh("sz399006");
    page.beganToRefresh(QString());
    qmxtest::wait(100);
    EXPECT_EQ(socketRequests(kIndexShareOp), 1);
    EXPECT_EQ(holder.starts.size(), 1);
    // Forgetting the code makes the same code count as new, which is how the tests force a full
    // load again on one page.
    page.setFullcode(QString());
    ASSERT_TRUE(load(page, holder, "sz399006"));
    EXPECT_EQ(socketRequests(kIndexShareOp), 2);
}

TEST_F(IndexChartsTest, RepeatFlagAndMarketFlagDriveTheTimer)
{
    connectSocket();
    IndexHolder holder;
    IndexShareTimePage page(QRect(0, 0, 320, 459), &holder);

    // A closed market: shown once, no timer.
    market->setAlwaysOpen(false);
    // With alwaysOpen off the market follows the clock, and 20:00 is after the close. Switching
    // alwaysOpen on again below opens it although the clock still says 20:00.
    now = chinaClock(20, 0);
    ASSERT_TRUE(load(page, holder, "sh000001"));
    EXPECT_FALSE(root.isRun());
    EXPECT_FALSE(page.isTimerRunning());
    EXPECT_NE(indexText(page, "lbIndexPrice"), "--");

    // Open again: the reply starts the timer.
    market->setAlwaysOpen(true);
    page.setFullcode(QString());
    ASSERT_TRUE(load(page, holder, "sh000001"));
    EXPECT_TRUE(page.isTimerRunning());

    // The repeat flag: the tick shows progress, sends the full request and clears the flag.
    root.setRepeat(true);
    // Taken before the tick, so the check below sees one new start whatever the two loads above
    // reported.
    const int starts = int(holder.starts.size());
    page.cycle()->tick();
    // The flag is checked before the reply is waited for: the tick itself has to clear it, or the
    // next tick would run the full request again.
    EXPECT_FALSE(root.repeat());
    EXPECT_EQ(holder.starts.size(), starts + 1);
    // Three requests: the two loads above and this tick.
    ASSERT_TRUE(qmxtest::waitFor([&] { return socketRequests(kIndexShareOp) == 3; }, 10000));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(page.isTimerRunning()) << "the full reply starts the timer again";

    // A tick's reply with the market closed stops the timer and clears the flag.
    market->setAlwaysOpen(false);
    // Makes sure the next tick takes the plain path, whose reply stops the timer when the market
    // is closed.
    root.setRepeat(false);
    page.cycle()->tick();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !page.isTimerRunning(); }, 10000));
    EXPECT_FALSE(root.isRun());

    // A page that must not refresh shows the first reply and keeps no timer, market open or not.
    market->setAlwaysOpen(true);
    IndexShareTimePage picture(QRect(0, 0, 320, 300), &holder);
    picture.setDontStartTimer(true);
    // The reply still sets the shared market flag to true, as the next line checks. It is the
    // page's own setting that keeps the timer off, even when startTimer() is called directly
    // below.
    ASSERT_TRUE(load(picture, holder, "sz399001"));
    EXPECT_TRUE(root.isRun());
    EXPECT_FALSE(picture.isTimerRunning());
    picture.startTimer();
    EXPECT_FALSE(picture.isTimerRunning());
}

TEST_F(IndexChartsTest, FallsBackToHttpAndTicksDoNot)
{
    refuseSocket();
    IndexHolder holder;
    IndexShareTimePage page(QRect(0, 0, 320, 459), &holder);
    ASSERT_TRUE(load(page, holder, "sz399005")) << holder.starts.size() << " " << holder.finishes.size() << " "
                                                << httpRequests(kIndexShareOp) << " " << httpRequests("findMinDateHis") << " "
                                                << standin().requestLog().size() << " " << indexText(page, "lbIndexPrice").toStdString();
    EXPECT_EQ(httpRequests(kIndexShareOp), 1);
    EXPECT_EQ(indexText(page, "lbIndexPrice"), QString::asprintf("%.2f", market->quote("sz399005")->last));
    // The reply over HTTP starts the timer just as one over the socket does, although plain ticks
    // have no fallback of their own.
    ASSERT_TRUE(page.isTimerRunning());
    // A plain tick on the closed socket sends nothing anywhere.
    page.cycle()->tick();
    qmxtest::wait(100);
    EXPECT_EQ(httpRequests(kIndexShareOp), 1);
    // A repeat-flag tick runs the full request, with its fallback.
    root.setRepeat(true);
    // Taken before the tick, so that the report of the first load does not end the wait below.
    const int done = holder.done();
    page.cycle()->tick();
    ASSERT_TRUE(qmxtest::waitFor([&] { return holder.done() > done; }, 30000));
    EXPECT_EQ(httpRequests(kIndexShareOp), 2);
    // Its load is over before the next request: a GET of the same address still loading would take
    // the next one in instead of sending it, and answer it with this reply.
    ASSERT_TRUE(qmxtest::waitFor([] { return HttpQueue::shared().loadCount() == 0 && HttpQueue::shared().waitingCount() == 0; }, 30000));

    // A time-out reaches the holder as a failure of the intraday page.
    HttpQueue::shared().setTimeout(300);
    standin().setReply(kIndexShareOp, QByteArray(R"({"isRun":true})"), 200, 3000);
    page.setFullcode(QString());
    const int failures = int(holder.failures.size());
    page.beganToRefresh("sz399005");
    ASSERT_TRUE(qmxtest::waitFor([&] { return holder.failures.size() > failures; }, 30000))
        << holder.finishes.size() << " finishes";
    // Reporter 0 is the number the intraday page also uses for its starts and finishes.
    EXPECT_EQ(holder.failures.last(), 0);
}

TEST_F(IndexChartsTest, BadRepliesChangeOnlyWhatTheyCarry)
{
    connectSocket();
    IndexHolder holder;
    IndexShareTimePage page(QRect(0, 0, 320, 459), &holder);
    ASSERT_TRUE(load(page, holder, "sh000001"));
    const QString price = indexText(page, "lbIndexPrice");
    // Texts and numbers are shown as they are, while null and a list leave the count empty. In
    // none of the three cases is there a usable quote, so the price has to stay.
    const struct {
        const char *what;
        QVariantMap reply;
        const char *up;
        const char *ping;
    } cases[] = {
        {"rise null, counts as texts", {{"rise", QVariant::fromValue(nullptr)}, {"ping", "12"}, {"down", 3}}, "", "12"},
        {"quote not an object", {{"sh000001", "broken"}, {"rise", 5}, {"ping", QVariantList{1}}}, "5", ""},
        {"quote missing", {{"rise", 7}, {"ping", 8}, {"down", 9}}, "7", "8"},
    };
    // The replies go straight into the page, one after another and without a reset. Each expected
    // text differs from that of the case before ("", "5", "7" and "12", "", "8"), so a label that
    // was not written again would be noticed.
    for (const auto &c : cases) {
        page.showAllDate(c.reply);
        EXPECT_EQ(indexText(page, "lbIndexPrice"), price) << c.what;
        EXPECT_EQ(indexText(page, "lbIndexUp"), QString::fromLatin1(c.up)) << c.what;
        EXPECT_EQ(indexText(page, "lbIndexPing"), QString::fromLatin1(c.ping)) << c.what;
    }
}

TEST_F(IndexChartsTest, PageAndPictureLayouts)
{
    connectSocket();
    IndexHolder holder;
    const struct {
        bool picture;
        int chartTop;
        int chartHeight;
        bool nameShown;
    } cases[] = {{false, 5, 459 - 131, false}, {true, 30, 459 - 140, true}};
    for (const auto &c : cases) {
        // Both forms are owned by the pointer and go at the end of each pass, before the holder
        // they report to.
        std::unique_ptr<IndexShareTimePage> page(c.picture ? IndexShareTimePage::createForPaint(QRect(0, 0, 320, 459), &holder)
                                                          : new IndexShareTimePage(QRect(0, 0, 320, 459), &holder));
        const QRect chart = page->indexShareTimeView()->geometry();
        EXPECT_EQ(chart, QRect(5, c.chartTop, 310, c.chartHeight)) << c.picture;
        EXPECT_EQ(ui::tag(page->headerView()), IndexShareTimePage::kHeaderTag);
        // The header starts where the chart ends: 5 + 328 = 333 on the page and 30 + 319 = 349 in
        // the picture.
        EXPECT_EQ(page->headerView()->y(), chart.y() + chart.height()) << c.picture;
        // The page has not been shown yet, so isVisible() would be false in both forms.
        // isVisibleTo() tells whether the label would show along with its page.
        EXPECT_EQ(page->label("lbStockName")->isVisibleTo(page.get()), c.nameShown);
        if (c.picture)
            page->setDontStartTimer(true);
        ASSERT_TRUE(load(*page, holder, "sh000001"));
        EXPECT_EQ(indexText(*page, "lbStockName"), "sh000001 上证指数");
        if (c.picture) {
            EXPECT_FALSE(page->isTimerRunning());
            page->show();
            ASSERT_TRUE(qmxtest::waitFor([&] { return page->indexShareTimeView()->mab(); }, 10000));
            const QString shot = qmxtest::screenshot(page.get(), QStringLiteral("index_intraday_picture"));
            EXPECT_FALSE(shot.isEmpty());
        }
        page->findChild<QPushButton *>("btnIndexDetail")->click();
        // One holder serves both passes, so its count goes on from 1 to 2.
        EXPECT_EQ(holder.details, c.picture ? 2 : 1);
    }
}

TEST_F(IndexChartsTest, LandscapeHeaderLeadersAndTimerRules)
{
    connectSocket();
    // The screen takes its code from this shared entry, so it has to be there before
    // getSelfFullcodeWithParmer() runs.
    QMXCache::shareQMXCache().putValueToParamDictionary(IndexStockModel, QStringLiteral("sz399001"), FullcodeKey);
    IndexShareTimeLandscape screen;
    screen.loadViewIfNeeded();
    screen.getSelfFullcodeWithParmer(true);
    EXPECT_EQ(screen.fullcode(), "sz399001");
    EXPECT_EQ(screen.sFullcode(), "s_sz399001");
    EXPECT_EQ(screen.macode(), "sz01");
    EXPECT_EQ(indexText(screen, "lbStockName"), "深证成指");
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen.isTimerRunning(); }, 10000)) << "an open market starts it";
    // The live reply has to be in before the made-up data below is shown, or it could overwrite
    // the values under test.
    ASSERT_TRUE(settle());
    EXPECT_EQ(indexText(screen, "lbZjcj"), QString::asprintf("%.2f", market->quote("sz399001")->last));
    EXPECT_FALSE(indexText(screen, "lbStockNameOne").isEmpty());
    EXPECT_FALSE(indexText(screen, "lbStockNameTwo").isEmpty());
    EXPECT_EQ(screen.indexShareTimeView()->geometry(), QRect(5, 3, 568 - 140, 261));

    // High, low and open against the previous close.
    const QVariantMap quote{{"zjcj", 10.5}, {"zrsp", 10.0}, {"zgcj", 10.0}, {"zdcj", 9.5}, {"jrkp", 10.2},
                            {"rate", 5.0},  {"amt", 0.5},   {"cjsl", 123456789LL}, {"cjje", 98765.0}, {"time", "14:01:02"}};
    // This screen finds its quote under the code with the "s_" prefix. Against a previous close of
    // 10.0 the high of 10.0 is white, the low of 9.5 green and the open of 10.2 red.
    screen.showAllData({{"s_sz399001", quote}});
    EXPECT_EQ(indexColor(screen, "lbZgcj"), QColor(255, 255, 255)) << "equal to the previous close";
    EXPECT_EQ(indexColor(screen, "lbZdcj"), QColor(0, 255, 0));
    EXPECT_EQ(indexColor(screen, "lbJrkp"), QColor(255, 0, 0));
    EXPECT_EQ(indexColor(screen, "lbZjcj"), CommonUtil::getRateColor(5.0f));
    EXPECT_EQ(indexText(screen, "lbZgcj"), "10.00");
    EXPECT_EQ(indexText(screen, "lbZrkp"), "10.00");
    EXPECT_EQ(indexText(screen, "lbRate"), "5.00%");
    EXPECT_EQ(indexText(screen, "lbTime"), "14:01:02");
    EXPECT_EQ(indexText(screen, "lbCjsl"), CommonUtil::formatDateForLong(123456789LL));
    // 98765 divided by ten thousand is 9.8765, shown with two decimals as 9.88 and the sign for
    // ten thousand.
    EXPECT_EQ(indexText(screen, "lbCjje"), "9.88万");

    // The leaders: only the first two, non-objects leave their row empty.
    const auto leader = [](const char *jc, double rate) { return QVariantMap{{"jc", QString::fromUtf8(jc)}, {"rate", rate}}; };
    const struct {
        const char *what;
        QVariant maxList;
        const char *one;
        const char *two;
        const char *rateOne;
    } lists[] = {
        {"five", QVariantList{leader("甲", 9.99), leader("乙", 8.5), leader("丙", 7), leader("丁", 6), leader("戊", 5)}, "甲", "乙", "9.99%"},
        {"one", QVariantList{leader("甲", -1.5)}, "甲", "", "-1.50%"},
        {"non-objects", QVariantList{QStringLiteral("x"), 3}, "", "", ""},
    };
    // These replies carry leaders and no quote, so the price of 10.50 set above has to survive
    // each of them. A list shorter than two must also empty the rows it does not fill.
    for (const auto &l : lists) {
        screen.showAllData({{"maxList", l.maxList}});
        EXPECT_EQ(indexText(screen, "lbStockNameOne"), QString::fromUtf8(l.one)) << l.what;
        EXPECT_EQ(indexText(screen, "lbStockNameTwo"), QString::fromUtf8(l.two)) << l.what;
        EXPECT_EQ(indexText(screen, "lbRateOne"), QString::fromLatin1(l.rateOne)) << l.what;
        EXPECT_EQ(indexText(screen, "lbZjcj"), "10.50") << l.what << ": no quote keeps the values";
    }

    // Timer: a first reply with false leaves it as it was; a tick's reply with false stops it.
    screen.closeTimer();
    screen.httpRequestFinish(QVariantMap{{"isRun", true}});
    EXPECT_TRUE(screen.isTimerRunning());
    screen.httpRequestFinish(QVariantMap{{"isRun", false}});
    EXPECT_TRUE(screen.isTimerRunning());
    screen.httpRequestFinishOnTimer(QVariantMap{{"isRun", false}});
    EXPECT_FALSE(screen.isTimerRunning());
    // The same reply as above, now with the timer stopped: a first reply with false neither stops
    // a running timer nor starts a stopped one.
    screen.httpRequestFinish(QVariantMap{{"isRun", false}});
    EXPECT_FALSE(screen.isTimerRunning());
    // A reply with no value at all counts as no permission to run, so the timer stays off.
    screen.httpRequestFinish(QVariant());
    EXPECT_FALSE(screen.isTimerRunning());
}
