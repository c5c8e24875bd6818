/*
 * Runs the K-line arena among friends: games on a hidden window of up to 60 daily bars, with their
 * results, comments and scores. The routes call answer() with a request; it checks the user and
 * passes on to a second answer(), which holds the lock, seeds the user's games once and hands over
 * to the helpers. Those helpers rely on that lock and do not take it themselves. What changes the
 * store is followed by save(), which rewrites the whole file. play() stands apart from the stored
 * state: it turns bars and a strategy into a score and an operation record.
 */
#include "ArenaStandin.h"

#include "core/ChinaTime.h"

#include "FriendIndexRoutes.h"

#include "AccountStore.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinPictures.h"
#include "StandinMix.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <cmath>

namespace {

const QString kArenaBase = QStringLiteral("/qmxcptv1/");
// The one account for which seedFor() makes games.
const QString kArenaFirstDemoUser = QStringLiteral("10001");

// The demo friends, by id, for games whose players are not accounts of this store.
QString demoFriendName(const QString &id)
{
    // Asked after the accounts. An id that is not in the table gives an empty string, which
    // nameOf() takes as the sign to make up a name.
    static const QHash<QString, QString> names{{QStringLiteral("10003"), QStringLiteral("江南价投")},
                                               {QStringLiteral("10004"), QStringLiteral("短线小鹿")},
                                               {QStringLiteral("10005"), QStringLiteral("老周看盘")},
                                               {QStringLiteral("10006"), QStringLiteral("量化阿杰")},
                                               {QStringLiteral("10007"), QStringLiteral("新手小白")}};
    return names.value(id);
}

// The game's rules as the phones play them: all the money in one position, valued in single
// precision in the same order of steps.
struct ArenaBook {
    // 1 while bought, -1 while sold short, 0 with nothing held. value() also uses it as a factor,
    // so these numbers cannot be changed freely.
    int type = 0;
    // Counted in lots of 100 shares, which is why the held value is multiplied by 100.
    int volume = 0;
    // The money left over after whole lots were bought; with nothing held, the whole capital.
    float overage = 100000.0f;
    float talAmount = 0;
    // The score in percent at which the present position was opened, or the last one closed.
    float preScore = 0;
    float score = 0;

    // Sets the score for the given price. One percent of the starting 100000 is 1000, hence the
    // divisor. A short position mirrors the movement since it was opened: with preScore 5 and a
    // gain of 8, a long position scores 8 and a short one 5 - 3 = 2. With nothing held the score
    // stays at preScore.
    void value(float close)
    {
        float held = float(volume) * close;
        held = held * 100.0f;
        talAmount = held + overage;
        const float gain = (talAmount - 100000.0f) / 1000.0f;
        score = preScore + (gain - preScore) * float(type);
    }
    // Puts all the money into one position. The volume is still 0 when value() runs, so the amount
    // is the plain capital. At a price of 30, 100000 buys 33 lots for 99000 and leaves 1000; at 33
    // the total is then 109900, a score of 9.9 for a long position and -9.9 for a short one.
    void open(int side, float close)
    {
        type = side;
        value(close);
        preScore = score;
        // Guards the division. At a price of zero, volume and leftover money stay as they were.
        if (close != 0.0f) {
            volume = int(float(volume) + talAmount / close / 100.0f);
            float held = float(volume) * close;
            held = held * 100.0f;
            overage = talAmount - held;
        }
    }
    // The capital is worked out from the score and not from the value of the lots, because a short
    // position's lots move against its score. A short closed at -9.9 leaves 90100, though the lots
    // are worth more than at the start.
    void close(float price)
    {
        value(price);
        preScore = score;
        overage = float((double(score) / 100.0 + 1.0) * 100000.0);
        volume = 0;
        type = 0;
    }
};

} // namespace

// Loads the kept games before anyone can ask for them; with nothing kept the store starts empty.
ArenaStandin::ArenaStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                           const QString &filePath)
    : m_accounts(std::move(accounts)), m_market(std::move(market)), m_kept(filePath)
{
    load();
}

