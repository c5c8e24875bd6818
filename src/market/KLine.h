#pragma once

#include <QString>
#include <QtGlobal>

// One candlestick bar of a K-line chart (day, week, month or minute cycle), as the quote server
// sends it and as the charts enrich it with their indicators.
//
// stockdate is the bar's ordering key, always a 64-bit number:
//   day, week and month bars   yyyyMMdd       (20150105)
//   minute bars                yyyyMMddHHmm   (201501051030)
// Minute keys keep their year, so they sort correctly across a year boundary and do not overflow
// once the year passes 2021 (a 32-bit yyMMddHHmm key would).
//
// A plain value: copying a KLine copies every field. copy() is the copy a chart takes of another
// chart's bars, which must compute its own indicators, so it drops isHasIndex; mutableCopy() keeps
// everything.
struct KLine {
    qint64 stockdate = 0;
    QString stocktime;      // the date or date-time text as received
    float todayopen = 0.0f; // open
    float maximum = 0.0f;   // high
    float minimum = 0.0f;   // low
    float realprice = 0.0f; // close
    float yesterday = 0.0f; // previous close
    float amt = 0.0f;       // change against the previous close
    float rate = 0.0f;      // change in percent
    qint64 volume = 0;      // shares
    QString amount;         // turnover amount as text

    float m5 = 0.0f, m10 = 0.0f, m20 = 0.0f; // moving averages of the close
    double vm5 = 0.0, vm10 = 0.0;            // moving averages of the volume
    float ema12 = 0.0f, ema26 = 0.0f;
    float dif = 0.0f, dea = 0.0f, bar = 0.0f; // MACD
    float kdjk = 0.0f, kdjd = 0.0f, kdjj = 0.0f;
    // The MACD and KDJ values came from the server; the chart keeps them instead of computing.
    bool isHasIndex = false;

    QString fullcode;
    QString stockname;
    quint64 index = 0; // position in the chart's series, set by the chart

    // K-line arena: 1 bought at this bar, 2 sold, 0 nothing; the score after the bar; the trade
    // state and the face shown at the bar.
    int b1s2 = 0;
    double score = 0.0;
    int type = 0;
    int face = 0;

    KLine copy() const;
    KLine mutableCopy() const { return *this; }

    // Takes over the server's indicators from the bar of the same date: KDJ, EMA and MACD (not the
    // moving averages), and marks them as the server's. Nothing for null or another date.
    void createKDJAndMacd(const KLine *other);

    // Three-way comparisons by stockdate: -1 when this bar comes first in the order, 1 when the
    // other does, 0 for equal keys.
    int compareKeysByAsc(const KLine &other) const;
    int compareKeysByDes(const KLine &other) const;

    // Predicates for std::sort and friends.
    static bool earlierThan(const KLine &a, const KLine &b) { return a.stockdate < b.stockdate; }
    static bool laterThan(const KLine &a, const KLine &b) { return a.stockdate > b.stockdate; }
};
