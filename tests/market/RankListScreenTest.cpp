// The market ranking and plate list screens against the stand-in's simulated market: the paging
// window as the request log sees it, the twelve rankings, sorting by a column, the rows that open
// other screens, the refresh cycle's "isRun" and replies of the wrong shape.
#include "market/PlateListViewController.h"
#include "market/RankListViewController.h"

#include "market/Screens.h"
#include "market/StockInformation.h"
#include "net/HttpQueue.h"
#include "platform/ProgressHud.h"
#include "platform/Toast.h"
#include "support/QuoteListFixture.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The bound of a wait for the stand-in's answers: it only stops a hung test. A sanitized build on
// a loaded machine was seen to take longer than 30 s to work out a ranking of the whole market.
constexpr int kHung = 120000;

// An operation's name is also the name of the request field that carries its arguments, which is
// why lastAsked() and the request counts need just one string.
const QString kHot = QStringLiteral("getHotSpot");
const QString kPlate = QStringLiteral("get5MinPlate");

// Codes and names count up together from first: fakeRows(12, 31) gives sh600031 股票31 to sh600042
// 股票42, so canned rows can carry the ranks of a later window.
QVariantList fakeRows(int count, int first = 1)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list.append(QVariantMap{{"fdm", QStringLiteral("sh%1").arg(600000 + first + i)},
                                {"dm", QStringLiteral("%1").arg(600000 + first + i)},
                                {"jc", QStringLiteral("股票%1").arg(first + i)},
                                {"zjcj", 10.0 + i},
                                {"rate", 1.5}});
    return list;
}

class RankListScreenTest : public qmxtest::QuoteListFixture {
protected:
    // A fatal assertion in the base set-up only leaves that function, so the check on
    // HasFatalFailure() is what keeps this one from going on with a half-made fixture.
    void SetUp() override
    {
        QuoteListFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        registerMarketScreens(ui::ScreenRegistry::instance());
    }
    // The queue is shared by the whole program, so a time-out shortened by one test would still
    // hold in the next if it were not put back here.
    void TearDown() override
    {
        HttpQueue::shared().setTimeout(HttpQueue::kTimeoutMs);
        QuoteListFixture::TearDown();
    }

    // Opens the ranking of an index (-1: none) and waits for its first rows.
    RankListViewController *openRank(int rankType, bool waitForRows = true)
    {
        // With a negative index no rankType is written, and the screen has to find its own
        // default.
        if (rankType >= 0)
            put(QuotationRankListModel, QString::number(rankType), "rankType");
        put(QuotationRankListModel, "0", "noGetParamerAgain");
        auto *screen = open<RankListViewController>("RankListViewController");
        // EXPECT is used since an ASSERT cannot stand in a function that returns a value. After a
        // wait that succeeded, callers may read the first row at once.
        if (screen && waitForRows) {
            EXPECT_TRUE(qmxtest::waitFor([&] { return !screen->rows().isEmpty(); }, kHung));
        }
        // Null when the screen could not be opened; callers assert on it before using the pointer.
        return screen;
    }
    // Unlike openRank() this does not wait for rows, so a test waits for the request, the rows or
    // a settled cycle itself. An empty map opens the screen without a plate.
    PlateListViewController *openPlate(const QVariantMap &parameters)
    {
        QMXCache::shareQMXCache().putValueToParamDictionaryModel(QuotationPlateListModel, parameters);
        return open<PlateListViewController>("PlateListViewController");
    }
    // Gives the argument list as one text, such as "hza,rate,desc,1,30". The lookup is by
    // operation, so a plate request sent in between does not hide the last ranking request.
    QString lastAsked(const QString &operation) const
    {
        return standin().lastRequest(operation).field(operation);
    }
    // Waits until the screen has handled a reply to every request sent so far.
    void settle(QuoteGridListController *screen)
    {
        // A count of zero is also what a screen has before it sends anything, so where a request
        // may still be on its way to the log, tests call waitForRequests() first. The short wait
        // afterwards lets the event loop finish work the last reply left behind.
        ASSERT_TRUE(qmxtest::waitFor([&] { return screen->cycle()->outstanding() == 0; }, kHung));
        qmxtest::wait(20);
    }
    // The market is open, so a screen asks for its window again every 5 s: on a busy machine a
    // step of a test can take that long. A test that counts the requests of its own pulls and picks
    // keeps the repeating request off.
    static void stopRepeating(QuoteGridListController *screen)
    {
        screen->cycle()->setSchedulingOff(true);
        screen->cycle()->closeTimer();
    }
    static QString toastText(QMXBaseViewController *screen)
    {
        // Without a toast the result is an empty text, so a comparison with the expected words
        // fails plainly and no null pointer is followed.
        const ui::Toast *toast = ui::Toast::current(screen->mainView());
        return toast ? toast->text() : QString();
    }
};

} // namespace

