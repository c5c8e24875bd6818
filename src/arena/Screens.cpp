/*
 * Makes the arena's screens available by name and sets how each is opened. Every screen is entered
 * twice under the same text: in the registry with its class, and in StartRoute with the presenter
 * that puts it into the landscape stack.
 */
#include "arena/Screens.h"

#include "arena/ArenaResources.h"
#include "arena/KLineSelectFriend.h"
#include "arena/KLinearenaPublicAddChatVC.h"
#include "arena/KLinearenaPublicChatRoomVC.h"
#include "arena/KLinearenaPublicGameRoomVC.h"
#include "arena/KLinearenaPublicMainVC.h"
#include "arena/KLinearenaPublicSortVC.h"
#include "arena/KlinearenaFriendSort.h"
#include "arena/KlinearenaGameRoom.h"
#include "arena/KlinearenaMain.h"
#include "arena/KlinearenaResult.h"
#include "core/StartRoute.h"

#include "platform/ScreenRegistry.h"

void registerArenaScreens(ui::ScreenRegistry &registry)
{
    // Runs first, so the resources are set up before any arena screen can be created through the
    // registry.
    initArenaResources();
    // The names are plain strings that the compiler cannot compare. One spelled differently here
    // and in the loop below would build, but leave the screen without its landscape presenter.
    registry.add<KlinearenaGameRoom>(QStringLiteral("KlinearenaGameRoom"));
    registry.add<KlinearenaResult>(QStringLiteral("KlinearenaResult"));
    registry.add<KlinearenaMain>(QStringLiteral("KlinearenaMain"));
    registry.add<KlinearenaFriendSort>(QStringLiteral("KlinearenaFriendSort"));
    registry.add<KLineSelectFriend>(QStringLiteral("KLineSelectFriend"));
    registry.add<KLinearenaPublicGameRoomVC>(QStringLiteral("KLinearenaPublicGameRoomVC"));
    // The arena's screens live in the landscape stack, also when the command line opens one.
    for (const char *name : {"KlinearenaGameRoom", "KlinearenaResult", "KlinearenaMain", "KlinearenaFriendSort", "KLineSelectFriend",
                             "KLinearenaPublicGameRoomVC"})
        StartRoute::setOpenPresenter(QString::fromLatin1(name), &ArenaLandscapeScreen::presentInLandscape);
    // The public arena's front door: its home, the sessions' rankings and the discussion board.
    registry.add<KLinearenaPublicMainVC>(QStringLiteral("KLinearenaPublicMainVC"));
    registry.add<KLinearenaPublicSortVC>(QStringLiteral("KLinearenaPublicSortVC"));
    registry.add<KLinearenaPublicChatRoomVC>(QStringLiteral("KLinearenaPublicChatRoomVC"));
    registry.add<KLinearenaPublicAddChatVC>(QStringLiteral("KLinearenaPublicAddChatVC"));
    // A screen added to this group also needs its name in this list; registering it alone sets no
    // presenter.
    for (const char *name : {"KLinearenaPublicMainVC", "KLinearenaPublicSortVC", "KLinearenaPublicChatRoomVC", "KLinearenaPublicAddChatVC"})
        StartRoute::setOpenPresenter(QString::fromLatin1(name), &ArenaLandscapeScreen::presentInLandscape);
}
