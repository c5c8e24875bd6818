#include "core/ChinaTime.h"
#include "core/QMXBaseEntity.h"
#include "core/VeDateUtil.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <ctime>

// The servers, the stamps and the market keep China time; the device may keep any zone. Every
// check here runs with the process in three zones: UTC, New York (daylight saving, twelve or
// thirteen hours behind China) and Shanghai itself.
namespace {

const char *const kChinaTimeZones[] = {"UTC", "America/New_York", "Asia/Shanghai"};

// Sets the process zone for one scope and puts the old one back.
class ChinaTestProcessZone {
public:
    explicit ChinaTestProcessZone(const char *zone) : m_old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ChinaTestProcessZone()
    {
        if (m_old.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_old);
        tzset();
    }

private:
    QByteArray m_old;
};

QDateTime instantUtc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

} // namespace

TEST(ChinaTime, StampsAreReadAndWrittenAsChinaTimeInEveryZone)
{
    const struct {
        const char *text;
        const char *format;
        QDateTime instant; // invalid: no such time
    } cases[] = {
        {"20141214213100", "yyyyMMddHHmmss", instantUtc(2014, 12, 14, 13, 31)},
        {"20150101073000", "yyyyMMddHHmmss", instantUtc(2014, 12, 31, 23, 30)},
        // 02:30 on the night New York springs forward: a minute that zone skips, China has.
        {"20260308023000", "yyyyMMddHHmmss", instantUtc(2026, 3, 7, 18, 30)},
        // 01:30 on the night New York falls back: a minute that zone has twice, China once.
        {"20261101013000", "yyyyMMddHHmmss", instantUtc(2026, 10, 31, 17, 30)},
        {"2026-12-14 11:53:59", "yyyy-MM-dd HH:mm:ss", instantUtc(2026, 12, 14, 3, 53, 59)},
        {"2026-12-14 11:53", "yyyy-MM-dd HH:mm", instantUtc(2026, 12, 14, 3, 53)},
        {"20261314000000", "yyyyMMddHHmmss", QDateTime()},
        {"2026121400000x", "yyyyMMddHHmmss", QDateTime()},
        {"", "yyyyMMddHHmmss", QDateTime()},
    };
    for (const char *zone : kChinaTimeZones) {
        ChinaTestProcessZone inZone(zone);
        for (const auto &c : cases) {
            const QDateTime read = ChinaTime::fromText(QString::fromLatin1(c.text), QString::fromLatin1(c.format));
            ASSERT_EQ(read.isValid(), c.instant.isValid()) << zone << " " << c.text;
            if (!read.isValid())
                continue;
            EXPECT_EQ(read, c.instant) << zone << " " << c.text;
            EXPECT_EQ(read.offsetFromUtc(), 8 * 3600) << zone << " " << c.text;
            // Written back from the instant, whatever zone the instant was given in.
            EXPECT_EQ(ChinaTime::toText(c.instant, QString::fromLatin1(c.format)), QString::fromLatin1(c.text))
                << zone << " " << c.text;
            EXPECT_EQ(ChinaTime::toText(c.instant.toLocalTime(), QString::fromLatin1(c.format)), QString::fromLatin1(c.text))
                << zone << " " << c.text;
        }
        // The records' "yyyy-MM-dd HH:mm:ss" dates go the same way.
        EXPECT_EQ(QMXBaseEntity::dateWithString("2014-12-14 21:31:00"), instantUtc(2014, 12, 14, 13, 31)) << zone;
        EXPECT_EQ(QMXBaseEntity::stringWithDate(instantUtc(2014, 12, 14, 13, 31)), "2014-12-14 21:31:00") << zone;
        EXPECT_EQ(ChinaTime::fromSecsSinceEpoch(instantUtc(2014, 12, 14, 13, 31).toSecsSinceEpoch()).toString("yyyyMMddHHmmss"),
                  "20141214213100") << zone;
    }
}

