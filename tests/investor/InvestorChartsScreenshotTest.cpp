/*
 * Draws the net-value chart and the pie from made-up data, then judges them by counting pixels
 * that pass bluish() in chosen rectangles of a grabbed image. Both tests feed the series from
 * history() to DrawNetValue, one upright above a pie on a 320 by 568 parent, the other alone in
 * its big mode. Each also writes a screenshot and checks that the file exists.
 */
#include "investor/DrawNetValue.h"
#include "investor/PCPieChart.h"

#include "support/Pixels.h"
#include "support/WidgetHelpers.h"

#include <QDate>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The net-value line, antialiased: clearly more blue than red.
bool bluish(const QColor &c)
{
    // Any grey fails, because its blue equals its red: the 240, 240, 240 background would need a
    // blue above 300.
    return c.blue() > c.red() + 60;
}

// 250 weekdays of a fund that drifted up with some swings, ending on 2026-03-11.
QList<std::shared_ptr<NetValue>> history()
{
    QList<QDate> days;
    // Walks back from the last day and prepends, so the list ends up oldest first. The size is
    // tested before each step, which stops the walk at exactly 250 weekdays.
    for (QDate d(2026, 3, 11); days.size() < 250; d = d.addDays(-1))
        if (d.dayOfWeek() <= 5)
            days.prepend(d);
    QList<std::shared_ptr<NetValue>> out;
    float v = 1.0f;
    for (int i = 0; i < days.size(); ++i) {
        // The sine and cosine product stays within -1 and 1, so a day moves the value by -1.12% to
        // +1.28% and it never reaches zero.
        v *= 1.0f + 0.012f * std::sin(float(i) * 0.31f) * std::cos(float(i) * 0.07f) + 0.0008f;
        auto p = std::make_shared<NetValue>();
        p->fundValue = v;
        p->fundDate = days.at(i).toString("yyyyMMdd");
        out << p;
    }
    return out;
}

TEST(InvestorChartsScreenshot, ChartAndPieOnAPhoneScreen)
{
    QWidget screen;
    screen.resize(320, 568);
    screen.setAutoFillBackground(true);
    QPalette pal = screen.palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    screen.setPalette(pal);

    // The chart and the pie are children of the stack-allocated screen, which deletes them.
    auto *chart = new DrawNetValue(&screen);
    chart->setFrame(QRect(10, 20, 300, 180));
    chart->calculationCoordinate(history());

    auto *pie = new PCPieChart(&screen);
    pie->setGeometry(0, 230, 320, 300);
    pie->diameter = 160;
    pie->margin = 0;
    pie->titleFont = QFont(pie->titleFont.family());
    pie->titleFont.setPixelSize(12);
    pie->percentageFont.setPixelSize(12);
    pie->sameColorLabel = true;
    const QList<QPair<QString, float>> slices = {{"现金余额", 412000}, {"招商银行", 176000}, {"五粮液", 152000},
                                                 {"中国平安", 118000}, {"贵州茅台", 96000},  {"平安银行", 46000}};
    for (int i = 0; i < slices.size(); ++i) {
        auto s = PCPieComponent::pieComponentWithTitle(slices.at(i).first, slices.at(i).second);
        // The remainder starts the palette over if there are more slices than colours.
        s->colour = pie->colorArray.at(i % pie->colorArray.size());
        pie->components << s;
    }
    screen.show();
    const QString path = qmxtest::screenshot(&screen, "investor-charts");
    EXPECT_TRUE(QFileInfo::exists(path));

    const QImage image = screen.grab().toImage();
    // The line is drawn in its blue inside the chart, and the pie has labels on both sides.
    EXPECT_GT(qmxtest::countPixels(image, QRect(40, 20, 270, 160), bluish), 150);
    const PCPieChart::Layout g = pie->layout(pie->size());
    bool left = false;
    bool right = false;
    for (const auto &l : g.labels) {
        left = left || l.left;
        right = right || !l.left;
        EXPECT_GE(l.percentageRect.left(), 0);
        EXPECT_LE(l.percentageRect.right(), 320);
    }
    EXPECT_TRUE(left && right);
}

TEST(InvestorChartsScreenshot, TheChartTurnedFullScreen)
{
    DrawNetValue chart;
    chart.setIsBig(true);
    chart.setFrame(QRect(0, 0, 320, 568));
    chart.calculationCoordinate(history());
    chart.show();
    const QString path = qmxtest::screenshot(&chart, "investor-chart-turned");
    EXPECT_TRUE(QFileInfo::exists(path));
    const QImage image = chart.grab().toImage();
    // Turned, the dates read along the left edge and the line fills the long side.
    EXPECT_GT(qmxtest::countPixels(image, QRect(20, 30, 300, 538), bluish), 300);
    // Blue in this strip would mean that the line runs into the column of dates.
    EXPECT_EQ(qmxtest::countPixels(image, QRect(0, 0, 18, 568), bluish), 0);
}

} // namespace
