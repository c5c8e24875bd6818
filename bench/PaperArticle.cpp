// The article screens' budgets: a paper's article list of 500 rows (originals and forwarded ones,
// at the list's size 320 x 504) scrolls at 4 ms a frame or less (steps of 3, 60 and 300 points);
// the body of 3000 characters naming 49 stocks is linked and laid out in 16 ms or less; a readers
// strip of 20 friends is built in 8 ms or less.
#include "paper/ArticleReadinger.h"
#include "paper/ArticleView.h"
#include "paper/NPArticleListCells.h"
#include "paper/PaperResources.h"
#include "platform/TableView.h"

#include <QApplication>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 500;

// Serves the table as both data source and delegate. items and geometry run in parallel, one entry
// per row, and all measuring is done in the constructor, so scrolling pays for fetching and
// filling cells but not for geometryOf.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    Rows()
    {
        for (int i = 0; i < kRows; ++i) {
            NPArticleListItem item;
            // Rows 0, 3, 6 and so on are forwarded ones. The same remainder sets the text length
            // below: a forwarded row gets one sentence, an original two or three.
            item.isOriginal = i % 3 != 0;
            item.isTop = i == 0;
            item.articleTitle = QStringLiteral("浦发银行的分红与回购（第%1篇）").arg(i);
            item.articleContent = QStringLiteral("浦发银行近期走势偏强，成交温和放大，资金面有所改善。").repeated(1 + i % 3);
            item.sourceArticleView = item.isOriginal ? QString() : QStringLiteral("这篇讲得透彻，转给大家。");
            item.articleCreateTime = QStringLiteral("2026-03-09 09:26:05");
            item.reviewNum = i * 37;
            items.append(item);
            // Measured last, once the item's fields are filled in.
            geometry.append(NPArticleRows::geometryOf(item));
        }
    }
    int numberOfRowsInSection(ui::TableView *, int) override { return kRows; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override
    {
        const NPArticleListItem &item = items.at(path.row);
        // The reuse identifier and the constructor's flag both come from isOriginal, so a cell
        // handed back under an identifier has the layout this row needs. Keep the two in step.
        auto *cell = static_cast<NPArticleListCell *>(
            table->dequeueReusableCell(item.isOriginal ? NPArticleRows::OriginalId : NPArticleRows::ForwardedId));
        if (!cell)
            cell = new NPArticleListCell(item.isOriginal);
        cell->fill(item, geometry.at(path.row));
        return cell;
    }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &path) override
    {
        return geometry.at(path.row).rowHeight;
    }
    QList<NPArticleListItem> items;
    QList<NPArticleRows::Geometry> geometry;
};

// rows is declared before table and so outlives it, as the table keeps using it as source and
// delegate.
void articleListScroll(benchmark::State &state)
{
    Rows rows;
    ui::TableView table;
    table.resize(320, 504);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.reloadData();
    table.show();
    QCoreApplication::processEvents();
    const qreal step = qreal(state.range(0));
    // Read after reloadData, show and the event pass, so that it reflects the loaded rows.
    const qreal end = table.maximumContentOffset().y();
    qreal y = 0;
    for (auto _ : state) {
        y += step;
        // Past the end the list jumps back to the top: with an end of 1000 and a step of 300, y
        // goes 300, 600, 900, 0. That frame may have to fill a whole screen of rows.
        if (y > end)
            y = 0;
        table.setContentOffset(QPointF(0, y));
        QCoreApplication::processEvents();
        table.viewport()->repaint();
    }
    // Counted after the timed loop. A figure far below 500 shows that cells are being reused.
    state.counters["cells_alive"] = double(table.findChildren<ui::TableViewCell *>().size());
}

void articleBodyLayout(benchmark::State &state)
{
    QList<ArticleStock> stocks;
    QString body;
    for (int i = 0; i < 49; ++i) {
        const QString name = QStringLiteral("股票%1号").arg(i);
        // The number is padded to five digits: i = 7 gives sh600007, named 股票7号. The closing 号
        // keeps one name from being found inside another, such as 1 in 10.
        const QString code = QStringLiteral("sh6%1").arg(i, 5, 10, QLatin1Char('0'));
        stocks.append({code, name, QStringLiteral("{\"fdm\":\"%1\",\"jc\":\"%2\"}").arg(code, name)});
        body += QStringLiteral("关注%1的走势，成交温和放大，资金面有所改善。").arg(name);
    }
    // The 49 sentences come to 1264 characters, so this filler brings the body to 3000 and the cut
    // below falls in filler, never in a stock's name.
    while (body.size() < 3000)
        body += QStringLiteral("指数震荡，量能萎缩，个股分化明显；耐心等待方向选择。\n");
    body.truncate(3000);
    ArticleInfo article;
    article.articleTitle = QStringLiteral("一篇很长的复盘");
    ArticleView view(QRect(0, 64, 320, 455), nullptr);
    // Done once outside the loop, so a pass times the body text alone.
    view.viewSetData(article, true);
    for (auto _ : state) {
        view.articleContentLabelText(body, stocks);
        benchmark::DoNotOptimize(view.contentSize());
    }
}

// One strip takes the same readers on each pass, so from the second pass on the time includes
// whatever showReaders does with a strip already filled.
void readersStrip(benchmark::State &state)
{
    QList<FriendBaseItem> readers;
    for (int i = 0; i < 20; ++i) {
        FriendBaseItem f;
        f.userId = QString::number(10100 + i);
        f.name = QStringLiteral("股友%1").arg(i);
        readers.append(f);
    }
    ArticleReadinger strip;
    for (auto _ : state) {
        strip.showReaders(readers);
        benchmark::DoNotOptimize(strip.height());
    }
}

} // namespace

// The argument is the scroll step in points, read through state.range(0).
BENCHMARK(articleListScroll)->Arg(3)->Arg(60)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(articleBodyLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(readersStrip)->Unit(benchmark::kMicrosecond);
