#pragma once

#include <QSet>
#include <QString>

class QUrl;

// Which servers could not be reached, so that a server that is down costs one log line instead of
// one per request and per reconnection. The first failure for a base URL writes one warning
// (category "qmx.net.servers"); later failures stay silent until something from that base URL
// answers again, which is logged too; the next failure after that is logged again.
//
// The HTTP queue reports its loads here (a transfer that failed or timed out; any reply that
// arrived, whatever its status, counts as an answer) and the line-protocol sockets their
// connection attempts. Main thread only.
class ServerReachability {
public:
    // The one record of the process.
    static ServerReachability &shared();

    // `why` (the network's error text) after the base URL. True when this failure was logged.
    bool failed(const QString &baseUrl, const QString &why);
    // True when the base URL had been logged as unreachable (and now is logged as answering).
    bool answered(const QString &baseUrl);
    bool isUnreachable(const QString &baseUrl) const { return m_down.contains(baseUrl); }
    bool anyUnreachable() const { return !m_down.isEmpty(); }

    // The base URL a request URL belongs to: the longest base URL of the current table
    // (BaseUrls::current()) it starts with, else its scheme, host and port followed by "/".
    static QString baseUrlOf(const QUrl &url);

private:
    QSet<QString> m_down;
};
