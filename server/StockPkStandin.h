#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;
struct StandinRequest;

// The stock PK of the stand-in: contests among an account and its friends, each player with one
// listed stock, over a period of trading days, for an award.
//
// - A user's contests are seeded at his first request when he has friends: about 25 between him
//   and up to five of them, in every state: challenges he sent and challenges sent to him (some
//   accepted, some not), running contests and ended ones. The state follows from the dates and
//   the market's clock: before the begin date a challenge (0), up to the end date running (1),
//   after it ended (2). Dates are relative to the market's today.
// - "component/stockPK": "getKartellByPage" (by the filter word "all", "nobegin", "fight" or
//   "result", newest first, 10 a page; "list" of kartellId, desc, times, parts, status);
//   "addKartell" (refused unless "userIds" starts with the session user and names only his friends,
//   at most 25 of them, "fullcode" is a listed stock, the begin is not before the next open date,
//   the end lies between the begin and 365 days after it, and "awardId" is a fixed award or one of
//   the user's own); "addAward" (an award text of 1 to 14 characters, numbered per user from 5 up);
//   "isRun" (the contest's "status").
// - The quote server's GET with an empty "isRun" answers "nextOpenDate", the next trading day.
// Every route needs a session and refuses a "userId" naming another user. Memory only.
class StockPkStandin {
public:
    StockPkStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market);
    ~StockPkStandin();

    QVariantMap answer(const QString &operation, const StandinRequest &request);
    QVariantMap answer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId);

    // The market's today and the trading day after it (weekdays).
    QDate today() const;
    QDate nextOpenDate() const;
    static QDate nextTradingDay(const QDate &day);
    // The contests the user plays in (seeded at the first call), newest first, as list rows.
    QVariantList contestsOf(const QString &userId, const QString &filter);
    // A contest's state now: 0, 1 or 2; -1 for an unknown id.
    int statusOf(qint64 kartellId) const;

    struct Player {
        QString userId;
        QString fullcode; // empty until he accepts
        bool accepted = false;
    };
    struct Contest {
        qint64 id = 0;
        QString challenger;
        QDate begin;
        QDate end;
        qint64 awardId = 1;
        QString awardDesc;
        QString qunId;
        QList<Player> players; // the challenger first
    };
    const Contest *contest(qint64 id) const;

private:
    void seedFor(const QString &userId);
    QString nameOf(const QString &userId) const;
    QString stockName(const QString &fullcode) const;
    QVariantMap rowOf(const Contest &c, const QString &viewer) const;
    int statusOfLocked(const Contest &c) const;
    QString awardName(const QString &userId, qint64 awardId) const;
    QVariantMap createContest(const QMap<QString, QString> &fields, const QString &userId);
    QVariantMap addAward(const QMap<QString, QString> &fields, const QString &userId);

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    mutable QMutex m_mutex;
    QList<Contest> m_contests; // oldest first
    QStringList m_seeded;
    qint64 m_nextId = 30001;
    QHash<QString, QMap<qint64, QString>> m_awards; // each user's own awards by id
};

std::shared_ptr<StockPkStandin> installStockPkStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                      std::shared_ptr<SimulatedMarket> market);
