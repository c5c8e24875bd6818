// The pop-up view stack over the top screen.
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXPopupStack.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXWindow.h"
#include "platform/Animation.h"
#include "platform/Services.h"

#include "support/WidgetHelpers.h"

#include <QVariantAnimation>
#include <gtest/gtest.h>

#include <memory>

namespace {

class PopupHostScreen : public QMXBaseViewController {
    Q_OBJECT
};

// Starts the whole application for each test, because the pop-up stack finds its host through the
// top screen. The stack is reached through static calls, so a test that left a pop-up open could
// affect later ones.
class PopupStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        m_screen = new PopupHostScreen;
        m_delegate->navigation()->pushViewController(m_screen, false);
        // Ends the push at once, so that the new screen is already the top view when the check
        // below runs.
        m_delegate->navigation()->finishTransition();
        qmxtest::wait(10);
        // Precondition of the tests: pop-ups will be attached to this screen.
        ASSERT_EQ(QMXPopupStack::getTopView(), m_screen);
    }

    void TearDown() override
    {
        // The delegate goes first, so its destruction runs before the services are reset.
        m_delegate.reset();
        platform::Services::reset();
    }

    // A panel to show, watched so that the test sees it freed.
    QPointer<QWidget> makePanel(const QString &name)
    {
        // Created without a parent, so whether showView adopts it can be seen from parentWidget().
        // The returned QPointer turns null when the panel is deleted.
        auto *panel = new QWidget;
        panel->setObjectName(name);
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        // The screenshot test looks for exactly this colour.
        pal.setColor(QPalette::Window, QColor(0x2e, 0x2e, 0x2e));
        panel->setPalette(pal);
        return panel;
    }

    // Shows a panel and waits for its opening animation to end.
    QPointer<QWidget> showOpened(const QString &name, int type)
    {
        QPointer<QWidget> panel = makePanel(name);
        bool opened = false;
        QMXPopupStack::showView(panel, type, QRect(60, 150, 200, 200), [&opened](bool) { opened = true; });
        // A non-fatal check, since the fatal form returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(qmxtest::waitFor([&] { return opened; }));
        return panel;
    }

    static QSizeF scaleOf(QWidget *view)
    {
        // m11 and m22 are the horizontal and vertical scale factors, so a TV line reads as (1.0,
        // 0.007).
        const QTransform t = ui::transform(view);
        return QSizeF(t.m11(), t.m22());
    }

    std::unique_ptr<QMXAppDelegate> m_delegate;
    PopupHostScreen *m_screen = nullptr;
};

TEST_F(PopupStackTest, OpensOverTheTopScreenAboveItsMask)
{
    struct Case {
        int type;
        // Distinct scales in the order they appear. The transform takes each target at once, so
        // in-between values must not turn up.
        QList<QSizeF> scalesOnTheWay;
    };
    // TV: a line first, then the full view. Popping: past full size, below it, then full.
    const QList<Case> cases{
        {0, {QSizeF(1.0, 0.007), QSizeF(1.0, 1.0)}},
        {1, {QSizeF(1.05, 1.05), QSizeF(0.95, 0.95), QSizeF(1.0, 1.0)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        QPointer<QWidget> panel = makePanel("panel");
        QList<bool> opened;
        QMXPopupStack::showView(panel, c.type, QRect(60, 150, 200, 200), [&](bool finished) { opened << finished; });
        ASSERT_EQ(QMXPopupStack::count(), 1);
        QWidget *mask = QMXPopupStack::topMaskView();
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->parentWidget(), m_screen);
        EXPECT_EQ(mask->geometry(), m_screen->rect());
        EXPECT_EQ(panel->parentWidget(), m_screen);
        // The geometry is the requested one although the opening scale is already running; scaling
        // goes through the transform alone.
        EXPECT_EQ(panel->geometry(), QRect(60, 150, 200, 200));
        const QObjectList children = m_screen->children();
        // Qt paints later siblings on top, so a higher index means that the panel lies above its
        // mask.
        EXPECT_GT(children.indexOf(panel), children.indexOf(mask));

        QList<QSizeF> seen;
        ASSERT_TRUE(qmxtest::waitFor([&] {
            const QSizeF s = scaleOf(panel);
            // Records a scale when it differs from the last one, which reduces many polls of the
            // same step to one entry.
            if (seen.isEmpty() || seen.last() != s)
                seen << s;
            return !opened.isEmpty();
        }));
        EXPECT_EQ(seen, c.scalesOnTheWay);
        // One entry, and that one true: the completion ran once and reported a finished animation.
        EXPECT_EQ(opened, QList<bool>{true});
        EXPECT_NEAR(ui::alpha(mask), 0.2, 1e-6);

        QMXPopupStack::hideView();
        // Waits for the panel to be freed as well as for the count, because the next case expects
        // to start with an empty stack.
        ASSERT_TRUE(qmxtest::waitFor([&] { return QMXPopupStack::count() == 0 && panel.isNull(); }));
    }
}

TEST_F(PopupStackTest, MaskTapClosesOnlyWhenAllowed)
{
    struct Case {
        bool canTouch;
        bool closes;
    };
    for (const Case &c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.canTouch);
        QPointer<QWidget> panel = showOpened("panel", 1);
        // Set after showing, as it applies to the mask that is on top at that moment.
        QMXPopupStack::setTopMaskViewCanTouch(c.canTouch);
        // The point lies outside the panel, which spans y 150 to 349.
        qmxtest::tap(QMXPopupStack::topMaskView(), QPoint(20, 500));
        // A fixed wait, because in the refused case nothing happens that could be waited for.
        qmxtest::wait(600);
        EXPECT_EQ(QMXPopupStack::count(), c.closes ? 0 : 1);
        EXPECT_EQ(panel.isNull(), c.closes);
        // The owner can always close it.
        QMXPopupStack::hideView();
        // After a successful tap the stack is already empty; hideView then does nothing and the
        // wait ends at once.
        ASSERT_TRUE(qmxtest::waitFor([&] { return QMXPopupStack::count() == 0; }));
    }
}

