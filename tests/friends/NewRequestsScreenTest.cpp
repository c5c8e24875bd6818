// The friend requests screen against the stand-in: pages, the page size, accept, ignore, one
// request at a time, bad replies, and the demo account accepting its waiting request end to end.
#include "FriendsFixture.h"

#include "FriendIndexRoutes.h"
#include "SocialStore.h"

#include "chat/MessageSQL.h"
#include "core/CommonUtil.h"
#include "core/SqlQuery.h"
#include "friends/MyFriendCells.h"
#include "friends/NewReqFriendListCell.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using friendstest::FriendsFixture;

// Builds a reply with count rows whose user ids run from 30000 and record ids from 1. The first
// row gets firstStatus, by default 2 for a request waiting to be accepted, and the others get 3
// for already added. The page size is passed apart from the count, so a test can make a page full
// or short.
QByteArray recordsReply(int count, int pageSize, int firstStatus = 2)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral(R"({"recordId":%1,"status":%2,"userId":"%3","userName":"用户%1","content":"加个好友","updateTime":"2026120%4120000"})")
                    .arg(i + 1)
                    .arg(i == 0 ? firstStatus : 3)
                    .arg(30000 + i)
                    .arg(9 - i % 9);
    return QStringLiteral(R"({"success":true,"pageSize":%1,"recordList":[%2]})").arg(pageSize).arg(rows.join(',')).toUtf8();
}

class NewRequestsScreenTest : public FriendsFixture {
protected:
    NewReqFriendListController *openRequests()
    {
        auto *screen = open<NewReqFriendListController>(QStringLiteral("NewReqFriendListController"));
        EXPECT_NE(screen, nullptr);
        // The screen asks for its first page as it opens. Waiting here lets the tests look at the
        // rows right away and send a request of their own, which an open one would block.
        EXPECT_TRUE(answered(screen));
        return screen;
    }
    bool answered(NewReqFriendListController *screen) const
    {
        // The flag is down while any request of the screen is out, be it a page, an accept or an
        // ignore, and comes up again after a failure too, so one wait serves them all.
        return qmxtest::waitFor([screen] { return screen->bReqFinished(); }, 10000);
    }
    static QPushButton *keyOf(NewReqFriendListController *screen, int row)
    {
        // The cast gives null when the table has no cell for the row or one of another class. The
        // callers click the result directly, so they have to name a row that is there.
        auto *cell = qobject_cast<NewReqFriendListCell *>(
            screen->refreshTableView()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
        return cell ? cell->button() : nullptr;
    }
    static QString statusOf(NewReqFriendListController *screen, int row)
    {
        auto *cell = screen->refreshTableView()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        if (!cell)
            return {};
        // A row shows its state either as a plain label or as the title of its key. Both views are
        // found by tag, and the visible one tells the state.
        auto *label = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), NewReqFriendListCell::StatusTag));
        auto *key = qobject_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), NewReqFriendListCell::ButtonTag));
        // Visibility is asked relative to the cell, so the answer does not depend on the window
        // being on screen.
        if (label && label->isVisibleTo(cell))
            return label->text();
        return key && key->isVisibleTo(cell) ? key->text() : QString();
    }
    // Counts from the start of the test, not from the last call, so the page fetched on opening is
    // included.
    int sent(const char *operation) const { return standin().requestCount(QString::fromLatin1(operation)); }
};

TEST_F(NewRequestsScreenTest, TheDemoAccountSeesItsWaitingRequest)
{
    auto *screen = openRequests();
    // Every request of the account, newest first: the waiting one, then the answered ones (one it
    // accepted, one of its own that was accepted).
    const QString demo = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount)->userId;
    const QList<SocialStore::Record> records = accounts->social().recordsOf(demo);
    // At least one answered request next to the waiting one, or the loop below would check
    // nothing.
    ASSERT_GE(records.size(), 2);
    ASSERT_EQ(screen->tableData().size(), records.size());
    EXPECT_EQ(screen->tableData().at(0).userId, friend_index::WaitingRequester);
    EXPECT_EQ(statusOf(screen, 0), "接受");
    for (int row = 1; row < records.size(); ++row) {
        EXPECT_EQ(screen->tableData().at(row).userId, records.at(row).other);
        EXPECT_EQ(statusOf(screen, row), "已添加") << row;
    }
    // The newest page is asked for with a time of 0, while older pages name the time of the last
    // row.
    EXPECT_EQ(standin().lastRequest("getFrRecordLast").field("updateTime"), "0");
    EXPECT_EQ(screen->pageSize(), 10);
    EXPECT_TRUE(screen->tipsView()->isHidden());
}

