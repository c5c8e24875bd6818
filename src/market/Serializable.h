#pragma once

#include <QString>

// The share-capital figures of a stock.
struct Serializable {
    QString fullcode;
    double totalCapital = 0.0; // total share capital
    double currCapital = 0.0;  // circulating share capital
    double profitFour = 0.0;   // net profit of the last four quarters

    // The stock screen's P/E: price x totalCapital / profitFour / 10000; nothing when profitFour
    // is 0 or the result is not positive.
    bool peRatio(double price, double *ratio) const
    {
        if (profitFour == 0.0)
            return false;
        const double pe = price * totalCapital / profitFour / 10000.0;
        if (!(pe > 0.0))
            return false;
        *ratio = pe;
        return true;
    }
};
