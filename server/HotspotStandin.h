#pragma once

#include "KeptJson.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <QMutex>

#include <memory>
#include <optional>

class AccountStore;
class SimulatedMarket;
class StandinServer;
class VoiceFileStore;
struct StandinRequest;

// Hot-spot news of the stand-in: kArticleCount articles written from the simulated market's stock
// list, one every 53 minutes back from newestPublished(); the same for every account (the list is
// public) and on every visit and start of the day. Four of them (ids 9000 to 9003) carry the home screen's headlines.
//   "newsSearch" "getArticleLast": the newest kPageSize articles, "pageSize" kPageSize, whatever
//        the cursor;
//   "newsSearch" "getArticleHis" ("updateTime"): the kPageSize articles strictly older;
//   "hotspot/pic" ("name"): the pictures the articles show (see picture()); 404 for another name,
//        "slow" after kSlowPictureMs.
// Articles: "publishTime" and "updateTime" as "yyyyMMddHHmmss"; half the list pictures come as
// "[qmx_img]=<url>", some articles have none; leads are summaries of a few sentences (one short
// enough for the list's cut, one with an emoji where a 27-character cut falls, one starting with a
// line feed); "commentNum" 0, "",
// 9999, 12345, 100000000 among plain counts. Bodies ("content", in article()): type 0 with
// pictures (one article shows every kind: 620 x 300 and 311 x 100 without sizes, 640 x 480 with
// width='640' height='480', one address twice, one that is missing, one slow), type 1 plain HTML,
// one of type 2.
//
// The article page ("newsSearch" "getArticle" with "articleId"): "article" (with "content"),
// "stockList" (0 to 4 listed stocks that the body names, as the market lists them: "fdm", "jc",
// "zjcj", "zrsp"), "readList" (0 to 7 stand-in users: the demo account's friends and others, some
// VIP, each with a drawn avatar), the newest kPageSize comments under "commentList" and "pageSize";
// "success" false for an unknown id. Article 9000 has comments for three pages, the others fewer.
// "getCommentHis" ("articleId", "updateTime"): the kPageSize comments strictly older than the
// cursor. Comments are public: one list per article, the same for every account, newest first.
// Seeded ones hold replies, voice, faces, a stock mention "$浦发银行(SH600000)$", markup and one
// "fUrl" of a voice file without its seconds; some are the demo account's own.
// "newsEdit" "addComment" ("articleId", "type" text or voice, "replyUserId", "content"; a voice
// comment uploads its file as a ".bm" part, kept in the file store and answered as "fUrl"
// "[qmx_voice]=<its address>,<second>") keeps the comment at the top and answers "success" and the
// comment under "commentList"; "replyName" is the name of "replyUserId". "delComment"
// ("commentId") removes the asker's own comment; another user's, or an unknown id, is refused.
// Every comment operation needs a session.
// With a file (the data folder's), the comments the users write and the seeded ones they delete are
// kept there, so a restart shows what they did; without one they live in memory only.
class HotspotStandin {
public:
    static constexpr int kArticleCount = 45;
    static constexpr int kPageSize = 20;
    static constexpr int kSlowPictureMs = 1000;
    // The newest article goes out at this China time of day (minutes after midnight, 07:05); its
    // seeded comments follow it within kCommentsSpanSecs (the longest thread: three pages, seven
    // minutes apart).
    static constexpr int kNewestPublishedMinute = 7 * 60 + 5;
    static constexpr qint64 kCommentsSpanSecs = 6 * 3600;

    // When the newest article was published: kNewestPublishedMinute today once all its comments are
    // in the past, else the day before; never after `chinaNow`.
    static QDateTime newestPublished(const QDateTime &chinaNow);

    explicit HotspotStandin(std::shared_ptr<SimulatedMarket> market, const QString &filePath = QString());

    // Every article as the list sends it (without "content"), newest first; pictures under `base`
    // ("http://127.0.0.1:port").
    QList<QVariantMap> articles(const QString &base) const;
    // One article with its "content"; nullopt for an unknown id.
    std::optional<QVariantMap> article(const QString &articleId, const QString &base) const;
    QVariantMap newestPage(const QString &base) const;
    QVariantMap olderPage(const QString &updateTime, const QString &base) const;

    // A picture by name: "list0".."list9" (150 x 120), "wide" (620 x 300), "narrow" (311 x 100),
    // "photo" (640 x 480), "chart" (600 x 360), "slow" (400 x 240); nullopt for another name.
    static std::optional<QByteArray> picture(const QString &name);
    static QString pictureUrl(const QString &base, const QString &name);

    // The users the accounts know are shown with their names (the demo account and its friends).
    void setAccounts(std::shared_ptr<AccountStore> accounts) { m_accounts = std::move(accounts); }
    // Where uploaded voices are kept (none: a voice comment is refused).
    void setFiles(std::shared_ptr<VoiceFileStore> files) { m_files = std::move(files); }

    // The article page, for the session's user; "success" false for an unknown article.
    QVariantMap articlePage(const QString &articleId, const QString &base);
    QVariantMap olderComments(const QString &articleId, const QString &updateTime, const QString &base);
    QVariantMap addComment(const StandinRequest &request, const QString &base);
    QVariantMap delComment(const StandinRequest &request);
    // The comments of an article now, newest first (seeded on first use).
    QList<QVariantMap> comments(const QString &articleId, const QString &base);

    // The demo account's id (it owns some of the seeded comments).
    static inline const QString DemoUser = QStringLiteral("10001");

private:
    struct Comment {
        QString id, articleId, userId, content, replyName;
        QString voice, seconds; // a voice comment's file in the store and its length
        QDateTime time;
    };
    struct User {
        QString id, name;
        int vip = 0;
    };
    QList<QVariantMap> build(const QString &base, bool withContent) const;
    // The stocks an article names, in the order its body names them.
    QList<int> stockIndexes(int article) const;
    User user(const QString &userId) const;
    QVariantMap userObject(const User &u, const QString &base) const;
    QVariantMap commentObject(const Comment &c, const QString &base) const;
    QList<Comment> &seeded(const QString &articleId, const QVariantMap &article);
    void load();
    void save() const;

    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<VoiceFileStore> m_files;
    QMutex m_mutex;
    QHash<QString, QList<Comment>> m_comments; // article -> comments, newest first
    qint64 m_nextCommentId = 700001;
    KeptJson m_kept;
    QList<Comment> m_written;  // what the users wrote, newest first
    QSet<QString> m_removed;   // the seeded comments their writers deleted
};

// `accounts` names the users; `files` keeps uploaded voices (both may be null); `filePath` keeps the
// users' comments (none: in memory only).
std::shared_ptr<HotspotStandin> installHotspotStandin(StandinServer &server, std::shared_ptr<SimulatedMarket> market,
                                                      std::shared_ptr<AccountStore> accounts = nullptr,
                                                      std::shared_ptr<VoiceFileStore> files = nullptr,
                                                      const QString &filePath = QString());
