// Time from start to the first painted frame of the application's window (offscreen), with the
// stand-in servers inside the program (the default start of scripts/run.sh: the stand-in fills
// itself after the first frame) and without them. Each run uses a fresh temporary home, as a first
// start does.
//
// BM_StartToFirstFrame is the program's own time, from its main() to the first frame, as
// --first-frame-exit prints it. Budget with the stand-in: <= 50 ms. BM_ProcessStartToFirstFrame
// is the whole process, from the moment it is started until that line arrives: it adds what the
// system takes to start any process and load its libraries, which differs from machine to machine
// far more than the program does, and carries no budget.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#ifndef QMX_APP_PATH
#define QMX_APP_PATH ""
#endif

namespace {

enum class Clock { Program, Process };

void startToFirstFrame(benchmark::State &state, Clock clock)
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
        const double processSeconds = t.nsecsElapsed() / 1e9;
        // The program's line ("first-frame 31 ms"), which may arrive in pieces.
        static const QRegularExpression printed(QStringLiteral("^first-frame (\\d+(?:\\.\\d+)?) ms$"),
                                                QRegularExpression::MultilineOption);
        QByteArray out = p.readAllStandardOutput();
        QRegularExpressionMatch m = printed.match(QString::fromUtf8(out));
        while (!m.hasMatch() && p.waitForReadyRead(10000)) {
            out += p.readAllStandardOutput();
            m = printed.match(QString::fromUtf8(out));
        }
        if (!m.hasMatch()) {
            state.SkipWithError("the program printed no first-frame time");
            p.kill();
            p.waitForFinished();
            return;
        }
        const double programSeconds = m.captured(1).toDouble() / 1e3;
        state.SetIterationTime(clock == Clock::Program ? programSeconds : processSeconds);
        if (!p.waitForFinished(30000)) {
            state.SkipWithError("the program did not end after its first frame");
            p.kill();
            p.waitForFinished();
            return;
        }
    }
}
void BM_StartToFirstFrame(benchmark::State &state) { startToFirstFrame(state, Clock::Program); }
void BM_ProcessStartToFirstFrame(benchmark::State &state) { startToFirstFrame(state, Clock::Process); }

} // namespace

BENCHMARK(BM_StartToFirstFrame)->ArgName("standin")->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProcessStartToFirstFrame)->ArgName("standin")->Arg(1)->Arg(0)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)->ReportAggregatesOnly(true);
