#include "InvestorSupport.h"

#include "../arena/ArenaSupport.h"

#include "investor/DrawNetValue.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorCache.h"
#include "investor/InvestorGameParams.h"
#include "investor/InvestorPositions.h"
#include "investor/MyAccountViewController.h"
#include "platform/Animation.h"
#include "platform/ScrollView.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/Toast.h"
#include "platform/View.h"
#include "support/Pixels.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// The screen alone, shown at the phone's size, with a fake clock for its timers.
class MyAccountTest : public qmxtest::InvestorFixture {
protected:
    void SetUp() override
    {
        InvestorFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Turned off for the whole process, so TearDown has to turn it on again for the tests that
        // follow.
        ui::setAnimationsEnabled(false);
        // Made before a screen is opened, so that the screen's timers start on the fake clock.
        device = std::make_unique<arenatest::FakeDevice>();
    }
    void TearDown() override
    {
        screen.reset();
        device.reset();
        ui::setAnimationsEnabled(true);
        InvestorFixture::TearDown();
    }

    MyAccountViewController *open()
    {
        screen = std::make_unique<MyAccountViewController>();
        screen->resize(320, 568);
        screen->loadViewIfNeeded();
        screen->show();
        // Nothing presents the screen here, so its appearance is reported by hand.
        screen->viewDidAppear(false);
        return screen.get();
    }
    // Opens the screen and waits for both first replies.
    MyAccountViewController *openLoaded()
    {
        open();
        // The two labels are filled by different replies: lbJjdrzf by the net-value reply and
        // totalAssets by the account reply. Waiting for both keeps a late reply from overwriting
        // what a test sets up afterwards.
        EXPECT_TRUE(qmxtest::waitFor([this] { return text("lbJjdrzf") != "" && text("totalAssets") != ""; }, 20000));
        return screen.get();
    }
    // A missing label gives a null string, which compares equal to "", so a wait for text keeps
    // waiting and a comparison with real text fails.
    QString text(const char *name) const
    {
        auto *l = screen->findChild<QLabel *>(name);
        return l ? l->text() : QString();
    }
    QColor colourOf(const char *name) const
    {
        auto *l = screen->findChild<QLabel *>(name);
        return l ? l->palette().color(QPalette::WindowText) : QColor();
    }
    // Finds a label by its tag inside the cell's content view; a missing cell or label gives an
    // empty string rather than a crash.
    QString cellText(ui::TableView *table, int row, int tag)
    {
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
        auto *l = cell ? qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), tag)) : nullptr;
        return l ? l->text() : QString();
    }

    std::unique_ptr<arenatest::FakeDevice> device;
    std::unique_ptr<MyAccountViewController> screen;
};

// Carries both accountId and fundId, so the same map serves as "myAccount" and as "myFund".
// Amounts are variants so that a case can send them as text.
QVariantMap account(const QVariant &cash, const QVariant &freeze)
{
    return {{"accountId", 5010001}, {"fundId", 7010001}, {"cash", cash}, {"freezeCash", freeze}, {"userId", 10001}};
}

// Builds one position row. A zjcj of 0 stands for a stock without a trade today, for which zrsp is
// used instead.
QVariantMap stock(const char *code, const char *name, qint64 num, qint64 freeze, const QVariant &zjcj,
                  const QVariant &zrsp, double bprice, double nprice)
{
    return {{"fullcode", code}, {"stockName", name}, {"stockNum", num}, {"freezeNum", freeze}, {"zjcj", zjcj},
            {"zrsp", zrsp}, {"bprice", bprice}, {"nprice", nprice}, {"sprice", 0}};
}

