/*
 * Sends loopback http addresses to the port kept in one atomic, so a port set on one thread can be
 * read by a fetch on another.
 */
#include "net/OwnStandin.h"

#include <atomic>

namespace ownstandin {

namespace {

std::atomic<quint16> g_httpPort{0};

} // namespace

void setHttpPort(quint16 port) { g_httpPort.store(port); }

quint16 httpPort() { return g_httpPort.load(); }

QUrl fetchAddress(const QUrl &url)
{
    const quint16 port = httpPort();
    if (port == 0 || url.scheme() != QLatin1String("http") || url.port() <= 0 || url.port() == port)
        return url;
    const QString host = url.host();
    if (host != QLatin1String("127.0.0.1") && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return url;
    QUrl here = url;
    here.setHost(QStringLiteral("127.0.0.1"));
    here.setPort(port);
    return here;
}

} // namespace ownstandin
