// The investor game's buy screen: one quote reply applied to its panel (the entry parsed, the
// five-level book, the day's figures, the order difference and ratio). Target: within 1 ms.
#include "core/QMXCache.h"
#include "investor/BuyStcokViewController.h"
#include "investor/InvestorGameParams.h"

#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace {

void BM_InvestorOrderQuoteReply(benchmark::State &state)
{
    investorgame::put(investorgame::Fullcode, QStringLiteral("sh600000"));
    investorgame::put(investorgame::StockName, QStringLiteral("浦发银行"));
    investorgame::put(investorgame::Dm, QStringLiteral("600000"));
    BuyStcokViewController screen;
    screen.resize(320, 568);
    screen.loadViewIfNeeded();
    QVariantMap quote{{QStringLiteral("zrsp"), 10.0},     {QStringLiteral("jrkp"), 10.05}, {QStringLiteral("zjcj"), 10.12},
                      {QStringLiteral("zgcj"), 10.3},     {QStringLiteral("zdcj"), 9.8},   {QStringLiteral("cjsl"), 123456789},
                      {QStringLiteral("cjje"), 987654321.0}};
    for (int level = 1; level <= 5; ++level) {
        const QString n = QString::number(level);
        quote.insert(QStringLiteral("sjw") + n, 10.12 + 0.01 * level);
        quote.insert(QStringLiteral("ssl") + n, 100 * (level * 7 % 40 + 1));
        quote.insert(QStringLiteral("bjw") + n, 10.13 - 0.01 * level);
        quote.insert(QStringLiteral("bsl") + n, 100 * (level * 11 % 40 + 1));
    }
    // "isRun" true: the reply leaves the (unstarted) polling alone.
    const QVariantMap reply{{QStringLiteral("sh600000"), quote},
                            {QStringLiteral("buyVolumes"), 61234500},
                            {QStringLiteral("sellVolumes"), 62222289},
                            {QStringLiteral("isRun"), true}};
    for (auto _ : state)
        screen.detailHttpFinish(reply);
    screen.closeTimer();
    investorgame::removeAll();
}
BENCHMARK(BM_InvestorOrderQuoteReply)->Unit(benchmark::kMicrosecond);

} // namespace
