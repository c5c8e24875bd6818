// The watch list: its texts and colours, its sort states, and the screen against the in-process
// stand-in as the demo account (its list, the simulated quotes, the refresh tick, adding).
#include "market/MyStockListController.h"

#include "AccountStore.h"
#include "OperationCatalog.h"
#include "QuoteSocketServer.h"
#include "WatchListRoutes.h"
#include "core/CommonUtil.h"
#include "core/QMXCache.h"
#include "core/RootController.h"
#include "core/Session.h"
#include "market/GridRows.h"
#include "market/MyStockListViewController.h"
#include "market/MyStockParser.h"
#include "market/QuoteRefreshCycle.h"
#include "market/SetUpViewController.h"
#include "market/WatchListOrder.h"
#include "platform/AlertView.h"
#include "platform/ColourContrast.h"
#include "platform/NotificationCenter.h"
#include "market/Screens.h"
#include "market/WatchList.h"
#include "net/NetWorkManage.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXStockManager.h"
#include "net/QuoteSocketConnection.h"
#include "platform/ScreenRegistry.h"
#include "platform/TableViewCell.h"
#include "support/MarketStandinFixture.h"
#include "support/PhoneWindow.h"
#include "support/SignIn.h"
#include "support/WidgetHelpers.h"
#include "toolkit/NewbieHelpView.h"
#include "core/SqlQuery.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Feeds one raw text per case to columnText and compares the exact result. An empty value is tried
// for column 2 alone, where it reads as zero.
TEST(MyStockListTexts, EachColumnFormatsItsValue)
{
    // The column number picks the format: 0 is a signed percentage, 1 a signed amount, 2 a plain
    // two-decimal figure, 3 a multiple, 4 a large sum.
    struct Case {
        int column;
        const char *val;
        QString text;
    };
    // Zero takes no sign in columns 0 and 1. Column 3 shows dashes for zero and below. Column 4
    // takes its input in 万: 9999 stays in 万, 12345万 is 1.2345亿 and shows as 1.2亿, and 100000000万
    // is 10000亿, where 万亿 takes over.
    const Case cases[] = {
        {0, "1.234", "+1.23%"},  {0, "0", "0.00%"},       {0, "-2.5", "-2.50%"},
        {1, "0.456", "+0.46"},   {1, "0", "0.00"},        {1, "-0.1", "-0.10"},
        {2, "3.456", "3.46"},    {2, "", "0.00"},
        {3, "0", "--"},          {3, "-8", "--"},         {3, "12.3", QStringLiteral("12.30倍")},
        {4, "9999", QStringLiteral("9999万")},            {4, "12345", QStringLiteral("1.2亿")},
        {4, "123456789", QStringLiteral("1.2万亿")},      {4, "100000000", QStringLiteral("1.0万亿")},
    };
    // The column and the input go into the failure message, as the cases share one loop.
    for (const Case &c : cases)
        EXPECT_EQ(MyStockListController::columnText(c.column, c.val), c.text)
            << c.column << " " << c.val;
    // The position of a title is the column number used above, so reordering the titles means
    // reordering the formats too.
    EXPECT_EQ(MyStockListController::columnTitles(),
              (QStringList{QStringLiteral("涨跌幅"), QStringLiteral("涨跌额"), QStringLiteral("换手率"),
                           QStringLiteral("市盈率"), QStringLiteral("总市值")}));
}

TEST(MyStockListTexts, TheValueButtonsFillFollowsTheRate)
{
    // A deep red for a rise, a deep green for a fall, a grey for none: each carries the key's
    // white figure at 4.5:1 at the least.
    const struct {
        // The sign of the rate decides the fill, with one exception: exactly -100 gets the grey of
        // an unchanged stock, while -99 is still a green fall.
        float rate;
        QColor fill;
    } cases[] = {{0.01f, QColor(200, 55, 25)}, {0.0f, QColor(116, 108, 108)}, {-5.0f, QColor(16, 128, 50)},
                 {-100.0f, QColor(116, 108, 108)}, {-99.0f, QColor(16, 128, 50)}};
    for (const auto &c : cases) {
        EXPECT_EQ(MyStockListController::rateFill(c.rate), c.fill) << c.rate;
        // The contrast is worked out from the fill the controller returns, so a changed colour has
        // to pass here as well as match the table.
        EXPECT_GE(ui::colors::contrastRatio(Qt::white, MyStockListController::rateFill(c.rate)), 4.5) << c.rate;
    }
    // State 0 is unsorted and has no picture; 1 is descending with the down arrow, 2 ascending
    // with the up arrow. SortStatesCycleAndHoldAcrossAColumnChange walks through the same numbers
    // on the screen.
    EXPECT_EQ(MyStockListController::sortArrowImage(0), "");
    EXPECT_EQ(MyStockListController::sortArrowImage(1), "quotation_ranklist_down");
    EXPECT_EQ(MyStockListController::sortArrowImage(2), "quotation_ranklist_up");
}

