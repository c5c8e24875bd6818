// The base screen: navigation by class name, presentation, the progress display, toasts, saved
// searches, widget links, welcome overlays and page reports.
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseTitleView.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXNavigationController.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/QMXWindow.h"
#include "core/RootController.h"
#include "platform/Analytics.h"
#include "platform/Animation.h"
#include "platform/ProgressHud.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "platform/View.h"

#include "support/WidgetHelpers.h"
#include "support/mock/FakeRequest.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ScreenA : public QMXBaseViewController {
    Q_OBJECT
};

// Derives from ScreenA to show that lookups compare the exact class name. A search by inheritance
// would take this screen for a ScreenA.
class ScreenASub : public ScreenA {
    Q_OBJECT
};

class ScreenB : public QMXBaseViewController {
    Q_OBJECT
};

class ScreenC : public QMXBaseViewController {
    Q_OBJECT
};

// Registered like the others but left out of the prepared stacks, so the tests have a name that
// can be created yet is not found on the stack.
class ScreenD : public QMXBaseViewController {
    Q_OBJECT
};

// Counts its live instances, so a test sees that a refused screen was freed.
class PlainScreen : public ui::ViewController {
    Q_OBJECT
public:
    // The counter is shared by all instances, and tests set it to 0 right before the step they
    // measure. This class is also no base screen, which makes by-name paging refuse it.
    PlainScreen() { ++alive; }
    ~PlainScreen() override { --alive; }
    static inline int alive = 0;
};

class StockViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    // Keeps the flag of each call, so a test can check both how often a reload was asked for and
    // with what value.
    void getSelfFullcodeWithParmer(bool reload) override { reloads << reload; }
    QList<bool> reloads;
};

// A landscape screen with an instance count. The constructor also runs for GameScreen2, so alive
// covers both classes together.
class GameScreen : public QMXBaseViewController {
    Q_OBJECT
public:
    GameScreen() { ++alive; }
    ~GameScreen() override { --alive; }
    int supportedInterfaceOrientations() const override { return ui::OrientationMaskLandscape; }
    static inline int alive = 0;
};

// Exists for its own class name: the landscape stack goes back to a class it already holds, so a
// third controller needs a different one.
class GameScreen2 : public GameScreen {
    Q_OBJECT
public:
    int supportedInterfaceOrientations() const override { return ui::OrientationMaskLandscape; }
};

// A screen laid out as the interface files lay them out: a title bar below the status bar (tag
// 5555), a list, and a bottom bar.
class TitledScreen : public QMXBaseViewController {
    Q_OBJECT
public:
    TitledScreen()
    {
        auto *title = new QMXBaseTitleView(5555, this);
        // 64 points are the 20-point status bar plus the 44-point title bar, which is why the
        // labels inside start at y = 20.
        title->setGeometry(0, 0, 320, 64);
        m_title = title;
        auto *label = new QLabel(QStringLiteral("自选股"), title);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("color: white; font-size: 18px; font-weight: bold;"));
        label->setGeometry(60, 20, 200, 44);
        auto *back = new QLabel(QStringLiteral("‹ 返回"), title);
        back->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
        back->setGeometry(8, 20, 60, 44);

        static const char *const rows[] = {"浦发银行  sh600000   10.52  +1.25%", "平安银行  sz000001   12.08  -0.66%",
                                           "中国石化  sh600028    6.31  +0.32%", "万科A     sz000002   18.40  +2.05%",
                                           "招商银行  sh600036   15.77  -0.13%", "贵州茅台  sh600519  205.10  +0.87%",
                                           "上证指数  sh000001 2235.49  +0.41%", "深证成指  sz399001 8120.34  -0.22%"};
        // The rows begin right under the title bar. Eight rows of 52 points take 416 and end at
        // 480, clear of the bottom bar, which starts at 568 - 44 = 524.
        int y = 64;
        for (const char *row : rows) {
            auto *cell = new QLabel(QString::fromUtf8(row), this);
            cell->setGeometry(0, y, 320, 52);
            cell->setContentsMargins(12, 0, 12, 0);
            cell->setStyleSheet(QStringLiteral("background: white; color: #333; font-size: 14px;"
                                               "border-bottom: 1px solid #e5e8ea;"));
            y += 52;
        }
        auto *bottom = new QLabel(QStringLiteral("行情      自选      资讯      我的"), this);
        bottom->setAlignment(Qt::AlignCenter);
        bottom->setStyleSheet(QStringLiteral("background: #4c443c; color: white; font-size: 14px;"));
        bottom->setGeometry(0, 568 - 44, 320, 44);
    }
    QMXBaseTitleView *titleView() const { return m_title; }

private:
    // Not an owner: the title view is a child of the screen, and Qt deletes it with its parent.
    QMXBaseTitleView *m_title = nullptr;
};

// Screens with a plain title bar, for the colour the base screen gives it.
class PlainTitleScreen : public QMXBaseViewController {
    Q_OBJECT
public:
    // The tagged view is an ordinary QWidget with no picture support. The base screen finds it by
    // the tag 5555 and has to colour it instead.
    PlainTitleScreen()
    {
        auto *title = new QWidget(this);
        ui::setTag(title, 5555);
        title->setGeometry(0, 0, 320, 64);
    }
};

