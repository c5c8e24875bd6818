#pragma once

#include "RecentLog.h"
#include "StandinRequest.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class AccountStore;
class QuoteSocketServer;
class GameSocketServer;
class StandinHttpServer;
class StandinTcpServer;

// The ports a stand-in listens on; 0 picks a free port.
struct StandinPorts {
    QList<quint16> http{0}; // one server for every base path, on each of these ports
    quint16 quote = 0;
    quint16 game = 0;
};

// A local stand-in for the operator's servers: the HTTP API, the quote socket and the K-line arena
// game socket, all on 127.0.0.1.
//
// HTTP: every base path of the servers ("/qmx/", "/qmxrt/", "/", ...) is served on every HTTP port;
// a request "<base><servlet>.do?..." or "<base>?..." is logged and dispatched on its operation (see
// StandinRequest::operation):
//   1. a canned reply set with setReply() for the operation;
//   2. a handler added with addRoute() for the base path, the servlet and the operation together,
//      then for the operation (or the servlet) alone; then the same on any base path;
//   3. on the bare base "/", the quote server's simulated answer when it knows the operation;
//   4. the operation catalogue's placeholder for an operation no feature serves (addPlaceholder);
//   5. otherwise {"success":true}.
// A path under no base answers 404 {"success":false}, as does a picture of the server's
// ("<base>image/....png") that no route draws. The base "/test/" holds routes for the tests
// of the HTTP layer (large and endless bodies, slow replies, HTML and JSON 500s, array and scalar
// roots, upload and form echoes); it answers 404 like an unknown path unless a test turns it on
// with setTestRoutes(true). The program's own stand-in never does.
//
// Every connection that sends and receives nothing for the idle time-out (60 s) is closed, and
// each listening port keeps accepting once file descriptors are free again after running out.
// The request logs keep only the recent requests (see kLogEntries).
class StandinServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<StandinReply(const StandinRequest &)>;

    // What the request log keeps: the newest requests within this many entries and bytes.
    static constexpr qsizetype kLogEntries = 1000;
    static constexpr qsizetype kLogBytes = 8 * 1024 * 1024;
    // Largest body a test route makes, and longest delay it waits.
    static constexpr int kTestBodyLimit = 16 * 1024 * 1024;
    static constexpr int kTestDelayLimitMs = 30000;

    explicit StandinServer(QObject *parent = nullptr);
    ~StandinServer() override;

    // The routes under "/test/" (off by default).
    void setTestRoutes(bool on) { m_testRoutes = on; }
    bool testRoutes() const { return m_testRoutes; }

    // Connections of every port that send and receive nothing for this long are closed (default
    // 60 s; 0: never). HTTP ports take it at start(), the socket ports for later connections.
    void setIdleTimeout(int ms);

    // Starts listening; answers false (see errorString()) unless every HTTP port and both socket
    // ports could be opened. With `allowPartial` the HTTP ports that could not be opened are only
    // reported, as long as one of them works.
    bool start(const StandinPorts &ports = {}, bool allowPartial = false);
    // The stand-in inside the program: on its own fixed ports when they are free, so that the
    // picture addresses the program stored in an earlier run still answer; each port that another
    // program holds is replaced by a free one, the others stay its own.
    static StandinPorts embeddedPorts();
    bool startEmbedded();
    // Each of these ports when it is free, a free one in place of each that is not.
    bool startPreferring(const StandinPorts &ports);
    void stop();
    bool isRunning() const;
    // While held, connections to every port wait unaccepted, their requests unread, until the
    // server is let go: a program can open its ports (and tell its clients where they are) before
    // its routes are in, and no request meets a half-built server. Also applies to a later start().
    void setHeld(bool held);
    bool isHeld() const { return m_held; }
    QString errorString() const { return m_error; }
    // The name of the account a demo run signs in with ("13800138000 / qmx123456"); empty while
    // the stand-in has no account store with it.
    QString demoAccount() const;

    // The accounts behind the server (see AccountStore): once attached, every request reaches its
    // route with StandinRequest::sessionUserId set, and one naming another user's "userId" is
    // refused. Null detaches it.
    void attachAccountStore(std::shared_ptr<AccountStore> store) { m_accounts = std::move(store); }
    std::shared_ptr<AccountStore> accountStore() const { return m_accounts; }

    // The first HTTP port, every HTTP port, the socket ports (0 before start()).
    quint16 httpPort() const;
    QList<quint16> httpPorts() const;
    quint16 quotePort() const;
    quint16 gamePort() const;
    // HTTP ports asked for that could not be opened (with allowPartial).
    QList<quint16> failedHttpPorts() const { return m_failedPorts; }

    // The distinct ports of the servers' base URL table (80 included), for a stand-in that answers
    // where the real servers do.
    static QList<quint16> rolePorts();
    // The base paths served, longest first.
    static QStringList basePaths();
    // The stand-ins of the Sina Weibo, QQ and WeChat open platforms live under these paths; there a
    // request's operation is the rest of its path ("sns/auth", "users/show.json"), whatever its
    // fields, and its routes are added for the base and that operation. There a route named
    // "<segment>/" also takes every longer path under that segment.
    static inline const QString WeiboBase = QStringLiteral("/weibo/2/");
    static inline const QString QQBase = QStringLiteral("/qqopen/");
    static inline const QString WeChatBase = QStringLiteral("/wechat/");
    static QStringList openPlatformBases();

    QuoteSocketServer *quoteServer() const { return m_quote.get(); }
    GameSocketServer *gameServer() const { return m_game.get(); }

    // The recent HTTP requests received since the last clearRequestLog() (see kLogEntries), oldest
    // first.
    QList<StandinRequest> requestLog() const { return m_log.toList(); }
    void clearRequestLog() { m_log.clear(); }
    // Requests of `operation` in the log, and the latest of them (a default one when none).
    int requestCount(const QString &operation) const;
    StandinRequest lastRequest(const QString &operation) const;

    // Canned replies by operation, on any base path: JSON text or a value turned into JSON.
    void setReply(const QString &operation, const QVariant &json, int status = 200, int delayMs = 0);
    void setReply(const QString &operation, const QByteArray &jsonText, int status = 200, int delayMs = 0);
    void setReply(const QString &operation, const StandinReply &reply);
    void clearReply(const QString &operation);
    void clearReplies() { m_replies.clear(); }

    // Handlers for later features, by operation or servlet name; `basePath` empty means any base
    // path. A later route for the same key replaces the earlier one.
    void addRoute(const QString &operation, Handler handler);
    void addRoute(const QString &basePath, const QString &operation, Handler handler);
    // A handler for one operation of one servlet ("stock/mystock" with "add"): it comes before a
    // handler of the operation alone, which other servlets may share.
    void addRoute(const QString &basePath, const QString &servlet, const QString &operation, Handler handler);

    // The catalogue's answer for an operation the client knows but no feature serves yet, on one
    // base path: asked only after every route of every base path (step 2) and the quote server
    // (step 3), so that a feature route wins wherever either is registered.
    void addPlaceholder(const QString &basePath, const QString &operation, Handler handler);
    // What dispatch() would answer `request` with: a canned reply, a feature route, the quote
    // server, a catalogue placeholder, or the plain {"success":true} of step 4.
    enum class Answerer { Canned, Route, Quote, Placeholder, Default, Refused };
    Answerer answererOf(const StandinRequest &request) const;

    // The answer of the HTTP side to one request (steps 1 to 4 above); logs nothing.
    StandinReply dispatch(const StandinRequest &request) const;

