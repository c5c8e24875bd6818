#include "InvestorAppSupport.h"

#include "investor/InvestorFundOrderScreen.h"
#include "platform/SoftKeyboard.h"
#include "support/WidgetHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using qmxtest::InvestorAppFixture;

// Replaces the cached fund account with a new one in which only the cash is set. Cases call it
// each round because a reply may change the cached cash, and the next case must start from its own
// figure.
std::shared_ptr<MyAccount> fundAccountWithCash(double cash)
{
    auto a = std::make_shared<MyAccount>();
    a->cash = cash;
    InvestorCache::getInvestorCache().setFundAccount(a);
    return a;
}

// Makes the fund a form is opened for and leaves it in investorgame, where the form finds it.
// fundNum is the number of units held, kept as text just as the forms and requests use it.
std::shared_ptr<UserFund> handOverFund(const QString &userId, const QString &name, const QString &fundNum)
{
    auto f = std::make_shared<UserFund>();
    f->userId = userId;
    f->name = name;
    f->fundNum = fundNum;
    // True stands for a friend who plays the game; the last test sorts the server's friends into
    // player and stranger by this same flag.
    f->type = true;
    investorgame::putFriendFund(f);
    return f;
}

class FundOrderTest : public InvestorAppFixture {
protected:
    // Opens the form from the screen on top and answers it as the base class both forms share. The
    // result is null when no base screen is on top or another class of screen came up, so callers
    // assert on it before use.
    InvestorFundOrderScreen *open(bool subscribe)
    {
        // The two branches of the conditional need one common type, so the first is cast to the
        // base class and the second then converts by itself.
        auto *screen = subscribe ? static_cast<InvestorFundOrderScreen *>(openScreen<BuyFundViewController>("BuyFundViewController"))
                                 : openScreen<SellFundViewController>("SellFundViewController");
        return screen;
    }
};

