#include "InvestorAppSupport.h"

#include "core/CommonUtil.h"
#include "core/VeDateUtil.h"
#include "investor/HoldFundListViewController.h"
#include "investor/InvestorPalette.h"
#include "investor/OperationalRecordsViewController.h"
#include "investor/TopOfFriendFund.h"
#include "market/KeyboardDB.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

using qmxtest::InvestorAppFixture;

const QString kNetworkToast = QStringLiteral("获取数据失败，网络不给力!");
// The composers sharing opens: they live in libraries above this one.
const char *const kComposers[] = {"ZizidoZiduraCreateTalkieViewController", "NewFriendCreateViewController"};

// Builds one row of fList. The amounts are QVariants so that a test can send numbers, texts or
// nothing at all in their place.
QVariantMap player(const QString &id, const QString &name, const QVariant &tol, const QVariant &stock, const QVariant &fund)
{
    return {{"userId", id}, {"name", name}, {"tolAssets", tol}, {"stockAssets", stock}, {"fundAssets", fund}};
}

// Builds one row of orList. The order id is derived from the record id, so with the default id 1
// the orderId is 7 and the two cannot be mistaken for each other. `opp` is a QVariant because
// replies are tried with it as a number and as a text.
QVariantMap record(const QString &time, const QVariant &opp, const QString &code = QString(), qint64 id = 1)
{
    return {{"createTime", time}, {"opp", opp}, {"fullcode", code}, {"id", id}, {"orderId", id * 7},
            {"msg", QStringLiteral("买入 浦发银行(600000) 200股，价格10.52")}, {"tip", QStringLiteral("未成交")}};
}

class InvestorListsTest : public InvestorAppFixture {
protected:
    void SetUp() override
    {
        InvestorAppFixture::SetUp();
        // A fatal failure inside the base SetUp() only returns from that function, so without this
        // check the lines below would go on with a half-built fixture.
        ASSERT_FALSE(HasFatalFailure());
        plainScreens(kComposers);
        window()->resize(320, 568);
        window()->show();
    }
    void TearDown() override
    {
        unplainScreens(kComposers);
        // Takes in the three screens under test as well as the composers replaced in SetUp().
        unplainScreens(std::initializer_list<const char *>{"TopOfFriendFund", "OperationalRecordsViewController",
                                                           "HoldFundListViewController"});
        // The cache is one shared object, so a share text or a message left in it would be seen by
        // the next test.
        QMXCache::shareQMXCache().setCache({});
        InvestorAppFixture::TearDown();
    }

    // Opens a screen by name and waits until its first load is over. It returns a value, so it can
    // only use EXPECT and not ASSERT; a screen that did not open comes back as null, and callers
    // have to stop on that themselves.
    template <typename Screen>
    Screen *openLoaded(const QString &name)
    {
        auto *screen = openScreen<Screen>(name);
        EXPECT_TRUE(screen);
        if (screen) {
            EXPECT_TRUE(qmxtest::waitFor([screen] { return !screen->isProgressLoging(); }, 10000));
        }
        return screen;
    }
    // Own records (or `id`'s, named `name`) opened from the game.
    OperationalRecordsViewController *openRecords(const QString &id, const QString &name = QString(),
                                                  const QString &code = QString())
    {
        // The keys go in before the screen opens, since that is where it finds its player. An
        // empty code writes nothing, so a Fullcode that is already in the dictionary stays there.
        investorgame::put(investorgame::FUserId, id);
        investorgame::put(investorgame::UserName, name);
        if (!code.isEmpty())
            investorgame::put(investorgame::Fullcode, code);
        return openLoaded<OperationalRecordsViewController>(QStringLiteral("OperationalRecordsViewController"));
    }
    HoldFundListViewController *openHolders(const QString &id, const QString &name)
    {
        investorgame::put(investorgame::FUserId, id);
        investorgame::put(investorgame::UserName, name);
        return openLoaded<HoldFundListViewController>(QStringLiteral("HoldFundListViewController"));
    }
    // Back to the screen below, the top one freed.
    void back()
    {
        // A QPointer turns null when its object is deleted, so the wait below ends only once the
        // popped screen is really gone. Raw pointers to that screen must not be used after this
        // call.
        QPointer<QObject> top(nav()->topViewController());
        nav()->popViewController(false);
        nav()->finishTransition();
        EXPECT_TRUE(qmxtest::waitFor([&] { return !top; }, 5000));
    }
    // Reads the text that a share left for the composer in the shared cache. Without an entry the
    // result is an empty string, which the tests take as "nothing was shared".
    QString composerText() const
    {
        return QMXCache::shareQMXCache()
            .getValueFromModelDictionary(ShareToWeiboOrWeixin::ZizidoZiduraShareParam, QStringLiteral("ZizidoZiduraShareText"))
            .toString();
    }
    // A missing widget gives an invalid colour, so the comparison in the test fails instead of the
    // program crashing on a null pointer.
    static QColor textColour(QWidget *w) { return w ? w->palette().color(QPalette::WindowText) : QColor(); }

    // True makes the request fail as refused, false as timed out. The tests pair each call with
    // endFailure() for the same operation before they expect an answer again.
    void failNext(bool refused, const QString &operation) { failRequests(refused, {operation}); }
    void endFailure(const QString &operation) { restoreRequests({operation}); }
    // A load-more as the footer sends it, the delay passed.
    void pullUp(QMXRefreshTableView *list, QMXRefreshTableFooterDelegate *screen)
    {
        // Calls the delegate directly, without a gesture. On return the delay has run out but the
        // reply has not necessarily come, so a caller that expects new rows still has to wait for
        // them.
        screen->refreshTableFooterDidTriggerRefresh(list->footerView());
        device->clock->advance(0.1);
    }
};

// ---- the ranking ---------------------------------------------------------------------------------

