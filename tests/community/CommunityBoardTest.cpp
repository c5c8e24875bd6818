// The community board against the stand-in as the first demo account: the container and its
// tabs, the plaza's pages, saved copies and hand-back, the follow feed, the me tab, the topic
// picker; and the stand-in's new routes.
#include "PlazaListTestSupport.h"

#include "community/Screens.h"
#include "community/ZizidoZiduraFollowCell.h"
#include "community/ZizidoZiduraFollowViewController.h"
#include "community/ZizidoZiduraMainMyView.h"
#include "community/ZizidoZiduraInsertTopicVC.h"
#include "community/ZizidoZiduraMyTabViewController.h"
#include "community/ZizidoZiduraNewTabViewController.h"
#include "community/ZizidoZiduraPlazaAllCreateViewController.h"
#include "community/ZizidoZiduraViewController.h"
#include "core/CommonUtil.h"
#include "HomePollRoutes.h"
#include "platform/UserDefaults.h"
#include "toolkit/QMXSegmentedControl.h"
#include "toolkit/QMXTabBarView.h"
#include "text/MLEmojiLabel.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace plazatest;

namespace {

// Fixture for the board tests that need a window. SetUp registers the community screens and the
// home poll's routes on top of what PlazaListFixture prepares, and TearDown takes the screens out
// again. The helpers below open the board, switch its tabs and wait for the follow feed. The two
// plain TEST cases further down check pure functions and do without it.
class CommunityBoardTest : public PlazaListFixture {
protected:
    // The drawn avatars and pictures, for the screenshots.
    bool withPictures() const override { return true; }
    // The base runs first because the last step hands over standin(), accounts, market and board,
    // which have to exist by then.
    void SetUp() override
    {
        PlazaListFixture::SetUp();
        // A fatal assertion inside the base's SetUp returns from that function alone. Without this
        // check the set-up would go on with half-built objects.
        ASSERT_FALSE(HasFatalFailure());
        registerCommunityScreens(ui::ScreenRegistry::instance());
        // The thread stays a plain screen here: these tests hand back as it would.
        ui::ScreenRegistry::instance().add<QMXBaseViewController>(ZizidoZiduraMainBaseView::DetailScreen);
        installHomePollRoutes(standin(), accounts, market, nullptr, board);
    }
    void TearDown() override
    {
        // Works by name prefix, so screens registered under other names stay. DetailScreen shares
        // the prefix and is left out by hand, so this loop does not remove it.
        for (const QString &name : ui::ScreenRegistry::instance().names())
            if (name.startsWith("ZizidoZidura") && name != ZizidoZiduraMainBaseView::DetailScreen)
                ui::ScreenRegistry::instance().remove(name);
        PlazaListFixture::TearDown();
    }

    // Opens the board as the menu does and waits for the follow feed.
    ZizidoZiduraViewController *openBoard()
    {
        // Goes through the screen's registered name, so it depends on the registration in SetUp.
        // It returns as soon as the transition is over. A test that needs the feed's rows calls
        // followLoaded afterwards.
        host->pageToViewControllerForName("ZizidoZiduraViewController", false);
        nav()->finishTransition();
        // The cast gives null when another screen is on top, so a caller checks the result before
        // relying on it.
        auto *board = qobject_cast<ZizidoZiduraViewController *>(nav()->topViewController());
        if (board)
            board->resize(320, 568);
        return board;
    }
    // The count is the total of findHomeList requests since the test began, not a number of rows
    // or pages. A request is counted before its reply has been applied, so both loading flags must
    // be down as well. Without them a test could read the array too early.
    bool followLoaded(ZizidoZiduraFollowViewController *follow, int count)
    {
        return qmxtest::waitFor([&] { return requests("findHomeList") >= count && !follow->tvResult()->bRDLoading
                                             && !follow->tvResult()->bNDLoading; },
                                15000);
    }
    // Calls the bar's delegate method directly instead of sending a mouse event, so a second call
    // with the same index acts as a re-tap.
    static void tapTab(ZizidoZiduraViewController *board, int index)
    {
        board->tabBarViewDidSelectItemAtIndex(board->tabBarView(), index);
    }
};

} // namespace

