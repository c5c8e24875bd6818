#include "stock/ParserShareTimeUtil.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <algorithm>

namespace {

QStringList sortedKeys(const ParserShareTimeUtil::ShareTimeDic &dic)
{
    QStringList keys = dic.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace

TEST(ShareTimeAxis, MinuteKeyToIndexAndX)
{
    const struct {
        const char *time;
        int index;
    } cases[] = {
        {"0930", 0},    {"0959", 29},  {"1000", 30},  {"1129", 119}, {"1130", 120}, {"1159", 120},
        {"1200", 120},  {"1300", 120}, {"1301", 121}, {"1400", 180}, {"1459", 239}, {"1500", 240},
        {"1501", 241},  {"0929", -1},  {"930", 0},    {"30", 0},     {"", 0},       {"0830", 0},
        {"1600", 0},    {"0000", 0},
    };
    for (const auto &c : cases) {
        const QString time = QString::fromLatin1(c.time);
        EXPECT_EQ(ParserShareTimeUtil::minuteIndexForTime(time), c.index) << c.time;
        EXPECT_FLOAT_EQ(ParserShareTimeUtil::getCharPixelX(1.0f, time), float(c.index)) << c.time;
    }
}

TEST(ShareTimeAxis, XIsRoundedToOneDecimal)
{
    // x = index × span in single precision, then to one decimal place.
    const struct {
        float span;
        const char *time;
        float x;
    } cases[] = {
        {1.3333f, "0931", 1.3f},     // 1.3333
        {1.3333f, "1130", 160.0f},   // 159.996
        {1.3333f, "1500", 320.0f},   // 319.992
        {0.25f, "0935", 1.2f},       // exactly 1.25: printf rounds the half to even
        {1.2f, "1301", 145.2f},      // 121 × 1.2
        {0.0f, "1500", 0.0f},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ParserShareTimeUtil::getCharPixelX(c.span, QString::fromLatin1(c.time)), c.x)
            << c.span << " " << c.time;
    }
}

TEST(ShareTimeAxis, IndexToMinuteKeyIsTheInverse)
{
    const struct {
        int index;
        const char *time;
    } cases[] = {
        {-5, "0930"}, {0, "0930"},   {29, "0959"},  {30, "1000"},  {119, "1129"},
        {120, "1130"}, {121, "1301"}, {180, "1400"}, {240, "1500"}, {300, "1500"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParserShareTimeUtil::timeForMinuteIndex(c.index), QString::fromLatin1(c.time)) << c.index;

    // Every position of the day names a key that maps back to it; 1300 is never produced.
    for (int i = 0; i <= ParserShareTimeUtil::kMinutesPerDay; ++i) {
        const QString key = ParserShareTimeUtil::timeForMinuteIndex(i);
        EXPECT_EQ(key.size(), 4) << i;
        EXPECT_NE(key, QStringLiteral("1300"));
        EXPECT_EQ(ParserShareTimeUtil::minuteIndexForTime(key), i) << key.toStdString();
    }
}

TEST(ShareTimeAxis, PriceY)
{
    const struct {
        float top, span, value, height, y;
    } cases[] = {
        {12.0f, 0.0f, 11.0f, 100.0f, 0.0f},    // no scale
        {12.0f, 0.01f, 12.0f, 100.0f, 2.0f},   // the top value sits 2 points below the edge
        {12.0f, 0.01f, 11.0f, 100.0f, 99.0f},  // exactly the height: one point above the bottom
        {12.0f, 0.01f, 10.0f, 100.0f, 99.0f},  // below the panel
        {12.0f, 0.02f, 12.5f, 100.0f, -25.0f}, // above the top: left negative for the caller
        {10.0f, 0.03f, 9.0f, 200.0f, 33.33f},  // 33.3333 to two decimals
        {10.0f, 0.03f, 9.97f, 200.0f, 1.0f},
        {12.0f, 0.01f, 12.0f, 1.5f, 0.5f},     // a panel lower than 2 points: the top rule, then the bottom one
    };
    for (const auto &c : cases) {
        EXPECT_FLOAT_EQ(ParserShareTimeUtil::getCharPixelY(c.top, c.span, c.value, c.height), c.y)
            << c.top << " " << c.span << " " << c.value;
    }
}

TEST(ShareTimeAxis, VolumeY)
{
    const struct {
        float max, span, volume, y;
    } cases[] = {
        {1000, -10, 5, -100},   // a negative scale: the panel's bottom as computed
        {1000, 0, 5, -1},       // no scale: no bar
        {1000, 10, 0, 100},     // no volume: a bar of no height at the bottom
        {1000, 10, -5, 100},
        {1000, 10, 1000, 0.1f}, // the largest bar stops just below the top
        {1000, 10, 250, 75},
    };
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(ParserShareTimeUtil::getCharVolPixelY(c.max, c.span, c.volume), c.y) << c.volume;
}

TEST(ShareTimeAxis, ClockTimeToMinuteKey)
{
    const struct {
        const char *clock;
        const char *key;
    } cases[] = {
        {"09:35:12", "0935"}, {"13:00:00", "1300"}, {"15:00:03", "1500"},
        {"9:35:12", ""},      {"09:35:120", ""},    {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParserShareTimeUtil::getTimeStringToHHMM(QString::fromLatin1(c.clock)), QString::fromLatin1(c.key))
            << c.clock;
}

TEST(MinuteTexts, StockHistory)
{
    // price, cumulative volume (shares), cumulative amount (yuan), HHMM
    const QString text = QStringLiteral("10.2,100,1020,0925;10.1,200,2020,0929;10.5,1000,10500,0930;"
                                        "10.6,3000,31500,0931;10.7,0,0,0932;10.8,5050,52000,0931;"
                                        "10.9,150,,1500;");
    const auto dic = ParserShareTimeUtil::parserMinuteDataHisAndMaAndVol(text);
    EXPECT_EQ(sortedKeys(dic), (QStringList {"0930", "0931", "0932", "1500"}));

    const struct {
        const char *key;
        double price, average;
        qint64 lots;
    } expected[] = {
        {"0930", 10.5, 10.5, 10},
        {"0931", 10.8, 52000.0 / 5050.0, 50}, // the later record of the minute wins; lots truncated
        {"0932", 10.7, 10.7, 0},              // no volume: the average is the price
        {"1500", 10.9, 0.0, 1},               // an empty amount reads 0
    };
    for (const auto &e : expected) {
        const QString key = QString::fromLatin1(e.key);
        ASSERT_TRUE(dic.contains(key)) << e.key;
        const ShareTimeData &p = dic[key];
        EXPECT_EQ(p.time, key);
        EXPECT_DOUBLE_EQ(p.miData, e.price) << e.key;
        EXPECT_DOUBLE_EQ(p.maData, e.average) << e.key;
        EXPECT_EQ(p.volData, e.lots) << e.key;
    }
    EXPECT_TRUE(ParserShareTimeUtil::parserMinuteDataHisAndMaAndVol(QString()).isEmpty());
    EXPECT_TRUE(ParserShareTimeUtil::parserMinuteDataHisAndMaAndVol(QStringLiteral("abc")).isEmpty());
}

TEST(MinuteTexts, RecordSeparators)
{
    // Any character but a digit, a point or a comma separates records.
    const QStringList separated = {
        QStringLiteral("10.5,1000,10500,0930;10.6,2000,21200,0931;"),
        QStringLiteral("10.5,1000,10500,0930|10.6,2000,21200,0931"),
        QStringLiteral("10.5,1000,10500,0930 10.6,2000,21200,0931\n"),
    };
    for (const QString &text : separated)
        EXPECT_EQ(sortedKeys(ParserShareTimeUtil::parserMinuteDataHisAndMaAndVol(text)),
                  (QStringList {"0930", "0931"}))
            << text.toStdString();

    // Commas between records make the second match straddle them.
    const auto wrong =
        ParserShareTimeUtil::parserMinuteDataHisAndMaAndVol(QStringLiteral("10.5,1000,10500,0930,10.6,2000,21200,0931"));
    EXPECT_EQ(sortedKeys(wrong), (QStringList {"0930", "21200"}));
}

TEST(MinuteTexts, IndexHistoryAndAverageLineShareOneDictionary)
{
    ParserShareTimeUtil::ShareTimeDic dic;
    // value, cumulative volume (not read), cumulative amount (yuan), HHMM
    ParserShareTimeUtil::parserMinuteDataHisForIndex(
        QStringLiteral("3199.8,999,120000000,0929;3200.5,123456,1234567890,0930;3202.25,2,1239999999,0931;"), dic);
    ParserShareTimeUtil::parserMaResultHisForIndex(QStringLiteral("3198.0,0929;3201.2,0930;3201.9,0933;"), dic);

    EXPECT_EQ(sortedKeys(dic), (QStringList {"0930", "0931", "0933"}));
    const struct {
        const char *key;
        double value, average;
        qint64 turnover; // units of 10,000 yuan
    } expected[] = {
        {"0930", 3200.5, 3201.2, 123456},
        {"0931", 3202.25, 0.0, 123999},
        {"0933", 0.0, 3201.9, 0}, // only on the average line
    };
    for (const auto &e : expected) {
        const ShareTimeData &p = dic[QString::fromLatin1(e.key)];
        EXPECT_EQ(p.time, QString::fromLatin1(e.key));
        EXPECT_DOUBLE_EQ(p.miData, e.value) << e.key;
        EXPECT_DOUBLE_EQ(p.maData, e.average) << e.key;
        EXPECT_EQ(p.volData, e.turnover) << e.key;
    }

    // Parsing the history again keeps the average line's values (it never touches maData).
    ParserShareTimeUtil::parserMinuteDataHisForIndex(QStringLiteral("3300,1,20000,0930;"), dic);
    EXPECT_DOUBLE_EQ(dic[QStringLiteral("0930")].miData, 3300.0);
    EXPECT_DOUBLE_EQ(dic[QStringLiteral("0930")].maData, 3201.2);
    EXPECT_EQ(dic[QStringLiteral("0930")].volData, 2);
}

TEST(MinuteTexts, HomeLineAndEmptyTexts)
{
    ParserShareTimeUtil::ShareTimeDic dic;
    ParserShareTimeUtil::parserMinuteDataHisForHome(QStringLiteral("3190,0925;3200.1,0930;3205.7,0931;3206,0931;"), dic);
    EXPECT_EQ(sortedKeys(dic), (QStringList {"0930", "0931"}));
    EXPECT_DOUBLE_EQ(dic[QStringLiteral("0930")].miData, 3200.1);
    EXPECT_DOUBLE_EQ(dic[QStringLiteral("0931")].miData, 3206.0);
    EXPECT_EQ(dic[QStringLiteral("0931")].volData, 0);

    const ParserShareTimeUtil::ShareTimeDic before = dic;
    ParserShareTimeUtil::parserMinuteDataHisForHome(QString(), dic);
    ParserShareTimeUtil::parserMaResultHisForIndex(QString(), dic);
    ParserShareTimeUtil::parserMinuteDataHisForIndex(QString(), dic);
    EXPECT_EQ(sortedKeys(dic), sortedKeys(before));
    EXPECT_DOUBLE_EQ(dic[QStringLiteral("0931")].miData, 3206.0);
}
