// The talk-show reply parser: the content markers, file addresses, the floor and comment steps, the
// messages' parameters, the list operations, and the readings of bad values.
#include "talk/StockTalkJsonParser.h"
#include "talk/StockTalkSQLManager.h"

#include "TalkStoreFixture.h"
#include "support/Json.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

using qmxtest::json;
using talktest::Base;

// Hand-built replies, either variant maps or JSON text, go through StockTalkJsonParser, and the
// returned items are compared field by field. The maps come from speak and floorOf, and texts are
// read by the json helper first. Parsing under the "speakList" key also writes the floors to the
// store, so some tests read the rows back through StockTalkSQLManager or count them. The tests
// that expect no write count the same table again and look for an unchanged number.
class TalkParser : public talktest::TalkStoreFixture {};

// Puts the floors under the one key whose entries are also written to the store. Tests that need
// further lists add them to the returned map.
QVariantMap speak(const QVariantList &floors)
{
    return QVariantMap{{QStringLiteral("speakList"), floors}};
}

// Carries both a speakId and a commentId on purpose, so a test can see which of the two the parser
// keeps for a given list. The default user "20001" is read as somebody else, while "10001" is read
// as the user's own.
QVariantMap floorOf(const QString &content, qint64 floor = 1, const QString &userId = QStringLiteral("20001"))
{
    return QVariantMap{{"content", content}, {"floor", floor}, {"issueId", "5001"}, {"userId", userId},
                       {"userName", "老周"}, {"second", 4.5}, {"speakId", "100001"}, {"updateTime", "20261213100000"},
                       {"headurl", "http://h/1.png"}, {"isVip", 2}, {"commentId", "c9"}};
}

TEST_F(TalkParser, ContentMarkers)
{
    // One content with its expected reading. The flag face says whether faceString must be filled,
    // which happens here only for a text marker with something after it.
    struct Case {
        QString content;
        int type;
        QString expected;
        bool face;
    };
    // A marker counts only at the very start: "say [qmx_text]=ab" stays whole with type 0. The
    // picture marker also stays in place here, because only the attachment reader turns it into an
    // address. In the names, "&" becomes %26, "#" becomes %23 and "/" becomes %2F, so the name
    // remains one query value.
    const Case cases[] = {
        {"[qmx_text]=ab", 1, "ab", true},
        {"[qmx_voice]=v1.mp3", 0, Base + "?getTalkFile=v1.mp3", false},
        {"say [qmx_text]=ab", 0, "say [qmx_text]=ab", false},
        {"[qmx_img]=p.jpg", 0, "[qmx_img]=p.jpg", false},
        {"[qmx_other]=x", 0, "[qmx_other]=x", false},
        {"plain", 0, "plain", false},
        {"", 0, "", false},
        // A marker with nothing after it: no file, no address.
        {"[qmx_voice]=", 0, "", false},
        {"[qmx_text]=", 1, "", false},
        // File names are query values: "&" and "#" stay inside, "/" and ".." cannot walk a path.
        {"[qmx_voice]=a&b#c.mp3", 0, Base + "?getTalkFile=a%26b%23c.mp3", false},
        {"[qmx_voice]=../x/y.mp3", 0, Base + "?getTalkFile=..%2Fx%2Fy.mp3", false},
        {"[qmx_text]=It's \"q\" \\ <b>", 1, "It's \"q\" \\ <b>", true},
    };
    for (const Case &c : cases) {
        const auto items = StockTalkJsonParser().parsePlayItemList(speak({floorOf(c.content)}), "speakList");
        // An ASSERT and not an EXPECT, since the lines below index the first item and must not run
        // on an empty list.
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].contentType, c.type) << c.content.toStdString();
        EXPECT_EQ(items[0].content, c.expected) << c.content.toStdString();
        EXPECT_EQ(!items[0].faceString.isEmpty(), c.face) << c.content.toStdString();
    }
    // Text shown as markup is escaped.
    const auto html = StockTalkJsonParser().parsePlayItemList(speak({floorOf("[qmx_text]=<b>x</b>")}), "speakList");
    EXPECT_FALSE(html[0].faceString.contains("<b>"));
    // An empty faceString would also pass the check above. Finding the colour shows that the text
    // was really wrapped in markup.
    EXPECT_TRUE(html[0].faceString.contains("#cad5d5"));
}

