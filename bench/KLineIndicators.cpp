// The K-line chart's indicators over 50,000 daily bars (about two centuries of trading days, far
// more than any chart loads): moving averages of the close and the volume, MACD and KDJ, each on
// its own and all of them together as calculationRate() computes them for a fresh load.
// Target: all four together within 5 ms.
#include "stock/KLineSeries.h"
#include "support/DailyBars.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBars = 50000;

const QList<KLine> &dailyBars()
{
    static const QList<KLine> bars = bench::randomWalkDailyBars(kBars, QDate(1850, 1, 1));
    return bars;
}

// A private copy of the fresh bars, made outside the timed region.
QList<KLine> freshCopy(benchmark::State &state)
{
    state.PauseTiming();
    QList<KLine> bars = dailyBars();
    bars.detach();
    state.ResumeTiming();
    return bars;
}

void BM_MovingAverages(benchmark::State &state)
{
    QList<KLine> bars = dailyBars();
    KLine *data = bars.data();
    KLineIndicators indicators;
    for (auto _ : state) {
        indicators.reset();
        for (qsizetype i = 0; i < bars.size(); ++i)
            indicators.calculationRestorationMValue(data[i], i, bars);
        benchmark::DoNotOptimize(data[kBars - 1].m20);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_MovingAverages)->Unit(benchmark::kMillisecond);

void BM_Macd(benchmark::State &state)
{
    QList<KLine> bars = dailyBars();
    KLine *data = bars.data();
    for (auto _ : state) {
        for (qsizetype i = 0; i < bars.size(); ++i)
            KLineIndicators::calculationMACD(data[i], i > 0 ? &data[i - 1] : nullptr);
        benchmark::DoNotOptimize(data[kBars - 1].bar);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_Macd)->Unit(benchmark::kMillisecond);

void BM_Kdj(benchmark::State &state)
{
    QList<KLine> bars = dailyBars();
    KLine *data = bars.data();
    KLineIndicators indicators;
    for (auto _ : state) {
        indicators.reset();
        for (qsizetype i = 0; i < bars.size(); ++i) {
            double highest = 0;
            double lowest = 0;
            indicators.getNineDayMax(&highest, &lowest, data[i]);
            KLineIndicators::calculationKDJ(data[i], i > 0 ? &data[i - 1] : nullptr, float(highest), float(lowest));
        }
        benchmark::DoNotOptimize(data[kBars - 1].kdjj);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_Kdj)->Unit(benchmark::kMillisecond);

// Everything a load computes: order check, change and rate, filling, MA, VM, MACD and KDJ.
void BM_CalculationRate(benchmark::State &state)
{
    KLineSeries series;
    for (auto _ : state) {
        QList<KLine> bars = freshCopy(state);
        series.calculationRate(bars);
        benchmark::DoNotOptimize(bars.constLast().kdjj);
        state.PauseTiming();
        bars = QList<KLine>(); // freeing 50,000 bars is not the indicators' cost
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_CalculationRate)->Unit(benchmark::kMillisecond);

// The restored series built from the same bars with an event every six years (about thirty, as
// many as an old listed company has had).
void BM_Restoration(benchmark::State &state)
{
    QList<StockExRights> events;
    for (int year = 1851; year < 2040; year += 6) {
        StockExRights e;
        e.stockDate = qint64(year) * 10000 + 615;
        e.fenHong = 1.5;
        e.songGu = 1;
        events.append(e);
    }
    for (auto _ : state) {
        state.PauseTiming();
        KLineSeries series;
        series.setNetKLineArray(dailyBars());
        series.addStockExRights(events);
        state.ResumeTiming();
        series.setIsStockExRights(false);
        benchmark::DoNotOptimize(series.restorationArray().constLast().realprice);
    }
    state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_Restoration)->Unit(benchmark::kMillisecond);

} // namespace
