/*
 * Runs two-player chart matches over a line socket. Each incoming line goes through handle(),
 * which uses m_bound to tie a socket to one user and then queues him or passes the line to his
 * room. Timers move the rest on: a queue entry's single-shot timer ends the wait with a robot
 * opponent, and a room's timer, started once both sides have confirmed, pushes one bar per tick.
 * When the bars run out the room is marked over, and a repeated score request then settles the
 * winner and stores a record. Stored matches are loaded back through addRecord(), which rebuilds
 * the win counts, and the web routes at the end read the same object.
 */
#include "ArenaMatchServer.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "ArenaStandin.h"
#include "GameSocketServer.h"
#include "SimulatedMarket.h"
#include "StandinMix.h"
#include "StandinPictures.h"
#include "StandinServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

const QString kUserId = QStringLiteral("userId");
const QString kRoomId = QStringLiteral("gameRoomId");

// What a pushed bar carries: the quote fields the arena's chart reads, and nothing that names the
// hidden stock.
const QStringList kBarFields{QStringLiteral("stockdate"), QStringLiteral("realprice"), QStringLiteral("yesterday"),
                             QStringLiteral("todayopen"), QStringLiteral("maximum"),   QStringLiteral("minimum"),
                             QStringLiteral("volume"),    QStringLiteral("fullcode")};

// Season 3 and user "1001" give "3/1001". The slash keeps the two parts apart, so season 1 with
// user "23" and season 12 with user "3" do not share a count.
QString winsKey(int ses, const QString &userId)
{
    return QString::number(ses) + QLatin1Char('/') + userId;
}

} // namespace

// Compares whole hours with both ends included: openTime 9 and closeTime 15 admit 9:00 up to
// 15:59. openTime must not be greater than closeTime, or no hour passes both tests.
bool ArenaSession::isOpenAt(const QDateTime &chinaTime) const
{
    const int hour = chinaTime.time().hour();
    return hour >= openTime && hour <= closeTime;
}

// Starts the table with one season running from 28 days before the given date to 28 days after it.
// Hours 0 to 23 make isOpenAt() true at any time of day.
ArenaSessionTable::ArenaSessionTable(const QDate &today)
{
    ArenaSession demo;
    demo.ses = 3;
    demo.startTime = today.addDays(-28).toString(QStringLiteral("yyyyMMdd"));
    demo.endTime = today.addDays(28).toString(QStringLiteral("yyyyMMdd"));
    demo.openTime = 0;
    demo.closeTime = 23;
    demo.captcha = QStringLiteral("3618");
    demo.sesName = QStringLiteral("第三赛季");
    m_sessions << demo;
}

// Inserts before the first season with a greater number, so an ascending list stays ascending:
// with 1 and 3 present, 2 goes in at index 1. When no number is greater, the loop ends at the
// list's size and the season is appended. A season number already present keeps its old entry.
void ArenaSessionTable::addPast(const ArenaSession &session)
{
    int at = 0;
    for (; at < m_sessions.size(); ++at) {
        if (m_sessions.at(at).ses == session.ses)
            return;
        if (m_sessions.at(at).ses > session.ses)
            break;
    }
    m_sessions.insert(at, session);
}

// The date as plain digits, such as "20240105"; a bar without a date gives "0". robotPlan() uses
// the same text as the key of a bar in the play record, so both must keep this form.
QString arenaBarDate(const QVariant &bar)
{
    return QString::number(bar.toMap().value(QStringLiteral("stockdate")).toLongLong());
}

// The path and the method name must stay in step with the captcha route registered in
// installArenaMatchServer(), which looks the season up by "ses".
QString arenaCaptchaPageUrl(quint16 httpPort, int ses)
{
    return QStringLiteral("http://127.0.0.1:%1/qmxklinegame/klineGameVS.do?method=captcha&ses=%2").arg(httpPort).arg(ses);
}

// Unlike addPast(), this replaces an entry with the same number and puts the new one at the end of
// the list whatever its number is. Removing the old entry first keeps each season number in the
// list once.
void ArenaSessionTable::setCurrent(const ArenaSession &session)
{
    for (int i = 0; i < m_sessions.size(); ++i) {
        if (m_sessions.at(i).ses == session.ses) {
            m_sessions.removeAt(i);
            break;
        }
    }
    m_sessions << session;
}

ArenaMatchServer::ArenaMatchServer(GameSocketServer *game, std::shared_ptr<AccountStore> accounts,
                                   std::shared_ptr<SimulatedMarket> market, std::shared_ptr<ArenaSessionTable> sessions,
                                   Options options)
    : m_game(game), m_accounts(std::move(accounts)), m_market(std::move(market)), m_sessions(std::move(sessions)),
      m_options(std::move(options))
{
    // Without a game server nothing is connected, and sendTo() drops what would have been sent.
    if (m_game)
        connect(m_game, &LineSocketServer::clientGone, this, &ArenaMatchServer::clientGone);
}

ArenaMatchServer::~ArenaMatchServer() = default;

// Loading adds to the records and wins already in memory instead of clearing them. Matches whose
// ids are already in m_played are skipped, so reading the same file again does not count a win
// twice.
void ArenaMatchServer::keepIn(const QString &path)
{
    m_kept = KeptJson(path);
    load();
}

