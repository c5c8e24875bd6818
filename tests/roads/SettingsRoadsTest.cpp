// Leaving the demo: the settings screen's log-out unbinds this computer's push token and brings
// the start screen back, signed out.
#include "RoadFixture.h"

#include "home/QMXSetUpViewController.h"
#include "platform/AlertView.h"
#include "platform/ScrollView.h"

namespace {

using namespace roads;

class SettingsRoadsTest : public RoadFixture {};

TEST_F(SettingsRoadsTest, LogOutFromTheSettingsReturnsToTheStartScreenSignedOut)
{
    HomeViewController *home = signInAndReadAnnouncement();
    ASSERT_NE(home, nullptr);
    const QString token = pushToken();
    ASSERT_TRUE(qmxtest::waitFor([&] { return m_push->userOfToken(token) == userIdOf(DemoAccount); }, kScreenMs));

    openMenuItem(home, QStringLiteral("设置"));
    auto *settings = waitForTop<QMXSetUpViewController>(QStringLiteral("QMXSetUpViewController"));
    ASSERT_NE(settings, nullptr) << "on " << topName().toStdString();
    ASSERT_NE(settings->logoutButton(), nullptr);
    // The key lies below the last row, under the foot of the screen: the user scrolls down to it.
    QWidget *logout = settings->logoutButton();
    const auto onScreen = [&] {
        const QRect inWindow(logout->mapTo(window(), QPoint(0, 0)), logout->size());
        return window()->rect().contains(inWindow) && window()->childAt(inWindow.center()) == logout;
    };
    auto *scroll = settings->findChild<ui::ScrollView *>();
    ASSERT_NE(scroll, nullptr);
    for (int i = 0; i < 3 && !onScreen(); ++i) {
        qmxtest::drag(scroll, QPoint(160, 400), QPoint(160, 150));
        // A tap on a moving list only stops it: the user waits until it stands still.
        ASSERT_TRUE(qmxtest::waitFor([scroll] { return !scroll->isDecelerating() && !scroll->isScrollAnimating(); }, kScreenMs));
    }
    ASSERT_TRUE(onScreen());
    qmxtest::tap(settings->logoutButton());


    EXPECT_NE(waitForTop<LoginIndexController>(QStringLiteral("LoginIndexController")), nullptr)
        << "on " << topName().toStdString();
    EXPECT_FALSE(Session::current().isSignedIn());
    EXPECT_TRUE(LoginSQLModel::selectLoginInfo().userId.isEmpty());
    EXPECT_TRUE(m_push->userOfToken(token).isEmpty());
}

} // namespace
