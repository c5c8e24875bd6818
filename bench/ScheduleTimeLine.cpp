// The market event calendar. BM_ScheduleMerge: a reply of 200 events over six months merged into
// an empty time line (parse, month sections, today's position). Target: 2 ms or less.
// BM_ScheduleTimeLineScroll: the time line screen with 300 events at the phone's size, scrolled as
// the other lists are. Target: 4 ms a frame or less.
#include "support/TemporaryHome.h"
#include "support/TableScroll.h"
#include "news/ScheduleMainViewController.h"
#include "news/ScheduleTimeLine.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Everything the program writes goes to a folder of the run's own.
QTemporaryDir &home() { return benchsupport::temporaryHome(); }

QVariantMap events(int count)
{
    QVariantList list;
    const QDate start(2026, 1, 5);
    for (int i = 0; i < count; ++i) {
        const QDate day = start.addDays(i * 180 / count);
        list.append(QVariantMap{{QStringLiteral("articleId"), QString::number(50000 + i)},
                                {QStringLiteral("title"), QStringLiteral("国家统计局公布%1月CPI数据").arg(i % 12 + 1)},
                                {QStringLiteral("content"), QStringLiteral("数据将于今日上午公布。")},
                                {QStringLiteral("type"), QStringLiteral("macro")},
                                {QStringLiteral("happenedDate"), day.toString(QStringLiteral("yyyyMMdd"))},
                                {QStringLiteral("happenedTime"), day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("093000")}});
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("now"), QStringLiteral("20260313100000")},
            {QStringLiteral("timelineList"), list}};
}

void BM_ScheduleMerge(benchmark::State &state)
{
    const QVariantMap reply = events(200);
    for (auto _ : state) {
        ScheduleTimeLine line;
        benchmark::DoNotOptimize(line.merge(reply, ScheduleTimeLine::Previous));
    }
}

void BM_ScheduleTimeLineScroll(benchmark::State &state)
{
    home();
    ScheduleMainViewController screen;
    screen.scheduleTableView()->setRefreshTableViewDelegate(&screen);
    screen.reqScheduleDataFinished(events(300), ScheduleTimeLine::Previous, 0);
    screen.show();
    QCoreApplication::processEvents();
    if (screen.timeLine().rowCount() != 300) {
        state.SkipWithError("the time line did not take the events");
        return;
    }
    benchsupport::scrollFrames(state, screen.tableView());
}

} // namespace

BENCHMARK(BM_ScheduleMerge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScheduleTimeLineScroll)->Arg(3)->Arg(53)->Arg(300)->Unit(benchmark::kMicrosecond);
