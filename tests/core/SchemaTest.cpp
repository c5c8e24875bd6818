// The main database's schema: which steps run for which stored version, the exact layout every
// table has at the latest version, and what a failing step leaves behind.
#include "core/DatabaseSchema.h"
#include "core/PropertyList.h"
#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"

#include "bundle/BundleData.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace {

// The layout of the latest version, column by column in stored order: "name TYPE", then " pk" / " pk2" for
// the first / second key column and " =v" for a default value.
const std::map<QString, QString> &expectedTables()
{
    // Built once, on the first call. The order of the columns counts, because layoutOf() reads
    // them in stored order and the lists are compared as joined text. A column added by a later
    // step therefore stands at the end of its table, like localId in ChatDetailList.
    static const std::map<QString, QString> tables = {
        {"USER",
         "ID INTEGER pk, USERACCOUNT TEXT, USERNAME TEXT, USERPWD TEXT, USERID TEXT, LOGINTYPE TEXT, "
         "allow INTEGER, isFirstLogin INTEGER, sex TEXT, headurl TEXT, selfDescription TEXT, purview TEXT, "
         "birthday TEXT, profession TEXT, address TEXT, stockAge INTEGER, investmentStyle TEXT, time TEXT, "
         "vipDes text, sessionId TEXT"},
        {"mymsg",
         "tableId INTEGER pk, userId TEXT, msgId TEXT, msgType TEXT, msgTime TEXT, msgLevel INTEGER, "
         "tpType INTEGER, headOrLogo TEXT, title TEXT, content TEXT, params TEXT, view TEXT, flag INTEGER, "
         "fromUid text"},
        {"dynamic",
         "tableId INTEGER pk, myUserId TEXT, userId TEXT, msgId TEXT, msgType TEXT, msgTime TEXT, "
         "msgLevel INTEGER, tpType INTEGER, headOrLogo TEXT, title TEXT, content TEXT, params TEXT, "
         "view TEXT, flag INTEGER"},
        {"AppMarket",
         "ID INTEGER pk, myUserID TEXT, componentLogo TEXT, componentName TEXT, componentId TEXT, "
         "mycomponentsId TEXT, pview TEXT, sortNum TEXT, versionDatetime TEXT, cls TEXT"},
        {"SinaUids", "myUid TEXT, uid TEXT"},
        {"SinaUids2", "myUid TEXT, uid TEXT"},
        {"Grapevine",
         "userId TEXT, userName TEXT, isRead TEXT, content TEXT, falseNum TEXT, trueNum TEXT, gvId TEXT, "
         "headurl TEXT, isNamed TEXT, isTrue TEXT, stock TEXT, tcount TEXT, time TEXT"},
        {"FriendList",
         "myUserId TEXT, userId TEXT, selfDescription TEXT, name TEXT, headurl TEXT, friendRelationId TEXT"},
        {"ChatTopicList",
         "ID INTEGER pk, chatContent TEXT, chatTopicId TEXT, count TEXT, createTime TEXT, headurl TEXT, "
         "name TEXT, myUserId TEXT, isRead TEXT"},
        {"ChatDetailList",
         "ID INTEGER pk, myUserId TEXT, chatTopicId TEXT, recordId TEXT, time TEXT, content TEXT, "
         "headurl TEXT, timeFormat TEXT, userId TEXT, userName TEXT, contentType TEXT, isMine TEXT, "
         "isDelete TEXT, localId TEXT"},
        {"SubscriptionPaper",
         "headurl TEXT, paperId TEXT pk, paperName TEXT, time TEXT, userId TEXT, myuserId TEXT, "
         "isUpdate INTEGER"},
        {"ViewList", "id INTEGER pk, userId TEXT, type INTEGER, viewlist INTEGER"},
        {"ZuqChatDetailList",
         "ID INTEGER pk, myUserId TEXT, chatId TEXT, content TEXT, headurl TEXT, updateTime TEXT, "
         "userId TEXT, userName TEXT, userCard TEXT, qunId TEXT, contentType TEXT, isMine TEXT, "
         "isDelete TEXT, isRead TEXT"},
        {"ZuqStockGroupMsgList",
         "ID INTEGER pk, cls TEXT, content TEXT, headOrLogo TEXT, msgId TEXT, msgLevel TEXT, msgTime TEXT, "
         "msgType TEXT, params TEXT, pkg TEXT, pview TEXT, title TEXT, tpType TEXT, userId TEXT, "
         "myUserId TEXT"},
        {"StockTalkAlbumItemList",
         "ID INTEGER pk, myUserId TEXT, hostId TEXT, lastUpdateTime TEXT, orderNum TEXT, talkDesc TEXT, "
         "talkId TEXT, talkLogo TEXT, talkName TEXT, isNew TEXT, isOrder TEXT"},
        {"StockTalkIssueItemList",
         "issueId TEXT pk, myUserId TEXT, bgMusic TEXT, lastUpdateTime TEXT, issueTime TEXT, "
         "commentNum TEXT, talkId TEXT, issueTitle TEXT, guestNames TEXT, playNum TEXT, guestIds TEXT, "
         "imGuestUserId TEXT, isUpdate TEXT"},
        {"StockTalkPlayItemList",
         "ID INTEGER pk, myUserId TEXT, content TEXT, floor INTEGER, headurl TEXT, issueId TEXT, "
         "second TEXT, speakId TEXT, updateTime TEXT, userId TEXT, userName TEXT"},
        {"StockTalkPlayFloor", "ID INTEGER pk, myUserId TEXT, issueId TEXT, floor TEXT, count TEXT"},
        {"StockTalkMyMsgRecord",
         "ID INTEGER pk, cls TEXT, content TEXT, headOrLogo TEXT, msgId TEXT, msgLevel TEXT, msgTime TEXT, "
         "msgType TEXT, params TEXT, issueId TEXT, talkId TEXT, pkg TEXT, pview TEXT, title TEXT, "
         "tpType TEXT, userId TEXT, myUserId TEXT, fromUid text"},
        {"msg_homeme",
         "tableId INTEGER pk, userId TEXT, msgId TEXT, msgType TEXT, msgTime TEXT, msgLevel INTEGER, "
         "tpType INTEGER, headOrLogo TEXT, title TEXT, content TEXT, params TEXT, view TEXT, flag INTEGER, "
         "existId INTEGER"},
        {"GrapevineHadClick", "ID INTEGER pk, myUserId TEXT, gvId TEXT"},
        {"msg_info_fr",
         "msg_id varchar(50) pk, user_id varchar(50), name varchar(50), msg_type varchar(20), "
         "msg_level INTEGER, msg_time varchar(50), headurl text, title text, content text, params text, "
         "pview varchar(50), is_send INTEGER, logo text, item_tp INTEGER, say text, "
         "myUserId varchar(50) pk2"},
        {"msg_info_fr_good",
         "good_id varchar(50) pk, user_id varchar(50), name varchar(50), msg_id varchar(50), "
         "create_time varchar(50), myUserId varchar(50) pk2"},
        {"msg_info_fr_review",
         "review_id varchar(50) pk, user_id varchar(50), name varchar(50), msg_id varchar(50), "
         "replyName varchar(50), reply_user_id varchar(50), content text, create_time varchar(20), "
         "myUserId varchar(50) pk2, fUrl text, voiceLength varchar(5)"},
        {"talkiePlazaRecord",
         "squareId varchar(50) pk, content text, say text, type text, createTime varchar(50), "
         "updateTime varchar(50), userId varchar(50), userName text, headurl text, isGood INTEGER, "
         "followNum INTEGER, goodNum INTEGER, myUserId varchar(50), plazaType INTEGER =0, "
         "favorId INTEGER, favoriteTime varchar(50), isRead varchar(2)"},
        {"placard", "placardTime varchar(50) pk, title varchar(50), content varchar(50)"},
        {"stockTeamPkMyMatch", "ID INTEGER pk, remindcount INTEGER, myUserId TEXT, roomId TEXT"},
        {"talkiePlazaMyStock",
         "squareId varchar(50) pk, content text, say text, type text, createTime varchar(50), "
         "updateTime varchar(50), userId varchar(50), userName text, headurl text, isGood INTEGER, "
         "followNum INTEGER, goodNum INTEGER, myUserId varchar(50), isRead varchar(2)"},
        {"user_info",
         "info_user_id varchar(50) pk, info_user_name text, info_user_level INTEGER, "
         "info_header_url text, info_max_header_url text"},
        {"hotspot_article",
         "ID INTEGER pk, articleId text, lead text, pic text, publishTime text, title text, "
         "commentNum text, myUserId text, isRead INTEGER"},
        {"NewbieGuide", "ID INTEGER pk, NHType TEXT"},
        {"PutFriendTimeTnterval", "ID INTEGER pk, time TEXT, myUserId TEXT"},
        {"saveTime", "timeName TEXT pk, saveTime TEXT, myUserId TEXT pk2"},
    };
    return tables;
}

