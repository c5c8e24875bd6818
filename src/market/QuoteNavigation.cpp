#include "market/QuoteNavigation.h"

#include "core/QMXBaseViewController.h"

void goBackToHomeScreen(QMXBaseViewController *screen, bool animated)
{
    if (!screen)
        return;
    static const QString home = QStringLiteral("HomeViewController");
    if (screen->viewControllerExistIndex(home) >= 0)
        screen->goBackToViewControllerForName(home, animated);
    else
        screen->goBackWithAnimated(animated);
}
