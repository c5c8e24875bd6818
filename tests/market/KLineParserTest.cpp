/*
 * Feeds short texts and JSON objects through the K-line parser and checks the bars, ex-rights
 * events and change rates that come out, then checks KLine and ShareTimeData on their own for
 * order, copying and indicator transfer. Most tests are tables run in one loop under SCOPED_TRACE,
 * so that a failure names its case. Compact text goes through static functions, while the JSON
 * cases of a test share one parser object, so nothing may carry over from one case to the next.
 */
#include "market/KLineParser.h"
#include "market/ShareTimeData.h"
#include "support/Json.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qmxtest::json;

// The expected side of one parsed bar. The date key appears as a number and as text because the
// parser fills both; a minute key such as 202212311500 is far above the 32-bit limit of
// 2147483647.
struct Bar {
    qint64 stockdate;
    const char *stocktime;
    float open, high, low, close;
    qint64 volume;
};

} // namespace

TEST(KLineParser, CompactText)
{
    const struct {
        const char *name;
        const char *text;
        // Separate from bars because there are two ways to find nothing: empty text gives no list
        // at all, while text without a complete group gives a list of size zero.
        bool hasList;
        // Bars in text order. In the junk case "garbage," stands before the second date within one
        // group, so a group need not start with its date; 2E1 reads as 20 and -1.5 keeps its sign.
        std::vector<Bar> bars;
    } cases[] = {
        {"two day bars", "20150105,10.5,11,10.2,10.8,123456;20150106,10.8,11.2,10.7,11,98000;", true,
         {{20150105, "20150105", 10.5f, 11.0f, 10.2f, 10.8f, 123456}, {20150106, "20150106", 10.8f, 11.2f, 10.7f, 11.0f, 98000}}},
        {"a minute bar keeps its whole date-time", "201501051030,10.5,11,10.2,10.8,1200;", true,
         {{201501051030LL, "201501051030", 10.5f, 11.0f, 10.2f, 10.8f, 1200}}},
        {"minute keys from 2022 do not overflow", "202212311500,1,2,0.5,1.5,10;202301030931,1.5,2,1,1.8,20;", true,
         {{202212311500LL, "202212311500", 1, 2, 0.5f, 1.5f, 10}, {202301030931LL, "202301030931", 1.5f, 2, 1, 1.8f, 20}}},
        {"no closing semicolon is no bar", "20150105,10.5,11,10.2,10.8,1200", true, {}},
        {"text without a group", "abc", true, {}},
        {"junk between groups is skipped", "x;20150105,-1.5,2E1,1,1.25,7;;garbage,20150106,1,1,1,1,8;", true,
         {{20150105, "20150105", -1.5f, 20.0f, 1.0f, 1.25f, 7}, {20150106, "20150106", 1, 1, 1, 1, 8}}},
        {"a too short date is no bar", "2015010,1,1,1,1,1;", true, {}},
        {"empty text", "", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto bars = KLineParser::parserKLine(QString::fromUtf8(c.text));
        // ASSERT here and at the size check, because the reads below would otherwise run on a
        // missing list or past its end.
        ASSERT_EQ(bars.has_value(), c.hasList);
        if (!bars)
            continue;
        ASSERT_EQ(bars->size(), qsizetype(c.bars.size()));
        for (size_t i = 0; i < c.bars.size(); ++i) {
            const KLine &got = bars->at(qsizetype(i));
            const Bar &want = c.bars[i];
            EXPECT_EQ(got.stockdate, want.stockdate);
            EXPECT_EQ(got.stocktime, want.stocktime);
            EXPECT_FLOAT_EQ(got.todayopen, want.open);
            EXPECT_FLOAT_EQ(got.maximum, want.high);
            EXPECT_FLOAT_EQ(got.minimum, want.low);
            EXPECT_FLOAT_EQ(got.realprice, want.close);
            EXPECT_EQ(got.volume, want.volume);
            // The compact text carries no previous close, so this field stays zero.
            EXPECT_EQ(got.yesterday, 0.0f);
        }
    }
    // The four-number form reads high, low, close and volume.
    const auto bars19 = KLineParser::parserKLine19("20150105,11,10.2,10.8,1200;");
    ASSERT_TRUE(bars19 && bars19->size() == 1);
    EXPECT_FLOAT_EQ(bars19->at(0).maximum, 11.0f);
    EXPECT_FLOAT_EQ(bars19->at(0).realprice, 10.8f);
    // There is no opening price in this form: the first number, 11, is the high and must not land
    // in todayopen.
    EXPECT_EQ(bars19->at(0).todayopen, 0.0f);
    EXPECT_EQ(bars19->at(0).volume, 1200);
}

TEST(KLineParser, MinuteKeysSortAcrossAYearBoundary)
{
    // Given newest first, so the sort has to reverse the list.
    auto bars = *KLineParser::parserKLine("202301030931,1,1,1,1,1;202212311500,1,1,1,1,1;202212301500,1,1,1,1,1;");
    std::sort(bars.begin(), bars.end(), KLine::earlierThan);
    EXPECT_EQ(bars[0].stocktime, "202212301500");
    EXPECT_EQ(bars[1].stocktime, "202212311500");
    EXPECT_EQ(bars[2].stocktime, "202301030931");
    // The results are seen from the calling bar: the earlier one gives -1 ascending and 1
    // descending, and equal keys give 0.
    EXPECT_EQ(bars[0].compareKeysByAsc(bars[2]), -1);
    EXPECT_EQ(bars[0].compareKeysByDes(bars[2]), 1);
    EXPECT_EQ(bars[1].compareKeysByAsc(bars[1]), 0);
}

TEST(KLineParser, JsonBarKeyAlternatives)
{
    const struct {
        const char *name;
        const char *object;
        // The first key present decides, even when it is empty: realprice "" gives 0 and the 8.8
        // under zjcj is not used.
        float close;
        // A time that forms a real date and minute replaces the date, so 201501051030 wins over
        // 20150105. "1030" is too short and 201513051030 has month 13, so both leave the date as
        // key, though stocktime still keeps their text. A value under the key stocktime does not
        // touch the date.
        qint64 stockdate;
        const char *stocktime;
        const char *fullcode;
        qint64 volume;
    } cases[] = {
        {"quote keys stand in", R"({"zjcj":8.8,"date":20150105,"fdm":"sh600000","cjsl":"300"})", 8.8f, 20150105, "", "sh600000", 300},
        {"first key wins even empty", R"({"realprice":"","zjcj":8.8,"fullcode":"","fdm":"x"})", 0.0f, 0, "", "", 0},
        {"a minute time sets the key", R"({"time":"201501051030","date":20150105})", 0.0f, 201501051030LL, "201501051030", "", 0},
        {"a 2023 minute", R"({"time":202301031459})", 0.0f, 202301031459LL, "202301031459", "", 0},
        {"stocktime is taken as it is", R"({"stocktime":"201501051030","stockdate":20150105})", 0.0f, 20150105, "201501051030", "", 0},
        {"a time that is no minute keeps the date", R"({"time":"1030","date":"20150105"})", 0.0f, 20150105, "1030", "", 0},
        {"an impossible minute keeps the date", R"({"time":"201513051030","date":20150105})", 0.0f, 20150105, "201513051030", "", 0},
        {"volume first key", R"({"volume":5,"cjsl":7})", 0.0f, 0, "", "", 5},
    };
    // One parser serves all cases, so a value left over from an earlier object would show up in
    // the next one.
    KLineParser parser;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KLine bar = parser.parser(json(c.object));
        EXPECT_FLOAT_EQ(bar.realprice, c.close);
        EXPECT_EQ(bar.stockdate, c.stockdate);
        EXPECT_EQ(bar.stocktime, c.stocktime);
        EXPECT_EQ(bar.fullcode, c.fullcode);
        EXPECT_EQ(bar.volume, c.volume);
    }

    // Numbers arrive as JSON numbers and as strings and must convert alike. The short keys jrkp,
    // zgcj, zdcj and zrsp fill todayopen, maximum, minimum and yesterday.
    const KLine withIndicators = parser.parser(
        json(R"({"m5":1,"m10":2,"m20":3,"vm5":"4.5","vm10":5,"ema12":6,"ema26":7,"dif":8,"dea":9,"bar":10,"kdjk":11,"kdjd":12,"kdjj":13,"jrkp":"2.5","zgcj":3,"zdcj":1,"zrsp":2,"cjje":"1.5E8","jc":"浦发银行"})"));
    // Matched with want by position, so a new field has to go into both arrays at the same place.
    const float got[] = {withIndicators.m5, withIndicators.m10, withIndicators.m20, float(withIndicators.vm5),
                         float(withIndicators.vm10), withIndicators.ema12, withIndicators.ema26, withIndicators.dif,
                         withIndicators.dea, withIndicators.bar, withIndicators.kdjk, withIndicators.kdjd,
                         withIndicators.kdjj, withIndicators.todayopen, withIndicators.maximum,
                         withIndicators.minimum, withIndicators.yesterday};
    const float want[] = {1, 2, 3, 4.5f, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2.5f, 3, 1, 2};
    for (size_t i = 0; i < std::size(want); ++i)
        EXPECT_FLOAT_EQ(got[i], want[i]) << i;
    // The amount stays text exactly as sent, exponent included.
    EXPECT_EQ(withIndicators.amount, "1.5E8");
    EXPECT_EQ(withIndicators.stockname, "浦发银行");
    // Reading indicators from JSON does not raise this flag; createKDJAndMacd does.
    EXPECT_FALSE(withIndicators.isHasIndex);
}

