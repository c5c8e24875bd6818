/*
 * Runs the form that sets a new password for a phone account with the help of an SMS code.
 * getSecurityCode has m_judgeMent check the number and request the code; confirm runs all the
 * checks, locks the button and sends the reset. The reply ends in one of two callbacks, and both
 * release that lock. An accepted reset also updates the stored login and opens an alert whose
 * second button leaves the screen. The number and digest wait in members between request and
 * reply.
 */
#include "account/ForgotPassword.h"

#include "account/LoginSQLModel.h"
#include "account/SentCodeNote.h"
#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "net/NetWorkManage.h"
#include "platform/AlertView.h"
#include "platform/View.h"

#include <QLineEdit>
#include <QPushButton>

#include <utility>

ForgotPassword::ForgotPassword(QWidget *parent) : AccountFormScreen(parent) {}

ForgotPassword::~ForgotPassword()
{
    // The checker goes with the screen (a child): its timer stops, its code request is cancelled.
    if (m_judgeMent)
        m_judgeMent->setRaDelegate(nullptr);
    // The alert is created without a parent, so it may still be open when the screen goes;
    // emptying its callback cuts the link. The QPointer reads as null if the alert was destroyed
    // earlier.
    if (m_alert)
        m_alert->setClickedCallback({});
}

int ForgotPassword::panelTopForTag(int tag) const
{
    switch (tag) {
    case PhoneTag:
        return PanelBase;
    case CodeTag:
        return PanelBase - 64;
    case PasswordTag:
        return PanelBase - 80;
    case Password2Tag:
        return PanelBase - 96;
    default:
        return -1;
    }
}

void ForgotPassword::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    buildForm(QStringLiteral("找回密码"));
    QLineEdit *phone = addField(QStringLiteral("手机号码"), 0);
    phone->setObjectName(QStringLiteral("textFieldRegisterAccount"));
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    QLineEdit *code = addField(QStringLiteral("短信验证码"), 1, codeFieldWidth());
    code->setObjectName(QStringLiteral("textFieldSecurityCode"));
    code->setInputMethodHints(Qt::ImhDigitsOnly);
    addField(QStringLiteral("新密码（6-15位数字字母）"), 2, 0, true)->setObjectName(QStringLiteral("textFieldPassword"));
    addField(QStringLiteral("再次输入新密码"), 3, 0, true)->setObjectName(QStringLiteral("textFieldPassword2"));

    // Row 1 puts the button on the same line as the code field, which was given codeFieldWidth()
    // instead of the full width to leave room for it.
    m_btnSecurityCode = addCodeButton(1);
    m_btnSecurityCode->setObjectName(QStringLiteral("btnSecurityCode"));
    connect(m_btnSecurityCode, &QPushButton::clicked, this, &ForgotPassword::getSecurityCode);

    m_confirmBtn = addActionButton(QStringLiteral("确定"), 4);
    m_confirmBtn->setObjectName(QStringLiteral("confirmButton"));
    connect(m_confirmBtn, &QPushButton::clicked, this, &ForgotPassword::confirm);
    m_codeNote = addSentCodeNote(code, 4);

    setCanDragBack(false);
    m_judgeMent = new RAJudgement(this);
    m_judgeMent->setRaDelegate(this);
    makeToolBar();
}

// ---- actions ----

void ForgotPassword::getSecurityCode()
{
    QLineEdit *phone = textFieldRegisterAccount();
    if (!m_judgeMent->judgePhoneNum(phone->text()))
        return;
    m_judgeMent->getSecurityCodeForPwdAndControlBtn(m_btnSecurityCode, phone->text());
    // Reached only once the number has passed the check, so a rejected number keeps the cursor in
    // the field for correction.
    if (phone->hasFocus())
        phone->clearFocus();
}

