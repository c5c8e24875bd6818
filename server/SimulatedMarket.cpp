// The simulated market's walk: the calendar, the trading session, daily closes, each day's
// minutes and the quotes made from them. The answers built on them are in
// SimulatedMarketAnswers.cpp.
#include "SimulatedMarket.h"

#include "core/ChinaTime.h"
#include "SimulatedMarketDetail.h"

#include <QFile>
#include <QTime>

#include <algorithm>
#include <cmath>

// Tries three sources in turn: the file named by the environment, the bundled list, then a small
// list built in. An empty result from one source falls through to the next, so a file that yields
// no entries doesn't leave the market without codes.
QList<StockListingEntry> SimulatedMarket::defaultListing()
{
    const QString fromEnv = qEnvironmentVariable("QMX_STOCK_LIST");
    if (!fromEnv.isEmpty()) {
        const QList<StockListingEntry> list = StockListing::readFile(fromEnv);
        if (!list.isEmpty())
            return list;
    }
    const QString bundled = QStringLiteral(":/bundle/stocks.csv");
    if (QFile::exists(bundled)) {
        const QList<StockListingEntry> list = StockListing::readFile(bundled);
        if (!list.isEmpty())
            return list;
    }
    // The four indexes every quote screen starts from.
    return StockListing::parse(QByteArrayLiteral("stockId,dm,fdm,jc,sfdm,type,time,close\n"
                                                 "000001,000001,sh000001,上证指数,sh000001,zs,20240628150000,3000\n"
                                                 "000008,399001,sz399001,深证成指,sz399001,zs,20240628150000,9300\n"
                                                 "000009,399005,sz399005,中小板指,sz399005,zs,20240628150000,5900\n"
                                                 "000010,399006,sz399006,创业板指,sz399006,zs,20240628150000,1800\n"));
}

// An absent or malformed seed fails the conversion and leaves the default in Options. The open
// switch counts as set only for a non-zero integer: "1" opens the market, while "true" reads as 0
// and doesn't.
SimulatedMarket::Options SimulatedMarket::optionsFromEnvironment()
{
    Options options;
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("QMX_MARKET_SEED").toULongLong(&ok);
    if (ok)
        options.seed = seed;
    options.alwaysOpen = qEnvironmentVariableIntValue("QMX_MARKET_OPEN") != 0;
    return options;
}

SimulatedMarket::SimulatedMarket(QList<StockListingEntry> listing, Options options)
    : m_listing(std::move(listing))
    , m_options(std::move(options))
{
    // The index holds positions in m_listing, not copies, and series() and the quotes keep
    // pointers to the entries. The list therefore has to stay unchanged for the life of the
    // market.
    for (int i = 0; i < m_listing.size(); ++i)
        m_byCode.insert(m_listing.at(i).fdm, i);
}

SimulatedMarket::~SimulatedMarket() = default;

// Returns a pointer into m_listing, or null when the code, once reduced by plainCode, isn't
// listed.
const StockListingEntry *SimulatedMarket::entry(const QString &code) const
{
    using namespace simulated_market;
    const auto it = m_byCode.constFind(plainCode(code));
    return it == m_byCode.constEnd() ? nullptr : &m_listing.at(*it);
}

// ---- time --------------------------------------------------------------------------------------

QDateTime SimulatedMarket::chinaNow() const
{
    // A clock given in the options replaces the system time, and everything that depends on "now"
    // goes through here, so a fixed clock together with a fixed seed gives repeatable quotes.
    const QDateTime now = m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc();
    return ChinaTime::toChina(now);
}

// Both halves include their first second and exclude their last: 09:30:00 and 13:00:00 are trading
// time, 11:30:00 and 15:00:00 are not. Only weekends count as closed days; there is no holiday
// calendar.
bool SimulatedMarket::isTradingTime(const QDateTime &chinaTime)
{
    if (chinaTime.date().dayOfWeek() > 5)
        return false;
    const int s = chinaTime.time().msecsSinceStartOfDay() / 1000;
    return (s >= (9 * 60 + 30) * 60 && s < (11 * 60 + 30) * 60) || (s >= 13 * 3600 && s < 15 * 3600);
}

