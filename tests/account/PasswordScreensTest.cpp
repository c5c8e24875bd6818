// The password change and the password reset against the stand-in: the checks before anything is
// sent, the replies, what the stand-in stores, and the stored login that signs in afterwards.
#include "account/ForgotPassword.h"
#include "account/ModifyPassword.h"
#include "account/RAJudgement.h"
#include "net/HttpQueue.h"
#include "platform/AlertView.h"
#include "platform/ProgressHud.h"
#include "platform/View.h"

#include "AccountSettingsFixture.h"

#include <QElapsedTimer>

using namespace signin_test;

namespace {

// Meets the screens' password rule, which refuses "abc12", "abc" and "old_pass1". A case that uses
// it is therefore decided by its other fields.
const QString kNewPassword = QStringLiteral("newpass99");

class PasswordScreensTest : public AccountSettingsFixture {
protected:
    ModifyPassword *openChange() { return open<ModifyPassword>(QStringLiteral("ModifyPassword")); }
    ForgotPassword *openReset() { return open<ForgotPassword>(QStringLiteral("ForgotPassword")); }

    void fillChange(ModifyPassword *screen, const QString &old, const QString &fresh, const QString &again)
    {
        fill(screen->oldPassword(), old);
        fill(screen->textFieldNewPassword(), fresh);
        fill(screen->textFieldNewPassword2(), again);
    }
    // Submits and waits for the reply (the button is off while it is out).
    void submitChange(ModifyPassword *screen)
    {
        // The tap has to switch the button off at once, since the wait below ends as soon as the
        // button is on. Input refused before sending would therefore return immediately. A failed
        // ASSERT here leaves only this helper, and the calling test goes on.
        qmxtest::tap(screen->commitBtn());
        ASSERT_TRUE(qmxtest::waitFor([&] { return screen->commitBtn()->isEnabled(); }, 5000));
    }

    // The code the stand-in sent for a reset of `phone`, asked for on the screen.
    QString askResetCode(ForgotPassword *screen, const QString &phone)
    {
        fill(screen->textFieldRegisterAccount(), phone);
        // An older toast that still names a code would end the wait below at once and return the
        // wrong code.
        clearToast();
        qmxtest::tap(screen->btnSecurityCode());
        qmxtest::waitFor([&] { return !demoCodeIn(toastText()).isEmpty(); }, 5000);
        // Empty when no code came within 5 seconds. The wait's result is not checked here, so
        // callers assert on the returned text.
        return demoCodeIn(toastText());
    }
    void fillReset(ForgotPassword *screen, const QString &phone, const QString &code, const QString &password,
                   const QString &again)
    {
        fill(screen->textFieldRegisterAccount(), phone);
        fill(screen->textFieldSecurityCode(), code);
        fill(screen->textFieldPassword(), password);
        fill(screen->textFieldPassword2(), again);
    }
    // Looks the alert up anew at each call, so nullptr means that none is open in the window;
    // tests wait on this both for its appearance and for its removal.
    ui::AlertView *alert() const { return m_delegate->window()->findChild<ui::AlertView *>(); }

    // Signs in again as the start screen does with the stored login: answers whether the stand-in
    // took it.
    bool automaticLoginPasses()
    {
        // The stored password is already a digest and is handed on as it stands; hashing it again
        // would make the login fail. The record is copied before the login because a refused login
        // empties it, and the copy's user id is what the session is compared with.
        const QMXUser stored = LoginSQLModel::selectLoginInfo();
        LoginBase model;
        model.loginByType(stored.type, stored.userAccount, stored.password, 0);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_TRUE(qmxtest::waitFor([&] { return model.bReqFinished(); }, 5000));
        return !LoginSQLModel::selectLoginInfo().userId.isEmpty() && Session::current().user()
               && Session::current().user()->userId == stored.userId;
    }
};

// ---- ModifyPassword ----

TEST_F(PasswordScreensTest, ChangeTakesTheFocusAndMovesItsPanelByField)
{
    signInDemo();
    ModifyPassword *screen = openChange();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->canDragBack());
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->oldPassword()->hasFocus(); }));
    EXPECT_EQ(screen->toolBar()->fieldCount(), 3u);
    // The panel rests at 64, and only the third field lifts it, by 40 to 24. That field comes
    // first and last, so the table covers the lift as well as the way back to 64 when another
    // field takes the focus.
    const struct {
        int tag;
        int top;
    } cases[] = {{3, 64 - 40}, {1, 64}, {2, 64}, {3, 24}};
    for (const auto &c : cases) {
        screen->fieldWithTag(c.tag)->setFocus();
        EXPECT_EQ(screen->fieldPanel()->geometry().top(), c.top) << c.tag;
    }
    // The last case left the panel at 24, so this shows that finishing the input brings it back to
    // its resting place below the top 64 points.
    screen->TFDonePressed();
    EXPECT_EQ(screen->fieldPanel()->geometry(), QRect(0, 64, 320, screen->phoneRectScreen().height() - 64));
}

