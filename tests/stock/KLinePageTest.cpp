#include "stock/KLinePage.h"

#include "MarketRoutes.h"
#include "QuoteSocketServer.h"
#include "SimulatedMarket.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"
#include "core/CommonUtil.h"
#include "core/VeDateUtil.h"
#include "market/KLine.h"
#include "net/NetWorkManage.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXStockManager.h"
#include "platform/AlertView.h"
#include "platform/Animation.h"
#include "platform/Palette.h"
#include "platform/ScrollView.h"
#include "platform/Window.h"
#include "support/StandinFixture.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Keeps the reporter number of every callback in arrival order, so a test can check both how many
// loads ran and which reporter they named. The failure text is dropped.
struct Holder : QObject, QuotationHttpResultDelegate {
    QList<int> starts, finishes, failures;
    void quotationHttpStart(int reporter) override { starts << reporter; }
    void quotationHttpFinish(int reporter) override { finishes << reporter; }
    void quotationHttpFaild(int reporter, const QString &) override { failures << reporter; }
    // Counts failures as well as finishes, so a failed load ends a wait at once instead of running
    // into the timeout. A test that cares about success has to look at finishes itself.
    int done() const { return int(finishes.size() + failures.size()); }
};

QString text(const KLinePage &page, const char *name)
{
    QLabel *l = page.label(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}

// Gives a test its own market and its own connected socket. The socket is a member, so the global
// source that hands out its address must be cleared before the fixture is destroyed; TearDown does
// that.
class KLinePageTest : public qmxtest::StandinFixture {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        // The base set-up comes before the first use of standin(), which supplies both the place
        // to install the market and the quote port.
        StandinFixture::SetUp();
        SimulatedMarket::Options options;
        options.seed = 5;
        options.alwaysOpen = true;
        // A fixed seed and a fixed clock keep the market's data from depending on the day the
        // tests run.
        options.clock = [] { return QDateTime(QDate(2024, 7, 1), QTime(7, 30), Qt::UTC); };
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        installSimulatedMarket(standin(), market);
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        socket.setAutomaticTimer(false);
        socket.initSocketWithHost("127.0.0.1", standin().quotePort());
        // The source is installed only once the socket is connected, so a page never starts a load
        // on a half-open connection. If this assertion fails, googletest skips the test body but
        // still runs TearDown.
        ASSERT_TRUE(qmxtest::waitFor([&] { return socket.isConnected(); }));
        stockquote::setSocketSource([this] { return &socket; });
        ui::setAnimationsEnabled(false);
    }
    void TearDown() override
    {
        ui::setAnimationsEnabled(true);
        stockquote::setSocketSource({});
        QMXStockManager::netWorkRelease();
        NetWorkManage::netWorkRelease();
        StandinFixture::TearDown();
    }
    QList<QuoteSocketServer::Request> requests() const { return standin().quoteServer()->requests(); }
    // Waits until more than `before` loads have ended, by success or failure. `before` is the
    // count from before the load: settle(holder, 1) returns when the second load of the test is
    // done. Passing a count that is too low returns immediately, with the new load still under
    // way.
    bool settle(Holder &holder, int before) const
    {
        return qmxtest::waitFor([&] { return holder.done() > before; }, 10000);
    }
    // Taps a picker's button by its title.
    void pick(KLinePage &page, const QString &title)
    {
        // The search is repeated inside the wait because choosing "分钟线" replaces one picker with
        // another, and cycleAlert() may be null or still the old one for a moment. Titles are
        // compared whole, so "分钟线" doesn't match "30分钟线".
        int index = -1;
        const bool shown = qmxtest::waitFor([&] {
            ui::AlertView *alert = page.cycleAlert();
            for (int i = 0; alert && i < alert->numberOfButtons(); ++i) {
                if (alert->buttonTitleAtIndex(i) == title)
                    index = i;
            }
            return index >= 0;
        }, 2000);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on, and its
        // next check fails too.
        ASSERT_TRUE(shown) << "no button " << title.toStdString();
        qmxtest::tap(page.cycleAlert()->buttonAtIndex(index));
    }

    std::shared_ptr<SimulatedMarket> market;
    QMXBaseSocket socket;
};

