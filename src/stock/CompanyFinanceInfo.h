#pragma once

#include <QString>

// The latest finance figures of a listed company. The figures are decimal numbers as sent (texts);
// the amounts are in units of ten thousand yuan.
struct CompanyFinanceInfo {
    QString incomePerStock;   // earnings per share
    QString assetsPerStock;   // net assets per share
    QString flowPerStock;     // cash flow per share
    QString reservePerStock;  // reserve per share
    QString mainBusinessRevenue;
    QString netProfit;
    QString totalAssets;
    QString unprofitPerStock; // undistributed profit per share
    QString netProfitRate;
    QString salesMarginRate;
    QString netAssetsRate;
    int endTime = 0; // the reporting date, yyyyMMdd
    QString fullcode;
    QString peratio; // price-earnings ratio
    QString pbratio; // price-book ratio
};