TEST_F(FundOrderTest, TheFormsShowTheFundAndWhatThePlayerHas)
{
    struct Case {
        bool subscribe;
        double cash;
        QString fundNum, name, number;
    };
    // The cash changes form with its size: 25000 is shown as 2.50万 (25000 / 10000), while 980.5
    // stays in yuan with two decimals. Units lose their fraction without rounding, so 1234.56
    // reads 1234 and not 1235.
    for (const Case &c : {Case{true, 25000, "0", "申购: 李明基金", "您目前还有现金2.50万元"},
                          Case{true, 980.5, "0", "申购: 李明基金", "您目前还有现金980.50元"},
                          Case{false, 980.5, "1234.56", "赎回: 李明基金", "您目前持有1234份"}}) {
        SCOPED_TRACE(c.number.toStdString());
        fundAccountWithCash(c.cash);
        handOverFund(QStringLiteral("10003"), QStringLiteral("李明"), c.fundNum);
        auto *screen = open(c.subscribe);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->lbName()->text(), c.name);
        EXPECT_EQ(screen->lbNumber()->text(), c.number);
        EXPECT_EQ(screen->lbPrice()->text(), QString());
        EXPECT_TRUE(investorgame::friendFund()) << "read and left";
        // One case is enough for the picture; the amount is typed only so that the screenshot
        // shows a filled form.
        if (c.cash == 25000) {
            window()->show();
            screen->tfInput()->setText(QStringLiteral("5000"));
            qmxtest::screenshot(window(), "investor-fund-subscribe");
        }
        // Goes back to the base screen, so that the next case opens its form from there and not
        // from this one.
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

// The amount tapped on either form raises the decimal pad (digits and the point), whose Done ends
// the typing and lowers it, the amount kept.
TEST_F(FundOrderTest, TheAmountRaisesTheDecimalPad)
{
    for (const bool subscribe : {true, false}) {
        SCOPED_TRACE(subscribe ? "subscribe" : "redeem");
        fundAccountWithCash(25000);
        handOverFund(QStringLiteral("10003"), QStringLiteral("李明"), QStringLiteral("1234.56"));
        auto *screen = open(subscribe);
        ASSERT_TRUE(screen);
        window()->show();
        auto &keyboard = ui::SoftKeyboard::shared();
        qmxtest::tap(screen->tfInput());
        // The pad comes up through the event loop, so the test waits until the field is the
        // keyboard's first responder before it asks which pad is shown.
        ASSERT_TRUE(qmxtest::waitFor([&] { return keyboard.isFirstResponder(screen->tfInput()); })) << "the tap raised no pad";
        EXPECT_EQ(keyboard.plainPad(), ui::SoftKeyboard::Pad::Decimal);
        qmxtest::typeText(screen->tfInput(), QStringLiteral("12.5"));
        QWidget *pad = keyboard.currentPanel();
        ASSERT_NE(pad, nullptr);
        ASSERT_TRUE(qmxtest::waitForAnimations(pad->window()));
        // The Done key is found by geometry: its rectangle is worked out from the pad's size and
        // kind, and the tap goes to that point of the pad widget. The pad must therefore have come
        // to rest first.
        qmxtest::tap(pad, ui::SoftKeyboard::plainDoneKey(pad->size(), keyboard.plainPad()).center().toPoint());
        EXPECT_TRUE(qmxtest::waitFor([&] { return keyboard.firstResponder() == nullptr; }));
        EXPECT_EQ(screen->tfInput()->text(), QStringLiteral("12.5"));
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(FundOrderTest, ChecksComeInOrderAndAnOrderGoesAsTyped)
{
    struct Case {
        const char *name;
        bool subscribe;
        QString input, toast; // an empty toast: the order goes
    };
    // Each limit is tried on both sides: with 980.5 in cash, 980.51 is refused and 980.50 goes;
    // with 35 units, 35.01 is refused and 35 goes. Zero differs between the forms: a subscription
    // of 0 is sent, while a redemption of 0 gets the same toast as an empty field.
    const Case cases[] = {
        {"no amount", true, "", "请输入申购金额!"},
        {"one cent above the cash", true, "980.51", "您的现金不够,不能申购!"},
        {"exactly the cash", true, "980.50", ""},
        {"0", true, "0", ""},
        {"no units", false, "", "请输入赎回份数!"},
        {"0 units", false, "0", "请输入赎回份数!"},
        {"more than held", false, "35.01", "您持有的份数不够,不能赎回!"},
        {"exactly held", false, "35", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // tapOrder() looks for the toast by its text, and two redemption cases in a row expect the
        // same one. A toast left from the case before would let the second pass without showing
        // its own.
        clearToasts();
        fundAccountWithCash(980.5);
        handOverFund(QStringLiteral("10003"), QStringLiteral("李明"), QStringLiteral("35"));
        const QString op = c.subscribe ? QStringLiteral("buyFund") : QStringLiteral("sellFund");
        // Held: the reply's alert would otherwise take the form away.
        standin().setReply(op, QVariantMap{{"success", true}}, 200, 3000);
        auto *screen = open(c.subscribe);
        ASSERT_TRUE(screen);
        screen->tfInput()->setText(c.input);
        // For a refused input this is an empty request, which is why the fields are looked at only
        // when no toast is expected.
        const StandinRequest sent = tapOrder(screen->orderButton(), op, c.toast);
        if (c.toast.isEmpty()) {
            // Compared as text: 980.50 has to arrive with its last zero, not turned into a number
            // and back as 980.5. The amount travels as price when buying and as fundNum when
            // selling.
            EXPECT_EQ(sent.field(c.subscribe ? "price" : "fundNum"), c.input);
            EXPECT_EQ(sent.field("frId"), QStringLiteral("10003"));
            EXPECT_EQ(sent.field("frName"), QStringLiteral("李明"));
            EXPECT_EQ(sent.field("userId"), userId);
            EXPECT_DOUBLE_EQ(sent.field("cash").toDouble(), 980.5);
        }
        nav()->popViewController(false);
        nav()->finishTransition();
        standin().clearReply(op);
    }
    // The field takes digits and one point only.
    fundAccountWithCash(980.5);
    auto *screen = open(true);
    ASSERT_TRUE(screen);
    screen->tfInput()->setFocus();
    // Typed key by key so that the field's own filter sees each character: the minus, the second
    // point and the x are dropped, which leaves 12.50.
    qmxtest::typeText(screen->tfInput(), QStringLiteral("-12.5.0x"));
    EXPECT_EQ(screen->tfInput()->text(), QStringLiteral("12.50"));
}

TEST_F(FundOrderTest, RepliesEndInTheAlertThatGoesBack)
{
    struct Case {
        const char *name;
        bool subscribe;
        QVariant reply;
        QString message;
        double cashAfter;
    };
    // Only a successful subscription takes the reply's cash, given as a number or as text. The
    // cash of 1 in the other replies is there to be noticed: if the form took it, the account
    // would hold 1 instead of 25000. A refusal without a message gets a default text, a success
    // without one stays blank.
    const Case cases[] = {
        {"subscribed", true, QVariantMap{{"success", true}, {"message", "申购成功"}, {"cash", 20000}}, "申购成功", 20000},
        {"subscribed without a message", true, QVariantMap{{"success", true}, {"cash", "123.5"}}, "", 123.5},
        {"refused without a message", true, QVariantMap{{"success", false}, {"cash", 1}}, "交易失败", 25000},
        {"redeemed: the cash stays", false, QVariantMap{{"success", true}, {"message", "赎回成功"}, {"cash", 1}}, "赎回成功", 25000},
        {"redemption refused", false, QVariantMap{{"success", false}, {"message", "您没有持有该基金"}}, "您没有持有该基金", 25000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fundAccountWithCash(25000);
        handOverFund(QStringLiteral("10003"), QStringLiteral("李明"), QStringLiteral("35"));
        auto *screen = open(c.subscribe);
        ASSERT_TRUE(screen);
        // Puts the key in the state a tap leaves it in. No request is sent here, so without this
        // line the check for an enabled key would pass whatever orderFinish() does.
        screen->orderButton()->setEnabled(false);
        screen->orderFinish(c.reply);
        EXPECT_TRUE(screen->orderButton()->isEnabled());
        EXPECT_DOUBLE_EQ(InvestorCache::getInvestorCache().fundAccount()->cash, c.cashAfter);
        ui::AlertView *alert = alertOn(window());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.subscribe ? QStringLiteral("申购基金") : QStringLiteral("赎回基金"));
        EXPECT_EQ(alert->message(), c.message);
        qmxtest::tap(alert->buttonAtIndex(0));
        // topName() gives the exact class name, so this holds only once the form is gone and the
        // plain base screen is on top again.
        ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QLatin1String("QMXBaseViewController"); }));
        nav()->finishTransition();
        // alertOn() answers the first visible alert, so one still fading could be taken for the
        // next case's alert or break the check below that there is none.
        qmxtest::waitFor([] { return false; }, 50); // the alert's fade
    }
    // A failure: the base toast and the key again, no alert.
    fundAccountWithCash(25000);
    handOverFund(QStringLiteral("10003"), QStringLiteral("李明"), QStringLiteral("35"));
    auto *screen = open(true);
    ASSERT_TRUE(screen);
    clearToasts();
    // Nothing listens on this port, so the request is refused at once. The address is set back at
    // the end of the test.
    pointBaseUrlsAt(1);
    screen->tfInput()->setText(QStringLiteral("100"));
    qmxtest::tap(screen->orderButton());
    // The tap disables the key while the order is under way, so its being enabled again marks the
    // end of the failed request.
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->orderButton()->isEnabled(); }, 10000));
    EXPECT_TRUE(toasts().contains(QStringLiteral("获取数据失败，网络不给力!")));
    EXPECT_EQ(alertOn(window()), nullptr);
    pointBaseUrlsAt(standin().httpPort());
}