TEST_F(PasswordScreensTest, ChangeRefusesBadInputBeforeSending)
{
    signInDemo();
    const struct {
        QString old, fresh, again, toast;
    } cases[] = {
        {QStringLiteral("abc12"), kNewPassword, kNewPassword, RAJudgement::PasswordWrongText},
        {QString(), kNewPassword, kNewPassword, RAJudgement::PasswordEmptyText},
        {QStringLiteral("old_pass1"), kNewPassword, kNewPassword, RAJudgement::PasswordWrongText},
        {DemoPassword, kNewPassword, QStringLiteral("newpass98"), RAJudgement::PasswordMismatchText},
        {DemoPassword, QStringLiteral("abc"), QStringLiteral("abc"), RAJudgement::PasswordWrongText},
        {DemoPassword, QString(), QString(), RAJudgement::PasswordEmptyText},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.old.toStdString() + " / " + c.fresh.toStdString());
        ModifyPassword *screen = openChange();
        fillChange(screen, c.old, c.fresh, c.again);
        // Tapped directly and not through submitChange(), as no reply is due: the toast must be
        // there as soon as the tap returns.
        qmxtest::tap(screen->commitBtn());
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_TRUE(screen->commitBtn()->isEnabled());
        // Each row gets a new screen and a cleared toast, so neither typed text nor an earlier
        // message can satisfy the next one.
        nav()->popViewController(false);
        settle();
        clearToast();
    }
    // Counted after the loop, so one request sent by any of the rows is enough to fail.
    EXPECT_EQ(standin().requestCount(QStringLiteral("updatePassword")), 0);
}