TEST_F(MyAccountTest, AccountRepliesFillLabelsPiesAndTotals)
{
    open();
    struct Case {
        const char *name;
        QVariant reply;
        QString cash, market, stockAssets, fundCash, fundHeld, total;
        QStringList stockSlices;
        QList<float> stockValues;
        int fundSlices;
        bool separators;
    };
    // Cash alone: 1000000 is 100.00万, and with the fund account's 1000000 the total is 200.00万.
    // One slice needs no separators.
    const QVariantMap nothing{{"myAccount", account(1000000, 0)}, {"myFund", account(1000000, 0)}};
    // 10000 shares at 51.0 make 510000. With the cash of 1500000.4 that is 201.00万, and with the
    // fund account 301.00万. The cash label drops the fraction while the slice keeps it.
    const QVariantMap fifteen{{"myAccount", account(1500000.4, 0)}, {"myFund", account(1000000, 0)},
                              {"stockList", QVariantList{stock("sh600036", "招商银行", 10000, 0, 51.0, 50, 500000, 50)}}};
    // The market label counts free shares: 1000 x 12.5 + 300 x 140.5 = 54650. The slice counts
    // frozen ones too: 1200 x 12.5 = 15000. Stock assets add the frozen cash: 200000 + 12000 +
    // 54650 = 266650. The fund side is 500000.25 + 5000 + 255000.5, which brings the total to
    // 1026650.75, or 102.67万.
    const QVariantMap two{
        {"myAccount", account("200000" /* a text */, 12000)},
        {"myFund", account(500000.25, 5000)},
        {"stockList", QVariantList{stock("sh600036", "招商银行", 1000, 200, 0, 12.5, 14000, 14.0),
                                   stock("sz000858", "五粮液", 300, 0, "140.5", 139, 40000, 133.33)}},
        {"friendFundList", QVariantList{QVariantMap{{"userId", "10003"}, {"name", "江南价投"}, {"holdCash", 150000},
                                                    {"freezeCash", 5000}, {"losses", -20}, {"rate", -1.5}},
                                        QVariantMap{{"userId", "10004"}, {"name", "短线小鹿"}, {"holdCash", "100000.5"},
                                                    {"losses", QVariant()}, {"rate", "2.25"}}}}};
    const QList<Case> cases = {
        {"nothing held", nothing, "1000000元", "0元", "100.00万", "1000000.00元", "0.00元", "200.00万",
         {"现金余额"}, {1000000}, 1, false},
        {"a big cash and one position", fifteen, "1500000元", "510000元", "201.00万", "1000000.00元", "0.00元",
         "301.00万", {"现金余额", "招商银行"}, {1500000.4f, 510000}, 1, true},
        {"two positions and two holdings", two, "200000元", "54650元", "26.66万", "500000.25元", "255000.50元",
         "102.67万", {"现金余额", "招商银行", "五粮液"}, {200000, 15000, 42150}, 3, true},
    };
    // All cases go through one screen, so each reply must replace the slices and labels of the one
    // before instead of adding to them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen->viewMainFinish(c.reply);
        EXPECT_EQ(text("lbXjye"), c.cash);
        EXPECT_EQ(text("lbGpsz"), c.market);
        EXPECT_EQ(text("stockAssets"), c.stockAssets);
        EXPECT_EQ(text("lbJjye"), c.fundCash);
        EXPECT_EQ(text("lbJjsz"), c.fundHeld);
        EXPECT_EQ(text("totalAssets"), c.total);
        QStringList titles;
        QList<float> values;
        for (const auto &s : screen->stockComponents()) {
            titles << s->title;
            values << s->value;
        }
        EXPECT_EQ(titles, c.stockSlices);
        EXPECT_EQ(values, c.stockValues);
        // The cash slice comes first and takes the first palette colour, also when there are no
        // positions.
        EXPECT_EQ(screen->stockComponents().first()->colour, screen->stockPie()->colorArray.at(0));
        EXPECT_EQ(screen->fundComponents().size(), c.fundSlices);
        EXPECT_EQ(screen->fundComponents().first()->title, "基金余额");
        EXPECT_EQ(screen->stockPie()->showSeparator, c.separators);
    }
    // The last case's fund slices: the fund account's cash and what is held in each friend's fund;
    // what waits to be subscribed (5000 in 江南价投) counts in the holdings value, not in the slice.
    QList<float> fundValues;
    for (const auto &s : screen->fundComponents())
        fundValues << s->value;
    EXPECT_EQ(fundValues, (QList<float>{500000.25f, 150000, 100000.5f}));
    // The last case's rows: a position without a trade today is valued at the previous close.
    EXPECT_EQ(cellText(screen->stockTable(), 0, 1), "招商银行");
    // Free and frozen shares together: 1000 + 200.
    EXPECT_EQ(cellText(screen->stockTable(), 0, 2), "1200股");
    EXPECT_EQ(cellText(screen->stockTable(), 0, 7), "600036");
    // The gain is 1200 x 12.5 - 14000 = 1000, and 1000 over 1200 x 14.0 = 16800 is 5.95%.
    EXPECT_EQ(cellText(screen->stockTable(), 0, 4), "5.95%");
    EXPECT_EQ(cellText(screen->stockTable(), 0, 8), "1000.00");
    EXPECT_EQ(cellText(screen->fundTable(), 0, 2), "江南价投基金");
    // Only the 150000 held is shown; the 5000 still waiting is left out of the row.
    EXPECT_EQ(cellText(screen->fundTable(), 0, 3), "我持有15.00万元");
    EXPECT_EQ(cellText(screen->fundTable(), 0, 4), "-20.00");
    EXPECT_EQ(cellText(screen->fundTable(), 0, 5), "-1.50%");
    // Each code gets the prefix "s_" and a comma after it, the last one included. The polling
    // sends this string as it is.
    EXPECT_EQ(InvestorCache::getInvestorCache().allStockString(), "s_sh600036,s_sz000858,");

    // A body that is no object changes nothing.
    for (const QVariant &bad : {QVariant(), QVariant(QVariantList{}), QVariant("oops")}) {
        // The labels and the three slices of the last case must still stand after each of these.
        screen->viewMainFinish(bad);
        EXPECT_EQ(text("lbXjye"), "200000元");
        EXPECT_EQ(screen->stockComponents().size(), 3);
    }
    // "stockList" null and amounts null: no positions, zero amounts.
    screen->viewMainFinish(QVariantMap{{"myAccount", account(0, 0)}, {"stockList", QVariant()}});
    EXPECT_EQ(text("lbXjye"), "0元");
    // This reply has no "myFund" at all, and the 500000.25 shown before must give way to zero.
    EXPECT_EQ(text("lbJjye"), "0.00元");
    EXPECT_EQ(screen->stockComponents().size(), 1);
}