// ---- the paging window, as the request log sees it -------------------------------------------

TEST_F(RankListScreenTest, PagingThroughTheRankingAsksTheServerForEachWindow)
{
    RankListViewController *screen = openRank(0);
    ASSERT_NE(screen, nullptr);
    // The repeating request is stopped before the count is taken as a baseline; one tick more
    // would break the exact counts below.
    stopRepeating(screen);
    settle(screen);
    EXPECT_EQ(lastAsked(kHot), "hza,rate,desc,1,30");
    EXPECT_EQ(screen->rows().size(), 30);
    const int afterOpen = standin().requestCount(kHot);

    struct Step {
        const char *name;
        // True is a pull at the top, towards earlier ranks; false is a pull at the bottom, towards
        // later ones.
        bool up;
        const char *asked;   // "" when nothing is sent
        const char *label;   // the progress display's text while asking
        const char *toast;   // "" for none
        int shownStart;
    };
    // A window has 30 rows and moves by 15, so neighbours share half their rows: 1-30, 16-45,
    // 31-60. The page in the label is the window's last row divided by 15: 45 gives page 3, 60
    // page 4 and 30 page 2.
    const Step steps[] = {
        {"pull-down on 1-30", true, "", "", "已经是第一页数据了...", 1},
        {"pull-up from 1-30", false, "hza,rate,desc,16,45", "正在获取第 3 页的数据...", "", 16},
        {"pull-up from 16-45", false, "hza,rate,desc,31,60", "正在获取第 4 页的数据...", "", 31},
        {"pull-down from 31-60", true, "hza,rate,desc,16,45", "正在获取第 3 页的数据...", "", 16},
        {"pull-down from 16-45", true, "hza,rate,desc,1,30", "正在获取第 2 页的数据...", "", 1},
    };
    // The total expected in the log, raised by one for a step that sends. Keeping it across steps
    // means a stray request in one step is noticed there.
    int sent = afterOpen;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        if (s.up)
            screen->VHTableViewScrollToTop();
        else
            screen->VHTableViewScrollToBottom();
        // Tests the first character: an empty text marks a step that must toast and send nothing.
        if (*s.asked) {
            ++sent;
            // The progress display is looked at straight after the pull, before any wait lets the
            // reply in.
            ASSERT_NE(screen->getProgressHUD(), nullptr);
            EXPECT_EQ(screen->getProgressHUD()->labelText(), QString::fromUtf8(s.label));
            // Arrival of the request and handling of its reply are two moments: this wait covers
            // the first, settle() below the second.
            ASSERT_TRUE(waitForRequests(kHot, sent, kHung));
            EXPECT_EQ(lastAsked(kHot), QString::fromLatin1(s.asked));
        } else {
            EXPECT_EQ(toastText(screen), QString::fromUtf8(s.toast));
        }
        settle(screen);
        EXPECT_EQ(standin().requestCount(kHot), sent) << "one request per pull, none refused";
        EXPECT_EQ(screen->window().shownStart(), s.shownStart);
        // The rows are the server's window: the first row shown is that rank of the whole list.
        const QString one = QStringLiteral("hza,rate,desc,%1,%1").arg(s.shownStart);
        // Asks the market directly for a window of one row, such as 16 to 16, to learn which code
        // holds that rank. Should no answer come, the empty list fails the size check before
        // first() is reached.
        const QVariantList whole = market->answer(kHot, {{kHot, one}}).value_or(QVariantMap()).value("maxList").toList();
        ASSERT_EQ(whole.size(), 1);
        EXPECT_EQ(screen->rows().first().fdm, whole.first().toMap().value("fdm").toString());
    }
}

