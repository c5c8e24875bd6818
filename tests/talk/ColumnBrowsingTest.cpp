// The column browser, the search, the guest issues and the subscriber grid with their requests
// recorded: each request's fields, paging, late replies, empty and failed pages, and the rows.
#include "ColumnsSupport.h"

#include "core/CommonUtil.h"
#include "core/QMXScrollView.h"
#include "core/SqlQuery.h"
#include "platform/SearchBar.h"
#include "talk/StretchBackground.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/QMXRefreshTableFooterView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace talktest {
namespace {

using Requests = StockTalkRoomRequests;

// Builds a successful page reply holding count columns numbered upward from from, under the list
// name the operation uses. columnsOf("hotTalk", 1, 3) gives columns 1, 2 and 3, whose ids the
// tests below read back as "301", "302" and "303", so a number names its column throughout. A
// count of 0 gives an empty list.
QVariantMap columnsOf(const QString &key, int from, int count, qint64 orderNum = 12345)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        QVariantMap c = columnJson(from + i);
        c.insert(QStringLiteral("orderNum"), orderNum);
        c.insert(QStringLiteral("userName"), QStringLiteral("主持人%1").arg(from + i));
        c.insert(QStringLiteral("talkDesc"), QStringLiteral("聊聊大盘和热点。"));
        list << c;
    }
    return {{"success", true}, {key, list}};
}

// Drives the browser through its four tabs with each request held until the test answers it. An
// answered request leaves the record, so value(0) is the oldest one still out; the paging checks
// rely on that to see "2" after the "1" before it.
TEST_F(ColumnsFixture, TheBrowsersTabsAskTheirPagesAndDropLateReplies)
{
    auto *browser = openByName<StockTalkSubscribed>(QStringLiteral("StockTalkSubscribed"));
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->optionsBar()->optionsData(), StockTalkSubscribed::Tabs);
    // value(0) on an empty list gives a default value, so a request that was never sent fails the
    // comparison instead of reading past the end. The page number travels as text, and this tab
    // sends no user id.
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::HotTalk).value(0)), QStringList({"1"}));
    ASSERT_TRUE(req->answer(Requests::HotTalk, columnsOf("hotTalk", 1, 3)));
    EXPECT_EQ(browser->tableData().size(), 3);
    // isHidden() tells whether the widget itself was hidden, even while its window is not on
    // screen, so these checks don't depend on the page being shown.
    EXPECT_TRUE(browser->tipLabel()->isHidden());

    // Each tab: its operation and fields; the list empties at once.
    struct Tab {
        // The position in Tabs, as optionButtonClickEvent takes it; the same number also picks the
        // columns answered below.
        int index;
        QString selector;
        // The name under which this operation's reply carries its list; it differs from tab to
        // tab.
        QString key;
        QStringList fields;
    };
    // Tab 0 comes last because the browser opened on it and its page is already answered:
    // returning to it from tab 3 must ask afresh. The friends' tab alone adds the user id to the
    // page number.
    const QList<Tab> tabs = {{1, Requests::RecommendTalk, "recommendTalk", {"1"}},
                             {2, Requests::LatestTalk, "latestTalk", {"1"}},
                             {3, Requests::FriendTalk, "friendTalk", {"1", userId()}},
                             {0, Requests::HotTalk, "hotTalk", {"1"}}};
    for (const Tab &tab : tabs) {
        // The rows must go on the click itself, before any reply, or the old tab's columns would
        // stand under the new tab's title. The answer starts at column 10 * index, so tab 2 gets
        // columns 20 and 21 and its first row must read talkId 320.
        browser->optionButtonClickEvent(tab.index);
        EXPECT_TRUE(browser->tableData().isEmpty()) << tab.key.toStdString();
        ASSERT_EQ(RecordingRoomRequests::texts(req->of(tab.selector).value(0)), tab.fields) << tab.key.toStdString();
        ASSERT_TRUE(req->answer(tab.selector, columnsOf(tab.key, 10 * tab.index, 2)));
        EXPECT_EQ(browser->tableData().size(), 2);
        EXPECT_EQ(browser->tableData().at(0).talkId, QString::number(300 + 10 * tab.index));
    }

    // A reply of a tab no longer chosen is dropped; the chosen tab's own reply is read.
    browser->optionButtonClickEvent(1);
    // Two clicks leave two requests out at once. The late reply has four rows and the chosen tab's
    // has two, so a mix-up would show in the count. Dropping the late reply must not mark the
    // browser as finished, since the friends' page has yet to arrive.
    browser->optionButtonClickEvent(3);
    ASSERT_TRUE(req->answer(Requests::RecommendTalk, columnsOf("recommendTalk", 20, 4)));
    EXPECT_TRUE(browser->tableData().isEmpty());
    EXPECT_FALSE(browser->bReqFinished()) << "the friends' page is still out";
    ASSERT_TRUE(req->answer(Requests::FriendTalk, columnsOf("friendTalk", 40, 2)));
    EXPECT_EQ(browser->tableData().size(), 2);

    // Load-more asks for page 2, a pull-down for page 1 again and replaces the rows.
    browser->refreshTableFooterDidTriggerRefresh(browser->refreshTableView()->footerView());
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::FriendTalk).value(0)), QStringList({"2", userId()}));
    ASSERT_TRUE(req->answer(Requests::FriendTalk, columnsOf("friendTalk", 42, 2)));
    EXPECT_EQ(browser->tableData().size(), 4);
    EXPECT_EQ(browser->refreshTableView()->footerView()->pageNum(), 2);
    browser->refreshTableHeaderDidTriggerRefresh(browser->refreshTableView()->headerView());
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::FriendTalk).value(0)), QStringList({"1", userId()}));
    ASSERT_TRUE(req->answer(Requests::FriendTalk, columnsOf("friendTalk", 40, 1)));
    EXPECT_EQ(browser->tableData().size(), 1);
    EXPECT_EQ(browser->refreshTableView()->footerView()->pageNum(), 1);

    // A failure keeps the rows and says so; a tab out of range asks for nothing.
    browser->refreshTableFooterDidTriggerRefresh(browser->refreshTableView()->footerView());
    ASSERT_TRUE(req->failOne(Requests::FriendTalk));
    EXPECT_EQ(toast(), StockTalkColumnList::FailedText);
    EXPECT_EQ(browser->tableData().size(), 1);
    EXPECT_FALSE(browser->refreshTableView()->bNDLoading);
    // Empties the record so that only the two direct calls can add to it. The tabs run from 0 to
    // 3, so 4 is the first index past the end and -1 the last one before the start.
    req->sent.clear();
    browser->requestData(4, 1);
    browser->requestData(-1, 1);
    EXPECT_TRUE(req->sent.isEmpty());
}

