/*
 * Checks the net-value chart from its calculation to its painting. Small lists of values go
 * through calculationCoordinate on a chart with a known frame, and the tests then read back the
 * scale, the plotted points and the value labels. The painting tests draw into a recording device,
 * whose lines and texts stand in drawing order, so they are checked by index; the turned chart is
 * rendered to an image and its pixels are counted. The frame has to be set before the calculation,
 * because the scale is derived from its width and height.
 */
#include "investor/DrawNetValue.h"

#include "support/RecordingPainter.h"

#include <QDate>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using qmxtest::RecordingPaintDevice;

// Gives one new point per value on consecutive days, with dates written as yyyyMMdd: three values
// from the default start get 20260105, 20260106 and 20260107. An empty list of values gives an
// empty list of points.
QList<std::shared_ptr<NetValue>> points(const QList<float> &values, QDate first = QDate(2026, 1, 5))
{
    QList<std::shared_ptr<NetValue>> out;
    QDate d = first;
    for (float v : values) {
        auto p = std::make_shared<NetValue>();
        p->fundValue = v;
        p->fundDate = d.toString("yyyyMMdd");
        out << p;
        d = d.addDays(1);
    }
    return out;
}

// A repeatable wavy series for long histories. Each step multiplies by a factor between 0.992 and
// 1.012, so the values stay above zero and drift slowly upwards; the first one is 1.002, since the
// sine of 0 adds nothing.
QList<float> walk(int count)
{
    QList<float> out;
    float v = 1.0f;
    for (int i = 0; i < count; ++i) {
        v *= 1.0f + 0.01f * std::sin(float(i) * 0.7f) + 0.002f;
        out << v;
    }
    return out;
}

// The frame starts at the origin, so the expected coordinates in the tests can be read directly as
// distances from the chart's own top left corner.
std::unique_ptr<DrawNetValue> chart(int w, int h)
{
    auto c = std::make_unique<DrawNetValue>();
    c->setFrame(QRect(0, 0, w, h));
    return c;
}

TEST(DrawNetValueTest, ThreePointsOnA290By180Chart)
{
    auto c = chart(290, 180);
    EXPECT_EQ(c->chartLeft(), 30);
    EXPECT_EQ(c->chartBottom(), 20);
    c->calculationCoordinate(points({1.000f, 1.020f, 1.010f}));
    EXPECT_FLOAT_EQ(c->minValue(), 1.000f);
    // The top of the scale lies a tenth of the range above the highest value: 1.020 + 0.1 x 0.020
    // = 1.022. The 160 below is the frame's 180 less the 20 kept for the dates, and 130 is (290 -
    // 30) / 2 gaps.
    EXPECT_NEAR(c->maxValue(), 1.022f, 1e-6);
    EXPECT_FLOAT_EQ(c->spanX(), 130);
    EXPECT_NEAR(c->spanY(), 0.022f / 160, 1e-8);
    const auto &plotted = c->coordinateArray();
    ASSERT_EQ(plotted.size(), 3);
    const float xs[] = {30, 160, 290};
    const float ys[] = {159.9f, 14.5f, 87.3f};
    // In a plotted point fundValue no longer holds the value but its height in pixels, counted
    // from the top. For 1.010 that is (1.022 - 1.010) / (0.022 / 160) = 87.3. The lowest value
    // would come to 160 and is held at 159.9, just above the axis.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(plotted.at(i)->coordinateX, xs[i]);
        EXPECT_NEAR(plotted.at(i)->fundValue, ys[i], 0.05);
    }
    EXPECT_EQ(plotted.first()->fundDate, "20260105");
    // The fourth label's value is 1.0055, whose nearest binary value lies just under it: "1.005".
    EXPECT_EQ(c->valueLabels(), QStringList({"1.022", "1.016", "1.011", "1.005", "1.000"}));
}

