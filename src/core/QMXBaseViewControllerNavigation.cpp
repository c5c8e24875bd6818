// Navigation by class name and the modal and landscape presentations of QMXBaseViewController.
#include "core/QMXBaseViewController.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXNavigationController.h"
#include "core/QMXRootNavigationController.h"
#include "core/RootController.h"
#include "platform/NavigationController.h"
#include "platform/ScreenRegistry.h"
#include "platform/Window.h"

#include <QLoggingCategory>
#include <QTimer>

namespace {

// The category name qmx.screens lets Qt's logging rules switch these warnings on or off by
// themselves.
Q_LOGGING_CATEGORY(lcScreens, "qmx.screens")

// Exact class names: a subclass of the named class is another screen.
int indexOfClass(const QList<ui::ViewController *> &stack, const QString &className)
{
    // Stops an empty name before the scan; callers treat -1 as "not in the stack".
    if (className.isEmpty())
        return -1;
    // The scan runs from the bottom, so with [Home, Detail, Detail] the name "Detail" gives 1, the
    // lowest copy. That is why going back by name can close several screens of the same class.
    for (int i = 0; i < stack.size(); ++i)
        if (QLatin1String(stack.at(i)->metaObject()->className()) == className)
            return i;
    return -1;
}

// The counterpart of indexOfClass that scans from the top: with the same class at 1 and 3 it gives
// 3. The landscape stack uses it so that returning to a screen closes as few others as possible.
int lastIndexOfClass(const QList<ui::ViewController *> &stack, const QString &className)
{
    for (int i = int(stack.size()) - 1; i >= 0; --i)
        if (QLatin1String(stack.at(i)->metaObject()->className()) == className)
            return i;
    return -1;
}

// A controller that was handed over for presentation but could not be presented has no owner.
void releaseIfNotPresented(ui::ViewController *controller)
{
    // Presentation reports no result here, so success is read from the controller afterwards: a
    // presenter or a parent means somebody holds it. deleteLater puts the deletion off until
    // control is back in the event loop, so the calls still running can finish with the pointer.
    if (controller && !controller->presentingViewController() && !controller->parent())
        controller->deleteLater();
}

} // namespace

ui::NavigationController *QMXBaseViewController::mainNavigation() const
{
    QMXAppDelegate *delegate = QMXAppDelegate::instance();
    return delegate ? delegate->navigation() : nullptr;
}

// ---- navigation by class name ----

void QMXBaseViewController::pageToViewControllerForName(const QString &className, bool animated)
{
    ui::ViewController *created = ui::ScreenRegistry::instance().create(className);
    if (!created) {
        // A screen another part of the program has not built yet: said once, and nothing opens.
        if (!className.isEmpty())
            qCWarning(lcScreens, "no screen is registered as %s", qUtf8Printable(className));
        return;
    }
    // The registry can create any ui::ViewController, but only base screens may go on the main
    // stack, so the type is checked before the push.
    auto *screen = dynamic_cast<QMXBaseViewController *>(created);
    ui::NavigationController *navigation = mainNavigation();
    if (!screen || !navigation) {
        // Nobody else has received the new controller yet, so it is deleted here directly, through
        // the pointer that is valid even when the cast failed.
        delete created;
        return;
    }
    navigation->pushViewController(screen, animated);
}

void QMXBaseViewController::pageToNotOnlyOnePageWithName(const QString &className)
{
    if (!className.isEmpty())
        pageToViewControllerForName(className, true);
}

void QMXBaseViewController::pageToOrBackWithName(const QString &className, bool animated)
{
    if (className.isNull())
        return;
    // A screen of that class already on top also counts as found, and the go-back call then does
    // nothing. So asking for the current screen's class neither reloads it nor opens a second one.
    if (viewControllerExistIndex(className) != -1)
        goBackToViewControllerForName(className, animated);
    else
        pageToViewControllerForName(className, animated);
}

void QMXBaseViewController::goBack()
{
    goBackWithAnimated(true);
}

void QMXBaseViewController::goBackWithAnimated(bool animated)
{
    ui::NavigationController *navigation = mainNavigation();
    if (!navigation)
        return;
    // A screen already taken off the stack (its slide still running, its back key still under the
    // finger) goes back no further: it would close the screen under it, down past the home screen.
    for (ui::ViewController *vc = this; vc; vc = vc->parentViewController()) {
        // Climbs to the ancestor that sits directly under the main navigation controller, because
        // a screen nested in a container is not itself a stack entry. If no such ancestor exists,
        // the loop runs out and the pop below still closes the top of the main stack.
        if (vc->parentViewController() == navigation) {
            if (!navigation->viewControllers().contains(vc))
                return;
            break;
        }
    }
    navigation->popViewController(animated);
}