// The same records are parsed under three keys, and the key alone decides what happens: floors are
// stored, comments are marked, and other keys do neither.
TEST_F(TalkParser, FloorsGoToTheStoreCommentsDoNot)
{
    QVariantMap reply = speak({floorOf("[qmx_voice]=a.mp3", 1), floorOf("[qmx_text]=hi", 2)});
    // The first comment is by "10001" and must come back as mine. The second keeps the default
    // "20001" and must not.
    reply["commentList"] = QVariantList{floorOf("[qmx_text]=mine", 1, "10001"), floorOf("[qmx_text]=his", 2)};

    const auto floors = StockTalkJsonParser().parsePlayItemList(reply, "speakList");
    ASSERT_EQ(floors.size(), 2);
    for (const auto &f : floors) {
        EXPECT_FALSE(f.isComment);
        EXPECT_FALSE(f.isMine);
        EXPECT_EQ(f.speakId, "100001");
        // The record did send commentId "c9", so an empty value shows that the floor step leaves
        // it out. Comments do the reverse: they keep "c9" and drop the speakId.
        EXPECT_TRUE(f.commentId.isEmpty());
    }
    EXPECT_EQ(count("StockTalkPlayItemList"), 2);
    // The store keeps the marker-free contents.
    const auto stored = StockTalkSQLManager::selectPlayItemByIssueId("5001", 1, 2);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].content, Base + "?getTalkFile=a.mp3");
    EXPECT_EQ(stored[1].content, "hi");

    const auto comments = StockTalkJsonParser().parsePlayItemList(reply, "commentList");
    ASSERT_EQ(comments.size(), 2);
    EXPECT_TRUE(comments[0].isComment);
    EXPECT_TRUE(comments[0].isMine);
    EXPECT_TRUE(comments[1].isComment);
    EXPECT_FALSE(comments[1].isMine);
    EXPECT_EQ(comments[0].commentId, "c9");
    EXPECT_TRUE(comments[0].speakId.isEmpty());
    // Still the two rows from the floors, so parsing the comments added none.
    EXPECT_EQ(count("StockTalkPlayItemList"), 2);

    // Any other key: neither step.
    reply["other"] = QVariantList{floorOf("x", 7, "10001")};
    const auto other = StockTalkJsonParser().parsePlayItemList(reply, "other");
    ASSERT_EQ(other.size(), 1);
    EXPECT_FALSE(other[0].isComment);
    EXPECT_FALSE(other[0].isMine);
    EXPECT_TRUE(other[0].speakId.isEmpty());
    EXPECT_EQ(count("StockTalkPlayItemList"), 2);
}

// Floor 3 differs from the helper's default of 1, and 4.5 is exact in single precision, so the
// seconds compare without a rounding allowance. The isVip value of the reply arrives as userLevel.
TEST_F(TalkParser, FloorFields)
{
    const auto items = StockTalkJsonParser().parsePlayItemList(speak({floorOf("x", 3)}), "speakList");
    ASSERT_EQ(items.size(), 1);
    const StockTalkPlayItem &f = items[0];
    EXPECT_EQ(f.floor, 3);
    EXPECT_EQ(f.issueId, "5001");
    EXPECT_DOUBLE_EQ(f.second, 4.5);
    EXPECT_EQ(f.userLevel, 2);
    EXPECT_EQ(f.userName, "老周");
    EXPECT_EQ(f.headurl, "http://h/1.png");
    EXPECT_EQ(f.updateTime, "20261213100000");
}

