#pragma once

#include "KeptJson.h"
#include "market/StockListing.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class AccountStore;
class StandinServer;
struct StandinRequest;

// The stand-in's stock themes and the article-reading routes of the main API:
//
// "component/stockbar" keeps, per listed stock, the theme's versions and the comments under it, in
// its file (the data folder's) when it has one, so that what the users write and delete is there
// after a restart; without one in memory. Stocks whose code ends in an even digit start with a theme (three versions) and a dozen
// comments by stand-in investors; the others start with none. Pages hold kPageSize entries, newest
// first.
//   "stockBarInfo" ("fullCode", "page"): "isCreated", "infoDomain" (the newest version, absent
//        when none), "clist" (one page of comments);
//   "addOrUpdateStockBar" ("fullCode", "content"): a new version by the session's user;
//   "addComment" ("fullCode", "content", "ruserId"): a new comment by the session's user;
//   "getRecordList" ("fullCode", "page"): "rlist" (one page of versions);
//   "deleteComment" ("cmmtId"): removes the comment when the session's user wrote it; another
//        user's comment is refused.
// Writing needs a signed-in session ("请先登录"); a code outside the list, or with "/" or "..", an
// empty or overlong text, or a page that is no number is refused with {"success":false,...}.
//
// "user/friend" / "getDoFriend" ("params": an article's JSON text): two to five stand-in
// investors who viewed it, the same for the same text.
// "user/msgOpp" / "sendMsgInfoFr": keeps the notice (see notices()), in the file too, and answers
// success.
class StockForumStandin {
public:
    static constexpr int kPageSize = 10;
    static constexpr int kSeedComments = 12;
    static constexpr int kSeedVersions = 3;
    static constexpr int kMaxContent = 1000;

    StockForumStandin(QList<StockListingEntry> listing, std::shared_ptr<AccountStore> accounts,
                      const QString &filePath = QString());

    // Whether a stock starts with a theme.
    static bool startsWithTheme(const QString &fullcode);

    QVariantMap stockBarInfo(const QString &fullcode, const QString &page);
    QVariantMap addOrUpdateStockBar(const QString &userId, const QString &fullcode, const QString &content);
    QVariantMap addComment(const QString &userId, const QString &fullcode, const QString &content,
                           const QString &ruserId);
    QVariantMap getRecordList(const QString &fullcode, const QString &page);
    QVariantMap deleteComment(const QString &userId, const QString &cmmtId);

    // The investors who viewed the article of a params text.
    QVariantList doFriends(const QString &params) const;
    // The friends' notices received, oldest first (each with its fields and the sender's "userId").
    QList<QVariantMap> notices() const { return m_notices; }
    void addNotice(const QVariantMap &fields);

    // The comments and versions a stock holds now, newest first.
    QVariantList comments(const QString &fullcode);
    QVariantList versions(const QString &fullcode);

private:
    struct Entry {
        qint64 id = 0;
        qint64 ruserId = 0;
        QString content, createTime, headUrl, userId, userName;
    };
    struct Forum {
        QList<Entry> versions; // oldest first
        QList<Entry> comments; // oldest first
    };
    Forum *forum(const QString &fullcode);
    Entry authored(const QString &userId, const QString &content);
    static QVariantMap record(const Entry &entry, bool comment);
    void load();
    void save() const;

    QList<StockListingEntry> m_listing;
    std::shared_ptr<AccountStore> m_accounts;
    QHash<QString, Forum> m_forums;
    QList<QVariantMap> m_notices;
    qint64 m_nextId = 1000;
    QDateTime m_lastPost; // China time of the newest post written here
    KeptJson m_kept;
};

// Puts the routes on a stand-in.
std::shared_ptr<StockForumStandin> installStockForumStandin(StandinServer &server, QList<StockListingEntry> listing,
                                                            std::shared_ptr<AccountStore> accounts,
                                                            const QString &filePath = QString());
