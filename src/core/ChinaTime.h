#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

// The operator's servers and the exchanges keep China time (UTC+8 all year, no daylight saving);
// the device may keep any zone. Every time text a server sends or receives, every "today" and
// "now" a label is measured against, and the market's hours go through here, so that a phone in
// New York calls an article stamped 21:31 "今天 21:31" just as one in Shanghai does.
//
// The zone is a fixed UTC offset, which needs no zone database. The QDateTimes handed out are
// real instants in that zone: their date() and time() are China's wall clock, and comparing or
// subtracting them with any other QDateTime gives the true order and distance.
class ChinaTime {
public:
    // The servers' stamp, "yyyyMMddHHmmss".
    static const QString &stampFormat();

    static QTimeZone zone();
    static QDateTime now();
    static QDate today();
    // The China wall-clock reading `time` on `date`; invalid when either is.
    static QDateTime at(const QDate &date, const QTime &time);
    // The same instant, read in China.
    static QDateTime toChina(const QDateTime &instant);
    static QDateTime fromSecsSinceEpoch(qint64 secs);
    static QDateTime fromMSecsSinceEpoch(qint64 msecs);

    // A text in `format` read as China time. The format's tokens are yyyy yy MM dd HH mm ss, any
    // other character stands for itself; the whole text must match (a field before a separator
    // or the end may be shorter, "2014-3-7"). Invalid when it does not. A format without a date
    // reads as 1970-01-01.
    static QDateTime fromText(const QString &text, const QString &format = stampFormat());
    // The instant written in China time; the null text for an invalid one.
    static QString toText(const QDateTime &instant, const QString &format = stampFormat());
    static QString nowText(const QString &format = stampFormat());
};
