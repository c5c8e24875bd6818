/*
 * Answers the four watch-list operations on the accounts of the store. Each handler first finds
 * the session's account, then works on its copy of the list and, where something changed, hands
 * the whole account back with updateAccount(). Codes from a request pass through normalCode()
 * before they are compared or stored, so a stock has one spelling in the list. The market decides
 * what may be added and supplies the names shown by "view".
 */
#include "WatchListRoutes.h"

#include "AccountStore.h"
#include "SimulatedMarket.h"
#include "SocialStore.h"
#include "StandinCommon.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString kWatchListApiBase = QStringLiteral("/qmx/");
const QString kWatchListServlet = QStringLiteral("stock/mystock");

StandinReply watchListNotSignedIn()
{
    return StandinReply::json(refusalErrmsg(QStringLiteral("请先登录")));
}

// A stock that may be kept on a watch list: an entry of the market's list that is neither a plate
// nor a shortcut code.
const StockListingEntry *stockEntry(const SimulatedMarket &market, const QString &code)
{
    if (code.isEmpty() || code.startsWith(QLatin1String("s_")))
        return nullptr;
    const StockListingEntry *e = market.entry(code);
    // The entry's own fdm must equal the code asked for, so a match under any other spelling or
    // key does not get into a list.
    if (!e || e->fdm != code || e->type == QLatin1String("bk") || e->type == QLatin1String("kj"))
        return nullptr;
    return e;
}

// One entry of the "view" reply. The entry's id is the user's id and the stock's id together, so
// it stays the same across a restart and differs between users.
QVariantMap entryObject(const QString &userId, const QString &code, const StockListingEntry *e, int position)
{
    bool numeric = false;
    qint64 stockId = e ? e->stockId.toLongLong(&numeric) : 0;
    // Without an entry, or with an id that is not a number, the place in the list stands in: the
    // first stock gets 1. Such an id changes when the list is reordered.
    if (!numeric)
        stockId = position + 1;
    return {
        {QStringLiteral("fullcode"), code},
        {QStringLiteral("mystockid"), userId.toLongLong() * 100000 + stockId},
        {QStringLiteral("stockid"), stockId},
        {QStringLiteral("stockname"), e ? e->jc : QString()},
        {QStringLiteral("stockpy"), e ? e->py : QString()},
        {QStringLiteral("stockreals"), QStringLiteral("s_") + code},
    };
}

} // namespace

namespace watchlist_routes {

QString normalCode(const QString &code)
{
    return code.trimmed().toLower();
}

std::optional<QStringList> applySortNums(const QStringList &held, const QString &sortNums)
{
    // At most nine digits, so the number always fits the conversion below; a minus sign is
    // allowed.
    static const QRegularExpression piece(QStringLiteral(R"(^\s*([A-Za-z0-9_]+)\s*:\s*(-?\d{1,9})\s*$)"));
    if (sortNums.trimmed().isEmpty())
        return std::nullopt;
    QHash<QString, qint64> rank;
    // Empty pieces are not skipped, so a trailing comma makes the whole text malformed.
    for (const QString &part : sortNums.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = piece.match(part);
        if (!m.hasMatch())
            return std::nullopt;
        const QString code = normalCode(m.captured(1));
        // Compared after normalCode(), so "SH600000:1,sh600000:2" counts as naming one code twice.
        if (rank.contains(code))
            return std::nullopt;
        rank.insert(code, m.captured(2).toLongLong());
    }
    QStringList named;
    QStringList rest;
    for (const QString &code : held)
        (rank.contains(code) ? named : rest).append(code);
    // Held a, b, c, d with "c:5,a:9,x:7" gives named a, c and rest b, d, so the result is a, c, b,
    // d; x is not held and drops out. The stable sort keeps stocks of equal N in their present
    // order. The result always has exactly the codes of `held`.
    std::stable_sort(named.begin(), named.end(),
                     [&](const QString &a, const QString &b) { return rank.value(a) > rank.value(b); });
    return named + rest;
}

} // namespace watchlist_routes