// Each test gets a launched application whose stack holds just the root controller. Tests prepare
// screens with setStack() or pushScreen(), act through top() or the returned pointer, and compare
// class names with stackNames(). Pending transitions have to be finished before a stack is
// compared, which the two helpers do for their own changes.
class BaseScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto analytics = std::make_unique<platform::TestAnalytics>();
        m_analytics = analytics.get();
        platform::Services::setAnalytics(std::move(analytics));
        ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
        registry.add<ScreenA>(QStringLiteral("ScreenA"));
        registry.add<ScreenASub>(QStringLiteral("ScreenASub"));
        registry.add<ScreenB>(QStringLiteral("ScreenB"));
        registry.add<ScreenC>(QStringLiteral("ScreenC"));
        registry.add<ScreenD>(QStringLiteral("ScreenD"));
        registry.add<PlainScreen>(QStringLiteral("PlainScreen"));
        registry.add<StockViewController>(QStringLiteral("StockViewController"));
        registry.add<GameScreen>(QStringLiteral("GameScreen"));
        registry.add<GameScreen2>(QStringLiteral("GameScreen2"));
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        // Launching ends asynchronously, so this polls for the root's view. The fixture registers
        // no WelcomeViewController, and the stack is expected to settle at one controller, not two
        // as in the launch test of the application.
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() == 1 && root()->isViewLoaded(); }));
    }

    void TearDown() override
    {
        // The screens are destroyed while the analytics and the static hooks still exist. The
        // calls after it restore static settings that single tests shorten or replace, such as the
        // 60-second self-hide and the welcome time scale of 1.
        m_delegate.reset();
        QMXBaseViewController::setSaveQueryStockUploader({});
        QMXBaseViewController::setProgressSelfHideSeconds(60);
        QMXBaseViewController::setWelcomeTimeScale(1);
        QMXCache::shareQMXCache().setCache({});
        platform::Services::reset();
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    RootController *root() const { return m_delegate->rootController(); }

    // The stack above the root controller, rebuilt from class names.
    void setStack(const QStringList &names)
    {
        // The root controller is kept at index 0 and reused; the other screens are new on each
        // call. The names have to be registered in SetUp.
        QList<ui::ViewController *> stack{root()};
        for (const QString &name : names)
            stack << ui::ScreenRegistry::instance().create(name);
        nav()->setViewControllers(stack, false);
        settle();
    }

    // Starts at index 1 to leave out the root controller, so an empty list means that the root
    // alone is left.
    QStringList stackNames() const
    {
        QStringList names;
        const auto stack = nav()->viewControllers();
        for (int i = 1; i < stack.size(); ++i)
            names << QString::fromLatin1(stack.at(i)->metaObject()->className());
        return names;
    }

    // Null if the top is no base screen. Tests that call through the result must have put a base
    // screen there first.
    QMXBaseViewController *top() const { return dynamic_cast<QMXBaseViewController *>(nav()->topViewController()); }

    // Transitions finished and freed screens gone.
    void settle()
    {
        nav()->finishTransition();
        qmxtest::wait(10);
    }

    // Returns the argument with its own type, so a test can create, push and keep a typed pointer
    // in one line. Repeated calls stack the screens on top of each other; nothing is removed in
    // between.
    template <typename T>
    T *pushScreen(T *screen)
    {
        nav()->pushViewController(screen, false);
        settle();
        return screen;
    }

    // Sets a user that has just an id, which is what the saved-search uploads append to their
    // text. Passing a null user to setUser() logs out again.
    void logIn(const QString &userId)
    {
        auto user = std::make_shared<QMXUser>();
        user->userId = userId;
        root()->setUser(user);
    }

    platform::TestAnalytics *m_analytics = nullptr;
    std::unique_ptr<QMXAppDelegate> m_delegate;
};

// ---- navigation by class name ----