TEST(KLineParser, ExRightsRounding)
{
    // Values are rounded to two places, and the exact half 0.125 goes up to 0.13. 0.004 falls to
    // 0, 0.006 rises to 0.01, and text that is no number counts as 0.
    const struct {
        const char *object;
        double fenHong, songGu, peiGu, peiJia;
        qint64 date;
    } cases[] = {
        {R"({"fenHong":1.2345,"stockDate":20150105,"fdm":"sh600000"})", 1.23, 0, 0, 0, 20150105},
        {R"({"fenHong":0.125,"songGu":"3.335","peiGu":2.999,"peiJia":"7.5"})", 0.13, 3.34, 3.0, 7.5, 0},
        {R"({"fenHong":"abc","songGu":0.004,"peiGu":0.006})", 0, 0, 0.01, 0, 0},
    };
    KLineParser parser;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.object);
        const auto event = parser.parserStockExRights(json(c.object));
        ASSERT_TRUE(event.has_value());
        EXPECT_DOUBLE_EQ(event->fenHong, c.fenHong);
        EXPECT_DOUBLE_EQ(event->songGu, c.songGu);
        EXPECT_DOUBLE_EQ(event->peiGu, c.peiGu);
        EXPECT_DOUBLE_EQ(event->peiJia, c.peiJia);
        EXPECT_EQ(event->stockDate, c.date);
    }
    // An empty object, a null value and an empty list give no result, instead of an event full of
    // zeros.
    EXPECT_FALSE(parser.parserStockExRights(json("{}")).has_value());
    EXPECT_FALSE(parser.parserStockExRights(QVariant()).has_value());
    EXPECT_FALSE(parser.parserStockExRightsArray({}).has_value());
    // Four entries give two events: the empty object and the string are skipped without ending the
    // list, so songGu 2 moves from index 3 to index 1.
    const auto events = parser.parserStockExRightsArray(
        json(R"([{"fenHong":1},{},"x",{"songGu":2}])").toList());
    ASSERT_TRUE(events.has_value());
    ASSERT_EQ(events->size(), 2);
    EXPECT_DOUBLE_EQ(events->at(1).songGu, 2.0);
}

