/*
 * Runs a stock-and-fund investment game over a simulated market. Each player has a stock account
 * and a separate fund wallet; friends buy units of a player's fund, priced from the total of that
 * player's stock account. A request enters through the routes set up at the end, then answer()
 * takes the lock, seeds the demo players once, settles waiting orders and only then reads or
 * changes a player. The private helpers take no lock themselves and rely on the caller holding
 * m_mutex. Players live in m_players, read from the kept file at construction and written back
 * whole after changes.
 */
#include "InvestorStandin.h"

#include "core/ChinaTime.h"

#include "AccountStore.h"
#include "SimulatedMarket.h"
#include "SocialStore.h"
#include "StandinCommon.h"
#include "StandinMix.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {

const QString kInvestorBase = QStringLiteral("/qmxfund/");
const QString kInvestorFirstDemoUser = QStringLiteral("10001");
// Weekdays of history given to a demo player, today included: seed() steps back 249 weekdays from
// the session day.
constexpr int kSeededDays = 250;
// getFundValueList answers with at most this many of the newest days; getFundValueMoreList gives
// the whole history.
constexpr int kShortDays = 20;

// The order routes' refusals: the order screens show "message".
QVariantMap orderRefusal(const QString &message)
{
    return {{QStringLiteral("success"), false}, {QStringLiteral("message"), message}};
}

// A number in [0, 1) from two seeds.
double unitOfMix(quint32 a, quint32 b)
{
    // The divisor is 2^32, so even the largest 32-bit mix stays below 1.
    return double(standinMix(a, b)) / 4294967296.0;
}

// Rounds money to two decimals, 1234.567 becoming 1234.57. Balances go through it after sums and
// products, so that floating-point dust does not build up in the stored values.
double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Moves back at least one day even when the given day is itself a weekday: a Monday gives the
// Friday before it.
QDate previousWeekday(QDate d)
{
    do
        d = d.addDays(-1);
    while (!isWeekday(d));
    return d;
}

// A count of 0 returns the day unchanged, without checking that it is a weekday.
QDate weekdaysBefore(QDate d, int count)
{
    for (int i = 0; i < count; ++i)
        d = previousWeekday(d);
    return d;
}

// Counts from 9:30, so 5400 seconds gives 11:00:00. The offsets used here stay below 7000, which
// keeps the invented trades before 11:27 in the morning.
QString tradeTimeText(const QDate &day, int secondsAfterOpen)
{
    return ChinaTime::at(day, QTime(9, 30).addSecs(secondsAfterOpen)).toString(QStringLiteral("yyyyMMddHHmmss"));
}

// The number feeds account ids, order ids and the random draws, so the same id must give the same
// number. An id that does not parse as an unsigned 32-bit number falls back to its hash.
quint32 idNumber(const QString &userId)
{
    bool ok = false;
    const quint32 n = userId.toUInt(&ok);
    return ok ? n : quint32(qHash(userId));
}

} // namespace

InvestorStandin::InvestorStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                                 const QString &path)
    : m_accounts(std::move(accounts)), m_market(std::move(market)), m_kept(path)
{
    // Only the file is read here. The demo players wait for the first call that needs them, so
    // constructing the game asks the market for no quotes.
    load();
}

InvestorStandin::~InvestorStandin() = default;

// The order matters: seed() gives a player units in the funds of those who follow in this list,
// wrapping round at the end.
QStringList InvestorStandin::seededPlayers()
{
    return {kInvestorFirstDemoUser, QStringLiteral("10003"), QStringLiteral("10004"), QStringLiteral("10005"),
            QStringLiteral("10006")};
}

// Takes the date of the first listed stock whose quote has a valid one and stops there, which
// spares quoting the rest. With no such quote it falls back to the China date, moved back to a
// weekday if needed.
QDate InvestorStandin::sessionDay() const
{
    for (const StockListingEntry &e : m_market->listing()) {
        if (const auto q = m_market->quote(e.fdm); q && q->date.isValid())
            return q->date;
    }
    QDate d = m_market->chinaNow().date();
    while (!isWeekday(d))
        d = d.addDays(-1);
    return d;
}

// Without an account the name is made from the last four characters of the id, so 10003 is shown
// as 玩家0003.
QString InvestorStandin::nameOf(const QString &userId) const
{
    if (m_accounts) {
        if (const auto a = m_accounts->account(userId))
            return a->name;
    }
    return QStringLiteral("玩家") + userId.right(4);
}

// Builds one invented order record without touching any balance; the caller books the money and
// shares itself. A filled one trades at its own price in the moment it was placed, while a waiting
// one keeps fill price 0 and an empty fill time.
InvestorStandin::Order InvestorStandin::seededOrder(qint64 orderId, const Position &stock, bool buy, double price,
                                                    qint64 num, const QString &time, bool filled)
{
    Order o;
    o.orderId = orderId;
    o.fullcode = stock.fullcode;
    o.stockName = stock.stockName;
    o.buy = buy;
    o.price = price;
    o.stockNum = num;
    o.filled = filled;
    o.fillPrice = filled ? price : 0.0;
    o.createTime = time;
    o.fillTime = filled ? time : QString();
    return o;
}

// Derives the three numbers from the user id, so they come out the same each time: 10001 gives
// 5010001, 6010001 and 7010001. The player is returned but not stored. firstDay decides how far
// back netValues() reaches.
InvestorStandin::Player InvestorStandin::makePlayer(const QString &userId, const QDate &created) const
{
    const quint32 n = idNumber(userId);
    Player p;
    p.userId = userId;
    p.accountId = 5000000 + qint64(n % 1000000);
    p.fundAccountId = 6000000 + qint64(n % 1000000);
    p.fundId = 7000000 + qint64(n % 1000000);
    p.cash = kStartingCash;
    p.fundCash = kStartingCash;
    p.createTime = tradeTimeText(created, 0);
    p.firstDay = created;
    return p;
}

