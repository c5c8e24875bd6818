#include "core/QMXDatabase.h"

#include "platform/ProcessState.h"

#include "core/PropertyList.h"
#include "platform/Paths.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcDatabase, "qmx.database")

namespace {

const QString &connectionName()
{
    static const QString name = QStringLiteral("qmxDb");
    return name;
}

QMutex g_lock;
bool g_open = false;
QString g_directory;
SchemaUpgrade g_lastUpgrade;

} // namespace

QString QMXDatabase::databaseFileName() { return QStringLiteral("qmxDb.sqlite3"); }
QString QMXDatabase::versionFileName() { return QStringLiteral("DatabaseVersion.plist"); }
QString QMXDatabase::versionKey() { return QStringLiteral("OldVersion"); }

QString QMXDatabase::directory()
{
    QMutexLocker lock(&g_lock);
    return g_directory.isEmpty() ? platform::documentsPath() : g_directory;
}

void QMXDatabase::setDirectory(const QString &path)
{
    QMutexLocker lock(&g_lock);
    g_directory = path;
}

QString QMXDatabase::databasePath() { return directory() + QLatin1Char('/') + databaseFileName(); }

QString QMXDatabase::versionFilePath() { return directory() + QLatin1Char('/') + versionFileName(); }

QSqlDatabase QMXDatabase::shareDatabase()
{
    const QString path = databasePath();
    QMutexLocker lock(&g_lock);
    if (g_open)
        return QSqlDatabase::database(connectionName(), false);

    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::contains(connectionName())
            ? QSqlDatabase::database(connectionName(), false)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName());
        db.setDatabaseName(path);
        opened = db.open();
        if (opened) {
            // SQLite opens a damaged file without complaint and fails at the first read; find out
            // now, while the caller can still be told.
            QSqlQuery probe(db);
            opened = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next();
            if (!opened)
                qCWarning(lcDatabase) << "cannot read" << path << probe.lastError().text();
            // Writes go to a write-ahead log that is synced at checkpoints, not at every commit:
            // a stored message costs no disk flush while the user waits, a crash of the program
            // loses nothing committed, and the file stays whole whatever happens.
            if (opened) {
                probe.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
                probe.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            }
        } else {
            qCWarning(lcDatabase) << "cannot open" << path << db.lastError().text();
        }
        if (opened) {
            g_open = true;
            // Dropped with the rest of the process state, together with a folder set for a test.
            platform::processstate::add([] {
                resetShared();
                setDirectory(QString());
            });
            checkDataBaseVersion(db);
            return db;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName());
    return QSqlDatabase();
}

bool QMXDatabase::isOpen()
{
    QMutexLocker lock(&g_lock);
    return g_open;
}

SchemaUpgrade QMXDatabase::lastUpgrade()
{
    QMutexLocker lock(&g_lock);
    return g_lastUpgrade;
}

int QMXDatabase::storedVersion()
{
    const QVariantMap dict = PropertyList::readDictionaryFile(versionFilePath());
    return DatabaseSchema::versionFromValue(dict.value(versionKey()));
}

void QMXDatabase::checkDataBaseVersion(const QSqlDatabase &db)
{
    // Called with the lock held: build the paths without taking it again.
    const QString dir = g_directory.isEmpty() ? platform::documentsPath() : g_directory;
    const QString versionPath = dir + QLatin1Char('/') + versionFileName();

    QVariantMap dict = PropertyList::readDictionaryFile(versionPath);
    const int version = DatabaseSchema::versionFromValue(dict.value(versionKey()));
    if (version >= currentVersion) {
        g_lastUpgrade = SchemaUpgrade();
        g_lastUpgrade.fromVersion = version;
        g_lastUpgrade.reachedVersion = version;
        return;
    }
    // The version is recorded after every step, so a step that fails later does not make the
    // next start repeat the steps that already went through.
    g_lastUpgrade = DatabaseSchema::upgrade(db, version, currentVersion, [&](int reached) {
        dict.insert(versionKey(), QString::number(reached));
        if (!PropertyList::writeFile(versionPath, dict))
            qCWarning(lcDatabase) << "cannot write" << versionPath;
    });
}

void QMXDatabase::resetShared()
{
    QMutexLocker lock(&g_lock);
    if (QSqlDatabase::contains(connectionName())) {
        {
            QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName());
    }
    g_open = false;
    g_lastUpgrade = SchemaUpgrade();
}
