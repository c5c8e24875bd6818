#pragma once

#include "market/ShareTimeData.h"

#include <QHash>
#include <QString>
#include <QStringView>

// The intraday (one trading day) chart's shared arithmetic: the 240-minute trading day of the
// Shanghai and Shenzhen markets (09:30-11:30 and 13:00-15:00; the lunch break takes no room),
// the vertical placement of prices and volumes inside a panel, and the quote server's compact
// minute-data texts. Stateless; nothing here draws or does input/output.
//
// A minute is keyed by the four-digit text HHMM of its clock time, with the leading zero ("0930").
// Records stamped 09:29 or earlier (the opening auction) are never taken.
class ParserShareTimeUtil {
public:
    // A day's points by minute key; the key always equals the point's time.
    using ShareTimeDic = QHash<QString, ShareTimeData>;

    static constexpr int kMinutesPerDay = 240;
    // The smallest HHMM value a record must exceed to be taken (09:29 and earlier are dropped).
    static constexpr qint64 kLastDroppedMinute = 929;

    // ---- the trading-day axis ----
    // The position index of a minute key (0 = 09:30, 120 = 11:30 and 13:00, 240 = 15:00); 0 for a
    // key of two characters or fewer and for an hour outside 9..15. Minutes past the session ends
    // are not clamped (1501 gives 241), as the views leave such points to the caller.
    static int minuteIndexForTime(QStringView time);
    // x of a minute: its index times spanX, in single precision, rounded to one decimal place.
    static float getCharPixelX(float spanX, QStringView time);
    // The inverse: the minute key at index i (clamped to 0..240). Index 120 names "1130"; "1300" is
    // never produced, as 13:00 shares its place with 11:30.
    static QString timeForMinuteIndex(int index);

    // ---- vertical rules (y grows downwards from the panel's top) ----
    // The y of a value in a price panel of height maxHeight whose top shows topValue and whose
    // scale is spanY value units per point: 0 for no scale; 2 for the top value itself (drawn just
    // below the edge); maxHeight - 1 at or below the bottom; a value above the top stays negative so
    // that the caller can leave it out. Rounded to two decimal places.
    static float getCharPixelY(float topValue, float spanY, float value, float maxHeight);
    // The y of a minute's volume bar top in a volume panel scaled to maxVolume: -1 (no bar) for no
    // scale; the panel's bottom for no volume or a negative scale; 0.1 for the largest bar.
    static float getCharVolPixelY(float maxVolume, float spanY, float volume);
    // The minute key of a clock time "HH:MM:SS" ("09:35:12" -> "0935"); "" unless the text has
    // exactly 8 characters.
    static QString getTimeStringToHHMM(const QString &clockTime);

    // ---- compact minute-data texts ----
    // Records of the stock minute history: price, cumulative volume (shares), cumulative amount
    // (yuan), HHMM. A new dictionary: volData in lots of 100 shares, maData the average price since
    // the open (the price itself while no volume traded). A later record of a minute replaces an
    // earlier one.
    static ShareTimeDic parserMinuteDataHisAndMaAndVol(const QString &text);
    // The three parsers below fill `dic` (so that one dictionary collects the minute history and
    // the average line of the same day), creating a minute's point when it is missing and leaving
    // the fields they do not own alone. An empty text changes nothing.
    // Index minute history: value, cumulative volume (not read), cumulative amount (yuan), HHMM;
    // sets miData and volData (turnover in units of 10,000 yuan).
    static void parserMinuteDataHisForIndex(const QString &text, ShareTimeDic &dic);
    // Index average line: value, HHMM; sets maData.
    static void parserMaResultHisForIndex(const QString &text, ShareTimeDic &dic);
    // The home screen's index line: value, HHMM; sets miData.
    static void parserMinuteDataHisForHome(const QString &text, ShareTimeDic &dic);
};
