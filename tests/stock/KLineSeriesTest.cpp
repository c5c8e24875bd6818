/*
 * Feeds KLineSeries small hand-made bar lists and compares what comes out with exact numbers:
 * change and indicators per bar, prices restored for ex-rights events, the window of bars on show,
 * and the extremes the scales are drawn from. Loaded bars go in through setNetKLineArray or
 * createNetKLArray, setIsStockExRights(false) turns them into the restored list, and the
 * show-array calls cut the window that resultArray returns. Floats are compared with EXPECT_EQ, so
 * a change in the order or precision of the arithmetic can fail a test even where the formula
 * stays the same.
 */
#include "stock/KLineSeries.h"

#include "support/KLineBars.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qmxtest::klineBar;

// The date is a yyyyMMdd number. The amounts are per ten shares, since the price formula
// multiplies each share figure by 0.1: a fenHong of 5 takes 0.5 off the price.
StockExRights event(qint64 date, double fenHong, double songGu, double peiGu, double peiJia)
{
    StockExRights e;
    e.stockDate = date;
    e.fenHong = fenHong;
    e.songGu = songGu;
    e.peiGu = peiGu;
    e.peiJia = peiJia;
    return e;
}

// A series of n bars, dates counted from 20150105, closes 10, 11, 12 ...
QList<KLine> numbered(int n, const QString &fullcode = QStringLiteral("sh600000"))
{
    QList<KLine> bars;
    for (int i = 0; i < n; ++i) {
        // The date is plain integer addition, so from i = 27 on it is no calendar date (20150132).
        // That is enough for sorting and for finding bar k again as 20150105 + k, but a test of
        // weeks or months needs real dates.
        KLine b = klineBar(20150105 + i, 10.0f + i, 10.5f + i, 9.5f + i, 10.0f + i);
        b.fullcode = fullcode;
        bars.append(b);
    }
    return bars;
}

// Expected prices as floats, like the bar's own fields, so that a literal such as 10.2f matches
// exactly; the same literal as a double would not.
struct Prices {
    float open, high, low, close;
};

// Exact comparison of a bar's four prices. The trace text tells which bar failed, because the
// reported line is in here for every caller.
void expectPrices(const KLine &b, const Prices &p, const std::string &what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(b.todayopen, p.open);
    EXPECT_EQ(b.maximum, p.high);
    EXPECT_EQ(b.minimum, p.low);
    EXPECT_EQ(b.realprice, p.close);
}

} // namespace

// ---- change, rate, filling -----------------------------------------------------------------------

TEST(KLineRate, ChangeRateAndFilling)
{
    // Six bars in date order, each set up for one case: the first bar, a normal change, a day
    // without trading, the day after it, a traded bar with close 0, and a bar whose previous close
    // is 0.
    QList<KLine> bars;
    KLine b0 = klineBar(20150105, 9.8f, 10.2f, 9.7f, 10, 100);
    b0.amt = 0.7f; // the first bar keeps what it came with
    b0.rate = 7;
    bars << b0;
    KLine b1 = klineBar(20150106, 10, 11.2f, 10, 11, 200);
    b1.m5 = 10.4f; // averages supplied with the data, copied into the filled bar after it
    b1.m10 = 10.3f;
    b1.m20 = 10.2f;
    b1.vm5 = 150;
    b1.vm10 = 140;
    bars << b1;
    KLine b2 = klineBar(20150107, 0, 0, 0, 0, 0); // no trading
    b2.amt = 0.5f;
    b2.rate = 5;
    bars << b2;
    bars << klineBar(20150108, 11, 11.6f, 10.9f, 11.55f, 300);
    KLine b4 = klineBar(20150109, 0, 0, 0, 0, 50); // close 0 but traded: not filled
    bars << b4;
    KLine b5 = klineBar(20150112, 12, 12, 12, 12, 10);
    // Given values that show what a previous close of 0 does: yesterday must stay 7.7, while the
    // change of 1.5 and the rate of 3 must be set to 0.
    b5.yesterday = 7.7f;
    b5.amt = 1.5f;
    b5.rate = 3;
    bars << b5;

    KLineSeries series;
    // This overload works in place on the caller's list, so the checks below read bars itself.
    series.calculationRate(bars);

    // Change is close minus previous close, and rate is change / previous close × 100. Bar 1: 11 -
    // 10 = 1, and 1 / 10 × 100 = 10. Bar 4: 0 - 11.55 = -11.55, which is -100 percent. The long
    // decimals are what single precision makes of 0.55 and 5.
    const struct {
        float amt, rate, yesterday;
    } expected[] = {
        {0.7f, 7, 0},
        {1, 10, 10},
        {0.5f, 5, 11},                        // filled: its own change stays
        {0.550000191f, 5.00000191f, 11},      // against the filled bar
        {-11.5500002f, -100, 11.5500002f},
        {0, 0, 7.7f},                         // a zero previous close: no change, yesterday left
    };
    for (qsizetype i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE("bar " + std::to_string(i));
        EXPECT_EQ(bars[i].amt, expected[i].amt);
        EXPECT_EQ(bars[i].rate, expected[i].rate);
        EXPECT_EQ(bars[i].yesterday, expected[i].yesterday);
    }

    // With neither price nor volume, the bar takes the previous close, 11, for all four prices.
    // Bar 3's change is then counted from 11 and not from 0.
    expectPrices(bars[2], {11, 11, 11, 11}, "filled bar");
    EXPECT_EQ(bars[2].volume, 0);
    EXPECT_EQ(bars[2].m5, 10.4f);
    EXPECT_EQ(bars[2].m10, 10.3f);
    EXPECT_EQ(bars[2].m20, 10.2f);
    EXPECT_EQ(bars[2].vm5, 150.0);
    EXPECT_EQ(bars[2].vm10, 140.0);
    // The filled bar counts as having its indicators, since it took over those of the bar before
    // it.
    EXPECT_TRUE(bars[2].isHasIndex);
    expectPrices(bars[4], {0, 0, 0, 0}, "traded bar with close 0");
    // The volume of 50 is what separates this bar from the filled one: a close of 0 alone does not
    // lead to filling.
    EXPECT_EQ(bars[4].volume, 50);
    // The filled bar counts in the averages at the previous close: m5 of bar 4 is (10 + 11 + 11 +
    // 11.55 + 0) / 5.
    EXPECT_EQ(bars[4].m5, float((10.0 + 11.0 + 11.0 + double(11.55f) + 0.0) / 5));
}

