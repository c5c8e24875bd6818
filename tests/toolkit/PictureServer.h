/*
 * Serves requests over real sockets on the thread that owns it, so replies go out only while that
 * thread's event loop turns. accept() hooks up each connection; onRead() gathers bytes up to the
 * blank line that ends the headers, counts the hit, routed or not, and replies from a timer.
 */
#pragma once

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A tiny HTTP server on a free loopback port for picture downloads: each path answers a fixed
// status and body after a chosen delay; every other path answers 404.
class PictureServer : public QTcpServer {
public:
    struct Route {
        int status = 200;
        QByteArray body;
        int delayMs = 0;
    };

    // base() relies on listen() having run, as serverPort() is 0 until then.
    PictureServer() { listen(QHostAddress::LocalHost, 0); connect(this, &QTcpServer::newConnection, this, &PictureServer::accept); }

    static QByteArray png(const QColor &color, QSize size = QSize(8, 8))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    void route(const QString &path, Route r) { m_routes.insert(path, r); }
    int hits(const QString &path) const { return m_hits.value(path); }

private:
    void accept()
    {
        // One signal may stand for several waiting connections, so all are taken.
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRead(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }
    void onRead(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
        // Ends the life of the buffer reference, so the request line is split off before this.
        m_buffers.remove(socket);
        const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
        m_hits[path] += 1;
        const Route r = m_routes.value(path, Route{404, QByteArray("missing"), 0});
        // The client may hang up during the delay, which deletes the socket; the guard is then
        // null and no reply is written.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(r.delayMs, this, [guard, r] {
            if (!guard)
                return;
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Length: " +
                               QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body;
            guard->write(reply);
            // Qt sends the bytes still waiting before it closes the connection.
            guard->disconnectFromHost();
        });
    }

    QHash<QString, Route> m_routes;
    QHash<QString, int> m_hits;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
