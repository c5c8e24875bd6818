// The start's routing and the screen that --open asks for on top of it.
#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/StartRoute.h"

#include <QPointer>
#include "platform/Analytics.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/ViewController.h"

#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class OpenedScreen : public ui::ViewController {
};

// A start screen that routes when the test says so.
class WaitingStart : public ui::ViewController {
};

class StartRouteTest : public ::testing::Test {
protected:
    // Route state is reached through static calls and outlives the fixture object, so it is reset
    // before and after each test.
    void SetUp() override
    {
        StartRoute::reset();
        ui::setAnimationsEnabled(false);
        platform::Services::setAnalytics(std::make_unique<platform::TestAnalytics>());
        ui::ScreenRegistry::instance().add<OpenedScreen>(QStringLiteral("OpenedScreen"));
    }
    void TearDown() override
    {
        // The app goes first, while the registry, cache and services that its screens may use are
        // still in place.
        m_app.reset();
        ui::ScreenRegistry::instance().remove(QStringLiteral("OpenedScreen"));
        // Removed after every test, though one alone registers it, so a failed ASSERT there cannot
        // leave a start screen behind for the next.
        ui::ScreenRegistry::instance().remove(QStringLiteral("WelcomeViewController"));
        QMXCache::shareQMXCache().setCache({});
        StartRoute::reset();
        platform::Services::reset();
        ui::setAnimationsEnabled(true);
    }

    void launch()
    {
        m_app = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_app->didFinishLaunching());
        qmxtest::wait(20);
    }

    // Names the screens from the bottom up, so last() is the top one. Screens that are neither
    // test class come out as "other". Needs launch() first, as m_app is null until then.
    QStringList stack() const
    {
        QStringList names;
        for (ui::ViewController *screen : m_app->navigation()->viewControllers())
            names << (dynamic_cast<OpenedScreen *>(screen)   ? QStringLiteral("OpenedScreen")
                      : dynamic_cast<WaitingStart *>(screen) ? QStringLiteral("WaitingStart")
                                                             : QStringLiteral("other"));
        return names;
    }

    std::unique_ptr<QMXAppDelegate> m_app;
};

TEST_F(StartRouteTest, WaitingActionsRunOnceWhenTheStartRoutesAndLaterOnesAtOnce)
{
    // The steps 1, 100 and 10 make the total tell which actions ran: 1 after routing, 101 if the
    // action with the deleted context had run too, 11 after the late one.
    int runs = 0;
    QObject context;
    auto gone = std::make_unique<QObject>();
    StartRoute::whenRouted(&context, [&] { ++runs; });
    StartRoute::whenRouted(gone.get(), [&] { runs += 100; });
    gone.reset();
    EXPECT_FALSE(StartRoute::hasRouted());
    EXPECT_EQ(runs, 0);

    StartRoute::markRouted();
    EXPECT_TRUE(StartRoute::hasRouted());
    EXPECT_EQ(runs, 1) << "an action whose context is gone does not run";
    StartRoute::markRouted();
    EXPECT_EQ(runs, 1);
    // No event loop turns before the next check, so the action has to run inside this call.
    StartRoute::whenRouted(&context, [&] { runs += 10; });
    EXPECT_EQ(runs, 11);
}

TEST_F(StartRouteTest, WithoutAStartScreenTheRequestedScreenOpensWithItsParameters)
{
    // Asked for before any app exists. Nothing here calls markRouted(): with no
    // WelcomeViewController registered, the launch itself must count as routed. Without a "model"
    // pair the parameters are stored under the screen's own name.
    ASSERT_TRUE(StartRoute::openWhenRouted("OpenedScreen", {{"fullcode", "sh600000"}, {"name", "浦发 银行"}}));
    launch();
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().size() == 2; }));
    EXPECT_EQ(stack().last(), "OpenedScreen");
    const QMXCache &cache = QMXCache::shareQMXCache();
    EXPECT_EQ(cache.getValueFromModelDictionary("OpenedScreen", "fullcode").toString(), "sh600000");
    EXPECT_EQ(cache.getValueFromModelDictionary("OpenedScreen", "name").toString(), "浦发 银行");
}