TEST_F(FundOrderTest, SubscribingAndRedeemingAgainstTheStandin)
{
    const QVariantMap home = ask(QStringLiteral("viewMain"), userId).toMap();
    MyAccountParser parser;
    InvestorCache::getInvestorCache().setFundAccount(parser.parser(home.value("myFund").toMap()));
    const double cash0 = InvestorCache::getInvestorCache().fundAccount()->cash;
    // The order below spends 5000 and its result is compared with this starting cash, so the demo
    // account must hold more than that.
    ASSERT_GT(cash0, 5000);
    const QVariantList friends = ask([this](ComponentsNetWorkManage *net, qmxtest::RecordingOwner<> *o) {
        net->findFriendsFund(o, userId, &qmxtest::RecordingOwner<>::onDone, &qmxtest::RecordingOwner<>::onFail);
    }).toMap().value("fList").toList();
    ASSERT_FALSE(friends.isEmpty());
    UserFundParser fundParser;
    std::shared_ptr<UserFund> player, stranger;
    // Sorts the friends by whether they play. When several are of one kind the last of them is
    // kept; the test needs one of each.
    for (const QVariant &v : friends) {
        auto f = fundParser.parser(v.toMap());
        (f->type ? player : stranger) = f;
    }
    ASSERT_TRUE(player);
    ASSERT_TRUE(stranger) << "the demo has a friend who does not play";
    // The value must come as text with exactly four decimals: read as a number and printed again
    // with four, it has to give the same text.
    EXPECT_EQ(QString::number(player->fundValue.toDouble(), 'f', 4), player->fundValue);

    investorgame::putFriendFund(player);
    auto *buy = open(true);
    ASSERT_TRUE(buy);
    buy->tfInput()->setText(QStringLiteral("5000"));
    qmxtest::tap(buy->orderButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return alertOn(window()) != nullptr; }, 10000));
    EXPECT_TRUE(alertOn(window())->message().startsWith(QStringLiteral("申购成功")));
    // The margin is just over half a cent, which lets a cash figure rounded to two decimals pass
    // but not one that is a whole cent off.
    EXPECT_NEAR(InvestorCache::getInvestorCache().fundAccount()->cash, cash0 - 5000, 0.006);
    qmxtest::tap(alertOn(window())->buttonAtIndex(0));
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QLatin1String("QMXBaseViewController"); }));
    nav()->finishTransition();

    // The home's fund tab lists the holding; redeeming part of it gives cash back.
    double held = 0;
    // held stays 0 if the player's fund is missing from the list, and the assertion after the loop
    // then stops the test before it redeems anything.
    for (const QVariant &v : ask(QStringLiteral("getAllWithMe"), userId).toMap().value("friendFundList").toList())
        if (v.toMap().value("userId").toString() == player->userId)
            held = v.toMap().value("fundNum").toString().toDouble();
    ASSERT_GT(held, 0);
    // The fund object still carries the units from before the purchase. The form checks the typed
    // units against this text, so it is brought up to date and handed over again.
    player->fundNum = QString::number(held, 'f', 2);
    investorgame::putFriendFund(player);
    auto *sell = open(false);
    ASSERT_TRUE(sell);
    sell->tfInput()->setText(QStringLiteral("100"));
    qmxtest::tap(sell->orderButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return alertOn(window()) != nullptr; }, 10000));
    EXPECT_TRUE(alertOn(window())->message().startsWith(QStringLiteral("赎回成功")));

    // What the form leaves to the server: a stranger's fund, more than the cash or the units.
    struct Refusal {
        const char *operation;
        QMap<QString, QString> fields;
    };
    // These orders skip the forms and go straight to the game, because the forms' own checks would
    // stop some of them, such as an amount above the cash. Each must be refused with a text, since
    // the form shows the reply's message to the player.
    for (const Refusal &r : {Refusal{"buyFund", {{"frId", stranger->userId}, {"price", "100"}}},
                             Refusal{"buyFund", {{"frId", "10099"}, {"price", "100"}}},
                             Refusal{"buyFund", {{"frId", player->userId}, {"price", "99999999"}}},
                             Refusal{"buyFund", {{"frId", player->userId}, {"price", "-5"}}},
                             Refusal{"sellFund", {{"frId", player->userId}, {"fundNum", "99999999"}}},
                             Refusal{"sellFund", {{"frId", stranger->userId}, {"fundNum", "1"}}}}) {
        SCOPED_TRACE(r.operation);
        const QVariantMap reply = game->answer(QString::fromLatin1(r.operation), r.fields, userId);
        EXPECT_FALSE(reply.value("success").toBool());
        EXPECT_FALSE(reply.value("message").toString().isEmpty());
    }
}

} // namespace