// Restores the games, the list of users already seeded, the training scores and both counters.
// Parts that cannot be used are dropped one by one, so a damaged comment or result does not cost
// the whole game. If two games carry the same id, the first one read stays.
void ArenaStandin::load()
{
    const QJsonObject root = m_kept.load();
    for (const QJsonValue &v : root.value(QStringLiteral("games")).toArray()) {
        const QJsonObject o = v.toObject();
        Game g;
        g.id = o.value(QStringLiteral("id")).toInteger();
        g.creator = o.value(QStringLiteral("creator")).toString();
        g.fullcode = o.value(QStringLiteral("fullcode")).toString();
        g.stockName = o.value(QStringLiteral("stockName")).toString();
        g.startTime = o.value(QStringLiteral("startTime")).toInt();
        g.endTime = o.value(QStringLiteral("endTime")).toInt();
        g.createTime = o.value(QStringLiteral("createTime")).toString();
        g.title = o.value(QStringLiteral("title")).toString();
        g.practice = o.value(QStringLiteral("practice")).toBool();
        for (const QJsonValue &p : o.value(QStringLiteral("players")).toArray())
            if (!p.toString().isEmpty())
                g.players << p.toString();
        for (const QJsonValue &rv : o.value(QStringLiteral("results")).toArray()) {
            const QJsonObject r = rv.toObject();
            if (!r.value(QStringLiteral("userId")).toString().isEmpty())
                g.results.append({r.value(QStringLiteral("userId")).toString(), float(r.value(QStringLiteral("score")).toDouble()),
                                  r.value(QStringLiteral("resultDesc")).toString()});
        }
        for (const QJsonValue &cv : o.value(QStringLiteral("comments")).toArray()) {
            const QJsonObject c = cv.toObject();
            const Comment comment{c.value(QStringLiteral("id")).toInteger(), c.value(QStringLiteral("userId")).toString(),
                                  c.value(QStringLiteral("reUserId")).toString(), c.value(QStringLiteral("createTime")).toString(),
                                  c.value(QStringLiteral("content")).toString()};
            if (comment.id > 0 && !comment.userId.isEmpty()) {
                g.comments.append(comment);
                // Raised even if the game itself is dropped further down. That only leaves a
                // number unused, whereas giving one out twice would make a deletion ambiguous.
                m_nextCommentId = std::max(m_nextCommentId, comment.id + 1);
            }
        }
        // A game without its id, stock or players cannot be played or listed.
        if (g.id <= 0 || g.fullcode.isEmpty() || g.players.isEmpty() || findGame(g.id))
            continue;
        m_nextId = std::max(m_nextId, g.id + 1);
        m_games.append(g);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("seeded")).toArray())
        if (!v.toString().isEmpty())
            m_seeded << v.toString();
    const QJsonObject training = root.value(QStringLiteral("trainingScores")).toObject();
    for (auto it = training.begin(); it != training.end(); ++it)
        for (const QJsonValue &score : it.value().toArray())
            m_trainingScores[it.key()] << float(score.toDouble());
    // The stored counters can be ahead of the ids found above, because the latest practice round
    // may have been replaced or the latest comment deleted. Taking the larger value keeps such
    // numbers from being given out again.
    m_nextId = std::max<qint64>(m_nextId, root.value(QStringLiteral("nextId")).toInteger());
    m_nextCommentId = std::max<qint64>(m_nextCommentId, root.value(QStringLiteral("nextCommentId")).toInteger());
}

// Writes the complete state, not just what changed. It takes no lock, so callers must already hold
// the store's lock. Scores go from float to double, which represents them exactly.
void ArenaStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonArray games;
    for (const Game &g : m_games) {
        QJsonArray results;
        for (const Result &r : g.results)
            results.append(QJsonObject{{QStringLiteral("userId"), r.userId},
                                       {QStringLiteral("score"), double(r.score)},
                                       {QStringLiteral("resultDesc"), r.resultDesc}});
        QJsonArray comments;
        for (const Comment &c : g.comments)
            comments.append(QJsonObject{{QStringLiteral("id"), c.id},
                                        {QStringLiteral("userId"), c.userId},
                                        {QStringLiteral("reUserId"), c.reUserId},
                                        {QStringLiteral("createTime"), c.createTime},
                                        {QStringLiteral("content"), c.content}});
        games.append(QJsonObject{{QStringLiteral("id"), g.id},
                                 {QStringLiteral("creator"), g.creator},
                                 {QStringLiteral("fullcode"), g.fullcode},
                                 {QStringLiteral("stockName"), g.stockName},
                                 {QStringLiteral("startTime"), g.startTime},
                                 {QStringLiteral("endTime"), g.endTime},
                                 {QStringLiteral("createTime"), g.createTime},
                                 {QStringLiteral("title"), g.title},
                                 {QStringLiteral("practice"), g.practice},
                                 {QStringLiteral("players"), QJsonArray::fromStringList(g.players)},
                                 {QStringLiteral("results"), results},
                                 {QStringLiteral("comments"), comments}});
    }
    QJsonObject training;
    for (auto it = m_trainingScores.cbegin(); it != m_trainingScores.cend(); ++it) {
        QJsonArray scores;
        for (const float score : it.value())
            scores.append(double(score));
        training.insert(it.key(), scores);
    }
    m_kept.save(QJsonObject{{QStringLiteral("games"), games},
                            {QStringLiteral("seeded"), QJsonArray::fromStringList(m_seeded)},
                            {QStringLiteral("trainingScores"), training},
                            {QStringLiteral("nextId"), m_nextId},
                            {QStringLiteral("nextCommentId"), m_nextCommentId}});
}

ArenaStandin::~ArenaStandin() = default;

// Fetches the window of a game. The bars themselves are not stored: stock and startTime have to be
// enough to get the same window again. If the market has no reply the list is empty.
QVariantList ArenaStandin::gameBars(const QString &fullcode, int startTime) const
{
    const std::optional<QVariantMap> reply = m_market->answer(
        QStringLiteral("findDateKlineBybAnda"),
        {{QStringLiteral("fullcode"), fullcode}, {QStringLiteral("num"), QStringLiteral("60")},
         {QStringLiteral("date"), QString::number(startTime)}, {QStringLiteral("bAnda"), QStringLiteral("b")}});
    return reply ? reply->value(QStringLiteral("kList")).toList() : QVariantList();
}

