#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

// A running request as its owner sees it: something to detach from its callbacks and cancel.
// The HTTP layer's request class derives from it.
class QMXRecordedRequest : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Drops the request's callback record (no callback is ever delivered afterwards) and cancels
    // the load.
    virtual void clearCallbackAndCancel() = 0;
};

// The bookkeeping of every object that starts requests (screens, views, table views, plain objects):
// the HTTP layer records each request it sends for such an owner under a key naming the request, and
// removes it once it called the owner back; whatever is still recorded when the owner goes is
// cancelled, so no callback reaches a freed owner.
class QMXRequestOwner {
public:
    QMXRequestOwner() = default;
    virtual ~QMXRequestOwner();
    QMXRequestOwner(const QMXRequestOwner &) = delete;
    QMXRequestOwner &operator=(const QMXRequestOwner &) = delete;

    // Ignored for an empty key or no request.
    void recordQmxRequest(const QString &key, QMXRecordedRequest *request);
    void removeQmxRequestFromDictionary(const QString &key);
    // Detaches and cancels every recorded request; the entries stay.
    void clearQMXHttpRequest();
    // clearQMXHttpRequest, then forgets the entries; later requests are recorded again.
    void removeAllQMXHttpRequest();

    int qmxRequestCount() const { return int(m_qmxRequestDictionary.size()); }
    bool hasQmxRequest(const QString &key) const { return m_qmxRequestDictionary.contains(key); }

private:
    QHash<QString, QPointer<QMXRecordedRequest>> m_qmxRequestDictionary;
};
