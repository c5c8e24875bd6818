#include "stock/Screens.h"

#include "core/StartRoute.h"
#include "platform/ScreenRegistry.h"
#include "stock/F10DetailsViewController.h"
#include "stock/F10PageViewController.h"
#include "stock/StockBarEditorViewController.h"
#include "stock/StockBarModifyRecordsViewController.h"
#include "stock/FriendStockListViewController.h"
#include "stock/FriendStockViewViewController.h"
#include "stock/IndexKLineLandscape.h"
#include "stock/IndexShareTimeLandscape.h"
#include "stock/IndexViewController.h"
#include "stock/StockLandscapeScreen.h"
#include "stock/StockViewController.h"
#include "stock/KLineLandscape.h"
#include "stock/ShareTimeLandscape.h"
#include "stock/StockDetailsViewController.h"
#include "stock/IndexDetailsViewController.h"
#include "stock/IndexSharesDetailsViewController.h"

void registerStockScreens(ui::ScreenRegistry &registry)
{
    // The charts of this library are views that the stock pages embed; the screens that hold them
    // register here as they arrive.
    registry.add<F10PageViewController>(QStringLiteral("F10PageViewController"));
    registry.add<StockViewController>(QStringLiteral("StockViewController"));
    // The stock's details and its two landscape charts.
    registry.add<StockDetailsViewController>(QStringLiteral("StockDetailsViewController"));
    registry.add<KLineLandscape>(QStringLiteral("KLineLandscape"));
    registry.add<ShareTimeLandscape>(QStringLiteral("ShareTimeLandscape"));
    // The company article reader and the stock theme's editor and edit history.
    registry.add<F10DetailsViewController>(QStringLiteral("F10DetailsViewController"));
    registry.add<StockBarEditorViewController>(QStringLiteral("StockBarEditorViewController"));
    registry.add<StockBarModifyRecordsViewController>(QStringLiteral("StockBarModifyRecordsViewController"));
    // The friends' watch-list indexes, as a list and under a friend's line.
    registry.add<FriendStockListViewController>(QStringLiteral("FriendStockListViewController"));
    registry.add<FriendStockViewViewController>(QStringLiteral("FriendStockViewViewController"));
    // The index screen and the landscape charts of its indexes.
    registry.add<IndexViewController>(QStringLiteral("IndexViewController"));
    registry.add<IndexShareTimeLandscape>(QStringLiteral("IndexShareTimeLandscape"));
    registry.add<IndexKLineLandscape>(QStringLiteral("IndexKLineLandscape"));
    // Opened from the command line, the landscape charts show turned, as after a turn of the phone.
    for (const char *name : {"KLineLandscape", "ShareTimeLandscape", "IndexShareTimeLandscape", "IndexKLineLandscape"})
        StartRoute::setOpenPresenter(QString::fromLatin1(name), &StockLandscapeScreen::openTurned);
    // The index details and the live commentary's article screen.
    registry.add<IndexDetailsViewController>(QStringLiteral("IndexDetailsViewController"));
    registry.add<IndexSharesDetailsViewController>(QStringLiteral("IndexSharesDetailsViewController"));
}