TEST_F(StartRouteTest, AModelPairPutsTheParametersUnderThatModel)
{
    ASSERT_TRUE(StartRoute::openWhenRouted("OpenedScreen", {{"fullcode", "sz000001"}, {"model", "QuotationStock"}}));
    launch();
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().size() == 2; }));
    const QMXCache &cache = QMXCache::shareQMXCache();
    EXPECT_EQ(cache.getValueFromModelDictionary("QuotationStock", "fullcode").toString(), "sz000001");
    // The "model" pair only picks the key and is not stored as a parameter itself.
    EXPECT_FALSE(cache.getValueFromModelDictionary("QuotationStock", "model").isValid());
    EXPECT_FALSE(cache.getValueFromModelDictionary("OpenedScreen", "fullcode").isValid());
}

TEST_F(StartRouteTest, TheRequestedScreenWaitsForTheStartScreenToRoute)
{
    ui::ScreenRegistry::instance().add<WaitingStart>(QStringLiteral("WelcomeViewController"));
    ASSERT_TRUE(StartRoute::openWhenRouted("OpenedScreen", {}));
    launch();
    // Something that must not happen cannot be waited for, so the event loop gets 50 ms in which a
    // screen opened too early would show up as a third entry.
    qmxtest::wait(50);
    ASSERT_EQ(stack().size(), 2);
    EXPECT_EQ(stack().last(), "WaitingStart") << "nothing over the start screen yet";

    StartRoute::markRouted();
    ASSERT_TRUE(qmxtest::waitFor([this] { return stack().size() == 3; }));
    EXPECT_EQ(stack().last(), "OpenedScreen");
}

TEST_F(StartRouteTest, APresenterTakesTheScreenInsteadOfThePush)
{
    // A modal screen is presented by its presenter; one it declines is pushed as usual.
    for (bool takes : {true, false}) {
        SCOPED_TRACE(takes ? "presented" : "declined");
        // SetUp's reset covers only the first round. That round's launch leaves the start routed,
        // and the second request would then run at once, before launch() has made its app.
        StartRoute::reset();
        QPointer<ui::ViewController> handed;
        StartRoute::setOpenPresenter(QStringLiteral("OpenedScreen"), [&](ui::ViewController *screen) {
            handed = screen;
            if (takes)
                m_app->navigation()->presentViewController(screen, false);
            return takes;
        });
        ASSERT_TRUE(StartRoute::openWhenRouted("OpenedScreen", {}));
        launch();
        ASSERT_TRUE(qmxtest::waitFor([&] { return !handed.isNull(); }));
        EXPECT_NE(dynamic_cast<OpenedScreen *>(handed.data()), nullptr);
        // The pointer is set before the presenter returns, so after a refusal the push may still
        // be to come.
        qmxtest::wait(20);
        // A presented screen stays off the stack, leaving 1 entry; a declined one is pushed as the
        // second.
        EXPECT_EQ(stack().size(), takes ? 1 : 2);
        EXPECT_EQ(m_app->navigation()->presentedViewController() == handed.data(), takes);
        if (takes)
            m_app->navigation()->dismissViewController(false);
        m_app->navigation()->finishTransitions();
        m_app.reset();
    }
    // The presenter refers to locals of the loop, which are gone by now, so an empty one replaces
    // it.
    StartRoute::setOpenPresenter(QStringLiteral("OpenedScreen"), {});
}

TEST_F(StartRouteTest, AnUnregisteredNameSchedulesNothing)
{
    // The refusal shows in the result, and neither a second screen nor a cached parameter may
    // follow from it.
    EXPECT_FALSE(StartRoute::openWhenRouted("NoSuchScreen", {{"a", "b"}}));
    launch();
    qmxtest::wait(50);
    EXPECT_EQ(stack().size(), 1);
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("NoSuchScreen", "a").isValid());
}

} // namespace
