// The home strip's index mini chart: its band around the previous close, nothing drawn before the
// minute history, the texts at the last point only from 09:30 and clear of the line and the band's
// labels, and damaged replies.
#include "home/HomeIndexShareTimeView.h"

#include "support/WidgetHelpers.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

QVariantMap indexEntry(const QVariant &zrsp, const QVariant &zgcj, const QVariant &zdcj, const QVariant &zjcj = 10.1,
                       const QString &time = QStringLiteral("10:15:00"))
{
    return {{"fdm", "sh000001"}, {"jc", "上证指数"}, {"zrsp", zrsp}, {"zgcj", zgcj}, {"zdcj", zdcj}, {"zjcj", zjcj}, {"time", time}};
}

QVariantMap fullReply(const QVariantMap &entry, const QVariant &history)
{
    return {{"s_sh000001", entry}, {"min_sh000001", history}, {"isRun", true}};
}

// The minute history "price,HHMM;..." from 09:30 for n minutes, walking up from `start`.
QString minutes(int n, double start, int firstHHMM = 930)
{
    QStringList parts;
    int h = firstHHMM / 100, m = firstHHMM % 100;
    for (int i = 0; i < n; ++i) {
        parts << QStringLiteral("%1,%2").arg(start + i * 0.01, 0, 'f', 2).arg(h * 100 + m, 4, 10, QLatin1Char('0'));
        if (++m == 60) {
            m = 0;
            ++h;
        }
    }
    return parts.join(QLatin1Char(';'));
}

// A day's minute history "price,HHMM;..." of the first n trading minutes (09:30 to 11:29, then
// 13:00 on), the price of minute i being price(i).
QString tradingMinutes(int n, const std::function<double(int)> &price)
{
    QStringList parts;
    for (int i = 0; i < n; ++i) {
        const int sinceOpen = i < 120 ? 9 * 60 + 30 + i : 13 * 60 + (i - 120);
        parts << QStringLiteral("%1,%2%3")
                     .arg(price(i), 0, 'f', 2)
                     .arg(sinceOpen / 60, 2, 10, QLatin1Char('0'))
                     .arg(sinceOpen % 60, 2, 10, QLatin1Char('0'));
    }
    return parts.join(QLatin1Char(';'));
}

struct ChartFixture : ::testing::Test {
    HomeIndexShareTimeView chart{QRect(5, 5, 310, 116)};
    void SetUp() override { chart.drawIndexChar(QStringLiteral("sh000001")); }
    void paint() { (void)chart.grab(); }
};

TEST_F(ChartFixture, SetUpIsTheHomeChartsOwn)
{
    EXPECT_EQ(chart.rows(), 2);
    EXPECT_DOUBLE_EQ(chart.sizeFont(), 12);
    EXPECT_FALSE(chart.isDrawVol());
    EXPECT_FALSE(chart.isDrawMaLine());
    EXPECT_FALSE(chart.isStock());
    EXPECT_FALSE(chart.isCanShowWhiteLine());
    EXPECT_EQ(chart.sFullcode(), "s_sh000001");
    EXPECT_EQ(chart.macode(), "sh01");
    chart.drawIndexChar(QString());
    EXPECT_EQ(chart.fullcode(), "sh000001");
}

TEST_F(ChartFixture, BandAroundThePreviousClose)
{
    const struct {
        const char *label;
        QVariant zrsp, zgcj, zdcj;
        double min, max;
    } cases[] = {
        {"farther extreme is the low", 10.00, 10.50, 9.80, 9.50, 10.50},
        {"zero low gives one percent", 10.00, 10.50, 0, 9.90, 10.10},
        {"high 3030 low 2991", 3000, 3030, 2991, 2970, 3030},
        {"numbers as text", "10.00", "10.20", "9.70", 9.70, 10.30},
    };
    for (const auto &c : cases) {
        HomeIndexShareTimeView view(QRect(0, 0, 310, 116));
        view.drawIndexChar(QStringLiteral("sh000001"));
        view.parsertFullcodesAndMaResultFinish(fullReply(indexEntry(c.zrsp, c.zgcj, c.zdcj), minutes(3, 10.0)));
        EXPECT_TRUE(view.hasBand()) << c.label;
        EXPECT_NEAR(view.minValue(), c.min, c.min * 1e-5) << c.label;
        EXPECT_NEAR(view.maxValue(), c.max, c.max * 1e-5) << c.label;
    }
}

