#pragma once

#include "investor/InvestorRecords.h"

#include <QList>

#include <memory>

// How a held stock is valued on the phone: every screen that shows positions (the account home
// after each reply and each quote refresh, a friend's fund page) goes through valuePosition(), so
// the pie slices, the profit columns and the totals always agree.
namespace investorpositions {

// The price a position is valued at: the last price when there was a trade, else the previous
// close (no trade today, or the stock is missing from the quote reply).
double price(const StockList &s);
// Shares held: available plus frozen.
qint64 shares(const StockList &s);
// price x shares: the position's pie slice.
double positionValue(const StockList &s);
// Rewrites ljValue (received + value - paid) and ljRate (ljValue over shares x cost price, in
// percent; 0 when that divisor is 0, as after the whole position was sold); answers the value.
double valuePosition(StockList &s);
// The stock market value of an account: price x available shares, frozen shares not counted.
double marketValue(const QList<std::shared_ptr<StockList>> &stocks);

} // namespace investorpositions