TEST_F(BaseScreenTest, NavigationByClassName)
{
    // Both lists leave out the root controller and run from the bottom to the top. The operation
    // is called on the top screen of the prepared stack, as a real screen would call it on itself.
    struct Case {
        const char *what;
        QStringList before;
        std::function<void(QMXBaseViewController *)> op;
        QStringList after;
    };
    const QStringList abc{"ScreenA", "ScreenB", "ScreenC"};
    // The number cases count screens to drop, with the root included in the total. Four
    // controllers and n = 2 leave the root and ScreenA, n = 3 leaves the root alone, and n = 4 or
    // 0 is refused and changes nothing. Going back to the prior-prior screen also drops two, and
    // is refused with two controllers.
    const QList<Case> cases{
        {"back to the screen two levels down", abc, [](auto *s) { s->pageToOrBackWithName("ScreenA"); }, {"ScreenA"}},
        {"the top screen's own class", abc, [](auto *s) { s->pageToOrBackWithName("ScreenC"); }, abc},
        {"a class not in the stack", {"ScreenA", "ScreenB"}, [](auto *s) { s->pageToOrBackWithName("ScreenD"); },
         {"ScreenA", "ScreenB", "ScreenD"}},
        {"back to the lowest of two", {"ScreenA", "ScreenB", "ScreenA", "ScreenC"},
         [](auto *s) { s->pageToOrBackWithName("ScreenA"); }, {"ScreenA"}},
        {"a subclass is another class", {"ScreenASub", "ScreenB"}, [](auto *s) { s->pageToOrBackWithName("ScreenA"); },
         {"ScreenASub", "ScreenB", "ScreenA"}},
        {"an unknown class", abc, [](auto *s) { s->pageToOrBackWithName("NoSuchScreen"); }, abc},
        {"a class that is not a base screen", abc, [](auto *s) { s->pageToOrBackWithName("PlainScreen"); }, abc},
        {"a second screen of a class", {"ScreenA", "ScreenB"}, [](auto *s) { s->pageToNotOnlyOnePageWithName("ScreenA"); },
         {"ScreenA", "ScreenB", "ScreenA"}},
        {"no second screen without a name", {"ScreenA"}, [](auto *s) { s->pageToNotOnlyOnePageWithName(""); }, {"ScreenA"}},
        {"push by name", {"ScreenA"}, [](auto *s) { s->pageToViewControllerForName("ScreenA", false); },
         {"ScreenA", "ScreenA"}},
        {"go back", abc, [](auto *s) { s->goBack(); }, {"ScreenA", "ScreenB"}},
        {"go back to a name", abc, [](auto *s) { s->goBackToViewControllerForName("ScreenB", false); },
         {"ScreenA", "ScreenB"}},
        {"go back to a name not in the stack", abc,
         [](auto *s) { s->goBackToViewControllerForName("ScreenD", false); }, abc},
        {"n = the number of controllers", abc, [](auto *s) { s->goBackToViewNumViewWithAnimated(4, false); }, abc},
        {"n = 0", abc, [](auto *s) { s->goBackToViewNumViewWithAnimated(0, false); }, abc},
        {"n = 2", abc, [](auto *s) { s->goBackToViewNumViewWithAnimated(2, false); }, {"ScreenA"}},
        {"n = 3 leaves the root", abc, [](auto *s) { s->goBackToViewNumView(3); }, {}},
        {"prior-prior with 2 controllers", {"ScreenA"}, [](auto *s) { s->goBackToPriorPriorView(); }, {"ScreenA"}},
        {"prior-prior with 4 controllers", abc, [](auto *s) { s->goBackToPriorPriorView(); }, {"ScreenA"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setStack(c.before);
        // Reset after the stack is built and before the operation, so the count covers what the
        // operation creates.
        PlainScreen::alive = 0;
        c.op(top());
        settle();
        EXPECT_EQ(stackNames(), c.after);
        // A screen that was created by name and then refused has no stack to own it, so the base
        // screen must free it itself.
        EXPECT_EQ(PlainScreen::alive, 0);
    }
}

namespace {
QStringList g_warnings;
void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Keeps warnings alone, unlike the handler of the application test, which takes anything above
    // info.
    if (type == QtWarningMsg)
        g_warnings << text;
}
} // namespace

TEST_F(BaseScreenTest, AnUnregisteredNameWarnsOnceAndOpensNothing)
{
    setStack({"ScreenA"});
    g_warnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(recordWarning);
    // HomeViewController is not registered in this fixture. The three calls cover an unknown name,
    // an empty name and a good one, to show that a failed lookup does not block the next push.
    top()->pageToViewControllerForName(QStringLiteral("HomeViewController"), false);
    top()->pageToOrBackWithName(QStringLiteral(""));
    top()->pageToViewControllerForName(QStringLiteral("ScreenB"), false);
    qInstallMessageHandler(previous);
    settle();
    // Comparing the whole list also proves that the empty name gave no warning of its own.
    EXPECT_EQ(g_warnings, QStringList{QStringLiteral("no screen is registered as HomeViewController")});
    EXPECT_EQ(stackNames(), (QStringList{"ScreenA", "ScreenB"}));
}

TEST_F(BaseScreenTest, ViewControllerExistIndexMatchesExactClassNamesFromTheBottom)
{
    setStack({"ScreenA", "ScreenASub", "ScreenA", "ScreenB"});
    const auto stack = nav()->viewControllers();
    struct Case {
        QString name;
        int index;
    };
    // The stack is root, ScreenA, ScreenASub, ScreenA, ScreenB with indexes 0 to 4. ScreenA is
    // found at 1 and not at 3, since the search starts at the bottom. The name of the common base
    // class matches nothing.
    const QList<Case> cases{{"ScreenA", 1},  {"ScreenASub", 2}, {"ScreenB", 4}, {"ScreenC", -1},
                            {"", -1},        {"QMXBaseViewController", -1}, {"RootController", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(top()->viewControllerExistIndex(c.name), c.index);
        // The index and the pointer lookup have to agree: -1 goes with a null pointer, and any
        // other index with the controller at that place.
        EXPECT_EQ(top()->getViewControllerWithName(c.name), c.index < 0 ? nullptr : stack.at(c.index));
    }
}

TEST_F(BaseScreenTest, RemoveViewControllerTakesTheFirstOfItsClassOut)
{
    struct Case {
        const char *what;
        QStringList before;
        QString removedClass;
        QStringList after;
    };
    // With two screens of the class, the lower one goes: ScreenB, ScreenA, ScreenB becomes
    // ScreenA, ScreenB. A probe of a subclass removes nothing if only its base class is on the
    // stack.
    const QList<Case> cases{
        {"the middle screen", {"ScreenA", "ScreenB", "ScreenC"}, "ScreenB", {"ScreenA", "ScreenC"}},
        {"the first of two", {"ScreenB", "ScreenA", "ScreenB"}, "ScreenB", {"ScreenA", "ScreenB"}},
        {"no screen of that exact class", {"ScreenA", "ScreenB"}, "ScreenASub", {"ScreenA", "ScreenB"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        setStack(c.before);
        // A screen of that class that is not in the stack names the class.
        std::unique_ptr<ui::ViewController> probe(ui::ScreenRegistry::instance().create(c.removedClass));
        // Only the class name of the probe matters here. It stays with its unique_ptr, since it is
        // not put on the stack.
        top()->removeViewControllerFromNavigation(probe.get());
        settle();
        EXPECT_EQ(stackNames(), c.after);
    }
}

TEST_F(BaseScreenTest, ModalPresentationFromTheMainNavigation)
{
    setStack({"ScreenA"});
    top()->pagePresentViewControllerForName("ScreenB");
    // finishTransitions() is used after presenting or dismissing, finishTransition() after a push
    // or pop within one stack.
    nav()->finishTransitions();
    ASSERT_NE(nav()->presentedViewController(), nullptr);
    EXPECT_STREQ(nav()->presentedViewController()->metaObject()->className(), "ScreenB");
    // A second presentation while one shows is refused and the refused screen freed.
    PlainScreen::alive = 0;
    top()->pagePresentViewControllerForName("PlainScreen");
    qmxtest::wait(10);
    EXPECT_EQ(PlainScreen::alive, 0);
    // With a modal screen showing, this takes the modal screen away. The calling screen stays on
    // the stack, as the last check of the test confirms.
    top()->removeFromParent();
    nav()->finishTransitions();
    qmxtest::wait(10);
    EXPECT_EQ(nav()->presentedViewController(), nullptr);
    EXPECT_EQ(stackNames(), QStringList{"ScreenA"});
}

TEST_F(BaseScreenTest, LandscapePresentationUsesTheLandscapeStack)
{
    setStack({"ScreenA"});
    GameScreen::alive = 0;
    // An unknown name must fail before the landscape stack is built, otherwise an empty one would
    // stay behind in the delegate.
    top()->pagePresentModalLandscapeViewControllerForName("NoSuchGame");
    EXPECT_EQ(m_delegate->navLandscape(), nullptr);

    top()->pagePresentModalLandscapeViewControllerForName("GameScreen");
    nav()->finishTransitions();
    QMXNavigationController *landscape = m_delegate->navLandscape();
    ASSERT_NE(landscape, nullptr);
    EXPECT_EQ(nav()->presentedViewController(), landscape);
    EXPECT_TRUE(landscape->isNavigationBarHidden());
    EXPECT_TRUE(m_delegate->window()->isLandscape());
    // Two controllers are the landscape stack's own root and the game above it. The later counts
    // of 3 and 2 include that root as well.
    ASSERT_EQ(landscape->count(), 2);
    EXPECT_STREQ(landscape->topViewController()->metaObject()->className(), "GameScreen");

    auto *game = dynamic_cast<QMXBaseViewController *>(landscape->topViewController());
    game->pagePresentModalLandscapeViewControllerForName("GameScreen2");
    landscape->finishTransition();
    EXPECT_EQ(landscape->count(), 3);
    // A class already above the landscape root: back to it, the new screen discarded.
    game->pagePresentModalLandscapeViewControllerForName("GameScreen");
    landscape->finishTransition();
    qmxtest::wait(10);
    EXPECT_EQ(landscape->count(), 2);
    // The request for GameScreen goes back to the one already there. GameScreen2 is popped and the
    // newly created GameScreen is freed, so one instance out of three is left.
    EXPECT_EQ(GameScreen::alive, 1);

    // Full-screen play: the status bar goes, toasts go to the landscape stack.
    game->rotationNavigationControllerForNinety();
    // Rotation and landscape are separate states: the landscape window is already up at this
    // point, and this flag adds full-screen play. Leaving play clears the flag but not the
    // window's direction.
    EXPECT_TRUE(root()->isRotation());
    EXPECT_TRUE(m_delegate->window()->isStatusBarHidden());
    game->showToastWithGravity("横屏", QMXToastGravityTop, 500);
    ASSERT_NE(ui::Toast::current(landscape), nullptr);
    EXPECT_EQ(ui::Toast::current(landscape)->position(), ui::Toast::Position::Top);
    // In full-screen play the main view is the screen itself. Outside it, the toast test finds the
    // main navigation there.
    EXPECT_EQ(game->mainView(), game);
    game->rotationNavigationControllerToNormal();
    EXPECT_FALSE(root()->isRotation());
    // The landscape screen is still up, so the window stays turned and without its clock.
    EXPECT_TRUE(m_delegate->window()->isLandscape());
    EXPECT_TRUE(m_delegate->window()->isStatusBarHidden());

    // Two controllers: the landscape stack is dismissed, the window turns back.
    game->dismissModalLandscapeViewController();
    nav()->finishTransitions();
    // The delegate lets go of the landscape stack some time after the dismissal, so the test polls
    // for it before it checks the window.
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_delegate->navLandscape() == nullptr; }));
    EXPECT_EQ(nav()->presentedViewController(), nullptr);
    EXPECT_FALSE(m_delegate->window()->isLandscape());
    EXPECT_FALSE(m_delegate->window()->isStatusBarHidden());
    EXPECT_EQ(stackNames(), QStringList{"ScreenA"});
}

TEST_F(BaseScreenTest, DismissingALandscapeScreenAboveAnotherPopsIt)
{
    setStack({"ScreenA"});
    top()->pagePresentModalLandscapeViewControllerForName("GameScreen");
    // The second request comes before the first presentation has finished. It has to join the
    // landscape stack that is already being presented and not start another, which the count of 3
    // below checks.
    top()->pagePresentModalLandscapeViewControllerForName("GameScreen2");
    nav()->finishTransitions();
    QMXNavigationController *landscape = m_delegate->navLandscape();
    ASSERT_NE(landscape, nullptr);
    landscape->finishTransition();
    ASSERT_EQ(landscape->count(), 3);
    // Called on ScreenA in the main stack, not on the game. The dismissal works on the delegate's
    // landscape stack: with three controllers it pops one, while with two it would take the whole
    // stack down, as the test before shows.
    top()->dismissModalLandscapeViewController();
    landscape->finishTransition();
    EXPECT_EQ(landscape->count(), 2);
    EXPECT_EQ(nav()->presentedViewController(), landscape);
}

// ---- lifecycle ----

TEST_F(BaseScreenTest, ScreensReportPageViewsAndAllowDragBackOnceLoaded)
{
    auto *screen = new ScreenB;
    // Dragging back is off until the view is loaded, and the push is what loads it.
    EXPECT_FALSE(screen->canDragBack());
    pushScreen(screen);
    EXPECT_TRUE(screen->canDragBack());
    EXPECT_EQ(screen->phoneRectScreen(), QRect(0, 0, 320, 568));
    screen->goBackWithAnimated(false);
    settle();
    // The full lists are compared, so they also show that the root controller reports no page
    // view, neither at launch nor when it comes back into view.
    EXPECT_EQ(m_analytics->names("begin"), QStringList{"ScreenB"});
    EXPECT_EQ(m_analytics->names("end"), QStringList{"ScreenB"});
}

TEST_F(BaseScreenTest, TitleBarTakesThePictureNameOrGrey)
{
    auto *titled = new TitledScreen;
    // The name is set before the push because the base screen applies it to the title bar when its
    // view loads.
    titled->setTitleViewBackgroundImageName("title_bg_red");
    pushScreen(titled);
    EXPECT_EQ(titled->titleView()->backgroundImageName(), "title_bg_red");

    auto *plain = new PlainTitleScreen;
    // The same picture name as above, but the tagged view cannot show one, so the bar falls back
    // to a grey of 191 in each channel.
    plain->setTitleViewBackgroundImageName("title_bg_red");
    pushScreen(plain);
    QWidget *bar = ui::viewWithTag(plain, 5555);
    // A plain QWidget paints its palette colour only with autoFillBackground on, so the colour
    // check below would mean little without this one.
    EXPECT_TRUE(bar->autoFillBackground());
    EXPECT_EQ(bar->palette().color(QPalette::Window), QColor(191, 191, 191));
}

TEST_F(BaseScreenTest, BackGestureNeedsMoreThanOneScreen)
{
    auto *screen = pushScreen(new ScreenA);
    EXPECT_TRUE(screen->gestureRecognizerShouldBegin());
    // A navigation controller of its own with a single screen; the main one cannot serve here,
    // because its root controller always lies below the pushed screen.
    ui::NavigationController single(new ScreenB);
    auto *alone = dynamic_cast<QMXBaseViewController *>(single.topViewController());
    EXPECT_FALSE(alone->gestureRecognizerShouldBegin());
}

TEST_F(BaseScreenTest, FreeingAScreenDropsTheWelcomeFlagAndCancelsItsRequests)
{
    // The requests belong to the test and are declared before the screen is pushed. The screen
    // records them under separate keys and cancels each of them once when it is destroyed.
    qmxtest::FakeRequest a, b;
    QMXCache::shareQMXCache().putValueToParamDictionary(ShowWelcomeImage, true, ShowWelcomeImage);
    auto *screen = pushScreen(new ScreenA);
    screen->recordQmxRequest("0xa", &a);
    screen->recordQmxRequest("0xb", &b);
    screen->goBackWithAnimated(false);
    settle();
    // Popping cancels nothing; the screen goes once the stack lets it go.
    ASSERT_TRUE(qmxtest::waitFor([&] { return a.cancels == 1; }));
    EXPECT_EQ(b.cancels, 1);
    // The flag was put into the cache before the screen existed. The destructor removes it, so a
    // screen that comes later does not find it.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(ShowWelcomeImage, ShowWelcomeImage).isValid());
}

// ---- progress display ----

TEST_F(BaseScreenTest, ProgressShowsOnceAndKeepsItsTexts)
{
    auto *screen = pushScreen(new ScreenA);
    EXPECT_EQ(screen->getProgressHUD(), nullptr);
    screen->showProgress("加载中", "请稍候");
    // While the display is showing, a second call changes nothing: the texts of the first call
    // stay and no second display is created.
    screen->showProgress("其他", "文字");
    ui::ProgressHud *hud = screen->getProgressHUD();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(screen->findChildren<ui::ProgressHud *>().size(), 1);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_EQ(hud->labelText(), "加载中");
    EXPECT_EQ(hud->detailsLabelText(), "请稍候");
    EXPECT_EQ(hud->mode(), ui::ProgressHud::Mode::Indeterminate);

    screen->dismissProgress();
    EXPECT_FALSE(screen->isProgressLoging());
    screen->showProgressDefaultText();
    // Dismissing hides the display but keeps the object. Showing it again reuses it and sets its
    // texts anew, so the old label has to be gone.
    EXPECT_EQ(screen->getProgressHUD(), hud);
    EXPECT_EQ(hud->labelText(), "");
    EXPECT_TRUE(hud->isShowing());
}

TEST_F(BaseScreenTest, ProgressAreaByRangeType)
{
    struct Case {
        // A range type picks which bars stay uncovered. The bottom bar starts at 568 - 44 = 524,
        // so the area between the bars is 524 - 64 = 460 high. Type 3 runs from 20 to 524 and type
        // 4 from 64 to 568, both 504 high. Type 2 on a new display centres the height of 460: (568
        // - 460) / 2 = 54.
        const char *what;
        std::function<void(QMXBaseViewController *)> show;
        QRect frame;
    };
    // 320 x 568: a 20-point status bar, 44-point title and bottom bars.
    const QList<Case> cases{
        {"between the bars", [](auto *s) { s->showProgress("", ""); }, QRect(0, 64, 320, 460)},
        {"type 1: the whole view", [](auto *s) { s->showProgressDefaultTextSetProgressRange(1); }, QRect(0, 0, 320, 568)},
        {"type 3: below the status bar", [](auto *s) { s->showProgressDefaultTextSetProgressRange(3); },
         QRect(0, 20, 320, 504)},
        {"type 4: below the title bar", [](auto *s) { s->showProgressDefaultTextSetProgressRange(4); },
         QRect(0, 64, 320, 504)},
        {"type 2 at first: the new display, centred", [](auto *s) { s->showProgressDefaultTextSetProgressRange(2); },
         QRect(0, 54, 320, 460)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each row, since a display keeps its last area and would pass it on to
        // the next type.
        auto *screen = pushScreen(new ScreenA);
        ASSERT_EQ(screen->size(), QSize(320, 568));
        c.show(screen);
        ASSERT_NE(screen->getProgressHUD(), nullptr);
        EXPECT_EQ(screen->getProgressHUD()->geometry(), c.frame);
        EXPECT_TRUE(screen->isProgressLoging());
    }
    // Another type later keeps the area of the call before.
    auto *screen = top();
    screen->dismissProgress();
    screen->showProgressDefaultTextSetProgressRange(4);
    // Needed before the next call, because a request made while the display is showing is ignored
    // and the check would prove nothing.
    screen->dismissProgress();
    screen->showProgressDefaultTextSetProgressRange(7);
    EXPECT_EQ(screen->getProgressHUD()->geometry(), QRect(0, 64, 320, 504));
}

TEST_F(BaseScreenTest, ProgressThatHidItselfCanShowAgain)
{
    // Shortens the self-hide so the test need not wait for the usual 60 seconds. TearDown puts the
    // usual value back.
    QMXBaseViewController::setProgressSelfHideSeconds(0.1);
    auto *screen = pushScreen(new ScreenA);
    screen->showProgress("第一次", "");
    ASSERT_TRUE(screen->getProgressHUD()->isShowing());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->getProgressHUD()->isShowing(); }));
    EXPECT_FALSE(screen->isProgressLoging());
    // The display hid itself without dismissProgress(), so the loading flag has to be cleared
    // along with it. If it stayed set, this call would be taken for a repeat and ignored.
    screen->showProgress("第二次", "");
    EXPECT_TRUE(screen->getProgressHUD()->isShowing());
    EXPECT_EQ(screen->getProgressHUD()->labelText(), "第二次");
}

