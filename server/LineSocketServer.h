#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QTcpServer;
class QTcpSocket;

// A TCP server of CR LF-terminated lines, the transport both stand-in socket servers share. It
// keeps a log of every line received, can push bytes to its clients and drop them (for
// reconnection tests), and hands each complete line to handleLine().
class LineSocketServer : public QObject {
    Q_OBJECT
public:
    explicit LineSocketServer(QObject *parent = nullptr);
    ~LineSocketServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Answers whether it listens.
    bool listen(quint16 port = 0);
    quint16 port() const;
    bool isListening() const;
    // Stops listening and drops every connection.
    void close();

    // Every line received since the last clearLog(), without its line end, in arrival order.
    QList<QByteArray> receivedLines() const { return m_lines; }
    // Forgets the lines received so far (and what the servers parsed from them).
    virtual void clearLog() { m_lines.clear(); }

    // Clients connected now, and connections accepted since the server was created.
    int connectionCount() const { return int(m_clients.size()); }
    int acceptedCount() const { return m_accepted; }

    // Closes every client connection (the clients see the server hang up).
    void dropConnections();
    // Writes `bytes` as they are to every client.
    void sendRaw(const QByteArray &bytes);

signals:
    void clientConnected();
    void lineReceived(const QByteArray &line);

protected:
    // One complete line from `client`, without its CR LF. Answer with write(client, ...).
    virtual void handleLine(QTcpSocket *client, const QByteArray &line) = 0;
    void write(QTcpSocket *client, const QByteArray &bytes);
    void drop(QTcpSocket *client);
    QList<QTcpSocket *> clients() const { return m_clients; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *client);

    QTcpServer *m_server = nullptr;
    QList<QTcpSocket *> m_clients;
    QList<QByteArray> m_lines;
    int m_accepted = 0;
};