TEST_F(PopupStackTest, HideByTypeClosesWithThatAnimation)
{
    struct Case {
        int shownWith;
        int closedWith;
        // The scale that must be set as soon as hideViewByType returns.
        QSizeF firstTarget;
        // Where the mask's alpha heads during the first closing step; 0.2 is its value while open.
        double maskTarget;
    };
    // Popping shrinks to a point at once as the mask clears; TV first folds to a line, mask kept.
    const QList<Case> cases{
        {0, 1, QSizeF(0.007, 0.007), 0.0},
        {1, 0, QSizeF(1.0, 0.007), 0.2},
        {0, 0, QSizeF(1.0, 0.007), 0.2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1 -> %2").arg(c.shownWith).arg(c.closedWith).toStdString());
        QPointer<QWidget> panel = showOpened("panel", c.shownWith);
        QWidget *mask = QMXPopupStack::topMaskView();
        bool hidden = false;
        QMXPopupStack::hideViewByType(c.closedWith, [&](bool) { hidden = true; });
        // The closing type replaces the type that the pop-up was shown with.
        EXPECT_EQ(QMXPopupStack::topAnimateType(), c.closedWith);
        EXPECT_EQ(scaleOf(panel), c.firstTarget);
        // 120 ms into the closing: the animation is driven there rather than waited for, so a slow
        // machine cannot carry it into its next step before the mask is looked at.
        auto *stepAnimation = mask->findChild<QVariantAnimation *>();
        ASSERT_NE(stepAnimation, nullptr);
        ASSERT_EQ(stepAnimation->state(), QAbstractAnimation::Running);
        // Moving to 120 ms must stay inside this step; reaching its end would finish it and start
        // what follows.
        ASSERT_GT(stepAnimation->duration(), 120);
        stepAnimation->setCurrentTime(120);
        ASSERT_FALSE(panel.isNull());
        EXPECT_LT(ui::alpha(mask), 0.2 + 1e-6);
        // A mask that is kept must still be at 0.2. A clearing one is only part of the way at 120
        // ms, so it is enough that it has dropped below 0.2.
        if (c.maskTarget > 0)
            EXPECT_NEAR(ui::alpha(mask), c.maskTarget, 1e-6);
        else
            EXPECT_LT(ui::alpha(mask), 0.2);
        ASSERT_TRUE(qmxtest::waitFor([&] { return hidden && panel.isNull(); }));
        EXPECT_EQ(QMXPopupStack::count(), 0);
    }
}

// The stack is last in, first out. From bottom to top the children must be first, second mask,
// second panel, so that the second mask also covers the first panel.
TEST_F(PopupStackTest, TwoPopupsCloseInReverseOrderWithTheirOwnMasks)
{
    QPointer<QWidget> first = showOpened("first", 0);
    QPointer<QWidget> firstMask = QMXPopupStack::topMaskView();
    QPointer<QWidget> second = showOpened("second", 1);
    QPointer<QWidget> secondMask = QMXPopupStack::topMaskView();
    ASSERT_EQ(QMXPopupStack::count(), 2);
    EXPECT_NE(firstMask, secondMask);
    const QObjectList children = m_screen->children();
    EXPECT_GT(children.indexOf(secondMask), children.indexOf(first));
    EXPECT_GT(children.indexOf(second), children.indexOf(secondMask));

    QMXPopupStack::hideView();
    ASSERT_TRUE(qmxtest::waitFor([&] { return second.isNull() && secondMask.isNull(); }));
    EXPECT_EQ(QMXPopupStack::count(), 1);
    EXPECT_FALSE(first.isNull());
    EXPECT_FALSE(firstMask.isNull());
    // The earlier pop-up becomes the top one again, with its own mask still alive.
    EXPECT_EQ(QMXPopupStack::topDisplayView(), first);

    QMXPopupStack::hideView();
    ASSERT_TRUE(qmxtest::waitFor([&] { return first.isNull() && firstMask.isNull(); }));
    EXPECT_EQ(QMXPopupStack::count(), 0);
    // Nothing left to close.
    QMXPopupStack::hideView();
    // Both calls must tolerate an empty stack.
    QMXPopupStack::maskViewTouch();
    EXPECT_EQ(QMXPopupStack::count(), 0);
}

TEST_F(PopupStackTest, HideBlockRunsBeforeThePopupIsTakenAway)
{
    QPointer<QWidget> panel = showOpened("panel", 0);
    QPointer<QWidget> mask = QMXPopupStack::topMaskView();
    // The state is sampled inside the callback, because the panel and mask are gone soon after it
    // returns.
    bool inPlace = false;
    bool maskThere = false;
    int calls = 0;
    QMXPopupStack::hideViewByCompletion([&](bool) {
        ++calls;
        inPlace = panel && panel->parentWidget() == m_screen && panel->isVisible();
        maskThere = mask && mask->isVisible();
    });
    ASSERT_TRUE(qmxtest::waitFor([&] { return calls > 0; }));
    EXPECT_TRUE(inPlace);
    EXPECT_TRUE(maskThere);
    ASSERT_TRUE(qmxtest::waitFor([&] { return panel.isNull() && mask.isNull(); }));
    // Checked after the removal too, so a second call made while the views are taken away would be
    // noticed.
    EXPECT_EQ(calls, 1);
}

TEST_F(PopupStackTest, OtherTypesShowOnlyTheMask)
{
    QPointer<QWidget> panel = makePanel("panel");
    bool opened = false;
    QMXPopupStack::showView(panel, 2, QRect(60, 150, 200, 200), [&](bool) { opened = true; });
    qmxtest::wait(50);
    ASSERT_EQ(QMXPopupStack::count(), 1);
    // A type other than 0 and 1 still adds an entry and a mask, but the panel is not placed on the
    // screen and no completion runs.
    EXPECT_NE(panel->parentWidget(), m_screen);
    EXPECT_DOUBLE_EQ(ui::alpha(QMXPopupStack::topMaskView()), 0.0);
    EXPECT_FALSE(opened);
    // Its own type cannot close it; a known one can.
    QMXPopupStack::maskViewTouch();
    qmxtest::wait(600);
    EXPECT_EQ(QMXPopupStack::count(), 1);
    // Closing must free the panel even though it was never attached to the screen.
    QMXPopupStack::hideViewByType(0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return QMXPopupStack::count() == 0 && panel.isNull(); }));
}

TEST_F(PopupStackTest, ScreenshotOfAnOpenPopup)
{
    QPointer<QWidget> panel = showOpened("panel", 1);
    const QString path = qmxtest::screenshot(m_delegate->window(), "popup_stack_open");
    EXPECT_FALSE(path.isEmpty());
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    // The panel is drawn in its colour; the screen around it is dimmed.
    const qreal dpr = shot.devicePixelRatio();
    // (160, 250) is the centre of the panel. Image pixels are device pixels, so with a ratio of 2
    // the sample is taken at (320, 500).
    const QColor inside = shot.pixelColor(QPoint(160, 250) * dpr);
    const QColor outside = shot.pixelColor(QPoint(20, 500) * dpr);
    EXPECT_EQ(inside, QColor(0x2e, 0x2e, 0x2e));
    EXPECT_LT(outside.lightness(), 255);
    // The lower bound keeps the dimming light: black at 0.2 over white would give about 255 × 0.8
    // = 204.
    EXPECT_GT(outside.lightness(), 150);
}

} // namespace

#include "PopupStackTest.moc"
