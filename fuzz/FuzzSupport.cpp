/*
 * Sets up one Qt application per process and lets fuzz targets drive socket code without a running
 * event loop. initApplication comes first, since waiting and sockets rely on the application it
 * makes. A target then connects to a LoopbackServer, turns the loop through waitFor, passes its
 * bytes on with feedInPieces, and calls settle once its own socket is gone, so connections do not
 * pile up between inputs.
 */
#include "FuzzSupport.h"

#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>

namespace {

QApplication *g_app = nullptr;

void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "fatal: %s\n", qPrintable(message));
        abort();
    }
}

} // namespace

namespace fuzz {

QString homePath() { return qmxtest::homePath(); }

void initApplication(int *argc, char ***argv)
{
    if (g_app)
        return;
    // The tests' environment: a temporary home, the offscreen platform, no session bus.
    qmxtest::prepareEnvironment(QStringLiteral("qmxfuzz"));
    qInstallMessageHandler(quietMessages);
    QApplication::setOrganizationName("QMXquillmarsh");
    QApplication::setApplicationName("QMXquillmarshFuzz");
    // Lives as long as the process: libFuzzer ends with exit(), after which nothing of Qt runs.
    g_app = new QApplication(*argc, *argv);
    // The temporary home goes at exit all the same.
    std::atexit([] { qmxtest::releaseEnvironment(); });
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The clock is checked only after done has said no, so a condition that already holds
        // succeeds even with a timeout of 0.
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void feedInPieces(const QByteArray &stream, quint8 seed, const std::function<bool(const QByteArray &)> &feed)
{
    // Seed 0 starts the state at 256; the first step gives 0xC64E9D39, whose bits 16 to 21 are 14,
    // so the first piece is 15 bytes, or the whole stream if that is shorter.
    quint32 state = seed | 0x100u;
    qsizetype pos = 0;
    while (pos < stream.size()) {
        state = state * 1103515245u + 12345u;
        const qsizetype len = qMin<qsizetype>(1 + ((state >> 16) & 63), stream.size() - pos);
        const bool goOn = feed(stream.mid(pos, len));
        pos += len;
        if (!goOn)
            break;
    }
}

LoopbackServer::LoopbackServer() : m_server(new QTcpServer)
{
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        abort();
}

LoopbackServer::~LoopbackServer() { delete m_server; }

quint16 LoopbackServer::port() const { return m_server->serverPort(); }

void LoopbackServer::settle()
{
    // processEvents does not carry out deferred deletions posted at this loop level, so they are
    // sent explicitly, before the server's pending connections are collected.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    while (m_server->hasPendingConnections()) {
        QTcpSocket *peer = m_server->nextPendingConnection();
        peer->abort();
        delete peer;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace fuzz