TEST(DrawNetValueTest, SpacingIsAnIntegerDivision)
{
    struct Case {
        int count;
        float spanX;
        float lastX;
    };
    // The width of 260 is divided by the number of gaps and the remainder is dropped: 7 points
    // give 260 / 6 = 43, so the last one lies at 30 + 6 x 43 = 288 and not at the edge. One point
    // has no gap to divide by and gets 0; with 10000 points the division itself gives 0, so they
    // all share x = 30.
    for (const Case cs : {Case{7, 43, 288}, Case{2, 260, 290}, Case{1, 0, 30}, Case{250, 1, 279}, Case{10000, 0, 30}}) {
        SCOPED_TRACE(cs.count);
        auto c = chart(290, 180);
        c->calculationCoordinate(points(walk(cs.count)));
        EXPECT_FLOAT_EQ(c->spanX(), cs.spanX);
        ASSERT_EQ(c->coordinateArray().size(), cs.count);
        EXPECT_FLOAT_EQ(c->coordinateArray().last()->coordinateX, cs.lastX);
        for (const auto &p : c->coordinateArray()) {
            EXPECT_GE(p->fundValue, 0.0f);
            EXPECT_LE(p->fundValue, 159.9f + 1e-4f);
        }
    }
}

TEST(DrawNetValueTest, FlatAndNonPositiveValuesLieOnTheAxis)
{
    auto c = chart(290, 180);
    c->calculationCoordinate(points({1.0f, 1.0f, 1.0f}));
    // Equal values have no range to take a tenth of, so the top is put 0.005 above them. That
    // keeps the span above zero, and the labels step down by 0.00125.
    EXPECT_NEAR(c->maxValue(), 1.005f, 1e-6);
    for (const auto &p : c->coordinateArray())
        EXPECT_FLOAT_EQ(p->fundValue, 159.9f);
    EXPECT_EQ(c->valueLabels(), QStringList({"1.005", "1.004", "1.002", "1.001", "1.000"}));

    struct Case {
        const char *name;
        QList<float> values;
        int index;
        float y;
    };
    // 0 and below are placed at the top's height over the span: on the axis when the scale starts at
    // 0, inside the plot otherwise; the highest value lies a tenth of the range under the top.
    const QList<Case> cases = {{"zero", {1.0f, 0.0f, 1.2f}, 1, 159.9f},
                               {"highest", {1.0f, 0.0f, 1.2f}, 2, 0.12f / (1.32f / 160)},
                               {"negative", {1.0f, -0.5f, 1.2f}, 1, 1.37f / (1.87f / 160)},
                               {"all zero", {0.0f, 0.0f}, 0, 159.9f}};
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        c->calculationCoordinate(points(cs.values));
        // For the negative case the range is 1.7 and the top 1.2 + 0.17 = 1.37, so -0.5 is drawn
        // at 1.37 / (1.87 / 160), about 117.2, which is the height of zero and not its own place
        // at the bottom.
        EXPECT_NEAR(c->coordinateArray().at(cs.index)->fundValue, cs.y, 0.01);
        for (const auto &p : c->coordinateArray()) {
            EXPECT_GE(p->fundValue, 0.0f);
            EXPECT_LE(p->fundValue, 159.9f + 1e-4f);
        }
    }
}

TEST(DrawNetValueTest, AnEmptyListClearsWithoutARedraw)
{
    auto c = chart(290, 180);
    QSignalSpy redraws(c.get(), &DrawNetValue::redrawRequested);
    c->calculationCoordinate(points({1.0f, 1.1f}));
    EXPECT_EQ(redraws.count(), 1);
    c->calculationCoordinate({});
    EXPECT_TRUE(c->coordinateArray().isEmpty());
    EXPECT_EQ(redraws.count(), 1);
    // A list whose only entry is null asks for no redraw either, so the count stays at the one
    // from the real list.
    c->calculationCoordinate({nullptr});
    EXPECT_EQ(redraws.count(), 1);

    // Drawn again it shows the grid alone.
    RecordingPaintDevice device(QSize(290, 180));
    QPainter painter(&device);
    c->paint(painter);
    painter.end();
    // The two axes, 15 lines across and 15 down. Value labels and dates need points, so no text is
    // drawn.
    EXPECT_EQ(device.engine().lines.size(), 32);
    EXPECT_TRUE(device.engine().texts.isEmpty());
}