TEST_F(PasswordScreensTest, ChangeReadsTheTagOnly)
{
    signInDemo();
    // The success flag is set against the tag on purpose: false with tag 0 still counts as
    // changed, and true with tag -1 still means a wrong old password. The tag may be a number or
    // numeric text. Anything else, such as "0abc", an object, null or a reply that is no object,
    // is met with silence and the screen stays.
    const struct {
        QByteArray reply;
        QString toast; // empty: nothing after the reply
        bool leaves;
    } cases[] = {
        {R"({"success":false,"tag":0})", ModifyPassword::ChangedText, true},
        {R"({"tag":"0"})", ModifyPassword::ChangedText, true},
        {R"({"success":true,"tag":-1})", ModifyPassword::WrongOldText, false},
        {R"({"tag":"-1"})", ModifyPassword::WrongOldText, false},
        {R"({"success":true,"tag":1})", QString(), false},
        {R"({"success":true})", QString(), false},
        {R"({"success":true,"tag":null})", QString(), false},
        {R"({"success":true,"tag":"ok"})", QString(), false},
        {R"({"success":true,"tag":"0abc"})", QString(), false},
        {R"({"success":true,"tag":{"v":0}})", QString(), false},
        {R"([0])", QString(), false},
        {R"("0")", QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        standin().setReply(QStringLiteral("updatePassword"), c.reply);
        ModifyPassword *screen = openChange();
        fillChange(screen, DemoPassword, kNewPassword, kNewPassword);
        clearToast();
        QElapsedTimer sinceSubmit;
        // Started before the tap, so the measured time includes the request and can only be longer
        // than the closing delay itself.
        sinceSubmit.start();
        submitChange(screen);
        if (c.toast.isEmpty()) {
            // Silence can only be shown by waiting: a toast that came slightly after the reply
            // would be missed without this pause.
            qmxtest::wait(100);
            EXPECT_EQ(toastText(), QString());
        } else {
            EXPECT_EQ(toastText(), c.toast);
        }
        // The closing flag is already set when the reply has been read, while the screen itself
        // leaves the stack only after its delay.
        EXPECT_EQ(screen->isClosing(), c.leaves);
        if (c.leaves) {
            ASSERT_TRUE(qmxtest::waitFor([&] { return stackTop() != QStringLiteral("ModifyPassword"); }, 3000));
            // Not before 1.0 s (a coarse timer may fire up to 5 % early); a loaded machine may take longer.
            EXPECT_GE(sinceSubmit.elapsed(), ModifyPassword::CloseDelayMs * 95 / 100) << "not before 1.0 s";
            settle();
        } else {
            // The input stays for another try.
            EXPECT_EQ(screen->oldPassword()->text(), DemoPassword);
            EXPECT_EQ(screen->textFieldNewPassword()->text(), kNewPassword);
            // A screen that stays has to be popped by the test, so that the next row opens on the
            // same stack; after a change the screen leaves by itself.
            nav()->popViewController(false);
            settle();
        }
    }
}

TEST_F(PasswordScreensTest, ChangeSendsDigestsAndTheNextAutomaticLoginPasses)
{
    signInDemo();
    // A wrong old password first: the stand-in refuses it and nothing changes.
    ModifyPassword *screen = openChange();
    fillChange(screen, QStringLiteral("wrongpass1"), kNewPassword, kNewPassword);
    submitChange(screen);
    EXPECT_EQ(toastText(), ModifyPassword::WrongOldText);
    EXPECT_TRUE(standinSignsIn(DemoAccount, DemoPassword));

    // Only the old password is typed again. The two new ones are still in their fields, because a
    // refused change keeps the input.
    fill(screen->oldPassword(), DemoPassword);
    submitChange(screen);
    EXPECT_EQ(toastText(), ModifyPassword::ChangedText);
    const StandinRequest sent = standin().lastRequest(QStringLiteral("updatePassword"));
    EXPECT_EQ(sent.field(QStringLiteral("oldPwd")), CommonUtil::getMD5(DemoPassword));
    EXPECT_EQ(sent.field(QStringLiteral("newPwd")), CommonUtil::getMD5(kNewPassword));
    EXPECT_EQ(sent.field(QStringLiteral("userId")), demoUserId());
    // Looks through every field sent and not just the two password ones, so typed text under
    // another name would be noticed too.
    for (const auto &field : sent.fields())
        EXPECT_FALSE(field.contains(kNewPassword) || field.contains(DemoPassword)) << "no typed password leaves";
    EXPECT_TRUE(standinSignsIn(DemoAccount, kNewPassword));
    EXPECT_FALSE(standinSignsIn(DemoAccount, DemoPassword));

    // The stored login now holds the new digest, and the start screen's login with it passes.
    EXPECT_EQ(LoginSQLModel::selectLoginInfo().password, CommonUtil::getMD5(kNewPassword));
    // The screen closes with a delay, so the test lets it leave before the next login begins.
    ASSERT_TRUE(qmxtest::waitFor([&] { return stackTop() != QStringLiteral("ModifyPassword"); }, 3000));
    EXPECT_TRUE(automaticLoginPasses());
    // The old digest is refused now (and the refused login signs out).
    LoginBase old;
    old.loginByType(QStringLiteral("mb"), DemoAccount, CommonUtil::getMD5(DemoPassword), 1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return old.bReqFinished(); }, 5000));
    EXPECT_TRUE(LoginSQLModel::selectLoginInfo().userId.isEmpty());
}

