// The push line of chat messages: the device's connection (SocketRemoteNotifications) registered
// with the loopback server, then fed what a push server sends ("OK", JSON payload lines, other
// lines, half lines, CR without LF, overlong lines) cut into pieces anywhere. Every payload that
// comes out is read the way the root controller reads a push: its type and level, the topic of a
// chat push and the alert of its banner.
//
// Input: byte 0 = seed of the cut points; the rest = the bytes the push server sends.
#include "FuzzSupport.h"

#include "core/QMXBaseParserJson.h"
#include "platform/SocketRemoteNotifications.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <cstdlib>

namespace {

class FeedDevice : public platform::SocketRemoteNotifications {
public:
    using SocketRemoteNotifications::SocketRemoteNotifications;
    using SocketRemoteNotifications::readBytes;
};

fuzz::LoopbackServer *g_server = nullptr;

void readPayload(const QVariantMap &payload)
{
    if (payload.isEmpty())
        return;
    fuzz::keep(QMXBaseParserJson::intParser(payload, QStringLiteral("msgLevel")));
    const QString type = QMXBaseParserJson::stringParser(payload, QStringLiteral("msgType"));
    if (type != QLatin1String("ch"))
        return;
    const QVariantMap params = QMXBaseParserJson::dictionaryParser(payload, QStringLiteral("params"));
    fuzz::keep(QMXBaseParserJson::stringParser(params, QStringLiteral("chatTopicId")));
    const QVariantMap aps = QMXBaseParserJson::dictionaryParser(payload, QStringLiteral("aps"));
    fuzz::keep(QStringLiteral("新消息 - %1").arg(QMXBaseParserJson::stringParser(aps, QStringLiteral("alert"))));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initApplication(argc, argv);
    g_server = new fuzz::LoopbackServer;
    // The device token is made once; later connections reuse it.
    fuzz::keep(platform::SocketRemoteNotifications::deviceToken());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray stream = fuzz::bytes(data + 1, size - 1);
    int answers = 0;
    {
        FeedDevice device(QStringLiteral("127.0.0.1"), g_server->port());
        QObject::connect(&device, &platform::RemoteNotifications::notificationReceived,
                         [](const QVariantMap &payload, platform::AppState) { readPayload(payload); });
        device.registerForRemoteNotifications(nullptr, [&answers](const platform::RemoteRegistration &registration) {
            ++answers;
            if (!registration.ok())
                abort(); // only the server's "OK" answers, and then with the token
        });
        // Connected once the registration line has reached the server.
        QTcpSocket *peer = nullptr;
        if (!fuzz::waitFor([&] {
                if (!peer && g_server->server().hasPendingConnections())
                    peer = g_server->server().nextPendingConnection();
                return peer && peer->canReadLine();
            }))
            abort(); // loopback must connect
        if (!peer->readLine().startsWith("REG "))
            abort();
        fuzz::feedInPieces(stream, data[0], [&](const QByteArray &piece) {
            device.readBytes(piece);
            // A registered device that is no longer registered has dropped its connection (an
            // overlong line); it would only come back later, on a new connection.
            return answers == 0 || device.isRegistered();
        });
        if (answers > 1)
            abort(); // one registration asked for, one answer
        peer->abort();
        delete peer;
    }
    g_server->settle();
    return 0;
}
