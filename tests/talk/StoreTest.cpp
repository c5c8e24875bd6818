// The talk-show store: the columns' new marks, the issues' change marks (kept when only the play
// count moved), floors and their read-back through the user cache, the listening position, the one
// message, the new-content times, two users on one phone, quotes in values, nobody signed in.
#include "talk/StockTalkSQLManager.h"

#include "TalkStoreFixture.h"
#include "core/UserInfoSQL.h"


#include <algorithm>

namespace {

class TalkStore : public talktest::TalkStoreFixture {};

StockTalkAlbumItem album(const QString &talkId, const QString &time)
{
    StockTalkAlbumItem a;
    a.talkId = talkId;
    a.lastUpdateTime = time;
    a.talkName = QStringLiteral("股市夜话") + talkId;
    a.hostId = 20001;
    a.orderNum = 12;
    return a;
}

StockTalkIssueItem issue(const QString &issueId, const QString &time, qint64 plays = 5,
                         const QString &talkId = QStringLiteral("301"))
{
    StockTalkIssueItem i;
    i.issueId = issueId;
    i.lastUpdateTime = time;
    i.playNum = plays;
    i.talkId = talkId;
    i.issueTitle = QStringLiteral("第") + issueId + QStringLiteral("期");
    i.issueTime = QStringLiteral("12-13 10:00");
    return i;
}

StockTalkPlayItem floorItem(qint64 floor, const QString &issueId = QStringLiteral("5001"))
{
    StockTalkPlayItem f;
    f.floor = floor;
    f.issueId = issueId;
    f.content = QStringLiteral("c%1").arg(floor);
    f.second = 3.25;
    f.speakId = QStringLiteral("s%1").arg(floor);
    f.updateTime = QStringLiteral("t%1").arg(floor);
    f.userId = QStringLiteral("20001");
    f.userName = QStringLiteral("主持人");
    f.headurl = QStringLiteral("http://h/a.png");
    return f;
}

bool store(const StockTalkIssueItem &i)
{
    QList<StockTalkIssueItem> list{i};
    StockTalkSQLManager::insertTalkIssueSQL(list);
    return list.first().isUpdate;
}

TEST_F(TalkStore, ColumnsNewMarks)
{
    EXPECT_TRUE(StockTalkSQLManager::updateAlbumItem(album("301", "1"), true));
    EXPECT_TRUE(StockTalkSQLManager::updateAlbumItem(album("301", "1"), true)); // kept until cleared
    StockTalkSQLManager::setAlbumItemIsNew(false, true, "301");
    EXPECT_FALSE(StockTalkSQLManager::updateAlbumItem(album("301", "1"), true));
    EXPECT_TRUE(StockTalkSQLManager::updateAlbumItem(album("301", "2"), true)); // changed time

    // Subscribed and hosted: two rows, cleared separately.
    EXPECT_TRUE(StockTalkSQLManager::updateAlbumItem(album("302", "1"), true));
    EXPECT_TRUE(StockTalkSQLManager::updateAlbumItem(album("302", "1"), false));
    StockTalkSQLManager::setAlbumItemIsNew(false, false, "302");
    EXPECT_FALSE(StockTalkSQLManager::updateAlbumItem(album("302", "1"), false));
    EXPECT_TRUE(StockTalkSQLManager::updateAlbumItem(album("302", "1"), true));

    // The user's own contribution moves the time without a mark (the subscribed row first).
    StockTalkSQLManager::updateAlbumItemAndSetNotNewByTalkId("302", "9");
    EXPECT_FALSE(StockTalkSQLManager::updateAlbumItem(album("302", "9"), true));
    EXPECT_FALSE(StockTalkSQLManager::updateAlbumItem(album("302", "1"), false));
    StockTalkSQLManager::updateAlbumItemAndSetNotNewByTalkId("399", "9"); // no row: nothing
    EXPECT_EQ(count("StockTalkAlbumItemList"), 3);

    // The stored host, subscribers and description keep their first values; a name with "'" is
    // stored as given.
    StockTalkAlbumItem changed = album("301", "3");
    changed.orderNum = 99;
    changed.talkName = QStringLiteral("It's \"股\"");
    StockTalkSQLManager::updateAlbumItem(changed, true);
    SqlQuery q(QStringLiteral("select orderNum,talkName from StockTalkAlbumItemList where talkId='301'"));
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.integer(QStringLiteral("orderNum")), 12);
    EXPECT_EQ(q.text(QStringLiteral("talkName")), changed.talkName);
}

