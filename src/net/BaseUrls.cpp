/*
 * Works out the base URL of each server role and the host and port of the socket servers, from a
 * built-in table and the settings laid over it. An object starts with its hosts at a default
 * address; load then applies the settings file and after it the environment, so the environment
 * wins. The setters check a value before storing it, so a refused one leaves the object as it was.
 * One object is shared by the whole process behind a mutex: current loads it on first use,
 * setCurrent replaces it, and callers receive copies that later changes do not reach.
 */
#include "net/BaseUrls.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QProcessEnvironment>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <optional>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcSettings, "qmx.settings")

struct RoleInfo {
    const char *name;
    // Roles refer to a machine by its number, so one setHost call moves all roles of that server,
    // except those with a URL of their own.
    BaseUrls::Host host;
    // 0 leaves the port out of the URL, which means the scheme's default port.
    quint16 port;
    // Starts and ends with a slash, because it follows the host or port directly and operation
    // names are appended to it directly.
    const char *path;
};

// The servers' own table: which machine serves a role, on which port and path.
constexpr RoleInfo kRoles[BaseUrls::RoleCount] = {
    {"ApiBaseUrl", BaseUrls::HostA, 0, "/qmx/"},
    {"ApiPaperUrl", BaseUrls::HostB, 0, "/qmx/"},
    {"ApiBaseChatFileUrl", BaseUrls::HostA, 9997, "/"},
    {"ApiMSgUrl", BaseUrls::HostA, 9992, "/"},
    {"ApiKeyboard", BaseUrls::HostA, 9993, "/"},
    {"ApiQaUrl", BaseUrls::HostA, 8086, "/qmxqa/"},
    {"ApiStockRealUrl", BaseUrls::HostC, 9999, "/"},
    {"ApiKLineUrl", BaseUrls::HostC, 8089, "/qmxrt/"},
    {"ApiStockF10Url", BaseUrls::HostD, 8089, "/qmxrt/"},
    {"ApiStockNRPMsgUrl", BaseUrls::HostD, 9995, "/"},
    {"ApiPushUrl", BaseUrls::HostE, 8096, "/qmxserverpn/"},
    {"ApiSquareUrl", BaseUrls::HostF, 8017, "/qmxsquare/"},
    {"Apiqmxcptv1Url", BaseUrls::HostA, 8016, "/qmxcptv1/"},
    {"ApiInvestor", BaseUrls::HostG, 8078, "/qmxfund/"},
    {"ApiqmxKLineGameUrl", BaseUrls::HostH, 7070, "/qmxklinegame/"},
    {"ApiqmxVsgameUrl", BaseUrls::HostH, 7071, "/qmxvsgame/"},
};

const QString kDefaultHost = QStringLiteral("127.0.0.1");

// A host name or address as it goes into a URL (without brackets), or nothing when unusable.
std::optional<QString> normalizedHost(const QString &text)
{
    // Brackets around an IPv6 address are taken off, so "[::1]" is kept as "::1"; hostForUrl puts
    // them back where a URL needs them.
    QString name = text.trimmed();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    if (name.isEmpty())
        return std::nullopt;
    // These characters would end the host part of a URL or mark a user name, so a text such as
    // "server/path" is refused as a whole instead of being cut.
    for (const QChar c : name)
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#')
            || c == QLatin1Char('@'))
            return std::nullopt;
    QUrl url;
    url.setHost(name, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // Returns the host as QUrl normalizes it, so "Server1" is stored as "server1".
    return url.host();
}

// A colon in a stored host means an IPv6 address; without brackets it would be read as the start
// of a port. Socket endpoints use the host without them.
QString hostForUrl(const QString &host)
{
    return host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
}

// Zero is accepted only where it means "no override". The upper limit is tested before narrowing
// to 16 bits, where 70000 would turn into 4464.
std::optional<quint16> parsePort(const QString &text, bool allowZero)
{
    bool ok = false;
    const uint port = text.trimmed().toUInt(&ok);
    if (!ok || port > 65535 || (port == 0 && !allowZero))
        return std::nullopt;
    return quint16(port);
}

