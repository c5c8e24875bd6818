#pragma once

#include <QString>

// One of the largest holders of a company's shares (or of its circulating shares).
struct CompanyStockholder {
    QString endDate; // date of the holdings
    QString stockholderName;
    QString holdAmount; // shares held
    QString stake;      // share of the capital
    int sort = 0;       // place in the list
};
