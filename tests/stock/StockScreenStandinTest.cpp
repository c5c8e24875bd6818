// The stock screen against the stand-in: opened by name, swiped across its four pages (each loads
// once), another stock picked on the keyboard, the community page's requests, pictures of the
// screen, and how long the pager takes to follow a drag.
#include "StockScreenSupport.h"

#include "market/MyStock.h"
#include "market/MyStockParser.h"
#include "market/WatchList.h"
#include "market/StockInformation.h"
#include "platform/Toast.h"
#include "platform/AlertView.h"
#include "stock/F10Page.h"
#include "stock/KLinePage.h"
#include "stock/ShareTimePage.h"
#include "community/StockBarNewPage.h"
#include "support/CpuTime.h"
#include "toolkit/QMXDropdownMenu.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace stockscreentest;

namespace {

// The community page the installed factory put on the stock screen.
StockBarNewPage *barPage(StockViewController *screen)
{
    // The cast gives null for a page of any other type, and callers use the result unchecked, so
    // the fixture has to install the community services before a screen is opened.
    return dynamic_cast<StockBarNewPage *>(screen->barPage());
}

#if defined(__SANITIZE_ADDRESS__)
// The limit applies to the median CPU time of one drag frame. The feature test below sits in an
// #if of its own because a preprocessor lacking __has_feature could not parse a condition that
// calls it.
constexpr qint64 kFrameBudgetMs = 40;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr qint64 kFrameBudgetMs = 40;
#else
constexpr qint64 kFrameBudgetMs = 8;
#endif
#else
constexpr qint64 kFrameBudgetMs = 8;
#endif

const QString kIntraday = QStringLiteral("findStockShareAll");
const QString kKLine = QStringLiteral("findDayDateKlineList");
const QString kNews = QStringLiteral("getStockNews");
const QString kTopic = QStringLiteral("getTopicSquare");

class StockScreenStandinTest : public StockScreenFixture {
protected:
    // Jumps without animation, so no gesture ends by itself and the end of deceleration has to be
    // reported by hand. Page 2 puts the offset at twice kPageWidth.
    static void swipeTo(StockViewController *screen, int page)
    {
        screen->svPage()->setContentOffset(QPointF(page * StockViewController::kPageWidth, 0), false);
        screen->scrollViewDidEndDecelerating(screen->svPage());
    }
    // Waits until nothing is loading on the screen any more.
    bool settled(StockViewController *screen)
    {
        // False means the time ran out, so callers assert the result. True can also come before a
        // load has begun, which is why some tests wait for the request first.
        return qmxtest::waitFor([screen] { return !screen->isProgressLoging(); }, 15000);
    }
    // A running total over the four pages; compare two readings to learn whether anything was
    // loaded in between.
    int loads() const { return requests(kIntraday) + requests(kKLine) + requests(kNews) + requests(kTopic); }
};

} // namespace

