// The two landscape chart screens on the main stack of a launched application against the
// stand-in: opened by turning the simulated phone on the stock screen, their loads, the K-line
// screen's cycle menu, restoration and stock picks, the intraday screen's header, book and ticks,
// the turns back to portrait, and pictures of both.
#include "StockScreenSupport.h"

#include "core/StartRoute.h"
#include "stock/IndexShareTimeLandscape.h"

#include "market/StockInformation.h"
#include "net/QMXBaseSocket.h"
#include "platform/Toast.h"
#include "stock/KLineCycleMenu.h"
#include "stock/KLineViewAndNetData.h"

#include <QLabel>
#include <QPushButton>

#include <string_view>

#include <gtest/gtest.h>

using namespace stockscreentest;

namespace {

const QString kLandscapeDayBars = QStringLiteral("findDayDateKlineList");
const QString kLandscape = QStringLiteral("findStockLandscape");

using platform::InterfaceOrientation;

// Base of the tests below. A test usually gets its chart through turnFrom(), waits with loaded(),
// and then reads the labels by object name through text().
class StockLandscapeTest : public StockScreenFixture {
protected:
    void SetUp() override
    {
        // An ASSERT inside the base SetUp leaves just that function, so the check for a fatal
        // failure after it is what stops this SetUp from going on with a half-built application.
        StockScreenFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        markCoachMarksSeen(NewbieHelpView::LandscapeKLine);
    }
    platform::DeviceOrientation &device() { return platform::DeviceOrientation::shared(); }
    // Gives an empty string when no toast is up, so tests can wait both for a message to come and
    // for it to go.
    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }
    // The stock screen on `page`, then the phone turned to its side.
    template <class Screen>
    Screen *turnFrom(int page, InterfaceOrientation side = InterfaceOrientation::LandscapeLeft)
    {
        StockViewController *stock =
            open({{"fullcode", "sh600000"}, {"quotationScrollPage", QString::number(page)}});
        // A function that returns a value cannot use ASSERT, so a failed opening is handed on as
        // null and the callers assert on the pointer.
        if (!stock)
            return nullptr;
        device().setOrientation(side);
        // Ends the push at once; the chart has to be the top controller before the cast below
        // looks at it.
        nav()->finishTransition();
        // The screen turns the window once the turn has gone round.
        qmxtest::waitFor([this] { return window()->isLandscape(); });
        // The cast yields null when another class is on top, so the callers' ASSERT_TRUE also
        // proves that the page opened the expected chart.
        return qobject_cast<Screen *>(nav()->topViewController());
    }
    static QString text(QWidget *screen, const char *name)
    {
        auto *l = screen->findChild<QLabel *>(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
    // True once the progress indicator is gone, whether the load succeeded or failed; tests that
    // need a success check the content as well.
    bool loaded(QMXBaseViewController *screen)
    {
        // A load that starts once the appearance has settled starts first.
        QCoreApplication::processEvents();
        return qmxtest::waitFor([screen] { return !screen->isProgressLoging(); }, 15000);
    }
    ui::Window *window() const { return ui::Window::mainWindow(); }
};

// A quote with five levels a side. Sell prices run from 10.51 to 10.55 with sizes 1000 to 5000,
// buy prices from 10.50 down to 10.46 with sizes 2000 to 10000. The last price of 10.5 over a
// previous close of 10.0 makes a rise of 5.00%.
QVariantMap landscapeQuote()
{
    QVariantMap q{{"fdm", "sh600000"}, {"jc", "浦发银行"}, {"zrsp", 10.0}, {"zjcj", 10.5}, {"cjsl", 3000000},
                  {"date", "20240701"}, {"time", "14:00:00"}};
    for (int level = 1; level <= 5; ++level) {
        const QString n = QString::number(level);
        q[QStringLiteral("sjw") + n] = 10.5 + level * 0.01;
        q[QStringLiteral("ssl") + n] = level * 1000;
        // One step less than on the sell side, so the first buy level equals the last price: level
        // 1 gives 10.50, level 5 gives 10.50 - 0.04 = 10.46.
        q[QStringLiteral("bjw") + n] = 10.5 - (level - 1) * 0.01;
        q[QStringLiteral("bsl") + n] = level * 2000;
    }
    return q;
}

// One entry of the reply's "details" list, with its time, price, volume and side. The time is
// passed through unchanged so that cases can send malformed ones.
QVariantMap tick(const char *time, double price, qint64 volume, const char *side)
{
    return {{"time", QString::fromLatin1(time)}, {"zjcj", price}, {"cjsl", volume}, {"nat", QString::fromLatin1(side)}};
}

} // namespace

TEST_F(StockLandscapeTest, TurningOpensTheMatchingChartAndTurningBackReturnsToItsPage)
{
    // Page 0 of the stock screen belongs to the intraday chart and page 1 to the K-line chart; the
    // same number is expected again after the turn back.
    const struct {
        int page;
        const char *screen;
    } cases[] = {{0, "ShareTimeLandscape"}, {1, "KLineLandscape"}};
    for (const auto &c : cases) {
        // Parameters written by the former case would otherwise still be in the shared cache when
        // the next one opens its screen.
        QMXCache::shareQMXCache().setCache({});
        StockViewController *stock = open({{"fullcode", "sh600000"}, {"quotationScrollPage", QString::number(c.page)}});
        ASSERT_TRUE(stock);
        device().setOrientation(InterfaceOrientation::LandscapeLeft);
        ASSERT_EQ(topName(), QString::fromLatin1(c.screen));
        auto *landscape = qobject_cast<StockLandscapeScreen *>(nav()->topViewController());
        ASSERT_TRUE(landscape);
        // The chart is on top as soon as the orientation call returns, but the window turns later,
        // so this has to be waited for before the sizes are compared.
        EXPECT_TRUE(qmxtest::waitFor([&] { return window()->isLandscape(); }));
        EXPECT_EQ(nav()->size(), QSize(568, 320));
        EXPECT_EQ(landscape->size(), QSize(568, 320));
        EXPECT_TRUE(window()->isStatusBarHidden());
        EXPECT_FALSE(landscape->canDragBack());
        EXPECT_EQ(landscape->supportedInterfaceOrientations(), ui::OrientationMaskPortrait | ui::OrientationMaskLandscape);
        EXPECT_TRUE(loaded(landscape));

        // From one side to the other nothing happens.
        const int depth = nav()->count();
        device().setOrientation(InterfaceOrientation::LandscapeRight);
        EXPECT_EQ(topName(), QString::fromLatin1(c.screen));
        EXPECT_EQ(nav()->count(), depth);

        // Upright, however long the turn takes: the stock screen on the matching page.
        device().setOrientation(InterfaceOrientation::Portrait, 1.5);
        EXPECT_EQ(topName(), "StockViewController");
        // Compares the object, not just the class: turning back must reveal the stock screen that
        // was left, not build a new one.
        EXPECT_EQ(nav()->topViewController(), stock);
        EXPECT_EQ(stock->scrollPage(), c.page);
        EXPECT_FALSE(window()->isLandscape());
        EXPECT_EQ(nav()->size(), QSize(320, 568));
        EXPECT_FALSE(window()->isStatusBarHidden());
        close(stock);
    }
}

// Pushes the chart while the simulated phone stays upright. The chart finds the orientation does
// not fit and goes back to the stock screen by itself, without an orientation change.
TEST_F(StockLandscapeTest, AppearingUprightReturnsAtOnce)
{
    StockViewController *stock = open({{"fullcode", "sh600000"}});
    ASSERT_TRUE(stock);
    stock->pageToViewControllerForName(QStringLiteral("KLineLandscape"), false);
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == "StockViewController"; }));
    EXPECT_EQ(cached(QuotationScrollPageKey), "") << "the stock screen read its page";
    // No page was passed to open() here. Page 1 is the K-line page, handed over by the returning
    // chart through the cache key that is checked above as used up.
    EXPECT_EQ(stock->scrollPage(), 1);
    EXPECT_FALSE(window()->isLandscape());
}