TEST_F(PasswordScreensTest, ChangeAfterATransportFailureKeepsTheInput)
{
    signInDemo();
    ModifyPassword *screen = openChange();
    fillChange(screen, DemoPassword, kNewPassword, kNewPassword);
    pointBaseUrlsAt(1); // nobody listens there
    submitChange(screen);
    EXPECT_EQ(toastText(), ModifyPassword::NetworkText);
    EXPECT_EQ(stackTop(), QStringLiteral("ModifyPassword"));
    EXPECT_EQ(screen->textFieldNewPassword2()->text(), kNewPassword);
    // The progress display may never have been created or may just be hidden; both count as gone.
    EXPECT_FALSE(screen->getProgressHUD() && screen->getProgressHUD()->isVisible());
    pointBaseUrlsAt(standin().httpPort());
    // Tag 0 would mean success, but it is held back for 6 seconds while the time-out is lowered to
    // 500 ms. The screen must give up first and must not start closing.
    standin().setReply(QStringLiteral("updatePassword"), QByteArray(R"({"tag":0})"), 200, 6000);
    // The queue is shared by the whole process, so its time-out is saved and put back; otherwise
    // later requests would be cut off after 500 ms.
    const int timeout = HttpQueue::shared().timeout();
    HttpQueue::shared().setTimeout(500);
    submitChange(screen);
    HttpQueue::shared().setTimeout(timeout);
    EXPECT_EQ(toastText(), ModifyPassword::NetworkText) << "a time-out is a transport failure";
    EXPECT_FALSE(screen->isClosing());
}

TEST_F(PasswordScreensTest, ANewDigestReplacesOnlyAStoredPhoneSecret)
{
    const QString digest = CommonUtil::getMD5(kNewPassword);
    // A digest is stored only when the record is a phone login ("mb") and its id or number
    // matches: "501" updates the record, "502" does not, and an empty number matches nothing. For
    // a Weibo login the same column holds the platform's token, so it must stay even when the id
    // matches.
    const struct {
        QString type, account, secret;
        bool byUser;       // updated by user id (a change) or by number (a reset)
        QString matchWith; // the id or number given
        bool updated;
    } cases[] = {
        {QStringLiteral("mb"), DemoAccount, QStringLiteral("old-digest"), true, QStringLiteral("501"), true},
        {QStringLiteral("mb"), DemoAccount, QStringLiteral("old-digest"), false, DemoAccount, true},
        {QStringLiteral("mb"), DemoAccount, QStringLiteral("old-digest"), true, QStringLiteral("502"), false},
        {QStringLiteral("mb"), DemoAccount, QStringLiteral("old-digest"), false, NewDemoAccount, false},
        {QStringLiteral("mb"), DemoAccount, QStringLiteral("old-digest"), false, QString(), false},
        {QStringLiteral("sinawb"), QStringLiteral("5718203946"), QStringLiteral("weibo-token"), true, QStringLiteral("501"), false},
        {QStringLiteral("sinawb"), QStringLiteral("5718203946"), QStringLiteral("weibo-token"), false, QStringLiteral("5718203946"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type.toStdString() + " " + c.matchWith.toStdString());
        QMXUser user;
        user.userId = QStringLiteral("501");
        user.type = c.type;
        user.userAccount = c.account;
        user.password = c.secret;
        // Writes the record anew for each row. Without it the digest stored by the second row
        // would still be there when the third expects "old-digest".
        ASSERT_TRUE(LoginSQLModel::insertLoginInfo(user));
        const bool done = c.byUser ? LoginSQLModel::updatePasswordDigestForUser(c.matchWith, digest)
                                   : LoginSQLModel::updatePasswordDigestForAccount(c.matchWith, digest);
        EXPECT_EQ(done, c.updated);
        // The stored value is read back as well, so a wrong answer and a wrong write are caught
        // separately.
        EXPECT_EQ(LoginSQLModel::selectLoginInfo().password, c.updated ? digest : c.secret);
    }
}

// ---- ForgotPassword ----

TEST_F(PasswordScreensTest, ResetShowsTheServersTextAndStaysOrLeaves)
{
    // Only a stored login is set up, with no sign-in through the screens, because the reset has to
    // work for a user who is signed out and still update that record.
    const QMXUser stored = storePhoneLogin(demoUserId(), DemoAccount, CommonUtil::getMD5(DemoPassword), 1);
    const struct {
        QString button;
        bool leaves;
    } cases[] = {{ForgotPassword::StayTitle, false}, {ForgotPassword::BackTitle, true}};
    QString password = DemoPassword;
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button.toStdString());
        ForgotPassword *screen = openReset();
        EXPECT_FALSE(screen->canDragBack());
        const QString code = askResetCode(screen, DemoAccount);
        ASSERT_EQ(code.size(), 4);
        EXPECT_FALSE(screen->btnSecurityCode()->isEnabled()) << "counting down";
        // Each round sets its own password, "reset1pass" and then "reset2pass", so the second
        // round cannot pass on what the first one stored.
        password = QStringLiteral("reset%1pass").arg(++round);
        fillReset(screen, DemoAccount, code, password, password);
        qmxtest::tap(screen->confirmButton());
        ASSERT_TRUE(qmxtest::waitFor([&] { return alert() != nullptr; }, 5000));
        EXPECT_EQ(alert()->title(), QStringLiteral("溪石港提示信息"));
        EXPECT_EQ(alert()->message(), QStringLiteral("密码已重置 请返回并登录"));
        ASSERT_EQ(alert()->numberOfButtons(), 2);
        EXPECT_EQ(alert()->buttonTitleAtIndex(0), QStringLiteral("确定"));
        EXPECT_EQ(alert()->buttonTitleAtIndex(1), QStringLiteral("确定并返回"));
        const StandinRequest sent = standin().lastRequest(QStringLiteral("updateChangPass"));
        EXPECT_EQ(sent.field(QStringLiteral("password")), CommonUtil::getMD5(password));
        // The raw body is searched, so the typed password would be found wherever it stood in the
        // request.
        EXPECT_FALSE(sent.body.contains(password.toUtf8()));
        EXPECT_TRUE(standinSignsIn(DemoAccount, password));
        // The stored phone login of that number signs in with the new password.
        EXPECT_EQ(LoginSQLModel::selectLoginInfo().password, CommonUtil::getMD5(password));
        qmxtest::tap(alert()->buttonAtIndex(c.button == ForgotPassword::StayTitle ? 0 : 1));
        ASSERT_TRUE(qmxtest::waitFor([&] { return alert() == nullptr; }));
        settle();
        // Compares two truths: after the first button the reset screen must still be on top, after
        // the second it must not be.
        EXPECT_EQ(stackTop() == QStringLiteral("ForgotPassword"), !c.leaves);
        if (!c.leaves) {
            nav()->popViewController(false);
            settle();
        }
    }
    EXPECT_FALSE(standinSignsIn(DemoAccount, DemoPassword));
    // The reset changes the digest in the stored login but must leave its user id, which the
    // automatic login below depends on.
    EXPECT_EQ(stored.userId, LoginSQLModel::selectLoginInfo().userId);
    EXPECT_TRUE(automaticLoginPasses());
}

