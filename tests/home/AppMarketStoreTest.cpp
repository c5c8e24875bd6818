// The component records: the reply parser and the AppMarket table of the signed-in user.
#include "home/AppInfoSQL.h"
#include "home/AppmarketJsonParser.h"

#include "core/QMXDatabase.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "support/SignIn.h"
#include "support/Json.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using qmxtest::json;

// Builds a record whose fields follow from id, so a read back can be checked column by column.
// mycomponentsId is ten times id, which tells a mix-up of the two columns apart: component(2, ...)
// has 2 and 20. An empty pview becomes "Screen2"; an empty logo stays empty, which the logo test
// depends on.
AppMarketComponents component(int id, const QString &name, int sortNum, const QString &pview = QString(),
                              const QString &logo = QString())
{
    AppMarketComponents c;
    c.componentId = id;
    c.mycomponentsId = id * 10;
    c.componentName = name;
    c.sortNum = sortNum;
    c.pview = pview.isEmpty() ? QStringLiteral("Screen%1").arg(id) : pview;
    c.componentLogo = logo;
    c.versionDatetime = QStringLiteral("20140612093000");
    return c;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the content.
QStringList names(const QList<AppMarketComponents> &list)
{
    QStringList out;
    for (const AppMarketComponents &c : list)
        out << c.componentName;
    return out;
}

// Every row of the table as "user:name", in insertion order.
QStringList allRows()
{
    // Reads the table directly with no user filter, so rows of users who are not signed in show up
    // too. A query that fails gives an empty list, which no comparison in these tests expects.
    QStringList rows;
    SqlQuery q(QStringLiteral("select myUserID, componentName from AppMarket order by ID"));
    if (q.exec())
        while (q.next())
            rows << q.text(QStringLiteral("myUserID")) + QLatin1Char(':') + q.text(QStringLiteral("componentName"));
    return rows;
}

// Gives each test a database of its own in a temporary directory, with nobody signed in until the
// test calls signIn.
class AppMarketStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The shared database is dropped before the directory changes, so that the next
        // shareDatabase() opens one in the new place instead of handing back the one already open.
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
    }
    void TearDown() override
    {
        // The session and the shared database outlive the test, so both are reset here. The
        // database has to go while m_dir still exists, since the directory is removed when the
        // fixture is destroyed, after TearDown.
        Session::current().signOut();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
    }
    QTemporaryDir m_dir;
};

// The sort numbers 5, 12 and 7 tell numeric order from text order: as numbers they run 12, 7, 5,
// as text they would run 7, 5, 12.
TEST_F(AppMarketStore, RowsReadBackLargestSortNumFirstAsNumbers)
{
    qmxtest::signIn(QStringLiteral("71"));
    ASSERT_TRUE(AppInfoSQL().insertAppSQL({component(1, QStringLiteral("五"), 5), component(2, QStringLiteral("十二"), 12),
                                           component(3, QStringLiteral("七"), 7)}));
    const QList<AppMarketComponents> rows = AppInfoSQL().selectAppSQL();
    EXPECT_EQ(names(rows), (QStringList{QStringLiteral("十二"), QStringLiteral("七"), QStringLiteral("五")}));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].sortNum, 12);
    EXPECT_EQ(rows[0].componentId, 2);
    EXPECT_EQ(rows[0].mycomponentsId, 20);
    EXPECT_EQ(rows[0].pview, QStringLiteral("Screen2"));
    EXPECT_EQ(rows[0].versionDatetime, QStringLiteral("20140612093000"));

    // The same order for the menu, numbered after the first number.
    QList<MainLeftMenuItem::Ptr> entries;
    // With 11 given for both arguments, the three entries are numbered 12, 13 and 14 and each has
    // 11 as its parentNumber.
    AppInfoSQL::queryAppForMainLeftMenuWithComponentsArray(entries, 11, 11);
    ASSERT_EQ(entries.size(), 3);
    QList<int> numbers;
    QStringList entryNames;
    for (const MainLeftMenuItem::Ptr &e : entries) {
        numbers << e->number;
        entryNames << e->itemName;
        EXPECT_TRUE(e->isChild);
        EXPECT_TRUE(e->isComponents);
        EXPECT_EQ(e->parentNumber, 11);
    }
    EXPECT_EQ(numbers, (QList<int>{12, 13, 14}));
    EXPECT_EQ(entryNames, names(rows));
    EXPECT_EQ(entries[0]->viewController, QStringLiteral("Screen2"));
}

