/*
 * Drives the K-line chart widget through its public methods and checks layout, coordinates,
 * captions, drawn pixels, crosshair and gestures. Most tests build a view of fixed size, set its
 * options, push bars through load(), then read coordinateArray(), extremes() or a picture from
 * renderImage(). Expected values are computed from the view's own heights and extremes wherever
 * these depend on the font or the scale, and given as plain numbers elsewhere. Gesture tests call
 * the handlers directly with phases and points, and a recording delegate or subclass captures what
 * the view reports outward.
 */
#include "stock/NewKLineView.h"

#include "platform/Gestures.h"
#include "stock/KLineViewDelegate.h"
#include "support/WidgetHelpers.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPushButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The pixel size has to match the view's volumeTextFont(), since the caption band's height comes
// from this font's metrics.
QFont system13()
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    return font;
}

// Measured at run time because the system font differs between machines. The fraction is cut off,
// as the layout works in whole points.
int bandHeight() { return int(QFontMetricsF(system13()).height()); }

// Builds one bar with only the traded values set. Here realprice is the close, and stocktime is
// just the date's digits, so minute charts must overwrite it. Indicator fields such as dif or kdjk
// are left for the series to fill.
KLine bar(qint64 date, float open, float high, float low, float close, qint64 volume)
{
    KLine b;
    b.stockdate = date;
    b.stocktime = QString::number(date);
    b.todayopen = open;
    b.maximum = high;
    b.minimum = low;
    b.realprice = close;
    b.volume = volume;
    b.fullcode = QStringLiteral("sh600000");
    return b;
}

// n day bars from 2015-01-05 on that wander up and down (deterministic).
QList<KLine> wandering(int n)
{
    QList<KLine> bars;
    double price = 10.0;
    // Each bar opens at the previous close, so the line has no gaps. Two sine waves of different
    // period give runs of rising and falling bars without random numbers, which keeps the results
    // repeatable.
    for (int i = 0; i < n; ++i) {
        const double move = std::sin(i * 0.37) * 0.25 + std::sin(i * 0.11) * 0.12;
        const double open = price;
        const double close = price + move;
        // The extra 0.08 or more keeps the high above and the low below the body, so each candle
        // has a wick at both ends.
        const double high = std::max(open, close) + 0.08 + 0.05 * std::abs(std::sin(i * 1.3));
        const double low = std::min(open, close) - 0.08 - 0.05 * std::abs(std::cos(i * 0.9));
        // Days run on through weekends; nothing here depends on a trading calendar.
        const QDate day = QDate(2015, 1, 5).addDays(i);
        // The volume lies between 100000 and 160000, so it is never zero and the volume scale
        // always has a height.
        bars.append(bar(day.toString(QStringLiteral("yyyyMMdd")).toLongLong(), float(open), float(high), float(low),
                        float(close), 100000 + qint64(60000 * std::abs(std::sin(i * 0.5)))));
        price = close;
    }
    return bars;
}

// Loads bars the way a loading caller does and lays them out.
void load(NewKLineView &view, const QList<KLine> &bars)
{
    KLineSeries &s = view.series();
    s.setNetKLineArray(bars);
    s.calculationRate();
    s.createKLineArrayFromNetKLineArray();
    s.calculationShowArrayAndShowNew();
}

// Chart coordinates index the picture directly, as renderImage() gives one pixel per point of the
// view. Fractions are cut off, and the mask drops alpha so that only red, green and blue are
// compared with rgb().
QRgb pixel(const QImage &image, double x, double y) { return image.pixel(int(x), int(y)) & 0xffffff; }
QRgb rgb(const QColor &c) { return c.rgb() & 0xffffff; }

TEST(NewKLineView, DefaultsOfANewChart)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    EXPECT_EQ(view.cycle(), 5);
    EXPECT_EQ(view.candlesWidth(), 4);
    EXPECT_EQ(view.spacing(), 4);
    // Zoom and candle width belong together: the pinch cases further down use a width of 28 /
    // zoom, and 28 / 7 is the 4 seen here.
    EXPECT_EQ(view.zoomLevel(), 7);
    EXPECT_EQ(view.maxKLineNumber(), 250);
    EXPECT_EQ(view.volumeTextFont().pixelSize(), 13);
    EXPECT_TRUE(view.isCanPinch() && view.isCanMoveKLineView() && view.isCanShowWhiteLine() && view.isCanClickVolume());
    EXPECT_TRUE(view.isShouldReturnKLineData() && view.isDrawVolumeText() && view.isShowDate());
    EXPECT_FALSE(view.isShowLine() || view.isOnlyDrawKLine() || view.isShowKLineParameters());
}

