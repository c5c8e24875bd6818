// The settings' cache count and clearing on 20,000 files (in 200 folders) while the GUI thread
// keeps its event loop turning: the work runs on the global thread pool, as the settings screen
// runs it, and the benchmark reports the longest time the main thread waited between two turns
// ("longest_gap_ms"). Target: never over 16 ms.
#include "home/ProgramCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>

namespace {

constexpr int kFolders = 200;
constexpr int kFilesPerFolder = 100;

void fill(const QString &root)
{
    for (int f = 0; f < kFolders; ++f) {
        const QString folder = root + QStringLiteral("/qmx/f%1").arg(f);
        QDir().mkpath(folder);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            QFile file(folder + QStringLiteral("/%1.png").arg(i));
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
    }
}

// Runs `work` on the pool and turns the main loop until it is done; answers the longest gap.
template <typename Work>
double longestGap(Work work)
{
    std::atomic<bool> done{false};
    QThreadPool::globalInstance()->start([&] {
        work();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
    QThreadPool::globalInstance()->waitForDone();
    return double(longest) / 1e6;
}

void cacheCountAndClear(benchmark::State &state)
{
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir documents;
        fill(documents.path());
        state.ResumeTiming();
        qint64 bytes = 0;
        worst = std::max(worst, longestGap([&] { bytes = programcache::folderSize(documents.filePath(QStringLiteral("qmx"))); }));
        worst = std::max(worst, longestGap([&] { programcache::clear(documents.path(), documents.filePath(QStringLiteral("qmx"))); }));
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = kFolders * kFilesPerFolder;
    state.counters["longest_gap_ms"] = worst;
}

} // namespace

BENCHMARK(cacheCountAndClear)->Iterations(3)->Unit(benchmark::kMillisecond);