// The option strip's first key lies wholly inside the 320-point window on both phones, still
// covering its title, and starts where the strip starts.
TEST_F(ColumnsFixture, TheFirstOptionKeyLiesInsideTheWindow)
{
    for (const int height : {568, 480}) {
        SCOPED_TRACE(testing::Message() << "320x" << height);
        auto *browser = openByName<StockTalkSubscribed>(QStringLiteral("StockTalkSubscribed"));
        ASSERT_TRUE(browser);
        browser->resize(320, height);
        QAbstractButton *first = nullptr;
        // The strip has a key for each tab, so the first is found by its accessible name, which
        // equals the tab's title. If none matches, first stays null and the assertion below stops
        // the test before it is used.
        for (QAbstractButton *key : browser->optionsBar()->findChildren<QAbstractButton *>())
            if (key->accessibleName() == StockTalkSubscribed::Tabs.first())
                first = key;
        ASSERT_TRUE(first);
        // A key's own position is relative to its parent, so its corner is mapped into the browser
        // before it is compared with the window. QRect::contains accepts shared edges: a key
        // starting at x 0 passes, one starting at -1 doesn't.
        const QRect inWindow(first->mapTo(browser, QPoint(0, 0)), first->size());
        EXPECT_TRUE(QRect(0, 0, 320, height).contains(inWindow))
            << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x" << inWindow.height();
        EXPECT_EQ(inWindow.left(), 0);
        for (QLabel *title : browser->optionsBar()->findChildren<QLabel *>()) {
            if (title->text() != StockTalkSubscribed::Tabs.first())
                continue;
            // Only the title's centre has to lie in the key, so a label wider than its key still
            // passes as long as the key sits under the text.
            const QRect titleInWindow(title->mapTo(browser, QPoint(0, 0)), title->size());
            EXPECT_TRUE(inWindow.contains(titleInWindow.center()));
        }
        // The first page is never answered here, so its request is still recorded. Leaving the
        // page and emptying the record lets the next height start from a new browser.
        back();
        req->sent.clear();
    }
}

