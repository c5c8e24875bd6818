/*
 * Checks the stock database behind the keyboard search: whether a store keeps its file on opening
 * or replaces it from the bundle, how typed text becomes exact, prefix and inside matches, how
 * picks form a history, and how a bulk update keeps that history. Helpers build SQLite files over
 * a connection of their own and reduce rows to fdm codes, so content and order compare as one
 * string list. One fixture opens the bundled list, the other an empty schema that each test fills
 * through alignmentResult before it searches. The tests of kind codes, the JSON form and the
 * listing parser need no database.
 */
#include "bundle/BundleData.h"
#include "core/DatabaseSchema.h"
#include "core/SqlQuery.h"
#include "market/KeyboardDB.h"
#include "market/StockInformationParser.h"
#include "market/StockMaxChangeAmt.h"
#include "market/StockListing.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Only builds the path under the test home folder; it neither creates nor removes the file.
// writeDatabase is what deletes an old one.
QString tempFile(const QString &name)
{
    return QDir(qmxtest::homePath()).filePath(name);
}

// Runs `build` on a fresh SQLite file at `path` through a connection of its own.
void writeDatabase(const QString &path, const std::function<void(const QSqlDatabase &)> &build)
{
    // A file left from before would still hold its tables, and CREATE TABLE would then fail.
    QFile::remove(path);
    {
        // The inner block ends the life of db before removeDatabase runs, because Qt wants no
        // QSqlDatabase object left on a connection that is removed. The name keeps this connection
        // apart from the default one.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fixture");
        db.setDatabaseName(path);
        // ASSERT returns without a value, so this helper and the build functions passed to it have
        // to be void.
        ASSERT_TRUE(db.open());
        build(db);
        db.close();
    }
    QSqlDatabase::removeDatabase("fixture");
}

// A stock database at `version` (none: no version table at all) holding one marker row.
void writeKeyboardFile(const QString &path, std::optional<QList<int>> versionRows)
{
    writeDatabase(path, [&](const QSqlDatabase &db) {
        // The marker zz999999 is not in the bundled list, so finding it later proves that this
        // very file was kept.
        for (const QString &sql : {QString("CREATE TABLE keyboard(dm TEXT,fdm TEXT PRIMARY KEY,jc TEXT,py TEXT,sfdm TEXT,"
                                           "stockId TEXT, stockPlateId TEXT, time TEXT, type TEXT, queryHistory TEXT)"),
                                   QString("INSERT INTO keyboard(fdm,dm,jc,type) VALUES('zz999999','999999','标记','gp')")})
            ASSERT_TRUE(SqlQuery::execute(sql, {}, db));
        // No value means no version table, while an empty list means a table without rows. The
        // version check has to cope with both.
        if (versionRows) {
            ASSERT_TRUE(SqlQuery::execute("CREATE TABLE keyboardVersion(version INTEGER)", {}, db));
            for (int v : *versionRows)
                ASSERT_TRUE(SqlQuery::execute("INSERT INTO keyboardVersion(version) VALUES(?)", {v}, db));
        }
    });
}

// Keeps order and duplicates, which the search tests rely on: a stock found at two levels appears
// twice.
QStringList fdmsOf(const QList<StockInformation> &rows)
{
    QStringList codes;
    for (const auto &r : rows)
        codes << r.fdm;
    return codes;
}

// The fdm column of a statement run as it is, with its values written into the text.
QStringList fdmsOfLiteralSql(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // EXPECT, since this function returns a value and ASSERT cannot be used in it. A statement
    // that fails yields an empty list.
    EXPECT_TRUE(q.exec(sql)) << qPrintable(sql);
    QStringList codes;
    while (q.next())
        codes << q.value("fdm").toString();
    return codes;
}

// Searches order by stockId and then dm, and stockId is text, so tests with several levels or
// fields pass their own ids. Entries that share the default "1" fall back on dm.
StockInformation entry(const QString &fdm, const QString &dm, const QString &jc, const QString &py,
                       const QString &type = "gp", const QString &stockId = "1", const QString &time = "20240101000000")
{
    StockInformation info;
    info.fdm = fdm;
    info.dm = dm;
    info.jc = jc;
    info.py = py;
    info.type = type;
    info.stockId = stockId;
    info.time = time;
    info.sfdm = fdm;
    return info;
}

