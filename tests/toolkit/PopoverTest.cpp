#include "toolkit/QMXPopover.h"

#include "platform/Animation.h"
#include "support/PhoneWindow.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

class CountingDelegate : public QMXPopoverDelegate {
public:
    int dismissals = 0;
    std::function<void(QMXPopover *)> onDismiss;
    void popoverControllerDidDismissPopover(QMXPopover *popover) override
    {
        ++dismissals;
        if (onDismiss)
            onDismiss(popover);
    }
};

// A window with a button near its bottom edge, and a popover that owns nothing but a label.
class PopoverTest : public qmxtest::PhoneWindowTest {
protected:
    void SetUp() override
    {
        PhoneWindowTest::SetUp();
        anchor = new QPushButton(QStringLiteral("更多"), window.get());
        anchor->setGeometry(130, 460, 60, 44);
        window->show();
        content = std::make_unique<QLabel>(QStringLiteral("内容"));
        popover = std::make_unique<QMXPopover>(content.get(), &delegate);
        popover->setContentSize(QSize(160, 200));
    }
    void TearDown() override
    {
        popover.reset();
        PhoneWindowTest::TearDown();
    }

    CountingDelegate delegate;
    QPushButton *anchor = nullptr;
    std::unique_ptr<QLabel> content;
    std::unique_ptr<QMXPopover> popover;
};

} // namespace

TEST_F(PopoverTest, FollowsTheSizeOfTheWindowItCovers)
{
    popover->presentPopoverFromView(anchor);
    EXPECT_EQ(popover->currentArrow(), QMXPopover::ArrowDown) << "no room below the button";
    EXPECT_EQ(popover->panelRect().bottom() + 1, 460);

    window->resize(320, 800);
    EXPECT_EQ(popover->geometry(), QRect(0, 0, 320, 800));
    EXPECT_EQ(popover->currentArrow(), QMXPopover::ArrowUp) << "room below now";
    EXPECT_EQ(popover->panelRect().top(), 504);
    EXPECT_EQ(content->geometry().topLeft(), popover->panelRect().topLeft() + popover->contentOrigin());
}

TEST_F(PopoverTest, PresentedAgainWhileFadingOutItStays)
{
    ui::setAnimationsEnabled(true);
    popover->presentPopoverFromView(anchor);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(popover.get()); }));
    popover->dismissPopoverAnimated(true);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(QMXPopover::visiblePopover(), nullptr);
    // Shown again part way through the fade (waited for, not timed: on a loaded machine a fixed
    // wait may outlast the whole fade).
    ASSERT_TRUE(qmxtest::waitFor([&] {
        return ui::isAnimating(popover.get()) && ui::alpha(popover.get()) < 1.0;
    }));
    popover->presentPopoverFromView(anchor);
    qmxtest::wait(int(QMXPopover::FadeSeconds * 1000 * 2));
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->parentWidget(), window.get());
    EXPECT_DOUBLE_EQ(ui::alpha(popover.get()), 1.0);
    EXPECT_EQ(QMXPopover::visiblePopover(), popover.get());
    EXPECT_EQ(delegate.dismissals, 0);
}

TEST_F(PopoverTest, ItsOwnerHearsOfADismissalOnceAndItCanShowAgain)
{
    delegate.onDismiss = [](QMXPopover *p) { p->dismissPopoverAnimated(false); };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        popover->presentPopoverFromView(anchor);
        EXPECT_EQ(popover->parentWidget(), window.get());
        qmxtest::tap(window.get(), QPoint(20, 20)); // outside the panel
        ASSERT_TRUE(qmxtest::waitFor([&] { return popover->parentWidget() == nullptr; }));
        qmxtest::wait(20);
        EXPECT_EQ(delegate.dismissals, round);
        EXPECT_FALSE(popover->isVisible());
        EXPECT_EQ(content->parentWidget(), popover.get()) << "the content stays with the popover";
    }
}
