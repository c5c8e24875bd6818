#pragma once

// The sign-in screens with the open platforms: the stand-in's WeChat, Sina Weibo and QQ
// (OpenPlatformStandin) with their bases pointed at it, the three apps as test doubles
// (platform::TestSocialApp, installed), a browser double, and WeChat's replies taken on the id
// the request builders send.
#include "core/QMXAppDelegate.h"
#include "net/NetWorkManage.h"
#include "net/OpenApiSettings.h"
#include "platform/UrlOpener.h"

#include "server/OpenPlatformStandin.h"

#include "SignInScreenFixture.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace signin_test {

class ThirdPartyFixture : public SignInScreenFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        // The base call creates m_accounts, which the platforms need to know the bound identities.
        // The ids and secrets are the defaults, the same that SetUp leaves in place when it
        // changes the bases.
        SignInScreenFixture::prepareStandin(server);
        const OpenApiSettings defaults;
        m_platforms = OpenPlatformStandin::install(
            server, m_accounts, {defaults.wechatAppId, defaults.wechatSecret, defaults.qqAppId, defaults.qqClientSecret});
    }

    void SetUp() override
    {
        SignInScreenFixture::SetUp();
        m_previousOpenApi = OpenApiSettings::current();
        OpenApiSettings openApi;
        const QString host = QStringLiteral("http://127.0.0.1:%1").arg(standin().httpPort());
        openApi.weiboBase = host + StandinServer::WeiboBase;
        openApi.qqBase = host + StandinServer::QQBase;
        openApi.wechatBase = host + StandinServer::WeChatBase;
        OpenApiSettings::setCurrent(openApi);
        // The builder copies the open platforms' bases when it is made.
        NetWorkManage::netWorkRelease();
        // The source is asked for the current settings at each call, so it follows a later
        // setCurrent. TearDown replaces it with an empty one.
        QMXAppDelegate::setWeChatAppIdSource([] { return OpenApiSettings::current().wechatAppId; });

        // The cast is unchecked. It holds because the base SetUp has just installed a
        // TestSocialApp as WeChat.
        m_weChat = static_cast<platform::TestSocialApp *>(&platform::Services::weChat());
        auto weibo = std::make_unique<platform::TestSocialApp>(platform::SocialAppKind::Weibo);
        m_weibo = weibo.get();
        platform::Services::setWeibo(std::move(weibo));
        auto qq = std::make_unique<platform::TestSocialApp>(platform::SocialAppKind::QQ);
        // A derived fixture decides this through the virtual method, which works because SetUp
        // runs after construction.
        qq->setInstalled(qqInstalled());
        m_qq = qq.get();
        platform::Services::setQQ(std::move(qq));
        auto opener = std::make_unique<platform::TestUrlOpener>();
        m_browser = opener.get();
        platform::Services::setUrlOpener(std::move(opener));
    }

    void TearDown() override
    {
        SignInScreenFixture::TearDown();
        OpenApiSettings::setCurrent(m_previousOpenApi);
        // Drops the builder that copied the test's bases, so the next one is made from the
        // restored settings.
        NetWorkManage::netWorkRelease();
        QMXAppDelegate::setWeChatAppIdSource({});
    }

    virtual bool qqInstalled() const { return true; }

    const OpenPlatformIdentity identity(const QString &type, bool bound) const
    {
        // Takes the first identity with the wanted binding. When there is none, the failure is
        // recorded but the test goes on with an empty identity.
        for (const OpenPlatformIdentity &i : m_platforms->identities(type))
            if (i.boundToDemo == bound)
                return i;
        ADD_FAILURE() << "no identity";
        return {};
    }

    // WeChat's reply to the last authorisation, as the URL handler gets it.
    QString weChatReply(const QString &code, const QString &state, int errCode) const
    {
        // The two-string arg() fills %1 and %2 in one pass, then the number takes the remaining
        // %3.
        return OpenApiSettings::current().wechatAppId
               + QStringLiteral("://oauth?code=%1&state=%2&errCode=%3").arg(code, state).arg(errCode);
    }
    QString weiboReply(int status, const QString &uid = {}, const QString &token = {}) const
    {
        // The status fills %1 first, then uid and token fill %2 and %3. weiboReply(-1) ends in
        // "statusCode=-1&uid=&access_token=".
        return QStringLiteral("wb") + QMXAppDelegate::weiboAppKey()
               + QStringLiteral("://response?statusCode=%1&uid=%2&access_token=%3").arg(status).arg(uid, token);
    }
    QString qqReply(const QString &query) const
    {
        return QStringLiteral("tencent") + OpenApiSettings::current().qqAppId + QStringLiteral("://qzapp?") + query;
    }

    // A GET over loopback, answered synchronously for the test: status and body.
    static std::pair<int, QByteArray> httpGet(const QUrl &url, int timeoutMs = 15000)
    {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        request.setTransferTimeout(timeoutMs);
        QNetworkReply *reply = manager.get(request);
        // The local loop keeps this thread's events running during the wait, so a listener inside
        // the test process can answer. The transfer timeout also ends in finished, which bounds
        // the wait.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        // Without an HTTP answer the attribute is invalid and toInt() gives 0, so a refused
        // connection reads as status 0.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return {status, body};
    }

    std::shared_ptr<OpenPlatformStandin> m_platforms;
    OpenApiSettings m_previousOpenApi;
    platform::TestSocialApp *m_weChat = nullptr;
    platform::TestSocialApp *m_weibo = nullptr;
    platform::TestSocialApp *m_qq = nullptr;
    platform::TestUrlOpener *m_browser = nullptr;
};

} // namespace signin_test
