#pragma once

#include "KeptJson.h"
#include "market/StockListing.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class AccountStore;
class StandinServer;
class VoiceFileStore;
struct StandinRequest;

// The stand-in's community board: posts, their follows and comments, likes, favourites, the
// follow relations between users and the reports of posts. Kept like the account store: in memory
// for tests, in a JSON file (written on every change) when the program runs the stand-in inside
// itself.
//
// Seeded once, over the ten days before the store was made: about 150 posts by a dozen posters
// (the demo accounts, the demo friends and a few accounts that never sign in, each with a drawn
// avatar in the file store), text posts, picture posts (1 to 5 drawn pictures, "min" and "max"
// lists) and shared items (a card with "params" and the screen that opens it, "pview"); three
// top posts; follows (some by voice: "[qmx_voice]=<address of a stored voice>,<seconds>") with
// comments that reply to someone; likes; follow relations; and more than 20 favourite posts of
// the first demo account. Every listed stock's six digits also name a topic with kTopicPosts posts
// of its own, made the first time the topic is asked for.
//
// Times within one list are distinct, so a cursor never skips a post. A page holds the posts
// strictly older than the cursor, newest first, at most "num" (20 when it is no number, at most
// 50). Posts are reply objects with the parser's keys and, for the asking user, "isGood",
// "favorId" and "favorTime". Addresses point at the server the request came to.
//
// Routes ("squareSearch" / "getUserSquare", "squareTopic" / "getTopicSquare", "squareFavor" /
// "getFavorSquare", "squareEdit" / "updateGood"): see installCommunityStore.
class CommunityStore {
public:
    static constexpr int kSeedPosts = 150;
    static constexpr int kSeedDays = 10;
    static constexpr int kTopicPosts = 30;
    static constexpr int kDefaultPage = 20;
    static constexpr int kMaxPage = 50;
    // Seeded post ids start above 32 bits: clients must keep them whole.
    static constexpr qint64 kFirstSeedId = 5000000001LL;
    static constexpr qint64 kFirstTopicId = 1000000;
    static inline const QString NewestCursor = QStringLiteral("99999999999999");

    struct Comment {
        qint64 id = 0;
        QString userId;
        QString replyId; // the user replied to; empty for none
        QString say;
        int voiceSeconds = 0; // > 0: a voice comment
        QString createTime;
        QString voiceName; // an uploaded voice in the file store; empty: the store's own short voice
    };
    struct Follow {
        qint64 id = 0;
        QString userId;
        QString say;
        int voiceSeconds = 0;
        QString voiceName; // an uploaded voice in the file store; empty: the store's own short voice
        int floor = 2;
        QString createTime;
        QList<Comment> comments;
    };
    struct Post {
        qint64 squareId = 0;
        QString userId;
        QString type; // "text", "img", "share"
        QString say;
        QStringList pictures; // file-store names of the pictures ("<name>.png", thumbnails "<name>_min.png")
        QVariantMap share;    // "headOrLogo", "title", "content", "params", "pview"
        QString createTime, updateTime;
        QStringList likers; // user ids
        QList<Follow> follows;
        QString topTitle; // non-empty for a top post
    };
    struct Favorite {
        qint64 favorId = 0;
        QString userId;
        qint64 squareId = 0;
        QString favorTime;
    };
    struct Relation {
        qint64 atId = 0;
        QString userId;   // who follows
        QString targetId; // whom
        QString createTime;
    };

    // `now` is the store's clock at seeding (China time by default).
    CommunityStore(std::shared_ptr<AccountStore> accounts, QList<StockListingEntry> listing,
                   QString path = QString(), QDateTime now = QDateTime());

    // Adds the posters the account store lacks and, when the store holds no post, seeds it,
    // drawing the avatars and pictures into `files` (none: addresses without pictures behind).
    void seed(VoiceFileStore *files);

    // The posts of a user with createTime older than `createTime` and newer than `beginTime`.
    QVariantList userSquare(const QString &viewer, const QString &userId, const QString &createTime,
                            const QString &beginTime, const QString &num, const QString &base);
    // The posts of a topic ("600000", "#涨停#", "涨停", "$浦发银行(SH600000)$") older than
    // `updateTime` (by update time).
    QVariantList topicSquare(const QString &viewer, const QString &topicName, const QString &updateTime,
                             const QString &num, const QString &base);
    // A user's favourite posts older than (favorTime, favorId).
    QVariantList favorSquare(const QString &viewer, const QString &userId, const QString &favorTime,
                             const QString &favorId, const QString &num, const QString &base);
    // Toggles the viewer's like; the new state, nothing for an unknown post.
    std::optional<bool> toggleGood(const QString &viewer, qint64 squareId);
    // Favourites of community posts (the favourites routes, ftype 2): false for an unknown post
    // or one already (not) a favourite.
    bool addFavorite(const QString &userId, qint64 squareId);
    bool removeFavorite(const QString &userId, qint64 squareId);
    // The id of the user's favourite of a post, nothing when the post is none of theirs.
    std::optional<qint64> favoriteIdOf(const QString &userId, qint64 squareId) const;
    // Removes the user's favourite with that id; false when the user has none such.
    bool removeFavoriteById(const QString &userId, qint64 favorId);

