// The start screen at launch: the launch picture, the routing of the stored login with the
// background login, and the late replies of that login.
#include "account/LoginIndexController.h"
#include "account/WelcomeViewController.h"
#include "core/CommonUtil.h"
#include "platform/Bundle.h"
#include "platform/Window.h"

#include "SignInScreenFixture.h"

#include <QLabel>

using namespace signin_test;

namespace {

// Each test writes a stored login first and launches afterwards, because the start screen routes
// by what it finds at launch.
class WelcomeScreenTest : public SignInScreenFixture {
protected:
    bool startsWithWelcome() const override { return true; }

    WelcomeViewController *welcomeScreen() const
    {
        // The start screen is at index 1 here but comes first in stackNames(), which leaves out
        // the bottom screen. The result is null while the stack is shorter or another type sits
        // there, so use it once launchAndRoute() has seen two names.
        const auto stack = nav()->viewControllers();
        return stack.size() > 1 ? dynamic_cast<WelcomeViewController *>(stack.at(1)) : nullptr;
    }

    // Launches and waits until the start screen has routed.
    void launchAndRoute()
    {
        launch();
        // Two names are the start screen and the one it opened. ASSERT_TRUE needs a function
        // returning void, and a failure leaves only this helper, not the calling test.
        ASSERT_TRUE(qmxtest::waitFor([this] { return stackNames().size() >= 2; }, 5000)) << stackNames().join(' ').toStdString();
        settle();
    }

    int loginRequests() const { return standin().requestCount(QStringLiteral("login")); }
};

TEST_F(WelcomeScreenTest, TheLaunchPictureFitsTheScreenHeight)
{
    EXPECT_EQ(WelcomeViewController::launchImageName(568), QStringLiteral("Default-568h@2x"));
    EXPECT_EQ(WelcomeViewController::launchImageName(1136), QStringLiteral("Default-568h@2x"));
    EXPECT_EQ(WelcomeViewController::launchImageName(480), QStringLiteral("Default"));
    EXPECT_TRUE(platform::Bundle::hasImage(QStringLiteral("Default-568h@2x")));
    EXPECT_TRUE(platform::Bundle::hasImage(QStringLiteral("Default")));
    // Built without a navigation stack or a parent, so the test owns it and deletes it. The checks
    // in between are EXPECTs, which do not return early, so the delete is reached even when one
    // fails.
    auto *screen = new WelcomeViewController;
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->bgImageView()->geometry(), QRect(0, 0, 320, 568));
    EXPECT_EQ(screen->bgImageView()->property("imageName").toString(), QStringLiteral("Default-568h@2x"));
    // The expected top edge is counted upwards from the bottom of the 568 point screen.
    EXPECT_EQ(screen->indicatorImageView()->y(), 568 - 120 - WelcomeViewController::IndicatorLift);
    EXPECT_FALSE(screen->canDragBack());
    delete screen;
}

TEST_F(WelcomeScreenTest, EmptyTableOpensTheTourWithoutARequest)
{
    launchAndRoute();
    EXPECT_EQ(stackNames(), (QStringList{QStringLiteral("WelcomeViewController"), QStringLiteral("LoginIndexController")}));
    // A request sent by mistake needs time to arrive; counting at once could give 0 while one is
    // still on its way.
    qmxtest::wait(100);
    EXPECT_EQ(loginRequests(), 0);
}

TEST_F(WelcomeScreenTest, StepsToDoOpenTheWatchListStepWithoutARequest)
{
    // The last argument 0 means steps still to do. The stored marker runs the other way, with 1
    // for steps to do, as the check on storedFirstLogin further down shows.
    storePhoneLogin(QStringLiteral("1001"), NewDemoAccount, CommonUtil::getMD5(DemoPassword), 0);
    launchAndRoute();
    EXPECT_EQ(stackNames().last(), QStringLiteral("RAAddMyStock"));
    qmxtest::wait(100);
    EXPECT_EQ(loginRequests(), 0);
}

