// The chat reply parser: topic lists, messages and their content tags, created topics and the
// user readers, on good and on hostile replies.
#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"

#include <QJsonDocument>

#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

namespace {

// Runs the cases on the scratch database fixture because the created-topic test makes the parser
// write through ChatSQLModel and then reads the rows back.
class ChatParserTest : public qmxtest::ScratchDatabaseTest {};

// Builds one complete message object. The content is a QVariant so that a test can pass an object
// where text belongs, and the default writer "20" differs from the "10" the tests pass as the
// signed-in user, so a message counts as someone else's unless the test says otherwise.
QVariantMap message(const QVariant &content, const QString &userId = "20")
{
    return {{"userId", userId},       {"userName", "张三"},          {"headurl", "http://h/20.png"},
            {"timeFormat", "09:30"},  {"time", "20250102093000"},    {"recordId", "501"},
            {"chatTopicId", "77"},    {"isVip", "1"},                {"content", content}};
}

TEST_F(ChatParserTest, MessageReadsEveryField)
{
    // The bracketed word sits behind other text and is no content tag, so the whole string has to
    // come through as it was sent.
    const ChatDetailItem item = ChatJonsParser().parserChatDetailItem(message("你好[微笑]"), "10");
    EXPECT_EQ(item.userId, "20");
    EXPECT_EQ(item.userName, "张三");
    EXPECT_EQ(item.headurl, "http://h/20.png");
    EXPECT_EQ(item.timeFormat, "09:30");
    EXPECT_EQ(item.time, "20250102093000");
    EXPECT_EQ(item.recordId, "501");
    EXPECT_EQ(item.chatTopicId, "77");
    // The reply carries isVip as the text "1"; the item holds it as a number under another name,
    // userLevel.
    EXPECT_EQ(item.userLevel, 1);
    EXPECT_EQ(item.contentType, ChatDetailItem::Text);
    EXPECT_EQ(item.content, "你好[微笑]");
    EXPECT_FALSE(item.isMine);
    // Neither of these comes from a plain text message: dict is filled for unknown tags with an
    // object body, and localId has no counterpart in the reply.
    EXPECT_TRUE(item.dict.isEmpty());
    EXPECT_TRUE(item.localId.isEmpty());
}

TEST_F(ChatParserTest, ContentTagsGiveTheKindAndOnlyTheFrontCounts)
{
    const QString stock = R"({"title":"浦发银行放量","fullcode":"sh600000","msgTime":"20250102093000"})";
    // Each row gives the raw content, the expected contentType as a number, what is left of the
    // content once the tag is cut, and the decoded title. Kind 3 is plain text and keeps its
    // content whole; kind 0 is an unknown tag. In "[qmx_x]=]={\"title\":1}" the first "]=" ends
    // the tag, so the body is "]={\"title\":1}", which is no valid JSON and leaves the title
    // empty.
    const struct {
        QString content;
        int kind;
        QString body;
        QString title; // of kind 0's decoded body
    } cases[] = {
        {"[qmx_voice]=a_1.amr", 1, "a_1.amr", ""},
        {"[qmx_img]=p_2.jpg", 2, "p_2.jpg", ""},
        {"[qmx_paper]={\"title\":\"t\"}", 4, "{\"title\":\"t\"}", ""},
        {"[qmx_indexshare]={}", 5, "{}", ""},
        {"[qmx_f10details]={}", 6, "{}", ""},
        {"[qmx_msgstock]=" + stock, 7, stock, ""},
        {"[qmx_news]={\"articleId\":\"9\"}", 9, "{\"articleId\":\"9\"}", ""},
        // Not at the very front: a text, space included.
        {" [qmx_voice]=a.amr", 3, " [qmx_voice]=a.amr", ""},
        {"看这个[qmx_img]=p.jpg", 3, "看这个[qmx_img]=p.jpg", ""},
        // The tag is exact: a prefix of it is no tag.
        {"[qmx_img]", 3, "[qmx_img]", ""},
        // An unknown tag: the JSON after the first "]=".
        {"[qmx_vote]={\"title\":\"投票\",\"id\":3}", 0, "{\"title\":\"投票\",\"id\":3}", "投票"},
        {"[qmx_x]=]={\"title\":1}", 0, "]={\"title\":1}", ""},
        // Unknown tags whose body is no object: nothing decoded.
        {"[qmx_vote]=not json", 0, "not json", ""},
        {"[qmx_vote]=[1,2]", 0, "[1,2]", ""},
        {"[qmx_vote]=", 0, "", ""},
        // No "]=" anywhere: the whole text stays a text.
        {"[qmx_什么都不是", 3, "[qmx_什么都不是", ""},
        {"[qmx_", 3, "[qmx_", ""},
        {"", 3, "", ""},
    };
    for (const auto &c : cases) {
        // Puts the row's content into any failure message, since all rows share the same
        // expectations.
        SCOPED_TRACE(c.content.toStdString());
        const ChatDetailItem item = ChatJonsParser().parserChatDetailItem(message(c.content), "10");
        EXPECT_EQ(item.contentType, c.kind);
        EXPECT_EQ(item.content, c.body);
        // Checked for the known tags as well: the paper row has a title inside its JSON, yet
        // item.title must stay empty because the parser doesn't decode that body.
        EXPECT_EQ(item.title, c.title);
        if (c.kind != 0) {
            EXPECT_TRUE(item.dict.isEmpty()) << "the store fills tagged bodies when it reads them back";
        }
    }
    // The loop looks at the title alone, so this repeats the vote row to show that the other keys
    // of the decoded object reach dict too.
    const ChatDetailItem vote = ChatJonsParser().parserChatDetailItem(message("[qmx_vote]={\"title\":\"投票\",\"id\":3}"), "10");
    EXPECT_EQ(vote.dict.value("id").toLongLong(), 3);
}

TEST_F(ChatParserTest, IsMineComparesTheIdsExactly)
{
    // The ids are compared as text, not as numbers: "010" and "10" differ in both directions, and
    // so does "10 " with its trailing space. The integer 10 matches because it turns into the text
    // "10" first. A null writer reads as empty text and therefore equals an empty signed-in id.
    const struct {
        QVariant writer;
        QString me;
        bool mine;
    } cases[] = {{"10", "10", true}, {"010", "10", false}, {"10", "010", false}, {10, "10", true},
                 {"10 ", "10", false}, {QVariant(), "", true}, {"", "10", false}};
    for (const auto &c : cases) {
        QVariantMap m = message("x");
        // Replaces the writer that message() put in; insert() on a map overwrites the existing
        // key.
        m.insert("userId", c.writer);
        EXPECT_EQ(ChatJonsParser().parserChatDetailItem(m, c.me).isMine, c.mine)
            << c.writer.toString().toStdString() << " / " << c.me.toStdString();
    }
}

TEST_F(ChatParserTest, HostileMessagesReadWithoutLoss)
{
    // 102400 characters, three bytes each in UTF-8, to show that long content isn't cut.
    const QString big = QString(100 * 1024, QChar(u'股'));
    // A high surrogate without its low half. Converting it to UTF-8 and back would put a
    // replacement character in its place, so the equality check below also proves that the text
    // takes no such detour.
    const QString surrogate = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
    const QStringList texts{"it's \"quoted\" \\ back\\slash", "<b>markup</b><script>x()</script>", "😀👍🏽🇨🇳",
                            surrogate, big, "'; drop table ChatDetailList; --"};
    for (const QString &t : texts) {
        const ChatDetailItem item = ChatJonsParser().parserChatDetailItem(message(t), "10");
        EXPECT_EQ(item.contentType, ChatDetailItem::Text);
        // Quotes, markup and SQL must come out character for character: the parser neither escapes
        // nor strips, so whoever shows or stores the text has to treat it as raw input.
        EXPECT_EQ(item.content, t);
    }
    // Not an object, or fields of other kinds: empty fields and zeros, never a crash.
    for (const QVariant &odd : {QVariant(), QVariant(QVariantList{1, 2}), QVariant("text"), QVariant(3.7)}) {
        // None of these values is an object, so each field lookup finds nothing and the item keeps
        // its empty values, with Text as the kind for empty content.
        const ChatDetailItem item = ChatJonsParser().parserChatDetailItem(odd, "10");
        EXPECT_TRUE(item.recordId.isEmpty());
        EXPECT_EQ(item.contentType, ChatDetailItem::Text);
        EXPECT_TRUE(item.content.isEmpty());
    }
    // One message with several fields of the wrong kind: an object as content, a word as level and
    // a number as record id. The level falls back to 0 and the record id becomes the text "12".
    QVariantMap numbers = message(QVariantMap{{"a", 1}});
    numbers.insert("isVip", "abc");
    numbers.insert("recordId", 12);
    const ChatDetailItem item = ChatJonsParser().parserChatDetailItem(numbers, "10");
    EXPECT_EQ(item.userLevel, 0);
    EXPECT_EQ(item.recordId, "12");
}

TEST_F(ChatParserTest, TopicListReadsElementsInOrder)
{
    // The five elements cover a complete topic, a numeric id with a fractional count as text, a
    // fractional count as a number, and two elements that are no objects.
    const QVariantMap reply{
        {"allChatList",
         QVariantList{QVariantMap{{"chatTopicId", "5"},
                                  {"name", "张三,李四"},
                                  {"headurl", "a.png,b.png"},
                                  {"count", 3},
                                  {"chatContent", "[图片]"},
                                  {"createTime", "20250102093000"},
                                  {"isVip", 1}},
                      QVariantMap{{"chatTopicId", 6}, {"count", "3.7"}, {"isVip", "abc"}},
                      QVariantMap{{"chatTopicId", "7"}, {"count", 3.7}, {"isVip", "2"}},
                      QVariant("not an object"), QVariant()}}};
    const QList<ChatTopicItem> list = ChatJonsParser().parserChatTopicList(reply);
    // Elements that are no objects still take a place in the list, so positions match the reply.
    // The assertion must stop the test here, because the indexing below would run past a shorter
    // list.
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list[0].chatTopicId, "5");
    EXPECT_EQ(list[0].name, "张三,李四");
    EXPECT_EQ(list[0].headurl, "a.png,b.png");
    EXPECT_EQ(list[0].count, 3);
    EXPECT_EQ(list[0].chatContent, "[图片]");
    EXPECT_EQ(list[0].createTime, "20250102093000");
    EXPECT_EQ(list[0].userLevel, 1);
    // The reply has no read mark, so a topic fresh from the server starts as unread.
    EXPECT_FALSE(list[0].isRead);
    EXPECT_EQ(list[1].chatTopicId, "6");
    // Both "3.7" and 3.7 must be cut to 3. A plain QVariant::toInt() would give 0 for the text and
    // 4 for the number, so a simpler conversion in the parser would break this line or the one for
    // list[2].
    EXPECT_EQ(list[1].count, 3);
    EXPECT_EQ(list[1].userLevel, 0);
    EXPECT_EQ(list[2].count, 3);
    EXPECT_EQ(list[2].userLevel, 2);
    EXPECT_TRUE(list[3].chatTopicId.isEmpty());
    EXPECT_TRUE(list[4].chatTopicId.isEmpty());

