// The swipe-back of the main navigation stack.
#include "core/QMXBaseViewController.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXWindow.h"
#include "core/SidewaysScroller.h"
#include "platform/Animation.h"
#include "platform/Gestures.h"
#include "platform/NotificationCenter.h"
#include "platform/ScrollView.h"

#include "support/WidgetHelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A screen filled with one flat colour, so that the pictures taken of it can be told apart by a
// single pixel. By default it lets itself be dragged back.
class Screen : public QMXBaseViewController {
    Q_OBJECT
public:
    explicit Screen(QColor colour = Qt::darkGray, bool canDrag = true) : m_canDrag(canDrag)
    {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, colour);
        setPalette(pal);
        // A child widget leaves its background unpainted unless this is set, so the palette colour
        // alone would not show in the pictures.
        setAutoFillBackground(true);
    }
    void viewDidLoad() override
    {
        QMXBaseViewController::viewDidLoad();
        // Set after the base class has loaded, so that the value asked for by the test is the last
        // one written.
        setCanDragBack(m_canDrag);
    }

private:
    bool m_canDrag;
};

// Takes over the close after a completed drag, or declines it.
class HandOverScreen : public Screen {
    Q_OBJECT
public:
    HandOverScreen(bool takeOver, int &handOvers) : m_takeOver(takeOver), m_handOvers(handOvers) {}
    bool gestureDragBack() override
    {
        // Counted before the answer is given, so a declined hand-over is seen as well as an
        // accepted one.
        ++m_handOvers;
        return m_takeOver;
    }

private:
    bool m_takeOver;
    int &m_handOvers; // outlives a screen that is popped
};

// Views that handle horizontal drags themselves.
class NewKLineView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// It has no behaviour of its own: its type is all that sets it apart from a plain QWidget, and
// that has to be enough to keep a drag from beginning on it.
class QMXOptionsBar : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A strip that turns sideways by itself, not a scroll view: it says whether it can turn to the right.
class TurningStrip : public QWidget, public SidewaysScroller {
    Q_OBJECT
public:
    TurningStrip(bool turnsRight, QWidget *parent) : QWidget(parent), m_turnsRight(turnsRight) {}
    // Only the way to the right depends on the flag. A strip made with false answers false for dx
    // = 160, but true for dx = -160.
    bool scrollsSideways(int dx) const override { return dx > 0 ? m_turnsRight : true; }

private:
    bool m_turnsRight;
};

// Each test starts with a stack holding just its root, so count() is 1 before the first push.
// Tests push screens, drag with dragBy() or event by event with send(), then compare the stack and
// the notifications gathered in m_posts. A stack change puts the recognizer to rest for a while,
// so settle() has to come between a change and the next drag that is meant to work.
class SwipeBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The switch reaches beyond this fixture, so TearDown turns animations on again, after the
        // window is gone.
        ui::setAnimationsEnabled(false);
        m_window = std::make_unique<QMXWindow>();
        m_navigation = new QMXRootNavigationController(new ui::ViewController);
        m_window->setRootViewController(m_navigation);
        m_window->show();
        // Names are added in order of arrival, so a test can check the order of the notifications
        // as well as their number.
        for (const QString &name : {DragBackBegan, DragBackChange, DragBackEnd})
            platform::NotificationCenter::defaultCenter().addObserver(
                &m_observer, name, [this](const platform::Notification &n) { m_posts << n.name; });
        qmxtest::wait(5);
    }

    void TearDown() override
    {
        m_window.reset();
        ui::setAnimationsEnabled(true);
    }

    // Pushes and waits out the rest after the push.
    template <typename T>
    T *pushSettled(T *screen)
    {
        // The screen is returned so that a test can compare it with topViewController(). A timeout
        // in settle() leaves only settle(): the failure is recorded, but the push helper still
        // goes on and returns the screen.
        m_navigation->pushViewController(screen, false);
        settle();
        return screen;
    }

    void settle()
    {
        // ASSERT_TRUE returns from the function it stands in without a value, which is why
        // settle() is void.
        ASSERT_TRUE(qmxtest::waitFor([this] { return m_navigation->panRecognizer()->isEnabled(); }, 2000));
        qmxtest::wait(5);
    }

    void send(QEvent::Type type, QPoint pos)
    {
        // Qt's "buttons" is the state after the event, so it is empty on release, while "button"
        // is the one that caused the event, so a move has none.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent ev(type, QPointF(pos), QPointF(m_window->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        // The event goes to the native window, not to a widget, so Qt finds the widget under the
        // point as it does for real input. sendEvent() returns after delivery, which lets the
        // event live on the stack.
        QCoreApplication::sendEvent(m_window->windowHandle(), &ev);
        QCoreApplication::processEvents();
    }

    // A drag by (dx, dy) from `from`, in window coordinates; waits for the screen to settle.
    void dragBy(QPoint from, int dx, int dy = 0)
    {
        qmxtest::drag(m_window.get(), from, from + QPoint(dx, dy), 10, 60);
        qmxtest::wait(20);
    }

    int posts(const QString &name) const { return int(m_posts.count(name)); }

    std::unique_ptr<QMXWindow> m_window;
    QMXRootNavigationController *m_navigation = nullptr;
    QObject m_observer;
    QStringList m_posts;
};

