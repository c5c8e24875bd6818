// Running statements (binding, reading, transactions) and opening the shared main database.
#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// A scratch database of its own, apart from the shared one.
class SqlQueryTest : public ::testing::Test
{
protected:
    // A failed ASSERT in here makes googletest skip the test body, while TearDown still runs. It
    // must therefore cope with a database that never opened.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The connection gets its own name and so does not become Qt's default one. Statements
        // reach it only when m_db is passed to them.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scratch"));
        m_db.setDatabaseName(m_dir.filePath(QStringLiteral("scratch.sqlite3")));
        ASSERT_TRUE(m_db.open());
        // Column v has no declared type, so SQLite applies no affinity and keeps a value in the
        // storage class it was bound with. The reader tests depend on that: "12abc" must stay text
        // and 3.9 must stay a real. An INTEGER PRIMARY KEY makes repeated ids fail.
        ASSERT_TRUE(SqlQuery::execute(QStringLiteral("create table t(id INTEGER PRIMARY KEY, v, name TEXT)"),
                                      {}, m_db));
    }
    void TearDown() override
    {
        m_db.close();
        // The member handle has to let go of the connection before removeDatabase(), or Qt warns
        // that it is still in use. The SqlQuery objects of a test are locals and are gone by now.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("scratch"));
    }

    // Gives -1 when the count cannot be read, so a broken query or a lost table is not mistaken
    // for an empty one.
    qint64 rowCount()
    {
        SqlQuery q(QStringLiteral("select count(*) as n from t"), m_db);
        return q.exec() && q.next() ? q.integer("n") : -1;
    }

    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

} // namespace

TEST_F(SqlQueryTest, BoundValuesArriveUnchanged)
{
    // Quotes, non-ASCII text, the integer limit and raw bytes are the values that break when SQL
    // is pasted together as text. The byte array is given its length of 3 because its first byte
    // is zero and would otherwise end the literal.
    const QVariant values[] = {
        QStringLiteral("'; drop table t; --"),
        QStringLiteral("O'Brien \"quoted\""),
        QStringLiteral("涨停 中文"),
        QStringLiteral(""),
        QVariant(qint64(0)),
        QVariant(qint64(-1)),
        QVariant(std::numeric_limits<qint64>::max()),
        QVariant(2.5),
        QVariant(QByteArray("\x00\x01\xff", 3)),
    };
    qint64 id = 0;
    for (const QVariant &v : values) {
        SCOPED_TRACE(qPrintable(v.toString()));
        ++id;
        // The write uses positional placeholders and the read a named one, so both ways of binding
        // are covered in each round.
        SqlQuery insert(QStringLiteral("insert into t(id, v) values(?, ?)"), m_db);
        ASSERT_TRUE(insert.exec({id, v})) << qPrintable(insert.lastError());
        SqlQuery read(QStringLiteral("select v from t where id=:id"), m_db);
        read.bind(QStringLiteral(":id"), id);
        ASSERT_TRUE(read.exec());
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.value("v"), v);
        EXPECT_FALSE(read.next());
    }
    // This also shows that the quoted SQL in the first value was stored and not run: with the
    // table gone, rowCount() would give -1.
    EXPECT_EQ(rowCount(), qint64(std::size(values)));
}