TEST_F(MyAccountTest, SoldOutRowsAndRateColours)
{
    open();
    // The row has no "stockNum", so no shares are left, although the amounts bought and sold are
    // known.
    screen->viewMainFinish(QVariantMap{
        {"myAccount", account(1000, 0)},
        {"stockList", QVariantList{QVariantMap{{"fullcode", "sz000001"}, {"stockName", "平安银行"}, {"bprice", 14000},
                                               {"sprice", 15000}, {"zrsp", 11.0}}}}});
    // With no shares left, the rate and gain columns show dashes instead of figures worked out
    // from 14000 and 15000.
    EXPECT_EQ(cellText(screen->stockTable(), 0, 4), "----%");
    EXPECT_EQ(cellText(screen->stockTable(), 0, 8), "----");
    EXPECT_EQ(MyAccountViewController::getRateColor(0.01), QColor(210, 31, 20));
    EXPECT_EQ(MyAccountViewController::getRateColor(-0.01), investor::colors::fall);
    // Exactly zero has a colour of its own and counts as neither a rise nor a fall.
    EXPECT_EQ(MyAccountViewController::getRateColor(0), investor::colors::flat);
}

TEST_F(MyAccountTest, NetValueReplies)
{
    open();
    struct Case {
        const char *name;
        QVariantMap reply;
        QString rate;
        QColor colour;
    };
    // "viewRate" decides what is shown, not the presence of a rate: 1.2 with viewRate false still
    // gives the waiting text, and so does an empty reply. The flag and the rate are also read from
    // texts, and the rate is cut to two decimals.
    const QList<Case> cases = {
        {"closed, up", {{"rate", 1.234}, {"value", "1.0456"}, {"viewRate", true}}, "1.23%", QColor(210, 31, 20)},
        {"closed, down", {{"viewRate", "1"}, {"rate", "-0.5"}}, "-0.50%", investor::colors::fall},
        {"open", {{"rate", 1.2}, {"viewRate", false}}, "等待收盘", investor::colors::waiting},
        {"empty", {}, "等待收盘", investor::colors::waiting},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen->fundListFinish(c.reply);
        EXPECT_EQ(text("lbJjdrzf"), c.rate);
        EXPECT_EQ(colourOf("lbJjdrzf"), c.colour);
    }
    screen->fundListFinish(QVariantMap{{"value", 1.0456}});
    // The net value has three decimals, so 1.0456 becomes 1.046.
    EXPECT_EQ(text("lbJjjz"), "1.046元");
    // The history is drawn oldest first.
    screen->fundListFinish(QVariantMap{{"fundList", QVariantList{QVariantMap{{"fundDate", "20260311"}, {"fundValue", 1.1}},
                                                                 QVariantMap{{"fundDate", "20260309"}, {"fundValue", 1.0}}}}});
    // The reply lists 20260311 before 20260309, and the view must hold them the other way round.
    // The size is asserted first because first() needs an element.
    ASSERT_EQ(screen->netValueView()->coordinateArray().size(), 2);
    EXPECT_EQ(screen->netValueView()->coordinateArray().first()->fundDate, "20260309");
}