// A page shorter than the page size is the last one: 12 records of 20 end the list. A full page of
// 20 leaves it open, since older ones may follow.
TEST_F(NewRequestsScreenTest, PagingEndsByThePageSize)
{
    const struct {
        int records, pageSize;
        bool noMore;
    } cases[] = {{12, 20, true}, {20, 20, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.records);
        standin().setReply("getFrRecordLast", recordsReply(c.records, c.pageSize));
        auto *screen = openRequests();
        EXPECT_EQ(screen->tableData().size(), c.records);
        EXPECT_EQ(screen->noMoreData(), c.noMore);
        // Closing the screen brings the test home screen back to the top, so the next case opens a
        // new screen with no state left from this one.
        screen->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

TEST_F(NewRequestsScreenTest, APageSizeThatIsNoPositiveNumberKeepsTheLastOne)
{
    // The list knows a page of 20; the next reply's "pageSize" decides whether that changes, and
    // with it whether 12 records are the last ones.
    const struct {
        QByteArray pageSize; // as the reply carries it
        // The kept size is what the 12 records are measured by. With "12" or "5" the page is full
        // and more may follow; with "0" the size stays 20 and 12 records fall short of it.
        qint64 kept;
        bool noMore;
    } cases[] = {{"12", 12, false}, {"5", 5, false}, {"20", 20, true}, {"0", 20, true},
                 {"-5", 20, true},  {"\"x\"", 20, true}, {"null", 20, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pageSize.constData());
        standin().setReply("getFrRecordLast", recordsReply(20, 20));
        auto *screen = openRequests();
        ASSERT_EQ(screen->pageSize(), 20);
        // The page size of 1 only marks the place. recordsReply writes whole numbers, so the
        // case's raw bytes, such as a text or null, are put in afterwards, and the searched text
        // must match its output exactly.
        QByteArray reply = recordsReply(12, 1);
        reply.replace("\"pageSize\":1,", "\"pageSize\":" + c.pageSize + ',');
        standin().setReply("getFrRecordLast", reply);
        // The same screen has to take the second reply, as a newly opened one would know nothing
        // of the 20.
        screen->refreshTableHeaderDidTriggerRefresh(screen->refreshTableView()->headerView());
        ASSERT_TRUE(answered(screen));
        EXPECT_EQ(screen->pageSize(), c.kept);
        EXPECT_EQ(screen->noMoreData(), c.noMore);
        screen->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

TEST_F(NewRequestsScreenTest, PullsAndEmptyPages)
{
    standin().setReply("getFrRecordLast", QByteArray(R"({"success":true,"recordList":[]})"));
    auto *screen = openRequests();
    EXPECT_TRUE(screen->tableData().isEmpty());
    // The hint for an empty list appears only after the reply, and the reply here names no page
    // size at all.
    EXPECT_FALSE(screen->tipsView()->isHidden());
    EXPECT_EQ(screen->tipsView()->text(), NewReqFriendListController::TipsText);
    qmxtest::screenshot(screen, QStringLiteral("friends_requests_empty"));
    // Pull-up on an empty list: nothing is asked.
    screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
    // A pull-up names the time of the last row, and an empty list has no row to take it from.
    EXPECT_EQ(sent("getFrRecordHis"), 0);

    // Rows, then an empty newest page keeps them.
    standin().setReply("getFrRecordLast", recordsReply(3, 10));
    screen->refreshTableHeaderDidTriggerRefresh(screen->refreshTableView()->headerView());
    ASSERT_TRUE(answered(screen));
    EXPECT_EQ(screen->tableData().size(), 3);
    // The page size comes as text this time. An empty newest page means nothing new, not that the
    // old rows are gone.
    standin().setReply("getFrRecordLast", QByteArray(R"({"success":true,"pageSize":"10","recordList":[]})"));
    screen->refreshTableHeaderDidTriggerRefresh(screen->refreshTableView()->headerView());
    ASSERT_TRUE(answered(screen));
    EXPECT_EQ(screen->tableData().size(), 3);
    // Pull-up asks for what is older than the last row.
    standin().setReply("getFrRecordHis", recordsReply(1, 10));
    screen->refreshTableFooterDidTriggerRefresh(screen->refreshTableView()->footerView());
    ASSERT_TRUE(answered(screen));
    // Row 2 was the last row when the request went out. Older records go below it, so it can still
    // be read at the same place after the reply.
    EXPECT_EQ(standin().lastRequest("getFrRecordHis").field("updateTime"), screen->tableData().at(2).updateTime);
    // Three rows and one older make four. The added record carries the same ids as the first row
    // and is appended all the same.
    EXPECT_EQ(screen->tableData().size(), 4);
}

TEST_F(NewRequestsScreenTest, BadRepliesAndFailures)
{
    const struct {
        const char *label;
        // Of the four elements in the mixed list only the last is an object, so one row remains. A
        // list of the wrong type counts as empty and raises no toast; that is kept for a page that
        // could not be fetched.
        QByteArray reply; // empty: no server
        int rows;
        QString toast;
    } cases[] = {
        {"recordList null", R"({"success":true,"recordList":null})", 0, {}},
        {"recordList a text", R"({"success":true,"recordList":"[]"})", 0, {}},
        {"recordList an object", R"({"success":true,"recordList":{"userId":"3"}})", 0, {}},
        {"elements that are no objects", R"({"success":true,"recordList":["a",1,null,{"userId":"30001","status":"2","isVip":"1","userName":"<i>x</i>"}]})", 1, {}},
        {"status and page size as text or negative", R"({"success":true,"pageSize":-5,"recordList":[{"userId":"30001","status":-1}]})", 1, {}},
        {"no server", {}, 0, NewReqFriendListController::PageFailedText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.reply.isEmpty())
            pointBaseUrlsAt(1);
        else
            standin().setReply("getFrRecordLast", c.reply);
        auto *screen = openRequests();
        EXPECT_EQ(screen->tableData().size(), c.rows);
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(toastText(), c.toast);
        }
        pointBaseUrlsAt(standin().httpPort());
        screen->goBackWithAnimated(false);
        nav()->finishTransition();
    }
}

TEST_F(NewRequestsScreenTest, AcceptIgnoreAndOneRequestAtATime)
{
    standin().setReply("getFrRecordLast", recordsReply(3, 10));
    standin().setReply("acceptFriend", QByteArray(R"({"success":true})"));
    standin().setReply("delFrRecord", QByteArray(R"({"success":true})"));
    auto *screen = openRequests();
    ASSERT_EQ(screen->tableData().size(), 3);
    // While the accept is out, a pull, the key of another row and a swipe do nothing.
    HttpQueue::shared().setSendDelay(300);
    // The send delay set above holds the accept back, so the calls that follow surely meet a
    // request that is still out.
    keyOf(screen, 0)->click();
    EXPECT_FALSE(screen->bReqFinished());
    // Remembers the row whose request is out, since the reply has to find its way back to it. A
    // refused second accept must not overwrite it.
    EXPECT_EQ(screen->indexRow(), 0);
    screen->refreshTableHeaderDidTriggerRefresh(screen->refreshTableView()->headerView());
    screen->commitEditingStyle(screen->refreshTableView()->tableView(), ui::TableViewEditingStyle::Delete, ui::IndexPath(0, 2));
    screen->requestAcceptFriend(1);
    EXPECT_EQ(screen->indexRow(), 0);
    ASSERT_TRUE(answered(screen));
    HttpQueue::shared().setSendDelay(0);
    // One accept although two were asked for, no ignore, and just the page fetched on opening: the
    // blocked actions are dropped, not sent later.
    EXPECT_EQ(sent("acceptFriend"), 1);
    EXPECT_EQ(sent("delFrRecord"), 0);
    EXPECT_EQ(sent("getFrRecordLast"), 1);
    // The row changes in place after the reply, without fetching the page again.
    EXPECT_EQ(statusOf(screen, 0), "已添加");
    EXPECT_EQ(toastText(), NewReqFriendListController::AcceptedText);
    // The accept leaves a mark in the shared cache, where it outlives this screen and can be read
    // by others.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(FriendHomeDict, "friendHomeRefreshFriendList").toString(), "Yes");
    // Ignore removes the row; the others keep their places.
    const QString third = screen->tableData().at(2).userId;
    // A swipe on row 1 takes it out of three rows, so the third moves from place 2 to place 1. Its
    // id is noted beforehand, as the place no longer tells who it is.
    screen->commitEditingStyle(screen->refreshTableView()->tableView(), ui::TableViewEditingStyle::Delete, ui::IndexPath(0, 1));
    ASSERT_TRUE(answered(screen));
    ASSERT_EQ(screen->tableData().size(), 2);
    EXPECT_EQ(screen->tableData().at(1).userId, third);
    EXPECT_EQ(toastText(), NewReqFriendListController::IgnoredText);
    // Refusals show the server's message, else the screen's own.
    standin().setReply("acceptFriend", QByteArray(R"({"success":false,"message":"请求已过期"})"));
    standin().setReply("delFrRecord", QByteArray(R"({"success":false})"));
    // Row 0 is already accepted and its key would not offer this, so the method is called
    // directly. What counts here is only how a refusal is shown.
    screen->requestAcceptFriend(0);
    ASSERT_TRUE(answered(screen));
    EXPECT_EQ(toastText(), QStringLiteral("请求已过期"));
    screen->requestForgetFriend(0);
    ASSERT_TRUE(answered(screen));
    EXPECT_EQ(toastText(), NewReqFriendListController::IgnoreFailedText);
    // A refused ignore leaves its row in the list; rows go only once the server has agreed.
    EXPECT_EQ(screen->tableData().size(), 2);
}

TEST_F(NewRequestsScreenTest, ARequestAnsweredHereReadsAsAnsweredInTheMessageCentresStore)
{
    // The message centre keeps the same requests as notices; only those of the answered user
    // change.
    const struct {
        const char *name;
        bool accept;
        // An open notice has level 1. Accepting turns it into 3 and ignoring into 4, each with its
        // own text.
        int level;
        QString content;
    } rows[] = {{"accepted", true, 3, QStringLiteral("你已同意对方请求，并将其加为好友")},
                {"ignored", false, 4, QStringLiteral("你已忽略该请求")}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Both rounds use the same message ids, so the notices of the first are cleared before the
        // second writes its own.
        SqlQuery::execute(QStringLiteral("delete from mymsg"));
        // Writes an open friend request as the message centre would hold it. The id is made from
        // the time, so the times passed in must differ.
        const auto notice = [&](const QString &fromUid, const QString &time) {
            Msg msg;
            msg.userId = demo;
            msg.msgId = QStringLiteral("m") + time;
            msg.msgType = QStringLiteral("fr");
            msg.msgLevel = 1;
            msg.tpType = 1;
            msg.msgTime = time;
            msg.title = QStringLiteral("好友请求");
            msg.content = QStringLiteral("加个好友");
            msg.fromUid = fromUid;
            MessageSQL::insertMsg(msg, demo);
        };
        notice(QStringLiteral("30000"), QStringLiteral("20261209120000"));
        notice(QStringLiteral("30001"), QStringLiteral("20261208120000"));
        // The page holds just the request of user 30000, whose id is the sender of the first
        // notice. The second notice has no row on the screen.
        standin().setReply("getFrRecordLast", recordsReply(1, 10));
        standin().setReply(row.accept ? "acceptFriend" : "delFrRecord", QByteArray(R"({"success":true})"));
        auto *screen = openRequests();
        ASSERT_EQ(screen->tableData().size(), 1);
        ASSERT_EQ(screen->tableData().at(0).userId, QStringLiteral("30000"));
        if (row.accept)
            screen->requestAcceptFriend(0);
        else
            screen->requestForgetFriend(0);
        ASSERT_TRUE(answered(screen));
        const QList<Msg> stored = MessageSQL::getMsgListByPage(demo, 0, 10);
        ASSERT_EQ(stored.size(), 2);
        // The page comes newest first, so the notice of 9 December stands before that of the 8th.
        EXPECT_EQ(stored.at(0).fromUid, QStringLiteral("30000"));
        EXPECT_EQ(stored.at(0).msgLevel, row.level);
        // The type goes from 1 to 2 for either answer; level and text tell the two apart.
        EXPECT_EQ(stored.at(0).tpType, 2);
        EXPECT_EQ(stored.at(0).content, row.content);
        // Answering keeps the notice's own time, so it does not move up in the message centre.
        EXPECT_EQ(stored.at(0).msgTime, QStringLiteral("20261209120000"));
        EXPECT_EQ(stored.at(1).msgLevel, 1) << "another user's request was answered too";
        EXPECT_EQ(stored.at(1).content, QStringLiteral("加个好友"));
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(NewRequestsScreenTest, AllFourStatusesAndTheirKeys)
{
    // One row for each status, out of numeric order: 2, 1, 3 and 0. A label that followed the row
    // instead of the status would be caught.
    standin().setReply("getFrRecordLast", QByteArray(R"({"success":true,"pageSize":10,"recordList":[
        {"recordId":4,"status":2,"userId":"10002","userName":"新手小李","content":"刚开户的新手，想跟您学学价值投资，加个好友吧！这条留言比较长，要折成好几行才放得下。","updateTime":"20261213093000"},
        {"recordId":3,"status":1,"userId":"10006","userName":"量化阿杰","content":"快加我为好友一起交流股票吧！","updateTime":"20261212093000"},
        {"recordId":2,"status":3,"userId":"10003","userName":"江南价投","content":"一起看盘","updateTime":"20261110093000"},
        {"recordId":1,"status":0,"userId":"10007","userName":"新手小白","content":"","updateTime":"20261001093000"}]})"));
    auto *screen = openRequests();
    ASSERT_EQ(screen->tableData().size(), 4);
    EXPECT_EQ(statusOf(screen, 0), "接受");
    EXPECT_EQ(statusOf(screen, 1), "等待验证");
    EXPECT_EQ(statusOf(screen, 2), "已添加");
    EXPECT_EQ(statusOf(screen, 3), "添加");
    // The long note makes its row taller than the cell.
    ui::TableView *table = screen->refreshTableView()->tableView();
    EXPECT_GT(screen->heightForRowAtIndexPath(table, ui::IndexPath(0, 0)), NewReqFriendListController::CellHeight);
    // A short note: the note's one line and 50 points, or the cell's height when that is more.
    EXPECT_NEAR(screen->heightForRowAtIndexPath(table, ui::IndexPath(0, 3)), NewReqFriendListController::CellHeight, 1.0);
    // The row height is the larger of the two values, so a one-line note cannot make a row lower
    // than the cell.
    EXPECT_EQ(NewReqFriendListController::rowHeightFor(QStringLiteral("一行")),
              std::max(NewReqFriendListController::CellHeight,
                       CommonUtil::getPerfectSizeByText(QStringLiteral("一行"), 13, 180).height() + 50));
    qmxtest::screenshot(screen, QStringLiteral("friends_requests_statuses"));
    // "添加" asks the former friend again; the row stays as it is.
    keyOf(screen, 3)->click();
    nav()->finishTransition();
    EXPECT_EQ(topName(), "RAAddFriendText");
    // The opened screen gets no argument; the person is left in the shared cache under the
    // dictionary that screen uses.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(ChatDict, "userId").toString(), "10007");
    // The requests screen must be on top again before the row is tapped, or the next screen would
    // open over the wrong one.
    nav()->popViewController(false);
    nav()->finishTransition();
    // A tap on a row opens the person's home page.
    screen->didSelectRowAtIndexPath(table, ui::IndexPath(0, 1));
    nav()->finishTransition();
    EXPECT_EQ(topName(), "FriendHomeViewController");
    // The home page reads its person from another dictionary and key than the add screen above.
    // Row 1 is user 10006.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(FriendHomeDict, "FriendHeadUserId").toString(), "10006");
}

TEST_F(NewRequestsScreenTest, AddingOneselfIsRefusedOnTheSpot)
{
    // The record carries the signed-in user's own id with status 0, the one that offers the key
    // for adding.
    standin().setReply("getFrRecordLast", QStringLiteral(R"({"success":true,"recordList":[{"status":0,"userId":"%1","userName":"我"}]})")
                                              .arg(demo).toUtf8());
    auto *screen = openRequests();
    keyOf(screen, 0)->click();
    EXPECT_EQ(toastText(), NewReqFriendListController::SelfText);
    // The refusal comes without a request and without opening the add screen, so the requests
    // screen stays on top.
    EXPECT_EQ(topName(), "NewReqFriendListController");
}

TEST_F(NewRequestsScreenTest, AServerMessageReopensTheNewestPage)
{
    auto *screen = openRequests();
    EXPECT_EQ(sent("getFrRecordLast"), 1);
    // Another screen covers the requests, because the message is only looked for when the screen
    // appears again.
    nav()->pushViewController(new FriendsTestScreen, false);
    nav()->finishTransition();
    QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", QStringLiteral("{\"x\":1}"), "msg_params");
    nav()->popViewController(false);
    nav()->finishTransition();
    ASSERT_TRUE(answered(screen));
    // One page on opening and one on return, the second brought about by the message.
    EXPECT_EQ(sent("getFrRecordLast"), 2);
    // The message is taken out once used, so a later return without a new one does not find it
    // again.
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains("msg_params"));
}

TEST_F(NewRequestsScreenTest, AcceptingTheWaitingRequestEndToEnd)
{
    // The list first, as the menu opens it: the demo account's friends are stored.
    auto *list = open<FriendListController>(QStringLiteral("FriendListController"));
    // The first sync has to end before the stored friends are read, or the check below would pass
    // on an empty table.
    ASSERT_TRUE(qmxtest::waitFor([list] { return !list->friendTableView()->isRequestOutstanding(); }, 10000));
    EXPECT_FALSE(storedIds().contains(friend_index::WaitingRequester));
    root()->setAddFriendNum(1);
    list->friendTableView()->headerCell()->button(FriendListOppCell::NewFriendTag)->click();
    nav()->finishTransition();
    // The screen was opened by the list's own key, not by the open helper, so it is picked up from
    // the top of the navigation.
    auto *screen = qobject_cast<NewReqFriendListController *>(nav()->topViewController());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(answered(screen));
    ASSERT_EQ(screen->tableData().at(0).userId, friend_index::WaitingRequester);
    keyOf(screen, 0)->click();
    ASSERT_TRUE(answered(screen));
    EXPECT_EQ(statusOf(screen, 0), "已添加");
    screen->goBackWithAnimated(false);
    nav()->finishTransition();
    // Going back to the list is what brings the new friend into the table, by a sync that runs
    // after the transition, hence the wait.
    ASSERT_TRUE(qmxtest::waitFor([this] { return storedIds().contains(friend_index::WaitingRequester); }, 10000));
    // The friend is stored first and the action confirmed to the server afterwards, so this
    // request may come a little later than the row.
    ASSERT_TRUE(qmxtest::waitFor([this] { return sent("delFrAction") == 1; }));
    // Confirmed: the next sync has nothing new; the stand-in's counts agree.
    EXPECT_EQ(accounts->social().pendingActions(demo).size(), 0);
    EXPECT_EQ(accounts->social().pendingRequestCount(demo), 0);
    // The friendship is asked from the requester's side, so it has to hold for the other account
    // too.
    EXPECT_TRUE(accounts->social().areFriends(friend_index::WaitingRequester, demo));
}

} // namespace
