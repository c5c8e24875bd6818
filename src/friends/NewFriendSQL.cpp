/*
 * Writes and reads the feed's three tables, with every row tied to a signed-in user through
 * myUserId. The writes and deletes go through feedRun and answer whether the statement ran. The
 * three public queries differ only in the filter and values they hand to query, which reads posts,
 * then comments, then likes, and stops at the first part that fails. The convert functions turn
 * rows into records; comments and likes come back as maps keyed by post id, for the caller to
 * attach to the posts.
 */
#include "friends/NewFriendSQL.h"

#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"
#include "friends/FriendMsgNewEntityParser.h"

namespace {

bool feedRun(const QString &sql, const QVariantList &values)
{
    // Values are bound by position, so each caller's list must follow the order of the question
    // marks in its SQL. A statement that can't be prepared is not executed.
    SqlQuery q;
    return q.prepare(sql) && q.exec(values);
}

} // namespace

bool NewFriendSQL::insertFrMsgInfoWithUserId(const QString &user, const FriendMsgNewEntity &post)
{
    const bool ok = feedRun(QStringLiteral("REPLACE INTO msg_info_fr (msg_id,user_id,name,msg_type,msg_level,msg_time,headurl,"
                                       "title,content,params,pview,is_send,logo,item_tp,say,myUserId) "
                                       "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                        {post.msgId, post.userId, post.name, post.msgType, post.msgLevel, post.createTime, post.headurl,
                         post.title, post.content, post.params, post.pview, post.isSend ? 1 : 0, post.logo, post.itemTp,
                         post.say ? QVariant(*post.say) : QVariant(), user});
    // The author goes to the user cache only once the post itself is written. The result speaks
    // for the post row alone; a failed cache write does not show in it.
    if (ok)
        UserInfoSQL::insertOrUpdateUserInfo({post.createUserInfo()});
    return ok;
}

