// Signing in as a user at a desk does: the start screen's 登录, a click on 手机号码, the number typed
// on the keys, a click on 密码, the password typed, a click on 登录. The keys go wherever the window
// sends them (its focus), never straight into a field: the first click on 密码 takes what is typed
// next. On both phones.
#include "RoadFixture.h"

#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"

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
    // On the taller phone the form lifted for the keyboard and its tool bar shows the login key; a
    // click on it signs in. On the smaller one the bar on top of the keyboard covers that key (the
    // form lifts no further than its heading allows): the password's own key signs in.
    ASSERT_TRUE(qmxtest::waitForAnimations(window(), kScreenMs));
    const QPoint loginKey = login->loginBtn()->mapTo(window(), login->loginBtn()->rect().center());
    QWidget *under = window()->childAt(loginKey);
    if (GetParam() == 568) {
        ASSERT_TRUE(under == login->loginBtn()) << "the login key lies under " << (under ? under->objectName().toStdString() : "nothing");
        qmxtest::tap(login->loginBtn());
    } else {
        EXPECT_TRUE(login->toolBar()->isAncestorOf(under) || under == login->toolBar());
        QWidget *keyboard = ui::SoftKeyboard::shared().currentPanel();
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(ui::SoftKeyboard::shared().plainReturnTitle(), QStringLiteral("Done"));
        qmxtest::tap(keyboard, ui::SoftKeyboard::plainDoneKey(keyboard->size(), ui::SoftKeyboard::shared().plainPad()).center().toPoint());
    }
    EXPECT_NE(skipIntroduction(), nullptr) << "on " << topName().toStdString() << ", toast " << toastText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Phones, SignInKeysRoadsTest, ::testing::Values(568, 480),
                         [](const ::testing::TestParamInfo<int> &info) { return "Height" + std::to_string(info.param); });

} // namespace