TEST_F(CommunityBoardTest, OpensOnFollowWithTheFollowedUsersActivity)
{
    ZizidoZiduraViewController *board = openBoard();
    ASSERT_TRUE(board);
    EXPECT_EQ(board->selectedIndex(), 0u);
    QList<QMXTabBarItem *> items = board->tabBarView()->items();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0)->title(), "关注");
    EXPECT_EQ(items.at(1)->title(), "广场");
    EXPECT_EQ(items.at(2)->title(), "我");
    EXPECT_FALSE(items.at(0)->finishedSelectedImage().isNull());
    ZizidoZiduraFollowViewController *follow = board->pageFollowTab();
    ASSERT_TRUE(followLoaded(follow, 1));
    ASSERT_EQ(follow->recordArray().size(), 20);
    // What the users the demo account follows did, newest first, all kinds present in the seed.
    QSet<quint64> kinds;
    // Times are compared as text, which matches their order in time as long as they have the same
    // width. Fourteen nines lie above any real time, so the first row passes. The comparison is
    // strict, so two rows with equal times fail, and that is what lets the time serve as a row's
    // identity below.
    QString previous = "99999999999999";
    for (const auto &item : follow->recordArray()) {
        EXPECT_LT(item->createTime, previous);
        previous = item->createTime;
        kinds.insert(item->type);
    }
    EXPECT_GE(kinds.size(), 2);
    // The stored last time is that of the newest row, which is the first one, and not the moment
    // of the refresh.
    EXPECT_EQ(platform::UserDefaults::standard().string(follow->lastTimeKey()), follow->recordArray().first()->createTime);
    // Paging to the end: no item twice.
    QSet<QString> seen;
    for (const auto &item : follow->recordArray())
        seen.insert(item->createTime);
    // The page number doubles as the expected request total: opening the board made request 1, so
    // the first pull on the footer makes request 2. The upper limit keeps a feed that never ends
    // from looping forever.
    for (int page = 2; page < 12; ++page) {
        const qsizetype before = follow->recordArray().size();
        follow->refreshTableFooterDidTriggerRefresh(follow->tvResult()->footerView());
        ASSERT_TRUE(followLoaded(follow, page));
        // A load that adds no row marks the end of the feed.
        if (follow->recordArray().size() == before)
            break;
        // Looks at the newly added rows against the earlier pages. The times go into the set after
        // this loop, because inserting them first would make each new row look like a repeat.
        for (qsizetype i = before; i < follow->recordArray().size(); ++i)
            EXPECT_FALSE(seen.contains(follow->recordArray().at(i)->createTime));
        for (const auto &item : follow->recordArray())
            seen.insert(item->createTime);
    }
    // More than the 20 rows of the first page shows that at least one further page was really
    // appended.
    EXPECT_GT(follow->recordArray().size(), 20);
    qmxtest::wait(300);
    qmxtest::screenshot(board, "community_follow_tab");
}

// Each tab's list reaches down to the tab bar, also when the board was laid out after the first
// tab had appeared.
// The board's three tabs lie wholly inside the 320-point window on both phones, sharing its width.
TEST_F(CommunityBoardTest, TheThreeTabsLieInsideTheWindow)
{
    ZizidoZiduraViewController *board = openBoard();
    ASSERT_TRUE(board);
    for (const int height : {568, 480}) {
        SCOPED_TRACE(testing::Message() << "320x" << height);
        board->resize(320, height);
        const QList<QMXTabBarItem *> items = board->tabBarView()->items();
        ASSERT_EQ(items.size(), 3);
        // Holds the x at which the next tab has to start, so both a gap and an overlap between
        // neighbours fail.
        int left = 0;
        for (QMXTabBarItem *item : items) {
            // An item's own position is relative to its parent, so it is mapped into the board
            // before being compared with the window.
            const QRect inWindow(item->mapTo(board, QPoint(0, 0)), item->size());
            EXPECT_TRUE(QRect(0, 0, 320, height).contains(inWindow))
                << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x" << inWindow.height();
            EXPECT_EQ(inWindow.left(), left);
            // QRect::right() is the last column inside the rectangle, one less than left plus
            // width. A tab 106 wide starting at 0 ends at 105, so the next one must start at 106.
            // Since 320 does not divide by three, the tabs' widths are not required to be equal.
            left = inWindow.right() + 1;
        }
        // After the last tab the running edge must equal the window's width, so no column is left
        // uncovered.
        EXPECT_EQ(left, 320);
    }
}

