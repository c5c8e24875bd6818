#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <map>
#include <type_traits>

class QTcpSocket;

// Names of the connection notifications every line socket posts on
// platform::NotificationCenter::defaultCenter(), with the socket itself as the object.
inline const QString DidConnectToHost = QStringLiteral("didConnectToHost");
inline const QString DidConnectionRefused = QStringLiteral("didConnectionRefused");
inline const QString WillDisconnectFailed = QStringLiteral("willDisconnectFailed");
inline const QString DidASDidDisconnect = QStringLiteral("didASDidDisconnect");
// User-info key of WillDisconnectFailed: the error's description.
inline const QString FailedErrorString = QStringLiteral("failedErrorString");

// Connection events for the object that sent the latest request. Every method is optional: the
// defaults do nothing. An owner opts in by also deriving from this interface.
class QMXSocketDelegate {
public:
    virtual ~QMXSocketDelegate() = default;
    virtual void didConnectToHost() {}
    virtual void didConnectionRefused() {}
    virtual void willDisconnectFailed(const QString &error) { Q_UNUSED(error); }
    virtual void didASDidDisconnect() {}
};

// TCP client of our line protocol (UTF-8 lines ended by CR LF).
//
// A request is one line, the message body followed by "&msgId=" and a number that starts at 1 and
// is never reset for the life of the object; the answer is one line "<msgId>$<json>". The server
// answers the heartbeat "/?msgId=0" with "0${}", which may also arrive glued in front of another
// answer. A 1-second tick counts idle seconds: after 30 quiet seconds a connected socket sends the
// heartbeat, a socket that is down reconnects; a disconnection starts the count at 25 (so the 5th
// tick reconnects) and a connection that could not be started at 20 (the 10th tick retries).
//
// Every request ends in exactly one call of its finish or fail callback, unless its owner was
// destroyed (owners are weak references) or cancelled it with cancelRequests(). Failures are
// reported with the map {"success": false}: when the socket is not connected at request time
// (before sendMSG returns), when the connection drops or is closed or reset while the answer is
// awaited, when no answer came within 30 seconds, and when the answer line is empty or not UTF-8.
// An answer that is not a JSON object or array reaches finish as a null QVariant.
//
// The K-line arena's game socket derives from this class and replaces only the line writer
// (sendMSG(const QString &)) and the line reader (didReadLine()).
class QMXBaseSocket : public QObject {
    Q_OBJECT
public:
    using Finish = std::function<void(const QVariant &answer)>;
    using Fail = std::function<void(const QVariant &failure)>;
    // Milliseconds of a monotonic clock.
    using Clock = std::function<qint64()>;

    static constexpr int kTickIntervalMs = 1000;
    static constexpr int kIdleTicksBeforeAction = 30;
    static constexpr int kIdleCountAfterDisconnect = 25;
    static constexpr int kIdleCountAfterRefusedStart = 20;
    static constexpr qint64 kConnectTimeoutMs = 30000;
    static constexpr qint64 kFirstReadTimeoutMs = 30000;
    static constexpr qint64 kRequestTimeoutMs = 30000;
    // Longest line accepted, line end not counted.
    static constexpr qsizetype kMaxLineBytes = 1024 * 1024;

    explicit QMXBaseSocket(QObject *parent = nullptr);
    ~QMXBaseSocket() override;

    // Time sources, to be set before initSocketWithHost(). The clock measures the connect, first
    // read and request time-outs. With the automatic timer off nothing ticks by itself: the owner
    // (a test) calls onHeartBeatTimer() for each second.
    void setClock(Clock clock);
    void setAutomaticTimer(bool on);

    // Stores the endpoint and starts connecting at once.
    void initSocketWithHost(const QString &host, quint16 port);

    // Sends one request. `owner` (may be null: the callbacks are then always delivered) becomes
    // the delegate of the connection events; it is held weakly and is never called once destroyed.
    void sendMSG(const QString &body, QObject *owner, Finish finish, Fail fail);

    // Member-function forms: sendMSG(body, this, &Me::onQuote, &Me::onSocketFail); the fail
    // member may be nullptr.
    template <class T, class B1, class B2>
    void sendMSG(const QString &body, T *owner, void (B1::*finish)(const QVariant &),
                 void (B2::*fail)(const QVariant &))
    {
        static_assert(std::is_base_of_v<QObject, T> && std::is_base_of_v<B1, T> && std::is_base_of_v<B2, T>,
                      "the owner must be a QObject that has the callback members");
        sendMSG(body, owner, memberCallback(owner, finish), memberCallback(owner, fail));
    }
    template <class T, class B1>
    void sendMSG(const QString &body, T *owner, void (B1::*finish)(const QVariant &), std::nullptr_t)
    {
        static_assert(std::is_base_of_v<QObject, T> && std::is_base_of_v<B1, T>,
                      "the owner must be a QObject that has the callback member");
        sendMSG(body, owner, memberCallback(owner, finish), Fail());
    }

