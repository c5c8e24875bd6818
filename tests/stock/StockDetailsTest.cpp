// The stock details screen on the main stack of a launched application against the stand-in:
// the figures drawn from replies set per case, and the screen against the simulated market held
// open (drawing, the 5-second refresh, the market closing, the socket refused).
#include "StockScreenSupport.h"

#include "QuoteSocketServer.h"
#include "net/QMXBaseSocket.h"
#include "platform/Toast.h"
#include "support/QuoteSocket.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace stockscreentest;

namespace {

// The operation names serve both for setting fixed replies and for counting requests over HTTP and
// over the socket, so one spelling has to fit all three uses.
const QString kDetail = QStringLiteral("findStockDetail");
const QString kCapital = QStringLiteral("getCapital");
const QString kDetailsDayBars = QStringLiteral("findDayDateKlineList");

// One trade as the server sends it. The volume is in shares while the screen shows lots, so 6000
// here appears as 60.
QVariantMap trade(const char *time, double price, qint64 volume, const char *side)
{
    return {{QStringLiteral("time"), QString::fromLatin1(time)},
            {QStringLiteral("zjcj"), price},
            {QStringLiteral("cjsl"), volume},
            {QStringLiteral("nat"), QString::fromLatin1(side)}};
}

// A quote of sh600000 at 10:00 with its five levels each side; tests change what they look at.
QVariantMap quote()
{
    QVariantMap q{{"fdm", "sh600000"}, {"jc", "浦发银行"},  {"zrsp", 10.0},       {"jrkp", 10.1},
                  {"zjcj", 10.5},      {"zgcj", 10.8},      {"zdcj", 9.9},        {"cjsl", 3000000},
                  {"cjje", 31500000.0}, {"date", "20240701"}, {"time", "10:00:00"}};
    // Sell prices rise from 10.51 to 10.55 and buy prices fall from 10.50 to 10.46. Volumes start
    // at 0, so that just the levels set below count in the totals.
    for (int level = 1; level <= 5; ++level) {
        const QString n = QString::number(level);
        q[QStringLiteral("sjw") + n] = 10.5 + level * 0.01;
        q[QStringLiteral("ssl") + n] = 0;
        q[QStringLiteral("bjw") + n] = 10.5 - (level - 1) * 0.01;
        q[QStringLiteral("bsl") + n] = 0;
    }
    // Buy side 800 lots, sell side 200. The imbalance is therefore 600 lots, and 600 of 1000 gives
    // the 60.00 expected later.
    q[QStringLiteral("ssl1")] = 20000; // 200 lots
    q[QStringLiteral("bsl1")] = 50000; // 500 lots
    q[QStringLiteral("bsl2")] = 30000; // 300 lots
    return q;
}

QVariantList sixTrades()
{
    // Oldest first, as in the reply; the screen lists them the other way round, so the last one
    // here fills row 1. The case with four trades drops the first two, which leaves 09:59:00 for
    // row 4.
    return {trade("09:58:01", 10.4, 1000, "S"), trade("09:58:30", 10.45, 2000, "B"), trade("09:59:00", 10.5, 3000, "B"),
            trade("09:59:20", 10.48, 4000, "S"), trade("09:59:40", 10.49, 5000, "N"), trade("10:00:00", 10.5, 6000, "B")};
}

// Day bars of the five days before 20240701 (and that day itself, which the average skips).
QString dayBars(int earlierDays, qint64 volume)
{
    QString text;
    // Callers may ask for at most the seven days listed, with the five nearest ones first. Five
    // days of 100 shares make 500 over 1200 trading minutes, less than one share a minute, and for
    // that the screen shows dashes instead of a ratio.
    const int days[] = {20240624, 20240625, 20240626, 20240627, 20240628, 20240621, 20240620};
    for (int i = 0; i < earlierDays; ++i)
        text += QStringLiteral("%1,10,10.5,9.8,10.2,%2;").arg(days[i]).arg(volume);
    // The volume of the day itself is absurdly large on purpose: if it slipped into the average,
    // the volume ratio would be far from the expected figure.
    text += QStringLiteral("20240701,10.1,10.8,9.9,10.5,999999999;");
    return text;
}

// Opens the screen through real navigation and reads its labels by name. Replies must be set
// before the screen is opened, since opening it sends the requests. Without one of the two socket
// helpers the tests count their requests over HTTP.
class StockDetailsTest : public StockScreenFixture {
protected:
    // An empty text means that no toast is showing, which lets a test wait for one to appear.
    QString toastText() const
    {
        const ui::Toast *toast = ui::Toast::current(nav());
        return toast ? toast->text() : QString();
    }
    // Opens the details of a stock the way the stock screen does.
    StockDetailsViewController *openDetails(const QString &code = QStringLiteral("sh600000"),
                                            const QString &name = QString())
    {
        // The screen takes its stock from the shared cache, not from an argument, so the code has
        // to be stored before the screen is opened. The name is optional and left out when empty.
        QMXCache &cache = QMXCache::shareQMXCache();
        cache.putValueToParamDictionary(QuotationStock, code, FullcodeKey);
        if (!name.isEmpty())
            cache.putValueToParamDictionary(QuotationStock, name, StockNameKey);
        // A screen to start from is pushed first. Each transition is finished by hand, so the top
        // of the stack is settled before the next step reads it.
        auto *source = new HomeViewController;
        nav()->pushViewController(source, false);
        nav()->finishTransition();
        source->pageToViewControllerForName(QStringLiteral("StockDetailsViewController"), false);
        nav()->finishTransition();
        // Gives null when another screen ended up on top, which is why callers check the result
        // before using it.
        return qobject_cast<StockDetailsViewController *>(nav()->topViewController());
    }
    // Waits until the three replies are in.
    static bool answered(StockDetailsViewController *screen)
    {
        // Looks at the detail and the day bars and at the indicator having stopped. The capital is
        // not part of this condition, so tests that read figures based on it wait for it
        // separately.
        return qmxtest::waitFor([screen] { return screen->detailFinish() && screen->kFinish() && !screen->isAnimating(); },
                                10000);
    }
    static QString text(StockDetailsViewController *screen, const QString &name)
    {
        QLabel *l = screen->label(name);
        return l ? l->text() : QStringLiteral("<none>");
    }
    void setReplies(const QVariantMap &detail, const QString &bars, const QVariantMap &capital)
    {
        // The day bars are one text under a single key, while detail and capital are passed on as
        // they are. A fixed reply stays in force until it is set again.
        standin().setReply(kDetail, QVariant(detail));
        standin().setReply(kDetailsDayBars, QVariant(QVariantMap{{"kline", bars}}));
        standin().setReply(kCapital, QVariant(capital));
    }
    void useRefusedSocket()
    {
        m_socket.setAutomaticTimer(false);
        qmxtest::refuseQuoteSocket(m_socket);
        // Set after the connection was refused, so the screen meets a socket that is already known
        // to be down and turns to HTTP.
        stockquote::setSocketSource([this] { return &m_socket; });
    }
    void useQuoteSocket()
    {
        m_socket.setAutomaticTimer(false);
        qmxtest::connectQuoteSocket(m_socket, standin());
        // A fatal check inside a helper ends just that helper. Asking here stops this method too,
        // before an unconnected socket is handed to the screen.
        ASSERT_FALSE(HasFatalFailure());
        stockquote::setSocketSource([this] { return &m_socket; });
    }
    int socketRequests(const QString &operation) const { return qmxtest::quoteSocketRequests(standin(), operation); }
    QMXBaseSocket m_socket;
};

} // namespace

