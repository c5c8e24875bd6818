// The quotation grid with 500 rows takes a quote update (every tenth price moves, so those rows
// start their change tint) and repaints. One step is setAllShowData plus a synchronous repaint of
// the whole grid. Target: 8 ms or less per step.
#include "market/GridRows.h"
#include "toolkit/QMXVHTableView.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

QList<StockMaxChangeAmt> makeRows(int count, int round)
{
    QList<StockMaxChangeAmt> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        StockMaxChangeAmt r;
        r.fdm = QStringLiteral("sh%1").arg(600000 + i);
        r.jc = QStringLiteral("股票%1").arg(i);
        r.zjcj = 10.0f + float(i % 50) + (i % 10 == 0 ? 0.01f * float(round) : 0.0f);
        r.rate = float((i % 21) - 10) / 3.0f;
        r.rate5m = QStringLiteral("0.%1").arg(i % 10);
        r.amt = QStringLiteral("0.%1").arg(i % 100);
        r.peratio = QStringLiteral("12.3");
        r.turn = QStringLiteral("1.25");
        r.cjsl = 1000000LL * (i + 1);
        r.market = 12345678LL + i;
        r.amp = QStringLiteral("2.5");
        rows << r;
    }
    return rows;
}

void quoteUpdate(benchmark::State &state)
{
    QMXVHTableView grid(QRect(0, 0, 320, 504));
    grid.show();
    QuoteGridRows rows(&grid);
    rows.setAllShowData(makeRows(500, 0));
    QCoreApplication::processEvents();
    std::vector<QList<StockMaxChangeAmt>> updates;
    for (int round = 1; round <= 8; ++round)
        updates.push_back(makeRows(500, round));
    size_t next = 0;
    int tinted = 0;
    for (auto _ : state) {
        rows.setAllShowData(updates[next]);
        grid.repaint();
        next = (next + 1) % updates.size();
        tinted = 0;
        for (int i = 0; i < grid.rowCount(); ++i)
            tinted += grid.isRowTinted(i) ? 1 : 0;
    }
    state.counters["tinted_rows"] = tinted;
}

} // namespace

BENCHMARK(quoteUpdate)->Unit(benchmark::kMillisecond);