TEST_F(CommunityBoardTest, EveryTabsListEndsAtTheTabBar)
{
    ZizidoZiduraViewController *board = openBoard();
    ASSERT_TRUE(board);
    const struct {
        int tab;
        const char *label;
    } cases[] = {{ZizidoZiduraViewController::kFollowTab, "follow"},
                 {ZizidoZiduraViewController::kPlazaTab, "plaza"},
                 {ZizidoZiduraViewController::kMyTab, "me"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        tapTab(board, c.tab);
        qmxtest::wait(50);
        // The three tabs keep their lists in different widget types, and the casts give the
        // conditional one common type. For the plaza the paging area is measured, which holds for
        // both of its lists.
        QWidget *list = c.tab == ZizidoZiduraViewController::kFollowTab ? static_cast<QWidget *>(board->pageFollowTab()->tvResult())
                      : c.tab == ZizidoZiduraViewController::kPlazaTab  ? board->pageNewTab()->svPage()
                                                                         : static_cast<QWidget *>(board->pageMyTab()->tvResult());
        ASSERT_TRUE(list);
        const QRect inBoard(list->mapTo(board, QPoint(0, 0)), list->size());
        // bottom() is the last row inside the rectangle, so adding one gives the first row beneath
        // it. Equality means the list touches the bar with neither a gap nor an overlap.
        // geometry() is relative to the bar's parent, so this comparison needs the bar to sit
        // directly in the board.
        EXPECT_EQ(inBoard.bottom() + 1, board->tabBarView()->geometry().top());
        EXPECT_EQ(inBoard.top(), ui::metrics::titleBarHeight);
    }
}

TEST_F(CommunityBoardTest, PlazaPagesBothListsAndRefreshesOnReTap)
{
    ZizidoZiduraViewController *board = openBoard();
    ASSERT_TRUE(board);
    tapTab(board, ZizidoZiduraViewController::kPlazaTab);
    ZizidoZiduraNewTabViewController *plaza = board->pageNewTab();
    ZizidoZiduraPlazaListView *list = plaza->tvNewPlaza();
    // One tap on the tab starts both lists, each with its own route, although one of them is out
    // of view.
    ASSERT_TRUE(loaded(list, "getSquare", 1));
    ASSERT_TRUE(loaded(plaza->tvMyStock(), "getUserStockSquare", 1));
    EXPECT_EQ(list->topArray().size(), 3);
    ASSERT_EQ(list->recordArray().size(), 20);
    EXPECT_FALSE(plaza->tvMyStock()->recordArray().isEmpty());
    EXPECT_EQ(plaza->tvMyStock()->refreshTimes(), 1);
    qmxtest::wait(300);
    qmxtest::screenshot(board, "community_plaza_tab");
    // The load-more cursor is the oldest post's update time, beginTime "" (mine: "0").
    EXPECT_EQ(list->loadMoreCursor(), list->recordArray().last().updateTime);
    EXPECT_EQ(list->loadMoreBeginTime(), "");
    EXPECT_EQ(plaza->tvMyStock()->loadMoreBeginTime(), "0");
    QSet<qint64> seen;
    for (const auto &p : list->recordArray())
        seen.insert(p.squareId);
    // Same scheme as in the follow feed: the page number is also the expected getSquare total, and
    // a load without new rows ends the loop.
    for (int page = 2; page < 20; ++page) {
        const qsizetype before = list->recordArray().size();
        loadMore(list);
        ASSERT_TRUE(loaded(list, "getSquare", page));
        if (list->recordArray().size() == before)
            break;
        for (qsizetype i = before; i < list->recordArray().size(); ++i)
            EXPECT_FALSE(seen.contains(list->recordArray().at(i).squareId));
        for (const auto &p : list->recordArray())
            seen.insert(p.squareId);
    }
    // Every post of the board but the top posts (the watch list's stock topics included).
    qsizetype posts = 0;
    // The local variable board hides the fixture's member of that name, so this-> is needed to
    // reach the store. A post with a top title belongs to the top list and is not counted here.
    for (const CommunityStore::Post &p : this->board->posts())
        posts += p.topTitle.isEmpty() ? 1 : 0;
    // Completes the check for repeats above: a post lost between two pages, or one repeated within
    // a page, would change this total.
    EXPECT_EQ(list->recordArray().size(), posts);
    // A re-tap of "广场" refreshes the page shown.
    const int before = requests("getSquare");
    // The number of paging requests depends on the seed, so the total is read just before the tap
    // and one more is expected.
    tapTab(board, ZizidoZiduraViewController::kPlazaTab);
    ASSERT_TRUE(loaded(list, "getSquare", before + 1));
    // Back at one page: the refresh replaced the rows gathered by paging instead of adding to
    // them.
    EXPECT_EQ(list->recordArray().size(), 20);
    // The my-stock page.
    plaza->segmentedControl()->setSelectedSegmentIndex(1);
    // The test calls the change handler itself after setting the index, so the page switch does
    // not depend on the control announcing a change made from code.
    plaza->segmentedValueChange();
    qmxtest::wait(400);
    EXPECT_EQ(plaza->shownList(), plaza->tvMyStock());
    qmxtest::screenshot(board, "community_plaza_mystock");
}

TEST_F(CommunityBoardTest, PlazaSavesItsCopiesAndShowsThemAtOnce)
{
    ZizidoZiduraViewController *board = openBoard();
    tapTab(board, ZizidoZiduraViewController::kPlazaTab);
    ZizidoZiduraNewTabViewController *plaza = board->pageNewTab();
    ZizidoZiduraPlazaListView *list = plaza->tvNewPlaza();
    ASSERT_TRUE(loaded(list, "getSquare", 1));
    // A second page is loaded so that the list is longer than what gets saved. With 20 rows the
    // limit on the copy would not show.
    loadMore(list);
    ASSERT_TRUE(loaded(list, "getSquare", 2));
    ASSERT_EQ(list->recordArray().size(), 40);
    // Leaving the tab writes the copies: 20 posts and every top post.
    tapTab(board, ZizidoZiduraViewController::kFollowTab);
    // The copy is one JSON text in the user defaults, holding both lists under the list's own key.
    const QVariantMap saved = CommonUtil::jsonValue(platform::UserDefaults::standard().string(list->saveKey())).toMap();
    EXPECT_EQ(saved.value("squareList").toList().size(), 20);
    EXPECT_EQ(saved.value("topList").toList().size(), 3);
    // A new board (same user) shows the copy before any reply.
    nav()->popViewController(false);
    nav()->finishTransition();
    // Set before the second board exists, so none of its requests can succeed and the rows checked
    // below can come from the saved copy alone.
    standin().setReply("getSquare", QVariantMap{{"success", false}, {"msg", "维护中"}});
    ZizidoZiduraViewController *again = openBoard();
    tapTab(again, ZizidoZiduraViewController::kPlazaTab);
    ZizidoZiduraPlazaListView *restored = again->pageNewTab()->tvNewPlaza();
    // Checked without waiting, because the copy must be on screen before the reply comes in.
    EXPECT_EQ(restored->recordArray().size(), 20);
    EXPECT_EQ(restored->topArray().size(), 3);
    // A refused refresh keeps the list and the last time.
    const QString lastTime = platform::UserDefaults::standard().string(restored->lastTimeKey());
    // The total runs across both boards: the first made a refresh and a load-more, so the second
    // board's refresh is request 3.
    ASSERT_TRUE(loaded(restored, "getSquare", 3));
    EXPECT_EQ(restored->recordArray().size(), 20);
    EXPECT_EQ(platform::UserDefaults::standard().string(restored->lastTimeKey()), lastTime);
}

TEST_F(CommunityBoardTest, PlazaAppliesTheThreadsHandBackToTheListThatOpenedThePost)
{
    ZizidoZiduraViewController *board = openBoard();
    tapTab(board, ZizidoZiduraViewController::kPlazaTab);
    ZizidoZiduraNewTabViewController *plaza = board->pageNewTab();
    ZizidoZiduraPlazaListView *list = plaza->tvNewPlaza();
    ASSERT_TRUE(loaded(list, "getSquare", 1));
    ASSERT_TRUE(loaded(plaza->tvMyStock(), "getUserStockSquare", 1));
    // Open the third new post, then hand back as the thread does: counts and like.
    const qint64 opened = list->recordArray().at(2).squareId;
    // Section 1 holds the new posts and section 0 the top posts, so this path is the third new
    // post, the one whose id was just read.
    list->didSelectRowAtIndexPath(list->tvPlaza()->tableView(), ui::IndexPath(1, 2));
    nav()->finishTransition();
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaDetailId).toString(), QString::number(opened));
    // The plain screen used as the thread writes nothing, so the test puts the values into the
    // shared store itself. They must be there before the pop, because the list picks them up when
    // its screen comes back.
    zizidozidura::put(zizidozidura::PlazaSelectRowCommentNum, 17);
    zizidozidura::put(zizidozidura::PlazaSelectRowGoodNum, 9);
    zizidozidura::put(zizidozidura::PlazaSelectRowMyGood, true);
    nav()->popViewController(false);
    nav()->finishTransition();
    EXPECT_EQ(list->recordArray().at(2).followNum, 17);
    EXPECT_EQ(list->recordArray().at(2).goodNum, 9);
    EXPECT_TRUE(list->recordArray().at(2).isGood);
    // The values must be gone once applied. If they stayed, the next return from a thread would
    // apply them again, perhaps to another list.
    EXPECT_FALSE(zizidozidura::value(zizidozidura::FromNewTab).isValid());
    EXPECT_FALSE(zizidozidura::value(zizidozidura::PlazaSelectRow).isValid());
    // A deleted top post leaves the top posts only.
    const qsizetype posts = list->recordArray().size();
    list->didSelectRowAtIndexPath(list->tvPlaza()->tableView(), ui::IndexPath(0, 1));
    nav()->finishTransition();
    // The value is the row that was opened, here the second top post. The section comes from what
    // the list remembered on opening.
    zizidozidura::put(zizidozidura::PlazaDeleteRow, 1);
    nav()->popViewController(false);
    nav()->finishTransition();
    EXPECT_EQ(list->topArray().size(), 2);
    EXPECT_EQ(list->recordArray().size(), posts);
    // A deleted my-stock post leaves the my-stock list only.
    ZizidoZiduraPlazaListView *mine = plaza->tvMyStock();
    const qsizetype myPosts = mine->recordArray().size();
    ASSERT_GT(myPosts, 1);
    mine->didSelectRowAtIndexPath(mine->tvPlaza()->tableView(), ui::IndexPath(1, 0));
    nav()->finishTransition();
    // Row 0 is a valid row, so a stored 0 has to be told apart from a missing value. A plain truth
    // test would ignore this deletion.
    zizidozidura::put(zizidozidura::PlazaDeleteRow, 0);
    nav()->popViewController(false);
    nav()->finishTransition();
    EXPECT_EQ(mine->recordArray().size(), myPosts - 1);
    EXPECT_EQ(list->recordArray().size(), posts);
}