// Tables whose key is not an integer row id carry an automatic unique index.
const std::set<QString> &expectedKeyIndexes()
{
    // The names follow SQLite's pattern sqlite_autoindex_<table>_1. A table with an INTEGER
    // primary key has no entry, since that column is the row id itself and needs no index. Entries
    // for tables not created yet do no harm: expectLayoutAt() looks up just the tables of the
    // version it checks.
    static const std::set<QString> indexes = {
        "sqlite_autoindex_SubscriptionPaper_1", "sqlite_autoindex_StockTalkIssueItemList_1",
        "sqlite_autoindex_msg_info_fr_1",       "sqlite_autoindex_msg_info_fr_good_1",
        "sqlite_autoindex_msg_info_fr_review_1", "sqlite_autoindex_talkiePlazaRecord_1",
        "sqlite_autoindex_placard_1",           "sqlite_autoindex_talkiePlazaMyStock_1",
        "sqlite_autoindex_user_info_1",         "sqlite_autoindex_saveTime_1",
    };
    return indexes;
}

// The expected layout in the form layoutOf() reads it.
QStringList expectedColumns(const QString &spec)
{
    // Turns "plazaType INTEGER =0" into "plazaType|INTEGER|0|0" and "ID INTEGER pk" into
    // "ID|INTEGER|1|". Columns are cut at comma plus space and their parts at a single space, so a
    // type or default value in the spec must contain no space itself.
    QStringList out;
    for (const QString &column : spec.split(QStringLiteral(", "))) {
        QStringList parts = column.split(QLatin1Char(' '));
        const QString name = parts.takeFirst();
        const QString type = parts.takeFirst();
        // 0 is what SQLite reports for a column outside the key; key columns count from 1 in key
        // order, so myUserId of msg_info_fr reads 2.
        int pk = 0;
        QString dflt;
        for (const QString &p : parts) {
            if (p == QLatin1String("pk"))
                pk = 1;
            else if (p == QLatin1String("pk2"))
                pk = 2;
            else if (p.startsWith(QLatin1Char('=')))
                dflt = p.mid(1);
        }
        // The steps write types both as "text" and "TEXT". Upper case here and in layoutOf() makes
        // the two compare equal, so a difference in case alone is not seen by the layout checks.
        out << QStringLiteral("%1|%2|%3|%4").arg(name, type.toUpper()).arg(pk).arg(dflt);
    }
    return out;
}

