// The live arena's game socket and game server.
//
// BM_ArenaEventLineReadAndPosted: one bar event line (a 17 with its bar, about 200 bytes) read by
// the game socket and posted to an observer that reads the value as the room does. Budget: median
// <= 0.05 ms a line.
//
// BM_ArenaWholeMatchTwoClients: the stand-in's game server plays a whole match of 60 bars at full
// speed (no pause between bars) to two game sockets of the program in the same process, from the
// login to both results. Budget: median <= 200 ms.
#include "arena/KLineArenaPublicProtocol.h"
#include "bundle/BundleData.h"
#include "arena/QMXKLineArenaSocket.h"
#include "platform/NotificationCenter.h"

#include "AccountStore.h"
#include "ArenaMatchServer.h"
#include "FriendIndexRoutes.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

// Times the live match's client side in two ways. The first feeds one fixed line straight into a
// socket, for which this subclass makes readBytes callable from outside, and counts the
// notifications that come back with a value. The second runs a server and two socket clients over
// loopback, where each client's notification handler answers the server's events and so drives the
// match from login to result. Both rely on the process-wide notification center, and the match
// advances only while spin() turns the event loop.
class FedSocket : public QMXKLineArenaSocket {
public:
    using QMXBaseSocket::readBytes;
};

void BM_ArenaEventLineReadAndPosted(benchmark::State &state)
{
    // The closing \r\n is an ordinary literal joined to the raw ones, since a raw literal would
    // keep the backslashes as characters.
    const QByteArray line = R"(17${"index":12,"stockDayData":{"stockdate":20240315,"realprice":10.52,"yesterday":10.31,)"
                            R"("todayopen":10.35,"maximum":10.66,"minimum":10.30,"volume":1283400,"fullcode":"sz000002"}})"
                            "\r\n";
    FedSocket socket;
    socket.setAutomaticTimer(false);
    QObject observer;
    qint64 read = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, DidReadDataWithKey, [&](const platform::Notification &n) {
        if (QMXKLineArenaSocket::eventObject(n))
            ++read;
    });
    for (auto _ : state)
        socket.readBytes(line);
    // One counted notification per iteration is required, so a line that posts nothing, or posts
    // no value, fails the run instead of giving a flattering time.
    if (read != state.iterations())
        state.SkipWithError("a line was not posted");
    // The handler holds references to locals of this function, so it must leave the shared center
    // before they go out of scope.
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
}
BENCHMARK(BM_ArenaEventLineReadAndPosted)->Unit(benchmark::kMicrosecond);

// One player's state: the notification handler writes it while events are processed, and the
// benchmark loop resets it and polls it.
struct Client {
    QString userId;
    QMXKLineArenaSocket socket;
    QString room;
    int bars = 0;
    bool over = false;
    bool result = false;
};

bool spin(const std::function<bool()> &done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so a result that arrives in the last slice
    // still counts as success.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void BM_ArenaWholeMatchTwoClients(benchmark::State &state)
{
    // The bundled stock list: the game server draws each match's stock from its listed shares.
    qmxInitBundleData();
    StandinServer server;
    if (!server.start()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    auto accounts = std::make_shared<AccountStore>();
    accounts->addDemoAccounts();
    friend_index::addDemoFriends(*accounts);
    SimulatedMarket::Options marketOptions;
    // A fixed seed and a clock that returns the same moment at every call keep the market's inputs
    // equal from run to run.
    marketOptions.seed = 7;
    marketOptions.alwaysOpen = true;
    marketOptions.clock = [] { return QDateTime(QDate(2026, 3, 11), QTime(7, 30), QTimeZone::utc()); };
    auto market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), marketOptions);
    ArenaMatchServer::Options options;
    options.barIntervalMs = 0;
    auto matches = installArenaMatchServer(server, accounts, market, options);

    Client a, b;
    a.userId = QStringLiteral("10001");
    b.userId = QStringLiteral("10003");
    for (Client *c : {&a, &b}) {
        accounts->openSession(c->userId);
        c->socket.setAutomaticTimer(false);
        platform::NotificationCenter::defaultCenter().addObserver(&c->socket, DidReadDataWithKey,
                                                                  [c](const platform::Notification &n) {
            // Both sockets post under the same key to one center, so without this test each client
            // would also act on the other's events.
            if (n.object != &c->socket)
                return;
            const QString key = QMXKLineArenaSocket::eventKey(n);
            const QVariantMap value = QMXKLineArenaSocket::eventObject(n).value_or(QVariantMap());
            using namespace klinearena_public;
            if (key == KA_PUBLIC_GETDATA_RANDOM11_GAME) {
                c->room = value.value(QStringLiteral("gameRoomId")).toString();
                c->socket.sendMSG(confirmMatchRequest(c->userId, c->room));
            } else if (key == KA_PUBLIC_GET_GAME_DATA) {
                // Counted before the score is built: the first bar sends 0.1, the twelfth 1.2.
                ++c->bars;
                c->socket.sendMSG(peerMessageRequest(c->userId, c->room, scoreMessage(c->userId, c->bars * 0.1)));
            } else if (key == KA_PUBLIC_PUSH_KLINEDATA_COMPLETE_RANDOM11_GAME) {
                c->over = true;
            }
            // The score goes out when the bars are complete, and again whenever a score event
            // carries "success". Only a score event without that field is taken as the result, so
            // this test must come before the branch below.
            if (key == KA_PUBLIC_PUSH_KLINEDATA_COMPLETE_RANDOM11_GAME
                || (key == KA_PUBLIC_SEND_KLINE_SCORE && value.contains(QStringLiteral("success")))) {
                c->socket.sendMSG(scoreRequest(c->userId, c->room, 3, QStringLiteral("{}"), c->bars * 0.1,
                                               QStringLiteral("jc"), QStringLiteral("fdm"), QStringLiteral("1"),
                                               QStringLiteral("2")));
            } else if (key == KA_PUBLIC_SEND_KLINE_SCORE) {
                c->result = true;
            }
        });
        c->socket.initSocketWithHost(QStringLiteral("127.0.0.1"), server.gamePort());
    }
    // Connecting is finished before the timed loop, and the same two connections then serve all
    // iterations.
    if (!spin([&] { return a.socket.isConnected() && b.socket.isConnected(); })) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        for (Client *c : {&a, &b}) {
            // Cleared before the login is sent; a result flag left from the previous match would
            // end the wait at once.
            c->bars = 0;
            c->over = c->result = false;
            c->socket.sendMSG(klinearena_public::loginRequest(c->userId));
            c->socket.sendMSG(klinearena_public::beginRandomRequest(c->userId));
        }
        if (!spin([&] { return a.result && b.result; })) {
            state.SkipWithError("the match did not end");
            return;
        }
        // An exact count, so a lost bar and a repeated one both fail the run.
        if (a.bars != 60 || b.bars != 60) {
            state.SkipWithError("not every bar arrived");
            return;
        }
    }
    state.counters["matches"] = double(matches->records().size());
}
BENCHMARK(BM_ArenaWholeMatchTwoClients)->Unit(benchmark::kMillisecond);

} // namespace