// The rename of KlinearenaMain happens at two points, when a reply is parsed and when a row is
// read. Each point is checked alone, because either could hide a failure of the other.
TEST_F(AppMarketStore, TheArenaScreenReadsBackRenamedEverywhere)
{
    qmxtest::signIn(QStringLiteral("72"));
    QList<AppMarketComponents> parsed;
    AppmarketJsonParser().parseComponentsList(
        json(R"({"success":true,"cList":[{"componentId":9,"componentName":"K线擂台","pview":"KlinearenaMain",
                 "componentLogo":"http://h/9.png","sortNum":3}]})"),
        parsed);
    ASSERT_EQ(parsed.size(), 1);
    EXPECT_EQ(parsed[0].pview, QStringLiteral("KLinearenaPublicMainVC"));
    ASSERT_TRUE(AppInfoSQL().insertAppSQL(parsed));

    // Asks for the column itself and not through AppInfoSQL, whose read would rename the value and
    // so could not show what was stored.
    SqlQuery stored(QStringLiteral("select pview from AppMarket where myUserID=?"));
    stored.bind(QStringLiteral("72"));
    ASSERT_TRUE(stored.exec() && stored.next());
    EXPECT_EQ(stored.text(QStringLiteral("pview")), QStringLiteral("KLinearenaPublicMainVC"));

    // A row that still holds the server's name reads back renamed as well.
    ASSERT_TRUE(SqlQuery::execute(QStringLiteral("update AppMarket set pview=?"), {QStringLiteral("KlinearenaMain")}));
    // The update above put the server's name back into the only row, so the new name seen here can
    // only come from reading.
    const QList<AppMarketComponents> rows = AppInfoSQL().selectAppSQL();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].pview, QStringLiteral("KLinearenaPublicMainVC"));
    QList<MainLeftMenuItem::Ptr> entries;
    AppInfoSQL::queryAppForMainLeftMenuWithComponentsArray(entries, 11, 11);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]->viewController, QStringLiteral("KLinearenaPublicMainVC"));
    // The componentLogo of the record becomes the itemImage of the menu entry.
    EXPECT_EQ(entries[0]->itemImage, QStringLiteral("http://h/9.png"));
    // Other names stay as they are.
    EXPECT_EQ(AppmarketJsonParser::screenNameForPview(QStringLiteral("StockPKIndexViewController")),
              QStringLiteral("StockPKIndexViewController"));
    // The match is case-sensitive: the same letters in lower case are another name and come back
    // unchanged.
    EXPECT_EQ(AppmarketJsonParser::screenNameForPview(QStringLiteral("klinearenamain")), QStringLiteral("klinearenamain"));
}

// insertAppSQL replaces the rows of the signed-in user, so an empty list is a valid call that
// leaves that user with none.
TEST_F(AppMarketStore, AnEmptyListDeletesOnlyThisUsersRows)
{
    qmxtest::signIn(QStringLiteral("81"));
    ASSERT_TRUE(AppInfoSQL().insertAppSQL({component(1, QStringLiteral("a"), 1)}));
    qmxtest::signIn(QStringLiteral("82"));
    ASSERT_TRUE(AppInfoSQL().insertAppSQL({component(2, QStringLiteral("b"), 1), component(3, QStringLiteral("c"), 2)}));
    // User 82 goes from two rows to none and the call still reports success. A caller must
    // therefore not pass an empty list that merely stands for a failed reply.
    ASSERT_TRUE(AppInfoSQL().insertAppSQL({}));
    EXPECT_TRUE(AppInfoSQL().selectAppSQL().isEmpty());
    EXPECT_EQ(allRows(), (QStringList{QStringLiteral("81:a")}));
    qmxtest::signIn(QStringLiteral("81"));
    EXPECT_EQ(names(AppInfoSQL().selectAppSQL()), (QStringList{QStringLiteral("a")}));
}

