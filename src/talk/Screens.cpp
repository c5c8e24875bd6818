#include "talk/Screens.h"

#include "platform/ScreenRegistry.h"

void registerTalkScreens(ui::ScreenRegistry &registry)
{
    // The talk-show screens derive from StockTalkBaseVC; the first of them registers here.
    Q_UNUSED(registry);
}
