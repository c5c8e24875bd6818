/*
 * Signs a user in through the WeChat app. loginWithUserInfo() picks the path: a record with both
 * tokens has its access token checked, and a failed check leads to a refresh; otherwise the app is
 * asked for an authorisation. The app's answer arrives as a notification, so
 * addWeixinNotification() has to be called first, and weixinResq() exchanges the code for tokens.
 * Refresh and exchange share one handler, which fills the record and hands it to the delegate, or
 * asks for a new authorisation when the reply has no tokens.
 */
#include "account/WeiXinLogin.h"

#include "account/LoginBase.h"
#include "account/OpenPlatformReplies.h"
#include "core/QMXAppDelegate.h"
#include "net/NetWorkManage.h"
#include "net/OpenApiSettings.h"
#include "platform/AlertView.h"
#include "platform/NotificationCenter.h"
#include "platform/Services.h"
#include "platform/SocialApps.h"

#include <QRandomGenerator>

namespace {

const QString kWeixin = QStringLiteral("weixin");

// The number of the last authorisation asked for, shared by every sign-in object.
qint64 &lastStateNumber()
{
    // -1 stands for no request yet; lastState() turns it into an empty text.
    static qint64 number = -1;
    return number;
}

// Registers the app id on first use, so every call made through this helper finds the service
// registered.
platform::SocialApp &weChat()
{
    platform::SocialApp &app = platform::Services::weChat();
    if (!app.isRegistered())
        app.registerApp(OpenApiSettings::current().wechatAppId);
    return app;
}

} // namespace

WeiXinLogin::WeiXinLogin(QObject *parent) : QMXBaseObj(parent) {}

WeiXinLogin::~WeiXinLogin()
{
    // The observer's handler captures this object, so it must not outlive it.
    removeWeixinNotification();
}

bool WeiXinLogin::checkWXAppInstalled()
{
    const platform::SocialApp &app = weChat();
    return app.isInstalled() && app.isApiSupported();
}

// Unlike checkWXAppInstalled(), this tells the user why the answer is no.
bool WeiXinLogin::checkWXCanShare()
{
    const platform::SocialApp &app = weChat();
    if (app.isInstalled() && app.isApiSupported())
        return true;
    auto *alert = new ui::AlertView(AlertTitle, app.isInstalled() ? TooOldText : NotInstalledText,
                                    QStringLiteral("OK"));
    alert->setObjectName(QStringLiteral("weChatAlert"));
    alert->show();
    return false;
}

QString WeiXinLogin::lastState()
{
    const qint64 number = lastStateNumber();
    return number < 0 ? QString() : StatePrefix + QString::number(number);
}

void WeiXinLogin::loginWithUserInfo(const QMXUser *user)
{
    // Works on a copy, so the caller's record stays unchanged; the result reaches the delegate as
    // the shared record. Null starts from an empty one.
    m_userInfo = std::make_shared<QMXUser>(user ? *user : QMXUser());
    m_userInfo->type = kWeixin;
    // password holds the refresh token here. Both are needed: the access token for the check, the
    // refresh token for the fallback if that check fails.
    if (!m_userInfo->password.isEmpty() && !m_userInfo->weiXinAccessToken.isEmpty())
        checkWeiXinTokenWithOpenId(m_userInfo->userAccount, m_userInfo->weiXinAccessToken);
    else
        weixinLogin();
}

void WeiXinLogin::weixinLogin()
{
    if (!checkWXCanShare())
        return;
    // The number lies between 0 and 9999999, so it cannot be mistaken for -1. It replaces the
    // previous one, and an answer to an earlier request then normally fails the state comparison
    // in weixinResq().
    lastStateNumber() = QRandomGenerator::global()->bounded(10000000);
    const platform::SocialSendResult sent = weChat().sendAuthRequest({Scope}, lastState());
    if (sent != platform::SocialSendResult::Sent)
        showToast(FailedText);
}

void WeiXinLogin::addWeixinNotification()
{
    if (m_observing)
        return;
    m_observing = true;
    platform::NotificationCenter::defaultCenter().addObserver(this, WeixinResp, [this](const platform::Notification &n) {
        // A message response ({"data": code}) is not an authorisation answer.
        if (n.userInfo.contains(QStringLiteral("Resp")))
            weixinResq(n.userInfo.value(QStringLiteral("Resp")).toMap());
    });
}

void WeiXinLogin::removeWeixinNotification()
{
    if (!m_observing)
        return;
    m_observing = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this, WeixinResp);
}

