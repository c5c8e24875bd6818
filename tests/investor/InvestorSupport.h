#pragma once

// The investor game's tests against the in-process stand-in: the demo accounts and friends, a
// simulated market on a fixed clock and seed, and the game server; the first demo account signed
// in. Header-only.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "InvestorStandin.h"
#include "MarketRoutes.h"
#include "SimulatedMarket.h"
#include "bundle/BundleData.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "net/QMXStockManager.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"
#include "support/mock/RecordingOwner.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace qmxtest {

class InvestorFixture : public StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(server, accounts);
        friend_index::addDemoFriends(*accounts);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        SimulatedMarket::Options options;
        options.seed = 11;
        // Asked while SetUp runs, when the test object is fully constructed, so a derived
        // fixture's marketOpen takes effect.
        options.alwaysOpen = marketOpen();
        // A Wednesday afternoon in China, after the close unless the market runs around the clock.
        options.clock = [] { return QDateTime(QDate(2026, 3, 11), QTime(8, 30), QTimeZone::utc()); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installSimulatedMarket(standin(), market);
        game = installInvestorRoutes(standin(), accounts, market);
        sendWithoutDelay();
        // Dropped before the sign-in, so that no builder or cached value from an earlier test
        // serves this one.
        releaseBuilders();
        QMXCache::shareQMXCache().setCache({});
        signInAs(AccountStore::DemoAccount);
    }

    void TearDown() override
    {
        Session::current().signOut();
        QMXCache::shareQMXCache().setCache({});
        releaseBuilders();
        StandinFixture::TearDown();
    }

    virtual bool marketOpen() const { return false; }

    static void releaseBuilders()
    {
        ComponentsNetWorkManage::netWorkRelease();
        NetWorkManage::netWorkRelease();
        QMXStockManager::netWorkRelease();
    }

    // Opens a session in the store and signs the client in with it. A login the store does not
    // know ends the method here and leaves userId as it was.
    void signInAs(const QString &login)
    {
        const auto account = accounts->accountByLogin(QStringLiteral("mb"), login);
        ASSERT_TRUE(account);
        userId = account->userId;
        signIn(userId, accounts->openSession(userId));
    }

    // One of the game's reads, as the request builder sends it, and its reply (invalid on a failure).
    template <typename Send>
    QVariant ask(Send send)
    {
        RecordingOwner<> owner;
        send(ComponentsNetWorkManage::shareSingleNetWork(), &owner);
        EXPECT_TRUE(waitFor([&] { return owner.calls() > 0; }, 10000));
        // value(0) gives an invalid QVariant when nothing finished, so a failure and a timeout
        // need no branch of their own.
        return owner.finishes.value(0);
    }
    // An operation name outside the first four is sent as getFundValueMoreList.
    QVariant ask(const QString &operation, const QString &named)
    {
        using Owner = RecordingOwner<>;
        return ask([&](ComponentsNetWorkManage *net, Owner *o) {
            if (operation == QLatin1String("viewMain"))
                net->viewMain(o, named, &Owner::onDone, &Owner::onFail);
            else if (operation == QLatin1String("getAllWithMe"))
                net->getAllWithMe(o, named, &Owner::onDone, &Owner::onFail);
            else if (operation == QLatin1String("getAllWithFriend"))
                net->getAllWithFriend(o, named, &Owner::onDone, &Owner::onFail);
            else if (operation == QLatin1String("getFundValueList"))
                net->getFundValueList(o, named, &Owner::onDone, &Owner::onFail);
            else
                net->getFundValueMoreList(o, named, &Owner::onDone, &Owner::onFail);
        });
    }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<InvestorStandin> game;
    QString userId;
};

} // namespace qmxtest
