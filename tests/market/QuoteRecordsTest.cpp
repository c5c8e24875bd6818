/*
 * Feeds hand-written JSON replies to the quote parsers and checks the records they build, the
 * column sorts over those records and the memory of earlier prices that makes a row flash. The
 * parsers are tolerant: a value that is no object gives zeros, empty text or an unset optional
 * rather than an error. QuotationMutableArray depends on call order: remember the prices shown,
 * remove the rows, then add the new reply. The watch list parser writes to the process-wide
 * QMXCache, so its test needs a process where "myStocks" has not been stored before.
 */
#include "core/QMXCache.h"
#include "market/DetailDomainParser.h"
#include "market/FriendDataParser.h"
#include "market/MyStockParser.h"
#include "market/QuotationMutableArray.h"
#include "market/StockDomainParser.h"
#include "market/StockMaxChangeAmtParser.h"
#include "market/StockRateAndAmtParser.h"
#include "support/Json.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <optional>

namespace {

using qmxtest::json;

StockMaxChangeAmt row(const QString &fdm, float zjcj)
{
    StockMaxChangeAmt r;
    r.fdm = fdm;
    r.zjcj = zjcj;
    return r;
}

QStringList codesOf(const QList<StockMaxChangeAmt> &rows)
{
    QStringList codes;
    for (const auto &r : rows)
        codes << r.fdm;
    return codes;
}

} // namespace

TEST(StockMaxChangeAmtParser, KeyAlternativesAmplitudeAndNumberTexts)
{
    // The amplitude is the day's span over the previous close in percent: (10.5 - 9.5) / 10 * 100
    // gives "10.00". It is computed only when amp was not sent, and stays unset when zrsp is 0,
    // where the division has no result.
    const struct {
        const char *name;
        const char *object;
        // A turn key that is present wins even with an empty value; trun is read only when turn is
        // absent.
        const char *turn;
        qint64 market;
        // Text is read as a whole number up to the first character that does not fit, so "4e3"
        // gives 4 and not 4000.
        qint64 cjsl;
        float zjcj;
        std::optional<QString> amp;
    } cases[] = {
        {"amp computed from the prices", R"({"zgcj":10.5,"zdcj":9.5,"zrsp":10})", "", 0, 0, 0.0f, QString("10.00")},
        {"no previous close leaves amp unset", R"({"zgcj":10.5,"zdcj":9.5,"zrsp":0})", "", 0, 0, 0.0f, std::nullopt},
        {"amp as sent whatever the prices", R"({"amp":3.2,"zgcj":10.5,"zdcj":9.5,"zrsp":10})", "", 0, 0, 0.0f, QString("3.2")},
        {"null amp reads as the empty text", R"({"amp":null,"zrsp":10})", "", 0, 0, 0.0f, QString("")},
        {"trun stands in for turn", R"({"trun":"1.75"})", "1.75", 0, 0, 0.0f, std::nullopt},
        {"turn wins even when empty", R"({"turn":"","trun":"1.75"})", "", 0, 0, 0.0f, std::nullopt},
        {"marketValue stands in for market", R"({"marketValue":52000})", "", 52000, 0, 0.0f, std::nullopt},
        {"market wins over marketValue", R"({"market":"7","marketValue":52000})", "", 7, 0, 0.0f, std::nullopt},
        {"volume as text", R"({"cjsl":"2500","zjcj":"12.5"})", "", 0, 2500, 12.5f, std::nullopt},
        {"volume as number", R"({"cjsl":2500,"zjcj":12.5})", "", 0, 2500, 12.5f, std::nullopt},
        {"null price reads 0", R"({"zjcj":null,"cjsl":"4e3"})", "", 0, 4, 0.0f, std::nullopt},
    };
    StockMaxChangeAmtParser parser; // one parser reads any number of rows
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const StockMaxChangeAmt r = parser.parser(json(c.object));
        EXPECT_EQ(r.turn, QString::fromUtf8(c.turn));
        EXPECT_EQ(r.market, c.market);
        EXPECT_EQ(r.cjsl, c.cjsl);
        EXPECT_FLOAT_EQ(r.zjcj, c.zjcj);
        ASSERT_EQ(r.amp.has_value(), c.amp.has_value());
        if (c.amp) {
            EXPECT_EQ(*r.amp, *c.amp);
        }
    }
}