TEST_F(TalkStore, IssueMarks)
{
    EXPECT_TRUE(store(issue("5001", "1")));  // new
    EXPECT_TRUE(store(issue("5001", "1")));  // the mark lasts
    StockTalkIssueItem opened = issue("5001", "1");
    opened.isUpdate = false;
    EXPECT_TRUE(StockTalkSQLManager::updateTalkIssueSQL(opened));
    EXPECT_FALSE(store(issue("5001", "1")));
    EXPECT_TRUE(store(issue("5001", "2"))); // changed time

    // Only the play count moved: the stored mark stays, both on the row and on the record.
    EXPECT_TRUE(store(issue("5001", "2", 6)));
    EXPECT_TRUE(store(issue("5001", "2", 6)));
    StockTalkSQLManager::updateTalkIssueSQL(opened);
    EXPECT_FALSE(store(issue("5001", "2", 7)));
    EXPECT_FALSE(store(issue("5001", "2", 7)));
    const auto read = StockTalkSQLManager::selectTalkIssueSQL("301", 0, 10);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].playNum, 7);

    // The user's own contribution: a new time without a mark; the same time changes nothing.
    store(issue("5002", "1"));
    StockTalkSQLManager::updateTalkIssueItemSQL("5002", "301", "5");
    EXPECT_FALSE(store(issue("5002", "5")));
}

// A list of 21 issues is written as one unit, one of 20 issue by issue. A trigger that rolls back
// the whole transaction on the list's last issue shows the difference: inside one transaction the
// earlier issues go with it; written one by one, only the last is lost.
TEST_F(TalkStore, IssueListTransactionFrom21)
{
    ASSERT_TRUE(SqlQuery::execute(QStringLiteral(
        "create trigger refuse before insert on StockTalkIssueItemList when new.issueId='refused' "
        "begin select raise(rollback,'refused'); end")));
    struct Case {
        int size;
        qint64 stored;
    };
    for (const Case c : {Case{20, 19}, Case{21, 0}, Case{1, 0}, Case{22, 0}}) {
        SqlQuery::execute(QStringLiteral("delete from StockTalkIssueItemList"));
        QList<StockTalkIssueItem> list;
        for (int i = 0; i < c.size; ++i)
            list << issue(i == c.size - 1 ? QStringLiteral("refused") : QString::number(6000 + i), "1");
        StockTalkSQLManager::insertTalkIssueSQL(list);
        EXPECT_EQ(count("StockTalkIssueItemList"), c.stored) << c.size << " issues";
        EXPECT_FALSE(list.last().isUpdate) << c.size << " issues: the refused one is not marked";
        // The guest variant follows the same rule.
        SqlQuery::execute(QStringLiteral("delete from StockTalkIssueItemList"));
        StockTalkSQLManager::insertTalkIssueSQL(list, QStringLiteral("10001"));
        EXPECT_EQ(count("StockTalkIssueItemList"), c.stored) << c.size << " guest issues";
    }
    ASSERT_TRUE(SqlQuery::execute(QStringLiteral("drop trigger refuse")));

    // Without a refusal both sizes store everything, and the database is usable afterwards.
    for (const int size : {20, 21}) {
        SqlQuery::execute(QStringLiteral("delete from StockTalkIssueItemList"));
        QList<StockTalkIssueItem> list;
        for (int i = 0; i < size; ++i)
            list << issue(QString::number(6100 + i), "1");
        StockTalkSQLManager::insertTalkIssueSQL(list);
        EXPECT_EQ(count("StockTalkIssueItemList"), size);
        EXPECT_TRUE(std::all_of(list.cbegin(), list.cend(), [](const auto &i) { return i.isUpdate; }));
    }
}

