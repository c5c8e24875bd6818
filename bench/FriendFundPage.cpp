// A friend's fund page: the account reply with 20 positions applied (records parsed, every position
// valued, the pie's slices rebuilt, the table laid out and reloaded). Target: within 3 ms.
#include "investor/FriendFundViewController.h"

#include <QVariantList>
#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace {

void BM_FriendFundAccountReply20(benchmark::State &state)
{
    FriendFundViewController screen;
    screen.resize(320, 568);
    QVariantList stocks;
    for (int i = 0; i < 20; ++i) {
        const QString code = QStringLiteral("sh6000%1").arg(10 + i);
        stocks << QVariantMap{{QStringLiteral("fullcode"), code},
                              {QStringLiteral("sfdm"), code.mid(2)},
                              {QStringLiteral("stockName"), QStringLiteral("股票%1").arg(i)},
                              {QStringLiteral("stockNum"), 1000 + i},
                              {QStringLiteral("freezeNum"), i % 3 ? 0 : 100},
                              {QStringLiteral("zjcj"), i % 4 ? 10.5 + i : 0.0},
                              {QStringLiteral("zrsp"), 10.0 + i},
                              {QStringLiteral("bprice"), 10000.0},
                              {QStringLiteral("nprice"), 10.0}};
    }
    const QVariantMap reply{{QStringLiteral("success"), true},
                            {QStringLiteral("myAccount"), QVariantMap{{QStringLiteral("cash"), 500000.0}}},
                            {QStringLiteral("stockList"), stocks}};
    for (auto _ : state)
        screen.viewMainFinish(reply);
}
BENCHMARK(BM_FriendFundAccountReply20)->Unit(benchmark::kMillisecond);

} // namespace