// Unlike a push from the stock screen with the phone upright, opening by class name turns the
// simulated device itself, so the chart stays. Both stock charts and both index charts are tried,
// with the portrait screen they return to.
TEST_F(StockLandscapeTest, OpenedByClassNameTheChartsShowTurned)
{
    // As the command line's --open does: the parameters, then the screen by its class name.
    const struct {
        const char *screen;
        const char *model;
        const char *code;
        const char *portrait;
    } cases[] = {
        {"KLineLandscape", "QuotationStock", "sh600000", "StockViewController"},
        {"ShareTimeLandscape", "QuotationStock", "sh600000", "StockViewController"},
        {"IndexKLineLandscape", "IndexStockModel", "sz399001", "IndexViewController"},
        {"IndexShareTimeLandscape", "IndexStockModel", "sz399001", "IndexViewController"},
    };
    StartRoute::markRouted();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.screen);
        QMXCache::shareQMXCache().setCache({});
        // The device must start upright, or the landscape check further down would pass on an
        // orientation left over from the former case.
        ASSERT_EQ(device().orientation(), InterfaceOrientation::Portrait);
        ASSERT_TRUE(StartRoute::openWhenRouted(QString::fromLatin1(c.screen),
                                               {{"model", c.model}, {"fullcode", c.code}, {"noGetParamerAgain", "0"}}));
        ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QString::fromLatin1(c.screen); })) << topName().toStdString();
        auto *landscape = qobject_cast<StockLandscapeScreen *>(nav()->topViewController());
        ASSERT_TRUE(landscape);
        EXPECT_EQ(topName(), QString::fromLatin1(c.screen));
        EXPECT_TRUE(platform::isLandscape(device().orientation()));
        // Settled: still the chart, turned like after a turn of the phone, and loading its code.
        EXPECT_TRUE(loaded(landscape));
        // Checked again after the load, because a chart that takes the phone for upright leaves
        // once its appearance has settled, not at the moment it is opened.
        EXPECT_EQ(nav()->topViewController(), landscape);
        EXPECT_TRUE(window()->isLandscape());
        EXPECT_EQ(window()->size(), QSize(568, 320));
        EXPECT_EQ(nav()->size(), QSize(568, 320));
        EXPECT_EQ(landscape->size(), QSize(568, 320));
        EXPECT_TRUE(window()->isStatusBarHidden());
        // Asks the chart for its code through its concrete class. IndexKLineLandscape has no
        // branch of its own, so its case relies on one of these casts matching it; an empty string
        // from the last return fails the comparison.
        const auto shownCode = [landscape] {
            if (auto *k = qobject_cast<KLineLandscape *>(landscape))
                return k->fullcode();
            if (auto *t = qobject_cast<ShareTimeLandscape *>(landscape))
                return t->fullcode();
            if (auto *i = qobject_cast<IndexShareTimeLandscape *>(landscape))
                return i->fullcode();
            return QString();
        };
        EXPECT_EQ(shownCode(), QString::fromLatin1(c.code));
        // The string_view makes this a comparison of the characters; two plain char pointers would
        // be compared by address.
        if (c.screen == std::string_view("KLineLandscape"))
            qmxtest::screenshot(window(), "stock_kline_landscape_opened_by_name");

        // Upright again: the portrait screen of the chart.
        device().setOrientation(InterfaceOrientation::Portrait);
        EXPECT_EQ(topName(), QString::fromLatin1(c.portrait));
        EXPECT_FALSE(window()->isLandscape());
        EXPECT_EQ(window()->size(), QSize(320, 568));
        // Back to where the start led.
        nav()->popToRootViewController(false);
        nav()->finishTransition();
        // Deletions requested with deleteLater() are delivered here, so screens popped by this
        // case are gone before the next one starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs the cycle choice twice: first through the real alerts, to prove that the menus are wired,
