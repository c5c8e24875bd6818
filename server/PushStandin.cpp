/*
 * Routes stored chat messages to connected devices by joining two tables on the device token. A
 * connection enters the device list by sending a registration line on the socket, while the HTTP
 * route ties the same token to an account and to the session that bound it. The two meet only when
 * something is sent, so registering and binding may happen in either order. Installation loads the
 * kept bindings first, then adds the route and the chat listener that turns each message into a
 * payload for the topic's members.
 */
#include "PushStandin.h"

#include "AccountStore.h"
#include "ChatStandin.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

PushStandin::PushStandin(std::shared_ptr<AccountStore> accounts, QObject *parent)
    : LineSocketServer(QStringLiteral("push socket"), parent), m_accounts(std::move(accounts))
{
    // A device says nothing after its registration and waits for pushes: closing it when it has
    // been silent would lose what is pushed while it connects again.
    setIdleTimeout(0);
}

PushStandin::~PushStandin() = default;

// Drops angle brackets and spaces, then demands 2 to 256 hexadecimal digits: "<0A1B 2C3D>" becomes
// "0a1b2c3d", while "0a-1b" gives an empty string. Both tables are keyed by this form, so a token
// given in either spelling finds the same entry.
QString PushStandin::normalizedToken(const QString &token)
{
    QString hex = token;
    hex.remove(QLatin1Char('<')).remove(QLatin1Char('>')).remove(QLatin1Char(' '));
    hex = hex.toLower();
    static const QRegularExpression hexOnly(QStringLiteral("^[0-9a-f]{2,256}$"));
    return hexOnly.match(hex).hasMatch() ? hex : QString();
}

void PushStandin::keepBindingsIn(const QString &filePath)
{
    m_kept = KeptJson(filePath);
    const QJsonObject kept = m_kept.load();
    const QVariantMap bindings = kept.value(QStringLiteral("bindings")).toObject().toVariantMap();
    // A file of an older stand-in has no sessions: its devices are known as no session's.
    const QVariantMap sessions = kept.value(QStringLiteral("sessions")).toObject().toVariantMap();
    for (auto it = bindings.cbegin(); it != bindings.cend(); ++it) {
        const QString token = normalizedToken(it.key());
        const QString user = it.value().toString();
        if (token.isEmpty() || user.isEmpty())
            continue;
        m_owners.insert(token, user);
        // The session is looked up under the key as the file spells it, since both objects share
        // that spelling, but stored under the normalized token like the owner.
        if (const QString session = sessions.value(it.key()).toString(); !session.isEmpty())
            m_sessions.insert(token, session);
    }
}

// Rewrites both tables in full at each change; the key names must stay those that keepBindingsIn
// reads.
void PushStandin::saveBindings() const
{
    if (!m_kept.isKept())
        return;
    QVariantMap bindings;
    for (auto it = m_owners.cbegin(); it != m_owners.cend(); ++it)
        bindings.insert(it.key(), it.value());
    QVariantMap sessions;
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it)
        sessions.insert(it.key(), it.value());
    m_kept.save(QJsonObject{{QStringLiteral("bindings"), QJsonObject::fromVariantMap(bindings)},
                            {QStringLiteral("sessions"), QJsonObject::fromVariantMap(sessions)}});
}

// A token has one owner, so a later bind replaces the earlier account and session, while one
// account may own many tokens. An invalid token or empty user changes nothing.
void PushStandin::bind(const QString &token, const QString &userId, const QString &session)
{
    const QString t = normalizedToken(token);
    if (t.isEmpty() || userId.isEmpty())
        return;
    // A device that binds again unchanged causes no file write. A missing session entry reads as
    // empty and so equals an empty `session`.
    if (m_owners.value(t) == userId && m_sessions.value(t) == session)
        return;
    // Without the removal the token would keep its former session and go on missing the messages
    // sent from there.
    if (session.isEmpty())
        m_sessions.remove(t);
    else
        m_sessions.insert(t, session);
    m_owners.insert(t, userId);
    saveBindings();
}

void PushStandin::unbind(const QString &token)
{
    // Removed in a statement of its own: inside the || below it would be skipped whenever removing
    // the owner had already succeeded.
    const bool hadSession = m_sessions.remove(normalizedToken(token));
    if (m_owners.remove(normalizedToken(token)) || hadSession)
        saveBindings();
}

