// The shelf's store: the mark rule, paging, the transaction of long pages, two users on one phone,
// values that would break a statement written as text, and nobody signed in.
#include "paper/SubscriptionSQL.h"

#include "core/QMXDatabase.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "support/SignIn.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Runs SubscriptionSQL against a real database in a temporary directory. paper() builds the items,
// the store writes or reads them, and row() looks at the table directly, so a test compares what
// the store reports with what was really kept. insertSubscriptionSQL answers through the list it
// is given, by setting isUpdate on its items. The session decides whose rows the store sees, so
// the tests switch users or sign out between calls on the same table.
SubscribedNPListItem paper(const QString &id, const QString &time, const QString &name = QString())
{
    SubscribedNPListItem p;
    p.paperId = id;
    p.updateTime = time;
    p.paperName = name.isEmpty() ? QStringLiteral("报纸") + id : name;
    p.headurl = QStringLiteral("http://127.0.0.1/cover/") + id;
    // The last character of the id picks the publisher: "101" gives "20001", the value MarkRule
    // writes in its own insert.
    p.userId = QStringLiteral("2000") + id.right(1);
    return p;
}

// The defaults describe a missing row: a mark of -1 cannot be taken for a stored 0 or 1.
struct Row {
    QString time, owner;
    qint64 mark = -1;
    bool exists = false;
};

// Looks the paper up by its id alone, whoever owns the row and whoever is signed in. The tests
// with two users and with nobody signed in depend on that.
Row row(const QString &paperId)
{
    Row r;
    SqlQuery q(QStringLiteral("select * from SubscriptionPaper where paperId=?"));
    q.bind(paperId);
    if (q.exec() && q.next()) {
        r.exists = true;
        r.time = q.text(QStringLiteral("time"));
        r.owner = q.text(QStringLiteral("myuserId"));
        r.mark = q.integer(QStringLiteral("isUpdate"));
    }
    return r;
}

class SubscriptionStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The shared database is dropped before the directory changes and asked for again after
        // it, so that it opens in this test's own directory.
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        qmxtest::signIn(QStringLiteral("10001"));
    }
    // Runs before m_dir is destroyed, so the database is let go before the temporary directory is
    // deleted. The empty directory setting keeps later tests from pointing at a deleted path.
    void TearDown() override
    {
        Session::current().signOut();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
    }

    // Stores one paper as a user would receive it, and answers its mark.
    bool receive(const SubscribedNPListItem &p)
    {
        // The list holds a copy, so the mark the store sets is read from the list and the caller's
        // item stays as it was.
        QList<SubscribedNPListItem> list{p};
        SubscriptionSQL().insertSubscriptionSQL(list);
        return list.first().isUpdate;
    }

    QTemporaryDir m_dir;
};

// Each case starts from an empty table, stores at most one row and receives paper 101 once. A time
// that differs from the stored one marks the paper, whether later or earlier: 20260301083000 after
// 20260313083000 still gives 1. With equal times the stored mark stays.
TEST_F(SubscriptionStore, MarkRule)
{
    struct Case {
        const char *name;
        QString storedTime; // empty: no row
        int storedMark;
        QString receivedTime;
        bool marked;
        QString timeAfter; // empty: no row after
        qint64 markAfter;
    };
    const Case cases[] = {
        {"first seen", {}, 0, "20260313083000", true, "20260313083000", 1},
        {"same time, mark 0", "20260313083000", 0, "20260313083000", false, "20260313083000", 0},
        {"same time, mark 1", "20260313083000", 1, "20260313083000", true, "20260313083000", 1},
        {"a new time", "20260312083000", 0, "20260313083000", true, "20260313083000", 1},
        {"an older time counts as new", "20260313083000", 0, "20260301083000", true, "20260301083000", 1},
        {"first seen with an empty time", {}, 0, "", false, {}, -1},
        {"an empty time after a stored one", "20260313083000", 0, "", true, "", 1},
    };
    for (const Case &c : cases) {
        SqlQuery::execute(QStringLiteral("delete from SubscriptionPaper"));
        if (!c.storedTime.isEmpty()) {
            // The values go in by position, so they must follow the table's column order. The
            // owner "10001" is the user SetUp signs in; with another owner the paper would count
            // as first seen.
            ASSERT_TRUE(SqlQuery::execute(QStringLiteral("insert into SubscriptionPaper values(?,?,?,?,?,?,?)"),
                                          {"h", "101", "早盘必读", c.storedTime, "20001", "10001", c.storedMark}));
        }
        EXPECT_EQ(receive(paper(QStringLiteral("101"), c.receivedTime)), c.marked) << c.name;
        const Row r = row(QStringLiteral("101"));
        // An empty time alone does not mean that no row is expected. The last case has an empty
        // time with mark 1, so its row must exist; the one before has an empty time with mark -1,
        // so nothing may be stored.
        EXPECT_EQ(r.exists, !c.timeAfter.isEmpty() || c.markAfter >= 0) << c.name;
        if (r.exists) {
            EXPECT_EQ(r.time, c.timeAfter) << c.name;
            EXPECT_EQ(r.mark, c.markAfter) << c.name;
        }
    }
}

