// The widget and the application together: the chooser writes the shared suite, the widget notices
// and shows the chosen stocks from the stand-in's simulated market, and a tapped row starts the
// application program, which hands the link to the running instance.
#include "TodayViewController.h"

#include "AccountStore.h"
#include "WatchListRoutes.h"
#include "core/Session.h"
#include "home/Screens.h"
#include "home/WidgetStockSetUpViewController.h"
#include "home/WidgetSuite.h"
#include "net/NetWorkManage.h"
#include "platform/ProgressHud.h"
#include "platform/ScreenRegistry.h"
#include "platform/SingleInstance.h"
#include "platform/UserDefaults.h"
#include "support/MarketStandinFixture.h"
#include "support/PhoneWindow.h"
#include "support/SignIn.h"
#include "support/WidgetHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The relative part is fixed at build time and joined to the test binary's own directory, so the
// result does not depend on the working directory.
QString programPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" QMX_PROGRAM_RELPATH);
}

// Holds both ends of the round trip in one process: the chooser and the widget are separate
// objects, and the test passes nothing directly from one to the other.
class WidgetRoundTripTest : public qmxtest::MarketStandinFixture {
protected:
    void SetUp() override
    {
        MarketStandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(standin(), accounts);
        installWatchListRoutes(standin(), accounts, market);
        NetWorkManage::netWorkRelease();
        qmxtest::signIn(QStringLiteral("10001"), accounts->openSession(QStringLiteral("10001")));
        platform::SharedDefaults &suite = platform::SharedDefaults::shared();
        // A choice left by an earlier run would break the test's first expectations: no codes in
        // the widget and every watch-list stock still unchosen.
        suite.remove(QLatin1String(widgetsuite::kUserFullcodes));
        // As the application does at start.
        widgetsuite::recordQuoteBase(suite, QStringLiteral("http://127.0.0.1:%1/").arg(standin().httpPort()));
    }

    void TearDown() override
    {
        widget.reset();
        chooser.reset();
        Session::current().signOut();
        NetWorkManage::netWorkRelease();
        MarketStandinFixture::TearDown();
    }

    qmxtest::AnimationsOff animationsOff;
    std::shared_ptr<AccountStore> accounts;
    std::unique_ptr<WidgetStockSetUpViewController> chooser;
    std::unique_ptr<TodayViewController> widget;
};

TEST_F(WidgetRoundTripTest, TheChoiceReachesTheWidgetAndATapReachesTheRunningApplication)
{
    ASSERT_TRUE(QFileInfo(programPath()).isExecutable()) << programPath().toStdString();
    const QStringList watchList = accounts->account(QStringLiteral("10001"))->watchList;
    // The test picks indexes 2 and 0, so a shorter list would be read out of range.
    ASSERT_GE(watchList.size(), 3);

    TodayViewController::Options options;
    // The widget is given the file behind the shared defaults, the same store SetUp prepared,
    // which is how the quote base checked below reaches it.
    options.suitePath = platform::SharedDefaults::defaultFilePath();
    options.appPath = programPath();
    widget = std::make_unique<TodayViewController>(options);
    widget->show();
    EXPECT_EQ(widget->quoteBase(), QStringLiteral("http://127.0.0.1:%1/").arg(standin().httpPort()));
    EXPECT_FALSE(widget->fullcodes().has_value());

    ui::ScreenRegistry registry;
    registerHomeScreens(registry);
    chooser.reset(static_cast<WidgetStockSetUpViewController *>(registry.create("WidgetStockSetUpViewController")));
    chooser->loadViewIfNeeded();
    chooser->show();
    // Rows can be moved only once the watch list has arrived, so this waits for the load to finish
    // and the progress display to go.
    ASSERT_TRUE(qmxtest::waitFor([&] { return chooser->hasLoaded() && !chooser->getProgressHUD()->isShowing(); }, 5000));
    ASSERT_EQ(chooser->hideArray().size(), watchList.size()) << "nothing chosen yet";
    // The third watch-list stock first, then the first.
    chooser->moveRowAtIndexPath(chooser->tvStock(), ui::IndexPath(1, 2), ui::IndexPath(0, 0));
    // Section 1 holds the unchosen stocks and section 0 the chosen ones. Taking row 2 out first
    // leaves row 0 in place, so this still moves the first stock; it lands behind the third,
    // giving the order 2, 0.
    chooser->moveRowAtIndexPath(chooser->tvStock(), ui::IndexPath(1, 0), ui::IndexPath(0, 1));
    chooser->backAction();

    // Two rows alone are not enough: the request must also have ended before the names are
    // compared with the market.
    ASSERT_TRUE(qmxtest::waitFor([&] { return widget->stockArray().size() == 2 && !widget->isRequestRunning(); }, 5000));
    EXPECT_EQ(widget->fullcodes(), watchList.at(2) + QLatin1Char(',') + watchList.at(0));
    EXPECT_EQ(widget->stockArray().at(0).fdm, watchList.at(2));
    EXPECT_EQ(widget->stockArray().at(1).fdm, watchList.at(0));
    const QString name = widget->cellAt(0)->findChild<QLabel *>(QStringLiteral("stockName"))->text();
    EXPECT_EQ(name, market->quote(watchList.at(2))->entry->jc);

    // The running application: the primary instance of this test's runtime folder.
    QDir().mkpath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    // The primary must exist before the tap, because the started program hands its link to
    // whichever instance already holds that role.
    platform::SingleInstance primary;
    ASSERT_TRUE(primary.tryBecomePrimary());
    // The spy is connected before the tap so that the signal cannot arrive unrecorded.
    QSignalSpy received(&primary, &platform::SingleInstance::urlReceived);
    qmxtest::tap(widget->cellAt(1));
    // This wait includes starting a separate process, hence a far longer limit than the 5 seconds
    // used above.
    ASSERT_TRUE(qmxtest::waitFor([&] { return received.count() > 0; }, 60000));
    EXPECT_EQ(received.first().first().toString(), QStringLiteral("QMXquillmarsh://WidgetPageToType=1&fdm=") + watchList.at(0));
}

} // namespace
