#pragma once

#include "market/KLine.h"
#include "market/StockExRights.h"
#include "stock/KLineIndicators.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

// Bar cycles of the K-line chart (also the cycle of its requests).
enum KLineCycle : int {
    KLineCycle5Minutes = 0,
    KLineCycle10Minutes = 1,
    KLineCycle15Minutes = 2,
    KLineCycle30Minutes = 3,
    KLineCycle60Minutes = 4,
    KLineCycleDay = 5,
    KLineCycleWeek = 6,
    KLineCycleMonth = 7,
};

// The lower indicator panel of the chart.
enum KLineVolumeType : int {
    KLineVolumeTypeVolume = 0,
    KLineVolumeTypeMACD = 1,
    KLineVolumeTypeKDJ = 2,
};

// A window into a series: the first bar's position and the number of bars.
struct KLineRange {
    qsizetype location = 0;
    qsizetype length = 0;
    bool operator==(const KLineRange &) const = default;
};

// The extremes that set a chart's scales. Only the price pair and the pair of the lower indicator
// that was asked for are computed; the others stay 0.
struct KLineExtremes {
    float klineMaxValue = 0;
    float klineMinValue = 0;
    float volumeMaxValue = 0;
    float kdjMax = 0;
    float kdjMin = 0;
    float macdMax = 0;
    float macdMin = 0;

    // The same under the names the chart views and thumbnails read ("klineMaxValue", ...).
    QVariantMap toVariantMap() const;
};

// The computing half of the candlestick chart: it holds the bars of one stock and works on them.
// Change and change rate of each bar, the filling of bars without trading, the moving averages,
// MACD and KDJ (by KLineIndicators), the forward ex-rights restoration into a second series, the
// window of bars on screen and the extremes of the scales. Nothing here draws; the view that owns
// a series is told when the window changed, and asked to lay out its candles, through two
// handlers.
//
// A loading caller calls, in this order: addStockExRights(), calculationRate() on the loaded bars,
// createKLineArrayFromNetKLineArray(), then calculationShowArrayAndShowNew(). The restored series
// is built only when the caller switches to restored prices with setIsStockExRights(false).
class KLineSeries {
public:
    KLineSeries();

    // The text the pages show for a cycle ("日线"); empty for an unknown code.
    static QString cycleName(int cycle);

    // ---- the bars ----
    // As loaded, ascending by date.
    const QList<KLine> &netKLineArray() const { return m_netKLineArray; }
    QList<KLine> &netKLineArray() { return m_netKLineArray; }
    void setNetKLineArray(const QList<KLine> &bars) { m_netKLineArray = bars; }
    // Restored copies of the loaded bars, in the same order.
    const QList<KLine> &restorationArray() const { return m_restorationArray; }
    void setRestorationArray(const QList<KLine> &bars) { m_restorationArray = bars; }
    // The series in use: the loaded bars while prices are shown as traded, else the restored ones.
    const QList<KLine> &stockArray() const;
    bool stockArrayIsRestored() const { return m_stockArrayIsRestored; }
    // The bars of the window on screen, ascending.
    const QList<KLine> &resultArray() const { return m_resultArray; }
    const QList<StockExRights> &stockExRightsArray() const { return m_stockExRightsArray; }

    // ---- settings ----
    KLineRange showRange() const { return m_showRange; }
    void setShowRange(KLineRange range) { m_showRange = range; }
    KLineRange defaultShowRange() const { return m_defaultShowRange; }
    void setDefaultShowRange(KLineRange range) { m_defaultShowRange = range; }
    // How many candles fit the chart's width (the view's layout and zoom set it).
    qsizetype candlesNumber() const { return m_candlesNumber; }
    void setCandlesNumber(qsizetype number) { m_candlesNumber = number; }
    // Bars that may be shown per load (default 250); also the bars reachable in stockArray().
    qint64 maxKLineNumber() const { return m_maxKLineNumber; }
    qint64 maxShowKLineNumber() const { return m_maxShowKLineNumber; }
    void setMaxKLineNumber(qint64 number);
    // The reachable bars alone (a loading chart raises it by one limit per load of older bars).
    void setMaxShowKLineNumber(qint64 number) { m_maxShowKLineNumber = number; }
    int cycle() const { return m_cycle; }
    void setCycle(int cycle) { m_cycle = cycle; }
    int volumeType() const { return m_volumeType; }
    void setVolumeType(int type) { m_volumeType = type; }
    // Taken from the first loaded bar by createKLineArrayFromNetKLineArray().
    const QString &fullcode() const { return m_fullcode; }
    int decimalPlaces() const { return m_decimalPlaces; }
    bool isStockExRights() const { return m_isStockExRights; }