bool SimulatedMarket::isRun() const
{
    return m_options.alwaysOpen || isTradingTime(chinaNow());
}

// Maps the wall clock to a day of the walk and a minute index within it. The morning gives minutes
// 0 to 119, the lunch break rests at 120, the afternoon runs from 120 to 239, and a finished day
// stands at the last index, kMinutes - 1. At 13:07:30, for example, the minute is 120 + 450 / 60 =
// 127 and the second 30.
SimulatedMarket::Session SimulatedMarket::session() const
{
    using namespace simulated_market;
    const QDateTime now = chinaNow();
    if (m_options.alwaysOpen)
        return openSession(now);
    const QDate today = now.date();
    const int s = now.time().msecsSinceStartOfDay() / 1000;
    const bool weekday = today.dayOfWeek() <= 5;
    Session session;
    const auto complete = [&](const QDate &day) {
        session.day = day;
        session.minute = kMinutes - 1;
        session.live = false;
    };
    const int open = (9 * 60 + 30) * 60, noon = (11 * 60 + 30) * 60, afternoon = 13 * 3600, close = 15 * 3600;
    if (!weekday) {
        complete(dateOf(dayIndexOf(today)));
    } else if (s < open) {
        // Before the opening the previous weekday's finished session is shown; day indexes count
        // weekdays only, so on a Monday morning that is Friday.
        complete(dateOf(dayIndexOf(today) - 1));
    } else if (s < noon) {
        session.day = today;
        session.minute = (s - open) / 60;
        session.second = s % 60;
        session.live = true;
    } else if (s < afternoon) {
        // The minute stays fixed and the session isn't live, so quoteAt doesn't move the price on
        // towards minute 121 during the break.
        session.day = today;
        session.minute = 120;
    } else if (s < close) {
        session.day = today;
        session.minute = 120 + (s - afternoon) / 60;
        session.second = s % 60;
        session.live = true;
    } else {
        complete(today);
    }
    // Dates before the first day of the walk are raised to day 0, and the date is then derived
    // again from the index so that the two agree.
    session.dayIndex = std::max(0, dayIndexOf(session.day));
    session.day = dateOf(session.dayIndex);
    if (session.live && isTradingTime(now))
        session.time = now.time().toString(QStringLiteral("HH:mm:ss"));
    else
        session.time = clockText(session.minute, session.live ? session.second : 0);
    return session;
}

SimulatedMarket::Session SimulatedMarket::openSession(const QDateTime &chinaTime)
{
    using namespace simulated_market;
    // The weekday whose session runs now (the latest one on or before today) and the next one: the
    // session is spread evenly from the weekday's midnight to the next weekday's.
    const int dayIndex = std::max(0, dayIndexOf(chinaTime.date()));
    const QDate start = dateOf(dayIndex);
    // A Friday's span covers the weekend too, three days instead of one, so its session runs at a
    // third of the usual pace and the screens keep moving until Monday.
    const qint64 span = qint64(start.daysTo(dateOf(dayIndex + 1))) * 86400000;
    const qint64 elapsed = std::clamp<qint64>(
        qint64(start.daysTo(chinaTime.date())) * 86400000 + chinaTime.time().msecsSinceStartOfDay(), 0, span - 1);
    // Seconds into the session: 09:30:00 at the start, 15:00:00 reached just before the end.
    const qint64 position = elapsed * (qint64(kMinutes - 1) * 60 + 1) / span;
    // The position runs from 0 to 14400 seconds. Halfway through a one-day span it is 43200000 *
    // 14401 / 86400000 = 7200, which is minute 120, second 0. Elapsed time stops one millisecond
    // short of the span, so the last minute index is reached but not passed.
    Session session;
    session.day = start;
    session.dayIndex = dayIndex;
    session.minute = int(std::min<qint64>(kMinutes - 1, position / 60));
    session.second = int(position % 60);
    session.live = true;
    session.time = clockText(session.minute, session.second);
    return session;
}

// ---- the walk ----------------------------------------------------------------------------------

