// Finding and following columns as the first demo account sees them with the in-process
// stand-in: browsing, searching, a column's page with subscribing and ending it, an issue opened,
// the subscriber grid to its end, the account's own column and its guest issues.
#include "TalkStandinFixture.h"

#include "talk/StockTalkGuestInfoController.h"
#include "talk/StockTalkInfoController.h"
#include "talk/StockTalkMyInfoController.h"
#include "talk/StockTalkSQLManager.h"
#include "talk/StockTalkSearch.h"
#include "talk/StockTalkSubscribed.h"
#include "talk/StockTalkSubscriberInfo.h"

#include "core/QMXScrollView.h"
#include "platform/SearchBar.h"

#include <QPushButton>

namespace {

// SetUp pairs each of these names with its class by position, so reordering the list without the
// calls there would open the wrong screen under a name. TearDown walks the whole list.
const QStringList kScreens = {"StockTalkInfoController",      "StockTalkMyInfoController", "StockTalkSubscribed",
                              "StockTalkSearch",              "StockTalkGuestInfoController",
                              "StockTalkSubscriberInfo"};

class ColumnStandin : public talktest::TalkStandinFixture {
protected:
    void SetUp() override
    {
        TalkStandinFixture::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so it is asked
        // for here before the registry is touched.
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<StockTalkInfoController>(kScreens[0]);
        r.add<StockTalkMyInfoController>(kScreens[1]);
        r.add<StockTalkSubscribed>(kScreens[2]);
        r.add<StockTalkSearch>(kScreens[3]);
        r.add<StockTalkGuestInfoController>(kScreens[4]);
        r.add<StockTalkSubscriberInfo>(kScreens[5]);
    }
    void TearDown() override
    {
        // The opened screens go first, then the names that created them, and the base is torn down
        // last, the reverse of SetUp.
        popToFirst();
        for (const QString &name : kScreens)
            ui::ScreenRegistry::instance().remove(name);
        TalkStandinFixture::TearDown();
    }
    void back()
    {
        nav()->popViewController(false);
        nav()->finishTransition();
        qmxtest::wait(10);
    }
    // Counts what the local database holds for a column, not what a page shows. The tests only
    // compare the result with zero, so the upper bound of 100 in the query does not matter to
    // them.
    static int storedIssues(const QString &talkId) { return int(StockTalkSQLManager::selectTalkIssueSQL(talkId, 0, 100).size()); }
};

TEST_F(ColumnStandin, TheFirstAccountFindsFollowsAndLeavesAColumn)
{
    auto *browser = open<StockTalkSubscribed>(QStringLiteral("StockTalkSubscribed"));
    ASSERT_TRUE(browser);
    // The finished flag alone would also accept a reply without rows, so the rows are awaited too;
    // the search below needs at least one.
    ASSERT_TRUE(qmxtest::waitFor([&] { return browser->bReqFinished() && !browser->tableData().isEmpty(); }, 5000));
    // A copy, because choosing another option below loads the browser's table again while the test
    // still needs this first list.
    const QList<StockTalkSubscribedItem> hot = browser->tableData();
    // Neighbours are compared in pairs, and equal counts are allowed: 50, 50, 30 passes, 30, 50
    // does not.
    for (int i = 1; i < hot.size(); ++i)
        EXPECT_GE(hot[i - 1].orderNum, hot[i].orderNum) << "hot columns come by their subscribers";
    browser->optionButtonClickEvent(3);
    ASSERT_TRUE(qmxtest::waitFor([&] { return browser->bReqFinished(); }, 5000));
    // The two flags must differ: an empty list goes with a visible tip, a filled list with a
    // hidden one. Either outcome of the option is accepted.
    EXPECT_NE(browser->tableData().isEmpty(), browser->tipLabel()->isHidden());
    EXPECT_TRUE(toast().isEmpty()) << toast().toStdString();

    // Search a column of the hot list by a part of its name and open it.
    const StockTalkSubscribedItem wanted = *std::find_if(hot.begin(), hot.end(), [](const StockTalkSubscribedItem &c) {
        // Columns hosted by 10001 are passed over. As the list falls by subscribers, the match is
        // the largest column of another host.
        return c.hostId != 10001;
    });
    browser->rightButtonClicked();
    nav()->finishTransition();
    auto *search = qobject_cast<StockTalkSearch *>(nav()->topViewController());
    ASSERT_TRUE(search);
    // Three characters may match several columns, so the wanted one is then looked up by its id
    // and not taken from the first row.
    search->searchBar()->setText(wanted.talkName.left(3));
    search->searchBarSearchButtonClicked();
    ASSERT_TRUE(qmxtest::waitFor([&] { return search->bReqFinished() && !search->tableData().isEmpty(); }, 5000));
    const auto found = std::find_if(search->tableData().begin(), search->tableData().end(),
                                    [&](const StockTalkSubscribedItem &c) { return c.talkId == wanted.talkId; });
    ASSERT_NE(found, search->tableData().end());
    // The row is the hit's distance from the start of the list, so the third hit is row 2 of
    // section 0.
    search->didSelectRowAtIndexPath(search->refreshTableView()->tableView(),
                                    ui::IndexPath(0, int(found - search->tableData().begin())));
    nav()->finishTransition();
    auto *page = qobject_cast<StockTalkInfoController *>(nav()->topViewController());
    ASSERT_TRUE(page);
    // The item is an optional that stays empty until the column has arrived; the title and the
    // counts below depend on it.
    ASSERT_TRUE(qmxtest::waitFor([&] { return page->item().has_value(); }, 5000));
    EXPECT_EQ(page->titleLabel()->text(), wanted.talkName);
    EXPECT_TRUE(page->rightButton()->isEnabled());
    ASSERT_GT(page->tableView()->tableData().size(), 0);
    // Shows that opening the page stored issues, which gives meaning to the zero expected after
    // leaving.
    EXPECT_GT(storedIssues(wanted.talkId), 0);

    // Subscribe and leave (in whichever order the account's state asks), then leave again.
    const auto tapAndWait = [&](const QString &expected) {
        // One button both subscribes and leaves, so the toast tells which happened. The expected
        // texts alternate from call to call, so the toast of the previous tap cannot satisfy the
        // next wait.
        page->rightButtonClicked();
        EXPECT_TRUE(qmxtest::waitFor([&] { return page->bReqFinished() && toast() == expected; }, 5000)) << expected.toStdString();
    };
    // The count under the column's introduction follows: one more for the new subscriber, one
    // fewer when they leave.
    const auto shownCount = [&] { return page->tableView()->infoView()->countLabel()->text(); };
    const auto countText = [](qint64 n) { return QStringLiteral("订阅量:%1").arg(n); };
    // An account that already subscribes leaves first, so both starting states reach the same
    // point and the count read next excludes this account. With 42 including it, the count becomes
    // 41, then 42 on subscribing and 41 again on leaving.
    if (page->bOrder())
        tapAndWait(QStringLiteral("退订成功"));
    const qint64 before = page->item()->orderNum;
    EXPECT_EQ(shownCount(), countText(before));
    tapAndWait(QStringLiteral("订阅成功"));
    EXPECT_TRUE(page->bOrder());
    // The caption names what the next tap will do, not the present state.
    EXPECT_EQ(page->rightButton()->text(), QStringLiteral("取消订阅"));
    EXPECT_EQ(shownCount(), countText(before + 1));
    tapAndWait(QStringLiteral("退订成功"));
    EXPECT_FALSE(page->bOrder());
    EXPECT_EQ(shownCount(), countText(before));
    EXPECT_EQ(storedIssues(wanted.talkId), 0) << "its stored issues go with the subscription";

    // An issue marked new loses its mark when opened.
    page->stockTalkInfoTableViewHeaderDidTriggerRefresh(page->tableView(), nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return page->bReqFinished(); }, 5000));
    ASSERT_TRUE(page->tableView()->tableData().at(0).isUpdate) << "stored anew: new";
    // Section 1 holds the issues, and its row 0 is entry 0 of the table data, the one whose id is
    // read below.
    page->tableView()->didSelectRowAtIndexPath(page->tableView()->tableView(), ui::IndexPath(1, 0));
    EXPECT_TRUE(qobject_cast<StockTalkPlayVC *>(nav()->topViewController()));
    // Read back from the database after the opening, so the cleared mark is checked where it is
    // kept and not just in the page's own list.
    const QList<StockTalkIssueItem> stored = StockTalkSQLManager::selectTalkIssueSQL(wanted.talkId, 0, 100);
    const QString opened = page->tableView()->tableData().at(0).issueId;
    const auto it = std::find_if(stored.begin(), stored.end(), [&](const StockTalkIssueItem &i) { return i.issueId == opened; });
    ASSERT_NE(it, stored.end());
    EXPECT_FALSE(it->isUpdate);
    back();

    // The subscribers to the end of the grid.
    page->tableView()->infoView()->buttonClicked();
    nav()->finishTransition();
    auto *grid = qobject_cast<StockTalkSubscriberInfo *>(nav()->topViewController());
    ASSERT_TRUE(grid);
    grid->resize(320, 568);
    ASSERT_TRUE(qmxtest::waitFor([&] { return grid->bReqFinished() && !grid->participantsArray().isEmpty(); }, 5000));
    // Ten pulls at most, so a grid that never reports its end fails the toast check below instead
    // of looping for good.
    for (int i = 0; i < 10 && toast() != StockTalkSubscriberInfo::NoMoreText; ++i) {
        // An offset equal to the content height lies beyond the foot of the grid, which makes the
        // release of the drag ask for the next page.
        grid->scrollview()->setContentOffset(QPointF(0, grid->scrollview()->contentSize().height()));
        grid->scrollViewDidEndDragging(grid->scrollview(), false);
        ASSERT_TRUE(qmxtest::waitFor([&] { return grid->bReqFinished(); }, 5000));
    }
    EXPECT_EQ(toast(), StockTalkSubscriberInfo::NoMoreText);
    // Holds exactly when the grid has no more entries than the total: 45 of 50 gives 45 on both
    // sides, while 51 of 50 would compare 51 with 50.
    EXPECT_EQ(grid->participantsArray().size(), std::min<qint64>(grid->totalCount(), grid->participantsArray().size()));
    EXPECT_GT(grid->participantsArray().size(), 0);
    // After the last page the spinner scrolls back out of sight, below the grid's foot.
    settle(grid);
    // The lowest 20 points of the content stay below the view. Content 900 high in a view of 568
    // rests at 312, and content shorter than the view rests at 0.
    EXPECT_EQ(grid->scrollview()->contentOffset().y(),
              std::max<qreal>(0, grid->scrollview()->contentSize().height() - grid->scrollview()->height() - 20));
    qmxtest::screenshot(grid, QStringLiteral("talk_subscribers_standin"));
}