TEST_F(CommunityBoardTest, MeTabShowsItsCountsAndTheBadgesClear)
{
    // The poll's counts as the home screen leaves them.
    zizidozidura::put(zizidozidura::MyTabMsgNum, "12");
    // Both counts are stored before the board is opened, since its tabs are expected to show them
    // at once.
    zizidozidura::put(zizidozidura::FollowNewNum, "3");
    ZizidoZiduraViewController *board = openBoard();
    QList<QMXTabBarItem *> items = board->tabBarView()->items();
    EXPECT_EQ(items.at(2)->badgeValue(), "12");
    // A null string means no badge, while an empty but non-null string is still one. The follow
    // tab is tested with isNull() because its dot need not carry a number.
    EXPECT_FALSE(items.at(0)->badgeValue().isNull());
    // The follow tab's refresh clears its dot.
    ASSERT_TRUE(followLoaded(board->pageFollowTab(), 1));
    EXPECT_TRUE(items.at(0)->badgeValue().isNull());
    EXPECT_FALSE(zizidozidura::value(zizidozidura::FollowNewNum).isValid());
    tapTab(board, ZizidoZiduraViewController::kMyTab);
    ZizidoZiduraMyTabViewController *me = board->pageMyTab();
    ASSERT_TRUE(qmxtest::waitFor([&] { return me->myInfoFinish(); }, 15000));
    EXPECT_EQ(me->atMyNum(), QString::number(this->board->fanCount(userId)));
    // Guards the comparison above: with no fans in the seed, an unset or default count could pass
    // as well.
    EXPECT_NE(me->atMyNum(), "0");
    EXPECT_FALSE(me->msgNum().isEmpty());
    qmxtest::wait(200);
    qmxtest::screenshot(board, "community_me_tab");
    // My messages were read: the count and the tab's badge go.
    zizidozidura::put(zizidozidura::CleanMyTabMsgNum, true);
    // The flag takes effect when the me tab appears again, so the test leaves the tab and comes
    // back.
    tapTab(board, ZizidoZiduraViewController::kFollowTab);
    tapTab(board, ZizidoZiduraViewController::kMyTab);
    EXPECT_TRUE(me->msgNum().isEmpty());
    EXPECT_TRUE(items.at(2)->badgeValue().isNull());
    // "我的贴子" opens my posts, titled with my name once the list knows it.
    me->didSelectRowAtIndexPath(me->tvResult(), ui::IndexPath(1, 2));
    nav()->finishTransition();
    auto *posts = qobject_cast<ZizidoZiduraPlazaAllCreateViewController *>(nav()->topViewController());
    ASSERT_TRUE(posts);
    EXPECT_EQ(posts->userId(), userId);
    // The user id is handed over through the shared store and has to be cleared by the screen that
    // takes it, or a later screen could pick it up.
    EXPECT_FALSE(zizidozidura::value(zizidozidura::PlazaUserId).isValid());
    ASSERT_TRUE(loaded(posts->myView(), "getUserSquare", 1));
    EXPECT_FALSE(posts->myView()->recordArray().isEmpty());
    EXPECT_EQ(posts->lbTitle()->text(), posts->myView()->recordArray().first().userName + "的贴子");
    // "我的评论" opens my comments.
    nav()->popViewController(false);
    nav()->finishTransition();
    const int screens = nav()->count();
    me->didSelectRowAtIndexPath(me->tvResult(), ui::IndexPath(1, 3));
    nav()->finishTransition();
    EXPECT_EQ(nav()->count(), screens + 1);
    // Compares the class by its meta-object name, so its header is not needed. The QByteArray
    // makes this a comparison of text and not of two pointers.
    EXPECT_EQ(nav()->topViewController()->metaObject()->className(), QByteArray("ZizidoZiduraMyCommentVC"));
}

