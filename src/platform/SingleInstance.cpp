#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace platform {

namespace {
// A URL is short; anything longer than this is not one of ours and is dropped.
constexpr qsizetype kMaxMessage = 64 * 1024;
} // namespace

QString SingleInstance::defaultServerName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/QMXquillmarsh.socket");
#ifdef Q_OS_UNIX
    return QStringLiteral("QMXquillmarsh-") + QString::number(::getuid());
#else
    return QStringLiteral("QMXquillmarsh-") + qEnvironmentVariable("USERNAME");
#endif
}

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), m_serverName(serverName)
{
}

SingleInstance::~SingleInstance()
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        it.key()->disconnect(this);
    m_pending.clear();
}

bool SingleInstance::isPrimary() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::tryBecomePrimary()
{
    if (isPrimary())
        return true;

    // Two programs starting at the same moment must not both see a free name: the check and
    // the listen happen under a lock file beside the socket.
    const QString socketPath = QFileInfo(m_serverName).isAbsolute()
        ? m_serverName
        : QDir::tempPath() + QLatin1Char('/') + m_serverName;
    QLockFile lock(socketPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(2000))
        return false;

    // Ask first: listening with access options replaces an existing socket file, so a failing
    // listen cannot be relied on to tell that a primary is there.
    {
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(500)) {
            probe.abort();
            return false;
        }
    }
    // Nobody answers: a socket file left by an instance that did not shut down goes.
    QLocalServer::removeServer(m_serverName);

    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (m_server->listen(m_serverName))
        return true;
    m_server.reset();
    return false;
}

bool SingleInstance::sendToPrimary(const QString &serverName, const QString &url, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    QString line = url;
    line.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    const QByteArray message = line.toUtf8() + '\n';
    if (message.size() > kMaxMessage)
        return false;
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(qMax<qint64>(0, deadline.remainingTime())));
    return true;
}

QString SingleInstance::urlFromArguments(const QStringList &arguments)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (scheme.match(arguments[i]).hasMatch())
            return arguments[i];
    }
    return {};
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_pending.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            onReadable(socket); // a sender may close right after writing
            m_pending.remove(socket);
            socket->deleteLater();
        });
        if (socket->bytesAvailable() > 0)
            onReadable(socket);
    }
}

void SingleInstance::onReadable(QLocalSocket *socket)
{
    auto it = m_pending.find(socket);
    if (it == m_pending.end())
        return;
    it->append(socket->readAll());
    const qsizetype newline = it->indexOf('\n');
    if (newline < 0) {
        if (it->size() > kMaxMessage) {
            m_pending.erase(it);
            socket->abort();
        }
        return;
    }
    const QString url = QString::fromUtf8(it->left(newline));
    m_pending.erase(it); // one message per connection
    socket->disconnectFromServer();
    if (url.isEmpty())
        emit activationRequested();
    else
        emit urlReceived(url);
}

} // namespace platform