TEST(ChinaTime, NowAndTodayAreChinasInEveryZone)
{
    for (const char *zone : kChinaTimeZones) {
        ChinaTestProcessZone inZone(zone);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QDateTime now = ChinaTime::now();
        const QDateTime after = QDateTime::currentDateTimeUtc();
        EXPECT_LE(before, now) << zone;
        EXPECT_LE(now, after) << zone;
        EXPECT_EQ(now.offsetFromUtc(), 8 * 3600) << zone;
        // China's wall clock is UTC's plus eight hours, digit for digit.
        const QDateTime shifted = now.toUTC().addSecs(8 * 3600);
        EXPECT_EQ(now.date(), shifted.date()) << zone;
        EXPECT_EQ(now.time(), shifted.time()) << zone;
        const QDate today = ChinaTime::today();
        EXPECT_TRUE(today == now.date() || today == now.date().addDays(1)) << zone; // midnight between
        const QString stamp = ChinaTime::nowText();
        const QDateTime read = ChinaTime::fromText(stamp);
        ASSERT_TRUE(read.isValid()) << zone << " " << qPrintable(stamp);
        EXPECT_LE(qAbs(read.secsTo(QDateTime::currentDateTimeUtc())), 2) << zone;
        EXPECT_EQ(VeDateUtil::getNowTime().size(), 14) << zone;
    }
}

// The relative label of a stamp measures against China's clock: an article stamped 21:31 is
// "今天 21:31" at 23:36 in China whether the machine is in New York, London or Shanghai.
TEST(ChinaTime, RelativeLabelsCountChinasDays)
{
    const QDateTime chinaLate = instantUtc(2026, 12, 14, 15, 36);  // 23:36 in China, 10:36 in New York
    const QDateTime chinaEarly = instantUtc(2026, 12, 14, 16, 5);  // 00:05 on the 15th in China
    const struct {
        const char *stamp;
        QDateTime now;
        const char *label;
    } cases[] = {
        {"20261214213100", chinaLate, "今天 21:31"},
        {"20261214000100", chinaLate, "今天 00:01"},
        {"20261213235900", chinaLate, "昨天 23:59"},
        {"20261214233500", chinaLate, "今天 23:35"},
        {"20261214233500", chinaEarly, "昨天 23:35"},
        {"20261215000100", chinaEarly, "今天 00:01"},
        {"20261213090000", chinaEarly, "前天 09:00"},
        {"20261212090000", chinaEarly, "12-12 09:00"},
    };
    for (const char *zone : kChinaTimeZones) {
        ChinaTestProcessZone inZone(zone);
        for (const auto &c : cases) {
            EXPECT_EQ(VeDateUtil::dateFormatter(QString::fromLatin1(c.stamp), c.now), QString::fromUtf8(c.label))
                << zone << " " << c.stamp;
            // The same instant handed over in the device's zone reads the same.
            EXPECT_EQ(VeDateUtil::dateFormatter(QString::fromLatin1(c.stamp), c.now.toLocalTime()), QString::fromUtf8(c.label))
                << zone << " " << c.stamp;
        }
        // Against the clock itself: a stamp of a minute ago is today's, never in the future.
        const QDateTime minuteAgo = ChinaTime::now().addSecs(-60);
        if (minuteAgo.date() == ChinaTime::today()) {
            EXPECT_EQ(VeDateUtil::dateFormatter(ChinaTime::toText(minuteAgo)),
                      QStringLiteral("今天 ") + minuteAgo.toString(QStringLiteral("HH:mm")))
                << zone;
        }
        const int secs = VeDateUtil::componentsSecondNowWithDate(ChinaTime::toText(ChinaTime::now().addSecs(-90)));
        EXPECT_GE(secs, 89) << zone;
        EXPECT_LE(secs, 92) << zone;
    }
}

// The status bar's clock and the stamps of the lists are one clock: a message written now reads
// "今天 " and the very time the status bar shows, in whatever zone the computer keeps.
TEST(ChinaTime, StatusBarClockReadsTheStampsClockInEveryZone)
{
    for (const char *zone : kChinaTimeZones) {
        ChinaTestProcessZone scope(zone);
        ui::StatusBar bar;
        // Read until both readings fall in one minute.
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QDateTime before = ChinaTime::now();
            const QString clock = bar.clockText();
            const QString stamp = VeDateUtil::getCustomizeTimeFormat(ChinaTime::now(), ChinaTime::now());
            if (before.time().minute() != ChinaTime::now().time().minute())
                continue;
            EXPECT_EQ(QStringLiteral("今天 ") + clock, stamp) << zone;
            break;
        }
    }
}
