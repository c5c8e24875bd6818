// One tick of the index screen's A-share hot page: the reply of its three lists (6 gainers,
// 6 risers, 5 plates) as JSON text, decoded by the HTTP layer's decoder, read into rows, sorted
// and the three tables repainted at once. Every other reply reorders the rows.
//
// Target: 4 ms or less per tick.
#include "net/YajlJson.h"
#include "stock/IndexAHotPage.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

QByteArray hotRows(int count, int round, bool plates)
{
    QByteArray text = "[";
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ',';
        const QByteArray dm = QByteArray::number(600000 + i * 11);
        const double rate = 10.0 - ((i + round) % count) * 0.7;
        text += "{\"fdm\":\"" + (plates ? "bk" + QByteArray::number(i) : "sh" + dm) + "\",\"dm\":\"" + dm +
                "\",\"jc\":\"\xe6\xb5\xa6\xe5\x8f\x91\xe9\x93\xb6\xe8\xa1\x8c\",\"zjcj\":" +
                QByteArray::number(10.0 + i, 'f', 2) + ",\"rate\":" + QByteArray::number(rate, 'f', 2) +
                ",\"rate5m\":\"" + QByteArray::number(rate / 10, 'f', 2) +
                "\",\"ljc\":\"\xe4\xb8\xad\xe5\x9b\xbd\xe5\xb9\xb3\xe5\xae\x89\",\"lfdm\":\"sh601318\",\"cjsl\":123456}";
    }
    return text + "]";
}

QByteArray hotReply(int round)
{
    return "{\"maxList_hzarate\":" + hotRows(6, round, false) + ",\"maxList_hzarate5m\":" + hotRows(6, round + 1, false) +
           ",\"maxList_bkrate\":" + hotRows(5, round, true) + ",\"isRun\":false}";
}

void BM_IndexHotTick(benchmark::State &state)
{
    IndexAHotPage page(nullptr);
    page.move(0, 0);
    page.show();
    const QByteArray replies[2] = {hotReply(0), hotReply(3)};
    QCoreApplication::processEvents();
    int next = 0;
    for (auto _ : state) {
        QVariant decoded;
        YajlJson::decode(replies[next], &decoded);
        page.hotPageFinish(decoded);
        page.repaint();
        next = 1 - next;
    }
    state.counters["rows"] = double(page.rateArray().size() + page.speedArray().size() + page.plateArray().size());
}

} // namespace

BENCHMARK(BM_IndexHotTick)->Unit(benchmark::kMillisecond);
