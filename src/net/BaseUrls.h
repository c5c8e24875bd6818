#pragma once

#include <QString>
#include <QStringList>

#include <array>

class QProcessEnvironment;

// Where the servers are: the sixteen base URLs by role and the two socket endpoints.
//
// Every base URL is scheme://host[:port]/path/ with a path ending in "/". Each role has its own
// port and path, fixed by the servers; the host of each of the eight server machines (A to H below)
// is configuration, as are the scheme, the socket endpoints and, for special set-ups, a whole base
// URL. Defaults put everything on 127.0.0.1 with the real servers' ports and paths.
//
// Configuration, later sources winning:
//   1. defaults;
//   2. the settings file (INI) at settingsFilePath(), or at $QMX_SERVERS_INI when that is set:
//        [hosts]   A=... B=... ... H=...        host names or addresses of the eight servers
//        [http]    scheme=http|https            scheme of every base URL
//                  port=N                       every base URL on this one port (one server for all)
//        [urls]    ApiBaseUrl=https://h/qmx/    a whole base URL by its role name
//        [sockets] quoteHost= quotePort=        the quote socket (default: host C, 8220)
//                  gameHost=  gamePort=         the K-line arena socket (default: host H, 23180)
//                  pushHost=  pushPort=         the push line server (none by default; both needed)
//   3. the environment: QMX_HOST_A ... QMX_HOST_H, QMX_HTTP_SCHEME, QMX_HTTP_PORT,
//      QMX_URL_<role name> (e.g. QMX_URL_ApiBaseUrl), QMX_QUOTE_SOCKET_HOST, QMX_QUOTE_SOCKET_PORT,
//      QMX_GAME_SOCKET_HOST, QMX_GAME_SOCKET_PORT, QMX_PUSH_SOCKET_HOST, QMX_PUSH_SOCKET_PORT.
// A value that does not form a usable host, port, scheme or URL is ignored (the previous one stays);
// so is a key of the file or a QMX_HOST_ / QMX_URL_ variable that names no setting. current() writes
// one warning line for each (category "qmx.settings") when it loads the table.
class BaseUrls {
public:
    // The roles, in the order of the servers' table.
    enum Role {
        ApiBaseUrl,         // A  default  /qmx/           main API
        ApiPaperUrl,        // B  default  /qmx/           newspapers
        ApiBaseChatFileUrl, // A  9997     /               chat, talk and vote file downloads
        ApiMSgUrl,          // A  9992     /               messages
        ApiKeyboard,        // A  9993     /               stock keyboard updates
        ApiQaUrl,           // A  8086     /qmxqa/         questions and answers
        ApiStockRealUrl,    // C  9999     /               real-time quotes
        ApiKLineUrl,        // C  8089     /qmxrt/         K-line data
        ApiStockF10Url,     // D  8089     /qmxrt/         company data
        ApiStockNRPMsgUrl,  // D  9995     /               company news and notices
        ApiPushUrl,         // E  8096     /qmxserverpn/   push registration
        ApiSquareUrl,       // F  8017     /qmxsquare/     community square
        Apiqmxcptv1Url,     // A  8016     /qmxcptv1/      components and games
        ApiInvestor,        // G  8078     /qmxfund/       investor game
        ApiqmxKLineGameUrl, // H  7070     /qmxklinegame/  K-line game
        ApiqmxVsgameUrl,    // H  7071     /qmxvsgame/     vs game
        RoleCount
    };
    // The eight server machines.
    enum Host { HostA, HostB, HostC, HostD, HostE, HostF, HostG, HostH, HostCount };

    struct Endpoint {
        QString host;
        quint16 port = 0;
        bool operator==(const Endpoint &) const = default;
    };

    static constexpr quint16 kQuoteSocketPort = 8220;
    static constexpr quint16 kGameSocketPort = 23180;

    // The fixed facts of a role.
    static QString roleName(Role role); // "ApiBaseUrl", ...
    static Host roleHost(Role role);
    static quint16 rolePort(Role role); // 0: the scheme's default port
    static QString rolePath(Role role); // "/qmx/", "/", ...
    static QChar hostLetter(Host host); // 'A' ... 'H'

    // The defaults: every host 127.0.0.1, scheme http, the roles' own ports.
    BaseUrls();

    // The base URL of a role, ending in "/".
    QString url(Role role) const;
    // QUOTATIONSOCKETIP / QUOTATIONSOCKETPORT.
    Endpoint quotationSocket() const;
    // QMXKLINEARENASOCKETIP / QMXKLINEARENASOCKETPORT.
    Endpoint klineArenaSocket() const;
    // The push line server; an empty host (the default) means there is none.
    Endpoint pushSocket() const { return {m_pushSocketHost, m_pushSocketPort}; }

    QString host(Host host) const { return m_hosts[host]; }
    QString scheme() const { return m_scheme; }
    quint16 portOverride() const { return m_portOverride; }

    // Setters answer false (and change nothing) for an unusable value.
    bool setHost(Host host, const QString &name);
    bool setScheme(const QString &scheme); // "http" or "https"
    bool setPortOverride(quint16 port);    // 0 clears it
    bool setUrl(Role role, const QString &url); // an empty text clears the override
    bool setQuotationSocket(const QString &host, quint16 port);
    bool setKlineArenaSocket(const QString &host, quint16 port);
    // An empty host with port 0 clears it.
    bool setPushSocket(const QString &host, quint16 port);

    // Defaults, then the settings file at `iniPath` (when it exists), then `env`. Each setting that
    // was ignored adds a line to `ignored`: what it is, its value and why.
    static BaseUrls load(const QString &iniPath, const QProcessEnvironment &env, QStringList *ignored = nullptr);
    // <AppConfigLocation>/servers.ini, or $QMX_SERVERS_INI.
    static QString settingsFilePath();

    // The table every request builder copies when it is created: loaded on first use from the
    // settings file and the process environment, unless setCurrent() came first.
    static BaseUrls current();
    static void setCurrent(const BaseUrls &urls);

    // Every role on one HTTP server (paths kept) and the two sockets on their own ports, all on
    // `host`: the in-process stand-in and the tests use it.
    static BaseUrls singleServer(const QString &host, quint16 httpPort, quint16 quotePort,
                                 quint16 gamePort);

private:
    std::array<QString, HostCount> m_hosts;
    std::array<QString, RoleCount> m_urlOverrides;
    QString m_scheme = QStringLiteral("http");
    quint16 m_portOverride = 0;
    QString m_quoteSocketHost; // empty: host C
    quint16 m_quoteSocketPort = kQuoteSocketPort;
    QString m_gameSocketHost; // empty: host H
    quint16 m_gameSocketPort = kGameSocketPort;
    QString m_pushSocketHost;
    quint16 m_pushSocketPort = 0;
};
