// The stock PK. BM_StockPkListScroll: the list with 200 contests (players' texts of
// one to four lines, every state) at the phone's size; one frame is a scroll step (3 points, one
// row, a flick frame of 300) with the rows laid out again, reused cells refilled, and a synchronous
// repaint. Target: 4 ms a frame or less.
#include "support/TableScroll.h"

#include "pk/PkResources.h"
#include "pk/StockPKDetailViewController.h"
#include "pk/StockPKIndexTableView.h"
#include "platform/TableView.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 200;

QVariantMap twoHundredContests()
{
    static const char *const names[] = {"江南价投", "短线小鹿", "老周看盘", "量化阿杰", "新手小白", "价值猎人"};
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        QStringList players;
        for (int p = 0; p < 2 + i % 9; ++p)
            players << QString::fromUtf8(names[(i + p) % 6]);
        list.append(QVariantMap{{QStringLiteral("kartellId"), 40000 - i},
                                {QStringLiteral("desc"), QStringLiteral("%1向你发起挑战").arg(QString::fromUtf8(names[i % 6]))},
                                {QStringLiteral("times"), QStringLiteral("2026-03-16至2026-04-10")},
                                {QStringLiteral("parts"), QStringLiteral("参与者：") + players.join(QStringLiteral("、"))},
                                {QStringLiteral("status"), i % 3}});
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

void BM_StockPkListScroll(benchmark::State &state)
{
    initPkResources();
    StockPKIndexTableView list(QRect(0, 64, 320, 568 - 64));
    list.applyListReply(1, twoHundredContests());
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

BENCHMARK(BM_StockPkListScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);

namespace {

// BM_StockPkReviewScroll: a contest's page with 200 reviews (texts of one to six lines with faces
// and links, every fifth a voice) at the phone's size, scrolled the same way. Target: 4 ms a frame
// or less.
QVariantMap twoHundredReviews()
{
    QVariantList reviews;
    for (int i = 0; i < kRows; ++i) {
        QVariantMap r{{QStringLiteral("userId"), QString::number(10003 + i % 5)},
                      {QStringLiteral("name"), QStringLiteral("股友%1").arg(i % 5)},
                      {QStringLiteral("time"), QStringLiteral("03-13 10:%1").arg(i % 60, 2, 10, QLatin1Char('0'))}};
        if (i % 5 == 4)
            r.insert(QStringLiteral("fUrl"), QStringLiteral("[qmx_voice]=http://127.0.0.1:1/qmx/?getVoice=v%1.mp3,%2").arg(i).arg(3 + i % 40));
        else
            r.insert(QStringLiteral("desc"), QStringLiteral("$sz000002$ 今天又涨了[微笑] http://example.com #股票PK# ").repeated(1 + i % 6));
        reviews.append(r);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("vList"), reviews}};
}

void BM_StockPkReviewScroll(benchmark::State &state)
{
    initPkResources();
    StockPKDetailViewController screen;
    screen.resize(320, 568);
    // Loaded without a contest (so it asks nothing), then the reply fills it.
    screen.loadViewIfNeeded();
    screen.show();
    QCoreApplication::processEvents();
    screen.detailFinished(twoHundredReviews());
    QCoreApplication::processEvents();
    ui::TableView *table = screen.tableView();
    if (table->numberOfRowsInSection(1) != kRows) {
        state.SkipWithError("the page did not take the reviews");
        return;
    }
    benchsupport::scrollFrames(state, table, 1);
}

} // namespace

BENCHMARK(BM_StockPkReviewScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
