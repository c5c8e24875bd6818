// The home screen's live parts against the stand-in: the header strip over the quote socket (canned
// answers of the stand-in's quote server stand for the market), its HTTP fallback, the refresh
// flags, the taps, the new-count poll with its badges, and the stock search.
#include "HomeFixture.h"

#include "QuoteSocketServer.h"
#include "core/ChinaTime.h"
#include "core/CommonUtil.h"
#include "core/QuoteConnection.h"
#include "home/HomeIndexShareTimeView.h"
#include "home/HomepageHeaderCell.h"
#include "home/MainLeftMenuView.h"
#include "market/QuotationSkip.h"
#include "market/QuoteRefreshCycle.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "platform/AwaitedContent.h"
#include "platform/NotificationCenter.h"
#include "market/WatchList.h"
#include "market/WatchListFetch.h"
#include "net/QMXBaseSocket.h"
#include "net/QMXStockManager.h"
#include "net/QuoteSocketConnection.h"
#include "server/HomePollRoutes.h"
#include "server/MarketRoutes.h"
#include "server/WatchListRoutes.h"
#include "support/Json.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>


namespace {

using home_test::HomeFixture;

// Builds one stock's entry as the quote server sends it inside a reply. Passing an invalid
// QVariant for `cjsl` leaves the key out altogether, which is a different input from a volume of
// 0; the slot table tests both.
QVariantMap quote(const QVariant &jc, const QVariant &zjcj, const QVariant &zrsp, const QVariant &rate, const QVariant &cjsl)
{
    QVariantMap q{{"jc", jc}, {"zjcj", zjcj}, {"zrsp", zrsp}, {"rate", rate}};
    if (cjsl.isValid())
        q.insert("cjsl", cjsl);
    return q;
}

// The name of each stock is set to its code on purpose: when a test later reads a Chinese name
// from the strip, it can only have come from the reply and not from this list. `stockreals`
// carries the "s_" prefix that the keys of the replies have too.
QList<MyStock> stocksOf(const QStringList &codes)
{
    QList<MyStock> list;
    for (const QString &code : codes) {
        MyStock s;
        s.fullcode = code;
        s.stockname = code;
        s.stockreals = QStringLiteral("s_") + code;
        list << s;
    }
    return list;
}

// Fixture for the tests that need a running home. Requests over the quote socket are logged by
// `quotes()`, those over HTTP by `standin()`, so a test can tell which way a request went. Most
// tests start from `openQuietHome` and then cause exactly one thing, so that a difference in the
// counts has one cause.
class HomeStripTest : public HomeFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        // The base goes first, because the next line takes back a canned reply: with one in place
        // for `getMsgIsNew`, the poll would not be answered from the accounts, which the badge
        // test of the demo account depends on.
        HomeFixture::prepareStandin(server);
        server.clearReply(QStringLiteral("getMsgIsNew"));
        installHomePollRoutes(server, m_accounts, m_market);
        installWatchListRoutes(server, m_accounts, m_market);
    }

    void SetUp() override
    {
        // Whether a factory was there is asked before `install()`; asked afterwards, the answer
        // would no longer tell what this test found, and `TearDown` could not put it back.
        HomeFixture::SetUp();
        // The root controller opens a real quote socket to the stand-in's quote server.
        m_hadQuoteFactory = RootController::hasQuoteConnectionFactory();
        QuoteSocketConnection::install();
        // The quote builder copies the base URLs when it is made: a fresh one for this stand-in.
        QMXStockManager::netWorkRelease();
        // A code list saved under this user's key by an earlier test would otherwise be found at
        // the start, and the test of the list coming from the server would prove nothing.
        platform::UserDefaults::standard().remove(HomeViewController::userFullcodesKey(m_userId));
        quotes().clearLog();
    }

    void TearDown() override
    {
        // The base closes first, while the factory is still set. The factory is then cleared only
        // if there was none before, so tests outside this fixture find what they had.
        HomeFixture::TearDown();
        if (!m_hadQuoteFactory)
            RootController::setQuoteConnectionFactory({});
    }

    bool m_hadQuoteFactory = false;

    QuoteSocketServer &quotes() { return *standin().quoteServer(); }

    // Counts the logged socket requests of one operation since the last `clearLog`. The log grows
    // through a test, so callers take the count before an action and compare with the count after
    // it.
    int socketRequests(const QString &operation)
    {
        int n = 0;
        for (const auto &r : quotes().requests())
            n += r.operation == operation;
        return n;
    }

    // The home screen with its strip idle: the market closed after its first full request.
    HomeViewController *openQuietHome()
    {
        // Both answers have to be in place before the home opens, since it sends its first request
        // by itself. `isRun` false in a reply is what makes the home stop its timer.
        quotes().setAnswer(QStringLiteral("findHomeAll"), QVariantMap{{"isRun", false}});
        quotes().setAnswer(QStringLiteral("findHomeStock"), QVariantMap{{"isRun", false}});
        HomeViewController *home = openHome();
        if (!home)
            return nullptr;
        // The quote socket is up and the first full request, if any, has been answered.
        if (!qmxtest::waitFor(
                [this] {
                    // Waiting for the connection matters to the callers: without a connected
                    // socket the home sends its requests over HTTP, and the socket log they count
                    // in would stay empty.
                    QMXBaseSocket *socket = QuoteRefreshCycle::socketOf(m_delegate->rootController());
                    return socket && socket->isConnected();
                },
                5000))
            return nullptr;
        // The watch list fetched at the first appear, and its full request answered; then quiet: no
        // request of the first appear still on its way (a loaded machine may send one late).
        const auto idle = [home] {
            // Idle means three things at once: no watch list on its way, no quote request
            // unanswered, and no timer that could send another. Any one of them alone can hold for
            // a moment between two steps of the start.
            return !home->watchListFetch()->isInFlight() && home->quoteCycle()->outstanding() == 0 &&
                   !home->isTimerRunning();
        };
        if (!qmxtest::waitFor(idle, 5000))
            return nullptr;
        // Starting at -1, which no log size equals, makes the first pass fail in every case, so
        // the log is read at least twice. With 3 requests logged, the first pass stores 3 and
        // waits 150 ms; the second finds 3 again and, if the home is idle, ends. A late fourth
        // request makes the count differ and the comparison starts over.
        qsizetype seen = -1;
        const bool quiet = qmxtest::waitFor(
            [&] {
                const qsizetype now = quotes().requests().size();
                const bool still = now == seen && idle();
                seen = now;
                if (!still)
                    qmxtest::wait(150);
                return still;
            },
            5000);
        // Null means the home never settled within the limits. Callers must check it with
        // `ASSERT_TRUE` before using the pointer.
        return quiet ? home : nullptr;
    }

    // Sends the full request for `stocks` with a canned answer and waits for it to be shown.
    void showReply(HomeViewController *home, const QList<MyStock> &stocks, QVariantMap reply)
    {
        // Replaces whatever `isRun` the caller gave, so the timer stays off and no tick can
        // overwrite the strip before it is checked. `reply` is a copy, so the caller's map can be
        // used again.
        reply.insert("isRun", false);
        quotes().setAnswer(QStringLiteral("findHomeAll"), reply);
        // Taken before sending; otherwise a quick server could have logged the request already and
        // the wait below would look for one more that never comes.
        const int before = socketRequests(QStringLiteral("findHomeAll"));
        home->sendMyStockFulcodeSocket(stocks);
        // Two waits in this order: once the request is known to have reached the server, an
        // `outstanding()` of 0 means it was answered, not that it had yet to be sent. A failing
        // `ASSERT` here leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(qmxtest::waitFor([&] { return socketRequests(QStringLiteral("findHomeAll")) > before; }, 5000));
        ASSERT_TRUE(qmxtest::waitFor([&] { return home->quoteCycle()->outstanding() == 0; }, 5000));
    }

    static QString text(HomeViewController *home, int tag) { return home->headerCell()->labelWithTag(tag)->text(); }
    // `isHidden` looks at the label's own flag. `isVisible` would also be false when a parent or
    // the window is not shown, and the tests would then depend on the state of the window.
    static bool shown(HomeViewController *home, int tag) { return !home->headerCell()->labelWithTag(tag)->isHidden(); }
};

