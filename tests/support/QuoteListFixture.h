#pragma once

// The quote list screens against the stand-in: its simulated market, the demo account signed in
// with its five friends and their watch lists, and the application's one navigation stack, on
// which the screens open one another by class name. No quote socket is connected, so every quote
// request goes over HTTP and lands in the stand-in's request log.
// Header-only: the tests that include it link the stand-in, the market and the bundle's data.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "OperationCatalog.h"
#include "WatchListRoutes.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "market/QuotationSkip.h"
#include "market/QuoteRefreshCycle.h"
#include "net/NetWorkManage.h"
#include "net/QMXStockManager.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "support/MarketStandinFixture.h"
#include "support/PhoneWindow.h"
#include "support/SignIn.h"
#include "support/WidgetHelpers.h"

#include <QTemporaryDir>

#include <memory>

namespace qmxtest {

class QuoteListFixture : public MarketStandinFixture {
protected:
    // A trading Monday morning in China (UTC+8), so every stock has moved.
    QuoteListFixture() : MarketStandinFixture(QDateTime(QDate(2024, 7, 1), QTime(2, 15), Qt::UTC)) {}

    void SetUp() override
    {
        MarketStandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        OperationCatalog::install(standin());
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        friend_index::addDemoFriends(*accounts);
        installAccountRoutes(standin(), accounts);
        installWatchListRoutes(standin(), accounts, market);
        installFriendIndexRoutes(standin(), accounts, market);
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        ASSERT_TRUE(m_dbDir.isValid());
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dbDir.path());
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(waitFor([this] { return nav()->count() >= 1; }));
        user = signIn(QStringLiteral("10001"), accounts->openSession(QStringLiteral("10001")));
        m_delegate->rootController()->setUser(user);
        QuoteRefreshCycle::setRootSource([this] { return m_delegate->rootController(); });
        QMXCache::shareQMXCache().setCache({});
    }

    void TearDown() override
    {
        nav()->setViewControllers({m_delegate->rootController()}, false);
        nav()->finishTransition();
        Session::current().signOut();
        m_delegate.reset();
        QuoteRefreshCycle::setRootSource({});
        QMXCache::shareQMXCache().setCache({});
        QuotationSkip::quotationSkipRelease();
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        platform::Services::reset();
        MarketStandinFixture::TearDown();
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }

    // Opens a registered screen on the stack, over the root controller, and lets it appear.
    template <class Screen>
    Screen *open(const QString &className)
    {
        ui::ViewController *created = ui::ScreenRegistry::instance().create(className);
        auto *screen = dynamic_cast<Screen *>(created);
        if (!screen) {
            delete created;
            ADD_FAILURE() << "not registered: " << className.toStdString();
            return nullptr;
        }
        nav()->setViewControllers({m_delegate->rootController(), screen}, false);
        nav()->finishTransition();
        waitFor([] { return false; }, 20);
        return screen;
    }

    QString topName() const
    {
        nav()->finishTransition();
        return QString::fromLatin1(nav()->topViewController()->metaObject()->className());
    }
    static QVariant cached(const QString &model, const QString &key)
    {
        return QMXCache::shareQMXCache().getValueFromModelDictionary(model, key);
    }
    static void put(const QString &model, const QVariant &value, const QString &key)
    {
        QMXCache::shareQMXCache().putValueToParamDictionary(model, value, key);
    }
    // Waits for the count of an operation in the request log to reach `count`.
    bool waitForRequests(const QString &operation, int count, int ms = 30000) const
    {
        return waitFor([&] { return standin().requestCount(operation) >= count; }, ms);
    }

    AnimationsOff animationsOff;
    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<QMXUser> user;

private:
    QTemporaryDir m_dbDir;
    std::unique_ptr<QMXAppDelegate> m_delegate;
};

} // namespace qmxtest
