/*
 * Drives a NavigationController in a shown Window and checks which screens are stacked, presented
 * or visible, and in what order they are told about it. The screens append their lifecycle calls
 * to one shared log, so a transition is compared as a single list, and tests clear the log just
 * before the step they check. Animated changes finish and dropped screens are freed while the
 * event loop runs, so tests wait for a state, a callback or a null QPointer. Window turning, touch
 * reports, the cross-fade, the QMX_SCREEN setting, ScreenRegistry and the tag and z-order helpers
 * are checked as well.
 */
#include "platform/Animation.h"
#include "platform/NavigationController.h"
#include "platform/ScreenRegistry.h"
#include "platform/View.h"
#include "platform/Window.h"

#include "support/BackingStore.h"
#include "support/WidgetHelpers.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace ui;

namespace {

// Filled by all Screen objects alike, so events of the outgoing and the incoming screen stand in
// the order they happened. It outlives each test, which is why SetUp clears it.
QStringList g_log;

// Logs each lifecycle call as name, dot, event, for example "B.willAppear", and does nothing else
// in it. The bool argument is dropped, so animated and plain changes are expected to give the same
// log. The orientation mask is portrait unless a test passes another.
class Screen : public ViewController {
public:
    explicit Screen(QString name, int orientations = OrientationMaskPortrait)
        : m_name(std::move(name)), m_orientations(orientations) {}
    void viewDidLoad() override { g_log << m_name + ".load"; }
    void viewWillAppear(bool) override { g_log << m_name + ".willAppear"; }
    void viewDidAppear(bool) override { g_log << m_name + ".didAppear"; }
    void viewWillDisappear(bool) override { g_log << m_name + ".willDisappear"; }
    void viewDidDisappear(bool) override { g_log << m_name + ".didDisappear"; }
    int supportedInterfaceOrientations() const override { return m_orientations; }

private:
    QString m_name;
    int m_orientations;
};

// Starts each test with the window shown, one screen "A" as the navigation root and an empty log.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        window = std::make_unique<Window>();
        nav = new NavigationController(new Screen("A"));
        window->setRootViewController(nav);
        window->show();
        // Loading and showing "A" has logged events of its own; without this second clear they
        // would stand before those of the test's first step.
        g_log.clear();
    }
    Screen *screen(const QString &name) { return new Screen(name); }

    std::unique_ptr<Window> window;
    // Not owned here: the controller is handed to the window, and the fixture never deletes it
    // through this pointer.
    NavigationController *nav = nullptr;
};

} // namespace

TEST_F(NavigationTest, WindowShowsRootAndStatusBar)
{
    EXPECT_EQ(window->size(), QSize(320, 568));
    // The root fills the window from y 0, so the 20 pixel high status bar overlaps its top and
    // does not push it down.
    EXPECT_EQ(nav->geometry(), QRect(0, 0, 320, 568));
    EXPECT_EQ(window->statusBar()->geometry(), QRect(0, 0, 320, 20));
    EXPECT_TRUE(nav->topViewController()->isAppeared());
    EXPECT_EQ(window->statusBar()->clockText().size(), 5);
}