// A store on the bundled stock database (a fresh copy per test).
class BundledKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before the store, whose constructor already copies from the bundle.
        qmxInitBundleData();
        store = std::make_unique<KeyboardDB>(tempFile("bundled.sqlite3"));
        // Replaced proves that the store runs on the bundled list. A failed ASSERT in SetUp also
        // keeps the test body from running on a wrong store.
        ASSERT_EQ(store->lastVersionStep(), KeyboardDB::VersionStep::Replaced) << qPrintable(store->lastError());
    }
    std::unique_ptr<KeyboardDB> store;
};

// A store on an empty stock database at the current version, filled by the test.
class SmallKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = tempFile("small.sqlite3");
        writeDatabase(path, [](const QSqlDatabase &db) { ASSERT_TRUE(DatabaseSchema::createKeyboardDatabase(db)); });
        // The bundle path does not exist, so a wrong decision to replace the file would show as
        // CopyFailed instead of quietly filling the store with bundled rows.
        store = std::make_unique<KeyboardDB>(path, "/nonexistent/keyboard.sqlite3");
        ASSERT_EQ(store->lastVersionStep(), KeyboardDB::VersionStep::Current);
    }
    std::unique_ptr<KeyboardDB> store;
};

} // namespace

TEST(KeyboardDBVersion, OldOrMissingFilesAreReplacedFromTheBundle)
{
    qmxInitBundleData();
    const struct {
        const char *name;
        bool exists;
        // Rows are read for the first value above zero, not the last or the largest: {0, 3, 7}
        // counts as 3 and is replaced, {0, 5} counts as 5 and is kept.
        std::optional<QList<int>> versionRows;
        bool bundled;
        KeyboardDB::VersionStep step;
        // A replaced file has the bundle's version 4. A newer 5 is not taken back to 4, and a
        // failed copy leaves the old 3 in place.
        int versionAfter;
        bool markerStays;
    } cases[] = {
        {"no file", false, std::nullopt, true, KeyboardDB::VersionStep::Replaced, 4, false},
        {"version 3", true, QList<int>{3}, true, KeyboardDB::VersionStep::Replaced, 4, false},
        {"no version table", true, std::nullopt, true, KeyboardDB::VersionStep::Replaced, 4, false},
        {"an empty version table", true, QList<int>{}, true, KeyboardDB::VersionStep::Replaced, 4, false},
        {"first positive row decides", true, QList<int>{0, 3, 7}, true, KeyboardDB::VersionStep::Replaced, 4, false},
        {"version 4", true, QList<int>{4}, true, KeyboardDB::VersionStep::Current, 4, true},
        {"version 5", true, QList<int>{0, 5}, true, KeyboardDB::VersionStep::Current, 5, true},
        {"version 3, no bundle", true, QList<int>{3}, false, KeyboardDB::VersionStep::CopyFailed, 3, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A path per case, so that no case opens the file an earlier one left behind.
        const QString path = tempFile(QString("version%1.sqlite3").arg(++n));
        if (c.exists)
            writeKeyboardFile(path, c.versionRows);
        // The constructor does the whole version step; the checks below only read what it decided.
        const KeyboardDB store(path, c.bundled ? KeyboardDB::defaultBundleFile() : tempFile("missing.sqlite3"));
        EXPECT_EQ(store.lastVersionStep(), c.step);
        // The error text is filled exactly when the copy failed.
        EXPECT_EQ(store.lastError().isEmpty(), c.step != KeyboardDB::VersionStep::CopyFailed);
        EXPECT_EQ(store.getKeyboardDbVersion(), c.versionAfter);
        // Together with the next check this tells the files apart: the marker exists only in the
        // written file, sh600000 only in the bundle.
        EXPECT_EQ(store.queryStockWithInfo("zz999999", 0).has_value(), c.markerStays);
        EXPECT_EQ(store.queryStockWithInfo("sh600000", 0).has_value(), c.step == KeyboardDB::VersionStep::Replaced);
        // A copy must not leave its partial file behind, in the failing case either.
        EXPECT_FALSE(QFile::exists(path + ".partial"));
    }
}

TEST_F(BundledKeyboard, PrefixSearchReturnsTheRowsOfTheLiteralStatement)
{
    // The statement as the keyboard always wrote it, values in the text: mode 2, shortcut codes and
    // plates off, limit 20, text 600, level 1.
    const QString literal =
        "select * from keyboard  where dm like '600%' and dm not like '600' and (dm like '200%' or dm like '001%' "
        "or dm like '900%' or dm like '000%' or dm like '002%' or dm like '300%' or dm like '600%' or dm like '601%' "
        "or dm like '603%') and (fdm not like 'sh000001') and type not like 'kj' and type not like 'bk' order by "
        "stockId,dm limit 20";
    const KeyboardSearchOptions mode2 = KeyboardSearchOptions::forMatchMode(2, 20);
    const QStringList expected = fdmsOfLiteralSql(store->database(), literal);
    // Twenty rows mean that the limit really cuts the result, and that the comparison below is not
    // one of two empty lists.
    ASSERT_EQ(expected.size(), 20);
    // Compares codes and order, so the built statement must filter, sort and limit like the
    // literal one, however it passes its values.
    EXPECT_EQ(fdmsOf(store->executionSQL(StockTable::querySql("600", "dm", 1, mode2))), expected);

    // The whole search: no exact dm "600", so the prefix rows, then (none left) nothing else.
    const QList<StockInformation> rows = store->queryStock("600", mode2);
    EXPECT_EQ(fdmsOf(rows), expected);
    // The same nine code prefixes as in the literal statement.
    const QRegularExpression share("^(200|001|900|000|002|300|600|601|603)");
    for (const auto &r : rows) {
        EXPECT_TRUE(share.match(r.dm).hasMatch()) << qPrintable(r.dm);
        EXPECT_NE(r.fdm, "sh000001");
    }

    // Without a limit, the levels follow each other: exact, prefix, then inside the code.
    KeyboardSearchOptions all = mode2;
    // -1 lifts the limit, while 0 would find nothing.
    all.limit = -1;
    const QString unlimited = QString(literal).replace(" limit 20", "");
    // Turns the prefix statement into the inside one: the code contains 600 but does not start
    // with it. The two conditions exclude each other, so no row is listed at both levels.
    const QString inside = QString(unlimited).replace("dm like '600%' and dm not like '600'",
                                                      "dm like '%600%' and dm not like '600%'");
    const QStringList levels = fdmsOfLiteralSql(store->database(), unlimited)
        + fdmsOfLiteralSql(store->database(), inside);
    // Far more than the 20 rows above, so the missing limit has a visible effect.
    EXPECT_GT(levels.size(), 60);
    EXPECT_EQ(fdmsOf(store->queryStock("600", all)), levels);
}

TEST_F(BundledKeyboard, ExactLookups)
{
    const struct {
        const char *text;
        // The mode picks the field: 0 searches fdm, 1 and 2 dm, 3 jc and 4 py. 5 and -1 stand for
        // no field and find nothing.
        int mode;
        const char *expected; // "" for nothing
    } cases[] = {
        {"000001", 1, "sz000001"}, // the composite index is left out
        {"000001", 2, ""},         // index and stock: ambiguous
        {"sh000001", 0, "sh000001"},
        {"sh600000", 0, "sh600000"},
        {"600000", 2, "sh600000"},
        {"浦发银行", 3, "sh600000"},
        {"pfyh", 4, "sh600000"}, // initials match in any case
        {"BGGF", 4, ""},         // 包钢股份 and 宝钢股份
        {"sh60000", 0, ""},      // no prefix matches at the exact level
        {"sh6%", 0, ""},         // a typed "%" is no wildcard
        {"60000_", 2, ""},
        {"abc", 1, ""},
        {"1234567", 2, ""},
        {"600000", 5, ""},
        {"600000", -1, ""},
        {"", 0, ""},
    };
    for (const auto &c : cases) {
        // Gives one stock or nothing. Two matches count as nothing, so BGGF, the initials of two
        // names, is not answered with the first of them.
        const auto found = store->queryStockWithInfo(QString::fromUtf8(c.text), c.mode);
        EXPECT_EQ(found ? found->fdm : QString(), QString::fromUtf8(c.expected)) << c.text << " mode " << c.mode;
    }
    const auto index = store->queryStockWithInfo("sh000001", 0);
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(index->jc, "上证指数");

    // In mode 1 "000001" searches find both the index and the stock; in mode 2 only the stock.
    EXPECT_EQ(fdmsOf(store->queryStock("000001", KeyboardSearchOptions::forMatchMode(1))).mid(0, 2),
              QStringList({"sh000001", "sz000001"}));
    // The other way round from the exact lookups above, where mode 1 is the one that leaves the
    // index out.
    const QStringList mode2 = fdmsOf(store->queryStock("000001", KeyboardSearchOptions::forMatchMode(2)));
    // Stops here on an empty list, on which first() must not be called.
    ASSERT_FALSE(mode2.isEmpty());
    EXPECT_EQ(mode2.first(), "sz000001");
    EXPECT_FALSE(mode2.contains("sh000001"));
}

TEST_F(BundledKeyboard, BundledListHasIndexesSharesPlatesAndShortcuts)
{
    // Mode 5 lets plates and shortcuts through and -1 lifts the limit, so this reads the list as a
    // whole and not the result of a search.
    KeyboardSearchOptions everything = KeyboardSearchOptions::forMatchMode(5, -1);
    const QList<StockInformation> all = store->executionSQL(StockTable::querySql("", "dm", 99, everything));
    int stocks = 0, plates = 0;
    QList<int> shortcuts;
    for (const auto &r : all) {
        EXPECT_TRUE(QRegularExpression("^[A-Z0-9]+$").match(r.py).hasMatch()) << qPrintable(r.fdm + " " + r.py);
        const int kind = StockTable::getType(&r);
        if (kind == 0)
            shortcuts << StockTable::getKJType(&r);
        if (kind == 1)
            ++plates;
        // The type alone does not make a share: sz399005 with type gp has kind 4. Hence kind and
        // type are checked together.
        if (kind == 6 && r.type == "gp") {
            ++stocks;
            EXPECT_TRUE(QRegularExpression("^(sh|sz)[0-9]{6}$").match(r.fdm).hasMatch()) << qPrintable(r.fdm);
            // The full code is the market's two letters plus the number: sh600000 without "sh" is
            // 600000.
            EXPECT_EQ(r.fdm.mid(2), r.dm);
        }
    }
    // Lower bounds let the bundled list grow, while the shortcut numbers below are compared
    // exactly.
    EXPECT_GE(stocks, 300);
    EXPECT_GE(plates, 10);
    // Only the set of shortcut numbers matters, not the order of the rows.
    std::sort(shortcuts.begin(), shortcuts.end());
    EXPECT_EQ(shortcuts, QList<int>({3, 4, 6, 60, 61, 62, 63, 64, 80, 81, 83, 88}));
    const struct {
        const char *fdm;
        const char *jc;
        const char *py;
    } known[] = {{"sh000001", "上证指数", "SZZS"}, {"sz399001", "深证成指", "SZCZ"}, {"sz399005", "中小板指", "ZXBZ"},
                 {"sz399006", "创业板指", "CYBZ"}, {"sh600000", "浦发银行", "PFYH"}, {"sz000001", "平安银行", "PAYH"},
                 {"sh601398", "工商银行", "GSYH"}, {"sh600519", "贵州茅台", "GZMT"}, {"sz300750", "宁德时代", "NDSD"}};
    for (const auto &k : known) {
        const auto found = store->queryStockWithInfo(k.fdm, 0);
        ASSERT_TRUE(found.has_value()) << k.fdm;
        EXPECT_EQ(found->jc, QString::fromUtf8(k.jc));
        EXPECT_EQ(found->py, k.py);
    }
    // "pf" over the whole list: 浦发银行 by its initials.
    EXPECT_TRUE(fdmsOf(store->queryStock("pf", KeyboardSearchOptions::forMatchMode(3))).contains("sh600000"));
}

TEST_F(SmallKeyboard, TypedTextChoosesItsField)
{
    // The return value counts the rows written, so 8 confirms that all entries are stored before
    // the searches. The ids 1 to 8 fix the order within each level.
    ASSERT_EQ(store->alignmentResult({
                  entry("sh600001", "600001", "ST康美", "STKM", "gp", "1"),
                  entry("sz000002", "000002", "万科A", "WKA", "gp", "2"),
                  entry("sh600002", "600002", "浦发银行", "PFYH", "gp", "3"),
                  entry("sh600003", "600003", "上海石化", "SHSH", "gp", "4"),
                  entry("sh600004", "600004", "百分%之百", "BFZB", "gp", "5"),
                  entry("sh600005", "600005", "O'Neil", "ON", "gp", "6"),
                  entry("sh600006", "600006", "STEEL", "ST", "gp", "7"),
                  entry("sh000016", "000016", "上证50", "SZ50", "zs", "8"),
              }),
              8);
    const KeyboardSearchOptions options;
    const struct {
        const char *text;
        // Codes in result order, level after level and field after field. "st" finds both stocks
        // by name prefix, then STEEL by its exact initials and ST康美 by their prefix. The parts are
        // joined without removing repeats, so two stocks give four results.
        QStringList expected;
    } cases[] = {
        {"600001", {"sh600001"}},
        {"6000", {"sh600001", "sh600002", "sh600003", "sh600004", "sh600005", "sh600006"}},
        {"st", {"sh600001", "sh600006", "sh600006", "sh600001"}}, // jc (prefix), then py (exact, prefix)
        {"pf", {"sh600002"}},                                      // letters: initials
        {"shsh", {"sh600003"}},                                    // initials in any case
        {"sz5", {"sh000016"}},                                     // SZ and more: initials, not the name
        {"浦发", {"sh600002"}},                                    // a name
        {"万科A", {"sz000002"}},
        {"%", {"sh600004"}},                                       // literal percent sign
        {"_", {}},
        {"'", {"sh600005"}},                                       // a quote breaks nothing
        {"O'N", {"sh600005"}},
        {"1234567", {}},                                           // seven digits: a name search, no match
        {"123456789", {}},                                         // nine characters: nothing
        {"abcdefghi", {}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fdmsOf(store->queryStock(QString::fromUtf8(c.text), options)), c.expected) << c.text;

    // The field search refuses a dm search for anything but digits, and unknown fields.
    EXPECT_TRUE(store->queryStock("60a", StockTable::FieldDM, options).isEmpty());
    EXPECT_TRUE(store->queryStock("600001", 7, options).isEmpty());
}

TEST_F(SmallKeyboard, LevelsShareTheLimit)
{
    QList<StockInformation> rows;
    int id = 0;
    // Pads the id with zeros because stockId sorts as text: without them "10" would come before
    // "2". The running number also keeps each fdm unique.
    const auto add = [&](const QString &jc) {
        ++id;
        rows << entry(QString("sh%1").arg(700000 + id), QString::number(700000 + id), jc, "X", "gp",
                      QString("%1").arg(id, 3, 10, QChar('0')));
    };
    // Two exact names, 18 with the text in front and 5 with it inside. A limit of 20 therefore
    // ends just after the prefix level, and 21 reaches one row into the next.
    for (int i = 0; i < 2; ++i)
        add("银行");
    for (int i = 0; i < 18; ++i)
        add(QString("银行%1").arg(i));
    for (int i = 0; i < 5; ++i)
        add(QString("农业银行%1").arg(i));
    ASSERT_EQ(store->alignmentResult(rows), 25);

    const struct {
        qint64 limit;
        // Each level gets what the ones before it left over. With limit 21, 2 exact rows leave 19,
        // 18 prefix rows leave 1, and one inside row fills it. A limit of 0 means no rows, only -1
        // means all 25.
        int exact, prefix, inside;
    } cases[] = {{20, 2, 18, 0}, {21, 2, 18, 1}, {1, 1, 0, 0}, {0, 0, 0, 0}, {-1, 2, 18, 5}};
    for (const auto &c : cases) {
        KeyboardSearchOptions options;
        options.limit = c.limit;
        const QList<StockInformation> found = store->queryStock("银行", StockTable::FieldJC, options);
        ASSERT_EQ(found.size(), c.exact + c.prefix + c.inside) << c.limit;
        // The level follows from the position alone, because the results come strictly as exact,
        // prefix and inside.
        for (int i = 0; i < found.size(); ++i) {
            const QString &jc = found[i].jc;
            const char *level = i < c.exact ? "exact" : i < c.exact + c.prefix ? "prefix" : "inside";
            if (i < c.exact)
                EXPECT_EQ(jc, "银行") << level;
            else if (i < c.exact + c.prefix)
                EXPECT_TRUE(jc.startsWith("银行") && jc != "银行") << level;
            else
                EXPECT_TRUE(jc.contains("银行") && !jc.startsWith("银行")) << level;
        }
    }
}

TEST_F(SmallKeyboard, HistoryAndKindsFollowTheOptions)
{
    QList<StockInformation> rows;
    // 24 shares, sh600000 to sh600023, which is more than the 20 rows the history gives back.
    for (int i = 0; i < 24; ++i)
        rows << entry(QString("sh6%1").arg(i, 5, 10, QChar('0')), QString("6%1").arg(i, 5, 10, QChar('0')), "股", "G");
    rows << entry("bk0401", "BK0401", "银行", "YH", "bk") << entry("kj61", "61", "沪A排名", "HAPM", "kj");
    ASSERT_EQ(store->alignmentResult(rows), 26);
    // A stored row is not yet a pick; the history fills only through saveQueryToHistory.
    EXPECT_TRUE(store->queryHistory().isEmpty());

    // Picks in order; the plate and the shortcut picked last.
    for (int i = 0; i < rows.size(); ++i) {
        StockInformation pick = rows[i];
        // The time rises by one with each pick, from 20240101100000 to 20240101100025, so the
        // history, newest first, is the reverse of rows.
        pick.time = QString("20240101%1").arg(100000 + i);
        ASSERT_TRUE(store->saveQueryToHistory(pick));
    }
    const QStringList history = fdmsOf(store->queryHistory());
    // Of 26 picks the plate and the shortcut are left out, and the newest 20 of the 24 shares
    // remain, from sh600023 down to sh600004.
    ASSERT_EQ(history.size(), 20);
    EXPECT_EQ(history.first(), "sh600023");
    EXPECT_EQ(history.last(), "sh600004");

    KeyboardSearchOptions withBoth = KeyboardSearchOptions::forMatchMode(5);
    EXPECT_EQ(fdmsOf(store->queryHistoryWithLength(3, withBoth)), QStringList({"kj61", "bk0401", "sh600023"}));
    // Mode 4 lets plates through but no shortcuts. kj61 is filtered out before the length is
    // counted, so two rows still come back although it is the newest pick.
    KeyboardSearchOptions plates = KeyboardSearchOptions::forMatchMode(4);
    EXPECT_EQ(fdmsOf(store->queryHistoryWithLength(2, plates)), QStringList({"bk0401", "sh600023"}));

    const struct {
        // Codes are compared exactly, so SH600001 and the pattern sh6% are no match. sz399005 is
        // accepted for kind 1 without a stored row, so that kind is decided from the code itself.
        // Kind 2 takes plates and shares but no shortcut, and the unknown kind 5 takes nothing.
        int kind;
        const char *fdm;
        bool expected;
    } kinds[] = {
        {0, "sh600001", true}, {0, "bk0401", false}, {0, "kj61", false}, {0, "SH600001", false},
        {1, "sz399005", true}, {1, "sh600001", false},
        {2, "bk0401", true},   {2, "kj61", false},   {2, "sh600001", true},
        {3, "kj61", true},     {3, "bk0401", false},
        {4, "sh600001", true}, {4, "bk0401", false}, {4, "kj61", false}, {4, "sh6%", false},
        {5, "sh600001", false}, {0, "", false},
    };
    for (const auto &k : kinds)
        EXPECT_EQ(store->decideStockIs(k.kind, k.fdm), k.expected) << k.kind << " " << k.fdm;
}

TEST_F(SmallKeyboard, BulkUpdateKeepsThePickHistory)
{
    // A database without rows answers with the text "0", not with an empty text.
    EXPECT_EQ(store->getTime(), "0");
    StockInformation pufa = entry("sh600000", "600000", "浦发银行", "PFYH", "gp", "1", "20240101000000");
    ASSERT_EQ(store->alignmentResult({pufa}), 1);
    // The pick has its own time, later than the stored one, and the update below must not wipe out
    // the fact that it was made.
    pufa.time = "20240301093000";
    ASSERT_TRUE(store->saveQueryToHistory(pufa));

    // An update from the server: the name changed, and 30 new entries (one transaction).
    const QVariantMap reply = QJsonDocument::fromJson(R"({"list":[
        {"stockId":"1","stockPlateId":null,"dm":"600000","fdm":"sh600000","jc":"浦发","sfdm":"sh600000","py":"PF","type":"gp","time":"20240601000000"},
        {"fdm":"sh600100","jc":"It's 100%","time":"20240602000000"},
        {"jc":"no code"},
        "junk"]})").toVariant().toMap();
    QList<StockInformation> update = StockInformationParser::parserList(reply);
    // The parser drops the plain string but keeps the object without a code; that one is left out
    // only when the rows are written.
    ASSERT_EQ(update.size(), 3);
    EXPECT_EQ(update[0].stockPlateId, "") << "null reads as the empty text";
    EXPECT_TRUE(update[1].dm.isNull()) << "a missing key stays null";
    for (int i = 0; i < 30; ++i)
        update << entry(QString("sz3%1").arg(i, 5, 10, QChar('0')), QString("3%1").arg(i, 5, 10, QChar('0')), "新股", "XG");
    // 33 rows go in, 3 parsed and 30 added.
    EXPECT_EQ(store->alignmentResult(update), 32); // the row without a code is left out

    const auto updated = store->queryStockWithInfo("sh600000", 0);
    ASSERT_TRUE(updated.has_value());
    EXPECT_EQ(updated->jc, "浦发");
    // The new name arrived and the pick is still there, so an update has to change the existing
    // row; deleting and inserting it anew would lose the history.
    EXPECT_EQ(fdmsOf(store->queryHistory()), QStringList({"sh600000"}));
    // The quote and the percent sign went through writing and lookup as plain characters.
    const auto quoted = store->queryStockWithInfo("It's 100%", 3);
    ASSERT_TRUE(quoted.has_value());
    EXPECT_EQ(quoted->fdm, "sh600100");
    // The newest time of the stored rows, here that of sh600100, and not the time of the row
    // written last.
    EXPECT_EQ(store->getTime(), "20240602000000");
    EXPECT_EQ(store->alignmentResult({}), 0);
}

