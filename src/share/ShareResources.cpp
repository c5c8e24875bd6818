#include "share/ShareResources.h"

#include "platform/Bundle.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: the macro declares the registration function of "share.qrc" here.
static void registerResources()
{
    Q_INIT_RESOURCE(share);
}

void initShareResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerResources();
        platform::Bundle::clearCache();
    });
}