TEST(DrawNetValueTest, AFlatPlotKeepsItsLastSpan)
{
    auto c = chart(290, 180);
    c->calculationCoordinate(points({1.0f, 1.1f}));
    const float span = c->spanY();
    c->setFrame(QRect(0, 0, 290, 20)); // no room under the dates
    // The plot height is now 20 - 20 = 0, which would make the span a division by zero; the span
    // of the earlier list is kept instead.
    c->calculationCoordinate(points({1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(c->spanY(), span);
}

TEST(DrawNetValueTest, DrawsGridLabelsAndLine)
{
    auto c = chart(290, 180);
    c->calculationCoordinate(points({1.000f, 1.020f, 1.010f}, QDate(2026, 3, 9)));
    RecordingPaintDevice device(QSize(290, 180));
    QPainter painter(&device);
    c->paint(painter);
    painter.end();
    const auto &lines = device.engine().lines;
    // Two axes, thirty grid lines and one segment between each pair of neighbouring points, so
    // three points add two.
    ASSERT_EQ(lines.size(), 2 + 30 + 2);
    // The axes, solid.
    EXPECT_EQ(lines.at(0).line, QLineF(30, 0, 30, 160));
    EXPECT_EQ(lines.at(1).line, QLineF(30, 160, 290, 160));
    for (int i = 0; i < 32; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines.at(i).colour, QColor(188, 188, 188));
        EXPECT_DOUBLE_EQ(lines.at(i).width, 0.4);
        EXPECT_EQ(lines.at(i).dashed, i >= 2);
    }
    // 2 on and 2 off, in widths of 0.4.
    EXPECT_EQ(lines.at(2).dashes, QList<qreal>({5, 5}));
    EXPECT_EQ(lines.at(2).line, QLineF(30, 10, 290, 10));
    EXPECT_EQ(lines.at(16).line, QLineF(30, 150, 290, 150));
    EXPECT_EQ(lines.at(17).line, QLineF(30 + 260.0 / 16, 0, 30 + 260.0 / 16, 160));
    // The line, after the grid's state is gone.
    for (int i = 32; i < 34; ++i) {
        EXPECT_EQ(lines.at(i).colour, QColor(0, 113, 188));
        EXPECT_DOUBLE_EQ(lines.at(i).width, 0.8);
        EXPECT_FALSE(lines.at(i).dashed);
    }
    EXPECT_FLOAT_EQ(lines.at(32).line.x1(), 30);
    EXPECT_FLOAT_EQ(lines.at(33).line.x2(), 290);

    QStringList texts;
    for (const auto &t : device.engine().texts) {
        texts << t.text;
        EXPECT_EQ(t.colour, QColor(34, 34, 34));
        // Only the dates contain a dash, which tells the two text sizes apart here. A negative
        // value label would break that test, so the values stay positive.
        EXPECT_EQ(t.pixelSize, t.text.contains('-') ? 12 : 9);
    }
    EXPECT_EQ(texts, QStringList({"1.022", "1.016", "1.011", "1.005", "1.000", "03-09", "03-11"}));
    // Labels end 2 points left of the axis; the top one at 0, the bottom one 3 points up; the first
    // date centred under the axis, the last ending at the right edge.
    for (int i = 0; i < 5; ++i)
        EXPECT_DOUBLE_EQ(c->valueLabelRect(i).right(), 28);
    EXPECT_DOUBLE_EQ(c->valueLabelRect(0).top(), 0);
    EXPECT_DOUBLE_EQ(c->valueLabelRect(2).center().y(), 80);
    EXPECT_DOUBLE_EQ(c->valueLabelRect(4).center().y(), 157);
    EXPECT_DOUBLE_EQ(c->firstDateRect().center().x(), 30);
    EXPECT_DOUBLE_EQ(c->firstDateRect().top(), 160);
    EXPECT_DOUBLE_EQ(c->lastDateRect().right(), 290);
}

TEST(DrawNetValueTest, OnePointDrawsNoLineAndOneDate)
{
    auto c = chart(290, 180);
    c->calculationCoordinate(points({1.05f}));
    EXPECT_FLOAT_EQ(c->coordinateArray().first()->coordinateX, 30);
    RecordingPaintDevice device(QSize(290, 180));
    QPainter painter(&device);
    c->paint(painter);
    painter.end();
    EXPECT_EQ(device.engine().lines.size(), 32);
    // Five value labels and the first date; with a single point the last date would only repeat
    // it.
    EXPECT_EQ(device.engine().texts.size(), 6);
    EXPECT_EQ(device.engine().texts.last().text, "01-05");
}

TEST(DrawNetValueTest, ShortDatesDrawNoDateText)
{
    auto c = chart(290, 180);
    auto list = points({1.0f, 1.1f});
    // Neither text is long enough to hold a month and a day at the places where yyyyMMdd has them,
    // so the dates are left out while the rest is painted.
    list.first()->fundDate = "202603";
    list.last()->fundDate = "";
    c->calculationCoordinate(list);
    RecordingPaintDevice device(QSize(290, 180));
    QPainter painter(&device);
    c->paint(painter);
    painter.end();
    for (const auto &t : device.engine().texts)
        EXPECT_FALSE(t.text.contains('-')) << t.text.toStdString();
}

TEST(DrawNetValueTest, BigTurnsTheChartAQuarter)
{
    auto c = std::make_unique<DrawNetValue>();
    // The flag is set before the frame here and at the later changes too, because setFrame is
    // where width and height are exchanged. The widget itself keeps its upright size.
    c->setIsBig(true);
    c->setFrame(QRect(0, 0, 320, 568));
    EXPECT_EQ(c->chartWidth(), 568);
    EXPECT_EQ(c->chartHeight(), 320);
    EXPECT_EQ(c->size(), QSize(320, 568));
    c->calculationCoordinate(points(walk(250)));
    EXPECT_FLOAT_EQ(c->spanX(), 2); // (568 - 30) / 249
    // A frame change back restores the upright size.
    c->setIsBig(false);
    c->setFrame(QRect(0, 0, 320, 180));
    EXPECT_EQ(c->chartWidth(), 320);
    EXPECT_EQ(c->chartHeight(), 180);
    c->setIsBig(true);
    // Back to the frame the 250 points were calculated for, so they can be rendered without a new
    // calculation.
    c->setFrame(QRect(0, 0, 320, 568));

    // Painted in the window, the x axis runs down the window's left side at 20 points.
    QImage image(320, 568, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    c->render(&image);
    // The limits pick out the line's colour (0, 113, 188), even when its edges are blended a
    // little. White and the grey grid have too much red, and the dark text has too little blue.
    int blue = 0;
    for (int y = 0; y < 568; ++y)
        for (int x = 0; x < 320; ++x)
            blue += QColor(image.pixel(x, y)).blue() > 150 && QColor(image.pixel(x, y)).red() < 100;
    EXPECT_GT(blue, 200);
    // Nothing of the line is drawn in the band under the turned axis (the date strip, x < 20).
    int strayBlue = 0;
    // The strip tested stops at 18, two pixels short of the axis at 20, so that the smoothed edge
    // of a point lying on the axis is not counted.
    for (int y = 0; y < 568; ++y)
        for (int x = 0; x < 18; ++x)
            strayBlue += QColor(image.pixel(x, y)).blue() > 150 && QColor(image.pixel(x, y)).red() < 100;
    EXPECT_EQ(strayBlue, 0);
}

} // namespace