TEST(StockTable, KindCodes)
{
    const struct {
        const char *type;
        const char *fdm;
        const char *dm;
        // A few indexes have kinds of their own that go by code: sz399005 is 4 even with type gp.
        // Other shares are 6, plates 1 and shortcuts 0. Without a type the result is -1.
        int kind;
        // The number in dm, but only for type kj and a known shortcut: "03" gives 3, while "05"
        // gives -1. "83" without a type gives -1 as well.
        int shortcut;
    } cases[] = {
        {"bk", "bk0401", "BK0401", 1, -1}, {"gp", "sz399005", "399005", 4, -1}, {"zs", "sh000001", "000001", 2, -1},
        {"zs", "sz399001", "399001", 3, -1}, {"zs", "sz399006", "399006", 5, -1}, {"gp", "sh600000", "600000", 6, -1},
        {"kj", "kj83", "83", 0, 83},       {"kj", "kj05", "05", 0, -1},       {"kj", "kj03", "03", 0, 3},
        {"kj", "kj88", "88", 0, 88},       {"", "sh600000", "83", -1, -1},
    };
    for (const auto &c : cases) {
        StockInformation info;
        info.type = c.type;
        info.fdm = c.fdm;
        info.dm = c.dm;
        EXPECT_EQ(StockTable::getType(&info), c.kind) << c.fdm;
        EXPECT_EQ(StockTable::getKJType(&info), c.shortcut) << c.fdm;
    }
    EXPECT_EQ(StockTable::getType(nullptr), -1);
    EXPECT_EQ(StockTable::getKJType(nullptr), -1);

    // It is letters that turn the answer to false here. Signs pass, and so does the empty text, so
    // callers must not read true as "at least one digit".
    for (const char *digits : {"600%", "399001", "", "6-0_0"})
        EXPECT_TRUE(StockTable::isOnlyNumber(digits)) << digits;
    for (const char *letters : {"sh000001", "600a", "X"})
        EXPECT_FALSE(StockTable::isOnlyNumber(letters)) << letters;
    // The backslash is escaped too, otherwise a typed one would act on the character after it in
    // the pattern.
    EXPECT_EQ(StockTable::escapeLike("a%b_c\\d"), "a\\%b\\_c\\\\d");
}

