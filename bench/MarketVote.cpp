// The market vote. BM_VoteCommentPage: a page of 200 comments on a view parsed into records (faces,
// stock mentions and voice comments among them; every comment's text turned into label markup).
// Target: 5 ms or less.
#include "bundle/BundleData.h"
#include "vote/DivarazuJsonParser.h"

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

} // namespace
