#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace platform {

QString appDataPath()
{
    const QString p = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(p);
    return p;
}

QString documentsPath()
{
    const QString p = appDataPath() + QStringLiteral("/Documents");
    QDir().mkpath(p);
    return p;
}

QString bundlePath() { return QStringLiteral(":/bundle"); }

QString bundleResource(const QString &name) { return bundlePath() + QLatin1Char('/') + name; }

} // namespace platform
