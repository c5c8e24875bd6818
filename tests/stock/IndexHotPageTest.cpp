// The A-share hot page and the index details against the stand-in: the rows asked for by screen
// height, sorting, taps, the refresh while the market runs, failures and malformed replies.
#include "IndexPagesSupport.h"

#include "QuoteSocketServer.h"

#include "market/StockInformation.h"
#include "net/QMXBaseSocket.h"
#include "net/QuoteSocketConnection.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/Window.h"
#include "stock/IndexAHotPage.h"
#include "stock/IndexDetailsViewController.h"

#include <QLabel>
#include <QPushButton>

#include <QTest>

#include <gtest/gtest.h>

using namespace indexpagestest;

namespace {

// The same name keys the canned replies, the HTTP request log and the operation of a socket
// request, so both transports can be checked against one constant.
const QString kHot = QStringLiteral("findIndexAHot");
const QString kIndexDetail = QStringLiteral("findIndexDetail");

// The first two characters of fdm are the market, and mid(2) drops them: "sh600000" gives dm
// "600000". The change goes out as a number and rate5m as text, so a reply carries both kinds.
QVariantMap hotRow(const char *fdm, const char *jc, double rate, const char *rate5m)
{
    const QString code = QString::fromLatin1(fdm);
    return {{"fdm", code}, {"dm", code.mid(2)}, {"jc", QString::fromUtf8(jc)}, {"zjcj", 10.0 + rate},
            {"rate", rate}, {"rate5m", QString::fromLatin1(rate5m)}};
}

// ljc and lfdm describe the plate's leading stock. The tap test expects them back as stockName and
// fullcode.
QVariantMap plateRow(const char *id, const char *jc, double rate, const char *ljc, const char *lfdm)
{
    return {{"fdm", QString::fromLatin1(id)}, {"jc", QString::fromUtf8(jc)}, {"rate", rate},
            {"ljc", QString::fromUtf8(ljc)}, {"lfdm", QString::fromLatin1(lfdm)}};
}

// Gainers, risers and plates out of order.
QVariantMap hotReply(int plates, bool isRun)
{
    // plates must stay within 0 to 5, the length of the two arrays below.
    QVariantList platesList;
    const char *names[] = {"银行", "券商", "保险", "煤炭", "钢铁"};
    const double rates[] = {1.5, 3.2, -0.4, 2.1, 0.7};
    // Ids follow the unsorted position. 券商 with 3.2 sits at index 1, so the plate that sorts to
    // the top carries the id "bk1", not "bk0".
    for (int i = 0; i < plates; ++i)
        platesList.append(plateRow(QString("bk%1").arg(i).toLatin1().constData(), names[i], rates[i], "浦发银行",
                                   "sh600000"));
    // The two stock lists need different sort keys. Gainers ordered by rate5m would start with
    // 中国平安 (0.5) instead of 万科A (10.0), and risers ordered by rate would start with 宁德时代 (4.0)
    // instead of 五粮液 (2.5), so a mixed-up key shows in the order.
    return {{"success", true},
            {"maxList_hzarate", QVariantList{hotRow("sh600000", "浦发银行", 5.1, "0.1"), hotRow("sz000001", "平安银行", 9.9, "0.3"),
                                             hotRow("sh600036", "招商银行", 7.0, "0.2"), hotRow("sz000002", "万科A", 10.0, "0.0"),
                                             hotRow("sh601318", "中国平安", 6.2, "0.5")}},
            {"maxList_hzarate5m", QVariantList{hotRow("sh600519", "贵州茅台", 1.0, "0.8"), hotRow("sz000858", "五粮液", 2.0, "2.5"),
                                               hotRow("sh600030", "中信证券", 3.0, "-0.2"), hotRow("sz300750", "宁德时代", 4.0, "1.1")}},
            {"maxList_bkrate", platesList},
            {"isRun", isRun}};
}

// Reduces rows to their names in list order, so that one comparison checks both the content and
// the sorting.
QStringList names(const QList<StockMaxChangeAmt> &rows)
{
    QStringList list;
    for (const StockMaxChangeAmt &r : rows)
        list << r.jc;
    return list;
}

class IndexHotPageTest : public IndexPagesFixture {
protected:
    void SetUp() override
    {
        IndexPagesFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function. This check stops here
        // too, before anything is built on a half-made fixture.
        ASSERT_FALSE(HasFatalFailure());
        holder = std::make_unique<RecordingHolder>();
    }
    void TearDown() override
    {
        // The page was given a raw pointer to the holder, so it has to go first.
        page.reset();
        holder.reset();
        IndexPagesFixture::TearDown();
    }
    // Makes the page (on a window of `height` points when given) and waits for its first load.
    void makePage(int height = 0)
    {
        // The page is not handed the height, so the window must exist before it is built. Without
        // a height the current window stays. Nothing is fetched here: the load starts with
        // beganAHot(), and the caller waits with loaded().
        if (height > 0)
            window = std::make_unique<ui::Window>(QSize(320, height));
        page = std::make_unique<IndexAHotPage>(holder.get());
    }
    // finishes is a running total on the holder, not a count per fetch. Tests that keep one page
    // ask for 1, 2, 3 and so on, while loops that build a new page set the total back to 0 first.
    bool loaded(int finishes) const
    {
        return qmxtest::waitFor([&] { return holder->finishes >= finishes; }, 5000);
    }

