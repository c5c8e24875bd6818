#pragma once

#include "account/GuardedDelegate.h"
#include "core/QMXBaseObj.h"
#include "core/QMXUser.h"

#include <QVariantMap>

#include <memory>

// What the Sina Weibo sign-in tells its owner; every method has an empty default.
class SinaWeiboLoginDelegate {
public:
    virtual ~SinaWeiboLoginDelegate() = default;
    // The record carries the uid (userAccount, wbUid) and the access token (password, wbToken).
    virtual void sinaWeiboLoginFinish(const std::shared_ptr<QMXUser> &user) { Q_UNUSED(user); }
    virtual void sinaweiboLogInDidCancel() {}
    virtual void sinaweiboLogInDidFailWithError() {}
    virtual void sinaweiboAccessTokenInvalidOrExpired() {}
};

// Gets a Sina Weibo account's uid and access token from the Weibo service. One object serves the
// whole program: the application delegate keeps it (QMXAppDelegate::setSinaweibo) and hands it
// each Weibo reply through didReceiveWeiboResponse(); whichever screen used it last is its delegate.
//
// An authorisation answer is read by its status code: 0 signed in, -1 and -4 cancelled, -2, -8
// and -99 failed, -3 the token invalid or expired, anything else nothing. A request the service
// cannot send (not installed, too old) ends as failed. The record is the object's own (a copy of
// what loginWithUserInfo() is given); tokens are never logged.
class SinaWeiboLogin : public QMXBaseObj {
    Q_OBJECT
public:
    // The redirect address registered for the program with Weibo, and the scope asked for.
    static inline const QString RedirectUri = QStringLiteral("http://www.qmxquillmarsh.com/download.html");
    static inline const QString Scope = QStringLiteral("all");

    // Registers the program's Weibo key with the Weibo service.
    explicit SinaWeiboLogin(QObject *parent = nullptr);
    ~SinaWeiboLogin() override;

    // The object the application delegate keeps, made and stored there when there is none.
    static SinaWeiboLogin *shared();

    SinaWeiboLoginDelegate *delegate() const { return m_delegate.get(); }
    // Not owned.
    void setDelegate(SinaWeiboLoginDelegate *delegate) { m_delegate.set(delegate); }

    // Starts with a copy of `user` (a new record of type "sinawb" for null), then login().
    void loginWithUserInfo(const QMXUser *user);
    // Asks the Weibo service for an authorisation.
    void login();

    // A Weibo reply as the application delegate hands it: {"url", "action", "fields"}; only
    // authorisation answers ("response" with a "statusCode") are acted on.
    Q_INVOKABLE void didReceiveWeiboResponse(const QVariantMap &response);
    // An authorisation answer.
    void handleStatus(int statusCode, const QString &uid, const QString &accessToken);

    std::shared_ptr<QMXUser> userInfo() const { return m_userInfo; }
    QString sinaWeiboOpenId() const { return m_sinaWeiboOpenId; }
    bool hasAccessToken() const { return !m_sinaWeiboAccessToken.isEmpty(); }

private:
    GuardedDelegate<SinaWeiboLoginDelegate> m_delegate;
    std::shared_ptr<QMXUser> m_userInfo;
    QString m_sinaWeiboOpenId;
    QString m_sinaWeiboAccessToken;
};
