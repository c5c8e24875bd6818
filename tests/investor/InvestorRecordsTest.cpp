/*
 * Exercises the investor game's data layer without opening a screen. Variant maps go through the
 * parsers into shared records; comparators and position arithmetic then work on such records, and
 * the cache and the page dictionary hold them between uses. The parser, sorting and valuation
 * tests build their own inputs and share nothing. The cache and dictionary tests work on shared
 * instances, so they clear what they stored before they end. The cache is tied to the signed-in
 * user, which is why its tests sign in before filling it.
 */
#include "investor/InvestorCache.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorParsers.h"
#include "investor/InvestorPositions.h"

#include "support/SignIn.h"

#include "core/QMXCache.h"
#include "core/Session.h"

#include <QVariantList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// ---- parsers ----------------------------------------------------------------------------------

TEST(InvestorParsers, AccountsReadNumbersSentAsTextsAndDefaultMissingKeys)
{
    // One parser serves all three maps, so a record must carry nothing over from the one before.
    // The id in the last map, 9007199254740993, is 2^53 + 1, the first whole number a double
    // cannot hold: a conversion by way of double would end in 992.
    MyAccountParser parser;
    const auto full = parser.parser(QVariantMap{{"accountId", "5010001"}, {"fundId", 7010001}, {"cash", "102345.5"},
                                                {"freezeCash", 12000}, {"createTime", "20240301093000"},
                                                {"tolAssets", "1034567.25"}, {"userId", "10001"}});
    EXPECT_EQ(full->accountId, 5010001);
    EXPECT_EQ(full->fundId, 7010001);
    EXPECT_DOUBLE_EQ(full->cash, 102345.5);
    EXPECT_DOUBLE_EQ(full->freezeCash, 12000);
    EXPECT_EQ(full->createTime, "20240301093000");
    EXPECT_DOUBLE_EQ(full->tolAssets, 1034567.25);
    EXPECT_EQ(full->userId, 10001);

    // Two kinds of gap meet here: cash and accountId are present but null, fundId and createTime
    // are absent. Both give the field's default.
    const auto empty = parser.parser(QVariantMap{{"cash", QVariant()}, {"accountId", QVariant()}});
    EXPECT_EQ(empty->accountId, 0);
    EXPECT_EQ(empty->fundId, 0);
    EXPECT_DOUBLE_EQ(empty->cash, 0);
    EXPECT_TRUE(empty->createTime.isEmpty());
    // 64-bit ids keep every digit.
    EXPECT_EQ(parser.parser(QVariantMap{{"accountId", "9007199254740993"}})->accountId, 9007199254740993LL);
}

TEST(InvestorParsers, APositionFormsItsQuoteKey)
{
    StockListParser parser;
    const auto s = parser.parser(QVariantMap{{"fullcode", "sh600036"}, {"accountId", "5010001"},
                                             {"createTime", "20241120103000"}, {"orderId", 1000101},
                                             {"stockName", "招商银行"}, {"stockNum", "1000"}, {"freezeNum", 200},
                                             {"userId", 10001}, {"zjcj", "35.12"}, {"zrsp", 34.8}, {"rate", "0.92"},
                                             {"bprice", 34000}, {"nprice", "34.0"}, {"sprice", QVariant()}});
    EXPECT_EQ(s->fullcode, "sh600036");
    // The key is derived, not read from the map: "s_" goes in front of fullcode. The cache joins
    // these same keys into its quote string.
    EXPECT_EQ(s->sfdm, "s_sh600036");
    EXPECT_EQ(s->stockNum, 1000);
    EXPECT_EQ(s->freezeNum, 200);
    EXPECT_DOUBLE_EQ(s->zjcj, 35.12);
    EXPECT_DOUBLE_EQ(s->zrsp, 34.8);
    EXPECT_DOUBLE_EQ(s->rate, 0.92);
    EXPECT_DOUBLE_EQ(s->nprice, 34.0);
    EXPECT_DOUBLE_EQ(s->sprice, 0);
    // The map holds no profit, so both figures start at 0 until investorpositions::valuePosition
    // fills them in.
    EXPECT_DOUBLE_EQ(s->ljValue, 0);
    EXPECT_DOUBLE_EQ(s->ljRate, 0);
    // No code: the key is the prefix alone.
    EXPECT_EQ(parser.parser(QVariantMap{})->sfdm, "s_");
}

