#include "talk/Screens.h"

#include "platform/ScreenRegistry.h"
#include "talk/STMyMsgViewController.h"
#include "talk/StockTalkAudienceVC.h"
#include "talk/StockTalkDeleteAlbumVC.h"
#include "talk/StockTalkIndexVC.h"
#include "talk/StockTalkPictureIndex.h"
#include "talk/StockTalkPlayVC.h"
#include "talk/TalkResources.h"

void registerTalkScreens(ui::ScreenRegistry &registry)
{
    initTalkResources();
    registry.add<StockTalkPlayVC>(QStringLiteral("StockTalkPlayVC"));
    registry.add<StockTalkAudienceVC>(QStringLiteral("StockTalkAudienceVC"));
    registry.add<StockTalkPictureIndex>(QStringLiteral("StockTalkPictureIndex"));
    registry.add<StockTalkIndexVC>(QStringLiteral("StockTalkIndexVC"));
    registry.add<StockTalkDeleteAlbumVC>(QStringLiteral("StockTalkDeleteAlbumVC"));
    registry.add<STMyMsgViewController>(QStringLiteral("STMyMsgViewController"));
}
