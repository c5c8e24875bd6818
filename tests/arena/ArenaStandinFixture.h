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
#include "support/WidgetHelpers.h"
#include "OperationCatalog.h"
#include "arena/Screens.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXNavigationController.h"
#include "core/QMXRootNavigationController.h"
#include "core/RootController.h"
#include "net/HttpQueue.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "core/QMXWindow.h"
#include "support/mock/RecordingShare.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace arenatest {

// Records every post with its pictures and target, and answers the WeChat check as told.
class ArenaShare : public qmxtest::TestShare {
public:
    // size is that of the first picture only, and an empty QSize when the post has none.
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
        // Counted before answering, so a refused check is recorded too.
        ++checks;
        return weChat;
    }
    void sendWebPage(const QString &title, const QString &description, const QString &imageName, const QString &url,
                     bool session) override
    {
        // Each entry holds five strings in this order: title, description, image name, address,
        // and "session" or "timeline" for the target.
        webPages.append({title, description, imageName, url, session ? QStringLiteral("session") : QStringLiteral("timeline")});
    }
    QList<QStringList> webPages;
    QList<Post> all;
    // Set it to false before the action under test to play a device that cannot share to WeChat.
    bool weChat = true;
    int checks = 0;
};

// Installs an ArenaShare for as long as it lives, then puts the previous service back.
class ScopedShare {
public:
    ScopedShare()
    {
        auto recording = std::make_unique<ArenaShare>();
        // The plain pointer is taken before the move, after which the service owns the object and
        // the local unique_ptr is empty.
        share = recording.get();
        m_previous = ShareService::setShared(std::move(recording));
    }
    // setShared() hands back the service it replaces. That result is dropped here, so the recorder
    // ends with this object and share must not be used afterwards.
    ~ScopedShare() { ShareService::setShared(std::move(m_previous)); }
    ScopedShare(const ScopedShare &) = delete;
    ScopedShare &operator=(const ScopedShare &) = delete;
    ArenaShare *share = nullptr;

private:
    std::unique_ptr<ShareService> m_previous;
};

class ArenaStandinFixture : public qmxtest::StandinFixture {
protected:
    // SetUp() uses accounts right after the base set-up, so the base must have called this by
    // then.
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        // The routes get the same store by shared pointer, so the friends added on the next line
        // are visible to them as well.
        installAccountRoutes(server, accounts);
        friend_index::addDemoFriends(*accounts);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        SimulatedMarket::Options options;
        // The fixed seed and the constant clock keep the market independent of the day and hour of
        // the run.
        options.seed = 7;
        options.alwaysOpen = true;
        options.clock = [] { return QDateTime(QDate(2026, 3, 11), QTime(7, 30), QTimeZone::utc()); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installSimulatedMarket(standin(), market);
        // Comes last of the three because the arena works with both the accounts and the market
        // created before it.
        arena = installArenaStandin(standin(), accounts, market);
        sendWithoutDelay();
        ComponentsNetWorkManage::netWorkRelease();
        NetWorkManage::netWorkRelease();
        QMXStockManager::netWorkRelease();
        // Cache and stored game results are cleared both here and in TearDown(), so neither an
        // earlier test nor a later one meets leftovers.
        QMXCache::shareQMXCache().setCache({});
        platform::UserDefaults::standard().remove(arenakeys::GameResults);
        ui::setAnimationsEnabled(false);
        const auto account = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        // Guards the dereference on the next line.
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
    // Filled at the end of SetUp(), so it is still empty while prepareStandin() runs.
    QString userId;
    FakeDevice device;
    SoundLog sounds;
};


// The same with a launched application: a base screen on the main stack to open the arena from,
// the arena's screens registered, a recording share service.
class ArenaAppFixture : public ArenaStandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        // Every operation answered plainly first, as in the program: the arena's routes win.
        OperationCatalog::install(server);
        ArenaStandinFixture::prepareStandin(server);
    }

    void SetUp() override
    {
        ArenaStandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Read before the launch and before a test can change it, so TearDown() can put it back on
        // the shared queue.
        m_timeout = HttpQueue::shared().timeout();
        registerArenaScreens(ui::ScreenRegistry::instance());
        m_share = std::make_unique<ScopedShare>();
        share = m_share->share;
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        // The main stack may fill only after didFinishLaunching() has returned, so the event loop
        // gets time to do it.
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        // Signs in once more, with a session of its own, so that tests start signed in whatever
        // the launch did to the first one.
        qmxtest::signIn(userId, accounts->openSession(userId));
        // The screen the arena is opened from.
        nav()->pushViewController(new QMXBaseViewController, false);
        nav()->finishTransition();
    }

    void TearDown() override
    {
        // The application goes first, while its share service and registered screens are still in
        // place.
        m_delegate.reset();
        m_share.reset();
        HttpQueue::shared().setTimeout(m_timeout);
        // The registry is shared by the whole process, so the names are taken out one by one. An
        // arena screen that is newly registered needs its name here as well.
        for (const char *name : {"KlinearenaResult", "KlinearenaGameRoom", "KlinearenaMain", "KlinearenaFriendSort", "KLineSelectFriend"})
            ui::ScreenRegistry::instance().remove(QString::fromLatin1(name));
        platform::Services::reset();
        ArenaStandinFixture::TearDown();
    }

    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    // Null until something has been presented in landscape, so check it before use.
    QMXNavigationController *landscape() const { return m_delegate->navLandscape(); }
    RootController *root() const { return m_delegate->rootController(); }
    int defaultTimeout() const { return m_timeout; }
    bool windowLandscape() const { return m_delegate->window()->isLandscape(); }

    // A screen presented in the landscape stack by its class name.
    template <typename Screen>
    Screen *presentLandscape(const QString &className)
    {
        // Presenting is a method of the base screen, so one must be on top of the main stack;
        // SetUp() pushes it.
        auto *from = dynamic_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!from) {
            // ASSERT macros cannot be used in a function that returns a value. The failure is
            // recorded and null returned, which the caller has to check.
            ADD_FAILURE() << "no base screen on top";
            return nullptr;
        }
        from->pagePresentModalLandscapeViewControllerForName(className);
        nav()->finishTransitions();
        // Looked up only after presenting, since the landscape stack may not exist before.
        if (!landscape()) {
            ADD_FAILURE() << "no landscape stack";
            return nullptr;
        }
        landscape()->finishTransition();
        // Null when the top screen is of another class than Screen, even if something was
        // presented.
        auto *screen = dynamic_cast<Screen *>(landscape()->topViewController());
        if (!screen)
            ADD_FAILURE() << "not on top of the landscape stack";
        return screen;
    }

    QString toastText(QWidget *screen) const
    {
        // The first toast found wins: main stack, then landscape stack, then the given screen.
        // Null widgets are skipped, so this also works without a landscape stack, and an empty
        // string means no toast.
        for (QWidget *w : {static_cast<QWidget *>(nav()), static_cast<QWidget *>(landscape()), screen}) {
            if (const ui::Toast *t = w ? ui::Toast::current(w) : nullptr)
                return t->text();
        }
        return QString();
    }

    // Not owned here; it is valid from SetUp() until m_share is reset in TearDown().
    ArenaShare *share = nullptr;

private:
    std::unique_ptr<QMXAppDelegate> m_delegate;
    std::unique_ptr<ScopedShare> m_share;
    int m_timeout = 0;
};

} // namespace arenatest
