/*
 * Starts a navigation stack whose navigation bar is hidden from construction on.
 */
#include "core/QMXNavigationController.h"

QMXNavigationController::QMXNavigationController(ui::ViewController *root, QWidget *parent)
    : ui::NavigationController(root, parent)
{
    setNavigationBarHidden(true);
}