    // The plaza: posts (top posts aside) by update time, older than `updateTime` and, when
    // `beginTime` is not empty, newer than it.
    QVariantList square(const QString &viewer, const QString &updateTime, const QString &beginTime,
                        const QString &num, const QString &base) const;
    // The top posts, newest first, as {"squareId","isVip","title","updateTime"}.
    QVariantList topList() const;
    // Posts that mention a stock of `watchList` (full codes) or belong to its topic, by update time,
    // older than `updateTime`.
    QVariantList userStockSquare(const QString &viewer, const QStringList &watchList, const QString &updateTime,
                                 const QString &num, const QString &base);

    // What the users `viewer` follows did: posted (0), wrote a follow (1), liked (2), followed
    // someone (3), kept a favourite (4). Newest first, times distinct; `newer` pages the items newer
    // than `createTime` (the newest 20 of them), else those older.
    QVariantList homeList(const QString &viewer, const QString &createTime, bool newer, const QString &base) const;
    // How many such items are newer than `since` (an empty or unusable time counts the last day);
    // at most 99.
    int followedActivityCount(const QString &viewer, const QString &since) const;
    // The notices of a user (follows and comments on his posts and follows, likes of his posts, new
    // fans by others) not yet read, as myMessages() lists them (every one until he first reads
    // them); at most 99.
    int unreadNotices(const QString &userId) const;
    // Marks the user's notices read up to now.
    void markNoticesRead(const QString &userId);
    // The user's fans (who follow him) and the users he follows.
    int fanCount(const QString &userId) const;
    int followingCount(const QString &userId) const;
    // About eight "#...#" topics of the board, most used first.
    QStringList hotTopics() const;
    // The "#...#" topics of the board that contain `text` (at most 20).
    QStringList searchTopics(const QString &text) const;

    // A page of a post's follows ("getSquareFollow"): {"success":true,"followList":[...],
    // "square":{...},"isGood":...}, in creation order (`ascending`) strictly after `createTime`, or
    // newest first strictly before it; the post and the viewer's like come with every page. Each
    // follow carries "commentNum" and its two first comments ("commentList"). A post that is not
    // (or no longer) on the board answers {"success":true,"isDelete":true}.
    QVariantMap followPage(const QString &viewer, qint64 squareId, const QString &createTime, bool ascending,
                           const QString &num, const QString &base) const;
    // Adds the viewer's follow (text, or a voice of `seconds` kept under `voiceName`) as the next
    // floor; the post's update time moves to it. The follow's reply object; nothing for a post not
    // on the board.
    std::optional<QVariantMap> addFollow(const QString &viewer, qint64 squareId, const QString &say,
                                         const QString &voiceName, int seconds, const QString &base);
    // The reply object of a follow.
    QVariantMap followObject(const Post &post, const Follow &follow, const QString &base) const;
    // Deleting: a post by its author (with all its follows), a follow by its writer or the post's
    // author. The refusal's message, empty when it was deleted.
    QString deleteSquare(const QString &viewer, qint64 squareId);
    QString deleteFollow(const QString &viewer, qint64 followId);
    // A report of a post; the same user's second report of it is refused. The refusal's message,
    // empty when it was taken.
    QString reportSquare(const QString &viewer, qint64 squareId);
    // A page of a follow's comments ("getComment"): {"success":true,"follow":{...},"commentList":[...]},
    // in creation order (`ascending`) strictly after `createTime`, or newest first strictly before
    // it (an empty cursor starts at either end), at most "num". Nothing for a follow that is not
    // (or no longer) on the board.
    std::optional<QVariantMap> commentPage(qint64 followId, const QString &createTime, bool ascending,
                                           const QString &num, const QString &base) const;
    // Adds the viewer's comment (text, or a voice of `seconds` kept under `voiceName`) under a
    // follow, replying to `replyId` (empty: to the follow itself); it reaches the follow's author
    // (or the one replied to) as a notice. The comment's reply object with "replyName"; nothing
    // for a follow not on the board.
    std::optional<QVariantMap> addComment(const QString &viewer, qint64 followId, const QString &replyId,
                                          const QString &say, const QString &voiceName, int seconds,
                                          const QString &base);
    // A comment is deleted by its writer or by the follow's author. The refusal's message, empty
    // when it was deleted.
    QString deleteComment(const QString &viewer, qint64 commentId);
    // A page of a post's likers ("getGood"), newest like first, strictly older than `updateTime`
    // (the like's time): {"userId","userName","headurl","isVip","squareId","updateTime"} each.
    // Nothing for a post not on the board.
    std::optional<QVariantList> goodPage(qint64 squareId, const QString &updateTime, const QString &num,
                                         const QString &base) const;

