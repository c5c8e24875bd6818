#pragma once

#include "net/QMXHttpError.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QMXHttpRequest;
class QNetworkAccessManager;
class QNetworkReply;

// The one request queue of the process, on the main thread.
//
// - At most maxConcurrentLoads() (5) loads run at once; the other requests wait in the order they
//   were sent. Each send waits sendDelay() (100 ms) first without blocking anyone.
// - A GET whose URL equals that of a GET being loaded joins that load instead of starting another;
//   every joined request gets its own callbacks. POSTs never join.
// - A load in which nothing moved for timeout() (300 s) fails with Timeout.
// - A reply longer than sizeLimit() (512000 bytes), by its Content-Length or, without one, by what
//   arrived, is aborted and fails with ReplyTooLarge.
// - A load whose host name cannot be resolved is tried hostRetries() (2) more times.
// - Every reply that came, whatever its status, is decoded with yajl: an object or array root
//   finishes with it, any other root (or an empty body) finishes with null, a body that is not
//   JSON fails with InvalidJson.
// - Nothing is cached; cookies are kept for the process as usual.
// - A load that fails without a reply (or times out) reports its server to ServerReachability,
//   which logs it once until a reply from the same base URL arrives.
class HttpQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxConcurrentLoads = 5;
    static constexpr int kSendDelayMs = 100;
    static constexpr int kTimeoutMs = 300 * 1000;
    static constexpr qint64 kSizeLimit = 512000;
    static constexpr int kHostRetries = 2;

    // The shared queue, created on first use as a child of the application object.
    static HttpQueue &shared();

    explicit HttpQueue(QObject *parent = nullptr);
    ~HttpQueue() override;

    // Takes the request (it becomes a child of the queue, deleted after its last event).
    void enqueue(QMXHttpRequest *request);
    void cancel(QMXHttpRequest *request);

    int maxConcurrentLoads() const { return m_maxLoads; }
    void setMaxConcurrentLoads(int n) { m_maxLoads = qMax(1, n); }
    int sendDelay() const { return m_sendDelayMs; }
    void setSendDelay(int ms) { m_sendDelayMs = qMax(0, ms); }
    int timeout() const { return m_timeoutMs; }
    void setTimeout(int ms) { m_timeoutMs = qMax(1, ms); }
    qint64 sizeLimit() const { return m_sizeLimit; }
    void setSizeLimit(qint64 bytes) { m_sizeLimit = bytes; }
    int hostRetries() const { return m_hostRetries; }
    void setHostRetries(int n) { m_hostRetries = qMax(0, n); }

    int loadCount() const { return int(m_loads.size()); }
    int waitingCount() const { return int(m_waiting.size()); }

    QNetworkAccessManager *networkAccessManager() const { return m_nam.get(); }

signals:
    // A network load (or a retry of it: attempt 2, 3 ...) has been started.
    void loadStarted(const QUrl &url, int attempt);

private:
    struct Load;

    void schedulePump(qint64 delayMs);
    void pump();
    Load *findJoinableLoad(const QMXHttpRequest *request) const;
    void startLoad(QMXHttpRequest *request);
    void sendReply(Load *load);
    void onMetaData(Load *load);
    void onProgress(Load *load, qint64 received);
    void onFinished(Load *load);
    void onIdle(Load *load);
    void settle(Load *load, const QVariant &result, const std::optional<QMXHttpError> &error);
    std::unique_ptr<Load> takeLoad(Load *load);

    std::unique_ptr<QNetworkAccessManager> m_nam;
    std::deque<QPointer<QMXHttpRequest>> m_waiting;
    std::vector<std::unique_ptr<Load>> m_loads;
    QTimer m_pumpTimer;
    QElapsedTimer m_clock;

    int m_maxLoads = kMaxConcurrentLoads;
    int m_sendDelayMs = kSendDelayMs;
    int m_timeoutMs = kTimeoutMs;
    qint64 m_sizeLimit = kSizeLimit;
    int m_hostRetries = kHostRetries;
};