// The list takes at most six stocks and ends with the index sh000001, even when there are no
// stocks: of a1 to a7, a7 is dropped and the index follows a6. Characters that would break the
// request, such as a slash, quote or ampersand, are percent-encoded within a code, while the
// commas between the codes stay as they are.
TEST(HomeStripCodes, CodeListTable)
{
    const struct {
        QStringList codes;
        QString list;
    } cases[] = {
        {{}, "s_sh000001"},
        {{"sh600000", "sz000001", "sz300750"}, "s_sh600000,s_sz000001,s_sz300750,s_sh000001"},
        {{"a1", "a2", "a3", "a4", "a5", "a6", "a7"}, "s_a1,s_a2,s_a3,s_a4,s_a5,s_a6,s_sh000001"},
        {{"../x", "sh\"1", "sz'2&m=1"}, "s_..%2Fx,s_sh%221,s_sz%272%26m%3D1,s_sh000001"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HomeViewController::buildCodeList(stocksOf(c.codes)), c.list) << c.codes.join(' ').toStdString();
}

// Goes through lists of 0 to 6 stocks. Five slots exist, so the step from 5 to 6 must change
// nothing on the strip although the sixth code is still sent.
TEST_F(HomeStripTest, SlotsAreEmptiedByTheCountOfCodes)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    const QVariantMap full{{"s_sh600000", quote("浦发银行", 10, 9.9, 1.01, 100)}, {"s_sz000001", quote("平安银行", 12, 12, 0, 100)},
                           {"s_sz000002", quote("万科A", 8, 8.1, -1.2, 100)},    {"s_sz000004", quote("国华网安", 20, 20, 0, 100)},
                           {"s_sz000005", quote("世纪星源", 2, 2, 0, 100)},     {"s_sz000006", quote("深振业A", 5, 5, 0, 100)}};
    const QStringList all{"sh600000", "sz000001", "sz000002", "sz000004", "sz000005", "sz000006"};
    // Stocks in the list -> which slots (1..5) show a stock afterwards.
    for (int n = 0; n <= 6; ++n) {
        // A full strip first, so that every emptying shows.
        showReply(home, stocksOf(all), full);
        // The reply still answers all six stocks even when only n are asked for. Slots past n must
        // therefore be emptied because of the length of the list; going by missing entries in the
        // reply would leave the old stocks standing.
        showReply(home, stocksOf(all.mid(0, n)), full);
        // The name labels of slots 1 to 4 have the slot number as their tag, but the fifth has 41,
        // hence a table and not a formula.
        const int nameTags[] = {1, 2, 3, 4, 41};
        for (int slot = 1; slot <= 5; ++slot) {
            const bool filled = slot <= n;
            EXPECT_EQ(shown(home, nameTags[slot - 1]), filled) << n << " stocks, slot " << slot;
            EXPECT_EQ(home->slotFullcode(slot), filled ? all.at(slot - 1) : QString()) << n << " stocks, slot " << slot;
        }
        // Only the first four slots have a label inviting the user to add a stock; the fifth is
        // just hidden. With 2 stocks, tags 13 and 23 are empty and hidden, while 33 and 43 show
        // the text.
        const int addTags[] = {13, 23, 33, 43};
        for (int slot = 1; slot <= 4; ++slot) {
            const bool filled = slot <= n;
            EXPECT_EQ(text(home, addTags[slot - 1]), filled ? QString() : HomeViewController::AddStockText) << n << " " << slot;
            EXPECT_EQ(shown(home, addTags[slot - 1]), !filled) << n << " " << slot;
        }
        // Tag 42 belongs to the fifth slot and may not show with fewer than five stocks. For 5 and
        // 6 the condition is false whatever the label does, so nothing is claimed about it there.
        EXPECT_FALSE(shown(home, 42) && n < 5) << n;
    }
    // The last request is the one of n = 6, so it shows that the sixth stock is asked for without
    // a slot of its own.
    EXPECT_EQ(quotes().requests().last().field("fdms"),
              "s_sh600000,s_sz000001,s_sz000002,s_sz000004,s_sz000005,s_sz000006,s_sh000001");
}

