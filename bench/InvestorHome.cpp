// The investor game's home: one quote tick with 20 held stocks (every position revalued, the stock
// pie's slices rebuilt, the totals and the list laid out). Target: within 4 ms.
#include "arena/GameClock.h"
#include "core/Session.h"
#include "core/QMXUser.h"
#include "investor/MyAccountViewController.h"

#include <QVariantList>
#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace {

void BM_InvestorQuoteTick20(benchmark::State &state)
{
    auto user = std::make_shared<QMXUser>();
    user->userId = QStringLiteral("10001");
    // The signed-in user belongs to the shared session rather than to this function, so it is set
    // before the screen is built and cleared again at the end.
    Session::current().signIn(user);
    MyAccountViewController screen;
    screen.resize(320, 568);
    QVariantList stocks;
    QVariantMap quotes{{QStringLiteral("isRun"), true}};
    for (int i = 0; i < 20; ++i) {
        // Starting at 10 keeps the suffix at two digits, so the codes run from sh600010 to
        // sh600029 and stay distinct.
        const QString code = QStringLiteral("sh6000%1").arg(10 + i);
        stocks << QVariantMap{{QStringLiteral("fullcode"), code},     {QStringLiteral("stockName"), QStringLiteral("股票%1").arg(i)},
                              {QStringLiteral("stockNum"), 1000 + i}, {QStringLiteral("zrsp"), 10.0 + i},
                              {QStringLiteral("bprice"), 10000.0},    {QStringLiteral("nprice"), 10.0}};
        // Each quote is keyed by the holding's own code behind "s_", and its price sits 0.5 above
        // that holding's zrsp: 10.5 against 10.0 for the first, 29.5 against 29.0 for the last.
        quotes.insert(QStringLiteral("s_") + code,
                      QVariantMap{{QStringLiteral("zjcj"), 10.5 + i}, {QStringLiteral("rate"), 1.2}});
    }
    screen.viewMainFinish(QVariantMap{{QStringLiteral("myAccount"), QVariantMap{{QStringLiteral("cash"), 500000.0}}},
                                      {QStringLiteral("stockList"), stocks}});
    // The holdings go in once, untimed; every pass then applies the same unchanged quotes.
    for (auto _ : state)
        screen.stockHttpFinish(quotes);
    screen.closeTimer();
    Session::current().signOut();
}
BENCHMARK(BM_InvestorQuoteTick20)->Unit(benchmark::kMillisecond);

} // namespace
