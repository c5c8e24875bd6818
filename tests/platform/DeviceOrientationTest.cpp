// The simulated device orientation: a turn announces its target before it is taken, the keys of the
// running program turn the phone, and a turn to where the phone already is announces nothing.
#include "platform/DeviceOrientation.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using platform::DeviceOrientation;
using platform::InterfaceOrientation;

namespace {

class DeviceOrientationTest : public ::testing::Test {
protected:
    // shared() hands each test the same device, so a turn left in place would leak into the next
    // test; the first test asserts that it starts in Portrait.
    void TearDown() override { DeviceOrientation::shared().setOrientation(InterfaceOrientation::Portrait); }
};

} // namespace

TEST_F(DeviceOrientationTest, ATurnAnnouncesItsTargetThenTakesIt)
{
    DeviceOrientation &device = DeviceOrientation::shared();
    ASSERT_EQ(device.orientation(), InterfaceOrientation::Portrait);
    QList<InterfaceOrientation> heardWhileOld;
    // The context object of the connection. The device outlives this test, and since the listener
    // is declared after the list it is destroyed first, which disconnects the lambda before the
    // list it writes to is gone.
    QObject listener;
    QObject::connect(&device, &DeviceOrientation::willRotate, &listener,
                     [&](InterfaceOrientation target, double seconds) {
                         // The notice comes before the turn: the phone is still held as before.
                         EXPECT_NE(device.orientation(), target);
                         // The duration passed to setOrientation() reaches the listeners
                         // unchanged.
                         EXPECT_DOUBLE_EQ(seconds, 0.7);
                         heardWhileOld << target;
                     });
    QSignalSpy done(&device, &DeviceOrientation::didRotate);
    // LandscapeLeft comes twice in a row; the second call asks for the present orientation and
    // must stay silent, so four calls give three notices.
    const InterfaceOrientation turns[] = {InterfaceOrientation::LandscapeLeft, InterfaceOrientation::LandscapeLeft,
                                          InterfaceOrientation::LandscapeRight, InterfaceOrientation::Portrait};
    for (InterfaceOrientation t : turns)
        device.setOrientation(t, 0.7);
    EXPECT_EQ(heardWhileOld, QList<InterfaceOrientation>({InterfaceOrientation::LandscapeLeft,
                                                          InterfaceOrientation::LandscapeRight,
                                                          InterfaceOrientation::Portrait}));
    ASSERT_EQ(done.size(), 3);
    // didRotate carries the orientation that was left: the second turn went from LandscapeLeft to
    // LandscapeRight and reports LandscapeLeft.
    EXPECT_EQ(done.at(1).at(0).value<InterfaceOrientation>(), InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(device.orientation(), InterfaceOrientation::Portrait);
}

TEST_F(DeviceOrientationTest, ControlWithTheArrowKeysTurnsThePhone)
{
    DeviceOrientation &device = DeviceOrientation::shared();
    device.installKeyboardTurns();
    // A second installation must change nothing in the results below.
    device.installKeyboardTurns();
    QWidget window;
    window.resize(320, 568);
    window.show();
    // The order of the rows matters, since each press starts from the orientation the row before
    // it left. The third row repeats the second and so hears no notice.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        InterfaceOrientation after;
        int turns; // notices heard by this press
    } cases[] = {
        {Qt::Key_Left, Qt::ControlModifier, InterfaceOrientation::LandscapeLeft, 1},
        {Qt::Key_Right, Qt::ControlModifier, InterfaceOrientation::LandscapeRight, 1},
        {Qt::Key_Right, Qt::ControlModifier, InterfaceOrientation::LandscapeRight, 0},
        {Qt::Key_Left, Qt::NoModifier, InterfaceOrientation::LandscapeRight, 0},
        {Qt::Key_Up, Qt::ShiftModifier, InterfaceOrientation::LandscapeRight, 0},
        {Qt::Key_Up, Qt::ControlModifier, InterfaceOrientation::Portrait, 1},
        {Qt::Key_Down, Qt::ControlModifier, InterfaceOrientation::Portrait, 0},
    };
    for (const auto &c : cases) {
        // A new spy for each press, so its size counts the notices of that press alone.
        QSignalSpy heard(&device, &DeviceOrientation::willRotate);
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        // sendEvent() delivers the event before it returns, so the result can be checked at once
        // and the event can live on the stack.
        QCoreApplication::sendEvent(&window, &press);
        EXPECT_EQ(device.orientation(), c.after) << c.key;
        EXPECT_EQ(heard.size(), c.turns) << c.key;
    }
}