TEST_F(StockScreenStandinTest, EachPageLoadsOnceWhileTheUserSwipesBackAndForth)
{
    StockViewController *screen = open({{"fullcode", "sh600000"}});
    ASSERT_TRUE(screen);
    ASSERT_TRUE(settled(screen));
    EXPECT_EQ(screen->stockName(), QStringLiteral("浦发银行"));
    EXPECT_EQ(screen->btnTitle()->text(), QStringLiteral("浦发银行600000"));
    const QString operations[] = {kIntraday, kKLine, kNews, kTopic};
    // Starts at 1 because opening the screen already loaded page 0; its count is checked with the
    // others at the end.
    for (int page = 1; page < 4; ++page) {
        swipeTo(screen, page);
        // Waiting for the request comes first: straight after the swipe the screen may not be
        // loading yet, and settled() would return at once.
        ASSERT_TRUE(qmxtest::waitFor([&] { return requests(operations[page]) == 1; }, 15000)) << page;
        ASSERT_TRUE(settled(screen));
    }
    // A logged request says nothing about its reply having been parsed, so the rows themselves are
    // awaited.
    ASSERT_TRUE(qmxtest::waitFor([&] { return barPage(screen)->recordArray().size() == 20; }, 15000));
    // Comes from page 3 and mixes neighbouring moves with jumps such as 2 to 0 and 0 to 3,
    // returning to each page at least once.
    for (int page : {2, 0, 3, 1, 0, 2}) {
        swipeTo(screen, page);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(settled(screen));
    // Any reload during the second round of swipes would raise a count to 2.
    for (const QString &operation : operations)
        EXPECT_EQ(requests(operation), 1) << operation.toStdString();
    // The pages name the stock differently: the first two checks expect the code with its market
    // prefix, the topic request the bare digits.
    EXPECT_EQ(standin().lastRequest(kIntraday).field("fdms"), "sh600000");
    EXPECT_EQ(standin().lastRequest(kNews).field("fullcode"), "sh600000");
    EXPECT_EQ(standin().lastRequest(kTopic).field("topicName"), "600000");
    EXPECT_EQ(screen->shareTimePage()->stockEntity().has_value(), true);
}

TEST_F(StockScreenStandinTest, AnotherStockFromTheKeyboardReloadsTheShownPage)
{
    const struct {
        int page;
        const char *operation;
        const char *field;
        const char *value;
    } cases[] = {{0, "findStockShareAll", "fdms", "sz000001"},
                 {2, "getStockNews", "fullcode", "sz000001"},
                 {3, "getTopicSquare", "topicName", "000001"}};
    for (const auto &c : cases) {
        // Drops what the previous case left in the cache, so the screen opens from this case's
        // parameters.
        QMXCache::shareQMXCache().setCache({});
        StockViewController *screen =
            open({{"fullcode", "sh600000"}, {"quotationScrollPage", QString::number(c.page)}});
        ASSERT_TRUE(screen);
        ASSERT_TRUE(settled(screen));
        // The log keeps counting across the cases and opening the page may have added to it, so
        // the reload is measured from here.
        const int before = requests(c.operation);
        const std::optional<StockInformation> picked = KeyboardDB::createDateBase()->queryStockWithInfo("sz000001", 0);
        ASSERT_TRUE(picked);
        screen->keyboardSelectStock(*picked, 0);
        // topName() finishes a running transition first, so the next check sees the final
        // navigation stack.
        EXPECT_EQ(topName(), "StockViewController");
        EXPECT_EQ(nav()->topViewController(), screen) << "the shown screen reloads, no second one opens";
        EXPECT_EQ(screen->fullcode(), "sz000001");
        EXPECT_EQ(screen->scrollPage(), c.page);
        ASSERT_TRUE(qmxtest::waitFor([&] { return requests(c.operation) == before + 1; }, 15000)) << c.page;
        EXPECT_EQ(standin().lastRequest(c.operation).field(c.field), QString::fromLatin1(c.value));
        EXPECT_EQ(screen->keyboardJumpValue(), 3);
        ASSERT_TRUE(settled(screen));
        // Frees the screen at once, so it can't send requests while the next case counts them.
        close(screen);
    }
}

TEST_F(StockScreenStandinTest, AddingAndRemovingKeepTheServerAndTheCachedWatchListAlike)
{
    const QString userId = signInDemo();
    ASSERT_FALSE(userId.isEmpty());
    const auto serverList = [&] { return accounts->account(userId)->watchList; };
    // Keeps the order of the cached list, so comparing it with the server's list checks the order
    // as well as the members.
    const auto cachedList = [] {
        QStringList codes;
        for (const MyStock &s : MyStockParser::cachedMyStocks())
            codes << s.fullcode;
        return codes;
    };
    const auto toast = [this] {
        const ui::Toast *shown = ui::Toast::current(nav());
        return shown ? shown->text() : QString();
    };
    // The watch list as the program keeps it after signing in: the server's, read once.
    {
        StockViewController *first = open({{"fullcode", "sh600000"}});
        ASSERT_TRUE(first);
        // The reply handler writes to these locals by reference, so the wait below must see the
        // reply before the block ends.
        bool read = false;
        QList<MyStock> stocks;
        NetWorkManage::shareSingleNetWork()->getMyStock(
            first, userId,
            [&](const QVariant &reply) {
                MyStockParser().parserAllStock(reply, &stocks);
                read = true;
            },
            nullptr);
        ASSERT_TRUE(qmxtest::waitFor([&] { return read; }, 10000));
        close(first);
    }
    // Two empty lists would also compare equal, so the cached list must be shown to hold something
    // first.
    ASSERT_FALSE(cachedList().isEmpty());
    ASSERT_EQ(cachedList(), serverList());
    // What an open watch-list screen holds: the one shared list, which every step below must edit.
    const std::shared_ptr<WatchList> held = WatchList::cached();
    ASSERT_TRUE(held);

    // The steps build on each other: sh600036 is added and then removed, sh600000 removed and then
    // added again. Reordering them would make the held column wrong.
    const struct {
        const char *code;
        bool held;       // before the action
        const char *toast;
    } steps[] = {
        {"sh600036", false, "添加自选股成功!!"},
        {"sh600036", true, "删除自选股成功..."},
        {"sh600000", true, "删除自选股成功..."},
        {"sh600000", false, "添加自选股成功!!"},
    };
    for (const auto &step : steps) {
        StockViewController *screen = open({{"fullcode", step.code}});
        ASSERT_TRUE(screen);
        ASSERT_TRUE(settled(screen));
        EXPECT_EQ(screen->thisStockIsMyStock(), step.held) << step.code;
        // A toast left from the previous step would end the wait below at once, and steps two and
        // three expect the same text, so the mix-up would go unnoticed.
        if (ui::Toast *old = ui::Toast::current(nav()))
            delete old;
        screen->WBShareTouchType(6);
        ASSERT_TRUE(screen->myStockAlert());
        // The answer is given by calling the handler directly; closing the alert is a separate
        // step.
        screen->myStockAlertClicked(1);
        screen->myStockAlert()->dismissWithClickedButtonIndex(0, false);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !toast().isEmpty(); }, 10000)) << step.code;
        EXPECT_EQ(toast(), QString::fromUtf8(step.toast)) << step.code;
        EXPECT_EQ(screen->thisStockIsMyStock(), !step.held);
        EXPECT_EQ(serverList().contains(step.code), !step.held) << step.code;
        EXPECT_EQ(cachedList(), serverList()) << step.code;
        // Compares pointers, not contents: a fresh list with the same stocks would fail, because
        // holders of the old one would miss the change.
        EXPECT_EQ(WatchList::cached(), held) << step.code;
        EXPECT_EQ(held->contains(QString::fromUtf8(step.code)), !step.held) << step.code;
        EXPECT_TRUE(root()->homeRefresh());
        close(screen);
    }
}