TEST_F(InvestorListsTest, RankingSortsPerTabAndItsTextsFollowTheShownOrder)
{
    // The first load gets an empty list, so every row seen later comes from the replies handed to
    // httpFinish() below.
    standin().setReply(QStringLiteral("getMyFriendRank"), QVariantMap{{"success", true}, {"fList", QVariantList()}});
    auto *top = openLoaded<TopOfFriendFund>(QStringLiteral("TopOfFriendFund"));
    ASSERT_TRUE(top);
    const QString me = userId;
    // Reads the array anew on each call, so the same lambda serves before and after a tab change
    // or a new reply.
    auto order = [top] {
        QStringList names;
        for (const auto &f : top->friendArray())
            names << f->name;
        return names;
    };
    // Sent in no order; ranked by total assets.
    top->httpFinish(QVariantMap{{"fList", QVariantList{player("2", "B", 2100000, 1500000, 600000),
                                                      player(me, "我", 2500000, 2000000, 500000),
                                                      player("1", "A", 3000000, 1000000, 2000000)}}});
    // The totals are 3000000, 2500000 and 2100000, so the player comes second. The share text
    // names the two others in ranked order and gives that place.
    EXPECT_EQ(order(), QStringList({"A", "我", "B"}));
    EXPECT_EQ(top->shortShareText(), QStringLiteral("我和 A、B 几个朋友正在玩《rorev》股票游戏，我们各自运作一只自己的基金，"
                                                    "也互相投资对方的基金赚钱，我现在排第2哦~"));
    EXPECT_TRUE(top->longShareText().startsWith(QStringLiteral("我和 A、B 几个朋友正在“溪石港”app上玩")));
    EXPECT_TRUE(top->longShareText().contains(QStringLiteral("我现在排第2哦~ [太开心]")));

    // A fourth player with the most in stocks.
    top->httpFinish(QVariantMap{{"fList", QVariantList{player("1", "A", 3000000, 1000000, 2000000),
                                                      player(me, "我", 2500000, 2000000, 500000),
                                                      player("2", "B", 2100000, 1500000, 600000),
                                                      player("3", "C", 1000000, 3000000, 0)}}});
    // One tap on a tab and what should follow: the order of all rows, the names of the others
    // without the player, and the player's place counted from 1.
    struct Step {
        int tag;
        QStringList order;
        QString names;
        int place;
    };
    // Tab 2 ranks by stocks: C 3000000, the player 2000000, B 1500000, A 1000000, hence place 2
    // and the names C, B, A. Tab 3 ranks by funds: A 2000000, B 600000, the player 500000, C 0,
    // hence place 3. Tab 2 is tapped twice to show that a second tap does not turn the order
    // round.
    const Step steps[] = {
        {1, {"A", "我", "B", "C"}, "A、B、C", 2}, // the tab shown: nothing changes
        {2, {"C", "我", "B", "A"}, "C、B、A", 2},
        {2, {"C", "我", "B", "A"}, "C、B、A", 2},
        {3, {"A", "B", "我", "C"}, "A、B、C", 3},
        {1, {"A", "我", "B", "C"}, "A、B、C", 2},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.tag);
        qmxtest::tap(top->tabButton(s.tag));
        // Tags run from 1 to 3 while the show type runs from 0 to 2.
        EXPECT_EQ(top->showType(), s.tag - 1);
        EXPECT_EQ(order(), s.order);
        EXPECT_EQ(top->standing().names, s.names);
        EXPECT_EQ(top->standing().place, s.place);
        // All three tabs are looked at after each tap, so a tab that kept its highlight from the
        // step before is caught too.
        for (int t = 1; t <= 3; ++t) {
            const QColor colour = t == s.tag ? investor::colors::tabOn : investor::colors::tabOff;
            EXPECT_TRUE(top->tabButton(t)->styleSheet().contains(ui::colors::css(colour))) << t;
            EXPECT_EQ(qobject_cast<QLabel *>(top->tabMarker(t))->pixmap().isNull(), t != s.tag) << t;
        }
        for (int row = 0; row < 4; ++row) {
            const UserFund &f = *top->friendArray().at(row);
            EXPECT_EQ(rowText(top->table(), row, 2), f.name);
            // The expected amount goes through amountOn() with the same show type, so the number
            // in the row has to change with the tab and not just the order.
            EXPECT_EQ(rowText(top->table(), row, 3), CommonUtil::formatDateForDouble(TopOfFriendFund::amountOn(f, s.tag - 1)));
        }
    }
    EXPECT_EQ(top->table()->rectForRowAtIndexPath(ui::IndexPath(0, 0)).height(), TopOfFriendFund::RowHeight);
    EXPECT_EQ(top->table()->cellForRowAtIndexPath(ui::IndexPath(0, 0))->reuseIdentifier(), QStringLiteral("TopOfFriendFundCell"));

    // A new reply is ranked by total assets even on another tab.
    qmxtest::tap(top->tabButton(2));
    // The two rows are chosen so that the rankings differ: by stocks C with 3000000 would lead, by
    // total assets A with 3000000 does.
    top->httpFinish(QVariantMap{{"fList", QVariantList{player("3", "C", 1000000, 3000000, 0), player("1", "A", 3000000, 1000000, 2000000)}}});
    EXPECT_EQ(order(), QStringList({"A", "C"}));
    // The player absent: place 0. Nobody else: no names.
    EXPECT_EQ(top->standing().place, 0);
    EXPECT_EQ(top->standing().names, QStringLiteral("A、C"));
    top->httpFinish(QVariantMap{{"fList", QVariantList{player(me, "我", 1, 1, 0)}}});
    EXPECT_EQ(top->standing().names, QString());
    EXPECT_EQ(top->standing().place, 1);
    // With nobody else to name, the empty list of names falls between the two spaces of the text,
    // which is why both appear here.
    EXPECT_TRUE(top->shortShareText().startsWith(QStringLiteral("我和  几个朋友")));
}

