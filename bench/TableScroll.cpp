// Scrolling a 10,000-row table: one step is setting the content offset, the cell layout it causes
// and processing the events that follow (the repaint). Counters report how many cells exist.
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QCoreApplication>
#include <QLabel>

#include <benchmark/benchmark.h>

namespace {

class StockRows : public ui::TableViewDataSource {
public:
    int created = 0;

    int numberOfRowsInSection(ui::TableView *, int) override { return 10000; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &ip) override
    {
        ui::TableViewCell *cell = table->dequeueReusableCell(QStringLiteral("stock"));
        if (!cell) {
            cell = new ui::TableViewCell(ui::TableViewCell::Style::Subtitle, QStringLiteral("stock"));
            cell->setAccessoryType(ui::TableViewCell::AccessoryType::DisclosureIndicator);
            ++created;
        }
        cell->textLabel()->setText(QStringLiteral("股票 %1").arg(600000 + ip.row));
        cell->detailTextLabel()->setText(QStringLiteral("%1.%2%").arg(ip.row % 10).arg(ip.row % 100));
        return cell;
    }
};

void scrollSteps(benchmark::State &state)
{
    StockRows rows;
    ui::TableView table;
    table.resize(320, 568);
    table.setDataSource(&rows);
    table.show();
    QCoreApplication::processEvents();

    const qreal step = qreal(state.range(0));
    const qreal end = table.maximumContentOffset().y();
    qreal y = 0;
    qsizetype mostVisible = 0;
    for (auto _ : state) {
        y += step;
        if (y > end)
            y = 0;
        table.setContentOffset(QPointF(0, y));
        QCoreApplication::processEvents();
        mostVisible = qMax(mostVisible, table.visibleCells().size());
    }
    state.counters["cells_alive"] = double(table.findChildren<ui::TableViewCell *>().size());
    state.counters["cells_created"] = rows.created;
    state.counters["cells_visible_max"] = double(mostVisible);
}

} // namespace

// Step sizes: a slow drag, one row, a fast flick frame.
BENCHMARK(scrollSteps)->Arg(3)->Arg(44)->Arg(300)->Unit(benchmark::kMicrosecond);
