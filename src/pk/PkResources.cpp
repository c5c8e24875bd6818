#include "pk/PkResources.h"

#include "platform/Bundle.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: the macro declares the registration function of the pictures here.
static void registerPkQrc()
{
    Q_INIT_RESOURCE(pk_pictures);
}

void initPkResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerPkQrc();
        // A picture asked for before the registration would stay a placeholder.
        platform::Bundle::clearCache();
    });
}