// Each reply goes straight to httpFinish(). Unlike the records and the holders, the ranking
// replaces its rows with every reply, so one without a usable list leaves it empty.
TEST_F(InvestorListsTest, RankingReadsBadRepliesAsWhatTheyHold)
{
    standin().setReply(QStringLiteral("getMyFriendRank"), QVariantMap{{"success", true}, {"fList", QVariantList()}});
    auto *top = openLoaded<TopOfFriendFund>(QStringLiteral("TopOfFriendFund"));
    ASSERT_TRUE(top);
    struct Case {
        const char *what;
        QVariant reply;
        QStringList order;
    };
    // A is sent first but B must lead, since 2000 is more than 100.5, so the order proves that the
    // texts were read and sorted. B's unreadable stock amount and missing fund amount do not keep
    // the row out.
    const QVariantList texts{player("1", "A", "100.5", "1", "2"), player("2", "B", "2000", "x", QVariant())};
    // Entries of the list that are not objects are skipped one by one: out of 1, "x" and a real
    // row, only the real row is left.
    const Case cases[] = {
        {"amounts as texts", QVariantMap{{"fList", texts}}, {"B", "A"}},
        {"the list an object", QVariantMap{{"fList", QVariantMap{{"a", 1}}}}, {}},
        {"no list", QVariantMap{{"success", true}}, {}},
        {"not an object", QVariantList{texts}, {}},
        {"rows that are not objects", QVariantMap{{"fList", QVariantList{1, "x", texts.at(0)}}}, {"A"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fills the list with two rows before each case. Otherwise an empty result could just mean
        // that the bad reply was ignored.
        top->httpFinish(QVariantMap{{"fList", texts}});
        top->httpFinish(c.reply);
        QStringList names;
        for (const auto &f : top->friendArray())
            names << f->name;
        EXPECT_EQ(names, c.order);
        // The table has to follow the array; a count left from the fill above would show that it
        // was not reloaded.
        EXPECT_EQ(top->table()->numberOfRowsInSection(0), c.order.size());
    }
}

TEST_F(InvestorListsTest, RankingFailuresLeaveTheListEmpty)
{
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "timed out");
        // Both passes expect the same toast, so one left from the first pass would satisfy the
        // second.
        clearToasts();
        failNext(refused, QStringLiteral("getMyFriendRank"));
        auto *top = openLoaded<TopOfFriendFund>(QStringLiteral("TopOfFriendFund"));
        ASSERT_TRUE(top);
        EXPECT_TRUE(top->friendArray().isEmpty());
        EXPECT_TRUE(toasts().contains(kNetworkToast)) << toasts().join('|').toStdString();
        endFailure(QStringLiteral("getMyFriendRank"));
        // Frees the screen, so the second pass opens a new one with a first load of its own.
        back();
    }
}

TEST_F(InvestorListsTest, RankingOfTheDemoPlayersSharesToTheBoard)
{
    auto *top = openLoaded<TopOfFriendFund>(QStringLiteral("TopOfFriendFund"));
    ASSERT_TRUE(top);
    EXPECT_EQ(standin().requestCount(QStringLiteral("getMyFriendRank")), 1);
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getMyFriendRank")).field(QStringLiteral("userId")), userId);
    ASSERT_EQ(top->friendArray().size(), InvestorStandin::seededPlayers().size());
    // Compares each row with the one above it; equal totals are allowed in either order.
    for (int i = 1; i < top->friendArray().size(); ++i)
        EXPECT_GE(top->friendArray().at(i - 1)->tolAssets, top->friendArray().at(i)->tolAssets);
    auto *head = qobject_cast<QMXHeadView *>(rowTag(top->table(), 0, 1));
    ASSERT_TRUE(head);
    qmxtest::tap(top->tabButton(2));
    qmxtest::wait(500); // the avatars arrive
    qmxtest::screenshot(window(), "investor-ranking");

    // Taken after the tap on tab 2, so the composer has to receive the text for the order now
    // shown and not the one for total assets.
    const QString text = top->shortShareText();
    EXPECT_GT(top->standing().place, 0);
    EXPECT_EQ(top->shareButton()->type(), TopOfFriendFund::ShareMenuType);
    top->WBShareBtnMenuOnClick(0);
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("ZizidoZiduraCreateTalkieViewController"));
    EXPECT_EQ(composerText(), text);
    back();
    // Coming back asks nothing again.
    EXPECT_EQ(nav()->topViewController(), top);
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(QStringLiteral("getMyFriendRank")), 1);
    // Without WeChat the WeChat rows only say so; a row past the menu does nothing.
    for (int row : {2, 3}) {
        top->WBShareBtnMenuOnClick(row);
        EXPECT_EQ(nav()->topViewController(), top);
        ui::AlertView *alert = alertOn(window());
        ASSERT_TRUE(alert);
        // The alert has to be closed and gone before the next row is tried, or alertOn() would
        // find the old one and the check would pass without a new alert.
        qmxtest::tap(alert->buttonAtIndex(0));
        ASSERT_TRUE(qmxtest::waitFor([&] { return !alertOn(window()); }));
    }
    top->WBShareBtnMenuOnClick(5);
    EXPECT_EQ(nav()->topViewController(), top);
    EXPECT_FALSE(alertOn(window()));
}

// ---- the operation records -----------------------------------------------------------------------

