// The friends' feed records: the reply parser with its completions and markup, the likes line,
// and the feed store (REPLACE writes, the three filters, comments and likes of the listed posts,
// deletions per account, texts stored and read back unchanged).
#include "core/UserInfoSQL.h"
#include "friends/FriendMsgNewEntityParser.h"
#include "friends/NewFriendSQL.h"
#include "support/DatabaseFixture.h"
#include "support/SignIn.h"
#include "text/MentionMarkup.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Checks the feed records in two stages. First, JSON literals go through the parser and then
// through its static formatting step, and the resulting fields are compared. Then records built by
// hand are written per account with NewFriendSQL and read back through its queries, whose maps of
// comments and likes are handed to the post records. The likes line depends on who is signed in,
// so the store tests sign in midway and compose the line again.
QVariant feedJson(const char *text)
{
    // Text that is no valid JSON becomes a null document and so an invalid QVariant, which the
    // parser then gets as its input.
    return QJsonDocument::fromJson(QByteArray(text)).toVariant();
}

TEST(FriendMsgNewEntityParser, ReadsPosts)
{
    // For the time, the presence of createTime decides and not its value, so an empty one still
    // hides msgTime. The blank is cut as the five characters "&nbsp" without a semicolon, which is
    // why "a&nbspb&nbsp;c" ends as "ab;c". Thumbnails are taken from "min" just for picture posts
    // that are not of type "ds", and the content text itself stays as it came.
    const struct {
        const char *label;
        const char *object;
        QString createTime;
        QString content;
        int pictures; // thumbnails after the completion
    } cases[] = {
        {"msgTime stands in", R"({"msgTime":"20240101120000"})", "20240101120000", "", 0},
        {"createTime wins even empty", R"({"createTime":"","msgTime":"20240101120000"})", "", "", 0},
        {"&nbsp removed", R"({"content":"a&nbspb&nbsp;c"})", "", "ab;c", 0},
        {"pictures", R"({"itemTp":2,"content":"{\"min\":[\"m1\",\"m2\"],\"max\":[\"x1\",\"x2\"]}"})", "",
         "{\"min\":[\"m1\",\"m2\"],\"max\":[\"x1\",\"x2\"]}", 2},
        {"stock picture keeps none", R"({"itemTp":2,"msgType":"ds","content":"{\"min\":[\"m1\"]}"})", "",
         "{\"min\":[\"m1\"]}", 0},
        {"content no JSON", R"({"itemTp":"2","content":"{oops"})", "", "{oops", 0},
        {"text item", R"({"itemTp":1,"content":"{\"min\":[\"m1\"]}"})", "", "{\"min\":[\"m1\"]}", 0},
    };
    FriendMsgNewEntityParser parser;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FriendMsgNewEntityPtr post = parser.parserJson(feedJson(c.object));
        // Completes the record in place through a plain pointer; the shared pointer keeps the
        // ownership. The thumbnails counted below come from this step.
        FriendMsgNewEntityParser::frMsgFormatInfoData(post.get());
        EXPECT_EQ(post->createTime, c.createTime);
        EXPECT_EQ(post->content, c.content);
        EXPECT_EQ(post->imageMinUrlArray.size(), c.pictures);
        EXPECT_EQ(post->sayText(), "");
    }
    // Numbers and texts are interchangeable in a reply: the number 7 becomes the text "7", "3"
    // becomes the number 3 and "true" becomes a flag. The value of isVip ends up in userLevel.
    const FriendMsgNewEntityPtr post = parser.parserJson(feedJson(
        R"({"msgId":7,"isVip":"1","itemTp":"3","msgLevel":"2","isSend":"true","say":"it's <b>😀</b>","pview":"X"})"));
    EXPECT_EQ(post->msgId, "7");
    EXPECT_EQ(post->userLevel, 1);
    EXPECT_EQ(post->itemTp, 3);
    EXPECT_EQ(post->msgLevel, 2);
    EXPECT_TRUE(post->isSend);
    EXPECT_EQ(post->sayText(), QStringLiteral("it's <b>😀</b>"));
    // Input that is no object still yields a record with empty fields, not a null pointer, so
    // callers can read the result directly.
    EXPECT_EQ(parser.parserJson(QVariant(QStringLiteral("x")))->msgId, "");
}

TEST(FriendMsgNewEntityParser, CommentsVoicesAndLines)
{
    const struct {
        const char *label;
        const char *object;
        int fileType;
        QString fUrl;
        QString voiceLength;
        QString line;
    } cases[] = {
        {"voice", R"({"userId":"2","name":"甲","fUrl":"[qmx_voice]=http://v/a.mp3,12"})", 1, "http://v/a.mp3", "12",
         QStringLiteral("@(甲){2}: ")},
        {"tag without length", R"({"userId":"2","name":"甲","content":"x","fUrl":"[qmx_voice]=http://v/a.mp3"})", 0, "", "",
         QStringLiteral("@(甲){2}: x")},
        {"no tag", R"({"userId":"2","name":"甲","content":"x","fUrl":"http://v/a.mp3,12"})", 0, "", "",
         QStringLiteral("@(甲){2}: x")},
        {"reply", R"({"userId":"2","name":"甲","replyUserId":"3","replayName":"乙","content":"it's"})", 0, "", "",
         QStringLiteral("@(甲){2} 回复 @(乙){3}: it's")},
        {"reply without id", R"({"userId":"2","name":"甲","replayName":"乙","content":"y"})", 0, "", "",
         QStringLiteral("@(甲){2}: y")},
        {"odd name", R"({"userId":"2}","name":"a)b}c","content":"<script>"})", 0, "", "",
         QStringLiteral("@(abc){2}: <script>")},
    };
    FriendMsgNewEntityParser parser;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FriendMsgNewEntityPtr comment = parser.parserCommentJson(feedJson(c.object));
        // Composes sayHtml from the parsed fields and, for a voice, splits fUrl, so both are
        // compared after this call.
        FriendMsgNewEntityParser::frMsgFormatCommentData(comment.get());
        EXPECT_EQ(comment->fileType, c.fileType);
        EXPECT_EQ(comment->fUrl, c.fUrl);
        EXPECT_EQ(comment->voiceLength, c.voiceLength);
        // The line uses the markup @(name){id}. Closing brackets inside a name or an id would end
        // it early and are dropped, so "a)b}c" becomes "abc" and "2}" becomes "2". The comment's
        // own text is left as it is.
        EXPECT_EQ(comment->sayHtml, c.line);
    }
    // Without a name there is nothing to show, even with an id; a name without an id stays plain
    // text with no markup.
    EXPECT_EQ(FriendMsgNewEntityParser::appendUserName("", "1"), "");
    EXPECT_EQ(FriendMsgNewEntityParser::appendUserName("a", ""), "a");
    // This form is HTML, so name and id are both escaped. The apostrophe matters because the
    // attribute is enclosed in single quotes.
    EXPECT_EQ(FriendMsgNewEntityParser::userNameHtml("<b>", "1'x", 14),
              "<a qmxUserId='1&#39;x'><font size=14 color='#40b5ff'>&lt;b&gt;</font></a>");
    // Likes get the HTML link as their line, unlike comments, which get the mention markup.
    FriendMsgNewEntityPtr good = parser.parserGoodJson(feedJson(R"({"goodId":"g","userId":"5","name":"丙"})"));
    FriendMsgNewEntityParser::frMsgFormatGoodData(good.get());
    EXPECT_EQ(good->sayHtml, QStringLiteral("<a qmxUserId='5'><font size=14 color='#40b5ff'>丙</font></a>"));
}

