// Touches on the window, the status-bar message and the top warning bar.
#include "core/QMXCustomStatusBar.h"
#include "core/QMXWindow.h"
#include "core/TopWarningView.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/ViewController.h"

#include "support/WidgetHelpers.h"
#include "support/mock/NotificationLog.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::setAnimationsEnabled(true);
        m_window = std::make_unique<QMXWindow>();
        m_screen = new ui::ViewController;
        m_window->setRootViewController(m_screen);
        m_window->show();
        qmxtest::wait(5);
    }
    void TearDown() override { m_window.reset(); }

    std::unique_ptr<QMXWindow> m_window;
    ui::ViewController *m_screen = nullptr;
};

TEST_F(WindowTest, TouchesAreReportedAndTheStatusBarTakesTaps)
{
    qmxtest::NotificationLog log({NScreenTouch, StatusBarClick});
    struct Case {
        int y;
        bool statusBarClick;
    } cases[] = {{0, false}, {1, true}, {10, true}, {19, true}, {20, false}, {300, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        log.posts.clear();
        qmxtest::tap(m_window.get(), QPoint(100, c.y));
        int clicks = 0;
        QList<int> touches;
        for (const platform::Notification &n : log.posts) {
            if (n.name == StatusBarClick)
                ++clicks;
            else
                touches << n.userInfo.value("data").toInt();
            EXPECT_EQ(n.object, nullptr);
        }
        EXPECT_EQ(clicks, c.statusBarClick ? 1 : 0);
        EXPECT_EQ(touches, (QList<int>{QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
    }
    // Moves with the finger down are touches too; a drag across the bar is no click.
    log.posts.clear();
    qmxtest::drag(m_window.get(), QPoint(100, 200), QPoint(100, 10), 3, 10);
    EXPECT_EQ(log.names(), QStringList(5, NScreenTouch));
    EXPECT_EQ(log.posts[1].userInfo.value("data").toInt(), int(QEvent::MouseMove));
}

// Every touch carries a steady time stamp and its tap count: presses in quick succession at one
// place count up, a finger that moved away is no tap, and a pause starts a new series.
TEST_F(WindowTest, TouchesCarryTimeAndTapCount)
{
    qmxtest::NotificationLog log({NScreenTouch});
    const auto last = [&] {
        const QList<ScreenTouch> touches = ScreenTouch::listFromUserInfo(log.posts.last().userInfo);
        return touches.isEmpty() ? ScreenTouch() : touches.first();
    };
    qmxtest::tap(m_window.get(), QPoint(100, 300));
    const ScreenTouch first = last();
    EXPECT_EQ(first.phase, ScreenTouch::Ended);
    EXPECT_EQ(first.tapCount, 1);
    EXPECT_GT(first.timestamp, 0);
    qmxtest::tap(m_window.get(), QPoint(103, 302));
    EXPECT_EQ(last().tapCount, 2);
    EXPECT_GE(last().timestamp, first.timestamp);

    qmxtest::drag(m_window.get(), QPoint(100, 300), QPoint(200, 300), 3, 10);
    EXPECT_EQ(last().phase, ScreenTouch::Ended);
    EXPECT_EQ(last().tapCount, 0) << "the end of a drag";

    qmxtest::wait(400);
    qmxtest::tap(m_window.get(), QPoint(100, 300));
    EXPECT_EQ(last().tapCount, 1) << "after a pause";

    // The values survive the notification's map.
    ScreenTouch t;
    t.phase = ScreenTouch::Moved;
    t.timestamp = 12.5;
    t.tapCount = 3;
    const ScreenTouch back = ScreenTouch::fromVariant(t.toVariant());
    EXPECT_EQ(back.timestamp, 12.5);
    EXPECT_EQ(back.tapCount, 3);
}

// Watches a bar's resizes: whether its text was ever there while it was shorter than the whole bar.
class HeightsSeen : public QObject {
public:
    explicit HeightsSeen(QMXCustomStatusBar *bar) : m_bar(bar) { bar->installEventFilter(this); }
    bool textBeforeFullHeight = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && m_bar->height() < m_bar->barFrame().height()
            && !m_bar->text().isEmpty())
            textBeforeFullHeight = true;
        return false;
    }

private:
    QMXCustomStatusBar *m_bar;
};

TEST_F(WindowTest, StatusBarMessageOpensEmptyShowsItsTextAndIsGoneAfterTwoAndAHalfSeconds)
{
    QElapsedTimer clock;
    clock.start();
    QPointer<QMXCustomStatusBar> bar = new QMXCustomStatusBar;
    EXPECT_EQ(bar->parentWidget(), m_window.get());
    EXPECT_EQ(bar->barFrame(), QRect(0, 0, 320, 20));
    bar->showStatusMessage("新消息 - 你好");

    // It opens from a line through the middle of the bar, empty.
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(0, 10, 320, 1));
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(bar->pointImage()->isVisible());
    // While it opens it stays empty: every height it passes through short of the whole bar is
    // shown without the text, however many frames a busy machine leaves out.
    const HeightsSeen opening(bar);

    // Fully open: the text and the point picture, in white bold 12-point type.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !bar->text().isEmpty(); }, 30000));
    EXPECT_FALSE(opening.textBeforeFullHeight) << "the text came before the bar was open";
    EXPECT_GE(clock.elapsed(), 450);
    EXPECT_EQ(bar->text(), "新消息 - 你好");
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 320, 20));
    EXPECT_TRUE(bar->pointImage()->isVisible());
    EXPECT_EQ(bar->pointImage()->pos(), QPoint(5, 5));
    EXPECT_EQ(bar->messageLabel()->geometry(), QRect(20, 0, 320, 20));
    EXPECT_TRUE(bar->messageLabel()->font().bold());
    EXPECT_EQ(bar->messageLabel()->font().pixelSize(), 12);
    EXPECT_EQ(bar->messageLabel()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(Qt::black));
    qmxtest::screenshot(m_window.get(), "status_bar_message");

    // Closing starts 2 s after the request: the text goes at once, the bar shrinks back to a line.
    ASSERT_TRUE(qmxtest::waitFor([&] { return bar->text().isEmpty(); }, 30000));
    EXPECT_GE(clock.elapsed(), 1850); // timers may fire a little early
    EXPECT_FALSE(bar->pointImage()->isVisible());
    ASSERT_TRUE(qmxtest::waitFor([&] { return bar.isNull(); }, 30000));
    EXPECT_GE(clock.elapsed(), 2350);
}

