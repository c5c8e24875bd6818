/*
 * Keeps the set of base URLs that are down and logs only the changes: failed() adds an entry,
 * answered() removes it. Both match the exact string, so callers must name a server the same way
 * each time, which baseUrlOf() makes possible.
 */
#include "net/ServerReachability.h"

#include "net/BaseUrls.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcServers, "qmx.net.servers")
} // namespace

ServerReachability &ServerReachability::shared()
{
    static ServerReachability reachability;
    return reachability;
}

bool ServerReachability::failed(const QString &baseUrl, const QString &why)
{
    if (m_down.contains(baseUrl))
        return false;
    m_down.insert(baseUrl);
    // The reason may quote the request's address: its tokens and session stay out of the log.
    static const QRegularExpression secret(QStringLiteral("((?:access_token|token|sessionid|password)=)[^&\\s]*"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString reason = why;
    // The name stays and the value goes, up to "&" or white space: "token=abc&x=1" becomes
    // "token=***&x=1".
    reason.replace(secret, QStringLiteral("\\1***"));
    qCWarning(lcServers).noquote() << QStringLiteral("%1 cannot be reached (%2); not logged again until it answers")
                                          .arg(baseUrl, reason);
    return true;
}

bool ServerReachability::answered(const QString &baseUrl)
{
    // remove() is true only for an entry that was present, so answers from a server not marked
    // down log nothing.
    if (!m_down.remove(baseUrl))
        return false;
    qCInfo(lcServers).noquote() << QStringLiteral("%1 answers again").arg(baseUrl);
    return true;
}

QString ServerReachability::baseUrlOf(const QUrl &url)
{
    const QString text = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    const BaseUrls urls = BaseUrls::current();
    QString best;
    for (int r = 0; r < BaseUrls::RoleCount; ++r) {
        const QString base = urls.url(BaseUrls::Role(r));
        if (base.size() > best.size() && text.startsWith(base))
            best = base;
    }
    if (!best.isEmpty())
        return best;
    return url.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
           + QLatin1Char('/');
}
