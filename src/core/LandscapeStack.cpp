/*
 * Pushes a screen on the landscape stack, which is created on first use and kept by the delegate
 * for later calls.
 */
#include "core/LandscapeStack.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXNavigationController.h"
#include "core/QMXRootNavigationController.h"

bool presentInLandscapeStack(ui::ViewController *screen)
{
    QMXAppDelegate *delegate = QMXAppDelegate::instance();
    if (!screen || !delegate || !delegate->navigation())
        return false;
    if (!delegate->navLandscape()) {
        // A blank controller serves as the root, so the screen is pushed above it.
        auto *landscape = new QMXNavigationController(new ui::ViewController);
        landscape->setNavigationBarHidden(true);
        delegate->setNavLandscape(landscape);
    }
    QMXNavigationController *landscape = delegate->navLandscape();
    if (delegate->navigation()->presentedViewController() != landscape) {
        // A stack created just above stays stored even when this refuses the screen.
        if (delegate->navigation()->presentedViewController())
            return false;
        delegate->navigation()->presentViewController(landscape, true);
    }
    landscape->pushViewController(screen, false);
    return true;
}
