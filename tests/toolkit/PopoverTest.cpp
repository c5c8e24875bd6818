#include "toolkit/QMXPopover.h"

#include "platform/Animation.h"
#include "support/DrawnText.h"
#include "support/PhoneSizes.h"
#include "support/PhoneWindow.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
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

TEST_F(PopoverTest, ContentTakenOutOfItIsShownOnThePanelAndLeavesWithIt)
{
    // A screen that made the content its own child: the panel would show empty, and the content
    // would stay on the screen once the panel closed.
    content->setStyleSheet(QStringLiteral("color:white;"));
    // The test owns the content: should the popover leave it with the window, it is taken back
    // before the window goes.
    const auto keep = qScopeGuard([this] {
        if (content->parentWidget() == window.get())
            content->setParent(nullptr);
    });
    content->setParent(window.get(), Qt::Widget);
    content->hide();
    popover->presentPopoverFromView(anchor);
    EXPECT_EQ(content->parentWidget(), popover.get());
    ASSERT_TRUE(qmxtest::textDrawn(content.get())) << "the content is drawn on the panel";
    EXPECT_TRUE(popover->panelRect().contains(qmxtest::frameInWindow(content.get())));

    qmxtest::tap(window.get(), QPoint(20, 20)); // outside the panel
    ASSERT_TRUE(qmxtest::waitFor([&] { return popover->parentWidget() == nullptr; }));
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(content->window(), popover.get());
}

TEST_F(PopoverTest, AContentOriginKeepsTheContentOnThePanelInsideTheWindow)
{
    content->setStyleSheet(QStringLiteral("color:white;"));
    popover->presentPopoverFromView(anchor);
    ASSERT_EQ(popover->currentArrow(), QMXPopover::ArrowDown);
    const QRect panel = popover->panelRect();
    const QRect body = panel.adjusted(0, 0, 0, -QMXPopover::ArrowLength);
    struct Case {
        QPoint origin;
        bool kept; // inside the body as given
    };
    const Case cases[] = {
        {QPoint(3, 4), true},
        {QPoint(0, 0), true},
        {QPoint(QMXPopover::ContentInsetX, QMXPopover::ContentInsetY), true},
        // A point of the window (its width less 200, 30), as a landscape screen once gave it.
        {QPoint(window->width() - 200, 30), false},
        {QPoint(-40, -40), false},
        {QPoint(1000, 1000), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.x() << "," << c.origin.y());
        popover->setContentOrigin(c.origin);
        const QRect shown = qmxtest::frameInWindow(content.get());
        EXPECT_TRUE(body.contains(shown)) << "on the panel's body";
        EXPECT_TRUE(window->rect().contains(shown)) << "inside the window";
        if (c.kept) {
            EXPECT_EQ(shown.topLeft(), panel.topLeft() + c.origin);
        }
        EXPECT_TRUE(qmxtest::textDrawn(content.get()));
    }
    popover->resetContentOrigin();
    EXPECT_EQ(qmxtest::frameInWindow(content.get()).topLeft(), panel.topLeft() + popover->contentOrigin());
}