// Compares pointers as well as contents: two equal copies would pass a check of the codes and
// still let an edit in one screen go unseen in another.
TEST(WatchListObject, EveryReaderSharesTheOneList)
{
    // The cache outlives a single test, so an entry left by an earlier one has to go before the
    // empty state can be checked.
    QMXCache::shareQMXCache().removeCacheValueForKey("myStocks");
    EXPECT_EQ(WatchList::cached(), nullptr);
    // cached() gives null on an empty cache and creates nothing; cachedOrNew() makes the list and
    // stores it, which is why the next cached() returns the same pointer.
    const std::shared_ptr<WatchList> list = WatchList::cachedOrNew();
    EXPECT_EQ(WatchList::cached(), list);
    list->stocks.append(*MyStock::createMyStockForFullcode("sh600000", QStringLiteral("浦发银行")));
    EXPECT_EQ(MyStockParser::cachedMyStocks().size(), 1) << "an edit reaches every reader";
    // The parser adds to the list it is handed: sh600000 from the append above stays in front and
    // sz000001 follows it. A caller that wants a fresh list must therefore not pass a filled one.
    MyStockParser().parserAllStock(QVariantMap{{"mystocks", QVariantList{QVariantMap{{"fullcode", "sz000001"}}}}},
                                   list);
    EXPECT_EQ(WatchList::cached(), list);
    // codeText puts a comma after the last code too.
    EXPECT_EQ(list->codeText(), "sh600000,sz000001,");
    // A plain list stored by older code is adopted once and then shared.
    QMXCache::shareQMXCache().putCacheValue(QVariant::fromValue(QList<MyStock>{list->stocks.first()}), "myStocks");
    // The first read turns the plain QList into a shared WatchList and stores that in its place.
    // If the conversion were not stored, the second read below would make another object and the
    // pointers would differ.
    const std::shared_ptr<WatchList> adopted = WatchList::cached();
    ASSERT_NE(adopted, nullptr);
    EXPECT_EQ(WatchList::cached(), adopted);
    EXPECT_EQ(adopted->codeText(), "sh600000,");
    // Leaves the cache without a list for whichever test runs next.
    QMXCache::shareQMXCache().removeCacheValueForKey("myStocks");
}

// Fills one row with distinct values and reads back the nine right-hand cells by position, so two
// swapped columns show up as two wrong texts.
TEST(GridRows, AListRowBecomesTheGridsCells_column_by_column)
{
    StockMaxChangeAmt row;
    row.fdm = "sh600000";
    row.dm = "600000";
    row.jc = QStringLiteral("浦发银行");
    row.zjcj = 8.5f;
    // The volume is shown divided by 100 with the remainder dropped: 123456 gives 1234, not the
    // rounded 1235.
    row.cjsl = 123456;
    row.rate = -1.25f;
    row.amt = "-0.11";
    row.rate5m = "0.3";
    row.peratio = "5.6";
    row.turn = "0.12";
    // This value is in 万: 2500000万 is 250亿, shown with two decimals.
    row.market = 2500000;
    row.amp = QStringLiteral("2.10");
    const QMXVHTableViewLeftCell left = QuoteGridRows::leftCellOf(row);
    EXPECT_EQ(left.name.text, row.jc);
    EXPECT_EQ(left.code.text, "600000");
    const QMXVHTableViewRightCell g = QuoteGridRows::rightCellOf(row, 2);
    // The order here is the order of the columns in the grid, which differs from the order in
    // which the fields are set above.
    const char *const texts[] = {"8.50", "-1.25", "0.30", "-0.11", "5.60", "0.12", "1234", "250.00亿", "2.10"};
    for (int c = 0; c < QMXVHTableViewRightCell::kColumns; ++c)
        EXPECT_EQ(g.labels[size_t(c)].text, QString::fromUtf8(texts[c])) << c;
    EXPECT_EQ(g.labels[0].color, CommonUtil::getRateColor(row.rate)) << "the price takes the change's colour";
    // amp is optional. Once reset, its cell must equal that of a default row, which is compared
    // instead of a fixed text.
    row.amp.reset();
    EXPECT_EQ(QuoteGridRows::rightCellOf(row, 2).labels[8].text, QuoteGridRows::rightCellOf(StockMaxChangeAmt(), 2).labels[8].text)
        << "no amplitude shows as an empty one";
    EXPECT_EQ(QuoteGridRows::secondLineCellOf(StockMaxChangeAmt()).labels[6].text, "") << "no volume in the pinned line";
}

class MyStockListScreenTest : public qmxtest::MarketStandinFixture {
protected:
    // The order matters: routes first, then the root controller with its quote connection, and the
    // sign-in last, once the socket is up.
    void SetUp() override
    {
        MarketStandinFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only; without this check
        // the rest would run on a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        sendWithoutDelay();
        OperationCatalog::install(standin());
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        installAccountRoutes(standin(), accounts);
        installWatchListRoutes(standin(), accounts, market);
        // A list cached by an earlier test would otherwise be taken for the one this test fetches.
        QMXCache::shareQMXCache().removeCacheValueForKey("myStocks");
        // Both shared network managers are released here and again in TearDown, so no request
        // state passes from one test to the next.
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        // Comes before the RootController is made, as the wait below relies on that controller's
        // quote connection.
        QuoteSocketConnection::install();
        root = std::make_unique<RootController>();
        // The source reads `root` at the time of the call and captures the fixture itself, so it
        // must be cleared before the fixture goes; TearDown does that.
        QuoteRefreshCycle::setRootSource([this] { return root.get(); });
        // socket() may still be null at first, hence the double condition. Waiting here lets the
        // tests start with a working quote socket.
        ASSERT_TRUE(qmxtest::waitFor([&] { return socket() && socket()->isConnected(); }, 5000));
        qmxtest::signIn("10001", accounts->openSession("10001"));
    }

    void TearDown() override
    {
        grid.reset();
        editor.reset();
        screen.reset();
        Session::current().signOut();
        QMXCache::shareQMXCache().removeCacheValueForKey("myStocks");
        // Cleared before root is destroyed, so nobody asks the fixture for a controller on its way
        // out.
        QuoteRefreshCycle::setRootSource({});
        root.reset();
        RootController::setQuoteConnectionFactory({});
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        MarketStandinFixture::TearDown();
    }