TEST_F(WindowTest, EmptyStatusMessageStillOpensAndCloses)
{
    ui::setAnimationsEnabled(false);
    QPointer<QMXCustomStatusBar> first = new QMXCustomStatusBar;
    QPointer<QMXCustomStatusBar> second = new QMXCustomStatusBar;
    first->showStatusMessage("");
    second->showStatusMessage("b");
    qmxtest::wait(20);
    // Two messages: two bars in the same place, the newer above.
    EXPECT_EQ(first->geometry(), QRect(0, 0, 320, 20));
    EXPECT_TRUE(first->pointImage()->isVisible());
    EXPECT_EQ(first->text(), "");
    EXPECT_EQ(second->text(), "b");
    QWidget *hit = m_window->childAt(100, 10);
    EXPECT_TRUE(hit == second || second->isAncestorOf(hit));
    ASSERT_TRUE(qmxtest::waitFor([&] { return first.isNull() && second.isNull(); }, 4000));
}

TEST_F(WindowTest, TopBarSlidesDownFromAboveToTheTop)
{
    struct Case {
        int y;
        int height;
    } cases[] = {{100, 44}, {0, 44}, {-30, 20}, {250, 60}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.y);
        auto *content = new QLabel("warning");
        content->resize(320, c.height);
        QPointer<TopWarningView> bar = TopWarningView::initWithView(content);
        EXPECT_EQ(bar->geometry(), QRect(0, 0, 320, c.height));
        EXPECT_EQ(content->parentWidget(), bar);
        bar->setGeometry(7, c.y, 320, c.height);
        QElapsedTimer clock;
        clock.start();
        bar->setParent(m_screen);
        bar->show();
        // It starts its own height above where it was placed ...
        EXPECT_EQ(bar->geometry(), QRect(7, c.y - c.height, 320, c.height));
        // ... and ends at the top, over 0.4 s; the content stays where it is.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(bar); }, 2000));
        EXPECT_GE(clock.elapsed(), 350);
        EXPECT_EQ(bar->geometry(), QRect(7, 0, 320, c.height));
        EXPECT_EQ(content->geometry(), QRect(0, 0, 320, c.height));

        // Sliding out: up by its height, fading, then it leaves and is freed.
        bar->removeView();
        // Seen on its way out (a loaded machine may run the whole slide between two looks)...
        int lowestY = bar->y();
        qreal lowestAlpha = ui::alpha(bar);
        ASSERT_TRUE(qmxtest::waitFor([&] {
            if (bar.isNull())
                return true;
            lowestY = qMin(lowestY, bar->y());
            lowestAlpha = qMin(lowestAlpha, ui::alpha(bar));
            return false;
        }, 5000));
        EXPECT_LT(lowestY, 0);
        EXPECT_LT(lowestAlpha, 1.0);
    }
}

TEST_F(WindowTest, AutoTopMessageShowsOneBarAndTheFirstPendingRemovalTakesItAway)
{
    ui::setAnimationsEnabled(false);
    EXPECT_EQ(autoTopMessageView(m_screen), nullptr);
    QElapsedTimer clock;
    clock.start();
    showAutoTopMessage(m_screen);
    QPointer<TopWarningView> bar = autoTopMessageView(m_screen);
    ASSERT_FALSE(bar.isNull());
    EXPECT_EQ(bar->parentWidget(), m_screen);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry(), QRect(0, 0, 320, 44));

    qmxtest::wait(500);
    ASSERT_EQ(bar->parentWidget(), m_screen) << "the first removal came before the second call";
    // A mark due a little before the second call's removal can come (its timer may fire a twentieth
    // early): timers fire in the order they are due, so the first call's removal, due half a second
    // or more earlier, comes before the mark however late the event loop runs, and the second call's
    // after it.
    bool secondRemovalDue = false;
    QObject markOwner;
    QTimer::singleShot(AutoTopMessageMs * 95 / 100 - 50, Qt::PreciseTimer, &markOwner,
                       [&] { secondRemovalDue = true; });
    showAutoTopMessage(m_screen);
    EXPECT_EQ(autoTopMessageView(m_screen), bar);
    EXPECT_EQ(m_screen->findChildren<TopWarningView *>().size(), 1);

    // Taken away at once by the first call's removal, 3 s after it; kept for the next time.
    ASSERT_TRUE(qmxtest::waitFor([&] { return bar->parentWidget() == nullptr; }, 30000));
    EXPECT_FALSE(secondRemovalDue) << "it stayed until the second call's removal";
    EXPECT_GE(clock.elapsed(), 2800);
    EXPECT_FALSE(bar->isVisible());
    qmxtest::wait(50);
    ASSERT_FALSE(bar.isNull());

    // Shown again later it is the same bar; it goes with its screen.
    showAutoTopMessage(m_screen);
    EXPECT_EQ(autoTopMessageView(m_screen), bar);
    EXPECT_EQ(bar->parentWidget(), m_screen);
    m_window.reset();
    EXPECT_TRUE(bar.isNull());
}

} // namespace

