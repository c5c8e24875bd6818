// The thread's pop-out menu and post actions against the stand-in as the first demo account:
// like and unlike, keep and drop a favourite, report, delete an own follow and an own post, and
// the refusals; the like names and the menu's position rules as tables.
#include "PlazaThreadTestSupport.h"

#include "FavoritesStandin.h"
#include "community/ZizidoZiduraPopOutMenu.h"
#include "core/QMXUser.h"
#include "platform/AlertView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace plazatest;

namespace {

// Opens one board post chosen by a predicate and checks an action from several sides: the toast,
// the record held by the thread screen, the values left for other screens and the post on the
// board. Requests are counted per operation, so a test can tell a sent action from one that stayed
// on the screen. openPost goes first, since it fills postId, which the later board lookups use;
// idle then separates an action from the checks on its outcome.
class PlazaActionsTest : public PlazaThreadFixture {
protected:
    void SetUp() override
    {
        PlazaThreadFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // The favourites routes keep post favourites (type 2) on the board.
        favorites = installFavoritesStandin(standin(), accounts);
        favorites->setCommunity(board);
    }
    // Takes the first post in board order that has no topTitle and satisfies pick. Answers null
    // when no post fits, when the screen does not open or when its first page does not settle, so
    // callers assert the result before using it.
    ZizidoZiduraPlazaDetailViewController *openPost(const std::function<bool(const CommunityStore::Post &)> &pick)
    {
        for (const CommunityStore::Post &p : board->posts())
            if (p.topTitle.isEmpty() && pick(p)) {
                postId = p.squareId;
                // Read before the screen opens, so that loads + 1 stands for the load this call
                // causes, however many came before it.
                const int loads = requests("getSquareFollow");
                // The 3 is the row the thread is told it was opened from; deleting the post hands
                // the same number back under PlazaDeleteRow.
                ZizidoZiduraPlazaDetailViewController *thread = open(p.squareId, 3);
                return thread && settled(thread, loads + 1) ? thread : nullptr;
            }
        return nullptr;
    }
    bool idle(ZizidoZiduraPlazaDetailViewController *thread, const QString &operation, int count)
    {
        // Two conditions, because a request is counted before its answer has been handled, while
        // the progress display is also absent before the request goes out. The count is the total
        // for the operation, not an increase: a second like waits for 2.
        return qmxtest::waitFor([&] { return requests(operation) >= count && !thread->isProgressLoging(); }, 15000);
    }
    ui::AlertView *alertOn(QWidget *screen, const QString &name) const
    {
        // An alert dismissed earlier may still be a child of the screen under the same name, as
        // when a post is reported twice, so the last one found is taken.
        const QList<ui::AlertView *> alerts = screen->findChildren<ui::AlertView *>(name);
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    // The delete key of the row showing `row`.
    QPushButton *deleteKey(ZizidoZiduraPlazaDetailViewController *thread, int row)
    {
        // The row is scrolled to the top and given a moment to be laid out before its cell is
        // asked for. The result is null when the table has no cell there or when tag 502 is not a
        // push button.
        ui::TableView *table = thread->tvPlaza()->tableView();
        table->scrollToRowAtIndexPath(ui::IndexPath(0, row), ui::TableView::ScrollPosition::Top, false);
        qmxtest::wait(50);
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
        return cell ? qobject_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 502)) : nullptr;
    }

    // The squareId of the post openPost picked last. Tests look the post up by this id after an
    // action instead of keeping a pointer, because the board may have deleted it by then.
    qint64 postId = 0;
    std::shared_ptr<FavoritesStandin> favorites;
};

} // namespace

