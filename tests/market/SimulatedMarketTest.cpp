#include "MarketRoutes.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"
#include "market/DetailDomainParser.h"
#include "market/KLineParser.h"
#include "market/MaResultParser.h"
#include "market/SerializableParser.h"
#include "market/StockDomainParser.h"
#include "market/StockInformationParser.h"
#include "market/StockMaxChangeAmtParser.h"
#include "market/StockRateAndAmtParser.h"
#include "support/WidgetHelpers.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

using Fields = QList<QPair<QString, QString>>;

// China time as UTC (China is UTC+8).
QDateTime chinaTime(int y, int mo, int d, int h, int mi, int s = 0)
{
    // Builds the wall-clock time as if it were UTC and moves it back eight hours: 10:00:30 in
    // China becomes 02:00:30 UTC. A time before 08:00 falls on the day before in UTC.
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC).addSecs(-8 * 3600);
}

// A market on the bundled list at a fixed moment: Monday 1 July 2024, 10:00:30 in China.
class MarketFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default listing comes from the bundled data, so that has to be set up before the
        // market is made.
        qmxInitBundleData();
        SimulatedMarket::Options options;
        options.seed = 42;
        // The clock reads the fixture's member whenever it is called, so a test moves time for the
        // existing market by assigning to now.
        options.clock = [this] { return now; };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        // The sweeps further down prove little on a short list, so a listing that failed to load
        // stops the test here.
        ASSERT_GT(market->listing().size(), 300);
    }
    QVariantMap ask(const QString &operation, const Fields &fields)
    {
        // An unknown operation gives no value at all. That is recorded as a failure, and the empty
        // map returned lets the test go on to its next checks.
        const auto answer = market->answer(operation, fields);
        EXPECT_TRUE(answer.has_value()) << qPrintable(operation);
        return answer.value_or(QVariantMap());
    }
    // Declared before the market: members are destroyed in reverse order, so the market, whose
    // clock reads this value, goes first.
    QDateTime now = chinaTime(2024, 7, 1, 10, 0, 30);
    std::shared_ptr<SimulatedMarket> market;
};

// Counts matches that do not overlap; with a pattern for a whole record this is the number of
// records in a minute text.
int countMatches(const QString &text, const QString &pattern)
{
    int n = 0;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

} // namespace

TEST_F(MarketFixture, TradingHoursInChinaTime)
{
    // The cases stand on both sides of an opening, a pause and a close, where being off by one
    // second would show.
    const struct {
        QDateTime time;
        bool open;
        const char *date; // the session the quotes show
        const char *quoteTime;
        // One record for 09:30 and one for each traded minute after it: 121 up to 11:30 and 120
        // more up to 15:00, 241 together. 13:00 adds none of its own, so the count there is still
        // the 121 of the lunch break.
        int minutes; // minute records of the day so far
    } cases[] = {
        {chinaTime(2024, 7, 1, 9, 29, 59), false, "20240628", "15:00:00", 241}, // Monday before the open: Friday
        {chinaTime(2024, 7, 1, 9, 30, 0), true, "20240701", "09:30:00", 1},
        {chinaTime(2024, 7, 1, 11, 29, 59), true, "20240701", "11:29:59", 120},
        {chinaTime(2024, 7, 1, 11, 30, 0), false, "20240701", "11:30:00", 121}, // lunch
        {chinaTime(2024, 7, 1, 13, 0, 0), true, "20240701", "13:00:00", 121},
        {chinaTime(2024, 7, 1, 14, 59, 59), true, "20240701", "14:59:59", 240},
        {chinaTime(2024, 7, 1, 15, 0, 0), false, "20240701", "15:00:00", 241},
        {chinaTime(2024, 7, 6, 10, 0, 0), false, "20240705", "15:00:00", 241}, // Saturday: Friday
        {chinaTime(2024, 12, 31, 23, 59, 0), false, "20241231", "15:00:00", 241},
    };
    for (const auto &c : cases) {
        // Moves the market's clock; the calls below then answer for this moment.
        now = c.time;
        SCOPED_TRACE(qPrintable(market->chinaNow().toString("ddd yyyy-MM-dd HH:mm:ss")));
        EXPECT_EQ(market->isRun(), c.open);
        const auto q = market->quote("sh600000");
        ASSERT_TRUE(q.has_value());
        EXPECT_EQ(q->date.toString("yyyyMMdd"), c.date);
        EXPECT_EQ(q->time, c.quoteTime);
        const QVariantMap a = ask("getMinuteDataHis", {{"getMinuteDataHis", "sh600000"}});
        // A record is a price, two whole numbers and the time as four digits, closed by a
        // semicolon.
        EXPECT_EQ(countMatches(a.value("min_sh600000").toString(), "[0-9.]+,[0-9]+,[0-9]+,[0-9]{4};"), c.minutes);
        EXPECT_EQ(ask("findHomeStock", {{"fdms", "sh600000"}}).value("isRun").toBool(), c.open);
    }
    // Kept open, the market runs on weekends and at night: Friday's session is spread from Friday's
    // midnight to Monday's, so Saturday 03:07:10 (97,630 of its 259,200 seconds) is minute 90.
    market->setAlwaysOpen(true);
    now = chinaTime(2024, 7, 6, 3, 7, 10);
    EXPECT_TRUE(market->isRun());
    const auto q = market->quote("sh600000");
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->date.toString("yyyyMMdd"), "20240705");
    // 97,630 / 259,200 of the session's 240 minutes is 90.4, cut down to 90.
    EXPECT_EQ(q->minute, 90);
    now = now.addSecs(3600);
    // An hour is 3,600 / 259,200 of 240 minutes, or 3.33, which takes 90.4 to 93.7 and so the
    // minute from 90 to 93.
    EXPECT_EQ(market->quote("sh600000")->minute, q->minute + 3);
}

