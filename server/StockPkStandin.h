#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "KeptJson.h"

#include <functional>
#include <memory>

class AccountStore;
class SimulatedMarket;
class VoiceFileStore;
class StandinServer;
struct StandinRequest;

// The stock PK of the stand-in: contests among an account and its friends, each player with one
// listed stock, over a period of trading days, for an award.
//
// - The first demo account's contests are seeded at its first request: about 25 between it and up
//   to five of its friends who are the stand-in's own people (never another account someone signs
//   in as; any other account has only the contests users made), in every state: challenges he sent and challenges sent to him (some
//   accepted, some not), running contests and ended ones. The state follows from the dates and
//   the market's clock: before the begin date a challenge (0), up to the end date running (1),
//   after it ended (2). Dates are relative to the market's today.
// - "component/stockPK": "getKartellByPage" (by the filter word "all", "nobegin", "fight" or
//   "result", newest first, 10 a page; "list" of kartellId, desc, times, parts, status);
//   "addKartell" (refused unless "userIds" starts with the session user and names only his friends,
//   at most 25 of them, "fullcode" is a listed stock, the begin is not before the next open date,
//   the end lies between the begin and 365 days after it, and "awardId" is a fixed award or one of
//   the user's own); "addAward" (an award text of 1 to 14 characters, numbered per user from 5 up);
//   "isRun" (the contest's "status"); a contest's page "intoNoBegin", "intoFight" and "intoResult"
//   (the challenger, the period, the award and the invited players with the viewer's "isFight";
//   the trading days left and every player's gain; the ranking by gain and the result sentence;
//   gains from the simulated market's closes over the period; each with its first review page
//   under "vList"); "acceptFight" (only an invited player who has not accepted, with a listed
//   stock, while the challenge has not begun); "getReview" ("vlist", 10 a page, newest first) and
//   "addReview" (a text "desc", or a voice kept in the file store from its ".bm" part and answered
//   as "[qmx_voice]=" + URL + "," + seconds). Every player of a contest sees its reviews.
// - The quote server's GET with an empty "isRun" answers "nextOpenDate", the next trading day.
// Every route needs a session and refuses a "userId" naming another user.
//
// With a file named, the contests are kept in it with their reviews and the users' own awards:
// a user's seeded contests are made once and keep their dates at every later start. Without one
// everything is in memory.
class StockPkStandin {
public:
    StockPkStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                   std::shared_ptr<VoiceFileStore> files = nullptr, const QString &filePath = QString());
    ~StockPkStandin();

    QVariantMap answer(const QString &operation, const StandinRequest &request);
    QVariantMap answer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId);

    // The market's today and the trading day after it (weekdays).
    QDate today() const;
    QDate nextOpenDate() const;
    static QDate nextTradingDay(const QDate &day);
    // `count` trading days (weekdays) after `day`, or before it for a negative count.
    static QDate tradingDaysAfter(const QDate &day, int count);
    // The contests the user plays in (seeded at the first call), newest first, as list rows.
    QVariantList contestsOf(const QString &userId, const QString &filter);
    // A contest's state now: 0, 1 or 2; -1 for an unknown id.
    int statusOf(qint64 kartellId) const;

    struct Player {
        QString userId;
        QString fullcode; // empty until he accepts
        bool accepted = false;
    };
    struct Review {
        qint64 id = 0;
        QString userId;
        QString desc;
        QString voice;   // the kept file's name, for a voice review
        QString seconds; // its length
        QDateTime time;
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
        QList<Review> reviews; // oldest first
    };
    // A player's gain in percent over the contest's period so far.
    double gainOf(const Contest &c, const QString &fullcode) const;
    // A stock's gain in percent from the close before `begin` to the last close up to `end` (or
    // `today`, when that is earlier); 0 before `begin` or without a market.
    static double gainBetween(const SimulatedMarket *market, const QDate &begin, const QDate &end, const QDate &today,
                              const QString &fullcode);
    const Contest *contest(qint64 id) const;

    // Hears every player a new contest challenges: the challenger, the player, the contest, the
    // challenger's stock and the period as the list rows write it ("times").
    using ChallengeListener = std::function<void(const QString &challenger, const QString &invitee, qint64 kartellId,
                                                 const QString &fullcode, const QString &times)>;
    void setChallengeListener(ChallengeListener listener) { m_challengeListener = std::move(listener); }

private:
    void seedFor(const QString &userId);
    QString nameOf(const QString &userId) const;
    QString stockName(const QString &fullcode) const;
    QVariantMap rowOf(const Contest &c, const QString &viewer) const;
    int statusOfLocked(const Contest &c) const;
    QString awardName(const QString &userId, qint64 awardId) const;
    QVariantMap createContest(const QMap<QString, QString> &fields, const QString &userId);
    QVariantMap addAward(const QMap<QString, QString> &fields, const QString &userId);
    QVariantMap detail(const QString &operation, Contest &c, const QString &viewer, const QString &base) const;
    QVariantMap reviewObject(const Review &r, const QString &base) const;
    QVariantList reviewPage(const Contest &c, int page, const QString &base) const;
    QVariantMap playerObject(const Player &p) const;
    QVariantMap addReview(const StandinRequest &request, Contest &c);
    Contest *findLocked(qint64 id);
    void seedReviews(Contest &c, quint32 seed);
    QVariantMap answerContest(const QString &operation, const StandinRequest &request);
    void load();
    // Writes every contest, award and counter to the file (with the store locked).
    void save() const;

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<VoiceFileStore> m_files;
    KeptJson m_kept;
    mutable QMutex m_mutex;
    ChallengeListener m_challengeListener;
    qint64 m_nextReviewId = 1;
    QList<Contest> m_contests; // oldest first
    QStringList m_seeded;
    qint64 m_nextId = 30001;
    QHash<QString, QMap<qint64, QString>> m_awards; // each user's own awards by id
};

// `filePath`: where the contests are kept (none: in memory only).
std::shared_ptr<StockPkStandin> installStockPkStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                      std::shared_ptr<SimulatedMarket> market,
                                                      std::shared_ptr<VoiceFileStore> files = nullptr,
                                                      const QString &filePath = QString());
