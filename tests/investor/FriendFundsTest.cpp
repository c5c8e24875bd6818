#include "InvestorAppSupport.h"

#include "MessageCentreStandin.h"
#include "core/CommonUtil.h"
#include "investor/DrawNetValue.h"
#include "investor/InvestorPalette.h"
#include "investor/FriendFundViewController.h"
#include "investor/InvestorFundOrderScreen.h"
#include "investor/ListOfFundViewController.h"
#include "platform/ScrollView.h"
#include "share/ShareToWeiboOrWeixin.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "toolkit/QMXHeadView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

using qmxtest::InvestorAppFixture;

// The screens these pages lead to that live elsewhere (the find-friends screen in a library above
// this one) or come later: each opens as a plain screen named after the class it stands for.
const char *const kLaterScreens[] = {"FindMainController", "HoldFundListViewController",
                                     "OperationalRecordsViewController", "CommentViewController",
                                     "ZizidoZiduraCreateTalkieViewController", "NewFriendCreateViewController"};

// type, fundValue and fundNum are variants so that a row can carry them as text, number, truth
// value or null, the forms the list has to cope with.
QVariantMap fundRow(const QString &id, const QString &name, const QVariant &type, const QVariant &fundValue,
                    const QVariant &fundNum)
{
    return {{"userId", id}, {"name", name}, {"type", type}, {"fundValue", fundValue}, {"fundNum", fundNum}};
}

// bprice and sprice are totals for the whole position, while zjcj, zrsp and nprice are prices per
// share; the expected profits further down only come out with this reading.
QVariantMap position(const char *code, const char *name, qint64 num, qint64 freeze, double zjcj, double zrsp,
                     double bprice, double nprice, double sprice = 0)
{
    return {{"fullcode", code}, {"stockName", name},
            {"stockNum", num}, {"freezeNum", freeze}, {"zjcj", zjcj}, {"zrsp", zrsp},
            {"bprice", bprice}, {"nprice", nprice}, {"sprice", sprice}};
}

// A friend's fund as the list hands it over.
std::shared_ptr<UserFund> namedFund(const QString &id, const QString &name, double holdCash = 0)
{
    // The fund is marked as a player's, as the fund page is only reached from a player's row. What
    // is not set here keeps the default of UserFund.
    auto fund = std::make_shared<UserFund>();
    fund->userId = id;
    fund->name = name;
    fund->type = true;
    fund->holdCash = holdCash;
    return fund;
}

// Adds the message centre to the investor fixture, along with the steps that several tests share.
// The open functions return a pointer that may be null, so a test has to assert it before use.
class FriendFundsTest : public InvestorAppFixture {
protected:
    void SetUp() override
    {
        InvestorAppFixture::SetUp();
        // A failed assertion inside the base SetUp only leaves that function, so it is looked up
        // here before the server and accounts are used.
        ASSERT_FALSE(HasFatalFailure());
        centre = installMessageCentreStandin(standin(), accounts);
        plainScreens(kLaterScreens);
        // The page geometry and the screenshots depend on this size, and visibility and taps need
        // a window that is shown.
        window()->resize(320, 568);
        window()->show();
    }
    void TearDown() override
    {
        unplainScreens(kLaterScreens);
        unplainScreens(std::initializer_list<const char *>{"ListOfFundViewController", "FriendFundViewController",
                                                           "BuyFundViewController", "SellFundViewController"});
        // The message centre was installed on the base fixture's server, so it is let go before
        // the base takes that down.
        centre.reset();
        InvestorAppFixture::TearDown();
    }

