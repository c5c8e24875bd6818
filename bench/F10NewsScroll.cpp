// The company news list of the company-data page with 500 rows, at the page's size (320 x 455):
// one frame is a scroll step (the content offset moves, the rows are laid out again, reused cells
// refilled) and a synchronous repaint of the list. Steps: a slow drag (3 points), one row (60) and
// a flick frame (300). Target: 4 ms a frame or less.
#include "platform/TableViewCell.h"
#include "stock/F10ArticleListView.h"
#include "support/TableScroll.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 500;

QVariantMap fiveHundredArticles()
{
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        list.append(QVariantMap{
            {QStringLiteral("newsId"), i + 1},
            {QStringLiteral("newsTitle"), i % 9 == 0 ? QStringLiteral("浦发银行关于公司及下属子公司使用部分闲置自有资金进行"
                                                                      "现金管理的进展公告（第%1期）").arg(i)
                                                     : QStringLiteral("浦发银行：前三季度净利润同比增长%1%").arg(i % 40)},
            {QStringLiteral("mediaName"), QStringLiteral("证券时报")},
            {QStringLiteral("newsTime"), QStringLiteral("2024-06-%1 15:30").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("newsContent"), QStringLiteral("http://127.0.0.1/qmxrt/company/article.do?id=%1").arg(i)},
            {QStringLiteral("fullcode"), QStringLiteral("sh600000")},
            {QStringLiteral("stockName"), QStringLiteral("浦发银行")},
        });
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

void newsListScroll(benchmark::State &state)
{
    F10StockNews page(nullptr);
    page.resize(320, 455);
    page.articleHttpFinish(fiveHundredArticles());
    page.show();
    QCoreApplication::processEvents();
    ui::TableView *table = page.tableView();
    if (table->numberOfRowsInSection(0) != kRows) {
        state.SkipWithError("the list did not take the rows");
        return;
    }
    benchscroll::scrollFrames(state, table);
    state.counters["rows"] = table->numberOfRowsInSection(0);
    state.counters["cells_alive"] = double(table->findChildren<ui::TableViewCell *>().size());
}

} // namespace

BENCHMARK(newsListScroll)->Arg(3)->Arg(60)->Arg(300)->Unit(benchmark::kMicrosecond);