    // Lists that are missing or are something else read as empty.
    for (const QVariant &odd : {QVariant(), QVariant(QVariantMap{{"x", 1}}), QVariant(QVariantMap{{"allChatList", QVariant()}}),
                                QVariant(QVariantMap{{"allChatList", QVariantMap{{"a", 1}}}}),
                                QVariant(QVariantMap{{"allChatList", "[]"}})})
        EXPECT_TRUE(ChatJonsParser().parserChatTopicList(odd).isEmpty());
}

TEST_F(ChatParserTest, MessageListReadsChatList)
{
    // The second message is written by "10", the signed-in user, and carries a picture tag, so it
    // shows that the list applies the same ownership and tag rules as a single message. The bare 5
    // stands for a broken element.
    const QVariantMap reply{{"chatList", QVariantList{message("a"), message("[qmx_img]=p.jpg", "10"), 5}}};
    const QList<ChatDetailItem> list = ChatJonsParser().parserChatDetailList(reply, "10");
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].content, "a");
    EXPECT_TRUE(list[1].isMine);
    EXPECT_EQ(list[1].contentType, ChatDetailItem::Picture);
    // The broken element becomes an empty item instead of being dropped.
    EXPECT_TRUE(list[2].recordId.isEmpty());
    EXPECT_TRUE(ChatJonsParser().parserChatDetailList(QVariantMap{{"chatList", QVariant()}}, "10").isEmpty());
    EXPECT_TRUE(ChatJonsParser().parserChatDetailList(QVariantMap{{"chatList", QVariantMap{}}}, "10").isEmpty());
}