    // ---- users: their pages, follow relations and notices ----
    // A user's page for a viewer ("getSquareTaInfo"): "userId", "userName", "headurl",
    // "headurlLarge", "sex", "isVip", "selfDescription", "atMyCount" (fans), "atTaCount" and "isAt"
    // (the viewer follows him); nothing for an unknown user.
    std::optional<QVariantMap> userPage(const QString &viewer, const QString &userId, const QString &base) const;
    // Follows or unfollows `target` for `viewer`. `recount` is the target's fan count afterwards;
    // following twice or unfollowing someone not followed fails with the current count, myself or
    // an unknown user with -1. A follow is a new relation, so it reaches the target as a notice
    // ("关注了你") and the viewer's followers as an activity.
    struct FollowChange {
        bool success = false;
        int recount = -1;
        QString msg;
    };
    FollowChange follow(const QString &viewer, const QString &target);
    FollowChange unfollow(const QString &viewer, const QString &target);
    // A page of a user's fans (`fans`) or of the users he follows, newest relation first, strictly
    // older than the cursor (createTime, then atId; "0" from the top), kPageOfUsers a page. Each
    // user carries "atId", "createTime" and "isAt" for the viewer.
    static constexpr int kPageOfUsers = 20;
    // An account or a poster of the board.
    bool knownUser(const QString &userId) const;
    QVariantList userList(const QString &viewer, const QString &userId, bool fans, const QString &atId,
                          const QString &createTime, const QString &base) const;
    // The notices to a user, newest first with distinct times, one per person, kind and post
    // ("msgType" 0 a follow on his post, 1 a comment on his follow, 2 a like of his post, 3 a new
    // fan), and the comments and follows
    // he wrote ("say", "replyTo", "replyId", "squareId"); each with the post ("squareChildItem")
    // or the fan ("userChildItem"). `newer`: the newest 20 newer than `startTime`, else the 20
    // older than it.
    QVariantList myMessages(const QString &userId, const QString &startTime, bool newer, const QString &base) const;
    QVariantList myComments(const QString &userId, const QString &startTime, bool newer, const QString &base) const;

    // ---- new posts ----
    // A new post of `viewer` ("addSquare"): a text, a shared item's card (kept as given), or the
    // pictures already kept in the file store under `pictures` (each with its "_min" thumbnail). It
    // tops the plaza, its author's posts and the topics it names, and reaches his fans as an
    // activity. The post's reply object.
    QVariantMap addPost(const QString &viewer, const QString &type, const QString &say, const QStringList &pictures,
                        const QVariantMap &share, const QString &base);
    // Unpacks an uploaded zip of post pictures into the file store: one to kMaxPictures entries,
    // each a picture that decodes, under kMaxPictureBytes, named without "/", "\" or "..". The
    // kept names (without extension) in `names`, or false with the reason in `error`; nothing is
    // kept when any entry is refused.
    static constexpr int kMaxPictures = 5;
    static constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;
    bool keepZippedPictures(const QByteArray &zip, QStringList *names, QString *error);