// Held open, the market only moves forward: stepped through a week (and across every moment the
// real market opens, pauses or closes), the session's date never goes back, and within a date the
// quote's time, volume and minute records never fall.
TEST_F(MarketFixture, TheMarketHeldOpenMovesForward)
{
    market->setAlwaysOpen(true);
    const QDateTime start = chinaTime(2024, 7, 1, 0, 0, 0); // a Monday
    QString date, time;
    qint64 volume = 0;
    qsizetype records = 0;
    int steps = 0, sameDate = 0, grew = 0;
    QStringList dates;
    // The four moments in seconds of the day: 09:30, 11:30, 13:00 and 15:00.
    const QList<int> edges = {9 * 3600 + 30 * 60, 11 * 3600 + 30 * 60, 13 * 3600, 15 * 3600};
    // 1,033 seconds do not divide a day evenly, so the samples fall at other times on each day.
    const int step = 17 * 60 + 13;
    // The last step within the limit is 669 × 1,033 = 691,077 seconds, late on the second Monday.
    // Tuesday the 9th is not reached, which is why the list of dates ends with the 8th.
    for (qint64 second = 0; second <= 8 * 86400; second += step) {
        QList<QDateTime> moments = {start.addSecs(second)};
        // Each real opening, lunch and close: a second before, at, and a second after.
        const int inDay = int(second % 86400);
        for (int edge : edges) {
            // True when the edge lies in the stretch from this sample up to the next, so an edge
            // is visited once a day.
            if (inDay <= edge && edge < inDay + step) {
                // Taking off the seconds of the day gives that day's midnight; the edge is counted
                // from there.
                const QDateTime at = start.addSecs(second - inDay + edge);
                moments << at.addSecs(-1) << at << at.addSecs(1);
            }
        }
        for (const QDateTime &moment : moments) {
            now = moment;
            SCOPED_TRACE(qPrintable(market->chinaNow().toString("ddd yyyy-MM-dd HH:mm:ss")));
            ASSERT_TRUE(market->isRun());
            const auto q = market->quote("sh600000");
            ASSERT_TRUE(q.has_value());
            const QString d = q->date.toString("yyyyMMdd");
            // Dates written as yyyyMMdd compare as text in the order of time, and so do times
            // written as HH:mm:ss.
            ASSERT_GE(d, date) << "the session's date went back";
            const qsizetype n = market->minuteBars("sh600000").size();
            // Minutes count from 0, so minute 0 already has one record.
            EXPECT_EQ(n, q->minute + 1);
            // Time, volume and records start afresh with a new session, so they are compared just
            // within one date.
            if (d == date) {
                ++sameDate;
                EXPECT_GE(q->time, time) << "the time fell within a date";
                EXPECT_GE(q->volume, volume) << "the volume fell within a date";
                EXPECT_GE(n, records) << "minute records went missing within a date";
                grew += q->time > time;
            } else {
                dates << d;
            }
            // Kept for the next moment, also across a change of date, where they become the new
            // session's starting values.
            date = d;
            time = q->time;
            volume = q->volume;
            records = n;
            ++steps;
        }
    }
    // Monday to Friday, then Monday again; each date's session ran from its start to its end.
    EXPECT_EQ(dates, QStringList({"20240701", "20240702", "20240703", "20240704", "20240705", "20240708"}));
    // Shows that the comparisons within a date were really made for nearly the whole walk, and not
    // skipped by a date that kept changing.
    EXPECT_GT(sameDate, steps * 9 / 10);
    // Moments a second apart around an edge may show the same quote time, so not every step has to
    // move it.
    EXPECT_GT(grew, sameDate * 3 / 4) << "the market stood still";
    // The last second of a day shows the session's end and the next midnight the following
    // session's start, with no gap between them.
    now = chinaTime(2024, 7, 2, 23, 59, 59);
    EXPECT_EQ(market->quote("sh600000")->time, "15:00:00");
    now = chinaTime(2024, 7, 3, 0, 0, 0);
    EXPECT_EQ(market->quote("sh600000")->time, "09:30:00");
}

TEST_F(MarketFixture, TheSameSeedGivesTheSameWalk)
{
    SimulatedMarket::Options options;
    options.seed = 42;
    options.clock = [this] { return now; };
    // Twin and fixture share the listing, the seed and the clock, so nothing but a hidden source
    // of chance could make their answers differ.
    const SimulatedMarket twin(SimulatedMarket::defaultListing(), options);
    // The seed is the one option changed for the third market, so a difference in its answers
    // comes from there.
    options.seed = 43;
    const SimulatedMarket other(SimulatedMarket::defaultListing(), options);

    const struct {
        const char *operation;
        Fields fields;
    } requests[] = {
        {"findStockShareAll", {{"method", "findStockShareAll"}, {"fdms", "sh600519"}}},
        {"findDayDateKlineList", {{"fdms", "sz000001"}, {"num", "200"}, {"date", ""}, {"dAndx", "xd"}}},
        {"getHotSpot", {{"getHotSpot", "hza,rate,desc,1,30"}}},
        {"findIndexShare", {{"fdms", "sh000001"}, {"macode", "sh01"}}},
    };
    // Counts the requests whose answer changed with the seed. All four must, or part of the market
    // would not depend on it.
    int differing = 0;
    for (const auto &r : requests) {
        const QVariantMap mine = ask(r.operation, r.fields);
        EXPECT_EQ(mine, twin.answer(r.operation, r.fields).value()) << r.operation;
        differing += mine != other.answer(r.operation, r.fields).value();
    }
    EXPECT_EQ(differing, 4) << "another seed moves every answer";
    // Asking again later in the same minute, or in another order, changes nothing already answered.
    EXPECT_EQ(ask("findDayDateKlineList", requests[1].fields), twin.answer("findDayDateKlineList", requests[1].fields).value());
}

