#include "community/Screens.h"

#include "platform/ScreenRegistry.h"

void registerCommunityScreens(ui::ScreenRegistry &registry)
{
    // The community's screens register here by their class names; its post lists live inside the
    // screens that host them (the stock screen's forum page is installed by installServices).
    Q_UNUSED(registry);
}
