#pragma once

#include "KeptJson.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class AccountStore;
class StandinServer;
struct StandinRequest;

// The quiz game of the stand-in: games among an account and its friends on a bank of about eighty
// investment questions, and every account's quiz score.
//
// - A game keeps its players in order (the starter first) with each one's state (2 pending,
//   3 playing a round, 1 passed, 0 failed), its 25 questions (from the bank, chosen and their
//   options ordered from the game's id, so the same id always gives the same game) with their
//   answer state (2 open, 1 right, 0 wrong, 3 skipped) and who answered each, whether the 50:50 was
//   used on one, and its start time.
// - "ruzevodovir" "questionList": with "gameId" "0" a new game for the "players" text (user ids
//   joined by ","; the session's user first, 1 to 5 distinct players, the others friends of the
//   starter); with a game's id the user's round of that game (the user must be one of its
//   players). The reply: {"success":true,"plist":[players],"qlist":[questions with "alist"]};
//   anything else {"success":false,"msg":...}.
// - "ruzevodovirOpp" "submitAnswers": the user's round of "gameId" ("answer" the played questions as
//   "questionId:state" joined by ",", "desc" "questionId:1" of the question the 50:50 was used on).
//   The user must be a player whose result is still to come and every question one of the game's;
//   each played question takes its state and the user's name; the user passes (1) with 5 right
//   answers (15 alone) and fails (0) otherwise; the score grows by the points of the groups of five
//   answered right in a row from the game's start. Anything malformed: "success" false.
// - The rooms: "indexInfo" the user's "scoreDomain"; "friendRanking" "rlist" pages of 10 of the
//   user and the friends by score; "gameList" "glist" pages of 10 of the user's games, newest
//   first (type 1 all, 2 under way, 3 finished); "ruzevodovirOpp" "intoOneOfGame" a game as
//   "questionList" answers it, without starting a round; "getGameState" "tips" 0 when the user may
//   play now, -1 when the game moved on (the user's result is in, or someone failed), else the text
//   that a friend is playing while that friend's 60-second start window runs; "resetStartTime" ends
//   the user's start window; "isPlayer" "success" true exactly for a player of the game.
// - Talk of a game and submitted questions: "ruzevodovirOpp" "commentList" pages of 10 of a game's
//   comments, oldest first, for its players ("cList" with the author's "name", "headurl", "isVip");
//   "addComment" by a player, "cuserId" "0" or someone who commented on the game, 1 to 140
//   counted characters; "deleteCommentByCId" of the user's own comment only; "playerQuestionList"
//   ("type" 1) "qlist" pages of 10 of the user's submitted questions, newest first, each with
//   "createTime", "isUseable" and its four answers in "alist"; "ruzevodovir" "addQuestion": a
//   question of 1 to 140 counted characters and "answer" of four "text:flag" items (split at the
//   last ":") with exactly one flag 1, stored with "isUseable" 0.
// - seedDemoGames() lays down demo games of the first demo account and its friends in a new store
//   (the program's stand-in does; tests start empty unless they ask for them).
// Every route needs a session. In memory for tests; backed by a JSON file (written on every change)
// when the program runs the stand-in inside itself.
class QuizStandin {
public:
    struct BankQuestion {
        QString question;
        QStringList options; // four
        int right = 0;       // position of the right option in `options`
    };
    static const QList<BankQuestion> &bank();

    static constexpr int QuestionsPerGame = 25;

    explicit QuizStandin(std::shared_ptr<AccountStore> accounts, const QString &filePath = QString());
    ~QuizStandin();

    QVariantMap answer(const QString &operation, const StandinRequest &request);
    // The "questionList" operation for `userId` (the session's user); avatars left as stored.
    QVariantMap questionList(const QString &userId, const QString &gameId, const QString &players);