void ArenaMatchServer::load()
{
    const QJsonObject root = m_kept.load();
    for (const QJsonValue &value : root.value(QStringLiteral("matches")).toArray()) {
        const QJsonObject o = value.toObject();
        MatchRecord record;
        record.recordId = qint64(o.value(QStringLiteral("recordId")).toDouble());
        record.ses = o.value(QStringLiteral("ses")).toInt();
        record.gameRoomId = o.value(QStringLiteral("gameRoomId")).toString();
        record.gameRoomName = o.value(QStringLiteral("gameRoomName")).toString();
        record.fdm = o.value(QStringLiteral("fdm")).toString();
        record.jc = o.value(QStringLiteral("jc")).toString();
        record.startTime = o.value(QStringLiteral("startTime")).toString();
        record.endTime = o.value(QStringLiteral("endTime")).toString();
        record.createTime = o.value(QStringLiteral("createTime")).toString();
        const QJsonArray players = o.value(QStringLiteral("players")).toArray();
        // The id must be positive here because addRecord() would give a zero id a fresh number on
        // its own copy, and the id put in m_played below would then not match the stored record.
        if (record.recordId <= 0 || players.size() != 2 || m_played.contains(record.recordId))
            continue; // not a record this server wrote
        for (int k = 0; k < 2; ++k) {
            const QJsonObject p = players.at(k).toObject();
            PlayerRecord &r = record.players[k];
            r.userId = p.value(kUserId).toString();
            r.name = p.value(QStringLiteral("name")).toString();
            r.headurl = p.value(QStringLiteral("headurl")).toString(); // a path: answered on today's port
            r.sex = qint64(p.value(QStringLiteral("sex")).toDouble());
            r.isVip = qint64(p.value(QStringLiteral("isVip")).toDouble());
            r.robot = p.value(QStringLiteral("robot")).toBool();
            r.score = p.value(QStringLiteral("score")).toDouble();
            r.oppDesc = p.value(QStringLiteral("oppDesc")).toString();
        }
        // Counts the winner's win again, since the file holds no win totals, and moves the next
        // record number past this id.
        addRecord(record);
        m_played << record.recordId;
    }
}

// Rewrites the whole file from memory. Records that reached m_records without being entered in
// m_played are left out.
void ArenaMatchServer::save() const
{
    if (!m_kept.isKept())
        return;
    QJsonArray matches;
    for (const MatchRecord &record : m_records) {
        if (!m_played.contains(record.recordId))
            continue;
        QJsonArray players;
        for (const PlayerRecord &r : record.players)
            players.append(QJsonObject{{kUserId, r.userId},
                                       {QStringLiteral("name"), r.name},
                                       {QStringLiteral("headurl"), standinpictures::storedForm(r.headurl)},
                                       {QStringLiteral("sex"), double(r.sex)},
                                       {QStringLiteral("isVip"), double(r.isVip)},
                                       {QStringLiteral("robot"), r.robot},
                                       {QStringLiteral("score"), r.score},
                                       {QStringLiteral("oppDesc"), r.oppDesc}});
        matches.append(QJsonObject{{QStringLiteral("recordId"), double(record.recordId)},
                                   {QStringLiteral("ses"), record.ses},
                                   {QStringLiteral("gameRoomId"), record.gameRoomId},
                                   {QStringLiteral("gameRoomName"), record.gameRoomName},
                                   {QStringLiteral("fdm"), record.fdm},
                                   {QStringLiteral("jc"), record.jc},
                                   {QStringLiteral("startTime"), record.startTime},
                                   {QStringLiteral("endTime"), record.endTime},
                                   {QStringLiteral("createTime"), record.createTime},
                                   {QStringLiteral("players"), players}});
    }
    m_kept.save(QJsonObject{{QStringLiteral("matches"), matches}});
}

void ArenaMatchServer::setOptions(const Options &options)
{
    m_options = options;
}

// The clock for season hours, match windows and record times. A clock given in the options comes
// first, then the market's, then the real time in China.
QDateTime ArenaMatchServer::now() const
{
    if (m_options.chinaNow)
        return m_options.chinaNow();
    return m_market ? m_market->chinaNow() : ChinaTime::now();
}

// A user without a win in that season has no entry and gets 0.
int ArenaMatchServer::winsOf(int ses, const QString &userId) const
{
    return m_wins.value(winsKey(ses, userId));
}

QStringList ArenaMatchServer::queued() const
{
    QStringList users;
    for (const Waiting &w : m_queue)
        users << w.userId;
    return users;
}

// A decided room stays in m_rooms, so the flag is counted and not the size of the list.
int ArenaMatchServer::openRooms() const
{
    int n = 0;
    for (const auto &room : m_rooms)
        n += room->decided ? 0 : 1;
    return n;
}

void ArenaMatchServer::sendTo(QTcpSocket *client, const QString &event, const QVariantMap &json)
{
    if (m_game && client)
        m_game->sendTo(client, event, json);
}

// The room belongs to m_rooms, so the pointer is good while the room is in that list. Decided
// rooms are found too, which lets a player ask again for the result.
ArenaMatchServer::Room *ArenaMatchServer::roomOf(const QString &roomId)
{
    for (const auto &room : m_rooms) {
        if (room->id == roomId)
            return room.get();
    }
    return nullptr;
}