// Checks how one entry turns into the texts of the first slot: tag 1 is the name, 10 the code, 12
// the price, 11 the rate and 13 the label for adding a stock, which must be gone once the slot is
// filled.
TEST_F(HomeStripTest, SlotTextsTable)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    // A last price of 0 gives way to the previous close, so 0 and 10.5 show "10.50". Without
    // volume the rate becomes "----" even if the entry has 9.09, and a rate of -100 becomes
    // "----%". The rows run on one home, one after another, so each also checks that nothing of
    // the row before is left.
    const struct {
        const char *label;
        QString code;
        QVariantMap entry;
        QString name, price, rate;
    } cases[] = {
        {"last price above 0", "sh600000", quote("浦发银行", 10.456, 10.2, 2.5, 100), "浦发银行", "10.46", "2.50%"},
        {"last price 0 shows the previous close", "sh600000", quote("浦发银行", 0, 10.5, 0, 100), "浦发银行", "10.50", "0.00%"},
        {"volume 0", "sz000001", quote("平安银行", 12, 11, 9.09, 0), "平安银行", "12.00", "----"},
        {"no volume at all", "sz000001", quote("平安银行", 12, 11, 9.09, QVariant()), "平安银行", "12.00", "----"},
        {"rate below -99", "sz000001", quote("平安银行", 1, 11, -100, 100), "平安银行", "1.00", "----%"},
        {"rate 1.234", "sz000001", quote("平安银行", 12, 11, 1.234, 100), "平安银行", "12.00", "1.23%"},
        {"numbers as text", "sz000001", quote("平安银行", "12.5", "11", "-1.5", "300"), "平安银行", "12.50", "-1.50%"},
        {"fund keeps three decimals", "sh510300", quote("沪深300ETF", 3.4567, 3.4, 1.67, 100), "沪深300ETF", "3.457", "1.67%"},
        {"four-digit price", "sh600519", quote("贵州茅台", 2086.4, 2081.2, 0.25, 100), "贵州茅台", "2086.40", "0.25%"},
        {"four-digit price, a fall of ten", "sh600519", quote("贵州茅台", 2086.4, 2318.2, -10.25, 100), "贵州茅台", "2086.40", "-10.25%"},
        {"five-digit price", "sh600519", quote("贵州茅台", 12086.4, 12080, -0.05, 100), "贵州茅台", "12086.40", "-0.05%"},
    };
    for (const auto &c : cases) {
        // The key of the entry must be "s_" plus the code, the same form as `stockreals` in
        // `stocksOf`; under another key the slot would find no quote.
        showReply(home, stocksOf({c.code}), {{"s_" + c.code, c.entry}});
        EXPECT_EQ(text(home, 1), c.name) << c.label;
        EXPECT_EQ(text(home, 10), CommonUtil::getDMFromFullcode(c.code)) << c.label;
        EXPECT_EQ(text(home, 12), c.price) << c.label;
        EXPECT_EQ(text(home, 11), c.rate) << c.label;
        EXPECT_TRUE(shown(home, 1) && shown(home, 10) && shown(home, 11) && shown(home, 12)) << c.label;
        EXPECT_FALSE(shown(home, 13)) << c.label;
        // Price and rate each show whole, side by side inside the slot.
        const QLabel *price = home->headerCell()->labelWithTag(12);
        const QLabel *rateLabel = home->headerCell()->labelWithTag(11);
        // The label must be at least as wide as its text in the font it really uses, otherwise
        // long values such as "12086.40" or "-10.25%" would be cut while `text()` still returned
        // them whole.
        EXPECT_GE(price->width(), price->fontMetrics().horizontalAdvance(price->text())) << c.label;
        EXPECT_GE(rateLabel->width(), rateLabel->fontMetrics().horizontalAdvance(rateLabel->text())) << c.label;
        EXPECT_FALSE(price->geometry().intersects(rateLabel->geometry())) << c.label;
        // The button with tag 100 covers the first slot, so its rectangle serves as the bounds of
        // the slot. The labels must lie inside it without touching one another.
        const QRect slot = home->headerCell()->buttonWithTag(100)->geometry();
        EXPECT_TRUE(slot.contains(price->geometry()) && slot.contains(rateLabel->geometry())) << c.label;
        // The rate is read with the project's own parser, since one row gives it as the text
        // "-1.5"; the colour has to follow the number also then. The colour is taken from the
        // palette, the place where the label keeps it.
        const float rate = QMXBaseParserJson::floatParser(c.entry, QStringLiteral("rate"));
        EXPECT_EQ(home->headerCell()->labelWithTag(11)->palette().color(QPalette::WindowText), CommonUtil::getRateColor(rate))
            << c.label;
    }
}

// A picture of the home (the picture editor opened over it) waits for what the home shows first:
// the strip and the index chart of a full reply, which carries the day's minutes, and the list's
// first page. A reply without the minutes (the quotes alone) leaves the chart blank, and the home
// still waiting; the first full reply ends the wait.
TEST_F(HomeStripTest, TheFirstFullReplyIsWhatPicturesOfTheHomeWaitFor)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    // `openQuietHome` answers with `isRun` alone, so at this point the home has had replies but no
    // minutes, and it has to count as waiting.
    EXPECT_FALSE(home->homeIndexShareTimeView()->isHistoryLoaded());
    EXPECT_TRUE(ui::isAwaitingContent(home)) << "the chart is still blank";
    int arrived = 0;
    // The context is a child of the home, so it goes away with it. The counter, not a flag, shows
    // further down that the callback runs once and not on each full reply.
    auto *context = new QObject(home);
    ui::whenContentArrived(home, context, [&arrived] { ++arrived; });
    // This reply has a stock but no `min_sh000001`: the strip fills, yet the wait must not end.
    showReply(home, stocksOf({"sh600000"}), {{"s_sh600000", quote("浦发银行", 10.4, 10.2, 1.96, 100)}});
    EXPECT_EQ(text(home, 1), "浦发银行");
    EXPECT_TRUE(ui::isAwaitingContent(home));
    EXPECT_EQ(arrived, 0);

    // The index entry brings the day's frame for the chart: previous close, high, low and last
    // price. The minutes come beside it under their own key, as "price,hhmm" pairs separated by
    // semicolons.
    const QVariantMap index{{"fdm", "sh000001"}, {"zrsp", 3000}, {"zgcj", 3020}, {"zdcj", 2990}, {"zjcj", 3010},
                            {"time", "10:01:00"}};
    const QVariantMap full{{"s_sh600000", quote("浦发银行", 10.5, 10.2, 2.94, 100)},
                           {"s_sh000001", index},
                           {"min_sh000001", "3001.00,0930;3005.00,0931;3010.00,0932"}};
    showReply(home, stocksOf({"sh600000"}), full);
    EXPECT_TRUE(home->homeIndexShareTimeView()->isHistoryLoaded());
    // "10.50" and no longer 10.4 shows that the strip took the second reply too, not only the
    // chart.
    EXPECT_EQ(text(home, 12), "10.50");
    // With the list's first page, whenever it comes.
    EXPECT_TRUE(qmxtest::waitFor([home] { return !ui::isAwaitingContent(home); }, 5000));
    EXPECT_EQ(arrived, 1);
    // A repeated full reply must neither put the home back into waiting nor call the callback a
    // second time.
    showReply(home, stocksOf({"sh600000"}), full);
    EXPECT_FALSE(ui::isAwaitingContent(home));
    EXPECT_EQ(arrived, 1);
}