TEST_F(MarketFixture, StockAnswersReadBackWithTheParsers)
{
    const QVariantMap share = ask("findStockShareAll", {{"method", "findStockShareAll"}, {"fdms", "sh600000"}, {"isRun", ""}});
    // A stock's answer lies in the reply under the stock's own code, next to keys such as
    // "detailsEntity".
    const StockDomain d = StockDomainParser().parser(share.value("sh600000"));
    EXPECT_EQ(d.fdm, "sh600000");
    EXPECT_EQ(d.jc, "浦发银行");
    EXPECT_EQ(d.time, "10:00:30");
    EXPECT_GT(d.zrsp, 0.0);
    EXPECT_LE(d.zdcj, d.zjcj);
    EXPECT_LE(d.zjcj, d.zgcj);
    // The price may move a tenth either way from zrsp; the 1e-9 absorbs rounding in the division.
    EXPECT_LE(std::abs(d.zjcj / d.zrsp - 1.0), 0.1 + 1e-9) << "the daily limit";
    EXPECT_LT(d.bjw1, d.sjw1);
    EXPECT_LT(d.sjw1, d.sjw5);
    EXPECT_GT(d.bjw1, d.bjw5);
    EXPECT_GT(d.cjsl, 0.0);
    const DetailDomain tick = DetailDomainParser().parser(share.value("detailsEntity"));
    EXPECT_TRUE(tick.nat == "B" || tick.nat == "S");
    EXPECT_EQ(tick.time, "10:00:30");
    // The minute text: 31 minutes so far, the last at the quote's price and volume.
    const QString minutes = share.value("min_sh600000").toString();
    // The text ends with a semicolon, and skipping empty parts keeps the last part a real record.
    const QStringList last = minutes.split(';', Qt::SkipEmptyParts).last().split(',');
    // 09:30 to 10:00 with both ends counted makes 31.
    EXPECT_EQ(countMatches(minutes, "([0-9]*[.]??[0-9]*),([0-9]*[.]??[0-9]*),([0-9]*[.]??[0-9]*),([0-9]+)"), 31);
    // The record is named after the minute that is running: at 10:00:30 that is 1000.
    EXPECT_EQ(last.value(3), "1000");
    EXPECT_DOUBLE_EQ(last.value(0).toDouble(), d.zjcj);
    // The second field is a running total, so the last record must equal the volume the quote
    // gives for the day.
    EXPECT_EQ(last.value(1).toLongLong(), qint64(d.cjsl));

    const QVariantMap home = ask("findHomeAll", {{"fdms", "s_sh000001,sz399001,sh999999"}, {"minuDateFdm", "sh000001"}});
    // A code is answered under the key it was asked with, so the "s_" prefix comes back too.
    EXPECT_TRUE(home.contains("s_sh000001"));
    EXPECT_TRUE(home.contains("sz399001"));
    EXPECT_FALSE(home.contains("sh999999")) << "codes outside the list get nothing";
    const StockRateAndAmt index = StockRateAndAmtParser().parser(home.value("s_sh000001"));
    EXPECT_EQ(index.jc, "上证指数");
    // The rate is the change as a percentage of zrsp. The tolerance covers figures that were
    // rounded before they were sent.
    EXPECT_NEAR(index.rate, index.amt / index.zrsp * 100.0f, 0.01f);
    // The pattern matches at a comma followed by digits, so 31 matches for 31 minutes also mean
    // one comma to a record, against three in the stock's minute text above.
    EXPECT_EQ(countMatches(home.value("min_sh000001").toString(), "([0-9]*[.]??[0-9]*),([0-9]+)"), 31);

    const QVariantMap mine = ask("findMyStockList", {{"fdms", "sh600036,sz000002"}, {"p", "turn"}});
    for (const char *code : {"sh600036", "sz000002"}) {
        // The request's "p" names the column wanted, and the parser hands that column's value back
        // in val: here the turnover field "turn".
        const MyStockDetailData row = StockMaxChangeAmtParser().parserMystockList(mine.value(code));
        EXPECT_EQ(row.fdm, code);
        EXPECT_EQ(row.val, mine.value(code).toMap().value("turn").toString());
        EXPECT_GT(row.val.toDouble(), 0.0);
    }

    const Serializable capital = SerializableParser().parser(ask("getCapital", {{"getCapital", "sh600000"}}));
    double pe = 0;
    EXPECT_EQ(capital.fullcode, "sh600000");
    EXPECT_GE(capital.totalCapital, capital.currCapital);
    // The ratio is worked out from the capital answer and the price in the earlier share answer.
    // The clock has not moved in between, so it must agree with the one the server sent.
    EXPECT_TRUE(capital.peRatio(d.zjcj, &pe));
    EXPECT_NEAR(pe, share.value("sh600000").toMap().value("peratio").toDouble(), 0.01);
}