// Robots are passed over, so a line that carries the robot's user id cannot act for it.
ArenaMatchServer::Player *ArenaMatchServer::playerOf(Room &room, const QString &userId)
{
    for (Player &p : room.players) {
        if (!p.robot && p.userId == userId)
            return &p;
    }
    return nullptr;
}

// Returns true on every path, also for lines it drops without an answer. Login is handled before
// the binding is looked at, so a socket that is already bound can log in again.
bool ArenaMatchServer::handle(QTcpSocket *client, const QString &event, const QHash<QString, QString> &fields)
{
    const QString userId = fields.value(kUserId);
    if (event == QLatin1String("8")) {
        login(client, userId);
        return true;
    }
    const QString bound = m_bound.value(client);
    if (bound.isEmpty()) {
        // A recovering client asks for its match's bars on a connection that has not logged in.
        Room *room = roomOf(fields.value(kRoomId));
        // An unbound socket is let in when the room is undecided, the user is a human player in it
        // and he has a session open. It is then bound, and control goes on to the dispatch below,
        // so the same line is also answered.
        Player *player = room && !room->decided ? playerOf(*room, userId) : nullptr;
        if (!player || !m_accounts || !m_accounts->hasSession(userId))
            return true;
        m_bound.insert(client, userId);
        player->client = client;
    } else if (bound != userId) {
        return true; // a line naming another user than the one logged in here
    }

    // Events 11 and 12 join and leave the queue. The others need a room the user plays in: 14
    // confirms, 15 asks for the bars so far, 16 talks to the opponent and 19 hands in a score.
    if (event == QLatin1String("11")) {
        enqueue(client, userId);
    } else if (event == QLatin1String("12")) {
        dequeue(userId);
        sendTo(client, event, {});
    } else if (Room *room = roomOf(fields.value(kRoomId)); room && playerOf(*room, userId)) {
        Player *player = playerOf(*room, userId);
        // Any line about the room moves the player's pushes to the socket it came in on, so a
        // reconnected player goes on receiving them.
        player->client = client;
        if (event == QLatin1String("14")) {
            confirm(*room, userId);
        } else if (event == QLatin1String("15")) {
            // Cut at the number of bars already pushed; sending the whole list would show the
            // player the bars still to come.
            sendTo(client, event, {{QStringLiteral("klist"), room->bars.mid(0, room->pushed)}});
        } else if (event == QLatin1String("16")) {
            relay(*room, userId, fields.value(QStringLiteral("say")));
        } else if (event == QLatin1String("19")) {
            score(client, *room, userId, fields);
        }
    }
    return true;
}

// A user without an open session gets no reply and no binding. Otherwise the reply carries the
// current season and isGame, 1 within its hours and -1 outside them.
void ArenaMatchServer::login(QTcpSocket *client, const QString &userId)
{
    if (!m_accounts || !m_accounts->hasSession(userId))
        return;
    m_bound.insert(client, userId);
    // A player coming back takes his match's pushes on this connection.
    for (const auto &room : m_rooms) {
        if (Player *p = room->decided ? nullptr : playerOf(*room, userId))
            p->client = client;
    }
    const ArenaSession session = m_sessions->current();
    sendTo(client, QStringLiteral("8"),
           {{QStringLiteral("ses"), session.ses}, {QStringLiteral("isGame"), session.isOpenAt(now()) ? 1 : -1}});
}

void ArenaMatchServer::enqueue(QTcpSocket *client, const QString &userId)
{
    // Acknowledged before any pairing, so the client sees "11" before the "13" that openRoom() may
    // send right away.
    sendTo(client, QStringLiteral("11"), {{QStringLiteral("isRandom"), true}});
    // A user who queues twice keeps his place and his running timer, and just the socket is
    // replaced. Returning here also keeps him from being paired with himself in the next loop.
    for (Waiting &w : m_queue) {
        if (w.userId == userId) {
            w.client = client;
            return;
        }
    }
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).client) {
            // Somebody is waiting already: the two meet at once.
            const Waiting other = m_queue.takeAt(i);
            // The copy in `other` still holds the deleted timer's address. That does no harm as
            // long as openRoom() reads just the user id and the socket of a Waiting.
            delete other.timer;
            openRoom(other, Waiting{userId, client, nullptr});
            return;
        }
    }
    Waiting w{userId, client, new QTimer(this)};
    w.timer->setSingleShot(true);
    // Captures the user id and not an index or a pointer, because entries shift as others join and
    // leave the queue.
    connect(w.timer, &QTimer::timeout, this, [this, userId] { waitOver(userId); });
    w.timer->start(m_options.matchWaitMs);
    m_queue << w;
}

void ArenaMatchServer::dequeue(const QString &userId)
{
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).userId == userId) {
            m_queue.at(i).timer->deleteLater();
            m_queue.removeAt(i);
            return;
        }
    }
}

// The wait ended without a second player. The user is looked up again by id, and a user no longer
// in the queue is ignored.
void ArenaMatchServer::waitOver(const QString &userId)
{
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).userId != userId)
            continue;
        const Waiting w = m_queue.takeAt(i);
        // This runs inside the timer's own timeout signal, so the timer must outlive the call;
        // deleteLater() leaves its deletion to the event loop.
        w.timer->deleteLater();
        // With the socket gone the entry is simply dropped; otherwise the missing second player
        // makes openRoom() bring in a robot.
        if (w.client)
            openRoom(w, std::nullopt);
        return;
    }
}

