// The investor game's charts at the account home's sizes: the net-value chart's points computed
// for 250 days and a redraw of them (grid, labels, line) into a QImage; a pie of 11 slices laid out
// and drawn with its labels and leader lines; the fund page's pie, whose labels are kept inside its
// view, repainted at 11 and 20 slices. Targets: the chart within 4 ms; the pie within 3 ms.
#include "investor/DrawNetValue.h"
#include "investor/PCPieChart.h"
#include "platform/Fonts.h"

#include <QDate>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

QList<std::shared_ptr<NetValue>> history(int count)
{
    QList<std::shared_ptr<NetValue>> out;
    QDate d(2025, 3, 3);
    float v = 1.0f;
    for (int i = 0; i < count; ++i) {
        v *= 1.0f + 0.01f * std::sin(float(i) * 0.3f);
        auto p = std::make_shared<NetValue>();
        p->fundValue = v;
        p->fundDate = d.toString(QStringLiteral("yyyyMMdd"));
        out << p;
        d = d.addDays(1);
    }
    return out;
}

void BM_NetValueChart250(benchmark::State &state)
{
    DrawNetValue chart;
    chart.setFrame(QRect(0, 0, 300, 180));
    const auto points = history(250);
    QImage image(300, 180, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart.calculationCoordinate(points);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        chart.paint(painter);
    }
}
BENCHMARK(BM_NetValueChart250)->Unit(benchmark::kMillisecond);

// Paints `pie` into a picture of `size` once per iteration, as a repaint of its view does.
void paintOverAndOver(benchmark::State &state, PCPieChart &pie, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        pie.paint(painter, QSizeF(size));
    }
}

void BM_Pie11Slices(benchmark::State &state)
{
    PCPieChart pie;
    pie.diameter = 180;
    pie.margin = 0;
    pie.sameColorLabel = true;
    for (int i = 0; i < 11; ++i) {
        auto s = PCPieComponent::pieComponentWithTitle(QStringLiteral("股票%1").arg(i), float(10000 * (i + 1)));
        s->colour = pie.colorArray.at(i);
        pie.components << s;
    }
    paintOverAndOver(state, pie, QSize(320, 200));
}
BENCHMARK(BM_Pie11Slices)->Unit(benchmark::kMillisecond);

// The fund page's pie (320 x 220, labels kept inside the view) repainted with the same slices, as
// a scroll or an overlay repaints it: 11 and 20 holdings, most of them small beside a large one.
void BM_PieFittedRepaint(benchmark::State &state)
{
    const int slices = int(state.range(0));
    PCPieChart pie;
    pie.diameter = 180;
    pie.margin = 0;
    pie.sameColorLabel = true;
    pie.titleFont = ui::systemFont(12);
    pie.percentageFont = ui::systemFont(12);
    pie.fitLabelsInView = true;
    for (int i = 0; i < slices; ++i) {
        auto s = PCPieComponent::pieComponentWithTitle(QStringLiteral("股票%1").arg(i),
                                                       i + 1 < slices ? float(1000 * (i % 4 + 1)) : float(4000 * slices));
        s->colour = pie.colorArray.at(i % pie.colorArray.size());
        pie.components << s;
    }
    paintOverAndOver(state, pie, QSize(320, 220));
}
BENCHMARK(BM_PieFittedRepaint)->Arg(11)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