TEST_F(MyAccountTest, TheFirstDemoAccountAgainstTheStandin)
{
    openLoaded();
    // Opening the screen sends each of the two first requests once, with no repeat from loading
    // and appearing.
    EXPECT_EQ(standin().requestCount("viewMain"), 1);
    EXPECT_EQ(standin().requestCount("getFundValueList"), 1);
    // The cash slice and at least three positions; the exact number is left to the demo data.
    EXPECT_GE(screen->stockComponents().size(), 4);
    EXPECT_EQ(screen->fundArray().size(), 3);
    EXPECT_TRUE(text("lbMyFundTitle").endsWith("基金净值走势图"));
    EXPECT_EQ(screen->netValueView()->coordinateArray().size(), 20);
    EXPECT_TRUE(text("totalAssets").endsWith("万"));
    EXPECT_EQ(text("lbJjdrzf").endsWith("%"), true); // closed: the day's rate is shown
    screen->grab();
    qmxtest::screenshot(screen.get(), "investor-home-stock");

    // Later appearances ask for the accounts alone, silently.
    screen->viewDidAppear(false);
    // Waits for the second appearance's request, then checks that the full viewMain request was
    // not sent again.
    EXPECT_TRUE(qmxtest::waitFor([this] { return standin().requestCount("getAllWithMe") == 1; }, 10000));
    EXPECT_EQ(standin().requestCount("viewMain"), 1);
}

TEST_F(MyAccountTest, TheSecondDemoAccountHasCashOnly)
{
    Session::current().signOut();
    // The account is switched before the screen opens, so its first requests already go out in the
    // second account's session.
    signInAs(AccountStore::NewDemoAccount);
    openLoaded();
    EXPECT_EQ(screen->stockComponents().size(), 1);
    // An account without holdings still has a slice for its cash in both pies, and one slice draws
    // no separators.
    EXPECT_EQ(screen->fundComponents().size(), 1);
    EXPECT_FALSE(screen->stockPie()->showSeparator);
    EXPECT_EQ(text("lbGpsz"), "0元");
    EXPECT_EQ(text("totalAssets"), "200.00万");
}

