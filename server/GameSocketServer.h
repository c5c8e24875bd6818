#pragma once

#include "LineSocketServer.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <functional>

// The stand-in's K-line arena game server (port 23180 in production set-ups).
//
// Wire format:
//   request   /?event=<code>&name=value&...    values as they are (not percent-encoded)
//   heartbeat /?event=0&a=abc                   answered with 0${}
//   server    <code>$<json>                     every line ended by CR LF
// Events without a canned answer get a small simulated one: 8 (login) -> {"ses":1,"isGame":0},
// 11 -> {"isRandom":true}, 12 -> {}, 15 -> {"klist":[]}; a 16 (peer message) is relayed to the other
// clients as 16$<say>; the others get nothing until a test pushes it. A handler (setHandler) comes
// before all of these: ArenaMatchServer plays whole matches through it.
class GameSocketServer : public LineSocketServer {
    Q_OBJECT
public:
    struct Request {
        QByteArray line;
        QString event; // "0" for the heartbeat; empty when the line has no event field
        QList<QPair<QString, QString>> fields; // in order, the event left out
        QString field(const QString &name) const;
    };
    // Answers the complete bytes to write back (line ends included); empty: nothing.
    using Responder = std::function<QByteArray(const Request &)>;
    // Sees every request (heartbeats left out) before the responders, with the connection it came
    // on; answers true when it took care of the request (a game server playing whole matches).
    using Handler = std::function<bool(QTcpSocket *client, const Request &)>;

    explicit GameSocketServer(QObject *parent = nullptr);

    // The recent requests received (heartbeats left out, at most kLogEntries), oldest first.
    QList<Request> requests() const { return m_requests.toList(); }
    int heartbeatCount() const { return m_heartbeats; }
    void clearLog() override
    {
        LineSocketServer::clearLog();
        m_requests.clear();
        m_heartbeats = 0;
    }

    void setAnswer(const QString &event, const QByteArray &json);
    void setAnswer(const QString &event, const QVariantMap &json);
    void setResponder(const QString &event, Responder responder);
    void setSilent(const QString &event);
    void clearAnswers() { m_responders.clear(); }
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Writes <event>$<json> to one client, when it is still connected.
    void sendTo(QTcpSocket *client, const QString &event, const QByteArray &json);
    void sendTo(QTcpSocket *client, const QString &event, const QVariantMap &json);
    bool isConnected(const QTcpSocket *client) const;

    // Pushes <event>$<json> to every client (bars, game start, results).
    void push(const QString &event, const QByteArray &json);
    void push(const QString &event, const QVariantMap &json);

    static Request parseRequest(const QByteArray &line);
    static QByteArray serverLine(const QString &event, const QByteArray &json);

protected:
    void handleLine(QTcpSocket *client, const QByteArray &line) override;

private:
    QHash<QString, Responder> m_responders;
    Handler m_handler;
    RecentLog<Request> m_requests{kLogEntries, kLogBytes};
    int m_heartbeats = 0;
};
