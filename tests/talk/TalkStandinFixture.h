/*
 * Runs each test against a whole launched application and takes it apart again afterwards. SetUp
 * points process-wide pieces such as the database folder, the base addresses, the audio player,
 * the media session and the screen registry at test versions before the app delegate launches. The
 * account it signs in comes from the stores that prepareStandin fills, so that method must have
 * run before SetUp reads them. Tests then move between screens with open and popToFirst, and
 * TearDown destroys the delegate before it puts the shared state back.
 */
#pragma once

// The talk-show screens as a demo account sees them with the in-process stand-in: the application
// launched over a fresh database, the stand-in's talk shows, the test player and media session, a
// plain screen on top from which a test opens the screen it looks at, and the account signed in.
#include "talk/StockTalkAudienceVC.h"
#include "talk/StockTalkPlayVC.h"
#include "talk/TalkResources.h"

#include "AccountStore.h"
#include "TalkStandinWorld.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "net/BaseUrls.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/HttpQueue.h"
#include "platform/Animation.h"
#include "platform/AudioPlayer.h"
#include "platform/MediaSession.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace talktest {

class StandinHome : public QMXBaseViewController {
public:
    StandinHome() { setObjectName(QStringLiteral("HomeViewController")); }
};

class TalkStandinFixture : public qmxtest::StandinFixture {
protected:
    // The members are copies of the shared pointers in world, so a change a test makes through
    // them reaches the same stores the routes were installed with.
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        world.install(server);
        accounts = world.accounts;
        files = world.files;
        talk = world.talk;
    }
    void SetUp() override
    {
        StandinFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // launch would go on over a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_dir.isValid());
        sendWithoutDelay();
        ComponentsNetWorkManage::netWorkRelease();
        m_timeout = HttpQueue::shared().timeout();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        // The addresses are read from BaseUrls on each call, not captured here, so a later change
        // of the current base is picked up.
        QMXCacheManager::setBaseUrlProviders([] { return BaseUrls::current().url(BaseUrls::ApiBaseUrl); },
                                             [] { return BaseUrls::current().url(BaseUrls::ApiBaseChatFileUrl); });
        initTalkResources();
        m_previousPlayer = platform::TestAudioPlayer::install();
        auto session = std::make_unique<platform::TestMediaSession>();
        // The raw pointer has to be taken before the move, which leaves session empty.
        media = session.get();
        platform::Services::setMediaSession(std::move(session));
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<StockTalkPlayVC>(QStringLiteral("StockTalkPlayVC"));
        r.add<StockTalkAudienceVC>(QStringLiteral("StockTalkAudienceVC"));
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        // The first screen may arrive after didFinishLaunching has returned, and the push of home
        // below must land on top of it.
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        QMXCache::shareQMXCache().setCache({});
        ui::setAnimationsEnabled(false);
        const auto account = accounts->accountByLogin(QStringLiteral("mb"), demoAccount());
        ASSERT_TRUE(account);
        qmxtest::signIn(account->userId, accounts->openSession(account->userId));
        home = new StandinHome;
        nav()->pushViewController(home, false);
        nav()->finishTransition();
    }
    void TearDown() override
    {
        // From here on nav() must not be called, because it goes through the delegate.
        m_delegate.reset();
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        HttpQueue::shared().setTimeout(m_timeout);
        ui::ScreenRegistry::instance().remove(QStringLiteral("StockTalkPlayVC"));
        ui::ScreenRegistry::instance().remove(QStringLiteral("StockTalkAudienceVC"));
        ComponentsNetWorkManage::netWorkRelease();
        platform::AudioPlayer::setFactory(std::move(m_previousPlayer));
        platform::Services::reset();
        QMXCacheManager::setBaseUrlProviders({}, {});
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        StandinFixture::TearDown();
    }

    // Opens the screen of that class from the top one, at once.
    template <typename Screen>
    Screen *open(const QString &name)
    {
        // The top screen must be a QMXBaseViewController, as the result of the cast is used
        // directly.
        qobject_cast<QMXBaseViewController *>(nav()->topViewController())->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        // Null when the screen now on top is of another class than Screen.
        return qobject_cast<Screen *>(nav()->topViewController());
    }
    // Pops every screen above the first, at once.
    void popToFirst()
    {
        // StandinHome goes too, since the launch left at least one screen beneath it.
        while (nav()->count() > 1) {
            nav()->popViewController(false);
            nav()->finishTransition();
        }
        qmxtest::wait(10);
    }
    // The account signed in: the first demo account unless a fixture says otherwise.
    virtual QString demoAccount() const { return AccountStore::DemoAccount; }
    ui::NavigationController *nav() const { return m_delegate->navigation(); }
    QString toast() const
    {
        // An empty string stands both for no toast and for a toast without text.
        ui::Toast *t = ui::Toast::current(nav());
        return t ? t->text() : QString();
    }
    // Several rounds are made because the end of one animation can start another.
    static void settle(QWidget *w)
    {
        for (int i = 0; i < 3; ++i) {
            qmxtest::waitForAnimations(w, 3000);
            qmxtest::wait(10);
        }
    }

    talktest::TalkStandinWorld world;
    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<VoiceFileStore> files;
    std::shared_ptr<TalkShowStandin> talk;
    // Owned by platform::Services after SetUp; not to be deleted here.
    platform::TestMediaSession *media = nullptr;
    StandinHome *home = nullptr;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QMXAppDelegate> m_delegate;
    platform::AudioPlayer::Factory m_previousPlayer;
    int m_timeout = 0;
};

} // namespace talktest
