#include "arena/Screens.h"

#include "arena/ArenaResources.h"
#include "arena/KlinearenaGameRoom.h"
#include "core/StartRoute.h"

#include "platform/ScreenRegistry.h"

void registerArenaScreens(ui::ScreenRegistry &registry)
{
    initArenaResources();
    registry.add<KlinearenaGameRoom>(QStringLiteral("KlinearenaGameRoom"));
    // The arena's screens live in the landscape stack, also when the command line opens one.
    StartRoute::setOpenPresenter(QStringLiteral("KlinearenaGameRoom"), &ArenaLandscapeScreen::presentInLandscape);
}