TEST(CommunityMeTabBadge, FrameByCount)
{
    // Zero, an empty text and a text that is no number all give an empty frame, which means no
    // badge.
    EXPECT_TRUE(ZizidoZiduraMyTabViewController::badgeFrame("0").isEmpty());
    EXPECT_TRUE(ZizidoZiduraMyTabViewController::badgeFrame("").isEmpty());
    EXPECT_TRUE(ZizidoZiduraMyTabViewController::badgeFrame("x").isEmpty());
    for (const QString &count : {QStringLiteral("1"), QStringLiteral("12")}) {
        const QRect frame = ZizidoZiduraMyTabViewController::badgeFrame(count);
        // The right edge is the same for both counts, so a wider badge grows to the left.
        EXPECT_EQ(frame.right() + 1, 290) << count.toStdString();
        EXPECT_EQ(frame.top(), 15);
        EXPECT_EQ(frame.height(), 13);
        EXPECT_GE(frame.width(), 12);
    }
    // Widths are whole numbers, so greater than the width minus one means at least as wide. Equal
    // widths pass, as a minimum width may cover both counts.
    EXPECT_GT(ZizidoZiduraMyTabViewController::badgeFrame("12").width(),
              ZizidoZiduraMyTabViewController::badgeFrame("1").width() - 1);
}