TEST_F(MarketFixture, ListsAreRankedWindowsOfTheMarket)
{
    const struct {
        const char *request;
        // Fewer than the window asks for when the market's list is shorter: "hb" has 6 codes and
        // "jijin" 10, although 30 were requested.
        int rows;
        const char *field;
        bool descending;
        // Alternatives of a pattern that is anchored to the start of the code below.
        const char *prefix; // every row's code starts with one of these
    } cases[] = {
        {"hza,rate,desc,1,30", 30, "rate", true, "sh6|sh68|sz00|sz30"},
        {"hza,rate,desc,31,60", 30, "rate", true, "sh6|sz00|sz30"},
        {"ha,turn,asc,1,20", 20, "turn", false, "sh6"},
        {"zcya,market,desc,1,10", 10, "market", true, "sz30"},
        {"hb,zjcj,desc,1,30", 6, "zjcj", true, "sh900"},
        {"bk,rate5m,desc,1,30", 30, "rate5m", true, "bk"},
        {"jijin,rate,desc,1,30", 10, "rate", true, "sh51|sz15"},
    };
    StockMaxChangeAmtParser parser;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.request);
        const QVariantList rows = ask("getHotSpot", {{"getHotSpot", c.request}, {"isRun", ""}}).value("maxList").toList();
        ASSERT_EQ(rows.size(), c.rows);
        const int code = StockMaxChangeAmt::SortCodeCount;
        QList<StockMaxChangeAmt> parsed;
        for (const QVariant &r : rows) {
            parsed << parser.parser(r);
            EXPECT_TRUE(QRegularExpression(QString("^(%1)").arg(c.prefix)).match(parsed.last().fdm).hasMatch());
            EXPECT_TRUE(parsed.last().amp.has_value());
        }
        // Searches for the sort number that stands for the case's field and direction: even
        // numbers sort downwards, odd ones upwards. If the field is not found it stays -1.
        int sortCode = -1;
        for (int s = 0; s < code; ++s) {
            if (StockMaxChangeAmt::fieldOfSortNum(s) == c.field && (s % 2 == 0) == c.descending)
                sortCode = s;
        }
        // Sorts a copy and compares position by position with the same comparison. Codes are not
        // compared, because rows with equal values may change places in the second sort.
        QList<StockMaxChangeAmt> resorted = parsed;
        ASSERT_TRUE(StockMaxChangeAmt::sortWithSortNum(resorted, sortCode));
        for (int i = 0; i < parsed.size(); ++i)
            EXPECT_EQ(StockMaxChangeAmt::getSortMethodWithSortNum(sortCode)(parsed[i], resorted[i]), 0) << i;
    }
    // The windows follow each other: row 31 comes right after row 30.
    const QVariantList first = ask("getHotSpot", {{"getHotSpot", "hza,rate,desc,1,31"}}).value("maxList").toList();
    // The bounds count from 1 and include both ends, so the last row of 1-31 and the first of
    // 31-60 are both rank 31. The clock stands still between the two requests.
    const QVariantList second = ask("getHotSpot", {{"getHotSpot", "hza,rate,desc,31,60"}}).value("maxList").toList();
    EXPECT_EQ(first.last(), second.first());

    // A plate's list: its stocks, and the plate's own row with its leading stock.
    const QVariantMap plate = ask("get5MinPlate", {{"get5MinPlate", "bk0401,rate,desc,1,100,1"}});
    // The plate's own row names its leading stock in lfdm and ljc; the list beside it is sorted by
    // rate downwards, so its first row must be that stock.
    const StockMaxChangeAmt own = parser.parser(plate.value("plate"));
    EXPECT_EQ(own.jc, "银行");
    const QVariantList banks = plate.value("maxList").toList();
    EXPECT_GT(banks.size(), 20);
    EXPECT_EQ(parser.parser(banks.first()).fdm, own.lfdm) << "the leader is the biggest riser";
    EXPECT_EQ(parser.parser(banks.first()).jc, own.ljc);

    // Three short rankings in one reply, each with its own number of rows in the request.
    const QVariantMap hot = ask("findIndexAHot", {{"method", "findIndexAHot"}, {"rateNum", "6"}, {"rate5mNum", "6"}, {"ratebkNum", "4"}});
    EXPECT_EQ(hot.value("maxList_hzarate").toList().size(), 6);
    EXPECT_EQ(hot.value("maxList_hzarate5m").toList().size(), 6);
    EXPECT_EQ(hot.value("maxList_bkrate").toList().size(), 4);
}

TEST_F(MarketFixture, IndexAnswers)
{
    const QVariantMap share = ask("findIndexShare", {{"fdms", "sh000001"}, {"macode", "sh01"}, {"isRun", ""}});
    const StockRateAndAmt index = StockRateAndAmtParser().parser(share.value("s_sh000001"));
    EXPECT_EQ(index.fdm, "sh000001");
    EXPECT_GT(index.zjcj, 1000.0);
    const MaResult ma = MaResultParser().parser(share.value("sh01"));
    // The average lies within the lowest and highest value given with it.
    EXPECT_LE(ma.min, ma.result);
    EXPECT_LE(ma.result, ma.max);
    EXPECT_EQ(ma.time, "10:00:30");
    // The counts and the turnover are those of the index's own exchange: Shanghai's stocks for
    // the Shanghai index, Shenzhen's for the Shenzhen one.
    const QVariantList all = ask("getHotSpot", {{"getHotSpot", "hza,rate,desc,1,5000"}}).value("maxList").toList();
    // Adds up the stocks of both exchanges. The check after the loop shows that no row of the
    // joint list belongs to neither.
    int counted = 0;
    for (const char *code : {"sh000001", "sz399001"}) {
        SCOPED_TRACE(code);
        // This local name hides the fixture's market inside the loop; ask() still reaches the
        // member.
        const QString market = QString::fromLatin1(code).left(2);
        int stocks = 0;
        double amount = 0;
        for (const QVariant &row : all) {
            if (!row.toMap().value("fdm").toString().startsWith(market))
                continue;
            ++stocks;
            amount += row.toMap().value("cjje").toDouble();
        }
        const QVariantMap counts = ask("findIndexShare", {{"fdms", code}, {"macode", "sh01"}, {"isRun", ""}});
        // A stock is rising, level or falling, so the three counts together must give the number
        // of stocks with the index's prefix.
        EXPECT_EQ(counts.value("rise").toInt() + counts.value("ping").toInt() + counts.value("down").toInt(), stocks);
        EXPECT_GT(counts.value("rise").toInt(), 0);
        EXPECT_GT(counts.value("down").toInt(), 0);
        counted += stocks;
        ASSERT_GT(amount, 0.0);
        // Its own minutes spread the day's turnover its own way, so the running total is close to
        // the stocks' sum, not equal.
        const double turnover = counts.value(code).toMap().value("cjje").toDouble();
        // The two bounds are reciprocals: 0.8 is 1 / 1.25, the same room in both directions.
        EXPECT_GT(turnover, amount * 0.8);
        EXPECT_LT(turnover, amount * 1.25);
    }
    EXPECT_EQ(counted, all.size());

    // The minute history of an index is the answer's one value; so is its average line.
    const QVariantMap minutes = ask("getMinuteDataHis", {{"getMinuteDataHis", "sh000001"}});
    // The reply holds a single value, which is why it is read with first() and not by a key.
    ASSERT_EQ(minutes.size(), 1);
    EXPECT_EQ(countMatches(minutes.first().toString(), "[0-9.]+,[0-9]+,[0-9]+,[0-9]{4};"), 31);
    const QVariantMap average = ask("getMaResultHis", {{"getMaResultHis", "sh01"}});
    ASSERT_EQ(average.size(), 1);
    EXPECT_EQ(countMatches(average.first().toString(), "[0-9.]+,[0-9]{4};"), 31);

    const QVariantMap detail = ask("findIndexDetail", {{"fdms", "s_sh000001"}, {"getMarketValue", "sh000001"}});
    EXPECT_TRUE(detail.contains("s_sh000001"));
    // The total value must be the larger one, not merely as large as the other.
    EXPECT_GT(detail.value("mvh").toMap().value("tolVal").toDouble(), detail.value("mvh").toMap().value("currVal").toDouble());
}