// Checks the comma-separated like names as pure functions. Liking puts the name in front without
// looking for it in the list; unliking removes the entries equal to it as a whole, wherever they
// stand.
TEST(PlazaActionNames, LikeAndUnlikeByWholeEntries)
{
    struct Case {
        const char *names;
        const char *me;
        const char *liked;
        const char *unliked;
    };
    // With 李 as the user, "小李,张三,李" becomes "小李,张三" on unlike: 小李 merely contains the name and
    // stays. "李,张三,王五" gets a second 李 on like, so duplicates are not filtered. An empty list
    // gives "李" without a trailing comma, and an empty user name leaves the list as it was.
    const QList<Case> cases = {
        {"", "李", "李", ""},
        {"张三", "李", "李,张三", "张三"},
        {"李,张三,王五", "李", "李,李,张三,王五", "张三,王五"},
        {"张三,李,王五", "李", "李,张三,李,王五", "张三,王五"},
        {"张三,王五,李", "李", "李,张三,王五,李", "张三,王五"},
        {"小李,张三,李", "李", "李,小李,张三,李", "小李,张三"},
        {"小李,张三", "李", "李,小李,张三", "小李,张三"},
        {"张三", "", "张三", "张三"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ZizidoZiduraPlazaDetailViewController::goodNamesAfterLike(c.names, c.me), c.liked) << c.names;
        EXPECT_EQ(ZizidoZiduraPlazaDetailViewController::goodNamesAfterUnlike(c.names, c.me), c.unliked) << c.names;
    }
    // Compared as exact text, so the order of the keys and the unquoted squareId count. The id
    // 5000000007 is larger than 32 bits can hold, which would expose a conversion through a plain
    // int.
    EXPECT_EQ(ZizidoZiduraPlazaDetailViewController::favoriteParams("5000000007"),
              R"({"cls":"com.pellum.square.MyStoreActivity","squareId":5000000007,"pview":"ZizidoZiduraPlazaDetailViewController","pkg":"com.pellum"})");
}

TEST(PlazaMenuRows, ItemsSpreadAroundTheStartKey)
{
    // Declared before the menu and therefore destroyed after it; a Qt parent that went first would
    // delete its child, which here lives on the stack.
    QWidget host;
    host.resize(320, 568);
    // The point is the centre of the start key. At 568 + 35 = 603 a key 70 high reaches from 568
    // to 638, just below the bottom edge of the host.
    ZizidoZiduraPopOutMenu menu(QPoint(160, 568 + 35), "zizidozidura_menu_start",
                                {"zizidozidura_menu_like_normal", "zizidozidura_menu_keep_normal",
                                 "zizidozidura_menu_follow", "zizidozidura_menu_comment"},
                                &host);
    EXPECT_EQ(menu.centre(), QPoint(160, 603));
    EXPECT_EQ(menu.startButton()->size(), QSize(70, 70));
    for (int i = 0; i < 4; ++i) {
        // Offsets are whole pixels, so the distance can only come near 80: rounding both
        // coordinates by up to half a pixel shifts it by about 0.71, within the tolerance of 1.0.
        // A negative y lies above the start key.
        const QPoint o = ZizidoZiduraPopOutMenu::itemOffset(i, 4);
        EXPECT_NEAR(std::hypot(o.x(), o.y()), 80, 1.0) << i;
        EXPECT_LT(o.y(), 0) << i;
        EXPECT_EQ(menu.itemButton(i)->size(), QSize(50, 50));
    }
    // Starts at -1, which is no item index, so the later 2 can only come from the callback. The
    // tap also folds the menu again, which the disabled check at the end builds on.
    int tapped = -1;
    menu.setItemClicked([&](int i) { tapped = i; });
    menu.unfold();
    EXPECT_TRUE(menu.isUnfolded());
    menu.itemButton(2)->click();
    EXPECT_EQ(tapped, 2);
    EXPECT_FALSE(menu.isUnfolded());
    menu.setItemImage(0, "zizidozidura_menu_like_select");
    EXPECT_EQ(menu.itemImage(0), "zizidozidura_menu_like_select");
    // Negative distances move up: 603 - 75 = 528.
    menu.moveVertically(-75);
    EXPECT_EQ(menu.centre(), QPoint(160, 528));
    // The menu is folded at this point, so a still folded menu afterwards shows that unfold does
    // nothing while it is disabled.
    menu.setEnabled(false);
    menu.unfold();
    EXPECT_FALSE(menu.isUnfolded());
}

