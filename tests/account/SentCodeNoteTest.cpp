// The words a code request is answered with (the demo stand-in names the code there) stay readable
// on 绑定手机 and 找回密码 after their toast has gone, while 获取验证码 is locked: typed in as a user
// does, read from the window's pixels, until the whole code has been typed.
#include "account/BindingPhone.h"
#include "account/ForgotPassword.h"
#include "account/SentCodeNote.h"

#include "AccountSettingsFixture.h"

#include "support/Contrast.h"

#include <QLabel>

using namespace signin_test;

namespace {

class SentCodeNoteTest : public AccountSettingsFixture {
protected:
    // The note's words as the window shows them: the pixels of its place with the note and without
    // it (hidden for the second picture only).
    qmxtest::TextOnBackground noteOnWindow(QLabel *note) const
    {
        QWidget *window = m_delegate->window();
        const QRect place(note->mapTo(window, QPoint(0, 0)), note->size());
        const QImage shown = window->grab(place).toImage();
        note->hide();
        const QImage without = window->grab(place).toImage();
        note->show();
        return qmxtest::measureText(shown, without);
    }
};

struct Form {
    const char *title;
    std::function<AccountFormScreen *()> open;
    QString phone;
    std::function<QLineEdit *(AccountFormScreen *)> phoneField;
    std::function<QLineEdit *(AccountFormScreen *)> codeField;
    std::function<QPushButton *(AccountFormScreen *)> codeButton;
    std::function<SentCodeNote *(AccountFormScreen *)> note;
};

} // namespace

TEST_F(SentCodeNoteTest, TheSentCodeStaysReadableUntilItIsTyped)
{
    signInAccount(addWeiboAccount(), QStringLiteral("weibo-token"));
    const Form forms[] = {
        {"绑定手机", [this]() -> AccountFormScreen * { return open<BindingPhone>(QStringLiteral("BindingPhone")); },
         QStringLiteral("13712345678"),
         [](AccountFormScreen *s) { return static_cast<BindingPhone *>(s)->accountTextField(); },
         [](AccountFormScreen *s) { return static_cast<BindingPhone *>(s)->securityCodeTextField(); },
         [](AccountFormScreen *s) { return static_cast<BindingPhone *>(s)->securityCodeBtn(); },
         [](AccountFormScreen *s) { return static_cast<BindingPhone *>(s)->sentCodeNote(); }},
        {"找回密码", [this]() -> AccountFormScreen * { return open<ForgotPassword>(QStringLiteral("ForgotPassword")); },
         DemoAccount, [](AccountFormScreen *s) { return static_cast<ForgotPassword *>(s)->textFieldRegisterAccount(); },
         [](AccountFormScreen *s) { return static_cast<ForgotPassword *>(s)->textFieldSecurityCode(); },
         [](AccountFormScreen *s) { return static_cast<ForgotPassword *>(s)->btnSecurityCode(); },
         [](AccountFormScreen *s) { return static_cast<ForgotPassword *>(s)->sentCodeNote(); }},
    };
    for (const Form &form : forms) {
        SCOPED_TRACE(form.title);
        AccountFormScreen *screen = form.open();
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(form.note(screen), nullptr);
        QLabel *note = form.note(screen)->label();
        EXPECT_FALSE(note->isVisible()); // nothing to read before a code is asked for

        clearToast();
        qmxtest::tap(form.phoneField(screen));
        qmxtest::typeText(form.phoneField(screen), form.phone);
        qmxtest::tap(form.codeButton(screen));
        ASSERT_TRUE(qmxtest::waitFor([&] { return !demoCodeIn(toastText()).isEmpty(); }, 5000));
        const QString code = demoCodeIn(toastText());
        ASSERT_EQ(code.size(), 4);

        // The toast has gone; the button is still locked; the words are on the form.
        ASSERT_TRUE(qmxtest::waitFor([&] { return toastText().isEmpty(); }, 5000));
        EXPECT_FALSE(form.codeButton(screen)->isEnabled());
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(demoCodeIn(note->text()), code);
        qmxtest::TextOnBackground read = noteOnWindow(note);
        EXPECT_GT(read.ink, 100) << "the note's words are not drawn";
        EXPECT_GE(read.contrast, 4.5) << "the note's words do not stand out: " << read.contrast;
        EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), QStringLiteral("sent_code_note_") + QString::fromUtf8(form.title)).isEmpty());

        // Typed digit by digit: readable while the code is typed (the form has moved for the
        // field), gone once it is whole.
        qmxtest::tap(form.codeField(screen));
        qmxtest::typeText(form.codeField(screen), code.left(3));
        settle();
        EXPECT_TRUE(note->isVisible());
        read = noteOnWindow(note);
        EXPECT_GT(read.ink, 100) << "the note is hidden while the code is typed";
        EXPECT_GE(read.contrast, 4.5) << read.contrast;
        qmxtest::typeText(form.codeField(screen), code.right(1));
        EXPECT_EQ(form.codeField(screen)->text(), code);
        EXPECT_FALSE(note->isVisible());

        nav()->popViewController(false);
        settle();
    }
}
