/*
 * Keeps a local SQL copy of columns, issues, floors, play positions and the latest message, with
 * rows told apart by their myUserId value. Operations ask owner() for the signed-in user, or take
 * a user id as argument, and stop early when it is empty. Storing a column, floor or position
 * first looks for its row and then inserts or updates, while issue lists are compared with their
 * stored rows and written with REPLACE. Change marks are carried over by later stores until a call
 * clears them, and selectTalkIsNewSQL reads back the newest stored times.
 */
#include "talk/StockTalkSQLManager.h"

#include "core/Session.h"
#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"

#include <optional>

namespace {

// Asked again on each call instead of being kept, so a change of user takes effect with the next
// operation.
QString owner()
{
    return Session::current().userId();
}

// Texts are stored as texts: a null QString would be bound as NULL.
QVariant text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// The one count statement of the position table (one row per user and issue).
bool hasPlayFloorRow(const QString &me, const QString &issueId)
{
    SqlQuery q(QStringLiteral("select count(*) from StockTalkPlayFloor where myUserId=? and issueId=?"));
    // A failed count reads as no row, which sends the callers down their insert path.
    return q.exec({me, text(issueId)}) && q.next() && q.integer(0) > 0;
}

// Serves both the floor and the count getter; `column` names which value to take from the row they
// share. No user, a failed query and a missing row all answer 1, the same value the insert paths
// write for the half they are not given.
int playFloorColumn(const QString &issueId, const QString &column)
{
    const QString me = owner();
    if (me.isEmpty())
        return 1;
    SqlQuery q(QStringLiteral("select * from StockTalkPlayFloor where myUserId=? and issueId=?"));
    if (!q.exec({me, text(issueId)}))
        return 1;
    // The optional keeps a stored 0 apart from a missing row: the first is answered as 0, the
    // second as 1. Should several rows match, the last one read wins.
    std::optional<qint64> last;
    while (q.next())
        last = q.integer(column);
    return last ? int(*last) : 1;
}

// The flag is part of the row's identity: a column that is both subscribed (1) and hosted (0) has
// two separate rows, and finding one says nothing about the other.
bool albumRowExists(const QString &me, const QString &talkId, bool isOrder)
{
    SqlQuery q(QStringLiteral("select count(*) from StockTalkAlbumItemList where myUserId=? and talkId=? and isOrder=?"));
    return q.exec({me, text(talkId), QString::number(isOrder ? 1 : 0)}) && q.next() && q.integer(0) > 0;
}

// The newest value of one column of the user's rows, or nothing.
std::optional<QString> newest(const QString &sql, const QVariantList &values, const QString &column)
{
    SqlQuery q(sql);
    // Takes just the first row, so a statement that can match several has to sort the newest first
    // itself. No row and a failed query both give nullopt, whereas a row with an empty value gives
    // an empty string.
    if (q.exec(values) && q.next())
        return q.text(column);
    return std::nullopt;
}

} // namespace

