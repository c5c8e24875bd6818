// Reading a hot-spot article: 热点新闻 → the third article, whose body is plain HTML. What the window
// shows (its backing store, as the screen would be flushed from it) has the page's own background
// between and beside the lines of the body, also after the page has been scrolled: nothing of the
// list the article came from, no line left behind by the scroll.
#include "GameRoads.h"

#include "news/BaseWebView.h"
#include "news/HotspotArticleVC.h"
#include "news/HotspotListVC.h"
#include "news/HtmlTextView.h"
#include "news/NewsPalette.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"
#include "support/BackingStore.h"
#include "support/Pixels.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QRegion>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

using namespace roads;

class HotspotArticleRoadsTest : public GameRoadFixture {
protected:

    // The part of the body that shows in the article's list now, in window coordinates, less the
    // lines of text (each line's inked extent, widened by a point): what must be page background.
    static QRegion blankOfBody(HotspotArticleVC *article, QWidget *window)
    {
        BaseWebView *view = article->textView()->webView();
        QWidget *viewport = view->viewport();
        const QRect shownList(article->tableView()->mapTo(window, QPoint(0, 0)), article->tableView()->size());
        const QRect body = QRect(viewport->mapTo(window, QPoint(0, 0)), viewport->size()).intersected(shownList);
        QRegion blank(body);
        QTextDocument *document = view->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QPointF at = document->documentLayout()->blockBoundingRect(block).topLeft();
            QTextLayout *layout = block.layout();
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QRectF ink = layout->lineAt(i).naturalTextRect().translated(at);
                const QPoint origin = viewport->mapTo(window, ink.topLeft().toPoint());
                blank -= QRect(origin, ink.size().toSize()).adjusted(-2, -2, 3, 3);
            }
        }
        return blank;
    }

    // How many of the blank pixels are not the page's background.
    int strayPixels(HotspotArticleVC *article)
    {
        const QImage shot = qmxtest::backingStore(window());
        int stray = 0;
        for (const QRect &r : blankOfBody(article, window()))
            stray += qmxtest::countPixels(shot, r.intersected(shot.rect()), [](const QColor &c) {
                return !qmxtest::isNear(c, news::colors::pageGrey, 12);
            });
        return stray;
    }
};

TEST_F(HotspotArticleRoadsTest, APlainHtmlBodyShowsThePageBackgroundBehindItsTextAlsoWhenScrolled)
{
    ASSERT_NE(homeWithMenuItem(QStringLiteral("热点新闻")), nullptr);
    auto *list = waitForTop<HotspotListVC>(QStringLiteral("HotspotListVC"));
    ASSERT_NE(list, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(waitPastWelcome(list));
    const ui::IndexPath third(0, 2);
    ui::TableViewCell *row = nullptr;
    ASSERT_TRUE(qmxtest::waitFor([&] { return (row = list->tableView()->cellForRowAtIndexPath(third)) && row->isVisible(); },
                                 kScreenMs));
    ASSERT_TRUE(list->tableData().at(2).title.contains(QStringLiteral("新基建")));
    ASSERT_EQ(list->tableData().at(2).type, HotspotArticle::PlainHtml);
    qmxtest::tap(row);

    auto *article = waitForTop<HotspotArticleVC>(QStringLiteral("HotspotArticleVC"));
    ASSERT_NE(article, nullptr) << "on " << topName().toStdString();
    ASSERT_TRUE(qmxtest::waitFor([&] { return article->refreshTableView()->isVisible() && !article->textView()->webView()->document()->isEmpty(); },
                                 kScreenMs));
    qmxtest::waitForAnimations(window(), kScreenMs);
    qmxtest::wait(100);
    ASSERT_FALSE(blankOfBody(article, window()).isEmpty());
    EXPECT_EQ(strayPixels(article), 0) << "as it opened";

    // A finger drags the page up, a little at a time, and lets it rest. It holds the page by its
    // margin, left of the body: a drag on the text would select some of it.
    ui::TableView *table = article->tableView();
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        qmxtest::drag(table, QPoint(2, 300), QPoint(2, 240), 6, 300);
        ASSERT_TRUE(qmxtest::waitFor([table] { return !table->isDecelerating() && !table->isScrollAnimating(); }, kScreenMs));
        // The scroll indicator fades out after the rest; stale pixels would stay.
        EXPECT_TRUE(qmxtest::waitFor([&] { return strayPixels(article) == 0; }, 3000)) << strayPixels(article);
    }
    EXPECT_GT(table->contentOffset().y(), 0) << "the page did not scroll";
    EXPECT_FALSE(qmxtest::screenshot(window(), QStringLiteral("road_hotspot_plain_article_scrolled")).isEmpty());
}

} // namespace
