#include "investor/Screens.h"

#include "platform/ScreenRegistry.h"

void registerInvestorScreens(ui::ScreenRegistry &registry)
{
    Q_UNUSED(registry)
}