TEST_F(ChatParserTest, CreatedTopicIsReadAndStoredOnlyWithTheFlag)
{
    const QString me = "10";
    const ChatJonsParser parser;
    // Without the flag nothing is stored.
    EXPECT_EQ(parser.parseAndGetChatTopicId(QVariantMap{{"chatTopicId", "31"}, {"title", "张三"}}, me, false), "31");
    // The call above returned the id although nothing was written: the return value doesn't depend
    // on the flag.
    EXPECT_FALSE(ChatSQLModel::selectChatTopicItemByMyUserId(me, "31").has_value());
    // A null or a list gives no value at all, even with the flag set. That differs from an object
    // without an id, which gives an empty text at the end of this test.
    EXPECT_FALSE(parser.parseAndGetChatTopicId(QVariant(), me, true).has_value());
    EXPECT_FALSE(parser.parseAndGetChatTopicId(QVariantList{}, me, true).has_value());
    // Covers all three calls so far: the user has no stored topic of any id.
    EXPECT_TRUE(ChatSQLModel::selectChatTopicListByMyUserId(me, 0, 10).isEmpty());

    // A readable count in the reply wins over the caller's number: topic 42 has "5" against 3 and
    // stores 5. Without one the caller's number is taken, as in 43 and 47, and if that is 0 the
    // count becomes 2, as in 44 and 45. A fraction is cut, so 3.7 is stored as 3.
    const struct {
        QString id;
        QVariant count;  // null: no "count" in the object
        qint64 known;    // what the caller knows
        qint64 stored;
    } cases[] = {{"41", 4, 0, 4},       {"42", "5", 3, 5},    {"43", QVariant(), 3, 3}, {"44", QVariant(), 0, 2},
                 {"45", "abc", 0, 2},   {"46", 3.7, 0, 3},    {"47", "abc", 6, 6}};
    for (const auto &c : cases) {
        QVariantMap topic{{"chatTopicId", c.id}, {"createTime", "20250102093000"}, {"title", "张三,李四"}};
        // A null count leaves the key out altogether, which is the case the table means, rather
        // than sending a null value under it.
        if (!c.count.isNull())
            topic.insert("count", c.count);
        EXPECT_EQ(parser.parseAndGetChatTopicId(topic, me, true, c.known), c.id);
        const std::optional<ChatTopicItem> stored = ChatSQLModel::selectChatTopicItemByMyUserId(me, c.id);
        // Ends the test before the optional is dereferenced; reading an empty one would be
        // undefined behaviour.
        ASSERT_TRUE(stored.has_value()) << c.id.toStdString();
        EXPECT_EQ(stored->count, c.stored) << c.id.toStdString();
        // The name comes from the reply's "title" key, while topic lists read it from "name".
        EXPECT_EQ(stored->name, "张三,李四");
        EXPECT_EQ(stored->createTime, "20250102093000");
        EXPECT_TRUE(stored->chatContent.isEmpty());
        EXPECT_FALSE(stored->isRead);
    }
    // An object without an id gives the empty text and, with the flag, a topic with an empty id.
    EXPECT_EQ(parser.parseAndGetChatTopicId(QVariantMap{{"title", "x"}}, me, true), "");
    EXPECT_TRUE(ChatSQLModel::selectChatTopicItemByMyUserId(me, "").has_value());
}

