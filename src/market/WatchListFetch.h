#pragma once

#include "market/WatchList.h"

#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QVariant;

// The bookkeeping of a watch-list fetch that is asked again when it fails: the request in flight,
// the failures in a row and the retry timer. A failure is retried after 1, 2, 4 and 8 seconds; the
// fifth in a row gives up until the count is reset. The screen keeps its own reply and failure
// handlers and calls `takeReply` or `failed` from them.
class WatchListFetch {
public:
    static constexpr int kTries = 5;

    // `retry` runs when the retry timer fires (in `owner`'s thread, not after `owner` is gone).
    WatchListFetch(QObject *owner, std::function<void()> retry);

    // Sends the watch-list request for `userId` unless one is in flight (then false). A request that
    // cannot be sent reports through `failed` at once.
    bool send(const QString &userId, std::function<void(const QVariant &)> finished, std::function<void()> failed);
    // The reply's stocks (those with a code) become the application's watch list, which is returned.
    std::shared_ptr<WatchList> takeReply(const QVariant &reply);
    // One more failure: true when it gives up (and the count starts again), else the retry is timed.
    bool failed();

    // Asks again after every failure, never giving up: the wait doubles from 1 s up to `maxDelayMs`
    // (a screen that must have the list, such as the home screen's strip). The retry still stops
    // with the owner.
    void setRetryWithoutLimit(int maxDelayMs) { m_maxDelayMs = maxDelayMs; }

    void reset() { m_failures = 0; }
    void stopRetry() { m_retryTimer.stop(); }

    bool isInFlight() const { return !m_request.isNull(); }
    int failures() const { return m_failures; }
    bool isRetryPending() const { return m_retryTimer.isActive(); }
    int retryDelayMs() const { return m_retryTimer.interval(); }

private:
    QObject *m_owner;
    QPointer<QObject> m_request;
    int m_failures = 0;
    int m_maxDelayMs = 0; // 0: give up after kTries
    QTimer m_retryTimer;
};
