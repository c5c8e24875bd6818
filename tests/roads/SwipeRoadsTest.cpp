// Rows swiped with a mouse, as a user drags them: slowly, 150 points to the left, through the list's
// viewport. A kept community post shows its delete key and goes when it is tapped (with the list in
// edit mode or not, and in edit mode also through the row's delete control); a waiting friend
// request shows its key and is ignored, without opening the friend's page; an up-and-down drag on
// the same rows still scrolls the list.
#include "RoadFixture.h"

#include "friends/FriendListController.h"
#include "friends/MyFriendTableView.h"
#include "friends/NewReqFriendListController.h"
#include "home/FavoritesForZizidoZiduraViewController.h"
#include "home/MyFavoritesViewController.h"
#include "platform/Palette.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QImage>
#include <QPushButton>

#include <cstdlib>

namespace {

using namespace roads;

class SwipeRoadsTest : public RoadFixture {
protected:
    // A slow drag of `dx` points to the left (and `dy` down) from the middle of a row.
    static void swipeRow(ui::TableView *table, const ui::IndexPath &row, int dx = 150, int dy = 0)
    {
        // Row rectangles are in content coordinates, so the content offset is taken off to get the
        // viewport point that the drag needs.
        const QRectF r = table->rectForRowAtIndexPath(row).translated(-table->contentOffset());
        // Starting 60 right of the middle leaves room for the travel: in a row 320 wide, a drag of
        // 150 runs from x 220 to x 70 and stays inside the row.
        const QPoint from(int(r.center().x()) + 60, int(r.center().y()));
        qmxtest::drag(table->viewport(), from, from + QPoint(-dx, dy), 15, 750);
    }
    static ui::TableView *tableIn(QWidget *screen)
    {
        // Takes the first table found under the screen, or null if it has none, so callers that
        // dereference the result rely on the screen holding a table.
        const QList<ui::TableView *> tables = qmxtest::findAll<ui::TableView>(screen);
        return tables.isEmpty() ? nullptr : tables.first();
    }

    // Home → 我的 → 我的收藏 → 社区收藏: the community favourites, their first page listed.
    FavoritesForZizidoZiduraViewController *openCommunityFavourites(HomeViewController *home)
    {
        openMenuItem(home, QStringLiteral("我的"));
        QWidget *entry = nullptr;
        // The condition also stores the widget it finds. Fatal assertions can't be used in a
        // function that returns a value, so a failure is recorded here, null is returned, and the
        // test stops on its own ASSERT.
        EXPECT_TRUE(qmxtest::waitFor(
            [&] { return (entry = qmxtest::findByText(home->mainLeftMenuView(), QStringLiteral("我的收藏"))) != nullptr; },
            kScreenMs));
        if (!entry)
            return nullptr;
        // The entry can be found by its text while the menu is still moving, so the tap waits
        // until the animations have ended.
        qmxtest::waitForAnimations(home, kScreenMs);
        qmxtest::tap(entry);
        auto *favourites = waitForTop<MyFavoritesViewController>(QStringLiteral("MyFavoritesViewController"));
        EXPECT_NE(favourites, nullptr) << "on " << topName().toStdString();
        return favourites ? openCommunityFavourites(favourites) : nullptr;
    }
    // 我的收藏 → 社区收藏.
    FavoritesForZizidoZiduraViewController *openCommunityFavourites(MyFavoritesViewController *favourites)
    {
        QWidget *name = nullptr;
        EXPECT_TRUE(qmxtest::waitFor(
            [&] { return (name = qmxtest::findByText(favourites, QStringLiteral("社区收藏"))) != nullptr; }, kScreenMs));
        if (!name)
            return nullptr;
        // Read before the tap, so that only a page asked for by this opening counts. The swipe
        // test opens the list repeatedly, and requests from an earlier opening would otherwise
        // satisfy the wait below.
        const int pagesAsked = standin().requestCount(QStringLiteral("getFavorSquare"));
        // The label and its button share a suffix in their object names: "favoriteName2" gives
        // "2", which leads to "favoriteButton2".
        const QString index = name->objectName().mid(QStringLiteral("favoriteName").size());
        qmxtest::tap(qmxtest::findByObjectName(favourites, QStringLiteral("favoriteButton") + index));
        auto *posts = waitForTop<FavoritesForZizidoZiduraViewController>(QStringLiteral("FavoritesForZizidoZiduraViewController"));
        EXPECT_NE(posts, nullptr) << "on " << topName().toStdString();
        if (!posts)
            return nullptr;
        ui::TableView *table = tableIn(posts);
        // The kept copy shows at once; the server's first page replaces it, and the pull header
        // that shows meanwhile goes away.
        EXPECT_TRUE(table && qmxtest::waitFor(
                                 [&] {
                                     // A higher count tells only that the page was asked for; the
                                     // row, inset and motion conditions make sure the list is also
                                     // filled and at rest before anything is measured on it. At
                                     // least three rows guarantees that the second row exists for
                                     // the swipe.
                                     return standin().requestCount(QStringLiteral("getFavorSquare")) > pagesAsked
                                         && table->numberOfRowsInSection(1) >= 3 && table->contentInset().top == 0
                                         && !table->isDecelerating() && !table->isScrollAnimating();
                                 },
                                 kScreenMs));
        qmxtest::wait(300);
        return posts;
    }

