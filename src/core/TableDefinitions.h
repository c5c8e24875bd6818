#pragma once

#include <QString>
#include <QStringList>

// The stored format of the program's SQLite files: every statement that creates or widens a table
// of the main database, grouped by the schema version it brings the file to, and the tables of the
// stock database. The texts are kept exactly as older versions of the program wrote them, so that
// files written by them and files written now look the same to every reader.
namespace TableDefinitions {

// The schema version of the main database that the current program expects.
inline constexpr int mainDatabaseVersion = 16;

// The statements of the step that brings the main database to version (1 ... 16), in the order in
// which they run; empty for any other version.
QStringList mainDatabaseStep(int version);

// The friends' feed keeps the time of its last loads in saveTime and replaces a row by name and
// user, so the row needs a key on both.
QString saveTimeStatement();

// The stock database "keyboard.sqlite3": the stock table, the K-line day cache and the version
// table. keyboardVersionInsert takes the version as its one bound value.
inline constexpr int keyboardDatabaseVersion = 4;
QStringList keyboardDatabaseStatements();
QString keyboardVersionInsert();

} // namespace TableDefinitions
