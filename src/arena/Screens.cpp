#include "arena/Screens.h"

#include "arena/ArenaResources.h"
#include "arena/KlinearenaGameRoom.h"
#include "arena/KlinearenaResult.h"
#include "core/StartRoute.h"

#include "platform/ScreenRegistry.h"

void registerArenaScreens(ui::ScreenRegistry &registry)
{
    initArenaResources();
    registry.add<KlinearenaGameRoom>(QStringLiteral("KlinearenaGameRoom"));
    registry.add<KlinearenaResult>(QStringLiteral("KlinearenaResult"));
    // The arena's screens live in the landscape stack, also when the command line opens one.
    for (const char *name : {"KlinearenaGameRoom", "KlinearenaResult"})
        StartRoute::setOpenPresenter(QString::fromLatin1(name), &ArenaLandscapeScreen::presentInLandscape);
}