    // Members are destroyed in reverse order, so even without TearDown the page goes before the
    // window and the holder.
    std::unique_ptr<RecordingHolder> holder;
    std::unique_ptr<ui::Window> window;
    std::unique_ptr<IndexAHotPage> page;
};

TEST_F(IndexHotPageTest, RowsAskedForFollowTheScreenHeight)
{
    // The expected numbers hang together. The page is 113 points shorter than the screen (480
    // gives 367, 568 gives 455), and a stock table is 40 points per row (5 rows give 200, 6 give
    // 240). The socket and HTTP plate counts differ only on the two taller screens.
    const struct {
        int height;
        int rate, rate5m, plateSocket, plateHttp;
        int pageHeight, stockTableHeight;
    } cases[] = {{480, 5, 5, 3, 3, 367, 200}, {568, 6, 6, 5, 4, 455, 240}, {667, 6, 6, 5, 4, 554, 240}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.height);
        // The counts are checked first as a plain calculation without a page, then again below as
        // the fields of the real request.
        const IndexAHotPage::RowCounts counts = IndexAHotPage::rowCountsForScreenHeight(c.height);
        EXPECT_EQ(counts.rate, c.rate);
        EXPECT_EQ(counts.rate5m, c.rate5m);
        EXPECT_EQ(counts.plateSocket, c.plateSocket);
        EXPECT_EQ(counts.plateHttp, c.plateHttp);

        makePage(c.height);
        // The page places itself two page widths to the right, 2 x 320 = 640.
        EXPECT_EQ(page->geometry(), QRect(640, 0, 320, c.pageHeight));
        EXPECT_EQ(page->tvRate()->height(), c.stockTableHeight);
        // The plate view has to end exactly at the bottom of the page, so it takes up whatever
        // height the rest leaves.
        EXPECT_EQ(page->plateView()->y() + page->plateView()->height(), c.pageHeight);
        // Over HTTP (no quote socket) the smaller plate count goes out.
        standin().clearRequestLog();
        page->beganAHot();
        ASSERT_TRUE(loaded(1));
        const StandinRequest r = standin().lastRequest(kHot);
        EXPECT_EQ(r.field("rateNum"), QString::number(c.rate));
        EXPECT_EQ(r.field("rate5mNum"), QString::number(c.rate5m));
        EXPECT_EQ(r.field("ratebkNum"), QString::number(c.plateHttp));
        EXPECT_FALSE(r.hasField("isRun"));
        EXPECT_EQ(page->plateArray().size(), c.plateHttp) << "the simulated market answers as many plates";
        // The page goes before the window it was laid out for. Without the reset of finishes,
        // loaded(1) would be satisfied at once by the previous page's fetch.
        page.reset();
        window.reset();
        holder->finishes = 0;
    }
}

