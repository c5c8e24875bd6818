// Hot-spot news. BM_HotspotListScroll: the list with 200 rows at the phone's size; one frame is a
// scroll step (3 points, one row of 80, a flick frame of 300) with the rows laid out again, reused
// cells refilled, and a synchronous repaint. Target: 4 ms a frame or less.
// BM_HotspotBodyLoad: loadHTMLString of a 100 KB article body with 30 pictures, all cached, on a
// view that showed it before (the pictures' files are decoded once): the placeholders, the file
// tags, the page set and laid out. Target: 16 ms or less.
// BM_HotspotArticleScroll: the article page with 200 comments (text with faces, links and stocks,
// some voice) at the phone's size, scrolled as the list is. Target: 4 ms a frame or less.
// BM_HotspotCommentHeight: the row height of a text comment whose label dictionary is kept (the
// fitted label height at 244 and the rule around it). Target: 0.2 ms or less.
#include "support/TemporaryHome.h"
#include "support/TableScroll.h"
#include "news/HotspotArticleCells.h"
#include "news/HotspotArticleVC.h"
#include "text/MLEmojiLabel.h"
#include "core/QMXCacheManager.h"
#include "news/HotspotListVC.h"
#include "news/HtmlTextView.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 200;

// Everything the program writes goes to a folder of the run's own.
QTemporaryDir &home() { return benchsupport::temporaryHome(); }

QVariantMap twoHundredArticles()
{
    QVariantList list;
    for (int i = 0; i < kRows; ++i) {
        list.append(QVariantMap{
            {QStringLiteral("articleId"), QString::number(10000 + i)},
            {QStringLiteral("title"), i % 5 == 0 ? QStringLiteral("沪深两市成交额再度放大，资金流向出现新变化，机构看好后市结构性行情第%1期").arg(i)
                                                 : QStringLiteral("浦发银行发布年度业绩预增公告%1").arg(i)},
            {QStringLiteral("lead"), QStringLiteral("市场人士指出，后市仍需关注成交量能否持续放大以及宏观政策面的边际变化，短期波动或将加大。")},
            {QStringLiteral("pic"), QString()},
            {QStringLiteral("updateTime"), QStringLiteral("20260313%1").arg(100000 + i)},
            {QStringLiteral("commentNum"), QString::number(i * 997)},
        });
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("pageSize"), kRows}, {QStringLiteral("articleList"), list}};
}

void BM_HotspotListScroll(benchmark::State &state)
{
    home();
    HotspotListVC list;
    list.refreshTableView()->setRefreshTableViewDelegate(&list);
    list.reqDataFinished(twoHundredArticles());
    list.show();
    QCoreApplication::processEvents();
    ui::TableView *table = list.tableView();
    if (table->numberOfRowsInSection(0) != kRows) {
        state.SkipWithError("the list did not take the rows");
        return;
    }
    benchsupport::scrollFrames(state, table);
}

QString hundredKilobyteBody()
{
    QString body;
    int picture = 0;
    while (body.size() < 100 * 1024 / 2) { // 100 KB of UTF-16
        body += QStringLiteral("<p>沪深两市今日放量上涨，成交额突破万亿元。分析人士认为，增量资金正在入场，结构性行情有望延续，"
                               "投资者可关注业绩确定性较高的板块，注意控制仓位，理性看待短期波动。</p>");
        if (picture < 30 && body.size() > picture * 1600) {
            const QString url = QStringLiteral("http://127.0.0.1:1/qmx/hotspot/pic.do?name=bench%1").arg(picture++);
            body += QStringLiteral("<p><img src=\"%1\"></p>").arg(url);
        }
    }
    return body;
}

