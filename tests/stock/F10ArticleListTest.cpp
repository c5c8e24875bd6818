// The news, announcement and report lists against the stand-in's company-data server.
#include "F10TestSupport.h"

#include "market/StockNews.h"
#include "platform/TableView.h"
#include "stock/F10ArticleListView.h"
#include "stock/F10StockNewsCell.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using f10test::Reports;

// The helpers turn the page's asynchronous requests into steps a test can assert on: a request is
// started and the test waits until the reports count one more end. An end counts for failures too,
// so a true result says only that the request is over.
class F10ArticleListTest : public f10test::F10Fixture {
protected:
    // A finger pulling the list up past its end and letting go: the footer fires after the page's
    // delay, and the request goes out.
    void pullUp(F10ArticleListView &page)
    {
        ui::TableView *table = page.tableView();
        // The offset goes 80 beyond the lowest resting position before the drag end is reported,
        // so the page finds the list already past its end when the finger lifts.
        table->setContentOffset(QPointF(0, table->maximumContentOffset().y() + 80));
        page.scrollViewDidEndDragging(table, false);
    }
    bool load(F10ArticleListView &page, Reports &reports, const QString &code)
    {
        // Counted before the call, so that an end reported at any later moment is included. With 3
        // ends so far the wait is for the fourth.
        const int before = reports.ended();
        page.loadFullcode(code);
        return waitEnded(reports, before + 1);
    }
    bool pullAndWait(F10ArticleListView &page, Reports &reports)
    {
        const int before = reports.ended();
        pullUp(page);
        return waitEnded(reports, before + 1);
    }
    QStringList pagesAsked(const QString &method) const
    {
        QStringList pages;
        // The log also covers earlier loads of the same test: after a change of stock the former
        // stock's pages still stand in front.
        for (const StandinRequest &r : standin().requestLog()) {
            if (r.operation == method)
                pages << r.field(QStringLiteral("page"));
        }
        return pages;
    }
    F10StockNewsCell *visibleCell(F10ArticleListView &page, int row)
    {
        page.tableView()->scrollToRowAtIndexPath(ui::IndexPath(0, row), ui::TableView::ScrollPosition::Middle, false);
        QCoreApplication::processEvents();
        // The cast gives null when the row has no cell or one of another class, so callers assert
        // on the result before using it.
        return qobject_cast<F10StockNewsCell *>(page.tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
    }
};

TEST_F(F10ArticleListTest, NewsPageByPageUntilTheEmptyPageThenAnotherStockStartsAgain)
{
    // Declared before the page, so it is destroyed after it and the page's pointer to it stays
    // valid throughout.
    Reports reports;
    F10StockNews page(&reports);
    page.show();
    ASSERT_TRUE(load(page, reports, "sh600000"));
    EXPECT_EQ(page.newsArray().size(), 20);
    EXPECT_EQ(page.newsPage(), 1);
    const StandinRequest first = standin().lastRequest("getStockNews");
    EXPECT_EQ(first.httpMethod, "POST");
    EXPECT_EQ(first.servlet, "company");
    EXPECT_EQ(first.field("fullcode"), "sh600000");

    // The first page held 20 rows. The pulls bring 20, 5 and 0 more, so the last two totals are
    // equal and page 4 is the empty one.
    const int expectedRows[] = {40, 45, 45};
    for (int rows : expectedRows) {
        ASSERT_TRUE(pullAndWait(page, reports));
        EXPECT_EQ(page.newsArray().size(), rows);
        EXPECT_FALSE(page.refreshTableView()->bNDLoading);
    }
    EXPECT_EQ(pagesAsked("getStockNews"), QStringList({"1", "2", "3", "4"}));
    // An empty page is still a success, so the page number has moved on to 4. A failure takes it
    // back instead, as the bad replies below show.
    EXPECT_EQ(page.newsPage(), 4);
    // The empty page ended the footer in its no-data state: no loading inset is left.
    EXPECT_TRUE(qmxtest::waitFor([&] { return page.tableView()->contentInset().bottom == 0; }));
    EXPECT_TRUE(reports.failures.isEmpty());
    EXPECT_EQ(reports.starts, 4);
    EXPECT_TRUE(reports.balanced());
    EXPECT_EQ(reports.reporters.count(2), reports.reporters.size());

    // Rows keep the server's order; every item names its stock and an article address.
    const StockNews &item = page.newsArray().at(0);
    EXPECT_EQ(item.fullcode, "sh600000");
    EXPECT_EQ(item.stockname, "浦发银行");
    EXPECT_TRUE(item.details.startsWith("http://127.0.0.1:")) << item.details.toStdString();
    EXPECT_FALSE(item.company.isEmpty());

    // Another stock: page 1 again, the list emptied at once.
    ASSERT_TRUE(load(page, reports, "sz000001"));
    EXPECT_EQ(pagesAsked("getStockNews").last(), "1");
    EXPECT_EQ(standin().lastRequest("getStockNews").field("fullcode"), "sz000001");
    EXPECT_EQ(page.newsPage(), 1);
    ASSERT_EQ(page.newsArray().size(), 20);
    EXPECT_EQ(page.newsArray().first().fullcode, "sz000001");
}

TEST_F(F10ArticleListTest, TheSameStockAgainSendsNothingButScrollsToTheTop)
{
    Reports reports;
    F10StockPlacard page(&reports);
    page.show();
    ASSERT_TRUE(load(page, reports, "sh600000"));
    page.tableView()->setContentOffset(QPointF(0, 300));
    const int sent = requests("getStockPlacard");
    // Called directly instead of through load(), which would wait for the end of a request that is
    // never sent.
    page.getStockPlacard("sh600000");
    // A request that must not come cannot be waited for, so the test gives a stray one some time
    // to show up in the log.
    qmxtest::wait(100);
    EXPECT_EQ(requests("getStockPlacard"), sent);
    EXPECT_EQ(page.tableView()->contentOffset().y(), 0);
    EXPECT_EQ(page.placardArray().size(), 20);
    // An empty code does nothing at all.
    page.getStockPlacard(QString());
    EXPECT_EQ(requests("getStockPlacard"), sent);
    EXPECT_EQ(reports.starts, 1);
}

TEST_F(F10ArticleListTest, TwentyThreeReportsOverTwoPagesAndATapOnRow22)
{
    Reports reports;
    F10StockReport page(&reports);
    page.show();
    ASSERT_TRUE(load(page, reports, "sh600000"));
    ASSERT_TRUE(pullAndWait(page, reports));
    ASSERT_EQ(page.reportArray().size(), 23);
    EXPECT_EQ(pagesAsked("getStockReport"), QStringList({"1", "2"}));

    // Rows count from 0, so 22 is the last of 23 and came with the second page: 20 rows, then 3.
    F10StockNewsCell *cell = visibleCell(page, 22);
    ASSERT_NE(cell, nullptr);
    const StockNews &last = page.reportArray().at(22);
    EXPECT_EQ(cell->labelFullText(1), last.title);
    EXPECT_EQ(cell->labelFullText(2), last.date);
    EXPECT_EQ(cell->labelFullText(3), last.agency);
    EXPECT_TRUE(cell->labelWithTag(2)->isVisible());
    EXPECT_FALSE(last.agency.isEmpty());

    qmxtest::tap(cell);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !reports.taps.isEmpty(); }));
    const QVariantMap params = reports.taps.last().first;
    EXPECT_EQ(reports.taps.last().second, 2);
    // The numbers travel as texts. position is the row's index in the whole list, not within its
    // page, and page is the last one loaded.
    EXPECT_EQ(params.value("position").toString(), "22");
    EXPECT_EQ(params.value("type").toString(), "2");
    EXPECT_EQ(params.value("page").toString(), "2");
    EXPECT_EQ(params.value("fullcode").toString(), "sh600000");
    EXPECT_EQ(params.value("stockname").toString(), "浦发银行");
    // Unlike a tap on news, a tap on a report gives no title or address of its own; position and
    // urls together lead to the article.
    EXPECT_FALSE(params.contains("title"));
    EXPECT_FALSE(params.contains("url"));
    const QList<StockNews> urls = params.value("urls").value<QList<StockNews>>();
    ASSERT_EQ(urls.size(), 23);
    EXPECT_EQ(urls.at(22).title, last.title);
    EXPECT_TRUE(page.tableView()->indexPathsForSelectedRows().isEmpty());
}

