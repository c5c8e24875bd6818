#pragma once

#include <QDate>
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
class StandinServer;
struct StandinRequest;

// The friends' K-line arena of the stand-in: games among the demo accounts and their friends, made
// from the simulated market, so that a game's hidden bars are the bars the client loads.
//
// - The first demo account's games are seeded at its first request: a listed stock, a startTime (a
//   trading day at least 60 trading days after the market's first day, some weeks before today),
//   the endTime of the first of the 60 bars ending on it, a creator among the demo friends, the
//   participants and a createTime a few days back: four, one that five friends have finished, one
//   it created, one it has finished itself, one nobody has played. Every player but the account is
//   one of the stand-in's own people; any other account has only the games made by users.
// - The friends' plays are results of simple strategies (holding, following the trend, trading
//   against it, swinging), some with faces, valued by the stand-in's own copy of the game's rules
//   in single precision as the phones value them.
// - "kline/arenaOpp": "training" (a practice game with an id of its own, kept until the user's next
//   one and listed nowhere; its "findFinishKlineArena" has no other players), "startKlineArena" ("success" false for a game
//   the user is not in), "findFinishKlineArena" ("dlist" the others' finished results, "mlist" the
//   user's own), "finishKlineArena" (keeps score and record; false for a stranger), "trainingScore".
// - "kline/arena" "isPart": whether the user has finished the game ("success" and "isPart"), and is
//   in it ("isMember", with the game as "KlineArena"); a user who has not played it yet is answered
//   "success" false without a reason, and a game that does not exist is refused with
//   {"success":false,"msg":"该比赛不存在"}.
// - "kline/arenaResult": "findResultKlineArena" ("resultList" of every participant, those who have
//   not finished with isPart 0 and score -99999; "cList" the game's comments, newest first; "isEnd"),
//   "sendComment" (kept with its "reUserId"; a text holding "违禁" is refused), "deleteComment" (only
//   the session user's own). A game has 0 to 12 seeded comments with replies, faces, topics and
//   stock mentions, shared by its players.
// Every route needs a session; a "userId" naming another user is refused.
//
// With a file named, the games are kept in it with what their players did (results, comments, the
// practice scores): a seeded game is made once, at its user's first request, and keeps its times
// at every later start. Without one everything is in memory.
class ArenaStandin {
public:
    ArenaStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                 const QString &filePath = QString());
    ~ArenaStandin();

    QVariantMap answer(const QString &operation, const StandinRequest &request);
    QVariantMap answer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId);

    // A result record of 60 bars: the plays of a strategy on the bars (tests).
    struct Play {
        QString record; // the JSON text
        float score = 0;
    };
    enum class Strategy { Hold, Trend, Contrarian, Swing, Late };
    static Play play(const QVariantList &bars, Strategy strategy, quint32 seed);

    // The 60 daily bars of a game, as the client loads them ("kList" objects).
    QVariantList gameBars(const QString &fullcode, int startTime) const;
    // The games the user takes part in (seeded at the first call), as reply objects.
    QVariantList gamesOf(const QString &userId);

    // Hears every friend a new game invites: the creator, the friend and the game's id.
    using InviteListener = std::function<void(const QString &creator, const QString &invitee, qint64 klineArenaId)>;
    void setInviteListener(InviteListener listener) { m_inviteListener = std::move(listener); }

private:
    struct Result {
        QString userId;
        float score = 0;
        QString resultDesc;
    };
    struct Comment {
        qint64 id = 0;
        QString userId;
        QString reUserId;
        QString createTime; // yyyyMMddHHmmss
        QString content;
    };
    struct Game {
        qint64 id = 0;
        QString creator;
        QString fullcode;
        QString stockName;
        int startTime = 0;
        int endTime = 0;
        QString createTime;
        QString title;
        QStringList players;
        QList<Result> results; // in the order they finished
        QList<Comment> comments; // oldest first
        bool practice = false; // a practice round: its player's only, never listed
    };
    struct Totals {
        qint64 score = 0;
        float best = 0;
        int played = 0;
    };
    static constexpr int kLobbyPage = 10;
    Totals totalsOf(const QString &userId) const;
    QVariantMap lobbyAnswer(const QString &userId, int page);
    QVariantMap rankingAnswer(const QString &userId);
    QVariantMap createAnswer(const QString &userId, const QString &partUserIds);
    // Between 0 and 12 comments by the game's players, at least `least`.
    void seedComments(Game &game, int least = 0);
    QVariantMap resultAnswer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId,
                             Game *game);
    void seedFor(const QString &userId);
    Game makeGame(const QString &creator, const QString &code, int daysBack, const QStringList &players,
                  int leastComments = 0);
    void finish(Game &game, const QString &userId, Strategy strategy, quint32 seed);
    QVariantMap gameObject(const Game &game, const QString &userId) const;
    QString nameOf(const QString &userId) const;
    Game *findGame(qint64 id);
    void load();
    // Writes every game and counter to the file (with the store locked).
    void save() const;

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    KeptJson m_kept;
    mutable QMutex m_mutex;
    InviteListener m_inviteListener;
    QList<Game> m_games;
    QStringList m_seeded;
    qint64 m_nextId = 7001;
    qint64 m_nextCommentId = 90001;
    QHash<QString, QList<float>> m_trainingScores;
};

// `filePath`: where the games are kept (none: in memory only).
std::shared_ptr<ArenaStandin> installArenaStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                  std::shared_ptr<SimulatedMarket> market,
                                                  const QString &filePath = QString());
