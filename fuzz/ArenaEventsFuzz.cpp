// The live arena's game socket: a stream of event lines ("17${...}", half lines, odd separators,
// CR without LF) cut into pieces anywhere, each posted event read the way the game room reads it:
// its code, its object, the bar of a "17", the bars a "15" brings back after a lost connection, and
// the players of a "13".
//
// Input: byte 0 = seed of the cut points; the rest = the bytes the game server sends.
#include "FuzzSupport.h"

#include "arena/DrawKLine.h"
#include "arena/KLineArenaPublicParser.h"
#include "arena/QMXKLineArenaSocket.h"
#include "core/QMXBaseParserJson.h"
#include "platform/NotificationCenter.h"

#include <cstdlib>

namespace {

class FeedSocket : public QMXKLineArenaSocket {
public:
    using QMXKLineArenaSocket::QMXKLineArenaSocket;
    using QMXBaseSocket::readBytes;
};

fuzz::LoopbackServer *g_server = nullptr;

// What the room does with one event.
void readEvent(const platform::Notification &n, DrawKLine &chart)
{
    const QString key = QMXKLineArenaSocket::eventKey(n);
    const std::optional<QVariantMap> object = QMXKLineArenaSocket::eventObject(n);
    if (key.isEmpty() && object)
        abort(); // an event without a code is never posted with a value
    if (!object)
        return;
    if (key == QLatin1String("17")) {
        chart.klineArenaParserJsonForOne(object->value(QStringLiteral("stockDayData")));
        fuzz::keep(QMXBaseParserJson::integerParser(*object, QStringLiteral("index")));
    } else if (key == QLatin1String("15")) {
        chart.klineArenaParserJsonForLost(object->value(QStringLiteral("klist")));
    } else {
        KLineArenaPublicParser parser;
        for (const QVariant &player : QMXBaseParserJson::arrayParser(*object, QStringLiteral("plist")))
            fuzz::keep(parser.parserKLineArenaPublicUser(player));
        fuzz::keep(QMXBaseParserJson::stringParser(*object, QStringLiteral("gameRoomId")));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    g_server = new fuzz::LoopbackServer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray stream = fuzz::bytes(data + 1, size - 1);
    {
        DrawKLine chart(QRect(0, 0, 320, 240));
        FeedSocket socket;
        socket.setAutomaticTimer(false);
        platform::NotificationCenter::defaultCenter().addObserver(&socket, DidReadDataWithKey,
                                                                  [&](const platform::Notification &n) {
            if (n.object == &socket)
                readEvent(n, chart);
        });
        socket.initSocketWithHost(QStringLiteral("127.0.0.1"), g_server->port());
        if (!fuzz::waitFor([&] { return socket.isConnected(); }))
            abort(); // loopback must connect
        fuzz::feedInPieces(stream, data[0], [&](const QByteArray &piece) {
            socket.readBytes(piece);
            return !socket.isClosed();
        });
        platform::NotificationCenter::defaultCenter().removeObserver(&socket);
    }
    g_server->settle();
    return 0;
}
