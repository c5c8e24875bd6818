/*
 * Runs HTTP requests through a timer-driven queue. enqueue() stamps a request with a due time, and
 * pump() later lets it join a matching GET, starts a load for it or keeps it waiting. Signals of
 * the network reply and an idle timer then lead to settle(), which removes the load from m_loads
 * before handing one outcome to the requests attached to it. A load occupies a place exactly as
 * long as it is in m_loads, so freeing one has to be followed by schedulePump().
 */
#include "net/HttpQueue.h"

#include "net/QMXHttpRequest.h"
#include "net/ServerReachability.h"
#include "net/YajlJson.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

// One network load and the requests waiting for it (more than one when identical GETs joined).
struct HttpQueue::Load {
    QUrl url;
    QMXHttpRequest::Method method = QMXHttpRequest::Method::Get;
    QByteArray contentType;
    QByteArray body;
    // Entries turn null when a request is deleted elsewhere, so they are checked before use.
    std::vector<QPointer<QMXHttpRequest>> requests;
    QPointer<QNetworkReply> reply;
    // Restarted by upload and download progress, so it measures silence and not the total duration
    // of the load.
    QTimer idle;
    // Counts sends, not retries: it is 1 during the first try.
    int attempt = 0;
    bool lengthAnnounced = false;
};

