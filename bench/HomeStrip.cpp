// The home screen's header strip: applying a reply of seven quotes (six watch-list stocks and the
// index, the index's entry going to the mini chart) to the strip's slots; and a full repaint of
// the mini chart (310 x 116) holding a whole day of 240 minutes.
// Targets: a reply applied within 1 ms; a chart repaint within 4 ms.
#include "home/HomeIndexShareTimeView.h"
#include "home/HomeViewController.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

QString homeDayText(int minutes)
{
    QStringList parts;
    double price = 3000;
    for (int i = 0; i < minutes; ++i) {
        price += std::sin(i / 13.0) * 1.5 + 0.1;
        parts << QString::asprintf("%.2f,", price) + ParserShareTimeUtil::timeForMinuteIndex(i + 1);
    }
    return parts.join(QLatin1Char(';'));
}

QVariantMap indexEntry(double last)
{
    return {{"fdm", "sh000001"}, {"zrsp", 3000.0}, {"zgcj", 3050.0}, {"zdcj", 2980.0}, {"zjcj", last}, {"time", "14:59:00"}};
}

void BM_ApplySevenQuotes(benchmark::State &state)
{
    HomeViewController home;
    QList<MyStock> stocks;
    QVariantMap reply;
    const QStringList codes{"sh600000", "sz000001", "sz000002", "sh510300", "sz300750", "sh601318"};
    for (const QString &code : codes) {
        MyStock s;
        s.fullcode = code;
        s.stockreals = "s_" + code;
        stocks << s;
    }
    home.sendMyStockFulcodeSocket(stocks);
    home.closeTimer();
    home.stockListAndIndexFinish({{"s_sh000001", indexEntry(3010)}, {"min_sh000001", homeDayText(239)}});
    int n = 0;
    for (auto _ : state) {
        ++n;
        for (int i = 0; i < codes.size(); ++i)
            reply.insert("s_" + codes.at(i), QVariantMap{{"jc", "股票"}, {"zjcj", 10.0 + (n + i) % 7 * 0.01}, {"zrsp", 10.0},
                                                          {"rate", double((n + i) % 5) - 2}, {"cjsl", 100 + n}});
        reply.insert("s_sh000001", indexEntry(3010 + n % 11));
        home.stockListAndIndexFinish(reply);
    }
    if (home.slotFullcode(5) != "sz300750")
        state.SkipWithError("the strip was not filled");
}

void BM_RedrawChart240(benchmark::State &state)
{
    HomeIndexShareTimeView chart(QRect(5, 5, 310, 116));
    chart.drawIndexChar("sh000001");
    chart.parsertFullcodesAndMaResultFinish({{"s_sh000001", indexEntry(3010)}, {"min_sh000001", homeDayText(240)}});
    QImage image(310, 116, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        chart.paintChart(painter);
    }
    state.counters["minutes"] = double(chart.shareTimeArray().size());
    if (!chart.drewChart() || chart.shareTimeArray().size() < 200)
        state.SkipWithError("the chart drew no day");
}

} // namespace

BENCHMARK(BM_ApplySevenQuotes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawChart240)->Unit(benchmark::kMillisecond);
