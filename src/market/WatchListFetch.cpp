/*
 * Tracks one watch-list request at a time and times the next try after a failure. The screen's
 * handlers must end in takeReply() or failed(), since these clear the request and keep the failure
 * count.
 */
#include "market/WatchListFetch.h"

#include "market/MyStockParser.h"
#include "net/NetWorkManage.h"

#include <algorithm>

WatchListFetch::WatchListFetch(QObject *owner, std::function<void()> retry) : m_owner(owner)
{
    m_retryTimer.setSingleShot(true);
    QObject::connect(&m_retryTimer, &QTimer::timeout, owner, std::move(retry));
}

bool WatchListFetch::send(const QString &userId, std::function<void(const QVariant &)> finished,
                          std::function<void()> failed)
{
    if (m_request)
        return false;
    // A retry still waiting would otherwise ask a second time.
    m_retryTimer.stop();
    m_request = NetWorkManage::shareSingleNetWork()->getMyStock(
        m_owner, userId, std::move(finished), [failed](const QMXHttpError &) { failed(); });
    // With no request there is no callback to wait for, so the failure is reported here.
    if (!m_request)
        failed();
    return true;
}

std::shared_ptr<WatchList> WatchListFetch::takeReply(const QVariant &reply)
{
    m_request = nullptr;
    m_failures = 0;
    // The shared object is refilled in place, so screens already holding it see the new stocks.
    std::shared_ptr<WatchList> list = WatchList::cachedOrNew();
    list->stocks.clear();
    QList<MyStock> parsed;
    MyStockParser().parserAllStockWithoutCache(reply, &parsed);
    for (const MyStock &s : parsed)
        if (!s.fullcode.isEmpty())
            list->stocks.append(s);
    return list;
}

bool WatchListFetch::failed()
{
    m_request = nullptr;
    if (m_maxDelayMs > 0) {
        ++m_failures;
        // The third failure waits 1000 << 2 = 4000 ms. Past 16 failures the cap is used directly,
        // as the growing shift would overflow.
        const qint64 delay = m_failures > 16 ? qint64(m_maxDelayMs) : (qint64(1000) << (m_failures - 1));
        m_retryTimer.start(int(std::min<qint64>(delay, m_maxDelayMs))); // 1, 2, 4 ... up to the cap
        return false;
    }
    if (++m_failures >= kTries) {
        m_failures = 0;
        return true;
    }
    m_retryTimer.start(1000 << (m_failures - 1)); // 1, 2, 4, 8 s
    return false;
}
