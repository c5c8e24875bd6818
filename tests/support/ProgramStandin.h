#pragma once

// The stand-in filled the way the program's --standin fills it, by the program's own
// installProgramStandin (without the push line: no screen of the games reaches it).
// ProgramAppFixture adds a launched application with the demo account signed in.
// Header-only: the tests that include it link the stand-in.
#include "server/AccountStore.h"
#include "server/ProgramStandin.h"
#include "server/StandinServer.h"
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
struct ProgramStandin : ::ProgramStandin {
    // The demo account (13800138000).
    QString demoUserId() const
    {
        const auto demo = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
        return demo ? demo->userId : QString();
    }
};

inline ProgramStandin installProgramStandin(StandinServer &standin)
{
    ProgramStandinOptions options;
    options.dataFolder = platform::appDataPath() + QStringLiteral("/standin");
    ProgramStandin out;
    static_cast<::ProgramStandin &>(out) = ::installProgramStandin(standin, options);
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
