/*
 * Runs stock contests in which a challenger and the invited players each field one share and are
 * ranked by its percentage gain over the period. A routed request passes the session and account
 * checks in answer(), then goes either to answerContest(), for the operations on one contest, or
 * to the answer() overload that works on plain fields. Both work on the same contest list, award
 * texts and id counters, guarded by one mutex and written to the kept JSON after a change. A
 * contest's status is worked out from its dates and the market's clock and is not stored. Demo
 * contests are made the first time a user's contests are looked at, so seeding has to come before
 * any search of the list.
 */
#include "StockPkStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"
#include "StandinCommon.h"
#include "StandinMix.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

const QString kPkBase = QStringLiteral("/qmxcptv1/");
const QString kPkServlet = QStringLiteral("component/stockPK");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");
constexpr int kPkPageSize = 10;
// Counts the invited players without the challenger, so a contest raised here has at most 26
// players.
constexpr int kMaxFriends = 25;
constexpr int kMaxAwardLength = 14;
// Ids 1 to 4 belong to kFixedAwards and a user's own awards count up from 5. A fifth fixed award
// would need this raised to 6, and own awards already kept under 5 would then be dropped by
// load().
constexpr qint64 kFirstOwnAward = 5;

// Award id n is entry n - 1, so the order is part of the kept data: contests store the id.
const char *const kFixedAwards[] = {"一顿饭", "一场电影", "一杯饮料", "一次按摩"};

// A listed share of Shanghai or Shenzhen (A or B), not an index.
bool isShare(const QString &fdm)
{
    // The code must have exactly 8 characters and a lower-case market prefix: "sh600000" passes,
    // while the index "sh000001" fails on its prefix.
    static const char *const prefixes[] = {"sh60", "sh68", "sh90", "sz00", "sz20", "sz30"};
    if (fdm.size() != 8)
        return false;
    for (const char *p : prefixes) {
        if (fdm.startsWith(QLatin1String(p)))
            return true;
    }
    return false;
}

// `count` trading days after (positive) or before (negative) `day`.
QDate tradingDaysFrom(QDate day, int count)
{
    // The start day itself is not counted, and a count of 0 returns it unchanged even on a
    // weekend. From a Friday, 1 gives the following Monday; from a Sunday, -1 gives the Friday
    // before.
    const int step = count < 0 ? -1 : 1;
    for (int left = std::abs(count); left > 0;) {
        day = day.addDays(step);
        if (isWeekday(day))
            --left;
    }
    return day;
}

// The award's picture: a drawn badge with the award's first character.
QString awardPicture(const QString &base, const StockPkStandin::Contest &c)
{
    // The encoded name is filled in last because it contains percent signs itself: a later arg()
    // could take a piece such as "%80" for a place marker. The id and name fields are the ones the
    // "pk/award" route reads back.
    return QStringLiteral("%1/qmx/pk/award.do?id=%2&name=%3")
        .arg(base)
        .arg(c.awardId)
        .arg(QString::fromUtf8(QUrl::toPercentEncoding(c.awardDesc.left(1))));
}

// Both dates belong to the period, as in statusOfLocked().
QString times(const QDate &begin, const QDate &end)
{
    return begin.toString(kDateFormat) + QStringLiteral("至") + end.toString(kDateFormat);
}

} // namespace

StockPkStandin::StockPkStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                               std::shared_ptr<VoiceFileStore> files, const QString &filePath)
    : m_accounts(std::move(accounts)), m_market(std::move(market)), m_files(std::move(files)), m_kept(filePath)
{
    // Loading takes no lock, since no other thread can know the object while it is being
    // constructed.
    load();
}

// Rebuilds the state from what save() wrote. Entries that would break a rule the other methods
// lean on are left out one by one, so a damaged entry does not cost the rest.
void StockPkStandin::load()
{
    const QJsonObject root = m_kept.load();
    for (const QJsonValue &v : root.value(QStringLiteral("contests")).toArray()) {
        const QJsonObject o = v.toObject();
        Contest c;
        c.id = o.value(QStringLiteral("id")).toInteger();
        c.challenger = o.value(QStringLiteral("challenger")).toString();
        c.begin = QDate::fromString(o.value(QStringLiteral("begin")).toString(), kDateFormat);
        c.end = QDate::fromString(o.value(QStringLiteral("end")).toString(), kDateFormat);
        c.awardId = o.value(QStringLiteral("awardId")).toInteger();
        c.awardDesc = o.value(QStringLiteral("awardDesc")).toString();
        c.qunId = o.value(QStringLiteral("qunId")).toString();
        // A player without a user id is dropped before the contest is checked, so a nameless first
        // player also makes the challenger check below fail.
        for (const QJsonValue &pv : o.value(QStringLiteral("players")).toArray()) {
            const QJsonObject p = pv.toObject();
            if (!p.value(QStringLiteral("userId")).toString().isEmpty())
                c.players.append({p.value(QStringLiteral("userId")).toString(), p.value(QStringLiteral("fullcode")).toString(),
                                  p.value(QStringLiteral("accepted")).toBool()});
        }
        for (const QJsonValue &rv : o.value(QStringLiteral("reviews")).toArray()) {
            const QJsonObject r = rv.toObject();
            Review review;
            review.id = r.value(QStringLiteral("id")).toInteger();
            review.userId = r.value(QStringLiteral("userId")).toString();
            review.desc = r.value(QStringLiteral("desc")).toString();
            review.voice = r.value(QStringLiteral("voice")).toString();
            review.seconds = r.value(QStringLiteral("seconds")).toString();
            // Brought to China time because reviewObject() prints the stored time as it is,
            // without converting it.
            review.time = ChinaTime::toChina(QDateTime::fromString(r.value(QStringLiteral("time")).toString(), Qt::ISODate));
            if (review.id <= 0 || review.userId.isEmpty() || !review.time.isValid())
                continue;
            // Keeps the next id above every review read: after a review 10 the counter is at least
            // 11. This counts even when the contest around it is then left out.
            m_nextReviewId = std::max(m_nextReviewId, review.id + 1);
            c.reviews.append(review);
        }
        // The challenger is the first player; a contest without one or without its period is left out.
        if (c.id <= 0 || !c.begin.isValid() || !c.end.isValid() || c.players.isEmpty()
            || c.players.first().userId != c.challenger || findLocked(c.id))
            continue;
        // Reached only by contests that passed the checks above; of two with the same id, the
        // first one read stays, because findLocked() already finds it.
        m_nextId = std::max(m_nextId, c.id + 1);
        m_contests.append(c);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("seeded")).toArray())
        if (!v.toString().isEmpty())
            m_seeded << v.toString();
    // One object per user, mapping award id to text. JSON keys are strings, so the ids have to be
    // parsed back.
    const QJsonObject awards = root.value(QStringLiteral("awards")).toObject();
    for (auto it = awards.begin(); it != awards.end(); ++it) {
        const QJsonObject own = it.value().toObject();
        for (auto a = own.begin(); a != own.end(); ++a) {
            // A key that is no number parses as 0 and falls below kFirstOwnAward, so it is skipped
            // together with ids that would collide with the fixed awards.
            const qint64 id = a.key().toLongLong();
            if (id >= kFirstOwnAward && !a.value().toString().isEmpty())
                m_awards[it.key()].insert(id, a.value().toString());
        }
    }
    // The kept counter may be ahead of the ids just read, for instance when a contest was left
    // out, and taking the larger avoids giving an id out twice. A missing counter reads as 0 and
    // changes nothing.
    m_nextId = std::max<qint64>(m_nextId, root.value(QStringLiteral("nextId")).toInteger());
    m_nextReviewId = std::max<qint64>(m_nextReviewId, root.value(QStringLiteral("nextReviewId")).toInteger());
}

