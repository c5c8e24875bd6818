#include "arena/DrawKLine.h"

#include "ArenaSupport.h"
#include "arena/KlineArenaPlay.h"
#include "net/HttpQueue.h"
#include "platform/Gestures.h"
#include "net/NetWorkManage.h"
#include "net/QMXStockManager.h"
#include "stock/KLineViewDelegate.h"
#include "stock/QuotationHttpResultDelegate.h"
#include "support/MarketStandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QTcpServer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using arenatest::barObject;
using arenatest::tradingDay;

namespace {

// Keeps the reported pairs in order of arrival, so a test can check both how many reports came and
// what they held.
struct PriceReports : KLineViewDelegate {
    QList<QPair<float, float>> prices;
    void klineArenaShowRealprice(float realprice, float yesterday) override { prices.append({realprice, yesterday}); }
};

// Collects the outcome of a load. Finishes and failures are kept apart so that a test can demand
// exactly one of them.
struct LoadReports : QuotationHttpResultDelegate {
    int finishes = 0;
    QStringList failures, toasts;
    void quotationHttpFinish(int) override { ++finishes; }
    void quotationHttpFaild(int, const QString &error) override { failures << error; }
    void quotationShowToast(const QString &text) override { toasts << text; }
    // Counts both outcomes, so a wait on done() also ends when the load fails, rather than running
    // into its time limit.
    int done() const { return finishes + int(failures.size()); }
};

QList<qint64> dates(const DrawKLine &chart)
{
    QList<qint64> list;
    for (const KLine &bar : chart.series().netKLineArray())
        list << bar.stockdate;
    return list;
}

// The 60 bars of a walk with limit days, pushed one by one, the last one a limit-up day.
void pushSixtyBars(DrawKLine &chart)
{
    double close = 12.40;
    for (int i = 0; i < 60; ++i) {
        // Bars 17 and 59 rise by 10 % and bar 25 falls by 10.1 %; the other days stay within 1.8 %
        // either way, far from the 9.6 % at which a badge appears. Bar 0 has sin(0) = 0 and so
        // keeps the close of 12.40.
        const double move = i == 17 ? 1.10 : i == 25 ? 0.899 : i == 59 ? 1.10 : 1.0 + 0.018 * std::sin(i * 0.9);
        const double previous = close;
        // Closes are rounded to the cent, so a limit day's rate can differ a little from 10 %. The
        // next bar takes this rounded value as its previous close, which keeps the walk
        // consistent.
        close = std::round(previous * move * 100) / 100;
        QVariantMap bar = barObject(tradingDay(i), close, previous);
        // Ordinary days get a volume between 80000 and 120000. The three limit days lie outside
        // 0.95 to 1.05 and get 90000 more.
        bar["volume"] = 80000 + int(40000 * std::abs(std::sin(i * 1.7))) + (move > 1.05 || move < 0.95 ? 90000 : 0);
        chart.klineArenaParserJsonForOne(bar);
    }
}

// Three bars closing at 10, 11 and 12, shown.
void showThreeRisingBars(DrawKLine &chart)
{
    // Each previous close is 0.5 lower, so the rates are about 5.3, 4.8 and 4.3 %: rising days,
    // yet none of them a limit day that would add a badge or a sound.
    for (int i = 0; i < 3; ++i)
        chart.klineArenaParserJsonForOne(barObject(tradingDay(i), 10 + i, 10 + i - 0.5));
    // The range is a start and a length: {0, 3} shows bars 0, 1 and 2.
    chart.series().calculationShowArray({0, 3});
}

// The log is a member, so its sink is in place before the test body creates a chart and outlives
// that chart.
class ArenaChartTest : public ::testing::Test {
protected:
    arenatest::SoundLog sounds;
};

TEST_F(ArenaChartTest, InitialisationFixesSixtyCandlesWithoutDatesOrPanning)
{
    DrawKLine chart(QRect(0, 0, 568, 240));
    EXPECT_FALSE(chart.isShowLine());
    EXPECT_FALSE(chart.isCanMoveKLineView());
    EXPECT_FALSE(chart.isCanShowWhiteLine());
    EXPECT_FALSE(chart.isDrawVolumeText());
    EXPECT_EQ(chart.maxForKLineShow(), 60);
    EXPECT_FALSE(chart.isCalculationRate());
    EXPECT_FALSE(chart.isShowDate());
    // The chart starts without recognisers; the one for the long press comes with
    // setIsCreateLineData(true), which the preview test below covers.
    EXPECT_EQ(chart.panRecognizer(), nullptr);
    EXPECT_EQ(chart.longPressRecognizer(), nullptr);
    EXPECT_GE(chart.candlesNumber(), 60);
}

TEST_F(ArenaChartTest, TheMarksRectangles)
{
    // The chart's height in pixels. It bounds the marks: the large badge ends at the bottom edge,
    // 87 + 63 = 150.
    const int h = 150;
    // The low, high and close are y positions, not prices, so the low is the larger number. The
    // index counts from 1, which makes 5 of 5 the last candle.
    struct Case {
        const char *what;
        int b1s2;
        float rate, low, high, close;
        int index, count;
        QList<DrawKLine::Mark> expected;
    };
    // With x = 100 an arrow 16 wide starts at 92 and a badge 18 wide at 91. A buy sits 2 above the
    // low's position (50 gives 48), a sell 21 above the high's (30 gives 9), and a badge ends at
    // the close (40 - 24 = 16). Results above the top become 0, and the buy arrow goes no lower
    // than 129. The large badge has a fixed x of 340 and appears for the last candle alone.
    const Case cases[] = {
        {"buy under the candle", 1, 0.0f, 50, 20, 30, 1, 5, {{"kline_buy_bg", QRectF(92, 48, 16, 23)}}},
        {"buy at the bottom stays inside", 1, 0.0f, 150, 120, 140, 1, 5, {{"kline_buy_bg", QRectF(92, 129, 16, 23)}}},
        {"sell over the candle", 2, 0.0f, 50, 30, 40, 1, 5, {{"kline_sell_bg", QRectF(92, 9, 16, 23)}}},
        {"sell at the top stays inside", 2, 0.0f, 50, 10, 40, 1, 5, {{"kline_sell_bg", QRectF(92, 0, 16, 23)}}},
        {"limit up", 0, 10.5f, 50, 20, 40, 2, 5, {{"kline_limit_bg", QRectF(91, 16, 18, 24)}}},
        {"limit down near the top", 0, -10.0f, 50, 5, 10, 2, 5, {{"kline_drop_bg", QRectF(91, 0, 18, 24)}}},
        {"9.6 exactly: no badge", 0, 9.6f, 50, 20, 40, 5, 5, {}},
        {"-9.6 exactly: no badge", 0, -9.6f, 50, 20, 40, 5, 5, {}},
        {"buy and limit up on the last candle", 1, 10.5f, 60, 20, 40, 5, 5,
         {{"kline_buy_bg", QRectF(92, 58, 16, 23)}, {"kline_limit_bg", QRectF(91, 16, 18, 24)},
          {"kline_limit_max_bg", QRectF(340, 87, 81, 63)}}},
        {"limit down on the last candle", 0, -10.1f, 60, 20, 40, 5, 5,
         {{"kline_drop_bg", QRectF(91, 16, 18, 24)}, {"kline_drop_max_bg", QRectF(340, 87, 81, 63)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KLineCoordinate k;
        // These fields normally come out of the chart's own scaling. Filling them by hand tests
        // the placement of the marks without any series or widget.
        k.coordinateX = 100;
        k.b1s2 = c.b1s2;
        k.rate = c.rate;
        k.minimum = c.low;
        k.maximum = c.high;
        k.realprice = c.close;
        EXPECT_EQ(DrawKLine::marksFor(k, c.index, c.count, h), c.expected);
    }
}

TEST_F(ArenaChartTest, TheLimitSoundAndThePriceReportFollowRedrawRequestsNotExposes)
{
    DrawKLine chart(QRect(0, 0, 568, 240));
    PriceReports prices;
    chart.setDelegate(&prices);
    chart.klineArenaParserJsonForOne(barObject(tradingDay(0), 10.00, 9.80));
    chart.klineArenaParserJsonForOne(barObject(tradingDay(1), 10.20, 10.00));
    chart.klineArenaParserJsonForOne(barObject(tradingDay(2), 11.22, 10.20)); // +10 %
    ASSERT_TRUE(sounds.names.isEmpty()); // arriving bars draw nothing yet

    // The count is compared with this starting value because setting up the chart may already have
    // asked for redraws.
    const int before = chart.redrawRequests();
    chart.series().calculationShowArray({0, 2});
    EXPECT_EQ(chart.redrawRequests(), before + 1);
    EXPECT_TRUE(sounds.names.isEmpty()); // the newest shown bar is no limit day
    ASSERT_EQ(prices.prices.size(), 1);
    // The range {0, 2} is reported with the close and previous close of bar 0, 10.00 and 9.80, not
    // with bar 1's 10.20 and 10.00.
    EXPECT_FLOAT_EQ(prices.prices[0].first, 10.00f);
    EXPECT_FLOAT_EQ(prices.prices[0].second, 9.80f);

    // Now bar 2 is the last candle. 11.22 against 10.20 is +10 %, beyond the 9.6 limit, so the
    // rising sound plays with the second report.
    chart.series().calculationShowArray({0, 3});
    EXPECT_EQ(sounds.names, QStringList({"kline_zhangtinglo"}));
    EXPECT_EQ(prices.prices.size(), 2);
    chart.grab(); // an expose: the same picture, no sound, no report
    chart.grab();
    EXPECT_EQ(sounds.names.size(), 1);
    EXPECT_EQ(prices.prices.size(), 2);

    chart.series().calculationShowArray({0, 3}); // another request: the badge is still on the last candle
    EXPECT_EQ(sounds.count("kline_zhangtinglo"), 2);

    // Muting stops the sound alone. This is the fourth request, so four prices are reported while
    // the sounds stay at two.
    chart.setProhibitPlayVoice(true);
    chart.series().calculationShowArray({0, 3});
    EXPECT_EQ(sounds.names.size(), 2);
    EXPECT_EQ(prices.prices.size(), 4);

    // The mute has to be lifted first, or the falling sound expected below would not be heard.
    chart.setProhibitPlayVoice(false);
    chart.klineArenaParserJsonForOne(barObject(tradingDay(3), 10.09, 11.22)); // -10.07 %
    chart.series().calculationShowArray({0, 4});
    EXPECT_EQ(sounds.names.last(), "kline_dietinglo");
}

TEST_F(ArenaChartTest, ReSentBarsAreMergedSortedAndSwept)
{
    DrawKLine chart(QRect(0, 0, 568, 240));
    for (int i = 0; i < 6; ++i)
        chart.klineArenaParserJsonForOne(barObject(tradingDay(i), 10 + i * 0.1, 10 + i * 0.1 - 0.1));
    // Day 6 is new, days 4 and 5 are already there, and the list is out of order. Six bars plus
    // three, less two repeats, must leave seven in order of date.
    chart.klineArenaParserJsonForLost(QVariantList{barObject(tradingDay(6), 10.6, 10.5), barObject(tradingDay(4), 10.4, 10.3),
                                                   barObject(tradingDay(5), 10.5, 10.4)});
    EXPECT_TRUE(chart.isLostKLine());
    QList<qint64> expected;
    for (int i = 0; i < 7; ++i)
        expected << tradingDay(i);
    EXPECT_EQ(dates(chart), expected);

    // The next pushed bar sweeps once more (a repeat of the newest is dropped), then sweeping is off.
    chart.klineArenaParserJsonForOne(barObject(tradingDay(6), 10.6, 10.5));
    EXPECT_FALSE(chart.isLostKLine());
    EXPECT_EQ(dates(chart), expected);
    chart.klineArenaParserJsonForOne(barObject(tradingDay(6), 10.6, 10.5));
    // With sweeping off, a repeated date is simply appended: seven bars become eight.
    EXPECT_EQ(chart.series().netKLineArray().size(), 8);
}

TEST_F(ArenaChartTest, EmptyAndForeignObjectsChangeNothing)
{
    DrawKLine chart(QRect(0, 0, 568, 240));
    // Sweeping an empty series must do nothing, rather than reach for a first or last bar.
    chart.removeSameKLineData();
    chart.klineArenaParserJsonForOne(QVariantMap());
    chart.klineArenaParserJsonForOne(QVariant());
    chart.klineArenaParserJsonForOne(QStringLiteral("20240301,10,11,9,10,100;"));
    // The two entry points do not stand in for each other: a list given to the one for single bars
    // is ignored, just as a bare object is by the one for lists.
    chart.klineArenaParserJsonForOne(QVariantList{barObject(tradingDay(0), 10, 9.9)});
    chart.klineArenaParserJsonForLost(QVariantList());
    chart.klineArenaParserJsonForLost(barObject(tradingDay(0), 10, 9.9)); // an object, not a list
    EXPECT_TRUE(chart.series().netKLineArray().isEmpty());
    EXPECT_FALSE(chart.isLostKLine());
    // Elements of the wrong type are passed over one by one, so the single real bar behind them
    // still arrives.
    chart.klineArenaParserJsonForLost(QVariantList{QStringLiteral("x"), 12, QVariantList(), barObject(tradingDay(0), 10, 9.9)});
    EXPECT_EQ(dates(chart), QList<qint64>({tradingDay(0)}));
}

TEST_F(ArenaChartTest, BadBarObjects)
{
    DrawKLine chart(QRect(0, 0, 568, 240));
    // numbers as texts
    chart.klineArenaParserJsonForOne(QVariantMap{{"stockdate", "20240301"}, {"realprice", "10.50"}, {"yesterday", "10"}});
    ASSERT_EQ(chart.series().netKLineArray().size(), 1);
    EXPECT_FLOAT_EQ(chart.series().netKLineArray()[0].realprice, 10.5f);
    // The rate is worked out from the two texts: (10.50 - 10) * 100 / 10 = 5.
    EXPECT_NEAR(chart.series().netKLineArray()[0].rate, 5.0f, 1e-4);
    // Texts are read as far as they form a number ("nan" is none: 0); a value that is not a
    // finite number (a float overflow, a NaN double) is dropped.
    const struct {
        QVariant value;
        bool kept;
    } values[] = {{"nan", true}, {"inf", true}, {"1e40", false}, {-1e39, false}, {std::nan(""), false},
                  {std::numeric_limits<double>::infinity(), false}};
    for (const auto &v : values) {
        SCOPED_TRACE(v.value.toString().toStdString());
        // The odd value is tried once as the close and once as the previous close, with a plain 10
        // in the other field, so that both fields are shown to be checked.
        for (const bool inClose : {true, false}) {
            const qsizetype before = chart.series().netKLineArray().size();
            chart.klineArenaParserJsonForOne(QVariantMap{{"stockdate", 20240304},
                                                         {"realprice", inClose ? v.value : QVariant(10)},
                                                         {"yesterday", inClose ? QVariant(10) : v.value}});
            EXPECT_EQ(chart.series().netKLineArray().size(), before + (v.kept ? 1 : 0));
            if (v.kept) {
                const KLine &bar = chart.series().netKLineArray().last();
                EXPECT_FLOAT_EQ(inClose ? bar.realprice : bar.yesterday, 0.0f);
                // A kept bar is taken out again, so the series returns to one bar and the count
                // after the loop holds.
                chart.series().netKLineArray().removeLast();
            }
        }
    }
    EXPECT_EQ(chart.series().netKLineArray().size(), 1);
    // missing keys: a bar of zeros, which the rules value at 0 without failing
    chart.klineArenaParserJsonForOne(QVariantMap{{"volume", 5}});
    EXPECT_EQ(chart.series().netKLineArray().size(), 2);
    // a date repeated ten times
    QVariantList repeated;
    // The closes run from 10 to 19 under one date, so the surviving close tells which of the ten
    // was kept.
    for (int i = 0; i < 10; ++i)
        repeated << barObject(20240305, 10 + i, 10);
    chart.klineArenaParserJsonForLost(repeated);
    EXPECT_EQ(dates(chart).count(20240305), 1);
    // last() is the repeated date because the list is sorted: the bar of zeros has date 0 and
    // comes first, followed by 20240301 and 20240305.
    EXPECT_FLOAT_EQ(chart.series().netKLineArray().last().realprice, 10.0f); // the first of the date stays
}

TEST_F(ArenaChartTest, ThePreviewLineFollowsTheShownBars)
{
    DrawKLine chart(QRect(0, 0, 568, 240));
    LoadReports reports;
    chart.setHttpDelegate(&reports);
    // The preview is laid out on the scale of the shown candles, so these must be there before the
    // reply is handled.
    showThreeRisingBars(chart);
    // cut short: the last group has no ";"
    chart.klineDataFinish(QVariantMap{{"kline", "20240301,10,11,9,10.5,100;20240304,10,11,9,10.8,100;2024030"}});
    // Three points come out although the text has two whole groups and a fragment. They stand for
    // the shown closes 10, 11 and 12, as the loop below checks, not for the text's 10.5 and 10.8.
    ASSERT_EQ(chart.lineArray().size(), 3);
    EXPECT_EQ(reports.toasts, QStringList({"."}));
    // Price per pixel. A price's y is its distance below the highest value divided by this, so
    // higher prices have smaller y.
    const float spanY = (chart.klineMaxValue() - chart.klineMinValue()) / float(chart.getKLineHeight());
    EXPECT_FLOAT_EQ(chart.klineSpanY(), spanY);
    for (int i = 0; i < 3; ++i) {
        const KLineCoordinate &p = chart.lineArray()[i];
        // A point lies at the middle of its candle: half a width for the first, then one width and
        // one gap further for each next one.
        EXPECT_FLOAT_EQ(p.coordinateX, float(chart.candlesWidth() / 2 + i * (chart.candlesWidth() + chart.spacing())));
        EXPECT_FLOAT_EQ(p.realprice, (chart.klineMaxValue() - float(10 + i)) / spanY);
        EXPECT_EQ(p.stockdate, tradingDay(i));
    }
    // no text: nothing changes
    chart.klineDataFinish(QVariantMap{{"kline", 12}});
    EXPECT_EQ(reports.toasts.size(), 1);

    EXPECT_FALSE(chart.drawPriceLine());
    chart.setIsCreateLineData(true);
    chart.setIsCreateLineData(true); // one recogniser
    EXPECT_EQ(chart.findChildren<ui::LongPressGestureRecognizer *>().size(), 1);
    // The gesture's handler is called directly with true for the press and false for the release;
    // the line is drawn between the two.
    chart.longGesture(true);
    EXPECT_TRUE(chart.drawPriceLine());
    qmxtest::screenshot(&chart, QStringLiteral("arena_chart_preview_line"));
    chart.longGesture(false);
    EXPECT_FALSE(chart.drawPriceLine());
    chart.setIsCreateLineData(false);
    // No event loop turn lies between, so the recogniser must have left the chart's children by
    // the time the call returns.
    EXPECT_TRUE(chart.findChildren<ui::LongPressGestureRecognizer *>().isEmpty());
}

TEST_F(ArenaChartTest, SixtyCandlesWithTradesAndBadges)
{
    DrawKLine chart(QRect(0, 0, 568, 240));
    // Sixty candles leave 59 gaps, and the width not taken by candles is shared among them.
    chart.setSpacing((568 - 60 * chart.candlesWidth()) / 59);
    pushSixtyBars(chart);
    KlineArenaPlay play;
    // The game works on the chart's own list through this pointer, so the trades it records are in
    // the bars when the chart lays them out.
    play.setBars(&chart.series().netKLineArray());
    for (int i = 0; i < 60; ++i) {
        play.resetRefresh();
        if (i == 3 || i == 30)
            play.buyAction();
        if (i == 12 || i == 44)
            play.sellAction();
    }
    // Shown after the trades are made, because the coordinates are built from the bars by this
    // request.
    chart.series().calculationShowArray({0, 60});
    ASSERT_EQ(chart.coordinateArray().size(), 60);
    EXPECT_GT(chart.coordinateArray()[17].rate, 9.6f);
    EXPECT_LT(chart.coordinateArray()[25].rate, -9.6f);
    // the limit-down day carries its badge (the large badge in the corner would hide one further right)
    const auto marks = DrawKLine::marksFor(chart.coordinateArray()[25], 26, 60, chart.getKLineHeight());
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].picture, "kline_drop_bg");
    // Bars 17 and 59 are both limit-up days, yet the sound plays once: it belongs to the last
    // candle.
    EXPECT_EQ(sounds.count("kline_zhangtinglo"), 1);
    const QImage shot = chart.grab().toImage();
    qmxtest::screenshot(&chart, QStringLiteral("arena_chart_sixty_candles"));
    // the large badge's gold rim shows at the right
    bool gold = false;
    for (int x = 340; x < 421 && !gold; ++x)
        for (int y = chart.getKLineHeight() - 63; y < chart.getKLineHeight() && !gold; ++y)
            gold = shot.pixelColor(x * shot.width() / 568, y * shot.width() / 568).red() > 240
                && shot.pixelColor(x * shot.width() / 568, y * shot.width() / 568).green() > 190;
    EXPECT_TRUE(gold);
}

TEST_F(ArenaChartTest, CleanAllDataEmptiesTheChart)
{
    DrawKLine chart(QRect(0, 0, 568, 240));
    pushSixtyBars(chart);
    chart.series().calculationShowArray({0, 60});
    chart.cleanAllData();
    EXPECT_TRUE(chart.series().netKLineArray().isEmpty());
    EXPECT_TRUE(chart.series().resultArray().isEmpty());
    // Cleaning must reach three stores: the received bars, the results computed from them and the
    // chart's coordinates. Old coordinates would otherwise still describe bars that are gone.
    EXPECT_TRUE(chart.coordinateArray().isEmpty());
}

// The managers are released once the base fixture is up and again before it goes down, so the
// shared objects of one test do not carry over into the next.
class ArenaChartLoadTest : public qmxtest::MarketStandinFixture {
protected:
    void SetUp() override
    {
        MarketStandinFixture::SetUp();
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
    }
    void TearDown() override
    {
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        MarketStandinFixture::TearDown();
    }
    arenatest::SoundLog sounds;
};

TEST_F(ArenaChartLoadTest, SixtyDailyBarsUpToADateLoadWithoutDrawing)
{
    DrawKLine chart(QRect(0, 0, 568, 240));
    LoadReports reports;
    chart.setHttpDelegate(&reports);
    chart.setNotDrawAfterHttpFinish(true);
    chart.oldKLineDataForHttp(QStringLiteral("sz000002"), 5, QStringLiteral("20240628"), 60);
    // Waiting runs the event loop, which the reply needs in order to arrive. The condition accepts
    // failure too; the next check tells the two apart.
    ASSERT_TRUE(qmxtest::waitFor([&] { return reports.done() > 0; }, 10000));
    EXPECT_EQ(reports.finishes, 1);
    const QList<KLine> &bars = chart.series().netKLineArray();
    ASSERT_EQ(bars.size(), 60);
    // The date asked for is included, and it is the newest bar.
    EXPECT_EQ(bars.last().stockdate, 20240628);
    for (qsizetype i = 1; i < bars.size(); ++i) {
        EXPECT_LT(bars[i - 1].stockdate, bars[i].stockdate);
        // Prices have two decimals, so the tolerance allows half a cent of rounding and a little
        // float error.
        EXPECT_NEAR(bars[i].yesterday, bars[i - 1].realprice, 0.006);
        EXPECT_NEAR(bars[i].rate, (bars[i].realprice - bars[i].yesterday) * 100 / bars[i].yesterday, 1e-3);
    }
    EXPECT_TRUE(chart.coordinateArray().isEmpty()); // the game shows them bar by bar
    const StandinRequest request = standin().lastRequest(QStringLiteral("findDateKlineBybAnda"));
    EXPECT_EQ(request.field("bAnda"), "b");
    EXPECT_EQ(request.field("num"), "60");
}

TEST_F(ArenaChartLoadTest, RefusedAndTimedOutLoadsAreFailures)
{
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "timed out");
        const int timeout = HttpQueue::shared().timeout();
        if (refused) {
            // Listening for a moment yields a free port. Once the server is closed nothing answers
            // there, and a connection is refused.
            QTcpServer closed;
            ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            pointBaseUrlsAt(port);
        } else {
            pointBaseUrlsAt(standin().httpPort());
            HttpQueue::shared().setTimeout(300);
            standin().setReply(QStringLiteral("findDateKlineBybAnda"), QVariantMap{{"kList", QVariantList()}}, 200, 3000);
        }
        // Released after the base URLs have changed and before the chart makes its request.
        NetWorkManage::netWorkRelease();
        DrawKLine chart(QRect(0, 0, 568, 240));
        LoadReports reports;
        chart.setHttpDelegate(&reports);
        chart.setNotDrawAfterHttpFinish(true);
        chart.oldKLineDataForHttp(QStringLiteral("sz000002"), 5, QStringLiteral("20240628"), 60);
        // EXPECT and not ASSERT: a failed ASSERT would leave the test at once and skip restoring
        // the shared timeout below.
        EXPECT_TRUE(qmxtest::waitFor([&] { return reports.done() > 0; }, 8000));
        EXPECT_EQ(reports.finishes, 0);
        EXPECT_EQ(reports.failures.size(), 1);
        HttpQueue::shared().setTimeout(timeout);
        standin().clearReplies();
    }
}