// Plays a strategy bar by bar and records each step under the bar's date. The seed affects the
// faces shown, not the trades, so the score depends on bars and strategy alone. Without bars it
// returns an empty record and a score of 0.
ArenaStandin::Play ArenaStandin::play(const QVariantList &bars, Strategy strategy, quint32 seed)
{
    ArenaBook book;
    QJsonObject record;
    QList<float> closes;
    int heldSince = 0;
    for (int i = 0; i < bars.size() && i < 60; ++i) {
        const QVariantMap bar = bars.at(i).toMap();
        const float close = bar.value(QStringLiteral("realprice")).toFloat();
        const float previous = bar.value(QStringLiteral("yesterday")).toFloat();
        closes << close;
        book.value(close);
        int mark = 0;
        // One buy either covers a short position or opens a long one, never both, so turning from
        // short to long takes two buys. The mark is set whether or not the book changed.
        const auto buy = [&] {
            if (book.type == -1)
                book.close(close);
            else if (book.type == 0)
                book.open(1, close);
            mark = 1;
        };
        // The mirror of buy: it ends a long position, or opens a short one when nothing is held.
        const auto sell = [&] {
            if (book.type == 1)
                book.close(close);
            else if (book.type == 0)
                book.open(-1, close);
            mark = 2;
        };
        // Strategies count bars from 1. The 60th is kept out of them, so a position cannot be
        // opened on the last bar.
        const int bar1 = i + 1;
        if (bar1 < 60) {
            float average = 0;
            // The average covers the last five closes including this one, or as many as there are:
            // on bar 3 it is taken over three.
            const int n = std::min<int>(5, int(closes.size()));
            for (int k = 0; k < n; ++k)
                average += closes.at(closes.size() - 1 - k);
            average /= float(n);
            // Percent against the previous close. From 10.00 to 10.20 it is 2, enough for
            // Contrarian to sell. A missing previous close counts as no change, which avoids
            // dividing by zero.
            const float change = previous > 0 ? (close - previous) * 100.0f / previous : 0.0f;
            switch (strategy) {
            case Strategy::Hold:
                if (bar1 == 2)
                    buy();
                break;
            case Strategy::Trend:
                // With an average of 10 it buys above 10.10 and sells below 9.90, so small moves
                // in between cause no trades. It sells only when it has bought, so this strategy
                // never goes short.
                if (bar1 > 5 && book.type != 1 && close > average * 1.01f)
                    buy();
                else if (bar1 > 5 && book.type == 1 && close < average * 0.99f)
                    sell();
                break;
            case Strategy::Contrarian:
                // Sells short after a rise and buys back three bars later: opened on bar 10,
                // closed on bar 13. The two tests exclude each other, so a new short cannot start
                // on the bar that closes the old one.
                if (book.type == 0 && change > 1.5f) {
                    sell();
                    heldSince = bar1;
                } else if (book.type == -1 && bar1 - heldSince >= 3) {
                    buy();
                }
                break;
            case Strategy::Swing:
                // Two trades in all. Bar 6 opens a long position and bar 21 closes it; bar 31
                // opens a short one and bar 46 closes that.
                if (bar1 == 6 || bar1 == 46)
                    buy();
                else if (bar1 == 21 || bar1 == 31)
                    sell();
                break;
            case Strategy::Late:
                if (bar1 == 40)
                    buy();
                else if (bar1 == 52)
                    sell();
                break;
            }
        } else if (book.volume != 0) {
            // A window with fewer than 60 bars never gets here. Its position then stays open, and
            // the final score counts it at the last close.
            book.type == 1 ? sell() : buy(); // bar 60 closes what is held
        }
        book.value(close);
        int face = 0;
        const quint32 roll = standinMix(seed, quint32(bar1));
        // About one bar in nine shows a face from 1 to 4. For a roll of 18, 18 % 9 is 0 and 18 / 9
        // % 4 is 2, which gives face 3.
        if (roll % 9 == 0)
            face = 1 + int(roll / 9 % 4);
        QJsonObject member;
        // The mark is 1 for a buy, 2 for a sell and 0 for no action, while "type" is the position
        // after that action. A bar that closes a long position thus has mark 2 and type 0.
        member.insert(QStringLiteral("b1s2"), mark);
        member.insert(QStringLiteral("type"), book.type);
        // Two decimals go into the record; the score returned with it keeps its full precision.
        member.insert(QStringLiteral("score"), QString::asprintf("%.2f", double(book.score)));
        member.insert(QStringLiteral("face"), face);
        record.insert(QString::number(bar.value(QStringLiteral("stockdate")).toLongLong()), member);
    }
    return {QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)), book.score};
}

// Tries the account's name, then the table of demo friends, and at last builds a name from the
// last four characters of the id, so 123456 becomes 股友3456. The result is never empty.
QString ArenaStandin::nameOf(const QString &userId) const
{
    if (m_accounts) {
        if (const auto a = m_accounts->account(userId); a && !a->name.isEmpty())
            return a->name;
    }
    const QString demo = demoFriendName(userId);
    return demo.isEmpty() ? QStringLiteral("股友%1").arg(userId.right(4)) : demo;
}