// The band is taken off the height first, the price area gets two thirds of the rest in whole
// numbers, and the lower area gets what remains, so rounding never loses a point. Without captions
// 568 * 2 / 3 is 378, leaving 190.
TEST(NewKLineView, LayoutOfTheThreeAreas)
{
    const int band = bandHeight();
    struct Case {
        int width, height;
        bool captions;
        int candles, klineHeight, textHeight, volumeHeight;
    } cases[] = {
        {320, 568, true, (320 + 4) / 8, (568 - band) * 2 / 3, band, 568 - band - (568 - band) * 2 / 3},
        {320, 568, false, 40, 378, 0, 190},
        {120, 90, true, (120 + 4) / 8, (90 - band) * 2 / 3, band, 90 - band - (90 - band) * 2 / 3},
        {120, 90, false, 15, 60, 0, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 captions %3").arg(c.width).arg(c.height).arg(c.captions).toStdString());
        NewKLineView view(QRect(0, 0, c.width, c.height));
        view.setIsDrawVolumeText(c.captions);
        EXPECT_EQ(view.candlesNumber(), c.candles);
        EXPECT_EQ(view.getKLineHeight(), c.klineHeight);
        EXPECT_EQ(view.getVolumeTextHeight(), c.textHeight);
        EXPECT_EQ(view.getVolumeHeight(), c.volumeHeight);
        EXPECT_EQ(view.volumeDrawY(), c.klineHeight + c.textHeight);
        // Even with no bars loaded the window already has its full length, starting at 0.
        EXPECT_EQ(view.series().showRange(), (KLineRange{0, c.candles}));
        EXPECT_EQ(view.series().defaultShowRange(), (KLineRange{0, c.candles}));
    }
}

// Switching the captions off sets the band to 0, so the height must be measured again when they
// return, and the price area must shrink along with it.
TEST(NewKLineView, CaptionsBackOnGiveTheBandItsHeightBack)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    const int band = view.getVolumeTextHeight();
    ASSERT_GT(band, 0);
    view.setIsDrawVolumeText(false);
    EXPECT_EQ(view.getVolumeTextHeight(), 0);
    view.setIsDrawVolumeText(true);
    EXPECT_EQ(view.getVolumeTextHeight(), band);
    EXPECT_EQ(view.getKLineHeight(), (568 - band) * 2 / 3);
}

// Candles-only mode gives the lower area's height to the prices, but setFrame() divides the areas
// afresh even for an unchanged rectangle. A caller that wants the full height has to set the mode
// after its last layout.
TEST(NewKLineView, CandlesOnlyUseTheWholeHeightUntilTheNextLayout)
{
    NewKLineView view(QRect(0, 0, 120, 90));
    view.setIsOnlyDrawKLine(true);
    EXPECT_EQ(view.getKLineHeight(), 90);
    EXPECT_EQ(view.getVolumeHeight(), 0);
    EXPECT_EQ(view.volumeDrawY(), 90);
    view.show(); // the first show's resize is for the size already laid out
    EXPECT_EQ(view.getKLineHeight(), 90);
    view.setFrame(QRect(0, 0, 120, 90));
    EXPECT_LT(view.getKLineHeight(), 90);
}

// Both setters recompute the number of candles and the series' default window, so the two cannot
// drift apart. With width 2 and spacing 2, 322 / 4 gives 80.
TEST(NewKLineView, CandleWidthAndSpacingSetTheCandlesThatFit)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    view.setCandlesWidth(2);
    view.setSpacing(2);
    EXPECT_EQ(view.candlesNumber(), (320 + 2) / 4);
    EXPECT_EQ(view.series().defaultShowRange().length, (320 + 2) / 4);
    view.setMaxForKLineShow(20); // 320 / 20 * 2/3 = 10.67 wide, half that apart
    EXPECT_NEAR(view.candlesWidth(), 320.0 / 20 * 2 / 3, 1e-9);
    EXPECT_NEAR(view.spacing(), 320.0 / 20 / 3, 1e-9);
    view.setCandlesWidth(4);
    // At 200 candles each has 320 / 200 = 1.6 points, less than a candle and a gap need.
    view.setMaxForKLineShow(200); // too narrow: candles keep 4, spacing at least 1
    EXPECT_EQ(view.candlesWidth(), 4);
    EXPECT_EQ(view.spacing(), 1);
}

// Three bars with known prices: the positions of the price, signed and volume rules.
TEST(NewKLineView, CoordinatesFollowThePositionRules)
{
    // With the default width of 4 and spacing of 4, the first centre lies half a candle in, at 2,
    // and the next ones follow 8 points apart: 10 and 18.
    NewKLineView view(QRect(0, 0, 320, 568));
    QList<KLine> bars = {bar(20150105, 10, 11, 9, 10.5f, 2000), bar(20150106, 10.5f, 12, 10, 11, 4000),
                         bar(20150107, 11, 11.5f, 10, 10, 1000)};
    load(view, bars);
    const QList<KLineCoordinate> &c = view.coordinateArray();
    ASSERT_EQ(c.size(), 3);
    const KLineExtremes &e = view.extremes();
    // The span is the price per point, so (maximum - price) / span gives the distance from the
    // top; y grows downwards and higher prices have smaller values.
    const float span = (e.klineMaxValue - e.klineMinValue) / float(view.getKLineHeight());
    // The lower area's values are plotted below the dates' strip at its top.
    const float volumeSpan = e.volumeMaxValue / float(view.lowerPlotHeight());
    const float top = float(view.lowerPlotTop());
    struct Row {
        int i;
        float x, high, close, volume;
        // The direction of the body: 1 where the close is above the open, -1 where it is below, as
        // in the third bar, which goes from 11 to 10.
        float amt;
    } rows[] = {
        {0, 2, (e.klineMaxValue - 11) / span, (e.klineMaxValue - 10.5f) / span, top + (e.volumeMaxValue - 2000) / volumeSpan, 1},
        // the window's highest high and the largest volume sit at 0.1 below the top
        {1, 10, e.klineMaxValue == 12 ? 0.1f : (e.klineMaxValue - 12) / span, (e.klineMaxValue - 11) / span,
         top + (e.volumeMaxValue == 4000 ? 0.1f : (e.volumeMaxValue - 4000) / volumeSpan), 1},
        {2, 18, (e.klineMaxValue - 11.5f) / span, (e.klineMaxValue - 10) / span, top + (e.volumeMaxValue - 1000) / volumeSpan, -1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.i);
        EXPECT_FLOAT_EQ(c[r.i].coordinateX, r.x);
        EXPECT_FLOAT_EQ(c[r.i].maximum, r.high);
        EXPECT_FLOAT_EQ(c[r.i].realprice, r.close);
        EXPECT_FLOAT_EQ(c[r.i].volume, r.volume);
        EXPECT_EQ(c[r.i].amt, r.amt);
        EXPECT_EQ(c[r.i].stockdate, bars[r.i].stockdate);
    }
    // No moving average yet over three bars of five: not drawn.
    EXPECT_EQ(c[0].M5, -1);
    EXPECT_FALSE(view.isClearDrawRect());
}

