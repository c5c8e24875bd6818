/*
 * Checks the functions that turn stock-pick data into what a screen shows: quote codes, prices,
 * friend lists, share texts, grid positions, scroll heights, paging conditions and parsed notices.
 * Each test runs a table of cases, many of them on both sides of a limit, so that a shift of one
 * unit fails a row. The inputs are plain values, and the only data shared between tests are three
 * constant stock lists.
 */
#include "vote/StockPickPalette.h"
#include "vote/StockPickTexts.h"

#include <gtest/gtest.h>

namespace {

// Sets only the code and the name, which the expected strings are made of. The order of the input
// is kept, and those strings depend on it.
RoraduroList stocks(const QList<QPair<QString, QString>> &codesAndNames)
{
    RoraduroList list;
    for (const auto &[code, name] : codesAndNames) {
        auto stock = std::make_shared<RoraduroComponent>();
        stock->fullCode = code;
        stock->stockName = name;
        list << stock;
    }
    return list;
}

// The cases hold pointers to these lists, so they have to outlive each test, which namespace scope
// ensures.
const RoraduroList NoStocks;
const RoraduroList OneStock = stocks({{"sh600000", "浦发银行"}});
const RoraduroList ThreeStocks = stocks({{"sh600000", "浦发银行"}, {"sz000001", "平安银行"}, {"sh601318", "中国平安"}});

TEST(StockPickTextsTest, QuoteCodesJoinTheStocksWithoutATrailingComma)
{
    struct Case {
        const RoraduroList *list;
        QString codes;
    };
    // Each code gets the prefix s_, and commas stand only between codes. No stocks give an empty
    // string, not a lone prefix.
    for (const Case &c : {Case{&NoStocks, ""}, Case{&OneStock, "s_sh600000"},
                          Case{&ThreeStocks, "s_sh600000,s_sz000001,s_sh601318"}})
        EXPECT_EQ(stockpick::quoteCodes(*c.list), c.codes) << c.list->size();
}

TEST(StockPickTextsTest, ThePairShowsTwoDecimalsColouredByTheRate)
{
    struct Case {
        QString value, rate;
        QString shownValue, shownRate;
        QColor colour;
        QString arrow;
    };
    // Colour and arrow follow the sign of the rate, not the price: 8.000000 is shown as falling
    // because its rate is -0.500000. A zero rate has a colour but no arrow.
    const QList<Case> cases = {
        {"10.456000", "1.200000", "10.46", "1.20", stockpick::colors::pairUp, "HP_up_icon"},
        {"8.000000", "-0.500000", "8.00", "-0.50", stockpick::colors::pairDown, "HP_down_icon"},
        {"12.300000", "0.000000", "12.30", "0.00", stockpick::colors::pairFlat, ""},
        // A stock whose quote never came: nothing to read, shown flat.
        {QString(), QString(), "0.00", "0.00", stockpick::colors::pairFlat, ""},
    };
    for (const Case &c : cases) {
        const stockpick::PairLook look = stockpick::pairLook(c.value, c.rate);
        EXPECT_EQ(look.value, c.shownValue) << c.rate.toStdString();
        EXPECT_EQ(look.rate, c.shownRate) << c.rate.toStdString();
        EXPECT_EQ(look.colour, c.colour) << c.rate.toStdString();
        EXPECT_EQ(look.arrow, c.arrow) << c.rate.toStdString();
    }
}

TEST(StockPickTextsTest, TheUsersOwnNameIsNoFriendOfTheUser)
{
    struct Case {
        QString names, count;
        QString shownNames, shownCount;
    };
    // Names are compared whole between commas, so 李四 leaves 李四海 alone and the count at 2. A name
    // taken out lowers the count by one and takes one neighbouring comma with it.
    const QList<Case> cases = {
        {"李四,张三,王五", "3", "张三,王五", "2"}, // first
        {"张三,李四,王五", "3", "张三,王五", "2"}, // middle
        {"张三,王五,李四", "3", "张三,王五", "2"}, // last, no comma after it
        {"李四", "1", "", "0"},                   // alone
        {"张三,王五", "2", "张三,王五", "2"},      // absent
        {"李四海,张三", "2", "李四海,张三", "2"},   // part of another name
        {"", "0", "", "0"},
    };
    for (const Case &c : cases) {
        const stockpick::FriendsShown shown = stockpick::friendsWithoutUser(c.names, c.count, QStringLiteral("李四"));
        EXPECT_EQ(shown.names, c.shownNames) << c.names.toStdString();
        EXPECT_EQ(shown.count, c.shownCount) << c.names.toStdString();
    }
    // Without a signed-in name nothing is taken out.
    EXPECT_EQ(stockpick::friendsWithoutUser("张三,", "1", QString()).names, "张三,");
}

TEST(StockPickTextsTest, ShareTextsNameTheStocksAndTheQuotedTitle)
{
    const QString question = QStringLiteral("想知道我投了什么吗？你的选择又是什么？");
    const QString product = QStringLiteral("有兴趣一起讨论股票的朋友可以看看这个“溪石港”手机app。");
    struct Case {
        const RoraduroList *list;
        QString expected; // the short text
    };
    const QList<Case> cases = {
        {&NoStocks, ""},
        {&OneStock, "浦发银行\"银行股\" " + question},
        {&ThreeStocks, "浦发银行、平安银行、中国平安\"银行股\" " + question},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stockpick::shortShareText(*c.list, "银行股"), c.expected) << c.list->size();
        // Without stocks the long text stays empty too, so the product sentence is expected only
        // after a short text that is not empty.
        EXPECT_EQ(stockpick::longShareText(*c.list, "银行股"), c.expected.isEmpty() ? QString() : c.expected + product)
            << c.list->size();
    }
}