TEST_F(PlazaActionsTest, TheMenuSlidesInAndFollowsTheList)
{
    ZizidoZiduraPlazaDetailViewController *thread = openPost([](const CommunityStore::Post &p) { return p.follows.size() > 40; });
    ASSERT_TRUE(thread);
    ASSERT_TRUE(thread->isAddMenuView());
    ASSERT_TRUE(qmxtest::waitFor([&] { return thread->menuIsShow(); }));
    const QPoint shown = thread->menu()->centre();
    // The centre rests 35 below the bottom edge while hidden and rises by 75, ending 40 above it.
    // Half of the 70 high key is 35, which leaves 5 pixels beneath the key.
    EXPECT_EQ(shown.y(), thread->height() + 35 - 75);
    EXPECT_TRUE(thread->menu()->isEnabled());
    struct Step {
        int y;
        bool shownAfter;
        // The expected lastPosition. It moves only when a scroll is acted on, so small movements
        // add up against the old value instead of being forgotten.
        double last;
    };
    // Down by more than 10 hides; within 10 nothing; up by more than 10 shows; the end of the list
    // and negative offsets change nothing.
    const int list = 400, content = 3000;
    // From 0, 5 is within 10 and 11 hides. From 30, 25 does nothing, while 19 is up by 11 and
    // shows. The largest offset is 3000 - 400 = 2600: 2700 lies beyond it and is ignored, and 2599
    // already counts as the end although it is 19 past 2580, whereas 2580 itself is still
    // followed.
    const QList<Step> steps = {{5, true, 0}, {11, false, 11}, {30, false, 30}, {25, false, 30}, {19, true, 19},
                               {-5, true, 19}, {2700, true, 19}, {200, false, 200}, {2580, false, 2580}, {2599, false, 2580}};
    for (const Step &s : steps) {
        thread->menuScrolled(s.y, list, content);
        qmxtest::waitFor([&] { return !thread->menu()->isEnabled() ? false : true; }, 2000);
        // Leaves a slide started by this step time to end; otherwise the next step's slide would
        // be ignored and its row would fail for the wrong reason.
        qmxtest::wait(450);
        EXPECT_EQ(thread->menuIsShow(), s.shownAfter) << s.y;
        EXPECT_EQ(thread->lastPosition(), s.last) << s.y;
    }
    // A slide asked for during a slide is ignored.
    thread->hideMenuView(false);
    // The steps left the menu hidden. The call with false slides it in, and this one would slide
    // it out again if it were not dropped, so the menu has to end up shown.
    thread->hideMenuView(true);
    qmxtest::wait(450);
    EXPECT_TRUE(thread->menuIsShow());
    // A drag folds the menu and cancels the pending show; its end shows the menu 3.0 s later.
    thread->menu()->unfold();
    // The end of a drag comes before the beginning here so that a timer is running for
    // menuDragBegan to stop.
    thread->menuDragEnded();
    EXPECT_TRUE(thread->menuShowTimer()->isActive());
    EXPECT_EQ(thread->menuShowTimer()->interval(), 3000);
    thread->menuDragBegan();
    EXPECT_FALSE(thread->menuShowTimer()->isActive());
    EXPECT_FALSE(thread->menu()->isUnfolded());
    // Hidden first, so that the menu being shown later can be put down to the timer. The 5 s limit
    // leaves 2 s beyond the timer's 3.
    thread->hideMenuView(true);
    qmxtest::wait(450);
    thread->menuDragEnded();
    ASSERT_TRUE(qmxtest::waitFor([&] { return thread->menuIsShow(); }, 5000));
    thread->window()->show();
    qmxtest::wait(300);
    thread->menu()->unfold();
    qmxtest::wait(400);
    qmxtest::screenshot(thread, "community_thread_menu");
    // A touch beside the list folds it.
    thread->touchOutsideList();
    EXPECT_FALSE(thread->menu()->isUnfolded());
    thread->hideMenuView(true);
    qmxtest::wait(450);
    qmxtest::screenshot(thread, "community_thread_menu_hidden");
}

