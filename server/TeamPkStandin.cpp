/*
 * Runs a two-against-two stock contest behind HTTP routes: people form named teams, enter rooms of
 * four places, pick a stock each, comment, follow rooms and read rankings. A request goes from its
 * route to answer, then to respond, which checks the session, takes the lock, seeds the viewer's
 * world once and hands over to the team, list or entry operations. One mutex guards the rooms,
 * teams, follows and id counters, and helpers named "Locked" expect it to be held. Rooms and teams
 * are stored oldest first, and most readers walk them backwards. After a successful change answer
 * writes the whole state out.
 */
#include "TeamPkStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinMix.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "StockPkStandin.h"
#include "VoiceFileStore.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

const QString kTeamPkBase = QStringLiteral("/qmxvsgame/");
const QString kTeamPkDayFormat = QStringLiteral("yyyyMMdd");
// The order is that of Room::places: 0 and 1 are team 1, 2 and 3 are team 2. roomObject indexes
// both arrays with the same number, so place 2 gives "t2One", "t2OneName" and so on.
const char *const kPrefixes[] = {"t1One", "t1Two", "t2One", "t2Two"};
// The seeding code uses the length 12 as a plain number, both for its rolls and for its modulo, so
// a name added or removed here means changing those places too. With fewer names the index would
// run past the end.
const char *const kTeamNames[] = {"牛气冲天", "涨停敢死队", "价值投资", "短线快枪手", "红盘战队", "稳健派",
                                  "追风少年", "金牛组合", "抄底先锋", "趋势为王", "满仓干", "龙头猎手"};
// seedFor picks one of these with roll(8), so the count of entries and that number must change
// together.
const char *const kTeamPkComments[] = {"这把我们稳了，加油！", "对面的票今天跌停了哈哈", "还有几天，别慌",
                                 "我选的这只有主力在吸筹", "[微笑] 谁赢谁请客", "#股票PK# 2v2 太刺激了",
                                 "明天开盘再看", "队友给力，冲啊"};

// Comment times are cursors of whole seconds.
QDateTime wholeSeconds(const QDateTime &t)
{
    // Drops the milliseconds, so 10:00:05.750 becomes 10:00:05.000. A time kept with a fraction
    // would differ from the text a client sends back as its cursor.
    return t.addMSecs(-t.time().msec());
}

} // namespace

// Loading happens here, before the object can be reached by a request, which is why load takes no
// lock.
TeamPkStandin::TeamPkStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                             std::shared_ptr<VoiceFileStore> files, const QString &filePath)
    : m_accounts(std::move(accounts)), m_market(std::move(market)), m_files(std::move(files)), m_kept(filePath)
{
    load();
}

namespace {

// ISO text carries whole seconds. The times of comments and newly made rooms are cut to whole
// seconds already, so nothing of them is lost in the file.
QString teamPkTime(const QDateTime &time)
{
    return time.toString(Qt::ISODate);
}

// The inverse of teamPkTime. The parsed value goes through ChinaTime::toChina, so loaded times are
// in the same zone as those made while running, and the texts built from both can be compared.
QDateTime teamPkTimeOf(const QJsonValue &value)
{
    return ChinaTime::toChina(QDateTime::fromString(value.toString(), Qt::ISODate));
}

} // namespace

// Rebuilds the lists in the order of the file, which is the order save wrote them in, so oldest
// first survives a restart without sorting. Absent keys read as empty or 0.
void TeamPkStandin::load()
{
    const QJsonObject root = m_kept.load();
    for (const QJsonValue &v : root.value(QStringLiteral("rooms")).toArray()) {
        const QJsonObject o = v.toObject();
        Room r;
        r.id = o.value(QStringLiteral("id")).toInteger();
        r.created = teamPkTimeOf(o.value(QStringLiteral("created")));
        r.begin = QDate::fromString(o.value(QStringLiteral("begin")).toString(), Qt::ISODate);
        r.end = QDate::fromString(o.value(QStringLiteral("end")).toString(), Qt::ISODate);
        r.flag = o.value(QStringLiteral("flag")).toInt();
        r.t1Name = o.value(QStringLiteral("t1Name")).toString();
        r.t2Name = o.value(QStringLiteral("t2Name")).toString();
        const QJsonArray places = o.value(QStringLiteral("places")).toArray();
        // Both bounds are needed: a longer array must not write past the four places, and a
        // shorter one leaves the remaining places as a new Room has them.
        for (int k = 0; k < 4 && k < places.size(); ++k) {
            const QJsonObject p = places.at(k).toObject();
            r.places[k] = Slot{p.value(QStringLiteral("userId")).toString(), p.value(QStringLiteral("fdm")).toString(),
                               p.value(QStringLiteral("points")).toInt()};
        }
        // The value 0 means that the pair in the room is no registered team, and an absent key
        // reads the same way.
        r.t1Team = o.value(QStringLiteral("t1Team")).toInteger();
        r.t2Team = o.value(QStringLiteral("t2Team")).toInteger();
        for (const QJsonValue &cv : o.value(QStringLiteral("comments")).toArray()) {
            const QJsonObject c = cv.toObject();
            r.comments << Comment{c.value(QStringLiteral("id")).toInteger(), c.value(QStringLiteral("userId")).toString(),
                                  c.value(QStringLiteral("content")).toString(), c.value(QStringLiteral("voice")).toString(),
                                  c.value(QStringLiteral("seconds")).toString(), teamPkTimeOf(c.value(QStringLiteral("time")))};
        }
        // An entry without a usable id reads as 0 and is dropped here, since no request could name
        // it. Teams get the same test below.
        if (r.id > 0)
            m_rooms << r;
    }
    for (const QJsonValue &v : root.value(QStringLiteral("teams")).toArray()) {
        const QJsonObject o = v.toObject();
        const Team t{o.value(QStringLiteral("id")).toInteger(), o.value(QStringLiteral("name")).toString(),
                     o.value(QStringLiteral("one")).toString(), o.value(QStringLiteral("two")).toString(),
                     teamPkTimeOf(o.value(QStringLiteral("created")))};
        if (t.id > 0)
            m_teams << t;
    }
    // These accounts have had their turn in seedFor. Without the list a restart would seed them
    // again, on top of the rooms and teams just loaded.
    for (const QJsonValue &v : root.value(QStringLiteral("seeded")).toArray())
        m_seeded << v.toString();
    const QJsonObject follows = root.value(QStringLiteral("follows")).toObject();
    for (auto it = follows.begin(); it != follows.end(); ++it) {
        for (const QJsonValue &id : it.value().toArray())
            m_follows[it.key()].insert(id.toInteger());
    }
    // The larger value wins, so a file without a counter (read as 0) leaves the starting value in
    // place, and a counter that has moved on is never set back. Reusing a number would make two
    // teams, rooms or comments answer to one id.
    m_nextTeamId = std::max<qint64>(m_nextTeamId, root.value(QStringLiteral("nextTeamId")).toInteger());
    m_nextRoomId = std::max<qint64>(m_nextRoomId, root.value(QStringLiteral("nextRoomId")).toInteger());
    m_nextCommentId = std::max<qint64>(m_nextCommentId, root.value(QStringLiteral("nextCommentId")).toInteger());
}

