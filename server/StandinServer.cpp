#include "StandinServer.h"

#include "AccountStore.h"
#include "GameSocketServer.h"
#include "QuoteSocketServer.h"
#include "StandinTcpServer.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace {

// Shared by the base list, the route registration and the m_testRoutes check, which compare it as
// a whole string; they must agree for the switch to cover the test routes.
const QString kTestBase = QStringLiteral("/test/");

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

// A status not listed, such as the 403 of dispatch(), goes out with the phrase "Status"; HTTP
// clients go by the number.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// Header names compare without regard to case, as HTTP has it. The first match wins when a header
// is repeated, and a missing one reads as an empty array.
QByteArray headerValue(const QHttpServerRequest &request, const QByteArray &name)
{
    for (const auto &h : request.headers())
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

// Written by hand rather than through a responder so that an answer may come later (a responder
// must not outlive the request it was made for) and may leave out its length.
void writeReply(QTcpSocket *socket, const StandinReply &reply, bool closeAfter)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    if (!reply.location.isEmpty())
        out += "Location: " + reply.location + "\r\n";
    if (reply.withContentLength)
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    // Without a length the client can tell the end of the body only by the connection closing, so
    // the header here and the disconnect below hang on the same condition.
    if (closeAfter || !reply.withContentLength)
        out += "Connection: close\r\n";
    out += "\r\n";
    socket->write(out);
    socket->write(reply.body);
    // disconnectFromHost() first sends what is still waiting to be written, so the body is not cut
    // short.
    if (closeAfter || !reply.withContentLength)
        socket->disconnectFromHost();
}

// A picture at one of the server's fixed addresses: served by a route or not at all.
bool isPicture(const StandinRequest &r)
{
    return r.servlet.startsWith(QLatin1String("image/"));
}

// The operation, base path, servlet and body fields of a request whose path, query and body are set.
void classify(StandinRequest &r)
{
    // The open platforms' stand-ins name their operations by path alone ("sns/auth",
    // "users/show.json", "oauth2.0/token"): the rest of the path is the operation.
    bool openPlatform = false;
    // A bare "/weibo/2/" does not count here, because nothing would be left to name the operation.
    // It falls through to the base "/" below, where its rest "weibo/2/" has none of the accepted
    // endings, and so ends with no base path.
    for (const QString &base : StandinServer::openPlatformBases()) {
        if (r.path.startsWith(base) && r.path.size() > base.size()) {
            r.basePath = base;
            r.servlet = r.path.mid(base.size());
            openPlatform = true;
            break;
        }
    }
    if (!openPlatform) {
        // The first hit wins, so this relies on the order of basePaths(). "/qmx/user/friend.do"
        // takes the base "/qmx/", leaves the rest "user/friend.do" and gets the servlet
        // "user/friend".
        for (const QString &base : StandinServer::basePaths()) {
            if (r.path.startsWith(base)) {
                r.basePath = base;
                break;
            }
        }
        QString rest = r.path.mid(r.basePath.size());
        // An empty rest means the bare base was asked for: the base path is kept, the servlet
        // stays empty and the fields name the operation further down.
        if (!rest.isEmpty()) {
            if (rest.endsWith(QLatin1String(".do")))
                r.servlet = rest.chopped(3);
            else if (rest.endsWith(QLatin1String(".jsp")))
                r.servlet = rest; // a page of the server's ("weibo/weibo-detail.jsp")
            else if (rest.startsWith(QLatin1String("image/")) && rest.endsWith(QLatin1String(".png")))
                r.servlet = rest; // a picture of the server's ("image/components/paper1_logo.png")
            else
                r.basePath.clear(); // a file, not an operation: nothing of ours
        }
    }
    // The lower-case copy serves the comparison alone. parseMultipart() gets the header as it
    // came, since a multipart boundary is case-sensitive.
    const QByteArray type = r.contentType.trimmed().toLower();
    if (type.startsWith("application/x-www-form-urlencoded"))
        r.formFields = StandinRequest::parseForm(r.body);
    else if (type.startsWith("multipart/"))
        r.parts = StandinRequest::parseMultipart(r.contentType, r.body);

    // Returning here keeps a field that happens to be called "method" from renaming an open
    // platform's operation.
    if (openPlatform) {
        r.operation = r.servlet;
        return;
    }
    // Must come after the body is parsed, because field() looks at the form before the URL.
    // "/qmx/user/friend.do?method=add" gives the operation "add"; without the field it is
    // "user/friend".
    r.operation = r.field(QStringLiteral("method"));
    if (r.operation.isEmpty())
        r.operation = r.servlet;
    // With no servlet either, "/?fullcodes=1" gives "fullcodes". A request without any query keeps
    // an empty operation.
    if (r.operation.isEmpty() && !r.queryFields.isEmpty())
        r.operation = r.queryFields.first().first;
}