TEST_F(SubscriptionStore, ClearedMarkStaysUntilTheTimeMoves)
{
    SubscribedNPListItem p = paper(QStringLiteral("101"), QStringLiteral("20260313083000"));
    ASSERT_TRUE(receive(p));
    p.isUpdate = false;
    ASSERT_TRUE(SubscriptionSQL().updateSubscriptionSQL(p));
    EXPECT_EQ(row(QStringLiteral("101")).mark, 0);
    // Received twice with the same time, to show that the first receipt did not set the cleared
    // mark again.
    EXPECT_FALSE(receive(p)) << "visit after visit, unmarked";
    EXPECT_FALSE(receive(p));
    p.updateTime = QStringLiteral("20260314083000");
    EXPECT_TRUE(receive(p)) << "a moved time marks it again";
}

TEST_F(SubscriptionStore, PagesNewestFirst)
{
    QList<SubscribedNPListItem> list;
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
    // 37 and 45 share no factor, so i * 37 % 45 takes each value from 0 to 44 once: 0, 37, 29, 21
    // and so on. The times are therefore all different and out of order, and insertion order
    // cannot pass for sorting.
    for (int i = 0; i < 45; ++i)
        list.append(paper(QString::number(101 + i), start.addSecs((i * 37 % 45) * 3917).toString(QStringLiteral("yyyyMMddHHmmss"))));
    SubscriptionSQL store;
    store.insertSubscriptionSQL(list);
    QStringList times;
    for (const SubscribedNPListItem &p : list)
        times.append(p.updateTime);
    // The times are fourteen digits with the year first, so sorting them as text sorts them by
    // time.
    std::sort(times.begin(), times.end(), std::greater<>());
    for (int page = 1; page <= 4; ++page) {
        QList<SubscribedNPListItem> got{paper(QStringLiteral("kept"), QString())};
        store.selectSubscriptionSQL(got, page);
        // A page holds 20 papers, so 45 make pages of 20, 20 and 5, and page 4 is empty. The item
        // already in the list shifts each result by one.
        const int expected = page == 3 ? 5 : page == 4 ? 0 : 20;
        ASSERT_EQ(got.size(), expected + 1) << "page " << page;
        EXPECT_EQ(got.first().paperId, "kept") << "appends, never clears";
        for (int i = 0; i < expected; ++i) {
            EXPECT_EQ(got.at(i + 1).updateTime, times.at((page - 1) * 20 + i));
            EXPECT_TRUE(got.at(i + 1).isUpdate);
        }
    }
    QList<SubscribedNPListItem> one;
    store.selectSubscriptionSQL(one, 1);
    const SubscribedNPListItem &first = one.first();
    const auto source = std::find_if(list.begin(), list.end(), [&](const auto &p) { return p.paperId == first.paperId; });
    ASSERT_NE(source, list.end());
    EXPECT_EQ(first.headurl, source->headurl);
    EXPECT_EQ(first.paperName, source->paperName);
    // This is the paper's own userId, such as "20001", not the shelf owner "10001" kept in
    // myuserId.
    EXPECT_EQ(first.userId, source->userId);
    EXPECT_TRUE(first.categoryName.isEmpty());
    QList<SubscribedNPListItem> none;
    // Pages count from 1; page 0 reads nothing.
    store.selectSubscriptionSQL(none, 0);
    EXPECT_TRUE(none.isEmpty());
}

// A failing write (a trigger refuses one paper) leaves that paper unmarked and unstored, in a long
// page written in one transaction as in a short one written paper by paper; the others are kept.
TEST_F(SubscriptionStore, AFailingWriteLeavesOnlyThatPaper)
{
    // In SQLite raise(abort) undoes the failing statement but leaves an open transaction and its
    // earlier writes alone, so the other papers can still be committed.
    ASSERT_TRUE(SqlQuery::execute(QStringLiteral(
        "create trigger refuse before insert on SubscriptionPaper when new.paperId='refused' "
        "begin select raise(abort,'refused'); end")));
    for (const int count : {21, 20}) {
        // Both rounds use the same ids. Without this, paper 220 of the first round would remain
        // and the second would count 20 rows instead of 19.
        SqlQuery::execute(QStringLiteral("delete from SubscriptionPaper"));
        QList<SubscribedNPListItem> list;
        // The refused paper sits in the middle, so papers written before and after the failure are
        // both checked.
        for (int i = 0; i < count; ++i)
            list.append(paper(i == 10 ? QStringLiteral("refused") : QString::number(200 + i), QStringLiteral("20260313083000")));
        SubscriptionSQL().insertSubscriptionSQL(list);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(list.at(i).isUpdate, i != 10) << count << " papers, paper " << i;
        SqlQuery q(QStringLiteral("select count(*) from SubscriptionPaper"));
        ASSERT_TRUE(q.exec() && q.next());
        EXPECT_EQ(q.integer(0), count - 1) << count;
        EXPECT_FALSE(row(QStringLiteral("refused")).exists);
    }
    SqlQuery::execute(QStringLiteral("drop trigger refuse"));
}

