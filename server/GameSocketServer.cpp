/*
 * Runs a line-based game server that answers each request by its event code. A received line
 * reaches handleLine(), which parses it, answers heartbeats at once, logs the rest, then tries the
 * handler, the responder set for the event and last a built-in reply. The setters replace entries
 * in the responder table, while push() and sendTo() write without waiting for a request.
 * Everything but a responder's own bytes and the heartbeat reply is framed by serverLine().
 */
#include "GameSocketServer.h"

#include <QJsonDocument>
#include <QTcpSocket>

namespace {

QByteArray compact(const QVariantMap &json)
{
    return QJsonDocument::fromVariant(json).toJson(QJsonDocument::Compact);
}

} // namespace

QString GameSocketServer::Request::field(const QString &name) const
{
    // The first match wins when a name is repeated. A missing field and one sent without "=" both
    // give a null string, so callers can't tell them apart.
    for (const auto &f : fields) {
        if (f.first == name)
            return f.second;
    }
    return QString();
}

GameSocketServer::GameSocketServer(QObject *parent)
    : LineSocketServer(QStringLiteral("game socket"), parent)
{
}

GameSocketServer::Request GameSocketServer::parseRequest(const QByteArray &line)
{
    Request r;
    r.line = line;
    QByteArray query = line;
    if (query.startsWith("/?"))
        query = query.mid(2);
    // Values are sent as they are: a JSON value may hold "=", so only the first one splits.
    for (const QByteArray &item : query.split('&')) {
        if (item.isEmpty())
            continue;
        // "say={"a"="b"}" gives the name "say" and the value {"a"="b"}; an item without "=" is all
        // name.
        const qsizetype eq = item.indexOf('=');
        const QString name = QString::fromUtf8(eq < 0 ? item : item.left(eq));
        const QString value = eq < 0 ? QString() : QString::fromUtf8(item.mid(eq + 1));
        // Only the first non-empty event is taken; a later one lands in the fields like any other
        // name.
        if (name == QLatin1String("event") && r.event.isEmpty())
            r.event = value;
        else
            r.fields.append({name, value});
    }
    return r;
}

QByteArray GameSocketServer::serverLine(const QString &event, const QByteArray &json)
{
    return event.toUtf8() + '$' + json + "\r\n";
}

void GameSocketServer::setAnswer(const QString &event, const QByteArray &json)
{
    setResponder(event, [event, json](const Request &) { return serverLine(event, json); });
}

void GameSocketServer::setAnswer(const QString &event, const QVariantMap &json)
{
    setAnswer(event, compact(json));
}

void GameSocketServer::setResponder(const QString &event, Responder responder)
{
    m_responders.insert(event, std::move(responder));
}

void GameSocketServer::setSilent(const QString &event)
{
    // The entry must exist even though it answers nothing: it is what keeps handleLine() from
    // reaching the built-in reply.
    setResponder(event, [](const Request &) { return QByteArray(); });
}

void GameSocketServer::push(const QString &event, const QByteArray &json)
{
    sendRaw(serverLine(event, json));
}

void GameSocketServer::push(const QString &event, const QVariantMap &json)
{
    push(event, compact(json));
}

void GameSocketServer::sendTo(QTcpSocket *client, const QString &event, const QByteArray &json)
{
    write(client, serverLine(event, json));
}

void GameSocketServer::sendTo(QTcpSocket *client, const QString &event, const QVariantMap &json)
{
    sendTo(client, event, compact(json));
}

bool GameSocketServer::isConnected(const QTcpSocket *client) const
{
    // The cast only serves the lookup in the client list; the socket is compared by address and
    // not touched.
    return client && clients().contains(const_cast<QTcpSocket *>(client));
}

void GameSocketServer::handleLine(QTcpSocket *client, const QByteArray &line)
{
    const Request request = parseRequest(line);
    // Heartbeats leave before the log, the handler and the responders, so no setAnswer("0", ...)
    // can change their reply.
    if (request.event == QLatin1String("0")) {
        ++m_heartbeats;
        write(client, QByteArrayLiteral("0${}\r\n"));
        return;
    }
    // The second argument is a size estimate: one byte per character for the line and two for its
    // UTF-16 text, plus 128. A 40-byte line counts as 248.
    m_requests.append(request, 3 * request.line.size() + 128); // the line and its decoded fields
    if (m_handler && m_handler(client, request))
        return;
    const auto it = m_responders.constFind(request.event);
    if (it != m_responders.constEnd()) {
        write(client, (*it)(request));
        return;
    }
    const QString &e = request.event;
    if (e == QLatin1String("8")) {
        write(client, serverLine(e, R"({"ses":1,"isGame":0})"));
    } else if (e == QLatin1String("11")) {
        write(client, serverLine(e, R"({"isRandom":true})"));
    } else if (e == QLatin1String("12")) {
        write(client, serverLine(e, "{}"));
    } else if (e == QLatin1String("15")) {
        write(client, serverLine(e, R"({"klist":[]})"));
    } else if (e == QLatin1String("16")) {
        const QByteArray say = request.field(QStringLiteral("say")).toUtf8();
        for (QTcpSocket *other : clients()) {
            if (other != client)
                write(other, serverLine(e, say));
        }
    }
}
