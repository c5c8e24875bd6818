/*
 * Converts and labels the servers' time texts, with ChinaTime supplying the parsing, the zone and
 * the current time. Most text conversions run through convert, which parses by one pattern and
 * prints by another, giving a null QString when the text does not fit; several callers turn that
 * null into "". The relative label compares calendar days on China's clock and then picks one of
 * the small formatters. Functions that take a QDateTime first move it to China's zone, since its
 * date and hour would otherwise be those of another zone.
 */
#include "core/VeDateUtil.h"

#include "core/ChinaTime.h"
#include "core/QMXBaseParserJson.h"

#include <limits>

namespace {

const QString kFull = QStringLiteral("yyyyMMddHHmmss");
const QString kDay = QStringLiteral("yyyyMMdd");
const QString kMinute = QStringLiteral("yyyyMMddHHmm");

// Pads hours and minutes to two digits: 5 becomes "05", 12 stays "12".
QString pad2(int v)
{
    return v <= 9 ? QStringLiteral("0") + QString::number(v) : QString::number(v);
}

// A caller's separator as a literal of a date pattern.
QString literal(const QString &text)
{
    // An empty separator must add nothing: in a Qt date pattern a bare pair of quotes prints an
    // apostrophe.
    if (text.isEmpty())
        return QString();
    // Quoting keeps letters of the separator from being read as pattern tokens: "d" becomes 'd'
    // and prints a d, not the day. A quote inside the text is doubled so that it does not end the
    // literal early.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Null, not "", marks a text that does not fit the pattern, so callers can test isNull() and
// choose their own fallback.
QString convert(const QString &text, const QString &from, const QString &to)
{
    const QDateTime t = VeDateUtil::parseWallClock(text, from);
    return t.isValid() ? t.toString(to) : QString();
}

} // namespace

QDateTime VeDateUtil::parseWallClock(const QString &text, const QString &pattern)
{
    return ChinaTime::fromText(text, pattern);
}

QDateTime VeDateUtil::nowWallClock()
{
    return ChinaTime::now();
}

// ---- relative label -------------------------------------------------------------------------------

QString VeDateUtil::dateFormatter(const QString &text)
{
    return dateFormatter(text, nowWallClock());
}

// The clock is a parameter here, so one reading of it can serve many labels. An unreadable text
// gives an empty but non-null string.
QString VeDateUtil::dateFormatter(const QString &text, const QDateTime &now)
{
    const QDateTime time = parseWallClock(text, kFull);
    if (!time.isValid())
        return QString(QLatin1String(""));
    return getCustomizeTimeFormat(time, now);
}

QString VeDateUtil::getCustomizeTimeFormat(const QDateTime &time)
{
    return getCustomizeTimeFormat(time, nowWallClock());
}

QString VeDateUtil::getCustomizeTimeFormat(const QDateTime &instant, const QDateTime &nowInstant)
{
    if (!instant.isValid() || !nowInstant.isValid())
        return QString(QLatin1String(""));
    // Days are China's days, whatever zone the device keeps.
    const QDateTime time = ChinaTime::toChina(instant);
    // Both sides are converted before their dates are taken; comparing dates from different zones
    // could shift the result by a day.
    const QDateTime now = ChinaTime::toChina(nowInstant);
    // Whole calendar days from the time's day to today's; negative for a later day.
    const qint64 daysAgo = time.date().daysTo(now.date());
    // Days are counted by date, not by 24-hour spans: 23:59 seen at 00:01 the next morning is one
    // day ago. A later hour of the current day still counts as today.
    if (daysAgo == 0)
        return QStringLiteral("今天 ") + getDateToHHmm(time);
    if (daysAgo == 1)
        return QStringLiteral("昨天 ") + getDateToHHmm(time);
    if (daysAgo == 2)
        return QStringLiteral("前天 ") + getDateToHHmm(time);
    // The sign is dropped so that future days share the year limit: 364 days either way shows
    // month, day and time, while 365 shows month, day and year.
    const qint64 distance = daysAgo < 0 ? -daysAgo : daysAgo;
    if (distance < 365)
        return getDateToMMddHHmm(time);
    return getStringDateMMddYY(time);
}

QString VeDateUtil::getDateToHHmm(const QDateTime &instant)
{
    const QDateTime date = ChinaTime::toChina(instant);
    return pad2(date.time().hour()) + QLatin1Char(':') + pad2(date.time().minute());
}

QString VeDateUtil::getDateToMMddHHmm(const QDateTime &instant)
{
    const QDateTime date = ChinaTime::toChina(instant);
    // Month and day are not padded, but the time is, as in "3-7 09:05". The date passed on is
    // already in China's zone, and converting it again leaves the instant unchanged.
    return QStringLiteral("%1-%2 ").arg(date.date().month()).arg(date.date().day()) + getDateToHHmm(date);
}

QString VeDateUtil::getStringDateMMddYY(const QDateTime &instant)
{
    const QDateTime date = ChinaTime::toChina(instant);
    return QStringLiteral("%1-%2 %3").arg(date.date().month()).arg(date.date().day()).arg(date.date().year());
}

QDateTime VeDateUtil::dateToLocaleDate(const QDateTime &date)
{
    return ChinaTime::toChina(date);
}

VeDateUtil::Components VeDateUtil::initWithChinaTimezone(const QDateTime &instant)
{
    Components c;
    // An invalid time leaves all components 0, which no real date has as its month, day or
    // weekday.
    if (!instant.isValid())
        return c;
    const QDateTime date = ChinaTime::toChina(instant);
    c.year = date.date().year();
    c.month = date.date().month();
    c.day = date.date().day();
    c.hour = date.time().hour();
    c.minute = date.time().minute();
    c.second = date.time().second();
    // Qt counts Monday as 1 and Sunday as 7. The remainder turns Sunday into 0 before 1 is added:
    // Sunday gives 1, Monday 2 and Saturday 7.
    c.weekday = date.date().dayOfWeek() % 7 + 1;
    return c;
}

// Counts date changes, so 23:59 and 00:01 the next day are 1 apart. An invalid argument gives 0,
// the same as two times on one day.
qint64 VeDateUtil::componentsTwoDays(const QDateTime &first, const QDateTime &second)
{
    if (!first.isValid() || !second.isValid())
        return 0;
    const qint64 d = ChinaTime::toChina(first).date().daysTo(ChinaTime::toChina(second).date());
    return d < 0 ? -d : d;
}

qint64 VeDateUtil::componentsTwoTimeMins(const QDateTime &first, const QDateTime &second)
{
    if (!first.isValid() || !second.isValid())
        return 0;
    const QDateTime c1 = ChinaTime::toChina(first);
    const QDateTime c2 = ChinaTime::toChina(second);
    // Rebuilding both times without seconds makes the result follow the displayed minutes: from
    // 10:00:59 to 10:01:00 is 1 minute, although only one second passes.
    const QDateTime a = ChinaTime::at(c1.date(), QTime(c1.time().hour(), c1.time().minute()));
    const QDateTime b = ChinaTime::at(c2.date(), QTime(c2.time().hour(), c2.time().minute()));
    return a.secsTo(b) / 60;
}

// ---- text conversions -----------------------------------------------------------------------------

QString VeDateUtil::dateFormatterToSimpleDay(const QString &text)
{
    return convert(text, kFull, QStringLiteral("yyyy-MM-dd"));
}

QString VeDateUtil::dateFormatterToYYYYMMDDHHMM(const QString &text)
{
    return convert(text, kFull, QStringLiteral("yyyy年MM月dd日 HH:mm"));
}

QString VeDateUtil::dateFormatterToYYYYMMDD(const QString &text)
{
    return convert(text, kDay, QStringLiteral("yyyy年MM月dd日"));
}

QString VeDateUtil::dateFormatterToMMDD(const QString &text)
{
    return convert(text, QStringLiteral("yyyy-MM-dd"), QStringLiteral("MM月dd日"));
}

QString VeDateUtil::getLongDateToMMDDWithStr(const QString &text)
{
    return convert(text, kDay, QStringLiteral("MM月dd日"));
}

QString VeDateUtil::getLongDateToYYMMWithoutStr(const QString &text)
{
    return convert(text, kDay, QStringLiteral("yyyyMM"));
}

QString VeDateUtil::getLongAllDateToYYMMDDWithoutStr(const QString &text)
{
    return convert(text, kFull, kDay);
}

QString VeDateUtil::getLongDateToDDWithoutStr(const QString &text)
{
    return convert(text, kDay, QStringLiteral("dd"));
}

// Replaces convert's null with "", unlike the day conversions above, so the result is never null.
QString VeDateUtil::getTimeForMMDD(const QString &text)
{
    const QString out = convert(text, kDay, QStringLiteral("MM-dd"));
    return out.isNull() ? QString(QLatin1String("")) : out;
}

namespace {

// Times up to this one are placeholders the servers send for "no time".
constexpr qint64 kNoTimeLimit = 20001017145842LL;

// Shared by the two long-time conversions. The limit itself is excluded: 20001017145842 gives "",
// while 20001017145843 in the first form gives "2000-10-17 14:58". Texts of up to four characters
// are turned away before the number is scanned, and a text that passes but is no real time also
// ends as "".
QString convertLongTime(const QString &text, const QString &to)
{
    if (text.isNull() || text.size() <= 4 || QMXBaseParserJson::scanLongLong(text) <= kNoTimeLimit)
        return QString(QLatin1String(""));
    const QString out = convert(text, kFull, to);
    return out.isNull() ? QString(QLatin1String("")) : out;
}

} // namespace

QString VeDateUtil::getLongDateToYYYYMMDDHHMM(const QString &text)
{
    return convertLongTime(text, QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString VeDateUtil::getStringDateToMMDDHHMM(const QString &text)
{
    return convertLongTime(text, QStringLiteral("MM-dd HH:mm"));
}

QString VeDateUtil::dateFormatterWithyyyyMMddHHmmToMMddHHmm(const QString &text)
{
    if (text.isEmpty())
        return QString();
    return convert(text, kMinute, QStringLiteral("MMddHHmm"));
}

// An empty input gives "", but a non-empty text that does not fit the pattern still gives a null
// QString.
QString VeDateUtil::dateFormatterWithyyyyMMddHHmmToMM_dd_HH_mm(const QString &text)
{
    if (text.isEmpty())
        return QString(QLatin1String(""));
    return convert(text, kMinute, QStringLiteral("MM-dd HH:mm"));
}

QString VeDateUtil::getStringIntToDate(int date, const QString &stytle, bool keepHead)
{
    // Smaller numbers are rejected before parsing. With "/" as separator, 20140307 becomes
    // "14/03/07", or "2014/03/07" when keepHead is set; a number with an impossible month or day
    // fails in convert and gives "".
    if (date <= 10000000)
        return QString(QLatin1String(""));
    const QString out = convert(QString::number(date), kDay,
                                (keepHead ? QStringLiteral("yyyy") : QStringLiteral("yy")) + literal(stytle)
                                    + QStringLiteral("MM") + literal(stytle) + QStringLiteral("dd"));
    return out.isNull() ? QString(QLatin1String("")) : out;
}

QString VeDateUtil::getStringIntToDate(const QString &date, const QString &inputStytle, const QString &stytle,
                                       bool keepHead)
{
    if (date.isNull())
        return QString(QLatin1String(""));
    // The input separator goes in unquoted because the parsing pattern takes non-token characters
    // literally, whereas the output pattern needs literal(). It must therefore not contain tokens
    // such as "MM". An empty one reads plain yyyyMMdd.
    const QString in = QStringLiteral("yyyy") + inputStytle + QStringLiteral("MM") + inputStytle + QStringLiteral("dd");
    const QString out = convert(date, in,
                                (keepHead ? QStringLiteral("yyyy") : QStringLiteral("yy")) + literal(stytle)
                                    + QStringLiteral("MM") + literal(stytle) + QStringLiteral("dd"));
    return out.isNull() ? QString(QLatin1String("")) : out;
}

QString VeDateUtil::cutStringTime(const QString &time, bool keepHour, bool keepMinute, bool keepSecond)
{
    return cutStringTime(time, QStringLiteral(":"), keepHour, keepMinute, keepSecond);
}

QString VeDateUtil::cutStringTime(const QString &time, const QString &stytle, bool keepHour, bool keepMinute,
                                  bool keepSecond)
{
    // The whole text is checked even when few parts are kept, so "09:05" without seconds gives a
    // null QString.
    const QDateTime t = parseWallClock(time, QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        return QString();
    QStringList parts;
    if (keepHour)
        parts << t.toString(QStringLiteral("HH"));
    if (keepMinute)
        parts << t.toString(QStringLiteral("mm"));
    if (keepSecond)
        parts << t.toString(QStringLiteral("ss"));
    // The separator is joined in as it is, with no quoting, since it never enters a pattern.
    // "09:05:30" with hour and minute kept gives "09:05"; with nothing kept the result is empty.
    return parts.join(stytle);
}

QString VeDateUtil::getNowTime()
{
    return ChinaTime::nowText(kFull);
}

int VeDateUtil::componentsSecondNowWithDate(const QString &text)
{
    const QDateTime then = ChinaTime::fromText(text, kFull);
    if (!then.isValid())
        return 0;
    // Positive for a past time and negative for a future one. The difference is 64-bit and is
    // clamped before the cast, because an int holds only about 68 years of seconds.
    const qint64 secs = then.secsTo(ChinaTime::now());
    if (secs > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (secs < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(secs);
}