bool StockTalkSQLManager::updateAlbumItem(const StockTalkAlbumItem &item, bool isOrder)
{
    const QString me = owner();
    if (me.isEmpty())
        return false;
    const QString flag = QString::number(isOrder ? 1 : 0);
    // First sight of the column under this flag: the row starts out marked, and true is answered
    // without looking at the insert's result.
    if (!albumRowExists(me, item.talkId, isOrder)) {
        SqlQuery::execute(QStringLiteral("insert into StockTalkAlbumItemList(myUserId,hostId,lastUpdateTime,orderNum,"
                                         "talkDesc,talkId,talkLogo,talkName,isNew,isOrder) values (?,?,?,?,?,?,?,?,?,?)"),
                          {me, QString::number(item.hostId), text(item.lastUpdateTime), QString::number(item.orderNum),
                           text(item.talkDesc), text(item.talkId), text(item.talkLogo), text(item.talkName),
                           QStringLiteral("1"), flag});
        return true;
    }
    QString storedTime;
    bool storedNew = false;
    SqlQuery q(QStringLiteral("select * from StockTalkAlbumItemList where myUserId=? and talkId=? and isOrder=?"));
    if (q.exec({me, text(item.talkId), flag})) {
        while (q.next()) {
            storedTime = q.text(QStringLiteral("lastUpdateTime"));
            storedNew = q.boolean(QStringLiteral("isNew"));
        }
    }
    // The mark is sticky. With stored time "100" and mark 0, an incoming "100" gives false and
    // "120" gives true; a second "120" still gives true because the mark was stored with the
    // first. If the read above yields nothing, storedTime stays empty and a non-empty time counts
    // as changed.
    const bool isNew = storedNew || storedTime != item.lastUpdateTime;
    // hostId, orderNum and talkDesc are not part of this update, so they keep the values of the
    // first insert.
    SqlQuery::execute(QStringLiteral("update StockTalkAlbumItemList set isNew=?,lastUpdateTime=?,talkLogo=?,talkName=? "
                                     "where myUserId=? and talkId=? and isOrder=?"),
                      {QString::number(isNew ? 1 : 0), text(item.lastUpdateTime), text(item.talkLogo),
                       text(item.talkName), me, text(item.talkId), flag});
    return isNew;
}

void StockTalkSQLManager::updateAlbumItemAndSetNotNewByTalkId(const QString &talkId, const QString &updateTime)
{
    const QString me = owner();
    if (me.isEmpty())
        return;
    bool isOrder = true;
    // Touches one row even when both exist: a hosted row beside a subscribed one keeps its time
    // and mark.
    if (!albumRowExists(me, talkId, true)) {
        if (!albumRowExists(me, talkId, false))
            return;
        isOrder = false;
    }
    // Time and mark have to change together. With the mark alone cleared, the next updateAlbumItem
    // would see a different time and mark the column again.
    SqlQuery::execute(QStringLiteral("update StockTalkAlbumItemList set isNew=?,lastUpdateTime=? where myUserId=? and "
                                     "talkId=? and isOrder=?"),
                      {QStringLiteral("0"), text(updateTime), me, text(talkId), QString::number(isOrder ? 1 : 0)});
}

// Changes the mark and leaves the stored time alone. Nothing is inserted, so a column without a
// row under this flag stays absent.
void StockTalkSQLManager::setAlbumItemIsNew(bool isNew, bool isOrder, const QString &talkId)
{
    const QString me = owner();
    if (me.isEmpty())
        return;
    SqlQuery::execute(QStringLiteral("update StockTalkAlbumItemList set isNew=? where myUserId=? and talkId=? and isOrder=?"),
                      {QString::number(isNew ? 1 : 0), me, text(talkId), QString::number(isOrder ? 1 : 0)});
}

void StockTalkSQLManager::insertTalkIssueSQL(QList<StockTalkIssueItem> &issues)
{
    insertIssues(issues, nullptr);
}

void StockTalkSQLManager::insertTalkIssueSQL(QList<StockTalkIssueItem> &issues, const QString &imGuestUserId)
{
    insertIssues(issues, &imGuestUserId);
}