TEST_F(RankListScreenTest, APullUpKeepsTheReadingPositionAndAShortReplyEndsTheList)
{
    RankListViewController *screen = openRank(0);
    ASSERT_NE(screen, nullptr);
    stopRepeating(screen);
    settle(screen);
    // Scrolled to the bottom of 1-30, the user pulls up: rows 16-45 come, and the row that was
    // last on screen (row 30, now the 15th) stays at the bottom.
    QMXVHTableView *grid = screen->grid();
    // The content is 30 rows high, so its height less the visible height is the offset at which
    // row 30 touches the bottom edge.
    grid->svLeft()->setContentOffset(QPointF(0, 30 * QMXVHTableView::kRowHeight - grid->svLeft()->height()));
    screen->VHTableViewScrollToBottom();
    settle(screen);
    EXPECT_EQ(screen->window().shownStart(), 16);
    // The new window drops rows 1-15 from the front, so the offset must shrink by 15 row heights
    // for row 30 to stay where it was on the screen.
    EXPECT_EQ(grid->svLeft()->contentOffset().y(), 15 * QMXVHTableView::kRowHeight - grid->svLeft()->height());

    // A reply with 12 rows for 31-60 ends the list; the next pull-up toasts and sends nothing.
    standin().setReply(kHot, QVariantMap{{"maxList", fakeRows(12, 31)}, {"isRun", true}});
    screen->VHTableViewScrollToBottom();
    settle(screen);
    // Twelve rows came where 30 were asked for; that shortfall is what marks the end.
    EXPECT_TRUE(screen->window().isEnd());
    EXPECT_EQ(screen->rows().size(), 12);
    const int before = standin().requestCount(kHot);
    screen->VHTableViewScrollToBottom();
    EXPECT_EQ(toastText(screen), QStringLiteral("已经是最后一页数据了..."));
    // Gives a request sent by mistake time to reach the log before the counts are compared.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(kHot), before);
}

