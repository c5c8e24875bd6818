// The community's records and their parser: every operation's rules, the entities' texts, the
// cache forms read back, the short copy, and replies of every bad shape.
#include "community/ZizidoZiduraFollowEntity.h"
#include "community/ZizidoZiduraFollowUserEntity.h"
#include "community/ZizidoZiduraPlazaRecordParser.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Checks the post parser, its text helpers and the entity classes by feeding them small JSON
// objects and comparing the fields that come out. Most tests walk a table of cases and stream the
// input into the failure message, so a broken row names itself. Each test builds its own parser
// and entities, so the tests can run in any order. json() turns a literal into the map the parser
// takes; text that is not a JSON object gives an empty map, so a typo in a literal shows up as
// blank fields and not as a parse error.
QVariantMap json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).toVariant().toMap(); }

} // namespace

// The type text picks typeIndex: text 1, img 2, share 3, anything else 0. An empty or missing say
// is filled with a default for shares and pictures, while a text post keeps its empty say.
TEST(PlazaRecordParserTest, PostsOfEachKind)
{
    // The content of a picture post is itself JSON written inside a JSON string, hence the escaped
    // quotes. "min" holds the thumbnail addresses and "max" the full-size ones; the two lists are
    // counted separately and may differ in length, as in the row with 2 and 1.
    const struct {
        const char *object;
        int typeIndex;
        const char *say;
        int thumbnails;
        int pictures;
        bool showPictures;
    } cases[] = {
        {R"({"type":"text","say":""})", 1, "", 0, 0, false},
        {R"({"type":"share","say":""})", 3, "转发", 0, 0, false},
        {R"({"type":"img"})", 2, "分享图片", 0, 0, false},
        {R"({"type":"img","say":"图","content":"{\"min\":[\"http://a/1\",\"http://a/2\"],\"max\":[\"http://a/3\"]}"})", 2,
         "图", 2, 1, true},
        // Too short to be content, or no JSON: a picture post without pictures.
        {R"({"type":"img","content":"{\"min\":1}"})", 2, "分享图片", 0, 0, false},
        {R"({"type":"img","content":"not json at all"})", 2, "分享图片", 0, 0, false},
        // Full-size pictures without thumbnails show no strip.
        {R"({"type":"img","content":"{\"min\":[],\"max\":[\"http://a/3\"]}"})", 2, "分享图片", 0, 1, false},
        // Only texts are addresses.
        {R"({"type":"img","content":"{\"min\":[1,2,null],\"max\":[3]}"})", 2, "分享图片", 0, 0, false},
        {R"({"type":"video","say":"x"})", 0, "x", 0, 0, false},
    };
    // One parser serves every row, so the rows with 0 pictures after the one with 2 also show that
    // nothing is carried over from an earlier post.
    ZizidoZiduraPlazaRecordParser parser;
    for (const auto &c : cases) {
        const ZizidoZiduraPlazaRecord r = parser.parserPlazaLandlord(json(c.object), true);
        EXPECT_EQ(r.typeIndex, c.typeIndex) << c.object;
        EXPECT_EQ(r.say, QString::fromUtf8(c.say)) << c.object;
        EXPECT_EQ(r.imageMinUrlArray.size(), c.thumbnails) << c.object;
        EXPECT_EQ(r.imageMaxUrlArray.size(), c.pictures) << c.object;
        // The flag follows the thumbnails and not the full-size list: an empty "min" with one
        // address in "max" gives 1 picture but no strip.
        EXPECT_EQ(r.isShowPictureView, c.showPictures) << c.object;
        // The four record kinds carry their own number here: 0 for a top post, 1 for a post, 2 for
        // a follow, 3 for a comment.
        EXPECT_EQ(r.plazaIndexType, 1);
        EXPECT_EQ(r.floor, 1);
        // With true as the second argument the source object is kept whole in jsonDic; the
        // four-argument call in the next test ends in false and leaves it empty.
        EXPECT_EQ(r.jsonDic, json(c.object));
    }
}