// Writes the complete state each time, not only the change. The callers hold the mutex, so it must
// not lock by itself.
void StockPkStandin::save() const
{
    // Without a file there is nothing to write, and the JSON need not be built.
    if (!m_kept.isKept())
        return;
    QJsonArray contests;
    // The list order is kept as it is, because contestsOf() takes the end of the list for the
    // newest.
    for (const Contest &c : m_contests) {
        QJsonArray players;
        for (const Player &p : c.players)
            players.append(QJsonObject{{QStringLiteral("userId"), p.userId},
                                       {QStringLiteral("fullcode"), p.fullcode},
                                       {QStringLiteral("accepted"), p.accepted}});
        QJsonArray reviews;
        for (const Review &r : c.reviews)
            reviews.append(QJsonObject{{QStringLiteral("id"), r.id},
                                       {QStringLiteral("userId"), r.userId},
                                       {QStringLiteral("desc"), r.desc},
                                       {QStringLiteral("voice"), r.voice},
                                       {QStringLiteral("seconds"), r.seconds},
                                       {QStringLiteral("time"), r.time.toString(Qt::ISODate)}});
        contests.append(QJsonObject{{QStringLiteral("id"), c.id},
                                    {QStringLiteral("challenger"), c.challenger},
                                    {QStringLiteral("begin"), c.begin.toString(kDateFormat)},
                                    {QStringLiteral("end"), c.end.toString(kDateFormat)},
                                    {QStringLiteral("awardId"), c.awardId},
                                    {QStringLiteral("awardDesc"), c.awardDesc},
                                    {QStringLiteral("qunId"), c.qunId},
                                    {QStringLiteral("players"), players},
                                    {QStringLiteral("reviews"), reviews}});
    }
    QJsonObject awards;
    for (auto it = m_awards.cbegin(); it != m_awards.cend(); ++it) {
        QJsonObject own;
        for (auto a = it.value().cbegin(); a != it.value().cend(); ++a)
            own.insert(QString::number(a.key()), a.value());
        awards.insert(it.key(), own);
    }
    m_kept.save(QJsonObject{{QStringLiteral("contests"), contests},
                            {QStringLiteral("seeded"), QJsonArray::fromStringList(m_seeded)},
                            {QStringLiteral("awards"), awards},
                            {QStringLiteral("nextId"), m_nextId},
                            {QStringLiteral("nextReviewId"), m_nextReviewId}});
}

StockPkStandin::~StockPkStandin() = default;

QDate StockPkStandin::today() const
{
    // The market's clock decides when there is a market, so contests begin and end in simulated
    // time; the real China date is only the fallback.
    return m_market ? m_market->chinaNow().date() : ChinaTime::today();
}

QDate StockPkStandin::tradingDaysAfter(const QDate &day, int count)
{
    return tradingDaysFrom(day, count);
}

QDate StockPkStandin::nextTradingDay(const QDate &day)
{
    // Strictly later than the given day, even when that day is a trading day itself.
    return tradingDaysFrom(day, 1);
}

QDate StockPkStandin::nextOpenDate() const
{
    return nextTradingDay(today());
}

QString StockPkStandin::nameOf(const QString &userId) const
{
    // Without an account store, an account or a name in it, the user still gets a readable name:
    // id 123 becomes "用户123".
    if (m_accounts) {
        if (const std::optional<StandinAccount> a = m_accounts->account(userId); a && !a->name.isEmpty())
            return a->name;
    }
    return QStringLiteral("用户%1").arg(userId);
}

QString StockPkStandin::stockName(const QString &fullcode) const
{
    // A code the listing does not know, or a missing market, gives the code back unchanged.
    const StockListingEntry *e = m_market ? m_market->entry(fullcode) : nullptr;
    return e ? e->jc + e->dm : fullcode;
}