TEST_F(RankListScreenTest, RepliesWithoutRowsLeaveTheWindowOnTheRowsShown)
{
    struct Case {
        const char *name;
        // Raw bytes, because a reply whose top level is an array cannot be written as a
        // QVariantMap.
        QByteArray reply;
    };
    const Case cases[] = {
        {"no maxList", R"({"isRun":true})"},
        {"maxList null", R"({"maxList":null,"isRun":true})"},
        {"maxList an object", R"({"maxList":{"fdm":"sh600000"},"isRun":true})"},
        {"maxList a text", R"({"maxList":"sh600000","isRun":true})"},
        {"not an object", R"(["maxList"])"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The canned reply of the previous case would otherwise answer the opening request too,
        // and openRank() would wait in vain for rows.
        standin().clearReply(kHot);
        RankListViewController *screen = openRank(0);
        ASSERT_NE(screen, nullptr);
        settle(screen);
        // A copy taken while the market's own rows are shown, to compare with after the bad
        // replies.
        const QList<StockMaxChangeAmt> shown = screen->rows();
        standin().setReply(kHot, c.reply);
        // Calls the request method directly, so the case does not have to wait for the timer.
        screen->getNetWork(); // a tick on the first window
        settle(screen);
        EXPECT_EQ(screen->window().startNum(), 1) << "the first window stays 1-30";
        EXPECT_EQ(screen->window().endNum(), 30);
        EXPECT_EQ(screen->rows().size(), shown.size()) << "the rows shown stay";
        EXPECT_EQ(screen->grid()->rowCount(), shown.size());
        // A pull-up answered so: the rows shown, and the window, stay on 1-30.
        screen->VHTableViewScrollToBottom();
        // The pull-up asks for 16-45. If the window stayed there after a reply without rows, its
        // numbers would no longer match the rows on the screen.
        settle(screen);
        EXPECT_EQ(screen->window().startNum(), 1);
        EXPECT_EQ(screen->rows().first().fdm, shown.first().fdm);
        // The next pull-down is refused again, sending nothing.
        const int before = standin().requestCount(kHot);
        // The refusal is a second proof that the window is back at the start: from 16-45 the same
        // pull would have asked for 1-30.
        screen->VHTableViewScrollToTop();
        EXPECT_EQ(toastText(screen), QStringLiteral("已经是第一页数据了..."));
        EXPECT_EQ(standin().requestCount(kHot), before);
    }
}

// ---- the twelve rankings ----------------------------------------------------------------------

TEST_F(RankListScreenTest, EachRankingAsksForItsMarketFieldAndArrow)
{
    const struct {
        int index;
        const char *title;
        const char *asked;
        // The title column that carries the sort arrow: 1 for rate, 2 for rate5m.
        int arrowColumn;
        // Decimals of the prices shown. 沪B stands out with three; 深B keeps two like the others.
        int decimals;
    } cases[] = {
        {0, "沪深A股排名", "hza,rate,desc,1,30", 1, 2},
        {1, "沪A排名", "ha,rate,desc,1,30", 1, 2},
        {2, "深A排名", "za,rate,desc,1,30", 1, 2},
        {3, "中小板排名", "zzxa,rate,desc,1,30", 1, 2},
        {4, "创业板排名", "zcya,rate,desc,1,30", 1, 2},
        {5, "板块排名", "bk,rate,desc,1,30", 1, 2},
        {6, "沪深A股5分钟涨速排名", "hza,rate5m,desc,1,30", 2, 2},
        {7, "沪A 5分钟涨速排名", "ha,rate5m,desc,1,30", 2, 2},
        {8, "深A 5分钟涨速排名", "za,rate5m,desc,1,30", 2, 2},
        {9, "沪B排名", "hb,rate,desc,1,30", 1, 3},
        {10, "深B排名", "zb,rate,desc,1,30", 1, 2},
        {11, "沪深基金排名", "jijin,rate,desc,1,30", 1, 2},
    };
    RankListViewController *screen = openRank(0);
    ASSERT_NE(screen, nullptr);
    settle(screen);
    // The menu is looked up after the title action, and the loop then hands this same menu back to
    // the screen with each pick.
    screen->titleAction();
    ASSERT_NE(screen->rankMenu(), nullptr);
    EXPECT_EQ(screen->rankMenu()->tableData().size(), 12);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(screen->rankMenu()->tableData().at(c.index), QString::fromUtf8(c.title));
        const int before = standin().requestCount(kHot);
        // The first case picks the ranking already on the screen, and a request is still expected.
        // The keyboard shortcut further down behaves differently: there the ranking shown is left
        // alone.
        screen->menuClicked(screen->rankMenu(), c.index);
        ASSERT_TRUE(waitForRequests(kHot, before + 1, kHung));
        settle(screen);
        EXPECT_EQ(lastAsked(kHot), QString::fromLatin1(c.asked));
        EXPECT_EQ(screen->titleButton()->text(), QString::fromUtf8(c.title) + QStringLiteral("▼"));
        // A column has two sort numbers, the even one for descending and the odd one for
        // ascending, so halving gives the column: 2 and 3 both belong to column 1.
        EXPECT_EQ(screen->sortNum() / 2, c.arrowColumn);
        EXPECT_TRUE(screen->grid()->titleArrow(c.arrowColumn)->isVisibleTo(screen->grid()));
        EXPECT_EQ(screen->grid()->keepDecimalPlaces(), c.decimals);
        EXPECT_TRUE(screen->cycle()->isTimerRunning()) << "a menu pick starts the timer";
        // Every ranking shows rows of the stand-in's market.
        ASSERT_FALSE(screen->rows().isEmpty());
        const QString price = screen->grid()->rightCell(0).labels[0].text;
        // Counts the characters after the point: in "10.123" the size is 6 and the point is at 2,
        // which leaves 6 - 2 - 1 = 3.
        EXPECT_EQ(price.size() - price.indexOf('.') - 1, c.decimals) << qPrintable(price);
    }
}

TEST_F(RankListScreenTest, TheTurnoverTitleSortsDescendingThenAscendingFromRowOne)
{
    RankListViewController *screen = openRank(0);
    ASSERT_NE(screen, nullptr);
    settle(screen);
    // Starts from the second window, so that the return to row 1 after a title tap is a real
    // change.
    screen->VHTableViewScrollToBottom();
    settle(screen);
    ASSERT_EQ(screen->window().startNum(), 16);
    for (const char *expected : {"hza,turn,desc,1,30", "hza,turn,asc,1,30"}) {
        const int before = standin().requestCount(kHot);
        // Bring the title into sight by scrolling the values; the titles follow them.
        screen->grid()->svRight()->setContentOffset(QPointF(5 * 102 - 20, 0));
        // The titles need a turn of the event loop to follow the values before the tap is aimed at
        // one of them.
        qmxtest::wait(10);
        qmxtest::tap(screen->grid()->titleButton(5));
        ASSERT_TRUE(waitForRequests(kHot, before + 1, kHung));
        settle(screen);
        EXPECT_EQ(lastAsked(kHot), QString::fromLatin1(expected));
        EXPECT_EQ(screen->window().shownStart(), 1);
        EXPECT_EQ(screen->grid()->svLeft()->contentOffset().y(), 0);
    }
    // The server sorted: the rows come in its order, the screen keeps it.
    for (int i = 1; i < screen->rows().size(); ++i)
        EXPECT_LE(screen->rows()[i - 1].turn.toDouble(), screen->rows()[i].turn.toDouble());
}