TEST_F(ArenaChartLoadTest, ThePreviewAsksForSixtyDailyBarsFromTheDate)
{
    DrawKLine chart(QRect(0, 0, 568, 240));
    LoadReports reports;
    chart.setHttpDelegate(&reports);
    showThreeRisingBars(chart);
    chart.cheatForKLineDataWithFdm(QStringLiteral("sz000002"), QStringLiteral("20240102"));
    // The toast marks the end of the preview's load, so it is waited for in place of done().
    ASSERT_TRUE(qmxtest::waitFor([&] { return !reports.toasts.isEmpty(); }, 10000));
    const StandinRequest request = standin().lastRequest(QStringLiteral("findDayDateKlineList"));
    QStringList names;
    for (const auto &field : request.queryFields)
        names << field.first;
    const QStringList wanted({"method", "fdms", "num", "date", "dAndx"});
    // The order of the first five query fields is checked as well as their values; later fields
    // are left open.
    EXPECT_EQ(names.mid(0, 5), wanted);
    EXPECT_EQ(request.field("fdms"), "sz000002");
    EXPECT_EQ(request.field("num"), "60");
    EXPECT_EQ(request.field("date"), "20240102");
    EXPECT_EQ(request.field("dAndx"), "dd");
    EXPECT_EQ(chart.lineArray().size(), 3);
}

} // namespace