bool NewFriendSQL::insertFrMsgCommentWithUserId(const QString &user, const FriendMsgNewEntity &comment)
{
    // The text is taken through sayText() and stored as "content", which convertToComment reads
    // back into say. A null fUrl or voiceLength is replaced by an empty, non-null text before
    // binding.
    return feedRun(QStringLiteral("REPLACE INTO msg_info_fr_review (review_id,user_id,name,msg_id,replyName,reply_user_id,"
                              "content,create_time,myUserId,fUrl,voiceLength) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
               {comment.reviewId, comment.userId, comment.name, comment.msgId, comment.replayName, comment.replyUserId,
                comment.sayText(), comment.createTime, user, comment.fUrl.isNull() ? QString(QLatin1String("")) : comment.fUrl,
                comment.voiceLength.isNull() ? QString(QLatin1String("")) : comment.voiceLength});
}

bool NewFriendSQL::insertFrMsgGoodWithUserId(const QString &user, const FriendMsgNewEntity &good)
{
    return feedRun(QStringLiteral("REPLACE INTO msg_info_fr_good (good_id,user_id,name,msg_id,create_time,myUserId) "
                              "VALUES (?,?,?,?,?,?)"),
               {good.goodId, good.userId, good.name, good.msgId, good.createTime, user});
}

bool NewFriendSQL::deleteFrMsgInfo(const FriendMsgNewEntity &post, const QString &user)
{
    bool ok = feedRun(QStringLiteral("DELETE FROM msg_info_fr WHERE msg_id=? AND myUserId=?"), {post.msgId, user});
    // The call stands before "&& ok" so that it runs even when an earlier delete failed; the other
    // way round, one failure would leave the remaining rows in place. No transaction is opened
    // here.
    ok = feedRun(QStringLiteral("DELETE FROM msg_info_fr_review WHERE msg_id=? AND myUserId=?"), {post.msgId, user}) && ok;
    ok = feedRun(QStringLiteral("DELETE FROM msg_info_fr_good WHERE msg_id=? AND myUserId=?"), {post.msgId, user}) && ok;
    return ok;
}

bool NewFriendSQL::deleteFrMsgComment(const FriendMsgNewEntity &comment, const QString &user)
{
    return feedRun(QStringLiteral("DELETE FROM msg_info_fr_review WHERE review_id=? AND myUserId=?"), {comment.reviewId, user});
}

bool NewFriendSQL::deleteFrMsgGood(const FriendMsgNewEntity &good, const QString &user)
{
    return feedRun(QStringLiteral("DELETE FROM msg_info_fr_good WHERE good_id=? AND myUserId=?"), {good.goodId, user});
}

NewFriendSQL::Result NewFriendSQL::queryFrMsgWithUserId(const QString &user, const QString &length)
{
    // The same user is bound twice, as owner of the stored rows and as author. Posts by others
    // pass whatever their is_send is; the user's own pass only with is_send 1.
    return query(QStringLiteral("s.myUserId=? AND (s.user_id<>? OR s.is_send=1)"), {user, user}, length);
}

NewFriendSQL::Result NewFriendSQL::queryFrMsgForFriendWithUserId(const QString &user, const QString &length)
{
    return query(QStringLiteral("s.myUserId=? AND s.user_id<>? AND s.is_send=1"), {user, user}, length);
}

NewFriendSQL::Result NewFriendSQL::queryFrMsgForMeWithUserId(const QString &userId, const QString &user,
                                                            const QString &length)
{
    // userId is the author whose posts are wanted, user the signed-in owner of the rows, so the
    // values are bound in the reverse of the parameter order. is_send plays no part here.
    return query(QStringLiteral("s.myUserId=? AND s.user_id=?"), {user, userId}, length);
}

NewFriendSQL::Result NewFriendSQL::query(const QString &filter, const QVariantList &values, const QString &length)
{
    Result result;
    // Text that is no number turns into 0, and LIMIT 0 gives an empty list of posts, not a
    // failure.
    const qint64 limit = length.toLongLong();
    // The posts' ids, the same filter, order and limit, for the comments and likes.
    const QString posts = QStringLiteral("SELECT s.msg_id FROM msg_info_fr s WHERE %1 ORDER BY s.msg_time DESC LIMIT ?").arg(filter);
    QVariantList postValues = values;
    postValues.append(limit);

    SqlQuery info;
    const QString sql = UserInfoSQL::createSqlWithResult(QStringLiteral("s.*, u.info_user_level"), QStringLiteral("user_id"),
                                                         QStringLiteral("msg_info_fr"), filter)
                        + QStringLiteral(" ORDER BY s.msg_time DESC LIMIT ?");
    if (!info.prepare(sql) || !info.exec(postValues))
        return result;
    result.infos = convertToInfo(info);
    if (!result.infos)
        return result;

    QVariantList subValues = values;
    subValues.append(limit);
    // The outer myUserId comes before the subquery's own values, so the owner is put in front once
    // more. For the whole feed with limit 20, the values (me, me, 20) become (me, me, me, 20).
    // This relies on each filter starting with s.myUserId=?, so a new filter must keep that value
    // first.
    subValues.prepend(values.value(0)); // the comments' own myUserId
    SqlQuery comments;
    if (!comments.prepare(QStringLiteral("SELECT * FROM msg_info_fr_review WHERE myUserId=? AND msg_id IN (%1) "
                                         "ORDER BY create_time ASC").arg(posts))
        || !comments.exec(subValues))
        return result;
    // From here on a failure still returns the posts already read, so callers have to test
    // comments and goods before using them.
    result.comments = convertToComment(comments);
    if (!result.comments)
        return result;

    SqlQuery goods;
    if (!goods.prepare(QStringLiteral("SELECT * FROM msg_info_fr_good WHERE myUserId=? AND msg_id IN (%1) "
                                      "ORDER BY create_time DESC").arg(posts))
        || !goods.exec(subValues))
        return result;
    result.goods = convertToGood(goods);
    return result;
}

bool NewFriendSQL::beginTransaction()
{
    // The QSqlDatabase value is a handle to a shared connection, so commit() acts on the
    // transaction begun here although it fetches its own handle.
    QSqlDatabase db = QMXDatabase::shareDatabase();
    return db.isOpen() && db.transaction();
}

bool NewFriendSQL::commit()
{
    QSqlDatabase db = QMXDatabase::shareDatabase();
    return db.isOpen() && db.commit();
}

std::optional<FriendMsgNewEntityList> NewFriendSQL::convertToInfo(SqlQuery &rows)
{
    FriendMsgNewEntityList list;
    while (rows.next()) {
        auto post = std::make_shared<FriendMsgNewEntity>();
        post->msgId = rows.text(QStringLiteral("msg_id"));
        post->name = rows.text(QStringLiteral("name"));
        post->userId = rows.text(QStringLiteral("user_id"));
        post->msgType = rows.text(QStringLiteral("msg_type"));
        post->msgLevel = qint32(rows.integer(QStringLiteral("msg_level")));
        post->createTime = rows.text(QStringLiteral("msg_time"));
        post->headurl = rows.text(QStringLiteral("headurl"));
        post->title = rows.text(QStringLiteral("title"));
        post->content = rows.text(QStringLiteral("content"));
        post->params = rows.text(QStringLiteral("params"));
        post->isSend = rows.boolean(QStringLiteral("is_send"));
        post->logo = rows.text(QStringLiteral("logo"));
        post->itemTp = qint32(rows.integer(QStringLiteral("item_tp")));
        post->pview = rows.text(QStringLiteral("pview"));
        post->userLevel = UserInfoSQL::getUserLevelFromUserInfo(rows);
        // A NULL say leaves the optional unset, which keeps a post without text apart from one
        // whose text is empty, just as insertFrMsgInfoWithUserId wrote it.
        if (!rows.isNull(QStringLiteral("say")))
            post->say = rows.text(QStringLiteral("say"));
        // Formatting comes last, when the record holds all its columns.
        FriendMsgNewEntityParser::frMsgFormatInfoData(post.get());
        list.append(post);
    }
    rows.finish();
    // The loop ends both after the last row and on an error, and only failed() tells the two
    // apart. A list read halfway is dropped, so no value means failure and an empty list means no
    // posts.
    if (rows.failed())
        return std::nullopt;
    return list;
}

std::optional<FriendMsgNewEntityMap> NewFriendSQL::convertToComment(SqlQuery &rows)
{
    FriendMsgNewEntityMap map;
    while (rows.next()) {
        auto comment = std::make_shared<FriendMsgNewEntity>();
        comment->reviewId = rows.text(QStringLiteral("review_id"));
        comment->userId = rows.text(QStringLiteral("user_id"));
        comment->msgId = rows.text(QStringLiteral("msg_id"));
        comment->replyUserId = rows.text(QStringLiteral("reply_user_id"));
        comment->createTime = rows.text(QStringLiteral("create_time"));
        comment->name = rows.text(QStringLiteral("name"));
        comment->replayName = rows.text(QStringLiteral("replyName"));
        comment->say = rows.text(QStringLiteral("content"));
        comment->fUrl = rows.text(QStringLiteral("fUrl"));
        comment->voiceLength = rows.text(QStringLiteral("voiceLength"));
        // The table has no column for the kind of comment, so it is derived: both an address and a
        // length make it a voice comment, which rowHeight then gives a fixed height.
        if (!comment->fUrl.isEmpty() && !comment->voiceLength.isEmpty())
            comment->fileType = 1;
        FriendMsgNewEntityParser::frMsgFormatCommentData(comment.get());
        // Appending keeps the order of the query within each post. A post without comments gets no
        // entry in the map.
        map[comment->msgId].append(comment);
    }
    rows.finish();
    if (rows.failed())
        return std::nullopt;
    return map;
}

std::optional<FriendMsgNewEntityMap> NewFriendSQL::convertToGood(SqlQuery &rows)
{
    FriendMsgNewEntityMap map;
    while (rows.next()) {
        auto good = std::make_shared<FriendMsgNewEntity>();
        good->userId = rows.text(QStringLiteral("user_id"));
        good->msgId = rows.text(QStringLiteral("msg_id"));
        good->createTime = rows.text(QStringLiteral("create_time"));
        good->name = rows.text(QStringLiteral("name"));
        good->goodId = rows.text(QStringLiteral("good_id"));
        // Likes are stored as plain fields and need no formatting step, unlike posts and comments.
        map[good->msgId].append(good);
    }
    rows.finish();
    if (rows.failed())
        return std::nullopt;
    return map;
}