TEST_F(BaseScreenTest, WelcomeOverlayStaysAboveTheProgress)
{
    auto *screen = pushScreen(new ScreenA);
    screen->showWelcomeImageWithType(3);
    screen->showProgress("", "");
    const QObjectList children = screen->children();
    // Later children of a widget are painted above earlier ones. The progress was added after the
    // overlay, so a higher index for the overlay means that it was raised again.
    EXPECT_GT(children.indexOf(screen->welcomeView()), children.indexOf(screen->getProgressHUD()));
}

TEST_F(BaseScreenTest, CompletionDisplayNeedsAText)
{
    struct Case {
        QString label;
        QString details;
        bool shows;
    };
    const QList<Case> cases{{"", "", false}, {"已保存", "", true}, {"", "稍后生效", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE((c.label + "|" + c.details).toStdString());
        auto *screen = pushScreen(new ScreenA);
        screen->showProgressHUDCompleteMessage(c.label, c.details, "hud_ok");
        qmxtest::wait(10);
        const auto huds = screen->findChildren<ui::ProgressHud *>();
        EXPECT_EQ(huds.size(), c.shows ? 1 : 0);
        // The completion message uses a display of its own. getProgressHUD() stays null, so a
        // message neither replaces nor blocks the loading display.
        EXPECT_EQ(screen->getProgressHUD(), nullptr);
        if (c.shows) {
            ui::ProgressHud *hud = huds.first();
            EXPECT_TRUE(hud->isShowing());
            EXPECT_EQ(hud->mode(), ui::ProgressHud::Mode::CustomView);
            EXPECT_EQ(hud->customView()->property("imageName").toString(), "hud_ok");
            EXPECT_EQ(hud->geometry(), QRect(0, 64, 320, 460));
        }
    }
    // The shown one goes by itself after 2 seconds.
    EXPECT_TRUE(qmxtest::waitFor([&] { return top()->findChildren<ui::ProgressHud *>().isEmpty(); }, 4000));
}

// ---- toasts ----

TEST_F(BaseScreenTest, ToastsGoToTheMainViewWithTheirTexts)
{
    struct Case {
        const char *what;
        std::function<void(QMXBaseViewController *)> op;
        QString text;
        ui::Toast::Position position;
    };
    // The texts "(null)" and "null" and an empty string all count as a missing server message and
    // are replaced by a general error text. Any real message is shown as it came.
    const QList<Case> cases{
        {"server message (null)", [](auto *s) { s->showConnectionMsgToastCenter("(null)"); }, "数据错误",
         ui::Toast::Position::Center},
        {"server message null", [](auto *s) { s->showConnectionMsgToastCenter("null"); }, "数据错误",
         ui::Toast::Position::Center},
        {"empty server message", [](auto *s) { s->showConnectionMsgToastCenter(""); }, "数据错误",
         ui::Toast::Position::Center},
        {"server message", [](auto *s) { s->showConnectionMsgToastCenter("用户名已存在"); }, "用户名已存在",
         ui::Toast::Position::Center},
        {"last record", [](auto *s) { s->showLastRecordTextToast(); }, "已经是最后一条记录了哦！",
         ui::Toast::Position::Bottom},
        {"top", [](auto *s) { s->showToastOnTop("已刷新"); }, "已刷新", ui::Toast::Position::Top},
        {"request failed", [](auto *s) { s->httpBaseFalid(); }, "获取数据失败，网络不给力!",
         ui::Toast::Position::Bottom},
    };
    auto *screen = pushScreen(new ScreenA);
    EXPECT_EQ(screen->mainView(), nav());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.op(screen);
        // The toast is looked up on the navigation, not on the screen, since that is the main view
        // outside full-screen play. Each call must replace the toast of the row before, or its
        // text would still be found here.
        ui::Toast *toast = ui::Toast::current(nav());
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->text(), c.text);
        EXPECT_EQ(toast->position(), c.position);
        EXPECT_EQ(toast->duration(), 1500);
    }
}

