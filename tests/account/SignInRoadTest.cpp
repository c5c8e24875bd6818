// The whole road on a fresh home, as a user takes it: the tour, the demo login, the introduction,
// and the home screen, which no library registers yet (one warning line names it); the next start
// signs in again in the background.
#include "account/IntroductionView.h"
#include "account/LoginIndexController.h"
#include "account/LoginViewController.h"
#include "account/QMXIntroductionController.h"
#include "account/WelcomeViewController.h"
#include "core/CommonUtil.h"

#include "SignInScreenFixture.h"

#include <QLineEdit>
#include <QPushButton>

using namespace signin_test;

namespace {

// qInstallMessageHandler takes a plain function pointer, which cannot carry a test object, so the
// recorded texts live at file scope.
QStringList g_warnings;
void recordWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings << text;
}

// Runs with the start screen on and the home screen missing, and counts the warning that each
// attempt to open the home screen leaves behind.
class SignInRoadTest : public SignInScreenFixture {
protected:
    bool startsWithWelcome() const override { return true; }
    void SetUp() override
    {
        SignInScreenFixture::SetUp();
        // The base SetUp registers HomeViewController, so the removal has to come after it. The
        // handler goes in last, which keeps warnings from the preparation out of the list.
        ui::ScreenRegistry::instance().remove(QStringLiteral("HomeViewController"));
        g_warnings.clear();
        m_previousHandler = qInstallMessageHandler(recordWarning);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        SignInScreenFixture::TearDown();
    }
    int homeWarnings() const
    {
        // count() compares whole strings, so a warning with one word more or less is not counted.
        return int(g_warnings.count(QStringLiteral("no screen is registered as HomeViewController")));
    }
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(SignInRoadTest, TourDemoLoginIntroductionThenTheHomeScreenAndABackgroundLoginNextTime)
{
    launch();
    // The stack above the root may still be empty on the first polls, and last() must not be
    // called on an empty list.
    ASSERT_TRUE(qmxtest::waitFor([this] { return !stackNames().isEmpty() && stackNames().last() == QStringLiteral("LoginIndexController"); }, 5000));
    settle();
    auto *index = dynamic_cast<LoginIndexController *>(nav()->topViewController());
    ASSERT_NE(index, nullptr);
    qmxtest::tap(index->loginButton());
    settle();

    auto *login = dynamic_cast<LoginViewController *>(nav()->topViewController());
    ASSERT_NE(login, nullptr);
    qmxtest::typeText(login->accountTextField(), DemoAccount);
    qmxtest::typeText(login->passwordTextField(), DemoPassword);
    qmxtest::tap(login->loginBtn());
    ASSERT_TRUE(qmxtest::waitFor([this] { return stackNames().last() == QStringLiteral("QMXIntroductionController"); }, 5000));
    settle();

    auto *intro = dynamic_cast<QMXIntroductionController *>(nav()->topViewController());
    ASSERT_NE(intro, nullptr);
    // The panel change and the tap follow each other without a wait, so the animations are off for
    // them.
    ui::setAnimationsEnabled(false);
    intro->introductionView()->changeToPanelAtIndex(3);
    qmxtest::tap(intro->introductionView()->rightSkipButton());
    settle();
    // One warning shows that the road did ask for the home screen, while the introduction stays on
    // top because nothing could be pushed.
    EXPECT_EQ(homeWarnings(), 1);
    EXPECT_EQ(stackNames().last(), QStringLiteral("QMXIntroductionController"));
    EXPECT_EQ(platform::UserDefaults::standard().string(FriendImpressionFlag), QStringLiteral("done"));
    const QMXUser stored = LoginSQLModel::selectLoginInfo();
    EXPECT_EQ(stored.userId, demoUserId());
    EXPECT_EQ(stored.password, CommonUtil::getMD5(DemoPassword));
    ui::setAnimationsEnabled(true);

    // The next start: the home screen at once (still unregistered), the login behind it.
    standin().clearRequestLog();
    g_warnings.clear();
    // The old delegate goes first, because the assignment in launch() builds the new one before it
    // drops the old. The stored login and the impression flag survive, which makes this a second
    // start.
    m_delegate.reset();
    launch();
    ASSERT_TRUE(qmxtest::waitFor([this] { return standin().requestCount(QStringLiteral("login")) == 1; }, 5000));
    EXPECT_EQ(homeWarnings(), 1);
    const StandinRequest request = standin().lastRequest(QStringLiteral("login"));
    EXPECT_EQ(request.field(QStringLiteral("sessionGet")), QStringLiteral("0"));
    EXPECT_EQ(request.field(QStringLiteral("userAccount")), DemoAccount);
    // The stored digest is sent unchanged. Hashing it again would give another value than the MD5
    // of the typed password.
    EXPECT_EQ(request.field(QStringLiteral("password")), CommonUtil::getMD5(DemoPassword));
    auto *welcome = dynamic_cast<WelcomeViewController *>(nav()->topViewController());
    ASSERT_NE(welcome, nullptr);
    // The count above proves that the request arrived, not that its reply was handled, so the
    // checks below need this second wait.
    ASSERT_TRUE(qmxtest::waitFor([&] { return welcome->loginBase()->bReqFinished(); }, 5000));
    settle();
    // Accepted: the user stays, the stored login with them.
    EXPECT_EQ(stackNames(), QStringList{QStringLiteral("WelcomeViewController")});
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().userId, demoUserId());
    EXPECT_TRUE(toastText().isEmpty());
}

} // namespace
