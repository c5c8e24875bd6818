#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class AccountStore;
class ArenaStandin;
class FriendsCircleStandin;
class PushStandin;
class SimulatedMarket;
class StandinServer;
class StockPickStandin;
class StockPkStandin;

// The message centre's notices of every account, kept in memory, newest first by "msgTime"
// (China time "yyyyMMddHHmmss"). The acting user is always the session's; without one every
// operation answers {"success":false,"message":"请先登录"}.
//
//   "findMyMsgAllList" (bare base, "msgTime"): {"success":true,"msgList":[...]}: the account's
//       notices strictly newer than "msgTime", newest first; the newest time handed out is
//       remembered for the new-count poll (countAfterCursor);
//   "getMoreMyMsg" (bare base, "<uid>~<time>"): the 10 notices strictly older than the time, of the
//       session's account (another uid reads nothing);
//   "becomeFriend" ("friendRelationId", "msgId"): the request row of that id waiting for the
//       account makes the two friends (both lists and both change queues of the social store), the
//       notice is answered, and the requester gets an "fr" 2 notice and a push; a row that is not
//       there is refused with a "message";
//   "forget" ("msgId"): the request notice is retired and the request row dropped;
//   "deleteMsgInfoMy" (user/msgOpp: "msgType", "msgLevel", "params"): the matching notices are
//       retired (a retired "ff" suggestion is not sent again);
//   "sendMsgInfoMy" (user/msgOpp: the receiver in "userId", "msgType", "msgLevel", "tpType",
//       "headOrLogo", "title", "content", "params", "pview"): a message from the session's account
//       to a friend, filed as the friend's notice at the current time, with a push; a receiver who
//       is not a friend (or the sender, or no one) is refused with a "message";
//   the participation checks, by id (a number; anything else is refused): "isPart" on
//       component/roraDuro ("pickId": "ispart" 1 for an odd id, 0 for an even one), "isRun" on
//       component/stockPK ("kartellId": "status" the id modulo 3), "isPart" on kline/arena
//       ("klineArenaId": "success" true for an odd id), "isPlayer" on ruzevodovir ("gameId":
//       "success" true for an even id); the program's stand-in installs the games' own stores
//       after this, whose answers replace these by the games they hold.
//
// Each notice object carries "msgId", "userId" (the account), "msgType", "msgLevel", "tpType",
// "msgTime", "logo", "title", "content", "params" (JSON text or a user id), "pview", "fromUid" and
// "isVip". A friend request recorded in the social store (the friend-request screen's
// "user/addfriend") becomes the target's "fr" 1 notice with the request row's id as params, and a
// push {"msgType":"fr","msgLevel":1}. The first demo account's notices are laid down at its first
// request: a request of the second demo account, an accepted request, stock notices from the
// simulated market, a friend suggestion (sent again once after the account has read past it),
// one naming a screen of a newer version, and the secretary's welcome with faces, stock mentions
// and a link; with the game stores set (setGames), a stock-pick vote it is invited to and has not
// voted in, a stock PK challenge to it it has not accepted and an arena game of a friend it has
// not played, each naming the game by the id its store answers to.
class MessageCentreStandin {
public:
    static constexpr int PageSize = 10;

    struct Notice {
        QString msgId;
        QString userId; // the account it is addressed to
        QString msgType;
        int msgLevel = 0;
        int tpType = 0;
        QString msgTime;
        QString logo;
        QString title;
        QString content;
        QString params;
        QString pview;
        QString fromUid;
        int isVip = 0;
        bool retired = false;
    };

    MessageCentreStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market = {},
                         std::shared_ptr<PushStandin> push = {});

    // Adds a notice (a new id when it has none); answers its id.
    QString add(Notice notice);
    // The account's live notices, newest first (the demo account's seeded first).
    QList<Notice> noticesOf(const QString &userId);
    // Notices of the account newer than any it was handed (all of them before the first fetch).
    int countAfterCursor(const QString &userId);
    // The JSON object of a notice, avatars on `port`.
    QVariantMap objectOf(const Notice &notice, quint16 port) const;

    // The route handlers' work (also the tests' way in).
    QVariantList newerThan(const QString &userId, const QString &cursor, quint16 port);
    QVariantList olderThan(const QString &userId, const QString &cursor, quint16 port);
    QVariantMap becomeFriend(const QString &userId, const QString &relationId, const QString &msgId);
    QVariantMap forget(const QString &userId, const QString &msgId);
    QVariantMap deleteNotices(const QString &userId, const QString &msgType, const QString &msgLevel,
                              const QString &params);
    QVariantMap sendToFriend(const QString &from, const QMap<QString, QString> &fields);

    // The games the first demo account's game notices name; set before its notices are laid down.
    void setGames(std::shared_ptr<StockPkStandin> stockPk, std::shared_ptr<StockPickStandin> stockPicks,
                  std::shared_ptr<ArenaStandin> arena);

    // The friends' feed, where a friend comments on the first demo account's newest post (its
    // notice opens that post); set before its notices are laid down.
    void setFriendsCircle(std::shared_ptr<FriendsCircleStandin> circle) { m_circle = std::move(circle); }

    // A friend request recorded in the social store, as its target's notice.
    void requestRecorded(const QString &from, const QString &to, qint64 recordId, const QString &content,
                         const QString &time);

private:
    void seedIfDemo(const QString &userId);
    void seedGameNotices(const QString &userId);
    void resendSuggestion(const QString &userId, const QString &cursor);
    QString nameOf(const QString &userId) const;
    int vipOf(const QString &userId) const;
    void push(const QString &userId, const QString &msgType, int msgLevel, const QString &alert);

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<PushStandin> m_push;
    std::shared_ptr<StockPkStandin> m_stockPk;
    std::shared_ptr<StockPickStandin> m_stockPicks;
    std::shared_ptr<ArenaStandin> m_arena;
    std::shared_ptr<FriendsCircleStandin> m_circle;
    QHash<QString, QList<Notice>> m_notices; // account -> notices, in the order added
    QHash<QString, QString> m_cursors;       // account -> last "findMyMsgAllList" cursor
    QHash<QString, bool> m_seeded;
    QHash<QString, bool> m_resent;
    qint64 m_nextId = 1;
};

// Installs the routes above and listens to the social store's requests.
std::shared_ptr<MessageCentreStandin> installMessageCentreStandin(StandinServer &server,
                                                                  std::shared_ptr<AccountStore> accounts,
                                                                  std::shared_ptr<SimulatedMarket> market = {},
                                                                  std::shared_ptr<PushStandin> push = {});
