// Time from process start to the first painted frame of the application's window (offscreen).
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#ifndef QMX_APP_PATH
#define QMX_APP_PATH ""
#endif

static void BM_StartToFirstFrame(benchmark::State &state)
{
    const QString app = QStringLiteral(QMX_APP_PATH);
    if (app.isEmpty()) {
        state.SkipWithError("application not built");
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(app, {"--first-frame-exit"});
        if (!p.waitForReadyRead(10000)) {
            state.SkipWithError("no first frame");
            p.kill();
            p.waitForFinished();
            return;
        }
        const double seconds = t.nsecsElapsed() / 1e9;
        const QByteArray line = p.readAllStandardOutput();
        benchmark::DoNotOptimize(line);
        state.SetIterationTime(seconds);
        p.waitForFinished(10000);
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)
    ->ReportAggregatesOnly(true);
