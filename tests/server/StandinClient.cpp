#include "StandinClient.h"

#include "PushStandin.h"
#include "support/WidgetHelpers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>

#if defined(__SANITIZE_ADDRESS__)
#define QMX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a preprocessor without __has_feature cannot parse the call, even
// behind a defined() on the same line.
#define QMX_TEST_ASAN 1
#endif
#endif

#ifdef QMX_TEST_ASAN
#include <cstddef>
// The sanitizer runtime's count of the bytes its allocator has handed out and not taken back
// (freed memory waiting in its quarantine not included).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace standintest {

// The condition is not asked again once it has answered true, so callers may collect incoming
// bytes inside it.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    // The limit only stops a hung test: it grows with the machine's load, as qmxtest::waitFor's.
    const QDeadlineTimer deadline(qint64(timeoutMs * qmxtest::loadFactor()));
    QTimer tick; // wakes the wait below when nothing else does
    // Without this timer the wait for events could sleep past the deadline; with it both checks
    // are repeated about every 20 ms.
    tick.start(20);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // processEvents does not delete objects given to deleteLater, so their events are sent by
        // hand; otherwise they would pile up during long tests and count as heap in use.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

qint64 heapInUse()
{
#ifdef QMX_TEST_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    // mallinfo2 counts in size_t, where the older mallinfo has int fields that overflow on a large
    // heap.
    return qint64(mallinfo2().uordblks);
#endif
}

QString standinProgram()
{
    // QMX_STANDIN_RELPATH must be a string literal, as it is joined to the slash at compile time.
    // The path is known only once the application object exists.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" QMX_STANDIN_RELPATH);
}

QList<int> takeAnswers(QByteArray &buffer)
{
    QList<int> statuses;
    qsizetype at = 0;
    while (true) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n", at);
        // An answer whose headers or body are still incomplete stays in the buffer for the next
        // call. One without Content-Length stops the walk too, with all that follows it.
        if (headerEnd < 0)
            break;
        const QByteArray headers = buffer.mid(at, headerEnd - at);
        qsizetype length = -1;
        for (const QByteArray &line : headers.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (length < 0 || buffer.size() < headerEnd + 4 + length)
            break;
        // In "HTTP/1.1 200 OK" the status begins at offset 9.
        statuses << headers.mid(9, 3).toInt();
        // With the headers ending at 40 and a length of 5, the next answer starts at 49: the blank
        // line takes 4 bytes.
        at = headerEnd + 4 + length;
    }
    buffer.remove(0, at);
    return statuses;
}

bool RawHttp::connectToServer(int timeoutMs)
{
    // Bytes and state of an earlier connection are dropped, so the same object can connect again.
    m_buffer.clear();
    m_socket.abort();
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    return spinUntil([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs);
}

// Only one request may be under way at a time: the buffer is taken to begin with this request's
// answer.
HttpAnswer RawHttp::request(const QByteArray &method, const QByteArray &target, const QByteArray &body,
                            int timeoutMs, const QByteArray &contentType)
{
    QByteArray out = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!body.isEmpty())
        out += "Content-Type: " + contentType + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
    out += "\r\n" + body;
    m_socket.write(out);

    HttpAnswer answer;
    qsizetype headerEnd = -1;
    qsizetype length = -1;
    const auto complete = [&] {
        // Reading comes before the look at the socket's state, so bytes that arrived together with
        // the close still count.
        m_buffer += m_socket.readAll();
        if (headerEnd < 0) {
            headerEnd = m_buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return false;
            answer.headers = m_buffer.left(headerEnd);
            answer.status = answer.headers.mid(9, 3).toInt();
            for (const QByteArray &line : answer.headers.split('\n'))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
        }
        // Without a length the body ends when the server closes the connection.
        if (length < 0)
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        return m_buffer.size() >= headerEnd + 4 + length;
    };
    // On a timeout the bytes received so far stay in the buffer until connectToServer clears it.
    if (!spinUntil(complete, timeoutMs))
        return HttpAnswer();
    if (length < 0)
        length = m_buffer.size() - (headerEnd + 4);
    answer.body = m_buffer.mid(headerEnd + 4, length);
    m_buffer.remove(0, headerEnd + 4 + length);
    return answer;
}

bool waitForClosed(QTcpSocket &socket, int timeoutMs)
{
    return spinUntil(
        [&] {
            // What arrives is thrown away, so a caller who needs the last bytes must read them
            // first.
            socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        },
        timeoutMs);
}

bool PushDevice::registerAt(quint16 port, const QByteArray &hexToken, int timeoutMs)
{
    m_socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!spinUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs))
        return false;
    m_socket.write("REG " + hexToken + "\r\n");
    // "OK" may come in pieces, so a whole line is awaited; anything after it stays in the socket
    // for takePayloads.
    if (!spinUntil([this] { return m_socket.canReadLine(); }, timeoutMs))
        return false;
    return m_socket.readLine().trimmed() == "OK";
}

QList<QVariantMap> PushDevice::takePayloads(PushStandin &push, const QString &userId, int timeoutMs)
{
    // Marks differ from device to device: another device of the account passes this one by.
    static int marks = 0;
    const QString mark = QStringLiteral("mark %1").arg(++marks);
    push.sendTo(userId, {{QStringLiteral("mark"), mark}});
    QList<QVariantMap> payloads;
    bool marked = false;
    spinUntil(
        [&] {
            m_buffer += m_socket.readAll();
            qsizetype end;
            // Reading stops at this call's mark; later lines stay in the buffer for the next call.
            while (!marked && (end = m_buffer.indexOf('\n')) >= 0) {
                const QVariantMap payload = QJsonDocument::fromJson(m_buffer.left(end).trimmed()).toVariant().toMap();
                m_buffer.remove(0, end + 1);
                // If one device's call sent mark 1 to both devices of an account, the other
                // device's call with mark 2 meets mark 1 first and drops it.
                if (payload.value(QStringLiteral("mark")) == mark)
                    marked = true;
                else if (!payload.contains(QStringLiteral("mark")))
                    payloads << payload;
            }
            return marked;
        },
        timeoutMs);
    EXPECT_TRUE(marked) << "the push line did not bring the mark to " << userId.toStdString();
    return payloads;
}

} // namespace standintest