    // May return null while there is no connection yet; callers check before use.
    QMXBaseSocket *socket() const { return QuoteRefreshCycle::socketOf(root.get()); }

    // Creates the list through the registry, as the program does, and drives its appearance by
    // hand. The fetch is asynchronous, so a test waits for quotesShown() before it looks at the
    // rows.
    void open()
    {
        ui::ScreenRegistry registry;
        registerMarketScreens(registry);
        // static_cast below does not check the type, so the registered name has to be right. A
        // failure here ends open() alone, not the test that called it.
        ASSERT_TRUE(registry.contains("MyStockListController"));
        screen.reset(static_cast<MyStockListController *>(registry.create("MyStockListController")));
        screen->resize(320, 568);
        screen->loadViewIfNeeded();
        screen->show();
        screen->viewDidAppear(false);
    }

    // The editor with its first-use coach marks already seen (unless `withCoachMarks`).
    void openEditor(bool withCoachMarks = false)
    {
        // The record stays in the database, so it is inserted only while missing; a test that
        // opens the editor twice adds no second row.
        if (!withCoachMarks && NewbieHelpView::checkIsNewbieWithNHType(NewbieHelpView::WatchListOrder))
            SqlQuery::execute(QStringLiteral("insert into NewbieGuide(NHType) values(?)"),
                              {QString::number(NewbieHelpView::WatchListOrder)});
        ui::ScreenRegistry registry;
        registerMarketScreens(registry);
        ASSERT_TRUE(registry.contains("SetUpViewController"));
        editor.reset(static_cast<SetUpViewController *>(registry.create("SetUpViewController")));
        editor->resize(320, 568);
        editor->loadViewIfNeeded();
        editor->show();
        editor->viewDidAppear(false);
    }

    // The codes in the editor's present order, including moves that have not been uploaded.
    QStringList editorCodes() const
    {
        QStringList out;
        for (const MyStock &s : editor->stocks())
            out << s.fullcode;
        return out;
    }

    // Changes a copy of the account and writes it back to the store. Call it before openEditor(),
    // whose fetch reads the list from there.
    void setServerList(const QStringList &codes)
    {
        StandinAccount demo = *accounts->account("10001");
        demo.watchList = codes;
        accounts->updateAccount(demo);
    }

    QStringList shownCodes() const
    {
        QStringList out;
        for (const MyStockDetailData &r : screen->rows())
            out << r.fdm;
        return out;
    }

    // True once every row has a price above zero; a row just added starts without one and makes
    // this false again.
    bool quotesShown() const
    {
        const auto &rows = screen->rows();
        // The empty check is needed because all_of is true for an empty range, which would end a
        // wait before the list had arrived.
        return !rows.isEmpty() && std::all_of(rows.begin(), rows.end(), [](const MyStockDetailData &r) { return r.zjcj > 0; });
    }

    // A quote request can travel over HTTP or over the socket, so both counts are summed. The
    // socket server keeps its requests in one list, hence the filter by operation.
    int quoteRequests() const
    {
        int n = standin().requestCount("findMyStockList");
        for (const QuoteSocketServer::Request &r : standin().quoteServer()->requests())
            n += r.operation == QLatin1String("findMyStockList");
        return n;
    }

    qmxtest::AnimationsOff animationsOff; // the progress display goes at once
    // Held together with the installed routes: a change made through a request is visible here at
    // once, and the other way round.
    std::shared_ptr<AccountStore> accounts;
    std::unique_ptr<RootController> root;
    std::unique_ptr<MyStockListController> screen;
    std::unique_ptr<SetUpViewController> editor;
    std::unique_ptr<MyStockListViewController> grid;
};

// Goes through the whole chain: the watch list is fetched once, quotes are asked for its codes,
// the rows are filled and drawn, and the timer is then driven by hand.
TEST_F(MyStockListScreenTest, ShowsTheDemoListWithSimulatedQuotesAndRefreshesOnTheTick)
{
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return quotesShown(); }, 8000));
    EXPECT_EQ(shownCodes(), accounts->account("10001")->watchList);
    EXPECT_EQ(WatchList::cached(), screen->watchList()) << "the fetched list is the application's list";
    // One fetch is enough; the quotes that follow go through a different operation.
    EXPECT_EQ(standin().requestCount("view"), 1);
    for (int i = 0; i < screen->rows().size(); ++i)
        EXPECT_EQ(screen->rows()[i].tmpSort, i + 1);
    const MyStockDetailData first = screen->rows().first();
    const auto quote = market->quote(first.fdm);
    ASSERT_TRUE(quote.has_value());
    // Compared with a tolerance, as the price passes through text and float on its way to the row.
    EXPECT_NEAR(first.zjcj, quote->last, 0.01);
    EXPECT_NEAR(first.rate, quote->rate(), 0.01);

    // What the rows show.
    qmxtest::waitFor([] { return false; }, 50);
    // Cells are read after a short turn of the event loop: the wait above has a condition that is
    // never true, so it simply lets pending layout and drawing run for 50 ms.
    auto *cell = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->findChild<QLabel *>("name")->text(), first.jc);
    // mid(2) drops the two-letter exchange prefix, so sh600000 is shown as 600000.
    EXPECT_EQ(cell->findChild<QLabel *>("code")->text(), first.fdm.mid(2));
    EXPECT_EQ(cell->findChild<QLabel *>("price")->text(), QString::asprintf("%.2f", double(first.zjcj)));
    EXPECT_EQ(cell->findChild<QPushButton *>("value")->text(), MyStockListController::columnText(0, first.val));
    qmxtest::screenshot(screen.get(), "mystock_list");

    // The driven tick asks again; a reply with "isRun" false stops the timer.
    ASSERT_TRUE(screen->cycle()->isTimerRunning());
    // Counted just before the tick, so requests made while opening do not satisfy the wait.
    const int before = quoteRequests();
    screen->cycle()->tick();
    ASSERT_TRUE(qmxtest::waitFor([&] { return quoteRequests() > before; }, 5000));
    // The always-open setting has to go first, or the clock set on the next line would not close
    // the market.
    market->setAlwaysOpen(false);
    market->setClock([] { return QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC); }); // 20:00 in China
    // The closed market answers with "isRun" false. That both stops the screen's timer and clears
    // the flag in the root controller.
    screen->cycle()->sendFullRequest();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->cycle()->isTimerRunning(); }, 5000));
    EXPECT_FALSE(root->isRun());
}

