#pragma once

// One record of the friends' feed: a post, a comment on a post or a like of a post (which fields
// count depends on the kind). Records are shared (FriendMsgNewEntityPtr): a post holds its
// comments and likes, the feed's list and the store's results hold the posts.
//
// A post's `commentArray` is oldest first, `goodArray` newest first; createGoodHtmlString() is run
// after every change of the likes. The layout cache is the feed rows' own and is cleared (rowHeight
// 0) whenever comments or likes change.
#include "core/UserInfo.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

struct MLEmojiLabelDictionary;
class FriendMsgNewEntity;
using FriendMsgNewEntityPtr = std::shared_ptr<FriendMsgNewEntity>;
using FriendMsgNewEntityList = QList<FriendMsgNewEntityPtr>;
// Post id -> that post's comments (or likes).
using FriendMsgNewEntityMap = QHash<QString, FriendMsgNewEntityList>;

class FriendMsgNewEntity {
public:
    // ---- post ----
    QString msgId;
    QString userId;
    QString name;
    QString headurl;
    qint64 userLevel = 0;
    QString createTime; // yyyyMMddHHmmss
    QString msgType;
    qint32 msgLevel = 0;
    qint32 itemTp = 0; // 2 pictures, 3 a shared item's card, else text
    bool isSend = false;
    QString title;
    QString content;
    QString logo;
    QString params;
    QString pview;
    std::optional<QString> say; // nothing: the server sent none
    QString sayHtml;
    QStringList imageMinUrlArray;
    QStringList imageMaxUrlArray;
    std::optional<FriendMsgNewEntityList> commentArray;
    std::optional<FriendMsgNewEntityList> goodArray;
    QString goodHtml;
    bool iSelectGood = false;

    // ---- comment ----
    QString reviewId;
    QString replyUserId;
    QString replayName;
    QString fUrl;
    QString voiceLength;
    qint64 fileType = 0; // 1: a voice comment

    // ---- like ----
    QString goodId;

    // ---- layout cache (the feed rows') ----
    double rowHeight = 0;
    qint64 sayHeight = 0;
    qint64 goodNameHeight = 0;
    qint64 commentViewHeight = 0;
    bool hasComment = false;
    bool hasGood = false;
    // The rendered text (a post's say, a comment's line) and likes line; made when measured.
    std::shared_ptr<const MLEmojiLabelDictionary> componentsDictionary;
    std::shared_ptr<const MLEmojiLabelDictionary> goodNameDictionary;

    QString sayText() const { return say.value_or(QString()); }

    // The author as the user cache keeps users.
    UserInfo createUserInfo() const;
    // This post's comments (likes) of the map, appended; nothing when it holds none for the post.
    void addCommentItemWithDictionary(const FriendMsgNewEntityMap &comments);
    void addGoodItemWithDictionary(const FriendMsgNewEntityMap &goods);
    // The likers' line (mentions joined by ",") and whether the signed-in user is among them.
    void createGoodHtmlString();
    // The signed-in user's new like, in front.
    void addSelfGood(const FriendMsgNewEntityPtr &good);
    // Removes the signed-in user's like here and from the store; whether there was one.
    bool deleteSelfGood();
};
