#pragma once

// The menu's secondary screens (components, favourites) against the in-process stand-in: the
// application delegate with its navigation stack, a database in a temporary folder, the demo
// account signed in, and the screens under test registered by class name. A subclass installs
// its stand-in routes (prepareStandin, after the accounts) and names its screens.
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/ProgressHud.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "server/AccountStore.h"
#include "server/OperationCatalog.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace hometest {

class ScreenStackFixture : public qmxtest::StandinFixture {
protected:
    // The routes of the feature, after the accounts are installed.
    virtual void installRoutes(StandinServer &server) = 0;
    // The screens under test: registered for each test and removed after it.
    virtual QList<std::pair<QString, std::function<ui::ViewController *()>>> screens() const = 0;

    void prepareStandin(StandinServer &server) override
    {
        OperationCatalog::install(server);
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(server, accounts);
        installRoutes(server);
    }
    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_dbDir.isValid());
        sendWithoutDelay();
        NetWorkManage::netWorkRelease();
        m_timeout = HttpQueue::shared().timeout();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dbDir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        for (const auto &[name, make] : screens())
            ui::ScreenRegistry::instance().add(name, make);
        QMXCache::shareQMXCache().setCache({});
        ui::setAnimationsEnabled(false);
        userId = signIn(AccountStore::DemoAccount);
    }
    void TearDown() override
    {
        m_delegate.reset();
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        HttpQueue::shared().setTimeout(m_timeout);
        for (const auto &screen : screens())
            ui::ScreenRegistry::instance().remove(screen.first);
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        platform::Services::reset();
        StandinFixture::TearDown();
    }

    // Signs a demo account in with a session the stand-in knows; answers its id.
    QString signIn(const QString &login)
    {
        const auto account = accounts->accountByLogin(QStringLiteral("mb"), login);
        if (!account)
            return {};
        qmxtest::signIn(account->userId, accounts->openSession(account->userId));
        return account->userId;
    }
    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }
    // Opens a screen by class name from the top screen, as the menu does.
    template <class T>
    T *open(const QString &name)
    {
        auto *source = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!source) {
            // A plain screen standing for the home screen the menu lies on.
            source = new QMXBaseViewController;
            source->setObjectName(QStringLiteral("HomeViewController"));
            nav()->pushViewController(source, false);
            nav()->finishTransition();
        }
        source->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        return qobject_cast<T *>(nav()->topViewController());
    }
    static bool idle(QMXBaseViewController *screen) { return !screen->getProgressHUD() || !screen->getProgressHUD()->isShowing(); }
    template <class T>
    static std::pair<QString, std::function<ui::ViewController *()>> screen(const QString &name)
    {
        return {name, [] { return static_cast<ui::ViewController *>(new T); }};
    }

    std::shared_ptr<AccountStore> accounts;
    QString userId;

private:
    QTemporaryDir m_dbDir;
    std::unique_ptr<QMXAppDelegate> m_delegate;
    int m_timeout = 0;
};

} // namespace hometest
