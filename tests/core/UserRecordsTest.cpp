// User records, their parsers, and the user cache table with its upsert rules and join.
#include "core/QMXAppInfoParser.h"
#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"
#include "core/UserParser.h"

#include <QMetaProperty>
#include <QSqlDriver>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <optional>

namespace {

// Qt turns a JSON null into a valid QVariant holding std::nullptr_t, whose isNull() is true.
// Building the same value here lets the cases tell a key that is present but null from a key that
// is missing and from an invalid QVariant.
QVariant jsonNull() { return QVariant::fromValue(nullptr); }

// Gives the fields values that differ from a fresh record, so a parser that clears or overwrites a
// field it was not given shows up as a difference. Fields left out here start from their defaults.
QMXUser presetUser()
{
    QMXUser u;
    u.userId = "1";
    u.name = "old name";
    u.headurl = "old.png";
    u.maxHeadUrl = "old-large.png";
    u.userLevel = 9;
    u.sex = "m";
    u.stockAge = 4;
    u.check = true;
    u.vipDes = "old vip";
    u.password = "digest";
    return u;
}

} // namespace

// Parses each reply into a preset user and compares it with a second preset user that the case's
// expect function has changed by hand. A field the case does not mention must therefore still hold
// its preset value.
TEST(UserParserTest, ProfileKeysSetOnlyTheirFields)
{
    const struct {
        const char *name;
        // The reply as a map. Values may be texts, numbers or null, because the parser has to
        // convert between them.
        QVariantMap json;
        std::function<void(QMXUser &)> expect; // turns the preset user into the expected one
    } cases[] = {
        {"only name", {{"name", "新名字"}},
         [](QMXUser &u) {
             u.name = "新名字";
             // vipDes is the exception to the rule that missing keys leave their field alone. A
             // reply without it, or with a value that is no text, such as 5 in the last case,
             // turns "old vip" into an empty text.
             u.vipDes = "";
         }},
        {"vip level and large avatar", {{"isVip", 3}, {"headurlLarge", "big.png"}},
         [](QMXUser &u) {
             u.userLevel = 3;
             u.maxHeadUrl = "big.png";
             u.vipDes = "";
         }},
        {"null text reads as empty", {{"sex", jsonNull()}, {"headurl", jsonNull()}, {"vipDes", jsonNull()}},
         [](QMXUser &u) {
             // A key that is present with null does overwrite: "m" becomes empty, whereas a reply
             // without "sex" keeps "m".
             u.sex = "";
             u.headurl = "";
             u.vipDes = "";
         }},
        {"numbers as texts", {{"stockAge", " 12years"}, {"friendRelationId", "1394412345678"},
                              {"isFirstLogin", "1"}, {"check", "false"}},
         [](QMXUser &u) {
             // Reading takes the leading number and ignores the blank before it and the letters
             // after it, so " 12years" gives 12.
             u.stockAge = 12;
             // This value does not fit in 32 bits, so the case also fails if the relation id is
             // narrowed on its way from the text to the field.
             u.friendRelationId = 1394412345678;
             u.isFirstLogin = 1;
             // The text "false" has to be read by its meaning. Treating a non-empty text as true
             // would leave the preset true in place.
             u.check = false;
             u.vipDes = "";
         }},
        {"every text key",
         {{"userId", 77}, {"userAccount", "13800000000"}, {"type", "1"}, {"selfDescription", "d"},
          {"purview", "p"}, {"birthday", "1990-01-01"}, {"profession", "pr"}, {"address", "a"},
          {"investmentStyle", "i"}, {"time", "t"}, {"vipDes", "gold"}},
         [](QMXUser &u) {
             // A numeric id is stored as its text, so 77 in the reply becomes "77".
             u.userId = "77";
             u.userAccount = "13800000000";
             u.type = "1";
             u.selfDescription = "d";
             u.purview = "p";
             u.birthday = "1990-01-01";
             u.profession = "pr";
             u.address = "a";
             u.investmentStyle = "i";
             u.time = "t";
             u.vipDes = "gold";
         }},
        {"vipDes that is no text", {{"vipDes", 5}}, [](QMXUser &u) { u.vipDes = ""; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QMXUser actual = presetUser();
        // This form fills the user passed in and leaves the rest of it alone; the form with one
        // argument, used below, returns an optional new user.
        UserParser::parserMyInfoJson(c.json, actual);
        QMXUser expected = presetUser();
        c.expect(expected);
        // Compare every declared field through the meta-object, so none is forgotten.
        const QMetaObject &mo = QMXUser::staticMetaObject;
        // propertyCount() includes the properties of base gadgets and the index starts at 0, so
        // inherited fields are compared as well. A member that is not declared as a property is
        // not seen by this loop.
        for (int i = 0; i < mo.propertyCount(); ++i) {
            const QMetaProperty p = mo.property(i);
            EXPECT_EQ(p.readOnGadget(&actual), p.readOnGadget(&expected)) << p.name();
        }
    }
    // A list and a null are no profile object. The result is an empty optional and not a user with
    // blank fields, so callers can tell the two apart.
    EXPECT_FALSE(UserParser::parserMyInfoJson(QVariant(QVariantList{})).has_value());
    EXPECT_FALSE(UserParser::parserMyInfoJson(jsonNull()).has_value());
}

// Friend entries that are no objects are dropped, while an empty account object is kept as an item
// with empty fields. The two lists also differ in what null means: no friends in one, no list at
// all in the other.
TEST(UserParserTest, FriendListsAndAccounts)
{
    const QVariantMap reply{
        {"fList", QVariantList{QVariantMap{{"userId", "1"}, {"name", "me"}}, QVariant("not an object"),
                               QVariantMap{{"userId", "2"}, {"name", "friend"}, {"friendRelationId", 5}}}},
        {"accounts", QVariantList{QVariantMap{{"account", "a"}, {"accountName", "an"}, {"bindId", "b"},
                                              {"expiresIn", 3600}, {"type", "qq"}, {"updateTime", "u"},
                                              {"userId", "1"}, {"password", jsonNull()}},
                                  QVariantMap{}}},
    };
    const QList<QMXUser> all = UserParser::parserFriendList(reply);
    // Three entries went in, and the text between the two objects is skipped without ending the
    // list.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[1].name, "friend");
    EXPECT_EQ(all[1].friendRelationId, 5);
    // Leaves out the entry whose userId equals the given id, here "1", so the friend with id "2"
    // remains.
    const QList<QMXUser> others = UserParser::parserFriendListExceptMyself(reply, "1");
    ASSERT_EQ(others.size(), 1);
    EXPECT_EQ(others[0].userId, "2");
    EXPECT_TRUE(UserParser::parserFriendList(QVariantMap{{"fList", jsonNull()}}).isEmpty());
    EXPECT_TRUE(UserParser::parserFriendList(QVariant()).isEmpty());

    const auto accounts = UserParser::parserAccountArray(reply);
    ASSERT_TRUE(accounts.has_value());
    ASSERT_EQ(accounts->size(), 2);
    const AccountItem &a = accounts->at(0);
    // Comparing the fields as one list shows every mismatch in a single message. The number 3600
    // arrives as text and the null password as an empty one.
    EXPECT_EQ(QStringList({a.account, a.accountName, a.bindId, a.expiresIn, a.type, a.updateTime, a.userId,
                           a.password}),
              QStringList({"a", "an", "b", "3600", "qq", "u", "1", ""}));
    EXPECT_EQ(accounts->at(1).account, "");

    const struct {
        const char *name;
        QVariant reply;
        // Null gives no list, but a missing key, a value of another type and a reply that is no
        // object give an empty list. Code that merges the two outcomes breaks this table.
        std::optional<qsizetype> count; // nullopt: no list at all
    } shapes[] = {
        {"accounts null", QVariantMap{{"accounts", jsonNull()}}, std::nullopt},
        {"accounts missing", QVariantMap{}, 0},
        {"accounts not a list", QVariantMap{{"accounts", "x"}}, 0},
        {"reply not an object", QVariant(QVariantList{}), 0},
    };
    for (const auto &s : shapes) {
        SCOPED_TRACE(s.name);
        const auto list = UserParser::parserAccountArray(s.reply);
        // Stops the test when the two disagree, so that *s.count below is read only when it holds
        // a value.
        ASSERT_EQ(list.has_value(), s.count.has_value());
        if (list) {
            EXPECT_EQ(list->size(), *s.count);
        }
    }
    EXPECT_FALSE(UserParser::parserAccountItem(QVariant("text")).has_value());
}

// A reply that is no object sets isNoData and leaves the other checked values at their defaults.
// For an object, a non-empty pview is what sets noUpdateCanUse; an empty or null one does not.
TEST(AppInfoParserTest, UpdateInformationAndAnnouncement)
{
    const struct {
        const char *name;
        QVariant app;
        bool isNoData;
        bool noUpdateCanUse;
        // The version may come as text or as a number: "12" gives 12, 3 gives 3, and a missing one
        // gives 0.
        int versionNum;
        QString bugMsg;
    } cases[] = {
        {"null", jsonNull(), true, false, 0, ""},
        {"no object", QVariant("x"), true, false, 0, ""},
        {"update with pview",
         QVariantMap{{"pview", "1"}, {"versionNum", "12"}, {"bugMsg", "修复<br/>改进<br/>"},
                     {"downloadUrl", "https://d"}, {"jailBrokenUrl", "https://j"}},
         false, true, 12, "修复\n改进\n"},
        {"empty pview", QVariantMap{{"pview", ""}, {"versionNum", 3}}, false, false, 3, ""},
        {"null pview", QVariantMap{{"pview", jsonNull()}}, false, false, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QMXAppInfo info = QMXAppInfoParser::parser(c.app);
        EXPECT_EQ(info.isNoData, c.isNoData);
        EXPECT_EQ(info.noUpdateCanUse, c.noUpdateCanUse);
        EXPECT_EQ(info.versionNum, c.versionNum);
        EXPECT_EQ(info.bugMsg, c.bugMsg);
        EXPECT_FALSE(info.isShowFirst);
        if (c.isNoData) {
            EXPECT_TRUE(info.downloadUrl.isEmpty() && info.jailBrokenUrl.isEmpty());
        }
    }
    const QMXPlacard placard = QMXAppInfoParser::parserPlacard(
        QVariantMap{{"content", "a<br/>b"}, {"placardTime", "2014-01-01"}, {"title", jsonNull()}});
    // Placard text gets the same treatment as bugMsg above, with <br/> turned into a line break,
    // and a null title reads as empty.
    EXPECT_EQ(placard.content, "a\nb");
    EXPECT_EQ(placard.placardTime, "2014-01-01");
    EXPECT_EQ(placard.title, "");
}

namespace {

class UserInfoTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QMXDatabase::resetShared();
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        // Empties the table whatever the opened database brings along, so the counts in the tests
        // start from 0.
        ASSERT_TRUE(SqlQuery::execute("delete from user_info"));
    }
    void TearDown() override { QMXDatabase::resetShared(); }

    // The stored row of a user as "name|level|header|maxHeader", or nullopt when there is none.
    static std::optional<QString> row(const QString &id)
    {
        // The id is bound as a value, so this check on the table does not depend on the id
        // filtering of UserInfoSQL, which is what the tests examine.
        SqlQuery q(QStringLiteral("select * from user_info where info_user_id=?"));
        q.bind(id);
        if (!q.exec() || !q.next())
            return std::nullopt;
        return QStringLiteral("%1|%2|%3|%4")
            .arg(q.text("info_user_name"))
            .arg(q.integer("info_user_level"))
            .arg(q.text("info_header_url"), q.text("info_max_header_url"));
    }

    static qint64 count()
    {
        SqlQuery q(QStringLiteral("select count(*) as n from user_info"));
        // A failed query gives -1, which cannot be mistaken for an empty table.
        return q.exec() && q.next() ? q.integer("n") : -1;
    }

    static UserInfo info(const QString &id, const QString &name, qint64 level, const QString &head,
                         const QString &maxHead = {})
    {
        UserInfo u = UserInfo::create(id, name, level, head);
        // create() takes no large avatar, so it is set afterwards. Left at its default it is
        // empty, which the upsert treats as not given.
        u.maxHeadUrl = maxHead;
        return u;
    }
};

// Counts the transactions SQLite commits on a connection, through its commit hook.
class CommitCounter
{
public:
    explicit CommitCounter(const QSqlDatabase &db)
    {
        const QVariant handle = db.driver()->handle();
        // The driver hands out its native handle wrapped in a QVariant. The type name is checked
        // before the cast because constData() is an untyped pointer to the stored sqlite3*, which
        // is then read out.
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_handle = *static_cast<void *const *>(handle.constData());
        // RTLD_NOLOAD succeeds only when the library is already in the process, so the hook comes
        // from a copy that is loaded and not from one opened just for this. Without it m_setHook
        // stays null and isInstalled() reports false.
        if (void *lib = dlopen("libsqlite3.so.0", RTLD_LAZY | RTLD_NOLOAD))
            m_setHook = reinterpret_cast<SetHook>(dlsym(lib, "sqlite3_commit_hook"));
        if (m_handle && m_setHook)
            m_setHook(m_handle, &CommitCounter::onCommit, this);
    }
    ~CommitCounter()
    {
        // SQLite keeps the pointer to this object, and the shared connection outlives it, so the
        // hook has to be taken off before the counter goes away.
        if (m_handle && m_setHook)
            m_setHook(m_handle, nullptr, nullptr);
    }
    bool isInstalled() const { return m_handle && m_setHook; }
    int commits() const { return m_commits; }

private:
    using SetHook = void *(*)(void *, int (*)(void *), void *);
    static int onCommit(void *self)
    {
        ++static_cast<CommitCounter *>(self)->m_commits;
        // Any other value would make SQLite turn the commit into a rollback.
        return 0; // let the commit go ahead
    }

    void *m_handle = nullptr;
    SetHook m_setHook = nullptr;
    int m_commits = 0;
};

} // namespace

// Empty texts in a new record keep what is stored, but the level is written every time, even when
// it is 0. Storing ("张三", 5) and then ("", 1) therefore gives "张三" with level 1.
TEST_F(UserInfoTableTest, UpsertNeverLetsEmptyFieldsOverwrite)
{
    const struct {
        const char *name;
        // The row put in before the record under test, or nullopt to start from an empty table.
        std::optional<UserInfo> stored;
        UserInfo record;
        bool ok;
        std::optional<QString> expected;
    } cases[] = {
        {"new user", std::nullopt, info("1", "张三", 2, "h.png", "H.png"), true, "张三|2|h.png|H.png"},
        {"new user without name", std::nullopt, info("1", "", 0, ""), true, "|0||"},
        {"empty name keeps the stored one, level is written", info("1", "张三", 5, "h.png", "H.png"),
         info("1", "", 1, ""), true, "张三|1|h.png|H.png"},
        {"level 0 is written too", info("1", "a", 5, "h"), info("1", "b", 0, "i"), true, "b|0|i|"},
        {"fields that are set replace", info("1", "a", 5, "h", "H"), info("1", "b", 6, "i", "I"), true,
         "b|6|i|I"},
        {"quotes are data", std::nullopt, info("1", "O'Brien'); delete from user_info; --", 1, "x'y"), true,
         "O'Brien'); delete from user_info; --|1|x'y|"},
        {"id that is no number is refused", std::nullopt, info("1' or '1'='1", "x", 1, ""), false,
         std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SqlQuery::execute("delete from user_info"));
        if (c.stored) {
            ASSERT_TRUE(UserInfoSQL::insertOrUpdateUserInfoWithUserInfoArray({*c.stored}));
        }
        EXPECT_EQ(UserInfoSQL::insertOrUpdateUserInfoWithUserInfoArray({c.record}), c.ok);
        EXPECT_EQ(row("1"), c.expected);
        // One row at most: a second write for the same id has to update the row and not add
        // another. The refused id leaves none.
        EXPECT_EQ(count(), c.expected ? 1 : 0);
        EXPECT_EQ(UserInfoSQL::isHasUserInfoWithUserId("1"), c.expected.has_value());
    }
}

// Pins the limit on both sides: 19 records are written with one commit apiece, 20 share a single
// commit. The limit is the same whether the rows are inserted or updated.
TEST_F(UserInfoTableTest, LongListsAreWrittenInOneTransaction)
{
    const struct {
        int records;
        bool alreadyStored;
        int expectedCommits;
    } cases[] = {
        {19, false, 19},
        {20, false, 1},
        {19, true, 19},
        {20, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, stored before: " << c.alreadyStored);
        ASSERT_TRUE(SqlQuery::execute("delete from user_info"));
        QList<QMXUser> users; // records of a derived type go in as they are
        for (int i = 0; i < c.records; ++i) {
            QMXUser u;
            u.userId = QString::number(1000 + i);
            u.name = QStringLiteral("user %1").arg(i);
            u.userLevel = i;
            users.append(u);
        }
        if (c.alreadyStored) {
            ASSERT_TRUE(UserInfoSQL::insertOrUpdateUserInfoWithUserInfoArray(users));
        }

        // Created after the rows are prepared, so their commits are not counted, and inside the
        // loop, so each case starts at 0.
        CommitCounter counter(QMXDatabase::shareDatabase());
        ASSERT_TRUE(counter.isInstalled());
        // Raised levels prove that the stored rows were really updated: with 20 records the last
        // one, id 1019, goes from 19 to 119.
        for (QMXUser &u : users)
            u.userLevel += 100;
        EXPECT_TRUE(UserInfoSQL::insertOrUpdateUserInfoWithUserInfoArray(users));
        EXPECT_EQ(counter.commits(), c.expectedCommits);
        EXPECT_EQ(count(), c.records);
        EXPECT_EQ(row("1000"), QStringLiteral("user 0|100||"));
        // Together with id 1000 this checks both ends of the list, so a batch that loses its first
        // or last record fails.
        EXPECT_EQ(row(QString::number(1000 + c.records - 1)),
                  QStringLiteral("user %1|%2||").arg(c.records - 1).arg(100 + c.records - 1));
    }
}

// An empty id marks the end of this list and is no error: the call returns true, records 1 and 2
// are written, and 4 is not reached although it is valid. The single-record form refuses an empty
// id with false.
TEST_F(UserInfoTableTest, RecordListStopsAtTheFirstRecordWithoutId)
{
    EXPECT_TRUE(UserInfoSQL::insertOrUpdateUserInfo(
        {info("1", "a", 1, ""), info("2", "b", 2, ""), info("", "none", 3, ""), info("4", "d", 4, "")}));
    EXPECT_TRUE(row("1").has_value());
    EXPECT_TRUE(row("2").has_value());
    EXPECT_FALSE(row("4").has_value());
    EXPECT_EQ(count(), 2);

    EXPECT_FALSE(UserInfoSQL::insertOrUpdateUserInfoWithUserId("", "x", 1, ""));
    EXPECT_TRUE(UserInfoSQL::insertOrUpdateUserInfoWithUserId("5", "e", 5, "e.png"));
    EXPECT_EQ(row("5"), QStringLiteral("e|5|e.png|"));
}

TEST_F(UserInfoTableTest, QueriesAndDeletesByIdTakeOnlyNumbers)
{
    ASSERT_TRUE(UserInfoSQL::insertOrUpdateUserInfoWithUserInfoArray(
        {info("1", "a", 1, "ha", "HA"), info("2", "b", 2, "hb"), info("3", "c", 3, "hc")}));

    const struct {
        const char *name;
        QStringList ids;
        QStringList found;
    } cases[] = {
        {"two ids", {"1", "3"}, {"1", "3"}},
        {"duplicates and unknown ids", {"2", "2", "99"}, {"2"}},
        {"ids that are no numbers are left out", {"1) or (1=1", "2", "", " 3"}, {"2"}},
        {"nothing usable", {"x"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QHash<QString, UserInfo> found = UserInfoSQL::queryUserInfoWithUserIdArray(c.ids);
        QStringList keys = found.keys();
        // QHash has no defined order, so the keys are sorted before they are compared.
        keys.sort();
        EXPECT_EQ(keys, c.found);
    }
    const QHash<QString, UserInfo> one = UserInfoSQL::queryUserInfoWithUserId({"1", "", "2"});
    ASSERT_EQ(one.size(), 1) << "the list given in place ends at the first empty id";
    // value() returns a copy, and binding it to a const reference keeps that copy alive until the
    // end of the test.
    const UserInfo &a = one.value("1");
    EXPECT_EQ(QStringList({a.userId, a.name, a.headurl, a.maxHeadUrl}), QStringList({"1", "a", "ha", "HA"}));
    EXPECT_EQ(a.userLevel, 1);

    // The array form skips the unusable id and still deletes 1, taking the count from 3 to 2. The
    // form given in place below ends at its empty id, so 2 goes and 3 stays.
    EXPECT_TRUE(UserInfoSQL::deleteUserInfoWithUserIdArray({"1", "2) or (1=1"}));
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(UserInfoSQL::deleteUserInfoWithUserId({"2", "", "3"}));
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(row("3").has_value());
}

// A cached name or avatar wins when it is not empty; otherwise the friend row's own column is
// used. The level has no such fallback and comes from the cache alone.
TEST_F(UserInfoTableTest, JoinPrefersCachedNamesAndFallsBackToOwnColumns)
{
    EXPECT_EQ(UserInfoSQL::createSqlWithResult("s.*, u.*", "userId", "FriendList"),
              " select s.*, u.* from FriendList s Left Join user_info u on s.userId = u.info_user_id");
    EXPECT_EQ(UserInfoSQL::createSqlWithResult("*", "userId", "FriendList", "s.myUserId=?"),
              " select * from FriendList s Left Join user_info u on s.userId = u.info_user_id where s.myUserId=?");
    // Table and column names become part of the statement text and cannot be bound, so anything
    // beyond a plain name gives an empty statement.
    EXPECT_EQ(UserInfoSQL::createSqlWithResult("*", "userId; drop table USER", "FriendList"), QString());
    EXPECT_EQ(UserInfoSQL::createSqlWithResult("*", "userId", "FriendList f, USER"), QString());

    for (const QVariantList &row : {QVariantList{"9", "1", "own a", "a.png"}, QVariantList{"9", "2", "own b", "b.png"},
                                    QVariantList{"9", "3", "own c", "c.png"}, QVariantList{"8", "1", "x", "x"}})
        ASSERT_TRUE(SqlQuery::execute("insert into FriendList(myUserId, userId, name, headurl) values(?,?,?,?)", row));
    // Friend 1 is fully cached, friend 2 has a row with empty texts, and friend 3 has no row,
    // which makes the left join return nulls for it.
    ASSERT_TRUE(UserInfoSQL::insertOrUpdateUserInfoWithUserInfoArray(
        {info("1", "cached a", 3, "A.png"), info("2", "", 4, "")}));

    SqlQuery q(UserInfoSQL::createSqlWithResult("s.userId as sid, s.name, s.headurl, u.*", "userId", "FriendList",
                                                "s.myUserId=? order by s.userId"));
    q.bind("9");
    ASSERT_TRUE(q.exec()) << qPrintable(q.lastError());
    QStringList seen;
    while (q.next()) {
        seen << QStringLiteral("%1:%2:%3:%4")
                    .arg(q.text("sid"), UserInfoSQL::getUserNameFromUserInfo(q, "name"),
                         UserInfoSQL::getHeaderUrlFromUserInfo(q, "headurl"))
                    .arg(UserInfoSQL::getUserLevelFromUserInfo(q));
        // Without a fallback column the name is null unless a cached one exists, which holds for
        // friend 1 alone. The empty cached name of friend 2 counts as none.
        EXPECT_TRUE(UserInfoSQL::getUserNameFromUserInfo(q).isNull() == (q.text("sid") != "1"));
    }
    // Friend 2 shows the mix: name and avatar from its own columns, level 4 from the cache. The
    // friend of user 8 is kept out by the bound condition.
    EXPECT_EQ(seen, QStringList({"1:cached a:A.png:3", "2:own b:b.png:4", "3:own c:c.png:0"}));

    // The cached users named in another table's column, limited by a bound condition.
    const auto named = UserInfoSQL::queryUserInfoWithUserIdName("userId", "FriendList", "myUserId=?", {"9"});
    QStringList keys = named.keys();
    keys.sort();
    // Friend 3 is in the column but not in the cache, so it is absent from the result.
    EXPECT_EQ(keys, QStringList({"1", "2"}));
    EXPECT_TRUE(UserInfoSQL::queryUserInfoWithUserIdName("userId", "FriendList", "myUserId=?", {"7"}).isEmpty());
    EXPECT_TRUE(UserInfoSQL::queryUserInfoWithUserIdName("userId)--", "FriendList").isEmpty());
}