signals:
    // A request was appended to the log (its index there: the log's last).
    void requestReceived(int index);

private:
    friend class StandinHttpServer;
    StandinReply handle(StandinRequest &&request);
    void addTestRoutes();
    // start(), and with `freePortWhenTaken` each port that cannot be had is replaced by a free one.
    bool listenOn(const StandinPorts &ports, bool allowPartial, bool freePortWhenTaken);
    // Puts the HTTP server over the listening ports. Made when the server is first let go rather
    // than at start(): its making sets up TLS, which a held start (the program's own, before its
    // window's first frame) does not wait for.
    void bindHttp();

    std::unique_ptr<StandinHttpServer> m_http;
    // The HTTP ports' listeners (children of m_http once it is bound).
    QList<QPointer<StandinTcpServer>> m_httpListeners;
    std::unique_ptr<QuoteSocketServer> m_quote;
    std::unique_ptr<GameSocketServer> m_game;
    RecentLog<StandinRequest> m_log{kLogEntries, kLogBytes};
    QHash<QString, StandinReply> m_replies;
    QHash<QString, Handler> m_routes; // key: basePath + "\n" + operation
    QHash<QString, Handler> m_placeholders; // the same keys
    // The route of step 2 for `request`, or null.
    const Handler *routeFor(const StandinRequest &request) const;
    const Handler *placeholderFor(const StandinRequest &request) const;
    std::shared_ptr<AccountStore> m_accounts;
    QList<quint16> m_failedPorts;
    QString m_error;
    int m_idleTimeoutMs;
    bool m_testRoutes = false;
    bool m_held = false;
};