// Hands the screen a reply that omits the second code. Its row is left out, and tmpSort is counted
// afresh as 1, 2 instead of keeping the gap 1, 3.
TEST_F(MyStockListScreenTest, AStockMissingFromTheReplyIsLeftOutWithContiguousOrder)
{
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return quotesShown(); }, 8000));
    const QStringList codes = shownCodes();
    ASSERT_GE(codes.size(), 3);
    QVariantMap reply{{"isRun", true}};
    reply.insert(codes[0], QVariantMap{{"fdm", codes[0]}, {"jc", "A"}, {"zjcj", 1}, {"rate", 1}, {"val", "1"}});
    // The name holds markup, a quote and a character outside the basic plane, all of which must
    // reach the label unchanged.
    reply.insert(codes[2], QVariantMap{{"fdm", codes[2]}, {"jc", "<b>C\"😀</b>"}, {"zjcj", 3}, {"rate", -1}, {"val", "3"}});
    screen->requestFullcodesAllDataFinish(reply);
    EXPECT_EQ(shownCodes(), (QStringList{codes[0], codes[2]}));
    EXPECT_EQ(screen->rows()[0].tmpSort, 1);
    EXPECT_EQ(screen->rows()[1].tmpSort, 2);
    auto *cell = screen->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1));
    ASSERT_NE(cell, nullptr);
    auto *name = cell->findChild<QLabel *>("name");
    EXPECT_EQ(name->text(), "<b>C\"😀</b>");
    // QLabel's default is to detect rich text, which would swallow the tags and show a bold name.
    // The plain format keeps them as characters.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
}

// Uses fixed values in place of the market's, so that the expected order can be worked out by
// hand.
TEST_F(MyStockListScreenTest, SortStatesCycleAndHoldAcrossAColumnChange)
{
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return quotesShown(); }, 8000));
    const QStringList codes = shownCodes();
    ASSERT_EQ(codes.size(), 4);
    // Gives the value at position i to the code at position i of the fetched list, whatever order
    // the rows are in at the moment.
    auto reply = [&](const QList<double> &vals) {
        QVariantMap r{{"isRun", true}};
        for (int i = 0; i < codes.size(); ++i)
            r.insert(codes[i], QVariantMap{{"fdm", codes[i]}, {"zjcj", 10}, {"val", QString::number(vals[i])}});
        return r;
    };
    // The values 2, 5, -1, 3 sort descending as 5, 3, 2, -1, which is codes 1, 3, 0, 2; ascending
    // is the reverse.
    screen->requestFullcodesAllDataFinish(reply({2, 5, -1, 3}));
    struct Step {
        int sortNum;
        QStringList order;
        QString arrow;
    };
    // A third click returns to the fetched order, not to the last sorted one, so the screen must
    // keep the original order beside the sorted rows.
    const Step steps[] = {
        {1, {codes[1], codes[3], codes[0], codes[2]}, QStringLiteral("▼")},
        {2, {codes[2], codes[0], codes[3], codes[1]}, QStringLiteral("▲")},
        {0, codes, QString()},
    };
    for (const Step &s : steps) {
        screen->btnSortClicked();
        EXPECT_EQ(screen->sortNum(), s.sortNum);
        EXPECT_EQ(shownCodes(), s.order) << s.sortNum;
        // Fetched again in each round rather than kept, since a re-sort may replace the header.
        QWidget *header = screen->tableView()->headerViewForSection(0);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->findChild<QLabel *>("sortArrow")->text(), s.arrow);
        EXPECT_EQ(header->findChild<QLabel *>("sortArrow")->property("imageName").toString(),
                  MyStockListController::sortArrowImage(s.sortNum));
    }
    // Descending, then the column changes: the new column's values come sorted the same way.
    screen->btnSortClicked();
    // A column change keeps the sort state. The next reply holds the new column's values: 9, -3,
    // 4, 0 sort descending as 9, 4, 0, -3, hence codes 0, 2, 3, 1.
    screen->btnChangeClicked();
    EXPECT_EQ(screen->column(), 1);
    screen->requestFullcodesAllDataFinish(reply({9, -3, 4, 0}));
    EXPECT_EQ(shownCodes(), (QStringList{codes[0], codes[2], codes[3], codes[1]}));
}

