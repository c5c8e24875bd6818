/*
 * Keeps date and time work in one time zone, whatever the device is set to. The zone and the
 * current time come from the platform's shown clock, and the other functions build on zone() and
 * now(). Invalid input gives an invalid QDateTime or an empty text, so callers should test the
 * result.
 */
#include "core/ChinaTime.h"

#include "platform/ShownClock.h"

#include <QList>

const QString &ChinaTime::stampFormat()
{
    static const QString format = QStringLiteral("yyyyMMddHHmmss");
    return format;
}

QTimeZone ChinaTime::zone()
{
    return platform::shownTimeZone();
}

QDateTime ChinaTime::now()
{
    return platform::shownNow();
}

QDate ChinaTime::today()
{
    return now().date();
}

// Both parts are checked first, so a date such as 31 April gives an invalid result.
QDateTime ChinaTime::at(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, zone());
}

QDateTime ChinaTime::toChina(const QDateTime &instant)
{
    return instant.isValid() ? instant.toTimeZone(zone()) : QDateTime();
}

QDateTime ChinaTime::fromSecsSinceEpoch(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs, zone());
}

QDateTime ChinaTime::fromMSecsSinceEpoch(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, zone());
}

QDateTime ChinaTime::fromText(const QString &text, const QString &format)
{
    // Read by hand rather than with QDateTime::fromString, which reads the digits in the
    // device's zone first: a reading that zone skips (a spring-forward night in New York) would
    // come back moved or invalid although China had that minute.
    struct Token {
        QChar letter; // null for a literal
        int width;
        QChar literal;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // A run of one letter becomes a single token with its length; any other character has to
        // appear in the text as it is.
        if (c == u'y' || c == u'M' || c == u'd' || c == u'H' || c == u'm' || c == u's') {
            qsizetype j = i;
            while (j < format.size() && format.at(j) == c)
                ++j;
            tokens.append({c, int(j - i), QChar()});
            i = j;
        } else {
            tokens.append({QChar(), 0, c});
            ++i;
        }
    }

    // Fields the format lacks keep these defaults, so "08:30" read with "HH:mm" is 08:30 on 1
    // January 1970.
    int year = -1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    qsizetype pos = 0;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens.at(k);
        if (t.letter.isNull()) {
            if (pos >= text.size() || text.at(pos) != t.literal)
                return QDateTime();
            ++pos;
            continue;
        }
        // A field directly followed by another has no separator to end it, so it must have its
        // full width. "yyyyMMdd" needs "20240305", while "yyyy-M-d" also accepts "2024-3-5".
        const bool fixed = k + 1 < tokens.size() && !tokens.at(k + 1).letter.isNull();
        const int maxWidth = t.letter == u'y' ? (t.width == 2 ? 2 : 4) : 2;
        int digits = 0;
        int value = 0;
        while (digits < maxWidth && pos < text.size() && text.at(pos) >= u'0' && text.at(pos) <= u'9') {
            value = value * 10 + (text.at(pos).unicode() - u'0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || (fixed && digits != maxWidth))
            return QDateTime();
        switch (t.letter.unicode()) {
        // Two-digit years count from 2000: "24" becomes 2024.
        case u'y': year = (t.width == 2) ? 2000 + value : value; break;
        case u'M': month = value; break;
        case u'd': day = value; break;
        case u'H': hour = value; break;
        case u'm': minute = value; break;
        case u's': second = value; break;
        default: break;
        }
    }
    // Text left over after the last token makes the whole reading fail.
    if (pos != text.size())
        return QDateTime();
    // Ranges are not checked while reading; a month of 13 or an hour of 25 is caught here, by the
    // validity test in at().
    return at(year < 0 ? QDate(1970, month, day) : QDate(year, month, day), QTime(hour, minute, second));
}

QString ChinaTime::toText(const QDateTime &instant, const QString &format)
{
    return instant.isValid() ? toChina(instant).toString(format) : QString();
}

QString ChinaTime::nowText(const QString &format)
{
    return now().toString(format);
}
