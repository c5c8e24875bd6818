// Builds the files the program ships with into the folder given as the first argument:
//   qmxDb.sqlite3          the main database, brought to the current schema by the schema steps
//   DatabaseVersion.plist  the version that database has reached
//   keyboard.sqlite3       the stock database with its tables and version, and, when the stock
//                          list is given as the second argument, one row per entry of that list
//   stocks.csv             the stock list itself (with the second argument), for the stand-in's
//                          simulated market
// A fresh installation copies them into its documents folder, so the first start needs no step.
#include "core/DatabaseSchema.h"
#include "core/PropertyList.h"
#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"
#include "market/StockListing.h"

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

// The entries of the stock list as rows of the stock table, all in one transaction.
bool fillKeyboard(const QSqlDatabase &db, const QList<StockListingEntry> &entries, QString *error)
{
    SqlTransaction transaction(db);
    SqlQuery insert(QStringLiteral("INSERT INTO keyboard (stockId,stockPlateId,dm,fdm,jc,sfdm,py,type,time) "
                                   "VALUES(?,?,?,?,?,?,?,?,?)"),
                    db);
    for (const StockListingEntry &e : entries) {
        if (!insert.exec({e.stockId, e.stockPlateId, e.dm, e.fdm, e.jc, e.sfdm, e.py, e.type, e.time})) {
            *error = QStringLiteral("%1: %2").arg(e.fdm, insert.lastError());
            return false;
        }
    }
    if (!transaction.commit()) {
        *error = QStringLiteral("cannot commit the stock rows");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 3) {
        fail(QStringLiteral("usage: make_bundle_db <output folder> [<stock list csv>]"));
        return 2;
    }
    QList<StockListingEntry> stocks;
    if (args.size() == 3) {
        QString error;
        stocks = StockListing::readFile(args.at(2), &error);
        if (!error.isEmpty() || stocks.isEmpty()) {
            fail(QStringLiteral("%1: %2").arg(args.at(2), error.isEmpty() ? QStringLiteral("no entries") : error));
            return 1;
        }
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
                                          [&stocks](const QSqlDatabase &db, QString *error) {
                                              return DatabaseSchema::createKeyboardDatabase(db, error)
                                                  && fillKeyboard(db, stocks, error);
                                          });
    bool listOk = true;
    if (args.size() == 3) {
        const QString copy = out.filePath(QStringLiteral("stocks.csv"));
        QFile::remove(copy);
        listOk = QFile::copy(args.at(2), copy);
        if (!listOk)
            fail(QStringLiteral("cannot copy the stock list to %1").arg(copy));
    }
    QVariantMap version;
    version.insert(QMXDatabase::versionKey(), QString::number(QMXDatabase::currentVersion));
    const bool versionOk = PropertyList::writeFile(out.filePath(QMXDatabase::versionFileName()), version);
    if (!versionOk)
        fail(QStringLiteral("cannot write the version file"));

    return mainOk && keyboardOk && versionOk && listOk ? 0 : 1;
}
