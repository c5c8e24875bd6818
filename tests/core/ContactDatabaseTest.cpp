// The address-book database: which steps run for which stored version, the layout they leave, and
// what a failing step leaves behind.
#include "core/QMXContactDatabase.h"
#include "core/ChinaTime.h"
#include "core/SqlQuery.h"
#include "core/UploadContactSQL.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <vector>

namespace {

const QString kCreate = QStringLiteral("CREATE TABLE IF NOT EXISTS ContactDataBase(ID INTEGER PRIMARY KEY "
                                       "AUTOINCREMENT,phoneNumber TEXT,contactName TEXT,photoId TEXT,myUserId "
                                       "TEXT,type TEXT)");

// "name TYPE" of each column in stored order, " pk" for the key; empty for no such table.
QString layout(const QSqlDatabase &db, const QString &table)
{
    QStringList columns;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
    while (q.next()) {
        QString c = q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
        if (q.value(5).toInt() > 0)
            c += QStringLiteral(" pk");
        columns << c;
    }
    return columns.join(QStringLiteral(", "));
}

const QString kContactLayout = QStringLiteral("ID INTEGER pk, phoneNumber TEXT, contactName TEXT, photoId TEXT, "
                                              "myUserId TEXT, type TEXT, isUpload INTEGER");
const QString kTimeLayout = QStringLiteral("ID INTEGER pk, contactTime TEXT, myUserId TEXT");

platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }

QVariant storedVersionValue() { return defaults().value(QMXContactDatabase::versionKey()); }

void setStoredVersion(const QString &text) { defaults().setString(QMXContactDatabase::versionKey(), text); }

// Prepares the file before the program opens it.
void prepareFile(const QStringList &statements)
{
    const QString name = QStringLiteral("prepare");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QMXContactDatabase::databasePath());
        ASSERT_TRUE(db.open());
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QMutex g_databaseWarningsLock;
QStringList g_databaseWarnings;

void collectDatabaseWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    QMutexLocker lock(&g_databaseWarningsLock);
    g_databaseWarnings << message;
}

class ContactDatabaseTest : public ::testing::Test {
protected:
    // Every test starts without the file and without a stored version.
    void SetUp() override
    {
        QMXContactDatabase::resetShared();
        QFile::remove(QMXContactDatabase::databasePath());
        defaults().remove(QMXContactDatabase::versionKey());
    }
    void TearDown() override { QMXContactDatabase::resetShared(); }
};

} // namespace

TEST_F(ContactDatabaseTest, FreshFileGetsEveryTableAndVersionThree)
{
    EXPECT_FALSE(storedVersionValue().isValid());
    const QSqlDatabase db = QMXContactDatabase::shareDatabase();
    ASSERT_TRUE(db.isValid());
    EXPECT_TRUE(db.isOpen());
    EXPECT_TRUE(QMXContactDatabase::databasePath().endsWith(QStringLiteral("/Documents/addrbook.sqlite3")));
    EXPECT_EQ(layout(db, "ContactDataBase"), kContactLayout);
    EXPECT_EQ(layout(db, "TimeTnterval"), kTimeLayout);
    // Decimal text, as the defaults of the phone keep it.
    EXPECT_EQ(storedVersionValue(), QVariant(QStringLiteral("3")));
    EXPECT_EQ(QMXContactDatabase::storedVersion(), 3);

    // The same shared connection afterwards.
    EXPECT_EQ(QMXContactDatabase::shareDatabase().connectionName(), db.connectionName());
}

// A file at version 1 gets the steps to 2 and 3 only, and keeps its rows.
TEST_F(ContactDatabaseTest, VersionOneRunsTheLastTwoStepsOnly)
{
    prepareFile({kCreate, QStringLiteral("insert into ContactDataBase(phoneNumber,myUserId) values('13800138000','7')")});
    setStoredVersion("1");
    QSqlDatabase db = QMXContactDatabase::shareDatabase();
    ASSERT_TRUE(db.isValid());
    EXPECT_EQ(layout(db, "ContactDataBase"), kContactLayout);
    EXPECT_EQ(layout(db, "TimeTnterval"), kTimeLayout);
    EXPECT_EQ(storedVersionValue(), QVariant(QStringLiteral("3")));
    SqlQuery q(QStringLiteral("select phoneNumber from ContactDataBase where myUserId=?"), db);
    q.bind("7");
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.text("phoneNumber"), "13800138000");
}

