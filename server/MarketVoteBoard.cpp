// The market vote's billboard, its history of rise shares and the invitations to vote (see
// MarketVoteStandin.h).
#include "MarketVoteStandin.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {

QVariantMap boardRefusal(const QString &message)
{
    return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}};
}

} // namespace

// Walks back one calendar day at a time from the vote day and puts each trading day found in
// front, so the result runs from oldest to newest. It stops once count days are found, however
// many closed days lie between. A vote day that is no trading day is passed over even with
// withVoteDay set.
QList<QDate> MarketVoteStandin::pastTradingDays(int count, bool withVoteDay) const
{
    QList<QDate> days;
    QDate d = voteDay();
    if (!withVoteDay)
        d = d.addDays(-1);
    while (days.size() < count) {
        if (isTradingDay(d))
            days.prepend(d);
        d = d.addDays(-1);
    }
    return days;
}

// Without a market, or without an answer from it, the map is empty. Callers read a missing day
// through value(), which gives 0, the same as an unchanged close.
QHash<QDate, int> MarketVoteStandin::indexMoves() const
{
    // The composite's day bars: +1 closed up, -1 closed down, 0 unchanged.
    QHash<QDate, int> moves;
    if (!m_market)
        return moves;
    const auto reply = m_market->answer(QStringLiteral("findDateKlineBybAnda"),
                                        {{QStringLiteral("fullcode"), QStringLiteral("sh000001")},
                                         {QStringLiteral("num"), QString::number(kSeededDays * 2)},
                                         {QStringLiteral("bAnda"), QStringLiteral("b")}});
    if (!reply)
        return moves;
    for (const QVariant &bar : reply->value(QStringLiteral("kList")).toList()) {
        const QVariantMap b = bar.toMap();
        const QDate day = QDate::fromString(b.value(QStringLiteral("stockdate")).toString(), QStringLiteral("yyyyMMdd"));
        const double close = b.value(QStringLiteral("realprice")).toDouble();
        const double previous = b.value(QStringLiteral("yesterday")).toDouble();
        // A close of 3010 after 3000 gives 1, 2990 gives -1 and 3000 gives 0. Bars whose date
        // cannot be read are left out.
        if (day.isValid())
            moves.insert(day, close > previous ? 1 : close < previous ? -1 : 0);
    }
    return moves;
}

// Takes the lock once for the handlers below, which do not lock in their own bodies. An operation
// not handled here gives an empty map, not a refusal.
QVariantMap MarketVoteStandin::boardAnswer(const QString &operation, const QMap<QString, QString> &fields, const QString &userId)
{
    if (userId.isEmpty())
        return boardRefusal(QStringLiteral("请先登录"));
    QMutexLocker lock(&m_mutex);
    if (operation == QLatin1String("findDapanRanking"))
        return findDapanRanking(fields, userId);
    if (operation == QLatin1String("findVoteResultHistory"))
        return findVoteResultHistory();
    if (operation == QLatin1String("inviteFriendsToVote"))
        return inviteFriendsToVote(fields, userId);
    return {};
}

