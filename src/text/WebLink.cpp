#include "text/WebLink.h"

#include <QRegularExpression>

namespace richtext {

QUrl webLinkUrl(const QString &link)
{
    QString address = link.trimmed();
    if (address.isEmpty())
        return {};
    // A scheme of its own must be a web one; "www." and bare host names are opened as http.
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    const QRegularExpressionMatch m = scheme.match(address);
    // "host:8080" names a port, not a scheme.
    const QString rest = address.mid(m.capturedLength());
    const bool hasScheme = m.hasMatch() && (rest.isEmpty() || !rest.front().isDigit());
    if (!hasScheme)
        address.prepend(QStringLiteral("http://"));
    const QUrl url(address, QUrl::StrictMode);
    const QString s = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (s != QLatin1String("http") && s != QLatin1String("https")))
        return {};
    return url;
}

} // namespace richtext