TEST(KLineRate, SortsAndNumbersTheLoadedSeriesOnce)
{
    KLineSeries series;
    QList<KLine> loaded;
    for (qint64 date : {20150107, 20150105, 20150109, 20150106, 20150108})
        loaded << klineBar(date, 10, 11, 9, float(date % 100));
    // Loaded out of order, each close taken from the day of the month. The call without an
    // argument sorts the series' own list by date and then numbers it from 0.
    series.setNetKLineArray(loaded);
    series.calculationRate();
    const QList<KLine> &bars = series.netKLineArray();
    for (qsizetype i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(bars[i].stockdate, 20150105 + i);
        EXPECT_EQ(bars[i].index, quint64(i));
    }

    // Numbers already given (the last bar's is not 0) stay.
    QList<KLine> later = series.netKLineArray();
    later[0].index = 7;
    later[4].index = 3;
    series.setNetKLineArray(later);
    series.calculationRate();
    EXPECT_EQ(series.netKLineArray()[0].index, 7u);
    EXPECT_EQ(series.netKLineArray()[4].index, 3u);

    // Only the series' own loaded bars are numbered.
    QList<KLine> other = {klineBar(20150106, 1, 1, 1, 1), klineBar(20150105, 1, 1, 1, 1)};
    series.calculationRate(other);
    // A list passed in is still sorted in place, as the 5th now comes first. Had it been numbered
    // too, other[1] would have index 1.
    EXPECT_EQ(other[0].stockdate, 20150105);
    EXPECT_EQ(other[0].index, 0u);
    EXPECT_EQ(other[1].index, 0u);
}

TEST(KLineRate, MinuteBarDatesBeyond32Bits)
{
    // Full date-time keys of minute bars (yyyyMMddHHmm) order correctly across a year boundary.
    QList<KLine> bars = {klineBar(202301030931, 10, 10, 10, 10), klineBar(202212301500, 9, 9, 9, 9),
                         klineBar(202301030930, 11, 11, 11, 11)};
    KLineSeries series;
    // A key such as 202301030931 is over 90 times the largest signed 32-bit integer, so narrowing
    // it anywhere on the way through the sort could lose the order or the value.
    series.calculationRate(bars);
    EXPECT_EQ(bars[0].stockdate, 202212301500);
    EXPECT_EQ(bars[1].stockdate, 202301030930);
    EXPECT_EQ(bars[2].stockdate, 202301030931);
}

