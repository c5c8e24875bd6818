// The article screens' derived texts and geometry that need no server: the list rows' heights
// with a stub measurer, the comment count, the badge, the favourite key and parameters, the chat
// card list, the WeChat text and the readers strip's geometry.
#include "paper/ArticleBodyView.h"
#include "paper/ArticleReadinger.h"
#include "paper/ArticleTexts.h"
#include "paper/NPArticleListCells.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Every text is as many points high as it has characters, at any font and width.
class StubMeasure : public ::testing::Test {
protected:
    // setMeasure hands back the measurer it replaces. The measurer is shared by NPArticleRows as a
    // whole, so the old one is kept here and TearDown must put it back, or later tests would be
    // measured by the stub too.
    void SetUp() override
    {
        m_old = NPArticleRows::setMeasure([](const QString &text, qreal, qreal w) { return QSizeF(w, text.size()); });
    }
    void TearDown() override { NPArticleRows::setMeasure(m_old); }

private:
    NPArticleRows::Measure m_old;
};

// The three numbers are text lengths. Under the stub a text of n characters measures n high, so
// they double as the heights of title, body and comment in the sums below.
NPArticleListItem row(bool original, int title, int body, int comment)
{
    NPArticleListItem item;
    item.isOriginal = original;
    item.articleTitle = QString(title, QLatin1Char('t'));
    item.articleContent = QString(body, QLatin1Char('b'));
    item.sourceArticleView = QString(comment, QLatin1Char('c'));
    return item;
}

// QJsonObject gives its keys sorted, not as written, so each key is looked up again in the raw
// text and ordered by its position. The opening quote in the needle stops "articleId" from
// matching inside "paperRelArticleId", and a key written with a space before its colon would not
// be found and would sort first with -1.
QStringList keysOf(const QString &json)
{
    // The members in the order written.
    QStringList keys;
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    qsizetype from = 0;
    QList<QPair<qsizetype, QString>> at;
    for (const QString &k : o.keys())
        at.append({json.indexOf(QLatin1Char('"') + k + QStringLiteral("\":"), from), k});
    std::sort(at.begin(), at.end());
    for (const auto &p : at)
        keys << p.second;
    return keys;
}

// The ids are digits held as strings. The tests below check that they come out as JSON numbers.
ArticleInfo article(const QString &content, const QString &title = QStringLiteral("标题"))
{
    ArticleInfo a;
    a.articleContent = content;
    a.articleTitle = title;
    a.paperId = QStringLiteral("101");
    a.paperRelArticleId = QStringLiteral("10001");
    a.articleId = QStringLiteral("20002");
    return a;
}

} // namespace

TEST_F(StubMeasure, RowHeightsAndTheForwardedBox)
{
    struct Case {
        NPArticleListItem item;
        int height;
        qreal boxTop, boxHeight;
    };
    // Original rows: 20 + 40 + 61 = 121, while 5 + 5 + 61 = 71 is expected to give the fixed
    // height instead, and neither has a box. Forwarded rows: 30 + 20 + 60 + 54 = 164, with the box
    // from 30 + 10 - 5 = 35 and 164 - 35 = 129 high. In the last row the box is 57 - 6 = 51 high,
    // so it follows the sum even where the row takes the constant.
    const Case cases[] = {
        {row(true, 20, 40, 0), 121, 0, 0},              // T + B + 61
        {row(true, 5, 5, 0), NPArticleRows::OriginalFileHeight, 0, 0},
        {row(false, 20, 60, 30), 164, 35, 129},         // C + T + B + 54; box from C + 10 - 5
        {row(false, 1, 1, 1), NPArticleRows::ForwardedFileHeight, 6, 51},
    };
    for (const Case &c : cases) {
        const NPArticleRows::Geometry g = NPArticleRows::geometryOf(c.item);
        EXPECT_EQ(g.rowHeight, c.height) << c.item.articleTitle.size();
        EXPECT_DOUBLE_EQ(g.boxTop, c.boxTop);
        EXPECT_DOUBLE_EQ(g.boxHeight, c.boxHeight);
    }
}