TEST_F(InvestorListsTest, RecordsPageOnTheTimeCursorUntilThePageIsEmpty)
{
    auto *records = openRecords(userId, QStringLiteral("我"));
    ASSERT_TRUE(records);
    const QString op = QStringLiteral("viewOppRecord");
    EXPECT_EQ(standin().requestCount(op), 1);
    StandinRequest sent = standin().lastRequest(op);
    // The first request has no cursor, which asks for the newest page.
    EXPECT_EQ(sent.field(QStringLiteral("time")), QString());
    EXPECT_EQ(sent.field(QStringLiteral("userId")), userId);
    // Fatal on purpose, because the loop below calls last() on the list, which must not be empty.
    ASSERT_EQ(records->records().size(), 10);
    EXPECT_TRUE(investorgame::contains(investorgame::FUserId)) << "left for the screens around";

    // Each pull asks after the last row shown, 0.1 s after the footer fires.
    int pulls = 0;
    // The limit keeps the test from running on if the cursor kept moving; the normal way out is
    // the break at the end of the loop.
    while (pulls < 10) {
        const QString cursor = records->records().last()->createTime;
        const int before = standin().requestCount(op);
        records->refreshTableFooterDidTriggerRefresh(records->refreshTableView()->footerView());
        // The loading state is set as soon as the footer fires, while the request itself is still
        // waiting for the delay.
        EXPECT_TRUE(records->refreshTableView()->bNDLoading);
        // This is real time, and the delay runs on the fixture's clock, so nothing may be sent
        // until that clock is advanced.
        qmxtest::wait(20);
        EXPECT_EQ(standin().requestCount(op), before) << "not before the delay";
        device->clock->advance(0.1);
        // Waits for both conditions: the request is counted when it arrives, and only the end of
        // the progress tells that its reply has been taken in.
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(op) == before + 1 && !records->isProgressLoging(); }, 10000));
        EXPECT_EQ(standin().lastRequest(op).field(QStringLiteral("time")), cursor);
        ++pulls;
        // An empty page adds no rows, so the last row and its time are the same as before the
        // pull.
        if (records->records().last()->createTime == cursor)
            break;
    }
    EXPECT_TRUE(toasts().contains(OperationalRecordsViewController::LastPageToast));
    // The cursor has not moved: a pull says so without asking.
    clearToasts();
    const int before = standin().requestCount(op);
    pullUp(records->refreshTableView(), records);
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(op), before);
    EXPECT_TRUE(toasts().contains(OperationalRecordsViewController::LastPageToast));
    // No reply will come to end the loading, so the screen has to end it itself in this branch.
    EXPECT_FALSE(records->refreshTableView()->bNDLoading);

    // Back forgets the player.
    investorgame::put(investorgame::UserName, QStringLiteral("我"));
    // Leaving the stack frees the screen, so `records` is not touched again after this call.
    records->goBack();
    nav()->finishTransition();
    EXPECT_FALSE(investorgame::contains(investorgame::FUserId));
    EXPECT_FALSE(investorgame::contains(investorgame::UserName));
}

TEST_F(InvestorListsTest, RecordsOfAPlayerWithoutAnyTellTheLastPageOnEveryReturn)
{
    const QString op = QStringLiteral("viewOppRecord");
    // With no rows there is no last time to serve as cursor. The screen still has to remember that
    // the end was reached, or it would ask again on every return.
    standin().setReply(op, QVariantMap{{"success", true}, {"orList", QVariantList()}});
    auto *records = openRecords(userId);
    ASSERT_TRUE(records);
    EXPECT_TRUE(toasts().contains(OperationalRecordsViewController::LastPageToast));
    EXPECT_EQ(standin().requestCount(op), 1);
    for (int i = 0; i < 2; ++i) {
        clearToasts();
        // Called by hand in place of a return from another screen. Two rounds show that the toast
        // comes each time and the request count stays at 1.
        records->viewDidAppear(false);
        qmxtest::wait(30);
        EXPECT_EQ(standin().requestCount(op), 1);
        EXPECT_TRUE(toasts().contains(OperationalRecordsViewController::LastPageToast));
    }
}

TEST_F(InvestorListsTest, ARecordsFailureAsksForTheSameCursorAgain)
{
    const QString op = QStringLiteral("viewOppRecord");
    auto *records = openRecords(userId);
    ASSERT_TRUE(records);
    ASSERT_FALSE(records->records().isEmpty());
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "timed out");
        // Read again in each pass, because the successful retry of the pass before may have added
        // rows and moved the cursor.
        const QString cursor = records->records().last()->createTime;
        clearToasts();
        failNext(refused, op);
        pullUp(records->refreshTableView(), records);
        ASSERT_TRUE(qmxtest::waitFor([&] { return toasts().contains(kNetworkToast); }, 10000));
        // After a failure loadTime() is "1" and so no longer equals the last row's time. The next
        // pull therefore sends a request with the old cursor instead of announcing the last page.
        EXPECT_EQ(records->loadTime(), QStringLiteral("1"));
        endFailure(op);
        // Counted after the failure, so that exactly one further request is expected from the
        // retry.
        const int before = standin().requestCount(op);
        pullUp(records->refreshTableView(), records);
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(op) == before + 1 && !records->isProgressLoging(); }, 10000));
        EXPECT_EQ(standin().lastRequest(op).field(QStringLiteral("time")), cursor);
        EXPECT_EQ(records->loadTime(), cursor);
    }
}