// Answers one "name|TYPE|pk|default" entry per column, in stored order. A table that does not
// exist gives no rows and so an empty list rather than an error, which hasColumn() reads as "no
// such column" and expectLayoutAt() reports as a mismatch.
QStringList layoutOf(const QSqlDatabase &db, const QString &table)
{
    QStringList out;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select name, type, pk, dflt_value from pragma_table_info(?)"));
    q.addBindValue(table);
    // EXPECT and not ASSERT, because the fatal kind can only be used in functions that return
    // void.
    EXPECT_TRUE(q.exec());
    while (q.next()) {
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(q.value("name").toString(), q.value("type").toString().toUpper())
                   .arg(q.value("pk").toInt())
                   .arg(q.value("dflt_value").toString());
    }
    return out;
}

// Every entry of sqlite_master as "type name".
std::set<std::string> masterEntries(const QSqlDatabase &db)
{
    // Takes in tables, indexes and SQLite's internal entries alike, so that a leftover object of
    // whatever kind shows up in the comparison. Standard strings let the test framework print the
    // sets readably when they differ.
    std::set<std::string> out;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("select type, name from sqlite_master")));
    while (q.next())
        out.insert((q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()).toStdString());
    return out;
}

// SQLite keeps the text of the create statement, spacing included, and works columns added later
// into it. A failed query and an unknown name both give a null string, so a contains() check on
// the result fails instead of passing by accident.
QString storedSql(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select sql from sqlite_master where name=?"));
    q.addBindValue(table);
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString();
}

// Ignores case, as SQLite does for table names.
bool hasTable(const QSqlDatabase &db, const QString &table)
{
    return db.tables().contains(table, Qt::CaseInsensitive);
}