TEST_F(SwipeBackTest, DistanceDecidesWhetherTheScreenCloses)
{
    struct Case {
        int dx;
        // 50 points still slide back and 52 close, so the limit lies between these two cases.
        bool closes;
    } cases[] = {{40, false}, {50, false}, {52, true}, {60, true}, {-60, false}, {200, true}};
    // The stack is root, this screen, and a blue one on top. A drag that closes uncovers this
    // screen, and the next round pushes a new blue one; after a slide back the same blue screen is
    // used again.
    auto *first = pushSettled(new Screen(Qt::red));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dx);
        if (m_navigation->count() < 3)
            pushSettled(new Screen(Qt::blue));
        ui::ViewController *top = m_navigation->topViewController();
        m_posts.clear();
        // Drags to the left begin further right, so that -60 ends at x = 140, well inside the
        // window.
        dragBy(QPoint(c.dx > 0 ? 60 : 200, 300), c.dx);
        EXPECT_EQ(m_navigation->count(), c.closes ? 2 : 3);
        EXPECT_EQ(m_navigation->topViewController() == top, !c.closes);
        EXPECT_EQ(m_navigation->topViewController() == first, c.closes);
        EXPECT_EQ(m_navigation->geometry().topLeft(), QPoint(0, 0));
        EXPECT_FALSE(m_navigation->isMoving());
        // A drag to the left never goes back: it does not begin, and stays the screen's own.
        const int began = c.dx > 0 ? 1 : 0;
        if (began) {
            // This is the point of the press, not the later point at which the movement was
            // recognized as a drag.
            EXPECT_EQ(m_navigation->startTouch(), QPoint(60, 300));
        }
        EXPECT_EQ(posts(DragBackBegan), began);
        // A drag posts one change however many moves it has.
        EXPECT_EQ(posts(DragBackChange), began);
        // A slide back posts no end, so a listener can't count on an end for each beginning.
        EXPECT_EQ(posts(DragBackEnd), c.closes ? 1 : 0);
        // The layer behind the screen is taken away after a slide back.
        if (!c.closes) {
            // The background view lives on after a slide back and only loses its parent.
            EXPECT_EQ(m_navigation->backgroundView()->parentWidget(), nullptr);
        }
        // There is one picture for each screen above the root.
        EXPECT_EQ(m_navigation->screenShotsList().size(), m_navigation->count() - 1);
    }
}