TEST(InvestorParsers, AFundReadsItsAvatarWithACapitalUAndItsLevelFromIsVip)
{
    UserFundParser parser;
    const auto f = parser.parser(QVariantMap{{"userId", 10003}, {"name", "江南价投"}, {"headUrl", "http://h/3.png"},
                                             {"headurl", "http://wrong"}, {"isVip", "2"}, {"viewRate", "true"},
                                             {"type", 1}, {"fundAssets", "1000000"}, {"stockAssets", 1054321.5},
                                             {"tolAssets", "2054321.5"}, {"holdCash", "150321.2"},
                                             {"freezeCash", QVariant()}, {"losses", "-1234.5"}, {"rate", "-0.81"},
                                             {"fundNum", 150000.5}, {"fundValue", "1.0021"}});
    // The user id is a text in this record, though the map sends a number; in accounts and net
    // values it is an integer.
    EXPECT_EQ(f->userId, "10003");
    EXPECT_EQ(f->headurl, "http://h/3.png");
    EXPECT_EQ(f->userLevel, 2);
    // The text "true" and the number 1 both have to read as true.
    EXPECT_TRUE(f->viewRate);
    EXPECT_TRUE(f->type);
    EXPECT_DOUBLE_EQ(f->stockAssets, 1054321.5);
    EXPECT_DOUBLE_EQ(f->holdCash, 150321.2);
    EXPECT_DOUBLE_EQ(f->freezeCash, 0);
    EXPECT_DOUBLE_EQ(f->losses, -1234.5);
    EXPECT_DOUBLE_EQ(f->rate, -0.81);
    // Units and net value stay texts; a number sent instead reads as its digits.
    EXPECT_EQ(f->fundNum, "150000.5");
    EXPECT_EQ(f->fundValue, "1.0021");
    EXPECT_FALSE(parser.parser(QVariantMap{})->type);
}

TEST(InvestorParsers, NetValuesAndRecordsReadTheirIdsFromId)
{
    NetValueParser values;
    const auto v = values.parser(QVariantMap{{"id", "100010250"}, {"userId", 10001}, {"fundDate", "20241213"},
                                             {"fundValue", "1.0345"}});
    // The same key, id, lands in NetValueId here and in recordId for an operational record.
    EXPECT_EQ(v->NetValueId, 100010250);
    EXPECT_EQ(v->userId, 10001);
    EXPECT_EQ(v->fundDate, "20241213");
    // The field is a float, so it is compared with a float literal; the double 1.0345 is a
    // slightly different number.
    EXPECT_FLOAT_EQ(v->fundValue, 1.0345f);
    EXPECT_FLOAT_EQ(v->coordinateX, 0);

    OperationalRecordParser records;
    const auto r = records.parser(QVariantMap{{"opp", "3"}, {"createTime", "20241213100102"}, {"fullcode", "sz000858"},
                                              {"id", 88}, {"orderId", "1000102"}, {"userId", "10001"},
                                              {"msg", "买入 五粮液 200股"}, {"tip", "已成交"}});
    EXPECT_EQ(r->opp, 3);
    EXPECT_EQ(r->recordId, 88);
    EXPECT_EQ(r->orderId, 1000102);
    EXPECT_EQ(r->msg, "买入 五粮液 200股");
    EXPECT_EQ(r->tip, "已成交");
}

TEST(InvestorParsers, CommentVoiceShapes)
{
    struct Case {
        const char *name;
        QVariant fUrl;
        QString content;
        qint64 fileType;
        QString url;
        QString seconds;
        QString contentAfter;
    };
    const QList<Case> cases = {
        {"voice", "[qmx_voice]=http://v/a.mp3,12", "[语音]", 1, "http://v/a.mp3", "12", ""},
        {"voice with words kept", "[qmx_voice]=http://v/b.mp3,3", "听听[语音]这个", 1, "http://v/b.mp3", "3", "听听这个"},
        {"two commas", "[qmx_voice]=http://v/a.mp3,12,9", "[语音]", 0, "", "", "[语音]"},
        {"no comma", "[qmx_voice]=http://v/a.mp3", "[语音]", 0, "", "", "[语音]"},
        {"no marker", "http://v/a.mp3,12", "[语音]", 0, "", "", "[语音]"},
        {"null", QVariant(), "好文", 0, "", "", "好文"},
        {"marker alone", "[qmx_voice]", "[语音]", 0, "", "", "[语音]"},
    };
    CommentParser parser;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The remaining keys are the same in every row, so their checks show that neither a voice
        // nor a rejected one disturbs the other fields.
        const auto comment = parser.parser(QVariantMap{{"fUrl", c.fUrl}, {"content", c.content}, {"userId", "10003"},
                                                       {"headUrl", "http://h/3.png"}, {"isVip", "1"}, {"dcount", "4"},
                                                       {"commentId", 501}, {"fid", "10001"}, {"discussId", "77"}});
        EXPECT_EQ(comment->fileType, c.fileType);
        EXPECT_EQ(comment->fUrl, c.url);
        EXPECT_EQ(comment->voiceLength, c.seconds);
        EXPECT_EQ(comment->content, c.contentAfter);
        EXPECT_EQ(comment->headurl, "http://h/3.png");
        EXPECT_EQ(comment->userLevel, 1);
        EXPECT_EQ(comment->dcount, 4);
        // Comment ids are kept as texts, even when sent as the number 501.
        EXPECT_EQ(comment->commentId, "501");
        EXPECT_EQ(comment->fid, "10001");
        EXPECT_EQ(comment->discussId, "77");
    }
}