// Walks one post through like, unlike and a set of malformed answers. The post must not be liked
// by the user yet, since the same menu item toggles and the first tap is expected to like.
TEST_F(PlazaActionsTest, LikeUnlikeAndTheirRefusals)
{
    ZizidoZiduraPlazaDetailViewController *thread =
        openPost([this](const CommunityStore::Post &p) { return !p.likers.contains(userId) && p.likers.size() >= 2; });
    ASSERT_TRUE(thread);
    const auto &post = thread->plazaArray().first();
    // Count and names are copied because the like changes this record in place.
    const int before = post->goodNum;
    const QString names = post->goodNames;
    thread->menuItemClick(0);
    thread->menuItemClick(0); // ignored while the first runs
    ASSERT_TRUE(idle(thread, "updateGood", 1));
    // idle is content with one request or more, so a second one gets a little time to turn up
    // before the count is required to be exactly one.
    qmxtest::wait(100);
    EXPECT_EQ(requests("updateGood"), 1);
    EXPECT_EQ(takeToast(), "成功给贴主一个赞...");
    EXPECT_EQ(post->goodNum, before + 1);
    const QString me = thread->user() ? thread->user()->name : QString();
    EXPECT_EQ(post->goodNames, ZizidoZiduraPlazaDetailViewController::goodNamesAfterLike(names, me));
    EXPECT_EQ(thread->menu()->itemImage(0), "zizidozidura_menu_like_select");
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaSelectRowGoodNum).toInt(), before + 1);
    EXPECT_TRUE(zizidozidura::value(zizidozidura::PlazaSelectRowMyGood).toBool());
    EXPECT_TRUE(board->post(postId)->likers.contains(userId));
    thread->menuItemClick(0);
    ASSERT_TRUE(idle(thread, "updateGood", 2));
    EXPECT_EQ(takeToast(), "取消赞成功...");
    EXPECT_EQ(post->goodNum, before);
    // The user's name was put in front by the like and taken out as a whole entry by the unlike,
    // so the text must match the copy exactly.
    EXPECT_EQ(post->goodNames, names);
    EXPECT_EQ(thread->menu()->itemImage(0), "zizidozidura_menu_like_normal");
    EXPECT_FALSE(board->post(postId)->likers.contains(userId));
    // Bad answers: nothing changes, the right toast, no progress left.
    struct Bad {
        QVariant reply;
        const char *toast;
    };
    // Two updateGood requests have gone out so far; the counter is raised before each wait because
    // idle compares totals.
    int sent = 2;
    // Two kinds of failure with different toasts: an answer that is no map or has no true success,
    // and a success whose isGood is missing or is a value like 2. The count must stay put in both.
    for (const Bad &b : QList<Bad>{{QVariant(), "添加赞失败,请重试..."},
                                   {QVariantList{1}, "添加赞失败,请重试..."},
                                   {QVariantMap{{"success", false}}, "添加赞失败,请重试..."},
                                   {QVariantMap{{"success", true}, {"isGood", 2}}, "赞失败,请重试..."},
                                   {QVariantMap{{"success", true}}, "赞失败,请重试..."}}) {
        standin().setReply("updateGood", b.reply);
        thread->menuItemClick(0);
        ASSERT_TRUE(idle(thread, "updateGood", ++sent));
        EXPECT_EQ(takeToast(), b.toast);
        EXPECT_EQ(post->goodNum, before);
    }
    // The flag may also arrive as text: "1" is taken like the number and raises the count.
    standin().setReply("updateGood", QVariantMap{{"success", true}, {"isGood", "1"}});
    thread->menuItemClick(0);
    ASSERT_TRUE(idle(thread, "updateGood", ++sent));
    EXPECT_EQ(post->goodNum, before + 1);
}

