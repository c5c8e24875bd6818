// The chat part of the chat store: topics (upsert, read flag, pages) and messages (upsert, soft
// delete, pages, pictures, counts), per owner, with texts stored and read back unchanged.
#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"

#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"

#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

namespace {

// Drives ChatSQLModel against a real scratch database: each test writes rows through the upsert,
// insert and delete calls, then reads them back through the selects and compares. The three
// fixtures add nothing to ScratchDatabaseTest; they only group the tests by topics, messages and
// friends. Small helpers build the input items and reduce result lists to ids. Rows are written
// under two owner ids in several tests, so a statement that forgot its owner condition would show
// up as a wrong count or a foreign row. A few checks query the tables directly where the model's
// own reads would not prove enough.
class ChatTopicStoreTest : public qmxtest::ScratchDatabaseTest {};
class ChatMessageStoreTest : public qmxtest::ScratchDatabaseTest {};
class ChatFriendUpdateTest : public qmxtest::ScratchDatabaseTest {};

// The owner most rows are stored under. makeMessage also compares the writer with it, so the value
// decides isMine as well.
const QString kMe = QStringLiteral("10");
const QString kOther = QStringLiteral("11");

// Builds a message as if it had been received. The default writer "20" is neither owner, so isMine
// is false unless kMe is passed as the writer. The flag is relative to kMe even when the item is
// later stored for kOther.
ChatDetailItem makeMessage(const QString &topic, int recordId, const QString &content = QStringLiteral("你好"),
                           int kind = ChatDetailItem::Text, const QString &writer = QStringLiteral("20"))
{
    ChatDetailItem m;
    m.chatTopicId = topic;
    m.recordId = QString::number(recordId);
    // The record id becomes the seconds, padded to two digits: id 7 gives "20250102093007". Time
    // order therefore follows id order only below 60, since id 60 wraps round to "00"; page tests
    // that expect id order must stay under that.
    m.time = QStringLiteral("202501020930%1").arg(recordId % 60, 2, 10, QLatin1Char('0'));
    m.timeFormat = QStringLiteral("09:30");
    m.userId = writer;
    m.userName = QStringLiteral("张三");
    m.headurl = QStringLiteral("http://h/") + writer;
    m.content = content;
    m.contentType = kind;
    m.isMine = writer == kMe;
    return m;
}

// Keeps the order of the list, so one comparison of the ids checks both which rows came back and
// how they were sorted.
QStringList recordIds(const QList<ChatDetailItem> &list)
{
    QStringList ids;
    for (const ChatDetailItem &m : list)
        ids << m.recordId;
    return ids;
}

QStringList topicIds(const QList<ChatTopicItem> &list)
{
    QStringList ids;
    for (const ChatTopicItem &t : list)
        ids << t.chatTopicId;
    return ids;
}

// Leaves the avatar unset by default, which is a different request from passing an empty text: the
// first keeps the stored avatar, the second clears it. The count goes in as the text "2" and is
// read back as a number.
bool upsertTopic(const QString &owner, const QString &id, const QString &time,
                 const std::optional<QString> &avatar = std::nullopt, const QString &content = QStringLiteral("c"))
{
    return ChatSQLModel::updateChatTopicListByMyUserId(owner, content, id, QStringLiteral("2"), time, avatar,
                                                       QStringLiteral("张三"));
}

TEST_F(ChatTopicStoreTest, ANewTopicIsUnreadAndOnlyANewTimeMakesItUnreadAgain)
{
    ASSERT_TRUE(upsertTopic(kMe, "5", "20250102093000", QStringLiteral("a.png")));
    std::optional<ChatTopicItem> t = ChatSQLModel::selectChatTopicItemByMyUserId(kMe, "5");
    ASSERT_TRUE(t.has_value());
    EXPECT_FALSE(t->isRead);
    EXPECT_EQ(t->chatContent, "c");
    EXPECT_EQ(t->count, 2);
    EXPECT_EQ(t->headurl, "a.png");
    EXPECT_EQ(t->name, "张三");

    // The flag has to be set before the repeated upsert below; on a topic that is still unread,
    // keeping the flag and resetting it would look the same.
    EXPECT_TRUE(ChatSQLModel::setIsReadForChatTopicByMyUserId(kMe, "5"));
    EXPECT_TRUE(ChatSQLModel::selectChatTopicItemByMyUserId(kMe, "5")->isRead);
    // The same time keeps the read flag, even with new text.
    ASSERT_TRUE(upsertTopic(kMe, "5", "20250102093000", std::nullopt, "新的"));
    // The item is a copy taken at the time of the select, so it must be read again after each
    // write.
    t = ChatSQLModel::selectChatTopicItemByMyUserId(kMe, "5");
    EXPECT_TRUE(t->isRead);
    EXPECT_EQ(t->chatContent, "新的");
    // Another time makes it unread.
    ASSERT_TRUE(upsertTopic(kMe, "5", "20250102100000"));
    EXPECT_FALSE(ChatSQLModel::selectChatTopicItemByMyUserId(kMe, "5")->isRead);

    // Reading a message marks it read and moves its time to the message's.
    ChatDetailItem m = makeMessage("5", 1);
    // The helper's own time for id 1, "20250102093001", is earlier than the topic's current
    // "20250102100000". A later one is set so that the test sees the topic's time move forward.
    m.time = "20250103080000";
    EXPECT_TRUE(ChatSQLModel::setIsReadForChatTopicByChatDetailItem(kMe, m));
    t = ChatSQLModel::selectChatTopicItemByMyUserId(kMe, "5");
    EXPECT_TRUE(t->isRead);
    EXPECT_EQ(t->createTime, "20250103080000");
    // One row per topic, whatever was done to it.
    SqlQuery q(QStringLiteral("select count(*) as n from ChatTopicList where chatTopicId=?"));
    // The query has no owner condition, so it would also count a duplicate stored under a
    // different owner. The row can be read only after both exec and next succeed.
    ASSERT_TRUE(q.exec({QStringLiteral("5")}) && q.next());
    EXPECT_EQ(q.integer("n"), 1);
}

TEST_F(ChatTopicStoreTest, AvatarIsKeptWithoutOneAndClearedByTheEmptyText)
{
    ASSERT_TRUE(upsertTopic(kMe, "5", "1", QStringLiteral("a.png")));
    ASSERT_TRUE(upsertTopic(kMe, "5", "2"));
    EXPECT_EQ(ChatSQLModel::selectChatTopicItemByMyUserId(kMe, "5")->headurl, "a.png");
    // An optional that holds an empty text, not an empty optional. Code that tested only for
    // emptiness of the text would treat this like the call before it and keep "a.png".
    ASSERT_TRUE(upsertTopic(kMe, "5", "3", QStringLiteral("")));
    EXPECT_EQ(ChatSQLModel::selectChatTopicItemByMyUserId(kMe, "5")->headurl, "");
}

TEST_F(ChatTopicStoreTest, PagesRunNewestFirstAndTakeACount)
{
    QList<ChatTopicItem> topics;
    for (int i = 0; i < 25; ++i) {
        ChatTopicItem t;
        // Ids run from 100 to 124 and the day in the time grows with them, padded to two digits so
        // that text order equals number order. The newest topic is therefore 124.
        t.chatTopicId = QString::number(100 + i);
        t.createTime = QStringLiteral("202501%1093000").arg(i + 1, 2, 10, QLatin1Char('0'));
        t.count = 2 + i % 3;
        t.name = QStringLiteral("话题%1").arg(i);
        t.headurl = QStringLiteral("h%1").arg(i);
        topics << t;
    }
    ASSERT_TRUE(ChatSQLModel::updateAllChatTopicListByMyUserId(kMe, topics));
    // This time is later than that of any topic of kMe, so without the owner condition the row
    // would come first on the first page.
    upsertTopic(kOther, "999", "20991231000000");

    const QList<ChatTopicItem> first = ChatSQLModel::selectChatTopicListByMyUserId(kMe, 0, 10);
    ASSERT_EQ(first.size(), 10);
    EXPECT_EQ(first.first().chatTopicId, "124");
    EXPECT_EQ(first.first().count, 2 + 24 % 3);
    EXPECT_EQ(first.first().headurl, "h24");
    // 10 and 10: the ten newest skipped, the next ten returned.
    const QList<ChatTopicItem> second = ChatSQLModel::selectChatTopicListByMyUserId(kMe, 10, 10);
    // Skipping ten rows passes over 124 to 115, which leaves 114 down to 105.
    EXPECT_EQ(topicIds(second), (QStringList{"114", "113", "112", "111", "110", "109", "108", "107", "106", "105"}));
    EXPECT_EQ(ChatSQLModel::selectChatTopicListByMyUserId(kMe, 20, 10).size(), 5);
    EXPECT_TRUE(ChatSQLModel::selectChatTopicListByMyUserId(kMe, 30, 10).isEmpty());
    // A limit of zero means no rows, not an unlimited page.
    EXPECT_TRUE(ChatSQLModel::selectChatTopicListByMyUserId(kMe, 0, 0).isEmpty());
    // The other owner's topic is never in these pages.
    EXPECT_EQ(topicIds(ChatSQLModel::selectChatTopicListByMyUserId(kOther, 0, 10)), QStringList{"999"});
    EXPECT_FALSE(ChatSQLModel::selectChatTopicItemByMyUserId(kMe, "999").has_value());
}

TEST_F(ChatTopicStoreTest, DeletingATopicRemovesItsMessagesOnly)
{
    upsertTopic(kMe, "5", "1");
    upsertTopic(kMe, "6", "1");
    upsertTopic(kOther, "5", "1");
    // The same record ids 1 to 3 go into three places: the topic to be deleted, another topic of
    // the same owner, and the same topic id of another owner. A delete that matched on only one of
    // the two keys would remove too much and fail a count below.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, makeMessage("5", i)));
        ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, makeMessage("6", i)));
        ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kOther, makeMessage("5", i)));
    }
    EXPECT_TRUE(ChatSQLModel::deleteChatTopicItem(kMe, "5"));
    EXPECT_FALSE(ChatSQLModel::selectChatTopicItemByMyUserId(kMe, "5").has_value());
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, "5"), 0);
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, "6"), 3);
    EXPECT_TRUE(ChatSQLModel::selectChatTopicItemByMyUserId(kOther, "5").has_value());
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(kOther, "5"), 3);
    // Clears a topic's messages without going through the delete of the topic itself.
    EXPECT_TRUE(ChatSQLModel::deleteChatDetailList(kMe, "6"));
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, "6"), 0);
}

