/*
 * Copies bars, merges the server's indicators into them and orders them by stockdate. copy()
 * clears only the flag that createKDJAndMacd() sets; the indicator numbers themselves stay in the
 * copy until something overwrites them.
 */
#include "market/KLine.h"

KLine KLine::copy() const
{
    KLine c = *this;
    c.isHasIndex = false;
    return c;
}

void KLine::createKDJAndMacd(const KLine *other)
{
    if (!other || other->stockdate != stockdate)
        return;
    kdjk = other->kdjk;
    kdjd = other->kdjd;
    kdjj = other->kdjj;
    ema12 = other->ema12;
    ema26 = other->ema26;
    bar = other->bar;
    dif = other->dif;
    dea = other->dea;
    isHasIndex = true;
}

int KLine::compareKeysByAsc(const KLine &other) const
{
    return stockdate < other.stockdate ? -1 : stockdate > other.stockdate ? 1 : 0;
}

int KLine::compareKeysByDes(const KLine &other) const
{
    return -compareKeysByAsc(other);
}
