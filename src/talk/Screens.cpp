/*
 * Makes the talk-show screens openable by name: each add call ties a string key to a screen type
 * in the given registry. Code that opens a screen then needs only the key; STMyMsgViewController,
 * for one, looks up the name in a message and opens nothing when the registry lacks it.
 */
#include "talk/Screens.h"

#include "platform/ScreenRegistry.h"
#include "talk/STCreateColumnViewController.h"
#include "talk/STCreateIssueViewController.h"
#include "talk/STInviteGuestViewController.h"
#include "talk/STMyMsgViewController.h"
#include "talk/StockTalkAudienceVC.h"
#include "talk/StockTalkDeleteAlbumVC.h"
#include "talk/StockTalkGuestInfoController.h"
#include "talk/StockTalkIndexVC.h"
#include "talk/StockTalkInfoController.h"
#include "talk/StockTalkMyInfoController.h"
#include "talk/StockTalkMyInfoSetting.h"
#include "talk/StockTalkPictureIndex.h"
#include "talk/StockTalkPlayVC.h"
#include "talk/StockTalkSearch.h"
#include "talk/StockTalkSubscribed.h"
#include "talk/StockTalkSubscriberInfo.h"
#include "talk/TalkResources.h"

void registerTalkScreens(ui::ScreenRegistry &registry)
{
    initTalkResources();
    // The keys are literals and don't follow the types: renaming a class leaves its key as it was,
    // while changing a key cuts off callers that still use the old one.
    registry.add<StockTalkPlayVC>(QStringLiteral("StockTalkPlayVC"));
    registry.add<StockTalkAudienceVC>(QStringLiteral("StockTalkAudienceVC"));
    registry.add<StockTalkPictureIndex>(QStringLiteral("StockTalkPictureIndex"));
    registry.add<StockTalkIndexVC>(QStringLiteral("StockTalkIndexVC"));
    registry.add<StockTalkDeleteAlbumVC>(QStringLiteral("StockTalkDeleteAlbumVC"));
    registry.add<STMyMsgViewController>(QStringLiteral("STMyMsgViewController"));
    registry.add<StockTalkInfoController>(QStringLiteral("StockTalkInfoController"));
    registry.add<StockTalkMyInfoController>(QStringLiteral("StockTalkMyInfoController"));
    registry.add<StockTalkSubscribed>(QStringLiteral("StockTalkSubscribed"));
    registry.add<StockTalkSearch>(QStringLiteral("StockTalkSearch"));
    registry.add<StockTalkGuestInfoController>(QStringLiteral("StockTalkGuestInfoController"));
    registry.add<StockTalkSubscriberInfo>(QStringLiteral("StockTalkSubscriberInfo"));
    registry.add<STCreateColumnViewController>(QStringLiteral("STCreateColumnViewController"));
    registry.add<StockTalkMyInfoSetting>(QStringLiteral("StockTalkMyInfoSetting"));
    registry.add<STCreateIssueViewController>(QStringLiteral("STCreateIssueViewController"));
    // Has to equal STMyMsgViewController::InvitationScreen, or a tapped invitation would no longer
    // find its screen.
    registry.add<STInviteGuestViewController>(QStringLiteral("STInviteGuestViewController"));
}