// Makes a game with its window, title and comments but does not put it into m_games. Callers first
// adjust their copy and then append it; changes made to the copy after that would be lost.
ArenaStandin::Game ArenaStandin::makeGame(const QString &creator, const QString &code, int daysBack,
                                          const QStringList &players, int leastComments)
{
    Game g;
    g.id = m_nextId++;
    g.creator = creator;
    g.fullcode = code;
    const StockListingEntry *entry = m_market->entry(code);
    g.stockName = entry ? entry->jc : code;
    // A weekend day is moved back to Friday before the market is asked.
    QDate day = m_market->chinaNow().date().addDays(-daysBack);
    while (day.dayOfWeek() > 5)
        day = day.addDays(-1);
    g.startTime = day.toString(QStringLiteral("yyyyMMdd")).toInt();
    const QVariantList bars = gameBars(code, g.startTime);
    if (!bars.isEmpty()) {
        // The names run against the order of the bars: startTime is the date of the last bar in
        // the list and endTime that of the first. gameBars() asks with startTime again, so
        // swapping the two would fetch a different window from the one the game was made with.
        // Without bars startTime stays the weekday chosen above.
        g.endTime = int(bars.first().toMap().value(QStringLiteral("stockdate")).toLongLong());
        g.startTime = int(bars.last().toMap().value(QStringLiteral("stockdate")).toLongLong());
    }
    // The age of the game is derived from daysBack but is much smaller. For 40 it is 40 % 9 + 1 =
    // 5 days and 40 % 7 = 5 hours.
    const QDateTime created = m_market->chinaNow().addDays(-(daysBack % 9 + 1)).addSecs(-3600 * (daysBack % 7));
    g.createTime = created.toString(QStringLiteral("yyyyMMddHHmmss"));
    g.title = QStringLiteral("%1的K线擂台").arg(nameOf(creator));
    g.players = players;
    // Comes after the players and the stock name are set, because the comments take their authors
    // and one of their texts from them.
    seedComments(g, leastComments);
    return g;
}

// Adds at least the given number of comments, otherwise 0 to 12 depending on the game's id. The
// times start from the creation of the game and move forward, so the list is oldest first, as
// sendComment leaves it too.
void ArenaStandin::seedComments(Game &g, int least)
{
    // The texts are taken in steps of 5: from 0 the order is 0, 5, 10, 3, 8, 1. As 5 and 12 share
    // no factor, this passes through the twelve before coming round again. The 12 in the loop has
    // to match the number of lines here.
    static const char *const lines[] = {
        "这只票的走势太像去年的行情了[大笑]",
        "前面一直震荡，我在第二十根K线才敢进场",
        "#K线擂台# 最后十根K线一路拉升，空单全被埋了[流泪]",
        "猜到是$%1(%2)$了吗？我完全没看出来",
        "稳住，下一局再来[微笑]",
        "跟着均线做，收益还不错",
        "涨停那天我刚好平仓，错过了[委屈]",
        "这局谁是第一？",
        "高抛低吸，成功一次[得意]",
        "看不懂这走势[疑问]",
        "满仓做空赚了一波",
        "下一局我来出题[哈哈]",
    };
    const quint32 roll = standinMix(quint32(g.id), 77);
    const int count = std::max(least, int(roll % 13));
    QDateTime time = ChinaTime::fromText(g.createTime);
    for (int i = 0; i < count; ++i) {
        Comment c;
        c.id = m_nextCommentId++;
        // The lower bound of 1 avoids a remainder by zero for a game without players; value() then
        // gives an empty id instead of reading past the end.
        c.userId = g.players.value(int(standinMix(roll, quint32(i)) % quint32(std::max<qsizetype>(1, g.players.size()))));
        // Each comment follows the one before by 10 minutes up to just under 2 hours 10 minutes.
        time = time.addSecs(600 + int(standinMix(roll, quint32(i + 40)) % 7200));
        c.createTime = time.toString(QStringLiteral("yyyyMMddHHmmss"));
        // Only the line that names the stock has places for it.
        c.content = QString::fromUtf8(lines[(roll + quint32(i) * 5) % 12]);
        if (c.content.contains(QLatin1String("%1")))
            c.content = c.content.arg(g.stockName, g.fullcode);
        // Comments 3, 6, 9 and so on become replies, unless the one before is by the same author.
        // The reference to it is used up before the append below, which may move the list's
        // contents.
        if (i > 0 && i % 3 == 0) {
            // A reply to the comment before it.
            const Comment &earlier = g.comments.last();
            if (earlier.userId != c.userId) {
                c.reUserId = earlier.userId;
                // Both values go into one arg call, so a "%2" that happens to be in the name is
                // not replaced by the text.
                c.content = QStringLiteral("回复@%1:%2").arg(nameOf(earlier.userId), c.content);
            }
        }
        g.comments.append(c);
    }
}

// Plays the game for one of its made-up players and appends the result without looking for an
// earlier one, so it is called once per player and game.
void ArenaStandin::finish(Game &game, const QString &userId, Strategy strategy, quint32 seed)
{
    const Play p = play(gameBars(game.fullcode, game.startTime), strategy, seed);
    game.results.append({userId, p.score, p.record});
}

