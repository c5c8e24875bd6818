/*
 * Keeps an owner's running requests by key through guarded pointers and cancels those left at
 * destruction.
 */
#include "core/QMXRequestOwner.h"

QMXRequestOwner::~QMXRequestOwner()
{
    removeAllQMXHttpRequest();
}

void QMXRequestOwner::recordQmxRequest(const QString &key, QMXRecordedRequest *request)
{
    if (key.isEmpty() || !request)
        return;
    // A second request under the same key replaces the entry; the earlier one is then no longer
    // reached from here.
    m_qmxRequestDictionary.insert(key, request);
}

void QMXRequestOwner::removeQmxRequestFromDictionary(const QString &key)
{
    if (!key.isEmpty())
        m_qmxRequestDictionary.remove(key);
}

void QMXRequestOwner::clearQMXHttpRequest()
{
    // Cancelling may finish a request synchronously and make it remove itself: walk a copy.
    const auto requests = m_qmxRequestDictionary.values();
    for (const QPointer<QMXRecordedRequest> &r : requests)
        if (r)
            r->clearCallbackAndCancel();
}

void QMXRequestOwner::removeAllQMXHttpRequest()
{
    clearQMXHttpRequest();
    m_qmxRequestDictionary.clear();
}