TEST_F(IndexHotPageTest, TheSocketAsksForTheFullCountsAt480)
{
    // Made here because makePage() is called without a height below and keeps this window.
    window = std::make_unique<ui::Window>(QSize(320, 480));
    QuoteSocketConnection::install();
    // The root has to be built before the next line empties the factory, otherwise it would be
    // built without one.
    auto socketRoot = std::make_unique<RootController>();
    RootController::setQuoteConnectionFactory({});
    // The source captures the local socketRoot by reference, so it is valid only inside this test
    // body. The last line replaces it with one that returns null.
    QuoteRefreshCycle::setRootSource([&socketRoot] { return socketRoot.get(); });
    QMXBaseSocket *socket = QuoteRefreshCycle::socketOf(socketRoot.get());
    ASSERT_NE(socket, nullptr);
    // Connecting takes time. The page is made only once the socket is up, so that its first fetch
    // can go over it.
    ASSERT_TRUE(qmxtest::waitFor([socket] { return socket->isConnected(); }, 10000));
    makePage();
    page->beganAHot();
    ASSERT_TRUE(loaded(1));
    const QList<QuoteSocketServer::Request> sent = standin().quoteServer()->requests();
    // Other operations may have gone over the same socket, so the hot request is searched for
    // rather than taken by position.
    const auto it = std::find_if(sent.begin(), sent.end(), [](const auto &r) { return r.operation == kHot; });
    ASSERT_NE(it, sent.end());
    EXPECT_EQ(it->field("rateNum"), "5");
    EXPECT_EQ(it->field("rate5mNum"), "5");
    EXPECT_EQ(it->field("ratebkNum"), "3");
    // At 480 both transports ask for three plates, so the counts alone do not tell them apart. The
    // empty HTTP log does.
    EXPECT_EQ(standin().requestCount(kHot), 0) << "the socket answered: no HTTP";
    EXPECT_EQ(page->rateArray().size(), 5);
    EXPECT_EQ(page->plateArray().size(), 3);
    // The page goes while the root it may use is still alive, and only then is the source swapped.
    page.reset();
    QuoteRefreshCycle::setRootSource([]() -> RootController * { return nullptr; });
}