TEST_F(ChartFixture, NoPreviousCloseGivesNoBandAndABlankChart)
{
    for (const QVariant &zrsp : {QVariant(0), QVariant(-3), QVariant(), QVariant("x")}) {
        HomeIndexShareTimeView view(QRect(0, 0, 310, 116));
        view.drawIndexChar(QStringLiteral("sh000001"));
        view.parsertFullcodesAndMaResultFinish(fullReply(indexEntry(zrsp, 10.5, 9.8), minutes(20, 10.0)));
        (void)view.grab();
        EXPECT_FALSE(view.hasBand()) << zrsp.toString().toStdString();
        EXPECT_FALSE(view.drewChart()) << zrsp.toString().toStdString();
        for (const ShareTimeData &p : view.shareTimeArray())
            EXPECT_TRUE(std::isfinite(p.miCoordinate) && std::isfinite(p.rate));
    }
}

TEST_F(ChartFixture, NothingIsDrawnBeforeTheHistory)
{
    chart.parserFullcodesAndMaResultForRefreshFinishOnTimer({{"s_sh000001", indexEntry(10, 10.2, 9.9)}});
    paint();
    EXPECT_FALSE(chart.isHistoryLoaded());
    EXPECT_FALSE(chart.drewChart());
    EXPECT_TRUE(chart.shareTimeArray().isEmpty()); // no point added before the history
    chart.parsertFullcodesAndMaResultFinish(fullReply(indexEntry(10, 10.2, 9.9), minutes(30, 10.0)));
    paint();
    EXPECT_TRUE(chart.isHistoryLoaded());
    EXPECT_TRUE(chart.drewChart());
    EXPECT_EQ(chart.shareTimeArray().size(), 30);
    // A short reply now adds the newest point.
    chart.parserFullcodesAndMaResultForRefreshFinishOnTimer({{"s_sh000001", indexEntry(10, 10.2, 9.9, 10.05, "10:30:00")}});
    EXPECT_EQ(chart.shareTimeArray().size(), 31);
    EXPECT_EQ(chart.shareTimeArray().last().time, "1030");
}

TEST_F(ChartFixture, RightHandTextsOnlyFrom0930)
{
    // The minute parsers drop every record before 09:30, so a pre-open last point only comes from a
    // dictionary handed to the base directly; the chart still draws its dot and leaves out the
    // price texts. What each case adds to the picture is compared with the same chart without it.
    const struct {
        const char *time;
        bool texts;
    } cases[] = {{"0929", false}, {"0930", true}, {"1301", true}};
    for (const auto &c : cases) {
        HomeIndexShareTimeView view(QRect(0, 0, 310, 116));
        view.drawIndexChar(QStringLiteral("sh000001"));
        view.parsertFullcodesAndMaResultFinish(
            {{"s_sh000001", indexEntry(3000, 3030, 2991, 0, "")}, {"min_sh000001", QString()}});
        const QImage before = view.grab().toImage();
        ASSERT_TRUE(view.drewChart()) << c.time;
        EXPECT_FALSE(view.drewRightTexts()) << c.time;

        ShareTimeData point;
        point.time = QString::fromLatin1(c.time);
        point.miData = 3015;
        view.createShareTimeDic({{point.time, point}});
        ASSERT_EQ(view.shareTimeArray().size(), 1) << c.time;
        const ShareTimeData last = view.shareTimeArray().last();
        const QImage after = view.grab().toImage();
        EXPECT_EQ(view.drewRightTexts(), c.texts) << c.time;

        // Halfway up the upper half of the band, at the point's minute.
        const double bandTop = view.bandTopInset(), bandBottom = 116 - view.bandBottomInset();
        EXPECT_NEAR(last.miCoordinate, bandTop + (bandBottom - bandTop) / 4, 1.5) << c.time;
        const double minuteX = 310.0 / ParserShareTimeUtil::kMinutesPerDay * ParserShareTimeUtil::minuteIndexForTime(point.time);
        EXPECT_NEAR(last.coordinateX, minuteX, 1.5) << c.time;

        int inDot = 0, elsewhere = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) == before.pixel(x, y))
                    continue;
                const bool nearDot = std::hypot(x + 0.5 - last.coordinateX, y + 0.5 - last.miCoordinate) <= 3.5;
                ++(nearDot ? inDot : elsewhere);
            }
        }
        EXPECT_GT(inDot, 0) << c.time << ": the dot was not drawn at its point";
        if (c.texts)
            EXPECT_GT(elsewhere, 20) << c.time;
        else
            EXPECT_EQ(elsewhere, 0) << c.time;
    }
}

