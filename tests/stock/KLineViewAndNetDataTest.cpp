#include "stock/KLineViewAndNetData.h"

#include "QuoteSocketServer.h"
#include "StandinServer.h"
#include "net/BaseUrls.h"
#include "net/NetWorkManage.h"
#include "net/QMXBaseManager.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXHttpError.h"
#include "net/QMXStockManager.h"
#include "platform/Keychain.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "support/MarketStandinFixture.h"
#include "support/QuoteSocket.h"
#include "support/WidgetHelpers.h"


#include <gtest/gtest.h>

namespace {

// Records what a chart reports, so tests can wait on counts instead of on the network. Each
// callback also checks that the reporter number is 1.
struct KLineReports : QuotationHttpResultDelegate {
    int starts = 0, finishes = 0;
    QStringList failures; // the error of each failure ("" for none)
    void quotationHttpStart(int reporter) override
    {
        EXPECT_EQ(reporter, 1);
        ++starts;
    }
    void quotationHttpFinish(int reporter) override
    {
        EXPECT_EQ(reporter, 1);
        ++finishes;
    }
    void quotationHttpFaild(int reporter, const QString &error) override
    {
        EXPECT_EQ(reporter, 1);
        failures << error;
    }
    // Loads that have ended either way. Starts are left out, so a rise in this number means that a
    // load is over.
    int done() const { return finishes + int(failures.size()); }
};

// Owns the socket, the report counter and the chart, and undoes the static socket source and the
// managers' state around each test. A test that needs a chart with another lifetime or delegate
// creates its own.
class KLineLoadingTest : public qmxtest::MarketStandinFixture {
protected:
    void SetUp() override
    {
        MarketStandinFixture::SetUp();
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        socket.setAutomaticTimer(false);
    }
    void TearDown() override
    {
        // The chart goes first, while the delegate and socket it may still use are alive.
        m_chart.reset();
        // The source is static and its lambda captures this fixture, so leaving it set would hand
        // a later chart a dangling pointer.
        KLineViewAndNetData::setSocketSource({});
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        MarketStandinFixture::TearDown();
    }

    // A phone-sized chart that reports its loads to `reports`; it lives until the test ends.
    KLineViewAndNetData &reportingChart()
    {
        // The chart gets the plain address of `reports`, a member of the same fixture; the reset
        // in TearDown ends the chart before that member goes away.
        m_chart = std::make_unique<KLineViewAndNetData>(QRect(0, 0, 320, 568));
        m_chart->setHttpDelegate(&reports);
        return *m_chart;
    }

    void connectSocket()
    {
        qmxtest::connectQuoteSocket(socket, standin());
        KLineViewAndNetData::setSocketSource([this] { return &socket; });
    }
    // A socket whose connection is refused: a port that was free a moment ago.
    void refuseSocket()
    {
        qmxtest::refuseQuoteSocket(socket);
        KLineViewAndNetData::setSocketSource([this] { return &socket; });
    }

    // Starts a load and waits until it finishes or fails. True means only that it ended, so
    // callers check finishes or failures themselves. The chart must already report to the
    // `reports` passed in, or the wait runs out.
    bool load(KLineViewAndNetData &chart, KLineReports &reports, const QString &code, int cycle, qint64 number)
    {
        // Taken before the call, so that a report made during klineDataForHttp itself also counts.
        const int before = reports.done();
        chart.klineDataForHttp(code, cycle, QString(), number, KLineDAndX_XD);
        return qmxtest::waitFor([&] { return reports.done() > before; }, 10000);
    }

