/*
 * Keeps one scan time per user as text. Reading takes the last row the query gives, and storing
 * counts the user's rows first to choose between update and insert.
 */
#include "core/UploadContactSQL.h"
#include "core/ChinaTime.h"

#include "core/SqlQuery.h"

UploadContactSQL::UploadContactSQL(const QSqlDatabase &db) : m_db(db) {}

QString UploadContactSQL::timeFormat() { return QStringLiteral("yyyyMMddHHmmss"); }

QString UploadContactSQL::selectContactTime(const QString &userId) const
{
    SqlQuery q(QStringLiteral("select contactTime from TimeTnterval where myUserId=?"), m_db);
    q.bind(userId);
    QString time;
    if (!q.exec())
        return time;
    while (q.next())
        time = q.text(QStringLiteral("contactTime"));
    // No row gives an empty, non-null text, while a failed query has already returned a null one;
    // isEmpty() covers both.
    return time.isNull() ? QString(QLatin1String("")) : time;
}

bool UploadContactSQL::replaceContactTime(const QString &userId, const QDateTime &now) const
{
    const QString text = ChinaTime::toText(now, timeFormat());
    bool exists = false;
    {
        // The block ends this query before the write starts. A failed count leaves exists false,
        // so the insert is tried.
        SqlQuery q(QStringLiteral("select count(*) from TimeTnterval where myUserId=?"), m_db);
        q.bind(userId);
        exists = q.exec() && q.next() && q.integer(0) > 0;
    }
    if (exists)
        return SqlQuery::execute(QStringLiteral("update TimeTnterval set contactTime =? where myUserId =?"),
                                 {text, userId}, m_db);
    return SqlQuery::execute(QStringLiteral("insert into TimeTnterval(contactTime ,myUserId) values(?,?)"),
                             {text, userId}, m_db);
}
