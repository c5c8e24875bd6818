/*
 * Reads and writes one stored number per user and type in the ViewList table. The read passes its
 * executed query to the converter, which turns a missing query, a missing row or a null column
 * into -1, so callers have one "no choice" value to test. The write finds its row with the same
 * lowest-id order as the read, so it updates the row that a read returns.
 */
#include "market/ViewListSQL.h"

#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"

int ViewListSQL::queryUserJumpToViewOrList(const QString &userId, int viewListModel)
{
    SqlQuery q(QMXDatabase::shareDatabase());
    if (!q.prepare(QStringLiteral("select * from ViewList where userId=? and type=? order by id limit 1")))
        return convertToViewList(nullptr);
    q.bind(userId).bind(viewListModel);
    if (!q.exec())
        return convertToViewList(nullptr);
    return convertToViewList(&q);
}

int ViewListSQL::convertToViewList(SqlQuery *result)
{
    if (!result)
        return -1;
    int value = -1;
    // The cursor must move to the first row before the column is looked at; a null there counts as
    // no choice and leaves -1.
    if (result->next() && result->columnIndex(QStringLiteral("viewlist")) >= 0 && !result->isNull(QStringLiteral("viewlist")))
        value = int(result->integer(QStringLiteral("viewlist")));
    result->finish();
    return value;
}

bool ViewListSQL::updateViewOrList(const QString &userId, int viewListModel, int viewListValue)
{
    const QSqlDatabase db = QMXDatabase::shareDatabase();
    if (!db.isOpen())
        return false;
    // The lookup and the writes that depend on it share one transaction; the early returns below
    // leave before the commit.
    SqlTransaction transaction(db);
    SqlQuery first(db);
    if (!first.prepare(QStringLiteral("select id from ViewList where userId=? and type=? order by id limit 1")))
        return false;
    first.bind(userId).bind(viewListModel);
    if (!first.exec())
        return false;
    bool ok = false;
    if (first.next()) {
        const qint64 id = first.integer(QStringLiteral("id"));
        // The id is copied out first, because a finished query has no current row to read from.
        first.finish();
        // With rows 3 and 7 for one user and type, row 3 gets the value and row 7 is deleted. The
        // delete runs only after a successful update.
        ok = SqlQuery::execute(QStringLiteral("update ViewList set viewlist=? where id=?"), {viewListValue, id}, db)
            // Rows written twice by an older version go: one row per user and type.
            && SqlQuery::execute(QStringLiteral("delete from ViewList where userId=? and type=? and id<>?"),
                                 {userId, viewListModel, id}, db);
    } else {
        first.finish();
        ok = SqlQuery::execute(QStringLiteral("insert into ViewList(userId,type,viewlist) values(?,?,?)"),
                               {userId, viewListModel, viewListValue}, db);
    }
    return ok && transaction.commit();
}