TEST(KLineRate, BarsWithIndicatorsKeepThemAndStayOutOfTheWindow)
{
    QList<KLine> bars;
    bars << klineBar(20150105, 9.5f, 10, 9, 9.5f);
    // The high of 20 and low of 1 are far outside the neighbours' prices on purpose: if this bar
    // entered the KDJ window of the next one, the result would visibly change.
    KLine supplied = klineBar(20150106, 10, 20, 1, 10);
    supplied.ema12 = 9.8f;
    supplied.ema26 = 9.7f;
    supplied.dif = 0.1f;
    supplied.dea = 0.05f;
    supplied.bar = 0.1f;
    supplied.kdjk = 60;
    supplied.kdjd = 55;
    supplied.kdjj = 70;
    // This flag makes the calculation keep the bar's indicators instead of working them out from
    // its prices.
    supplied.isHasIndex = true;
    bars << supplied;
    bars << klineBar(20150107, 10, 11, 9.5f, 10.5f);

    KLineSeries series;
    series.calculationRate(bars);
    EXPECT_EQ(bars[1].ema12, 9.8f);
    EXPECT_EQ(bars[1].kdjk, 60.0f);
    EXPECT_EQ(bars[1].kdjj, 70.0f);
    // The window holds bars 0 and 2 only: H9 = 11, L9 = 9, RSV = 75 (with bar 1 it would be 50).
    EXPECT_EQ(bars[2].kdjk, 65.0f);
    // K and D are smoothed by thirds from the supplied 60 and 55: K = 60 × 2/3 + 75 / 3 = 65, then
    // D = 55 × 2/3 + 65 / 3 = 58.33.
    EXPECT_EQ(bars[2].kdjd, 58.3333359f);
    // J = 3K - 2D = 195 - 116.67 = 78.33.
    EXPECT_EQ(bars[2].kdjj, 78.3333282f);
    // MACD continues from the supplied values.
    EXPECT_EQ(bars[2].ema12, 9.90769291f);
    // The averages weigh the new close by 2/13 and 2/27: ema12 = 9.8 × 11/13 + 10.5 × 2/13 =
    // 9.9077, ema26 = 9.7 × 25/27 + 10.5 × 2/27 = 9.7593.
    EXPECT_EQ(bars[2].ema26, 9.75925922f);
    EXPECT_EQ(bars[2].dif, 0.148433685f);
    // dea moves a fifth of the way to the new dif: 0.05 × 0.8 + 0.14843 × 0.2 = 0.06969. bar is
    // twice the gap between them, 2 × (0.14843 - 0.06969) = 0.1575.
    EXPECT_EQ(bars[2].dea, 0.0696867406f);
    EXPECT_EQ(bars[2].bar, 0.157493889f);
}

// ---- ex-rights restoration -----------------------------------------------------------------------

TEST(KLineRestoration, PriceFormula)
{
    // ((x - 0.1 fenHong) / (1 + 0.1 songGu) + 0.1 peiJia peiGu) / (1 + 0.1 peiGu), with 0.1 the
    // single-precision tenth.
    const struct {
        // The first row uses every term: (12.34 - 0.15) / 1.3 + 1.1 = 10.477, divided by 1.2 gives
        // 8.7308. The third, with a bonus of ten for ten, halves the price but ends just below 5,
        // because the single-precision tenth is slightly more than 0.1.
        double price, fenHong, songGu, peiGu, peiJia, restored;
    } cases[] = {
        {12.34, 1.5, 3, 2, 5.5, 8.7307691944421393},
        {25.0, 2.3, 0, 0, 0, 24.769999996572732},
        {10.0, 0, 10, 0, 0, 4.999999962747097},
        {8.8, 0, 0, 3, 4.5, 7.8076922963180495},
        {3000.0, 0, 0, 0, 0, 3000.0},
    };
    for (const auto &c : cases) {
        const StockExRights e = event(20150107, c.fenHong, c.songGu, c.peiGu, c.peiJia);
        EXPECT_EQ(KLineSeries::calculationDataWithStockExrights(&e, c.price), c.restored) << c.price;
    }
    // Without an event the price comes back unchanged.
    EXPECT_EQ(KLineSeries::calculationDataWithStockExrights(nullptr, 12.34), 12.34);
}