TEST_F(IndexHotPageTest, RowsArriveSortedAndTapsHandOnTheList)
{
    // A canned reply with a known wrong order is needed here, as the simulated market's figures
    // are not fixed by the test.
    standin().setReply(kHot, QVariant(hotReply(3, false)));
    makePage(568);
    page->beganAHot();
    ASSERT_TRUE(loaded(1));
    EXPECT_EQ(names(page->rateArray()), (QStringList{"万科A", "平安银行", "招商银行", "中国平安", "浦发银行"}));
    EXPECT_EQ(names(page->speedArray()), (QStringList{"五粮液", "宁德时代", "贵州茅台", "中信证券"}));
    // The rates are 3.2, 1.5 and -0.4: the falling plate comes last.
    EXPECT_EQ(names(page->plateArray()), (QStringList{"券商", "银行", "保险"}));

    // Three plates: 35-point rows; the last row of every list hides its line.
    page->show();
    for (IndexAHotTableView *t : {page->tvRate(), page->tvSpeed(), page->tvPlate()}) {
        // Each table is passed to itself, because it answers its own data source and delegate
        // calls.
        const int rows = t->numberOfRowsInSection(t, 0);
        for (int row = 0; row < rows; ++row) {
            ui::TableViewCell *cell = t->cellForRowAtIndexPath(ui::IndexPath(0, row));
            ASSERT_NE(cell, nullptr) << t->tag() << " row " << row;
            QWidget *line = ui::viewWithTag(cell->contentView(), IndexAHotTableView::kLineTag);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->isHidden(), row == rows - 1) << t->tag() << " row " << row;
            // The line sits on the last pixel row of the cell: y is 34 in a 35-point row and 39 in
            // a 40-point row.
            EXPECT_EQ(line->y(), int(t->heightForRowAtIndexPath(t, ui::IndexPath(0, row))) - 1);
        }
    }
    EXPECT_EQ(page->tvPlate()->heightForRowAtIndexPath(page->tvPlate(), ui::IndexPath(0, 0)), 35);
    EXPECT_EQ(page->tvRate()->heightForRowAtIndexPath(page->tvRate(), ui::IndexPath(0, 0)), 40);
    // The gainer cell shows "%.2f%%" of the change and the code without its market.
    ui::TableViewCell *first = page->tvRate()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    // The casts are unchecked, so they must follow the kind of widget behind each tag: labels in
    // the gainer cell, buttons in the plate cell.
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(first->contentView(), 2))->text(), "10.00%");
    EXPECT_EQ(static_cast<QLabel *>(ui::viewWithTag(first->contentView(), 4))->text(), "000002");
    ui::TableViewCell *plate = page->tvPlate()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    EXPECT_EQ(static_cast<QPushButton *>(ui::viewWithTag(plate->contentView(), 1))->text(), "  券商");
    EXPECT_EQ(static_cast<QPushButton *>(ui::viewWithTag(plate->contentView(), 2))->text(), "3.20%");
    EXPECT_EQ(static_cast<QPushButton *>(ui::viewWithTag(plate->contentView(), 3))->text(), "   浦发银行");

    // A tap on the third gainer: index "2" and the whole gainers list in order.
    page->tvRate()->didSelectRowAtIndexPath(page->tvRate(), ui::IndexPath(0, 2));
    ASSERT_EQ(holder->taps.size(), 1);
    const RecordingHolder::Tap tap = holder->taps.first();
    EXPECT_EQ(tap.number, 0);
    // The index is sent as text and counts in the sorted list: 10.0, 9.9, then 7.0, which is 招商银行.
    EXPECT_EQ(tap.params.value("quotationStockIndex").toString(), "2");
    EXPECT_EQ(tap.params.value("fullcode").toString(), "sh600036");
    EXPECT_EQ(tap.params.value("stockName").toString(), "招商银行");
    EXPECT_EQ(tap.params.value("noGetParamerAgain"), QVariant(false));
    // The list must have the same order as the table, or the index above would point to another
    // stock. It runs from 万科A with 10.0 down to 浦发银行 with 5.1.
    const QList<StockInformation> list = tap.params.value("quotationStockList").value<QList<StockInformation>>();
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list.at(0).fdm, "sz000002");
    EXPECT_EQ(list.at(4).fdm, "sh600000");

    // Plate buttons: the plate (2) and its leading stock (0); headers 10, 16, 15.
    static_cast<QPushButton *>(ui::viewWithTag(plate->contentView(), 2))->click();
    static_cast<QPushButton *>(ui::viewWithTag(plate->contentView(), 3))->click();
    page->rateAction();
    page->speedAction();
    page->plateAction();
    // One tap on the gainer, two on the plate buttons and three on the headers make six.
    ASSERT_EQ(holder->taps.size(), 6);
    EXPECT_EQ(holder->taps.at(1).number, 2);
    // The plate's id comes from the tapped row's own data, so "bk1" survives the sorting although
    // the row is now at position 0.
    EXPECT_EQ(holder->taps.at(1).params, (QVariantMap{{"plateName", "券商"}, {"plateId", "bk1"}, {"plateType", "1"}}));
    EXPECT_EQ(holder->taps.at(2).number, 0);
    EXPECT_EQ(holder->taps.at(2).params,
              (QVariantMap{{"stockName", "浦发银行"}, {"fullcode", "sh600000"}, {"dm", "600000"}}));
    EXPECT_EQ(holder->taps.at(3).number, 10);
    EXPECT_EQ(holder->taps.at(4).number, 16);
    EXPECT_EQ(holder->taps.at(5).number, 15);
    EXPECT_TRUE(holder->taps.at(5).params.isEmpty());
}

TEST_F(IndexHotPageTest, PlateRowHeightsByCount)
{
    // Only exactly three plates give the taller row. Two plates get 31 just as four and five do,
    // so the height does not simply grow as the rows get fewer.
    for (const auto &[plates, height] : {std::pair{3, 35}, std::pair{4, 31}, std::pair{5, 31}, std::pair{2, 31}}) {
        standin().setReply(kHot, QVariant(hotReply(plates, false)));
        makePage(568);
        page->beganAHot();
        ASSERT_TRUE(loaded(1));
        EXPECT_EQ(page->tvPlate()->heightForRowAtIndexPath(page->tvPlate(), ui::IndexPath(0, 0)), height) << plates;
        // Each count is tried on a new page, and the finish total starts again with it.
        page.reset();
        holder->finishes = 0;
    }
}