// A new stock: one request of 40 day bars; the same stock again: none.
TEST_F(KLinePageTest, OneRequestForTheSameStock)
{
    Holder holder;
    KLinePage page(QRect(0, 0, 320, 568), &holder);
    EXPECT_EQ(page.klineNumber(), 40);
    EXPECT_EQ(page.kLineView()->maxKLineNumber(), 80);
    page.beganToRefresh("sh600000");
    ASSERT_TRUE(settle(holder, 0));
    page.beganToRefresh("sh600000");
    // No callback is expected here, so there is nothing to wait for; the short pause gives an
    // unwanted second request time to reach the server before the count is checked.
    qmxtest::wait(50);
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests()[0].operation, "findDayDateKlineList");
    EXPECT_EQ(requests()[0].field("num"), "40");
    EXPECT_EQ(requests()[0].field("dAndx"), "xd");
    EXPECT_EQ(requests()[0].field("date"), "");
    EXPECT_EQ(holder.starts, QList<int>({1}));
    EXPECT_EQ(holder.finishes, QList<int>({1}));
    EXPECT_EQ(page.kLineView()->series().netKLineArray().size(), 40);
    // The header shows the newest bar.
    const KLine &newest = page.kLineView()->series().stockArray().last();
    EXPECT_EQ(text(page, "lbRealprice"), CommonUtil::keeepDecimalPlaces(2, newest.realprice));
    EXPECT_EQ(text(page, "lbDate"), VeDateUtil::getStringIntToDate(int(newest.stockdate), "/", true));
    EXPECT_TRUE(text(page, "lbM5").startsWith("M5:"));
    // The prefix alone would also match the placeholder, so this second check shows that 40 bars
    // were enough to give the average a value.
    EXPECT_NE(text(page, "lbM5"), "M5:----");
    // The stock screen's count.
    page.setKlineNumber(60);
    // The stock has to differ from the last one: a repeat of sh600000 would send nothing, and the
    // new count would never be seen.
    page.beganToRefresh("sz000001");
    ASSERT_TRUE(settle(holder, 1));
    EXPECT_EQ(requests().last().field("num"), "60");
}

TEST_F(KLinePageTest, NoCacheLoadsAlwaysAskAndKeepTheCycle)
{
    Holder holder;
    KLinePage page(QRect(0, 0, 320, 568), &holder);
    page.show();
    page.beganToRefresh("sh600000");
    ASSERT_TRUE(settle(holder, 0));
    page.cycleAction();
    pick(page, "分钟线");
    pick(page, "30分钟线");
    ASSERT_TRUE(settle(holder, 1));
    // Cycle 3 is the 30-minute one, the state the following no-cache loads must leave alone.
    ASSERT_EQ(page.cycle(), 3);
    for (int i = 0; i < 2; ++i) {
        // Read again for every pass, since the wait needs the count as it stood just before this
        // load.
        const int before = holder.done();
        page.beganToRefreshNoCache("sh600000");
        ASSERT_TRUE(settle(holder, before));
        // The request is for day bars although cycle() still reads 3; the two are checked together
        // because the load doesn't change the cycle.
        EXPECT_EQ(requests().last().operation, "findDayDateKlineList");
        EXPECT_EQ(page.cycle(), 3);
    }
    // One first load, one for the 30-minute cycle and two without the cache make four.
    EXPECT_EQ(requests().size(), 4);
    // The dated forms: once per stock, and always without the cache; the date goes with them.
    int before = holder.done();
    page.beganToRefreshWithDate("20240603", "sz000002");
    ASSERT_TRUE(settle(holder, before));
    EXPECT_EQ(requests().last().field("date"), "20240603");
    EXPECT_EQ(page.stockDate(), "20240603");
    EXPECT_EQ(page.pastFullcode(), "sz000002");
    page.beganToRefreshWithDate("20240604", "sz000002");
    qmxtest::wait(50);
    // The count went from four to five with the 20240603 load. The 20240604 one added nothing: for
    // the cached form a new date on the same stock isn't a reason to ask again.
    EXPECT_EQ(requests().size(), 5);
    before = holder.done();
    page.beganToRefreshWithDateNoCache("20240604", "sz000002");
    ASSERT_TRUE(settle(holder, before));
    EXPECT_EQ(requests().size(), 6);
    EXPECT_EQ(requests().last().field("date"), "20240604");
}

