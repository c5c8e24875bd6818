/*
 * Holds the loaded bars of one stock, a second list of the same bars with prices restored across
 * ex-rights events, and the window of bars on display. createNetKLArray stores a load and
 * calculationRate sorts it and fills in changes and indicators. setIsStockExRights picks the list
 * in use and builds the restored one when needed. The calculationShowArray methods then copy the
 * visible window out of that list, and getMaxAndMinWithArray derives the scales from the bars it
 * is given. Both indicator passes share m_indicators, so each resets it and walks from the oldest
 * bar.
 */
#include "stock/KLineSeries.h"

#include "core/CommonUtil.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cmath>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace {

// A yyyyMMdd number as a date; invalid when it names none.
QDate dateFromNumber(qint64 value)
{
    // Keeps the year within four digits; QDate itself rejects an impossible month or day. 20240315
    // splits into 2024, 3 and 15.
    if (value < 10000101 || value > 99991231)
        return QDate();
    return QDate(int(value / 10000), int(value / 100 % 100), int(value % 100));
}

// Restores the prices a part of the bar traded at before the event: all four when the whole bar
// lies before it, only the open and the high when the event fell inside the bar's period.
void restoreAll(KLine &bar, const StockExRights &event)
{
    // The formula works in double and each result is narrowed to the bar's float. Volume is not
    // adjusted.
    bar.todayopen = float(KLineSeries::calculationDataWithStockExrights(&event, bar.todayopen));
    bar.maximum = float(KLineSeries::calculationDataWithStockExrights(&event, bar.maximum));
    bar.realprice = float(KLineSeries::calculationDataWithStockExrights(&event, bar.realprice));
    bar.minimum = float(KLineSeries::calculationDataWithStockExrights(&event, bar.minimum));
}

void restoreOpenAndHigh(KLine &bar, const StockExRights &event)
{
    bar.todayopen = float(KLineSeries::calculationDataWithStockExrights(&event, bar.todayopen));
    bar.maximum = float(KLineSeries::calculationDataWithStockExrights(&event, bar.maximum));
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The target attribute allows the AVX instruction in this one function without building everything
// else for AVX. On a processor without AVX the call would be an illegal instruction, so the caller
// has to check first.
__attribute__((target("avx"))) void zeroUpperVectorHalves() { _mm256_zeroupper(); }
#endif

// Leaves the upper halves of the wide vector registers clean before a walk over the bars. The
// painter's raster fills and lines may return with those halves still in use, and until they are
// cleared every scalar float step that writes part of a register (each conversion between float
// and double in the indicators) waits on them: a chart's load right after a frame took nearly
// twice its time. Nothing to do where the processor has no wide registers.
void startScalarWork()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Static, so the processor is asked once and later calls only test the flag.
    static const bool wide = __builtin_cpu_supports("avx");
    if (wide)
        zeroUpperVectorHalves();
#endif
}

} // namespace

QVariantMap KLineExtremes::toVariantMap() const
{
    return {
        {QStringLiteral("klineMaxValue"), klineMaxValue},
        {QStringLiteral("klineMinValue"), klineMinValue},
        {QStringLiteral("volumeMaxValue"), volumeMaxValue},
        {QStringLiteral("kdjMax"), kdjMax},
        {QStringLiteral("kdjMin"), kdjMin},
        {QStringLiteral("macdMax"), macdMax},
        {QStringLiteral("macdMin"), macdMin},
    };
}

KLineSeries::KLineSeries() = default;

QString KLineSeries::cycleName(int cycle)
{
    switch (cycle) {
    case KLineCycle5Minutes:
        return QStringLiteral("5分钟线");
    case KLineCycle10Minutes:
        return QStringLiteral("10分钟线");
    case KLineCycle15Minutes:
        return QStringLiteral("15分钟线");
    case KLineCycle30Minutes:
        return QStringLiteral("30分钟线");
    case KLineCycle60Minutes:
        return QStringLiteral("60分钟线");
    case KLineCycleDay:
        return QStringLiteral("日线");
    case KLineCycleWeek:
        return QStringLiteral("周线");
    case KLineCycleMonth:
        return QStringLiteral("月线");
    default:
        return QString();
    }
}

