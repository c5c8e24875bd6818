// The texts of the hot-spot article screen: the count, the favourite content and parameters, the
// chat messages, the share card and references, the stock line.
#include "news/HotspotArticleTexts.h"

#include "core/CommonUtil.h"

#include <gtest/gtest.h>

namespace {

// Each check compares what the text functions return with literals or with values worked out from
// sample(). That article's title holds straight double quotes and its lead is 68 characters long,
// so quote handling and the cuts at 50 and 60 both show. Results that are JSON mostly go back
// through parsed() or CommonUtil::jsonValue and are compared field by field; raw text is compared
// where the exact form matters. The tests share no state and can run in any order.
HotspotArticle sample()
{
    HotspotArticle a;
    a.articleId = QStringLiteral("9000");
    a.title = QStringLiteral("\"新基建\"概念走强");
    a.lead = QStringLiteral("浦发银行：今日公告称，公司经营情况稳中向好，主营业务收入保持增长。市场人士指出，后市仍需关注成交量能否持续放大以及宏观政策面的边际变化。");
    return a;
}

// A value that is not a JSON object turns into an empty map here, so a bad result shows up as
// empty fields in the checks.
QVariantMap parsed(const QString &json)
{
    return CommonUtil::jsonValue(json).toMap();
}

} // namespace

TEST(HotspotArticleTexts, CountTextsFollowTheUnitTable)
{
    // Counts below 10000 stay as they are; larger ones are divided by the largest unit that fits
    // and rounded to one decimal. 12345 / 10000 = 1.2345 gives 1.2万, and 56789012 / 10000000 =
    // 5.68 gives 5.7千万, so the last digit is rounded, not cut off.
    struct Case {
        const char *count;
        const char *text;
    } cases[] = {
        {"0", "0"},           {"9999", "9999"},        {"12345", "1.2万"},      {"10000", "1.0万"},
        {"1000000", "1.0百万"}, {"2500000", "2.5百万"},  {"10000000", "1.0千万"}, {"56789012", "5.7千万"},
        {"100000000", "1.0亿"}, {"1000000000000", "1.0万亿"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HotspotArticleTexts::formatDataForString(QString::fromUtf8(c.count)), QString::fromUtf8(c.text)) << c.count;
    // isNull() is stricter than isEmpty(): a null count must come back null, not as an empty
    // string.
    EXPECT_TRUE(HotspotArticleTexts::formatDataForString(QString()).isNull());
    EXPECT_FALSE(HotspotArticleTexts::showsCount(QString()));
    EXPECT_FALSE(HotspotArticleTexts::showsCount(QStringLiteral("0")));
    EXPECT_FALSE(HotspotArticleTexts::showsCount(QStringLiteral("-3")));
    EXPECT_TRUE(HotspotArticleTexts::showsCount(QStringLiteral("1")));
}

TEST(HotspotArticleTexts, FavouriteContentIsCutAtFiftyOneAndBeforeTheLineFeed)
{
    const QString fiftyOne = QString(51, QChar(0x4E2D));
    const QString fiftyTwo = QString(52, QChar(0x4E2D));
    // The limit and the cut length differ: 51 characters pass whole, while 52 are cut to 50, with
    // no dots added.
    EXPECT_EQ(HotspotArticleTexts::favoriteContent(fiftyOne), fiftyOne);
    EXPECT_EQ(HotspotArticleTexts::favoriteContent(fiftyTwo), QString(50, QChar(0x4E2D)));
    // The line feed is at index 2 and the cut falls one place before it, so one character is left.
    EXPECT_EQ(HotspotArticleTexts::favoriteContent(QStringLiteral("ab\ncdef")), QStringLiteral("a"));
    // A line feed first leaves nothing (no character before it to cut at).
    EXPECT_EQ(HotspotArticleTexts::favoriteContent(QStringLiteral("\nabc")), QString());
    // The opening and the closing straight quote both become the same “ mark.
    EXPECT_EQ(HotspotArticleTexts::favoriteContent(QStringLiteral("say \"hi\"")), QStringLiteral("say “hi“"));
    EXPECT_EQ(HotspotArticleTexts::favoriteKey(QStringLiteral("9000")), QStringLiteral("39000"));
}

TEST(HotspotArticleTexts, FavouriteParamsAreJsonWithBothTitles)
{
    HotspotArticle a = sample();
    // A backslash and a line feed must be escaped inside JSON, so this title proves that the
    // escaping survives the round trip.
    a.title += QStringLiteral(" \\ end\n");
    const QString text = HotspotArticleTexts::favoriteParams(a);
    const QVariantMap p = parsed(text);
    ASSERT_FALSE(p.isEmpty()) << text.toStdString();
    // The raw text is checked because a QVariantMap sorts its keys and no longer tells which came
    // first.
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\"content\":")));
    EXPECT_EQ(p.value("content").toString(), a.lead.left(50) + "...");
    // Only "title" has its quotes replaced; "articleTitle" keeps the article's own text.
    EXPECT_EQ(p.value("title").toString(), QStringLiteral("“新基建“概念走强 \\ end\n"));
    EXPECT_EQ(p.value("articleTitle").toString(), a.title);
    EXPECT_EQ(p.value("pview").toString(), "HotspotArticleVC");
    EXPECT_EQ(p.value("cls").toString(), HotspotArticleTexts::AndroidNewsClass);
    EXPECT_EQ(p.value("pkg").toString(), HotspotArticleTexts::AndroidPackage);
    // toLongLong() would also accept the text "9000", so the type is checked first to prove that
    // the id is written without quotes.
    EXPECT_NE(p.value("articleId").typeId(), QMetaType::QString);
    EXPECT_EQ(p.value("articleId").toLongLong(), 9000);
    // An id that is no number stays a text.
    a.articleId = QStringLiteral("x\"1");
    EXPECT_EQ(parsed(HotspotArticleTexts::favoriteParams(a)).value("articleId").toString(), "x\"1");
}