void WeiXinLogin::weixinResq(const QVariantMap &response)
{
    m_weixinCode = openplatform::textValue(response.value(QStringLiteral("code")));
    const std::optional<qint64> error = openplatform::integerValue(response.value(QStringLiteral("errCode")));
    // An answer without a readable errCode ends here, with no toast and no request.
    if (!error)
        return;
    if (*error == -4) {
        showToast(RefusedText);
    } else if (*error == -2) {
        showToast(CancelledText);
    } else if (*error == 0) {
        const QString state = openplatform::textValue(response.value(QStringLiteral("state")));
        // The empty test matters: before any request lastState() is empty, and an answer carrying
        // no state would otherwise match it.
        if (!lastState().isEmpty() && state == lastState())
            getAccessTokenWithCode(m_weixinCode);
        else
            showToast(IllegalText);
    }
}

void WeiXinLogin::track(QPointer<QMXHttpRequest> request)
{
    // A request that could not be sent comes back through tokenRequestFailed() from the builder.
    m_request = request;
}

void WeiXinLogin::checkWeiXinTokenWithOpenId(const QString &openId, const QString &accessToken)
{
    // Reported before the request is made. If the check fails, the refresh reports a start again,
    // so a delegate can get two starts for one finish.
    if (WeiXinLoginDelegate *d = delegate())
        d->weiXinLoginStart(nullptr);
    track(NetWorkManage::shareSingleNetWork()->weixinCheckAccessToken(this, openId, accessToken,
                                                                       &WeiXinLogin::weixinCheckFinish,
                                                                       &WeiXinLogin::tokenRequestFailed));
}

void WeiXinLogin::weixinCheckFinish(const QVariant &reply)
{
    m_request.clear();
    const std::optional<qint64> error =
        openplatform::integerValue(reply.toMap().value(QStringLiteral("errcode")));
    // An empty optional is not equal to 0, so a reply without "errcode" also goes on to the
    // refresh.
    if (reply.metaType().id() == QMetaType::QVariantMap && error == 0) {
        if (WeiXinLoginDelegate *d = delegate())
            d->weiXinLoginFinish(m_userInfo);
        return;
    }
    refreshAccessTokenWithRefreshToken(m_userInfo ? m_userInfo->password : QString());
}

void WeiXinLogin::refreshAccessTokenWithRefreshToken(const QString &refreshToken)
{
    if (WeiXinLoginDelegate *d = delegate())
        d->weiXinLoginStart(nullptr);
    track(NetWorkManage::shareSingleNetWork()->weixinRefreshToken(this, refreshToken, &WeiXinLogin::weixinGetTokenFinish,
                                                                   &WeiXinLogin::tokenRequestFailed));
}

void WeiXinLogin::getAccessTokenWithCode(const QString &code)
{
    if (WeiXinLoginDelegate *d = delegate())
        d->weiXinLoginStart(nullptr);
    track(NetWorkManage::shareSingleNetWork()->weixinGetAccessToken(this, code, &WeiXinLogin::weixinGetTokenFinish,
                                                                     &WeiXinLogin::tokenRequestFailed));
}

// Handles both the code exchange and the refresh, so a refused refresh token also ends in a new
// authorisation.
void WeiXinLogin::weixinGetTokenFinish(const QVariant &reply)
{
    m_request.clear();
    const QVariantMap map = reply.toMap();
    const QString openId = openplatform::textValue(map.value(QStringLiteral("openid")));
    const QString access = openplatform::textValue(map.value(QStringLiteral("access_token")));
    // A reply without the tokens (an error object, another shape) leads to a new authorisation.
    if (reply.metaType().id() != QMetaType::QVariantMap || map.contains(QStringLiteral("errcode")) || openId.isEmpty()
        || access.isEmpty()) {
        weixinLogin();
        return;
    }
    // A code can be exchanged without loginWithUserInfo() having run, as when weixinLogin() is
    // called directly; there is then no record yet.
    if (!m_userInfo)
        m_userInfo = std::make_shared<QMXUser>();
    m_userInfo->type = kWeixin;
    // Without a "refresh_token" this becomes empty, and passing the record to loginWithUserInfo()
    // later leads straight to a new authorisation.
    m_userInfo->password = openplatform::textValue(map.value(QStringLiteral("refresh_token")));
    m_userInfo->userAccount = openId;
    m_userInfo->weiXinAccessToken = access;
    if (WeiXinLoginDelegate *d = delegate())
        d->weiXinLoginFinish(m_userInfo);
}

// Shared by the check, refresh and exchange requests. A failed request stops the sign-in with a
// toast, whereas a reply that reports an error moves on to the next step.
void WeiXinLogin::tokenRequestFailed(const QMXHttpError &)
{
    m_request.clear();
    showToast(FailedText);
}

void WeiXinLogin::showToast(const QString &text)
{
    LoginBase::showToast(text);
}
