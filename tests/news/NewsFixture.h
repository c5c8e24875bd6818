/*
 * Sets up both ends of a hot-spot list test: a server with its accounts, market, news and voice
 * files, and an application whose navigation stack takes the list. prepareStandin fills the shared
 * members first, because SetUp then looks up the demo account in them and signs it in. A test
 * opens the list with openList, waits for later replies with answered and reads messages with
 * toastText. The session, cache, screen registry, timeout and animation switch are shared by the
 * whole process, so TearDown puts them back for the next test.
 */
#pragma once

// The hot-spot list on the main navigation stack of a launched application, against the stand-in
// with its accounts and hot-spot articles (a simulated market on a fixed clock); the demo account
// signed in. "HotspotArticleVC" opens a probe screen when a test registers it.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "HotspotStandin.h"
#include "OperationCatalog.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "VoiceFileStore.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "news/HotspotListVC.h"
#include "news/Screens.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

// Stands for the article screen, registered under its class name.
class ArticleProbeScreen : public QMXBaseViewController {
    Q_OBJECT
};

namespace newstest {

inline const QString ArticleScreen = QStringLiteral("HotspotArticleVC");
inline const QString ListScreen = QStringLiteral("HotspotListVC");
inline const QString Last = QStringLiteral("getArticleLast");
inline const QString His = QStringLiteral("getArticleHis");

class NewsFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        // Every operation answered plainly first, as in the program: the news routes must win.
        OperationCatalog::install(server);
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        friend_index::addDemoFriends(*accounts);
        installAccountRoutes(server, accounts);
        files = std::make_shared<VoiceFileStore>();
        files->setDelay(QString(), 0);
        installVoiceFileStore(server, files);
        SimulatedMarket::Options options;
        options.seed = 7;
        // 02:00 UTC is 10:00 in China. With the clock and the seed fixed, the market does not
        // depend on when the test runs.
        options.clock = [] { return QDateTime(QDate(2026, 3, 13), QTime(2, 0), QTimeZone::utc()); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        // The news is built on the market, accounts and files, so all three have to exist by now.
        news = installHotspotStandin(server, market, accounts, files);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        // A failed ASSERT in the base only leaves the base's own SetUp; without this check the
        // rest would run with no server.
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        NetWorkManage::netWorkRelease();
        ui::setAnimationsEnabled(false);
        // Kept so that a test may shorten the timeout; TearDown restores it.
        m_timeout = HttpQueue::shared().timeout();
        SqlQuery::execute(QStringLiteral("delete from hotspot_article"));
        registerNewsScreens(ui::ScreenRegistry::instance());
        QMXCache::shareQMXCache().setCache({});
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        // The list is pushed on top of the first screen, so that one has to be on the stack before
        // any test begins.
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        const auto demo = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        ASSERT_TRUE(demo);
        userId = demo->userId;
        // The session is opened in the same account store the server answers from, so it knows the
        // user's requests.
        qmxtest::signIn(userId, accounts->openSession(userId));
    }

    void TearDown() override
    {
        // The application goes first, while the session, registry and services it was using are
        // still in place.
        m_delegate.reset();
        Session::current().signOut();
        HttpQueue::shared().setTimeout(m_timeout);
        QMXCache::shareQMXCache().setCache({});
        ui::ScreenRegistry::instance().remove(ListScreen);
        ui::ScreenRegistry::instance().remove(ArticleScreen);
        ui::setAnimationsEnabled(true);
        platform::Services::reset();
        NetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }

    static void registerArticleProbe()
    {
        ui::ScreenRegistry::instance().add(ArticleScreen, [] {
            auto *screen = new ArticleProbeScreen;
            // The name lets a test recognise the probe on the stack.
            screen->setObjectName(ArticleScreen);
            return static_cast<ui::ViewController *>(screen);
        });
    }

    // Usable only between SetUp and TearDown, while the delegate exists.
    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }

    // Pushes the list; with `settle` waits until its first request was answered.
    HotspotListVC *openList(bool settle = true)
    {
        auto *list = static_cast<HotspotListVC *>(ui::ScreenRegistry::instance().create(ListScreen));
        nav()->pushViewController(list, false);
        nav()->finishTransition();
        // The flag alone does not show that a request went out, so the server must have counted
        // one too. After 20 seconds the result is null, which a test has to check.
        if (settle && !qmxtest::waitFor([&] { return list->bReqFinished() && standin().requestCount(Last) > 0; }, 20000))
            return nullptr;
        return list;
    }

    // False means that no answer came within 20 seconds.
    bool answered(HotspotListVC *list) const
    {
        return qmxtest::waitFor([list] { return list->bReqFinished(); }, 20000);
    }

    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }

    // Held together with the server, so a test can change them while it runs.
    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<HotspotStandin> news;
    std::shared_ptr<VoiceFileStore> files;
    QString userId;

private:
    std::unique_ptr<QMXAppDelegate> m_delegate;
    int m_timeout = 0;
};

} // namespace newstest
