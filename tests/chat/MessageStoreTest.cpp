// The message centre's store: per-user rows joined with the user cache, the paging, the three
// updates touching exactly their columns and texts kept unchanged.
#include "chat/MessageSQL.h"

#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"

#include <gtest/gtest.h>

namespace {

// Checks the message store by writing records through MessageSQL and reading them back, partly
// through the store and partly straight from the table. The builder below derives id, title and
// content from the time and plants a false owner in the record, while the owner that counts goes
// to insertMsg as its own argument. Times are fourteen-digit texts, so comparing them as text
// orders them by time, and the tests rely on this to know which row is newest. The fixture empties
// messages and cached users before each test, so counts and sender levels start from nothing.
Msg notice(const QString &time, const QString &type = QStringLiteral("ms"), const QString &from = QString())
{
    Msg msg;
    msg.userId = QStringLiteral("server-says-someone-else");
    msg.msgId = QStringLiteral("id") + time;
    msg.msgType = type;
    msg.msgTime = time;
    msg.msgLevel = 1;
    msg.tpType = 0;
    msg.headOrLogo = QStringLiteral("http://127.0.0.1/h.png");
    msg.title = QStringLiteral("title ") + time;
    msg.content = QStringLiteral("content ") + time;
    msg.params = QStringLiteral("{\"fullcode\":\"sh600519\"}");
    msg.view = QStringLiteral("StockViewController");
    msg.fromUid = from;
    return msg;
}

// Pads the day to two digits so that text order equals time order: time(5) is "20150105080000" and
// sorts before time(25), "20150125080000". Without the padding "5" would sort after "25".
QString time(int i)
{
    return (QStringLiteral("201501%1").arg(i, 2, 10, QLatin1Char('0')) + QStringLiteral("080000"));
}

// Every stored column of a row, read straight from the table.
QVariantMap rawRow(qint32 tableId)
{
    // Goes round MessageSQL on purpose, so a column the store forgets to read or reads wrongly
    // still shows. A failed query or an unknown id gives an empty map.
    SqlQuery q(QStringLiteral("select * from mymsg where tableId=?"));
    QVariantMap row;
    if (q.exec({tableId}) && q.next())
        for (const QString &c : q.columnNames())
            row.insert(c, q.value(c));
    return row;
}

class MessageStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        SqlQuery::execute(QStringLiteral("delete from mymsg"));
        // Sender levels are read back through this cache, so a sender left by an earlier test
        // would change the levels seen here.
        SqlQuery::execute(QStringLiteral("delete from user_info"));
    }
};

TEST_F(MessageStore, AnEmptyTableHasNoNewestRowAndAnEmptyPage)
{
    EXPECT_FALSE(MessageSQL::getLastMsgByUserId(QStringLiteral("10001")));
    EXPECT_TRUE(MessageSQL::getMsgListByPage(QStringLiteral("10001"), 0, 20).isEmpty());
    EXPECT_FALSE(MessageSQL::getMsgByUserIdWihtTypeAndLevelAndParams(QStringLiteral("10001"), QStringLiteral("ff"), 1,
                                                                       QStringLiteral("10002")));
}

TEST_F(MessageStore, RowsBelongToTheGivenUserAndPageNewestFirst)
{
    for (int i = 1; i <= 25; ++i)
        MessageSQL::insertMsg(notice(time(i)), QStringLiteral("10001"));
    // Another user's rows, newer than all of the first user's, are never returned.
    MessageSQL::insertMsg(notice(QStringLiteral("20990101000000")), QStringLiteral("10002"));

    // `first` is an offset in rows, not a page number. Of 25 rows the page at 20 holds the last
    // five, time(5) down to time(1); an offset of 25 lies just past the end and a count of 0 asks
    // for no rows, so both give an empty page.
    struct Case {
        int first, count;
        int expected;
        QString newest;
    } cases[] = {{0, 20, 20, time(25)}, {20, 20, 5, time(5)}, {25, 20, 0, {}}, {0, 0, 0, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        const QList<Msg> page = MessageSQL::getMsgListByPage(QStringLiteral("10001"), c.first, c.count);
        ASSERT_EQ(page.size(), c.expected);
        if (!page.isEmpty()) {
            EXPECT_EQ(page.first().msgTime, c.newest);
        }
        // The comparison is strict, so a row returned twice fails here as well as one out of
        // order.
        for (int i = 1; i < page.size(); ++i)
            EXPECT_GT(page.at(i - 1).msgTime, page.at(i).msgTime);
        for (const Msg &m : page)
            EXPECT_EQ(m.userId, QStringLiteral("10001"));
    }
    // The row dated 2099 belongs to the other user and would win here if the owner were left out
    // of the query.
    const std::optional<Msg> last = MessageSQL::getLastMsgByUserId(QStringLiteral("10001"));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->msgTime, time(25));
    EXPECT_GT(last->tableId, 0);
}

