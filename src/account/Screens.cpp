/*
 * Adds the sign-in screens to the registry by class name and names the pictures the start needs
 * first.
 */
#include "account/Screens.h"

#include "account/LoginIndexController.h"
#include "account/LoginViewController.h"
#include "account/QMXIntroductionController.h"
#include "account/TencentOAuthController.h"
#include "account/WelcomeViewController.h"
#include "platform/ScreenRegistry.h"
#include "platform/Window.h"

void registerAccountScreens(ui::ScreenRegistry &registry)
{
    // Every screen of the sign-in road registers here by its class name as it arrives.
    registry.add<WelcomeViewController>(QStringLiteral("WelcomeViewController"));
    registry.add<LoginIndexController>(QStringLiteral("LoginIndexController"));
    registry.add<LoginViewController>(QStringLiteral("LoginViewController"));
    registry.add<QMXIntroductionController>(QStringLiteral("QMXIntroductionController"));
    registry.add<TencentOAuthController>(QStringLiteral("TencentOAuthController"));
}

QStringList startPictureNames()
{
    // The launch picture depends on the screen's height, so the window bounds must be available
    // when this is called.
    QStringList names{WelcomeViewController::launchImageName(ui::Window::mainScreenBounds().height())};
    const QList<LoginIndexPage> pages = LoginIndexController::defaultPages();
    // The size test comes with the limit of two: a tour with one page gives two names in all, an
    // empty one just the launch picture.
    for (int i = 0; i < pages.size() && i < 2; ++i)
        names << pages.at(i).imageName;
    return names;
}
