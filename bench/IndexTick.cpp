// The index screen's intraday page with a whole day loaded (241 minutes of the index and its
// average line), and the pager of the index screen with its four pages:
// - one refresh tick: the reply text decoded, the header filled, the live minute added to the
//   chart and the page repainted;
// - one frame of a drag across the four pages: the pager moved by 16 points and repainted.
// Targets: a tick within 4 ms; a drag frame within 8 ms.
#include "net/YajlJson.h"
#include "stock/IndexShareTimePage.h"
#include "stock/IndexViewController.h"
#include "stock/ParserShareTimeUtil.h"

#include <QApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

// The day's minute history and average-line history of an index, as the quote server sends them.
void dayTexts(QString *minutes, QString *averages)
{
    std::mt19937 rng(20240701);
    std::normal_distribution<double> step(0.0, 0.0015);
    double value = 2950.0, amount = 0, sum = 0;
    for (int i = 0; i <= 240; ++i) {
        value *= 1.0 + step(rng);
        amount += 1.2e9;
        sum += value;
        const QString time = ParserShareTimeUtil::timeForMinuteIndex(i);
        *minutes += QString::asprintf("%.2f,%lld,%.0f,", value, qint64(i) * 1000000, amount) + time + QLatin1Char(';');
        *averages += QString::asprintf("%.2f,", sum / (i + 1)) + time + QLatin1Char(';');
    }
}

QByteArray tickReply(int n)
{
    const double last = 2950.0 + 8.0 * std::sin(n * 0.1);
    return QStringLiteral(R"({"sh000001":{"fdm":"sh000001","jc":"上证指数","zjcj":%1,"zrsp":2940.0,"zgcj":2975.0,)"
                          R"("zdcj":2921.0,"jrkp":2941.0,"rate":%2,"amt":%3,"cjje":%4,"cjsl":123456789,"time":"15:00:00"},)"
                          R"("sh01":{"result":%5,"max":2970.0,"min":2930.0,"time":"1500"},"rise":612,"ping":87,"down":301,"isRun":true})")
        .arg(last, 0, 'f', 2)
        .arg((last - 2940.0) / 29.4, 0, 'f', 2)
        .arg(last - 2940.0, 0, 'f', 2)
        .arg(2.9e11 + n * 1e6, 0, 'f', 0)
        .arg(last - 3.0, 0, 'f', 2)
        .toUtf8();
}

void loadDay(IndexShareTimePage &page)
{
    QString minutes, averages;
    dayTexts(&minutes, &averages);
    IndexShareTimeView *chart = page.indexShareTimeView();
    page.setFullcode(QStringLiteral("sh000001"));
    chart->drawIndexChar(QStringLiteral("sh000001"));
    QVariant first;
    YajlJson::decode(tickReply(0), &first);
    page.showAllDate(first.toMap());
    chart->getMinDateHisFinish(QVariantMap{{QStringLiteral("sh000001"), minutes}});
    chart->getMaDateHisFinish(QVariantMap{{QStringLiteral("sh000001"), averages}});
}

void BM_IndexTick(benchmark::State &state)
{
    IndexShareTimePage page(QRect(0, 0, 320, 459), nullptr);
    loadDay(page);
    QImage image(320, 459, QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (auto _ : state) {
        QVariant reply;
        if (!YajlJson::decode(tickReply(++n), &reply)) {
            state.SkipWithError("reply not decoded");
            break;
        }
        page.fullcodeFinishOnTimer(reply.toMap());
        page.render(&image);
    }
    if (page.indexShareTimeView()->shareTimeArray().size() < 241)
        state.SkipWithError("the day did not load");
    state.counters["minutes"] = double(page.indexShareTimeView()->shareTimeArray().size());
}

void BM_PagerDragFrame(benchmark::State &state)
{
    IndexViewController screen;
    screen.loadViewIfNeeded();
    loadDay(*screen.indexShareTimePage());
    screen.svPage()->setContentOffset(QPointF(0, 0));
    QImage image(screen.svPage()->size(), QImage::Format_ARGB32_Premultiplied);
    qreal x = 0;
    qreal dx = 16;
    for (auto _ : state) {
        x += dx;
        if (x >= 960 || x <= 0)
            dx = -dx;
        screen.svPage()->setContentOffset(QPointF(x, 0));
        screen.svPage()->render(&image);
    }
    state.counters["last_offset"] = x;
}

} // namespace

BENCHMARK(BM_IndexTick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagerDragFrame)->Unit(benchmark::kMillisecond);