// Follows one favourite through add, reload, removal and a refused removal. The predicate asks for
// a post the user has not kept, because the menu item adds or removes depending on the present
// state.
TEST_F(PlazaActionsTest, KeepAndDropAFavourite)
{
    ZizidoZiduraPlazaDetailViewController *thread = openPost([this](const CommunityStore::Post &p) {
        return !board->favoriteIdOf(userId, p.squareId).has_value() && p.follows.size() < 10;
    });
    ASSERT_TRUE(thread);
    EXPECT_FALSE(thread->isKeep());
    thread->menuItemClick(1);
    ASSERT_TRUE(idle(thread, "addMyFavoritesRecord", 1));
    EXPECT_EQ(takeToast(), "收藏帖子成功");
    EXPECT_TRUE(thread->isKeep());
    const StandinRequest sent = standin().lastRequest("addMyFavoritesRecord");
    EXPECT_EQ(sent.field("ftype"), "2");
    EXPECT_EQ(sent.field("fkey"), QString::number(postId));
    EXPECT_EQ(sent.field("params"), ZizidoZiduraPlazaDetailViewController::favoriteParams(QString::number(postId)));
    // The id comes from the board's own favourite, so the check below proves that the record took
    // over the answer's id, as decimal text, rather than just a kept flag.
    const std::optional<qint64> favorId = board->favoriteIdOf(userId, postId);
    ASSERT_TRUE(favorId);
    EXPECT_EQ(thread->plazaArray().first()->favorId, QString::number(*favorId));
    EXPECT_EQ(thread->menu()->itemImage(1), "zizidozidura_menu_keep_select");
    // The post's next page says so too.
    thread->tvPlaza()->didNoDragForLoading();
    ASSERT_TRUE(settled(thread, requests("getSquareFollow") + 1));
    EXPECT_EQ(thread->plazaArray().first()->favorId, QString::number(*favorId));
    thread->menuItemClick(1);
    ASSERT_TRUE(idle(thread, "deleteRecords", 1));
    EXPECT_EQ(takeToast(), "删除收藏帖子成功");
    EXPECT_FALSE(thread->isKeep());
    EXPECT_FALSE(board->favoriteIdOf(userId, postId).has_value());
    // A refused removal says so and keeps the state; an add without its record id keeps nothing.
    thread->menuItemClick(1);
    ASSERT_TRUE(idle(thread, "addMyFavoritesRecord", 2));
    ASSERT_TRUE(thread->isKeep());
    // Takes the add's toast away so that the one read next belongs to the refused removal.
    takeToast();
    standin().setReply("deleteRecords", QVariantMap{{"success", false}});
    thread->menuItemClick(1);
    ASSERT_TRUE(idle(thread, "deleteRecords", 2));
    EXPECT_EQ(takeToast(), "删除收藏帖子失败");
    EXPECT_TRUE(thread->isKeep());
}

// A success without the favourite's id is treated as a failure, both in the toast and in the kept
// state.
TEST_F(PlazaActionsTest, AddingAFavouriteWithoutItsIdKeepsNothing)
{
    ZizidoZiduraPlazaDetailViewController *thread = openPost([this](const CommunityStore::Post &p) {
        return !board->favoriteIdOf(userId, p.squareId).has_value();
    });
    ASSERT_TRUE(thread);
    standin().setReply("addMyFavoritesRecord", QVariantMap{{"success", true}});
    thread->menuItemClick(1);
    ASSERT_TRUE(idle(thread, "addMyFavoritesRecord", 1));
    EXPECT_EQ(takeToast(), "收藏帖子失败");
    EXPECT_FALSE(thread->isKeep());
}

// The second report of the same post is refused and must show another title and message. The post
// belongs to someone else, as the predicate demands.
TEST_F(PlazaActionsTest, ReportTwice)
{
    ZizidoZiduraPlazaDetailViewController *thread =
        openPost([this](const CommunityStore::Post &p) { return p.userId != userId; });
    ASSERT_TRUE(thread);
    thread->btnReportAction();
    ASSERT_TRUE(idle(thread, "addInform", 1));
    ui::AlertView *alert = alertOn(thread, "reportAlert");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "举报成功");
    EXPECT_FALSE(alert->message().isEmpty());
    // The first alert is closed before the second report, and alertOn then picks the newest one of
    // that name.
    alert->dismissWithClickedButtonIndex(0, false);
    qmxtest::wait(100);
    thread->btnReportAction();
    ASSERT_TRUE(idle(thread, "addInform", 2));
    alert = alertOn(thread, "reportAlert");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "举报失败");
    EXPECT_EQ(alert->message(), "您已经举报过该帖子,我们会尽快处理");
}