void BM_HotspotBodyLoad(benchmark::State &state)
{
    home();
    const QString body = hundredKilobyteBody();
    for (int i = 0; i < 30; ++i) {
        QImage img(620, 300, QImage::Format_RGB32);
        img.fill(QColor(30 + i * 5, 120, 200));
        QMXCacheManager::storeHtmlImage(img, QStringLiteral("http://127.0.0.1:1/qmx/hotspot/pic.do?name=bench%1").arg(i));
    }
    HtmlTextView view(QRect(0, 0, 320, 568));
    view.loadHTMLString(body);
    if (!view.runningDownloads().isEmpty() || view.sum() != 30) {
        state.SkipWithError("the pictures were not all cached");
        return;
    }
    for (auto _ : state) {
        view.loadHTMLString(body);
        benchmark::DoNotOptimize(view.webView()->contentHeight());
    }
    state.counters["bytes"] = double(body.toUtf8().size());
    state.counters["pictures"] = view.sum();
}

QVariantMap articleWithComments()
{
    QVariantList comments;
    const QStringList texts = {QStringLiteral("这波行情还能走多远？我觉得还有空间[微笑]"),
                               QStringLiteral("$浦发银行(SH600000)$ 今天也跟着放量了，板块联动明显，看 http://example.com/a"),
                               QStringLiteral("利好兑现之后要小心回调，仓位别太重。消息面偏暖，明天大概率高开，有没有人一起研究一下现金流？"),
                               QStringLiteral("@老周看盘 同意[强][偷笑]")};
    for (int i = 0; i < kRows; ++i) {
        QVariantMap c{{QStringLiteral("commentId"), QString::number(i + 1)},
                      {QStringLiteral("userId"), QString::number(20000 + i % 9)},
                      {QStringLiteral("userName"), QStringLiteral("股友%1").arg(i % 9)},
                      {QStringLiteral("content"), texts.at(i % texts.size())},
                      {QStringLiteral("updateTime"), QStringLiteral("20260313%1").arg(100000 + kRows - i)},
                      {QStringLiteral("replyName"), i % 6 == 1 ? QStringLiteral("老周看盘") : QString()}};
        if (i % 9 == 4)
            c.insert(QStringLiteral("fUrl"), QStringLiteral("[qmx_voice]=http://127.0.0.1:1/v.mp3,3"));
        comments.append(c);
    }
    const QVariantMap article{{QStringLiteral("articleId"), QStringLiteral("9000")},
                              {QStringLiteral("title"), QStringLiteral("沪深两市成交额再度放大，资金流向出现新变化")},
                              {QStringLiteral("content"), QStringLiteral("<p>正文</p>")},
                              {QStringLiteral("type"), 1},
                              {QStringLiteral("commentNum"), QStringLiteral("200")}};
    return {{QStringLiteral("success"), true}, {QStringLiteral("article"), article},
            {QStringLiteral("commentList"), comments}, {QStringLiteral("pageSize"), kRows}};
}

void BM_HotspotArticleScroll(benchmark::State &state)
{
    home();
    HotspotArticleVC screen;
    screen.refreshTableView()->setRefreshTableViewDelegate(&screen);
    screen.textView()->setHtvDelegate(&screen);
    screen.reqDataFinished(articleWithComments());
    screen.show();
    QCoreApplication::processEvents();
    ui::TableView *table = screen.tableView();
    if (table->numberOfRowsInSection(2) != kRows) {
        state.SkipWithError("the page did not take the comments");
        return;
    }
    benchsupport::scrollFrames(state, table);
}

void BM_HotspotCommentHeight(benchmark::State &state)
{
    home();
    MLEmojiLabel measure;
    HotspotComment comment;
    comment.content = QStringLiteral("$浦发银行(SH600000)$ 今天也跟着放量了[微笑]，板块联动明显，看 http://example.com/a 电话 13800138000");
    HotspotArticleCommentCell::makeDictionary(comment, &measure);
    for (auto _ : state) {
        comment.rowHeight = 0;
        benchmark::DoNotOptimize(HotspotArticleCommentCell::rowHeight(comment, &measure));
    }
}

} // namespace

BENCHMARK(BM_HotspotArticleScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HotspotCommentHeight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HotspotListScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HotspotBodyLoad)->Unit(benchmark::kMillisecond);
