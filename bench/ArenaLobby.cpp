// BM_ArenaLobbyScroll: the friends' arena lobby at 568 x 320 with 100 games (short and long
// participant lists, played and not), the list scrolled a few points, a flick and more than a screen
// a frame. Target: 4 ms a frame or less.
// BM_ArenaFriendGrid: the new-game picker's grid of 200 friends built from the friend list reply
// (23 pages of icons). Target: 50 ms or less.
#include "support/TableScroll.h"
#include "support/TemporaryHome.h"

#include "arena/ArenaResources.h"
#include "arena/KLineSelectFriend.h"
#include "arena/KlinearenaMain.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "platform/TableView.h"

#include <QCoreApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void signIn()
{
    benchsupport::temporaryHome();
    initArenaResources();
    auto user = std::make_shared<QMXUser>();
    user->userId = QStringLiteral("10003");
    Session::current().signIn(user);
}

QVariantMap lobbyReply()
{
    QVariantList list;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < 100; ++i) {
        const QString parts = i % 3 == 0 ? QStringLiteral("江南价投,短线小鹿")
                                         : QStringLiteral("江南价投,短线小鹿,老周看盘,量化阿杰,新手小白");
        list << QVariantMap{{"klineArenaId", 8000 + i}, {"userId", QString::number(10003 + i % 5)},
                            {"name", QStringLiteral("玩家%1").arg(i % 5)}, {"title", QStringLiteral("第%1局K线擂台").arg(i + 1)},
                            {"partNames", parts}, {"completeNames", i % 2 ? QStringLiteral("江南价投") : QStringLiteral("null")},
                            {"createTime", now.addSecs(-3600 * i).toString(QStringLiteral("yyyyMMddHHmmss"))},
                            {"isPart", i % 2}};
    }
    return {{"list", list}, {"scoreDomain", QVariantMap{{"name", "江南价投"}, {"talScore", "120"}, {"bestScore", "12.50"}}}};
}

void BM_ArenaLobbyScroll(benchmark::State &state)
{
    signIn();
    KlinearenaMain screen;
    screen.resize(568, 320);
    screen.loadViewIfNeeded();
    screen.show();
    QCoreApplication::processEvents();
    screen.reqKlineFinished(lobbyReply());
    QCoreApplication::processEvents();
    ui::TableView *table = screen.reloadTableViewDate()->tableView();
    if (table->numberOfRowsInSection(0) != 100) {
        state.SkipWithError("the lobby did not take the games");
        return;
    }
    benchsupport::scrollFrames(state, table, 0);
}

void BM_ArenaFriendGrid(benchmark::State &state)
{
    signIn();
    QVariantList friends;
    for (int i = 0; i < 200; ++i)
        friends << QVariantMap{{"userId", QString::number(20001 + i)}, {"name", QStringLiteral("好友%1").arg(i)}, {"headurl", ""}};
    const QVariantMap reply{{"success", true}, {"fList", friends}};
    KLineSelectFriend screen;
    screen.resize(568, 320);
    screen.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        screen.reqMyFriendsListFinished(reply);
        QCoreApplication::processEvents();
    }
    state.counters["icons"] = double(screen.icons().size());
}

} // namespace

BENCHMARK(BM_ArenaLobbyScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArenaFriendGrid)->Unit(benchmark::kMillisecond);
