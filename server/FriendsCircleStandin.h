#pragma once

// The friends' feed of the stand-in. Every one of the stand-in's own people (nobody signs in as
// them) and the first demo account post over the last 30 days (China time, the same posts for the
// same user and day every run); any other account posts only what its user sends: texts with faces, a stock mention, a web
// address, digit runs and a mention of a friend; posts of 1 to 5 pictures the stand-in draws and
// serves from the file store; K-line pictures of a stock ("fsr", "ds", "as", params {"fullcode",
// "stockName"}); cards of shared items (a vote, a talk show, a quiz, a K-line arena game, a friend's
// stock queries, and one naming a screen the program does not have). Friends like them and
// comment, in text and in voice ("fUrl" "[qmx_voice]=<address>,<seconds>" on the store's voices).
// One of each user's posts is not published: only its author gets it.
//
//   "findMyFriendsCircleList" (userId, reqCode, msgTime): with msgTime "0" the 20 newest posts
//       the asker may see with their likes and comments; else every entry after that time (posts,
//       likes, comments, "delCircleList", "delGoodList", "delReviewList") and "hasSendCount", the
//       friends' posts after it. reqCode 0: the asker's and friends' posts, 1: friends' only,
//       2: the posts of the user named in "userId".
//   "findMyFriendsCircleMoreList": up to 10 posts strictly older than msgTime, with theirs.
//   "findFriendsCircleByMsgId" (userId, msgId): the post with its likes and comments; empty lists
//       when the asker may not see it.
//   "addGood" / "delGood" (friendsGood; userId, msgId): the asker's like of a post the asker may
//       see; "addGood" answers the like under "msgInfoFrGood" (with its new "goodId").
//   "addReview" (friendsReview; msgId, replyUserId, content, or type "voice" with a file and
//       "second"): keeps the comment, answered under "msgInfoFrReview".
//   "delReview" (msgId, reviewId): the asker's own comment, or any under the asker's post.
//   "delFriendsCircle" (msgId): the asker's own post, with its likes and comments.
//   "addFriendsCircle" (type "text" with "say", "share" with the card's fields as sent, or "img"
//       with "say" and a zip of at most five JPEG pictures with plain names, 8 MiB in all, whose
//       pictures are kept and served): a new post of the asker, which the asker's friends' feeds
//       then hold. A zip that breaks a rule is refused whole, with the reason under "msg".
// Without a session, or for what the asker may not do, {"success":false}.
//
// With a file named, the feed is kept in it: each author's posts as they were seeded the first time
// (their pictures drawn again at every start under the same names), and what the users posted,
// liked and commented. Without one everything is in memory.
#include "KeptJson.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QImage>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

class AccountStore;
class StandinServer;
class VoiceFileStore;

class FriendsCircleStandin {
public:
    static constexpr int Days = 30;
    static constexpr int FirstPage = 20;
    static constexpr int MorePage = 10;

    struct Post {
        QString msgId, userId, createTime, say, msgType, title, content, logo, params, pview;
        QStringList pictures; // file names in the store (large "<name>.png", small "<name>_min.png")
        int itemTp = 1;
        int msgLevel = 0;
        bool isSend = true;
    };
    struct Like {
        QString goodId, msgId, userId, createTime;
    };
    struct Comment {
        QString reviewId, msgId, userId, replyUserId, content, createTime, voice; // voice: file name
        int seconds = 0;
    };

    FriendsCircleStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<VoiceFileStore> files,
                         const QString &filePath = QString());

    // The replies of the three operations for `asker` ("yyyyMMddHHmmss" times, China time).
    QVariantMap list(const QString &asker, const QString &userId, int reqCode, const QString &msgTime, quint16 port,
                     const QDateTime &chinaNow);
    QVariantMap moreList(const QString &asker, const QString &userId, int reqCode, const QString &msgTime,
                         quint16 port, const QDateTime &chinaNow);
    QVariantMap byMsgId(const QString &asker, const QString &msgId, quint16 port, const QDateTime &chinaNow);

    // Acting on the feed; each answers the whole reply.
    QVariantMap addGood(const QString &asker, const QString &msgId, const QDateTime &chinaNow);
    QVariantMap delGood(const QString &asker, const QString &msgId, const QDateTime &chinaNow);
    QVariantMap addReview(const QString &asker, const QString &msgId, const QString &replyUserId,
                          const QString &content, const QString &voice, int seconds, quint16 port,
                          const QDateTime &chinaNow);
    QVariantMap delReview(const QString &asker, const QString &msgId, const QString &reviewId,
                          const QDateTime &chinaNow);
    QVariantMap delFriendsCircle(const QString &asker, const QString &msgId, const QDateTime &chinaNow);
    // A new post of `asker` (its fields as sent: say, msgType, title, content, params, pview).
    QVariantMap addPost(const QString &asker, Post post, const QDateTime &chinaNow);
    // A new picture post: the pictures (already read from the upload) are kept in the file store,
    // each with its small copy, and served like the seeded ones.
    QVariantMap addPicturePost(const QString &asker, const QString &say, const QList<QImage> &pictures,
                               const QDateTime &chinaNow);

    // A friend of `userId` who is one of the stand-in's own people (nobody signs in as him) posts
    // a short text now (the demo's living feed); its id, empty when there is no such friend.
    QString postAsFriendOf(const QString &userId, const QDateTime &chinaNow);

    std::shared_ptr<VoiceFileStore> files() const { return m_files; }

    // Hears every comment made through "addReview": who commented, the post's author, the post and
    // what was said ("[语音]" for a voice).
    using CommentListener = std::function<void(const QString &commenter, const QString &author, const QString &msgId,
                                               const QString &said)>;
    void setCommentListener(CommentListener listener) { m_commentListener = std::move(listener); }

    // The posts of `userId`'s friends that came after the newest one its feed ("findMyFriendsCircleList"
    // with reqCode 0 or 1) has handed it: what the home poll's "dyCount" tells of. Kept with the feed.
    int unseenFriendPosts(const QString &userId, const QDateTime &chinaNow);

    // Every post of an author, newest first (seeded on first use).
    QList<Post> postsOf(const QString &author, const QDateTime &chinaNow);
    // A text comment of `from` under `author`'s newest published post, made at `when` but not
    // before five minutes after the post nor after now; the comment, or an empty one (no reviewId)
    // when the author has no published post or `from` may not see it.
    Comment commentOnNewestPost(const QString &author, const QString &from, const QString &content,
                                const QDateTime &when, const QDateTime &chinaNow);

private:
    void seed(const QString &author, const QDateTime &chinaNow);
    // Whether the seed may put words in this user's mouth (posts, likes, comments).
    bool speaksInSeed(const QString &userId) const;
    bool maySee(const QString &asker, const Post &post, int reqCode, const QString &named) const;
    QList<Post> visible(const QString &asker, const QString &named, int reqCode, const QDateTime &chinaNow);
    QVariantMap postObject(const Post &post, quint16 port) const;
    QVariantMap likeObject(const Like &like) const;
    QVariantMap commentObject(const Comment &comment, quint16 port) const;
    QVariantMap withTheirs(const QList<Post> &posts, quint16 port, const QString &after = QString()) const;
    QString nameOf(const QString &userId) const;
    // A comment of `userId` on `msgId` made `at`, with a new id (not kept yet).
    Comment newComment(const QString &msgId, const QString &userId, const QDateTime &at);
    // The post `msgId` when `asker` may see it (its author's posts seeded first).
    Post *visiblePost(const QString &asker, const QString &msgId, const QDateTime &chinaNow);
    // The seeded pictures of a post, drawn when first asked for.
    void drawPicturesOf(const Post &post);
    void load();
    // Writes the whole feed to the file (with the feed locked).
    void save() const;

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<VoiceFileStore> m_files;
    KeptJson m_kept;
    mutable QMutex m_mutex;
    CommentListener m_commentListener;
    QSet<QString> m_seeded;
    QList<Post> m_posts;
    QList<Like> m_likes;
    QList<Comment> m_comments;
    QHash<QString, QString> m_seenUpTo; // user -> the newest friend's post its feed handed it
    int m_nextOwn = 1;
    qint64 m_nextId = 1;
};

// `filePath`: where the feed is kept (none: in memory only).
std::shared_ptr<FriendsCircleStandin> installFriendsCircleStandin(StandinServer &server,
                                                                  std::shared_ptr<AccountStore> accounts,
                                                                  std::shared_ptr<VoiceFileStore> files,
                                                                  const QString &filePath = QString());
