/*
 * Waits for the start screen to be routed, then stores the parameters and pushes the requested
 * screen.
 */
#include "OpenScreen.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXRootNavigationController.h"
#include "core/StartRoute.h"
#include "platform/ScreenRegistry.h"

#include <QPointer>
#include <QTimer>

void openScreenWhenRouted(QMXAppDelegate &delegate, const QString &className,
                          const QList<QPair<QString, QString>> &parameters)
{
    // Both callbacks run later, when the delegate may be gone; the QPointer is then null.
    QPointer<QMXAppDelegate> guard(&delegate);
    StartRoute::whenRouted(&delegate, [guard, className, parameters] {
        // After the push that routed the start has been taken by the stack.
        QTimer::singleShot(0, guard.data(), [guard, className, parameters] {
            if (!guard || !guard->navigation())
                return;
            // Stored first, so the values are in place when create() builds the screen.
            for (const auto &[key, value] : parameters)
                QMXCache::shareQMXCache().putValueToParamDictionary(className, value, key);
            // A null result pushes nothing.
            if (ui::ViewController *screen = ui::ScreenRegistry::instance().create(className))
                guard->navigation()->pushViewController(screen, true);
        });
    });
}
