#pragma once

// Binds a phone number, with a password of its own, to the account the user is signed in with
// (typically one made through Sina Weibo, QQ or WeChat). The bound-accounts screen opens it by
// class name when the unbound phone row is tapped.
//
// Fields in order: the number (tag 1), the password (2), the password again (3), the SMS code (4),
// asked for with the countdown button (the registration code, "getCode"). The checks run in order
// (number, code, passwords) and stop at the first failure; then the bind goes out through
// ManageAccountModel with the digest of the first password field, never the typed text; the code
// is compared by the server only. On success ("绑定成功！") the model "ManageAccountModel" gets
// "isNeedRefresh" "1" and the screen goes back 1.0 s later, so the bound-accounts screen asks for
// its list again. After any failure the screen stays with its inputs.
//
// The return key moves 1 -> 2 -> 3 -> 4 and in field 4 starts the bind. Panel tops while editing:
// base, base, base - 50, base - 100.
#include "account/AccountFormScreen.h"
#include "account/ManageAccountModel.h"
#include "account/RAJudgement.h"

class BindingPhone : public AccountFormScreen, public RAJudgementDelegate, public ManageAccountModelDelegate {
    Q_OBJECT
public:
    static constexpr int AccountTag = 1;
    static constexpr int PasswordTag = 2;
    static constexpr int Password2Tag = 3;
    static constexpr int CodeTag = 4;
    static constexpr int CloseDelayMs = 1000;

    explicit BindingPhone(QWidget *parent = nullptr);
    ~BindingPhone() override;

    void viewDidLoad() override;
    int panelTopForTag(int tag) const override;

    // ---- actions ----
    void getSecurityCode();
    void confirmBinding();
    void backgroundViewTouch();
    void gobackPressed();

    // ---- fields ----
    bool textFieldShouldReturn(QLineEdit *field) override;

    // ---- the checker ----
    void RAShowToast(const QString &text) override;
    void RAShowHud() override;
    void RAHideHud() override;
    // The code's words stay readable on the form until the code has been typed.
    void RASecurityCodeSent(const QString &message) override;

    // ---- the model ----
    void MAShowToast(const QString &text) override;
    void MAShowHud() override;
    void MAHideHud() override;
    void MABindSuccess() override;

    RAJudgement *judgeMent() const { return m_judgeMent; }
    SentCodeNote *sentCodeNote() const { return m_codeNote; }
    ManageAccountModel *maModel() const { return m_maModel; }
    QLineEdit *accountTextField() const { return fieldWithTag(AccountTag); }
    QLineEdit *passwordTextField() const { return fieldWithTag(PasswordTag); }
    QLineEdit *passwordTextField2() const { return fieldWithTag(Password2Tag); }
    QLineEdit *securityCodeTextField() const { return fieldWithTag(CodeTag); }
    QPushButton *securityCodeBtn() const { return m_securityCodeBtn; }
    QPushButton *bindButton() const { return m_bindBtn; }
    bool isClosing() const { return m_closing; }

private:
    RAJudgement *m_judgeMent = nullptr;
    SentCodeNote *m_codeNote = nullptr;
    ManageAccountModel *m_maModel = nullptr;
    QPushButton *m_securityCodeBtn = nullptr;
    QPushButton *m_bindBtn = nullptr;
    bool m_closing = false;
};