// What a request holds in the log, roughly.
qsizetype loggedBytes(const StandinRequest &r)
{
    // An estimate that only feeds the log's byte limit, so it need not be exact. A GET of
    // "/qmx/user/friend.do?method=add" with no body or content type counts 512 + 10 * 3 + 19 * 6 =
    // 656.
    qsizetype bytes = 512 + r.body.size() + r.rawQuery.size() * 3 + r.path.size() * 6 + r.contentType.size();
    for (const StandinPart &part : r.parts)
        bytes += part.data.size() + 128;
    // A QString takes two bytes a character. The decoded fields are counted on top of the raw
    // body, as the request holds both.
    for (const auto &field : r.formFields)
        bytes += 2 * (field.first.size() + field.second.size()) + 64;
    return bytes;
}

} // namespace

// The HTTP side: turns each request into a StandinRequest and writes the answer of its owner.
class StandinHttpServer : public QAbstractHttpServer {
public:
    explicit StandinHttpServer(StandinServer *owner) : m_owner(owner) {}

protected:
    // Called by the Qt HTTP server with a complete request; the answer is written straight to the
    // socket instead of being handed back.
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        StandinRequest r;
        r.time = QDateTime::currentDateTimeUtc();
        r.port = socket->localPort();
        r.httpMethod = methodName(request.method());
        const QUrl url = request.url();
        r.path = url.path();
        // The fully encoded form is plain ASCII, so toLatin1() loses nothing; parseForm() does the
        // decoding from it.
        r.rawQuery = url.query(QUrl::FullyEncoded).toLatin1();
        r.queryFields = StandinRequest::parseForm(r.rawQuery);
        r.contentType = headerValue(request, "content-type");
        r.body = request.body();
        const bool close = headerValue(request, "connection").trimmed().toLower() == "close";

        // The request is given away here and must not be read afterwards. The reply is held by
        // value because a delayed answer copies it into the timer's lambda.
        const StandinReply reply = m_owner->handle(std::move(r));
        if (reply.delayMs <= 0) {
            writeReply(socket, reply, close);
        } else {
            // The timer dies with the socket when the client hangs up first.
            QTimer::singleShot(reply.delayMs, socket, [socket = QPointer<QTcpSocket>(socket), reply, close] {
                // The client may have begun to close during the delay while the socket object
                // still exists; nothing is written to it then.
                if (socket && socket->state() == QAbstractSocket::ConnectedState)
                    writeReply(socket, reply, close);
            });
        }
        // True tells the base class that the request is taken care of, even when its answer is
        // still to come. False would make it call missingHandler() as well.
        return true;
    }

    void missingHandler(const QHttpServerRequest &, QTcpSocket *socket) override
    {
        writeReply(socket, StandinReply::json(QVariantMap{{QStringLiteral("success"), false}}, 404), false);
    }

private:
    // Not owned. The owner holds this object in m_http and destroys it in stop(), which its
    // destructor calls, so the pointer outlives its use.
    StandinServer *m_owner;
};

// Opens no port. The test routes are registered whatever m_testRoutes says, since that flag is
// looked at for each request; it can therefore be switched while the server runs.
StandinServer::StandinServer(QObject *parent)
    : QObject(parent)
    , m_quote(std::make_unique<QuoteSocketServer>())
    , m_game(std::make_unique<GameSocketServer>())
    , m_idleTimeoutMs(StandinTcpServer::kDefaultIdleTimeoutMs)
{
    addTestRoutes();
}

StandinServer::~StandinServer()
{
    stop();
}

bool StandinServer::start(const StandinPorts &ports, bool allowPartial)
{
    return listenOn(ports, allowPartial, false);
}