// Three adds in a row: a new stock, the same one again, and a code the server does not accept.
// Only the first may lengthen the list.
TEST_F(MyStockListScreenTest, AddingPutsTheStockLastAndTellsRepeatsAndRefusals)
{
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return quotesShown(); }, 8000));
    StockInformation catl;
    catl.fdm = "sz300750";
    catl.jc = QStringLiteral("宁德时代");
    catl.py = "NDSD";
    catl.sfdm = "sz300750";
    // Set to false so that the check further down proves the successful add raised the flag.
    root->setRepeat(false);
    screen->addStock(catl);
    // The demo list has four stocks, so five rows mean the new one is in.
    ASSERT_TRUE(qmxtest::waitFor([&] { return shownCodes().size() == 5; }, 5000));
    EXPECT_EQ(shownCodes().last(), "sz300750");
    // stockreals is the full code with "s_" in front.
    EXPECT_EQ(WatchList::cached()->stocks.last().stockreals, "s_sz300750");
    EXPECT_TRUE(root->repeat());
    EXPECT_EQ(accounts->account("10001")->watchList.last(), "sz300750");
    ASSERT_TRUE(qmxtest::waitFor([&] { return quotesShown(); }, 5000)) << "the placeholder row gets its quote";

    // The repeat is still sent, and the list stays as it is. The count alone rises when the
    // request arrives, so the wait also needs the progress display to be gone.
    const int adds = standin().requestCount("add");
    screen->addStock(catl);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("add") > adds && !screen->isProgressLoging(); }, 5000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return qmxtest::findByText(screen.get(), QStringLiteral("已经是自选股,不需要再次添加...")); }, 3000));
    EXPECT_EQ(shownCodes().size(), 5);

    // bk0401 is a plate, not a stock; the server's refusal names the code and the screen shows
    // that text.
    StockInformation plate;
    plate.fdm = "bk0401";
    plate.jc = QStringLiteral("银行");
    screen->addStock(plate);
    ASSERT_TRUE(qmxtest::waitFor([&] { return qmxtest::findByText(screen.get(), QStringLiteral("股票代码bk0401不存在")); }, 5000));
    EXPECT_EQ(shownCodes().size(), 5);
}

// The user id "0" counts as nobody signed in: no list is fetched, no timer starts, and an add
// fails on the spot with the general message.
TEST_F(MyStockListScreenTest, WithoutAUserNothingIsSent)
{
    Session::current().signOut();
    qmxtest::signIn("0");
    open();
    // Gives an unwanted request 200 ms to show up before the count of zero is trusted.
    qmxtest::waitFor([] { return false; }, 200);
    EXPECT_EQ(standin().requestCount("view"), 0);
    EXPECT_TRUE(screen->rows().isEmpty());
    EXPECT_FALSE(screen->cycle()->isTimerRunning());
    StockInformation s;
    s.fdm = "sz300750";
    s.jc = "x";
    screen->addStock(s);
    EXPECT_EQ(standin().requestCount("add"), 0);
    EXPECT_TRUE(qmxtest::findByText(screen.get(), QStringLiteral("添加自选股失败...请重试...")));
}

// "success" and "repeat" may come as booleans, numbers or texts. A refusal shows the server's
// errmsg, or the general message when that is empty; markup in it is shown as it came.
TEST_F(MyStockListScreenTest, AddRepliesReadSuccessAsTextToo)
{
    open();
    struct Case {
        QVariantMap reply;
        QString toast;
    };
    const Case cases[] = {
        {{{"success", "1"}, {"repeat", "true"}}, QStringLiteral("已经是自选股,不需要再次添加...")},
        {{{"success", "true"}, {"repeat", 1}}, QStringLiteral("已经是自选股,不需要再次添加...")},
        {{{"success", "0"}, {"errmsg", ""}}, QStringLiteral("添加自选股失败...请重试...")},
        {{{"success", false}, {"errmsg", QStringLiteral("<b>不行</b>")}}, QStringLiteral("<b>不行</b>")},
    };
    for (const Case &c : cases) {
        // Called directly with each reply, so no request is needed and the server's own wording
        // plays no part.
        screen->addStockFinish(c.reply);
        EXPECT_TRUE(qmxtest::waitFor([&] { return qmxtest::findByText(screen.get(), c.toast); }, 3000))
            << c.toast.toStdString();
    }
}

// The first fetch comes from open() and four more are made by hand, each failing: five requests in
// all. Then the screen gives up and says so.
TEST_F(MyStockListScreenTest, AFailedFetchBacksOffThenGivesUp)
{
    standin().setReply("view", QByteArray("not json"), 500);
    open();
    // The wait doubles with each failure: 1000 ms after the first, 8000 ms after the fourth.
    const int expected[] = {1000, 2000, 4000, 8000};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(qmxtest::waitFor([&] { return screen->isFetchRetryPending(); }, 5000)) << i;
        EXPECT_EQ(screen->retryDelayMs(), expected[i]);
        EXPECT_EQ(screen->fetchFailures(), i + 1);
        screen->requestMyStock(); // the wait is the timer's; the test does not sit through it
    }
    // The fifth failure schedules no retry and sets the counter back to 0, so a later appearance
    // starts again from the shortest wait.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("view") == 5 && !screen->isFetchRetryPending() && screen->fetchFailures() == 0; }, 5000));
    EXPECT_TRUE(qmxtest::waitFor([&] { return qmxtest::findByText(screen.get(), QStringLiteral("获取数据失败，网络不给力!")); }, 3000));
    qmxtest::waitFor([] { return false; }, 300);
    EXPECT_EQ(standin().requestCount("view"), 5) << "no sixth try until the next appearance";

    // "mystocks" null, not a list, entries without a code: an empty or shorter list.
    standin().clearReply("view");
    // The finish method is called directly from here on, one odd shape at a time; a value that is
    // not a list counts as an empty one.
    screen->requestMyStockFinish(QVariantMap{{"mystocks", QVariant()}});
    EXPECT_TRUE(screen->rows().isEmpty());
    screen->requestMyStockFinish(QVariantMap{{"mystocks", "sh600000"}});
    EXPECT_TRUE(screen->rows().isEmpty());
    // An entry without "fullcode" is skipped, and the good one after it is still taken.
    screen->requestMyStockFinish(QVariantMap{
        {"mystocks", QVariantList{QVariantMap{{"stockname", "x"}}, QVariantMap{{"fullcode", "sh600000"}}}}});
    EXPECT_EQ(shownCodes(), QStringList{"sh600000"});
}

