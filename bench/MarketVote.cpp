// The market vote. BM_VoteCommentPage: a page of 200 comments on a view parsed into records (faces,
// stock mentions and voice comments among them; every comment's text turned into label markup).
// Target: 5 ms or less.
// BM_VoteResultPage: a result page of 20 views applied to the result page's state (the head, the
// ratio bar's split, the rows appended). Target: 3 ms or less.
// BM_VoteResultScroll: today's result page with 300 views (fifteen pages) at the phone's size; one
// frame is a scroll step (3 points, one row, a flick frame of 300) with the rows laid out again,
// reused bubbles refilled, and a synchronous repaint. Target: 4 ms a frame or less.
// BM_VoteCommentScroll: a view's comment page with 200 comments loaded (text with faces and stock
// mentions, every fourth a voice); one frame as above, the row heights measured once and cached.
// Target: 4 ms a frame or less.
// BM_VoteSentimentChart: the bullish-sentiment chart with 250 days drawn at 320 x 300 (grid, axes,
// labels, line and dots, all computed anew). Target: 4 ms or less.
#include "support/TableScroll.h"
#include "support/TemporaryHome.h"

#include "bundle/BundleData.h"
#include "platform/Animation.h"
#include "vote/DivArAzuHisAnalysisChart.h"
#include "vote/DivarazuCommentPage.h"
#include "vote/DivarazuJsonParser.h"
#include "vote/DivarazuResultPage.h"
#include "vote/DivarazuResultState.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <QVariantList>

#include <benchmark/benchmark.h>

namespace {

QVariantMap commentPage(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        QString desc;
        switch (i % 4) {
        case 0: desc = QStringLiteral("同意你的看法[微笑]，$浦发银行(SH600000)$ 今天尾盘有资金进场[赞]"); break;
        case 1: desc = QStringLiteral("量能不够，明天大概率还是震荡，$贵州茅台(SH600519)$ 先拿着"); break;
        case 2: desc = QStringLiteral("哈哈[大笑][大笑] 说得好"); break;
        default: desc = QStringLiteral("语音评论"); break;
        }
        list << QVariantMap{{"desc", desc},
                            {"headurl", QStringLiteral("http://127.0.0.1:8080/qmx/user/face.do?id=%1").arg(30001 + i % 40)},
                            {"name", QStringLiteral("股友%1").arg(i % 40)},
                            {"time", "2026-03-11 09:30"},
                            {"reviewId", 80000 + i},
                            {"userId", 30001 + i % 40},
                            {"vtype", i % 2 ? "1" : "0"},
                            {"isVip", i % 7 == 0 ? 2 : 0},
                            {"fUrl", i % 4 == 3 ? QStringLiteral("[qmx_voice]=http://127.0.0.1:8080/v/%1.mp3,12").arg(i) : QString()}};
    }
    return QVariantMap{{"reviewList", list}, {"success", true}};
}

