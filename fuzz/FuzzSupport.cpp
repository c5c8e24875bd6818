#include "FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_home;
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

QString homePath() { return g_home ? g_home->path() : QString(); }

void initApplication(int *argc, char ***argv)
{
    if (g_app)
        return;
    g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/qmxfuzz-XXXXXX");
    const QByteArray home = g_home->path().toUtf8();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", home + "/.runtime");
    QDir().mkpath(g_home->path() + "/.runtime");
    QFile::setPermissions(g_home->path() + "/.runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qInstallMessageHandler(quietMessages);
    QApplication::setOrganizationName("QMXquillmarsh");
    QApplication::setApplicationName("QMXquillmarshFuzz");
    // Lives as long as the process: libFuzzer ends with exit(), after which nothing of Qt runs.
    g_app = new QApplication(*argc, *argv);
    // The temporary home goes at exit all the same.
    std::atexit([] { g_home.reset(); });
}

} // namespace fuzz