// Creates the demo players that the file did not supply. It works in two passes, because pricing a
// fund needs the owner's finished stock account. The draws come from the market's seed and the
// user id, so the same market and day give the same players.
void InvestorStandin::seed()
{
    if (m_seeded)
        return;
    // Set before the work starts; later calls return at once, which lets each entry point call
    // seed() freely.
    m_seeded = true;
    const QDate today = sessionDay();
    const QDate first = weekdaysBefore(today, kSeededDays - 1);
    const quint32 seed = quint32(m_market->seed());
    // These are pointers to listing entries, so the listing must stay in place until seeding ends.
    QList<const StockListingEntry *> stocks;
    for (const StockListingEntry &e : m_market->listing()) {
        // Only the chosen ones are quoted: a first quote walks the code's whole history.
        if (e.type == QLatin1String("gp"))
            stocks << &e;
    }
    const QStringList players = seededPlayers();
    for (int pi = 0; pi < players.size(); ++pi) {
        const QString &id = players.at(pi);
        // A player read from the file keeps the trades already made.
        if (m_players.contains(id))
            continue;
        Player p = makePlayer(id, first);
        const quint32 ps = standinMix(seed, idNumber(id));
        // Three to five picks, fewer if fewer stocks are listed. It is an upper bound on the
        // positions, since repeated, unpriced or unaffordable picks are dropped without a
        // replacement.
        const int count = stocks.isEmpty() ? 0 : qMin<int>(int(stocks.size()), 3 + int(ps % 3));
        QStringList taken;
        for (int k = 0; k < count; ++k) {
            const StockListingEntry *e = stocks.at(int(standinMix(ps, 11 + k) % quint32(stocks.size())));
            if (taken.contains(e->fdm))
                continue;
            taken << e->fdm;
            const auto q = m_market->quote(e->fdm);
            // The previous close is the base for the invented prices, with the listing's own close
            // as second choice. Without a quote the reference is 0 and the pick is dropped, which
            // also avoids dividing by a zero price below.
            const double reference = !q ? 0.0 : q->previousClose > 0 ? q->previousClose : e->close;
            if (reference <= 0)
                continue;
            Position pos;
            pos.fullcode = e->fdm;
            pos.stockName = e->jc;
            // Between 82% and 115% of the reference, so that some positions stand at a profit and
            // others at a loss.
            const double buy = cents(reference * (0.82 + 0.33 * unitOfMix(ps, 101 + k)));
            const double target = 80000.0 + 100000.0 * unitOfMix(ps, 201 + k);
            // Whole lots of 100 shares for a target of 80000 to 180000. A target of 100000 at
            // 12.50 gives 100000 / 1250 = 80 lots, or 8000 shares. At least one lot is taken, even
            // when it costs more than the target.
            const qint64 lots = qMax<qint64>(1, qint64(target / (buy * 100.0)));
            qint64 held = lots * 100;
            qint64 sold = 0;
            double sell = 0;
            // The sold shares come on top of those still held. With 500 held, 500 / 200 * 100 in
            // whole numbers is 200 sold, so the purchase booked below is for 700.
            if (k == 1 && held >= 200) {
                // Part of this one was sold higher up.
                sold = (held / 200) * 100;
                sell = cents(buy * (1.04 + 0.08 * unitOfMix(ps, 301)));
            }
            // Never more than the cash left, less a reserve.
            if (double(held + sold) * buy > p.cash - 50000.0)
                continue;
            // bprice is the total paid for all the shares bought, nprice the price per share, and
            // sprice the total that sales brought in.
            pos.bprice = cents(double(held + sold) * buy);
            pos.nprice = buy;
            pos.sprice = cents(double(sold) * sell);
            pos.stockNum = held;
            // From 5 to 124 weekdays ago. The partial sale below uses half of this, at least 2
            // days back, so it falls after the purchase and before today.
            const int daysBack = 5 + int(standinMix(ps, 401 + k) % 120);
            pos.createTime = tradeTimeText(weekdaysBefore(today, daysBack), int(standinMix(ps, 501 + k) % 7000));
            // User 10001 gets 1000101, 1000102 and so on for the picks. The offsets 10, 20, 50, 51
            // and 60 used below keep the player's other seeded orders apart from these.
            pos.orderId = qint64(idNumber(id)) * 100 + k + 1;
            // The trades behind the position, for its records.
            p.orders << seededOrder(pos.orderId, pos, true, buy, held + sold, pos.createTime, true);
            if (sold > 0)
                p.orders << seededOrder(pos.orderId + 10, pos, false, sell, sold,
                                        tradeTimeText(weekdaysBefore(today, daysBack / 2), 5400), true);
            if (k == 2 && held >= 200) {
                // A sell order waits, priced beyond the day's limit: its shares are frozen.
                pos.freezeNum = 100;
                // stockNum counts only the shares free to sell; what the player owns is stockNum
                // plus freezeNum. The 100 shares therefore move from one to the other and the
                // total stays the same.
                pos.stockNum = held - 100;
                p.orders << seededOrder(pos.orderId + 20, pos, false, cents(reference * 1.15), 100,
                                        tradeTimeText(previousWeekday(today), 3000), false);
            }
            p.cash -= pos.bprice;
            p.cash += pos.sprice;
            p.positions << pos;
        }
        if (id == kInvestorFirstDemoUser && !stocks.isEmpty()) {
            // Sold out at a profit: its trades stay in the records, the position (no shares) in no list.
            const StockListingEntry *e = stocks.at(int(standinMix(ps, 601) % quint32(stocks.size())));
            const auto q = m_market->quote(e->fdm);
            // A stock already picked is passed over, because fill() and sellStock() look a
            // position up by code and take the first match. There must be one position per code.
            if (!taken.contains(e->fdm) && q) {
                const double reference = q->previousClose > 0 ? q->previousClose : e->close;
                Position pos;
                pos.fullcode = e->fdm;
                pos.stockName = e->jc;
                pos.nprice = cents(reference * 0.9);
                // With a reference of 10.00, 1000 shares bought at 9.00 cost 9000 and sold at 9.70
                // bring 9700, so the cash ends 700 higher.
                pos.bprice = cents(1000 * pos.nprice);
                // What the sale brought is what its record says: 1000 shares at the price in cents.
                const double sellPrice = cents(reference * 0.97);
                pos.sprice = cents(1000 * sellPrice);
                pos.createTime = tradeTimeText(weekdaysBefore(today, 60), 3600);
                pos.orderId = qint64(idNumber(id)) * 100 + 50;
                p.cash += pos.sprice - pos.bprice;
                p.positions << pos;
                p.orders << seededOrder(pos.orderId, pos, true, pos.nprice, 1000, pos.createTime, true);
                p.orders << seededOrder(pos.orderId + 1, pos, false, sellPrice, 1000,
                                        tradeTimeText(weekdaysBefore(today, 20), 4200), true);
            }
            // A buy order waits, priced below the day's limit: its money is frozen.
            const StockListingEntry *e2 = stocks.at(int(standinMix(ps, 701) % quint32(stocks.size())));
            const auto q2 = m_market->quote(e2->fdm);
            const double reference2 = !q2 ? 0.0 : q2->previousClose > 0 ? q2->previousClose : e2->close;
            if (reference2 > 0) {
                // Only carries the code and name into seededOrder(). It is not added to the
                // positions, since nothing has been bought yet.
                Position named;
                named.fullcode = e2->fdm;
                named.stockName = e2->jc;
                const Order waiting = seededOrder(qint64(idNumber(id)) * 100 + 60, named, true, cents(reference2 * 0.85), 200,
                                                  tradeTimeText(today, 600), false);
                p.freezeCash = cents(waiting.price * double(waiting.stockNum));
                // The money moves from cash to freezeCash, for instance 8.50 * 200 = 1700.
                // stockAssets() counts both, so the waiting order leaves the account's total and
                // the fund's value unchanged.
                p.cash -= p.freezeCash;
                p.orders << waiting;
            }
        }
        p.cash = cents(p.cash);
        m_players.insert(id, p);
    }
    // Units in each other's funds, bought some weeks ago at that day's net value.
    for (int pi = 0; pi < players.size(); ++pi) {
        Player &p = m_players[players.at(pi)];
        // A player from the file who already holds units is left alone, otherwise each start would
        // buy again.
        if (!p.holdings.isEmpty())
            continue;
        // The added 77 gives this pass different draws from those that chose the stocks.
        const quint32 ps = standinMix(seed, idNumber(p.userId) + 77);
        const int count = p.userId == kInvestorFirstDemoUser ? 3 : 2;
        for (int k = 1; k <= count; ++k) {
            // k runs to 3 at most and the list has five players, so the ring never leads back to
            // the player's own fund. The last player's first holding is in the fund of the first.
            const QString owner = players.at((pi + k) % players.size());
            const QVariantList history = netValues(m_players.value(owner));
            const int back = 10 + int(standinMix(ps, k) % 100);
            // netValues() is oldest first, so with 250 entries and back = 10 the price is read at
            // index 239. A shorter history is clamped to its oldest day.
            const double price = history.isEmpty()
                                     ? 1.0
                                     : history.at(qMax(0, int(history.size()) - 1 - back)).toMap().value(
                                           QStringLiteral("fundValue")).toDouble();
            Holding h;
            h.owner = owner;
            h.cost = cents(100000.0 + 150000.0 * unitOfMix(ps, 10 + k));
            // Units have two decimals: 150000 at a value of 1.2 buys 125000.00 units.
            h.fundNum = std::round(h.cost / price * 100.0) / 100.0;
            p.fundEvents << FundEvent{owner, true, h.cost, h.fundNum, tradeTimeText(weekdaysBefore(today, back), 1800 + 600 * k)};
            if (k == 2 && p.userId == kInvestorFirstDemoUser)
                h.freezeCash = 5000; // a subscription waits for the close
            // The waiting subscription is paid for as well; fundObject() adds it back through the
            // holding's freezeCash, so the fund total still includes it.
            p.fundCash -= h.cost + h.freezeCash;
            p.holdings << h;
        }
        p.fundCash = cents(p.fundCash);
    }
    save();
}