TEST_F(InvestorListsTest, RecordsRowsShowEachStateAndCancelOnlyOwnOrders)
{
    const QString op = QStringLiteral("viewOppRecord");
    // The first load brings no rows, so the row number of each case below equals its index in
    // `cases`.
    standin().setReply(op, QVariantMap{{"success", true}, {"orList", QVariantList()}});
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "own" : "a friend's");
        // Both passes use the same name; only the id decides whether the records count as the
        // player's own.
        auto *records = openRecords(own ? userId : QStringLiteral("10003"), QStringLiteral("钱二"));
        ASSERT_TRUE(records);
        struct Case {
            QVariant opp;
            QColor colour;
            bool waiting;
        };
        // The state arrives as a number or as a text, and 0 and "0" have to look the same, as do
        // -1 and "-1". Only 0 is a waiting order; 7 stands for a value outside the known three and
        // gets the colour for the rest.
        const Case cases[] = {
            {0, investor::colors::recordWaiting, true},      {"0", investor::colors::recordWaiting, true},
            {1, investor::colors::recordDone, false},        {-1, investor::colors::recordCancelled, false},
            {"-1", investor::colors::recordCancelled, false}, {7, investor::colors::recordOther, false},
        };
        QVariantList rows;
        for (const Case &c : cases)
            rows << record(QStringLiteral("20260311143005"), c.opp);
        records->viewOppRecordHttpFinish(QVariantMap{{"orList", rows}});
        ui::TableView *table = records->refreshTableView()->tableView();
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const Case &c = cases[i];
            SCOPED_TRACE(c.opp.toString().toStdString());
            // Six rows may not fit in the window, so each is scrolled to the top to be on screen
            // when its cell is looked up.
            table->scrollToRowAtIndexPath(ui::IndexPath(0, i), ui::TableView::ScrollPosition::Top, false);
            ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, i));
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("OperationalRecordsCell"));
            EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath(0, i)).height(), OperationalRecordsViewController::RowHeight);
            // The time 20260311143005 is shown to the minute, its last two digits dropped.
            EXPECT_EQ(rowText(table, i, 1), QStringLiteral("2026年03月11日 14:30"));
            EXPECT_EQ(rowText(table, i, 2), QStringLiteral("买入 浦发银行(600000) 200股，价格10.52"));
            QWidget *tip = rowTag(table, i, 3);
            EXPECT_EQ(textColour(tip), c.colour);
            // A waiting row has a label 51 wide that ends at x 227, the others one 192 wide that
            // ends at x 305. The short form goes together with the visible cancel button.
            EXPECT_EQ(tip->geometry(), c.waiting ? QRect(176, 85, 51, 21) : QRect(113, 85, 192, 21));
            QWidget *cancel = rowTag(table, i, OperationalRecordsViewController::CancelTag);
            // Asks about visibility within the cell only, so the answer does not depend on whether
            // the widgets around the cell are shown.
            EXPECT_EQ(cancel->isVisibleTo(cell), c.waiting);
            if (c.waiting) {
                // A friend's waiting order still shows the button, but disabled.
                EXPECT_EQ(cancel->isEnabled(), own);
            }
        }
        // A time too short to read shows nothing rather than a wrong date.
        records->viewOppRecordHttpFinish(QVariantMap{{"orList", QVariantList{record(QStringLiteral("2026031"), 1)}}});
        // Replies are appended, so the new record is row 6, after the six cases in rows 0 to 5.
        EXPECT_EQ(rowText(table, int(std::size(cases)), 1), QString());
        // A friend's order is never sent for cancelling, even when asked in code.
        if (!own) {
            const int before = standin().requestCount(QStringLiteral("undoPendOrder"));
            // Row 0 is a waiting order, so its state would allow a cancel and only the ownership
            // can hold the request back.
            records->cancelAction(rowTag(table, 0, OperationalRecordsViewController::CancelTag));
            qmxtest::wait(50);
            EXPECT_EQ(standin().requestCount(QStringLiteral("undoPendOrder")), before);
        }
        back();
    }
}