TEST(PlazaRecordParserTest, FieldsNumbersAsTextsAndQuotes)
{
    ZizidoZiduraPlazaRecordParser parser;
    // Numbers arrive both as texts and as numbers, and each must land in the field's own type: "3"
    // becomes goodNum 3, while favorId 33 becomes the text "33". The squareId 5000000123 is larger
    // than 32 bits can hold, so a narrower field would fail here.
    const QVariantMap object{{"squareId", "5000000123"}, {"userId", 7}, {"userName", "老王"}, {"headurl", "http://h/1"},
                             {"type", "text"}, {"say", "it's 'ok' “已有”"}, {"content", "a'b"},
                             {"createTime", "20240701145800"}, {"updateTime", "20240701150000"},
                             {"favorTime", "20240702"}, {"favorId", 33}, {"goodNum", "3"}, {"followNum", 2},
                             {"isGood", "1"}, {"isVip", "1"}, {"goodNames", "甲,乙"}};
    const ZizidoZiduraPlazaRecord r = parser.parserPlazaLandlord(object, QStringLiteral("white"), true, false);
    EXPECT_EQ(r.squareId, 5000000123LL);
    EXPECT_EQ(r.userId, 7);
    // Each straight single quote is replaced by one “, at the end of a word as well as at its
    // start, so 'ok' becomes “ok“. Curly quotes already in the text stay as they are.
    EXPECT_EQ(r.say, QStringLiteral("it“s “ok“ “已有”"));
    EXPECT_EQ(r.content, QStringLiteral("a“b"));
    EXPECT_EQ(r.shareParam, QStringLiteral("a'b")); // the raw content
    EXPECT_EQ(r.favorId, "33");
    EXPECT_EQ(r.favoriteTime, "20240702");
    EXPECT_EQ(r.goodNum, 3);
    EXPECT_EQ(r.followNum, 2);
    EXPECT_TRUE(r.isGood);
    // userLevel is filled from isVip; there is no key of its own for it in the object.
    EXPECT_EQ(r.userLevel, 1);
    EXPECT_EQ(r.goodNames, QStringLiteral("甲,乙"));
    EXPECT_TRUE(r.jsonDic.isEmpty());
    // The detail variant must clean the say in the same way, or a post would read differently in
    // the list and on its own screen.
    EXPECT_EQ(parser.parserPlazaLandlordForDetail(object).say, r.say);

    // A shared post carries its card in the nested content: icon, title, text, target screen and
    // parameters. The "&nbsp" marks here have no semicolon and are dropped without leaving a
    // space, so "a&nbspb&nbsp" becomes "ab".
    const QVariantMap shared = json(
        R"({"type":"share","content":"{\"headOrLogo\":\"http://i/1\",\"title\":\"标题\",\"content\":\"a&nbspb&nbsp\",\"pview\":\"F10DetailsViewController\",\"params\":{\"fullcode\":\"sh600000\"}}"})");
    const ZizidoZiduraPlazaRecord s = parser.parserPlazaLandlord(shared, true);
    EXPECT_EQ(s.shareIcon, "http://i/1");
    EXPECT_EQ(s.shareTitle, QStringLiteral("标题"));
    EXPECT_EQ(s.shareContent, "ab");
    EXPECT_EQ(s.pview, "F10DetailsViewController");
    // The parameters are compared as a parsed object, so spacing in the written JSON text does not
    // matter.
    EXPECT_EQ(QJsonDocument::fromJson(s.shareParam.toUtf8()).object(), QJsonObject({{"fullcode", "sh600000"}}));
}