TEST(KLineRestoration, DayBarsNewestEventFirst)
{
    KLineSeries series;
    series.setCycle(KLineCycleDay);
    QList<KLine> loaded = {
        klineBar(20150105, 10.0f, 10.5f, 9.8f, 10.2f), klineBar(20150106, 10.2f, 10.8f, 10.1f, 10.6f),
        klineBar(20150107, 10.6f, 10.9f, 10.3f, 10.4f), klineBar(20150108, 10.4f, 10.7f, 10.2f, 10.5f),
        klineBar(20150109, 10.5f, 10.6f, 9.9f, 10.0f),
    };
    for (KLine &b : loaded)
        b.fullcode = QStringLiteral("sh600000");
    // Only the first loaded bar gets a change and rate by hand: it has no previous close, so its
    // restored copy must take them over.
    loaded[0].amt = 0.25f;
    loaded[0].rate = 2.5f;
    series.setNetKLineArray(loaded);
    series.calculationRate();
    // Older event first on purpose: the walk sorts them newest first.
    series.addStockExRights({event(20150107, 2, 0, 0, 0), event(20150109, 0, 5, 0, 0)});
    series.setCandlesNumber(60);
    series.setShowRange({0, 60});
    // Passing false asks for restored prices. This one call builds restorationArray and also
    // refills resultArray, which is why the candle count and the range are set before it.
    series.setIsStockExRights(false);

    const QList<KLine> &restored = series.restorationArray();
    ASSERT_EQ(restored.size(), 5);
    // Before both events: the bonus of the 9th first, then the dividend of the 7th.
    expectPrices(restored[0], {6.4666667f, 6.80000019f, 6.33333349f, 6.5999999f}, "0105");
    // The order of the events shows in the numbers. The close of 10.6 gives 10.6 / 1.5 - 0.2 =
    // 6.8667; with the dividend taken first it would be 10.4 / 1.5 = 6.9333.
    expectPrices(restored[1], {6.5999999f, 7.00000048f, 6.53333378f, 6.86666727f}, "0106");
    // On the dividend's own date: only the later bonus.
    expectPrices(restored[2], {7.06666708f, 7.26666641f, 6.86666679f, 6.93333292f}, "0107");
    expectPrices(restored[3], {6.93333292f, 7.13333321f, 6.79999971f, 7.0f}, "0108");
    // An event changes only the day bars before its date, so the bar of the 9th keeps its loaded
    // prices.
    expectPrices(restored[4], {10.5f, 10.6f, 9.9f, 10.0f}, "0109 on the bonus date");

    // Change against the previous restored close, rate as change / previous × 100.
    EXPECT_EQ(restored[0].amt, 0.25f); // the first keeps the loaded bar's
    EXPECT_EQ(restored[0].rate, 2.5f);
    // Rows for bars 1 to 4. The last is the step from the restored close of the 8th to the
    // untouched one of the 9th: 10 - 7 = 3, and 3 / 7 × 100 = 42.857.
    const struct {
        float amt, rate;
    } change[] = {{0.266667366f, 4.04041481f}, {0.0666656494f, 0.970858872f},
                  {0.0666670799f, 0.961544454f}, {3, 42.8571434f}};
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(restored[i].amt, change[i - 1].amt) << i;
        EXPECT_EQ(restored[i].rate, change[i - 1].rate) << i;
    }

    // Indicators are computed on the restored prices, although the loaded bars carry theirs.
    EXPECT_EQ(restored[0].ema12, restored[0].realprice);
    EXPECT_NE(restored[1].ema12, series.netKLineArray()[1].ema12);
    // The sum runs over the restored closes widened from float to double, and only the result is
    // rounded to float. Adding floats could differ in the last digit.
    EXPECT_EQ(restored[4].m5, float((double(6.5999999f) + double(6.86666727f) + double(6.93333292f) + 7.0 + 10.0) / 5));
    EXPECT_FALSE(restored[0].isHasIndex);

    // The loaded bars are untouched and the window now shows the restored series.
    expectPrices(series.netKLineArray()[0], {10.0f, 10.5f, 9.8f, 10.2f}, "loaded 0105");
    EXPECT_TRUE(series.stockArrayIsRestored());
    // The range asked for 60 bars and is cut to the five there are.
    ASSERT_EQ(series.resultArray().size(), 5);
    EXPECT_EQ(series.resultArray()[0].realprice, 6.5999999f);
}

