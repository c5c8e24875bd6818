/*
 * Keeps a stored count of reminders for a user and room. Raising it first looks for the pair's
 * row, then either writes the old count plus one or inserts a row that starts at 1.
 */
#include "pk/StockTeamPKSQLManager.h"

#include "core/SqlQuery.h"

qint64 StockTeamPKSQLManager::selectRemindCount(const QString &roomId, const QString &myUserId)
{
    SqlQuery q(QStringLiteral("select remindcount from stockTeamPkMyMatch where myUserId=? and roomId=?"));
    q.bind(myUserId).bind(roomId);
    qint64 count = 0;
    if (!q.exec())
        return 0;
    // The last row wins, should an older copy of the table hold two.
    while (q.next())
        count = q.integer(QStringLiteral("remindcount"));
    return count;
}

qint64 StockTeamPKSQLManager::updateRemindCount(const QString &roomId, const QString &myUserId)
{
    SqlQuery q(QStringLiteral("select count(*) as n from stockTeamPkMyMatch where myUserId=? and roomId=?"));
    q.bind(myUserId).bind(roomId);
    if (q.exec() && q.next() && q.integer(QStringLiteral("n")) >= 1) {
        // The old count comes from the last row read, while the update writes to all rows of the
        // pair: rows holding 2 and then 5 both become 6.
        const qint64 n = selectRemindCount(roomId, myUserId) + 1;
        SqlQuery::execute(QStringLiteral("update stockTeamPkMyMatch set remindcount=? where myUserId=? and roomId=?"),
                          {n, myUserId, roomId});
        return n;
    }
    SqlQuery::execute(QStringLiteral("insert into stockTeamPkMyMatch(myUserId,roomId,remindcount) values (?,?,?)"),
                      {myUserId, roomId, 1});
    return 1;
}
