#pragma once

// Small clients of the stand-in for its own tests: raw HTTP over one kept-alive connection, line
// sockets, and a way to wait that does not sleep between events (thousands of round trips).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QVariantMap>

#include <functional>

class PushStandin;

namespace standintest {

// Runs the event loop until `done` answers true or `timeoutMs` passed; answers `done`.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 5000);

// Bytes of heap in use now (what the sanitizer's allocator or malloc has handed out).
qint64 heapInUse();

// The qmx-standin program beside the test program.
QString standinProgram();

struct HttpAnswer {
    int status = 0;     // 0: no complete answer
    QByteArray headers; // the status line and headers
    QByteArray body;
};

// Takes the complete answers (sized by Content-Length) off the front of `buffer`; answers their
// statuses.
QList<int> takeAnswers(QByteArray &buffer);

// One HTTP/1.1 connection to 127.0.0.1, kept alive between requests.
class RawHttp {
public:
    explicit RawHttp(quint16 port) : m_port(port) {}
    bool connectToServer(int timeoutMs = 5000);
    // Sends `method target` and waits for the whole answer (its body sized by Content-Length, or
    // ended by the server closing the connection). A body goes as a form unless `contentType` says
    // otherwise.
    HttpAnswer request(const QByteArray &method, const QByteArray &target, const QByteArray &body = {},
                       int timeoutMs = 10000, const QByteArray &contentType = "application/x-www-form-urlencoded");
    HttpAnswer get(const QByteArray &target, int timeoutMs = 10000) { return request("GET", target, {}, timeoutMs); }
    QTcpSocket &socket() { return m_socket; }

private:
    quint16 m_port;
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

// Waits until `socket` is closed by the other side (or already is).
bool waitForClosed(QTcpSocket &socket, int timeoutMs);

// A device on the stand-in's push line (PushStandin): it registers its token and reads the
// payloads the server writes to it.
class PushDevice {
public:
    // Connects to the push line on `port` and registers `hexToken`; true once it answered "OK".
    bool registerAt(quint16 port, const QByteArray &hexToken, int timeoutMs = 5000);
    // What the server wrote to this device before it writes it a mark now: `push` writes
    // {"mark":…} to every device of `userId` (this one's account) after whatever it wrote them
    // before, and the line keeps the order. Marks are never among the payloads answered; a device
    // whose mark does not come answers what came and fails the test.
    QList<QVariantMap> takePayloads(PushStandin &push, const QString &userId, int timeoutMs = 5000);

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

} // namespace standintest