// Common body of both list forms: a null imGuestUserId means an ordinary list, otherwise it points
// at the id for a twelfth column. Records are changed in place, but with nobody signed in they
// keep the isUpdate they came with.
void StockTalkSQLManager::insertIssues(QList<StockTalkIssueItem> &issues, const QString *imGuestUserId)
{
    const QString me = owner();
    if (me.isEmpty() || issues.isEmpty())
        return;
    // Stays empty for short lists: 20 issues are written one by one, 21 share a transaction. A row
    // that fails to write does not stop the loop, and the commit at the end still runs.
    std::optional<SqlTransaction> transaction;
    if (issues.size() >= IssueTransactionFrom)
        transaction.emplace();

    // Both statements are built once and run again with new values for each issue.
    SqlQuery stored(QStringLiteral("select isUpdate,playNum,lastUpdateTime from StockTalkIssueItemList where issueId=? "
                                   "and myUserId=? and talkId=?"));
    // The order here must match the order of `values` in the loop, because the placeholders are
    // bound by position; the guest id comes last in both.
    const QString columns = QStringLiteral("commentNum,issueId,issueTime,issueTitle,lastUpdateTime,myuserId,guestNames,"
                                           "guestIds,playNum,talkId,isUpdate");
    SqlQuery replace(imGuestUserId
                         ? QStringLiteral("REPLACE INTO StockTalkIssueItemList (%1,imGuestUserId) VALUES(?,?,?,?,?,?,?,?,?,?,?,?)").arg(columns)
                         : QStringLiteral("REPLACE INTO StockTalkIssueItemList (%1) VALUES(?,?,?,?,?,?,?,?,?,?,?)").arg(columns));
    for (StockTalkIssueItem &issue : issues) {
        // Declared inside the loop so that one issue's stored values cannot carry over to the
        // next. An issue without a row is compared with an empty time, 0 plays and no mark.
        QString storedTime;
        qint64 storedPlays = 0;
        qint64 storedMark = 0;
        if (stored.exec({text(issue.issueId), me, text(issue.talkId)})) {
            while (stored.next()) {
                storedTime = stored.text(QStringLiteral("lastUpdateTime"));
                storedPlays = stored.integer(QStringLiteral("playNum"));
                storedMark = stored.integer(QStringLiteral("isUpdate"));
            }
        }
        // Ends the read before the same table is written and before this statement runs again for
        // the next issue.
        stored.finish();

        const bool changed = issue.lastUpdateTime != storedTime;
        // Nothing is written when time and play count both match; the record just takes over the
        // stored mark. A different title or comment count alone does not lead to a write.
        if (!changed && storedPlays == issue.playNum) {
            issue.isUpdate = storedMark != 0;
            continue;
        }
        // A changed issue is marked; one whose play count alone changed keeps the mark it had,
        // so someone else's play does not clear an issue the user has not opened yet.
        const bool mark = changed || storedMark != 0;
        // REPLACE puts a whole new row in place of the one with the same key, so unchanged values
        // are supplied too. With "100", 5 plays and mark 1 stored, an incoming "100" with 7 plays
        // writes 7 and keeps mark 1.
        QVariantList values{QString::number(issue.commentNum), text(issue.issueId), text(issue.issueTime),
                            text(issue.issueTitle),            text(issue.lastUpdateTime), me,
                            text(issue.guestNames),            text(issue.guestIds),    QString::number(issue.playNum),
                            text(issue.talkId),                QString::number(mark ? 1 : 0)};
        if (imGuestUserId)
            values.append(text(*imGuestUserId));
        const bool written = replace.exec(values);
        // The record reports a mark only when the row was written; a failed write leaves isUpdate
        // false even for a changed issue.
        issue.isUpdate = written && mark;
    }
    if (transaction)
        transaction->commit();
}

void StockTalkSQLManager::updateTalkIssueItemSQL(const QString &issueId, const QString &talkId,
                                                 const QString &lastUpdateTime)
{
    const QString me = owner();
    if (me.isEmpty())
        return;
    const QString stored = newest(QStringLiteral("select lastUpdateTime from StockTalkIssueItemList where issueId=? and "
                                                 "myUserId=? and talkId=?"),
                                  {text(issueId), me, text(talkId)}, QStringLiteral("lastUpdateTime"))
                               .value_or(QString());
    // An equal time ends the call before the mark is touched. A missing row reads as an empty
    // time, and the update below then matches nothing, so no issue is created here.
    if (stored == lastUpdateTime)
        return;
    SqlQuery::execute(QStringLiteral("update StockTalkIssueItemList set lastUpdateTime=?, isUpdate=? where myUserId=? "
                                     "and talkId=? and issueId=?"),
                      {text(lastUpdateTime), QStringLiteral("0"), me, text(talkId), text(issueId)});
}