TEST_F(IndexHotPageTest, ProgressOnlyBeforeTheFirstData)
{
    standin().setReply(kHot, QVariant(hotReply(3, false)));
    makePage(568);
    page->beganAHot();
    ASSERT_TRUE(loaded(1));
    EXPECT_EQ(holder->starts, 1);
    // The same page is visited again, now with rows in its lists. The fetch still goes out, which
    // the request count of 2 confirms; only the progress display is left out.
    page->beganAHot();
    ASSERT_TRUE(loaded(2));
    EXPECT_EQ(holder->starts, 1) << "the lists hold rows: no progress display";
    EXPECT_EQ(standin().requestCount(kHot), 2);
}

TEST_F(IndexHotPageTest, TheRefreshRunsWhileTheMarketRuns)
{
    standin().setReply(kHot, QVariant(hotReply(3, true)));
    // Remembered before the first reply, so that the check further down covers a reply with the
    // market running and one with it stopped.
    const bool rootRunBefore = root()->isRun();
    makePage(568);
    page->beganAHot();
    ASSERT_TRUE(loaded(1));
    EXPECT_TRUE(page->isRun());
    EXPECT_TRUE(page->isTimerRunning());

    standin().setReply(kHot, QVariant(hotReply(3, false)));
    // Called directly, so the test need not wait for the timer's interval.
    page->getNetWork(); // what a tick does
    ASSERT_TRUE(loaded(2));
    EXPECT_FALSE(page->isRun());
    EXPECT_FALSE(page->isTimerRunning());
    EXPECT_EQ(root()->isRun(), rootRunBefore) << "the page keeps its flag to itself";

    // The next visit fetches once and stays stopped.
    standin().clearRequestLog();
    page->beganAHot();
    ASSERT_TRUE(loaded(3));
    // Leaves time for a surplus request to arrive before the count is taken.
    QTest::qWait(200);
    EXPECT_EQ(standin().requestCount(kHot), 1);
    EXPECT_FALSE(page->isTimerRunning());
    page->closeTimer();
}

TEST_F(IndexHotPageTest, AFailedFetchShowsNothingAndKeepsTheRows)
{
    // The market runs in this reply, so the timer is already on when the failures below arrive.
    standin().setReply(kHot, QVariant(hotReply(3, true)));
    makePage(568);
    page->beganAHot();
    ASSERT_TRUE(loaded(1));
    const QStringList before = names(page->rateArray());

    const struct {
        const char *what;
        // The set-up is kept as a function and run only when its turn comes, since each one
        // replaces the reply of the case before.
        std::function<void()> arrange;
    } cases[] = {
        {"server error", [this] { standin().setReply(kHot, QByteArray("<html>busy</html>"), 500); }},
        {"time-out",
         [this] {
             // The limit of 300 is far below the reply's delay of 3000, so the client gives up
             // first. The limit is set on the shared queue, and this case comes last so that it
             // does not apply to the server error.
             HttpQueue::shared().setTimeout(300);
             standin().setReply(kHot, QByteArray("{}"), 200, 3000);
         }},
    };
    int finishes = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Clears what an earlier step may have shown, so the empty text below speaks for this case
        // alone.
        clearToast();
        page->beganAHot();
        // A failed fetch reports its finish as well, otherwise this wait would run out.
        ASSERT_TRUE(loaded(++finishes));
        EXPECT_EQ(names(page->rateArray()), before);
        EXPECT_EQ(holder->failures, 0) << "no message";
        EXPECT_TRUE(toastText().isEmpty());
        EXPECT_TRUE(page->isTimerRunning()) << "the timer follows the last known flag";
    }
    page->closeTimer();
}

TEST_F(IndexHotPageTest, MalformedListsLeaveThemEmpty)
{
    // Nothing, text, an object, a list whose elements are no rows, and a number. The fourth has
    // the right container, so its elements have to be checked one by one.
    const QVariant bad[] = {QVariant(), QVariant(QStringLiteral("rows")), QVariant(QVariantMap{{"a", 1}}),
                            QVariant(QVariantList{1, "x", QVariant()}), QVariant(42)};
    makePage(568);
    int finishes = 0;
    for (const QVariant &value : bad) {
        // An invalid QVariant may have no type name, and the trace needs a text.
        SCOPED_TRACE(value.typeName() ? value.typeName() : "null");
        QVariantMap reply = hotReply(3, false);
        reply["maxList_hzarate"] = value;
        reply["maxList_hzarate5m"] = value;
        // QVariant::toBool() turns a text such as "maybe" into true. The flag is expected to stay
        // false, so the type has to be looked at before the value.
        reply["isRun"] = QStringLiteral("maybe");
        standin().setReply(kHot, QVariant(reply));
        page->beganAHot();
        ASSERT_TRUE(loaded(++finishes));
        EXPECT_TRUE(page->rateArray().isEmpty());
        EXPECT_TRUE(page->speedArray().isEmpty());
        // The good plate list stands beside two bad ones, which shows that each list is judged on
        // its own.
        EXPECT_EQ(page->plateArray().size(), 3) << "the list of the right kind is read";
        EXPECT_FALSE(page->isRun());
        EXPECT_EQ(page->tvRate()->numberOfRowsInSection(page->tvRate(), 0), 0);
    }
    // A reply that is no object ends the fetch too.
    standin().setReply(kHot, QByteArray("[1,2]"));
    page->beganAHot();
    EXPECT_TRUE(loaded(++finishes));
}

