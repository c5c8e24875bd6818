#pragma once

#include <QSqlDatabase>
#include <QString>

// The address-book database "addrbook.sqlite3" in the documents folder: the phone numbers that the
// address-book scan found, per signed-in user, and the time of each user's last throttled scan.
//
// Like the main database it has one shared connection, opened at its first use under a lock, and
// that first opening brings the tables up to date. The version the file has reached is kept in the
// user defaults under "contactDatabaseVersion" (decimal text; a missing, unreadable or negative
// value counts as 0). The defaults outlive the file, so a file without the contact table (deleted
// and made again empty, or emptied) counts as version 0 whatever they say, and gets its tables
// again. The steps run in order; the first one that fails stops the check and the version is left
// as it was, so the next opening (in a later process) tries again.
//
// Qt SQL connections belong to the thread that opened them: the shared one is the main thread's.
// The scan, which runs on a worker, opens a connection of its own with openConnection() once the
// shared one exists (and so the tables do).
class QMXContactDatabase
{
public:
    static constexpr int currentVersion = 3;

    static QString databaseFileName(); // "addrbook.sqlite3"
    static QString versionKey();       // "contactDatabaseVersion"

    // The open shared connection, or an invalid QSqlDatabase when the file cannot be opened (the
    // next call then tries again) or when asked from another thread than the one that opened it.
    static QSqlDatabase shareDatabase();
    static bool isOpen();

    // The version the user defaults state (0 for none, text that is no number, or below 0).
    static int storedVersion();

    // The folder of the file: the documents folder unless another one was set. Takes effect at the
    // next opening; call resetShared() first when a connection is open.
    static QString directory();
    static void setDirectory(const QString &path);
    static QString databasePath();

    // A connection of its own on the file for the calling thread, under `name` (unique per use).
    // Invalid when the file cannot be opened. Close it with closeConnection() on the same thread
    // once every query on it is gone.
    static QSqlDatabase openConnection(const QString &name);
    static void closeConnection(const QString &name);

    // Closes and forgets the shared connection; the next shareDatabase() opens the file again and
    // checks the version again.
    static void resetShared();

    // The steps, each one statement on `db`; false when it failed.
    static bool createAddrBookTables(const QSqlDatabase &db);   // reaches version 1
    static bool alterTablesWithVersion1(const QSqlDatabase &db); // reaches version 2
    static bool alterTablesWithVersion2(const QSqlDatabase &db); // reaches version 3

    // Whether the file has the table of the first step.
    static bool hasContactTable(const QSqlDatabase &db);

    // Runs the steps after the stored version on `db` (all of them on a file without the contact
    // table) and then writes the version; nothing at all when the stored version is above the
    // current one and the file has its table. False when a step failed (the version is then not
    // written).
    static bool checkAddrBookDataBaseVersion(const QSqlDatabase &db);
};
