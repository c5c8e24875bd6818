#pragma once

// The friends' feed kept on the phone, per signed-in user: posts (msg_info_fr), comments
// (msg_info_fr_review) and likes (msg_info_fr_good), so that the feed shows the last known posts
// at once. Every value is bound; a statement that fails changes nothing and reports nothing.
//
// A query answers the newest `length` posts of one of three filters (the whole feed: others' posts
// and the user's own published ones; friends only: others' published posts; one user's posts),
// each with its author's level from the user cache, and the comments (oldest first) and likes
// (newest first) of exactly those posts, keyed by post id. A failed part leaves the parts after
// it out: no posts, no result at all.
//
//     const NewFriendSQL::Result r = NewFriendSQL::queryFrMsgWithUserId(me, "20");
//     for (const FriendMsgNewEntityPtr &post : r.infos) { post->addCommentItemWithDictionary(*r.comments); ... }
#include "friends/FriendMsgNewEntity.h"

#include <optional>

class SqlQuery;

class NewFriendSQL {
public:
    struct Result {
        std::optional<FriendMsgNewEntityList> infos; // "FrMsgInfo", newest first
        std::optional<FriendMsgNewEntityMap> comments; // "FrMsgComment"
        std::optional<FriendMsgNewEntityMap> goods;    // "FrMsgGood"
    };

    // REPLACE writes (the post's author also goes to the user cache).
    static bool insertFrMsgInfoWithUserId(const QString &user, const FriendMsgNewEntity &post);
    static bool insertFrMsgCommentWithUserId(const QString &user, const FriendMsgNewEntity &comment);
    static bool insertFrMsgGoodWithUserId(const QString &user, const FriendMsgNewEntity &good);
    // A post with its comments and likes; one comment; one like.
    static bool deleteFrMsgInfo(const FriendMsgNewEntity &post, const QString &user);
    static bool deleteFrMsgComment(const FriendMsgNewEntity &comment, const QString &user);
    static bool deleteFrMsgGood(const FriendMsgNewEntity &good, const QString &user);

    static Result queryFrMsgWithUserId(const QString &user, const QString &length);
    static Result queryFrMsgForFriendWithUserId(const QString &user, const QString &length);
    static Result queryFrMsgForMeWithUserId(const QString &userId, const QString &user, const QString &length);

    static bool beginTransaction();
    static bool commit();

    static std::optional<FriendMsgNewEntityList> convertToInfo(SqlQuery &rows);
    static std::optional<FriendMsgNewEntityMap> convertToComment(SqlQuery &rows);
    static std::optional<FriendMsgNewEntityMap> convertToGood(SqlQuery &rows);

private:
    static Result query(const QString &filter, const QVariantList &values, const QString &length);
};
