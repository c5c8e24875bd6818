/*
 * Provides the shared instance of the main API's request builder, static getters that read base
 * URLs through it, and URL formers for the configured test servers.
 */
#include "net/NetWorkManage.h"

NetWorkManage *NetWorkManage::shareSingleNetWork()
{
    return SharedManagerInstance<NetWorkManage>::get();
}

void NetWorkManage::netWorkRelease()
{
    SharedManagerInstance<NetWorkManage>::release();
}

QString NetWorkManage::getApiBaseUrl()
{
    // Creates the instance if there is none yet.
    return shareSingleNetWork()->mApiBaseUrl();
}

NetWorkManage::NetWorkManage(QObject *parent) : ApiRequestBuilder(mainApiOperations(), parent) {}

NetWorkManage::~NetWorkManage() = default;

QString NetWorkManage::getApiBaseChatFileUrl()
{
    return shareSingleNetWork()->mApiBaseChatFileUrl();
}

QString NetWorkManage::fullTestBaseUrl(const QString &path) const
{
    const QString base = OpenApiSettings::current().testBase;
    // The path "a/b" becomes base + "a/b.do"; without a base the result is empty, not a relative
    // address.
    return base.isEmpty() ? QString() : base + path + QStringLiteral(".do");
}

QString NetWorkManage::fullTestBaseUrl2(const QString &path) const
{
    const QString base = OpenApiSettings::current().testBase2;
    return base.isEmpty() ? QString() : base + path + QStringLiteral(".do");
}

QString NetWorkManage::tencentQQAppId()
{
    return OpenApiSettings::current().qqAppId;
}
