/*
 * Asks the QQ app for an authorisation and turns its answer into a report to the session delegate.
 * authorize() raises m_pending and sends the request; the reply arrives by signal in
 * handleReply(), which drops it unless that flag is up, sign-outs excepted. The open id and token
 * are stored before success is reported, so the delegate can read them from the object.
 */
#include "account/TencentQQLogin.h"

#include "account/OpenPlatformReplies.h"
#include "core/QMXAppDelegate.h"
#include "platform/Services.h"
#include "platform/SocialApps.h"

const QStringList &TencentQQLogin::permissions()
{
    static const QStringList list{
        QStringLiteral("get_user_info"),        QStringLiteral("get_simple_userinfo"),
        QStringLiteral("add_album"),            QStringLiteral("add_idol"),
        QStringLiteral("add_one_blog"),         QStringLiteral("add_pic_t"),
        QStringLiteral("add_share"),            QStringLiteral("add_topic"),
        QStringLiteral("check_page_fans"),      QStringLiteral("del_idol"),
        QStringLiteral("del_t"),                QStringLiteral("get_fanslist"),
        QStringLiteral("get_idollist"),         QStringLiteral("get_info"),
        QStringLiteral("get_other_info"),       QStringLiteral("get_repost_list"),
        QStringLiteral("list_album"),           QStringLiteral("upload_pic"),
        QStringLiteral("get_vip_info"),         QStringLiteral("get_vip_rich_info"),
        QStringLiteral("get_intimate_friends_weibo"), QStringLiteral("match_nick_tips_weibo"),
    };
    return list;
}

TencentQQLogin::TencentQQLogin(const QString &appId, QObject *parent) : QObject(parent), m_appId(appId)
{
    platform::SocialApp &qq = platform::Services::qq();
    if (!qq.isRegistered())
        qq.registerApp(appId);
    // The replies come through the application's URL handler to the QQ service.
    connect(&qq, &platform::SocialApp::replyReceived, this, &TencentQQLogin::handleReply, Qt::UniqueConnection);
}

TencentQQLogin::~TencentQQLogin() = default;

// Answers null while there is no application delegate, so callers must check. The id matters only
// when the object is made; an existing one keeps its own.
TencentQQLogin *TencentQQLogin::shared(const QString &appId)
{
    QMXAppDelegate *app = QMXAppDelegate::instance();
    if (!app)
        return nullptr;
    if (auto *existing = qobject_cast<TencentQQLogin *>(app->tencentOAuth()))
        return existing;
    auto *login = new TencentQQLogin(appId, app);
    app->setTencentOAuth(login);
    return login;
}

void TencentQQLogin::authorize(const QStringList &permissions)
{
    platform::SocialApp &qq = platform::Services::qq();
    if (!qq.isRegistered())
        qq.registerApp(m_appId);
    // The constructor made this connection too; UniqueConnection keeps one reply from being
    // handled twice.
    connect(&qq, &platform::SocialApp::replyReceived, this, &TencentQQLogin::handleReply, Qt::UniqueConnection);
    // Raised before the send, so that a reply delivered during the call would still be accepted.
    m_pending = true;
    const platform::SocialSendResult sent = qq.sendAuthRequest(permissions);
    if (sent != platform::SocialSendResult::Sent) {
        m_pending = false;
        if (TencentQQLoginDelegate *d = sessionDelegate())
            d->tencentDidNotNetWork();
    }
}

void TencentQQLogin::handleReply(const platform::SocialReply &reply)
{
    if (reply.app != platform::SocialAppKind::QQ)
        return;
    TencentQQLoginDelegate *d = sessionDelegate();
    const QString error = openplatform::textValue(reply.fields.value(QStringLiteral("error")));
    // Tested ahead of m_pending because a sign-out may come when no authorisation is waiting. It
    // also ends one that is.
    if (reply.fields.contains(QStringLiteral("logout")) || reply.action.endsWith(QLatin1String("logout"))) {
        m_openId.clear();
        m_accessToken.clear();
        m_pending = false;
        if (d)
            d->tencentDidLogout();
        return;
    }
    // The other reports answer an authorisation; QQ's other replies (a share's) are not ours.
    if (!m_pending)
        return;
    // Lowered before any report, so a delegate that calls authorize() again from its callback
    // keeps the new wait.
    m_pending = false;
    if (error == QLatin1String("network")) {
        if (d)
            d->tencentDidNotNetWork();
        return;
    }
    const QString openId = openplatform::textValue(reply.fields.value(QStringLiteral("openid")));
    const QString token = openplatform::textValue(reply.fields.value(QStringLiteral("access_token")));
    // An answer lacking either value counts as not signed in, even without an error. Only "cancel"
    // is passed on as cancelled, and the values stored earlier stay.
    if (!error.isEmpty() || openId.isEmpty() || token.isEmpty()) {
        if (d)
            d->tencentDidNotLogin(error == QLatin1String("cancel"));
        return;
    }
    m_openId = openId;
    m_accessToken = token;
    if (d)
        d->tencentDidLogin();
}