// Returns a reference to the list in use, so a caller sees later changes and must not hold on to
// its elements across a rebuild.
const QList<KLine> &KLineSeries::stockArray() const
{
    return m_stockArrayIsRestored ? m_restorationArray : m_netKLineArray;
}

// Sets the cap on the visible window as well, which createNetKLArray and calculationShowArray
// apply.
void KLineSeries::setMaxKLineNumber(qint64 number)
{
    m_maxKLineNumber = number;
    m_maxShowKLineNumber = number;
}

// ---- change, filling and indicators ------------------------------------------------------------

void KLineSeries::calculationRate(QList<KLine> &bars)
{
    // Loads arrive in order nearly always; checking first spares moving every bar.
    if (!std::is_sorted(bars.cbegin(), bars.cend(), KLine::earlierThan))
        std::stable_sort(bars.begin(), bars.end(), KLine::earlierThan);

    const qsizetype count = bars.size();
    if (count == 0) {
        m_indicators.reset();
        return;
    }
    KLine *data = bars.data();
    startScalarWork();

    // A loaded series is numbered once; bars added later keep the numbers they were given.
    if (&bars == &m_netKLineArray && data[count - 1].index == 0) {
        for (qsizetype i = 0; i < count; ++i)
            data[i].index = quint64(i);
    }

    m_indicators.reset();
    for (qsizetype i = 0; i < count; ++i) {
        KLine &bar = data[i];
        const KLine *previous = i > 0 ? &data[i - 1] : nullptr;
        if (previous) {
            const float previousClose = previous->realprice;
            // A previous close of 0 can't be divided by, so the change is set to 0. The first bar
            // has no predecessor and keeps the change it was loaded with.
            if (previousClose == 0.0f) {
                bar.rate = 0;
                bar.amt = 0;
            } else if (bar.realprice != 0.0f || bar.volume != 0) {
                // From a previous close of 10.00 to 10.50 the amount is 0.50 and the rate 5
                // percent.
                bar.amt = bar.realprice - previousClose;
                bar.rate = bar.amt * 100 / previousClose;
                bar.yesterday = previousClose;
            } else {
                // No trading that day: a flat bar at the previous close; its own change stays.
                bar.todayopen = previousClose;
                // Filling the price lets a run of empty bars pass the last close along: after
                // 10.00 and two empty bars, a bar at 10.20 is measured against 10.00 and shows 2
                // percent.
                bar.maximum = previousClose;
                bar.minimum = previousClose;
                bar.realprice = previousClose;
                bar.m5 = previous->m5;
                bar.m10 = previous->m10;
                bar.m20 = previous->m20;
                bar.vm5 = previous->vm5;
                bar.vm10 = previous->vm10;
                bar.volume = 0;
                bar.yesterday = previousClose;
            }
        }

        m_indicators.calculationRestorationMValue(bar, i, bars);

        // MACD and KDJ are computed once for each bar and then kept; bars added later have the
        // flag unset and continue from the stored values of their predecessor.
        if (!bar.isHasIndex) {
            KLineIndicators::calculationMACD(bar, previous);
            double highest = 0;
            double lowest = 0;
            m_indicators.getNineDayMax(&highest, &lowest, bar);
            KLineIndicators::calculationKDJ(bar, previous, float(highest), float(lowest));
            bar.isHasIndex = true;
        }
    }
}

// ---- ex-rights restoration ---------------------------------------------------------------------

void KLineSeries::setIsStockExRights(bool asTraded)
{
    m_isStockExRights = asTraded;
    m_stockArrayIsRestored = !asTraded;
    calculationRestoration(!asTraded);
}

