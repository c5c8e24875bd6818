#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace platform {

// The application's state when a remote notification arrives.
enum class AppState { Active, Inactive, Background };

struct RemoteRegistration {
    QByteArray token; // the device token's bytes when registration succeeded
    QString error;    // why it failed; empty on success

    bool ok() const { return error.isEmpty() && !token.isEmpty(); }
    // The token as the phone describes it: "<" + groups of 8 hexadecimal digits separated by
    // blanks + ">", e.g. "<0a1b2c3d 4e5f6071>".
    static QString describeToken(const QByteArray &token);
};

// The remote-notification (push) service: registration for a device token, payloads that arrive
// while the program runs, and the application's badge number.
class RemoteNotifications : public QObject {
    Q_OBJECT
public:
    using RegistrationCallback = std::function<void(const RemoteRegistration &)>;

    using QObject::QObject;

    // Asks for a device token. The callback runs later on the main thread, once, unless
    // `context` (when given) has been destroyed by then.
    virtual void registerForRemoteNotifications(const QObject *context, RegistrationCallback callback) = 0;

    virtual void setBadgeNumber(int number) { m_badge = number; }
    int badgeNumber() const { return m_badge; }

signals:
    // A payload: "aps" (with "alert"), "msgType", "msgLevel", "params", ...
    void notificationReceived(const QVariantMap &payload, platform::AppState state);

private:
    int m_badge = 0;
};

// The desktop has no push service: registration fails.
class DesktopRemoteNotifications : public RemoteNotifications {
    Q_OBJECT
public:
    using RemoteNotifications::RemoteNotifications;
    void registerForRemoteNotifications(const QObject *context, RegistrationCallback callback) override;
};

// Scripted for tests: registration answers the token or error set beforehand (an error
// "remote notifications are not available" by default), and deliver() makes a payload arrive.
class TestRemoteNotifications : public RemoteNotifications {
    Q_OBJECT
public:
    using RemoteNotifications::RemoteNotifications;
    void registerForRemoteNotifications(const QObject *context, RegistrationCallback callback) override;

    void setToken(const QByteArray &token)
    {
        m_token = token;
        m_error.clear();
    }
    void setError(const QString &error)
    {
        m_error = error;
        m_token.clear();
    }
    int registrationCount() const { return m_registrations; }
    void deliver(const QVariantMap &payload, AppState state) { emit notificationReceived(payload, state); }

private:
    QByteArray m_token;
    QString m_error = QStringLiteral("remote notifications are not available");
    int m_registrations = 0;
};

} // namespace platform
