// The input view of a text field: docked at the bottom of its screen, sliding up and down in
// 0.25 s, replaced in place, and brought back by a click into the field.
#include "platform/InputViewHost.h"

#include "platform/Animation.h"
#include "support/WidgetHelpers.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

TEST(InputViewHost, SlidesTheInputViewUpAndDownAtTheBottomOfItsScreen)
{
    auto screen = std::make_unique<QWidget>();
    screen->resize(320, 568);
    auto *field = new QLineEdit(screen.get());
    field->setGeometry(10, 30, 200, 30);
    auto *keys = new QWidget;
    keys->resize(320, 225);
    auto *letters = new QWidget;
    letters->resize(320, 210);
    screen->show();

    auto *host = new ui::InputViewHost(screen.get());
    host->setField(field);
    host->setInputView(keys);
    QSignalSpy changes(host, &ui::InputViewHost::raisedChanged);
    EXPECT_FALSE(host->isRaised());
    EXPECT_FALSE(host->panel()->isVisible());
    EXPECT_EQ(host->raisedFrame(), QRect(0, 568 - 225, 320, 225));
    EXPECT_EQ(host->loweredFrame(), QRect(0, 568, 320, 225));

    QElapsedTimer clock;
    clock.start();
    host->raiseInputView();
    EXPECT_TRUE(host->isRaised());
    EXPECT_TRUE(host->panel()->isVisible());
    ASSERT_TRUE(qmxtest::waitForAnimations(host->panel(), 3000));
    EXPECT_GE(clock.elapsed(), 200) << "a slide, not a jump";
    EXPECT_EQ(host->panel()->geometry(), QRect(0, 568 - 225, 320, 225));
    EXPECT_EQ(keys->parentWidget(), host->panel());

    // Replaced while up: the other view at its own height, at once.
    host->setInputView(letters);
    EXPECT_EQ(host->panel()->geometry(), QRect(0, 568 - 210, 320, 210));
    EXPECT_FALSE(keys->isVisible());
    EXPECT_TRUE(letters->isVisible());

    host->lowerInputView();
    ASSERT_TRUE(qmxtest::waitForAnimations(host->panel(), 3000));
    EXPECT_FALSE(host->isRaised());
    EXPECT_FALSE(host->panel()->isVisible());
    EXPECT_EQ(host->panel()->geometry(), QRect(0, 568, 320, 210));

    // A click into the field brings the keys back.
    qmxtest::tap(field);
    EXPECT_TRUE(host->isRaised());
    ASSERT_EQ(changes.size(), 3);
    EXPECT_EQ(changes.at(0).at(0).toBool(), true);
    EXPECT_EQ(changes.at(1).at(0).toBool(), false);
    EXPECT_EQ(changes.at(2).at(0).toBool(), true);

    // Without animations (tests, reduced motion) it jumps.
    ui::setAnimationsEnabled(false);
    host->lowerInputView();
    EXPECT_FALSE(host->panel()->isVisible());
    host->raiseInputView();
    EXPECT_EQ(host->panel()->geometry(), QRect(0, 568 - 210, 320, 210));
    // A screen that changes size keeps the panel at its bottom.
    screen->resize(568, 320);
    EXPECT_EQ(host->panel()->geometry(), QRect(0, 320 - 210, 568, 210));
    ui::setAnimationsEnabled(true);
}
