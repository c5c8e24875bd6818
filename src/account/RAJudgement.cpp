/*
 * Checks the text typed on the account screens and runs the SMS code request together with the
 * countdown on its button. The judge methods stop at the first rule broken, send one text to the
 * delegate and return false. Both code requests go through startCountdown, which replaces the
 * timer before the request leaves, and both share the same two reply handlers. The timer pointer
 * doubles as the counting flag, so stopTimer has to clear it, while displaySecurityCodeBtn
 * restores the button separately.
 */
#include "account/RAJudgement.h"

#include "account/RegisterViews.h"

#include "core/MTADataStatistics.h"
#include "core/QMXBaseParserJson.h"
#include "net/NetWorkManage.h"
#include "platform/Palette.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Whole-text patterns: the anchors make a partial match fail.
bool matchesWhole(const QString &pattern, const QString &text)
{
    // anchoredPattern wraps the pattern in a group between \A and \z, so unlike with "$" even a
    // trailing newline makes the match fail.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.match(text).hasMatch();
}

const char *const kTitleColorProperty = "qmxTitleColor";

} // namespace

QColor RAJudgement::restTitleColor()
{
    return ui::colors::white;
}

QColor RAJudgement::countingTitleColor()
{
    return registerviews::colors::codeButtonCountingText;
}

RAJudgement::RAJudgement(QObject *parent) : QMXBaseObj(parent) {}

RAJudgement::~RAJudgement()
{
    // The request is cancelled by the base; the timer goes with this object.
    stopTimer();
}

void RAJudgement::showToast(const QString &text)
{
    if (RAJudgementDelegate *d = m_delegate.get())
        d->RAShowToast(text);
}

bool RAJudgement::judgeUserName(const QString &name)
{
    if (name.isEmpty()) {
        showToast(UserNameEmptyText);
        return false;
    }
    // A space, a Latin letter or a sixth character fails the whole name, since each character must
    // lie between U+4E00 and U+9FA5.
    if (!matchesWhole(QStringLiteral("[\\x{4E00}-\\x{9FA5}]{2,5}"), name)) {
        showToast(UserNameWrongText);
        return false;
    }
    return true;
}

bool RAJudgement::judgePhoneNum(const QString &phone)
{
    if (phone.isEmpty()) {
        showToast(PhoneEmptyText);
        return false;
    }
    if (!matchesWhole(QStringLiteral("[1+][0-9]{10}"), phone)) {
        showToast(PhoneWrongText);
        return false;
    }
    return true;
}

bool RAJudgement::judgeSecurityCode(const QString &code)
{
    if (code.isEmpty()) {
        showToast(CodeEmptyText);
        return false;
    }
    if (!isSecurityCode(code)) {
        showToast(CodeWrongText);
        return false;
    }
    return true;
}

bool RAJudgement::isSecurityCode(const QString &code)
{
    return matchesWhole(QStringLiteral("[0-9]{4}"), code);
}

bool RAJudgement::judgePassword(const QString &password, const QString &password2)
{
    if (password.isEmpty() || password2.isEmpty()) {
        showToast(PasswordEmptyText);
        return false;
    }
    if (password != password2) {
        showToast(PasswordMismatchText);
        return false;
    }
    // Equality was settled above, so testing the first password covers both.
    if (!matchesWhole(QStringLiteral("[A-Za-z0-9]{6,15}"), password)) {
        showToast(PasswordWrongText);
        return false;
    }
    return true;
}

bool RAJudgement::isContainNull(const QString &text)
{
    // Only a text that is nothing but the word: a name that merely contains the letters is a name.
    return text == QLatin1String("null") || text == QLatin1String("NULL") || text == QLatin1String("(null)");
}

// The colour is kept twice: the palette draws it, and the property lets titleColor() read back
// exactly what was set here.
void RAJudgement::setTitleColor(QAbstractButton *button, const QColor &color)
{
    button->setProperty(kTitleColorProperty, color);
    QPalette pal = button->palette();
    pal.setColor(QPalette::ButtonText, color);
    // The button is disabled while it counts, so the Disabled group must carry the colour too.
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, color);
    button->setPalette(pal);
}

