/*
 * Runs quiz games for one player or a group of friends and answers their HTTP operations. The
 * routes pass the operation name and request to one dispatcher, which calls the matching method
 * and adapts picture addresses in the reply. Starting or reopening a game puts the player into
 * state 3; submitting answers is accepted only from state 2 or 3 and ends in 0 or 1, which closes
 * the round. Games store questions as bank positions with an option rotation, and the texts are
 * looked up again for each reply. Games and scores are shared under one mutex, and the two methods
 * that change them save before they unlock.
 */
#include "QuizStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "StandinMix.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QDateTime>

#include <algorithm>

namespace {

const QString kQuizBase = QStringLiteral("/qmxcptv1/");

QVariantMap quizRefusal(const QString &msg)
{
    return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), msg}};
}

} // namespace

QuizStandin::QuizStandin(std::shared_ptr<AccountStore> accounts, const QString &filePath)
    : m_accounts(std::move(accounts)), m_kept(filePath)
{
    // Needs no lock, as nobody else can reach the object while it is being constructed.
    load();
}

QuizStandin::~QuizStandin() = default;

// An unknown or nameless account is shown by the last four characters of its id: "100234" becomes
// "股友0234". A shorter id appears whole.
QString QuizStandin::nameOf(const QString &userId) const
{
    if (m_accounts) {
        if (const auto a = m_accounts->account(userId); a && !a->name.isEmpty())
            return a->name;
    }
    return QStringLiteral("股友%1").arg(userId.right(4));
}

qint64 QuizStandin::isVipOf(const QString &userId) const
{
    if (m_accounts) {
        if (const auto a = m_accounts->account(userId))
            return a->isVip;
    }
    return 0;
}

// Takes no lock itself, so the caller must hold m_mutex. The pointer leads into m_games and must
// not be used after the list has grown or been replaced.
QuizStandin::Game *QuizStandin::findGame(qint64 id)
{
    for (Game &g : m_games) {
        if (g.id == id)
            return &g;
    }
    return nullptr;
}

// A user without points reads as 0, and the lookup adds no entry.
qint64 QuizStandin::score(const QString &userId) const
{
    QMutexLocker lock(&m_mutex);
    return m_scores.value(userId);
}

int QuizStandin::gameCount() const
{
    QMutexLocker lock(&m_mutex);
    return int(m_games.size());
}

// Builds the full picture of a game: its players, then its questions with their options. It does
// not lock; questionList calls it with m_mutex held, so the game cannot change midway.
QVariantMap QuizStandin::gameReply(const Game &game) const
{
    QVariantList plist;
    for (const Player &p : game.players) {
        plist.append(QVariantMap{{QStringLiteral("userId"), p.userId},
                                 {QStringLiteral("name"), nameOf(p.userId)},
                                 {QStringLiteral("headurl"), QString()},
                                 {QStringLiteral("state"), p.state},
                                 {QStringLiteral("isVip"), isVipOf(p.userId)}});
    }
    const QString gameId = QString::number(game.id);
    QVariantList qlist;
    for (qsizetype i = 0; i < game.questions.size(); ++i) {
        const GameQuestion &gq = game.questions.at(i);
        const BankQuestion &bq = bank().at(gq.bank);
        // The id carries the game and the position counted from 1: the third question of game 5001
        // is 500103. submitAnswers reverses this formula, so the two must change together.
        const QString questionId = QString::number(game.id * 100 + i + 1);
        QVariantList alist;
        for (int k = 0; k < 4; ++k) {
            // Shifts the order of the options without touching the bank. With rotation 1 the
            // bank's options appear as 1, 2, 3, 0; if option 0 is right, it is shown last, and for
            // question 500101 its answerId is 5001014.
            const int source = (k + gq.rotation) % 4;
            alist.append(QVariantMap{{QStringLiteral("answer"), bq.options.value(source)},
                                     {QStringLiteral("answerId"), QStringLiteral("%1%2").arg(questionId).arg(k + 1)},
                                     {QStringLiteral("isRight"), source == bq.right ? 1 : 0},
                                     {QStringLiteral("questionId"), questionId}});
        }
        // Names are resolved at reply time from the stored ids, in the order in which the players
        // first answered, so a renamed account shows its current name.
        QStringList names;
        for (const QString &id : gq.answeredBy)
            names << nameOf(id);
        qlist.append(QVariantMap{{QStringLiteral("gameId"), gameId},
                                 {QStringLiteral("questionId"), questionId},
                                 {QStringLiteral("question"), bq.question},
                                 {QStringLiteral("isAnswer"), gq.isAnswer},
                                 {QStringLiteral("isUseTool"), gq.halfUsed ? 1 : 0},
                                 {QStringLiteral("name"), names.join(QStringLiteral("、"))},
                                 {QStringLiteral("alist"), alist}});
    }
    return {{QStringLiteral("success"), true},
            {QStringLiteral("gameId"), gameId},
            {QStringLiteral("plist"), plist},
            {QStringLiteral("qlist"), qlist}};
}