    KLineReports reports;
    QMXBaseSocket socket;

private:
    std::unique_ptr<KLineViewAndNetData> m_chart;
};

TEST_F(KLineLoadingTest, DayBarsOverTheSocketEndAtTheNewestBar)
{
    connectSocket();
    KLineViewAndNetData &chart = reportingChart();
    // Cycle 5 is the day chart, as the operation name below confirms.
    ASSERT_TRUE(load(chart, reports, "sh600000", 5, 250));
    EXPECT_EQ(reports.starts, 1);
    EXPECT_EQ(reports.finishes, 1);
    const QList<QuoteSocketServer::Request> requests = standin().quoteServer()->requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].operation, "findDayDateKlineList");
    EXPECT_EQ(requests[0].field("fdms"), "sh600000");
    EXPECT_EQ(requests[0].field("num"), "250");
    // A first load names no date and so ends at the newest bar; only a request for older bars
    // carries one.
    EXPECT_EQ(requests[0].field("date"), "");
    EXPECT_EQ(requests[0].field("dAndx"), "xd");
    const KLineSeries &s = chart.series();
    ASSERT_EQ(s.netKLineArray().size(), 250);
    EXPECT_EQ(s.netKLineArray().first().index, 0u);
    // resultArray is the part on show. Its last bar equals the last bar loaded, so the chart opens
    // at its right-hand end.
    EXPECT_EQ(s.resultArray().last().stockdate, s.netKLineArray().last().stockdate);
    EXPECT_EQ(chart.coordinateArray().size(), chart.candlesNumber());
    EXPECT_EQ(chart.fullcode(), "sh600000");
    EXPECT_FALSE(s.netKLineArray().last().stockname.isEmpty());
    qmxtest::screenshot(&chart, QStringLiteral("kline_standin_day"));
}

TEST_F(KLineLoadingTest, RefusedSocketFallsBackToHttp)
{
    refuseSocket();
    KLineViewAndNetData &chart = reportingChart();
    const qsizetype httpBefore = standin().requestLog().size();
    ASSERT_TRUE(load(chart, reports, "sh600000", 5, 250));
    // The refused socket is not reported as a failure: the delegate sees a single finish, and the
    // server a single HTTP request.
    EXPECT_EQ(reports.finishes, 1);
    ASSERT_EQ(standin().requestLog().size(), httpBefore + 1);
    const StandinRequest http = standin().requestLog().last();
    EXPECT_EQ(http.operation, "findDayDateKlineList");
    EXPECT_TRUE(http.rawQuery.contains("num=250"));
    EXPECT_EQ(chart.series().netKLineArray().size(), 250);
}

TEST_F(KLineLoadingTest, CountZeroSendsNoCountOnTheSocketAndZeroOverHttp)
{
    connectSocket();
    KLineViewAndNetData &chart = reportingChart();
    ASSERT_TRUE(load(chart, reports, "sh600000", 5, 0));
    // field() gives an empty string here, while the HTTP query further down spells the same count
    // out as num=0. Both transports still have to bring back bars.
    EXPECT_EQ(standin().quoteServer()->requests().last().field("num"), "");
    EXPECT_FALSE(chart.series().netKLineArray().isEmpty());

    // The connected socket has to be closed before it is pointed at a refused port, otherwise the
    // second load would not take the HTTP path.
    socket.close();
    refuseSocket();
    ASSERT_TRUE(load(chart, reports, "sh600000", 5, 0));
    EXPECT_TRUE(standin().requestLog().last().rawQuery.contains("num=0"));
}

TEST_F(KLineLoadingTest, ThreeHundredBarsWithALimitOf250)
{
    connectSocket();
    KLineViewAndNetData &chart = reportingChart();
    ASSERT_TRUE(load(chart, reports, "sh600000", 5, 300));
    const KLineSeries &s = chart.series();
    ASSERT_EQ(s.netKLineArray().size(), 300);
    // Loading is not cut to this limit: all 300 bars are kept, and only the number shown at once
    // is held to 250. The furthest window back therefore starts at index 300 - 250 = 50.
    EXPECT_EQ(s.maxShowKLineNumber(), 250);
    // pan all the way back: the first reachable bar is the 51st
    chart.panGesture(NewKLineView::GesturePhase::Began, QPointF(10, 50));
    // A drag of 4990 on a chart 320 wide goes far past the data, so the result shows where panning
    // is clamped.
    chart.panGesture(NewKLineView::GesturePhase::Changed, QPointF(5000, 50));
    chart.panGesture(NewKLineView::GesturePhase::Ended, QPointF(5000, 50));
    EXPECT_EQ(s.resultArray().first().stockdate, s.netKLineArray()[50].stockdate);
}