// Writes everything in one piece rather than the change alone. The caller holds the lock, as
// answer does. Rooms or teams seeded by a mere read are not written at that moment; they go out
// with the next successful change.
void TeamPkStandin::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonArray rooms;
    for (const Room &r : m_rooms) {
        QJsonArray places;
        for (const Slot &p : r.places)
            places.append(QJsonObject{{QStringLiteral("userId"), p.userId}, {QStringLiteral("fdm"), p.fdm},
                                      {QStringLiteral("points"), p.points}});
        QJsonArray comments;
        for (const Comment &c : r.comments)
            comments.append(QJsonObject{{QStringLiteral("id"), c.id},           {QStringLiteral("userId"), c.userId},
                                        {QStringLiteral("content"), c.content}, {QStringLiteral("voice"), c.voice},
                                        {QStringLiteral("seconds"), c.seconds}, {QStringLiteral("time"), teamPkTime(c.time)}});
        rooms.append(QJsonObject{{QStringLiteral("id"), r.id},
                                 {QStringLiteral("created"), teamPkTime(r.created)},
                                 {QStringLiteral("begin"), r.begin.toString(Qt::ISODate)},
                                 {QStringLiteral("end"), r.end.toString(Qt::ISODate)},
                                 {QStringLiteral("flag"), r.flag},
                                 {QStringLiteral("t1Name"), r.t1Name},
                                 {QStringLiteral("t2Name"), r.t2Name},
                                 {QStringLiteral("places"), places},
                                 {QStringLiteral("t1Team"), r.t1Team},
                                 {QStringLiteral("t2Team"), r.t2Team},
                                 {QStringLiteral("comments"), comments}});
    }
    QJsonArray teams;
    for (const Team &t : m_teams)
        teams.append(QJsonObject{{QStringLiteral("id"), t.id}, {QStringLiteral("name"), t.name}, {QStringLiteral("one"), t.one},
                                 {QStringLiteral("two"), t.two}, {QStringLiteral("created"), teamPkTime(t.created)}});
    QJsonObject follows;
    for (auto it = m_follows.cbegin(); it != m_follows.cend(); ++it) {
        // A QSet has no fixed order. Sorting the ids makes equal sets give equal text in the file.
        QList<qint64> ids(it->begin(), it->end());
        std::sort(ids.begin(), ids.end());
        QJsonArray list;
        for (qint64 id : ids)
            list.append(id);
        follows.insert(it.key(), list);
    }
    m_kept.save(QJsonObject{{QStringLiteral("rooms"), rooms},
                            {QStringLiteral("teams"), teams},
                            {QStringLiteral("seeded"), QJsonArray::fromStringList(m_seeded)},
                            {QStringLiteral("follows"), follows},
                            {QStringLiteral("nextTeamId"), m_nextTeamId},
                            {QStringLiteral("nextRoomId"), m_nextRoomId},
                            {QStringLiteral("nextCommentId"), m_nextCommentId}});
}

TeamPkStandin::~TeamPkStandin() = default;

// The market's clock comes first, so contest days and stock prices agree on what day it is; the
// plain China date serves when there is no market.
QDate TeamPkStandin::today() const
{
    return m_market ? m_market->chinaNow().date() : ChinaTime::today();
}

// Never returns an empty text: an unknown account, or one without a name, shows as "用户" and its
// id.
QString TeamPkStandin::nameOf(const QString &userId) const
{
    if (m_accounts) {
        if (const std::optional<StandinAccount> a = m_accounts->account(userId); a && !a->name.isEmpty())
            return a->name;
    }
    return QStringLiteral("用户%1").arg(userId);
}

// Works the record out anew from the finished rooms at each call; nothing is cached, so it cannot
// drift from the rooms. The cost is a walk over all rooms, which adds up when a ranking asks for
// many players.
TeamPkStandin::Standing TeamPkStandin::standingOf(const QString &userId) const
{
    // The builders of the replies call this while respond or a ranking already holds the lock, so
    // m_mutex has to be a recursive mutex. With a plain one the same thread would block here for
    // good.
    QMutexLocker lock(&m_mutex);
    Standing s;
    double gains = 0;
    for (const Room &r : m_rooms) {
        if (r.flag != 2)
            continue;
        int place = -1;
        for (int p = 0; p < 4; ++p) {
            if (r.places[p].userId == userId)
                place = p;
        }
        if (place < 0)
            continue;
        // A team's result is the sum of its two stocks' gains: 3.2 and -1.1 make 2.1. Places 0 and
        // 1 are always team 1, so the place alone tells which sum is the player's own.
        const double t1 = gainOf(r, r.places[0].fdm) + gainOf(r, r.places[1].fdm);
        const double t2 = gainOf(r, r.places[2].fdm) + gainOf(r, r.places[3].fdm);
        const double mine = place < 2 ? t1 : t2;
        const double other = place < 2 ? t2 : t1;
        // Equal sums count as neither a win nor a loss, yet the points of that room are still
        // added.
        s.win += mine > other ? 1 : 0;
        s.lost += mine < other ? 1 : 0;
        s.points += r.places[place].points;
        gains += gainOf(r, r.places[place].fdm);
    }
    const int games = s.win + s.lost;
    // Rounded to two decimals: 3 wins, 1 loss and gains of 5.5 in total give 1.375, shown as 1.38.
    // Without a decided game it is 0, which also avoids a division by zero.
    s.rate = games ? std::round(gains / games * 100) / 100 : 0.0;
    // One level for each 200 points, with 4 as the ceiling: 450 points give level 2, and 800 or
    // more give level 4.
    s.level = std::min(4, int(s.points / 200));
    // Some players have not made the ranking yet.
    s.rank = games < 4 ? 0 : std::max(1, 240 - int(s.points / 4));
    return s;
}

// Gives NoValue where there is nothing to measure: no stock named, a room with flag 0 or -1, or a
// first day still to come. The flag and both dates must therefore be set before the call, which is
// why seedFor hands out points only after filling them in.
double TeamPkStandin::gainOf(const Room &room, const QString &fdm) const
{
    if (fdm.isEmpty() || room.flag <= 0 || room.begin > today())
        return NoValue;
    return StockPkStandin::gainBetween(m_market.get(), room.begin, room.end, today(), fdm);
}