class FeedStoreTest : public qmxtest::DatabaseFixture {
protected:
    // The text carries quotes, markup, an emoji and a percent sign, so a store that built its
    // statements by pasting texts together, or escaped them, would show up when they are read
    // back.
    static FriendMsgNewEntityPtr post(const QString &id, const QString &author, const QString &time, bool sent = true)
    {
        auto p = std::make_shared<FriendMsgNewEntity>();
        p->msgId = id;
        p->userId = author;
        p->name = QStringLiteral("作者") + author;
        p->createTime = time;
        p->isSend = sent;
        p->say = QStringLiteral("it's \"%1\" <b>😀</b> 100%").arg(id);
        return p;
    }
    // One helper serves comments and likes: the id goes into both reviewId and goodId, and msgId
    // ties the record to its post.
    static FriendMsgNewEntityPtr item(const QString &id, const QString &msgId, const QString &userId, const QString &time)
    {
        auto c = std::make_shared<FriendMsgNewEntity>();
        c->reviewId = id;
        c->goodId = id;
        c->msgId = msgId;
        c->userId = userId;
        c->name = QStringLiteral("人") + userId;
        c->createTime = time;
        c->say = QStringLiteral("'quoted' 评论 ") + id;
        return c;
    }
    // A list that is absent reads like an empty one. Comments and likes carry their post's msgId
    // too, so comments need the flag to show their own ids, while stored likes show the post's
    // number.
    static QStringList ids(const std::optional<FriendMsgNewEntityList> &list, bool comments = false)
    {
        QStringList out;
        for (const FriendMsgNewEntityPtr &e : list.value_or(FriendMsgNewEntityList()))
            out << (comments ? e->reviewId : e->msgId.isEmpty() ? e->goodId : e->msgId);
        return out;
    }
};

