#include "text/Screens.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXRootNavigationController.h"
#include "core/StartRoute.h"
#include "core/UIImageSize.h"
#include "platform/AwaitedContent.h"
#include "platform/ScreenRegistry.h"
#include "platform/ScrollSupport.h"
#include "text/EditableController.h"
#include "text/QMXPaintController.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QAbstractAnimation>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {
// How long the picture editor asked for on the command line waits for the screen under it to show
// what its servers send before it takes the picture as it is.
constexpr int kLongestContentWaitMs = 15000;
constexpr int kSettleTickMs = 50;

// Whether something under `view` still moves or loads: a short animation, a list sliding its rows
// or insets, a shown list whose pull header is refreshing.
bool isMoving(QWidget *view)
{
    const QList<QMXRefreshTableHeaderView *> headers = view->findChildren<QMXRefreshTableHeaderView *>();
    if (std::any_of(headers.cbegin(), headers.cend(), [](const QMXRefreshTableHeaderView *h) {
            return h->state() == QMXRefreshState::Loading && h->parentWidget() && h->parentWidget()->isVisible();
        }))
        return true;
    const QList<QAbstractAnimation *> animations = view->findChildren<QAbstractAnimation *>();
    const bool animating = std::any_of(animations.cbegin(), animations.cend(), [](const QAbstractAnimation *a) {
        return a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0 && a->totalDuration() <= 5000;
    });
    const QList<ui::ProgressAnimation *> slides = view->findChildren<ui::ProgressAnimation *>();
    return animating
        || std::any_of(slides.cbegin(), slides.cend(), [](const ui::ProgressAnimation *a) { return a->isRunning(); });
}
} // namespace

void registerTextScreens(ui::ScreenRegistry &registry)
{
    registry.add<QMXPaintController>(QStringLiteral("QMXPaintController"));
    registry.add<EditableController>(QStringLiteral("EditableController"));
    StartRoute::setOpenPresenter(QStringLiteral("QMXPaintController"), [](ui::ViewController *screen) {
        auto *editor = qobject_cast<QMXPaintController *>(screen);
        QMXAppDelegate *delegate = QMXAppDelegate::instance();
        if (!editor || !delegate || !delegate->navigation())
            return false;
        ui::NavigationController *navigation = delegate->navigation();
        // The start may still be sliding or fading into the screen it led to: the picture is of
        // that screen, so the change ends first.
        navigation->finishTransition();
        navigation->finishFade();
        // The picture is taken and the editor shown once that screen shows what its servers sent
        // (the home its quotes and chart), at the latest after kLongestContentWaitMs.
        const QPointer<QMXPaintController> waiting(editor);
        const QPointer<ui::NavigationController> under(navigation);
        const auto present = [waiting, under] {
            if (!waiting || !under || waiting->isVisible() || under->presentedViewController())
                return;
            waiting->setProperty(ui::WaitingToShowProperty, false);
            const QImage shot = UIImageSize::screenShotByView(under);
            under->presentViewController(waiting, true);
            waiting->setImageContentMode(PaintImageView::ContentMode::AspectFit);
            waiting->setFinalImage(shot);
        };
        ui::ViewController *shown = navigation->topViewController();
        if (!ui::isAwaitingContent(shown)) {
            present();
            return true;
        }
        // Kept, out of sight, by the navigation until it is shown.
        editor->setParent(navigation);
        editor->hide();
        editor->setProperty(ui::WaitingToShowProperty, true);
        auto *wait = new QObject(editor);
        const auto once = [present, wait] {
            wait->deleteLater();
            present();
        };
        // Once the content is there, what it set moving or loading (a list's refresh header) ends
        // before the picture is taken.
        ui::whenContentArrived(shown, wait, [wait, under, once] {
            auto *settle = new QTimer(wait);
            settle->setInterval(kSettleTickMs);
            QObject::connect(settle, &QTimer::timeout, wait, [under, once] {
                if (!under || !isMoving(under))
                    once();
            });
            settle->start();
        });
        QTimer::singleShot(kLongestContentWaitMs, wait, once);
        return true;
    });
}