// The last price and its change stand where they can be read: inside the chart, on none of the
// band's labels at the left, with the line (and the dot at its end) passing neither through them
// nor under them, wherever in the day and the band the last point is.
TEST(HomeIndexChartTexts, ClearOfTheLineAndTheBandsLabels)
{
    const struct {
        const char *label;
        int minutes;
        std::function<double(int)> price;
    } cases[] = {
        {"rising all day into the top right corner", 240, [](int i) { return 2995 + 35.0 * i / 239; }},
        {"early, at the previous close", 6, [](int i) { return 3000 + 0.2 * (i % 2); }},
        {"early, at the day's high", 6, [](int i) { return 3020 + 2.0 * i; }},
        {"early, at the day's low", 6, [](int i) { return 2980 - 2.0 * i; }},
        {"falling through the afternoon", 200, [](int i) { return 3028 - 50.0 * i / 199; }},
        {"back and forth around the close, calmer late", 230,
         [](int i) { return 3000 + (i < 170 ? 25 : 8) * std::sin(i / 9.0); }},
        {"level above the close from the morning on", 240, [](int i) { return i < 20 ? 2990 + i : 3006.0; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        HomeIndexShareTimeView view(QRect(0, 0, 310, 116));
        view.drawIndexChar(QStringLiteral("sh000001"));
        const QString history = tradingMinutes(c.minutes, c.price);
        double high = 0, low = 1e9;
        for (int i = 0; i < c.minutes; ++i) {
            high = std::max(high, c.price(i));
            low = std::min(low, c.price(i));
        }
        view.parsertFullcodesAndMaResultFinish(fullReply(indexEntry(3000, high, low, c.price(c.minutes - 1), ""), history));
        const QImage picture = view.grab().toImage();
        ASSERT_TRUE(view.drewRightTexts());
        const QRectF texts = view.lastPriceTextRect();
        ASSERT_FALSE(texts.isEmpty());
        qmxtest::screenshot(&view, QStringLiteral("home_index_chart_%1").arg(QString::fromLatin1(c.label).replace(' ', '_')));

        EXPECT_GE(texts.left(), 0);
        EXPECT_GE(texts.top(), 0);
        EXPECT_LE(texts.right(), view.width());
        EXPECT_LE(texts.bottom(), view.height());
        ASSERT_EQ(view.bandLabelRects().size(), 3);
        for (const QRectF &label : view.bandLabelRects())
            EXPECT_FALSE(texts.intersects(label)) << "on the band's label at y " << label.top();

        // The line as drawn: from the left edge at the first price, through every point.
        const QList<ShareTimeData> points = view.shareTimeArray();
        ASSERT_EQ(points.size(), c.minutes);
        QList<QPointF> line{QPointF(0, points.first().miCoordinate)};
        for (const ShareTimeData &p : points)
            line << QPointF(p.coordinateX, p.miCoordinate);
        const QRectF clear = texts.adjusted(-1, -1, 1, 1);
        std::optional<QPointF> crossing;
        for (qsizetype k = 1; k < line.size() && !crossing; ++k) {
            const QPointF a = line.at(k - 1), b = line.at(k);
            for (double t = 0; t <= 1.0 && !crossing; t += 0.05) {
                if (const QPointF on = a + (b - a) * t; clear.contains(on))
                    crossing = on;
            }
        }
        EXPECT_FALSE(crossing.has_value()) << "the line passes through the texts at (" << crossing->x() << ", "
                                           << crossing->y() << ")";
        const QPointF dot(points.last().coordinateX, points.last().miCoordinate);
        EXPECT_FALSE(texts.adjusted(-2, -2, 2, 2).contains(dot)) << "the texts cover the dot";
        // The texts are on the picture where they were placed.
        int lit = 0;
        for (int y = int(texts.top()); y < int(texts.bottom()); ++y)
            for (int x = int(texts.left()); x < int(texts.right()); ++x)
                lit += qGray(picture.pixel(QPoint(x, y) * picture.devicePixelRatio())) > 150;
        EXPECT_GT(lit, 10);
    }
}

// The band's top and bottom labels stand inside the chart at its left, where the day's first
// minutes are drawn: a day that runs along the top or the bottom of its band from the open leaves
// the labels readable, no stroke of the line or of the dot at its end inside their boxes. The
// line and the dot are the one light colour of the chart; the labels are grey.
TEST(HomeIndexChartLabels, TheLineAndItsDotStayOffTheTopAndBottomLabels)
{
    const struct {
        const char *label;
        int minutes;
        std::function<double(int)> price;
    } cases[] = {
        {"the first minutes climbing to the day's high", 6, [](int i) { return 3022 + 2.0 * i; }},
        {"the first minutes at the high", 4, [](int) { return 3030.0; }},
        {"the first minutes falling to the day's low", 6, [](int i) { return 2978 - 2.0 * i; }},
        {"a morning's high made at the open", 40, [](int i) { return i < 12 ? 3030.0 - 0.2 * i : 3027 - 0.5 * i; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        HomeIndexShareTimeView view(QRect(0, 0, 310, 116));
        view.drawIndexChar(QStringLiteral("sh000001"));
        double high = 0, low = 1e9;
        for (int i = 0; i < c.minutes; ++i) {
            high = std::max(high, c.price(i));
            low = std::min(low, c.price(i));
        }
        view.parsertFullcodesAndMaResultFinish(
            fullReply(indexEntry(3000, high, low, c.price(c.minutes - 1), ""), tradingMinutes(c.minutes, c.price)));
        const QImage picture = view.grab().toImage();
        ASSERT_TRUE(view.drewChart());
        ASSERT_EQ(view.bandLabelRects().size(), 3);
        qmxtest::screenshot(&view, QStringLiteral("home_index_chart_labels_%1").arg(QString::fromLatin1(c.label).replace(' ', '_')));
        const QList<ShareTimeData> points = view.shareTimeArray();
        ASSERT_EQ(points.size(), c.minutes);
        QList<QPointF> line{QPointF(0, points.first().miCoordinate)};
        for (const ShareTimeData &p : points)
            line << QPointF(p.coordinateX, p.miCoordinate);
        for (const int k : {0, 2}) {
            const char *which = k == 0 ? "the top label" : "the bottom label";
            const QRectF label = view.bandLabelRects().at(k);
            // Where the line and the dot run, with the line's half width and the dot's radius.
            std::optional<QPointF> on;
            for (qsizetype i = 1; i < line.size() && !on; ++i) {
                for (double t = 0; t <= 1.0 && !on; t += 0.05) {
                    if (const QPointF at = line.at(i - 1) + (line.at(i) - line.at(i - 1)) * t;
                        label.adjusted(-0.5, -0.5, 0.5, 0.5).contains(at))
                        on = at;
                }
            }
            EXPECT_FALSE(on.has_value()) << "the line runs over " << which << " at (" << on->x() << ", " << on->y() << ")";
            EXPECT_FALSE(label.adjusted(-2, -2, 2, 2).contains(line.last())) << "the dot lies on " << which;
            // And on the picture: nothing as light as the line inside the label's box (the label is
            // a mid grey, the panel dark).
            const QRect box = label.toAlignedRect().intersected(view.rect());
            int lineInk = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor pixel = picture.pixelColor(QPoint(x, y) * picture.devicePixelRatio());
                    lineInk += std::min({pixel.red(), pixel.green(), pixel.blue()}) > 165;
                }
            }
            EXPECT_EQ(lineInk, 0) << which << "'s box " << box.x() << "," << box.y() << " " << box.width() << "x"
                                  << box.height() << " shows the line's colour";
        }
    }
}

TEST_F(ChartFixture, DamagedRepliesLoadAnEmptyDay)
{
    const QVariant damaged[] = {QVariant("garbage;;,,x"), QVariant(12), QVariant(), QVariant(QVariantList{1, 2})};
    for (const QVariant &history : damaged) {
        HomeIndexShareTimeView view(QRect(0, 0, 310, 116));
        view.drawIndexChar(QStringLiteral("sh000001"));
        view.parsertFullcodesAndMaResultFinish(fullReply(indexEntry(10, 10.2, 9.9), history));
        (void)view.grab();
        EXPECT_TRUE(view.isHistoryLoaded());
        EXPECT_TRUE(view.shareTimeArray().isEmpty());
    }
    // An entry that is no dictionary, or a chart without a code, changes nothing.
    HomeIndexShareTimeView view(QRect(0, 0, 310, 116));
    view.parsertFullcodesAndMaResultFinish(fullReply(indexEntry(10, 10.2, 9.9), minutes(5, 10)));
    EXPECT_FALSE(view.isHistoryLoaded());
    view.drawIndexChar(QStringLiteral("sh000001"));
    view.parsertFullcodesAndMaResultFinish({{"s_sh000001", QVariant()}, {"min_sh000001", minutes(5, 10)}});
    EXPECT_FALSE(view.hasBand());
}

} // namespace
