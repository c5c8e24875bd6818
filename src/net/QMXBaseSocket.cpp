#include "net/QMXBaseSocket.h"

#include "net/ServerReachability.h"
#include "net/YajlJson.h"
#include "platform/NotificationCenter.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QTcpSocket>
#include <QUrl>

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
const QByteArray kHeartbeatLine = QByteArrayLiteral("/?msgId=0");
const QByteArray kHeartbeatAnswer = QByteArrayLiteral("0${}");

// Every connection notification names the socket that posts it, so that an observer can tell the
// game socket's from the quote socket's.
void post(QMXBaseSocket *socket, const QString &name, const QVariantMap &userInfo = {})
{
    platform::NotificationCenter::defaultCenter().post(name, socket, userInfo);
}

// The message number at the start of an answer line, after any heartbeat answers glued in front
// of it: the digits before the first "$". -1 when the line does not start that way.
qint64 leadingMessageNumber(const QByteArray &line, qsizetype *payloadStart)
{
    qsizetype pos = 0;
    while (line.mid(pos, kHeartbeatAnswer.size()) == kHeartbeatAnswer)
        pos += kHeartbeatAnswer.size();
    const qsizetype dollar = line.indexOf('$', pos);
    if (dollar <= pos || dollar - pos > 18)
        return -1;
    qint64 number = 0;
    for (qsizetype i = pos; i < dollar; ++i) {
        const char c = line.at(i);
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    // "012" is not the text of message 12.
    if (line.at(pos) == '0' && dollar - pos > 1)
        return -1;
    if (payloadStart)
        *payloadStart = dollar + 1;
    return number;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

// The answers are read like HTTP replies: an object or an array; anything else reads as null.
QVariant decodeAnswer(const QByteArray &payload)
{
    return YajlJson::decodeContainer(payload);
}

} // namespace

QMXBaseSocket::QMXBaseSocket(QObject *parent)
    : QObject(parent)
{
    m_timer.setInterval(kTickIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &QMXBaseSocket::onHeartBeatTimer);
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    m_clock = [elapsed] { return elapsed->elapsed(); };
}

QMXBaseSocket::~QMXBaseSocket()
{
    // Callbacks run below may use this object; it then behaves as a closed socket that cannot
    // reconnect any more.
    m_destroying = true;
    ++m_generation;
    dropConnection();
    m_timer.stop();
    m_timerRunning = false;
    failAll(takePending());
}

void QMXBaseSocket::setClock(Clock clock)
{
    if (clock)
        m_clock = std::move(clock);
}

void QMXBaseSocket::setAutomaticTimer(bool on)
{
    m_automaticTimer = on;
    if (!on)
        m_timer.stop();
    else if (m_timerRunning)
        m_timer.start();
}

qint64 QMXBaseSocket::now() const
{
    return m_clock();
}

QVariant QMXBaseSocket::failureAnswer()
{
    return QVariantMap{{QStringLiteral("success"), false}};
}

bool QMXBaseSocket::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool QMXBaseSocket::isConnecting() const
{
    if (!m_socket)
        return false;
    const auto state = m_socket->state();
    return state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState;
}

void QMXBaseSocket::initSocketWithHost(const QString &host, quint16 port)
{
    m_socketIp = host;
    m_socketPort = port;
    reconnect();
}

template <class Method, class... Args>
void QMXBaseSocket::tellDelegate(Method method, Args &&...args)
{
    if (auto *delegate = dynamic_cast<QMXSocketDelegate *>(m_delegate.data()))
        (delegate->*method)(std::forward<Args>(args)...);
}

void QMXBaseSocket::startHeartBeatTimer()
{
    m_timerRunning = true;
    m_timerPaused = false;
    if (m_automaticTimer)
        m_timer.start();
}

void QMXBaseSocket::pauseHeartBeatTimer()
{
    // The ticks go on for the connect and first-read time-outs; only the idle count holds.
    if (m_timerRunning)
        m_timerPaused = true;
}

void QMXBaseSocket::dropConnection()
{
    if (!m_socket)
        return;
    QTcpSocket *old = m_socket;
    m_socket = nullptr;
    old->disconnect(this);
    old->abort();
    // We may be inside one of its signals, even in our own destructor (an owner's callback may
    // delete us): it must outlive that signal, so it no longer dies with us.
    old->setParent(nullptr);
    old->deleteLater();
    m_wasConnected = false;
    m_firstReadPending = false;
}

QMXBaseSocket::PendingTable QMXBaseSocket::takePending()
{
    PendingTable pending;
    pending.swap(m_dataArr);
    return pending;
}

void QMXBaseSocket::failAll(PendingTable pending)
{
    // The records are ours now: an owner may close, reconnect or even delete the socket from its
    // fail callback without disturbing the rest.
    for (auto &entry : pending) {
        const Pending &p = entry.second;
        if (p.fail && alive(p))
            p.fail(failureAnswer());
    }
}

void QMXBaseSocket::cancelRequests(const QObject *owner)
{
    for (auto it = m_dataArr.begin(); it != m_dataArr.end();) {
        if (it->second.hasOwner && it->second.owner == owner)
            it = m_dataArr.erase(it);
        else
            ++it;
    }
}

void QMXBaseSocket::reconnect()
{
    if (m_destroying)
        return;
    if (!m_timerRunning)
        startHeartBeatTimer();
    ++m_generation;
    dropConnection();
    clearReadBuffer();
    PendingTable pending = takePending();

    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &QMXBaseSocket::onConnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &QMXBaseSocket::onErrorOccurred);
    connect(m_socket, &QTcpSocket::disconnected, this, &QMXBaseSocket::onDisconnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &QMXBaseSocket::onReadyRead);
    m_connectStartedAt = now();
    if (m_socketIp.isEmpty() || m_socketPort == 0)
        connectionRefused(QStringLiteral("no host and port configured"));
    else
        m_socket->connectToHost(m_socketIp, m_socketPort);

    // Failed last, so that a fail callback that sends again finds the new attempt under way
    // instead of starting yet another one.
    failAll(std::move(pending));
}

