#pragma once

// The scroll loop of the list benchmarks: each iteration is one frame, the content offset moved by
// the benchmark's argument (points), the rows laid out again, reused cells refilled, and the
// viewport repainted at once. At the end it starts again from the top.
#include "platform/TableView.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace benchscroll {

inline void scrollFrames(benchmark::State &state, ui::TableView *table)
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
}

} // namespace benchscroll