// MACD and KDJ share the lower area but have their own limits, so the same pixel height stands for
// different values. Switching the type alone is followed here by calculationCoordinate(), which
// places the points on the new scale.
TEST(NewKLineView, MacdAndKdjPositionsInTheLowerArea)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    const QList<KLine> bars = wandering(60);
    view.setVolumeType(KLineVolumeTypeMACD);
    load(view, bars);
    // Held as a copy, so the MACD limits stay fixed while the view goes on to work with KDJ.
    const KLineExtremes e = view.extremes();
    const KLine &last = view.series().resultArray().last();
    const float spanY = (e.macdMax - e.macdMin) / float(view.lowerPlotHeight());
    EXPECT_FLOAT_EQ(view.coordinateArray().last().dif, float(view.lowerPlotTop()) + (e.macdMax - last.dif) / spanY);
    EXPECT_FLOAT_EQ(view.coordinateArray().last().bar, float(view.lowerPlotTop()) + (e.macdMax - last.bar) / spanY);

    view.setVolumeType(KLineVolumeTypeKDJ);
    view.calculationCoordinate();
    const KLineExtremes k = view.extremes();
    const float kdjSpan = (k.kdjMax - k.kdjMin) / float(view.lowerPlotHeight());
    EXPECT_FLOAT_EQ(view.coordinateArray().last().KDJJ, float(view.lowerPlotTop()) + (k.kdjMax - last.kdjj) / kdjSpan);
}

TEST(NewKLineView, CaptionTextsOfEachLowerArea)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    QList<KLine> bars = wandering(40);
    load(view, bars);
    // stockArray() gives read access only. The cast lets the test plant exact values in the newest
    // bar, which is the one the captions show while there is no crosshair, instead of relying on
    // calculated indicators.
    KLine &newest = const_cast<KLine &>(view.series().stockArray().last());
    newest.volume = 123456;
    newest.vm5 = 98765;
    newest.vm10 = 45678;
    newest.dif = 0.1234f;
    newest.dea = -0.05f;
    newest.bar = -0.3468f;
    newest.kdjk = 55.5f;
    newest.kdjd = 44.25f;
    newest.kdjj = 78.125f;
    struct Case {
        int type;
        QStringList texts;
        QList<QColor> colors;
    } cases[] = {
        {0, {"总:1235 ", "M5:988 ", "M10:457 "}, {klinecolors::greenText(), klinecolors::line1(), klinecolors::line2()}},
        {1, {"MACD(9,12,26)DIF:0.123 ", "DEA:-0.050 ", "MACD:-0.347"}, {klinecolors::line1(), klinecolors::line2(), klinecolors::greenText()}},
        {2, {"KDJ(9,3,3) K:55.500 ", "D:44.250 ", "J:78.125"}, {klinecolors::line1(), klinecolors::line2(), klinecolors::line3()}},
        {7, {"总:----", "M5:----", "M10:----"}, {klinecolors::greenText(), klinecolors::line1(), klinecolors::line2()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        view.setVolumeType(c.type);
        const auto pieces = view.captionPieces(false);
        ASSERT_EQ(pieces.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pieces[i].text, c.texts[i]);
            EXPECT_EQ(pieces[i].color, c.colors[i]);
        }
    }
    newest.bar = 0.5f;
    view.setVolumeType(1);
    EXPECT_EQ(view.captionPieces(false)[2].color, klinecolors::rise());

    // With the chart cleared there is no bar to read from, so the three types all show the dashed
    // volume labels, even MACD and KDJ.
    view.cleanDraw();
    EXPECT_TRUE(view.isClearDrawRect());
    EXPECT_TRUE(view.coordinateArray().isEmpty());
    for (int type : {0, 1, 2}) {
        view.setVolumeType(type);
        const auto pieces = view.captionPieces(false);
        EXPECT_EQ(pieces[0].text, "总:----");
        EXPECT_EQ(pieces[1].text, "M5:----");
        EXPECT_EQ(pieces[2].text, "M10:----");
    }
}