// Builds a user with all keys the readers look at. Several values contain the id or the name, as
// in account "13820" for id "20", so a value taken from the wrong element or key shows up. vipDes
// and headurlLarge are included so that the list tests can prove they are ignored.
QVariantMap user(const QString &id, const QString &name)
{
    return {{"userId", id},          {"userAccount", "138" + id}, {"name", name},
            {"sex", "1"},            {"headurl", "h" + id},       {"selfDescription", "签名" + id},
            {"purview", "3"},        {"birthday", "1980-01-02"},  {"profession", "证券;"},
            {"address", "浦东"},     {"investmentStyle", "2"},    {"realName", "真" + name},
            {"invitePhone", "139"},  {"content", "加个好友"},     {"stockAge", "7"},
            {"friendRelationId", 88}, {"friendStatus", "2"},      {"isVip", 1},
            {"vipDes", "认证"},      {"headurlLarge", "L" + id}};
}

TEST_F(ChatParserTest, ParticipantsLeaveOutTheSignedInUser)
{
    // The signed-in "10" sits in the middle, so leaving it out moves the later users up by one.
    // "010" stays because the ids are compared as text.
    const QVariantMap reply{{"uList", QVariantList{user("1", "小秘书"), user("10", "我"), user("20", "张三"), user("010", "零")}}};
    const QList<FriendDetailItem> list = ChatJonsParser().parserChatParticipantList(reply, "10");
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].userId, "1");
    EXPECT_EQ(list[1].userId, "20");
    EXPECT_EQ(list[2].userId, "010");
    const FriendDetailItem &z = list[1];
    EXPECT_EQ(z.userAccount, "13820");
    EXPECT_EQ(z.name, "张三");
    EXPECT_EQ(z.sex, "1");
    EXPECT_EQ(z.headurl, "h20");
    EXPECT_EQ(z.selfDescription, "签名20");
    EXPECT_EQ(z.purview, "3");
    EXPECT_EQ(z.birthday, "1980-01-02");
    EXPECT_EQ(z.profession, "证券;");
    EXPECT_EQ(z.address, "浦东");
    EXPECT_EQ(z.investmentStyle, "2");
    EXPECT_EQ(z.realName, "真张三");
    EXPECT_EQ(z.invitePhone, "139");
    EXPECT_EQ(z.content, "加个好友");
    EXPECT_EQ(z.stockAge, 7);
    EXPECT_EQ(z.friendRelationId, 88);
    EXPECT_EQ(z.friendStatus, 2);
    EXPECT_EQ(z.userLevel, 1);
    // Lists read the profile's own fields only.
    EXPECT_TRUE(z.vipDes.isEmpty());
    // The large picture is present in the reply as "L20", but a list leaves it out;
    // parserFriendDetail reads it.
    EXPECT_TRUE(z.maxHeadUrl.isEmpty());
    for (const QVariant &odd : {QVariant(), QVariant(QVariantMap{{"uList", QVariant()}}),
                                QVariant(QVariantMap{{"uList", QVariantMap{{"userId", "20"}}}})})
        EXPECT_TRUE(ChatJonsParser().parserChatParticipantList(odd, "10").isEmpty());
    // Elements that are no objects read as users without an id, unless the signed-in id is empty.
    EXPECT_EQ(ChatJonsParser().parserChatParticipantList(QVariantMap{{"uList", QVariantList{1, "x"}}}, "10").size(), 2);
    EXPECT_TRUE(ChatJonsParser().parserChatParticipantList(QVariantMap{{"uList", QVariantList{1, "x"}}}, "").isEmpty());
}