SimulatedMarket::Series &SimulatedMarket::series(const StockListingEntry &e) const
{
    using namespace simulated_market;
    // Each series is built at its first use and held through a shared pointer. References handed
    // out earlier stay valid when further series are inserted, which memberTotals relies on while
    // it walks through an index's stocks.
    auto it = m_series.find(e.fdm);
    if (it != m_series.end())
        return **it;
    auto s = std::make_shared<Series>();
    s->entry = &e;
    // The key depends on the seed and the code alone, so a stock has the same history whatever its
    // place in the listing and whichever codes were asked for before. Each property below draws
    // from the key with its own constant; changing one of them changes that property for every
    // stock.
    s->key = mix(m_options.seed, hashText(e.fdm));
    const double u = uniform(s->key ^ 1);
    if (isIndex(e)) {
        s->base = e.close > 0 ? e.close : 3000.0;
        s->sigma = 0.011;
        s->limited = false;
        s->totalShares = 3.0e11 * (0.5 + u);
        s->floatShares = s->totalShares;
    } else if (isPlate(e)) {
        s->base = e.close > 0 ? e.close : 1500.0;
        s->sigma = 0.013;
        s->limited = false;
    } else {
        s->base = e.close > 0 ? e.close : 10.0;
        s->sigma = 0.015 + 0.015 * uniform(s->key ^ 2);
        s->decimals = priceDecimals(e.dm);
        // A market value of 3 billion to 1 trillion yuan, a P/E of 6 to 66.
        const double cap = std::pow(10.0, 9.5 + 2.5 * u * u);
        // The share count follows from the market value and the base price, rounded to 10,000
        // shares: 3.162 billion yuan at a base of 10 gives 316,200,000 shares. The floating part
        // is between half and all of it, in lots of 100.
        s->totalShares = std::round(cap / s->base / 10000.0) * 10000.0;
        s->floatShares = std::round(s->totalShares * (0.5 + 0.5 * uniform(s->key ^ 3)) / 100.0) * 100.0;
        // Squaring the draw favours low ratios: a draw of 0.5 gives 6 + 60 * 0.25 = 21 rather than
        // 36. The profit is then set so that the base price times all shares, divided by it, gives
        // this ratio.
        const double pe = 6.0 + 60.0 * std::pow(uniform(s->key ^ 4), 2.0);
        s->profitFour = std::round(s->base * s->totalShares / pe);
        // A cash dividend in most summers, now and then with bonus shares.
        for (int year = kEpoch.year(); year <= 2100; ++year) {
            const quint64 h = mix(s->key, quint64(year));
            if (uniform(h) >= 0.7)
                continue;
            // The day falls between 1 and 24 July and moves on to Monday from a weekend, since the
            // walk has no weekend days.
            QDate date = QDate(year, 7, 1).addDays(qint64(mix(h) % 24));
            while (date.dayOfWeek() > 5)
                date = date.addDays(1);
            // Day 0 can't carry an event because it has no earlier close to adjust. Only the day
            // is recorded here; dayClose fills in the amounts when the walk gets there, as they
            // depend on the price at that time.
            const int day = dayIndexOf(date);
            if (day > 0)
                s->events.insert(day, {});
        }
    }
    // The walk starts near the base, not on it: a normal draw of 1 puts a base of 10 at 10 *
    // exp(0.1) = 11.05. Day 0 has its own close as its reference.
    s->closes.append(roundTo(s->base * std::exp(0.1 * normal(s->key ^ 5)), s->decimals));
    s->refs.append(s->closes.first());
    it = m_series.insert(e.fdm, s);
    return **it;
}

