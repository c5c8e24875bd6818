// The community store keeps a stored post's like state and counts for the signed-in user only,
// by bound values, and never inserts a row.
#include "community/ZizidoZiduraPlazaRecord.h"
#include "community/ZizidoZiduraPlazaSQL.h"
#include "core/SqlQuery.h"
#include "support/DatabaseFixture.h"
#include "support/SignIn.h"

#include <gtest/gtest.h>

namespace {

// Tests the like update against real tables: rows are inserted directly, a user is signed in, the
// update runs, and the rows are read back and compared. The update takes the owner from the
// current session and not from its argument, so signing in must come before it. Inserted rows
// start with isGood 0, goodNum 1 and followNum 2, which makes an untouched row easy to tell.
class PlazaSQLTest : public qmxtest::DatabaseFixture {
protected:
    // The table name is put into the statement because SQL cannot bind names; the values are
    // bound. A failed assertion leaves only this helper, not the test that called it.
    static void store(const QString &table, const QString &squareId, const QString &owner)
    {
        ASSERT_TRUE(SqlQuery::execute(QStringLiteral("insert into %1(squareId,say,isGood,goodNum,followNum,myUserId) "
                                                     "values(?,?,0,1,2,?)").arg(table),
                                      {squareId, QStringLiteral("it's"), owner}));
    }
    // The tests pick rows by position, so the order matters. Ids sort as texts: "5000000123" comes
    // before "77".
    static QList<QVariantList> rows(const QString &table)
    {
        QList<QVariantList> out;
        SqlQuery q(QStringLiteral("select squareId,isGood,goodNum,followNum,myUserId,say from %1 order by squareId,myUserId")
                       .arg(table));
        if (q.exec())
            while (q.next())
                out << QVariantList{q.text("squareId"), q.integer("isGood"), q.integer("goodNum"),
                                    q.integer("followNum"), q.text("myUserId"), q.text("say")};
        return out;
    }
};

} // namespace

TEST_F(PlazaSQLTest, ALikeChangesOnlyTheSignedInUsersRowsInBothTables)
{
    const QString tables[] = {QStringLiteral("talkiePlazaRecord"), QStringLiteral("talkiePlazaMyStock")};
    store(tables[0], "5000000123", "10001");
    store(tables[1], "5000000123", "10001");
    store(tables[0], "77", "10002");
    qmxtest::signIn(QStringLiteral("10001"));

    ZizidoZiduraPlazaRecord liked;
    liked.squareId = 5000000123LL;
    liked.isGood = true;
    liked.goodNum = 2;
    liked.followNum = 3;
    ZizidoZiduraPlazaSQL::updateTalkiePlazaGoodAndComment(liked);
    // The say is compared too, to show that the update leaves the other columns alone.
    for (const QString &table : tables)
        EXPECT_EQ(rows(table).first(), (QVariantList{"5000000123", 1, 2, 3, "10001", "it's"})) << table.toStdString();

    // Another user's row, and a post without a row: nothing changes, nothing is added.
    ZizidoZiduraPlazaRecord other = liked;
    other.squareId = 77;
    ZizidoZiduraPlazaSQL::updateTalkiePlazaGoodAndComment(other);
    other.squareId = 999;
    ZizidoZiduraPlazaSQL::updateTalkiePlazaGoodAndComment(other);
    EXPECT_EQ(rows(tables[0]).size(), 2);
    EXPECT_EQ(rows(tables[0]).last(), (QVariantList{"77", 0, 1, 2, "10002", "it's"}));
    EXPECT_EQ(rows(tables[1]).size(), 1);
}

TEST_F(PlazaSQLTest, AUserIdWithAQuoteIsAValueNotSql)
{
    store(QStringLiteral("talkiePlazaRecord"), "5", "10001");
    // Pasted into a condition, this owner would make it true for every row; as a bound value it
    // matches only the row that holds exactly this text.
    store(QStringLiteral("talkiePlazaRecord"), "6", "x' or '1'='1");
    ZizidoZiduraPlazaRecord liked;
    liked.squareId = 5;
    liked.isGood = true;
    liked.goodNum = 9;
    // The quoted user comes first and owns no row for post 5, so that pass writes nothing; the
    // second pass changes row 5 for its owner. Index 2 in the checks below is goodNum.
    for (const QString &user : {QStringLiteral("x' or '1'='1"), QStringLiteral("10001")}) {
        qmxtest::signIn(user);
        ZizidoZiduraPlazaSQL::updateTalkiePlazaGoodAndComment(liked);
    }
    const QList<QVariantList> stored = rows(QStringLiteral("talkiePlazaRecord"));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).at(2), 9);  // the signed-in user's own row
    EXPECT_EQ(stored.at(1).at(2), 1);  // untouched
    // Nobody signed in: nothing is written.
    Session::current().signOut();
    // A new count of 50 would show any write made without a user; the 9 from before must remain.
    liked.goodNum = 50;
    ZizidoZiduraPlazaSQL::updateTalkiePlazaGoodAndComment(liked);
    EXPECT_EQ(rows(QStringLiteral("talkiePlazaRecord")).at(0).at(2), 9);
}