TEST(QuoteParsers, EveryFieldUnderItsOwnKeyAndNothingFromNonObjects)
{
    // Distinct values per key catch a field read from the wrong key (the ask and bid ladders).
    QVariantMap q;
    // Runs from the fifth ask down to the first, then from the first bid to the fifth, and the
    // array got below must keep the same order. The values go from 100 for sjw5 to 119 for bsl5,
    // so two swapped fields show up.
    const QStringList ladder = {"sjw5", "ssl5", "sjw4", "ssl4", "sjw3", "ssl3", "sjw2", "ssl2", "sjw1", "ssl1",
                                "bjw1", "bsl1", "bjw2", "bsl2", "bjw3", "bsl3", "bjw4", "bsl4", "bjw5", "bsl5"};
    for (int i = 0; i < ladder.size(); ++i)
        q[ladder[i]] = QString::number(100 + i);
    q["fdm"] = "sh600000";
    q["syl1"] = 12.5;
    q["jc"] = QVariant::fromValue(nullptr);
    const StockDomain d = StockDomainParser().parser(q);
    const double got[] = {d.sjw5, d.ssl5, d.sjw4, d.ssl4, d.sjw3, d.ssl3, d.sjw2, d.ssl2, d.sjw1, d.ssl1,
                          d.bjw1, d.bsl1, d.bjw2, d.bsl2, d.bjw3, d.bsl3, d.bjw4, d.bsl4, d.bjw5, d.bsl5};
    for (int i = 0; i < ladder.size(); ++i)
        EXPECT_EQ(got[i], 100 + i) << qPrintable(ladder[i]);
    EXPECT_EQ(d.fdm, "sh600000");
    EXPECT_EQ(d.syl1, "12.5");
    EXPECT_EQ(d.jc, "");

    const StockRateAndAmt s = StockRateAndAmtParser().parser(json(R"({"cjsl":"123456789012","zjcj":"3.25","rate":-1.5})"));
    EXPECT_EQ(s.cjsl, 123456789012LL);
    EXPECT_DOUBLE_EQ(s.zjcj, 3.25);
    EXPECT_FLOAT_EQ(s.rate, -1.5f);

    for (const QVariant &notAnObject : {QVariant(), json("[1,2]"), QVariant(QString("text"))}) {
        const StockDomain empty = StockDomainParser().parser(notAnObject);
        EXPECT_TRUE(empty.fdm.isEmpty());
        EXPECT_EQ(empty.zjcj, 0.0);
        EXPECT_FALSE(StockMaxChangeAmtParser().parser(notAnObject).amp.has_value());
        EXPECT_EQ(DetailDomainParser().parser(notAnObject).cjsl, 0.0);
    }
}

