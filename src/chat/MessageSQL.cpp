/*
 * Reads and writes notice rows of the table mymsg through SqlQuery. The reads share one path: a
 * condition and its values go to readNotices, UserInfoSQL builds the joined select around them,
 * and convertToMsgList turns the rows into records; the single-row lookups then keep the first.
 * The writes are single statements, and the updates find their row by tableId, so a record has to
 * be read or found before it can be rewritten. Answering friend requests combines both: read the
 * open ones, change the copies, write them back.
 */
#include "chat/MessageSQL.h"

#include "chat/MainMessageSQL.h"
#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"

namespace {

const QString kNoticeTable = QStringLiteral("mymsg");

// Keeps system messages, whose sender is empty or "0", from creating an entry in the user cache.
bool isNoticeSender(const QString &fromUid)
{
    return !fromUid.isEmpty() && fromUid != QLatin1String("0");
}

// The joined rows of a condition (with '?' placeholders for `values`).
QList<Msg> readNotices(const QString &condition, const QVariantList &values)
{
    // fromUid is the column the user cache is joined on. Conditions name their columns with "s."
    // so they mean the notice table even where the joined table has a column of the same name.
    const QString sql = UserInfoSQL::createSqlWithResult(QStringLiteral("*"), QStringLiteral("fromUid"), kNoticeTable, condition);
    SqlQuery query;
    // The checks run in order and stop at the first failure. An empty statement, a failed prepare
    // and a failed exec give the same empty list as a query without rows, so callers cannot tell
    // them apart.
    if (sql.isEmpty() || !query.prepare(sql) || !query.exec(values))
        return {};
    return MessageSQL::convertToMsgList(query);
}

std::optional<Msg> firstNotice(const QList<Msg> &rows)
{
    // first() must not be called on an empty list.
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

} // namespace

std::optional<Msg> MessageSQL::getLastMsgByUserId(const QString &userId)
{
    // tableId breaks ties: of two notices with the same msgTime and tableId 7 and 9, row 9 is
    // returned.
    return firstNotice(readNotices(QStringLiteral("s.userId=? order by s.msgTime desc, s.tableId desc limit 1"), {userId}));
}

std::optional<Msg> MessageSQL::getMsgByUserIdWihtTypeAndLevelAndParams(const QString &userId, const QString &msgType,
                                                                      qint32 msgLevel, const QString &params)
{
    return firstNotice(readNotices(QStringLiteral("s.userId=? and s.msgType=? and s.msgLevel=? and s.params=? "
                                           "order by s.msgTime desc, s.tableId desc limit 1"),
                            {userId, msgType, msgLevel, params}));
}

std::optional<Msg> MessageSQL::getMsgByUserIdAndMsgId(const QString &userId, const QString &msgId)
{
    return firstNotice(readNotices(QStringLiteral("s.userId=? and s.msgId=? order by s.msgTime desc, s.tableId desc limit 1"),
                                   {userId, msgId}));
}

QList<Msg> MessageSQL::getMsgListByPage(const QString &userId, qint32 firstResult, qint32 maxResult)
{
    if (firstResult < 0 || maxResult <= 0)
        return {};
    // The limit is bound before the offset, so the arguments swap places here: firstResult 40 with
    // maxResult 20 gives rows 41 to 60. The tableId tie-break fixes the order of rows with equal
    // msgTime, so consecutive pages neither repeat nor skip them.
    return readNotices(QStringLiteral("s.userId=? order by s.msgTime desc, s.tableId desc limit ? offset ?"),
                      {userId, maxResult, firstResult});
}

void MessageSQL::insertMsg(const Msg &msg, const QString &userId)
{
    if (userId.isEmpty())
        return;
    // The level has no column in the insert below; reads get it back only through the join with
    // the user cache.
    if (isNoticeSender(msg.fromUid))
        UserInfoSQL::insertOrUpdateUserInfoWithUserId(msg.fromUid, QString(), msg.userLevel, msg.headOrLogo);
    // Thirteen columns take twelve values because flag is the literal 0; msg.flag and msg.userId
    // are ignored. The values must stay in column order.
    SqlQuery::execute(QStringLiteral("insert into mymsg(userId,msgId,msgType,msgTime,msgLevel,tpType,headOrLogo,title,"
                                     "content,params,view,flag,fromUid) values(?,?,?,?,?,?,?,?,?,?,?,0,?)"),
                      {userId, msg.msgId, msg.msgType, msg.msgTime, msg.msgLevel, msg.tpType, msg.headOrLogo,
                       msg.title, msg.content, msg.params, msg.view, msg.fromUid});
}

void MessageSQL::updateMsgByTableId(qint32 tableId, qint32 flag, const QString &msgTime, const Msg *msg)
{
    if (msg) {
        SqlQuery::execute(QStringLiteral("update mymsg set msgTime=?,flag=?,title=?,fromUid=? where tableId=?"),
                          {msgTime, flag, msg->title, msg->fromUid, tableId});
    } else {
        SqlQuery::execute(QStringLiteral("update mymsg set msgTime=?,flag=? where tableId=?"), {msgTime, flag, tableId});
    }
}

void MessageSQL::updateMsgByTableId(qint32 tableId, const Msg &msg)
{
    // msgTime is left alone, so the row keeps its place in the newest-first order.
    SqlQuery::execute(QStringLiteral("update mymsg set content=?,flag=?,msgLevel=?,tpType=?,fromUid=? where tableId=?"),
                      {msg.content, msg.flag, msg.msgLevel, msg.tpType, msg.fromUid, tableId});
}

void MessageSQL::updateMsgByTableIdForAll(qint32 tableId, const Msg &msg)
{
    // msgId, params, view and flag keep their stored values.
    SqlQuery::execute(QStringLiteral("update mymsg set msgTime=?,headOrLogo=?,title=?,content=?,msgType=?,msgLevel=?,"
                                     "tpType=?,fromUid=? where tableId=?"),
                      {msg.msgTime, msg.headOrLogo, msg.title, msg.content, msg.msgType, msg.msgLevel, msg.tpType,
                       msg.fromUid, tableId});
}

void MessageSQL::answerFriendRequest(Msg &msg, bool accepted)
{
    // Only the record in memory changes; the caller has to store it.
    msg.content = accepted ? QStringLiteral("你已同意对方请求，并将其加为好友") : QStringLiteral("你已忽略该请求");
    msg.tpType = 2;
    msg.msgLevel = accepted ? 3 : 4;
    msg.rowHeight = 0;
}

void MessageSQL::answerFriendRequestsFrom(const QString &userId, const QString &fromUid, bool accepted)
{
    if (userId.isEmpty() || fromUid.isEmpty())
        return;
    // Level 1 is the open state and an answer sets 3 or 4, so answered requests no longer match
    // and a second call changes nothing. No order is needed since the whole result is rewritten.
    const QList<Msg> asking = readNotices(QStringLiteral("s.userId=? and s.msgType=? and s.msgLevel=? and s.fromUid=?"),
                                          {userId, QStringLiteral("fr"), 1, fromUid});
    // Works on a copy, as the list is const; the copy carries the values read from the row, so the
    // wide update writes the unanswered fields back as they were.
    for (Msg msg : asking) {
        answerFriendRequest(msg, accepted);
        updateMsgByTableIdForAll(msg.tableId, msg);
    }
}

QList<Msg> MessageSQL::convertToMsgList(SqlQuery &query)
{
    QList<Msg> result;
    while (query.next()) {
        // The shared row reader fills the common fields; the sender and the level from the joined
        // user cache are added on top.
        Msg msg = MainMessageSQL::msgOfRow(query);
        msg.fromUid = query.text(QStringLiteral("fromUid"));
        msg.userLevel = UserInfoSQL::getUserLevelFromUserInfo(query);
        result.append(msg);
    }
    query.finish();
    return result;
}
