// The hot-spot records: the reply parser's rules and the per-user read marks.
#include "news/HotspotJsonParser.h"
#include "news/HotspotSQLManager.h"

#include "core/SqlQuery.h"
#include "support/SignIn.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an invalid QVariant rather than an error, so a typo in a literal
// below would look to the parser like a reply that is not an object.
QVariant json(const char *text) { return QJsonDocument::fromJson(text).toVariant(); }

} // namespace

TEST(HotspotJsonParser, PictureAndVoiceMarkers)
{
    // The marker is cut out together with the one character after it, normally the "=". In the
    // third row that character is the "x", so "a[qmx_img]xb" becomes "ab". A marker with nothing
    // after it must leave an empty text.
    const struct {
        const char *pic;
        const char *expected;
    } pics[] = {
        {"[qmx_img]=http://a/b.png", "http://a/b.png"},
        {"http://a/b.png", "http://a/b.png"},
        {"http://a[qmx_img]xb.png", "http://ab.png"}, // the marker and one character, wherever it stands
        {"", ""},
        {"[qmx_img]", ""},
    };
    HotspotJsonParser parser;
    for (const auto &c : pics) {
        const auto a = parser.parserHotspotArticle(QVariantMap{{"pic", QString::fromUtf8(c.pic)}});
        ASSERT_TRUE(a);
        EXPECT_EQ(a->pic, QString::fromUtf8(c.expected)) << c.pic;
    }

    // A voice needs the marker and exactly two parts around one comma: "[qmx_voice]=v_1.mp3,12"
    // splits into file "v_1.mp3" and length "12". With one part or three, the whole text stays in
    // fUrl, marker included, and type and length stay empty.
    const struct {
        const char *fUrl;
        const char *type, *file, *length;
    } voices[] = {
        {"[qmx_voice]=v_1.mp3,12", "[qmx_voice]", "v_1.mp3", "12"},
        {"[qmx_voice]=v_1.mp3", "", "[qmx_voice]=v_1.mp3", ""},          // no seconds
        {"[qmx_voice]=v,1.mp3,12", "", "[qmx_voice]=v,1.mp3,12", ""},    // three parts
        {"http://x/y.mp3", "", "http://x/y.mp3", ""},
    };
    for (const auto &c : voices) {
        const auto comment = parser.parserHotspotComment(QVariantMap{{"fUrl", QString::fromUtf8(c.fUrl)}});
        ASSERT_TRUE(comment);
        EXPECT_EQ(comment->type, QString::fromUtf8(c.type)) << c.fUrl;
        EXPECT_EQ(comment->fUrl, QString::fromUtf8(c.file)) << c.fUrl;
        EXPECT_EQ(comment->voiceLength, QString::fromUtf8(c.length)) << c.fUrl;
        // The expected type's first character is tested: an empty text starts with its terminating
        // zero, so those rows must not count as voices.
        EXPECT_EQ(comment->isVoice(), *c.type != 0);
    }
}

TEST(HotspotJsonParser, FieldsFlagsAndNumbersAsTexts)
{
    HotspotJsonParser parser;
    // Ids and counts arrive as numbers or texts and are kept as texts, while type becomes an int
    // from the text "1". A null lead becomes an empty text. For flags, the number 2 is true and
    // the text "0" is false. isRead is not in the reply and must stay false: the store supplies
    // it.
    const auto a = parser.parserHotspotArticle(json(R"({"articleId":9001,"title":"T","lead":null,"type":"1",
        "isDelete":2,"isPublish":"0","commentNum":12345,"updateTime":"20260313080000"})"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->articleId, "9001");
    EXPECT_EQ(a->title, "T");
    EXPECT_EQ(a->lead, "");
    EXPECT_EQ(a->type, 1);
    EXPECT_TRUE(a->isDelete);
    EXPECT_FALSE(a->isPublish);
    EXPECT_FALSE(a->isRead);
    EXPECT_EQ(a->commentNum, "12345");
    EXPECT_EQ(a->updateTime, "20260313080000");

    // userLevel is filled from the key isVip, here from a text to the number 3.
    const auto c = parser.parserHotspotComment(json(R"({"commentId":7,"isVip":"3","userName":"股友","replyName":""})"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->commentId, "7");
    EXPECT_EQ(c->userLevel, 3);
    EXPECT_EQ(c->userName, "股友");

    // A stock comes back by value, with no way to report a failure, unlike articles and comments.
    // Its json field keeps the whole object, also keys without a field of their own such as "x".
    // The texts are compared after parsing, so key order and spacing do not matter.
    const ArticleStock s = parser.parserHotspotArticleStock(json(R"({"fdm":"sh600000","jc":"浦发银行","x":1})"));
    EXPECT_EQ(s.fdm, "sh600000");
    EXPECT_EQ(s.jc, "浦发银行");
    EXPECT_EQ(QJsonDocument::fromJson(s.json.toUtf8()).toVariant(), json(R"({"fdm":"sh600000","jc":"浦发银行","x":1})"));
    // Input that is not an object gives no record at all, rather than a record with empty fields.
    EXPECT_FALSE(parser.parserHotspotArticle(QVariant()));
    EXPECT_FALSE(parser.parserHotspotComment(QVariant(QStringLiteral("x"))));
}

TEST(HotspotJsonParser, Lists)
{
    // A list that is null in the reply gives no list (none), while a missing key or a value of
    // another kind gives an empty one. Elements that are not objects are skipped, so
    // [1,"a",null,{...},[]] counts 1, but an empty object {} still makes a record.
    const struct {
        const char *name;
        QVariant reply;
        bool none;
        int count;
    } cases[] = {
        {"null list", json(R"({"articleList":null,"commentList":null,"stockList":null})"), true, 0},
        {"missing", json(R"({"success":true})"), false, 0},
        {"not a list", json(R"({"articleList":"x","commentList":3,"stockList":{}})"), false, 0},
        {"reply not an object", json(R"([{"articleId":"1"}])"), false, 0},
        {"scalar reply", QVariant(QStringLiteral("oops")), false, 0},
        {"elements that are not objects", json(R"({"articleList":[1,"a",null,{"articleId":"1"},[]],
            "commentList":[{"commentId":"1"},2],"stockList":[{"fdm":"sz000001"},"x"]})"), false, 1},
        {"two", json(R"({"articleList":[{"articleId":"1"},{"articleId":"2"}],"commentList":[{},{}],
            "stockList":[{},{}]})"), false, 2},
    };
    HotspotJsonParser parser;
    for (const auto &c : cases) {
        // The same reply goes through all three parsers, so a new case must hold the same number
        // of objects under each of its three keys.
        const auto articles = parser.parserArticleList(c.reply);
        const auto comments = parser.parserCommentList(c.reply);
        const auto stocks = parser.parserArticleStockList(c.reply);
        EXPECT_EQ(!articles, c.none) << c.name;
        EXPECT_EQ(!comments, c.none) << c.name;
        EXPECT_EQ(!stocks, c.none) << c.name;
        // The lists may be looked into only when they exist; the null case has nothing to
        // dereference.
        if (!c.none) {
            EXPECT_EQ(articles->size(), c.count) << c.name;
            EXPECT_EQ(comments->size(), c.count) << c.name;
            EXPECT_EQ(stocks->size(), c.count) << c.name;
        }
    }
    const auto two = parser.parserArticleList(json(R"({"articleList":[{"articleId":"b"},{"articleId":"a"}]})"));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->at(0).articleId, "b"); // reply order
    EXPECT_EQ(two->at(1).articleId, "a");
}

