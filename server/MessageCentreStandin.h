#pragma once

#include "KeptJson.h"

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

// The message centre's notices of every account, newest first by "msgTime" (China time
// "yyyyMMddHHmmss"), kept in a JSON file when one is named (the program's own stand-in keeps it
// beside standin/accounts.json), so what users did survives a restart. The acting user is always
// the session's; without one every operation answers {"success":false,"message":"请先登录"}.
//
//   "findMyMsgAllList" (bare base, "msgTime"): {"success":true,"msgList":[...]}: the account's
//       notices strictly newer than "msgTime", newest first; the newest time handed out is
//       remembered for the new-count poll (countAfterCursor);
//   "getMoreMyMsg" (bare base, "<uid>~<time>"): the 10 notices strictly older than the time, of the
//       session's account (another uid reads nothing);
//   "becomeFriend" ("friendRelationId", "msgId"): the request row of that id waiting for the
//       account makes the two friends (both lists and both change queues of the social store); a
//       request already accepted (in the list of requests, say) is answered as done; any other
//       row is refused with a "message";
//   "forget" ("msgId"): a waiting request is ignored and its row dropped (its notice now reads as
//       ignored); a request answered already is refused; any other notice is retired;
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
// push {"msgType":"fr","msgLevel":1}. However a request is answered (here or in the list of
// requests, by any program of the account), its notice stops asking: accepted it reads
// "你已同意对方请求，并将其加为好友" (tpType 2, level 3), ignored "你已忽略该请求" (tpType 2, level 4), and
// it takes the time of the answer, after every notice the account has been handed, so that the
// next "findMyMsgAllList" of each of the account's programs hands it out again with its answer;
// an accepted one files the requester's "fr" 2 notice with a push. A suggestion ("ff") naming
// someone who is the account's friend by now is retired, and is not sent again. What one account
// does to another files the other's notice with a push: a stock PK challenge ("spk" 1), an invitation to a stock-pick vote ("hp" 1), to a
// K-line arena game ("kl" 4), a comment on the other's post in the friends' feed ("fc" 1) and on
// an article of the other's newspaper ("np" 1, opening the article). The first demo account's notices are laid down at its first
// request, every one from the system or the stand-in's own people (never from another account):
// the request of one of them that waits for it, an accepted request, stock notices from the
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
                         std::shared_ptr<PushStandin> push = {}, const QString &statePath = QString());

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
    // `owner` answered the request of `other` (wherever it was answered).
    void requestAnswered(const QString &owner, const QString &other, bool accepted, const QString &time);

    // The notices one account's action files for another, at the current time, with a push.
    // `challenger` asked `invitee` to a stock PK contest, playing `fullcode` over `times`.
    void stockPkChallenged(const QString &challenger, const QString &invitee, qint64 kartellId, const QString &fullcode,
                           const QString &times);
    // `raiser` invited `invitee` to vote in a stock-pick vote.
    void stockPickInvited(const QString &raiser, const QString &invitee, qint64 pickId, const QString &title,
                          const QString &pickTime);
    // `creator` invited `invitee` to a K-line arena game.
    void arenaInvited(const QString &creator, const QString &invitee, qint64 klineArenaId);
    // `commenter` commented on `author`'s post `msgId` of the friends' feed (`said`: the text, or
    // "[语音]" for a voice).
    void postCommented(const QString &commenter, const QString &author, const QString &msgId, const QString &said);
    // `commenter` commented on an article of `owner`'s newspaper: the placement, paper, article
    // and title the article screen opens by.
    void paperArticleCommented(const QString &commenter, const QString &owner, qint64 paperRelArticleId, int paperId,
                               qint64 articleId, const QString &articleTitle, const QString &said);

private:
    // The notice of each kind an action files (its time and sender set by the one who files it).
    Notice stockPkNotice(const QString &to, const QString &challenger, qint64 kartellId, const QString &fullcode,
                         const QString &times) const;
    Notice stockPickNotice(const QString &to, const QString &raiser, const QString &raiserName, qint64 pickId,
                           const QString &title, const QString &pickTime) const;
    Notice arenaNotice(const QString &to, const QString &creatorName, qint64 klineArenaId) const;
    // Adds a notice filed now from `from` and pushes it to its account.
    void file(Notice notice, const QString &from);
    // Whether a notice no longer belongs in the account's list (a suggestion of a friend).
    bool isStale(const Notice &notice) const;
    // Retires the account's stale notices.
    void tidy(const QString &userId);
    // Retires the account's notice of that id.
    void retire(const QString &userId, const QString &msgId);
    void load();
    void save() const;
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
    KeptJson m_kept;
};

// Installs the routes above and listens to the social store's requests and their answers.
std::shared_ptr<MessageCentreStandin> installMessageCentreStandin(StandinServer &server,
                                                                  std::shared_ptr<AccountStore> accounts,
                                                                  std::shared_ptr<SimulatedMarket> market = {},
                                                                  std::shared_ptr<PushStandin> push = {},
                                                                  const QString &statePath = QString());
