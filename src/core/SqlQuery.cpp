/*
 * Runs SQL through a prepared Qt query and converts result columns by SQLite's rules. A statement
 * goes through prepare, bind, exec and next, and the column readers all end in value(int), which
 * answers a null variant off a row or for an unknown column. The Qt query exists only if the
 * database was open at construction, so the methods test for it first. Failures are kept as a flag
 * and a text instead of being thrown. The transaction guard at the end works on named savepoints
 * and shares only the logging category with the query class.
 */
#include "core/SqlQuery.h"

#include "core/QMXDatabase.h"

#include <QLoggingCategory>
#include <QSqlError>

#include <atomic>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcSql, "qmx.sql")

SqlQuery::SqlQuery() : SqlQuery(QMXDatabase::shareDatabase()) {}

SqlQuery::SqlQuery(const QSqlDatabase &db) : m_db(db)
{
    // On a closed database m_query stays empty for the life of the object; opening the database
    // later does not revive it.
    if (m_db.isValid() && m_db.isOpen()) {
        m_query.emplace(m_db);
        // Rows can only be walked forwards, which lets the driver skip caching the ones already
        // passed.
        m_query->setForwardOnly(true);
    }
}

SqlQuery::SqlQuery(const QString &sql) : SqlQuery(sql, QMXDatabase::shareDatabase()) {}

SqlQuery::SqlQuery(const QString &sql, const QSqlDatabase &db) : SqlQuery(db)
{
    prepare(sql);
}

bool SqlQuery::fail(const QString &why)
{
    // Always answers false, so a caller can record the reason and return in one statement.
    m_failed = true;
    m_error = why;
    return false;
}

bool SqlQuery::prepare(const QString &sql)
{
    m_sql = sql;
    // Cleared before the attempt: after a failed prepare, exec() refuses to run instead of
    // repeating the previous statement.
    m_prepared = false;
    m_nextPosition = 0;
    m_record = QSqlRecord();
    if (!m_query)
        return fail(QStringLiteral("database not open"));
    if (!m_query->prepare(sql))
        return fail(m_query->lastError().text());
    m_prepared = true;
    m_failed = false;
    m_error.clear();
    return true;
}

SqlQuery &SqlQuery::bind(const QVariant &value)
{
    if (m_query && m_prepared)
        m_query->bindValue(m_nextPosition, value);
    // Positions count from 0, so bind(a).bind(b) fills the first and the second '?'. exec() and
    // prepare() set the count back.
    ++m_nextPosition;
    return *this;
}

SqlQuery &SqlQuery::bind(const QString &placeholder, const QVariant &value)
{
    if (m_query && m_prepared)
        m_query->bindValue(placeholder, value);
    return *this;
}

SqlQuery &SqlQuery::bindAll(const QVariantList &values)
{
    for (const QVariant &v : values)
        bind(v);
    return *this;
}

bool SqlQuery::exec()
{
    // Reset ahead of the checks, so even a failed run leaves no old columns to read and the next
    // bind() starts at the first placeholder again.
    m_record = QSqlRecord();
    m_nextPosition = 0;
    if (!m_query)
        return fail(QStringLiteral("database not open"));
    if (!m_prepared)
        return fail(QStringLiteral("statement not prepared: ") + m_sql);
    if (!m_query->exec())
        return fail(m_query->lastError().text());
    m_failed = false;
    m_error.clear();
    // The column layout is taken once per run and serves name lookups for every row. Statements
    // without a result set keep an empty record, so their readers see NULL.
    if (m_query->isSelect())
        m_record = m_query->record();
    return true;
}

bool SqlQuery::exec(const QVariantList &values)
{
    // Starts again at the first placeholder, so these values overwrite earlier positional binds
    // instead of following them.
    m_nextPosition = 0;
    bindAll(values);
    return exec();
}

bool SqlQuery::next()
{
    return m_query && m_query->isActive() && m_query->next();
}

void SqlQuery::finish()
{
    // The query turns inactive, so isOnRow() is false and values read as NULL, while columnNames()
    // still answers from the kept record.
    if (m_query)
        m_query->finish();
}

bool SqlQuery::isOnRow() const
{
    return m_query && m_query->isActive() && m_query->isValid();
}

int SqlQuery::columnIndex(const QString &column) const
{
    return m_record.indexOf(column);
}

QStringList SqlQuery::columnNames() const
{
    QStringList names;
    for (int i = 0; i < m_record.count(); ++i)
        names << m_record.fieldName(i);
    return names;
}

QVariant SqlQuery::value(int index) const
{
    if (!isOnRow() || index < 0 || index >= m_record.count())
        return {};
    return m_query->value(index);
}

QVariant SqlQuery::value(const QString &column) const
{
    // An unknown name gives index -1, which value(int) turns into a null variant.
    return value(columnIndex(column));
}

bool SqlQuery::isNull(const QString &column) const
{
    return value(column).isNull();
}

QString SqlQuery::text(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return QString();
    return v.toString();
}

namespace {

// Text and blobs go through the prefix parser because QVariant's own conversion gives 0 for
// "12abc", where SQLite gives 12.
qint64 toInteger(const QVariant &v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return SqlQuery::leadingInteger(v.toString());
    case QMetaType::QByteArray:
        return SqlQuery::leadingInteger(QString::fromUtf8(v.toByteArray()));
    case QMetaType::Double: {
        // SQLite truncates towards zero and clamps what does not fit.
        const double d = v.toDouble();
        if (std::isnan(d))
            return 0;
        // The bound is 2^63, the first double beyond the qint64 range. Casting a double outside
        // that range is undefined behaviour, so both ends are clamped before the cast.
        if (d >= 9.2233720368547758e18)
            return std::numeric_limits<qint64>::max();
        if (d <= -9.2233720368547758e18)
            return std::numeric_limits<qint64>::min();
        return static_cast<qint64>(d);
    }
    default:
        return v.toLongLong();
    }
}

} // namespace