// Every failure sets m_error first and then calls stop(), so a false result leaves nothing
// listening. stop() touches neither m_error nor m_failedPorts, which is why both can still be read
// afterwards.
bool StandinServer::listenOn(const StandinPorts &ports, bool allowPartial, bool freePortWhenTaken)
{
    // A port is taken where it is asked for, else (when allowed) on a free one at once: nothing is
    // given back between finding a port free and binding it.
    const auto listenTo = [freePortWhenTaken](quint16 port, const std::function<bool(quint16)> &listen) {
        // Port 0 already asks for a free port, so a failure with it is not tried again. With the
        // fallback allowed and 38080 taken, listen(38080) fails and listen(0) lets the system
        // choose.
        return listen(port) || (freePortWhenTaken && port != 0 && listen(0));
    };
    // A second start replaces the first. Closing the old listeners beforehand lets the same port
    // numbers be bound again.
    stop();
    m_error.clear();
    m_failedPorts.clear();
    for (const quint16 port : ports.http) {
        auto *server = new StandinTcpServer(QStringLiteral("HTTP"), this);
        // The listener is set up completely before it starts listening, so that a connection
        // arriving at once already meets the time-out, the guard and the held state.
        server->setIdleTimeout(m_idleTimeoutMs);
        server->guardHttpRequests();
        server->setHeld(m_held);
        if (listenTo(port, [server](quint16 p) { return server->start(QHostAddress::LocalHost, p); })) {
            m_httpListeners.append(server);
        } else {
            delete server;
            m_failedPorts.append(port);
        }
    }
    // With 80 and 9997 asked for and only 80 refused, one failure out of two is accepted under
    // allowPartial. Both failing is an error in either mode, and without allowPartial a single one
    // is enough.
    if (!m_failedPorts.isEmpty() && (!allowPartial || m_failedPorts.size() == ports.http.size())) {
        QStringList list;
        for (const quint16 p : std::as_const(m_failedPorts))
            list << QString::number(p);
        m_error = QStringLiteral("cannot listen for HTTP on port %1").arg(list.join(QStringLiteral(", ")));
        stop();
        return false;
    }
    if (!listenTo(ports.quote, [this](quint16 p) { return m_quote->listen(p); })) {
        m_error = QStringLiteral("cannot listen for the quote socket on port %1").arg(ports.quote);
        stop();
        return false;
    }
    if (!listenTo(ports.game, [this](quint16 p) { return m_game->listen(p); })) {
        m_error = QStringLiteral("cannot listen for the game socket on port %1").arg(ports.game);
        stop();
        return false;
    }
    // A held start leaves m_http null; setHeld(false) makes it later.
    if (!m_held)
        bindHttp();
    return true;
}

void StandinServer::bindHttp()
{
    // Does nothing when the HTTP server exists already or no port is open, so listenOn() and
    // setHeld() can both call it without knowing which comes first.
    if (m_http || m_httpListeners.isEmpty())
        return;
    m_http = std::make_unique<StandinHttpServer>(this);
    for (StandinTcpServer *server : std::as_const(m_httpListeners)) {
        if (!server)
            continue;
        // From here on the listener is deleted along with m_http. stop() depends on this, and on
        // the QPointer in the list turning null when that happens.
        server->setParent(m_http.get());
        m_http->bind(server);
    }
}

StandinPorts StandinServer::embeddedPorts()
{
    StandinPorts ports;
    ports.http = {38080};
    ports.quote = 38220;
    ports.game = 38180;
    return ports;
}

bool StandinServer::startEmbedded()
{
    return startPreferring(embeddedPorts());
}

bool StandinServer::startPreferring(const StandinPorts &ports)
{
    // Each port on its own: another program may hold a socket port for a while (an outgoing
    // connection takes any port of the system's ephemeral range, where these lie), and that must
    // not move the HTTP port, whose number the stored picture addresses carry.
    return listenOn(ports, false, true);
}

void StandinServer::stop()
{
    // Goes first: it deletes the bound listeners as its children, which turns their entries in the
    // list null. The loop then deletes just those never bound, and deleting a null pointer does
    // nothing.
    m_http.reset();
    for (StandinTcpServer *server : std::as_const(m_httpListeners))
        delete server; // those not bound yet: the bound ones went with m_http
    m_httpListeners.clear();
    // The socket servers are closed but kept, so they can listen again at the next start and the
    // port getters may use them at any time.
    m_quote->close();
    m_game->close();
}