TEST(PlazaRecordParserTest, BadObjectsNeverFailAndLoseNothing)
{
    ZizidoZiduraPlazaRecordParser parser;
    const QString longSay(10000, QChar(0x6da8));
    // Four values that are not maps, then a map with null fields and a number as its type. Each
    // must act like an object without usable fields: ids 0, texts empty, typeIndex 0.
    const QVariant bad[] = {QVariant(), QVariant(3), QVariant(QStringLiteral("x")), QVariant(QVariantList{1}),
                            QVariant(QVariantMap{{"squareId", QVariant()}, {"say", QVariant()}, {"type", 5}})};
    for (const QVariant &object : bad) {
        const ZizidoZiduraPlazaRecord r = parser.parserPlazaLandlord(object, true);
        EXPECT_EQ(r.squareId, 0);
        EXPECT_EQ(r.typeIndex, 0);
        EXPECT_TRUE(r.say.isEmpty());
        EXPECT_EQ(parser.parserPlazaFollow(object).commentArray.size(), 0);
        // Without a name the author tag is empty, so only the separator ": " is left in front of
        // the empty say.
        EXPECT_EQ(parser.parserComment(object).htmlSay, ": ");
        EXPECT_EQ(parser.parserGood(object).createTime, "");
        EXPECT_TRUE(parser.parserPlazaTop(object).isTop);
    }
    // Markup, emoji and long texts stay as typed.
    for (const QString &say : {QStringLiteral("<a href='x'>点</a>"), QStringLiteral("😂🇨🇳 [微笑]"), longSay}) {
        // Cleaning swaps one character for one, so the size must stay equal even where quotes
        // change, as in the link. The 10000-character text would show any cutting, and the emoji
        // any loss of half a surrogate pair.
        const ZizidoZiduraPlazaRecord r = parser.parserPlazaLandlord(QVariantMap{{"say", say}, {"type", "text"}}, true);
        EXPECT_EQ(r.say, ZizidoZiduraPlazaRecordParser::quoteCleaned(say));
        EXPECT_EQ(r.say.size(), say.size());
    }
}

