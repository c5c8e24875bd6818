/*
 * Builds the outside platforms' settings from built-in defaults overlaid with an INI file, and
 * keeps one process-wide copy. current() fills that copy on first use and setCurrent() replaces
 * it, both under one mutex.
 */
#include "net/OpenApiSettings.h"

#include "net/BaseUrls.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

#include <optional>

namespace {
QMutex g_settingsMutex;
// Empty until the first current() or setCurrent(), which tells "not loaded" apart from loaded
// defaults.
std::optional<OpenApiSettings> g_currentSettings;

// A base URL always ends in "/" so that paths can be appended.
QString asBase(const QString &url)
{
    // Empty text stays empty instead of becoming "/"; "host/qmx" becomes "host/qmx/".
    if (url.isEmpty() || url.endsWith(QLatin1Char('/')))
        return url;
    return url + QLatin1Char('/');
}
} // namespace

OpenApiSettings OpenApiSettings::load(const QString &iniPath)
{
    OpenApiSettings s;
    if (iniPath.isEmpty() || !QFile::exists(iniPath))
        return s;
    QSettings ini(iniPath, QSettings::IniFormat);
    auto read = [&ini](const char *key, QString &into, bool base) {
        const QString v = ini.value(QStringLiteral("openapi/") + QLatin1String(key)).toString().trimmed();
        // A missing or blank entry keeps the default, so the file can replace a value but not
        // clear it.
        if (!v.isEmpty())
            into = base ? asBase(v) : v;
    };
    read("weiboBase", s.weiboBase, true);
    read("qqBase", s.qqBase, true);
    read("wechatBase", s.wechatBase, true);
    read("wechatAppId", s.wechatAppId, false);
    read("wechatSecret", s.wechatSecret, false);
    read("qqAppId", s.qqAppId, false);
    read("qqClientSecret", s.qqClientSecret, false);
    read("testBase", s.testBase, true);
    read("testBase2", s.testBase2, true);
    read("speechAppId", s.speechAppId, false);
    read("appStoreId", s.appStoreId, false);
    read("appStoreUrl", s.appStoreUrl, false);
    // A time-out that is no positive number keeps the default.
    if (const int timeout = ini.value(QStringLiteral("openapi/speechTimeoutMs")).toInt(); timeout > 0)
        s.speechTimeoutMs = timeout;
    return s;
}

OpenApiSettings OpenApiSettings::current()
{
    // Held while loading, so threads arriving together read the file once. Callers get a copy that
    // later changes do not affect.
    QMutexLocker lock(&g_settingsMutex);
    if (!g_currentSettings)
        g_currentSettings = load(BaseUrls::settingsFilePath());
    return *g_currentSettings;
}

void OpenApiSettings::setCurrent(const OpenApiSettings &settings)
{
    QMutexLocker lock(&g_settingsMutex);
    g_currentSettings = settings;
}
