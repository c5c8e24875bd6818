/*
 * Tests the stock trading screens of the investor game in two ways. OrderPanelTest loads an order
 * screen without navigation and hands it quotes, cash and typed text directly, then compares its
 * labels. The other tests open screens in the running program, where requests go to standin() and
 * waitFor lets replies arrive before the next check. A screen learns its stock from the keys in
 * investorgame and its cash from InvestorCache, both shared state, so a test sets them before it
 * opens the screen. Polling is driven by advancing the device clock rather than by waiting real
 * seconds.
 */
#include "InvestorAppSupport.h"

#include "core/CommonUtil.h"
#include "investor/BuyStcokViewController.h"
#include "investor/InvestorCache.h"
#include "investor/InvestorPalette.h"
#include "investor/InvestorShowQuotationPicture.h"
#include "investor/InvestorTouchView.h"
#include "investor/SellStockViewController.h"
#include "investor/TradingStockViewController.h"
#include "market/StockInformation.h"
#include "market/StockKeyboard.h"
#include "platform/ScrollView.h"
#include "platform/SoftKeyboard.h"
#include "platform/TableView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "stock/KLinePage.h"
#include "stock/ShareTimePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <cmath>

namespace {

using qmxtest::InvestorAppFixture;

// Colours are compared for exact equality. This red is written out as a number while the other two
// come from the palette, so changing the red that the panel shows means changing this constant
// too.
const QColor kRed(210, 31, 20);
const QColor kGreen = investor::colors::fall;
const QColor kGrey = investor::colors::flat;

// A missing label gives an invalid QColor, which equals none of the three expected colours, so the
// check fails with the label's name instead of crashing.
QColor colourOf(QLabel *l)
{
    return l ? l->palette().color(QPalette::WindowText) : QColor();
}

// Writes the three keys that belong together. The short code is the full code without its first
// two characters, so "sh600000" gives "600000", the form that the title of the buy screen ends in.
void putStock(const QString &fullcode, const QString &name)
{
    investorgame::put(investorgame::Fullcode, fullcode);
    investorgame::put(investorgame::StockName, name);
    investorgame::put(investorgame::Dm, fullcode.mid(2));
}

// Replaces the account in the cache, which outlives the screen under test. Call it before the
// screen is made when the cash label is to be checked. The id 77 has no meaning beyond being
// recognisable in the order request.
std::shared_ptr<MyAccount> accountWithCash(double cash)
{
    auto a = std::make_shared<MyAccount>();
    a->accountId = 77;
    a->cash = cash;
    InvestorCache::getInvestorCache().setStockAccount(a);
    return a;
}

// A quote with a full book around 10.00 (previous close 10.00).
StockDomain fullBook()
{
    StockDomain q;
    q.zrsp = 10.0;
    q.jrkp = 10.05;
    q.zjcj = 10.12;
    q.zgcj = 10.30;
    q.zdcj = 9.80;
    q.cjsl = 123456789;
    q.cjje = 987654321;
    // Sizes are in shares while the panel shows whole lots of 100, cut off and not rounded: 2050
    // reads as 20, 99 as 0 and 100 as 1. The prices lie on both sides of the previous close, with
    // 10.00 exactly on it, so that one quote yields red, grey and green.
    q.sjw1 = 10.13, q.ssl1 = 2050;
    q.sjw2 = 10.14, q.ssl2 = 1000;
    q.sjw3 = 10.15, q.ssl3 = 300;
    q.sjw4 = 10.16, q.ssl4 = 99;
    q.sjw5 = 10.17, q.ssl5 = 100;
    q.bjw1 = 10.12, q.bsl1 = 5000;
    q.bjw2 = 10.11, q.bsl2 = 400;
    q.bjw3 = 10.00, q.bsl3 = 200;
    q.bjw4 = 9.99, q.bsl4 = 100;
    q.bjw5 = 9.98, q.bsl5 = 100;
    return q;
}

// The order screens on their own, loaded, not shown: what they show for what they are given.
class OrderPanelTest : public InvestorAppFixture {
protected:
    // Works for either order screen. The stock keys go in first because the title built from them
    // is checked as soon as the screen is returned. The caller sets the account beforehand if the
    // test depends on cash. The screen belongs to the returned pointer and goes away with it.
    template <typename Screen>
    std::unique_ptr<Screen> loaded()
    {
        putStock(QStringLiteral("sh600000"), QStringLiteral("浦发银行"));
        auto s = std::make_unique<Screen>();
        s->resize(320, 568);
        s->loadViewIfNeeded();
        return s;
    }
    // Gives a text that no label shows when the name is unknown, so a mistyped or removed label is
    // not mistaken for one that is empty, which is a valid result for a level without a price.
    static QString text(InvestorOrderScreen &s, const char *name)
    {
        QLabel *l = s.panelLabel(QString::fromLatin1(name));
        return l ? l->text() : QStringLiteral("<none>");
    }
};

// Feeds three quotes in turn to one and the same screen, so each also has to clear what the
// previous one left: the bid texts of the full book must be gone after the second quote, and the
// ask texts after the third.
TEST_F(OrderPanelTest, TheQuoteFillsTheBookAndTheDayFigures)
{
    accountWithCash(100000);
    auto screen = loaded<BuyStcokViewController>();
    EXPECT_EQ(text(*screen, "lbStockTitle"), QStringLiteral("买入:浦发银行 600000"));
    EXPECT_EQ(text(*screen, "lbCash"), QStringLiteral("您目前可用现在为10.00万元"));

    StockDomain emptyBids = fullBook();
    // Keeps the ask side and the day's figures of the full book and zeroes only the bids, since a
    // level counts as empty when its price is 0.
    emptyBids.bjw1 = emptyBids.bjw2 = emptyBids.bjw3 = emptyBids.bjw4 = emptyBids.bjw5 = 0;
    emptyBids.bsl1 = emptyBids.bsl2 = emptyBids.bsl3 = emptyBids.bsl4 = emptyBids.bsl5 = 0;
    StockDomain empty;
    empty.zrsp = 10.0;
    empty.zjcj = 10.0;
    empty.jrkp = 10.0;

    struct Case {
        const char *name;
        StockDomain quote;
        // The order matters and the compiler cannot catch a swap of two equal types: the sell
        // volume comes first and ends in lbNp, the buy volume second and ends in lbWp. Both are
        // cut to whole lots, 4567899 to 45678 and 1234500 to 12345.
        qint64 sellVolumes, buyVolumes;
        QMap<QString, QString> texts;
        QMap<QString, QColor> colours;
    };
    // With the lots B and S, lbWc is B - S and lbWb is that difference over B + S. The full book
    // gives 24 / 92 = 26.09%. Without bids it is -34 / 34 = -100.00%. With both sides empty the
    // divisor would be 0, and the panel has to show 0.00% in grey. The volume 123456789 is 1234567
    // lots, shown as 123.46万.
    const Case cases[] = {
        {"full book", fullBook(), 4567899, 1234500,
         {{"lbPrice", "10.12"}, {"lbSjw5", "10.17"}, {"lbSsl5", "1"}, {"lbSjw1", "10.13"}, {"lbSsl1", "20"},
          {"lbSsl4", "0"}, {"lbBjw1", "10.12"}, {"lbBsl1", "50"}, {"lbBjw3", "10.00"}, {"lbBjw5", "9.98"},
          {"lbZgcj", "10.30"}, {"lbZdcj", "9.80"}, {"lbJrkp", "10.05"}, {"lbZrsp", "10.00"},
          // B = 50+4+2+1+1 = 58, S = 20+10+3+0+1 = 34.
          {"lbWc", "24"}, {"lbWb", "26.09%"}, {"lbZs", "123.46万"}, {"lbJe", "9.88亿"},
          {"lbWp", "12345"}, {"lbNp", "45678"}},
         {{"lbPrice", kRed}, {"lbSjw1", kRed}, {"lbBjw3", kGrey}, {"lbBjw4", kGreen}, {"lbZdcj", kGreen},
          {"lbJrkp", kRed}, {"lbWc", kRed}, {"lbWb", kRed}}},
        {"empty bid side", emptyBids, 0, 0,
         {{"lbBjw1", ""}, {"lbBsl1", ""}, {"lbBjw5", ""}, {"lbSjw1", "10.13"}, {"lbWc", "-34"}, {"lbWb", "-100.00%"},
          {"lbWp", "0"}, {"lbNp", "0"}},
         {{"lbWc", kGreen}, {"lbWb", kGreen}}},
        {"all levels empty", empty, 99, 0,
         {{"lbSjw5", ""}, {"lbSsl5", ""}, {"lbBjw1", ""}, {"lbWc", "0"}, {"lbWb", "0.00%"}, {"lbZgcj", ""},
          {"lbZdcj", ""}, {"lbPrice", "10.00"}, {"lbNp", "0"}, {"lbZs", "0"}, {"lbJe", "0"}},
         {{"lbWc", kGrey}, {"lbWb", kGrey}, {"lbPrice", kGrey}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen->showQuotationData(c.quote, c.sellVolumes, c.buyVolumes);
        // A case lists only the labels it is about, so a label absent from its map is not checked
        // for that quote.
        for (auto it = c.texts.cbegin(); it != c.texts.cend(); ++it)
            EXPECT_EQ(text(*screen, qPrintable(it.key())), it.value()) << it.key().toStdString();
        for (auto it = c.colours.cbegin(); it != c.colours.cend(); ++it)
            EXPECT_EQ(colourOf(screen->panelLabel(it.key())), it.value()) << it.key().toStdString();
    }
    // The price came from the first quote only, the best ask.
    EXPECT_EQ(screen->tfPrice()->text(), QStringLiteral("10.13"));
    // Counted at the price filled in by the first quote: 100000 / 10.13 is 9871 shares, which
    // makes 98 whole lots. The later quotes, one of them without any ask, must not change it.
    EXPECT_EQ(text(*screen, "lbMaxBuyNum"), QStringLiteral("最大可买入9800股"));
}

// Each case gets a new screen, because the filling happens once per screen and a reused one would
// keep the first price.
TEST_F(OrderPanelTest, ThePriceIsFilledFromTheAskOrTheLastPriceOnce)
{
    accountWithCash(1000);
    struct Case {
        const char *name;
        double sjw1, zjcj;
        QString price, max;
    };
    // The quantities follow from the cash of 1000. At 10.13 it buys 98 shares, less than a lot,
    // hence 0. At 9.50 it buys 105, hence 100. Without an ask or a last price the field reads 0.00
    // and no quantity can be computed, which is shown as dashes and not as 0.
    for (const Case &c : {Case{"best ask", 10.13, 10.12, "10.13", "最大可买入0股"},
                          Case{"no ask: the last price", 0, 9.5, "9.50", "最大可买入100股"},
                          Case{"nothing traded", 0, 0, "0.00", "最大可买入----股"}}) {
        SCOPED_TRACE(c.name);
        auto screen = loaded<BuyStcokViewController>();
        StockDomain q;
        q.sjw1 = c.sjw1;
        q.zjcj = c.zjcj;
        screen->showQuotationData(q, 0, 0);
        EXPECT_EQ(screen->tfPrice()->text(), c.price);
        EXPECT_EQ(screen->panelLabel("lbMaxBuyNum")->text(), c.max);
        // Set even when the price came out as 0.00, so a real ask arriving later does not replace
        // that either. The quote with an ask of 20 below checks this for every case.
        EXPECT_TRUE(screen->isSetPrice());
        screen->tfPrice()->setText(QStringLiteral("8.88"));
        q.sjw1 = 20;
        screen->showQuotationData(q, 0, 0);
        EXPECT_EQ(screen->tfPrice()->text(), QStringLiteral("8.88")) << "a later quote keeps what was typed";
    }
    // The sale fills from the best bid, else the last price.
    auto sell = loaded<SellStockViewController>();
    // In this quote the best bid and the last price are both 10.12. Taking the bid away must
    // therefore leave the text as it is, where a screen that lacked the fallback would show 0.00.
    StockDomain q = fullBook();
    sell->showQuotationData(q, 0, 0);
    EXPECT_EQ(sell->tfPrice()->text(), QStringLiteral("10.12"));
    auto noBids = loaded<SellStockViewController>();
    q.bjw1 = 0;
    noBids->showQuotationData(q, 0, 0);
    EXPECT_EQ(noBids->tfPrice()->text(), QStringLiteral("10.12"));
    // No position has been put for this test, so there is nothing to sell and the label has to say
    // 0.
    EXPECT_EQ(noBids->panelLabel("lbMaxSellNum")->text(), QStringLiteral("您目前最大可卖出0股"));
}

TEST_F(OrderPanelTest, TheLargestQuantityIsInLotsTheCashBuys)
{
    struct Case {
        double cash, price;
        QString text;
    };
    // The quotient is cut to whole shares and then to whole lots: 1234 / 10 is 123 and gives 100,
    // while 999.99 / 10 is 99 and gives 0. A price of 0 or below shows dashes in place of a
    // division. For 1e12 / 0.01 the count stops at 2147483647, and cutting that to lots gives
    // 2147483600.
    for (const Case &c : {Case{1234.00, 10.00, "最大可买入100股"}, Case{999.99, 10.00, "最大可买入0股"},
                          Case{1000000, 10.13, "最大可买入98700股"}, Case{5000, 0, "最大可买入----股"},
                          Case{5000, -1, "最大可买入----股"},
                          // Beyond a 32-bit count the quotient stays at its largest.
                          Case{1e12, 0.01, "最大可买入2147483600股"}}) {
        SCOPED_TRACE(c.text.toStdString());
        accountWithCash(c.cash);
        auto screen = loaded<BuyStcokViewController>();
        screen->showCanBuyNumber(c.price);
        EXPECT_EQ(screen->panelLabel("lbMaxBuyNum")->text(), c.text);
    }
    // Ending the price field's editing computes it for the typed price (0 for none).
    accountWithCash(1234);
    auto screen = loaded<BuyStcokViewController>();
    screen->tfPrice()->setText(QStringLiteral("6.1"));
    // Called directly, as setText does not end the editing by itself. 1234 / 6.1 is 202 shares, so
    // two lots.
    screen->textFieldDoneEditing(screen->tfPrice());
    EXPECT_EQ(screen->panelLabel("lbMaxBuyNum")->text(), QStringLiteral("最大可买入200股"));
    screen->tfPrice()->clear();
    screen->textFieldDoneEditing(screen->tfPrice());
    EXPECT_EQ(screen->panelLabel("lbMaxBuyNum")->text(), QStringLiteral("最大可买入----股"));
}

// Asks the filter about single edits first, then types into the fields, so that both the rule and
// its connection to the line edits are covered.
TEST_F(OrderPanelTest, ThePriceFilterKeepsDigitsOnePointAndTwoDecimals)
{
    auto screen = loaded<BuyStcokViewController>();
    QLineEdit *price = screen->tfPrice();
    struct Case {
        const char *name;
        QString text;
        // The edit replaces the given number of characters from this position with the inserted
        // text, and the filter judges what would result. It is not enough to look at the inserted
        // character.
        int position, removed;
        QString insert;
        bool allowed;
    };
    // The results decide: "5" at position 1 of "12.34" makes "152.34" and passes, at position 3 it
    // makes "12.534" with three decimals and fails. A point at position 1 of "1234" would make
    // "1.234" and fails as well. Replacing the two decimals by "5" leaves "12.5". The return key
    // passes although it is no digit, because it ends the editing.
    for (const Case &c : {Case{"a first decimal", "12.3", 4, 0, "4", true},
                          Case{"a third decimal", "12.34", 5, 0, "5", false},
                          Case{"a second point", "12.3", 2, 0, ".", false},
                          Case{"a first point", "12", 2, 0, ".", true},
                          Case{"a digit before the point", "12.34", 1, 0, "5", true},
                          Case{"a digit just after the point of two decimals", "12.34", 3, 0, "5", false},
                          Case{"a point before three digits", "1234", 1, 0, ".", false},
                          Case{"deleting a decimal", "12.34", 4, 1, "", true},
                          Case{"deleting everything", "12.34", 0, 5, "", true},
                          Case{"the return key", "12", 2, 0, "\n", true},
                          Case{"a letter", "12", 2, 0, "a", false},
                          Case{"a minus", "", 0, 0, "-", false},
                          Case{"replacing the selection", "12.34", 3, 2, "5", true}}) {
        SCOPED_TRACE(c.name);
        price->setText(c.text);
        EXPECT_EQ(screen->shouldChangeCharacters(price, c.position, c.removed, c.insert), c.allowed);
    }
    // Typed on the desktop keyboard.
    price->clear();
    price->setFocus();
    // Refused keys are dropped one by one and typing goes on after them: the minus, the third
    // decimal 5 and the letter disappear, and the digits between them stay.
    qmxtest::typeText(price, QStringLiteral("-12.345a"));
    EXPECT_EQ(price->text(), QStringLiteral("12.34"));
    screen->tfStockNumber()->clear();
    qmxtest::typeText(screen->tfStockNumber(), QStringLiteral("-1.5e3"));
    EXPECT_EQ(screen->tfStockNumber()->text(), QStringLiteral("153")) << "the quantity takes digits only";
}

// The fields ask for the keys they take: the quantity for digits only, the price for a number
// with a point.
TEST_F(OrderPanelTest, TheFieldsAskForTheNumberPads)
{
    auto screen = loaded<BuyStcokViewController>();
    // The hints serve the platform's own input method, while padFor tells which pad the built-in
    // soft keyboard brings up. Both are checked, so that the two kinds of input agree on what a
    // field takes.
    EXPECT_TRUE(screen->tfStockNumber()->inputMethodHints() & Qt::ImhDigitsOnly);
    EXPECT_TRUE(screen->tfPrice()->inputMethodHints() & Qt::ImhFormattedNumbersOnly);
    EXPECT_EQ(ui::SoftKeyboard::padFor(screen->tfStockNumber()), ui::SoftKeyboard::Pad::Digits);
    EXPECT_EQ(ui::SoftKeyboard::padFor(screen->tfPrice()), ui::SoftKeyboard::Pad::Decimal);
}

// A reply that holds no usable quote for the screen's own code must leave the last figures
// standing. One that holds a quote with texts or gaps is shown, with numbers read from the texts
// and missing volumes taken as 0.
TEST_F(OrderPanelTest, BadQuoteRepliesLeaveThePanelOrReadAsZero)
{
    auto screen = loaded<BuyStcokViewController>();
    // Sets the figures that the refused replies must not disturb: an ask of 10.13 and, from 200
    // shares bought, an lbWp of 2.
    screen->showQuotationData(fullBook(), 300, 200);
    struct Case {
        const char *name;
        QVariant reply;
        QString sjw1, wp;
    };
    const QVariantMap textBook{{"sjw1", "10.50"}, {"ssl1", "300"}, {"bjw1", QVariant()}, {"bsl1", QVariant()},
                               {"zrsp", "10"}, {"zjcj", "10.4"}};
    // The cases share one screen and their order counts. The first three expect the figures from
    // before the loop, and only the last replaces them. It also has to stay last because the
    // checks after the loop read its result.
    for (const Case &c : {Case{"an array", QVariantList{QVariantMap{{"sh600000", QVariantMap{}}}}, "10.13", "2"},
                          Case{"no quote for the code", QVariantMap{{"sz000001", QVariantMap{{"sjw1", 1}}}}, "10.13", "2"},
                          Case{"the quote is a text", QVariantMap{{"sh600000", "10.5"}}, "10.13", "2"},
                          Case{"texts and nulls, no volumes", QVariantMap{{"sh600000", textBook}}, "10.50", "0"}}) {
        SCOPED_TRACE(c.name);
        screen->detailHttpFinish(c.reply);
        EXPECT_EQ(screen->panelLabel("lbSjw1")->text(), c.sjw1);
        EXPECT_EQ(screen->panelLabel("lbWp")->text(), c.wp);
    }
    EXPECT_EQ(screen->panelLabel("lbBjw1")->text(), QString()) << "a null price is an empty level";
    EXPECT_EQ(screen->panelLabel("lbSsl1")->text(), QStringLiteral("3"));
}

TEST_F(OrderPanelTest, ATouchOnTheTouchViewReachesOnlyADelegateThatListens)
{
    // Overrides nothing, so it relies on the default handler of InvestorTouchDelegate. A delegate
    // is free to ignore touches.
    struct Deaf : InvestorTouchDelegate {};
    struct Listening : InvestorTouchDelegate {
        int touches = 0;
        void investorTouchesBegan(QMouseEvent *) override { ++touches; }
    };
    InvestorTouchView view;
    view.resize(100, 100);
    qmxtest::tap(&view); // no delegate
    Deaf deaf;
    view.setDelegate(&deaf);
    qmxtest::tap(&view);
    Listening listening;
    view.setDelegate(&listening);
    qmxtest::tap(&view);
    // Three taps were made, but only the last came while this delegate was set.
    EXPECT_EQ(listening.touches, 1);
}

// ---- in the running program ---------------------------------------------------------------------

class TradingScreensTest : public InvestorAppFixture {};

// Opened without the game's home (the account not yet in the game's cache), the buy screen asks
// for the account and tells the cash the stand-in holds, not 0.
TEST_F(TradingScreensTest, OpenedDirectlyTheBuyScreenTellsTheAccountsCash)
{
    // The cache is shared by the whole process, so an account left there would hide whether the
    // screen asks for one itself.
    InvestorCache::getInvestorCache().setStockAccount(nullptr);
    ASSERT_FALSE(InvestorCache::getInvestorCache().stockAccount());
    putStock(QStringLiteral("sh600000"), QStringLiteral("浦发银行"));
    auto *screen = openScreen<BuyStcokViewController>("BuyStcokViewController");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(qmxtest::waitFor([] { return InvestorCache::getInvestorCache().stockAccount() != nullptr; }));
    const double cash = InvestorCache::getInvestorCache().stockAccount()->cash;
    EXPECT_GT(cash, 0);
    // The fraction is cut off before formatting, so 1234.56 would be formatted as 1234. The cash
    // is never shown higher than it is.
    EXPECT_EQ(screen->panelLabel(QStringLiteral("lbCash"))->text(),
              QStringLiteral("您目前可用现在为%1元").arg(CommonUtil::formatDateForLong(qint64(std::trunc(cash)))));
    // The largest quantity counts that cash at the price filled in.
    const auto counted = [screen, cash] {
        const double price = screen->tfPrice()->text().toDouble();
        // Evaluated from left to right in whole numbers: 9871 / 100 * 100 is 9800. The account and
        // the quote arrive in separate replies, so the label may need both before this holds.
        return price > 0 && screen->panelLabel("lbMaxBuyNum")->text() == QStringLiteral("最大可买入%1股").arg(int(cash / price) / 100 * 100);
    };
    EXPECT_TRUE(qmxtest::waitFor(counted)) << screen->panelLabel("lbMaxBuyNum")->text().toStdString();
}

// The price is checked before the quantity, and the first failed check shows its toast and keeps
// the order from being sent. Buying requires multiples of 100, whereas selling accepts 150. A
// quantity of 0 has its own toast when buying but shares the one for an empty field when selling.
TEST_F(TradingScreensTest, OrderChecksComeInOrderAndAValidOrderGoesAsTyped)
{
    accountWithCash(100000);
    struct Case {
        const char *name;
        bool buy;
        QString price, quantity, toast; // an empty toast: the order goes
    };
    const Case cases[] = {
        {"buy: no price", true, "", "100", "请输入买入股票的价格!"},
        {"buy: price 0", true, "0.00", "100", "请输入买入股票的价格!"},
        {"buy: no quantity", true, "10.5", "", "请输入买入股票的股数!"},
        {"buy: quantity 0", true, "10.5", "0", "请输入买入股票数量"},
        {"buy: not whole lots", true, "10.5", "150", "买入股票的股数为100的倍数,请输入100的倍数"},
        {"buy: whole lots", true, "10.5", "200", ""},
        {"sell: no price", false, "", "100", "请输入卖出股票的价格!"},
        {"sell: no quantity", false, "10.5", "", "请输入卖出股票的股数!"},
        {"sell: quantity 0", false, "10.5", "0", "请输入卖出股票的股数!"},
        {"sell: any quantity", false, "10.5", "150", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        putStock(QStringLiteral("sh600000"), QStringLiteral("浦发银行"));
        auto stock = std::make_shared<StockList>();
        stock->fullcode = QStringLiteral("sh600000");
        // The sale needs a position to sell from, and its creation time is what the order sends
        // back as "time". The buy cases get it too, but their request is not checked for it.
        stock->stockNum = 1000;
        stock->createTime = QStringLiteral("20260301093000");
        investorgame::putStockInfo(stock);
        // Held: the order's reply would otherwise take the screen away before the next check.
        standin().setReply(c.buy ? QStringLiteral("buyStock") : QStringLiteral("sellStock"),
                           QVariantMap{{"success", true}, {"message", "ok"}}, 200, 3000);
        // The two branches have different pointer types with a common base, so the conditional
        // expression compiles only if one of them is cast to that base.
        auto *screen = c.buy ? static_cast<InvestorOrderScreen *>(openScreen<BuyStcokViewController>("BuyStcokViewController"))
                             : openScreen<SellStockViewController>("SellStockViewController");
        ASSERT_TRUE(screen);
        const QString op = c.buy ? QStringLiteral("buyStock") : QStringLiteral("sellStock");
        // The progress display takes the touches while the quote loads.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->isProgressLoging(); }, 10000));
        // Typed only after the quote is in, because the first quote fills the price field and
        // would overwrite an earlier text.
        screen->tfPrice()->setText(c.price);
        screen->tfStockNumber()->setText(c.quantity);
        const StandinRequest sent = tapOrder(screen->orderButton(), op, c.toast);
        if (c.toast.isEmpty()) {
            // The fields go out exactly as typed: "10.5" is not turned into "10.50".
            EXPECT_EQ(sent.field("price"), c.price);
            EXPECT_EQ(sent.field("stockNum"), c.quantity);
            EXPECT_EQ(sent.field("fullcode"), QStringLiteral("sh600000"));
            EXPECT_EQ(sent.field("accountId"), QStringLiteral("77"));
            EXPECT_EQ(sent.field("userId"), userId);
            if (!c.buy) {
                EXPECT_EQ(sent.field("time"), QStringLiteral("20260301093000"));
            }
        }
        // Popping without animation and finishing the transition leaves the navigation ready for
        // the next case. The held reply is cleared too, so that it cannot answer a request made
        // later.
        nav()->popViewController(false);
        nav()->finishTransition();
        standin().clearReply(op);
    }
}

// Passes replies straight to orderFinish, with no request involved. Whatever the reply, the key
// comes back, one alert with one button appears, and that button leads back.
TEST_F(TradingScreensTest, EveryOrderReplyEndsInTheAlertThatGoesBack)
{
    struct Case {
        const char *name;
        bool buy;
        QVariant reply;
        QString message;
        double cashAfter;
    };
    // The cached cash changes only when a purchase succeeded and "cash" can be read as a number,
    // be it a number or a text such as "1234.5". A refusal keeps 5000 even if the reply carries
    // cash, and so does a sale. A missing message is empty after a success and becomes 交易失败
    // otherwise. The text "false" counts as a refusal.
    const Case cases[] = {
        {"bought", true, QVariantMap{{"success", true}, {"message", "买入委托成功，已成交"}, {"cash", 3980.5}}, "买入委托成功，已成交", 3980.5},
        {"bought, cash as a number text", true, QVariantMap{{"success", true}, {"cash", "1234.5"}}, "", 1234.5},
        {"bought, cash not a number", true, QVariantMap{{"success", true}, {"cash", "abc"}}, "", 5000},
        {"refused with a message", true, QVariantMap{{"success", false}, {"message", "可用资金不足"}, {"cash", 1}}, "可用资金不足", 5000},
        {"refused without one", true, QVariantMap{{"success", false}}, "交易失败", 5000},
        {"an array", true, QVariantList{1, 2}, "交易失败", 5000},
        {"sold without a message", false, QVariantMap{{"success", true}, {"cash", 1}}, "", 5000},
        {"sale refused without one", false, QVariantMap{{"success", "false"}}, "交易失败", 5000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        accountWithCash(5000);
        putStock(QStringLiteral("sh600000"), QStringLiteral("浦发银行"));
        auto *screen = c.buy ? static_cast<InvestorOrderScreen *>(openScreen<BuyStcokViewController>("BuyStcokViewController"))
                             : openScreen<SellStockViewController>("SellStockViewController");
        ASSERT_TRUE(screen);
        // Puts the key in the state it has while an order is on its way. Without this the check
        // that it is enabled again would prove nothing.
        screen->orderButton()->setEnabled(false);
        screen->orderFinish(c.reply);
        EXPECT_TRUE(screen->orderButton()->isEnabled());
        EXPECT_DOUBLE_EQ(InvestorCache::getInvestorCache().stockAccount()->cash, c.cashAfter);
        ui::AlertView *alert = alertOn(window());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.buy ? QStringLiteral("买入股票") : QStringLiteral("卖出股票"));
        EXPECT_EQ(alert->message(), c.message);
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("确定"));
        qmxtest::tap(alert->buttonAtIndex(0));
        ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QLatin1String("QMXBaseViewController"); }));
        nav()->finishTransition();
        // Going back through the alert has to remove the stock's three keys, or the next screen to
        // read them would take up this stock.
        EXPECT_FALSE(investorgame::contains(investorgame::Fullcode));
        EXPECT_FALSE(investorgame::contains(investorgame::StockName));
        EXPECT_FALSE(investorgame::contains(investorgame::Dm));
        qmxtest::waitFor([] { return false; }, 50); // the alert's fade
    }
}

