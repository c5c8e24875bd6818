/*
 * Drives the gesture recognizers with simulated drags, taps and held presses on a small window and
 * checks the states they report. The fixture builds the window, and attach() puts a recognizer on
 * a view and sends its states to a log that the test then compares. The tests go from single
 * recognizers (pan, tap, long press, swipe) to the contests between them: an inner view against an
 * outer one, a gesture against a button, a pan against a scrolling list. A log must outlive the
 * gestures that write to it.
 */
#include "platform/Gestures.h"
#include "platform/ScrollView.h"

#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace ui;
using State = GestureRecognizer::State;

namespace {

// A window with a full-size view holding a label band, a plain band and a button.
class GesturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window owns the widgets made below through their Qt parents, so the raw pointers
        // stay valid as long as it does.
        window = std::make_unique<QWidget>();
        window->resize(320, 568);
        view = new QWidget(window.get());
        // The view covers the window from its corner, so a point in the view has the same
        // coordinates in the window.
        view->setGeometry(0, 0, 320, 568);
        chart = new QLabel(QStringLiteral("chart"), view);
        chart->setGeometry(0, 100, 320, 100);
        plain = new QWidget(view);
        plain->setGeometry(0, 200, 320, 100);
        button = new QPushButton(QStringLiteral("按钮"), view);
        button->setGeometry(20, 350, 200, 60);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window->show();
    }

    template <typename R>
    R *attach(QWidget *to, QList<State> *log)
    {
        // addTo() makes the view the recognizer's parent, so one that a test does not delete goes
        // with the window. A later setTarget() replaces the logging target set here; a test that
        // installs its own must log the states itself.
        auto *r = new R;
        r->addTo(to);
        r->setTarget([log](GestureRecognizer &g) { log->append(g.state()); });
        return r;
    }

    std::unique_ptr<QWidget> window;
    QWidget *view = nullptr;
    QLabel *chart = nullptr;
    QWidget *plain = nullptr;
    QPushButton *button = nullptr;
    int clicks = 0;
};

// A complete pan is Began, then nothing but Changed, then Ended. Began followed directly by Ended
// passes too; a Cancelled or a second Began does not.
bool isPanLog(const QList<State> &log)
{
    // The size is tested first because first() and last() need a list that is not empty.
    if (log.size() < 2 || log.first() != State::Began || log.last() != State::Ended)
        return false;
    for (int i = 1; i < log.size() - 1; ++i)
        if (log.at(i) != State::Changed)
            return false;
    return true;
}

} // namespace

TEST_F(GesturesTest, PanReportsStatesTranslationLocationAndVelocity)
{
    QList<State> log;
    auto *pan = attach<PanGestureRecognizer>(view, &log);
    QPoint translationAtBegin, locationAtEnd;
    QPointF velocityAtEnd;
    pan->setTarget([&](GestureRecognizer &g) {
        log << g.state();
        auto &p = static_cast<PanGestureRecognizer &>(g);
        if (g.state() == State::Began)
            translationAtBegin = p.translationInView(view);
        if (g.state() == State::Ended) {
            locationAtEnd = p.locationInView(plain);
            velocityAtEnd = p.velocityInView(view);
        }
    });
    EXPECT_EQ(pan->parent(), view);

    qmxtest::drag(view, QPoint(50, 250), QPoint(150, 260), 10, 200);

    EXPECT_TRUE(isPanLog(log)) << log.size();
    EXPECT_GE(log.count(State::Changed), 5);
    // The translation counts from the press and not from the point where the pan was recognized,
    // so it already holds the distance that made it begin.
    EXPECT_GE(std::hypot(translationAtBegin.x(), translationAtBegin.y()), PanGestureRecognizer::BeginDistance);
    EXPECT_LT(translationAtBegin.x(), 30);
    // The translation can still be read after the gesture has ended: (150, 260) - (50, 250) =
    // (100, 10).
    EXPECT_EQ(pan->translationInView(view), QPoint(100, 10));
    EXPECT_EQ(locationAtEnd, QPoint(150, 60)); // in the plain band's coordinates
    // Just a lower bound, because the measured speed depends on how evenly the machine delivers
    // the moves.
    EXPECT_GT(velocityAtEnd.x(), 100.0);
    EXPECT_EQ(pan->state(), State::Ended);
}