// 0 is not begun, 1 running, 2 ended, with both border days counted as running. A contest from
// Monday to Friday is 0 on the Sunday before, 1 on Monday and still on Friday, and 2 on Saturday.
// It reads no shared state besides the contest passed in, whose owner holds the lock.
int StockPkStandin::statusOfLocked(const Contest &c) const
{
    const QDate now = today();
    if (c.begin > now)
        return 0;
    return c.end >= now ? 1 : 2;
}

// Takes the mutex itself, which is why answer() handles "isRun" before it locks. An unknown id
// gives -1, which the caller turns into a refusal.
int StockPkStandin::statusOf(qint64 kartellId) const
{
    QMutexLocker lock(&m_mutex);
    for (const Contest &c : m_contests) {
        if (c.id == kartellId)
            return statusOfLocked(c);
    }
    return -1;
}

const StockPkStandin::Contest *StockPkStandin::contest(qint64 id) const
{
    QMutexLocker lock(&m_mutex);
    for (const Contest &c : m_contests) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

QString StockPkStandin::awardName(const QString &userId, qint64 awardId) const
{
    // Fixed awards are the same for everyone: id 2 is kFixedAwards[1]. Other ids are looked up
    // among this user's own, and an unknown one gives an empty string, which createContest() uses
    // as its test for a valid award.
    if (awardId >= 1 && awardId < kFirstOwnAward)
        return QString::fromUtf8(kFixedAwards[awardId - 1]);
    return m_awards.value(userId).value(awardId);
}

// Gives a user his demo contests at most once. The caller holds the mutex, and as contests are
// appended here, pointers into m_contests have to be fetched after this call.
void StockPkStandin::seedFor(const QString &userId)
{
    if (m_seeded.contains(userId) || !m_accounts)
        return;
    // Marked before the returns below, so a user who gets no contests is not tried again. The
    // guard that follows saves the mark whichever way the method is left.
    m_seeded << userId;
    // Made once: the contests and their dates are kept from now on, not made again at the next start.
    const auto keep = qScopeGuard([this] { save(); });
    // A friend of a seeded user plays in that user's contests already: his circle is seeded.
    for (const Contest &c : std::as_const(m_contests)) {
        for (const Player &p : c.players) {
            if (p.userId == userId)
                return;
        }
    }
    // Only the first demo account has a history, and only with the stand-in's own people: the seed
    // puts no challenge, stock or word in the name of an account someone signs in as.
    if (!friend_index::isFirstDemoAccount(*m_accounts, userId))
        return;
    QStringList friends = friend_index::ownPeopleAmongFriends(*m_accounts, userId);
    if (friends.isEmpty())
        return;
    // At most five friends take part, which makes the same names turn up in several contests; with
    // fewer friends all of them are used.
    friends = friends.mid(0, 5);
    // The stocks the seeded players may field: listed shares without the B shares ("sh90" and
    // "sz20"), which isShare() would let through.
    QStringList codes;
    if (m_market) {
        for (const StockListingEntry &e : m_market->listing()) {
            if (isShare(e.fdm) && !e.fdm.startsWith(QLatin1String("sh90")) && !e.fdm.startsWith(QLatin1String("sz20")))
                codes << e.fdm;
        }
    }
    // code() below picks by index and needs at least one entry, so one fixed share stands in when
    // the market is missing or lists none.
    if (codes.isEmpty())
        codes << QStringLiteral("sh600000");
    // The user id drives the rolls, so the same id, date and listing lead to the same mix values.
    // An id that is no number gives seed 0.
    const quint32 seed = quint32(userId.toULongLong());
    quint32 turn = 0;
    // Gives a number from 0 to below - 1, and max() keeps the divisor from being 0. Each call
    // moves `turn` on, so adding or removing a roll changes all the rolls after it.
    const auto roll = [&](int below) { return int(standinMix(seed, ++turn) % quint32(std::max(1, below))); };
    const auto code = [&] { return codes.at(roll(int(codes.size()))); };
    const QDate now = today();
    const QDate open = nextTradingDay(now);

    // The creation day is needed only to put the seeds in order; the contest itself does not keep
    // it.
    struct Seed {
        QDate created;
        Contest contest;
    };
    QList<Seed> seeds;
    // Builds one contest by the rules the other methods expect: the challenger is the first player
    // and has accepted, the first `acceptedOthers` of the others have a stock, and the rest have
    // none until they accept. The caller passes `others` without the challenger.
    const auto add = [&](const QString &challenger, const QStringList &others, const QDate &begin, int tradingDays,
                         const QDate &created, int acceptedOthers) {
        Contest c;
        c.challenger = challenger;
        c.begin = begin;
        // The end lies this many trading days after the beginning, so from a Monday 4 gives the
        // Friday of that week.
        c.end = tradingDaysFrom(begin, tradingDays);
        c.awardId = 1 + roll(4);
        c.awardDesc = awardName(challenger, c.awardId);
        c.players.append({challenger, code(), true});
        for (int i = 0; i < others.size(); ++i) {
            const bool accepted = i < acceptedOthers;
            c.players.append({others.at(i), accepted ? code() : QString(), accepted});
        }
        // The creation day is capped at today, so that no contest counts as raised in the future.
        seeds.append({std::min(created, now), c});
    };
    // Draws without repeats by taking each pick out of a copy of the friends. When the pool runs
    // dry the result is shorter than `count`, possibly empty.
    const auto someFriends = [&](int count, const QString &without = QString()) {
        QStringList pool = friends;
        pool.removeAll(without);
        QStringList picked;
        for (int i = 0; i < count && !pool.isEmpty(); ++i)
            picked << pool.takeAt(roll(int(pool.size())));
        return picked;
    };
    // Challenges he sent: some friends have accepted, some not yet.
    for (int i = 0; i < 6; ++i) {
        const QStringList others = someFriends(1 + roll(3));
        // Beginning 0 to 7 trading days after the next open day keeps the status at 0. The last
        // roll lets anything from none to all of the others have accepted.
        add(userId, others, tradingDaysFrom(open, roll(8)), 10 + roll(15), now.addDays(-roll(3)), roll(int(others.size()) + 1));
    }
    // Challenges to him that he has not accepted.
    for (int i = 0; i < 5; ++i) {
        const QString challenger = friends.at(roll(int(friends.size())));
        // A friend of his may have accepted already; he has not.
        QStringList others = someFriends(roll(2), challenger);
        // He goes last because the call below lets all but the last accept: with one friend and
        // him, the size is 2 and only the first accepts; alone, nobody does.
        others.append(userId);
        add(challenger, others, tradingDaysFrom(open, roll(6)), 8 + roll(20), now.addDays(-roll(4)), int(others.size()) - 1);
    }
    // Running contests, everyone in.
    for (int i = 0; i < 7; ++i) {
        const bool his = roll(2) == 0;
        const QString challenger = his ? userId : friends.at(roll(int(friends.size())));
        QStringList others = someFriends(1 + roll(3), challenger);
        // When a friend is the challenger he has to be among the others, or the contest would not
        // be listed for him.
        if (!his && !others.contains(userId))
            others.prepend(userId);
        // Nobody may play twice in one contest, so the challenger is taken out should he be among
        // the others.
        others.removeAll(challenger);
        // Begins 3 to 17 trading days ago and lasts 20 to 39, so even the earliest beginning with
        // the shortest length ends at least 3 trading days from now and the contest is running.
        const QDate begin = tradingDaysFrom(now, -(3 + roll(15)));
        add(challenger, others, begin, 20 + roll(20), begin.addDays(-(2 + roll(5))), int(others.size()));
    }
    // Ended contests.
    for (int i = 0; i < 7; ++i) {
        const bool his = roll(2) == 0;
        const QString challenger = his ? userId : friends.at(roll(int(friends.size())));
        QStringList others = someFriends(1 + roll(4), challenger);
        if (!his && !others.contains(userId))
            others.prepend(userId);
        others.removeAll(challenger);
        const int days = 10 + roll(15);
        // The end is chosen first, 2 to 61 trading days ago, and the beginning counted back from
        // it. Since add() counts the same number of days forward again, it arrives at this same
        // end.
        const QDate end = tradingDaysFrom(now, -(2 + roll(60)));
        const QDate begin = tradingDaysFrom(end, -days);
        add(challenger, others, begin, days, begin.addDays(-(2 + roll(5))), int(others.size()));
    }
    // One ended contest of everybody the demo knows, so that a long ranking folds.
    QStringList everybody;
    // Accounts someone can sign in with are left out here too, so none of them finds itself in a
    // contest it did not join.
    for (const StandinAccount &a : m_accounts->accounts()) {
        if (a.userId != userId && !m_accounts->signsIn(a.userId))
            everybody << a.userId;
    }
    // Six others and the challenger make seven players; with fewer people than that this contest
    // is not made.
    if (everybody.size() >= 6) {
        const QDate end = tradingDaysFrom(now, -3);
        const QDate begin = tradingDaysFrom(end, -15);
        add(userId, everybody.mid(0, 6), begin, 15, begin.addDays(-4), 6);
    }
    // Oldest first, so that ids grow with the creation day and the newest stand at the end of the
    // list. Contests of the same day keep the order in which they were added.
    std::stable_sort(seeds.begin(), seeds.end(), [](const Seed &a, const Seed &b) { return a.created < b.created; });
    for (Seed &s : seeds) {
        s.contest.id = m_nextId++;
        // Comes after the id is given, because the id is the seed of the comments.
        seedReviews(s.contest, quint32(s.contest.id));
        m_contests.append(s.contest);
    }
}

// The row is worded for the viewer, who is addressed as "你". The texts for somebody else's contest
// take him for one of its players, which contestsOf() makes sure of.
QVariantMap StockPkStandin::rowOf(const Contest &c, const QString &viewer) const
{
    const int status = statusOfLocked(c);
    // `names` lists every player for the line of participants, `others` leaves the viewer out for
    // the sentence about whom he challenged.
    QStringList names;
    QStringList others;
    for (const Player &p : c.players) {
        names << nameOf(p.userId);
        if (p.userId != viewer)
            others << nameOf(p.userId);
    }
    QString desc;
    switch (status) {
    case 0:
        desc = c.challenger == viewer ? QStringLiteral("你向%1发起挑战").arg(others.join(QStringLiteral("、")))
                                      : QStringLiteral("%1向你发起挑战").arg(nameOf(c.challenger));
        break;
    case 1:
        desc = c.challenger == viewer ? QStringLiteral("你摆的擂台正在PK中")
                                      : QStringLiteral("%1摆的擂台正在PK中").arg(nameOf(c.challenger));
        break;
    default:
        desc = c.challenger == viewer ? QStringLiteral("你摆的擂台已结束，奖品：%1").arg(c.awardDesc)
                                      : QStringLiteral("%1摆的擂台已结束，奖品：%2").arg(nameOf(c.challenger), c.awardDesc);
        break;
    }
    return {{QStringLiteral("kartellId"), c.id},
            {QStringLiteral("desc"), desc},
            {QStringLiteral("times"), times(c.begin, c.end)},
            {QStringLiteral("parts"), QStringLiteral("参与者：") + names.join(QStringLiteral("、"))},
            {QStringLiteral("status"), status}};
}

// Locks by itself and seeds first, so that the very first look already finds the demo contests.
QVariantList StockPkStandin::contestsOf(const QString &userId, const QString &filter)
{
    QMutexLocker lock(&m_mutex);
    seedFor(userId);
    // -1 stands for no filter: an empty or unknown type lists the contests of every status.
    int wanted = -1;
    if (filter == QLatin1String("nobegin"))
        wanted = 0;
    else if (filter == QLatin1String("fight"))
        wanted = 1;
    else if (filter == QLatin1String("result"))
        wanted = 2;
    QVariantList rows;
    // Read from the back, where the latest additions are, so the newest come first.
    for (auto it = m_contests.crbegin(); it != m_contests.crend(); ++it) {
        const bool plays = std::any_of(it->players.cbegin(), it->players.cend(),
                                       [&](const Player &p) { return p.userId == userId; });
        if (!plays || (wanted >= 0 && statusOfLocked(*it) != wanted))
            continue;
        rows << rowOf(*it, userId);
    }
    return rows;
}

// Checks everything before it changes anything, so a refusal uses up no id and saves nothing. It
// expects answer() to hold the mutex.
QVariantMap StockPkStandin::createContest(const QMap<QString, QString> &fields, const QString &userId)
{
    // The list has to begin with the session's own user, so nobody can raise a contest in
    // another's name. Empty parts are skipped: "1,,2" gives two ids.
    const QStringList ids = fields.value(QStringLiteral("userIds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.isEmpty() || ids.first() != userId)
        return refusalMsg(QStringLiteral("参与者有误"));
    const QString qunId = fields.value(QStringLiteral("qunId"));
    const QStringList friends = m_accounts ? friend_index::friendsOf(*m_accounts, userId) : QStringList();
    QStringList others = ids.mid(1);
    // Repeats go before the count is checked, so naming a friend twice neither uses up a place nor
    // makes him two players.
    others.removeDuplicates();
    // A contest without invited players is accepted only when it names a group.
    if (others.size() > kMaxFriends || (others.isEmpty() && qunId.isEmpty()))
        return refusalMsg(QStringLiteral("参与者有误"));
    for (const QString &id : std::as_const(others)) {
        if (!friends.contains(id))
            return refusalMsg(QStringLiteral("只能邀请好友"));
    }
    const QString fullcode = fields.value(QStringLiteral("fullcode"));
    const StockListingEntry *entry = m_market ? m_market->entry(fullcode) : nullptr;
    if (!entry || !isShare(entry->fdm))
        return refusalMsg(QStringLiteral("出战股有误"));
    const QDate begin = QDate::fromString(fields.value(QStringLiteral("beginTime")), kDateFormat);
    const QDate end = QDate::fromString(fields.value(QStringLiteral("endTime")), kDateFormat);
    // The earliest beginning is the next trading day after today, which leaves the invited time to
    // accept. The end may be the same day as the beginning and at most 365 calendar days later.
    if (!begin.isValid() || !end.isValid() || begin < nextOpenDate() || end < begin || end > begin.addDays(365))
        return refusalMsg(QStringLiteral("时间有误"));
    bool ok = false;
    const qint64 awardId = fields.value(QStringLiteral("awardId")).toLongLong(&ok);
    // A field that is no number fails on `ok`, an id unknown to this user on the empty name.
    if (!ok || awardName(userId, awardId).isEmpty())
        return refusalMsg(QStringLiteral("奖品有误"));
    Contest c;
    c.id = m_nextId++;
    c.challenger = userId;
    c.begin = begin;
    c.end = end;
    c.awardId = awardId;
    // The text is copied into the contest, so showing it later needs no look into the challenger's
    // own awards.
    c.awardDesc = awardName(userId, awardId);
    c.qunId = qunId;
    // The challenger goes in first and has accepted; load(), detail() and "acceptFight" all count
    // on that place. The code is taken from the listing entry.
    c.players.append({userId, entry->fdm, true});
    for (const QString &id : std::as_const(others))
        c.players.append({id, QString(), false});
    // Has to stay the last entry until answer() has copied it with m_contests.last() under the
    // same lock.
    m_contests.append(c);
    save();
    return {{QStringLiteral("success"), true}, {QStringLiteral("kartellId"), c.id}};
}

QVariantMap StockPkStandin::addAward(const QMap<QString, QString> &fields, const QString &userId)
{
    const QString desc = fields.value(QStringLiteral("desc")).trimmed();
    // Checked after trimming, so blanks alone count as empty. Only past this point is the user's
    // award map touched, so a refusal leaves no empty entry behind.
    if (desc.isEmpty() || desc.size() > kMaxAwardLength)
        return refusalMsg(QStringLiteral("押注不能为空，字数不能超过14个"));
    QMap<qint64, QString> &own = m_awards[userId];
    // The map is ordered by id, so its last key is the highest: the first own award gets 5, and
    // with 5 and 6 present the next gets 7.
    const qint64 id = own.isEmpty() ? kFirstOwnAward : own.lastKey() + 1;
    own.insert(id, desc);
    save();
    return {{QStringLiteral("success"), true}, {QStringLiteral("awardId"), id}};
}

QVariantMap StockPkStandin::answer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId)
{
    // This operation and "isRun" come before the lock below, because contestsOf() and statusOf()
    // lock by themselves.
    if (operation == QLatin1String("getKartellByPage")) {
        // A missing or unreadable page parses as 0 and is raised to the first page.
        const int page = std::max(1, fields.value(QStringLiteral("page")).toInt());
        const QString qunId = fields.value(QStringLiteral("qunId"));
        QVariantList rows = contestsOf(userId, fields.value(QStringLiteral("type")));
        if (!qunId.isEmpty()) {
            // No group plays here yet.
            rows.clear();
        }
        // Page 2 takes rows 10 to 19; a page past the end gives an empty list with success still
        // true.
        return {{QStringLiteral("success"), true}, {QStringLiteral("list"), rows.mid((page - 1) * kPkPageSize, kPkPageSize)}};
    }
    if (operation == QLatin1String("isRun")) {
        const int status = statusOf(fields.value(QStringLiteral("kartellId")).toLongLong());
        if (status < 0)
            return refusalMsg(QStringLiteral("擂台不存在"));
        return {{QStringLiteral("success"), true}, {QStringLiteral("status"), status}};
    }
    // From here on the lock is held for createContest() and addAward(), which do not take it
    // themselves.
    QMutexLocker lock(&m_mutex);
    if (operation == QLatin1String("addKartell")) {
        const QVariantMap made = createContest(fields, userId);
        if (!made.value(QStringLiteral("success")).toBool() || !m_challengeListener)
            return made;
        // A copy, because once the lock is released another request may change the list.
        const Contest c = m_contests.last();
        // The challenged players hear of it once the store is free again: the listener reads it.
        lock.unlock();
        // Each listener call carries the challenger's stock, since the invited players have none
        // yet.
        for (const Player &p : c.players)
            if (p.userId != c.challenger)
                m_challengeListener(c.challenger, p.userId, c.id, c.players.first().fullcode, times(c.begin, c.end));
        return made;
    }
    if (operation == QLatin1String("addAward"))
        return addAward(fields, userId);
    return refusalMsg(QStringLiteral("unknown operation"));
}

QVariantMap StockPkStandin::answer(const QString &operation, const StandinRequest &request)
{
    // The session is checked first: the methods behind this one use its user id without checking
    // it again.
    if (request.sessionUserId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    if (m_accounts && m_accounts->refuses(request))
        return refusalMsg(QStringLiteral("无权访问"));
    // These need the request itself, for its port or its file parts; the other operations get
    // along with the fields and the user id.
    static const QStringList contestOps{QStringLiteral("intoNoBegin"), QStringLiteral("intoFight"), QStringLiteral("intoResult"),
                                        QStringLiteral("acceptFight"), QStringLiteral("getReview"), QStringLiteral("addReview")};
    const QVariantMap reply = contestOps.contains(operation) ? answerContest(operation, request)
                                                             : answer(operation, request.fields(), request.sessionUserId);
    // Applied to both kinds of reply at the one place they pass through, so the methods that build
    // them can leave head pictures as the account has them.
    return standinpictures::withAvatarAddresses(reply, request.port).toMap();
}

std::shared_ptr<StockPkStandin> installStockPkStandin(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                      std::shared_ptr<SimulatedMarket> market,
                                                      std::shared_ptr<VoiceFileStore> files, const QString &filePath)
{
    auto pk = std::make_shared<StockPkStandin>(std::move(accounts), std::move(market), std::move(files), filePath);
    // An operation is reachable only when it is named here as well as handled in one of the answer
    // methods; one on a single contest also belongs in contestOps.
    for (const char *op : {"getKartellByPage", "addKartell", "addAward", "isRun", "intoNoBegin", "intoFight", "intoResult",
                           "acceptFight", "getReview", "addReview"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kPkBase, kPkServlet, name, [pk, name](const StandinRequest &r) {
            return StandinReply::json(pk->answer(name, r));
        });
    }
    // Draws the picture that awardPicture() links to, from the request alone. The award id goes
    // into the drawing's key and the name field supplies the character on it.
    server.addRoute(QStringLiteral("/qmx/"), QStringLiteral("pk/award"), [](const StandinRequest &r) {
        return StandinReply::raw(standinpictures::drawAvatarPng(QStringLiteral("award") + r.field(QStringLiteral("id")),
                                                                r.field(QStringLiteral("name")), 100),
                                 "image/png");
    });
    // The quote server's "isRun" query: the day the next contest may begin.
    server.addRoute(QStringLiteral("/"), QStringLiteral("isRun"), [pk](const StandinRequest &) {
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("nextOpenDate"), pk->nextOpenDate().toString(kDateFormat)}});
    });
    return pk;
}

