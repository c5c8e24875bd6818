// The grid of everybody who kept one stock of a stock-pick vote, laid out again after each page
// of voters, four to a row. Target: re-laying a grid of 400 voters in 16 ms or less.
//
// BM_StockPickVoterRelayout: the whole grid of 400 laid out again, as after every reply.
// BM_StockPickVoterLastPage: 380 voters laid out, the 20th page of 20 arrives: appended, and the
// grid of 400 laid out again.
#include "support/StockPickPeople.h"

#include "core/QMXScrollView.h"
#include "vote/RoraduroVotersViewController.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using benchsupport::stockPickVoters;

// A page opened without a vote (it asks nothing), with `count` voters appended page by page.
std::unique_ptr<RoraduroVotersViewController> pageWith(int count)
{
    auto page = std::make_unique<RoraduroVotersViewController>();
    page->resize(320, 568);
    page->viewDidLoad();
    for (int from = 0; from < count; from += 20)
        page->appendVoters(stockPickVoters(std::min(20, count - from), from));
    QCoreApplication::processEvents();
    return page;
}

void BM_StockPickVoterRelayout(benchmark::State &state)
{
    benchsupport::prepareStockPickPages();
    const auto page = pageWith(400);
    for (auto _ : state) {
        page->setScrollview();
        benchmark::DoNotOptimize(page->headImageScrollView()->contentSize().height());
        QCoreApplication::processEvents();
    }
    state.counters["tiles"] = double(page->tiles().size());
}
BENCHMARK(BM_StockPickVoterRelayout)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StockPickVoterLastPage(benchmark::State &state)
{
    benchsupport::prepareStockPickPages();
    const RoraduroList last = stockPickVoters(20, 380);
    for (auto _ : state) {
        state.PauseTiming();
        auto page = pageWith(380);
        state.ResumeTiming();
        page->appendVoters(last);
        benchmark::DoNotOptimize(page->headImageScrollView()->contentSize().height());
        QCoreApplication::processEvents();
        state.PauseTiming();
        page.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StockPickVoterLastPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
