/*
 * Binds the component request builder to the operation table from componentsOperations() and
 * reaches its shared instance through SharedManagerInstance, which the static base URL getter also
 * uses.
 */
#include "net/ComponentsNetWorkManage.h"

ComponentsNetWorkManage *ComponentsNetWorkManage::shareSingleNetWork()
{
    return SharedManagerInstance<ComponentsNetWorkManage>::get();
}

void ComponentsNetWorkManage::netWorkRelease()
{
    SharedManagerInstance<ComponentsNetWorkManage>::release();
}

QString ComponentsNetWorkManage::getApiBaseUrl()
{
    return shareSingleNetWork()->mApiBaseUrl();
}

ComponentsNetWorkManage::ComponentsNetWorkManage(QObject *parent) : ApiRequestBuilder(componentsOperations(), parent) {}

ComponentsNetWorkManage::~ComponentsNetWorkManage() = default;