    const QList<Post> &posts() const { return m_posts; }
    const std::shared_ptr<AccountStore> &accounts() const { return m_accounts; }
    // The file store given to seed() (uploaded voices go there); null without one.
    VoiceFileStore *files() const { return m_files; }
    QList<Favorite> favorites(const QString &userId) const;
    const QList<Relation> &relations() const { return m_relations; }
    const Post *post(qint64 squareId) const;
    // The reply object of a post for a viewer.
    QVariantMap postObject(const Post &post, const QString &viewer, const QString &base) const;
    // The topic's key: six digits for a stock, else the topic's text; empty for no usable topic.
    static QString topicKey(const QString &topicName);
    // A voice item's "fUrl": an uploaded voice by its name, else the store's own short voice.
    static QString voiceFUrl(const QString &base, int seconds, const QString &name = QString());
    // The address of a stored picture or avatar.
    static QString fileUrl(const QString &base, const QString &name);
    QString shareLogo(const QString &pview, const QString &base) const;
    static QString avatarName(const QString &userId);

private:
    struct Activity {
        QString time;
        int type = 0;
        QString actor;
        qint64 squareId = 0;
        QString content;  // the follow's text for type 1
        QString targetId; // the followed user for type 3
    };
    QList<Activity> activitiesOf(const QStringList &actors) const;
    QStringList followedBy(const QString &userId) const;
    QVariantMap userItem(const QString &userId, const QString &base) const;
    // The readers: accounts that never post but follow (they make the first demo account's fans
    // more than a page), added to the accounts with their avatars.
    void addReaders(VoiceFileStore *files, bool fresh);
    // When a user liked a post (a live like's own time, else one made from the post's).
    QString likeTime(const Post &post, const QString &userId) const;
    QString noticesReadTime(const QString &userId) const;
    // A notice to a user: someone's follow on his post (0), comment on his follow (1), like of his
    // post (2), following him (3; no post).
    struct Notice {
        QString time;
        QString actor;
        int msgType = 0;
        const Post *post = nullptr;
    };
    // The user's notices, one per person, kind and post (the newest: ten floors of one regular on
    // my post are one notice, not ten rows of the same post), in no order. The page and the unread
    // count both come from these.
    QList<Notice> noticesOf(const QString &userId) const;
    QStringList allTopics() const;
    QVariantMap commentObject(const Follow &follow, const Comment &comment, const QString &base) const;
    void ensureTopic(const QString &digits);
    bool matchesTopic(const Post &post, const QString &key) const;
    QString headurlOf(const QString &userId, const QString &base) const;
    QString nameOf(const QString &userId) const;
    QVariantList page(QList<const Post *> posts, const QString &viewer, const QString &cursor, const QString &num,
                      const QString &base, bool byUpdateTime) const;
    void load();
    void save() const;
    // Removes the favourites `matches` picks and saves; false when it picks none.
    bool removeFavoritesWhere(const std::function<bool(const Favorite &)> &matches);

    std::shared_ptr<AccountStore> m_accounts;
    QList<StockListingEntry> m_listing;
    KeptJson m_kept;
    QDateTime m_now;
    QList<Post> m_posts;
    QList<Favorite> m_favorites;
    QList<Relation> m_relations;
    QStringList m_topics; // stock topics already made
    QHash<QString, QString> m_likeTimes;    // "<squareId>:<userId>" -> time of a live like
    QHash<QString, QString> m_noticesRead;  // userId -> time the notices were read
    QSet<QString> m_reports;                // "<squareId>:<userId>" of the reports taken
    qint64 m_nextId = 1;
    VoiceFileStore *m_files = nullptr; // not owned: the server's routes keep it alive
};

// Puts the community routes on a stand-in. Besides the lists above: "squareSearch" / "getSquare"
// (the plaza, with "topList" on a refresh), "squareTopic" / "getUserStockSquare" (the session
// user's watch list), "getHotTopic" and "searchTopic" ({"topicName":[...]}), "attention" /
// "findHomeList" ({"list":[...]}, updown "0" newer, "1" older) and "squareUser" / "getSquareMyInfo"
// ({"squareUser":{"atMyCount","atTaCount","msgCount"}}). Identity is the session's: a request that names
// another user in "userId" is refused where it would act for that user (updateGood); the lists
// name the listed user there (anyone's posts and favourites can be listed). A squareId that is no
// whole number (or holds "/" or "..") is answered {"success":false,"msg":...}.
void installCommunityStore(StandinServer &server, std::shared_ptr<CommunityStore> store);
// The user routes, installed with the others: "squareUser" / "getSquareTaInfo" (taUid), "squareAt" /
// "addSquareAt", "delSquareAt" (atUid; {"success","recount","msg"}), "findSquareAtTaList",
// "findSquareAtMyList" (targetUid, atId, createTime; {"list","atTaCount"}), "myMessage" /
// "findMyMessages" ({"messageList"}, a refresh marks the notices read) and "myComment" /
// "findMyComments" ({"commentList"}). The shown user travels in its own field, never in "userId".
void installCommunityUserRoutes(StandinServer &server, std::shared_ptr<CommunityStore> store);
// "squareEdit" / "addSquare": a post of type "text" (say), "share" (say, stype, title, content,
// params, pkg, cls, pview kept as the card) or "img" (say and the pictures' zip as the upload);
// {"success":true,"squareId":...,"square":{...}}, anything else refused with a "msg".
void installCommunityPostRoutes(StandinServer &server, std::shared_ptr<CommunityStore> store);
