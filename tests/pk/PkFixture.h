#pragma once

// The stock PK's screens on the main navigation stack of a launched application, against the
// stand-in with its accounts, the demo friends and the stock PK's contests (a simulated market on a
// fixed clock: Friday 2026-03-13, 10:00 in China, so the next open date is Monday 2026-03-16); the
// demo account signed in. "StockPKDetailViewController" opens a probe screen.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "OperationCatalog.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "StockPkStandin.h"
#include "TeamPkStandin.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "pk/StockPKIndexViewController.h"
#include "pk/StockTeamPKCommentVC.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "net/HttpQueue.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "pk/PkResources.h"
#include "pk/Screens.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/SoftKeyboard.h"
#include "platform/Toast.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

// Stands for the contest page, registered under its class name.
class PkDetailProbe : public QMXBaseViewController {
    Q_OBJECT
};

namespace pktest {

inline const QString ListOp = QStringLiteral("getKartellByPage");
inline const QString CreateOp = QStringLiteral("addKartell");
inline const QString AwardOp = QStringLiteral("addAward");
inline const QString OpenDateOp = QStringLiteral("isRun");
inline const QString DetailScreen = QStringLiteral("StockPKDetailViewController");

class PkFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        // Every operation answered plainly first, as in the program: the stock PK's routes must win.
        OperationCatalog::install(server);
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        friend_index::addDemoFriends(*accounts);
        installAccountRoutes(server, accounts);
        SimulatedMarket::Options options;
        options.seed = 7;
        options.clock = [] { return QDateTime(QDate(2026, 3, 13), QTime(2, 0), QTimeZone::utc()); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        pk = installStockPkStandin(server, accounts, market);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        NetWorkManage::netWorkRelease();
        ComponentsNetWorkManage::netWorkRelease();
        ui::setAnimationsEnabled(false);
        m_timeout = HttpQueue::shared().timeout();
        registerPkScreens(ui::ScreenRegistry::instance());
        ui::ScreenRegistry::instance().add(DetailScreen, [] {
            auto *screen = new PkDetailProbe;
            screen->setObjectName(DetailScreen);
            return static_cast<ui::ViewController *>(screen);
        });
        QMXCache::shareQMXCache().setCache({});
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        const auto demo = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        ASSERT_TRUE(demo);
        userId = demo->userId;
        qmxtest::signIn(userId, accounts->openSession(userId));
    }

    void TearDown() override
    {
        m_delegate.reset();
        Session::current().signOut();
        HttpQueue::shared().setTimeout(m_timeout);
        QMXCache::shareQMXCache().setCache({});
        for (const char *name : {"StockPKIndex", "StockPKIndexViewController", "StockPKCreatePK", "StockPKAwardList",
                                 "StockPKDetailViewController", "StockTeamPKCommentVC", "StockTeamPKIndex",
                                 "StockTeamPKBegin", "StockTeamPKFriendsVC", "StockTeamPKTeamRecordVC",
                                 "StockTeamPKMyPage", "StockTeamPKRankingVC", "StockTeamPKFriendRankVC"})
            ui::ScreenRegistry::instance().remove(QString::fromLatin1(name));
        ui::setAnimationsEnabled(true);
        platform::Services::reset();
        NetWorkManage::netWorkRelease();
        ComponentsNetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }

    template <class T>
    T *push(const QString &name)
    {
        auto *screen = static_cast<T *>(ui::ScreenRegistry::instance().create(name));
        if (!screen)
            return nullptr;
        nav()->pushViewController(screen, false);
        nav()->finishTransition();
        return screen;
    }

    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }

    // The stand-in's answer to a list page as the demo account.
    QVariantList page(const QString &filter, int page)
    {
        return pk->answer(ListOp, {{"type", filter}, {"page", QString::number(page)}}, userId).value("list").toList();
    }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<StockPkStandin> pk;
    QString userId;

private:
    std::unique_ptr<QMXAppDelegate> m_delegate;
    int m_timeout = 0;
};

// The team PK's screens: its stand-in beside the stock PK's, and the share road (through which
// tests record what would be shared) given back after each test.
class TeamPkFixture : public PkFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        PkFixture::prepareStandin(server);
        team = installTeamPkStandin(server, accounts, market);
    }

    void SetUp() override
    {
        PkFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_previousRoad = StockTeamPKCommentVC::setShareRoad({});
    }

    void TearDown() override
    {
        StockTeamPKCommentVC::setShareRoad(std::move(m_previousRoad));
        PkFixture::TearDown();
    }

    std::shared_ptr<TeamPkStandin> team;

private:
    StockTeamPKCommentVC::ShareRoad m_previousRoad;
};

} // namespace pktest
