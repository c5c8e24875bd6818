// The friend table of the chat store, the friend-change parser, and the pickers' store on them.
#include "chat/ChatFriendListStore.h"
#include "chat/ChatJonsParser.h"
#include "chat/ChatSQLModel.h"
#include "chat/FriendAction.h"

#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"
#include "support/FriendItems.h"
#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

namespace {

// Checks how a user's friends are written to the FriendList table and read back, first through the
// static calls of ChatSQLModel and then through ChatFriendListStore, with the parser of friend
// changes tried on its own before them. The tests write rows built by makeFriend, and ids reduces
// a list read back to its user ids, so one comparison covers both membership and order. Rows
// belong to an owner, and several tests fill a second owner to see that it stays untouched. Names,
// avatars and levels also go to the user cache, which a read prefers over the row's own copy.
FriendBaseItem makeFriend(const QString &id, const QString &name, const QString &description = {}, qint64 level = 0)
{
    FriendBaseItem item;
    item.userId = id;
    item.name = name;
    item.headurl = "http://h/" + id + ".png";
    item.selfDescription = description;
    item.userLevel = level;
    return item;
}

using qmxtest::ids;

// Each test stores into a database of its own.
class ChatFriendListTest : public qmxtest::ScratchDatabaseTest {};
// The same scratch database under a suite name of its own, for the tests that go through
// ChatFriendListStore.
class ChatFriendListStoreTest : public qmxtest::ScratchDatabaseTest {};

TEST(ChatJonsParserTest, FriendChangeReadsItsKeys)
{
    ChatJonsParser parser;
    // The map holds both userName and name, so the check for 新朋友 below fails if the parser ever
    // reads the name key. isVip arrives as the text "1" and must come out as the number 1 in
    // userLevel.
    const QVariantMap full{{"action", 1},           {"userId", "30"},       {"userName", "新朋友"},
                           {"headurl", "h.png"},     {"headurlLarge", "l.png"}, {"isVip", "1"},
                           {"selfDescription", "签名"}, {"updateTime", "20150301120000"}, {"name", "ignored"}};
    const std::optional<FriendAction> action = parser.parserFriendAction(full);
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(action->action, 1);
    EXPECT_EQ(action->userId, "30");
    EXPECT_EQ(action->name, "新朋友");
    EXPECT_EQ(action->headurl, "h.png");
    EXPECT_EQ(action->headurlLarge, "l.png");
    EXPECT_EQ(action->userLevel, 1);
    EXPECT_EQ(action->selfDescription, "签名");
    EXPECT_EQ(action->updateTime, "20150301120000");

    // The types are swapped against the full map: action is a text and userId a number, and both
    // must still be converted. Keys that are absent leave an empty name and level 0 rather than
    // fail the parse.
    const std::optional<FriendAction> sparse = parser.parserFriendAction(QVariantMap{{"action", "2"}, {"userId", 7}});
    ASSERT_TRUE(sparse.has_value());
    EXPECT_EQ(sparse->action, 2);
    EXPECT_EQ(sparse->userId, "7");
    EXPECT_EQ(sparse->name, "");
    EXPECT_EQ(sparse->userLevel, 0);

    // Input that is not a map gives no action at all, which callers can tell from an action with
    // empty fields. The last case wraps a valid map in a list, and it is refused as well, not
    // unwrapped.
    EXPECT_FALSE(parser.parserFriendAction(QVariant()).has_value());
    EXPECT_FALSE(parser.parserFriendAction(QVariant::fromValue(nullptr)).has_value());
    EXPECT_FALSE(parser.parserFriendAction(QVariantList{full}).has_value());
}

TEST_F(ChatFriendListTest, ReplacingAListStoresItInOrderForItsOwnerOnly)
{
    // Nothing has been stored yet, so the three reads must report an empty list without any row to
    // lean on.
    EXPECT_FALSE(ChatSQLModel::isExistFriendListData("100"));
    EXPECT_EQ(ChatSQLModel::selectFriendCount("100"), 0);
    EXPECT_TRUE(ChatSQLModel::selectFriendBaseList("100").isEmpty());

    // Owner 200 holds friend 12 too, under another name. Storing the list of owner 100 next must
    // neither collide with that row nor replace it.
    EXPECT_TRUE(ChatSQLModel::insertFriendBaseList("200", QList<FriendBaseItem>{makeFriend("12", "别人的")}));
    EXPECT_TRUE(ChatSQLModel::insertFriendBaseList(
        "100", QList<FriendBaseItem>{makeFriend("12", "张三", "签名", 1), makeFriend("7", "李四"), makeFriend("9", "王五")}));
    EXPECT_TRUE(ChatSQLModel::isExistFriendListData("100"));
    EXPECT_EQ(ChatSQLModel::selectFriendCount("100"), 3);

    const QList<FriendBaseItem> stored = ChatSQLModel::selectFriendBaseList("100");
    // The order is the one the list was given in. A sort by number would give 7, 9, 12 instead.
    EXPECT_EQ(ids(stored), (QStringList{"12", "7", "9"}));
    EXPECT_EQ(stored.at(0).name, "张三");
    EXPECT_EQ(stored.at(0).headurl, "http://h/12.png");
    EXPECT_EQ(stored.at(0).selfDescription, "签名");
    EXPECT_EQ(stored.at(0).userLevel, 1);
    EXPECT_FALSE(stored.at(0).bSelected);

    // A second list replaces the first one whole.
    EXPECT_TRUE(ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{makeFriend("5", "赵六")}));
    EXPECT_EQ(ids(ChatSQLModel::selectFriendBaseList("100")), QStringList{"5"});
    EXPECT_EQ(ids(ChatSQLModel::selectFriendBaseList("200")), QStringList{"12"});

