// The stock theme page with its theme and 200 comments, at the company-data page's size
// (320 x 455): one frame is a scroll step (the content offset moves, the rows are laid out again,
// reused cells refilled with their measured heights) and a synchronous repaint. Steps: a slow drag
// (3 points), about one row (86) and a flick frame (300). Target: 4 ms a frame or less.
#include "platform/TableViewCell.h"
#include "stock/StockBarPage.h"
#include "support/TableScroll.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kThemeComments = 200;

QVariantMap themeWithComments()
{
    QVariantList comments;
    for (int i = 0; i < kThemeComments; ++i) {
        comments.append(QVariantMap{
            {QStringLiteral("cmmtId"), 1000 + i},
            {QStringLiteral("content"), i % 7 == 0 ? QStringLiteral("板块联动效应明显，今天资金流入不少，明天看能否站稳五日线，"
                                                                   "站稳了可以考虑加仓，站不稳就先出来观望。第%1条").arg(i)
                                                   : QStringLiteral("题材不错，就看量能了 %1 😀").arg(i)},
            {QStringLiteral("createTime"), QStringLiteral("202406281%1").arg(1000 + i % 5000, 4, 10, QLatin1Char('0'))},
            {QStringLiteral("userId"), QString::number(900100 + i % 8)},
            {QStringLiteral("userName"), QStringLiteral("股友%1").arg(i % 8)},
        });
    }
    return {{QStringLiteral("success"), true},
            {QStringLiteral("isCreated"), true},
            {QStringLiteral("infoDomain"), QVariantMap{{QStringLiteral("content"), QStringLiteral("国企改革叠加低估值修复，分红率高。")},
                                                       {QStringLiteral("userName"), QStringLiteral("老股民")}}},
            {QStringLiteral("clist"), comments}};
}

void themePageScroll(benchmark::State &state)
{
    StockBarPage page(nullptr, QString());
    page.resize(320, 455);
    page.infoFinish(themeWithComments());
    page.show();
    QCoreApplication::processEvents();
    ui::TableView *table = page.tableView();
    if (table->numberOfRowsInSection(1) != kThemeComments) {
        state.SkipWithError("the page did not take the comments");
        return;
    }
    benchscroll::scrollFrames(state, table);
    state.counters["rows"] = table->numberOfRowsInSection(1);
    state.counters["cells_alive"] = double(table->findChildren<ui::TableViewCell *>().size());
}

} // namespace

BENCHMARK(themePageScroll)->Arg(3)->Arg(86)->Arg(300)->Unit(benchmark::kMicrosecond);
