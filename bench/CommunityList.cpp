// The community's post lists: a 20-post page parsed (target 1 ms or less), the heights of a fresh
// 20-post page measured (8 ms or less) and a 500-post list scrolled at the phone's size, one frame
// a scroll step and a synchronous repaint (4 ms a frame or less). The posts mix texts with faces,
// stock mentions and topics, picture posts and shared items, as the stand-in serves them.
#include "community/FavoritesZizidoZiduraView.h"
#include "community/ZizidoZiduraPlazaRecordParser.h"
#include "core/CommonUtil.h"
#include "platform/TableViewCell.h"
#include "support/TableScroll.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

// Builds made-up community posts and feeds them to the parser and the list view to time three
// stages: parsing, measuring row heights, and scrolling. The posts come from one generator whose
// content depends only on the index, so runs are comparable. Parsing takes the bare items, while
// the two view benchmarks wrap them in a server-style reply and hand it straight to the view's
// finish handler.
const QStringList &sayings()
{
    static const QStringList list = {
        QStringLiteral("今天大盘真给力[大笑]，$浦发银行(SH600000)$ 终于涨了！"),
        QStringLiteral("#每日复盘# 沪指收涨1.2%，成交量明显放大，明天继续看多[涨][涨]"),
        QStringLiteral("看看这篇分析：http://www.qmxquill.com/news/2024/0628/a1.html 写得不错"),
        QStringLiteral("一口气说了很多很多很多很多很多很多很多很多很多很多很多很多很多很多很多很多很多很多很多很多的话，看看换行对不对"),
        QStringLiteral("#涨停# 连板股越来越少，注意风险"),
    };
    return list;
}

QVariantList posts(int count)
{
    QVariantList out;
    for (int i = 0; i < count; ++i) {
        QString type = QStringLiteral("text"), content;
        // The picture test comes first and wins where both match: post 31 has 31 % 5 = 1 and 31 %
        // 9 = 4, and becomes a picture post. Among the first 20 posts, 1, 6, 11 and 16 are
        // pictures, 4 and 13 are shares, and the other fourteen stay text with empty content.
        if (i % 5 == 1) {
            type = QStringLiteral("img");
            // Content travels as JSON text inside the post, not as a nested map; thumbnails and
            // full pictures pair up by position.
            content = CommonUtil::jsonToString(QVariantMap{
                {QStringLiteral("min"), QVariantList{QStringLiteral("bench:a_min.png"),
                                                     QStringLiteral("bench:b_min.png"),
                                                     QStringLiteral("bench:c_min.png")}},
                {QStringLiteral("max"), QVariantList{QStringLiteral("bench:a.png"),
                                                     QStringLiteral("bench:b.png"),
                                                     QStringLiteral("bench:c.png")}}});
        } else if (i % 9 == 4) {
            type = QStringLiteral("share");
            content = QStringLiteral(R"({"title":"浦发银行公司资料","content":"主营业务&nbsp;一览","params":{"fullcode":"sh600000"},"pview":"F10DetailsViewController"})");
        }
        // Ids rise while the times fall, so posts run newest first: post 0 is stamped
        // 20240701235959 and post 19 20240701235940. Padding to six digits keeps the stamps
        // equally long.
        out << QVariantMap{{QStringLiteral("squareId"), 5000000001LL + i},
                           {QStringLiteral("userId"), 10003 + i % 5},
                           {QStringLiteral("userName"), QStringLiteral("股友%1").arg(i % 5)},
                           {QStringLiteral("headurl"), QString()},
                           {QStringLiteral("type"), type},
                           {QStringLiteral("say"), sayings().at(i % sayings().size())},
                           {QStringLiteral("content"), content},
                           {QStringLiteral("createTime"), QStringLiteral("20240701%1").arg(235959 - i, 6, 10, QLatin1Char('0'))},
                           {QStringLiteral("updateTime"), QStringLiteral("20240701%1").arg(235959 - i, 6, 10, QLatin1Char('0'))},
                           {QStringLiteral("favorTime"), QStringLiteral("20240702%1").arg(235959 - i, 6, 10, QLatin1Char('0'))},
                           {QStringLiteral("favorId"), QString::number(700 + i)},
                           {QStringLiteral("goodNum"), i % 7},
                           {QStringLiteral("followNum"), i % 4},
                           {QStringLiteral("isGood"), i % 3 == 0}};
    }
    return out;
}

QVariantMap page(int count)
{
    return {{QStringLiteral("success"), true}, {QStringLiteral("squareList"), posts(count)}};
}

void parseTwentyPosts(benchmark::State &state)
{
    // Built once outside the loop, so generating the posts is not timed.
    const QVariantList items = posts(20);
    ZizidoZiduraPlazaRecordParser parser;
    for (auto _ : state) {
        // A new list each pass keeps records from piling up; its growth and destruction are part
        // of the measured time.
        QList<ZizidoZiduraPlazaRecord> records;
        for (const QVariant &item : items)
            records << parser.parserPlazaLandlord(item, true);
        benchmark::DoNotOptimize(records);
    }
}

void measureTwentyPosts(benchmark::State &state)
{
    FavoritesZizidoZiduraView list(QRect(0, 0, 320, 568));
    const QVariantMap reply = page(20);
    ui::TableView *table = list.tvPlaza()->tableView();
    for (auto _ : state) {
        state.PauseTiming();
        // Without emptying, later passes would start with the previous page's records in place
        // instead of a fresh page.
        list.setIsUseDB(false); // empties the list
        state.ResumeTiming();
        // A fresh page: every record is new and measured once.
        list.plazaNewFinish(reply);
        qreal total = 0;
        // Posts sit in section 1, and the row bound must match the 20 posts asked of page().
        // Taking in the reply is timed together with the heights.
        for (int row = 0; row < 20; ++row)
            total += list.heightForRowAtIndexPath(table, ui::IndexPath(1, row));
        benchmark::DoNotOptimize(total);
    }
}

void scrollFiveHundredPosts(benchmark::State &state)
{
    FavoritesZizidoZiduraView list(QRect(0, 0, 320, 568));
    list.plazaNewFinish(page(500));
    list.show();
    // Handles the events queued by show() before timing, so the first display does not count as a
    // scroll frame.
    QCoreApplication::processEvents();
    ui::TableView *table = list.tvPlaza()->tableView();
    // Scrolling a short or empty list would give flattering times, so the run is reported as an
    // error instead.
    if (table->numberOfRowsInSection(1) != 500) {
        state.SkipWithError("the list did not take the posts");
        return;
    }
    benchsupport::scrollFrames(state, table);
    // Counted after the scrolling, through all descendants of the table. With cells reused, this
    // stays well below the 500 rows.
    state.counters["cells_alive"] = double(table->findChildren<ui::TableViewCell *>().size());
}

} // namespace

BENCHMARK(parseTwentyPosts)->Unit(benchmark::kMicrosecond);
BENCHMARK(measureTwentyPosts)->Unit(benchmark::kMicrosecond);
// Each Arg is a separate run, handed on to scrollFrames through state. Times print in
// microseconds, so the 4 ms target reads as 4000.
BENCHMARK(scrollFiveHundredPosts)->Arg(3)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