void PushStandin::handleLine(QTcpSocket *client, const QByteArray &line)
{
    if (line.startsWith("REG ")) {
        const QString token = normalizedToken(QString::fromLatin1(line.mid(4).trimmed()));
        // A refused line leaves the list alone, so an earlier registration of this connection
        // stays valid.
        if (token.isEmpty()) {
            write(client, "ERR\r\n");
            return;
        }
        // Clears dropped connections and this client's previous entry, so a connection holds one
        // token at a time. Two connections may hold the same token, and both then get its pushes.
        m_devices.removeIf([client](const Device &d) { return !d.socket || d.socket == client; });
        m_devices.append({client, token});
        write(client, "OK\r\n");
    }
}

// Checks the socket state because a dropped connection's entry stays listed until the next
// registration clears it.
int PushStandin::registeredCount() const
{
    int n = 0;
    for (const Device &d : m_devices)
        if (d.socket && d.socket->state() == QAbstractSocket::ConnectedState)
            ++n;
    return n;
}

int PushStandin::sendTo(const QString &userId, const QVariantMap &payload, const QString &exceptSession)
{
    // Compact JSON contains no raw line break, so the CR LF added here is the only one and marks
    // the payload's end.
    const QByteArray line = QJsonDocument::fromVariant(payload).toJson(QJsonDocument::Compact) + "\r\n";
    int sent = 0;
    // Walks a copy, so a change to m_devices during a write cannot upset the loop.
    const QList<Device> devices = m_devices;
    for (const Device &d : devices) {
        // With one account on two devices bound by sessions s1 and s2, a message from s1 skips the
        // first and reaches the second. A device without a session reads as empty here and is not
        // skipped.
        if (!exceptSession.isEmpty() && m_sessions.value(d.token) == exceptSession)
            continue;
        if (d.socket && m_owners.value(d.token) == userId && d.socket->state() == QAbstractSocket::ConnectedState) {
            write(d.socket, line);
            ++sent;
        }
    }
    return sent;
}

QVariantMap PushStandin::chatPayload(const QString &topicId, const QString &writerId, const QString &content) const
{
    const auto account = m_accounts ? m_accounts->account(writerId) : std::nullopt;
    const QString name = account ? account->name : writerId;
    QString preview = ChatStandin::listText(content);
    // The limit covers the preview alone; the writer's name and ": " come on top of it.
    if (preview.size() > PreviewLength)
        preview = preview.left(PreviewLength);
    return {{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), name + QStringLiteral(": ") + preview}}},
            {QStringLiteral("msgType"), QStringLiteral("ch")},
            {QStringLiteral("params"), QVariantMap{{QStringLiteral("chatTopicId"), topicId}}}};
}

void installPushStandin(StandinServer &server, const std::shared_ptr<PushStandin> &push,
                        std::shared_ptr<AccountStore> accounts, const std::shared_ptr<ChatStandin> &chats,
                        const QString &bindingsFile)
{
    push->setAccounts(std::move(accounts));
    // Loaded before the route exists, so an entry from the file cannot replace a newer binding.
    if (!bindingsFile.isEmpty())
        push->keepBindingsIn(bindingsFile);
    // The route and the listener hold only weak references and do not prolong the push server's
    // life. Once it is gone, the route still answers valid requests with success and the listener
    // does nothing.
    const std::weak_ptr<PushStandin> weak = push;
    server.addRoute(QStringLiteral("user/push"), [weak](const StandinRequest &request) {
        const QString user = request.sessionUserId;
        const QString token = request.field(QStringLiteral("token"));
        if (user.isEmpty() || PushStandin::normalizedToken(token).isEmpty())
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("缺少参数")}});
        if (const auto p = weak.lock()) {
            const QString method = request.field(QStringLiteral("method"));
            // Any method other than "logout", a missing one included, binds the token to the
            // signed-in account.
            if (method == QLatin1String("logout"))
                p->unbind(token);
            else
                p->bind(token, user, request.field(QStringLiteral("sessionid")));
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
    });
    if (chats)
        chats->addMessageListener([weak](const ChatStandin::Message &message, const QStringList &members) {
            const auto p = weak.lock();
            if (!p)
                return;
            // Everything of the stand-in runs on the main thread. The writer's account may be
            // signed in elsewhere too: only the device the line was sent from has it already.
            const QVariantMap payload = p->chatPayload(message.topicId, message.userId, message.content);
            for (const QString &member : members)
                p->sendTo(member, payload, message.fromSession);
        });
}
