#include "account/Screens.h"

#include "platform/ScreenRegistry.h"

void registerAccountScreens(ui::ScreenRegistry &registry)
{
    // Every screen of the sign-in road registers here by its class name as it arrives.
    (void)registry;
}
