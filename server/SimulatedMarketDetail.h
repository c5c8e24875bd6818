#pragma once

// Helpers shared by the two halves of the simulated market (the walk, and the answers built on
// it): deterministic randomness, the trading calendar and the small text forms of the answers.
// The two halves name the namespace inside each function that uses it: a using-directive at file
// scope would reach the sources compiled after them in the same batch.
#include "SimulatedMarket.h"
#include "market/StockListing.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace simulated_market {

// ---- deterministic randomness ------------------------------------------------------------------

inline quint64 mix(quint64 x)
{
    // splitmix64's finaliser: every input bit reaches every output bit.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

inline quint64 mix(quint64 a, quint64 b)
{
    return mix(a ^ mix(b + 0x632BE59BD9B4E019ull));
}

inline quint64 hashText(const QString &text)
{
    quint64 h = 14695981039346656037ull;
    for (const QChar c : text) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

inline double uniform(quint64 h)
{
    return double(mix(h) >> 11) * (1.0 / 9007199254740992.0); // [0, 1)
}

inline double normal(quint64 h)
{
    const double u1 = std::max(uniform(h), 1e-12);
    const double u2 = uniform(h ^ 0xD6E8FEB86659FD93ull);
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

inline double roundTo(double v, int decimals)
{
    const double f = decimals == 3 ? 1000.0 : 100.0;
    return std::round(v * f) / f;
}

inline QString fixed(double v, int decimals = 2)
{
    return QString::number(v, 'f', decimals);
}

// ---- the calendar ----------------------------------------------------------------------------

inline const QDate kEpoch(2020, 1, 6); // a Monday: trading day 0
inline constexpr int kMinutes = 241;   // 09:30 .. 11:30, 13:01 .. 15:00

inline int dayIndexOf(const QDate &date)
{
    // The latest weekday on or before `date`.
    const qint64 days = kEpoch.daysTo(date);
    if (days < 0)
        return -1;
    const qint64 weeks = days / 7;
    const int inWeek = int(days % 7);
    return int(weeks * 5 + std::min(inWeek, 4));
}

inline QDate dateOf(int dayIndex)
{
    return kEpoch.addDays(qint64(dayIndex / 5) * 7 + dayIndex % 5);
}

inline qint64 dayKey(const QDate &d)
{
    return qint64(d.year()) * 10000 + d.month() * 100 + d.day();
}

// Minutes after midnight of trading minute m.
inline int clockMinute(int m)
{
    return m <= 120 ? 9 * 60 + 30 + m : 13 * 60 + (m - 120);
}

inline QString hhmm(int m)
{
    const int c = clockMinute(m);
    return QStringLiteral("%1%2").arg(c / 60, 2, 10, QLatin1Char('0')).arg(c % 60, 2, 10, QLatin1Char('0'));
}

inline QString clockText(int m, int second)
{
    const int c = clockMinute(m);
    return QStringLiteral("%1:%2:%3")
        .arg(c / 60, 2, 10, QLatin1Char('0'))
        .arg(c % 60, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'));
}

inline bool isIndex(const StockListingEntry &e) { return e.type == QLatin1String("zs"); }
inline bool isPlate(const StockListingEntry &e) { return e.type == QLatin1String("bk"); }
inline bool isShortcut(const StockListingEntry &e) { return e.type == QLatin1String("kj"); }
inline bool isStock(const StockListingEntry &e) { return !isIndex(e) && !isPlate(e) && !isShortcut(e); }
// An exchange-traded fund (it trades as a stock does, without a P/E).
inline bool isFund(const StockListingEntry &e) { return e.type == QLatin1String("jj"); }
// Prices keep three decimals for B shares of Shanghai ("9") and for funds ("51", "15"), else two.
inline int priceDecimals(const QString &dm)
{
    return dm.startsWith(QLatin1Char('9')) || dm.startsWith(QLatin1String("51")) || dm.startsWith(QLatin1String("15")) ? 3 : 2;
}

inline QString plainCode(const QString &code)
{
    return code.startsWith(QLatin1String("s_")) ? code.mid(2) : code;
}

inline QStringList codeList(const QString &text)
{
    QStringList codes;
    for (const QString &c : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        codes << c.trimmed();
    return codes;
}

inline QString fieldOf(const QList<QPair<QString, QString>> &fields, const QString &name)
{
    for (const auto &f : fields) {
        if (f.first == name)
            return f.second;
    }
    return QString();
}

// The average-line codes of the four main indexes.
inline QString indexOfMaCode(const QString &macode)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("sh01"), QStringLiteral("sh000001")},
        {QStringLiteral("sz01"), QStringLiteral("sz399001")},
        {QStringLiteral("sz05"), QStringLiteral("sz399005")},
        {QStringLiteral("sz06"), QStringLiteral("sz399006")},
    };
    return table.value(macode);
}

// The K-line operations by cycle.
inline const QStringList &klineOperations()
{
    static const QStringList ops = {
        QStringLiteral("find5MinDataKlineList"),  QStringLiteral("find10MinDataKlineList"),
        QStringLiteral("find15MinDataKlineList"), QStringLiteral("find30MinDataKlineList"),
        QStringLiteral("find60MinDataKlineList"), QStringLiteral("findDayDateKlineList"),
        QStringLiteral("findWeekDateKlineList"),  QStringLiteral("findMonthDateKlineList"),
    };
    return ops;
}

inline int cycleMinutes(int cycle)
{
    static const int minutes[] = {5, 10, 15, 30, 60};
    return cycle >= 0 && cycle < 5 ? minutes[cycle] : 0;
}

} // namespace simulated_market

// The walk of one code, made at its first use and extended day by day.
struct SimulatedMarket::Series {
    const StockListingEntry *entry = nullptr;
    quint64 key = 0;
    double base = 10.0;   // the price level the walk returns to
    double sigma = 0.02;  // daily volatility of the logarithm
    bool limited = true;  // the 10 % daily limit
    int decimals = 2;
    double totalShares = 0, floatShares = 0, profitFour = 0;
    QVector<double> closes; // by day index
    QVector<double> refs;   // the previous close as quoted each day (after ex-rights)
    struct Event {
        double fenHong = 0, songGu = 0;
    };
    QMap<int, Event> events; // by day index; amounts set when the walk reaches the day
    QHash<int, Bar> dayBars;
    QMap<int, QVector<Bar>> minutes; // a few recent days
    // An index's day: the volume and turnover of its exchange's stocks, by day index.
    QHash<int, std::pair<double, double>> memberTotals;
};
