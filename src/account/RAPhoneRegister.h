#pragma once

// The first step of registering with a phone number: the number, an SMS code asked for with the
// countdown button, the code and the password twice. The server verifies the code ("codeVerify");
// on success the root user gets the number, the password digest of the typed password (the typed
// text never leaves this screen) and the type "mb", and the profile step "RAMyInformation"
// follows, which creates the account.
//
// The four fields (tags 1 to 4) sit on a panel that moves up for the lower ones while the keyboard
// is up (base 64, base - 96 for the password, base - 160 for its repetition); a tap on the
// background or "完成" drops the keyboard and brings the panel back. One verification at a time.
// Once a code is sent, the line above the fields shows what the server said about it (with the
// stand-in: the code itself) until the code field holds a whole code.
#include "account/RAJudgement.h"
#include "core/QMXBaseViewController.h"
#include "toolkit/TextFieldToolBar.h"

#include <QPointer>

class QLabel;
class SentCodeNote;
class QLineEdit;
class QPushButton;
class QMXHttpRequest;

class RAPhoneRegister : public QMXBaseViewController, public TextFieldToolBarDelegate, public RAJudgementDelegate {
    Q_OBJECT
public:
    static constexpr int PhoneTag = 1;
    static constexpr int CodeTag = 2;
    static constexpr int PasswordTag = 3;
    static constexpr int Password2Tag = 4;
    static constexpr int PanelBase = 64;
    static constexpr double RaiseSeconds = 0.3;
    static constexpr double LowerSeconds = 0.25;
    static inline const QString FieldPicture = QStringLiteral("login_model_btn_background3");
    static constexpr int FieldPictureLeftCap = 50;
    static constexpr int FieldPictureTopCap = 15;
    static inline const QString VerifyFailedText = QStringLiteral("注册验证失败");
    static inline const QString HintText = QStringLiteral("用手机号码注册溪石港，验证码将以短信发送到你的手机");
    // The panel's top while the field of `tag` is edited (unchanged for other tags: -1).
    static int panelTopForTag(int tag);

    explicit RAPhoneRegister(QWidget *parent = nullptr);
    ~RAPhoneRegister() override;

    void viewDidLoad() override;

    // ---- actions ----
    void getSecurityCode();
    void confirmRegister();
    void goBackPressed();
    void feedbackButtonClicked();
    void viewTouchDown();

    // ---- fields and the keyboard bar ----
    void textFieldDidBeginEditing(QLineEdit *field);
    bool textFieldShouldReturn(QLineEdit *field);
    QWidget *textFieldsView() override;
    void TFAnimateView(quint64 tag) override;
    void TFDonePressed() override;

    // ---- the checker ----
    void RAShowToast(const QString &text) override;
    void RAShowHud() override;
    void RAHideHud() override;
    void RASecurityCodeSent(const QString &message) override;

    // ---- the verification ----
    void reqPhoneCodeVerifyFinished(const QVariant &reply);
    void reqPhoneCodeVerifyFailed();

    RAJudgement *judgeMent() const { return m_judgeMent; }
    TextFieldToolBar *toolBar() const { return m_toolBar; }
    QWidget *viewBackground() const { return m_viewBackground; }
    QPushButton *btnSecurityCode() const { return m_btnSecurityCode; }
    QPushButton *registerButton() const { return m_registerBtn; }
    QLineEdit *textFieldRegisterAccount() const { return m_account; }
    QLineEdit *textFieldSecurityCode() const { return m_code; }
    QLineEdit *textFieldPassword() const { return m_password; }
    QLineEdit *textFieldPassword2() const { return m_password2; }
    bool bReqFinished() const { return m_bReqFinished; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildViews();
    void movePanelTo(int top, double seconds);

    RAJudgement *m_judgeMent = nullptr;
    TextFieldToolBar *m_toolBar = nullptr;
    bool m_bReqFinished = true;
    QWidget *m_viewBackground = nullptr;
    QLabel *m_hint = nullptr;
    SentCodeNote *m_codeNote = nullptr; // the sent code's words in the hint
    QWidget *m_titleBar = nullptr;
    QPushButton *m_btnSecurityCode = nullptr;
    QPushButton *m_registerBtn = nullptr;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_password2 = nullptr;
    QPointer<QMXHttpRequest> m_request;
};
