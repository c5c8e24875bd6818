// The community's user pages: a follow list of 500 users scrolled at the phone's size, one frame a
// scroll step and a synchronous repaint (4 ms a frame or less), and "我的消息" shown from its saved
// copy (20 notices of every kind) up to its first painted frame (20 ms or less).
#include "community/ZizidoZiduraMyFollowListVC.h"
#include "community/ZizidoZiduraMyMessageVC.h"
#include "core/CommonUtil.h"
#include "platform/UserDefaults.h"
#include "support/TableScroll.h"
#include "support/TemporaryHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

// Fills two user screens with generated data and times them: one gets its reply passed directly to
// the finish handler and is scrolled, the other finds its data in the user defaults and is timed
// by hand up to its first paint. Both take their times from one helper that steps down by 7 per
// index, from 20240701235959 at 0 to 20240701235826 at 19.
QString stamp(int i) { return QStringLiteral("20240701%1").arg(235959 - i * 7, 6, 10, QLatin1Char('0')); }

void scrollUserList(benchmark::State &state)
{
    benchsupport::temporaryHome();
    // Rows vary by index so reused cells must change their content: every third user has no
    // description, isAt alternates between 0 and 1, and every seventh is marked isVip. The atId
    // falls from 1000 to 501, staying positive and unique.
    QVariantList users;
    for (int i = 0; i < 500; ++i)
        users << QVariantMap{{QStringLiteral("userId"), QString::number(20000 + i)},
                             {QStringLiteral("userName"), QStringLiteral("股友%1").arg(i)},
                             {QStringLiteral("selfDescription"), i % 3 ? QStringLiteral("价值投资，长期持有。") : QString()},
                             {QStringLiteral("isAt"), i % 2}, {QStringLiteral("isVip"), i % 7 == 0 ? 1 : 0},
                             {QStringLiteral("atId"), QString::number(1000 - i)}, {QStringLiteral("createTime"), stamp(i)}};
    ZizidoZiduraMyFollowListVC list;
    list.resize(320, 568);
    list.loadViewIfNeeded(); // not shown: nothing is requested
    list.viewWillAppear(false);
    // The reply goes in before show(), so the first display already has the rows and scrolling
    // starts from a filled table.
    list.httpDataFinish(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("list"), users}});
    list.show();
    QCoreApplication::processEvents();
    ui::TableView *table = list.tvResult()->tableView();
    if (table->numberOfRowsInSection(0) != 500) {
        state.SkipWithError("the list did not take the users");
        return;
    }
    benchsupport::scrollFrames(state, table);
}

void restoreMyMessagesFromItsCopy(benchmark::State &state)
{
    benchsupport::temporaryHome();
    QVariantList notices;
    // Twenty notices give five of each msgType, 0 to 3.
    for (int i = 0; i < 20; ++i) {
        QVariantMap n{{QStringLiteral("msgType"), i % 4}, {QStringLiteral("userId"), 10003 + i % 5},
                      {QStringLiteral("userName"), QStringLiteral("股友%1").arg(i % 5)}, {QStringLiteral("createTime"), stamp(i)},
                      {QStringLiteral("squareId"), 5000000001LL + i}};
        // Type 3 carries a user and the other types carry a post, so exactly one child item is
        // present. Of the fifteen posts, five are pictures: 1, 4, 10, 13 and 16.
        if (i % 4 == 3)
            n.insert(QStringLiteral("userChildItem"), QVariantMap{{QStringLiteral("userId"), 10003 + i % 5}});
        else
            n.insert(QStringLiteral("squareChildItem"),
                     QVariantMap{{QStringLiteral("type"), i % 3 == 1 ? QStringLiteral("img") : QStringLiteral("text")},
                                 {QStringLiteral("say"), QStringLiteral("#每日复盘# 沪指收涨1.2%，$浦发银行(SH600000)$ 放量[大笑]")},
                                 {QStringLiteral("goodNum"), i % 7}, {QStringLiteral("followNum"), i % 4}});
        notices << n;
    }
    // Nobody is signed in: the copy's key ends in an empty id.
    platform::UserDefaults::standard().setString(QStringLiteral("SaveMyMessagesJsonKey_"),
                                                 CommonUtil::jsonToString(QVariantMap{{QStringLiteral("messageList"), notices}}));
    for (auto _ : state) {
        // A new screen each pass, so every restore starts without records from the pass before.
        ZizidoZiduraMyMessageVC screen;
        screen.resize(320, 568);
        screen.loadViewIfNeeded();
        QElapsedTimer clock;
        // Started after construction and loading, which are therefore left out of the result.
        clock.start();
        screen.viewWillAppear(false); // reads the copy
        screen.show();
        QCoreApplication::processEvents();
        // Forces a synchronous paint, so the clock is not read before the list has been drawn.
        screen.tvResult()->tableView()->viewport()->repaint();
        // The library expects seconds: 20,000,000 ns becomes 0.02, the 20 ms target.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (screen.recordArray().size() != 20) {
            state.SkipWithError("the copy was not shown");
            return;
        }
    }
}

} // namespace

BENCHMARK(scrollUserList)->Arg(3)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
// UseManualTime makes the library report the values from SetIterationTime; otherwise building and
// destroying the screen would count too.
BENCHMARK(restoreMyMessagesFromItsCopy)->UseManualTime()->Unit(benchmark::kMillisecond);
