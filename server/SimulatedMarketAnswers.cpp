// The quote server's answers, made from the simulated market's walk: the record shapes of the
// quotes, list rows and bars, and one answer per operation.
#include "SimulatedMarket.h"
#include "SimulatedMarketDetail.h"

#include <QMap>

#include <algorithm>
#include <cmath>

// ---- record shapes -----------------------------------------------------------------------------

QVariantMap SimulatedMarket::quoteObject(const Quote &q) const
{
    using namespace simulated_market;
    // The quote must carry an entry: the pointer is followed unchecked, so a default-made Quote
    // cannot be passed here.
    const StockListingEntry &e = *q.entry;
    const int decimals = priceDecimals(e.dm);
    QVariantMap o;
    o[QStringLiteral("fdm")] = e.fdm;
    o[QStringLiteral("dm")] = e.dm;
    o[QStringLiteral("jc")] = e.jc;
    o[QStringLiteral("zrsp")] = q.previousClose;
    o[QStringLiteral("jrkp")] = q.open;
    o[QStringLiteral("zjcj")] = q.last;
    o[QStringLiteral("zgcj")] = q.high;
    o[QStringLiteral("zdcj")] = q.low;
    o[QStringLiteral("cjsl")] = q.volume;
    o[QStringLiteral("cjje")] = q.amount;
    o[QStringLiteral("cjbs")] = q.trades;
    // The change and rate are stored as numbers while most other ratios go through fixed().
    // Readers of the row, such as rankRows() and the "val" column of findMyStockList, have to cope
    // with both kinds.
    o[QStringLiteral("amt")] = roundTo(q.change(), decimals);
    o[QStringLiteral("rate")] = roundTo(q.rate(), 2);
    o[QStringLiteral("rate5m")] = fixed(q.rate5m);
    o[QStringLiteral("amp")] = fixed(q.amplitude());
    o[QStringLiteral("date")] = q.date.toString(QStringLiteral("yyyyMMdd"));
    o[QStringLiteral("time")] = q.time;
    if (isStock(e)) {
        if (!isFund(e)) {
            // Price times total shares over profit. A stock with no profit or a loss gets 0
            // instead of a negative or infinite ratio. For example 10 yuan x 500,000,000 shares /
            // 250,000,000 yuan gives 20, and "syl2" is then 18.4.
            const double pe = q.profitFour > 0 ? q.last * q.totalShares / q.profitFour : 0.0;
            o[QStringLiteral("peratio")] = fixed(pe);
            o[QStringLiteral("syl1")] = fixed(pe);
            o[QStringLiteral("syl2")] = fixed(pe * 0.92);
        }
        // The share count is a double, so the division keeps its fraction: 3,000,000 traded of
        // 200,000,000 floating shares gives 1.5 percent. Without floating shares the turnover is
        // 0.
        o[QStringLiteral("turn")] = fixed(q.floatShares > 0 ? q.volume / q.floatShares * 100.0 : 0.0);
        o[QStringLiteral("market")] = qint64(std::round(q.last * q.totalShares / 10000.0)); // 10,000 yuan
        // Five price levels each side, one tick apart, sizes by the minute.
        const double tick = decimals == 3 ? 0.001 : 0.01;
        // The sizes depend only on the code and the quote's minute and second, so asking again
        // within the same second shows the same order book. Seconds stay below 61, so minute x 61
        // + second differs for each moment of a session: minute 3, second 5 gives 188.
        const quint64 h = mix(hashText(e.fdm), quint64(q.minute) * 61 + quint64(q.time.right(2).toInt()));
        for (int level = 1; level <= 5; ++level) {
            const QString n = QString::number(level);
            // The first bid sits at the last price itself and the first ask one tick above it. At
            // 10.00 with a tick of 0.01 the asks run from 10.01 to 10.05 and the bids from 10.00
            // down to 9.96.
            o[QStringLiteral("sjw") + n] = roundTo(q.last + level * tick, decimals);
            o[QStringLiteral("bjw") + n] = roundTo(q.last - (level - 1) * tick, decimals);
            // The remainder is taken before the 1 is added, so a size lies between 100 and 40,000
            // shares in whole hundreds. The bids below hash level + 5 (6 to 10), which keeps their
            // inputs apart from the asks' 1 to 5.
            o[QStringLiteral("ssl") + n] = qint64(1 + mix(h, quint64(level)) % 400) * 100;
            o[QStringLiteral("bsl") + n] = qint64(1 + mix(h, quint64(level + 5)) % 400) * 100;
        }
    }
    return o;
}

