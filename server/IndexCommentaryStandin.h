#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;
class StockForumStandin;

// The live market commentary of the stand-in: newspaper "206" holds kArticleCount articles written
// from the simulated market (the time, the index levels, the day's movers), the same for the same
// seed and day, newest first, none of them later than the market clock's present:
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
    static constexpr int kArticleCount = 47;
    static constexpr int kPageSize = 20;
    static inline const QString PaperId = QStringLiteral("206");

    IndexCommentaryStandin(std::shared_ptr<SimulatedMarket> market, std::shared_ptr<AccountStore> accounts);

    // The articles written by the market clock's present, newest first (each as the list sends it,
    // with "articleContent" added): one every five minutes from 09:15 of a weekday, and before that
    // (or on a weekend) the whole of the last weekday's.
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
    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<AccountStore> m_accounts;
};

std::shared_ptr<IndexCommentaryStandin> installIndexCommentary(StandinServer &server,
                                                               std::shared_ptr<SimulatedMarket> market,
                                                               std::shared_ptr<AccountStore> accounts,
                                                               std::shared_ptr<StockForumStandin> forum);