// Answers false for a missing table as well as for a missing column, so a false result alone does
// not prove that the table is there.
bool hasColumn(const QSqlDatabase &db, const QString &table, const QString &column)
{
    for (const QString &c : layoutOf(db, table)) {
        // The first field of an entry is the name: "time|TEXT|0|" gives "time".
        if (c.section(QLatin1Char('|'), 0, 0).compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// What each schema step adds to the layout, and what a database at the version before it holds
// that the step changes. The layout of version k is that of the latest version without what the
// steps after k added; every table of the latest version is added by exactly one step.
struct StepCase {
    // Consecutive from 1. Both layoutAt() and the start version of the step's own test, version -
    // 1, are derived from it.
    int version;                                  // the step (the version it brings the file to)
    QStringList createdTables;
    // Names only; types, keys and defaults come from expectedTables(). Only columns added to a
    // table of an earlier step belong here, as those of a newly created table vanish together with
    // the table in layoutAt().
    QList<std::pair<QString, QStringList>> addedColumns; // table, column names (appended in order)
    // These statements may store rows or create objects that the step has to deal with. They run
    // after the starting layout has been checked, so an extra table made here does not disturb
    // that check.
    QStringList before;                           // run on the file at version - 1
    // Both sides are compared as text, so the integer 1 matches a count that the driver answers in
    // another integer type.
    QList<std::pair<QString, QVariant>> after;    // a query of one value, and the value it answers
};

// The indexes of the program's own, by the step that adds them.
const std::map<int, QStringList> &createdIndexes()
{
    // Adds up over the versions: a file at version 16 is expected to have the four indexes of step
    // 15 and the one of step 16, but not yet those of 17 and 19.
    static const std::map<int, QStringList> indexes = {
        {15,
         {"ChatDetailList_topic_record", "ChatDetailList_topic_time", "ChatTopicList_owner_time",
          "ChatTopicList_owner_topic"}},
        {16, {"StockTalkPlayItemList_issue_floor"}},
        {17, {"GrapevineHadClick_owner_rumour"}},
        {19, {"mymsg_owner_msgId"}},
    };
    return indexes;
}

// A new step needs its case here, its tables and columns in expectedTables(), any indexes in
// createdIndexes(), and the raised latestVersion. EachStepBringsTheLayoutOfItsVersion fails when
// the number of cases and the latest version part ways.
const QList<StepCase> &stepCases()
{
    static const QList<StepCase> cases = {
        {1,
         {"USER", "mymsg", "dynamic", "AppMarket", "SinaUids", "SinaUids2", "Grapevine", "FriendList",
          "ChatTopicList", "ChatDetailList", "SubscriptionPaper", "ViewList"},
         {},
         {},
         {}},
        {2, {}, {{"AppMarket", {"pview"}}}, {"insert into AppMarket(componentId) values('c1')"},
         {{"select componentId from AppMarket", "c1"}}},
        {3,
         {"ZuqChatDetailList", "ZuqStockGroupMsgList", "StockTalkAlbumItemList", "StockTalkIssueItemList",
          "StockTalkPlayItemList", "StockTalkPlayFloor", "StockTalkMyMsgRecord"},
         {},
         {},
         {}},
        {4, {"msg_homeme"}, {{"AppMarket", {"sortNum", "versionDatetime", "cls"}}}, {}, {}},
        {5,
         {},
         {{"USER",
           {"isFirstLogin", "sex", "headurl", "selfDescription", "purview", "birthday", "profession", "address",
            "stockAge", "investmentStyle", "time"}}},
         {"insert into USER(USERID) values('42')"},
         {{"select USERID from USER", "42"}, {"select count(*) from USER where sex is null", 1}}},
        {6, {"GrapevineHadClick"}, {}, {}, {}},
        {7, {"msg_info_fr", "msg_info_fr_good", "msg_info_fr_review", "talkiePlazaRecord"}, {}, {}, {}},
        {8, {"placard"}, {}, {}, {}},
        // Rows stored before the step read the new plazaType as its default.
        {9, {"stockTeamPkMyMatch"}, {{"talkiePlazaRecord", {"plazaType", "favorId", "favoriteTime"}}},
         {"insert into talkiePlazaRecord(squareId) values('s1')"},
         {{"select plazaType from talkiePlazaRecord where squareId='s1'", 0}}},
        {10, {"talkiePlazaMyStock"}, {}, {}, {}},
        {11,
         {"user_info", "hotspot_article"},
         {{"mymsg", {"fromUid"}},
          {"StockTalkMyMsgRecord", {"fromUid"}},
          {"USER", {"vipDes"}},
          {"msg_info_fr_review", {"fUrl", "voiceLength"}}},
         {},
         {}},
        // The home messages are emptied and the old coach-mark table goes.
        {12, {"NewbieGuide"}, {},
         {"insert into msg_homeme(msgId) values('m1')", "create table NewbieHelp(ID INTEGER)"},
         {{"select count(*) from msg_homeme", 0}}},
        {13, {}, {{"talkiePlazaRecord", {"isRead"}}, {"talkiePlazaMyStock", {"isRead"}}}, {}, {}},
        // The stored login keeps its row.
        {14, {"PutFriendTimeTnterval", "saveTime"}, {{"USER", {"sessionId"}}},
         {"insert into USER(USERID) values('42')"},
         {{"select USERID from USER", "42"}, {"select count(*) from USER where sessionId is null", 1}}},
        // Indexes only: the rows stored before stay as they are.
        {15, {}, {}, {"insert into ChatDetailList(myUserId,chatTopicId,recordId,content) values('1','2','3','x')"},
         {{"select content from ChatDetailList where myUserId='1' and chatTopicId='2' and recordId='3'", "x"}}},
        {16, {}, {}, {"insert into StockTalkPlayItemList(myUserId,issueId,floor,content) values('1','5001',3,'x')"},
         {{"select content from StockTalkPlayItemList where myUserId='1' and issueId='5001' and floor=3", "x"}}},
        {17, {}, {}, {"insert into GrapevineHadClick(myUserId,gvId) values('1','7')"},
         {{"select gvId from GrapevineHadClick where myUserId='1'", "7"}}},
        // The messages stored before are stored messages: no local id.
        {18, {}, {{"ChatDetailList", {"localId"}}},
         {"insert into ChatDetailList(myUserId,chatTopicId,recordId,content) values('1','2','3','x')"},
         {{"select content from ChatDetailList where recordId='3'", "x"},
          {"select count(*) from ChatDetailList where localId is null", 1}}},
        // Indexes only: the notices stored before are found by their id.
        {19, {}, {}, {"insert into mymsg(userId,msgId,msgTime,content) values('1','m1','20260101120000','x')"},
         {{"select content from mymsg where userId='1' and msgId='m1'", "x"}}},
    };
    return cases;
}

// The layout of `version`: table -> its columns in the form expectedColumns() answers.
std::map<QString, QStringList> layoutAt(int version)
{
    // Starts from the full latest layout and takes away what later steps bring. For version 8,
    // step 9 removes stockTeamPkMyMatch and cuts plazaType, favorId and favoriteTime from
    // talkiePlazaRecord, and step 13 cuts isRead, so that table ends at myUserId.
    std::map<QString, QStringList> tables;
    for (const auto &[table, columns] : expectedTables())
        tables[table] = expectedColumns(columns);
    for (const StepCase &step : stepCases()) {
        // Steps up to and including the wanted version are part of its layout and stay.
        if (step.version <= version)
            continue;
        for (const QString &table : step.createdTables)
            tables.erase(table);
        for (const auto &[table, names] : step.addedColumns) {
            // For version 6 the table talkiePlazaRecord is already erased by step 7 when step 9
            // wants to cut its columns, so the lookup may find nothing.
            const auto it = tables.find(table);
            if (it == tables.end())
                continue; // an earlier step created it: gone already
            // A reference into the map, so that the erase below changes the stored list and not a
            // copy.
            QStringList &columns = it->second;
            // Matches on the name field alone and leaves the remaining columns in their order. The
            // comparison is case-sensitive, so names in stepCases() must be spelled exactly as in
            // expectedTables().
            columns.erase(std::remove_if(columns.begin(), columns.end(),
                                         [&](const QString &c) { return names.contains(c.section('|', 0, 0)); }),
                          columns.end());
        }
    }
    return tables;
}

// Compares the whole file with the layout of `version`: every table column by column, and nothing
// else in it but the key indexes of those tables (and SQLite's own sequence table).
void expectLayoutAt(const QSqlDatabase &db, int version)
{
    // Collects all that sqlite_master may hold at this version. The final comparison is for
    // equality, so an object too many fails just like a missing one.
    std::set<std::string> expectedMaster;
    for (const auto &[table, columns] : layoutAt(version)) {
        expectedMaster.insert("table " + table.toStdString());
        // Compared as one joined string per table, so a failure prints both layouts in full.
        // Order, type, key position and default all count.
        EXPECT_EQ(layoutOf(db, table).join(", ").toStdString(), columns.join(", ").toStdString())
            << qPrintable(table) << " at version " << version;
        // Only tables listed in expectedKeyIndexes() get this entry; for the others an index of
        // that name would be reported as unexpected.
        const QString index = QStringLiteral("sqlite_autoindex_%1_1").arg(table);
        if (expectedKeyIndexes().count(index))
            expectedMaster.insert("index " + index.toStdString());
    }
    for (const auto &[step, indexes] : createdIndexes()) {
        if (step <= version) {
            for (const QString &index : indexes)
                expectedMaster.insert("index " + index.toStdString());
        }
    }
    // SQLite creates this table by itself along with the first AUTOINCREMENT table, which is
    // expected from step 1 on. At version 0 the file must hold nothing at all.
    if (version > 0)
        expectedMaster.insert("table sqlite_sequence");
    // This is also what proves that step 12 drops NewbieHelp: the table is in no expected layout,
    // so leaving it behind fails here.
    EXPECT_EQ(masterEntries(db), expectedMaster) << "at version " << version;
}

void expectLatestLayout(const QSqlDatabase &db)
{
    expectLayoutAt(db, DatabaseSchema::latestVersion);
}

// Stores the version as text. The case with a real number in the file builds its dictionary by
// hand.
QByteArray versionFile(const QString &value)
{
    return PropertyList::write(QVariantMap{{QStringLiteral("OldVersion"), value}});
}

// A file that cannot be opened reads as empty, the same as an empty one. Compare the result only
// with content that is not empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open is fatal only for this helper: the test is marked as failed but goes on after the
// call.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs statements on the database file through a connection of its own, outside the shared one.
class SideConnection
{
public:
    // The connection name "side" is fixed, so only one object of this class may exist at a time:
    // adding a second connection under the same name would replace the first.
    SideConnection()
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("side"));
        m_db.setDatabaseName(QMXDatabase::databasePath());
        EXPECT_TRUE(m_db.open());
    }
    ~SideConnection()
    {
        // The order matters: Qt wants every QSqlDatabase handle and query of a connection gone
        // before removeDatabase(). The member is therefore closed and replaced by an empty handle
        // first.
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("side"));
    }
    // Handed out by reference. A caller that keeps a copy must drop it before this object goes, or
    // the connection is still in use when it is removed.
    const QSqlDatabase &db() const { return m_db; }
    void exec(const QString &sql)
    {
        QSqlQuery q(m_db);
        // Not fatal: a failing statement is reported with its text and the database's message, and
        // the following ones still run.
        EXPECT_TRUE(q.exec(sql)) << qPrintable(sql) << qPrintable(q.lastError().text());
    }

private:
    QSqlDatabase m_db;
};

