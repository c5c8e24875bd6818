// BM_ArenaKingListScroll: the public arena home at 568 x 320 with the session card and 200 ranked
// players (medals, numbers, last matches), the king list scrolled a few points, a flick and more
// than a screen a frame. Target: 4 ms a frame or less.
// BM_ArenaBoardScroll: the discussion board with 200 posts of one to several lines, scrolled the
// same way. Target: 4 ms a frame or less.
#include "support/TableScroll.h"
#include "support/TemporaryHome.h"

#include "arena/ArenaResources.h"
#include "arena/KLinearenaPublicChatRoomVC.h"
#include "arena/KLinearenaPublicMainVC.h"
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

QString stamp(int minutesBack)
{
    return QDateTime::currentDateTime().addSecs(-60 * minutesBack).toString(QStringLiteral("yyyyMMddHHmmss"));
}

QVariantMap homeReply()
{
    QVariantList ranks;
    for (int i = 0; i < 200; ++i)
        ranks << QVariantMap{{"userId", QString::number(20001 + i)}, {"name", QStringLiteral("擂主%1").arg(i)},
                             {"rankNum", i + 1}, {"winNum", 300 - i}, {"createTime", stamp(7 * i)},
                             {"failName", i % 4 == 3 ? QString() : QStringLiteral("对手%1").arg(i)}, {"wins", i % 3},
                             {"recordId", 5001 + i}};
    const QVariantMap ses{{"ses", 3}, {"openTime", 9}, {"closeTime", 21}, {"endTime", "20260408"}};
    return {{"rankList", ranks}, {"KlineSes", ses}};
}

QVariantMap boardReply()
{
    QVariantList posts;
    for (int i = 0; i < 200; ++i)
        posts << QVariantMap{{"id", i + 1}, {"userId", QString::number(20001 + i % 9)}, {"name", QStringLiteral("股友%1").arg(i % 9)},
                             {"content", QStringLiteral("今天连赢两场，趋势跟随是王道。").repeated(1 + i % 4)},
                             {"createTime", stamp(11 * i)}};
    return {{"list", posts}};
}

void BM_ArenaKingListScroll(benchmark::State &state)
{
    signIn();
    KLinearenaPublicMainVC screen;
    screen.loadViewIfNeeded();
    screen.show();
    QCoreApplication::processEvents();
    screen.homeFinish(homeReply());
    QCoreApplication::processEvents();
    ui::TableView *table = screen.tvRank()->tableView();
    if (table->numberOfRowsInSection(0) != 201) {
        state.SkipWithError("the home did not take the ranking");
        return;
    }
    benchsupport::scrollFrames(state, table, 0);
}

void BM_ArenaBoardScroll(benchmark::State &state)
{
    signIn();
    KLinearenaPublicChatRoomVC screen;
    screen.loadViewIfNeeded();
    screen.show();
    QCoreApplication::processEvents();
    screen.requestFinished(boardReply());
    QCoreApplication::processEvents();
    ui::TableView *table = screen.refreshTableView()->tableView();
    if (table->numberOfRowsInSection(0) != 200) {
        state.SkipWithError("the board did not take the posts");
        return;
    }
    benchsupport::scrollFrames(state, table, 0);
}

} // namespace

BENCHMARK(BM_ArenaKingListScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArenaBoardScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