TEST(PlazaRecordParserTest, TopPostsLikesFollowsAndComments)
{
    ZizidoZiduraPlazaRecordParser parser;
    // A top post has a title and no say; the parser puts the title into say, with the quotes
    // cleaned.
    const ZizidoZiduraPlazaRecord top =
        parser.parserPlazaTop(json(R"({"squareId":9,"isVip":1,"title":"置顶'帖","updateTime":"20240701"})"));
    EXPECT_TRUE(top.isTop);
    EXPECT_EQ(top.plazaIndexType, 0);
    EXPECT_EQ(top.say, QStringLiteral("置顶“帖"));
    // Writing back puts say under "title" again. The quote stays in its cleaned form, so the
    // result differs from the input in that one character.
    EXPECT_EQ(top.topToJson(), json(R"({"squareId":9,"isVip":1,"title":"置顶“帖","updateTime":"20240701"})"));

    const ZizidoZiduraPlazaRecord like =
        parser.parserGood(json(R"({"userId":"5","userName":"A","squareId":9,"updateTime":"20240703","createTime":"x"})"));
    // The time of a like comes from updateTime; the "x" given as createTime is ignored.
    EXPECT_EQ(like.createTime, "20240703");
    EXPECT_EQ(like.squareId, 9);

    // A voice needs the "[qmx_voice]=" prefix and then exactly two parts around a comma, file and
    // seconds. One part, three parts or a missing prefix leave both fields empty and fileType 0.
    // The last row has a second "=" inside the address, so the text may not simply be split at
    // "=".
    const struct {
        const char *fUrl;
        bool voice;
        const char *file;
        const char *seconds;
    } voices[] = {
        {"[qmx_voice]=v.mp3,12", true, "v.mp3", "12"},
        {"[qmx_voice]=v.mp3", false, "", ""},
        {"[qmx_voice]=a,b,c", false, "", ""},
        {"   ", false, "", ""},
        {"v.mp3,12", false, "", ""},
        {"[qmx_voice]=http://h/?getTalkFile=v.mp3,3", true, "http://h/?getTalkFile=v.mp3", "3"},
    };
    for (const auto &v : voices) {
        // The nested comment list goes through the same rules as single comments, so its one entry
        // must come out with a finished htmlSay.
        const QVariantMap object{{"fUrl", v.fUrl}, {"say", "说"}, {"floor", "3"}, {"commentNum", 1},
                                 {"commentList", QVariantList{QVariantMap{{"userName", "B"}, {"userId", 6}, {"say", "x"}}}}};
        const ZizidoZiduraPlazaRecord follow = parser.parserPlazaFollow(object);
        EXPECT_EQ(follow.fileType, v.voice ? 1 : 0) << v.fUrl;
        EXPECT_EQ(follow.fUrl, QString::fromLatin1(v.file)) << v.fUrl;
        EXPECT_EQ(follow.voiceLength, QString::fromLatin1(v.seconds)) << v.fUrl;
        EXPECT_EQ(follow.plazaIndexType, 2);
        EXPECT_EQ(follow.floor, 3);
        ASSERT_EQ(follow.commentArray.size(), 1);
        EXPECT_EQ(follow.commentArray.first().htmlSay, "@(B){6}: x");
    }

    // The reply part appears only when both the name and the id of the answered user are there; a
    // blank id " " counts as missing. An empty author name drops the whole tag, id included. A
    // voice comment shows no say, even when the object has one.
    const struct {
        const char *object;
        const char *htmlSay;
    } comments[] = {
        {R"({"userName":"A","userId":5,"replyName":"B","replyId":"6","say":"X"})", "@(A){5} 回复 @(B){6}: X"},
        {R"({"userName":"A","userId":5,"say":"X"})", "@(A){5}: X"},
        {R"({"userName":"A","userId":5,"replyName":"B","replyId":" ","say":"X"})", "@(A){5}: X"},
        {R"({"userName":"","userId":5,"say":"X"})", ": X"},
        {R"({"userName":"A","userId":5,"say":"it's"})", "@(A){5}: it“s"},
        {R"({"userName":"A","userId":5,"fUrl":"[qmx_voice]=v.amr,4","say":"ignored"})", "@(A){5}: "},
    };
    for (const auto &c : comments) {
        const ZizidoZiduraPlazaRecord comment = parser.parserComment(json(c.object));
        EXPECT_EQ(comment.htmlSay, QString::fromUtf8(c.htmlSay)) << c.object;
        EXPECT_EQ(comment.plazaIndexType, 3);
        // Building the text again from a finished record must give what the parser stored in
        // htmlSay. For the voice row the expected text is written out, and it still ends after ":
        // " because the say is left out.
        EXPECT_EQ(ZizidoZiduraPlazaRecordParser::userCommentForHtmlWithRecord(&comment, 14),
                  comment.fileType ? QStringLiteral("@(A){5}: ") : comment.htmlSay)
            << c.object;
    }
    // A null record is allowed and gives an empty text.
    EXPECT_EQ(ZizidoZiduraPlazaRecordParser::userCommentForHtmlWithRecord(nullptr), "");
    // The tag has the form @(name){id}. A blank name gives nothing at all, while a missing id
    // still leaves the plain name.
    EXPECT_EQ(ZizidoZiduraPlazaRecordParser::appendUserName(" ", "5"), "");
    EXPECT_EQ(ZizidoZiduraPlazaRecordParser::appendUserName("A", ""), "A");
    EXPECT_EQ(ZizidoZiduraPlazaRecordParser::appendUserName("A", "5"), "@(A){5}");
}

TEST(PlazaRecordParserTest, CacheFormsReadBackToEqualRecordsAndTheShortCopyKeepsElevenTexts)
{
    ZizidoZiduraPlazaRecordParser parser;
    // One text, one picture and one shared post, since each kind fills different fields from
    // content and all must survive the cache.
    const char *objects[] = {
        R"({"squareId":5000000001,"userId":10003,"userName":"江南价投","headurl":"http://h/1","type":"text",
            "say":"it's “好” #涨停#","createTime":"20240701","updateTime":"20240702","followNum":2,"goodNum":4,
            "goodNames":"甲","isGood":1,"favorId":"9","favorTime":"20240703","isVip":1,"content":""})",
        R"({"squareId":12,"userId":1,"type":"img","say":"","content":"{\"min\":[\"http://a/1\"],\"max\":[\"http://a/2\"]}"})",
        R"({"squareId":13,"userId":1,"type":"share","say":"x","content":"{\"title\":\"t\",\"content\":\"c\",\"params\":{\"a\":1},\"pview\":\"P\"}"})",
    };
    for (const char *text : objects) {
        const ZizidoZiduraPlazaRecord first = parser.parserPlazaLandlord(json(text), true);
        // The written form goes back through the same parser as a server reply. Rules such as
        // quote cleaning and default says therefore run twice, and the second run must change
        // nothing: "it's" becomes "it“s" once and then stays.
        const ZizidoZiduraPlazaRecord again = parser.parserPlazaLandlord(first.normalToJson(), true);
        const QStringList keys = first.normalToJson().keys();
        // The number of keys is the same for each kind of post; a field added to the cache form
        // needs this number changed too.
        EXPECT_EQ(keys.size(), 16);
        EXPECT_EQ(again.squareId, first.squareId) << text;
        EXPECT_EQ(again.say, first.say) << text;
        EXPECT_EQ(again.content, first.content) << text;
        EXPECT_EQ(again.typeIndex, first.typeIndex) << text;
        EXPECT_EQ(again.imageMaxUrlArray, first.imageMaxUrlArray) << text;
        EXPECT_EQ(again.shareTitle, first.shareTitle) << text;
        EXPECT_EQ(again.isGood, first.isGood) << text;
        EXPECT_EQ(again.favorId, first.favorId) << text;
        EXPECT_EQ(again.favoriteTime, first.favoriteTime) << text;
        EXPECT_EQ(again.goodNum, first.goodNum) << text;
        EXPECT_EQ(again.userLevel, first.userLevel) << text;
        // Comparing the complete written forms also covers the keys that have no line of their own
        // above.
        EXPECT_EQ(again.normalToJson(), first.normalToJson()) << text;
    }

    // The picture post is used because its full-size list is not empty, so an empty list in the
    // short copy proves that it was left out.
    ZizidoZiduraPlazaRecord full = parser.parserPlazaLandlord(json(objects[1]), true);
    full.htmlSay = "h";
    full.squareFollowId = "f";
    full.goodNum = 5;
    // copy() is not a full copy: it keeps texts such as userId, say and htmlSay but resets the
    // counts, the pictures and even squareId, which goes from 12 to 0. Code that needs the post's
    // id or likes must use plain assignment, as fullCopy does below.
    const ZizidoZiduraPlazaRecord shortCopy = full.copy();
    EXPECT_EQ(shortCopy.userId, full.userId);
    EXPECT_EQ(shortCopy.say, full.say);
    EXPECT_EQ(shortCopy.htmlSay, "h");
    EXPECT_EQ(shortCopy.squareFollowId, "f");
    EXPECT_EQ(shortCopy.floor, 1);
    EXPECT_EQ(shortCopy.goodNum, 0);
    EXPECT_EQ(shortCopy.squareId, 0);
    EXPECT_TRUE(shortCopy.imageMaxUrlArray.isEmpty());
    EXPECT_TRUE(shortCopy.shareTitle.isEmpty());
    const ZizidoZiduraPlazaRecord fullCopy = full;
    EXPECT_EQ(fullCopy.goodNum, 5);
    EXPECT_EQ(fullCopy.imageMaxUrlArray, full.imageMaxUrlArray);

    // The user's id is a number in the record and a text in UserInfo, so 10003 becomes "10003".
    const UserInfo user = parser.parserPlazaLandlord(json(objects[0]), true).createUserInfo();
    EXPECT_EQ(user.userId, "10003");
    EXPECT_EQ(user.name, QStringLiteral("江南价投"));
    EXPECT_EQ(user.headurl, "http://h/1");
    EXPECT_EQ(user.userLevel, 1);
}

