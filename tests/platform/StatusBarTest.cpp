// The status bar's clock stays readable over whatever lies under it: the bare black window, a
// light screen, a screen with a dark top, and the screens a navigation stack shows in turn.
#include "platform/NavigationController.h"
#include "platform/Palette.h"
#include "platform/Window.h"

#include "support/Contrast.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A screen whose top is dark, as under a title bar picture: it asks for the light clock.
class DarkTopScreen : public ui::ViewController {
public:
    DarkTopScreen()
    {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, ui::colors::titleBarDark);
        setPalette(pal);
    }
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }
};

struct ClockReading {
    QColor background; // what lies under the bar, left of the clock
    double contrast;   // the clock's strongest pixel against it
};

ClockReading readClock(ui::Window &window, const QString &screenshotName)
{
    qmxtest::wait(5);
    const QString path = qmxtest::screenshot(&window, screenshotName);
    const QImage image(path);
    const QRect bar = window.statusBar()->geometry();
    const QColor background = image.pixelColor(bar.left() + 2, bar.top() + 2);
    return {background, qmxtest::strongestPixel(image, bar, background).contrast};
}

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<ui::Window>();
        window->show();
    }
    std::unique_ptr<ui::Window> window;
};

constexpr double Readable = 4.5;

TEST_F(StatusBarTest, TheClockIsReadableOverTheBareWindowAndOverEachKindOfScreen)
{
    struct Case {
        const char *what;
        std::function<ui::ViewController *()> make;
        QColor background;
        ui::StatusBarStyle style;
    };
    const QList<Case> cases{
        {"no screen", [] { return nullptr; }, ui::colors::windowBackground, ui::StatusBarStyle::LightContent},
        {"a plain light screen", [] { return new ui::ViewController; }, ui::colors::screenBackground,
         ui::StatusBarStyle::Default},
        {"a screen with a dark top", [] { return new DarkTopScreen; }, ui::colors::titleBarDark,
         ui::StatusBarStyle::LightContent},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        window->setRootViewController(c.make());
        const ClockReading clock = readClock(*window, QStringLiteral("status_bar_clock_%1").arg(n++));
        EXPECT_EQ(clock.background, c.background);
        EXPECT_EQ(window->statusBar()->style(), c.style);
        EXPECT_GE(clock.contrast, Readable);
    }
    // Taking the screen away shows the black window again, and the clock turns light again.
    window->setRootViewController(new ui::ViewController);
    window->setRootViewController(nullptr);
    const ClockReading bare = readClock(*window, QStringLiteral("status_bar_clock_bare_again"));
    EXPECT_EQ(bare.background, ui::colors::windowBackground);
    EXPECT_GE(bare.contrast, Readable);
}

TEST_F(StatusBarTest, TheClockFollowsTheScreensOfANavigationStack)
{
    auto *nav = new ui::NavigationController(new DarkTopScreen);
    window->setRootViewController(nav);
    const ClockReading dark = readClock(*window, QStringLiteral("status_bar_clock_stack_root"));
    EXPECT_EQ(dark.background, ui::colors::titleBarDark);
    EXPECT_GE(dark.contrast, Readable);
    // The stack answers for its top screen.
    EXPECT_EQ(nav->preferredStatusBarStyle(), ui::StatusBarStyle::LightContent);

    nav->pushViewController(new ui::ViewController, false);
    EXPECT_EQ(nav->preferredStatusBarStyle(), ui::StatusBarStyle::Default);
    const ClockReading light = readClock(*window, QStringLiteral("status_bar_clock_stack_pushed"));
    EXPECT_EQ(light.background, ui::colors::screenBackground);
    EXPECT_GE(light.contrast, Readable);

    nav->popViewController(false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav->viewControllers().size() == 1; }));
    const ClockReading back = readClock(*window, QStringLiteral("status_bar_clock_stack_popped"));
    EXPECT_EQ(back.background, ui::colors::titleBarDark);
    EXPECT_GE(back.contrast, Readable);
}

// A turned window shows no clock over the landscape screens' title bars, whoever turned it; turned
// back, the bar is as the screens last asked.
TEST_F(StatusBarTest, ATurnedWindowHasNoStatusBarAndTurningBackKeepsWhatTheScreensAsked)
{
    for (const bool asked : {false, true}) {
        window->setStatusBarHidden(asked);
        EXPECT_EQ(window->isStatusBarHidden(), asked);
        window->setLandscape(true);
        EXPECT_TRUE(window->isStatusBarHidden()) << "asked hidden: " << asked;
        window->setStatusBarHidden(false);
        EXPECT_TRUE(window->isStatusBarHidden()) << "shown while turned";
        window->setStatusBarHidden(asked);
        window->setLandscape(false);
        EXPECT_EQ(window->isStatusBarHidden(), asked);
    }
}

} // namespace
