// The budgets of the column pages: a scroll frame through a column of 500 issue rows (4 ms or
// less) and 100 subscribers added to the subscriber grid (16 ms or less).
#include "support/TableScroll.h"
#include "support/TalkWorld.h"
#include "talk/StockTalkInfoTableView.h"
#include "talk/StockTalkSubscriberInfo.h"

#include <QCoreApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

namespace {

// The rows are written straight into the table's own list rather than arriving page by page, and
// everything up to the first layout happens before the measured scrolling begins.
void BM_IssueRowsScroll(benchmark::State &state)
{
    benchsupport::TalkWorld world;
    auto host = std::make_unique<QWidget>();
    host->resize(320, 568);
    // The host is the table's parent and deletes it. Since the host is declared after the world,
    // both widgets are gone before the world is torn down.
    auto *table = new StockTalkInfoTableView(QRect(0, 0, 320, 568), host.get());
    StockTalkSubscribedItem column;
    column.talkId = QStringLiteral("301");
    column.userName = QStringLiteral("老周");
    column.talkDesc = QStringLiteral("每周一期，聊聊大盘和热点板块。");
    column.orderNum = 12345;
    table->setStockTalkSubscribedItem(column);
    table->setMode(StockTalkInfoTableView::OtherColumn);
    for (int i = 0; i < 500; ++i) {
        StockTalkIssueItem issue;
        issue.issueId = QString::number(5001 + i);
        issue.talkId = column.talkId;
        issue.issueTitle = QStringLiteral("第%1期 下周市场怎么走").arg(i + 1);
        issue.issueTime = QStringLiteral("20261201100000");
        issue.lastUpdateTime = QStringLiteral("20261212%1").arg(100000 + i % 5000, 6, 10, QLatin1Char('0'));
        issue.guestNames = QStringLiteral("老王,小李");
        // The values differ from row to row, so a reused cell has new text to take: plays run from
        // 1000 to 19463, comments cycle through 0 to 39, and every fourth issue, 125 in all, is
        // marked as updated.
        issue.playNum = 1000 + i * 37;
        issue.commentNum = i % 40;
        issue.isUpdate = i % 4 == 0;
        table->tableData() << issue;
    }
    // Appending to the list does not tell the table view anything; the reload makes it ask for its
    // rows again.
    table->tableView()->reloadData();
    host->show();
    QCoreApplication::processEvents();
    benchsupport::scrollFrames(state, table->tableView(), 1);
}

// Each iteration lays out 100 more subscribers on a fresh grid.
void BM_HundredSubscribersAdded(benchmark::State &state)
{
    benchsupport::TalkWorld world;
    QList<FriendBaseItem> page;
    for (int i = 0; i < 100; ++i) {
        FriendBaseItem user;
        user.userId = QString::number(20001 + i);
        user.name = QStringLiteral("股友%1").arg(i);
        user.userLevel = i % 3 == 0 ? 1 : 0;
        page << user;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The grid is made anew each time because added subscribers stay in it: with a shared one,
        // the second round would already lay out 200.
        auto grid = std::make_unique<StockTalkSubscriberInfo>();
        grid->resize(320, 568);
        grid->loadViewIfNeeded();
        state.ResumeTiming();
        grid->addParticipants(page);
        QCoreApplication::processEvents();
        state.PauseTiming();
        grid.reset();
        // Outside a running event loop, processEvents() leaves deleteLater() objects alone, so
        // they are sent their deletion here, while the clock is stopped. Otherwise they would pile
        // up over the iterations.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_IssueRowsScroll)->Arg(3)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HundredSubscribersAdded)->Unit(benchmark::kMillisecond);