void QMXBaseSocket::close()
{
    ++m_generation;
    dropConnection();
    m_timer.stop();
    m_timerRunning = false;
    m_timerPaused = false;
    m_socketTimerCount = 0;
    clearReadBuffer();
    failAll(takePending());
}

QString QMXBaseSocket::endpointName() const
{
    QUrl url;
    url.setScheme(QStringLiteral("tcp"));
    url.setHost(m_socketIp);
    url.setPort(m_socketPort);
    return url.toString();
}

void QMXBaseSocket::connectionRefused(const QString &why)
{
    ServerReachability::shared().failed(endpointName(), why);
    m_socketTimerCount = kIdleCountAfterRefusedStart;
    QPointer<QMXBaseSocket> self(this);
    post(this, DidConnectionRefused);
    if (self)
        tellDelegate(&QMXSocketDelegate::didConnectionRefused);
}

void QMXBaseSocket::onConnected()
{
    ServerReachability::shared().answered(endpointName());
    m_wasConnected = true;
    m_firstReadPending = true;
    m_connectedAt = now();
    m_socketTimerCount = 0;
    QPointer<QMXBaseSocket> self(this);
    sendMSG(QString());
    if (!self)
        return;
    post(this, DidConnectToHost);
    if (self)
        tellDelegate(&QMXSocketDelegate::didConnectToHost);
}

void QMXBaseSocket::onErrorOccurred()
{
    if (!m_socket)
        return;
    if (!m_wasConnected) {
        // Qt reports a connection that cannot be made (refused, unknown host, unreachable) as an
        // error of the attempt; the object stays, unconnected, for the next try.
        connectionRefused(m_socket->errorString());
        return;
    }
    const QString error = m_socket->errorString();
    m_socketTimerCount = kIdleCountAfterDisconnect;
    QPointer<QMXBaseSocket> self(this);
    post(this, WillDisconnectFailed, {{FailedErrorString, error}});
    if (self)
        tellDelegate(&QMXSocketDelegate::willDisconnectFailed, error);
}

void QMXBaseSocket::onDisconnected()
{
    if (!m_wasConnected)
        return;
    m_wasConnected = false;
    m_firstReadPending = false;
    m_socketTimerCount = kIdleCountAfterDisconnect;
    clearReadBuffer();
    QPointer<QMXBaseSocket> self(this);
    failAll(takePending());
    if (!self)
        return;
    post(this, DidASDidDisconnect);
    if (self)
        tellDelegate(&QMXSocketDelegate::didASDidDisconnect);
}

void QMXBaseSocket::onHeartBeatTimer()
{
    if (!m_timerRunning || m_destroying)
        return;
    QPointer<QMXBaseSocket> self(this);
    const qint64 t = now();

    PendingTable expired;
    for (auto it = m_dataArr.begin(); it != m_dataArr.end();) {
        if (t - it->second.sentAt >= kRequestTimeoutMs) {
            expired.insert(m_dataArr.extract(it++));
        } else {
            ++it;
        }
    }
    failAll(std::move(expired));
    if (!self || !m_timerRunning)
        return;

    // A connection time-out uses up the tick: the count it sets is the one the next ticks run from.
    if (isConnecting() && t - m_connectStartedAt >= kConnectTimeoutMs) {
        // The attempt is abandoned like one that could not be made; the object stays.
        m_socket->abort();
        connectionRefused(QStringLiteral("no connection within %1 ms").arg(kConnectTimeoutMs));
        return;
    }
    if (m_firstReadPending && isConnected() && t - m_connectedAt >= kFirstReadTimeoutMs) {
        m_firstReadPending = false;
        m_socket->abort();
        onDisconnected(); // in case abort() did not report it
        return;
    }

    if (m_timerPaused)
        return;
    const int count = m_socketTimerCount++;
    if (count >= kIdleTicksBeforeAction - 1) {
        if (isConnected())
            sendMSG(QString());
        else if (!isConnecting())
            reconnect();
        if (!self)
            return;
        m_socketTimerCount = 0;
    }
}

