// The list tabs of a user's home page: measuring 200 activity messages (texts wrapped at 250 in
// two sizes, the row kinds; target 10 ms), scrolling them at the tab's size (320 x 378; target
// 4 ms a frame) and opening or closing a friend's detail row in a list of 300 friends (the table
// update, the arrow and a synchronous repaint; target 4 ms a frame).
#include "friends/ActivityRows.h"
#include "friends/ActivityTableView.h"
#include "friends/FriendsTableView.h"
#include "support/TableScroll.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QVariantMap>

#include <benchmark/benchmark.h>

namespace {

const QStringList kNotes = {QStringLiteral("今天大盘缩量震荡，耐心持股，不追高。"),
                            QStringLiteral("银行股估值修复的行情也许才刚开始，仓位控制在五成，进可攻、退可守。年报季来了，重点看现金流和分红。"),
                            QStringLiteral("量能不足，短线以观望为主。")};

QVariantMap messageObject(int i)
{
    QVariantMap m{{QStringLiteral("msgId"), QString::number(i)},
                  {QStringLiteral("msgTime"), QStringLiteral("202612%1%2").arg(13 - i % 12, 2, 10, QLatin1Char('0')).arg(235959 - i, 6, 10, QLatin1Char('0'))},
                  {QStringLiteral("title"), QStringLiteral("江南价投 发表了心得")}};
    // The three kinds take turns, so 200 messages hold 67, 67 and 66 of them and a scroll or a
    // measuring pass meets them evenly mixed.
    switch (i % 3) {
    case 0:
        m.insert(QStringLiteral("tpType"), 1);
        m.insert(QStringLiteral("content"), kNotes.at(i % kNotes.size()));
        break;
    case 1:
        m.insert(QStringLiteral("tpType"), 3);
        m.insert(QStringLiteral("msgType"), QStringLiteral("ss"));
        m.insert(QStringLiteral("content"), QStringLiteral("浦发银行(SH600000)"));
        // The value is JSON text inside a string, not a nested map, which is why its quotes are
        // escaped.
        m.insert(QStringLiteral("params"), QStringLiteral("{\"fullcode\":\"sh600000\"}"));
        break;
    default:
        m.insert(QStringLiteral("tpType"), 4);
        m.insert(QStringLiteral("msgType"), QStringLiteral("newsd"));
        m.insert(QStringLiteral("params"), QStringLiteral("{\"title\":\"多家券商上调全年A股盈利预测\"}"));
        break;
    }
    return m;
}

QVariantList messages(int n)
{
    QVariantList list;
    for (int i = 0; i < n; ++i)
        list.append(messageObject(i));
    return list;
}

void BM_MeasureActivity200(benchmark::State &state)
{
    // The maps are turned into Msg records before the loop, so the figure holds the measuring and
    // not the conversion. A key that a kind does not set, such as msgType in the first one,
    // becomes an empty string.
    QList<Msg> list;
    for (const QVariant &v : messages(200)) {
        const QVariantMap m = v.toMap();
        Msg msg;
        msg.tpType = m.value(QStringLiteral("tpType")).toInt();
        msg.msgType = m.value(QStringLiteral("msgType")).toString();
        msg.title = m.value(QStringLiteral("title")).toString();
        msg.content = m.value(QStringLiteral("content")).toString();
        msg.params = m.value(QStringLiteral("params")).toString();
        list << msg;
    }
    for (auto _ : state) {
        qreal total = 0;
        for (const Msg &msg : list)
            total += ActivityRow::of(msg, &ActivityRow::measure).height;
        // The summed height is handed over so that the compiler cannot drop the measuring as
        // unused work.
        benchmark::DoNotOptimize(total);
    }
}

void BM_ActivityScroll(benchmark::State &state)
{
    ActivityTableView view(QRect(0, 0, 320, 378));
    view.show();
    view.activityFinished(QVariantMap{{QStringLiteral("msgDyList"), messages(200)}});
    QCoreApplication::processEvents();
    // Without this check a list that stayed empty would still scroll, and its frames would pass
    // for very fast ones.
    if (view.tableData().size() != 200) {
        state.SkipWithError("the list did not fill");
        return;
    }
    benchsupport::scrollFrames(state, view.tableView());
}

void BM_ExpandFriendRow300(benchmark::State &state)
{
    FriendsTableView view(QRect(0, 0, 320, 378));
    view.show();
    QVariantList list;
    // The fields vary with i in short cycles: stockAge runs from 1 to 4 and investmentStyle from 1
    // to 3.
    for (int i = 0; i < 300; ++i)
        list.append(QVariantMap{{QStringLiteral("userId"), QString::number(20000 + i)},
                                {QStringLiteral("name"), QStringLiteral("股友%1").arg(i)},
                                {QStringLiteral("selfDescription"), QStringLiteral("价值投资，长期持有。")},
                                {QStringLiteral("profession"), QStringLiteral("金融;")},
                                {QStringLiteral("stockAge"), 1 + i % 4},
                                {QStringLiteral("investmentStyle"), QString::number(1 + i % 3)}});
    view.friendsFinished(QVariantMap{{QStringLiteral("fList"), list}});
    QCoreApplication::processEvents();
    if (view.dataArr().size() != 300) {
        state.SkipWithError("the list did not fill");
        return;
    }
    ui::TableView *table = view.tvFriends();
    // A row in the middle of the list, scrolled into view; each frame opens or closes it.
    table->setContentOffset(QPointF(0, 150 * 65));
    // The jump to offset 150 * 65 = 9750 is worked off here, so the first timed frame does not pay
    // for it.
    QCoreApplication::processEvents();
    // Section 0, row 151. With rows 65 high, row 150 is at the top of the view and this one right
    // below it, so both the row and what opens under it are inside the 378 points.
    const ui::IndexPath row(0, 151);
    for (auto _ : state) {
        // The selection handler is called directly, with no mouse event. As the row is the same
        // each time, opening and closing alternate and the figure is the mean of both.
        view.didSelectRowAtIndexPath(table, row);
        QCoreApplication::processEvents();
        table->viewport()->repaint();
    }
    // Read after the last toggle, so it tells the state the final frame left behind.
    state.counters["rows"] = table->numberOfRowsInSection(0);
}

} // namespace

BENCHMARK(BM_MeasureActivity200)->Unit(benchmark::kMillisecond);
// Each argument is a run of its own with a newly built view, so no run starts at the offset where
// another stopped.
BENCHMARK(BM_ActivityScroll)->Arg(3)->Arg(90)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExpandFriendRow300)->Unit(benchmark::kMicrosecond);
