// The login screen's phone road: the fields, the keyboard moves, the checks before a login, the
// password that becomes its digest where it is typed, the outcomes, and the other sign-in ways.
#include "account/LoginViewController.h"
#include "core/CommonUtil.h"
#include "platform/Palette.h"
#include "platform/SoftKeyboard.h"
#include "platform/View.h"
#include "platform/Window.h"

#include "SignInScreenFixture.h"
#include "support/DrawnText.h"
#include "support/PhoneSizes.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <vector>

using namespace signin_test;

namespace {

class LoginScreenTest : public SignInScreenFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before launch, and the window is reached through the delegate
        // only after it.
        SignInScreenFixture::SetUp();
        launch();
        m_delegate->window()->show();
        m_delegate->window()->activateWindow();
        // Qt gives keyboard focus only to widgets of the active window, so the focus checks depend
        // on this. The result is not tested: if activation takes longer than a second, the test
        // simply goes on.
        qmxtest::waitFor([this] { return QApplication::activeWindow() == m_delegate->window(); }, 1000);
    }

    LoginViewController *openLogin() { return open<LoginViewController>(QStringLiteral("LoginViewController")); }

    // The panel's resting place once its animation ended.
    static QRect panelFrame(LoginViewController *login)
    {
        // Read while the animation runs, the geometry would be some place on the way. A timeout is
        // recorded as a failure, but the current frame is returned all the same.
        EXPECT_TRUE(qmxtest::waitFor([&] { return !ui::isAnimating(login->panel()); }));
        return login->panel()->geometry();
    }
};

TEST_F(LoginScreenTest, FieldsTaggedWithGreyPlaceholdersAndTheBarForTwo)
{
    LoginViewController *login = openLogin();
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->canDragBack());
    // The tags are more than labels for lookup: raisedTop takes the same numbers, 1 for the
    // account and 2 for the password, to decide how far the panel moves.
    EXPECT_EQ(ui::viewWithTag(login, 1), login->accountTextField());
    EXPECT_EQ(ui::viewWithTag(login, 2), login->passwordTextField());
    const QColor grey = QColor::fromRgbF(0.8f, 0.8f, 0.8f);
    for (QLineEdit *field : {login->accountTextField(), login->passwordTextField()}) {
        EXPECT_EQ(field->palette().color(QPalette::PlaceholderText), grey);
        EXPECT_TRUE(field->text().isEmpty());
    }
    EXPECT_EQ(login->passwordTextField()->echoMode(), QLineEdit::Password);
    ASSERT_NE(login->toolBar(), nullptr);
    EXPECT_EQ(login->toolBar()->fieldCount(), 2u);
    EXPECT_TRUE(login->toolBar()->isHidden());
}

TEST_F(LoginScreenTest, AStoredPhoneLoginFillsTheAccountOnly)
{
    // What is stored is the digest, not the typed password. Put into the field, it would be
    // digested once more at the next login and no longer match, so the password has to be typed
    // again.
    storePhoneLogin(QStringLiteral("1001"), DemoAccount, CommonUtil::getMD5(DemoPassword), 1);
    LoginViewController *login = openLogin();
    EXPECT_EQ(login->accountTextField()->text(), DemoAccount);
    EXPECT_TRUE(login->passwordTextField()->text().isEmpty());
}

TEST_F(LoginScreenTest, AStoredWeiboLoginFillsNeither)
{
    QMXUser user;
    user.userId = QStringLiteral("1002");
    // For a Weibo login the account is the service's user id and the password its token. Neither
    // is something to type into a phone login, so the stored type decides whether the account is
    // filled in.
    user.userAccount = QStringLiteral("weibo-uid-1");
    user.password = QStringLiteral("weibo-token");
    user.type = QStringLiteral("sinawb");
    user.isFirstLogin = 1;
    ASSERT_TRUE(LoginSQLModel::insertLoginInfo(user));
    LoginViewController *login = openLogin();
    EXPECT_TRUE(login->accountTextField()->text().isEmpty());
    EXPECT_TRUE(login->passwordTextField()->text().isEmpty());
}

TEST_F(LoginScreenTest, EmptyFieldsAreRefusedBeforeAnyRequest)
{
    LoginViewController *login = openLogin();
    // Both fields are empty here, yet only the account message is expected: the account is checked
    // first, and the password message appears once the account is filled.
    qmxtest::tap(login->loginBtn());
    EXPECT_EQ(toastText(), LoginViewController::AccountEmptyText);
    EXPECT_EQ(ui::Toast::current(nav())->position(), ui::Toast::Position::Center);
    login->accountTextField()->setText(DemoAccount);
    qmxtest::tap(login->loginBtn());
    EXPECT_EQ(toastText(), LoginViewController::PasswordEmptyText);
    // A request would leave asynchronously, so a count taken right after the tap could be 0 even
    // if one was on its way. The short wait gives it time to arrive.
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(QStringLiteral("login")), 0);
}