TEST_F(MyAccountTest, PollingEveryFiveSecondsUntilClosedOrLeft)
{
    openLoaded();
    ASSERT_TRUE(screen->isTimerRunning());
    // The requests are counted from here, so the checks do not depend on how many were sent while
    // the screen loaded.
    const int before = standin().requestCount("fullcodes");
    // 4.9 seconds must send nothing and the next 0.1 must send one request, which pins the
    // interval at five seconds from both sides.
    device->clock->advance(4.9);
    EXPECT_EQ(standin().requestCount("fullcodes"), before);
    device->clock->advance(0.1);
    EXPECT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("fullcodes") == before + 1; }, 10000));
    const StandinRequest sent = standin().lastRequest("fullcodes");
    EXPECT_EQ(sent.field("fullcodes"), InvestorCache::getInvestorCache().allStockString());
    // The stand-in's market is closed: its reply ends the polling. Waited for, so that it cannot
    // land among the replies below.
    EXPECT_TRUE(qmxtest::waitFor([&] { return !screen->isTimerRunning(); }, 10000));
    // Started again by hand, because the replies below are handed over directly and need a running
    // timer to stop or keep.
    screen->startTimer();

    // A reply missing a position values it at the previous close; "isRun" true keeps polling.
    const auto first = InvestorCache::getInvestorCache().stockArray().first();
    const double zrsp = first->zrsp;
    screen->stockHttpFinish(QVariantMap{{"isRun", true}});
    // The old price is cleared rather than kept, and that is what makes price() fall back to zrsp.
    EXPECT_EQ(first->zjcj, 0);
    EXPECT_DOUBLE_EQ(investorpositions::price(*first), zrsp);
    EXPECT_TRUE(screen->isTimerRunning());
    // Quotes as texts are read.
    screen->stockHttpFinish(QVariantMap{{first->sfdm, QVariantMap{{"zjcj", "12.34"}, {"rate", "1.5"}}}, {"isRun", "1"}});
    EXPECT_NEAR(first->zjcj, 12.34, 1e-6);
    EXPECT_TRUE(screen->isTimerRunning());

    struct Stop {
        const char *name;
        QVariantMap reply;
    };
    // A reply without "isRun" ends the polling just as a false one does.
    for (const Stop &s : {Stop{"closed", {{"isRun", false}}}, Stop{"no isRun", {}}}) {
        SCOPED_TRACE(s.name);
        // The timer is started before each case, or the second would pass on the stop made by the
        // first.
        screen->startTimer();
        screen->stockHttpFinish(s.reply);
        EXPECT_FALSE(screen->isTimerRunning());
    }
    // Leaving stops it; the next appearance's account reply starts it again.
    screen->startTimer();
    screen->viewWillDisappear(false);
    EXPECT_FALSE(screen->isTimerRunning());
    // The timer does not start with the appearance itself but once the account reply has arrived,
    // hence the wait.
    screen->viewDidAppear(false);
    EXPECT_TRUE(qmxtest::waitFor([this] { return screen->isTimerRunning(); }, 10000));
}

TEST_F(MyAccountTest, AFailedQuoteShowsTheToastAndKeepsPolling)
{
    openLoaded();
    pointBaseUrlsAt(1); // nothing listens there
    // Looks through every top-level window, so the count does not depend on which window carries
    // the toast.
    auto failureToasts = [] {
        int count = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            for (ui::Toast *t : top->findChildren<ui::Toast *>())
                count += t->text() == QStringLiteral("获取数据失败，网络不给力!");
        return count;
    };
    ASSERT_EQ(failureToasts(), 0);
    for (int tick = 0; tick < 2; ++tick) {
        device->clock->advance(5.0);
        EXPECT_TRUE(qmxtest::waitFor([&] { return failureToasts() > 0; }, 10000));
        // A failed request is no "closed" reply: the timer runs on and the next tick tries again.
        EXPECT_TRUE(screen->isTimerRunning());
    }
}