TEST_F(TalkStore, IssueListsReadDeleteAndQuotes)
{
    QList<StockTalkIssueItem> list;
    for (int i = 0; i < 25; ++i)
        list << issue(QString::number(6000 + i), QStringLiteral("2026121310%1").arg(i, 2, 10, QChar('0')));
    list[3].issueTitle = QStringLiteral("It's a 'test'; drop table x; --");
    StockTalkSQLManager::insertTalkIssueSQL(list);
    for (const auto &i : list)
        EXPECT_TRUE(i.isUpdate);
    const auto page = StockTalkSQLManager::selectTalkIssueSQL("301", 0, 10);
    ASSERT_EQ(page.size(), 10);
    EXPECT_EQ(page[0].issueId, "6024"); // newest first
    const auto rest = StockTalkSQLManager::selectTalkIssueSQL("301", 20, 10);
    ASSERT_EQ(rest.size(), 5);
    SqlQuery q(QStringLiteral("select issueTitle from StockTalkIssueItemList where issueId='6003'"));
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.text(QStringLiteral("issueTitle")), list[3].issueTitle);

    EXPECT_TRUE(StockTalkSQLManager::deleteTalkIssueSQL("301", "6000"));
    EXPECT_EQ(count("StockTalkIssueItemList"), 24);
    EXPECT_TRUE(StockTalkSQLManager::deleteTalkIssueSQL("301"));
    EXPECT_EQ(count("StockTalkIssueItemList"), 0);
}

TEST_F(TalkStore, FloorsAndUserCache)
{
    for (int f = 1; f <= 6; ++f)
        ASSERT_TRUE(StockTalkSQLManager::insertPlayItem(floorItem(f)));
    // Stored twice: the new content, name and avatar; the first second, speakId and time.
    StockTalkPlayItem again = floorItem(4);
    again.content = QStringLiteral("new's");
    again.second = 9;
    again.speakId = QStringLiteral("other");
    again.updateTime = QStringLiteral("later");
    ASSERT_TRUE(StockTalkSQLManager::insertPlayItem(again));
    EXPECT_EQ(count("StockTalkPlayItemList"), 6);

    // The cache holds a newer name for the speaker.
    UserInfoSQL::insertOrUpdateUserInfoWithUserId("20001", QStringLiteral("老周"), 3, QString());
    const auto floors = StockTalkSQLManager::selectPlayItemByIssueId("5001", 3, 5);
    ASSERT_EQ(floors.size(), 3);
    EXPECT_EQ(floors[0].floor, 3);
    EXPECT_EQ(floors[2].floor, 5);
    EXPECT_EQ(floors[1].content, "new's");
    EXPECT_DOUBLE_EQ(floors[1].second, 3.25);
    EXPECT_EQ(floors[1].speakId, "s4");
    EXPECT_EQ(floors[1].updateTime, "t4");
    EXPECT_EQ(floors[0].userName, QStringLiteral("老周"));
    EXPECT_EQ(floors[0].headurl, "http://h/a.png");
    EXPECT_EQ(floors[0].userLevel, 3);
    EXPECT_EQ(floors[0].contentType, 0);
    EXPECT_FALSE(floors[0].isComment);

    // A speaker the cache does not know: the floor's own name, level 0.
    StockTalkPlayItem stranger = floorItem(7);
    stranger.userId = QString();
    stranger.userName = QStringLiteral("路人");
    StockTalkSQLManager::insertPlayItem(stranger);
    const auto seven = StockTalkSQLManager::selectPlayItemByIssueId("5001", 7, 7);
    ASSERT_EQ(seven.size(), 1);
    EXPECT_EQ(seven[0].userName, QStringLiteral("路人"));
    EXPECT_EQ(seven[0].userLevel, 0);
}