namespace {

// The reply came from the server (whatever its status), as opposed to a failed transfer.
bool replyArrived(const QNetworkReply *reply)
{
    // Without an HTTP status the attribute is invalid and toInt() gives 0, as when the connection
    // was never made.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status <= 0)
        return false;
    const int e = reply->error();
    // The status alone is not enough. A 404 carries ContentNotFoundError and counts as arrived,
    // while a 200 whose connection broke in mid-body carries a transfer error and counts as
    // failed.
    return e == QNetworkReply::NoError
           || (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError)
           || (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

} // namespace

HttpQueue &HttpQueue::shared()
{
    // The QPointer clears itself when the application object deletes its child, so a later call
    // makes a new queue instead of using a dangling pointer.
    static QPointer<HttpQueue> queue;
    if (!queue) {
        QCoreApplication *app = QCoreApplication::instance();
        queue = new HttpQueue(app);
        if (app)
            queue->moveToThread(app->thread());
    }
    return *queue;
}

HttpQueue::HttpQueue(QObject *parent) : QObject(parent), m_nam(std::make_unique<QNetworkAccessManager>())
{
    // Replies are deleted by takeLoad(), by the retry in onFinished() and by the destructor, so
    // the manager must not delete them as well.
    m_nam->setAutoDeleteReplies(false);
    m_clock.start();
    m_pumpTimer.setSingleShot(true);
    m_pumpTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_pumpTimer, &QTimer::timeout, this, &HttpQueue::pump);
}

HttpQueue::~HttpQueue()
{
    for (auto &load : m_loads) {
        load->idle.stop();
        if (load->reply) {
            // Disconnect before abort(): abort() emits finished() at once, which would run
            // onFinished() on a queue being torn down.
            load->reply->disconnect(this);
            load->reply->abort();
            delete load->reply.data();
        }
    }
    m_loads.clear();
}

void HttpQueue::enqueue(QMXHttpRequest *request)
{
    // Only a New request is accepted, so sending the same one twice queues it once.
    if (!request || request->state() != QMXHttpRequest::State::New)
        return;
    request->setParent(this);
    request->m_state = QMXHttpRequest::State::Waiting;
    // The due time is fixed here, so a later setSendDelay() does not move requests already
    // waiting.
    request->m_due = m_clock.elapsed() + m_sendDelayMs;
    m_waiting.push_back(request);
    // Never synchronously: the sender returns before anything of the request happens.
    schedulePump(m_sendDelayMs);
}

// Ends a request without calling either of its callbacks. Other requests joined to the same load
// keep it running.
void HttpQueue::cancel(QMXHttpRequest *request)
{
    if (!request || request->state() == QMXHttpRequest::State::Done)
        return;
    if (request->state() == QMXHttpRequest::State::Waiting) {
        const auto it = std::find(m_waiting.begin(), m_waiting.end(), request);
        // The request may be missing here while pump() holds the list it took out; the Done state
        // set below makes pump() skip it. The same state stops settle() from delivering to a
        // request it has already detached.
        if (it != m_waiting.end())
            m_waiting.erase(it);
    } else if (request->state() == QMXHttpRequest::State::Loading && request->m_load) {
        Load *load = static_cast<Load *>(request->m_load);
        request->m_load = nullptr;
        auto &rs = load->requests;
        rs.erase(std::remove_if(rs.begin(), rs.end(),
                                [&](const QPointer<QMXHttpRequest> &p) { return !p || p == request; }),
                 rs.end());
        // Nobody waits for this load any more: stop it and free its place.
        if (rs.empty()) {
            // The returned owner is dropped, which destroys the load, so it must not be used after
            // this.
            takeLoad(load);
            schedulePump(0);
        }
    }
    request->m_state = QMXHttpRequest::State::Done;
    // Deletion waits for the event loop because cancel() may be called from one of the request's
    // own callbacks.
    request->deleteLater();
}

void HttpQueue::schedulePump(qint64 delayMs)
{
    delayMs = qMax<qint64>(0, delayMs);
    // A running timer is only ever brought forward. With 80 ms left, a call for 100 changes
    // nothing and a call for 0 restarts it; pump() sets the timer again for requests that are not
    // due yet.
    if (!m_pumpTimer.isActive() || m_pumpTimer.remainingTime() > delayMs)
        m_pumpTimer.start(int(delayMs));
}

HttpQueue::Load *HttpQueue::findJoinableLoad(const QMXHttpRequest *request) const
{
    if (request->method() != QMXHttpRequest::Method::Get)
        return nullptr;
    for (const auto &load : m_loads)
        if (load->method == QMXHttpRequest::Method::Get && load->url == request->url())
            return load.get();
    return nullptr;
}

void HttpQueue::pump()
{
    const qint64 now = m_clock.elapsed();
    // Work on the list taken out: callbacks delivered below may send or cancel requests.
    std::deque<QPointer<QMXHttpRequest>> pending;
    pending.swap(m_waiting);
    std::deque<QPointer<QMXHttpRequest>> still;
    std::vector<QPointer<QMXHttpRequest>> failures;
    qint64 nextDue = -1;

    for (const QPointer<QMXHttpRequest> &p : pending) {
        QMXHttpRequest *r = p.data();
        if (!r || r->state() != QMXHttpRequest::State::Waiting)
            continue;
        // With now at 1000 and due times 1040 and 1070, both requests stay and the next pump comes
        // in 40 ms.
        if (r->m_due > now) {
            if (nextDue < 0 || r->m_due < nextDue)
                nextDue = r->m_due;
            still.push_back(p);
            continue;
        }
        // A request that already carries a failure never reaches the network. It is delivered
        // after the loop, once m_waiting is whole again, because its callback may call back into
        // the queue.
        if (r->m_failure) {
            failures.push_back(p);
            continue;
        }
        // Joining costs no place: a GET identical to one being loaded joins it even when every
        // place is taken.
        if (Load *load = findJoinableLoad(r)) {
            r->m_state = QMXHttpRequest::State::Loading;
            r->m_load = load;
            load->requests.push_back(r);
            continue;
        }
        // startLoad() adds to m_loads at once, so this count is current for each request in the
        // loop.
        if (loadCount() < m_maxLoads) {
            startLoad(r);
            continue;
        }
        // A due request without a place sets no timer; settle() or cancel() schedules the pump
        // when a place is freed.
        still.push_back(p);
    }
    // Requests sent meanwhile go after the ones that were already waiting.
    for (auto it = still.rbegin(); it != still.rend(); ++it)
        m_waiting.push_front(*it);
    if (nextDue >= 0)
        schedulePump(nextDue - now);

    for (const QPointer<QMXHttpRequest> &p : failures)
        if (p && p->state() == QMXHttpRequest::State::Waiting)
            p->deliverFail(*p->m_failure);
}

void HttpQueue::startLoad(QMXHttpRequest *request)
{
    auto owned = std::make_unique<Load>();
    // The raw pointer stays valid while m_loads grows, since the vector moves the owners and not
    // the loads. The signal handlers and m_load depend on that.
    Load *load = owned.get();
    load->url = request->url();
    load->method = request->method();
    load->contentType = request->contentType();
    load->body = request->body();
    load->requests.push_back(request);
    load->idle.setSingleShot(true);
    connect(&load->idle, &QTimer::timeout, this, [this, load] { onIdle(load); });
    request->m_state = QMXHttpRequest::State::Loading;
    request->m_load = load;
    // The load must be listed before it is sent, because takeLoad() and settle() ignore a load
    // that is not in m_loads.
    m_loads.push_back(std::move(owned));
    sendReply(load);
}

// Starts the transfer for a new load or a retry. State belonging to one reply is reset here, while
// the joined requests and the attempt count carry over.
void HttpQueue::sendReply(Load *load)
{
    ++load->attempt;
    load->lengthAnnounced = false;
    QNetworkRequest req(load->url);
    // No cache: every request goes to the server and nothing is kept.
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    QNetworkReply *reply = nullptr;
    if (load->method == QMXHttpRequest::Method::Post) {
        if (!load->contentType.isEmpty())
            req.setHeader(QNetworkRequest::ContentTypeHeader, load->contentType);
        reply = m_nam->post(req, load->body);
    } else {
        reply = m_nam->get(req);
    }
    load->reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, load] { onMetaData(load); });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, load](qint64 received, qint64) { onProgress(load, received); });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, load] { load->idle.start(m_timeoutMs); });
    connect(reply, &QNetworkReply::finished, this, [this, load] { onFinished(load); });
    // Started before any data moves, so connecting is also covered by the time-out.
    load->idle.start(m_timeoutMs);
    emit loadStarted(load->url, load->attempt);
}

