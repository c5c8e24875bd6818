#include "net/NetWorkManage.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {
QMutex &instanceMutex()
{
    static QMutex mutex;
    return mutex;
}
std::unique_ptr<NetWorkManage> &instanceSlot()
{
    static std::unique_ptr<NetWorkManage> instance;
    return instance;
}
} // namespace

NetWorkManage *NetWorkManage::shareSingleNetWork()
{
    QMutexLocker lock(&instanceMutex());
    auto &slot = instanceSlot();
    if (!slot)
        slot = std::make_unique<NetWorkManage>();
    return slot.get();
}

void NetWorkManage::netWorkRelease()
{
    std::unique_ptr<NetWorkManage> old;
    {
        QMutexLocker lock(&instanceMutex());
        old = std::move(instanceSlot());
    }
}

QString NetWorkManage::getApiBaseUrl()
{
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