TEST_F(MyAccountTest, TabsSlideAndSwipe)
{
    open();
    QVariantList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << stock("sh600036", "招商银行", 100, 0, 10, 10, 1000, 10);
    struct Case {
        QVariantList stocks;
        int listHeight;
    };
    // Rows are 64 high and the table grows with them instead of scrolling: 1 x 64 = 64 and 12 x 64
    // = 768. The bottom view and the scroll height must follow each change, down to an empty list.
    for (const Case &c : {Case{{}, 0}, Case{{stock("sh600036", "招商银行", 100, 0, 10, 10, 1000, 10)}, 64}, Case{twelve, 768}}) {
        screen->viewMainFinish(QVariantMap{{"myAccount", account(1000, 0)}, {"stockList", c.stocks}});
        EXPECT_EQ(screen->stockTable()->height(), c.listHeight);
        EXPECT_EQ(screen->stockBottomView()->y(), screen->stockTable()->y() + c.listHeight);
        EXPECT_EQ(int(screen->accountScroll()->contentSize().height()),
                  MyAccountViewController::TabTop + screen->stockView()->height());
    }
    EXPECT_EQ(screen->stockView()->y(), MyAccountViewController::TabTop);

    // Left swipes: the first shows the fund tab, the second does nothing.
    screen->handleSwipeFrom(false);
    EXPECT_TRUE(screen->isInMyFundView());
    // The button of the tab just left is locked during the slide, and the fake clock has to pass
    // 0.3 seconds before it can be pressed again.
    EXPECT_FALSE(screen->stockButton()->isEnabled());
    screen->handleSwipeFrom(false);
    EXPECT_TRUE(screen->isInMyFundView());
    device->clock->advance(0.3);
    EXPECT_TRUE(screen->stockButton()->isEnabled());
    qmxtest::waitForAnimations(screen.get(), 3000);
    EXPECT_EQ(screen->fundView()->x(), 0);
    // The scroll height now follows the fund tab, whose height differs from the stock tab's.
    EXPECT_EQ(int(screen->accountScroll()->contentSize().height()),
              MyAccountViewController::TabTop + screen->fundView()->height());
    // Right swipes bring the stock tab back.
    screen->handleSwipeFrom(true);
    EXPECT_FALSE(screen->isInMyFundView());
    EXPECT_FALSE(screen->fundButton()->isEnabled());
    device->clock->advance(0.3);
    EXPECT_TRUE(screen->fundButton()->isEnabled());
    EXPECT_EQ(screen->stockView()->x(), 0);
}

TEST_F(MyAccountTest, TheChartTurnsFullScreenAndBack)
{
    openLoaded();
    // Kept to check that leaving full screen restores exactly this place.
    const QRect small = screen->netValueView()->geometry();
    screen->netValueOnClick();
    EXPECT_TRUE(screen->netValueView()->isBig());
    EXPECT_TRUE(screen->prefersStatusBarHidden());
    EXPECT_TRUE(qmxtest::waitFor([this] { return screen->netValueDetailsCount() > 0; }, 10000));
    // The turned chart runs along the long side of the 320 x 568 screen.
    EXPECT_EQ(screen->netValueView()->chartWidth(), 568);
    EXPECT_EQ(screen->netValueView()->coordinateArray().size(), 250);
    qmxtest::screenshot(screen.get(), "investor-home-chart-turned");

    screen->netValueOnClick();
    EXPECT_FALSE(screen->netValueView()->isBig());
    qmxtest::wait(50);
    EXPECT_EQ(screen->netValueView()->geometry(), small);
    // Back in the page the chart returns to its 20 days, and the second that then passes must not
    // bring the 250 back.
    EXPECT_EQ(screen->netValueView()->coordinateArray().size(), 20);
    device->clock->advance(1.0);
    EXPECT_EQ(screen->netValueView()->coordinateArray().size(), 20);

    // The long history is asked once per screen.
    screen->netValueOnClick();
    qmxtest::wait(50);
    screen->netValueOnClick();
    // Full screen was entered twice, and the second time used the history already loaded.
    EXPECT_EQ(standin().requestCount("getFundValueMoreList"), 1);
}