TEST_F(TradingScreensTest, AFailedOrderReenablesTheKeyWithoutAnAlert)
{
    accountWithCash(100000);
    putStock(QStringLiteral("sh600000"), QStringLiteral("浦发银行"));
    auto *screen = openScreen<BuyStcokViewController>("BuyStcokViewController");
    ASSERT_TRUE(screen);
    // The panel must have its quote before the network is disturbed. Otherwise the failure of the
    // quote request would bring up the same toast as the order's.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->panelLabel("lbSjw1")->text().isEmpty(); }, 10000));
    screen->tfStockNumber()->setText(QStringLiteral("100"));

    struct Case {
        const char *name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a time-out", [&] {
             // The reply is held for far longer than the 300 of the time-out, so the request ends
             // by the time-out and not by an answer.
             HttpQueue::shared().setTimeout(300);
             standin().setReply(QStringLiteral("buyStock"), QVariantMap{{"success", true}}, 200, 120000);
         }},
        {"a refused connection", [&] { pointBaseUrlsAt(1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearToasts();
        c.arrange();
        qmxtest::tap(screen->orderButton());
        // The key is disabled from the tap until the request ends, which keeps a second tap from
        // sending the same order again.
        EXPECT_FALSE(screen->orderButton()->isEnabled());
        ASSERT_TRUE(qmxtest::waitFor([&] { return screen->orderButton()->isEnabled(); }, 10000));
        EXPECT_TRUE(toasts().contains(QStringLiteral("获取数据失败，网络不给力!")));
        EXPECT_EQ(alertOn(window()), nullptr);
        EXPECT_EQ(topName(), QStringLiteral("BuyStcokViewController"));
        // Restores the address and the normal reply inside the loop, so that the next case begins
        // with a working connection.
        pointBaseUrlsAt(standin().httpPort());
        standin().clearReply(QStringLiteral("buyStock"));
    }
}

TEST_F(TradingScreensTest, AClosedMarketGetsOneQuotePerAppearance)
{
    putStock(QStringLiteral("sh600000"), QStringLiteral("浦发银行"));
    // Counted before the screen opens. The checks compare with this number, so requests made
    // earlier do not disturb them.
    const int before = standin().requestCount(QStringLiteral("fullcodes"));
    auto *screen = openScreen<BuyStcokViewController>("BuyStcokViewController");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("fullcodes")) == before + 1; }, 10000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->isTimerRunning(); }, 10000));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("fullcodes")).field("detailCode"), QStringLiteral("sh600000"));
    EXPECT_FALSE(screen->panelLabel("lbSjw1")->text().isEmpty());
    EXPECT_FALSE(screen->panelLabel("lbWp")->text().isEmpty());
    // Four polling periods of five seconds on the test clock. The short real wait afterwards gives
    // a request that was wrongly sent the time to be counted.
    device->clock->advance(20);
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(QStringLiteral("fullcodes")), before + 1);

    // Back from a chart page: the next appearance asks once more, and the typed price stays.
    screen->tfPrice()->setText(QStringLiteral("9.99"));
    qmxtest::tap(screen->findChild<QPushButton *>("btnKline"));
    nav()->finishTransition();
    ASSERT_EQ(topName(), QStringLiteral("InvestorShowQuotationPicture"));
    nav()->popViewController(false);
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("fullcodes")) >= before + 2; }, 10000));
    qmxtest::wait(100);
    // The buy screen remembers across appearances that its price was set. The sell screen behaves
    // differently and fills it in again, see the open market test.
    EXPECT_EQ(screen->tfPrice()->text(), QStringLiteral("9.99"));
    // A reply without "isRun" is a closed market too.
    screen->startTimer();
    screen->detailHttpFinish(QVariantMap{});
    EXPECT_FALSE(screen->isTimerRunning());
}

