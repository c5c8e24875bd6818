// The owner's article editor's budgets: dragging a row by its handle among 100 articles (the table
// in edit mode at 320 x 504, one mouse move and one repaint a frame, down and back up) takes 8 ms
// a frame or less; the order text of 500 articles is made in 1 ms or less.
#include "paper/MyNewspaperSetting.h"
#include "paper/MyNewspaperSettingCell.h"
#include "paper/PaperResources.h"
#include "platform/Animation.h"
#include "platform/TableView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Points the data and config directories into a temporary folder. The environment has to be set
// before initPaperResources and before any table exists, so that nothing looks up the user's real
// paths first. The dir member is constructed before the constructor's body runs, which is why the
// body can use it.
struct Home {
    Home()
    {
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        initPaperResources();
        ui::setAnimationsEnabled(false);
    }
    QTemporaryDir dir;
};

// Order numbers fall as the index rises: with count 100 the first article has "100" and the last
// has "1". Odd indexes get the title twice over, so short and long titles alternate, and only
// index 3 is a top article.
QList<NPArticleListItem> articles(int count)
{
    QList<NPArticleListItem> list;
    for (int i = 0; i < count; ++i) {
        NPArticleListItem a;
        a.paperRelArticleId = QString::number(10001 + i);
        a.sortNum = QString::number(count - i);
        a.articleTitle = QStringLiteral("第%1篇：白酒板块的估值修复还能走多远").arg(i + 1).repeated(1 + i % 2);
        a.articleCreateTime = QStringLiteral("2026-03-11 09:30:00");
        a.reviewNum = i * 37;
        a.isTop = i == 3;
        list.append(a);
    }
    return list;
}

// The editor's rows as the screen makes them.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    Rows() : items(articles(100))
    {
        // Heights are worked out once here, so a height query during the drag is only a list
        // lookup. The two lists stay parallel: heights[i] belongs to items[i].
        for (const NPArticleListItem &a : std::as_const(items))
            heights.append(MyNewspaperSetting::rowHeight(a));
    }
    int numberOfRowsInSection(ui::TableView *, int) override { return int(items.size()); }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override
    {
        // The cast holds because this data source creates no other kind of cell. A null result
        // means there is nothing to reuse yet, and a new cell is made.
        auto *cell = static_cast<MyNewspaperSettingCell *>(table->dequeueReusableCell(MyNewspaperSetting::CellIdentifier));
        if (!cell)
            cell = new MyNewspaperSettingCell;
        cell->fill(items.at(path.row), heights.at(path.row));
        return cell;
    }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &path) override { return heights.at(path.row); }
    bool canEditRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    bool canMoveRowAtIndexPath(ui::TableView *, const ui::IndexPath &) override { return true; }
    void moveRowAtIndexPath(ui::TableView *, const ui::IndexPath &from, const ui::IndexPath &to) override
    {
        // Both lists must move together or rows would be drawn with another row's height.
        // QList::move needs an existing index, so a target of 100 among 100 rows is cut to 99.
        items.move(from.row, qMin(to.row, int(items.size()) - 1));
        heights.move(from.row, qMin(to.row, int(heights.size()) - 1));
    }

    QList<NPArticleListItem> items;
    QList<int> heights;
};

void send(QWidget *target, QEvent::Type type, QPointF pos)
{
    // Qt reports a move with no causing button but the left one still held, and a release with the
    // left one as cause and none held. Without the held button a move would not read as a drag.
    QMouseEvent event(type, pos, target->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

void dragRowAmongHundred(benchmark::State &state)
{
    static Home home;
    Rows rows;
    ui::TableView table;
    table.resize(320, 504);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.reloadData();
    table.setEditing(true);
    table.show();
    // Lets the show and layout events run before the viewport's size is read below.
    QCoreApplication::processEvents();
    QWidget *viewport = table.viewport();
    const qreal x = viewport->width() - ui::TableView::moveHandleWidth / 2;
    const qreal y0 = rows.heights.first() / 2;
    send(viewport, QEvent::MouseButtonPress, QPointF(x, y0));
    qreal y = y0;
    qreal step = 6;
    for (auto _ : state) {
        y += step;
        // Turns round at the edges. With a viewport 504 high and y0 = 22, y reaches 496, passes
        // the limit of 494 and the step becomes -6; the next frame is at 490. At the top, 16 flips
        // it back to 22.
        if (y > viewport->height() - 10 || y < y0)
            step = -step;
        send(viewport, QEvent::MouseMove, QPointF(x, y));
        // repaint() paints at once, whereas update() could merge several frames into one.
        viewport->repaint();
    }
    // Ends the drag while the table and its rows still exist.
    send(viewport, QEvent::MouseButtonRelease, QPointF(x, y));
    state.counters["rows"] = double(rows.items.size());
}

void orderTextOfFiveHundred(benchmark::State &state)
{
    const QList<NPArticleListItem> list = articles(500);
    QStringList numbers;
    for (const NPArticleListItem &a : list)
        numbers << a.sortNum;
    for (auto _ : state)
        benchmark::DoNotOptimize(MyNewspaperSetting::sortText(list, numbers));
    // Counts commas plus one, so 500 pairs parted by single commas show as 500.
    state.counters["pairs"] = double(MyNewspaperSetting::sortText(list, numbers).count(QLatin1Char(',')) + 1);
}

} // namespace

BENCHMARK(dragRowAmongHundred)->Unit(benchmark::kMicrosecond);
BENCHMARK(orderTextOfFiveHundred)->Unit(benchmark::kMicrosecond);