TEST(StockInformation, RichTextFormAndFactories)
{
    StockInformation info;
    info.jc = "万 科 A";
    info.fdm = "sz000002";
    // Blanks inside the name are removed: "万 科 A" becomes "万科A".
    EXPECT_EQ(info.toJsonWithJcAndFdm(), R"({"jc":"万科A","fdm":"sz000002"})");
    info.jc = R"(A"B\C)";
    // Read back with Qt's JSON parser, which shows that the quote and the backslash were escaped
    // and come back unchanged.
    const QVariantMap back = QJsonDocument::fromJson(info.toJsonWithJcAndFdm().toUtf8()).toVariant().toMap();
    EXPECT_EQ(back.value("jc").toString(), R"(A"B\C)");

    StockMaxChangeAmt row;
    row.jc = "浦发银行";
    row.fdm = "sh600000";
    const auto fromRow = StockInformation::createWithStockMaxChangeAmt(&row);
    ASSERT_TRUE(fromRow.has_value());
    // The row has only a name and an fdm; dm is derived by dropping the market letters.
    EXPECT_EQ(fromRow->dm, "600000");
    EXPECT_FALSE(StockInformation::createWithStockMaxChangeAmt(nullptr).has_value());
    EXPECT_FALSE(StockInformationParser::parserDictionary(QVariant("x")).has_value());
}