TEST(CommunityFollowRows, KindsTextsAndHeights)
{
    // Replaces the font-based measure so that heights are the same on each machine: 18 per line,
    // one line more than the whole twenties of characters, with maxLines 0 or below meaning no
    // limit. The 70 characters of longSay give 70 / 20 + 1 = 4 lines, cut to 3, so 54.
    followfeed::setTextMeasure([](const QString &text, qreal, qreal, int maxLines) {
        const int lines = int(text.size() / 20) + 1;
        return qreal(18 * (maxLines > 0 ? std::min(lines, maxLines) : lines));
    });
    MLEmojiLabel label;
    struct Case {
        int type;
        QString squareType;
        QString content;
        QString say;
        QString cell;
        double height;
    };
    const QString longSay(70, QChar(0x6da8)); // four lines, capped at three
    // Sums are written out by part. With no content the row starts with 20, giving 126 for the
    // first case. With content that 20 gives way to one measured line plus 3, so the second case
    // is 18 + 3 + 45 + 40 + 54 + 3 = 163.
    const QList<Case> cases = {
        {0, "text", "", "短", followfeed::TextCellName, 20 + 45 + 40 + 18 + 3},
        {1, "text", "评论内容", longSay, followfeed::TextCellName, 18 + 3 + 45 + 40 + 54 + 3},
        {2, "img", "", "", followfeed::ImageCellName, 20 + 45 + 110},
        {4, "share", "", "", followfeed::ShareCellName, 20 + 45 + 120},
        {3, "", "", "", followfeed::UserCellName, 20 + 45 + 110},
    };
    for (const Case &c : cases) {
        QVariantMap json{{"type", c.type}, {"content", c.content}};
        if (!c.squareType.isEmpty())
            json.insert("squareChildItem", QVariantMap{{"type", c.squareType}, {"say", c.say}});
        else
            json.insert("userChildItem", QVariantMap{{"userId", 10005}, {"userName", "老周看盘"}});
        ZizidoZiduraFollowEntity item;
        item.initWithJson(json);
        EXPECT_EQ(followfeed::cellIdentifier(item), c.cell) << c.type;
        EXPECT_DOUBLE_EQ(followfeed::measure(item, &label), c.height) << c.type;
    }
    // The measure is shared by the whole followfeed namespace, so it is put back before other
    // tests lay out rows.
    followfeed::setTextMeasure({});
    EXPECT_EQ(followfeed::stockAgeText(4), "老股灰");
    EXPECT_EQ(followfeed::stockAgeText(9), "未填写");
    EXPECT_EQ(followfeed::styleText(2), "中线波段型");
    EXPECT_EQ(followfeed::styleText(0), "未填写");
    // Only parameters naming a post open the thread.
    EXPECT_EQ(ZizidoZiduraFollowViewController::squareIdOfParams(R"({"squareId":5000000001})"), 5000000001LL);
    EXPECT_EQ(ZizidoZiduraFollowViewController::squareIdOfParams(R"({"squareId":"12"})"), 0);
    EXPECT_EQ(ZizidoZiduraFollowViewController::squareIdOfParams("[1]"), 0);
    EXPECT_EQ(ZizidoZiduraFollowViewController::squareIdOfParams("not json"), 0);
}