    // The list, opened and loaded from the stand-in.
    ListOfFundViewController *openList()
    {
        auto *list = openScreen<ListOfFundViewController>(QStringLiteral("ListOfFundViewController"));
        EXPECT_TRUE(list);
        // A fatal assertion cannot be used in a function that returns a value, so a missing list
        // is only recorded and null is handed back. The end of the progress display means the
        // request was answered or failed, not that there are rows.
        if (list) {
            EXPECT_TRUE(qmxtest::waitFor([list] { return !list->isProgressLoging(); }, 10000));
        }
        return list;
    }
    // A friend's fund page for `fund`, opened but not awaited.
    FriendFundViewController *openFund(std::shared_ptr<UserFund> fund)
    {
        // The page reads its fund from the store while it opens, so the order of these two steps
        // matters.
        investorgame::putFriendFund(std::move(fund));
        return openScreen<FriendFundViewController>(QStringLiteral("FriendFundViewController"));
    }
    // The first player and the first non-player among the demo account's friends.
    std::pair<std::shared_ptr<UserFund>, std::shared_ptr<UserFund>> demoFriends(ListOfFundViewController *list)
    {
        // Either one stays null when the list has no friend of that kind; callers check before
        // use.
        std::shared_ptr<UserFund> player, invitee;
        for (const auto &f : list->friendFundArray()) {
            std::shared_ptr<UserFund> &slot = f->type ? player : invitee;
            if (!slot)
                slot = f;
        }
        return {player, invitee};
    }
    // Back from the screen that failed, the requests answered again.
    void endFailure(const QStringList &operations)
    {
        // The answers are restored before the pop, so that a request sent by the screen that comes
        // back is not failed as well. Finishing the transition leaves a settled stack for the next
        // round.
        restoreRequests(operations);
        nav()->popViewController(false);
        nav()->finishTransition();
    }

    std::shared_ptr<MessageCentreStandin> centre;
};

TEST_F(FriendFundsTest, ListRowsForPlayersAndFriendsStillToInvite)
{
    ListOfFundViewController *list = openList();
    ASSERT_TRUE(list);
    // Expected results for one reply row. The type counts as true when it comes as true, as the
    // text "true" or as 1; null is not a player. The holding is shown only for a number above
    // zero, so "0" and "abc" both leave it empty, while "12.7" gives 您持有12.7份.
    struct Case {
        QVariantMap row;
        bool player;
        QString name, holding;
    };
    const Case cases[] = {
        {fundRow("20001", "赵一", true, "1.2", "0"), true, "赵一基金", ""},
        {fundRow("20002", "钱二", true, "1.2", "12.7"), true, "钱二基金", "您持有12.7份"},
        {fundRow("20003", "孙三", true, 1.2, "35"), true, "孙三基金", "您持有35份"},
        {fundRow("20004", "李四", true, "1.2", "abc"), true, "李四基金", ""},
        {fundRow("20005", "周五", "true", "1.2", "1"), true, "周五基金", "您持有1份"},
        {fundRow("20006", "吴六", 1, "1.2", "2"), true, "吴六基金", "您持有2份"},
        {fundRow("20007", "郑七", false, "", ""), false, "郑七", ""},
        {fundRow("20008", "王八", QVariant::fromValue(nullptr), "1.5", "9"), false, "王八", ""},
    };
    QVariantList rows;
    for (const Case &c : cases)
        rows << c.row;
    // The reply is handed over directly, which replaces the rows loaded from the server with
    // exactly these cases.
    list->requestFinish(QVariantMap{{"success", true}, {"fList", rows}});
    ASSERT_EQ(list->friendFundArray().size(), std::size(cases));
    ui::TableView *table = list->table();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.name.toStdString());
        ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, i));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), QStringLiteral("ListOfFundCell"));
        EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath(0, i)).height(), 60);
        // Only a player's name gets 基金 added; a friend still to invite is shown by his plain name.
        EXPECT_EQ(rowText(table, i, 2), c.name);
        for (int tag : {3, 4, 7, 10})
            EXPECT_EQ(rowTag(table, i, tag)->isVisibleTo(cell), c.player) << tag;
        EXPECT_EQ(rowTag(table, i, ListOfFundViewController::InviteTag)->isVisibleTo(cell), !c.player);
        // A row that opens nothing does not light up when touched either, and its picture label
        // stays empty.
        EXPECT_EQ(cell->selectionStyle() == ui::TableViewCell::SelectionStyle::None, !c.player);
        EXPECT_EQ(qobject_cast<QLabel *>(rowTag(table, i, 8))->pixmap().isNull(), !c.player);
        if (c.player) {
            EXPECT_EQ(rowText(table, i, 4), QStringLiteral("1.200元"));
            EXPECT_EQ(rowText(table, i, 3), c.holding);
        }
    }
    // A player's row opens his fund; a friend still to invite opens nothing.
    list->didSelectRowAtIndexPath(table, ui::IndexPath(0, 6));
    nav()->finishTransition();
    EXPECT_EQ(topName(), QStringLiteral("ListOfFundViewController"));
    list->didSelectRowAtIndexPath(table, ui::IndexPath(0, 1));
    nav()->finishTransition();
    EXPECT_EQ(topName(), QStringLiteral("FriendFundViewController"));
    // This compares pointers: the page works on the very object in the list, not on a copy of it.
    EXPECT_EQ(investorgame::friendFund(), list->friendFundArray().at(1));
    nav()->popViewController(false);
    nav()->finishTransition();

    // A list that is not a list, or none at all: only the footer row, which opens nothing itself.
    for (const QVariant &bad : {QVariant(QVariantMap{{"fList", QVariantMap{{"userId", "1"}}}}),
                                QVariant(QVariantMap{{"fList", QVariantList{}}}), QVariant(QStringLiteral("x"))}) {
        // Each bad reply has to empty the list, not leave the earlier rows standing. The three are
        // a map in place of the list, an empty list, and a reply that is no map at all.
        list->requestFinish(bad);
        EXPECT_TRUE(list->friendFundArray().isEmpty());
        EXPECT_EQ(list->numberOfRowsInSection(table, 0), 0);
        EXPECT_EQ(list->numberOfRowsInSection(table, 1), 1);
        ui::TableViewCell *foot = table->cellForRowAtIndexPath(ui::IndexPath(1, 0));
        ASSERT_TRUE(foot);
        EXPECT_EQ(foot->reuseIdentifier(), QStringLiteral("ListOfFundFootCell"));
        // Either nesting is accepted, since it only matters that the footer view and the cell
        // belong together.
        EXPECT_TRUE(list->footerView()->isAncestorOf(foot) || foot->isAncestorOf(list->footerView()));
        list->didSelectRowAtIndexPath(table, ui::IndexPath(1, 0));
        nav()->finishTransition();
        EXPECT_EQ(topName(), QStringLiteral("ListOfFundViewController"));
    }
    // Its key leads to finding friends.
    qmxtest::tap(list->footerView()->findChild<QPushButton *>(QStringLiteral("btnInviteRegistration")));
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("FindMainController"));
}

