#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

// The one way the program runs SQL: prepare a statement, bind every value (never format a value
// into the text), execute, walk the rows and read columns by name.
//
//     SqlQuery q;                                   // on the shared main database
//     q.prepare("select info_user_name from user_info where info_user_id=?");
//     q.bind(userId);
//     if (q.exec() && q.next())
//         name = q.text("info_user_name");
//
// A query on a database that is not open fails quietly: exec() and next() answer false, the
// readers answer empty texts and zeros, and lastError() says why. Readers follow SQLite's own
// conversions: NULL reads as the empty text or 0, a text column read as a number yields the number
// its text starts with ("12abc" -> 12), and column names match without regard to case.
class SqlQuery
{
public:
    // A query on the shared main database (QMXDatabase::shareDatabase()).
    SqlQuery();
    explicit SqlQuery(const QSqlDatabase &db);
    // Prepares sql on the shared main database at once.
    explicit SqlQuery(const QString &sql);
    SqlQuery(const QString &sql, const QSqlDatabase &db);

    SqlQuery(const SqlQuery &) = delete;
    SqlQuery &operator=(const SqlQuery &) = delete;

    bool prepare(const QString &sql);
    // Binds the next positional placeholder ('?'), in order of appearance. Qt binds a null
    // QString (QString()) as NULL and an empty one ("") as the empty text.
    SqlQuery &bind(const QVariant &value);
    // Binds a named placeholder (":name", the colon included).
    SqlQuery &bind(const QString &placeholder, const QVariant &value);
    SqlQuery &bindAll(const QVariantList &values);

    // Runs the prepared statement with the values bound since the last run; the same prepared
    // statement can be run again with new values. For a query, stands before the first row.
    bool exec();
    // Binds values positionally (replacing earlier positional binds) and runs.
    bool exec(const QVariantList &values);
    // Advances to the next row; false after the last one.
    bool next();
    // Ends the current result set but keeps the prepared statement for another run.
    void finish();

    bool isPrepared() const { return m_prepared; }
    // True while the query stands on a row.
    bool isOnRow() const;

    // Readers of the current row. An unknown column or no current row reads as NULL.
    QVariant value(const QString &column) const;
    QVariant value(int index) const;
    bool isNull(const QString &column) const;
    QString text(const QString &column) const;
    qint64 integer(const QString &column) const;
    qint64 integer(int index) const;
    double real(const QString &column) const;
    bool boolean(const QString &column) const;
    // Position of a column in the result, -1 when there is none.
    int columnIndex(const QString &column) const;
    QStringList columnNames() const;

    int rowsAffected() const;
    QVariant lastInsertId() const;
    // Whether the most recent prepare or exec failed.
    bool failed() const { return m_failed; }
    QString lastError() const { return m_error; }
    QSqlDatabase database() const { return m_db; }

    // Runs one statement with positional values on db; true on success. Failures are logged.
    static bool execute(const QString &sql, const QVariantList &values, const QSqlDatabase &db);
    // The same on the shared main database.
    static bool execute(const QString &sql, const QVariantList &values = {});

    // SQLite's reading of a text as a number: leading blanks, a sign and the digits it starts with.
    static qint64 leadingInteger(const QString &text);
    static double leadingDouble(const QString &text);

private:
    bool fail(const QString &why);

    QSqlDatabase m_db;
    std::optional<QSqlQuery> m_query;
    QSqlRecord m_record;
    QString m_sql;
    QString m_error;
    int m_nextPosition = 0;
    bool m_prepared = false;
    bool m_failed = false;
};

// A transaction guard: begins on construction, rolls back on destruction unless commit() was
// called. Guards nest (each level is a savepoint), so a function that needs a transaction can
// take one whether or not its caller already holds one.
class SqlTransaction
{
public:
    // A transaction on the shared main database.
    SqlTransaction();
    explicit SqlTransaction(const QSqlDatabase &db);
    ~SqlTransaction();

    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    // Whether the transaction began and has been neither committed nor rolled back.
    bool isActive() const { return m_active; }
    bool commit();
    void rollback();

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_active = false;
};