// Builds a user's starting teams and rooms at most once. The caller must hold the lock, because
// this appends to the shared lists and draws from the shared id counters. The choices come from a
// generator fed by the user id, while the dates hang on today's date.
void TeamPkStandin::seedFor(const QString &userId)
{
    if (m_seeded.contains(userId) || !m_accounts)
        return;
    // Marked before the checks below, so an account that gets no world is also settled and later
    // calls return at the first test.
    m_seeded << userId;
    // Only the first demo account has a world, and only with the stand-in's own people: the seed
    // puts no team, stock or word in the name of an account someone signs in as.
    if (!friend_index::isFirstDemoAccount(*m_accounts, userId))
        return;
    const QStringList friends = friend_index::ownPeopleAmongFriends(*m_accounts, userId);
    if (friends.isEmpty())
        return;
    // Everybody the user might meet: his friends first, then the stand-in's other people.
    QStringList others = friends;
    for (const StandinAccount &a : m_accounts->accounts()) {
        // Accounts that someone signs in as are left out here too, so that no place or comment is
        // made up for them.
        if (a.userId != userId && !others.contains(a.userId) && !m_accounts->signsIn(a.userId))
            others << a.userId;
    }
    QStringList codes;
    if (m_market) {
        for (const StockListingEntry &e : m_market->listing()) {
            // Keeps eight-character codes with these three prefixes, so other entries of the
            // listing are not handed to players. If none is left, the single code below keeps the
            // list from being empty, which code() needs.
            if (e.fdm.size() == 8 && (e.fdm.startsWith(QLatin1String("sh60")) || e.fdm.startsWith(QLatin1String("sz00"))
                                      || e.fdm.startsWith(QLatin1String("sz30"))))
                codes << e.fdm;
        }
    }
    if (codes.isEmpty())
        codes << QStringLiteral("sh600000");
    // For user 10001 this is 0x2711 ^ 0x5eed = 0x79fc, or 31228. The same user gets the same seed
    // at every start.
    const quint32 seed = quint32(userId.toULongLong()) ^ 0x5eedu;
    quint32 turn = 0;
    // Gives a number from 0 to below - 1; the max keeps a limit of 0 from dividing by zero. Each
    // call moves turn on, so adding, removing or reordering a roll changes every later choice in
    // the seeded world.
    const auto roll = [&](int below) { return int(standinMix(seed, ++turn) % quint32(std::max(1, below))); };
    const auto code = [&] { return codes.at(roll(int(codes.size()))); };
    // The names of the teams that exist: two players without a team play under a name none has.
    QStringList taken;
    // Starts at a random name and walks round the list to the first one no team has: with first 10
    // the order is 10, 11, 0, 1 and so on. If all are taken, the starting name is used anyway. The
    // result is not added to taken, so several rooms may show the same made-up name.
    const auto teamName = [&] {
        const int first = roll(12);
        for (int i = 0; i < 12; ++i) {
            const QString name = QString::fromUtf8(kTeamNames[(first + i) % 12]);
            if (!taken.contains(name))
                return name;
        }
        return QString::fromUtf8(kTeamNames[first]);
    };
    const QDate now = today();
    const QDateTime clock = m_market ? m_market->chinaNow() : ChinaTime::now();
    // His teams with each friend, and a couple of his friends' among themselves; names not taken.
    {
        for (const Team &t : m_teams)
            taken << t.name;
        // For user 10001 the remainder of 31228 by 12 is 4, so his first team tries the fifth
        // name. From there the counter only moves forward, passing over names already taken.
        int nameTurn = int(seed % 12);
        const auto freeName = [&] {
            for (int tries = 0; tries < 12; ++tries) {
                const QString name = QString::fromUtf8(kTeamNames[nameTurn++ % 12]);
                if (!taken.contains(name)) {
                    taken << name;
                    return name;
                }
            }
            const QString name = QStringLiteral("战队%1").arg(m_nextTeamId);
            taken << name;
            return name;
        };
        // Skips a pair that already has a team, whichever of the two stands first, since teams
        // formed by other users may be in the list by now. The few hours taken off by id spread
        // the creation times.
        const auto addTeam = [&](const QString &one, const QString &two, int daysAgo) {
            for (const Team &t : m_teams) {
                if ((t.one == one && t.two == two) || (t.one == two && t.two == one))
                    return;
            }
            Team t;
            t.id = m_nextTeamId++;
            t.name = freeName();
            t.one = one;
            t.two = two;
            t.created = clock.addDays(-daysAgo).addSecs(-3600 * (int(t.id % 9)));
            m_teams << t;
        };
        // Some friends are left without a team with him, to form one with.
        for (qsizetype f = 0; f < std::min<qsizetype>(friends.size() - 1, 4); ++f)
            addTeam(f % 2 == 0 ? userId : friends.at(f), f % 2 == 0 ? friends.at(f) : userId, 60 - int(f) * 3);
        // Joins friends 0 with 1 and 2 with 3, as far as they exist. These give rooms the user is
        // not in a real team name.
        for (qsizetype f = 0; f + 1 < friends.size() && f < 4; f += 2)
            addTeam(friends.at(f), friends.at(f + 1), 50 - int(f));
    }
    // Finds the team of two people in either order; an empty first name matches nothing. The
    // pointer leads into m_teams, so it holds only as long as that list is not changed, which is
    // the case throughout the room loop below.
    const auto pairTeam = [&](const QString &a, const QString &b) -> const Team * {
        for (const Team &t : m_teams) {
            if (!a.isEmpty() && ((t.one == a && t.two == b) || (t.one == b && t.two == a)))
                return &t;
        }
        return nullptr;
    };
    const auto pairName = [&](const QString &a, const QString &b) {
        const Team *t = pairTeam(a, b);
        return t ? t->name : QString();
    };
    // He plays with the friends he has a team with.
    QStringList mates;
    for (const QString &f : friends) {
        if (pairTeam(userId, f))
            mates << f;
    }
    // With a single friend no team was made above, and mates would be empty. Falling back to all
    // friends keeps mates.at(roll(...)) within range.
    if (mates.isEmpty())
        mates = friends;
    // The states are 0 waiting, 1 begun, 2 finished and -1 for a room whose days are past without
    // a full set of players. Ten states against three roles repeat only after 30 rooms, so each
    // entry here meets each role exactly once.
    const int states[] = {1, 2, 0, 1, 2, -1, 0, 2, 1, 0};
    for (int i = 0; i < 30; ++i) {
        Room r;
        r.flag = states[i % 10];
        const int role = i % 3; // 0 team 1, 1 team 2, 2 watching
        QStringList pool = others;
        // Draws from the first six people left in the pool, where friends stand in front, and
        // removes the one drawn so that nobody sits in a room twice. An exhausted pool gives an
        // empty name, meaning a free place.
        const auto take = [&] { return pool.isEmpty() ? QString() : pool.takeAt(roll(int(std::min<qsizetype>(pool.size(), 6)))); };
        QString players[4];
        if (role == 0) {
            // In a room still waiting the user leads his team.
            const bool first = r.flag == 0 || roll(2) == 0;
            players[first ? 0 : 1] = userId;
            const QString mate = mates.at(roll(int(mates.size())));
            // The mate has been seated by hand, so he must leave the pool before take() runs, or
            // he could be drawn for the other team as well.
            pool.removeAll(mate);
            players[first ? 1 : 0] = mate;
            players[2] = take();
            players[3] = take();
        } else if (role == 1) {
            const bool first = roll(2) == 0;
            players[first ? 2 : 3] = userId;
            const QString mate = mates.at(roll(int(mates.size())));
            pool.removeAll(mate);
            players[first ? 3 : 2] = mate;
            players[0] = take();
            players[1] = take();
        } else {
            for (QString &p : players)
                p = take();
        }
        const Team *team1 = pairTeam(players[0], players[1]);
        const Team *team2 = pairTeam(players[2], players[3]);
        // The ids tie the room to the teams' records: roomsOfTeamLocked finds rooms by them, not
        // by name or by players.
        r.t1Team = team1 ? team1->id : 0;
        r.t2Team = team2 ? team2->id : 0;
        r.t1Name = pairName(players[0], players[1]);
        if (r.t1Name.isEmpty())
            r.t1Name = teamName();
        r.t2Name = pairName(players[2], players[3]);
        // Draws again until the name differs from team 1's, as both may come from the same list of
        // unused names.
        while (r.t2Name.isEmpty() || r.t2Name == r.t1Name)
            r.t2Name = teamName();
        // Dates are counted in trading days, with negative counts going back. A finished contest
        // ended 1 to 40 trading days ago and began 4 to 9 before that; a waiting one begins in 1
        // or 2 and ends 5 to 10 after its first day.
        switch (r.flag) {
        case 2:
            r.end = StockPkStandin::tradingDaysAfter(now, -(1 + roll(40)));
            r.begin = StockPkStandin::tradingDaysAfter(r.end, -(4 + roll(6)));
            break;
        case 1:
            r.begin = StockPkStandin::tradingDaysAfter(now, -(1 + roll(6)));
            r.end = StockPkStandin::tradingDaysAfter(r.begin, 5 + roll(6));
            break;
        case 0:
            r.begin = StockPkStandin::tradingDaysAfter(now, 1 + roll(2));
            r.end = StockPkStandin::tradingDaysAfter(r.begin, 5 + roll(6));
            break;
        default:
            r.end = StockPkStandin::tradingDaysAfter(now, -(1 + roll(20)));
            r.begin = StockPkStandin::tradingDaysAfter(r.end, -5);
            break;
        }
        // Created one to three calendar days before the first day, between 09:00:00 and 20:59:59.
        // For a contest that has yet to begin this can fall after the present, so the next step
        // moves such a room to 1 to 20 hours ago.
        r.created = QDateTime(r.begin.addDays(-(1 + roll(3))), QTime(9 + roll(12), roll(60), roll(60)), clock.timeZone());
        if (r.created > clock)
            r.created = clock.addSecs(-3600 * (1 + roll(20)));
        for (int s = 0; s < 4; ++s) {
            r.places[s].userId = players[s];
            r.places[s].fdm = players[s].isEmpty() ? QString() : code();
        }
        if (r.flag == 0) {
            // Waiting: team 1's second player (or the user) has not named a stock, team 2 may be empty.
            r.places[1].fdm.clear();
            // The user sits in place 0 of a waiting room of his own, so rooms 6 and 12 lack his
            // stock and he can name one through friendJoinRandRoom. In room 9 he has already
            // chosen.
            if (role == 0 && i % 2 == 0)
                r.places[0].fdm.clear();
            // Holds for rooms 0 to 9 and 20 to 29. In the waiting ones among them team 2 is
            // emptied, which leaves places for goToRandRoom to fill.
            if ((i / 10) % 2 == 0) {
                // Nobody has taken up the challenge yet: there is no second team to name.
                r.places[2] = r.places[3] = Slot();
                r.t2Team = 0;
                r.t2Name.clear();
            }
        } else if (r.flag == -1) {
            r.places[3] = Slot();
            r.places[1].fdm.clear();
        }
        // Points follow the same sums that standingOf compares, so winners and points agree: 10 to
        // 30 for a win, 2 to 5 for a defeat, 5 each for a draw. gainOf can be asked here because
        // the flag, dates and stocks are final.
        if (r.flag == 2) {
            const double t1 = gainOf(r, r.places[0].fdm) + gainOf(r, r.places[1].fdm);
            const double t2 = gainOf(r, r.places[2].fdm) + gainOf(r, r.places[3].fdm);
            for (int s = 0; s < 4; ++s) {
                const bool team1 = s < 2;
                const bool won = t1 == t2 ? false : (team1 ? t1 > t2 : t2 > t1);
                r.places[s].points = t1 == t2 ? 5 : won ? 10 + roll(21) : 2 + roll(4);
            }
        }
        // A few words from the players.
        const int words = roll(7);
        QDateTime at = r.created.addSecs(600);
        for (int w = 0; w < words; ++w) {
            Comment c;
            c.id = m_nextCommentId++;
            const QString author = players[roll(4)];
            c.userId = author.isEmpty() ? userId : author;
            c.content = QString::fromUtf8(kTeamPkComments[roll(8)]);
            // Each comment comes 30 minutes to two and a half hours after the one before.
            at = at.addSecs(1800 + roll(7200));
            // The cap keeps comments out of the future without giving two the same time. With 3
            // comments the caps are 180, 120 and 60 seconds ago, so times still rise by a minute
            // at least, as the cursor paging and addComment need.
            c.time = wholeSeconds(std::min(at, clock.addSecs(-60 * (words - w))));
            r.comments << c;
        }
        r.id = m_nextRoomId++;
        m_rooms << r;
    }
    // Restores the order oldest first, which newRoom and the readers walking backwards depend on.
    // Rooms were made in the order of the states, not by time, so their ids do not follow their
    // age.
    std::stable_sort(m_rooms.begin(), m_rooms.end(), [](const Room &a, const Room &b) { return a.created < b.created; });
    std::stable_sort(m_teams.begin(), m_teams.end(), [](const Team &a, const Team &b) { return a.created < b.created; });
}