// ---- a contest's page ----

double StockPkStandin::gainOf(const Contest &c, const QString &fullcode) const
{
    return gainBetween(m_market.get(), c.begin, c.end, today(), fullcode);
}

// Percentage gain of one stock from the close before the period to its latest close in it.
// Everything it needs is passed in, so it touches no contest and needs no lock.
double StockPkStandin::gainBetween(const SimulatedMarket *market, const QDate &begin, const QDate &end,
                                   const QDate &today, const QString &fullcode)
{
    // A player who has not accepted has no stock, and a contest not yet begun has no prices; both
    // count as 0.
    if (!market || fullcode.isEmpty() || begin > today)
        return 0;
    // A running contest is measured up to today, an ended one up to its last day.
    const QDate last = std::min(end, today);
    int days = 0;
    for (QDate d = begin; d <= last; d = d.addDays(1))
        days += isWeekday(d) ? 1 : 0;
    // Asks for two bars more than the period has weekdays; bars from before the beginning are
    // skipped in the loop below.
    const std::optional<QVariantMap> reply = market->answer(
        QStringLiteral("findDateKlineBybAnda"),
        {{QStringLiteral("fullcode"), fullcode}, {QStringLiteral("num"), QString::number(days + 2)},
         {QStringLiteral("date"), last.toString(QStringLiteral("yyyyMMdd"))}, {QStringLiteral("bAnda"), QStringLiteral("b")}});
    if (!reply)
        return 0;
    // Dates written as yyyyMMdd compare as numbers in the same order as in the calendar.
    const qint64 first = begin.toString(QStringLiteral("yyyyMMdd")).toLongLong();
    double base = 0;
    double close = 0;
    for (const QVariant &v : reply->value(QStringLiteral("kList")).toList()) {
        const QVariantMap bar = v.toMap();
        const qint64 day = bar.value(QStringLiteral("stockdate")).toLongLong();
        if (day < first)
            continue;
        // Set once, from the first bar inside the period: its previous close is the starting
        // price, so the gain of the opening day counts. `close` is overwritten by each bar and
        // ends with the last one, which relies on the bars coming oldest first.
        if (base <= 0)
            base = bar.value(QStringLiteral("yesterday")).toDouble();
        close = bar.value(QStringLiteral("realprice")).toDouble();
    }
    // Rounded to two decimals of a percent: from 10.00 to 10.333 the ratio gives 333.0 before the
    // division by 100, so 3.33. Without a usable price on both sides the gain is 0, which also
    // avoids dividing by zero.
    return base > 0 && close > 0 ? std::round((close / base - 1.0) * 10000.0) / 100.0 : 0;
}