// Finds the player or enrols one with the starting cash and no trades, saving at once. The result
// refers into m_players, so take it after any other insert and use it only under the lock.
InvestorStandin::Player &InvestorStandin::playerFor(const QString &userId)
{
    seed();
    auto it = m_players.find(userId);
    if (it == m_players.end()) {
        it = m_players.insert(userId, makePlayer(userId, sessionDay()));
        save();
    }
    return *it;
}

// Seeds first so that the demo players count. Unlike playerFor(), asking does not enrol the user.
bool InvestorStandin::isPlayer(const QString &userId)
{
    QMutexLocker lock(&m_mutex);
    seed();
    return m_players.contains(userId);
}

// Frozen money and frozen shares count in full, so placing an order does not change the total.
// Shares are valued at the last price, or at the previous close while there is no last price; a
// stock without a quote adds nothing. The fund wallet is left out.
double InvestorStandin::stockAssets(const Player &p) const
{
    double sum = p.cash + p.freezeCash;
    for (const Position &pos : p.positions) {
        const auto q = m_market->quote(pos.fullcode);
        const double price = !q ? 0.0 : (q->last > 0 ? q->last : q->previousClose);
        sum += price * double(pos.stockNum + pos.freezeNum);
    }
    return sum;
}

// The value rests on the owner's stock account alone, not on the units the owner holds. That is
// what lets players hold each other's funds without the calculation going round in circles. An
// unknown owner gives 1.0.
double InvestorStandin::unitValue(const QString &userId) const
{
    const auto it = m_players.constFind(userId);
    return it == m_players.cend() ? 1.0 : stockAssets(*it) / kFundUnits;
}

// Four decimals, as shown in the replies. buyFund() and sellFund() trade at this rounded value
// too, so the amounts agree with what the player sees.
double InvestorStandin::sentUnitValue(const QString &userId) const
{
    return std::round(unitValue(userId) * 10000.0) / 10000.0;
}

// The units at the unit value as sent: what a person works out from the reply.
double InvestorStandin::holdingValue(const Holding &h) const
{
    // For example, 1000.50 units at 1.2346 are 1235.2173, which becomes 1235.22.
    return cents(h.fundNum * sentUnitValue(h.owner));
}

// cash is what can still be spent, while tolAssets also includes the frozen money and the shares.
// An id that is not a number is sent as userId 0.
QVariantMap InvestorStandin::accountObject(const Player &p) const
{
    return {{QStringLiteral("accountId"), p.accountId},
            {QStringLiteral("fundId"), p.fundId},
            {QStringLiteral("cash"), p.cash},
            {QStringLiteral("freezeCash"), p.freezeCash},
            {QStringLiteral("createTime"), p.createTime},
            {QStringLiteral("tolAssets"), cents(stockAssets(p))},
            {QStringLiteral("userId"), p.userId.toLongLong()}};
}

// The fund wallet's counterpart of accountObject(): accountId is the fund account's number here,
// while fundId is the same in both. The total adds the units at their sent value and the money of
// subscriptions still waiting.
QVariantMap InvestorStandin::fundObject(const Player &p) const
{
    double sum = p.fundCash + p.fundFreezeCash;
    for (const Holding &h : p.holdings)
        sum += holdingValue(h) + h.freezeCash;
    return {{QStringLiteral("accountId"), p.fundAccountId},
            {QStringLiteral("fundId"), p.fundId},
            {QStringLiteral("cash"), p.fundCash},
            {QStringLiteral("freezeCash"), p.fundFreezeCash},
            {QStringLiteral("createTime"), p.createTime},
            {QStringLiteral("tolAssets"), cents(sum)},
            {QStringLiteral("userId"), p.userId.toLongLong()}};
}

QVariantList InvestorStandin::stockObjects(const Player &p) const
{
    QVariantList list;
    for (const Position &pos : p.positions) {
        // A position sold out is no holding: it leaves the list and the account's pie.
        if (pos.stockNum + pos.freezeNum <= 0)
            continue;
        const auto q = m_market->quote(pos.fullcode);
        // A stock without a quote keeps its row, with prices and rate 0. zjcj carries the last
        // price and zrsp the previous close.
        list << QVariantMap{{QStringLiteral("fullcode"), pos.fullcode},
                            {QStringLiteral("accountId"), p.accountId},
                            {QStringLiteral("createTime"), pos.createTime},
                            {QStringLiteral("orderId"), pos.orderId},
                            {QStringLiteral("stockName"), pos.stockName},
                            {QStringLiteral("stockNum"), pos.stockNum},
                            {QStringLiteral("freezeNum"), pos.freezeNum},
                            {QStringLiteral("userId"), p.userId.toLongLong()},
                            {QStringLiteral("zjcj"), q ? q->last : 0.0},
                            {QStringLiteral("zrsp"), q ? q->previousClose : 0.0},
                            {QStringLiteral("rate"), q ? std::round(q->rate() * 100.0) / 100.0 : 0.0},
                            {QStringLiteral("bprice"), pos.bprice},
                            {QStringLiteral("nprice"), pos.nprice},
                            {QStringLiteral("sprice"), pos.sprice}};
    }
    return list;
}

