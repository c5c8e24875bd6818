#include "talk/Screens.h"

#include "platform/ScreenRegistry.h"
#include "talk/TalkResources.h"

void registerTalkScreens(ui::ScreenRegistry &registry)
{
    initTalkResources();
    // The talk-show screens derive from StockTalkBaseVC; the first of them registers here.
    Q_UNUSED(registry);
}