    // Called when the window has been refilled from a non-empty series: the view reports the bar in
    // focus and lays out the coordinates, which ends in a redraw.
    void setShowArrayHandler(std::function<void()> handler) { m_showArrayHandler = std::move(handler); }
    // Called by createNetKLArray() to recompute candlesNumber from the view's width.
    void setCandlesLayoutHandler(std::function<void()> handler) { m_candlesLayoutHandler = std::move(handler); }

    // ---- change, filling and indicators ----
    // Sorts the bars ascending by date, numbers the view's own loaded bars once, then walks them:
    // change and rate against the previous close, a bar with neither close nor volume filled as a
    // flat bar at the previous close, the moving averages, and MACD and KDJ for every bar that does
    // not carry them yet (bars that do keep theirs and stay out of the 9-bar window).
    void calculationRate(QList<KLine> &bars);
    void calculationRate() { calculationRate(m_netKLineArray); }

    // The single steps, on this series' running state.
    void calculationRestorationMValue(KLine &bar, qsizetype i, const QList<KLine> &series)
    {
        m_indicators.calculationRestorationMValue(bar, i, series);
    }
    static void calculationMACD(KLine &bar, const KLine *previous) { KLineIndicators::calculationMACD(bar, previous); }
    void getNineDayMax(double *highest, double *lowest, const KLine &bar)
    {
        m_indicators.getNineDayMax(highest, lowest, bar);
    }
    static void calculationKDJ(KLine &bar, const KLine *previous, float h9, float l9)
    {
        KLineIndicators::calculationKDJ(bar, previous, h9, l9);
    }
    void resetMValue() { m_indicators.resetMValue(); }
    const KLineIndicators &indicators() const { return m_indicators; }

    // ---- ex-rights restoration ----
    // Replaces the events (an empty list leaves none).
    void addStockExRights(const QList<StockExRights> &events) { m_stockExRightsArray = events; }
    // Shows prices as traded (true) or restored (false): points stockArray() at the matching
    // series, builds the restored one when it is wanted, then refreshes the window.
    void setIsStockExRights(bool asTraded);
    // With build: the forward restoration of the loaded bars into restorationArray() (kept as it is
    // while it already holds this stock's bars). Then, in every case, the code and decimals from the
    // loaded bars and the window at its current location.
    void calculationRestoration(bool build);
    // A price quoted before the event expressed after it; the price itself with no event.
    static double calculationDataWithStockExrights(const StockExRights *event, double price);
    // Whether a week bar dated stockDate lies in the week of an event dated exRightsDate (both
    // yyyyMMdd): the week, begun on firstDayOfWeek, that holds the event; the bar strictly after
    // its first day and before its end; an event on a Sunday never counts.
    static bool twoDateInSameWeekWithStockDate(qint64 stockDate, qint64 exRightsDate,
                                               Qt::DayOfWeek firstDayOfWeek);
    static bool twoDateInSameWeekWithStockDate(qint64 stockDate, qint64 exRightsDate);
    // Weekday of a yyyyMMdd date, 1 = Sunday ... 7 = Saturday; 0 when it names no date.
    static int getWeekDayWithDate(qint64 date);

    // ---- windows ----
    // Takes bars from outside (an empty list changes nothing): lays out the candles, replaces the
    // loaded bars and fits the window's length.
    void createNetKLArray(const QList<KLine> &bars);
    // Code and price decimals from the first loaded bar (nothing without bars).
    void createKLineArrayFromNetKLineArray();
    // Fills resultArray() with the bars of the range, shortened to the bars that exist and to
    // maxShowKLineNumber(), and moved back so that it ends at the newest bar when it would pass it.
    void calculationShowArray(KLineRange range);
    // The window at the current location, its length fitted to the bars and candlesNumber().
    void calculationShowArray();
    // The same length, ending at the newest bar.
    void calculationShowArrayAndShowNew();

    // ---- scales ----
    // The extremes of the bars for the lower indicator of volumeType(); none for no bars and when
    // no bar has a positive high and low.
    std::optional<KLineExtremes> getMaxAndMinWithArray(const QList<KLine> &bars) const;

    // Empties the loaded and restored bars and the window and shows prices as traded again, without
    // moving stockArray() (the pages switch it back before their next load).
    void cleanData();

private:
    void applyLengthRule();

    QList<KLine> m_netKLineArray;
    QList<KLine> m_restorationArray;
    QList<KLine> m_resultArray;
    QList<StockExRights> m_stockExRightsArray;
    bool m_stockArrayIsRestored = false;

    KLineRange m_showRange;
    KLineRange m_defaultShowRange;
    qsizetype m_candlesNumber = 0;
    qint64 m_maxKLineNumber = 250;
    qint64 m_maxShowKLineNumber = 250;
    int m_cycle = KLineCycleDay;
    int m_volumeType = KLineVolumeTypeVolume;
    QString m_fullcode;
    int m_decimalPlaces = 2;
    bool m_isStockExRights = true;

    KLineIndicators m_indicators;
    std::function<void()> m_showArrayHandler;
    std::function<void()> m_candlesLayoutHandler;
};
