#pragma once

#include "core/ChinaTime.h"

#include <QDateTime>
#include <QString>

// Labels and conversions of the servers' time texts ("yyyyMMddHHmmss", sometimes "yyyyMMdd" or
// "yyyyMMddHHmm"), written in the servers' wall-clock time (mainland China).
//
// Every text is read and written as China time (core/ChinaTime.h), whatever zone the device keeps:
// a text is parsed into a QDateTime in China's zone, a QDateTime passed in is taken as an instant
// and read on China's clock, and the relative label measures against China's clock now.
class VeDateUtil {
public:
    struct Components {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int weekday = 0; // 1 = Sunday ... 7 = Saturday
    };

    // ---- relative label ----
    // "今天 HH:mm", "昨天 HH:mm", "前天 HH:mm" for today and the two calendar days before; "M-d HH:mm"
    // for other days within a year; "M-d yyyy" for a year or more. A time ahead of the clock is
    // never called yesterday: a later day gets the month-day forms. "" for a text that is no time.
    static QString dateFormatter(const QString &text);
    static QString dateFormatter(const QString &text, const QDateTime &now);
    static QString getCustomizeTimeFormat(const QDateTime &time);
    static QString getCustomizeTimeFormat(const QDateTime &time, const QDateTime &now);

    static QString getDateToHHmm(const QDateTime &date);      // 09:05
    static QString getDateToMMddHHmm(const QDateTime &date);  // 3-7 09:05
    static QString getStringDateMMddYY(const QDateTime &date); // 3-7 2014
    // The instant as China's clock reads it.
    static QDateTime dateToLocaleDate(const QDateTime &date);
    static Components initWithChinaTimezone(const QDateTime &date);
    // Calendar days between the two dates' days, never negative.
    static qint64 componentsTwoDays(const QDateTime &first, const QDateTime &second);
    // Minutes from the first to the second (both taken to the minute), negative when the second is
    // earlier.
    static qint64 componentsTwoTimeMins(const QDateTime &first, const QDateTime &second);

    // ---- text conversions (a null QString when the input is no such time, unless noted) ----
    static QString dateFormatterToSimpleDay(const QString &text);         // yyyyMMddHHmmss -> yyyy-MM-dd
    static QString dateFormatterToYYYYMMDDHHMM(const QString &text);      // -> yyyy年MM月dd日 HH:mm
    static QString dateFormatterToYYYYMMDD(const QString &text);          // yyyyMMdd -> yyyy年MM月dd日
    static QString dateFormatterToMMDD(const QString &text);              // yyyy-MM-dd -> MM月dd日
    static QString getLongDateToMMDDWithStr(const QString &text);         // yyyyMMdd -> MM月dd日
    static QString getLongDateToYYMMWithoutStr(const QString &text);      // yyyyMMdd -> yyyyMM
    static QString getLongAllDateToYYMMDDWithoutStr(const QString &text); // yyyyMMddHHmmss -> yyyyMMdd
    static QString getLongDateToDDWithoutStr(const QString &text);        // yyyyMMdd -> dd
    static QString getTimeForMMDD(const QString &text);                   // yyyyMMdd -> MM-dd, else ""
    // yyyyMMddHHmmss -> yyyy-MM-dd HH:mm; "" for short texts and times up to 20001017145842.
    static QString getLongDateToYYYYMMDDHHMM(const QString &text);
    static QString getStringDateToMMDDHHMM(const QString &text); // -> MM-dd HH:mm, same "" cases
    static QString dateFormatterWithyyyyMMddHHmmToMMddHHmm(const QString &text);      // null for empty
    static QString dateFormatterWithyyyyMMddHHmmToMM_dd_HH_mm(const QString &text); // "" for empty

    // A yyyyMMdd integer as "yy<sep>MM<sep>dd" (or with the century); "" up to 10000000.
    static QString getStringIntToDate(int date, const QString &stytle, bool keepHead);
    // A "yyyy<in>MM<in>dd" text as "yy<out>MM<out>dd" (or with the century); "" when unreadable.
    static QString getStringIntToDate(const QString &date, const QString &inputStytle, const QString &stytle,
                                      bool keepHead);
    // The kept parts of "HH:mm:ss", in order, joined by ":" (or the given separator).
    static QString cutStringTime(const QString &time, bool keepHour, bool keepMinute, bool keepSecond);
    static QString cutStringTime(const QString &time, const QString &stytle, bool keepHour, bool keepMinute,
                                 bool keepSecond);

    static QString getNowTime(); // yyyyMMddHHmmss, China time
    // Whole seconds from the time (China time) to now; 0 for no time.
    static int componentsSecondNowWithDate(const QString &text);

    // `text` in `pattern` read as China time (tokens yyyy yy MM dd HH mm ss, any other character
    // literal); the whole text must match. Invalid when it does not.
    static QDateTime parseWallClock(const QString &text, const QString &pattern);
    // China's clock now.
    static QDateTime nowWallClock();
};