TEST_F(PasswordScreensTest, TwoTapsSendOneReset)
{
    ForgotPassword *screen = openReset();
    // The fixed reply accepts a code that was never sent, and its delay of 400 ms keeps the first
    // request open while the further taps arrive.
    standin().setReply(QStringLiteral("updateChangPass"),
                       QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("ok")}},
                       200, 400);
    fillReset(screen, DemoAccount, QStringLiteral("1234"), kNewPassword, kNewPassword);
    qmxtest::tap(screen->confirmButton());
    EXPECT_FALSE(screen->confirmButton()->isEnabled());
    // Calling confirm() directly goes past the disabled button, so the method has to refuse a
    // second run by itself.
    screen->confirm(); // a second tap however it arrives
    qmxtest::tap(screen->confirmButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return alert() != nullptr; }, 5000));
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(QStringLiteral("updateChangPass")), 1);
    EXPECT_TRUE(screen->confirmButton()->isEnabled());
}

TEST_F(PasswordScreensTest, ResetChecksInOrderAndKeepsInputOnFailure)
{
    ForgotPassword *screen = openReset();
    // Several rows are wrong in more than one field, which fixes the order of the checks: phone,
    // code, empty password, mismatch, form. The first row has no phone and a short code, and the
    // phone is named. "abc" against "abd" is both malformed and unequal, and the mismatch is
    // named.
    const struct {
        QString phone, code, password, again, toast;
    } checks[] = {
        {QString(), QStringLiteral("12"), QString(), QString(), RAJudgement::PhoneEmptyText},
        {QStringLiteral("2380013800"), QString(), QString(), QString(), RAJudgement::PhoneWrongText},
        {DemoAccount, QString(), QString(), QString(), RAJudgement::CodeEmptyText},
        {DemoAccount, QStringLiteral("12345"), QStringLiteral("a"), QString(), RAJudgement::CodeWrongText},
        {DemoAccount, QStringLiteral("1234"), kNewPassword, QString(), RAJudgement::PasswordEmptyText},
        {DemoAccount, QStringLiteral("1234"), QStringLiteral("abc"), QStringLiteral("abd"), RAJudgement::PasswordMismatchText},
        {DemoAccount, QStringLiteral("1234"), QStringLiteral("abc"), QStringLiteral("abc"), RAJudgement::PasswordWrongText},
    };
    for (const auto &c : checks) {
        SCOPED_TRACE(c.toast.toStdString());
        clearToast();
        // All rows share one screen, so each fills all four fields, and the empty texts wipe what
        // the row before typed.
        fillReset(screen, c.phone, c.code, c.password, c.again);
        qmxtest::tap(screen->confirmButton());
        EXPECT_EQ(toastText(), c.toast);
    }
    EXPECT_EQ(standin().requestCount(QStringLiteral("updateChangPass")), 0);

    // A code the stand-in never sent, then a server that is not there: "修改密码失败", input kept.
    for (bool down : {false, true}) {
        // Both rounds expect the same words, so the first round's toast would satisfy the second
        // round's wait if it stayed.
        clearToast();
        if (down)
            pointBaseUrlsAt(1);
        fillReset(screen, DemoAccount, QStringLiteral("0000"), kNewPassword, kNewPassword);
        qmxtest::tap(screen->confirmButton());
        ASSERT_TRUE(waitForToast(ForgotPassword::FailedText));
        EXPECT_EQ(screen->textFieldSecurityCode()->text(), QStringLiteral("0000"));
        EXPECT_EQ(screen->textFieldPassword()->text(), kNewPassword);
        EXPECT_TRUE(screen->confirmButton()->isEnabled());
        EXPECT_EQ(alert(), nullptr);
    }
    EXPECT_TRUE(standinSignsIn(DemoAccount, DemoPassword));
}