void StandinServer::setHeld(bool held)
{
    // Remembered as well as applied, because listenOn() hands the state to the listeners it makes
    // later.
    m_held = held;
    // Comes before the listeners are let go, so that an HTTP server is attached when the first
    // waiting connection is accepted. Holding again later leaves that server in place.
    if (!held)
        bindHttp();
    for (StandinTcpServer *server : std::as_const(m_httpListeners))
        if (server)
            server->setHeld(held);
    m_quote->setHeld(held);
    m_game->setHeld(held);
}

void StandinServer::setIdleTimeout(int ms)
{
    m_idleTimeoutMs = ms;
    m_quote->setIdleTimeout(ms);
    m_game->setIdleTimeout(ms);
}

bool StandinServer::isRunning() const
{
    // Goes by the open HTTP listeners and not by m_http, so a held server counts as running too.
    return !m_httpListeners.isEmpty();
}

quint16 StandinServer::httpPort() const
{
    // The first port that did open, which need not be the first asked for: with 80 refused and
    // 9997 open this gives 9997.
    const QList<quint16> ports = httpPorts();
    return ports.isEmpty() ? 0 : ports.first();
}

QList<quint16> StandinServer::httpPorts() const
{
    QList<quint16> ports;
    // Reads the number from the listener, so a port asked for as 0 shows up as the one the system
    // chose.
    for (const StandinTcpServer *server : m_httpListeners)
        if (server && server->isListening())
            ports.append(server->serverPort());
    return ports;
}

quint16 StandinServer::quotePort() const
{
    return m_quote->isListening() ? m_quote->port() : 0;
}

quint16 StandinServer::gamePort() const
{
    return m_game->isListening() ? m_game->port() : 0;
}

QList<quint16> StandinServer::rolePorts()
{
    // Many systems keep port 80 from ordinary users; starting on this list with allowPartial lets
    // the other ports open all the same.
    return {80, 9997, 9992, 9993, 8086, 9999, 8089, 9995, 8096, 8017, 8016, 8078, 7070, 7071};
}

