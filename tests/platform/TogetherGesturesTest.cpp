// Recognizers that act together, the rotation recognizer beside the pinch, the edit menu and the
// free-hand drawing view.
#include "platform/DrawingView.h"
#include "platform/EditMenu.h"
#include "platform/Gestures.h"

#include "support/WidgetHelpers.h"

#include <QAction>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace ui;
using State = GestureRecognizer::State;

namespace {

// A test fixture that gives each test its own shown window: outer fills it and inner lies within
// outer, so a press on inner falls inside both and recognizers on the two can compete for it.
// attach() puts a recognizer on either widget and records the states it reports in a list, which
// runsToEnd() then judges. The helpers that send wheel and native gesture events deliver them
// directly, so a test can read a recognizer right after the call.
class TogetherGesturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(320, 568);
        outer = new QWidget(window.get());
        outer->setGeometry(0, 0, 320, 568);
        inner = new QWidget(outer);
        inner->setGeometry(40, 100, 200, 200);
        window->show();
    }

    template <typename R>
    R *attach(QWidget *to, QList<State> *log)
    {
        // The target keeps the bare log pointer, so the list must live for as long as the
        // recognizer can still report a state.
        auto *r = new R;
        r->addTo(to);
        r->setTarget([log](GestureRecognizer &g) { log->append(g.state()); });
        return r;
    }

    // Owns outer and inner through Qt's parent chain, so both plain pointers are valid only while
    // the window lives.
    std::unique_ptr<QWidget> window;
    QWidget *outer = nullptr;
    QWidget *inner = nullptr;
};

bool runsToEnd(const QList<State> &log)
{
    // The size test comes first because first() and last() may not be called on an empty list.
    // States between Began and Ended are not looked at, and a lone Began does not count.
    return log.size() >= 2 && log.first() == State::Began && log.last() == State::Ended;
}