// The user id contains quotes and an OR. Pasted into the SQL text it would make the condition true
// for every row; bound as a value it matches only the rows stored under that exact id.
TEST_F(AppMarketStore, AQuotedUserIdTouchesOnlyItsOwnRows)
{
    const QString hostile = QStringLiteral("1' OR '1'='1");
    qmxtest::signIn(QStringLiteral("1"));
    ASSERT_TRUE(AppInfoSQL().insertAppSQL({component(1, QStringLiteral("one"), 1)}));
    qmxtest::signIn(QStringLiteral("2"));
    ASSERT_TRUE(AppInfoSQL().insertAppSQL({component(2, QStringLiteral("two"), 1)}));

    qmxtest::signIn(hostile);
    // This insert also deletes the user's old rows first, so the rows of users 1 and 2 seen below
    // show that the deletion kept to the one id.
    ASSERT_TRUE(AppInfoSQL().insertAppSQL({component(3, QStringLiteral("q1"), 2), component(1, QStringLiteral("q2"), 1)}));
    EXPECT_EQ(names(AppInfoSQL().selectAppSQL()), (QStringList{QStringLiteral("q1"), QStringLiteral("q2")}));
    EXPECT_EQ(allRows(), (QStringList{QStringLiteral("1:one"), QStringLiteral("2:two"), hostile + QStringLiteral(":q1"),
                                      hostile + QStringLiteral(":q2")}));
    // componentId 1 is also the first user's: only the quoted user's row goes.
    ASSERT_TRUE(AppInfoSQL().deleteAppRowSQL(component(1, QString(), 0)));
    // The record passed for deletion has an empty name and sort number 0, while the stored row has
    // "q2" and 1. It is found by componentId and user alone.
    EXPECT_EQ(allRows(), (QStringList{QStringLiteral("1:one"), QStringLiteral("2:two"), hostile + QStringLiteral(":q1")}));
    QList<MainLeftMenuItem::Ptr> entries;
    AppInfoSQL::queryAppForMainLeftMenuWithComponentsArray(entries, 11, 11);
    EXPECT_EQ(entries.size(), 1);
    // Only q1 is left for this user by now; the clean removes it and leaves the other two users'
    // rows.
    ASSERT_TRUE(AppInfoSQL().cleanAppSQL());
    EXPECT_EQ(allRows(), (QStringList{QStringLiteral("1:one"), QStringLiteral("2:two")}));
}

