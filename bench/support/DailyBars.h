// A seeded random walk of weekday bars for the chart benchmarks, so every run measures the same
// series.
#pragma once

#include "stock/KLineSeries.h"

#include <QDate>

#include <algorithm>
#include <random>

namespace bench {

// Builds exactly count bars, each opening at the close before it, with the high and low drawn
// outside the open and close. The order of the random draws is part of the series: moving one
// changes the bars after it.
inline QList<KLine> randomWalkDailyBars(int count, QDate firstDay, const QString &fullcode = {})
{
    QList<KLine> out;
    out.reserve(count);
    std::mt19937 rng(20150105);
    std::normal_distribution<float> step(0.0f, 0.02f);
    std::uniform_real_distribution<float> range(0.0f, 0.03f);
    std::uniform_int_distribution<qint64> volume(100000, 90000000);
    QDate day = firstDay;
    float close = 10.0f;
    while (out.size() < count) {
        // Steps before the weekday test, so firstDay itself gets no bar.
        day = day.addDays(1);
        if (day.dayOfWeek() > 5)
            continue;
        KLine b;
        // Packs the date as decimal digits: 5 January 2015 becomes 20150105.
        b.stockdate = qint64(day.year()) * 10000 + day.month() * 100 + day.day();
        b.todayopen = close;
        close = std::max(0.5f, close * (1.0f + step(rng)));
        b.realprice = close;
        b.maximum = std::max(b.todayopen, close) * (1.0f + range(rng));
        b.minimum = std::min(b.todayopen, close) * (1.0f - range(rng));
        b.volume = volume(rng);
        b.fullcode = fullcode;
        out.append(b);
    }
    return out;
}

} // namespace bench