TEST_F(NavigationTest, LifecycleOrderOnPushAndPop)
{
    struct Case {
        bool animated;
    } cases[] = {{false}, {true}};
    // Each pass ends with "A" alone on the stack again, so the animated pass starts from the same
    // state as the plain one.
    for (const Case &c : cases) {
        g_log.clear();
        nav->pushViewController(screen("B"), c.animated);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !nav->isTransitioning(); }));
        // The new screen loads first. Then both "will" calls come before both "did" calls, and in
        // each pair the screen that goes is told first. The pop below has no load entry, since "A"
        // was loaded during the setup.
        EXPECT_EQ(g_log, QStringList({"B.load", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear"}))
            << "animated " << c.animated;
        EXPECT_TRUE(nav->topViewController()->isVisible());
        EXPECT_FALSE(nav->rootViewController()->isVisible());

        g_log.clear();
        QPointer<ViewController> popped = nav->popViewController(c.animated);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !nav->isTransitioning(); }));
        EXPECT_EQ(g_log, QStringList({"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
        EXPECT_EQ(nav->count(), 1);
        // The popped screen is freed once the event loop runs.
        EXPECT_TRUE(qmxtest::waitFor([&] { return popped.isNull(); }));
    }
}

TEST_F(NavigationTest, PopToSkipsTheMiddleScreens)
{
    nav->pushViewController(screen("B"), false);
    nav->pushViewController(screen("C"), false);
    nav->pushViewController(screen("D"), false);
    g_log.clear();
    ViewController *b = nav->viewControllers()[1];
    const auto popped = nav->popToViewController(b, false);
    EXPECT_EQ(popped.size(), 2);
    // The stack was A, B, C, D. C leaves without an entry in the log: it was covered by D, so it
    // has neither to disappear nor to appear.
    EXPECT_EQ(g_log, QStringList({"D.willDisappear", "B.willAppear", "D.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->topViewController(), b);

    // Popping to the top or to a screen not in the stack does nothing.
    Screen stranger("X");
    EXPECT_TRUE(nav->popToViewController(b, false).isEmpty());
    EXPECT_TRUE(nav->popToViewController(&stranger, false).isEmpty());
    EXPECT_EQ(nav->popToRootViewController(false).size(), 1);
    EXPECT_EQ(nav->count(), 1);
    EXPECT_EQ(nav->popViewController(false), nullptr) << "the root is never popped";
}

TEST_F(NavigationTest, SetViewControllersReplacesTheStack)
{
    nav->pushViewController(screen("B"), false);
    QPointer<ViewController> b = nav->topViewController();
    g_log.clear();
    auto *c = screen("C");
    // The same root pointer is passed again, so A stays in place, while B is missing from the new
    // list and leaves. A gets no event, being hidden both before and after.
    nav->setViewControllers({nav->rootViewController(), c}, false);
    EXPECT_EQ(nav->topViewController(), c);
    EXPECT_EQ(g_log, QStringList({"C.load", "B.willDisappear", "C.willAppear", "B.didDisappear", "C.didAppear"}));
    EXPECT_TRUE(qmxtest::waitFor([&] { return b.isNull(); }));
}

TEST_F(NavigationTest, PushIgnoresDuplicatesAndStartsAfterRunningTransition)
{
    auto *b = screen("B");
    nav->pushViewController(b, true);
    nav->pushViewController(b, true);
    EXPECT_EQ(nav->count(), 2);
    nav->pushViewController(screen("C"), true); // finishes B's slide first
    ASSERT_TRUE(qmxtest::waitFor([&] { return !nav->isTransitioning(); }));
    EXPECT_EQ(nav->count(), 3);
    EXPECT_EQ(nav->topViewController()->pos(), QPoint(0, 0));
    // B's slide was cut short by the push of C, yet B must still get its full pair: one didAppear
    // when its own slide is ended early, one didDisappear when C covers it.
    EXPECT_EQ(g_log.count("B.didAppear"), 1);
    EXPECT_EQ(g_log.count("B.didDisappear"), 1);
}

TEST_F(NavigationTest, ScreenFreedElsewhereLeavesTheStack)
{
    nav->pushViewController(screen("B"), false);
    nav->pushViewController(screen("C"), false);
    // Index 1 is B, in the middle of A, B, C and hidden. The controller must notice the deletion
    // by itself, or its list would keep a dangling pointer; the count falls from 3 to 2.
    delete nav->viewControllers()[1];
    EXPECT_EQ(nav->count(), 2);
    EXPECT_EQ(nav->viewControllers()[0]->parentViewController(), nav);
}

TEST_F(NavigationTest, ModalPresentationOverTheWindow)
{
    nav->pushViewController(screen("B"), false);
    g_log.clear();
    auto *m = screen("M");
    bool completed = false;
    nav->presentViewController(m, true, [&] { completed = true; });
    ASSERT_TRUE(qmxtest::waitFor([&] { return completed; }));
    // nav does the presenting, but it is B, its top screen, that was visible and gets the
    // disappearing calls.
    EXPECT_EQ(g_log, QStringList({"M.load", "B.willDisappear", "M.willAppear", "B.didDisappear", "M.didAppear"}));
    EXPECT_EQ(m->geometry(), QRect(0, 0, 320, 568));
    EXPECT_EQ(nav->presentedViewController(), m);
    EXPECT_EQ(m->presentingViewController(), nav);

    // A second presentation while one shows does nothing.
    Screen other("N");
    nav->presentViewController(&other, false);
    EXPECT_EQ(nav->presentedViewController(), m);

    g_log.clear();
    QPointer<ViewController> pm(m);
    bool dismissed = false;
    m->dismissViewController(true, [&] { dismissed = true; }); // sent to the presented screen
    ASSERT_TRUE(qmxtest::waitFor([&] { return dismissed; }));
    EXPECT_EQ(g_log, QStringList({"M.willDisappear", "B.willAppear", "M.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_TRUE(qmxtest::waitFor([&] { return pm.isNull(); }));
}

// A screen that keeps its picker and presents it again before the event loop has come round after
// its dismissal keeps it: the release of the dismissed picker does not take the new presentation
// away.
TEST_F(NavigationTest, AScreenPresentedAgainRightAfterItsDismissalStays)
{
    auto *presenter = screen("P");
    nav->pushViewController(presenter, false);
    QPointer<ViewController> kept(screen("K"));
    presenter->presentViewController(kept, false);
    presenter->dismissViewController(false);
    presenter->presentViewController(kept, false);
    // Deferred deletes are asked for by type so that a pending one is carried out here. The wait
    // that follows lets timers and queued calls run as well, so a release that came that way would
    // show too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qmxtest::wait(50);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(presenter->presentedViewController(), kept.data());
    EXPECT_TRUE(kept->isVisible());
    // Dismissed and left alone, it is freed.
    bool dismissed = false;
    presenter->dismissViewController(true, [&] { dismissed = true; });
    ASSERT_TRUE(qmxtest::waitFor([&] { return dismissed; }));
    EXPECT_TRUE(qmxtest::waitFor([&] { return kept.isNull(); }));
}

TEST_F(NavigationTest, LandscapePresentationTurnsTheWindow)
{
    auto *game = new NavigationController(new Screen("G", OrientationMaskLandscape));
    nav->presentViewController(game, false);
    EXPECT_TRUE(window->isLandscape());
    EXPECT_EQ(window->size(), QSize(568, 320));
    EXPECT_EQ(game->geometry(), QRect(0, 0, 568, 320));
    EXPECT_EQ(game->supportedInterfaceOrientations(), int(OrientationMaskLandscape));
    EXPECT_EQ(nav->geometry().size(), QSize(320, 568)) << "the portrait stack keeps its size";
    qmxtest::screenshot(window.get(), "window-landscape");
    nav->dismissViewController(false);
    EXPECT_FALSE(window->isLandscape());
    EXPECT_EQ(window->size(), QSize(320, 568));
}

// An upright-only screen (a post composer) presented by a turned-only screen (a game's result) on
// either phone: a tap on the turned screen's key shows it upright, filling the window to its right
// edge; its own back key turns the window back for the turned screen.
TEST(TurnedPresenter, AnUprightScreenItPresentsFillsTheUprightWindowAndItsDismissalTurnsItBack)
{
    for (const int height : {568, 480}) {
        SCOPED_TRACE(height);
        const QSize upright(320, height);
        Window window(upright);
        auto *root = new NavigationController(new Screen("A"));
        window.setRootViewController(root);
        window.show();
        auto *game = new Screen("G", OrientationMaskLandscape);
        auto *turned = new NavigationController(game);
        root->presentViewController(turned, false);
        ASSERT_TRUE(window.isLandscape());
        ASSERT_EQ(window.size(), upright.transposed());

        const QColor composerGround(12, 140, 90);
        auto *composer = new Screen("C");
        // Without this a child widget does not fill itself with its palette's Window colour.
        composer->setAutoFillBackground(true);
        QPalette palette = composer->palette();
        palette.setColor(QPalette::Window, composerGround);
        composer->setPalette(palette);
        auto *back = new QPushButton(QStringLiteral("返回"), composer);
        back->setGeometry(10, 30, 60, 30);
        QObject::connect(back, &QPushButton::clicked, composer, [composer] { composer->dismissViewController(false); });
        auto *share = new QPushButton(QStringLiteral("分享"), game);
        // Spans x 400 to 479, which just fits the narrower of the two turned windows, 480 wide.
        share->setGeometry(400, 10, 80, 30);
        // Added to a screen that is already showing, the button needs its own show(); the back
        // button is added before the composer is shown and appears with it.
        share->show();
        QObject::connect(share, &QPushButton::clicked, game, [game, composer] { game->presentViewController(composer, false); });
        qmxtest::tap(share);

        ASSERT_EQ(game->presentedViewController(), composer);
        EXPECT_FALSE(window.isLandscape());
        EXPECT_EQ(window.size(), upright);
        EXPECT_EQ(composer->geometry(), window.contentView()->rect());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The composer's ground down its right edge and along its bottom: nothing blank, nothing cut.
        const QImage shown = qmxtest::backingStore(&window);
        ASSERT_EQ(shown.size(), upright);
        const QRect inWindow(composer->mapTo(&window, QPoint(0, 0)), composer->size());
        // QRect::right() is left + width - 1, so for a 320 wide composer at the left edge this
        // samples x 319, the window's last column.
        for (int y = inWindow.top() + 80; y < inWindow.bottom(); y += 17)
            EXPECT_EQ(shown.pixelColor(inWindow.right(), y), composerGround) << "at the right edge, y " << y;
        for (int x = inWindow.left(); x < inWindow.right(); x += 13)
            EXPECT_EQ(shown.pixelColor(x, inWindow.bottom()), composerGround) << "at the bottom, x " << x;

        qmxtest::tap(back);
        EXPECT_EQ(game->presentedViewController(), nullptr);
        EXPECT_TRUE(window.isLandscape());
        EXPECT_EQ(window.size(), upright.transposed());
        EXPECT_EQ(turned->geometry(), QRect(QPoint(0, 0), upright.transposed()));
        root->dismissViewController(false);
        EXPECT_FALSE(window.isLandscape());
    }
}

TEST_F(NavigationTest, WindowObservesEveryTouch)
{
    QList<QPair<QEvent::Type, QPoint>> touches;
    QObject::connect(window.get(), &Window::touched, [&](QEvent::Type t, QPoint p) { touches.append({t, p}); });
    // A plain QWidget ignores mouse events, so Qt offers them to its parents too. Two taps must
    // still give exactly four entries, a press and a release each, however many widgets saw them.
    auto *button = new QWidget(nav->topViewController());
    button->setGeometry(10, 100, 100, 40);
    button->show();
    qmxtest::tap(button, QPoint(5, 5));
    qmxtest::tap(window.get(), QPoint(50, 10)); // on the status bar
    ASSERT_EQ(touches.size(), 4);
    // Points are in window coordinates: the button's corner (10, 100) plus the tap at (5, 5) gives
    // (15, 105).
    EXPECT_EQ(touches[0], qMakePair(QEvent::MouseButtonPress, QPoint(15, 105)));
    EXPECT_EQ(touches[1].first, QEvent::MouseButtonRelease);
    EXPECT_EQ(touches[2], qMakePair(QEvent::MouseButtonPress, QPoint(50, 10)));
}

TEST(ScreenRegistry, CreatesByNameOnly)
{
    ScreenRegistry reg;
    reg.add<ViewController>("PlainScreen");
    std::unique_ptr<ViewController> made(reg.create("PlainScreen"));
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(reg.create("NoSuchScreen"), nullptr);
    EXPECT_EQ(reg.create(""), nullptr);
    // An empty name is refused on adding too, so no factory can be reached by create("").
    reg.add("", [] { return new ViewController; });
    EXPECT_FALSE(reg.contains(""));
}

TEST(ViewHelpers, TagsAndZOrder)
{
    QWidget root;
    auto *a = new QWidget(&root);
    auto *b = new QWidget(&root);
    auto *deep = new QWidget(a);
    setTag(deep, 5555);
    setTag(b, 7);
    EXPECT_EQ(viewWithTag(&root, 5555), deep);
    EXPECT_EQ(viewWithTag(&root, 7), b);
    EXPECT_EQ(viewWithTag(&root, 99), nullptr);
    // Qt draws later children above earlier ones, so the front is the end of the list: a, b
    // becomes b, a.
    bringSubviewToFront(a);
    EXPECT_EQ(root.children().last(), a);
    insertSubviewBelow(&root, b, a);
    EXPECT_EQ(root.children().indexOf(b), root.children().indexOf(a) - 1);
}

TEST_F(NavigationTest, FreedDuringASlide)
{
    auto *inner = new NavigationController(new Screen("R"));
    nav->pushViewController(inner, false);
    inner->pushViewController(screen("S"), false);
    inner->popViewController(true);
    ASSERT_TRUE(inner->isTransitioning());
    nav->setViewControllers({nav->rootViewController()}, false);
    QPointer<NavigationController> gone(inner);
    EXPECT_TRUE(qmxtest::waitFor([&] { return gone.isNull(); }));
    // Runs past the time the slide would have ended, so a callback left over from it would reach
    // the freed controller here and not in a later test.
    qmxtest::wait(NavigationController::TransitionMs + 50);
}

namespace {

struct ScreenSetting {
    const char *text;
    QSize size;
    const char *why; // the start of the warning; empty: taken as it is
};

class ScreenSettingTest : public ::testing::TestWithParam<ScreenSetting> {};

} // namespace

// The window is always upright: a landscape QMX_SCREEN is turned, an unusable one gives the default,
// and either way the setting is named with what became of it.
TEST_P(ScreenSettingTest, TheWindowIsPortrait)
{
    const ScreenSetting &c = GetParam();
    QString why;
    EXPECT_EQ(Window::screenSizeFromSetting(QString::fromLatin1(c.text), &why), c.size) << c.text;
    // Needs its own branch: every string starts with an empty one, so startsWith() would accept
    // any warning where none is expected.
    if (QByteArray(c.why).isEmpty())
        EXPECT_TRUE(why.isEmpty()) << c.text << " " << why.toStdString();
    else
        EXPECT_TRUE(why.startsWith(QString::fromLatin1(c.why))) << c.text << " " << why.toStdString();
}

// Surrounding spaces and a capital X are accepted. The range is judged after turning: 3000x1000
// passes as 1000 wide, though 3000 is over the width limit of 2000, while 100x150 is too narrow. A
// bad height gives the same message as a bad width, as 320x5000 shows.
INSTANTIATE_TEST_SUITE_P(
    Settings, ScreenSettingTest,
    ::testing::Values(ScreenSetting{"", QSize(320, 568), ""},
                      ScreenSetting{"320x480", QSize(320, 480), ""},
                      ScreenSetting{" 375X667 ", QSize(375, 667), ""},
                      ScreenSetting{"568x320", QSize(320, 568), "is landscape; the window is portrait, 320x568"},
                      ScreenSetting{"3000x1000", QSize(1000, 3000), "is landscape"},
                      ScreenSetting{"big", QSize(320, 568), "ignored: not WIDTHxHEIGHT"},
                      ScreenSetting{"320x", QSize(320, 568), "ignored: not WIDTHxHEIGHT"},
                      ScreenSetting{"100x150", QSize(320, 568), "ignored: a width of 200 to 2000"},
                      ScreenSetting{"320x5000", QSize(320, 568), "ignored: a width of 200 to 2000"}));

TEST(WindowSize, DefaultSizeFollowsQmxScreenTurnedUpright)
{
    // The variable is read at each call and not cached: 480x320 gives 320x480, and once it is
    // unset the default returns.
    qputenv("QMX_SCREEN", "480x320");
    EXPECT_EQ(Window::defaultScreenSize(), QSize(320, 480));
    qunsetenv("QMX_SCREEN");
    EXPECT_EQ(Window::defaultScreenSize(), QSize(320, 568));
}

// ---- the cross-fade of an unanimated change ----

TEST_F(NavigationTest, FadeCoversAnUnanimatedPushAndGoes)
{
    // Comes before the push, because it takes the picture of the screen showing now; the push then
    // changes what lies beneath.
    nav->addFadeTransition();
    nav->pushViewController(screen("B"), false);
    ASSERT_TRUE(nav->isFading());
    QWidget *overlay = nav->fadeOverlay();
    // The picture of the screen that was shown stands above the new one, fully opaque at first.
    EXPECT_EQ(nav->children().last(), overlay);
    EXPECT_EQ(overlay->geometry(), nav->rect());
    // Touches pass through the picture to the new screen, which can be used before the fade ends.
    EXPECT_TRUE(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(overlay->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_DOUBLE_EQ(effect->opacity(), 1.0);
    EXPECT_TRUE(nav->topViewController()->isVisible());
    // Halfway by the fade's own clock (a busy machine may deliver its ticks late) it is half gone,
    // and after 0.6 s it is gone.
    QPointer<QPropertyAnimation> fade = overlay->findChild<QPropertyAnimation *>();
    ASSERT_FALSE(fade.isNull());
    EXPECT_EQ(fade->duration(), 600);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !fade || fade->currentTime() >= 300; }, 3000));
    // The effect belongs to the overlay, so it is read only while the animation, a child of that
    // overlay, still exists. The bound 0.9 is loose so that the check does not hang on the exact
    // course of the fade.
    if (fade) {
        EXPECT_LT(effect->opacity(), 0.9);
    }
    EXPECT_TRUE(qmxtest::waitFor([&] { return !nav->isFading(); }, 3000));
    EXPECT_EQ(g_log.last(), QStringLiteral("B.didAppear"));
}

TEST_F(NavigationTest, ASecondFadeReplacesTheFirstAndDisabledAnimationsShowAtOnce)
{
    nav->addFadeTransition();
    QPointer<QWidget> first(nav->fadeOverlay());
    nav->addFadeTransition(1.0);
    qmxtest::wait(10);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(nav->isFading());
    nav->finishFade();
    qmxtest::wait(10);
    EXPECT_FALSE(nav->isFading());

    ui::setAnimationsEnabled(false);
    nav->addFadeTransition();
    // The switch is global, so it is turned on again at once for what follows. What counts is its
    // state when the fade is added; turning it on later starts none.
    ui::setAnimationsEnabled(true);
    EXPECT_FALSE(nav->isFading());
}

TEST_F(NavigationTest, APresentedScreenOutlivesItsFreedPresenter)
{
    auto *presenter = screen("P");
    nav->pushViewController(presenter, false);
    auto *m = screen("M");
    presenter->presentViewController(m, true);
    QPointer<ViewController> pm(m);
    delete presenter;
    qmxtest::wait(400);
    ASSERT_FALSE(pm.isNull());
    EXPECT_EQ(m->presentingViewController(), nullptr);
    // With nobody to dismiss it, the screen dismisses nothing and stays until its window goes.
    m->dismissViewController(true);
    qmxtest::wait(50);
    EXPECT_FALSE(pm.isNull());
    // Frees the screen together with the window, at once and without the event loop.
    window.reset();
    EXPECT_TRUE(pm.isNull());
}