TEST_F(IndexHotPageTest, Screenshots)
{
    for (int height : {568, 480}) {
        makePage(height);
        // The page starts at x = 640, so it is moved to the origin for the picture. Its own height
        // is kept.
        page->resize(320, page->height());
        page->move(0, 0);
        page->beganAHot();
        ASSERT_TRUE(loaded(1));
        page->show();
        // Lets pending layout and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_FALSE(qmxtest::screenshot(page.get(), QStringLiteral("index_hot_page_320x%1").arg(height)).isEmpty());
        page.reset();
        window.reset();
        holder->finishes = 0;
    }
}

// ---- index details -----------------------------------------------------------------------------------

class IndexDetailsTest : public IndexPagesFixture {
protected:
    IndexDetailsViewController *openDetails(const QString &code = QString())
    {
        // Without a code the screen is opened with neither a dictionary name nor parameters, which
        // makes it fall back to its default index.
        const QVariantMap params = code.isEmpty() ? QVariantMap() : QVariantMap{{"fullcode", code}};
        return openScreen<IndexDetailsViewController>(QStringLiteral("IndexDetailsViewController"),
                                                      code.isEmpty() ? QString() : QStringLiteral("indexDetailsDic"),
                                                      params);
    }
    static bool idle(IndexDetailsViewController *screen)
    {
        // The end of a load is seen by the animation stopping. This works only after the load has
        // begun, as a screen that has not started would count as idle at once.
        return qmxtest::waitFor([screen] { return !screen->isAnimating(); }, 5000);
    }
    static QString text(IndexDetailsViewController *screen, const char *name)
    {
        QLabel *l = screen->label(QString::fromLatin1(name));
        // A missing label gives a text that no expectation uses, so the comparison fails with a
        // readable message instead of a null pointer being followed.
        return l ? l->text() : QStringLiteral("<none>");
    }
    // The quote's key is its code with "s_" in front, the same form the request sends in fdms. An
    // invalid mvh leaves the key out altogether, which differs from sending it with a bad value.
    static QVariantMap detailReply(double high, double low, double close, const QVariant &mvh, bool isRun)
    {
        QVariantMap reply{{"success", true},
                          {"s_sh000001",
                           QVariantMap{{"fdm", "sh000001"}, {"zjcj", 101.5}, {"amt", 1.5}, {"rate", 1.5},
                                       {"zgcj", high}, {"zdcj", low}, {"zrsp", close}, {"jrkp", 99.0},
                                       {"cjsl", 123456700}, {"cjje", 2.5e10}}},
                          {"isRun", isRun}};
        if (mvh.isValid())
            reply.insert("mvh", mvh);
        return reply;
    }
};

TEST_F(IndexDetailsTest, OpenedWithoutTheModelItAsksForTheShanghaiComposite)
{
    IndexDetailsViewController *screen = openDetails();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(idle(screen));
    const StandinRequest r = standin().lastRequest(kIndexDetail);
    EXPECT_EQ(r.field("fdms"), "s_sh000001");
    EXPECT_EQ(r.field("getMarketValue"), "sh000001");
    // sh000001 has a title of its own, but the fallback code does not set it. Only a code that was
    // passed in changes the title.
    EXPECT_EQ(text(screen, "lbTitle"), "指数详情") << "the title stays";

    // The values match the simulated market's reply.
    const auto q = market->quote(QStringLiteral("sh000001"));
    ASSERT_TRUE(q.has_value());
    // Both sides are rounded to two decimals, so the texts can be compared exactly.
    EXPECT_EQ(text(screen, "lbPrice"), QString::asprintf("%.2f", q->last));
    EXPECT_EQ(text(screen, "lbZrsp"), QString::asprintf("%.2f", q->previousClose));
    EXPECT_EQ(text(screen, "lbAmtRate"), QString::asprintf("%.2f%%", q->amplitude()));
    EXPECT_NE(text(screen, "lbTolVal"), "--");
}

