// The community board's tabs: the plaza's new-posts list shown from its saved copy (20 posts and
// 3 top posts) up to its first painted frame (target 30 ms or less), and the follow tab's feed of
// 200 items of every kind scrolled at the phone's size, one frame a scroll step and a synchronous
// repaint (4 ms a frame or less).
#include "support/TemporaryHome.h"
#include "community/ZizidoZiduraFollowViewController.h"
#include "community/ZizidoZiduraPlazaListView.h"
#include "core/CommonUtil.h"
#include "platform/UserDefaults.h"
#include "support/TableScroll.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Everything the program writes goes to a folder of the run's own.
void useOwnHome() { benchsupport::temporaryHome(); }

// The texts vary what a row has to lay out: an emoticon code, a stock link, topic tags and a long
// line that must wrap. The list is built on the first call and shared afterwards. scrollFollowFeed
// indexes it with a fixed i % 4, so it must keep at least four entries.
const QStringList &sayings()
{
    static const QStringList list = {
        QStringLiteral("今天大盘真给力[大笑]，$浦发银行(SH600000)$ 终于涨了！"),
        QStringLiteral("#每日复盘# 沪指收涨1.2%，成交量明显放大，明天继续看多"),
        QStringLiteral("一口气说了很多很多很多很多很多很多很多很多很多很多很多很多很多很多很多很多的话，看看换行对不对"),
        QStringLiteral("#涨停# 连板股越来越少，注意风险"),
    };
    return list;
}

// A larger index gives a smaller string, so lists built in index order run from newest to oldest:
// 0 ends in 235959, 1 in 235952.
QString time(int i) { return QStringLiteral("20240701%1").arg(235959 - i * 7, 6, 10, QLatin1Char('0')); }

// Builds one post in the server's field names. The author's id and name both come from i % 5, so
// the same five people keep matching names. The LL on squareId is needed because the number does
// not fit in 32 bits.
QVariantMap post(int i)
{
    QString type = QStringLiteral("text"), content;
    // The image test comes first and wins when both match, as for i = 31. Among the plaza's 20
    // posts, 1, 6, 11 and 16 are images, 4 and 13 are shares, and the other 14 are texts with
    // empty content.
    if (i % 5 == 1) {
        type = QStringLiteral("img");
        content = CommonUtil::jsonToString(QVariantMap{{QStringLiteral("min"), QVariantList{QStringLiteral("bench:a_min.png")}},
                                                       {QStringLiteral("max"), QVariantList{QStringLiteral("bench:a.png")}}});
    } else if (i % 9 == 4) {
        type = QStringLiteral("share");
        content = QStringLiteral(R"({"title":"浦发银行公司资料","content":"主营业务一览","params":{"fullcode":"sh600000"},"pview":"F10DetailsViewController"})");
    }
    return {{QStringLiteral("squareId"), 5000000001LL + i}, {QStringLiteral("userId"), 10003 + i % 5},
            {QStringLiteral("userName"), QStringLiteral("股友%1").arg(i % 5)}, {QStringLiteral("type"), type},
            {QStringLiteral("say"), sayings().at(i % sayings().size())}, {QStringLiteral("content"), content},
            {QStringLiteral("createTime"), time(i)}, {QStringLiteral("updateTime"), time(i)},
            {QStringLiteral("goodNum"), i % 7}, {QStringLiteral("followNum"), i % 4}};
}

void restorePlazaFromItsCopy(benchmark::State &state)
{
    // Must come before the settings are written below, so that the saved copy lands in the run's
    // own folder.
    useOwnHome();
    QVariantList posts, tops;
    for (int i = 0; i < 20; ++i)
        posts << post(i);
    for (int i = 0; i < 3; ++i)
        tops << QVariantMap{{QStringLiteral("squareId"), 90 + i}, {QStringLiteral("title"), QStringLiteral("社区公约：理性发言，文明讨论")},
                            {QStringLiteral("updateTime"), time(i)}};
    const QString copy = CommonUtil::jsonToString(QVariantMap{{QStringLiteral("squareList"), posts},
                                                              {QStringLiteral("topList"), tops}});
    // The key ends in the same 10001 that is passed to setUserId below; change the two together.
    platform::UserDefaults::standard().setString(QStringLiteral("NewTabSaveJsonKey_10001"), copy);
    for (auto _ : state) {
        // Timed by hand: from reading the copy to the first painted frame, without making the
        // list's widgets.
        ZizidoZiduraPlazaListView list(ZizidoZiduraPlazaListView::Kind::NewPosts, QRect(0, 0, 320, 455));
        list.setUserId(QStringLiteral("10001"));
        QElapsedTimer clock;
        clock.start();
        list.restoreJson();
        list.show();
        QCoreApplication::processEvents();
        // A synchronous repaint, so the painting is finished before the clock is read; update()
        // would leave it for a later event.
        list.tvPlaza()->tableView()->viewport()->repaint();
        // The library expects seconds: 12,000,000 ns become 0.012, which is reported as 12 ms.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(list.recordArray().size());
    }
}

void scrollFollowFeed(benchmark::State &state)
{
    useOwnHome();
    QVariantList items;
    for (int i = 0; i < 200; ++i) {
        // The kinds rotate through 0 to 4, giving 40 items of each. Kind 1 alone has text of its
        // own, and since post() uses the same remainder, the post inside it is an image.
        QVariantMap item{{QStringLiteral("type"), i % 5}, {QStringLiteral("userId"), 10003 + i % 5},
                         {QStringLiteral("userName"), QStringLiteral("股友%1").arg(i % 5)},
                         {QStringLiteral("createTime"), time(i)},
                         {QStringLiteral("content"), i % 5 == 1 ? sayings().at(i % 4) : QString()}};
        // Kind 3 carries a user instead of a post, so 40 of the 200 items have a userChildItem and
        // 160 a squareChildItem.
        if (i % 5 == 3)
            item.insert(QStringLiteral("userChildItem"), QVariantMap{{QStringLiteral("userId"), 10005},
                                                                     {QStringLiteral("userName"), QStringLiteral("老周看盘")},
                                                                     {QStringLiteral("stockAge"), 4},
                                                                     {QStringLiteral("investmentStyle"), 2}});
        else
            item.insert(QStringLiteral("squareChildItem"), post(i));
        items << item;
    }
    ZizidoZiduraFollowViewController feed;
    feed.resize(320, 519);
    feed.loadViewIfNeeded(); // nobody signed in and not shown: nothing is requested
    feed.viewWillAppear(false);
    // The reply goes straight to the handler, so the rows are filled without a server.
    feed.httpDataFinish(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("list"), items}});
    feed.show();
    QCoreApplication::processEvents();
    ui::TableView *table = feed.tvResult()->tableView();
    // One row per item is expected; with fewer, the frames would be measured on a shorter list.
    if (table->numberOfRowsInSection(0) != 200) {
        state.SkipWithError("the feed did not take the items");
        return;
    }
    benchsupport::scrollFrames(state, table);
}

} // namespace

// Without UseManualTime the library would time the whole loop body, including the making of the
// list's widgets, and not the value given to SetIterationTime.
BENCHMARK(restorePlazaFromItsCopy)->UseManualTime()->Unit(benchmark::kMillisecond);
// The function runs afresh for each argument, with a new feed; the value reaches scrollFrames
// inside state and is not read here.
BENCHMARK(scrollFollowFeed)->Arg(3)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
