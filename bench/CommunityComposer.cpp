// The post composer's pictures and text.
//
//   BM_CompressPhoto          a 4000 x 3000 photo drawn and re-encoded until it is at most
//                             128,000 bytes, on a worker thread                        <= 400 ms
//   BM_PackFivePhotos         five 3000 x 2000 photos packed for upload (encoded, written and
//                             zipped) on the worker; the counter gui_stall_ms is the longest the
//                             GUI thread waited for an event meanwhile                  <= 2 s
//   BM_KeystrokeInLongPost    one character typed at the end of a 5,000-character post in the
//                             composer (the typed-opener check and the editor's layout)  <= 2 ms
#include "bundle/BundleData.h"
#include "community/ZizidoZiduraCreateTalkieViewController.h"
#include "core/CommonUtil.h"
#include "core/UIImageSize.h"
#include "platform/Animation.h"
#include "support/TemporaryHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

void prepareHome()
{
    benchsupport::temporaryHome();
    qmxInitBundleData();
    ui::setAnimationsEnabled(false);
}

// A photo-like picture: a gradient with shapes and fine noise, which JPEG cannot shrink for free.
QImage photo(int w, int h, int seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 160, 230));
    g.setColorAt(1, QColor::fromHsv((seed * 47 + 120) % 360, 200, 120));
    p.fillRect(img.rect(), g);
    for (int i = 0; i < 40; ++i) {
        p.setBrush(QColor::fromHsv((seed * 31 + i * 29) % 360, 200, 200));
        p.drawEllipse(QPointF(w * ((i * 37 % 100) / 100.0), h * ((i * 53 % 100) / 100.0)), w / 14.0, h / 11.0);
    }
    p.end();
    quint32 x = 2463534242u + quint32(seed);
    for (int y = 0; y < h; y += 2) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int i = 0; i < w; i += 2) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            line[i] ^= x & 0x0f0f0f;
        }
    }
    return img;
}

void BM_CompressPhoto(benchmark::State &state)
{
    const QImage source = photo(4000, 3000, 1);
    qsizetype bytes = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        QThreadPool::globalInstance()->start([&] {
            bytes = UIImageSize::compressForUpload(source, QSizeF(source.size())).size();
            done = true;
        });
        QThreadPool::globalInstance()->waitForDone();
        benchmark::DoNotOptimize(done.load());
    }
    state.counters["bytes"] = double(bytes);
    if (bytes > UIImageSize::kUploadLimit)
        state.SkipWithError("the photo is still over the limit");
}
BENCHMARK(BM_CompressPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackFivePhotos(benchmark::State &state)
{
    prepareHome();
    QList<QImage> photos;
    for (int i = 0; i < 5; ++i)
        photos << photo(3000, 2000, i);
    double stall = 0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        ZizidoZiduraCreateTalkieViewController::Packed packed;
        QThreadPool::globalInstance()->start([&] {
            packed = ZizidoZiduraCreateTalkieViewController::packPictures(photos, QStringLiteral("10001"));
            done = true;
        });
        // The GUI thread keeps turning its event loop meanwhile.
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
        ZizidoZiduraCreateTalkieViewController::deletePackedFiles(packed.names);
        state.ResumeTiming();
    }
    state.counters["gui_stall_ms"] = stall;
}
BENCHMARK(BM_PackFivePhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_KeystrokeInLongPost(benchmark::State &state)
{
    prepareHome();
    ZizidoZiduraCreateTalkieViewController composer;
    composer.resize(320, 568);
    composer.loadViewIfNeeded();
    composer.show();
    QString text;
    while (text.size() < 5000)
        text += QStringLiteral("今天大盘走得很稳,券商板块午后拉升,成交明显放大。");
    text.truncate(5000);
    composer.textView()->setPlainText(text);
    composer.textView()->moveCursor(QTextCursor::End);
    QCoreApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        const bool erase = (n++ % 2) == 1;
        QKeyEvent press(QEvent::KeyPress, erase ? Qt::Key_Backspace : Qt::Key_A, Qt::NoModifier,
                        erase ? QString() : QStringLiteral("a"));
        QCoreApplication::sendEvent(composer.textView(), &press);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_KeystrokeInLongPost)->Unit(benchmark::kMillisecond);

} // namespace