    // An empty list leaves the user without friends.
    EXPECT_TRUE(ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{}));
    // After an empty list the answer is the same as before the first insert, so this call cannot
    // tell a user whose friends were never stored from one who has none.
    EXPECT_FALSE(ChatSQLModel::isExistFriendListData("100"));
}

TEST_F(ChatFriendListTest, ALongListIsStoredWhole)
{
    QList<FriendBaseItem> list;
    for (int i = 1; i <= 45; ++i)
        list << makeFriend(QString::number(1000 + i), QStringLiteral("好友%1").arg(i));
    // Forty-five rows go in with one call, so a limit on the rows written at a time would show up
    // as a short count or a gap in the order.
    EXPECT_TRUE(ChatSQLModel::insertFriendBaseList("100", list));
    EXPECT_EQ(ChatSQLModel::selectFriendCount("100"), 45);
    EXPECT_EQ(ids(ChatSQLModel::selectFriendBaseList("100")), ids(list));
    // Each id is distinct, so 45 results mean that every friend of the list reached the user cache
    // as well as FriendList.
    EXPECT_EQ(UserInfoSQL::queryUserInfoWithUserIdArray(ids(list)).size(), 45);
}

TEST_F(ChatFriendListTest, NamesAvatarsAndLevelsComeFromTheUserCacheWhenItHasThem)
{
    EXPECT_TRUE(ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{makeFriend("12", "张三", "", 1),
                                                                                 makeFriend("7", "李四")}));
    // The friends went to the user cache.
    const QHash<QString, UserInfo> cached = UserInfoSQL::queryUserInfoWithUserId({"12", "7"});
    ASSERT_EQ(cached.size(), 2);
    EXPECT_EQ(cached.value("12").name, "张三");
    EXPECT_EQ(cached.value("12").headurl, "http://h/12.png");
    EXPECT_EQ(cached.value("12").userLevel, 1);

    // A newer name and avatar seen elsewhere show in the list; without a cached user the row's own
    // name and avatar show, at level 0.
    UserInfoSQL::insertOrUpdateUserInfoWithUserId("12", "张三丰", 2, "http://new.png");
    UserInfoSQL::deleteUserInfoWithUserId({"7"});
    const QList<FriendBaseItem> stored = ChatSQLModel::selectFriendBaseList("100");
    // Both friends must still be listed. A read that insisted on a cached user would drop 7, whose
    // cache entry is gone, and return one row.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).name, "张三丰");
    EXPECT_EQ(stored.at(0).headurl, "http://new.png");
    EXPECT_EQ(stored.at(0).userLevel, 2);
    EXPECT_EQ(stored.at(1).name, "李四");
    EXPECT_EQ(stored.at(1).headurl, "http://h/7.png");
    EXPECT_EQ(stored.at(1).userLevel, 0);
}

