// One tick of the market ranking screen: the reply of a 30-row window as JSON text, decoded by the
// HTTP layer's decoder, read into list rows by the paging window, handed to the grid's row store
// (which tints the rows whose price moved) and the grid repainted at once. Every other reply
// moves a third of the prices, so the tints start as they do while the market trades.
//
// Target: 4 ms or less per tick.
#include "market/GridRows.h"
#include "market/QuoteListWindow.h"
#include "net/YajlJson.h"
#include "toolkit/QMXVHTableView.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

QByteArray rankingReply(int round)
{
    QByteArray text = "{\"maxList\":[";
    for (int i = 0; i < QuoteListWindow::kLength; ++i) {
        if (i)
            text += ',';
        const QByteArray dm = QByteArray::number(600000 + i * 7);
        const double close = 5.0 + (i * 37 % 400) / 10.0 + (i % 3 == 0 ? 0.01 * (round % 2) : 0.0);
        const double rate = 10.0 - i * 0.3;
        text += "{\"fdm\":\"sh" + dm + "\",\"dm\":\"" + dm + "\",\"jc\":\"\xe6\xb5\xa6\xe5\x8f\x91\xe9\x93\xb6\xe8\xa1\x8c\","
                "\"zjcj\":" + QByteArray::number(close, 'f', 2) + ",\"cjsl\":" + QByteArray::number(1000000LL + i * 1337LL) +
                ",\"rate\":" + QByteArray::number(rate, 'f', 2) + ",\"amt\":\"" + QByteArray::number(close * rate / 100, 'f', 2) +
                "\",\"rate5m\":\"0.3" + QByteArray::number(i % 10) + "\",\"peratio\":\"12.34\",\"turn\":\"1.2" +
                QByteArray::number(i % 10) + "\",\"market\":" + QByteArray::number(12345678LL + i) +
                ",\"zrsp\":" + QByteArray::number(close / (1 + rate / 100), 'f', 2) + ",\"jrkp\":" +
                QByteArray::number(close, 'f', 2) + ",\"zgcj\":" + QByteArray::number(close * 1.02, 'f', 2) +
                ",\"zdcj\":" + QByteArray::number(close * 0.97, 'f', 2) + ",\"date\":\"20240701\"}";
    }
    text += "],\"isRun\":true}";
    return text;
}

void BM_RankingTick(benchmark::State &state)
{
    QMXVHTableView grid(QRect(0, 0, 320, 568 - 64 - 44));
    grid.show();
    QuoteGridRows rows(&grid);
    QuoteListWindow window;
    const QByteArray replies[2] = {rankingReply(0), rankingReply(1)};
    QCoreApplication::processEvents();
    int next = 0;
    int tinted = 0;
    for (auto _ : state) {
        QVariant decoded;
        YajlJson::decode(replies[next], &decoded);
        rows.setAllShowData(window.takeReply(decoded.toMap()));
        grid.repaint();
        next = 1 - next;
        tinted = 0;
        for (int i = 0; i < grid.rowCount(); ++i)
            tinted += grid.isRowTinted(i) ? 1 : 0;
    }
    state.counters["tinted_rows"] = tinted;
}

} // namespace

BENCHMARK(BM_RankingTick)->Unit(benchmark::kMillisecond);
