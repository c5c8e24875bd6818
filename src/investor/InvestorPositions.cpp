/*
 * Plain arithmetic on one position or a list of them; valuePosition() alone writes to its record,
 * the others just read.
 */
#include "investor/InvestorPositions.h"

namespace investorpositions {

double price(const StockList &s)
{
    return s.zjcj > 0 ? s.zjcj : s.zrsp;
}

qint64 shares(const StockList &s)
{
    return s.stockNum + s.freezeNum;
}

double positionValue(const StockList &s)
{
    return price(s) * double(shares(s));
}

double valuePosition(StockList &s)
{
    const double value = positionValue(s);
    // Paid 1000, received 300, value 900: ljValue is 200. With 100 shares at nprice 10 the cost is
    // 1000, so ljRate becomes 20.
    s.ljValue = s.sprice + value - s.bprice;
    s.ljRate = 0;
    const double cost = double(shares(s)) * s.nprice;
    if (cost != 0)
        s.ljRate = s.ljValue / cost * 100.0;
    return value;
}

double marketValue(const QList<std::shared_ptr<StockList>> &stocks)
{
    double sum = 0;
    for (const auto &s : stocks) {
        if (s)
            sum += price(*s) * double(s->stockNum);
    }
    return sum;
}

} // namespace investorpositions
