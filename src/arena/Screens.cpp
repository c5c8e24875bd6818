#include "arena/Screens.h"

#include "arena/ArenaResources.h"

#include "platform/ScreenRegistry.h"

void registerArenaScreens(ui::ScreenRegistry &registry)
{
    Q_UNUSED(registry);
    initArenaResources();
}