// The defaults outlive the file: a file that was deleted (the program makes it again, empty, at
// its start), emptied, or replaced by one without the contact table gets every table again,
// whatever version the defaults remember, and the scan can store numbers in it again.
TEST_F(ContactDatabaseTest, AFileWithoutItsTablesGetsThemWhateverTheDefaultsRemember)
{
    enum class File { Missing, Empty, Foreign };
    const struct {
        File file;
        const char *stored; // nullptr: no version stored
    } cases[] = {
        {File::Missing, "3"}, {File::Empty, "3"},  {File::Foreign, "3"}, {File::Missing, "1"},
        {File::Empty, "2"},   {File::Missing, "99"}, {File::Empty, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "file " << int(c.file) << " stored " << (c.stored ? c.stored : "none"));
        QMXContactDatabase::resetShared();
        QFile::remove(QMXContactDatabase::databasePath());
        if (c.file == File::Empty) {
            QFile empty(QMXContactDatabase::databasePath());
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        } else if (c.file == File::Foreign) {
            prepareFile({QStringLiteral("CREATE TABLE notes(x TEXT)")});
        }
        if (c.stored)
            setStoredVersion(QString::fromLatin1(c.stored));
        else
            defaults().remove(QMXContactDatabase::versionKey());
        QSqlDatabase db = QMXContactDatabase::shareDatabase();
        ASSERT_TRUE(db.isValid());
        EXPECT_EQ(layout(db, "ContactDataBase"), kContactLayout);
        EXPECT_EQ(layout(db, "TimeTnterval"), kTimeLayout);
        EXPECT_EQ(storedVersionValue(), QVariant(QStringLiteral("3")));
        // What the scan does with the file works.
        SqlQuery insert(QStringLiteral("insert into ContactDataBase(phoneNumber,contactName,photoId,myUserId,type,isUpload)"
                                       " values(?,?,?,?,?,?)"),
                        db);
        EXPECT_TRUE(insert.exec({QStringLiteral("13800138000"), QStringLiteral("张三"), QString(), QStringLiteral("7"),
                                 QStringLiteral("phone"), 0}));
        EXPECT_TRUE(UploadContactSQL().replaceContactTime("7", ChinaTime::at(QDate(2014, 3, 7), QTime(9, 5, 30))));
    }
}

// A failing step (the column exists already) leaves the version as it was, so the next opening
// tries again; once the cause is gone it goes through.
TEST_F(ContactDatabaseTest, FailingStepLeavesTheVersionUnwritten)
{
    prepareFile({kCreate, QStringLiteral("alter table ContactDataBase add isUpload INTEGER")});
    setStoredVersion("2");
    ASSERT_TRUE(QMXContactDatabase::shareDatabase().isValid());
    EXPECT_EQ(storedVersionValue(), QVariant(QStringLiteral("2")));
    EXPECT_EQ(layout(QMXContactDatabase::shareDatabase(), "TimeTnterval"), QString()); // step 2 did not run

    QMXContactDatabase::resetShared();
    prepareFile({"drop table ContactDataBase", kCreate});
    ASSERT_TRUE(QMXContactDatabase::shareDatabase().isValid());
    EXPECT_EQ(storedVersionValue(), QVariant(QStringLiteral("3")));
    EXPECT_EQ(layout(QMXContactDatabase::shareDatabase(), "ContactDataBase"), kContactLayout);
}

