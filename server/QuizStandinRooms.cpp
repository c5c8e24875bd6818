// The quiz stand-in's rooms: the home's score, the friends ranking, the rooms list, a room, who may
// play now, and the demo games laid down for a new store.
#include "QuizStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "StandinCommon.h"
#include "StandinMix.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Serves the quiz's rooms out of m_games and m_scores, and fills a store that has no games with
// demo ones. Queries refuse an empty user id, then lock m_mutex and work on games in place, so a
// game pointer is good only while the lock is held. The helpers that find a game, build one, judge
// its state or turn it into a row take no lock themselves and rely on the caller's. Seeding builds
// a game, plays rounds on it and only then adds it to the list, with one save at the end.
constexpr qint64 kRoomPageSize = 10;

// Page `page` (from 1) of `all`; empty for pages before the first or past the end.
QVariantList roomPageOf(const QVariantList &all, qint64 page)
{
    QVariantList out;
    if (page < 1)
        return out;
    // Page 2 of 13 items starts at index 10 and stops at 12, where the list ends before the page
    // does.
    for (qint64 i = (page - 1) * kRoomPageSize; i < all.size() && i < page * kRoomPageSize; ++i)
        out.append(all.at(i));
    return out;
}

} // namespace

// The whole trimmed text must be a number: " 5001 " finds game 5001, while an empty text or "50x"
// gives null just as an unknown id does.
QuizStandin::Game *QuizStandin::findGame(const QString &id)
{
    bool ok = false;
    const qint64 n = id.trimmed().toLongLong(&ok);
    return ok ? findGame(n) : nullptr;
}

// Uses up the next id but neither adds the game to m_games nor saves it; the caller does both,
// with the lock held because m_nextId moves.
QuizStandin::Game QuizStandin::newGame(const QStringList &playerIds, const QString &startTime)
{
    Game game;
    game.id = m_nextId++;
    for (const QString &id : playerIds)
        game.players.append(Player{id, 2, 0});
    game.startTime = startTime;
    // The game's questions and the order of their options follow from its id alone.
    QList<int> order;
    for (int i = 0; i < int(bank().size()); ++i)
        order << i;
    // A Fisher-Yates shuffle driven by the id instead of a random source: going down from the last
    // place, place i swaps with one of the places 0 to i. Changing the seed or the mixing would
    // give the same id other questions.
    const quint32 seed = standinMix(quint32(game.id), 0x51u);
    for (int i = int(order.size()) - 1; i > 0; --i)
        std::swap(order[i], order[int(standinMix(seed, quint32(i)) % quint32(i + 1))]);
    // Taking the front of a shuffled list of positions means that no bank entry comes up twice in
    // a game.
    for (int i = 0; i < QuestionsPerGame && i < order.size(); ++i) {
        GameQuestion q;
        q.bank = order.at(i);
        // The altered seed keeps the rotation from reusing the mix that made swap i. The result is
        // 0 to 3, one for each of the four options.
        q.rotation = int(standinMix(seed ^ 0x9e37u, quint32(i)) % 4);
        game.questions.append(q);
    }
    return game;
}

// Accepts a null game, so a lookup's result can be passed in unchecked. The pointer returned is
// into the game's own player list.
const QuizStandin::Player *QuizStandin::playerOf(const Game *game, const QString &userId)
{
    if (!game)
        return nullptr;
    for (const Player &p : game->players) {
        if (p.userId == userId)
            return &p;
    }
    return nullptr;
}

int QuizStandin::gameStateOf(const Game &game)
{
    // One failure decides the game whatever the others did: states 1, 0, 2 give 0, states 1, 2
    // give 1, and only 1 for everybody gives 2.
    bool allPassed = true;
    for (const Player &p : game.players) {
        if (p.state == 0)
            return 0;
        allPassed = allPassed && p.state == 1;
    }
    return allPassed ? 2 : 1;
}