    // The pixels of the delete controls' red in the left strip of a row, where the control sits in
    // edit mode, as the window shows them.
    int redAtTheLeftOf(ui::TableView *table, const ui::IndexPath &row) const
    {
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(row);
        // With -1 for a row that has no cell, both the "greater than 0" and the "equals 0" checks
        // of the callers fail instead of passing by accident.
        if (!cell)
            return -1;
        // The whole window is grabbed, not the cell, so that anything drawn over the row is
        // counted too.
        const QImage shot = window()->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        const QRect strip(cell->mapTo(window(), QPoint(0, 0)), QSize(40, cell->height()));
        const QColor red = ui::colors::destructive;
        int n = 0;
        // The strip is in logical points and the image in device pixels. At a ratio of 2, a strip
        // from 0 to 39 is scanned from pixel 0 to 78.
        for (int y = int(strip.top() * dpr); y <= int(strip.bottom() * dpr); ++y)
            for (int x = int(strip.left() * dpr); x <= int(strip.right() * dpr); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Adds 1 when the three channel differences sum to less than 30, which lets
                // blended edge pixels count: differences of 10, 10 and 9 match, 10, 10 and 10 do
                // not.
                n += std::abs(c.red() - red.red()) + std::abs(c.green() - red.green()) + std::abs(c.blue() - red.blue()) < 30;
            }
        return n;
    }

    // Deletions of favourites the stand-in has been asked for.
    int deletions() const { return standin().requestCount(QStringLiteral("deleteRecords")); }

