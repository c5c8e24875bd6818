/*
 * Drives a tab screen through first showing, taps, second taps, bar hiding, badges and child
 * lookup, and checks the resulting geometry, selection and painted pixels. The shared fixture
 * builds three tabs in SetUp() without showing them, so tests that need layout or taps call
 * appear() first. A recording subclass notes the indexes that reach setSelectedIndex() and can
 * stop updating pastSelectIndex, which decides how far a second tap gets. Two tests build their
 * own tab screens instead, to vary the window size, the number of tabs and the orientation masks.
 */
#include "toolkit/QMXTabBarController.h"

#include "platform/Animation.h"
#include "platform/NavigationController.h"
#include "platform/Palette.h"
#include "support/PhoneWindow.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A child screen with no content of its own; the mask given at construction is what the
// orientation test reads back through the tab screen.
class Page : public ui::ViewController {
public:
    explicit Page(int mask = ui::OrientationMaskPortrait) : m_mask(mask) {}
    int supportedInterfaceOrientations() const override { return m_mask; }

private:
    int m_mask;
};

// A tab screen that keeps pastSelectIndex current, as the screens built on it do.
class RecordingTabs : public QMXTabBarController {
public:
    // Indexes in call order, noted before the base class judges them, so a refused index is
    // recorded too.
    QList<unsigned> calls;
    bool keepPast = true;
    // The base class runs first and pastSelectIndex is written after it, so during the base call
    // it still holds the earlier tab. With keepPast off, it stays at whatever it was last set to.
    void setSelectedIndex(unsigned index) override
    {
        calls << index;
        QMXTabBarController::setSelectedIndex(index);
        if (keepPast)
            setPastSelectIndex(index);
    }
};

class TabBar : public ::testing::Test {
protected:
    // Besides the framework's own call, the looping tests call this again to start a case from a
    // fresh tab screen. Assigning tabs destroys the previous one, so item, page and nav pointers
    // read before that call must not be used after it.
    void SetUp() override
    {
        tabs = std::make_unique<RecordingTabs>();
        tabs->resize(320, 568);
        // The third tab is wrapped in a navigation controller so that there is a stack to pop and
        // a page nested one level deeper.
        nav = new ui::NavigationController(new Page);
        pages = {new Page, new Page, nav};
        tabs->setViewControllers(pages, {QStringLiteral("热门"), QStringLiteral("关注"), QStringLiteral("我的")}, {}, {});
    }
    // Plays the first appearance by hand, in the order show, load, begin, end. It makes one
    // setSelectedIndex() call of its own, which is why the tap test clears the record afterwards.
    void appear()
    {
        tabs->show();
        tabs->loadViewIfNeeded();
        tabs->beginAppearanceTransition(true, false);
        tabs->endAppearanceTransition();
    }
    QMXTabBarItem *item(int i) { return tabs->tabBarView()->items().at(i); }

    // Declared before tabs, so it is set up ahead of the tab screen and outlives it.
    qmxtest::AnimationsOff animationsOff;
    std::unique_ptr<RecordingTabs> tabs;
    // The same object as pages[2], kept with its own type for pushing and counting.
    ui::NavigationController *nav = nullptr;
    QList<ui::ViewController *> pages;
};

TEST_F(TabBar, FirstAppearanceLaysOutTheBarAndShowsTheFirstTab)
{
    appear();
    EXPECT_EQ(tabs->tabBarView()->geometry(), QRect(0, 568 - 49, 320, 49));
    EXPECT_EQ(tabs->contentView()->geometry(), QRect(0, 0, 320, 568 - 49));
    EXPECT_EQ(tabs->selectedViewController(), pages[0]);
    EXPECT_EQ(pages[0]->parentWidget(), tabs->contentView());
    EXPECT_TRUE(pages[0]->isVisible());
    EXPECT_FALSE(pages[1]->isVisible());
    EXPECT_EQ(tabs->pastSelectIndex(), 0u);
    EXPECT_TRUE(item(0)->isSelected());
    // 320 / 3 gives tabs of 107, 106 and 107 points that end at the bar's right edge.
    EXPECT_EQ(item(2)->geometry(), QRect(213, 0, 107, 49));

    // The override still hands 3 to setPastSelectIndex(), so pastSelectIndex has to be checked
    // before this call.
    tabs->setSelectedIndex(3); // out of range: nothing changes
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(tabs->selectedViewController(), pages[0]);

    // Hiding moves the bar to y 568, just below the window, and the content takes over its 49
    // points.
    tabs->setTabBarHidden(true);
    EXPECT_TRUE(tabs->tabBarView()->isHidden());
    EXPECT_EQ(tabs->tabBarView()->y(), 568);
    EXPECT_EQ(tabs->contentView()->height(), 568);
}