TEST_F(SqlQueryTest, ReadersFollowSqliteConversions)
{
    // Each row stores one value and lists what every reader must make of it. Text is read as a
    // number from its leading part: "  -7.5x" gives -7 as an integer and -7.5 as a real. The two
    // readers can differ widely, since the integer one stops "1e3" at the letter and gives 1 while
    // the real one gives 1000. In these rows boolean is true exactly where the integer is not
    // zero.
    const struct {
        const char *name;
        QVariant stored;
        QString text;
        qint64 integer;
        double real;
        bool boolean;
        bool isNull;
    } cases[] = {
        {"NULL", QVariant(), "", 0, 0.0, false, true},
        {"digits then letters", QStringLiteral("12abc"), "12abc", 12, 12.0, true, false},
        {"blanks, sign and fraction", QStringLiteral("  -7.5x"), "  -7.5x", -7, -7.5, true, false},
        {"exponent", QStringLiteral("1e3"), "1e3", 1, 1000.0, true, false},
        {"no number", QStringLiteral("abc"), "abc", 0, 0.0, false, false},
        {"real truncates", QVariant(3.9), "3.9", 3, 3.9, true, false},
        {"negative real truncates", QVariant(-3.9), "-3.9", -3, -3.9, true, false},
        {"zero", QVariant(qint64(0)), "0", 0, 0.0, false, false},
        {"big integer", QVariant(qint64(1394412345678)), "1394412345678", 1394412345678, 1394412345678.0,
         true, false},
        {"too many digits clamps", QStringLiteral("99999999999999999999"), "99999999999999999999",
         std::numeric_limits<qint64>::max(), 1e20, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the table lets every round reuse id 1 and leaves a single row for the select
        // below.
        ASSERT_TRUE(SqlQuery::execute(QStringLiteral("delete from t"), {}, m_db));
        ASSERT_TRUE(SqlQuery::execute(QStringLiteral("insert into t(id, v) values(1, ?)"), {c.stored}, m_db));
        SqlQuery q(QStringLiteral("select v from t"), m_db);
        ASSERT_TRUE(q.exec() && q.next());
        EXPECT_EQ(q.text("v"), c.text);
        EXPECT_EQ(q.integer("v"), c.integer);
        // Reading by column index has to agree with reading by name.
        EXPECT_EQ(q.integer(0), c.integer);
        EXPECT_DOUBLE_EQ(q.real("v"), c.real);
        EXPECT_EQ(q.boolean("v"), c.boolean);
        EXPECT_EQ(q.isNull("v"), c.isNull);
        // Column names match without regard to case; an unknown column reads as NULL.
        EXPECT_EQ(q.text("V"), c.text);
        EXPECT_TRUE(q.isNull("nosuchcolumn"));
        EXPECT_EQ(q.integer("nosuchcolumn"), 0);
    }
}

TEST_F(SqlQueryTest, PreparedStatementRunsAgainWithNewValues)
{
    SqlQuery insert(QStringLiteral("insert into t(id, name) values(?, ?)"), m_db);
    for (int i = 1; i <= 3; ++i) {
        // bind() fills the placeholders from left to right and can be chained. After exec() the
        // next bind() must start at the first placeholder again, so round two puts 2 and "n2"
        // where 1 and "n1" were.
        insert.bind(i).bind(QStringLiteral("n%1").arg(i));
        ASSERT_TRUE(insert.exec()) << qPrintable(insert.lastError());
    }
    SqlQuery select(QStringLiteral("select name from t where id >= ? order by id"), m_db);
    QStringList seen;
    ASSERT_TRUE(select.exec({2}));
    while (select.next())
        seen << select.text("name");
    ASSERT_TRUE(select.exec({3}));
    while (select.next())
        seen << select.text("name");
    // The first run, from id 2, adds n2 and n3. The second, from id 3, adds n3 again. A rerun that
    // kept the old value would give n2 twice.
    EXPECT_EQ(seen, QStringList({"n2", "n3", "n3"}));
    EXPECT_EQ(select.columnNames(), QStringList({"name"}));
}

TEST_F(SqlQueryTest, FailuresAreReportedNotThrown)
{
    // The syntax error shows up when the statement is prepared, in the constructor, so failed()
    // and lastError() must answer before exec() is called.
    SqlQuery bad(QStringLiteral("selec nonsense"), m_db);
    EXPECT_FALSE(bad.isPrepared());
    EXPECT_TRUE(bad.failed());
    EXPECT_FALSE(bad.lastError().isEmpty());
    EXPECT_FALSE(bad.exec());
    EXPECT_FALSE(bad.next());

    // A key violation fails the statement and changes nothing.
    ASSERT_TRUE(SqlQuery::execute(QStringLiteral("insert into t(id) values(1)"), {}, m_db));
    SqlQuery dup(QStringLiteral("insert into t(id) values(?)"), m_db);
    EXPECT_FALSE(dup.exec({1}));
    EXPECT_TRUE(dup.failed());
    EXPECT_EQ(rowCount(), 1);

    // Too few values for the placeholders.
    SqlQuery missing(QStringLiteral("insert into t(id, name) values(?, ?)"), m_db);
    // One value for two placeholders must be refused outright; the unchanged count shows that no
    // row with an empty name slipped in.
    EXPECT_FALSE(missing.exec({2}));
    EXPECT_EQ(rowCount(), 1);

    // A query on no database answers like an empty one.
    SqlQuery none(QStringLiteral("select 1"), QSqlDatabase());
    EXPECT_FALSE(none.exec());
    EXPECT_FALSE(none.next());
    EXPECT_EQ(none.text("x"), QString());
    EXPECT_EQ(none.integer("x"), 0);
}

TEST_F(SqlQueryTest, TransactionGuardCommitsOnlyWhenAsked)
{
    // Destroy means that neither commit() nor rollback() is called and the guard's destructor
    // settles the outcome.
    enum class End { Commit, Destroy, Rollback };
    // Row 1 is written under the outer guard and row 2 under the inner one, so kept shows which
    // part survived. An inner commit is provisional: if the outer guard then ends without commit,
    // both rows go. An inner rollback undoes row 2 alone, and the outer commit still keeps row 1.
    const struct {
        const char *name;
        End outer;
        End inner;
        QList<int> kept;
    } cases[] = {
        {"commit", End::Commit, End::Commit, {1, 2}},
        {"outer left without commit", End::Destroy, End::Commit, {}},
        {"outer rolled back", End::Rollback, End::Commit, {}},
        {"inner rolled back, outer committed", End::Commit, End::Rollback, {1}},
        {"inner left without commit, outer committed", End::Commit, End::Destroy, {1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SqlQuery::execute(QStringLiteral("delete from t"), {}, m_db));
        {
            SqlTransaction outer(m_db);
            ASSERT_TRUE(outer.isActive());
            ASSERT_TRUE(SqlQuery::execute(QStringLiteral("insert into t(id) values(1)"), {}, m_db));
            {
                SqlTransaction inner(m_db);
                ASSERT_TRUE(inner.isActive());
                ASSERT_TRUE(SqlQuery::execute(QStringLiteral("insert into t(id) values(2)"), {}, m_db));
                if (c.inner == End::Commit) {
                    EXPECT_TRUE(inner.commit());
                } else if (c.inner == End::Rollback) {
                    inner.rollback();
                }
                // Commit and rollback both end the guard at once. In the Destroy cases it stays
                // active until the closing brace, which comes before the outer guard is settled.
                EXPECT_EQ(inner.isActive(), c.inner == End::Destroy);
            }
            if (c.outer == End::Commit) {
                EXPECT_TRUE(outer.commit());
            } else if (c.outer == End::Rollback) {
                outer.rollback();
            }
        }
        // Read only after the block has closed, when the outer destructor has run; inside it,
        // uncommitted rows would still be visible to this connection.
        QList<int> kept;
        SqlQuery q(QStringLiteral("select id from t order by id"), m_db);
        ASSERT_TRUE(q.exec());
        while (q.next())
            kept << int(q.integer("id"));
        EXPECT_EQ(kept, c.kept);
        // No transaction is left open: a new one can begin and commit.
        SqlTransaction after(m_db);
        EXPECT_TRUE(after.isActive());
        EXPECT_TRUE(after.commit());
    }
}

TEST(SharedDatabase, OpensOnceInTheDocumentsFolder)
{
    // Tests in one process share this connection, so drop whatever an earlier one left open. The
    // check after it also shows that isOpen() does not open the database by itself.
    QMXDatabase::resetShared();
    EXPECT_FALSE(QMXDatabase::isOpen());
    const QSqlDatabase first = QMXDatabase::shareDatabase();
    ASSERT_TRUE(first.isOpen());
    EXPECT_TRUE(QMXDatabase::isOpen());
    // Canonical paths make two spellings of the same file equal, for example through a symbolic
    // link. They are empty for a missing file, so the comparison relies on the file existing.
    EXPECT_EQ(QFileInfo(first.databaseName()).canonicalFilePath(),
              QFileInfo(QDir(QMXDatabase::directory()).filePath("qmxDb.sqlite3")).canonicalFilePath());
    EXPECT_TRUE(QFileInfo::exists(QMXDatabase::versionFilePath()));

    // Later callers get the same connection: a row written through one is seen by the other.
    ASSERT_TRUE(SqlQuery::execute("insert into ViewList(userId, type, viewlist) values(?, ?, ?)", {"7", 1, 2}));
    // No connection is passed here or in the insert above, so both use the shared one.
    SqlQuery q(QStringLiteral("select viewlist from ViewList where userId=?"));
    q.bind("7");
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.integer("viewlist"), 2);
    EXPECT_EQ(QMXDatabase::shareDatabase().connectionName(), first.connectionName());
    QMXDatabase::resetShared();
}

TEST(SharedDatabase, UnopenableFileGivesNoConnectionAndIsTriedAgain)
{
    const struct {
        const char *name;
        std::function<void(const QString &dir)> damage;
    } cases[] = {
        {"damaged file",
         [](const QString &dir) {
             // SQLite reads the file header lazily, so opening this file can succeed and the
             // damage appear only when a statement touches it. The test still expects no usable
             // connection. The QFile closes, and so writes its data out, when the lambda returns.
             QFile f(dir + "/qmxDb.sqlite3");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'x'));
         }},
        {"a folder in place of the file", [](const QString &dir) { QDir(dir).mkdir("qmxDb.sqlite3"); }},
        {"missing folder", [](const QString &dir) { QDir(dir).removeRecursively(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir temp;
        // A subfolder is used so that a case can delete it while the temporary root stays in
        // place.
        const QString dir = temp.filePath("docs");
        ASSERT_TRUE(QDir().mkpath(dir));
        // The old connection is dropped before the folder changes, and the damage is done before
        // the first open in the new folder.
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(dir);
        c.damage(dir);

        const QSqlDatabase none = QMXDatabase::shareDatabase();
        // Either an invalid handle or a valid but closed one is accepted.
        EXPECT_FALSE(none.isValid() && none.isOpen());
        EXPECT_FALSE(QMXDatabase::isOpen());
        // Statements on no connection fail quietly.
        EXPECT_FALSE(SqlQuery::execute("insert into ViewList(userId) values(?)", {"1"}));
        SqlQuery q(QStringLiteral("select * from ViewList"));
        EXPECT_FALSE(q.exec());
        EXPECT_FALSE(q.next());

        // Once the cause is gone, the next call opens the file and builds the schema.
        QFile::remove(dir + "/qmxDb.sqlite3");
        QDir(dir).rmdir("qmxDb.sqlite3");
        ASSERT_TRUE(QDir().mkpath(dir));
        const QSqlDatabase db = QMXDatabase::shareDatabase();
        EXPECT_TRUE(db.isOpen());
        // An open connection alone could be an empty file; the upgrade result and the table show
        // that the schema was built.
        EXPECT_TRUE(QMXDatabase::lastUpgrade().ok);
        EXPECT_TRUE(db.tables().contains("user_info"));
        // Let go of the connection before temp goes out of scope and deletes the folder under it.
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
    }
}
