// The comment list's budgets: 500 comments (text with faces and voice rows mixed, at the list's
// size 320 x 459) scroll at 4 ms a frame or less (steps of 3, 60 and 300 points); the first markup
// of a comment with 20 faces is made in 1 ms or less.
#include "support/TableScroll.h"

#include "bundle/BundleData.h"
#include "paper/NPArticleCommentCell.h"
#include "paper/NPArticleCommentList.h"
#include "paper/PaperResources.h"
#include "platform/ActionSheet.h"
#include "platform/Animation.h"
#include "platform/TableView.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Sizes the two lists and is also the row count given to the table, so a row index stays valid in
// both.
constexpr int kComments = 500;

// Held as a function static by each benchmark: the library may call a benchmark function several
// times, and the set-up then runs on the first call while the directory lasts until the process
// ends.
struct Home {
    Home()
    {
        // Both variables are set before the two init calls, so that paths looked up from there on
        // lead into the temporary directory.
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
        qmxInitBundleData();
        initPaperResources();
        ui::setAnimationsEnabled(false);
    }
    QTemporaryDir dir;
};

QString twentyFaces()
{
    QString text;
    for (int i = 0; i < 20; ++i)
        text += QStringLiteral("涨[微笑]");
    return text;
}

// The list's rows as the screen makes them: markup made once, heights measured by the screen.
class Comments : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    Comments()
    {
        // The screen's view is loaded before the first rowHeight call below.
        screen.loadViewIfNeeded();
        for (int i = 0; i < kComments; ++i) {
            ArticleReviewItem item;
            item.articleReviewId = QString::number(30000 + i);
            item.userId = QString::number(10100 + i % 7);
            item.userName = QStringLiteral("股友%1").arg(i % 7);
            item.replyTime = QStringLiteral("20260311093000");
            // One row in four is a voice: i = 7 is a voice of length 10, while i = 8 is text with
            // the sentence three times. A text row leaves type empty, which is how
            // cellForRowAtIndexPath tells the two apart.
            if (i % 4 == 3) {
                item.type = QStringLiteral("voice");
                item.voiceLength = QString::number(3 + i % 50);
            } else {
                item.reViewContent = QStringLiteral("这只票走得稳[微笑]，回调就是机会。").repeated(1 + i % 3);
            }
            items.append(item);
            // Measured on the stored copy, not on the local item, so anything rowHeight keeps in
            // it stays with the row.
            heights.append(screen.rowHeight(items.last()));
        }
    }
    int numberOfRowsInSection(ui::TableView *, int) override { return kComments; }
    ui::TableViewCell *cellForRowAtIndexPath(ui::TableView *table, const ui::IndexPath &path) override
    {
        const ArticleReviewItem &item = items.at(path.row);
        const bool voice = !item.type.isEmpty();
        // voice picks both the identifier and the constructor's flag, so a reused cell is of the
        // right kind for fill. A new cell is made when the table has none to hand back.
        auto *cell = static_cast<NPArticleCommentCell *>(
            table->dequeueReusableCell(voice ? NPArticleCommentCell::VoiceIdentifier : NPArticleCommentCell::TextIdentifier));
        if (!cell)
            cell = new NPArticleCommentCell(voice);
        cell->fill(item);
        return cell;
    }
    qreal heightForRowAtIndexPath(ui::TableView *, const ui::IndexPath &path) override { return heights.at(path.row); }

    // Used for measuring alone; the table that scrolls is a separate one, made in
    // commentListScroll.
    NPArticleCommentList screen;
    QList<ArticleReviewItem> items;
    QList<int> heights;
};

void commentListScroll(benchmark::State &state)
{
    static Home home;
    // Declared before the table so that it outlives it. Building the 500 items and their heights
    // happens here, ahead of the timed frames.
    Comments rows;
    ui::TableView table;
    table.resize(320, 459);
    table.setDataSource(&rows);
    table.setDelegate(&rows);
    table.reloadData();
    table.show();
    QCoreApplication::processEvents();
    benchsupport::scrollFrames(state, &table);
}

void firstMarkupOfTwentyFaces(benchmark::State &state)
{
    static Home home;
    const QString text = twentyFaces();
    for (auto _ : state)
        benchmark::DoNotOptimize(NPArticleCommentList::commentMarkup(text));
    // The markup is made once more outside the timed loop to count its images; 20 means that each
    // face became one.
    state.counters["faces"] = double(NPArticleCommentList::commentMarkup(text).count(QStringLiteral("<img")));
}

} // namespace

BENCHMARK(commentListScroll)->Arg(3)->Arg(60)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(firstMarkupOfTwentyFaces)->Unit(benchmark::kMicrosecond);