TEST(KLineParser, ChangeRateOnlyWithAPreviousClose)
{
    KLineParser parser;
    // The sent amt and rate of 5 are replaced: 11 - 10 = 1, and 1 / 10 * 100 = 10.
    const KLine up = parser.parserAndCalculationRate(json(R"({"realprice":11,"yesterday":10,"amt":5,"rate":5})"));
    EXPECT_FLOAT_EQ(up.amt, 1.0f);
    EXPECT_FLOAT_EQ(up.rate, 10.0f);
    // A previous close of 0 cannot be divided by, so the sent values stay.
    const KLine none = parser.parserAndCalculationRate(json(R"({"realprice":11,"yesterday":0,"amt":0.5,"rate":"4.5"})"));
    EXPECT_FLOAT_EQ(none.amt, 0.5f);
    EXPECT_FLOAT_EQ(none.rate, 4.5f);
}

TEST(KLine, IndicatorTakeoverAndCopies)
{
    KLine bar;
    bar.stockdate = 20150105;
    bar.m5 = 1.0f;
    KLine server;
    server.stockdate = 20150106;
    server.kdjk = 50.0f;
    server.dif = 0.2f;
    // Differs from the bar's own 1.0, so that a wrong takeover of m5 would be seen.
    server.m5 = 9.0f;

    bar.createKDJAndMacd(&server); // another date: nothing
    EXPECT_EQ(bar.kdjk, 0.0f);
    EXPECT_FALSE(bar.isHasIndex);
    bar.createKDJAndMacd(nullptr);
    EXPECT_FALSE(bar.isHasIndex);

    // With equal dates the same call now takes the indicators over and raises the flag.
    server.stockdate = bar.stockdate;
    bar.createKDJAndMacd(&server);
    EXPECT_EQ(bar.kdjk, 50.0f);
    EXPECT_EQ(bar.dif, 0.2f);
    EXPECT_EQ(bar.m5, 1.0f) << "moving averages are not taken over";
    EXPECT_TRUE(bar.isHasIndex);

    bar.stockname = "浦发银行";
    // copy() clears isHasIndex but brings the indicator values along; mutableCopy() keeps the
    // flag.
    const KLine c = bar.copy();
    const KLine m = bar.mutableCopy();
    EXPECT_FALSE(c.isHasIndex);
    EXPECT_TRUE(m.isHasIndex);
    EXPECT_EQ(c.stockname, "浦发银行");
    EXPECT_EQ(c.kdjk, 50.0f);
}

TEST(ShareTimeData, MinuteOrder)
{
    ShareTimeData a, b;
    a.time = "0931";
    b.time = "1300";
    EXPECT_EQ(a.compareKeysByAsc(b), -1);
    EXPECT_EQ(a.compareKeysByDes(b), 1);
    // Equal to "0931", so times compare as numbers; as text the two would differ.
    b.time = "931";
    EXPECT_EQ(a.compareKeysByAsc(b), 0);
}