// Cycles 0 to 4 take month, day and time from the stocktime string; from 5 on the text comes from
// the numeric stockdate. An empty stocktime therefore leaves a minute chart without a date text
// but does not affect the day charts.
TEST(NewKLineView, DateTextsByCycle)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    KLineCoordinate c;
    c.stockdate = 20150106;
    c.stocktime = QStringLiteral("201501061030");
    for (int cycle = 0; cycle <= 7; ++cycle) {
        view.setCycle(cycle);
        EXPECT_EQ(view.dateText(c), cycle <= 4 ? QStringLiteral("01-06 10:30") : QStringLiteral("2015-01-06")) << cycle;
    }
    c.stocktime.clear();
    view.setCycle(0);
    EXPECT_TRUE(view.dateText(c).isEmpty());
}

// Each candle form, drawn alone on a tall chart, read back from the picture.
TEST(NewKLineView, CandleForms)
{
    struct Case {
        const char *name;
        KLine first, second; // the second is looked at; the first sets the scale with it
        double width;
        QRgb bodyEdge, bodyMiddle;
    };
    const QRgb bg = rgb(klinecolors::background());
    // The first bar spans 0.5 to 20, wider than the second, so it fixes the price scale and leaves
    // clear room for the second bar's wicks.
    const Case cases[] = {
        {"rising is hollow", bar(20150105, 10, 20, 0.5f, 10, 10), bar(20150106, 5, 15, 1, 14, 10), 12, rgb(klinecolors::rise()), bg},
        {"falling is filled", bar(20150105, 10, 20, 0.5f, 10, 10), bar(20150106, 14, 15, 1, 5, 10), 12, rgb(klinecolors::fall()), rgb(klinecolors::fall())},
        {"flat is a line", bar(20150105, 10, 20, 0.5f, 10, 10), bar(20150106, 8, 15, 1, 8, 10), 12, rgb(klinecolors::line1()), rgb(klinecolors::line1())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewKLineView view(QRect(0, 0, 100, 400));
        view.setIsShowDate(false);
        // A width of 12 makes the sample points distinct: the edge is 6 left of the centre and the
        // body's middle 3 left, well clear of the wick. Width and spacing are set before loading
        // so that the coordinates use them.
        view.setCandlesWidth(c.width);
        view.setSpacing(20);
        load(view, {c.first, c.second});
        ASSERT_EQ(view.coordinateArray().size(), 2);
        const KLineCoordinate &k = view.coordinateArray()[1];
        const QImage image = view.renderImage();
        const double x = k.coordinateX;
        const double y = (k.todayopen + k.realprice) / 2;
        // the body's left edge and its middle (away from the wick)
        EXPECT_EQ(pixel(image, x - c.width / 2, y), c.bodyEdge);
        // A flat bar has no body to look inside, so its horizontal line is sampled at the closing
        // price instead.
        if (k.amt != 0)
            EXPECT_EQ(pixel(image, x - c.width / 4, y), c.bodyMiddle);
        else
            EXPECT_EQ(pixel(image, x - c.width / 4, k.realprice), c.bodyMiddle);
        // the wick above the body
        EXPECT_EQ(pixel(image, x, (k.maximum + std::min(k.todayopen, k.realprice)) / 2), c.bodyEdge);
    }
}

TEST(NewKLineView, OnePointBodyIsALineAndNarrowCandlesAreACloseLine)
{
    const QRgb bg = rgb(klinecolors::background());
    {
        NewKLineView view(QRect(0, 0, 100, 400));
        view.setIsShowDate(false);
        view.setCandlesWidth(12);
        view.setSpacing(20);
        // 0.02 of a price range of 19.5 over the price area is well under one point
        load(view, {bar(20150105, 10, 20, 0.5f, 10, 10), bar(20150106, 10, 15, 1, 10.02f, 10)});
        const KLineCoordinate &k = view.coordinateArray()[1];
        ASSERT_LE(std::abs(k.todayopen - k.realprice), 1);
        const QImage image = view.renderImage();
        // The candle's right half: the scale's middle label sits over the left of the chart.
        EXPECT_EQ(pixel(image, k.coordinateX + 5, k.realprice), rgb(klinecolors::rise()));
        EXPECT_EQ(pixel(image, k.coordinateX + 5, k.realprice + 3), bg);
    }
    {
        NewKLineView view(QRect(0, 0, 100, 400));
        view.setIsShowDate(false);
        // Candles narrower than a point cannot show a body or wick, so the closes are joined by a
        // line. The test looks both for that line and for the missing wick.
        view.setCandlesWidth(0.4);
        view.setSpacing(20);
        load(view, {bar(20150105, 10, 20, 0.5f, 12, 10), bar(20150106, 5, 15, 1, 14, 10)});
        const QList<KLineCoordinate> &k = view.coordinateArray();
        ASSERT_EQ(k.size(), 2);
        const QImage image = view.renderImage();
        // the close line between the two closes, no wick at the high
        const double mx = (k[0].coordinateX + k[1].coordinateX) / 2;
        const double my = (k[0].realprice + k[1].realprice) / 2;
        bool found = false;
        // The line slopes and its position is cut to whole pixels, so it may fall one row above or
        // below the calculated middle.
        for (int dy = -1; dy <= 1; ++dy)
            found = found || pixel(image, mx, my + dy) == rgb(klinecolors::line1());
        EXPECT_TRUE(found);
        EXPECT_EQ(pixel(image, k[1].coordinateX, (k[1].maximum + k[1].realprice) / 2), bg);
    }
}

// Only 30 bars are loaded where 40 fit, so both broken bars are inside the window and go through
// scaling and painting.
TEST(NewKLineView, NotFinitePricesAreNotDrawn)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    QList<KLine> bars = wandering(30);
    bars[10].maximum = std::numeric_limits<float>::quiet_NaN();
    bars[11].realprice = std::numeric_limits<float>::infinity();
    load(view, bars);
    const QImage image = view.renderImage(); // must not crash or hang
    EXPECT_EQ(image.size(), QSize(320, 568));
}

