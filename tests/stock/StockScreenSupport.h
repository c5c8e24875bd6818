#pragma once

// The stock screen on the main navigation stack of a launched application, against the stand-in
// with its simulated market (a fixed clock), company data, accounts and the community board, whose
// go over HTTP so that the stand-in's request log counts every page load.
#include "AccountStore.h"
#include "CompanyData.h"
#include "MarketRoutes.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "CommunityStore.h"
#include "community/CommunityServices.h"
#include "stock/StockForumPageFactory.h"
#include "home/FavoritesPostListFactory.h"
#include "VoiceFileStore.h"
#include "WatchListRoutes.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "market/KeyboardDB.h"
#include "market/QuotationSkip.h"
#include "net/NetWorkManage.h"
#include "net/QMXStockManager.h"
#include "platform/DeviceOrientation.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "stock/KLineLandscape.h"
#include "stock/Screens.h"
#include "stock/ShareTimeLandscape.h"
#include "stock/StockDetailsViewController.h"
#include "stock/StockQuoteContext.h"
#include "stock/StockViewController.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"
#include "toolkit/NewbieHelpView.h"
#include "community/ZizidoZiduraCreateTalkieViewController.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

// The screens the stock screen opens, by their class names (outside any namespace: navigation
// compares exact class names). A test program that links the home screen's library uses the real
// one: a second class of the same name in one program would mix the two classes' layouts.
#ifdef QMX_TEST_LINKS_HOME
#include "home/HomeViewController.h"
#else
class HomeViewController : public QMXBaseViewController {
    Q_OBJECT
};
#endif

namespace stockscreentest {

class StockScreenFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(server, accounts);
    }

    void SetUp() override
    {
        qmxInitBundleData();
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_dbDir.isValid());
        SimulatedMarket::Options options;
        options.seed = 7;
        options.clock = [] { return QDateTime(QDate(2024, 7, 1), QTime(7, 30), Qt::UTC); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installSimulatedMarket(standin(), market);
        installCompanyData(standin(), market);
        board = std::make_shared<CommunityStore>(accounts, market->listing());
        if (withPictures()) {
            files = std::make_shared<VoiceFileStore>();
            files->setDelay(QString(), 0);
            installVoiceFileStore(standin(), files);
        }
        board->seed(files.get());
        installCommunityStore(standin(), board);
        // The stock screen's fourth page is the community's.
        community::installServices();
        installWatchListRoutes(standin(), accounts, market);
        sendWithoutDelay();
        NetWorkManage::netWorkRelease();
        QMXStockManager::netWorkRelease();
        stockquote::setSocketSource([]() -> QMXBaseSocket * { return nullptr; });

        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dbDir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        registerStockScreens(r);
        r.add<HomeViewController>(QStringLiteral("HomeViewController"));
        r.add<ZizidoZiduraCreateTalkieViewController>(QStringLiteral("ZizidoZiduraCreateTalkieViewController"));
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        QMXCache::shareQMXCache().setCache({});
        // The coach marks were seen, unless a test wants them.
        for (int type : {NewbieHelpView::StockCompanyData, NewbieHelpView::KLineChart, NewbieHelpView::StockIntraday})
            markCoachMarksSeen(type);
    }

    void TearDown() override
    {
        m_delegate.reset();
        Session::current().signOut();
        QMXCache::shareQMXCache().setCache({});
        QuotationSkip::quotationSkipRelease();
        stockquote::setSocketSource({});
        NetWorkManage::netWorkRelease();
        QMXStockManager::netWorkRelease();
        KeyboardDB::releaseShared();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        platform::DeviceOrientation::shared().setOrientation(platform::InterfaceOrientation::Portrait);
        platform::Services::reset();
        StockForumPageFactory::setShared(nullptr);
        FavoritesPostListFactory::setShared(nullptr);
        StandinFixture::TearDown();
    }

    // Signs the stand-in's demo account in, with a session the stand-in knows; answers its id.
    QString signInDemo()
    {
        const std::optional<StandinAccount> account =
            accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        if (!account)
            return {};
        qmxtest::signIn(account->userId, accounts->openSession(account->userId));
        return account->userId;
    }

    static void markCoachMarksSeen(int type)
    {
        SqlQuery::execute(QStringLiteral("insert into NewbieGuide(NHType) values(?)"), {QString::number(type)});
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    RootController *root() const { return m_delegate->rootController(); }

    // Puts the parameters into "QuotationStock" and opens the screen by its class name.
    StockViewController *open(const QVariantMap &params)
    {
        for (auto it = params.begin(); it != params.end(); ++it)
            QMXCache::shareQMXCache().putValueToParamDictionary(QuotationStock, it.value(), it.key());
        return openByName();
    }
    StockViewController *openByName()
    {
        auto *source = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!source) {
            source = new HomeViewController;
            nav()->pushViewController(source, false);
            nav()->finishTransition();
        }
        source->pageToViewControllerForName(QStringLiteral("StockViewController"), false);
        nav()->finishTransition();
        return qobject_cast<StockViewController *>(nav()->topViewController());
    }
    // Pushes a screen over the stock screen and comes back to it.
    void leaveAndReturn(StockViewController *screen)
    {
        auto *other = new StockDetailsViewController;
        nav()->pushViewController(other, false);
        nav()->finishTransition();
        nav()->popToViewController(screen, false);
        nav()->finishTransition();
    }
    // Leaves the screen by its back button; the screen is freed at once.
    void close(StockViewController *screen)
    {
        screen->backAction();
        nav()->finishTransition();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QString cached(const QString &key)
    {
        return QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, key).toString();
    }
    QString topName() const
    {
        nav()->finishTransition();
        return QString::fromLatin1(nav()->topViewController()->metaObject()->className());
    }
    int requests(const QString &operation) const { return standin().requestCount(operation); }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<CommunityStore> board;
    std::shared_ptr<VoiceFileStore> files;
    // Whether the community's avatars and pictures are drawn and served (only the tests that look
    // at them pay for the drawing).
    virtual bool withPictures() const { return false; }

private:
    QTemporaryDir m_dbDir;
    std::unique_ptr<QMXAppDelegate> m_delegate;
};

} // namespace stockscreentest