TEST_F(ColumnsFixture, AnEmptyOrRefusedFirstPageShowsTheTip)
{
    // Four replies that bring no columns: an empty list, a null value, a map where the list
    // belongs, and a refusal. The page must end in the same state for each of them.
    const QList<QVariantMap> replies = {
        {{"success", true}, {"hotTalk", QVariantList()}},
        {{"success", true}, {"hotTalk", QVariant()}},
        {{"success", true}, {"hotTalk", QVariantMap{{"talkId", "1"}}}},
        {{"success", false}, {"msg", "维护中"}},
    };
    for (const QVariantMap &reply : replies) {
        auto *browser = openByName<StockTalkSubscribed>(QStringLiteral("StockTalkSubscribed"));
        ASSERT_TRUE(browser);
        ASSERT_TRUE(req->answer(Requests::HotTalk, reply));
        // The tip takes the list's place, so one is shown and the other hidden. The request also
        // counts as finished, although no row came of it.
        EXPECT_TRUE(browser->tableData().isEmpty());
        EXPECT_FALSE(browser->tipLabel()->isHidden());
        EXPECT_TRUE(browser->refreshTableView()->isHidden());
        EXPECT_TRUE(browser->bReqFinished());
        back();
        req->sent.clear();
    }
}

// The two kinds of cell share one layout but write the subscriber count differently: the browser
// through formatDateForLong, the search as plain digits.
TEST_F(ColumnsFixture, TheCountIsWrittenShortInTheBrowserAndPlainInTheSearch)
{
    EXPECT_EQ(StockTalkSubscribedCell::countText(12345, StockTalkSubscribedCell::Kind::Browser),
              QStringLiteral("订阅量:") + CommonUtil::formatDateForLong(12345));
    // Keeps the test meaningful: if the formatter returned 12345 unchanged, both kinds would read
    // alike and the checks around this line could not tell them apart.
    EXPECT_NE(CommonUtil::formatDateForLong(12345), QStringLiteral("12345"));
    EXPECT_EQ(StockTalkSubscribedCell::countText(12345, StockTalkSubscribedCell::Kind::Search), QStringLiteral("订阅量:12345"));

    // Both names look like markup and one ends in an emoji, which takes two UTF-16 units, so a
    // cell that parsed the text or cut it in the wrong place would show it here.
    StockTalkSubscribedItem item;
    item.userName = QStringLiteral("<i>老周</i>😀");
    item.talkName = QStringLiteral("<b>说盘</b>");
    item.orderNum = 12345;
    for (auto kind : {StockTalkSubscribedCell::Kind::Browser, StockTalkSubscribedCell::Kind::Search}) {
        StockTalkSubscribedCell cell(kind);
        cell.fill(item);
        // Cut at the label's width when too long, never read as markup.
        EXPECT_TRUE(cell.hostLabel()->text().startsWith(QStringLiteral("<i>老周</i>😀 的访谈"))) << cell.hostLabel()->text().toStdString();
        // A QLabel left at its default format guesses from the text and would draw "<i>" as
        // italics, so the plain format has to be set explicitly.
        EXPECT_EQ(cell.hostLabel()->textFormat(), Qt::PlainText);
        // This name is short enough to be compared whole, with the colon the cell adds. The host
        // line above is compared by its start because its end may be cut.
        EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("<b>说盘</b>:"));
        EXPECT_EQ(cell.countLabel()->text(), StockTalkSubscribedCell::countText(12345, kind));
        EXPECT_EQ(cell.background()->leftCap(), kind == StockTalkSubscribedCell::Kind::Browser ? 20 : 10);
    }
}

