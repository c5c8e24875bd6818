/*
 * Turns texts into request lines for the game server and received lines into notifications.
 * Sending and receiving are not tied together: sendMSG() returns without an answer, and
 * didReadLine() posts whatever event arrives. Listeners take the code and the object out of a
 * notification with eventKey() and eventObject().
 */
#include "arena/QMXKLineArenaSocket.h"

#include "core/CommonUtil.h"
#include "net/BaseUrls.h"
#include "platform/NotificationCenter.h"

#include <QLoggingCategory>
#include <QStringDecoder>

namespace {

Q_LOGGING_CATEGORY(lcGameSocket, "qmx.arena.socket")

const QString kHeartbeatText = QStringLiteral("/?event=0&a=abc");

// The event code of a request line, for the log (never its values).
QString requestEvent(const QString &text)
{
    // For "/?event=12&a=x" this yields "12": the 6 skips "event=", and the digits end at the
    // ampersand.
    const qsizetype at = text.indexOf(QLatin1String("event="));
    if (at < 0)
        return QStringLiteral("?");
    qsizetype end = at + 6;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.mid(at + 6, end - at - 6);
}

} // namespace

QString QMXKLINEARENASOCKETIP()
{
    return BaseUrls::current().klineArenaSocket().host;
}

quint16 QMXKLINEARENASOCKETPORT()
{
    return BaseUrls::current().klineArenaSocket().port;
}

QMXKLineArenaSocket::QMXKLineArenaSocket(QObject *parent)
    : QMXBaseSocket(parent)
{
}

std::unique_ptr<QMXKLineArenaSocket> QMXKLineArenaSocket::initForKLineArena()
{
    auto socket = std::make_unique<QMXKLineArenaSocket>();
    // The socket has no QObject parent, so the returned pointer is its sole owner.
    socket->initSocketWithHost(QMXKLINEARENASOCKETIP(), QMXKLINEARENASOCKETPORT());
    return socket;
}

void QMXKLineArenaSocket::sendMSG(const QString &text)
{
    // Checked before the connection, so a refused text does not trigger a reconnect either.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        qCWarning(lcGameSocket).noquote()
            << QStringLiteral("a request of event %1 holds a line break in a value; not sent").arg(requestEvent(text));
        return;
    }
    // A heartbeat sent while disconnected thus becomes a reconnect attempt, and an attempt already
    // under way is left alone.
    if (!isConnected()) {
        // The text is dropped, not queued: the room repeats what it still needs.
        if (!isConnecting())
            reconnect();
        return;
    }
    writeLine((text.isEmpty() ? kHeartbeatText : text).toUtf8());
    // Idle seconds count from the last line received, not from the last write.
    pauseHeartBeatTimer();
}

void QMXKLineArenaSocket::didReadLine(const QByteArray &line)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // decode() is lazy: only the conversion to QString runs it, so hasError() means something only
    // afterwards. Being stateless, the decoder reports a character cut off at the line's end as an
    // error.
    const QString text = decoder.decode(line);
    if (decoder.hasError())
        return;
    const QStringList parts = text.split(QLatin1Char('$'));
    if (parts.size() != 2)
        return; // a JSON value never holds "$": such a line is not ours
    const QString &key = parts.first();
    if (key.isEmpty() || key == QLatin1String("0"))
        return;
    // Counted before posting, so a listener finds its own event included.
    ++m_eventsPosted;
    platform::NotificationCenter::defaultCenter().post(DidReadDataWithKey, this,
                                                       {{ReadDataKey, key}, {ReadDataValue, parts.last()}});
}

QString QMXKLineArenaSocket::eventKey(const platform::Notification &n)
{
    // A code stored as a number gives an empty key; it is not converted.
    const QVariant key = n.userInfo.value(ReadDataKey);
    return key.typeId() == QMetaType::QString ? key.toString() : QString();
}

std::optional<QVariantMap> QMXKLineArenaSocket::eventObject(const platform::Notification &n)
{
    // A missing value reads as empty text, and a JSON array or plain number also gives no object.
    const QVariant value = CommonUtil::jsonValue(n.userInfo.value(ReadDataValue).toString());
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return value.toMap();
}