TEST_F(ContactDatabaseTest, StoredVersionsAndTheStepsTheyRun)
{
    const struct {
        const char *stored;
        const char *expectedVersion; // what the defaults hold afterwards
        bool prepared;               // the file has the contact table before (with a marker column)
    } cases[] = {
        {"-1", "3", false},  // a negative version counts as 0: every step
        {"0", "3", false},
        {"abc", "3", false}, // no number: 0
        {"3", "3", true},    // nothing to do; the version is written again
        {"4", "4", true},    // a later version: nothing at all
        {"99", "99", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        QMXContactDatabase::resetShared();
        QFile::remove(QMXContactDatabase::databasePath());
        // A file of a version that has its tables carries a column of its own, which no step
        // makes: it shows that no step replaced the table. Only the steps the version asks for run.
        if (c.prepared)
            prepareFile({QStringLiteral("CREATE TABLE ContactDataBase(ID INTEGER PRIMARY KEY AUTOINCREMENT,marker TEXT)")});
        setStoredVersion(QString::fromLatin1(c.stored));
        QSqlDatabase db = QMXContactDatabase::shareDatabase();
        ASSERT_TRUE(db.isValid());
        EXPECT_EQ(storedVersionValue().toString(), QString::fromLatin1(c.expectedVersion));
        EXPECT_EQ(layout(db, "ContactDataBase"), c.prepared ? QStringLiteral("ID INTEGER pk, marker TEXT") : kContactLayout);
        EXPECT_EQ(layout(db, "TimeTnterval"), c.prepared ? QString() : kTimeLayout);
    }
}

TEST_F(ContactDatabaseTest, UnopenableFileAnswersInvalidAndRetries)
{
    const QString dir = QDir::temp().filePath(QStringLiteral("qmx-no-such-folder-%1").arg(QCoreApplication::applicationPid()));
    QMXContactDatabase::setDirectory(dir);
    EXPECT_FALSE(QMXContactDatabase::shareDatabase().isValid());
    EXPECT_FALSE(QMXContactDatabase::isOpen());
    EXPECT_FALSE(storedVersionValue().isValid());

    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(QMXContactDatabase::shareDatabase().isValid());
    EXPECT_EQ(storedVersionValue(), QVariant(QStringLiteral("3")));
    QMXContactDatabase::resetShared();
    QMXContactDatabase::setDirectory(QString());
    QDir(dir).removeRecursively();
}

TEST_F(ContactDatabaseTest, ThrottleTimeIsOneRowPerUser)
{
    QMXContactDatabase::shareDatabase();
    UploadContactSQL sql;
    EXPECT_EQ(sql.selectContactTime("1"), QString());
    EXPECT_FALSE(sql.selectContactTime("1").isNull()); // the empty text, as the callers expect
    ASSERT_TRUE(sql.replaceContactTime("1", ChinaTime::at(QDate(2014, 3, 7), QTime(9, 5, 30))));
    ASSERT_TRUE(sql.replaceContactTime("2", ChinaTime::at(QDate(2014, 3, 8), QTime(10, 0, 0))));
    ASSERT_TRUE(sql.replaceContactTime("1", ChinaTime::at(QDate(2014, 3, 9), QTime(23, 59, 59))));
    EXPECT_EQ(sql.selectContactTime("1"), "20140309235959");
    EXPECT_EQ(sql.selectContactTime("2"), "20140308100000");
    SqlQuery q(QStringLiteral("select count(*) from TimeTnterval"), QMXContactDatabase::shareDatabase());
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.integer(0), 2);
}

// Several first callers at once: the file is opened and the version checked once, under the lock.
// The connection belongs to the thread that opened it; the others are told so by an invalid answer.
TEST_F(ContactDatabaseTest, FirstCallersTogetherOpenAndCheckOnce)
{
    constexpr int kCallers = 6;
    std::latch start(kCallers);
    std::atomic<int> valid{0};
    std::vector<std::unique_ptr<QThread>> threads;
    g_databaseWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDatabaseWarnings);
    for (int i = 0; i < kCallers; ++i) {
        threads.emplace_back(QThread::create([&] {
            start.arrive_and_wait();
            if (QMXContactDatabase::shareDatabase().isValid())
                ++valid;
        }));
        threads.back()->start();
    }
    for (auto &t : threads)
        ASSERT_TRUE(t->wait(10000));
    qInstallMessageHandler(previous);

    EXPECT_EQ(valid, 1);
    // No second connection of the same name, no second check failing on the first one's column.
    EXPECT_EQ(g_databaseWarnings, QStringList());
    EXPECT_EQ(storedVersionValue(), QVariant(QStringLiteral("3")));
}
