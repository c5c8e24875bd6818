/*
 * Formats device tokens and answers registration requests, on the desktop with a fixed error and
 * in tests with scripted values, handing each answer to callLater().
 */
#include "platform/RemoteNotifications.h"

#include "platform/Services.h"

namespace platform {

QString RemoteRegistration::describeToken(const QByteArray &token)
{
    QString out = QStringLiteral("<");
    for (qsizetype i = 0; i < token.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            out += QLatin1Char(' ');
        // Without the cast, a byte such as 0x9c could be sign-extended and print as ffffff9c.
        out += QString::asprintf("%02x", static_cast<unsigned char>(token[i]));
    }
    out += QLatin1Char('>');
    return out;
}

void DesktopRemoteNotifications::registerForRemoteNotifications(const QObject *context,
                                                                  RegistrationCallback callback)
{
    if (!callback)
        return;
    callLater(context, [callback] {
        callback({QByteArray(), QStringLiteral("remote notifications are not available")});
    });
}

void TestRemoteNotifications::registerForRemoteNotifications(const QObject *context, RegistrationCallback callback)
{
    ++m_registrations;
    if (!callback)
        return;
    // The answer is fixed now, so a later setToken() or setError() does not alter it. An empty
    // token without an error still reports a reason.
    const RemoteRegistration answer{m_token, m_token.isEmpty() && m_error.isEmpty()
                                                 ? QStringLiteral("no token")
                                                 : m_error};
    callLater(context, [callback, answer] { callback(answer); });
}

} // namespace platform