class HotspotStoreTest : public ::testing::Test {
protected:
    // The rows outlive a test, so the table is emptied first: a row left by an earlier test would
    // change the counts and the marks.
    void SetUp() override { SqlQuery::execute(QStringLiteral("delete from hotspot_article")); }
    void TearDown() override { Session::current().signOut(); }
    static int rows(const QString &userId, const QString &articleId)
    {
        SqlQuery q(QStringLiteral("select count(*) from hotspot_article where myUserId=? and articleId=?"));
        q.bind(userId).bind(articleId);
        // A failed query gives -1, so an expected count of 0 cannot be met by a broken statement.
        return q.exec() && q.next() ? int(q.integer(0)) : -1;
    }
    static HotspotArticle article(const QString &id)
    {
        HotspotArticle a;
        a.articleId = id;
        return a;
    }
};

TEST_F(HotspotStoreTest, MarksArePerUserAndBound)
{
    // One store serves both users and is made before either signs in, so it has to take the user
    // from the session at each call.
    HotspotSQLManager store;
    qmxtest::signIn(QStringLiteral("10001"));
    // Listing both inserts the missing rows and returns the articles with their marks. The ids
    // with quotes would break or widen a statement that had them pasted into its text; bound as
    // values they are plain ids.
    const QList<HotspotArticle> first = store.getNewArticleList({article("a"), article("it's"), article("x' or '1'='1")});
    ASSERT_EQ(first.size(), 3);
    for (const HotspotArticle &a : first)
        EXPECT_FALSE(a.isRead) << a.articleId.toStdString();
    EXPECT_EQ(rows("10001", "a"), 1);
    EXPECT_EQ(rows("10001", "it's"), 1);

    // A second listing inserts nothing more.
    store.getNewArticleList({article("a")});
    EXPECT_EQ(rows("10001", "a"), 1);

    HotspotArticle opened = article("it's");
    opened.isRead = true;
    store.updateArticleItem(opened);
    const QList<HotspotArticle> again = store.getNewArticleList({article("a"), article("it's"), article("x' or '1'='1")});
    EXPECT_FALSE(again.at(0).isRead);
    EXPECT_TRUE(again.at(1).isRead);
    EXPECT_FALSE(again.at(2).isRead); // the quote in the id matched nothing else

    // Another user on the same database has his own marks.
    qmxtest::signIn(QStringLiteral("10002"));
    // Asking for a single article also inserts its row when the user has none, as the count on the
    // next line shows.
    EXPECT_FALSE(store.getNewArticleItem(article("it's")));
    EXPECT_EQ(rows("10002", "it's"), 1);
    qmxtest::signIn(QStringLiteral("10001"));
    EXPECT_TRUE(store.getNewArticleItem(article("it's")));

    // Writing a mark never makes a row.
    HotspotArticle unseen = article("never-listed");
    unseen.isRead = true;
    store.updateArticleItem(unseen);
    EXPECT_EQ(rows("10001", "never-listed"), 0);
}

TEST_F(HotspotStoreTest, TheLastRowsMarkWins)
{
    qmxtest::signIn(QStringLiteral("u"));
    // Two rows for one article and user are written directly, because the store does not add a
    // second one. The unread row goes in first, so a lookup that stopped there would answer false.
    SqlQuery::execute(QStringLiteral("insert into hotspot_article (articleId, myUserId, isRead) values (?, ?, ?)"), {QStringLiteral("z"), QStringLiteral("u"), 0});
    SqlQuery::execute(QStringLiteral("insert into hotspot_article (articleId, myUserId, isRead) values (?, ?, ?)"), {QStringLiteral("z"), QStringLiteral("u"), 1});
    EXPECT_TRUE(HotspotSQLManager().getNewArticleItem(article("z")));
}
