#include "share/Screens.h"

#include "core/LandscapeStack.h"
#include "core/StartRoute.h"
#include "platform/ScreenRegistry.h"
#include "share/AtFriendsViewController.h"
#include "share/KLineShareToWeiboViewController.h"
#include "share/WBEditImageViewController.h"
#include "share/WBShareIndexViewController.h"
#include "share/WBVoteViewController.h"

void registerShareScreens(ui::ScreenRegistry &registry)
{
    // The share road: the picture step, the share composer and its vote composer.
    registry.add<WBEditImageViewController>(QStringLiteral("WBEditImageViewController"));
    registry.add<WBShareIndexViewController>(QStringLiteral("WBShareIndexViewController"));
    registry.add<WBVoteViewController>(QStringLiteral("WBVoteViewController"));
    // The mention picker; the composers make their own and slide it in, --open shows it pushed.
    registry.add<AtFriendsViewController>(QStringLiteral("AtFriendsViewController"));
    // The arena's share composer lives in the landscape stack.
    registry.add<KLineShareToWeiboViewController>(QStringLiteral("KLineShareToWeiboViewController"));
    StartRoute::setOpenPresenter(QStringLiteral("KLineShareToWeiboViewController"),
                                 &presentInLandscapeStack);
}