class SchemaTest : public ::testing::Test
{
protected:
    // The shared connection is let go before its file is deleted. Both files have to go, since a
    // version file left from another case would decide which steps run on the new database. Tests
    // that loop over cases call this again by hand to start each one empty.
    void SetUp() override
    {
        QMXDatabase::resetShared();
        QFile::remove(QMXDatabase::databasePath());
        QFile::remove(QMXDatabase::versionFilePath());
    }
    void TearDown() override { QMXDatabase::resetShared(); }

    // A database file that has reached version, built by the steps themselves, plus extra
    // statements run on it afterwards.
    static void prepareDatabase(int version, const QStringList &extra = {})
    {
        // Lives only inside this function, so the connection is closed before the caller opens the
        // shared one or a SideConnection of its own. The version file is left to the caller, which
        // lets a test make the two disagree on purpose.
        SideConnection side;
        const SchemaUpgrade result = DatabaseSchema::upgrade(side.db(), 0, version);
        ASSERT_TRUE(result.ok) << qPrintable(result.error);
        // For version 0 no step runs and the result must still be ok with 0 reached; the test of
        // step 1 relies on that.
        ASSERT_EQ(result.reachedVersion, version);
        for (const QString &sql : extra)
            side.exec(sql);
    }
};

} // namespace

namespace {

// One start of the program: what the version file says, what the database holds, and what opening
// the shared database must make of it.
struct VersionCase {
    const char *name;
    std::optional<QByteArray> file; // nullopt: no version file
    // For the cases where no step may run this is 0 although the version file says 19 or 20. The
    // database is then empty, and a step run by mistake would show as a table.
    int databaseVersion;            // the version the file really has
    bool stepsRun;
    // The version read from the file, after text has been reduced to its leading number: " 13rc"
    // gives 13, while "abc" and "-1" give 0.
    int fromVersion;
};

} // namespace