TEST_F(KLinePageTest, ANewStockReturnsToDayBars)
{
    Holder holder;
    KLinePage page(QRect(0, 0, 320, 568), &holder);
    page.show();
    page.beganToRefresh("sh600000");
    ASSERT_TRUE(settle(holder, 0));
    page.cycleAction();
    pick(page, "分钟线");
    pick(page, "30分钟线");
    ASSERT_TRUE(settle(holder, 1));
    EXPECT_EQ(requests().last().operation, "find30MinDataKlineList");
    EXPECT_EQ(page.btnCycle()->text(), "30分钟线");
    // isHidden() reads the button's own hidden flag, not whether its parent is on the screen.
    EXPECT_TRUE(page.btnRestoration()->isHidden());
    EXPECT_TRUE(QRegularExpression("^\\d\\d-\\d\\d \\d\\d:\\d\\d$").match(text(page, "lbDate")).hasMatch())
        << text(page, "lbDate").toStdString();

    // The cycle chosen for one stock isn't carried to the next. The page goes back to cycle 5, and
    // the button's title, the toggle's visibility and the request's operation all have to follow
    // it.
    page.beganToRefresh("sz000001");
    ASSERT_TRUE(settle(holder, 2));
    EXPECT_EQ(page.cycle(), 5);
    EXPECT_EQ(page.btnCycle()->text(), "日线");
    EXPECT_FALSE(page.btnRestoration()->isHidden());
    EXPECT_FALSE(page.btnRestoration()->isChecked());
    EXPECT_EQ(requests().last().operation, "findDayDateKlineList");
    EXPECT_EQ(requests().last().field("fdms"), "sz000001");
}

// The pickers with restoration on: another cycle turns it off; minute cycles hide the toggle.
TEST_F(KLinePageTest, CyclePickerFlowsWithRestorationOn)
{
    Holder holder;
    KLinePage page(QRect(0, 0, 320, 568), &holder);
    page.show();
    page.beganToRefresh("sh600000");
    ASSERT_TRUE(settle(holder, 0));

    qmxtest::tap(page.btnRestoration());
    ASSERT_TRUE(page.btnRestoration()->isChecked());
    // The chart's flag is the reverse of the toggle: restoration on means isStockExRights() is
    // false, and it reads true again once the toggle goes off.
    EXPECT_FALSE(page.kLineView()->isStockExRights());

    qmxtest::tap(page.btnCycle());
    ASSERT_TRUE(page.cycleAlert());
    EXPECT_EQ(page.cycleAlert()->title(), "K线周期");
    EXPECT_EQ(page.cycleAlert()->tag(), KLinePage::kCycleAlertTag);
    QStringList titles;
    for (int i = 0; i < page.cycleAlert()->numberOfButtons(); ++i)
        titles << page.cycleAlert()->buttonTitleAtIndex(i);
    // The order matters as well as the words: alertViewClicked() takes a button's index, and 0 is
    // the cancel button. Here 3 is "周线" and 4 is "月线".
    EXPECT_EQ(titles, QStringList({"取消", "分钟线", "日线", "周线", "月线"}));
    pick(page, "周线");
    ASSERT_TRUE(settle(holder, 1));
    EXPECT_EQ(page.cycle(), 6);
    EXPECT_EQ(page.btnCycle()->text(), "周线");
    EXPECT_FALSE(page.btnRestoration()->isChecked());
    EXPECT_TRUE(page.kLineView()->isStockExRights());
    EXPECT_FALSE(page.btnRestoration()->isHidden());
    EXPECT_EQ(requests().last().operation, "findWeekDateKlineList");

    qmxtest::tap(page.btnRestoration());
    ASSERT_TRUE(page.btnRestoration()->isChecked());
    page.cycleAction();
    pick(page, "分钟线");
    // Both pickers are reached through cycleAlert(), so the tag is what tells that the minute
    // picker has taken the first one's place.
    ASSERT_TRUE(qmxtest::waitFor([&] { return page.cycleAlert() && page.cycleAlert()->tag() == KLinePage::kMinuteCycleAlertTag; }));
    titles.clear();
    for (int i = 0; i < page.cycleAlert()->numberOfButtons(); ++i)
        titles << page.cycleAlert()->buttonTitleAtIndex(i);
    // A minute cycle's number is its button index less one: "5分钟线" at index 1 gives cycle 0, and
    // "30分钟线" at index 4 gives cycle 3.
    EXPECT_EQ(titles, QStringList({"取消", "5分钟线", "10分钟线", "15分钟线", "30分钟线", "60分钟线"}));
    pick(page, "5分钟线");
    ASSERT_TRUE(settle(holder, 2));
    EXPECT_EQ(page.cycle(), 0);
    EXPECT_TRUE(page.btnRestoration()->isHidden());
    EXPECT_FALSE(page.btnRestoration()->isChecked());
    // Leaving for a minute cycle also empties the restored bars, so none from the week chart
    // remain behind the hidden toggle.
    EXPECT_TRUE(page.kLineView()->series().restorationArray().isEmpty());
    EXPECT_EQ(requests().last().operation, "find5MinDataKlineList");

    // Cancel does nothing; the cycle already shown only renames the button.
    const qsizetype sent = requests().size();
    page.cycleAction();
    pick(page, "取消");
    page.alertViewClicked(KLinePage::kMinuteCycleAlertTag, 1);
    qmxtest::wait(50);
    EXPECT_EQ(requests().size(), sent);
    EXPECT_EQ(page.btnCycle()->text(), "5分钟线");
    // The month.
    page.alertViewClicked(KLinePage::kCycleAlertTag, 4);
    // The click handler is called directly, with no picker opened. Day, week and 5-minute loads
    // have ended by now, so this is the fourth.
    ASSERT_TRUE(settle(holder, 3));
    EXPECT_EQ(requests().last().operation, "findMonthDateKlineList");
    EXPECT_EQ(page.btnCycle()->text(), "月线");
}