// Each value is pasted as raw JSON into seven fields of one reply, so floors, issues and talks
// must all read it in the same way.
TEST_F(TalkParser, BadNumbersAndValues)
{
    struct Case {
        // JSON source text, quotes included: "\"12\"" is a JSON string holding 12, while "3.7" is
        // a JSON number.
        const char *value;
        qint64 number;
        // Kept as a double but written with the f suffix where precision matters. 3.7f widened to
        // double is not 3.7, so a plain 3.7 would fail the comparison below.
        double second;
    };
    // Numbers go through the 32-bit getter and seconds through the single-precision one.
    const Case cases[] = {
        {"\"12\"", 12, 12},          {"3.7", 3, 3.7f}, {"\"abc\"", 0, 0}, {"null", 0, 0}, {"[1]", 0, 0},
        {"{\"a\":1}", 0, 0},        {"true", 1, 1},   {"4294967296", 2147483647, 4294967296.0f},
        {"\"-5\"", -5, -5},
    };
    for (const Case &c : cases) {
        const QByteArray text = QByteArray("{\"speakList\":[{\"floor\":") + c.value + ",\"second\":" + c.value +
                                "},{\"floor\":1}],\"issue\":{\"playNum\":" + c.value + ",\"commentNum\":" + c.value +
                                "},\"talk\":{\"hostId\":" + c.value + ",\"orderNum\":" + c.value + ",\"isVip\":" +
                                c.value + "}}";
        const QVariant reply = json(text.constData());
        // Stops at once if the pasted text is not valid JSON; otherwise the zero cases could pass
        // without testing the getters.
        ASSERT_TRUE(reply.isValid()) << text.constData();
        StockTalkJsonParser parser;
        const auto items = parser.parsePlayItemList(reply, "speakList");
        // The second, plain floor shows that a bad value costs neither its own record nor the one
        // after it.
        ASSERT_EQ(items.size(), 2);
        EXPECT_EQ(items[0].floor, c.number) << c.value;
        EXPECT_DOUBLE_EQ(items[0].second, c.second) << c.value;
        const StockTalkIssueItem issue = parser.parserIssueItem(reply.toMap()["issue"]);
        EXPECT_EQ(issue.playNum, c.number) << c.value;
        EXPECT_EQ(issue.commentNum, c.number) << c.value;
        const StockTalkAlbumItem talk = parser.parserAlbumItem(reply.toMap()["talk"]);
        EXPECT_EQ(talk.hostId, c.number) << c.value;
        EXPECT_EQ(talk.orderNum, c.number) << c.value;
        EXPECT_EQ(talk.userLevel, c.number) << c.value;
    }
}

// Two kinds of damage are told apart: a list that is not there or not a list gives no items, but a
// bad element inside a real list still gives one item.
TEST_F(TalkParser, ListsMissingNullObjectOrWithBadElements)
{
    // The last reply puts a single record where each list belongs. It must not be read as a list
    // of one.
    for (const char *reply : {"{}", "null", "[]", "\"x\"", R"({"speakList":null,"bannerList":null,"listenList":null,
        "hotTalk":null,"myOrderList":null})",
                              R"({"speakList":{"floor":1},"bannerList":{"talkId":"1"},"listenList":{"userId":"1"},
        "hotTalk":{"talkId":"1"},"myOrderList":{"talkId":"1"}})"}) {
        StockTalkJsonParser p;
        const QVariant r = json(reply);
        EXPECT_TRUE(p.parsePlayItemList(r, "speakList").isEmpty()) << reply;
        EXPECT_TRUE(p.parserStockTalkBannerList(r).isEmpty()) << reply;
        EXPECT_TRUE(p.parserStockTalkListenList(r).isEmpty()) << reply;
        EXPECT_TRUE(p.parserSubscribedJson(r, "hotTalk").isEmpty()) << reply;
        // With true the method reads "myOrderList", with false "myTalkList".
        EXPECT_TRUE(p.parserAlbumListByDict(r, true).isEmpty()) << reply;
        EXPECT_TRUE(p.parserIssueJson(r).isEmpty()) << reply;
        EXPECT_TRUE(p.parserAttachJson(r).isEmpty()) << reply;
        EXPECT_TRUE(p.parserStockTalkMyMsgList(r).isEmpty()) << reply;
        EXPECT_TRUE(p.parserStockTalkGuestsList(r).isEmpty()) << reply;
    }
    // Elements that are no objects read as empty records, in place.
    StockTalkJsonParser p;
    // Indexes must match the reply: the four bad elements fill places 0 to 3 and the real issue
    // stays at 4. Skipping them would shift it to 0.
    const auto issues = p.parserIssueJson(json(R"([1,"x",null,[],{"issueId":"5001"}])"));
    ASSERT_EQ(issues.size(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(issues[i].issueId.isEmpty());
        EXPECT_EQ(issues[i].playNum, 0);
    }
    EXPECT_EQ(issues[4].issueId, "5001");
    const auto guests = p.parserStockTalkGuestsList(json(R"([7,{"userId":"3","isVip":"2"}])"));
    ASSERT_EQ(guests.size(), 2);
    EXPECT_TRUE(guests[0].userId.isEmpty());
    // The level came as the text "2" and is still read as a number.
    EXPECT_EQ(guests[1].userLevel, 2);
    const auto comments = p.parsePlayItemList(json(R"({"commentList":[null]})"), "commentList");
    ASSERT_EQ(comments.size(), 1);
    EXPECT_TRUE(comments[0].content.isEmpty());
    // A null comment has no user id, and the missing id must not count as the user's own.
    EXPECT_FALSE(comments[0].isMine);
}

