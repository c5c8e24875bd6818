// The landscape K-line screen's chart (568 x 320 across the turned window, 40 points of header
// above it) holding 250 day bars with moving-average lines and MACD below, the candles of the
// screen's cycle change (width 4, spacing 4): a full redraw (coordinates and paint into a QImage),
// without and with the crosshair.
// Target: a redraw within 8 ms.
#include "stock/KLineViewAndNetData.h"
#include "support/DailyBars.h"

#include <QDate>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLandscapeBars = 250;
constexpr int kLandscapeWidth = 568;
constexpr int kLandscapeChartHeight = 320 - 40;

std::unique_ptr<KLineViewAndNetData> landscapeChart()
{
    auto chart = std::make_unique<KLineViewAndNetData>(QRect(0, 40, kLandscapeWidth, kLandscapeChartHeight));
    chart->setIsShowKLineParameters(true);
    chart->setVolumeType(KLineVolumeTypeMACD);
    chart->setCandlesWidth(4);
    chart->setSpacing(4);
    chart->setZoomLevel(7);
    KLineSeries &s = chart->series();
    s.setNetKLineArray(bench::randomWalkDailyBars(kLandscapeBars, QDate(2014, 1, 2), QStringLiteral("sh600000")));
    s.calculationRate();
    s.createKLineArrayFromNetKLineArray();
    s.calculationShowArrayAndShowNew();
    return chart;
}

void redraw(benchmark::State &state, bool crosshair)
{
    const auto chart = landscapeChart();
    if (crosshair)
        chart->longPressGesture(NewKLineView::GesturePhase::Began, QPointF(280, 100));
    QImage image(kLandscapeWidth, kLandscapeChartHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart->calculationCoordinate();
        QPainter painter(&image);
        chart->paintChart(painter);
    }
    state.counters["bars_on_screen"] = double(chart->coordinateArray().size());
}

void BM_LandscapeRedraw(benchmark::State &state) { redraw(state, false); }
void BM_LandscapeRedrawWithCrosshair(benchmark::State &state) { redraw(state, true); }

} // namespace

BENCHMARK(BM_LandscapeRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandscapeRedrawWithCrosshair)->Unit(benchmark::kMillisecond);