TEST_F(TogetherGesturesTest, RecognizersActTogetherOnlyWhenAllowed)
{
    struct Case {
        const char *name;
        bool together;
        bool outerPans;
        bool doubleTapRecognized;
    };
    // The first row leaves the recognizers ungrouped, the second groups all four. The drag and
    // taps are the same in both, so a differing result comes from the grouping alone.
    const Case cases[] = {
        {"exclusive, as before", false, false, false},
        {"together", true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh lists for each case; states left from the exclusive round would spoil the checks
        // of the next.
        QList<State> innerLog, outerLog, tapLog, doubleLog;
        auto *innerPan = attach<PanGestureRecognizer>(inner, &innerLog);
        auto *outerPan = attach<PanGestureRecognizer>(outer, &outerLog);
        auto *tap = attach<TapGestureRecognizer>(inner, &tapLog);
        auto *doubleTap = attach<TapGestureRecognizer>(inner, &doubleLog);
        doubleTap->setNumberOfTapsRequired(2);
        if (c.together)
            GestureRecognizer::recognizeTogether({innerPan, outerPan, tap, doubleTap});
        EXPECT_EQ(innerPan->recognizesSimultaneouslyWith(*outerPan), c.together);

        qmxtest::drag(inner, QPoint(20, 50), QPoint(150, 50), 8, 80);
        EXPECT_TRUE(runsToEnd(innerLog));
        EXPECT_EQ(runsToEnd(outerLog), c.outerPans);

        qmxtest::taps(inner, {QPoint(60, 60), QPoint(61, 61)});
        // Waits 100 ms longer than two taps may lie apart, so these taps are settled before the
        // logs are read and cannot pair with later ones.
        qmxtest::wait(TapGestureRecognizer::MaximumTapIntervalMs + 100);
        EXPECT_EQ(tapLog.size(), 2); // each tap is a tap either way
        // Compares the whole log: it must hold exactly one Recognized to count. In the exclusive
        // case any other log passes, an empty one included.
        EXPECT_EQ(doubleLog == QList<State>{State::Recognized}, c.doubleTapRecognized);
        // inner and outer serve the next case too, so this round's recognizers must go, and they
        // must go before the lists their targets point to.
        delete innerPan;
        delete outerPan;
        delete tap;
        delete doubleTap;
    }
}

TEST_F(TogetherGesturesTest, ARecognizerOutsideTheGroupStaysExclusive)
{
    QList<State> a, b, other;
    auto *panA = attach<PanGestureRecognizer>(inner, &a);
    auto *panB = attach<PanGestureRecognizer>(inner, &b);
    auto *outsider = attach<PanGestureRecognizer>(outer, &other);
    GestureRecognizer::recognizeTogether({panA, panB});
    qmxtest::drag(inner, QPoint(20, 50), QPoint(150, 50), 8, 80);
    EXPECT_TRUE(runsToEnd(a));
    EXPECT_TRUE(runsToEnd(b));
    EXPECT_TRUE(other.isEmpty());
    // Failed is read from the recognizer itself because the log stays empty: the target is not
    // told of this failure.
    EXPECT_EQ(outsider->state(), State::Failed);
}

void sendWheel(QWidget *to, QPoint at, QPoint delta, Qt::KeyboardModifiers modifiers)
{
    // The pixel delta stays empty, so the movement is carried by the angle delta alone, as with a
    // notched mouse wheel. NoScrollPhase means that no event marks the end of the scrolling.
    QWheelEvent wheel(at, to->mapToGlobal(at), QPoint(), delta, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(to, &wheel);
}

void sendNative(QWidget *to, Qt::NativeGestureType type, QPointF at, double value)
{
    // What value means depends on the type: for a zoom it is the change of scale, for a rotation
    // an angle in degrees. The 2 is the number of fingers.
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, to->mapToGlobal(at), value,
                              QPointF());
    QApplication::sendEvent(to, &event);
}

TEST_F(TogetherGesturesTest, ShiftWheelTurnsAroundThePointerAndCtrlWheelStillPinches)
{
    auto *rotation = new RotationGestureRecognizer;
    rotation->addTo(inner);
    auto *pinch = new PinchGestureRecognizer;
    pinch->addTo(inner);
    QList<std::pair<State, double>> turns;
    rotation->setTarget([&](GestureRecognizer &r) { turns.append({r.state(), rotation->rotation()}); });

    // rotation and scale are the totals expected after the step, not its own share, because the
    // recognizers keep their state from one row to the next.
    struct Step {
        QPoint delta;
        Qt::KeyboardModifiers modifiers;
        double rotation;
        double scale;
    };
    const double q = RotationGestureRecognizer::WheelStep;
    // Traced in notches of 120: +1 gives q, then -3 gives -2q, then a sideways +1 gives -q. The
    // Ctrl row leaves the rotation at -q and moves only the scale, to 1.1.
    const Step steps[] = {
        {QPoint(0, 120), Qt::NoModifier, 0, 1},                   // a plain wheel does neither
        {QPoint(0, 120), Qt::ShiftModifier, q, 1},                // one notch: one step clockwise
        {QPoint(0, -360), Qt::ShiftModifier, -2 * q, 1},          // three back
        {QPoint(120, 0), Qt::ShiftModifier, -q, 1},               // a desktop that turns it sideways
        {QPoint(0, 120), Qt::ControlModifier, -q, 1.1},           // Ctrl: the pinch, not the turn
    };
    for (const Step &s : steps) {
        sendWheel(inner, QPoint(50, 60), s.delta, s.modifiers);
        EXPECT_NEAR(rotation->rotation(), s.rotation, 1e-9);
        // The scale is read only while a pinch runs; before the Ctrl row there is none, and 1.0
        // stands in for it.
        EXPECT_NEAR(pinch->isPinching() ? pinch->scale() : 1.0, s.scale, 1e-9);
    }
    EXPECT_EQ(rotation->locationOfTouches(), QPointF(50, 60));
    ASSERT_FALSE(turns.isEmpty());
    EXPECT_EQ(turns.first().first, State::Began);
    // A pause ends the turn.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !rotation->isRotating(); }, 2000));
    EXPECT_EQ(turns.last().first, State::Ended);
}

TEST_F(TogetherGesturesTest, TouchpadZoomAndRotateRunTogetherAndEndTogether)
{
    // Both orders of adding are tried, since the recognizer added first must not keep the begin or
    // end event from the second.
    for (bool rotationFirst : {true, false}) {
        SCOPED_TRACE(rotationFirst ? "rotation added first" : "pinch added first");
        // A view of its own for each round, so no recognizer of the other order listens. It is
        // destroyed before its parent window, which then no longer counts it as a child.
        QWidget view(window.get());
        view.setGeometry(0, 0, 200, 200);
        view.show();
        RotationGestureRecognizer *rotation = nullptr;
        PinchGestureRecognizer *pinch = nullptr;
        if (rotationFirst) {
            rotation = new RotationGestureRecognizer;
            rotation->addTo(&view);
        }
        pinch = new PinchGestureRecognizer;
        pinch->addTo(&view);
        if (!rotationFirst) {
            rotation = new RotationGestureRecognizer;
            rotation->addTo(&view);
        }
        sendNative(&view, Qt::BeginNativeGesture, QPointF(80, 90), 0);
        sendNative(&view, Qt::ZoomNativeGesture, QPointF(80, 90), 0.5);
        sendNative(&view, Qt::RotateNativeGesture, QPointF(80, 90), 90);
        EXPECT_TRUE(pinch->isPinching());
        EXPECT_TRUE(rotation->isRotating());
        // The zoom value adds to the starting scale, 1 + 0.5 = 1.5, and the 90 degrees sent are
        // reported in radians.
        EXPECT_NEAR(pinch->scale(), 1.5, 1e-9);
        EXPECT_NEAR(rotation->rotation(), M_PI / 2, 1e-9);
        // setRotation resets the measure, as the pieces do after each step.
        rotation->setRotation(0);
        sendNative(&view, Qt::RotateNativeGesture, QPointF(80, 90), -45);
        // Counted from the reset: without it the total would be 90 - 45 = 45 degrees, so +π/4
        // instead of -π/4.
        EXPECT_NEAR(rotation->rotation(), -M_PI / 4, 1e-9);
        sendNative(&view, Qt::EndNativeGesture, QPointF(80, 90), 0);
        EXPECT_FALSE(pinch->isPinching());
        EXPECT_FALSE(rotation->isRotating());
        EXPECT_EQ(pinch->state(), State::Ended);
        EXPECT_EQ(rotation->state(), State::Ended);
    }
}

TEST_F(TogetherGesturesTest, TwoTouchPointsTurnAndPinchAtOnce)
{
    // Two fingers on a touch screen: the turn of the line between them, unwrapped past a half
    // turn; the pinch beside it hears the same fingers.
    auto *rotation = new RotationGestureRecognizer;
    rotation->addTo(inner);
    auto *pinch = new PinchGestureRecognizer;
    pinch->addTo(inner);
    // Static, so the touch device is registered once and outlives the test.
    static QPointingDevice *screen = QTest::createTouchDevice();
    const QPointF c(100, 100);
    // Places the fingers opposite each other around c: angle 0 with radius 50 gives (50, 100) and
    // (150, 100). The y axis points down, so a growing angle turns clockwise. Rounding to whole
    // pixels shifts angle and distance slightly, which the 0.03 tolerance below absorbs.
    const auto fingers = [c](double angle, double radius) {
        const QPointF d(radius * std::cos(angle), radius * std::sin(angle));
        return std::pair<QPoint, QPoint>((c - d).toPoint(), (c + d).toPoint());
    };
    struct Step {
        double angle;
        double radius;
        double rotation;
        double scale;
    };
    // Radius 75 against the first 50 gives the scale 1.5. Between the last two rows the line's
    // direction crosses π, where an angle kept within ±π would jump to about -π + 0.05; the
    // expected total grows by 0.1 instead.
    const Step steps[] = {
        {0, 50, 0, 1},
        {M_PI / 2, 50, M_PI / 2, 1},          // a quarter turn clockwise
        {M_PI - 0.05, 75, M_PI - 0.05, 1.5},  // nearly half, fingers apart
        {M_PI + 0.05, 75, M_PI + 0.05, 1.5},  // past it: still counting on
    };
    // Points 0 and 1 must be pressed once before they can be moved. Each touch sequence is sent at
    // the end of its statement, so the checks after it see its effect.
    bool first = true;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.angle);
        const auto [a, b] = fingers(s.angle, s.radius);
        if (first)
            QTest::touchEvent(inner, screen).press(0, a, inner).press(1, b, inner);
        else
            QTest::touchEvent(inner, screen).move(0, a, inner).move(1, b, inner);
        first = false;
        EXPECT_TRUE(rotation->isRotating());
        EXPECT_TRUE(pinch->isPinching());
        EXPECT_NEAR(rotation->rotation(), s.rotation, 0.03);
        EXPECT_NEAR(pinch->scale(), s.scale, 0.03);
    }
    // The same places as in the last step, so that lifting the fingers adds no turn.
    const auto [a, b] = fingers(M_PI + 0.05, 75);
    QTest::touchEvent(inner, screen).release(0, a, inner).release(1, b, inner);
    EXPECT_FALSE(rotation->isRotating());
    EXPECT_FALSE(pinch->isPinching());
    EXPECT_EQ(rotation->state(), State::Ended);
}

