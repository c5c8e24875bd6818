#include "platform/Paths.h"

#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>

namespace platform {

namespace {

// Makes the folder unless this process already made it. The paths are asked for all the time (a
// list of avatars asks once per row): a mkdir each time would be wasted work. The path is
// remembered, not a flag, because the folders move with HOME (each test case has its own).
void makeOnce(const QString &path)
{
    static QMutex mutex;
    static QSet<QString> made;
    QMutexLocker lock(&mutex);
    if (made.contains(path))
        return;
    if (QDir().mkpath(path))
        made.insert(path);
}

} // namespace

QString appDataPath()
{
    const QString p = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    makeOnce(p);
    return p;
}

QString documentsPath()
{
    const QString p = appDataPath() + QStringLiteral("/Documents");
    makeOnce(p);
    return p;
}

QString bundlePath() { return QStringLiteral(":/bundle"); }

QString bundleResource(const QString &name) { return bundlePath() + QLatin1Char('/') + name; }

} // namespace platform
