#include "LineSocketServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
const char kBufferProperty[] = "qmxLineBuffer";
}

LineSocketServer::LineSocketServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &LineSocketServer::onNewConnection);
}

LineSocketServer::~LineSocketServer()
{
    for (QTcpSocket *client : std::as_const(m_clients))
        client->disconnect(this);
}

bool LineSocketServer::listen(quint16 port)
{
    if (m_server->isListening())
        m_server->close();
    return m_server->listen(QHostAddress::LocalHost, port);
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
    m_server->close();
    dropConnections();
}

void LineSocketServer::onNewConnection()
{
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        ++m_accepted;
        m_clients.append(client);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            m_clients.removeOne(client);
            client->deleteLater();
        });
        emit clientConnected();
    }
}

void LineSocketServer::onReadyRead(QTcpSocket *client)
{
    QByteArray buffer = client->property(kBufferProperty).toByteArray() + client->readAll();
    qsizetype start = 0;
    while (true) {
        const qsizetype end = buffer.indexOf("\r\n", start);
        if (end < 0)
            break;
        const QByteArray line = buffer.mid(start, end - start);
        start = end + 2;
        m_lines.append(line);
        emit lineReceived(line);
        if (!m_clients.contains(client))
            return; // dropped while the line was handled
        handleLine(client, line);
        if (!m_clients.contains(client))
            return;
    }
    client->setProperty(kBufferProperty, buffer.mid(start));
}

void LineSocketServer::write(QTcpSocket *client, const QByteArray &bytes)
{
    if (client && m_clients.contains(client) && !bytes.isEmpty())
        client->write(bytes);
}

void LineSocketServer::drop(QTcpSocket *client)
{
    if (!m_clients.removeOne(client))
        return;
    client->disconnect(this);
    // What was already written goes out first, then the server hangs up.
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    client->disconnectFromHost();
}

void LineSocketServer::dropConnections()
{
    const QList<QTcpSocket *> all = m_clients;
    for (QTcpSocket *client : all)
        drop(client);
}

void LineSocketServer::sendRaw(const QByteArray &bytes)
{
    for (QTcpSocket *client : std::as_const(m_clients))
        write(client, bytes);
}
