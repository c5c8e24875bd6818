#include "share/Screens.h"

#include "platform/ScreenRegistry.h"

void registerShareScreens(ui::ScreenRegistry &registry)
{
    // The picture step and the composers the share roads open ("WBEditImageViewController",
    // "WBShareIndexViewController") register here once they exist; until then those roads fill
    // the share dictionary and the named screen is not found.
    Q_UNUSED(registry)
}
