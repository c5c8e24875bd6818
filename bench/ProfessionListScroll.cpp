// The profession picker's list with every group open, at the picker's size (320 x 454): one frame
// is a scroll step (the content offset moves, the rows are laid out again, reused cells refilled
// with their tick and name) and a synchronous repaint. Steps: a slow drag (3 points), about one
// row (44) and a flick frame (300). Target: 4 ms a frame or less.
#include "account/SelectVocationTableView.h"
#include "bundle/BundleData.h"
#include "platform/TableViewCell.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

void professionListScroll(benchmark::State &state)
{
    qmxInitBundleData();
    SelectVocationTableView list;
    list.resize(320, 454);
    list.show();
    QCoreApplication::processEvents();
    ui::TableView &table = list;
    int rows = 0;
    for (int s = 0; s < list.itemList().size(); ++s) {
        list.rotateDiscloser(s);
        rows += table.numberOfRowsInSection(s);
    }
    QCoreApplication::processEvents();
    if (rows < 50) {
        state.SkipWithError("the bundle's professions did not load");
        return;
    }
    list.checkIfSelected(QStringLiteral("银行;教师;软件工程师;"));
    const qreal step = qreal(state.range(0));
    const qreal end = table.maximumContentOffset().y();
    qreal y = 0;
    for (auto _ : state) {
        y += step;
        if (y > end)
            y = 0;
        table.setContentOffset(QPointF(0, y));
        QCoreApplication::processEvents();
        table.viewport()->repaint();
    }
    state.counters["rows"] = rows;
    state.counters["cells_alive"] = double(list.findChildren<ui::TableViewCell *>().size());
}

} // namespace

BENCHMARK(professionListScroll)->Arg(3)->Arg(44)->Arg(300)->Unit(benchmark::kMicrosecond);
