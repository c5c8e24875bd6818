// Leaving the demo: the settings screen's log-out unbinds this computer's push token and brings
// the start screen back, signed out.
#include "RoadFixture.h"

#include "home/QMXSetUpViewController.h"
#include "platform/AlertView.h"

namespace {

using namespace roads;

class SettingsRoadsTest : public RoadFixture {};

// Does not pass yet: the tap on "退出登录" leaves the settings screen on top.
TEST_F(SettingsRoadsTest, DISABLED_LogOutFromTheSettingsReturnsToTheStartScreenSignedOut)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    const QString token = pushToken();
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_push->userOfToken(token) == userIdOf(DemoAccount); }, kScreenMs));

    openMenuItem(home, QStringLiteral("设置"));
    auto *settings = waitForTop<QMXSetUpViewController>(QStringLiteral("QMXSetUpViewController"));
    ASSERT_NE(settings, nullptr) << "on " << topName().toStdString();
    ASSERT_NE(settings->logoutButton(), nullptr);
    qmxtest::tap(settings->logoutButton());

    EXPECT_NE(waitForTop<LoginIndexController>(QStringLiteral("LoginIndexController")), nullptr)
        << "on " << topName().toStdString();
    EXPECT_FALSE(Session::current().isSignedIn());
    EXPECT_TRUE(LoginSQLModel::selectLoginInfo().userId.isEmpty());
    EXPECT_TRUE(m_push->userOfToken(token).isEmpty());
}

} // namespace
