// The public game room while it searches for an opponent: one frame of the search animation with
// the queue counter, i.e. the next outlander's picture, the counter's text "已等待N秒" and the match
// panel painted into a QImage at 568 x 320. Target: within 8 ms a frame.
#include "arena/ArenaResources.h"
#include "arena/KLinearenaPublicGameRoomVC.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

void BM_ArenaPublicSearchFrame(benchmark::State &state)
{
    initArenaResources();
    KLinearenaPublicGameRoomVC room;
    room.resize(568, 320);
    room.viewDidLoad();
    QRandomGenerator random(42);
    FrameAnimation *search = room.searchAnimation();
    search->setFrames(KLinearenaPublicGameRoomVC::searchFrames([&random] { return int(random.bounded(37)); }), 5.0);
    search->start();
    QWidget *panel = room.views().matchView;
    QLabel *counter = room.views().lbWait;
    QImage image(568 * 2, 320 * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    int seconds = 0;
    for (auto _ : state) {
        search->step();
        counter->setText(QStringLiteral("已等待%1秒").arg(++seconds));
        QPainter p(&image);
        panel->render(&p);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    search->stop();
}
BENCHMARK(BM_ArenaPublicSearchFrame)->Unit(benchmark::kMillisecond);

} // namespace
