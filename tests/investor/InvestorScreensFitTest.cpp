// The investor game's screens on both phones: on a 320 x 568 and a 320 x 480 window the order
// screens' last figures row (外盘 / 内盘) is reached by dragging the panel, and every list, pane and
// touch area ends where the window ends, so that nothing below it is out of reach.
#include "InvestorAppSupport.h"

#include "investor/BuyStcokViewController.h"
#include "investor/InvestorOrderScreen.h"
#include "investor/SellStockViewController.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "platform/Window.h"
#include "support/BackingStore.h"
#include "support/DrawnText.h"
#include "support/ScreenFit.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegion>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class InvestorScreensFitTest : public ::testing::WithParamInterface<int>, public qmxtest::InvestorAppFixture {
protected:
    void SetUp() override
    {
        InvestorAppFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(ui::Window::mainScreenBounds().size(), QSize(320, GetParam()));
        ASSERT_EQ(window()->size(), QSize(320, GetParam()));
        window()->show();
    }
    void TearDown() override
    {
        QMXCache::shareQMXCache().setCache({});
        InvestorAppFixture::TearDown();
    }

    // The label is drawn whole: inside the window, not cut by the panel's edge, its text on screen.
    static bool shownWhole(QLabel *label)
    {
        return label && qmxtest::wholeInWindow(label) && label->visibleRegion() == QRegion(label->rect())
            && qmxtest::textDrawn(label);
    }

    qmxtest::ScreenSetting screenSize{QSize(320, GetParam())};
};

TEST_P(InvestorScreensFitTest, TheOrderScreensLastFiguresAreDraggedIntoView)
{
    cacheOwnAccount();
    for (const char *name : {"BuyStcokViewController", "SellStockViewController"}) {
        SCOPED_TRACE(name);
        investorgame::put(investorgame::Fullcode, QStringLiteral("sh600000"));
        investorgame::put(investorgame::StockName, QStringLiteral("浦发银行"));
        investorgame::put(investorgame::Dm, QStringLiteral("600000"));
        auto *screen = openScreen<InvestorOrderScreen>(QString::fromLatin1(name));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(qmxtest::waitFor(
            [&] { return !screen->panelLabel("lbWp")->text().isEmpty() && !screen->isProgressLoging(); }, 30000));
        ui::ScrollView *panel = screen->svShow();
        EXPECT_TRUE(qmxtest::wholeInWindow(panel)) << qmxtest::rectText(qmxtest::frameInWindow(panel));

        QList<QLabel *> lastRow;
        for (const char *label : {"lbCaption8", "lbWp", "lbCaption9", "lbNp"})
            lastRow << screen->panelLabel(QString::fromLatin1(label));
        ASSERT_EQ(lastRow.at(0)->text(), QStringLiteral("外盘"));
        ASSERT_EQ(lastRow.at(2)->text(), QStringLiteral("内盘"));
        const auto rowShown = [&] {
            return std::all_of(lastRow.begin(), lastRow.end(), [](QLabel *l) { return shownWhole(l); });
        };
        // A finger on the figures pushes the panel up, as far as it goes, until the row shows.
        const int bottom = panel->viewport()->height() - 20;
        for (int drags = 0; drags < 4 && !rowShown(); ++drags) {
            qmxtest::drag(panel->viewport(), QPoint(290, bottom), QPoint(290, bottom - 160), 10, 200);
            EXPECT_TRUE(qmxtest::waitFor([&] {
                return !panel->isTracking() && !panel->isDragging() && !panel->isDecelerating() && !panel->isScrollAnimating();
            }, 30000));
        }
        EXPECT_TRUE(rowShown()) << "offset " << panel->contentOffset().y() << ", content " << panel->contentSize().height()
                                << ", viewport " << panel->viewport()->height();
        qmxtest::screenshot(window(), QStringLiteral("fit-%1-%2").arg(QString::fromLatin1(name)).arg(GetParam()));
        // What the row says is the quote's: the volumes at the ask and at the bid, in lots.
        for (QLabel *value : {lastRow.at(1), lastRow.at(3)}) {
            bool number = false;
            value->text().toLongLong(&number);
            EXPECT_TRUE(number) << value->text().toStdString();
        }
        screen->backAction();
        nav()->finishTransition();
    }
}

