#pragma once

// The stand-in filled the way the program's --standin fills it: the operation catalogue first,
// the accounts kept in the data folder with the demo friends, the simulated market on the real
// clock, and every feature's routes in the program's order, so that what a test walks through is
// what a user of the demo run sees. Only the device-side pieces of the program (the push line, the
// open platforms' apps, the address book) are left out: no screen of the games reaches them.
// ProgramAppFixture adds a launched application with the demo account signed in.
// Header-only: the tests that include it link the stand-in.
#include "AccountSettingsRoutes.h"
#include "AccountStore.h"
#include "ArenaMatchServer.h"
#include "ArenaPublicStandin.h"
#include "ArenaStandin.h"
#include "ChatAutoReplies.h"
#include "ChatStandin.h"
#include "CommunityStore.h"
#include "CompanyData.h"
#include "ComponentCatalogue.h"
#include "FavoritesStandin.h"
#include "FriendDiscoveryStandin.h"
#include "FriendIndexRoutes.h"
#include "FriendsCircleStandin.h"
#include "GrapevineStandin.h"
#include "HomePollRoutes.h"
#include "HomeRoutes.h"
#include "HotspotStandin.h"
#include "IndexCommentaryStandin.h"
#include "InvestorBoardStandin.h"
#include "InvestorStandin.h"
#include "MarketRoutes.h"
#include "MarketVoteStandin.h"
#include "MessageCentreStandin.h"
#include "NewspaperStandin.h"
#include "OperationCatalog.h"
#include "ProfileRoutes.h"
#include "QuizStandin.h"
#include "RegistrationRoutes.h"
#include "ScheduleStandin.h"
#include "SettingsRoutes.h"
#include "SimulatedMarket.h"
#include "SocialRoutes.h"
#include "StandinServer.h"
#include "StockForumStandin.h"
#include "StockPickStandin.h"
#include "StockPkStandin.h"
#include "StockQueryRoutes.h"
#include "TalkShowStandin.h"
#include "TeamPkStandin.h"
#include "UserActivityRoutes.h"
#include "VoiceFileStore.h"
#include "WatchListRoutes.h"
#include "WeiboPostStandin.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"
#include "net/QMXStockManager.h"
#include "platform/Animation.h"
#include "platform/Paths.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/SoftKeyboard.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qmxtest {

// What a test may want to look at afterwards (never to answer for the stand-in).
struct ProgramStandin {
    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<ArenaStandin> arena;
    std::shared_ptr<ArenaMatchServer> arenaMatches;
    std::shared_ptr<StockPkStandin> stockPk;
    // The demo account (13800138000).
    QString demoUserId() const
    {
        const auto demo = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        return demo ? demo->userId : QString();
    }
};

