#include "talk/StockTalkRoomRequests.h"

#include "net/ComponentsNetWorkManage.h"

#include <QPointer>

namespace {

std::unique_ptr<StockTalkRoomRequests> &instance()
{
    static std::unique_ptr<StockTalkRoomRequests> requests = std::make_unique<StockTalkRoomRequests>();
    return requests;
}

} // namespace

StockTalkRoomRequests::~StockTalkRoomRequests() = default;

bool StockTalkRoomRequests::send(QObject *owner, const QString &selector, const QVariantList &args, Finish finish,
                                 Fail fail)
{
    const QPointer<QObject> alive(owner);
    const QPointer<QMXHttpRequest> sent = ComponentsNetWorkManage::shareSingleNetWork()->send(
        selector, args, owner,
        [alive, finish](const QVariant &reply) {
            if (alive && finish)
                finish(reply);
        },
        [alive, fail](const QMXHttpError &) {
            if (alive && fail)
                fail();
        });
    return !sent.isNull();
}

StockTalkRoomRequests &StockTalkRoomRequests::shared() { return *instance(); }

std::unique_ptr<StockTalkRoomRequests> StockTalkRoomRequests::setShared(std::unique_ptr<StockTalkRoomRequests> requests)
{
    std::unique_ptr<StockTalkRoomRequests> previous = std::move(instance());
    instance() = requests ? std::move(requests) : std::make_unique<StockTalkRoomRequests>();
    return previous;
}