TEST_F(IndexDetailsTest, TitlesOfTheFourIndexes)
{
    // A code outside the four gives an empty title.
    const struct {
        const char *code, *title;
    } cases[] = {{"sh000001", "上证指数000001"}, {"sz399001", "深证成指399001"}, {"sz399005", "中小板指399005"},
                 {"sz399006", "创业板指399006"}, {"sh000300", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(IndexDetailsViewController::titleOfIndex(QString::fromLatin1(c.code)), QString::fromUtf8(c.title));
    IndexDetailsViewController *screen = openDetails(QStringLiteral("sz399006"));
    ASSERT_TRUE(idle(screen));
    EXPECT_EQ(text(screen, "lbTitle"), "创业板指399006");
    EXPECT_EQ(standin().lastRequest(kIndexDetail).field("fdms"), "s_sz399006");
    screen->backAction();
    // Completes the transition back at once, so that the check below sees the state after the
    // screen has been left.
    nav()->finishTransition();
    // The code must be gone from the cache, or the next screen opened without one would find
    // sz399006 there.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(QStringLiteral("indexDetailsDic"), QStringLiteral("fullcode")).isValid());
}

TEST_F(IndexDetailsTest, FiguresFollowTheReply)
{
    // The cases run in order on one screen and lean on each other: the malformed ones expect the
    // values of the small market value case to be still there.
    const struct {
        const char *what;
        QVariantMap reply;
        // Worked figures: the amplitude is (102 - 98) / 100 = 4.00%, and 0.00% when the previous
        // close is 0, which cannot be divided by. The volume 123456700 / 100 / 10000 gives
        // 123.46万手, and the amount 2.5e10 / 1e8 gives 250.00亿. Market values arrive in 万: 1.5
        // stays 1.50万, while 20000 / 10000 becomes 2.00亿.
        QMap<QString, QString> expected;
    } cases[] = {
        {"amplitude", detailReply(102, 98, 100, QVariant(), false),
         {{"lbAmtRate", "4.00%"}, {"lbZgcj", "102.00"}, {"lbVolum", "123.46万手"}, {"lbAmount", "250.00亿"}}},
        {"previous close 0", detailReply(102, 98, 0, QVariant(), false), {{"lbAmtRate", "0.00%"}}},
        {"small market value",
         detailReply(102, 98, 100, QVariantMap{{"tolVal", 1.5}, {"currVal", 20000}, {"aveVal", 12.345}, {"avePorf", "15.5"}},
                     false),
         {{"lbTolVal", "1.50万"}, {"lbCurrVal", "2.00亿"}, {"lbAveVal", "12.35"}, {"lvAvePorf", "15.50"}}},
        {"malformed market values keep their labels",
         detailReply(102, 98, 100, QVariantMap{{"tolVal", "abc"}, {"currVal", QVariant()}, {"aveVal", QVariantList{}}},
                     false),
         {{"lbTolVal", "1.50万"}, {"lbCurrVal", "2.00亿"}, {"lbAveVal", "12.35"}, {"lvAvePorf", "15.50"}}},
        {"mvh of another kind", detailReply(102, 98, 100, QVariant(QStringLiteral("mvh")), false),
         {{"lbTolVal", "1.50万"}}},
    };
    // Opened by the first case and only refreshed by the later ones, so its labels carry over from
    // case to case.
    IndexDetailsViewController *screen = nullptr;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        standin().setReply(kIndexDetail, QVariant(c.reply));
        if (!screen)
            screen = openDetails();
        else
            screen->refreshAction();
        ASSERT_TRUE(idle(screen));
        // Only the labels a case names are compared.
        for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it)
            EXPECT_EQ(text(screen, it.key().toLatin1().constData()), it.value()) << it.key().toStdString();
    }
    // A reply without the quote leaves the quote's labels as they were.
    QVariantMap noQuote = detailReply(102, 98, 100, QVariant(), false);
    // The key is present but holds a text, so testing for the key alone would not be enough.
    noQuote["s_sh000001"] = QStringLiteral("none");
    standin().setReply(kIndexDetail, QVariant(noQuote));
    screen->refreshAction();
    ASSERT_TRUE(idle(screen));
    // The price 101.5 comes from the earlier replies.
    EXPECT_EQ(text(screen, "lbPrice"), "101.50");
}

