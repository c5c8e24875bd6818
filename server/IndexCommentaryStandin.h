#pragma once

#include "KeptJson.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;
class StockForumStandin;

// The live market commentary of the stand-in: newspaper "206" holds the articles written from the
// simulated market through the trading day (the time, the index levels, the day's movers), newest
// first, none of them later than the market clock's present. An article is written once, when the
// clock first passes its time, and then reads the same at every read (kept in the data folder when a
// file is named, so also after a restart):
//   "component/newsPaperOpp" "getArticleListByPaperId" ("paperId", "page"): "pList", kPageSize a
//        page (later pages empty); another newspaper has no articles; a page that is no number is
//        refused;
//   "component/newsPaperOpp" "getContent" ("paperRelArticleId"): "article" with "articleContent"
//        (one article has an empty text; a few hold quotes, emoji, line ends and more than 100
//        characters); an unknown id is refused;
//   "user/friend" "getDoFriend" ("params" "\"paperRelArticleId\":<id>"): "do", zero to seven of the
//        session user's friends who read it (userId, name, headurl served by the stand-in,
//        userLevel); other params go to the stock forum's readers when one is installed.
class IndexCommentaryStandin {
public:
    // A trading day's articles: one before the open (09:15, as the call auction opens), then one
    // every five minutes while the market trades, 09:30 to 11:30 and 13:00 to 15:00.
    static const QList<QTime> &articleTimes();
    static constexpr int kArticleCount = 51;
    static constexpr int kPageSize = 20;
    static inline const QString PaperId = QStringLiteral("206");

    // `filePath`: where the written articles are kept (none: in memory only).
    IndexCommentaryStandin(std::shared_ptr<SimulatedMarket> market, std::shared_ptr<AccountStore> accounts,
                           const QString &filePath = QString());

    // The articles written by the market clock's present, newest first (each as the list sends it,
    // with "articleContent" added): those of a trading day whose times the clock has passed, and
    // before the first (or on a day without trading) the whole of the last trading day's.
    QList<QVariantMap> articles() const;
    struct Written {
        QDate day;
        int count = 0; // the first `count` articles of the day
    };
    static Written writtenBy(const QDateTime &chinaNow);
    QVariantMap articleList(const QString &paperId, const QString &page) const;
    QVariantMap content(const QString &articleId) const;
    // The friends of `userId` who read the article of a params text (their avatars on `port`);
    // nothing for other params.
    QVariantList readers(const QString &userId, const QString &params, quint16 port) const;
    // The article id a params text names, or 0.
    static qint64 articleIdOfParams(const QString &params);

private:
    // Writes the article `index` (of articleTimes()) of `day` from the market as it is now.
    QVariantMap write(const QDate &day, int index) const;

    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<AccountStore> m_accounts;
    KeptJson m_kept;
    mutable QMutex m_mutex;
    mutable QHash<qint64, QVariantMap> m_written; // article id -> the article as written
};

std::shared_ptr<IndexCommentaryStandin> installIndexCommentary(StandinServer &server,
                                                               std::shared_ptr<SimulatedMarket> market,
                                                               std::shared_ptr<AccountStore> accounts,
                                                               std::shared_ptr<StockForumStandin> forum,
                                                               const QString &filePath = QString());
