// The K-line chart at phone size (320 x 568) holding 2,000 day bars (the bar limit raised to
// hold them all), with moving-average lines and MACD below: a full redraw (coordinates and paint
// into a QImage) for the default window and with all 2,000 bars on screen, one pan step, and one
// crosshair move; and a new chart's path from its data to its first frame, at 2,000 and at 50,000
// bars.
// Targets: a redraw within 8 ms in both windows; a pan step and a crosshair move within 4 ms; the
// first frame as scripts/bench.sh sets them.
#include "stock/NewKLineView.h"
#include "support/DailyBars.h"

#include <QApplication>
#include <QDate>
#include <QPainter>

#include <benchmark/benchmark.h>


namespace {

constexpr int kBars = 2000;

QList<KLine> dailyBars()
{
    return bench::randomWalkDailyBars(kBars, QDate(2007, 1, 1), QStringLiteral("sh600000"));
}

std::unique_ptr<NewKLineView> loadedChart(bool allOnScreen)
{
    auto chart = std::make_unique<NewKLineView>(QRect(0, 0, 320, 568));
    chart->setMaxKLineNumber(kBars);
    chart->setVolumeType(KLineVolumeTypeMACD);
    if (allOnScreen) {
        // Candles and gaps of equal width that spread every bar over the width.
        const double w = 320.0 / (2 * kBars - 1);
        chart->setCandlesWidth(w);
        chart->setSpacing(w);
        chart->series().setShowRange({0, chart->candlesNumber()});
    }
    KLineSeries &s = chart->series();
    s.setNetKLineArray(dailyBars());
    s.calculationRate();
    s.createKLineArrayFromNetKLineArray();
    s.calculationShowArrayAndShowNew();
    return chart;
}

void redraw(benchmark::State &state, bool allOnScreen)
{
    const auto chart = loadedChart(allOnScreen);
    QImage image(320, 568, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart->calculationCoordinate();
        QPainter painter(&image);
        chart->paintChart(painter);
    }
    state.counters["bars_on_screen"] = double(chart->coordinateArray().size());
}

void BM_RedrawDefaultWindow(benchmark::State &state) { redraw(state, false); }
void BM_RedrawAllBars(benchmark::State &state) { redraw(state, true); }

// One pan step of one candle, back and forth so the window stays inside the series; each step
// refills the window, lays out the coordinates and paints.
void BM_PanStep(benchmark::State &state)
{
    const auto chart = loadedChart(false);
    QImage image(320, 568, QImage::Format_ARGB32_Premultiplied);
    chart->panGesture(NewKLineView::GesturePhase::Began, QPointF(100, 100));
    double x = 100;
    double direction = 8;
    for (auto _ : state) {
        x += direction;
        direction = -direction;
        chart->panGesture(NewKLineView::GesturePhase::Changed, QPointF(x, 100));
        QPainter painter(&image);
        chart->paintChart(painter);
    }
}

// The crosshair moving across the candles: the nearest bar and a repaint.
void BM_CrosshairMove(benchmark::State &state)
{
    const auto chart = loadedChart(false);
    QImage image(320, 568, QImage::Format_ARGB32_Premultiplied);
    chart->longPressGesture(NewKLineView::GesturePhase::Began, QPointF(10, 100));
    double x = 10;
    for (auto _ : state) {
        x = x >= 310 ? 10 : x + 3;
        chart->longPressGesture(NewKLineView::GesturePhase::Changed, QPointF(x, 100));
        QPainter painter(&image);
        chart->paintChart(painter);
    }
}

// Data in -> first frame of a new chart: a chart made at phone size is handed freshly parsed day
// bars, works out their changes and indicators, fills its window with the newest bars, lays out
// their coordinates and paints. The bars are copied and the chart is destroyed outside the timed
// region.
void BM_FirstFrame(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QList<KLine> bars = bench::randomWalkDailyBars(count, QDate(1850, 1, 1), QStringLiteral("sh600000"));
    QImage image(320, 568, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        QList<KLine> parsed = bars;
        parsed.detach();
        state.ResumeTiming();
        auto chart = std::make_unique<NewKLineView>(QRect(0, 0, 320, 568));
        chart->setMaxKLineNumber(count);
        chart->setVolumeType(KLineVolumeTypeMACD);
        KLineSeries &s = chart->series();
        s.netKLineArray() = std::move(parsed);
        s.calculationRate();
        s.createKLineArrayFromNetKLineArray();
        s.calculationShowArrayAndShowNew();
        {
            QPainter painter(&image);
            chart->paintChart(painter);
        }
        benchmark::DoNotOptimize(image.constBits());
        state.PauseTiming();
        chart.reset();
        state.ResumeTiming();
    }
    state.counters["bars"] = count;
}

} // namespace

BENCHMARK(BM_RedrawDefaultWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawAllBars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrosshairMove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame)->Arg(2000)->Arg(50000)->Unit(benchmark::kMillisecond);