void HttpQueue::onMetaData(Load *load)
{
    if (!load->reply)
        return;
    const QVariant length = load->reply->header(QNetworkRequest::ContentLengthHeader);
    if (!length.isValid())
        return;
    load->lengthAnnounced = true;
    // The limit itself is allowed: with 512000, a reply announcing 512000 bytes continues and one
    // announcing 512001 fails before its body is complete.
    if (length.toLongLong() > m_sizeLimit) {
        QMXHttpError error;
        error.kind = QMXHttpError::ReplyTooLarge;
        error.httpStatus = load->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        error.message =
            QStringLiteral("reply announces %1 bytes, more than %2").arg(length.toLongLong()).arg(m_sizeLimit);
        // settle() destroys the load, so nothing may touch it afterwards. This holds for the other
        // handlers too.
        settle(load, QVariant(), error);
    }
}

void HttpQueue::onProgress(Load *load, qint64 received)
{
    load->idle.start(m_timeoutMs);
    // A reply without a length is cut off once it has grown past the limit.
    if (!load->lengthAnnounced && received > m_sizeLimit) {
        QMXHttpError error;
        error.kind = QMXHttpError::ReplyTooLarge;
        error.httpStatus = load->reply ? load->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
        error.message = QStringLiteral("reply longer than %1 bytes").arg(m_sizeLimit);
        settle(load, QVariant(), error);
    }
}