void QMXBaseViewController::goBackToViewControllerForName(const QString &className, bool animated)
{
    ui::NavigationController *navigation = mainNavigation();
    if (!navigation)
        return;
    const QList<ui::ViewController *> stack = navigation->viewControllers();
    const int index = indexOfClass(stack, className);
    if (index < 0)
        return;
    // The top screen itself: nothing to close.
    if (index < stack.size() - 1)
        navigation->popToViewController(stack.at(index), animated);
}

void QMXBaseViewController::goBackToPriorPriorView()
{
    goBackToPriorPriorViewWithAnimated(true);
}

void QMXBaseViewController::goBackToPriorPriorViewWithAnimated(bool animated)
{
    goBackToPriorPriorViewWithAnimated(animated, mainNavigation());
}

void QMXBaseViewController::goBackToPriorPriorViewWithAnimated(bool animated, ui::NavigationController *navigation)
{
    if (!navigation)
        return;
    const QList<ui::ViewController *> stack = navigation->viewControllers();
    // The target is two below the top: with four controllers 4 - 3 = 1, so those at 2 and 3 close.
    // With two or fewer there is no such index and nothing happens.
    if (stack.size() > 2)
        navigation->popToViewController(stack.at(stack.size() - 3), animated);
}

void QMXBaseViewController::goBackToViewNumView(int n)
{
    goBackToViewNumViewWithAnimated(n, true);
}

void QMXBaseViewController::goBackToViewNumViewWithAnimated(int n, bool animated)
{
    ui::NavigationController *navigation = mainNavigation();
    // Zero would aim at the top screen itself and a negative n at an index past the end of the
    // list.
    if (!navigation || n <= 0)
        return;
    const QList<ui::ViewController *> stack = navigation->viewControllers();
    // With four controllers, n = 2 gives index 4 - 1 - 2 = 1 and closes two screens. n = 3 reaches
    // the bottom one, and n = 4 is ignored rather than cut down to 3.
    if (n < stack.size())
        navigation->popToViewController(stack.at(stack.size() - 1 - n), animated);
}

int QMXBaseViewController::viewControllerExistIndex(const QString &className) const
{
    ui::NavigationController *navigation = mainNavigation();
    // The index describes the stack at the time of the call; any push or pop makes it stale.
    return navigation ? indexOfClass(navigation->viewControllers(), className) : -1;
}

ui::ViewController *QMXBaseViewController::getViewControllerWithName(const QString &className) const
{
    ui::NavigationController *navigation = mainNavigation();
    if (!navigation)
        return nullptr;
    const QList<ui::ViewController *> stack = navigation->viewControllers();
    const int index = indexOfClass(stack, className);
    return index < 0 ? nullptr : stack.at(index);
}

void QMXBaseViewController::removeViewControllerFromNavigation(ui::ViewController *controller)
{
    ui::NavigationController *navigation = mainNavigation();
    if (!controller || !navigation)
        return;
    QList<ui::ViewController *> stack = navigation->viewControllers();
    // The argument only supplies a class name. When two screens of that class are stacked, the
    // lower one is taken out, even if the pointer passed in is the upper one.
    const int index = indexOfClass(stack, QLatin1String(controller->metaObject()->className()));
    if (index < 0)
        return;
    // The list is a copy, so the removal takes effect only when the whole list is set back on the
    // controller.
    stack.removeAt(index);
    navigation->setViewControllers(stack, false);
}

// ---- modal presentation ----

void QMXBaseViewController::pagePresentViewControllerForName(const QString &className)
{
    if (ui::ViewController *created = ui::ScreenRegistry::instance().create(className))
        pagePresentViewController(created);
}

void QMXBaseViewController::pagePresentModalViewControllerForName(const QString &className)
{
    if (ui::ViewController *created = ui::ScreenRegistry::instance().create(className))
        pagePresentModalViewController(created);
}

void QMXBaseViewController::pagePresentViewController(ui::ViewController *controller, std::function<void()> completion)
{
    if (!controller)
        return;
    // Without a main navigation controller the completion is dropped without being called, and the
    // controller goes straight to the release check.
    if (ui::NavigationController *navigation = mainNavigation())
        navigation->presentViewController(controller, true, std::move(completion));
    releaseIfNotPresented(controller);
}

void QMXBaseViewController::pagePresentModalViewController(ui::ViewController *controller)
{
    if (!controller)
        return;
    // The presenter is this screen, not the main navigation controller, so removeFromParent finds
    // the presented controller by its own presenter.
    presentViewController(controller, true);
    releaseIfNotPresented(controller);
}

