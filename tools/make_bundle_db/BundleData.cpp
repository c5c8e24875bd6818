#include "bundle/BundleData.h"

#include <QtCore/qglobal.h>

#include <mutex>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initBundleResources()
{
    Q_INIT_RESOURCE(bundle_data);
}

void qmxInitBundleData()
{
    static std::once_flag once;
    std::call_once(once, initBundleResources);
}