TEST_F(TabBar, TouchDownOnTabsSelectsAndRetapsFollowPastSelectIndex)
{
    struct Case {
        bool keepPast;
        QList<int> taps;
        QList<unsigned> calls; // after the first-appearance call
        unsigned selected;
    } cases[] = {
        {true, {1}, {1}, 1},
        {true, {1, 1}, {1, 1}, 1}, // a second tap on the current tab reaches setSelectedIndex again
        {false, {1, 1}, {1}, 1},   // pastSelectIndex still 0: the second tap stops at the pop
        {false, {0}, {0}, 0},      // tap on the first tab with pastSelectIndex 0
        {true, {2, 0}, {2, 0}, 0},
    };
    for (const Case &c : cases) {
        // Cases must not inherit the selection or pastSelectIndex of the one before.
        SetUp();
        appear();
        // Set only after appear(), so the first appearance has already left pastSelectIndex at 0.
        // In the third case the first tap therefore selects tab 1 while pastSelectIndex stays 0,
        // and the second tap adds no call.
        tabs->keepPast = c.keepPast;
        tabs->calls.clear();
        for (int t : c.taps)
            qmxtest::tap(item(t));
        EXPECT_EQ(tabs->calls, c.calls);
        EXPECT_EQ(tabs->selectedIndex(), c.selected);
        EXPECT_EQ(tabs->selectedViewController(), pages[int(c.selected)]);
        EXPECT_TRUE(item(int(c.selected))->isSelected());
    }
}

TEST_F(TabBar, RetapOnANavigationTabPopsToItsRootWhateverTheAnswer)
{
    for (bool keepPast : {true, false}) {
        SetUp();
        appear();
        tabs->keepPast = keepPast;
        qmxtest::tap(item(2));
        ASSERT_EQ(tabs->selectedViewController(), nav);
        // Pushed without animation, so the count of 2 can be checked at once.
        nav->pushViewController(new Page, false);
        ASSERT_EQ(nav->count(), 2);
        if (!keepPast)
            tabs->setPastSelectIndex(0);
        qmxtest::tap(item(2));
        // The pop may still be in transition when the tap returns, so both the count and the end
        // of the transition are awaited before the next pass replaces the tab screen.
        EXPECT_TRUE(qmxtest::waitFor([&] { return nav->count() == 1 && !nav->isTransitioning(); }));
        qmxtest::wait(50);
    }
}

// A lower item keeps its bottom edge on the bar's: 49 - 40 = 9 is its new top, while its
// neighbours stay 49 high.
TEST_F(TabBar, ItemHeightsAlignToTheBottom)
{
    appear();
    item(1)->setItemHeight(40);
    tabs->tabBarView()->layoutSubviews();
    EXPECT_EQ(tabs->tabBarView()->minimumContentHeight(), 40);
    EXPECT_EQ(item(1)->geometry(), QRect(107, 9, 106, 40));
    EXPECT_EQ(item(0)->geometry(), QRect(0, 0, 107, 49));
    // The bar is already visible; the call is repeated to lay the content out again with the new
    // minimum height of 40, giving 528. With a translucent bar the content runs on beneath it, so
    // the same call then gives the full 568.
    tabs->setTabBarHidden(false);
    EXPECT_EQ(tabs->contentView()->height(), 568 - 40);
    tabs->tabBarView()->setTranslucent(true);
    tabs->setTabBarHidden(false);
    EXPECT_EQ(tabs->contentView()->height(), 568);
}

// Whatever the number of tabs, they share the window's width exactly on both phones: each starts
// where the previous one ends and the last one ends at the window's right edge, never past it.
TEST(TabBarWidth, TheTabsShareTheWindowsWidthExactly)
{
    struct Case {
        QSize window;
        int tabs;
    };
    // Widths that divide evenly (320 by 5 or 2) stand beside ones that leave a remainder: 480 by 7
    // is 68 with 4 left over, so four tabs must be 69 wide and three 68.
    const QList<Case> cases = {{{320, 568}, 3}, {{320, 480}, 3}, {{320, 568}, 2}, {{320, 480}, 5},
                               {{568, 320}, 3}, {{480, 320}, 3}, {{480, 320}, 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << "x" << c.window.height() << ", " << c.tabs << " tabs");
        QMXTabBarController tabs;
        tabs.resize(c.window);
        QList<ui::ViewController *> pages;
        QStringList titles;
        for (int i = 0; i < c.tabs; ++i) {
            pages << new Page;
            titles << QStringLiteral("第%1").arg(i + 1);
        }
        tabs.setViewControllers(pages, titles, {}, {});
        tabs.show();
        tabs.loadViewIfNeeded();
        tabs.beginAppearanceTransition(true, false);
        tabs.endAppearanceTransition();
        const QList<QMXTabBarItem *> items = tabs.tabBarView()->items();
        ASSERT_EQ(items.size(), c.tabs);
        // The left edge expected of the next tab; after the loop it must equal the window's width.
        int left = 0;
        for (QMXTabBarItem *item : items) {
            // Item positions are relative to the bar, so they are mapped to the tab screen before
            // being compared with the window.
            const QRect inWindow(item->mapTo(&tabs, QPoint(0, 0)), item->size());
            EXPECT_EQ(inWindow.left(), left);
            EXPECT_GE(item->width(), c.window.width() / c.tabs);
            EXPECT_LE(item->width(), c.window.width() / c.tabs + 1);
            EXPECT_TRUE(QRect(QPoint(0, 0), c.window).contains(inWindow)) << inWindow.x() << "," << inWindow.width();
            // QRect::right() is left + width - 1, the last point inside, so the next tab starts
            // one further on.
            left = inWindow.right() + 1;
        }
        EXPECT_EQ(left, c.window.width());
    }
}