TEST_F(SchemaTest, StoredVersionDecidesWhichStepsRun)
{
    const VersionCase cases[] = {
        {"no version file", std::nullopt, 0, true, 0},
        {"version 0", versionFile("0"), 0, true, 0},
        {"negative version counts as 0", versionFile("-1"), 0, true, 0},
        {"text that is no number counts as 0", versionFile("abc"), 0, true, 0},
        {"damaged version file counts as 0", QByteArray("<plist><dict><key>Old"), 0, true, 0},
        {"version 7 as text", versionFile("7"), 7, true, 7},
        {"version 7 as a number",
         PropertyList::write(QVariantMap{{"OldVersion", qint64(7)}}), 7, true, 7},
        {"version 13 with trailing text", versionFile(" 13rc"), 13, true, 13},
        {"version 14 runs the index step", versionFile("14"), 14, true, 14},
        {"version 15 runs the floor index step", versionFile("15"), 15, true, 15},
        {"version 16 runs the rumour vote index step", versionFile("16"), 16, true, 16},
        {"version 17 runs the failed-message step", versionFile("17"), 17, true, 17},
        {"version 18 runs the notice index step", versionFile("18"), 18, true, 18},
        {"version 19 runs nothing", versionFile("19"), 0, false, 19},
        {"a later version runs nothing", versionFile("20"), 0, false, 20},
    };
    for (const VersionCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // Version 0 means no database file is prepared, so opening the shared database has to
        // create it.
        if (c.databaseVersion > 0)
            prepareDatabase(c.databaseVersion);
        // Has to be on disk before shareDatabase(), which reads it to choose the first step.
        if (c.file)
            writeAll(QMXDatabase::versionFilePath(), *c.file);

        const QSqlDatabase db = QMXDatabase::shareDatabase();
        ASSERT_TRUE(db.isOpen());
        const SchemaUpgrade result = QMXDatabase::lastUpgrade();
        EXPECT_TRUE(result.ok) << qPrintable(result.error);
        // Holds for the cases without steps too: a stored 20 is reported as 20 and not cut down to
        // the latest version.
        EXPECT_EQ(result.fromVersion, c.fromVersion);
        if (c.stepsRun) {
            EXPECT_EQ(result.reachedVersion, DatabaseSchema::latestVersion);
            expectLatestLayout(db);
            // The version is written back as text whatever was there before, be it a number, a
            // damaged file or no file at all.
            const QVariantMap stored = PropertyList::readDictionaryFile(QMXDatabase::versionFilePath());
            EXPECT_EQ(stored.value("OldVersion"), QVariant(QString::number(DatabaseSchema::latestVersion)));
        } else {
            // Nothing ran on the empty file, and the version file was not touched.
            EXPECT_TRUE(db.tables().isEmpty());
            // Compared byte for byte, so even rewriting the same version in another form would
            // fail. Both cases that come here have a version file, so the optional is set.
            EXPECT_EQ(readAll(QMXDatabase::versionFilePath()), *c.file);
        }
        QMXDatabase::resetShared();
    }
}

TEST_F(SchemaTest, FromVersion7OnlyTheLaterStepsRun)
{
    // Step 12 empties the home messages and drops the old coach-mark table; a row of the stored
    // login must survive everything.
    prepareDatabase(7, {"insert into msg_homeme(msgId) values('m1')",
                        "insert into USER(USERID) values('42')",
                        "create table NewbieHelp(ID INTEGER)"});
    // The second key stands for content that the upgrade does not know and must carry over when it
    // rewrites the version.
    writeAll(QMXDatabase::versionFilePath(),
             PropertyList::write(QVariantMap{{"OldVersion", "7"}, {"Other", "kept"}}));

    const QSqlDatabase db = QMXDatabase::shareDatabase();
    EXPECT_TRUE(QMXDatabase::lastUpgrade().ok);
    // Also shows that NewbieHelp is gone, as the file may hold no table outside the expected
    // layout.
    expectLatestLayout(db);

    SqlQuery messages(QStringLiteral("select count(*) as n from msg_homeme"), db);
    ASSERT_TRUE(messages.exec() && messages.next());
    EXPECT_EQ(messages.integer("n"), 0);
    SqlQuery login(QStringLiteral("select USERID from USER"), db);
    ASSERT_TRUE(login.exec() && login.next());
    // The column is selected as USERID and read as userId: lookup by name in SqlQuery does not
    // depend on case.
    EXPECT_EQ(login.text("userId"), "42");

    const QVariantMap stored = PropertyList::readDictionaryFile(QMXDatabase::versionFilePath());
    EXPECT_EQ(stored.value("OldVersion"), QVariant(QString::number(DatabaseSchema::latestVersion)));
    EXPECT_EQ(stored.value("Other"), QVariant(QStringLiteral("kept")));
}

// Each step on its own: a file at the version before it, the step, the exact layout after it, and
// what it does to the rows already stored.
TEST_F(SchemaTest, EachStepBringsTheLayoutOfItsVersion)
{
    // A step added without a case, or a case without a step, stops the test here.
    ASSERT_EQ(stepCases().size(), DatabaseSchema::latestVersion);
    // Whatever remains at version 0 is a table of expectedTables() that no step lists as created.
    ASSERT_TRUE(layoutAt(0).empty()) << "every table is created by one of the steps";
    for (const StepCase &c : stepCases()) {
        SCOPED_TRACE(QStringLiteral("step %1").arg(c.version).toStdString());
        SetUp();
        prepareDatabase(c.version - 1);
        // Opened only after prepareDatabase() has closed its own connection, because both use the
        // same connection name.
        SideConnection side;
        // Checked before the extra statements run: NewbieHelp, created for step 12, would
        // otherwise count as an unexpected table.
        expectLayoutAt(side.db(), c.version - 1);
        for (const QString &sql : c.before)
            side.exec(sql);

        // Called directly with both versions, so neither the version file nor the shared
        // connection takes part. From version - 1 to version is exactly one step.
        const SchemaUpgrade result = DatabaseSchema::upgrade(side.db(), c.version - 1, c.version);
        ASSERT_TRUE(result.ok) << qPrintable(result.failedStatement) << ": " << qPrintable(result.error);
        EXPECT_EQ(result.fromVersion, c.version - 1);
        EXPECT_EQ(result.reachedVersion, c.version);
        expectLayoutAt(side.db(), c.version);
        for (const auto &[sql, expected] : c.after) {
            QSqlQuery q(side.db());
            ASSERT_TRUE(q.exec(sql) && q.next()) << qPrintable(sql);
            // A null reads as empty text here and so differs from "0". For step 9 this tells the
            // default of plazaType apart from a column that was added without one.
            EXPECT_EQ(q.value(0).toString(), expected.toString()) << qPrintable(sql);
        }
    }
}