TEST(ArticleTexts, CommentCountAndBadge)
{
    // Zero and negative counts give no text at all, not "0评".
    EXPECT_EQ(ArticleTexts::commentCountText(0), "");
    EXPECT_EQ(ArticleTexts::commentCountText(-3), "");
    EXPECT_EQ(ArticleTexts::commentCountText(1), "1评");
    // From ten thousand the count is given in 万 with two decimals: 12345 / 10000 = 1.2345, shown
    // as 1.23.
    EXPECT_EQ(ArticleTexts::commentCountText(12345), "1.23万评");
    // 99 is the ceiling of the badge, with no plus sign or other mark for more.
    const QList<QPair<qint64, int>> badges = {{0, 0}, {1, 1}, {99, 99}, {150, 99}};
    for (const auto &[n, shown] : badges)
        EXPECT_EQ(ArticleTexts::badgeCount(n), shown) << n;
}

TEST(ArticleTexts, FavoriteKeyRunsTheIdsTogether)
{
    // The key is a leading 1 and then both ids with nothing between them: 1, 12, 34.
    EXPECT_EQ(ArticleTexts::favoriteKey("12", "34"), "11234");
}

TEST(ArticleTexts, FavoriteExcerpt)
{
    const QString s51(51, QLatin1Char('x'));
    const QString s52(52, QLatin1Char('x'));
    const QString s60(60, QLatin1Char('x'));
    // The dots are added even when nothing is cut. A text of 51 characters stays whole, and from
    // 52 on it is cut to 50, so no excerpt ends with 51 characters of a longer text.
    EXPECT_EQ(ArticleTexts::favoriteExcerpt(s51), s51 + "...");
    EXPECT_EQ(ArticleTexts::favoriteExcerpt(s52), s52.left(50) + "...");
    EXPECT_EQ(ArticleTexts::favoriteExcerpt(s60), s60.left(50) + "...");
    // A line break ends the excerpt, and the character before it goes as well, so "ab" leaves "a".
    // With the break in first place there is nothing left but the dots.
    EXPECT_EQ(ArticleTexts::favoriteExcerpt("ab\nmore text"), "a...");
    EXPECT_EQ(ArticleTexts::favoriteExcerpt("\nlater"), "...");
    // Both straight quotes turn into the same left curly quote, the closing one too.
    EXPECT_EQ(ArticleTexts::favoriteExcerpt("say \"hi\""), QString::fromUtf8("say “hi“..."));
}

TEST(ArticleTexts, FavoriteParamsAreValidJsonInOrder)
{
    // A backslash, quotes, a control character, an emoji and a tab: each would break or change the
    // JSON if it were put in unescaped. Apart from the quotes, which are replaced, they must come
    // back unchanged.
    const QString hostile = QStringLiteral("a\\b \"q\" \x01 😀\ttab");
    const QString params = ArticleTexts::favoriteParams(article(QStringLiteral("正文\\内容 😀"), hostile));
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(params.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << params.toStdString();
    EXPECT_EQ(keysOf(params), QStringList({"content", "title", "cls", "paperId", "articleTitle", "pview", "pkg",
                                           "paperRelArticleId", "articleId"}));
    EXPECT_EQ(o.value("content").toString(), QStringLiteral("正文\\内容 😀..."));
    EXPECT_EQ(o.value("title").toString(), QStringLiteral("a\\b “q“ \x01 😀\ttab"));
    EXPECT_EQ(o.value("articleTitle").toString(), o.value("title").toString());
    EXPECT_EQ(o.value("cls").toString(), "com.pellum.paper.ArticleContentActivity");
    EXPECT_EQ(o.value("pview").toString(), "ArticleController");
    EXPECT_EQ(o.value("pkg").toString(), "com.pellum.paper");
    // The type is checked apart from the value, since the ids must be written as bare numbers and
    // not as quoted digits.
    EXPECT_TRUE(o.value("paperId").isDouble());
    EXPECT_EQ(o.value("paperId").toInt(), 101);
    EXPECT_EQ(o.value("paperRelArticleId").toInt(), 10001);
    EXPECT_EQ(o.value("articleId").toInt(), 20002);
}

TEST(ArticleTexts, ChatCardListWithNonNumericIds)
{
    ArticleInfo a = article(QString(70, QLatin1Char('z')), QStringLiteral("\"标题\"\n"));
    // An id that is no number becomes the number 0, so the card stays valid JSON.
    a.paperId = QStringLiteral("abc");
    const QJsonArray list = QJsonDocument::fromJson(ArticleTexts::chatClist(a).toUtf8()).array();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).toObject().value("content").toString(), "看看这篇文章");
    EXPECT_EQ(list.at(0).toObject().value("type").toString(), "0");
    EXPECT_EQ(list.at(0).toObject().value("isFile").toString(), "0");
    const QString content = list.at(1).toObject().value("content").toString();
    ASSERT_TRUE(content.startsWith("[qmx_paper]="));
    // The marker "[qmx_paper]=" is 12 characters long, and the card's JSON starts right after it.
    const QJsonObject card = QJsonDocument::fromJson(content.mid(12).toUtf8()).object();
    EXPECT_TRUE(card.value("paperId").isDouble());
    EXPECT_EQ(card.value("paperId").toInt(), 0);
    EXPECT_EQ(card.value("paperRelArticleId").toInt(), 10001);
    EXPECT_EQ(card.value("articleId").toInt(), 20002);
    // Unlike the favourite's title, the card's title keeps its straight quotes and its line break
    // through escaping.
    EXPECT_EQ(card.value("title").toString(), "\"标题\"\n");
    EXPECT_EQ(card.value("desc").toString(), QString(60, QLatin1Char('z')) + "...");
    EXPECT_EQ(ArticleTexts::chatParams("10001"), "\"paperRelArticleId\":10001");
}

