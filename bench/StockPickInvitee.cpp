// The stock-pick vote's invitee page: 200 voters in the page's voter grid, five to a row (a cell with
// avatar and name each, the grid's content height after them). Target: 16 ms or less.
//
// BM_StockPickVoterGrid: the grid laid out again (as when the vote is shown afresh): its cells are
// reused. BM_StockPickVoterGridFirst: a page's first layout, every cell made; only the avatars in
// view are looked up and asked for.
#include "support/StockPickPeople.h"

#include "core/QMXScrollView.h"
#include "vote/PickDetailToPartViewController.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_StockPickVoterGrid(benchmark::State &state)
{
    benchsupport::prepareStockPickPages();
    PickDetailToPartViewController page;
    page.resize(320, 568);
    page.viewDidLoad();
    const RoraduroList list = benchsupport::stockPickVoters(200);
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

void BM_StockPickVoterGridFirst(benchmark::State &state)
{
    benchsupport::prepareStockPickPages();
    const RoraduroList list = benchsupport::stockPickVoters(200);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = std::make_unique<PickDetailToPartViewController>();
        page->resize(320, 568);
        page->viewDidLoad();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        page->showVoters(list);
        benchmark::DoNotOptimize(page->votersView()->contentSize().height());
        QCoreApplication::processEvents();
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StockPickVoterGridFirst)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