// Builds the restored list if asked to and not already there, then refreshes the window in either
// case, so switching back to traded prices shows at once.
void KLineSeries::calculationRestoration(bool build)
{
    // Only the stock code of the first bars is compared. After a change of cycle, bars or events
    // under the same code, the restored list has to be emptied from outside to be built again.
    const bool alreadyBuilt = !m_restorationArray.isEmpty() && !m_netKLineArray.isEmpty()
        && m_restorationArray.constFirst().fullcode == m_netKLineArray.constFirst().fullcode;
    if (build && !alreadyBuilt) {
        m_restorationArray.clear();
        m_restorationArray.reserve(m_netKLineArray.size());
        // Newest event first: a bar is restored across every event after it, latest first.
        std::stable_sort(m_stockExRightsArray.begin(), m_stockExRightsArray.end(),
                         [](const StockExRights &a, const StockExRights &b) { return a.stockDate > b.stockDate; });
        // Clears what an earlier pass over the loaded bars left behind, so it can't run into the
        // first restored bars.
        m_indicators.reset();
        const Qt::DayOfWeek firstDayOfWeek = QLocale::system().firstDayOfWeek();
        startScalarWork();

        for (const KLine &loaded : std::as_const(m_netKLineArray)) {
            KLine bar = loaded.copy(); // without the loaded bar's indicator flag
            const qint64 date = bar.stockdate;
            // With events on 20240620 and 20240315, a day bar of 20240310 is restored for June and
            // then for March. One of 20240401 is restored for June and stops at March, which it
            // already reflects.
            for (const StockExRights &event : std::as_const(m_stockExRightsArray)) {
                const qint64 eventDate = event.stockDate;
                if (date < eventDate) {
                    restoreAll(bar, event);
                    continue;
                }
                // A day bar on or after the event already trades at the new price, and the
                // remaining events are no later, so the search ends.
                if (m_cycle == KLineCycleDay)
                    break;
                // A longer bar dated on the event's day may contain trading from before it, so its
                // open and high are restored and older events are still tried.
                if (date == eventDate) {
                    restoreOpenAndHigh(bar, event);
                    continue;
                }
                bool sharesPeriod = false;
                if (m_cycle == KLineCycleMonth)
                    sharesPeriod = date / 100 == eventDate / 100 && date % 100 != 1;
                else if (m_cycle == KLineCycleWeek)
                    sharesPeriod = twoDateInSameWeekWithStockDate(date, eventDate, firstDayOfWeek);
                // An event before the bar's period has no effect on it, and neither do the older
                // ones that follow.
                if (!sharesPeriod)
                    break;
                restoreOpenAndHigh(bar, event);
            }
            m_restorationArray.append(std::move(bar));

            const qsizetype i = m_restorationArray.size() - 1;
            // Fetched again after each append, since the list's storage is not to be relied on
            // across it.
            KLine *data = m_restorationArray.data();
            KLine &restored = data[i];
            const KLine *previous = i > 0 ? &data[i - 1] : nullptr;
            if (previous) {
                // The change is measured between restored prices, so the drop caused by an event
                // itself does not count as a loss.
                if (previous->realprice > 0.0f) {
                    restored.amt = restored.realprice - previous->realprice;
                    restored.rate = restored.amt / previous->realprice * 100;
                } else {
                    restored.amt = 0;
                    restored.rate = 0;
                }
            }
            // The restored series always computes its own indicators from its first bar.
            m_indicators.calculationRestorationMValue(restored, i, m_restorationArray);
            KLineIndicators::calculationMACD(restored, previous);
            double highest = 0;
            double lowest = 0;
            m_indicators.getNineDayMax(&highest, &lowest, restored);
            KLineIndicators::calculationKDJ(restored, previous, float(highest), float(lowest));
        }
    }
    createKLineArrayFromNetKLineArray();
    calculationShowArray();
}

// Applies one event to one price; a null event returns it unchanged. With price 21, fenHong 10,
// songGu 10, peiGu 10 and peiJia 8: (21-1)/2 = 10, plus 8 is 18, divided by 2 gives 9, apart from
// a tiny rounding from the float tenth.
double KLineSeries::calculationDataWithStockExrights(const StockExRights *event, double price)
{
    if (!event)
        return price;
    // A tenth, as the single-precision number the restored charts have always been drawn with.
    constexpr double tenth = static_cast<double>(0.1f);
    return ((price - tenth * event->fenHong) / (1 + tenth * event->songGu) + tenth * event->peiJia * event->peiGu)
        / (1 + tenth * event->peiGu);
}