TEST_F(TabBar, BadgesAreNothingADotOrACircle)
{
    appear();
    QMXTabBarItem *it = item(0);
    EXPECT_TRUE(it->badgeRect().isEmpty());
    it->setBadgeValue(QStringLiteral(""));
    const QRectF dot = it->badgeRect();
    EXPECT_EQ(dot.size(), QSizeF(7, 7));
    // The dot starts at the item's middle: 107 / 2 = 53.5, which rounds to 54, two points below
    // the top.
    EXPECT_EQ(dot.topLeft(), QPointF(std::round(it->width() / 2.0), 2));
    QImage shot(it->size(), QImage::Format_ARGB32);
    // Cleared first, so the colour found at the dot's centre can only come from the item's
    // painting.
    shot.fill(Qt::transparent);
    it->render(&shot);
    EXPECT_EQ(shot.pixelColor(dot.center().toPoint()), ui::colors::badgeBackground);
    it->setBadgeValue(QStringLiteral("3"));
    const QRectF one = it->badgeRect();
    // A one-character badge is at least as wide as it is high, so it never becomes a narrow
    // upright oval.
    EXPECT_GE(one.width(), one.height());
    EXPECT_GT(one.height(), 7);
    it->setBadgeValue(QString());
    EXPECT_TRUE(it->badgeRect().isEmpty());
}

TEST_F(TabBar, ChildrenFindTheirTabScreenAndItem)
{
    Page *inside = dynamic_cast<Page *>(nav->rootViewController());
    ASSERT_TRUE(inside);
    EXPECT_EQ(qmxTabBarController(pages[1]), tabs.get());
    EXPECT_EQ(qmxTabBarController(inside), tabs.get()); // through its navigation controller
    EXPECT_EQ(qmxTabBarItem(pages[1]), item(1));
    EXPECT_EQ(qmxTabBarItem(inside), item(2));
    auto *replacement = new QMXTabBarItem;
    // Replacing a child's item must also put the new one into the bar at the same place, which
    // item(1) reads back.
    qmxSetTabBarItem(pages[1], replacement);
    EXPECT_EQ(item(1), replacement);
    Page stranger;
    EXPECT_EQ(qmxTabBarController(&stranger), nullptr);
    tabs->setViewControllers({}, {}, {}, {});
    EXPECT_TRUE(tabs->viewControllers().isEmpty());
}

// The masks are compared as numbers: 2 is below 26 and 24 below 30. With no children the answer is
// 30. The screens are never shown, so the mask has to be available straight after
// setViewControllers().
TEST(TabBarOrientation, TheSmallestMaskOfTheChildrenWins)
{
    struct Case {
        QList<int> masks;
        int expected;
    } cases[] = {{{26, 2}, 2}, {{}, 30}, {{30, 24}, 24}};
    for (const Case &c : cases) {
        QMXTabBarController tabs;
        QList<ui::ViewController *> children;
        for (int m : c.masks)
            children << new Page(m);
        tabs.setViewControllers(children, QStringList(children.size(), QStringLiteral("t")), {}, {});
        EXPECT_EQ(tabs.supportedInterfaceOrientations(), c.expected);
    }
}

TEST_F(TabBar, ScreenshotWithABadge)
{
    appear();
    for (int i = 0; i < 3; ++i) {
        QPixmap icon(24, 24);
        icon.fill(i == 0 ? QColor(255, 86, 40) : QColor(120, 120, 120));
        item(i)->setFinishedSelectedImage(icon, icon);
    }
    item(1)->setBadgeValue(QStringLiteral("5"));
    item(2)->setBadgeValue(QStringLiteral(""));
    tabs->tabBarView()->setStrokeColor(QColor(200, 200, 200));
    const QString path = qmxtest::screenshot(tabs.get(), QStringLiteral("tabbar_badge"));
    EXPECT_FALSE(path.isEmpty());
    QImage bar = tabs->tabBarView()->grab().toImage();
    // badgeRect() is in the item's coordinates and the picture is of the whole bar, so the item's
    // position is added.
    const QRectF badge = item(1)->badgeRect().translated(item(1)->pos());
    // Two points in from the left edge on the middle line lies inside the badge but clear of the
    // centred digit. Points serve directly as pixel positions, which needs a device pixel ratio of
    // 1.
    EXPECT_EQ(bar.pixelColor(int(badge.left()) + 2, int(badge.center().y())), ui::colors::badgeBackground);
}

} // namespace