QString ArenaMatchServer::pickRobot(const QStringList &taken, quint32 roll) const
{
    QStringList candidates;
    if (m_accounts) {
        // A robot plays and talks as one of the stand-in's own people, never as an account
        // someone signs in as.
        for (const StandinAccount &a : m_accounts->accounts()) {
            if (!taken.contains(a.userId) && !a.name.isEmpty() && !m_accounts->signsIn(a.userId))
                candidates << a.userId;
        }
    }
    // The remainder is taken on unsigned numbers, so the index cannot be negative: roll 17 with 5
    // candidates picks index 2. With no candidate the id is empty.
    return candidates.isEmpty() ? QString() : candidates.at(int(roll % quint32(candidates.size())));
}

// Builds the room in a fixed order: players, then the window of bars, then the robot's plan, which
// needs the bars. The player who was waiting takes slot 0, and a robot takes slot 1.
void ArenaMatchServer::openRoom(const Waiting &a, std::optional<Waiting> b)
{
    auto room = std::make_shared<Room>();
    const qint64 number = m_nextRoom++;
    // One roll per room serves the choice of robot, the stock and its window, and the robot's
    // strategy.
    const quint32 roll = standinMix(m_options.seed, quint32(number));
    // Seed 12345 and room number 7 give "r3457": the last three digits of the seed, then the
    // number.
    room->id = QStringLiteral("r%1%2").arg(m_options.seed % 1000).arg(number);
    room->ses = m_sessions->current().ses;
    room->players[0].userId = a.userId;
    room->players[0].client = a.client;
    if (b) {
        room->players[1].userId = b->userId;
        room->players[1].client = b->client;
    } else {
        room->players[1].userId = pickRobot({a.userId}, roll);
        room->players[1].robot = true;
    }

    pickWindow(roll, room->fdm, room->jc, room->bars);
    if (room->players[1].robot) {
        // The robot's plays over the whole window, told bar by bar as the match runs.
        robotPlan(room->bars, roll, room->players[1]);
        // The robot counts as confirmed from the start, so confirm() waits for the human alone.
        room->players[1].confirmed = true;
    }

    // Created here but not started; confirm() starts it. The slot holds the room's id instead of a
    // pointer, and nextBar() does nothing if no room has that id.
    room->timer = new QTimer(this);
    const QString id = room->id;
    connect(room->timer, &QTimer::timeout, this, [this, id] { nextBar(id); });
    m_rooms << room;

    const QVariantList plist{playerObject(room->players[0], room->ses), playerObject(room->players[1], room->ses)};
    for (const Player &p : room->players) {
        if (!p.robot)
            sendTo(p.client, QStringLiteral("13"), {{kRoomId, room->id}, {QStringLiteral("plist"), plist}});
    }
}

// Fills the stock code, its name and the bars. Bars are appended, so the caller passes an empty
// list, and it stays empty when the market gives no reply.
void ArenaMatchServer::pickWindow(quint32 roll, QString &fdm, QString &jc, QVariantList &bars) const
{
    QStringList codes;
    for (const StockListingEntry &e : m_market->listing()) {
        // Takes eight-character codes such as "sh600000" or "sz000001"; "sz300001" fails the
        // prefix test.
        if (e.fdm.size() == 8 && (e.fdm.startsWith(QLatin1String("sh60")) || e.fdm.startsWith(QLatin1String("sz00"))))
            codes << e.fdm;
    }
    if (!codes.isEmpty())
        fdm = codes.at(int(roll % quint32(codes.size())));
    const StockListingEntry *entry = m_market->entry(fdm);
    jc = entry ? entry->jc : fdm;
    // The window's date lies 20 to 319 days back, then moves to a weekday. A remainder of 5 means
    // 25 days back, and if that is a Sunday the loop goes two days further, to Friday.
    QDate last = now().date().addDays(-(20 + int(standinMix(roll, 7) % 300)));
    while (last.dayOfWeek() > 5)
        last = last.addDays(-1);
    const std::optional<QVariantMap> reply = m_market->answer(
        QStringLiteral("findDateKlineBybAnda"), {{QStringLiteral("fullcode"), fdm},
                                                 {QStringLiteral("num"), QString::number(BarsPerMatch)},
                                                 {QStringLiteral("date"), last.toString(QStringLiteral("yyyyMMdd"))},
                                                 {QStringLiteral("bAnda"), QStringLiteral("b")}});
    for (const QVariant &v : reply ? reply->value(QStringLiteral("kList")).toList() : QVariantList()) {
        const QVariantMap full = v.toMap();
        QVariantMap bar;
        for (const QString &field : kBarFields)
            bar.insert(field, full.value(field));
        bars << bar;
    }
}

