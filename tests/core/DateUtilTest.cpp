/*
 * Checks the labels, text conversions and time distances of VeDateUtil, mostly against tables of
 * inputs and expected results. Expected times are built with wall() as readings of China's clock,
 * and the fixture sets the process zone to match before each test and puts the old one back
 * afterwards. Where a result depends on the current time, the tables pass their own "now";
 * RelativeLabelReadsTheLocalClock uses the real clock and leaves room for the seconds that pass.
 * Times travel as digit strings, 14 digits for a full time and fewer for a day or a minute.
 */
#include "core/ChinaTime.h"
#include "core/VeDateUtil.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// A reading of China's clock.
QDateTime wall(int y, int mo, int d, int h, int mi, int s = 0)
{
    return ChinaTime::at(QDate(y, mo, d), QTime(h, mi, s));
}

// The device zone is pinned to mainland China here; ChinaTimeTest runs the labels in other zones.
class DateUtil : public ::testing::Test {
protected:
    void SetUp() override
    {
        // qgetenv() returns a null array for an unset variable and an empty one for a variable set
        // to nothing; TearDown relies on the difference.
        m_oldTz = qgetenv("TZ");
        qputenv("TZ", "Asia/Shanghai");
        // The C library caches the zone, so a changed TZ is sure to count for its local time
        // functions only after tzset().
        tzset();
    }
    void TearDown() override
    {
        // An unset TZ must be unset again, not restored as empty: glibc, for one, reads an empty
        // TZ as UTC rather than the system zone.
        if (m_oldTz.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_oldTz);
        tzset();
    }

private:
    QByteArray m_oldTz;
};

} // namespace