TEST_F(ChatFriendListTest, OneFriendIsStoredOnlyWhenNotStoredYet)
{
    ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{makeFriend("12", "张三")});
    // The overload for a single friend reports what happened as a FriendInsert value instead of a
    // bool, so a caller can tell a new row from one that was there already.
    FriendAction added;
    added.userId = "30";
    added.name = "新朋友";
    added.headurl = "n.png";
    added.userLevel = 1;
    added.selfDescription = "你好";
    EXPECT_EQ(ChatSQLModel::insertFriendBaseList("100", added), ChatSQLModel::FriendInsert::Inserted);
    EXPECT_EQ(UserInfoSQL::queryUserInfoWithUserId({"30"}).value("30").name, "新朋友");

    FriendAction renamed;
    renamed.userId = "12";
    renamed.name = "改名";
    renamed.headurl = "changed.png";
    EXPECT_EQ(ChatSQLModel::insertFriendBaseList("100", renamed), ChatSQLModel::FriendInsert::AlreadyStored);

    const QList<FriendBaseItem> stored = ChatSQLModel::selectFriendBaseList("100");
    EXPECT_EQ(ids(stored), (QStringList{"12", "30"}));
    // Reads prefer the user cache, so seeing the old name and avatar here shows that the refused
    // insert left the cache alone too, not just the row.
    EXPECT_EQ(stored.at(0).name, "张三");
    EXPECT_EQ(stored.at(0).headurl, "http://h/12.png");
    EXPECT_EQ(stored.at(1).selfDescription, "你好");
    // Another owner's row does not count.
    EXPECT_EQ(ChatSQLModel::insertFriendBaseList("200", renamed), ChatSQLModel::FriendInsert::Inserted);
}

TEST_F(ChatFriendListTest, DeletingAFriendTouchesOnlyThatRow)
{
    // Both owners hold friend 7. A delete that matched on the friend's id alone would also empty
    // the list of owner 200.
    ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{makeFriend("12", "张三"), makeFriend("7", "李四")});
    ChatSQLModel::insertFriendBaseList("200", QList<FriendBaseItem>{makeFriend("7", "李四")});
    EXPECT_TRUE(ChatSQLModel::deleteMyFriend("100", "7"));
    EXPECT_EQ(ids(ChatSQLModel::selectFriendBaseList("100")), QStringList{"12"});
    EXPECT_EQ(ids(ChatSQLModel::selectFriendBaseList("200")), QStringList{"7"});
    // A friend who is not stored: the statement runs and nothing changes.
    EXPECT_TRUE(ChatSQLModel::deleteMyFriend("100", "7"));
    EXPECT_EQ(ChatSQLModel::selectFriendCount("100"), 1);
}

TEST_F(ChatFriendListTest, QuotesAndSqlInValuesAreStoredAsText)
{
    // Pasted between quotes into a condition, this owner would read as '1' or '1'='1', which is
    // true for every row. Bound as a value it matches its own rows only.
    const QString owner = "1' or '1'='1";
    const QList<FriendBaseItem> list{makeFriend("12", "O'Brien", "it's; drop table FriendList; --")};
    EXPECT_TRUE(ChatSQLModel::insertFriendBaseList(owner, list));
    // This row is the witness: if the owner's text took effect as SQL, the read below would return
    // two friends instead of one, and the count after the delete would be 1 instead of 0.
    ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{makeFriend("7", "李四")});
    const QList<FriendBaseItem> stored = ChatSQLModel::selectFriendBaseList(owner);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).name, "O'Brien");
    EXPECT_EQ(stored.at(0).selfDescription, "it's; drop table FriendList; --");
    EXPECT_TRUE(ChatSQLModel::deleteMyFriend(owner, "12"));
    EXPECT_EQ(ChatSQLModel::selectFriendCount(owner), 0);
    EXPECT_EQ(ChatSQLModel::selectFriendCount("100"), 1);
}

