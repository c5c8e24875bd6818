#pragma once

#include "market/KLine.h"

#include <QList>

#include <array>

// The per-bar indicator steps of the K-line chart: moving averages of the close (5, 10, 20 bars)
// and of the volume (5, 10 bars) by running sums, MACD (12, 26, 9) and KDJ (9, 3, 3).
//
// The bars keep single-precision prices and indicators; the steps compute in double from those
// fields and store their results back in single precision, with the MACD and KDJ coefficients
// themselves rounded to single precision. Charts drawn from other sources (the server's own
// indicator values) agree with ours to the last digit only this way.
//
// An instance carries the state that runs along a series: the running sums with the values that
// leave each window at the next bar, and the last nine bars' highs and lows. reset() before a
// series is walked from its first bar.
class KLineIndicators {
public:
    static constexpr int kKdjWindow = 9;

    // Sets the running sums and leaving values to 0 and empties the 9-bar window.
    void reset();
    // Only the sums and leaving values (the window stays).
    void resetMValue();

    // One step of the moving averages for `bar`, the bar at position i of `series` (of the series
    // only the bars that leave the windows, i - 4, i - 9 and i - 19, are read). The 5-bar averages
    // are first set at i = 4, the 10-bar at 9 and the 20-bar at 19; before that the fields keep what
    // they hold.
    void calculationRestorationMValue(KLine &bar, qsizetype i, const QList<KLine> &series);

    // Appends the bar's high and low to the 9-bar window (dropping the oldest beyond nine) and gives
    // the window's highest high (from 0) and lowest low (from +infinity, so that indexes above 9999
    // points get their true low).
    void getNineDayMax(double *highest, double *lowest, const KLine &bar);

    // MACD of `bar` after `previous` (none for the first bar: both averages start at the close and
    // dif, dea and bar keep what they hold).
    static void calculationMACD(KLine &bar, const KLine *previous);
    // KDJ of `bar` after `previous` with the window's highest and lowest. The first bar reads its
    // own range instead: K = D = J = 50 when flat, else the close's place in its own high-low range.
    static void calculationKDJ(KLine &bar, const KLine *previous, float h9, float l9);

    // Bars in the 9-bar window (at most nine).
    int windowSize() const { return m_windowCount; }

private:
    double m_sumM5 = 0, m_sumM10 = 0, m_sumM20 = 0, m_sumVM5 = 0, m_sumVM10 = 0;
    double m_firstM5 = 0, m_firstM10 = 0, m_firstM20 = 0, m_firstVM5 = 0, m_firstVM10 = 0;

    // The last nine highs and lows as a ring (oldest at m_windowStart).
    std::array<float, kKdjWindow> m_highs {};
    std::array<float, kKdjWindow> m_lows {};
    int m_windowStart = 0;
    int m_windowCount = 0;
};