TEST_F(TalkParser, AttachmentsAndBanners)
{
    StockTalkJsonParser p;
    // In an attachment the floor is kept as text, so the number 3 becomes "3", unlike the numeric
    // floor of a play item.
    const auto attach = p.parserAttachJson(json(R"([{"attachId":"100001","content":"[qmx_img]=p1.jpg","issueId":"5001",
        "updateTime":"t","floor":3},{"content":"[qmx_img"},{"content":"[qmx_img]=a&b.jpg"}])"));
    ASSERT_EQ(attach.size(), 3);
    EXPECT_EQ(attach[0].content, Base + "?getTalkFile=p1.jpg");
    EXPECT_EQ(attach[0].floor, "3");
    EXPECT_EQ(attach[0].attachId, "100001");
    // Shorter than the marker: no name, no address.
    EXPECT_TRUE(attach[1].content.isEmpty());
    EXPECT_EQ(attach[2].content, Base + "?getTalkFile=a%26b.jpg");

    const auto banners = p.parserStockTalkBannerList(json(R"({"bannerList":[{"bannerDesc":"d","bannerId":"1",
        "bannerUrl":"http://b/1.jpg","talkId":"301","talkName":"ignored"}]})"));
    ASSERT_EQ(banners.size(), 1);
    EXPECT_EQ(banners[0].bannerDesc, "d");
    EXPECT_EQ(banners[0].bannerUrl, "http://b/1.jpg");
    EXPECT_EQ(banners[0].talkId, "301");
    // The reply does send a talkName, but the banner reader leaves it empty.
    EXPECT_TRUE(banners[0].talkName.isEmpty());

    const auto listeners = p.parserStockTalkListenList(json(R"({"listenList":[{"headurl":"h","name":"n","userId":"7",
        "isVip":1}]})"));
    ASSERT_EQ(listeners.size(), 1);
    EXPECT_EQ(listeners[0].name, "n");
    EXPECT_EQ(listeners[0].userId, "7");
    EXPECT_EQ(listeners[0].userLevel, 1);
}