TEST_F(ChatParserTest, FriendListsAndProfile)
{
    const QList<FriendDetailItem> friends =
        ChatJonsParser().parserFriendList(QVariantMap{{"fList", QVariantList{user("20", "张三"), user("10", "我")}}});
    ASSERT_EQ(friends.size(), 2);
    EXPECT_EQ(friends[1].userId, "10"); // a friend list leaves nobody out
    EXPECT_EQ(friends[0].realName, "真张三");
    EXPECT_TRUE(ChatJonsParser().parserFriendList(QVariantMap{{"fList", "[]"}}).isEmpty());
    // This reader takes the list itself as the reply, without a key around it. value(0) gives a
    // default item if the list is empty, so a failure shows as a wrong name and not as an index
    // out of range.
    EXPECT_EQ(ChatJonsParser().parserUserList(QVariantList{user("30", "王五")}).value(0).name, "王五");
    // A single user object isn't wrapped into a list; it reads as no users.
    EXPECT_TRUE(ChatJonsParser().parserUserList(QVariantMap{{"userId", "30"}}).isEmpty());

    // A profile lies under "user" and is the one reader here that fills vipDes and maxHeadUrl.
    const FriendDetailItem profile = ChatJonsParser().parserFriendDetail(QVariantMap{{"user", user("20", "张三")}});
    EXPECT_EQ(profile.userId, "20");
    EXPECT_EQ(profile.vipDes, "认证");
    EXPECT_EQ(profile.maxHeadUrl, "L20");
    EXPECT_EQ(profile.stockAge, 7);
    EXPECT_EQ(profile.userLevel, 1);
    // The friendship fields are not part of a profile.
    EXPECT_TRUE(profile.realName.isEmpty());
    // user() supplies a value for each of these fields, so the empty texts and zeros prove that
    // the profile reader skips them, not that the reply lacked them.
    EXPECT_TRUE(profile.invitePhone.isEmpty());
    EXPECT_TRUE(profile.content.isEmpty());
    EXPECT_EQ(profile.friendStatus, 0);
    EXPECT_EQ(profile.friendRelationId, 0);
    // A list where the user object belongs gives an item with empty fields; there is no separate
    // error result, so a caller can tell by the empty userId.
    const FriendDetailItem none = ChatJonsParser().parserFriendDetail(QVariantMap{{"user", QVariantList{}}});
    EXPECT_TRUE(none.userId.isEmpty());
    EXPECT_TRUE(none.name.isEmpty());
}

} // namespace
