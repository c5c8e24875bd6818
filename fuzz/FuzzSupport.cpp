#include "FuzzSupport.h"

#include "support/TestEnvironment.h"

#include <QApplication>

#include <cstdlib>

namespace {

QApplication *g_app = nullptr;

void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "fatal: %s\n", qPrintable(message));
        abort();
    }
}

} // namespace

namespace fuzz {

QString homePath() { return qmxtest::homePath(); }

void initApplication(int *argc, char ***argv)
{
    if (g_app)
        return;
    // The tests' environment: a temporary home, the offscreen platform, no session bus.
    qmxtest::prepareEnvironment(QStringLiteral("qmxfuzz"));
    qInstallMessageHandler(quietMessages);
    QApplication::setOrganizationName("QMXquillmarsh");
    QApplication::setApplicationName("QMXquillmarshFuzz");
    // Lives as long as the process: libFuzzer ends with exit(), after which nothing of Qt runs.
    g_app = new QApplication(*argc, *argv);
    // The temporary home goes at exit all the same.
    std::atexit([] { qmxtest::releaseEnvironment(); });
}

} // namespace fuzz
