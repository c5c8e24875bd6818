#pragma once

#include "core/DatabaseSchema.h"

#include <QSqlDatabase>
#include <QString>

// The one shared connection to the main database "qmxDb.sqlite3" in the documents folder.
//
// The connection opens at its first use, from whichever caller comes first, and that first opening
// brings the schema up to date: the version the file has reached is kept under "OldVersion" in
// "DatabaseVersion.plist" next to it, and the outstanding schema steps run in order, each in a
// transaction of its own. A step that fails is rolled back, logged and reported by lastUpgrade();
// the version file then names the last step that succeeded, so the next start tries the failed
// step again. The connection is returned all the same, with the tables it has.
//
// Every feature's SQL class runs its statements on this connection through SqlQuery. Like all of
// the program's database work it is used on the main thread only; the creation is locked so that
// two first callers still open the file and run the steps once.
class QMXDatabase
{
public:
    static constexpr int currentVersion = DatabaseSchema::latestVersion;

    static QString databaseFileName();  // "qmxDb.sqlite3"
    static QString versionFileName();   // "DatabaseVersion.plist"
    static QString versionKey();        // "OldVersion"

    // The open shared connection, or an invalid QSqlDatabase when the file cannot be opened (the
    // folder is missing or not writable, the file is damaged); the next call then tries again.
    static QSqlDatabase shareDatabase();
    static bool isOpen();

    // What the schema check of the current connection did.
    static SchemaUpgrade lastUpgrade();

    // The version stated by the version file: 0 when it is missing, damaged or negative.
    static int storedVersion();

    // The folder of both files: the documents folder unless another one was set.
    static QString directory();
    // Moves both files to another folder (empty: back to the documents folder). Takes effect at
    // the next opening; call resetShared() first when a connection is open.
    static void setDirectory(const QString &path);
    static QString databasePath();
    static QString versionFilePath();

    // Closes and forgets the shared connection; the next shareDatabase() opens the file again and
    // runs the schema check again. Every query on the old connection must be gone.
    static void resetShared();

private:
    static void checkDataBaseVersion(const QSqlDatabase &db);
};