TEST_F(KLineLoadingTest, UnknownCodeIsAFailureWithoutError)
{
    connectSocket();
    KLineViewAndNetData &chart = reportingChart();
    ASSERT_TRUE(load(chart, reports, "sh999998", 5, 250));
    // One failure with an empty error text, unlike a failed HTTP connection, which comes with a
    // message.
    ASSERT_EQ(reports.failures, QStringList{QString()});
    EXPECT_TRUE(chart.isClearDrawRect());
    // The caption falls back to dashes instead of keeping figures from an earlier stock.
    EXPECT_EQ(chart.captionPieces(false)[0].text, "总:----");
}

TEST_F(KLineLoadingTest, EveryCycle)
{
    connectSocket();
    // Indexed by cycle number, so the order matters: 0 to 4 are the minute charts, 5 is day, 6
    // week and 7 month.
    const char *operations[] = {"find5MinDataKlineList",  "find10MinDataKlineList", "find15MinDataKlineList",
                                "find30MinDataKlineList", "find60MinDataKlineList", "findDayDateKlineList",
                                "findWeekDateKlineList",  "findMonthDateKlineList"};
    KLineViewAndNetData &chart = reportingChart();
    for (int cycle = 0; cycle <= 7; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(load(chart, reports, "sz000001", cycle, 60));
        EXPECT_EQ(standin().quoteServer()->requests().last().operation, operations[cycle]);
        // The same chart and counter serve every cycle, so finishes grows by one each time; a
        // doubled or missing report would show up here.
        EXPECT_EQ(reports.finishes, cycle + 1);
        EXPECT_FALSE(chart.series().netKLineArray().isEmpty());
        EXPECT_FALSE(chart.coordinateArray().isEmpty());
        if (cycle == 2)
            qmxtest::screenshot(&chart, QStringLiteral("kline_standin_15min"));
    }
}

