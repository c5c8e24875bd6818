// The stock-pick vote. BM_StockPickListScroll: the vote list with 300 votes (creators, times,
// titles of different lengths, every third still to vote) at the phone's size; one frame is a
// scroll step (3 points, one row, a flick frame of 300) with the rows laid out again, reused cells
// refilled, and a synchronous repaint. Target: 4 ms a frame or less.
#include "support/TableScroll.h"

#include "platform/TableView.h"
#include "vote/RoraduroJsonParser.h"
#include "vote/RoraduroMain.h"
#include "vote/StockPickResources.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 300;

QVariantMap threeHundredVotes()
{
    static const char *const names[] = {"选股达人", "老王看盘", "价值挖掘机", "小散日记", "趋势猎人", "港湾听涛"};
    static const char *const titles[] = {"下周最看好哪只", "银行股选一只", "帮我挑只白马股", "科技股谁更强"};
    QVariantList list;
    for (int i = 0; i < kRows; ++i)
        list.append(QVariantMap{{QStringLiteral("createUid"), 31001 + i % 6},
                                {QStringLiteral("ispart"), i % 3 == 0 ? 0 : 1},
                                {QStringLiteral("name"), QString::fromUtf8(names[i % 6])},
                                {QStringLiteral("pcount"), i % 17},
                                {QStringLiteral("pickId"), 70000000 + kRows - i},
                                {QStringLiteral("pickTime"), QStringLiteral("2026-03-%1 %2:30").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(8 + i % 12, 2, 10, QLatin1Char('0'))},
                                {QStringLiteral("pickTitle"), QString::fromUtf8(titles[i % 4])}});
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

void BM_StockPickListScroll(benchmark::State &state)
{
    initStockPickResources();
    RoraduroMainTableView list(QRect(0, 109, 320, 568 - 109));
    list.tableData = RoraduroJsonParser().parseRoraDuroList(threeHundredVotes());
    list.reloadData();
    list.show();
    QCoreApplication::processEvents();
    ui::TableView *table = list.tableView();
    if (table->numberOfRowsInSection(0) != kRows) {
        state.SkipWithError("the list did not take the rows");
        return;
    }
    benchsupport::scrollFrames(state, table);
}

} // namespace

BENCHMARK(BM_StockPickListScroll)->Arg(3)->Arg(105)->Arg(300)->Unit(benchmark::kMicrosecond);