TEST_F(KLinePageTest, ReportsGoToTheCurrentDelegate)
{
    Holder first, second;
    KLinePage page(QRect(0, 0, 320, 568), &first);
    // The delegate is replaced before any load starts, so the first holder must stay without a
    // single report.
    page.setDelegate(&second);
    page.beganToRefresh("sh600000");
    ASSERT_TRUE(settle(second, 0));
    EXPECT_TRUE(first.starts.isEmpty());
    EXPECT_EQ(second.finishes, QList<int>({1}));
    // A freed delegate is not called.
    auto *gone = new Holder;
    page.setDelegate(gone);
    page.beganToRefreshNoCache("sh600000");
    delete gone;
    // The holder is deleted while its request is under way, so no callback can be counted; the
    // socket's pending count shows that the reply has been dealt with.
    ASSERT_TRUE(qmxtest::waitFor([&] { return socket.pendingRequestCount() == 0; }, 10000));
    EXPECT_EQ(page.delegate(), nullptr);
}

TEST_F(KLinePageTest, LayoutAndScreenshots)
{
    Holder holder;
    KLinePage page(QRect(0, 0, 320, 568), &holder);
    // On a screen taller than 480 both buttons move down by 52: the cycle button stands 58 below
    // the chart's top and the restoration button 88. At 480 or less they stand at 6 and 36.
    const int shift = ui::Window::mainScreenBounds().height() > 480 ? 52 : 0;
    EXPECT_EQ(page.btnCycle()->y(), page.kLineView()->y() + 6 + shift);
    EXPECT_EQ(page.btnRestoration()->y(), page.kLineView()->y() + 36 + shift);
    EXPECT_TRUE(page.kLineView()->isShowKLineParameters());
    EXPECT_FALSE(page.kLineView()->isCanMoveKLineView());
    EXPECT_EQ(page.label("lbStockName"), nullptr);
    for (QPushButton *b : {page.btnCycle(), page.btnRestoration()}) {
        EXPECT_TRUE(b->styleSheet().contains(ui::colors::css(QColor(151, 158, 166)))) << b->styleSheet().toStdString();
        EXPECT_TRUE(b->styleSheet().contains("border-radius: 4px"));
        // 0.7 is the buttons' resting opacity, the value they return to when the touch line goes
        // away.
        EXPECT_DOUBLE_EQ(ui::alpha(b), 0.7);
    }
    EXPECT_TRUE(page.btnCycle()->styleSheet().contains(ui::colors::css(QColor(31, 29, 29))));
    EXPECT_TRUE(page.btnRestoration()->styleSheet().contains(ui::colors::css(QColor(86, 89, 93))));
    EXPECT_EQ(text(page, "lbRealprice"), "----");
    EXPECT_EQ(text(page, "lbM10"), "M10:----");
    page.beganToRefresh("sh600000");
    ASSERT_TRUE(settle(holder, 0));
    qmxtest::screenshot(&page, QStringLiteral("kline_page"));

    // The picture variant has no cycle button, so btnCycle() is null there. It reports to the same
    // holder as the first page, which is why the waits below go on counting with 1 and 2 instead
    // of starting from 0.
    std::unique_ptr<KLinePage> picture(KLinePage::createForPaint(QRect(0, 0, 320, 568), &holder));
    EXPECT_EQ(picture->btnCycle(), nullptr);
    EXPECT_FALSE(picture->kLineView()->isCanShowWhiteLine());
    EXPECT_FALSE(picture->kLineView()->isCanMoveKLineView());
    picture->beganToRefresh("sz000001");
    ASSERT_TRUE(settle(holder, 1));
    EXPECT_EQ(text(*picture, "lbStockName"), "SZ000001 " + market->entry("sz000001")->jc);
    qmxtest::screenshot(picture.get(), QStringLiteral("kline_page_picture"));

    std::unique_ptr<KLinePage> message(KLinePage::createForMsg(QRect(0, 0, 320, 200), &holder));
    EXPECT_FALSE(message->kLineView()->isCanClickVolume());
    EXPECT_FALSE(message->kLineView()->isCanShowWhiteLine());
    EXPECT_FALSE(message->kLineView()->isCanMoveKLineView());
    message->beganToRefresh("sh600000");
    ASSERT_TRUE(settle(holder, 2));
    qmxtest::screenshot(message.get(), QStringLiteral("kline_page_message"));
}

} // namespace

