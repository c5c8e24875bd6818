#include "share/Screens.h"

#include "core/LandscapeStack.h"
#include "core/StartRoute.h"
#include "platform/ScreenRegistry.h"
#include "share/AtFriendsViewController.h"
#include "share/KLineShareToWeiboViewController.h"
#include "share/WBEditImageViewController.h"

void registerShareScreens(ui::ScreenRegistry &registry)
{
    // The picture step of the share roads. The share composer ("WBShareIndexViewController") the
    // step leads to registers here once it exists.
    registry.add<WBEditImageViewController>(QStringLiteral("WBEditImageViewController"));
    // The mention picker; the composers make their own and slide it in, --open shows it pushed.
    registry.add<AtFriendsViewController>(QStringLiteral("AtFriendsViewController"));
    // The arena's share composer lives in the landscape stack.
    registry.add<KLineShareToWeiboViewController>(QStringLiteral("KLineShareToWeiboViewController"));
    StartRoute::setOpenPresenter(QStringLiteral("KLineShareToWeiboViewController"),
                                 &presentInLandscapeStack);
}
