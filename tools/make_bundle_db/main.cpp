// Builds the files the program ships with into the folder given as the one argument:
//   qmxDb.sqlite3          the main database, brought to the current schema by the schema steps
//   DatabaseVersion.plist  the version that database has reached
//   keyboard.sqlite3       the stock database with its tables and version, without rows
// A fresh installation copies them into its documents folder, so the first start needs no step.
#include "core/DatabaseSchema.h"
#include "core/PropertyList.h"
#include "core/QMXDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QVariantMap>

#include <cstdio>
#include <functional>

namespace {

bool fail(const QString &what)
{
    std::fprintf(stderr, "make_bundle_db: %s\n", qPrintable(what));
    return false;
}

// Creates path afresh and runs build on it.
bool buildDatabase(const QString &path, const std::function<bool(const QSqlDatabase &, QString *)> &build)
{
    QFile::remove(path);
    const QString connection = QStringLiteral("bundle:") + path;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            fail(QStringLiteral("cannot create %1").arg(path));
        } else {
            QString error;
            ok = build(db, &error);
            if (!ok)
                fail(QStringLiteral("%1: %2").arg(path, error));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        fail(QStringLiteral("usage: make_bundle_db <output folder>"));
        return 2;
    }
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.path())) {
        fail(QStringLiteral("cannot create %1").arg(out.path()));
        return 1;
    }

    const bool mainOk = buildDatabase(
        out.filePath(QMXDatabase::databaseFileName()), [](const QSqlDatabase &db, QString *error) {
            const SchemaUpgrade result = DatabaseSchema::upgrade(db, 0, QMXDatabase::currentVersion);
            if (!result.ok)
                *error = QStringLiteral("step %1 failed: %2").arg(result.failedStep).arg(result.error);
            return result.ok;
        });
    const bool keyboardOk = buildDatabase(out.filePath(QStringLiteral("keyboard.sqlite3")),
                                          [](const QSqlDatabase &db, QString *error) {
                                              return DatabaseSchema::createKeyboardDatabase(db, error);
                                          });
    QVariantMap version;
    version.insert(QMXDatabase::versionKey(), QString::number(QMXDatabase::currentVersion));
    const bool versionOk = PropertyList::writeFile(out.filePath(QMXDatabase::versionFileName()), version);
    if (!versionOk)
        fail(QStringLiteral("cannot write the version file"));

    return mainOk && keyboardOk && versionOk ? 0 : 1;
}