qint64 SqlQuery::integer(const QString &column) const
{
    return toInteger(value(column));
}

qint64 SqlQuery::integer(int index) const
{
    return toInteger(value(index));
}

double SqlQuery::real(const QString &column) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString)
        return leadingDouble(v.toString());
    if (v.typeId() == QMetaType::QByteArray)
        return leadingDouble(QString::fromUtf8(v.toByteArray()));
    return v.toDouble();
}

bool SqlQuery::boolean(const QString &column) const
{
    // Goes through the integer conversion, so 0.5 truncates to 0 and reads as false, while NULL
    // and "abc" are false too.
    return integer(column) != 0;
}

int SqlQuery::rowsAffected() const
{
    return m_query ? m_query->numRowsAffected() : -1;
}

QVariant SqlQuery::lastInsertId() const
{
    return m_query ? m_query->lastInsertId() : QVariant();
}

bool SqlQuery::execute(const QString &sql, const QVariantList &values, const QSqlDatabase &db)
{
    SqlQuery q(db);
    // exec() is reached only after a successful prepare, so the logged error belongs to the step
    // that failed.
    if (!q.prepare(sql) || !q.exec(values)) {
        qCWarning(lcSql) << "statement failed:" << sql << q.lastError();
        return false;
    }
    return true;
}

bool SqlQuery::execute(const QString &sql, const QVariantList &values)
{
    return execute(sql, values, QMXDatabase::shareDatabase());
}

namespace {

// The length of the numeric prefix of text from pos on: [sign] digits [. digits] [e [sign] digits]
// (the fraction and exponent only when allowFraction is set). Returns the end position, or pos
// when there are no digits.
qsizetype numericPrefixEnd(const QString &text, qsizetype pos, bool allowFraction)
{
    const qsizetype n = text.size();
    qsizetype i = pos;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        ++i;
        ++digits;
    }
    if (allowFraction && i < n && text[i] == u'.') {
        // Looks ahead with j and accepts the point only if a digit stands on either side: "5." and
        // ".5" are numbers, a lone "." is not.
        qsizetype j = i + 1;
        qsizetype fraction = 0;
        while (j < n && text[j] >= u'0' && text[j] <= u'9') {
            ++j;
            ++fraction;
        }
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    // A sign without digits, as in "-abc", is no number, so the sign is given back too.
    if (digits == 0)
        return pos;
    if (allowFraction && i < n && (text[i] == u'e' || text[i] == u'E')) {
        // The exponent counts only when digits follow: "2e3x" ends after the 3, but "2e+" ends
        // after the 2.
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        const qsizetype expStart = j;
        while (j < n && text[j] >= u'0' && text[j] <= u'9')
            ++j;
        if (j > expStart)
            i = j;
    }
    return i;
}

qsizetype skipBlanks(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return i;
}

} // namespace

qint64 SqlQuery::leadingInteger(const QString &text)
{
    const qsizetype start = skipBlanks(text);
    const qsizetype end = numericPrefixEnd(text, start, false);
    if (end == start)
        return 0;
    bool ok = false;
    // For "  42kg" start is 2 and end is 4, so "42" is converted. The slice holds at least one
    // digit and nothing after the digits, which leaves overflow as the reason for a failure.
    const qint64 v = QStringView(text).mid(start, end - start).toLongLong(&ok);
    if (ok)
        return v;
    // Too many digits for 64 bits: clamp as SQLite does.
    return text[start] == u'-' ? std::numeric_limits<qint64>::min()
                               : std::numeric_limits<qint64>::max();
}

double SqlQuery::leadingDouble(const QString &text)
{
    const qsizetype start = skipBlanks(text);
    const qsizetype end = numericPrefixEnd(text, start, true);
    if (end == start)
        return 0.0;
    return QStringView(text).mid(start, end - start).toDouble();
}

// ---------------------------------------------------------------------------------------------

namespace {
// Atomic because guards may be created on several threads; each gets its own name, so nested
// levels cannot be confused.
std::atomic<quint64> g_savepointCounter{0};
}

SqlTransaction::SqlTransaction() : SqlTransaction(QMXDatabase::shareDatabase()) {}

SqlTransaction::SqlTransaction(const QSqlDatabase &db)
    : m_db(db), m_name(QStringLiteral("qmx_sp_%1").arg(++g_savepointCounter))
{
    // The guard stays inactive, and commit() then answers false while rollback() does nothing.
    if (!m_db.isValid() || !m_db.isOpen())
        return;
    // A savepoint outside any transaction begins one; inside one it nests.
    QSqlQuery q(m_db);
    m_active = q.exec(QStringLiteral("SAVEPOINT ") + m_name);
    if (!m_active)
        qCWarning(lcSql) << "cannot begin a transaction:" << q.lastError().text();
}

SqlTransaction::~SqlTransaction()
{
    // Does nothing after a successful commit(), which has already cleared m_active.
    rollback();
}

bool SqlTransaction::commit()
{
    if (!m_active)
        return false;
    QSqlQuery q(m_db);
    // Releasing the outermost savepoint commits the transaction. Releasing an inner one only
    // merges its work into the enclosing level, whose rollback can still undo it.
    if (!q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name)) {
        qCWarning(lcSql) << "commit failed:" << q.lastError().text();
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void SqlTransaction::rollback()
{
    if (!m_active)
        return;
    // Cleared first, so the rollback is attempted once and the destructor does not repeat it.
    m_active = false;
    QSqlQuery q(m_db);
    // Undo the work, then drop the savepoint itself (which ends the transaction when it was the
    // outermost one).
    q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
    q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}
