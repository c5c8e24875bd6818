// Time from process start to the first painted frame of the application's window (offscreen),
// with the stand-in servers inside the program (the default start of scripts/run.sh: the stand-in
// fills itself after the first frame) and without them. Budget with the stand-in: <= 50 ms. Each
// run uses a fresh temporary home, as a first start does.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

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
    const bool standin = state.range(0) != 0;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CACHE_HOME", home.path() + "/.cache");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QStringList arguments{"--first-frame-exit"};
    if (standin)
        arguments.prepend("--standin");
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(app, arguments);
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
        if (!p.waitForFinished(30000)) {
            state.SkipWithError("the program did not end after its first frame");
            p.kill();
            p.waitForFinished();
            return;
        }
    }
}
BENCHMARK(BM_StartToFirstFrame)->ArgName("standin")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