// A replacement either happens completely or not at all: when one new row is refused, the old list
// must still be there.
TEST_F(AppMarketStore, AFailedReplacementLeavesTheOldRows)
{
    qmxtest::signIn(QStringLiteral("91"));
    ASSERT_TRUE(AppInfoSQL().insertAppSQL({component(1, QStringLiteral("old1"), 2), component(2, QStringLiteral("old2"), 1)}));
    // The table refuses one of the new rows half-way through.
    ASSERT_TRUE(SqlQuery::execute(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON AppMarket WHEN NEW.componentName='boom' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // "new" comes before "boom" in the list. RAISE(ABORT) undoes only the statement that failed,
    // so whatever the same call deleted or inserted before it has to be rolled back by
    // insertAppSQL.
    EXPECT_FALSE(AppInfoSQL().insertAppSQL({component(3, QStringLiteral("new"), 9), component(4, QStringLiteral("boom"), 8)}));
    EXPECT_EQ(names(AppInfoSQL().selectAppSQL()), (QStringList{QStringLiteral("old1"), QStringLiteral("old2")}));
    // The table is still usable afterwards.
    ASSERT_TRUE(AppInfoSQL().insertAppSQL({component(3, QStringLiteral("new"), 9)}));
    // The trigger still exists, but its WHEN clause matches only "boom", so this replacement goes
    // through and both old rows are gone.
    EXPECT_EQ(names(AppInfoSQL().selectAppSQL()), (QStringList{QStringLiteral("new")}));
}

// Without a user the writes return false and the read returns an empty list.
TEST_F(AppMarketStore, NobodySignedInReadsAndWritesNothing)
{
    qmxtest::signIn(QStringLiteral("5"));
    ASSERT_TRUE(AppInfoSQL().insertAppSQL({component(1, QStringLiteral("a"), 1)}));
    Session::current().signOut();
    EXPECT_FALSE(AppInfoSQL().insertAppSQL({component(2, QStringLiteral("b"), 1)}));
    EXPECT_TRUE(AppInfoSQL().selectAppSQL().isEmpty());
    EXPECT_FALSE(AppInfoSQL().cleanAppSQL());
    // User 5's row was stored before the sign-out and none of the calls made without a user
    // touched it.
    EXPECT_EQ(allRows(), (QStringList{QStringLiteral("5:a")}));
}

// The logo lookup is static and ignores who is signed in. On a table without rows it gives an
// empty string.
TEST_F(AppMarketStore, TheLogoOfAScreenIsTheFirstNonEmptyOneOfAnyUser)
{
    EXPECT_TRUE(AppInfoSQL::getAppLogoWithAppMainViewControllerName(QStringLiteral("Paper")).isEmpty());
    qmxtest::signIn(QStringLiteral("11"));
    // This row for "Paper" comes first and has no logo. A lookup that took the first matching row
    // would return its empty text and not user 12's address.
    ASSERT_TRUE(AppInfoSQL().insertAppSQL({component(1, QStringLiteral("a"), 1, QStringLiteral("Paper"), QString())}));
    qmxtest::signIn(QStringLiteral("12"));
    ASSERT_TRUE(AppInfoSQL().insertAppSQL(
        {component(1, QStringLiteral("a"), 1, QStringLiteral("Paper"), QStringLiteral("http://h/paper.png")),
         component(2, QStringLiteral("b"), 1, QStringLiteral("Talk'; drop table AppMarket; --"), QStringLiteral("http://h/t.png"))}));

    struct Case {
        QString name;
        QString logo;
    };
    // The name is compared as a whole and as a plain value: "Talk" does not find the longer name
    // that starts with it, and the name with the quote finds its own row. Unknown and empty names
    // give no logo.
    const QList<Case> cases{{QStringLiteral("Paper"), QStringLiteral("http://h/paper.png")},
                            {QStringLiteral("Nothing"), QString()},
                            {QString(), QString()},
                            {QStringLiteral("Talk'; drop table AppMarket; --"), QStringLiteral("http://h/t.png")},
                            {QStringLiteral("Talk"), QString()}};
    for (const Case &c : cases)
        EXPECT_EQ(AppInfoSQL::getAppLogoWithAppMainViewControllerName(c.name), c.logo) << qPrintable(c.name);
    // One row of user 11 and two of user 12: the table is still there after a name with SQL in it
    // was stored and looked up.
    EXPECT_EQ(allRows().size(), 3);
}

// Numbers may arrive as JSON numbers or as text, and both must end in the same field types.
TEST(AppmarketJsonParser, AListReadsEveryObjectWithNumbersSentAsText)
{
    QList<AppMarketComponents> list;
    list << component(1, QStringLiteral("kept"), 1); // the parser appends
    AppmarketJsonParser().parseComponentsList(
        json(R"({"success":true,"cList":[
            {"componentId":"3101","mycomponentsId":"77","componentName":"股票报纸","sortNum":"12","isAddorUpdate":"1",
             "dcount":"abc","introduction":"<b>报</b>","pview":"SubscribedNewPaperList","versionNum":3,"jc":"GPBZ",
             "versionDatetime":"20140612093000","componentLogo":"http://h/1.png","componentType":1},
            "not an object", 5, null, [1],
            {"componentId":3102.0,"componentName":"脱口秀😀","sortNum":9}]})"),
        list);
    // The row already in the list plus the two objects make 3; the string, the number, the null
    // and the nested array in cList are skipped without ending the parse.
    ASSERT_EQ(list.size(), 3);
    const AppMarketComponents &a = list[1];
    EXPECT_EQ(a.componentId, 3101);
    EXPECT_EQ(a.mycomponentsId, 77);
    EXPECT_EQ(a.sortNum, 12);
    EXPECT_TRUE(a.isAddorUpdate);
    // Text that is no number reads as 0, here "abc".
    EXPECT_EQ(a.dcount, 0);
    EXPECT_EQ(a.versionNum, 3);
    EXPECT_EQ(a.introduction, QStringLiteral("<b>报</b>"));
    // The conversion goes the other way as well: the JSON number 1 becomes the text "1" in a
    // string field.
    EXPECT_EQ(a.componentType, QStringLiteral("1"));
    EXPECT_EQ(a.jc, QStringLiteral("GPBZ"));
    EXPECT_TRUE(a.cls.isEmpty());
    // 3102.0 is a fraction in the JSON text but reads as the whole id 3102.
    EXPECT_EQ(list[2].componentId, 3102);
    EXPECT_EQ(list[2].componentName, QStringLiteral("脱口秀😀"));
    EXPECT_EQ(list[2].sortNum, 9);
}

