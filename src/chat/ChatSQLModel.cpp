/*
 * Writes and reads one account's friend rows and friend-check time through bound SQL statements.
 * Friend data lives in two places: the FriendList row, which belongs to one owner, and the user
 * cache, which is keyed by user id alone. Storing or updating a friend therefore writes both,
 * while list reads join them and take name, avatar and level through the cache helpers. Writes
 * that must succeed or fail together return before commit() when a step fails, so a new step has
 * to keep that early return.
 */
#include "chat/ChatSQLModel.h"

#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcChatStore, "qmx.chat.store")

namespace {

const QString kFriendTable = QStringLiteral("FriendList");

// Values are stored as text: a missing one as the empty text, never as NULL, so that every
// comparison by owner or friend finds what was written.
QVariant textValue(const QString &text)
{
    // A null QString would be bound as SQL NULL, and "myUserId=?" is never true for NULL, so such
    // a row could be neither found nor deleted again.
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

const QString &insertFriendStatement()
{
    // The five placeholders are filled by position: insertRow() must list its values in this same
    // column order.
    static const QString sql = QStringLiteral(
        "insert into FriendList(myUserId,userId,name,headurl,selfDescription) values (?,?,?,?,?)");
    return sql;
}

bool insertRow(SqlQuery &q, const QString &myUserId, const UserInfo &user, const QString &selfDescription)
{
    if (q.exec({textValue(myUserId), textValue(user.userId), textValue(user.name), textValue(user.headurl),
                textValue(selfDescription)}))
        return true;
    qCWarning(lcChatStore) << "cannot store friend" << user.userId << q.lastError();
    return false;
}

// What the user cache keeps of a friend: id, name, level and avatar (the large avatar is not
// part of a friend row).
UserInfo cachedUser(const UserInfo &user)
{
    return UserInfo::create(user.userId, user.name, user.userLevel, user.headurl);
}

// Number of stored rows matching a condition with bound values; -1 when the table cannot be read.
qint64 countRows(const QString &condition, const QVariantList &values)
{
    // The condition is pasted into the SQL as it stands, so it must be fixed text with a ? for
    // each entry of `values`, in the same order.
    SqlQuery q(QStringLiteral("select count(*) as cnt from FriendList where ") + condition);
    if (!q.exec(values))
        return -1;
    qint64 count = 0;
    while (q.next())
        count = q.integer(QStringLiteral("cnt"));
    return count;
}

} // namespace

bool ChatSQLModel::isExistFriendListData(const QString &myUserId)
{
    return selectFriendCount(myUserId) > 0;
}

qint64 ChatSQLModel::selectFriendCount(const QString &myUserId)
{
    // Turns the -1 of a failed read into 0. A caller that must tell failure from an empty list has
    // to use countRows() itself, as insertFriendRow() does.
    return std::max<qint64>(0, countRows(QStringLiteral("myUserId=?"), {textValue(myUserId)}));
}

QList<FriendBaseItem> ChatSQLModel::selectFriendBaseList(const QString &myUserId)
{
    QList<FriendBaseItem> list;
    // In the joined statement `s` stands for FriendList. The ordering is appended after the
    // condition, and rowid order gives back the order in which replaceFriendRows() inserted the
    // list.
    const QString sql = UserInfoSQL::createSqlWithResult(QStringLiteral("*"), QStringLiteral("userId"), kFriendTable,
                                                         QStringLiteral("s.myUserId=?"))
        + QStringLiteral(" order by s.rowid");
    SqlQuery q(sql);
    if (!q.exec({textValue(myUserId)}))
        return list;
    while (q.next()) {
        FriendBaseItem item;
        item.userId = q.text(QStringLiteral("userId"));
        item.selfDescription = q.text(QStringLiteral("selfDescription"));
        item.name = UserInfoSQL::getUserNameFromUserInfo(q, QStringLiteral("name"));
        item.headurl = UserInfoSQL::getHeaderUrlFromUserInfo(q, QStringLiteral("headurl"));
        item.userLevel = UserInfoSQL::getUserLevelFromUserInfo(q);
        item.bSelected = false;
        list.append(item);
    }
    return list;
}

bool ChatSQLModel::replaceFriendRows(const QString &myUserId, const QList<FriendRow> &rows)
{
    // The same handle goes to the transaction, the delete and the insert, so that all three work
    // on one connection.
    const QSqlDatabase db = QMXDatabase::shareDatabase();
    if (!db.isOpen())
        return false;
    // One transaction for the whole replacement: a failed delete keeps the old list, and no
    // reader ever sees the user without friends half-way.
    SqlTransaction transaction(db);
    if (!SqlQuery::execute(QStringLiteral("delete from FriendList where myUserId=?"), {textValue(myUserId)}, db))
        return false;

    QList<UserInfo> users;
    users.reserve(rows.size());
    for (const FriendRow &row : rows)
        users.append(cachedUser(row.user));
    // A user the cache cannot take (an id that is no number) still becomes a friend row.
    UserInfoSQL::insertOrUpdateUserInfoWithUserInfoArray(users);

    // Prepared once and executed again for each row with new values.
    SqlQuery insert(insertFriendStatement(), db);
    // With an empty list the loop adds nothing and this stays true: the delete alone is committed,
    // and clearing the friends counts as success.
    bool allStored = insert.isPrepared();
    if (insert.isPrepared()) {
        // insertRow() stands left of && so that it still runs after an earlier failure. If the
        // second of three rows fails, the third is stored all the same and the result stays false.
        for (const FriendRow &row : rows)
            allStored = insertRow(insert, myUserId, row.user, row.selfDescription) && allStored;
    }
    // Commits even when a row failed, so the rows that could be written are kept; `allStored` only
    // reports the gap.
    if (!transaction.commit())
        return false;
    return allStored;
}

ChatSQLModel::FriendInsert ChatSQLModel::insertFriendRow(const QString &myUserId, const FriendRow &row)
{
    // Three outcomes: -1 means the table could not be read, so nothing is inserted that might be a
    // duplicate; 1 or more means the friend is there; 0 lets the insert go ahead.
    const qint64 stored = countRows(QStringLiteral("myUserId=? and userId=?"),
                                    {textValue(myUserId), textValue(row.user.userId)});
    if (stored < 0)
        return FriendInsert::Failed;
    if (stored > 0)
        return FriendInsert::AlreadyStored;
    // Reached only for a friend without a row, so a repeated insert leaves the cached name and
    // avatar alone too.
    UserInfoSQL::insertOrUpdateUserInfo({cachedUser(row.user)});
    SqlQuery insert(insertFriendStatement());
    return insertRow(insert, myUserId, row.user, row.selfDescription) ? FriendInsert::Inserted : FriendInsert::Failed;
}

bool ChatSQLModel::updateFriend(const QString &myUserId, const QString &headurl, const QString &name,
                                const QString &maxHeadUrl, const QString &userId, qint64 isVip)
{
    Q_UNUSED(maxHeadUrl); // friend rows keep no large avatar
    if (userId.isEmpty())
        return false;
    const QString sql = UserInfoSQL::createSqlWithResult(QStringLiteral("*"), QStringLiteral("userId"), kFriendTable,
                                                         QStringLiteral("s.myUserId=? and s.userId=?"));
    SqlQuery q(sql);
    // No matching row ends here: this method changes stored friends and never adds one.
    if (!q.exec({textValue(myUserId), textValue(userId)}) || !q.next())
        return false;
    // The row's own name (what the list was last given), the avatar and level the user cache shows.
    const QString storedName = q.text(QStringLiteral("name"));
    const QString storedHeadurl = UserInfoSQL::getHeaderUrlFromUserInfo(q, QStringLiteral("headurl"));
    const qint64 storedLevel = UserInfoSQL::getUserLevelFromUserInfo(q);
    // Ends the read before the transaction below writes to the same table; the values needed from
    // the row have been taken out above.
    q.finish();
    // False here means nothing to do, not an error. A single difference, such as level 0 becoming
    // 1 with the same name and avatar, is enough to rewrite both name and avatar.
    if (storedName == name && storedHeadurl == headurl && storedLevel == isVip)
        return false;
    SqlTransaction transaction;
    UserInfoSQL::insertOrUpdateUserInfoWithUserId(userId, name, isVip, headurl);
    // The && keeps commit() from running when the update fails, so the cache change made just
    // before is not committed without its friend row.
    return SqlQuery::execute(QStringLiteral("update FriendList set name=?,headurl=? where myUserId=? and userId=?"),
                             {textValue(name), textValue(headurl), textValue(myUserId), textValue(userId)})
        && transaction.commit();
}

bool ChatSQLModel::deleteMyFriend(const QString &myUserId, const QString &hisUserId)
{
    // Only this owner's row goes; the user cache entry stays, as it is not tied to one owner.
    return SqlQuery::execute(QStringLiteral("delete from FriendList where myUserId=? and userId=?"),
                             {textValue(myUserId), textValue(hisUserId)});
}

QString ChatSQLModel::selectPutTime(const QString &myUserId)
{
    // Ordered by ID because the loop overwrites `time` on every row, which leaves the value of the
    // highest ID.
    SqlQuery q(QStringLiteral("select time from PutFriendTimeTnterval where myUserId=? order by ID"));
    QString time;
    if (q.exec({textValue(myUserId)})) {
        while (q.next())
            time = q.text(QStringLiteral("time"));
    }
    return time;
}

bool ChatSQLModel::insertOrUpdatePutTime(const QString &myUserId, const QString &time)
{
    SqlTransaction transaction;
    // The insert runs only when the lookup gave an empty text; with a time already stored, &&
    // skips it and the update below does the work.
    if (selectPutTime(myUserId).isEmpty()
        && !SqlQuery::execute(QStringLiteral("insert into PutFriendTimeTnterval(myUserId,time) values(?,?)"),
                              {textValue(myUserId), textValue(time)}))
        return false;
    // Has no limit to one row: if an owner has several, all get the same time, and it no longer
    // matters which one selectPutTime() ends on.
    if (!SqlQuery::execute(QStringLiteral("update PutFriendTimeTnterval set time=? where myUserId=?"),
                           {textValue(time), textValue(myUserId)}))
        return false;
    return transaction.commit();
}
