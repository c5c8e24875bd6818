/*
 * Checks the animation functions of the ui namespace on real widgets. Changes made inside the
 * block given to animate are recorded and played over time, while frame, alpha and transform
 * report the new values at once and the widget catches up. Completions arrive through the event
 * loop with a flag telling whether the animation ran to its end. Tests that need in-between frames
 * use a stepped driver, whose own pace is tested last; the others run on real time and so use
 * generous limits.
 */
#include "platform/Animation.h"

#include "support/SteppedAnimations.h"
#include "support/WidgetHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QThread>
#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switch is global and some tests turn it off, so it is set back both before and after
        // each test.
        setAnimationsEnabled(true);
        window = std::make_unique<QWidget>();
        window->resize(320, 568);
        view = new QWidget(window.get());
        view->setGeometry(10, 20, 100, 50);
        // The window has to be visible: Qt holds back move events for hidden widgets until they
        // are shown, and FirstMove depends on them.
        window->show();
    }
    void TearDown() override { setAnimationsEnabled(true); }

    std::unique_ptr<QWidget> window;
    // Owned by the window as its child, so it must not be deleted separately.
    QWidget *view = nullptr;
};

// The time of the first move of the widget it watches, on a clock started by the test.
class FirstMove : public QObject {
public:
    // The clock is kept by reference and must outlive this object.
    FirstMove(QWidget *watched, const QElapsedTimer &clock) : m_clock(clock) { watched->installEventFilter(this); }
    // Stays at -1 until a move is seen; later moves don't change it.
    qint64 at = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Move && at < 0)
            at = m_clock.elapsed();
        // Returning false passes the event on, so watching doesn't alter what the widget does.
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

// Counts completions and keeps the last flag. The callback holds a pointer to this object, so it
// must stay in place until no completion can arrive any more.
struct Completion {
    int calls = 0;
    bool finished = false;
    std::function<void(bool)> callback()
    {
        return [this](bool f) {
            ++calls;
            finished = f;
        };
    }
};

bool fuzzyEqual(const QTransform &a, const QTransform &b)
{
    // Compares the affine part with a small tolerance, since composed rotations and scalings can
    // carry rounding errors.
    return qAbs(a.m11() - b.m11()) < 1e-6 && qAbs(a.m12() - b.m12()) < 1e-6 && qAbs(a.m21() - b.m21()) < 1e-6
           && qAbs(a.m22() - b.m22()) < 1e-6 && qAbs(a.dx() - b.dx()) < 1e-6 && qAbs(a.dy() - b.dy()) < 1e-6;
}

} // namespace

TEST_F(AnimationTest, AnimatesEveryPropertyThroughIntermediateValuesAndCompletesOnce)
{
    // One frame per turn of the event loop, so that the in-between frames are there to be seen
    // however busy the machine is.
    qmxtest::SteppedAnimations frames;
    const QRect start = view->geometry();
    const QRect target(210, 320, 60, 30);
    // Combines a translation with a rotation and a scale, because the widget's geometry follows
    // just the translation; the rest must still read back unchanged.
    QTransform turned;
    turned.translate(4, 6);
    turned.rotate(90);
    turned.scale(1.5, 1.5);
    Completion done;
    animate(0.4, [&] {
        setFrame(view, target);
        setAlpha(view, 0.25);
        setTransform(view, turned);
    }, done.callback());

    // What was set reads back at once, while the widget itself starts where it was.
    EXPECT_EQ(frame(view), target);
    EXPECT_DOUBLE_EQ(alpha(view), 0.25);
    EXPECT_TRUE(fuzzyEqual(transform(view), turned));
    EXPECT_EQ(view->geometry(), start);
    EXPECT_TRUE(isAnimating(view));

    // Every frame is looked at: one turn of the wait below may run several of them.
    bool sawIntermediateX = false, sawIntermediateAlpha = false;
    frames.afterFrame = [&] {
        const int x = view->x();
        // The upper limit includes the translation of 4: the widget travels from x = 10 to 210 + 4
        // = 214, so anything strictly between counts as on the way.
        sawIntermediateX |= x > start.x() && x < target.x() + 4;
        if (auto *e = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()))
            sawIntermediateAlpha |= e->opacity() < 0.99 && e->opacity() > 0.26;
    };
    ASSERT_TRUE(qmxtest::waitFor([&] { return done.calls > 0; }, 5000));
    // The hook refers to local variables and is taken out once the frames have been watched.
    frames.afterFrame = nullptr;
    EXPECT_TRUE(sawIntermediateX);
    EXPECT_TRUE(sawIntermediateAlpha);
    EXPECT_TRUE(done.finished);
    // The translation of the transform moves the widget; the frame stays what was set.
    EXPECT_EQ(view->geometry(), target.translated(4, 6));
    EXPECT_EQ(frame(view), target);
    EXPECT_TRUE(fuzzyEqual(transform(view), turned));
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.25);
    EXPECT_FALSE(isAnimating(view));
    // Leaves time for a second completion, which would be an error.
    qmxtest::wait(50);
    EXPECT_EQ(done.calls, 1);
}