QVariantMap MarketVoteStandin::findDapanRanking(const QMap<QString, QString> &fields, const QString &userId)
{
    struct Row {
        Vote who;
        int count = 0;
        int right = 0;
        double rate = 0;
    };
    QHash<QString, Row> rows;
    const QHash<QDate, int> moves = indexMoves();
    // The closed days: every past trading day of the seeded weeks.
    for (const QDate &date : pastTradingDays(kSeededDays, false)) {
        const int move = moves.value(date);
        for (const Vote &v : sentVotes(date)) {
            Row &r = rows[v.userId];
            // The days come oldest first, so the name, picture and VIP mark that remain are those
            // of the user's newest vote on a closed day.
            r.who = v;
            ++r.count;
            // A day without a move adds to the count but makes neither side right.
            if ((v.viewType == QLatin1String("1") && move > 0) || (v.viewType == QLatin1String("0") && move < 0))
                ++r.right;
        }
    }
    QList<Row> list;
    for (Row &r : rows) {
        // Percent with one decimal: 2 right of 3 gives 2000 / 3 = 666.7, rounded to 667, then
        // 66.7.
        r.rate = r.count > 0 ? std::round(1000.0 * r.right / r.count) / 10.0 : 0;
        list << r;
    }
    const bool byRate = fields.value(QStringLiteral("sortType")) == QLatin1String("2");
    std::sort(list.begin(), list.end(), [byRate](const Row &a, const Row &b) {
        const double ka = byRate ? a.rate : a.count;
        const double kb = byRate ? b.rate : b.count;
        if (ka != kb)
            return ka > kb;
        // Rows come out of a hash in no fixed order and std::sort does not keep ties in place, so
        // the numeric user id settles them and the ranking stays the same between requests.
        return a.who.userId.toLongLong() < b.who.userId.toLongLong();
    });
    constexpr int kRows = 30;
    QList<Row> shown = list.mid(0, kRows);
    // The reader sees himself when he voted, also below the first thirty.
    const bool listed = std::any_of(shown.begin(), shown.end(), [&](const Row &r) { return r.who.userId == userId; });
    // The reader's row is appended after the thirty, so the list can hold 31. A reader with no
    // vote on a closed day has no row to add.
    if (!listed) {
        for (const Row &r : std::as_const(list)) {
            if (r.who.userId == userId)
                shown << r;
        }
    }
    QVariantList out;
    for (const Row &r : std::as_const(shown)) {
        out << QVariantMap{{QStringLiteral("userId"), r.who.userId},
                           {QStringLiteral("headurl"), r.who.headurl},
                           {QStringLiteral("name"), r.who.name},
                           {QStringLiteral("count"), r.count},
                           {QStringLiteral("rcount"), r.right},
                           {QStringLiteral("rate"), r.rate},
                           {QStringLiteral("isVip"), r.who.isVip}};
    }
    return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("rankingList"), out}};
}

// One entry per trading day up to and including the vote day, oldest first. With 13 rise votes of
// 20 the share is 65.
QVariantMap MarketVoteStandin::findVoteResultHistory()
{
    QVariantList out;
    for (const QDate &date : pastTradingDays(kSeededDays, true)) {
        const QList<Vote> votes = sentVotes(date);
        // A day without votes is left out, which also keeps the division below from having a zero
        // divisor.
        if (votes.isEmpty())
            continue;
        const auto up = std::count_if(votes.begin(), votes.end(), [](const Vote &v) { return v.viewType == QLatin1String("1"); });
        const double rate = std::round(1000.0 * double(up) / double(votes.size())) / 10.0;
        out << QVariantMap{{QStringLiteral("viewDate"), date.toString(QStringLiteral("yyyy-MM-dd"))}, {QStringLiteral("upRate"), rate}};
    }
    return QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("kList"), out}};
}

QVariantMap MarketVoteStandin::inviteFriendsToVote(const QMap<QString, QString> &fields, const QString &userId)
{
    const QStringList ids = fields.value(QStringLiteral("userIds")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return boardRefusal(QStringLiteral("请选择好友"));
    // Without an account store the friend list is empty, so the first id is refused.
    const QStringList friends = m_accounts ? friend_index::friendsOf(*m_accounts, userId) : QStringList();
    // Every id is checked before one is stored: a single stranger refuses the whole request and
    // leaves the earlier invitations unchanged.
    for (const QString &id : ids) {
        if (!friends.contains(id.trimmed()))
            return boardRefusal(QStringLiteral("只能邀请你的好友"));
    }
    const QString message = fields.value(QStringLiteral("viewMessage"));
    if (countedLength(message) > kMaxReason)
        return boardRefusal(QStringLiteral("邀请内容超过140字"));
    // The invitation marks the day (a vote, when there is one, says more).
    QStringList &list = m_invited[userId][voteDay()];
    // Ids are trimmed as in the check above and stored once per vote day, so "12, 12" or a
    // repeated request adds 12 a single time.
    for (const QString &id : ids) {
        if (!list.contains(id.trimmed()))
            list << id.trimmed();
    }
    save();
    return QVariantMap{{QStringLiteral("success"), true}};
}