TEST_F(GesturesTest, SetTranslationRestartsTheMeasure)
{
    QList<State> log;
    auto *pan = attach<PanGestureRecognizer>(view, &log);
    QPoint resetAt;
    pan->setTarget([&](GestureRecognizer &g) {
        auto &p = static_cast<PanGestureRecognizer &>(g);
        if (g.state() == State::Began) {
            // The pan begins some way after the press at x = 20, and the measure restarts there.
            // Had it begun at x = 40, the final translation would be 180 and not 200.
            resetAt = p.locationInView(view);
            p.setTranslation(QPoint(0, 0), view);
        }
    });
    qmxtest::drag(view, QPoint(20, 250), QPoint(220, 250), 10, 100);
    EXPECT_GT(resetAt.x(), 20);
    EXPECT_EQ(pan->translationInView(view), QPoint(220, 250) - resetAt);
}

TEST_F(GesturesTest, ShouldReceiveTouchSeesTheHitViewItself)
{
    struct Case {
        const char *name;
        QPoint start;
        bool expectPan;
        const char *hitClass;
    };
    const Case cases[] = {
        {"starting on the label band", QPoint(40, 150), false, "QLabel"},
        {"starting beside it", QPoint(40, 250), true, "QWidget"},
        {"starting on the bare view", QPoint(40, 500), true, "QWidget"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<State> log;
        auto *pan = attach<PanGestureRecognizer>(view, &log);
        QString hitClass;
        QPoint hookPos;
        pan->setShouldReceiveTouch([&](QWidget *hit, QPoint pos) {
            hitClass = QString::fromLatin1(hit->metaObject()->className());
            hookPos = pos;
            // Refusing the touch keeps the recognizer out of the whole sequence: its log stays
            // empty. The hook is given the label itself, although the recognizer sits on the view
            // behind it.
            return !hit->inherits("QLabel");
        });
        qmxtest::drag(view, c.start, c.start + QPoint(120, 0), 8, 80);
        EXPECT_EQ(hitClass, QString::fromLatin1(c.hitClass));
        EXPECT_EQ(hookPos, c.start);
        EXPECT_EQ(isPanLog(log), c.expectPan);
        if (!c.expectPan) {
            EXPECT_TRUE(log.isEmpty());
        }
        // Removed before the next case, so that one pan at a time is on the view and its hook does
        // not outlive the locals it refers to.
        delete pan;
    }
}

TEST_F(GesturesTest, ShouldBeginRejectsMostlyVerticalPans)
{
    struct Case {
        const char *name;
        QPoint delta;
        bool expectPan;
    };
    const Case cases[] = {
        {"horizontal", QPoint(100, 20), true},
        {"vertical", QPoint(10, 120), false},
        {"upwards", QPoint(-15, -100), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<State> log;
        auto *pan = attach<PanGestureRecognizer>(view, &log);
        int asked = 0;
        pan->setShouldBegin([&](GestureRecognizer &g) {
            ++asked;
            const QPoint t = static_cast<PanGestureRecognizer &>(g).translationInView(view);
            // Absolute values, since a drag may go left or up: (-15, -100) compares 15 with 100
            // and is refused.
            return std::abs(t.x()) > std::abs(t.y());
        });
        qmxtest::drag(view, QPoint(100, 300), QPoint(100, 300) + c.delta, 10, 80);
        // The question is put once for each drag; a refusal stands, and later moves do not ask
        // again.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(isPanLog(log), c.expectPan);
        // A refused pan ends as Failed, but its target is not told, which is why the log stays
        // empty.
        EXPECT_EQ(pan->state(), c.expectPan ? State::Ended : State::Failed);
        if (!c.expectPan) {
            EXPECT_TRUE(log.isEmpty());
        }
        delete pan;
    }
}

TEST_F(GesturesTest, DisablingMidGestureCancelsItAndEnablingAgainWorks)
{
    QList<State> log;
    auto *pan = attach<PanGestureRecognizer>(view, &log);
    pan->setTarget([&](GestureRecognizer &g) {
        log << g.state();
        // Disables the recognizer from inside its own callback, in the middle of the drag.
        // Cancelled must then be the last report, whatever moves and release still follow.
        if (g.state() == State::Changed)
            g.setEnabled(false);
    });
    qmxtest::drag(view, QPoint(10, 300), QPoint(200, 300), 10, 80);
    EXPECT_EQ(log, (QList<State>{State::Began, State::Changed, State::Cancelled}));

    log.clear();
    // Replaces the target that disables, or the last drag would be cut short at its first Changed.
    pan->setTarget([&](GestureRecognizer &g) { log << g.state(); });
    qmxtest::drag(view, QPoint(10, 300), QPoint(200, 300), 10, 80);
    EXPECT_TRUE(log.isEmpty()) << "a disabled recognizer sees nothing";

    pan->setEnabled(true);
    qmxtest::drag(view, QPoint(10, 300), QPoint(200, 300), 10, 80);
    EXPECT_TRUE(isPanLog(log));
}

TEST_F(GesturesTest, TapAndLongPressAreToldApartByDuration)
{
    struct Case {
        const char *name;
        int holdMs;
        QList<State> tap;
        QList<State> longPress;
    };
    // Both recognizers sit on the same view and exactly one may report. The hold of 700 ms lies
    // well past the 0.5 s a long press needs.
    const Case cases[] = {
        // Released with no turn of the event loop: quick however slow the machine is.
        {"quick tap", 0, {State::Recognized}, {}},
        {"held press", 700, {}, {State::Began, State::Ended}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<State> tapLog, longLog;
        auto *tap = attach<TapGestureRecognizer>(plain, &tapLog);
        auto *longPress = attach<LongPressGestureRecognizer>(plain, &longLog);
        EXPECT_DOUBLE_EQ(longPress->minimumPressDuration(), 0.5);
        qmxtest::longPress(plain, QPoint(30, 30), c.holdMs);
        EXPECT_EQ(tapLog, c.tap);
        EXPECT_EQ(longLog, c.longPress);
        delete tap;
        delete longPress;
    }
}

TEST_F(GesturesTest, TapFailsWhenTheFingerWandersAndLongPressWhenItMovesEarly)
{
    QList<State> tapLog, longLog;
    attach<TapGestureRecognizer>(plain, &tapLog);
    attach<LongPressGestureRecognizer>(plain, &longLog);
    // The moves follow the press at once, long before the press duration, however slow the machine.
    qmxtest::drag(plain, QPoint(30, 30), QPoint(30 + TapGestureRecognizer::AllowableMovement + 5, 30), 3, 0);
    // Outlasts the 0.5 s press duration, so a long press still waiting after the moves would show
    // up in its log.
    qmxtest::wait(600);
    EXPECT_TRUE(tapLog.isEmpty());
    EXPECT_TRUE(longLog.isEmpty());
}

TEST_F(GesturesTest, DoubleTapNeedsTwoQuickTaps)
{
    QList<State> log;
    auto *doubleTap = attach<TapGestureRecognizer>(plain, &log);
    doubleTap->setNumberOfTapsRequired(2);
    // No turn of the event loop between the taps: they are quick however slow the machine is.
    qmxtest::taps(plain, {QPoint(50, 50)});
    EXPECT_TRUE(log.isEmpty());
    // About two pixels from the first tap: the taps need not hit the same point.
    qmxtest::taps(plain, {QPoint(52, 51)});
    EXPECT_EQ(log, QList<State>{State::Recognized});

    log.clear();
    qmxtest::tap(plain, QPoint(50, 50));
    // 150 ms more than the longest interval allowed, so the second tap comes too late to complete
    // a pair.
    qmxtest::wait(TapGestureRecognizer::MaximumTapIntervalMs + 150);
    qmxtest::tap(plain, QPoint(50, 50));
    EXPECT_TRUE(log.isEmpty()) << "too slow for a double tap";

    // Quick, but far apart: two single taps, not a double tap; two taps close together after them are.
    log.clear();
    // Without this pause the last tap above could pair with the first one below.
    qmxtest::wait(TapGestureRecognizer::MaximumTapIntervalMs + 150);
    qmxtest::taps(plain, {QPoint(50, 50), QPoint(50 + TapGestureRecognizer::MaximumTapDistance + 30, 50)});
    EXPECT_TRUE(log.isEmpty()) << "too far apart for a double tap";
    qmxtest::wait(TapGestureRecognizer::MaximumTapIntervalMs + 150);
    qmxtest::taps(plain, {QPoint(200, 50), QPoint(200 + TapGestureRecognizer::MaximumTapDistance - 5, 50)});
    EXPECT_EQ(log, QList<State>{State::Recognized});
}

TEST_F(GesturesTest, SwipeRecognizesOnlyItsDirections)
{
    struct Case {
        const char *name;
        SwipeGestureRecognizer::Directions directions;
        QPoint delta;
        bool recognized;
    };
    // The diagonal row allows both right and down, yet neither direction prevails at (100, 100),
    // so nothing is recognized. The short row stays 10 below the minimum distance.
    const Case cases[] = {
        {"right on a right swipe", SwipeGestureRecognizer::Right, QPoint(120, 5), true},
        {"left on a right swipe", SwipeGestureRecognizer::Right, QPoint(-120, 5), false},
        {"left on a left swipe", SwipeGestureRecognizer::Left, QPoint(-120, -5), true},
        {"up on up-or-down", SwipeGestureRecognizer::Up | SwipeGestureRecognizer::Down, QPoint(5, -120), true},
        {"down on up-or-down", SwipeGestureRecognizer::Up | SwipeGestureRecognizer::Down, QPoint(-5, 120), true},
        {"diagonal", SwipeGestureRecognizer::Right | SwipeGestureRecognizer::Down, QPoint(100, 100), false},
        {"too short", SwipeGestureRecognizer::Right, QPoint(SwipeGestureRecognizer::MinimumDistance - 10, 0), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<State> log;
        auto *swipe = attach<SwipeGestureRecognizer>(view, &log);
        swipe->setDirection(c.directions);
        qmxtest::drag(view, QPoint(160, 284), QPoint(160, 284) + c.delta, 6, 90);
        // A swipe reports a single Recognized, without the Began and Ended of a pan.
        EXPECT_EQ(log, c.recognized ? QList<State>{State::Recognized} : QList<State>{});
        delete swipe;
    }
}

TEST_F(GesturesTest, RecognizedGestureTakesThePressFromTheButtonUnlessToldNotTo)
{
    struct Case {
        const char *name;
        bool cancels;
        int expectedClicks;
    };
    const Case cases[] = {{"cancelling touches", true, 0}, {"leaving touches alone", false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture, so each case starts it again from zero.
        clicks = 0;
        QList<State> log;
        auto *pan = attach<PanGestureRecognizer>(view, &log);
        pan->setCancelsTouchesInView(c.cancels);
        // Starts and ends on the button, so an uncancelled press clicks it.
        qmxtest::drag(button, QPoint(10, 30), QPoint(150, 35), 8, 80);
        EXPECT_TRUE(isPanLog(log));
        EXPECT_EQ(clicks, c.expectedClicks);
        // Holds in both cases: a press taken away from the button must not leave it drawn as held
        // down.
        EXPECT_FALSE(button->isDown());
        delete pan;
    }
    // Once the sequence is over the button works as before.
    qmxtest::tap(button);
    // One click is left from the second case, which did not cancel the press, and this tap adds
    // the other.
    EXPECT_EQ(clicks, 2);
}

TEST_F(GesturesTest, TapOnAButtonIsLeftToTheButton)
{
    QList<State> log;
    attach<TapGestureRecognizer>(view, &log);
    qmxtest::tap(button);
    EXPECT_EQ(clicks, 1);
    // The button lies inside the view that has the recognizer, but the tap goes to the button and
    // the recognizer stays silent.
    EXPECT_TRUE(log.isEmpty());
    qmxtest::tap(plain);
    EXPECT_EQ(log, QList<State>{State::Recognized});
}

TEST_F(GesturesTest, InnermostRecognizerWinsAndTheOuterOneFails)
{
    QList<State> outerLog, innerLog;
    auto *outer = attach<PanGestureRecognizer>(view, &outerLog);
    attach<PanGestureRecognizer>(plain, &innerLog);
    qmxtest::drag(plain, QPoint(20, 50), QPoint(200, 50), 8, 80);
    EXPECT_TRUE(isPanLog(innerLog));
    EXPECT_TRUE(outerLog.isEmpty());
    // The loser is marked Failed without a call to its target.
    EXPECT_EQ(outer->state(), State::Failed);

    // Outside the inner view only the outer recognizer takes part.
    qmxtest::drag(view, QPoint(20, 500), QPoint(200, 500), 8, 80);
    // The failure lasted for that one touch; the outer pan takes part again in the next.
    EXPECT_TRUE(isPanLog(outerLog));
}

TEST_F(GesturesTest, InnerTapRecognisedOnReleaseFailsTheOuterTap)
{
    // A tap ends on the release: the inner view's tap wins and the outer one must not also fire
    // (a sheet whose dimmed layer and panel both take taps would otherwise close on a panel tap).
    QList<State> outerLog, innerLog;
    auto *outer = attach<TapGestureRecognizer>(view, &outerLog);
    attach<TapGestureRecognizer>(plain, &innerLog);
    qmxtest::tap(plain, QPoint(30, 30));
    EXPECT_EQ(innerLog, QList<State>{State::Recognized});
    EXPECT_TRUE(outerLog.isEmpty());
    EXPECT_EQ(outer->state(), State::Failed);

    // The next tap outside the inner view is the outer recognizer's again.
    qmxtest::tap(view, QPoint(30, 500));
    EXPECT_EQ(outerLog, QList<State>{State::Recognized});
    // Still the one entry from the first tap.
    EXPECT_EQ(innerLog.size(), 1);
}

TEST_F(GesturesTest, TouchObserversSeeEveryWindowTouchUntilTheirOwnerGoes)
{
    struct Seen {
        QWidget *window;
        QPoint pos;
        QEvent::Type type;
    };
    QList<Seen> seen;
    auto owner = std::make_unique<QObject>();
    // Observers are given the window and a position in it, not the widget that was touched.
    observeTouches(owner.get(), [&](QWidget *w, QPoint pos, QEvent::Type type) { seen << Seen{w, pos, type}; });

    qmxtest::tap(plain, QPoint(5, 6));
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].window, window.get());
    // The plain band starts at y = 200, so its point (5, 6) is (5, 206) in the window.
    EXPECT_EQ(seen[0].pos, QPoint(5, 206));
    EXPECT_EQ(seen[0].type, QEvent::MouseButtonPress);
    EXPECT_EQ(seen[1].type, QEvent::MouseButtonRelease);

    seen.clear();
    qmxtest::drag(view, QPoint(10, 10), QPoint(10, 40), 3, 30);
    // A press, three moves and a release; the entry at index 3 is the last move, already at the
    // end point.
    ASSERT_EQ(seen.size(), 5);
    EXPECT_EQ(seen[1].type, QEvent::MouseMove);
    EXPECT_EQ(seen[3].pos, QPoint(10, 40));

    // Destroying the owner ends the observation; no other call is needed.
    owner.reset();
    seen.clear();
    qmxtest::tap(plain);
    EXPECT_TRUE(seen.isEmpty());
}

// The swipe-back situation: a horizontal pan on a screen whose list scrolls vertically.
TEST_F(GesturesTest, HorizontalPanAndVerticalScrollShareAList)
{
    // The list fills the plain band while the pan sits on the view around it, so both compete for
    // a touch that lands in the list.
    auto *list = new ScrollView(plain);
    list->setGeometry(plain->rect());
    list->setContentSize(QSizeF(320, 3000));
    list->show();
    struct Case {
        const char *name;
        QPoint from, to;
        bool expectPan;
        bool expectScroll;
    };
    const Case cases[] = {
        {"horizontal drag pans", QPoint(20, 50), QPoint(220, 55), true, false},
        {"vertical drag scrolls", QPoint(160, 90), QPoint(165, 10), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same list, so the offset left by the one before must not count for
        // the next.
        list->setContentOffset(QPointF(0, 0));
        QList<State> log;
        auto *pan = attach<PanGestureRecognizer>(view, &log);
        pan->setShouldBegin([&](GestureRecognizer &g) {
            const QPoint t = static_cast<PanGestureRecognizer &>(g).translationInView(view);
            // A drag of (200, 5) is taken as a pan; one of (5, -80) is refused and left to the
            // list.
            return std::abs(t.x()) > std::abs(t.y());
        });
        qmxtest::drag(list->viewport(), c.from, c.to, 10, 150);
        // Leaves time for any scrolling that goes on after the release to show before the offset
        // is read.
        qmxtest::wait(50);
        EXPECT_EQ(isPanLog(log), c.expectPan);
        if (c.expectScroll) {
            // The finger moves up, so the offset grows. The bound is well below the 80 pixels
            // dragged, as not the whole distance need turn into scrolling.
            EXPECT_GT(list->contentOffset().y(), 20.0);
        } else {
            EXPECT_LT(std::abs(list->contentOffset().y()), 1.0);
        }
        delete pan;
    }
}