TEST_F(MessageStore, TheSenderIsCachedOnlyForARealSenderAndItsLevelIsReadBack)
{
    // `level` is what the record carries in and `readLevel` what comes back. The two differ for
    // the system notice and the missing sender: both bring level 1, but no user is cached for
    // them, so 0 is read.
    struct Case {
        const char *name;
        QString from;
        qint64 level;
        bool cached;
        qint64 readLevel;
    } cases[] = {
        {"a system notice", QStringLiteral("0"), 1, false, 0},
        {"no sender", QString(), 1, false, 0},
        {"a VIP sender", QStringLiteral("10003"), 1, true, 1},
        {"an ordinary sender", QStringLiteral("10004"), 0, true, 0},
    };
    int i = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case adds a row to the same table with a later time, so the newest row read back
        // below is the one just inserted.
        Msg msg = notice(time(i++), QStringLiteral("fr"), c.from);
        msg.userLevel = c.level;
        MessageSQL::insertMsg(msg, QStringLiteral("10001"));
        EXPECT_EQ(UserInfoSQL::isHasUserInfoWithUserId(c.from), c.cached);
        const std::optional<Msg> back = MessageSQL::getLastMsgByUserId(QStringLiteral("10001"));
        ASSERT_TRUE(back);
        // The case without a sender passes a null string. QString treats null and empty as equal,
        // so either form read back is accepted.
        EXPECT_EQ(back->fromUid, c.from);
        EXPECT_EQ(back->userLevel, c.readLevel);
    }
    // A sender the cache forgot reads back with level 0.
    UserInfoSQL::deleteUserInfoWithUserId({QStringLiteral("10004")});
    EXPECT_EQ(MessageSQL::getLastMsgByUserId(QStringLiteral("10001"))->userLevel, 0);
}

TEST_F(MessageStore, TextsWithQuotesEmojiAndMarkupAreStoredAndMatchedUnchanged)
{
    const QStringList texts = {QStringLiteral("it's \"quoted\" -- ; drop table mymsg;"), QStringLiteral("表情😀[微笑]"),
                               QStringLiteral("<b>bold</b> &amp; <script>x</script>"), QString(10000, QChar(u'长'))};
    int i = 1;
    for (const QString &text : texts) {
        Msg msg = notice(time(i++), QStringLiteral("ff"));
        msg.title = text;
        msg.content = text;
        msg.params = text;
        // The owner id holds a quote too, so the owner, like the texts, has to reach the query as
        // a value and not as part of the SQL.
        MessageSQL::insertMsg(msg, QStringLiteral("u'1"));
        // Type "ff" and level 1 are what the record was built with. All four rows share them and
        // the owner, so only the params text tells the rows apart.
        const std::optional<Msg> found = MessageSQL::getMsgByUserIdWihtTypeAndLevelAndParams(
            QStringLiteral("u'1"), QStringLiteral("ff"), 1, text);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->content, text);
        EXPECT_EQ(found->title, text);
        EXPECT_EQ(found->params, text);
    }
    // Exact comparison: another level or a params text that differs in case finds nothing.
    EXPECT_FALSE(MessageSQL::getMsgByUserIdWihtTypeAndLevelAndParams(QStringLiteral("u'1"), QStringLiteral("ff"), 2, texts.first()));
    // Upper-casing the markup changes nothing but its case, so a match that ignored case would
    // find the third row.
    EXPECT_FALSE(MessageSQL::getMsgByUserIdWihtTypeAndLevelAndParams(QStringLiteral("u'1"), QStringLiteral("ff"), 1,
                                                                       texts.at(2).toUpper()));
}

