#pragma once

// The application launched for the sign-in screens: the stand-in on free ports, a memory
// keychain, recorded analytics, the bundle's pictures, the account screens registered by class
// name, and stand-ins for the screens they open (the home screen, registration, ...), which other
// libraries build. The start screen is pushed at launch only when a test asks for it.
#include "account/LoginSQLModel.h"
#include "account/RAAddMyStock.h"
#include "account/RAMyInformation.h"
#include "account/RAPhoneRegister.h"
#include "account/Screens.h"
#include "account/WelcomeRouting.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "platform/Analytics.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/SocialApps.h"
#include "platform/Toast.h"
#include "platform/UserDefaults.h"

#include "server/AccountStore.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <memory>

// Named exactly as the screens they stand for: navigation compares class names.
// The screens of other libraries that the sign-in road opens by name (the registration road's own
// screens and the password reset are the real ones).
class HomeViewController : public QMXBaseViewController {
    Q_OBJECT
};
class FriendPhoneController : public QMXBaseViewController {
    Q_OBJECT
};

namespace signin_test {

inline const QStringList OpenedByName = {QStringLiteral("HomeViewController"), QStringLiteral("RAAddMyStock"),
                                         QStringLiteral("RAMyInformation"), QStringLiteral("RAPhoneRegister"),
                                         QStringLiteral("ForgotPassword"), QStringLiteral("FriendPhoneController"),
                                         QStringLiteral("ModifyPassword"), QStringLiteral("RAAddFriendText"),
                                         QStringLiteral("ManageAccount"), QStringLiteral("BindingPhone")};

// The demo accounts of the stand-in.
inline const QString DemoAccount = QStringLiteral("13800138000");
inline const QString NewDemoAccount = QStringLiteral("13900139000");
inline const QString DemoPassword = QStringLiteral("qmx123456");

class SignInScreenFixture : public qmxtest::StandinFixture {
protected:
    // Whether the root controller pushes the start screen at launch.
    virtual bool startsWithWelcome() const { return false; }
    // Whether WeChat is on this computer.
    virtual bool weChatInstalled() const { return true; }

    // The stand-in answers "login" from its accounts, the two demo accounts among them.
    void prepareStandin(StandinServer &server) override
    {
        m_accounts = std::make_shared<AccountStore>();
        m_accounts->addDemoAccounts();
        installAccountRoutes(server, m_accounts);
        // The first watch-list step, reached at the end of some roads, finds an empty list.
        server.setReply(QStringLiteral("view"), QVariantMap{{QStringLiteral("success"), true},
                                                            {QStringLiteral("mystocks"), QVariantList()}});
    }
    QString demoUserId(const QString &account = DemoAccount) const
    {
        const auto found = m_accounts->accountByLogin(QStringLiteral("mb"), account);
        return found ? found->userId : QString();
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        sendWithoutDelay();
        qmxInitBundleData();
        auto analytics = std::make_unique<platform::TestAnalytics>();
        m_analytics = analytics.get();
        platform::Services::setAnalytics(std::move(analytics));
        auto weChat = std::make_unique<platform::TestSocialApp>(platform::SocialAppKind::WeChat);
        weChat->setInstalled(weChatInstalled());
        platform::Services::setWeChat(std::move(weChat));
        platform::UserDefaults::standard().remove(FriendImpressionFlag);

        ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
        registerAccountScreens(registry);
        if (!startsWithWelcome())
            registry.remove(QStringLiteral("WelcomeViewController"));
        registry.add<HomeViewController>(QStringLiteral("HomeViewController"));
        registerRegistrationScreens(registry);
        registerAccountSettingsScreens(registry);
        registry.add<FriendPhoneController>(QStringLiteral("FriendPhoneController"));
    }

    void TearDown() override
    {
        m_delegate.reset();
        LoginSQLModel::deleteLoginInfo();
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        platform::UserDefaults::standard().remove(FriendImpressionFlag);
        for (const QString &name : OpenedByName)
            ui::ScreenRegistry::instance().remove(name);
        platform::Services::reset();
        StandinFixture::TearDown();
    }

    // Launches the application (the start screen, when asked for, routes at once).
    void launch()
    {
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1 && root()->isViewLoaded(); }));
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    RootController *root() const { return m_delegate->rootController(); }

    // The class names of the stack above the root controller.
    QStringList stackNames() const
    {
        QStringList names;
        const auto stack = nav()->viewControllers();
        for (int i = 1; i < stack.size(); ++i)
            names << QString::fromLatin1(stack.at(i)->metaObject()->className());
        return names;
    }

    // Transitions (and fades) finished, freed screens gone.
    void settle()
    {
        nav()->finishTransition();
        nav()->finishFade();
        qmxtest::wait(10);
    }

    // A screen pushed by name over the stack, loaded and shown.
    template <typename T>
    T *open(const QString &name)
    {
        ui::ViewController *screen = ui::ScreenRegistry::instance().create(name);
        EXPECT_NE(screen, nullptr) << name.toStdString();
        nav()->pushViewController(screen, false);
        settle();
        return dynamic_cast<T *>(screen);
    }

    // A stored phone login, as a successful sign-in leaves it.
    static QMXUser storePhoneLogin(const QString &userId, const QString &account, const QString &secret,
                                   qint64 serverFirstLogin, const QString &name = QStringLiteral("溪石老王"))
    {
        QMXUser user;
        user.userId = userId;
        user.userAccount = account;
        user.password = secret;
        user.type = QStringLiteral("mb");
        user.name = name;
        user.isFirstLogin = serverFirstLogin;
        user.sessionId = QStringLiteral("stored-session");
        EXPECT_TRUE(LoginSQLModel::insertLoginInfo(user));
        return user;
    }

    // The text of the toast the main view shows now (empty when none).
    QString toastText() const
    {
        ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }

    std::shared_ptr<AccountStore> m_accounts;
    platform::TestAnalytics *m_analytics = nullptr;
    std::unique_ptr<QMXAppDelegate> m_delegate;
};

} // namespace signin_test
