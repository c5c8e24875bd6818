#include "StandinTcpServer.h"

#include "HttpRequestGuard.h"

#include <QMetaMethod>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Accepting failures this close together are one episode, reported once.
constexpr qint64 kQuietMs = 10000;

// Closes at once; whoever listens to the disconnection may already delete the socket.
void closeAndDelete(QTcpSocket *socket)
{
    const QPointer<QTcpSocket> alive(socket);
    socket->abort();
    if (alive)
        alive->deleteLater();
}

class StandinSocket : public QTcpSocket {
public:
    explicit StandinSocket(QObject *parent) : QTcpSocket(parent) {}

    // Looks at each request's bytes before the HTTP server reads them (this connection is made
    // before the server's own).
    void guardHttpRequests()
    {
        m_guard = std::make_unique<HttpRequestGuard>();
        connect(this, &QIODevice::readyRead, this, &StandinSocket::checkHttp);
    }

protected:
    void disconnectNotify(const QMetaMethod &signal) override
    {
        // Every signal disconnected at once: whoever read this socket is done with it. Left alone it
        // would stay open, unread, until the server goes; close it once the caller has returned.
        if (signal.isValid())
            return;
        QTimer::singleShot(0, this, [this] {
            if (state() == ConnectedState && !isSignalConnected(QMetaMethod::fromSignal(&QTcpSocket::readyRead)))
                closeAndDelete(this);
        });
    }

private:
    void checkHttp()
    {
        if (!m_refused) {
            const HttpRequestGuard::Verdict verdict = m_guard->feed(peek(bytesAvailable()));
            if (verdict == HttpRequestGuard::Verdict::Fine)
                return;
            m_refused = true;
            qWarning("stand-in: an HTTP client of port %u sent %s; closing that connection", unsigned(localPort()),
                     qPrintable(HttpRequestGuard::describe(verdict)));
            // Not while the signal is still on its way to the HTTP server, which forgets the
            // request when the connection goes.
            QTimer::singleShot(0, this, [this] { closeAndDelete(this); });
        }
        // Nothing of it reaches the HTTP server.
        skip(bytesAvailable());
    }

    std::unique_ptr<HttpRequestGuard> m_guard;
    bool m_refused = false;
};

} // namespace

StandinTcpServer::StandinTcpServer(const QString &name, QObject *parent)
    : QTcpServer(parent), m_name(name), m_retry(new QTimer(this))
{
    m_retry->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    connect(m_retry, &QTimer::timeout, this, [this] {
        if (isListening())
            resumeAccepting();
    });
    connect(this, &QTcpServer::acceptError, this, &StandinTcpServer::onAcceptError);
}

void StandinTcpServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new StandinSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
#ifdef Q_OS_UNIX
        ::close(int(descriptor));
#endif
        return;
    }
    if (m_guardHttp)
        socket->guardHttpRequests();
    if (m_idleTimeoutMs > 0) {
        // Any traffic either way restarts the clock; the timer goes with the socket.
        auto *idle = new QTimer(socket);
        idle->setSingleShot(true);
        idle->setInterval(m_idleTimeoutMs);
        connect(idle, &QTimer::timeout, socket, [socket] { closeAndDelete(socket); });
        connect(socket, &QIODevice::readyRead, idle, qOverload<>(&QTimer::start));
        connect(socket, &QIODevice::bytesWritten, idle, qOverload<>(&QTimer::start));
        idle->start();
    }
    addPendingConnection(socket);
}

void StandinTcpServer::onAcceptError(QAbstractSocket::SocketError)
{
    ++m_acceptFailures;
    if (!m_lastFailure.isValid() || m_lastFailure.elapsed() > kQuietMs)
        qWarning("stand-in: the %s port %u cannot accept connections (%s); trying again until it can",
                 qPrintable(m_name), unsigned(serverPort()), qPrintable(errorString()));
    m_lastFailure.start();
    pauseAccepting();
    m_retry->start();
}