// Builds one row per fund held, joining the player's own figures with the owner's totals. An owner
// who is not in m_players still gets a row, with assets 0 and a unit value of 1.
QVariantList InvestorStandin::holdingObjects(const Player &p) const
{
    QVariantList list;
    for (const Holding &h : p.holdings) {
        const auto owner = m_players.constFind(h.owner);
        const double value = sentUnitValue(h.owner);
        const double holdCash = holdingValue(h);
        // Positive means a gain, despite the name. Units bought for 1000 and now worth 1100 give
        // losses 100 and rate 10, in percent.
        const double losses = cents(holdCash - h.cost);
        const double ownerStock = owner == m_players.cend() ? 0.0 : stockAssets(*owner);
        // fundObject() prices the owner's holdings from stock accounts, so this goes one step deep
        // and does not follow the funds further.
        const double ownerFund = owner == m_players.cend() ? 0.0 : fundObject(*owner).value(QStringLiteral("tolAssets")).toDouble();
        QVariantMap row = avatarOf(h.owner);
        // Inserted over the avatar's fields, so on a shared key the values given here win.
        row.insert(QVariantMap{{QStringLiteral("userId"), h.owner},
                            {QStringLiteral("name"), nameOf(h.owner)},
                            {QStringLiteral("viewRate"), !m_market->isRun()},
                            {QStringLiteral("type"), true},
                            {QStringLiteral("fundAssets"), cents(ownerFund)},
                            {QStringLiteral("stockAssets"), cents(ownerStock)},
                            {QStringLiteral("tolAssets"), cents(ownerFund + ownerStock)},
                            {QStringLiteral("holdCash"), holdCash},
                            {QStringLiteral("freezeCash"), h.freezeCash},
                            {QStringLiteral("losses"), losses},
                            {QStringLiteral("rate"), h.cost > 0 ? std::round(losses / h.cost * 10000.0) / 100.0 : 0.0},
                            {QStringLiteral("fundNum"), QString::number(h.fundNum, 'f', 2)},
                            {QStringLiteral("fundValue"), QString::number(value, 'f', 4)}});
        list << row;
    }
    return list;
}

// Gives one row per weekday from the player's first day to the session day, oldest first and never
// empty. seed() and answer() index into it and rely on both. Nothing is stored: the history is
// worked out again on each call.
QVariantList InvestorStandin::netValues(const Player &p) const
{
    const QDate last = sessionDay();
    QList<QDate> days;
    for (QDate d = last; d >= p.firstDay; d = previousWeekday(d))
        days.prepend(d);
    // Happens when the first day lies after the session day. One entry keeps the callers' last()
    // valid.
    if (days.isEmpty())
        days << last;
    const qsizetype n = days.size() - 1;
    // Taken from current prices, so the newest value follows the market, and the earlier ones
    // shift a little with it through the bend.
    const double target = stockAssets(p) / kFundUnits;
    // A seeded walk from 1 that is bent to end at today's value.
    const quint32 ps = standinMix(quint32(m_market->seed()), idNumber(p.userId) + 991);
    QList<double> walk{1.0};
    // Each step is at most 1.5% up or down. It is drawn from the day's Julian number rather than
    // its index, so a given day keeps its step as the history grows.
    for (qsizetype i = 1; i <= n; ++i)
        walk << walk.last() * (1.0 + (unitOfMix(ps, quint32(days.at(i).toJulianDay())) - 0.5) * 0.03);
    QVariantList list;
    for (qsizetype i = 0; i <= n; ++i) {
        // Spreads the gap evenly over the days: the first day stays at 1 and the last lands on the
        // target. If the walk ends at 1.10, the target is 1.20 and n is 10, day 5 is raised by
        // 0.05. A single day takes the target directly, which also avoids dividing by zero.
        const double bend = n == 0 ? target - walk.at(0) : (target - walk.at(n)) * double(i) / double(n);
        const double value = std::round((walk.at(i) + bend) * 10000.0) / 10000.0;
        // Row ids are the user's number times 10000 plus the place in the history, so user 10001
        // starts at 100010001.
        list << QVariantMap{{QStringLiteral("id"), qint64(idNumber(p.userId)) * 10000 + i + 1},
                            {QStringLiteral("userId"), p.userId.toLongLong()},
                            {QStringLiteral("fundDate"), days.at(i).toString(QStringLiteral("yyyyMMdd"))},
                            {QStringLiteral("fundValue"), value}};
    }
    return list;
}

// The entry used by the routes. It refuses a request without a session, and adjusts the avatar
// addresses to the request's port once the other overload has returned and released the lock.
QVariantMap InvestorStandin::answer(const QString &operation, const StandinRequest &request)
{
    if (request.sessionUserId.isEmpty())
        return refusalMsg(QStringLiteral("请先登录"));
    const QVariantMap reply = answer(operation, request.fields(), request.sessionUserId);
    return standinpictures::withAvatarAddresses(reply, request.port).toMap();
}