// Each close builds on the one before, so a request for a later day first makes all the days up to
// it. Every day's draw comes from the key and the day's index, which makes the result independent
// of the order of requests. Closes and refs grow together, one entry a day, and must stay equally
// long.
double SimulatedMarket::dayClose(Series &s, int dayIndex) const
{
    using namespace simulated_market;
    dayIndex = std::max(0, dayIndex);
    while (s.closes.size() <= dayIndex) {
        const int d = int(s.closes.size());
        double ref = s.closes.last();
        auto event = s.events.find(d);
        if (event != s.events.end()) {
            const quint64 h = mix(s.key, quint64(d) * 31 + 7);
            // Both amounts are per ten shares: cash of 0.5 % to 3 % of the price and, in about one
            // event of eight, 2 to 5 bonus shares. With a close of 20.00, 4.00 in cash and 2 bonus
            // shares, the reference becomes (20 - 0.40) / 1.2 = 16.33.
            event->fenHong = roundTo(ref * 10.0 * (0.005 + 0.025 * uniform(h)), 2);
            event->songGu = uniform(h ^ 9) < 0.12 ? 2.0 + double(mix(h) % 4) : 0.0;
            // The exchanges' reference price after a dividend and bonus shares.
            ref = roundTo((ref - event->fenHong / 10.0) / (1.0 + event->songGu / 10.0), s.decimals);
        }
        // The step is taken on the logarithm of the price. One percent of the distance to the base
        // is pulled back each day, which keeps decades of steps from drifting off: at twice the
        // base the pull is 0.01 * ln(0.5), about -0.7 % a day, with the random move added on top.
        const double x = std::log(ref);
        double r = 0.01 * (std::log(s.base) - x) + s.sigma * normal(mix(s.key, quint64(d)));
        if (s.limited)
            r = std::clamp(r, std::log(0.9), std::log(1.1));
        double close = roundTo(ref * std::exp(r), s.decimals);
        // The rounded close is held within the rounded limits, the same ones dayMinutes applies to
        // its prices; the last minute is set to this close and has to lie within them.
        if (s.limited)
            close = std::clamp(close, roundTo(ref * 0.9, s.decimals), roundTo(ref * 1.1, s.decimals));
        s.refs.append(ref);
        // A close is at least one tick, so the logarithm taken for the next day stays finite.
        s.closes.append(std::max(close, s.decimals == 3 ? 0.001 : 0.01));
    }
    return s.closes.at(dayIndex);
}

// The price a day's change is measured from: the previous close, except on an event day, when it
// is the adjusted one. The dayClose call comes first because it is what extends refs up to the
// day.
double SimulatedMarket::referenceClose(Series &s, int dayIndex) const
{
    dayClose(s, dayIndex);
    return s.refs.at(std::max(0, dayIndex));
}

