#pragma once

// The newspapers against the in-process stand-in: its accounts and the demo friends, a simulated
// market on a clock the test moves, and the newspaper routes; a fresh main database; the demo
// account signed in with a stand-in session; the application launched with the shelf registered
// and stand-in screens under the class names the shelf opens.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "NewspaperStandin.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/QMXWindow.h"
#include "core/Session.h"
#include "core/SqlQuery.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/HttpQueue.h"
#include "net/NetWorkManage.h"
#include "paper/PaperResources.h"
#include "paper/SubscribedNewPaperList.h"
#include "platform/Animation.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/SoftKeyboard.h"
#include "platform/Toast.h"
#include "support/SignIn.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

// The screens the shelf opens, until their own parts of the library bring them.
class PaperStandInScreen : public QMXBaseViewController {
    Q_OBJECT
};

namespace papertest {

inline const QStringList StandIns = {QStringLiteral("HomeViewController"), QStringLiteral("ArticleListInNewspaper"),
                                     QStringLiteral("NewsstandController"), QStringLiteral("MyNewspaperList")};

// Wednesday 11 March 2026, 10:00 in China: the daily papers have today's article, the weekly
// ones Monday's.
inline QDateTime wednesday()
{
    return QDateTime(QDate(2026, 3, 11), QTime(2, 0), QTimeZone::utc());
}

class PaperFixture : public qmxtest::StandinFixture {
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
        ASSERT_TRUE(m_dbDir.isValid());
        *m_now = wednesday();
        SimulatedMarket::Options options;
        options.seed = 7;
        const auto now = m_now;
        options.clock = [now] { return *now; };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        papers = installNewspaperStandin(standin(), market, accounts, nullptr);
        sendWithoutDelay();
        ComponentsNetWorkManage::netWorkRelease();
        NetWorkManage::netWorkRelease();
        m_timeout = HttpQueue::shared().timeout();
        QMXDatabase::resetShared();
        QMXDatabase::setDirectory(m_dbDir.path());
        ASSERT_TRUE(QMXDatabase::shareDatabase().isOpen());
        initPaperResources();
        ui::ScreenRegistry &r = ui::ScreenRegistry::instance();
        r.add<SubscribedNewPaperList>(QStringLiteral("SubscribedNewPaperList"));
        for (const QString &name : StandIns)
            r.add(name, [name] {
                auto *screen = new PaperStandInScreen;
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
        for (const QString &name : std::as_const(m_registered))
            ui::ScreenRegistry::instance().remove(name);
        m_delegate.reset();
        Session::current().signOut();
        ui::setAnimationsEnabled(true);
        QMXCache::shareQMXCache().setCache({});
        HttpQueue::shared().setTimeout(m_timeout);
        for (const QString &name : StandIns + QStringList{QStringLiteral("SubscribedNewPaperList")})
            ui::ScreenRegistry::instance().remove(name);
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

    // Stand-in screens under `names` for the screens a test opens but does not look into; they
    // and every name given to `registered` are removed at tear-down.
    void addStandIns(const QStringList &names)
    {
        for (const QString &name : names) {
            ui::ScreenRegistry::instance().add(name, [name] {
                auto *screen = new PaperStandInScreen;
                screen->setObjectName(name);
                return static_cast<ui::ViewController *>(screen);
            });
            m_registered << name;
        }
    }
    template <typename Screen>
    void registered(const QString &name)
    {
        ui::ScreenRegistry::instance().add<Screen>(name);
        m_registered << name;
    }
    QMXRootNavigationController *nav() const { return m_delegate->navigation(); }
    QWidget *window() const { return m_delegate->window(); }

    // Opens the shelf by class name over a stand-in home screen, as the menu does: with
    // "needUpdate" when `reload`.
    SubscribedNewPaperList *openShelf(bool reload)
    {
        if (reload)
            QMXCache::shareQMXCache().putValueToParamDictionary(NewspaperDict, true, QStringLiteral("needUpdate"));
        auto *source = qobject_cast<QMXBaseViewController *>(nav()->topViewController());
        if (!source) {
            source = new PaperStandInScreen;
            source->setObjectName(QStringLiteral("HomeViewController"));
            nav()->pushViewController(source, false);
            nav()->finishTransition();
        }
        source->pageToViewControllerForName(QStringLiteral("SubscribedNewPaperList"), false);
        nav()->finishTransition();
        return qobject_cast<SubscribedNewPaperList *>(nav()->topViewController());
    }

    // Waits until the shelf's outstanding request was answered.
    bool answered(SubscribedNewPaperList *shelf, int timeoutMs = 10000) const
    {
        return qmxtest::waitFor([shelf] { return shelf->bReqFinished(); }, timeoutMs);
    }

    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }

    // The rows of the store as "paperId:mark", by paper id.
    static QStringList storedRows()
    {
        QStringList rows;
        SqlQuery q(QStringLiteral("select paperId,isUpdate from SubscriptionPaper order by paperId"));
        if (q.exec())
            while (q.next())
                rows << q.text(QStringLiteral("paperId")) + QLatin1Char(':') + q.text(QStringLiteral("isUpdate"));
        return rows;
    }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<NewspaperStandin> papers;

private:
    QTemporaryDir m_dbDir;
    std::shared_ptr<QDateTime> m_now = std::make_shared<QDateTime>();
    std::unique_ptr<QMXAppDelegate> m_delegate;
    int m_timeout = 0;
    QStringList m_registered;
};

} // namespace papertest