TEST_F(TogetherGesturesTest, EditMenuRunsItsItemAndCloses)
{
    int chosen = 0;
    QMenu *menu = EditMenu::showAt(inner, QPoint(50, 50), {{QStringLiteral("重置"), [&] { ++chosen; }}});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(EditMenu::current(), menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("重置"));
    menu->actions().first()->trigger();
    // trigger() runs the item's handler before it returns, so the count can be checked at once,
    // whereas the closing below is waited for.
    EXPECT_EQ(chosen, 1);
    EditMenu::hide();
    ASSERT_TRUE(qmxtest::waitFor([] { return EditMenu::current() == nullptr; }));
    // Nothing for an empty list or a hidden view.
    EXPECT_EQ(EditMenu::showAt(inner, QPoint(), {}), nullptr);
    inner->hide();
    // The list has an item this time, so the hidden view is the only reason left for a null menu.
    EXPECT_EQ(EditMenu::showAt(inner, QPoint(1, 1), {{QStringLiteral("x"), {}}}), nullptr);
}

// ---- the drawing view ----

int countColour(const QImage &image, const QColor &colour)
{
    // Counts exact matches only, so blended pixels at a stroke's soft edge are left out. Alpha is
    // compared separately because QColor::rgb() reports every colour as opaque.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).rgb() == colour.rgb() && image.pixelColor(x, y).alpha() == 255)
                ++n;
    return n;
}