QVariantMap StockPkStandin::playerObject(const Player &p) const
{
    // A player whose account cannot be found still gets an entry, with an empty picture address
    // and the name that nameOf() makes up.
    const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(p.userId) : std::nullopt;
    return {{QStringLiteral("userId"), p.userId},
            {QStringLiteral("name"), nameOf(p.userId)},
            {QStringLiteral("headurl"), a ? a->headurl : QString()},
            {QStringLiteral("isVip"), a ? a->isVip : 0},
            {QStringLiteral("fight"), p.accepted},
            {QStringLiteral("sdesc"), p.fullcode.isEmpty() ? QString() : stockName(p.fullcode)},
            {QStringLiteral("fullcode"), p.fullcode}};
}

QVariantMap StockPkStandin::reviewObject(const Review &r, const QString &base) const
{
    const std::optional<StandinAccount> a = m_accounts ? m_accounts->account(r.userId) : std::nullopt;
    // The voice address is built anew for each reply because it contains the port; the review
    // keeps only the file's name. A text comment has an empty "fUrl".
    return {{QStringLiteral("userId"), r.userId},
            {QStringLiteral("name"), nameOf(r.userId)},
            {QStringLiteral("headurl"), a ? a->headurl : QString()},
            {QStringLiteral("isVip"), a ? a->isVip : 0},
            {QStringLiteral("time"), r.time.toString(QStringLiteral("MM-dd HH:mm"))},
            {QStringLiteral("desc"), r.desc},
            {QStringLiteral("fUrl"), r.voice.isEmpty() ? QString()
                                                      : QStringLiteral("[qmx_voice]=%1/qmx/?getVoice=%2,%3").arg(base, r.voice, r.seconds)}};
}