TEST_F(ColumnsFixture, TheSearchSendsTheTypedTextAndPages)
{
    auto *browser = openByName<StockTalkSubscribed>(QStringLiteral("StockTalkSubscribed"));
    ASSERT_TRUE(browser);
    // The right key pushes the search page. The transition has to be finished before the top page
    // is read, and the cast gives null if a page of another class was pushed.
    browser->rightButtonClicked();
    nav()->finishTransition();
    auto *search = qobject_cast<StockTalkSearch *>(nav()->topViewController());
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->searchBar()->isFirstResponder());
    EXPECT_TRUE(search->refreshTableView()->isHidden());
    EXPECT_EQ(search->refreshTableView()->geometry(), QRect(0, StockTalkSearch::ListTop, 320, search->height() - 88));
    // The browser's own first request was never answered and is still recorded; without this the
    // check for an empty record below would fail because of it.
    req->sent.clear();

    // An empty text asks for nothing, yet the search bar still gives up the focus as it would for
    // a real search.
    search->searchBarSearchButtonClicked();
    EXPECT_TRUE(req->sent.isEmpty()) << "an empty text sends nothing";
    EXPECT_FALSE(search->searchBar()->isFirstResponder());

    // The second round begins with 3 rows at page 2 left by the first, so it proves that a new
    // search starts again from page 1 and drops the earlier rows, giving 2 and not 5.
    for (int round = 0; round < 2; ++round) {
        // The blanks around the name have to reach the request as typed; trimming them would
        // change the second field.
        search->searchBar()->setText(QStringLiteral(" 老周 "));
        search->searchBarSearchButtonClicked();
        ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::SearchTalk).value(0)), QStringList({"1", " 老周 "}));
        ASSERT_TRUE(req->answer(Requests::SearchTalk, columnsOf("talkList", 1, 2)));
        EXPECT_EQ(search->tableData().size(), 2) << "a new search replaces the rows";
        EXPECT_FALSE(search->refreshTableView()->isHidden());
        search->refreshTableFooterDidTriggerRefresh(search->refreshTableView()->footerView());
        ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::SearchTalk).value(0)), QStringList({"2", " 老周 "}));
        ASSERT_TRUE(req->answer(Requests::SearchTalk, columnsOf("talkList", 3, 1)));
        EXPECT_EQ(search->tableData().size(), 3);
        EXPECT_EQ(search->refreshTableView()->footerView()->pageNum(), 2);
    }
    // The list stands at page 2 and the next reply succeeds without a list. That adds no rows and
    // must not move the page number on, or the following load-more would skip a page.
    search->refreshTableFooterDidTriggerRefresh(search->refreshTableView()->footerView());
    ASSERT_TRUE(req->answer(Requests::SearchTalk, QVariantMap{{"success", true}, {"talkList", QVariant()}}));
    EXPECT_EQ(search->tableData().size(), 3);
    EXPECT_EQ(search->refreshTableView()->footerView()->pageNum(), 2);

    // A row opens its column; a row without an id opens nothing.
    search->didSelectRowAtIndexPath(search->refreshTableView()->tableView(), ui::IndexPath(0, 0));
    auto *page = qobject_cast<StockTalkInfoController *>(nav()->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->talkID(), QStringLiteral("301"));
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("栏目1"));
    back();
    search->searchBar()->setText(QStringLiteral("无名"));
    search->searchBarSearchButtonClicked();
    // An ordinary column except for its empty id. It is still listed as a row, and the tap on it
    // must leave the search on top.
    QVariantMap nameless = columnJson(9);
    nameless.insert(QStringLiteral("talkId"), QString());
    ASSERT_TRUE(req->answer(Requests::SearchTalk, QVariantMap{{"success", true}, {"talkList", QVariantList{nameless}}}));
    search->didSelectRowAtIndexPath(search->refreshTableView()->tableView(), ui::IndexPath(0, 0));
    EXPECT_EQ(nav()->topViewController(), search);

    // A search that finds nothing shows the tip; cancel hides it.
    search->searchBar()->setText(QStringLiteral("没有"));
    search->searchBarSearchButtonClicked();
    ASSERT_TRUE(req->answer(Requests::SearchTalk, QVariantMap{{"success", false}}));
    EXPECT_FALSE(search->tipLabel()->isHidden());
    EXPECT_TRUE(search->refreshTableView()->isHidden());
    search->searchBarCancelButtonClicked();
    EXPECT_TRUE(search->tipLabel()->isHidden());
    // A request that fails altogether is told by a toast, and the search still counts as finished.
    search->searchBar()->setText(QStringLiteral("断网"));
    search->searchBarSearchButtonClicked();
    ASSERT_TRUE(req->failOne(Requests::SearchTalk));
    EXPECT_EQ(toast(), StockTalkColumnList::FailedText);
    EXPECT_TRUE(search->bReqFinished());
}

