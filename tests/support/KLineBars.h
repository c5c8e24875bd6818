#pragma once

// K-line bars for tests, filled as the quote server's records arrive: a day, its four prices and
// its volume. Header-only; the tests that include it link the market library.
#include "market/KLine.h"

namespace qmxtest {

inline KLine klineBar(qint64 date, float open, float high, float low, float close, qint64 volume = 1000)
{
    KLine b;
    b.stockdate = date;
    b.todayopen = open;
    b.maximum = high;
    b.minimum = low;
    b.realprice = close;
    b.volume = volume;
    return b;
}

} // namespace qmxtest
