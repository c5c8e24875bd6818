/*
 * Keeps one line-based TCP connection to a push server and passes on what arrives. The first
 * registration request opens it; onConnected() sends the token, readBytes() cuts the stream into
 * lines, and handleLine() reads them according to m_registered. A loss ends in onDisconnected(),
 * which clears that flag and starts the retry timer, so each new connection registers again.
 * Callers stay in m_waiting through failed attempts until a registration succeeds.
 */
#include "platform/SocketRemoteNotifications.h"

#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace platform {

SocketRemoteNotifications::SocketRemoteNotifications(const QString &host, quint16 port, QObject *parent)
    : RemoteNotifications(parent), m_host(host), m_port(port)
{
    m_socket = new QTcpSocket(this);
    m_retry = new QTimer(this);
    m_retry->setSingleShot(true);
    connect(m_retry, &QTimer::timeout, this, [this] { connectNow(); });
    connect(m_socket, &QTcpSocket::connected, this, [this] { onConnected(); });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { onDisconnected(); });
    // A connect that fails never reaches the connected state, so disconnected() is not emitted and
    // the retry has to start here. An error on a live connection is left to disconnected().
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            onDisconnected();
    });
}

SocketRemoteNotifications::~SocketRemoteNotifications()
{
    // Cut first, because abort() on an open connection emits disconnected(), which would schedule
    // a retry during destruction.
    m_socket->disconnect(this);
    m_socket->abort();
}

QByteArray SocketRemoteNotifications::deviceToken()
{
    UserDefaults &defaults = UserDefaults::standard();
    QByteArray token = QByteArray::fromHex(defaults.value(TokenKey).toString().toLatin1());
    // A missing value decodes to 0 bytes; any length but 32 leads to a new token.
    if (token.size() != 32) {
        token.resize(32);
        for (char &c : token)
            c = char(QRandomGenerator::system()->bounded(256));
        defaults.setString(TokenKey, QString::fromLatin1(token.toHex()));
    }
    return token;
}

void SocketRemoteNotifications::registerForRemoteNotifications(const QObject *context, RegistrationCallback callback)
{
    m_waiting.append({context, context != nullptr, std::move(callback)});
    if (m_registered) {
        const RemoteRegistration done{deviceToken(), {}};
        // Deferred so that the callback does not run inside this call.
        QTimer::singleShot(0, this, [this, done] { answerWaiting(done); });
        return;
    }
    // An attempt under way or a pending retry will serve this caller too, so no second one is
    // started.
    if (m_socket->state() == QAbstractSocket::UnconnectedState && !m_retry->isActive())
        connectNow();
}

void SocketRemoteNotifications::answerWaiting(const RemoteRegistration &registration)
{
    // Emptied before the loop, so a callback that registers again adds to the new list and not to
    // the one being walked. hadContext tells a caller without a context from one whose context is
    // gone.
    const QList<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting &w : waiting)
        if (w.callback && (!w.hadContext || w.context))
            w.callback(registration);
}

void SocketRemoteNotifications::connectNow()
{
    ++m_connects;
    // Half a line from the old connection must not join the first bytes of the new one.
    m_buffer.clear();
    m_socket->abort();
    m_socket->connectToHost(m_host, m_port);
}

void SocketRemoteNotifications::onConnected()
{
    m_retryMs = FirstRetryMs;
    m_socket->write("REG " + deviceToken().toHex() + "\r\n");
}

void SocketRemoteNotifications::onReadyRead()
{
    readBytes(m_socket->readAll());
}

void SocketRemoteNotifications::readBytes(const QByteArray &bytes)
{
    m_buffer += bytes;
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        handleLine(line);
        // A slot called for the line may have closed the connection; what remains is dropped by
        // connectNow().
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
    // Only the unfinished tail is measured, as complete lines have been removed.
    if (m_buffer.size() >= MaxLineBytes) {
        qWarning("push channel: a line of %lld bytes without its end; connection closed", qlonglong(m_buffer.size()));
        m_buffer.clear();
        m_socket->abort();
        onDisconnected();
    }
}

void SocketRemoteNotifications::handleLine(const QByteArray &line)
{
    if (!m_registered) {
        if (line.trimmed() == "OK") {
            m_registered = true;
            answerWaiting({deviceToken(), {}});
        } else {
            qWarning("push channel: unexpected line before registration dropped");
        }
        return;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qWarning("push channel: a line that is no JSON object dropped");
        return;
    }
    emit notificationReceived(doc.object().toVariantMap(), AppState::Active);
}

void SocketRemoteNotifications::onDisconnected()
{
    m_registered = false;
    scheduleReconnect();
}

void SocketRemoteNotifications::scheduleReconnect()
{
    // One loss can be reported twice; without this check the pause would double twice.
    if (m_retry->isActive())
        return;
    // At scale 1.0 the pauses are 1000, 2000, 4000, 8000, 16000, then 30000 ms.
    m_retry->start(std::max(1, int(m_retryMs * m_retryScale)));
    m_retryMs = std::min(m_retryMs * 2, LastRetryMs);
}

} // namespace platform
