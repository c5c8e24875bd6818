#pragma once

#include "account/GuardedDelegate.h"
#include "core/QMXBaseObj.h"
#include "core/QMXUser.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

struct QMXHttpError;
class QMXHttpRequest;

// What the WeChat sign-in tells its owner; both have empty defaults.
class WeiXinLoginDelegate {
public:
    virtual ~WeiXinLoginDelegate() = default;
    // A token request is about to be sent.
    virtual void weiXinLoginStart(const QMXUser *user) { Q_UNUSED(user); }
    // The record carries the open id (userAccount), the refresh token (password) and the access
    // token (weiXinAccessToken).
    virtual void weiXinLoginFinish(const std::shared_ptr<QMXUser> &user) { Q_UNUSED(user); }
};

// Gets a WeChat account's open id and tokens: reuses a stored access token when WeChat's check
// accepts it, refreshes it with the refresh token otherwise, and asks WeChat for a new
// authorisation when neither works; the code WeChat answers with is exchanged for tokens at the
// WeChat open API. The filled record goes to the delegate.
//
// - The record is the object's own: loginWithUserInfo() copies what it is given, so the signed-in
//   user is never changed behind the session's back; the owner takes the record handed back.
// - The application id is registered with the WeChat service once (the service remembers it).
// - An authorisation carries the state "QMXWeiXinState" and a random number kept process-wide; an
//   answer with another state is refused ("非法微信登陆").
// - WeChat's answers ("WeixinResp") are heard only between addWeixinNotification() and
//   removeWeixinNotification(): the owning screen listens while it shows.
// - A token request that fails in transport ends with the toast "登录失败".
// - Freeing the object cancels its requests; a delegate that is a QObject is dropped once destroyed.
// Codes and tokens are never logged.
class WeiXinLogin : public QMXBaseObj {
    Q_OBJECT
public:
    static inline const QString StatePrefix = QStringLiteral("QMXWeiXinState");
    static inline const QString Scope = QStringLiteral("snsapi_userinfo");
    static inline const QString RefusedText = QStringLiteral("你已拒绝微信授权");
    static inline const QString CancelledText = QStringLiteral("取消登录");
    static inline const QString IllegalText = QStringLiteral("非法微信登陆");
    static inline const QString FailedText = QStringLiteral("登录失败");
    static inline const QString AlertTitle = QStringLiteral("微信登陆失败");
    static inline const QString NotInstalledText = QStringLiteral("您没有安装微信,请先安装微信");
    static inline const QString TooOldText = QStringLiteral("您微信版本太低,不支持微信登陆,请安装更高版本的微信");

    explicit WeiXinLogin(QObject *parent = nullptr);
    ~WeiXinLogin() override;

    // Registers the application id when not yet done; true when WeChat is installed and supports
    // the requests.
    static bool checkWXAppInstalled();
    // The same; otherwise the alert "微信登陆失败" says why (not installed, too old) and answers false.
    static bool checkWXCanShare();
    // The state of the last authorisation asked for ("QMXWeiXinState" and its number); empty
    // before the first.
    static QString lastState();

    WeiXinLoginDelegate *delegate() const { return m_delegate.get(); }
    // Not owned.
    void setDelegate(WeiXinLoginDelegate *delegate) { m_delegate.set(delegate); }

    // Starts with a copy of `user` (a new record for null), whose type becomes "weixin": a record
    // with a refresh and an access token has the access token checked, any other asks anew.
    void loginWithUserInfo(const QMXUser *user);
    // Asks WeChat for a new authorisation (nothing, after the alert, when WeChat cannot).
    void weixinLogin();

    void addWeixinNotification();
    void removeWeixinNotification();
    bool isObservingWeixin() const { return m_observing; }
    // WeChat's answer, the "Resp" of a "WeixinResp" notification: "errCode", "state", "code".
    void weixinResq(const QVariantMap &response);

    std::shared_ptr<QMXUser> userInfo() const { return m_userInfo; }
    QString weixinCode() const { return m_weixinCode; }

private:
    void checkWeiXinTokenWithOpenId(const QString &openId, const QString &accessToken);
    void weixinCheckFinish(const QVariant &reply);
    void refreshAccessTokenWithRefreshToken(const QString &refreshToken);
    void getAccessTokenWithCode(const QString &code);
    void weixinGetTokenFinish(const QVariant &reply);
    void tokenRequestFailed(const QMXHttpError &error);
    void showToast(const QString &text);
    void track(QPointer<QMXHttpRequest> request);

    GuardedDelegate<WeiXinLoginDelegate> m_delegate;
    std::shared_ptr<QMXUser> m_userInfo;
    QString m_weixinCode;
    QPointer<QMXHttpRequest> m_request;
    bool m_observing = false;
};