class OpenMarketTradingTest : public InvestorAppFixture {
protected:
    // With the market open, a quote reply must leave the timer running. In TradingScreensTest,
    // which does not override this, the first reply stops it.
    bool marketOpen() const override { return true; }
};

TEST_F(OpenMarketTradingTest, AnOpenMarketIsPolledEveryFiveSecondsUntilTheScreenLeaves)
{
    putStock(QStringLiteral("sh600000"), QStringLiteral("浦发银行"));
    auto *screen = openScreen<SellStockViewController>("SellStockViewController");
    ASSERT_TRUE(screen);
    const auto count = [this] { return standin().requestCount(QStringLiteral("fullcodes")); };
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->panelLabel("lbSjw1")->text().isEmpty(); }, 10000));
    EXPECT_TRUE(screen->isTimerRunning());
    const int first = count();
    // Stops just short of the period and then completes it, 4.9 + 0.1 = 5.0, which pins the
    // interval from both sides.
    device->clock->advance(4.9);
    qmxtest::wait(50);
    EXPECT_EQ(count(), first);
    device->clock->advance(0.1);
    EXPECT_TRUE(qmxtest::waitFor([&] { return count() == first + 1; }, 10000));
    // The polled request has to finish before the address changes, so that the failures counted
    // below belong to the new ticks.
    EXPECT_TRUE(qmxtest::waitFor([&] { return !screen->isProgressLoging(); }, 10000));

    // A failing network: the toast each time, the polling goes on.
    pointBaseUrlsAt(1);
    // Two rounds are needed: the second toast shows that the timer survived the first failure and
    // sent another request. The toasts are cleared each time so that an old one cannot satisfy the
    // wait.
    for (int tick = 0; tick < 2; ++tick) {
        clearToasts();
        device->clock->advance(5.0);
        EXPECT_TRUE(qmxtest::waitFor([] { return toasts().contains(QStringLiteral("获取数据失败，网络不给力!")); }, 10000));
        EXPECT_TRUE(screen->isTimerRunning());
    }
    pointBaseUrlsAt(standin().httpPort());

    // A sale fills the price in again at every appearance.
    screen->tfPrice()->setText(QStringLiteral("1.00"));
    qmxtest::tap(screen->findChild<QPushButton *>("btnShareTime"));
    nav()->finishTransition();
    ASSERT_EQ(topName(), QStringLiteral("InvestorShowQuotationPicture"));
    EXPECT_FALSE(screen->isTimerRunning()) << "leaving stops the polling";
    nav()->popViewController(false);
    nav()->finishTransition();
    EXPECT_TRUE(qmxtest::waitFor([&] { return screen->tfPrice()->text() != QLatin1String("1.00"); }, 10000));
    EXPECT_TRUE(screen->isTimerRunning());
    QPointer<SellStockViewController> gone(screen);
    qmxtest::tap(screen->findChild<QPushButton *>("backButton"));
    nav()->finishTransition();
    EXPECT_NE(topName(), QStringLiteral("SellStockViewController"));
    // Leaves are checked by the request count: ten more seconds would make two polls, and none may
    // arrive once the screen has gone.
    const int after = count();
    device->clock->advance(10);
    qmxtest::wait(50);
    EXPECT_EQ(count(), after);
}

