#pragma once

// The application launched for the registration road: the stand-in on free ports with its
// accounts, the registration routes and the watch lists on a simulated market; a memory keychain,
// recorded analytics, a scripted photo picker, the bundle's stock list; the account and
// registration screens registered by class name, and stand-ins for the screens of other libraries
// that the road opens (the home screen, the feedback list).
#include "account/LoginBase.h"
#include "account/LoginSQLModel.h"
#include "account/Screens.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "net/HttpQueue.h"
#include "platform/Analytics.h"
#include "platform/Animation.h"
#include "platform/PhotoPicker.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Toast.h"

#include "server/AccountStore.h"
#include "server/RegistrationRoutes.h"
#include "server/SimulatedMarket.h"
#include "server/WatchListRoutes.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>

// Named exactly as the screens they stand for: navigation compares class names.
class HomeViewController : public QMXBaseViewController {
    Q_OBJECT
};
class FeedbackListController : public QMXBaseViewController {
    Q_OBJECT
};

namespace register_test {

inline const QStringList StandInScreens = {QStringLiteral("HomeViewController"),
                                           QStringLiteral("FeedbackListController")};

class RegisterFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData(); // the market lists the bundle's stocks
        m_accounts = std::make_shared<AccountStore>();
        m_accounts->addDemoAccounts();
        installAccountRoutes(server, m_accounts);
        m_desk = installRegistrationRoutes(server, m_accounts);
        m_market = std::make_shared<SimulatedMarket>();
        installWatchListRoutes(server, m_accounts, m_market);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        sendWithoutDelay();
        auto analytics = std::make_unique<platform::TestAnalytics>();
        m_analytics = analytics.get();
        platform::Services::setAnalytics(std::move(analytics));
        auto picker = std::make_unique<platform::TestPhotoPicker>();
        m_picker = picker.get();
        platform::Services::setPhotoPicker(std::move(picker));
        ui::setAnimationsEnabled(false);

        ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
        registerAccountScreens(registry);
        registry.remove(QStringLiteral("WelcomeViewController"));
        registerRegistrationScreens(registry);
        registry.add<HomeViewController>(QStringLiteral("HomeViewController"));
        registry.add<FeedbackListController>(QStringLiteral("FeedbackListController"));
    }

    void TearDown() override
    {
        m_delegate.reset();
        LoginSQLModel::deleteLoginInfo();
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        for (const QString &name : StandInScreens)
            ui::ScreenRegistry::instance().remove(name);
        platform::Services::reset();
        StandinFixture::TearDown();
    }

    void launch()
    {
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1 && root()->isViewLoaded(); }));
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    RootController *root() const { return m_delegate->rootController(); }

    QString topName() const
    {
        ui::ViewController *top = nav()->topViewController();
        return top ? QString::fromLatin1(top->metaObject()->className()) : QString();
    }
    QStringList stackNames() const
    {
        QStringList names;
        const auto stack = nav()->viewControllers();
        for (int i = 1; i < stack.size(); ++i)
            names << QString::fromLatin1(stack.at(i)->metaObject()->className());
        return names;
    }

    void settle()
    {
        nav()->finishTransition();
        nav()->finishFade();
        qmxtest::wait(10);
    }

    template <typename T>
    T *open(const QString &name)
    {
        ui::ViewController *screen = ui::ScreenRegistry::instance().create(name);
        EXPECT_NE(screen, nullptr) << name.toStdString();
        nav()->pushViewController(screen, false);
        settle();
        return dynamic_cast<T *>(screen);
    }

    QString toastText() const
    {
        ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }
    bool waitForToast(const QString &text, int ms = 5000) const
    {
        return qmxtest::waitFor([&] { return toastText() == text; }, ms);
    }

    // The events recorded under `name`, with their "ClickType".
    QStringList events(const QString &name) const
    {
        QStringList found;
        for (const auto &call : m_analytics->calls())
            if (call.kind == QLatin1String("event") && call.name == name)
                found << call.properties.value(QStringLiteral("ClickType")).toString();
        return found;
    }

    // The root user as a phone registration leaves it for the profile step.
    static std::shared_ptr<QMXUser> preparePhoneUser(const QString &phone, const QString &digest)
    {
        auto user = std::make_shared<QMXUser>();
        user->userAccount = phone;
        user->password = digest;
        user->type = QStringLiteral("mb");
        LoginBase::setRootLoginUser(user);
        return user;
    }

    // The number's code as the stand-in gave it, and its verification at the stand-in.
    void verifyAtStandin(const QString &phone)
    {
        m_desk->codes.insert(phone, {QStringLiteral("2468"), m_desk->now()});
        m_desk->verified.insert(phone, m_desk->now());
    }

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<RegistrationDesk> m_desk;
    std::shared_ptr<SimulatedMarket> m_market;
    platform::TestAnalytics *m_analytics = nullptr;
    platform::TestPhotoPicker *m_picker = nullptr;
    std::unique_ptr<QMXAppDelegate> m_delegate;
};

// The demo code inside the stand-in's answer ("（演示验证码：1234）").
inline QString demoCodeIn(const QString &message)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("演示验证码：([0-9]{4})")).match(message);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace register_test