void BM_VoteCommentPage(benchmark::State &state)
{
    qmxInitBundleData();
    const QVariantMap page = commentPage(200);
    {
        // The face table is read once per process; the screens meet it already loaded.
        DivarazuJsonParser warm;
        warm.parseCommentData(page);
    }
    for (auto _ : state) {
        DivarazuJsonParser parser;
        benchmark::DoNotOptimize(parser.parseCommentData(page).size());
    }
}
BENCHMARK(BM_VoteCommentPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

QVariantMap resultPage(int count, int first = 0)
{
    QVariantList views;
    for (int i = first; i < first + count; ++i)
        views << QVariantMap{{"userId", 30001 + i % 40},
                             {"viewType", i % 3 ? "1" : "0"},
                             {"viewId", 90000 + i},
                             {"upNumber", 40 - i},
                             {"downNumber", i % 9},
                             {"commentNumber", i % 5},
                             {"headurl", QStringLiteral("http://127.0.0.1:8080/qmx/user/face.do?id=%1").arg(30001 + i % 40)},
                             {"name", QStringLiteral("股友%1").arg(i % 40)},
                             {"viewMessage", QStringLiteral("量能放大，$贵州茅台(SH600519)$ 领涨，明天看涨[赞]")},
                             {"viewSendTime", "2026-03-11 09:30"},
                             {"isVip", i % 7 == 0 ? 2 : 0}};
    return QVariantMap{{"success", true},
                       {"isClosed", false},
                       {"viewIds", "90000,90001,90002"},
                       {"topInfo", QVariantMap{{"upCount", 62}, {"upRate", "62"}, {"downCount", 38}, {"downRate", "38"}}},
                       {"openDate", "2026-03-11"},
                       {"viewType", "1"},
                       {"kList", views}};
}

void BM_VoteResultPage(benchmark::State &state)
{
    const QVariantMap page = resultPage(20);
    for (auto _ : state) {
        DivarazuResultState result;
        if (!result.requestFromTop())
            state.SkipWithError("no request");
        result.applyReply(page);
        benchmark::DoNotOptimize(result.tableData.size());
    }
}
BENCHMARK(BM_VoteResultPage)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_VoteResultScroll(benchmark::State &state)
{
    benchsupport::temporaryHome();
    qmxInitBundleData();
    ui::setAnimationsEnabled(false);
    DivarazuVoteResultPage page;
    page.resize(320, 568);
    page.loadViewIfNeeded();
    page.show();
    QCoreApplication::processEvents();
    // Fifteen pages of twenty, as the load-more would bring them.
    page.state().applyReply(QVariantMap{{"success", true}}); // whatever the page asked on its own
    for (int p = 0; p < 15; ++p) {
        if (!(p == 0 ? page.state().requestFromTop() : page.state().requestMore())) {
            state.SkipWithError("the page did not ask for more");
            return;
        }
        page.reqDataFinished(resultPage(20, 20 * p));
    }
    QCoreApplication::processEvents();
    ui::TableView *table = page.tableView();
    if (table->numberOfRowsInSection(0) < 300) {
        state.SkipWithError("the page did not take the views");
        return;
    }
    benchsupport::scrollFrames(state, table);
}
BENCHMARK(BM_VoteResultScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);

} // namespace

void BM_VoteCommentScroll(benchmark::State &state)
{
    benchsupport::temporaryHome();
    qmxInitBundleData();
    ui::setAnimationsEnabled(false);
    DivarazuCommentPage page;
    page.resize(320, 568);
    page.loadViewIfNeeded();
    page.show();
    QCoreApplication::processEvents();
    page.reqViewIdInfoFinished(QVariantMap{
        {"success", true},
        {"view", QVariantMap{{"userId", 30001}, {"viewType", "1"}, {"upNumber", 12}, {"downNumber", 3}, {"name", "价值老张"},
                             {"headurl", "http://127.0.0.1:8080/qmx/user/face.do?id=30001"},
                             {"viewMessage", QStringLiteral("量能放大，$贵州茅台(SH600519)$ 领涨，明天看涨[赞]")},
                             {"viewSendTime", "2026-03-11 09:30"}}}});
    page.commentTableView()->bDragDir = true;
    page.reqCommentDataFinished(commentPage(200));
    QCoreApplication::processEvents();
    ui::TableView *table = page.tableView();
    if (table->numberOfRowsInSection(0) < 201) {
        state.SkipWithError("the page did not take the comments");
        return;
    }
    benchsupport::scrollFrames(state, table);
}
BENCHMARK(BM_VoteCommentScroll)->Arg(3)->Arg(80)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_VoteSentimentChart(benchmark::State &state)
{
    QList<OutlineComponent> days;
    for (int i = 0; i < 250; ++i)
        days << OutlineComponent{QString::number(35 + (i * 37) % 40 + 0.5 * (i % 2)), QStringLiteral("2026-01-01")};
    DivArAzuHisAnalysisChart chart;
    chart.setData(&days);
    chart.setStartDate(QStringLiteral("2025-03-01"));
    chart.setEndDate(QStringLiteral("2026-03-11"));
    QImage image(320, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        chart.drawChart(p, QSizeF(320, 300));
    }
}
BENCHMARK(BM_VoteSentimentChart)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