// Opens the guest's list, where the request names the user instead of a column. The replies go
// both into the table and into the local store, and the test reads each of them.
TEST_F(ColumnsFixture, GuestIssuesPageIntoTheStoreAndOpenTheirRoom)
{
    auto *guest = openByName<StockTalkGuestInfoController>(QStringLiteral("StockTalkGuestInfoController"));
    ASSERT_TRUE(guest);
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetGuestIssue).value(0)), QStringList({"1", userId()}));
    ASSERT_TRUE(req->answer(Requests::GetGuestIssue, QVariantMap{{"success", true}, {"issueList", issuesJson(1, 3)}}));
    ui::TableView *t = guest->tableView()->tableView();
    // Mode 4 lists issues alone: section 0, the place of the column's head in other modes, is
    // empty, and section 1 holds one row for each issue.
    EXPECT_EQ(guest->tableView()->mode(), 4);
    EXPECT_EQ(rows(t, 0), 0) << "no head";
    EXPECT_EQ(rows(t, 1), 3);
    // The stored issues carry the user's id in imGuestUserId, which sets them apart from issues
    // stored for a column. The count is read from the database itself, not from the page's copy.
    SqlQuery tagged(QStringLiteral("select count(*) from StockTalkIssueItemList where imGuestUserId=?"));
    tagged.bind(userId());
    // next() has to step onto the first result row before integer(0) can be read; the assertion
    // stops the test if either the query or that step fails.
    ASSERT_TRUE(tagged.exec() && tagged.next());
    EXPECT_EQ(tagged.integer(0), 3);

    guest->tableView()->refreshTableFooterDidTriggerRefresh(guest->tableView()->refreshTableView()->footerView());
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetGuestIssue).value(0)), QStringList({"2", userId()}));
    ASSERT_TRUE(req->answer(Requests::GetGuestIssue, QVariantMap{{"success", false}}));
    EXPECT_EQ(toast(), StockTalkGuestInfoController::FailedText);
    EXPECT_EQ(rows(t, 1), 3) << "a refusal leaves the list";
    // The same load-more again, now failing instead of being refused. It can be asked at all only
    // because the refusal ended the earlier request.
    guest->tableView()->refreshTableFooterDidTriggerRefresh(guest->tableView()->refreshTableView()->footerView());
    ASSERT_TRUE(req->failOne(Requests::GetGuestIssue));
    EXPECT_EQ(toast(), StockTalkGuestInfoController::FailedText);
    EXPECT_EQ(rows(t, 1), 3);
    guest->tableView()->refreshTableHeaderDidTriggerRefresh(guest->tableView()->refreshTableView()->headerView());
    ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::GetGuestIssue).value(0)), QStringList({"1", userId()}));
    // Issues 7 and 8 replace the three rows of the first page; appending them would give 5.
    ASSERT_TRUE(req->answer(Requests::GetGuestIssue, QVariantMap{{"success", true}, {"issueList", issuesJson(7, 2)}}));
    EXPECT_EQ(rows(t, 1), 2);

    // The mark is set by hand on the table's own item, so its falling to false below comes from
    // opening the row and not from the reply.
    guest->tableView()->tableData()[0].isUpdate = true;
    guest->tableView()->didSelectRowAtIndexPath(t, ui::IndexPath(1, 0));
    EXPECT_TRUE(qobject_cast<StockTalkPlayVC *>(nav()->topViewController()));
    EXPECT_FALSE(guest->tableView()->tableData().at(0).isUpdate);
    // Issue ids are 5000 plus the issue's number, so row 0 of the refreshed list, issue 7, is
    // stored as 5007.
    SqlQuery stored(QStringLiteral("select isUpdate from StockTalkIssueItemList where issueId=?"));
    stored.bind(QStringLiteral("5007"));
    ASSERT_TRUE(stored.exec() && stored.next());
    EXPECT_EQ(stored.integer(0), 0);
}

TEST_F(ColumnsFixture, AGuestWithoutIssuesSeesTheTip)
{
    // An empty list, no list, and a map in its place. All three come with success set to true, so
    // the tip has to follow from the missing rows and not from a refusal.
    for (const QVariant &list : {QVariant(QVariantList()), QVariant(), QVariant(QVariantMap{{"x", 1}})}) {
        auto *guest = openByName<StockTalkGuestInfoController>(QStringLiteral("StockTalkGuestInfoController"));
        ASSERT_TRUE(guest);
        ASSERT_TRUE(req->answer(Requests::GetGuestIssue, QVariantMap{{"success", true}, {"issueList", list}}));
        EXPECT_FALSE(guest->tipLabel()->isHidden());
        EXPECT_TRUE(guest->tableView()->isHidden());
        back();
        req->sent.clear();
    }
}

