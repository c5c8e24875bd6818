/*
 * Builds query texts from name-value pairs and a device identifier, which the constructor takes
 * from the keychain once and keeps in m_driverUUID. Both builders append it, but only the HTTP one
 * also asks for the session id.
 */
#include "net/QMXBaseManager.h"

#include "core/Session.h"
#include "net/HttpBase.h"
#include "platform/Keychain.h"

#include <QUuid>

QMXBaseManager::QMXBaseManager(QObject *parent)
    : QObject(parent), m_httpBase(std::make_unique<HttpBase>()), m_driverUUID(createDriverUUID())
{
}

// Defaulted here, where HttpBase is a complete type: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
QMXBaseManager::~QMXBaseManager() = default;

QString QMXBaseManager::createDriverUUID()
{
    platform::Keychain &keychain = platform::Keychain::instance();
    const platform::KeychainResult stored = keychain.get(kDriverUUIDService, kDriverUUIDAccount);
    // A read that succeeds with an empty value counts as missing, so a new identifier replaces it.
    if (stored.ok() && !stored.value.isEmpty())
        return stored.value;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // A failed store only means that the next start makes another identifier.
    keychain.set(kDriverUUIDService, kDriverUUIDAccount, id);
    return id;
}

QString QMXBaseManager::fetchUrlParam(const QList<BasicNameValuePair> &pairs) const
{
    if (pairs.isEmpty())
        return QString();
    QString text;
    text.reserve(128);
    for (const BasicNameValuePair &pair : pairs) {
        // Each pair adds at least "=", so the text is empty only before the first one.
        if (!text.isEmpty())
            text += QLatin1Char('&');
        text += pair.name() + QLatin1Char('=') + pair.value();
    }
    if (!m_driverUUID.isEmpty()) {
        text += QStringLiteral("&uniqkeyid=") + m_driverUUID + QStringLiteral("&platform=") + kPlatform
                + QStringLiteral("&version=") + kClientVersion;
        const QString session = currentSessionId();
        if (!session.isEmpty())
            text += QStringLiteral("&sessionid=") + session;
    }
    return text;
}

QString QMXBaseManager::fetchUrlParamSocket(const QList<BasicNameValuePair> &pairs) const
{
    if (pairs.isEmpty())
        return QString();
    QString text = QStringLiteral("/?");
    // The text already starts with "/?", so a flag has to mark the first pair: a=1 and b=2 give
    // "/?a=1&b=2".
    bool first = true;
    for (const BasicNameValuePair &pair : pairs) {
        if (!first)
            text += QLatin1Char('&');
        first = false;
        text += pair.name() + QLatin1Char('=') + pair.value();
    }
    if (!m_driverUUID.isEmpty())
        text += QStringLiteral("&uniqkeyid=") + m_driverUUID;
    return text;
}

QString QMXBaseManager::currentSessionId()
{
    return Session::current().sessionId();
}