// Cancel and delete are tried on the same row, the second, so the unchanged state after the first
// is also the starting point of the other.
TEST_F(MyStockListScreenTest, TheEditorDeletesAfterTheAlertAndCancelLeavesAllAsItWas)
{
    openEditor();
    ASSERT_TRUE(qmxtest::waitFor([&] { return editor->hasFetched(); }, 5000));
    const QStringList start = accounts->account("10001")->watchList;
    EXPECT_EQ(editorCodes(), start);
    // Same pointer, not equal contents: the deletion below must reach the rest of the program
    // without copying.
    EXPECT_EQ(WatchList::cached(), editor->list()) << "the fetched list is the application's list";
    EXPECT_TRUE(editor->tableView()->isEditing());
    qmxtest::waitFor([] { return false; }, 50);
    qmxtest::screenshot(editor.get(), "mystock_editor");
    auto *second = editor->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 1));
    ASSERT_NE(second, nullptr);
    // Rows alternate between two backgrounds, so the first and second must differ.
    EXPECT_EQ(second->backgroundColor(), QColor(40, 40, 40));
    EXPECT_EQ(editor->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0))->backgroundColor(), QColor(0, 0, 0));

    // Cancel: nothing sent, nothing removed.
    qmxtest::tap(second->findChild<QPushButton *>("deleteControl"));
    ASSERT_NE(editor->deleteAlert(), nullptr);
    EXPECT_EQ(editor->deleteAlert()->title(), QStringLiteral("删除自选股"));
    EXPECT_EQ(editor->deleteAlert()->message(),
              QStringLiteral("是否删除 %1%2").arg(editor->stocks()[1].stockname, start[1]));
    // The button order matters to the code: index 0 deletes, index 1 cancels.
    EXPECT_EQ(editor->deleteAlert()->buttonTitleAtIndex(0), QStringLiteral("删除"));
    EXPECT_EQ(editor->deleteAlert()->buttonTitleAtIndex(1), QStringLiteral("取消"));
    qmxtest::tap(editor->deleteAlert()->buttonAtIndex(1));
    // The stock marked for deletion is forgotten on cancel, or a later confirmation could act on
    // it.
    EXPECT_FALSE(editor->delStock().has_value());
    qmxtest::waitFor([] { return false; }, 100);
    EXPECT_EQ(standin().requestCount("deleteByFdms"), 0);
    EXPECT_EQ(editorCodes(), start);

    // Delete: the server first, then the row.
    ASSERT_TRUE(qmxtest::waitFor([&] { return editor->deleteAlert() == nullptr; }, 3000));
    // Opens the same question as the row's delete control, here for row 1 again. The wait above is
    // needed so that the old alert is not taken for the new one.
    editor->askDelete(1);
    ASSERT_NE(editor->deleteAlert(), nullptr);
    qmxtest::tap(editor->deleteAlert()->buttonAtIndex(0));
    // The row goes once the server has answered, so it has to be waited for.
    ASSERT_TRUE(qmxtest::waitFor([&] { return editorCodes().size() == start.size() - 1; }, 5000));
    EXPECT_FALSE(editorCodes().contains(start[1]));
    EXPECT_FALSE(accounts->account("10001")->watchList.contains(start[1]));
    EXPECT_EQ(MyStockParser::cachedMyStocks().size(), start.size() - 1) << "the application's list at once";
}

// Drags a row, leaves the editor and follows the upload until its reply has been taken in by
// server, cache and root controller.
TEST_F(MyStockListScreenTest, AReorderedListIsUploadedOnLeavingAndKept)
{
    setServerList({"sh600000", "sz000001", "sh601318"});
    openEditor();
    ASSERT_TRUE(qmxtest::waitFor([&] { return editor->hasFetched(); }, 5000));
    // C to the top by its handle: C, A, B.
    ui::TableView *table = editor->tableView();
    // The handle sits at the right edge, so the drag starts 20 pixels in from there; elsewhere on
    // the row it would not be a move.
    const int x = table->viewport()->width() - 20;
    const QPoint from(x, int(table->rectForRowAtIndexPath(ui::IndexPath(0, 2)).center().y()));
    const QPoint to(x, int(table->rectForRowAtIndexPath(ui::IndexPath(0, 0)).center().y()));
    qmxtest::drag(table->viewport(), from, to, 8, 120);
    EXPECT_EQ(editorCodes(), (QStringList{"sh601318", "sh600000", "sz000001"}));
    EXPECT_TRUE(editor->isMoveCell());
    // A chat send's notification while the upload is awaited changes nothing.
    root->setRepeat(false);
    // Leaving starts the upload. isMoveCell() stays true until that upload is answered, which is
    // what the next lines rely on.
    editor->backAction();
    // Order uploads report under this same notification name and are told apart by a key in the
    // user info. This one lacks the key and must not pass for the awaited answer.
    platform::NotificationCenter::defaultCenter().post(RootBackgroundChatFinished, nullptr, {{"success", true}});
    EXPECT_TRUE(editor->isMoveCell());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !editor->isMoveCell(); }, 5000));
    // Positions are numbered downwards, so the top row has the highest number: with three stocks
    // 3, 2, 1.
    EXPECT_EQ(standin().lastRequest("updateSort").field("sortNums"), "sh601318:3,sh600000:2,sz000001:1");
    EXPECT_EQ(accounts->account("10001")->watchList, (QStringList{"sh601318", "sh600000", "sz000001"}));
    // The order is held as pending until the server confirms it, and the confirmation empties it.
    EXPECT_TRUE(WatchListOrder::shared().pending("10001").isEmpty());
    EXPECT_EQ(WatchList::cached(), editor->list());
    EXPECT_TRUE(root->repeat());
    ASSERT_TRUE(qmxtest::waitFor([&] { return qmxtest::findByText(editor.get(), QStringLiteral("同步自选股排序成功...")); }, 3000));
}