// then by calling alertViewClicked() with a tag and an index, to cover the entries and their
// effect on keys, chart and requests.
TEST_F(StockLandscapeTest, KLineScreenLoadsDailyBarsAndFollowsTheCycleMenu)
{
    KLineLandscape *screen = turnFrom<KLineLandscape>(1);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    KLineViewAndNetData *chart = screen->klineView();
    EXPECT_EQ(screen->fullcode(), "sh600000");
    EXPECT_EQ(chart->requestNumber(), 250);
    EXPECT_EQ(chart->requestCycle(), 5);
    EXPECT_EQ(chart->requestDAndx(), "xd");
    // The trailing blank belongs to the title; the daily and weekly titles have it, while the
    // monthly one further down does not.
    EXPECT_EQ(screen->btnCycle()->text(), "日 线 ");
    EXPECT_EQ(text(screen, "lbStockName"), "浦发银行");
    EXPECT_NE(text(screen, "lbStockdate"), "------");
    EXPECT_TRUE(text(screen, "lbM5").startsWith("M5:"));
    EXPECT_TRUE(chart->isShowKLineParameters());
    EXPECT_FALSE(chart->isShowLine());
    // The cycle and restoration keys sit in the chart's caption band.
    EXPECT_EQ(screen->btnCycle()->y(), chart->y() + chart->getKLineHeight());
    // QRect::right() is x + width - 1. A key 50 wide with a margin of 5 starts at width - 55, so
    // its right edge is width - 6, which is the same rule as the x check in the steps below.
    EXPECT_EQ(screen->btnCycle()->geometry().right(), chart->width() - 5 - 1);
    EXPECT_TRUE(screen->btnRestoration()->isVisible());

    // The first menu through its alert: "分钟线" only opens the second.
    const int loads = requests(kLandscapeDayBars);
    screen->cycleAction();
    ASSERT_TRUE(screen->cycleMenu());
    EXPECT_EQ(screen->cycleMenu()->title(), "K线周期");
    EXPECT_EQ(screen->cycleMenu()->tag(), KLineLandscape::kCycleMenuTag);
    // Finds an alert button by its exact caption. It returns straight after the click, so neither
    // the alert nor its buttons are touched once the click may have closed them.
    const auto tap = [](ui::AlertView *alert, const QString &title) {
        for (QPushButton *b : alert->findChildren<QPushButton *>()) {
            if (b->text() == title) {
                b->click();
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(tap(screen->cycleMenu(), QStringLiteral("分钟线")));
    // The first alert may still be there, or none at all, while the second is on its way, so both
    // the pointer and the tag are tested.
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->cycleMenu() && screen->cycleMenu()->tag() == KLineLandscape::kMinuteMenuTag; }));
    EXPECT_EQ(screen->cycle(), 5);
    ASSERT_TRUE(tap(screen->cycleMenu(), QStringLiteral("取消")));
    EXPECT_EQ(screen->cycle(), 5);
    // Lets the cancelled alert go away before the steps start, since they bypass the alerts.
    qmxtest::waitFor([&] { return !screen->cycleMenu(); });

    // The rows run in order on one screen, each starting from the cycle the former left. In the
    // first menu index 2 gives cycle 5 and index 3 gives cycle 6; in the minute menu index 4 gives
    // cycle 3. Cancel, the same cycle and an index past the entries change nothing.
    const struct {
        int tag;
        int index;
        int cycle;
        const char *title;
        int keyWidth;
        bool restorationShown;
    } steps[] = {
        {KLineLandscape::kCycleMenuTag, 0, 5, "日 线 ", 50, true},    // cancel
        {KLineLandscape::kCycleMenuTag, 2, 5, "日 线 ", 50, true},    // the same cycle
        {KLineLandscape::kMinuteMenuTag, 4, 3, "30分钟线", 70, false}, // daily -> 30 minutes
        {KLineLandscape::kMinuteMenuTag, 6, 3, "30分钟线", 70, false}, // past the entries
        {KLineLandscape::kCycleMenuTag, 3, 6, "周 线 ", 50, true},    // -> weekly
    };
    int expectedLoads = loads;
    int cycle = 5;
    for (const auto &s : steps) {
        screen->alertViewClicked(s.tag, s.index);
        // A request is expected just when the cycle changes. Over the five rows the count goes
        // loads, loads, loads + 1, loads + 1, loads + 2.
        if (s.cycle != cycle)
            ++expectedLoads;
        cycle = s.cycle;
        ASSERT_TRUE(loaded(screen));
        EXPECT_EQ(screen->cycle(), s.cycle) << s.tag << "/" << s.index;
        EXPECT_EQ(chart->cycle(), s.cycle);
        EXPECT_EQ(screen->btnCycle()->text(), QString::fromUtf8(s.title));
        EXPECT_EQ(screen->btnCycle()->width(), s.keyWidth);
        EXPECT_EQ(screen->btnCycle()->x(), chart->width() - s.keyWidth - 5);
        EXPECT_EQ(screen->btnRestoration()->isVisible(), s.restorationShown);
        EXPECT_FALSE(screen->btnRestoration()->isChecked());
        EXPECT_EQ(chart->candlesWidth(), 4);
        EXPECT_EQ(chart->zoomLevel(), s.cycle == 5 ? chart->zoomLevel() : 7);
        // Daily, 30-minute and weekly bars are separate operations, so their counts are added. The
        // total shows that one request went out per change, whichever operation it used.
        ASSERT_TRUE(qmxtest::waitFor([&] {
            int n = 0;
            for (const QString op : {kLandscapeDayBars, QStringLiteral("find30MinDataKlineList"), QStringLiteral("findWeekDateKlineList")})
                n += requests(op);
            return n == expectedLoads;
        }, 10000)) << s.tag << "/" << s.index;
    }

    // Restoration, then a cycle change: plain prices again, the key unselected.
    screen->restorationBeforeAction();
    EXPECT_TRUE(screen->btnRestoration()->isChecked());
    // The chart's flag runs opposite to the key: with the key checked it is false, and plain
    // prices bring it back to true.
    EXPECT_FALSE(chart->isStockExRights());
    screen->alertViewClicked(KLineLandscape::kCycleMenuTag, 4);
    EXPECT_EQ(screen->cycle(), 7);
    EXPECT_EQ(screen->btnCycle()->text(), "月 线");
    EXPECT_FALSE(screen->btnRestoration()->isChecked());
    EXPECT_TRUE(chart->isStockExRights());
    ASSERT_TRUE(loaded(screen));

    // A new stock read again starts on the whole daily cycle.
    screen->alertViewClicked(KLineLandscape::kMinuteMenuTag, 1);
    ASSERT_TRUE(loaded(screen));
    ASSERT_EQ(screen->cycle(), 0);
    // The screen takes its code from the parameters cached for the stock model, so the new code
    // has to be stored before it is told to read them.
    QMXCache::shareQMXCache().putValueToParamDictionary(QuotationStock, QStringLiteral("sz000001"), FullcodeKey);
    screen->getSelfFullcodeWithParmer(true);
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(screen->fullcode(), "sz000001");
    EXPECT_EQ(screen->cycle(), 5);
    EXPECT_EQ(chart->cycle(), 5);
    EXPECT_EQ(chart->requestCycle(), 5);
    EXPECT_EQ(screen->btnCycle()->width(), 50);
    EXPECT_TRUE(screen->btnRestoration()->isVisible());
    // Reading sets the key back to "1"; "0" is the state in which the screen reads its parameters
    // again.
    EXPECT_EQ(cached(NoGetParamerAgainKey), "1");
}

