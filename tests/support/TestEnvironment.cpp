/*
 * Two nested temporary folders hold the state: the process's home and, inside it, the running
 * case's. Entering and leaving a case both go through pointHomeAt(), which moves the environment
 * variables and QSettings together. While there is no process home, beginCase() and endCase() do
 * nothing and homePath() is empty.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> g_home;
std::unique_ptr<QTemporaryDir> g_caseHome;

// HOME and the XDG folders inside `path`. QSettings keeps the configuration folder it found first,
// so it is told as well.
void pointHomeAt(const QString &path)
{
    const QByteArray home = path.toUtf8();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", home + "/.runtime");
    QDir().mkpath(path + "/.runtime");
    // mkpath() leaves the mode to the umask (0755 under 022), but the XDG rules want a runtime
    // folder open to its owner alone, 0700.
    QFile::setPermissions(path + "/.runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, path + "/.config");
}
} // namespace

namespace qmxtest {

void prepareEnvironment(const QString &prefix)
{
    if (g_home)
        return;
    g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + prefix + QStringLiteral("-XXXXXX"));
    pointHomeAt(g_home->path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

void beginCase()
{
    if (!g_home)
        return;
    g_caseHome = std::make_unique<QTemporaryDir>(g_home->path() + QStringLiteral("/case-XXXXXX"));
    pointHomeAt(g_caseHome->path());
}

void endCase()
{
    if (!g_home || !g_caseHome)
        return;
    // Point back first, so that HOME doesn't name a folder already deleted.
    pointHomeAt(g_home->path());
    g_caseHome.reset();
}

void releaseEnvironment()
{
    // Inner folder first: it lies inside g_home's, whose removal is recursive.
    g_caseHome.reset();
    g_home.reset();
}

QString homePath()
{
    if (g_caseHome)
        return g_caseHome->path();
    return g_home ? g_home->path() : QString();
}

} // namespace qmxtest