TEST_F(TogetherGesturesTest, DrawingViewDrawsStrokesTellsItsDelegateAndUndoesTheNewest)
{
    DrawingView drawing(QRect(0, 0, 200, 200), window.get());
    drawing.show();
    // Plain pointers to the view's strokes, compared only before anything is undone or cleared.
    QList<DrawingTool *> begun;
    drawing.setWillBeginDrawUsingTool([&](DrawingView *view, DrawingTool *tool) {
        EXPECT_EQ(view, &drawing);
        EXPECT_TRUE(tool->points.empty()) << "told before the first point";
        begun.append(tool);
    });
    EXPECT_EQ(drawing.lineColor(), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(drawing.lineWidth(), 2.0);
    drawing.undoLatestStroke(); // nothing to undo: nothing happens
    EXPECT_EQ(drawing.strokeCount(), 0);

    drawing.setLineColor(Qt::red);
    drawing.setLineWidth(6);
    qmxtest::drag(&drawing, QPoint(20, 40), QPoint(180, 40), 10, 0);
    // Changing the colour now must leave the finished stroke red: each stroke keeps the colour and
    // width it was drawn with.
    drawing.setLineColor(Qt::blue);
    qmxtest::drag(&drawing, QPoint(20, 120), QPoint(180, 160), 10, 0);
    ASSERT_EQ(drawing.strokeCount(), 2);
    ASSERT_EQ(begun.size(), 2);
    EXPECT_EQ(begun.at(0), drawing.stroke(0));
    EXPECT_EQ(drawing.stroke(0)->lineColor, QColor(Qt::red));
    EXPECT_DOUBLE_EQ(drawing.stroke(0)->lineWidth, 6);
    EXPECT_EQ(drawing.stroke(1)->lineColor, QColor(Qt::blue));

    QImage shot = drawing.grab().toImage();
    // A stroke 160 pixels long and 6 wide covers about 960 pixels, so 300 leaves ample room for
    // blended edges.
    EXPECT_GT(countColour(shot, Qt::red), 300);
    EXPECT_GT(countColour(shot, Qt::blue), 300);
    // At x = 100 the red stroke runs at y = 40 and the blue one near y = 140, so y = 80 is clear
    // of both.
    EXPECT_EQ(shot.pixelColor(100, 80).alpha(), 0) << "transparent between the strokes";

    drawing.undoLatestStroke();
    EXPECT_EQ(drawing.strokeCount(), 1);
    shot = drawing.grab().toImage();
    EXPECT_GT(countColour(shot, Qt::red), 300);
    EXPECT_EQ(countColour(shot, Qt::blue), 0);
    drawing.clear();
    // Clearing also empties what can be undone, so the cleared strokes cannot be brought back or
    // taken off again.
    EXPECT_FALSE(drawing.canUndo());
    EXPECT_EQ(countColour(drawing.grab().toImage(), Qt::red), 0);
}

TEST_F(TogetherGesturesTest, StrokesAreSmoothCurvesThroughTheMidpoints)
{
    DrawingTool tool;
    // The midpoints of neighbouring points are (5, 0), (10, 5) and (15, 10). A quadratic bend from
    // (5, 0) to (10, 5) around the corner (10, 0) passes (8.75, 1.25), which leaves (10, 0.5)
    // outside the filled shape that contains() tests.
    tool.points = {QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(20, 10)};
    const QPainterPath path = tool.path();
    // Starts and ends on the finger's first and last points and bends through the midpoints.
    EXPECT_EQ(path.pointAtPercent(0), QPointF(0, 0));
    EXPECT_EQ(path.pointAtPercent(1), QPointF(20, 10));
    EXPECT_FALSE(path.contains(QPointF(10, 0.5))) << "the corner is rounded off";
    bool throughMid = false;
    for (int i = 0; i < path.elementCount(); ++i)
        throughMid = throughMid || QPointF(path.elementAt(i)) == QPointF(10, 5);
    // (10, 5) lies halfway between the second and third points. The search runs over the path's
    // stored elements, which for curves include control points as well as end points.
    EXPECT_TRUE(throughMid);
    EXPECT_TRUE(tool.bounds().contains(QRectF(0, 0, 20, 10)));
}

} // namespace
