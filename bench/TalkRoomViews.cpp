// The issue room's views and their frame budgets: drawing the sound-wave scale of 200 floors
// (4 ms or less), one frame of dragging the selector's line (4 ms or less), one carousel move to
// the next speaker, repainted (8 ms or less), and a scroll frame through 500 comment rows, voice and
// text (4 ms or less).
#include "core/QMXWindow.h"
#include "platform/Animation.h"
#include "platform/NotificationCenter.h"
#include "platform/TableView.h"
#include "support/TableScroll.h"
#include "talk/StockTalkPlayCell.h"
#include "talk/StockTalkPlayScrolView.h"
#include "talk/StockTalkPlaySelectView.h"
#include "talk/StockTalkScaleView.h"
#include "talk/TalkResources.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Calls drawScale() directly on an image, so neither a shown window nor the event loop takes part
// in the measurement.
void BM_DrawScale200(benchmark::State &state)
{
    initTalkResources();
    StockTalkScaleView scale;
    scale.setMaxCount(200);
    // The width comes from the view's own formula and must use the same count as setMaxCount()
    // above; otherwise the canvas would not match the scale of 200 floors.
    scale.resize(int(StockTalkScaleView::getWidthByCount(200)), 118);
    QImage canvas(scale.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // The canvas is reused, so it is cleared each round; without this, translucent strokes
        // would build up over the earlier drawings. The clearing is part of the measured time.
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        scale.drawScale(p);
        // The painter must finish before the image's pixels are read on the next line.
        p.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}

// A finger on the line: each frame is one move notification and the selector's repaint.
void BM_SelectorDragFrame(benchmark::State &state)
{
    initTalkResources();
    // This switch is not tied to the selector, so it is turned on again at the end for the
    // benchmarks that run later in the same process.
    ui::setAnimationsEnabled(false);
    auto host = std::make_unique<QWidget>();
    host->resize(320, 568);
    auto *selector = new StockTalkPlaySelectView(QRect(0, 200, 320, 118), host.get());
    selector->setMaxCount(200);
    host->show();
    QCoreApplication::processEvents();
    // Takes x in the selector's content coordinates, subtracts the scroll offset and maps the
    // result into the host. With x = 100 and an offset of 40, the touch is at 60 in the selector;
    // the selector's top is at 200, so the host point is (60, 250).
    const auto post = [&](ScreenTouch::Phase phase, double x) {
        ScreenTouch t;
        t.phase = phase;
        t.point = selector->mapTo(host.get(), QPointF(x - selector->contentOffset().x(), 50));
        // Both points are equal, so a single notification carries no movement of its own; the drag
        // shows only in the change from one post to the next.
        t.previousPoint = t.point;
        // All three phases travel with the same mouse-move event type, so a receiver has to tell
        // them apart by the touch's phase.
        platform::NotificationCenter::defaultCenter().post(NScreenTouch, nullptr,
                                                          ScreenTouch::userInfo(QEvent::MouseMove, {t}));
    };
    // The drag begins 5 points to the right of the line, and x below starts from the same place,
    // so the first move is one step of 3.
    post(ScreenTouch::Began, selector->lineX() + 5);
    double x = selector->lineX() + 5;
    double step = 3;
    for (auto _ : state) {
        x += step;
        // The step changes sign at the ends of the range: moving right, x = 303 makes it -3 and
        // the next frame is back at 300.
        if (x > 300 || x < 30)
            step = -step;
        post(ScreenTouch::Moved, x);
        // repaint() paints before it returns. The loop handles no events, so a mere update() would
        // leave the painting out of the frame.
        selector->repaint();
    }
    post(ScreenTouch::Ended, x);
    ui::setAnimationsEnabled(true);
}

void BM_CarouselMove(benchmark::State &state)
{
    initTalkResources();
    auto host = std::make_unique<QWidget>();
    host->resize(320, 568);
    auto *view = new StockTalkPlayScrolView(QRect(0, 64, 320, 121), host.get());
    QList<StockTalkPlayItem> list;
    for (int i = 0; i < 5; ++i) {
        StockTalkPlayItem item;
        item.floor = i + 1;
        item.speakId = QString::number(100001 + i);
        // Five floors share three speakers in the order 20001, 20002, 20003, 20001, 20002.
        // Neighbours differ, and so do the last and the first, so every move in the loop, the wrap
        // included, lands on another speaker.
        item.userId = QString::number(20001 + i % 3);
        item.userName = QStringLiteral("嘉宾%1").arg(i % 3);
        item.updateTime = QStringLiteral("20261213091000");
        list << item;
    }
    view->setSpeakList(list);
    host->show();
    QCoreApplication::processEvents();
    int index = 0;
    for (auto _ : state) {
        // Wraps from index 4 to 0; the first timed move goes to index 1.
        index = (index + 1) % list.size();
        view->scrollToIndex(index, true);
        view->repaint();
    }
}

// 500 comments, every third one typed, the rest spoken; cells reused as the table scrolls.
struct CommentRows : ui::TableViewDataSource, ui::TableViewDelegate {
    QList<StockTalkPlayItemPtr> comments;
    // Runs parallel to comments, one height per row at the same index. The heights are worked out
    // before the table loads, so scrolling only looks them up and does not lay out text to measure
    // it.
    QList<double> heights;
    int numberOfRowsInSection(ui::TableView *, int) override { return int(comments.size()); }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &path) override { return heights.at(path.row); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override
    {
        const StockTalkPlayItemPtr &item = comments.at(path.row);
        if (item->contentType == StockTalkPlayItem::Text) {
            // The cast is unchecked. It holds as long as each cell class is queued under its own
            // identifier, which is why typed and spoken rows use separate ones.
            auto *cell = static_cast<StockTalkPlayTextCell *>(table->dequeueReusableCell(StockTalkPlayTextCell::ReuseIdentifier));
            // A null result means that no cell of this kind is free for reuse, as happens while
            // the first screen is filled.
            if (!cell)
                cell = new StockTalkPlayTextCell;
            cell->setStockTalkTextItem(item);
            return cell;
        }
        auto *cell = static_cast<StockTalkPlayCell *>(table->dequeueReusableCell(StockTalkPlayCell::ReuseIdentifier));
        if (!cell)
            cell = new StockTalkPlayCell;
        cell->setPlayItem(item);
        return cell;
    }
};

void BM_CommentRowsScroll(benchmark::State &state)
{
    initTalkResources();
    CommentRows rows;
    for (int i = 0; i < 500; ++i) {
        auto item = std::make_shared<StockTalkPlayItem>();
        item->floor = i + 1;
        item->commentId = QString::number(100001 + i);
        item->userId = QString::number(20001 + i % 7);
        item->userName = QStringLiteral("听众%1").arg(i % 7);
        // Padding to six digits supplies the leading zero: row 0 gives 20261213090000 and row 499
        // gives 20261213090499, each 14 digits long.
        item->updateTime = QStringLiteral("20261213%1").arg(90000 + i, 6, 10, QLatin1Char('0'));
        item->isMine = i % 5 == 0;
        item->second = 3 + i % 40;
        // No address: the voice rows show their still picture, nothing is fetched.
        if (i % 3 == 0) {
            item->contentType = StockTalkPlayItem::Text;
            item->faceString = QStringLiteral("<font size=16 color='#cad5d5'>第%1条：今天放量了，后面怎么走？</font>").arg(i);
        }
        rows.comments << item;
        // This has to follow the block above, because the height depends on the content type and,
        // for typed rows, on the text set there. Spoken rows share one fixed height.
        rows.heights << (item->contentType == StockTalkPlayItem::Text ? StockTalkPlayTextCell::calculateCellHeight(*item)
                                                                       : StockTalkPlayCell::RowHeight);
    }
    auto host = std::make_unique<QWidget>();
    host->resize(320, 568);
    auto *table = new ui::TableView(host.get());
    table->setGeometry(0, 0, 320, 568);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->reloadData();
    host->show();
    QCoreApplication::processEvents();
    benchsupport::scrollFrames(state, table);
    // The table was given plain pointers to the local rows object, so they are taken back before
    // the function's locals are destroyed.
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
}

} // namespace

// Registers two runs, with arguments 3 and 80. The benchmark does not read the argument itself; it
// passes its state on to scrollFrames().
BENCHMARK(BM_CommentRowsScroll)->Arg(3)->Arg(80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawScale200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectorDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CarouselMove)->Unit(benchmark::kMillisecond);