TEST_F(ChatFriendListTest, MissingTextsAreStoredAsEmptyTexts)
{
    // One friend goes in by the list and one by the single overload, since each path has to turn a
    // missing text into an empty one.
    FriendBaseItem bare;
    bare.userId = "12"; // no name, avatar or description
    FriendAction added;
    added.userId = "30";
    EXPECT_TRUE(ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{bare}));
    EXPECT_EQ(ChatSQLModel::insertFriendBaseList("100", added), ChatSQLModel::FriendInsert::Inserted);

    // Counts rows of the table directly, because the normal reads would not show whether a column
    // holds NULL or an empty text. It returns -1 when no row comes back, so a query that fails
    // cannot pass for a count of 0. The check inside is an EXPECT, as a gtest ASSERT cannot be
    // used in a function that returns a value.
    const auto count = [](const QString &condition, const QVariantList &values) {
        SqlQuery q(QStringLiteral("select count(*) as cnt from FriendList where ") + condition);
        EXPECT_TRUE(q.exec(values));
        return q.next() ? q.integer(QStringLiteral("cnt")) : -1;
    };
    const QString empty = QStringLiteral("");
    // In SQL a comparison with = is not true for NULL, so a count of 2 proves that both rows hold
    // real texts in all three columns.
    EXPECT_EQ(count("myUserId=? and name=? and headurl=? and selfDescription=?", {"100", empty, empty, empty}), 2);
    EXPECT_EQ(count("name is null or headurl is null or selfDescription is null", {}), 0);

    // Without an owner the rows are stored under the empty text, and found again by it.
    EXPECT_TRUE(ChatSQLModel::insertFriendBaseList(QString(), QList<FriendBaseItem>{makeFriend("7", "李四")}));
    EXPECT_EQ(count("myUserId is null", {}), 0);
    EXPECT_EQ(ChatSQLModel::selectFriendCount(QString()), 1);
    EXPECT_EQ(ids(ChatSQLModel::selectFriendBaseList(QString())), QStringList{"7"});
}

TEST_F(ChatFriendListTest, ARowThatCannotBeWrittenIsLeftOutAndTheOthersStay)
{
    ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{makeFriend("1", "旧的")});
    // The trigger makes SQLite refuse the row of friend 666 and no other, which stands in for a
    // write that fails in the middle of a list.
    ASSERT_TRUE(SqlQuery::execute("CREATE TRIGGER refuse BEFORE INSERT ON FriendList WHEN NEW.userId='666' "
                                  "BEGIN SELECT RAISE(ABORT,'refused'); END"));
    // False means that at least one row was not written, not that nothing changed: the old friend
    // 1 is gone, and 12 and 7 are stored in their order around the refused row.
    EXPECT_FALSE(ChatSQLModel::insertFriendBaseList(
        "100", QList<FriendBaseItem>{makeFriend("12", "张三"), makeFriend("666", "坏"), makeFriend("7", "李四")}));
    EXPECT_EQ(ids(ChatSQLModel::selectFriendBaseList("100")), (QStringList{"12", "7"}));
}

TEST_F(ChatFriendListTest, WithoutTheTableReadsAreEmptyAndTheStoredListStays)
{
    // The trigger below fires once for each deleted row, so a row has to be there for the delete
    // to fail.
    ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{makeFriend("12", "张三")});
    // A failed delete keeps the old rows: the replacement is rolled back whole.
    ASSERT_TRUE(SqlQuery::execute("CREATE TRIGGER nodelete BEFORE DELETE ON FriendList "
                                  "BEGIN SELECT RAISE(ABORT,'kept'); END"));
    EXPECT_FALSE(ChatSQLModel::insertFriendBaseList("100", QList<FriendBaseItem>{makeFriend("7", "李四")}));
    EXPECT_EQ(ids(ChatSQLModel::selectFriendBaseList("100")), QStringList{"12"});

    // SQLite runs no delete triggers when it drops a table, so nodelete does not stand in the way
    // here.
    ASSERT_TRUE(SqlQuery::execute("DROP TABLE FriendList"));
    EXPECT_FALSE(ChatSQLModel::isExistFriendListData("100"));
    EXPECT_EQ(ChatSQLModel::selectFriendCount("100"), 0);
    EXPECT_TRUE(ChatSQLModel::selectFriendBaseList("100").isEmpty());
    EXPECT_FALSE(ChatSQLModel::deleteMyFriend("100", "12"));
    // Without the table the result is Failed, kept apart from AlreadyStored, so a database error
    // is not taken for a friend who is known already.
    EXPECT_EQ(ChatSQLModel::insertFriendBaseList("100", makeFriend("7", "李四")), ChatSQLModel::FriendInsert::Failed);
}