// Asks for another stock while its bars cannot be had. The header is blanked and a toast appears,
// but the screen must fall back to the code it showed before, so that later requests are for a
// stock that did load.
TEST_F(StockLandscapeTest, KLineScreenFailureKeepsTheFormerCode)
{
    KLineLandscape *screen = turnFrom<KLineLandscape>(1);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    // Two of the cases arrive with status 200 and success set to true, so the failure has to be
    // found in the bars: an empty string, and a bar with too few fields.
    const struct {
        const char *what;
        QByteArray reply;
        int status;
    } cases[] = {{"a server error", "<html>down</html>", 500}, {"no bars", R"({"kline":"","success":true})", 200},
                 {"broken bars", R"({"kline":"20240701,1,2","success":true})", 200}};
    for (const auto &c : cases) {
        standin().setReply(kLandscapeDayBars, c.reply, c.status);
        QMXCache::shareQMXCache().putValueToParamDictionary(QuotationStock, QStringLiteral("sz000001"), FullcodeKey);
        screen->getSelfFullcodeWithParmer(true);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !toastText().isEmpty(); }, 10000)) << c.what;
        EXPECT_EQ(toastText(), QStringLiteral("获取数据失败，网络不给力!")) << c.what;
        EXPECT_FALSE(screen->isProgressLoging()) << c.what;
        EXPECT_EQ(screen->fullcode(), "sh600000") << c.what;
        EXPECT_EQ(text(screen, "lbRealprice"), "------") << c.what;
        EXPECT_EQ(text(screen, "lbStockdate"), "------") << c.what;
        // The toast has to be gone before the next case, whose wait for a message would otherwise
        // end at once on this one.
        ui::Toast::current(nav())->deleteLater();
        qmxtest::waitFor([&] { return toastText().isEmpty(); });
    }
    // The next cycle change loads the former code.
    standin().clearReply(kLandscapeDayBars);
    // Index 3 is the weekly cycle. It has to differ from the current daily one, because choosing
    // the same cycle sends no request.
    screen->alertViewClicked(KLineLandscape::kCycleMenuTag, 3);
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(screen->klineView()->requestFullcode(), "sh600000");
    EXPECT_EQ(text(screen, "lbStockName"), "浦发银行");
}