// Plays the whole window in advance. plan and marks get one entry per bar, in the order of the
// bars, so robotSpeaks() can read them by bar index; oppDesc becomes the complete play as JSON
// keyed by date.
void ArenaMatchServer::robotPlan(const QVariantList &bars, quint32 roll, Player &robot)
{
    const auto strategy = (roll % 3 == 0) ? ArenaStandin::Strategy::Trend
        : (roll % 3 == 1)                  ? ArenaStandin::Strategy::Swing
                                           : ArenaStandin::Strategy::Contrarian;
    const ArenaStandin::Play play = ArenaStandin::play(bars, strategy, roll);
    QJsonObject record = QJsonDocument::fromJson(play.record.toUtf8()).object();
    for (const QVariant &bar : bars) {
        // A date missing from the play gives an empty object, hence score 0 and mark 0, so the
        // lists keep the same length as the bars. Scores are held as text in the record and are
        // parsed here.
        QJsonObject mark = record.value(arenaBarDate(bar)).toObject();
        robot.plan << mark.value(QStringLiteral("score")).toString().toDouble();
        robot.marks << mark.value(QStringLiteral("b1s2")).toInt();
        mark.remove(QStringLiteral("face")); // the live record has none
        record.insert(arenaBarDate(bar), mark);
    }
    robot.oppDesc = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

// Built on the first call and kept from then on, even when the list comes out empty. The accounts
// and the market must therefore be in place before the first lookup that gets this far.
QList<ArenaMatchServer::MatchRecord> ArenaMatchServer::seededRecords() const
{
    if (m_seeded)
        return *m_seeded;
    m_seeded = QList<MatchRecord>();
    // The stand-in's own people and the first demo account, whose matches are its history; any
    // other account has played only what its user played.
    QStringList players;
    if (m_accounts) {
        const auto demo = m_accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        for (const StandinAccount &a : m_accounts->accounts()) {
            if (!a.name.isEmpty() && (!m_accounts->signsIn(a.userId) || (demo && demo->userId == a.userId)))
                players << a.userId;
        }
    }
    if (players.size() < 2 || !m_market)
        return *m_seeded;
    // A few days of play: each player of the list in two matches.
    for (int i = 0; i < players.size() * 2 && i < 24; ++i) {
        const quint32 roll = standinMix(m_options.seed ^ 0x5eed, quint32(i + 1));
        Player pair[2];
        pair[0].userId = players.at(i % players.size());
        pair[1].userId = players.at((i / 2 + 1 + i % players.size()) % players.size());
        // The formula above can meet the same player: with two players and i = 2 both indexes are
        // 0. The next player in the list is then taken, who must be another one because there are
        // at least two.
        if (pair[1].userId == pair[0].userId)
            pair[1].userId = players.at((i + 1) % players.size());
        MatchRecord record;
        QVariantList bars;
        pickWindow(roll, record.fdm, record.jc, bars);
        // A skipped window leaves a gap in the ids, since the id below follows i and not the
        // length of the list.
        if (bars.isEmpty())
            continue;
        record.recordId = 4001 + i;
        record.ses = m_sessions->current().ses;
        record.gameRoomId = QStringLiteral("s%1").arg(record.recordId);
        record.gameRoomName = QStringLiteral("%1号擂台").arg(record.recordId % 1000);
        record.startTime = arenaBarDate(bars.first());
        record.endTime = arenaBarDate(bars.last());
        // Matches lie five hours apart going back: the first ended 5 hours ago, and i = 23 gives
        // 120 hours, or five days.
        record.createTime = now().addSecs(-3600 * (i + 1) * 5).toString(QStringLiteral("yyyyMMddHHmmss"));
        for (int k = 0; k < 2; ++k) {
            // Both sides play the same bars, but each gets a roll of its own, so strategies and
            // scores can differ.
            robotPlan(bars, standinMix(roll, quint32(k + 11)), pair[k]);
            record.players[k] = playerRecord(pair[k]);
            record.players[k].robot = false;
            record.players[k].score = pair[k].plan.isEmpty() ? 0 : pair[k].plan.last();
        }
        // Kept apart from m_records: these matches are not written by save() and add nothing to
        // the win counts.
        m_seeded->append(record);
    }
    return *m_seeded;
}

// Looks through the records in m_records before the seeded ones, so on an equal id the former is
// the one found. The answer is a copy.
std::optional<ArenaMatchServer::MatchRecord> ArenaMatchServer::record(qint64 recordId) const
{
    for (const MatchRecord &r : m_records) {
        if (r.recordId == recordId)
            return r;
    }
    for (const MatchRecord &r : seededRecords()) {
        if (r.recordId == recordId)
            return r;
    }
    return std::nullopt;
}

QVariantMap ArenaMatchServer::historyReply(const QString &userId, qint64 recordId) const
{
    const std::optional<MatchRecord> found = record(recordId);
    QVariantMap rooms;
    if (found) {
        // The user named in the request is shown on the left, whichever slot he played in. If he
        // was in neither slot, no side is filled and the reply says success false, as it does for
        // an unknown record.
        const int left = found->players[0].userId == userId ? 0 : found->players[1].userId == userId ? 1 : -1;
        for (int k = 0; left >= 0 && k < 2; ++k) {
            const PlayerRecord &p = found->players[k];
            const QVariantMap player{{kUserId, p.userId},
                                     {QStringLiteral("name"), p.name},
                                     {QStringLiteral("headurl"), p.headurl},
                                     {QStringLiteral("sex"), p.sex},
                                     {QStringLiteral("isVip"), p.isVip},
                                     {QStringLiteral("winNum"), winsOf(found->ses, p.userId)},
                                     {QStringLiteral("oppDesc"), p.oppDesc},
                                     {QStringLiteral("fdm"), found->fdm},
                                     {QStringLiteral("jc"), found->jc},
                                     {QStringLiteral("startTime"), found->startTime},
                                     {QStringLiteral("endTime"), found->endTime},
                                     {QStringLiteral("recordId"), found->recordId},
                                     {QStringLiteral("gameRoomName"), found->gameRoomName}};
            rooms.insert(k == left ? QStringLiteral("left") : QStringLiteral("right"), player);
        }
    }
    return {{QStringLiteral("success"), !rooms.isEmpty()}, {QStringLiteral("roomList"), rooms}};
}

// The face of a player as sent at the start of a match. It leaves out the robot flag, so the
// client is not told which kind of opponent it has.
QVariantMap ArenaMatchServer::playerObject(const Player &player, int ses) const
{
    const PlayerRecord r = playerRecord(player);
    return {{kUserId, r.userId},
            {QStringLiteral("name"), r.name},
            {QStringLiteral("headurl"), r.headurl},
            {QStringLiteral("winNum"), winsOf(ses, r.userId)},
            {QStringLiteral("sex"), r.sex},
            {QStringLiteral("isVip"), r.isVip}};
}

// Gives a record without an id the next number. An id of its own is kept and the counter moves
// past it: after 4010 the next is at least 4011. Equal scores add no win. Nothing is written or
// entered in m_played here; load() does the latter itself.
qint64 ArenaMatchServer::addRecord(MatchRecord record)
{
    if (record.recordId <= 0)
        record.recordId = m_nextRecord++;
    else
        m_nextRecord = std::max(m_nextRecord, record.recordId + 1);
    const double a = record.players[0].score;
    const double b = record.players[1].score;
    if (a != b)
        ++m_wins[winsKey(record.ses, record.players[a > b ? 0 : 1].userId)];
    m_records << record;
    return record.recordId;
}

ArenaMatchServer::PlayerRecord ArenaMatchServer::playerRecordOf(const QString &userId) const
{
    Player player;
    player.userId = userId;
    return playerRecord(player);
}

// Takes name, picture, sex and VIP state from the account as it is now. The score is not filled
// in; callers that keep the record set it afterwards.
ArenaMatchServer::PlayerRecord ArenaMatchServer::playerRecord(const Player &player) const
{
    PlayerRecord r;
    r.userId = player.userId;
    r.robot = player.robot;
    if (const auto account = m_accounts ? m_accounts->account(player.userId) : std::nullopt) {
        const QVariantMap user = account->userRecord(m_picturePort ? m_picturePort() : 0);
        r.name = account->name;
        r.headurl = user.value(QStringLiteral("headurl")).toString();
        r.sex = account->sex.toLongLong();
        r.isVip = account->isVip;
    } else {
        // Without an account the last four characters of the id make a name: "10023456" becomes
        // "股友3456". A shorter id is used whole.
        r.name = QStringLiteral("股友%1").arg(player.userId.right(4));
    }
    r.oppDesc = player.oppDesc;
    return r;
}

void ArenaMatchServer::confirm(Room &room, const QString &userId)
{
    // A repeated confirmation must not restart the timer or send "14" again.
    if (room.started)
        return;
    // No null check is needed: handle() calls this after it has found the user among the room's
    // human players.
    playerOf(room, userId)->confirmed = true;
    for (const Player &p : room.players) {
        if (!p.confirmed)
            return;
    }
    room.started = true;
    for (const Player &p : room.players) {
        if (!p.robot)
            sendTo(p.client, QStringLiteral("14"), {});
    }
    // The timer repeats, so the first bar comes one interval after "14" and the others follow at
    // the same pace.
    room.timer->start(m_options.barIntervalMs);
}

void ArenaMatchServer::nextBar(const QString &roomId)
{
    Room *room = roomOf(roomId);
    if (!room)
        return;
    // The end takes a tick of its own after the last bar: 3 bars need 4 ticks. This is also when
    // the players are told the stock's code and name, and score() gives no result until `over` is
    // set here.
    if (room->pushed >= room->bars.size()) {
        room->timer->stop();
        room->over = true;
        const QVariantMap end{{QStringLiteral("startTime"), room->bars.isEmpty() ? QString() : arenaBarDate(room->bars.first())},
                              {QStringLiteral("endTime"), room->bars.isEmpty() ? QString() : arenaBarDate(room->bars.last())},
                              {QStringLiteral("jc"), room->jc},
                              {QStringLiteral("fdm"), room->fdm}};
        for (const Player &p : room->players) {
            if (!p.robot)
                sendTo(p.client, QStringLiteral("18"), end);
        }
        return;
    }
    // pushed moves on before anything is sent, so a later "15" includes this bar: after index 4 it
    // returns five bars.
    const int index = room->pushed++;
    const QVariantMap bar{{QStringLiteral("index"), index}, {QStringLiteral("stockDayData"), room->bars.at(index)}};
    // The robot sits in slot 1, so the human gets the bar before anything the robot says about it.
    for (Player &p : room->players) {
        if (p.robot)
            robotSpeaks(*room, p, index);
        else
            sendTo(p.client, QStringLiteral("17"), bar);
    }
}

// Sends up to three separate messages for one bar: the first trade, the score and a remark. The
// score is also stored as the robot's reported one.
void ArenaMatchServer::robotSpeaks(Room &room, Player &robot, int index)
{
    const double score = robot.plan.value(index);
    robot.reported = score;
    const quint32 roll = standinMix(m_options.seed ^ quint32(robot.userId.toUInt()), quint32(index + 1));
    QStringList says;
    bool firstTrade = robot.marks.value(index) != 0;
    // Stays true when no earlier bar has a mark: with marks 0, 0, 1, 2 the announcement comes at
    // index 2 and not again at index 3.
    for (int i = 0; i < index && firstTrade; ++i)
        firstTrade = robot.marks.at(i) == 0;
    if (firstTrade)
        says << QStringLiteral("{\"user_voice%1\":1}").arg(robot.userId);
    // The score is told on every fifth bar (index 4, 9, 14) and on each bar with a trade.
    if (index % 5 == 4 || robot.marks.value(index) != 0)
        says << QStringLiteral("{\"user_score%1\":%2}").arg(robot.userId, QString::asprintf("%.2f", score));
    // About one bar in eleven brings a remark numbered 0 to 5. Roll 77 passes the test, and 77 /
    // 11 = 7, 7 % 6 = 1. Dividing first matters because the remainder by 11 is already known to be
    // 0.
    if (roll % 11 == 0)
        says << QStringLiteral("{\"user_say%1\":%2}").arg(robot.userId).arg(roll / 11 % 6);
    for (const QString &say : says) {
        for (const Player &p : room.players) {
            if (!p.robot && m_game)
                m_game->sendTo(p.client, QStringLiteral("16"), say.toUtf8());
        }
    }
}

// Passes the text on unchanged to the other human player. A robot opponent gets nothing, but the
// score in the text is still noted.
void ArenaMatchServer::relay(Room &room, const QString &fromUserId, const QString &say)
{
    Player *from = playerOf(room, fromUserId);
    const QJsonObject message = QJsonDocument::fromJson(say.toUtf8()).object();
    // Looks just for the sender's own score key, so a player cannot report a score for his
    // opponent. The value must be a finite JSON number; text or a missing key leaves the last
    // reported score as it was.
    const QJsonValue told = message.value(QStringLiteral("user_score") + fromUserId);
    if (told.isDouble() && std::isfinite(told.toDouble()))
        from->reported = told.toDouble();
    for (const Player &p : room.players) {
        if (!p.robot && p.userId != fromUserId && m_game)
            m_game->sendTo(p.client, QStringLiteral("16"), say.toUtf8());
    }
}

void ArenaMatchServer::score(QTcpSocket *client, Room &room, const QString &userId, const QHash<QString, QString> &fields)
{
    Player *player = playerOf(room, userId);
    bool ok = false;
    const double value = fields.value(QStringLiteral("score")).toDouble(&ok);
    // Qt parses "nan" and "inf" as valid doubles, so the finite test is needed too; a NaN would
    // make both comparisons in decide() false and turn the match into a draw.
    if (ok && std::isfinite(value)) {
        player->final = value;
        player->reported = value;
    }
    const QString oppDesc = fields.value(QStringLiteral("oppDesc"));
    // Text that is not a JSON object is ignored, and an earlier good play record stays in place.
    if (QJsonDocument::fromJson(oppDesc.toUtf8()).isObject())
        player->oppDesc = oppDesc;
    // The first request is refused even after the end, and requests made too early count as well:
    // two before the end and one after it give a result on the third. The wait gives the opponent
    // time to hand in his own score.
    if (++player->scoreRequests < 2 || !room.over) {
        sendTo(client, QStringLiteral("19"), {{QStringLiteral("success"), false}});
        return;
    }
    // Does nothing when the other player has already brought about the decision; both then get the
    // same stored result.
    decide(room);
    sendTo(client, QStringLiteral("19"), room.result);
}

// Settles the match once; scores that arrive later change neither the result nor the record.
void ArenaMatchServer::decide(Room &room)
{
    if (room.decided)
        return;
    room.decided = true;
    double scores[2];
    for (int i = 0; i < 2; ++i) {
        const Player &p = room.players[i];
        // A robot has the last score of its plan. A human has the score he handed in, or else the
        // last one he reported while his socket is still connected, and otherwise LeftScore.
        if (p.robot)
            scores[i] = p.plan.isEmpty() ? 0 : p.plan.last();
        else if (p.final)
            scores[i] = *p.final;
        else if (p.reported && p.client && m_game && m_game->isConnected(p.client))
            scores[i] = *p.reported;
        else
            scores[i] = LeftScore;
    }
    const int winner = scores[0] > scores[1] ? 0 : scores[1] > scores[0] ? 1 : -1;
    // Must come before the result is filled below, so that the win totals sent to the players
    // include this match.
    if (winner >= 0)
        ++m_wins[winsKey(room.ses, room.players[winner].userId)];

    MatchRecord record;
    // The number is taken here because the room name is made from it: record 1234 becomes
    // "234号擂台". Going through addRecord() as well would count the win a second time.
    record.recordId = m_nextRecord++;
    record.ses = room.ses;
    record.gameRoomId = room.id;
    record.gameRoomName = QStringLiteral("%1号擂台").arg(record.recordId % 1000);
    record.fdm = room.fdm;
    record.jc = room.jc;
    record.startTime = room.bars.isEmpty() ? QString() : arenaBarDate(room.bars.first());
    record.endTime = room.bars.isEmpty() ? QString() : arenaBarDate(room.bars.last());
    record.createTime = now().toString(QStringLiteral("yyyyMMddHHmmss"));
    for (int i = 0; i < 2; ++i) {
        record.players[i] = playerRecord(room.players[i]);
        record.players[i].score = scores[i];
        const QString id = room.players[i].userId;
        room.result.insert(QStringLiteral("user_score") + id, scores[i]);
        room.result.insert(QStringLiteral("user_dif") + id, QString::number(winsOf(room.ses, id)));
    }
    m_records << record;
    // The id must be in m_played before save() runs, or this match would be left out of the file.
    m_played << record.recordId;
    save();
}

// A lost connection ends a wait in the queue but not a match. The room runs on, and the player
// gets pushes again once he logs in or sends a line for that room.
void ArenaMatchServer::clientGone(QTcpSocket *client)
{
    m_bound.remove(client);
    for (int i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).client == client || !m_queue.at(i).client) {
            m_queue.at(i).timer->deleteLater();
            // The step back makes the loop look at the entry that has just moved into this place.
            m_queue.removeAt(i--);
        }
    }
    for (const auto &room : m_rooms) {
        for (Player &p : room->players) {
            // With the pointer cleared, sendTo() drops the pushes until the player returns.
            if (p.client == client)
                p.client = nullptr;
        }
    }
}

