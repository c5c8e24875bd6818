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

void takeLaunchParameters(QMXBaseViewController *screen, const QString &model)
{
    if (!screen)
        return;
    const QString own = QString::fromLatin1(screen->metaObject()->className());
    const QVariantMap given = screen->getModelDictionary(own).toMap();
    if (given.isEmpty())
        return;
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        screen->putValueToParamDictionary(model, it.value(), it.key());
    screen->removeModelDictionaryFromParamDictionary(own);
}
