// A quiz game's comments. BM_QuizCommentsScroll: the comments list with 300 comments (the user's
// own on the right, other players' on the left with avatar and name, texts of one to six lines) at
// the phone's size; one frame is a scroll step (3 points, one row, a flick frame of 300) with the
// rows laid out again, reused bubbles refilled, and a synchronous repaint. Target: 4 ms a frame or
// less.
#include "support/TableScroll.h"
#include "support/TemporaryHome.h"

#include "quiz/QAndACommentTableView.h"
#include "quiz/QuizResources.h"

#include "core/QMXUser.h"
#include "core/Session.h"
#include "platform/TableView.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 300;
const QString kMe = QStringLiteral("10001");

QVariantMap threeHundredComments()
{
    static const char *const names[] = {"老股民", "财经小王", "量化阿杰", "新手小白", "价值猎人", "短线小鹿"};
    static const char *const words[] = {"这题出得好", "第三题我选错了，没想到是B", "哈哈",
                                        "沪深两市的代码规则记住了吗？六开头是上海，零和三开头是深圳",
                                        "下次再来一局，这回一定全对", "同感"};
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        QString text;
        for (int w = 0; w <= i % 4; ++w)
            text += QString::fromUtf8(words[(i + w) % 6]);
        const bool mine = i % 3 == 1;
        list.append(QVariantMap{{QStringLiteral("commentId"), QString::number(7000 + i)},
                                {QStringLiteral("gameId"), QStringLiteral("9001")},
                                {QStringLiteral("userId"), mine ? kMe : QString::number(10002 + i % 5)},
                                {QStringLiteral("cuserId"), QStringLiteral("0")},
                                {QStringLiteral("comment"), text},
                                {QStringLiteral("time"), QStringLiteral("20260312%1").arg(100000 + i, 6, 10, QLatin1Char('0'))},
                                {QStringLiteral("name"), QString::fromUtf8(names[i % 6])},
                                {QStringLiteral("headurl"), QString()}});
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("cList"), list}};
}

void BM_QuizCommentsScroll(benchmark::State &state)
{
    benchsupport::temporaryHome();
    initQuizResources();
    auto user = std::make_shared<QMXUser>();
    user->userId = kMe;
    Session::current().signIn(user);
    QAndACommentTableView list(QRect(0, 64, 320, 568 - 64));
    list.applyListReply(1, threeHundredComments());
    list.show();
    QCoreApplication::processEvents();
    ui::TableView *table = list.tableView();
    if (table->numberOfRowsInSection(0) != kRows) {
        state.SkipWithError("the list did not take the comments");
        return;
    }
    benchsupport::scrollFrames(state, table);
}

} // namespace

BENCHMARK(BM_QuizCommentsScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