TEST_F(SwipeBackTest, FirstMovementArmsThenScreenMaskAndPictureFollowTheFinger)
{
    pushSettled(new Screen(Qt::red));
    pushSettled(new Screen(Qt::blue));
    // The screen follows the distance from this press, kept within 0 to 320: finger 180 gives 180
    // - 20 = 160, 500 stops at 320, and 10 gives 0.
    const int startX = 20;
    send(QEvent::MouseButtonPress, QPoint(startX, 300));
    send(QEvent::MouseMove, QPoint(35, 300)); // far enough: the drag begins
    EXPECT_EQ(m_posts, QStringList{DragBackBegan});
    ASSERT_NE(m_navigation->backgroundView(), nullptr);
    EXPECT_EQ(m_navigation->backgroundView()->parentWidget(), m_window->contentView());
    EXPECT_EQ(m_navigation->lastScreenShotView()->x(), -200);

    send(QEvent::MouseMove, QPoint(90, 300)); // the first change only arms the drag
    EXPECT_EQ(m_posts, (QStringList{DragBackBegan, DragBackChange}));
    // The finger is already 70 points from the press, yet the screen has not moved, although
    // isMoving() is true.
    EXPECT_EQ(m_navigation->x(), 0);
    EXPECT_TRUE(m_navigation->isMoving());

    struct Step {
        int fingerX;
        int screenX;
        // At x = 160 this is 0.4 - 0.2 = 0.2, and at x = 64 it is 0.4 - 0.08 = 0.32.
        double maskAlpha; // 0.4 - x / 800
        // The picture moves 200 points while the screen moves 320, so x = 80 gives -200 + 80 * 200
        // / 320 = -150.
        int pictureX;     // slides from -200 to 0 while the screen goes from 0 to 320
    } steps[] = {
        {180, 160, 0.2, -100}, {340, 320, 0.0, 0},    {500, 320, 0.0, 0},
        {10, 0, 0.4, -200},    {100, 80, 0.3, -150},  {84, 64, 0.32, -160},
    };
    // The finger runs past the right edge, back to the left of the press, and forward again. Each
    // result must depend on where the finger is now, not on the path it took.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.fingerX);
        send(QEvent::MouseMove, QPoint(s.fingerX, 300));
        EXPECT_EQ(m_navigation->x(), s.screenX);
        EXPECT_NEAR(ui::alpha(m_navigation->blackMask()), s.maskAlpha, 1e-6);
        EXPECT_EQ(m_navigation->lastScreenShotView()->geometry(), QRect(s.pictureX, 0, 320, 568));
        if (s.fingerX == 180) // half way: the red screen below shows through the mask
            qmxtest::screenshot(m_window.get(), "swipe_back_half_way");
    }
    EXPECT_EQ(posts(DragBackChange), 1);
    send(QEvent::MouseButtonRelease, QPoint(84, 300)); // 64 points: closes
    qmxtest::wait(20);
    EXPECT_EQ(posts(DragBackEnd), 1);
    EXPECT_EQ(m_navigation->count(), 2);
    // What moves during a drag is the whole navigation controller. After the close it has to
    // return to 0, or the uncovered screen would stay 64 points to the right.
    EXPECT_EQ(m_navigation->x(), 0);
}