TEST_F(MyAccountTest, MenuRowsAndLeaving)
{
    openLoaded();
    screen->handleSwipeFrom(false);
    device->clock->advance(0.3);
    qmxtest::waitForAnimations(screen.get(), 3000);
    qmxtest::screenshot(screen.get(), "investor-home-fund");
    screen->shareButton()->dropMenuPressed();
    qmxtest::wait(50);
    EXPECT_TRUE(screen->shareButton()->isMenuShown());
    qmxtest::screenshot(screen->window(), "investor-home-menu");
    screen->shareButton()->dismiss();
    // Row 1 opens a page for the user's own id, handed over through the game's parameters.
    screen->WBShareBtnMenuOnClick(1);
    EXPECT_EQ(investorgame::text(investorgame::FUserId), userId);
    // The name is changed after loading, so the check shows that it is read from the session when
    // the action runs.
    Session::current().user()->name = QStringLiteral("股海老王");
    screen->holdMyFundAction();
    EXPECT_EQ(investorgame::text(investorgame::UserName), "股海老王");
    // Without WeChat nothing happens.
    screen->WBShareBtnMenuOnClick(5);
    screen->WBShareBtnMenuOnClick(6);
    EXPECT_EQ(screen->shareButton()->type(), 16);
    EXPECT_EQ(screen->shareButton()->menuRows().value(0), "好友排行");
    screen->didSelectRowAtIndexPath(screen->stockTable(), ui::IndexPath(0, 0));
    // A tapped row passes its choice on through the parameters: the stock by its full code, the
    // friend's fund as the very object in the list.
    EXPECT_EQ(investorgame::text(investorgame::Fullcode), InvestorCache::getInvestorCache().stockArray().first()->fullcode);
    screen->didSelectRowAtIndexPath(screen->fundTable(), ui::IndexPath(0, 0));
    EXPECT_EQ(investorgame::friendFund(), screen->fundArray().first());
    // Leaving the game drops its page dictionary.
    screen->goBack();
    EXPECT_FALSE(QMXCache::shareQMXCache().getCacheValueForKey(investorgame::Model).isValid());
}

// The market running around the clock: a quote reply says so and the polling goes on.
class MyAccountOpenMarketTest : public MyAccountTest {
protected:
    // InvestorFixture::SetUp asks this before it builds the market, so the override is all an open
    // market needs.
    bool marketOpen() const override { return true; }
};

TEST_F(MyAccountOpenMarketTest, QuotesRevalueThePositionsAndPollingGoesOn)
{
    openLoaded();
    // While the market is open the day's rate is withheld, whatever the history holds.
    EXPECT_EQ(text("lbJjdrzf"), "等待收盘");
    const auto positions = InvestorCache::getInvestorCache().stockArray();
    ASSERT_FALSE(positions.isEmpty());
    for (const auto &p : positions)
        p->zjcj = -1; // marks what the quotes rewrite
    const int before = standin().requestCount("fullcodes");
    device->clock->advance(5.0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("fullcodes") == before + 1; }, 10000));
    EXPECT_TRUE(qmxtest::waitFor([&] { return positions.first()->zjcj > 0; }, 10000));
    // One reply has to reprice each position, not only the first one waited for.
    for (const auto &p : positions)
        EXPECT_GT(p->zjcj, 0) << p->fullcode.toStdString();
    EXPECT_TRUE(screen->isTimerRunning());
    // A second tick proves that the polling survives a handled reply and not just the first
    // interval.
    device->clock->advance(5.0);
    EXPECT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("fullcodes") == before + 2; }, 10000));
}

} // namespace