// ---- the header and the touch line, without a server --------------------------------------------

namespace {

// The figures agree with each other: 10.40 against yesterday's 10.00 is a rise of 0.40, or 4%. The
// low of 9.80 lies under yesterday's price and the open of 10.10 above it, so both colours can be
// checked, and the M5 of 10.123 shows the rounding to two decimals.
KLine dayBar()
{
    KLine bar;
    bar.fullcode = "sh600000";
    bar.stockname = "浦发银行";
    bar.stockdate = 20150105;
    bar.stocktime = "201501051030";
    bar.todayopen = 10.10f;
    bar.maximum = 10.50f;
    bar.minimum = 9.80f;
    bar.realprice = 10.40f;
    bar.yesterday = 10.00f;
    bar.amt = 0.40f;
    bar.rate = 4.0f;
    bar.m5 = 10.123f;
    bar.m10 = 10.0f;
    bar.m20 = 9.9f;
    return bar;
}

TEST(KLinePageHeader, TheBarInFocus)
{
    // A source that returns null leaves the page without a connection; everything shown below
    // comes from the bars passed in by hand.
    stockquote::setSocketSource([]() -> QMXBaseSocket * { return nullptr; });
    KLinePage page(QRect(0, 0, 320, 568), nullptr);
    // A null bar is allowed and leaves the placeholder in the price label.
    page.kLineShowData(nullptr, 0);
    EXPECT_EQ(text(page, "lbRealprice"), "----");
    const KLine bar = dayBar();
    page.kLineShowData(&bar, 0);
    EXPECT_EQ(text(page, "lbRealprice"), "10.40");
    EXPECT_EQ(text(page, "lbOpen"), "10.10");
    EXPECT_EQ(text(page, "lbMax"), "10.50");
    EXPECT_EQ(text(page, "lbMin"), "9.80");
    EXPECT_EQ(text(page, "lbAmt"), "0.40");
    EXPECT_EQ(text(page, "lbRate"), "4.00%");
    EXPECT_EQ(text(page, "lbDate"), "2015/01/05");
    EXPECT_EQ(text(page, "lbM5"), "M5:10.12");
    EXPECT_EQ(text(page, "lbM10"), "M10:10.00");
    EXPECT_EQ(text(page, "lbM20"), "M20:9.90");
    const auto colored = [&](const char *name, const QColor &c) {
        return page.label(name)->styleSheet().contains(ui::colors::css(c));
    };
    // Each price is coloured by its own side of yesterday's 10.00, not by the bar's overall rise:
    // 10.40 and 10.10 are up, 9.80 is down.
    EXPECT_TRUE(colored("lbRealprice", ui::colors::quoteUp));
    EXPECT_TRUE(colored("lbMin", ui::colors::quoteDown));
    EXPECT_TRUE(colored("lbOpen", ui::colors::quoteUp));

    // A minute cycle shows the bar's time.
    page.alertViewClicked(KLinePage::kMinuteCycleAlertTag, 4);
    // Index 4 of the minute picker is cycle 3. The same bar now takes its date label from
    // stocktime, so 201501051030 reads "01-05 10:30".
    EXPECT_EQ(page.cycle(), 3);
    page.kLineShowData(&bar, 0);
    EXPECT_EQ(text(page, "lbDate"), "01-05 10:30");
    page.clearAllKLineData();
    for (const char *name : {"lbRealprice", "lbOpen", "lbRate", "lbAmt", "lbMax", "lbMin", "lbDate"})
        EXPECT_EQ(text(page, name), "----") << name;
    // Clearing keeps the average's prefix and replaces only its figure.
    EXPECT_EQ(text(page, "lbM20"), "M20:----");

    // The message variant names the stock in capitals.
    std::unique_ptr<KLinePage> message(KLinePage::createForMsg(QRect(0, 0, 320, 200), nullptr));
    message->kLineShowData(&bar, 0);
    EXPECT_EQ(text(*message, "lbStockName"), "SH600000 浦发银行");
    EXPECT_EQ(text(*message, "lbM5"), "<none>");
    // Its one header line: a four-figure price with two decimals, a long name and a large fall keep
    // apart from each other and from the date, and the whole of each shows (the name may end in "…").
    KLine dear = bar;
    dear.fullcode = "sh600519";
    dear.stockname = "贵州茅台";
    dear.realprice = 2081.10f;
    dear.rate = -10.02f;
    message->kLineShowData(&dear, 0);
    // Starts out invalid, so the first label is checked only for its width. The names are listed
    // from left to right, because every later label is measured against the one before it.
    QRect before;
    for (const char *name : {"lbStockName", "lbRealprice", "lbRate"}) {
        SCOPED_TRACE(name);
        const QLabel *l = message->label(QString::fromLatin1(name));
        ASSERT_TRUE(l);
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width()) << "cut";
        if (before.isValid()) {
            // QRect::right() is the last pixel inside the rectangle. A label covering 0 to 99
            // needs its neighbour at 103 or later, which leaves three clear pixels.
            EXPECT_GE(l->x(), before.right() + 4) << "no gap";
        }
        before = l->geometry();
    }
    const QLabel *date = message->label(QStringLiteral("lbDate"));
    // The date is measured from its label's right edge, where its text ends, so the empty left
    // part of the label may be overlapped. With x 200, width 100 and a text 60 wide, the limit is
    // 260.
    EXPECT_LE(before.right(), date->x() + date->width() - QFontMetrics(date->font()).horizontalAdvance(date->text()))
        << "into the date";
    stockquote::setSocketSource({});
}

