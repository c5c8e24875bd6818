/*
 * Reads and writes the signed-in user's stored papers. Each method takes the user id from the
 * session first and leaves the table alone when it is empty. A received page goes through the
 * insert, which looks up each paper's stored time before deciding whether to write; the select
 * reads those rows back a page at a time.
 */
#include "paper/SubscriptionSQL.h"

#include "core/Session.h"
#include "core/SqlQuery.h"

#include <optional>

void SubscriptionSQL::insertSubscriptionSQL(QList<SubscribedNPListItem> &array) const
{
    const QString me = Session::current().userId();
    if (me.isEmpty() || array.isEmpty())
        return;
    // A long page groups its writes: one commit instead of one per paper.
    std::optional<SqlTransaction> transaction;
    if (array.size() > PageSize)
        transaction.emplace();
    SqlQuery stored(QStringLiteral("SELECT isUpdate,time FROM SubscriptionPaper WHERE paperId=? AND myUserId=?"));
    SqlQuery replace(QStringLiteral("REPLACE INTO SubscriptionPaper (headurl,paperId,paperName,time,userId,myuserId,"
                                    "isUpdate) VALUES(?,?,?,?,?,?,1)"));
    for (SubscribedNPListItem &paper : array) {
        QString storedTime;
        qint64 storedMark = 0;
        // With no stored row storedTime stays null, which compares equal to an empty text, so an
        // unseen paper that arrives without a time is not written.
        if (stored.exec({paper.paperId, me}) && stored.next()) {
            storedMark = stored.integer(QStringLiteral("isUpdate"));
            storedTime = stored.text(QStringLiteral("time"));
        }
        // Ends the read before the same row is replaced and before the statement runs again for
        // the next paper.
        stored.finish();
        // Any difference counts, not only a later time: stored "200" and received "100" also
        // rewrites the row and marks the paper.
        if (paper.updateTime != storedTime) {
            // Null texts would be stored as NULL; the columns hold texts.
            paper.isUpdate = replace.exec({paper.headurl.isNull() ? QStringLiteral("") : paper.headurl, paper.paperId,
                                           paper.paperName.isNull() ? QStringLiteral("") : paper.paperName,
                                           paper.updateTime, paper.userId.isNull() ? QStringLiteral("") : paper.userId,
                                           me});
        } else if (storedMark != 0) {
            paper.isUpdate = true;
        }
    }
    if (transaction)
        transaction->commit();
}

void SubscriptionSQL::selectSubscriptionSQL(QList<SubscribedNPListItem> &array, int page) const
{
    const QString me = Session::current().userId();
    if (me.isEmpty() || page < 1)
        return;
    SqlQuery q(QStringLiteral("SELECT * FROM SubscriptionPaper WHERE myUserId=? ORDER BY time DESC LIMIT ?,20"));
    // The offset of the page's first row: page 1 gives 0, page 3 gives 40. The 20 in the
    // statement's text has to stay equal to PageSize, or pages would overlap or leave gaps.
    if (!q.exec({me, qint64(page) * PageSize - PageSize}))
        return;
    while (q.next()) {
        SubscribedNPListItem item;
        item.headurl = q.text(QStringLiteral("headurl"));
        item.paperId = q.text(QStringLiteral("paperId"));
        item.paperName = q.text(QStringLiteral("paperName"));
        item.updateTime = q.text(QStringLiteral("time"));
        item.userId = q.text(QStringLiteral("userId"));
        item.isUpdate = q.boolean(QStringLiteral("isUpdate"));
        array.append(item);
    }
}

bool SubscriptionSQL::updateSubscriptionSQL(const SubscribedNPListItem &item) const
{
    const QString me = Session::current().userId();
    if (me.isEmpty())
        return false;
    // An UPDATE that matches no row still succeeds, so true does not prove that the paper was
    // stored.
    return SqlQuery::execute(QStringLiteral("UPDATE SubscriptionPaper SET isUpdate=? WHERE paperId=? AND myUserId=?"),
                             {item.isUpdate ? 1 : 0, item.paperId, me});
}

bool SubscriptionSQL::deleteSubscriptionSQL(const SubscribedNPListItem &item) const
{
    const QString me = Session::current().userId();
    if (me.isEmpty())
        return false;
    return SqlQuery::execute(QStringLiteral("DELETE FROM SubscriptionPaper WHERE paperId=? AND myUserId=?"),
                             {item.paperId, me});
}
