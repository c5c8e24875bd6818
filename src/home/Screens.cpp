#include "home/Screens.h"

#include "home/HomeResources.h"
#include "platform/ScreenRegistry.h"

void registerHomeScreens(ui::ScreenRegistry &registry)
{
    initHomeResources();
    // Every screen of the home library registers here by its class name as it arrives.
    Q_UNUSED(registry);
}