// Writes the mark without the time, so a later insertIssues with an unchanged time finds the
// cleared mark and keeps it.
bool StockTalkSQLManager::updateTalkIssueSQL(const StockTalkIssueItem &item)
{
    const QString me = owner();
    if (me.isEmpty())
        return false;
    return SqlQuery::execute(QStringLiteral("update StockTalkIssueItemList set isUpdate=? where talkId=? and myUserId=? "
                                            "and issueId=?"),
                             {QString::number(item.isUpdate ? 1 : 0), text(item.talkId), me, text(item.issueId)});
}

QList<StockTalkIssueItem> StockTalkSQLManager::selectTalkIssueSQL(const QString &talkId, qint64 firstResult,
                                                                  qint64 maxResult)
{
    QList<StockTalkIssueItem> out;
    const QString me = owner();
    if (me.isEmpty())
        return out;
    // The first limit value is the number of rows to skip and the second a row count, not an end
    // position: 20 and 10 give rows 20 to 29, counted from 0.
    SqlQuery q(QStringLiteral("select * from StockTalkIssueItemList where myUserId=? and talkId=? ORDER BY "
                              "lastUpdateTime DESC limit ?,?"));
    if (!q.exec({me, text(talkId), firstResult, maxResult}))
        return out;
    while (q.next()) {
        StockTalkIssueItem item;
        item.commentNum = q.integer(QStringLiteral("commentNum"));
        item.playNum = q.integer(QStringLiteral("playNum"));
        item.issueId = q.text(QStringLiteral("issueId"));
        item.issueTime = q.text(QStringLiteral("issueTime"));
        item.issueTitle = q.text(QStringLiteral("issueTitle"));
        item.talkId = q.text(QStringLiteral("talkId"));
        item.lastUpdateTime = q.text(QStringLiteral("lastUpdateTime"));
        item.isUpdate = q.boolean(QStringLiteral("isUpdate"));
        item.guestNames = q.text(QStringLiteral("guestNames"));
        item.guestIds = q.text(QStringLiteral("guestIds"));
        out.append(item);
    }
    return out;
}

// Removes the column's issue rows only; floors and play positions are in tables of their own and
// stay.
bool StockTalkSQLManager::deleteTalkIssueSQL(const QString &talkId)
{
    const QString me = owner();
    if (me.isEmpty())
        return false;
    return SqlQuery::execute(QStringLiteral("delete from StockTalkIssueItemList where talkId=? and myUserId=?"),
                             {text(talkId), me});
}

bool StockTalkSQLManager::deleteTalkIssueSQL(const QString &talkId, const QString &issueId)
{
    const QString me = owner();
    if (me.isEmpty())
        return false;
    return SqlQuery::execute(QStringLiteral("delete from StockTalkIssueItemList where talkId=? and myUserId=? and "
                                            "issueId=?"),
                             {text(talkId), me, text(issueId)});
}

bool StockTalkSQLManager::insertPlayItem(const StockTalkPlayItem &item)
{
    const QString me = owner();
    if (me.isEmpty())
        return false;
    // A floor is identified by user, issue and floor number; speakId plays no part in the lookup.
    SqlQuery count(QStringLiteral("select count(*) from StockTalkPlayItemList where myUserId=? and issueId=? and floor=?"));
    const bool exists = count.exec({me, text(item.issueId), item.floor}) && count.next() && count.integer(0) > 0;
    // Runs ahead of the floor's own write and on both paths, so the speaker is handed to the cache
    // even if that write then fails.
    UserInfoSQL::insertOrUpdateUserInfoWithUserId(item.userId, item.userName, item.userLevel, item.headurl);
    if (!exists) {
        // The length is bound as text with six decimals, so 12.5 becomes "12.500000".
        return SqlQuery::execute(QStringLiteral("insert into StockTalkPlayItemList(myUserId,content,floor,headurl,"
                                                "issueId,second,speakId,updateTime,userId,userName) values "
                                                "(?,?,?,?,?,?,?,?,?,?)"),
                                 {me, text(item.content), item.floor, text(item.headurl), text(item.issueId),
                                  QString::number(item.second, 'f', 6), text(item.speakId), text(item.updateTime),
                                  text(item.userId), text(item.userName)});
    }
    return SqlQuery::execute(QStringLiteral("update StockTalkPlayItemList set headurl=?, userName=?, content=? where "
                                            "myUserId=? and issueId=? and floor=?"),
                             {text(item.headurl), text(item.userName), text(item.content), me, text(item.issueId),
                              item.floor});
}

