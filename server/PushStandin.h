#pragma once

#include "KeptJson.h"
#include "LineSocketServer.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpSocket>
#include <QString>
#include <QVariantMap>

#include <memory>

class AccountStore;
class ChatStandin;
class StandinServer;

// The stand-in's push line server (lines end in CR LF): devices connect, register with
// "REG <token>" (hexadecimal) and are answered "OK"; afterwards every line the server writes to a device is one payload, a JSON
// object. "user/push" (on the main API) binds a device token to the session's account
// ("loginAndReg") or unbinds it ("logout"); the token may come as the phone describes it
// ("<0a1b2c3d 4e5f...>"), and the device is then known as the client of the session that bound it.
// Every chat message stored goes to the devices of the topic's members, the writer's other devices
// (the same account in another program) included, but not to the device it was sent from (the one
// bound by the sending session), as {"aps":{"alert":"<name>: <preview>"},"msgType":"ch",
// "params":{"chatTopicId":…}}, the preview "[图片]", "[语音]", a shared item's title or the text, at
// most 40 characters. A device bound by no known session gets every message, and a program that
// finds its own line among what it fetches shows it once (the line's record id). The bindings of
// tokens to accounts, with the session that bound each, are what the server remembers of a device:
// kept in a file (keepBindingsIn), they survive a restart, so a device that connects again gets its
// pushes without binding anew, and still not the lines its own program sends (the sessions are
// kept with the accounts). A
// device's connection stays open however long it is silent.
class PushStandin : public LineSocketServer {
    Q_OBJECT
public:
    static constexpr int PreviewLength = 40;

    explicit PushStandin(std::shared_ptr<AccountStore> accounts = {}, QObject *parent = nullptr);
    // The accounts whose names the payloads carry (the server may listen before they are loaded).
    void setAccounts(std::shared_ptr<AccountStore> accounts) { m_accounts = std::move(accounts); }
    ~PushStandin() override;

    // The token text reduced to lower-case hexadecimal (empty when it holds anything else).
    static QString normalizedToken(const QString &token);
    // Loads the bindings kept in `filePath` (none when it is missing or unreadable) and writes them
    // there, atomically and readable only by the user, after every change.
    void keepBindingsIn(const QString &filePath);
    // `session`: the session of the client that binds the token (empty: none known).
    void bind(const QString &token, const QString &userId, const QString &session = QString());
    void unbind(const QString &token);
    // The account a token is bound to.
    QString userOfToken(const QString &token) const { return m_owners.value(normalizedToken(token)); }
    // Writes the payload to every registered device bound to `userId`, except the one bound by
    // `exceptSession` (when it is not empty); how many got it.
    int sendTo(const QString &userId, const QVariantMap &payload, const QString &exceptSession = QString());
    // The payload of a chat message.
    QVariantMap chatPayload(const QString &topicId, const QString &writerId, const QString &content) const;
    // Devices registered now.
    int registeredCount() const;

protected:
    void handleLine(QTcpSocket *client, const QByteArray &line) override;

private:
    void saveBindings() const;

    std::shared_ptr<AccountStore> m_accounts;
    KeptJson m_kept;
    struct Device {
        QPointer<QTcpSocket> socket;
        QString token;
    };
    QList<Device> m_devices; // registered connections (a dropped one's socket reads null)
    QHash<QString, QString> m_owners;      // token -> account
    QHash<QString, QString> m_sessions;    // token -> the session that bound it
};

// Binds tokens of `push` (listening already) through "user/push" (replacing the plain check of the
// home routes, so it is installed after them) and sends every chat message of `chats` to the other
// members. With `bindingsFile` the bindings are kept there (see keepBindingsIn).
void installPushStandin(StandinServer &server, const std::shared_ptr<PushStandin> &push,
                        std::shared_ptr<AccountStore> accounts, const std::shared_ptr<ChatStandin> &chats,
                        const QString &bindingsFile = QString());
