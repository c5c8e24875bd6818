#pragma once

#include <QString>
#include <QtGlobal>

// One drawn bar: the K-line chart fills it with the screen positions of a bar when it lays out the
// visible bars.
struct KLineCoordinate {
    float coordinateX = 0.0f;
    float maximum = 0.0f, minimum = 0.0f, realprice = 0.0f, todayopen = 0.0f;
    float M5 = 0.0f, M10 = 0.0f, M20 = 0.0f;
    float volume = 0.0f, VM5 = 0.0f, VM10 = 0.0f;
    float KDJK = 0.0f, KDJD = 0.0f, KDJJ = 0.0f, dif = 0.0f, dea = 0.0f, bar = 0.0f;
    float yesterday = 0.0f;
    float rate = 0.0f;
    float amt = 0.0f; // the candle's direction: +1 rising, -1 falling, 0 flat
    qint64 stockdate = 0;
    QString stocktime;
    int b1s2 = 0;
    int face = 0;
    quint64 index = 0;
    QString stockTime; // never filled

    void setAmt(double close, double open) { amt = close > open ? 1.0f : close < open ? -1.0f : 0.0f; }

    int compareKeysByAsc(const KLineCoordinate &other) const
    {
        return stockdate < other.stockdate ? -1 : stockdate > other.stockdate ? 1 : 0;
    }
    int compareKeysByDes(const KLineCoordinate &other) const { return -compareKeysByAsc(other); }
};