// Needs a game with at least one player, because the starter is read from the front of the list.
// It runs under the caller's lock, so nameOf and isVipOf must not lock m_mutex again: it is not
// recursive.
QVariantMap QuizStandin::roomItem(const Game &game) const
{
    QStringList names;
    QStringList ids;
    QStringList waiting;
    QString failed;
    for (const Player &p : game.players) {
        names << nameOf(p.userId);
        ids << p.userId;
        // A player in the middle of a round (3) is still waited for, like one who has not begun
        // (2).
        if (p.state == 2 || p.state == 3)
            waiting << nameOf(p.userId);
        if (p.state == 0 && failed.isEmpty())
            failed = nameOf(p.userId);
    }
    const int state = gameStateOf(game);
    QString desc;
    switch (state) {
    case 0: desc = QStringLiteral("%1答错了，本轮结束").arg(failed); break;
    case 2: desc = QStringLiteral("全部通关"); break;
    default: desc = QStringLiteral("等待%1答题").arg(waiting.join(QStringLiteral("、"))); break;
    }
    const QString starter = game.players.first().userId;
    return {{QStringLiteral("gameId"), QString::number(game.id)},
            {QStringLiteral("playersId"), ids.join(QLatin1Char(','))},
            {QStringLiteral("gameState"), state},
            {QStringLiteral("desc"), desc},
            {QStringLiteral("time"), game.startTime},
            {QStringLiteral("players"), names.join(QStringLiteral("、"))},
            {QStringLiteral("userId"), starter},
            {QStringLiteral("name"), nameOf(starter)},
            {QStringLiteral("headurl"), QString()},
            {QStringLiteral("isVip"), isVipOf(starter)}};
}

QVariantMap QuizStandin::indexInfo(const QString &userId) const
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    // A user without an entry in m_scores reads as "0"; value() adds nothing to the hash, which
    // keeps this const.
    return {{QStringLiteral("success"), true},
            {QStringLiteral("scoreDomain"),
             QVariantMap{{QStringLiteral("userId"), userId},
                         {QStringLiteral("name"), nameOf(userId)},
                         {QStringLiteral("headurl"), QString()},
                         {QStringLiteral("score"), QString::number(m_scores.value(userId))},
                         {QStringLiteral("isVip"), isVipOf(userId)}}}};
}

QVariantMap QuizStandin::friendRanking(const QString &userId, qint64 page) const
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    // The user is always in the ranking, even with no friends or no account store. Removing
    // duplicates afterwards keeps anyone from being ranked twice.
    QStringList people{userId};
    if (m_accounts)
        people << friend_index::friendsOf(*m_accounts, userId);
    people.removeDuplicates();
    QMutexLocker lock(&m_mutex);
    // Equal scores fall back to comparing ids as text ("10" before "9"), so the order is the same
    // on every call and a person does not move between pages while the scores stand still.
    std::stable_sort(people.begin(), people.end(), [this](const QString &a, const QString &b) {
        const qint64 sa = m_scores.value(a);
        const qint64 sb = m_scores.value(b);
        return sa != sb ? sa > sb : a < b;
    });
    QVariantList all;
    for (const QString &id : std::as_const(people))
        all.append(QVariantMap{{QStringLiteral("userId"), id},
                               {QStringLiteral("name"), nameOf(id)},
                               {QStringLiteral("headurl"), QString()},
                               {QStringLiteral("score"), QString::number(m_scores.value(id))},
                               {QStringLiteral("isVip"), isVipOf(id)}});
    return {{QStringLiteral("success"), true}, {QStringLiteral("rlist"), roomPageOf(all, page)}};
}

QVariantMap QuizStandin::gameList(const QString &userId, qint64 page, qint64 type) const
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    QList<const Game *> games;
    for (const Game &g : m_games) {
        if (!playerOf(&g, userId))
            continue;
        const int state = gameStateOf(g);
        // Type 2 keeps only state 1 and type 3 only states 0 and 2; any other type filters
        // nothing.
        if ((type == 2 && state != 1) || (type == 3 && state == 1))
            continue;
        games.append(&g);
    }
    // The times are fixed-width yyyyMMddHHmmss, so comparing them as text compares them in time.
    // Games of the same second go by the higher id first.
    std::stable_sort(games.begin(), games.end(), [](const Game *a, const Game *b) {
        return a->startTime != b->startTime ? a->startTime > b->startTime : a->id > b->id;
    });
    QVariantList all;
    for (const Game *g : std::as_const(games))
        all.append(roomItem(*g));
    return {{QStringLiteral("success"), true}, {QStringLiteral("glist"), roomPageOf(all, page)}};
}

