#include "toolkit/ToolkitResources.h"

#include "platform/Bundle.h"

#include <QtGlobal>

#include <mutex>

// Outside any namespace: the macro declares the registration function of "toolkit.qrc" here.
static void registerResources()
{
    Q_INIT_RESOURCE(toolkit);
}

void initToolkitResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerResources();
        // A picture asked for before the registration would stay a placeholder.
        platform::Bundle::clearCache();
    });
}