// Comments are stored oldest first and shown newest first by counting down from the end. With 25
// comments page 2 starts at index 25 - 1 - 10 = 14 and ends at 5; past the last page the index is
// negative and the list stays empty.
QVariantList StockPkStandin::reviewPage(const Contest &c, int page, const QString &base) const
{
    QVariantList rows;
    const int first = (std::max(1, page) - 1) * kPkPageSize;
    for (int i = int(c.reviews.size()) - 1 - first; i >= 0 && rows.size() < kPkPageSize; --i)
        rows << reviewObject(c.reviews.at(i), base);
    return rows;
}

// Gives a pointer into m_contests for changing the contest, or null. The caller holds the lock for
// as long as it uses the pointer and appends no contest meanwhile.
StockPkStandin::Contest *StockPkStandin::findLocked(qint64 id)
{
    for (Contest &c : m_contests) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

// Puts up to six comments on a seeded contest. The count, the authors and the texts are drawn with
// different second numbers (77, i, and 100 + i), so the draws do not repeat one another. The
// contest needs its players by now, as authors are picked among them.
void StockPkStandin::seedReviews(Contest &c, quint32 seed)
{
    static const char *const texts[] = {"这只票我看好，走着瞧！", "今天又跌了，心累[流泪]", "稳住，别慌，还有好几个交易日",
                                        "谁请吃饭先说好", "#股票PK# 这把我赢定了", "看了下盘口，主力在吸筹",
                                        "哈哈，我的出战股涨停了", "下次换个时间段再来"};
    const int count = int(standinMix(seed, 77) % 7);
    // The talk starts at 20:15 on the evening before the first day and goes on every 90 minutes,
    // so the third comment is from 23:15.
    const QDateTime base = ChinaTime::at(c.begin.addDays(-1), QTime(20, 15));
    for (int i = 0; i < count; ++i) {
        Review r;
        r.id = m_nextReviewId++;
        r.userId = c.players.at(int(standinMix(seed, quint32(i)) % quint32(c.players.size()))).userId;
        r.desc = QString::fromUtf8(texts[standinMix(seed, quint32(100 + i)) % 8]);
        // A contest that has yet to begin would get comments from the future, so the time is
        // capped at nine this morning. Capped times are equal and not reversed, so the list stays
        // in order.
        r.time = std::min(base.addSecs(qint64(i) * 5400), ChinaTime::at(today(), QTime(9, 0)));
        c.reviews.append(r);
    }
}

// The operation, not the status, decides which page is built. The caller holds the lock and has
// made sure that the viewer plays.
QVariantMap StockPkStandin::detail(const QString &operation, Contest &c, const QString &viewer, const QString &base) const
{
    const int status = statusOfLocked(c);
    QVariantMap reply{{QStringLiteral("success"), true}, {QStringLiteral("vList"), reviewPage(c, 1, base)}};
    if (operation == QLatin1String("intoNoBegin")) {
        const Player &challenger = c.players.first();
        QStringList others;
        for (const Player &p : c.players.mid(1))
            others << nameOf(p.userId);
        QVariantMap entity = playerObject(challenger);
        entity.insert(QStringLiteral("desc"), QStringLiteral("%1向%2发起挑战，敢来应战吗？").arg(nameOf(challenger.userId), others.join(QStringLiteral("、"))));
        entity.insert(QStringLiteral("tdesc"), times(c.begin, c.end));
        entity.insert(QStringLiteral("adesc"), c.awardDesc);
        entity.insert(QStringLiteral("alogo"), awardPicture(base, c));
        reply.insert(QStringLiteral("entity"), entity);
        QVariantList invited;
        // Starts as true for the challenger, who is not in the list searched below and has nothing
        // to accept.
        bool viewerAccepted = true;
        for (const Player &p : c.players.mid(1)) {
            invited << playerObject(p);
            if (p.userId == viewer)
                viewerAccepted = p.accepted;
        }
        reply.insert(QStringLiteral("list"), invited);
        reply.insert(QStringLiteral("isFight"), viewerAccepted);
        return reply;
    }
    // Running and ended: every player with his gain, the best first.
    QList<QPair<double, QVariantMap>> ranked;
    for (const Player &p : c.players) {
        QVariantMap o = playerObject(p);
        const double gain = gainOf(c, p.fullcode);
        o.insert(QStringLiteral("score"), gain);
        ranked.append({gain, o});
    }
    // The sort is stable, so players with equal gains stay in their contest order and the
    // challenger leads a tie.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QVariantList players;
    for (const auto &r : ranked)
        players << r.second;
    reply.insert(QStringLiteral("spkList"), players);
    if (operation == QLatin1String("intoFight")) {
        // Counts the trading days still to come without today: on a Wednesday with the end on
        // Friday it is 2. A contest that is not running reports 0.
        int left = 0;
        for (QDate d = today().addDays(1); d <= c.end; d = d.addDays(1))
            left += isWeekday(d) ? 1 : 0;
        reply.insert(QStringLiteral("trads"), status == 1 ? left : 0);
        reply.insert(QStringLiteral("awardLogo"), awardPicture(base, c));
        reply.insert(QStringLiteral("awardDesc"), c.awardDesc);
    } else if (!ranked.isEmpty()) {
        // The ranking is sorted by now, so the first player is the winner and the last one pays
        // for the award. A single player has nobody to pay and gets a sentence of his own.
        const QString winner = ranked.first().second.value(QStringLiteral("name")).toString();
        const QString loser = ranked.last().second.value(QStringLiteral("name")).toString();
        reply.insert(QStringLiteral("winDesc"), ranked.size() > 1
                                                     ? QStringLiteral("%1以%2%收益夺冠，%3请客：%4").arg(winner, QString::number(ranked.first().first, 'f', 2), loser, c.awardDesc)
                                                     : QStringLiteral("%1独自完成了比赛").arg(winner));
    }
    return reply;
}

// Adds a voice or a text comment; answerContest() has already checked that the author plays and
// holds the lock.
QVariantMap StockPkStandin::addReview(const StandinRequest &request, Contest &c)
{
    Review r;
    r.userId = request.sessionUserId;
    r.time = m_market ? m_market->chinaNow() : ChinaTime::now();
    // A file part or a "second" field marks a voice comment. With a duration but no file it is
    // refused below and does not fall back to the text.
    if (!request.parts.isEmpty() || !request.field(QStringLiteral("second")).isEmpty()) {
        // When several parts are kept, the last one becomes the comment's voice. Without a file
        // store nothing is kept and the comment is refused.
        QString kept;
        for (const StandinPart &part : request.parts) {
            if (m_files) {
                if (const QString name = m_files->keepPart(part); !name.isEmpty())
                    kept = name;
            }
        }
        if (kept.isEmpty())
            return refusalMsg(QStringLiteral("没有语音文件"));
        r.voice = kept;
        // A missing, unreadable or negative duration becomes 1 second.
        r.seconds = QString::number(std::max<qint64>(1, request.field(QStringLiteral("second")).toLongLong()));
    } else {
        r.desc = request.field(QStringLiteral("desc")).trimmed();
        if (r.desc.isEmpty())
            return refusalMsg(QStringLiteral("内容为空"));
    }
    // The id is taken only after the refusals, so a refused comment uses none up.
    r.id = m_nextReviewId++;
    c.reviews.append(r);
    save();
    return {{QStringLiteral("success"), true}};
}

QVariantMap StockPkStandin::answerContest(const QString &operation, const StandinRequest &request)
{
    const QString viewer = request.sessionUserId;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(request.port);
    // Held to the end of the method, since `c` points into the list that other requests may append
    // to.
    QMutexLocker lock(&m_mutex);
    // Must come before the search: seeding can append contests, which may move the ones already
    // there and leave an earlier pointer dangling.
    seedFor(viewer);
    Contest *c = findLocked(request.field(QStringLiteral("kartellId")).toLongLong());
    const bool plays = c && std::any_of(c->players.cbegin(), c->players.cend(), [&](const Player &p) { return p.userId == viewer; });
    // A contest the viewer does not play in gets the same answer as one that does not exist, so
    // the reply does not tell which it was.
    if (!plays)
        return refusalMsg(QStringLiteral("擂台不存在"));
    if (operation == QLatin1String("getReview")) {
        const int page = std::max(1, request.field(QStringLiteral("page")).toInt());
        return {{QStringLiteral("success"), true}, {QStringLiteral("vlist"), reviewPage(*c, page, base)}};
    }
    if (operation == QLatin1String("addReview"))
        return addReview(request, *c);
    if (operation == QLatin1String("acceptFight")) {
        const QString fullcode = request.field(QStringLiteral("fullcode"));
        // A challenge can be accepted only before the first day, and only with a listed share. The
        // market is tested before its entry is asked for.
        if (statusOfLocked(*c) != 0 || !isShare(fullcode) || !m_market || !m_market->entry(fullcode))
            return refusalMsg(QStringLiteral("应战失败"));
        // Starts at 1 because the challenger at 0 fielded his stock when he raised the contest.
        for (int i = 1; i < c->players.size(); ++i) {
            Player &p = c->players[i];
            if (p.userId != viewer)
                continue;
            // A second acceptance is refused, so a player cannot change his stock once he has
            // chosen it.
            if (p.accepted)
                return refusalMsg(QStringLiteral("已经应战"));
            p.accepted = true;
            p.fullcode = fullcode;
            save();
            return {{QStringLiteral("success"), true}};
        }
        // Reached only by the challenger: every other player was found in the loop, and strangers
        // were turned away above.
        return refusalMsg(QStringLiteral("没有受到邀请"));
    }
    // What is left are the three pages "intoNoBegin", "intoFight" and "intoResult".
    return detail(operation, *c, viewer, base);
}
