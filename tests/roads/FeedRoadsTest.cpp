// The community and the friends' feed of the demo: a post of the plaza opened from the community
// board and answered through the bar under it; a friend's post of the friends' feed liked and
// commented on its row; one post of the feed opened alone by its id.
#include "RoadFixture.h"

#include "community/ZizidoZiduraMainBaseView.h"
#include "community/ZizidoZiduraNewTabViewController.h"
#include "community/ZizidoZiduraPlazaDetailViewController.h"
#include "community/ZizidoZiduraPlazaListView.h"
#include "community/ZizidoZiduraPlazaRecord.h"
#include "community/ZizidoZiduraPopOutMenu.h"
#include "community/ZizidoZiduraViewController.h"
#include "toolkit/QMXRefreshTableView.h"
#include "toolkit/QMXTabBarItem.h"
#include "toolkit/QMXTabBarView.h"
#include "friends/FriendMsgNewEntity.h"
#include "friends/NewFriendBaseView.h"
#include "friends/NewFriendCells.h"
#include "friends/NewFriendViewController.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "text/SendMsgAndFaceView.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace roads;

// Each test signs in through the fixture, walks to its screen by the helpers below and then
// compares two sides: what the user sees (the top screen, the toast) and the model objects the
// screen holds. The helpers end in waits because the lists and the answers arrive after the tap
// that asked for them.
class FeedRoadsTest : public RoadFixture {
protected:
    QString demoName() const
    {
        const auto demo = m_filled.accounts->accountByLogin(QStringLiteral("mb"), DemoAccount);
        return demo ? demo->name : QString();
    }

    // The friends' feed opened from the home screen's menu, its first page shown.
    NewFriendViewController *openFeed(HomeViewController *home)
    {
        openMenuItem(home, QStringLiteral("好友动态"));
        auto *feed = waitForTop<NewFriendViewController>(QStringLiteral("NewFriendViewController"));
        EXPECT_NE(feed, nullptr) << "on " << topName().toStdString();
        // A missing screen gives null and a screen without posts is still returned, so a caller
        // that tests the pointer learns only that the feed opened.
        if (feed) {
            // EXPECT and not ASSERT, because a fatal assertion expands to a plain return, which
            // does not compile in a function that returns a pointer.
            EXPECT_TRUE(qmxtest::waitFor([feed] { return !feed->friendView()->posts().isEmpty(); }, kScreenMs))
                << "the feed shows no post";
        }
        return feed;
    }

    // A control of a feed row, the row scrolled to the top first.
    static QWidget *rowControl(NewFriendBaseView *view, int row, int tag)
    {
        const ui::IndexPath path(view->postsSection(), row);
        view->tableView()->scrollToRowAtIndexPath(path, ui::TableView::ScrollPosition::Top, false);
        // Lets the events queued by the scroll run before the cell is asked for.
        QCoreApplication::processEvents();
        ui::TableViewCell *cell = view->tableView()->cellForRowAtIndexPath(path);
        // Null both when the row has no cell and when the cell holds no view with that tag.
        return cell ? ui::viewWithTag(cell->contentView(), tag) : nullptr;
    }

    // Types into a send bar and taps its send key.
    static void sendThroughBar(SendMsgAndFaceView *bar, const QString &text)
    {
        // A fatal assertion leaves only this helper, not the test that called it. The callers
        // therefore ask HasFatalFailure() right afterwards.
        ASSERT_NE(bar, nullptr);
        qmxtest::tap(bar->textView()->internalTextView());
        qmxtest::typeText(bar->textView()->internalTextView(), text);
        // The key is waited for after the typing, since a tap on a hidden or disabled button would
        // send nothing.
        ASSERT_TRUE(qmxtest::waitFor([bar] { return bar->btnSendMsg()->isVisible() && bar->btnSendMsg()->isEnabled(); }))
            << "no send key";
        qmxtest::tap(bar->btnSendMsg());
    }
};

