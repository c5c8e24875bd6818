/*
 * Ends a request by success, failure or cancellation, and lets only the first of these count. The
 * state is the gate: an ending turns it to Done, and a later one finds it so and returns.
 * Callbacks are reached through the delegate record, which the owner may detach at any moment,
 * even from inside its own callback, so both deliver functions keep local copies of what they need
 * afterwards. Also here are the form text of a dictionary and the names of the error kinds.
 */
#include "net/QMXHttpRequest.h"

#include "net/HttpQueue.h"

QString QMXHttpError::kindName(Kind kind)
{
    switch (kind) {
    case NetworkError:
        return QStringLiteral("network error");
    case HostNotFound:
        return QStringLiteral("host not found");
    case Timeout:
        return QStringLiteral("timed out");
    case InvalidJson:
        return QStringLiteral("reply is not JSON");
    case ReplyTooLarge:
        return QStringLiteral("reply too large");
    case FileMissing:
        return QStringLiteral("file missing");
    case Refused:
        return QStringLiteral("refused by the server");
    }
    return QString();
}

QMXHttpRequest::QMXHttpRequest(const QUrl &url, QObject *parent)
    : QMXRecordedRequest(parent), m_url(url), m_key(QString::asprintf("%p", static_cast<void *>(this)))
{
}

QMXHttpRequest::~QMXHttpRequest() = default;

void QMXHttpRequest::clearCallbackAndCancel()
{
    if (m_qmxDelegate) {
        m_qmxDelegate->setDelegate(nullptr);
        m_qmxDelegate->setHttpFinish({});
        m_qmxDelegate->setHttpFaild({});
        m_qmxDelegate->setFinish(true);
    }
    m_qmxDelegate.reset();
    // The record is gone before the queue is told, so nothing the cancellation sets off can reach
    // the owner.
    cancel();
}

void QMXHttpRequest::cancel()
{
    if (m_state == State::Done)
        return;
    if (auto *queue = qobject_cast<HttpQueue *>(parent())) {
        queue->cancel(this); // marks it done and deletes it later
        return;
    }
    // Outside a queue only the state changes; the object is not deleted here.
    m_state = State::Done;
}

QString QMXHttpRequest::getParamsHttpBody(const QVariantMap &params)
{
    QStringList items;
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (it.value().typeId() != QMetaType::QString)
            continue;
        QString value = it.value().toString();
        // Must come before the encoding, which leaves "+" alone: "a b&c" becomes "a+b&c" and then
        // "a+b%26c".
        value.replace(QLatin1Char(' '), QLatin1Char('+'));
        items << it.key() + QLatin1Char('=') + QString::fromLatin1(value.toUtf8().toPercentEncoding("+"));
    }
    return items.join(QLatin1Char('&'));
}

void QMXHttpRequest::deliverFinish(const QVariant &result)
{
    if (m_state == State::Done)
        return;
    // Set before the callback runs, so a cancel or a second delivery from inside it returns at
    // once.
    m_state = State::Done;
    const QPointer<QMXHttpRequest> self(this);
    // Copied because the callback may delete this request while the key is still needed to make
    // the owner forget it.
    const QString key = m_key;
    if (QMXHttpBaseDelegate *record = m_qmxDelegate.get(); record && !record->isFinish() && record->delegate()) {
        const QPointer<QObject> owner = record->delegate();
        // A copy: the callback may detach the record (its owner may cancel everything).
        const QMXHttpBaseDelegate::Finish finish = record->httpFinish();
        if (finish)
            finish(result);
        // The owner forgets the request even when it had no finish callback.
        if (owner)
            if (auto *bookkeeper = dynamic_cast<QMXRequestOwner *>(owner.data()))
                bookkeeper->removeQmxRequestFromDictionary(key);
    }
    if (self)
        deleteLater();
}

void QMXHttpRequest::deliverFail(const QMXHttpError &error)
{
    if (m_state == State::Done)
        return;
    m_state = State::Done;
    const QPointer<QMXHttpRequest> self(this);
    const QString key = m_key;
    if (QMXHttpBaseDelegate *record = m_qmxDelegate.get(); record && !record->isFinish() && record->delegate()) {
        const QPointer<QObject> owner = record->delegate();
        const QMXHttpBaseDelegate::Fail fail = record->httpFaild();
        // An owner without a fail callback keeps the request recorded until it goes itself; its
        // cancellation then finds the request finished.
        if (fail) {
            fail(error);
            if (owner)
                if (auto *bookkeeper = dynamic_cast<QMXRequestOwner *>(owner.data()))
                    bookkeeper->removeQmxRequestFromDictionary(key);
        }
    }
    if (self)
        deleteLater();
}
