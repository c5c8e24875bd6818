#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;

namespace platform {

// One running instance per user. The first process to call tryBecomePrimary() listens on a
// local socket; a later start hands its URL (the desktop opens QMXquillmarsh://... links by
// starting the program with the URL as argument) to it with sendToPrimary() and exits. The
// primary emits urlReceived() with the text exactly as sent, or activationRequested() for a
// start without URL.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The per-user socket: "<XDG_RUNTIME_DIR>/QMXquillmarsh.socket" when that folder exists, else
    // "QMXquillmarsh-<uid>" in the system's temporary folder.
    static QString defaultServerName();

    explicit SingleInstance(const QString &serverName = defaultServerName(), QObject *parent = nullptr);
    ~SingleInstance() override;

    QString serverName() const { return m_serverName; }

    // Starts listening; false when another instance answers on the name. A socket left behind
    // by an instance that died (no one answers) is removed and taken over.
    bool tryBecomePrimary();
    bool isPrimary() const;

    // Hands `url` (empty: just bring the primary forward) to the primary listening on
    // `serverName`. True when the whole message was handed over within `timeoutMs`.
    static bool sendToPrimary(const QString &serverName, const QString &url, int timeoutMs = 1000);

    // The URL among command-line arguments (the first one after the program that has a scheme
    // followed by ":"), or empty.
    static QString urlFromArguments(const QStringList &arguments);

signals:
    void urlReceived(const QString &url);
    void activationRequested();

private:
    void onNewConnection();
    void onReadable(QLocalSocket *socket);

    QString m_serverName;
    std::unique_ptr<QLocalServer> m_server;
    QHash<QLocalSocket *, QByteArray> m_pending;
};

} // namespace platform