TEST_F(RankListScreenTest, APlateRowOpensThePlateListAndAStockRowTheStockScreenWithTheWindow)
{
    RankListViewController *screen = openRank(5);
    ASSERT_NE(screen, nullptr);
    settle(screen);
    // Copied before the row is chosen, so later replies to the ranking cannot change what the
    // plate screen is compared with.
    const StockMaxChangeAmt plate = screen->rows().at(2);
    EXPECT_TRUE(plate.fdm.startsWith("bk"));
    screen->VHTableViewRowDidSelect(2);
    EXPECT_EQ(topName(), "PlateListViewController");
    auto *plates = static_cast<PlateListViewController *>(nav()->topViewController());
    EXPECT_EQ(plates->plateId(), plate.fdm);
    EXPECT_EQ(plates->plateName(), plate.jc);
    EXPECT_EQ(plates->plateType(), "1");
    EXPECT_EQ(plates->titleButton()->text(), plate.jc);
    ASSERT_TRUE(waitForRequests(kPlate, 1, kHung));
    // The plate's code takes the place the market code has in a ranking request; field, direction
    // and window follow in the same order.
    EXPECT_EQ(lastAsked(kPlate), plate.fdm + ",rate,desc,1,30,1");

    // A stock ranking: the stock screen's model gets the row and the whole window.
    RankListViewController *stocks = openRank(1);
    ASSERT_NE(stocks, nullptr);
    settle(stocks);
    const StockMaxChangeAmt row = stocks->rows().at(7);
    stocks->VHTableViewRowDidSelect(7);
    EXPECT_EQ(cached(QuotationStock, "fullcode").toString(), row.fdm);
    EXPECT_EQ(cached(QuotationStock, "stockName").toString(), row.jc);
    EXPECT_EQ(cached(QuotationStock, "dm").toString(), row.dm);
    // The index is kept as text and counts from 0 within the list checked next, so entry 7 of that
    // list is the chosen row.
    EXPECT_EQ(cached(QuotationStock, "quotationStockIndex").toString(), "7");
    const auto list = cached(QuotationStock, "quotationStockList").value<QList<StockInformation>>();
    // Sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(list.size(), stocks->rows().size());
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i].fdm, stocks->rows()[i].fdm) << i;
    EXPECT_EQ(QMXCache::shareQMXCache().getCacheValueForKey("SaveQueryStock").toString(), row.fdm);

    // Rows beyond the window, and any row while no ranking is chosen, open nothing.
    const QString top = topName();
    // The size itself is the first index past the last row.
    stocks->VHTableViewRowDidSelect(quint64(stocks->rows().size()));
    EXPECT_EQ(topName(), top);
}

TEST_F(RankListScreenTest, AKeyboardShortcutForTheRankingShownChangesNothingAnotherSwitches)
{
    RankListViewController *screen = openRank(1); // 沪A
    ASSERT_NE(screen, nullptr);
    // The test proves that nothing is sent, which a repeating request would spoil.
    stopRepeating(screen);
    settle(screen);
    // Builds the entry the keyboard hands over for a shortcut: code "61" becomes fdm "kj61" with
    // type "kj". Here 61 stands for the ranking on the screen, index 1, and 63 for index 2.
    const auto shortcut = [](const char *code) {
        StockInformation info;
        info.fdm = QStringLiteral("kj") + code;
        info.dm = QString::fromLatin1(code);
        info.type = QStringLiteral("kj");
        return info;
    };
    const int before = standin().requestCount(kHot);
    screen->keyboardSelectStock(shortcut("61"), 0);
    // Time for a wrongly sent request to show up; without it the count would be read too early to
    // prove anything.
    qmxtest::wait(100);
    EXPECT_EQ(screen->rankIndex(), 1);
    EXPECT_EQ(standin().requestCount(kHot), before) << "the ranking shown: nothing asked again";
    screen->keyboardSelectStock(shortcut("63"), 0);
    ASSERT_TRUE(waitForRequests(kHot, before + 1, kHung));
    settle(screen);
    EXPECT_EQ(screen->rankIndex(), 2);
    EXPECT_EQ(lastAsked(kHot), "za,rate,desc,1,30");
    EXPECT_EQ(screen->titleButton()->text(), QStringLiteral("深A排名▼"));
    EXPECT_EQ(topName(), "RankListViewController") << "switched in place";
}