TEST_F(StockDetailsTest, MinutesTradedFollowTheTradingDay)
{
    // Each half of the day has 120 minutes. The count stands still over lunch, goes on at 13:00,
    // so that 13:15 gives 120 + 15 = 135, and is held at 240 after the close. Text that is no time
    // counts as 0 minutes.
    const struct {
        const char *time;
        int minutes;
    } cases[] = {{"09:00:00", 0},  {"09:29:59", 0},   {"09:30:00", 0},   {"10:00:00", 30},  {"11:30:00", 120},
                 {"12:00:00", 120}, {"12:59:00", 120}, {"13:00:00", 120}, {"13:15:00", 135}, {"15:00:30", 240},
                 {"15:30:00", 240}, {"", 0},           {"abc", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(StockDetailsViewController::minutesTraded(QString::fromLatin1(c.time)), c.minutes) << c.time;
}

TEST_F(StockDetailsTest, TheQuotesDateIsReadByItsDigits)
{
    EXPECT_EQ(StockDetailsViewController::dateNumber(QStringLiteral("2015-01-05")), 20150105);
    EXPECT_EQ(StockDetailsViewController::dateNumber(QStringLiteral("20150105")), 20150105);
    EXPECT_EQ(StockDetailsViewController::dateNumber(QStringLiteral("")), 0);
    // Without its leading zeros this date has just six digits. It gives 0 instead of a number that
    // could be compared with real dates and come out wrong.
    EXPECT_EQ(StockDetailsViewController::dateNumber(QStringLiteral("2015-1-5")), 0);
}

// Part of the figures of each case, checked against the replies the stand-in gives.
TEST_F(StockDetailsTest, FiguresFollowTheReplies)
{
    // A case starts from the same complete replies and changes only what it is about. The expected
    // map names just the labels that matter there, and the last field says whether the screen may
    // draw at all.
    struct Case {
        const char *what;
        std::function<void(QVariantMap &detail, QString &bars, QVariantMap &capital)> change;
        QMap<QString, QString> expected;
        bool drawn = true;
    };
    const Case cases[] = {
        {"a full day",
         [](QVariantMap &, QString &, QVariantMap &) {},
         {{"lbTitle", "浦发银行-成交明细"}, {"lbSjw5", "10.55"}, {"lbSsl1", "200"}, {"lbBjw1", "10.50"},
          {"lbBsl2", "300"}, {"lbMaxi", "10.80"}, {"lbMini", "9.90"}, {"lbOpen", "10.10"}, {"lbYesterday", "10.00"},
          {"lbTime1", "10:00"}, {"lbDetailVolume1", "60"}, {"lbDetailNature1", "B"}, {"lbTime6", "09:58"},
          {"lbTime", "10:00"}, {"lbZjcj", "10.50"}, {"lbCjbs", "60"}, {"lbNature", "B"},
          // imbalance 800 - 200 lots, ratio 600 / 1000
          {"lbCommissionPoor", "600"}, {"lbAppoint", "60.00"}, {"lbVolume", "3.00万"}, {"lbAmount", "3150.00万"},
          // five days of 1,200,000 shares: 5000 a minute; 3,000,000 in 30 minutes is 100,000 a minute
          {"lbThan", "20.00"}, {"lbOuterDisk", "18000"}, {"lbInnerDisk", "12000"}, {"lbAveragePrice", "10.50"},
          // 3,000,000 / 150,000 (in 10,000 shares) / 100; 10.5 x 1,000,000,000 / 500,000 / 10,000
          {"lbTurn", "0.20%"}, {"lbPERatio", "2.10"}}},
        {"a suspended stock",
         [](QVariantMap &d, QString &, QVariantMap &) {
             // The nested record comes out of the map as a copy, so it has to be put back after
             // the change; the cases below do the same. A last price of 0 marks the stock as
             // suspended and nothing is drawn.
             QVariantMap q = d.value("sh600000").toMap();
             q["zjcj"] = 0;
             d["sh600000"] = q;
         },
         {{"lbSjw5", ""}, {"lbTime1", ""}, {"lbThan", "--"}, {"lbTurn", "--"}},
         false},
        {"an empty sell level 3",
         [](QVariantMap &d, QString &, QVariantMap &) {
             // The volume is set to 700 lots although the price is 0, to show that the price alone
             // decides whether the level appears. The levels on both sides keep their places.
             QVariantMap q = d.value("sh600000").toMap();
             q["sjw3"] = 0;
             q["ssl3"] = 70000;
             d["sh600000"] = q;
         },
         {{"lbSjw3", ""}, {"lbSsl3", ""}, {"lbSjw2", "10.52"}, {"lbSjw4", "10.54"}}},
        {"four trades",
         [](QVariantMap &d, QString &, QVariantMap &) { d["details"] = sixTrades().mid(2); },
         {{"lbTime1", "10:00"}, {"lbTime4", "09:59"}, {"lbDetailPrice4", "10.50"}, {"lbTime5", ""}, {"lbTime6", ""}}},
        {"trades after the close",
         [](QVariantMap &d, QString &, QVariantMap &) {
             // The two trades after 15:00:00 are both shown as 15:00, and so is the time in the
             // summary. The order is still newest first.
             d["details"] = QVariantList{trade("14:59:59", 10.5, 100, "B"), trade("15:00:05", 10.5, 100, "S"),
                                         trade("15:02:10", 10.5, 100, "B")};
         },
         {{"lbTime1", "15:00"}, {"lbTime2", "15:00"}, {"lbTime3", "14:59"}, {"lbTime", "15:00"}}},
        {"a new listing with three earlier days",
         [](QVariantMap &, QString &bars, QVariantMap &) { bars = dayBars(3, 720000); },
         // 2,160,000 / 720 = 3000 a minute; 100,000 / 3000
         {{"lbThan", "33.33"}}},
        {"the lunch break",
         [](QVariantMap &d, QString &, QVariantMap &) {
             // At noon 120 minutes have been traded, not the 150 that have passed on the clock
             // since the open.
             QVariantMap q = d.value("sh600000").toMap();
             q["time"] = "12:00:00";
             d["sh600000"] = q;
         },
         // 3,000,000 / 120 / 5000
         {{"lbThan", "5.00"}}},
        {"before the open",
         [](QVariantMap &d, QString &, QVariantMap &) {
             // No minute has been traded yet, so there is nothing to divide the day's volume by
             // and dashes take the place of the ratio.
             QVariantMap q = d.value("sh600000").toMap();
             q["time"] = "09:20:00";
             d["sh600000"] = q;
         },
         {{"lbThan", "--"}}},
        {"five quiet days",
         [](QVariantMap &, QString &bars, QVariantMap &) { bars = dayBars(5, 100); },
         {{"lbThan", "--"}}},
        {"a dashed date",
         [](QVariantMap &d, QString &, QVariantMap &) {
             // The date has to match the bar of the same day, which is written without dashes, so
             // that the bar is left out of the average. The ratio must come out the same 20.00 as
             // with the plain date.
             QVariantMap q = d.value("sh600000").toMap();
             q["date"] = "2024-07-01";
             d["sh600000"] = q;
         },
         {{"lbThan", "20.00"}}},
        {"a capital of 0",
         [](QVariantMap &, QString &, QVariantMap &c) {
             // Current capital and profit are divisors for the turnover and the price-earnings
             // ratio, so a 0 in them gives dashes.
             c["CompanyProfile"] = QVariantMap{{"currCapital", 0}, {"totalCapital", 0}, {"profitFour", 0}};
         },
         {{"lbTurn", "--"}, {"lbPERatio", "--"}}},
        {"no capital record",
         [](QVariantMap &, QString &, QVariantMap &c) { c.clear(); },
         {{"lbTurn", "--"}, {"lbPERatio", "--"}, {"lbAveragePrice", "10.50"}}},
        {"trades that are not objects",
         [](QVariantMap &d, QString &, QVariantMap &) {
             // Entries of a wrong type are skipped without leaving a blank row: the one proper
             // trade moves up to row 1.
             d["details"] = QVariantList{QStringLiteral("x"), 5, trade("10:00:00", 10.5, 100, "B")};
         },
         {{"lbTime1", "10:00"}, {"lbTime2", ""}}},
        {"trades stamped short and long",
         [](QVariantMap &d, QString &, QVariantMap &) {
             // A time without seconds is shown as it is. The trade with the odd stamp comes last
             // in the list and therefore takes row 1.
             d["details"] = QVariantList{trade("09:31", 10.5, 100, "B"), trade("09:31:001", 10.5, 100, "S")};
         },
         // the long one reads as a time after the close
         {{"lbTime2", "09:31"}, {"lbTime1", "15:00"}, {"lbDetailNature1", "S"}}},
    };
    for (const Case &c : cases) {
        // Empties the shared cache so that nothing stored by the case before can fill in for a
        // value this case leaves out.
        QMXCache::shareQMXCache().setCache({});
        // The sell and buy volumes add up to the 3,000,000 shares of the quote and appear in lots
        // as 12000 and 18000. The market is marked as not running, so no refresh timer may start
        // in these cases.
        QVariantMap detail{{"sh600000", quote()},   {"details", sixTrades()}, {"sellVolumes", 1200000},
                           {"buyVolumes", 1800000}, {"isRun", false},        {"success", true}};
        QString bars = dayBars(5, 1200000);
        QVariantMap capital{{"CompanyProfile", QVariantMap{{"fullcode", "sh600000"},
                                                           {"totalCapital", 1000000000},
                                                           {"currCapital", 150000},
                                                           {"profitFour", 500000}}}};
        // The change is made to fresh copies and before the replies are installed, so a case
        // cannot affect the next one.
        c.change(detail, bars, capital);
        setReplies(detail, bars, capital);
        StockDetailsViewController *screen = openDetails();
        ASSERT_TRUE(screen) << c.what;
        ASSERT_TRUE(answered(screen)) << c.what;
        // The capital may come last.
        qmxtest::waitFor([&] { return requests(kCapital) > 0; });
        // The count above only shows that the capital was asked for. Running the waiting events
        // gives the screen a chance to take in the reply before the labels are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(screen->drawCount() > 0, c.drawn) << c.what;
        EXPECT_FALSE(screen->isAnimating()) << c.what;
        EXPECT_TRUE(screen->refreshBtn()->isVisible()) << c.what;
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(text(screen, it.key()), it.value()) << c.what << " " << it.key().toStdString();
        EXPECT_FALSE(screen->isTimerRunning()) << c.what;
        screen->goBack();
        nav()->finishTransition();
        // Deleting the screen is deferred, and the pending deletions are carried out here by hand.
        // The old screen is then gone before the next case changes the replies.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Replies the screen cannot use leave it as it was, with the indicator turning until a usable
// one comes, and no crash.
TEST_F(StockDetailsTest, UnusableRepliesDrawNothing)
{
    // The first three cases must draw nothing, while the last two lack only the trades or the bars
    // and are still drawn.
    const struct {
        const char *what;
        QVariantMap detail;
        QVariantMap bars;
    } cases[] = {
        {"no record of the stock",
         {{"sz000001", quote()}, {"details", sixTrades()}, {"sellVolumes", 1}, {"buyVolumes", 1}},
         {{"kline", dayBars(5, 1200000)}}},
        {"volumes as texts", {{"sh600000", quote()}, {"details", sixTrades()}, {"sellVolumes", "12"}, {"buyVolumes", "5"}},
         {{"kline", dayBars(5, 1200000)}}},
        {"negative volumes", {{"sh600000", quote()}, {"details", sixTrades()}, {"sellVolumes", -3}, {"buyVolumes", 8}},
         {{"kline", dayBars(5, 1200000)}}},
        {"details null and no bars",
         {{"sh600000", quote()}, {"details", QVariant()}, {"sellVolumes", 1}, {"buyVolumes", 1}},
         {{"kline", "20240628,10,10.5"}}},
        {"bars of another type", {{"sh600000", quote()}, {"sellVolumes", 1}, {"buyVolumes", 1}}, {{"kline", 12}}},
    };
    for (const auto &c : cases) {
        QMXCache::shareQMXCache().setCache({});
        standin().setReply(kDetail, QVariant(c.detail));
        standin().setReply(kDetailsDayBars, QVariant(c.bars));
        standin().setReply(kCapital, QVariant(QVariantMap{{"success", true}}));
        StockDetailsViewController *screen = openDetails();
        ASSERT_TRUE(screen);
        // Waits on the two flags alone. The helper used above also wants the indicator to stop,
        // and with an unusable detail it keeps turning, so that wait would run out.
        ASSERT_TRUE(qmxtest::waitFor([&] { return screen->detailFinish() && screen->kFinish(); }, 10000)) << c.what;
        QCoreApplication::processEvents();
        // Which outcome is expected hangs on how the description begins, so rewording a
        // description can move its case to the other branch.
        const bool usable = QString::fromLatin1(c.what).startsWith(QLatin1String("details null"))
                            || QString::fromLatin1(c.what).startsWith(QLatin1String("bars"));
        if (!usable) {
            EXPECT_EQ(screen->drawCount(), 0) << c.what;
            EXPECT_TRUE(screen->isAnimating()) << c.what;
            EXPECT_EQ(text(screen, QStringLiteral("lbSjw1")), "") << c.what;
        } else {
            // Drawn without trades and without a volume ratio.
            EXPECT_EQ(screen->drawCount(), 1) << c.what;
            EXPECT_EQ(text(screen, QStringLiteral("lbTime1")), "") << c.what;
            EXPECT_EQ(text(screen, QStringLiteral("lbThan")), "--") << c.what;
        }
        screen->goBack();
        nav()->finishTransition();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Refused socket and failing HTTP: the toast, nothing drawn.
    useRefusedSocket();
    // Both ways are closed now: the socket is refused and HTTP answers with status 500 and a body
    // that is not JSON. This is what brings up the toast.
    standin().setReply(kDetail, QByteArray("<html>down</html>"), 500);
    standin().setReply(kCapital, QByteArray("<html>down</html>"), 500);
    StockDetailsViewController *screen = openDetails();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toastText().isEmpty(); }, 10000));
    EXPECT_EQ(toastText(), QStringLiteral("获取数据失败，网络不给力!"));
    EXPECT_EQ(screen->drawCount(), 0);
}

// Takes its replies from the simulated market instead of fixed ones. A test moves the member clock
// or closes the market, and the next reply reflects it.
class StockDetailsMarketTest : public StockDetailsTest {
protected:
    void SetUp() override
    {
        // The base has to run first, because the market changed below comes from it.
        StockDetailsTest::SetUp();
        // Monday 1 July 2024, 10:00 in China, the market open.
        market->setClock([this] { return m_now; });
        market->setAlwaysOpen(true);
    }
    // 02:00 UTC is 10:00 in China, half an hour after the open.
    QDateTime m_now = QDateTime(QDate(2024, 7, 1), QTime(2, 0), Qt::UTC);
};

TEST_F(StockDetailsMarketTest, DrawsOnceDetailAndBarsAreInAndRefreshesWhileTheMarketRuns)
{
    StockDetailsViewController *screen = openDetails(QStringLiteral("sh600000"), QStringLiteral("浦发银行"));
    ASSERT_TRUE(screen);
    // The name came through the cache, so the title is complete before a reply has arrived.
    EXPECT_EQ(text(screen, QStringLiteral("lbTitle")), "浦发银行-成交明细");
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->drawCount() == 1; }, 15000));
    ASSERT_TRUE(screen->stockDomain());
    // Refers to the screen's own record rather than a copy, so it is used just for this first
    // drawing and not after the refresh below.
    const StockDomain &q = *screen->stockDomain();
    // Every share traded is counted on one side or the other, so the two must add up to the day's
    // volume.
    EXPECT_EQ(screen->buyVolumes() + screen->sellVolumes(), qint64(q.cjsl));
    EXPECT_GE(screen->detailArray().size(), 6);
    EXPECT_EQ(screen->klineArray().size(), 10);
    EXPECT_GT(screen->fiveDayVolume(), 0);
    EXPECT_NE(text(screen, QStringLiteral("lbTime6")), "");
    EXPECT_NE(text(screen, QStringLiteral("lbThan")), "--");
    EXPECT_TRUE(root()->isRun());
    EXPECT_TRUE(screen->isTimerRunning());
    EXPECT_EQ(requests(kDetailsDayBars), 1);
    // The turnover needs the capital, which arrives on its own and may come after the first
    // drawing.
    ASSERT_TRUE(qmxtest::waitFor([&] { return text(screen, QStringLiteral("lbTurn")) != "--"; }, 10000));

    // A tick a minute later: the detail again (not the bars), drawn again.
    m_now = m_now.addSecs(60);
    const int details = requests(kDetail);
    // Calls the timer's step directly instead of waiting five seconds for it. The indicator starts
    // within this call, before the reply.
    screen->resetFullcodeDetailsFinishRefresh();
    EXPECT_TRUE(screen->isAnimating());
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->drawCount() == 2; }, 15000));
    EXPECT_EQ(requests(kDetail), details + 1);
    EXPECT_EQ(requests(kDetailsDayBars), 1);
    EXPECT_TRUE(screen->isTimerRunning());

    // The market closes: the next reply stops the timer.
    market->setAlwaysOpen(false);
    // 12:00 UTC is 20:00 in China, well after the close. The timer goes on until a reply says that
    // the market has stopped, hence the refresh by hand.
    m_now = QDateTime(QDate(2024, 7, 1), QTime(12, 0), Qt::UTC);
    screen->refreshAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->isTimerRunning(); }, 15000));
    EXPECT_FALSE(root()->isRun());

    // Leaving stops the timer; a freed screen hears nothing.
    market->setAlwaysOpen(true);
    screen->refreshAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->isTimerRunning(); }, 15000));
    // The pointer turns null by itself once the screen is deleted. The refresh after it leaves a
    // request under way while the screen is being closed.
    QPointer<StockDetailsViewController> gone(screen);
    screen->refreshAction();
    screen->goBack();
    nav()->finishTransition();
    // The screen can still be read here because its deletion is deferred to the line below. The
    // timer must stop on leaving, not only when the object is destroyed.
    EXPECT_FALSE(screen->isTimerRunning());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    // Replies still on their way find no screen.
    qmxtest::waitFor([] { return false; }, 300);
}

