#pragma once

// The arena's screens against the stand-in: its accounts with the demo friends, a simulated
// market on a fixed clock (always open) and the arena's game store; the demo account signed in,
// game timers on a clock the test moves, the sounds recorded, animations off.
#include "AccountStore.h"
#include "ArenaStandin.h"
#include "ArenaSupport.h"
#include "FriendIndexRoutes.h"
#include "MarketRoutes.h"
#include "SimulatedMarket.h"
#include "arena/KlinearenaGameRoom.h"
#include "bundle/BundleData.h"
#include "core/QMXCache.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "net/QMXStockManager.h"
#include "platform/Animation.h"
#include "platform/UserDefaults.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/mock/RecordingShare.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace arenatest {

// Records every post with its pictures and target, and answers the WeChat check as told.
class ArenaShare : public qmxtest::TestShare {
public:
    struct Post {
        QString text;
        int pictures = 0;
        QSize size;
        bool backAlert = false;
        bool toStockBar = false;
    };
    void shareTextAndImage(QMXBaseViewController *, const QList<QImage> &images, const QString &text, bool backAlert,
                           bool toStockBar) override
    {
        all.append({text, int(images.size()), images.isEmpty() ? QSize() : images.first().size(), backAlert, toStockBar});
    }
    bool checkWXCanShare() override
    {
        ++checks;
        return weChat;
    }
    QList<Post> all;
    bool weChat = true;
    int checks = 0;
};

// Installs an ArenaShare for as long as it lives, then puts the previous service back.
class ScopedShare {
public:
    ScopedShare()
    {
        auto recording = std::make_unique<ArenaShare>();
        share = recording.get();
        m_previous = ShareService::setShared(std::move(recording));
    }
    ~ScopedShare() { ShareService::setShared(std::move(m_previous)); }
    ScopedShare(const ScopedShare &) = delete;
    ScopedShare &operator=(const ScopedShare &) = delete;
    ArenaShare *share = nullptr;

private:
    std::unique_ptr<ShareService> m_previous;
};

class ArenaStandinFixture : public qmxtest::StandinFixture {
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
        options.seed = 7;
        options.alwaysOpen = true;
        options.clock = [] { return QDateTime(QDate(2026, 3, 11), QTime(7, 30), QTimeZone::utc()); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installSimulatedMarket(standin(), market);
        arena = installArenaStandin(standin(), accounts, market);
        sendWithoutDelay();
        ComponentsNetWorkManage::netWorkRelease();
        NetWorkManage::netWorkRelease();
        QMXStockManager::netWorkRelease();
        QMXCache::shareQMXCache().setCache({});
        platform::UserDefaults::standard().remove(arenakeys::GameResults);
        ui::setAnimationsEnabled(false);
        const auto account = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        ASSERT_TRUE(account);
        userId = account->userId;
        qmxtest::signIn(userId, accounts->openSession(userId));
    }

    void TearDown() override
    {
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        platform::UserDefaults::standard().remove(arenakeys::GameResults);
        ComponentsNetWorkManage::netWorkRelease();
        NetWorkManage::netWorkRelease();
        QMXStockManager::netWorkRelease();
        StandinFixture::TearDown();
    }

    // The demo account's seeded games: 0 five friends finished, 1 its own, 2 finished by it.
    QVariantMap game(int index) { return arena->gamesOf(userId).value(index).toMap(); }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<ArenaStandin> arena;
    QString userId;
    FakeDevice device;
    SoundLog sounds;
};

} // namespace arenatest