TEST_F(CommunityBoardTest, FollowFeedSurvivesBadReplies)
{
    // A list where an object is expected. It is set before the board opens because opening already
    // sends the first request.
    standin().setReply("findHomeList", QVariantList{1, 2});
    ZizidoZiduraViewController *board = openBoard();
    ZizidoZiduraFollowViewController *follow = board->pageFollowTab();
    ASSERT_TRUE(followLoaded(follow, 1));
    EXPECT_TRUE(follow->recordArray().isEmpty());
    // A failed load does not count as a refresh.
    EXPECT_EQ(follow->refreshTimes(), 0);
    EXPECT_EQ(takeToast(), "获取数据失败，网络不给力!");
    // Items without their post or user still make rows, and nothing else breaks.
    standin().setReply("findHomeList", QVariantMap{{"success", true},
                                                   {"list", QVariantList{QVariantMap{{"type", 1}, {"content", "\"%😀"}},
                                                                         "text", QVariant()}}});
    follow->selfAuroRefresh();
    ASSERT_TRUE(followLoaded(follow, 2));
    // Of the three entries the object alone becomes a row. The bare text and the null are skipped.
    ASSERT_EQ(follow->recordArray().size(), 1);
    follow->tvResult()->reloadData();
    // A damaged saved copy is ignored.
    platform::UserDefaults::standard().setString(follow->saveKey(), "{\"list\":");
    EXPECT_EQ(follow->refreshCursor(), "0");
}

TEST_F(CommunityBoardTest, TopicPickerSectionsStaleRepliesAndHistory)
{
    auto *picker = new ZizidoZiduraInsertTopicVC;
    host->navigationController()->pushViewController(picker, false);
    nav()->finishTransition();
    picker->resize(320, 568);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !picker->hotTopicArray().isEmpty(); }, 15000));
    EXPECT_EQ(picker->sectionCount(), 4);
    picker->searchBar()->setText("600");
    EXPECT_EQ(picker->sectionCount(), 2);
    // The typed text, put between two hash signs, is the first row at once, without waiting for
    // the server.
    EXPECT_EQ(picker->topicArray().first(), "#600#");
    EXPECT_FALSE(picker->stockArray().isEmpty());
    EXPECT_LE(picker->stockArray().size(), 5);
    EXPECT_TRUE(picker->stockArray().first().startsWith("$"));
    qmxtest::wait(200);
    qmxtest::screenshot(picker, "community_topic_picker_search");
    // A reply for an earlier text is dropped.
    picker->searchBar()->setText("涨");
    // The reply is handed in together with the text it was asked for. That text is "600" while the
    // box now holds "涨", so its topic must not appear.
    picker->searchTopicReply("600", QVariantMap{{"topicName", QVariantList{"#600亿#"}}});
    EXPECT_EQ(picker->topicArray(), QStringList{"#涨#"});
    picker->searchTopicReply("涨", QVariantMap{{"topicName", QVariantList{"#涨停#"}}});
    EXPECT_EQ(picker->topicArray(), (QStringList{"#涨#", "#涨停#"}));
    // Clearing brings back the history and hot sections.
    picker->searchBar()->setText("");
    EXPECT_EQ(picker->sectionCount(), 4);
    // The history keeps its 20 newest and shows five, newest first.
    QVariantMap history;
    // Adding 10 keeps the seconds at two digits, from 10 for #t0# to 34 for #t24#, so the times
    // have equal width and sort correctly as text. The map itself is sorted by topic, so newest
    // first has to come from the values.
    for (int i = 0; i < 25; ++i)
        history.insert(QStringLiteral("#t%1#").arg(i), QStringLiteral("202401011200%1").arg(i + 10));
    // Stored before the second picker is created, so that it finds the history when it starts.
    platform::UserDefaults::standard().setValue(picker->historyKey(), history);
    auto *second = new ZizidoZiduraInsertTopicVC;
    host->navigationController()->pushViewController(second, false);
    nav()->finishTransition();
    EXPECT_EQ(second->historyArray(), (QStringList{"#t24#", "#t23#", "#t22#", "#t21#", "#t20#"}));
    second->chooseText("#最新#");
    nav()->finishTransition();
    const QVariantMap kept = platform::UserDefaults::standard().map(second->historyKey());
    // Choosing a topic makes 26 entries, and the 20 newest stay: the chosen one with the current
    // time, then #t24# down to #t6#. So #t5# is the newest entry to be dropped.
    EXPECT_EQ(kept.size(), 20);
    EXPECT_TRUE(kept.contains("#最新#"));
    EXPECT_FALSE(kept.contains("#t5#"));
    // Search mode opened the topic's posts, titled with the topic.
    auto *topic = qobject_cast<ZizidoZiduraSearchTopicVC *>(nav()->topViewController());
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->topicName(), "#最新#");
}