// Replies that are not what they should be: what parses is shown, nothing crashes.
TEST_F(KLineLoadingTest, BadRepliesShowWhatParsed)
{
    KLineViewAndNetData &chart = reportingChart();
    // Records end with a semicolon and their fields are split by commas: the date first, the price
    // fifth. Two complete records give the 2 bars expected below, and the three-field piece added
    // in one case gives none.
    const QString good = "20240101,10,11,9,10.5,1000;20240102,10.5,12,10,11,2000;";
    struct Case {
        const char *name;
        QVariantMap reply;
        int bars;
        QString fullcode;
    } cases[] = {
        {"kline a number", {{"kline", 5}}, 0, ""},
        {"kline missing", {{"fdm", "sh600000"}}, 0, ""},
        {"record cut in half", {{"kline", good + "20240103,11,1"}}, 2, ""},
        {"oldData a list, exList null", {{"kline", good}, {"oldData", QVariantList{1, 2}}, {"exList", QVariant()}}, 2, ""},
        {"fdm with a slash", {{"kline", good}, {"fdm", "../sh600000"}}, 2, ""},
        {"fdm plain", {{"kline", good}, {"fdm", "sh600000"}, {"jc", 7}}, 2, "sh600000"},
        {"not an object", {}, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the bars of the previous case, which could otherwise be counted for a reply that
        // parsed to nothing.
        chart.cleanDraw();
        const int finishes = reports.finishes;
        chart.klineHttpFinish(c.reply);
        EXPECT_EQ(chart.series().netKLineArray().size(), c.bars);
        // A reply without bars must not count as a finish; one with bars counts once, even if its
        // other fields are malformed.
        EXPECT_EQ(reports.finishes, finishes + (c.bars > 0 ? 1 : 0));
        if (c.bars > 0) {
            // The code is taken only in its plain form; "../sh600000" leaves it empty, though the
            // bars are still shown.
            EXPECT_EQ(chart.series().netKLineArray().first().fullcode, c.fullcode);
        }
        // Drawing must also survive a chart left empty by a bad reply.
        chart.renderImage();
    }
    // Not even a map. Nothing is compared afterwards; the call just has to return.
    chart.klineHttpFinish(QVariant(QStringLiteral("text")));
}

TEST_F(KLineLoadingTest, OldDataSeedsTheIndicators)
{
    KLineViewAndNetData chart(QRect(0, 0, 320, 568));
    // Dated 20240102, so it applies to the second of the three bars. The third then continues from
    // it: ema12 = 11.5 * 2/13 + 10.9 * 11/13, about 10.992. The expected value below passes 10.9
    // through float first, because the bar stores the seed with that precision.
    const QVariantMap seed{{"stockdate", 20240102}, {"dif", 0.5}, {"dea", 0.25}, {"bar", 0.5},
                           {"ema12", 10.9}, {"ema26", 10.4}, {"kdjk", 60.0}, {"kdjd", 55.0}, {"kdjj", 70.0}};
    chart.klineHttpFinish(QVariantMap{{"kline", "20240101,10,11,9,10.5,1000;20240102,10.5,12,10,11,2000;"
                                                "20240103,11,12,10.5,11.5,3000;"},
                                      {"oldData", seed}});
    const QList<KLine> &bars = chart.series().netKLineArray();
    ASSERT_EQ(bars.size(), 3);
    EXPECT_TRUE(bars[1].isHasIndex);
    EXPECT_FLOAT_EQ(bars[1].dif, 0.5f);
    EXPECT_FLOAT_EQ(bars[1].kdjk, 60.0f);
    // the next bar continues from the seed
    EXPECT_FLOAT_EQ(bars[2].ema12, float(11.5 * 2.0 / 13 + double(float(10.9)) * 11.0 / 13));
}

TEST_F(KLineLoadingTest, OlderBarsAfterAPullAndTheirFallback)
{
    connectSocket();
    KLineViewAndNetData &chart = reportingChart();
    ASSERT_TRUE(load(chart, reports, "sh600000", 5, 30));
    // Kept as the reference point: the next request must name this date, and the bars it brings
    // must be older.
    const qint64 oldest = chart.series().netKLineArray().first().stockdate;
    chart.setRightPullAddMoreTimes(1);
    chart.panGesture(NewKLineView::GesturePhase::Began, QPointF(10, 50));
    chart.panGesture(NewKLineView::GesturePhase::Changed, QPointF(100, 50));
    // Checked before the finger lifts: dragging 90 to the right arms the pull, and the Ended phase
    // below then sends the request.
    EXPECT_EQ(chart.rightPullType(), 2);
    // Must be read before Ended, since that call may already lead to a report.
    const int before = reports.done();
    chart.panGesture(NewKLineView::GesturePhase::Ended, QPointF(100, 50));
    ASSERT_TRUE(qmxtest::waitFor([&] { return reports.done() > before; }, 10000));
    const QuoteSocketServer::Request older = standin().quoteServer()->requests().last();
    // "x" asks for older bars from the given date, where the first load sent "xd".
    EXPECT_EQ(older.field("dAndx"), "x");
    EXPECT_EQ(older.field("date"), QString::number(oldest));
    // The 30 older bars are put in front of the 30 already held, not in place of them.
    EXPECT_EQ(chart.series().netKLineArray().size(), 60);
    EXPECT_EQ(chart.series().netKLineArray().first().stockdate < oldest, true);
    EXPECT_EQ(chart.offsetX(), 0);
    EXPECT_FALSE(chart.isSaveKLineData());

    // the same pull with the socket gone repeats the older-bars request over HTTP
    socket.close();
    refuseSocket();
    // Read again, because the first pull moved the oldest bar further back.
    const qint64 oldest2 = chart.series().netKLineArray().first().stockdate;
    const int before2 = reports.done();
    // Calls the loading step directly, without a gesture, since only the transport differs this
    // time.
    chart.leftPullAddMoreData(oldest2);
    ASSERT_TRUE(qmxtest::waitFor([&] { return reports.done() > before2; }, 10000));
    const StandinRequest http = standin().requestLog().last();
    EXPECT_TRUE(http.rawQuery.contains("dAndx=x"));
    EXPECT_TRUE(http.rawQuery.contains("date=" + QByteArray::number(oldest2)));
    // 60 bars plus another 30, so a reply over HTTP is merged just like one over the socket.
    EXPECT_EQ(chart.series().netKLineArray().size(), 90);
}

TEST_F(KLineLoadingTest, HttpFailureIsReportedAndClearsThePull)
{
    refuseSocket();
    BaseUrls::setCurrent(BaseUrls::singleServer("127.0.0.1", 1, 1, 1)); // nothing listens
    QMXStockManager::netWorkRelease();
    KLineViewAndNetData &chart = reportingChart();
    ASSERT_TRUE(load(chart, reports, "sh600000", 5, 250));
    ASSERT_EQ(reports.failures.size(), 1);
    // The error text comes through to the delegate, so this case can be told from an unknown code,
    // whose text is empty.
    EXPECT_FALSE(reports.failures[0].isEmpty());
    EXPECT_FALSE(chart.isSaveKLineData());
}

TEST_F(KLineLoadingTest, ReportsFollowTheCurrentDelegate)
{
    connectSocket();
    KLineViewAndNetData chart(QRect(0, 0, 320, 568));
    // Declared after the chart and so destroyed before it; the chart must have let go of this
    // delegate by then.
    KLineReports first;
    chart.setHttpDelegate(&first);
    chart.klineDataForHttp("sh600000", 5, QString(), 60, KLineDAndX_XD);
    // Switched while the load is still under way. The start was reported inside klineDataForHttp,
    // hence the 1 below, but the finish has to go to the current delegate, which is now none.
    chart.setHttpDelegate(nullptr);
    // No delegate is left to count reports, so the arrival of bars is what shows that the load
    // ended.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !chart.series().netKLineArray().isEmpty(); }, 10000));
    EXPECT_EQ(first.starts, 1);
    EXPECT_EQ(first.done(), 0);

    // a chart freed before its reply is never called
    auto gone = std::make_unique<KLineViewAndNetData>(QRect(0, 0, 320, 568));
    gone->klineDataForHttp("sh600000", 5, QString(), 60, KLineDAndX_XD);
    // Frees the chart with its request outstanding; the wait that follows gives the reply time to
    // arrive for an object that no longer exists.
    gone.reset();
    qmxtest::wait(300);
}

} // namespace

namespace {

// The stand-in's seed is the first returned bar with MACD and KDJ over the 100 bars before it:
// the chart continues from it, so its values at that bar are the stand-in's.
TEST_F(KLineLoadingTest, TheStandinSeedsTheFirstBar)
{
    connectSocket();
    KLineViewAndNetData &chart = reportingChart();
    ASSERT_TRUE(load(chart, reports, "sh600000", 5, 120));
    const QList<KLine> &bars = chart.series().netKLineArray();
    ASSERT_EQ(bars.size(), 120);
    // The seed has to match the very first bar, so that no bar of the series is calculated without
    // earlier history.
    EXPECT_TRUE(bars.first().isHasIndex);
    // a MACD chain begun 100 bars earlier: its DIF is not the 0 of a chain begun at this bar
    EXPECT_NE(bars.first().dif, 0.0f);
    // An average begun at this bar would equal the bar's own price, so a difference shows that the
    // seed was used.
    EXPECT_NE(bars.first().ema12, bars.first().realprice);
}

} // namespace