// Returns copies, newest first, which stay valid after the lock is released. The user id decides
// only whose world is seeded; the list holds everybody's rooms.
QList<TeamPkStandin::Room> TeamPkStandin::roomsOf(const QString &userId)
{
    QMutexLocker lock(&m_mutex);
    seedFor(userId);
    QList<Room> rooms;
    for (auto it = m_rooms.crbegin(); it != m_rooms.crend(); ++it)
        rooms << *it;
    return rooms;
}

// The pointer leads into m_rooms. Use it while the lock is held, and not after a room has been
// appended, since that may move the elements. Null means there is no such room.
TeamPkStandin::Room *TeamPkStandin::findLocked(qint64 id)
{
    for (Room &r : m_rooms) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

// Builds the flat record a client reads, with each place's keys made from its prefix.
QVariantMap TeamPkStandin::roomObject(const Room &room, quint16 port) const
{
    int filled = 0;
    QVariantMap o{{QStringLiteral("roomId"), QString::number(room.id)},
                  {QStringLiteral("createTime"), room.created.toString(ChinaTime::stampFormat())},
                  {QStringLiteral("createDay"), room.begin.toString(kTeamPkDayFormat)},
                  {QStringLiteral("closeDay"), room.end.toString(kTeamPkDayFormat)},
                  {QStringLiteral("openDay"), room.begin.toString(kTeamPkDayFormat)},
                  {QStringLiteral("flag"), room.flag},
                  {QStringLiteral("t1Name"), room.t1Name},
                  {QStringLiteral("t2Name"), room.t2Name}};
    for (int s = 0; s < 4; ++s) {
        const QString p = QString::fromLatin1(kPrefixes[s]);
        const Slot &slot = room.places[s];
        // A free place is told by "0" under the bare prefix, with none of the other keys. It is
        // not counted as filled either.
        if (slot.userId.isEmpty()) {
            o.insert(p, QStringLiteral("0"));
            continue;
        }
        ++filled;
        const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(slot.userId) : std::nullopt;
        const StockListingEntry *e = m_market && !slot.fdm.isEmpty() ? m_market->entry(slot.fdm) : nullptr;
        const QString name = nameOf(slot.userId);
        o.insert(p, slot.userId);
        o.insert(p + QStringLiteral("Name"), name);
        o.insert(p + QStringLiteral("Url"), standinpictures::avatarAddress(a ? a->headurl : QString(), slot.userId, port, name));
        o.insert(p + QStringLiteral("Jc"), e ? e->jc : QString());
        o.insert(p + QStringLiteral("Fdm"), slot.fdm);
        o.insert(p + QStringLiteral("Jrkp"), 0);
        o.insert(p + QStringLiteral("Score"), gainOf(room, slot.fdm));
        o.insert(p + QStringLiteral("Cl"), standingOf(slot.userId).level);
        o.insert(p + QStringLiteral("Pl"), slot.points);
        o.insert(p + QStringLiteral("IsVip"), a ? a->isVip : 0);
    }
    o.insert(QStringLiteral("count"), filled);
    // Becomes 1 only when all four places are taken, whether or not each has named a stock.
    o.insert(QStringLiteral("friends"), filled == 4 ? 1 : 0);
    return o;
}

// The rank given here is the one computed from points; friendRankingLocked replaces it with the
// position in its own list.
QVariantMap TeamPkStandin::userObject(const QString &userId, quint16 port) const
{
    const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(userId) : std::nullopt;
    const Standing s = standingOf(userId);
    const QString name = nameOf(userId);
    return {{QStringLiteral("userId"), userId},
            {QStringLiteral("name"), name},
            {QStringLiteral("headurl"), standinpictures::avatarAddress(a ? a->headurl : QString(), userId, port, name)},
            {QStringLiteral("isVip"), a ? a->isVip : 0},
            {QStringLiteral("myPoints"), s.points},
            {QStringLiteral("rate"), s.rate},
            {QStringLiteral("win"), s.win},
            {QStringLiteral("lost"), s.lost},
            {QStringLiteral("cl"), s.level},
            {QStringLiteral("rank"), s.rank}};
}

QVariantMap TeamPkStandin::commentObject(const Room &room, const Comment &c, quint16 port) const
{
    const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(c.userId) : std::nullopt;
    const QString name = nameOf(c.userId);
    // For a voice the port is put in first, then name and length in one arg call with two values.
    // That call replaces both marks at once, so a "%" and digit inside a file name is not taken
    // for a mark.
    return {{QStringLiteral("reviewId"), QString::number(c.id)},
            {QStringLiteral("roomId"), QString::number(room.id)},
            {QStringLiteral("userId"), c.userId},
            {QStringLiteral("name"), name},
            {QStringLiteral("headurl"), standinpictures::avatarAddress(a ? a->headurl : QString(), c.userId, port, name)},
            {QStringLiteral("isVip"), a ? a->isVip : 0},
            {QStringLiteral("cl"), standingOf(c.userId).level},
            {QStringLiteral("content"), c.content},
            {QStringLiteral("createTime"), c.time.toString(ChinaTime::stampFormat())},
            {QStringLiteral("fUrl"), c.voice.isEmpty() ? QString()
                                                      : QStringLiteral("[qmx_voice]=http://127.0.0.1:%1/qmx/?getVoice=%2,%3")
                                                            .arg(port)
                                                            .arg(c.voice, c.seconds)}};
}

// Adds one entry for each person in the room, with the user id in the key, so a client can go from
// a place's id straight to that person's record.
QVariantMap TeamPkStandin::game(const Room &room, const QString &viewer, quint16 port) const
{
    QVariantMap reply{{QStringLiteral("success"), true},
                      {QStringLiteral("VsGameRoom"), roomObject(room, port)},
                      {QStringLiteral("isAtt"), m_follows.value(viewer).contains(room.id)}};
    for (const Slot &slot : room.places) {
        if (!slot.userId.isEmpty())
            reply.insert(QStringLiteral("VsGameUser") + slot.userId, userObject(slot.userId, port));
    }
    return reply;
}

// The caller holds the lock and has found the room. Every refusal comes before the comment is
// numbered and appended, so a refused comment leaves the room as it was.
QVariantMap TeamPkStandin::addComment(const StandinRequest &request, Room &room)
{
    Comment c;
    c.userId = request.sessionUserId;
    c.content = request.field(QStringLiteral("content")).trimmed();
    const QDateTime now = wholeSeconds(m_market ? m_market->chinaNow() : ChinaTime::now());
    // Times are the paging cursor: each comment a second after the one before at the least.
    c.time = room.comments.isEmpty() ? now : std::max(now, room.comments.last().time.addSecs(1));
    // Either a file part or the type "voice" makes this a voice comment, so a request that says
    // voice but brings no file is refused rather than kept as text. When several parts are kept,
    // the last name stands.
    if (!request.parts.isEmpty() || request.field(QStringLiteral("type")) == QLatin1String("voice")) {
        for (const StandinPart &part : request.parts) {
            if (m_files) {
                if (const QString name = m_files->keepPart(part); !name.isEmpty())
                    c.voice = name;
            }
        }
        if (c.voice.isEmpty())
            return refusalMsg(QStringLiteral("没有语音文件"));
        // At least one second, which also covers a missing or unreadable length, as those read as
        // 0.
        c.seconds = QString::number(std::max<qint64>(1, request.field(QStringLiteral("second")).toLongLong()));
    } else if (c.content.isEmpty()) {
        return refusalMsg(QStringLiteral("内容为空"));
    } else if (c.content.size() > 600) {
        return refusalMsg(QStringLiteral("字数超出限制"));
    }
    c.id = m_nextCommentId++;
    room.comments << c;
    return {{QStringLiteral("success"), true}};
}

// Like roomsOf: copies of everybody's teams, newest first, after seeding the given user.
QList<TeamPkStandin::Team> TeamPkStandin::teamsOf(const QString &userId)
{
    QMutexLocker lock(&m_mutex);
    seedFor(userId);
    QList<Team> teams;
    for (auto it = m_teams.crbegin(); it != m_teams.crend(); ++it)
        teams << *it;
    return teams;
}

// Counts in Chinese characters: one that takes three bytes in UTF-8 counts 1, others a half, and
// the sum is rounded up. "牛气A1" is 1 + 1 + 0.5 + 0.5 = 3, and "abc" is 1.5, so 2.
qint64 TeamPkStandin::nameLength(const QString &name)
{
    double n = 0;
    for (const QChar c : name)
        n += QString(c).toUtf8().size() == 3 ? 1 : 0.5;
    return qint64(std::ceil(n));
}

// Newest first. Id 0 must match nothing, because rooms whose pairs are no team carry 0 in t1Team
// and t2Team. The pointers are good only under the lock and until m_rooms changes.
QList<const TeamPkStandin::Room *> TeamPkStandin::roomsOfTeamLocked(const Team &team) const
{
    QList<const Room *> rooms;
    for (auto it = m_rooms.crbegin(); it != m_rooms.crend(); ++it) {
        if (team.id != 0 && (it->t1Team == team.id || it->t2Team == team.id))
            rooms << &*it;
    }
    return rooms;
}

// Works out the team's record from the finished rooms linked to it. Rooms its two members played
// with other partners do not count, but the level of each member does come from all his own games.
QVariantMap TeamPkStandin::teamObject(const Team &team, quint16 port) const
{
    int win = 0;
    int lost = 0;
    double sum = 0;
    int ended = 0;
    for (const Room *r : roomsOfTeamLocked(team)) {
        if (r->flag != 2)
            continue;
        const bool first = r->t1Team == team.id;
        const double t1 = gainOf(*r, r->places[0].fdm) + gainOf(*r, r->places[1].fdm);
        const double t2 = gainOf(*r, r->places[2].fdm) + gainOf(*r, r->places[3].fdm);
        const double mine = first ? t1 : t2;
        const double other = first ? t2 : t1;
        win += mine > other ? 1 : 0;
        lost += mine < other ? 1 : 0;
        // The rate is the average of the team's sums, draws included: 4, -1.5 and 2 over three
        // rooms give 1.5. teamRankingLocked later overwrites it with the share of wins, and the
        // rank of 0 with a position.
        sum += mine;
        ++ended;
    }
    QVariantMap o{{QStringLiteral("teamId"), QString::number(team.id)},
                  {QStringLiteral("teamName"), team.name},
                  {QStringLiteral("createTime"), team.created.toString(ChinaTime::stampFormat())},
                  {QStringLiteral("win"), win},
                  {QStringLiteral("lost"), lost},
                  {QStringLiteral("rate"), ended ? std::round(sum / ended * 100) / 100 : 0.0},
                  {QStringLiteral("rank"), 0}};
    const QString members[] = {team.one, team.two};
    const char *const suffixes[] = {"One", "Two"};
    for (int m = 0; m < 2; ++m) {
        const QString id = members[m];
        const QString sfx = QString::fromLatin1(suffixes[m]);
        const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(id) : std::nullopt;
        const QString name = nameOf(id);
        o.insert(QStringLiteral("user") + sfx + QStringLiteral("Id"), id);
        o.insert(QStringLiteral("name") + sfx, name);
        o.insert(QStringLiteral("headurl") + sfx, standinpictures::avatarAddress(a ? a->headurl : QString(), id, port, name));
        o.insert(QStringLiteral("isVip") + sfx, a ? a->isVip : 0);
        o.insert(QStringLiteral("cl") + sfx, standingOf(id).level);
    }
    return o;
}

// Empty means not acceptable: nothing sent, or a code the market does not list. Without a market
// there is nothing to check against, and a code is taken as sent.
QString TeamPkStandin::pickedStock(const QString &fdm) const
{
    if (fdm.isEmpty())
        return {};
    if (m_market && !m_market->entry(fdm))
        return {};
    return fdm;
}

// Uses up an id but does not store the room; the caller sets the places and appends it. It should
// therefore be called after the last check that can refuse.
TeamPkStandin::Room TeamPkStandin::newRoom(const QString &teamName)
{
    Room r;
    r.id = m_nextRoomId++;
    r.flag = 0;
    r.created = wholeSeconds(m_market ? m_market->chinaNow() : ChinaTime::now());
    // Rooms made this instant still sort after the newest seeded one.
    if (!m_rooms.isEmpty() && r.created <= m_rooms.last().created)
        r.created = m_rooms.last().created.addSecs(1);
    r.begin = StockPkStandin::nextTradingDay(today());
    // Four trading days after the first makes five with both ends counted, the same span
    // getGameTime announces.
    r.end = StockPkStandin::tradingDaysAfter(r.begin, 4);
    r.t1Name = teamName;
    return r;
}

// Handles the names in respond's teamOps list. Whatever is not matched by a branch runs as
// createTeam at the end, so a name added to that list needs its own branch here.
QVariantMap TeamPkStandin::teamOperation(const QString &operation, const StandinRequest &request)
{
    const QString viewer = request.sessionUserId;
    const quint16 port = request.port;
    const QStringList friends = m_accounts ? friend_index::friendsOf(*m_accounts, viewer) : QStringList();
    if (operation == QLatin1String("findFriendList")) {
        QVariantList list;
        for (const QString &id : friends)
            list << userObject(id, port);
        return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
    }
    if (operation == QLatin1String("updateTeam")) {
        Team *team = nullptr;
        for (Team &t : m_teams) {
            if (QString::number(t.id) == request.field(QStringLiteral("teamId")))
                team = &t;
        }
        if (!team)
            return refusalMsg(QStringLiteral("战队不存在"));
        if (team->one != viewer && team->two != viewer)
            return refusalMsg(QStringLiteral("只能修改自己的战队"));
        const QString name = request.field(QStringLiteral("teamName")).trimmed();
        const qint64 length = nameLength(name);
        if (length < 2 || length > 5)
            return refusalMsg(QStringLiteral("战队名称为2~5个中文字符"));
        for (const Team &t : m_teams) {
            // The team itself is left out of the comparison, so sending the present name again
            // succeeds.
            if (t.name == name && t.id != team->id)
                return refusalMsg(QStringLiteral("战队名称已被使用"));
        }
        team->name = name;
        return {{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("战队已改名为“%1”").arg(name)}};
    }
    if (operation == QLatin1String("findMyTeamList") || operation == QLatin1String("getUserHome")) {
        const int page = std::max(1, request.field(QStringLiteral("page")).toInt());
        QVariantList list;
        int index = 0;
        for (auto it = m_teams.crbegin(); it != m_teams.crend(); ++it) {
            if (it->one != viewer && it->two != viewer)
                continue;
            // The index counts only the viewer's teams: numbers 0 to 9 are page 1, 10 to 19 page
            // 2. A page that is missing, unreadable or below 1 is read as 1.
            if (index++ / 10 + 1 == page)
                list << teamObject(*it, port);
        }
        if (operation == QLatin1String("getUserHome")) {
            return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list},
                    {QStringLiteral("user"), userObject(viewer, port)}, {QStringLiteral("rank"), standingOf(viewer).rank}};
        }
        return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
    }
    // createTeam
    if (request.field(QStringLiteral("userOneId")) != viewer)
        return refusalMsg(QStringLiteral("只能为自己组队"));
    const QString mate = request.field(QStringLiteral("userTwoId"));
    if (!friends.contains(mate))
        return refusalMsg(QStringLiteral("只能和好友组队"));
    const QString name = request.field(QStringLiteral("teamName")).trimmed();
    const qint64 length = nameLength(name);
    if (length < 2)
        return refusalMsg(QStringLiteral("不能少于2个中文字符"));
    if (length > 5)
        return refusalMsg(QStringLiteral("最多不超过5个中文字符"));
    for (const Team &t : m_teams) {
        if (t.name == name)
            return refusalMsg(QStringLiteral("战队名称已被使用"));
        // A pair may have one team only, in either order. Lookups such as goToFrRoom rest on that,
        // as they identify a team by its two members.
        if ((t.one == viewer && t.two == mate) || (t.one == mate && t.two == viewer))
            return refusalMsg(QStringLiteral("你们已经组成战队“%1”").arg(t.name));
    }
    Team t;
    t.id = m_nextTeamId++;
    t.name = name;
    t.one = viewer;
    t.two = mate;
    t.created = wholeSeconds(m_market ? m_market->chinaNow() : ChinaTime::now());
    m_teams << t;
    return {{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("创建成功")}};
}