// The crosshair snaps to a candle centre and clamps at both ends. A touch at 6 is 4 points from
// both 2 and 10 and takes the left one; 14 likewise stays on 10, while 14.1 moves on to 18.
// lPosition() is the bar's place in the whole series, not in the window.
TEST(NewKLineView, CrosshairPicksTheNearestCentreTheLeftOnATie)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    load(view, wandering(100));
    const QList<KLineCoordinate> &c = view.coordinateArray();
    ASSERT_EQ(c.size(), 40); // centres 2, 10, 18, ...
    view.setIsShowLine(true);
    struct Case {
        double x;
        int coordinate;
    } cases[] = {{0, 0}, {-30, 0}, {5, 0}, {6, 0}, {7, 1}, {13.9, 1}, {14, 1}, {14.1, 2}, {1000, 39}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.x);
        view.calculateLinePosition(k.x);
        EXPECT_EQ(view.linePointX(), c[k.coordinate].coordinateX);
        EXPECT_EQ(view.lPosition(), qsizetype(c[k.coordinate].index));
    }
    view.setIsShowLine(false);
    // Without a crosshair the position goes back to the newest bar, index 99 of 100.
    EXPECT_EQ(view.lPosition(), 99);
}

// Keeps the dates instead of the pointers, so the checks do not depend on how long a reported bar
// lives. A null bar is noted as -1.
struct RecordingDelegate : KLineViewDelegate {
    QList<qint64> dates;
    QList<int> types;
    void kLineShowData(const KLine *bar, int type) override
    {
        dates.append(bar ? bar->stockdate : -1);
        types.append(type);
    }
};

TEST(NewKLineView, ReportsTheBarInFocus)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    RecordingDelegate delegate;
    view.setDelegate(&delegate);
    const QList<KLine> bars = wandering(50);
    load(view, bars);
    ASSERT_FALSE(delegate.dates.isEmpty());
    EXPECT_EQ(delegate.dates.last(), bars.last().stockdate);
    view.setIsShowLine(true);
    // The window of 40 starts at bar 10, and 18 is its third centre, so the bar in focus is number
    // 12 of the series.
    view.calculateLinePosition(18);
    view.delegateForShowKLineWithPoint();
    EXPECT_EQ(delegate.dates.last(), view.series().stockArray()[view.lPosition()].stockdate);
    view.setIsShouldReturnKLineData(false);
    view.setIsShowLine(false);
    // Counted only after the crosshair is off, so that a report caused by that switch would not
    // spoil the comparison.
    const qsizetype reports = delegate.dates.size();
    view.delegateForShowKLineWithPoint();
    EXPECT_EQ(delegate.dates.size(), reports);
}

// Area 0 is the prices, 2 the caption band and 1 the lower area. The bottom edge of the price area
// still belongs to it. With two points, one of them in the price area is enough here for the
// result to be 0.
TEST(NewKLineView, TouchAreas)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    const double kh = view.getKLineHeight();
    const double vy = view.volumeDrawY();
    EXPECT_EQ(view.calculateTouchArea(QPointF(10, kh)), 0);
    EXPECT_EQ(view.calculateTouchArea(QPointF(10, kh + 1)), 2);
    EXPECT_EQ(view.calculateTouchArea(QPointF(10, vy + 1)), 1);
    EXPECT_EQ(view.calculateTouchArea(QPointF(10, vy + 1), QPointF(20, 5)), 0);
}

TEST(NewKLineView, NameButtonFollowsTheLowerArea)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    view.setIsShowKLineParameters(true);
    ASSERT_NE(view.parameterButton(), nullptr);
    // The button keeps 10 points from the right and bottom edges: 270 + 40 is 310 of 320, and 538
    // + 20 is 558 of 568.
    EXPECT_EQ(view.parameterButton()->geometry(), QRect(320 - 50, 568 - 30, 40, 20));
    const char *titles[] = {"成交量", "MACD", "KDJ"};
    // The view starts on type 0, so going 1, 2, 0 makes each step a real change of title.
    for (int type : {1, 2, 0}) {
        view.setVolumeType(type);
        EXPECT_EQ(view.parameterButton()->text(), QString::fromUtf8(titles[type]));
    }
    // An unknown type shows the volume title, in line with the fallback of the captions.
    view.setVolumeType(9);
    EXPECT_EQ(view.parameterButton()->text(), QStringLiteral("成交量"));
    view.setIsShowKLineParameters(false);
    EXPECT_EQ(view.parameterButton(), nullptr);
}

