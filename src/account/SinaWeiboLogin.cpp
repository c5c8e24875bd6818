/*
 * Turns a Weibo authorisation into a call on the delegate. login() only sends the request; the
 * answer arrives later through didReceiveWeiboResponse(), which drops what is no authorisation
 * answer and passes the rest to handleStatus(). There the record prepared by loginWithUserInfo()
 * is filled and handed over.
 */
#include "account/SinaWeiboLogin.h"

#include "account/OpenPlatformReplies.h"
#include "core/QMXAppDelegate.h"
#include "platform/Services.h"
#include "platform/SocialApps.h"

SinaWeiboLogin::SinaWeiboLogin(QObject *parent) : QMXBaseObj(parent)
{
    platform::SocialApp &weibo = platform::Services::weibo();
    if (!weibo.isRegistered())
        weibo.registerApp(QMXAppDelegate::weiboAppKey());
}

SinaWeiboLogin::~SinaWeiboLogin() = default;

SinaWeiboLogin *SinaWeiboLogin::shared()
{
    QMXAppDelegate *app = QMXAppDelegate::instance();
    if (!app)
        return nullptr;
    // The cast gives null for an empty slot and for an object of another type; in both cases a new
    // object takes the slot.
    if (auto *existing = qobject_cast<SinaWeiboLogin *>(app->sinaweibo()))
        return existing;
    // Lives as long as the application delegate.
    auto *login = new SinaWeiboLogin(app);
    app->setSinaweibo(login);
    return login;
}

void SinaWeiboLogin::loginWithUserInfo(const QMXUser *user)
{
    if (user) {
        m_userInfo = std::make_shared<QMXUser>(*user);
    } else {
        m_userInfo = std::make_shared<QMXUser>();
        m_userInfo->type = QStringLiteral("sinawb");
    }
    login();
}

void SinaWeiboLogin::login()
{
    platform::SocialApp &weibo = platform::Services::weibo();
    // Tested again for each request, so a registration that did not hold at construction gets
    // another try.
    if (!weibo.isRegistered())
        weibo.registerApp(QMXAppDelegate::weiboAppKey());
    const platform::SocialSendResult sent = weibo.sendAuthRequest({Scope}, QString(), RedirectUri);
    // Sent means only that the request went out, so success is not reported here.
    if (sent != platform::SocialSendResult::Sent) {
        if (SinaWeiboLoginDelegate *d = delegate())
            d->sinaweiboLogInDidFailWithError();
    }
}

void SinaWeiboLogin::didReceiveWeiboResponse(const QVariantMap &response)
{
    const QVariantMap fields = response.value(QStringLiteral("fields")).toMap();
    if (response.value(QStringLiteral("action")).toString() != QLatin1String("response"))
        return;
    // A missing or unreadable status must stay apart from 0, which would count as signed in.
    const std::optional<qint64> status = openplatform::integerValue(fields.value(QStringLiteral("statusCode")));
    if (!status)
        return;
    handleStatus(int(*status), openplatform::textValue(fields.value(QStringLiteral("uid"))),
                 openplatform::textValue(fields.value(QStringLiteral("access_token"))));
}

void SinaWeiboLogin::handleStatus(int statusCode, const QString &uid, const QString &accessToken)
{
    SinaWeiboLoginDelegate *d = delegate();
    switch (statusCode) {
    case 0: {
        // A success without the uid or the token signs nobody in.
        if (uid.isEmpty() || accessToken.isEmpty()) {
            if (d)
                d->sinaweiboLogInDidFailWithError();
            return;
        }
        // login() can be called without loginWithUserInfo(), so there may be no record yet.
        if (!m_userInfo) {
            m_userInfo = std::make_shared<QMXUser>();
            m_userInfo->type = QStringLiteral("sinawb");
        }
        m_userInfo->userAccount = uid;
        m_userInfo->wbUid = uid;
        m_userInfo->password = accessToken;
        m_userInfo->wbToken = accessToken;
        m_sinaWeiboOpenId = uid;
        m_sinaWeiboAccessToken = accessToken;
        // The delegate shares this record rather than getting a copy: a later answer without a new
        // loginWithUserInfo() writes into the same one.
        if (d)
            d->sinaWeiboLoginFinish(m_userInfo);
        return;
    }
    case -1:
    case -4:
        if (d)
            d->sinaweiboLogInDidCancel();
        return;
    case -2:
    case -8:
    case -99:
        if (d)
            d->sinaweiboLogInDidFailWithError();
        return;
    case -3:
        if (d)
            d->sinaweiboAccessTokenInvalidOrExpired();
        return;
    default:
        return;
    }
}