// Covers an order the server turns down: it has to outlive the editor that made it.
TEST_F(MyStockListScreenTest, ARefusedOrderIsSentAgainBeforeTheNextFetch)
{
    setServerList({"sh600000", "sz000001", "sh601318"});
    standin().setReply("updateSort", QVariantMap{{"success", false}});
    openEditor();
    ASSERT_TRUE(qmxtest::waitFor([&] { return editor->hasFetched(); }, 5000));
    // Moving the first row to the end turns A, B, C into B, C, A, which gives the numbers 3, 2, 1
    // in the text below.
    editor->moveRowAtIndexPath(editor->tableView(), ui::IndexPath(0, 0), ui::IndexPath(0, 2));
    editor->backAction();
    // The move flag is cleared by a refusal too; from here the pending text alone carries the
    // order.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !editor->isMoveCell(); }, 5000));
    EXPECT_EQ(WatchListOrder::shared().pending("10001"), "sz000001:3,sh601318:2,sh600000:1");
    EXPECT_EQ(accounts->account("10001")->watchList, (QStringList{"sh600000", "sz000001", "sh601318"}));
    ASSERT_TRUE(qmxtest::waitFor([&] { return qmxtest::findByText(editor.get(), QStringLiteral("同步自选股排序失败...")); }, 3000));

    // The server takes it now: the next editor's fetch sends it first and shows that order.
    standin().clearReply("updateSort");
    editor.reset();
    openEditor();
    ASSERT_TRUE(qmxtest::waitFor([&] { return editor->hasFetched(); }, 5000));
    // The server still held the old order when this editor opened. Had the fetch gone out before
    // the pending order, the old one would be shown.
    EXPECT_EQ(editorCodes(), (QStringList{"sz000001", "sh601318", "sh600000"}));
    EXPECT_TRUE(WatchListOrder::shared().pending("10001").isEmpty());
}

// Two uploads overlap: the first is confirmed late, the second refused. Confirming the first must
// not wipe the pending text, which by then belongs to the second.
TEST_F(MyStockListScreenTest, AReorderMadeWhileTheFirstIsOutStaysPendingAndIsSent)
{
    setServerList({"sh600000", "sz000001", "sh601318"});
    // Counts answers to order uploads. Chat results arrive under the same two names and add
    // nothing, as they lack the key.
    int answered = 0;
    QObject observer;
    for (const QString &name : {RootBackgroundChatFinished, RootBackgroundChatFailed})
        platform::NotificationCenter::defaultCenter().addObserver(&observer, name, [&](const platform::Notification &n) {
            answered += n.userInfo.value(WatchListOrder::OrderUploadKey).toBool();
        });
    const QString first = "sz000001:3,sh601318:2,sh600000:1";
    const QString second = "sh601318:3,sh600000:2,sz000001:1";
    // The first order is confirmed late; the second, made meanwhile, is refused.
    standin().setReply("updateSort", QVariantMap{{"success", true}}, 200, 400);
    WatchListOrder::shared().upload("10001", first);
    // The first request must have reached the server before its reply is changed, or it would get
    // the refusal meant for the second.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("updateSort") == 1; }, 5000));
    standin().setReply("updateSort", QVariantMap{{"success", false}});
    WatchListOrder::shared().upload("10001", second);
    ASSERT_TRUE(qmxtest::waitFor([&] { return answered == 2; }, 5000));
    EXPECT_EQ(standin().lastRequest("updateSort").field("sortNums"), second);
    EXPECT_EQ(WatchListOrder::shared().pending("10001"), second) << "the first's confirmation is not the newer order's";
    // Pending and uploading are separate states: the order still waits, but no request is out, so
    // it can be sent again.
    EXPECT_FALSE(WatchListOrder::shared().isUploading("10001"));

    // The server takes it now: the newer order goes out and is confirmed.
    standin().clearReply("updateSort");
    WatchListOrder::shared().resendPending("10001");
    ASSERT_TRUE(qmxtest::waitFor([&] { return answered == 3; }, 5000));
    // The first, the second and the resend.
    EXPECT_EQ(standin().requestCount("updateSort"), 3);
    EXPECT_TRUE(WatchListOrder::shared().pending("10001").isEmpty());
    EXPECT_EQ(accounts->account("10001")->watchList, (QStringList{"sh601318", "sh600000", "sz000001"}));
}