TEST_F(FriendFundsTest, InvitingAFriendSendsOneMessagePerTap)
{
    // Set before the list is opened, because the sender's name becomes part of the invitation's
    // title.
    Session::current().user()->name = QStringLiteral("股海老王");
    ListOfFundViewController *list = openList();
    ASSERT_TRUE(list);
    const auto [player, invitee] = demoFriends(list);
    ASSERT_TRUE(player);
    ASSERT_TRUE(invitee) << "the demo has a friend who does not play";
    qmxtest::wait(800); // the avatars
    qmxtest::screenshot(window(), "investor-funds-list");
    const int row = int(list->friendFundArray().indexOf(invitee));
    auto *invite = qobject_cast<QPushButton *>(rowTag(list->table(), row, ListOfFundViewController::InviteTag));
    ASSERT_TRUE(invite);

    // The friend may have messages already, so the two new ones are counted from here.
    const int before = int(centre->noticesOf(invitee->userId).size());
    for (int taps = 1; taps <= 2; ++taps) {
        // Without this the second pass would find the toast of the first and go on before its own
        // request was answered.
        clearToasts();
        qmxtest::tap(invite);
        ASSERT_TRUE(qmxtest::waitFor([&] { return toasts().contains(QStringLiteral("发送邀请成功...")); }, 10000));
        EXPECT_EQ(standin().requestCount(QStringLiteral("sendMsgInfoMy")), taps);
    }
    // The fields, in the order sent.
    const StandinRequest sent = standin().lastRequest(QStringLiteral("sendMsgInfoMy"));
    // The session, the method and the names starting with app are left out, so that only the
    // fields of the message itself are compared.
    QList<QPair<QString, QString>> fields;
    for (const auto &f : sent.formFields.isEmpty() ? sent.queryFields : sent.formFields)
        if (f.first != QLatin1String("sessionid") && f.first != QLatin1String("method") && !f.first.startsWith("app"))
            fields << f;
    const QList<QPair<QString, QString>> expected{
        {"userId", invitee->userId}, {"msgType", "fund"}, {"msgLevel", "5"}, {"msgTime", "0"}, {"tpType", "2"},
        {"headOrLogo", ""}, {"title", "股海老王邀请你一起玩rorev"}, {"content", "赶紧安装和好友买卖对方基金吧!"},
        {"pkg", "com.pellum.vazazoravo"}, {"cls", "com.pellum.vazazoravo.MainActivity"},
        {"pview", "MyAccountViewController"}, {"params", ""}};
    // Walking the sent fields on the outside keeps the order in which they were sent. A missing,
    // repeated, changed or misplaced field therefore makes the lists differ; a field with a name
    // not expected here is passed over.
    QList<QPair<QString, QString>> inOrder;
    for (const auto &f : fields)
        for (const auto &e : expected)
            if (e.first == f.first)
                inOrder << f;
    EXPECT_EQ(inOrder, expected);

    // Both messages wait in the friend's message centre, opening the game's home.
    const auto notices = centre->noticesOf(invitee->userId);
    ASSERT_EQ(notices.size(), before + 2);
    EXPECT_EQ(notices.first().title, QStringLiteral("股海老王邀请你一起玩rorev"));
    EXPECT_EQ(notices.first().pview, QStringLiteral("MyAccountViewController"));
    EXPECT_EQ(notices.first().fromUid, userId);
    EXPECT_EQ(notices.first().msgType, QStringLiteral("fund"));

    // A stranger cannot be sent one; a refusal or no connection is told the same way.
    EXPECT_FALSE(centre->sendToFriend(userId, {{"userId", "10099"}, {"title", "x"}}).value("success").toBool());
    // The sender himself is refused in the same way as a stranger.
    EXPECT_FALSE(centre->sendToFriend(userId, {{"userId", userId}, {"title", "x"}}).value("success").toBool());
    standin().setReply(QStringLiteral("sendMsgInfoMy"), QVariantMap{{"success", false}});
    clearToasts();
    qmxtest::tap(invite);
    EXPECT_TRUE(qmxtest::waitFor([&] { return toasts().contains(QStringLiteral("发送邀请失败...")); }, 10000));
    // The prepared refusal is taken away first, so that the next failure comes from the connection
    // alone.
    standin().clearReply(QStringLiteral("sendMsgInfoMy"));
    pointBaseUrlsAt(1);
    clearToasts();
    qmxtest::tap(invite);
    EXPECT_TRUE(qmxtest::waitFor([&] { return toasts().contains(QStringLiteral("发送邀请失败...")); }, 10000));
    EXPECT_FALSE(list->isProgressLoging());
    pointBaseUrlsAt(standin().httpPort());
}

