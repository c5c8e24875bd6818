// The main database opened and upgraded from a damaged file: a valid database of some schema
// version with fuzz bytes written over its pages.
//
// Input: byte 0 = the version the file was left at (1 to the latest); then patches, each 3 bytes of offset
// (taken modulo the file's size), 1 byte of length and that many bytes written there.
#include "FuzzSupport.h"

#include "core/DatabaseSchema.h"
#include "core/PropertyList.h"
#include "core/QMXDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdlib>

namespace {

QByteArray g_images[DatabaseSchema::latestVersion + 1];
QString g_dir;

// A fresh database brought to `version`, with a few rows in every table so that the damage can hit
// data pages as well as the schema.
QByteArray makeImage(int version)
{
    const QString path = g_dir + QStringLiteral("/image.sqlite3");
    QFile::remove(path);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("image"));
        db.setDatabaseName(path);
        if (!db.open())
            abort();
        if (!DatabaseSchema::upgrade(db, 0, version).ok)
            abort();
        QStringList tables;
        {
            QSqlQuery q(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), db);
            while (q.next())
                tables << q.value(0).toString();
        }
        for (const QString &table : tables) {
            const QSqlRecord columns = db.record(table);
            for (int row = 0; row < 3; ++row) {
                QStringList names;
                QStringList marks;
                for (int c = 0; c < columns.count(); ++c) {
                    names << QLatin1Char('"') + columns.fieldName(c) + QLatin1Char('"');
                    marks << QStringLiteral("?");
                }
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                   .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
                for (int c = 0; c < columns.count(); ++c)
                    insert.addBindValue(c % 2 ? QVariant(QStringLiteral("sh60000%1").arg(row)) : QVariant(row + c));
                insert.exec(); // a constraint may refuse a row; the others still land
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("image"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        abort();
    return file.readAll();
}

void clearDirectory()
{
    QDir dir(g_dir);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    // Shared memory when there is some: the file is written for every input.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : fuzz::homePath();
    g_dir = base + QStringLiteral("/qmxfuzz-db-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(g_dir);
    std::atexit([] { QDir(g_dir).removeRecursively(); });
    for (int v = 1; v <= DatabaseSchema::latestVersion; ++v)
        g_images[v] = makeImage(v);
    clearDirectory();
    QMXDatabase::setDirectory(g_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int version = 1 + data[0] % DatabaseSchema::latestVersion;
    QByteArray file = g_images[version];
    for (size_t i = 1; i + 4 <= size;) {
        const qsizetype offset = qsizetype((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]) % file.size();
        const size_t len = qMin<size_t>(data[i + 3], size - i - 4);
        for (size_t k = 0; k < len && offset + qsizetype(k) < file.size(); ++k)
            file[offset + k] = char(data[i + 4 + k]);
        i += 4 + len;
    }

    clearDirectory();
    {
        QFile out(QMXDatabase::databasePath());
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
            abort();
    }
    if (!PropertyList::writeFile(QMXDatabase::versionFilePath(),
                                 QVariantMap{{QMXDatabase::versionKey(), QString::number(version)}}))
        abort();

    {
        QSqlDatabase db = QMXDatabase::shareDatabase();
        if (db.isValid()) {
            const SchemaUpgrade upgrade = QMXDatabase::lastUpgrade();
            // The version file names the last step that went through, and a failure says which
            // step it was.
            if (QMXDatabase::storedVersion() != upgrade.reachedVersion)
                abort();
            if (upgrade.ok != (upgrade.reachedVersion == DatabaseSchema::latestVersion))
                abort();
            if (!upgrade.ok && upgrade.failedStep != upgrade.reachedVersion + 1)
                abort();
            // Read back whatever rows survived.
            QStringList tables;
            {
                QSqlQuery q(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), db);
                while (q.next())
                    tables << q.value(0).toString();
            }
            for (const QString &table : tables) {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)))
                    continue;
                while (q.next()) {
                    for (int c = 0; c < q.record().count(); ++c)
                        fuzz::keep(q.value(c));
                }
            }
        }
    }
    QMXDatabase::resetShared();
    return 0;
}
