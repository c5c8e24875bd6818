// The feedback board with 500 rows (every other one with the operator's reply, some long) at the
// phone's size: one frame is a scroll step (the content offset moves, the rows are laid out
// again, reused cells refilled, their heights measured once when the rows arrived) and a
// synchronous repaint. Steps: a slow drag (3 points), about one row (100) and a flick frame (300).
// Target: 4 ms a frame or less.
#include "home/FeedbackListController.h"
#include "platform/TableViewCell.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 500;

QVariantMap board()
{
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        list.append(QVariantMap{
            {QStringLiteral("id"), kRows - i},
            {QStringLiteral("userId"), QString::number(70001 + i % 12)},
            {QStringLiteral("name"), QStringLiteral("股友%1").arg(i % 12)},
            {QStringLiteral("headurl"), QString()},
            {QStringLiteral("isVip"), i % 5 == 0 ? 1 : 0},
            {QStringLiteral("content"), i % 9 == 0 ? QStringLiteral("希望增加条件提醒，比如股价跌破二十日均线时推送一条消息，"
                                                                   "这样上班的时候也不会错过重要的变化。第%1条 😀").arg(i)
                                                   : QStringLiteral("分时图很好用 %1").arg(i)},
            {QStringLiteral("createTime"), QStringLiteral("2026031%1").arg(200000 + i, 6, 10, QLatin1Char('0'))},
            {QStringLiteral("fbType"), QStringLiteral("【iOS:12.00,debian,linux,x86_64,WIFI,version:2.1】")},
            {QStringLiteral("reply"), i % 2 ? QStringLiteral("感谢您的反馈，我们会尽快处理。") : QString()},
        });
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

void feedbackScroll(benchmark::State &state)
{
    FeedbackListController screen;
    screen.requestFinished(board());
    screen.show();
    QCoreApplication::processEvents();
    ui::TableView *table = screen.tableView();
    if (table->numberOfRowsInSection(0) != kRows) {
        state.SkipWithError("the list did not take the rows");
        return;
    }
    const qreal step = qreal(state.range(0));
    const qreal end = table->maximumContentOffset().y();
    qreal y = 0;
    for (auto _ : state) {
        y += step;
        if (y > end)
            y = 0;
        table->setContentOffset(QPointF(0, y));
        QCoreApplication::processEvents();
        table->viewport()->repaint();
    }
    state.counters["rows"] = table->numberOfRowsInSection(0);
    state.counters["cells_alive"] = double(table->findChildren<ui::TableViewCell *>().size());
}

} // namespace

BENCHMARK(feedbackScroll)->Arg(3)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
