// A phone camera's photo chosen in the photo picker (8000 x 6000, 48 megapixels, JPEG), read as a
// post or a chat reads it (its longer side at most 1280): from the chosen file to the picture
// handed to the screen on the main thread, the decoding on a worker.
//
//   BM_PickPhoto48MP   the read, with the hand-over to the main thread              <= 300 ms
//                      its peak memory above the idle process (peak_above_idle_MB)   <= 150 MB
#include "core/UIImageSize.h"
#include "platform/PhotoPicker.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A line of /proc/self/status in MB ("VmRSS:  1234 kB").
double statusMB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0.0;
}

// The process's peak resident size starts again from what it holds now.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// A photo-like picture: smooth light with fine grain, which a camera's JPEG keeps.
struct CameraPhoto {
    CameraPhoto()
    {
        if (!dir.isValid())
            return;
        path = dir.filePath(QStringLiteral("camera.jpg"));
        QImage image(8000, 6000, QImage::Format_RGB32);
        QLinearGradient sky(0, 0, 8000, 6000);
        sky.setColorAt(0, QColor(70, 120, 190));
        sky.setColorAt(0.6, QColor(220, 200, 160));
        sky.setColorAt(1, QColor(60, 90, 40));
        QPainter(&image).fillRect(image.rect(), sky);
        QRandomGenerator grain(48);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int d = int(grain.bounded(24)) - 12;
                const QRgb p = line[x];
                line[x] = qRgb(qBound(0, qRed(p) + d, 255), qBound(0, qGreen(p) + d, 255), qBound(0, qBlue(p) + d, 255));
            }
        }
        if (!image.save(path, "JPEG", 90))
            path.clear();
    }
    QTemporaryDir dir;
    QString path;
};

void BM_PickPhoto48MP(benchmark::State &state)
{
    static const CameraPhoto photo;
    if (photo.path.isEmpty()) {
        state.SkipWithError("the camera photo could not be written");
        return;
    }
    platform::DesktopPhotoPicker picker;
    // Taken before the first read: a later repetition starts with the memory an earlier one left to
    // the allocator, which belongs to the reads, not to the idle process.
    static const double idle = statusMB("VmRSS:");
    const bool peakKnown = resetPeak();
    for (auto _ : state) {
        bool done = false;
        QSize size;
        picker.readPicture(photo.path, UIImageSize::kUploadReadSide, nullptr, [&](const platform::PickResult &r) {
            done = true;
            size = r.image.size();
        });
        // The main thread sleeps until the answer is posted, as the program's event loop does (the
        // overload with a time limit never waits: it would spin beside the decoding worker).
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (size != QSize(1280, 960)) {
            state.SkipWithError("the photo was not read at its use size");
            return;
        }
    }
    if (peakKnown)
        state.counters["peak_above_idle_MB"] = statusMB("VmHWM:") - idle;
}
BENCHMARK(BM_PickPhoto48MP)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