TEST_F(FriendFundsTest, AStrangerIsRefusedByTheServer)
{
    // The call skips the list page, which offers only friends, and so reaches the server with an
    // id that no row would send.
    qmxtest::RecordingOwner<> owner;
    NetWorkManage::shareSingleNetWork()->sendMsgInfoMy(
        &owner, QStringLiteral("10099"), "fund", "5", "0", "2", "", "t", "c", "p", "c", "", "MyAccountViewController",
        &qmxtest::RecordingOwner<>::onDone, &qmxtest::RecordingOwner<>::onFail);
    ASSERT_TRUE(qmxtest::waitFor([&] { return owner.calls() > 0; }, 10000));
    // Either way of refusing passes: the failure callback, which leaves finishes empty, or a reply
    // whose success is not true.
    EXPECT_TRUE(owner.finishes.isEmpty() || !owner.finishes.first().toMap().value("success").toBool());
}

TEST_F(FriendFundsTest, FailedListRequestsShowTheBaseToast)
{
    const QStringList ops{QStringLiteral("findFriendsFund")};
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "timed out");
        clearToasts();
        // The list sends its request as it opens, so the failure has to be arranged first.
        failRequests(refused, ops);
        auto *list = openScreen<ListOfFundViewController>(QStringLiteral("ListOfFundViewController"));
        ASSERT_TRUE(list);
        EXPECT_TRUE(list->isProgressLoging());
        ASSERT_TRUE(qmxtest::waitFor([list] { return !list->isProgressLoging(); }, 10000));
        EXPECT_TRUE(toasts().contains(QStringLiteral("获取数据失败，网络不给力!")));
        EXPECT_EQ(list->numberOfRowsInSection(list->table(), 0), 0);
        endFailure(ops);
    }
}