TEST_F(TalkStore, PlayPosition)
{
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId("5001"), 1);
    EXPECT_EQ(StockTalkSQLManager::getPlayCountByIssueId("5001"), 1);
    StockTalkSQLManager::updatePlayFloorByIssueId("5001", 7);
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId("5001"), 7);
    EXPECT_EQ(StockTalkSQLManager::getPlayCountByIssueId("5001"), 1);
    StockTalkSQLManager::updatePlayCountByIssueId("5001", 30);
    StockTalkSQLManager::updatePlayFloorByIssueId("5001", 8);
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId("5001"), 8);
    EXPECT_EQ(StockTalkSQLManager::getPlayCountByIssueId("5001"), 30);
    StockTalkSQLManager::updatePlayCountByIssueId("5002", 12);
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId("5002"), 1);
    EXPECT_EQ(StockTalkSQLManager::getPlayCountByIssueId("5002"), 12);
    EXPECT_EQ(count("StockTalkPlayFloor"), 2);
}

TEST_F(TalkStore, MessagesAndNewContentTimes)
{
    QString order = "a", create = "b", guest = "c", msg = "d";
    StockTalkSQLManager::selectTalkIsNewSQL("10001", order, create, guest, msg);
    EXPECT_EQ(QStringList({order, create, guest, msg}), QStringList({"a", "b", "c", "d"}));

    StockTalkMyMsgItem m;
    m.msgId = "1";
    m.msgTime = "20261212";
    m.fromUid = "20002";
    m.headOrLogo = "http://h/2.png";
    m.userLevel = 2;
    m.title = "It's";
    StockTalkSQLManager::insertStockTalkMyMsg("10001", m);
    m.msgId = "2";
    m.msgTime = "20261213";
    StockTalkSQLManager::insertStockTalkMyMsg("10001", m);
    EXPECT_EQ(count("StockTalkMyMsgRecord"), 1);
    EXPECT_TRUE(UserInfoSQL::isHasUserInfoWithUserId("20002"));

    StockTalkSQLManager::updateAlbumItem(album("301", "20261201"), true);
    StockTalkSQLManager::updateAlbumItem(album("302", "20261205"), true);
    StockTalkSQLManager::updateAlbumItem(album("303", "20261203"), false);
    QList<StockTalkIssueItem> guestIssues{issue("5009", "20261204")};
    StockTalkSQLManager::insertTalkIssueSQL(guestIssues, "10001");
    StockTalkSQLManager::selectTalkIsNewSQL("10001", order, create, guest, msg);
    EXPECT_EQ(QStringList({order, create, guest, msg}),
              QStringList({"20261205", "20261203", "20261204", "20261213"}));
}

TEST_F(TalkStore, TwoUsersOnOnePhone)
{
    StockTalkSQLManager::updateAlbumItem(album("301", "1"), true);
    StockTalkSQLManager::insertPlayItem(floorItem(1));
    StockTalkSQLManager::updatePlayFloorByIssueId("5001", 4);
    store(issue("5001", "1"));

    qmxtest::signIn(QStringLiteral("10002"));
    EXPECT_TRUE(StockTalkSQLManager::selectPlayItemByIssueId("5001", 1, 10).isEmpty());
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId("5001"), 1);
    EXPECT_TRUE(StockTalkSQLManager::selectTalkIssueSQL("301", 0, 10).isEmpty());
    EXPECT_TRUE(StockTalkSQLManager::updateAlbumItem(album("301", "1"), true)); // its own first look
    QString order;
    StockTalkSQLManager::selectTalkIsNewSQL("10002", order, order, order, order);
    // The issue row moves to the last writer (keyed by issue id alone).
    store(issue("5001", "1"));
    EXPECT_EQ(StockTalkSQLManager::selectTalkIssueSQL("301", 0, 10).size(), 1);
    qmxtest::signIn(QStringLiteral("10001"));
    EXPECT_TRUE(StockTalkSQLManager::selectTalkIssueSQL("301", 0, 10).isEmpty());
    EXPECT_EQ(StockTalkSQLManager::selectPlayItemByIssueId("5001", 1, 10).size(), 1);
}