QVariantMap TeamPkStandin::listOperation(const QString &operation, const StandinRequest &request)
{
    const QString viewer = request.sessionUserId;
    const quint16 port = request.port;
    QVariantList list;
    const auto has = [&](const Room &r) {
        for (const Slot &s : r.places) {
            if (s.userId == viewer)
                return true;
        }
        return false;
    };
    if (operation == QLatin1String("getMyGame")) {
        // The cursor is the creation time of the last room the client has.
        const QString cursor = request.field(QStringLiteral("time"));
        // Takes up to ten of the viewer's rooms that are strictly older than the cursor, newest
        // first. The comparison is between texts, so the stamp format must sort in the order of
        // time. An empty cursor gives an empty list, as no text sorts below it.
        for (auto it = m_rooms.crbegin(); it != m_rooms.crend() && list.size() < 10; ++it) {
            if (has(*it) && it->created.toString(ChinaTime::stampFormat()) < cursor)
                list << roomObject(*it, port);
        }
        return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
    }
    const int page = std::max(1, request.field(QStringLiteral("page")).toInt());
    if (operation == QLatin1String("getTeamGame")) {
        // Any team's record is a public read.
        const QString one = request.field(QStringLiteral("uid1"));
        const QString two = request.field(QStringLiteral("uid2"));
        QList<const Room *> rooms;
        // The two ids may come in either order. An unknown pair, or a missing id, leaves the list
        // empty and the reply still succeeds.
        for (const Team &t : m_teams) {
            if (!one.isEmpty() && !two.isEmpty() && ((t.one == one && t.two == two) || (t.one == two && t.two == one)))
                rooms = roomsOfTeamLocked(t);
        }
        // Page 3 covers entries 20 to 29. The widening to qsizetype comes before the
        // multiplication, so a huge page number does not overflow an int.
        for (qsizetype i = qsizetype(page - 1) * 10; i < rooms.size() && i < qsizetype(page) * 10; ++i)
            list << roomObject(*rooms.at(i), port);
        return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
    }
    const bool followed = operation == QLatin1String("getMyAttGame");
    int index = 0;
    for (auto it = m_rooms.crbegin(); it != m_rooms.crend(); ++it) {
        // getMyAttGame takes the rooms the viewer follows, whatever their state; getPlaceGame, the
        // other name that arrives here, takes waiting and begun rooms of everybody.
        const bool take = followed ? m_follows.value(viewer).contains(it->id) : (it->flag == 0 || it->flag == 1);
        if (take && index++ / 10 + 1 == page)
            list << roomObject(*it, port);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
}

QVariantMap TeamPkStandin::enterOperation(const QString &operation, const StandinRequest &request)
{
    const QString viewer = request.sessionUserId;
    const QDate begin = StockPkStandin::nextTradingDay(today());
    if (operation == QLatin1String("getGameTime")) {
        return {{QStringLiteral("success"), true},
                {QStringLiteral("msg"), QStringLiteral("本期比赛时间：%1 至 %2，开赛前选好股票")
                                            .arg(begin.toString(QStringLiteral("M月d日")),
                                                 StockPkStandin::tradingDaysAfter(begin, 4).toString(QStringLiteral("M月d日")))}};
    }
    if (operation == QLatin1String("getDes")) {
        const QVariantMap des{{QStringLiteral("title"), QStringLiteral("荐股2v2 比赛规则")},
                              {QStringLiteral("des"),
                               QStringLiteral("1. 两位好友组成战队，每人推荐一只股票。<br/>2. 比赛为期五个交易日，战队成绩为两人所选股票涨幅之和。"
                                              "<br/>3. 成绩高的战队获胜，获胜方每人可得10至30积分，平局各得5积分。"
                                              "<br/>4. 积分决定等级，等级越高排名越靠前。")},
                              // Posted with the week's contests, on Monday at 09:00: never after the present.
                              {QStringLiteral("createTime"),
                               latestMondayAt(m_market ? m_market->chinaNow() : ChinaTime::now(), QTime(9, 0))
                                   .toString(ChinaTime::stampFormat())}};
        return {{QStringLiteral("success"), true}, {QStringLiteral("VsGameDes"), des}};
    }
    // Checked here once but not refused yet: remindTa needs no stock, and friendJoinRandRoom first
    // gives the more telling reasons, such as not being a player of the room.
    const QString fdm = pickedStock(request.field(QStringLiteral("fdm")));
    if (operation == QLatin1String("remindTa") || operation == QLatin1String("friendJoinRandRoom")) {
        Room *room = findLocked(request.field(QStringLiteral("roomId")).toLongLong());
        if (!room)
            return refusalMsg(QStringLiteral("比赛不存在"));
        if (operation == QLatin1String("remindTa")) {
            const QString mate = request.field(QStringLiteral("frId"));
            // Only team 1 is looked at, since that is where goToFrRoom seats a pair. The test for
            // an empty mate below matters when place 1 is free: without it an empty frId would
            // match that place.
            const bool mine = (room->places[0].userId == viewer && room->places[1].userId == mate)
                || (room->places[1].userId == viewer && room->places[0].userId == mate);
            if (!mine || mate.isEmpty())
                return refusalMsg(QStringLiteral("只能提醒本场比赛的队友"));
            return {{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("已提醒%1应战").arg(nameOf(mate))}};
        }
        int place = -1;
        // Looks for the viewer in team 1 with no stock named yet. Once he has one, this finds
        // nothing and he is refused, so a choice cannot be altered by a second call.
        for (int s = 0; s < 2; ++s) {
            if (room->places[s].userId == viewer && room->places[s].fdm.isEmpty())
                place = s;
        }
        if (place < 0)
            return refusalMsg(QStringLiteral("你不是这场比赛待应战的队员"));
        if (room->flag != 0)
            return refusalMsg(QStringLiteral("比赛已经开始，不能应战"));
        if (fdm.isEmpty())
            return refusalMsg(QStringLiteral("请选择有效的股票"));
        room->places[place].fdm = fdm;
        return {{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("比赛将于%1开始").arg(room->begin.toString(QStringLiteral("M月d日")))}};
    }
    if (fdm.isEmpty())
        return refusalMsg(QStringLiteral("请选择有效的股票"));
    if (operation == QLatin1String("goToFrRoom")) {
        const QString mate = request.field(QStringLiteral("frId"));
        const Team *team = nullptr;
        for (const Team &t : m_teams) {
            if (!mate.isEmpty() && ((t.one == viewer && t.two == mate) || (t.one == mate && t.two == viewer)))
                team = &t;
        }
        if (!team)
            return refusalMsg(QStringLiteral("你们还没有组成战队"));
        Room r = newRoom(team->name);
        // Linking the id makes the contest count in the team's record. The mate is seated without
        // a stock, and he completes the place later through friendJoinRandRoom.
        r.t1Team = team->id;
        r.places[0] = Slot{viewer, fdm, 0};
        r.places[1] = Slot{mate, QString(), 0};
        m_rooms << r;
        return {{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("等待队友%1应战").arg(nameOf(mate))}};
    }
    // goToRandRoom: a free place in team 2 of a waiting room the user is not in, or a room of his own.
    for (auto it = m_rooms.rbegin(); it != m_rooms.rend(); ++it) {
        Room &r = *it;
        if (r.flag != 0 || r.begin <= today())
            continue;
        bool inside = false;
        for (const Slot &s : r.places)
            inside = inside || s.userId == viewer;
        if (inside)
            continue;
        for (int s = 2; s < 4; ++s) {
            if (r.places[s].userId.isEmpty()) {
                r.places[s] = Slot{viewer, fdm, 0};
                // The first to arrive names an unnamed team 2 after himself; whoever takes place 3
                // finds the name set. A team name already there is kept.
                if (s == 2 && r.t2Name.isEmpty())
                    r.t2Name = QStringLiteral("%1队").arg(nameOf(viewer));
                return {{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("已加入“%1”对阵的房间").arg(r.t1Name)}};
            }
        }
    }
    Room r = newRoom(QStringLiteral("%1队").arg(nameOf(viewer)));
    r.places[0] = Slot{viewer, fdm, 0};
    m_rooms << r;
    return {{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("已为你新开房间，等待对手加入")}};
}

// Takes the lock and seeds, for callers from outside. respond holds the lock already and goes to
// the Locked form directly.
QVariantList TeamPkStandin::teamRanking(const QString &userId, int type, quint16 port)
{
    QMutexLocker lock(&m_mutex);
    seedFor(userId);
    return teamRankingLocked(userId, type, port);
}

QVariantList TeamPkStandin::teamRankingLocked(const QString &userId, int type, quint16 port)
{
    Q_UNUSED(userId)
    struct Entry {
        QVariantMap object;
        int win = 0;
        int games = 0;
        double winRate = 0;
        qint64 points = 0;
        qint64 id = 0;
    };
    QList<Entry> entries;
    // Every team is ranked, whoever asks. The points are the members' totals from all their rooms,
    // not just those played as this team.
    for (const Team &t : m_teams) {
        Entry e;
        e.object = teamObject(t, port);
        e.win = e.object.value(QStringLiteral("win")).toInt();
        e.games = e.win + e.object.value(QStringLiteral("lost")).toInt();
        // Win share in percent with two decimals: 2 of 3 gives round(6666.67) / 100 = 66.67.
        e.winRate = e.games ? std::round(e.win * 10000.0 / e.games) / 100 : 0;
        e.points = standingOf(t.one).points + standingOf(t.two).points;
        e.id = t.id;
        e.object.insert(QStringLiteral("rate"), e.winRate);
        entries << e;
    }
    // Type 2 sorts by share of wins, type 3 by points, and anything else by number of wins.
    const auto key = [type](const Entry &e) -> double {
        switch (type) {
        case 2:
            return e.winRate;
        case 3:
            return double(e.points);
        default:
            return e.win;
        }
    };
    // Teams without a decided game go to the end whatever their points, then the key decides from
    // high to low, and the lower id breaks a tie. The order is therefore the same at each call.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if ((a.games > 0) != (b.games > 0))
            return a.games > 0;
        if (key(a) != key(b))
            return key(a) > key(b);
        return a.id < b.id;
    });
    QVariantList list;
    int place = 0;
    for (Entry &e : entries) {
        // Positions count up from 1 without shared places. Teams with no decided game get 0, and
        // since they are sorted last, no number is skipped. The list stops at 50.
        e.object.insert(QStringLiteral("rank"), e.games > 0 ? ++place : 0);
        list << e.object;
        if (list.size() >= 50)
            break;
    }
    return list;
}