TEST(StockListing, ParsesAndDerivesInitials)
{
    QString error;
    // Comment and blank lines are skipped, and so is the last line, which has no code. The empty
    // py of 万科A is filled from its name.
    const auto entries = StockListing::parse(
        "# comment\nfdm,jc,py,close\nsh600000,浦发银行,PFYH,8.5\n\nsz000002,万科A,,7\n,无代码,,1\n", &error);
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].py, "WKA");
    EXPECT_DOUBLE_EQ(entries[0].close, 8.5);
    // The header names two columns and the line has one, which is an error. The variable was empty
    // until here, so the text comes from this call.
    StockListing::parse("fdm,jc\nsh600000\n", &error);
    EXPECT_FALSE(error.isEmpty());
}

// "?" is the one wildcard a user can type: in a field search it stands for any one character (a
// digit's place in a code), while a typed "%" or "_" matches only itself.
TEST_F(BundledKeyboard, QuestionMarkIsTheOneWildcardOfTheFieldSearch)
{
    const KeyboardSearchOptions options = KeyboardSearchOptions::forMatchMode(2, -1);
    // Mode 2 keeps only the share prefixes, and none of them has a 6 in second or third place.
    // "60?1" therefore cannot match further inside a six-digit code, and each hit starts with 60
    // although the search covers the inside level too.
    const QList<StockInformation> found = store->queryStock("60?1", StockTable::FieldDM, options);
    ASSERT_FALSE(found.isEmpty());
    QSet<QChar> third;
    for (const StockInformation &row : found) {
        // Checked before the single places are read below.
        ASSERT_EQ(row.dm.size(), 6) << qPrintable(row.dm);
        EXPECT_TRUE(row.dm.startsWith("60")) << qPrintable(row.dm);
        EXPECT_EQ(row.dm.at(3), '1') << qPrintable(row.dm);
        third.insert(row.dm.at(2));
    }
    EXPECT_GT(third.size(), 1) << "the third place takes any digit";

    const struct {
        const char *text;
        int field;
        // A refused search and one without a match look the same here: both give an empty list.
        bool finds;
    } cases[] = {
        {"6?0", StockTable::FieldDM, true},
        {"6_0", StockTable::FieldDM, false}, // not a code: refused
        {"6%0", StockTable::FieldDM, false},
        {"6_0", StockTable::FieldPY, false}, // literal in any field
        {"6%0", StockTable::FieldJC, false},
        {"??????", StockTable::FieldDM, true},
        {"???????", StockTable::FieldDM, false}, // seven places: no code
        {"p?", StockTable::FieldPY, true},
        {"浦?银行", StockTable::FieldJC, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(!store->queryStock(QString::fromUtf8(c.text), c.field, options).isEmpty(), c.finds) << c.text;
    // The exact lookups still take "?" literally.
    EXPECT_FALSE(store->queryStockWithInfo("60000?", 2).has_value());
    // With true, "?" becomes the LIKE wildcard "_" while a typed "_" is escaped, so the two stay
    // apart. Without it "?" is left as it is.
    EXPECT_EQ(StockTable::escapeLike("6?_%", true), "6_\\_\\%");
    EXPECT_EQ(StockTable::escapeLike("6?_%"), "6?\\_\\%");
}
