#include "stock/Screens.h"

#include "platform/ScreenRegistry.h"
#include "stock/F10PageViewController.h"
#include "stock/FriendStockListViewController.h"
#include "stock/FriendStockViewViewController.h"
#include "stock/StockViewController.h"

void registerStockScreens(ui::ScreenRegistry &registry)
{
    // The charts of this library are views that the stock pages embed; the screens that hold them
    // register here as they arrive.
    registry.add<F10PageViewController>(QStringLiteral("F10PageViewController"));
    registry.add<StockViewController>(QStringLiteral("StockViewController"));
    // The friends' watch-list indexes, as a list and under a friend's line.
    registry.add<FriendStockListViewController>(QStringLiteral("FriendStockListViewController"));
    registry.add<FriendStockViewViewController>(QStringLiteral("FriendStockViewViewController"));
}