TEST_F(StockScreenStandinTest, ASlowNetworkWhileSwipingLeavesNoProgressBehind)
{
    // Both replies are set before the screen opens, so the first load already meets them: one is
    // structured but reports failure, the other is plain bytes.
    standin().setReply(kNews, QVariantMap{{"success", false}}, 200, 400);
    standin().setReply(kTopic, QByteArray("garbage"), 200, 300);
    StockViewController *screen = open({{"fullcode", "sh600000"}});
    ASSERT_TRUE(screen);
    // Nothing waits for a page to settle here, so a swipe can leave a page whose load is still
    // under way.
    for (int page : {1, 2, 3, 2, 0, 3}) {
        swipeTo(screen, page);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(settled(screen));
    // Keeps handling events for 900 ms after the screen has settled, so that a late reply or timer
    // gets its chance to bring the progress back.
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 900)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(screen->isProgressLoging());
    EXPECT_TRUE(barPage(screen)->recordArray().isEmpty());
}

TEST_F(StockScreenStandinTest, ScreenshotsOfTheFourPagesTheMenuAndTheAlert)
{
    StockViewController *screen = open({{"fullcode", "sh600000"}});
    ASSERT_TRUE(screen);
    QWidget *window = screen->window();
    const char *names[] = {"stock_screen_intraday", "stock_screen_kline", "stock_screen_company",
                           "stock_screen_community"};
    for (int page = 0; page < 4; ++page) {
        // Button numbers 121 to 124 stand for pages 0 to 3, so page 2 is chosen with 123.
        screen->bottomBtnAction(121 + page);
        ASSERT_TRUE(settled(screen));
        if (page == 3) {
            ASSERT_TRUE(qmxtest::waitFor([&] { return !barPage(screen)->recordArray().isEmpty(); }, 15000));
        }
        qmxtest::waitForAnimations(window, 3000);
        QCoreApplication::processEvents();
        const QImage picture = window->grab().toImage();
        // The grabbed image is in device pixels; at a ratio of 2 it would be 640 by 1136, which
        // divides back to 320 by 568.
        EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(320, 568));
        qmxtest::screenshot(window, QString::fromLatin1(names[page]));
    }
    screen->bottomBtnAction(123);
    screen->titleAction();
    ASSERT_TRUE(screen->titleMenu());
    qmxtest::waitForAnimations(window, 3000);
    qmxtest::screenshot(window, QStringLiteral("stock_screen_submenu"));
    screen->titleMenu()->dismissPopover();
    qmxtest::waitForAnimations(window, 3000);

    screen->bottomBtnAction(121);
    screen->WBShareTouchType(6);
    ASSERT_TRUE(screen->myStockAlert());
    qmxtest::waitForAnimations(window, 3000);
    qmxtest::screenshot(window, QStringLiteral("stock_screen_watchlist_alert"));
    screen->myStockAlert()->dismissWithClickedButtonIndex(0, false);
}