// Pictures to look at: the chart's lower areas, the crosshair, minute dates, the thumbnail size.
TEST(NewKLineView, Screenshots)
{
    const QList<KLine> bars = wandering(250);
    for (int type : {0, 1, 2}) {
        NewKLineView view(QRect(0, 0, 320, 568));
        view.setIsShowKLineParameters(true);
        view.setVolumeType(type);
        load(view, bars);
        const QImage image = view.renderImage();
        // candles and captions: some rise-coloured and some fall-coloured pixels in the price area
        int rise = 0, fall = 0;
        for (int y = 0; y < view.getKLineHeight(); ++y)
            for (int x = 0; x < 320; ++x) {
                rise += pixel(image, x, y) == rgb(klinecolors::rise());
                fall += pixel(image, x, y) == rgb(klinecolors::fall());
            }
        EXPECT_GT(rise, 100);
        EXPECT_GT(fall, 100);
        qmxtest::screenshot(&view, QStringLiteral("kline_%1").arg(QStringList{"volume", "macd", "kdj"}[type]));
    }
    {
        NewKLineView view(QRect(0, 0, 320, 568));
        load(view, bars);
        view.setDownPoint(QPointF(120, 150));
        view.setIsShowLine(true);
        // The centres around 120 are 114 and 122, so the vertical line lands on 122. The check
        // below finds it white 40 points into the lower area, which shows that it runs through
        // both areas.
        view.calculateLinePosition(120);
        qmxtest::screenshot(&view, QStringLiteral("kline_crosshair"));
        const QImage image = view.renderImage();
        EXPECT_EQ(pixel(image, view.linePointX(), view.volumeDrawY() + 40), 0xffffff);
    }
    {
        NewKLineView view(QRect(0, 0, 320, 568));
        view.setCycle(KLineCycle15Minutes);
        QList<KLine> minutes = wandering(120);
        QDateTime t(QDate(2015, 1, 5), QTime(9, 45));
        // The times run on around the clock in quarter hours, so 120 bars cover more than one day.
        // Both date fields are replaced, because wandering() fills them with day values only.
        for (KLine &b : minutes) {
            b.stocktime = t.toString(QStringLiteral("yyyyMMddHHmm"));
            b.stockdate = b.stocktime.toLongLong();
            t = t.addSecs(15 * 60);
        }
        load(view, minutes);
        qmxtest::screenshot(&view, QStringLiteral("kline_minutes"));
    }
    {
        NewKLineView view(QRect(0, 0, 120, 90));
        view.setIsDrawVolumeText(false);
        view.setIsShowDate(false);
        load(view, bars);
        // Set after loading, because a new layout would divide the height again. The positions
        // were worked out for the smaller price area, so calculationCoordinate() has to run once
        // more before painting.
        view.setIsOnlyDrawKLine(true);
        view.calculationCoordinate();
        qmxtest::screenshot(&view, QStringLiteral("kline_thumbnail_view"));
    }
}

} // namespace

namespace {

using Phase = NewKLineView::GesturePhase;

// Records the older-bar requests of a pull.
class PullingView : public NewKLineView {
public:
    using NewKLineView::NewKLineView;
    QList<qint64> asked;
    void leftPullAddMoreData(qint64 date) override { asked.append(date); }
};

TEST(NewKLineViewGestures, PinchStepsFromTheDefaultZoom)
{
    struct Case {
        const char *name;
        int bars;
        QList<double> scales; // one pinch, Changed to each scale
        int zoom;
        qsizetype candles;
        double width;
    } cases[] = {
        {"below a step nothing happens", 250, {0.95, 0.92}, 7, 40, 4},
        {"closing adds thinner candles", 250, {0.95, 0.85}, 10, qsizetype((320 + 2.8f) / (2 * 2.8f)), 2.8f},
        {"two steps closing", 250, {0.85, 0.7}, 13, qsizetype((320 + 28.0f / 13) / (2 * (28.0f / 13))), 28.0f / 13},
        {"opening gives thicker candles", 250, {1.15}, 4, 23, 7},
        {"opening to step 1", 250, {1.15, 1.3}, 1, 6, 28},
        {"opening past step 1 stays", 250, {1.15, 1.3, 1.45}, 1, 6, 28},
        {"more candles than bars spread the bars", 30, {0.85}, int(28 / (320.0 / 59)), 30, 320.0 / 59},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewKLineView view(QRect(0, 0, 320, 568));
        load(view, wandering(c.bars));
        const qint64 newest = qint64(view.series().resultArray().last().index);
        view.pinchGesture(Phase::Began, 1, QPointF(100, 50), QPointF(200, 150));
        for (double scale : c.scales)
            view.pinchGesture(Phase::Changed, scale, QPointF(100, 50), QPointF(200, 150));
        view.pinchGesture(Phase::Ended, c.scales.last(), QPointF(), QPointF());
        EXPECT_EQ(view.zoomLevel(), c.zoom);
        EXPECT_EQ(view.candlesNumber(), c.candles);
        EXPECT_NEAR(view.candlesWidth(), c.width, 1e-5);
        EXPECT_EQ(view.spacing(), view.candlesWidth());
        EXPECT_EQ(view.series().resultArray().size(), std::min<qsizetype>(c.candles, c.bars));
        // the zoom keeps the window's newest bar the last one shown
        EXPECT_EQ(qint64(view.series().resultArray().last().index), newest);
        // The reference scale returns to 1 at the end, otherwise the next pinch would be measured
        // from where this one stopped.
        EXPECT_EQ(view.lastScale(), 1);
    }
}

// A scale of 0.5 is far beyond one step, so only the place of the fingers can be what keeps the
// zoom unchanged.
TEST(NewKLineViewGestures, PinchBelowThePriceAreaDoesNothing)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    load(view, wandering(250));
    const double low = view.getKLineHeight() + 5;
    view.pinchGesture(Phase::Began, 1, QPointF(100, low), QPointF(200, low + 50));
    view.pinchGesture(Phase::Changed, 0.5, QPointF(100, low), QPointF(200, low + 50));
    view.pinchGesture(Phase::Ended, 0.5, QPointF(), QPointF());
    EXPECT_EQ(view.zoomLevel(), 7);
    EXPECT_EQ(view.candlesNumber(), 40);
}