TEST_F(LoginScreenTest, ThePasswordLeavesAsItsDigestAndIsNotKept)
{
    // With this flag set, the login ends on HomeViewController. Without it, the same account and
    // password lead to the introduction, as the next test shows.
    platform::UserDefaults::standard().setString(FriendImpressionFlag, QStringLiteral("done"));
    LoginViewController *login = openLogin();
    login->accountTextField()->setText(DemoAccount);
    qmxtest::typeText(login->passwordTextField(), DemoPassword);
    login->loginBtnPressed();
    // The field is emptied at once; what leaves is the digest.
    EXPECT_TRUE(login->passwordTextField()->text().isEmpty());
    // The login runs through the event loop, so the test waits for the screen it ends on. By then
    // the request has been answered and the login stored, and both can be inspected.
    ASSERT_TRUE(qmxtest::waitFor([&] { return stackNames().last() == QStringLiteral("HomeViewController"); }, 5000));
    ASSERT_EQ(standin().requestCount(QStringLiteral("login")), 1);
    const StandinRequest request = standin().lastRequest(QStringLiteral("login"));
    EXPECT_EQ(request.field(QStringLiteral("password")), CommonUtil::getMD5(DemoPassword));
    EXPECT_EQ(request.field(QStringLiteral("userAccount")), DemoAccount);
    EXPECT_EQ(request.field(QStringLiteral("type")), QStringLiteral("mb"));
    EXPECT_EQ(request.field(QStringLiteral("sessionGet")), QStringLiteral("1"));
    // Nowhere is the typed password kept: the stored secret is its digest.
    const QMXUser stored = LoginSQLModel::selectLoginInfo();
    EXPECT_EQ(stored.userAccount, DemoAccount);
    EXPECT_EQ(stored.password, CommonUtil::getMD5(DemoPassword));
    EXPECT_TRUE(root()->homeRefresh());
    const auto events = m_analytics->names(QStringLiteral("event"));
    EXPECT_TRUE(events.contains(QStringLiteral("MTAPhoneOnClick")));
}

TEST_F(LoginScreenTest, AFirstSignInLeadsToTheIntroduction)
{
    LoginViewController *login = openLogin();
    login->accountTextField()->setText(DemoAccount);
    login->passwordTextField()->setText(DemoPassword);
    login->loginBtnPressed();
    EXPECT_TRUE(qmxtest::waitFor(
        [&] { return stackNames().last() == QStringLiteral("QMXIntroductionController"); }, 5000));
}

TEST_F(LoginScreenTest, AnAccountWithStepsToDoGoesToTheWatchListStep)
{
    LoginViewController *login = openLogin();
    // Same password and same road as before; only the account differs. The steps still open for it
    // decide the next screen, ahead of the introduction that the other account gets.
    login->accountTextField()->setText(NewDemoAccount);
    login->passwordTextField()->setText(DemoPassword);
    login->loginBtnPressed();
    EXPECT_TRUE(qmxtest::waitFor([&] { return stackNames().last() == QStringLiteral("RAAddMyStock"); }, 5000));
}

TEST_F(LoginScreenTest, AWrongPasswordStaysWithTheMessage)
{
    LoginViewController *login = openLogin();
    login->accountTextField()->setText(DemoAccount);
    login->passwordTextField()->setText(QStringLiteral("wrong-one"));
    login->loginBtnPressed();
    // Waits for whatever toast comes first and then compares its text, so any other message shown
    // before the refusal would fail the test.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toastText().isEmpty(); }, 5000));
    EXPECT_EQ(toastText(), QStringLiteral("账号或密码错误"));
    EXPECT_EQ(stackNames().last(), QStringLiteral("LoginViewController"));
    EXPECT_TRUE(LoginSQLModel::selectLoginInfo().userId.isEmpty());
    // Polled because the progress state may end a little after the toast appears. Left on, it
    // would mean the screen still counts a login as running after the refusal.
    EXPECT_TRUE(qmxtest::waitFor([&] { return !login->isProgressLoging(); }));
}