    // Taps the delete key of the row that shows it; answers the rows of `section` afterwards.
    void tapDeleteKey(ui::TableView *table, const ui::IndexPath &row, const QString &toast)
    {
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(row);
        // A fatal failure here leaves only this helper, not the test that called it, which is why
        // callers look at HasFatalFailure() afterwards.
        ASSERT_NE(cell, nullptr);
        QPushButton *key = cell->deleteConfirmationButton();
        ASSERT_NE(key, nullptr);
        // QRect::right() is the last column inside the rectangle, so in a cell 320 wide the key
        // has fully arrived when its right edge is 319. Tapping earlier could miss a key that is
        // still sliding in.
        ASSERT_TRUE(qmxtest::waitFor([&] { return key->isVisible() && key->geometry().right() == cell->width() - 1; }, kScreenMs));
        qmxtest::tap(key);
        EXPECT_TRUE(qmxtest::waitFor([&] { return toastText() == toast; }, kScreenMs)) << toastText().toStdString();
    }
};

TEST_F(SwipeRoadsTest, AKeptPostSwipedLeftShowsItsDeleteKeyAndGoes)
{
    const struct {
        const char *name;
        bool editing;
    } cases[] = {{"in edit mode", true}, {"out of edit mode", false}};
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    FavoritesForZizidoZiduraViewController *posts = openCommunityFavourites(home);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(posts, nullptr);
        ui::TableView *table = tableIn(posts);
        if (c.editing) {
            qmxtest::tap(qmxtest::findByText(posts, QStringLiteral("编辑")));
            ASSERT_TRUE(table->isEditing());
        }
        const int rows = table->numberOfRowsInSection(1);
        const int asked = deletions();
        // Section first, then row: the kept posts are in section 1, and this is the second of
        // them.
        const ui::IndexPath second(1, 1);
        const QPointF offset = table->contentOffset();
        if (c.editing) {
            // Shows that the red count does detect the control, without which the zero expected
            // after the swipe would prove nothing.
            EXPECT_GT(redAtTheLeftOf(table, second), 0) << "the row's delete control does not show";
        }
        swipeRow(table, second);
        EXPECT_EQ(topName(), "FavoritesForZizidoZiduraViewController") << "the swipe opened nothing";
        ASSERT_EQ(table->indexPathShowingDeleteConfirmation(), second);
        EXPECT_EQ(table->contentOffset(), offset) << "a sideways drag does not scroll";
        if (c.editing) {
            // The row has slid aside for its key, and its control with it: nothing red is left over
            // the post's text.
            ui::TableViewCell *cell = table->cellForRowAtIndexPath(second);
            ASSERT_NE(cell, nullptr);
            // The red is counted only once the key is in its final place, since during the slide
            // the control may still be partly in the strip.
            ASSERT_TRUE(qmxtest::waitFor(
                [cell] {
                    QPushButton *key = cell->deleteConfirmationButton();
                    return key && key->isVisible() && key->geometry().right() == cell->width() - 1;
                },
                kScreenMs));
            EXPECT_EQ(redAtTheLeftOf(table, second), 0) << "the delete control stays over the swiped row";
        }
        qmxtest::screenshot(window(), QStringLiteral("roads_kept_post_swiped_%1").arg(c.editing ? "editing" : "browsing"));
        tapDeleteKey(table, second, QStringLiteral("删除成功"));
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(qmxtest::waitFor([&] { return table->numberOfRowsInSection(1) == rows - 1; }, kScreenMs));
        // Exactly one more request: neither the swipe nor the tap may send a second one.
        EXPECT_EQ(deletions(), asked + 1);
        // Leaving and reopening the page sets up the next case, which never switches edit mode off
        // itself and depends on starting from a newly opened list.
        posts->backAction();
        auto *favourites = waitForTop<MyFavoritesViewController>(QStringLiteral("MyFavoritesViewController"));
        ASSERT_NE(favourites, nullptr);
        posts = openCommunityFavourites(favourites);
    }
}