TEST_F(FriendFundsTest, TheFundPageWaitsForBothRepliesInEitherOrder)
{
    const auto fund = namedFund(QStringLiteral("10002"), QStringLiteral("李明"), 25000);
    // With cash alone and no positions the pie has a single slice and the table has no rows, which
    // makes the layout easy to check.
    const QVariantMap account{{"success", true}, {"myAccount", QVariantMap{{"cash", 1500000}}}, {"stockList", QVariantList{}}};
    const QVariantMap values{{"success", true}, {"value", "1.0234"}, {"rate", 2.5}, {"viewRate", true},
                             {"fundList", QVariantList{QVariantMap{{"fundValue", "1.01"}, {"fundDate", "20260309"}},
                                                       QVariantMap{{"fundValue", "1.0234"}, {"fundDate", "20260310"}}}}};
    struct Case {
        const char *name;
        int accountDelay, valuesDelay;
    };
    // One reply is held back by 600 so that there is a stretch of time in which only the other has
    // arrived. Both orders are run because either reply could be the one that wrongly ends the
    // wait.
    for (const Case &c : {Case{"account first", 0, 600}, Case{"net values first", 600, 0}}) {
        SCOPED_TRACE(c.name);
        standin().setReply(QStringLiteral("getAllWithFriend"), account, 200, c.accountDelay);
        standin().setReply(QStringLiteral("getFundValueList"), values, 200, c.valuesDelay);
        auto *page = openFund(fund);
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->isProgressLoging());
        EXPECT_EQ(page->friendName()->text(), QStringLiteral("李明基金"));
        EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("李明基金净值走势图"));
        EXPECT_EQ(page->nameFundLabel()->text(), QStringLiteral("李明基金持股一览"));
        // This comes from the fund handed over, before any reply: 25000 is shown as 2.50万元, in
        // units of ten thousand.
        EXPECT_EQ(page->youHaveFriendFund()->text(), QStringLiteral("您持有2.50万元李明基金"));
        // The first reply alone leaves the progress display up.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !page->components().isEmpty() || page->netValueLabel()->text() != ""; }, 10000));
        // This has to be read while the second reply is still held back; the wait above ends as
        // soon as the first has filled either the pie or the net value.
        EXPECT_TRUE(page->isProgressLoging());
        ASSERT_TRUE(qmxtest::waitFor([&] { return !page->isProgressLoging(); }, 10000));
        EXPECT_EQ(standin().lastRequest(QStringLiteral("getAllWithFriend")).field("userId"), fund->userId);
        EXPECT_EQ(standin().lastRequest(QStringLiteral("getFundValueList")).field("userId"), fund->userId);
        // Without positions: one cash slice in the first colour, no table, the block below moved up.
        ASSERT_EQ(page->components().size(), 1);
        EXPECT_EQ(page->components().first()->title, QStringLiteral("现金余额"));
        EXPECT_EQ(page->components().first()->colour, page->stockPie()->colorArray.at(0));
        EXPECT_EQ(page->stockTable()->height(), 0);
        EXPECT_EQ(page->stockBottomView()->y(), InvestorFundPage::PositionsTop);
        EXPECT_EQ(page->netValueLabel()->text(), QStringLiteral("1.023元"));
        EXPECT_EQ(page->changeLabel()->text(), QStringLiteral("2.50%"));
        // Popping the page directly leaves the fund in the store; only the page's own goBack takes
        // it out.
        EXPECT_TRUE(investorgame::friendFund()) << "read and left for the order screens";
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    standin().clearReply(QStringLiteral("getAllWithFriend"));
    standin().clearReply(QStringLiteral("getFundValueList"));

    // Failures end the wait too, without a toast.
    const QStringList ops{QStringLiteral("getAllWithFriend"), QStringLiteral("getFundValueList")};
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "timed out");
        clearToasts();
        // Both requests fail together, so the page has to count a failure as an answer, or it
        // would wait for good.
        failRequests(refused, ops);
        auto *page = openFund(fund);
        ASSERT_TRUE(page);
        ASSERT_TRUE(qmxtest::waitFor([&] { return !page->isProgressLoging(); }, 10000));
        EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
        EXPECT_EQ(page->netValueLabel()->text(), QString());
        endFailure(ops);
    }
}