TEST_F(LoginScreenTest, RegisterForgottenPasswordAndBack)
{
    LoginViewController *login = openLogin();
    qmxtest::tap(login->findChild<QPushButton *>(QStringLiteral("registerButton")));
    settle();
    EXPECT_EQ(stackNames().last(), QStringLiteral("RAPhoneRegister"));
    EXPECT_EQ(login->registerType(), QStringLiteral("mb"));
    // Popping returns to the same login object, so the pointer stays valid and its next button can
    // be tapped. The back button at the end takes the login screen itself off the stack, and login
    // is not used after that.
    nav()->popViewController(false);
    settle();
    qmxtest::tap(login->findChild<QPushButton *>(QStringLiteral("forgotPasswordButton")));
    settle();
    EXPECT_EQ(stackNames().last(), QStringLiteral("ForgotPassword"));
    nav()->popViewController(false);
    settle();
    qmxtest::tap(login->findChild<QPushButton *>(QStringLiteral("backButton")));
    settle();
    EXPECT_EQ(stackNames().last(), QStringLiteral("LoginIndexController"));
}

TEST_F(LoginScreenTest, TheKeyboardMovesThePanelByField)
{
    // From a top of 0, by field and screen height; the lift stops where the heading would reach
    // the status bar's clock. On the smaller phone the form stands higher, the heading with it.
    const auto most = [](int headingTop) { return -(headingTop - ui::metrics::statusBarHeight - 4); };
    // The lambda most gives the highest lift: a heading at 92 moved by most(92) ends at
    // statusBarHeight + 4. Tag 3 belongs to neither field, so its expected top is 0 and its field
    // position is an unused 0.
    const struct {
        int tag, screenHeight, top;
        int headingTop, fieldTop; // "溪石港" and the field in the form
    } lifts[] = {{1, 568, -64, 92, 176},       {2, 568, most(92), 92, 230}, {1, 480, most(77), 77, 148},
                 {2, 480, most(77), 77, 197}, {3, 568, 0, 92, 0}};
    // For the first row, the account field at 176 is 44 high and is lifted by 64, so its bottom
    // lies at 156. The limit is 568 - 216 for the keyboard - 44 for the tool bar = 308. The
    // heading lands at 92 - 64 = 28, which must not be above the status bar's lower edge.
    for (const auto &l : lifts) {
        SCOPED_TRACE(testing::Message() << "tag " << l.tag << " height " << l.screenHeight);
        EXPECT_EQ(LoginViewController::raisedTop(l.tag, l.screenHeight), l.top);
        const LoginViewController::FormLayout form = LoginViewController::formLayout(l.screenHeight);
        EXPECT_EQ(form.heading, l.headingTop);
        if (l.tag != 3) {
            EXPECT_EQ(l.tag == 1 ? form.account : form.password, l.fieldTop);
            EXPECT_GE(l.headingTop + l.top, ui::metrics::statusBarHeight);
            // The field stays above the keyboard and its tool bar.
            EXPECT_LE(l.fieldTop + 44 + l.top, l.screenHeight - 216 - 44);
        }
    }
    const int most568 = most(92);

    LoginViewController *login = openLogin();
    qmxtest::tap(login->accountTextField());
    // Both conditions are needed: the screen must have noticed the keyboard, and the keyboard must
    // be serving this field. Only then do the panel and the bar have a final place to animate to.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        return login->isKeyboardShown() && ui::SoftKeyboard::shared().isFirstResponder(login->accountTextField());
    }));
    qmxtest::waitForAnimations(login->window(), 3000);
    EXPECT_EQ(panelFrame(login), QRect(0, -64, 320, 568));
    // The bar stands on top of the keyboard.
    EXPECT_FALSE(login->toolBar()->isHidden());
    QWidget *keyboard = ui::SoftKeyboard::shared().currentPanel();
    ASSERT_NE(keyboard, nullptr);
    // Bar and keyboard are mapped into window coordinates before comparing, since their own
    // positions are relative to their parents. The bar's lower edge has to equal the keyboard's
    // upper edge exactly.
    EXPECT_EQ(login->toolBar()->mapTo(login->window(), QPoint(0, login->toolBar()->height())).y(),
              keyboard->mapTo(login->window(), QPoint(0, 0)).y());
    // The account is the first of the two fields, so there is nothing to go back to; on the
    // password further down it is the next item that is disabled.
    EXPECT_FALSE(login->toolBar()->previousItem()->isEnabled());
    EXPECT_TRUE(login->toolBar()->nextItem()->isEnabled());
    // The other ways take no touches while the keyboard is up.
    EXPECT_TRUE(login->qqView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(login->sinawbView()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // "下一项" moves on to the password.
    login->toolBar()->nextItem()->trigger();
    EXPECT_EQ(panelFrame(login), QRect(0, most568, 320, 568));
    EXPECT_TRUE(login->passwordTextField()->hasFocus());
    // The heading stays clear of the status bar.
    QLabel *heading = nullptr;
    // The heading is found by its text. Its position is mapped to the screen and so includes the
    // panel's lift, which is why it is read only after panelFrame has waited for the animation.
    for (QLabel *l : login->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("溪石港"))
            heading = l;
    ASSERT_TRUE(heading);
    EXPECT_GE(heading->mapTo(login, QPoint(0, 0)).y(), ui::metrics::statusBarHeight);
    EXPECT_FALSE(login->toolBar()->nextItem()->isEnabled());
    EXPECT_TRUE(login->isKeyboardShown());

    // "完成" drops the keyboard and the panel rests again.
    login->toolBar()->doneItem()->trigger();
    EXPECT_EQ(panelFrame(login), QRect(0, 0, 320, 568));
    EXPECT_FALSE(login->isKeyboardShown());
    EXPECT_TRUE(login->toolBar()->isHidden());
    EXPECT_FALSE(login->qqView()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The return key of the account field moves to the password; a tap on the background drops it.
    login->accountTextField()->setFocus();
    // The key goes straight to the field, without the on-screen keyboard, so this covers the
    // return key of a hardware keyboard too.
    QTest::keyClick(login->accountTextField(), Qt::Key_Return);
    EXPECT_TRUE(login->passwordTextField()->hasFocus());
    qmxtest::tap(login, QPoint(160, 160));
    EXPECT_EQ(panelFrame(login), QRect(0, 0, 320, 568));
    EXPECT_FALSE(login->passwordTextField()->hasFocus());
}

// The keyboard's own key, as a finger taps it: on the account field it hands the keyboard on to
// the password with the bar on top; on the empty password it puts the keyboard away, and the
// screen comes back to rest with it. A field focused without the keyboard shows no bar.
TEST_F(LoginScreenTest, TheKeyboardsOwnKeyMovesOnAndThenBringsTheScreenToRest)
{
    LoginViewController *login = openLogin();
    login->passwordTextField()->setFocus();
    // The bar must stay hidden, and a bar that came up late would be missed by an immediate check,
    // so the event loop runs for a moment first.
    qmxtest::wait(20);
    EXPECT_TRUE(login->toolBar()->isHidden());

    // Focus is given up again so that the tap on the account field starts from rest, with no field
    // focused.
    login->passwordTextField()->clearFocus();
    ui::SoftKeyboard &keyboard = ui::SoftKeyboard::shared();
    // The panel and the key's place are looked up at each press, because the keyboard now serves
    // another field and may have another layout. The ASSERT leaves only the lambda; the waits
    // after each call catch a key that was not pressed.
    const auto pressOwnKey = [&keyboard, login] {
        // Once the keyboard has come up, where the finger finds its key.
        qmxtest::waitForAnimations(login->window(), 3000);
        QWidget *panel = keyboard.currentPanel();
        ASSERT_NE(panel, nullptr);
        qmxtest::tap(panel, ui::SoftKeyboard::plainDoneKey(panel->size(), keyboard.plainPad()).center().toPoint());
    };
    qmxtest::tap(login->accountTextField());
    ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard.isFirstResponder(login->accountTextField()); }));
    qmxtest::typeText(login->accountTextField(), QStringLiteral("13800138000"));
    pressOwnKey();
    ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard.isFirstResponder(login->passwordTextField()); }));
    qmxtest::waitForAnimations(login->window(), 3000);
    EXPECT_TRUE(login->isKeyboardShown());
    EXPECT_FALSE(login->toolBar()->isHidden());
    // The expected place comes from raisedTop itself, whose numbers are checked against fixed
    // values in the test above; here it matters that the panel follows the field the key moved on
    // to.
    EXPECT_EQ(panelFrame(login).y(), LoginViewController::raisedTop(2, 568));

    pressOwnKey();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !keyboard.firstResponder(); }));
    qmxtest::waitForAnimations(login->window(), 3000);
    EXPECT_EQ(panelFrame(login), QRect(0, 0, 320, 568));
    EXPECT_FALSE(login->isKeyboardShown());
    EXPECT_TRUE(login->toolBar()->isHidden());
}

