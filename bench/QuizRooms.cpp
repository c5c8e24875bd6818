// The quiz's rooms. BM_QuizRoomsScroll: the rooms list with 300 rooms (state lines of one or two
// lines, players' texts of one to five names, every state, some waiting for the user) at the
// phone's size; one frame is a scroll step (3 points, one row, a flick frame of 300) with the rows
// laid out again, reused cells refilled, and a synchronous repaint. Target: 4 ms a frame or less.
#include "support/TableScroll.h"

#include "quiz/QuizResources.h"
#include "quiz/RuzevodovirQAndATableView.h"
#include "platform/TableView.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 300;

QVariantMap threeHundredRooms()
{
    static const char *const names[] = {"老股民", "财经小王", "量化阿杰", "新手小白", "价值猎人", "短线小鹿"};
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        QStringList players;
        for (int p = 0; p < 1 + i % 5; ++p)
            players << QString::fromUtf8(names[(i + p) % 6]);
        const int state = i % 3;
        QString desc = state == 2 ? QStringLiteral("全部通关")
                       : state == 0 ? QStringLiteral("%1答错了，本轮结束").arg(players.last())
                                    : QStringLiteral("等待%1答题").arg(players.join(QStringLiteral("、")));
        list.append(QVariantMap{{QStringLiteral("gameId"), QString::number(9000 + i)},
                                {QStringLiteral("playersId"), QStringLiteral("10001,10002")},
                                {QStringLiteral("gameState"), state},
                                {QStringLiteral("desc"), desc},
                                {QStringLiteral("time"), QStringLiteral("20260312%1").arg(100000 + i, 6, 10, QLatin1Char('0'))},
                                {QStringLiteral("players"), players.join(QStringLiteral("、"))},
                                {QStringLiteral("name"), QString::fromUtf8(names[i % 6])},
                                {QStringLiteral("headurl"), QString()},
                                {QStringLiteral("userId"), QString::number(10001 + i % 6)}});
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("glist"), list}};
}

void BM_QuizRoomsScroll(benchmark::State &state)
{
    initQuizResources();
    RuzevodovirQAndATableView list(QRect(0, 64, 320, 568 - 64));
    list.setMyName(QStringLiteral("老股民"));
    list.applyListReply(1, threeHundredRooms());
    list.show();
    QCoreApplication::processEvents();
    ui::TableView *table = list.tableView();
    if (table->numberOfRowsInSection(0) != kRows) {
        state.SkipWithError("the list did not take the rooms");
        return;
    }
    benchsupport::scrollFrames(state, table);
}

} // namespace

BENCHMARK(BM_QuizRoomsScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