TEST_F(WelcomeScreenTest, AFinishedLoginOpensTheIntroductionAtOnceAndLogsInBehind)
{
    storePhoneLogin(QStringLiteral("10001"), DemoAccount, CommonUtil::getMD5(DemoPassword), 1);
    // The reply is held back: the screen does not wait for it.
    standin().setReply(QStringLiteral("login"), QVariantMap{{QStringLiteral("success"), false}}, 200, 60000);
    // Waits by itself instead of using launchAndRoute(), whose settle() would come between the
    // push and the check for the fade.
    launch();
    // The reply is held for 60 s and this wait ends after 3 s, so a screen that waited for the
    // reply would fail here.
    ASSERT_TRUE(qmxtest::waitFor([this] { return stackNames().size() >= 2; }, 3000));
    EXPECT_EQ(stackNames().last(), QStringLiteral("QMXIntroductionController"));
    // The push cross-fades instead of sliding.
    EXPECT_TRUE(nav()->isFading());
    ASSERT_TRUE(qmxtest::waitFor([this] { return loginRequests() == 1; }));
    const StandinRequest request = standin().lastRequest(QStringLiteral("login"));
    EXPECT_EQ(request.field(QStringLiteral("sessionGet")), QStringLiteral("0"));
    // The stored digest is sent as it is; hashing it a second time would give another value.
    EXPECT_EQ(request.field(QStringLiteral("password")), CommonUtil::getMD5(DemoPassword));
    // No reply has come yet, so this user can only stem from the stored login.
    EXPECT_EQ(root()->user()->userId, QStringLiteral("10001"));
}

TEST_F(WelcomeScreenTest, WithTheIntroductionSeenTheHomeScreenAndTheReplyChangesNothing)
{
    // Any non-empty flag takes a finished login past the introduction to the home screen.
    platform::UserDefaults::standard().setString(FriendImpressionFlag, QStringLiteral("done"));
    // The demo account as an earlier sign-in stored it.
    storePhoneLogin(demoUserId(), DemoAccount, CommonUtil::getMD5(DemoPassword), 1);
    launchAndRoute();
    EXPECT_EQ(stackNames().last(), QStringLiteral("HomeViewController"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return loginRequests() == 1 && welcomeScreen()->loginBase()->bReqFinished(); }, 5000));
    settle();
    // Signed in again in the background, the stored session kept: the user stays where they are.
    EXPECT_EQ(stackNames(), (QStringList{QStringLiteral("WelcomeViewController"), QStringLiteral("HomeViewController")}));
    const QMXUser stored = LoginSQLModel::selectLoginInfo();
    EXPECT_EQ(stored.userId, demoUserId());
    EXPECT_EQ(stored.sessionId, QStringLiteral("stored-session"));
    ASSERT_NE(root()->user(), nullptr);
    EXPECT_EQ(root()->user()->userId, demoUserId());
    // The background login succeeds without a message to the user.
    EXPECT_TRUE(toastText().isEmpty());
}

TEST_F(WelcomeScreenTest, ALateRefusalPopsToTheRootAndOpensTheTour)
{
    platform::UserDefaults::standard().setString(FriendImpressionFlag, QStringLiteral("done"));
    // A stored login whose password the server no longer takes.
    storePhoneLogin(QStringLiteral("10001"), DemoAccount, CommonUtil::getMD5(QStringLiteral("old-password")), 1);
    // The reply waits 2 s, which leaves time for the home screen and one more screen to be pushed
    // before the refusal arrives.
    standin().setReply(QStringLiteral("login"),
                       QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("errmsg"), QStringLiteral("账号或密码错误")}},
                       200, 2000);
    // The refusal comes late enough that a busy machine has routed and pushed the next step first.
    launchAndRoute();
    ASSERT_EQ(stackNames().last(), QStringLiteral("HomeViewController"));
    // The user has gone on meanwhile.
    nav()->pushViewController(ui::ScreenRegistry::instance().create(QStringLiteral("RAMyInformation")), false);
    settle();
    // The exact list matters: the start screen, the home screen and the screen pushed by hand must
    // all be gone, not merely covered by the login index.
    ASSERT_TRUE(qmxtest::waitFor([&] { return stackNames() == QStringList{QStringLiteral("LoginIndexController")}; }, 5000))
        << stackNames().join(' ').toStdString();
    EXPECT_EQ(toastText(), QStringLiteral("账号或密码错误"));
    // A refusal empties the stored login, whereas a login that merely lacks its secret keeps its
    // row, as AnEmptySecretOpensTheTourAndKeepsTheRow checks.
    EXPECT_TRUE(LoginSQLModel::selectLoginInfo().userId.isEmpty());
    ASSERT_NE(ui::Window::mainWindow(), nullptr);
    EXPECT_FALSE(ui::Window::mainWindow()->isStatusBarHidden());
}