TEST(InvestorParsers, CommentMarkupIsEscapedAndCarriesTheTextColour)
{
    CommentParser parser;
    const auto c = parser.parser(QVariantMap{{"content", "<b>涨</b> http://a.cn/x"}});
    EXPECT_FALSE(c->faceString.contains("<b>"));
    EXPECT_TRUE(c->faceString.contains("#6f6f6f"));
    EXPECT_TRUE(c->faceString.contains("http://a.cn/x"));
    // Without content there is no markup at all, not an empty text wrapped in the colour.
    EXPECT_TRUE(parser.parser(QVariantMap{})->faceString.isEmpty());
}

// ---- comparators -------------------------------------------------------------------------------

std::shared_ptr<NetValue> day(const QString &date)
{
    // Only the day is set, since that is what the sorts under test go by.
    auto v = std::make_shared<NetValue>();
    v->fundDate = date;
    return v;
}

std::shared_ptr<UserFund> player(double tol, double stock, double fund)
{
    auto f = std::make_shared<UserFund>();
    f->tolAssets = tol;
    f->stockAssets = stock;
    f->fundAssets = fund;
    return f;
}

TEST(InvestorSorts, NetValuesByDay)
{
    QList<std::shared_ptr<NetValue>> list{day("20241212"), day("20241210"), day("20241213"), day("20241211")};
    // Judge these two by their result: compareKeysByDes puts the earliest day first,
    // compareKeysByAsc the latest.
    std::stable_sort(list.begin(), list.end(), &NetValue::compareKeysByDes);
    EXPECT_EQ(list.first()->fundDate, "20241210");
    EXPECT_EQ(list.last()->fundDate, "20241213");
    std::stable_sort(list.begin(), list.end(), &NetValue::compareKeysByAsc);
    EXPECT_EQ(list.first()->fundDate, "20241213");
    EXPECT_EQ(list.last()->fundDate, "20241210");
    // Equal days are neither before nor after each other.
    EXPECT_FALSE(NetValue::compareKeysByDes(day("20241210"), day("20241210")));
    // std::stable_sort requires a strict ordering; a comparator that answered true for equal days
    // would make the sort undefined.
    EXPECT_FALSE(NetValue::compareKeysByAsc(day("20241210"), day("20241210")));
}

TEST(InvestorSorts, PlayersLargestFirstInEachOrder)
{
    UserFundParser parser;
    const auto missing = parser.parser(QVariantMap{}); // no amounts: 0 in every order
    // This player leads by total and by fund but trails b and c by stock, so a comparator reading
    // the wrong amount gives a visibly different order.
    const auto a = player(3000000, 1000000, 2000000);
    const auto b = player(2000000, 1500000, 500000);
    const auto c = player(2000000, 1500000, 500000);
    struct Case {
        const char *name;
        bool (*less)(const std::shared_ptr<UserFund> &, const std::shared_ptr<UserFund> &);
        QList<std::shared_ptr<UserFund>> expected;
    };
    // Sorted from {missing, c, a, b}: equal amounts (b and c) keep that order.
    const QList<Case> cases = {{"total", &UserFund::compareTolAssetsByDes, {a, c, b, missing}},
                               {"stock", &UserFund::compareStockAssetsByDes, {c, b, a, missing}},
                               {"fund", &UserFund::compareFundAssetsByDes, {a, c, b, missing}}};
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        // A fresh list for each row keeps one sort from settling the ties of the next. The
        // elements are pointers and compare by identity, so b and c are told apart although their
        // amounts are equal.
        QList<std::shared_ptr<UserFund>> list{missing, c, a, b};
        std::stable_sort(list.begin(), list.end(), cs.less);
        EXPECT_EQ(list, cs.expected);
        EXPECT_FALSE(cs.less(b, c));
        EXPECT_FALSE(cs.less(c, b));
    }
}

