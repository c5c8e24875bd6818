/*
 * Runs the form that binds a phone number to the signed-in account. viewDidLoad builds the fields
 * and two helpers: m_judgeMent checks the input and asks for the SMS code, m_maModel sends the
 * bind. Both report back through the RA and MA callbacks, which show their toasts and progress on
 * this screen. The button handlers use pointers that viewDidLoad sets, so it has to run before
 * them.
 */
#include "account/BindingPhone.h"

#include "account/SentCodeNote.h"
#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "platform/View.h"

#include <QLineEdit>
#include <QPushButton>

BindingPhone::BindingPhone(QWidget *parent) : AccountFormScreen(parent) {}

// Qt deletes the two children later, in the base class destructor, when the BindingPhone part is
// already gone, so they must lose their delegate here. The null checks cover a screen destroyed
// before viewDidLoad ran.
BindingPhone::~BindingPhone()
{
    // Both go with the screen (children); nothing they still have outstanding reaches it.
    if (m_judgeMent)
        m_judgeMent->setRaDelegate(nullptr);
    if (m_maModel)
        m_maModel->setMaDelegate(nullptr);
}

int BindingPhone::panelTopForTag(int tag) const
{
    switch (tag) {
    case AccountTag:
    case PasswordTag:
        return PanelBase;
    case Password2Tag:
        return PanelBase - 50;
    case CodeTag:
        return PanelBase - 100;
    default:
        return -1;
    }
}

void BindingPhone::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad();
    buildForm(QStringLiteral("绑定手机"));
    // Rows count from 0 but the tags used for lookup count from 1: row 0 is AccountTag 1 and row 3
    // is CodeTag 4.
    QLineEdit *phone = addField(QStringLiteral("手机号码"), 0);
    phone->setObjectName(QStringLiteral("accountTextField"));
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    addField(QStringLiteral("密码（6-15位数字字母）"), 1, 0, true)->setObjectName(QStringLiteral("passwordTextField"));
    addField(QStringLiteral("再次输入密码"), 2, 0, true)->setObjectName(QStringLiteral("passwordTextField2"));
    QLineEdit *code = addField(QStringLiteral("短信验证码"), 3, codeFieldWidth());
    code->setObjectName(QStringLiteral("securityCodeTextField"));
    code->setInputMethodHints(Qt::ImhDigitsOnly);
    m_securityCodeBtn = addCodeButton(3);
    m_securityCodeBtn->setObjectName(QStringLiteral("securityCodeBtn"));
    connect(m_securityCodeBtn, &QPushButton::clicked, this, &BindingPhone::getSecurityCode);
    m_bindBtn = addActionButton(QStringLiteral("绑定"), 4);
    m_bindBtn->setObjectName(QStringLiteral("bindButton"));
    connect(m_bindBtn, &QPushButton::clicked, this, &BindingPhone::confirmBinding);
    m_codeNote = addSentCodeNote(code, 4);

    m_judgeMent = new RAJudgement(this);
    m_judgeMent->setRaDelegate(this);
    m_maModel = new ManageAccountModel(this);
    m_maModel->setMaDelegate(this);
    makeToolBar();
}

// ---- actions ----

void BindingPhone::getSecurityCode()
{
    backgroundViewTouch();
    const QString phone = accountTextField()->text();
    if (!m_judgeMent->judgePhoneNum(phone))
        return;
    m_judgeMent->getSecurityCodeAndControlBtn(m_securityCodeBtn, phone);
}

void BindingPhone::confirmBinding()
{
    backgroundViewTouch();
    const QString phone = accountTextField()->text();
    const QString code = securityCodeTextField()->text();
    const QString password = passwordTextField()->text();
    if (!m_judgeMent->judgePhoneNum(phone) || !m_judgeMent->judgeSecurityCode(code)
        || !m_judgeMent->judgePassword(password, passwordTextField2()->text()))
        return;
    // user() may return null; the model then gets an empty user id instead of the code reading
    // through a null pointer.
    const QMXUser *me = user();
    // One bind at a time: the model sends nothing while one is outstanding.
    m_maModel->bindingPhone(phone, CommonUtil::getMD5(password), me ? me->userId : QString(), code);
}

void BindingPhone::backgroundViewTouch()
{
    backgroundTouch();
}

void BindingPhone::gobackPressed()
{
    goBack();
}

// ---- fields ----

bool BindingPhone::textFieldShouldReturn(QLineEdit *field)
{
    // Return in field 2 looks up tag 3 and moves the focus there. The code field is tested first
    // because no field follows it.
    const int tag = ui::tag(field);
    if (tag == CodeTag)
        confirmBinding();
    else if (QLineEdit *next = fieldWithTag(tag + 1))
        next->setFocus();
    return true;
}

// ---- the checker ----

void BindingPhone::RAShowToast(const QString &text)
{
    // An empty text from the checker is dropped, so no blank toast appears; the model's texts in
    // MAShowToast are shown unfiltered.
    if (!text.isEmpty())
        showToastCenter(text);
}

void BindingPhone::RAShowHud()
{
    showProgressDefaultText();
}

void BindingPhone::RAHideHud()
{
    dismissProgress();
}

void BindingPhone::RASecurityCodeSent(const QString &message)
{
    m_codeNote->show(message);
}

// ---- the model ----

void BindingPhone::MAShowToast(const QString &text)
{
    showToastCenter(text);
}

void BindingPhone::MAShowHud()
{
    showProgressDefaultText();
}

void BindingPhone::MAHideHud()
{
    dismissProgress();
}

void BindingPhone::MABindSuccess()
{
    // Stored at once rather than when the delay ends, so the list is still marked for a refresh if
    // the user goes back by hand within the 1000 ms.
    putValueToParamDictionary(ManageAccountModelDict, QStringLiteral("1"), ManageAccountModel::NeedRefreshKey);
    m_closing = true;
    m_bindBtn->setEnabled(false); // bound: nothing more to send before the screen closes
    goBackLater(CloseDelayMs);
}