TEST(StockPickTextsTest, TwelveVotersFillRowsOfFive)
{
    QList<QPointF> corners;
    for (int i = 0; i < 12; ++i)
        corners << stockpick::voterCellFrame(i).topLeft();
    // Cell i has x = 60 × (i mod 5) and y = 38 + 60 × (i / 5), divided in whole numbers: cell 11
    // is at (60, 158).
    const QList<QPointF> expected = {{0, 38},   {60, 38},  {120, 38},  {180, 38},  {240, 38}, {0, 98},
                                     {60, 98},  {120, 98}, {180, 98},  {240, 98},  {0, 158}, {60, 158}};
    EXPECT_EQ(corners, expected);
    EXPECT_EQ(stockpick::voterCellFrame(11).size(), QSizeF(60, 60));
    // The third row ends at 218: past a grid of 200 the content follows the cells, within one of
    // 250 it is the grid's height and 10 more.
    struct Case {
        int count;
        qreal grid, content;
    };
    // Cells that end past the grid add 1 to their own end: five voters end at 38 + 60 = 98, past a
    // grid of 90, which gives 99.
    for (const Case &c : {Case{12, 200, 219}, Case{12, 250, 260}, Case{0, 200, 210}, Case{5, 90, 99}})
        EXPECT_EQ(stockpick::voterGridContentHeight(c.count, c.grid), c.content) << c.count << " in " << c.grid;
}

TEST(StockPickTextsTest, TheNextVoterPageWaitsForTheGridsEnd)
{
    // Screen 568: the condition holds while content height ≤ offset + 387.
    struct Case {
        qreal offset, content;
        bool next;
    };
    // The last case meets the sum, as 100 ≤ -1 + 387, yet wants no page: a negative offset, with
    // the list pulled down past its top, must not load more.
    for (const Case &c : {Case{0, 387, true}, Case{0, 388, false}, Case{100, 487, true}, Case{-1, 100, false}})
        EXPECT_EQ(stockpick::wantsNextVoterPage(c.offset, c.content, 568), c.next) << c.offset << " " << c.content;
}

