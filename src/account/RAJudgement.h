#pragma once

// The input checks of the account screens and the SMS code with its countdown.
//
// Each check answers whether the text passes; on failure it hands a fixed message to the delegate,
// which shows it as a toast, and the caller stops. A pattern must match the whole text.
//
// Asking for a code disables the asking button, greys its title and starts a 60-second countdown
// ("剩余%ld秒" from the first tick on, one tick a second); the 61st tick, a refused reply or a
// transport failure puts the button back at rest (enabled, white title "获取验证码"). A successful
// reply leaves the countdown running. The tick is public so that tests can step it.
//
// The delegate is not owned and is guarded: once a delegate screen is destroyed nothing reaches it.
// Freeing the checker stops its timer and cancels its code request; the button is not owned
// either, and a button destroyed meanwhile is simply let go.
#include "account/GuardedDelegate.h"
#include "core/QMXBaseObj.h"

#include <QAbstractButton>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QVariant>

class QTimer;
struct QMXHttpError;

class RAJudgementDelegate {
public:
    virtual ~RAJudgementDelegate() = default;
    virtual void RAShowToast(const QString &text) = 0;
    virtual void RAShowHud() {}
    virtual void RAHideHud() {}
    // A code was sent; `message` is what the server said about it (the stand-in names the code in
    // it, as no SMS goes out).
    virtual void RASecurityCodeSent(const QString &message) { Q_UNUSED(message); }
};

class RAJudgement : public QMXBaseObj {
    Q_OBJECT
public:
    static constexpr qint64 CountdownSeconds = 60;
    static constexpr int TickMs = 1000;

    static inline const QString UserNameEmptyText = QStringLiteral("请输入姓名!");
    static inline const QString UserNameWrongText = QStringLiteral("请使用2-5个中文字符且不能带空格作为姓名");
    static inline const QString PhoneEmptyText = QStringLiteral("请输入手机号码!");
    static inline const QString PhoneWrongText = QStringLiteral("手机号码格式不正确，请检查!");
    static inline const QString CodeEmptyText = QStringLiteral("请输入验证码!");
    static inline const QString CodeWrongText = QStringLiteral("验证码为4为数字!");
    static inline const QString PasswordEmptyText = QStringLiteral("请输入密码!");
    static inline const QString PasswordMismatchText = QStringLiteral("两次密码不一样，请重新输入!");
    static inline const QString PasswordWrongText = QStringLiteral("密码为6-15位数字字母，请检查!");
    static inline const QString RestTitle = QStringLiteral("获取验证码");
    static inline const QString CountingTitle = QStringLiteral("剩余%1秒");
    // The title colours of the code button: at rest and while counting.
    static QColor restTitleColor();
    static QColor countingTitleColor();

    explicit RAJudgement(QObject *parent = nullptr);
    ~RAJudgement() override;

    RAJudgementDelegate *raDelegate() const { return m_delegate.get(); }
    void setRaDelegate(RAJudgementDelegate *delegate) { m_delegate.set(delegate); }

    bool judgeUserName(const QString &name);
    bool judgePhoneNum(const QString &phone);
    bool judgeSecurityCode(const QString &code);
    // Whether the text is a whole code (four digits), without a word to the delegate.
    static bool isSecurityCode(const QString &code);
    bool judgePassword(const QString &password, const QString &password2);
    // Whether a server text stands for nothing: exactly "null", "NULL" or "(null)".
    static bool isContainNull(const QString &text);

    // Asks for a registration code (or a password-reset code) for the number and counts the
    // button down. The number is not checked here: the caller does that first.
    void getSecurityCodeAndControlBtn(QAbstractButton *button, const QString &phoneNum);
    void getSecurityCodeForPwdAndControlBtn(QAbstractButton *button, const QString &phoneNum);

    // The request's callbacks.
    void reqPhoneSecurityCodeFinished(const QVariant &reply);
    void reqPhoneSecurityCodeFailed(const QMXHttpError &error);
    // One second of the countdown.
    void countDownTheGetSecurityCodeBtn();
    // The button back at rest.
    void displaySecurityCodeBtn();

    QAbstractButton *securityCodeBtn() const { return m_button; }
    QTimer *myTimer() const { return m_timer; }
    qint64 timeCounter() const { return m_timeCounter; }
    bool isCounting() const { return m_timer != nullptr; }
    // The title colour a button was given here.
    static QColor titleColor(const QAbstractButton *button);

private:
    void startCountdown(QAbstractButton *button);
    void stopTimer();
    void showToast(const QString &text);
    static void setTitleColor(QAbstractButton *button, const QColor &color);

    GuardedDelegate<RAJudgementDelegate> m_delegate;
    QPointer<QAbstractButton> m_button;
    QTimer *m_timer = nullptr;
    qint64 m_timeCounter = CountdownSeconds;
};