TEST_F(FriendFundsTest, PositionsRowsAndTheChangeLabel)
{
    auto *page = openFund(namedFund(QStringLiteral("10002"), QStringLiteral("李明")));
    ASSERT_TRUE(page);
    // The real replies must be in before the made-up one is handed over, or a late one could
    // overwrite it.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !page->isProgressLoging(); }, 10000));
    // The three positions cover frozen shares, a stock without a price today (zjcj 0, so zrsp 12
    // is used) and one that is sold out.
    page->viewMainFinish(QVariantMap{
        {"myAccount", QVariantMap{{"cash", "1000"}}},
        {"stockList", QVariantList{position("sh600000", "浦发银行", 1000, 200, 10, 9.5, 9000, 9),
                                   position("sz000001", "平安银行", 500, 0, 0, 12, 5000, 10),
                                   position("sh600036", "招商银行", 0, 0, 30, 29, 0, 0, 800)}}});
    ASSERT_EQ(page->stocks().size(), 3);
    // Codes keep the order of the positions, each with s_ in front and a comma after it, the last
    // one included. The sold-out stock is still asked for and still has its place in the pie.
    EXPECT_EQ(page->stockString(), QStringLiteral("s_sh600000,s_sz000001,s_sh600036,"));
    ASSERT_EQ(page->components().size(), 4);
    EXPECT_FLOAT_EQ(page->components().at(1)->value, 12000.f); // 10 x (1000 + 200)
    EXPECT_FLOAT_EQ(page->components().at(2)->value, 6000.f);  // at the previous close, no trade today
    EXPECT_EQ(page->components().at(3)->colour, page->stockPie()->colorArray.at(3 % page->stockPie()->colorArray.size()));
    EXPECT_FALSE(page->stockPie()->showSeparator);
    // A row is 64 high, so three rows make 192, and the block below moves down by the same amount.
    EXPECT_EQ(page->stockTable()->height(), 3 * 64);
    EXPECT_EQ(page->stockBottomView()->y(), InvestorFundPage::PositionsTop + 3 * 64);
    ui::TableView *table = page->stockTable();
    struct Row {
        QString name, shares, code, rate, profit;
        QColor colour;
    };
    // Profit is the worth less bprice, and the rate divides it by nprice times all shares. For the
    // first row that is 12000 - 9000 = 3000, and 3000 / (9 x 1200) = 27.78%; for the second 6000 -
    // 5000 = 1000, and 1000 / (10 x 500) = 20.00%. With no shares there is nothing to divide by,
    // so dashes are shown in the colour for a fall, even though 800 was taken in sales.
    const Row rows[] = {
        {"浦发银行", "1000股", "600000", "27.78%", "3000.00", QColor(210, 31, 20)},
        {"平安银行", "500股", "000001", "20.00%", "1000.00", QColor(210, 31, 20)},
        {"招商银行", "0股", "600036", "----%", "----", investor::colors::fall},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].name.toStdString());
        EXPECT_EQ(rowText(table, i, 1), rows[i].name);
        // The 200 frozen shares are missing from this text, although they count in the pie and in
        // the profit.
        EXPECT_EQ(rowText(table, i, 2), rows[i].shares) << "free shares only";
        EXPECT_EQ(rowText(table, i, 7), rows[i].code);
        EXPECT_EQ(rowText(table, i, 4), rows[i].rate);
        EXPECT_EQ(rowText(table, i, 8), rows[i].profit);
        EXPECT_EQ(qobject_cast<QLabel *>(rowTag(table, i, 8))->palette().color(QPalette::WindowText), rows[i].colour);
    }
    // The change waits for the close unless the reply may show it; values may come as texts.
    struct Change {
        QVariantMap reply;
        QString value, change;
    };
    // The order matters: the last reply is empty, so the net value keeps the 2.000 of the reply
    // before it, while the change falls back to 等待收盘 because nothing allows it to be shown.
    for (const Change &c : {Change{{{"value", "1.5"}, {"rate", "-1.25"}, {"viewRate", "true"}}, "1.500元", "-1.25%"},
                            Change{{{"value", 2}, {"rate", 3.5}, {"viewRate", false}}, "2.000元", "等待收盘"},
                            Change{{}, "2.000元", "等待收盘"}}) {
        page->fundListFinish(c.reply);
        EXPECT_EQ(page->netValueLabel()->text(), c.value);
        EXPECT_EQ(page->changeLabel()->text(), c.change);
    }
}

