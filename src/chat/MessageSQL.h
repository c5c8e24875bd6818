#pragma once

#include "chat/Msg.h"

#include <QList>
#include <QString>

#include <optional>

class SqlQuery;

// The message centre's notices kept on the phone (table mymsg of the main database), one set per
// signed-in user: the owner is the user id the caller gives, never the record's own. Every read
// joins the user cache on the sender (fromUid), so a row carries the sender's current level, and
// orders by msgTime as text, newest first. Rows are never deleted here: a notice the user answered
// stays, rewritten.
//
// Every value is bound and compared exactly as text; a database failure stores nothing and reads
// as none or an empty list.
class MessageSQL {
public:
    // The user's newest row.
    static std::optional<Msg> getLastMsgByUserId(const QString &userId);
    // The user's newest row of exactly that kind, level and params.
    static std::optional<Msg> getMsgByUserIdWihtTypeAndLevelAndParams(const QString &userId, const QString &msgType,
                                                                      qint32 msgLevel, const QString &params);
    // The user's newest row of that server id.
    static std::optional<Msg> getMsgByUserIdAndMsgId(const QString &userId, const QString &msgId);
    // The user's rows newest first, skipping `firstResult`, at most `maxResult`.
    static QList<Msg> getMsgListByPage(const QString &userId, qint32 firstResult, qint32 maxResult);
    // Stores a new row of `userId` with flag 0; a real sender (fromUid not empty, not "0") is
    // cached in the user cache with the record's level and avatar first. Nothing for an empty user.
    static void insertMsg(const Msg &msg, const QString &userId);
    // msgTime and flag; with a record also its title and fromUid.
    static void updateMsgByTableId(qint32 tableId, qint32 flag, const QString &msgTime, const Msg *msg);
    // content, flag, msgLevel, tpType and fromUid of the record.
    static void updateMsgByTableId(qint32 tableId, const Msg &msg);
    // msgTime, headOrLogo, title, content, msgType, msgLevel, tpType and fromUid of the record.
    static void updateMsgByTableIdForAll(qint32 tableId, const Msg &msg);
    // A friend request as the user answered it: accepted it reads "你已同意对方请求，并将其加为好友"
    // (tpType 2, level 3), ignored "你已忽略该请求" (tpType 2, level 4); its height is measured again.
    static void answerFriendRequest(Msg &msg, bool accepted);
    // The user's stored requests of `fromUid` still asking ("fr" of level 1) rewritten as answered
    // (above), wherever the user answered them.
    static void answerFriendRequestsFrom(const QString &userId, const QString &fromUid, bool accepted);
    // The rows of a joined query, in query order; finishes the query.
    static QList<Msg> convertToMsgList(SqlQuery &query);
};