TEST_F(F10ArticleListTest, ATapOnNewsCarriesTitleAndAddressAndLeavesOutWhatARowLacks)
{
    Reports reports;
    F10StockNews page(&reports);
    page.show();
    // Set before the load, so that these three objects are the first page. They hold fewer fields
    // from row to row, and even the one with neither title nor address counts as a row.
    standin().setReply("getStockNews", QJsonDocument::fromJson(R"({"success":true,"list":[
        {"newsTitle":"完整","newsContent":"http://a/1","fullcode":"sh600000","stockName":"浦发银行"},
        {"newsTitle":"无代码"},
        {"mediaName":"只有媒体"}]})").toVariant());
    ASSERT_TRUE(load(page, reports, "sh600000"));
    ASSERT_EQ(page.newsArray().size(), 3);

    const QVariantMap full = page.tapParameters(0);
    EXPECT_EQ(full.value("title").toString(), "完整");
    EXPECT_EQ(full.value("url").toString(), "http://a/1");
    EXPECT_EQ(full.value("type").toString(), "0");

    const QVariantMap partial = page.tapParameters(1);
    EXPECT_EQ(partial.value("title").toString(), "无代码");
    // contains() and not an empty value: a field the row lacks leaves no key at all in the map.
    for (const char *missing : {"url", "fullcode", "stockname"})
        EXPECT_FALSE(partial.contains(missing)) << missing;
    const QVariantMap bare = page.tapParameters(2);
    for (const char *missing : {"title", "url", "fullcode", "stockname"})
        EXPECT_FALSE(bare.contains(missing)) << missing;
    EXPECT_EQ(bare.value("position").toString(), "2");
    EXPECT_EQ(bare.value("urls").value<QList<StockNews>>().size(), 3);

    page.didSelectRowAtIndexPath(page.tableView(), ui::IndexPath(0, 2));
    ASSERT_EQ(reports.taps.size(), 1);
    EXPECT_EQ(reports.taps.first().second, 0);
    // A row outside the list taps nothing.
    page.didSelectRowAtIndexPath(page.tableView(), ui::IndexPath(0, 7));
    EXPECT_EQ(reports.taps.size(), 1);
    EXPECT_TRUE(page.tapParameters(7).isEmpty());
}

