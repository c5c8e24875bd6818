// The newsstand's two drawing budgets, one frame (16 ms) each: drawing a stall of 60 covers, and
// adding 100 subscribers to a paper's subscriber grid.
#include "core/QMXScrollView.h"
#include "paper/FindSubscriberInfo.h"
#include "paper/NewsstandController.h"
#include "paper/PaperResources.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One controller serves every iteration, so each showBookList call after the first lands on a
// stall that already shows the same 60 papers, and replacing them is part of the measured time.
void BM_DrawStand60(benchmark::State &state)
{
    initPaperResources();
    NewsstandController stand;
    stand.resize(320, 568);
    stand.loadViewIfNeeded();
    QList<SubscribedNPListItem::Ptr> papers;
    for (int i = 0; i < 60; ++i) {
        auto p = std::make_shared<SubscribedNPListItem>();
        p->paperId = QString::number(101 + i);
        p->paperName = QStringLiteral("早盘必读%1").arg(i);
        // No address: the cover shows its placeholder, so the drawing alone is measured.
        papers.append(p);
    }
    for (auto _ : state) {
        stand.showBookList(papers);
        // No event loop runs between iterations, so objects given to deleteLater would pile up.
        // Delivering their deletion here keeps the widget count steady and counts the cost in the
        // frame.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        benchmark::DoNotOptimize(stand.scrollView()->contentSize());
    }
    state.SetItemsProcessed(state.iterations() * 60);
}

void BM_SubscriberGrid100(benchmark::State &state)
{
    QList<FriendBaseItem> page;
    for (int i = 0; i < 100; ++i) {
        FriendBaseItem user;
        user.userId = QString::number(30000 + i);
        user.name = QStringLiteral("股友%1").arg(i);
        // Marks every seventh user, i = 0, 7, ... 98, which makes 15 of the 100.
        user.userLevel = i % 7 == 0 ? 1 : 0;
        page.append(user);
    }
    for (auto _ : state) {
        state.PauseTiming();
        // A new grid each time means addParticipants never meets users of an earlier pass.
        // Building and loading it stay off the clock.
        auto grid = std::make_unique<FindSubscriberInfo>();
        grid->resize(320, 568);
        grid->loadViewIfNeeded();
        state.ResumeTiming();
        grid->addParticipants(page);
        benchmark::DoNotOptimize(grid->curAllCount());
        state.PauseTiming();
        // Teardown is also untimed: the grid goes first, then whatever it left to deferred
        // deletion.
        grid.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

} // namespace

BENCHMARK(BM_DrawStand60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SubscriberGrid100)->Unit(benchmark::kMillisecond);