TEST_F(MarketFixture, KLinesAgreeWithTheQuote)
{
    KLineParser parser;
    const auto q = market->quote("sh600000");
    ASSERT_TRUE(q.has_value());

    const struct {
        const char *operation;
        int num;
        // Minute bars are keyed with date and time in 12 digits, day bars and longer ones with a
        // date of 8.
        int keyDigits;
        int expected;
    } cycles[] = {
        {"find5MinDataKlineList", 100, 12, 100}, {"find60MinDataKlineList", 30, 12, 30},
        {"findDayDateKlineList", 250, 8, 250},   {"findWeekDateKlineList", 52, 8, 52},
        {"findMonthDateKlineList", 40, 8, 40},
    };
    for (const auto &c : cycles) {
        SCOPED_TRACE(c.operation);
        const QVariantMap a = ask(c.operation, {{"method", c.operation}, {"fdms", "sh600000"}, {"num", QString::number(c.num)},
                                                {"date", ""}, {"dAndx", "xd"}});
        EXPECT_EQ(a.value("jc").toString(), "浦发银行");
        const auto bars = KLineParser::parserKLine(a.value("kline").toString());
        ASSERT_TRUE(bars.has_value());
        ASSERT_EQ(bars->size(), c.expected);
        for (int i = 0; i < bars->size(); ++i) {
            const KLine &b = bars->at(i);
            EXPECT_EQ(b.stocktime.size(), c.keyDigits);
            if (i > 0) {
                // Bars come oldest first without repeating a key; the last one is therefore the
                // newest.
                EXPECT_GT(b.stockdate, bars->at(i - 1).stockdate);
            }
            // Prices were read from text into floats, and the small margin keeps rounding from
            // counting as a low above the open.
            EXPECT_LE(b.minimum, std::min(b.todayopen, b.realprice) + 1e-4f);
            EXPECT_GE(b.maximum, std::max(b.todayopen, b.realprice) - 1e-4f);
        }
        // The newest bar ends at the live price.
        EXPECT_FLOAT_EQ(bars->last().realprice, float(q->last));
        // The first eight digits are the date in both kinds of key. Week and month bars carry the
        // date of their latest session, not of their first.
        EXPECT_EQ(bars->last().stocktime.left(8), "20240701");
        const auto events = parser.parserStockExRightsArray(a.value("exList").toList());
        for (const StockExRights &e : events.value_or(QList<StockExRights>())) {
            // Dividing by 100 drops the day and the remainder leaves the month: 20230714 gives
            // 202307 and then 7.
            EXPECT_EQ(e.stockDate / 100 % 100, 7) << "dividends are paid in July";
        }
    }

    // Day bars: each day opens near the previous close, and an ex-rights day starts from the
    // exchanges' reference price.
    const QVariantMap days = ask("findDateKlineBybAnda", {{"method", "findDateKlineBybAnda"}, {"fullcode", "sh600000"},
                                                          {"num", "1000"}, {"date", "20240628"}, {"bAnda", "b"}});
    QList<KLine> bars;
    for (const QVariant &item : days.value("kList").toList())
        bars << parser.parser(item);
    ASSERT_EQ(bars.size(), 1000);
    // With "b" the date asked for is itself the last bar, unlike the "x" requests below, which end
    // before it.
    EXPECT_EQ(bars.last().stockdate, 20240628);
    const auto events = parser.parserStockExRightsArray(days.value("exList").toList());
    ASSERT_TRUE(events.has_value());
    int exDays = 0;
    for (int i = 1; i < bars.size(); ++i) {
        // Looks for an ex-rights event on this bar's day; it stays null on an ordinary day.
        const StockExRights *event = nullptr;
        for (const StockExRights &e : *events)
            event = e.stockDate == bars[i].stockdate ? &e : event;
        // On an ex-rights day the previous close is first turned into the reference price and
        // rounded to two decimals, so 8.237 becomes 824 / 100 = 8.24. On other days the previous
        // close is the reference as it stands.
        const double reference = event ? std::round(event->restore(bars[i - 1].realprice) * 100.0) / 100.0
                                       : bars[i - 1].realprice;
        exDays += event != nullptr;
        // Half a cent of rounding plus a little for floats.
        EXPECT_NEAR(bars[i].yesterday, reference, 0.006) << bars[i].stockdate;
        // The daily limit is measured from the reference price, so a dividend does not count as a
        // fall.
        EXPECT_LE(std::abs(bars[i].realprice / bars[i].yesterday - 1.0f), 0.1f + 1e-3f) << bars[i].stockdate;
    }
    // Without an ex-rights day among the 1,000 bars, the special case above would have passed
    // untested.
    EXPECT_GT(exDays, 0);

    // Paging back: "x" with a date gives the bars before it.
    const QVariantMap older = ask("findDayDateKlineList", {{"fdms", "sh600000"}, {"num", "5"}, {"date", "20240628"}, {"dAndx", "x"}});
    const auto olderBars = KLineParser::parserKLine(older.value("kline").toString());
    ASSERT_TRUE(olderBars && olderBars->size() == 5);
    EXPECT_EQ(olderBars->last().stockdate, 20240627);
    // Five sessions back from the 27th: 27, 26, 25 and 24 June, then over the weekend to Friday
    // the 21st.
    EXPECT_EQ(olderBars->first().stockdate, 20240621);
    const QVariantMap minutesBack = ask("find30MinDataKlineList", {{"fdms", "sh600000"}, {"num", "10"}, {"date", "20240628"}, {"dAndx", "x"}});
    const auto minuteBars = KLineParser::parserKLine(minutesBack.value("kline").toString());
    ASSERT_TRUE(minuteBars && minuteBars->size() == 10);
    EXPECT_EQ(minuteBars->last().stockdate, 202406271500LL);
    // Bars are named after their end. Eight cover the 27th, so the remaining two of the ten are
    // those of 14:30 and 15:00 on the 26th.
    EXPECT_EQ(minuteBars->first().stockdate, 202406261430LL) << "eight bars a day, across the day boundary";
}

