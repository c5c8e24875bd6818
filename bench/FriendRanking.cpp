// The investor game's ranking of 500 players: a tab change (the list re-sorted by the tab's amount
// and reloaded) and a reply applied (parsed, ranked by total assets, reloaded). Target: each within
// 3 ms.
#include "investor/TopOfFriendFund.h"

#include <QVariantList>
#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace {

QVariantMap rankingReply(int players)
{
    QVariantList list;
    for (int i = 0; i < players; ++i) {
        // Amounts that order differently on each tab.
        const double stock = 800000.0 + double((i * 7919) % 500) * 1300.0;
        const double fund = 600000.0 + double((i * 104729) % 500) * 1700.0;
        list << QVariantMap{{QStringLiteral("userId"), QString::number(20000 + i)},
                            {QStringLiteral("name"), QStringLiteral("玩家%1").arg(i)},
                            {QStringLiteral("headUrl"), QString()},
                            {QStringLiteral("stockAssets"), stock},
                            {QStringLiteral("fundAssets"), fund},
                            {QStringLiteral("tolAssets"), stock + fund}};
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("fList"), list}};
}

void BM_RankingTabChange500(benchmark::State &state)
{
    TopOfFriendFund screen;
    screen.resize(320, 568);
    screen.viewDidLoad();
    screen.show();
    screen.httpFinish(rankingReply(500));
    int tag = 1;
    for (auto _ : state) {
        tag = tag % 3 + 1;
        screen.btnChangeAction(tag);
        benchmark::DoNotOptimize(screen.friendArray().first());
    }
}
BENCHMARK(BM_RankingTabChange500)->Unit(benchmark::kMillisecond);

void BM_RankingReply500(benchmark::State &state)
{
    TopOfFriendFund screen;
    screen.resize(320, 568);
    screen.viewDidLoad();
    screen.show();
    const QVariantMap reply = rankingReply(500);
    for (auto _ : state)
        screen.httpFinish(reply);
}
BENCHMARK(BM_RankingReply500)->Unit(benchmark::kMillisecond);

} // namespace
