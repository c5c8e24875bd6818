// The budgets of the talk-show home: one ring picture drawn (4 ms or less), a grid of 30 rings
// rebuilt (16 ms or less) and one frame of a grid whose 30 rings all turn (4 ms or less).
#include "platform/Animation.h"
#include "support/TalkWorld.h"
#include "talk/StockTalkAlbumListView.h"
#include "talk/StockTalkAlbumView.h"
#include "talk/TalkResources.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

// The ids run from 301 to 330 without repeats, but only ten names are distinct from the rest:
// every third column gets its number in the name (0, 3, up to 27) and the other twenty share one
// name.
QList<StockTalkAlbumItem> thirtyColumns()
{
    QList<StockTalkAlbumItem> list;
    for (int i = 0; i < 30; ++i) {
        StockTalkAlbumItem item;
        item.talkId = QString::number(301 + i);
        item.talkName = i % 3 == 0 ? QStringLiteral("老周说盘%1").arg(i) : QStringLiteral("股市夜话");
        item.isNew = true;
        list << item;
    }
    return list;
}

void BM_RingPicture(benchmark::State &state)
{
    benchsupport::TalkWorld world;
    int i = 0;
    for (auto _ : state) {
        // The counter walks through ten captions, ending in 0 to 9, and then starts over, so
        // successive pictures differ in their text.
        const QImage ring = StockTalkAlbumView::createMenuRingWithFrame(QRectF(0, 0, 93, 93),
                                                                        QStringLiteral("短线擒牛%1").arg(i++ % 10), true);
        benchmark::DoNotOptimize(ring.constBits());
    }
}

void BM_GridOf30Rebuilt(benchmark::State &state)
{
    benchsupport::TalkWorld world;
    // This switch is global to the program, so it is turned on again at the end for the benchmarks
    // that run afterwards.
    ui::setAnimationsEnabled(false);
    StockTalkAlbumListView grid(QRect(0, 0, 320, StockTalkAlbumListView::getHeightByItemCount(30)));
    const QList<StockTalkAlbumItem> list = thirtyColumns();
    for (auto _ : state) {
        grid.setAlbumListData(list);
        grid.reloadView();
        // Both calls belong to the measured time: the first handles what the rebuild posted, the
        // second destroys objects given to deleteLater(), which would otherwise add up from one
        // rebuild to the next.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ui::setAnimationsEnabled(true);
}

void BM_TurningGridFrame(benchmark::State &state)
{
    benchsupport::TalkWorld world;
    // With animations off, the loop below alone decides the angle of each frame.
    ui::setAnimationsEnabled(false);
    StockTalkAlbumListView grid(QRect(0, 0, 320, StockTalkAlbumListView::getHeightByItemCount(30)));
    grid.setAlbumListData(thirtyColumns());
    grid.reloadView();
    QCoreApplication::processEvents();
    QImage canvas(grid.size(), QImage::Format_ARGB32_Premultiplied);
    double angle = 0;
    for (auto _ : state) {
        // The angle keeps growing and is the same for all rings in a frame: the first frame adds
        // 0.0165 to RingTurn, the hundredth 1.65. No ring can therefore keep its previous
        // position.
        angle += 0.0165;
        for (StockTalkAlbumView *ring : grid.rings())
            ring->textIV()->setAngle(StockTalkAlbumView::RingTurn + angle);
        // The canvas has an alpha channel and is reused, so without clearing it each frame would
        // be blended over the one before.
        canvas.fill(Qt::transparent);
        grid.render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    ui::setAnimationsEnabled(true);
}

} // namespace

BENCHMARK(BM_RingPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridOf30Rebuilt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurningGridFrame)->Unit(benchmark::kMillisecond);
