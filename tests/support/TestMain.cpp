// The main of every test executable: a QApplication on the offscreen platform, with HOME and the
// XDG folders moved into a fresh temporary folder so that no test reads or writes a real user's
// files.
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> g_home;
}

namespace qmxtest {
QString homePath() { return g_home ? g_home->path() : QString(); }
} // namespace qmxtest

int main(int argc, char **argv)
{
    g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/qmxtest-XXXXXX");
    const QByteArray home = g_home->path().toUtf8();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_RUNTIME_DIR", home + "/.runtime");
    QDir().mkpath(g_home->path() + "/.runtime");
    QFile::setPermissions(g_home->path() + "/.runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No session bus in tests: the keychain and other desktop services take their fallbacks.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false;qt.multimedia.*=false");

    QApplication::setOrganizationName("QMXquillmarsh");
    QApplication::setApplicationName("QMXquillmarsh");
    QApplication app(argc, argv);

    ::testing::InitGoogleMock(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    g_home.reset();
    return rc;
}