TEST_F(MessageStore, EachUpdateTouchesExactlyItsColumns)
{
    // The values here differ from those of the inserted row, so a column written by mistake shows
    // up as a change. The updates are handed the whole record and must pick out their own columns.
    Msg changed;
    changed.msgTime = QStringLiteral("20200101000000");
    changed.headOrLogo = QStringLiteral("new-head");
    changed.title = QStringLiteral("new title");
    changed.content = QStringLiteral("new content");
    changed.msgType = QStringLiteral("zz");
    changed.msgLevel = 7;
    changed.tpType = 2;
    changed.flag = 2;
    changed.fromUid = QStringLiteral("10009");
    changed.params = QStringLiteral("new params");
    changed.view = QStringLiteral("NewView");
    changed.msgId = QStringLiteral("new id");

    // Whatever is not listed in `expected` must stay as it was. In the second case the flag
    // argument is 0 while the record says 2, and 0 is expected, so the argument decides. The last
    // case leaves the flag alone although the record carries 2.
    struct Case {
        const char *name;
        std::function<void(qint32)> update;
        QVariantMap expected; // the columns that change, with their new values
    } cases[] = {
        {"time and flag only", [](qint32 id) { MessageSQL::updateMsgByTableId(id, 2, QStringLiteral("20200101000000"), nullptr); },
         {{"msgTime", "20200101000000"}, {"flag", 2}}},
        {"time and flag with title and sender",
         [&](qint32 id) { MessageSQL::updateMsgByTableId(id, 0, QStringLiteral("20200101000000"), &changed); },
         {{"msgTime", "20200101000000"}, {"flag", 0}, {"title", "new title"}, {"fromUid", "10009"}}},
        {"content, flag, level, layout, sender", [&](qint32 id) { MessageSQL::updateMsgByTableId(id, changed); },
         {{"content", "new content"}, {"flag", 2}, {"msgLevel", 7}, {"tpType", 2}, {"fromUid", "10009"}}},
        {"all but the keys, params, view and flag", [&](qint32 id) { MessageSQL::updateMsgByTableIdForAll(id, changed); },
         {{"msgTime", "20200101000000"}, {"headOrLogo", "new-head"}, {"title", "new title"}, {"content", "new content"},
          {"msgType", "zz"}, {"msgLevel", 7}, {"tpType", 2}, {"fromUid", "10009"}}},
    };
    int i = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with two fresh rows, so the changes of one update can't hide those of
        // the next.
        SqlQuery::execute(QStringLiteral("delete from mymsg"));
        MessageSQL::insertMsg(notice(time(i++), QStringLiteral("fr"), QStringLiteral("10003")), QStringLiteral("10001"));
        // A neighbour row that no update may touch.
        MessageSQL::insertMsg(notice(time(i++)), QStringLiteral("10001"));
        const QList<Msg> rows = MessageSQL::getMsgListByPage(QStringLiteral("10001"), 0, 2);
        ASSERT_EQ(rows.size(), 2);
        // The target was inserted with the earlier time, so it comes last in a page sorted newest
        // first. The ids are taken before the update because a new msgTime of 2020 would make the
        // target the newest row and swap the two.
        const qint32 target = rows.last().tableId;
        const qint32 other = rows.first().tableId;
        const QVariantMap before = rawRow(target);
        const QVariantMap neighbour = rawRow(other);
        c.update(target);
        const QVariantMap after = rawRow(target);
        // Walks all columns of the row, tableId and userId included, so each one is checked either
        // for its new value or for being unchanged.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            // Expected values are compared as text because the number types written in the table
            // of cases need not be those the database returns. Unchanged columns come from the
            // same kind of read and can be compared directly.
            if (c.expected.contains(it.key()))
                EXPECT_EQ(after.value(it.key()).toString(), c.expected.value(it.key()).toString());
            else
                EXPECT_EQ(after.value(it.key()), it.value());
        }
        EXPECT_EQ(rawRow(other), neighbour);
    }
}