// Builds a plate's row from the quotes of its stocks: the rates are plain averages with each stock
// weighing the same, while volume, amount and market value are sums. The averaged rates are then
// applied to the plate's own previous close to give its prices. It goes through the whole listing
// and quotes each of the plate's stocks.
QVariantMap SimulatedMarket::plateRow(const StockListingEntry &plate, const Session &now) const
{
    using namespace simulated_market;
    Series &s = series(plate);
    // Of the plate's own walk only this previous close is used; today's movement comes from its
    // stocks.
    const double previous = referenceClose(s, now.dayIndex);
    double rate = 0, rate5m = 0, openRate = 0, highRate = 0, lowRate = 0;
    qint64 volume = 0, market = 0;
    double amount = 0;
    int n = 0;
    const StockListingEntry *leader = nullptr;
    double leaderRate = 0;
    for (const StockListingEntry &e : m_listing) {
        if (!isStock(e) || e.stockPlateId != plate.fdm)
            continue;
        const Quote q = quoteAt(e, now);
        // The rates below divide by the previous close, so a stock without one is left out of the
        // averages, the sums and the count.
        if (q.previousClose <= 0)
            continue;
        ++n;
        rate += q.rate();
        rate5m += q.rate5m;
        openRate += (q.open - q.previousClose) / q.previousClose * 100.0;
        highRate += (q.high - q.previousClose) / q.previousClose * 100.0;
        lowRate += (q.low - q.previousClose) / q.previousClose * 100.0;
        volume += q.volume;
        amount += q.amount;
        market += qint64(std::round(q.last * q.totalShares / 10000.0));
        // The first stock counted is taken whatever its rate, so a plate whose stocks all fall
        // still has a leader. The comparison is strict: of two equal rates the earlier one in the
        // listing stays.
        if (!leader || q.rate() > leaderRate) {
            leader = &e;
            leaderRate = q.rate();
        }
    }
    // With no stocks counted the rates stay 0, so the plate stands at its previous close and the
    // division by zero is avoided.
    if (n > 0) {
        rate /= n;
        rate5m /= n;
        openRate /= n;
        highRate /= n;
        lowRate /= n;
    }
    // An average rate of 1.5 percent on a previous close of 1000 gives 1015.00.
    const double last = roundTo(previous * (1.0 + rate / 100.0), 2);
    const double open = roundTo(previous * (1.0 + openRate / 100.0), 2);
    QVariantMap o;
    o[QStringLiteral("fdm")] = plate.fdm;
    o[QStringLiteral("dm")] = plate.dm;
    o[QStringLiteral("jc")] = plate.jc;
    o[QStringLiteral("zrsp")] = previous;
    o[QStringLiteral("jrkp")] = open;
    o[QStringLiteral("zjcj")] = last;
    // Last and open take part in the maximum, and in the minimum below, so the row's high and low
    // always enclose both.
    o[QStringLiteral("zgcj")] = std::max({last, open, roundTo(previous * (1.0 + highRate / 100.0), 2)});
    o[QStringLiteral("zdcj")] = std::min({last, open, roundTo(previous * (1.0 + lowRate / 100.0), 2)});
    o[QStringLiteral("cjsl")] = volume;
    o[QStringLiteral("cjje")] = amount;
    // Taken from the rounded last price, so that "amt" matches the difference between the "zjcj"
    // and "zrsp" shown.
    o[QStringLiteral("amt")] = roundTo(last - previous, 2);
    o[QStringLiteral("rate")] = roundTo(rate, 2);
    o[QStringLiteral("rate5m")] = fixed(rate5m);
    // Both rates are already percentages of the previous close, so their difference is the
    // amplitude: +2.5 and -1.0 give 3.5.
    o[QStringLiteral("amp")] = fixed(previous > 0 ? (highRate - lowRate) : 0.0);
    o[QStringLiteral("market")] = market;
    o[QStringLiteral("ljc")] = leader ? leader->jc : QString();
    o[QStringLiteral("lfdm")] = leader ? leader->fdm : QString();
    o[QStringLiteral("date")] = now.day.toString(QStringLiteral("yyyyMMdd"));
    o[QStringLiteral("time")] = now.time;
    return o;
}

// Gives an empty map for a code outside the list and for a shortcut entry. Callers test for that
// with isEmpty() and leave the code out of their answer.
QVariantMap SimulatedMarket::rowObject(const QString &code) const
{
    using namespace simulated_market;
    const StockListingEntry *e = entry(code);
    if (!e || isShortcut(*e))
        return {};
    if (isPlate(*e))
        return plateRow(*e, session());
    return quoteObject(quoteAt(*e, session()));
}

// Resolves a market key to listing entries, in listing order. The key is one of the fixed names
// below or a plate's code; one that is neither gives an empty list. The pointers refer into
// m_listing and hold only while that list is unchanged.
QList<const StockListingEntry *> SimulatedMarket::members(const QString &marketKey) const
{
    using namespace simulated_market;
    const StockListingEntry *plate = entry(marketKey);
    const bool ofPlate = plate && isPlate(*plate);
    const auto prefixed = [](const StockListingEntry &e, std::initializer_list<const char *> prefixes) {
        for (const char *p : prefixes) {
            if (e.fdm.startsWith(QLatin1String(p)))
                return true;
        }
        return false;
    };
    QList<const StockListingEntry *> list;
    for (const StockListingEntry &e : m_listing) {
        bool in = false;
        // The tests run in this order, so a fixed name wins over a plate with the same code. The
        // groups overlap: a code starting with sz002 also starts with sz00, so it belongs to
        // "zzxa", "za" and "hza" alike.
        if (marketKey == QLatin1String("bk"))
            in = isPlate(e);
        else if (!isStock(e))
            in = false;
        else if (marketKey == QLatin1String("hza"))
            in = prefixed(e, {"sh60", "sh68", "sz00", "sz30"});
        else if (marketKey == QLatin1String("ha"))
            in = prefixed(e, {"sh60", "sh68"});
        else if (marketKey == QLatin1String("za"))
            in = prefixed(e, {"sz00", "sz30"});
        else if (marketKey == QLatin1String("zzxa"))
            in = prefixed(e, {"sz002"});
        else if (marketKey == QLatin1String("zcya"))
            in = prefixed(e, {"sz30"});
        else if (marketKey == QLatin1String("hb"))
            in = prefixed(e, {"sh900"});
        else if (marketKey == QLatin1String("zb"))
            in = prefixed(e, {"sz200"});
        else if (marketKey == QLatin1String("jijin"))
            in = isFund(e); // the exchange-traded funds of both exchanges
        else if (ofPlate)
            in = e.stockPlateId == marketKey; // the stocks of one plate
        if (in)
            list.append(&e);
    }
    return list;
}

// Makes the full row of each member, sorts them all and then cuts out the rows asked for, so even
// a request for one row costs the quotes of the whole market group.
QVariantList SimulatedMarket::rankRows(const QString &marketKey, const QString &field, bool descending, int first,
                                       int last) const
{
    QList<QVariantMap> rows;
    for (const StockListingEntry *e : members(marketKey))
        rows.append(rowObject(e->fdm));
    static const QStringList fields = {QStringLiteral("zjcj"), QStringLiteral("rate"), QStringLiteral("rate5m"),
                                       QStringLiteral("amt"), QStringLiteral("peratio"), QStringLiteral("turn"),
                                       QStringLiteral("cjsl"), QStringLiteral("market"), QStringLiteral("amp")};
    // An unknown or empty field name falls back to the rate instead of sorting by a key that no
    // row has.
    const QString key = fields.contains(field) ? field : QStringLiteral("rate");
    std::stable_sort(rows.begin(), rows.end(), [&](const QVariantMap &a, const QVariantMap &b) {
        const double x = a.value(key).toDouble(), y = b.value(key).toDouble();
        return descending ? x > y : x < y;
    });
    QVariantList window;
    // first and last count from 1 and both are included: 1 and 10 give the rows at 0 to 9. A first
    // below 1 is raised to 1, a last beyond the end stops at the end, and a last of 0, as from a
    // missing number, gives no rows.
    for (int i = std::max(1, first); i <= last && i <= rows.size(); ++i)
        window.append(rows.at(i - 1));
    return window;
}