QList<StockTalkPlayItem> StockTalkSQLManager::selectPlayItemByIssueId(const QString &issueId, qint64 fromFloor,
                                                                      qint64 toFloor)
{
    QList<StockTalkPlayItem> out;
    const QString me = owner();
    if (me.isEmpty())
        return out;
    // This condition goes into the statement that createSqlWithResult builds, and its four
    // placeholders are filled in the order written here. Both bounds are inclusive: 3 and 5 give
    // floors 3, 4 and 5 as far as they are stored, and a lower bound above the upper one gives an
    // empty list.
    const QString sql = UserInfoSQL::createSqlWithResult(
        QStringLiteral("*"), QStringLiteral("userId"), QStringLiteral("StockTalkPlayItemList"),
        QStringLiteral("myUserId=? and issueId=? and floor>=? and floor<=? ORDER BY floor ASC"));
    SqlQuery q(sql);
    if (!q.exec({me, text(issueId), fromFloor, toFloor}))
        return out;
    while (q.next()) {
        StockTalkPlayItem item;
        item.content = q.text(QStringLiteral("content"));
        item.floor = q.integer(QStringLiteral("floor"));
        item.second = q.real(QStringLiteral("second"));
        item.issueId = q.text(QStringLiteral("issueId"));
        item.speakId = q.text(QStringLiteral("speakId"));
        item.updateTime = q.text(QStringLiteral("updateTime"));
        item.userId = q.text(QStringLiteral("userId"));
        // insertPlayItem stores no level with the floor, so the level comes through the user cache
        // alone. Name and avatar also pass the name of the floor's own column.
        item.userLevel = UserInfoSQL::getUserLevelFromUserInfo(q);
        item.userName = UserInfoSQL::getUserNameFromUserInfo(q, QStringLiteral("userName"));
        item.headurl = UserInfoSQL::getHeaderUrlFromUserInfo(q, QStringLiteral("headurl"));
        out.append(item);
    }
    return out;
}

// Stores the given floor as it is, without keeping a maximum: 4 after 9 leaves 4.
void StockTalkSQLManager::updatePlayFloorByIssueId(const QString &issueId, qint64 floor)
{
    const QString me = owner();
    if (me.isEmpty())
        return;
    if (!hasPlayFloorRow(me, issueId)) {
        // Floor and count share one row, so the count needs a value here as well. Storing floor 7
        // first gives floor 7 and count 1; a later updatePlayCountByIssueId with 12 changes only
        // the count.
        SqlQuery::execute(QStringLiteral("insert into StockTalkPlayFloor(myUserid,issueId,floor,count) values (?,?,?,?)"),
                          {me, text(issueId), QString::number(floor), QStringLiteral("1")});
        return;
    }
    SqlQuery::execute(QStringLiteral("update StockTalkPlayFloor set floor=? where myUserId=? and issueId=?"),
                      {QString::number(floor), me, text(issueId)});
}

int StockTalkSQLManager::getPlayFloorByIssueId(const QString &issueId)
{
    return playFloorColumn(issueId, QStringLiteral("floor"));
}