    QVariantMap submitAnswers(const QString &userId, const QMap<QString, QString> &fields);
    // The points of `right` questions answered in a row from the start of a game: the tier of the
    // last complete group of five (10, 30, 90, 210, 410 for a team; 1, 3, 9 alone).
    static qint64 tierPoints(qint64 right, bool single);

    QVariantMap indexInfo(const QString &userId) const;
    QVariantMap friendRanking(const QString &userId, qint64 page) const;
    QVariantMap gameList(const QString &userId, qint64 page, qint64 type) const;
    QVariantMap roomDetail(const QString &userId, const QString &gameId);
    QVariantMap gameState(const QString &userId, const QString &gameId, qint64 nowMs);
    QVariantMap resetStartTime(const QString &userId, const QString &gameId);
    QVariantMap isPlayer(const QString &userId, const QString &gameId);

    // Seeds the demo games when the store holds none and the first demo account has at least four
    // friends; true when it did.
    bool seedDemoGames();

    QVariantMap commentList(const QString &userId, const QString &gameId, qint64 page) const;
    QVariantMap addComment(const QString &userId, const QString &gameId, const QString &comment, const QString &cuserId);
    QVariantMap deleteComment(const QString &userId, const QString &commentId);
    QVariantMap playerQuestionList(const QString &userId, qint64 page) const;
    QVariantMap addQuestion(const QString &userId, const QString &question, const QString &answer);
    // A text's length as the quiz counts it: 1 for a character of three UTF-8 bytes, a half for any
    // other, rounded up.
    static qint64 countedLength(const QString &text);

    // The user's quiz score.
    qint64 score(const QString &userId) const;
    int gameCount() const;
    // The ids of the games the user plays in, newest first.
    QStringList gameIdsOf(const QString &userId) const;
    // How long a player's start window keeps the others waiting.
    static constexpr qint64 StartWindowMs = 60 * 1000;

private:
    struct GameQuestion {
        int bank = 0;
        int rotation = 0;   // the options are shown rotated by this many places
        int isAnswer = 2;
        QStringList answeredBy; // user ids
        bool halfUsed = false;
    };
    struct Player {
        QString userId;
        int state = 2;
        qint64 windowStart = 0; // ms since the epoch while the player's start window runs
    };
    struct Game {
        qint64 id = 0;
        QList<Player> players;
        QList<GameQuestion> questions;
        QString startTime; // yyyyMMddHHmmss
    };

    QVariantMap gameReply(const Game &game) const;
    QString nameOf(const QString &userId) const;
    qint64 isVipOf(const QString &userId) const;
    Game *findGame(qint64 id);
    Game *findGame(const QString &id);
    // The game's line in the rooms list: 0 someone failed, 2 everyone passed, 1 under way.
    static int gameStateOf(const Game &game);
    // The user's entry among the game's players, or null.
    static const Player *playerOf(const Game *game, const QString &userId);
    QVariantMap roomItem(const Game &game) const;
    Game newGame(const QStringList &playerIds, const QString &startTime);
    // Lays down a round that a seeded player already played: `right` answers, then a wrong one
    // when `fails`.
    void playSeedRound(Game &game, const QString &userId, int right, bool fails);
    void load();
    void save() const;

    std::shared_ptr<AccountStore> m_accounts;
    KeptJson m_kept;
    mutable QMutex m_mutex;
    // Seeds the first demo account's submitted questions and a few comments on its seeded games.
    void seedDemoTalk(const QString &userId, const QStringList &friends);
    QList<Game> m_games;
    // Comments {"commentId","gameId","userId","cuserId","comment","time"} in the order written, and
    // submitted questions {"questionId","userId","question","answers":[texts],"right","createTime",
    // "isUseable"}, as they are stored.
    QVariantList m_comments;
    QVariantList m_questions;
    qint64 m_nextTalkId = 1;
    QHash<QString, qint64> m_scores;
    qint64 m_nextId = 5001;
};

// With `seed` the demo games are laid down in a new store.
std::shared_ptr<QuizStandin> installQuizRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                               const QString &filePath = QString(), bool seed = false);