// Gives a user his starting games the first time he is seen. He is noted as seeded even if no game
// is made, and the guard below saves on every way out, after the games have been added.
void ArenaStandin::seedFor(const QString &userId)
{
    if (m_seeded.contains(userId))
        return;
    m_seeded << userId;
    // Made once: the games and their times are kept from now on, not made again at the next start.
    const auto keep = qScopeGuard([this] { save(); });
    // Returns the wanted code if the market lists it, else the sh60 or sz00 code at position
    // fallback, counted from 0. With 2 that is the third such code. If there are too few, the
    // wanted code comes back unchanged.
    const auto pick = [this](const QString &wanted, int fallback) {
        if (m_market->entry(wanted))
            return wanted;
        int seen = 0;
        for (const StockListingEntry &e : m_market->listing()) {
            if (e.fdm.size() == 8 && (e.fdm.startsWith(QLatin1String("sh60")) || e.fdm.startsWith(QLatin1String("sz00")))
                && seen++ == fallback)
                return e.fdm;
        }
        return wanted;
    };
    // The four games differ in how far they have got for this account: one that the five others
    // have finished, one of its own with a single result, one it has finished itself and one
    // without results.
    if (userId == kArenaFirstDemoUser) {
        Game a = makeGame(QStringLiteral("10003"), pick(QStringLiteral("sz000002"), 0), 40,
                          {QStringLiteral("10003"), QStringLiteral("10004"), QStringLiteral("10005"),
                           QStringLiteral("10006"), QStringLiteral("10007"), userId});
        finish(a, QStringLiteral("10003"), Strategy::Hold, 3);
        finish(a, QStringLiteral("10004"), Strategy::Contrarian, 4);
        finish(a, QStringLiteral("10005"), Strategy::Trend, 5);
        finish(a, QStringLiteral("10006"), Strategy::Swing, 6);
        finish(a, QStringLiteral("10007"), Strategy::Late, 7);
        m_games.append(a);
        Game b = makeGame(userId, pick(QStringLiteral("sh600036"), 1), 95,
                          {userId, QStringLiteral("10004"), QStringLiteral("10005")});
        finish(b, QStringLiteral("10004"), Strategy::Swing, 14);
        m_games.append(b);
        // The game the account has played is talked over by its players.
        Game c = makeGame(QStringLiteral("10005"), pick(QStringLiteral("sh601318"), 2), 170,
                          {QStringLiteral("10005"), userId, QStringLiteral("10006")}, 6);
        finish(c, QStringLiteral("10005"), Strategy::Trend, 25);
        finish(c, userId, Strategy::Swing, 21);
        m_games.append(c);
        // Made without results, so it shows as a game that nobody has played yet.
        m_games.append(makeGame(QStringLiteral("10006"), pick(QStringLiteral("sz300059"), 3), 260,
                                {QStringLiteral("10006"), userId, QStringLiteral("10003")}));
        return;
    }
    // Another account has only the games it made or was invited to: the seed makes no game in its
    // name, nor one between it and another account.
}

// The pointer leads into m_games and stops being valid once games are added or removed there. Use
// it under the lock and before any such change. An unknown id gives null.
ArenaStandin::Game *ArenaStandin::findGame(qint64 id)
{
    for (Game &g : m_games) {
        if (g.id == id)
            return &g;
    }
    return nullptr;
}

// Describes a game as seen by one user: "isPart" is 1 once he has a result in it, not merely when
// he is among its players. While nobody has finished, "completeNames" is the text "null" and not
// an empty string. The picture address is left blank for the outer answer() to fill.
QVariantMap ArenaStandin::gameObject(const Game &g, const QString &userId) const
{
    QStringList part, complete;
    for (const QString &p : g.players)
        part << nameOf(p);
    for (const Result &r : g.results)
        complete << nameOf(r.userId);
    const bool played = std::any_of(g.results.cbegin(), g.results.cend(), [&](const Result &r) { return r.userId == userId; });
    qint64 level = 0;
    if (m_accounts) {
        if (const auto a = m_accounts->account(g.creator))
            level = a->isVip;
    }
    return {{QStringLiteral("klineArenaId"), g.id},
            {QStringLiteral("userId"), g.creator},
            {QStringLiteral("createTime"), g.createTime},
            {QStringLiteral("fullcode"), g.fullcode},
            {QStringLiteral("stockName"), g.stockName},
            {QStringLiteral("startTime"), g.startTime},
            {QStringLiteral("endTime"), g.endTime},
            {QStringLiteral("headurl"), QString()},
            {QStringLiteral("name"), nameOf(g.creator)},
            {QStringLiteral("title"), g.title},
            {QStringLiteral("partNames"), part.join(QLatin1Char(','))},
            {QStringLiteral("completeNames"), complete.isEmpty() ? QStringLiteral("null") : complete.join(QLatin1Char(','))},
            {QStringLiteral("isPart"), played ? 1 : 0},
            {QStringLiteral("isVip"), level}};
}

// Takes the lock itself and seeds the user first, so a caller outside the routes sees the same
// games as the lobby. Practice rounds are left out.
QVariantList ArenaStandin::gamesOf(const QString &userId)
{
    QMutexLocker lock(&m_mutex);
    seedFor(userId);
    QVariantList list;
    for (const Game &g : m_games) {
        if (g.players.contains(userId) && !g.practice)
            list << gameObject(g, userId);
    }
    return list;
}

