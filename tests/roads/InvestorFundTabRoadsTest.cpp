// The investor game's home, fund tab: 投资达人 from the home screen's menu, then 基金账户. The list of
// friends' funds the player holds draws its rows where a tap opens them (their texts drawn on the
// window as the user sees it), and the fund pie's shares are shares of its own slices.
#include "GameRoads.h"

#include "investor/InvestorCache.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorRecords.h"
#include "investor/MyAccountViewController.h"
#include "investor/PCPieChart.h"
#include "platform/ScrollView.h"
#include "platform/View.h"
#include "platform/Animation.h"
#include "support/BackingStore.h"
#include "support/DrawnText.h"
#include "support/Pixels.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {

using namespace roads;

class InvestorFundTabRoadsTest : public GameRoadFixture {};

TEST_F(InvestorFundTabRoadsTest, TheFundTabDrawsItsRowsAndItsPieSharesAreOfItsSlices)
{
    ASSERT_NE(homeWithMenuItem(QStringLiteral("投资达人")), nullptr);
    // From here the screens move and fade as the program's do: the progress display fades out over
    // the page while the list is laid out on its hidden tab.
    ui::setAnimationsEnabled(true);
    auto *game = waitForTop<MyAccountViewController>(QStringLiteral("MyAccountViewController"));
    ASSERT_NE(game, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(waitPastWelcome(game));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !game->fundArray().isEmpty() && !game->isProgressLoging(); }, kScreenMs));

    qmxtest::tap(game->fundButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return game->isInMyFundView() && game->stockButton()->isEnabled(); }, kScreenMs));
    qmxtest::waitForAnimations(window(), kScreenMs);
    qmxtest::wait(100);

    // The list lies low on the page: the finger drags the page up until it rests at its end.
    ui::ScrollView *page = game->accountScroll();
    for (int i = 0; i < 3; ++i) {
        qmxtest::drag(page, QPoint(160, 420), QPoint(160, 220), 8, 300);
        ASSERT_TRUE(qmxtest::waitFor([page] { return !page->isDecelerating() && !page->isScrollAnimating(); }, kScreenMs));
    }
    qmxtest::waitForAnimations(window(), kScreenMs);
    qmxtest::wait(100);

    // Every row that lies on the screen shows its fund's name, in the row's own place.
    const QImage shot = qmxtest::backingStore(window());
    const QRect shownArea = window()->rect().adjusted(0, ui::metrics::titleBarHeight, 0, 0);
    int rowsOnScreen = 0;
    for (int row = 0; row < game->fundArray().size(); ++row) {
        SCOPED_TRACE(row);
        const UserFund &fund = *game->fundArray().at(row);
        ui::TableViewCell *cell = game->fundTable()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        const QRect rowRect = game->fundTable()->rectForRowAtIndexPath(ui::IndexPath(0, row)).toRect();
        const QRect rowInWindow(game->fundTable()->viewport()->mapTo(window(), rowRect.topLeft()), rowRect.size());
        if (!shownArea.contains(rowInWindow))
            continue;
        ++rowsOnScreen;
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->isVisible());
        auto *name = qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 2));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("%1基金").arg(fund.name));
        EXPECT_TRUE(name->isVisible());
        const QRect nameInWindow(name->mapTo(window(), QPoint(0, 0)), name->size());
        EXPECT_TRUE(rowInWindow.contains(nameInWindow.center()));
        // The name is drawn there: ink of the title colour in its box, and the strokes of the name
        // and of the holding on the window as shown.
        EXPECT_GT(qmxtest::countNear(shot, nameInWindow.intersected(shot.rect()), investor::colors::rowTitle, 60), 20);
        EXPECT_TRUE(qmxtest::textDrawn(name));
        EXPECT_TRUE(qmxtest::textDrawn(qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 3))));
    }
    EXPECT_EQ(rowsOnScreen, int(game->fundArray().size())) << "the page ends below the last row";

    // The pie: each share is the slice's part of the pie's slices (the fund account's cash and
    // what is held in each friend's fund).
    const std::shared_ptr<MyAccount> account = InvestorCache::getInvestorCache().fundAccount();
    ASSERT_TRUE(account);
    float slices = float(account->cash);
    for (const auto &fund : game->fundArray())
        slices += float(fund->holdCash);
    const PCPieChart::Layout layout = game->fundPie()->layout(game->fundPie()->size());
    QString cashShare;
    for (const PCPieChart::Label &label : layout.labels)
        if (label.slice && label.slice->title == QStringLiteral("基金余额"))
            cashShare = label.percentage;
    EXPECT_EQ(cashShare, QString::asprintf("%.2f%%", double(float(account->cash) / slices * 100.0f)));
    EXPECT_FALSE(qmxtest::screenshot(window(), QStringLiteral("road_investor_fund_tab")).isEmpty());
}

} // namespace
