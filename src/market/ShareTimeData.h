#pragma once

#include <QString>
#include <QtGlobal>

// One minute of an intraday chart. The intraday text parsers fill the data fields, the chart the
// coordinates.
struct ShareTimeData {
    QString time;     // the minute as "HHMM"
    QString fullcode;
    double miData = 0.0;        // price at that minute
    double maData = 0.0;        // average price up to that minute
    qint64 volData = 0;         // cumulative volume, in units of 100 shares
    qint64 currentVolData = 0;  // volume of that minute alone
    double coordinateX = 0.0;
    double miCoordinate = 0.0;
    double maCoordinate = 0.0;
    double volCoordinate = 0.0;
    double rate = 0.0; // change in percent at that minute

    // Ordering by the minute's number ("0931" as 931): -1 when this point comes first.
    int compareKeysByAsc(const ShareTimeData &other) const;
    int compareKeysByDes(const ShareTimeData &other) const { return -compareKeysByAsc(other); }
};