TEST_F(RankListScreenTest, IsRunFalseStopsTheTickAReplyWithoutItDoesNot)
{
    const struct {
        const char *name;
        QVariantMap reply;
        // Whether the timer must still run once the reply is handled. A missing isRun counts as an
        // open market.
        bool running;
    } cases[] = {
        {"isRun false", QVariantMap{{"maxList", fakeRows(30)}, {"isRun", false}}, false},
        {"no isRun", QVariantMap{{"maxList", fakeRows(30)}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the screen opens, so that its very first reply already carries the case's
        // isRun.
        standin().setReply(kHot, c.reply);
        RankListViewController *rank = openRank(0);
        ASSERT_NE(rank, nullptr);
        settle(rank);
        EXPECT_EQ(rank->cycle()->isTimerRunning(), c.running);
        standin().setReply(kPlate, c.reply);
        PlateListViewController *plate = openPlate({{"plateId", "bk0401"}});
        ASSERT_NE(plate, nullptr);
        // openPlate() returns before any reply, and the timer's state means something here only
        // after one was handled.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !plate->rows().isEmpty(); }, kHung));
        settle(plate);
        EXPECT_EQ(plate->cycle()->isTimerRunning(), c.running);
    }
}

TEST_F(RankListScreenTest, AnHttpTimeOutShowsTheNetworkToastAndKeepsTheRows)
{
    RankListViewController *screen = openRank(0);
    ASSERT_NE(screen, nullptr);
    // The first rows have to be in before the time-out is cut to 200 ms, or a slow machine could
    // lose the opening request to it.
    settle(screen);
    const QList<StockMaxChangeAmt> shown = screen->rows();
    // The answer comes long after the time-out, however long a loaded machine stalls the program:
    // when both are due at once, the answer could otherwise be read first.
    HttpQueue::shared().setTimeout(200);
    standin().setReply(kHot, QVariantMap{{"maxList", fakeRows(30)}}, 200, kHung);
    screen->VHTableViewScrollToBottom();
    // A request that timed out also ends the wait: the cycle counts it as done although no reply
    // was handled.
    settle(screen);
    EXPECT_EQ(toastText(screen), QStringLiteral("获取数据失败，网络不给力!"));
    EXPECT_EQ(screen->rows().first().fdm, shown.first().fdm);
    // The failed pull-up had asked for the window from 16.
    EXPECT_EQ(screen->window().startNum(), 1) << "back on the rows shown";
}

// ---- the plate list ---------------------------------------------------------------------------

TEST_F(RankListScreenTest, APlateOpenedWithItsIdAloneAsksWithTheDefaultsAndShowsItsLine)
{
    PlateListViewController *screen = openPlate({{"plateId", "bk0407"}});
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForRequests(kPlate, 1, kHung));
    // With only an id given, the screen fills in the rate field, descending order and the first 30
    // rows itself.
    EXPECT_EQ(lastAsked(kPlate), "bk0407,rate,desc,1,30,1");
    settle(screen);
    EXPECT_EQ(screen->titleButton()->text(), QStringLiteral("证券")) << "the server names the plate";
    EXPECT_EQ(screen->plateDetails().fdm, "bk0407");
    EXPECT_EQ(screen->grid()->secondLineNameButton()->text(), QStringLiteral("证券"));
    // Looks up the plate in the market's listing, independent of what the reply says about the
    // row.
    for (const StockMaxChangeAmt &row : screen->rows())
        EXPECT_EQ(market->entry(row.fdm)->stockPlateId, "bk0407") << qPrintable(row.fdm);

    // The P/E title: desc, then asc, from row 1.
    for (const char *expected : {"bk0407,peratio,desc,1,30,1", "bk0407,peratio,asc,1,30,1"}) {
        const int before = standin().requestCount(kPlate);
        screen->grid()->svRight()->setContentOffset(QPointF(4 * 102 - 20, 0));
        qmxtest::wait(10);
        qmxtest::tap(screen->grid()->titleButton(4));
        ASSERT_TRUE(waitForRequests(kPlate, before + 1, kHung));
        settle(screen);
        EXPECT_EQ(lastAsked(kPlate), QString::fromLatin1(expected));
    }

    // The plate line opens the plate's own quote screen; the step-through list stays.
    put(QuotationStock, QVariant::fromValue(QList<StockInformation>{StockInformation()}), "quotationStockList");
    qmxtest::tap(screen->grid()->secondLineNameButton());
    EXPECT_EQ(cached(QuotationStock, "fullcode").toString(), "bk0407");
    EXPECT_EQ(cached(QuotationStock, "stockName").toString(), QStringLiteral("证券"));
    // The list with one blank entry put in before the tap is a marker. Choosing a row in a ranking
    // replaces the list with the rows shown; the plate line must leave it as it was.
    EXPECT_EQ(cached(QuotationStock, "quotationStockList").value<QList<StockInformation>>().size(), 1);
}

// The menu's 排行榜 and 板块 open the screens by name alone: each still says what it shows and
// shows it.
TEST_F(RankListScreenTest, ScreensOpenedWithoutParametersNameWhatTheyShow)
{
    RankListViewController *rank = openRank(-1);
    ASSERT_NE(rank, nullptr);
    settle(rank);
    EXPECT_EQ(lastAsked(kHot), "hza,rate,desc,1,30");
    EXPECT_EQ(rank->titleButton()->text(), RankListViewController::titleOf(0));
    // Maps a market and a field back to a ranking. "hb" with "amt" still gives 9, so a list sorted
    // by another column keeps its market's title, while an unknown market gives -1.
    const struct {
        const char *market;
        const char *field;
        int index;
    } rankings[] = {{"hza", "rate", 0}, {"za", "rate5m", 8}, {"hb", "amt", 9}, {"jijin", "rate", 11}, {"xx", "rate", -1}};
    for (const auto &r : rankings)
        EXPECT_EQ(RankListViewController::indexOf(r.market, r.field), r.index) << r.market << " " << r.field;

    // Counted first, so that the wait below is for this screen's own request.
    const int platesAsked = standin().requestCount(kPlate);
    PlateListViewController *plate = openPlate({});
    ASSERT_NE(plate, nullptr);
    // The plate leading the plate ranking is the one shown, under its own name.
    ASSERT_TRUE(waitForRequests(kPlate, platesAsked + 1, kHung));
    settle(plate);
    // Without an id the plate screen first asks the ranking for a single row, the top plate by
    // rate, and then uses that row's code in its plate request.
    const QString leading = lastAsked(kHot);
    EXPECT_EQ(leading, "bk,rate,desc,1,1");
    ASSERT_FALSE(plate->plateId().isEmpty());
    EXPECT_EQ(market->entry(plate->plateId())->type, "bk");
    EXPECT_EQ(plate->titleButton()->text(), market->entry(plate->plateId())->jc);
    EXPECT_FALSE(plate->rows().isEmpty());
    for (const StockMaxChangeAmt &row : plate->rows())
        EXPECT_EQ(market->entry(row.fdm)->stockPlateId, plate->plateId()) << qPrintable(row.fdm);
}

TEST_F(RankListScreenTest, AnotherPlatePickedOnTheKeyboardSwitchesInPlaceAndBackGoesHome)
{
    PlateListViewController *screen = openPlate({{"plateId", "bk0401"}, {"plateName", "银行"}});
    ASSERT_NE(screen, nullptr);
    settle(screen);
    // Filled in the way a plate comes from the keyboard's list: the lower-case full code goes into
    // the request, the name into the title.
    StockInformation other;
    other.fdm = "bk0414";
    other.dm = "BK0414";
    other.jc = QStringLiteral("医药");
    other.type = "bk";
    screen->keyboardSelectStock(other, 0);
    settle(screen);
    EXPECT_EQ(topName(), "PlateListViewController");
    EXPECT_EQ(screen->plateId(), "bk0414");
    EXPECT_EQ(screen->titleButton()->text(), QStringLiteral("医药"));
    EXPECT_EQ(lastAsked(kPlate), "bk0414,rate,desc,1,30,1");
    EXPECT_EQ(screen->keyboardJumpValue(), 1) << "opened from the keyboard";
    // Going back clears the mark the keyboard pick had set.
    screen->backAction();
    EXPECT_EQ(screen->keyboardJumpValue(), 0);
}

TEST_F(RankListScreenTest, PlateRepliesOfTheWrongShapeKeepWhatIsShown)
{
    PlateListViewController *screen = openPlate({{"plateId", "bk0401"}, {"plateName", "银行"}});
    ASSERT_NE(screen, nullptr);
    settle(screen);
    // The text of one label and the row count serve as a fingerprint of the plate line and the
    // list before the bad replies.
    const QString line = screen->grid()->secondLineLabel(100)->text();
    const int rows = screen->grid()->rowCount();
    // Each reply gives both values a wrong type: null, a text with an object, an array with a
    // number.
    for (const QByteArray &reply : {QByteArray(R"({"plate":null,"maxList":null})"),
                                    QByteArray(R"({"plate":"bk0401","maxList":{}})"),
                                    QByteArray(R"({"plate":[1,2],"maxList":7})")}) {
        SCOPED_TRACE(reply.constData());
        standin().setReply(kPlate, reply);
        screen->getNetWork();
        settle(screen);
        EXPECT_EQ(screen->grid()->secondLineLabel(100)->text(), line);
        EXPECT_EQ(screen->grid()->rowCount(), rows);
        EXPECT_EQ(screen->window().startNum(), 1);
    }
    // A plate name with markup and emoji shows as it is written.
    const QString name = QStringLiteral("<b>概念</b>😀");
    // Starts from the market's own row for the plate, so the name is the one thing made up in it.
    QVariantMap plate = market->rowObject("bk0401");
    plate["jc"] = name;
    standin().setReply(kPlate, QVariantMap{{"plate", plate}, {"maxList", fakeRows(3)}});
    screen->getNetWork();
    settle(screen);
    EXPECT_EQ(screen->grid()->secondLineNameButton()->text(), name);
    // The first canned row is on the screen, so the screen still takes a good reply after three
    // bad ones.
    EXPECT_EQ(screen->grid()->leftCell(0).name.text, QStringLiteral("股票1"));
}

TEST_F(RankListScreenTest, ScreenshotsOfARankingAndAPlate)
{
    RankListViewController *rank = openRank(0);
    ASSERT_NE(rank, nullptr);
    settle(rank);
    EXPECT_EQ(rank->size(), QSize(320, 568));
    EXPECT_FALSE(qmxtest::screenshot(rank, "ranklist_hza").isEmpty());
    PlateListViewController *plate = openPlate({{"plateId", "bk0407"}, {"plateName", "证券"}});
    ASSERT_NE(plate, nullptr);
    // The picture is worth taking only once rows are there.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !plate->rows().isEmpty(); }, kHung));
    settle(plate);
    EXPECT_FALSE(qmxtest::screenshot(plate, "platelist_bk0407").isEmpty());
}

TEST_F(RankListScreenTest, ParametersGivenOnTheCommandLineReachTheScreens)
{
    // --open RankListViewController?rankType=9 and --open PlateListViewController?plateId=bk0401
    put("RankListViewController", "9", "rankType");
    // Opened directly, not through openRank(), which would put its parameters under the model's
    // key; here they lie under the screen's own name.
    auto *rank = open<RankListViewController>("RankListViewController");
    ASSERT_NE(rank, nullptr);
    ASSERT_TRUE(waitForRequests(kHot, 1, kHung));
    EXPECT_EQ(lastAsked(kHot), "hb,rate,desc,1,30");
    EXPECT_EQ(cached("RankListViewController", "rankType"), QVariant()) << "moved, not left behind";
    put("PlateListViewController", "bk0401", "plateId");
    auto *plate = open<PlateListViewController>("PlateListViewController");
    ASSERT_NE(plate, nullptr);
    ASSERT_TRUE(waitForRequests(kPlate, 1, kHung));
    EXPECT_EQ(lastAsked(kPlate), "bk0401,rate,desc,1,30,1");
}
