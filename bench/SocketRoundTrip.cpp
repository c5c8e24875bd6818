// One quote request over the line socket on loopback: the body is written with its message
// number, a minimal quote server answers a home-screen quote reply of five codes, and the socket
// reads the line, decodes the JSON and calls the finish callback. Budget: median <= 1 ms.
//
// The server is a few lines of its own so that the measurement is the client's: it answers the
// heartbeat and echoes each message number with a prepared reply.
#include "net/QMXBaseSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

const QString kBody = QStringLiteral("/?method=findHomeStock&fdms=sh000001%2Csz399001%2Csh600000%2Csz000001%2Csh601318"
                                     "&isRun=&uniqkeyid=0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D");

// A home-screen reply: five short quotes and "isRun", about 1.3 KB.
QByteArray homeReply()
{
    QByteArray json = "{";
    const char *const codes[] = {"sh000001", "sz399001", "sh600000", "sz000001", "sh601318"};
    for (const char *code : codes) {
        json += QByteArray("\"") + code + "\":{\"fdm\":\"" + code + "\",\"dm\":\"" + QByteArray(code).mid(2)
            + "\",\"jc\":\"\xe6\xb5\xa6\xe5\x8f\x91\xe9\x93\xb6\xe8\xa1\x8c\",\"zjcj\":10.52,\"zrsp\":10.31,"
              "\"jrkp\":10.33,\"zgcj\":10.6,\"zdcj\":10.28,\"cjsl\":123456700,\"cjje\":1298765432.5,"
              "\"amt\":0.21,\"rate\":2.04,\"date\":\"20140307\",\"time\":\"150003\"},";
    }
    return json + "\"isRun\":true}";
}

class QuoteEchoServer : public QTcpServer {
public:
    QuoteEchoServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = nextPendingConnection()) {
                connect(client, &QTcpSocket::readyRead, client, [this, client] {
                    while (client->canReadLine()) {
                        const QByteArray line = client->readLine();
                        const qsizetype at = line.lastIndexOf("msgId=");
                        const QByteArray id = at < 0 ? QByteArray("0") : line.mid(at + 6).trimmed();
                        client->write(id == "0" ? QByteArray("0${}\r\n") : id + '$' + m_reply + "\r\n");
                    }
                });
            }
        });
    }

private:
    const QByteArray m_reply = homeReply();
};

bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void BM_SocketRoundTrip(benchmark::State &state)
{
    QuoteEchoServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        state.SkipWithError("the quote server cannot listen");
        return;
    }
    QMXBaseSocket socket;
    socket.initSocketWithHost(QStringLiteral("127.0.0.1"), server.serverPort());
    if (!runUntil([&] { return socket.isConnected() && socket.linesRead() > 0; }, 5000)) {
        state.SkipWithError("no connection");
        return;
    }

    qint64 answers = 0;
    qint64 failures = 0;
    QEventLoop loop;
    for (auto _ : state) {
        bool done = false;
        socket.sendMSG(
            kBody, nullptr,
            [&](const QVariant &answer) {
                answers += answer.toMap().size() > 5;
                done = true;
                loop.quit();
            },
            [&](const QVariant &) {
                ++failures;
                done = true;
                loop.quit();
            });
        if (!done)
            loop.exec();
    }
    if (failures)
        state.SkipWithError("a request failed");
    state.counters["answers"] = double(answers);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SocketRoundTrip)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