// The closes alone are the day K-line's: same days, same close, same previous close, for an
// index, a stock and a day of the newest session; a plate and an unknown code have none.
TEST_F(MarketFixture, RecentClosesAreTheDayKLines)
{
    for (const char *code : {"sh000001", "sz399001", "sh600000", "sz000002"}) {
        SCOPED_TRACE(code);
        // No date is given, so the bars run up to the newest session, the day still being traded.
        const QVariantList kline = ask("findDateKlineBybAnda", {{"fullcode", code}, {"num", "30"}, {"bAnda", "b"}})
                                       .value("kList")
                                       .toList();
        const QList<SimulatedMarket::Bar> closes = market->recentCloses(code, 30);
        ASSERT_EQ(kline.size(), 30);
        ASSERT_EQ(closes.size(), 30);
        for (int i = 0; i < 30; ++i) {
            const QVariantMap bar = kline.at(i).toMap();
            EXPECT_EQ(closes.at(i).key, bar.value("stockdate").toLongLong());
            // Compared exactly: both must be the same stored number, not two results that happen
            // to lie close together.
            EXPECT_EQ(closes.at(i).close, bar.value("realprice").toDouble()) << closes.at(i).key;
            EXPECT_EQ(closes.at(i).previousClose, bar.value("yesterday").toDouble()) << closes.at(i).key;
        }
        // The session under way has a bar too, although it has not closed.
        EXPECT_EQ(closes.last().key, 20240701);
    }
    EXPECT_TRUE(market->recentCloses("bk0401", 5).isEmpty());
    EXPECT_TRUE(market->recentCloses("sh999999", 5).isEmpty());
    EXPECT_TRUE(market->recentCloses("sh600000", 0).isEmpty());
}

TEST_F(MarketFixture, StockListOperations)
{
    const QVariantMap all = ask("getAllStockAndPlate", {{"getAllStockAndPlate", "0"}});
    const QList<StockInformation> rows = StockInformationParser::parserList(all);
    EXPECT_EQ(rows.size(), market->listing().size());
    const auto pufa = std::find_if(rows.cbegin(), rows.cend(), [](const StockInformation &r) { return r.fdm == "sh600000"; });
    // Stops before the entry is read if the code is missing from the list.
    ASSERT_NE(pufa, rows.cend());
    EXPECT_EQ(pufa->py, "PFYH");
    // The time in an update request is the moment of the caller's own copy: "0" gets the whole
    // list, and a date far ahead gets an empty one.
    EXPECT_EQ(StockInformationParser::parserList(ask("updateAllStockAndPlate", {{"method", "updateAllStockAndPlate"}, {"time", "0"}})).size(),
              rows.size());
    EXPECT_TRUE(ask("updateAllStockAndPlate", {{"method", "updateAllStockAndPlate"}, {"time", "20990101000000"}})
                    .value("list").toList().isEmpty());
    // Asks the market itself, since ask() would count the missing answer as a failure.
    EXPECT_FALSE(market->answer("noSuchOperation", {}).has_value());
}

TEST_F(MarketFixture, AnswersOverTheSocketAndHttp)
{
    StandinServer server;
    ASSERT_TRUE(server.start()) << qPrintable(server.errorString());
    // Hands the market to the server, so both ports answer from the same object the expectations
    // below are taken from.
    installSimulatedMarket(server, market);

    // The quote socket: "<msgId>$<json>" for the request line.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.quotePort());
    // The bounds only stop a hung test: a loaded machine may take long over the answers.
    ASSERT_TRUE(socket.waitForConnected(60000));
    // %2C is an encoded comma. The msgId sent here comes back in front of the reply, so the caller
    // can tell which request it answers.
    socket.write("/?method=findHomeStock&fdms=sh600000%2Csz000001&isRun=&uniqkeyid=test&msgId=7\r\n");
    QByteArray line;
    // A reply may arrive in several pieces, so they are joined until the line end is there.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        line += socket.readAll();
        return line.endsWith("\r\n");
    }, 60000));
    ASSERT_TRUE(line.startsWith("7$")) << line.constData();
    // Cuts off the two characters "7$"; the rest of the line is the JSON.
    const QVariantMap overSocket = QJsonDocument::fromJson(line.mid(2).trimmed()).toVariant().toMap();
    // The comparison works because the clock stands still, and it shows that the extra fields of
    // the request do not change the answer.
    EXPECT_EQ(overSocket, ask("findHomeStock", {{"method", "findHomeStock"}, {"fdms", "sh600000,sz000001"}}));
    EXPECT_EQ(StockRateAndAmtParser().parser(overSocket.value("sz000001")).jc, "平安银行");

    // HTTP on the bare base, as the quote server's GETs come.
    QNetworkAccessManager http;
    const auto get = [&](const QString &query) {
        // The query is put in last on purpose: its %2C would be taken for a place marker by a
        // further arg().
        QNetworkReply *reply = http.get(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/?%2").arg(server.httpPort()).arg(query))));
        EXPECT_TRUE(qmxtest::waitFor([&] { return reply->isFinished(); }, 60000));
        EXPECT_EQ(reply->error(), QNetworkReply::NoError) << qPrintable(reply->errorString());
        // The body is read out before the reply object is given up for deletion.
        const QVariantMap body = QJsonDocument::fromJson(reply->readAll()).toVariant().toMap();
        reply->deleteLater();
        return body;
    };
    const QVariantMap ranking = get("getHotSpot=hza%2Crate%2Cdesc%2C1%2C5&isRun=&uniqkeyid=test&platform=iphone&version=21");
    EXPECT_EQ(ranking, ask("getHotSpot", {{"getHotSpot", "hza,rate,desc,1,5"}}));
    EXPECT_EQ(ranking.value("maxList").toList().size(), 5);
    // A request may name its operation in "method", as here, or by using the operation as a field
    // name, as the ranking request above does.
    const QVariantMap kline = get("method=findDayDateKlineList&fdms=sz399006&num=20&date=&dAndx=xd");
    const auto bars = KLineParser::parserKLine(kline.value("kline").toString());
    ASSERT_TRUE(bars.has_value());
    EXPECT_EQ(bars->size(), 20);
    // A canned reply set by a test still wins over the market.
    server.setReply("getCapital", QVariantMap{{"fullcode", "canned"}});
    EXPECT_EQ(get("getCapital=sh600000").value("fullcode").toString(), "canned");
}

