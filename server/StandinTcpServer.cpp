#include "StandinTcpServer.h"

#include "HttpRequestGuard.h"

#include <QMetaMethod>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
        if (m_held)
            return; // setHeld(false) accepts again
        if (m_notifier)
            setAccepting(true); // fires again at once if connections still wait
        else if (isListening())
            resumeAccepting();
    });
    // Where this server does not accept by itself, QTcpServer's own accepting reports here.
    connect(this, &QTcpServer::acceptError, this, [this] {
        pauseAccepting();
        acceptFailed(errorString());
    });
}

StandinTcpServer::~StandinTcpServer()
{
    stop();
}

bool StandinTcpServer::start(const QHostAddress &address, quint16 port)
{
    stop();
    if (!listen(address, port))
        return false;
#ifdef Q_OS_UNIX
    pauseAccepting();
    m_notifier = new QSocketNotifier(socketDescriptor(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StandinTcpServer::acceptPending);
    setAccepting(true);
#else
    if (m_held)
        pauseAccepting();
#endif
    return true;
}

void StandinTcpServer::stop()
{
    delete m_notifier; // before its descriptor closes
    m_notifier = nullptr;
    m_retry->stop();
    close();
}

void StandinTcpServer::acceptPending()
{
#ifdef Q_OS_UNIX
    const QPointer<StandinTcpServer> self(this);
    while (m_notifier) {
        const int descriptor = ::accept4(int(socketDescriptor()), nullptr, nullptr, SOCK_CLOEXEC);
        if (descriptor < 0) {
            const int error = errno;
            if (error == EINTR || error == ECONNABORTED)
                continue;
            if (error != EAGAIN && error != EWOULDBLOCK)
                acceptFailed(QString::fromLocal8Bit(std::strerror(error)));
            return;
        }
        incomingConnection(descriptor);
        emit newConnection();
        if (!self || !m_notifier)
            return; // closed by a listener
        // Taking the connection turns QTcpServer's own accepting back on; it stays off.
        pauseAccepting();
    }
#endif
}

void StandinTcpServer::acceptFailed(const QString &reason)
{
    ++m_acceptFailures;
    if (!m_lastFailure.isValid() || m_lastFailure.elapsed() > kQuietMs)
        qWarning("stand-in: the %s port %u cannot accept connections (%s); trying again until it can",
                 qPrintable(m_name), unsigned(serverPort()), qPrintable(reason));
    m_lastFailure.start();
    if (m_notifier)
        setAccepting(false);
    m_retry->start();
}

void StandinTcpServer::setAccepting(bool on)
{
    m_notifier->setEnabled(on && !m_held);
}

void StandinTcpServer::setHeld(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    if (!isListening())
        return;
    if (m_notifier)
        setAccepting(!held && !m_retry->isActive()); // fires at once for connections that waited
    else if (held)
        pauseAccepting();
    else if (!m_retry->isActive())
        resumeAccepting();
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