TEST(KLinePageHeader, TheTouchLineFadesTheButtonsAndHoldsThePager)
{
    stockquote::setSocketSource([]() -> QMXBaseSocket * { return nullptr; });
    ui::setAnimationsEnabled(false);
    ui::ScrollView pager;
    pager.setPagingEnabled(true);
    // The page is created inside the pager's viewport; that is the scroll view whose paging it
    // must hold while the touch line shows.
    auto *page = new KLinePage(QRect(0, 0, 320, 568), nullptr, pager.viewport());
    page->kLineTouch(true, false);
    // Even with animations off, the event loop gets a short turn before the opacity and the pager
    // are read.
    qmxtest::wait(20);
    EXPECT_DOUBLE_EQ(ui::alpha(page->btnCycle()), 0.0);
    EXPECT_DOUBLE_EQ(ui::alpha(page->btnRestoration()), 0.0);
    EXPECT_FALSE(pager.isScrollEnabled());
    page->kLineTouch(false, false);
    qmxtest::wait(20);
    EXPECT_DOUBLE_EQ(ui::alpha(page->btnCycle()), 0.7);
    EXPECT_DOUBLE_EQ(ui::alpha(page->btnRestoration()), 0.7);
    EXPECT_TRUE(pager.isScrollEnabled());
    // Through the chart's own long press.
    page->kLineView()->longPressGesture(NewKLineView::GesturePhase::Began, QPointF(100, 100));
    // The direct calls above test the page alone; the long press shows that the chart passes its
    // start and end on to the page, holding the pager and then letting it go.
    qmxtest::wait(20);
    EXPECT_FALSE(pager.isScrollEnabled());
    page->kLineView()->longPressGesture(NewKLineView::GesturePhase::Ended, QPointF(100, 100));
    qmxtest::wait(20);
    EXPECT_TRUE(pager.isScrollEnabled());
    // Both settings are global and would otherwise carry over into later tests.
    ui::setAnimationsEnabled(true);
    stockquote::setSocketSource({});
}

} // namespace