void StockTalkSQLManager::updatePlayCountByIssueId(const QString &issueId, qint64 count)
{
    const QString me = owner();
    if (me.isEmpty())
        return;
    // The mirror case of updatePlayFloorByIssueId: a count of 12 stored first gives floor 1 and
    // count 12.
    if (!hasPlayFloorRow(me, issueId)) {
        SqlQuery::execute(QStringLiteral("insert into StockTalkPlayFloor(myUserid,issueId,floor,count) values (?,?,?,?)"),
                          {me, text(issueId), QStringLiteral("1"), QString::number(count)});
        return;
    }
    SqlQuery::execute(QStringLiteral("update StockTalkPlayFloor set count=? where myUserId=? and issueId=?"),
                      {QString::number(count), me, text(issueId)});
}

int StockTalkSQLManager::getPlayCountByIssueId(const QString &issueId)
{
    return playFloorColumn(issueId, QStringLiteral("count"));
}

// `userId` says whose record this is and goes into myUserId; item.userId is a separate value with
// its own column, so the two must not be swapped in the value list.
void StockTalkSQLManager::insertStockTalkMyMsg(const QString &userId, const StockTalkMyMsgItem &item)
{
    if (userId.isEmpty())
        return;
    // The old message goes only when the new one is written.
    SqlTransaction transaction;
    // Leaving here, or after a failed insert below, skips the commit.
    if (!SqlQuery::execute(QStringLiteral("delete from StockTalkMyMsgRecord where myUserId=?"), {userId}))
        return;
    // A sender id that is empty or "0" is not cached. Other senders are passed on with an empty
    // name, their level and the message's picture.
    if (!item.fromUid.isEmpty() && item.fromUid != QLatin1String("0"))
        UserInfoSQL::insertOrUpdateUserInfoWithUserId(item.fromUid, QStringLiteral(""), item.userLevel, item.headOrLogo);
    if (SqlQuery::execute(QStringLiteral("insert into StockTalkMyMsgRecord(cls,content,headOrLogo,msgId,msgLevel,msgTime,"
                                         "msgType,params,issueId,talkId,pkg,pview,title,tpType,userId,myUserId,fromUid)"
                                         "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                          {text(item.cls), text(item.content), text(item.headOrLogo), text(item.msgId),
                           text(item.msgLevel), text(item.msgTime), text(item.msgType), text(item.params),
                           text(item.issueId), text(item.talkId), text(item.pkg), text(item.pview), text(item.title),
                           text(item.tpType), text(item.userId), userId, text(item.fromUid)}))
        transaction.commit();
}

// The four lookups are independent: one that finds nothing does not keep the others from being
// answered.
void StockTalkSQLManager::selectTalkIsNewSQL(const QString &userId, QString &orderTime, QString &createTime,
                                             QString &guestTime, QString &msgTime)
{
    if (userId.isEmpty())
        return;
    const QString albums = QStringLiteral("select lastUpdateTime from StockTalkAlbumItemList where myUserId=? and "
                                          "isOrder=? ORDER BY lastUpdateTime DESC limit 0,1");
    const QString time = QStringLiteral("lastUpdateTime");
    // A row whose time is empty still counts as found and overwrites the caller's value; only a
    // missing row or a failed query leaves it alone. Flag 1 selects subscribed columns here, flag
    // 0 the hosted ones below.
    if (auto t = newest(albums, {userId, QStringLiteral("1")}, time))
        orderTime = *t;
    if (auto t = newest(albums, {userId, QStringLiteral("0")}, time))
        createTime = *t;
    // The id is bound twice because the row must belong to this user and also carry the same id as
    // its guest; issues stored with another guest id are passed over.
    if (auto t = newest(QStringLiteral("select lastUpdateTime from StockTalkIssueItemList where myUserId=? and "
                                       "imGuestUserId=? ORDER BY lastUpdateTime DESC limit 0,1"),
                        {userId, userId}, time))
        guestTime = *t;
    if (auto t = newest(QStringLiteral("select msgTime from StockTalkMyMsgRecord where myUserId=? ORDER BY msgTime "
                                       "DESC limit 0,1"),
                        {userId}, QStringLiteral("msgTime")))
        msgTime = *t;
}