TEST_F(FeedRoadsTest, ACommunityPostOpensAndTakesAComment)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    openMenuItem(home, QStringLiteral("社区"));
    auto *board = waitForTop<ZizidoZiduraViewController>(QStringLiteral("ZizidoZiduraViewController"));
    ASSERT_NE(board, nullptr) << "on " << topName().toStdString();
    // The tabs draw their titles themselves: the plaza's tab is the item titled "广场".
    QMXTabBarItem *plazaTab = nullptr;
    // Hidden items are passed over, so a tab of that title which the user cannot see is not
    // tapped.
    for (QMXTabBarItem *item : board->tabBarView()->items())
        if (item->title() == QStringLiteral("广场") && item->isVisible())
            plazaTab = item;
    ASSERT_NE(plazaTab, nullptr);
    qmxtest::tap(plazaTab);
    // Checked without a wait: the selection has to change within the tap itself.
    EXPECT_EQ(board->tabBarView()->selectedItem(), plazaTab);
    ZizidoZiduraPlazaListView *plaza = board->pageNewTab() ? board->pageNewTab()->shownList() : nullptr;
    ASSERT_NE(plaza, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([plaza] { return !plaza->recordArray().isEmpty(); }, kScreenMs)) << "the plaza is empty";

    // A copy, so the id compared later does not depend on what happens to the list while the
    // thread is open.
    const ZizidoZiduraPlazaRecord post = plaza->recordArray().first();
    // The posts are looked for in section 1 of the table, so its row 0 has to stand for the first
    // record. The squareId check further down would reveal a shift between the two.
    const ui::IndexPath first(1, 0);
    ui::TableView *table = plaza->tvPlaza()->tableView();
    table->scrollToRowAtIndexPath(first, ui::TableView::ScrollPosition::Top, false);
    ui::TableViewCell *cell = nullptr;
    // The lambda stores the cell it finds in the outer variable, so the wait and the lookup are
    // one step.
    ASSERT_TRUE(qmxtest::waitFor([&] { return (cell = table->cellForRowAtIndexPath(first)) != nullptr; }));
    qmxtest::tap(cell);
    auto *thread = waitForTop<ZizidoZiduraPlazaDetailViewController>(QStringLiteral("ZizidoZiduraPlazaDetailViewController"));
    ASSERT_NE(thread, nullptr) << "on " << topName().toStdString();
    // The record keeps the id as a number and the thread as text, hence the conversion.
    EXPECT_EQ(thread->squareId(), QString::number(post.squareId));
    // Both conditions are needed before the rows are counted: a count taken while the thread is
    // still loading would spoil the "one row more" check after the comment.
    ASSERT_TRUE(qmxtest::waitFor([thread] { return !thread->plazaArray().isEmpty() && !thread->isProgressLoging(); }, kScreenMs));
    const qsizetype rows = thread->plazaArray().size();

    const QString text = QStringLiteral("这只票我也拿着，一起坚持");
    // The reply bar waits below the screen: the pop-out menu's reply key brings it up.
    ZizidoZiduraPopOutMenu *menu = thread->menu();
    ASSERT_NE(menu, nullptr);
    // The menu takes no tap until the thread is usable.
    ASSERT_TRUE(qmxtest::waitFor([menu] { return menu->isEnabled() && menu->startButton()->isVisible(); }, kScreenMs));
    qmxtest::tap(menu->startButton());
    qmxtest::waitForAnimations(menu, kScreenMs);
    // The item buttons are asked for only once the menu has been opened and its animation is over.
    // Item 3 is the reply key.
    ASSERT_TRUE(qmxtest::waitFor([menu] { return menu->itemButton(3) && menu->itemButton(3)->isVisible(); }));
    qmxtest::tap(menu->itemButton(3));
    SendMsgAndFaceView *bar = thread->msgView();
    // The bar's rectangle is moved into window coordinates and must lie wholly inside. In a window
    // 480 high, a bar 44 high passes at y 436 (its last line is 479) and fails at 437.
    ASSERT_TRUE(qmxtest::waitFor([&] { return window()->rect().contains(QRect(bar->mapTo(window(), QPoint(0, 0)), bar->size())); }, kScreenMs))
        << "the reply bar stays at " << bar->y();
    sendThroughBar(thread->msgView(), text);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(qmxtest::waitFor([this] { return toastText() == QStringLiteral("您发表评论成功..."); }, kScreenMs))
        << toastText().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([&] { return thread->plazaArray().size() == rows + 1; }, kScreenMs));
    bool shown = false;
    // The whole thread is searched, so the test does not fix where a new comment is placed. Text
    // and author must match on the same row; the id is converted because the row holds it as a
    // number.
    for (const auto &row : thread->plazaArray())
        shown = shown || (row->say == text && row->userId == userIdOf(DemoAccount).toLongLong());
    EXPECT_TRUE(shown) << "the comment is not in the thread";
}