// Tells whether the bar lies in the event's week, past that week's first day. It does not require
// the bar to be later than the event; calculationRestoration has dealt with earlier bars before it
// asks. Invalid dates give false.
bool KLineSeries::twoDateInSameWeekWithStockDate(qint64 stockDate, qint64 exRightsDate,
                                                Qt::DayOfWeek firstDayOfWeek)
{
    const QDate bar = dateFromNumber(stockDate);
    const QDate event = dateFromNumber(exRightsDate);
    if (!bar.isValid() || !event.isValid())
        return false;
    // 1 is Sunday: an event on that day matches no bar.
    if (getWeekDayWithDate(exRightsDate) == 1)
        return false;
    // Days from the start of the week to the event. For Wednesday 20240313 and weeks starting on
    // Monday it is 2, so the week starts on the 11th; a bar of Friday the 15th is 4 days in and
    // matches, one of Monday the 18th is 7 and does not.
    const int intoWeek = (event.dayOfWeek() - int(firstDayOfWeek) + 7) % 7;
    const qint64 daysFromWeekStart = event.addDays(-intoWeek).daysTo(bar);
    return daysFromWeekStart >= 1 && daysFromWeekStart <= 6;
}

// Looks up the system's first day of the week on each call; the restoration loop reads it once and
// uses the other overload.
bool KLineSeries::twoDateInSameWeekWithStockDate(qint64 stockDate, qint64 exRightsDate)
{
    return twoDateInSameWeekWithStockDate(stockDate, exRightsDate, QLocale::system().firstDayOfWeek());
}

// Counts Sunday as 1 to Saturday as 7, and gives 0 for an invalid date, which can't be mistaken
// for a day.
int KLineSeries::getWeekDayWithDate(qint64 date)
{
    const QDate day = dateFromNumber(date);
    if (!day.isValid())
        return 0;
    return day.dayOfWeek() % 7 + 1; // Qt counts Monday 1 .. Sunday 7
}

// ---- windows -----------------------------------------------------------------------------------

void KLineSeries::createNetKLArray(const QList<KLine> &bars)
{
    if (bars.isEmpty())
        return;
    // Runs before m_candlesNumber is read below, so a new candle count set by the handler already
    // applies to this load.
    if (m_candlesLayoutHandler)
        m_candlesLayoutHandler();
    m_netKLineArray = bars;
    m_showRange.length = qsizetype(std::min<qint64>({qint64(m_candlesNumber), qint64(m_netKLineArray.size()),
                                                     m_maxShowKLineNumber}));
    createKLineArrayFromNetKLineArray();
}

void KLineSeries::createKLineArrayFromNetKLineArray()
{
    if (m_netKLineArray.isEmpty())
        return;
    m_fullcode = m_netKLineArray.constFirst().fullcode;
    m_decimalPlaces = CommonUtil::quotationKeepDecimalPlacesWithFullcode(m_fullcode);
}

// Cuts the visible bars out of the list in use without changing m_showRange. With no bars the
// result is left empty and the handler is not called.
void KLineSeries::calculationShowArray(KLineRange range)
{
    m_resultArray.clear();
    const QList<KLine> &series = stockArray();
    if (series.isEmpty())
        return;
    const qint64 count = series.size();
    const qint64 length = std::max<qint64>(0, std::min<qint64>({qint64(range.length), m_maxShowKLineNumber, count}));
    // A window reaching past the end is shifted back, not shortened: location 80 and length 40 of
    // 100 bars start at 60.
    qint64 start = qint64(range.location) + length > count ? count - length : qint64(range.location);
    start = std::max<qint64>(0, start); // a location before the first bar starts at it
    m_resultArray = series.mid(qsizetype(start), qsizetype(length));
    if (m_showArrayHandler)
        m_showArrayHandler();
}

// Shrinks the window to a short series and lets it grow again: with 20 bars a length of 40 becomes
// 20, and once 100 bars are there and m_candlesNumber is 40 it returns to 40.
void KLineSeries::applyLengthRule()
{
    const qsizetype count = stockArray().size();
    if (count < m_showRange.length)
        m_showRange.length = count;
    else if (count > m_showRange.length)
        m_showRange.length = std::min(count, m_candlesNumber);
}