TEST_F(InvestorListsTest, RecordsReadBadRepliesWithoutHarm)
{
    const QString op = QStringLiteral("viewOppRecord");
    standin().setReply(op, QVariantMap{{"success", true}, {"orList", QVariantList()}});
    auto *records = openRecords(userId);
    ASSERT_TRUE(records);
    // `added` is how many rows the reply should append, `lastPage` whether it should bring the
    // last-page toast.
    struct Case {
        const char *what;
        QVariant reply;
        int added;
        bool lastPage;
    };
    // Only a real, empty list means the end. A missing list or one of the wrong type adds nothing
    // and stays silent. In the last case 3 and "x" are skipped and the one object is added.
    const Case cases[] = {
        {"the list an object", QVariantMap{{"orList", QVariantMap{{"createTime", "20260311143005"}}}}, 0, false},
        {"no list", QVariantMap{{"success", true}}, 0, false},
        {"not an object", QVariantList{record("20260311143005", 1)}, 0, false},
        {"an empty list", QVariantMap{{"orList", QVariantList()}}, 0, true},
        {"rows that are not objects", QVariantMap{{"orList", QVariantList{3, "x", record("20260311143005", "abc")}}}, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearToasts();
        // Rows pile up from case to case, so each case is measured against the size just before
        // it.
        const qsizetype before = records->records().size();
        records->viewOppRecordHttpFinish(c.reply);
        EXPECT_EQ(records->records().size(), before + c.added);
        EXPECT_EQ(toasts().contains(OperationalRecordsViewController::LastPageToast), c.lastPage);
    }
    // "opp" not a number reads as 0, a waiting order.
    EXPECT_EQ(records->records().last()->opp, 0);
}

TEST_F(InvestorListsTest, RecordsTakeTheirPlayerFromAMessageOrFromTheGame)
{
    standin().setReply(QStringLiteral("viewOppRecord"), QVariantMap{{"success", true}, {"orList", QVariantList()}});
    struct Case {
        const char *what;
        QVariant message; // invalid: none
        QString userId, name, fullcode;
    };
    // A message id may be a number or a text, and 10003 has to come out as "10003". A message that
    // cannot be used leaves every field empty; the screen does not fall back to the player in the
    // game dictionary.
    const Case cases[] = {
        {"a message", QStringLiteral("{\"name\":\"钱二\",\"userId\":10003}"), "10003", "钱二", ""},
        {"a message with a text id", QStringLiteral("{\"name\":\"孙三\",\"userId\":\"10004\"}"), "10004", "孙三", ""},
        {"a message that does not parse", QStringLiteral("{name:"), "", "", ""},
        {"a message that is a list", QStringLiteral("[1,2]"), "", "", ""},
        {"the game", QVariant(), "10005", "李四", "sz000002"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The message cases leave Fullcode in the dictionary, so each case starts from a cleared
        // one.
        investorgame::removeAll();
        // The dictionary names a different player than any message does, so the id found on the
        // screen tells which source was used.
        investorgame::put(investorgame::FUserId, QStringLiteral("10005"));
        investorgame::put(investorgame::UserName, QStringLiteral("李四"));
        investorgame::put(investorgame::Fullcode, QStringLiteral("sz000002"));
        if (c.message.isValid())
            QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"), c.message, QStringLiteral("msg_params"));
        auto *records = openLoaded<OperationalRecordsViewController>(QStringLiteral("OperationalRecordsViewController"));
        ASSERT_TRUE(records);
        EXPECT_EQ(records->userId(), c.userId);
        EXPECT_EQ(records->name(), c.name);
        EXPECT_EQ(records->fullcode(), c.fullcode);
        // The message is used up by the screen that reads it, even if it does not parse, so a
        // screen opened later cannot pick it up.
        EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(QStringLiteral("msg_params")));
        // The stock is taken from the dictionary only when the game named the player.
        EXPECT_EQ(investorgame::contains(investorgame::Fullcode), c.message.isValid());
        const StandinRequest sent = standin().lastRequest(QStringLiteral("viewOppRecord"));
        // The request goes out for an unusable message too, then with an empty id and an empty
        // stock.
        EXPECT_EQ(sent.field(QStringLiteral("userId")), c.userId);
        EXPECT_EQ(sent.field(QStringLiteral("fullcode")), c.fullcode);
        back();
        // Freed with the screen: the player's keys go too.
        EXPECT_FALSE(investorgame::contains(investorgame::FUserId));
    }
}

TEST_F(InvestorListsTest, APendingBuyShowsInTheRecordsAndIsCancelled)
{
    // The order is placed in the game itself, without a screen. The test relies on it staying
    // open, which is why the message has to be the one for an order still waiting.
    const QVariantMap placed = game->answer(QStringLiteral("buyStock"),
                                            {{"fullcode", "sh600000"}, {"price", "5.00"}, {"stockNum", "200"}}, userId);
    ASSERT_EQ(placed.value("message").toString(), QStringLiteral("买入委托成功，等待成交"));
    const auto order = game->ordersOf(userId).last();
    // Read after the buy, so it already includes the 200 shares at 5.00, or 1000, held for the
    // order. The cancel has to lower it by just that amount.
    const double frozen = game->answer(QStringLiteral("viewMain"), {}, userId).value("myAccount").toMap().value("freezeCash").toDouble();

    auto *records = openRecords(userId, QStringLiteral("我"));
    ASSERT_TRUE(records);
    ASSERT_FALSE(records->records().isEmpty());
    // A copy, because the reload after the cancel replaces the rows while the ids of this one are
    // still needed to check the request.
    const OperationalRecord first = *records->records().first();
    EXPECT_EQ(first.opp, 0);
    EXPECT_EQ(first.orderId, order.orderId);
    ui::TableView *table = records->refreshTableView()->tableView();
    auto *cancel = qobject_cast<QPushButton *>(rowTag(table, 0, OperationalRecordsViewController::CancelTag));
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->isVisible());
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_TRUE(rowText(table, 0, 2).contains(QStringLiteral("600000")));
    qmxtest::wait(500); // the avatars arrive
    qmxtest::screenshot(window(), "investor-records");

    const QString op = QStringLiteral("viewOppRecord");
    // Counts list requests and not cancels: a successful cancel is followed by a reload, and that
    // reload is what the wait below looks for.
    const int pages = standin().requestCount(op);
    clearToasts();
    qmxtest::tap(cancel);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(op) == pages + 1 && !records->isProgressLoging(); }, 10000));
    // The request carries two different ids, the order's and the record's, along with the time at
    // which the order was created.
    const StandinRequest undo = standin().lastRequest(QStringLiteral("undoPendOrder"));
    EXPECT_EQ(undo.field(QStringLiteral("userId")), userId);
    EXPECT_EQ(undo.field(QStringLiteral("orderId")), QString::number(order.orderId));
    EXPECT_EQ(undo.field(QStringLiteral("oppId")), QString::number(first.recordId));
    EXPECT_EQ(undo.field(QStringLiteral("time")), order.createTime);
    EXPECT_TRUE(toasts().contains(QStringLiteral("撤单成功")));
    // From the top again, the order now withdrawn and its money free.
    EXPECT_EQ(standin().lastRequest(op).field(QStringLiteral("time")), QString());
    // The size is again one page, which shows that the reload replaced the rows; appended ones
    // would have made the list longer.
    ASSERT_EQ(records->records().size(), 10);
    EXPECT_EQ(records->records().first()->opp, -1);
    EXPECT_FALSE(rowTag(table, 0, OperationalRecordsViewController::CancelTag)->isVisible());
    EXPECT_NEAR(game->answer(QStringLiteral("viewMain"), {}, userId).value("myAccount").toMap().value("freezeCash").toDouble(),
                frozen - 1000, 0.001);

    // A refused cancel leaves the list as it was.
    const int before = standin().requestCount(op);
    standin().setReply(QStringLiteral("undoPendOrder"), QVariantMap{{"success", false}, {"message", "委托已成交，不能撤单"}});
    // Passed in directly, so no request is involved. With success false the message in the reply
    // becomes the toast, the progress ends and no reload follows.
    records->cancelFinish(QVariantMap{{"success", false}, {"message", QStringLiteral("委托已成交，不能撤单")}});
    EXPECT_TRUE(toasts().contains(QStringLiteral("委托已成交，不能撤单")));
    EXPECT_FALSE(records->isProgressLoging());
    EXPECT_EQ(records->records().size(), 10);
    EXPECT_EQ(standin().requestCount(op), before);
    standin().clearReply(QStringLiteral("undoPendOrder"));

    // A cancel that fails on the way: the network toast, the list unchanged.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "timed out");
        clearToasts();
        failNext(refused, QStringLiteral("undoPendOrder"));
        // The order in row 0 is withdrawn and its button hidden by now, so the action is called
        // with the button instead of tapping it.
        records->cancelAction(rowTag(table, 0, OperationalRecordsViewController::CancelTag));
        ASSERT_TRUE(qmxtest::waitFor([&] { return toasts().contains(kNetworkToast); }, 10000));
        EXPECT_FALSE(records->isProgressLoging());
        EXPECT_EQ(records->records().size(), 10);
        // Still the count from before the refused cancel, so neither kind of failure may have
        // caused a reload.
        EXPECT_EQ(standin().requestCount(op), before);
        endFailure(QStringLiteral("undoPendOrder"));
    }
}