TEST_F(DateUtil, RelativeLabelCountsCalendarDays)
{
    // Labels go by calendar date, not by elapsed hours: 23:59 seen two minutes later, at 00:01, is
    // already yesterday. From three days back the label is month and day without leading zeros. On
    // 7 January 2015, the same day of 2014 is 365 days away and shows the year, while 8 January
    // 2014 is 364 days away and still shows the time. The year also replaces the time far ahead,
    // as in the 2016 row. Text that is not exactly 14 digits forming a real date gives an empty
    // label.
    const struct {
        const char *time;
        QDateTime now;
        const char *label;
    } cases[] = {
        {"20140109090500", wall(2014, 1, 9, 10, 0), "今天 09:05"},
        {"20140109000000", wall(2014, 1, 9, 23, 59), "今天 00:00"},
        {"20140108235900", wall(2014, 1, 9, 0, 1), "昨天 23:59"},
        {"20140107090500", wall(2014, 1, 9, 10, 0), "前天 09:05"},
        {"20140106090500", wall(2014, 1, 9, 10, 0), "1-6 09:05"},
        {"20131231120000", wall(2014, 1, 9, 10, 0), "12-31 12:00"},
        // Across month ends a day is a day.
        {"20140131230000", wall(2014, 2, 1, 8, 0), "昨天 23:00"},
        {"20140228230000", wall(2014, 3, 1, 8, 0), "昨天 23:00"},
        {"20140227230000", wall(2014, 3, 1, 8, 0), "前天 23:00"},
        // A year: 365 days or more shows the year.
        {"20140107090500", wall(2015, 1, 9, 10, 0), "1-7 2014"},
        {"20140107090500", wall(2015, 1, 7, 10, 0), "1-7 2014"},
        {"20140108090500", wall(2015, 1, 7, 10, 0), "1-8 09:05"},
        // Ahead of the clock: never yesterday or the day before.
        {"20140109230000", wall(2014, 1, 9, 10, 0), "今天 23:00"},
        {"20140110080000", wall(2014, 1, 9, 10, 0), "1-10 08:00"},
        {"20140111080000", wall(2014, 1, 9, 10, 0), "1-11 08:00"},
        {"20160111080000", wall(2014, 1, 9, 10, 0), "1-11 2016"},
        // Not a time.
        {"", wall(2014, 1, 9, 10, 0), ""},
        {"2014010909", wall(2014, 1, 9, 10, 0), ""},
        {"20141309090500", wall(2014, 1, 9, 10, 0), ""},
        {"2014010909050x", wall(2014, 1, 9, 10, 0), ""},
        {"201401090905001", wall(2014, 1, 9, 10, 0), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VeDateUtil::dateFormatter(c.time, c.now), QString::fromUtf8(c.label))
            << c.time << " at " << qPrintable(c.now.toString("yyyy-MM-dd HH:mm"));
}

TEST_F(DateUtil, RelativeLabelReadsTheLocalClock)
{
    // Close to midnight the three texts could straddle a day change; start from noon-safe times.
    const QDateTime now = QDateTime::currentDateTime();
    // China keeps UTC+8 all year, so adding eight hours to UTC gives the digits of its clock. The
    // result is still marked as UTC, which is why wall() rebuilds it from its parts.
    const QDateTime utcPlus8 = QDateTime::currentDateTimeUtc().addSecs(8 * 3600);
    // The two clock readings happen one after the other, hence the tolerance of two seconds.
    EXPECT_LE(qAbs(VeDateUtil::nowWallClock().secsTo(wall(utcPlus8.date().year(), utcPlus8.date().month(),
                                                           utcPlus8.date().day(), utcPlus8.time().hour(),
                                                           utcPlus8.time().minute(), utcPlus8.time().second()))),
              2);
    const QDateTime earlier = now.addSecs(-60);
    // Shortly after midnight, one minute ago falls on the previous date and the expected "today"
    // label would be wrong.
    if (earlier.date() != now.date())
        GTEST_SKIP() << "too close to midnight";
    const QString fmt = "yyyyMMddHHmmss";
    // Without a second argument dateFormatter() takes the current time itself.
    EXPECT_EQ(VeDateUtil::dateFormatter(earlier.toString(fmt)), QString::fromUtf8("今天 ") + earlier.toString("HH:mm"));
    EXPECT_TRUE(VeDateUtil::dateFormatter(earlier.addDays(-1).toString(fmt)).startsWith(QString::fromUtf8("昨天 ")));
    EXPECT_TRUE(VeDateUtil::dateFormatter(earlier.addDays(-2).toString(fmt)).startsWith(QString::fromUtf8("前天 ")));
    // Tomorrow is also one day away, so a distance taken without its sign would label it
    // yesterday.
    EXPECT_FALSE(VeDateUtil::dateFormatter(earlier.addDays(1).toString(fmt)).startsWith(QString::fromUtf8("昨天")));

    EXPECT_TRUE(QRegularExpression("^\\d{14}$").match(VeDateUtil::getNowTime()).hasMatch());
    // The text drops the milliseconds and the clock moves on before the call reads it, so the
    // result is checked as a range around 90.
    const int secs = VeDateUtil::componentsSecondNowWithDate(now.addSecs(-90).toString(fmt));
    EXPECT_GE(secs, 89);
    EXPECT_LE(secs, 100);
    // Unreadable text gives 0, the same as a time that is this very second; callers cannot tell
    // the two apart.
    EXPECT_EQ(VeDateUtil::componentsSecondNowWithDate(""), 0);
    EXPECT_EQ(VeDateUtil::componentsSecondNowWithDate("garbage"), 0);
    // 01:00 UTC is 09:00 on China's clock.
    EXPECT_EQ(VeDateUtil::dateToLocaleDate(QDateTime(QDate(2014, 3, 7), QTime(1, 0), Qt::UTC)),
              wall(2014, 3, 7, 9, 0));
}

TEST_F(DateUtil, PartsAndDistances)
{
    EXPECT_EQ(VeDateUtil::getDateToHHmm(wall(2014, 3, 7, 9, 5)), "09:05");
    EXPECT_EQ(VeDateUtil::getDateToHHmm(wall(2014, 3, 7, 12, 30)), "12:30");
    EXPECT_EQ(VeDateUtil::getDateToHHmm(wall(2014, 3, 7, 0, 0)), "00:00");
    // Hours and minutes are padded to two digits, but month and day are not.
    EXPECT_EQ(VeDateUtil::getDateToMMddHHmm(wall(2014, 3, 7, 9, 5)), "3-7 09:05");
    EXPECT_EQ(VeDateUtil::getStringDateMMddYY(wall(2014, 3, 7, 9, 5)), "3-7 2014");

    const VeDateUtil::Components friday = VeDateUtil::initWithChinaTimezone(wall(2014, 3, 7, 9, 5, 30));
    EXPECT_EQ(friday.year, 2014);
    EXPECT_EQ(friday.month, 3);
    EXPECT_EQ(friday.day, 7);
    EXPECT_EQ(friday.second, 30);
    // Weekdays count from Sunday as 1, so this Friday is 6 and the Sunday below is 1.
    // QDate::dayOfWeek() differs: it starts with Monday as 1.
    EXPECT_EQ(friday.weekday, 6);
    EXPECT_EQ(VeDateUtil::initWithChinaTimezone(wall(2014, 3, 9, 0, 0)).weekday, 1);

    // Minutes are signed and compare clock minutes with the seconds cut off: 09:00:59 to 09:01:00
    // is one second but counts as 1. Days are the distance between calendar dates and never
    // negative here, so 1 February back to 31 January gives -1 minute and 1 day. The last row is
    // 365 + 2 = 367 days.
    const struct {
        QDateTime first, second;
        qint64 minutes, days;
    } cases[] = {
        {wall(2014, 3, 7, 9, 0), wall(2014, 3, 7, 15, 0), 360, 0},
        {wall(2014, 1, 31, 23, 59), wall(2014, 2, 1, 0, 0), 1, 1},
        {wall(2014, 2, 1, 0, 0), wall(2014, 1, 31, 23, 59), -1, 1},
        {wall(2013, 12, 31, 23, 0), wall(2014, 1, 1, 1, 0), 120, 1},
        {wall(2014, 3, 7, 9, 0, 59), wall(2014, 3, 7, 9, 1, 0), 1, 0},
        {wall(2014, 2, 28, 12, 0), wall(2014, 3, 1, 12, 0), 1440, 1},
        {wall(2014, 1, 7, 9, 5), wall(2015, 1, 9, 9, 5), 367 * 1440, 367},
    };
    for (const auto &c : cases) {
        const QString label = c.first.toString("yyyy-MM-dd HH:mm:ss") + " -> " + c.second.toString("yyyy-MM-dd HH:mm:ss");
        EXPECT_EQ(VeDateUtil::componentsTwoTimeMins(c.first, c.second), c.minutes) << qPrintable(label);
        EXPECT_EQ(VeDateUtil::componentsTwoDays(c.first, c.second), c.days) << qPrintable(label);
    }
}

TEST_F(DateUtil, TextConversions)
{
    // The converters share one signature, so the table can hold them as function pointers. What
    // they return for bad input differs: the simple day gives a null string, while month-day gives
    // an empty one that is not null. The time 20001017145842 is treated as no time and becomes
    // empty text, yet one second later is formatted as usual.
    const struct {
        const char *name;
        QString (*convert)(const QString &);
        const char *input;
        const char *output; // nullptr: a null QString
    } cases[] = {
        {"simple day", VeDateUtil::dateFormatterToSimpleDay, "20140307090500", "2014-03-07"},
        {"simple day bad", VeDateUtil::dateFormatterToSimpleDay, "20140307", nullptr},
        {"long chinese", VeDateUtil::dateFormatterToYYYYMMDDHHMM, "20140307090500", "2014年03月07日 09:05"},
        {"day chinese", VeDateUtil::dateFormatterToYYYYMMDD, "20140307", "2014年03月07日"},
        {"dashed to chinese", VeDateUtil::dateFormatterToMMDD, "2014-03-07", "03月07日"},
        {"month day chinese", VeDateUtil::getLongDateToMMDDWithStr, "20140307", "03月07日"},
        {"year month", VeDateUtil::getLongDateToYYMMWithoutStr, "20140307", "201403"},
        {"full to day", VeDateUtil::getLongAllDateToYYMMDDWithoutStr, "20140307090500", "20140307"},
        {"day only", VeDateUtil::getLongDateToDDWithoutStr, "20140307", "07"},
        {"month-day", VeDateUtil::getTimeForMMDD, "20140307", "03-07"},
        {"month-day bad", VeDateUtil::getTimeForMMDD, "x", ""},
        {"placeholder time", VeDateUtil::getLongDateToYYYYMMDDHHMM, "20001017145842", ""},
        {"just after it", VeDateUtil::getLongDateToYYYYMMDDHHMM, "20001017145843", "2000-10-17 14:58"},
        {"short text", VeDateUtil::getLongDateToYYYYMMDDHHMM, "2014", ""},
        {"unparseable", VeDateUtil::getLongDateToYYYYMMDDHHMM, "20141332000000", ""},
        {"month-day time", VeDateUtil::getStringDateToMMDDHHMM, "20140307090500", "03-07 09:05"},
        {"placeholder month-day", VeDateUtil::getStringDateToMMDDHHMM, "20001017145842", ""},
        {"minutes compact", VeDateUtil::dateFormatterWithyyyyMMddHHmmToMMddHHmm, "201403070905", "03070905"},
        {"minutes compact empty", VeDateUtil::dateFormatterWithyyyyMMddHHmmToMMddHHmm, "", nullptr},
        {"minutes dashed", VeDateUtil::dateFormatterWithyyyyMMddHHmmToMM_dd_HH_mm, "201403070905", "03-07 09:05"},
        {"minutes dashed empty", VeDateUtil::dateFormatterWithyyyyMMddHHmmToMM_dd_HH_mm, "", ""},
    };
    for (const auto &c : cases) {
        const QString out = c.convert(QString::fromUtf8(c.input));
        // Since == does not separate null from empty, isNull() is checked on both branches to pin
        // down which one a converter returns.
        if (c.output) {
            EXPECT_EQ(out, QString::fromUtf8(c.output)) << c.name;
            EXPECT_FALSE(out.isNull()) << c.name;
        } else {
            EXPECT_TRUE(out.isNull()) << c.name << ": " << qPrintable(out);
        }
    }
    // fromUtf8("") in the loop gives an empty string that is not null, so null input needs a check
    // of its own.
    EXPECT_EQ(VeDateUtil::getLongDateToYYYYMMDDHHMM(QString()), "");
}

TEST_F(DateUtil, DayIntegersAndTimeCuts)
{
    // The last argument chooses between a four-digit and a two-digit year.
    EXPECT_EQ(VeDateUtil::getStringIntToDate(20140307, "-", false), "14-03-07");
    EXPECT_EQ(VeDateUtil::getStringIntToDate(20140307, "/", true), "2014/03/07");
    // Both d and the quote have a meaning in Qt's date formats. A separator pasted into a format
    // string would be read as a day field or the start of quoted text.
    EXPECT_EQ(VeDateUtil::getStringIntToDate(20140307, "d'", false), "14d'03d'07"); // separators stay literal
    EXPECT_EQ(VeDateUtil::getStringIntToDate(20140307, "", true), "20140307");
    // These digits split into month 00 and day 00, and the next line has month 13 and day 99;
    // neither is a date, so the result is empty.
    EXPECT_EQ(VeDateUtil::getStringIntToDate(10000000, "-", false), "");
    EXPECT_EQ(VeDateUtil::getStringIntToDate(20141399, "-", false), "");

    // This overload splits the text at the second argument and joins it with the third. It pads
    // short parts, turning 2014-3-7 into 14/03/07, and gives an empty result when the text does
    // not use the stated separator.
    EXPECT_EQ(VeDateUtil::getStringIntToDate("2014-03-07", "-", ".", true), "2014.03.07");
    EXPECT_EQ(VeDateUtil::getStringIntToDate("2014-3-7", "-", "/", false), "14/03/07");
    EXPECT_EQ(VeDateUtil::getStringIntToDate("2014/03/07", "-", "-", false), "");
    EXPECT_EQ(VeDateUtil::getStringIntToDate(QString(), "-", "-", false), "");

    // The flags keep hour, minute and second in that order, and the kept parts are joined with no
    // sign of a gap: hour and second of 09:05:30 give 09:30, which reads like hour and minute.
    const struct {
        bool h, m, s;
        const char *out;
    } cuts[] = {
        {false, true, true, "05:30"}, {true, false, true, "09:30"}, {true, true, true, "09:05:30"},
        {true, false, false, "09"},   {false, false, false, ""},
    };
    for (const auto &c : cuts)
        EXPECT_EQ(VeDateUtil::cutStringTime("09:05:30", c.h, c.m, c.s), c.out) << c.h << c.m << c.s;
    // With an extra text argument the parts are joined by it instead of a colon.
    EXPECT_EQ(VeDateUtil::cutStringTime("09:05:30", QString::fromUtf8("时"), true, true, false), QString::fromUtf8("09时05"));
    // Text that is not made of three parts split by colons gives an empty result even with every
    // flag set.
    EXPECT_TRUE(VeDateUtil::cutStringTime("9 o'clock", true, true, true).isEmpty());
}
