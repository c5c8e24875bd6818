#pragma once

#include "KeptJson.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;
struct StandinRequest;

// Stock rumours of the stand-in ("grapevine" under "/qmxcptv1/"). The rumour market is seeded
// from the simulated market's stocks: kMarketCount rumours over the last 30 days (China time),
// about a third anonymous, with vote and forward counts from none to thousands, some texts with
// faces ("[微笑]") or a stock link. The first demo account gets, once, rumours with those of its
// friends who are the stand-in's own people both ways (received from each, sent to them, sent to
// the market); any other account has only what it and others did.
//   "findGrapeVineByType" ("type", "page", kPageSize a page from page 1): 5 the newest market
//       rumours; 6, 7, 8 the most forwarded within 24 hours, 7 and 30 days; 9, 10, 11 the most
//       believable (believable share of the votes) within the same windows; 1 every rumour the
//       session user sent or received, 2 received from friends, 3 sent to friends, 4 sent to the
//       market. {"success":true,"gvList":[...]}.
//   "findByStock" ("stock", "page"): the market rumours of that stock name, newest first.
//   "addSupport" ("gvId", "isTrue" "1"/"0"): counts the vote; a second vote or one on the user's
//       own rumour answers {"success":true,"tip":...} and counts nothing.
//   "addComment" ("gvId", "comment", "cuserId"): kept as a comment of the rumour (with "cuserId").
//   "findGrapeVineInfo" ("gvId", "page"): "topInfo" (the head with "isClick" false after the
//       user's vote and on his own rumour, "voters" such as "江南价投、短线小鹿等12人参与投票",
//       "FRate" and "TRate" in percent), the top-level "isNamed", "gList" (kPageSize comments a
//       page, oldest first, each with the commenter's vote "isTrue"); "success" false for an
//       unknown or deleted rumour. Market rumours come with a few seeded comments.
//   "deleteCommentByCId" ("cId") and "deleteGrapeVineByGvId" ("gvId"): only the session user's
//       own comment or rumour; "success" false otherwise.
//   "transmitGrapeVine" ("userIds" comma-separated, "type" "1" to those friends, "2" to the
//       market, "gvId"): forwards + 1.
//   "addGrapeVine" ("userIds", "isNamed", "stock", "fullcode", "content", "frdNames", "type"):
//       type 1 to the friends and the market (anonymous there), 2 friends only, 3 market only.
//   "addGrapeVineByfrd" ("userIds", "content"): the question kept for the named friends.
// A list element: "gvId", "userId" ("0" for another's anonymous rumour), "userName", "headurl",
// "content", "stock", "time" "yyyyMMddHHmmss", "isNamed", "isTrue" (the asker's vote: 1, 0, or 2
// for none), "trueNum", "falseNum", "tcount". Votes and the mine lists are per account; a session
// is needed for everything but the market lists.
//
// With a file named, the rumours are kept in it: the seeded ones as they were made the first time
// (their times stay, they do not move with the clock of a later start), and what the accounts post,
// vote, comment, forward and delete, after every change. Without, everything is made afresh at
// every start and kept in memory.
class GrapevineStandin {
public:
    static constexpr int kPageSize = 20;
    static constexpr int kMarketCount = 80;

    GrapevineStandin(std::shared_ptr<SimulatedMarket> market, std::shared_ptr<AccountStore> accounts,
                     const QString &filePath = QString());

    struct Comment {
        QString cId, userId, cuserId, content;
        QDateTime time;
        int isTrue = 2;
    };
    struct Rumour {
        QString gvId, userId, stock, fullcode, content;
        QDateTime time;
        bool isNamed = false;
        bool inMarket = false;
        bool anonymousInMarket = false; // posted to friends and market: hidden in the market
        bool commentsSeeded = false;
        QStringList receivers; // friends it was sent or forwarded to
        quint64 trueNum = 0, falseNum = 0, tcount = 0;
        QHash<QString, int> votes; // user -> 1 believable, 0 not
        QList<Comment> comments;
    };

    struct Question {
        QString userId, content;
        QStringList receivers;
        QDateTime time;
    };

    QVariantMap answer(const QString &operation, const StandinRequest &request);
    QList<Question> questions();

    // For tests: adds a rumour and answers its id (the seed is made first).
    QString addRumour(Rumour rumour);
    // A copy of a rumour, or an empty one (no gvId).
    Rumour rumour(const QString &gvId);
    // The market rumours' stock names, in seed order.
    QStringList marketStocks();

private:
    void seed();
    void seedUser(const QString &userId);
    QString nameOf(const QString &userId) const;
    QVariantMap element(const Rumour &r, const QString &asker, quint16 port, bool marketView) const;
    QVariantMap page(const QList<const Rumour *> &chosen, int page, const QString &asker, quint16 port, bool marketView) const;
    QVariantMap detail(Rumour &r, int page, const QString &asker, quint16 port);
    QVariantMap compose(const QString &operation, const StandinRequest &request, const QString &user);
    void seedComments(Rumour &r);
    Rumour *find(const QString &gvId);
    void load();
    void save() const;
    QVariantMap answerLocked(const QString &operation, const StandinRequest &request);

    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<AccountStore> m_accounts;
    KeptJson m_kept;
    QMutex m_mutex;
    bool m_seeded = false;
    bool m_changed = false; // since the last save
    QList<Rumour> m_rumours; // in posting order
    QSet<QString> m_seededUsers;
    QList<Question> m_questions;
    qint64 m_nextId = 300001;
    qint64 m_nextCommentId = 900001;
};

// `filePath`: where the rumours are kept (none: in memory only).
std::shared_ptr<GrapevineStandin> installGrapevineStandin(StandinServer &server, std::shared_ptr<SimulatedMarket> market,
                                                          std::shared_ptr<AccountStore> accounts,
                                                          const QString &filePath = QString());