TEST_F(HomeStripTest, ASkippedCodeMovesTheNextStockUpAndItsButtonOpensIt)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    // The three good stocks are what is kept as the watch list; the damaged codes are added only
    // to the list that is sent.
    const QList<MyStock> list = stocksOf({"sh600000", "sz000001", "sz000002"});
    auto cached = std::make_shared<WatchList>();
    cached->stocks = list;
    WatchList::install(cached);
    // No entry for the second stock, a null entry and damaged codes that the reply answers anyway.
    QList<MyStock> withBad = list;
    // After both insertions the order sent is ../x, sh"1, sh600000, sz000001, sz000002. The first
    // two are dropped for their codes and the fourth for its null entry, so slot 1 gets sh600000
    // and slot 2 gets sz000002.
    withBad.insert(0, stocksOf({"../x"}).first());
    withBad.insert(1, stocksOf({"sh\"1"}).first());
    showReply(home, withBad,
              {{"s_sh600000", quote("浦发银行", 10, 9.9, 1, 100)}, {"s_sz000001", QVariant()}, {"s_sz000002", quote("万科A", 8, 8, 0, 100)},
               {"s_../x", quote("坏代码", 1, 1, 0, 100)}, {"s_sh\"1", quote("坏代码", 1, 1, 0, 100)}});
    EXPECT_EQ(text(home, 1), "浦发银行");
    EXPECT_EQ(text(home, 2), "万科A");
    // The slot remembers the code it shows, which is no longer the one at the same position in the
    // list.
    EXPECT_EQ(home->slotFullcode(2), "sz000002");
    // Six parts in the code list: no slot is emptied, and the damaged codes took none.
    EXPECT_NE(text(home, 3), "坏代码");
    EXPECT_NE(text(home, 4), "坏代码");

    // Button tags start at 100, so 101 is the second slot. Going by position in the watch list
    // would open sz000001; the tap has to open sz000002, the stock the user sees there.
    home->headerCell()->buttonWithTag(101)->click();
    ASSERT_TRUE(qmxtest::waitFor([&] { return topClass() == "StockViewController"; }, 3000));
    // The stock screen gets its stock through the shared cache, so the code and the name must have
    // been written there by the tap.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, FullcodeKey).toString(), "sz000002");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, StockNameKey).toString(), "万科A");
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, NoGetParamerAgainKey).toString(), "0");
}

// With one stock in the list, slots 2 to 4 are empty, and their buttons lead to the watch list
// where a stock can be added.
TEST_F(HomeStripTest, EmptySlotsAndButton103OpenTheWatchList)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    showReply(home, stocksOf({"sh600000"}), {{"s_sh600000", quote("浦发银行", 10, 9.9, 1, 100)}});
    for (int tag : {101, 102, 103}) {
        // Cleared in every round, so that the comparison below demands exactly one event per tap.
        m_analytics->clear();
        home->myStockbuttonPressed(tag);
        ASSERT_TRUE(qmxtest::waitFor([&] { return topClass() == "MyStockListController"; }, 3000)) << tag;
        EXPECT_EQ(m_analytics->names("event"), QStringList{"HomeMyStock"}) << tag;
        // Back to the home before the next tag; without this the next wait would find the watch
        // list still on top and pass without a tap having done anything.
        m_delegate->navigation()->popViewController(false);
        ASSERT_TRUE(qmxtest::waitFor([&] { return topClass() == "HomeViewController"; }, 3000));
    }
    // The chart opens the index screen.
    m_analytics->clear();
    // Called directly, like the slot buttons above, so the test covers what a tap leads to and not
    // the hit area of the chart.
    home->indexShareTimeOnClick();
    ASSERT_TRUE(qmxtest::waitFor([&] { return topClass() == "IndexViewController"; }, 3000));
    EXPECT_EQ(m_analytics->names("event"), QStringList{"HomeIndex"});
}

// Follows the flags through a closed market: the reply stops the timer, coming back to the home
// sends a single short request, and `repeat` turns the next one into a full request.
TEST_F(HomeStripTest, MarketClosedStopsTheTimerAndTheNextAppearSendsOneShortRequest)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    RootController *root = m_delegate->rootController();
    // The starting point of the rest: the closed market's reply has switched off the timer and
    // both flags on the root controller.
    EXPECT_FALSE(home->isTimerRunning());
    EXPECT_FALSE(root->homeRefresh());
    EXPECT_FALSE(root->isRun());
    const int fullBefore = socketRequests("findHomeAll");
    const int shortBefore = socketRequests("findHomeStock");
    // Another screen above and back: one short request, no full one, and the timer stops again.
    m_delegate->navigation()->pushViewController(new StandInScreen, false);
    m_delegate->navigation()->popViewController(false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return socketRequests("findHomeStock") == shortBefore + 1; }, 5000));
    // Waiting for the timer to stop as well makes sure that the short reply has been handled, so
    // the count of full requests below is final for this appear.
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->quoteCycle()->outstanding() == 0 && !home->isTimerRunning(); }, 5000));
    EXPECT_EQ(socketRequests("findHomeAll"), fullBefore);
    EXPECT_EQ(quotes().requests().last().field("fdms"), home->myStockFullcodes());

    // `repeat` (set on entering the background) makes the next tick a full task.
    root->setRepeat(true);
    // The closed market had turned `homeRefresh` off. It is set by hand here so that the reset
    // below leads to a request at all hours.
    root->setHomeRefresh(true);
    home->resetHomepageHeaderCellRefresh();
    ASSERT_TRUE(qmxtest::waitFor([&] { return socketRequests("findHomeAll") == fullBefore + 1; }, 5000));
    // `repeat` is used up by the one full request; if it stayed set, later ticks would ask for the
    // whole day's minutes again.
    EXPECT_FALSE(root->repeat());
    EXPECT_EQ(socketRequests("findHomeStock"), shortBefore + 1);
    // `minuDateFdm` names the index whose minutes are wanted, which is what the chart needs from a
    // full request.
    EXPECT_EQ(quotes().requests().last().field("minuDateFdm"), "sh000001");
}

// Opens the home with `openHome`, because `openQuietHome` would set closed-market answers and wait
// for the very timer this test wants to see running.
TEST_F(HomeStripTest, AnOpenMarketKeepsTheTimerAndEveryReplySetsHomeRefresh)
{
    quotes().setAnswer(QStringLiteral("findHomeAll"), QVariantMap{{"isRun", true}});
    quotes().setAnswer(QStringLiteral("findHomeStock"), QVariantMap{{"isRun", true}, {"s_sh000001", QVariantMap{}}});
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    // The interval is shortened before `startTimer`, so that several ticks fit into the test. Two
    // short requests or more show that a reply lets the ticking go on.
    home->quoteCycle()->setIntervalMs(80);
    home->startTimer();
    ASSERT_TRUE(qmxtest::waitFor([&] { return socketRequests("findHomeStock") >= 2; }, 5000));
    EXPECT_TRUE(home->isTimerRunning());
    EXPECT_TRUE(m_delegate->rootController()->homeRefresh());
    // Leaving the screen stops it.
    m_delegate->navigation()->pushViewController(new StandInScreen, false);
    // Checked straight after the push without a wait: the timer has to stop as part of leaving the
    // screen, not at some later reply.
    EXPECT_FALSE(home->isTimerRunning());
}

