#pragma once

// The sharing roads with the application launched: the stand-in with its accounts, bound-account
// routes and open platforms (Sina Weibo's base pointed at it), WeChat and Sina Weibo as test doubles,
// the share service and screens installed.
#include "account/LoginSQLModel.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/Session.h"
#include "net/NetWorkManage.h"
#include "net/OpenApiSettings.h"
#include "platform/AlertView.h"
#include "platform/Analytics.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/SocialApps.h"
#include "platform/Toast.h"
#include "share/Screens.h"
#include "share/ShareServices.h"
#include "toolkit/ShareService.h"
#include "toolkit/WBShareButton.h"

#include "server/AccountSettingsRoutes.h"
#include "server/AccountStore.h"
#include "server/OpenPlatformStandin.h"
#include "server/VoiceFileStore.h"
#include "server/WeiboPostStandin.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

// Stand-ins for the arena's screens the arena's share composer returns to.
class KlinearenaMain : public QMXBaseViewController {
    Q_OBJECT
};
class KlinearenaResult : public QMXBaseViewController {
    Q_OBJECT
};
class KLinearenaPublicMainVC : public QMXBaseViewController {
    Q_OBJECT
};

namespace share_test {

// The texts of the toasts up anywhere.
inline QStringList toastTexts()
{
    QStringList texts;
    // Goes through the application's widgets without looking at visibility, so a toast that exists
    // but is hidden is listed too. The order of the result is not defined.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *toast = qobject_cast<ui::Toast *>(w))
            texts << toast->text();
    return texts;
}

// A screen carrying a share key, telling what the key tells it.
class KeyHost : public QMXBaseViewController, public WBShareButtonDelegate {
    Q_OBJECT
public:
    KeyHost()
    {
        // Parented to the host, so the key is destroyed with it and cannot outlive the delegate
        // set below.
        key = new WBShareButton(this);
        key->setGeometry(270, 0, 44, 44);
        key->setWbsbDelegate(this);
    }
    void WBShareTouchType(int type) override { events << QStringLiteral("touch %1").arg(type); }
    void WBShareBtnShowHud() override { events << QStringLiteral("show"); ++huds; }
    // Resets the count instead of lowering it: show, show, hide leaves 0, while hide, show leaves
    // 1. A zero therefore means that no show came after the last hide, which is also true if
    // nothing was ever shown.
    void WBShareBtnHideHud() override { events << QStringLiteral("hide"); huds = 0; }
    void WBShareBtnShowToast(const QString &text) override { events << QStringLiteral("toast ") + text; }
    WBShareButton *key = nullptr;
    QStringList events;
    int huds = 0; // shown and not hidden since
};

class ShareFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        m_accounts = std::make_shared<AccountStore>();
        m_accounts->addDemoAccounts();
        installAccountRoutes(server, m_accounts);
        installAccountSettingsRoutes(server, m_accounts, nullptr);
        const OpenApiSettings defaults;
        m_platforms = OpenPlatformStandin::install(
            server, m_accounts, {defaults.wechatAppId, defaults.wechatSecret, defaults.qqAppId, defaults.qqClientSecret});
        // One store is shared by the voice file routes, the open platforms and the Weibo posts, so
        // all three work on the same files.
        m_files = std::make_shared<VoiceFileStore>();
        installVoiceFileStore(server, m_files);
        m_platforms->setFileStore(m_files);
        m_posts = installWeiboPostStandin(server, m_accounts, m_files);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        sendWithoutDelay();
        qmxInitBundleData();
        ui::setAnimationsEnabled(false);
        // Kept so that TearDown can put back the settings that were in force before the test.
        m_previousOpenApi = OpenApiSettings::current();
        OpenApiSettings openApi;
        openApi.weiboBase = QStringLiteral("http://127.0.0.1:%1").arg(standin().httpPort()) + StandinServer::WeiboBase;
        OpenApiSettings::setCurrent(openApi);
        // Called after the settings are switched, and again in TearDown after they are restored.
        NetWorkManage::netWorkRelease();
        auto analytics = std::make_unique<platform::TestAnalytics>();
        // The raw pointer is taken before the move, which leaves the unique_ptr empty. The
        // services own the double from then on, so the pointer is good only until the service is
        // replaced or reset. The two social apps below follow the same pattern.
        m_analytics = analytics.get();
        platform::Services::setAnalytics(std::move(analytics));
        auto weChat = std::make_unique<platform::TestSocialApp>(platform::SocialAppKind::WeChat);
        m_weChat = weChat.get();
        platform::Services::setWeChat(std::move(weChat));
        auto weibo = std::make_unique<platform::TestSocialApp>(platform::SocialAppKind::Weibo);
        m_weibo = weibo.get();
        platform::Services::setWeibo(std::move(weibo));
        // Screens and share services are in place before the launch, so the application never runs
        // without them.
        registerShareScreens(ui::ScreenRegistry::instance());
        share::installServices();
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        // The helpers push onto this stack and the tests pop back to its root, so a root screen
        // must be there first. A failed assertion here makes gtest skip the test body, but
        // TearDown still runs.
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
    }

    void TearDown() override
    {
        ShareService::setShared(nullptr);
        // The application goes before the session, cache, screens and services are cleared, so it
        // is not running while they are taken away.
        m_delegate.reset();
        LoginSQLModel::deleteLoginInfo();
        Session::current().signOut();
        // Drops the share dictionary with the rest of the cache, so a later test cannot read
        // values left by this one.
        QMXCache::shareQMXCache().setCache({});
        ui::ScreenRegistry::instance().remove(QStringLiteral("WBEditImageViewController"));
        ui::ScreenRegistry::instance().remove(QStringLiteral("WBShareIndexViewController"));
        ui::ScreenRegistry::instance().remove(QStringLiteral("WBVoteViewController"));
        ui::ScreenRegistry::instance().remove(QStringLiteral("AtFriendsViewController"));
        ui::ScreenRegistry::instance().remove(QStringLiteral("KLineShareToWeiboViewController"));
        platform::Services::reset();
        OpenApiSettings::setCurrent(m_previousOpenApi);
        NetWorkManage::netWorkRelease();
        ui::setAnimationsEnabled(true);
        StandinFixture::TearDown();
    }

    // Usable only between the launch in SetUp and the reset in TearDown, since it goes through
    // m_delegate.
    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }

    // The Weibo identity of the stand-in bound to the first demo account, or the unknown one.
    OpenPlatformIdentity weiboIdentity(bool bound) const
    {
        // The first identity whose flag equals the argument wins. Without a match the caller gets
        // a default-constructed identity, not an error.
        for (const OpenPlatformIdentity &i : m_platforms->identities(QStringLiteral("sinawb")))
            if (i.boundToDemo == bound)
                return i;
        return {};
    }

    // Signs a stand-in account in, with a session the stand-in knows.
    std::shared_ptr<QMXUser> signInAccount(const QString &phone)
    {
        // The phone must belong to an account of type "mb" that is already in the store, such as
        // the demo accounts.
        const std::optional<StandinAccount> account = m_accounts->accountByLogin(QStringLiteral("mb"), phone);
        EXPECT_TRUE(account.has_value());
        auto user = std::make_shared<QMXUser>();
        user->userId = account->userId;
        user->type = QStringLiteral("mb");
        user->userAccount = phone;
        // The user carries the stored digest, not a plain password.
        user->password = account->passwordDigest;
        user->sessionId = m_accounts->openSession(account->userId);
        // The session works on the object returned here, so a test can read from it the wbUid,
        // wbToken and password that the share flow sets later.
        Session::current().signIn(user);
        return user;
    }
    // A Sina Weibo account of the stand-in signed in with `token`.
    std::shared_ptr<QMXUser> signInWeiboAccount(const OpenPlatformIdentity &identity, const QString &token)
    {
        StandinAccount account;
        account.type = QStringLiteral("sinawb");
        account.userAccount = identity.id;
        account.name = identity.nickname;
        const QString userId = m_accounts->addAccount(account);
        m_accounts->bindIdentity(QStringLiteral("sinawb"), identity.id, userId, identity.nickname);
        auto user = std::make_shared<QMXUser>();
        user->userId = userId;
        user->type = QStringLiteral("sinawb");
        user->userAccount = identity.id;
        // For this account type the password is the Weibo token. It is not compared with the
        // identity's own token, so a test can sign in with an expired one.
        user->password = token;
        user->sessionId = m_accounts->openSession(userId);
        Session::current().signIn(user);
        return user;
    }

    // A host screen pushed on the stack.
    KeyHost *pushHost(int type)
    {
        // The type is set before the push, so the key already has its final rows when the screen
        // appears. The result of the wait is not checked: a host that stays hidden shows up only
        // in the test's later expectations.
        auto *host = new KeyHost;
        host->key->setType(type);
        nav()->pushViewController(host, false);
        qmxtest::waitFor([host] { return host->isVisible(); });
        return host;
    }
    QString topName() const
    {
        // Gives the name with its namespace, so the host reads "share_test::KeyHost" while the
        // application's global screens have bare names. A screen class without Q_OBJECT would
        // report its base class.
        return QString::fromLatin1(nav()->topViewController()->metaObject()->className());
    }
    QVariantMap shareDictionary() const
    {
        // A snapshot: later changes to the cache do not reach it. It is empty if nothing was
        // shared yet.
        return QMXCache::shareQMXCache().cache().value(QStringLiteral("SinaShareDict")).toMap();
    }
    ui::AlertView *alert(const QString &name) const
    {
        // Null if no widget has this name or if it is not an alert, so tests also use it to show
        // that an alert did not appear.
        return qobject_cast<ui::AlertView *>(qmxtest::findByObjectName(m_delegate->window(), name));
    }
    // The Weibo app's answer to the last login.
    void answerWeiboLogin(int status, const QString &uid = {}, const QString &token = {})
    {
        // For status 0, uid "12" and token "t" the address ends in
        // "://response?statusCode=0&uid=12&access_token=t". The arg calls bind to the last literal
        // only, so the app key is not searched for placeholders, and uid and token are filled in
        // one pass, so a percent sign in the uid is not taken for one.
        m_delegate->handleOpenUrl(QStringLiteral("wb") + QMXAppDelegate::weiboAppKey()
                                  + QStringLiteral("://response?statusCode=%1&uid=%2&access_token=%3")
                                        .arg(status)
                                        .arg(uid, token));
    }
    int weiboLogins() const
    {
        // Counts over the whole life of the current double. A test with several rounds must
        // install a new double or keep a running total.
        int n = 0;
        for (const platform::SocialRequest &r : m_weibo->requests())
            n += r.type == platform::SocialRequest::Type::Auth;
        return n;
    }

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<OpenPlatformStandin> m_platforms;
    std::shared_ptr<VoiceFileStore> m_files;
    std::shared_ptr<WeiboPostStandin> m_posts;
    std::unique_ptr<QMXAppDelegate> m_delegate;
    OpenApiSettings m_previousOpenApi;
    // Borrowed pointers to the doubles that the platform services own.
    platform::TestAnalytics *m_analytics = nullptr;
    platform::TestSocialApp *m_weChat = nullptr;
    platform::TestSocialApp *m_weibo = nullptr;
};

} // namespace share_test