// Follows one stock through a filled purchase, a waiting purchase and a partial sale. It compares
// the screens, the cache and the game behind the server at each stage, so the steps build on each
// other and cannot be reordered.
TEST_F(OpenMarketTradingTest, BuyingAndSellingAgainstTheStandin)
{
    cacheOwnAccount();
    const double cashBefore = InvestorCache::getInvestorCache().stockAccount()->cash;
    auto *hub = openScreen<TradingStockViewController>("TradingStockViewController");
    ASSERT_TRUE(hub);
    ASSERT_TRUE(qmxtest::waitFor([&] { return hub->tvTradingStock()->numberOfRowsInSection(0) > 0; }, 10000));
    const int heldBefore = hub->tvTradingStock()->numberOfRowsInSection(0);

    // A stock that the player does not hold, picked on the stock keyboard.
    StockInformation picked;
    picked.fdm = QStringLiteral("sh600000");
    picked.dm = QStringLiteral("600000");
    picked.jc = QStringLiteral("浦发银行");
    // The row count is expected to grow by exactly one later, which holds only if this stock is
    // not among the holdings already.
    for (const auto &s : InvestorCache::getInvestorCache().stockArray())
        ASSERT_NE(s->fullcode, picked.fdm) << "the seed changed: pick another stock";
    hub->keyboardSelectStock(picked, 0);
    nav()->finishTransition();
    auto *buy = qobject_cast<BuyStcokViewController *>(nav()->topViewController());
    ASSERT_TRUE(buy);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !buy->tfPrice()->text().isEmpty(); }, 10000));
    // Read from the field before the order is made, since the expected cost and the low price
    // further down are both derived from it.
    const double askPrice = buy->tfPrice()->text().toDouble();
    buy->tfStockNumber()->setText(QStringLiteral("200"));
    qmxtest::tap(buy->orderButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return alertOn(window()) != nullptr; }, 10000));
    EXPECT_EQ(alertOn(window())->message(), QStringLiteral("买入委托成功，已成交"));
    const double cashAfter = InvestorCache::getInvestorCache().stockAccount()->cash;
    // The purchase costs shares times price with nothing added. The tolerance is just above one
    // cent, enough for an amount rounded to cents.
    EXPECT_NEAR(cashAfter, cashBefore - 200 * askPrice, 0.011);
    qmxtest::tap(alertOn(window())->buttonAtIndex(0));
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QLatin1String("TradingStockViewController"); }));
    nav()->finishTransition();
    ASSERT_TRUE(qmxtest::waitFor([&] { return hub->tvTradingStock()->numberOfRowsInSection(0) == heldBefore + 1; }, 10000));
    int row = -1;
    // The table shows the holdings in the order of the cached array, so the index found here is
    // also the row in the table. It is used again for the sale and for the final count.
    for (int i = 0; i < InvestorCache::getInvestorCache().stockArray().size(); ++i)
        if (InvestorCache::getInvestorCache().stockArray().at(i)->fullcode == picked.fdm)
            row = i;
    ASSERT_GE(row, 0);
    ui::TableViewCell *cell = hub->tvTradingStock()->cellForRowAtIndexPath(ui::IndexPath(0, row));
    ASSERT_TRUE(cell);
    EXPECT_EQ(qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 1))->text(), QStringLiteral("浦发银行"));
    EXPECT_EQ(qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), 2))->text(), QStringLiteral("200(股)"));

    // A low buy waits, its cash frozen.
    qmxtest::tap(qobject_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 3)));
    nav()->finishTransition();
    buy = qobject_cast<BuyStcokViewController *>(nav()->topViewController());
    ASSERT_TRUE(buy);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !buy->tfPrice()->text().isEmpty(); }, 10000));
    // A fifth below the ask, so no seller meets it and the order waits. It is formatted with two
    // decimals, the most that the price field accepts.
    buy->tfPrice()->setText(QString::asprintf("%.2f", askPrice * 0.8));
    buy->tfStockNumber()->setText(QStringLiteral("100"));
    qmxtest::tap(buy->orderButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return alertOn(window()) != nullptr; }, 10000));
    EXPECT_EQ(alertOn(window())->message(), QStringLiteral("买入委托成功，等待成交"));
    qmxtest::tap(alertOn(window())->buttonAtIndex(0));
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QLatin1String("TradingStockViewController"); }));
    nav()->finishTransition();

    // Selling part of it at the bid fills.
    cell = hub->tvTradingStock()->cellForRowAtIndexPath(ui::IndexPath(0, row));
    qmxtest::tap(qobject_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 4)));
    nav()->finishTransition();
    auto *sell = qobject_cast<SellStockViewController *>(nav()->topViewController());
    ASSERT_TRUE(sell);
    // The 100 shares of the waiting order are not owned yet, so only the 200 bought count as
    // sellable.
    EXPECT_EQ(sell->panelLabel("lbMaxSellNum")->text(), QStringLiteral("您目前最大可卖出200股"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !sell->tfPrice()->text().isEmpty(); }, 10000));
    sell->tfStockNumber()->setText(QStringLiteral("50"));
    qmxtest::tap(sell->orderButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return alertOn(window()) != nullptr; }, 10000));
    EXPECT_EQ(alertOn(window())->message(), QStringLiteral("卖出委托成功，已成交"));
    qmxtest::tap(alertOn(window())->buttonAtIndex(0));
    ASSERT_TRUE(qmxtest::waitFor([&] { return topName() == QLatin1String("TradingStockViewController"); }));
    nav()->finishTransition();
    EXPECT_TRUE(investorgame::contains(investorgame::StockInfo)) << "the position stays in the dictionary";
    EXPECT_FALSE(investorgame::contains(investorgame::Fullcode));
    ASSERT_TRUE(qmxtest::waitFor([&] {
        const auto &stocks = InvestorCache::getInvestorCache().stockArray();
        // 200 bought less 50 sold makes 150, and the waiting 100 stay out of it. The size is
        // tested first because the array is replaced by a reply and may be shorter than the row at
        // that moment.
        return row < stocks.size() && stocks.at(row)->stockNum == 150;
    }, 10000));

    const auto orders = game->ordersOf(userId);
    ASSERT_GE(orders.size(), 3);
    // Only the last three are compared, as the player may have older orders. Binding the temporary
    // from mid() to a const reference keeps it alive until the end of the test.
    const auto &last3 = orders.mid(orders.size() - 3);
    EXPECT_TRUE(last3.at(0).buy && last3.at(0).filled && last3.at(0).stockNum == 200);
    EXPECT_TRUE(last3.at(1).buy && !last3.at(1).filled && last3.at(1).stockNum == 100);
    EXPECT_TRUE(!last3.at(2).buy && last3.at(2).filled && last3.at(2).stockNum == 50);

    // The home shows the new holding.
    const QVariant home = ask(QStringLiteral("getAllWithMe"), userId);
    bool found = false;
    for (const QVariant &v : home.toMap().value(QStringLiteral("stockList")).toList())
        found = found || (v.toMap().value("fullcode") == picked.fdm && v.toMap().value("stockNum").toLongLong() == 150);
    EXPECT_TRUE(found);
}