TEST_F(FeedRoadsTest, AFriendsFeedPostIsLikedAndCommented)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    NewFriendViewController *feed = openFeed(home);
    ASSERT_NE(feed, nullptr);
    NewFriendBaseView *view = feed->friendView();
    const QString me = userIdOf(DemoAccount);
    int row = -1;
    // Stops at the first post that is neither the demo account's own nor already liked. With an
    // own post, a liked one and an unliked friend's post in that order, row becomes 2. It stays -1
    // when nothing fits.
    for (int i = 0; i < view->posts().size() && row < 0; ++i) {
        const FriendMsgNewEntity &p = *view->posts().at(i);
        if (p.userId != me && !p.iSelectGood)
            row = i;
    }
    ASSERT_GE(row, 0) << "no friend's post to like";
    // The pointer is kept across the taps: the checks below read the like and the comment from
    // this same entity, so they rely on the view changing it in place.
    const FriendMsgNewEntityPtr post = view->posts().at(row);

    qmxtest::tap(rowControl(view, row, newfriendcells::GoodButton));
    EXPECT_TRUE(qmxtest::waitFor([this] { return toastText() == QStringLiteral("添加赞成功..."); }, kScreenMs))
        << toastText().toStdString();
    EXPECT_TRUE(post->iSelectGood);
    // The array may be null, so the pointer is tested before the contents.
    ASSERT_TRUE(post->goodArray && !post->goodArray->isEmpty());
    // The new like is expected at the front of its list, while the new comment is expected at the
    // end of its own.
    EXPECT_EQ(post->goodArray->first()->userId, me);

    // A post without a comment array counts as 0, so its first comment must bring the size to 1.
    const qsizetype comments = post->commentArray ? post->commentArray->size() : 0;
    // Looked up again through the row and not kept from before the like, so the control belongs to
    // the cell the table shows now.
    QWidget *comment = rowControl(view, row, newfriendcells::CommentButton);
    ASSERT_NE(comment, nullptr);
    qmxtest::tap(comment);
    ASSERT_TRUE(qmxtest::waitFor([view] { return view->inputBar() && view->inputBar()->isVisible(); }));
    const QString text = QStringLiteral("看好，跟一个");
    sendThroughBar(view->inputBar(), text);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(qmxtest::waitFor([this] { return toastText() == QStringLiteral("发表评论成功..."); }, kScreenMs))
        << toastText().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([&] { return post->commentArray && post->commentArray->size() == comments + 1; }, kScreenMs));
    EXPECT_EQ(post->commentArray->last()->userId, me);
    EXPECT_EQ(post->commentArray->last()->name, demoName());
    EXPECT_EQ(post->commentArray->last()->sayText(), text);
}

TEST_F(FeedRoadsTest, AFeedPostOpensAloneByItsId)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    NewFriendViewController *feed = openFeed(home);
    ASSERT_NE(feed, nullptr);
    const FriendMsgNewEntityPtr post = feed->friendView()->posts().first();
    // The parameter travels as text: a compact JSON object whose single key is msgId.
    const QString params = QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("msgId"), post->msgId}}).toJson(QJsonDocument::Compact));
    // Stored before the page is opened, so that the value is in place when the new screen comes
    // up.
    feed->putValueToParamDictionary(QStringLiteral("msg_params"), params, QStringLiteral("msg_params"));
    feed->pageToViewControllerForName(QStringLiteral("NewFriendForOneViewController"));
    auto *one = waitForTop<NewFriendForOneViewController>(QStringLiteral("NewFriendForOneViewController"));
    ASSERT_NE(one, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([one] { return !one->friendView()->posts().isEmpty(); }, kScreenMs)) << "the post is not shown";
    // Exactly one post: a screen that ignored the id and showed the whole feed would fail here
    // whenever the feed has more.
    ASSERT_EQ(one->friendView()->posts().size(), 1);
    EXPECT_EQ(one->friendView()->posts().first()->msgId, post->msgId);
    EXPECT_EQ(one->friendView()->posts().first()->sayText(), post->sayText());
}

} // namespace