QStringList StandinServer::basePaths()
{
    // Longest first, so that the most specific base wins; "/" (the bare form) catches the rest.
    static const QStringList paths = [] {
        QStringList p{QStringLiteral("/qmx/"),        QStringLiteral("/qmxqa/"),      QStringLiteral("/qmxrt/"),
                      QStringLiteral("/qmxserverpn/"), QStringLiteral("/qmxsquare/"), QStringLiteral("/qmxcptv1/"),
                      QStringLiteral("/qmxfund/"),    QStringLiteral("/qmxklinegame/"), QStringLiteral("/qmxvsgame/"),
                      kTestBase,                      QStringLiteral("/")};
        // Puts "/qmxklinegame/" with its 14 characters first and "/" last. Two different bases of
        // equal length cannot both begin the same path, so their order among themselves does not
        // matter.
        std::stable_sort(p.begin(), p.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return p;
    }();
    return paths;
}

// These are not in basePaths(), so classify() has to try them first; otherwise "/" would claim
// their paths. None of the three begins another, so they need no sorting.
QStringList StandinServer::openPlatformBases()
{
    return {WeiboBase, QQBase, WeChatBase};
}

int StandinServer::requestCount(const QString &operation) const
{
    int count = 0;
    // True keeps the walk going to the end of the log. Requests the log has already dropped are
    // not counted, so a count can fall short after heavy traffic.
    m_log.forEachNewestFirst([&](const StandinRequest &r) {
        count += r.operation == operation ? 1 : 0;
        return true;
    });
    return count;
}

StandinRequest StandinServer::lastRequest(const QString &operation) const
{
    StandinRequest found;
    // The walk starts at the newest entry, so the first match is the latest request and false ends
    // it there. The result is a copy and stays valid when the log changes.
    m_log.forEachNewestFirst([&](const StandinRequest &r) {
        if (r.operation != operation)
            return true;
        found = r;
        return false;
    });
    return found;
}

void StandinServer::setReply(const QString &operation, const QVariant &json, int status, int delayMs)
{
    StandinReply reply = StandinReply::json(json, status);
    reply.delayMs = delayMs;
    // Stays in force until it is cleared or replaced; answering with it does not use it up.
    m_replies.insert(operation, reply);
}

void StandinServer::setReply(const QString &operation, const QByteArray &jsonText, int status, int delayMs)
{
    // The text is not parsed here, so a test can also hand in a body that is not valid JSON.
    StandinReply reply = StandinReply::raw(jsonText, "application/json; charset=utf-8", status);
    reply.delayMs = delayMs;
    m_replies.insert(operation, reply);
}

void StandinServer::setReply(const QString &operation, const StandinReply &reply)
{
    m_replies.insert(operation, reply);
}

void StandinServer::clearReply(const QString &operation)
{
    m_replies.remove(operation);
}

void StandinServer::addRoute(const QString &operation, Handler handler)
{
    // The empty base makes a key that begins with the separator, which routeFor() tries after the
    // request's own base.
    addRoute(QString(), operation, std::move(handler));
}

void StandinServer::addRoute(const QString &basePath, const QString &operation, Handler handler)
{
    m_routes.insert(basePath + QLatin1Char('\n') + operation, std::move(handler));
}

void StandinServer::addRoute(const QString &basePath, const QString &servlet, const QString &operation, Handler handler)
{
    // Shares m_routes with the two-part keys: "/qmx/", "stock/mystock" and "add" are joined by
    // newlines, and the extra part keeps this key apart from the one for "add" alone.
    m_routes.insert(basePath + QLatin1Char('\n') + servlet + QLatin1Char('\n') + operation, std::move(handler));
}

StandinReply StandinServer::handle(StandinRequest &&request)
{
    // Has to come before the logging, since requestCount() and lastRequest() search the log by the
    // operation set here.
    classify(request);
    // Dispatch on a copy (it shares the data): a handler or a listener may add to the log.
    const StandinRequest logged = request;
    // Measured before the append, because the request may be empty once it has been moved from.
    const qsizetype bytes = loggedBytes(request);
    m_log.append(std::move(request), bytes);
    // Sent before the answer is chosen, so a directly connected slot can still call setReply() and
    // affect this very request.
    emit requestReceived(int(m_log.size()) - 1);
    return dispatch(logged);
}

void StandinServer::addPlaceholder(const QString &basePath, const QString &operation, Handler handler)
{
    m_placeholders.insert(basePath + QLatin1Char('\n') + operation, std::move(handler));
}

// For the base "/qmx/", the servlet "stock/mystock" and the operation "add" it tries servlet with
// operation, then "add", then "stock/mystock", and after that the same three with an empty base.
// An empty handler counts as no route. The pointer leads into m_routes, so use it before routes
// are added again.
const StandinServer::Handler *StandinServer::routeFor(const StandinRequest &request) const
{
    // A route names a servlet with an operation, an operation or a servlet, on one base path or on any.
    for (const QString &base : {request.basePath, QString()}) {
        if (!request.servlet.isEmpty() && !request.operation.isEmpty()) {
            const auto route = m_routes.constFind(base + QLatin1Char('\n') + request.servlet + QLatin1Char('\n')
                                                  + request.operation);
            if (route != m_routes.cend() && *route)
                return &*route;
        }
        for (const QString &name : {request.operation, request.servlet}) {
            if (name.isEmpty())
                continue;
            const auto route = m_routes.constFind(base + QLatin1Char('\n') + name);
            if (route != m_routes.cend() && *route)
                return &*route;
        }
    }
    return nullptr;
}

// Looks under the request's own base path alone: unlike a route, a placeholder registered with an
// empty base would not be found. The operation is tried before the servlet.
const StandinServer::Handler *StandinServer::placeholderFor(const StandinRequest &request) const
{
    for (const QString &name : {request.operation, request.servlet}) {
        if (name.isEmpty())
            continue;
        const auto it = m_placeholders.constFind(request.basePath + QLatin1Char('\n') + name);
        if (it != m_placeholders.cend() && *it)
            return &*it;
    }
    return nullptr;
}

// Names the source of an answer without running any handler. The order of these tests follows
// dispatch(), so a step moved there has to be moved here too.
StandinServer::Answerer StandinServer::answererOf(const StandinRequest &request) const
{
    if (request.basePath.isEmpty() || (request.basePath == kTestBase && !m_testRoutes))
        return Answerer::Refused;
    if (m_replies.contains(request.operation))
        return Answerer::Canned;
    if (routeFor(request))
        return Answerer::Route;
    if (openPlatformBases().contains(request.basePath) || isPicture(request))
        return Answerer::Refused;
    if (request.basePath == QLatin1String("/") && !request.operation.isEmpty()) {
        const QuoteSocketServer::Request quote = QuoteSocketServer::parseRequest("/?" + request.rawQuery);
        // An answer without a "success" value counts as known; just an explicit false passes the
        // request on to the placeholder.
        if (QuoteSocketServer::simulatedAnswer(quote).value(QStringLiteral("success"), true).toBool())
            return Answerer::Quote;
    }
    return placeholderFor(request) ? Answerer::Placeholder : Answerer::Default;
}

StandinReply StandinServer::dispatch(const StandinRequest &request) const
{
    // Comes before the canned replies, so setReply() has no effect on a path under no base or on a
    // test path that is switched off.
    if (request.basePath.isEmpty() || (request.basePath == kTestBase && !m_testRoutes))
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), false},
                                              {QStringLiteral("msg"), QStringLiteral("no such path")}},
                                  404);
    StandinRequest identified;
    // The account check also precedes the canned replies: a refused request gets the 403 even when
    // a reply is set for its operation.
    if (m_accounts) {
        if (m_accounts->refuses(request))
            return StandinReply::json(QVariantMap{{QStringLiteral("success"), false},
                                                  {QStringLiteral("errmsg"), QStringLiteral("无权访问其他用户的数据")}},
                                      403);
        // The request is const, so the user goes into a copy. The entry in the log therefore keeps
        // an empty sessionUserId.
        identified = request;
        identified.sessionUserId = m_accounts->requestUser(request);
    }
    // A reference, so nothing is copied when there is no store. "identified" is declared outside
    // the block above because this may refer to it until the handler returns.
    const StandinRequest &routed = m_accounts ? identified : request;
    if (const auto it = m_replies.constFind(request.operation); it != m_replies.cend())
        return *it;
    if (const Handler *route = routeFor(request))
        return (*route)(routed);
    // Without this a picture no route draws would run on to the plain {"success":true} at the end,
    // which is no use as an image.
    if (isPicture(request))
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), false},
                                              {QStringLiteral("msg"), QStringLiteral("no such picture")}},
                                  404);
    if (openPlatformBases().contains(request.basePath)) {
        // A route named "<segment>/" takes every path below that segment ("s/<code>").
        const qsizetype slash = request.servlet.indexOf(QLatin1Char('/'));
        // For the servlet "s/abc" the slash is at 1 and left(2) gives "s/", the name looked up.
        // Only the first segment counts, so "a/b/c" looks for "a/". A servlet that begins with a
        // slash has no segment and is skipped.
        if (slash > 0) {
            const auto route = m_routes.constFind(request.basePath + QLatin1Char('\n') + request.servlet.left(slash + 1));
            if (route != m_routes.cend() && *route)
                return (*route)(routed);
        }
        return StandinReply::json(QVariantMap{{QStringLiteral("error"), QStringLiteral("no such api")}}, 404);
    }
    if (request.basePath == QLatin1String("/") && !request.operation.isEmpty()) {
        const QuoteSocketServer::Request quote = QuoteSocketServer::parseRequest("/?" + request.rawQuery);
        const QVariantMap answer = QuoteSocketServer::simulatedAnswer(quote);
        // The quote server refuses what it does not know; other servers share this base.
        if (answer.value(QStringLiteral("success"), true).toBool())
            return StandinReply::json(answer);
    }
    if (const Handler *placeholder = placeholderFor(request))
        return (*placeholder)(routed);
    return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}});
}

