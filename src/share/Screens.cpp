#include "share/Screens.h"

#include "platform/ScreenRegistry.h"
#include "share/WBEditImageViewController.h"

void registerShareScreens(ui::ScreenRegistry &registry)
{
    // The picture step of the share roads. The share composer ("WBShareIndexViewController") the
    // step leads to registers here once it exists.
    registry.add<WBEditImageViewController>(QStringLiteral("WBEditImageViewController"));
}