// Makes a whole day's minutes, whatever the current session has reached; callers cut them at their
// own minute. The daily open and close are fixed first and the path between them is fitted, so
// minute and daily figures agree.
QVector<SimulatedMarket::Bar> SimulatedMarket::dayMinutes(Series &s, int dayIndex) const
{
    using namespace simulated_market;
    const auto cached = s.minutes.constFind(dayIndex);
    if (cached != s.minutes.cend())
        return *cached;
    const double ref = referenceClose(s, dayIndex);
    const double close = dayClose(s, dayIndex);
    const double lowLimit = roundTo(ref * 0.9, s.decimals), highLimit = roundTo(ref * 1.1, s.decimals);
    const auto bound = [&](double p) { return s.limited ? std::clamp(p, lowLimit, highLimit) : p; };
    const quint64 dayKeyHash = mix(s.key, quint64(dayIndex) + 0x5EED);

    // The opening gap is a quarter of the size of a usual daily move. Day 0 has no earlier day to
    // gap from and opens at its close.
    double open = bound(roundTo(ref * std::exp(0.25 * s.sigma * normal(dayKeyHash)), s.decimals));
    if (dayIndex == 0)
        open = close;
    // A random bridge from the open to the close.
    const double step = s.sigma * 0.06;
    // A free walk is made first, and its end value is then taken out in proportion to the time
    // passed, so the deviation is zero at both ends. If the walk stands at 0.010 halfway and ends
    // at 0.008, the deviation there is 0.010 - 0.5 * 0.008 = 0.006 on the logarithm.
    QVector<double> walk(kMinutes, 0.0);
    for (int i = 1; i < kMinutes; ++i)
        walk[i] = walk[i - 1] + step * normal(mix(dayKeyHash, quint64(i)));
    const double lo = std::log(open), lc = std::log(close);
    QVector<double> price(kMinutes);
    for (int i = 0; i < kMinutes; ++i) {
        const double t = double(i) / (kMinutes - 1);
        price[i] = bound(roundTo(std::exp(lo + t * (lc - lo) + walk[i] - t * walk.last()), s.decimals));
    }
    // Set outright, so that rounding along the path can't make the last minute differ from
    // dayClose.
    price.last() = close;

    // Volume: a stock trades 0.4 % to 3.4 % of its floating shares a day, an index what its
    // exchange's stocks trade, heavier at both ends of the day.
    double dayVolume = dayVolumeOf(s, dayIndex);
    double pricePerShare = 0; // an index's turnover per share: its stocks' average price
    // With no stocks of its exchange in the listing the totals are zero; the index then keeps the
    // volume drawn above and takes its turnover from its own level.
    if (s.entry && isIndex(*s.entry)) {
        const auto [volume, amount] = memberTotals(s, dayIndex);
        if (volume > 0) {
            dayVolume = volume;
            pricePerShare = amount / volume;
        }
    }
    // Without the random factor the weight is 2.5 at both ends of the day and 1 in the middle.
    // Dividing by the total later turns the weights into shares of the day's volume.
    QVector<double> weight(kMinutes);
    double total = 0;
    for (int i = 0; i < kMinutes; ++i) {
        const double edge = (i - 120.0) / 120.0;
        weight[i] = (1.0 + 1.5 * edge * edge) * std::exp(0.4 * normal(mix(dayKeyHash ^ 13, quint64(i))));
        total += weight[i];
    }
    QVector<Bar> bars(kMinutes);
    const QDate day = dateOf(dayIndex);
    const double tick = s.decimals == 3 ? 0.001 : 0.01;
    for (int i = 0; i < kMinutes; ++i) {
        Bar &b = bars[i];
        // The time is appended to the day's key as four digits: clock minute 570 adds 570 / 60 *
        // 100 + 30 = 930.
        b.key = dayKey(day) * 10000 + clockMinute(i) / 60 * 100 + clockMinute(i) % 60;
        // A minute opens at the previous minute's close, so the bars join without gaps.
        b.open = i == 0 ? open : price[i - 1];
        b.close = price[i];
        const double wiggle = std::abs(normal(mix(dayKeyHash ^ 17, quint64(i)))) * step * 0.5;
        b.high = bound(roundTo(std::max(b.open, b.close) * (1.0 + wiggle), s.decimals));
        b.low = bound(roundTo(std::min(b.open, b.close) * (1.0 - wiggle), s.decimals));
        // Rounding and the price limits are applied after the wiggle, so the high and low are
        // compared with the open and close once more; a bar has to enclose both.
        if (b.high - std::max(b.open, b.close) < 0)
            b.high = std::max(b.open, b.close);
        if (std::min(b.open, b.close) - b.low < 0)
            b.low = std::min(b.open, b.close);
        b.low = std::max(b.low, tick);
        b.previousClose = ref;
        // Each minute is rounded to whole lots of 100, so the minutes' sum can differ slightly
        // from the volume drawn for the day. Totals elsewhere are summed from the bars.
        b.volume = qint64(std::round(dayVolume * weight[i] / total / 100.0)) * 100;
        b.amount = std::round(double(b.volume) * (pricePerShare > 0 ? pricePerShare : (b.open + b.close) / 2.0));
    }
    // A few recent days are kept; older ones are made again when asked for.
    s.minutes.insert(dayIndex, bars);
    // The caller gets the local copy, so it makes no difference if the day just inserted is the
    // one dropped.
    while (s.minutes.size() > 12)
        s.minutes.erase(s.minutes.begin());
    return bars;
}

// Uses the same day hash as dayMinutes but needs no minutes, which lets memberTotals add up a
// whole exchange cheaply. A series without floating shares, such as a plate, counts as having 1
// billion. With 100 million floating shares and a draw of 0.5 the day's volume is 1.9 million.
double SimulatedMarket::dayVolumeOf(const Series &s, int dayIndex)
{
    using namespace simulated_market;
    const double floatShares = s.floatShares > 0 ? s.floatShares : 1.0e9;
    return floatShares * (0.004 + 0.03 * uniform(mix(s.key, quint64(dayIndex) + 0x5EED) ^ 11));
}