TEST_F(SubscriptionStore, TwoUsersOnOnePhone)
{
    SubscribedNPListItem shared = paper(QStringLiteral("101"), QStringLiteral("20260313083000"));
    ASSERT_TRUE(receive(shared));
    ASSERT_TRUE(receive(paper(QStringLiteral("102"), QStringLiteral("20260313083000"))));
    // The mark is cleared first, so when the second user receives the same time, a mark of 1 can
    // come only from the change of owner.
    shared.isUpdate = false;
    SubscriptionSQL().updateSubscriptionSQL(shared);

    // The second user stores the same paper: the row moves to their shelf.
    qmxtest::signIn(QStringLiteral("10002"));
    EXPECT_TRUE(receive(shared)) << "first seen on this shelf";
    EXPECT_EQ(row(QStringLiteral("101")).owner, "10002");
    QList<SubscribedNPListItem> second;
    SubscriptionSQL().selectSubscriptionSQL(second, 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.first().paperId, "101");
    // Their update and delete never touch the first user's row.
    SubscribedNPListItem other = paper(QStringLiteral("102"), QString());
    // The result tells that the statement ran, not that it removed a row: paper 102 belongs to the
    // other user and stays.
    EXPECT_TRUE(SubscriptionSQL().deleteSubscriptionSQL(other)) << "the statement runs";
    other.isUpdate = false;
    SubscriptionSQL().updateSubscriptionSQL(other);
    EXPECT_TRUE(row(QStringLiteral("102")).exists);
    EXPECT_EQ(row(QStringLiteral("102")).mark, 1);
    EXPECT_EQ(row(QStringLiteral("102")).owner, "10001");

    // Back on the first user's shelf the paper shows as new at their next load.
    qmxtest::signIn(QStringLiteral("10001"));
    QList<SubscribedNPListItem> first;
    SubscriptionSQL().selectSubscriptionSQL(first, 1);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.first().paperId, "102");
    // Paper 101 now belongs to 10002, so for the first user it is new again, though its time never
    // changed.
    EXPECT_TRUE(receive(shared));
}

TEST_F(SubscriptionStore, HostileTextsAreValues)
{
    const QStringList names = {QStringLiteral("老王's 报纸"), QStringLiteral("\"引号\"报"),
                               QStringLiteral("x'); drop table SubscriptionPaper; --"), QStringLiteral("a\\b%_")};
    QList<SubscribedNPListItem> list;
    for (int i = 0; i < names.size(); ++i)
        list.append(paper(QStringLiteral("'") + QString::number(i), QStringLiteral("20260313083000"), names.at(i)));
    SubscriptionSQL().insertSubscriptionSQL(list);
    QList<SubscribedNPListItem> stored;
    SubscriptionSQL().selectSubscriptionSQL(stored, 1);
    ASSERT_EQ(stored.size(), names.size());
    QStringList read;
    for (const SubscribedNPListItem &p : stored)
        read.append(p.paperName);
    // The four papers share one time, so their order on the page is not fixed; both lists are
    // sorted before they are compared.
    read.sort();
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(read, expected);
    // A user id with a quote matches only itself.
    qmxtest::signIn(QStringLiteral("1' or '1'='1"));
    QList<SubscribedNPListItem> none;
    SubscriptionSQL().selectSubscriptionSQL(none, 1);
    EXPECT_TRUE(none.isEmpty());
    SubscribedNPListItem victim = list.first();
    SubscriptionSQL().deleteSubscriptionSQL(victim);
    EXPECT_TRUE(row(victim.paperId).exists);
}

TEST_F(SubscriptionStore, NobodySignedInDoesNothing)
{
    ASSERT_TRUE(receive(paper(QStringLiteral("101"), QStringLiteral("20260313083000"))));
    Session::current().signOut();
    QList<SubscribedNPListItem> list{paper(QStringLiteral("103"), QStringLiteral("20260313083000"))};
    SubscriptionSQL().insertSubscriptionSQL(list);
    EXPECT_FALSE(list.first().isUpdate);
    EXPECT_FALSE(row(QStringLiteral("103")).exists);
    QList<SubscribedNPListItem> read;
    SubscriptionSQL().selectSubscriptionSQL(read, 1);
    EXPECT_TRUE(read.isEmpty());
    SubscribedNPListItem stored = paper(QStringLiteral("101"), QString());
    // Here the answer is false, unlike an update or delete by a signed-in user that matches no
    // row, which still answers true.
    EXPECT_FALSE(SubscriptionSQL().updateSubscriptionSQL(stored));
    EXPECT_FALSE(SubscriptionSQL().deleteSubscriptionSQL(stored));
    EXPECT_TRUE(row(QStringLiteral("101")).exists);
    EXPECT_EQ(row(QStringLiteral("101")).mark, 1);
}

} // namespace