// Writes a follow of its own, so that there is surely one it may delete, removes it and then
// removes the whole post. The order matters, since the screen closes with the post.
TEST_F(PlazaActionsTest, DeleteAnOwnFollowThenTheOwnPost)
{
    ZizidoZiduraPlazaDetailViewController *thread =
        openPost([this](const CommunityStore::Post &p) { return p.userId == userId && p.follows.size() < 10; });
    ASSERT_TRUE(thread);
    thread->window()->show();
    thread->sendReply("先占个楼", false, QString(), 0);
    // The new follow joins the list when its answer arrives, so the size read here is still the
    // old one and one more is expected.
    const qsizetype rows = thread->plazaArray().size() + 1;
    ASSERT_TRUE(qmxtest::waitFor([&] { return thread->plazaArray().size() == rows; }, 15000));
    takeToast();
    const int floor = thread->plazaArray().last()->floor;
    const int follows = int(board->post(postId)->follows.size());
    // Cancel sends nothing.
    QPushButton *key = deleteKey(thread, int(rows) - 1);
    ASSERT_TRUE(key && key->isVisible());
    key->click();
    ui::AlertView *alert = alertOn(thread, "deleteAlert");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "删除跟贴");
    EXPECT_EQ(alert->message(), QStringLiteral("删除第%1楼的跟贴将不能恢复,是否删除?").arg(floor));
    alert->buttonAtIndex(0)->click();
    qmxtest::wait(300);
    EXPECT_EQ(requests("delFollow"), 0);
    // Cancelling also drops the remembered record, so a later deletion cannot act on this row.
    EXPECT_FALSE(thread->selectRecord());
    // The key is looked up anew because it belongs to a table cell. Button 1 confirms, button 0
    // was the cancel.
    deleteKey(thread, int(rows) - 1)->click();
    alertOn(thread, "deleteAlert")->buttonAtIndex(1)->click();
    ASSERT_TRUE(idle(thread, "delFollow", 1));
    EXPECT_EQ(takeToast(), QStringLiteral("删除%1楼跟贴成功......").arg(floor));
    EXPECT_EQ(thread->plazaArray().size(), rows - 1);
    EXPECT_EQ(int(board->post(postId)->follows.size()), follows - 1);
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaSelectRowCommentNum).toInt(), follows - 1);

    // The post: asked, deleted, the screen closes and hands back its row; the board lost it.
    const int screens = nav()->count();
    // Row 0 is the post itself, which turns the same key into a deletion of the post with its
    // follows.
    deleteKey(thread, 0)->click();
    alert = alertOn(thread, "deleteAlert");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "删除帖子和所有跟贴");
    EXPECT_EQ(alert->message(), "删除的帖子和所有跟贴都不能恢复,是否删除?");
    qmxtest::wait(300);
    qmxtest::screenshot(thread->window(), "community_thread_delete_post");
    alert->buttonAtIndex(1)->click();
    // The thread screen may be gone once the count has dropped, so the checks after this use the
    // shared value and the board, not the thread.
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->count() == screens - 1; }, 15000));
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaDeleteRow).toInt(), 3);
    EXPECT_EQ(board->post(postId), nullptr);
}

TEST_F(PlazaActionsTest, AnotherUsersDeleteIsRefusedWithItsMessage)
{
    // Another's follow under another's post: the key does not show, and the server refuses.
    ZizidoZiduraPlazaDetailViewController *thread = openPost([this](const CommunityStore::Post &p) {
        return p.userId != userId && !p.follows.isEmpty() && p.follows.first().userId != userId;
    });
    ASSERT_TRUE(thread);
    // isVisible is false for a widget whose window is hidden, so without this the two checks for
    // hidden keys would pass whatever the screen had decided.
    thread->window()->show();
    QPushButton *key = deleteKey(thread, 1);
    ASSERT_TRUE(key);
    EXPECT_FALSE(key->isVisible());
    QPushButton *postKey = deleteKey(thread, 0);
    ASSERT_TRUE(postKey);
    EXPECT_FALSE(postKey->isVisible());
    const int follows = int(board->post(postId)->follows.size());
    // click() works on a hidden button as long as it is enabled, which carries the request past
    // the screen's own rule and on to the server's refusal.
    key->click();
    ASSERT_TRUE(alertOn(thread, "deleteAlert"));
    alertOn(thread, "deleteAlert")->buttonAtIndex(1)->click();
    ASSERT_TRUE(idle(thread, "delFollow", 1));
    EXPECT_EQ(takeToast(), QStringLiteral("删除%1楼跟贴失败......").arg(thread->plazaArray().at(1)->floor));
    EXPECT_EQ(int(board->post(postId)->follows.size()), follows);
    // The refusal's message, as the route answers it.
    EXPECT_EQ(board->deleteFollow(userId, board->post(postId)->follows.first().id), "只能删除自己的跟贴或自己帖子下的跟贴");
    EXPECT_EQ(board->deleteSquare(userId, postId), "只能删除自己的帖子");
}