void QMXBaseSocket::writeLine(const QByteArray &line)
{
    if (!isConnected())
        return;
    m_socket->write(line + kLineEnd);
    m_socketTimerCount = 0;
}

void QMXBaseSocket::sendMSG(const QString &text)
{
    if (m_destroying)
        return;
    if (!isConnected()) {
        if (!isConnecting())
            reconnect();
        return;
    }
    if (text.isEmpty()) {
        writeLine(kHeartbeatLine);
        return;
    }
    ++m_socketTag;
    writeLine(text.toUtf8() + "&msgId=" + QByteArray::number(m_socketTag));
}

void QMXBaseSocket::sendMSG(const QString &body, QObject *owner, Finish finish, Fail fail)
{
    m_delegate = owner;
    Pending record;
    record.owner = owner;
    record.hasOwner = owner != nullptr;
    record.finish = std::move(finish);
    record.fail = std::move(fail);

    if (!isConnected() || m_destroying) {
        QPointer<QMXBaseSocket> self(this);
        if (record.fail && alive(record))
            record.fail(failureAnswer());
        if (self)
            sendMSG(body); // reconnects unless an attempt is under way; the text is dropped
        return;
    }
    const qint64 before = m_socketTag;
    sendMSG(body);
    if (m_socketTag == before) {
        // The writer sent nothing we can match an answer to.
        if (record.fail && alive(record))
            record.fail(failureAnswer());
        return;
    }
    record.sentAt = now();
    m_dataArr[m_socketTag] = std::move(record);
}

void QMXBaseSocket::onReadyRead()
{
    if (!m_socket)
        return;
    readBytes(m_socket->readAll());
}

void QMXBaseSocket::clearReadBuffer()
{
    m_readCacheData.clear();
    m_readOffset = 0;
    m_scannedBytes = 0;
}

void QMXBaseSocket::readBytes(const QByteArray &bytes)
{
    QPointer<QMXBaseSocket> self(this);
    const quint64 generation = m_generation;
    m_readCacheData += bytes;

    // Lines are taken by moving m_readOffset forward; the consumed bytes leave the buffer once,
    // when no complete line is left, so a burst of many lines costs one pass over the bytes.
    while (true) {
        const qsizetype from = qMax(m_readOffset, m_scannedBytes - 1);
        const qsizetype end = m_readCacheData.indexOf(kLineEnd, from);
        if (end < 0) {
            m_readCacheData.remove(0, m_readOffset);
            m_readOffset = 0;
            m_scannedBytes = m_readCacheData.size();
            // One byte of slack: a CR at the very end may still become a line end.
            if (m_readCacheData.size() > kMaxLineBytes + 1)
                lineTooLong(m_readCacheData.left(64));
            return;
        }
        const QByteArray line = m_readCacheData.mid(m_readOffset, end - m_readOffset);
        m_readOffset = end + kLineEnd.size();
        m_scannedBytes = m_readOffset;
        if (line.size() > kMaxLineBytes) {
            lineTooLong(line.left(64));
            return;
        }
        m_firstReadPending = false;
        ++m_linesRead;
        didReadLine(line);
        if (!self || m_generation != generation)
            return;
        startHeartBeatTimer();
        m_socketTimerCount = 0;
    }
}

void QMXBaseSocket::lineTooLong(const QByteArray &head)
{
    // Whoever this line answers fails first; then the connection is reset, which fails the rest.
    const qint64 number = leadingMessageNumber(head, nullptr);
    if (number > 0) {
        auto it = m_dataArr.find(number);
        if (it != m_dataArr.end()) {
            PendingTable one;
            one.insert(m_dataArr.extract(it));
            QPointer<QMXBaseSocket> self(this);
            const quint64 generation = m_generation;
            failAll(std::move(one));
            if (!self || m_generation != generation)
                return;
        }
    }
    reconnect();
}

void QMXBaseSocket::didReadLine(const QByteArray &line)
{
    qsizetype payloadStart = 0;
    const qint64 number = leadingMessageNumber(line, &payloadStart);
    if (number <= 0)
        return; // a heartbeat answer, or nothing we can match to a request
    auto it = m_dataArr.find(number);
    if (it == m_dataArr.end())
        return;
    Pending record = std::move(it->second);
    m_dataArr.erase(it);
    if (!alive(record))
        return;

    const QByteArray payload = line.mid(payloadStart);
    if (payload.trimmed().isEmpty() || !isUtf8(line)) {
        if (record.fail)
            record.fail(failureAnswer());
        return;
    }
    if (record.finish)
        record.finish(decodeAnswer(payload));
}
