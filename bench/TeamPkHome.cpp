// The team PK's home and its friends. BM_TeamPkHomeScroll: the home with 200 rooms in the four
// states (every place filled or vacant in turn, keys and result logos) at the phone's size; one
// frame is a scroll step (3 points, one row, a flick frame of 300) with the rows laid out again,
// reused cells refilled, and a synchronous repaint. Target: 4 ms a frame or less.
// BM_TeamPkFriendSections: 500 friends (Chinese, Latin and digit names) sorted into the 27 letter
// sections by their pinyin. Target: 5 ms or less.
#include "support/TableScroll.h"

#include "pk/PkResources.h"
#include "pk/StockTeamPKFriendsVC.h"
#include "pk/StockTeamPKIndex.h"
#include "platform/TableView.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRooms = 200;

QVariantMap twoHundredRooms()
{
    const char *const prefixes[] = {"t1One", "t1Two", "t2One", "t2Two"};
    const char *const codes[] = {"sh600000", "sz000001", "sh600519", "sz300750"};
    QVariantList list;
    for (int i = 0; i < kRooms; ++i) {
        const int flag = i % 4 == 3 ? -1 : i % 4;
        QVariantMap r{{QStringLiteral("roomId"), QString::number(50001 + i)},
                      {QStringLiteral("createTime"), QStringLiteral("20260313%1").arg(100000 + i)},
                      {QStringLiteral("flag"), flag},
                      {QStringLiteral("t1Name"), QStringLiteral("牛气冲天")},
                      {QStringLiteral("t2Name"), QStringLiteral("价值投资")}};
        for (int s = 0; s < 4; ++s) {
            const QString p = QString::fromLatin1(prefixes[s]);
            if (flag <= 0 && s == 3 && i % 8 < 4) {
                r.insert(p, QStringLiteral("0"));
                continue;
            }
            r.insert(p, QString::number(10001 + (i + s) % 9));
            r.insert(p + QStringLiteral("Name"), QStringLiteral("股友%1").arg((i + s) % 9));
            r.insert(p + QStringLiteral("Cl"), (i + s) % 5);
            const bool stock = !(flag == 0 && s == 1);
            r.insert(p + QStringLiteral("Fdm"), stock ? QString::fromLatin1(codes[s]) : QString());
            r.insert(p + QStringLiteral("Jc"), stock ? QStringLiteral("浦发银行") : QString());
            r.insert(p + QStringLiteral("Score"), flag > 0 ? ((i * 7 + s * 13) % 200 - 100) / 10.0 : 9999.0);
        }
        list.append(r);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

void BM_TeamPkHomeScroll(benchmark::State &state)
{
    initPkResources();
    StockTeamPKIndex screen;
    screen.resize(320, 568);
    screen.loadViewIfNeeded();
    screen.show();
    QCoreApplication::processEvents();
    screen.listFinished(twoHundredRooms());
    QCoreApplication::processEvents();
    ui::TableView *table = screen.tableView();
    if (table->numberOfRowsInSection(1) != kRooms) {
        state.SkipWithError("the home did not take the rooms");
        return;
    }
    benchsupport::scrollFrames(state, table, 1);
}

void BM_TeamPkFriendSections(benchmark::State &state)
{
    const char *const given[] = {"张", "李", "王", "赵", "刘", "陈", "杨", "黄", "周", "吴"};
    const char *const second[] = {"伟", "敏", "杰", "芳", "洋", "磊", "静", "强", "丽", "军"};
    QList<VsGameUser> friends;
    for (int i = 0; i < 500; ++i) {
        VsGameUser u;
        u.userId = QString::number(20000 + i);
        if (i % 10 == 8)
            u.name = QStringLiteral("Trader%1").arg(i);
        else if (i % 10 == 9)
            u.name = QStringLiteral("%1号").arg(i);
        else
            u.name = QString::fromUtf8(given[i % 10]) + QString::fromUtf8(second[(i / 10) % 10]) + QString::fromUtf8(second[i % 7]);
        friends << u;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(StockTeamPKFriendsVC::sortIntoSections(friends));
}

} // namespace

BENCHMARK(BM_TeamPkHomeScroll)->Arg(3)->Arg(178)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TeamPkFriendSections)->Unit(benchmark::kMicrosecond);