std::pair<double, double> SimulatedMarket::memberTotals(Series &index, int dayIndex) const
{
    const auto known = index.memberTotals.constFind(dayIndex);
    if (known != index.memberTotals.cend())
        return *known;
    // The exchange's A shares (Shanghai for sh codes, Shenzhen for sz codes), each at its day's
    // volume and close: cheap enough for a year of daily bars.
    const QString market = index.entry->fdm.left(2);
    double volume = 0, amount = 0;
    for (const StockListingEntry *e : members(QStringLiteral("hza"))) {
        if (!e->fdm.startsWith(market))
            continue;
        Series &stock = series(*e);
        // Rounded to whole lots like the minutes' volumes. The day's close stands for the average
        // price, so the turnover is an approximation.
        const double shares = std::round(dayVolumeOf(stock, dayIndex) / 100.0) * 100.0;
        volume += shares;
        amount += shares * dayClose(stock, dayIndex);
    }
    // Kept per day because the first request walks every stock of the exchange up to that day.
    index.memberTotals.insert(dayIndex, {volume, std::round(amount)});
    return {volume, std::round(amount)};
}

// Folds a full day's minutes into one bar and keeps it, so a chart asked for again doesn't need
// minutes that have been dropped from the small cache. It knows nothing of the current session: a
// day still running has to be taken from the quote, as dayRange does.
SimulatedMarket::Bar SimulatedMarket::dayBar(Series &s, int dayIndex) const
{
    using namespace simulated_market;
    const auto cached = s.dayBars.constFind(dayIndex);
    if (cached != s.dayBars.constEnd())
        return *cached;
    const QVector<Bar> minutes = dayMinutes(s, dayIndex);
    Bar bar;
    bar.key = dayKey(dateOf(dayIndex));
    bar.open = minutes.first().open;
    bar.close = minutes.last().close;
    bar.high = bar.open;
    bar.low = bar.open;
    for (const Bar &m : minutes) {
        bar.high = std::max(bar.high, m.high);
        bar.low = std::min(bar.low, m.low);
        bar.volume += m.volume;
        bar.amount += m.amount;
    }
    bar.previousClose = minutes.first().previousClose;
    s.dayBars.insert(dayIndex, bar);
    return bar;
}

// ---- quotes ------------------------------------------------------------------------------------

SimulatedMarket::Quote SimulatedMarket::quoteAt(const StockListingEntry &e, const Session &session) const
{
    using namespace simulated_market;
    // Packs the moment into one number, and a new moment empties the cache of quotes. The live
    // flag is part of it because the lunch break and 13:00:00 share minute 120, second 0, and
    // differ only there.
    const qint64 stamp = ((qint64(session.dayIndex) * kMinutes + session.minute) * 60 + session.second) * 2 + session.live;
    if (stamp != m_quotesStamp) {
        m_quotes.clear();
        m_quotesStamp = stamp;
    }
    if (const auto known = m_quotes.constFind(e.fdm); known != m_quotes.cend())
        return *known;
    Series &s = series(e);
    const QVector<Bar> minutes = dayMinutes(s, session.dayIndex);
    Quote q;
    q.entry = &e;
    q.date = session.day;
    q.minute = session.minute;
    q.time = session.time;
    q.previousClose = minutes.first().previousClose;
    q.open = minutes.first().open;
    q.high = q.open;
    q.low = q.open;
    // The current minute is counted in full from its first second; what moves during the minute is
    // borrowed from the next bar below.
    for (int i = 0; i <= session.minute; ++i) {
        const Bar &m = minutes.at(i);
        q.high = std::max(q.high, m.high);
        q.low = std::min(q.low, m.low);
        q.volume += m.volume;
        q.amount += m.amount;
    }
    q.last = minutes.at(session.minute).close;
    if (session.live && session.minute + 1 < kMinutes) {
        // Within the minute the price moves on towards the next minute's, so that every refresh
        // of a live screen sees something happen.
        const Bar &next = minutes.at(session.minute + 1);
        // Thirty seconds after a close of 10.00, with the next at 10.06, the price is 10.03, and a
        // next volume of 1,000 adds 500 shares. The part is cut down to whole lots and never
        // exceeds the next bar's volume, so the total doesn't fall when the minute turns.
        const double t = session.second / 60.0;
        q.last = roundTo(q.last + (next.close - q.last) * t, s.decimals);
        q.high = std::max(q.high, q.last);
        q.low = std::min(q.low, q.last);
        const qint64 part = qint64(next.volume * t / 100.0) * 100;
        q.volume += part;
        // An index's shares are its stocks': they trade at the stocks' prices, not at its points.
        const double price = isIndex(e) && next.volume > 0 ? next.amount / double(next.volume) : q.last;
        q.amount += std::round(double(part) * price);
    }
    // In the first five minutes the comparison is with minute 0.
    const double before = minutes.at(std::max(0, session.minute - 5)).close;
    q.rate5m = before > 0 ? (q.last - before) / before * 100.0 : 0.0;
    q.totalShares = s.totalShares;
    q.floatShares = s.floatShares;
    q.profitFour = s.profitFour;
    // One trade for every twelve lots, plus one so that the count is never zero: 120,000 shares
    // give 101.
    q.trades = q.volume / 100 / 12 + 1;
    m_quotes.insert(e.fdm, q);
    return q;
}

