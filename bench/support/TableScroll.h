#pragma once

// The frame loop of the list scroll benchmarks: each iteration moves the table's content offset by
// the benchmark's argument (back to the top past the end), lets the table lay out and refill its
// reused cells, and repaints it at once. Counts the rows of `section` and the cells alive.
#include "platform/TableView.h"
#include "platform/TableViewCell.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace benchsupport {

inline void scrollFrames(benchmark::State &state, ui::TableView *table, int section = 0)
{
    const qreal step = qreal(state.range(0));
    const qreal end = table->maximumContentOffset().y();
    qreal y = 0;
    for (auto _ : state) {
        y += step;
        if (y > end)
            y = 0;
        table->setContentOffset(QPointF(0, y));
        QCoreApplication::processEvents();
        table->viewport()->repaint();
    }
    state.counters["rows"] = table->numberOfRowsInSection(section);
    state.counters["cells_alive"] = double(table->findChildren<ui::TableViewCell *>().size());
}

} // namespace benchsupport