namespace {

// Collects broken rules of a market-wide sweep: the count, and the first few to show.
struct Findings {
    // Counts failures beyond the few kept as text, so the final check still sees the full number.
    int broken = 0;
    QStringList shown;
    // Notes a broken rule and lets the sweep go on. A rule that fails for hundreds of codes thus
    // gives one short report, not hundreds of messages.
    void check(bool ok, const QString &where, const QString &what)
    {
        if (ok)
            return;
        ++broken;
        // Twelve examples are enough to see a pattern.
        if (shown.size() < 12)
            shown << where + ": " + what;
    }
    std::string text() const { return shown.join('\n').toStdString(); }
};

} // namespace

// While a minute runs, the quote counts it: its volume has all of the finished minutes and grows
// through the running one, its high and low take in the live price, and the minute bars add up to
// it, the finished ones exactly as the day will end them.
TEST_F(MarketFixture, QuotesAndMinuteBarsCountTheRunningMinute)
{
    using Bar = SimulatedMarket::Bar;
    // The day as it ended.
    now = chinaTime(2024, 7, 1, 15, 30);
    // The finished day for each code, which the bars seen during the day are compared with. Going
    // back in time afterwards is possible because the market's answers follow from its seed and
    // clock.
    QHash<QString, QList<Bar>> closed;
    for (const StockListingEntry &e : market->listing()) {
        const QList<Bar> bars = market->minuteBars(e.fdm);
        if (bars.isEmpty())
            continue; // plates and shortcuts have no minutes of their own
        // 241 bars are also what makes the look at the minute after the running one valid further
        // down.
        ASSERT_EQ(bars.size(), 241) << qPrintable(e.fdm);
        closed.insert(e.fdm, bars);
    }
    ASSERT_GT(closed.size(), 300);

    Findings findings;
    QHash<QString, SimulatedMarket::Quote> previous;
    int samplesInAMinute = 0, grewInTheMinute = 0;
    // Nine samples ten seconds apart, from 09:59:50 to 10:01:10: one in minute 29, six in minute
    // 30 and two in minute 31. They take in two changes of minute and one minute from its start.
    const QDateTime start = chinaTime(2024, 7, 1, 9, 59, 50);
    for (int second = 0; second <= 80; second += 10) {
        now = start.addSecs(second);
        const QString time = market->chinaNow().time().toString("HH:mm:ss");
        for (auto it = closed.cbegin(); it != closed.cend(); ++it) {
            const QString where = it.key() + " at " + time;
            const QList<Bar> &day = it.value();
            const auto q = market->quote(it.key());
            const QList<Bar> bars = market->minuteBars(it.key());
            ASSERT_TRUE(q.has_value());
            // From here on the last bar is the running minute, and its index is the quote's
            // minute.
            ASSERT_EQ(bars.size(), q->minute + 1) << qPrintable(where);
            findings.check(q->low <= q->last && q->last <= q->high, where, "the live price lies outside high and low");

            qint64 volume = 0;
            // Starting from the open makes the opening price count towards the day's high and low.
            double high = q->open, low = q->open;
            for (int i = 0; i < bars.size(); ++i) {
                const Bar &b = bars.at(i);
                findings.check(b.volume >= 0, where, QString("minute %1 has a negative volume").arg(i));
                volume += b.volume;
                high = std::max(high, b.high);
                low = std::min(low, b.low);
                // Leaves out the last bar, which is still growing and cannot match the finished
                // day yet.
                if (i + 1 < bars.size()) {
                    const Bar &ended = day.at(i);
                    findings.check(b.key == ended.key && b.volume == ended.volume && b.close == ended.close
                                       && b.high == ended.high && b.low == ended.low,
                                   where, QString("finished minute %1 differs from the closed day's").arg(i));
                }
            }
            findings.check(volume == q->volume, where,
                           QString("minute volumes add up to %1, the quote says %2").arg(volume).arg(q->volume));
            findings.check(high == q->high && low == q->low, where, "the minutes' high and low are not the quote's");

            // The running minute: all of its own volume, and of the next one's what the seconds have seen.
            const Bar &running = bars.last();
            // In minute 30 the running bar has the whole volume of bar 30 and a part of bar 31's.
            // It must lie between the one and the sum of both.
            const qint64 own = day.at(q->minute).volume, next = day.at(q->minute + 1).volume;
            findings.check(running.volume >= own && running.volume <= own + next, where,
                           QString("running minute volume %1, its own %2, the next %3").arg(running.volume).arg(own).arg(next));
            findings.check(running.close == q->last, where, "the running minute does not end at the live price");

            // Absent in the first sample, which has nothing before it to compare with.
            if (const auto p = previous.constFind(it.key()); p != previous.cend()) {
                findings.check(q->volume >= p->volume && q->high >= p->high && q->low <= p->low, where,
                               "volume, high or low went back");
                // Growth is counted between two samples of the same minute; across a change of
                // minute it would say nothing about the seconds.
                if (q->minute == p->minute) {
                    ++samplesInAMinute;
                    grewInTheMinute += q->volume > p->volume;
                }
            }
            previous.insert(it.key(), *q);
        }
    }
    EXPECT_EQ(findings.broken, 0) << findings.text();
    // Without such pairs the check on growth below would compare zero with zero.
    ASSERT_GT(samplesInAMinute, 0);
    EXPECT_GT(grewInTheMinute, samplesInAMinute * 9 / 10) << "the volume grows within a minute";
}