TEST_F(ChatMessageStoreTest, AStoredMessageCountsOnceAndOnlyItsKindChanges)
{
    const ChatDetailItem m = makeMessage("5", 1, "[qmx_x]={}", ChatDetailItem::Text);
    EXPECT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, m));
    ChatDetailItem again = m;
    again.content = "changed";
    again.contentType = ChatDetailItem::Other;
    // The result tells whether the message was new, not whether the write worked: it is false here
    // although the kind of the stored row does change. Callers can count the true results to find
    // the number of new messages.
    EXPECT_FALSE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, again));
    const QList<ChatDetailItem> page = ChatSQLModel::selectChatDetailListByMyUserId(kMe, "5", 0, 10);
    ASSERT_EQ(page.size(), 1);
    EXPECT_EQ(page[0].content, "[qmx_x]={}");
    EXPECT_EQ(page[0].contentType, ChatDetailItem::Other);
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, "5"), 1);
    // The same record id in another topic or of another owner is another message.
    EXPECT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, makeMessage("6", 1)));
    EXPECT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kOther, makeMessage("5", 1)));

    // A fetched list: one result per message, in order.
    const QList<bool> results = ChatSQLModel::updateChatDetailListByMyUserId(
        kMe, {makeMessage("5", 1), makeMessage("5", 2), makeMessage("5", 3), makeMessage("5", 2)});
    // Message 1 was stored earlier in the test, and the second "2" meets the row that the same
    // call has just inserted, so both give false. Topic "5" ends with the three messages 1, 2 and
    // 3.
    EXPECT_EQ(results, (QList<bool>{false, true, true, false}));
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, "5"), 3);
}