// Reads the list page by page until one comes back empty: 23 games take three pages and a fourth,
// empty one. Each gameList call locks m_mutex itself, so this must not be called with the lock
// held.
QStringList QuizStandin::gameIdsOf(const QString &userId) const
{
    QStringList ids;
    for (qint64 page = 1;; ++page) {
        const QVariantList items = gameList(userId, page, 1).value(QStringLiteral("glist")).toList();
        if (items.isEmpty())
            return ids;
        for (const QVariant &item : items)
            ids << item.toMap().value(QStringLiteral("gameId")).toString();
    }
}

QVariantMap QuizStandin::roomDetail(const QString &userId, const QString &gameId)
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    const Game *game = findGame(gameId);
    if (!game)
        return refusalMsg(QStringLiteral("该局答题不存在"));
    if (!playerOf(game, userId))
        return refusalMsg(QStringLiteral("您不是该局的参赛者"));
    return gameReply(*game);
}

QVariantMap QuizStandin::gameState(const QString &userId, const QString &gameId, qint64 nowMs)
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    const Game *game = findGame(gameId);
    if (!game)
        return refusalMsg(QStringLiteral("该局答题不存在"));
    const Player *me = playerOf(game, userId);
    if (!me)
        return {{QStringLiteral("success"), true}, {QStringLiteral("tips"), QStringLiteral("您不是该局的参赛者")}};
    // The user's own state is not enough: someone still at 2 also gets -1 once another player has
    // failed, since the game's state is then 0.
    if ((me->state != 2 && me->state != 3) || gameStateOf(*game) != 1)
        return {{QStringLiteral("success"), true}, {QStringLiteral("tips"), -1}};
    for (const Player &p : game->players) {
        // Only another player's running window blocks; the user's own does not. A window opened
        // 59,999 ms ago still blocks, one of 60,000 ms no longer does.
        if (p.userId != userId && p.state == 3 && p.windowStart > 0 && nowMs - p.windowStart < StartWindowMs)
            return {{QStringLiteral("success"), true},
                    {QStringLiteral("tips"), QStringLiteral("好友%1正在答题，请稍后再来").arg(nameOf(p.userId))}};
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("tips"), 0}};
}

QVariantMap QuizStandin::resetStartTime(const QString &userId, const QString &gameId)
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    Game *game = findGame(gameId);
    if (!game)
        return refusalMsg(QStringLiteral("该局答题不存在"));
    for (Player &p : game->players) {
        // Only a running round can be reset. A player at 2 gets the refusal below, so a second
        // reset in a row fails, and a result of 0 or 1 is left as it is.
        if (p.userId == userId && p.state == 3) {
            p.state = 2;
            p.windowStart = 0;
            save();
            return {{QStringLiteral("success"), true}};
        }
    }
    return refusalMsg(QStringLiteral("没有进行中的答题"));
}