TEST(StockPickTextsTest, AStocksVotersFillRowsOfFourAndTheContentFollowsTheRows)
{
    // The height is 60 + 90 × rows, so 5 voters in 2 rows give 240. No voters is a case of its
    // own: 140, not the 60 of that sum.
    struct Case {
        int count;
        QPointF lastCorner; // of the last tile
        qreal content;
    };
    // 0 voters: 140; 5: two rows, the fifth at (10, 110); 9: three rows; 13: four rows.
    for (const Case &c : {Case{0, {}, 140}, Case{5, {10, 110}, 240}, Case{9, {10, 200}, 330}, Case{13, {10, 290}, 420},
                          Case{4, {235, 20}, 150}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(stockpick::stockVoterContentHeight(c.count), c.content);
        if (c.count > 0) {
            EXPECT_EQ(stockpick::stockVoterTileFrame(c.count - 1).topLeft(), c.lastCorner);
        }
    }
    const QList<QPointF> firstRow = {{10, 20}, {85, 20}, {160, 20}, {235, 20}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(stockpick::stockVoterTileFrame(i), QRectF(firstRow.at(i), QSizeF(70, 70))) << i;
}

TEST(StockPickTextsTest, TheNextStockVoterPageWaitsForTheEndOfTheGrid)
{
    // Screen 568, page 2: the condition holds from offset + 40 + 468 = content on.
    struct Case {
        qreal offset;
        int page;
        qreal content;
        bool next;
    };
    // The allowance grows by 20 with each page: on page 3, 300 + 60 + 468 = 828 still asks and 829
    // does not. On page 1 the 140 of an empty grid asks at once.
    for (const Case &c : {Case{0, 2, 508, true}, Case{0, 2, 509, false}, Case{1, 2, 509, true}, Case{0, 1, 140, true},
                          Case{300, 3, 828, true}, Case{300, 3, 829, false}})
        EXPECT_EQ(stockpick::wantsNextStockVoterPage(c.offset, c.page, 568, c.content), c.next)
            << c.offset << " " << c.page << " " << c.content;
}

TEST(StockPickTextsTest, TheInviteeGridGrowsOnlyWhenTheViewIsTooLow)
{
    EXPECT_EQ(stockpick::inviteeTileFrame(0), QRectF(10, 10, 70, 70));
    EXPECT_EQ(stockpick::inviteeTileFrame(5), QRectF(85, 100, 70, 70));
    // The height is left alone while the view reaches the bottom of the last tile, k + 80; below
    // that it becomes k + 90. For 13 invitees the tile ends at 350, so a view of 349 gives 360. No
    // invitees count as one row.
    struct Case {
        int count;
        qreal view;
        qreal content; // -1: left as it is
    };
    // 8 invitees: k = 90, a view of 300 holds them; 13: k = 270, content 360.
    for (const Case &c : {Case{8, 300, -1}, Case{13, 300, 360}, Case{13, 350, -1}, Case{13, 349, 360}, Case{0, 50, 90},
                          Case{0, 80, -1}, Case{1, 79, 90}})
        EXPECT_EQ(stockpick::inviteeContentHeight(c.count, c.view), c.content) << c.count << " in " << c.view;
}

TEST(StockPickTextsTest, NoticeParametersAndRefusals)
{
    const RoraduroItem vote = stockpick::messageVote(QStringLiteral(R"({"pickId":80000003,"createUid":10001,"title":"银行"})"));
    ASSERT_TRUE(vote);
    EXPECT_EQ(vote->pickId, "80000003");
    EXPECT_EQ(vote->createUid, "10001");
    EXPECT_EQ(vote->pickTitle, "银行");
    // Broken text and valid JSON that is not an object both give an empty vote, so the result has
    // to be tested before it is used.
    for (const char *bad : {"", "{", "[1,2]", "\"text\"", "null"})
        EXPECT_FALSE(stockpick::messageVote(QString::fromUtf8(bad))) << bad;

    struct Case {
        QVariant reply;
        bool refused;
    };
    // Only a success value that is present and false, as a boolean or as a word, is a refusal. A
    // missing key or a reply that is no map is not.
    const QList<Case> cases = {
        {QVariantMap{{"success", false}, {"message", "x"}}, true}, {QVariantMap{{"success", "false"}}, true},
        {QVariantMap{{"success", true}}, false},                    {QVariantMap{}, false},
        {QVariant(QStringLiteral("text")), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stockpick::replyRefused(c.reply), c.refused);
}

} // namespace
