// The quote socket's line reader: an answer stream cut into pieces anywhere, fed to a connected
// socket that awaits a few requests.
//
// Input: byte 0 = how many requests are awaited (low 3 bits) and whether a tick runs after the
// stream (bit 3); byte 1 = seed of the cut points; the rest = the bytes the server sends.
#include "FuzzSupport.h"

#include "core/QMXBaseParserJson.h"
#include "net/QMXBaseSocket.h"

#include <cstdlib>

namespace {

class FeedSocket : public QMXBaseSocket {
public:
    using QMXBaseSocket::QMXBaseSocket;
    using QMXBaseSocket::readBytes;
};

fuzz::LoopbackServer *g_server = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    g_server = new fuzz::LoopbackServer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int requests = data[0] & 7;
    const bool tickAfter = data[0] & 8;
    const QByteArray stream = fuzz::bytes(data + 2, size - 2);

    qint64 fakeNow = 0;
    int ends[8] = {};
    qsizetype sink = 0;
    {
        FeedSocket socket;
        socket.setAutomaticTimer(false);
        socket.setClock([&fakeNow] { return fakeNow; });
        socket.initSocketWithHost(QStringLiteral("127.0.0.1"), g_server->port());
        if (!fuzz::waitFor([&] { return socket.isConnected(); }))
            abort(); // loopback must connect

        for (int i = 0; i < requests; ++i) {
            socket.sendMSG(QStringLiteral("/stock/quote?fdm=sh60000%1").arg(i), nullptr,
                           [&ends, &sink, i](const QVariant &answer) {
                               ++ends[i];
                               // Read the answer as a quote screen would.
                               QMXBaseParserJson parser(answer);
                               sink += parser.stringParser(QStringLiteral("fdm")).size();
                               sink += QMXBaseParserJson::arrayParser(answer, QStringLiteral("list")).size();
                           },
                           [&ends, i](const QVariant &failure) {
                               ++ends[i];
                               if (QMXBaseParserJson::boolParser(failure, QStringLiteral("success")))
                                   abort();
                           });
        }

        fuzz::feedInPieces(stream, data[1], [&](const QByteArray &piece) {
            socket.readBytes(piece);
            return !socket.isClosed();
        });
        if (tickAfter) {
            fakeNow += QMXBaseSocket::kRequestTimeoutMs;
            socket.onHeartBeatTimer();
        }
    }
    // The socket is gone: every request has ended, each exactly once.
    for (int i = 0; i < requests; ++i) {
        if (ends[i] != 1)
            abort();
    }
    volatile qsizetype keep = sink;
    (void)keep;
    // The socket's connection objects are deleted later; let them go now.
    g_server->settle();
    return 0;
}