TEST_F(LoginScreenTest, WithWeChatTheThreeWaysStandInARow)
{
    LoginViewController *login = openLogin();
    EXPECT_FALSE(login->weixinView()->isHidden());
    EXPECT_EQ(login->weixinView()->x(), 30);
    EXPECT_EQ(login->qqView()->x(), 130);
    EXPECT_EQ(login->sinawbView()->x(), 230);
    EXPECT_EQ(login->qqView()->y(), login->sinawbView()->y());
}

// Overrides the answer the fixture gives about WeChat, and so has to be a class of its own: the
// value must be in place before SetUp launches the app. Tests of the parent fixture are not run
// again for it.
class LoginScreenWithoutWeChatTest : public LoginScreenTest {
protected:
    bool weChatInstalled() const override { return false; }
};

TEST_F(LoginScreenWithoutWeChatTest, WeChatIsGoneAndTheOthersCloseTheGap)
{
    LoginViewController *login = openLogin();
    EXPECT_TRUE(login->weixinView()->isHidden());
    EXPECT_TRUE(login->weixinView()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // With WeChat hidden, QQ moves 60 to the left and Weibo 40, to 70 and 190. For views 60 wide
    // the centres are 99 and 219, whose sum 318 is twice 159, the centre of a screen 320 wide.
    EXPECT_EQ(login->qqView()->x(), 130 - 60);
    EXPECT_EQ(login->sinawbView()->x(), 230 - 40);
    // Centred as a pair.
    EXPECT_EQ(login->qqView()->geometry().center().x() + login->sinawbView()->geometry().center().x(), 2 * 159);
}

TEST_F(LoginScreenTest, ScreenshotsEmptyAndWithTheKeyboardUp)
{
    LoginViewController *login = openLogin();
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_login_empty")).isEmpty());
    login->accountTextField()->setText(DemoAccount);
    login->passwordTextField()->setFocus();
    qmxtest::typeText(login->passwordTextField(), QStringLiteral("secret"));
    // Called only for its wait, so that the picture is not taken while the panel is still moving;
    // the returned frame is not needed.
    panelFrame(login);
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_login_keyboard")).isEmpty());
}

// ---- both phones ----

class LoginScreenSizes : public LoginScreenTest, public ::testing::WithParamInterface<qmxtest::PhoneSize> {
protected:
    void SetUp() override
    {
        // The screen size has to be set before the parent's SetUp, which launches the app and
        // shows its window at that size.
        m_screen.emplace(GetParam().size);
        LoginScreenTest::SetUp();
    }
    void TearDown() override
    {
        // Taken down in reverse order: the app goes first, and only then is the screen setting
        // undone, so no living window sees the size change.
        LoginScreenTest::TearDown();
        m_screen.reset();
    }

private:
    // Optional because the size is known only once GetParam can be called in SetUp, and because
    // TearDown must decide when the setting ends instead of leaving it to the destructor.
    std::optional<qmxtest::ScopedScreenSetting> m_screen;
};

TEST_P(LoginScreenSizes, TheFormAndTheOtherWaysLieInsideTheWindowApart)
{
    LoginViewController *login = openLogin();
    // Guards the rest of the test: if the size setting had no effect, the checks would pass or
    // fail for the wrong phone.
    ASSERT_EQ(m_delegate->window()->size(), GetParam().size);
    std::vector<std::pair<QString, QRect>> pieces;
    for (const char *name : {"headingLabel", "sloganLabel", "accountTextField", "passwordTextField", "loginBtn",
                             "registerButton", "forgotPasswordButton", "otherWaysLabel", "weixinView", "qqView",
                             "sinawbView"}) {
        // The pieces are found by object name, so renaming one in the screen breaks this test. The
        // ASSERT names the missing one and stops before a null widget is measured.
        auto *widget = login->findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(widget, nullptr) << name;
        pieces.emplace_back(QLatin1String(name), qmxtest::frameInWindow(widget));
    }
    qmxtest::expectInsideAndApart(m_delegate->window()->rect(), pieces);
    // The texts read where they stand, none painted over by another.
    for (const char *name : {"loginBtn", "otherWaysLabel", "registerButton", "forgotPasswordButton", "headingLabel"})
        EXPECT_TRUE(qmxtest::textDrawn(login->findChild<QWidget *>(QLatin1String(name)))) << name;
    // The phone's name is part of the file name, so the runs for the different sizes do not
    // overwrite each other's picture.
    qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_login_%1").arg(QLatin1String(GetParam().name)));
}

// Runs the TEST_P above once for each entry of kPhoneSizes, named by phoneSizeName; without this
// line its body would not run at all. A size added to that list is covered here without further
// changes.
INSTANTIATE_TEST_SUITE_P(Phones, LoginScreenSizes, ::testing::ValuesIn(qmxtest::kPhoneSizes), qmxtest::phoneSizeName);

} // namespace