TEST_F(F10ArticleListTest, HeadlinesWithQuotesMarkupAndEmojiShowAsPlainText)
{
    Reports reports;
    F10StockNews page(&reports);
    page.show();
    ASSERT_TRUE(load(page, reports, "sh600000"));
    for (int row : {3, 5, 7, 9}) {
        SCOPED_TRACE(row);
        F10StockNewsCell *cell = visibleCell(page, row);
        ASSERT_NE(cell, nullptr);
        QLabel *title = cell->labelWithTag(1);
        // QLabel guesses the format by default and could take a headline with "<" for rich text; a
        // fixed plain format rules that out.
        EXPECT_EQ(title->textFormat(), Qt::PlainText);
        EXPECT_EQ(cell->labelFullText(1), page.newsArray().at(row).title);
    }
    EXPECT_TRUE(page.newsArray().at(3).title.contains('"'));
    EXPECT_TRUE(page.newsArray().at(5).title.contains("<20倍&")) << "a \"<\" and an \"&\" stay text";
    EXPECT_TRUE(page.newsArray().at(7).title.contains(QStringLiteral("📈")));
    // The long headline is elided to the row; the whole text stays with the label.
    F10StockNewsCell *longRow = visibleCell(page, 9);
    ASSERT_NE(longRow, nullptr);
    EXPECT_GT(page.newsArray().at(9).title.size(), 60);
    EXPECT_NE(longRow->labelWithTag(1)->text(), page.newsArray().at(9).title);
    EXPECT_EQ(longRow->labelWithTag(1)->toolTip(), page.newsArray().at(9).title);
}

