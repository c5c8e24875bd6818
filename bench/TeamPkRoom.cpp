// The team PK room. BM_TeamPkCommentScroll: a room with 200 comments (texts of one to six lines
// with faces and links, every fifth a voice with or without a reply line) at the phone's size; one
// frame is a scroll step (3 points, one row, a flick frame of 300) with the rows laid out again,
// reused cells refilled, and a synchronous repaint. Target: 4 ms a frame or less.
// BM_TeamPkCommentRowHeight: the height of one comment row (its text laid out 249 points wide).
// Target: 0.3 ms or less.
#include "support/TableScroll.h"

#include "pk/PkResources.h"
#include "pk/StockTeamPKCommentCell.h"
#include "pk/StockTeamPKCommentVC.h"
#include "platform/TableView.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 200;

QString commentText(int i)
{
    return QStringLiteral("$sz000002$ 这把稳了[微笑] http://example.com #股票PK# ").repeated(1 + i % 6);
}

QVariantMap twoHundredComments()
{
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        QVariantMap c{{QStringLiteral("reviewId"), QString::number(9000 - i)},
                      {QStringLiteral("userId"), QString::number(10003 + i % 5)},
                      {QStringLiteral("name"), QStringLiteral("股友%1").arg(i % 5)},
                      {QStringLiteral("cl"), i % 5},
                      {QStringLiteral("createTime"), QStringLiteral("202603131%1%2").arg(i % 10).arg(59 - i % 60, 2, 10, QLatin1Char('0')) + QStringLiteral("00")}};
        if (i % 5 == 4) {
            c.insert(QStringLiteral("fUrl"), QStringLiteral("[qmx_voice]=http://127.0.0.1:1/qmx/?getVoice=v%1.mp3,%2").arg(i).arg(3 + i % 40));
            c.insert(QStringLiteral("content"), i % 10 == 4 ? QStringLiteral("回复@股友1:") : QString());
        } else {
            c.insert(QStringLiteral("content"), commentText(i));
        }
        list.append(c);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

void BM_TeamPkCommentScroll(benchmark::State &state)
{
    initPkResources();
    StockTeamPKCommentVC screen;
    screen.resize(320, 568);
    // Loaded without a room (so it asks nothing), then the reply fills the board.
    screen.loadViewIfNeeded();
    screen.show();
    QCoreApplication::processEvents();
    screen.reqStockTeamPKlastCommentDataFinished(twoHundredComments(), false);
    QCoreApplication::processEvents();
    ui::TableView *table = screen.tableView();
    if (table->numberOfRowsInSection(2) != kRows) {
        state.SkipWithError("the room did not take the comments");
        return;
    }
    benchsupport::scrollFrames(state, table, 2);
}

void BM_TeamPkCommentRowHeight(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        VSGameComment c;
        c.content = commentText(i++);
        benchmark::DoNotOptimize(StockTeamPKCommentCell::rowHeight(c));
    }
}

} // namespace

BENCHMARK(BM_TeamPkCommentScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TeamPkCommentRowHeight)->Unit(benchmark::kMicrosecond);
