#include "investor/Screens.h"

#include "investor/MyAccountViewController.h"
#include "platform/ScreenRegistry.h"

void registerInvestorScreens(ui::ScreenRegistry &registry)
{
    registry.add<MyAccountViewController>(QStringLiteral("MyAccountViewController"));
}