// Writes the session so far as one record per minute, "close,time;" or with fourFields
// "close,volume,amount,time;". The text is empty when the code has no minute bars.
QString SimulatedMarket::minuteText(const QString &code, bool fourFields) const
{
    using namespace simulated_market;
    const QList<Bar> bars = minuteBars(code);
    const StockListingEntry *e = entry(code);
    const int decimals = e ? priceDecimals(e->dm) : 2;
    QString text;
    text.reserve(bars.size() * 32);
    qint64 volume = 0;
    double amount = 0;
    for (int i = 0; i < bars.size(); ++i) {
        // Volume and amount are running totals since the open, not the minute's own: minutes of
        // 300 and 200 shares are written as 300 and 500.
        volume += bars.at(i).volume;
        amount += bars.at(i).amount;
        text += fixed(bars.at(i).close, decimals);
        if (fourFields)
            text += QLatin1Char(',') + QString::number(volume) + QLatin1Char(',') + fixed(amount, 0);
        // The bar's position serves as its minute index, which holds because minuteBars() starts
        // at the session's first minute and skips none.
        text += QLatin1Char(',') + hhmm(i) + QLatin1Char(';');
    }
    return text;
}

QVariantList SimulatedMarket::exRightsObjects(const StockListingEntry &e) const
{
    using namespace simulated_market;
    QVariantList list;
    if (!isStock(e))
        return list;
    Series &s = series(e);
    // Called for its effect on the series; the returned close is not needed. Without it the loop
    // below could list events whose amounts are not yet set.
    dayClose(s, session().dayIndex); // the walk sets the amounts of the events it passed
    for (auto it = s.events.cbegin(); it != s.events.cend(); ++it) {
        // An event on a day the walk has not reached has no amounts yet. Leaving the loop here
        // relies on the events being visited in ascending day order.
        if (it.key() >= s.closes.size())
            break;
        list.append(QVariantMap{{QStringLiteral("fdm"), e.fdm},
                                {QStringLiteral("stockDate"), dayKey(dateOf(it.key()))},
                                {QStringLiteral("fenHong"), it->fenHong},
                                {QStringLiteral("songGu"), it->songGu},
                                {QStringLiteral("peiGu"), 0.0},
                                {QStringLiteral("peiJia"), 0.0}});
    }
    return list;
}

namespace {

constexpr int SeedBars = 100;

// MACD (12, 26, 9) and KDJ (9, 3, 3) of the last bar, computed over the bars before it the way the
// charts compute them, as a bar object: the chart continues its chains from these values.
QVariantMap indicatorSeedOf(const QList<SimulatedMarket::Bar> &bars)
{
    if (bars.isEmpty())
        return {};
    // Both averages start at the first close, so the MACD values start at 0 and grow only from
    // later changes.
    double ema12 = bars.first().close, ema26 = ema12, dif = 0, dea = 0, macd = 0;
    const SimulatedMarket::Bar &b0 = bars.first();
    // A bar whose high equals its low has no range to place the close in, so it counts as the
    // middle, 50. K, D and J all start from this one value.
    double k = b0.high == b0.low ? 50 : (b0.close - b0.low) / (b0.high - b0.low) * 100;
    double d = k, j = k;
    for (qsizetype i = 1; i < bars.size(); ++i) {
        const SimulatedMarket::Bar &b = bars.at(i);
        // The weights are 2/(n+1) for the new close and the rest for the old average. From an
        // average of 10, a close of 11.3 gives 10.2. The multiplication has to come first: 2 / 13
        // on its own would be an integer division yielding 0.
        ema12 = b.close * 2 / 13 + ema12 * 11 / 13;
        ema26 = b.close * 2 / 27 + ema26 * 25 / 27;
        dif = ema12 - ema26;
        dea = dif * 0.2 + dea * 0.8;
        macd = (dif - dea) * 2;
        double high = b.high, low = b.low;
        // The range covers nine bars, the current one and the eight before it, or as many as exist
        // near the start.
        for (qsizetype w = std::max<qsizetype>(0, i - 8); w <= i; ++w) {
            high = std::max(high, bars.at(w).high);
            low = std::min(low, bars.at(w).low);
        }
        const double rsv = high == low ? 50 : (b.close - low) / (high - low) * 100;
        // The order matters: D uses the K just computed, and J uses both. With K and D at 50 and
        // an rsv of 80, K becomes 60, D 53.33 and J 73.33.
        k = rsv / 3 + k * 2 / 3;
        d = d * 2 / 3 + k / 3;
        j = 3 * k - 2 * d;
    }
    return QVariantMap{{QStringLiteral("stockdate"), bars.last().key}, {QStringLiteral("ema12"), ema12},
                       {QStringLiteral("ema26"), ema26},           {QStringLiteral("dif"), dif},
                       {QStringLiteral("dea"), dea},               {QStringLiteral("bar"), macd},
                       {QStringLiteral("kdjk"), k},                {QStringLiteral("kdjd"), d},
                       {QStringLiteral("kdjj"), j}};
}

} // namespace