TEST_F(ChatFriendListStoreTest, ChangesOfAnIncrementalSyncAreAppliedAndReported)
{
    ChatFriendListStore store;
    store.replaceList("100", {makeFriend("12", "张三"), makeFriend("7", "李四")});
    EXPECT_TRUE(store.isExist("100"));
    struct Case {
        const char *what;
        QVariant change;
        qint64 action;
        QString userId;
        FriendListStore::Change result;
    };
    // The cases share one store and run in this order, so each sees what the ones before it left.
    // Action 1 adds and 2 removes, as a number or as a text. Removing an unknown friend still
    // counts as Removed, just as deleteMyFriend returns true for one. Any other action is ignored
    // but its number and user id are reported, while a value that is no map gives 0 and an empty
    // id.
    const QList<Case> cases{
        {"a new friend", QVariantMap{{"action", 1}, {"userId", "30"}, {"userName", "新朋友"}}, 1, "30",
         FriendListStore::Change::Added},
        {"a friend already stored", QVariantMap{{"action", 1}, {"userId", "12"}, {"userName", "改名"}}, 1, "12",
         FriendListStore::Change::AlreadyStored},
        {"a friend removed", QVariantMap{{"action", "2"}, {"userId", "7"}}, 2, "7", FriendListStore::Change::Removed},
        {"a friend removed who is not stored", QVariantMap{{"action", 2}, {"userId", "8"}}, 2, "8",
         FriendListStore::Change::Removed},
        {"another action", QVariantMap{{"action", 3}, {"userId", "40"}, {"userName", "x"}}, 3, "40",
         FriendListStore::Change::Ignored},
        {"no object", QVariant("text"), 0, "", FriendListStore::Change::Ignored},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const FriendListStore::ActionResult result = store.applyAction("100", c.change);
        EXPECT_EQ(result.action, c.action);
        EXPECT_EQ(result.userId, c.userId);
        EXPECT_EQ(result.change, c.result);
    }
    const QList<FriendBaseItem> stored = store.select("100");
    // Friend 7 was removed, 30 was added at the end, and the ignored change left no row for 40.
    EXPECT_EQ(ids(stored), (QStringList{"12", "30"}));
    EXPECT_EQ(stored.at(0).name, "张三");
    EXPECT_EQ(stored.at(1).name, "新朋友");
}

} // namespace

namespace {

TEST_F(ChatFriendListStoreTest, CountsAUsersFriendsAndKeepsOnePutTimePerUser)
{
    ChatFriendListStore store;
    EXPECT_EQ(store.count("100"), 0) << "no friends stored";
    store.replaceList("100", {makeFriend("1", "甲"), makeFriend("2", "乙"), makeFriend("3", "丙")});
    store.replaceList("200", {makeFriend("1", "甲")});
    EXPECT_EQ(store.count("100"), 3);
    EXPECT_EQ(store.count("200"), 1);
    EXPECT_EQ(store.count("300"), 0);

    // A user without a put time reads as an empty text, not as an error.
    EXPECT_EQ(ChatSQLModel::selectPutTime("100"), "");
    store.setPutTime("100", "20260101120000");
    store.setPutTime("200", "20250505050505");
    EXPECT_EQ(ChatSQLModel::selectPutTime("100"), "20260101120000");
    store.setPutTime("100", "20261212235959");
    EXPECT_EQ(ChatSQLModel::selectPutTime("100"), "20261212235959") << "the later time replaces it";
    EXPECT_EQ(ChatSQLModel::selectPutTime("200"), "20250505050505") << "another user's time stays";
    // The store reads back what it wrote; a user without a row has none.
    EXPECT_EQ(store.putTime("100"), "20261212235959");
    EXPECT_EQ(store.putTime("200"), "20250505050505");
    EXPECT_EQ(store.putTime("300"), "");

    // The rows are counted directly, since selectPutTime returns a single time and would not
    // reveal a second row left behind by the later write.
    SqlQuery rows(QStringLiteral("select count(*) as n from PutFriendTimeTnterval where myUserId=?"));
    ASSERT_TRUE(rows.exec({QStringLiteral("100")}));
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.integer("n"), 1) << "one row per user";

    // A name that is SQL stays a value.
    store.setPutTime("1' or '1'='1", "20000101000000");
    EXPECT_EQ(ChatSQLModel::selectPutTime("100"), "20261212235959");
}

} // namespace