TEST_F(InvestorListsTest, RecordsShareNamesTheLatestStockOrTheFriend)
{
    standin().setReply(QStringLiteral("viewOppRecord"), QVariantMap{{"success", true}, {"orList", QVariantList()}});
    KeyboardDB *db = KeyboardDB::createDateBase();
    ASSERT_TRUE(db);
    // The share text uses the short name from the database, so the expected text is built from the
    // same entry.
    const auto stock = db->queryStockWithInfo(QStringLiteral("sh600000"), 0);
    ASSERT_TRUE(stock);
    // An empty `shortText` means that no composer may open. `toast` only tells whether the
    // no-records toast is expected.
    struct Case {
        const char *what;
        bool own;
        QVariantList rows;
        QString shortText; // empty: nothing shared
        QString toast;
    };
    // The player's own text names the first record whose code is a stock with its market prefix:
    // the record without a code is passed over, sh600000 is taken and sz000002 is not reached. A
    // bare 600000 or a code unknown to the database shares nothing and says nothing. A friend's
    // text needs no records, only the name, used twice.
    const Case cases[] = {
        {"own without records", true, {}, "", OperationalRecordsViewController::NoRecordsToast},
        {"own with fund records only", true, {record("20260311143005", 1, ""), record("20260311143004", 1, "600000")}, "", ""},
        {"own with a stock", true,
         {record("20260311143005", 1, ""), record("20260311143004", 1, "sh600000"), record("20260311143003", 1, "sz000002")},
         OperationalRecordsViewController::OwnShortShareText.arg(stock->jc), ""},
        {"own with a stock the database lacks", true, {record("20260311143004", 1, "sh999999x")}, "", ""},
        {"a friend's", false, {}, OperationalRecordsViewController::FriendShortShareText.arg(QStringLiteral("钱二"), QStringLiteral("钱二")), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearToasts();
        auto *records = openRecords(c.own ? userId : QStringLiteral("10003"), QStringLiteral("钱二"));
        ASSERT_TRUE(records);
        records->viewOppRecordHttpFinish(QVariantMap{{"orList", c.rows}});
        // Opening the screen and an empty list both bring toasts of their own; from here on only
        // those of the share count.
        clearToasts();
        // Removes the text of an earlier case, which would otherwise look as if this one had
        // shared something.
        QMXCache::shareQMXCache().removeParamFromModelDictionary(ShareToWeiboOrWeixin::ZizidoZiduraShareParam,
                                                                 QStringLiteral("ZizidoZiduraShareText"));
        records->WBShareBtnMenuOnClick(1);
        nav()->finishTransition();
        if (c.shortText.isEmpty()) {
            EXPECT_EQ(nav()->topViewController(), records);
            EXPECT_EQ(composerText(), QString());
        } else {
            EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("NewFriendCreateViewController"));
            EXPECT_EQ(composerText(), c.shortText);
            // Closes the composer; the back() at the end of the loop then closes the records
            // screen under it.
            back();
        }
        EXPECT_EQ(toasts().contains(OperationalRecordsViewController::NoRecordsToast), !c.toast.isEmpty());
        back();
    }
}

// ---- the holders of a fund -----------------------------------------------------------------------

TEST_F(InvestorListsTest, HoldersOfTheOwnFundPageUntilAnEmptyPage)
{
    // Holders are paged by number, starting at 1, and not by a time cursor. The end is stored in
    // isEnd(), which a page without rows sets.
    const QString op = QStringLiteral("viewHoldMyFund");
    auto *holders = openHolders(userId, QStringLiteral("我"));
    ASSERT_TRUE(holders);
    EXPECT_EQ(holders->titleLabel()->text(), QStringLiteral("我基金的持有人"));
    EXPECT_EQ(standin().lastRequest(op).field(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(standin().lastRequest(op).field(QStringLiteral("userId")), userId);
    ASSERT_FALSE(holders->fundArray().isEmpty());
    EXPECT_TRUE(holders->shareButton()->isVisible());
    EXPECT_EQ(holders->shareButton()->type(), InvestorShareScreen::ShareMenuType);
    // The list takes all the height below the top 76 pixels, which is 492 in this window.
    EXPECT_EQ(holders->refreshTableView()->geometry(), QRect(0, 76, 320, 568 - 76));
    EXPECT_TRUE(investorgame::contains(investorgame::FUserId)) << "left in place";
    qmxtest::wait(500); // the avatars arrive
    qmxtest::screenshot(window(), "investor-holders");

    // Page 2 is empty: the end. A pull after it asks nothing.
    const qsizetype shown = holders->fundArray().size();
    pullUp(holders->refreshTableView(), holders);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(op) == 2 && !holders->isProgressLoging(); }, 10000));
    EXPECT_EQ(standin().lastRequest(op).field(QStringLiteral("page")), QStringLiteral("2"));
    EXPECT_TRUE(holders->isEnd());
    EXPECT_EQ(holders->fundArray().size(), shown);
    clearToasts();
    pullUp(holders->refreshTableView(), holders);
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(op), 2);
    EXPECT_TRUE(toasts().contains(HoldFundListViewController::LastPageToast));

    // The share texts name the first holder.
    const QString first = holders->fundArray().first()->name;
    // The name comes from the first row shown, so the share text depends on the order in which the
    // server sent the holders.
    EXPECT_EQ(holders->shortShareText(), HoldFundListViewController::ShortShareText.arg(first));
    EXPECT_TRUE(holders->longShareText().contains(QStringLiteral("%1 等好友投资了我的基金（看图）").arg(first)));
    holders->WBShareBtnMenuOnClick(0);
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("ZizidoZiduraCreateTalkieViewController"));
    EXPECT_EQ(composerText(), holders->shortShareText());
}