TEST_F(ColumnStandin, TheFirstAccountsOwnColumnAndGuestIssues)
{
    // The column id travels through the shared parameter dictionary, so it has to be there before
    // the page is opened.
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, QStringLiteral("314"), QStringLiteral("talkId"));
    auto *mine = open<StockTalkMyInfoController>(QStringLiteral("StockTalkMyInfoController"));
    ASSERT_TRUE(mine);
    mine->resize(320, 568);
    ASSERT_TRUE(qmxtest::waitFor([&] { return mine->bReqFinished() && mine->item().has_value(); }, 5000));
    EXPECT_EQ(mine->tableView()->mode(), 2);
    // The section has one row more than there are issues: three issues make four rows.
    EXPECT_EQ(mine->tableView()->tableView()->numberOfRowsInSection(1), mine->tableView()->tableData().size() + 1);
    EXPECT_GT(mine->tableView()->tableData().size(), 0);
    qmxtest::wait(20);
    qmxtest::screenshot(mine, QStringLiteral("talk_column_mine_standin"));
    back();

    auto *guest = open<StockTalkGuestInfoController>(QStringLiteral("StockTalkGuestInfoController"));
    ASSERT_TRUE(guest);
    guest->resize(320, 568);
    ASSERT_TRUE(qmxtest::waitFor([&] { return guest->bReqFinished() && !guest->tableView()->tableData().isEmpty(); }, 5000));
    // The guest page leaves section 0 of the same table without rows; only its issues are listed.
    EXPECT_EQ(guest->tableView()->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(guest->tipLabel()->isHidden());
    qmxtest::wait(20);
    qmxtest::screenshot(guest, QStringLiteral("talk_guest_issues_standin"));
}

} // namespace
