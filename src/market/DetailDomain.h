#pragma once

#include <QString>

// One tick of the day's trade list.
struct DetailDomain {
    QString time;
    double zjcj = 0.0; // trade price
    double cjsl = 0.0; // trade volume in shares
    QString nat;       // "B" a buy, "S" a sell, anything else neutral
};
