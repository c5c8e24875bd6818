#pragma once

// Resets a forgotten phone-account password with an SMS code: the number (tag 1), the code asked
// for with the countdown button (tag 2, "getPassCode"), the new password twice (tags 3 and 4). The
// login screen opens it by class name.
//
// The checks run in order (number, code, passwords) and stop at the first failure; then the reset
// goes out ("updateChangPass") with the new password's digest, never the typed text. One reset at
// a time: the button waits for the reply. A refused reset or a transport failure says
// "修改密码失败" and keeps every input; a successful one shows the alert "溪石港提示信息" with the
// server's message and " 请返回并登录": "确定" stays, "确定并返回" goes back to the login screen.
// A successful reset of the phone account stored on this computer also makes the new digest the
// stored secret, so the next automatic login is not refused.
//
// Panel tops while editing: base, base - 64, base - 80, base - 96.
#include "account/AccountFormScreen.h"
#include "account/RAJudgement.h"

#include "platform/AlertView.h"

#include <QPointer>

struct QMXHttpError;

class ForgotPassword : public AccountFormScreen, public RAJudgementDelegate {
    Q_OBJECT
public:
    static constexpr int PhoneTag = 1;
    static constexpr int CodeTag = 2;
    static constexpr int PasswordTag = 3;
    static constexpr int Password2Tag = 4;
    static inline const QString FailedText = QStringLiteral("修改密码失败");
    static inline const QString AlertTitle = QStringLiteral("溪石港提示信息");
    static inline const QString AlertMessage = QStringLiteral("%1 请返回并登录");
    static inline const QString StayTitle = QStringLiteral("确定");
    static inline const QString BackTitle = QStringLiteral("确定并返回");

    explicit ForgotPassword(QWidget *parent = nullptr);
    ~ForgotPassword() override;

    void viewDidLoad() override;
    int panelTopForTag(int tag) const override;

    // ---- actions ----
    void getSecurityCode();
    void confirm();
    void goBackPressed();
    void viewTouchDown();

    // ---- fields ----
    bool textFieldShouldReturn(QLineEdit *field) override;

    // ---- the checker ----
    void RAShowToast(const QString &text) override;
    void RAShowHud() override;
    void RAHideHud() override;
    // The code's words stay readable on the form until the code has been typed.
    void RASecurityCodeSent(const QString &message) override;

    // ---- the reset ----
    void reqForgotPasswordFinished(const QVariant &reply);
    void reqForgotPasswordFailed(const QMXHttpError &error);
    void alertViewClickedButtonAtIndex(int index);

    RAJudgement *judgeMent() const { return m_judgeMent; }
    SentCodeNote *sentCodeNote() const { return m_codeNote; }
    QLineEdit *textFieldRegisterAccount() const { return fieldWithTag(PhoneTag); }
    QLineEdit *textFieldSecurityCode() const { return fieldWithTag(CodeTag); }
    QLineEdit *textFieldPassword() const { return fieldWithTag(PasswordTag); }
    QLineEdit *textFieldPassword2() const { return fieldWithTag(Password2Tag); }
    QPushButton *btnSecurityCode() const { return m_btnSecurityCode; }
    QPushButton *confirmButton() const { return m_confirmBtn; }
    ui::AlertView *successAlert() const { return m_alert; }
    bool isResetting() const { return m_resetting; }

private:
    void endReset();

    RAJudgement *m_judgeMent = nullptr;
    SentCodeNote *m_codeNote = nullptr;
    QPushButton *m_btnSecurityCode = nullptr;
    QPushButton *m_confirmBtn = nullptr;
    QPointer<ui::AlertView> m_alert;
    bool m_resetting = false;
    // The number and digest of the reset in flight, for the stored login once it succeeds.
    QString m_resetPhone;
    QString m_resetDigest;
};
