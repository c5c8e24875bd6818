#include "account/ProfileResources.h"

#include "platform/Bundle.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: the macro declares the registration function of "profile.qrc" here.
static void registerProfileResources()
{
    Q_INIT_RESOURCE(profile);
}

void initProfileResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerProfileResources();
        // A picture asked for before the registration would stay a placeholder.
        platform::Bundle::clearCache();
    });
}