void StandinServer::addTestRoutes()
{
    // A missing or non-numeric field reads as 0 and a negative one is raised to 0. The limit is
    // applied to the 64-bit value, so 5000000000 becomes 16777216 instead of overflowing the int.
    auto bytesOf = [](const StandinRequest &r) {
        return int(qBound(qint64(0), r.field(QStringLiteral("bytes")).toLongLong(), qint64(kTestBodyLimit)));
    };
    // {"success":true,"pad":"xx..."} of exactly `bytes` bytes (25 at least).
    auto paddedJson = [](int bytes) {
        const QByteArray head = R"({"success":true,"pad":")";
        const QByteArray tail = R"("})";
        // Head and tail take 23 + 2 bytes, so 100 asked for gives 75 filler characters. Anything
        // below 25 gives none and a body of 25 bytes.
        const int pad = qMax(0, bytes - int(head.size() + tail.size()));
        return head + QByteArray(pad, 'x') + tail;
    };
    // The helper lambdas are captured by value, since the handlers live on in m_routes after this
    // method has returned.
    addRoute(kTestBase, QStringLiteral("large"), [=](const StandinRequest &r) {
        return StandinReply::raw(paddedJson(bytesOf(r)), "application/json");
    });
    // The same without a Content-Length: the body ends when the connection closes.
    addRoute(kTestBase, QStringLiteral("stream"), [=](const StandinRequest &r) {
        StandinReply reply = StandinReply::raw(paddedJson(bytesOf(r)), "application/json");
        reply.withContentLength = false;
        return reply;
    });
    addRoute(kTestBase, QStringLiteral("html500"), [](const StandinRequest &) {
        return StandinReply::raw("<html><body><h1>500 Internal Server Error</h1></body></html>",
                                 "text/html; charset=utf-8", 500);
    });
    addRoute(kTestBase, QStringLiteral("json500"), [](const StandinRequest &) {
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), false},
                                              {QStringLiteral("msg"), QStringLiteral("server error")}},
                                  500);
    });
    addRoute(kTestBase, QStringLiteral("array"), [](const StandinRequest &) {
        return StandinReply::json(QVariantList{QVariantMap{{QStringLiteral("id"), 1}},
                                               QVariantMap{{QStringLiteral("id"), 2}}});
    });
    // Any JSON text given as "value" (a bare string by default), or an empty body for value=.
    addRoute(kTestBase, QStringLiteral("scalar"), [](const StandinRequest &r) {
        const QByteArray value = r.hasField(QStringLiteral("value")) ? r.field(QStringLiteral("value")).toUtf8()
                                                                     : QByteArray(R"("text")");
        return StandinReply::raw(value, "application/json");
    });
    addRoute(kTestBase, QStringLiteral("slow"), [](const StandinRequest &r) {
        // Held between 0 and the limit: ms=60000 waits 30000, and "slept" reports the shortened
        // time.
        const int ms = int(qBound(qint64(0), r.field(QStringLiteral("ms")).toLongLong(), qint64(kTestDelayLimitMs)));
        StandinReply reply =
            StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("slept"), ms}});
        reply.delayMs = ms;
        return reply;
    });
    addRoute(kTestBase, QStringLiteral("upload"), [](const StandinRequest &r) {
        // Reports the size of each part and not its data, which is enough to check an upload
        // without sending it back.
        QVariantList parts;
        for (const StandinPart &p : r.parts)
            parts.append(QVariantMap{{QStringLiteral("name"), p.name},
                                     {QStringLiteral("fileName"), p.fileName},
                                     {QStringLiteral("contentType"), QString::fromLatin1(p.contentType)},
                                     {QStringLiteral("bytes"), p.data.size()}});
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("parts"), parts}});
    });
    addRoute(kTestBase, QStringLiteral("echo"), [](const StandinRequest &r) {
        // Maps keep one value for each name, so of a repeated field the last one shows and the
        // order is lost; "rawQuery" still has the query as it was sent.
        QVariantMap query, form;
        for (const auto &f : r.queryFields)
            query.insert(f.first, f.second);
        for (const auto &f : r.formFields)
            form.insert(f.first, f.second);
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("method"), QString::fromLatin1(r.httpMethod)},
                                              {QStringLiteral("rawQuery"), QString::fromLatin1(r.rawQuery)},
                                              {QStringLiteral("query"), query},
                                              {QStringLiteral("form"), form},
                                              {QStringLiteral("contentType"), QString::fromLatin1(r.contentType)},
                                              {QStringLiteral("body"), QString::fromUtf8(r.body)}});
    });
}

QString StandinServer::demoAccount() const
{
    // Asks the store at each call, so the text goes empty as soon as the store is detached or no
    // longer finds the account. Callers must be ready for an empty string.
    if (!m_accounts || !m_accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount))
        return {};
    return AccountStore::DemoAccount + QStringLiteral(" / ") + AccountStore::DemoPassword;
}