TEST_F(BaseScreenTest, RequestFailureHidesTheProgress)
{
    auto *screen = pushScreen(new ScreenA);
    screen->showProgressDefaultText();
    // The first variant hides the progress without telling the user, so no toast may exist yet.
    // The second one below does the same and adds the toast.
    screen->httpBaseFalidWithLog();
    EXPECT_FALSE(screen->isProgressLoging());
    EXPECT_EQ(ui::Toast::current(nav()), nullptr);
    screen->showProgressDefaultText();
    screen->httpBaseFalid();
    EXPECT_FALSE(screen->isProgressLoging());
    ASSERT_NE(ui::Toast::current(nav()), nullptr);
}

// ---- saved stock searches ----

TEST_F(BaseScreenTest, SavedSearchesAreUploadedPastFifteenCharacters)
{
    // Holds the reply callback back, so the test decides when the server answers and can look at
    // the cache before that.
    struct Upload {
        QString text;
        std::function<void(bool)> done;
    };
    // Shared with the uploader, which is static and stays installed until TearDown. The copy in
    // the lambda keeps the list alive for as long as the uploader can be called.
    auto uploads = std::make_shared<QList<Upload>>();
    QMXBaseViewController::setSaveQueryStockUploader(
        [uploads](QMXBaseViewController *, const QString &text, std::function<void(bool)> done) {
            uploads->append({text, std::move(done)});
        });
    const auto saved = [] { return QMXCache::shareQMXCache().getCacheValueForKey("SaveQueryStock").toString(); };

    struct Case {
        const char *what;
        bool loggedIn;
        bool replyOk;
        int uploadsExpected;
        QString left;
    };
    const QList<Case> cases{
        {"uploaded and forgotten", true, true, 1, ""},
        {"a failed upload keeps them", true, false, 1, "sh600000,sz000001"},
        {"no user, no upload", false, true, 0, "sh600000,sz000001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QMXCache::shareQMXCache().setCache({});
        uploads->clear();
        // The user of the row before would otherwise still be logged in and spoil the row that
        // expects no upload.
        root()->setUser(nullptr);
        if (c.loggedIn)
            logIn("1001");
        auto *screen = pushScreen(new ScreenA);
        // An empty search is not stored: the next check finds the code without a comma in front of
        // it.
        screen->saveQueryStock("");
        screen->saveQueryStock("sh600000");
        EXPECT_EQ(saved(), "sh600000");
        EXPECT_TRUE(uploads->isEmpty());
        // One code is 8 characters and stays in the cache. The second makes it 8 + 1 + 8 = 17,
        // which is past 15 and starts the upload. The text sent ends in a colon and the user's id,
        // which are not part of the cached text.
        screen->saveQueryStock("sz000001");
        ASSERT_EQ(uploads->size(), c.uploadsExpected);
        if (c.uploadsExpected) {
            EXPECT_EQ(uploads->first().text, "sh600000,sz000001:1001");
            // Nothing is forgotten before the server has answered.
            EXPECT_EQ(saved(), "sh600000,sz000001");
            // Success empties the cache entry, while a failure leaves it for a later attempt.
            uploads->first().done(c.replyOk);
        }
        EXPECT_EQ(saved(), c.left);
    }
}

TEST_F(BaseScreenTest, SearchesDuringAnUploadStayForTheNextOne)
{
    QList<std::function<void(bool)>> pending;
    QStringList texts;
    QMXBaseViewController::setSaveQueryStockUploader(
        [&](QMXBaseViewController *, const QString &text, std::function<void(bool)> done) {
            texts << text;
            pending << std::move(done);
        });
    logIn("7");
    auto *screen = pushScreen(new ScreenA);
    screen->saveQueryStock("sh600000");
    screen->saveQueryStock("sz000001");
    screen->saveQueryStock("sh600036");
    // The first code stays below the limit, the second starts an upload with 17 characters, and
    // the third starts another with all 26, because the first has not been answered yet.
    ASSERT_EQ(pending.size(), 2);
    // Success removes just the part that was sent with this upload. The third code was added
    // afterwards and must stay, so clearing the whole entry here would lose it.
    pending.first()(true);
    EXPECT_EQ(QMXCache::shareQMXCache().getCacheValueForKey("SaveQueryStock").toString(), "sh600036");

    // Going to the background uploads what is left, from the first base screen of the stack.
    screen->didEnterBackgroundForAllView();
    // The text left is 8 characters, below the limit for a normal save. Going to the background
    // uploads it all the same, with the id 7 appended.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts.last(), "sh600036:7");
}

TEST_F(BaseScreenTest, WithoutAnUploaderNothingIsLost)
{
    logIn("7");
    auto *screen = pushScreen(new ScreenA);
    screen->saveQueryStock("sh600000");
    screen->saveQueryStock("sz000001");
    // By now the text is past the limit and a user is logged in, so both the automatic and the
    // direct upload are due. With no uploader set, each must leave the cache as it is.
    screen->updateSaveQueryStockToServer();
    EXPECT_EQ(QMXCache::shareQMXCache().getCacheValueForKey("SaveQueryStock").toString(), "sh600000,sz000001");
}

// ---- widget links ----

TEST_F(BaseScreenTest, WidgetLinkOpensOrReloadsTheStockScreen)
{
    // An empty fullcode stands for an invalid QVariant, which means that nothing was cached. Links
    // of type 1 store the code whether they push, go back or reload; the path taken depends on
    // where the stock screen is in the stack.
    struct Case {
        const char *what;
        QStringList before;
        QVariantMap link;
        QStringList after;
        int reloads;
        QVariant fullcode;
    };
    const QVariantMap stockLink{{"WidgetPageToType", "1"}, {"fdm", "sh600000"}};
    const QList<Case> cases{
        {"type 2 does nothing", {"ScreenA"}, {{"WidgetPageToType", "2"}}, {"ScreenA"}, 0, {}},
        {"no dictionary does nothing", {"ScreenA"}, {}, {"ScreenA"}, 0, {}},
        {"a new stock screen", {"ScreenA"}, stockLink, {"ScreenA", "StockViewController"}, 0, "sh600000"},
        {"back to the stock screen", {"StockViewController", "ScreenA"}, stockLink, {"StockViewController"}, 0,
         "sh600000"},
        {"on the stock screen it reloads", {"ScreenA", "StockViewController"}, stockLink,
         {"ScreenA", "StockViewController"}, 1, "sh600000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QMXCache::shareQMXCache().setCache({});
        setStack(c.before);
        // Going back can free the screen that was on top, and a QPointer turns null then. The cast
        // below gives null in that case and for other classes, so reloads are checked just where a
        // stock screen was on top beforehand.
        QPointer<ui::ViewController> before = nav()->topViewController();
        top()->widgetPageToWithParam(c.link);
        settle();
        EXPECT_EQ(stackNames(), c.after);
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, "fullcode"), c.fullcode);
        if (auto *stock = dynamic_cast<StockViewController *>(before.data())) {
            EXPECT_EQ(stock->reloads.size(), c.reloads);
            if (c.reloads) {
                EXPECT_TRUE(stock->reloads.first());
            }
        }
    }
}

