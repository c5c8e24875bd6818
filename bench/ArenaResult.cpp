// BM_ArenaResultCommentsScroll: a friends' arena game's result at 568 x 320 with six players and
// 200 comments (faces, stock links and replies among them), the comments' list scrolled a few
// points, a finger's flick and more than a screen a frame. Target: 4 ms a frame or less.
#include "support/TableScroll.h"
#include "support/TemporaryHome.h"

#include "arena/ArenaResources.h"
#include "arena/KlinearenaResult.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "platform/TableView.h"

#include <QCoreApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 200;

QVariantMap reply()
{
    static const char *const lines[] = {
        "这只票的走势太像去年的行情了[大笑]",
        "前面一直震荡，我在第二十根K线才敢进场，后面一路拉升，空单全被埋了[流泪]",
        "猜到是$平安银行(SZ000001)$了吗？",
        "稳住[微笑]",
        "回复@江南价投:跟着均线做，收益还不错，下一局再来比一比谁的收益率高[得意]",
    };
    QVariantList parts;
    for (int i = 0; i < 6; ++i) {
        parts << QVariantMap{{"userId", QString::number(10003 + i)}, {"name", QStringLiteral("玩家%1").arg(i)},
                             {"score", i == 5 ? -99999.0 : 3.5 * i - 6}, {"isPart", i == 5 ? 0 : 1}};
    }
    QVariantList comments;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < kRows; ++i) {
        comments << QVariantMap{{"commentId", 5000 + i},
                                {"userId", QString::number(10003 + i % 6)},
                                {"name", QStringLiteral("玩家%1").arg(i % 6)},
                                {"createTime", now.addSecs(-600 * i).toString(QStringLiteral("yyyyMMddHHmmss"))},
                                {"content", QString::fromUtf8(lines[i % 5])}};
    }
    return {{"success", true}, {"resultList", parts}, {"cList", comments}, {"isEnd", 0}};
}

void BM_ArenaResultCommentsScroll(benchmark::State &state)
{
    benchsupport::temporaryHome();
    initArenaResources();
    auto user = std::make_shared<QMXUser>();
    user->userId = QStringLiteral("10003");
    Session::current().signIn(user);
    KlinearenaResult screen;
    screen.resize(568, 320);
    // Loaded without a game (it asks nothing), then the reply fills it.
    screen.loadViewIfNeeded();
    screen.show();
    QCoreApplication::processEvents();
    screen.reqResultFinished(reply());
    QCoreApplication::processEvents();
    ui::TableView *table = screen.tvComment();
    if (table->numberOfRowsInSection(1) != kRows) {
        state.SkipWithError("the screen did not take the comments");
        return;
    }
    benchsupport::scrollFrames(state, table, 1);
}

} // namespace

BENCHMARK(BM_ArenaResultCommentsScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
