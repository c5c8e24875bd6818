#pragma once

#include "core/QMXBaseObj.h"
#include "core/QMXUser.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

struct QMXHttpError;
class QMXHttpRequest;

// What a sign-in model tells the screen that owns it. Every method has an empty default, so a
// screen answers only what it needs. The delegate is not owned; when it is a QObject the model
// stops calling it once it is destroyed.
class LoginBaseDelegate {
public:
    virtual ~LoginBaseDelegate() = default;
    // A login request is about to be sent.
    virtual void LBRequestStart() {}
    // Its reply arrived (before it is examined).
    virtual void LBRequestFinished() {}
    // It failed in transport (no connection, time-out, a body that is no JSON).
    virtual void LBRequestFaild() {}
    // Signed in; the first-login steps are done.
    virtual void LBLoginInto(const QMXUser &user) { Q_UNUSED(user); }
    // Signed in; the first-login steps are still to do.
    virtual void LBFristLoginHasID(const QMXUser &user) { Q_UNUSED(user); }
    // A Sina Weibo, QQ or WeChat account that the server does not know yet: registration follows.
    // `user` is the root controller's user carrying that account and secret.
    virtual void LBFristLogin(const QMXUser &user) { Q_UNUSED(user); }
    // The sign-in was refused and the stored login removed.
    virtual void LBLoginOut() {}
};

// The sign-in model of every account type: sends the login request ("user/mobilelogin", method
// "login"), turns the reply into the signed-in user, writes the stored login (LoginSQLModel),
// signs the user in to the session (the root controller's user) and tells its delegate which way
// the user goes next. The start screen and the login screen each own one, as a child, with
// themselves as delegate.
//
// - One login at a time: a login asked for while a request is outstanding changes nothing.
// - The password is sent as given: a phone account's is already its password digest (the login
//   screen makes it where the password is typed), a third-party account's is its token.
// - Freeing the model cancels its request; no reply reaches a freed model.
// - The query carries the digest; like every request it reaches no log and no disk cache.
// - A reply of the wrong shape ("user" not an object, "isRegist" not a boolean, a "sessionid" that
//   is not a text, a user id that is not a plain number) changes nothing stored and toasts
//   "登录失败", as a transport failure does.
class LoginBase : public QMXBaseObj {
    Q_OBJECT
public:
    explicit LoginBase(QObject *parent = nullptr);
    ~LoginBase() override;

    LoginBaseDelegate *lbDelegate() const;
    // Not owned.
    void setLbDelegate(LoginBaseDelegate *delegate);

    // Starts a login (type "mb", "sinawb", "qq" or "weixin"; sessionGet 1: the server issues a new
    // session id, 0: the stored session is kept). The authorisation event of a third-party type
    // is reported on every call.
    void loginByType(const QString &type, const QString &account, const QString &password, int sessionGet);

    // The request's callbacks.
    void requestLoginFinished(const QVariant &reply);
    void requestLoginFailed(const QMXHttpError &error);

    // True when no login request is outstanding.
    bool bReqFinished() const { return m_bReqFinished; }
    QString currentAccount() const { return m_currentAccount; }
    QString currentType() const { return m_currentType; }
    int currentSessionGet() const { return m_currentSessionGet; }

    // Reads the stored login; when it has a user id makes that user the root controller's user
    // (signed in to the session) and answers true; otherwise answers false and changes nothing.
    bool getUserLoginInfoFromSQL();
    // The root controller's user becomes `user` (signed in to the session); null is ignored.
    static void setRootLoginUser(std::shared_ptr<QMXUser> user);
    static void setRootLoginUser(const QMXUser &user);
    // The root controller's user, the record the session shares (a change to it is what the
    // program reads from then on); when there is none, a new empty user becomes it first.
    static std::shared_ptr<QMXUser> getRootLoginUser();

    // The stored login removed ("myStocks" dropped from the parameter cache, the row deleted), the
    // home screen marked for reload, the root controller's user signed out (later requests carry no
    // session), the delegate told LBLoginOut.
    void logout();

    // The standard toast near the bottom of the root navigation controller's view; nothing for an
    // empty text.
    static void showToast(const QString &text);

    // The texts the model shows.
    static inline const QString LoginFailedText = QStringLiteral("登录失败");
    static inline const QString NoSuchUserText = QStringLiteral("不存在该用户");
    static inline const QString WrongPasswordText = QStringLiteral("账号或密码错误");

private:
    void finishWithBadReply();
    void notifyRequestFinished();

    LoginBaseDelegate *delegate() const;

    LoginBaseDelegate *m_lbDelegate = nullptr;
    QPointer<QObject> m_delegateObject; // the delegate as a QObject, when it is one
    bool m_delegateIsObject = false;
    QString m_currentAccount;
    QString m_currentPassword;
    QString m_currentType;
    int m_currentSessionGet = 1;
    bool m_bReqFinished = true;
    QPointer<QMXHttpRequest> m_request;
};
