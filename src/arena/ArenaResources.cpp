#include "arena/ArenaResources.h"

#include "platform/Bundle.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: the macro declares the registration function of the media here.
static void registerArenaQrc()
{
    Q_INIT_RESOURCE(arena_media);
    Q_INIT_RESOURCE(arena_home_media);
}

void initArenaResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerArenaQrc();
        // A picture asked for before the registration would stay a placeholder.
        platform::Bundle::clearCache();
    });
}