TEST(HotspotArticleTexts, ChatMessagesParseBack)
{
    const HotspotArticle a = sample();
    const QVariantList list = CommonUtil::jsonValue(HotspotArticleTexts::getClist(a)).toList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toMap(), (QVariantMap{{"content", "看看这篇文章"}, {"type", "0"}, {"isFile", "0"}}));
    const QVariantMap second = list.at(1).toMap();
    EXPECT_EQ(second.value("type").toString(), "0");
    EXPECT_EQ(second.value("isFile").toString(), "0");
    const QString content = second.value("content").toString();
    ASSERT_TRUE(content.startsWith("[qmx_news]="));
    // The prefix "[qmx_news]=" is 11 characters long; what follows is a second JSON object,
    // carried as text inside the first.
    const QVariantMap card = parsed(content.mid(11));
    EXPECT_EQ(card.value("title").toString(), a.title);
    // The card keeps 60 characters of the lead, against 50 in the favourite parameters.
    EXPECT_EQ(card.value("desc").toString(), a.lead.left(60) + "...");
    EXPECT_EQ(card.value("articleId").toLongLong(), 9000);
    // This is a bare key and value without braces, so it is compared as text and not parsed.
    EXPECT_EQ(HotspotArticleTexts::chatParams("9000"), "\"articleId\":9000");
    EXPECT_EQ(parsed(HotspotArticleTexts::cardParam(a)), (QVariantMap{{"articleId", 9000.0}, {"title", a.title}}));
}

TEST(HotspotArticleTexts, ShareTexts)
{
    EXPECT_EQ(HotspotArticleTexts::cType3("9000"), "{cType:3,content:{relType:news,relId:9000},isFile:0}");
    // An id that is no number is put in quotes, which keeps its brace and comma inside the value.
    EXPECT_EQ(HotspotArticleTexts::cType3("a},b"), "{cType:3,content:{relType:news,relId:\"a},b\"},isFile:0}");
    EXPECT_EQ(HotspotArticleTexts::bookTitle("标题"), "《标题》");
    const QString lead = QStringLiteral("第一行\n\t第二行") + QString(60, QChar(0x5B57));
    const QString text = HotspotArticleTexts::weChatText(lead);
    EXPECT_TRUE(text.endsWith("..."));
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_FALSE(text.contains('\t'));
    // White space at the ends goes before the cut; otherwise the two leading spaces would use up
    // two of the 100 characters.
    EXPECT_EQ(HotspotArticleTexts::cardContent("  " + QString(120, QChar(0x5B57)) + "\n"), QString(100, QChar(0x5B57)));
}

TEST(HotspotArticleTexts, StockLineAndLinks)
{
    const QList<ArticleStock> stocks = {ArticleStock::fromElement(QVariantMap{{"fdm", "sh600000"}, {"jc", "浦发银行"}}),
                                        ArticleStock::fromElement(QVariantMap{{"fdm", "sz000001"}, {"jc", "平安银行"}})};
    EXPECT_EQ(HotspotArticleTexts::stockLine(stocks), "相关股票: 浦发银行 平安银行");
    // The links are keyed by the stock's name, and each value is JSON that carries its code.
    const QHash<QString, QString> links = HotspotArticleTexts::stockLinks(stocks);
    EXPECT_EQ(parsed(links.value("浦发银行")).value("fdm").toString(), "sh600000");
    // A code is sh or sz in either case and exactly six digits. The whole text must match, so an
    // extra character before or after a good code makes it fail.
    struct Case {
        const char *fdm;
        bool ok;
    } cases[] = {{"sh600000", true}, {"SZ000001", true}, {"sh60000", false}, {"hk00700", false},
                 {"sh600000;", false}, {"../sh600000", false}, {"", false}};
    for (const Case &c : cases)
        EXPECT_EQ(HotspotArticleTexts::isStockCode(QString::fromLatin1(c.fdm)), c.ok) << c.fdm;
}
