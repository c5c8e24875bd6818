// The fund net-value chart as a reader sees it: its value and date labels read on the chart's
// white (measured on the chart's pixels, as the screen test measures every painted text), and the
// lowest point lies on the x axis without touching the dates under it, wherever it lies.
#include "investor/DrawNetValue.h"

#include "platform/PaintedTexts.h"
#include "support/Contrast.h"

#include <QDate>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QList<std::shared_ptr<NetValue>> netValueReadsHistory(const QList<float> &values)
{
    QList<std::shared_ptr<NetValue>> out;
    QDate day(2026, 11, 19);
    for (float v : values) {
        auto p = std::make_shared<NetValue>();
        p->fundValue = v;
        p->fundDate = day.toString(QStringLiteral("yyyyMMdd"));
        out << p;
        day = day.addDays(1);
    }
    return out;
}

// 20 days that wander, with `low` put in at `lowAt` (the lowest of them).
QList<float> netValueReadsWalk(int lowAt, float low)
{
    QList<float> values;
    for (int i = 0; i < 20; ++i)
        values << 1.02f + 0.03f * std::sin(float(i) * 0.6f);
    if (lowAt >= 0)
        values[lowAt] = low;
    return values;
}

bool netValueReadsBluish(QRgb pixel)
{
    const QColor c(pixel);
    return c.blue() > c.red() + 40;
}

TEST(NetValueChartReads, EveryLabelReadsOnTheChart)
{
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "turned full screen" : "in the page");
        DrawNetValue chart;
        chart.setIsBig(big);
        chart.setFrame(big ? QRect(0, 0, 320, 568) : QRect(0, 0, 300, 170));
        chart.calculationCoordinate(netValueReadsHistory(netValueReadsWalk(-1, 0)));

        ui::paintedtexts::Collection labels;
        chart.grab();
        const std::vector<ui::paintedtexts::PaintedText> painted = labels.texts();
        ASSERT_EQ(painted.size(), 7u); // five values, two dates
        for (const ui::paintedtexts::PaintedText &label : painted) {
            SCOPED_TRACE(label.text.toStdString());
            EXPECT_EQ(label.widget, &chart);
            const QRect place = label.rect.adjusted(-2, -2, 2, 2);
            const QImage shown = chart.grab(place).toImage();
            labels.leaveOut(label);
            const QImage without = chart.grab(place).toImage();
            labels.putBack();
            const qmxtest::TextOnBackground m = qmxtest::measureText(shown, without);
            EXPECT_GT(m.ink, 5);
            EXPECT_GE(m.contrast, 4.5) << m.text.name().toStdString() << " on " << m.background.name().toStdString();
        }
    }
}

TEST(NetValueChartReads, TheLowestPointLiesOnTheAxisAndTheDatesUnderItRead)
{
    struct Case {
        const char *name;
        QList<float> values;
    };
    const Case cases[] = {
        {"lowest at the end", netValueReadsWalk(19, 0.95f)},
        {"lowest at the start", netValueReadsWalk(0, 0.95f)},
        {"a dip in the middle", netValueReadsWalk(9, 0.90f)},
        {"flat", QList<float>(20, 1.007f)},
        {"two days", {1.063f, 0.987f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrawNetValue chart;
        chart.setFrame(QRect(0, 0, 300, 170));
        chart.calculationCoordinate(netValueReadsHistory(c.values));
        const float lowest = *std::min_element(c.values.begin(), c.values.end());
        const float highest = *std::max_element(c.values.begin(), c.values.end());
        // The scale starts at the lowest value and reaches over the highest; the bottom label
        // names the lowest value.
        EXPECT_FLOAT_EQ(chart.minValue(), lowest);
        EXPECT_GT(chart.maxValue(), highest);
        EXPECT_EQ(chart.valueLabels().last(), QString::asprintf("%.3f", double(lowest)));
        const int axis = chart.chartHeight() - chart.chartBottom();
        for (const auto &p : chart.coordinateArray())
            EXPECT_LE(p->fundValue, axis - 0.1f + 1e-4f) << p->fundDate.toStdString();

        // On the picture: the line touches the axis at most, nothing of it lies among the dates.
        ui::paintedtexts::Collection labels;
        const QImage image = chart.grab().toImage();
        int under = 0;
        for (int y = axis + 1; y < image.height(); ++y)
            for (int x = chart.chartLeft(); x < image.width(); ++x)
                under += netValueReadsBluish(image.pixel(x, y));
        EXPECT_EQ(under, 0);
        // The dates under the axis read, with the lowest point over them.
        int dates = 0;
        for (const ui::paintedtexts::PaintedText &label : labels.texts()) {
            if (!label.text.contains(QLatin1Char('-')))
                continue;
            ++dates;
            SCOPED_TRACE(label.text.toStdString());
            const QRect place = label.rect.adjusted(-2, -2, 2, 2);
            const QImage shown = chart.grab(place).toImage();
            labels.leaveOut(label);
            const QImage without = chart.grab(place).toImage();
            labels.putBack();
            const qmxtest::TextOnBackground m = qmxtest::measureText(shown, without);
            EXPECT_GT(m.ink, 20);
            EXPECT_GE(m.contrast, 4.5) << m.text.name().toStdString() << " on " << m.background.name().toStdString();
        }
        EXPECT_EQ(dates, 2);
    }
}

} // namespace