TEST_F(F10ArticleListTest, BadRepliesKeepTheRowsAndReportFailuresNeverCrash)
{
    struct Case {
        const char *name;
        QByteArray body;
        int status;
        bool failure;  // reported as a failure (the page number goes back)
        int rowsAdded; // to the 20 rows held
    };
    // What matters is the root. An object whose list is missing, null or of the wrong type counts
    // as an empty page; entries that are no objects are skipped, so the mixed list adds 1 row.
    // success may be absent, but false fails the request, as do a root that is no object and the
    // HTML page with status 502.
    const Case cases[] = {
        {"list null", R"({"success":true,"list":null})", 200, false, 0},
        {"list a number", R"({"success":true,"list":5})", 200, false, 0},
        {"list of non-objects", R"({"success":true,"list":[1,"a",null,[2]]})", 200, false, 0},
        {"list mixing objects and others", R"({"list":[7,{"newsTitle":"可读"},"x"]})", 200, false, 1},
        {"no list at all", R"({"success":true})", 200, false, 0},
        {"success false", R"({"success":false,"msg":"服务维护中"})", 200, true, 0},
        {"an array root", R"([{"newsTitle":"t"}])", 200, true, 0},
        {"a scalar root", R"("text")", 200, true, 0},
        {"an HTML error page", "<html><body>502</body></html>", 502, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        standin().clearReply("getStockNews");
        Reports reports;
        F10StockNews page(&reports);
        page.show();
        ASSERT_TRUE(load(page, reports, "sh600000"));
        ASSERT_EQ(page.newsArray().size(), 20);
        standin().setReply("getStockNews", c.body, c.status);
        ASSERT_TRUE(pullAndWait(page, reports));
        EXPECT_EQ(page.newsArray().size(), 20 + c.rowsAdded);
        EXPECT_EQ(reports.failures.size(), c.failure ? 1 : 0);
        // The pull asks for page 2. On success the number stays 2 even with no rows added; on
        // failure it returns to 1, which is what makes the next pull ask for page 2 again.
        EXPECT_EQ(page.newsPage(), c.failure ? 1 : 2);
        EXPECT_FALSE(page.refreshTableView()->bNDLoading);
        EXPECT_TRUE(reports.balanced());
        // Wrapped in a QByteArray to compare the characters; == on two char pointers would compare
        // addresses.
        if (QByteArray(c.name) == "success false") {
            EXPECT_EQ(reports.failures.value(0), "服务维护中");
        }
        // After a failure the next pull asks for the same page again.
        if (c.failure) {
            standin().clearReply("getStockNews");
            ASSERT_TRUE(pullAndWait(page, reports));
            EXPECT_EQ(standin().lastRequest("getStockNews").field("page"), "2");
            EXPECT_EQ(page.newsArray().size(), 40);
        }
    }
    standin().clearReply("getStockNews");
}

TEST_F(F10ArticleListTest, UnknownAndUnsafeCodes)
{
    Reports reports;
    F10StockNews page(&reports);
    ASSERT_TRUE(load(page, reports, "sh999999"));
    EXPECT_TRUE(page.newsArray().isEmpty());
    EXPECT_TRUE(reports.failures.isEmpty());
    ASSERT_TRUE(load(page, reports, "../etc"));
    EXPECT_TRUE(page.newsArray().isEmpty());
    EXPECT_EQ(reports.failures.size(), 1);
    EXPECT_TRUE(reports.balanced());
}

} // namespace
