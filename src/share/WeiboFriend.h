#pragma once

#include "account/GuardedDelegate.h"
#include "account/SinaWeiboLogin.h"
#include "toolkit/WeiboFriendCheck.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QMXHttpError;

// The Sina Weibo friend helper: makes sure the signed-in user holds a usable Weibo identity before
// a share (a Weibo account's own token, or the token of the account's Weibo binding, checked with
// Weibo; otherwise the Weibo login and, for an account without binding, the question whether to
// bind), loads the user's mutual Weibo friends, and reads the address book's mobile numbers.
//
// It reports to its delegate (not owned; a QObject delegate is forgotten when destroyed) with the
// start, stop and error codes of WeiboFriendDelegate, and ends a check with
// weiboFriendLoginFinish(). Its requests go when it is freed.
class WeiboFriend : public QObject, public WeiboFriendCheck, public SinaWeiboLoginDelegate {
    Q_OBJECT
public:
    static constexpr int LoginDelayMs = 500;

    explicit WeiboFriend(WeiboFriendDelegate *delegate, QObject *parent = nullptr);
    ~WeiboFriend() override;

    WeiboFriendDelegate *delegate() const { return m_delegate.get(); }

    void sinaLoginPressed() override;
    void loadWeiboFriendHttp() override;
    std::optional<QHash<QString, QString>> allPhoneNumber() const override;

    bool isLoadFriendFinish() const { return m_isLoadFriendFinish; }
    bool bIsPhoneAndNoBind() const { return m_bIsPhoneAndNoBind; }
    QString sinaUid() const { return m_sinaUid; }
    QString sinaToken() const { return m_sinaToken; }

    // The Weibo login's answers.
    void sinaWeiboLoginFinish(const std::shared_ptr<QMXUser> &user) override;
    void sinaweiboLogInDidCancel() override;

private:
    void bindingsFinished(const QVariant &reply);
    void tokenCheck(const QString &token, const QString &uid);
    void tokenCheckFinished(const QVariant &reply);
    void showLogin();
    void loginSuccess(const QString &uid, const QString &token);
    void askBinding();
    void bindingAnswer(int buttonIndex);
    void bindingFinished(const QVariant &reply);
    void showAlreadyBound(bool thenFinish);
    void declined();

    void start(int code);
    void stop(int code);
    void error(int code);
    void finish();

    GuardedDelegate<WeiboFriendDelegate> m_delegate;
    bool m_isLoadFriendFinish = true;
    bool m_bIsPhoneAndNoBind = false;
    QString m_sinaUid;
    QString m_sinaToken;
};