// isComponentsList decides whether a reply may replace the stored rows, and parseComponentsList
// does not ask it. The check matters because a failed reply can parse to an empty list, and
// storing an empty list deletes the user's rows.
TEST(AppmarketJsonParser, WhichRepliesCanReplaceTheStoredList)
{
    struct Case {
        const char *text;
        bool list;
        int parsed;
    };
    // A reply counts when cList is an array and success is not false; a missing success is
    // accepted, while the text "false" refuses. In the fourth case the two methods differ: the
    // reply is refused, yet its one object is still parsed.
    const Case cases[] = {
        {R"({"success":true,"cList":[{"componentId":1}]})", true, 1},
        {R"({"success":true,"cList":[]})", true, 0},
        {R"({"cList":[{"componentId":1}]})", true, 1},
        {R"({"success":false,"cList":[{"componentId":1}]})", false, 1},
        {R"({"success":"false","cList":[]})", false, 0},
        {R"({"success":true})", false, 0},
        {R"({"success":true,"cList":null})", false, 0},
        {R"({"success":true,"cList":"[]"})", false, 0},
        {R"({"success":true,"cList":{"componentId":1}})", false, 0},
        {R"([{"componentId":1}])", false, 0},
        {R"("text")", false, 0},
    };
    for (const Case &c : cases) {
        const QVariant reply = json(c.text);
        EXPECT_EQ(AppmarketJsonParser::isComponentsList(reply), c.list) << c.text;
        // A fresh list for each reply, since the parser appends and the sizes would otherwise add
        // up.
        QList<AppMarketComponents> list;
        AppmarketJsonParser().parseComponentsList(reply, list);
        EXPECT_EQ(list.size(), c.parsed) << c.text;
    }
    EXPECT_FALSE(AppmarketJsonParser::isComponentsList(QVariant()));
}

TEST(AppmarketJsonParser, TheAnswerOfAnAddDeleteOrSort)
{
    struct Case {
        const char *text;
        bool ok;
        QString message;
    };
    // Here a missing success means failure, unlike in isComponentsList. The text "true" counts as
    // success, the message is read from "message" only, and it is filled in for successes and
    // failures alike.
    const QList<Case> cases{
        {R"({"success":false,"message":"X"})", false, QStringLiteral("X")},
        {R"({"success":true})", true, QString()},
        {R"({"success":"true","message":"已添加"})", true, QStringLiteral("已添加")},
        {R"({"success":false,"msg":"not the key"})", false, QString()},
        {R"({"message":"no success"})", false, QStringLiteral("no success")},
        {R"([1,2])", false, QString()},
    };
    for (const Case &c : cases) {
        QString message;
        EXPECT_EQ(AppmarketJsonParser().parseAddComponents(json(c.text), message), c.ok) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
    }
}

// A details reply has the component itself under "components", while its "cList" holds pictures
// and not components.
TEST(AppmarketJsonParser, TheDetailsOfAComponent)
{
    const AppInfoItem item = AppmarketJsonParser().parseAppInfo(json(R"({"success":true,
        "components":{"componentId":"3103","mycomponentsId":5,"componentName":"K线擂台","pview":"KlinearenaMain",
                      "detailIntroduction":"看K线猜涨跌","version":"2","versionName":"1.2","csize":"1.5M",
                      "isAddorUpdate":true,"dcount":"1200"},
        "cList":[{"pictureUrl":"http://h/p1.png","componentId":3103,"componentsPictureId":"1"},
                 "skip",
                 {"pictureUrl":"http://h/p2.png","componentId":3103,"componentsPictureId":2}]})"));
    EXPECT_EQ(item.componentId, 3103);
    EXPECT_EQ(item.mycomponentsId, 5);
    // The details go through the same rename as the list, so both lead to the same screen name.
    EXPECT_EQ(item.pview, QStringLiteral("KLinearenaPublicMainVC"));
    EXPECT_EQ(item.detailIntroduction, QStringLiteral("看K线猜涨跌"));
    EXPECT_EQ(item.version, 2);
    EXPECT_EQ(item.dcount, 1200);
    EXPECT_TRUE(item.isAddorUpdate);
    // The string between the two pictures is dropped, so the second picture moves up to index 1.
    ASSERT_EQ(item.picArray.size(), 2);
    EXPECT_EQ(item.picArray[1].pictureUrl, QStringLiteral("http://h/p2.png"));
    EXPECT_EQ(item.picArray[0].componentsPictureId, 1);

    // Without "components" the result is an item with id 0 and empty texts, not an error, so a
    // caller can tell by the id.
    const AppInfoItem empty = AppmarketJsonParser().parseAppInfo(json(R"({"success":true})"));
    EXPECT_EQ(empty.componentId, 0);
    EXPECT_TRUE(empty.componentName.isEmpty());
    EXPECT_TRUE(empty.picArray.isEmpty());
}

} // namespace