TEST_F(FriendFundsTest, KeysMenuAndSharingNameTheFriend)
{
    ListOfFundViewController *list = openList();
    ASSERT_TRUE(list);
    const auto [player, invitee] = demoFriends(list);
    ASSERT_TRUE(player);
    // Opened through the list's row and not through openFund, so that the list lies underneath for
    // the way back at the end.
    list->didSelectRowAtIndexPath(list->table(), ui::IndexPath(0, int(list->friendFundArray().indexOf(player))));
    nav()->finishTransition();
    auto *page = qobject_cast<FriendFundViewController *>(nav()->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !page->isProgressLoging(); }, 10000));
    EXPECT_FALSE(page->stocks().isEmpty()) << "the demo's players hold stocks";
    EXPECT_EQ(page->youHaveFriendFund()->text(),
              QStringLiteral("您持有%1元%2基金").arg(CommonUtil::formatDateForDouble(player->holdCash), player->name));
    qmxtest::wait(50);
    qmxtest::screenshot(window(), "investor-friend-fund");
    qmxtest::screenshot(page->stockView(), "investor-friend-fund-block");

    // Share texts with the friend's name and the value as shown, the long one without its unit.
    const QString shown = page->netValueLabel()->text();
    ASSERT_TRUE(shown.endsWith(QStringLiteral("元")));
    // The short text takes the label as it stands, such as 1.023元, while the long one writes its
    // own unit after a space and needs the bare number.
    const QString value = shown.chopped(1);
    EXPECT_EQ(page->shortShareText(),
              QStringLiteral("我和 %1 正在玩《rorev》股票游戏，我们各自运作一只自己的基金，通过T＋0模拟炒股赚钱，%1基金现在净值 %2")
                  .arg(player->name, shown));
    EXPECT_TRUE(page->longShareText().contains(QStringLiteral("%1基金现在净值 %2 元，").arg(player->name, value)));
    EXPECT_TRUE(page->longShareText().startsWith(QStringLiteral("我和 %1 正在“溪石港”app上玩").arg(player->name)));
    EXPECT_EQ(page->shareButton()->type(), 17);
    EXPECT_EQ(page->shareButton()->menuRows().value(0), QStringLiteral("好友基金评论"));

    struct Key {
        const char *name;
        std::function<void()> press;
        QString opens, fullcode;
    };
    // Saved before any key is pressed, for comparison with the code that the row leaves in the
    // store.
    const QString firstCode = page->stocks().first()->fullcode;
    const Key keys[] = {
        {"holders", [page] { page->holdFundAction(); }, "HoldFundListViewController", ""},
        {"a row", [page] { page->didSelectRowAtIndexPath(page->stockTable(), ui::IndexPath(0, 0)); },
         "OperationalRecordsViewController", firstCode},
        {"records", [page] { page->operationalAction(); }, "OperationalRecordsViewController", ""},
    };
    for (const Key &k : keys) {
        SCOPED_TRACE(k.name);
        // Removed before each key, so that the id found afterwards was written by that key and not
        // left by the one before. The code is not removed: the records key comes after the row and
        // has to blank the code the row left behind.
        investorgame::remove(investorgame::FUserId);
        k.press();
        EXPECT_EQ(investorgame::text(investorgame::FUserId), player->userId);
        EXPECT_EQ(investorgame::text(investorgame::UserName), player->name);
        EXPECT_EQ(investorgame::text(investorgame::Fullcode), k.fullcode);
        nav()->finishTransition();
        EXPECT_EQ(nav()->topViewController()->objectName(), k.opens);
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    // The comment board is the friend's, not the player's.
    investorgame::remove(investorgame::FUserId);
    page->WBShareBtnMenuOnClick(0);
    EXPECT_EQ(investorgame::text(investorgame::FUserId), player->userId);
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), QStringLiteral("CommentViewController"));
    nav()->popViewController(false);
    nav()->finishTransition();
    // The composers get the short text: the board from row 1, the friends' feed from row 2.
    for (const auto &[row, composer] : {std::pair{1, "ZizidoZiduraCreateTalkieViewController"},
                                        std::pair{2, "NewFriendCreateViewController"}}) {
        SCOPED_TRACE(composer);
        // Both composers read the text from the shared cache, where the menu has to leave it.
        page->WBShareBtnMenuOnClick(row);
        nav()->finishTransition();
        EXPECT_EQ(nav()->topViewController()->objectName(), QString::fromLatin1(composer));
        EXPECT_EQ(QMXCache::shareQMXCache()
                      .getValueFromModelDictionary(ShareToWeiboOrWeixin::ZizidoZiduraShareParam,
                                                   QStringLiteral("ZizidoZiduraShareText"))
                      .toString(),
                  page->shortShareText());
        nav()->popViewController(false);
        nav()->finishTransition();
    }
    // Without WeChat the WeChat rows only say so.
    for (int row : {3, 4}) {
        page->WBShareBtnMenuOnClick(row);
        EXPECT_EQ(nav()->topViewController(), page);
        ui::AlertView *alert = alertOn(window());
        ASSERT_TRUE(alert);
        // The alert is closed and its going awaited, so that the next row cannot be credited with
        // the alert of this one.
        qmxtest::tap(alert->buttonAtIndex(0));
        ASSERT_TRUE(qmxtest::waitFor([&] { return !alertOn(window()); }));
    }

    // Enlarging twice asks for the long history once.
    page->netValueOnClick();
    EXPECT_TRUE(page->prefersStatusBarHidden());
    // The long history has to be in before the next clicks, so that the later enlarging shows
    // whether it is kept and not asked for again.
    ASSERT_TRUE(qmxtest::waitFor([&] { return page->netValueDetailsCount() > 0; }, 10000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("getFundValueMoreList")).field("userId"), player->userId);
    // Each click switches between enlarged and normal. These three go back, enlarge again and go
    // back once more, so after four clicks in all the status bar is visible and one request has
    // been sent.
    page->netValueOnClick();
    qmxtest::wait(50);
    page->netValueOnClick();
    qmxtest::wait(50);
    page->netValueOnClick();
    qmxtest::wait(50);
    EXPECT_EQ(standin().requestCount(QStringLiteral("getFundValueMoreList")), 1);
    EXPECT_FALSE(page->prefersStatusBarHidden());

    // Buying into the fund from its page: the form names the friend; back drops the record.
    InvestorCache::getInvestorCache().setFundAccount(std::make_shared<MyAccount>());
    qmxtest::tap(page->findChild<QPushButton *>(QStringLiteral("btnBuy")));
    nav()->finishTransition();
    auto *buy = qobject_cast<BuyFundViewController *>(nav()->topViewController());
    ASSERT_TRUE(buy) << topName().toStdString();
    EXPECT_EQ(buy->lbName()->text(), QStringLiteral("申购: %1基金").arg(player->name));
    nav()->popViewController(false);
    nav()->finishTransition();
    // The sell form is reached after the buy form was left, which works because leaving an order
    // form keeps the friend's fund in the store.
    qmxtest::tap(page->findChild<QPushButton *>(QStringLiteral("btnSell")));
    nav()->finishTransition();
    EXPECT_EQ(topName(), QStringLiteral("SellFundViewController"));
    nav()->popViewController(false);
    nav()->finishTransition();
    // Counted just before going back, because opening the list has already sent this request; only
    // a higher number shows that it was asked again.
    const int asked = standin().requestCount(QStringLiteral("findFriendsFund"));
    page->goBack();
    nav()->finishTransition();
    EXPECT_FALSE(investorgame::friendFund());
    EXPECT_EQ(topName(), QStringLiteral("ListOfFundViewController"));
    // Back from the fund page the list asks again, so that orders made there show in its units.
    EXPECT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("findFriendsFund")) > asked; }, 5000))
        << "the list is not asked again";
}

} // namespace