// Keeps the window's location, so the user's place in the chart survives a recalculation.
void KLineSeries::calculationShowArray()
{
    applyLengthRule();
    calculationShowArray(m_showRange);
}

void KLineSeries::calculationShowArrayAndShowNew()
{
    applyLengthRule();
    // Moves the window to the newest bars: 100 bars and a length of 40 give 60. The length rule
    // must come first, as it keeps the length from exceeding the count and the location from going
    // negative.
    m_showRange.location = stockArray().size() - m_showRange.length;
    calculationShowArray(m_showRange);
}

// ---- scales ------------------------------------------------------------------------------------

std::optional<KLineExtremes> KLineSeries::getMaxAndMinWithArray(const QList<KLine> &bars) const
{
    // One pass for the price scale and the scale of the lower panel; only the values of the
    // current volume type are filled in.
    KLineExtremes out;
    bool started = false;
    for (const KLine &bar : bars) {
        if (!started) {
            const float high = std::max({bar.maximum, bar.m5, bar.m10, bar.m20});
            float low = bar.minimum;
            for (float average : {bar.m5, bar.m10, bar.m20}) {
                // An average of 0 is not a price, and taking it as the low would stretch the scale
                // down to zero.
                if (average > 0 && average < low)
                    low = average;
            }
            if (!(high > 0 && low > 0))
                continue; // bars before the first one with a real price are left out
            started = true;
            out.klineMaxValue = high;
            out.klineMinValue = low;
            switch (m_volumeType) {
            case KLineVolumeTypeVolume:
                out.volumeMaxValue = float(std::max({bar.vm5, bar.vm10, double(bar.volume)}));
                break;
            case KLineVolumeTypeMACD:
                out.macdMax = std::max({bar.dif, bar.dea, bar.bar});
                out.macdMin = std::min({bar.dif, bar.dea, bar.bar});
                break;
            case KLineVolumeTypeKDJ:
                out.kdjMax = std::max({bar.kdjk, bar.kdjd, bar.kdjj});
                out.kdjMin = std::min({bar.kdjk, bar.kdjd, bar.kdjj});
                break;
            default:
                break;
            }
            continue;
        }

        out.klineMaxValue = std::max({out.klineMaxValue, bar.maximum, bar.m5, bar.m10, bar.m20});
        for (float low : {bar.minimum, bar.m5, bar.m10, bar.m20}) {
            if (low > 0 && low < out.klineMinValue)
                out.klineMinValue = low;
        }
        switch (m_volumeType) {
        case KLineVolumeTypeVolume:
            out.volumeMaxValue = std::max(out.volumeMaxValue, float(std::max({bar.vm5, bar.vm10, double(bar.volume)})));
            break;
        case KLineVolumeTypeMACD:
            out.macdMin = std::min({out.macdMin, bar.dif, bar.dea, bar.bar});
            out.macdMax = std::max({out.macdMax, bar.dif, bar.dea, bar.bar});
            // Symmetric about 0, so that the histogram's zero line sits in the middle.
            out.macdMax = std::max(out.macdMax, std::abs(out.macdMin));
            out.macdMin = -out.macdMax;
            break;
        case KLineVolumeTypeKDJ:
            out.kdjMax = std::max({out.kdjMax, bar.kdjk, bar.kdjd, bar.kdjj});
            out.kdjMin = std::min({out.kdjMin, bar.kdjk, bar.kdjd, bar.kdjj});
            break;
        default:
            break;
        }
    }
    // No bar had a usable price, which the caller must tell apart from a real scale.
    if (!started)
        return std::nullopt;
    // Prices that never move would give a scale of no height, so a tenth is added on both sides:
    // 10 becomes 9 to 11.
    if (out.klineMaxValue == out.klineMinValue && out.klineMaxValue > 0) {
        const float margin = out.klineMaxValue / 10;
        out.klineMaxValue += margin;
        out.klineMinValue -= margin;
    }
    return out;
}

// The restored bars go together with the loaded ones; left behind, they would pass as already
// built when the same stock is loaded again. The ex-rights events and the window's range are not
// touched.
void KLineSeries::cleanData()
{
    m_netKLineArray.clear();
    m_restorationArray.clear();
    m_resultArray.clear();
    m_isStockExRights = true;
}
