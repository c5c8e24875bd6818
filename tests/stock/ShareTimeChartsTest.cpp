/*
 * Checks how four intraday price charts turn quote replies and minute histories into points, a
 * price band, paths, labels and a crosshair selection. The base chart tests feed ready-made points
 * into the dictionary and recompute the band by hand, while the stock, index and friend tests pass
 * reply maps to the parsing functions and read back the points and the delegate's reports. Drawing
 * is checked on an image or on a device that records texts. The root and socket sources are shared
 * between tests, so a test that sets one clears it again at its end.
 */
#include "stock/BaseShareTimeView.h"
#include "stock/FriendStockShareTimeView.h"
#include "stock/IndexShareTimeView.h"
#include "stock/StockShareTimeView.h"

#include "core/RootController.h"
#include "stock/StockQuoteContext.h"
#include "platform/Fonts.h"
#include "support/RecordingPainter.h"
#include "support/WidgetHelpers.h"

#include <QFontMetricsF>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The base chart with its band fields in reach.
struct Chart : BaseShareTimeView {
    using BaseShareTimeView::BaseShareTimeView;
    using BaseShareTimeView::m_maxValue;
    using BaseShareTimeView::m_minValue;
    using BaseShareTimeView::m_yesValue;
};

// The volume is the day's running total up to this minute, not the minute's own volume. An average
// of 0 means the minute has none, so the defaults give a point with a price only.
ShareTimeData point(const QString &time, double price, double average = 0, qint64 volume = 0)
{
    ShareTimeData p;
    p.time = time;
    p.miData = price;
    p.maData = average;
    p.volData = volume;
    return p;
}

ParserShareTimeUtil::ShareTimeDic dic(const QList<ShareTimeData> &points)
{
    ParserShareTimeUtil::ShareTimeDic d;
    for (const ShareTimeData &p : points)
        d.insert(p.time, p);
    return d;
}

// A morning of n minutes from 09:30 around 10.00, its volume growing by 100 lots a minute.
QList<ShareTimeData> morning(int n)
{
    // Prices stay within 0.06 of 10 and averages within 0.01, so with a previous close of 10 the
    // points fit inside the 1 % band from 9.9 to 10.1.
    QList<ShareTimeData> points;
    for (int i = 0; i < n; ++i) {
        const double price = 10.0 + 0.06 * std::sin(i * 0.2);
        points << point(ParserShareTimeUtil::timeForMinuteIndex(i), price, 10.0 + 0.01 * std::sin(i * 0.05),
                        100 * (i + 1));
    }
    return points;
}

bool allFinite(const BaseShareTimeView &view)
{
    // An empty chart skips this loop, so for it only the band and the vertical span are tested.
    // Both infinities and not-a-number count as failures, but a negative or misplaced coordinate
    // passes.
    for (const ShareTimeData &p : view.shareTimeArray()) {
        for (double v : {p.coordinateX, p.miCoordinate, p.maCoordinate, p.volCoordinate, p.rate}) {
            if (!std::isfinite(v))
                return false;
        }
    }
    return std::isfinite(view.maxValue()) && std::isfinite(view.minValue()) && std::isfinite(view.spanY());
}

// One override answers for all three delegate interfaces, since they share the callback. The list
// keeps each report in order, so a test sees both the outcome, true for a failure, and how often
// the chart reported.
struct ShareTimeReports : StockShareTimeViewDelegate, IndexShareTimeViewDelegate, FriendStockShareTimeViewDelegate {
    QList<bool> calls;
    void reqReCallFromShareTimeFinish(bool failed) override { calls << failed; }
};

QVariantMap quote(double zrsp, double zgcj, double zdcj, double zjcj, qint64 cjsl, double cjje, const QString &time)
{
    // The stock code inside the record is fixed, even where a test files the record under another
    // code; the key in the reply map is what names the stock. The tests expect lots as cjsl / 100
    // and the average price as cjje / cjsl.
    return {{"fdm", "sh600000"}, {"zrsp", zrsp}, {"zgcj", zgcj}, {"zdcj", zdcj}, {"zjcj", zjcj},
            {"cjsl", cjsl},      {"cjje", cjje}, {"time", time}};
}

} // namespace

// The width is divided into 240 slots, one per trading minute, so 310 points give about 1.29 per
// slot. Sizes are compared as floats because the thirds and the slot width are not exact.
TEST(BaseShareTimeView, DefaultsOfANewChart)
{
    Chart view(QRect(0, 0, 310, 443));
    EXPECT_EQ(view.columns(), 4);
    EXPECT_EQ(view.rows(), 4);
    EXPECT_EQ(view.sizeFont(), 14);
    EXPECT_EQ(view.chartWidth(), 310);
    EXPECT_EQ(view.chartHeight(), 443);
    EXPECT_FLOAT_EQ(float(view.shareTimeHeight()), 443.0f * 2 / 3);
    EXPECT_FLOAT_EQ(float(view.volHeight()), 443.0f / 3);
    EXPECT_FLOAT_EQ(float(view.spanX()), 310.0f / 240);
    EXPECT_EQ(view.miLineColor(), QColor(229, 232, 234));
    EXPECT_EQ(view.maLineColor(), QColor(254, 244, 116));
    EXPECT_TRUE(view.isDrawMaLine());
    EXPECT_TRUE(view.isDrawVol());
    EXPECT_TRUE(view.isStock());
    EXPECT_TRUE(view.isCanShowWhiteLine());
    EXPECT_EQ(view.decimalPlaces(), 2);
    // The low starts at a huge value that stands for "no low yet"; a start of 0 would look like a
    // real price below all others.
    EXPECT_GT(view.minValue(), 999999);
    view.setFullcode("sh510050");
    EXPECT_EQ(view.decimalPlaces(), 3);
    // Without the volume panel the price panel takes the full height instead of two thirds of it.
    view.setIsDrawVol(false);
    EXPECT_EQ(view.shareTimeHeight(), 443);
    EXPECT_EQ(view.volHeight(), 0);
}