void HttpQueue::onFinished(Load *load)
{
    QNetworkReply *reply = load->reply;
    if (!reply)
        return;
    // An HTTP error status still goes through the JSON decoder, so a 500 with a readable body ends
    // in the finish callback.
    if (replyArrived(reply)) {
        ServerReachability &servers = ServerReachability::shared();
        if (servers.anyUnreachable())
            servers.answered(ServerReachability::baseUrlOf(load->url));
        const QByteArray body = reply->readAll();
        bool ok = false;
        QString why;
        const QVariant root = YajlJson::decodeContainer(body, &ok, &why);
        if (ok) {
            settle(load, root, std::nullopt);
        } else {
            QMXHttpError error;
            error.kind = QMXHttpError::InvalidJson;
            error.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            error.networkError = reply->error();
            error.message = why;
            settle(load, QVariant(), error);
        }
        return;
    }
    const QNetworkReply::NetworkError e = reply->error();
    // With two retries, attempts 1 and 2 are sent again and a failure of attempt 3 is final. The
    // load keeps its place and its requests meanwhile, and nothing is reported to
    // ServerReachability until the last try.
    if (e == QNetworkReply::HostNotFoundError && load->attempt <= m_hostRetries) {
        reply->disconnect(this);
        // The reply is still emitting finished(), so it cannot be deleted on the spot.
        reply->deleteLater();
        load->reply = nullptr;
        sendReply(load);
        return;
    }
    QMXHttpError error;
    error.kind = e == QNetworkReply::HostNotFoundError ? QMXHttpError::HostNotFound : QMXHttpError::NetworkError;
    error.networkError = e;
    error.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    error.message = reply->errorString();
    ServerReachability::shared().failed(ServerReachability::baseUrlOf(load->url), error.message);
    settle(load, QVariant(), error);
}

void HttpQueue::onIdle(Load *load)
{
    QMXHttpError error;
    error.kind = QMXHttpError::Timeout;
    error.networkError = QNetworkReply::TimeoutError;
    error.message = QStringLiteral("no data for %1 ms").arg(m_timeoutMs);
    ServerReachability::shared().failed(ServerReachability::baseUrlOf(load->url), error.message);
    settle(load, QVariant(), error);
}

// Removes the load from the list, stops its timer and reply, and passes ownership to the caller.
// Null means that it was already taken.
std::unique_ptr<HttpQueue::Load> HttpQueue::takeLoad(Load *load)
{
    const auto it = std::find_if(m_loads.begin(), m_loads.end(), [load](const auto &l) { return l.get() == load; });
    if (it == m_loads.end())
        return nullptr;
    std::unique_ptr<Load> owned = std::move(*it);
    m_loads.erase(it);
    owned->idle.stop();
    if (QNetworkReply *reply = owned->reply) {
        // Disconnected first because abort() emits finished() synchronously, which would re-enter
        // onFinished() for this load.
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
    owned->reply = nullptr;
    return owned;
}

void HttpQueue::settle(Load *load, const QVariant &result, const std::optional<QMXHttpError> &error)
{
    // Holding the owner here keeps the load alive until every callback has returned.
    const std::unique_ptr<Load> owned = takeLoad(load);
    if (!owned)
        return;
    // Detach every request first: a callback may cancel another request of this load.
    std::vector<QPointer<QMXHttpRequest>> requests;
    for (const QPointer<QMXHttpRequest> &p : owned->requests) {
        if (p && p->state() == QMXHttpRequest::State::Loading && p->m_load == load) {
            p->m_load = nullptr;
            requests.push_back(p);
        }
    }
    owned->requests.clear();
    // The timer fires from the event loop, so the freed place is filled after this function has
    // detached the requests.
    schedulePump(0);
    for (const QPointer<QMXHttpRequest> &p : requests) {
        // Checked again for each request, since an earlier callback may have cancelled or deleted
        // it.
        if (!p || p->state() != QMXHttpRequest::State::Loading)
            continue;
        if (error)
            p->deliverFail(*error);
        else
            p->deliverFinish(result);
    }
}
