/*
 * Computes moving averages, MACD and KDJ one bar at a time, each step building on the one before.
 * The moving averages and the 9-bar high-low window keep their running state in the object, while
 * MACD and KDJ are static and take theirs from the previous bar's stored fields. Bars therefore
 * have to be fed in order from the first, without gaps or repeats. For KDJ, getNineDayMax() has to
 * take in the bar first, since its results are the range that calculationKDJ() expects.
 */
#include "stock/KLineIndicators.h"

#include <limits>

namespace {

// The coefficients as single-precision numbers, widened for the arithmetic.
constexpr double kEma12New = static_cast<double>(2.0f / 13.0f);   // 0.15384616
constexpr double kEma12Old = static_cast<double>(11.0f / 13.0f);  // 0.84615386
constexpr double kEma26New = static_cast<double>(2.0f / 27.0f);   // 0.074074075
constexpr double kEma26Old = static_cast<double>(25.0f / 27.0f);  // 0.9259259
// Unlike the other weights, these two are plain double literals and are not rounded through float.
constexpr double kDeaNew = 0.2;
constexpr double kDeaOld = 0.8;
constexpr double kOneThird = static_cast<double>(1.0f / 3.0f);
constexpr double kTwoThirds = static_cast<double>(2.0f / 3.0f);

double d(float value) { return static_cast<double>(value); }

} // namespace

void KLineIndicators::reset()
{
    resetMValue();
    // The old highs and lows stay in the arrays; a count of 0 keeps them from being read.
    m_windowStart = 0;
    m_windowCount = 0;
}

void KLineIndicators::resetMValue()
{
    m_sumM5 = m_sumM10 = m_sumM20 = m_sumVM5 = m_sumVM10 = 0;
    m_firstM5 = m_firstM10 = m_firstM20 = m_firstVM5 = m_firstVM10 = 0;
}

// Each sum takes in the new bar first and then drops the value noted one step earlier. At i = 4
// the 5-bar sum holds bars 0 to 4 and bar 0 is noted; at i = 5 bar 5 is added and bar 0
// subtracted, leaving 1 to 5. The early returns rely on the windows being handled from shortest to
// longest.
void KLineIndicators::calculationRestorationMValue(KLine &bar, qsizetype i, const QList<KLine> &series)
{
    const double close = d(bar.realprice);
    const double volume = static_cast<double>(bar.volume);
    m_sumM5 += close;
    m_sumM10 += close;
    m_sumM20 += close;
    m_sumVM5 += volume;
    m_sumVM10 += volume;

    if (i < 4)
        return;
    // At i = 4 the window has just filled, so nothing leaves it yet.
    if (i > 4) {
        m_sumM5 -= m_firstM5;
        m_sumVM5 -= m_firstVM5;
    }
    bar.m5 = static_cast<float>(m_sumM5 / 5);
    bar.vm5 = m_sumVM5 / 5;
    m_firstM5 = d(series[i - 4].realprice);
    m_firstVM5 = static_cast<double>(series[i - 4].volume);

    if (i < 9)
        return;
    if (i > 9) {
        m_sumM10 -= m_firstM10;
        m_sumVM10 -= m_firstVM10;
    }
    bar.m10 = static_cast<float>(m_sumM10 / 10);
    bar.vm10 = m_sumVM10 / 10;
    m_firstM10 = d(series[i - 9].realprice);
    m_firstVM10 = static_cast<double>(series[i - 9].volume);

    if (i < 19)
        return;
    if (i > 19)
        m_sumM20 -= m_firstM20;
    bar.m20 = static_cast<float>(m_sumM20 / 20);
    m_firstM20 = d(series[i - 19].realprice);
}

void KLineIndicators::getNineDayMax(double *highest, double *lowest, const KLine &bar)
{
    if (m_windowCount < kKdjWindow) {
        // m_windowStart moves only once the ring is full, so after a reset the slots fill from 0
        // to 8.
        const int slot = (m_windowStart + m_windowCount) % kKdjWindow;
        m_highs[slot] = bar.maximum;
        m_lows[slot] = bar.minimum;
        ++m_windowCount;
    } else {
        // Full: the new bar takes the oldest one's slot.
        m_highs[m_windowStart] = bar.maximum;
        m_lows[m_windowStart] = bar.minimum;
        m_windowStart = (m_windowStart + 1) % kKdjWindow;
    }
    float high = 0.0f;
    float low = std::numeric_limits<float>::infinity();
    // Slot order does not matter here, since only the extremes are wanted.
    for (int k = 0; k < m_windowCount; ++k) {
        if (m_highs[k] > high)
            high = m_highs[k];
        if (m_lows[k] < low)
            low = m_lows[k];
    }
    if (highest)
        *highest = high;
    if (lowest)
        *lowest = low;
}

void KLineIndicators::calculationMACD(KLine &bar, const KLine *previous)
{
    if (!previous) {
        bar.ema12 = bar.realprice;
        bar.ema26 = bar.realprice;
        return;
    }
    // The order matters, as each line reads fields stored just above it. With closes 10 and then
    // 11 and a previous dea of 0, ema12 is about 10.1538, ema26 10.0741, dif 0.0798, dea 0.0160
    // and bar 0.1276.
    bar.ema12 = static_cast<float>(d(bar.realprice) * kEma12New + d(previous->ema12) * kEma12Old);
    bar.ema26 = static_cast<float>(d(bar.realprice) * kEma26New + d(previous->ema26) * kEma26Old);
    bar.dif = static_cast<float>(d(bar.ema12) - d(bar.ema26));
    bar.dea = static_cast<float>(d(bar.dif) * kDeaNew + d(previous->dea) * kDeaOld);
    bar.bar = static_cast<float>((d(bar.dif) - d(bar.dea)) * 2);
}

void KLineIndicators::calculationKDJ(KLine &bar, const KLine *previous, float h9, float l9)
{
    if (!previous) {
        const float value = bar.maximum == bar.minimum
            ? 50.0f
            : (bar.realprice - bar.minimum) / (bar.maximum - bar.minimum) * 100.0f;
        bar.kdjk = bar.kdjd = bar.kdjj = value;
        return;
    }
    // A flat window would divide by zero, so it counts as the middle, 50.
    const float rsv = h9 == l9 ? 50.0f : (bar.realprice - l9) / (h9 - l9) * 100.0f;
    bar.kdjk = static_cast<float>(d(rsv) * kOneThird + d(previous->kdjk) * kTwoThirds);
    // D uses the K just stored, not the previous one. From K = D = 50 and an rsv of 80, K becomes
    // 60, D about 53.33 and J about 73.33; J can leave the 0 to 100 range.
    bar.kdjd = static_cast<float>(d(previous->kdjd) * kTwoThirds + d(bar.kdjk) * kOneThird);
    bar.kdjj = static_cast<float>(3 * d(bar.kdjk) - 2 * d(bar.kdjd));
}
