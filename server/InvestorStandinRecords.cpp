// The investor game's rankings, operation records, cancelling and fund holders (InvestorStandin.h).
#include "InvestorStandin.h"

#include "AccountStore.h"
#include "SocialStore.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRecordsPage = 10;
constexpr int kHoldersPage = 10;

// Rounds to whole cents, 12.346 becoming 12.35, so that repeated additions and subtractions of
// money do not gather small binary remainders.
double toCents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

QString money(double v)
{
    return QString::number(v, 'f', 2);
}

struct Entry {
    QString createTime;
    QVariantMap row;
};

} // namespace

// The total is built from the two figures the row itself sends, so they add up. holders() starts
// from this row and adds its own keys.
QVariantMap InvestorStandin::rankRow(const Player &p) const
{
    const double stock = toCents(stockAssets(p));
    const double fund = fundObject(p).value(QStringLiteral("tolAssets")).toDouble();
    QVariantMap row = avatarOf(p.userId);
    row.insert({{QStringLiteral("userId"), p.userId},
                {QStringLiteral("name"), nameOf(p.userId)},
                {QStringLiteral("type"), true},
                {QStringLiteral("stockAssets"), stock},
                {QStringLiteral("fundAssets"), fund},
                {QStringLiteral("tolAssets"), toCents(stock + fund)}});
    return row;
}

QVariantMap InvestorStandin::avatarOf(const QString &userId) const
{
    const auto a = m_accounts ? m_accounts->account(userId) : std::nullopt;
    return {{QStringLiteral("headUrl"), a ? a->headurl : QString()}, {QStringLiteral("isVip"), a ? qint64(a->isVip) : 0}};
}

// playerFor() may add the asking user to m_players, so this cannot be const. Friends are only
// looked up, and one who does not play is left out, not made a player.
QVariantList InvestorStandin::friendRank(const QString &userId)
{
    QVariantList list{rankRow(playerFor(userId))};
    if (!m_accounts)
        return list;
    for (const QString &friendId : m_accounts->social().friendsOf(userId)) {
        const auto it = m_players.constFind(friendId);
        if (it != m_players.cend())
            list << rankRow(*it);
    }
    return list;
}

QVariantList InvestorStandin::records(const Player &p, const QString &fullcode, const QString &before) const
{
    QList<Entry> entries;
    for (const Order &o : p.orders) {
        const int opp = o.cancelled ? -1 : o.filled ? 1 : 0;
        // A filled order shows the price it was filled at, which can differ from its own: a buy at
        // 10.50 that met an ask of 10.45 reads 10.45.
        const double price = o.filled ? o.fillPrice : o.price;
        const QString msg = QStringLiteral("%1 %2(%3) %4股，价格%5")
                                .arg(o.buy ? QStringLiteral("买入") : QStringLiteral("卖出"), o.stockName, o.fullcode.right(6))
                                .arg(o.stockNum)
                                .arg(money(price));
        const QString tip = opp == 1 ? QStringLiteral("已成交") : opp == 0 ? QStringLiteral("未成交") : QStringLiteral("已撤单");
        // The id is the order number times 10 plus 1, so order 57 has id 571, the value
        // undoPendOrder() expects as oppId.
        entries << Entry{o.createTime,
                         {{QStringLiteral("id"), o.orderId * 10 + 1},
                          {QStringLiteral("orderId"), o.orderId},
                          {QStringLiteral("userId"), p.userId.toLongLong()},
                          {QStringLiteral("createTime"), o.createTime},
                          {QStringLiteral("fullcode"), o.fullcode},
                          {QStringLiteral("opp"), opp},
                          {QStringLiteral("msg"), msg},
                          {QStringLiteral("tip"), tip}}};
    }
    // Fund events belong to no stock, so they appear only when no code is asked for. Their ids
    // number them by place in the list: the third event of account 12 gets 12003.
    if (fullcode.isEmpty()) {
        qint64 n = 0;
        for (const FundEvent &e : p.fundEvents) {
            ++n;
            const QString msg = e.subscribe ? QStringLiteral("申购 %1基金 %2元，%3份").arg(nameOf(e.owner), money(e.amount), money(e.units))
                                            : QStringLiteral("赎回 %1基金 %2份，收回%3元").arg(nameOf(e.owner), money(e.units), money(e.amount));
            entries << Entry{e.createTime,
                             {{QStringLiteral("id"), p.accountId * 1000 + n},
                              {QStringLiteral("orderId"), 0},
                              {QStringLiteral("userId"), p.userId.toLongLong()},
                              {QStringLiteral("createTime"), e.createTime},
                              {QStringLiteral("fullcode"), QString()},
                              {QStringLiteral("opp"), 1},
                              {QStringLiteral("msg"), msg},
                              {QStringLiteral("tip"), QStringLiteral("已成交")}}};
        }
    }
    // The times are fixed-width yyyyMMddHHmmss text, so comparing strings compares moments.
    // Entries of the same second keep the order they were added in, orders ahead of fund events.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.createTime > b.createTime; });
    QVariantList page;
    for (const Entry &e : entries) {
        if (!fullcode.isEmpty() && e.row.value(QStringLiteral("fullcode")).toString() != fullcode)
            continue;
        // An entry made in the very second of before is left out too. Both filters run ahead of
        // the size check, so skipped entries use up no place on the page.
        if (!before.isEmpty() && e.createTime >= before)
            continue;
        page << e.row;
        if (page.size() == kRecordsPage)
            break;
    }
    return page;
}