QColor RAJudgement::titleColor(const QAbstractButton *button)
{
    // A button never coloured here has no such property, which yields an invalid QColor, as does a
    // null button.
    return button ? button->property(kTitleColorProperty).value<QColor>() : QColor();
}

void RAJudgement::startCountdown(QAbstractButton *button)
{
    // A timer still running from an earlier request goes first; otherwise two would lower the same
    // counter.
    stopTimer();
    m_button = button;
    if (button) {
        button->setEnabled(false);
        setTitleColor(button, countingTitleColor());
    }
    m_timeCounter = CountdownSeconds;
    m_timer = new QTimer(this);
    m_timer->setInterval(TickMs);
    connect(m_timer, &QTimer::timeout, this, &RAJudgement::countDownTheGetSecurityCodeBtn);
    m_timer->start();
    if (RAJudgementDelegate *d = m_delegate.get())
        d->RAShowHud();
}

void RAJudgement::getSecurityCodeAndControlBtn(QAbstractButton *button, const QString &phoneNum)
{
    startCountdown(button);
    NetWorkManage::shareSingleNetWork()->reqPhoneSecurityCode(this, phoneNum, &RAJudgement::reqPhoneSecurityCodeFinished,
                                                             &RAJudgement::reqPhoneSecurityCodeFailed);
}

void RAJudgement::getSecurityCodeForPwdAndControlBtn(QAbstractButton *button, const QString &phoneNum)
{
    startCountdown(button);
    NetWorkManage::shareSingleNetWork()->reqPhoneSecurityCodeForPwd(
        this, phoneNum, &RAJudgement::reqPhoneSecurityCodeFinished, &RAJudgement::reqPhoneSecurityCodeFailed);
}

void RAJudgement::reqPhoneSecurityCodeFinished(const QVariant &reply)
{
    const bool success = QMXBaseParserJson::parseBaseIsOk(reply);
    const QString message = QMXBaseParserJson::stringParser(reply, QStringLiteral("message"));
    if (success) {
        MTADataStatistics::trackCustomKeyValueEvent(
            QStringLiteral("MTAPhoneRegReqSucCode"),
            QVariantMap{{QStringLiteral("ClickType"), QStringLiteral("(4-3-3)获取验证码成功")}});
    } else {
        // The counter keeps its value; the next request starts again from 60.
        stopTimer();
        displaySecurityCodeBtn();
    }
    if (RAJudgementDelegate *d = m_delegate.get()) {
        d->RAHideHud();
        d->RAShowToast(message);
        // The message is shown for either outcome, but only an accepted request is reported as a
        // sent code.
        if (success)
            d->RASecurityCodeSent(message);
    }
}

void RAJudgement::reqPhoneSecurityCodeFailed(const QMXHttpError &error)
{
    Q_UNUSED(error);
    stopTimer();
    displaySecurityCodeBtn();
    if (RAJudgementDelegate *d = m_delegate.get())
        d->RAHideHud();
}

// The title is written before the counter drops: the first tick shows 60 and leaves 59, the 60th
// shows 1 and leaves 0, and the next one takes the path below.
void RAJudgement::countDownTheGetSecurityCodeBtn()
{
    if (m_timeCounter != 0) {
        if (m_button)
            m_button->setText(CountingTitle.arg(m_timeCounter));
        --m_timeCounter;
        return;
    }
    displaySecurityCodeBtn();
    stopTimer();
    m_timeCounter = CountdownSeconds;
}

void RAJudgement::displaySecurityCodeBtn()
{
    // The button is held by a QPointer, which turns null when the button is destroyed during the
    // count.
    if (!m_button)
        return;
    m_button->setEnabled(true);
    setTitleColor(m_button, restTitleColor());
    m_button->setText(RestTitle);
}

void RAJudgement::stopTimer()
{
    if (!m_timer)
        return;
    m_timer->stop();
    delete m_timer;
    // isCounting() tests this pointer, so it must be null once the timer is deleted.
    m_timer = nullptr;
}