TEST_F(SchemaTest, StoredSqlKeepsTheTextsAsWritten)
{
    const QSqlDatabase db = QMXDatabase::shareDatabase();
    // The layout checks ignore spacing and the case of types, so only these fragments hold the
    // exact wording, such as the two blanks in "qunId  TEXT". The match is exact in both respects.
    const struct {
        const char *table;
        const char *fragment;
    } cases[] = {
        {"ZuqChatDetailList", "qunId  TEXT,contentType"},
        {"msg_info_fr", "msg_info_fr(    msg_id varchar(50)"},
        {"msg_info_fr", "constraint Id primary key (msg_id,myUserId)"},
        {"SubscriptionPaper", "myuserId TEXT , isUpdate INTEGER"},
        {"talkiePlazaRecord", "plazaType INTEGER default 0"},
        {"USER", "LOGINTYPE TEXT,allow INTEGER"},
        {"USER", "vipDes text"},
        {"user_info", "user_info (info_user_id varchar(50) PRIMARY KEY,    info_user_name text"},
        {"PutFriendTimeTnterval", "time TEXT , myUserId TEXT"},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(storedSql(db, c.table).contains(QLatin1String(c.fragment)))
            << c.table << ": " << qPrintable(storedSql(db, c.table));
    }

    // New rows of the community cache that do not name plazaType get 0.
    ASSERT_TRUE(SqlQuery::execute("insert into talkiePlazaRecord(squareId) values(?)", {"s1"}));
    // The row was inserted through SqlQuery::execute() without naming a connection. Reading it
    // back through db shows that both work on the shared database.
    SqlQuery q(QStringLiteral("select plazaType from talkiePlazaRecord where squareId=?"), db);
    q.bind("s1");
    ASSERT_TRUE(q.exec() && q.next());
    // Checked separately from the value, so that the 0 has to come from the column default and not
    // from a null.
    EXPECT_FALSE(q.isNull("plazaType"));
    EXPECT_EQ(q.integer("plazaType"), 0);
}

namespace {

struct FailureCase {
    const char *name;
    int databaseVersion;
    QString storedVersion;
    // Adds in advance a column that the step wants to add, so the step's own statement fails on a
    // duplicate name. Empty when the versions alone cause the failure.
    QString sabotage;       // makes one statement of the failing step fail
    QString repair;         // undoes the sabotage
    // The first step that does not go through; the steps before it stay done and recorded.
    int failedStep;
    // One less than the failed step, as a step counts only when it has finished completely.
    int versionLeft;
    // Work of the failed step that ran before the failure and must have been undone.
    QString undoneTable;
    // Added by the failed step before the statement that fails, so finding it afterwards would
    // mean the step was left half done.
    QString undoneColumn;
    QString absentTable;    // a table the failed step would have created
};

} // namespace

TEST_F(SchemaTest, FailingStepIsRolledBackAndTriedAgainAtNextStart)
{
    // In the first case step 9 adds plazaType and favorId and then fails on favoriteTime. In the
    // second, step 5 fails on time, the last of its eleven columns. In the third the file says 0
    // while the database is at 7: step 1 accepts the tables it finds, but step 2 fails because
    // AppMarket already has pview, which leaves version 1.
    const FailureCase cases[] = {
        {"third statement of step 9", 8, "8", "alter table talkiePlazaRecord add favoriteTime varchar(50)",
         "alter table talkiePlazaRecord drop column favoriteTime", 9, 8, "talkiePlazaRecord", "plazaType",
         "stockTeamPkMyMatch"},
        {"last statement of step 5", 4, "4", "alter table USER add time TEXT",
         "alter table USER drop column time", 5, 4, "USER", "isFirstLogin", ""},
        {"version file behind the database", 7, "0", "", "", 2, 1, "", "", ""},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // An empty sabotage must become an empty list, since running an empty statement would
        // itself count as an error.
        prepareDatabase(c.databaseVersion, c.sabotage.isEmpty() ? QStringList() : QStringList{c.sabotage});
        writeAll(QMXDatabase::versionFilePath(), versionFile(c.storedVersion));

        {
            // The inner block ends the life of this handle before resetShared() closes the
            // connection below.
            const QSqlDatabase db = QMXDatabase::shareDatabase();
            ASSERT_TRUE(db.isOpen()) << "the connection is kept with the tables it has";
            const SchemaUpgrade result = QMXDatabase::lastUpgrade();
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.failedStep, c.failedStep);
            EXPECT_EQ(result.reachedVersion, c.versionLeft);
            EXPECT_FALSE(result.error.isEmpty());
            // Read back from the version file, which must record the finished steps even though
            // the upgrade as a whole failed. In the third case it moves from 0 to 1.
            EXPECT_EQ(QMXDatabase::storedVersion(), c.versionLeft);
            if (!c.undoneTable.isEmpty()) {
                EXPECT_FALSE(hasColumn(db, c.undoneTable, c.undoneColumn));
            }
            if (!c.absentTable.isEmpty()) {
                EXPECT_FALSE(hasTable(db, c.absentTable));
            }
        }
        // Stands for the end of the program; the next shareDatabase() acts as a new start and
        // upgrades again.
        QMXDatabase::resetShared();

        // The next start tries the same step again: once the cause is gone, it goes through.
        if (!c.repair.isEmpty()) {
            {
                // In a block of its own, so that the side connection is closed before the shared
                // one opens the file.
                SideConnection side;
                side.exec(c.repair);
            }
            const QSqlDatabase db = QMXDatabase::shareDatabase();
            EXPECT_TRUE(QMXDatabase::lastUpgrade().ok) << qPrintable(QMXDatabase::lastUpgrade().error);
            // The second attempt resumes at the recorded version, so finished steps are not run
            // again.
            EXPECT_EQ(QMXDatabase::lastUpgrade().fromVersion, c.versionLeft);
            EXPECT_EQ(QMXDatabase::storedVersion(), DatabaseSchema::latestVersion);
            // The column whose absence was checked after the failure must be there now, which
            // shows that the step was repeated from its beginning and not just from the failed
            // statement.
            EXPECT_TRUE(hasColumn(db, c.undoneTable, c.undoneColumn));
            QMXDatabase::resetShared();
        }
    }
}