TEST_F(HomeStripTest, TheSimulatedMarketFillsTheStripWithTheDemoStocksAndTheIndexDay)
{
    // `alwaysOpen` keeps the result independent of the hour at which the tests run, and the fixed
    // seed repeats the same prices. The market is installed before the home opens, so even the
    // first request is answered by it.
    SimulatedMarket::Options options;
    options.alwaysOpen = true;
    options.seed = 11;
    installSimulatedMarket(standin(), std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options));
    HomeViewController *home = openHome();
    ASSERT_TRUE(home);
    const QStringList watchList = m_accounts->account(m_userId)->watchList;
    ASSERT_GE(watchList.size(), 2);
    // The slot is compared with the account's own list, which shows the whole way: list fetched,
    // quotes asked for, reply placed. The chart is waited for separately because its minutes need
    // a full reply.
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->slotFullcode(1) == watchList.first(); }, 8000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !home->homeIndexShareTimeView()->shareTimeArray().isEmpty(); }, 8000));
    EXPECT_TRUE(home->homeIndexShareTimeView()->hasBand());
    EXPECT_FALSE(text(home, 1).isEmpty());
    EXPECT_FALSE(text(home, 12).isEmpty());
    // Open: the timer runs and asks for the quotes alone.
    EXPECT_TRUE(home->isTimerRunning());
    home->quoteCycle()->setIntervalMs(60);
    home->startTimer();
    // Read after the faster timer has started; three requests more than this show a running series
    // and not one request left over from the start.
    const int ticks = socketRequests("findHomeStock");
    ASSERT_TRUE(qmxtest::waitFor([&] { return socketRequests("findHomeStock") >= ticks + 3; }, 5000));
    EXPECT_EQ(quotes().requests().last().field("fdms"), home->myStockFullcodes());
}

// Two home screens (the routed one and one opened over it at start): a reply to the first that
// tells the market is closed may come between the second's making and its appearing. The second
// still fetches its strip and chart when it appears, whatever the hour.
TEST_F(HomeStripTest, AHomeThatAppearsAfterHoursFetchesItsStripAndChartOnce)
{
    SimulatedMarket::Options options;
    options.seed = 11;
    // The clock stands still at 20:00 China time of the day before, so the market is closed at
    // whatever hour the test runs.
    const QDateTime evening = ChinaTime::at(ChinaTime::today().addDays(-1), QTime(20, 0));
    options.clock = [evening] { return evening; };
    installSimulatedMarket(standin(), std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options));
    HomeViewController *first = openHome();
    ASSERT_TRUE(first);
    RootController *root = m_delegate->rootController();
    const QStringList watchList = m_accounts->account(m_userId)->watchList;
    ASSERT_FALSE(watchList.isEmpty());
    // Waits until the first home has its strip and `homeRefresh` has gone to false. That shared
    // flag is what could keep the second home from fetching.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        return first->slotFullcode(1) == watchList.first() && first->quoteCycle()->outstanding() == 0 && !root->homeRefresh();
    }, 8000));
    EXPECT_FALSE(root->isRun());

    auto *second = static_cast<HomeViewController *>(ui::ScreenRegistry::instance().create(QStringLiteral("HomeViewController")));
    // Builds the view without letting the screen appear. The first home's reply is then made to
    // fall into this gap, before the push further down.
    second->loadViewIfNeeded();
    // The first one's reply comes now.
    const std::shared_ptr<WatchList> list = WatchList::cached();
    ASSERT_TRUE(list);
    first->sendMyStockFulcodeSocket(list->stocks);
    // The flag on the root controller is false again here, although the second home has not
    // fetched anything yet. The push must lead to a request all the same.
    ASSERT_TRUE(qmxtest::waitFor([&] { return first->quoteCycle()->outstanding() == 0 && !root->homeRefresh(); }, 8000));
    m_delegate->navigation()->pushViewController(second, false);
    EXPECT_TRUE(qmxtest::waitFor([&] { return second->slotFullcode(1) == watchList.first(); }, 8000))
        << "the second home's first slot shows \"" << text(second, 12).toStdString() << "\"";
    // Tag 12 is the price. A placeholder such as "----" does not convert, so the check demands a
    // real number without knowing which.
    bool number = false;
    text(second, 12).toDouble(&number);
    EXPECT_TRUE(number) << text(second, 12).toStdString();
    EXPECT_TRUE(qmxtest::waitFor([&] { return !second->homeIndexShareTimeView()->shareTimeArray().isEmpty(); }, 8000))
        << "the second home's chart stays black";
}

// Becoming active makes the home poll and tick only when it is the top screen, while a push
// notification makes it poll wherever it is but never tick.
TEST_F(HomeStripTest, BecomingActivePollsAndTicksOnlyOnTopAndEveryPushPolls)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    // The poll of the start must be over before counting begins, and the pause gives its reply
    // time to be handled; otherwise it could be taken for the effect of the first notification.
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("getMsgIsNew") >= 1; }, 5000));
    qmxtest::wait(200);
    auto &center = platform::NotificationCenter::defaultCenter();
    const struct {
        const char *label;
        bool homeOnTop;
        QString notification;
        int polls, ticks;
    } cases[] = {
        {"active, home on top", true, ApplicationDidBecomeActiveNotification, 1, 1},
        {"active, another screen on top", false, ApplicationDidBecomeActiveNotification, 0, 0},
        {"push, another screen on top", false, ReceiveRemoteNotification, 1, 0},
        {"push, home on top", true, ReceiveRemoteNotification, 1, 0},
    };
    for (const auto &c : cases) {
        if (!c.homeOnTop)
            m_delegate->navigation()->pushViewController(new StandInScreen, false);
        qmxtest::wait(100);
        // Both counts are taken after the other screen has been pushed and the pause has passed,
        // so they measure the notification alone.
        const int polls = standin().requestCount("getMsgIsNew");
        const int ticks = socketRequests("findHomeStock");
        center.post(c.notification);
        // A fixed pause and no `waitFor`, because several rows expect 0: that nothing was sent can
        // only be seen by letting time pass. It also catches a second request where one is
        // expected.
        qmxtest::wait(600);
        EXPECT_EQ(standin().requestCount("getMsgIsNew") - polls, c.polls) << c.label;
        EXPECT_EQ(socketRequests("findHomeStock") - ticks, c.ticks) << c.label;
        if (!c.homeOnTop) {
            EXPECT_FALSE(home->isTimerRunning()) << c.label;
            m_delegate->navigation()->popViewController(false);
            // Coming back makes the home send a short request of its own. It has to be answered
            // and the timer stopped before the next row, or it would be counted there.
            qmxtest::waitFor([&] { return home->quoteCycle()->outstanding() == 0 && !home->isTimerRunning(); }, 5000);
            qmxtest::wait(300);
        }
    }
}