// In the bar whose week or month holds the event, only open and high are restored; low and close
// stay as loaded. Bars of earlier periods are restored in full and later ones not at all.
TEST(KLineRestoration, WeekAndMonthBarsAdjustOpenAndHighOfTheEventsPeriod)
{
    const struct {
        int cycle;
        qint64 eventDate;
        qint64 dates[3];
        bool all[3];      // open, high, low and close restored
        bool openHigh[3]; // only open and high restored
    } cases[] = {
        // Week bars dated Fridays, the event on Wednesday 2015-01-07.
        {KLineCycleWeek, 20150107, {20150102, 20150109, 20150116}, {true, false, false}, {false, true, false}},
        // The event on the bar's own date.
        {KLineCycleWeek, 20150109, {20150102, 20150109, 20150116}, {true, false, false}, {false, true, false}},
        // An event on a Sunday never shares a week bar.
        {KLineCycleWeek, 20150111, {20150102, 20150109, 20150116}, {true, true, false}, {false, false, false}},
        // Month bars dated on their last trading day, the event in mid-January.
        {KLineCycleMonth, 20150115, {20141231, 20150130, 20150227}, {true, false, false}, {false, true, false}},
        // Day bars: the bar of the event's date is not touched.
        {KLineCycleDay, 20150109, {20150108, 20150109, 20150112}, {true, false, false}, {false, false, false}},
        // Minute bars (full date-time keys) lie after every yyyyMMdd date: never restored.
        {KLineCycle5Minutes, 20150105, {201501050935, 201501051000, 201501051030}, {false, false, false}, {false, false, false}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("cycle " + std::to_string(c.cycle) + " event " + std::to_string(c.eventDate));
        // Each case needs its own series, because a series keeps its restored list while the
        // stock's code stays the same, and these bars all carry the same one.
        KLineSeries series;
        series.setCycle(c.cycle);
        QList<KLine> loaded;
        for (qint64 date : c.dates)
            loaded << klineBar(date, 10.2f, 10.8f, 10.1f, 10.6f);
        series.setNetKLineArray(loaded);
        series.addStockExRights({event(c.eventDate, 5, 0, 0, 0)}); // 0.5 per share in cash
        series.setIsStockExRights(false);
        // Expected values come from the price formula, which has its own test; this one is about
        // which fields change. With 0.5 in cash the open goes from 10.2 to 9.7 and the high from
        // 10.8 to 10.3. The event's date is 0, as the formula does not use it.
        const float adjusted = [] {
            const StockExRights e = event(0, 5, 0, 0, 0);
            return float(KLineSeries::calculationDataWithStockExrights(&e, double(10.2f)));
        }();
        const float adjustedHigh = [] {
            const StockExRights e = event(0, 5, 0, 0, 0);
            return float(KLineSeries::calculationDataWithStockExrights(&e, double(10.8f)));
        }();
        for (int i = 0; i < 3; ++i) {
            const KLine &r = series.restorationArray()[i];
            const bool open = c.all[i] || c.openHigh[i];
            EXPECT_EQ(r.todayopen, open ? adjusted : 10.2f) << i;
            EXPECT_EQ(r.maximum, open ? adjustedHigh : 10.8f) << i;
            // Low and close are only checked for having changed or not, not for their new value.
            EXPECT_EQ(r.minimum == 10.1f, !c.all[i]) << i;
            EXPECT_EQ(r.realprice == 10.6f, !c.all[i]) << i;
        }
    }
}

TEST(KLineRestoration, KeptWhileTheStockStaysTheSame)
{
    KLineSeries series;
    series.setNetKLineArray(numbered(6));
    series.addStockExRights({event(20150108, 10, 0, 0, 0)});
    series.setIsStockExRights(false);
    const float first = series.restorationArray()[0].realprice;
    // The event of 20150108 lies after bar 0, so its close of 10 loses 10 × 0.1 and becomes 9.
    EXPECT_EQ(first, float(10.0 - double(0.1f) * 10));

    // Another event list does not rebuild the series of the same stock ...
    series.addStockExRights({event(20150108, 20, 0, 0, 0)});
    // True goes back to the loaded prices. The following false takes up the restored list already
    // built for this stock, so bar 0 is still 9 and not the 8 that the new event would give.
    series.setIsStockExRights(true);
    EXPECT_FALSE(series.stockArrayIsRestored());
    series.setIsStockExRights(false);
    EXPECT_EQ(series.restorationArray()[0].realprice, first);

    // ... another stock's bars do.
    series.setNetKLineArray(numbered(6, QStringLiteral("sz000001")));
    // The setting is already false here. The call still has to notice the new code and rebuild,
    // now with the second event list: 10 - 2 = 8.
    series.setIsStockExRights(false);
    EXPECT_EQ(series.restorationArray()[0].realprice, float(10.0 - double(0.1f) * 20));
    EXPECT_EQ(series.fullcode(), QStringLiteral("sz000001"));
}

TEST(KLineRestoration, WeekTest)
{
    // A bar shares the event's week if it lies after the week's first day and not after its last.
    // For 20150107 that means the 5th to the 10th when weeks start on Sunday; when they start on
    // Monday, the 5th is out and the 11th is in. An event on a Sunday matches no bar, even the 5th
    // in a week counted from Sunday.
    const struct {
        qint64 bar, event;
        Qt::DayOfWeek firstDay;
        bool same;
    } cases[] = {
        {20150109, 20150107, Qt::Sunday, true},   // Friday of the event's week
        {20150105, 20150107, Qt::Sunday, true},
        {20150110, 20150107, Qt::Sunday, true},   // the week's last day
        {20150104, 20150107, Qt::Sunday, false},  // the week's first day is not after its start
        {20150111, 20150107, Qt::Sunday, false},  // next week
        {20150102, 20150107, Qt::Sunday, false},  // previous week
        {20150105, 20150107, Qt::Monday, false},  // a week that starts on Monday
        {20150111, 20150107, Qt::Monday, true},
        {20150109, 20150104, Qt::Monday, false},  // an event on a Sunday
        {20150105, 20150104, Qt::Sunday, false},
        {20150109, 20150230, Qt::Sunday, false},  // no such date
        {0, 20150107, Qt::Sunday, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KLineSeries::twoDateInSameWeekWithStockDate(c.bar, c.event, c.firstDay), c.same)
            << c.bar << " " << c.event << " " << int(c.firstDay);

    // Days count from Sunday = 1 to Saturday = 7, unlike Qt::DayOfWeek, where Monday is 1. A
    // number that is no calendar date, such as 20150229, gives 0.
    const struct {
        qint64 date;
        int weekday;
    } days[] = {{20150104, 1}, {20150105, 2}, {20150110, 7}, {20160229, 2}, {20150229, 0}, {0, 0}, {-20150104, 0}};
    for (const auto &d : days)
        EXPECT_EQ(KLineSeries::getWeekDayWithDate(d.date), d.weekday) << d.date;
}

// ---- windows -------------------------------------------------------------------------------------

TEST(KLineWindow, RangeIsClampedToTheBars)
{
    // The length is first cut to the smaller of the bar count and maxShow, then the start is moved
    // so that the window ends at the newest bar at the latest. For {90, 50} with 100 bars and a
    // limit of 30, the length becomes 30 and the start 100 - 30 = 70. A negative start becomes 0.
    const struct {
        int count;
        qint64 maxShow;
        KLineRange range;
        qsizetype start, length;
    } cases[] = {
        {100, 250, {10, 20}, 10, 20},
        {100, 250, {90, 20}, 80, 20}, // would pass the newest bar: moved back
        {10, 250, {3, 50}, 0, 10},    // more than there are: all bars from 0
        {100, 30, {0, 50}, 0, 30},    // no more than the reachable bars
        {100, 30, {90, 50}, 70, 30},
        {100, 250, {-5, 10}, 0, 10},
        {100, 250, {40, 0}, 40, 0},
    };
    for (const auto &c : cases) {
        KLineSeries series;
        series.setMaxKLineNumber(c.maxShow);
        series.setNetKLineArray(numbered(c.count));
        int shown = 0;
        series.setShowArrayHandler([&] { ++shown; });
        series.calculationShowArray(c.range);
        const QList<KLine> &result = series.resultArray();
        SCOPED_TRACE("range " + std::to_string(c.range.location) + "+" + std::to_string(c.range.length));
        EXPECT_EQ(result.size(), c.length);
        // The row of length 0 gives an empty list, on which first() and last() must not be called.
        if (!result.isEmpty()) {
            EXPECT_EQ(result.first().stockdate, 20150105 + c.start);
            EXPECT_EQ(result.last().stockdate, 20150105 + c.start + c.length - 1);
        }
        // The handler runs once for each window, also for one of length 0; only a series without
        // bars, as below, leaves it uncalled.
        EXPECT_EQ(shown, 1);
    }

    KLineSeries empty;
    int shown = 0;
    empty.setShowArrayHandler([&] { ++shown; });
    empty.calculationShowArray({0, 10});
    EXPECT_TRUE(empty.resultArray().isEmpty());
    EXPECT_EQ(shown, 0);
}

TEST(KLineWindow, LengthRuleOfTheShortcuts)
{
    // Here candles is how many fit on the chart and length is the window before the call. A count
    // below length gives count; a count above it gives the smaller of count and candles.
    const struct {
        int count;
        qsizetype length, candles, location;
        qsizetype newLength;
    } cases[] = {
        {5, 20, 60, 0, 5},      // fewer bars than the window: all of them
        {100, 20, 60, 0, 60},   // more: as many as fit
        {40, 20, 60, 0, 40},    // more, but fewer than fit
        {20, 20, 60, 0, 20},    // equal: unchanged
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        KLineSeries series;
        series.setNetKLineArray(numbered(c.count));
        series.setCandlesNumber(c.candles);
        series.setShowRange({c.location, c.length});
        series.calculationShowArray();
        EXPECT_EQ(series.showRange().length, c.newLength);
        EXPECT_EQ(series.showRange().location, c.location);
        EXPECT_EQ(series.resultArray().size(), c.newLength);

        // The call above has already changed the length, so the same starting range is set again
        // for the second shortcut.
        series.setShowRange({c.location, c.length});
        series.calculationShowArrayAndShowNew();
        // This shortcut also moves the window to the newest bars: with 100 bars and 60 shown it
        // starts at 40.
        EXPECT_EQ(series.showRange().location, c.count - c.newLength);
        ASSERT_EQ(series.resultArray().size(), c.newLength);
        EXPECT_EQ(series.resultArray().last().stockdate, 20150105 + c.count - 1);
    }
}

TEST(KLineWindow, BarsFromOutside)
{
    KLineSeries series;
    series.setMaxKLineNumber(50);
    int layouts = 0;
    // Stands in for the chart's layout, which decides how many candles fit. The number is set
    // during the call, so createNetKLArray has to run the handler before it works out the window's
    // length.
    series.setCandlesLayoutHandler([&] {
        ++layouts;
        series.setCandlesNumber(40);
    });
    // An empty list returns before the layout handler is asked.
    series.createNetKLArray({});
    EXPECT_EQ(layouts, 0);
    EXPECT_TRUE(series.netKLineArray().isEmpty());

    const struct {
        int count;
        const char *fullcode;
        qsizetype length;
        int decimals;
    } cases[] = {
        {30, "sh600000", 30, 2},
        {45, "sz150001", 40, 3}, // a fund: three decimals
        {45, "sz399001", 40, 2},
    };
    // The same series takes one list after another, so each must replace the bars, the code and
    // the decimals of the one before. With 40 candles, 30 bars are all shown and 45 are cut to 40.
    for (const auto &c : cases) {
        series.createNetKLArray(numbered(c.count, QString::fromLatin1(c.fullcode)));
        EXPECT_EQ(series.netKLineArray().size(), c.count);
        EXPECT_EQ(series.showRange().length, c.length) << c.fullcode;
        EXPECT_EQ(series.fullcode(), QString::fromLatin1(c.fullcode));
        EXPECT_EQ(series.decimalPlaces(), c.decimals) << c.fullcode;
    }
    EXPECT_EQ(layouts, 3);

    series.setMaxKLineNumber(20);
    EXPECT_EQ(series.maxKLineNumber(), 20);
    series.createNetKLArray(numbered(45));
    // The smallest of three limits wins: 45 bars, 40 candles, and a maximum of 20.
    EXPECT_EQ(series.showRange().length, 20);
}

TEST(KLineWindow, CleanDataKeepsTheSeriesInUse)
{
    KLineSeries series;
    series.setNetKLineArray(numbered(10));
    series.setIsStockExRights(false);
    // Even without events the restored list is filled, with plain copies of the prices. Checking
    // that first gives the empty list after cleanData a meaning.
    ASSERT_FALSE(series.restorationArray().isEmpty());
    series.cleanData();
    EXPECT_TRUE(series.netKLineArray().isEmpty());
    EXPECT_TRUE(series.restorationArray().isEmpty());
    EXPECT_TRUE(series.resultArray().isEmpty());
    // The setting goes back to unrestored prices, while stockArrayIsRestored still reports the
    // restored list, so the two disagree for a while after cleaning.
    EXPECT_TRUE(series.isStockExRights());
    EXPECT_TRUE(series.stockArrayIsRestored()); // switched back only by the next setIsStockExRights
}

// ---- scales --------------------------------------------------------------------------------------

namespace {

// A bar for the scale tests: it opens at its low and closes at its high. The arrays hold m5, m10,
// m20, then dif, dea, bar, then K, D, J; whatever a case leaves out is 0.
KLine scaleBar(float high, float low, std::array<float, 3> ms = {0, 0, 0}, std::array<float, 3> macd = {0, 0, 0},
               std::array<float, 3> kdj = {0, 0, 0}, qint64 volume = 0, double vm5 = 0, double vm10 = 0)
{
    KLine b = klineBar(20150105, low, high, low, high, volume);
    b.m5 = ms[0];
    b.m10 = ms[1];
    b.m20 = ms[2];
    b.dif = macd[0];
    b.dea = macd[1];
    b.bar = macd[2];
    b.kdjk = kdj[0];
    b.kdjd = kdj[1];
    b.kdjj = kdj[2];
    b.vm5 = vm5;
    b.vm10 = vm10;
    return b;
}

} // namespace

TEST(KLineScale, PriceExtremes)
{
    // Highs, lows and the three averages all count, except that an average of 0 does not pull the
    // minimum down. In the fourth row the maximum of 12.5 is an m20 and the minimum of 8.75 an
    // m10. In the last, the bar with high 20 and low -1 is skipped whole, so its 20 does not count
    // either.
    const struct {
        const char *name;
        QList<KLine> bars;
        float max, min;
    } cases[] = {
        {"one flat bar: plus and minus a tenth", {scaleBar(10, 10)}, 11, 9},
        {"averages widen the first bar", {scaleBar(10, 9, {10.5f, 8.5f, 0})}, 10.5f, 8.5f},
        {"a zero average never lowers", {scaleBar(10, 9), scaleBar(9.5f, 9.2f, {9.3f, 0, 0})}, 10, 9},
        {"later bars widen", {scaleBar(10, 9), scaleBar(12, 9.5f, {9.4f, 8.75f, 12.5f})}, 12.5f, 8.75f},
        {"bars before the first real price are skipped",
         {scaleBar(0, 0, {50, 0, 0}), scaleBar(20, -1), scaleBar(10, 9)},
         10,
         9},
    };
    KLineSeries series;
    for (const auto &c : cases) {
        const auto extremes = series.getMaxAndMinWithArray(c.bars);
        // Reading an empty optional is undefined, so the test must stop here if there are no
        // extremes.
        ASSERT_TRUE(extremes.has_value()) << c.name;
        EXPECT_EQ(extremes->klineMaxValue, c.max) << c.name;
        EXPECT_EQ(extremes->klineMinValue, c.min) << c.name;
    }
}

TEST(KLineScale, NoneWithoutARealPrice)
{
    KLineSeries series;
    // No bars at all give an empty result rather than zeros, so a caller has to check before using
    // the extremes.
    EXPECT_FALSE(series.getMaxAndMinWithArray({}).has_value());
    // No bar has both a positive high and low: no extremes (not the last bar's values).
    EXPECT_FALSE(series.getMaxAndMinWithArray({scaleBar(0, 0), scaleBar(10, 0, {9, 9, 9}), scaleBar(-1, -2)}).has_value());
}

TEST(KLineScale, LowerIndicators)
{
    // With two bars the MACD range is the largest distance from 0 on both sides: the -5 of the
    // first bar gives 5 and -5, though no value is above 0.3. A single bar keeps its plain largest
    // and smallest value, -1 and -5. The 0 in the volume row is not checked.
    const struct {
        const char *name;
        int volumeType;
        QList<KLine> bars;
        float max, min;
    } cases[] = {
        {"volume: the largest of volume and its averages",
         KLineVolumeTypeVolume,
         {scaleBar(10, 9, {}, {}, {}, 500, 800, 700), scaleBar(10, 9, {}, {}, {}, 900, 600, 650)},
         900,
         0},
        {"MACD: the first bar's smallest counts",
         KLineVolumeTypeMACD,
         {scaleBar(10, 9, {}, {-5, -1, -3}), scaleBar(10, 9, {}, {0.2f, 0.1f, 0.3f})},
         5,
         -5},
        {"MACD: symmetric about 0",
         KLineVolumeTypeMACD,
         {scaleBar(10, 9, {}, {0.5f, 0.25f, 0.5f}), scaleBar(10, 9, {}, {1.5f, -0.5f, 2})},
         2,
         -2},
        {"MACD: one bar is its own range",
         KLineVolumeTypeMACD,
         {scaleBar(10, 9, {}, {-5, -1, -3})},
         -1,
         -5},
        {"KDJ widens",
         KLineVolumeTypeKDJ,
         {scaleBar(10, 9, {}, {}, {50, 40, 70}), scaleBar(10, 9, {}, {}, {80, 60, -10})},
         80,
         -10},
    };
    for (const auto &c : cases) {
        KLineSeries series;
        series.setVolumeType(c.volumeType);
        const auto extremes = series.getMaxAndMinWithArray(c.bars);
        ASSERT_TRUE(extremes.has_value()) << c.name;
        // The volume type decides which pair of extremes is worked out, so only that pair is
        // compared.
        switch (c.volumeType) {
        case KLineVolumeTypeVolume:
            EXPECT_EQ(extremes->volumeMaxValue, c.max) << c.name;
            break;
        case KLineVolumeTypeMACD:
            EXPECT_EQ(extremes->macdMax, c.max) << c.name;
            EXPECT_EQ(extremes->macdMin, c.min) << c.name;
            break;
        default:
            EXPECT_EQ(extremes->kdjMax, c.max) << c.name;
            EXPECT_EQ(extremes->kdjMin, c.min) << c.name;
        }
        const QVariantMap map = extremes->toVariantMap();
        // One entry for each extreme: two for price, one for volume, two each for MACD and KDJ. A
        // new extreme in the map changes this count.
        EXPECT_EQ(map.size(), 7);
        EXPECT_EQ(map.value(QStringLiteral("klineMaxValue")).toFloat(), extremes->klineMaxValue);
        EXPECT_EQ(map.value(QStringLiteral("macdMin")).toFloat(), extremes->macdMin);
    }
}

TEST(KLineSeriesNames, Cycles)
{
    // The position in this list is the cycle number given to cycleName, so the order is part of
    // the check.
    const char *names[] = {"5分钟线", "10分钟线", "15分钟线", "30分钟线", "60分钟线", "日线", "周线", "月线"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(KLineSeries::cycleName(i), QString::fromUtf8(names[i])) << i;
    // The numbers just outside 0 to 7 give an empty name.
    EXPECT_TRUE(KLineSeries::cycleName(8).isEmpty());
    EXPECT_TRUE(KLineSeries::cycleName(-1).isEmpty());
}