TEST_F(FeedStoreTest, FiltersOrdersAndKeepsTextsUnchanged)
{
    const QString me = "100";
    // Post 1 is written twice and must be listed once. Post 2 is the user's own and not yet sent,
    // which the three filters treat differently.
    for (const auto &p : {post("1", "200", "20240101000001"), post("2", me, "20240101000002", false),
                          post("3", me, "20240101000003"), post("4", "300", "20240101000004"),
                          post("1", "200", "20240101000001")})
        ASSERT_TRUE(NewFriendSQL::insertFrMsgInfoWithUserId(me, *p));
    // The same post under a second account, to see at the end that the deletion does not reach it.
    NewFriendSQL::insertFrMsgInfoWithUserId("999", *post("1", "200", "20240101000001"));
    // The posts are written without a level, so the level 1 expected for post 4 has to come from
    // this user record.
    UserInfoSQL::insertOrUpdateUserInfoWithUserId("300", "", 1, "");
    auto voice = item("c3", "4", "201", "20240102000000");
    voice->fUrl = "http://v/a.mp3";
    voice->voiceLength = "9";
    auto halfVoice = item("c4", "4", "202", "20240103000000");
    halfVoice->fUrl = "http://v/b.mp3";
    // Written out of time order, c2 before c1, so the order read back is the query's and not that
    // of the inserts.
    for (const auto &c : {item("c2", "4", "200", "20240101100000"), item("c1", "4", "300", "20240101090000"), voice,
                          halfVoice, item("c9", "2", "300", "20240101090000")})
        ASSERT_TRUE(NewFriendSQL::insertFrMsgCommentWithUserId(me, *c));
    for (const auto &g : {item("g1", "4", "200", "20240101090000"), item("g2", "4", "100", "20240101100000")})
        ASSERT_TRUE(NewFriendSQL::insertFrMsgGoodWithUserId(me, *g));

    const NewFriendSQL::Result all = NewFriendSQL::queryFrMsgWithUserId(me, "20");
    // The whole feed leaves out the unsent post 2. The friends' filter drops the user's own posts,
    // and the filter for one's own posts includes the unsent one.
    EXPECT_EQ(ids(all.infos), (QStringList{"4", "3", "1"}));
    EXPECT_EQ(ids(NewFriendSQL::queryFrMsgForFriendWithUserId(me, "20").infos), (QStringList{"4", "1"}));
    EXPECT_EQ(ids(NewFriendSQL::queryFrMsgForMeWithUserId(me, me, "20").infos), (QStringList{"3", "2"}));
    EXPECT_EQ(ids(NewFriendSQL::queryFrMsgWithUserId(me, "2").infos), (QStringList{"4", "3"}));
    ASSERT_TRUE(all.comments && all.goods);
    EXPECT_EQ(ids(all.comments->value("4"), true), (QStringList{"c1", "c2", "c3", "c4"}));
    EXPECT_FALSE(all.comments->contains("2")); // not listed in the whole feed
    // A listed post without comments has no entry in the map at all, not an empty list.
    EXPECT_FALSE(all.comments->contains("1"));
    // Likes come newest first, g2 before g1, whereas comments run from oldest to newest.
    EXPECT_EQ(ids(all.goods->value("4")), (QStringList{"4", "4"}));
    EXPECT_EQ(all.goods->value("4").first()->goodId, "g2");
    const FriendMsgNewEntityList comments = all.comments->value("4");
    EXPECT_EQ(comments.at(2)->fileType, 1);
    EXPECT_EQ(comments.at(3)->fileType, 0); // no length: a text comment
    EXPECT_EQ(comments.at(0)->sayText(), QStringLiteral("'quoted' 评论 c1"));
    EXPECT_EQ(all.infos->first()->userLevel, 1);
    EXPECT_EQ(all.infos->last()->userLevel, 0);
    EXPECT_EQ(all.infos->last()->sayText(), QStringLiteral("it's \"1\" <b>😀</b> 100%"));

    // Records take their comments and likes; the signed-in user's like is found and removed.
    qmxtest::signIn(me);
    // The record picks its own entries out of the maps of the whole result by its msgId.
    FriendMsgNewEntityPtr four = all.infos->first();
    four->addCommentItemWithDictionary(*all.comments);
    four->addGoodItemWithDictionary(*all.goods);
    four->createGoodHtmlString();
    EXPECT_TRUE(four->iSelectGood);
    // User 100 comes first because the likes kept the store's order, newest first.
    EXPECT_EQ(four->goodHtml, QStringLiteral("@(人100){100},@(人200){200}"));
    // Takes the like out of the record and out of the store, as the query below finds one like
    // where there were two. The line and iSelectGood are brought up to date by
    // createGoodHtmlString.
    EXPECT_TRUE(four->deleteSelfGood());
    four->createGoodHtmlString();
    EXPECT_FALSE(four->iSelectGood);
    EXPECT_FALSE(four->deleteSelfGood());
    EXPECT_EQ(NewFriendSQL::queryFrMsgWithUserId(me, "20").goods->value("4").size(), 1);
    FriendMsgNewEntityPtr one = all.infos->last();
    // An empty list in the map leaves the comments unset, so a post without comments is not taken
    // for one that has them.
    one->addCommentItemWithDictionary(FriendMsgNewEntityMap{{"1", {}}});
    EXPECT_FALSE(one->commentArray.has_value());

    // Deleting a post takes its comments and likes, for this account only.
    NewFriendSQL::deleteFrMsgInfo(*four, me);
    const NewFriendSQL::Result after = NewFriendSQL::queryFrMsgWithUserId(me, "20");
    EXPECT_EQ(ids(after.infos), (QStringList{"3", "1"}));
    // Comment c9 belongs to post 2, which this query does not list, so the map is empty.
    EXPECT_TRUE(after.comments->isEmpty());
    EXPECT_EQ(ids(NewFriendSQL::queryFrMsgWithUserId("999", "20").infos), QStringList{"1"});
}

TEST_F(FeedStoreTest, LikesLineWithoutAUserOrAName)
{
    auto p = post("1", "200", "20240101000001");
    // The first like has user "0" and, after the next line, no name. It adds nothing to the line
    // but its place, so the comma before the second name stays.
    p->goodArray = FriendMsgNewEntityList{item("g1", "1", "0", "1"), item("g2", "1", "5", "2")};
    p->goodArray->first()->name.clear();
    p->createGoodHtmlString();
    EXPECT_FALSE(p->iSelectGood);
    EXPECT_EQ(p->goodHtml, QStringLiteral(",@(人5){5}"));
    EXPECT_FALSE(p->deleteSelfGood());
    // A signed-in id of "0" does not count as a user: the like with the same id is neither marked
    // as one's own nor removed.
    qmxtest::signIn("0");
    p->createGoodHtmlString();
    EXPECT_FALSE(p->iSelectGood);
    EXPECT_FALSE(p->deleteSelfGood());
}

} // namespace