TEST(ArticleTexts, WeChatDescription)
{
    // A line break becomes a space but a tab simply goes, which is why b and c touch.
    EXPECT_EQ(ArticleTexts::weChatDescription("a\nb\tc"), "a bc");
    // Here the dots mean a real cut: 61 characters give 60 and dots, 60 stay as they are. The
    // share excerpt below trims its ends and stops at 100 without dots.
    EXPECT_EQ(ArticleTexts::weChatDescription(QString(61, QLatin1Char('x'))), QString(60, QLatin1Char('x')) + "...");
    EXPECT_EQ(ArticleTexts::weChatDescription(QString(60, QLatin1Char('x'))), QString(60, QLatin1Char('x')));
    EXPECT_EQ(ArticleTexts::shareExcerpt("  \n abc \n"), "abc");
    EXPECT_EQ(ArticleTexts::shareExcerpt(QString(120, QLatin1Char('y'))).size(), 100);
}

TEST(ArticleReadingerGeometry, HeightsAndCells)
{
    // Three cells to a row, 148 a row, under a header of 40. Three readers take 40 + 148 = 188,
    // twenty take seven rows, 40 + 7 * 148 = 1076, and 25 add nothing more.
    EXPECT_EQ(ArticleReadinger::heightFor(0), 40);
    EXPECT_EQ(ArticleReadinger::heightFor(3), 188);
    EXPECT_EQ(ArticleReadinger::heightFor(20), 1076);
    EXPECT_EQ(ArticleReadinger::heightFor(25), 1076);
    EXPECT_EQ(ArticleReadinger::cellOrigin(0), QPoint(10, 40));
    // Cell 4 is column 1 of row 1: 10 + 102 across and 40 + 148 down. Cell 19 is column 1 of row
    // 6, so 40 + 6 * 148 = 928.
    EXPECT_EQ(ArticleReadinger::cellOrigin(4), QPoint(112, 188));
    EXPECT_EQ(ArticleReadinger::cellOrigin(19), QPoint(112, 928));
}

TEST(ArticleBody, LinksTheLaterStockOfANameAndOnlyNamesInTheBody)
{
    // The first two entries share a name and differ in n, which shows whose data the link carries.
    // The third name does not occur in the body.
    const QList<ArticleStock> stocks = {{"sh600000", "浦发银行", R"({"fdm":"sh600000","jc":"浦发银行","n":1})"},
                                        {"sh600000", "浦发银行", R"({"fdm":"sh600000","jc":"浦发银行","n":2})"},
                                        {"sz000001", "平安银行", R"({"fdm":"sz000001","jc":"平安银行"})"}};
    const QString markup = ArticleBodyView::bodyMarkup(QStringLiteral("看好浦发银行<b>"), stocks);
    // Either way of writing quotes inside the markup is accepted, as the test is about which entry
    // won.
    EXPECT_TRUE(markup.contains("&quot;n&quot;:2") || markup.contains("\"n\":2")) << markup.toStdString();
    EXPECT_FALSE(markup.contains("平安银行"));
    EXPECT_FALSE(markup.contains("<b>")) << "an author's markup stays text";
}