TEST_F(SwipeBackTest, MostlyVerticalDragsNeverStart)
{
    struct Case {
        int dx, dy;
        // Equal distances, as in (30, 30), do not start a drag: the sideways part has to be the
        // larger one. (60, 10) starts and, being over the closing distance, also takes the screen
        // back.
        bool starts;
    } cases[] = {{20, 100, false}, {0, -80, false}, {-30, 30, false}, {30, 30, false}, {60, 10, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        while (m_navigation->count() < 3)
            pushSettled(new Screen);
        // Cleared after the pushes, so that only what the drag posts is counted.
        m_posts.clear();
        dragBy(QPoint(150, 300), c.dx, c.dy);
        EXPECT_EQ(posts(DragBackBegan), c.starts ? 1 : 0);
        EXPECT_EQ(m_navigation->count(), c.starts ? 2 : 3);
        settle();
    }
}

TEST_F(SwipeBackTest, NoDragOnChartsOnTheRootOrWhereTheScreenForbidsIt)
{
    // A screen with a chart and an option bar, which take horizontal drags themselves.
    const auto screenWithCharts = [] {
        auto *screen = new Screen;
        auto *chart = new NewKLineView(screen);
        chart->setGeometry(0, 100, 320, 150);
        auto *insideChart = new QWidget(chart);
        // In window coordinates this covers x 200 to 320 and y 100 to 250, so a press at (230,
        // 150) hits this child and one at (50, 150) hits the chart itself.
        insideChart->setGeometry(200, 0, 120, 150);
        auto *options = new QMXOptionsBar(screen);
        options->setGeometry(0, 260, 320, 40);
        return screen;
    };
    struct Case {
        const char *where;
        QPoint from;
        bool starts;
    } cases[] = {
        {"on the chart", {50, 150}, false},
        {"on the option bar", {50, 280}, false},
        {"on a view inside the chart", {230, 150}, true}, // only the view that was hit counts
        {"beside the chart", {50, 400}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        // The second place gets a plain screen and the third one the charts, so each round has the
        // charts on top, also after a drag has closed the screen before.
        while (m_navigation->count() < 3)
            pushSettled(m_navigation->count() == 1 ? new Screen : screenWithCharts());
        ui::ViewController *top = m_navigation->topViewController();
        m_posts.clear();
        // 80 points are enough to close, so a drag that begins also takes the screen back, and one
        // flag serves for both checks.
        dragBy(c.from, 80);
        EXPECT_EQ(posts(DragBackBegan), c.starts ? 1 : 0);
        EXPECT_EQ(m_navigation->topViewController() != top, c.starts);
        settle();
    }

    // The root alone, and a screen that does not allow it.
    m_navigation->popToRootViewController(false);
    settle();
    m_posts.clear();
    dragBy(QPoint(50, 400), 100);
    pushSettled(new Screen(Qt::green, false));
    dragBy(QPoint(50, 400), 100);
    // The posts were not cleared between the two drags, so this covers the root alone as well as
    // the screen that forbids dragging.
    EXPECT_EQ(m_posts, QStringList());
    EXPECT_EQ(m_navigation->count(), 2);
}

// A drag to the right that begins on something that scrolls that way itself (a pager past its
// first page, anything inside it, a strip that can turn right) is left to it and the screen stays;
// on a pager at its first page, on a list that scrolls only up and down, or on a strip that cannot
// turn right, it takes the screen back.
TEST_F(SwipeBackTest, ADragRightOnWhatScrollsThatWayIsLeftToIt)
{
    struct Case {
        const char *where;
        QPoint from;
        // It is also 1 in most cases away from the pager, which shows that a pager past its first
        // page holds back only drags that begin on it.
        int pagerPage; // the page the pager shows before the drag
        bool goesBack;
    } cases[] = {
        {"on the pager past its first page", {100, 120}, 1, false},
        {"on a key inside the pager past its first page", {150, 190}, 1, false},
        {"on the pager at its first page", {100, 120}, 0, true},
        {"on a list that scrolls up and down", {100, 300}, 1, true},
        {"on a strip that can turn right", {100, 400}, 1, false},
        {"on a strip that cannot", {100, 450}, 1, true},
        {"on the plain screen", {100, 520}, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        while (m_navigation->count() < 2)
            pushSettled(new Screen);
        auto *screen = new Screen;
        auto *pager = new ui::ScrollView(screen);
        pager->setGeometry(0, 80, 320, 150);
        pager->setPagingEnabled(true);
        pager->setContentSize(QSizeF(3 * 320, 150));
        auto *key = new QPushButton(QStringLiteral("key"), pager->contentView());
        // The key lies on the second page. With the pager at offset 320 it covers x 100 to 200 and
        // y 160 to 220 of the screen, around the press at (150, 190).
        key->setGeometry(320 + 100, 80, 100, 60);
        auto *list = new ui::ScrollView(screen);
        list->setGeometry(0, 250, 320, 120);
        // The content is as wide as the list, so there is nothing to scroll sideways, while 1000
        // against a height of 120 leaves plenty to scroll up and down.
        list->setContentSize(QSizeF(320, 1000));
        (new TurningStrip(true, screen))->setGeometry(0, 380, 320, 40);
        (new TurningStrip(false, screen))->setGeometry(0, 430, 320, 40);
        pushSettled(screen);
        pager->setContentOffset(QPointF(c.pagerPage * 320, 0));
        QCoreApplication::processEvents();
        if (c.pagerPage == 1) {
            // Makes sure that the press will land on the button. Otherwise the case would pass by
            // hitting the pager's empty area.
            ASSERT_EQ(m_window->childAt(QPoint(150, 190)), key);
        }
        m_posts.clear();
        qmxtest::drag(m_window.get(), c.from, c.from + QPoint(160, 0), 16, 320);
        ASSERT_TRUE(qmxtest::waitFor([pager] { return !pager->isDragging() && !pager->isDecelerating() && !pager->isScrollAnimating(); }, 5000));
        qmxtest::wait(20);
        EXPECT_EQ(posts(DragBackBegan), c.goesBack ? 1 : 0);
        EXPECT_EQ(m_navigation->topViewController() != screen, c.goesBack);
        // Presses above y = 250 are the ones on the pager. Page 1 has to turn back to offset (1 -
        // 1) * 320 = 0, which shows that the pager really got the drag.
        if (c.from.y() < 250 && !c.goesBack) {
            EXPECT_EQ(pager->contentOffset().x(), (c.pagerPage - 1) * 320) << "the page did not turn back";
        }
        // A screen that stayed is taken off by hand, so each round builds its own on a stack of
        // two.
        if (!c.goesBack)
            m_navigation->popViewController(false);
        settle();
    }
}

TEST_F(SwipeBackTest, RecognizerRestsAfterEveryStackChange)
{
    pushSettled(new Screen);
    pushSettled(new Screen);
    struct Case {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"push", [&] { m_navigation->pushViewController(new Screen, false); }},
        {"pop", [&] { m_navigation->popViewController(false); }},
        {"pop to", [&] { m_navigation->popToViewController(m_navigation->viewControllers().at(1), false); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The rounds build on each other: the push goes from 3 to 4, the pop from 4 to 3, and the
        // last change from 3 to 2.
        while (m_navigation->count() < 3)
            pushSettled(new Screen);
        // Started before the change, so the time measured can't be shorter than the rest itself.
        QElapsedTimer clock;
        clock.start();
        c.change();
        EXPECT_FALSE(m_navigation->panRecognizer()->isEnabled());
        // A drag right after the change is ignored.
        const int before = m_navigation->count();
        m_posts.clear();
        // 140 points would close the screen if the recognizer were awake.
        qmxtest::drag(m_window.get(), QPoint(60, 300), QPoint(200, 300), 5, 50);
        qmxtest::wait(5);
        EXPECT_EQ(m_posts, QStringList());
        EXPECT_EQ(m_navigation->count(), before);
        ASSERT_TRUE(qmxtest::waitFor([this] { return m_navigation->panRecognizer()->isEnabled(); }, 2000));
        EXPECT_GE(clock.elapsed(), 230);
    }
    // Switched off by hand it stays off.
    m_navigation->panRecognizerCanEnabled(false);
    // Longer than the rest of about 230 milliseconds checked above, so a timer still due to switch
    // the recognizer on would have shown itself.
    qmxtest::wait(300);
    EXPECT_FALSE(m_navigation->panRecognizer()->isEnabled());
    m_navigation->panRecognizerCanEnabled(true);
    // After the rest a drag works again.
    m_posts.clear();
    dragBy(QPoint(60, 300), 80);
    EXPECT_EQ(posts(DragBackEnd), 1);
}

TEST_F(SwipeBackTest, PictureBehindTheScreenFollowsDragBackImageIndex)
{
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    QList<Screen *> screens;
    for (const QColor &colour : colours)
        screens << pushSettled(new Screen(colour));
    // Picture 0 shows the root, 1 the red screen and 2 the green one. The blue screen is on top
    // and has no picture yet.
    const QList<QPixmap> shots = m_navigation->screenShotsList();
    ASSERT_EQ(shots.size(), 3);
    // Each picture shows the screen that was on top when the next one was pushed.
    const QPoint middle(160, 300);
    EXPECT_EQ(shots[1].toImage().pixelColor(middle), QColor(Qt::red));
    EXPECT_EQ(shots[2].toImage().pixelColor(middle), QColor(Qt::green));
    // The size is in device pixels, so the 320 by 568 points are multiplied by the pixel ratio.
    EXPECT_EQ(shots[0].size(), QSize(320, 568) * shots[0].devicePixelRatio());

    struct Case {
        int index;
        // The index counts back from the newest picture: 0 gives 2, 1 gives 1, 2 gives 0. Indexes
        // out of range, here 3 and -1, fall back to the newest.
        int shown;
    } cases[] = {{0, 2}, {1, 1}, {2, 0}, {3, 2}, {-1, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        screens.last()->setDragBackImageIndex(c.index);
        // Copies of a pixmap share their cache key, so equal keys mean the very same picture and
        // not just one that looks alike.
        EXPECT_EQ(m_navigation->screenShot().cacheKey(), shots[c.shown].cacheKey());
    }

    // A drag shows the picture taken two pushes before the top screen's own.
    screens.last()->setDragBackImageIndex(1);
    send(QEvent::MouseButtonPress, QPoint(60, 300));
    send(QEvent::MouseMove, QPoint(80, 300));
    EXPECT_EQ(m_navigation->lastScreenShot().cacheKey(), shots[1].cacheKey());
    // Only 20 points from the press, so the screen slides back and all four stay on the stack.
    send(QEvent::MouseButtonRelease, QPoint(80, 300));
    qmxtest::wait(20);
    EXPECT_EQ(m_navigation->count(), 4);
}

TEST_F(SwipeBackTest, ScreenshotsFollowTheStack)
{
    auto *a = pushSettled(new Screen(Qt::red));
    // Taken when the first screen was pushed, so it shows the root. It has to stay at place 0
    // through the later steps for as long as there is a picture.
    const qint64 shotOfRoot = m_navigation->screenShotsList().at(0).cacheKey();
    pushSettled(new Screen);
    pushSettled(new Screen);
    // Not on the stack until the step that replaces it, and deleted by the step after that, so
    // these two must keep their order.
    auto *d = new Screen;
    struct Step {
        const char *what;
        std::function<void()> change;
        int shots;
    } steps[] = {
        {"pop", [&] { m_navigation->popViewController(false); }, 2},
        {"push", [&] { m_navigation->pushViewController(new Screen, false); }, 3},
        {"push the same again", [&] { m_navigation->pushViewController(a, false); }, 3},
        {"pop to the first", [&] { m_navigation->popToViewController(a, false); }, 1},
        {"replace the stack",
         [&] { m_navigation->setViewControllers({m_navigation->rootViewController(), a, d}, false); }, 2},
        {"freed elsewhere", [&] { delete d; }, 1},
        {"pop to the root", [&] { m_navigation->popToRootViewController(false); }, 0},
        {"pop the root", [&] { m_navigation->popViewController(false); }, 0},
    };
    // Each step starts from the stack the one before left. Pushing a screen that is already there
    // changes nothing, so 3 pictures remain, and popping the root leaves it in place.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // No step drags, so there is no need to wait until the recognizer is awake again.
        qmxtest::wait(5);
        EXPECT_EQ(m_navigation->screenShotsList().size(), s.shots);
        // Checked against the stack too, so pictures and screens can't drift apart.
        EXPECT_EQ(m_navigation->screenShotsList().size(), qMax(0, m_navigation->count() - 1));
        if (s.shots > 0) { // the first screen keeps the picture taken when it was pushed
            EXPECT_EQ(m_navigation->screenShotsList().at(0).cacheKey(), shotOfRoot);
        }
    }
}

TEST_F(SwipeBackTest, CompletedDragIsHandedToAScreenThatTakesItOver)
{
    struct Case {
        bool takesOver;
        int countAfter;
    } cases[] = {{true, 3}, {false, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.takesOver);
        // After the first case the screen that took over is still on the stack, because nothing
        // popped it, so it is removed here.
        while (m_navigation->count() > 2)
            m_navigation->popViewController(false);
        if (m_navigation->count() < 2)
            pushSettled(new Screen);
        settle();
        int handOvers = 0;
        pushSettled(new HandOverScreen(c.takesOver, handOvers));
        dragBy(QPoint(60, 300), 90);
        EXPECT_EQ(handOvers, 1);
        EXPECT_EQ(m_navigation->count(), c.countAfter);
        // The navigation controller returns to its place even when the screen takes over the close
        // and stays on top.
        EXPECT_EQ(m_navigation->x(), 0);
        // The recognizer rests after the hand-over as after a pop.
        EXPECT_FALSE(m_navigation->panRecognizer()->isEnabled());
        settle();
    }
}

} // namespace

#include "SwipeBackTest.moc"
