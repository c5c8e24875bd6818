/*
 * Turns three password fields into one change request and carries its result into the saved
 * sign-in data. A submit checks the texts through an RAJudgement, which reports a broken rule back
 * via RAShowToast, and then sends the MD5 digests. Between request and reply the new digest waits
 * in m_newDigest: the success handler takes it out and stores it only for tag 0, the failure
 * handler drops it. Both handlers end the progress display and enable the button again.
 */
#include "account/ModifyPassword.h"

#include "account/LoginSQLModel.h"
#include "account/OpenPlatformReplies.h"
#include "core/CommonUtil.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "net/NetWorkManage.h"
#include "platform/View.h"

#include <QLineEdit>
#include <QPushButton>

#include <utility>

ModifyPassword::ModifyPassword(QWidget *parent) : AccountFormScreen(parent) {}

ModifyPassword::~ModifyPassword()
{
    // The checker is a child of this screen and is deleted only by the base destructor, when the
    // delegate part of this object is already gone, so it is detached first.
    if (m_judgeMent)
        m_judgeMent->setRaDelegate(nullptr);
}

int ModifyPassword::panelTopForTag(int tag) const
{
    switch (tag) {
    case OldPasswordTag:
    case NewPasswordTag:
        return PanelBase;
    case NewPassword2Tag:
        return PanelBase - 40;
    default:
        return -1;
    }
}

void ModifyPassword::viewDidLoad()
{
    QMXBaseViewController::viewDidLoad(); // the swipe-back stays allowed
    buildForm(QStringLiteral("修改密码"));
    addField(QStringLiteral("原密码"), 0, 0, true)->setObjectName(QStringLiteral("oldPassword"));
    addField(QStringLiteral("新密码（6-15位数字字母）"), 1, 0, true)->setObjectName(QStringLiteral("textFieldNewPassword"));
    addField(QStringLiteral("再次输入新密码"), 2, 0, true)->setObjectName(QStringLiteral("textFieldNewPassword2"));
    m_commitBtn = addActionButton(QStringLiteral("确定"), 3);
    m_commitBtn->setObjectName(QStringLiteral("commitBtn"));
    connect(m_commitBtn, &QPushButton::clicked, this, &ModifyPassword::commitModifyPassword);
    makeToolBar();
}

void ModifyPassword::viewDidAppear(bool animated)
{
    AccountFormScreen::viewDidAppear(animated);
    if (QLineEdit *field = oldPassword())
        field->setFocus();
}

// ---- actions ----

void ModifyPassword::commitModifyPassword()
{
    // A checker lives for one submit.
    if (m_judgeMent) {
        // deleteLater leaves the old checker alive until the event loop runs; detached, it can no
        // longer show a toast here.
        m_judgeMent->setRaDelegate(nullptr);
        m_judgeMent->deleteLater();
    }
    m_judgeMent = new RAJudgement(this);
    m_judgeMent->setRaDelegate(this);
    const QString old = oldPassword()->text();
    const QString fresh = textFieldNewPassword()->text();
    // The old password passes the same rule as a new one: given twice, only the rule can fail.
    if (!m_judgeMent->judgePassword(old, old) || !m_judgeMent->judgePassword(fresh, textFieldNewPassword2()->text()))
        return;
    const QMXUser *me = user();
    // Off until one of the two handlers runs: a second submit would overwrite m_newDigest while
    // the first reply is still due.
    m_commitBtn->setEnabled(false);
    // Taken from the checked text now, because the field may hold something else by the time the
    // reply comes.
    m_newDigest = CommonUtil::getMD5(fresh);
    showProgressDefaultText();
    NetWorkManage::shareSingleNetWork()->reqModifyPassword(this, me ? me->userId : QString(), CommonUtil::getMD5(old),
                                                           m_newDigest, &ModifyPassword::reqModifyPasswordFinished,
                                                           &ModifyPassword::reqModifyPasswordFailed);
}

void ModifyPassword::gobackPressed()
{
    goBack();
}

// ---- fields ----

bool ModifyPassword::textFieldShouldReturn(QLineEdit *field)
{
    // Each field keeps the keyboard.
    if (QLineEdit *same = fieldWithTag(ui::tag(field)))
        same->setFocus();
    return true;
}

// ---- the checker ----

void ModifyPassword::RAShowToast(const QString &text)
{
    showToastCenter(text);
}

// ---- the change ----

void ModifyPassword::reqModifyPasswordFinished(const QVariant &reply)
{
    dismissProgress();
    m_commitBtn->setEnabled(true);
    // Emptied whatever the answer is, so a refused change leaves no digest behind.
    const QString digest = std::exchange(m_newDigest, QString());
    // Only a "tag" that reads as a whole number counts; a missing or unreadable one is no answer.
    const std::optional<qint64> tag = openplatform::integerValue(reply.toMap().value(QStringLiteral("tag")));
    // An empty optional equals no number, so an unreadable tag passes this test and leaves at the
    // next one.
    if (tag == -1) {
        showToastCenter(WrongOldText);
        return;
    }
    if (tag != 0)
        return;
    showToastCenter(ChangedText);
    // The stored phone login (and the session's record of it) signs in with the new password.
    if (const std::shared_ptr<QMXUser> me = Session::current().user()) {
        // Only a session of type "mb" takes the digest as its password; the stored login is
        // updated for the other types too.
        if (me->type == QLatin1String("mb"))
            me->password = digest;
        LoginSQLModel::updatePasswordDigestForUser(me->userId, digest);
    }
    m_closing = true;
    goBackLater(CloseDelayMs);
}

void ModifyPassword::reqModifyPasswordFailed(const QMXHttpError &error)
{
    Q_UNUSED(error);
    m_newDigest.clear();
    m_commitBtn->setEnabled(true);
    dismissProgress();
    showToastCenter(NetworkText);
}