TEST_F(ColumnsFixture, SubscribersLayFiveToARowAndPagesStepBack)
{
    // The count is passed as the text "12" and must be read as the number 12. It serves until the
    // first reply brings its own.
    auto *grid = openWith<StockTalkSubscriberInfo>(QStringLiteral("StockTalkSubscriberInfo"),
                                                    {{"talkId", "301"}, {"totalCount", "12"}});
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->totalCount(), 12);
    // Users 1 to 7 of 13 in total. The line then shows 13 and not the 12 passed at opening, so the
    // reply's count wins.
    ASSERT_TRUE(req->answer(Requests::SubscriberInfo, usersReply(1, 7, 13)));
    showAll(grid);
    QWidget *content = grid->scrollview()->contentView();
    auto *count = content->findChild<QLabel *>(QStringLiteral("countLabel"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), CommonUtil::formatDateForLong(13) + QStringLiteral("人"));
    EXPECT_EQ(count->geometry(), QRect(90, 20, 250, 20));
    EXPECT_EQ(content->findChild<QLabel *>(QStringLiteral("captionLabel"))->text(), QStringLiteral("当前粉丝:"));
    // Avatars are 60 points apart and rows 70. Index 6 lies at x = 20 + 60 * (6 % 5) = 80 and y =
    // 55 + 70 * (6 / 5) = 125, and index 5 is the first to wrap.
    const QList<QPoint> avatars = {{20, 55}, {80, 55}, {140, 55}, {200, 55}, {260, 55}, {20, 125}, {80, 125}};
    for (int i = 0; i < avatars.size(); ++i) {
        auto *head = content->findChild<QMXHeadView *>(QStringLiteral("subscriber%1").arg(i));
        ASSERT_TRUE(head) << i;
        EXPECT_EQ(head->geometry(), QRect(avatars[i], QSize(40, 40))) << "subscriber " << i;
        auto *name = content->findChild<QLabel *>(QStringLiteral("subscriberName%1").arg(i));
        // The name is 55 points wide under an avatar of 40, so it starts 7 points further left to
        // stay centred. With avatars every 60 points that leaves 5 points between neighbouring
        // names.
        EXPECT_EQ(name->geometry(), QRect(avatars[i].x() - 7, avatars[i].y() + 40, 55, 20));
        EXPECT_EQ(name->text(), QStringLiteral("股友%1").arg(i + 1));
    }
    // The sixth avatar lies at y 125 in the content, while this point has y 85: the helper counts
    // from 40 points above where the avatars are placed.
    EXPECT_EQ(StockTalkSubscriberInfo::getPointByIndex(5), QPointF(20, 85));

    // Page 2 is empty: the page steps back, so the next drag asks for page 2 again; likewise a failure.
    for (int round = 0; round < 3; ++round) {
        // Scrolls to the full height of the content, so the drag ends beyond the last row and
        // counts as asking for more. The offset stays there for the later drags.
        grid->scrollview()->setContentOffset(QPointF(0, grid->scrollview()->contentSize().height()));
        grid->scrollViewDidEndDragging(grid->scrollview(), false);
        ASSERT_EQ(RecordingRoomRequests::texts(req->of(Requests::SubscriberInfo).value(0)), QStringList({"301", "2"})) << round;
        // A second drag while the first request is out must add nothing, or two replies for the
        // same page could both be appended.
        grid->scrollViewDidEndDragging(grid->scrollview(), false);
        EXPECT_EQ(req->of(Requests::SubscriberInfo).size(), 1) << "one request at a time";
        if (round == 0) {
            ASSERT_TRUE(req->answer(Requests::SubscriberInfo, usersReply(0, 0, 13)));
            EXPECT_EQ(toast(), StockTalkSubscriberInfo::NoMoreText);
        } else if (round == 1) {
            ASSERT_TRUE(req->failOne(Requests::SubscriberInfo));
            EXPECT_EQ(toast(), StockTalkSubscriberInfo::FailedText);
        } else {
            ASSERT_TRUE(req->answer(Requests::SubscriberInfo, QVariantMap{{"success", false}}));
        }
        // Each round must end at page 1 again. If the page were raised for the request and not
        // lowered afterwards, round 1 would ask for page 3 and the check at the head of the loop
        // would fail.
        EXPECT_EQ(grid->pageCount(), 1);
        EXPECT_TRUE(grid->bReqFinished());
    }
    // Page 2 arrives at last: 7 + 3 = 10 users, and the page number stays at 2. The reply gives a
    // total of 99, which must not change the line made from the first page.
    grid->scrollViewDidEndDragging(grid->scrollview(), false);
    ASSERT_TRUE(req->answer(Requests::SubscriberInfo, usersReply(8, 3, 99)));
    EXPECT_EQ(grid->participantsArray().size(), 10);
    EXPECT_EQ(count->text(), CommonUtil::formatDateForLong(13) + QStringLiteral("人")) << "the line is made once";
    EXPECT_EQ(grid->pageCount(), 2);
}