TEST(StockMaxChangeAmtSort, CodesOrderTheirColumnBothWays)
{
    // Each row has distinct values in every column, in different orders per column.
    QList<StockMaxChangeAmt> rows;
    // One line per sort column, in the order of the sort codes, and one entry per row. Each line
    // is a permutation of 0 to 4, so an entry is also the row's rank in that column, 0 being the
    // smallest.
    const int perm[][5] = {{3, 1, 4, 0, 2}, {2, 4, 0, 3, 1}, {4, 0, 2, 1, 3}, {1, 3, 0, 4, 2}, {0, 2, 4, 1, 3},
                           {3, 0, 1, 2, 4}, {2, 1, 3, 4, 0}, {4, 3, 0, 2, 1}, {1, 4, 2, 0, 3}};
    for (int i = 0; i < 5; ++i) {
        StockMaxChangeAmt r;
        r.fdm = QString("c%1").arg(i);
        r.zjcj = float(perm[0][i]);
        r.rate = float(perm[1][i]) - 2.0f;
        // Texts from "-3" to "3". Compared as text, "-1.5" would come before "-3", so this column
        // fails unless the values are compared as numbers.
        r.rate5m = QString::number(perm[2][i] * 1.5 - 3);
        r.amt = QString::number(perm[3][i] * 10);
        r.peratio = QString::number(perm[4][i] + 0.25);
        r.turn = QString::number(perm[5][i]);
        // Goes up to 40,000,000,000, which does not fit in 32 bits, so a comparison that narrows
        // the difference to int can get the order wrong.
        r.cjsl = qint64(perm[6][i]) * 10000000000LL;
        r.market = qint64(perm[7][i]) - 2;
        r.amp = QString::number(perm[8][i]);
        rows << r;
    }
    for (int code = 0; code < 18; ++code) {
        QList<StockMaxChangeAmt> sorted = rows;
        ASSERT_TRUE(StockMaxChangeAmt::sortWithSortNum(sorted, code)) << code;
        // Codes come in pairs, even for largest first and odd for smallest first. Code 5 is column
        // 2, rate5m, ascending.
        const int column = code / 2;
        const bool largestFirst = code % 2 == 0;
        for (int i = 0; i < 5; ++i) {
            const int original = sorted[i].fdm.mid(1).toInt();
            // Code 0 sorts column 0 descending, so rank 4 is expected at position 0; perm[0] has
            // its 4 at index 2, which puts row c2 first.
            const int expectedRank = largestFirst ? 4 - i : i;
            EXPECT_EQ(perm[column][original], expectedRank)
                << "code " << code << " (" << qPrintable(StockMaxChangeAmt::fieldOfSortNum(code)) << ") position " << i;
        }
    }
}

TEST(StockMaxChangeAmtSort, TextValuesAndUnknownCodes)
{
    // Empty or unreadable text counts as 0, so the descending order is 1.5, 0, -0.3, that is b, a,
    // c. The codes 18 and -1 lie outside the range: they have no comparator, return false and
    // leave the list as it was.
    const struct {
        int code;
        QStringList rate5m;
        QStringList expected; // codes in sorted order; the input order when the code sorts nothing
        bool sorts;
    } cases[] = {
        {4, {"", "1.5", "-0.3"}, {"b", "a", "c"}, true},
        {5, {"", "1.5", "-0.3"}, {"c", "a", "b"}, true},
        {4, {"x", "", "0"}, {"a", "b", "c"}, true}, // all count as 0: no reordering
        {18, {"", "1.5", "-0.3"}, {"a", "b", "c"}, false},
        {-1, {"", "1.5", "-0.3"}, {"a", "b", "c"}, false},
    };
    for (const auto &c : cases) {
        QList<StockMaxChangeAmt> rows;
        const char *names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i) {
            StockMaxChangeAmt r;
            r.fdm = names[i];
            r.rate5m = c.rate5m[i];
            rows << r;
        }
        EXPECT_EQ(StockMaxChangeAmt::getSortMethodWithSortNum(c.code) != nullptr, c.sorts) << c.code;
        EXPECT_EQ(StockMaxChangeAmt::sortWithSortNum(rows, c.code), c.sorts) << c.code;
        EXPECT_EQ(codesOf(rows), c.expected) << c.code;
    }
}