TEST_F(AnimationTest, DelayKeepsTheOldValueUntilItHasPassed)
{
    const QRect start = view->geometry();
    Completion done;
    QElapsedTimer clock;
    // Started before animate, so the measured times can't come out shorter than the real ones.
    clock.start();
    qint64 completedAt = -1;
    const FirstMove moved(view, clock);
    animate(0.1, 0.3, [&] { setFrame(view, QRect(200, 20, 100, 50)); }, [&](bool f) {
        completedAt = clock.elapsed();
        done.callback()(f);
    });
    EXPECT_EQ(view->geometry(), start);
    EXPECT_EQ(done.calls, 0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return done.calls > 0; }, 30000));
    // The widget first moved when the delay had passed, however late the event loop came round.
    EXPECT_GE(moved.at, 95);
    // Delay and duration add up to 400 ms; the limit leaves some slack for timers. There is no
    // upper limit, since a busy machine can only make things later.
    EXPECT_GE(completedAt, 350);
    EXPECT_TRUE(done.finished);
    EXPECT_EQ(view->geometry(), QRect(200, 20, 100, 50));
}

TEST_F(AnimationTest, ImmediateCasesApplyAtOnceAndCompleteOnTheNextTurn)
{
    struct Case {
        const char *name;
        bool enabled;
        double duration;
        bool recordSomething;
    };
    // Three ways to have nothing to play. In the last one the duration is a full second, yet the
    // completion must not wait for it.
    const Case cases[] = {
        {"animations disabled", false, 1.0, true},
        {"zero duration", true, 0.0, true},
        {"nothing recorded", true, 1.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setAnimationsEnabled(c.enabled);
        view->setGeometry(10, 20, 100, 50);
        Completion done;
        animate(c.duration, [&] {
            if (c.recordSomething) {
                setFrame(view, QRect(50, 60, 70, 80));
                setAlpha(view, 0.0);
            }
        }, done.callback());
        if (c.recordSomething) {
            EXPECT_EQ(view->geometry(), QRect(50, 60, 70, 80));
            EXPECT_DOUBLE_EQ(alpha(view), 0.0);
        }
        EXPECT_FALSE(isAnimating(view));
        EXPECT_EQ(done.calls, 0) << "the completion must wait for the event loop";
        // A single pass must deliver the completion; no waiting is allowed here.
        QCoreApplication::processEvents();
        EXPECT_EQ(done.calls, 1);
        EXPECT_TRUE(done.finished);
        // Makes the view opaque again so that the next case doesn't inherit the alpha of 0.
        setAlpha(view, 1.0);
    }
}

TEST_F(AnimationTest, ReplacedAnimationEndsUnfinished)
{
    struct Case {
        const char *name;
        bool replaceWithAnimation;
    };
    const Case cases[] = {{"a newer animation", true}, {"an immediate change", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view->setGeometry(0, 0, 100, 50);
        Completion first, second;
        // Long enough that the replacement always comes while it runs, however busy the machine.
        animate(30.0, [&] { setFrame(view, QRect(300, 0, 100, 50)); }, first.callback());
        qmxtest::wait(50);
        // A plain setFrame outside animate must also stop the running animation, or its next frame
        // would overwrite the new position.
        if (c.replaceWithAnimation)
            animate(0.1, [&] { setFrame(view, QRect(0, 200, 100, 50)); }, second.callback());
        else
            setFrame(view, QRect(0, 200, 100, 50));
        // An immediate change has no completion of its own, so the second one is awaited only when
        // there is one.
        ASSERT_TRUE(qmxtest::waitFor([&] { return first.calls > 0 && (!c.replaceWithAnimation || second.calls > 0); }));
        EXPECT_FALSE(first.finished);
        if (c.replaceWithAnimation) {
            EXPECT_TRUE(second.finished);
        }
        // Gives the replaced animation time to move the view again or complete twice, if it were
        // still alive.
        qmxtest::wait(100);
        EXPECT_EQ(first.calls, 1);
        EXPECT_EQ(view->geometry(), QRect(0, 200, 100, 50));
    }
}

TEST_F(AnimationTest, DestroyedWidgetsEndTheirTransaction)
{
    struct Case {
        const char *name;
        bool animated;
        bool keepOne;
        int expectedCalls;
        bool expectedFinished;
    };
    // What counts is the widgets recorded in the block: the survivor exists in all four cases but
    // takes part in two. With animations on, losing one widget makes the completion unfinished;
    // with them off, the changes were already applied, so it still reports finished.
    const Case cases[] = {
        {"every widget destroyed: no completion", true, false, 0, false},
        {"one survivor: unfinished completion", true, true, 1, false},
        {"disabled, destroyed before the next turn: no completion", false, false, 0, false},
        {"disabled, one survivor: completion", false, true, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setAnimationsEnabled(c.animated);
        auto *doomed = new QWidget(window.get());
        auto *survivor = new QWidget(window.get());
        doomed->show();
        survivor->show();
        Completion done;
        // Long enough that the widget always goes while its animation runs, however busy the machine.
        const double seconds = 2.0;
        animate(seconds, [&] {
            setFrame(doomed, QRect(100, 100, 10, 10));
            if (c.keepOne)
                setFrame(survivor, QRect(50, 50, 10, 10));
        }, done.callback());
        // With animations on, the widget should go in the middle of a run. With them off there
        // must be no wait, because the event loop would deliver the completion before the widget
        // is deleted.
        if (c.animated)
            qmxtest::wait(30);
        delete doomed;
        if (!c.animated)
            qmxtest::wait(20);
        else if (c.expectedCalls > 0)
            ASSERT_TRUE(qmxtest::waitFor([&] { return done.calls > 0; }, 30000));
        else
            qmxtest::wait(int(seconds * 1000) + 300); // past the animation's end: still nothing
        EXPECT_EQ(done.calls, c.expectedCalls);
        // The flag means nothing if no completion came.
        if (c.expectedCalls) {
            EXPECT_EQ(done.finished, c.expectedFinished);
        }
        delete survivor;
    }
}

TEST_F(AnimationTest, OpacityEffectOnlyWhileTranslucentAndWindowsUseWindowOpacity)
{
    setAlpha(view, 0.5);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.5);
    EXPECT_DOUBLE_EQ(alpha(view), 0.5);
    setAlpha(view, 1.0);
    // Full opacity removes the effect altogether instead of leaving one at 1.0.
    EXPECT_EQ(view->graphicsEffect(), nullptr);
    EXPECT_DOUBLE_EQ(alpha(view), 1.0);

    setAlpha(window.get(), 0.4);
    EXPECT_EQ(window->graphicsEffect(), nullptr);
    // Compared with a tolerance because Qt stores window opacity in coarse steps.
    EXPECT_NEAR(alpha(window.get()), 0.4, 0.01);
}

TEST_F(AnimationTest, TranslationMovesTheWidgetAndRemovingItMovesItBack)
{
    const QRect start = view->geometry();
    setTransform(view, QTransform::fromTranslate(20, -5));
    // The frame leaves the translation out and the geometry includes it: (10, 20) moved by (20,
    // -5) shows at (30, 15).
    EXPECT_EQ(view->geometry(), start.translated(20, -5));
    EXPECT_EQ(frame(view), start);
    setFrame(view, QRect(0, 0, 30, 30));
    // A new frame keeps the translation in force, so (0, 0) shows at (20, -5). Removing the
    // transform below returns the widget to this newer frame, not to where it began.
    EXPECT_EQ(view->geometry(), QRect(20, -5, 30, 30));
    setTransform(view, QTransform());
    EXPECT_EQ(view->geometry(), QRect(0, 0, 30, 30));
    EXPECT_TRUE(transform(view).isIdentity());
}

// The tests' stepped driver moves every animation by one frame per turn, whatever the clock says:
// a machine so busy that each frame takes longer than a frame's time still sees every frame.
TEST(SteppedAnimationsDriver, EachFrameAdvancesByItsStepHoweverLongItTakes)
{
    // With 16 ms per frame, the 400 ms animation takes 400 / 16 = 25 frames. At 40 ms of sleep in
    // each, that is about a second of real time.
    qmxtest::SteppedAnimations frames(16);
    QVariantAnimation animation;
    animation.setDuration(400);
    animation.setStartValue(0);
    animation.setEndValue(400);
    QList<int> times;
    frames.afterFrame = [&] {
        // Frames in which the animation's time didn't advance are left out, so no step of 0 gets
        // into the list.
        if (times.isEmpty() || times.last() != animation.currentTime())
            times << animation.currentTime();
        // Longer than a frame: a real clock would skip frames here.
        QThread::msleep(40);
    };
    animation.start();
    ASSERT_TRUE(qmxtest::waitFor([&] { return animation.state() == QAbstractAnimation::Stopped; }, 60000));
    frames.afterFrame = nullptr;
    ASSERT_FALSE(times.isEmpty());
    EXPECT_EQ(times.last(), 400);
    QList<int> steps;
    // The step that reaches 400 is skipped, because the end of the animation may cut it short.
    for (qsizetype i = 1; i < times.size(); ++i)
        if (times.at(i) < 400)
            steps << times.at(i) - times.at(i - 1);
    QStringList seen;
    for (int t : times)
        seen << QString::number(t);
    // Guards the next check, which would also pass with an empty list. Times from 16 to 384 give
    // 23 steps, so 20 leaves a little room.
    EXPECT_GE(steps.size(), 20) << seen.join(' ').toStdString();
    EXPECT_EQ(steps, QList<int>(steps.size(), 16)) << "times seen: " << seen.join(' ').toStdString();
}