TEST_F(TalkStore, NobodySignedInChangesNothing)
{
    Session::current().signOut();
    EXPECT_FALSE(StockTalkSQLManager::updateAlbumItem(album("301", "1"), true));
    EXPECT_FALSE(StockTalkSQLManager::insertPlayItem(floorItem(1)));
    EXPECT_FALSE(store(issue("5001", "1")));
    StockTalkSQLManager::updatePlayFloorByIssueId("5001", 3);
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId("5001"), 1);
    for (const char *t : {"StockTalkAlbumItemList", "StockTalkPlayItemList", "StockTalkIssueItemList",
                          "StockTalkPlayFloor"})
        EXPECT_EQ(count(t), 0) << t;
}

TEST_F(TalkStore, ManyIssuesAndFloorsAreStoredAndAFewFloorsReadByTheIndex)
{
    // 200 issues, then 500 floors, then reading floors 3 to 5 of one issue among 20,000. How fast
    // is the benchmark's to tell (bench/TalkStore.cpp); here what makes it fast: the floors are
    // found through the issue's index, not by a scan of every stored floor.
    QList<StockTalkIssueItem> issues;
    for (int i = 0; i < 200; ++i)
        issues << issue(QString::number(7000 + i), "1");
    StockTalkSQLManager::insertTalkIssueSQL(issues);
    EXPECT_EQ(count("StockTalkIssueItemList"), 200);
    {
        // 500 floors through the store, the rest of the 20,000 rows written directly (fast set-up).
        SqlTransaction t;
        for (int f = 1; f <= 500; ++f)
            StockTalkSQLManager::insertPlayItem(floorItem(f, QStringLiteral("8017")));
        SqlQuery insert(QStringLiteral("insert into StockTalkPlayItemList(myUserId,content,floor,issueId,userId) "
                                       "values ('10001','c',?,?,'20001')"));
        for (int issueNo = 0; issueNo < 40; ++issueNo)
            if (issueNo != 17)
                for (int f = 1; f <= 500; ++f)
                    insert.exec({f, QString::number(8000 + issueNo)});
        t.commit();
    }
    EXPECT_EQ(count("StockTalkPlayItemList"), 20000);
    const auto floors = StockTalkSQLManager::selectPlayItemByIssueId("8017", 3, 5);
    ASSERT_EQ(floors.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(floors[i].floor, 3 + i);

    // The store's own query, as SQLite plans it.
    const QString sql = UserInfoSQL::createSqlWithResult(
        QStringLiteral("*"), QStringLiteral("userId"), QStringLiteral("StockTalkPlayItemList"),
        QStringLiteral("myUserId=? and issueId=? and floor>=? and floor<=? ORDER BY floor ASC"));
    SqlQuery plan(QStringLiteral("EXPLAIN QUERY PLAN") + sql);
    ASSERT_TRUE(plan.exec({QStringLiteral("10001"), QStringLiteral("8017"), 3, 5}));
    QStringList steps;
    while (plan.next())
        steps << plan.text(QStringLiteral("detail"));
    bool floorsByIndex = false;
    for (const QString &step : steps) {
        EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN s")) || step.startsWith(QStringLiteral("SCAN StockTalkPlayItemList")))
            << step.toStdString();
        floorsByIndex = floorsByIndex || step.contains(QStringLiteral("INDEX StockTalkPlayItemList_issue_floor"));
    }
    EXPECT_TRUE(floorsByIndex) << steps.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