TEST_F(TradingScreensTest, TheHubListsTheHoldingsAndHandsTheStockOn)
{
    auto *hub = openScreen<TradingStockViewController>("TradingStockViewController");
    ASSERT_TRUE(hub);
    const auto rows = [hub] { return hub->tvTradingStock()->numberOfRowsInSection(0); };
    // The hub's own first reply has to be in before other holdings are handed to it below.
    // Arriving later, it would replace them.
    ASSERT_TRUE(qmxtest::waitFor([&] { return rows() > 0; }, 10000));
    EXPECT_EQ(hub->heightForRowAtIndexPath(hub->tvTradingStock(), ui::IndexPath(0, 0)), 60);

    const auto position = [](const char *code, const char *name, qint64 shares) {
        return QVariantMap{{"fullcode", code}, {"stockName", name}, {"stockNum", shares}, {"createTime", "20260302100000"}};
    };
    // From here the holdings are made up: 12500 shares appear as 1.25万 while 300 stay a plain
    // number. The codes end up in one string, each with "s_" before it and a comma after it,
    // including the last.
    hub->myOrderFinish(QVariantMap{{"stockList", QVariantList{position("sh600036", "招商银行", 12500),
                                                              position("sz000002", "万科A", 300)}}});
    ASSERT_EQ(rows(), 2);
    const auto cellText = [&](int row, int tag) {
        ui::TableViewCell *cell = hub->tvTradingStock()->cellForRowAtIndexPath(ui::IndexPath(0, row));
        return qobject_cast<QLabel *>(ui::viewWithTag(cell->contentView(), tag))->text();
    };
    EXPECT_EQ(cellText(0, 1), QStringLiteral("招商银行"));
    EXPECT_EQ(cellText(0, 2), QStringLiteral("1.25万(股)"));
    EXPECT_EQ(cellText(1, 2), QStringLiteral("300(股)"));
    EXPECT_EQ(InvestorCache::getInvestorCache().allStockString(), QStringLiteral("s_sh600036,s_sz000002,"));
    // A reply without "stockList" changes nothing; an empty one empties the list and the keys.
    hub->myOrderFinish(QVariantMap{{"success", true}});
    hub->myOrderFinish(QVariantList{});
    EXPECT_EQ(rows(), 2);

    // Sell: the row's stock and the position.
    ui::TableViewCell *cell = hub->tvTradingStock()->cellForRowAtIndexPath(ui::IndexPath(0, 1));
    qmxtest::tap(qobject_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 4)));
    nav()->finishTransition();
    ASSERT_EQ(topName(), QStringLiteral("SellStockViewController"));
    EXPECT_EQ(investorgame::text(investorgame::Fullcode), QStringLiteral("sz000002"));
    EXPECT_EQ(investorgame::text(investorgame::StockName), QStringLiteral("万科A"));
    EXPECT_EQ(investorgame::text(investorgame::Dm), QStringLiteral("000002"));
    ASSERT_TRUE(investorgame::stockInfo());
    EXPECT_EQ(investorgame::stockInfo()->stockNum, 300);
    // Back: the stock's keys go, and the hub asks again.
    const int asked = standin().requestCount(QStringLiteral("getMyOrder"));
    qobject_cast<InvestorOrderScreen *>(nav()->topViewController())->backAction();
    nav()->finishTransition();
    ASSERT_EQ(topName(), QStringLiteral("TradingStockViewController"));
    EXPECT_FALSE(investorgame::contains(investorgame::Fullcode));
    EXPECT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(QStringLiteral("getMyOrder")) == asked + 1; }, 10000));
    ASSERT_TRUE(qmxtest::waitFor([&] { return rows() > 2; }, 10000)) << "the stand-in's holdings again";

    // An empty list is a real answer, unlike a reply without the list, and clears the rows and the
    // code string alike.
    hub->myOrderFinish(QVariantMap{{"stockList", QVariantList{}}});
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(InvestorCache::getInvestorCache().allStockString(), QString());

    // The stock keyboard: made once, voice picks and closing on a pick.
    hub->buyStockAction();
    ASSERT_TRUE(hub->keyboard());
    EXPECT_TRUE(hub->keyboard()->isSpeakSkip());
    EXPECT_TRUE(hub->keyboard()->isClickOkDimiss());
}

