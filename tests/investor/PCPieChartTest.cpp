/*
 * Pins the pie chart's geometry, painting, label packing and taps. Layout tests replace text
 * measuring with fixed sizes and compare exact coordinates; painting tests read recorded shapes,
 * or pixels with one label left out at a time. Angles start at twelve o'clock and run clockwise,
 * and layout writes them into the shared slice objects. A layout comes before anything that
 * depends on where the pie lies, so tap tests paint the chart once before they press. The account
 * home's own pies are made through InvestorFundPage::makePie.
 */
#include "investor/PCPieChart.h"

#include "investor/InvestorFundPage.h"
#include "investor/InvestorPalette.h"

#include "platform/Fonts.h"
#include "platform/PaintedTexts.h"
#include "support/Contrast.h"
#include "support/RecordingPainter.h"
#include "support/WidgetHelpers.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace {

using qmxtest::RecordingPaintDevice;

// Gives each value a numbered title and the next palette colour, starting over when the palette
// runs out. The default margin of 0 differs from the chart's own default of 10, and a diameter of
// 0 leaves the size to be fitted when painting.
std::unique_ptr<PCPieChart> pie(const QList<float> &values, int diameter = 180, float margin = 0)
{
    auto chart = std::make_unique<PCPieChart>();
    chart->diameter = diameter;
    chart->margin = margin;
    for (int i = 0; i < values.size(); ++i) {
        auto slice = PCPieComponent::pieComponentWithTitle(QStringLiteral("第%1只").arg(i + 1), values.at(i));
        slice->colour = chart->colorArray.at(i % chart->colorArray.size());
        chart->components << slice;
    }
    return chart;
}

// Every text the same size, so the label geometry does not hang on fonts.
PCPieChart::Measure fixedSize(double percentageHeight, double titleHeight = 12)
{
    // The two kinds of text are told apart by font size alone: 15 is the default percentage font,
    // anything else counts as a title. A test that changes the chart's fonts cannot use this
    // measure.
    return [percentageHeight, titleHeight](const QFont &font, const QString &, const QSizeF &) {
        return font.pixelSize() == 15 ? QSizeF(40, percentageHeight) : QSizeF(30, titleHeight);
    };
}