QVariantMap QuizStandin::isPlayer(const QString &userId, const QString &gameId)
{
    if (userId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    // An unknown game yields null, which playerOf takes, so it ends in the same refusal as a game
    // the user is not in.
    if (!playerOf(findGame(gameId), userId))
        return refusalMsg(QStringLiteral("您不是该局的参赛者"));
    return {{QStringLiteral("success"), true}};
}

// Plays on from the first open question. With five already right, `right` 2 and `fails` set, the
// sixth and seventh become 1, the eighth 0, and the loop stops at the ninth, leaving the rest open
// for the next player.
void QuizStandin::playSeedRound(Game &game, const QString &userId, int right, bool fails)
{
    int done = 0;
    bool failed = false;
    for (GameQuestion &q : game.questions) {
        if (q.isAnswer != 2)
            continue;
        if (done < right) {
            q.isAnswer = 1;
            ++done;
        } else if (fails && !failed) {
            q.isAnswer = 0;
            failed = true;
        } else {
            break;
        }
        q.answeredBy.append(userId);
    }
    // The result follows `fails` alone and is not checked against the number of right answers, so
    // callers must pass counts that fit it.
    for (Player &p : game.players) {
        if (p.userId == userId)
            p.state = fails ? 0 : 1;
    }
    // The run is counted over the whole game, not this player's part: after rounds of 5, 5 and 6
    // right it stands at 5, 10 and 16, so a later player earns the tier the team has reached
    // together.
    qint64 inRow = 0;
    while (inRow < game.questions.size() && game.questions.at(inRow).isAnswer == 1)
        ++inRow;
    m_scores[userId] += tierPoints(inRow, game.players.size() == 1);
}

bool QuizStandin::seedDemoGames()
{
    if (!m_accounts)
        return false;
    const auto demo = m_accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
    if (!demo)
        return false;
    const QString me = demo->userId;
    // Its friends among the stand-in's own people only: no seeded game or word of an account
    // someone signs in as.
    const QStringList f = friend_index::ownPeopleAmongFriends(*m_accounts, me);
    QMutexLocker lock(&m_mutex);
    // The games below use f.at(3), hence four friends. The check for existing games is made under
    // the lock that is then held to the end, so two calls cannot both seed and add the scores
    // twice.
    if (f.size() < 4 || !m_games.isEmpty())
        return false;
    // Scores from rounds played before these games.
    const qint64 earlier[] = {260, 90, 410, 35, 150, 60, 15};
    m_scores[me] += 120;
    // The seven amounts repeat: an eighth friend gets 260 again.
    for (qsizetype i = 0; i < f.size(); ++i)
        m_scores[f.at(i)] += earlier[i % 7];
    const QDateTime now = ChinaTime::now();
    const auto at = [&](qint64 minutesAgo) {
        return now.addSecs(-minutesAgo * 60).toString(QStringLiteral("yyyyMMddHHmmss"));
    };
    struct Round {
        QString userId;
        int right;
        bool fails;
    };
    // Rounds are played in the order given, since each continues where the one before stopped, and
    // on the local game, which is copied into m_games only when finished.
    const auto add = [&](const QStringList &players, qint64 minutesAgo, const QList<Round> &rounds) {
        Game game = newGame(players, at(minutesAgo));
        for (const Round &r : rounds)
            playSeedRound(game, r.userId, r.right, r.fails);
        m_games.append(game);
    };
    // Waiting for the demo user: its own single game, and team games a friend began.
    add({me}, 40, {});
    add({f.at(0), me, f.at(1)}, 3 * 60, {{f.at(0), 5, false}});
    add({f.at(1), me, f.at(3), f.at(0)}, 26 * 60, {{f.at(1), 6, false}});
    // Waiting for a friend only.
    add({me, f.at(2)}, 5 * 60, {{me, 7, false}});
    // Finished: a friend failed, everyone passed, a single game passed, and one lost at once.
    add({me, f.at(0)}, 2 * 24 * 60, {{me, 5, false}, {f.at(0), 2, true}});
    add({me, f.at(1), f.at(2)}, 3 * 24 * 60, {{me, 5, false}, {f.at(1), 5, false}, {f.at(2), 6, false}});
    add({me}, 4 * 24 * 60 + 90, {{me, 16, false}});
    // The friend failed before the demo user's turn, so the user stays at 2 in a finished game,
    // the case in which gameState answers -1 for a player without a result.
    add({f.at(3), me}, 6 * 24 * 60, {{f.at(3), 3, true}});
    // Has to follow the games, because it walks m_games to place its comments; the single save
    // then writes everything together.
    seedDemoTalk(me, f);
    save();
    return true;
}