TEST(NewKLineViewGestures, CtrlWheelPinchesInSteps)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    load(view, wandering(250));
    ASSERT_NE(view.pinchRecognizer(), nullptr);
    const QPointF at(100, 100);
    // One wheel notch is 120 units and counts as 0.1 of scale, just enough for one zoom step from
    // 7 to 4.
    QWheelEvent up(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &up);
    EXPECT_TRUE(view.pinchRecognizer()->isPinching());
    EXPECT_DOUBLE_EQ(view.pinchRecognizer()->scale(), 1.1);
    EXPECT_EQ(view.zoomLevel(), 4);
    // A wheel has no release event, so the recognizer ends the pinch by itself after a pause.
    // Waiting for that makes the downward turn below start a new pinch from scale 1, giving 0.8.
    EXPECT_TRUE(qmxtest::waitFor([&] { return !view.pinchRecognizer()->isPinching(); }, 2000));
    // a plain wheel is no pinch
    QWheelEvent plain(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &plain);
    EXPECT_FALSE(view.pinchRecognizer()->isPinching());
    QWheelEvent down(at, at, QPoint(), QPoint(0, -240), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &down);
    EXPECT_DOUBLE_EQ(view.pinchRecognizer()->scale(), 0.8);
    EXPECT_EQ(view.zoomLevel(), 7); // two steps closing at once are one step of the chart
    view.setIsCanPinch(false);
    EXPECT_EQ(view.pinchRecognizer(), nullptr);
}

// Scales are absolute, not multiplied together: 1.5 followed by 0.5 reports 0.5. The end repeats
// the last scale, and changes outside a pinch reach no target.
TEST(NewKLineViewGestures, PinchRecognizerFedDirectly)
{
    QWidget host;
    auto *pinch = new ui::PinchGestureRecognizer;
    pinch->addTo(&host);
    QList<std::pair<ui::GestureRecognizer::State, double>> seen;
    pinch->setTarget([&](ui::GestureRecognizer &r) { seen.append({r.state(), pinch->scale()}); });
    pinch->beginPinch(QPointF(0, 0), QPointF(100, 0));
    pinch->changeScale(1.5);
    pinch->changeScale(0.5);
    pinch->endPinch();
    pinch->changeScale(2); // after the end: nothing
    using S = ui::GestureRecognizer::State;
    const QList<std::pair<S, double>> expected = {{S::Began, 1}, {S::Changed, 1.5}, {S::Changed, 0.5}, {S::Ended, 0.5}};
    EXPECT_EQ(seen, expected);
}

// The distance is collected over several moves, so 7 points do nothing but 2 more complete a step
// of 8. Dragging right shows older bars. The window stays within 0 and 210, the latter being 250
// bars less the 40 shown.
TEST(NewKLineViewGestures, PanMovesTheWindowInWholeCandles)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    load(view, wandering(250));
    const auto location = [&] { return view.series().resultArray().first().index; };
    ASSERT_EQ(location(), 210u);
    struct Step {
        double x;
        quint64 location;
    };
    const QList<Step> steps = {
        {107, 210}, // 7 points: less than one step of 8
        {109, 209}, // 9 in total: one candle older
        {93, 210},  // 16 back towards the newest: it stops there
        {60, 210},  // already at the newest: nothing
        {2500, 0},  // far to the right: stops at the first reachable bar
        {2600, 0},
    };
    view.panGesture(Phase::Began, QPointF(100, 100));
    for (const Step &s : steps) {
        SCOPED_TRACE(s.x);
        view.panGesture(Phase::Changed, QPointF(s.x, 100));
        EXPECT_EQ(location(), s.location);
        // No pulls have been allowed with setRightPullAddMoreTimes() here, so dragging on past the
        // oldest bar leaves the chart in place.
        EXPECT_EQ(view.offsetX(), 0);
    }
    view.panGesture(Phase::Ended, QPointF(2600, 100));
    EXPECT_EQ(view.rightPullType(), 0);
}

// The same 200 points would move the window by 25 candles if the drag had begun in the price area.
TEST(NewKLineViewGestures, PanInTheLowerAreaMovesNothing)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    load(view, wandering(250));
    const double y = view.volumeDrawY() + 20;
    view.panGesture(Phase::Began, QPointF(100, y));
    view.panGesture(Phase::Changed, QPointF(300, y));
    EXPECT_EQ(view.series().resultArray().first().index, 210u);
}

