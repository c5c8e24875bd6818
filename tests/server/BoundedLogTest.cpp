// The stand-in keeps only its recent requests: thousands of them leave its memory where it was.
#include "StandinClient.h"

#include "server/GameSocketServer.h"
#include "server/QuoteSocketServer.h"
#include "server/RecentLog.h"
#include "server/StandinServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace standintest;

namespace {

constexpr int kWarmUp = 1500;    // more than a log keeps: every log is full after it
constexpr int kRequests = 10000;
// Growth allowed over 10,000 requests of about 1 KB each: a log that kept them all would grow by
// more than ten times this.
constexpr qint64 kAllowedGrowth = 2 * 1024 * 1024;

const QByteArray kPad(1000, 'p');

QByteArray numbered(int i)
{
    return QByteArray::number(i).rightJustified(6, '0');
}

// Sends `count` requests numbered from `first` to one port of the server and waits for every answer.
using Sender = std::function<bool(StandinServer &, int first, int count)>;

// Several connections at once, each sending its next request when its answer is in; the last
// request goes alone, so that it is the newest in the log.
bool sendHttp(StandinServer &server, int first, int count)
{
    constexpr int kConnections = 8;
    const int last = first + count - 1;
    const auto request = [](int i) {
        return "GET /qmx/user/friend.do?method=getFriendList&n=" + numbered(i) + "&pad=" + kPad
            + " HTTP/1.1\r\nHost: h\r\n\r\n";
    };
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<QByteArray> buffers(kConnections);
    int next = first, answered = 0, refused = 0;
    for (int c = 0; c < kConnections; ++c) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket *socket = sockets.back().get();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket, c] {
            buffers[c] += socket->readAll();
            for (const int status : takeAnswers(buffers[c])) {
                ++answered;
                refused += status == 200 ? 0 : 1;
                if (next < last)
                    socket->write(request(next++));
            }
        });
        socket->connectToHost(QStringLiteral("127.0.0.1"), server.httpPort());
    }
    if (!spinUntil([&] {
            return std::all_of(sockets.begin(), sockets.end(),
                               [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; });
        }))
        return false;
    for (int c = 0; c < kConnections && next < last; ++c)
        sockets[c]->write(request(next++));
    if (!spinUntil([&] { return answered == count - 1; }, 120000))
        return false;
    sockets[0]->write(request(last));
    return spinUntil([&] { return answered == count; }) && refused == 0;
}

// Lines go out in one write; answers are counted as they come.
bool sendLines(quint16 port, const std::function<QByteArray(int)> &line, int first, int count)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return false;
    QByteArray all;
    for (int i = first; i < first + count; ++i)
        all += line(i) + "\r\n";
    socket.write(all);
    qsizetype answers = 0;
    return spinUntil(
        [&] {
            answers += socket.readAll().count("\r\n");
            return answers >= count;
        },
        60000);
}

bool sendQuotes(StandinServer &server, int first, int count)
{
    return sendLines(
        server.quotePort(),
        [](int i) { return "/?method=findHomeStock&fdms=sh600000&n=" + numbered(i) + "&pad=" + kPad + "&msgId=1"; },
        first, count);
}

bool sendGame(StandinServer &server, int first, int count)
{
    return sendLines(
        server.gamePort(), [](int i) { return "/?event=12&n=" + numbered(i) + "&pad=" + kPad; }, first, count);
}

} // namespace

// One port per test, so that the three run side by side.
struct PortCase {
    const char *port;
    Sender send;
    // The size of its logs, and the number field of the newest request they hold.
    std::function<qsizetype(StandinServer &)> logSize;
    std::function<QString(StandinServer &)> newest;
};

const PortCase kPorts[] = {
    {"HTTP", sendHttp, [](StandinServer &s) { return s.requestLog().size(); },
     [](StandinServer &s) { return s.requestLog().last().field("n"); }},
    {"quote", sendQuotes, [](StandinServer &s) { return s.quoteServer()->requests().size(); },
     [](StandinServer &s) { return s.quoteServer()->requests().last().field("n"); }},
    {"game", sendGame, [](StandinServer &s) { return s.gameServer()->requests().size(); },
     [](StandinServer &s) { return s.gameServer()->requests().last().field("n"); }},
};

class StandinBoundedLogPort : public ::testing::TestWithParam<int>
{
};

TEST_P(StandinBoundedLogPort, MemoryStaysFlatOverTenThousandRequests)
{
    const PortCase &c = kPorts[GetParam()];
    StandinServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    // Measured once the connection is gone on both sides.
    const auto settledHeap = [] {
        spinUntil([] { return false; }, 300);
        return heapInUse();
    };
    ASSERT_TRUE(c.send(server, 0, kWarmUp)) << c.port;
    const qint64 before = settledHeap();
    ASSERT_TRUE(c.send(server, kWarmUp, kRequests)) << c.port;
    const qint64 growth = settledHeap() - before;
    EXPECT_LT(growth, kAllowedGrowth) << c.port << ": " << growth << " bytes more";

    // The log still answers what tests ask: the newest requests, the latest last.
    EXPECT_LE(c.logSize(server), StandinServer::kLogEntries) << c.port;
    EXPECT_GT(c.logSize(server), 100) << c.port;
    EXPECT_EQ(c.newest(server), QString::fromLatin1(numbered(kWarmUp + kRequests - 1))) << c.port;
}

INSTANTIATE_TEST_SUITE_P(Ports, StandinBoundedLogPort, ::testing::Range(0, int(std::size(kPorts))),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return std::string(kPorts[info.param].port);
                         });

TEST(StandinBoundedLog, KeepsTheNewestWithinEntriesAndBytes)
{
    RecentLog<int> log(3, 100);
    for (int i = 1; i <= 5; ++i)
        log.append(i, 10);
    EXPECT_EQ(log.toList(), QList<int>({3, 4, 5}));
    EXPECT_EQ(log.bytes(), 30);
    log.append(6, 81); // over the bytes: the oldest go until it fits
    EXPECT_EQ(log.toList(), QList<int>({5, 6}));
    log.append(7, 500); // alone over the bytes: still the newest is kept
    EXPECT_EQ(log.toList(), QList<int>({7}));
    EXPECT_EQ(log.bytes(), 500);
    log.clear();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(log.bytes(), 0);
}
