#include "core/QMXContactDatabase.h"

#include "platform/Paths.h"
#include "platform/ProcessState.h"
#include "platform/UserDefaults.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <limits>

Q_LOGGING_CATEGORY(lcContactDatabase, "qmx.contactdb")

namespace {

const QString &contactConnectionName()
{
    static const QString name = QStringLiteral("qmxAddrBook");
    return name;
}

// The scan's worker writes while the main thread may mark rows or clean them: give a locked file
// a moment instead of failing at once.
const QString &connectOptions()
{
    static const QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
    return options;
}

QMutex g_contactLock;
bool g_contactOpen = false;
QThread *g_contactOwner = nullptr; // the thread that opened the shared connection
QString g_contactDirectory;

QString directoryLocked()
{
    return g_contactDirectory.isEmpty() ? platform::documentsPath() : g_contactDirectory;
}

bool runStep(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    qCWarning(lcContactDatabase) << "schema step failed:" << sql << q.lastError().text();
    return false;
}

// Opens `name` on `path`; SQLite opens a damaged file without complaint and fails at the first
// read, so a read is tried at once.
bool openOn(QSqlDatabase &db, const QString &path)
{
    db.setDatabaseName(path);
    db.setConnectOptions(connectOptions());
    if (!db.open()) {
        qCWarning(lcContactDatabase) << "cannot open" << path << db.lastError().text();
        return false;
    }
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next())
        return true;
    qCWarning(lcContactDatabase) << "cannot read" << path << probe.lastError().text();
    return false;
}

} // namespace

QString QMXContactDatabase::databaseFileName() { return QStringLiteral("addrbook.sqlite3"); }
QString QMXContactDatabase::versionKey() { return QStringLiteral("contactDatabaseVersion"); }

QString QMXContactDatabase::directory()
{
    QMutexLocker lock(&g_contactLock);
    return directoryLocked();
}

void QMXContactDatabase::setDirectory(const QString &path)
{
    QMutexLocker lock(&g_contactLock);
    g_contactDirectory = path;
}

QString QMXContactDatabase::databasePath() { return directory() + QLatin1Char('/') + databaseFileName(); }

QSqlDatabase QMXContactDatabase::shareDatabase()
{
    QMutexLocker lock(&g_contactLock);
    if (g_contactOpen) {
        // Qt lets no other thread use a connection; such a caller opens one of its own.
        if (g_contactOwner != QThread::currentThread())
            return QSqlDatabase();
        return QSqlDatabase::database(contactConnectionName(), false);
    }

    const QString path = directoryLocked() + QLatin1Char('/') + databaseFileName();
    {
        QSqlDatabase db = QSqlDatabase::contains(contactConnectionName())
            ? QSqlDatabase::database(contactConnectionName(), false)
            : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), contactConnectionName());
        if (openOn(db, path)) {
            g_contactOpen = true;
            g_contactOwner = QThread::currentThread();
            platform::processstate::add([] {
                resetShared();
                setDirectory(QString());
            });
            checkAddrBookDataBaseVersion(db);
            return db;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(contactConnectionName());
    return QSqlDatabase();
}

bool QMXContactDatabase::isOpen()
{
    QMutexLocker lock(&g_contactLock);
    return g_contactOpen;
}

int QMXContactDatabase::storedVersion()
{
    const qint64 v = platform::UserDefaults::standard().integer64(versionKey(), 0);
    if (v < 0)
        return 0;
    return int(qMin<qint64>(v, std::numeric_limits<int>::max()));
}

QSqlDatabase QMXContactDatabase::openConnection(const QString &name)
{
    const QString path = databasePath();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (openOn(db, path))
            return db;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return QSqlDatabase();
}

void QMXContactDatabase::closeConnection(const QString &name)
{
    // Removing closes it; no handle is fetched, so this works from any thread.
    if (QSqlDatabase::contains(name))
        QSqlDatabase::removeDatabase(name);
}

void QMXContactDatabase::resetShared()
{
    QMutexLocker lock(&g_contactLock);
    closeConnection(contactConnectionName());
    g_contactOpen = false;
    g_contactOwner = nullptr;
}

bool QMXContactDatabase::createAddrBookTables(const QSqlDatabase &db)
{
    return runStep(db, QStringLiteral("CREATE TABLE IF NOT EXISTS ContactDataBase(ID INTEGER PRIMARY KEY "
                                      "AUTOINCREMENT,phoneNumber TEXT,contactName TEXT,photoId TEXT,myUserId "
                                      "TEXT,type TEXT)"));
}

bool QMXContactDatabase::alterTablesWithVersion1(const QSqlDatabase &db)
{
    return runStep(db, QStringLiteral("CREATE TABLE IF NOT EXISTS TimeTnterval(ID INTEGER PRIMARY KEY "
                                      "AUTOINCREMENT, contactTime TEXT , myUserId TEXT)"));
}

bool QMXContactDatabase::alterTablesWithVersion2(const QSqlDatabase &db)
{
    return runStep(db, QStringLiteral("alter table ContactDataBase add isUpload INTEGER"));
}

bool QMXContactDatabase::hasContactTable(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type=? AND name=?")))
        return false;
    q.addBindValue(QStringLiteral("table"));
    q.addBindValue(QStringLiteral("ContactDataBase"));
    return q.exec() && q.next() && q.value(0).toLongLong() > 0;
}

bool QMXContactDatabase::checkAddrBookDataBaseVersion(const QSqlDatabase &db)
{
    // A negative version is no version a file ever reached: start from the beginning, which the
    // "IF NOT EXISTS" of the first two steps makes safe on a file that has their tables.
    //
    // The defaults outlive the file: a file that was deleted (and made again, empty, at the start)
    // or emptied has no table at all, whatever version the defaults remember, and starts from the
    // beginning too. Without that it would stay without tables, and every scan would fail on it.
    int version = storedVersion();
    if (!hasContactTable(db)) {
        if (version != 0)
            qCWarning(lcContactDatabase) << "the address-book file has no tables (version" << version
                                         << "was recorded): making them again";
        version = 0;
    }
    if (version > currentVersion)
        return true;

    using Step = bool (*)(const QSqlDatabase &);
    static constexpr Step steps[currentVersion] = {createAddrBookTables, alterTablesWithVersion1,
                                                   alterTablesWithVersion2};
    for (int next = version; next < currentVersion; ++next) {
        if (!steps[next](db))
            return false; // the version stays as it was: the next opening tries again
    }
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setString(versionKey(), QString::number(currentVersion));
    defaults.synchronize();
    return true;
}
