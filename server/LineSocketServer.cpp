/*
 * Cuts what TCP clients on the local host send into lines ended by CR LF and hands each line to
 * handleLine(). A new socket enters m_clients and m_pending together and forget() takes it out of
 * both, so being in m_clients decides whether a client is still served. Bytes after the last line
 * end wait in m_pending for the next read. A line's receiver may drop the client or delete the
 * server, so the read loop checks for both after each step.
 */
#include "LineSocketServer.h"

#include "StandinTcpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>

#include <utility>

LineSocketServer::LineSocketServer(const QString &name, QObject *parent)
    : QObject(parent)
    , m_server(new StandinTcpServer(name, this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LineSocketServer::onNewConnection);
}

LineSocketServer::~LineSocketServer()
{
    // The sockets' handlers capture this, so they are cut off before a closing socket could call
    // forget() on members already destroyed.
    for (QTcpSocket *client : std::as_const(m_clients))
        client->disconnect(this);
}

bool LineSocketServer::listen(quint16 port)
{
    return m_server->start(QHostAddress::LocalHost, port);
}

quint16 LineSocketServer::port() const
{
    return m_server->isListening() ? m_server->serverPort() : 0;
}

bool LineSocketServer::isListening() const
{
    return m_server->isListening();
}

void LineSocketServer::close()
{
    m_server->stop();
    dropConnections();
}

void LineSocketServer::setHeld(bool held)
{
    m_server->setHeld(held);
}

void LineSocketServer::setIdleTimeout(int ms)
{
    m_server->setIdleTimeout(ms);
}

void LineSocketServer::onNewConnection()
{
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        ++m_accepted;
        m_clients.append(client);
        m_pending.insert(client, Pending());
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            forget(client);
            client->deleteLater();
        });
        emit clientConnected();
    }
}

void LineSocketServer::forget(QTcpSocket *client)
{
    // The early return means clientGone() is emitted once per client, however often its end is
    // reported.
    if (!m_clients.removeOne(client))
        return;
    m_pending.remove(client);
    emit clientGone(client);
}

void LineSocketServer::onReadyRead(QTcpSocket *client)
{
    const auto found = m_pending.find(client);
    if (found == m_pending.end())
        return;
    // Each byte is searched for a line end once, and the buffer shrinks once per read: the work is
    // linear in what arrives, however it is cut into reads.
    QByteArray buffer = std::exchange(found->bytes, QByteArray());
    // With "abc\r" kept, scanned is 4 and the search resumes at 3, so a "\n" arriving next
    // completes the line.
    qsizetype from = qMax<qsizetype>(0, found->scanned - 1); // a CR at the end may start the line end
    buffer += client->readAll();
    const QPointer<LineSocketServer> self(this);
    qsizetype start = 0;
    while (true) {
        const qsizetype end = buffer.indexOf("\r\n", from);
        if (end < 0)
            break;
        if (end - start > kMaxLineBytes) {
            lineTooLong(client);
            return;
        }
        const QByteArray line = buffer.mid(start, end - start);
        start = from = end + 2;
        m_lines.append(line, line.size() + 64);
        emit lineReceived(line);
        // self has to be tested first: once the server is deleted, m_clients may not be touched.
        if (!self || !m_clients.contains(client))
            return; // dropped while the line was handled
        handleLine(client, line);
        if (!self || !m_clients.contains(client))
            return;
    }
    // One byte of slack: a CR at the very end may still become a line end.
    if (buffer.size() - start > kMaxLineBytes + 1) {
        lineTooLong(client);
        return;
    }
    buffer.remove(0, start);
    // Looked up anew because the handlers may have changed the hash since found was taken. After
    // "AB\r\nCD" only "CD" is kept, with scanned at 2.
    Pending &pending = m_pending[client];
    pending.scanned = buffer.size();
    pending.bytes = std::move(buffer);
}

void LineSocketServer::lineTooLong(QTcpSocket *client)
{
    qWarning("stand-in: a client of the %s sent more than %lld bytes without a line end; closing that connection",
             qPrintable(m_server->name()), qlonglong(kMaxLineBytes));
    drop(client);
}

void LineSocketServer::write(QTcpSocket *client, const QByteArray &bytes)
{
    if (client && m_clients.contains(client) && !bytes.isEmpty())
        client->write(bytes);
}

void LineSocketServer::drop(QTcpSocket *client)
{
    if (!m_clients.contains(client))
        return;
    forget(client);
    // This also removes the handler that deletes the socket, so a new one is connected, before
    // hanging up in case the socket closes at once.
    client->disconnect(this);
    // What was already written goes out first, then the server hangs up.
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    client->disconnectFromHost();
}

void LineSocketServer::dropConnections()
{
    // drop() removes entries from m_clients, so the loop walks a copy.
    const QList<QTcpSocket *> all = m_clients;
    for (QTcpSocket *client : all)
        drop(client);
}

void LineSocketServer::sendRaw(const QByteArray &bytes)
{
    for (QTcpSocket *client : std::as_const(m_clients))
        write(client, bytes);
}