std::shared_ptr<ArenaMatchServer> installArenaMatchServer(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                          std::shared_ptr<SimulatedMarket> market,
                                                          ArenaMatchServer::Options options, const QString &filePath)
{
    // The date must be read before the next statement moves `market` away.
    auto sessions = std::make_shared<ArenaSessionTable>(market->chinaNow().date());
    auto matches = std::make_shared<ArenaMatchServer>(server.gameServer(), std::move(accounts), std::move(market),
                                                      std::move(sessions), std::move(options));
    StandinServer *standin = &server;
    // The port is asked for at each use, not fixed now. The lambda holds a plain pointer, so the
    // server must outlive the calls made through it.
    matches->setPicturePort([standin] { return standin->httpPort(); });
    matches->keepIn(filePath);
    // The routes and the socket handler hold weak references, so they do not keep the match server
    // alive; the caller must hold on to the returned pointer.
    std::weak_ptr<ArenaMatchServer> weak = matches;
    server.addRoute(QStringLiteral("/qmxklinegame/"), QStringLiteral("klineGameVS"), QStringLiteral("captcha"),
                    [weak](const StandinRequest &r) {
        const auto live = weak.lock();
        const int ses = r.field(QStringLiteral("ses")).toInt();
        std::optional<ArenaSession> found;
        for (const ArenaSession &s : live ? live->sessions()->sessions() : QList<ArenaSession>()) {
            if (s.ses == ses)
                found = s;
        }
        QString body;
        // An unknown season, an empty code and the code "0" all get the page saying that no code
        // is needed.
        if (!found || found->captcha.isEmpty() || found->captcha == QLatin1String("0")) {
            body = QStringLiteral("<html><body><h3>K线擂台</h3><p>本届比赛无需验证码。</p></body></html>");
        } else {
            body = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><h3>K线擂台 %1</h3>"
                                  "<p>合作伙伴为您送上本届比赛的验证码:</p><h1>%2</h1>"
                                  "<p>每天%3:00--%4:59 比赛, 输入验证码即可开始匹配。</p></body></html>")
                       .arg(found->sesName.toHtmlEscaped(), found->captcha.toHtmlEscaped())
                       .arg(found->openTime)
                       .arg(found->closeTime);
        }
        return StandinReply::raw(body.toUtf8(), "text/html; charset=utf-8");
    });
    // A recorded match is public: anyone may replay any player's.
    server.addRoute(QStringLiteral("/qmxklinegame/"), QStringLiteral("klineGameVS"), QStringLiteral("viewHisOppResult"),
                    [weak](const StandinRequest &r) {
        const auto live = weak.lock();
        const QVariantMap reply = live ? live->historyReply(r.field(QStringLiteral("userId")),
                                                            r.field(QStringLiteral("recordId")).toLongLong())
                                       : QVariantMap{{QStringLiteral("success"), false}};
        // The faces on the port asked (a record kept by an earlier run holds the path alone).
        return StandinReply::json(standinpictures::withAvatarAddresses(reply, r.port));
    });
    server.gameServer()->setHandler([weak](QTcpSocket *client, const GameSocketServer::Request &request) {
        const auto live = weak.lock();
        // Once the match server is gone, the line is reported as not handled.
        if (!live)
            return false;
        QHash<QString, QString> fields;
        for (const auto &f : request.fields) {
            // When a field is repeated in a line, its first value counts.
            if (!fields.contains(f.first))
                fields.insert(f.first, f.second);
        }
        return live->handle(client, request.event, fields);
    });
    return matches;
}
