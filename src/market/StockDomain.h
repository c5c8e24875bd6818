#pragma once

#include <QString>

// The full real-time quote of one stock: prices, volume, the five best ask and bid levels. Field
// names are the server's keys.
struct StockDomain {
    QString fdm; // full code, sh600000
    QString dm;  // six-digit code
    QString jc;  // short name
    double zrsp = 0.0; // previous close
    double jrkp = 0.0; // today's open
    double zjcj = 0.0; // last price
    double cjsl = 0.0; // volume in shares
    double cjje = 0.0; // turnover amount
    double cjbs = 0.0; // number of trades
    double zgcj = 0.0; // day high
    double zdcj = 0.0; // day low
    QString syl1;      // P/E figures as sent
    QString syl2;
    // Ask prices and sizes, level 5 (farthest) down to level 1 (best).
    double sjw5 = 0.0, ssl5 = 0.0, sjw4 = 0.0, ssl4 = 0.0, sjw3 = 0.0, ssl3 = 0.0;
    double sjw2 = 0.0, ssl2 = 0.0, sjw1 = 0.0, ssl1 = 0.0;
    // Bid prices and sizes, level 1 (best) up to level 5.
    double bjw1 = 0.0, bsl1 = 0.0, bjw2 = 0.0, bsl2 = 0.0, bjw3 = 0.0, bsl3 = 0.0;
    double bjw4 = 0.0, bsl4 = 0.0, bjw5 = 0.0, bsl5 = 0.0;
    QString date;
    QString time;
};
