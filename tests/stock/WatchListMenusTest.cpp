// The title menus of the watch lists (我的自选 in its list and grid forms) and of the friends' watch
// lists (list and view forms), opened with a tap on their titles on both phones: their rows drawn on
// the popover inside the window, a tap outside or a row chosen closing them, nothing of them left
// on the list, and the row chosen opening the list it names.
#include "market/MyStockListController.h"
#include "market/MyStockListViewController.h"
#include "stock/FriendStockListViewController.h"
#include "stock/FriendStockViewViewController.h"

#include "market/Screens.h"
#include "stock/Screens.h"
#include "support/MenuOverScreen.h"
#include "support/QuoteListFixture.h"
#include "support/ScreenFit.h"

#include <QPushButton>

#include <gtest/gtest.h>


namespace {

// The bound of a wait for the stand-in: it only stops a hung test.
constexpr int kWatchMenuHung = 120000;

const QStringList kWatchMenuTitles{QStringLiteral("我的自选"), QStringLiteral("我的板块"), QStringLiteral("好友的自选"),
                             QStringLiteral("好友的板块")};
const QStringList kFriendsListScreens{QStringLiteral("FriendStockListViewController"), QStringLiteral("FriendStockViewViewController")};

class WatchListMenusTest : public qmxtest::QuoteListFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        QuoteListFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        registerMarketScreens(ui::ScreenRegistry::instance());
        registerStockScreens(ui::ScreenRegistry::instance());
    }
    void TearDown() override
    {
        QuoteListFixture::TearDown();
    }

    // The screen's list as it stands: no quote tick changes it while the menu is looked at.
    static void holdStill(QuoteRefreshCycle *cycle)
    {
        ASSERT_TRUE(qmxtest::waitFor([&] { return cycle->outstanding() == 0; }, kWatchMenuHung));
        cycle->closeTimer();
    }

    // Opens the menu from the title, closes it with a tap outside, opens it again and taps row
    // `chosen`, which must open one of `reached`.
    void roundTrip(QWidget *screen, QPushButton *title, const std::function<QMXDropdownMenu *()> &menu, int chosen,
                   const QStringList &reached, const QString &shot)
    {
        ASSERT_NE(title, nullptr);
        ASSERT_EQ(screen->window()->size(), QSize(320, GetParam()));
        qmxtest::OpenedMenu opened = qmxtest::openMenuByTap(title, menu, kWatchMenuTitles);
        ASSERT_FALSE(HasFailure());
        qmxtest::screenshot(screen->window(), QStringLiteral("%1_%2").arg(shot, QString::number(GetParam())));
        qmxtest::tap(opened.window, qmxtest::outsidePanel(opened));
        ASSERT_TRUE(qmxtest::menuClosed(opened));
        qmxtest::expectNothingLeft(opened, true);
        EXPECT_EQ(nav()->topViewController(), screen) << "a tap outside only closes the menu";

        opened = qmxtest::openMenuByTap(title, menu, kWatchMenuTitles);
        ASSERT_EQ(opened.rowCentres.size(), kWatchMenuTitles.size());
        qmxtest::tap(opened.window, opened.rowCentres.at(chosen));
        ASSERT_TRUE(qmxtest::menuClosed(opened));
        const QString top = topName();
        EXPECT_TRUE(reached.contains(top)) << top.toStdString();
        qmxtest::expectNothingLeft(opened, false);
    }

    static QPushButton *titleOf(QWidget *screen)
    {
        return qobject_cast<QPushButton *>(qmxtest::findByObjectName(screen, QStringLiteral("titleButton")));
    }

    // The phone the program starts with: made before the fixture launches it.
    qmxtest::ScreenSetting m_screen{QSize(320, GetParam())};
};

} // namespace

TEST_P(WatchListMenusTest, TheWatchListsMenuOpensTheFriendsWatchLists)
{
    auto *screen = open<MyStockListController>(QStringLiteral("MyStockListController"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->rows().isEmpty(); }, kWatchMenuHung));
    holdStill(screen->cycle());
    roundTrip(screen, titleOf(screen), [screen] { return screen->titleMenu(); }, 2, kFriendsListScreens,
              QStringLiteral("stock_watch_menu"));
}

TEST_P(WatchListMenusTest, TheWatchGridsMenuOpensTheFriendsWatchLists)
{
    auto *screen = open<MyStockListViewController>(QStringLiteral("MyStockListViewController"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->rows().isEmpty(); }, kWatchMenuHung));
    holdStill(screen->cycle());
    roundTrip(screen, titleOf(screen), [screen] { return screen->titleMenu(); }, 2, kFriendsListScreens,
              QStringLiteral("stock_watch_grid_menu"));
}

TEST_P(WatchListMenusTest, TheFriendsMenuOpensTheOwnWatchListFromBothForms)
{
    for (const QString &form : kFriendsListScreens) {
        SCOPED_TRACE(form.toStdString());
        auto *screen = open<FriendStockIndexController>(form);
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->friendStockArray().isEmpty(); }, kWatchMenuHung));
        roundTrip(screen, screen->titleButton(), [screen] { return screen->titleMenu(); }, 0,
                  {QStringLiteral("MyStockListController")}, QStringLiteral("stock_friends_menu_%1").arg(form));
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, WatchListMenusTest, ::testing::Values(568, 480),
                         [](const ::testing::TestParamInfo<int> &info) { return "Height" + std::to_string(info.param); });