TEST_F(PasswordScreensTest, ResetPanelTopsByField)
{
    ForgotPassword *screen = openReset();
    EXPECT_EQ(screen->toolBar()->fieldCount(), 4u);
    // The first field leaves the panel at 64; the second puts it at 0, and each later one lifts it
    // by 16 more, down to -32 for the fourth. The first field comes last, so the way back is
    // covered too and the tap below starts with that field focused.
    const struct {
        int tag;
        int top;
    } cases[] = {{2, 0}, {3, -16}, {4, -32}, {1, 64}};
    for (const auto &c : cases) {
        screen->fieldWithTag(c.tag)->setFocus();
        EXPECT_EQ(screen->fieldPanel()->geometry().top(), c.top) << c.tag;
        // The bar's arrows stop at the ends: no previous item on field 1 and no next item on field
        // 4.
        EXPECT_EQ(screen->toolBar()->previousItem()->isEnabled(), c.tag != 1);
        EXPECT_EQ(screen->toolBar()->nextItem()->isEnabled(), c.tag != 4);
    }
    // A tap outside the fields ends the input, and the account field loses the focus it got from
    // the last row.
    qmxtest::tap(screen, QPoint(300, 540));
    EXPECT_FALSE(screen->textFieldRegisterAccount()->hasFocus());
    EXPECT_EQ(screen->fieldPanel()->geometry().top(), 64);
}

TEST_F(PasswordScreensTest, Screenshots)
{
    signInDemo();
    ForgotPassword *reset = openReset();
    const QString code = askResetCode(reset, DemoAccount);
    ASSERT_FALSE(code.isEmpty());
    reset->judgeMent()->countDownTheGetSecurityCodeBtn();
    fill(reset->textFieldSecurityCode(), code);
    fill(reset->textFieldPassword(), kNewPassword);
    // Ends the input so that the panel is at rest in the picture, and the toast is cleared next so
    // that it does not cover the form.
    reset->TFDonePressed();
    clearToast();
    EXPECT_TRUE(reset->btnSecurityCode()->text().startsWith(QStringLiteral("剩余")));
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_forgot_password")).isEmpty());
    nav()->popViewController(false);
    settle();
    ModifyPassword *change = openChange();
    // The repeated password is left empty, which does no harm as this form is only pictured and
    // never submitted.
    fillChange(change, DemoPassword, kNewPassword, QString());
    change->TFDonePressed();
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("account_modify_password")).isEmpty());
}

} // namespace