TEST(QuotationMutableArray, FlashesRowsWhosePriceMoved)
{
    QuotationMutableArray store;
    store.putDataWithStockMaxChangeAmt(); // nothing shown yet: nothing remembered
    store.addObjectsFromArray({row("sh600000", 10.00f)});

    // The next reply: A moved, B is new.
    store.putDataWithStockMaxChangeAmt();
    store.removeAllObjects();
    store.addObjectsFromArray({row("sh600000", 10.01f), row("sz000001", 12.0f)});
    // sh600000 went from 10.00 to 10.01. sz000001 has no remembered price to be compared with, so
    // a new row does not flash.
    EXPECT_TRUE(store.valueIsChangeWithStockMaxChangeAmtForIndex(0));
    EXPECT_FALSE(store.valueIsChangeWithStockMaxChangeAmtForIndex(1));
    for (qsizetype outside : {qsizetype(-1), qsizetype(2), qsizetype(100)})
        EXPECT_FALSE(store.valueIsChangeWithStockMaxChangeAmtForIndex(outside));
    EXPECT_TRUE(store.objectAtIndex(5).fdm.isEmpty());

    // An unchanged reply flashes nothing; an empty row set keeps what was remembered.
    store.putDataWithStockMaxChangeAmt();
    store.removeAllObjects();
    // The store is empty at this call. If that replaced the memory with nothing, the 10.01
    // remembered two steps earlier would be lost and the row added below could not flash.
    store.putDataWithStockMaxChangeAmt();
    // The rows return in the other order, so the earlier price has to be found by code and not by
    // position.
    store.addObjectsFromArray({row("sz000001", 12.0f), row("sh600000", 10.02f)});
    EXPECT_FALSE(store.valueIsChangeWithStockMaxChangeAmtForIndex(0));
    EXPECT_TRUE(store.valueIsChangeWithStockMaxChangeAmtForIndex(1));

    // Sorting keeps the flash with its row.
    ASSERT_TRUE(store.sortUsingSelector(StockMaxChangeAmt::ZjcjAsc));
    EXPECT_EQ(store.objectAtIndex(0).fdm, "sh600000");
    EXPECT_TRUE(store.valueIsChangeWithStockMaxChangeAmtForIndex(0));

    // Drops the remembered prices along with the rows, so even a jump to 99.0 has nothing to be
    // compared with.
    store.arrayAndDictionaryRemoveAllObjects();
    store.addObjectsFromArray({row("sh600000", 99.0f)});
    EXPECT_FALSE(store.valueIsChangeWithStockMaxChangeAmtForIndex(0));
}

TEST(MyStock, CreationAndTheApplicationWideList)
{
    // Leaving the name out is allowed, while passing an empty one is refused; an empty code is
    // refused with or without a name.
    EXPECT_FALSE(MyStock::createMyStockForFullcode("sz000002", "").has_value());
    EXPECT_FALSE(MyStock::createMyStockForFullcode("", "万科A").has_value());
    EXPECT_FALSE(MyStock::createMyStockForFullcode("").has_value());
    const auto entry = MyStock::createMyStockForFullcode("sz000002");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->stockreals, "s_sz000002");
    EXPECT_EQ(MyStock::createMyStockForFullcode("sz000002", "万科A")->stockname, "万科A");

    MyStockParser parser;
    parser.parserAllStock(json(R"({"mystocks":[{"fullcode":"sh600000"}]})"), nullptr);
    EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey("myStocks").isValid());

    QList<MyStock> friendList;
    // A friend's entries reach only the caller's list. Stored in the cache, they would take the
    // place of the user's own watch list.
    parser.parserAllStockWithoutCache(json(R"({"mystocks":[{"fullcode":"sh600036","mystockid":"7"}]})"), &friendList);
    ASSERT_EQ(friendList.size(), 1);
    EXPECT_EQ(friendList[0].mystockid, 7);
    EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey("myStocks").isValid());

    QList<MyStock> mine;
    parser.parserAllStock(json(R"({"mystocks":[{"fullcode":"sh600000","stockname":"浦发银行"},{"fullcode":"sz000001"}]})"),
                          &mine);
    ASSERT_EQ(MyStockParser::cachedMyStocks().size(), 2);
    EXPECT_EQ(MyStockParser::cachedMyStocks()[0].stockname, "浦发银行");

    QList<MyStock> none;
    parser.parserAllStock(json(R"({"success":true})"), &none); // stored even without entries
    // isValid() tells a stored empty list from nothing stored. The empty list also replaces the
    // two entries cached just before.
    EXPECT_TRUE(QMXCache::shareQMXCache().getCacheValueForKey("myStocks").isValid());
    EXPECT_TRUE(MyStockParser::cachedMyStocks().isEmpty());
}