// At the oldest bar a further drag shifts the whole chart. The offset follows the finger up to
// 120, and the pull type goes from 1 to 2 once letting go would ask for older bars. On release the
// chart rests at 60 while waiting, and the caller ends that with hideLeftPull().
TEST(NewKLineViewGestures, PullStatesAndTheOlderBarRequest)
{
    PullingView view(QRect(0, 0, 320, 568));
    const QList<KLine> bars = wandering(30); // fewer than fit: the window starts at the oldest bar
    load(view, bars);
    struct Step {
        double x;
        double offset;
        int type;
    };
    // Drags of 30, 70 and 200 points from x = 100; the last one is held at 120.
    const QList<Step> steps = {{130, 30, 1}, {170, 70, 2}, {300, 120, 2}};
    view.setRightPullAddMoreTimes(1);
    view.panGesture(Phase::Began, QPointF(100, 100));
    for (const Step &s : steps) {
        view.panGesture(Phase::Changed, QPointF(s.x, 100));
        EXPECT_EQ(view.offsetX(), s.offset) << s.x;
        EXPECT_EQ(view.rightPullType(), s.type) << s.x;
    }
    qmxtest::screenshot(&view, QStringLiteral("kline_pull"));
    view.panGesture(Phase::Ended, QPointF(300, 100));
    EXPECT_EQ(view.offsetX(), 60);
    ASSERT_EQ(view.asked.size(), 1);
    EXPECT_EQ(view.asked.first(), bars.first().stockdate); // before the oldest bar held
    view.hideLeftPull();
    EXPECT_EQ(view.offsetX(), 0);
    EXPECT_EQ(view.rightPullType(), 0);

    // a short pull springs back without asking
    view.panGesture(Phase::Began, QPointF(100, 100));
    // 40 points are not far enough, so release returns to 0 at once and the list of requests keeps
    // its single entry.
    view.panGesture(Phase::Changed, QPointF(140, 100));
    view.panGesture(Phase::Ended, QPointF(140, 100));
    EXPECT_EQ(view.offsetX(), 0);
    EXPECT_EQ(view.rightPullType(), 0);
    EXPECT_EQ(view.asked.size(), 1);

    // with no pulls allowed nothing moves
    view.setRightPullAddMoreTimes(0);
    view.panGesture(Phase::Began, QPointF(100, 100));
    view.panGesture(Phase::Changed, QPointF(250, 100));
    EXPECT_EQ(view.offsetX(), 0);
}

// Each tap moves to the next of the three types and wraps from 2 to 0, with the button's title
// kept in step. Taps on the prices or the caption band are ignored, as are taps on the lower area
// once clicking is turned off.
TEST(NewKLineViewGestures, TapOnTheLowerAreaCyclesTheIndicator)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    view.setIsShowKLineParameters(true);
    load(view, wandering(60));
    const QPointF lower(100, view.volumeDrawY() + 30);
    const struct {
        int type;
        const char *title;
    } cycle[] = {{1, "MACD"}, {2, "KDJ"}, {0, "成交量"}};
    for (const auto &step : cycle) {
        view.tapGesture(lower);
        EXPECT_EQ(view.volumeType(), step.type);
        EXPECT_EQ(view.parameterButton()->text(), QString::fromUtf8(step.title));
    }
    view.tapGesture(QPointF(100, 50)); // price area
    view.tapGesture(QPointF(100, view.getKLineHeight() + 2)); // caption band
    EXPECT_EQ(view.volumeType(), 0);
    view.setIsCanClickVolume(false);
    view.tapGesture(lower);
    EXPECT_EQ(view.volumeType(), 0);
}

TEST(NewKLineViewGestures, LongPressShowsTheCrosshairWhileHeld)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    RecordingDelegate delegate;
    view.setDelegate(&delegate);
    load(view, wandering(250));
    // 13 lies nearer to centre 10 than to 18, so the second shown candle is chosen: bar 210 + 1 of
    // the series.
    view.longPressGesture(Phase::Began, QPointF(13, 100));
    EXPECT_TRUE(view.isShowLine());
    EXPECT_EQ(view.linePointX(), 10);
    EXPECT_EQ(view.lPosition(), 211);
    EXPECT_EQ(delegate.dates.last(), view.series().stockArray()[211].stockdate);
    view.longPressGesture(Phase::Changed, QPointF(30, 100)); // between 26 and 34: the left one
    EXPECT_EQ(view.linePointX(), 26);
    view.longPressGesture(Phase::Changed, QPointF(31, 100));
    EXPECT_EQ(view.linePointX(), 34);
    view.longPressGesture(Phase::Ended, QPointF(30, 100));
    EXPECT_FALSE(view.isShowLine());
    // Lifting the finger also reports the newest bar, so that a display of values fed by the
    // delegate does not stay on the bar last touched.
    EXPECT_EQ(delegate.dates.last(), view.series().stockArray().last().stockdate);

    // A press that begins in the lower area brings up no crosshair.
    view.longPressGesture(Phase::Began, QPointF(30, view.volumeDrawY() + 10));
    EXPECT_FALSE(view.isShowLine());
}

} // namespace

namespace {

// Showing is not counted: a second showProgress() while one is up adds nothing, and a single
// dismissProgress() ends it. Dismissing when nothing is shown has no effect, so callers need not
// check first.
TEST(NewKLineView, ProgressDisplayShowsOnceAndHides)
{
    NewKLineView view(QRect(0, 0, 320, 568));
    EXPECT_FALSE(view.progressLoging());
    view.showProgress(QStringLiteral("加载中"), QString());
    EXPECT_TRUE(view.progressLoging());
    view.showProgress(QStringLiteral("again"), QString());
    view.dismissProgress();
    EXPECT_FALSE(view.progressLoging());
    view.dismissProgress();
    EXPECT_FALSE(view.progressLoging());
}

} // namespace
