// The stock-pick vote's invitee page. BM_StockPickVoterGrid: 200 voters laid out in the page's voter
// grid, five to a row (a cell with avatar and name each, the grid's content height after them), the
// earlier cells removed first. Target: 16 ms or less.
#include "support/TemporaryHome.h"

#include "bundle/BundleData.h"
#include "core/QMXCache.h"
#include "core/QMXScrollView.h"
#include "vote/PickDetailToPartViewController.h"
#include "vote/StockPickResources.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

RoraduroList voters(int count)
{
    static const char *const names[] = {"张伟", "王芳", "李娜", "刘洋", "陈静", "杨帆", "赵磊", "黄敏", "周杰", "吴霞"};
    RoraduroList list;
    for (int i = 0; i < count; ++i) {
        auto voter = std::make_shared<RoraduroComponent>();
        voter->userId = QString::number(30001 + i);
        voter->name = QString::fromUtf8(names[i % 10]) + QString::number(i / 10);
        voter->headUrl = QStringLiteral("http://127.0.0.1:8080/qmx/user/face.do?id=%1").arg(30001 + i);
        voter->userLevel = i % 7 == 0 ? 1 : 0;
        list << voter;
    }
    return list;
}

void BM_StockPickVoterGrid(benchmark::State &state)
{
    benchsupport::temporaryHome();
    qmxInitBundleData();
    initStockPickResources();
    QMXCache::shareQMXCache().setCache({});
    PickDetailToPartViewController page;
    page.resize(320, 568);
    page.viewDidLoad();
    const RoraduroList list = voters(200);
    page.showVoters(list);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        page.showVoters(list);
        benchmark::DoNotOptimize(page.votersView()->contentSize().height());
        // What the layout posted (the avatars' requests) is handled as the program's loop would
        // before the next layout; left queued, the queue would grow with every round.
        QCoreApplication::processEvents();
    }
    state.counters["cells"] = double(page.friendHeadImgList().size());
}
BENCHMARK(BM_StockPickVoterGrid)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
