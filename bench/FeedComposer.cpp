// The friends' feed's post composer: five 4000 x 3000 photos written and packed into the upload's
// zip on a worker thread (target 1.5 s); the counter gui_stall_ms is the longest the GUI thread
// waited for its event loop meanwhile (target 16 ms).
#include "toolkit/ComposerPictures.h"
#include "support/TemporaryHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

// A photo-like picture: a gradient with shapes and fine noise, which JPEG cannot shrink for free.
QImage photo(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor::fromHsv((seed * 53) % 360, 150, 220));
    g.setColorAt(1, QColor::fromHsv((seed * 53 + 140) % 360, 210, 110));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 30; ++i) {
        p.setBrush(QColor::fromHsv((seed * 17 + i * 41) % 360, 190, 210));
        p.drawRect(QRectF(w * ((i * 29 % 100) / 100.0), h * ((i * 61 % 100) / 100.0), w / 12.0, h / 10.0));
    }
    p.end();
    quint32 x = 88172645u + quint32(seed);
    for (int y = 0; y < h; y += 2) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int i = 0; i < w; i += 2) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            line[i] ^= x & 0x0f0f0f;
        }
    }
    return img;
}

void BM_PackFive4000x3000(benchmark::State &state)
{
    benchsupport::temporaryHome();
    QList<QImage> photos;
    for (int i = 0; i < 5; ++i)
        photos << photo(4000, 3000, i);
    double stall = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        composerpictures::Packed packed;
        QThreadPool::globalInstance()->start([&] {
            packed = composerpictures::pack(photos, QStringLiteral("10001"));
            done = true;
        });
        QElapsedTimer turn;
        while (!done) {
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            stall = qMax(stall, double(turn.nsecsElapsed()) / 1e6);
        }
        QThreadPool::globalInstance()->waitForDone();
        if (!packed.zipped)
            state.SkipWithError("packing failed");
        state.PauseTiming();
        composerpictures::deletePacked(packed.names);
        state.ResumeTiming();
    }
    state.counters["gui_stall_ms"] = stall;
}

} // namespace

BENCHMARK(BM_PackFive4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