    // The line writer: one line without waiting for an answer; the empty text writes the
    // heartbeat. A socket that is down or closed reconnects and drops the text; one that is still
    // connecting drops it and keeps connecting.
    virtual void sendMSG(const QString &text);

    // Drops the current connection (awaited requests fail) and connects anew.
    void reconnect();
    // Disconnects, stops the tick and fails the awaited requests; isClosed() is true afterwards.
    void close();
    bool isClosed() const { return m_socket == nullptr; }
    bool isConnected() const;
    bool isConnecting() const;

    // Forgets the awaited requests of `owner` without calling it.
    void cancelRequests(const QObject *owner);

    // (Re)starts the 1-second tick.
    void startHeartBeatTimer();
    bool isTimerRunning() const { return m_timerRunning && !m_timerPaused; }
    // One tick: request and connection time-outs, then the idle count and its heartbeat or
    // reconnection.
    void onHeartBeatTimer();

    void setDelegate(QObject *delegate) { m_delegate = delegate; }
    QObject *delegate() const { return m_delegate.data(); }

    QString socketIp() const { return m_socketIp; }
    quint16 socketPort() const { return m_socketPort; }
    int socketTimerCount() const { return m_socketTimerCount; }
    qint64 socketTag() const { return m_socketTag; }
    int pendingRequestCount() const { return int(m_dataArr.size()); }
    // Complete lines read since the object was made.
    qint64 linesRead() const { return m_linesRead; }

    // The answer handed to fail callbacks: {"success": false}.
    static QVariant failureAnswer();

protected:
    // The line reader: one complete line as received, without its CR LF. After it returns the
    // tick restarts and the idle count goes back to 0.
    virtual void didReadLine(const QByteArray &line);
    // Takes bytes as they arrived from the connection (any piece of the stream) and hands every
    // line they complete to didReadLine().
    void readBytes(const QByteArray &bytes);

    // Writes `line` and CR LF, then sets the idle count to 0. Only while connected.
    void writeLine(const QByteArray &line);
    void setSocketTimerCount(int count) { m_socketTimerCount = count; }
    // Holds the idle count (the time-outs still run): reconnect() leaves it held, the next line
    // read (or startHeartBeatTimer()) lets it run again. A socket whose writes hold it counts idle
    // seconds only from the last line received.
    void pauseHeartBeatTimer();
    qint64 now() const;

private:
    struct Pending {
        QPointer<QObject> owner;
        bool hasOwner = false;
        Finish finish;
        Fail fail;
        qint64 sentAt = 0;
    };
    using PendingTable = std::map<qint64, Pending>;

    template <class T, class B>
    static std::function<void(const QVariant &)> memberCallback(T *owner, void (B::*member)(const QVariant &))
    {
        if (!member)
            return {};
        return [owner, member](const QVariant &v) { (owner->*member)(v); };
    }

    void onConnected();
    void onErrorOccurred();
    void onDisconnected();
    void onReadyRead();

    void dropConnection();
    void clearReadBuffer();
    // `why`: the network's error text, logged once while the server stays unreachable.
    void connectionRefused(const QString &why);
    QString endpointName() const;
    void lineTooLong(const QByteArray &head);
    PendingTable takePending();
    static void failAll(PendingTable pending);
    static bool alive(const Pending &p) { return !p.hasOwner || p.owner; }
    template <class Method, class... Args>
    void tellDelegate(Method method, Args &&...args);

    QTcpSocket *m_socket = nullptr;
    QTimer m_timer;
    bool m_timerRunning = false;
    bool m_timerPaused = false;
    bool m_automaticTimer = true;
    int m_socketTimerCount = 0;
    QPointer<QObject> m_delegate;
    QByteArray m_readCacheData;
    qsizetype m_readOffset = 0;   // bytes at the front of m_readCacheData already handed out as lines
    qsizetype m_scannedBytes = 0; // position up to which m_readCacheData holds no line end
    PendingTable m_dataArr;
    QString m_socketIp;
    quint16 m_socketPort = 0;
    qint64 m_socketTag = 0;
    qint64 m_linesRead = 0;

    Clock m_clock;
    qint64 m_connectStartedAt = 0;
    qint64 m_connectedAt = 0;
    bool m_wasConnected = false;    // the current connection object reached the connected state
    bool m_firstReadPending = false; // connected, and no line read yet
    quint64 m_generation = 0;        // grows whenever the connection object is replaced or dropped
    bool m_destroying = false;
};
