#pragma once

#include "core/QMXRequestOwner.h"
#include "net/QMXHttpBaseDelegate.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

class HttpBase;
class HttpQueue;

// One request: what to send and whom to tell. Made by HttpBase, run by the shared HttpQueue, which
// owns it until its last event and then deletes it (later); everyone else holds it through a
// QPointer. It ends in exactly one of: its finish callback, its fail callback, or nothing because
// it was cancelled (or its record was detached, or its owner is gone).
class QMXHttpRequest final : public QMXRecordedRequest {
    Q_OBJECT
public:
    enum class Method { Get, Post };
    enum class State { New, Waiting, Loading, Done };

    explicit QMXHttpRequest(const QUrl &url, QObject *parent = nullptr);
    ~QMXHttpRequest() override;

    const QUrl &url() const { return m_url; }
    Method method() const { return m_method; }
    void setMethod(Method method) { m_method = method; }
    QByteArray contentType() const { return m_contentType; }
    void setContentType(const QByteArray &type) { m_contentType = type; }
    QByteArray body() const { return m_body; }
    void setBody(const QByteArray &body) { m_body = body; }

    // The callback record; the request owns it. Null once detached.
    QMXHttpBaseDelegate *qmxDelegate() const { return m_qmxDelegate.get(); }
    void setQmxDelegate(std::unique_ptr<QMXHttpBaseDelegate> record) { m_qmxDelegate = std::move(record); }

    // The key under which the owner records it: its address written as "0x..." in hexadecimal.
    QString key() const { return m_key; }
    State state() const { return m_state; }

    // The owner detaches the record (it is marked finished, loses its owner and callbacks) and
    // cancels the request.
    void clearCallbackAndCancel() override;
    // Takes the request out of the queue, or out of its load (a load nobody waits for any more is
    // aborted). Nothing is delivered afterwards. Nothing happens once the request is done.
    void cancel();

    // Form text of a dictionary: "key=value" for every entry whose key and value are texts, in
    // the dictionary's order, joined by "&"; spaces in the value become "+" and the value is then
    // percent-encoded except for "+".
    static QString getParamsHttpBody(const QVariantMap &params);

    // The end of the request, called by the queue: the owner's finish or fail callback (when the
    // record is live and the owner still exists), then the owner forgets the request (after a
    // finish always, after a fail only when the owner had a fail callback). At most once.
    void deliverFinish(const QVariant &result);
    void deliverFail(const QMXHttpError &error);

private:
    friend class HttpBase;
    friend class HttpQueue;

    QUrl m_url;
    Method m_method = Method::Get;
    QByteArray m_contentType;
    QByteArray m_body;
    std::unique_ptr<QMXHttpBaseDelegate> m_qmxDelegate;
    QString m_key;
    State m_state = State::New;

    // Queue bookkeeping.
    qint64 m_due = 0;                      // not started before this queue-clock time
    void *m_load = nullptr;                // the load it is part of while Loading
    std::optional<QMXHttpError> m_failure; // fails without loading (an upload with no file)
};