TEST_F(StockLandscapeTest, KLineScreenPicksAnotherStockButNotTheSameAgain)
{
    KLineLandscape *screen = turnFrom<KLineLandscape>(1);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    // Both stocks come from the keyboard's database, as a pick on the keyboard would deliver them;
    // without either of them the test has nothing to pick.
    const std::optional<StockInformation> same = KeyboardDB::createDateBase()->queryStockWithInfo(QStringLiteral("sh600000"), 0);
    const std::optional<StockInformation> other = KeyboardDB::createDateBase()->queryStockWithInfo(QStringLiteral("sz000001"), 0);
    ASSERT_TRUE(same && other);
    const int loads = requests(kLandscapeDayBars);
    // Picking the stock already shown sends no request by itself; it just leaves the key at "0".
    screen->keyboardSelectStock(*same, 0);
    EXPECT_EQ(topName(), "KLineLandscape");
    EXPECT_EQ(requests(kLandscapeDayBars), loads);
    EXPECT_EQ(cached(NoGetParamerAgainKey), "0") << "read again when the keyboard has closed";

    screen->keyboardSelectStock(*other, 0);
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(screen->fullcode(), "sz000001");
    EXPECT_EQ(screen->cycle(), 5);
    // The base was counted before both picks, so exactly one more request also proves that the
    // repeated pick did not send one late.
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests(kLandscapeDayBars) == loads + 1; }, 10000));
    EXPECT_EQ(screen->klineView()->requestFullcode(), "sz000001");
    // The expected name is the one in the database record, while the label is filled after the
    // code has changed, hence the wait.
    EXPECT_TRUE(qmxtest::waitFor([&] { return text(screen, "lbStockName") == other->jc; }, 10000))
        << text(screen, "lbStockName").toStdString();
    EXPECT_EQ(cached(NoGetParamerAgainKey), "1");
}

