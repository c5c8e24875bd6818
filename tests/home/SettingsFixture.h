#pragma once

// The settings screens in the launched application: the home fixture's stand-in with the settings
// routes (feedback, the verification chat, the voice assistant's answers), the home screen at the
// bottom of the stack, the settings screens registered by class name and stand-in screens for the
// ones they open (the chat, the login index, the account screens).
#include "HomeFixture.h"

#include "home/AboutUsViewController.h"
#include "home/FeedbackAddController.h"
#include "home/FeedbackListController.h"
#include "home/QASpeechSystemController.h"
#include "home/QMXSetUpViewController.h"
#include "home/UserAuthenticationVC.h"
#include "server/SettingsRoutes.h"

namespace home_test {

inline const QStringList SettingsScreens = {QStringLiteral("QMXSetUpViewController"), QStringLiteral("FeedbackListController"),
                                            QStringLiteral("FeedbackAddController"), QStringLiteral("AboutUsViewController"),
                                            QStringLiteral("UserAuthenticationVC"), QStringLiteral("QASpeechSystemController")};
inline const QStringList SettingsStandIns = {QStringLiteral("ChatViewController"), QStringLiteral("LoginIndexController"),
                                             QStringLiteral("ManageAccount"), QStringLiteral("ModifyPassword"),
                                             QStringLiteral("WidgetStockSetUpViewController")};

class SettingsFixture : public HomeFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        HomeFixture::prepareStandin(server);
        installSettingsRoutes(server, m_accounts, m_market);
    }

    void SetUp() override
    {
        HomeFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ui::ScreenRegistry &registry = ui::ScreenRegistry::instance();
        registry.add<QMXSetUpViewController>(SettingsScreens.at(0));
        registry.add<FeedbackListController>(SettingsScreens.at(1));
        registry.add<FeedbackAddController>(SettingsScreens.at(2));
        registry.add<AboutUsViewController>(SettingsScreens.at(3));
        registry.add<UserAuthenticationVC>(SettingsScreens.at(4));
        registry.add<QASpeechSystemController>(SettingsScreens.at(5));
        for (const QString &name : SettingsStandIns)
            addStandInScreen(name);
    }

    void TearDown() override
    {
        for (const QString &name : SettingsScreens + SettingsStandIns)
            ui::ScreenRegistry::instance().remove(name);
        QMXCache::shareQMXCache().setCache({});
        HomeFixture::TearDown();
    }

    // The home screen, then the named screen pushed over it; null when either did not show.
    template <typename Screen>
    Screen *openOverHome(const QString &name, const QString &pushToken = QString())
    {
        HomeViewController *home = openHome(true, pushToken);
        if (!home)
            return nullptr;
        home->pageToViewControllerForName(name, false);
        auto *screen = qobject_cast<Screen *>(m_delegate->navigation()->topViewController());
        if (!screen || !qmxtest::waitFor([screen] { return screen->isVisible(); }))
            return nullptr;
        return screen;
    }
};

} // namespace home_test
