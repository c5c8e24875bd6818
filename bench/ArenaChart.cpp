// The K-line arena's chart at the game room's size (568 x 172) with its 60 bars, trade arrows on a
// dozen of them and limit days among them: a redraw the chart asks for (coordinates, the limit
// check and the price report, the paint into a QImage with every mark); one bar step of the rules;
// the sweep of repeated dates over 120 re-sent bars (each date twice); a bar step of the game room
// with four friends' records (the players' panel refreshed, the chart redrawn and painted).
// Targets: a redraw within 4 ms; a bar step within 0.1 ms; the sweep within 0.1 ms; the room's bar
// step within 4 ms.
#include "arena/ArenaResources.h"
#include "arena/ArenaSound.h"
#include "arena/DrawKLine.h"
#include "arena/KlineArenaPlay.h"
#include "arena/KlinearenaGameRoom.h"
#include "support/DailyBars.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

QList<KLine> gameBars()
{
    QList<KLine> bars = bench::randomWalkDailyBars(60, QDate(2024, 3, 1), QStringLiteral("sz000002"));
    for (qsizetype i = 0; i < bars.size(); ++i) {
        KLine &b = bars[i];
        if (i > 0)
            b.yesterday = bars[i - 1].realprice;
        b.rate = i % 13 == 5 ? 10.02f : i % 17 == 8 ? -10.01f : 1.2f;
        b.b1s2 = i % 5 == 0 ? 1 + int(i / 5 % 2) : 0;
    }
    return bars;
}

// A chart that asks for its redraws as the room does.
class BenchChart : public DrawKLine {
public:
    using DrawKLine::DrawKLine;
    void show60() { series().calculationShowArray({0, 60}); }
};

void BM_ArenaChartRedraw(benchmark::State &state)
{
    initArenaResources();
    const arena::SoundSink previous = arena::setSoundSink([](const QString &) {});
    BenchChart chart(QRect(0, 0, 568, 172));
    chart.setSpacing((568 - 60 * chart.candlesWidth()) / 59);
    chart.series().setNetKLineArray(gameBars());
    chart.series().createKLineArrayFromNetKLineArray();
    QImage image(568, 172, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart.show60();
        QPainter painter(&image);
        chart.paintChart(painter);
    }
    arena::setSoundSink(previous);
}

void BM_ArenaBarStep(benchmark::State &state)
{
    KlineArenaPlay play;
    play.bars() = gameBars();
    int i = 0;
    for (auto _ : state) {
        if (play.count >= 60) {
            state.PauseTiming();
            play.reset();
            state.ResumeTiming();
        }
        play.resetRefresh();
        if (++i % 7 == 0)
            play.type == 0 ? play.buyAction() : play.sellAction();
    }
}

void BM_ArenaDuplicateSweep(benchmark::State &state)
{
    QList<KLine> twice;
    for (const KLine &b : gameBars())
        twice << b << b;
    for (auto _ : state) {
        state.PauseTiming();
        DrawKLine chart(QRect(0, 0, 568, 172));
        chart.series().setNetKLineArray(twice);
        state.ResumeTiming();
        chart.removeSameKLineData();
        benchmark::DoNotOptimize(chart.series().netKLineArray().size());
    }
}

void BM_ArenaRoomBarStep(benchmark::State &state)
{
    initArenaResources();
    const arena::SoundSink previous = arena::setSoundSink([](const QString &) {});
    KlinearenaGameRoom room;
    room.resize(568, 320);
    room.viewDidLoad();
    const QList<KLine> bars = gameBars();
    room.klineView()->series().setNetKLineArray(bars);
    room.klineView()->series().createKLineArrayFromNetKLineArray();
    QVariantList friends;
    for (int f = 0; f < 4; ++f) {
        QJsonObject record;
        for (qsizetype i = 0; i < bars.size(); ++i)
            record.insert(QString::number(bars[i].stockdate),
                          QJsonObject{{"b1s2", int((i + f) % 7 == 0)}, {"type", 1}, {"score", QString::number(i * 0.1 * f, 'f', 2)},
                                      {"face", int((i + f) % 11 == 0) * (f + 1)}});
        friends << QVariantMap{{"name", QStringLiteral("股友%1").arg(f)},
                               {"resultDesc", QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact))}};
    }
    room.requestFindGameDescFinished(QVariantMap{{"dlist", friends}});
    QImage image(568, 172, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        if (room.play().count >= 60) {
            state.PauseTiming();
            room.play().reset();
            state.ResumeTiming();
        }
        room.resetRefresh();
        QPainter painter(&image);
        room.klineView()->paintChart(painter);
    }
    arena::setSoundSink(previous);
}

} // namespace

BENCHMARK(BM_ArenaRoomBarStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArenaChartRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArenaBarStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArenaDuplicateSweep)->Unit(benchmark::kMicrosecond);