void installWatchListRoutes(StandinServer &server, std::shared_ptr<AccountStore> store,
                            std::shared_ptr<const SimulatedMarket> market)
{
    using watchlist_routes::normalCode;

    server.addRoute(kWatchListApiBase, kWatchListServlet, QStringLiteral("view"), [store, market](const StandinRequest &r) {
        // A session whose user id finds no account is answered like a missing session.
        const std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return watchListNotSignedIn();
        // "userId" names whose list: the session's own, or a friend's on the friend's home page.
        const QString named = r.field(QStringLiteral("userId"));
        std::optional<StandinAccount> owner = me;
        if (!named.isEmpty() && named != me->userId) {
            // Friendship is checked before the other account is looked up, and both failures give
            // the same refusal, so the reply does not tell whether the user exists.
            owner = store->social().areFriends(me->userId, named) ? store->account(named) : std::nullopt;
            if (!owner)
                return StandinReply::json(refusalErrmsg(QStringLiteral("只能查看好友的自选股")));
        }
        QVariantList entries;
        // A code the market no longer lists stays in the reply with an empty name. The size of
        // entries before the append is the stock's place, counted from 0.
        for (const QString &code : owner->watchList)
            entries.append(entryObject(owner->userId, code, market->entry(code), int(entries.size())));
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("mystocks"), entries}});
    });

    server.addRoute(kWatchListApiBase, kWatchListServlet, QStringLiteral("add"), [store, market](const StandinRequest &r) {
        std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return watchListNotSignedIn();
        const QString code = normalCode(r.field(QStringLiteral("fullcode")));
        // Checked before the list is searched, so an unknown code is refused rather than reported
        // as a repeat.
        if (!stockEntry(*market, code))
            return StandinReply::json(refusalErrmsg(code.isEmpty() ? QStringLiteral("请选择要添加的股票")
                                                             : QStringLiteral("股票代码%1不存在").arg(code)));
        const bool repeat = me->watchList.contains(code);
        // `me` is a copy; the new code is kept only through updateAccount(). A repeat leaves the
        // list and its order alone and still succeeds.
        if (!repeat) {
            me->watchList.append(code);
            store->updateAccount(*me);
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("repeat"), repeat}});
    });

    server.addRoute(kWatchListApiBase, kWatchListServlet, QStringLiteral("deleteByFdms"), [store](const StandinRequest &r) {
        std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return watchListNotSignedIn();
        QSet<QString> codes;
        // Blank pieces are dropped, so " , " leaves nothing and is refused, while
        // "SH600000,,sz000001" names two stocks.
        for (const QString &code : r.field(QStringLiteral("fdms")).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!normalCode(code).isEmpty())
                codes.insert(normalCode(code));
        if (codes.isEmpty())
            return StandinReply::json(refusalErrmsg(QStringLiteral("请选择要删除的股票")));
        const qsizetype before = me->watchList.size();
        me->watchList.removeIf([&](const QString &code) { return codes.contains(code); });
        // Codes that were not in the list are no error; the account is written back only when
        // something was removed.
        if (me->watchList.size() != before)
            store->updateAccount(*me);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    });

    server.addRoute(kWatchListApiBase, kWatchListServlet, QStringLiteral("updateSort"), [store](const StandinRequest &r) {
        std::optional<StandinAccount> me = store->account(r.sessionUserId);
        if (!me)
            return watchListNotSignedIn();
        const std::optional<QStringList> order =
            watchlist_routes::applySortNums(me->watchList, r.field(QStringLiteral("sortNums")));
        if (!order)
            return StandinReply::json(refusalErrmsg(QStringLiteral("排序格式错误")));
        // An order that changes nothing succeeds without a write.
        if (*order != me->watchList) {
            me->watchList = *order;
            store->updateAccount(*me);
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    });
}