TEST(PCPieChartTest, PaletteAndDefaults)
{
    PCPieChart chart;
    const QList<QColor> expected = {QColor(0, 114, 187), QColor(242, 145, 74), QColor(144, 195, 30),
                                    QColor(127, 44, 0),  QColor(138, 87, 162), QColor(255, 1, 255),
                                    QColor(206, 169, 114), QColor(163, 0, 91), QColor(18, 181, 176),
                                    QColor(80, 0, 71),   QColor(188, 188, 188)};
    // The order matters as much as the colours, because slices take them by index.
    EXPECT_EQ(chart.colorArray, expected);
    EXPECT_EQ(chart.titleFont.pixelSize(), 13);
    EXPECT_EQ(chart.percentageFont.pixelSize(), 15);
    EXPECT_TRUE(chart.showArrow && chart.showTitle && chart.showValue && chart.showSeparator);
    EXPECT_FALSE(chart.sameColorLabel);
    EXPECT_FLOAT_EQ(chart.margin, 10);
    EXPECT_EQ(chart.diameter, 0);
    const auto slice = PCPieComponent::pieComponentWithTitle("现金余额", 2.5f);
    // A slice nobody coloured is mid grey until its colour is set.
    EXPECT_EQ(slice->colour, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(slice->description(), "title: 现金余额\nvalue: 2.500000\n");
}

TEST(PCPieChartTest, ThreeToOneIn320By200)
{
    auto chart = pie({3, 1});
    chart->setMeasure(fixedSize(18));
    const PCPieChart::Layout g = chart->layout(QSizeF(320, 200));
    // The pie is centred: (320 - 180) / 2 = 70 and (200 - 180) / 2 = 10.
    EXPECT_DOUBLE_EQ(g.left, 70);
    EXPECT_DOUBLE_EQ(g.top, 10);
    EXPECT_EQ(g.radius, 90);
    EXPECT_EQ(g.centre, QPointF(160, 100));
    EXPECT_FLOAT_EQ(chart->components.at(0)->startDeg, 0);
    // 3 of 4 parts is 270 degrees, and the next slice starts exactly where this one ends.
    EXPECT_FLOAT_EQ(chart->components.at(0)->endDeg, 270);
    EXPECT_FLOAT_EQ(chart->components.at(1)->startDeg, 270);
    EXPECT_FLOAT_EQ(chart->components.at(1)->endDeg, 360);
    ASSERT_EQ(g.labels.size(), 2);
    EXPECT_EQ(g.labels.at(0).percentage, "75.00%");
    // The first slice's middle is at 135 degrees, on the right; the second's is at 315, on the
    // left.
    EXPECT_FALSE(g.labels.at(0).left);
    // The right column starts 10 beyond the pie's right edge at 250. The left one ends 5 before
    // the pie's left edge at 70.
    EXPECT_DOUBLE_EQ(g.labels.at(0).percentageRect.left(), 260);
    EXPECT_EQ(g.labels.at(1).percentage, "25.00%");
    EXPECT_TRUE(g.labels.at(1).left);
    EXPECT_DOUBLE_EQ(g.labels.at(1).percentageRect.right(), 65);
    // Both columns start at 15; a title sits under its percentage and moves the cursor.
    EXPECT_DOUBLE_EQ(g.labels.at(0).percentageRect.top(), 15);
    EXPECT_DOUBLE_EQ(g.labels.at(1).percentageRect.top(), 15);
    // The title tucks 2 under the percentage, which is 18 high: 15 + 18 - 2 = 31.
    EXPECT_DOUBLE_EQ(g.labels.at(0).titleRect.top(), 15 + 18 - 2);
}

TEST(PCPieChartTest, ASingleSliceFillsTheDiscAndLabelsOnTheRight)
{
    auto chart = pie({42});
    const PCPieChart::Layout g = chart->layout(QSizeF(320, 200));
    EXPECT_FLOAT_EQ(chart->components.first()->endDeg, 360);
    ASSERT_EQ(g.labels.size(), 1);
    // The middle of a full circle is at 180 degrees, straight down, and this borderline case
    // belongs to the right.
    EXPECT_FALSE(g.labels.first().left);
    EXPECT_EQ(g.labels.first().percentage, "100.00%");
}

TEST(PCPieChartTest, LabelOrderIsRightSideThenLeftFromTwelveOClock)
{
    auto chart = pie({1, 1, 1, 1, 1, 1}); // 60 degrees each
    const PCPieChart::Layout g = chart->layout(QSizeF(320, 200));
    QStringList titles;
    for (const auto &l : g.labels)
        titles << l.slice->title + (l.left ? "L" : "R");
    // The first three slices, with middles at 30, 90 and 150 degrees, come in drawing order. The
    // rest are walked backwards from twelve o'clock: 6, 5, then 4. Slice 4, from 180 to 240
    // degrees, comes last and is placed on the right.
    EXPECT_EQ(titles, QStringList({"第1只R", "第2只R", "第3只R", "第6只L", "第5只L", "第4只R"}));
}

TEST(PCPieChartTest, LeaderLines)
{
    // P: the slice's middle direction at three quarters of the radius, in whole points.
    auto pointOf = [](double degrees) {
        // Subtracting 90 turns degrees counted from twelve o'clock into the angle cos and sin
        // expect, with y growing downwards. 67.5 is three quarters of the radius of 90.
        const double a = (degrees - 90) * std::numbers::pi / 180;
        // Cut to whole points, not rounded: 160 + 67.5 gives 227.
        return QPointF(std::trunc(160 + std::cos(a) * 67.5), std::trunc(100 + std::sin(a) * 67.5));
    };
    struct Case {
        const char *name;
        QList<float> values;
        int label;       // in label order
        double height;   // of the percentage
        QSizeF view;
        QList<QLineF> expected;
    };
    const QPointF rightHalf = pointOf(90); // (227, 100)
    // The middle of 90 to 360 is 225 degrees, which gives (112, 147).
    const QPointF leftSlice = pointOf(225); // the 90-360 slice
    // The column starts at 15, so a percentage of height h has its leader at 15 + h / 2: 14 gives
    // 22, 146 gives 88 and 360 gives 195. The height is thus the knob that moves a leader against
    // its slice's point. Less than 12 apart, one level line is enough, except when both are level.
    // Otherwise the line bends and stops 6 short of the point, or runs right up to it when the
    // label lies above or below the pie.
    const QList<Case> cases = {
        {"right, above the pie's top", {1}, 0, 14, QSizeF(320, 400),
         {QLineF(257, 22, 160, 22), QLineF(160, 22, 160, 267)}},
        {"right, within 12 above", {1, 1}, 0, 160, QSizeF(320, 200), {QLineF(260, 95, rightHalf.x(), 95)}},
        {"right, within 12 below", {1, 1}, 0, 178, QSizeF(320, 200), {QLineF(260, 104, rightHalf.x(), 104)}},
        {"right, level: stops 6 below", {1, 1}, 0, 170, QSizeF(320, 200),
         {QLineF(257, 100, rightHalf.x(), 100), QLineF(rightHalf.x(), 100, rightHalf.x(), 106)}},
        {"right, beyond and higher: stops 6 above", {1, 1}, 0, 14, QSizeF(320, 200),
         {QLineF(257, 22, rightHalf.x(), 22), QLineF(rightHalf.x(), 22, rightHalf.x(), 94)}},
        {"right, exactly 12 higher is beyond", {1, 1}, 0, 146, QSizeF(320, 200),
         {QLineF(257, 88, rightHalf.x(), 88), QLineF(rightHalf.x(), 88, rightHalf.x(), 94)}},
        {"left, beyond and higher", {1, 3}, 1, 14, QSizeF(320, 200),
         {QLineF(65, 22, leftSlice.x(), 22), QLineF(leftSlice.x(), 22, leftSlice.x(), leftSlice.y() - 6)}},
        {"left, below the pie's bottom", {1, 3}, 1, 360, QSizeF(320, 200),
         {QLineF(65, 195, leftSlice.x(), 195), QLineF(leftSlice.x(), 195, leftSlice.x(), leftSlice.y())}},
        {"left, within 12", {1, 3}, 1, 250, QSizeF(320, 200), {QLineF(65, 140, leftSlice.x(), 140)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = pie(c.values);
        chart->setMeasure(fixedSize(c.height));
        const PCPieChart::Layout g = chart->layout(c.view);
        // Asserted so that at() below cannot run past the list.
        ASSERT_GT(g.labels.size(), c.label);
        EXPECT_EQ(g.labels.at(c.label).leader, c.expected);
    }
}

TEST(PCPieChartTest, DrawsSlicesInOrderWithSeparatorsAndLabels)
{
    QList<float> values;
    for (int i = 0; i < 12; ++i)
        values << float(i + 1);
    // A diameter of 0 asks the chart to fit the pie into the view less the margin on both sides.
    auto chart = pie(values, 0, 10);
    chart->sameColorLabel = true;
    RecordingPaintDevice device(QSize(320, 200));
    QPainter painter(&device);
    chart->paint(painter, QSizeF(320, 200));
    painter.end();
    EXPECT_EQ(chart->diameter, 180); // fitted: 200 - 2 x 10
    QList<QColor> fills;
    int separators = 0;
    for (const auto &s : device.engine().shapes) {
        // Only opaque fills other than white count as slices, which leaves out the white disc and
        // anything translucent.
        if (s.fill.isValid() && s.fill != Qt::white && s.fill.alpha() == 255)
            fills << s.fill;
        // Separators are told from other outlines by being white and exactly 1 wide.
        if (s.stroke == Qt::white && s.strokeWidth == 1)
            ++separators;
    }
    ASSERT_EQ(fills.size(), 12);
    // 11 colours for 12 slices, so the last index, 11, wraps round to 0.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(fills.at(i), chart->colorArray.at(i % 11));
    EXPECT_EQ(fills.at(11), fills.at(0)); // the palette repeats at 11
    EXPECT_EQ(separators, 12);
    // Percentages in their slice's colour, darkened where it would not read on the page's grey,
    // titles in grey 0.4, leaders 0.3 wide in grey 83.
    QList<QColor> labelColours;
    for (const QColor &c : chart->colorArray)
        labelColours << investor::colors::pieLabel(c);
    int percentages = 0;
    int titles = 0;
    for (const auto &t : device.engine().texts) {
        if (t.text.endsWith('%')) {
            ++percentages;
            // Checks that the colour is one of the label shades, not which slice it belongs to.
            EXPECT_TRUE(labelColours.contains(t.colour)) << t.colour.name().toStdString();
        } else if (t.colour == QColor::fromRgbF(0.4f, 0.4f, 0.4f)) {
            ++titles;
        }
    }
    EXPECT_EQ(percentages, 12);
    EXPECT_GE(titles, 12);
    int leaders = 0;
    for (const auto &l : device.engine().lines) {
        // 83 / 255 = 0.3254902.
        EXPECT_EQ(l.colour, QColor::fromRgbF(0.3254902f, 0.3254902f, 0.3254902f));
        EXPECT_DOUBLE_EQ(l.width, 0.3);
        ++leaders;
    }
    // At least one line for each slice; a leader that bends adds a second.
    EXPECT_GE(leaders, 12);
}

// Each slice colour as its percentage's text: the colour itself where it reads 4.5:1 on the page's
// grey, else the least darkened shade of it that does.
TEST(PCPieChartTest, PercentageColoursReadOnThePage)
{
    for (const QColor &slice : investor::colors::pieSlices) {
        SCOPED_TRACE(slice.name().toStdString());
        const QColor text = investor::colors::pieLabel(slice);
        EXPECT_GE(qmxtest::contrastRatio(text, investor::colors::page), 4.5);
        // A colour that already reads well must come back unchanged, so darkening is allowed only
        // below 4.5.
        if (qmxtest::contrastRatio(slice, investor::colors::page) >= 4.5) {
            EXPECT_EQ(text, slice);
        } else {
            // The same hue, darker: every channel scaled by one factor, and one step less dark
            // would not read.
            EXPECT_LE(text.red(), slice.red());
            EXPECT_LE(text.green(), slice.green());
            EXPECT_LE(text.blue(), slice.blue());
            const int brightest = std::max({slice.red(), slice.green(), slice.blue()});
            // Recovers the factor the slice was darkened by from its brightest channel, where
            // whole numbers lose least. The added 1 makes up for the fraction cut off: a red of
            // 169 from 242 may stand for almost 170, or 0.702.
            const double keep = double(std::max({text.red(), text.green(), text.blue()}) + 1) / brightest;
            // One step of 0.05 lighter than that. With 0.752, a slice of (242, 145, 74) becomes
            // (182, 109, 55), and such a colour must fail the limit, or the label was darkened too
            // far.
            const QColor lighter(std::min(255, int(slice.red() * (keep + 0.05))), std::min(255, int(slice.green() * (keep + 0.05))),
                                 std::min(255, int(slice.blue() * (keep + 0.05))));
            EXPECT_LT(qmxtest::contrastRatio(lighter, investor::colors::page), 4.5) << lighter.name().toStdString();
        }
    }
}

// The pie as the account home shows it, on the page's grey: every percentage and title is made
// known to the readability check as a painted text, and each reads 4.5:1 on what it is painted on,
// measured on the pie's pixels.
TEST(PCPieChartTest, ItsLabelsAreListedAsPaintedTextsAndRead)
{
    QWidget page;
    page.resize(320, 230);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    // The contrast is measured against the page's grey, so the page has to paint it behind the
    // chart.
    palette.setColor(QPalette::Window, investor::colors::page);
    page.setPalette(palette);
    // The page is the parent and deletes the chart.
    auto *chart = new PCPieChart(&page);
    chart->setGeometry(0, 0, 320, 230);
    chart->diameter = 180;
    chart->titleFont = ui::systemFont(12);
    chart->percentageFont = ui::systemFont(12);
    chart->sameColorLabel = true;
    chart->margin = 0;
    const QStringList names = {"基金余额", "江南价投", "短线小鹿", "老周看盘", "价值投资", "趋势派"};
    for (int i = 0; i < names.size(); ++i) {
        // Values from 100 to 400 give each slice enough room for a label of its own.
        auto slice = PCPieComponent::pieComponentWithTitle(names.at(i), float(100 + 60 * i));
        slice->colour = chart->colorArray.at(i);
        chart->components << slice;
    }
    // Has to exist before the page is painted, since it gathers the texts that painting reports.
    ui::paintedtexts::Collection collection;
    page.grab();
    int percentages = 0;
    int titles = 0;
    for (const ui::paintedtexts::PaintedText &text : collection.texts()) {
        SCOPED_TRACE(text.text.toStdString());
        EXPECT_EQ(text.widget, chart);
        (text.text.endsWith('%') ? percentages : titles) += 1;
        // Two pixels more on each side keep strokes that reach past the reported rectangle.
        const QRect place = text.rect.adjusted(-2, -2, 2, 2);
        const QImage shown = page.grab(place).toImage();
        // The same place is painted with and without this one text, so whatever differs is its
        // strokes. putBack must follow, or the text would be absent while the next one is
        // measured.
        collection.leaveOut(text);
        const QImage without = page.grab(place).toImage();
        collection.putBack();
        const qmxtest::TextOnBackground m = qmxtest::measureText(shown, without);
        // Without some ink the contrast would be measured on nothing.
        EXPECT_GT(m.ink, 10);
        EXPECT_GE(m.contrast, 4.5) << m.text.name().toStdString() << " on " << m.background.name().toStdString();
    }
    // Each slice must report both texts, so a label the chart drops silently fails here.
    EXPECT_EQ(percentages, names.size());
    EXPECT_EQ(titles, names.size());
}

// Seven slices on one side of the account home's pie (seven small holdings beside a large cash
// balance): every label lies inside the chart's box, none over another, each drawn, and nothing of
// them is painted past the box's bottom.
TEST(PCPieChartTest, SevenLabelsInOneColumnStayInsideTheBox)
{
    QWidget page;
    page.resize(320, InvestorFundPage::PieHeight);
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, investor::colors::page);
    page.setPalette(palette);
    // Made by the page's own factory, so the test follows the fonts, margin and fitting the fund
    // page uses.
    PCPieChart *chart = InvestorFundPage::makePie(&page, QRect(0, 0, 320, InvestorFundPage::PieHeight));
    const QStringList names = {"贵州茅台", "江南价投", "短线小鹿", "老周看盘", "价值投资", "趋势派", "中国平安", "现金余额"};
    for (int i = 0; i < names.size(); ++i) {
        // 7 x 5 + 65 = 100, so a small slice takes 18 degrees and the seven end at 126, all on the
        // right. Cash runs from 126 to 360 and has its middle on the left.
        auto slice = PCPieComponent::pieComponentWithTitle(names.at(i), i + 1 < names.size() ? 5.0f : 65.0f);
        slice->colour = chart->colorArray.at(i);
        chart->components << slice;
    }
    const QRect box = chart->rect();
    const PCPieChart::Layout layout = chart->layout(QSizeF(box.size()));
    int right = 0;
    QList<QRectF> labels; // each slice's percentage with its title (which tucks 2 under it)
    for (const PCPieChart::Label &label : layout.labels) {
        right += label.left ? 0 : 1;
        // A label's own two rectangles overlap by design, so they are joined before being compared
        // with those of other labels.
        const QRectF place = label.percentageRect | label.titleRect;
        for (const QRectF &other : labels)
            EXPECT_FALSE(other.intersects(place)) << label.slice->title.toStdString() << " lies over another label";
        labels << place;
    }
    // Without all seven in one column the test would not exercise the crowded case it is meant
    // for.
    ASSERT_EQ(right, 7);

    ui::paintedtexts::Collection collection;
    page.grab();
    QList<QRect> places;
    for (const ui::paintedtexts::PaintedText &text : collection.texts()) {
        SCOPED_TRACE(text.text.toStdString());
        EXPECT_TRUE(box.contains(text.rect)) << "at " << text.rect.y() << "+" << text.rect.height() << " in a box "
                                             << box.height() << " tall";
        places << text.rect;
        // Cut to the box so that grab is not asked for pixels beyond it, even after the check
        // above has failed.
        const QRect place = text.rect.intersected(box);
        ASSERT_FALSE(place.isEmpty());
        const QImage shown = page.grab(place).toImage();
        collection.leaveOut(text);
        const QImage without = page.grab(place).toImage();
        collection.putBack();
        EXPECT_GT(qmxtest::measureText(shown, without).ink, 10);
    }
    // A percentage and a title for each of the eight slices.
    EXPECT_EQ(places.size(), 2 * names.size());

    // The chart painted on a canvas taller than its box: nothing below the box.
    QImage canvas(box.width(), box.height() + 200, QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, so a pixel with any alpha below the box was painted by the chart.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    chart->paint(painter, QSizeF(box.size()));
    painter.end();
    int below = 0;
    for (int y = box.height(); y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            below += qAlpha(canvas.pixel(x, y)) > 0 ? 1 : 0;
    EXPECT_EQ(below, 0) << "pixels painted past the bottom of the box";
}

// The fund page's pie over 20 holdings: spread over both columns, and nineteen small ones beside a
// large cash balance (one column). Every label it lays out lies inside the view and clear of the
// others, and every text it paints stays inside the view.
TEST(PCPieChartTest, TwentySlicesKeepTheirLabelsInsideTheFundPagesView)
{
    struct Case {
        const char *name;
        std::function<float(int)> amount;
    };
    // The first case repeats 1000 to 5000 four times, so labels fall on both sides. In the second,
    // 19 x 3 + 43 = 100, and the small slices fill the first 205.2 degrees.
    const Case cases[] = {
        {"both columns", [](int i) { return float(1000 * (i % 5 + 1)); }},
        {"one column", [](int i) { return i < 19 ? 3.0f : 43.0f; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        page.resize(320, InvestorFundPage::PieHeight);
        PCPieChart *chart = InvestorFundPage::makePie(&page, QRect(0, 0, 320, InvestorFundPage::PieHeight));
        for (int i = 0; i < 20; ++i) {
            auto slice = PCPieComponent::pieComponentWithTitle(QStringLiteral("持仓%1").arg(i + 1), c.amount(i));
            slice->colour = chart->colorArray.at(i % chart->colorArray.size());
            chart->components << slice;
        }
        const QRectF view(QPointF(0, 0), QSizeF(chart->size()));
        const PCPieChart::Layout layout = chart->layout(view.size());
        // The number of labels is not pinned, only that there are some; with none, the checks in
        // the loop would pass without testing anything.
        ASSERT_FALSE(layout.labels.isEmpty());
        QList<QRectF> placed;
        for (const PCPieChart::Label &label : layout.labels) {
            const QRectF place = label.percentageRect | label.titleRect;
            EXPECT_TRUE(view.contains(place)) << label.slice->title.toStdString() << " ends at " << place.bottom()
                                              << " in a view " << view.height() << " tall";
            for (const QRectF &other : placed)
                EXPECT_FALSE(other.intersects(place)) << label.slice->title.toStdString() << " at " << place.x() << ","
                                                      << place.y() << " lies over another label at " << other.x()
                                                      << "," << other.y();
            placed << place;
        }
        ui::paintedtexts::Collection collection;
        page.grab();
        // Guards the loop below in the same way, this time for what was really painted.
        ASSERT_FALSE(collection.texts().empty());
        for (const ui::paintedtexts::PaintedText &text : collection.texts())
            EXPECT_TRUE(page.rect().contains(text.rect)) << text.text.toStdString() << " at " << text.rect.y() << "+"
                                                         << text.rect.height();
    }
}

// Labels packed smaller to fit are painted in the fonts they were packed with: each percentage and
// title leaves on the page the strokes it leaves when set in its packing font in its place, and not
// those of the chart's own, larger font.
TEST(PCPieChartTest, LabelsPackedSmallerArePaintedInThePackingFonts)
{
    // Nine holdings keep their titles in a smaller font; twelve keep only their percentages.
    struct Case {
        const char *name;
        int slices;
        bool titles;
    };
    // The small slices weigh 4 and the last 56. Nine leave room for titles in a smaller font,
    // while twelve crowd the column until titles are given up.
    const Case cases[] = {{"titles and percentages", 9, true}, {"percentages alone", 12, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        page.resize(320, InvestorFundPage::PieHeight);
        page.setAutoFillBackground(true);
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, investor::colors::page);
        page.setPalette(palette);
        PCPieChart *chart = InvestorFundPage::makePie(&page, QRect(0, 0, 320, InvestorFundPage::PieHeight));
        for (int i = 0; i < c.slices; ++i) {
            auto slice = PCPieComponent::pieComponentWithTitle(QStringLiteral("持仓%1").arg(i + 1),
                                                               i + 1 < c.slices ? 4.0f : 56.0f);
            slice->colour = chart->colorArray.at(i % chart->colorArray.size());
            chart->components << slice;
        }
        const PCPieChart::Layout layout = chart->layout(QSizeF(chart->size()));
        // The test means something only when the packing really chose a smaller font than the
        // chart's own.
        ASSERT_LT(layout.percentageFont.pixelSize(), chart->percentageFont.pixelSize()) << "nothing packed smaller";
        ASSERT_EQ(layout.titlesShown, c.titles);
        ASSERT_FALSE(layout.labels.isEmpty());

        // The bounds of the pixels that differ between two pictures of the same place.
        const auto inkOf = [](const QImage &a, const QImage &b) {
            // Starts as an empty rectangle; joining it with a pixel gives that pixel, so two equal
            // pictures return an empty one.
            QRect ink;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                    // The three channel differences are added up, and a sum up to 60 is ignored,
                    // so faint edge pixels do not stretch the bounds.
                    if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 60)
                        ink |= QRect(x, y, 1, 1);
                }
            return ink;
        };
        // What one label text should look like: its place and colour, the font it was packed in,
        // and the chart's own font for comparison.
        struct Text {
            QString text;
            QRectF rect;
            QColor colour;
            QFont packed;
            QFont own;
        };
        QList<Text> texts;
        for (const PCPieChart::Label &label : layout.labels) {
            texts << Text{label.percentage, label.percentageRect, label.percentageColour, layout.percentageFont,
                          chart->percentageFont};
            // When titles were given up they are neither expected nor looked for.
            if (layout.titlesShown)
                texts << Text{label.slice->title, label.titleRect, investor::colors::pieTitle, layout.titleFont,
                              chart->titleFont};
        }

        ui::paintedtexts::Collection collection;
        page.grab();
        const std::vector<ui::paintedtexts::PaintedText> painted = collection.texts();
        // Some texts may cover the same bounds in both fonts and so prove nothing; at least one
        // has to differ for the case to count.
        int told = 0; // texts whose strokes in the chart's own font differ from those in the packing font
        for (const Text &t : texts) {
            SCOPED_TRACE(t.text.toStdString());
            const auto found = std::find_if(painted.begin(), painted.end(), [&](const ui::paintedtexts::PaintedText &p) {
                // The text alone is not enough, because equal slices share the same percentage.
                // The place, within 2 pixels, tells them apart.
                return p.widget == chart && p.text == t.text && (p.rect.topLeft() - t.rect.topLeft().toPoint()).manhattanLength() <= 2;
            });
            ASSERT_NE(found, painted.end()) << "not painted";
            // The wide border leaves room for the chart's larger font, whose strokes would
            // otherwise be cut off and could look like the smaller ones.
            const QRect around = t.rect.toAlignedRect().adjusted(-40, -12, 40, 12).intersected(page.rect());
            // Both pictures are brought to the same format before their pixels are compared.
            const QImage shown = page.grab(around).toImage().convertToFormat(QImage::Format_RGB32);
            collection.leaveOut(*found);
            const QImage without = page.grab(around).toImage().convertToFormat(QImage::Format_RGB32);
            collection.putBack();
            // The same text set in a font in its place, as the chart sets it.
            const auto setIn = [&](const QFont &font) {
                // Drawing on the picture without the text keeps neighbouring labels in both
                // pictures, where they cancel out.
                QImage image = without.copy();
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                // The picture starts at the corner of around, so page coordinates are shifted by
                // it and t.rect can be used as it is.
                painter.translate(-QPointF(around.topLeft()));
                painter.setPen(t.colour);
                painter.setFont(font);
                // Alignment and wrapping must match the chart's own drawing, or the bounds would
                // differ even in the right font.
                painter.drawText(t.rect, Qt::AlignRight | Qt::TextWrapAnywhere, t.text);
                return inkOf(image, without);
            };
            const QRect ink = inkOf(shown, without);
            const QRect packed = setIn(t.packed);
            const QRect own = setIn(t.own);
            // Empty bounds on both sides would compare equal, so real strokes are required first.
            ASSERT_FALSE(ink.isEmpty());
            told += packed != own ? 1 : 0;
            EXPECT_EQ(ink, packed) << "strokes " << ink.width() << "x" << ink.height() << "; in the packing font "
                                   << packed.width() << "x" << packed.height() << ", in the chart's own " << own.width()
                                   << "x" << own.height();
        }
        ASSERT_GT(told, 0) << "the fixture cannot tell the fonts apart";
    }
}

// The labels are laid out once for what the chart shows: more paints of the same slices measure
// nothing again, a change of the slices or of the size lays them out anew.
TEST(PCPieChartTest, PaintsLayTheLabelsOutOnlyWhenWhatTheyShowChanges)
{
    // Eleven slices with several small ones, so fitting the labels has real work to do.
    auto chart = pie({5, 4, 3, 2, 1, 1, 1, 1, 1, 1, 1});
    chart->fitLabelsInView = true;
    int measured = 0;
    // Counts the calls and passes them on to the chart's real measuring, so the layout is the
    // usual one.
    chart->setMeasure([&measured](const QFont &font, const QString &text, const QSizeF &box) {
        ++measured;
        return PCPieChart::measureText(font, text, box);
    });
    QImage canvas(320, 220, QImage::Format_ARGB32_Premultiplied);
    const auto paint = [&](QSizeF size) {
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        chart->paint(painter, size);
    };
    paint(QSizeF(320, 220));
    const int once = measured;
    // Shows that the counter is connected; otherwise an unchanged 0 would pass as a reused layout.
    ASSERT_GT(once, 0);
    for (int i = 0; i < 4; ++i)
        paint(QSizeF(320, 220));
    EXPECT_EQ(measured, once) << "painted again with nothing changed";

    struct Change {
        const char *name;
        std::function<void()> apply;
        QSizeF size;
    };
    // The changes write straight to the public fields and tell the chart nothing, so paint has to
    // notice them by itself. They pile up on one chart, each starting from the state the one
    // before left.
    const Change changes[] = {
        {"a slice's amount", [&] { chart->components.first()->value = 9; }, QSizeF(320, 220)},
        {"a slice's title", [&] { chart->components.first()->title = QStringLiteral("现金"); }, QSizeF(320, 220)},
        {"a slice more", [&] { chart->components << PCPieComponent::pieComponentWithTitle(QStringLiteral("新股"), 2); },
         QSizeF(320, 220)},
        {"the title font", [&] { chart->titleFont = ui::systemFont(11); }, QSizeF(320, 220)},
        {"the size", [] {}, QSizeF(300, 200)},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.name);
        const int before = measured;
        c.apply();
        paint(c.size);
        // The first paint after a change must measure again, and a second paint of the same state
        // must not.
        EXPECT_GT(measured, before);
        const int after = measured;
        paint(c.size);
        EXPECT_EQ(measured, after);
    }
}

TEST(PCPieChartTest, NoAngleWithoutAmounts)
{
    // A NaN would spread into the total and into every angle if it were summed as it is.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *name;
        QList<float> values;
        int discs;
        int fills;
    };
    // No slices paint nothing, while slices without a usable amount leave the bare white disc.
    // With one usable amount each slice is still filled, the two of zero width included, which
    // makes 3 fills.
    const QList<Case> cases = {{"nothing", {}, 0, 0},
                               {"all zero", {0, 0}, 1, 0},
                               {"negative and nan", {-5, nan}, 1, 0},
                               {"one real amount among them", {-5, nan, 2}, 1, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = pie(c.values);
        RecordingPaintDevice device(QSize(320, 200));
        QPainter painter(&device);
        chart->paint(painter, QSizeF(320, 200));
        painter.end();
        int discs = 0;
        int fills = 0;
        for (const auto &s : device.engine().shapes) {
            // White is the disc behind the slices, and other valid fills are the slices
            // themselves.
            if (s.fill == Qt::white)
                ++discs;
            else if (s.fill.isValid())
                ++fills;
        }
        EXPECT_EQ(discs, c.discs);
        EXPECT_EQ(fills, c.fills);
        if (c.fills == 0) {
            // Without a total there is no percentage to name, so neither labels nor leaders may
            // appear.
            EXPECT_TRUE(device.engine().texts.isEmpty());
            EXPECT_TRUE(device.engine().lines.isEmpty());
        } else {
            // The bad amounts count as 0: the real one is the whole pie.
            EXPECT_FLOAT_EQ(chart->components.last()->startDeg, 0);
            EXPECT_FLOAT_EQ(chart->components.last()->endDeg, 360);
        }
    }
}

// Counts the taps the chart reports and does nothing else.
class CountingDelegate : public PCPieChartDelegate {
public:
    int clicks = 0;
    void pieChartOnClick() override { ++clicks; }
};

TEST(PCPieChartTest, TapsInsideThePieWithinTenPoints)
{
    struct Case {
        const char *name;
        QPoint down;
        QPoint up;
        int clicks;
    };
    // The pie has its centre at (160, 100) and a radius of 90. A move of 10 still counts as a tap
    // and 11 does not, on either axis. The last case moves only 6, but (160, 9) is 91 from the
    // centre, so the release is judged by its place as well as its distance.
    const QList<Case> cases = {{"still", {160, 100}, {160, 100}, 1},
                               {"10 to the side", {160, 100}, {170, 100}, 1},
                               {"11 to the side", {160, 100}, {171, 100}, 0},
                               {"11 down", {160, 100}, {160, 111}, 0},
                               {"starts outside", {20, 20}, {22, 20}, 0},
                               {"ends outside", {160, 15}, {160, 9}, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto chart = pie({3, 1});
        chart->resize(320, 200);
        chart->show();
        CountingDelegate delegate;
        chart->delegate = &delegate;
        // Before the first paint the chart has no centre or radius to test a press against.
        chart->grab(); // a drawing pass places the pie
        QTest::mousePress(chart.get(), Qt::LeftButton, {}, c.down);
        QTest::mouseRelease(chart.get(), Qt::LeftButton, {}, c.up);
        EXPECT_EQ(delegate.clicks, c.clicks);
    }
    // Without a delegate a tap does nothing.
    auto chart = pie({1});
    chart->resize(320, 200);
    // Painted here too, so that the tap really lands on the pie and reaches the point where a
    // delegate would be called.
    chart->grab();
    QTest::mouseClick(chart.get(), Qt::LeftButton, {}, QPoint(160, 100));
}

} // namespace