// Guards g_current, which stays empty until the first current or setCurrent.
QMutex g_currentMutex;
std::optional<BaseUrls> g_current;

} // namespace

QString BaseUrls::roleName(Role role)
{
    // The row is found by the role's number, so kRoles must keep the order of the Role
    // enumeration. The role is not range-checked in these lookups; callers must pass a valid one.
    return QString::fromLatin1(kRoles[role].name);
}

BaseUrls::Host BaseUrls::roleHost(Role role)
{
    return kRoles[role].host;
}

quint16 BaseUrls::rolePort(Role role)
{
    return kRoles[role].port;
}

QString BaseUrls::rolePath(Role role)
{
    return QString::fromLatin1(kRoles[role].path);
}

// Adds the host's number to 'A', so 2 gives C; the hosts must be numbered in the order of their
// letters.
QChar BaseUrls::hostLetter(Host host)
{
    return QLatin1Char(char('A' + int(host)));
}

// Filling the hosts here means url has a host to write even when no setting names one.
BaseUrls::BaseUrls()
{
    m_hosts.fill(kDefaultHost);
}

QString BaseUrls::url(Role role) const
{
    // A role's own URL replaces scheme, host, port and path together, so setHost, setScheme and
    // setPortOverride have no effect on that role.
    if (!m_urlOverrides[role].isEmpty())
        return m_urlOverrides[role];
    const RoleInfo &info = kRoles[role];
    // An override applies to roles with and without a port in the table: with 9000, ApiKLineUrl
    // changes from 8089 to 9000 and ApiBaseUrl, which has none, gains it. Paths stay as they are.
    const quint16 port = m_portOverride ? m_portOverride : info.port;
    QString url = m_scheme + QStringLiteral("://") + hostForUrl(m_hosts[info.host]);
    if (port)
        url += QLatin1Char(':') + QString::number(port);
    return url + QLatin1String(info.path);
}

// Until it gets a host of its own, the socket follows HostC, so a later setHost moves it as well.
// The port is kept apart from that.
BaseUrls::Endpoint BaseUrls::quotationSocket() const
{
    return {m_quoteSocketHost.isEmpty() ? m_hosts[HostC] : m_quoteSocketHost, m_quoteSocketPort};
}

// Works like quotationSocket, but follows HostH.
BaseUrls::Endpoint BaseUrls::klineArenaSocket() const
{
    return {m_gameSocketHost.isEmpty() ? m_hosts[HostH] : m_gameSocketHost, m_gameSocketPort};
}

bool BaseUrls::setHost(Host host, const QString &name)
{
    const auto h = normalizedHost(name);
    // The range test protects the array access below, as Host is a plain number to a caller that
    // casts.
    if (!h || host < 0 || host >= HostCount)
        return false;
    m_hosts[host] = *h;
    return true;
}

bool BaseUrls::setScheme(const QString &scheme)
{
    const QString s = scheme.trimmed().toLower();
    if (s != QLatin1String("http") && s != QLatin1String("https"))
        return false;
    m_scheme = s;
    return true;
}

// Succeeds for each 16-bit value; 0 removes the override and brings the table's ports back. Range
// checks on text are done by parsePort.
bool BaseUrls::setPortOverride(quint16 port)
{
    m_portOverride = port;
    return true;
}