// The isNew flag is not part of the reply, so the same reply can give different answers before and
// after the store is changed.
TEST_F(TalkParser, ColumnsLearnWhetherTheyAreNew)
{
    const QVariant reply = json(R"({"myOrderList":[{"talkId":"301","lastUpdateTime":"1","talkName":"A"}],
        "myTalkList":[{"talkId":"302","lastUpdateTime":"1"}],
        "hotTalk":[{"talkId":"303","userName":"u","headurl":"h","talkDesc":"d"}]})");
    StockTalkJsonParser p;
    const auto ordered = p.parserAlbumListByDict(reply, true);
    ASSERT_EQ(ordered.size(), 1);
    EXPECT_EQ(ordered[0].talkId, "301");
    EXPECT_TRUE(ordered[0].isNew);
    // Clears the flag for talk 301 in the store. The reply parsed next is the same object, so only
    // the store can explain the changed result.
    StockTalkSQLManager::setAlbumItemIsNew(false, true, "301");
    EXPECT_FALSE(p.parserAlbumListByDict(reply, true)[0].isNew);
    const auto hosted = p.parserAlbumListByDict(reply, false);
    ASSERT_EQ(hosted.size(), 1);
    EXPECT_EQ(hosted[0].talkId, "302");
    EXPECT_TRUE(hosted[0].isNew);
    const auto hot = p.parserSubscribedJson(reply, "hotTalk");
    ASSERT_EQ(hot.size(), 1);
    EXPECT_EQ(hot[0].userName, "u");
    EXPECT_EQ(hot[0].talkDesc, "d");
    // Talk 303 has not been seen before either, yet the list read by key does not mark it as new.
    EXPECT_FALSE(hot[0].isNew);
}

// The params field is JSON held inside a string, so it is parsed a second time within the message.
// Bad inner text must leave the derived fields empty without harming the rest of the message.
TEST_F(TalkParser, MessageParameters)
{
    struct Case {
        QString params;
        QString voice, issueId, talkId;
        double second;
    };
    // The numeric issueId 5002 must come out as the text "5002". "[qmx" is shorter than the voice
    // marker and gives no address, and a replyComment that is a plain string gives neither voice
    // nor seconds.
    const Case cases[] = {
        {R"({"issueId":"5001","talkId":"301"})", "", "5001", "301", 0},
        {R"({"replyComment":{"content":"[qmx_voice]=c1.mp3","second":6.5},"issueId":5002})",
         Base + "?getTalkFile=c1.mp3", "5002", "", 6.5},
        {R"({"replyComment":{"content":"[qmx"}})", "", "", "", 0},
        {R"({"replyComment":"x"})", "", "", "", 0},
        {R"(["issueId"])", "", "", "", 0},
        {"not json", "", "", "", 0},
        {"", "", "", "", 0},
    };
    for (const Case &c : cases) {
        QVariantMap m{{"msgId", "9"}, {"params", c.params}, {"fromUid", "0"}, {"isVip", "3"}, {"pview", "StockTalkPlayVC"}};
        const StockTalkMyMsgItem item = StockTalkJsonParser().parserStockTalkMyMsgItem(m);
        EXPECT_EQ(item.voiceContent, c.voice) << c.params.toStdString();
        EXPECT_EQ(item.issueId, c.issueId) << c.params.toStdString();
        EXPECT_EQ(item.talkId, c.talkId) << c.params.toStdString();
        EXPECT_DOUBLE_EQ(item.second, c.second) << c.params.toStdString();
        // The raw text is kept as it came, even when it could not be parsed.
        EXPECT_EQ(item.params, c.params);
        EXPECT_EQ(item.userLevel, 3);
        EXPECT_EQ(item.pview, "StockTalkPlayVC");
        // The sender "0" stands for nobody here and becomes an empty userId.
        EXPECT_TRUE(item.userId.isEmpty());
    }
}

TEST_F(TalkParser, LongAndOddContents)
{
    // 102400 characters, each three bytes in UTF-8, followed by a quote, a double quote and a
    // backslash. These would upset a store that pasted contents into its SQL or cut long texts, so
    // the same string must come back from both the parser and the table.
    const QString big = QString(100 * 1024, QChar(u'好')) + "'\"\\";
    const auto items = StockTalkJsonParser().parsePlayItemList(speak({floorOf("[qmx_text]=" + big, 1)}), "speakList");
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].content, big);
    const auto stored = StockTalkSQLManager::selectPlayItemByIssueId("5001", 1, 1);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].content, big);
}

} // namespace
