// The cost of one HTTP request on loopback, as a screen pays it: the query text built with the
// common fields, the GET sent through the shared queue, the stand-in's reply (a 20-row list of
// about 4 KB) decoded with yajl and handed to the owner's finish callback. The queue's 0.1 s pacing
// before each send is a deliberate wait, not overhead, and is turned off here. Reports the median
// and the 90th percentile of the single round trips.
#include "net/HttpBase.h"
#include "net/HttpQueue.h"
#include "net/QMXBaseManager.h"
#include "platform/Keychain.h"
#include "server/StandinServer.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

class Receiver : public QObject {
public:
    QEventLoop *loop = nullptr;
    int rows = 0;
    void onDone(const QVariant &reply)
    {
        rows = int(reply.toMap().value(QStringLiteral("list")).toList().size());
        loop->quit();
    }
    void onFail(const QMXHttpError &) { loop->quit(); }
};

QVariantMap twentyRows()
{
    QVariantList list;
    for (int i = 0; i < 20; ++i)
        list.append(QVariantMap{{"fdm", QStringLiteral("sh%1").arg(600000 + i)},
                                {"jc", QString::fromUtf8("浦发银行")},
                                {"zjcj", 10.0 + i * 0.01},
                                {"zdf", QStringLiteral("1.25")},
                                {"cjl", 1394412345678LL + i},
                                {"time", QStringLiteral("20140307150003")},
                                {"content", QString(80, QLatin1Char('x'))}});
    return {{"success", true}, {"isRun", true}, {"list", list}};
}

void BM_HttpRoundTrip(benchmark::State &state)
{
    auto previous = platform::Keychain::setInstance(std::make_unique<platform::MemoryKeychain>());
    StandinServer server;
    if (!server.start()) {
        state.SkipWithError("the stand-in could not start");
        return;
    }
    server.setReply(QStringLiteral("getFriendList"), twentyRows());
    HttpQueue::shared().setSendDelay(0);
    QMXBaseManager manager;
    HttpBase *http = manager.pellumHttpBase();
    const QString url = QStringLiteral("http://127.0.0.1:%1/qmx/user/friend.do").arg(server.httpPort());
    Receiver receiver;
    std::vector<double> ms;
    QElapsedTimer clock;

    for (auto _ : state) {
        clock.start();
        QEventLoop loop;
        receiver.loop = &loop;
        const QString params = manager.fetchUrlParam({{QStringLiteral("method"), QStringLiteral("getFriendList")},
                                                      {QStringLiteral("page"), 1},
                                                      {QStringLiteral("name"), QString::fromUtf8("股友")}});
        http->doHttpGETForJson(url, params, &receiver, &Receiver::onDone, &Receiver::onFail);
        loop.exec();
        ms.push_back(clock.nsecsElapsed() / 1e6);
        if (receiver.rows != 20)
            state.SkipWithError("wrong reply");
        server.clearRequestLog();
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    }
    HttpQueue::shared().setSendDelay(HttpQueue::kSendDelayMs);
    platform::Keychain::setInstance(std::move(previous));
}
BENCHMARK(BM_HttpRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2000);

} // namespace