TEST_F(StockScreenStandinTest, ThePagerFollowsADragWithinItsFrameBudget)
{
    StockViewController *screen = open({{"fullcode", "sh600000"}});
    ASSERT_TRUE(screen);
    // Visits the other pages beforehand so that their first loads don't fall into the measured
    // frames.
    for (int page = 1; page < 4; ++page) {
        swipeTo(screen, page);
        ASSERT_TRUE(settled(screen));
    }
    ASSERT_TRUE(qmxtest::waitFor([&] { return !barPage(screen)->recordArray().isEmpty(); }, 15000));
    swipeTo(screen, 0);
    ASSERT_TRUE(settled(screen));
    const int before = loads();
    // A finger moving over the four pages and back, 4 points a frame; each frame drawn.
    QList<qint64> frames;
    ui::ScrollView *pager = screen->svPage();
    for (int round = 0; round < 2; ++round) {
        // Offsets 0 to 960 in steps of 4 are 241 frames a round, 482 in all; the second round runs
        // from 960 back to 0.
        for (int x = 0; x <= 960; x += 4) {
            const int offset = round == 0 ? x : 960 - x;
            // CPU time of this thread leaves out the time spent waiting for other processes.
            const qint64 start = qmxtest::threadCpuMs();
            pager->setContentOffset(QPointF(offset, 0), false);
            screen->scrollViewDidScroll(pager);
            // repaint() draws before it returns, whereas update() would put the drawing off until
            // after the measurement.
            pager->repaint();
            frames << qmxtest::threadCpuMs() - start;
        }
    }
    std::sort(frames.begin(), frames.end());
    // With 482 sorted frames the median is at index 241 and the 90th percentile at 433. The latter
    // is reported but not held to the budget.
    const qint64 median = frames.at(frames.size() / 2);
    const qint64 p90 = frames.at(frames.size() * 9 / 10);
    RecordProperty("median_frame_ms", int(median));
    RecordProperty("p90_frame_ms", int(p90));
    std::printf("pager drag: median %lld ms, 90th percentile %lld ms a frame over %lld frames\n",
                static_cast<long long>(median), static_cast<long long>(p90), static_cast<long long>(frames.size()));
    // The target is 8 ms a frame; the sanitizers of the test build make every frame several times
    // dearer, and a machine busy with other tests more so.
    EXPECT_LE(median, kFrameBudgetMs);
    EXPECT_EQ(loads(), before) << "following the finger loads nothing";
}