QVariantMap InvestorStandin::undoPendOrder(Player &p, const QMap<QString, QString> &fields)
{
    const qint64 orderId = fields.value(QStringLiteral("orderId")).toLongLong();
    const qint64 oppId = fields.value(QStringLiteral("oppId")).toLongLong();
    const auto order = std::find_if(p.orders.begin(), p.orders.end(), [&](const Order &o) {
        return o.orderId == orderId && o.orderId * 10 + 1 == oppId;
    });
    auto refuse = [](const QString &message) {
        return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}};
    };
    if (orderId == 0 || order == p.orders.end())
        return refuse(QStringLiteral("没有这笔委托"));
    if (order->filled || order->cancelled)
        return refuse(order->filled ? QStringLiteral("委托已成交，不能撤单") : QStringLiteral("委托已撤销"));
    // The mark makes a second request for this order stop at the check above, so its cash or
    // shares are released once. The method does not save.
    order->cancelled = true;
    if (order->buy) {
        // 300 shares at 12.34 give back 3702.00. The cap keeps freezeCash from going below zero,
        // and what leaves it enters cash, so their sum stays the same.
        const double frozen = toCents(order->price * double(order->stockNum));
        const double released = std::min(frozen, p.freezeCash);
        p.freezeCash = toCents(p.freezeCash - released);
        p.cash = toCents(p.cash + released);
    } else {
        for (Position &pos : p.positions) {
            if (pos.fullcode != order->fullcode)
                continue;
            // stockNum leaves out frozen shares, so cancelling a sale of 500 moves 500 from
            // freezeNum back to it.
            const qint64 released = std::min(order->stockNum, pos.freezeNum);
            pos.freezeNum -= released;
            pos.stockNum += released;
        }
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("撤单成功")}};
}

QVariantList InvestorStandin::holders(const QString &owner, int page) const
{
    QList<QVariantMap> rows;
    for (const Player &p : m_players) {
        for (const Holding &h : p.holdings) {
            if (h.owner != owner || h.fundNum <= 0)
                continue;
            const double holdCash = holdingValue(h);
            QVariantMap row = rankRow(p);
            row[QStringLiteral("holdCash")] = holdCash;
            // A gain is positive: units bought for 1000.00 and now worth 1050.00 give 50.00.
            row[QStringLiteral("losses")] = toCents(holdCash - h.cost);
            row[QStringLiteral("freezeCash")] = h.freezeCash;
            row[QStringLiteral("fundNum")] = QString::number(h.fundNum, 'f', 2);
            row[QStringLiteral("fundValue")] = QString::number(sentUnitValue(owner), 'f', 4);
            rows << row;
        }
    }
    // m_players is a hash with no fixed order, so equal holdings are ranked by userId; otherwise a
    // holder could show up on two pages or on none.
    std::sort(rows.begin(), rows.end(), [](const QVariantMap &a, const QVariantMap &b) {
        const double x = a.value(QStringLiteral("holdCash")).toDouble(), y = b.value(QStringLiteral("holdCash")).toDouble();
        return x != y ? x > y : a.value(QStringLiteral("userId")).toString() < b.value(QStringLiteral("userId")).toString();
    });
    QVariantList list;
    // A page below 1 counts as 1, page 3 starts at index 20, and a page past the end gives an
    // empty list. Widening before the multiplication keeps a huge page number from overflowing
    // int.
    const qsizetype first = qsizetype(std::max(page, 1) - 1) * kHoldersPage;
    for (qsizetype i = first; i < rows.size() && i < first + kHoldersPage; ++i)
        list << rows.at(i);
    return list;
}