TEST_F(StockLandscapeTest, TheTwoScreensOpenEachOther)
{
    KLineLandscape *kline = turnFrom<KLineLandscape>(1);
    ASSERT_TRUE(kline);
    ASSERT_TRUE(loaded(kline));
    kline->btnShareTime()->click();
    ASSERT_EQ(topName(), "ShareTimeLandscape");
    auto *intraday = qobject_cast<ShareTimeLandscape *>(nav()->topViewController());
    EXPECT_TRUE(window()->isLandscape());
    ASSERT_TRUE(loaded(intraday));
    EXPECT_EQ(intraday->fullcode(), "sh600000");
    intraday->btnKline()->click();
    // The same K-line object is on top again: the key goes back to the existing screen and does
    // not push another one over the intraday chart.
    ASSERT_EQ(nav()->topViewController(), kline);
    EXPECT_TRUE(window()->isLandscape());
    EXPECT_EQ(nav()->size(), QSize(568, 320));
    // Back with "0": the K-line screen reads the parameters again, on the daily cycle.
    ASSERT_TRUE(loaded(kline));
    EXPECT_EQ(cached(NoGetParamerAgainKey), "1");
    device().setOrientation(InterfaceOrientation::Portrait);
    EXPECT_EQ(topName(), "StockViewController");
    // The way back leads to page 1 although the intraday chart was visited in between, since the
    // K-line chart is the one on top when the phone turns.
    EXPECT_EQ(qobject_cast<StockViewController *>(nav()->topViewController())->scrollPage(), 1);
}

// After one real load, replies are handed straight to fullcodeHttpFinish() and the labels
// compared, so the formatting is tested without the network.
TEST_F(StockLandscapeTest, IntradayScreenShowsHeaderBookAndTicks)
{
    ShareTimeLandscape *screen = turnFrom<ShareTimeLandscape>(0);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(text(screen, "lbStockName"), "浦发银行");
    EXPECT_EQ(screen->stockShareTimeView()->geometry(), QRect(3, 3, 568 - 110, 269));
    // One request for the whole opening: appearing and turning the window must not load twice.
    EXPECT_EQ(requests(kLandscape), 1);

    // A case changes a fresh standard reply through `change` and lists the labels to compare, by
    // object name; labels it leaves out are not checked.
    struct Case {
        const char *what;
        std::function<void(QVariantMap &)> change;
        QMap<QString, QString> expected;
    };
    // Volumes are shown in hundreds: 3000000 becomes 30000, written "3.00万", a level of 5000 shows
    // "50" and a tick of 3000 shows "30". Ticks are listed oldest first in the reply but shown
    // newest first, so row 1 is 14:00 and row 3 is 13:58, with the seconds cut off.
    const Case cases[] = {
        {"a trading quote",
         [](QVariantMap &) {},
         {{"lbPrice", "10.50"}, {"lbRate", "5.00%"}, {"lbVolume", "3.00万"}, {"lbSjw5", "10.55"}, {"lbSsl5", "50"},
          {"lbBjw1", "10.50"}, {"lbBsl2", "40"}, {"lbDetailTime1", "14:00"}, {"lbDetailTime3", "13:58"},
          {"lbDetailVolume1", "30"}, {"lbDetailNature1", "B"}}},
        {"no trade yet",
         [](QVariantMap &r) {
             // toMap() returns a copy, so the changed quote has to be stored back into the reply
             // to have an effect.
             QVariantMap q = r["sh600000"].toMap();
             // With no volume the price, rate and volume show dashes although the quote still
             // carries a price of 10.5; the book and the ticks are filled as usual.
             q["cjsl"] = 0;
             r["sh600000"] = q;
         },
         {{"lbPrice", "----"}, {"lbRate", "----"}, {"lbVolume", "----"}, {"lbSjw1", "10.51"}, {"lbDetailTime1", "14:00"}}},
        {"a previous close of 0",
         [](QVariantMap &r) {
             QVariantMap q = r["sh600000"].toMap();
             // The rate is relative to the previous close, so a close of 0 leaves nothing to
             // divide by; the rate reads "0.00%" and the price stays.
             q["zrsp"] = 0;
             r["sh600000"] = q;
         },
         {{"lbRate", "0.00%"}, {"lbPrice", "10.50"}}},
        {"an empty level",
         [](QVariantMap &r) {
             QVariantMap q = r["sh600000"].toMap();
             // A price of 0 blanks the size of that level too, though 8000 is still in the quote.
             // Level 5 keeps its own row and does not move up.
             q["bjw4"] = 0;
             r["sh600000"] = q;
         },
         {{"lbBjw4", ""}, {"lbBsl4", ""}, {"lbBjw5", "10.46"}}},
        {"two ticks",
         [](QVariantMap &r) { r["details"] = r["details"].toList().mid(1); },
         {{"lbDetailTime1", "14:00"}, {"lbDetailTime2", "13:59"}, {"lbDetailTime3", ""}, {"lbDetailNature3", ""}}},
        {"no ticks",
         [](QVariantMap &r) { r.remove("details"); },
         {{"lbDetailTime1", ""}, {"lbDetailPrice2", ""}, {"lbDetailVolume3", ""}}},
        {"ticks at the close",
         [](QVariantMap &r) {
             // The last tick, at 15:01:00, is shown as 15:00, the same as the one at 15:00:59, so
             // a tick just past the close does not show a later minute.
             r["details"] = QVariantList{tick("14:59:30", 10.5, 100, "S"), tick("15:00:59", 10.5, 100, "B"),
                                         tick("15:01:00", 10.5, 100, "B")};
         },
         {{"lbDetailTime1", "15:00"}, {"lbDetailTime2", "15:00"}, {"lbDetailTime3", "14:59"}}},
        {"ticks of odd lengths and non-objects",
         [](QVariantMap &r) { r["details"] = QVariantList{tick("09:31", 10.5, 100, "S"), 7, tick("093100000", 10.5, 100, "B")}; },
         {{"lbDetailTime1", "15:00"}, {"lbDetailNature2", "S"}, {"lbDetailTime3", ""}}},
    };
    for (const Case &c : cases) {
        QVariantMap reply{{"sh600000", landscapeQuote()},
                          {"details", QVariantList{tick("13:58:10", 10.4, 1000, "S"), tick("13:59:20", 10.45, 2000, "N"),
                                                   tick("14:00:00", 10.5, 3000, "B")}},
                          {"isRun", false}};
        c.change(reply);
        // The cases share one screen, so the blank values expected after a shorter or missing tick
        // list also prove that rows filled by the former case are cleared.
        screen->fullcodeHttpFinish(reply);
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(text(screen, it.key().toLatin1().constData()), it.value()) << c.what << " " << it.key().toStdString();
    }
    // A reply without the stock keeps the display.
    screen->fullcodeHttpFinish(QVariantMap{{"sz000001", landscapeQuote()}, {"isRun", false}});
    EXPECT_EQ(text(screen, "lbStockName"), "浦发银行");
    // This is the value left by the last case above, where the time of nine digits in row 1 came
    // out as 15:00; the quote for the other code would have brought no ticks to replace it.
    EXPECT_EQ(text(screen, "lbDetailTime1"), "15:00");
}