TEST_F(ColumnsFixture, SubscriberRepliesWithoutUsersHideTheGrid)
{
    // The map looks like a single user but is not a list, so it counts as no users, just like the
    // empty list and the missing one.
    for (const QVariant &list : {QVariant(QVariantList()), QVariant(), QVariant(QVariantMap{{"userId", "1"}})}) {
        auto *grid = openWith<StockTalkSubscriberInfo>(QStringLiteral("StockTalkSubscriberInfo"), {{"talkId", "301"}});
        ASSERT_TRUE(grid);
        ASSERT_TRUE(req->answer(Requests::SubscriberInfo, QVariantMap{{"success", true}, {"orderNum", 0}, {"userList", list}}));
        EXPECT_EQ(toast(), StockTalkSubscriberInfo::NoMoreText);
        EXPECT_TRUE(grid->scrollview()->isHidden());
        // The first request was for page 1, so stepping back from it leaves 0; a further request
        // would again be for page 1.
        EXPECT_EQ(grid->pageCount(), 0);
        back();
        req->sent.clear();
    }
}

// Walks through the four pages with filled replies and takes a picture of each. The assertions
// only make sure that every page opened and was answered.
TEST_F(ColumnsFixture, ScreenshotsOfBrowsingSearchGuestsAndSubscribers)
{
    auto *browser = openByName<StockTalkSubscribed>(QStringLiteral("StockTalkSubscribed"));
    ASSERT_TRUE(browser);
    ASSERT_TRUE(req->answer(Requests::HotTalk, columnsOf("hotTalk", 1, 6)));
    showAll(browser);
    qmxtest::screenshot(browser, QStringLiteral("talk_browser"));
    browser->rightButtonClicked();
    nav()->finishTransition();
    auto *search = qobject_cast<StockTalkSearch *>(nav()->topViewController());
    ASSERT_TRUE(search);
    search->searchBar()->setText(QStringLiteral("栏目"));
    search->searchBarSearchButtonClicked();
    ASSERT_TRUE(req->answer(Requests::SearchTalk, columnsOf("talkList", 1, 3)));
    showAll(search);
    qmxtest::screenshot(search, QStringLiteral("talk_search"));
    // Two steps back: the first leaves the search, the second the browser it was opened from.
    back();
    back();
    auto *guest = openByName<StockTalkGuestInfoController>(QStringLiteral("StockTalkGuestInfoController"));
    ASSERT_TRUE(guest);
    ASSERT_TRUE(req->answer(Requests::GetGuestIssue, QVariantMap{{"success", true}, {"issueList", issuesJson(1, 3)}}));
    showAll(guest);
    qmxtest::screenshot(guest, QStringLiteral("talk_guest_issues"));
    back();
    auto *grid = openWith<StockTalkSubscriberInfo>(QStringLiteral("StockTalkSubscriberInfo"), {{"talkId", "301"}});
    ASSERT_TRUE(grid);
    // Twelve users fill two rows of five and begin a third with two, so the picture shows a full
    // row beside a short one.
    ASSERT_TRUE(req->answer(Requests::SubscriberInfo, usersReply(1, 12, 12)));
    showAll(grid);
    qmxtest::screenshot(grid, QStringLiteral("talk_subscribers"));
}

} // namespace
} // namespace talktest
