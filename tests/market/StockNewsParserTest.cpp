// The article item: each field read from the first of its keys that the object has, a key present
// whatever its value, absent texts null rather than empty.
#include "market/StockNewsParser.h"
#include "support/Json.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using qmxtest::json;

TEST(StockNewsParser, EachFieldTakesTheFirstKeyPresent)
{
    struct Case {
        const char *name;
        const char *object;
        // A pointer to a member of StockNews, so one loop can check a different field for each
        // case.
        QString StockNews::*field;
        // "" and nullptr differ: the first means the key was there with an empty or null value,
        // the second that none of the field's keys was present.
        const char *expected; // nullptr: the field stays null
    };
    // Most objects list the losing key first, so a parser that went by the order in the text would
    // fail. A key that is present wins even when its value is null: {"newsTitle":null,"title":"B"}
    // gives an empty title, not "B".
    const Case cases[] = {
        {"articleTitle before title", R"({"articleTitle":"A","title":"B"})", &StockNews::title, "A"},
        {"newsTitle before all", R"({"reportTitle":"R","placardTitle":"P","newsTitle":"N"})", &StockNews::title, "N"},
        {"placardTitle before reportTitle", R"({"reportTitle":"R","placardTitle":"P"})", &StockNews::title, "P"},
        {"only title, empty", R"({"title":""})", &StockNews::title, ""},
        {"a null title key still wins", R"({"newsTitle":null,"title":"B"})", &StockNews::title, ""},
        {"a number as title", R"({"title":12})", &StockNews::title, "12"},
        {"no title key", R"({"newsContent":"x"})", &StockNews::title, nullptr},
        {"newsContent before desc", R"({"desc":"D","newsContent":"C"})", &StockNews::details, "C"},
        {"desc before articleContent", R"({"articleContent":"A","desc":"D"})", &StockNews::details, "D"},
        {"placardUrl before reportUrl", R"({"reportUrl":"r","placardUrl":"p"})", &StockNews::details, "p"},
        {"urls last", R"({"urls":"http://a/b"})", &StockNews::details, "http://a/b"},
        {"newsTime before placardDate", R"({"placardDate":"2014-12-31","newsTime":"12:00"})", &StockNews::date, "12:00"},
        {"articleCreateTime before reportDate", R"({"reportDate":"r","articleCreateTime":"a"})", &StockNews::date, "a"},
        {"reportDate alone", R"({"reportDate":"2015-01-05"})", &StockNews::date, "2015-01-05"},
        {"mediaName", R"({"mediaName":"证券时报"})", &StockNews::company, "证券时报"},
        {"stockName", R"({"stockName":"浦发银行"})", &StockNews::stockname, "浦发银行"},
        {"agency", R"({"agency":"中信证券"})", &StockNews::agency, "中信证券"},
        {"no agency", R"({"reportTitle":"t"})", &StockNews::agency, nullptr},
        {"brief", R"({"brief":"概要"})", &StockNews::brief, "概要"},
    };
    StockNewsParser parser;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StockNews news = parser.parser(json(c.object));
        // Reads the member this case names; the reference stays valid because news lives until the
        // end of the round.
        const QString &value = news.*c.field;
        // In Qt a null QString equals "", so comparing the texts can't tell an absent key from an
        // empty value. isNull() is therefore checked in both branches.
        if (!c.expected) {
            EXPECT_TRUE(value.isNull()) << value.toStdString();
        } else {
            EXPECT_FALSE(value.isNull());
            EXPECT_EQ(value, QString::fromUtf8(c.expected));
        }
    }
}

TEST(StockNewsParser, IdAndKindNumbers)
{
    struct Case {
        const char *name;
        const char *object;
        // 64 bits wide, since one case has the id 9000000000, which is beyond the 32-bit maximum
        // of 2147483647. It also arrives as a text and must be converted without loss.
        qint64 newsId;
        int kind;
    };
    // Each case checks both numbers, so the one it doesn't mention must stay 0. A null newsId
    // still wins over paperRelArticleId and reads 0, not 7; a text that is no number reads 0 too.
    const Case cases[] = {
        {"newsId before paperRelArticleId", R"({"paperRelArticleId":7,"newsId":5})", 5, 0},
        {"paperRelArticleId alone", R"({"paperRelArticleId":"9000000000"})", 9000000000LL, 0},
        {"a null newsId wins and reads 0", R"({"newsId":null,"paperRelArticleId":7})", 0, 0},
        {"kind as a text", R"({"f10TypeNumber":"2"})", 0, 2},
        {"kind as a number", R"({"f10TypeNumber":1})", 0, 1},
        {"kind that is no number", R"({"f10TypeNumber":"x"})", 0, 0},
    };
    StockNewsParser parser;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StockNews news = parser.parser(json(c.object));
        EXPECT_EQ(news.newsId, c.newsId);
        EXPECT_EQ(news.f10TypeNumber, c.kind);
    }
}

TEST(StockNewsParser, AnEmptyObjectOrANonObjectLeavesEverythingUnset)
{
    StockNewsParser parser;
    // An object without keys, an array, a plain text and an invalid QVariant: each must give an
    // item with nothing set instead of failing.
    for (const QVariant &input : {json("{}"), json("[1,2]"), QVariant(QStringLiteral("text")), QVariant()}) {
        const StockNews news = parser.parser(input);
        // Null, not just empty, so callers can tell that the field was absent.
        EXPECT_TRUE(news.title.isNull());
        EXPECT_TRUE(news.details.isNull());
        EXPECT_TRUE(news.date.isNull());
        EXPECT_TRUE(news.fullcode.isNull());
        EXPECT_EQ(news.f10TypeNumber, 0);
        EXPECT_EQ(news.newsId, 0);
    }
}

TEST(StockNewsParser, OneParserServesAListWithoutCarryingFieldsOver)
{
    // One parser for both objects is the point of the test: a new one for each could not carry
    // anything over.
    StockNewsParser parser;
    const StockNews first = parser.parser(json(R"({"newsTitle":"一","agency":"甲"})"));
    const StockNews second = parser.parser(json(R"({"placardTitle":"二"})"));
    // The first result is a value of its own, so parsing the second object must leave it as it
    // was.
    EXPECT_EQ(first.agency, "甲");
    EXPECT_EQ(second.title, "二");
    // The second object has no agency key. A parser that filled one item again and again would
    // still show "甲" here.
    EXPECT_TRUE(second.agency.isNull());
}

} // namespace