QVariantMap ArenaStandin::answer(const QString &operation, const StandinRequest &request)
{
    if (request.sessionUserId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    // Checked before the fields are looked at, so a refused request neither seeds games nor
    // changes the store.
    if (m_accounts && m_accounts->refuses(request))
        return refusalMsg(QStringLiteral("无权访问"));
    const QVariantMap reply = answer(operation, request.fields(), request.sessionUserId);
    // Done on the finished reply, after the inner answer() has returned and given up the lock.
    return standinpictures::withAvatarAddresses(reply, request.port).toMap();
}

// Does the work for a user who has already been checked. Operations that need no game come first,
// then the game is looked up once for the rest. A field that is not in the request reads as empty
// text, and as 0 where a number is wanted.
QVariantMap ArenaStandin::answer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId)
{
    QMutexLocker lock(&m_mutex);
    seedFor(userId);
    const auto field = [&fields](const char *name) { return fields.value(QString::fromLatin1(name)); };
    if (operation == QLatin1String("training")) {
        // A practice round on a stock and window of its own, listed among no games.
        const quint32 roll = standinMix(quint32(userId.toLongLong()), quint32(m_trainingScores.value(userId).size()));
        int seen = 0;
        QString code;
        for (const StockListingEntry &e : m_market->listing()) {
            if (e.fdm.size() == 8 && (e.fdm.startsWith(QLatin1String("sh60")) || e.fdm.startsWith(QLatin1String("sz00")))
                && seen++ == int(roll % 12)) {
                code = e.fdm;
                break;
            }
        }
        // The round is kept (the room asks for its other players by its id) until the next one.
        m_games.removeIf([&](const Game &g) { return g.practice && g.creator == userId; });
        Game practice = makeGame(userId, code, 25 + int(roll % 400), {userId});
        practice.practice = true;
        // makeGame() supplies the comments and title of an ordinary game, so both are replaced
        // before the round is stored.
        practice.comments.clear();
        practice.title = QStringLiteral("练习场");
        m_games.append(practice);
        save();
        return {{QStringLiteral("success"), true}, {QStringLiteral("KlineArena"), gameObject(practice, userId)}};
    }
    if (operation == QLatin1String("viewMainKlineArena"))
        return lobbyAnswer(userId, std::max(1, field("page").toInt()));
    if (operation == QLatin1String("viewScoreSort"))
        return rankingAnswer(userId);
    if (operation == QLatin1String("createKlineArena")) {
        // createAnswer() leaves saving to this place, so the new game is on file before anyone is
        // told of it.
        const QVariantMap made = createAnswer(userId, field("partUserIds"));
        if (made.value(QStringLiteral("success")).toBool())
            save();
        if (!made.value(QStringLiteral("success")).toBool() || !m_inviteListener)
            return made;
        // A copy, not a reference: after the unlock below another request may change m_games. The
        // last entry is still the game just made because the lock has been held since.
        const Game g = m_games.last();
        // The invited friends hear of it once the store is free again: the listener reads it.
        lock.unlock();
        for (const QString &player : g.players)
            if (player != g.creator)
                m_inviteListener(g.creator, player, g.id);
        return made;
    }
    if (operation == QLatin1String("trainingScore")) {
        // Besides keeping the score, this lengthens the list that the next practice round uses to
        // pick its stock and window.
        m_trainingScores[userId] << field("score").toFloat();
        save();
        return {{QStringLiteral("success"), true}};
    }
    Game *game = findGame(field("klineArenaId").toLongLong());
    // Handled before membership is tested: game may be null here, and deleteComment finds its
    // comment without it.
    if (operation == QLatin1String("findResultKlineArena") || operation == QLatin1String("sendComment")
        || operation == QLatin1String("deleteComment"))
        return resultAnswer(operation, fields, userId, game);
    // False as well when there is no such game, so the branches that return for non-members can
    // use the pointer afterwards.
    const bool member = game && game->players.contains(userId);
    if (operation == QLatin1String("isPart")) {
        if (!game)
            return refusalMsg(QStringLiteral("该比赛不存在"));
        // "success" answers whether the user has played the game, and so has a result to see: the
        // program opens the result page then and the lobby, to play it, otherwise. A refusal
        // without a reason: the game is there.
        if (!member)
            return {{QStringLiteral("success"), false}, {QStringLiteral("isPart"), 0}, {QStringLiteral("isMember"), 0}};
        const bool played = std::any_of(game->results.cbegin(), game->results.cend(),
                                        [&](const Result &r) { return r.userId == userId; });
        return {{QStringLiteral("success"), played}, {QStringLiteral("isPart"), played ? 1 : 0}, {QStringLiteral("isMember"), 1},
                {QStringLiteral("KlineArena"), gameObject(*game, userId)}};
    }
    // Checks membership and nothing more. No start is noted, so a game that is begun and left
    // stays unplayed.
    if (operation == QLatin1String("startKlineArena")) {
        if (!member)
            return refusalMsg(QStringLiteral("你不在这局游戏中"));
        return {{QStringLiteral("success"), true}};
    }
    if (operation == QLatin1String("findFinishKlineArena")) {
        if (!member)
            return refusalMsg(QStringLiteral("你不在这局游戏中"));
        // The user's own result goes into "mlist" and those of the other players into "dlist". A
        // player without a result appears in neither.
        QVariantList others, own;
        for (const Result &r : game->results) {
            const QVariantMap row{{QStringLiteral("userId"), r.userId},
                                  {QStringLiteral("name"), nameOf(r.userId)},
                                  {QStringLiteral("headurl"), QString()},
                                  {QStringLiteral("score"), QString::asprintf("%.2f", double(r.score))},
                                  {QStringLiteral("resultDesc"), r.resultDesc}};
            (r.userId == userId ? own : others) << row;
        }
        return {{QStringLiteral("success"), true}, {QStringLiteral("dlist"), others}, {QStringLiteral("mlist"), own}};
    }
    if (operation == QLatin1String("finishKlineArena")) {
        if (!member)
            return refusalMsg(QStringLiteral("你不在这局游戏中"));
        Result r{userId, field("score").toFloat(), field("resultDesc")};
        // Playing again replaces the earlier result, which keeps one per user. The "isEnd" test in
        // resultAnswer() compares numbers of results and players and depends on that.
        game->results.removeIf([&](const Result &old) { return old.userId == userId; });
        game->results.append(r);
        save();
        return {{QStringLiteral("success"), true}, {QStringLiteral("isPart"), 1}, {QStringLiteral("klineArenaId"), game->id}};
    }
    return refusalMsg(QStringLiteral("未知操作"));
}