// Answers a K-line request. Cycles 0 to 4 are the minute cycles (5, 10, 15, 30 and 60), 5 is days,
// 6 weeks and 7 months. It turns the date into a bound, fetches a generous range of days, merges
// them into periods, cuts the window and writes it both as text and as objects. A plate or a code
// without a quote gets the same keys with no bars.
QVariantMap SimulatedMarket::klineAnswer(const QString &code, int cycle, int count, const QString &date,
                                         const QString &direction) const
{
    using namespace simulated_market;
    const StockListingEntry *e = entry(code);
    QVariantMap a;
    a[QStringLiteral("fdm")] = plainCode(code);
    a[QStringLiteral("jc")] = e ? e->jc : QString();
    a[QStringLiteral("exList")] = e ? exRightsObjects(*e) : QVariantList();
    // A missing or unreadable number arrives as 0 and means 100 bars; the upper limit of 1000
    // bounds the work of one request.
    count = count < 1 ? 100 : std::min(count, 1000);
    const auto q = quote(code);
    QList<Bar> window;
    QVariantMap seed;
    if (q && !isPlate(*q->entry)) {
        // The bound: a day (yyyyMMdd) or a minute (yyyyMMddHHmm); none for the newest bars.
        const bool minuteCycle = cycle <= 4;
        // An empty or unreadable date converts to 0, which stands for no bound.
        qint64 bound = date.toLongLong();
        // "dd" asks for bars after the bound and needs one; without a date it falls back to the
        // newest bars. "x" takes the bars strictly before the bound, and other directions include
        // the bound itself.
        const bool forward = bound > 0 && direction == QLatin1String("dd");
        const bool before = direction == QLatin1String("x");
        // Eight-digit days lie below 100000000 and twelve-digit minutes above it, so the size
        // tells them apart: 202001061030 / 10000 gives 20200106.
        const qint64 boundDay = bound >= 100000000LL ? bound / 10000 : bound;
        // A day is widened to a minute so it can be compared with minute keys. With 2359 the whole
        // day lies at or before the bound; with 0 the whole day lies after it, so "x" leaves that
        // day out. 20200106 becomes 202001062359 or 202001060000.
        if (minuteCycle && bound > 0 && bound < 100000000LL)
            bound = bound * 10000 + (before ? 0 : 2359);
        // Day, week and month bars have day keys, so the time part of the bound is dropped before
        // comparing.
        if (!minuteCycle && bound >= 100000000LL)
            bound /= 10000;
        const int today = session().dayIndex;
        const int boundIndex = bound > 0
            ? dayIndexOf(QDate(int(boundDay / 10000), int(boundDay / 100 % 100), int(boundDay % 100)))
            : today;
        // Backwards, 100 bars more: the indicator seed ("oldData") is computed over them.
        const int span = forward ? count : count + SeedBars;
        // Trading days to fetch so that at least span bars result. A day gives 240 / minutes bars,
        // a week at most 5 days and a month at most 23. For 100 hourly bars backwards the span is
        // 200, at 4 bars a day 50 days, plus 2 to spare. The extra days also keep a week or month
        // cut off at the far end out of the bars used.
        const int days = minuteCycle ? span / (240 / cycleMinutes(cycle)) + 2
            : cycle == 5             ? span + 2
            : cycle == 6             ? span * 5 + 10
                                     : span * 23 + 46;
        // The range is not clipped here: it may begin before day 0 or end after the session shown,
        // and is handed to dayRange() and minuteRange() like that.
        const int firstDay = forward ? boundIndex : boundIndex - days;
        const int lastDay = forward ? boundIndex + days : boundIndex;

        QList<Bar> bars;
        if (minuteCycle) {
            bars = minuteRange(*q, cycleMinutes(cycle), firstDay, lastDay);
        } else {
            for (const Bar &d : dayRange(*q, firstDay, lastDay)) {
                // Week bars by the Monday of their week, month bars by their month.
                const auto period = [cycle](qint64 key) {
                    // Two days belong together when this number is equal. A Friday goes back four
                    // days to its Monday. Months count on across years, so December 2020 (24252)
                    // and January 2021 (24253) stay apart, as do the same months of different
                    // years.
                    const QDate day(int(key / 10000), int(key / 100 % 100), int(key % 100));
                    return cycle == 6 ? day.addDays(1 - day.dayOfWeek()).toJulianDay()
                                      : qint64(day.year()) * 12 + day.month();
                };
                // Only the newest bar is compared, so the days have to arrive in ascending order.
                // Day bars are not merged.
                const bool samePeriod = cycle != 5 && !bars.isEmpty() && period(bars.last().key) == period(d.key);
                if (samePeriod) {
                    // The open and the previous close are left alone, so the period keeps those of
                    // its first day while the close moves on to its last.
                    Bar &p = bars.last();
                    p.key = d.key; // a period is named by its last day
                    p.high = std::max(p.high, d.high);
                    p.low = std::min(p.low, d.low);
                    p.close = d.close;
                    p.volume += d.volume;
                    p.amount += d.amount;
                } else {
                    bars.append(d);
                }
            }
        }
        if (forward) {
            for (const Bar &b : bars) {
                // Takes the first count bars after the bound, which itself is excluded, so a
                // caller can pass the key of its newest bar and get no duplicate.
                if (b.key > bound && window.size() < count)
                    window.append(b);
            }
        } else {
            for (const Bar &b : bars) {
                if (bound <= 0 || (before ? b.key < bound : b.key <= bound))
                    window.append(b);
            }
            // With no more than count bars there is nothing before the window to compute from, so
            // "oldData" stays empty and all the bars are returned.
            if (window.size() > count) {
                const qsizetype first = window.size() - count;
                // The seed runs through the first bar shown, not the one before it. With 250 bars
                // and a count of 100, first is 150 and the slice holds the 101 bars 50 to 150. It
                // has to be taken before the window is cut on the next line.
                seed = indicatorSeedOf(window.mid(std::max<qsizetype>(0, first - SeedBars), std::min<qsizetype>(first, SeedBars) + 1));
                window = window.mid(first);
            }
        }
    }
    const int decimals = e ? priceDecimals(e->dm) : 2;
    QString text;
    QVariantList list;
    for (const Bar &b : window) {
        // Each arg() call fills the lowest-numbered places still open, so the calls must follow
        // the field order: key, open, high, low, close, volume.
        text += QStringLiteral("%1,%2,%3,%4,%5,%6;")
                    .arg(b.key)
                    .arg(fixed(b.open, decimals), fixed(b.high, decimals), fixed(b.low, decimals),
                         fixed(b.close, decimals))
                    .arg(b.volume);
        list.append(QVariantMap{{QStringLiteral("stockdate"), b.key},
                                {QStringLiteral("fullcode"), plainCode(code)},
                                {QStringLiteral("stockname"), e ? e->jc : QString()},
                                {QStringLiteral("todayopen"), b.open},
                                {QStringLiteral("maximum"), b.high},
                                {QStringLiteral("minimum"), b.low},
                                {QStringLiteral("realprice"), b.close},
                                {QStringLiteral("yesterday"), b.previousClose},
                                {QStringLiteral("volume"), b.volume},
                                {QStringLiteral("amount"), fixed(b.amount, 0)}});
    }
    a[QStringLiteral("kline")] = text;
    a[QStringLiteral("kList")] = list;
    a[QStringLiteral("oldData")] = seed;
    return a;
}

