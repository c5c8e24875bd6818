/*
 * Sends a watch list's order and remembers, per user, the text the server has not confirmed.
 * upload() records the text before it sends, and each outcome goes through finished() or failed(),
 * which clear the uploading flag and post a notification. A failure leaves the text pending, where
 * resendPending() picks it up.
 */
#include "market/WatchListOrder.h"

#include "core/RootController.h"
#include "market/QuoteRefreshCycle.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/NotificationCenter.h"

WatchListOrder &WatchListOrder::shared()
{
    // Allocated once and not deleted, so a late callback that goes through shared() still finds
    // the object.
    static WatchListOrder *instance = new WatchListOrder;
    return *instance;
}

QString WatchListOrder::sortNums(const QList<MyStock> &stocks)
{
    QString text;
    // Counts down from the size: codes a, b and c give "a:3,b:2,c:1".
    qsizetype number = stocks.size();
    for (const MyStock &s : stocks) {
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += s.fullcode + QLatin1Char(':') + QString::number(number--);
    }
    return text;
}

void WatchListOrder::upload(const QString &userId, const QString &text)
{
    if (userId.isEmpty() || userId == QLatin1String("0") || text.isEmpty())
        return;
    // Replaces any older order of this user, so only the latest one is sent again.
    m_pending.insert(userId, text);
    m_uploading.insert(userId, true);
    QObject *owner = QuoteRefreshCycle::root();
    if (!owner)
        owner = this;
    // The callbacks hold copies of the user id and the text, so a reply is compared with the order
    // it was sent for, not with a later one.
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->upDataNewMyStockSort(
        owner, text, userId, [userId, text](const QVariant &reply) { shared().finished(userId, text, reply); },
        [userId](const QMXHttpError &error) { shared().failed(userId, error.message); });
    if (!sent)
        failed(userId, QStringLiteral("not sent"));
}

void WatchListOrder::resendPending(const QString &userId)
{
    const QString text = m_pending.value(userId);
    // The flag check keeps the same order from being sent twice at once; a user without an entry
    // reads as not uploading.
    if (!text.isEmpty() && !m_uploading.value(userId))
        upload(userId, text);
}

void WatchListOrder::finished(const QString &userId, const QString &text, const QVariant &reply)
{
    m_uploading.insert(userId, false);
    // A reply that is not a map is wrapped under "data"; it then has no "success" and the order
    // stays pending.
    QVariantMap info = reply.typeId() == QMetaType::QVariantMap ? reply.toMap() : QVariantMap{{QStringLiteral("data"), reply}};
    const QVariant success = info.value(QStringLiteral("success"));
    // Texts are compared by hand, as QVariant would read a text such as "ok" as true. A missing
    // value gives false.
    const bool ok = success.typeId() == QMetaType::QString
                        ? (success.toString() == QLatin1String("1") || success.toString().toLower() == QLatin1String("true"))
                        : success.toBool();
    // Confirmed: forget it, unless a newer order is waiting.
    if (ok && m_pending.value(userId) == text)
        m_pending.remove(userId);
    info.insert(OrderUploadKey, true);
    platform::NotificationCenter::defaultCenter().post(RootBackgroundChatFinished, QuoteRefreshCycle::root(), info);
}

void WatchListOrder::failed(const QString &userId, const QVariant &error)
{
    // The pending text is left alone; only the flag is cleared, so that a resend is possible.
    m_uploading.insert(userId, false);
    platform::NotificationCenter::defaultCenter().post(
        RootBackgroundChatFailed, QuoteRefreshCycle::root(),
        QVariantMap{{QStringLiteral("data"), error}, {OrderUploadKey, true}});
}