// When the socket cannot deliver a request, the same request must go out over HTTP with the same
// code list. Both the full and the short form are tried.
TEST_F(HomeStripTest, ASocketFailureOrNoSocketSendsTheHttpForm)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    auto cached = std::make_shared<WatchList>();
    cached->stocks = stocksOf({"sh600000"});
    WatchList::install(cached);
    const struct {
        const char *label;
        bool closeSocket;
    } cases[] = {{"the server hangs up", false}, {"no socket", true}};
    for (const auto &c : cases) {
        // Emptied for each row, so the counts below can ask for exactly one request: a fallback
        // that sent twice would go past 1.
        standin().clearRequestLog();
        if (c.closeSocket) {
            m_delegate->rootController()->quotationSocket()->close();
        } else {
            // The server takes the request and then drops the connection, so the failure comes
            // after sending. The other row fails earlier, with the socket closed before anything
            // is sent.
            quotes().setDropOnRequest(QStringLiteral("findHomeAll"));
            quotes().setDropOnRequest(QStringLiteral("findHomeStock"));
        }
        home->sendMyStockFulcodeSocket(cached->stocks);
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("findHomeAll") == 1; }, 5000)) << c.label;
        EXPECT_EQ(standin().lastRequest("findHomeAll").field("fdms"), "s_sh600000,s_sh000001") << c.label;
        // With `repeat` set, the reset would send a full request; clearing it makes sure the short
        // form is the one tested.
        m_delegate->rootController()->setRepeat(false);
        home->resetHomepageHeaderCellRefresh();
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("findHomeStock") == 1; }, 5000)) << c.label;
        // Stops further ticks from adding requests to the next row's count.
        home->closeTimer();
    }
}

// `SetUp` has removed the saved codes, so the list can only come from the server. It must then
// turn up in three places: the cache, the user defaults and the code list of the quote requests.
TEST_F(HomeStripTest, TheWatchListComesFromTheServerWhenNothingIsKept)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(qmxtest::waitFor([] { return bool(WatchList::cached()); }, 5000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->quoteCycle()->outstanding() == 0; }, 5000));
    const std::shared_ptr<WatchList> list = WatchList::cached();
    const StandinAccount demo = *m_accounts->account(m_userId);
    QStringList codes;
    for (const MyStock &s : list->stocks)
        codes << s.fullcode;
    // Compares the order too, since the position in the list decides which stock gets which slot.
    EXPECT_EQ(codes, demo.watchList);
    // The defaults hold the plain codes; the "s_" prefix and the index are added only when the
    // code list for a request is built.
    EXPECT_EQ(platform::UserDefaults::standard().value(HomeViewController::userFullcodesKey(m_userId)).toStringList(), demo.watchList);
    EXPECT_EQ(home->myStockFullcodes(), HomeViewController::buildCodeList(list->stocks));
}

TEST_F(HomeStripTest, AFailedWatchListIsAskedAgainLaterAndLaterUpTo60Seconds)
{
    // Set before the home opens, so that its very first fetch fails. The home still counts as
    // quiet, because a failed fetch is no longer in flight while its retry is pending.
    standin().setReply(QStringLiteral("view"), StandinReply::raw("down", "text/plain", 500));
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    WatchListFetch *fetch = home->watchListFetch();
    ASSERT_TRUE(qmxtest::waitFor([&] { return fetch->isRetryPending(); }, 5000))
        << standin().requestCount("view") << " asked, " << fetch->failures() << " failures";
    // A slow machine may have run the first retry already: the delay doubles per failure.
    ASSERT_GE(fetch->failures(), 1);
    // The first failure gives 1000 << 0 = 1000 ms, the second 2000 ms, the seventh 64000 ms, which
    // is cut to 60000. The inner limit of 6 keeps the shift from growing with the number of
    // failures and overflowing.
    EXPECT_EQ(fetch->retryDelayMs(), std::min(1000 << std::min(fetch->failures() - 1, 6), 60000));
    // From here on failures are reported by hand, starting from none, so the steps no longer
    // depend on how many retries have really run.
    fetch->reset();
    fetch->failed();
    EXPECT_EQ(fetch->retryDelayMs(), 1000);
    // These are the second to eighth failures, the first having given 1000. The sixth gives 32000;
    // from the seventh on the limit of 60000 holds.
    const int expected[] = {2000, 4000, 8000, 16000, 32000, 60000, 60000};
    for (int ms : expected) {
        fetch->failed();
        EXPECT_EQ(fetch->retryDelayMs(), ms);
        EXPECT_TRUE(fetch->isRetryPending());
    }
    // Gone with the screen: a retry due in a second never fires.
    fetch->reset();
    fetch->failed();
    ASSERT_EQ(fetch->retryDelayMs(), 1000);
    // Taken while the retry is pending. The pause below is longer than its 1000 ms, so a retry
    // that outlived the screen would show up as one request more.
    const int asked = standin().requestCount("view");
    m_delegate->navigation()->popViewController(false);
    // Destroys the controllers together with the home, so neither `home` nor `fetch` may be used
    // after this line.
    m_delegate.reset();
    qmxtest::wait(1300);
    EXPECT_EQ(standin().requestCount("view"), asked);
}

// ---- the new-count poll ----