// ---- answers -----------------------------------------------------------------------------------

const QStringList &SimulatedMarket::operations()
{
    using namespace simulated_market;
    // answer() refuses names that are not in this list, so a new branch there has no effect until
    // its operation is added here.
    static const QStringList ops = QStringList{
        QStringLiteral("findHomeAll"),      QStringLiteral("findHomeStock"),      QStringLiteral("findMyStockList"),
        QStringLiteral("findIndexShare"),   QStringLiteral("findIndexLandscape"), QStringLiteral("findIndexDetail"),
        QStringLiteral("findIndexAHot"),    QStringLiteral("findStockShareAll"),  QStringLiteral("findStockLandscape"),
        QStringLiteral("findStockDetail"),  QStringLiteral("findDateKlineBybAnda"), QStringLiteral("findWeekDateKlineByNum"),
        QStringLiteral("findMonthDateKlineByNum"), QStringLiteral("get60Mindata"), QStringLiteral("get5Mindata"),
        QStringLiteral("get10Mindata"),     QStringLiteral("get15Mindata"),       QStringLiteral("get30Mindata"),
        QStringLiteral("getMinuteDataHis"), QStringLiteral("getMaResultHis"),     QStringLiteral("getCapital"),
        QStringLiteral("getHotSpot"),       QStringLiteral("get5MinPlate"),       QStringLiteral("fullcodes"),
        QStringLiteral("fullcodesAll"),     QStringLiteral("getIndexLine"),       QStringLiteral("updateAllStockAndPlate"),
        QStringLiteral("getAllStockAndPlate"),
    } + klineOperations();
    return ops;
}