// ---- welcome overlays ----

TEST_F(BaseScreenTest, WelcomeOverlayPictureAndPlaceByType)
{
    struct Case {
        int type;
        QString picture;
        QRect frame;
        QRect loading;
    };
    // Type 42 is unknown and gets the picture of type 0. Type 1 is laid out for a landscape
    // window, 568 wide and 320 high. In the portrait rows the loading picture is centred across:
    // (320 - 42) / 2 = 139.
    const QList<Case> cases{
        {0, "investor_welcome", QRect(0, 0, 320, 568), QRect(139, 410, 42, 14)},
        {1, "KLineArena_welcome", QRect(0, 0, 568, 320), QRect(277, 290, 42, 14)},
        {2, "Roraduro_welcome", QRect(0, 0, 320, 568), QRect(139, 410, 42, 14)},
        {8, "Grapevine_welcome", QRect(0, 0, 320, 568), QRect(139, 410, 42, 14)},
        {42, "investor_welcome", QRect(0, 0, 320, 568), QRect(139, 410, 42, 14)},
    };
    auto *screen = pushScreen(new ScreenA);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        screen->showWelcomeImageWithType(c.type);
        QWidget *overlay = screen->welcomeView();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->geometry(), c.frame);
        // The last child is painted on top, so the overlay covers whatever the screen already
        // shows.
        EXPECT_EQ(screen->children().last(), overlay);
        EXPECT_EQ(overlay->findChild<QLabel *>("welcomeImage")->property("imageName").toString(), c.picture);
        EXPECT_EQ(overlay->findChild<QLabel *>("welcomeLoading")->geometry(), c.loading);
        EXPECT_DOUBLE_EQ(ui::alpha(overlay), 1.0);
    }
    qmxtest::wait(10);
    // Five calls on the same screen may leave one overlay. The wait before this lets the replaced
    // ones go, and the search is limited to direct children.
    EXPECT_EQ(screen->findChildren<QWidget *>("welcomeView", Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(BaseScreenTest, WelcomeOverlayFadesAndGoesAfterItsTime)
{
    // A fifth of the time: 0.4 s shown, then a 0.2 s fade, gone at 0.62 s.
    QMXBaseViewController::setWelcomeTimeScale(0.2);
    auto *screen = pushScreen(new ScreenA);
    screen->showWelcomeImageWithType(5);
    // A QPointer, because the test waits for the overlay to be deleted and may not touch a plain
    // pointer afterwards.
    QPointer<QWidget> overlay = screen->welcomeView();
    ASSERT_NE(overlay, nullptr);
    QLabel *loading = overlay->findChild<QLabel *>("welcomeLoading");
    const QString firstFrame = loading->property("imageName").toString();
    EXPECT_EQ(firstFrame, "welcome_animation_first_frame");
    // An alpha below 1 marks the start of the fade. The pointer is tested first, since the overlay
    // could be gone between two polls.
    ASSERT_TRUE(qmxtest::waitFor([&] { return overlay && ui::alpha(overlay) < 1.0; }, 2000));
    // The loading label is a child of the overlay and may be read while that exists. A different
    // picture name shows that the animation has moved on during the display time. The screen still
    // reports the overlay during the fade.
    EXPECT_NE(loading->property("imageName").toString(), firstFrame);
    EXPECT_NE(screen->welcomeView(), nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return overlay.isNull(); }, 2000));
    EXPECT_EQ(screen->welcomeView(), nullptr);
}