TEST(PlazaEntityTest, ActivitiesNoticesCommentsAndUsersSayWhatHappened)
{
    // The type may be a number or a text and selects the wording. Only type 1 adds the content
    // after a colon, and an unknown type such as 7 gives an empty text.
    const struct {
        const char *object;
        const char *content;
    } activities[] = {
        {R"({"type":0})", "发表"},
        {R"({"type":"1","content":"好文"})", "评论:好文"},
        {R"({"type":2})", "赞过"},
        {R"({"type":3})", "关注了"},
        {R"({"type":4})", "收藏"},
        {R"({"type":7})", ""},
    };
    for (const auto &a : activities) {
        ZizidoZiduraFollowEntity e;
        e.initWithJson(json(a.object));
        EXPECT_EQ(e.content, QString::fromUtf8(a.content)) << a.object;
    }
    // The nested post follows the same rules as a listed one: the picture type gives 2, its empty
    // say is filled in, and the first thumbnail becomes squareImage. Counts turn into texts here
    // (3 to "3"), while stockAge "2" turns into the number 2.
    ZizidoZiduraFollowEntity withPost;
    withPost.initWithJson(json(R"({"type":0,"squareChildItem":{"type":"img","say":"","content":"{\"min\":[\"http://a/1\"]}","goodNum":3},
                                   "userChildItem":{"userName":"B","userId":"6","stockAge":"2","investmentStyle":3,"sex":1,"atMyCount":"4"}})"));
    EXPECT_EQ(withPost.squareType, 2u);
    EXPECT_EQ(withPost.squareSay, QStringLiteral("分享图片"));
    EXPECT_EQ(withPost.squareImage, "http://a/1");
    EXPECT_EQ(withPost.squareGoodNum, "3");
    EXPECT_EQ(withPost.followUserName, "B");
    EXPECT_EQ(withPost.followUserGuLingType, 2u);
    EXPECT_EQ(withPost.followUserTouZiType, 3u);
    EXPECT_EQ(withPost.followAtMyNum, "4");
    ZizidoZiduraFollowEntity shared;
    shared.initWithJson(json(R"({"squareChildItem":{"type":"share","content":"{\"title\":\"T\",\"headOrLogo\":\"i\"}"},"userChildItem":{}})"));
    // A share without a say reads 分享 here but 转发 in the post parser; the two defaults differ, so
    // they cannot be merged into one constant.
    EXPECT_EQ(shared.squareSay, QStringLiteral("分享"));
    EXPECT_EQ(shared.squareShareTitle, "T");
    EXPECT_EQ(shared.followUserName, "");

    // msgType 0 to 3 select the notice text. For the other value shown, 5, the wording comes from
    // type as for activities, so type 2 gives 赞过 again.
    const struct {
        const char *object;
        const char *content;
    } notices[] = {
        {R"({"msgType":0,"type":0})", "评论了你的贴子"}, {R"({"msgType":1})", "回复了你的跟贴"},
        {R"({"msgType":2})", "赞了你的贴子"},          {R"({"msgType":3})", "关注了你"},
        {R"({"msgType":5,"type":2})", "赞过"},
    };
    for (const auto &n : notices) {
        ZizidoZiduraMyMessageEntity e;
        e.initWithJson(json(n.object));
        EXPECT_EQ(e.content, QString::fromUtf8(n.content)) << n.object;
    }
    // The prefix needs both a name and an id other than 0; if either is missing, the say stands
    // alone.
    const struct {
        const char *object;
        const char *content;
    } mine[] = {
        {R"({"say":"好","replyTo":"B","replyId":6})", "回复 B :好"},
        {R"({"say":"好","replyTo":"B","replyId":0})", "好"},
        {R"({"say":"好","replyTo":"","replyId":6})", "好"},
    };
    for (const auto &m : mine) {
        ZizidoZiduraMyCommentEntity e;
        e.initWithJson(json(m.object));
        EXPECT_EQ(e.content, QString::fromUtf8(m.content)) << m.object;
    }
    // userName wins over name, which is used only when userName is absent. An empty description
    // and a missing one both give the same placeholder sentence.
    const struct {
        const char *object;
        const char *name;
        const char *description;
    } users[] = {
        {R"({"userName":"A","name":"N","selfDescription":"hi"})", "A", "hi"},
        {R"({"name":"N","selfDescription":""})", "N", "Ta没有写下个人描述"},
        {R"({"userId":"5"})", "", "Ta没有写下个人描述"},
    };
    for (const auto &u : users) {
        ZizidoZiduraFollowUserEntity e;
        e.initWithJson(json(u.object));
        EXPECT_EQ(e.name, QString::fromUtf8(u.name)) << u.object;
        EXPECT_EQ(e.selfDescription, QString::fromUtf8(u.description)) << u.object;
    }
}
