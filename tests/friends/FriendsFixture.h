#pragma once

// The friend screens against the in-process stand-in: its accounts with the demo friends and the
// secretary, the social routes and the friend list of the home poll; a fresh main database; the
// demo account signed in with a stand-in session; the application launched with the friend
// screens registered and test screens under the class names they open.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "HomePollRoutes.h"
#include "MarketRoutes.h"
#include "SimulatedMarket.h"
#include "SocialRoutes.h"
#include "SocialStore.h"
#include "StandinServer.h"
#include "UserActivityRoutes.h"
#include "WatchListRoutes.h"
#include "bundle/BundleData.h"
#include "chat/ChatSQLModel.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "friends/FriendListController.h"
#include "friends/FriendsResources.h"
#include "friends/NewReqFriendListController.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QTemporaryDir>

#include <memory>

// The screens the friend screens open, until their own libraries bring them.
class FriendsTestScreen : public QMXBaseViewController {
    Q_OBJECT
};

namespace friendstest {

inline const QStringList TestScreens = {QStringLiteral("HomeViewController"), QStringLiteral("FriendHomeViewController"),
                                        QStringLiteral("FindFriend"), QStringLiteral("FriendPhoneController"),
                                        QStringLiteral("FindMainController"), QStringLiteral("RAAddFriendText")};

class FriendsFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(server, accounts);
        // The secretary, as the chat service adds it.
        StandinAccount secretary;
        secretary.userId = SocialStore::Secretary;
        secretary.name = QStringLiteral("小秘书");
        secretary.selfDescription = QStringLiteral("有问题就找我");
        accounts->addAccount(secretary);
        friend_index::addDemoFriends(*accounts);
        market = std::make_shared<SimulatedMarket>();
        installSimulatedMarket(server, market);
        installWatchListRoutes(server, accounts, market);
        installUserActivityRoutes(server, accounts, market);
        installHomePollRoutes(server, accounts, market);
        installSocialRoutes(server, accounts);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_dbDir.isValid());
        sendWithoutDelay();
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dbDir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        initFriendsResources();
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<FriendListController>(QStringLiteral("FriendListController"));
        if (registerRequests())
            r.add<NewReqFriendListController>(QStringLiteral("NewReqFriendListController"));
        for (const QString &name : testScreens())
            r.add(name, [name] {
                auto *screen = new FriendsTestScreen;
                screen->setObjectName(name);
                return static_cast<ui::ViewController *>(screen);
            });
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        QMXCache::shareQMXCache().setCache({});
        ui::setAnimationsEnabled(false);
        demo = signIn();
    }

    void TearDown() override
    {
        m_delegate.reset();
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        for (const QString &name : testScreens() + QStringList{QStringLiteral("FriendListController"),
                                                               QStringLiteral("NewReqFriendListController")})
            ui::ScreenRegistry::instance().remove(name);
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        platform::Services::reset();
        StandinFixture::TearDown();
    }

    // Whether the real requests screen is registered (else a test screen stands for it).
    virtual bool registerRequests() const { return true; }
    QStringList testScreens() const
    {
        return registerRequests() ? TestScreens : TestScreens + QStringList{QStringLiteral("NewReqFriendListController")};
    }

    // Signs a demo account in with a session the stand-in knows; answers its id.
    QString signIn(const QString &login = AccountStore::DemoAccount)
    {
        const auto account = accounts->accountByLogin(QStringLiteral("mb"), login);
        if (!account)
            return {};
        qmxtest::signIn(account->userId, accounts->openSession(account->userId));
        return account->userId;
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    RootController *root() const { return m_delegate->rootController(); }

    // Opens a screen by class name over a test home screen, as the menu does.
    template <class Screen>
    Screen *open(const QString &className)
    {
        auto *source = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!source) {
            source = new FriendsTestScreen;
            source->setObjectName(QStringLiteral("HomeViewController"));
            nav()->pushViewController(source, false);
            nav()->finishTransition();
        }
        source->pageToViewControllerForName(className, false);
        nav()->finishTransition();
        return qobject_cast<Screen *>(nav()->topViewController());
    }

    QString topName() const
    {
        QWidget *top = nav()->topViewController();
        return top ? top->objectName().isEmpty() ? QString::fromLatin1(top->metaObject()->className()) : top->objectName()
                   : QString();
    }

    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }

    // The stored friends of the demo account, by user id.
    QStringList storedIds() const
    {
        QStringList ids;
        for (const FriendBaseItem &f : ChatSQLModel::selectFriendBaseList(demo))
            ids << f.userId;
        ids.sort();
        return ids;
    }

    // Stores friends of the demo account as a finished sync would have.
    void store(const QList<QPair<QString, QString>> &friends) const
    {
        QList<FriendBaseItem> list;
        for (const auto &[id, name] : friends) {
            FriendBaseItem f;
            f.userId = id;
            f.name = name;
            list << f;
        }
        ChatSQLModel::insertFriendBaseList(demo, list);
    }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
    QString demo;

private:
    QTemporaryDir m_dbDir;
    std::unique_ptr<QMXAppDelegate> m_delegate;
};

} // namespace friendstest
