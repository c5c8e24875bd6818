// The intraday chart of a stock at the stock screen's size (310 x 443 in a 320 x 568 page) holding
// a whole day, 241 minutes, with the average line and the volume bars: a full repaint into a
// QImage; adding the live minute (the merge, the one-minute volumes, the coordinates and the
// repaint); and one crosshair move (finding the minute under the finger and the repaint with the
// crosshair, its price box and its time label).
// Targets: a repaint within 4 ms; a live minute within 4 ms; a crosshair move within 2 ms.
#include "stock/StockShareTimeView.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// The day's history as the quote server sends it: price, volume and amount since the open, HHMM.
QString dayText()
{
    std::mt19937 rng(20240701);
    std::normal_distribution<double> step(0.0, 0.004);
    std::uniform_int_distribution<qint64> lots(200, 9000);
    QString text;
    double price = 10.0;
    qint64 volume = 0;
    double amount = 0;
    for (int i = 0; i <= 240; ++i) {
        price = std::max(9.0, std::min(11.0, price * (1.0 + step(rng))));
        const qint64 shares = lots(rng) * 100;
        volume += shares;
        amount += double(shares) * price;
        text += QString::asprintf("%.2f,%lld,%.0f,", price, volume, amount)
            + ParserShareTimeUtil::timeForMinuteIndex(i) + QLatin1Char(';');
    }
    return text;
}

std::unique_ptr<StockShareTimeView> loadedChart()
{
    auto chart = std::make_unique<StockShareTimeView>(QRect(0, 0, 310, 443));
    chart->drawStockChar(QStringLiteral("sh600000"));
    chart->parsertFullcodesFinish(QVariantMap{
        {QStringLiteral("sh600000"),
         QVariantMap{{QStringLiteral("zrsp"), 10.0}, {QStringLiteral("zgcj"), 10.6}, {QStringLiteral("zdcj"), 9.5}}},
        {QStringLiteral("min_sh600000"), dayText()}});
    return chart;
}

void BM_Repaint(benchmark::State &state)
{
    const auto chart = loadedChart();
    QImage image(310, 443, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        chart->paintChart(painter);
    }
    state.counters["minutes"] = double(chart->shareTimeArray().size());
    state.counters["ma_points"] = double(chart->maPath().elementCount());
}

void BM_AddLiveMinute(benchmark::State &state)
{
    const auto chart = loadedChart();
    QImage image(310, 443, QImage::Format_ARGB32_Premultiplied);
    ShareTimeData live = chart->shareTimeArray().last();
    qint64 n = 0;
    for (auto _ : state) {
        // The last minute again with a moving price and a growing volume, as each refresh brings.
        live.miData = 10.0 + 0.3 * std::sin(double(++n) * 0.1);
        live.volData += 10;
        chart->addOneDataInShareTimeDic(live);
        QPainter painter(&image);
        chart->paintChart(painter);
    }
}

void BM_CrosshairMove(benchmark::State &state)
{
    const auto chart = loadedChart();
    QImage image(310, 443, QImage::Format_ARGB32_Premultiplied);
    const double spanX = chart->spanX();
    int i = 0;
    for (auto _ : state) {
        chart->longPressGesture(BaseShareTimeView::GesturePhase::Changed, QPointF(spanX * (1.5 + (i++ % 239)), 100));
        QPainter painter(&image);
        chart->paintChart(painter);
    }
    if (!chart->showData())
        state.SkipWithError("no minute under the crosshair");
}

} // namespace

BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddLiveMinute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrosshairMove)->Unit(benchmark::kMillisecond);