TEST(StockMaxChangeAmt, FriendIndexRow)
{
    const FriendData data = FriendDataParser().parser(json(R"({"name":"老王","msIndex":1023.456,"msRate":"2.35"})"));
    const StockMaxChangeAmt r = StockMaxChangeAmt::createForFriendData(&data);
    EXPECT_EQ(r.jc, "老王");
    EXPECT_FLOAT_EQ(r.rate, 2.35f);
    EXPECT_FLOAT_EQ(r.zjcj, 1023.456f);
    const StockMaxChangeAmt empty = StockMaxChangeAmt::createForFriendData(nullptr);
    EXPECT_TRUE(empty.jc.isEmpty());
    EXPECT_EQ(empty.rate, 0.0f);
}

TEST(MyStockDetailData, WatchListSortStates)
{
    const auto make = [](const char *fdm, const char *val, int tmpSort) {
        MyStockDetailData d;
        d.fdm = fdm;
        d.val = val;
        d.tmpSort = tmpSort;
        return d;
    };
    // By value d is 10, a is 2.5, b counts as 0 and c is -1, which gives "dabc" and, reversed,
    // "cbad". tmpSort runs c, a, b, d from 1 to 4, so the recovery order is "cabd".
    const QList<MyStockDetailData> rows = {make("a", "2.5", 2), make("b", "", 3), make("c", "-1", 1), make("d", "10", 4)};
    const struct {
        MyStockDetailData::Comparator compare;
        QString order;
    } cases[] = {
        {MyStockDetailData::getSortMethodWithSortNumForMystock(false), "dabc"},
        {MyStockDetailData::getSortMethodWithSortNumForMystock(true), "cbad"},
        {MyStockDetailData::getSortMethodWithSortNumForMystockRecovery(), "cabd"},
    };
    for (const auto &c : cases) {
        QList<MyStockDetailData> sorted = rows;
        // The comparators return a signed number, which is turned here into the strict less-than
        // that std::stable_sort requires.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const MyStockDetailData &x, const MyStockDetailData &y) { return c.compare(x, y) < 0; });
        QString order;
        for (const auto &d : sorted)
            order += d.fdm;
        EXPECT_EQ(order, c.order);
    }

    // The list's own sort gives the comparators' order, ties (equal values) kept as they came.
    QList<MyStockDetailData> many;
    // The values cover -11 to 11, only 23 of them for 300 rows, so ties are frequent and a sort
    // that reorders equal rows is caught. tmpSort falls from 300 to 1, so the recovery order
    // reverses these rows.
    for (int i = 0; i < 300; ++i)
        many.append(make(qPrintable(QString::number(i)), qPrintable(QString::number((i * 37) % 23 - 11)), 300 - i));
    many.append(make("x", "abc", 0));
    for (const auto &c : cases) {
        QList<MyStockDetailData> expected = many;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const MyStockDetailData &x, const MyStockDetailData &y) { return c.compare(x, y) < 0; });
        QList<MyStockDetailData> sorted = many;
        MyStockDetailData::sortRows(sorted, c.compare);
        ASSERT_EQ(sorted.size(), expected.size());
        for (qsizetype i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted[i].fdm, expected[i].fdm) << i;
    }
    QList<MyStockDetailData> unsorted = rows;
    // Without a comparator the rows must stay in the order they came.
    MyStockDetailData::sortRows(unsorted, nullptr);
    EXPECT_EQ(unsorted.first().fdm, "a");
}