TEST_F(WelcomeScreenTest, StepsStillToDoOpenTheWatchListStepOverTheHomeScreen)
{
    platform::UserDefaults::standard().setString(FriendImpressionFlag, QStringLiteral("done"));
    // The row says the steps are done, the server says they are not.
    storePhoneLogin(QStringLiteral("10001"), DemoAccount, CommonUtil::getMD5(DemoPassword), 1);
    // isFirstLogin 0 in the reply means the steps are not done. It contradicts the stored row, and
    // the reply wins.
    QVariantMap user{{QStringLiteral("userId"), QStringLiteral("10001")}, {QStringLiteral("name"), QStringLiteral("老王")},
                     {QStringLiteral("isFirstLogin"), 0}};
    standin().setReply(QStringLiteral("login"), QVariantMap{{QStringLiteral("success"), true},
                                                            {QStringLiteral("isRegist"), true},
                                                            {QStringLiteral("user"), user},
                                                            {QStringLiteral("sessionid"), QStringLiteral("s2")}});
    launchAndRoute();
    ASSERT_TRUE(qmxtest::waitFor([&] { return stackNames().last() == QStringLiteral("RAAddMyStock"); }, 5000))
        << stackNames().join(' ').toStdString();
    // The watch list step is pushed on top of the home screen and does not replace it.
    EXPECT_EQ(stackNames(), (QStringList{QStringLiteral("WelcomeViewController"), QStringLiteral("HomeViewController"),
                                         QStringLiteral("RAAddMyStock")}));
    // The reply's 0 is stored as marker 1, the value for which the late route names the watch list
    // step.
    EXPECT_EQ(LoginSQLModel::selectStoredLogin().storedFirstLogin, 1);
}

TEST_F(WelcomeScreenTest, ASecondAppearanceStartsNoLogin)
{
    storePhoneLogin(QStringLiteral("10001"), DemoAccount, CommonUtil::getMD5(DemoPassword), 1);
    standin().setReply(QStringLiteral("login"), QVariantMap{{QStringLiteral("success"), true}}, 200, 0);
    launchAndRoute();
    ASSERT_TRUE(qmxtest::waitFor([&] { return loginRequests() == 1 && welcomeScreen()->loginBase()->bReqFinished(); }, 5000));
    // Back down to the start screen: it appears again and routes nowhere.
    nav()->popToViewController(welcomeScreen(), false);
    settle();
    // Proves that the second appearance took place; without it, an unchanged request count would
    // say nothing.
    EXPECT_TRUE(welcomeScreen()->isAppeared());
    qmxtest::wait(200);
    EXPECT_EQ(loginRequests(), 1);
    // The pop removed the screen opened at launch, so a second routing would show up as another
    // name here.
    EXPECT_EQ(stackNames(), QStringList{QStringLiteral("WelcomeViewController")});
}

TEST_F(WelcomeScreenTest, AnEmptySecretOpensTheTourAndKeepsTheRow)
{
    // The row is complete except for the empty password, which is enough to rule out the
    // background login.
    storePhoneLogin(QStringLiteral("10001"), DemoAccount, QString(), 1);
    launchAndRoute();
    EXPECT_EQ(stackNames().last(), QStringLiteral("LoginIndexController"));
    qmxtest::wait(100);
    EXPECT_EQ(loginRequests(), 0);
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().userId, QStringLiteral("10001"));
}

TEST_F(WelcomeScreenTest, ScreenshotOfTheStartScreen)
{
    auto *screen = new WelcomeViewController;
    screen->setGeometry(0, 0, 320, 568);
    screen->loadViewIfNeeded();
    // grab() renders the widget into a pixmap without it having to be shown.
    const QImage image = screen->grab().toImage();
    qmxtest::screenshot(screen, QStringLiteral("account_start_screen"));
    // The picture, not a placeholder: many colours in the mark's area.
    QSet<QRgb> colours;
    // Takes 40 rows of 34 points, 1360 samples in all. The image is addressed in device pixels, so
    // each point is scaled first: at a ratio of 2, point (60, 120) reads pixel (120, 240).
    for (int y = 120; y < 360; y += 6)
        for (int x = 60; x < 260; x += 6)
            colours.insert(image.pixel(QPoint(x, y) * image.devicePixelRatio()));
    // A set keeps each colour once, so a plain filled area would add just one however many samples
    // fall on it.
    EXPECT_GT(colours.size(), 20);
    delete screen;
}

} // namespace