TEST_F(SchemaTest, WideningTheStoredLoginToleratesColumnsItAlreadyHas)
{
    // Older files may have some of the eleven columns; only the last one must be new.
    prepareDatabase(4, {"alter table USER add sex TEXT", "alter table USER add address TEXT"});
    writeAll(QMXDatabase::versionFilePath(), versionFile("4"));

    const QSqlDatabase db = QMXDatabase::shareDatabase();
    EXPECT_TRUE(QMXDatabase::lastUpgrade().ok) << qPrintable(QMXDatabase::lastUpgrade().error);
    EXPECT_EQ(QMXDatabase::storedVersion(), DatabaseSchema::latestVersion);
    // Only the names are checked. The columns sex and address were added ahead of isFirstLogin
    // here, so their order differs from expectedTables() and expectLatestLayout() would fail.
    // sessionId comes from step 14 and shows that the later steps ran too.
    for (const char *column : {"isFirstLogin", "sex", "address", "stockAge", "time", "sessionId"})
        EXPECT_TRUE(hasColumn(db, "USER", column)) << column;
}

TEST_F(SchemaTest, BundledFilesAreAtTheLatestVersion)
{
    // Comes first, because the copies below read from the resource paths under :/bundle/.
    qmxInitBundleData();
    // Copies from the resources arrive read-only; the database must be writable.
    for (const QString name : {"qmxDb.sqlite3", "DatabaseVersion.plist", "keyboard.sqlite3"}) {
        const QString target = QDir(QMXDatabase::directory()).filePath(name);
        // QFile::copy() does not overwrite, so a file left by an earlier run would make the copy
        // fail.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(":/bundle/" + name, target)) << qPrintable(name);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Asked before the database is opened, so the answer comes from the bundled version file and
    // not from one the upgrade has just written.
    EXPECT_EQ(QMXDatabase::storedVersion(), DatabaseSchema::latestVersion);

    const QSqlDatabase db = QMXDatabase::shareDatabase();
    ASSERT_TRUE(db.isOpen());
    EXPECT_EQ(QMXDatabase::lastUpgrade().fromVersion, DatabaseSchema::latestVersion) << "no step may run on the bundled file";
    // With no step run, the layout can only be what the bundled file itself contains. This catches
    // a bundle whose version file was raised without its database.
    expectLatestLayout(db);

    // A connection with its own name leaves the shared database untouched. The keyboard file has
    // no part in the schema steps, so its expected layout is written out here.
    QSqlDatabase keyboard = QSqlDatabase::addDatabase("QSQLITE", "keyboard");
    keyboard.setDatabaseName(QDir(QMXDatabase::directory()).filePath("keyboard.sqlite3"));
    ASSERT_TRUE(keyboard.open());
    EXPECT_EQ(layoutOf(keyboard, "keyboard").join(", ").toStdString(),
              expectedColumns("dm TEXT, fdm TEXT pk, jc TEXT, py TEXT, sfdm TEXT, stockId TEXT, "
                              "stockPlateId TEXT, time TEXT, type TEXT, queryHistory TEXT")
                  .join(", ")
                  .toStdString());
    EXPECT_TRUE(hasTable(keyboard, "kLineDayData"));
    {
        // The block destroys the query before the connection is closed and removed below.
        SqlQuery version(QStringLiteral("select version from keyboardVersion"), keyboard);
        ASSERT_TRUE(version.exec() && version.next());
        EXPECT_EQ(version.integer("version"), 4);
        // The table must hold exactly one row, otherwise the version read above would depend on
        // the row order.
        EXPECT_FALSE(version.next());
    }
    keyboard.close();
    // Drops the last handle, as Qt expects before a connection is removed by name.
    keyboard = QSqlDatabase();
    QSqlDatabase::removeDatabase("keyboard");
}