// After the close the quote is the whole day: its volume is that of all the day's minutes and of
// the day's K-line. Minute K-lines cut a day into bars that do not overlap: together they make
// exactly the day's bar.
TEST_F(MarketFixture, MinuteKLinesMakeUpTheDay)
{
    now = chinaTime(2024, 7, 1, 15, 30);
    // Returns the plain values of "kList" and not parsed bars, so prices can be compared exactly.
    // With "xd" the given date is included: one day bar for 20240628 is that Friday itself.
    const auto klines = [this](const QString &operation, const QString &code, int num, const QString &date) {
        QList<QVariantMap> bars;
        const QVariantMap a = ask(operation, {{"fdms", code}, {"num", QString::number(num)}, {"date", date}, {"dAndx", "xd"}});
        for (const QVariant &b : a.value("kList").toList())
            bars << b.toMap();
        return bars;
    };
    const struct {
        const char *operation;
        int minutes;
    } cycles[] = {{"find5MinDataKlineList", 5},   {"find10MinDataKlineList", 10}, {"find15MinDataKlineList", 15},
                  {"find30MinDataKlineList", 30}, {"find60MinDataKlineList", 60}};

    Findings findings;
    int codes = 0;
    for (const StockListingEntry &e : market->listing()) {
        const QList<SimulatedMarket::Bar> minutes = market->minuteBars(e.fdm);
        if (minutes.isEmpty())
            continue;
        // Counts a code before deciding to skip it, so the total checked at the end is that of the
        // codes with minutes, not of the sample.
        if (++codes % 5)
            continue; // every fifth code: a broad sample at a fifth of the time
        const auto q = market->quote(e.fdm);
        ASSERT_TRUE(q.has_value());
        qint64 minuteVolume = 0, fiveMinuteVolume = 0;
        for (const SimulatedMarket::Bar &b : minutes)
            minuteVolume += b.volume;
        // 240 minutes in fives are 48 bars, while there are 241 minute records. For the volumes to
        // agree, the first bar has to take in the 09:30 record as well.
        const QList<QVariantMap> fives = klines("find5MinDataKlineList", e.fdm, 48, "");
        ASSERT_EQ(fives.size(), 48);
        for (const QVariantMap &b : fives)
            fiveMinuteVolume += b.value("volume").toLongLong();
        const QList<QVariantMap> today = klines("findDayDateKlineList", e.fdm, 1, "");
        ASSERT_EQ(today.size(), 1) << qPrintable(e.fdm);
        const qint64 dayVolume = today.first().value("volume").toLongLong();
        // Four ways to the same number: the quote, the minute records, the five-minute bars and
        // the day bar.
        findings.check(q->volume == minuteVolume && q->volume == fiveMinuteVolume && q->volume == dayVolume, e.fdm,
                       QString("the day's volume: quote %1, minutes %2, five-minute bars %3, day bar %4")
                           .arg(q->volume).arg(minuteVolume).arg(fiveMinuteVolume).arg(dayVolume));
        findings.check(minutes.last().volume >= 0, e.fdm, "the last minute has a negative volume");

        // A finished earlier day, Friday 28 June, cut into bars of each length.
        const QList<QVariantMap> days = klines("findDayDateKlineList", e.fdm, 1, "20240628");
        ASSERT_EQ(days.size(), 1);
        const QVariantMap &day = days.first();
        // Makes sure the bar is Friday's before the minute bars are measured against it.
        ASSERT_EQ(day.value("stockdate").toLongLong(), 20240628);
        for (const auto &c : cycles) {
            const QString where = e.fdm + " " + c.operation;
            // 48, 24, 16, 8 and 4 bars for the five lengths. Asking for exactly that many must
            // give one whole day.
            const int perDay = 240 / c.minutes;
            const QList<QVariantMap> bars = klines(c.operation, e.fdm, perDay, "20240628");
            ASSERT_EQ(bars.size(), perDay) << qPrintable(where);
            // Dropping the last four digits of a minute key leaves its date: 202406281500 becomes
            // 20240628.
            findings.check(bars.first().value("stockdate").toLongLong() / 10000 == 20240628
                               && bars.last().value("stockdate").toLongLong() == 202406281500LL,
                           where, "the bars are not those of the day");
            qint64 volume = 0;
            // Both start from the day's first price and widen with each bar.
            double high = bars.first().value("todayopen").toDouble(), low = high;
            for (int i = 0; i < bars.size(); ++i) {
                const QVariantMap &b = bars.at(i);
                volume += b.value("volume").toLongLong();
                high = std::max(high, b.value("maximum").toDouble());
                low = std::min(low, b.value("minimum").toDouble());
                if (i > 0) {
                    findings.check(b.value("stockdate").toLongLong() > bars.at(i - 1).value("stockdate").toLongLong(),
                                   where, "bars out of order");
                    // For a minute bar, "yesterday" is the close of the bar before it; the first
                    // bar of the day is left out, as its predecessor is not in the list.
                    findings.check(b.value("yesterday") == bars.at(i - 1).value("realprice"), where,
                                   QString("bar %1 does not start from the close of the one before").arg(i));
                }
            }
            // Equal sums mean that no minute is missing and none is counted in two bars.
            findings.check(volume == day.value("volume").toLongLong(), where,
                           QString("bars add up to %1 shares, the day traded %2").arg(volume).arg(day.value("volume").toLongLong()));
            findings.check(high == day.value("maximum").toDouble() && low == day.value("minimum").toDouble(), where,
                           "the bars' high and low are not the day's");
            findings.check(bars.first().value("todayopen") == day.value("todayopen")
                               && bars.last().value("realprice") == day.value("realprice"),
                           where, "the bars do not open and close with the day");
        }
    }
    EXPECT_GT(codes, 300);
    EXPECT_EQ(findings.broken, 0) << findings.text();
}
