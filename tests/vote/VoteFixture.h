#pragma once

// The market vote against the in-process stand-in: its accounts, a simulated market on a clock the
// test sets (a Wednesday by default), the vote routes and the community's post routes; a fresh main
// database; the application launched with the vote's screens registered and stand-in screens
// under the class names the vote opens but does not build here; the vote's delayed steps on a
// clock the test moves (ManualTimers).
#include "AccountStore.h"
#include "CommunityStore.h"
#include "MarketVoteStandin.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/SoftKeyboard.h"
#include "platform/Toast.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"
#include "vote/DivarazuHistoryPage.h"
#include "vote/Screens.h"
#include "vote/VoteTimers.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <memory>

class VoteStandInScreen : public QMXBaseViewController {
    Q_OBJECT
};

namespace votetest {

// The vote's delayed steps, run when the test moves the clock.
class ManualTimers : public VoteTimers {
public:
    void after(int ms, QObject *context, std::function<void()> step) override
    {
        m_pending.append(Pending{m_now + ms, m_sequence++, context, std::move(step)});
    }
    // Moves the clock to `ms` after the start, running every step due by then in time order.
    void advanceTo(qint64 ms)
    {
        for (;;) {
            auto due = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
                return a.at != b.at ? a.at < b.at : a.sequence < b.sequence;
            });
            if (due == m_pending.end() || due->at > ms)
                break;
            const Pending step = *due;
            m_pending.erase(due);
            m_now = step.at;
            if (step.context)
                step.step();
        }
        m_now = ms;
    }
    qint64 now() const { return m_now; }
    int pending() const { return int(m_pending.size()); }

private:
    struct Pending {
        qint64 at = 0;
        int sequence = 0;
        QPointer<QObject> context;
        std::function<void()> step;
    };
    QList<Pending> m_pending;
    qint64 m_now = 0;
    int m_sequence = 0;
};

// Wednesday 11 March 2026, 10:00 in China.
inline QDateTime wednesday() { return QDateTime(QDate(2026, 3, 11), QTime(2, 0), QTimeZone::utc()); }

inline const QStringList StandIns = {QStringLiteral("HomeViewController"), QStringLiteral("DivarazuVoteResultPage"),
                                     QStringLiteral("DivarazuHistoryResultPage"), QStringLiteral("DivarazuInviteFriendPage"),
                                     QStringLiteral("DivarazuOutlinePage"), QStringLiteral("DivarazuBillboardPage")};

class VoteFixture : public qmxtest::StandinFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        qmxInitBundleData();
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(server, accounts);
    }

    void SetUp() override
    {
        StandinFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(m_home.isValid());
        *m_now = wednesday();
        SimulatedMarket::Options options;
        options.seed = 11;
        const auto now = m_now;
        options.clock = [now] { return *now; };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        votes = installMarketVoteRoutes(standin(), accounts, market);
        community = std::make_shared<CommunityStore>(accounts, market->listing(), QString());
        installCommunityStore(standin(), community);
        sendWithoutDelay();
        ComponentsNetWorkManage::netWorkRelease();
        NetWorkManage::netWorkRelease();
        m_timeout = HttpQueue::shared().timeout();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_home.path());
        auto timers = std::make_unique<ManualTimers>();
        clock = timers.get();
        m_previousTimers = VoteTimers::setShared(std::move(timers));
        DivarazuHistoryPage::setToday(QDate(2026, 3, 11));
        // The welcome overlay's own fade runs on real time; far away, so that only the test's clock
        // ends the picture.
        QMXBaseViewController::setWelcomeTimeScale(1000);
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        registerVoteScreens(r);
        for (const QString &name : StandIns)
            r.add(name, [name] {
                auto *screen = new VoteStandInScreen;
                screen->setObjectName(name);
                return static_cast<ui::ViewController *>(screen);
            });
        m_delegate = std::make_unique<QMXAppDelegate>();
        ASSERT_TRUE(m_delegate->didFinishLaunching());
        ASSERT_TRUE(qmxtest::waitFor([this] { return nav()->count() >= 1; }));
        QMXCache::shareQMXCache().setCache({});
        ui::setAnimationsEnabled(false);
    }

    void TearDown() override
    {
        if (QWidget *first = ui::SoftKeyboard::shared().firstResponder())
            ui::SoftKeyboard::shared().resignFirstResponder(first);
        m_delegate.reset();
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        HttpQueue::shared().setTimeout(m_timeout);
        for (const QString &name : StandIns + QStringList{QStringLiteral("DivarazuLoadingPage"), QStringLiteral("DivarazuVotePage"),
                                                          QStringLiteral("DivarazuPredictPage"),
                                                          QStringLiteral("QuickLookStockViewController")})
            ui::ScreenRegistry::instance().remove(name);
        VoteTimers::setShared(std::move(m_previousTimers));
        clock = nullptr;
        DivarazuHistoryPage::setToday(QDate());
        QMXBaseViewController::setWelcomeTimeScale(1);
        ComponentsNetWorkManage::netWorkRelease();
        NetWorkManage::netWorkRelease();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(QString());
        platform::Services::reset();
        StandinFixture::TearDown();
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

    void setNow(const QDateTime &now) { *m_now = now; }
    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    QWidget *window() const { return m_delegate->window(); }

    // A caller screen (the home screen's place) on the stack, and `name` opened from it.
    template <typename Screen>
    Screen *openFromCaller(const QString &name)
    {
        auto *caller = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!caller || caller->objectName() != QLatin1String("HomeViewController")) {
            caller = new VoteStandInScreen;
            caller->setObjectName(QStringLiteral("HomeViewController"));
            nav()->pushViewController(caller, false);
            nav()->finishTransition();
        }
        caller->pageToViewControllerForName(name, false);
        nav()->finishTransition();
        return qobject_cast<Screen *>(nav()->topViewController());
    }

    // The class names (or a stand-in's object name) of the stack from the caller (the topmost
    // "HomeViewController") up.
    QStringList stack() const
    {
        QStringList names;
        const auto controllers = nav()->viewControllers();
        for (qsizetype i = 0; i < controllers.size(); ++i) {
            QObject *c = controllers.at(i);
            names << (qobject_cast<VoteStandInScreen *>(c) ? c->objectName() : QString::fromLatin1(c->metaObject()->className()));
        }
        return names.mid(std::max<qsizetype>(0, names.lastIndexOf(QStringLiteral("HomeViewController"))));
    }

    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<MarketVoteStandin> votes;
    std::shared_ptr<CommunityStore> community;
    ManualTimers *clock = nullptr;

private:
    QTemporaryDir m_home;
    std::shared_ptr<QDateTime> m_now = std::make_shared<QDateTime>();
    std::unique_ptr<QMXAppDelegate> m_delegate;
    std::unique_ptr<VoteTimers> m_previousTimers;
    int m_timeout = 0;
};

} // namespace votetest