// Two reply handlers treat isRun differently: the one for a load starts or stops the timer, the
// one for a timer tick can stop it but does not start it. The root's isRun follows the first two
// replies.
TEST_F(StockLandscapeTest, IntradayTimerRunsWhileTheMarketRuns)
{
    ShareTimeLandscape *screen = turnFrom<ShareTimeLandscape>(0);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    const QVariantMap running{{"sh600000", landscapeQuote()}, {"isRun", true}};
    const QVariantMap stopped{{"sh600000", landscapeQuote()}, {"isRun", false}};
    screen->fullcodeHttpFinish(running);
    EXPECT_TRUE(screen->isTimerRunning());
    EXPECT_TRUE(root()->isRun());
    screen->fullcodeHttpFinishOnTimer(stopped);
    EXPECT_FALSE(screen->isTimerRunning());
    EXPECT_FALSE(root()->isRun());
    // A tick's reply never starts the timer; a tick without a socket sends nothing.
    screen->fullcodeHttpFinishOnTimer(running);
    EXPECT_FALSE(screen->isTimerRunning());
    const int sent = requests(kLandscape);
    screen->resetFullcodeFinishRefresh();
    qmxtest::waitFor([] { return false; }, 200);
    EXPECT_EQ(requests(kLandscape), sent);
    // Leaving stops it; coming back reloads.
    screen->fullcodeHttpFinish(running);
    ASSERT_TRUE(screen->isTimerRunning());
    // The keyboard screen covers the chart, which has to stop its timer; the landscape window
    // stays as it is.
    screen->keyboardAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->keyboard() && screen->keyboard()->isAppeared(); }));
    EXPECT_FALSE(screen->isTimerRunning());
    EXPECT_TRUE(window()->isLandscape());
    screen->keyboard()->dismissViewController(false);
    // Exactly one request more than before the tick: the chart loads once on reappearing.
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests(kLandscape) == sent + 1; }, 10000));
    EXPECT_TRUE(window()->isLandscape());
    EXPECT_EQ(nav()->size(), QSize(568, 320));
}

TEST_F(StockLandscapeTest, FreedScreensHearNothing)
{
    ShareTimeLandscape *screen = turnFrom<ShareTimeLandscape>(0);
    ASSERT_TRUE(screen);
    // The guarded pointer turns null when the screen is destroyed, so the test can see the
    // deletion without touching freed memory.
    QPointer<ShareTimeLandscape> watched(screen);
    // Turned back while its load is out; the reply must not reach it.
    device().setOrientation(InterfaceOrientation::Portrait);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
    // Gives the outstanding reply 300 ms to arrive after the screen is gone; a callback still
    // bound to the screen would run on a deleted object here.
    qmxtest::waitFor([] { return false; }, 300);
    EXPECT_EQ(topName(), "StockViewController");
}