TEST_F(ChatMessageStoreTest, TextsAreStoredAndReadBackByteForByte)
{
    // The first half of a surrogate pair with no second half, which is not valid Unicode text on
    // its own.
    const QString surrogate = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b");
    // Quotes, backslashes and the SQL fragment would break or alter a statement put together from
    // text, so they pass only as bound values. The long entry has 102400 characters, and the last
    // one checks that blanks are neither trimmed nor refused.
    const QStringList texts{"it's “quoted” and 'single'", "already stored as ‘ this", "\\ back\\slash \"x\"",
                            "<b>markup</b>", "😀👍🏽", surrogate, QString(100 * 1024, QChar(u'股')),
                            "'); delete from ChatDetailList; --", "   "};
    // Ids rise with the position in the list, and so do the times, so the page, oldest first,
    // lines up with the texts index by index.
    int id = 1;
    for (const QString &t : texts)
        ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, makeMessage("5", id++, t)));
    const QList<ChatDetailItem> page = ChatSQLModel::selectChatDetailListByMyUserId(kMe, "5", 0, 100);
    // Stops the test on a short page, because the loop below indexes the page by the positions of
    // the texts.
    ASSERT_EQ(page.size(), texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // A lone surrogate cannot pass through UTF-8: it comes back as the replacement character.
        const QString expected = texts[i] == surrogate ? QStringLiteral("a\uFFFDb") : texts[i];
        EXPECT_EQ(page[i].content, expected) << i;
    }
    // Ids with odd characters are plain values too.
    for (const QString &odd : {QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral("'x\""), QStringLiteral(" ")}) {
        // The odd text serves as topic id, record id and owner id at once, so each of the three
        // key columns is exercised by a single row.
        ChatDetailItem m = makeMessage(odd, 7);
        m.recordId = odd;
        ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(odd, m));
        const QList<ChatDetailItem> back = ChatSQLModel::selectChatDetailListByMyUserId(odd, odd, 0, 5);
        ASSERT_EQ(back.size(), 1) << odd.toStdString();
        EXPECT_EQ(back[0].recordId, odd);
        EXPECT_EQ(back[0].chatTopicId, odd);
    }
}