// Adds up a user's results over the stored games. Each finished game is worth 10 points plus the
// whole percents gained, and a loss takes nothing away: scores of 9.9 and -3 give 10 + 9 + 10 + 0
// = 29.
ArenaStandin::Totals ArenaStandin::totalsOf(const QString &userId) const
{
    // A point for every game finished and one for every percent gained; the best yield of all.
    Totals t;
    for (const Game &g : m_games) {
        for (const Result &r : g.results) {
            if (r.userId != userId)
                continue;
            ++t.played;
            t.score += 10 + qint64(std::max(0.0f, r.score));
            // The first result is taken as it is, so that a user who has only lost gets his
            // smallest loss as best and not the starting value.
            t.best = t.played == 1 ? r.score : std::max(t.best, r.score);
        }
    }
    // Marks a user without results. The ranking sends this number on, while the lobby shows 0.00
    // instead.
    if (t.played == 0)
        t.best = -99999;
    return t;
}

// Returns one page of the user's games with his totals. The caller has already raised the page to
// at least 1, so the first index cannot be negative. The pointers stay valid because nothing is
// added to m_games meanwhile.
QVariantMap ArenaStandin::lobbyAnswer(const QString &userId, int page)
{
    QList<const Game *> mine;
    for (const Game &g : m_games) {
        if (g.players.contains(userId) && !g.practice)
            mine << &g;
    }
    // Newest first. Games made in the same second are ordered by id, the higher one first, so that
    // paging does not depend on how the sort treats equals.
    std::sort(mine.begin(), mine.end(), [](const Game *a, const Game *b) {
        return a->createTime != b->createTime ? a->createTime > b->createTime : a->id > b->id;
    });
    QVariantList list;
    for (qsizetype i = qsizetype(page - 1) * kLobbyPage; i < mine.size() && list.size() < kLobbyPage; ++i)
        list << gameObject(*mine.at(i), userId);
    const Totals t = totalsOf(userId);
    // (The user's id lets the avatar address be filled in, as for every user the replies name.)
    const QVariantMap score{{QStringLiteral("userId"), userId},
                            {QStringLiteral("name"), nameOf(userId)},
                            {QStringLiteral("headurl"), QString()},
                            {QStringLiteral("talScore"), QString::number(t.score)},
                            {QStringLiteral("bestScore"), QString::asprintf("%.2f", double(t.played ? t.best : 0.0f))}};
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}, {QStringLiteral("scoreDomain"), score}};
}

