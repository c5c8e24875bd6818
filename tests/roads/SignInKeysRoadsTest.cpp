// Signing in as a user at a desk does: the start screen's 登录, a click on 手机号码, the number typed
// on the keys, a click on 密码, the password typed, a click on 登录. The keys go wherever the window
// sends them (its focus), never straight into a field: the first click on 密码 takes what is typed
// next. On both phones.
#include "RoadFixture.h"

#include "platform/Palette.h"

#include <QTest>

namespace {

using namespace roads;

class SignInKeysRoadsTest : public ::testing::WithParamInterface<int>, public RoadFixture {
protected:
    void SetUp() override
    {
        qputenv("QMX_SCREEN", QByteArray::number(ui::metrics::screenWidth) + 'x' + QByteArray::number(GetParam()));
        RoadFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(window()->size(), QSize(ui::metrics::screenWidth, GetParam()));
        window()->show();
    }
    void TearDown() override
    {
        RoadFixture::TearDown();
        qunsetenv("QMX_SCREEN");
    }

    // Keys typed where the window sends them.
    void typeKeys(const QString &text)
    {
        QWidget *focused = window()->focusWidget();
        ASSERT_NE(focused, nullptr) << "the keys go nowhere";
        QTest::keyClicks(focused, text);
    }
};

TEST_P(SignInKeysRoadsTest, TheFirstClickOnThePasswordTakesTheTypedPassword)
{
    auto *index = waitForTop<LoginIndexController>(QStringLiteral("LoginIndexController"));
    ASSERT_NE(index, nullptr) << "on " << topName().toStdString();
    qmxtest::tap(index->loginButton());
    auto *login = waitForTop<LoginViewController>(QStringLiteral("LoginViewController"));
    ASSERT_NE(login, nullptr) << "on " << topName().toStdString();

    qmxtest::tap(login->accountTextField());
    typeKeys(DemoAccount);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(login->accountTextField()->text(), DemoAccount);
    ASSERT_TRUE(qmxtest::waitForAnimations(login, kScreenMs));
    qmxtest::tap(login->passwordTextField());
    ASSERT_TRUE(qmxtest::waitForAnimations(login, kScreenMs));
    qmxtest::wait(100);
    typeKeys(DemoPassword);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(login->passwordTextField()->text(), DemoPassword) << "the password did not take the keys";
    EXPECT_EQ(login->accountTextField()->text(), DemoAccount);
    // The form lifted for the keyboard's tool bar shows the login key; a click on it signs in.
    ASSERT_TRUE(qmxtest::waitForAnimations(login, kScreenMs));
    qmxtest::tap(login->loginBtn());
    EXPECT_NE(skipIntroduction(), nullptr) << "on " << topName().toStdString() << ", toast " << toastText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Phones, SignInKeysRoadsTest, ::testing::Values(568, 480),
                         [](const ::testing::TestParamInfo<int> &info) { return "Height" + std::to_string(info.param); });

} // namespace