TEST_F(StockDetailsMarketTest, SocketFirstAndHttpWhenTheSocketIsRefused)
{
    useQuoteSocket();
    StockDetailsViewController *screen = openDetails();
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->drawCount() == 1; }, 15000));
    EXPECT_EQ(socketRequests(kDetail), 1);
    EXPECT_EQ(socketRequests(kCapital), 1);
    EXPECT_EQ(socketRequests(kDetailsDayBars), 1);
    // With a working socket none of the three operations may be sent over HTTP as well.
    EXPECT_EQ(requests(kDetail) + requests(kCapital) + requests(kDetailsDayBars), 0);
    screen->goBack();
    nav()->finishTransition();

    // The connected socket is closed before the same object is pointed at a refusing port for the
    // second half.
    m_socket.close();
    useRefusedSocket();
    StockDetailsViewController *again = openDetails();
    ASSERT_TRUE(qmxtest::waitFor([&] { return again->drawCount() == 1; }, 15000));
    // Drawing does not wait for the capital, so its request gets a wait of its own. The counts are
    // exactly 1 because the first half sent nothing over HTTP.
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests(kCapital) == 1; }, 15000));
    EXPECT_EQ(requests(kDetail), 1);
    EXPECT_EQ(requests(kDetailsDayBars), 1);
    // The HTTP form of the bars names the quote's day.
    const QList<StandinRequest> log = standin().requestLog();
    // The count checked above guarantees that the log holds one such request, so the loop cannot
    // pass without having compared a date.
    for (const StandinRequest &r : log) {
        if (r.operation == kDetailsDayBars) {
            EXPECT_EQ(r.field(QStringLiteral("date")), QStringLiteral("20240701"));
        }
    }
}

TEST_F(StockDetailsMarketTest, Screenshot)
{
    StockDetailsViewController *screen = openDetails(QStringLiteral("sh600000"), QStringLiteral("浦发银行"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->drawCount() == 1; }, 15000));
    // Waits for the capital as well, otherwise the picture could show dashes for the turnover.
    ASSERT_TRUE(qmxtest::waitFor([&] { return text(screen, QStringLiteral("lbTurn")) != "--"; }, 10000));
    const QImage picture = screen->grab().toImage();
    // A grabbed picture is in device pixels: at a ratio of 2 the screen of 320 by 568 gives 640 by
    // 1136.
    EXPECT_EQ(picture.size(), QSize(320, 568) * picture.devicePixelRatio());
    EXPECT_FALSE(qmxtest::screenshot(screen, QStringLiteral("stock_details_sh600000")).isEmpty());
}
