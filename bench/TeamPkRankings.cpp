// The team PK's standings lists at the phone's size, 200 rows each; one frame is a scroll step (3
// points, one row, a flick frame of 300) with the rows laid out again, reused cells refilled and a
// synchronous repaint. Target: 4 ms a frame or less for each.
// BM_TeamPkRankingScroll: the team ranking (medals for the first three, both members' avatars,
// names and badges). BM_TeamPkFriendRankScroll: the friends' ranking. BM_TeamPkMyPageScroll: the
// player's own page with 200 teams and their edit keys.
#include "support/TableScroll.h"

#include "core/QMXCache.h"
#include "pk/PkResources.h"
#include "pk/StockTeamPKFriendRankVC.h"
#include "pk/StockTeamPKMyPage.h"
#include "pk/StockTeamPKRankingVC.h"
#include "platform/TableView.h"

#include <QCoreApplication>

#include <cmath>

#include <benchmark/benchmark.h>

namespace {

// The reply builders and the row checks share this count, so a screen that drops or adds rows is
// noticed before anything is timed.
constexpr int kRows = 200;

// Builds one reply that serves two screens, the team ranking and the player's own page, so a
// change to its keys affects both benchmarks.
QVariantMap teams()
{
    const char *const names[] = {"牛气冲天", "价值投资", "涨停敢死队", "长线是金", "短线快手"};
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        // Wins fall from 200 to 1 and never reach zero, so the division for the rate below is
        // always defined, even in rows without a loss.
        const int win = 200 - i;
        const int lost = i % 17;
        // The rate is a percentage rounded to two decimals: row 20 has 180 wins and 3 losses,
        // 1800000 / 183 rounds to 9836, giving 98.36. First members have ids 10001 to 10009 and
        // second members 10011 to 10017, so no team holds the same player twice.
        list.append(QVariantMap{{QStringLiteral("teamId"), QString::number(3001 + i)},
                                {QStringLiteral("teamName"), QString::fromUtf8(names[i % 5])},
                                {QStringLiteral("rank"), i + 1},
                                {QStringLiteral("win"), win},
                                {QStringLiteral("lost"), lost},
                                {QStringLiteral("rate"), std::round(win * 10000.0 / (win + lost)) / 100},
                                {QStringLiteral("userOneId"), QString::number(10001 + i % 9)},
                                {QStringLiteral("userTwoId"), QString::number(10011 + i % 7)},
                                {QStringLiteral("nameOne"), QStringLiteral("股友%1").arg(i % 9)},
                                {QStringLiteral("nameTwo"), QStringLiteral("高手%1").arg(i % 7)},
                                {QStringLiteral("clOne"), i % 5},
                                {QStringLiteral("clTwo"), (i + 2) % 5},
                                {QStringLiteral("isVipOne"), i % 3 == 0 ? 1 : 0}});
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

QVariantMap players()
{
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        // The first 190 players are ranked 1 to 190 and the last ten carry rank 0, so both kinds
        // of row are scrolled. Points fall from 2000 to 209 and wins from 60 to 11. The rate takes
        // both signs: row 0 gives -15.0 and row 10 gives 22.0.
        list.append(QVariantMap{{QStringLiteral("userId"), QString::number(20001 + i)},
                                {QStringLiteral("name"), QStringLiteral("股友%1").arg(i)},
                                {QStringLiteral("rank"), i < 190 ? i + 1 : 0},
                                {QStringLiteral("myPoints"), 2000 - 9 * i},
                                {QStringLiteral("win"), 60 - i / 4},
                                {QStringLiteral("lost"), i % 13},
                                {QStringLiteral("rate"), ((i * 37) % 400 - 150) / 10.0},
                                {QStringLiteral("cl"), i % 5},
                                {QStringLiteral("isVip"), i % 4 == 0 ? 1 : 0}});
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

// Works for any screen with resize(), loadViewIfNeeded() and show(). It brings the screen up
// empty; the caller then hands over the reply.
template <class Screen>
void prepare(Screen &screen)
{
    // The callers construct their screen before this runs, so a screen may need these resources
    // when its view loads but not in its constructor.
    initPkResources();
    // A message waiting keeps the rankings from asking a server this program does not run.
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), QStringLiteral("{}"),
                                                       QStringLiteral("msg_params"));
    screen.resize(320, 568);
    screen.loadViewIfNeeded();
    screen.show();
    QCoreApplication::processEvents();
    // The entry stays until the events of the first showing are handled, so work put off until
    // then still finds it. It is removed afterwards because the cache is shared with the
    // benchmarks that follow.
    QMXCache::shareQMXCache().removeParamFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("msg_params"));
}

void BM_TeamPkRankingScroll(benchmark::State &state)
{
    StockTeamPKRankingVC screen;
    prepare(screen);
    // The reply goes straight to the handler for a finished request, so the rows are built by the
    // screen's own code without a server.
    screen.rankingFinished(teams());
    QCoreApplication::processEvents();
    // Without this check a refused reply would have the scroll timed over an empty or short table,
    // and the figure would look far too good.
    if (screen.tvRanking()->numberOfRowsInSection(0) != kRows) {
        state.SkipWithError("the ranking did not take the teams");
        return;
    }
    benchsupport::scrollFrames(state, screen.tvRanking(), 0);
}

void BM_TeamPkFriendRankScroll(benchmark::State &state)
{
    StockTeamPKFriendRankVC screen;
    prepare(screen);
    // This screen takes players, not teams, so it gets the other reply builder.
    screen.friendRankFinished(players());
    QCoreApplication::processEvents();
    if (screen.tableView()->numberOfRowsInSection(0) != kRows) {
        state.SkipWithError("the ranking did not take the players");
        return;
    }
    benchsupport::scrollFrames(state, screen.tableView(), 0);
}

void BM_TeamPkMyPageScroll(benchmark::State &state)
{
    StockTeamPKMyPage screen;
    prepare(screen);
    screen.requestUserInfoFinished(teams());
    QCoreApplication::processEvents();
    // On this page the teams are in section 1, not 0; the check here and the scroll below must
    // name the same section.
    if (screen.tableView()->numberOfRowsInSection(1) != kRows) {
        state.SkipWithError("the page did not take the teams");
        return;
    }
    benchsupport::scrollFrames(state, screen.tableView(), 1);
}

} // namespace

// Each list gets three runs. The middle argument is the step of one row and differs from list to
// list, 106, 72 and 84, so it has to be changed along with that list's row height.
BENCHMARK(BM_TeamPkRankingScroll)->Arg(3)->Arg(106)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TeamPkFriendRankScroll)->Arg(3)->Arg(72)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TeamPkMyPageScroll)->Arg(3)->Arg(84)->Arg(300)->Unit(benchmark::kMicrosecond);