TEST_F(IndexDetailsTest, TheRefreshKeyHidesUntilTheAnswer)
{
    standin().setReply(kIndexDetail, QVariant(detailReply(102, 98, 100, QVariant(), false)));
    IndexDetailsViewController *screen = openDetails();
    ASSERT_TRUE(idle(screen));
    EXPECT_FALSE(screen->refreshButton()->isHidden());

    const struct {
        const char *what;
        // The replies are held back by 400 or more, so the answer cannot arrive while the hidden
        // key is being checked.
        std::function<void()> arrange;
        bool toast;
    } cases[] = {
        {"reply", [this] { standin().setReply(kIndexDetail, QVariant(detailReply(102, 98, 100, QVariant(), false)), 200, 400); },
         false},
        {"failure", [this] { standin().setReply(kIndexDetail, QByteArray("<html>busy</html>"), 500, 400); }, true},
        {"time-out",
         [this] {
             // As on the hot page, the short limit stays on the shared queue, so this case has to
             // be the last.
             HttpQueue::shared().setTimeout(300);
             standin().setReply(kIndexDetail, QByteArray("{}"), 200, 3000);
         },
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        clearToast();
        screen->refreshAction();
        // No events are processed since refreshAction(), so these two checks see what the call
        // itself has set.
        EXPECT_TRUE(screen->refreshButton()->isHidden());
        EXPECT_TRUE(screen->isAnimating());
        ASSERT_TRUE(idle(screen));
        EXPECT_FALSE(screen->refreshButton()->isHidden());
        // A failure is announced here, whereas the hot page stays silent. After a good reply the
        // text must be empty.
        EXPECT_EQ(toastText(), c.toast ? QStringLiteral("获取数据失败，网络不给力!") : QString());
        EXPECT_EQ(text(screen, "lbAmtRate"), "4.00%") << "the last values stay";
    }
}

TEST_F(IndexDetailsTest, ATickWithTheMarketClosedStopsTheTimer)
{
    standin().setReply(kIndexDetail, QVariant(detailReply(102, 98, 100, QVariant(), true)));
    IndexDetailsViewController *screen = openDetails();
    ASSERT_TRUE(idle(screen));
    EXPECT_TRUE(screen->isTimerRunning());
    // This screen passes the flag on to the root, unlike the hot page, which keeps it to itself.
    EXPECT_TRUE(root()->isRun());

    standin().setReply(kIndexDetail, QVariant(detailReply(102, 98, 100, QVariant(), false)));
    // Stands for a tick of the timer, called directly to avoid the wait. It fetches again, and the
    // reply's flag then stops the timer.
    screen->resetFullcodeDetailsFinishRefresh();
    ASSERT_TRUE(idle(screen));
    EXPECT_FALSE(screen->isTimerRunning());
    EXPECT_FALSE(root()->isRun());

    // The key still loads.
    const int before = standin().requestCount(kIndexDetail);
    // A real click also covers the connection between the button and the action, which a direct
    // call to refreshAction() would skip.
    QTest::mouseClick(screen->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(idle(screen));
    // Exactly one more request: the click loads once and does not bring the timer back.
    EXPECT_EQ(standin().requestCount(kIndexDetail), before + 1);
    EXPECT_FALSE(screen->isTimerRunning());
}

TEST_F(IndexDetailsTest, Screenshot)
{
    IndexDetailsViewController *screen = openDetails(QStringLiteral("sh000001"));
    ASSERT_TRUE(idle(screen));
    // The whole navigation view is taken, not just the screen. An empty result means that no
    // picture was made.
    EXPECT_FALSE(qmxtest::screenshot(nav(), QStringLiteral("index_details_320x568")).isEmpty());
}

} // namespace