TEST_F(InvestorListsTest, HoldersRowsAndAFailedPageAskedAgain)
{
    const QString op = QStringLiteral("viewHoldMyFund");
    auto row = [](const char *name, const QVariant &hold, const QVariant &losses) {
        return QVariantMap{{"userId", "2"}, {"name", name}, {"holdCash", hold}, {"losses", losses}};
    };
    // The first load brings one row, so the cases added below start at row 1.
    standin().setReply(op, QVariantMap{{"success", true}, {"friendFundList", QVariantList{row("甲", 1, 1)}}});
    auto *holders = openHolders(QStringLiteral("10003"), QStringLiteral("钱二"));
    ASSERT_TRUE(holders);
    EXPECT_FALSE(holders->shareButton()->isVisible()) << "a friend's fund is not shared from here";
    struct Case {
        QVariantMap row;
        QString held, losses;
        QColor colour;
    };
    // Amounts are rounded to two places, so 2500.456 becomes 2500.46 and 33.333 becomes 33.33. The
    // sign of the gain picks the colour. Texts holding a number are read as one, while "abc" and a
    // missing value count as 0 and get the flat colour.
    const Case cases[] = {
        {row("乙", 2500.456, -12.5), "持有2500.46元", "-12.50", investor::colors::fall},
        {row("丙", 0, 0), "持有0.00元", "0.00", investor::colors::flat},
        {row("丁", "1200.5", "33.333"), "持有1200.50元", "33.33", investor::colors::rise},
        {row("戊", "abc", QVariant()), "持有0.00元", "0.00", investor::colors::flat},
    };
    QVariantList rows;
    for (const Case &c : cases)
        rows << c.row;
    holders->viewHoldMyFundFinish(QVariantMap{{"friendFundList", rows}});
    ui::TableView *table = holders->refreshTableView()->tableView();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.held.toStdString());
        // Row 0 is the holder from the first load, hence the 1 added to each case index.
        table->scrollToRowAtIndexPath(ui::IndexPath(0, i + 1), ui::TableView::ScrollPosition::Top, false);
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, i + 1));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("HoldFundListCell"));
        EXPECT_EQ(cell->selectionStyle(), ui::TableViewCell::SelectionStyle::None);
        EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath(0, i + 1)).height(), HoldFundListViewController::RowHeight);
        EXPECT_EQ(rowText(table, i + 1, 2), c.row.value("name").toString());
        EXPECT_EQ(rowText(table, i + 1, 3), c.held);
        EXPECT_EQ(rowText(table, i + 1, 4), c.losses);
        EXPECT_EQ(textColour(rowTag(table, i + 1, 4)), c.colour);
    }

    // A failed page is asked for again; the end is only reached by an empty page.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "timed out");
        clearToasts();
        // The page number moves on only when a page has arrived. It must stay the same through the
        // failure, so that the retry asks for page + 1 and no page is skipped.
        const int page = holders->page();
        failNext(refused, op);
        pullUp(holders->refreshTableView(), holders);
        ASSERT_TRUE(qmxtest::waitFor([&] { return toasts().contains(kNetworkToast); }, 10000));
        EXPECT_EQ(holders->page(), page);
        EXPECT_FALSE(holders->isEnd());
        endFailure(op);
        // The retry gets a page with a row in it; an empty one would end the paging, and the
        // second pass could not pull any more.
        standin().setReply(op, QVariantMap{{"success", true}, {"friendFundList", QVariantList{row("己", 1, 1)}}});
        const int before = standin().requestCount(op);
        pullUp(holders->refreshTableView(), holders);
        ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(op) == before + 1 && !holders->isProgressLoging(); }, 10000));
        EXPECT_EQ(standin().lastRequest(op).field(QStringLiteral("page")), QString::number(page + 1));
        EXPECT_EQ(holders->page(), page + 1);
    }
    // A list that is not a list ends the paging; a reply without one changes nothing.
    const qsizetype shown = holders->fundArray().size();
    // Without the key the screen cannot tell whether more holders follow, so the end is not set.
    // An object in place of the list counts as a page without rows and does set it. The rows stay
    // as they are in both cases.
    holders->viewHoldMyFundFinish(QVariantMap{{"success", true}});
    EXPECT_FALSE(holders->isEnd());
    holders->viewHoldMyFundFinish(QVariantMap{{"friendFundList", QVariantMap{{"name", "x"}}}});
    EXPECT_TRUE(holders->isEnd());
    EXPECT_EQ(holders->fundArray().size(), shown);
}

TEST_F(InvestorListsTest, HoldersFromAMessageNameTheOwnerInTheTitle)
{
    // The dictionary names the user and the message someone else, so the title, the id and the
    // request all show that the message wins.
    investorgame::put(investorgame::FUserId, userId);
    investorgame::put(investorgame::UserName, QStringLiteral("我"));
    QMXCache::shareQMXCache().putValueToParamDictionary(QStringLiteral("msg_params"),
                                                        QStringLiteral("{\"name\":\"钱二\",\"userId\":10003}"),
                                                        QStringLiteral("msg_params"));
    auto *holders = openLoaded<HoldFundListViewController>(QStringLiteral("HoldFundListViewController"));
    ASSERT_TRUE(holders);
    EXPECT_EQ(holders->titleLabel()->text(), QStringLiteral("钱二基金的持有人"));
    EXPECT_EQ(holders->userId(), QStringLiteral("10003"));
    EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains(QStringLiteral("msg_params")));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("viewHoldMyFund")).field(QStringLiteral("userId")), QStringLiteral("10003"));
    EXPECT_FALSE(holders->fundArray().isEmpty());
    // The share button depends on the owner taken from the message: the dictionary names the user,
    // yet the button stays hidden.
    EXPECT_FALSE(holders->shareButton()->isVisible());
}

} // namespace