TEST_P(InvestorScreensFitTest, ListsPanesAndTouchAreasEndInsideTheWindow)
{
    cacheOwnAccount();
    const struct {
        const char *className;
        QStringList areas; // views beside the scroll areas that must end inside the window
    } screens[] = {
        {"MyAccountViewController", {}},
        {"TradingStockViewController", {}},
        {"OperationalRecordsViewController", {}},
        {"ListOfFundViewController", {}},
        {"TopOfFriendFund", {}},
        {"HoldFundListViewController", {}},
        {"BuyStcokViewController", {}},
        {"SellStockViewController", {}},
        {"BuyFundViewController", {QStringLiteral("touchView")}},
        {"SellFundViewController", {QStringLiteral("touchView")}},
    };
    for (const auto &s : screens) {
        SCOPED_TRACE(s.className);
        investorgame::put(investorgame::FUserId, userId);
        investorgame::put(investorgame::UserName, QStringLiteral("浦江投资"));
        investorgame::put(investorgame::Fullcode, QStringLiteral("sh600000"));
        investorgame::put(investorgame::StockName, QStringLiteral("浦发银行"));
        investorgame::put(investorgame::Dm, QStringLiteral("600000"));
        auto *screen = openScreen<QMXBaseViewController>(QString::fromLatin1(s.className));
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(QString::fromLatin1(screen->metaObject()->className()), QString::fromLatin1(s.className));
        EXPECT_EQ(screen->geometry(), window()->rect());
        EXPECT_TRUE(qmxtest::waitFor([&] { return !screen->isProgressLoging(); }, 30000));
        qmxtest::screenshot(window(), QStringLiteral("fit-%1-%2").arg(QString::fromLatin1(s.className)).arg(GetParam()));
        const QList<QAbstractScrollArea *> lists = qmxtest::outermostScrollAreas(screen);
        EXPECT_FALSE(lists.isEmpty() && s.areas.isEmpty());
        for (QAbstractScrollArea *list : lists)
            EXPECT_TRUE(qmxtest::wholeInWindow(list))
                << list->objectName().toStdString() << " at " << qmxtest::rectText(qmxtest::frameInWindow(list));
        for (const QString &name : s.areas) {
            QWidget *area = screen->findChild<QWidget *>(name);
            ASSERT_NE(area, nullptr) << name.toStdString();
            EXPECT_TRUE(qmxtest::wholeInWindow(area)) << name.toStdString() << " at "
                                                      << qmxtest::rectText(qmxtest::frameInWindow(area));
        }
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

// 数量 tapped, a quantity typed on the keys and the number pad put away by its own Done key: the
// page reads as before the pad rose. The scroll area has its whole height again and all below the
// pad's edge, the order key with it, is drawn as it was, not left white until the page is dragged.
TEST_P(InvestorScreensFitTest, ThePadsDoneKeyGivesTheOrderPageItsRoomBack)
{
    cacheOwnAccount();
    for (const char *name : {"BuyStcokViewController", "SellStockViewController"}) {
        SCOPED_TRACE(name);
        investorgame::put(investorgame::Fullcode, QStringLiteral("sh600000"));
        investorgame::put(investorgame::StockName, QStringLiteral("浦发银行"));
        investorgame::put(investorgame::Dm, QStringLiteral("600000"));
        auto *screen = openScreen<InvestorOrderScreen>(QString::fromLatin1(name));
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(qmxtest::waitFor(
            [&] { return !screen->panelLabel("lbWp")->text().isEmpty() && !screen->isProgressLoging(); }, 30000));
        ui::ScrollView *page = screen->svShow();
        const QRect rest = qmxtest::frameInWindow(page);
        QPushButton *order = screen->orderButton();
        ASSERT_TRUE(qmxtest::textDrawn(order)) << order->text().toStdString() << " at "
                                               << qmxtest::rectText(qmxtest::frameInWindow(order));
        const QRect padPlace(0, window()->height() - ui::SoftKeyboard::kPortraitHeight, window()->width(),
                             ui::SoftKeyboard::kPortraitHeight);
        const QImage before = qmxtest::backingStore(window()).copy(padPlace);

        QLineEdit *quantity = screen->tfStockNumber();
        qmxtest::tap(quantity);
        ASSERT_TRUE(qmxtest::waitForAnimations(window()));
        ASSERT_TRUE(ui::SoftKeyboard::shared().isFirstResponder(quantity));
        QWidget *pad = ui::SoftKeyboard::shared().currentPanel();
        ASSERT_NE(pad, nullptr);
        ASSERT_EQ(qmxtest::frameInWindow(pad), padPlace);
        // The keys go where the keyboard's typing goes.
        ASSERT_EQ(window()->focusWidget(), quantity);
        QTest::keyClicks(window()->focusWidget(), QStringLiteral("100"));
        ASSERT_EQ(quantity->text(), QStringLiteral("100"));
        // Done: the right key of the pad's bottom row.
        const qreal gap = 6, keyHeight = (pad->height() - gap * 5) / 4.0, keyWidth = (pad->width() - gap * 4) / 3.0;
        qmxtest::tap(pad, QPoint(int(pad->width() - gap - keyWidth / 2), int(pad->height() - gap - keyHeight / 2)));
        ASSERT_TRUE(qmxtest::waitForAnimations(window()));
        qmxtest::wait(50);
        ASSERT_FALSE(ui::SoftKeyboard::shared().isFirstResponder(quantity));
        EXPECT_EQ(quantity->text(), QStringLiteral("100"));

        EXPECT_EQ(qmxtest::frameInWindow(page), rest);
        EXPECT_TRUE(qmxtest::textDrawn(order)) << "the order key is blank";
        // Where the pad stood shows what it showed before (the typed quantity and what follows
        // from it aside): not a blank.
        const QImage after = qmxtest::backingStore(window()).copy(padPlace);
        int changed = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                changed += after.pixel(x, y) != before.pixel(x, y);
        EXPECT_LT(changed, after.width() * after.height() / 10) << "of " << after.width() * after.height();
        qmxtest::screenshot(window(), QStringLiteral("pad-done-%1-%2").arg(QString::fromLatin1(name)).arg(GetParam()));
        screen->backAction();
        nav()->finishTransition();
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, InvestorScreensFitTest, ::testing::Values(568, 480),
                         [](const ::testing::TestParamInfo<int> &info) { return "Height" + std::to_string(info.param); });

} // namespace