TEST_F(StockLandscapeTest, Screenshots)
{
    // Over the quote socket, as in the running program (the intraday chart reads its minutes there).
    QMXBaseSocket socket;
    socket.setAutomaticTimer(false);
    socket.initSocketWithHost("127.0.0.1", standin().quotePort());
    ASSERT_TRUE(qmxtest::waitFor([&] { return socket.isConnected(); }));
    // The source hands out a pointer to the local socket, so it is set back to null at the end,
    // before the socket goes out of scope.
    stockquote::setSocketSource([&socket] { return &socket; });
    KLineLandscape *kline = turnFrom<KLineLandscape>(1);
    ASSERT_TRUE(kline);
    ASSERT_TRUE(loaded(kline));
    qmxtest::waitForAnimations(window());
    // A long press held at this point puts the crosshair on the chart, and the header then shows
    // the bar under it; the press is ended further down, before the screen is left.
    kline->klineView()->longPressGesture(NewKLineView::GesturePhase::Began, QPointF(300, 100));
    EXPECT_TRUE(kline->klineView()->isShowLine());
    const QString crossDate = text(kline, "lbStockdate");
    EXPECT_NE(crossDate, "------");
    // grab() returns a pixmap in device pixels, so the size in points is multiplied by the
    // window's pixel ratio.
    EXPECT_EQ(window()->grab().size(), QSize(568, 320) * window()->devicePixelRatio());
    EXPECT_FALSE(qmxtest::screenshot(window(), QStringLiteral("kline_landscape_crosshair")).isEmpty());
    // Nothing under the crosshair: the header goes blank.
    kline->kLineShowData(nullptr, 0);
    EXPECT_EQ(text(kline, "lbRealprice"), "------");
    kline->klineView()->longPressGesture(NewKLineView::GesturePhase::Ended, QPointF(300, 100));

    kline->btnShareTime()->click();
    auto *intraday = qobject_cast<ShareTimeLandscape *>(nav()->topViewController());
    ASSERT_TRUE(intraday);
    ASSERT_TRUE(loaded(intraday));
    // The minutes come over the socket apart from the load that the progress indicator covers, so
    // loaded() alone would allow a picture without the curve.
    ASSERT_TRUE(qmxtest::waitFor([&] { return intraday->stockShareTimeView()->minb(); }, 10000));
    qmxtest::waitForAnimations(window());
    EXPECT_EQ(text(intraday, "lbStockName"), "浦发银行");
    EXPECT_FALSE(qmxtest::screenshot(window(), QStringLiteral("sharetime_landscape")).isEmpty());
    stockquote::setSocketSource([]() -> QMXBaseSocket * { return nullptr; });
}

// Tests the panel on its own, on a plain host widget: a tap reports its tag once and removes the
// panel, while closing removes it without reporting.
TEST_F(StockLandscapeTest, CycleMenuPanelAnswersTheTappedCycle)
{
    // Records the tags in order, so a doubled or an unwanted report would show up as a longer
    // list.
    struct Answers : KLineCycleMenuDelegate {
        QList<int> tags;
        void KLineCycleMenuClick(int tag) override { tags << tag; }
    } answers;
    QWidget host;
    host.resize(568, 320);
    QPointer<KLineCycleMenu> menu = new KLineCycleMenu(&answers, &host);
    EXPECT_EQ(menu->geometry(), host.rect());
    // The phone is taller than 480 points: the buttons move 88 to the right.
    EXPECT_EQ(menu->cycleView()->x(), 10 + KLineCycleMenu::kTallScreenShift);
    // The buttons are found by object name; "cycle3" is the one that reports tag 3.
    auto *button = menu->cycleView()->findChild<QPushButton *>(QStringLiteral("cycle3"));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(answers.tags, QList<int>{3});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(menu.isNull());

    QPointer<KLineCycleMenu> closed = new KLineCycleMenu(&answers, &host);
    closed->closeCycleMenu();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    // Still the single 3 from the first panel, so closing the second one told the delegate
    // nothing.
    EXPECT_EQ(answers.tags, QList<int>{3});
}

TEST_F(StockLandscapeTest, IntradayFailureKeepsTheDisplay)
{
    ShareTimeLandscape *screen = turnFrom<ShareTimeLandscape>(0);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen));
    const QString price = text(screen, "lbPrice");
    // The header must hold a real price first; otherwise finding it unchanged after the failure
    // would prove nothing.
    ASSERT_NE(price, "----");
    // No socket, and the HTTP form fails.
    standin().setReply(kLandscape, QByteArray("<html>down</html>"), 500);
    screen->getNetData();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toastText().isEmpty(); }, 10000));
    EXPECT_EQ(toastText(), QStringLiteral("获取数据失败，网络不给力!"));
    EXPECT_FALSE(screen->isProgressLoging());
    EXPECT_EQ(text(screen, "lbStockName"), "浦发银行");
    // Unlike the K-line screen, which blanks its header on a failed load, the intraday screen
    // leaves the old figures in place and reports the failure by the toast.
    EXPECT_EQ(text(screen, "lbPrice"), price);
    EXPECT_FALSE(screen->isTimerRunning());
}