TEST_F(ChatMessageStoreTest, PagesAreOldestFirstAndDropDeletedRowsAfterTheLimit)
{
    for (int i = 1; i <= 30; ++i)
        ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, makeMessage("5", i)));
    EXPECT_TRUE(ChatSQLModel::deleteChatDetailItemByMyUserId(kMe, makeMessage("5", 28)));
    EXPECT_TRUE(ChatSQLModel::deleteChatDetailItemByMyUserId(kMe, makeMessage("5", 25)));
    // The ten newest rows, two of them deleted: eight, oldest first.
    EXPECT_EQ(recordIds(ChatSQLModel::selectChatDetailListByMyUserId(kMe, "5", 0, 10)),
              (QStringList{"21", "22", "23", "24", "26", "27", "29", "30"}));
    // The offset counts deleted rows too: it skips 30 to 21, with 25 and 28 among them, and the
    // page starts at 20. Had only live rows been skipped, it would start at 18. A caller paging on
    // must advance by the limit it asked for, not by the number of messages it got.
    EXPECT_EQ(recordIds(ChatSQLModel::selectChatDetailListByMyUserId(kMe, "5", 10, 5)),
              (QStringList{"16", "17", "18", "19", "20"}));
    // Unlike the offset, the count leaves deleted rows out: 30 stored less 2.
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, "5"), 28);
    EXPECT_TRUE(ChatSQLModel::selectChatDetailListByMyUserId(kMe, "5", 0, 0).isEmpty());
}

TEST_F(ChatMessageStoreTest, DeletingMarksOnlyTheOwnersRowOfThatTopic)
{
    ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, makeMessage("5", 1)));
    ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, makeMessage("6", 1)));
    ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kOther, makeMessage("5", 1)));
    ChatDetailItem sending = makeMessage("5", 0);
    // A message still being sent has no record id yet. It goes in through the plain insert, as it
    // has no id for an upsert to match.
    sending.recordId.clear();
    ASSERT_TRUE(ChatSQLModel::insertChatDetailItemByMyUserId(kMe, sending));

    EXPECT_TRUE(ChatSQLModel::deleteChatDetailItemByMyUserId(kMe, makeMessage("5", 1)));
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, "5"), 1);  // the unsent one
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, "6"), 1);  // same id, other topic
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(kOther, "5"), 1);
    EXPECT_EQ(recordIds(ChatSQLModel::selectChatDetailListByMyUserId(kMe, "6", 0, 10)), QStringList{"1"});
    // A message without a record id marks nothing.
    EXPECT_FALSE(ChatSQLModel::deleteChatDetailItemByMyUserId(kMe, sending));
    // Had the empty id been matched against the stored row, the unsent message would have been
    // marked and this count would be 0.
    EXPECT_EQ(ChatSQLModel::selectCountChatDetailListByMyUserId(kMe, "5"), 1);
}

