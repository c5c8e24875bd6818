#pragma once

#include "RecentLog.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;
class StandinTcpServer;

// A TCP server of CR LF-terminated lines, the transport both stand-in socket servers share. It
// keeps a log of the recent lines received, can push bytes to its clients and drop them (for
// reconnection tests), and hands each complete line to handleLine().
//
// A client that sends more than kMaxLineBytes without a line end is dropped (with one warning);
// one that sends nothing for the idle time-out is closed.
class LineSocketServer : public QObject {
    Q_OBJECT
public:
    // Longest line accepted, line end not counted (as the client reads them).
    static constexpr qsizetype kMaxLineBytes = 1024 * 1024;
    // What the logs keep: the newest entries within this many entries and bytes.
    static constexpr qsizetype kLogEntries = 1000;
    static constexpr qsizetype kLogBytes = 4 * 1024 * 1024;

    // `name` names the server in its messages ("quote socket").
    explicit LineSocketServer(const QString &name, QObject *parent = nullptr);
    ~LineSocketServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Answers whether it listens.
    bool listen(quint16 port = 0);
    quint16 port() const;
    bool isListening() const;
    // Stops listening and drops every connection.
    void close();

    // While held, connections wait unaccepted (see StandinTcpServer::setHeld).
    void setHeld(bool held);

    // Connections that send or receive nothing for this long are closed (default 60 s; 0: never).
    // Applies to connections accepted from now on.
    void setIdleTimeout(int ms);

    // The recent lines received since the last clearLog() (at most kLogEntries), without their
    // line ends, in arrival order.
    QList<QByteArray> receivedLines() const { return m_lines.toList(); }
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
    // A client connection ended (it hung up or was dropped); the pointer is for comparison only.
    void clientGone(QTcpSocket *client);

protected:
    // One complete line from `client`, without its CR LF. Answer with write(client, ...).
    virtual void handleLine(QTcpSocket *client, const QByteArray &line) = 0;
    void write(QTcpSocket *client, const QByteArray &bytes);
    void drop(QTcpSocket *client);
    QList<QTcpSocket *> clients() const { return m_clients; }

private:
    // What a client has sent after its last complete line, and how much of it holds no line end.
    struct Pending {
        QByteArray bytes;
        qsizetype scanned = 0;
    };
    void onNewConnection();
    void onReadyRead(QTcpSocket *client);
    void forget(QTcpSocket *client);
    void lineTooLong(QTcpSocket *client);

    StandinTcpServer *m_server = nullptr;
    QList<QTcpSocket *> m_clients;
    QHash<QTcpSocket *, Pending> m_pending;
    RecentLog<QByteArray> m_lines{kLogEntries, kLogBytes};
    int m_accepted = 0;
};
