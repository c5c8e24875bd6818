// The rankings' title menu, opened with a tap on the title on both phones: its rows drawn on the
// popover inside the window, a tap outside or a row chosen closing it, nothing of it left on the
// list, and the row chosen showing that ranking.
#include "market/RankListViewController.h"

#include "market/Screens.h"
#include "support/MenuOverScreen.h"
#include "support/QuoteListFixture.h"
#include "support/ScreenFit.h"

#include <QPushButton>

#include <gtest/gtest.h>


namespace {

// A sanitized build on a loaded machine may take long to work out a ranking: the bound only stops
// a hung test.
constexpr int kRankMenuHung = 120000;

// The rows the ranking's menu shows without scrolling.
const QStringList kRankMenuRows{QStringLiteral("沪深A股排名"), QStringLiteral("沪A排名"), QStringLiteral("深A排名"),
                            QStringLiteral("中小板排名"), QStringLiteral("创业板排名")};

class RankMenuTest : public qmxtest::QuoteListFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        QuoteListFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        registerMarketScreens(ui::ScreenRegistry::instance());
    }
    void TearDown() override
    {
        QuoteListFixture::TearDown();
    }

    // The screen's list as it stands: no quote tick changes it while the menu is looked at.
    static void holdStill(QuoteRefreshCycle *cycle)
    {
        ASSERT_TRUE(qmxtest::waitFor([&] { return cycle->outstanding() == 0; }, kRankMenuHung));
        cycle->closeTimer();
        qmxtest::wait(50);
    }

    RankListViewController *openRanking()
    {
        put(QuotationRankListModel, QStringLiteral("0"), QStringLiteral("rankType"));
        put(QuotationRankListModel, QStringLiteral("0"), QStringLiteral("noGetParamerAgain"));
        auto *screen = open<RankListViewController>(QStringLiteral("RankListViewController"));
        if (screen) {
            EXPECT_EQ(screen->QWidget::window()->size(), QSize(320, GetParam()));
            EXPECT_TRUE(qmxtest::waitFor([&] { return !screen->rows().isEmpty(); }, kRankMenuHung));
            holdStill(screen->cycle());
        }
        return screen;
    }

    // The phone the program starts with: made before the fixture launches it.
    qmxtest::ScreenSetting m_screen{QSize(320, GetParam())};
};

} // namespace

TEST_P(RankMenuTest, TheRankingsMenuShowsItsRowsAndLeavesNothingOnTheList)
{
    RankListViewController *screen = openRanking();
    ASSERT_NE(screen, nullptr);
    const auto menu = [screen] { return screen->rankMenu(); };

    // Opened and closed again by a tap outside: the list as it was, nothing left to press.
    qmxtest::OpenedMenu opened = qmxtest::openMenuByTap(screen->titleButton(), menu, kRankMenuRows);
    ASSERT_FALSE(HasFailure());
    qmxtest::screenshot(screen->QWidget::window(), QStringLiteral("market_rank_menu_%1").arg(QString::number(GetParam())));
    qmxtest::tap(opened.window, qmxtest::outsidePanel(opened));
    ASSERT_TRUE(qmxtest::menuClosed(opened));
    qmxtest::expectNothingLeft(opened, true);
    EXPECT_EQ(screen->titleButton()->text(), QStringLiteral("沪深A股排名▼"));

    // Opened again, 沪A排名 chosen with a tap on its row: that ranking, and no row left over the
    // quotes (a press where 深A排名 was does not switch to it).
    opened = qmxtest::openMenuByTap(screen->titleButton(), menu, kRankMenuRows);
    ASSERT_EQ(opened.rowCentres.size(), kRankMenuRows.size());
    const QPoint shenzhen = opened.rowCentres.at(2);
    qmxtest::tap(opened.window, opened.rowCentres.at(1));
    ASSERT_TRUE(qmxtest::menuClosed(opened));
    EXPECT_EQ(screen->titleButton()->text(), QStringLiteral("沪A排名▼"));
    EXPECT_EQ(screen->changeRateType(), QStringLiteral("ha"));
    qmxtest::expectNothingLeft(opened, false);
    holdStill(screen->cycle());
    qmxtest::tap(opened.window, shenzhen);
    qmxtest::wait(50);
    nav()->finishTransition();
    EXPECT_NE(screen->changeRateType(), QStringLiteral("za"));
    EXPECT_NE(screen->titleButton()->text(), QStringLiteral("深A排名▼"));
}

INSTANTIATE_TEST_SUITE_P(Phones, RankMenuTest, ::testing::Values(568, 480),
                         [](const ::testing::TestParamInfo<int> &info) { return "Height" + std::to_string(info.param); });
