#pragma once

#include "account/GuardedDelegate.h"

#include <QObject>
#include <QStringList>

namespace platform {
struct SocialReply;
}

// What the QQ sign-in reports to its session delegate; every method has an empty default.
class TencentQQLoginDelegate {
public:
    virtual ~TencentQQLoginDelegate() = default;
    // Signed in: the open id and access token are the object's.
    virtual void tencentDidLogin() {}
    // The user did not sign in (cancelled or refused).
    virtual void tencentDidNotLogin(bool cancelled) { Q_UNUSED(cancelled); }
    // QQ could not be reached.
    virtual void tencentDidNotNetWork() {}
    virtual void tencentDidLogout() {}
};

// The sign-in object of the QQ service: made with the program's QQ application id, kept by the
// application delegate (QMXAppDelegate::setTencentOAuth), it asks the QQ app for an authorisation
// with a list of permissions and reads QQ's replies ("tencent<app id>://qzapp?...") into one of
// four reports: signed in ("openid" and "access_token"), not signed in ("error=cancel"), no
// network ("error=network", or a request the QQ service cannot send), signed out ("logout").
// Tokens are never logged.
class TencentQQLogin : public QObject {
    Q_OBJECT
public:
    // The permissions asked of the QQ app, in this order.
    static const QStringList &permissions();

    explicit TencentQQLogin(const QString &appId, QObject *parent = nullptr);
    ~TencentQQLogin() override;

    // The object the application delegate keeps, made and stored there when there is none.
    static TencentQQLogin *shared(const QString &appId);

    QString appId() const { return m_appId; }
    TencentQQLoginDelegate *sessionDelegate() const { return m_delegate.get(); }
    // Not owned.
    void setSessionDelegate(TencentQQLoginDelegate *delegate) { m_delegate.set(delegate); }

    // Asks the QQ app (not the browser) for the permissions; a request that cannot be sent is
    // reported as no network.
    void authorize(const QStringList &permissions);

    QString openId() const { return m_openId; }
    QString accessToken() const { return m_accessToken; }
    bool isAuthorizing() const { return m_pending; }

    // A reply of the QQ service.
    void handleReply(const platform::SocialReply &reply);

private:
    QString m_appId;
    GuardedDelegate<TencentQQLoginDelegate> m_delegate;
    QString m_openId;
    QString m_accessToken;
    bool m_pending = false; // an authorisation is waiting for QQ's answer
};