// Dispatches one operation. The helpers below write their results straight into the answer map,
// and the branches combine them. An unknown operation gives nothing at all, while a known one with
// unknown codes gives a map lacking those codes.
std::optional<QVariantMap> SimulatedMarket::answer(const QString &operation,
                                                   const QList<QPair<QString, QString>> &fields) const
{
    using namespace simulated_market;
    if (!operations().contains(operation))
        return std::nullopt;
    const auto field = [&](const char *name) { return fieldOf(fields, QString::fromLatin1(name)); };
    // Taken once, so the helpers that use it count and sum all stocks at the same moment.
    // rowObject() reads the session again for itself.
    const Session now = session();
    QVariantMap a;
    const auto addQuotes = [&](const QString &codes) {
        for (const QString &code : codeList(codes)) {
            // The answer is keyed by the code as it was asked for, so a caller finds its quote
            // under its own spelling.
            if (const auto q = quote(code))
                a[code] = isPlate(*q->entry) ? rowObject(code) : quoteObject(*q);
        }
    };
    // Stores the index's average line under the macode: the mean of the minute closes so far, with
    // the highest and lowest value that mean has had today, not those of the price.
    const auto maObject = [&](const QString &macode) {
        const QList<Bar> bars = minuteBars(indexOfMaCode(macode));
        if (bars.isEmpty())
            return;
        double sum = 0, ma = 0, hi = 0, lo = 0;
        for (int i = 0; i < bars.size(); ++i) {
            sum += bars.at(i).close;
            // Closes of 10, 12 and 11 give means of 10, 11 and 11, so the result is 11, the
            // maximum 11 and the minimum 10.
            ma = sum / (i + 1);
            hi = i == 0 ? ma : std::max(hi, ma);
            lo = i == 0 ? ma : std::min(lo, ma);
        }
        const QString time = now.time;
        // remove() changes the string it is called on, so the colons are taken from a copy and
        // "time" keeps them. "dateTime" comes out as yyyyMMddHHmmss.
        a[macode] = QVariantMap{{QStringLiteral("result"), roundTo(ma, 2)}, {QStringLiteral("max"), roundTo(hi, 2)},
                                {QStringLiteral("min"), roundTo(lo, 2)}, {QStringLiteral("time"), time},
                                {QStringLiteral("dateTime"), now.day.toString(QStringLiteral("yyyyMMdd")) + QString(time).remove(QLatin1Char(':'))}};
    };
    const auto riseDownPing = [&](const QString &code) {
        // The stocks of the index's exchange (both for a code of neither).
        const QString market = plainCode(code).left(2);
        const bool one = market == QLatin1String("sh") || market == QLatin1String("sz");
        int rise = 0, ping = 0, down = 0;
        for (const StockListingEntry *e : members(QStringLiteral("hza"))) {
            if (one && !e->fdm.startsWith(market))
                continue;
            // The unrounded rate is compared, so only a price exactly at its previous close counts
            // as unchanged.
            const double r = quoteAt(*e, now).rate();
            (r > 0 ? rise : r < 0 ? down : ping)++;
        }
        a[QStringLiteral("rise")] = rise;
        a[QStringLiteral("ping")] = ping;
        a[QStringLiteral("down")] = down;
    };
    const auto marketValue = [&](const QString &code) {
        // The exchange's shares: Shanghai for sh codes, Shenzhen for sz codes.
        const QString market = plainCode(code).left(2);
        double total = 0, floating = 0, prices = 0, pes = 0;
        int n = 0;
        for (const StockListingEntry *e : members(QStringLiteral("hza"))) {
            if (!e->fdm.startsWith(market))
                continue;
            const Quote q = quoteAt(*e, now);
            // Both values are summed in units of 10,000 yuan, the same unit as "market" in a
            // quote, and rounded only once at the end.
            total += q.last * q.totalShares / 10000.0;
            floating += q.last * q.floatShares / 10000.0;
            prices += q.last;
            // A stock without profit adds 0 but still counts in n, so ratios of 20 and none
            // average to 10.
            pes += q.profitFour > 0 ? q.last * q.totalShares / q.profitFour : 0.0;
            ++n;
        }
        // The averages divide by n, so a market without stocks gets 0 for them.
        a[QStringLiteral("mvh")] = QVariantMap{{QStringLiteral("tolVal"), std::round(total)},
                                               {QStringLiteral("currVal"), std::round(floating)},
                                               {QStringLiteral("aveVal"), n ? roundTo(prices / n, 2) : 0.0},
                                               {QStringLiteral("avePorf"), n ? roundTo(pes / n, 2) : 0.0}};
    };
    const auto ticks = [&](const QString &code, int count) {
        QVariantList list;
        const QList<Bar> bars = minuteBars(code);
        // One tick stands for one minute, and the last count minutes are used: 241 bars and a
        // count of 20 start at index 221. With fewer bars than count it starts at 0.
        for (int i = std::max(0, int(bars.size()) - count); i < bars.size(); ++i) {
            const Bar &b = bars.at(i);
            // The latest tick is the quote's own; earlier ones fall somewhere in their minute.
            const QString time = i + 1 == bars.size() ? now.time : clockText(i, int(mix(hashText(code), quint64(i)) % 60));
            // The side follows the minute's direction, by the same rule as addSideVolumes(), so a
            // tick's letter agrees with the total its volume is counted in.
            list.append(QVariantMap{{QStringLiteral("time"), time},
                                    {QStringLiteral("zjcj"), b.close},
                                    {QStringLiteral("cjsl"), b.volume},
                                    {QStringLiteral("nat"), b.close >= b.open ? QStringLiteral("B") : QStringLiteral("S")}});
        }
        return list;
    };
    // The details screen's trades: the day's ticks oldest first (a minute split into several ticks
    // while fewer than six minutes have traded), and the day's volume by tick side, so that the
    // outer (buy) and inner (sell) volume add up to the quote's volume.
    // The day's volume by tick side: a minute that closed at or above its open traded at the ask.
    const auto addSideVolumes = [&](const QList<Bar> &bars) {
        qint64 buy = 0, sell = 0;
        for (const Bar &b : bars)
            (b.close >= b.open ? buy : sell) += b.volume;
        a[QStringLiteral("buyVolumes")] = buy;
        a[QStringLiteral("sellVolumes")] = sell;
    };
    const auto addDayTrades = [&](const QString &code) {
        const QList<Bar> bars = minuteBars(code);
        if (bars.isEmpty())
            return;
        // Sums all the day's minutes, not just the 20 ticks listed below.
        addSideVolumes(bars);
        QVariantList list = ticks(code, 20);
        if (list.size() < 6) {
            // Rounds up, so the list reaches at least six ticks: 4 ticks are split in 2 each,
            // making 8, and a single one in 6. The list is not empty here, since the bars were
            // checked above.
            const int parts = int((6 + list.size() - 1) / list.size());
            QVariantList split;
            for (const QVariant &tick : std::as_const(list)) {
                const QVariantMap t = tick.toMap();
                const qint64 volume = t.value(QStringLiteral("cjsl")).toLongLong();
                // The first six characters are the hour and minute with both colons, ready for new
                // seconds to be appended.
                const QString minute = t.value(QStringLiteral("time")).toString().left(6);
                qint64 left = volume;
                for (int k = 0; k < parts; ++k) {
                    QVariantMap piece = t;
                    // Pieces are whole hundreds and the last takes whatever remains, so the volume
                    // is preserved: 1,000 shares in 3 parts become 300, 300 and 400.
                    const qint64 share = k + 1 == parts ? left : volume / parts / 100 * 100;
                    left -= share;
                    piece[QStringLiteral("cjsl")] = share;
                    // Spreads the pieces over the minute in ascending order, replacing the tick's
                    // own seconds: 3 parts fall at 00, 19 and 39.
                    piece[QStringLiteral("time")] = minute + QStringLiteral("%1").arg(k * 59 / parts, 2, 10, QLatin1Char('0'));
                    split.append(piece);
                }
            }
            list = split;
        }
        a[QStringLiteral("details")] = list;
    };
    const auto stockRows = [](const StockListingEntry &e) {
        return QVariantMap{{QStringLiteral("stockId"), e.stockId}, {QStringLiteral("stockPlateId"), e.stockPlateId},
                           {QStringLiteral("dm"), e.dm},           {QStringLiteral("fdm"), e.fdm},
                           {QStringLiteral("jc"), e.jc},           {QStringLiteral("sfdm"), e.sfdm},
                           {QStringLiteral("py"), e.py},           {QStringLiteral("type"), e.type},
                           {QStringLiteral("time"), e.time}};
    };
    const auto windowed = [&](const QString &request, bool plate) {
        // market or plate, field, sort, first, last[, plate type]
        const QStringList parts = request.split(QLatin1Char(','));
        const QString key = parts.value(0);
        // Descending unless "asc" is given, so a missing sort order shows the largest first.
        const bool descending = parts.value(2) != QLatin1String("asc");
        // Missing positions convert to 0, and a last of 0 gives an empty list. The optional sixth
        // part is not read.
        a[QStringLiteral("maxList")] = rankRows(key, parts.value(1), descending, parts.value(3).toInt(),
                                                parts.value(4).toInt());
        if (plate && entry(key))
            a[QStringLiteral("plate")] = rowObject(key);
    };

    const QString fdms = field("fdms");
    if (operation == QLatin1String("findHomeAll") || operation == QLatin1String("findHomeStock")
        || operation == QLatin1String("findStockDetail")) {
        addQuotes(fdms);
        const QString minuteCode = field("minuDateFdm");
        // Only a listed code gets its minute text, which also keeps a bare "min_" key out when the
        // field is missing.
        if (operation == QLatin1String("findHomeAll") && entry(minuteCode))
            a[QStringLiteral("min_") + minuteCode] = minuteText(minuteCode, false);
        if (operation == QLatin1String("findStockDetail"))
            addDayTrades(codeList(fdms).value(0));
    } else if (operation == QLatin1String("findMyStockList")) {
        const QString column = field("p").isEmpty() ? QStringLiteral("rate") : field("p");
        for (const QString &code : codeList(fdms)) {
            QVariantMap row = rowObject(code);
            if (row.isEmpty())
                continue;
            const QVariant v = row.value(column);
            // The column may hold a number or a text. Doubles are formatted, while whole numbers
            // and texts pass through unchanged, so "val" is always text.
            row[QStringLiteral("val")] = v.typeId() == QMetaType::Double ? fixed(v.toDouble()) : v.toString();
            a[code] = row;
        }
    } else if (operation == QLatin1String("findIndexShare") || operation == QLatin1String("findIndexLandscape")) {
        for (const QString &code : codeList(fdms)) {
            if (const auto q = quote(code)) {
                a[code] = quoteObject(*q);
                // The same quote is given under the plain and the prefixed key, so it can be
                // looked up by either.
                a[QStringLiteral("s_") + code] = quoteObject(*q);
            }
        }
        maObject(field("macode"));
        // Only the first code decides whose exchange is counted.
        riseDownPing(codeList(fdms).value(0));
        if (operation == QLatin1String("findIndexLandscape"))
            a[QStringLiteral("maxList")] = rankRows(QStringLiteral("hza"), QStringLiteral("rate"), true, 1, 10);
    } else if (operation == QLatin1String("findIndexDetail")) {
        addQuotes(fdms);
        marketValue(field("getMarketValue"));
    } else if (operation == QLatin1String("findIndexAHot")) {
        // The requested number is the last rank, so a missing one gives an empty list for that
        // ranking.
        a[QStringLiteral("maxList_hzarate")] = rankRows(QStringLiteral("hza"), QStringLiteral("rate"), true, 1, field("rateNum").toInt());
        a[QStringLiteral("maxList_hzarate5m")] = rankRows(QStringLiteral("hza"), QStringLiteral("rate5m"), true, 1, field("rate5mNum").toInt());
        a[QStringLiteral("maxList_bkrate")] = rankRows(QStringLiteral("bk"), QStringLiteral("rate"), true, 1, field("ratebkNum").toInt());
    } else if (operation == QLatin1String("findStockShareAll")) {
        addQuotes(fdms);
        const QString code = codeList(fdms).value(0);
        const QVariantList last = ticks(code, 1);
        if (!last.isEmpty())
            a[QStringLiteral("detailsEntity")] = last.first();
        if (entry(code))
            a[QStringLiteral("min_") + code] = minuteText(code, true);
    } else if (operation == QLatin1String("findStockLandscape")) {
        addQuotes(fdms);
        a[QStringLiteral("details")] = ticks(codeList(fdms).value(0), 20);
    } else if (const qsizetype cycle = klineOperations().indexOf(operation); cycle >= 0) {
        // The operation's position in klineOperations() is the cycle number, so the order of that
        // list must match the cycles klineAnswer() expects. The assignment replaces the whole
        // answer, so anything to be added has to come after it.
        a = klineAnswer(codeList(fdms).value(0), int(cycle), field("num").toInt(), field("date"), field("dAndx"));
    } else if (operation == QLatin1String("findDateKlineBybAnda") || operation == QLatin1String("findWeekDateKlineByNum")
               || operation == QLatin1String("findMonthDateKlineByNum") || operation == QLatin1String("get60Mindata")) {
        const int cycle = operation == QLatin1String("get60Mindata") ? 4
            : operation == QLatin1String("findDateKlineBybAnda")     ? 5
            : operation == QLatin1String("findWeekDateKlineByNum")   ? 6
                                                                     : 7;
        // "fullcode" takes precedence; the first of "fdms" is used only when it is empty.
        const QString code = field("fullcode").isEmpty() ? codeList(fdms).value(0) : field("fullcode");
        const QString bAnda = field("bAnda");
        // "a" asks for the bars after the date. Anything else becomes "xd", which klineAnswer()
        // treats as backwards with the date itself included.
        a = klineAnswer(code, cycle, field("num").toInt(), field("date"), bAnda == QLatin1String("a") ? QStringLiteral("dd") : QStringLiteral("xd"));
        if (operation == QLatin1String("findDateKlineBybAnda")) {
            // The latest trading day's bar, whatever the date asked for (the thumbnails add it).
            const QVariantList latest = klineAnswer(code, 5, 1, QString(), QStringLiteral("xd")).value(QStringLiteral("kList")).toList();
            // Added after the assignment above, which would otherwise discard it. Without a bar
            // the key still holds an object, an empty one.
            a[QStringLiteral("stockDayData")] = latest.isEmpty() ? QVariant(QVariantMap()) : latest.first();
        }
    } else if (operation.startsWith(QLatin1String("get")) && operation.endsWith(QLatin1String("Mindata"))) {
        // "code,count" under the field of its cycle.
        const QStringList parts = field(operation.toLatin1().constData()).split(QLatin1Char(','));
        // Cuts the number out between "get" and "Mindata", 3 and 7 letters: "get15Mindata" has 12,
        // so 2 remain, "15".
        const int minutes = operation.mid(3, operation.size() - 10).toInt();
        // The 60-minute operation was handled by an earlier branch, so what is left after 5, 10
        // and 15 is 30.
        const int cycle = minutes == 5 ? 0 : minutes == 10 ? 1 : minutes == 15 ? 2 : 3;
        a = klineAnswer(parts.value(0), cycle, parts.value(1).toInt(), QString(), QStringLiteral("xd"));
    } else if (operation == QLatin1String("getMinuteDataHis")) {
        // The one value of the answer is the minute text (stocks under "min_" and the code).
        const QString code = field("getMinuteDataHis");
        const StockListingEntry *e = entry(code);
        if (e)
            a[isIndex(*e) ? code : QStringLiteral("min_") + code] = minuteText(code, true);
        // Leaves before "isRun" is added, which would be a second value in the answer.
        return a;
    } else if (operation == QLatin1String("getMaResultHis")) {
        const QString code = field("getMaResultHis");
        // Accepts an average's code or the index's own code; the answer is keyed by whichever was
        // sent.
        const QString index = indexOfMaCode(code).isEmpty() ? code : indexOfMaCode(code);
        const QList<Bar> bars = minuteBars(index);
        QString text;
        double sum = 0;
        for (int i = 0; i < bars.size(); ++i) {
            sum += bars.at(i).close;
            // Each record is the mean of the closes up to that minute, the same line whose latest
            // value maObject() reports.
            text += fixed(sum / (i + 1)) + QLatin1Char(',') + hhmm(i) + QLatin1Char(';');
        }
        if (!bars.isEmpty())
            a[code] = text;
        return a;
    } else if (operation == QLatin1String("getCapital")) {
        const QString code = field("getCapital");
        if (const auto q = quote(code)) {
            a[QStringLiteral("fullcode")] = q->entry->fdm;
            a[QStringLiteral("totalCapital")] = q->totalShares;
            // These entries are read back for the nested record below, so they have to be set
            // first. With 200,000,000 floating shares the nested figure is 20,000, and a volume of
            // 4,000,000 / 20,000 / 100 then gives a turnover of 2 percent.
            a[QStringLiteral("currCapital")] = q->floatShares;
            // The stock screen's P/E is price x totalCapital / profitFour / 10000: shares, and the
            // profit in units of 10,000 yuan.
            a[QStringLiteral("profitFour")] = std::round(q->profitFour / 10000.0);
            // The details screen reads the record under "CompanyProfile"; its turnover is volume /
            // currCapital / 100, so the circulating capital is given in 10,000 shares there.
            a[QStringLiteral("CompanyProfile")] =
                QVariantMap{{QStringLiteral("fullcode"), a.value(QStringLiteral("fullcode"))},
                            {QStringLiteral("totalCapital"), a.value(QStringLiteral("totalCapital"))},
                            {QStringLiteral("currCapital"), std::round(q->floatShares / 10000.0)},
                            {QStringLiteral("profitFour"), a.value(QStringLiteral("profitFour"))}};
        }
    } else if (operation == QLatin1String("updateAllStockAndPlate") || operation == QLatin1String("getAllStockAndPlate")) {
        // Stays empty for getAllStockAndPlate and for an update without a time, and both then
        // return the whole listing.
        const QString since = operation == QLatin1String("updateAllStockAndPlate") ? field("time") : QString();
        QVariantList list;
        for (const StockListingEntry &e : m_listing) {
            // The times are compared as text, which orders them correctly only while both sides
            // use the same fixed-width format. An entry with exactly the given time is not sent
            // again.
            if (since.isEmpty() || e.time > since)
                list.append(stockRows(e));
        }
        a[QStringLiteral("list")] = list;
        a[QStringLiteral("success")] = true;
        // Returns without "isRun"; the list does not depend on the session.
        return a;
    } else {
        // The real-time server's item fields, any number in one request.
        for (const auto &f : fields) {
            // Fields are handled in request order and all write into the same map, so a later one
            // overwrites a key that an earlier one has set. Unknown names are skipped.
            const QString &name = f.first;
            if (name == QLatin1String("fullcodes") || name == QLatin1String("fullcodesAll")) {
                for (const QString &code : codeList(f.second)) {
                    const QVariantMap row = rowObject(code);
                    if (!row.isEmpty())
                        a[code] = row;
                }
            } else if (name == QLatin1String("getMaResult")) {
                maObject(f.second);
            } else if (name == QLatin1String("getRiseDownPing")) {
                riseDownPing(f.second);
            } else if (name == QLatin1String("getMarketValue")) {
                marketValue(f.second);
            } else if (name == QLatin1String("getHotSpot")) {
                windowed(f.second, false);
            } else if (name == QLatin1String("get5MinPlate")) {
                windowed(f.second, true);
            } else if (name == QLatin1String("detailCode")) {
                const QString code = codeList(f.second).value(0);
                a[QStringLiteral("details")] = ticks(code, 20);
                // The order screens show the outer and inner volume beside the quote.
                if (const QList<Bar> bars = minuteBars(code); !bars.isEmpty())
                    addSideVolumes(bars);
            } else if (name == QLatin1String("getIndexLine")) {
                // "user:codes": the friend's watch list as one line, 1000 at the previous close.
                const QStringList codes = codeList(f.second.section(QLatin1Char(':'), 1));
                // Codes without minute bars are left out, so they neither pull the average down
                // nor count in its divisor.
                QList<QList<Bar>> lines;
                for (const QString &code : codes) {
                    const QList<Bar> bars = minuteBars(code);
                    if (!bars.isEmpty())
                        lines.append(bars);
                }
                QString text;
                for (int i = 0; !lines.isEmpty() && i < lines.first().size(); ++i) {
                    // Each code counts by its ratio to its previous close, so an expensive stock
                    // weighs no more than a cheap one. Ratios of 1.02 and 0.99 give 1005. The
                    // first line sets the number of minutes, and a shorter one goes on with its
                    // last close.
                    double sum = 0;
                    for (const QList<Bar> &line : lines)
                        sum += line.value(i, line.last()).close / line.first().previousClose;
                    text += fixed(1000.0 * sum / lines.size()) + QLatin1Char(',') + hhmm(i) + QLatin1Char(';');
                }
                a[QStringLiteral("indexLine")] = text;
            }
        }
    }
    // Set last because the K-line branches replace the whole map.
    a[QStringLiteral("isRun")] = isRun();
    return a;
}