QVariantList TeamPkStandin::friendRanking(const QString &userId, quint16 port)
{
    QMutexLocker lock(&m_mutex);
    return friendRankingLocked(userId, port);
}

QVariantList TeamPkStandin::friendRankingLocked(const QString &userId, quint16 port)
{
    QStringList players = m_accounts ? friend_index::friendsOf(*m_accounts, userId) : QStringList();
    // Someone without friends gets an empty list, not one holding just himself.
    if (players.isEmpty())
        return {};
    // Standing in front before a stable sort puts the user ahead of friends with equal points.
    players.prepend(userId);
    const auto ranked = [this](const QString &id) {
        const Standing s = standingOf(id);
        return s.win + s.lost >= 4;
    };
    // Players with four or more decided games come first, then more points before fewer. The
    // comparison asks standingOf again each time, so the lock must be held throughout: results
    // that changed in the middle would break the sort.
    std::stable_sort(players.begin(), players.end(), [&](const QString &a, const QString &b) {
        if (ranked(a) != ranked(b))
            return ranked(a);
        return standingOf(a).points > standingOf(b).points;
    });
    QVariantList list;
    int place = 0;
    for (const QString &id : players) {
        QVariantMap o = userObject(id, port);
        o.insert(QStringLiteral("rank"), ranked(id) ? ++place : 0);
        list << o;
    }
    return list;
}

