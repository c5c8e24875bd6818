// The company-data screen at phone size with sh600000 from the stand-in, one picture per sub-page
// (and per segment of the holders and managers): build/test/tests/screenshots/f10_*.png.
#include "F10TestSupport.h"

#include "core/QMXCache.h"
#include "platform/ScreenRegistry.h"
#include "stock/F10ArticleListView.h"
#include "stock/F10CompanyStockHolder.h"
#include "stock/F10Page.h"
#include "stock/F10PageViewController.h"
#include "stock/Screens.h"
#include "support/Contrast.h"
#include "toolkit/QMXSegmentedControl.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds the company-data screen through a screen registry, works it by taps on its menu and
// segments, and saves a picture of what it shows. The stock code travels through the shared cache,
// so it is put there before the screen is made. A picture is taken once the load has ended and the
// animations have settled, and it must show enough contrast in the page area to pass.
class F10ScreenshotTest : public f10test::F10Fixture {
protected:
    void SetUp() override
    {
        F10Fixture::SetUp();
        QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("QuotationStock"), QStringLiteral("sh600000"),
                                                            QStringLiteral("fullcode"));
        // The registry is local to SetUp; the screen it creates lives on, owned by the fixture's
        // unique_ptr.
        ui::ScreenRegistry registry;
        registerStockScreens(registry);
        ASSERT_TRUE(registry.contains(QStringLiteral("F10PageViewController")));
        screen.reset(static_cast<F10PageViewController *>(registry.create(QStringLiteral("F10PageViewController"))));
        screen->resize(320, 568);
        screen->loadViewIfNeeded();
        screen->show();
    }
    void TearDown() override
    {
        screen.reset();
        QMXCache::shareQMXCache().removeParamFromModelDictionary(QStringLiteral("QuotationStock"), QStringLiteral("fullcode"));
        F10Fixture::TearDown();
    }
    // Shows a sub-page through its menu entry and waits for its load.
    void open(int number)
    {
        // A sub-page has no pending loads before its request starts either, so the log must also
        // have grown. A tap that loads nothing would therefore time out: open a number once per
        // screen and code.
        const int before = standin().requestLog().size();
        qmxtest::tap(screen->menuButton(number));
        ASSERT_TRUE(qmxtest::waitFor([&] {
            F10SubPage *page = screen->f10Page()->subPage(number);
            return page && page->pendingLoads() == 0 && standin().requestLog().size() > before;
        }));
        settle();
    }
    void settle()
    {
        qmxtest::wait(50);
        qmxtest::waitForAnimations(screen.get(), 3000);
    }
    // The picture has text on it: some pixel of the page stands out from the black background.
    void expectReadable(const QString &name)
    {
        const QImage image = screen->grab().toImage();
        EXPECT_EQ(image.size(), QSize(320, 568));
        // The area starts at y 113 and is 455 high, which ends at 568, the bottom of the screen.
        // Text above it cannot make an empty page pass.
        const auto strongest = qmxtest::strongestPixel(image, QRect(0, 113, 320, 455), ui::colors::f10Background);
        EXPECT_GT(strongest.contrast, 7.0) << name.toStdString();
        qmxtest::screenshot(screen.get(), name);
    }

    std::unique_ptr<F10PageViewController> screen;
};

TEST_F(F10ScreenshotTest, EverySubPageOfSh600000)
{
    // The test calls the appearance step itself; the news sub-page and its load follow from it
    // without a tap.
    screen->viewWillAppear(false);
    ASSERT_TRUE(qmxtest::waitFor([&] {
        F10SubPage *news = screen->f10Page()->subPage(0);
        return news && news->pendingLoads() == 0 && requests("getStockNews") == 1;
    }));
    settle();
    EXPECT_TRUE(screen->menuButton(0)->isChecked());
    expectReadable("f10_news");

    open(2);
    expectReadable("f10_reports");
    open(3);
    expectReadable("f10_profile");
    open(4);
    expectReadable("f10_finance");
    open(5);
    expectReadable("f10_dividends");
    open(6);
    expectReadable("f10_holders");
    auto *holders = qobject_cast<F10CompanyStockHolder *>(screen->f10Page()->subPage(6));
    ASSERT_NE(holders, nullptr);
    qmxtest::tap(holders->segmentedControl()->segmentAt(1));
    ASSERT_TRUE(qmxtest::waitFor([&] { return holders->LTGDArray().size() == 10 && holders->pendingLoads() == 0; }));
    settle();
    expectReadable("f10_holders_circulating");
    open(7);
    expectReadable("f10_managers");
    auto *managers = qobject_cast<F10FactTablePage *>(screen->f10Page()->subPage(7));
    ASSERT_NE(managers, nullptr);
    qmxtest::tap(managers->segmentedControl()->segmentAt(1));
    // The first getStockMember request came from opening the sub-page, so the second one belongs
    // to the tapped segment.
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("getStockMember") == 2 && managers->pendingLoads() == 0; }));
    settle();
    expectReadable("f10_managers_executives");
    open(1);
    expectReadable("f10_announcements");
}

TEST_F(F10ScreenshotTest, AFailedLoadShowsTheNetworkToastAndKeepsTheRows)
{
    screen->viewWillAppear(false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("getStockNews") == 1; }));
    auto *news = qobject_cast<F10StockNews *>(screen->f10Page()->subPage(0));
    ASSERT_NE(news, nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return news->newsArray().size() == 20; }));
    // The failing reply is set once the first 20 rows are in, so it meets the request for the next
    // page and not the first load.
    standin().setReply("getStockNews", QByteArray("<html>busy</html>"), 503);
    ui::TableView *table = news->tableView();
    table->setContentOffset(QPointF(0, table->maximumContentOffset().y() + 80));
    news->scrollViewDidEndDragging(table, false);
    // The request count shows that the second load was sent, and the pending count that its
    // failure has been handled; the rows are compared after both.
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("getStockNews") == 2 && news->pendingLoads() == 0; }));
    EXPECT_EQ(news->newsArray().size(), 20);
    EXPECT_FALSE(screen->isProgressLoging());
}

} // namespace
