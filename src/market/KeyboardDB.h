#pragma once

#include "market/KeyboardSearchOptions.h"
#include "market/StockInformation.h"
#include "market/StockTable.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

class SqlQuery;

// The stock database "keyboard.sqlite3": every stock, index, plate and shortcut code the user can
// name, with the user's pick history. Every feature that lets the user pick a stock resolves codes,
// names and pinyin initials here.
//
// The file ships in the bundle. At creation the store checks the version of the file in the
// documents folder; a file at version 3 or below (or no usable file) is replaced by the bundle's
// copy: the copy is made next to it first, and the old file is replaced only once the copy is
// complete. A failed copy is reported (lastError()) and the old file stays in use, at its old
// version, so that the next start tries again.
//
// Searches take their options (match mode, limit, shortcut codes and plates) per call. Every
// value is bound; typed text is matched literally, "%" and "_" included. The field searches take
// "?" as any one character (the one wildcard a user can type; in a code it holds a digit's place);
// the exact lookups match it literally.
//
// Main thread only, like all of the program's database work.
class KeyboardDB {
public:
    static constexpr int currentVersion = 4;

    static QString databaseFileName(); // "keyboard.sqlite3"
    static QString defaultPath();      // in the documents folder
    static QString defaultBundleFile(); // the bundle's copy

    // The shared store on the documents folder's file, created at the first call.
    static KeyboardDB *createDateBase();
    // Closes and forgets the shared store; the next createDateBase() opens the file again.
    static void releaseShared();

    // A store on `path` (created or replaced from `bundleFile` as the version step decides).
    explicit KeyboardDB(const QString &path, const QString &bundleFile = defaultBundleFile());
    ~KeyboardDB();
    KeyboardDB(const KeyboardDB &) = delete;
    KeyboardDB &operator=(const KeyboardDB &) = delete;

    QString path() const { return m_path; }
    bool isOpen() const;
    QSqlDatabase database() const { return m_db; }

    // ---- the version step ----
    enum class VersionStep {
        Current,    // the file was at version 4 or above: untouched
        Replaced,   // replaced by the bundle's copy, now at version 4
        CopyFailed, // the bundle's copy could not be made; the old file stays
    };
    // Runs the version step (the constructor does, once).
    VersionStep createTable();
    VersionStep lastVersionStep() const { return m_versionStep; }
    // Why the last version step failed; empty when it did not.
    QString lastError() const { return m_error; }
    // The version row of the file: the first positive value, else the last one read; 0 without a
    // readable version table.
    int getKeyboardDbVersion() const;
    bool saveKeyboardDbVersion(int version);

    // ---- searches ----
    // The entries for typed text, the field chosen by the text:
    //   1 to 6 digits                    dm
    //   letters beginning with "ST"      jc, then py (specially treated stocks' names begin so)
    //   other letters                    py
    //   anything else beginning SH / SZ  py (in any case)
    //   anything else                    jc (a Chinese name)
    // Each field search may return up to the options' limit.
    QList<StockInformation> queryStock(const QString &text, const KeyboardSearchOptions &options) const;
    // The three-level search of one field (StockTable::Field): exact matches, then prefix matches,
    // then matches inside the field; at most the limit in all. "?" matches any one character.
    // Nothing for an empty text, one of 9 characters or more, a dm search for anything but 1 to 6
    // digits or "?", or an unknown field.
    QList<StockInformation> queryStock(const QString &text, int field, const KeyboardSearchOptions &options) const;

    // The one entry that matches the text exactly, by lookup mode:
    //   0 fdm; 1 dm without the Shanghai composite (so "000001" finds the Shenzhen stock);
    //   2 dm; 3 jc; 4 py.
    // Modes 1 and 2 take 1 to 6 digits only. Shortcut codes and plates as the options include
    // them; their conditions and limit are not used. Nothing for no match or an ambiguous one.
    std::optional<StockInformation> queryStockWithInfo(const QString &text, int mode,
                                                       const KeyboardSearchOptions &options = {}) const;
    // Whether a full code is an entry of a kind: 0 an A or B share, 1 one of the four indexes,
    // 2 an entry or plate, 3 an entry or shortcut code, 4 a stock or index.
    bool decideStockIs(int kind, const QString &fullcode) const;
    // Whether the statement yields exactly one row, and that row is the full code.
    bool decideStockInResult(const SqlStatement &statement, const QString &fullcode) const;

    // ---- the pick history ----
    // The most recently picked entries, newest first (20 by default).
    QList<StockInformation> queryHistory(const KeyboardSearchOptions &options = {}) const;
    QList<StockInformation> queryHistoryWithLength(qint64 count, const KeyboardSearchOptions &options = {}) const;
    // Marks the entry of the record's fdm as picked at the record's time.
    bool saveQueryToHistory(const StockInformation &record);

    // ---- the update from the server ----
    // The newest "time" of the table, "0" when it is empty or unreadable.
    QString getTime() const;
    // Writes the rows of an update: new entries are added, known ones (by fdm) get the new values
    // and keep their pick history. From 20 rows on, in one transaction. Rows without fdm are left
    // out. Answers how many rows were written.
    int alignmentResult(const QList<StockInformation> &records);

    // Runs a statement and reads its rows as records.
    QList<StockInformation> executionSQL(const SqlStatement &statement) const;

private:
    bool open();
    void close();
    SqlQuery *prepared(const QString &sql) const;
    QList<StockInformation> search(const QString &text, const QString &field, const KeyboardSearchOptions &options) const;
    bool replaceWithBundle();

    QString m_path;
    QString m_bundleFile;
    QString m_connection;
    QSqlDatabase m_db;
    QString m_error;
    VersionStep m_versionStep = VersionStep::Current;
    // Prepared statements by their text, for the life of the connection.
    mutable QHash<QString, std::shared_ptr<SqlQuery>> m_statements;
};
