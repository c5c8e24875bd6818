#pragma once

#include "platform/RemoteNotifications.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

class QTcpSocket;
class QTimer;

namespace platform {

// The push service of a desktop that has a push line server: a TCP connection to `host`:`port`
// that registers the device with "REG <token>" (the token: 32 random bytes made once and kept in
// the user defaults, sent as hexadecimal) and takes the server's "OK" as the registration. Every
// later line that is a JSON object arrives as a payload; other lines are logged and dropped. The
// connection comes back with a growing pause (1 s doubling to 30 s) when it fails or the server
// drops it, and a line of 64 KiB without its end closes it.
class SocketRemoteNotifications : public RemoteNotifications {
    Q_OBJECT
public:
    static constexpr qsizetype MaxLineBytes = 64 * 1024;
    static constexpr int FirstRetryMs = 1000;
    static constexpr int LastRetryMs = 30000;
    static inline const QString TokenKey = QStringLiteral("QMXPushDeviceToken");

    SocketRemoteNotifications(const QString &host, quint16 port, QObject *parent = nullptr);
    ~SocketRemoteNotifications() override;

    void registerForRemoteNotifications(const QObject *context, RegistrationCallback callback) override;

    // The device token (made and stored on first use).
    static QByteArray deviceToken();
    bool isRegistered() const { return m_registered; }
    // Connections made so far (the tests watch it come back).
    int connectCount() const { return m_connects; }
    // Scales the pauses before reconnecting (tests).
    void setRetryScale(double scale) { m_retryScale = scale; }

protected:
    // Takes bytes as they arrived from the connection (any piece of the stream) and hands every
    // line they complete to the line reader.
    void readBytes(const QByteArray &bytes);

private:
    void connectNow();
    void onConnected();
    void onReadyRead();
    void onDisconnected();
    void scheduleReconnect();
    void handleLine(const QByteArray &line);
    void answerWaiting(const RemoteRegistration &registration);

    QString m_host;
    quint16 m_port = 0;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_retry = nullptr;
    QByteArray m_buffer;
    bool m_registered = false;
    int m_connects = 0;
    int m_retryMs = FirstRetryMs;
    double m_retryScale = 1.0;
    struct Waiting {
        QPointer<const QObject> context;
        bool hadContext = false;
        RegistrationCallback callback;
    };
    QList<Waiting> m_waiting;
};

} // namespace platform
