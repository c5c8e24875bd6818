// BM_ArenaPublicLiveBar: one bar of a live public match at 568 x 320 as the game server pushes it:
// the bar added, the bar step (valuation, score labels, the score message), the progress bar's
// first step and the chart redrawn. Target: 4 ms a bar or less.
// BM_ArenaPublicCatchUp: a recovery after a lost connection: the 59 missed bars read from the
// server's answer and played with the next bar, 60 bar steps in all. Target: 100 ms or less.
#include "support/TemporaryHome.h"

#include "arena/ArenaResources.h"
#include "arena/DrawKLine.h"
#include "arena/KLineArenaPublicProtocol.h"
#include "arena/KLinearenaPublicGameRoomVC.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>

namespace {

QVariantMap bar(int n)
{
    const QDate day = QDate(2024, 1, 2).addDays(n);
    const double close = 10 + 0.8 * std::sin(n / 6.0) + 0.02 * n;
    const double yesterday = 10 + 0.8 * std::sin((n - 1) / 6.0) + 0.02 * (n - 1);
    return {{"stockdate", day.toString(QStringLiteral("yyyyMMdd")).toLongLong()},
            {"todayopen", yesterday},
            {"maximum", std::max(close, yesterday) * 1.01},
            {"minimum", std::min(close, yesterday) * 0.99},
            {"realprice", close},
            {"yesterday", yesterday},
            {"volume", 120000 + 1000 * n},
            {"fullcode", "sz000002"}};
}

struct Room {
    Room()
    {
        benchsupport::temporaryHome();
        initArenaResources();
        platform::UserDefaults::standard().setBoolean(publickeys::ProhibitPlayVoice, true);
        screen.resize(568, 320);
        screen.viewDidLoad();
        screen.show();
        QCoreApplication::processEvents();
    }
    void start()
    {
        screen.didReadDataWithKey(KA_PUBLIC_OK_RANDOM11_GAME, {});
        QCoreApplication::processEvents();
    }
    KLinearenaPublicGameRoomVC screen;
};

void BM_ArenaPublicLiveBar(benchmark::State &state)
{
    Room room;
    room.start();
    int n = 0;
    for (auto _ : state) {
        if (n == 59) {
            state.PauseTiming();
            room.start();
            n = 0;
            state.ResumeTiming();
        }
        room.screen.didReadDataWithKey(KA_PUBLIC_GET_GAME_DATA, {{"index", n}, {"stockDayData", bar(n)}});
        // A trade now and then, as a player makes them.
        if (n % 10 == 5)
            room.screen.buyAction();
        else if (n % 10 == 8)
            room.screen.sellAction();
        room.screen.views().klineView->repaint();
        ++n;
    }
    if (room.screen.count() < 1)
        state.SkipWithError("the room played no bar");
}

void BM_ArenaPublicCatchUp(benchmark::State &state)
{
    Room room;
    QVariantList missed;
    for (int i = 0; i < 59; ++i)
        missed << bar(i);
    for (auto _ : state) {
        state.PauseTiming();
        room.start();
        room.screen.reacquireLostKLineData();
        state.ResumeTiming();
        room.screen.didReadDataWithKey(KA_PUBLIC_RESET_BEGIN_RANDOM11_GAME, {{"klist", missed}});
        room.screen.didReadDataWithKey(KA_PUBLIC_GET_GAME_DATA, {{"index", 59}, {"stockDayData", bar(59)}});
        room.screen.views().klineView->repaint();
    }
    if (room.screen.count() != 60)
        state.SkipWithError("the catch-up did not reach the last bar");
}

} // namespace

BENCHMARK(BM_ArenaPublicLiveBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArenaPublicCatchUp)->Unit(benchmark::kMillisecond);