// Dispatches in four steps: stock orders, fund trades and friends' lists, the player's own main
// page, then reads that may name somebody else. An operation matching none of them is refused at
// the end. The session user, not the userId field, decides whose account is changed.
QVariantMap InvestorStandin::answer(const QString &operation, const QMap<QString, QString> &fields,
                                    const QString &sessionUser)
{
    QMutexLocker lock(&m_mutex);
    seed();
    // Must come before the dispatch, so that balances and lists in the reply already include
    // orders that the current prices fill.
    settleOrders();
    if (operation == QLatin1String("getMyOrder") || operation == QLatin1String("buyStock")
        || operation == QLatin1String("sellStock") || operation == QLatin1String("undoPendOrder")) {
        // Orders act on the session user's own stock account only.
        const QString named = fields.value(QStringLiteral("userId"));
        if (!named.isEmpty() && named != sessionUser)
            return orderRefusal(QStringLiteral("无权访问"));
        Player &p = playerFor(sessionUser);
        const QString account = fields.value(QStringLiteral("accountId"));
        // An empty or "0" accountId counts as not given. Text that is not a number converts to 0,
        // matches no account and is refused.
        if (!account.isEmpty() && account != QLatin1String("0") && account.toLongLong() != p.accountId)
            return orderRefusal(QStringLiteral("账户不存在"));
        if (operation == QLatin1String("getMyOrder"))
            return {{QStringLiteral("success"), true}, {QStringLiteral("stockList"), stockObjects(p)}};
        // The last branch needs no test of its own: the condition around this block lets through
        // four names, and the other three are dealt with by now.
        QVariantMap reply = operation == QLatin1String("buyStock")    ? buyStock(p, fields)
                            : operation == QLatin1String("sellStock") ? sellStock(p, fields)
                                                                      : undoPendOrder(p, fields);
        save();
        return reply;
    }
    if (operation == QLatin1String("findFriendsFund") || operation == QLatin1String("buyFund")
        || operation == QLatin1String("sellFund") || operation == QLatin1String("getMyFriendRank")) {
        const QString named = fields.value(QStringLiteral("userId"));
        if (!named.isEmpty() && named != sessionUser)
            return orderRefusal(QStringLiteral("无权访问"));
        // Answered before playerFor() is reached, so looking at friends' funds does not enrol the
        // user in the game.
        if (operation == QLatin1String("findFriendsFund"))
            return {{QStringLiteral("success"), true}, {QStringLiteral("fList"), friendsFunds(sessionUser)}};
        if (operation == QLatin1String("getMyFriendRank"))
            return {{QStringLiteral("success"), true}, {QStringLiteral("fList"), friendRank(sessionUser)}};
        Player &p = playerFor(sessionUser);
        QVariantMap reply = operation == QLatin1String("buyFund") ? buyFund(p, fields) : sellFund(p, fields);
        save();
        return reply;
    }
    QString named = fields.value(QStringLiteral("userId"));
    if (named.isEmpty())
        named = sessionUser;
    const bool own = named == sessionUser;
    if (operation == QLatin1String("viewMain") || operation == QLatin1String("getAllWithMe")) {
        // These two replies include the fund wallet and its holdings, which are shown to the
        // player alone.
        if (!own)
            return refusalMsg(QStringLiteral("无权访问"));
        const Player &p = playerFor(sessionUser);
        return {{QStringLiteral("success"), true},
                {QStringLiteral("myAccount"), accountObject(p)},
                {QStringLiteral("myFund"), fundObject(p)},
                {QStringLiteral("stockList"), stockObjects(p)},
                {QStringLiteral("friendFundList"), holdingObjects(p)}};
    }
    // The other reads may name another player, whose fund is public in the game.
    if (!own && !m_players.contains(named))
        return refusalMsg(QStringLiteral("该好友还没有参与投资达人"));
    // Can enrol only the session user, since another name that is not a player was refused just
    // above.
    const Player &p = playerFor(named);
    if (operation == QLatin1String("viewOppRecord")) {
        return {{QStringLiteral("success"), true},
                {QStringLiteral("orList"), records(p, fields.value(QStringLiteral("fullcode")), fields.value(QStringLiteral("time")))}};
    }
    if (operation == QLatin1String("viewHoldMyFund")) {
        // A missing or unreadable page converts to 0.
        return {{QStringLiteral("success"), true},
                {QStringLiteral("friendFundList"), holders(named, fields.value(QStringLiteral("page")).toInt())}};
    }
    // A friend's view has the stock account and its positions but neither myFund nor the fund
    // holdings.
    if (operation == QLatin1String("getAllWithFriend")) {
        return {{QStringLiteral("success"), true},
                {QStringLiteral("myAccount"), accountObject(p)},
                {QStringLiteral("stockList"), stockObjects(p)}};
    }
    if (operation == QLatin1String("getFundValueList") || operation == QLatin1String("getFundValueMoreList")) {
        QVariantList list = netValues(p);
        // Read before the list is cut and turned round, while the newest day is still last. last()
        // is valid because netValues() returns at least one row.
        const double value = list.last().toMap().value(QStringLiteral("fundValue")).toDouble();
        // The day before the newest, or the starting value 1.0 when the history has a single day.
        const double before = list.size() > 1 ? list.at(list.size() - 2).toMap().value(QStringLiteral("fundValue")).toDouble()
                                              : 1.0;
        // Has to precede the reversal: the tail of an oldest-first list is its newest 20 days.
        // Done afterwards, it would keep the oldest ones.
        if (operation == QLatin1String("getFundValueList") && list.size() > kShortDays)
            list = list.mid(list.size() - kShortDays);
        // The server sends the history newest first; the phones sort it.
        std::reverse(list.begin(), list.end());
        // rate is the change from the day before in percent with two decimals: 1.00 to 1.05 gives
        // 5.
        return {{QStringLiteral("success"), true},
                {QStringLiteral("fundList"), list},
                {QStringLiteral("value"), value},
                {QStringLiteral("rate"), before > 0 ? std::round((value - before) / before * 10000.0) / 100.0 : 0.0},
                {QStringLiteral("viewRate"), !m_market->isRun()}};
    }
    return refusalMsg(QStringLiteral("未知操作"));
}

// ---- orders ------------------------------------------------------------------------------------

