#include "text/Screens.h"

#include "core/QMXAppDelegate.h"
#include "core/QMXRootNavigationController.h"
#include "core/StartRoute.h"
#include "core/UIImageSize.h"
#include "platform/ScreenRegistry.h"
#include "text/EditableController.h"
#include "text/QMXPaintController.h"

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
        const QImage shot = UIImageSize::screenShotByView(navigation);
        navigation->presentViewController(editor, true);
        editor->setImageContentMode(PaintImageView::ContentMode::AspectFit);
        editor->setFinalImage(shot);
        return true;
    });
}