// ---- the look ----

TEST_F(BaseScreenTest, ScreenshotTitleBarToastAndProgress)
{
    auto *screen = pushScreen(new TitledScreen);
    screen->showToast("已经是最后一条记录了哦！");
    screen->showProgress("加载中", "请稍候");
    // Long enough for both to be drawn, but well short of the toast's duration of 1500, so the
    // toast is still current when its place is checked below.
    qmxtest::wait(400);

    const QString path = qmxtest::screenshot(m_delegate->window(), "base_screen_title_toast_progress");
    EXPECT_FALSE(path.isEmpty());
    QWidget *title = ui::viewWithTag(screen, 5555);
    EXPECT_EQ(title->geometry(), QRect(0, 0, 320, 64));
    ui::Toast *toast = ui::Toast::current(nav());
    ASSERT_NE(toast, nullptr);
    // The toast sits above the bottom bar, the display between the bars.
    EXPECT_LE(toast->geometry().bottom(), 568 - 44);
    EXPECT_GT(toast->geometry().top(), 64);
    ui::ProgressHud *hud = screen->getProgressHUD();
    // The title view and the bottom label do not push the display away: it keeps the area from 64
    // to 524, the same as on a screen with no bars.
    EXPECT_EQ(hud->geometry(), QRect(0, 64, 320, 460));
}

} // namespace

#include "BaseScreenTest.moc"