void QMXBaseViewController::removeFromParent()
{
    // A screen presented by another screen (a picker presented from a form) is dismissed by its
    // presenter; the one presented, this screen or a container holding it, is found upwards.
    for (ui::ViewController *vc = this; vc; vc = vc->parentViewController()) {
        if (vc->presentingViewController()) {
            vc->dismissViewController(true);
            return;
        }
    }
    // Reached when neither this screen nor a container above it was presented, for example when an
    // ordinary screen of the main stack closes the modal shown over it.
    ui::NavigationController *navigation = mainNavigation();
    if (navigation && navigation->presentedViewController())
        navigation->dismissViewController(true);
}

// ---- landscape ----

void QMXBaseViewController::pagePresentModalLandscapeViewControllerForName(const QString &className)
{
    // Checked before anything is presented, so an unregistered name cannot turn the window and
    // leave an empty landscape stack on show.
    if (!ui::ScreenRegistry::instance().contains(className))
        return;
    QMXAppDelegate *delegate = getQMXAppDelegate();
    RootController *root = getRootController();
    ui::NavigationController *navigation = mainNavigation();
    if (!delegate || !root || !navigation)
        return;

    // The landscape stack only supports landscape: presenting it turns the window.
    bool animatedPush = true;
    if (!root->isRotation()) {
        if (!delegate->navLandscape()) {
            // The container starts with a plain controller as its root, so index 0 is never a game
            // screen. The index and count tests on this stack rely on that.
            auto *landscape = new QMXNavigationController(new ui::ViewController);
            landscape->setNavigationBarHidden(true);
            delegate->setNavLandscape(landscape);
        }
        QMXNavigationController *landscape = delegate->navLandscape();
        navigation->presentViewController(landscape, true);
        releaseIfNotPresented(landscape);
        animatedPush = false;
    }
    // Read again because the block above is skipped while isRotation is set, and then the
    // container may not exist yet.
    QMXNavigationController *landscape = delegate->navLandscape();
    if (!landscape)
        return;

    ui::ViewController *created = ui::ScreenRegistry::instance().create(className);
    if (!created)
        return;
    const QList<ui::ViewController *> stack = landscape->viewControllers();
    const int index = lastIndexOfClass(stack, className);
    // With [root, A, B] and the name A, the index is 1: the fresh instance is deleted and B is
    // popped. Index 0 is the root and does not count as a match, so a new screen is pushed
    // instead.
    if (index >= 1) {
        delete created;
        landscape->popToViewController(stack.at(index), true);
        return;
    }
    // The push is unanimated when the container was presented just above, leaving the presentation
    // as the only visible movement.
    landscape->pushViewController(created, animatedPush);
}

void QMXBaseViewController::dismissModalLandscapeViewController()
{
    QMXAppDelegate *delegate = getQMXAppDelegate();
    ui::NavigationController *navigation = mainNavigation();
    if (!delegate || !navigation)
        return;
    QPointer<QMXNavigationController> landscape = delegate->navLandscape();
    // Root plus two screens makes 3, so one screen closes and landscape stays. At 2 only one
    // screen is left above the root, and the whole container is dismissed instead.
    if (landscape && landscape->count() > 2) {
        landscape->popViewController(true);
        return;
    }
    if (navigation->presentedViewController())
        navigation->dismissViewController(true);
    // The last screen stays in the container while the dismissal runs and is popped half a second
    // later, so the container is back to its root for the next use. The timer is dropped if the
    // navigation controller is destroyed, and the QPointer covers a container freed in the
    // meantime.
    QTimer::singleShot(500, navigation, [landscape] {
        if (landscape)
            landscape->popToRootViewController(false);
    });
}

void QMXBaseViewController::rotationNavigationControllerForNinety()
{
    if (ui::Window *window = ui::Window::mainWindow())
        window->setStatusBarHidden(true);
    // While this flag is set, opening a landscape screen by name skips presenting the container
    // and only pushes.
    if (RootController *root = getRootController())
        root->setIsRotation(true);
}

void QMXBaseViewController::rotationNavigationControllerToNormal()
{
    if (ui::Window *window = ui::Window::mainWindow()) {
        window->setStatusBarHidden(false);
        // Back to portrait, unless a landscape-only screen is still presented: that one turns the
        // window back itself when it is dismissed.
        ui::NavigationController *navigation = mainNavigation();
        ui::ViewController *presented = navigation ? navigation->presentedViewController() : nullptr;
        if (!presented || (presented->supportedInterfaceOrientations() & ui::OrientationMaskPortrait))
            window->setLandscape(false);
    }
    // Cleared outside the window block, so the flag is reset even when the window stays in
    // landscape or there is none.
    if (RootController *root = getRootController())
        root->setIsRotation(false);
}