TEST_F(CommunityBoardTest, InsertModeHandsTheTopicToItsDelegate)
{
    struct Recorder : ZizidoZiduraInsertTopicDelegate {
        QStringList inserted;
        QList<bool> dismissed;
        void insertTopicForString(const QString &text) override { inserted << text; }
        void dismissTopicViewController(bool chosen) override { dismissed << chosen; }
    } recorder;
    auto *picker = new ZizidoZiduraInsertTopicVC;
    picker->setDelegate(&recorder);
    picker->setTitleText("插入话题");
    host->presentViewController(picker, false);
    picker->resize(320, 568);
    picker->searchBar()->setText("涨");
    EXPECT_TRUE(picker->stockArray().isEmpty());
    // The typed text gives one row at once, so a second row is the sign that the server's reply
    // has been applied.
    ASSERT_TRUE(qmxtest::waitFor([&] { return picker->topicArray().size() > 1; }, 15000));
    // The typed text first, then the board's topics that contain it (none twice).
    EXPECT_EQ(picker->topicArray().first(), "#涨#");
    EXPECT_TRUE(picker->topicArray().contains("#涨停#"));
    // A copy, because removeDuplicates() changes the list it is called on. It returns how many
    // entries it removed, so 0 means none was repeated.
    QStringList rows = picker->topicArray();
    EXPECT_EQ(rows.removeDuplicates(), 0);
    qmxtest::wait(200);
    qmxtest::screenshot(picker, "community_topic_picker_insert");
    picker->chooseText("#涨停#");
    // The dismissal is reported after chooseText may have returned, so the test waits for it
    // before reading the record. Comparing whole lists also shows that each call came exactly
    // once.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !recorder.dismissed.isEmpty(); }, 5000));
    EXPECT_EQ(recorder.inserted, QStringList{"#涨停#"});
    EXPECT_EQ(recorder.dismissed, QList<bool>{true});
}

TEST_F(CommunityBoardTest, StandinPollCountsComeFromTheBoard)
{
    // The last argument is the time after which posts count, so "0" lets in all of them. The home
    // screen's poll gets its numbers from the same function.
    const QVariantMap counts = home_poll::countsOf(*accounts, userId, nullptr, board.get(), "0");
    EXPECT_EQ(counts.value("squareMyMsgCount").toInt(), board->unreadNotices(userId));
    const int all = counts.value("squareAtCount").toInt();
    EXPECT_GT(all, 0);
    // Nothing is newer than now.
    const QString now = QDateTime::currentDateTime().addDays(1).toString("yyyyMMddHHmmss");
    EXPECT_EQ(home_poll::countsOf(*accounts, userId, nullptr, board.get(), now).value("squareAtCount").toInt(), 0);
    board->markNoticesRead(userId);
    EXPECT_EQ(board->unreadNotices(userId), 0);
    EXPECT_EQ(board->hotTopics().size(), 8);
    for (const QString &t : board->searchTopics("涨"))
        EXPECT_TRUE(t.contains("涨"));
}
