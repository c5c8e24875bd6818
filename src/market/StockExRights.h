#pragma once

#include <QString>
#include <QtGlobal>

// One ex-rights event of a stock: a cash dividend, bonus shares and a rights issue taking effect on
// one day. Amounts are per 10 shares, the rights price per share.
struct StockExRights {
    QString fdm;
    qint64 stockDate = 0; // yyyyMMdd
    double fenHong = 0.0; // cash dividend per 10 shares
    double songGu = 0.0;  // bonus shares per 10 shares
    double peiGu = 0.0;   // rights shares offered per 10 shares
    double peiJia = 0.0;  // rights issue price per share

    // The price after the event that corresponds to `price` quoted before it.
    double restore(double price) const
    {
        return ((price - fenHong / 10.0) / (1.0 + songGu / 10.0) + peiJia * peiGu / 10.0) / (1.0 + peiGu / 10.0);
    }

    int compareKeysByAsc(const StockExRights &other) const
    {
        return stockDate < other.stockDate ? -1 : stockDate > other.stockDate ? 1 : 0;
    }
    int compareKeysByDes(const StockExRights &other) const { return -compareKeysByAsc(other); }
};