// ---- position rules ----------------------------------------------------------------------------

TEST(InvestorPositions, ValuesProfitsAndMarketValue)
{
    struct Case {
        const char *name;
        double zjcj, zrsp;
        qint64 stockNum, freezeNum;
        double bprice, sprice, nprice;
        double price, value, ljValue, ljRate, market;
    };
    // The price is zjcj, or zrsp when zjcj is 0. Value is price times all shares, frozen ones
    // included; profit is value + sprice - bprice; the rate divides profit by shares times nprice.
    // In the first row 12.5 * 1200 = 15000, less 14000 leaves 1000. Market value leaves out frozen
    // shares: 12.5 * 1000 = 12500. Where shares or nprice are 0 the rate is 0, not a division by
    // zero.
    const QList<Case> cases = {
        {"no trade today", 0, 12.5, 1000, 200, 14000, 0, 14.0, 12.5, 15000, 1000, 1000.0 / (1200 * 14.0) * 100, 12500},
        {"traded", 13.0, 12.5, 1000, 200, 14000, 0, 14.0, 13.0, 15600, 1600, 1600.0 / (1200 * 14.0) * 100, 13000},
        {"fully sold", 12.0, 11.0, 0, 0, 14000, 15000, 14.0, 12.0, 0, 1000, 0, 0},
        {"no price at all", 0, 0, 500, 0, 5000, 0, 10.0, 0, 0, -5000, -100, 0},
        {"no cost price", 10.0, 9.0, 100, 0, 0, 0, 0, 10.0, 1000, 1000, 0, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StockList s;
        s.zjcj = c.zjcj;
        s.zrsp = c.zrsp;
        s.stockNum = c.stockNum;
        s.freezeNum = c.freezeNum;
        s.bprice = c.bprice;
        s.sprice = c.sprice;
        s.nprice = c.nprice;
        s.ljRate = 77; // a stale rate is replaced
        EXPECT_DOUBLE_EQ(investorpositions::price(s), c.price);
        EXPECT_EQ(investorpositions::shares(s), c.stockNum + c.freezeNum);
        // This call returns the value and also writes ljValue and ljRate into s, so it has to come
        // before the two checks below.
        EXPECT_DOUBLE_EQ(investorpositions::valuePosition(s), c.value);
        EXPECT_DOUBLE_EQ(s.ljValue, c.ljValue);
        EXPECT_NEAR(s.ljRate, c.ljRate, 1e-9);
        EXPECT_DOUBLE_EQ(investorpositions::marketValue({std::make_shared<StockList>(s)}), c.market);
    }
    // The first case's rate, as a person reads it.
    StockList s;
    s.zrsp = 12.5;
    s.stockNum = 1000;
    s.freezeNum = 200;
    s.bprice = 14000;
    s.nprice = 14.0;
    investorpositions::valuePosition(s);
    // 1000 / (1200 * 14) * 100 is about 5.952.
    EXPECT_NEAR(s.ljRate, 5.95, 0.005);
    // A null entry adds nothing: 12500 + 0 + 12500 = 25000.
    EXPECT_DOUBLE_EQ(investorpositions::marketValue({std::make_shared<StockList>(s), nullptr,
                                                     std::make_shared<StockList>(s)}),
                     25000);
}

// ---- the cache ---------------------------------------------------------------------------------

QVariantMap position(const char *code)
{
    return QVariantMap{{"fullcode", code}, {"stockNum", 100}};
}

TEST(InvestorCacheTest, QuoteKeysFollowTheHeldStocks)
{
    qmxtest::signIn("10001");
    InvestorCache &cache = InvestorCache::getInvestorCache();
    StockListParser parser;
    struct Case {
        QVariantList elements;
        QString keys;
    };
    // Each key is followed by a comma, the last one too, and no stocks give an empty text.
    const QList<Case> cases = {{{}, ""},
                               {{position("sh600036")}, "s_sh600036,"},
                               {{position("sh600036"), position("sz000858")}, "s_sh600036,s_sz000858,"},
                               // an element that is no object is a record of defaults, kept in order
                               {{position("sh600036"), QVariant("x")}, "s_sh600036,s_,"}};
    for (const Case &c : cases) {
        // The rows run on one cache without clearing it between them, so a rebuild must replace
        // the earlier stocks rather than add to them.
        cache.rebuildStocks(c.elements, parser);
        EXPECT_EQ(cache.allStockString(), c.keys);
        ASSERT_EQ(cache.stockArray().size(), c.elements.size());
        // Joining the records' own keys shows that the array and the text agree in content and
        // order.
        QString joined;
        for (const auto &s : cache.stockArray())
            joined += s->sfdm + ",";
        EXPECT_EQ(joined, cache.allStockString());
    }
    // The array and the key text must be emptied together, or quotes would be asked for stocks no
    // longer held.
    cache.removeAllStock();
    EXPECT_TRUE(cache.stockArray().isEmpty());
    EXPECT_TRUE(cache.allStockString().isEmpty());
}

TEST(InvestorCacheTest, SigningOutEmptiesItAndTheNextUserStartsEmpty)
{
    qmxtest::signIn("10001");
    StockListParser parser;
    MyAccountParser accounts;
    {
        // The reference ends with this block; every later check asks getInvestorCache again, after
        // the user may have changed.
        InvestorCache &cache = InvestorCache::getInvestorCache();
        cache.rebuildStocks({position("sh600036")}, parser);
        cache.setStockAccount(accounts.parser(QVariantMap{{"accountId", 5010001}}));
        cache.setFundAccount(accounts.parser(QVariantMap{{"accountId", 6010001}}));
    }
    // The same user reads what was put there.
    EXPECT_EQ(InvestorCache::getInvestorCache().stockAccount()->accountId, 5010001);
    EXPECT_EQ(InvestorCache::getInvestorCache().allStockString(), "s_sh600036,");

    Session::current().signOut();
    {
        InvestorCache &cache = InvestorCache::getInvestorCache();
        EXPECT_EQ(cache.stockAccount(), nullptr);
        EXPECT_EQ(cache.fundAccount(), nullptr);
        EXPECT_TRUE(cache.stockArray().isEmpty());
        EXPECT_TRUE(cache.allStockString().isEmpty());
    }
    // Put back in the gap, then another user signs in: still nothing of the first.
    InvestorCache::getInvestorCache().setStockAccount(accounts.parser(QVariantMap{{"accountId", 1}}));
    // The account stored while nobody was signed in must not pass to this user, so the sign-in
    // itself has to start from an empty cache.
    qmxtest::signIn("10002");
    EXPECT_EQ(InvestorCache::getInvestorCache().stockAccount(), nullptr);
    // Leaves no user signed in for the tests that run afterwards.
    Session::current().signOut();
}

// ---- the page dictionary -----------------------------------------------------------------------

TEST(InvestorGameParamsTest, TypedKeysAndLeavingTheGame)
{
    using namespace investorgame;
    put(Fullcode, QStringLiteral("sh600036"));
    // Stored as a number, read back below as the text "10001".
    put(FUserId, 10001);
    putFlag(IsShowKline, true);
    // A false flag is still an entry: flag answers false while contains answers true.
    putFlag(SendFinish, false);
    auto stock = std::make_shared<StockList>();
    stock->fullcode = "sh600036";
    putStockInfo(stock);
    auto fund = std::make_shared<UserFund>();
    putFriendFund(fund);
    auto post = std::make_shared<Comment>();
    putDiscussEntity(post);
    auto posts = std::make_shared<CommentList>();
    putDiscussList(posts);

    EXPECT_EQ(text(Fullcode), "sh600036");
    EXPECT_EQ(text(FUserId), "10001");
    EXPECT_TRUE(flag(IsShowKline));
    EXPECT_FALSE(flag(SendFinish));
    EXPECT_TRUE(contains(SendFinish));
    // The reader gets the writer's very records.
    EXPECT_EQ(stockInfo(), stock);
    EXPECT_EQ(friendFund(), fund);
    EXPECT_EQ(discussEntity(), post);
    // Adding through the reader's list must show in the writer's, which proves that the list is
    // shared and not copied.
    discussList()->prepend(std::make_shared<Comment>());
    EXPECT_EQ(posts->size(), 1);
    // A key of another kind reads as no record.
    put(StockInfo, QStringLiteral("sh600036"));
    EXPECT_EQ(stockInfo(), nullptr);

    remove(Fullcode);
    EXPECT_FALSE(contains(Fullcode));
    // The entry under Model leaves QMXCache altogether instead of staying as an empty map, and the
    // typed readers then answer null.
    removeAll();
    EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey(Model).isValid());
    EXPECT_EQ(friendFund(), nullptr);
    EXPECT_EQ(discussList(), nullptr);
}

} // namespace