TEST_F(SwipeRoadsTest, InEditModeEachKeptPostOffersADeleteControl)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    FavoritesForZizidoZiduraViewController *posts = openCommunityFavourites(home);
    ASSERT_NE(posts, nullptr);
    ui::TableView *table = tableIn(posts);
    // Looks the cell up afresh on each call and gives null for a missing cell, a missing control
    // and a hidden one alike, so "no control" holds whether it was never made or only put away.
    const auto controlOf = [table](int row) -> QWidget * {
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(1, row));
        QWidget *control = cell ? cell->findChild<QWidget *>(QStringLiteral("deleteControl")) : nullptr;
        return control && control->isVisible() ? control : nullptr;
    };
    EXPECT_EQ(controlOf(0), nullptr) << "no delete control out of edit mode";
    qmxtest::tap(qmxtest::findByText(posts, QStringLiteral("编辑")));
    // Only rows on screen are checked, and those of other sections are passed over because the
    // posts are in section 1.
    for (const ui::IndexPath &row : table->indexPathsForVisibleRows()) {
        if (row.section == 1) {
            EXPECT_NE(controlOf(row.row), nullptr) << row.row;
        }
    }
    // Counted before the control is tapped, so a control that deleted at once, without waiting for
    // the key, would show up as an extra request.
    const int asked = deletions();
    qmxtest::tap(controlOf(0));
    ASSERT_EQ(table->indexPathShowingDeleteConfirmation(), ui::IndexPath(1, 0));
    tapDeleteKey(table, ui::IndexPath(1, 0), QStringLiteral("删除成功"));
    EXPECT_EQ(deletions(), asked + 1);
    // 完成 puts the controls away.
    qmxtest::tap(qmxtest::findByText(posts, QStringLiteral("完成")));
    // The first post is gone by now, so this looks at the one that moved up into row 0.
    EXPECT_EQ(controlOf(0), nullptr);
}

TEST_F(SwipeRoadsTest, UpAndDownDragsStillScrollTheKeptPosts)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    FavoritesForZizidoZiduraViewController *posts = openCommunityFavourites(home);
    ASSERT_NE(posts, nullptr);
    ui::TableView *table = tableIn(posts);
    // Starts 60 above the viewport's bottom and moves 200 up, which raises the content offset. The
    // 10 points of leftward drift must not be taken for a swipe.
    const QPoint from(160, table->viewport()->height() - 60);
    qmxtest::drag(table->viewport(), from, from - QPoint(10, 200), 15, 600);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !table->isDecelerating(); }, kScreenMs));
    // The bound is well below the 200 points dragged, so it tells scrolling from standing still
    // without fixing the exact distance.
    EXPECT_GT(table->contentOffset().y(), 40) << "the list scrolled";
    EXPECT_FALSE(table->indexPathShowingDeleteConfirmation().isValid());
    EXPECT_EQ(topName(), "FavoritesForZizidoZiduraViewController");
}

TEST_F(SwipeRoadsTest, AFriendRequestSwipedLeftIsIgnoredWithoutOpeningTheFriend)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    openMenuItem(home, QStringLiteral("好友"));
    auto *list = waitForTop<FriendListController>(QStringLiteral("FriendListController"));
    ASSERT_NE(list, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([list] { return !list->friendTableView()->isRequestOutstanding(); }, kScreenMs));
    qmxtest::tap(qmxtest::findByText(list, NewReqFriendListController::Title));
    auto *requests = waitForTop<NewReqFriendListController>(QStringLiteral("NewReqFriendListController"));
    ASSERT_NE(requests, nullptr) << "on " << topName().toStdString();
    // Both conditions are needed: a finished request may have brought no rows, and row 0 is swiped
    // next.
    ASSERT_TRUE(qmxtest::waitFor([requests] { return requests->bReqFinished() && !requests->tableData().isEmpty(); }, kScreenMs));
    ui::TableView *table = requests->refreshTableView()->tableView();
    const qsizetype before = requests->tableData().size();
    // The 6 points of downward drift make the drag slightly slanted, and it must still count as
    // sideways.
    swipeRow(table, ui::IndexPath(0, 0), 150, 6);
    EXPECT_EQ(topName(), "NewReqFriendListController") << "a sideways drag is no tap";
    ASSERT_EQ(table->indexPathShowingDeleteConfirmation(), ui::IndexPath(0, 0));
    qmxtest::screenshot(window(), QStringLiteral("roads_friend_request_swiped"));
    tapDeleteKey(table, ui::IndexPath(0, 0), NewReqFriendListController::IgnoredText);
    ASSERT_FALSE(HasFatalFailure());
    // Counts the controller's own data, not the table's rows, so the request has to be gone from
    // the model itself.
    EXPECT_TRUE(qmxtest::waitFor([&] { return requests->tableData().size() == before - 1; }, kScreenMs));
}

} // namespace
