#include "home/Screens.h"

#include "home/HomeResources.h"
#include "home/HomeViewController.h"
#include "home/WidgetStockSetUpViewController.h"
#include "platform/ScreenRegistry.h"

void registerHomeScreens(ui::ScreenRegistry &registry)
{
    initHomeResources();
    // Every screen of the home library registers here by its class name as it arrives.
    registry.add<HomeViewController>(QStringLiteral("HomeViewController"));
    // The widget's stocks, from the menu's "小部件股票".
    registry.add<WidgetStockSetUpViewController>(QStringLiteral("WidgetStockSetUpViewController"));
}