namespace {

// A price or quantity as typed: a plain decimal number, nothing else.
bool readNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

QString InvestorStandin::nowText() const
{
    // The same fourteen-digit form as tradeTimeText(), so seeded and live records sort together as
    // plain text.
    return m_market->chinaNow().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// Returns a copy, which the caller can read after the lock is gone. An unknown user gets an empty
// list and is not enrolled.
QList<InvestorStandin::Order> InvestorStandin::ordersOf(const QString &userId)
{
    QMutexLocker lock(&m_mutex);
    seed();
    settleOrders();
    return m_players.value(userId).orders;
}

// Books a trade at the given price. The caller must have undone the order's freeze first: a
// purchase is paid from cash, and a sale only adds the money, because its shares left stockNum
// when the order was placed.
void InvestorStandin::fill(Player &p, Order &order, double price)
{
    order.filled = true;
    order.fillPrice = price;
    order.fillTime = nowText();
    auto pos = std::find_if(p.positions.begin(), p.positions.end(),
                            [&](const Position &x) { return x.fullcode == order.fullcode; });
    const double amount = cents(price * double(order.stockNum));
    if (order.buy) {
        if (pos == p.positions.end()) {
            Position fresh;
            fresh.fullcode = order.fullcode;
            fresh.stockName = order.stockName;
            fresh.createTime = order.fillTime;
            fresh.orderId = order.orderId;
            // Appending may move the list's storage, so pos is taken again afterwards instead of
            // being kept.
            p.positions << fresh;
            pos = p.positions.end() - 1;
        }
        // Shares frozen by a waiting sale still belong to the player and count in the average.
        const qint64 held = pos->stockNum + pos->freezeNum;
        // The average price weighted by shares, to three decimals. 100 shares at 10 plus 200
        // bought at 13 give (1000 + 2600) / 300 = 12. A position that was sold out has held 0, so
        // its old price drops out and the average starts afresh.
        pos->nprice = std::round((pos->nprice * double(held) + amount) / double(held + order.stockNum) * 1000.0) / 1000.0;
        pos->stockNum += order.stockNum;
        pos->bprice = cents(pos->bprice + amount);
        p.cash = cents(p.cash - amount);
    } else if (pos != p.positions.end()) {
        // A sale leaves the average price and the total paid as they were; only the proceeds grow.
        pos->sprice = cents(pos->sprice + amount);
        p.cash = cents(p.cash + amount);
    }
}

// Checks the input, then either trades at once or leaves the order waiting with its money frozen.
// A refusal returns before anything on the player changes.
QVariantMap InvestorStandin::buyStock(Player &p, const QMap<QString, QString> &fields)
{
    double price = 0, quantity = 0;
    if (!readNumber(fields.value(QStringLiteral("price")), price) || price <= 0)
        return orderRefusal(QStringLiteral("委托价格不正确"));
    // Whole lots of 100. The upper bound keeps the conversion to a 64-bit integer and the cost in
    // a sensible range.
    if (!readNumber(fields.value(QStringLiteral("stockNum")), quantity) || quantity <= 0
        || quantity != std::floor(quantity) || std::fmod(quantity, 100.0) != 0 || quantity > 1e12)
        return orderRefusal(QStringLiteral("买入股数须为100的正整数倍"));
    const QString code = fields.value(QStringLiteral("fullcode"));
    const StockListingEntry *e = m_market->entry(code);
    // An unknown code or a listing of another type leaves the quote empty and is refused, so e is
    // not null wherever it is used further down.
    const QVariantMap quote = e && e->type == QLatin1String("gp") ? m_market->rowObject(code) : QVariantMap();
    if (quote.isEmpty())
        return orderRefusal(QStringLiteral("没有这只股票"));
    const qint64 num = qint64(quantity);
    // Reckoned at the price the player named, even if the trade then happens at a lower ask.
    const double cost = cents(price * double(num));
    if (cost > p.cash)
        return orderRefusal(QStringLiteral("可用资金不足"));
    Order order;
    // Numbered by how many orders the player has: user 10001 with 4 orders gets 1000101004. Orders
    // must therefore stay in the list, since removing one would hand out a number twice.
    order.orderId = qint64(idNumber(p.userId)) * 100000 + 1000 + p.orders.size();
    order.fullcode = e->fdm;
    order.stockName = e->jc;
    order.buy = true;
    order.price = price;
    order.stockNum = num;
    order.createTime = nowText();
    const double ask = quote.value(QStringLiteral("sjw1")).toDouble();
    QString message;
    // Fills at the ask, not at the player's limit: 100 shares with a limit of 10.50 and an ask of
    // 10.20 cost 1020. With the market closed, no ask, or a limit below it, the order waits.
    if (m_market->isRun() && ask > 0 && price >= ask) {
        fill(p, order, ask);
        message = QStringLiteral("买入委托成功，已成交");
    } else {
        // Freezes the cost at the limit price. settleOrders() works out the same product to
        // release it, so the two must stay alike.
        p.cash = cents(p.cash - cost);
        p.freezeCash = cents(p.freezeCash + cost);
        message = QStringLiteral("买入委托成功，等待成交");
    }
    // The list stores a copy, so the order goes in after fill() has marked it.
    p.orders << order;
    return {{QStringLiteral("success"), true}, {QStringLiteral("message"), message}, {QStringLiteral("cash"), p.cash}};
}

// The mirror of buyStock(), with shares frozen in place of money. Any whole number of shares is
// accepted here, not just lots of 100.
QVariantMap InvestorStandin::sellStock(Player &p, const QMap<QString, QString> &fields)
{
    double price = 0, quantity = 0;
    if (!readNumber(fields.value(QStringLiteral("price")), price) || price <= 0)
        return orderRefusal(QStringLiteral("委托价格不正确"));
    if (!readNumber(fields.value(QStringLiteral("stockNum")), quantity) || quantity <= 0 || quantity != std::floor(quantity))
        return orderRefusal(QStringLiteral("卖出股数不正确"));
    const QString code = fields.value(QStringLiteral("fullcode"));
    const auto pos = std::find_if(p.positions.begin(), p.positions.end(),
                                  [&](const Position &x) { return x.fullcode == code; });
    // Compared with stockNum alone, so shares tied up in another waiting sale cannot be sold
    // twice.
    if (pos == p.positions.end() || quantity > double(pos->stockNum))
        return orderRefusal(QStringLiteral("可卖股数不足"));
    Order order;
    order.orderId = qint64(idNumber(p.userId)) * 100000 + 1000 + p.orders.size();
    order.fullcode = pos->fullcode;
    order.stockName = pos->stockName;
    order.buy = false;
    order.price = price;
    order.stockNum = qint64(quantity);
    order.createTime = nowText();
    const double bid = m_market->rowObject(code).value(QStringLiteral("bjw1")).toDouble();
    // Done for both outcomes: the shares are either gone with the sale or moved to freezeNum
    // below. fill() does not take them off.
    pos->stockNum -= order.stockNum;
    QString message;
    // Sells at the bid, which may be above the limit the player named. A missing bid reads as 0
    // and leaves the order waiting.
    if (m_market->isRun() && bid > 0 && price <= bid) {
        fill(p, order, bid);
        message = QStringLiteral("卖出委托成功，已成交");
    } else {
        pos->freezeNum += order.stockNum;
        message = QStringLiteral("卖出委托成功，等待成交");
    }
    p.orders << order;
    return {{QStringLiteral("success"), true}, {QStringLiteral("message"), message}};
}

// ---- funds -------------------------------------------------------------------------------------

QVariantList InvestorStandin::friendsFunds(const QString &userId)
{
    QVariantList list;
    if (!m_accounts)
        return list;
    // Looked up without playerFor(), so a user who has not joined stays out of the game and simply
    // holds 0 units.
    const Player *me = m_players.contains(userId) ? &m_players[userId] : nullptr;
    for (const QString &friendId : m_accounts->social().friendsOf(userId)) {
        const auto account = m_accounts->account(friendId);
        QVariantMap row{{QStringLiteral("userId"), friendId},
                        {QStringLiteral("name"), nameOf(friendId)},
                        {QStringLiteral("headUrl"), account ? account->headurl : QString()},
                        {QStringLiteral("isVip"), account ? qint64(account->isVip) : 0}};
        // A friend who is not a player stays in the list with type false and without the fund
        // fields.
        if (!m_players.contains(friendId)) {
            row[QStringLiteral("type")] = false;
            list << row;
            continue;
        }
        double units = 0;
        if (me) {
            for (const Holding &h : me->holdings)
                if (h.owner == friendId)
                    units += h.fundNum;
        }
        row[QStringLiteral("type")] = true;
        row[QStringLiteral("fundValue")] = QString::number(sentUnitValue(friendId), 'f', 4);
        row[QStringLiteral("fundNum")] = QString::number(units, 'f', 2);
        // What the units are worth today, for the fund page's "您持有…元".
        row[QStringLiteral("holdCash")] = cents(units * sentUnitValue(friendId));
        list << row;
    }
    return list;
}

QVariantMap InvestorStandin::buyFund(Player &p, const QMap<QString, QString> &fields)
{
    const QString owner = fields.value(QStringLiteral("frId"));
    // The owner must be a player and a friend, and not the buyer. Without an account store there
    // are no friendships to check, so the purchase is refused.
    if (owner == p.userId || !m_players.contains(owner) || !m_accounts || !m_accounts->social().areFriends(p.userId, owner))
        return orderRefusal(QStringLiteral("只能申购好友的基金"));
    double amount = 0;
    if (!readNumber(fields.value(QStringLiteral("price")), amount) || amount <= 0)
        return orderRefusal(QStringLiteral("申购金额不正确"));
    amount = cents(amount);
    if (amount > p.fundCash)
        return orderRefusal(QStringLiteral("您的现金不够,不能申购"));
    // The rounded value, so the units agree with the value on the page. The test after it also
    // keeps the division by value sound.
    const double value = sentUnitValue(owner);
    if (value <= 0)
        return orderRefusal(QStringLiteral("该基金暂不能申购"));
    auto h = std::find_if(p.holdings.begin(), p.holdings.end(), [&](const Holding &x) { return x.owner == owner; });
    if (h == p.holdings.end()) {
        // One holding per owner: a first purchase starts from an empty one and later purchases add
        // to it.
        p.holdings << Holding{owner, 0, 0, 0};
        h = p.holdings.end() - 1;
    }
    // 1000 at a value of 1.2346 buys 809.98 units.
    h->fundNum = std::round((h->fundNum + amount / value) * 100.0) / 100.0;
    h->cost = cents(h->cost + amount);
    p.fundCash = cents(p.fundCash - amount);
    p.fundEvents << FundEvent{owner, true, amount, std::round(amount / value * 100.0) / 100.0, nowText()};
    return {{QStringLiteral("success"), true},
            {QStringLiteral("message"), QStringLiteral("申购成功，买入%1份").arg(QString::number(amount / value, 'f', 2))},
            {QStringLiteral("cash"), p.fundCash}};
}

QVariantMap InvestorStandin::sellFund(Player &p, const QMap<QString, QString> &fields)
{
    const QString owner = fields.value(QStringLiteral("frId"));
    const auto h = std::find_if(p.holdings.begin(), p.holdings.end(), [&](const Holding &x) { return x.owner == owner; });
    // The friendship is checked for a sale too, not just for the purchase.
    if (owner == p.userId || h == p.holdings.end() || !m_accounts || !m_accounts->social().areFriends(p.userId, owner))
        return orderRefusal(QStringLiteral("您没有持有该基金"));
    double units = 0;
    if (!readNumber(fields.value(QStringLiteral("fundNum")), units) || units <= 0)
        return orderRefusal(QStringLiteral("赎回份数不正确"));
    // The small tolerance lets a player sell the full holding even if the stored units differ in
    // the last floating-point digits.
    if (units > h->fundNum + 1e-9)
        return orderRefusal(QStringLiteral("您持有的份数不够,不能赎回"));
    const double back = cents(units * sentUnitValue(owner));
    // The cost goes down in proportion, so that the profit of what is left stays as it was.
    h->cost = cents(h->cost * (1.0 - units / h->fundNum));
    // Comes after the cost, which divides by the old number of units. Selling 250 of 1000 units
    // that cost 1200 leaves 750 units at a cost of 900.
    h->fundNum = std::round((h->fundNum - units) * 100.0) / 100.0;
    p.fundCash = cents(p.fundCash + back);
    p.fundEvents << FundEvent{owner, false, back, units, nowText()};
    // A holding with no units left stays while a subscription waits in it, because dropping it
    // would lose that money from the fund total. h is not valid after the erase.
    if (h->fundNum <= 0 && h->freezeCash <= 0)
        p.holdings.erase(h);
    return {{QStringLiteral("success"), true},
            {QStringLiteral("message"), QStringLiteral("赎回成功，收回现金%1元").arg(QString::number(back, 'f', 2))}};
}

// Goes through every player's waiting orders, not just the caller's, because a fill changes the
// owner's fund value, which others see. Outside trading hours nothing is filled.
void InvestorStandin::settleOrders()
{
    if (!m_market->isRun())
        return;
    bool changed = false;
    for (Player &p : m_players) {
        for (Order &o : p.orders) {
            if (o.filled || o.cancelled)
                continue;
            const auto q = m_market->quote(o.fullcode);
            // A purchase fills once the last price is at or below its limit, a sale once it is at
            // or above. Without a quote or a last price the order goes on waiting.
            if (!q || q->last <= 0 || (o.buy ? q->last > o.price : q->last < o.price))
                continue;
            if (o.buy) {
                // The frozen money pays for it.
                const double frozen = cents(o.price * double(o.stockNum));
                // The frozen money goes back to cash first, because fill() takes the payment from
                // there. For 200 shares at 8.50, 1700 leaves freezeCash, passes through cash and
                // is spent. The lower bound of 0 absorbs rounding.
                p.freezeCash = cents(std::max(0.0, p.freezeCash - frozen));
                p.cash = cents(p.cash + frozen);
            } else {
                for (Position &pos : p.positions) {
                    // Only the freeze is lifted. The shares are not put back into stockNum, since
                    // they are now sold.
                    if (pos.fullcode == o.fullcode)
                        pos.freezeNum = std::max<qint64>(0, pos.freezeNum - o.stockNum);
                }
            }
            // Waiting orders trade at their own limit price, unlike the immediate fills, which use
            // the bid or ask. The cost thus equals the amount frozen.
            fill(p, o, o.price);
            changed = true;
        }
    }
    // One write after the whole pass, and none when nothing was filled.
    if (changed)
        save();
}

// Rebuilds m_players from the file. Absent keys read as 0, false or empty, so a record lacking
// some of them still loads. With no players in the file, seed() later supplies the demo ones.
void InvestorStandin::load()
{
    const QVariantMap root = m_kept.load().toVariantMap();
    for (const QVariant &v : root.value(QStringLiteral("players")).toList()) {
        const QVariantMap m = v.toMap();
        Player p;
        p.userId = m.value(QStringLiteral("userId")).toString();
        // The id is the key in m_players, so an entry without one is skipped.
        if (p.userId.isEmpty())
            continue;
        p.accountId = m.value(QStringLiteral("accountId")).toLongLong();
        p.fundAccountId = m.value(QStringLiteral("fundAccountId")).toLongLong();
        p.fundId = m.value(QStringLiteral("fundId")).toLongLong();
        p.cash = m.value(QStringLiteral("cash")).toDouble();
        p.freezeCash = m.value(QStringLiteral("freezeCash")).toDouble();
        p.fundCash = m.value(QStringLiteral("fundCash")).toDouble();
        p.fundFreezeCash = m.value(QStringLiteral("fundFreezeCash")).toDouble();
        p.createTime = m.value(QStringLiteral("createTime")).toString();
        p.firstDay = QDate::fromString(m.value(QStringLiteral("firstDay")).toString(), QStringLiteral("yyyyMMdd"));
        for (const QVariant &pv : m.value(QStringLiteral("positions")).toList()) {
            const QVariantMap pm = pv.toMap();
            Position pos;
            pos.fullcode = pm.value(QStringLiteral("fullcode")).toString();
            pos.stockName = pm.value(QStringLiteral("stockName")).toString();
            pos.stockNum = pm.value(QStringLiteral("stockNum")).toLongLong();
            pos.freezeNum = pm.value(QStringLiteral("freezeNum")).toLongLong();
            pos.bprice = pm.value(QStringLiteral("bprice")).toDouble();
            pos.nprice = pm.value(QStringLiteral("nprice")).toDouble();
            pos.sprice = pm.value(QStringLiteral("sprice")).toDouble();
            pos.orderId = pm.value(QStringLiteral("orderId")).toLongLong();
            pos.createTime = pm.value(QStringLiteral("createTime")).toString();
            p.positions << pos;
        }
        for (const QVariant &hv : m.value(QStringLiteral("holdings")).toList()) {
            const QVariantMap hm = hv.toMap();
            // Filled by position: owner, units, cost, frozen money. A change in the order of the
            // struct's fields has to be followed here and in buyFund().
            p.holdings << Holding{hm.value(QStringLiteral("owner")).toString(), hm.value(QStringLiteral("fundNum")).toDouble(),
                                  hm.value(QStringLiteral("cost")).toDouble(), hm.value(QStringLiteral("freezeCash")).toDouble()};
        }
        for (const QVariant &ov : m.value(QStringLiteral("orders")).toList()) {
            const QVariantMap om = ov.toMap();
            Order o;
            o.orderId = om.value(QStringLiteral("orderId")).toLongLong();
            o.fullcode = om.value(QStringLiteral("fullcode")).toString();
            o.stockName = om.value(QStringLiteral("stockName")).toString();
            o.buy = om.value(QStringLiteral("buy")).toBool();
            o.price = om.value(QStringLiteral("price")).toDouble();
            o.stockNum = om.value(QStringLiteral("stockNum")).toLongLong();
            o.filled = om.value(QStringLiteral("filled")).toBool();
            o.fillPrice = om.value(QStringLiteral("fillPrice")).toDouble();
            o.createTime = om.value(QStringLiteral("createTime")).toString();
            o.fillTime = om.value(QStringLiteral("fillTime")).toString();
            o.cancelled = om.value(QStringLiteral("cancelled")).toBool();
            p.orders << o;
        }
        for (const QVariant &ev : m.value(QStringLiteral("fundEvents")).toList()) {
            const QVariantMap em = ev.toMap();
            p.fundEvents << FundEvent{em.value(QStringLiteral("owner")).toString(), em.value(QStringLiteral("subscribe")).toBool(),
                                      em.value(QStringLiteral("amount")).toDouble(), em.value(QStringLiteral("units")).toDouble(),
                                      em.value(QStringLiteral("createTime")).toString()};
        }
        // An invalid date compares below every real one, so netValues() would go on walking back.
        // Such a player starts today.
        if (!p.firstDay.isValid())
            p.firstDay = ChinaTime::today();
        // If an id appears twice in the file, the later entry replaces the earlier.
        m_players.insert(p.userId, p);
    }
}

// Writes every player in full on each call. The keys must match those in load(): one that is
// missing here comes back as 0 or empty after a restart.
void InvestorStandin::save() const
{
    // Without a kept file the game lives in memory alone, and building the list would be wasted
    // work.
    if (!m_kept.isKept())
        return;
    QVariantList players;
    for (const Player &p : m_players) {
        QVariantList positions;
        for (const Position &pos : p.positions)
            positions << QVariantMap{{QStringLiteral("fullcode"), pos.fullcode}, {QStringLiteral("stockName"), pos.stockName},
                                     {QStringLiteral("stockNum"), pos.stockNum}, {QStringLiteral("freezeNum"), pos.freezeNum},
                                     {QStringLiteral("bprice"), pos.bprice},     {QStringLiteral("nprice"), pos.nprice},
                                     {QStringLiteral("sprice"), pos.sprice},     {QStringLiteral("orderId"), pos.orderId},
                                     {QStringLiteral("createTime"), pos.createTime}};
        QVariantList holdings;
        for (const Holding &h : p.holdings)
            holdings << QVariantMap{{QStringLiteral("owner"), h.owner}, {QStringLiteral("fundNum"), h.fundNum},
                                    {QStringLiteral("cost"), h.cost}, {QStringLiteral("freezeCash"), h.freezeCash}};
        QVariantList orders;
        for (const Order &o : p.orders)
            orders << QVariantMap{{QStringLiteral("orderId"), o.orderId},     {QStringLiteral("fullcode"), o.fullcode},
                                  {QStringLiteral("stockName"), o.stockName}, {QStringLiteral("buy"), o.buy},
                                  {QStringLiteral("price"), o.price},         {QStringLiteral("stockNum"), o.stockNum},
                                  {QStringLiteral("filled"), o.filled},       {QStringLiteral("fillPrice"), o.fillPrice},
                                  {QStringLiteral("createTime"), o.createTime}, {QStringLiteral("fillTime"), o.fillTime},
                                  {QStringLiteral("cancelled"), o.cancelled}};
        QVariantList fundEvents;
        for (const FundEvent &e : p.fundEvents)
            fundEvents << QVariantMap{{QStringLiteral("owner"), e.owner}, {QStringLiteral("subscribe"), e.subscribe},
                                      {QStringLiteral("amount"), e.amount}, {QStringLiteral("units"), e.units},
                                      {QStringLiteral("createTime"), e.createTime}};
        players << QVariantMap{{QStringLiteral("orders"), orders},
                               {QStringLiteral("fundEvents"), fundEvents},
                               {QStringLiteral("userId"), p.userId},
                               {QStringLiteral("accountId"), p.accountId},
                               {QStringLiteral("fundAccountId"), p.fundAccountId},
                               {QStringLiteral("fundId"), p.fundId},
                               {QStringLiteral("cash"), p.cash},
                               {QStringLiteral("freezeCash"), p.freezeCash},
                               {QStringLiteral("fundCash"), p.fundCash},
                               {QStringLiteral("fundFreezeCash"), p.fundFreezeCash},
                               {QStringLiteral("createTime"), p.createTime},
                               {QStringLiteral("firstDay"), p.firstDay.toString(QStringLiteral("yyyyMMdd"))},
                               {QStringLiteral("positions"), positions},
                               {QStringLiteral("holdings"), holdings}};
    }
    m_kept.save(QJsonObject::fromVariantMap(QVariantMap{{QStringLiteral("players"), players}}));
}

// Creates the game and ties the operation names to its answer(). A new operation needs a name here
// and a branch in answer(), or it is refused as unknown.
std::shared_ptr<InvestorStandin> installInvestorRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                       std::shared_ptr<SimulatedMarket> market, const QString &path)
{
    // Each handler holds its own share of the game, so it lives as long as a route can call it.
    // The returned pointer lets the caller query the same game.
    auto game = std::make_shared<InvestorStandin>(std::move(accounts), std::move(market), path);
    for (const char *op : {"viewMain", "getAllWithMe", "getAllWithFriend", "getFundValueList", "getFundValueMoreList",
                           "getMyFriendRank"}) {
        // Captured by value, since the handler runs long after this loop has ended.
        const QString name = QString::fromLatin1(op);
        server.addRoute(kInvestorBase, QStringLiteral("myAccount"), name, [game, name](const StandinRequest &r) {
            return StandinReply::json(game->answer(name, r));
        });
    }
    for (const char *op : {"findFriendsFund", "buyFund", "sellFund", "viewHoldMyFund"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kInvestorBase, QStringLiteral("fund"), name, [game, name](const StandinRequest &r) {
            return StandinReply::json(game->answer(name, r));
        });
    }
    for (const char *op : {"getMyOrder", "buyStock", "sellStock"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kInvestorBase, QStringLiteral("myOrder"), name, [game, name](const StandinRequest &r) {
            return StandinReply::json(game->answer(name, r));
        });
    }
    // undoPendOrder is routed beside the records, although answer() treats it as an order
    // operation with the same account checks as buying and selling.
    for (const char *op : {"viewOppRecord", "undoPendOrder"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kInvestorBase, QStringLiteral("oppOrderRecord"), name, [game, name](const StandinRequest &r) {
            return StandinReply::json(game->answer(name, r));
        });
    }
    return game;
}