// Lists the user first and then his friends in the order the friend index gives them; the rows are
// not sorted by score. Seeding was done for the asking user alone, so a friend's totals come from
// whatever games are stored.
QVariantMap ArenaStandin::rankingAnswer(const QString &userId)
{
    QStringList people{userId};
    if (m_accounts)
        people << friend_index::friendsOf(*m_accounts, userId);
    QVariantList list;
    for (const QString &p : people) {
        const Totals t = totalsOf(p);
        const qint64 level = m_accounts && m_accounts->account(p) ? m_accounts->account(p)->isVip : 0;
        list << QVariantMap{{QStringLiteral("userId"), p},
                            {QStringLiteral("name"), nameOf(p)},
                            {QStringLiteral("headurl"), QString()},
                            {QStringLiteral("isVip"), level},
                            {QStringLiteral("talScore"), t.score},
                            {QStringLiteral("bestScore"), double(t.best)}};
    }
    // The system's own accounts come along in the server's list; clients leave them out.
    list << QVariantMap{{QStringLiteral("userId"), QStringLiteral("0")}, {QStringLiteral("name"), QStringLiteral("系统")},
                        {QStringLiteral("talScore"), 0}, {QStringLiteral("bestScore"), 0.0}}
         << QVariantMap{{QStringLiteral("userId"), QStringLiteral("1")}, {QStringLiteral("name"), QStringLiteral("小秘书")},
                        {QStringLiteral("talScore"), 0}, {QStringLiteral("bestScore"), 0.0}};
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

// Makes a game for the creator and one to four friends. The list of ids has to begin with the
// creator himself. Nothing is stored unless the whole list passes.
QVariantMap ArenaStandin::createAnswer(const QString &userId, const QString &partUserIds)
{
    const QStringList ids = partUserIds.split(QLatin1Char(','));
    const QStringList friends = m_accounts ? friend_index::friendsOf(*m_accounts, userId) : QStringList();
    if (ids.size() < 2 || ids.size() > 5 || ids.first() != userId)
        return refusalMsg(QStringLiteral("参赛者不正确"));
    for (qsizetype i = 1; i < ids.size(); ++i) {
        // indexOf gives the first place of an id, so in "A,B,B" the last one is found at 1 instead
        // of 2 and the list is refused. The same test catches the creator being named twice.
        if (!friends.contains(ids.at(i)) || ids.indexOf(ids.at(i)) != i)
            return refusalMsg(QStringLiteral("只能邀请自己的好友"));
    }
    const QStringList codes{QStringLiteral("sh600000"), QStringLiteral("sz000001"), QStringLiteral("sh600519"),
                            QStringLiteral("sz000858"), QStringLiteral("sh601398")};
    // Uses the id the game is about to receive, so it has to be read before makeGame() moves the
    // counter on.
    const quint32 roll = standinMix(quint32(m_nextId), 19);
    QString code = codes.at(int(roll % quint32(codes.size())));
    // If the drawn stock is not in the market, the first listed code of eight characters is taken.
    if (!m_market->entry(code)) {
        for (const StockListingEntry &e : m_market->listing()) {
            if (e.fdm.size() == 8) {
                code = e.fdm;
                break;
            }
        }
    }
    Game g = makeGame(userId, code, 30 + int(roll % 600), ids);
    // makeGame() dates a game some days back and may add comments. A game made by a user begins
    // now and with none.
    g.createTime = m_market->chinaNow().toString(QStringLiteral("yyyyMMddHHmmss"));
    g.comments.clear();
    m_games.append(g);
    return {{QStringLiteral("success"), true}, {QStringLiteral("KlineArena"), gameObject(g, userId)}};
}

// Serves the result page and its comments. Deleting comes first because it works by comment id
// alone; sending and reading are for the game's players, and a null game is refused along with
// non-members.
QVariantMap ArenaStandin::resultAnswer(const QString &operation, const QMap<QString, QString> &fields,
                                       const QString &userId, Game *game)
{
    if (operation == QLatin1String("deleteComment")) {
        const qint64 id = fields.value(QStringLiteral("commentId")).toLongLong();
        // Goes through all games, which works because comment ids come from one counter shared by
        // them. A comment by someone else is refused as soon as it is found.
        for (Game &g : m_games) {
            for (qsizetype i = 0; i < g.comments.size(); ++i) {
                if (g.comments.at(i).id != id)
                    continue;
                if (g.comments.at(i).userId != userId)
                    return refusalMsg(QStringLiteral("只能删除自己的评论"));
                // Returns right after removing, so the loop does not go on with an index that has
                // shifted.
                g.comments.removeAt(i);
                save();
                return {{QStringLiteral("success"), true}};
            }
        }
        return refusalMsg(QStringLiteral("评论不存在"));
    }
    if (!game || !game->players.contains(userId))
        return refusalMsg(QStringLiteral("你不在这局游戏中"));
    if (operation == QLatin1String("sendComment")) {
        const QString content = fields.value(QStringLiteral("content")).trimmed();
        // The text is trimmed beforehand, so blanks alone count as empty.
        if (content.isEmpty() || content.contains(QStringLiteral("违禁")))
            return refusalMsg(QStringLiteral("发表内容含有不规范字符"));
        Comment c;
        c.id = m_nextCommentId++;
        c.userId = userId;
        c.reUserId = fields.value(QStringLiteral("reUserId"));
        c.createTime = m_market->chinaNow().toString(QStringLiteral("yyyyMMddHHmmss"));
        c.content = content;
        game->comments.append(c);
        save();
        return {{QStringLiteral("success"), true}, {QStringLiteral("commentId"), c.id}};
    }
    QVariantList parts;
    for (const QString &p : game->players) {
        // Goes by the list of players, not by the results, so those who have not played are shown
        // too, with a score of -99999 and "isPart" 0.
        const auto done = std::find_if(game->results.cbegin(), game->results.cend(),
                                       [&](const Result &r) { return r.userId == p; });
        parts << QVariantMap{{QStringLiteral("userId"), p},
                             {QStringLiteral("name"), nameOf(p)},
                             {QStringLiteral("headurl"), QString()},
                             {QStringLiteral("score"), done == game->results.cend() ? -99999.0 : double(done->score)},
                             {QStringLiteral("isPart"), done == game->results.cend() ? 0 : 1},
                             {QStringLiteral("isVip"), m_accounts && m_accounts->account(p) ? m_accounts->account(p)->isVip : 0}};
    }
    QVariantList comments;
    // Stored oldest first and sent newest first.
    for (auto it = game->comments.crbegin(); it != game->comments.crend(); ++it) {
        comments << QVariantMap{{QStringLiteral("commentId"), it->id},
                                {QStringLiteral("klineArenaId"), game->id},
                                {QStringLiteral("userId"), it->userId},
                                {QStringLiteral("reUserId"), it->reUserId},
                                {QStringLiteral("name"), nameOf(it->userId)},
                                {QStringLiteral("headurl"), QString()},
                                {QStringLiteral("createTime"), it->createTime},
                                {QStringLiteral("content"), it->content},
                                {QStringLiteral("isVip"), m_accounts && m_accounts->account(it->userId) ? m_accounts->account(it->userId)->isVip : 0}};
    }
    return {{QStringLiteral("success"), true},
            {QStringLiteral("resultList"), parts},
            {QStringLiteral("cList"), comments},
            {QStringLiteral("isEnd"), game->results.size() == game->players.size() ? 1 : 0}};
}

// Registers the operations in three groups, each under its own path. The handlers share ownership
// of the arena, so it lives as long as any of them, even if the caller drops the returned pointer.
std::shared_ptr<ArenaStandin> installArenaStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                  std::shared_ptr<SimulatedMarket> market, const QString &filePath)
{
    auto arena = std::make_shared<ArenaStandin>(std::move(accounts), std::move(market), filePath);
    for (const char *op : {"training", "startKlineArena", "findFinishKlineArena", "finishKlineArena", "trainingScore"}) {
        const QString name = QString::fromLatin1(op);
        // The name is copied into the handler, which needs it for each request long after this
        // loop has moved on.
        server.addRoute(kArenaBase, QStringLiteral("kline/arenaOpp"), name, [arena, name](const StandinRequest &r) {
            return StandinReply::json(arena->answer(name, r));
        });
    }
    for (const char *op : {"viewMainKlineArena", "viewScoreSort", "createKlineArena", "isPart"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kArenaBase, QStringLiteral("kline/arena"), name, [arena, name](const StandinRequest &r) {
            return StandinReply::json(arena->answer(name, r));
        });
    }
    for (const char *op : {"findResultKlineArena", "sendComment", "deleteComment"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kArenaBase, QStringLiteral("kline/arenaResult"), name, [arena, name](const StandinRequest &r) {
            return StandinReply::json(arena->answer(name, r));
        });
    }
    return arena;
}
