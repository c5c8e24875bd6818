#include "net/ComponentsNetWorkManage.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {
QMutex &instanceMutex()
{
    static QMutex mutex;
    return mutex;
}
std::unique_ptr<ComponentsNetWorkManage> &instanceSlot()
{
    static std::unique_ptr<ComponentsNetWorkManage> instance;
    return instance;
}
} // namespace

ComponentsNetWorkManage *ComponentsNetWorkManage::shareSingleNetWork()
{
    QMutexLocker lock(&instanceMutex());
    auto &slot = instanceSlot();
    if (!slot)
        slot = std::make_unique<ComponentsNetWorkManage>();
    return slot.get();
}

void ComponentsNetWorkManage::netWorkRelease()
{
    std::unique_ptr<ComponentsNetWorkManage> old;
    {
        QMutexLocker lock(&instanceMutex());
        old = std::move(instanceSlot());
    }
}

QString ComponentsNetWorkManage::getApiBaseUrl()
{
    return shareSingleNetWork()->mApiBaseUrl();
}

ComponentsNetWorkManage::ComponentsNetWorkManage(QObject *parent) : ApiRequestBuilder(componentsOperations(), parent) {}

ComponentsNetWorkManage::~ComponentsNetWorkManage() = default;