TEST_F(HomeStripTest, PollSendsTheTimesAndTheEmptyFields)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("getMsgIsNew") >= 1; }, 5000));
    // With this table empty there is no newest message to take a time from, and the poll falls
    // back to the fixed start value 20110808080808 checked below.
    SqlQuery::execute(QStringLiteral("delete from msg_homeme"));
    // A null pointer stands for a key that is not in the user defaults; the request then has to
    // carry "0". The middle row sets only one of the two times, which shows that each falls back
    // on its own.
    const struct {
        const char *square, *squareAt;
        QString sentSquare, sentSquareAt;
    } cases[] = {{nullptr, nullptr, "0", "0"}, {"20260313120000", nullptr, "20260313120000", "0"},
                 {"20260312080000", "20260313090000", "20260312080000", "20260313090000"}};
    for (const auto &c : cases) {
        platform::UserDefaults &d = platform::UserDefaults::standard();
        // The keys end with the user id, so the times of several users on one device do not mix.
        const QString squareKey = HomeViewController::SquareTimeKey + "_" + m_userId;
        const QString atKey = HomeViewController::SquareAtTimeKey + "_" + m_userId;
        c.square ? d.setString(squareKey, c.square) : d.remove(squareKey);
        c.squareAt ? d.setString(atKey, c.squareAt) : d.remove(atKey);
        const int before = standin().requestCount("getMsgIsNew");
        home->getHomeIsHasNew();
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("getMsgIsNew") == before + 1; }, 5000));
        const StandinRequest r = standin().lastRequest("getMsgIsNew");
        EXPECT_EQ(r.field("msgTime"), "20110808080808");
        EXPECT_EQ(r.field("squareTime"), c.sentSquare);
        EXPECT_EQ(r.field("squareAtTime"), c.sentSquareAt);
        for (const char *empty : {"myMsgTime", "myDyTime", "chatTopicAndTime"}) {
            // Presence and emptiness are checked separately: a field left out would also read as
            // empty, but the server is to receive all three.
            EXPECT_TRUE(r.hasField(empty)) << empty;
            EXPECT_EQ(r.field(empty), "") << empty;
        }
        // Removed after each row, so neither the next row nor another test starts with these
        // times.
        d.remove(squareKey);
        d.remove(atKey);
    }
}

TEST_F(HomeStripTest, PollRepliesFillTheButtonTheBadgeAndTheMenu)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount("getMsgIsNew") >= 1; }, 5000));
    // The reply to the real poll must have been handled before replies are fed in by hand;
    // arriving later, it would overwrite the counts being checked.
    qmxtest::wait(200);
    // The badge adds up chats, messages and friend requests, so 7 and 5 give "12", and 50, 40 and
    // 20 give 110, shown as "99". One digit uses size 13, two digits size 10. The community number
    // is separate: own messages win (3 and 7 give 3), and mentions alone give 10000. Negative
    // counts are taken as 0.
    const struct {
        const char *label;
        QVariantMap reply;
        QString badge; // empty: hidden
        int fontSize;
        int community;
        QString myTab, follow; // the community tabs' cache entries, empty when not written
    } cases[] = {
        {"one chat", {{"chatCount", 5}}, "5", 13, 0, "", ""},
        {"twelve", {{"chatCount", 7}, {"msgCount", 5}}, "12", 10, 0, "", ""},
        {"capped at 99", {{"chatCount", 50}, {"msgCount", 40}, {"addFriendCount", 20}}, "99", 10, 0, "", ""},
        {"all zero", {{"chatCount", 0}, {"msgCount", 0}}, "", 13, 0, "", ""},
        {"community m 2 a 0", {{"squareMyMsgCount", 2}, {"squareAtCount", 0}}, "", 13, 2, "2", ""},
        {"community m 0 a 1", {{"squareMyMsgCount", 0}, {"squareAtCount", 1}}, "", 13, 10000, "", "1"},
        {"community m 3 a 7", {{"squareMyMsgCount", 3}, {"squareAtCount", 7}}, "", 13, 3, "3", "7"},
        {"counts as text", {{"chatCount", "3"}, {"addFriendCount", "1"}}, "4", 13, 0, "", ""},
        {"negative counts", {{"chatCount", -4}, {"msgCount", "-2"}, {"squareAtCount", -1}}, "", 13, 0, "", ""},
    };
    for (const auto &c : cases) {
        // Both cache entries are removed first, so an empty result below means that this reply did
        // not write them and not that an older one is gone.
        QMXCache::shareQMXCache().removeParamFromModelDictionary("ZizidoZidura", "ZizidoZiduraMyTabMsgNum");
        QMXCache::shareQMXCache().removeParamFromModelDictionary("ZizidoZidura", "ZizidoZiduraFollowNewNum");
        home->newMainGetMessageNewFinish(c.reply);
        EXPECT_EQ(home->btnNewNum()->isHidden(), c.badge.isEmpty()) << c.label;
        if (!c.badge.isEmpty()) {
            EXPECT_EQ(home->btnNewNum()->text(), c.badge) << c.label;
            // A Qt font has its size either in points or in pixels, and `pointSizeF` is -1 for one
            // set in pixels. The check takes whichever is in use.
            EXPECT_EQ(home->btnNewNum()->font().pointSizeF() > 0 ? qRound(home->btnNewNum()->font().pointSizeF())
                                                                    : home->btnNewNum()->font().pixelSize(),
                      c.fontSize)
                << c.label;
            EXPECT_TRUE(home->btnNewNum()->font().bold()) << c.label;
        }
        EXPECT_EQ(home->communityNewNum(), c.community) << c.label;
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("ZizidoZidura", "ZizidoZiduraMyTabMsgNum").toString(), c.myTab) << c.label;
        EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("ZizidoZidura", "ZizidoZiduraFollowNewNum").toString(), c.follow) << c.label;
        // The count of friend requests is also passed on to the root controller, and both must
        // agree after every reply.
        EXPECT_EQ(m_delegate->rootController()->addFriendNum(), home->addFriendCount()) << c.label;
    }
    // Replies that are no dictionary change nothing.
    const int badge = home->allNewNum();
    // An invalid value, a text and a list are passed: each must be turned away as a whole, not
    // read as a dictionary whose counts are all 0.
    for (const QVariant &bad : {QVariant(), QVariant("x"), QVariant(QVariantList{1})})
        home->newMainGetMessageNewFinish(bad);
    EXPECT_EQ(home->allNewNum(), badge);
}

TEST_F(HomeStripTest, TheNewMessagesButtonWaitsForTwoReplies)
{
    // The first pull-down and the first poll share the count of replies, in either order: the poll
    // as sent, and the poll answered late, after the list.
    HomeViewController *home = nullptr;
    for (const int pollDelayMs : {800, 0}) {
        SCOPED_TRACE(pollDelayMs);
        // `isHomeNew` is true already in this first poll, so the button would show at once if the
        // number of replies handled were not taken into account.
        standin().setReply(QStringLiteral("getMsgIsNew"), QVariantMap{{"success", true}, {"isHomeNew", true}}, 200,
                           pollDelayMs);
        const int polls = standin().requestCount(QStringLiteral("getMsgIsNew"));
        home = openHome(false);
        ASSERT_TRUE(home);
        // `refreshTimes` counts the list's reply and the poll's reply together. Having both is not
        // yet enough for the button, which must still be hidden below.
        ASSERT_TRUE(qmxtest::waitFor([&] { return home->refreshTimes() >= 2; }, 5000));
        EXPECT_EQ(standin().requestCount(QStringLiteral("getMsgIsNew")), polls + 1) << "one poll among the two replies";
        EXPECT_FALSE(home->btnNewMsg()->isVisible());
    }
    qmxtest::wait(200);
    const quint64 handled = home->refreshTimes();
    EXPECT_FALSE(home->btnNewMsg()->isVisible());
    // This is a reply after the first two, so its `isHomeNew` counts and the button appears. The
    // following one with false hides it again.
    home->newMainGetMessageNewFinish(QVariantMap{{"isHomeNew", true}});
    EXPECT_EQ(home->refreshTimes(), handled + 1);
    EXPECT_TRUE(home->btnNewMsg()->isVisible());
    home->newMainGetMessageNewFinish(QVariantMap{{"isHomeNew", false}});
    EXPECT_FALSE(home->btnNewMsg()->isVisible());
}