std::optional<SimulatedMarket::Quote> SimulatedMarket::quote(const QString &code) const
{
    using namespace simulated_market;
    const StockListingEntry *e = entry(code);
    // Unknown codes and shortcut entries have no quote; callers must check the result.
    if (!e || isShortcut(*e))
        return std::nullopt;
    if (isPlate(*e)) {
        // A plate's quote is its members' average move on its own level.
        const Session now = session();
        // Plates don't go through quoteAt: the row already holds the averaged figures, and the
        // share counts and profit keep their defaults.
        const QVariantMap row = plateRow(*e, now);
        Quote q;
        q.entry = e;
        q.date = now.day;
        q.time = row.value(QStringLiteral("time")).toString();
        q.minute = now.minute;
        q.previousClose = row.value(QStringLiteral("zrsp")).toDouble();
        q.open = row.value(QStringLiteral("jrkp")).toDouble();
        q.last = row.value(QStringLiteral("zjcj")).toDouble();
        q.high = row.value(QStringLiteral("zgcj")).toDouble();
        q.low = row.value(QStringLiteral("zdcj")).toDouble();
        q.volume = row.value(QStringLiteral("cjsl")).toLongLong();
        q.amount = row.value(QStringLiteral("cjje")).toDouble();
        q.rate5m = row.value(QStringLiteral("rate5m")).toDouble();
        return q;
    }
    return quoteAt(*e, session());
}

QList<SimulatedMarket::Bar> SimulatedMarket::minuteBars(const QString &code) const
{
    using namespace simulated_market;
    const auto q = quote(code);
    if (!q || isPlate(*q->entry))
        return {};
    const QVector<Bar> minutes = dayMinutes(series(*q->entry), session().dayIndex);
    // Minutes 0 up to and including the quote's minute, so there is at least one bar and last()
    // below is valid.
    QList<Bar> bars(minutes.cbegin(), minutes.cbegin() + q->minute + 1);
    // The current minute as far as it has gone: the quote's price, and the volume the quote counts.
    qint64 volume = 0;
    double amount = 0;
    for (const Bar &b : std::as_const(bars)) {
        volume += b.volume;
        amount += b.amount;
    }
    // The last bar takes the difference, which makes the bars add up to the quote: with 50,000
    // shares in the bars and 50,500 in the quote it gains 500.
    bars.last().volume += q->volume - volume;
    bars.last().amount += q->amount - amount;
    bars.last().close = q->last;
    bars.last().high = std::max(bars.last().high, q->last);
    bars.last().low = std::min(bars.last().low, q->last);
    return bars;
}