// The band cases: 1 % around the previous close while the extremes stay within it, else symmetric at
// the farther extreme; without a previous close the extremes themselves, or 1 % around the last price.
TEST(BaseShareTimeView, PriceBand)
{
    // The same huge value a new chart holds as its low, used in the rows where no low has been
    // seen.
    const double unset = double(std::numeric_limits<float>::max());
    // For example, a close of 10 with extremes 10.3 and 9.9 lies 0.3 and 0.1 away; the larger
    // distance wins and gives 9.7 to 10.3, or 3.00%. One unusable extreme discards both: with a
    // low of 0 the high of 10.5 is ignored too, and the band is 1 %.
    const struct {
        const char *name;
        double yes, max, min;
        double last; // the last point's price (0: no points)
        double top, bottom;
        const char *rate;
    } cases[] = {
        {"within 1 %", 10, 10.05, 9.95, 10, 10.1, 9.9, "1.00%"},
        {"3 % above, 1 % below", 10, 10.3, 9.9, 10, 10.3, 9.7, "3.00%"},
        {"5 % below", 10, 10.02, 9.5, 10, 10.5, 9.5, "5.00%"},
        {"no extremes yet", 10, 0, unset, 10, 10.1, 9.9, "1.00%"},
        {"a low of 0", 10, 10.5, 0, 10, 10.1, 9.9, "1.00%"},
        {"a negative high", 10, -1, 9, 10, 10.1, 9.9, "1.00%"},
        {"no previous close, extremes", 0, 11, 9, 10, 11, 9, "0.00%"},
        {"no previous close, one price", 0, 10, 10, 10, 10.1, 9.9, "0.00%"},
        {"no previous close, no extremes", 0, 0, unset, 20, 20.2, 19.8, "0.00%"},
        {"no previous close, nothing", 0, 0, 0, 0, 0, 0, "0.00%"},
        {"a previous close that is not a number", std::nan(""), 11, 9, 10, 11, 9, "0.00%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Chart view(QRect(0, 0, 310, 443));
        // A last price of 0 leaves the chart without points, so with no close and no extremes
        // either there is nothing to build a band from and both ends stay 0.
        if (c.last > 0)
            view.createShareTimeDic(dic({point("0930", c.last, c.last, 100), point("0931", c.last, c.last, 200)}));
        // These are set after the points are loaded because loading computes a band as well. Set
        // earlier, the extremes would already have been widened before the call under test.
        view.m_yesValue = c.yes;
        view.m_maxValue = c.max;
        view.m_minValue = c.min;
        view.calculateMaxValue();
        EXPECT_NEAR(view.maxValue(), c.top, 1e-5);
        EXPECT_NEAR(view.minValue(), c.bottom, 1e-5);
        EXPECT_EQ(view.bandRateText(), c.rate);
        EXPECT_TRUE(allFinite(view));
        QImage image(view.size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        view.paintChart(painter); // draws without a fault
    }
}

// The totals 100, 250, 0, 400, 400 give 100 for the first minute, 250 - 100 = 150, 0 for the
// missing total, 400 - 250 = 150 measured across the gap, and 400 - 400 = 0.
TEST(BaseShareTimeView, OneMinuteVolumesFromTheRunningTotals)
{
    Chart view(QRect(0, 0, 310, 443));
    // The third minute reports no total: no volume of its own, and the running total stays.
    view.createShareTimeDic(dic({point("0930", 10, 10, 100), point("0931", 10, 10, 250), point("0932", 10, 10, 0),
                                 point("0933", 10, 10, 400), point("0934", 10, 10, 400)}));
    QList<qint64> volumes;
    for (const ShareTimeData &p : view.shareTimeArray())
        volumes << p.currentVolData;
    EXPECT_EQ(volumes, QList<qint64>({100, 150, 0, 150, 0}));
    EXPECT_EQ(view.volMaxValue(), 150);
    // The minute volumes must reach the dictionary as well as the ordered array, since both are
    // read by callers.
    EXPECT_EQ(view.shareTimeDic().value("0933").currentVolData, 150);
    // The largest bar reaches just below the volume panel's top; a minute without volume has no bar.
    EXPECT_FLOAT_EQ(float(view.shareTimeArray()[1].volCoordinate), 0.1f);
    // Vertical coordinates grow downwards, so a bar whose top lies at the panel's height has no
    // length.
    EXPECT_FLOAT_EQ(float(view.shareTimeArray()[2].volCoordinate), float(view.volHeight()));
}

// The points are handed over out of order on purpose; the array must come out sorted by time,
// across the midday break too.
TEST(BaseShareTimeView, PointsInOrderAndPaths)
{
    Chart view(QRect(0, 0, 310, 443));
    view.m_yesValue = 10;
    view.createShareTimeDic(dic({point("1301", 10.02, 10.0, 500), point("0930", 9.98, 9.98, 100),
                                 point("1130", 10.05, 10.01, 300), point("1500", 10.0, 0, 900)}));
    QStringList order;
    for (const ShareTimeData &p : view.shareTimeArray())
        order << p.time;
    EXPECT_EQ(order, QStringList({"0930", "1130", "1301", "1500"}));
    // 11:30 is minute 120 counted from 09:30, so its x is 120 * 310 / 240 = 155, rounded to a
    // tenth of a point.
    EXPECT_FLOAT_EQ(float(view.shareTimeArray()[1].coordinateX), std::round(120 * float(view.spanX()) * 10) / 10);
    // A path counts its starting move as an element, so four points joined by three lines give 4.
    EXPECT_EQ(view.miPath().elementCount(), 4);
    // The last minute's average of 0 leaves the average path.
    EXPECT_EQ(view.maPath().elementCount(), 3);
    // Each of the four bars is a move and a line, two elements per point, which makes 8.
    EXPECT_EQ(view.volPath().elementCount(), 8);
    // The rate is in percent of the previous close: (9.98 - 10) / 10 * 100 = -0.2.
    EXPECT_NEAR(view.shareTimeArray()[0].rate, -0.2, 1e-9);
}

// Live minutes: the same minute is replaced, a minute before 09:30 is ignored, and a price above the
// band with an average of 0 widens only the top.
TEST(BaseShareTimeView, LiveMinutes)
{
    Chart view(QRect(0, 0, 310, 443));
    // Extremes of 10.05 and 9.95 lie within 1 % of the close, so loading sets the band to 9.9 and
    // 10.1, the starting point for the widening below.
    view.m_yesValue = 10;
    view.m_maxValue = 10.05;
    view.m_minValue = 9.95;
    view.createShareTimeDic(dic({point("0930", 10, 10, 100), point("0931", 10.01, 10, 200)}));
    ASSERT_NEAR(view.maxValue(), 10.1, 1e-9);

    view.addOneDataInShareTimeDic(point("0931", 10.03, 10.01, 260));
    ASSERT_EQ(view.shareTimeArray().size(), 2);
    EXPECT_EQ(view.shareTimeDic().value("0931").miData, 10.03);
    // The replaced minute is measured from the total of 09:30, 260 - 100 = 160. Measuring from its
    // own earlier total of 200 would give 60 and lose volume.
    EXPECT_EQ(view.shareTimeArray().last().currentVolData, 160);

    // An ignored minute must leave the redraw count alone as well as the points, so the count is
    // taken before the two calls.
    const int redraws = view.redrawRequests();
    view.addOneDataInShareTimeDic(point("0929", 10.5, 10.5, 300));
    view.addOneDataInShareTimeDic(point("", 10.5, 10.5, 300));
    EXPECT_EQ(view.shareTimeArray().size(), 2);
    EXPECT_EQ(view.redrawRequests(), redraws);

    // The price of 10.4 is 0.4 above the close, and the band follows symmetrically to 9.6. Were
    // the average of 0 taken as the low, the extremes would be unusable and the band would stay at
    // 1 %, as the "a low of 0" row of PriceBand shows.
    view.addOneDataInShareTimeDic(point("0932", 10.4, 0, 300));
    EXPECT_EQ(view.shareTimeArray().size(), 3);
    EXPECT_NEAR(view.maxValue(), 10.4, 1e-5); // 4 % above: the band is +-4 %
    EXPECT_NEAR(view.minValue(), 9.6, 1e-5);
    // The minute's own volume is 300 - 260 = 40, taken from the replaced total of 09:31 and not
    // from the ignored minute.
    EXPECT_EQ(view.shareTimeArray().last().currentVolData, 40);
}

TEST(BaseShareTimeView, CrosshairSelection)
{
    Chart view(QRect(0, 0, 310, 443));
    view.m_yesValue = 10;
    view.createShareTimeDic(dic(morning(60)));
    const double spanX = view.spanX();

    // The slot is x divided by the slot width, rounded down: 1.2 gives minute 1 (0931) and 30.5
    // gives minute 30 (1000). Slot 0 selects nothing, and a slot beyond the 60 points falls back
    // to the last one, 1029. The rows share one view, so those expecting no selection come first
    // and do not rely on an earlier one being cleared.
    const struct {
        const char *name;
        double x;
        const char *selected; // "" for none
    } cases[] = {
        {"left of the first minute's slot", spanX * 0.9, ""},
        {"at the left edge", 0, ""},
        {"the second minute", spanX * 1.2, "0931"},
        {"the 30th minute", spanX * 30.5, "1000"},
        {"right of the last point", 300, "1029"},
        {"far right", 5000, "1029"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int redraws = view.redrawRequests();
        view.calculateLinePosition(c.x);
        // An empty expected time means that neither a selection nor a redraw may result.
        if (*c.selected) {
            ASSERT_TRUE(view.showData().has_value());
            EXPECT_EQ(view.showData()->time, c.selected);
            EXPECT_GT(view.redrawRequests(), redraws);
        } else {
            EXPECT_FALSE(view.showData().has_value());
            EXPECT_EQ(view.redrawRequests(), redraws);
        }
    }
    // The gesture: a press shows, the release clears.
    view.longPressGesture(BaseShareTimeView::GesturePhase::Began, QPointF(spanX * 10.5, 50));
    ASSERT_TRUE(view.showData().has_value());
    EXPECT_EQ(view.showData()->time, "0940");
    view.longPressGesture(BaseShareTimeView::GesturePhase::Ended, QPointF(spanX * 10.5, 50));
    EXPECT_FALSE(view.showData().has_value());
    // Without points nothing is selected.
    Chart empty(QRect(0, 0, 310, 443));
    empty.calculateLinePosition(100);
    EXPECT_FALSE(empty.showData().has_value());
}

TEST(BaseShareTimeView, CrosshairPriceBoxSide)
{
    Chart view(QRect(0, 0, 310, 443));
    view.m_yesValue = 10;
    // A full day of 240 points is needed so that both probed positions, minutes 3 and 150, have a
    // point of their own.
    view.createShareTimeDic(dic(morning(240)));
    // Pixels of the price box's grey in a strip of 60 points at the left and at the right edge (the
    // band texts' edges have a few of them too).
    const auto boxPixels = [&](double x) {
        view.calculateLinePosition(x);
        EXPECT_TRUE(view.showData().has_value());
        QImage image(view.size(), QImage::Format_ARGB32);
        QPainter painter(&image);
        view.paintChart(painter);
        // The painter is ended before the pixels are read, so that all drawing has reached the
        // image.
        painter.end();
        int left = 0, right = 0;
        for (int y = 0; y < int(view.shareTimeHeight()); ++y) {
            for (int dx = 0; dx < 60; ++dx) {
                const auto isBox = [&](int px) {
                    const QColor c = image.pixelColor(px, y);
                    // A tolerance of 3 per channel accepts slight colour differences but keeps out
                    // clearly lighter or darker pixels.
                    return std::abs(c.red() - 100) <= 3 && std::abs(c.green() - 100) <= 3 && std::abs(c.blue() - 100) <= 3;
                };
                left += isBox(dx);
                // Column 309 is the last of the 310, so this strip is the mirror image of the left
                // one.
                right += isBox(309 - dx);
            }
        }
        return std::pair(left, right);
    };
    // Near the left edge the box stands at the right edge, elsewhere at the left.
    auto [left, right] = boxPixels(view.spanX() * 3.5);
    // Each strip holds 60 * 295 = 17700 pixels. More than 400 grey ones show that a box is there,
    // and the factor of 4 keeps the few grey pixels of the band texts from deciding the side.
    EXPECT_GT(right, 400);
    EXPECT_GT(right, 4 * left);
    std::tie(left, right) = boxPixels(view.spanX() * 150.5);
    EXPECT_GT(left, 400);
    EXPECT_GT(left, 4 * right);
}

// ---- the stock chart ----------------------------------------------------------------------------

class StockChartTest : public ::testing::Test {
protected:
    // The sources and the delegate are in place before the stock is drawn, so the draw call
    // already sees them. The socket source yields none; the tests pass in the replies themselves.
    void SetUp() override
    {
        stockquote::setRootSource([this] { return &root; });
        stockquote::setSocketSource([]() -> QMXBaseSocket * { return nullptr; });
        view.setDelegate(&reports);
        view.drawStockChar("sh600000");
    }
    void TearDown() override
    {
        // The root source captures this fixture, so it must be emptied before the fixture is
        // destroyed; otherwise a later test could reach a dead object.
        stockquote::setRootSource({});
        stockquote::setSocketSource({});
    }
    QVariantMap fullReply(const QVariant &minutes) const
    {
        QVariantMap reply{{"sh600000", quote(10, 10.2, 9.9, 10.1, 120000, 1210000, "09:33:10")}, {"isRun", true}};
        // An invalid variant leaves the history key out altogether, while a null, a number or an
        // empty text is valid and is inserted. That lets one helper produce both a missing and an
        // unusable history.
        if (minutes.isValid())
            reply.insert("min_sh600000", minutes);
        return reply;
    }

    RootController root;
    StockShareTimeView view{QRect(0, 0, 310, 443)};
    ShareTimeReports reports;
};

TEST_F(StockChartTest, FullReplyLoadsTheHistory)
{
    // The flag starts as the opposite of the reply's value, so finding it true proves that the
    // reply set it.
    root.setIsRun(false);
    // A record is price, running volume, running amount and time as HHmm, each closed by a
    // semicolon. In the second one 201000 / 20000 = 10.05 is the day's average price so far.
    view.parsertFullcodesFinish(fullReply("10.00,10000,100000,0930;10.10,20000,201000,0931;10.20,30000,304000,0932;"));
    EXPECT_TRUE(view.minb());
    EXPECT_TRUE(root.isRun());
    EXPECT_EQ(view.sFullcode(), "s_sh600000");
    EXPECT_EQ(view.shareTimeArray().size(), 3);
    // The quote's high of 10.2 is 0.2 above the close of 10 and its low of 9.9 only 0.1 below, so
    // the band is 10 plus and minus 0.2.
    EXPECT_NEAR(view.maxValue(), 10.2, 1e-5);
    EXPECT_NEAR(view.minValue(), 9.8, 1e-5);
    EXPECT_EQ(reports.calls, QList<bool>({false}));
}

// Bad history texts: whatever parses is shown; what yields nothing keeps the chart as it was and
// reports a failure.
TEST_F(StockChartTest, BadHistoryTexts)
{
    // An empty text counts as a good reply for a day without minutes: it clears the chart and
    // reports no failure. A text made only of broken records is a failure and leaves the 3 points
    // standing.
    const struct {
        const char *name;
        QVariant minutes;
        int points; // after the load, on a chart that held 3
        bool failed;
    } cases[] = {
        {"broken records among good ones", "10.00,10000,100000,0930;x;10.1,,;10.10,20000,201000,0931;1,2", 2, false},
        {"only broken records", "abc;1,2;,,;", 3, true},
        {"null", QVariant::fromValue(nullptr), 3, true},
        {"a number", 42, 3, true},
        {"missing", QVariant(), 3, true},
        {"an empty day", "", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts again from a chart of 3 points. The reports are cleared after this load,
        // so only the load under test is counted.
        view.parsertFullcodesFinish(
            fullReply("10.00,10000,100000,0930;10.10,20000,201000,0931;10.20,30000,304000,0932;"));
        ASSERT_EQ(view.shareTimeArray().size(), 3);
        reports.calls.clear();
        view.parsertFullcodesFinish(fullReply(c.minutes));
        EXPECT_EQ(view.shareTimeArray().size(), c.points);
        EXPECT_EQ(reports.calls, QList<bool>({c.failed}));
        EXPECT_TRUE(allFinite(view));
    }
    // A new stock whose first reply has no history draws nothing and takes no live minute.
    reports.calls.clear();
    // Drawing another stock drops the previous one's points, and until a history has arrived the
    // refresh below must not start a line from a single live minute.
    view.drawStockChar("sz000001");
    view.parsertFullcodesFinish(QVariantMap{{"sz000001", quote(10, 10.2, 9.9, 10.1, 1000, 10100, "09:33:10")}});
    EXPECT_FALSE(view.minb());
    view.parserFullcodesForRefreshFinishOnTimer(
        QVariantMap{{"sz000001", quote(10, 10.2, 9.9, 10.1, 1000, 10100, "09:34:10")}});
    EXPECT_TRUE(view.shareTimeArray().isEmpty());
    // Not a reply at all.
    view.parsertFullcodesFinish(QVariant());
    // One failure comes from the reply without a history and one from the invalid reply; the
    // refresh in between reports nothing.
    EXPECT_EQ(reports.calls, QList<bool>({true, true}));
}

TEST_F(StockChartTest, RunningFlagAsText)
{
    // The flag may arrive as a boolean or as text. The texts "false" and "0" must read as false
    // although they are not empty, and a missing flag reads as false too.
    const struct {
        QVariant isRun;
        bool run;
    } cases[] = {{"true", true}, {"1", true}, {"false", false}, {"0", false}, {true, true}, {QVariant(), false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.isRun.toString().toStdString());
        QVariantMap reply = fullReply("10.00,10000,100000,0930;");
        reply.insert("isRun", c.isRun);
        if (!c.isRun.isValid())
            reply.remove("isRun");
        // Starting from the opposite value makes each row fail if the reply leaves the flag
        // untouched.
        root.setIsRun(!c.run);
        view.parsertFullcodesFinish(reply);
        EXPECT_EQ(root.isRun(), c.run);
    }
}

// The live minute of a refresh reply: price, lots, average = amount / volume, key from the time.
TEST_F(StockChartTest, LiveMinuteFromARefreshReply)
{
    view.parsertFullcodesFinish(fullReply("10.00,10000,100000,0930;10.10,20000,201000,0931;"));
    // The rows build on each other in one view, so their order matters and the point count runs on
    // from the 2 loaded minutes. In the first, 25050 shares become 250 lots with the remainder
    // dropped, and "09:32:05" becomes the key 0932. The last three must be ignored, so they look
    // up 0933 and expect it unchanged.
    const struct {
        const char *name;
        QVariantMap record;
        int points;
        const char *key;
        double price, average;
        qint64 lots;
    } cases[] = {
        {"a new minute", quote(10, 10.2, 9.9, 10.05, 25050, 251000, "09:32:05"), 3, "0932", 10.05, 251000.0 / 25050, 250},
        {"the same minute again", quote(10, 10.2, 9.9, 10.07, 26000, 261000, "09:32:40"), 3, "0932", 10.07, 261000.0 / 26000, 260},
        {"no volume: average 0", quote(10, 10.2, 9.9, 10.07, 0, 0, "09:33:00"), 4, "0933", 10.07, 0, 0},
        {"a time of 7 characters", quote(10, 10.2, 9.9, 10.08, 27000, 272000, "9:34:00"), 4, "0933", 10.07, 0, 0},
        {"a time of 9 characters", quote(10, 10.2, 9.9, 10.08, 27000, 272000, "09:34:001"), 4, "0933", 10.07, 0, 0},
        {"before the open", quote(10, 10.2, 9.9, 10.08, 27000, 272000, "09:25:00"), 4, "0933", 10.07, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        view.parserFullcodesForRefreshFinishOnTimer(QVariantMap{{"sh600000", c.record}});
        EXPECT_EQ(view.shareTimeArray().size(), c.points);
        const ShareTimeData p = view.shareTimeDic().value(c.key);
        EXPECT_DOUBLE_EQ(p.miData, c.price);
        EXPECT_DOUBLE_EQ(p.maData, c.average);
        EXPECT_EQ(p.volData, c.lots);
        EXPECT_TRUE(allFinite(view));
    }
    // No average segment at the minute without volume.
    EXPECT_EQ(view.maPath().elementCount(), 3);
    // A day's high above the band recomputes it from the day's high and low.
    view.parserFullcodesForRefreshFinishOnTimer(
        QVariantMap{{"sh600000", quote(10, 10.5, 9.9, 10.45, 30000, 302000, "09:35:00")}});
    // The high of 10.5 lies 0.5 above the close and the low of 9.9 only 0.1 below, so the band
    // becomes 9.5 to 10.5.
    EXPECT_NEAR(view.maxValue(), 10.5, 1e-5);
    EXPECT_NEAR(view.minValue(), 9.5, 1e-5);
    // A quote without a previous close: no division by zero anywhere.
    QVariantMap noClose = quote(0, 10.5, 9.9, 10.45, 30000, 302000, "09:36:00");
    // The key is removed so that the close is absent from the record, not merely present as 0.
    noClose.remove("zrsp");
    view.parserFullcodesForRefreshFinishOnTimer(QVariantMap{{"sh600000", noClose}});
    // The minutes 0935 and 0936 join the four from the table: a missing close does not cause the
    // minute to be dropped.
    EXPECT_EQ(view.shareTimeArray().size(), 6);
    EXPECT_TRUE(allFinite(view));
    EXPECT_EQ(view.bandRateText(), "0.00%");
}

// ---- the index chart ----------------------------------------------------------------------------

TEST(IndexShareTimeView, AverageLineCodes)
{
    // Four index codes have a companion code under which their average line arrives; for the rest,
    // the empty code included, it is empty.
    const struct {
        const char *code, *macode;
    } cases[] = {{"sh000001", "sh01"}, {"sz399001", "sz01"}, {"sz399005", "sz05"}, {"sz399006", "sz06"},
                 {"sh000300", ""},     {"sh600000", ""},     {"", ""}};
    IndexShareTimeView view(QRect(0, 0, 310, 443));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // An index with an average line is drawn first, so a companion code left over from it
        // would show up in the rows that expect none.
        view.drawIndexChar("sz399006");
        view.drawIndexChar(c.code);
        EXPECT_EQ(view.macode(), c.macode);
        EXPECT_EQ(view.fullcode(), c.code);
        EXPECT_EQ(view.sFullcode(), QString("s_") + c.code);
    }
    // With no average line the quote reply is ignored.
    stockquote::setSocketSource([]() -> QMXBaseSocket * { return nullptr; });
    view.drawIndexChar("sh000300");
    view.parsertFullcodesAndMaResultFinish(QVariantMap{{"sh000300", quote(3000, 3010, 2990, 3005, 1, 1, "10:00:00")}});
    // The quote carries a previous close of 3000; a value still at 0 shows that the reply was not
    // used.
    EXPECT_EQ(view.yesValue(), 0);
    stockquote::setSocketSource({});
}

// Whichever history comes first, the chart ends with both the minutes and the average line.
TEST(IndexShareTimeView, HistoriesInBothOrders)
{
    // Minute records have four fields, average records only a value and a time. The two are
    // matched by time, so the third minute ends up with price 3003.0 and average 3003.10.
    const QVariantMap minutes{{"sh000001", "3001.5,100,2000000000,0930;3004.2,200,3000000000,0931;3003.0,300,4500000000,0932;"}};
    const QVariantMap averages{{"sh000001", "3001.50,0930;3002.80,0931;3003.10,0932;"}};
    for (bool averageFirst : {false, true}) {
        SCOPED_TRACE(averageFirst ? "average first" : "minutes first");
        IndexShareTimeView view(QRect(0, 0, 310, 443));
        ShareTimeReports reports;
        view.setDelegate(&reports);
        view.drawIndexChar("sh000001");
        if (averageFirst) {
            view.getMaDateHisFinish(averages);
            EXPECT_TRUE(view.mab());
            view.getMinDateHisFinish(minutes);
        } else {
            view.getMinDateHisFinish(minutes);
            // The minutes alone are not yet a finished load, so no report may be made until the
            // average line has come as well.
            EXPECT_TRUE(reports.calls.isEmpty());
            view.getMaDateHisFinish(averages);
        }
        EXPECT_TRUE(view.minb());
        EXPECT_TRUE(view.mab());
        // Exactly one success is reported in either order, when the second history completes the
        // pair.
        EXPECT_EQ(reports.calls, QList<bool>({false}));
        ASSERT_EQ(view.shareTimeArray().size(), 3);
        const ShareTimeData last = view.shareTimeArray().last();
        EXPECT_DOUBLE_EQ(last.miData, 3003.0);
        EXPECT_DOUBLE_EQ(last.maData, 3003.10);
        // For an index the volume comes from the amount in units of 10000: 4500000000 / 10000 =
        // 450000. The record's volume field of 300 plays no part in it.
        EXPECT_EQ(last.volData, 450000);
        EXPECT_EQ(view.maPath().elementCount(), 3);
        EXPECT_EQ(view.miPath().elementCount(), 3);
    }
}

TEST(IndexShareTimeView, LiveMinuteNeedsBothHistories)
{
    IndexShareTimeView view(QRect(0, 0, 310, 443));
    view.drawIndexChar("sh000001");
    // The refresh holds the quote under the index code and the average under its companion code
    // sh01. Both are stamped 10:00:10 and so belong to the key 1000.
    const QVariantMap refresh{{"sh000001", quote(3000, 3010, 2990, 3005, 1, 52000000000.0, "10:00:10")},
                              {"sh01", QVariantMap{{"result", 3002.5}, {"max", 3004}, {"min", 2999}, {"time", "10:00:10"}}}};
    view.getMinDateHisFinish(QVariantMap{{"sh000001", "3001.5,100,2000000000,0930;"}});
    view.parserFullcodesAndMaResultForRefreshFinishOnTimer(refresh);
    // Only the minutes are loaded so far, so the refresh is ignored. The same map is accepted
    // below once the average line is there.
    EXPECT_EQ(view.shareTimeArray().size(), 1);
    view.getMaDateHisFinish(QVariantMap{{"sh000001", "3001.50,0930;"}});
    view.parserFullcodesAndMaResultForRefreshFinishOnTimer(refresh);
    ASSERT_EQ(view.shareTimeArray().size(), 2);
    const ShareTimeData live = view.shareTimeDic().value("1000");
    EXPECT_DOUBLE_EQ(live.miData, 3005);
    EXPECT_FLOAT_EQ(float(live.maData), 3002.5f);
    // The amount of 52000000000 / 10000 gives 5200000; the quote's share count of 1 is not used.
    EXPECT_EQ(live.volData, 5200000);
    // An unusable history reply keeps the points and reports a failure.
    ShareTimeReports reports;
    // The delegate is attached only now, so the list holds just the two failed loads and not the
    // earlier good ones.
    view.setDelegate(&reports);
    view.getMinDateHisFinish(QVariantMap{{"sh000001", 7}});
    view.getMaDateHisFinish(QVariant());
    EXPECT_EQ(view.shareTimeArray().size(), 2);
    EXPECT_EQ(reports.calls, QList<bool>({true, true}));
}

// ---- the friend chart ---------------------------------------------------------------------------

TEST(FriendStockShareTimeView, Lines)
{
    FriendStockShareTimeView view(QRect(0, 0, 300, 120));
    EXPECT_EQ(view.sizeFont(), 17);
    EXPECT_FALSE(view.isDrawVol());
    EXPECT_FALSE(view.isDrawMaLine());
    ShareTimeReports reports;
    view.setDelegate(&reports);
    // The base value comes with the request; feed it the way the request does.
    stockquote::setSocketSource([]() -> QMXBaseSocket * { return nullptr; });

    // Unlike the stock chart, a reply without a line is no failure here: it reports false and
    // keeps the old points. A line whose minutes all lie before 09:30 is accepted too, but
    // replaces the old points with none.
    const struct {
        const char *name;
        QVariant line;
        int points;
    } cases[] = {
        {"a line", "1000.00,0930;1012.50,0931;995.00,0932;", 3},
        {"all before 09:30", "1000.00,0915;1012.50,0925;", 0},
        {"no line: the old points", QVariant(), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap reply;
        if (c.line.isValid())
            reply.insert("indexLine", c.line);
        view.parsertFullcodesFinish(QVariantMap{{"indexLine", "1000.00,0930;"}}); // a known state first
        view.parsertFullcodesFinish(reply);
        EXPECT_TRUE(view.minb());
        // Two replies are handled per row, so only the latest report belongs to the row's own
        // reply.
        EXPECT_EQ(reports.calls.last(), false);
        EXPECT_EQ(view.shareTimeArray().size(), c.points);
        EXPECT_TRUE(allFinite(view));
    }
    stockquote::setSocketSource({});
}

TEST(FriendStockShareTimeView, BandAroundTheBaseAndNoCrosshair)
{
    struct Friend : FriendStockShareTimeView {
        using FriendStockShareTimeView::FriendStockShareTimeView;
        using FriendStockShareTimeView::m_yesValue;
    } view(QRect(0, 0, 300, 120));
    view.m_yesValue = 1000;
    view.parsertFullcodesFinish(QVariantMap{{"indexLine", "1000.00,0930;1030.00,0931;995.00,0932;"}});
    // The line reaches 30 above the base of 1000 and 5 below it; the larger distance sets both
    // ends, 1030 and 970.
    EXPECT_NEAR(view.maxValue(), 1030, 1e-6);
    EXPECT_NEAR(view.minValue(), 970, 1e-6);
    view.parsertFullcodesFinish(QVariantMap{{"indexLine", "1000.00,0915;"}});
    EXPECT_TRUE(view.shareTimeArray().isEmpty());
    // Once the points are gone the band returns to 1 % around the base, so the earlier line's 1030
    // must not linger as a high.
    EXPECT_NEAR(view.maxValue(), 1010, 1e-6);
    EXPECT_NEAR(view.minValue(), 990, 1e-6);
    view.parsertFullcodesFinish(QVariantMap{{"indexLine", "1000.00,0930;1030.00,0931;995.00,0932;"}});
    // One and a half slots point at the second minute, which the base chart would select; with
    // three points loaded, the missing selection is this chart's own behaviour.
    view.calculateLinePosition(view.spanX() * 1.5);
    EXPECT_FALSE(view.showData().has_value());
}

// ---- the band's change labels ---------------------------------------------------------------------

namespace {

struct BandLabelFriend : FriendStockShareTimeView {
    using FriendStockShareTimeView::FriendStockShareTimeView;
    using FriendStockShareTimeView::m_yesValue;
};

// The texts of a drawn chart that end in "%", top first.
QList<qmxtest::RecordedText> bandRateLabels(BaseShareTimeView &view)
{
    // This device keeps the texts and their positions instead of pixels, so labels can be compared
    // exactly.
    qmxtest::RecordingPaintDevice device(view.size());
    {
        // The inner block ends the painter before the device's texts are read.
        QPainter painter(&device);
        view.paintChart(painter);
    }
    QList<qmxtest::RecordedText> out;
    for (const qmxtest::RecordedText &t : device.engine().texts)
        if (t.text.endsWith(QLatin1Char('%')))
            out << t;
    // Smaller y is higher on the chart, so the label at the band's top comes first, whatever order
    // the chart draws in.
    std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.baseline.y() < b.baseline.y(); });
    return out;
}

} // namespace

// The band's top is as far above the previous close as its bottom is below: the upper label reads
// the rise, the lower one the same fall with its minus; both end at the chart's right edge.
TEST(BaseShareTimeView, BandRateLabelsRiseAboveAndFallBelow)
{
    // A fall gives the same pair as a rise: 9.79 is 0.21 below 10, which is 2.10 % on both sides
    // of the close. Without a close the rate is 0, and the lower label must then carry no minus.
    const struct {
        const char *name;
        double yes, last;
        const char *upper, *lower;
    } cases[] = {
        {"within 1 %", 10, 10.05, "1.00%", "-1.00%"},
        {"2.1 % up", 10, 10.21, "2.10%", "-2.10%"},
        {"2.1 % down", 10, 9.79, "2.10%", "-2.10%"},
        {"no previous close", 0, 10, "0.00%", "0.00%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Chart view(QRect(0, 0, 310, 443));
        view.createShareTimeDic(dic({point("0930", 10, 10, 100), point("0931", c.last, c.last, 200)}));
        view.m_yesValue = c.yes;
        view.m_maxValue = std::max(10.0, c.last);
        view.m_minValue = std::min(10.0, c.last);
        // The band must be computed before the coordinates, which are scaled to it.
        view.calculateMaxValue();
        view.calculationCoordinate();
        const QList<qmxtest::RecordedText> labels = bandRateLabels(view);
        ASSERT_EQ(labels.size(), 2);
        EXPECT_EQ(labels[0].text, QString::fromLatin1(c.upper));
        EXPECT_EQ(labels[1].text, QString::fromLatin1(c.lower));
        EXPECT_EQ(view.lowerBandRateText(), QString::fromLatin1(c.lower));
        for (const qmxtest::RecordedText &t : labels) {
            QFont font = ui::systemFont(view.sizeFont());
            // A text is recorded at its left end, so its width is added to find the right one. The
            // font has to be the chart's own size, or the sum would miss the edge by more than the
            // 1 point allowed.
            const double right = t.baseline.x() + QFontMetricsF(font).horizontalAdvance(t.text);
            EXPECT_GE(t.baseline.x(), 0) << t.text.toStdString();
            EXPECT_NEAR(right, view.chartWidth(), 1.0) << t.text.toStdString();
            // The lower label belongs inside the price panel and must not slide into the volume
            // panel beneath it.
            EXPECT_LE(t.baseline.y(), view.shareTimeHeight()) << t.text.toStdString();
        }
    }
}

// A friend's index drawn without a line yet still has a band of 1 % around its base: "-1.00%" below.
TEST(FriendStockShareTimeView, LowerBandLabelCarriesItsMinus)
{
    BandLabelFriend view(QRect(0, 0, 300, 120));
    view.m_yesValue = 1000;
    // The highest value, 1004, is only 0.4 % above the base, so the band stays at 1 % and the
    // labels do not follow the line's own range.
    view.parsertFullcodesFinish(QVariantMap{{"indexLine", "1000.00,0930;1004.00,0931;"}});
    view.calculationCoordinate();
    const QList<qmxtest::RecordedText> labels = bandRateLabels(view);
    ASSERT_EQ(labels.size(), 2);
    EXPECT_EQ(labels[0].text, "1.00%");
    EXPECT_EQ(labels[1].text, "-1.00%");
}