inline ProgramStandin installProgramStandin(StandinServer &standin)
{
    ProgramStandin out;
    const QString data = platform::appDataPath() + QStringLiteral("/standin/");
    OperationCatalog::install(standin);
    auto accounts = std::make_shared<AccountStore>(data + QStringLiteral("accounts.json"));
    accounts->addDemoAccounts();
    installAccountRoutes(standin, accounts);
    const auto registrationDesk = installRegistrationRoutes(standin, accounts);
    installAccountSettingsRoutes(standin, accounts, registrationDesk);
    installProfileRoutes(standin, accounts);
    installComponentCatalogue(standin);
    const auto favorites = installFavoritesStandin(standin, accounts);
    const auto market = std::make_shared<SimulatedMarket>();
    installSimulatedMarket(standin, market);
    installCompanyData(standin, market);
    installWatchListRoutes(standin, accounts, market);
    friend_index::addDemoFriends(*accounts);
    installFriendIndexRoutes(standin, accounts, market);
    installUserActivityRoutes(standin, accounts, market);
    installStockQueryRoutes(standin, accounts, market);
    const auto files = std::make_shared<VoiceFileStore>();
    installVoiceFileStore(standin, files);
    const auto community = std::make_shared<CommunityStore>(accounts, market->listing(), data + QStringLiteral("community.json"));
    community->seed(files.get());
    installCommunityStore(standin, community);
    favorites->setCommunity(community);
    const auto chats = installChatStandin(standin, accounts, files, data + QStringLiteral("chats.json"));
    installChatAutoReplies(chats, *accounts, &standin);
    installHomeRoutes(standin, market);
    installHotspotStandin(standin, market, accounts, files);
    installScheduleStandin(standin, market, accounts);
    installGrapevineStandin(standin, market, accounts);
    installSettingsRoutes(standin, accounts, market);
    const auto notices = installMessageCentreStandin(standin, accounts, market, nullptr);
    installHomePollRoutes(standin, accounts, market, chats, community, notices);
    installSocialRoutes(standin, accounts);
    installFriendsCircleStandin(standin, accounts, files);
    installFriendDiscoveryRoutes(standin, accounts);
    const auto forum = installStockForumStandin(standin, market->listing(), accounts);
    installIndexCommentary(standin, market, accounts, forum);
    installNewspaperStandin(standin, market, accounts, forum, data + QStringLiteral("newspapers.json"), files);
    installTalkShowStandin(standin, accounts, files, data + QStringLiteral("talkshows.json"));
    out.arena = installArenaStandin(standin, accounts, market);
    out.arenaMatches = installArenaMatchServer(standin, accounts, market);
    installArenaPublicStandin(standin, accounts, market, out.arenaMatches);
    const auto investor = installInvestorRoutes(standin, accounts, market, data + QStringLiteral("investor.json"));
    installInvestorBoardRoutes(standin, accounts, market, files)->setPlayerCheck([investor](const QString &userId) {
        return investor->isPlayer(userId);
    });
    installQuizRoutes(standin, accounts, data + QStringLiteral("quiz.json"), true);
    installMarketVoteRoutes(standin, accounts, market, data + QStringLiteral("marketvotes.json"))->setFiles(files);
    installStockPickRoutes(standin, accounts, market, data + QStringLiteral("stockpicks.json"))->setFiles(files);
    out.stockPk = installStockPkStandin(standin, accounts, market, files);
    installTeamPkStandin(standin, accounts, market, files);
    installWeiboPostStandin(standin, accounts, files);
    out.accounts = accounts;
    out.market = market;
    return out;
}

// A launched application against that stand-in, the demo account signed in with a session of the
// stand-in's, a plain screen on the main stack to open the feature from. A test registers the
// screens it walks through with registerScreens() (they are removed again at the end).
class ProgramAppFixture : public StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        program = installProgramStandin(server);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        ComponentsNetWorkManage::netWorkRelease();
        NetWorkManage::netWorkRelease();
        QMXStockManager::netWorkRelease();
        QMXCache::shareQMXCache().setCache({});
        ui::setAnimationsEnabled(false);
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(waitFor([this] { return nav()->count() >= 1; }));
        userId = program.demoUserId();
        ASSERT_FALSE(userId.isEmpty());
        signIn(userId, program.accounts->openSession(userId));
        nav()->pushViewController(new QMXBaseViewController, false);
        nav()->finishTransition();
    }

    void TearDown() override
    {
        if (QWidget *field = ui::SoftKeyboard::shared().firstResponder())
            ui::SoftKeyboard::shared().resignFirstResponder(field);
        m_delegate.reset();
        Session::current().signOut();
        for (const QString &name : std::as_const(m_registered))
            ui::ScreenRegistry::instance().remove(name);
        platform::Services::reset();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        ComponentsNetWorkManage::netWorkRelease();
        NetWorkManage::netWorkRelease();
        QMXStockManager::netWorkRelease();
        StandinFixture::TearDown();
    }

    // Registers a feature's screens (its register...Screens function) and forgets them at the end.
    void registerScreens(const std::function<void(ui::ScreenRegistry &)> &add)
    {
        const QStringList before = ui::ScreenRegistry::instance().names();
        add(ui::ScreenRegistry::instance());
        for (const QString &name : ui::ScreenRegistry::instance().names()) {
            if (!before.contains(name))
                m_registered << name;
        }
    }

    QMXAppDelegate *delegate() const { return m_delegate.get(); }
    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }

    // The screen on top of the main stack, once its transition is over.
    template <typename Screen>
    Screen *top() const
    {
        nav()->finishTransition();
        return dynamic_cast<Screen *>(nav()->topViewController());
    }

    // Opens a screen by its class name from the screen on top, as the program does.
    template <typename Screen>
    Screen *open(const QString &className)
    {
        auto *from = dynamic_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!from)
            return nullptr;
        from->pageToViewControllerForName(className, false);
        return top<Screen>();
    }

    ProgramStandin program;
    QString userId;

private:
    std::unique_ptr<QMXAppDelegate> m_delegate;
    QStringList m_registered;
};

} // namespace qmxtest
