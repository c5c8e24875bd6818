#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

class QTcpServer;

// Shared set-up of the fuzz programs.
namespace fuzz {

// Once per process, from LLVMFuzzerInitialize: the tests' environment (tests/support/
// TestEnvironment.h: a temporary home removed at exit, the offscreen platform), a QApplication,
// and Qt's messages silenced (warnings about damaged input are expected by the thousand; fatal
// messages still abort).
void initApplication(int *argc, char ***argv);

// The temporary home folder of this process.
QString homePath();

// The input as bytes (deep copy: the fuzzer's buffer must not outlive the call).
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as text, read as UTF-8 the way the program reads what it receives.
inline QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Runs the event loop until `done` answers true; false when it has not after `timeoutMs`.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000);

// Hands `stream` on in pieces of 1 to 64 bytes, the cut points drawn from a small generator that
// `seed` starts, so that one input byte picks where the stream breaks. Stops early when `feed`
// answers false (the reader closed its connection).
void feedInPieces(const QByteArray &stream, quint8 seed, const std::function<bool(const QByteArray &)> &feed);

// The loopback server the socket programs connect their socket to: it listens on 127.0.0.1 (at a
// free port) and only accepts; what the socket reads is handed to it directly.
class LoopbackServer {
public:
    LoopbackServer(); // aborts when it cannot listen
    ~LoopbackServer();
    quint16 port() const;
    QTcpServer &server() { return *m_server; }
    // Once the socket under test is gone: its deferred deletions, then the server's side of every
    // connection it made.
    void settle();

private:
    QTcpServer *m_server;
};

// Keeps a result alive, so that the compiler cannot drop the work that made it.
template <class T>
inline void keep(const T &value)
{
    asm volatile("" : : "g"(&value) : "memory");
}

} // namespace fuzz