// Has two paths: an empty or "0" game id starts a new game from the list of players, and any other
// id opens an existing one, for which the list is ignored.
QVariantMap QuizStandin::questionList(const QString &userId, const QString &gameIdText, const QString &playersText)
{
    if (userId.isEmpty())
        return quizRefusal(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    const QString gameIdTrimmed = gameIdText.trimmed();
    if (gameIdTrimmed.isEmpty() || gameIdTrimmed == QLatin1String("0")) {
        QStringList ids;
        for (const QString &part : playersText.split(QLatin1Char(','))) {
            const QString id = part.trimmed();
            if (!id.isEmpty())
                ids << id;
        }
        // The starter must come first among one to five different ids. removeDuplicates changes
        // the list, but whenever it removes something the request is refused, so an accepted list
        // is intact.
        if (ids.isEmpty() || ids.size() > 5 || ids.first() != userId || ids.removeDuplicates() > 0)
            return quizRefusal(QStringLiteral("参赛人数或名单不正确"));
        // Without an account store the friends' list is empty, and only a game with the starter
        // alone can pass. The check begins at index 1 because the starter is not among their own
        // friends.
        const QStringList friends = m_accounts ? friend_index::friendsOf(*m_accounts, userId) : QStringList();
        for (qsizetype i = 1; i < ids.size(); ++i) {
            if (!friends.contains(ids.at(i)))
                return quizRefusal(QStringLiteral("只能邀请好友一起答题"));
        }
        Game game = newGame(ids, ChinaTime::now().toString(QStringLiteral("yyyyMMddHHmmss")));
        // State and window are set before the append, because the list stores a copy of `game`.
        game.players.first().state = 3; // the starter plays the first round now
        game.players.first().windowStart = QDateTime::currentMSecsSinceEpoch();
        m_games.append(game);
        save();
        return gameReply(m_games.last());
    }
    bool ok = false;
    const qint64 id = gameIdTrimmed.toLongLong(&ok);
    // Text that is no number is refused in the same way as an id that no game has.
    Game *game = ok ? findGame(id) : nullptr;
    if (!game)
        return quizRefusal(QStringLiteral("该局答题不存在"));
    auto player = std::find_if(game->players.begin(), game->players.end(),
                               [&](const Player &p) { return p.userId == userId; });
    if (player == game->players.end())
        return quizRefusal(QStringLiteral("您不是该局的参赛者"));
    // A player whose turn is open (2) or running (3) enters the round, and the window starts
    // afresh each time. In any other state the game is returned unchanged, so looking at it does
    // not reopen a round.
    if (player->state == 2 || player->state == 3) {
        player->state = 3;
        player->windowStart = QDateTime::currentMSecsSinceEpoch();
        save();
    }
    return gameReply(*game);
}

// Gives the points for whole groups of five, as a total for the tier rather than a sum over the
// tiers: 12 right make two groups, worth 30 in a team or 3 alone. Beyond 25 the tier stays the
// fifth, and alone the value stays 9 from the third group on. Fewer than five give 0, tested first
// because the index would otherwise be -1.
qint64 QuizStandin::tierPoints(qint64 right, bool single)
{
    static const qint64 team[] = {10, 30, 90, 210, 410};
    static const qint64 alone[] = {1, 3, 9, 9, 9};
    const qint64 groups = std::min<qint64>(right / 5, 5);
    return groups == 0 ? 0 : (single ? alone : team)[groups - 1];
}

// Checks the whole request before it changes anything, so a refused submission leaves the game,
// the player and the score as they were.
QVariantMap QuizStandin::submitAnswers(const QString &userId, const QMap<QString, QString> &fields)
{
    if (userId.isEmpty())
        return quizRefusal(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    bool ok = false;
    const qint64 id = fields.value(QStringLiteral("gameId")).trimmed().toLongLong(&ok);
    Game *game = ok ? findGame(id) : nullptr;
    if (!game)
        return quizRefusal(QStringLiteral("该局答题不存在"));
    auto player = std::find_if(game->players.begin(), game->players.end(),
                               [&](const Player &p) { return p.userId == userId; });
    // Accepting a submission moves the player to state 0 or 1, so sending it again is refused here
    // and earns no second award. Someone who is not in the game gets the same answer.
    if (player == game->players.end() || (player->state != 2 && player->state != 3))
        return quizRefusal(QStringLiteral("您的本轮结果已提交"));
    // "questionId:state" items; every id must be one of the game's and every state 0, 1 or 3.
    const QString answer = fields.value(QStringLiteral("answer"));
    QList<QPair<int, int>> results; // position, state
    // Empty items are skipped, so a trailing comma does no harm, but each remaining item needs
    // exactly one colon.
    for (const QString &item : answer.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        if (parts.size() != 2)
            return quizRefusal(QStringLiteral("答案格式不正确"));
        bool idOk = false;
        bool stateOk = false;
        const qint64 questionId = parts.at(0).toLongLong(&idOk);
        const int state = parts.at(1).toInt(&stateOk);
        // Turns the id back into a position from 0: in game 5001, 500103 - 500100 - 1 gives 2. An
        // id of the next game, such as 500203, gives 102 and is refused in a game of 25 questions.
        const qint64 position = questionId - game->id * 100 - 1;
        if (!idOk || !stateOk || position < 0 || position >= game->questions.size() || (state != 0 && state != 1 && state != 3))
            return quizRefusal(QStringLiteral("答案格式不正确"));
        results.append({int(position), state});
    }
    if (results.isEmpty())
        return quizRefusal(QStringLiteral("答案格式不正确"));
    const QString desc = fields.value(QStringLiteral("desc"));
    int halfPosition = -1;
    // An optional "questionId:..." text names the question on which the half tool was used. Only
    // its first part is evaluated, though the second must be present.
    if (!desc.isEmpty()) {
        const QStringList parts = desc.split(QLatin1Char(':'));
        bool idOk = false;
        const qint64 position = parts.value(0).toLongLong(&idOk) - game->id * 100 - 1;
        if (parts.size() != 2 || !idOk || position < 0 || position >= game->questions.size())
            return quizRefusal(QStringLiteral("答案格式不正确"));
        halfPosition = int(position);
    }
    int right = 0;
    bool failed = false;
    for (const auto &[position, state] : std::as_const(results)) {
        GameQuestion &q = game->questions[position];
        q.isAnswer = state;
        // A player is listed once per question, however often it is recorded, so the joined names
        // in the reply do not repeat.
        if (!q.answeredBy.contains(userId))
            q.answeredBy.append(userId);
        // State 1 adds one to the right answers and state 0 fails the round; state 3 does neither.
        right += state == 1;
        failed = failed || state == 0;
    }
    if (halfPosition >= 0)
        game->questions[halfPosition].halfUsed = true;
    const bool single = game->players.size() == 1;
    // Alone a player needs 15 right answers to pass, in a team 5 each. Five right and one item
    // with state 3 pass a team round, while five right and one with state 0 do not.
    const int need = single ? 15 : 5;
    player->state = !failed && right >= need ? 1 : 0;
    player->windowStart = 0;
    // The points of the groups of five completed in a row from the start of the game.
    qint64 p = 0;
    // Counts over the whole game, including what earlier players answered, and stops at the first
    // question whose state is not 1.
    while (p < game->questions.size() && game->questions.at(p).isAnswer == 1)
        ++p;
    // The award goes to the submitting player and depends on the shared run, not on passing. In a
    // team, five right from the first player earn that player 10; five more from the second make a
    // run of ten and earn the second 30. A user without a score starts from 0.
    m_scores[userId] += tierPoints(p, single);
    save();
    return {{QStringLiteral("success"), true},
            {QStringLiteral("state"), player->state},
            {QStringLiteral("score"), m_scores.value(userId)}};
}

// Every operation acts as the session's user, never as one named in a field. Numeric fields that
// are missing or unreadable arrive as 0. A new operation needs a branch here and a place in one of
// the route lists of installQuizRoutes.
QVariantMap QuizStandin::answer(const QString &operation, const StandinRequest &request)
{
    QVariantMap reply;
    if (operation == QLatin1String("questionList"))
        reply = questionList(request.sessionUserId, request.field(QStringLiteral("gameId")),
                             request.field(QStringLiteral("players")));
    else if (operation == QLatin1String("submitAnswers"))
        reply = submitAnswers(request.sessionUserId, request.fields());
    else if (operation == QLatin1String("indexInfo"))
        reply = indexInfo(request.sessionUserId);
    else if (operation == QLatin1String("friendRanking"))
        reply = friendRanking(request.sessionUserId, request.field(QStringLiteral("page")).toLongLong());
    else if (operation == QLatin1String("gameList"))
        reply = gameList(request.sessionUserId, request.field(QStringLiteral("page")).toLongLong(),
                         request.field(QStringLiteral("type")).toLongLong());
    else if (operation == QLatin1String("intoOneOfGame"))
        reply = roomDetail(request.sessionUserId, request.field(QStringLiteral("gameId")));
    else if (operation == QLatin1String("getGameState"))
        reply = gameState(request.sessionUserId, request.field(QStringLiteral("gameId")),
                          QDateTime::currentMSecsSinceEpoch());
    else if (operation == QLatin1String("resetStartTime"))
        reply = resetStartTime(request.sessionUserId, request.field(QStringLiteral("gameId")));
    else if (operation == QLatin1String("isPlayer"))
        reply = isPlayer(request.sessionUserId, request.field(QStringLiteral("gameId")));
    else if (operation == QLatin1String("commentList"))
        reply = commentList(request.sessionUserId, request.field(QStringLiteral("gameId")),
                            request.field(QStringLiteral("page")).toLongLong());
    else if (operation == QLatin1String("addComment"))
        reply = addComment(request.sessionUserId, request.field(QStringLiteral("gameId")),
                           request.field(QStringLiteral("comment")), request.field(QStringLiteral("cuserId")));
    else if (operation == QLatin1String("deleteCommentByCId"))
        reply = deleteComment(request.sessionUserId, request.field(QStringLiteral("cId")));
    else if (operation == QLatin1String("playerQuestionList"))
        reply = playerQuestionList(request.sessionUserId, request.field(QStringLiteral("page")).toLongLong());
    else if (operation == QLatin1String("addQuestion"))
        reply = addQuestion(request.sessionUserId, request.field(QStringLiteral("question")),
                            request.field(QStringLiteral("answer")));
    else
        reply = quizRefusal(QStringLiteral("unknown operation"));
    // The single way out, so refusals and results alike pass through the address step.
    return standinpictures::withAvatarAddresses(reply, request.port).toMap();
}

void QuizStandin::load()
{
    const QVariantMap root = m_kept.load().toVariantMap();
    // The lower bounds serve a missing or empty file, where the values read as 0: game ids then
    // begin at 5001 and talk ids at 1.
    m_nextId = std::max<qint64>(5001, root.value(QStringLiteral("nextId")).toLongLong());
    m_nextTalkId = std::max<qint64>(1, root.value(QStringLiteral("nextTalkId")).toLongLong());
    m_comments = root.value(QStringLiteral("comments")).toList();
    m_questions = root.value(QStringLiteral("questions")).toList();
    const QVariantMap scores = root.value(QStringLiteral("scores")).toMap();
    for (auto it = scores.cbegin(); it != scores.cend(); ++it)
        m_scores.insert(it.key(), it.value().toLongLong());
    for (const QVariant &g : root.value(QStringLiteral("games")).toList()) {
        const QVariantMap gm = g.toMap();
        Game game;
        game.id = gm.value(QStringLiteral("id")).toLongLong();
        game.startTime = gm.value(QStringLiteral("startTime")).toString();
        for (const QVariant &p : gm.value(QStringLiteral("players")).toList()) {
            const QVariantMap pm = p.toMap();
            // Only the id and state are restored; the player's other fields take their defaults.
            game.players.append(Player{pm.value(QStringLiteral("userId")).toString(), pm.value(QStringLiteral("state")).toInt()});
        }
        for (const QVariant &q : gm.value(QStringLiteral("questions")).toList()) {
            const QVariantMap qm = q.toMap();
            GameQuestion gq;
            gq.bank = qm.value(QStringLiteral("bank")).toInt();
            // Brings a larger stored value back to the four options, so 6 is read as 2.
            gq.rotation = qm.value(QStringLiteral("rotation")).toInt() % 4;
            gq.isAnswer = qm.value(QStringLiteral("isAnswer")).toInt();
            gq.answeredBy = qm.value(QStringLiteral("answeredBy")).toStringList();
            gq.halfUsed = qm.value(QStringLiteral("halfUsed")).toBool();
            if (gq.bank < 0 || gq.bank >= bank().size())
                continue; // a bank that shrank: the question is dropped rather than misread
            game.questions.append(gq);
        }
        // A game without players or a positive id is left out; id 0 could not be opened anyway, as
        // questionList takes "0" as a request for a new game.
        if (game.id > 0 && !game.players.isEmpty())
            m_games.append(game);
    }
}

// Writes the complete state in one go under the keys that load() reads, so a new field must be
// added to both. It does not lock: questionList and submitAnswers call it with m_mutex held, which
// keeps the snapshot consistent.
void QuizStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QVariantList games;
    for (const Game &g : m_games) {
        QVariantList players;
        for (const Player &p : g.players)
            players.append(QVariantMap{{QStringLiteral("userId"), p.userId}, {QStringLiteral("state"), p.state}});
        QVariantList questions;
        // Stores the bank position and rotation instead of texts, so the order of the bank must
        // stay stable for kept games to show the same questions.
        for (const GameQuestion &q : g.questions)
            questions.append(QVariantMap{{QStringLiteral("bank"), q.bank},
                                         {QStringLiteral("rotation"), q.rotation},
                                         {QStringLiteral("isAnswer"), q.isAnswer},
                                         {QStringLiteral("answeredBy"), q.answeredBy},
                                         {QStringLiteral("halfUsed"), q.halfUsed}});
        games.append(QVariantMap{{QStringLiteral("id"), g.id},
                                 {QStringLiteral("startTime"), g.startTime},
                                 {QStringLiteral("players"), players},
                                 {QStringLiteral("questions"), questions}});
    }
    QVariantMap scores;
    for (auto it = m_scores.cbegin(); it != m_scores.cend(); ++it)
        scores.insert(it.key(), it.value());
    // Both id counters are written with the data, so ids handed out before a restart are not given
    // again. Comments and questions are already plain variant lists and need no conversion.
    const QVariantMap root{{QStringLiteral("nextId"), m_nextId},
                           {QStringLiteral("scores"), scores},
                           {QStringLiteral("games"), games},
                           {QStringLiteral("nextTalkId"), m_nextTalkId},
                           {QStringLiteral("comments"), m_comments},
                           {QStringLiteral("questions"), m_questions}};
    m_kept.save(QJsonObject::fromVariantMap(root));
}

std::shared_ptr<QuizStandin> installQuizRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                               const QString &filePath, bool seed)
{
    auto quiz = std::make_shared<QuizStandin>(std::move(accounts), filePath);
    // Seeded before the routes are added, so the first request already finds the demo games.
    if (seed)
        quiz->seedDemoGames();
    // The route closures share ownership of the quiz, so it lives as long as they do even if the
    // caller drops the returned pointer. Each captures its own copy of the operation name.
    for (const char *op : {"questionList", "indexInfo", "friendRanking", "gameList", "getGameState", "resetStartTime",
                           "isPlayer", "addQuestion"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kQuizBase, QStringLiteral("ruzevodovir"), name, [quiz, name](const StandinRequest &r) {
            return StandinReply::json(quiz->answer(name, r));
        });
    }
    // These operations differ from those above only in the middle part of their route; both groups
    // end in the same dispatcher and share the same state.
    for (const char *op : {"submitAnswers", "intoOneOfGame", "commentList", "addComment", "deleteCommentByCId",
                           "playerQuestionList"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kQuizBase, QStringLiteral("ruzevodovirOpp"), name, [quiz, name](const StandinRequest &r) {
            return StandinReply::json(quiz->answer(name, r));
        });
    }
    return quiz;
}