TEST_F(TradingScreensTest, TheHubShowsNothingOfAnotherPlayer)
{
    auto *hub = openScreen<TradingStockViewController>("TradingStockViewController");
    ASSERT_TRUE(hub);
    // The first player's holdings must be loaded and cached before the switch, otherwise an empty
    // list for the second player would prove nothing.
    ASSERT_TRUE(qmxtest::waitFor([&] { return hub->tvTradingStock()->numberOfRowsInSection(0) > 0; }, 10000));
    nav()->popViewController(false);
    nav()->finishTransition();
    // Someone else signs in; until the first reply the list is empty.
    signInAs(AccountStore::NewDemoAccount);
    // Held back so that the row count below is read before any answer for the new player, when
    // only left-over holdings could fill the table.
    standin().setReply(QStringLiteral("getMyOrder"), QVariantMap{{"success", true}, {"stockList", QVariantList{}}}, 200, 3000);
    hub = openScreen<TradingStockViewController>("TradingStockViewController");
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->tvTradingStock()->numberOfRowsInSection(0), 0);
    standin().clearReply(QStringLiteral("getMyOrder"));
}

// The flag alone picks the chart and the title, even for a code that is refused. In that case the
// chart is there, but its code stays empty and nothing is loaded.
TEST_F(TradingScreensTest, TheChartPageShowsEitherChartOfAValidCode)
{
    struct Case {
        const char *name;
        QString code;
        bool kline;
        QString title;
        bool loads;
    };
    // The whole text has to be a stock code. "sh600000\n9" begins with a valid one and is still
    // refused because of what follows it, and "sh60000a" has a letter among the digits.
    for (const Case &c : {Case{"K-line", "sh600000", true, "K线图", true}, Case{"intraday", "sz000002", false, "分时图", true},
                          Case{"a code with a line break", "sh600000\n9", true, "K线图", false},
                          Case{"a code that is no stock code", "sh60000a", false, "分时图", false}}) {
        SCOPED_TRACE(c.name);
        investorgame::put(investorgame::Fullcode, c.code);
        investorgame::putFlag(investorgame::IsShowKline, c.kline);
        auto *page = openScreen<InvestorShowQuotationPicture>("InvestorShowQuotationPicture");
        ASSERT_TRUE(page);
        EXPECT_EQ(page->lbTitle()->text(), c.title);
        EXPECT_EQ(bool(page->klinePage()), c.kline);
        EXPECT_EQ(bool(page->shareTimePage()), !c.kline);
        // Exactly one of the two charts exists, so the expression never picks a null page. Both
        // are placed alike, below the 64 points at the top and across the full width.
        QWidget *chart = c.kline ? static_cast<QWidget *>(page->klinePage()) : page->shareTimePage();
        EXPECT_EQ(chart->pos(), QPoint(0, 64));
        EXPECT_EQ(chart->width(), 320);
        EXPECT_GT(chart->height(), 300);
        const QString loaded = c.kline ? page->klinePage()->fullcode() : page->shareTimePage()->fullcode();
        EXPECT_EQ(loaded, c.loads ? c.code : QString());
        EXPECT_TRUE(investorgame::contains(investorgame::Fullcode)) << "read, not removed";
        EXPECT_TRUE(investorgame::contains(investorgame::IsShowKline));
        // Only a valid code starts a request, so only then is there a progress display to wait
        // for.
        if (c.loads) {
            EXPECT_TRUE(qmxtest::waitFor([&] { return !page->isProgressLoging(); }, 10000));
        }
        if (!c.kline) {
            QPointer<ShareTimePage> intraday(page->shareTimePage());
            // Called directly to see that leaving the page stops the intraday chart's timer, while
            // the chart still exists and can be asked.
            page->viewWillDisappear(false);
            EXPECT_FALSE(intraday->isTimerRunning());
        }
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}


// Walks from the hub to both order screens and on to the chart, taking a picture of each. Along
// the way it checks the layout with the soft keyboard up.
TEST_F(TradingScreensTest, ScreenshotsOfTheHubTheOrdersAndTheChart)
{
    cacheOwnAccount();
    window()->show();
    auto *hub = openScreen<TradingStockViewController>("TradingStockViewController");
    ASSERT_TRUE(hub);
    ASSERT_TRUE(qmxtest::waitFor([&] { return hub->tvTradingStock()->numberOfRowsInSection(0) > 0; }, 10000));
    qmxtest::screenshot(window(), "investor-trading-hub");

    ui::TableViewCell *cell = hub->tvTradingStock()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_TRUE(cell);
    qmxtest::tap(qobject_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 3)));
    nav()->finishTransition();
    auto *buy = qobject_cast<BuyStcokViewController *>(nav()->topViewController());
    ASSERT_TRUE(buy);
    // Both conditions count for the picture: the panel has its figures, and the progress display
    // no longer covers them.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !buy->panelLabel("lbSjw1")->text().isEmpty() && !buy->isProgressLoging(); }, 10000));
    buy->tfStockNumber()->setText(QStringLiteral("500"));
    qmxtest::screenshot(window(), "investor-trading-buy");
    nav()->popViewController(false);
    nav()->finishTransition();

    cell = hub->tvTradingStock()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    qmxtest::tap(qobject_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 4)));
    nav()->finishTransition();
    auto *sell = qobject_cast<SellStockViewController *>(nav()->topViewController());
    ASSERT_TRUE(sell);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !sell->panelLabel("lbSjw1")->text().isEmpty() && !sell->isProgressLoging(); }, 10000));
    // The keyboard up: the scroll area gives way to it.
    ui::SoftKeyboard::shared().becomeFirstResponder(sell->tfStockNumber());
    // The scroll area shrinks by exactly the keyboard's height. The check after it rules out a
    // height of 0, with which this one would hold even if no keyboard had come up.
    EXPECT_EQ(sell->svShow()->height(), sell->svRect().height() - sell->keyboardRect().height());
    EXPECT_GT(sell->keyboardRect().height(), 0);
    qmxtest::screenshot(window(), "investor-trading-sell");
    // A touch on the free area ends the editing and gives the room back.
    qmxtest::tap(sell->touchView(), QPoint(100, 40));
    EXPECT_FALSE(ui::SoftKeyboard::shared().isFirstResponder(sell->tfStockNumber()));
    // The full rectangle is compared, so the area must return to its old place as well as to its
    // old height.
    EXPECT_EQ(sell->svShow()->geometry(), sell->svRect());

    qmxtest::tap(sell->findChild<QPushButton *>("btnKline"));
    nav()->finishTransition();
    auto *chart = qobject_cast<InvestorShowQuotationPicture *>(nav()->topViewController());
    ASSERT_TRUE(chart);
    // The chart page is given no code by the sell screen's key in this test. Agreement here means
    // that both work on the stock the hub handed on.
    EXPECT_EQ(chart->fullcode(), sell->fullcode());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !chart->isProgressLoging(); }, 10000));
    // The progress display ends with the loading, and the extra moment lets the chart be drawn
    // before the picture is taken.
    qmxtest::wait(300);
    qmxtest::screenshot(window(), "investor-trading-chart");
}

} // namespace