bool BaseUrls::setUrl(Role role, const QString &url)
{
    if (role < 0 || role >= RoleCount)
        return false;
    QString text = url.trimmed();
    // An empty text removes the role's own URL and counts as success. load skips empty values, so
    // a settings source cannot remove a URL set by the source before it.
    if (text.isEmpty()) {
        m_urlOverrides[role].clear();
        return true;
    }
    const QUrl u(text, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    // A query or fragment is refused because the operation's path is appended to this text and
    // would land inside it.
    if (!u.isValid() || u.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || u.hasQuery() || u.hasFragment())
        return false;
    // Operations are appended to the base ("user/friend.do"), so it must end with a slash.
    if (!text.endsWith(QLatin1Char('/')))
        text += QLatin1Char('/');
    m_urlOverrides[role] = text;
    return true;
}

// Host and port are stored together or not at all. The host given here also ends the link to
// HostC.
bool BaseUrls::setQuotationSocket(const QString &host, quint16 port)
{
    const auto h = normalizedHost(host);
    if (!h || port == 0)
        return false;
    m_quoteSocketHost = *h;
    m_quoteSocketPort = port;
    return true;
}

bool BaseUrls::setKlineArenaSocket(const QString &host, quint16 port)
{
    const auto h = normalizedHost(host);
    if (!h || port == 0)
        return false;
    m_gameSocketHost = *h;
    m_gameSocketPort = port;
    return true;
}

bool BaseUrls::setPushSocket(const QString &host, quint16 port)
{
    // Empty host and port 0 together remove the push server; giving just one of them is refused
    // below.
    if (host.isEmpty() && port == 0) {
        m_pushSocketHost.clear();
        m_pushSocketPort = 0;
        return true;
    }
    const auto h = normalizedHost(host);
    if (!h || port == 0)
        return false;
    m_pushSocketHost = *h;
    m_pushSocketPort = port;
    return true;
}

// Starts from the defaults and depends only on its arguments, not on the process-wide object.
// ignored may be null, in which case unusable values are skipped without a report.
BaseUrls BaseUrls::load(const QString &iniPath, const QProcessEnvironment &env, QStringList *ignored)
{
    BaseUrls urls;

    // One source at a time (the file, then the environment); a value is applied only when usable,
    // and an unusable one is named in `ignored` with the reason.
    // `get(group, key, envName)` answers the value and the name it goes by in the source.
    auto apply = [&urls, ignored](const auto &get) {
        // The pair holds the value first and its name second, while the message puts the name
        // first: "QMX_HTTP_PORT=70000 ignored: not a port number (0 to 65535)".
        auto ignore = [ignored](const std::pair<QString, QString> &setting, const char *why) {
            if (ignored)
                ignored->append(QStringLiteral("%1=%2 ignored: %3").arg(setting.second, setting.first,
                                                                        QLatin1String(why)));
        };
        for (int h = 0; h < HostCount; ++h) {
            const QString letter = QString(hostLetter(Host(h)));
            const auto v = get(QStringLiteral("hosts"), letter, QStringLiteral("QMX_HOST_") + letter);
            // An empty value means the source does not set it, so it is neither applied nor
            // reported.
            if (!v.first.isEmpty() && !urls.setHost(Host(h), v.first))
                ignore(v, "not a host name or address");
        }
        const auto scheme = get(QStringLiteral("http"), QStringLiteral("scheme"), QStringLiteral("QMX_HTTP_SCHEME"));
        if (!scheme.first.isEmpty() && !urls.setScheme(scheme.first))
            ignore(scheme, "the scheme is http or https");
        const auto port = get(QStringLiteral("http"), QStringLiteral("port"), QStringLiteral("QMX_HTTP_PORT"));
        if (!port.first.isEmpty()) {
            // Zero is allowed here, so the environment can cancel a port override that came from
            // the file.
            if (const auto p = parsePort(port.first, true))
                urls.setPortOverride(*p);
            else
                ignore(port, "not a port number (0 to 65535)");
        }
        for (int r = 0; r < RoleCount; ++r) {
            const QString name = roleName(Role(r));
            const auto v = get(QStringLiteral("urls"), name, QStringLiteral("QMX_URL_") + name);
            if (!v.first.isEmpty() && !urls.setUrl(Role(r), v.first))
                ignore(v, "not an http or https URL with a host (and no query)");
        }
        auto socket = [&](const QString &prefix, const QString &envPrefix, bool quote) {
            // Read after the earlier source was applied, so a source that names only the host
            // keeps the port set before.
            const Endpoint now = quote ? urls.quotationSocket() : urls.klineArenaSocket();
            const QString group = QStringLiteral("sockets");
            const auto host = get(group, prefix + QStringLiteral("Host"), envPrefix + QStringLiteral("_HOST"));
            const auto portText = get(group, prefix + QStringLiteral("Port"), envPrefix + QStringLiteral("_PORT"));
            if (host.first.isEmpty() && portText.first.isEmpty())
                return;
            quint16 port = now.port;
            if (!portText.first.isEmpty()) {
                const auto p = parsePort(portText.first, false);
                // An unusable port discards the host of the same source too; otherwise the new
                // host would be paired with a port meant for another one. Both are reported.
                if (!p) {
                    ignore(portText, "not a port number (1 to 65535)");
                    if (!host.first.isEmpty())
                        ignore(host, "its port is not usable");
                    return;
                }
                port = *p;
            }
            // Without a host of its own the socket keeps following its server's host.
            if (host.first.isEmpty()) {
                // The port is written directly because the setters also want a host, and passing
                // the present one would tie the socket to it.
                if (quote)
                    urls.m_quoteSocketPort = port;
                else
                    urls.m_gameSocketPort = port;
            } else if (!(quote ? urls.setQuotationSocket(host.first, port)
                               : urls.setKlineArenaSocket(host.first, port))) {
                ignore(host, "not a host name or address");
                if (!portText.first.isEmpty())
                    ignore(portText, "its host is not usable");
            }
        };
        socket(QStringLiteral("quote"), QStringLiteral("QMX_QUOTE_SOCKET"), true);
        socket(QStringLiteral("game"), QStringLiteral("QMX_GAME_SOCKET"), false);
        // The push line server has no default: a host and a port together name it.
        {
            const QString group = QStringLiteral("sockets");
            const auto host = get(group, QStringLiteral("pushHost"), QStringLiteral("QMX_PUSH_SOCKET_HOST"));
            const auto portText = get(group, QStringLiteral("pushPort"), QStringLiteral("QMX_PUSH_SOCKET_PORT"));
            if (!host.first.isEmpty() || !portText.first.isEmpty()) {
                // A source may name only one half: the other comes from the source before it.
                const BaseUrls::Endpoint now = urls.pushSocket();
                // With no port in this source the earlier one is used, which is 0 while no push
                // server is set. parsePort refuses a written 0, so a zero below means a host came
                // without any port.
                const auto p = portText.first.isEmpty() ? std::optional<quint16>(now.port)
                                                        : parsePort(portText.first, false);
                const QString hostName = host.first.isEmpty() ? now.host : host.first;
                if (!p) {
                    ignore(portText, "not a port number (1 to 65535)");
                } else if (*p == 0) {
                    ignore(host, "the push socket needs a port as well");
                } else if (hostName.isEmpty()) {
                    ignore(portText, "the push socket needs a host as well");
                } else if (!urls.setPushSocket(hostName, *p)) {
                    // Names the host if this source gave one, otherwise the port. Since host and
                    // port are stored only as a pair, a half that was refused in the file is not
                    // there for the environment to complete.
                    ignore(host.first.isEmpty() ? portText : host, "not a usable host and port");
                }
            }
        }
    };

    // A file that does not exist is passed over without a report; current adds one when the path
    // came from the environment.
    if (!iniPath.isEmpty() && QFile::exists(iniPath)) {
        QSettings ini(iniPath, QSettings::IniFormat);
        const QString file = QFileInfo(iniPath).fileName();
        // Collects each key that apply asks for, so a setting added there is recognized below
        // without a second list to maintain.
        QSet<QString> known;
        apply([&ini, &known, &file](const QString &group, const QString &key, const QString &) {
            const QString path = group + QLatin1Char('/') + key;
            known.insert(path);
            return std::pair(ini.value(path).toString().trimmed(),
                             QStringLiteral("%1 [%2] %3").arg(file, group, key));
        });
        // Must come after apply, since known is empty before it and each key in the file would be
        // reported.
        if (ignored) {
            for (const QString &key : ini.allKeys()) {
                // [openapi] belongs to OpenApiSettings, which reads the same file.
                if (known.contains(key) || key.startsWith(QLatin1String("openapi/")))
                    continue;
                const qsizetype slash = key.indexOf(QLatin1Char('/'));
                // A key outside any group has no slash and is named by itself.
                const QString name = slash < 0 ? key : QStringLiteral("[%1] %2").arg(key.left(slash), key.mid(slash + 1));
                ignored->append(QStringLiteral("%1 %2 ignored: not a setting of this program").arg(file, name));
            }
        }
    }
    // The same steps with the environment as source; only the variable name is used, group and key
    // are not.
    apply([&env](const QString &, const QString &, const QString &envName) {
        return std::pair(env.value(envName).trimmed(), envName);
    });
    if (ignored) {
        // A mistyped letter or role name would otherwise pass without a word.
        for (const QString &name : env.keys()) {
            // Only these two prefixes are checked, because their endings are letters and role
            // names. Other variables are left alone.
            const bool host = name.startsWith(QLatin1String("QMX_HOST_"));
            const bool url = name.startsWith(QLatin1String("QMX_URL_"));
            if (!host && !url)
                continue;
            // 9 and 8 are the lengths of the two prefixes: "QMX_URL_ApiQaUrl" leaves "ApiQaUrl".
            const QString rest = name.mid(host ? 9 : 8);
            bool known = false;
            // Exactly one capital letter from A to H; the range has to grow with the Host
            // enumeration.
            if (host)
                known = rest.size() == 1 && rest[0] >= QLatin1Char('A') && rest[0] <= QLatin1Char('H');
            // Runs only for a URL variable and stops at the first role that matches.
            for (int r = 0; url && r < RoleCount && !known; ++r)
                known = rest == roleName(Role(r));
            if (!known)
                ignored->append(QStringLiteral("%1 ignored: %2").arg(name, host ? QStringLiteral("the servers are A to H")
                                                                                : QStringLiteral("no server role of that name")));
        }
    }
    return urls;
}

// The environment's path is returned even if no such file exists. The default folder depends on
// the application's and organization's names in Qt, so those must be set before the first call of
// current.
QString BaseUrls::settingsFilePath()
{
    const QString fromEnv = qEnvironmentVariable("QMX_SERVERS_INI");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/servers.ini");
}

BaseUrls BaseUrls::current()
{
    // The lock is held during loading, so threads that arrive together load the settings once. The
    // mutex is not recursive: load must not call current or setCurrent, or the thread would wait
    // for itself.
    QMutexLocker lock(&g_currentMutex);
    if (!g_current) {
        QStringList ignored;
        const QString fromEnv = qEnvironmentVariable("QMX_SERVERS_INI");
        if (!fromEnv.isEmpty() && !QFile::exists(fromEnv))
            ignored.append(QStringLiteral("QMX_SERVERS_INI=%1 ignored: no such file").arg(fromEnv));
        g_current = load(settingsFilePath(), QProcessEnvironment::systemEnvironment(), &ignored);
        // Ignored settings are logged at this first load only; later calls return the stored
        // object without reading anything.
        for (const QString &line : std::as_const(ignored))
            qCWarning(lcSettings).noquote() << line;
    }
    return *g_current;
}

// Called before the first current, this keeps the settings file and environment from being loaded
// at all.
void BaseUrls::setCurrent(const BaseUrls &urls)
{
    QMutexLocker lock(&g_currentMutex);
    g_current = urls;
}

// Sends all roles and both sockets to one machine. A nonzero httpPort replaces the table's ports
// but not its paths, so ApiMSgUrl and ApiKeyboard, both with the path "/", end up with the same
// base URL; with 0 they keep 9992 and 9993. The push socket is left unset.
BaseUrls BaseUrls::singleServer(const QString &host, quint16 httpPort, quint16 quotePort, quint16 gamePort)
{
    BaseUrls urls;
    for (int h = 0; h < HostCount; ++h)
        urls.setHost(Host(h), host);
    urls.setPortOverride(httpPort);
    urls.setQuotationSocket(host, quotePort);
    urls.setKlineArenaSocket(host, gamePort);
    return urls;
}
