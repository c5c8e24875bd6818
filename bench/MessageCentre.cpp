// The message centre, with the demo account signed in on a fresh database:
//
// BM_Store200: a pull-down's reply of 200 notices stored (parsed, the senders cached, one
// transaction). Target: 40 ms or less.
// BM_Store200Over20000: the same reply stored where 20,000 notices are kept already: each notice is
// looked up by its id first, and a pull-down costs the same whatever the store holds. Target: 40 ms
// or less.
// BM_Heights20: the heights of 20 rows of the four layouts measured afresh (title, content with
// faces, stock mentions and a link). Target: 10 ms or less.
// BM_Scroll200: a list of 200 rows; one frame is a scroll step with the reused rows refilled and a
// synchronous repaint. Target: 4 ms a frame or less.
#include "support/ChatConversation.h"
#include "support/TableScroll.h"

#include "chat/ChatBaseCell.h"
#include "chat/MessageController.h"
#include "core/SqlQuery.h"
#include "platform/AlertView.h"

#include <benchmark/benchmark.h>

namespace {

using benchsupport::Conversation;
using benchsupport::kMe;

QVariantList notices(int count)
{
    QVariantList list;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        const int tpType = (i % 4 == 0) ? 1 : (i % 4 == 1) ? 3 : (i % 4 == 2) ? 4 : 0;
        list << QVariantMap{{QStringLiteral("msgId"), QString::number(i)},
                            {QStringLiteral("userId"), kMe},
                            {QStringLiteral("msgType"), tpType == 1 ? QStringLiteral("fr") : QStringLiteral("ms")},
                            {QStringLiteral("msgLevel"), 1 + i % 2},
                            {QStringLiteral("tpType"), tpType},
                            {QStringLiteral("msgTime"), now.addSecs(-600LL * i).toString(QStringLiteral("yyyyMMddHHmmss"))},
                            {QStringLiteral("fromUid"), QString::number(10003 + i % 5)},
                            {QStringLiteral("title"), QStringLiteral("江南价投 的第 %1 条通知").arg(i)},
                            {QStringLiteral("content"), QStringLiteral("今天[微笑]关注 $贵州茅台(sh600519)$ 和 600036，"
                                                                       "详情 https://www.example.com/n/%1 ，"
                                                                       "说得好“价值投资”").arg(i)},
                            {QStringLiteral("params"), QStringLiteral("{\"fullcode\":\"sh600519\",\"taUserId\":\"10003\"}")}};
    }
    return list;
}

void BM_Store200(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    MessageController screen;
    const QVariantMap reply{{QStringLiteral("msgList"), notices(200)}};
    for (auto _ : state) {
        state.PauseTiming();
        SqlQuery::execute(QStringLiteral("delete from mymsg"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(screen.pareserMsgListJsons(reply));
    }
}

void BM_Store200Over20000(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    SqlQuery::execute(QStringLiteral("delete from mymsg"));
    {
        SqlTransaction transaction;
        SqlQuery keep(QStringLiteral("insert into mymsg(userId,msgId,msgType,msgTime,msgLevel,tpType,title,content,"
                                     "params,flag,fromUid) values(?,?,'ms',?,1,0,?,?,'',0,?)"));
        const QDateTime start = QDateTime::currentDateTime().addYears(-1);
        for (int i = 0; i < 20000; ++i)
            keep.exec({kMe, QStringLiteral("kept-%1").arg(i), start.addSecs(60LL * i).toString(QStringLiteral("yyyyMMddHHmmss")),
                       QStringLiteral("第 %1 条旧通知").arg(i), QStringLiteral("旧通知的内容 %1").arg(i),
                       QString::number(10003 + i % 5)});
        transaction.commit();
    }
    MessageController screen;
    const QVariantMap reply{{QStringLiteral("msgList"), notices(200)}};
    for (auto _ : state) {
        state.PauseTiming();
        // Back to the 20,000 kept ones.
        SqlQuery::execute(QStringLiteral("delete from mymsg where msgId not like 'kept-%'"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(screen.pareserMsgListJsons(reply));
    }
}

void BM_Heights20(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    MessageController screen;
    screen.loadViewIfNeeded();
    QList<Msg> rows;
    for (const QVariant &v : notices(20)) {
        Msg m;
        const QVariantMap o = v.toMap();
        m.tpType = o.value(QStringLiteral("tpType")).toInt();
        m.title = o.value(QStringLiteral("title")).toString();
        // Each pass sees contents it has not laid out yet.
        m.content = o.value(QStringLiteral("content")).toString();
        rows << m;
    }
    int pass = 0;
    for (auto _ : state) {
        ++pass;
        for (Msg &m : rows) {
            m.rowHeight = 0;
            m.content += QString::number(pass % 10);
            benchmark::DoNotOptimize(screen.rowHeightFor(m));
        }
    }
}

void BM_Scroll200(benchmark::State &state)
{
    Conversation c;
    if (!c.ok) {
        state.SkipWithError("the stand-in or the database did not start");
        return;
    }
    MessageController screen;
    screen.loadViewIfNeeded();
    screen.show();
    screen.requestHttpMoreDataFinished(QVariantMap{{QStringLiteral("msgList"), notices(200)}});
    QCoreApplication::processEvents();
    if (screen.tableData().size() != 200) {
        state.SkipWithError("the rows were not shown");
        return;
    }
    benchsupport::scrollFrames(state, screen.refreshTableView()->tableView());
}

} // namespace

BENCHMARK(BM_Store200)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Store200Over20000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Heights20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll200)->Arg(3)->Arg(80)->Unit(benchmark::kMicrosecond);