// Runs the operation, then saves if it was a changing one that succeeded. A new operation that
// alters state must be added to this list, or its effect is lost at the next start.
QVariantMap TeamPkStandin::answer(const QString &operation, const StandinRequest &request)
{
    // What changes a user's world: made, joined, followed, commented.
    static const QStringList changes{QStringLiteral("createTeam"),   QStringLiteral("updateTeam"),
                                     QStringLiteral("goToRandRoom"), QStringLiteral("goToFrRoom"),
                                     QStringLiteral("friendJoinRandRoom"), QStringLiteral("addAtt"),
                                     QStringLiteral("delAtt"),       QStringLiteral("addComment"),
                                     QStringLiteral("delComment")};
    const QVariantMap reply = respond(operation, request);
    if (changes.contains(operation) && reply.value(QStringLiteral("success")).toBool()) {
        // respond has released the lock by now, so it is taken again. Another request may have
        // changed something in between, which does no harm, as save writes the state as it stands.
        QMutexLocker lock(&m_mutex);
        save();
    }
    return reply;
}

// The order of the steps counts: session and access are checked before any state is touched, and
// seeding comes before dispatch so that even a first request finds its rooms. The lock is held
// until the reply is built, which keeps the pointers into the lists valid.
QVariantMap TeamPkStandin::respond(const QString &operation, const StandinRequest &request)
{
    const QString viewer = request.sessionUserId;
    if (viewer.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    if (m_accounts && m_accounts->refuses(request))
        return refusalMsg(QStringLiteral("无权访问"));
    const quint16 port = request.port;
    QMutexLocker lock(&m_mutex);
    seedFor(viewer);
    if (operation == QLatin1String("getUserInfo")) {
        QString userId = request.field(QStringLiteral("userId"));
        if (userId.isEmpty())
            userId = viewer;
        if (m_accounts && !m_accounts->account(userId))
            return refusalMsg(QStringLiteral("用户不存在"));
        return {{QStringLiteral("success"), true}, {QStringLiteral("user"), userObject(userId, port)}};
    }
    if (operation == QLatin1String("findTeamRankList") || operation == QLatin1String("getFriendRank")) {
        // Anybody's rankings may be read.
        QString userId = request.field(QStringLiteral("userId"));
        if (userId.isEmpty())
            userId = viewer;
        if (m_accounts && !m_accounts->account(userId))
            return refusalMsg(QStringLiteral("用户不存在"));
        if (operation == QLatin1String("getFriendRank"))
            return {{QStringLiteral("success"), true}, {QStringLiteral("list"), friendRankingLocked(userId, port)}};
        const int type = request.field(QStringLiteral("type")).toInt();
        if (type < 1 || type > 3)
            return refusalMsg(QStringLiteral("排行类型不正确"));
        // The ranking may be asked for somebody else, whose world might not have been built yet.
        // The viewer's was seeded at the top.
        seedFor(userId);
        return {{QStringLiteral("success"), true}, {QStringLiteral("list"), teamRankingLocked(userId, type, port)}};
    }
    static const QStringList teamOps{QStringLiteral("findFriendList"), QStringLiteral("findMyTeamList"),
                                     QStringLiteral("createTeam"), QStringLiteral("getUserHome"),
                                     QStringLiteral("updateTeam")};
    static const QStringList listOps{QStringLiteral("getMyGame"), QStringLiteral("getPlaceGame"),
                                     QStringLiteral("getMyAttGame"), QStringLiteral("getTeamGame")};
    static const QStringList enterOps{QStringLiteral("goToRandRoom"), QStringLiteral("goToFrRoom"),
                                      QStringLiteral("friendJoinRandRoom"), QStringLiteral("getGameTime"),
                                      QStringLiteral("remindTa"), QStringLiteral("getDes")};
    if (teamOps.contains(operation))
        return teamOperation(operation, request);
    if (listOps.contains(operation))
        return listOperation(operation, request);
    if (enterOps.contains(operation))
        return enterOperation(operation, request);
    // Has to come before the room lookup below, because the request names just the comment and all
    // rooms are searched for it. Only its author may remove it.
    if (operation == QLatin1String("delComment")) {
        const qint64 id = request.field(QStringLiteral("reviewId")).toLongLong();
        for (Room &r : m_rooms) {
            for (qsizetype i = 0; i < r.comments.size(); ++i) {
                if (r.comments.at(i).id != id)
                    continue;
                if (r.comments.at(i).userId != viewer)
                    return refusalMsg(QStringLiteral("不能删除别人的评论"));
                r.comments.removeAt(i);
                return {{QStringLiteral("success"), true}};
            }
        }
        return refusalMsg(QStringLiteral("该评论不存在"));
    }
    Room *room = findLocked(request.field(QStringLiteral("roomId")).toLongLong());
    if (!room)
        return refusalMsg(QStringLiteral("比赛不存在"));
    if (operation == QLatin1String("getGame"))
        return game(*room, viewer, port);
    // Follows are sets of room ids, so following twice or dropping a room that is not followed
    // changes nothing and still succeeds.
    if (operation == QLatin1String("addAtt") || operation == QLatin1String("delAtt")) {
        if (operation == QLatin1String("addAtt"))
            m_follows[viewer].insert(room->id);
        else
            m_follows[viewer].remove(room->id);
        return {{QStringLiteral("success"), true}};
    }
    if (operation == QLatin1String("addComment"))
        return addComment(request, *room);
    if (operation == QLatin1String("getCommentLast") || operation == QLatin1String("getCommentHis")) {
        const QString cursorText = request.field(QStringLiteral("createTime"));
        // Times compare as their texts: the cursor is a time the client was given.
        const bool newest = !ChinaTime::fromText(cursorText).isValid();
        const bool last = operation == QLatin1String("getCommentLast");
        QVariantList list;
        for (auto it = room->comments.crbegin(); it != room->comments.crend() && list.size() < CommentPage; ++it) {
            const QString time = it->time.toString(ChinaTime::stampFormat());
            // With comments at 10:01, 10:02 and 10:03 and the cursor 10:02, getCommentLast gives
            // 10:03 and getCommentHis gives 10:01. The comment at the cursor itself is in neither,
            // so nothing is sent twice.
            if (!newest && (last ? time <= cursorText : time >= cursorText))
                continue;
            list << commentObject(*room, *it, port);
        }
        return {{QStringLiteral("success"), true}, {QStringLiteral("list"), list}};
    }
    return refusalMsg(QStringLiteral("unknown operation"));
}

// Creates the one shared object and registers its routes. Each handler holds a shared pointer to
// it, so it lives at least as long as the routes do, even if the caller drops the returned
// pointer.
std::shared_ptr<TeamPkStandin> installTeamPkStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                    std::shared_ptr<SimulatedMarket> market,
                                                    std::shared_ptr<VoiceFileStore> files, const QString &filePath)
{
    auto pk = std::make_shared<TeamPkStandin>(std::move(accounts), std::move(market), std::move(files), filePath);
    // Pairs of servlet and operation. The operation text is passed on to answer unchanged, so it
    // must be spelled as in respond and its lists; one that matches nothing there ends in a
    // refusal.
    const QList<QPair<const char *, const char *>> routes{
        {"vsGameHome", "getGame"},           {"vsGameAtt", "addAtt"},          {"vsGameAtt", "delAtt"},
        {"vsGameReView", "getCommentLast"}, {"vsGameReView", "getCommentHis"}, {"vsGameReView", "addComment"},
        {"vsGameReView", "delComment"},      {"vsGameUser", "getUserInfo"},      {"vsGameHome", "getMyGame"},
        {"vsGameHome", "getPlaceGame"},      {"vsGameHome", "getMyAttGame"},    {"vsGameIntoRoom", "goToRandRoom"},
        {"vsGameIntoRoom", "friendJoinRandRoom"}, {"vsGameIntoRoom", "getGameTime"},
        {"vsGameWithFriendRoom", "goToFrRoom"}, {"vsGameWithFriendRoom", "remindTa"},
        {"vsGameTeam", "findMyTeamList"},    {"vsGameTeam", "findFriendList"},  {"vsGameTeam", "createTeam"},
        {"vsGameDes", "getDes"},             {"vsGameHome", "getTeamGame"},     {"vsGameUser", "getUserHome"},
        {"vsGameTeam", "updateTeam"},        {"vsGameTeam", "findTeamRankList"}, {"vsGameUser", "getFriendRank"}};
    for (const auto &[servlet, op] : routes) {
        // Copied into a QString so that the handler owns its operation name instead of referring
        // to the loop's variables.
        const QString name = QString::fromLatin1(op);
        server.addRoute(kTeamPkBase, QString::fromLatin1(servlet), name,
                        [pk, name](const StandinRequest &r) { return StandinReply::json(pk->answer(name, r)); });
    }
    return pk;
}