TEST_F(HomeStripTest, TheDemoAccountsPollGivesItsCountsToTheBadge)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    // The expected numbers come from the function that belongs to the poll routes, so the test
    // stays right if the demo account changes.
    const QVariantMap counts = home_poll::countsOf(*m_accounts, m_userId);
    const int expected = counts.value("chatCount").toInt() + counts.value("msgCount").toInt() + counts.value("addFriendCount").toInt();
    // A sum of 0 would let the wait below succeed before any reply had come.
    ASSERT_GT(expected, 0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return home->allNewNum() == expected; }, 5000));
    // Holds as long as the demo account's sum is at most 99, since the badge shows no more than
    // that.
    EXPECT_EQ(home->btnNewNum()->text(), QString::number(expected));
    EXPECT_EQ(home->chatNewNum(), counts.value("chatCount").toInt());
}

// ---- search ----

TEST_F(HomeStripTest, SearchSendsTheEventMakesOneKeyboardAndRoutesThePick)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    m_analytics->clear();
    home->btnKeyboard()->click();
    StockKeyboard *first = home->keyboard();
    home->btnKeyboard()->click();
    ASSERT_TRUE(first);
    EXPECT_EQ(home->keyboard(), first);
    EXPECT_EQ(m_analytics->names("event"), (QStringList{"HomeQueryStock", "HomeQueryStock"}));
    EXPECT_EQ(m_analytics->calls().first().properties, (QVariantMap{{"ClickType", "Normal"}}));
    EXPECT_EQ(first->operatingMode(), 5);
    EXPECT_TRUE(first->isSaveQueryToHistory() && first->isShowQueryHistory() && first->isSpeakSkip() && first->isClickOkDimiss());
    // The cast turns the home into a pointer to the delegate interface, so that both sides are
    // compared as the same type.
    EXPECT_EQ(first->delegate(), static_cast<KeyboardSelectDelegate *>(home));

    StockInformation info;
    info.fdm = QStringLiteral("sz000002");
    info.dm = QStringLiteral("000002");
    info.jc = QStringLiteral("万科A");
    info.type = QStringLiteral("1");
    // Calls the delegate method the keyboard would call, so the test needs no typing or search
    // result. The code then has to reach the stock screen through the shared cache.
    home->keyboardSelectStock(info, 0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return topClass() == "StockViewController"; }, 3000));
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary(QuotationStock, FullcodeKey).toString(), "sz000002");
}

TEST_F(HomeStripTest, ScreenshotsOfTheStrip)
{
    HomeViewController *home = openQuietHome();
    ASSERT_TRUE(home);
    m_delegate->window()->resize(320, 568);
    // Five stocks fill every slot, with a rise, a fall and an unchanged price, so that the picture
    // shows the different colours.
    QVariantMap reply{{"s_sh600000", quote("浦发银行", 10.35, 10.2, 1.47, 100)},
                      {"s_sz000001", quote("平安银行", 11.02, 11.2, -1.61, 100)},
                      {"s_sh510300", quote("沪深300", 3.921, 3.9, 0.54, 100)},
                      {"s_sz300750", quote("宁德时代", 201.5, 198, 1.77, 100)},
                      {"s_sz000002", quote("万科A", 8.02, 8.02, 0, 100)}};
    QStringList history;
    double price = 3000, high = 3000, low = 3000;
    // Makes 240 minutes of a trading day, 120 from 09:30 and 120 from 13:00. High and low are kept
    // along the way so that the index entry below fits the curve.
    for (int i = 0; i < 240; ++i) {
        price += std::sin(i / 17.0) * 1.6 + 0.15;
        high = std::max(high, price);
        low = std::min(low, price);
        // Counts hours in steps of 100 and may leave more than 59 minutes, which the next line
        // carries over: i = 29 gives 959 and stays, i = 30 gives 960 and becomes 1000, i = 60
        // gives 1030, i = 119 gives 1089 and becomes 1129. The afternoon starts on a full hour and
        // needs no carry.
        const int minute = i < 120 ? 930 + (i / 60) * 100 + i % 60 : 1300 + ((i - 120) / 60) * 100 + (i - 120) % 60;
        const int hhmm = minute % 100 >= 60 ? minute + 40 : minute;
        // The time is padded to four digits, so 930 is sent as "0930".
        history << QStringLiteral("%1,%2").arg(price, 0, 'f', 2).arg(hhmm, 4, 10, QLatin1Char('0'));
    }
    reply.insert("s_sh000001", QVariantMap{{"fdm", "sh000001"}, {"zrsp", 3000}, {"zgcj", high}, {"zdcj", low}, {"zjcj", price},
                                           {"time", "15:00:00"}});
    reply.insert("min_sh000001", history.join(';'));
    showReply(home, stocksOf({"sh600000", "sz000001", "sh510300", "sz300750", "sz000002"}), reply);
    ASSERT_TRUE(home->homeIndexShareTimeView()->isHistoryLoaded());
    home->tvMsg()->tableView()->setContentOffset(QPointF(0, 0));
    qmxtest::wait(300);
    // `repaint` draws at once, where `update` would only ask for it, so the screenshot has the new
    // strip.
    home->tvMsg()->tableView()->viewport()->repaint();
    EXPECT_EQ(text(home, 32), "3.921");
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), "home_strip_full").isEmpty());

    // The same reply with only two stocks in the list: slots 3 and 4 must change to the text for
    // adding a stock although their quotes are still in the reply.
    showReply(home, stocksOf({"sh600000", "sz000001"}), reply);
    home->tvMsg()->tableView()->viewport()->repaint();
    EXPECT_EQ(text(home, 33), HomeViewController::AddStockText);
    EXPECT_EQ(text(home, 43), HomeViewController::AddStockText);
    EXPECT_FALSE(qmxtest::screenshot(m_delegate->window(), "home_strip_two_add_stock").isEmpty());
}

} // namespace
