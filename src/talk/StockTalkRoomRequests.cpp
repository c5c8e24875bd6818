/*
 * Passes each talk-show operation to one of two shared request builders and ties both callbacks to
 * the owner's lifetime; the sender itself sits in a process-wide slot that can be refilled.
 */
#include "talk/StockTalkRoomRequests.h"

#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"

#include <QPointer>

namespace {

// Hands back the slot itself rather than the object in it, so setShared can swap the content.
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
    // Turns null when the owner is destroyed, so a late reply is dropped. A null owner silences
    // both callbacks from the start.
    const QPointer<QObject> alive(owner);
    // The community card is an operation of the main server; everything else is the components'.
    ApiRequestBuilder *builder = selector == PlazaShare
                                     ? static_cast<ApiRequestBuilder *>(NetWorkManage::shareSingleNetWork())
                                     : static_cast<ApiRequestBuilder *>(ComponentsNetWorkManage::shareSingleNetWork());
    const QPointer<QMXHttpRequest> sent = builder->send(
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
    // A null argument gets a fresh default object, so the slot emptied by the move above is filled
    // again before shared() dereferences it.
    instance() = requests ? std::move(requests) : std::make_unique<StockTalkRoomRequests>();
    return previous;
}