void ForgotPassword::confirm()
{
    if (m_resetting)
        return; // the button waits for the reply of the reset in flight
    const QString phone = textFieldRegisterAccount()->text();
    const QString code = textFieldSecurityCode()->text();
    const QString password = textFieldPassword()->text();
    if (!m_judgeMent->judgePhoneNum(phone) || !m_judgeMent->judgeSecurityCode(code)
        || !m_judgeMent->judgePassword(password, textFieldPassword2()->text()))
        return;
    // The lock, the kept values and the progress display are all set before the request goes out,
    // because the reply callbacks undo them. Set afterwards, a failure reported from inside the
    // call would leave the button disabled for good.
    m_resetting = true;
    m_confirmBtn->setEnabled(false);
    // The fields stay editable while the request is out. Keeping what was sent means that a number
    // changed in the meantime cannot redirect the update of the stored login to another account.
    m_resetPhone = phone;
    m_resetDigest = CommonUtil::getMD5(password);
    showProgressDefaultText();
    // A request that cannot be sent still ends in the fail callback.
    NetWorkManage::shareSingleNetWork()->reqForgotPasswordUpdatePwd(this, phone, code, m_resetDigest,
                                                                     &ForgotPassword::reqForgotPasswordFinished,
                                                                     &ForgotPassword::reqForgotPasswordFailed);
}

void ForgotPassword::goBackPressed()
{
    goBack();
}

void ForgotPassword::viewTouchDown()
{
    backgroundTouch();
}

// ---- fields ----

bool ForgotPassword::textFieldShouldReturn(QLineEdit *field)
{
    // Each of the four fields keeps the keyboard; a fifth would start the reset.
    const int tag = ui::tag(field);
    if (QLineEdit *same = fieldWithTag(tag))
        same->setFocus();
    else if (tag == 5)
        confirm();
    return true;
}

// ---- the checker ----

void ForgotPassword::RAShowToast(const QString &text)
{
    if (!text.isEmpty())
        showToastCenter(text);
}

void ForgotPassword::RAShowHud()
{
    showProgressDefaultText();
}

void ForgotPassword::RAHideHud()
{
    dismissProgress();
}

void ForgotPassword::RASecurityCodeSent(const QString &message)
{
    m_codeNote->show(message);
}

// ---- the reset ----

void ForgotPassword::endReset()
{
    // Undoes the lock taken in confirm. Each way a reset can end has to come through here, or
    // confirm would return early from then on.
    m_resetting = false;
    if (m_confirmBtn)
        m_confirmBtn->setEnabled(true);
}

void ForgotPassword::reqForgotPasswordFinished(const QVariant &reply)
{
    dismissProgress();
    endReset();
    // The exchange takes both values and empties the members in one step, so a refused reset
    // leaves no digest behind either.
    const QString digest = std::exchange(m_resetDigest, QString());
    const QString phone = std::exchange(m_resetPhone, QString());
    // A reply that arrived can still be a refusal. Returning here keeps the stored login on its
    // old digest and leaves the typed fields alone.
    if (!QMXBaseParserJson::parseBaseIsOk(reply)) {
        showToastCenter(FailedText);
        return;
    }
    // The stored phone account of that number signs in with the new password from now on.
    LoginSQLModel::updatePasswordDigestForAccount(phone, digest);
    const QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("message"));
    // An alert left from an earlier successful reset is closed before the new one replaces it in
    // m_alert. Index -1 belongs to no button, so it cannot count as the choice to go back.
    if (m_alert)
        m_alert->dismissWithClickedButtonIndex(-1, false);
    // The server's message fills %1: "OK" gives "OK 请返回并登录".
    m_alert = new ui::AlertView(AlertTitle, AlertMessage.arg(message), StayTitle, {BackTitle});
    m_alert->setObjectName(QStringLiteral("resetAlert"));
    const QPointer<ForgotPassword> self(this);
    m_alert->setClickedCallback([self](ui::AlertView &, int index) {
        if (self)
            self->alertViewClickedButtonAtIndex(index);
    });
    m_alert->show();
}

void ForgotPassword::reqForgotPasswordFailed(const QMXHttpError &error)
{
    // The cause of a transport failure is not shown; the user reads the same FailedText as for a
    // refusal and can press the button again.
    Q_UNUSED(error);
    m_resetDigest.clear();
    m_resetPhone.clear();
    endReset();
    showToastCenter(FailedText);
    dismissProgress();
}

void ForgotPassword::alertViewClickedButtonAtIndex(int index)
{
    // "确定" (the cancel button, 0) closes the alert only; "确定并返回" leaves.
    if (index == 1)
        goBack();
}