TEST_F(ChatMessageStoreTest, ReadsJoinTheUserCacheAndDecodeTaggedBodies)
{
    const QString stock = R"({"title":"浦发银行放量","fullcode":"sh600000","msgTime":"20250102093000"})";
    // The parser strips the tag and turns it into the content type, so the JSON alone is left as
    // content. It does not decode that JSON; the select does so on reading, which is why dict is
    // empty here and filled on the page below.
    const ChatDetailItem parsed = ChatJonsParser().parserChatDetailItem(
        QVariantMap{{"recordId", "1"}, {"chatTopicId", "5"}, {"time", "20250102093001"}, {"userId", "20"},
                    {"userName", "张三"}, {"headurl", "old.png"}, {"isVip", 0}, {"content", "[qmx_msgstock]=" + stock}},
        kMe);
    EXPECT_TRUE(parsed.dict.isEmpty());
    ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, parsed));
    ChatDetailItem picture = makeMessage("5", 2, "p.jpg", ChatDetailItem::Picture, kMe);
    ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, picture));
    // The body is valid JSON but an array, while dict needs an object; the read must leave dict
    // empty and still return the message.
    ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, makeMessage("5", 3, "[1,2]", ChatDetailItem::News)));
    // A picture that is deleted at once, so that both the page and the picture list have a row to
    // leave out.
    ASSERT_TRUE(ChatSQLModel::updateChatDetailItemByMyUserId(kMe, makeMessage("5", 4, "q.jpg", ChatDetailItem::Picture)));
    ASSERT_TRUE(ChatSQLModel::deleteChatDetailItemByMyUserId(kMe, makeMessage("5", 4)));
    // A newer name and avatar of the writer show on the old message.
    UserInfoSQL::insertOrUpdateUserInfoWithUserId("20", "张三丰", 1, "new.png");

    const QList<ChatDetailItem> page = ChatSQLModel::selectChatDetailListByMyUserId(kMe, "5", 0, 10);
    ASSERT_EQ(page.size(), 3);
    EXPECT_EQ(page[0].contentType, ChatDetailItem::MsgStock);
    EXPECT_EQ(page[0].content, stock);
    EXPECT_EQ(page[0].dict.value("fullcode").toString(), "sh600000");
    EXPECT_EQ(page[0].title, "浦发银行放量");
    // The name, avatar and level come from the user cache at the time of reading and win over the
    // "张三" and "old.png" stored with the message.
    EXPECT_EQ(page[0].userName, "张三丰");
    EXPECT_EQ(page[0].headurl, "new.png");
    EXPECT_EQ(page[0].userLevel, 1);
    EXPECT_FALSE(page[0].isMine);
    EXPECT_TRUE(page[1].isMine);
    EXPECT_TRUE(page[1].dict.isEmpty());
    EXPECT_TRUE(page[2].dict.isEmpty()); // a list is no body

    const QList<ChatDetailItem> pictures = ChatSQLModel::selectChatDetailListByPicture(kMe, "5");
    // Message 4 is also a picture but is marked deleted, and 1 and 3 are of other kinds.
    EXPECT_EQ(recordIds(pictures), QStringList{"2"});
}

TEST_F(ChatFriendUpdateTest, OnlyAChangedStoredFriendIsRewritten)
{
    FriendBaseItem f;
    f.userId = "30";
    f.name = "王五";
    f.headurl = "w.png";
    f.userLevel = 0;
    ASSERT_TRUE(ChatSQLModel::insertFriendBaseList(kMe, QList<FriendBaseItem>{f}));

    // Only "L.png" differs from what was stored, and it does not count as a change. An update
    // depends on the name, the first avatar and the level.
    EXPECT_FALSE(ChatSQLModel::updateFriend(kMe, "w.png", "王五", "L.png", "30", 0));
    // With an empty user id no stored friend matches, so there is nothing to rewrite.
    EXPECT_FALSE(ChatSQLModel::updateFriend(kMe, "w.png", "王五", "", "", 0));
    EXPECT_FALSE(ChatSQLModel::updateFriend(kMe, "x.png", "赵六", "", "31", 1)); // not a friend
    // "30" is a friend of kMe only; the same id under another owner is not found, and no row is
    // created for it.
    EXPECT_FALSE(ChatSQLModel::updateFriend(kOther, "x.png", "赵六", "", "30", 1));
    // Only the level changed: still an update, with the given name and avatar written.
    EXPECT_TRUE(ChatSQLModel::updateFriend(kMe, "w.png", "王五", "", "30", 1));
    EXPECT_EQ(ChatSQLModel::selectFriendBaseList(kMe).value(0).userLevel, 1);
    EXPECT_TRUE(ChatSQLModel::updateFriend(kMe, "n.png", "王五五", "", "30", 1));
    const FriendBaseItem stored = ChatSQLModel::selectFriendBaseList(kMe).value(0);
    EXPECT_EQ(stored.name, "王五五");
    EXPECT_EQ(stored.headurl, "n.png");
    // Reads the table itself, so that the new name and avatar are shown to be in the friend's own
    // row and not merely supplied by the model's select.
    SqlQuery row(QStringLiteral("select name, headurl from FriendList where myUserId=? and userId=?"));
    ASSERT_TRUE(row.exec({kMe, QStringLiteral("30")}) && row.next());
    EXPECT_EQ(row.text("name"), "王五五");
    EXPECT_EQ(row.text("headurl"), "n.png");
}

} // namespace
