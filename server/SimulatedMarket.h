#pragma once

#include "market/StockListing.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

// A simulated Shanghai and Shenzhen market for the stand-in: every entry of the stock list moves
// on a deterministic, seeded random walk, and the market answers the quote server's operations
// with it.
//
// The walk. Every weekday since 2020-01-06 is a trading day (holidays are not modelled). A code's
// daily closes follow a mean-reverting random walk in the logarithm of the price around the list's
// price level, with the daily change limited to 10 % for stocks; cash dividends and bonus shares
// (ex-rights events) lower the next day's reference price as the exchanges do. Each day's minutes
// (241, 09:30 to 11:30 and 13:01 to 15:00) run from the day's open to its close on a random bridge,
// so minute bars, daily bars, week and month bars and the live quote all agree. Everything is a
// function of the seed, the code and the date: the same seed gives the same market.
//
// Trading hours are 09:30 to 11:30 and 13:00 to 15:00 China time (UTC+8) on weekdays; "isRun" is
// true inside them. Outside them the quotes are those of the latest session. With alwaysOpen the
// market runs around the clock on a clock of its own, so that demos and tests always see a live
// market: each weekday's session (09:30 to 15:00) is spread evenly over that weekday, from its
// midnight to the next weekday's midnight (Friday's over the weekend). Time only moves forward:
// the session's date never goes back, and within a date a quote's time and volume never fall.
//
// Codes outside the list get no quote (their keys are left out of the answers).
class SimulatedMarket {
public:
    struct Options {
        quint64 seed = 20140307;
        bool alwaysOpen = false;
        // The current time (in any time zone); the system clock when empty.
        std::function<QDateTime()> clock;
    };

    // One trading minute or one bar.
    struct Bar {
        qint64 key = 0; // yyyyMMdd for days, yyyyMMddHHmm for minutes
        double open = 0, high = 0, low = 0, close = 0;
        double previousClose = 0;
        qint64 volume = 0; // shares
        double amount = 0; // yuan
    };

    // A code's quote at the market's current minute.
    struct Quote {
        const StockListingEntry *entry = nullptr;
        QDate date;
        QString time; // "HH:mm:ss"
        double previousClose = 0, open = 0, high = 0, low = 0, last = 0;
        qint64 volume = 0;
        double amount = 0;
        double rate5m = 0;    // change over the last five minutes, percent
        double totalShares = 0, floatShares = 0, profitFour = 0;
        qint64 trades = 0;
        int minute = -1; // index of the current minute, 0 (09:30) to 240 (15:00); -1 before the open

        double change() const { return last - previousClose; }
        double rate() const { return previousClose > 0 ? change() / previousClose * 100.0 : 0.0; }
        double amplitude() const { return previousClose > 0 ? (high - low) / previousClose * 100.0 : 0.0; }
    };

    // The list from QMX_STOCK_LIST (a file), else the bundle's ":/bundle/stocks.csv" when the
    // process has the bundle, else only the four main indexes.
    static QList<StockListingEntry> defaultListing();
    // Options from the environment: QMX_MARKET_SEED (a number) and QMX_MARKET_OPEN (1 keeps the
    // market open).
    static Options optionsFromEnvironment();

    explicit SimulatedMarket(QList<StockListingEntry> listing = defaultListing(), Options options = optionsFromEnvironment());
    ~SimulatedMarket();
    SimulatedMarket(const SimulatedMarket &) = delete;
    SimulatedMarket &operator=(const SimulatedMarket &) = delete;

    quint64 seed() const { return m_options.seed; }
    bool alwaysOpen() const { return m_options.alwaysOpen; }
    void setAlwaysOpen(bool on) { m_options.alwaysOpen = on; }
    void setClock(std::function<QDateTime()> clock) { m_options.clock = std::move(clock); }

    const QList<StockListingEntry> &listing() const { return m_listing; }
    const StockListingEntry *entry(const QString &code) const;

    // The current time in China (UTC+8, as a plain local date-time).
    QDateTime chinaNow() const;
    // Whether the market trades now (always with alwaysOpen).
    bool isRun() const;
    // Whether a China time lies in the trading hours of a weekday.
    static bool isTradingTime(const QDateTime &chinaTime);

    // The quote of a code ("s_" prefix allowed); nothing for codes outside the list.
    std::optional<Quote> quote(const QString &code) const;
    // The minutes of the current session up to the current minute, oldest first.
    QList<Bar> minuteBars(const QString &code) const;
    // The last `count` day bars of a code up to the session shown, oldest first, with only their
    // day, close and previous close: what the day K-line says of them, without making each day's
    // minutes. Nothing for codes without a quote and for plates.
    QList<Bar> recentCloses(const QString &code, int count) const;

    // The answer of the quote server to one operation with its fields (in request order, values
    // decoded); nothing for an operation the market does not serve.
    std::optional<QVariantMap> answer(const QString &operation, const QList<QPair<QString, QString>> &fields) const;
    // The operations answer() serves.
    static const QStringList &operations();

    // Record shapes, as the quote server sends them.
    QVariantMap quoteObject(const Quote &q) const;
    QVariantMap rowObject(const QString &code) const; // a list row: a stock's or a plate's

private:
    struct Series;
    struct Session {
        QDate day;   // the session shown
        int dayIndex = -1;
        int minute = 240;     // the current minute of that session
        int second = 0;       // seconds into the current minute while live
        bool live = false;    // the session is still trading
        QString time;         // the quotes' time, "HH:mm:ss"
    };

    Session session() const;
    // The session of the always-open market at a China time.
    static Session openSession(const QDateTime &chinaTime);
    Series &series(const StockListingEntry &e) const;
    double dayClose(Series &s, int dayIndex) const;
    double referenceClose(Series &s, int dayIndex) const; // the previous close as quoted that day
    QVector<Bar> dayMinutes(Series &s, int dayIndex) const;
    // A stock's shares traded on a day; the volume and turnover of an index's stocks on a day.
    static double dayVolumeOf(const Series &s, int dayIndex);
    std::pair<double, double> memberTotals(Series &index, int dayIndex) const;
    Bar dayBar(Series &s, int dayIndex) const;
    Quote quoteAt(const StockListingEntry &e, const Session &session) const;
    QList<Bar> dayRange(const Quote &q, int firstDay, int lastDay) const;
    QList<Bar> minuteRange(const Quote &q, int minutes, int firstDay, int lastDay) const;
    QVariantMap plateRow(const StockListingEntry &plate, const Session &session) const;
    QList<const StockListingEntry *> members(const QString &marketKey) const;
    QVariantList rankRows(const QString &marketKey, const QString &field, bool descending, int first, int last) const;
    QString minuteText(const QString &code, bool fourFields) const;
    QVariantMap klineAnswer(const QString &code, int cycle, int count, const QString &date, const QString &direction) const;
    QVariantList exRightsObjects(const StockListingEntry &e) const;

    QList<StockListingEntry> m_listing;
    QHash<QString, int> m_byCode;
    Options m_options;
    mutable QHash<QString, std::shared_ptr<Series>> m_series;
    // Quotes of the current minute and second, made once each.
    mutable QHash<QString, Quote> m_quotes;
    mutable qint64 m_quotesStamp = -1;
};