TEST_F(MessageStore, ARowIsOwnedByTheGivenUserWhateverTheRecordSays)
{
    // With no owner given, the record's own userId must not step in as a fallback.
    MessageSQL::insertMsg(notice(time(1)), QString());
    EXPECT_TRUE(MessageSQL::getMsgListByPage(QStringLiteral("server-says-someone-else"), 0, 20).isEmpty());
    MessageSQL::insertMsg(notice(time(2)), QStringLiteral("10001"));
    EXPECT_TRUE(MessageSQL::getMsgListByPage(QStringLiteral("server-says-someone-else"), 0, 20).isEmpty());
    // Exactly one row: the one stored without an owner is not counted to this user either.
    ASSERT_EQ(MessageSQL::getMsgListByPage(QStringLiteral("10001"), 0, 20).size(), 1);
    EXPECT_EQ(rawRow(MessageSQL::getLastMsgByUserId(QStringLiteral("10001"))->tableId).value("flag").toInt(), 0);
}

// Each notice of a pull-down's reply looks up its stored row by its id: among thousands of kept
// notices that is a search of the index, not a read of the whole table sorted afresh.
TEST_F(MessageStore, ANoticeIsFoundByItsIdThroughTheIndexAmongThousands)
{
    {
        // One transaction around all the inserts spares SQLite a commit for each of the 2000 rows.
        // The block ends before the lookups, so they read committed rows.
        SqlTransaction transaction;
        SqlQuery insert(QStringLiteral("insert into mymsg(userId,msgId,msgTime,title,flag) values(?,?,?,?,0)"));
        // Odd numbers go to 10001 and even ones to 10002, so id "7" starts out with the first user
        // alone and "8" with the second. Row 7 gets the time "20150101000007" and the title "t7".
        for (int i = 0; i < 2000; ++i)
            insert.exec({i % 2 ? QStringLiteral("10001") : QStringLiteral("10002"), QString::number(i),
                         QStringLiteral("20150101%1").arg(i % 1000000, 6, 10, QLatin1Char('0')), QStringLiteral("t%1").arg(i)});
        // The same id handed out twice: the newer row answers.
        insert.exec({QStringLiteral("10001"), QStringLiteral("7"), QStringLiteral("20990101000000"), QStringLiteral("newer")});
        transaction.commit();
    }
    const std::optional<Msg> found = MessageSQL::getMsgByUserIdAndMsgId(QStringLiteral("10001"), QStringLiteral("7"));
    ASSERT_TRUE(found);
    // "t7" here would mean that the older of the two rows with this id had answered.
    EXPECT_EQ(found->title, QStringLiteral("newer"));
    // The id exists, but under the other user; the next line checks the same the other way round.
    EXPECT_FALSE(MessageSQL::getMsgByUserIdAndMsgId(QStringLiteral("10001"), QStringLiteral("8")));
    EXPECT_FALSE(MessageSQL::getMsgByUserIdAndMsgId(QStringLiteral("10002"), QStringLiteral("7")));
    const std::optional<Msg> other = MessageSQL::getMsgByUserIdAndMsgId(QStringLiteral("10002"), QStringLiteral("8"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->title, QStringLiteral("t8"));

    // The store's own query, as SQLite plans it.
    const QString sql = UserInfoSQL::createSqlWithResult(
        QStringLiteral("*"), QStringLiteral("fromUid"), QStringLiteral("mymsg"),
        QStringLiteral("s.userId=? and s.msgId=? order by s.msgTime desc, s.tableId desc limit 1"));
    // EXPLAIN QUERY PLAN makes SQLite return the steps it would take, one per row with the wording
    // in the "detail" column, instead of the messages themselves.
    SqlQuery plan(QStringLiteral("EXPLAIN QUERY PLAN") + sql);
    ASSERT_TRUE(plan.exec({QStringLiteral("10001"), QStringLiteral("7")}));
    QStringList steps;
    while (plan.next())
        steps << plan.text(QStringLiteral("detail"));
    bool byIndex = false;
    for (const QString &step : steps) {
        // SCAN means reading the whole table. Both the alias and the table's name are looked for,
        // since the plan may use either.
        EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN s")) || step.startsWith(QStringLiteral("SCAN mymsg")))
            << step.toStdString();
        // A temporary B-tree is how SQLite sorts rows that don't arrive in order, so its absence
        // shows that the index also supplies the "newest first" order.
        EXPECT_FALSE(step.contains(QStringLiteral("TEMP B-TREE"))) << step.toStdString();
        byIndex = byIndex || step.contains(QStringLiteral("INDEX mymsg_owner_msgId"));
    }
    // The checks in the loop would also pass on an empty plan; this one demands a step that really
    // uses the index.
    EXPECT_TRUE(byIndex) << steps.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
