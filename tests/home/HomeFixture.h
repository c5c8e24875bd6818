#pragma once

// The application launched for the home screen: the stand-in with its accounts, a simulated market
// on a fixed clock and the home routes; the demo account signed in with a stand-in session; a
// recording link opener and analytics; the home screen and a stand-in stock screen registered by
// class name. Animations are off, so menu moves land at once.
#include "bundle/BundleData.h"
#include "chat/MainMessageSQL.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXUser.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "home/HomeViewController.h"
#include "net/NetWorkManage.h"
#include "toolkit/NewbieHelpView.h"
#include "platform/Analytics.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "server/AccountStore.h"
#include "server/HomeRoutes.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

// The screens a home card, the strip or the widget opens, registered under their class names: one
// stand-in class (the real screens live in libraries the home screen links), named by objectName.
class StandInScreen : public QMXBaseViewController {
    Q_OBJECT
};

namespace home_test {

inline const QStringList Registered = {QStringLiteral("HomeViewController"), QStringLiteral("StockViewController"),
                                       QStringLiteral("HotspotArticleVC"), QStringLiteral("MyHomeViewController"),
                                       QStringLiteral("MyStockListController"), QStringLiteral("IndexViewController"),
                                       QStringLiteral("FriendPhoneController")};

// Registers the stand-in screen under a class name.
inline void addStandInScreen(const QString &name)
{
    ui::ScreenRegistry::instance().add(name, [name] {
        auto *screen = new StandInScreen;
        screen->setObjectName(name);
        return static_cast<ui::ViewController *>(screen);
    });
}

// Friday 13 March 2026, 16:00 in China: today's three cards are out.
inline QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 3, 13), QTime(8, 0), QTimeZone::utc());
}

class HomeFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        m_accounts = std::make_shared<AccountStore>();
        m_accounts->addDemoAccounts();
        installAccountRoutes(server, m_accounts);
        SimulatedMarket::Options options;
        options.clock = [] { return fixedNow(); };
        m_market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installHomeRoutes(server, m_market);
        // No announcement unless a test asks for one: its alert would cover the screen.
        server.setReply(QStringLiteral("getClientInfo"), QVariantMap{{QStringLiteral("success"), true}});
        // The new-count poll fails unless a test answers it: its replies count in refreshTimes as
        // the list's do, and the list's tests count those alone.
        server.setReply(QStringLiteral("getMsgIsNew"), StandinReply::raw("down", "text/plain", 503));
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        // The builder copies the base URLs when it is made: a fresh one for this stand-in.
        NetWorkManage::netWorkRelease();
        sendWithoutDelay();
        ui::setAnimationsEnabled(false);
        SqlQuery::execute(QStringLiteral("delete from msg_homeme"));
        SqlQuery::execute(QStringLiteral("delete from placard"));
        platform::UserDefaults::standard().remove(HomeViewController::HeadlinesKey);
        auto opener = std::make_unique<platform::TestUrlOpener>();
        m_opener = opener.get();
        platform::Services::setUrlOpener(std::move(opener));
        auto analytics = std::make_unique<platform::TestAnalytics>();
        m_analytics = analytics.get();
        platform::Services::setAnalytics(std::move(analytics));
        ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
        registry.add<HomeViewController>(QStringLiteral("HomeViewController"));
        for (const QString &name : Registered.mid(1))
            addStandInScreen(name);
        const auto demo = m_accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        ASSERT_TRUE(demo);
        m_userId = demo->userId;
        m_user = qmxtest::signIn(m_userId, m_accounts->openSession(m_userId));
        m_user->type = QStringLiteral("mb");
        m_user->name = QStringLiteral("股友");
    }

    void TearDown() override
    {
        m_delegate.reset();
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        platform::UserDefaults::standard().remove(HomeViewController::HeadlinesKey);
        for (const QString &name : Registered)
            ui::ScreenRegistry::instance().remove(name);
        platform::Services::reset();
        NetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    // Launches the application and pushes the home screen; with `waitForFirstList` waits until
    // its first pull-down has been answered.
    HomeViewController *openHome(bool waitForFirstList = true, const QString &pushToken = QString())
    {
        // A second launch in one test: the first application's end signed the user out.
        m_delegate.reset();
        if (!Session::current().user())
            Session::current().signIn(m_user);
        m_delegate = std::make_unique<QMXAppDelegate>();
        if (!m_delegate->didFinishLaunching())
            return nullptr;
        m_delegate->setPushToken(pushToken);
        auto *home = static_cast<HomeViewController *>(ui::ScreenRegistry::instance().create(QStringLiteral("HomeViewController")));
        m_delegate->navigation()->pushViewController(home, false);
        if (!qmxtest::waitFor([home] { return home->isVisible(); }))
            return nullptr;
        // The home screen's coach marks show once per installation: tap them away as a user would.
        for (int i = 0; i < 8; ++i) {
            NewbieHelpView *help = m_delegate->window()->findChild<NewbieHelpView *>();
            if (!help || !help->isVisible())
                break;
            qmxtest::tap(help);
            qmxtest::waitForAnimations(m_delegate->window());
            qmxtest::wait(50);
        }
        if (waitForFirstList && !qmxtest::waitFor([home] { return home->refreshTimes() > 0; }, 10000))
            return nullptr;
        return home;
    }

    QString topClass() const
    {
        const ui::ViewController *top = m_delegate->navigation()->topViewController();
        if (!top)
            return QString();
        return qobject_cast<const StandInScreen *>(top) ? top->objectName() : QString::fromLatin1(top->metaObject()->className());
    }

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    std::shared_ptr<QMXUser> m_user;
    QString m_userId;
    std::unique_ptr<QMXAppDelegate> m_delegate;
    platform::TestUrlOpener *m_opener = nullptr;
    platform::TestAnalytics *m_analytics = nullptr;
};

} // namespace home_test