// Leaving an editor without a fetch must not put its own empty list in place of the application's.
TEST_F(MyStockListScreenTest, AnEditorThatFetchedNothingLeavesTheListAsItWas)
{
    auto before = WatchList::cachedOrNew();
    before->stocks.append(*MyStock::createMyStockForFullcode("sh600000", "x"));
    Session::current().signOut();
    qmxtest::signIn("0");
    openEditor();
    qmxtest::waitFor([] { return false; }, 200);
    EXPECT_EQ(standin().requestCount("view"), 0);
    editor->backAction();
    // The pointer shows that the list was not replaced, the size that it was not emptied.
    EXPECT_EQ(WatchList::cached(), before);
    EXPECT_EQ(WatchList::cached()->stocks.size(), 1);
}

// The server closes the socket when the quote request arrives, and the screen must then ask again
// over HTTP within the same refresh.
TEST_F(MyStockListScreenTest, WithTheQuoteSocketDroppedTheListStillRefreshesOverHttp)
{
    open();
    ASSERT_TRUE(qmxtest::waitFor([&] { return quotesShown(); }, 8000));
    standin().quoteServer()->setDropOnRequest("findMyStockList");
    // This counter covers HTTP alone; requests on the socket are recorded by the quote server, so
    // a rise here proves the fallback.
    const int http = standin().requestCount("findMyStockList");
    screen->cycle()->tick();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("findMyStockList") > http; }, 8000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return quotesShown() && !screen->isBusy(); }, 5000));
    EXPECT_EQ(shownCodes(), accounts->account("10001")->watchList);
}

// The grid shows the same watch list in many columns. A sort has to reach its rows, the table's
// data source and the left column alike, and survive the next refresh.
TEST_F(MyStockListScreenTest, TheGridShowsTheListSortsByATitleAndKeepsThatOrder)
{
    ui::ScreenRegistry registry;
    registerMarketScreens(registry);
    ASSERT_TRUE(registry.contains("MyStockListViewController"));
    grid.reset(static_cast<MyStockListViewController *>(registry.create("MyStockListViewController")));
    grid->resize(320, 568);
    grid->loadViewIfNeeded();
    grid->show();
    grid->viewDidAppear(false);
    const QStringList demo = accounts->account("10001")->watchList;
    ASSERT_TRUE(qmxtest::waitFor([&] { return grid->rows().size() == demo.size(); }, 8000));
    QStringList codes;
    for (const StockMaxChangeAmt &r : grid->rows())
        codes << r.fdm;
    EXPECT_EQ(codes, demo) << "before any sort: the watch-list order";
    EXPECT_EQ(grid->stockList()->dataSource()->count(), demo.size());
    EXPECT_EQ(grid->stockList()->dataSource(), &grid->gridRows());
    // The codes are sent in list order with a comma after the last one, the form
    // WatchList::codeText() gives.
    EXPECT_EQ(standin().lastRequest("fullcodesAll").field("fullcodesAll"), demo.join(',') + ',');
    // This cycle does not use the quote socket, so the HTTP count alone is enough for the tick
    // below.
    EXPECT_TRUE(grid->cycle()->isHttpOnly());
    qmxtest::waitFor([] { return false; }, 50);
    qmxtest::screenshot(grid.get(), "mystock_grid");

    // Equal rates count as sorted, since their order among themselves is not fixed.
    auto ratesAscending = [&] {
        for (int i = 1; i < grid->rows().size(); ++i)
            if (grid->rows()[i - 1].rate > grid->rows()[i].rate)
                return false;
        return true;
    };
    grid->VHTableViewFirstLineClick(3, false); // change, smallest first
    EXPECT_TRUE(ratesAscending());
    // The store behind the table and the rows must agree after a sort, or a name would stand
    // beside another stock's figures.
    EXPECT_EQ(grid->gridRows().store().objectAtIndex(0).fdm, grid->rows().first().fdm);
    EXPECT_EQ(grid->stockList()->leftCell(0).name.text, grid->rows().first().jc);
    const int before = standin().requestCount("fullcodesAll");
    grid->cycle()->tick();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("fullcodesAll") > before; }, 5000));
    // The count rises when the request arrives, before the reply is applied; this pause lets the
    // new rows come in before the order is checked.
    qmxtest::waitFor([] { return false; }, 200);
    EXPECT_EQ(grid->rows().size(), demo.size());
    EXPECT_TRUE(ratesAscending()) << "the order holds across refreshes";
}

// Opens the editor twice, with the record of the overlay missing and then present.
TEST_F(MyStockListScreenTest, TheEditorShowsItsCoachMarksTheFirstTimeOnly)
{
    // Other tests leave the record in the database, so it is deleted to make this a first use.
    SqlQuery::execute(QStringLiteral("delete from NewbieGuide"));
    openEditor(true);
    // Looked up by tag inside the editor; the cast gives null for a missing view or one of another
    // class.
    auto *marks = qobject_cast<NewbieHelpView *>(ui::viewWithTag(editor.get(), NewbieHelpView::Tag));
    ASSERT_TRUE(marks);
    EXPECT_EQ(marks->currentType(), int(NewbieHelpView::WatchListOrder));
    // Seen once (the overlay records its type when the user taps through it): not again.
    SqlQuery::execute(QStringLiteral("insert into NewbieGuide(NHType) values(?)"),
                      {QString::number(NewbieHelpView::WatchListOrder)});
    // The old editor goes first, so the search by tag looks at a screen built after the record was
    // written.
    editor.reset();
    openEditor(true);
    EXPECT_EQ(ui::viewWithTag(editor.get(), NewbieHelpView::Tag), nullptr);
}

} // namespace