// Both days are included, and the range is cut to day 0 and today; a range that lies outside gives
// an empty list. The quote passed in must have an entry.
QList<SimulatedMarket::Bar> SimulatedMarket::dayRange(const Quote &q, int firstDay, int lastDay) const
{
    using namespace simulated_market;
    Series &s = series(*q.entry);
    const int today = session().dayIndex;
    QList<Bar> bars;
    for (int d = std::max(0, firstDay); d <= std::min(lastDay, today); ++d) {
        if (d < today) {
            bars.append(dayBar(s, d));
            continue;
        }
        // The session shown: up to its current minute.
        Bar bar;
        bar.key = dayKey(q.date);
        bar.open = q.open;
        bar.high = q.high;
        bar.low = q.low;
        bar.close = q.last;
        bar.previousClose = q.previousClose;
        bar.volume = q.volume;
        bar.amount = q.amount;
        bars.append(bar);
    }
    return bars;
}

// Reads only the daily closes, without making any minutes, so just the key, close and previous
// close of each bar are filled. Bars run from oldest to newest; with today at index 10 and a count
// of 3 they are days 8, 9 and 10. Near day 0 there are fewer than asked for.
QList<SimulatedMarket::Bar> SimulatedMarket::recentCloses(const QString &code, int count) const
{
    using namespace simulated_market;
    const auto q = quote(code);
    if (!q || isPlate(*q->entry) || count < 1)
        return {};
    Series &s = series(*q->entry);
    const int today = session().dayIndex;
    QList<Bar> bars;
    for (int d = std::max(0, today - count + 1); d <= today; ++d) {
        Bar bar;
        bar.key = d < today ? dayKey(dateOf(d)) : dayKey(q->date);
        // A past day's bar closes at the day's close, on the reference price it opened from.
        bar.close = d < today ? dayClose(s, d) : q->last;
        bar.previousClose = d < today ? referenceClose(s, d) : q->previousClose;
        bars.append(bar);
    }
    return bars;
}

QList<SimulatedMarket::Bar> SimulatedMarket::minuteRange(const Quote &q, int minutes, int firstDay, int lastDay) const
{
    using namespace simulated_market;
    Series &s = series(*q.entry);
    const Session now = session();
    // The period must be positive, and one that divides 240 covers the whole day: 60 gives four
    // bars.
    const int perDay = 240 / minutes;
    QList<Bar> bars;
    for (int d = std::max(0, firstDay); d <= std::min(lastDay, now.dayIndex); ++d) {
        // A copy of its own, so setting the current minute's close below leaves the cached minutes
        // as they were.
        QVector<Bar> day = dayMinutes(s, d);
        int lastMinute = kMinutes - 1;
        if (d == now.dayIndex) {
            lastMinute = q.minute;
            day[lastMinute].close = q.last;
        }
        // The opening minute joins the first bar of the day.
        for (int chunk = 0; chunk < perDay; ++chunk) {
            // With a period of 5 the first bar takes minutes 0 to 5, six of them, the second 6 to
            // 10 and the last 236 to 240.
            const int first = chunk == 0 ? 0 : 1 + chunk * minutes, end = (chunk + 1) * minutes;
            if (first > lastMinute)
                break;
            const int upTo = std::min(end, lastMinute);
            Bar bar;
            // An unfinished bar already carries the key of its final minute, so it keeps the same
            // key while it fills. At minute 7 of a 5-minute chart the second bar covers minutes 6
            // and 7 under the key of minute 10.
            bar.key = day[end].key;
            bar.open = day[first].open;
            bar.close = day[upTo].close;
            bar.high = bar.open;
            bar.low = bar.open;
            bar.previousClose = first == 0 ? day[0].previousClose : day[first - 1].close;
            for (int i = first; i <= upTo; ++i) {
                // The close is compared as well because the current minute's close was replaced by
                // the live price, which can lie outside that minute's own high and low.
                bar.high = std::max({bar.high, day[i].high, day[i].close});
                bar.low = std::min({bar.low, day[i].low, day[i].close});
                bar.volume += day[i].volume;
                bar.amount += day[i].amount;
            }
            bars.append(bar);
        }
    }
    return bars;
}
