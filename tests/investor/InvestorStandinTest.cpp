/*
 * Checks the investor game's accounts, fund values, access rules and orders, largely against sums
 * worked out from the replies themselves. Replies pass through parsers such as StockListParser and
 * MyAccountParser, so a field that game and parser treat differently shows up as a wrong sum. The
 * reading tests mostly use ask, which needs a valid session, while the order tests call
 * game->answer directly with a player id. Tests on InvestorFixture run with a closed market;
 * InvestorOrdersStandinTest opens it so that orders can fill. The seed test builds its own market
 * and accounts because it compares several games side by side.
 */
#include "InvestorSupport.h"

#include "investor/InvestorParsers.h"
#include "investor/InvestorPositions.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

using qmxtest::InvestorFixture;

// Parses the stockList of a reply and keeps its order. A refused reply has no such list and so
// looks like an account without positions.
QList<std::shared_ptr<StockList>> positionsOf(const QVariantMap &reply)
{
    StockListParser parser;
    QList<std::shared_ptr<StockList>> out;
    for (const QVariant &v : reply.value("stockList").toList())
        out << parser.parser(v.toMap());
    return out;
}

TEST_F(InvestorFixture, TheFirstDemoAccountsHomeAddsUp)
{
    // Both requests return a home with the same accounts and lists, so the same sums must hold for
    // each.
    for (const QString &operation : {QStringLiteral("viewMain"), QStringLiteral("getAllWithMe")}) {
        SCOPED_TRACE(operation.toStdString());
        const QVariantMap reply = ask(operation, userId).toMap();
        ASSERT_TRUE(reply.value("success").toBool()) << reply.value("msg").toString().toStdString();
        MyAccountParser accountParser;
        // The stock account and the fund account share one layout and one parser; accountId tells
        // them apart.
        const auto stock = accountParser.parser(reply.value("myAccount").toMap());
        const auto fund = accountParser.parser(reply.value("myFund").toMap());
        EXPECT_EQ(QString::number(stock->userId), userId);
        EXPECT_NE(stock->accountId, fund->accountId);
        EXPECT_GT(stock->cash, 0);
        EXPECT_GT(stock->freezeCash, 0);

        const auto positions = positionsOf(reply);
        ASSERT_GE(positions.size(), 3);
        double value = 0;
        bool soldOut = false;
        bool frozen = false;
        for (const auto &p : positions) {
            EXPECT_TRUE(p->sfdm.startsWith("s_sh") || p->sfdm.startsWith("s_sz")) << p->sfdm.toStdString();
            EXPECT_FALSE(p->stockName.isEmpty());
            EXPECT_GT(p->zrsp, 0);
            EXPECT_EQ(p->accountId, stock->accountId);
            // A position whose shares are all offered for sale has stockNum 0 but freezeNum above
            // 0 and still counts as held. Sold out means that both are 0.
            soldOut = soldOut || (p->stockNum == 0 && p->freezeNum == 0);
            frozen = frozen || p->freezeNum > 0;
            value += investorpositions::valuePosition(*p);
            EXPECT_TRUE(std::isfinite(p->ljRate));
        }
        EXPECT_FALSE(soldOut) << "a position sold out is listed, and so in the account's pie";
        EXPECT_TRUE(frozen);
        // The server's total is cash, frozen cash and every share valued.
        EXPECT_NEAR(stock->tolAssets, stock->cash + stock->freezeCash + value, 0.01);
        // What was bought and sold came out of the starting million.
        double spent = 0;
        for (const auto &p : positions)
            spent += p->bprice - p->sprice;
        // A position sold out is in no list: its filled trades in the records tell what it cost and brought.
        QStringList listedCodes;
        for (const QVariant &v : reply.value("stockList").toList())
            listedCodes << v.toMap().value("fullcode").toString();
        // The groups are the side, the number of shares and the price; the six-digit code in
        // brackets is matched but not captured. A text that buys 300股 at 价格10.50 gives 300 * 10.50
        // = 3150.
        static const QRegularExpression trade(QStringLiteral("^(买入|卖出) .*\\(\\d{6}\\) (\\d+)股，价格([0-9.]+)$"));
        QString before;
        // Walks back through the records page by page, using the oldest createTime of a page as
        // the next cursor. An empty page or a cursor that no longer moves ends the loop; without
        // the second check a repeated page would be added up forever.
        for (;;) {
            const QVariantList rows = game->answer(QStringLiteral("viewOppRecord"), {{QStringLiteral("time"), before}}, userId)
                                          .value(QStringLiteral("orList"))
                                          .toList();
            for (const QVariant &v : rows) {
                const QVariantMap r = v.toMap();
                const QString code = r.value("fullcode").toString();
                // Waiting and cancelled orders moved no money for good, and trades in a stock
                // still listed are already in bprice and sprice. Counting either here would spoil
                // the sum below.
                if (r.value("opp").toInt() != 1 || code.isEmpty() || listedCodes.contains(code))
                    continue;
                const auto m = trade.match(r.value("msg").toString());
                ASSERT_TRUE(m.hasMatch()) << r.value("msg").toString().toStdString();
                const double amount = m.captured(2).toDouble() * m.captured(3).toDouble();
                spent += m.captured(1) == QStringLiteral("买入") ? amount : -amount;
            }
            const QString last = rows.isEmpty() ? QString() : rows.last().toMap().value("createTime").toString();
            if (last.isEmpty() || last == before)
                break;
            before = last;
        }
        // With 1800 spent, available and frozen cash must together make 998200. Frozen cash
        // belongs to orders that have not filled, so it still counts as unspent.
        EXPECT_NEAR(stock->cash + stock->freezeCash + spent, InvestorStandin::kStartingCash, 0.05);

        UserFundParser fundParser;
        const QVariantList holdings = reply.value("friendFundList").toList();
        ASSERT_EQ(holdings.size(), 3);
        double held = 0;
        for (const QVariant &v : holdings) {
            const auto f = fundParser.parser(v.toMap());
            EXPECT_TRUE(f->type);
            EXPECT_FALSE(f->name.isEmpty());
            EXPECT_TRUE(f->headurl.startsWith("http://127.0.0.1:")) << f->headurl.toStdString();
            EXPECT_NE(f->userId, userId);
            // Units times unit value: 2000 units at 1.05 make 2100. Both factors arrive as text,
            // and the tolerance leaves room for their rounding.
            EXPECT_NEAR(f->holdCash, f->fundNum.toDouble() * f->fundValue.toDouble(), 0.02);
            // Frozen cash of a holding is not part of holdCash, so the fund account's total needs
            // both.
            held += f->holdCash + f->freezeCash;
        }
        EXPECT_NEAR(fund->tolAssets, fund->cash + fund->freezeCash + held, 0.05);
    }
}

TEST_F(InvestorFixture, NetValueHistoriesEndAtTheFundsValue)
{
    const QVariantMap home = ask("getAllWithMe", userId).toMap();
    // The total of the stock account is what the fund is worth: divided by kFundUnits it must give
    // the last value of both histories.
    const double assets = home.value("myAccount").toMap().value("tolAssets").toDouble();
    struct Case {
        const char *operation;
        int days;
    };
    for (const Case c : {Case{"getFundValueList", 20}, Case{"getFundValueMoreList", 250}}) {
        SCOPED_TRACE(c.operation);
        const QVariantMap reply = ask(c.operation, userId).toMap();
        ASSERT_TRUE(reply.value("success").toBool());
        NetValueParser parser;
        QList<std::shared_ptr<NetValue>> values;
        for (const QVariant &v : reply.value("fundList").toList())
            values << parser.parser(v.toMap());
        ASSERT_EQ(values.size(), c.days);
        // Whatever the comparator's name suggests, the checks below need the oldest day first and
        // the newest last.
        std::stable_sort(values.begin(), values.end(), &NetValue::compareKeysByDes);
        static const QRegularExpression day("^\\d{8}$");
        for (const auto &v : values) {
            EXPECT_TRUE(day.match(v->fundDate).hasMatch());
            EXPECT_GT(v->fundValue, 0.5f);
            const QDate d = QDate::fromString(v->fundDate, "yyyyMMdd");
            // No value falls on a weekend; Qt counts Monday as 1 and Friday as 5.
            EXPECT_LE(d.dayOfWeek(), 5);
        }
        EXPECT_EQ(values.last()->fundDate, "20260311");
        EXPECT_NEAR(values.last()->fundValue, assets / InvestorStandin::kFundUnits, 0.0001);
        EXPECT_NEAR(reply.value("value").toDouble(), values.last()->fundValue, 0.0001);
        // The size check above guarantees a second-last value. With 1.00 on the day before and
        // 1.02 on the last day the rate is 2, in percent.
        const double before = values.at(values.size() - 2)->fundValue;
        EXPECT_NEAR(reply.value("rate").toDouble(), (values.last()->fundValue - before) / before * 100, 0.01);
        // 16:30 in China: closed, the day's rate is final.
        EXPECT_TRUE(reply.value("viewRate").toBool());
    }
}

TEST_F(InvestorFixture, AFriendsFundIsReadableAndANonPlayersIsRefused)
{
    const QVariantMap friendHome = ask("getAllWithFriend", "10003").toMap();
    ASSERT_TRUE(friendHome.value("success").toBool());
    MyAccountParser parser;
    EXPECT_EQ(parser.parser(friendHome.value("myAccount").toMap())->userId, 10003);
    const auto positions = positionsOf(friendHome);
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.first()->userId, 10003);
    // The key itself must be absent; an empty list would not be enough.
    EXPECT_FALSE(friendHome.contains("friendFundList"));
    EXPECT_EQ(ask("getFundValueMoreList", "10003").toMap().value("fundList").toList().size(), 250);

    // The fifth friend does not play: every read of its fund is refused, and asking makes it no player.
    for (const char *operation : {"getAllWithFriend", "getFundValueList", "getFundValueMoreList"}) {
        SCOPED_TRACE(operation);
        // The default of true makes a reply without a success field fail the check, so a refusal
        // has to be stated outright.
        EXPECT_FALSE(ask(operation, "10007").toMap().value("success", true).toBool());
    }
    EXPECT_FALSE(game->isPlayer("10007"));
    // Another player's home (its holdings in others' funds) stays private.
    EXPECT_FALSE(ask("getAllWithMe", "10003").toMap().value("success", true).toBool());
}

TEST_F(InvestorFixture, TheSecondDemoAccountStartsWithTwoMillionInCash)
{
    // The account is no player until it asks for its own home. The viewMain below is what makes it
    // one, whereas a read by somebody else does not.
    EXPECT_FALSE(game->isPlayer("10002"));
    signInAs(AccountStore::NewDemoAccount);
    const QVariantMap reply = ask("viewMain", userId).toMap();
    ASSERT_TRUE(reply.value("success").toBool());
    MyAccountParser parser;
    const auto stock = parser.parser(reply.value("myAccount").toMap());
    const auto fund = parser.parser(reply.value("myFund").toMap());
    EXPECT_DOUBLE_EQ(stock->cash, 1000000);
    EXPECT_DOUBLE_EQ(fund->cash, 1000000);
    EXPECT_DOUBLE_EQ(stock->freezeCash + fund->freezeCash, 0);
    // The two millions are one in the stock account and one in the fund account.
    EXPECT_DOUBLE_EQ(stock->tolAssets + fund->tolAssets, 2000000);
    EXPECT_TRUE(reply.value("stockList").toList().isEmpty());
    EXPECT_TRUE(reply.value("friendFundList").toList().isEmpty());
    EXPECT_TRUE(game->isPlayer(userId));
    // Its fund starts today at 1.
    const QVariantList values = ask("getFundValueList", userId).toMap().value("fundList").toList();
    // One entry in place of the 20 that an established player gets, as the history begins on the
    // day of joining.
    ASSERT_EQ(values.size(), 1);
    EXPECT_DOUBLE_EQ(values.first().toMap().value("fundValue").toDouble(), 1.0);
}

TEST_F(InvestorFixture, WithoutASessionNothingIsAnswered)
{
    Session::current().signOut();
    // 10001 is a seeded player, so the refusal comes from the unknown session and not from the id.
    qmxtest::signIn("10001", "no-such-session");
    EXPECT_FALSE(ask("viewMain", "10001").toMap().value("success", true).toBool());
}

// Runs three games over one market and one set of accounts: two compared for equal seeding, and a
// third that starts from the file of the first. It calls answer directly, so no sign-in is needed.
TEST(InvestorStandinSeed, TheSameSeedGivesTheSamePlayersAndAFileKeepsNewOnes)
{
    SimulatedMarket::Options options;
    options.seed = 5;
    // A fixed clock, 16:30 in China, keeps the games from differing through the time at which they
    // are built.
    options.clock = [] { return QDateTime(QDate(2026, 3, 11), QTime(8, 30), QTimeZone::utc()); };
    qmxInitBundleData();
    auto market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
    auto accounts = std::make_shared<AccountStore>();
    accounts->addDemoAccounts();
    friend_index::addDemoFriends(*accounts);
    // Process id and the address of a local make the name differ between test processes running at
    // once. A leftover file of the same name is removed next, since the first game would otherwise
    // start from it.
    const QString path = QDir::tempPath() + "/investor-seed-" + QString::number(QCoreApplication::applicationPid())
                         + "-" + QString::number(quintptr(&options)) + ".json";
    QFile::remove(path);
    InvestorStandin first(accounts, market, path);
    // Without a path this game cannot take its players from the first one's file, so equal lists
    // must come from the seeding.
    InvestorStandin second(accounts, market);
    const QVariantMap a = first.answer("getAllWithMe", QMap<QString, QString>{}, "10001");
    const QVariantMap b = second.answer("getAllWithMe", QMap<QString, QString>{}, "10001");
    EXPECT_EQ(a.value("stockList"), b.value("stockList"));
    EXPECT_EQ(a.value("friendFundList"), b.value("friendFundList"));
    first.answer("viewMain", QMap<QString, QString>{}, "10002");
    // A new start from the file knows the new player without asking.
    InvestorStandin again(accounts, market, path);
    // The first game still exists at this point, so the new player must have been written while
    // the request was answered and not when the game is destroyed.
    EXPECT_TRUE(again.isPlayer("10002"));
    EXPECT_EQ(again.answer("getAllWithMe", QMap<QString, QString>{}, "10001").value("stockList"), a.value("stockList"));
    QFile::remove(path);
}

} // namespace

namespace {

// Fixture for orders that can fill: it overrides marketOpen and adds shorthands that put requests
// to the game without a session. The balances and positions are fetched anew on each call and
// never cached, so a test must keep a value itself if it wants to compare before and after. Such a
// request can also be the moment at which a waiting order fills.
class InvestorOrdersStandinTest : public qmxtest::InvestorFixture {
protected:
    bool marketOpen() const override { return true; }

    // An empty who means the signed-in player. The asker is separate from a userId among the
    // fields, which lets a test name one player while another asks.
    QVariantMap order(const QString &operation, const QMap<QString, QString> &fields, const QString &who = QString())
    {
        return game->answer(operation, fields, who.isEmpty() ? userId : who);
    }
    QVariantMap own() { return game->answer(QStringLiteral("getAllWithMe"), {}, userId); }
    // Available cash of the stock account; money held for waiting orders is in freezeCash and not
    // in here.
    double cash() { return own().value("myAccount").toMap().value("cash").toDouble(); }
    // Returns a freshly parsed snapshot, or nullptr when the code is not among the positions, so
    // check it before use. A later order does not change an object returned earlier.
    std::shared_ptr<StockList> held(const QString &code)
    {
        for (const auto &s : positionsOf(own()))
            if (s->fullcode == code)
                return s;
        return nullptr;
    }
};

TEST_F(InvestorOrdersStandinTest, OrdersAreCheckedAgainstTheAccount)
{
    const auto position = positionsOf(own()).first();
    const QString heldCode = position->fullcode;
    const QString heldShares = QString::number(position->stockNum);
    // One share too many is the smallest excess: with 500 held it asks to sell 501.
    const QString moreShares = QString::number(position->stockNum + 1);
    struct Case {
        const char *name;
        QString operation;
        QMap<QString, QString> fields;
        // Left empty where the wording of the refusal is not checked; the order must still be
        // refused.
        QString refusal;
        bool accepted = false; // the one order of the table that goes through, the last
    };
    // Each refused row breaks one rule and is otherwise plausible. 150 is no multiple of 100, 1e
    // does not parse as a number, and 100000000 shares at 10 cost a thousand million against a
    // start of one million. The accepted sale has to stay last, because the other rows compare
    // with the untouched account.
    const Case cases[] = {
        {"buy at 0", "buyStock", {{"fullcode", "sh600000"}, {"price", "0"}, {"stockNum", "100"}}, "委托价格不正确"},
        {"buy a price that is no number", "buyStock", {{"fullcode", "sh600000"}, {"price", "1e"}, {"stockNum", "100"}}, "委托价格不正确"},
        {"buy 150", "buyStock", {{"fullcode", "sh600000"}, {"price", "10"}, {"stockNum", "150"}}, "买入股数须为100的正整数倍"},
        {"buy -100", "buyStock", {{"fullcode", "sh600000"}, {"price", "10"}, {"stockNum", "-100"}}, "买入股数须为100的正整数倍"},
        {"buy beyond the cash", "buyStock", {{"fullcode", "sh600000"}, {"price", "10"}, {"stockNum", "100000000"}}, "可用资金不足"},
        {"buy an unlisted code", "buyStock", {{"fullcode", "sh699999"}, {"price", "10"}, {"stockNum", "100"}}, "没有这只股票"},
        {"buy an index", "buyStock", {{"fullcode", "sh000001"}, {"price", "10"}, {"stockNum", "100"}}, "没有这只股票"},
        {"sell more than held", "sellStock", {{"fullcode", heldCode}, {"price", "10"}, {"stockNum", moreShares}}, "可卖股数不足"},
        {"sell what is not held", "sellStock", {{"fullcode", "sz000999"}, {"price", "10"}, {"stockNum", "100"}}, "可卖股数不足"},
        {"sell 0", "sellStock", {{"fullcode", heldCode}, {"price", "10"}, {"stockNum", "0"}}, "卖出股数不正确"},
        {"another player's account", "buyStock", {{"fullcode", "sh600000"}, {"price", "10"}, {"stockNum", "100"}, {"accountId", "1"}}, "账户不存在"},
        {"for another player", "sellStock", {{"fullcode", heldCode}, {"price", "10"}, {"stockNum", heldShares}, {"userId", "10003"}}, ""},
        {"sell exactly what is held", "sellStock", {{"fullcode", heldCode}, {"price", "10"}, {"stockNum", heldShares}}, "", true},
    };
    const double before = cash();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap reply = order(c.operation, c.fields);
        if (c.accepted) {
            EXPECT_TRUE(reply.value("success").toBool()) << reply.value("message").toString().toStdString();
            continue;
        }
        EXPECT_FALSE(reply.value("success").toBool());
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(reply.value("message").toString(), c.refusal);
        }
        // A refused order leaves the account as it was.
        EXPECT_DOUBLE_EQ(cash(), before);
        // ASSERT ends the test if the position has vanished, before the next line would
        // dereference a null pointer.
        ASSERT_TRUE(held(heldCode));
        EXPECT_EQ(held(heldCode)->stockNum, position->stockNum);
    }
}

TEST_F(InvestorOrdersStandinTest, MarketableOrdersFillAndOthersWaitWithTheirStakeFrozen)
{
    const QVariantMap quote = market->rowObject(QStringLiteral("sh600000"));
    const double ask = quote.value("sjw1").toDouble();
    const double last = quote.value("zjcj").toDouble();
    // The second order bids the last price and must not fill at once, which needs an ask above it.
    ASSERT_GT(ask, last);
    const double cash0 = cash();
    const double frozen0 = own().value("myAccount").toMap().value("freezeCash").toDouble();

    // At the ask: filled at once, at the ask.
    QVariantMap reply = order("buyStock", {{"fullcode", "sh600000"}, {"price", QString::number(ask + 1, 'f', 2)}, {"stockNum", "300"}});
    ASSERT_TRUE(reply.value("success").toBool()) << reply.value("message").toString().toStdString();
    EXPECT_EQ(reply.value("message").toString(), QStringLiteral("买入委托成功，已成交"));
    // The limit is one above the ask but the fill is at the ask. With an ask of 10.01 the cash
    // falls by 3003, not by the 3303 that the limit of 11.01 would cost.
    EXPECT_NEAR(reply.value("cash").toDouble(), cash0 - 300 * ask, 0.006);
    ASSERT_TRUE(held("sh600000"));
    // Exactly 300 also shows that the account held none of this stock before, so the cost per
    // share below is the ask alone.
    EXPECT_EQ(held("sh600000")->stockNum, 300);
    EXPECT_NEAR(held("sh600000")->nprice, ask, 0.0006);

    // Below it: waits with its cash frozen; it fills once the price is there (the last price is).
    reply = order("buyStock", {{"fullcode", "sh600000"}, {"price", QString::number(last, 'f', 2)}, {"stockNum", "100"}});
    EXPECT_EQ(reply.value("message").toString(), QStringLiteral("买入委托成功，等待成交"));
    // The reply's cash is already reduced by the stake of the waiting order: 100 shares at 10.00
    // take 1000 out of it.
    const double cash1 = reply.value("cash").toDouble();
    EXPECT_NEAR(cash1, cash0 - 300 * ask - 100 * last, 0.006);
    auto orders = game->ordersOf(userId);
    ASSERT_GE(orders.size(), 2);
    EXPECT_TRUE(orders.last().filled) << "the next request finds the price reached";
    // A waiting order fills at its own limit, unlike the first one, which filled at the better
    // ask.
    EXPECT_DOUBLE_EQ(orders.last().fillPrice, orders.last().price);
    EXPECT_EQ(held("sh600000")->stockNum, 400);
    // The fill uses up the frozen stake, so freezeCash is back at its start while available cash
    // stays at cash1.
    EXPECT_NEAR(own().value("myAccount").toMap().value("freezeCash").toDouble(), frozen0, 0.006);

    // A sale above the bid waits with its shares frozen; at the bid it fills.
    reply = order("sellStock", {{"fullcode", "sh600000"}, {"price", QString::number(ask + 5, 'f', 2)}, {"stockNum", "150"}});
    EXPECT_EQ(reply.value("message").toString(), QStringLiteral("卖出委托成功，等待成交"));
    // Of the 400 shares 150 move from stockNum to freezeNum, which leaves 250 that can still be
    // sold.
    EXPECT_EQ(held("sh600000")->stockNum, 250);
    EXPECT_EQ(held("sh600000")->freezeNum, 150);
    reply = order("sellStock", {{"fullcode", "sh600000"}, {"price", QString::number(last, 'f', 2)}, {"stockNum", "50"}});
    EXPECT_EQ(reply.value("message").toString(), QStringLiteral("卖出委托成功，已成交"));
    EXPECT_EQ(held("sh600000")->stockNum, 200);
    // 50 shares sold at the last price add to cash1. The waiting sale of 150 brings nothing yet,
    // and the 50 show that a sale need not be a multiple of 100.
    EXPECT_NEAR(cash(), cash1 + 50 * last, 0.006);
    orders = game->ordersOf(userId);
    // Second from the end is the sale of 150, placed just before the sale of 50. It must still
    // wait after the later one has filled.
    EXPECT_FALSE(orders.at(orders.size() - 2).buy);
    EXPECT_FALSE(orders.at(orders.size() - 2).filled);
}

TEST_F(InvestorFixture, AClosedMarketLetsEveryOrderWait)
{
    // A bid of 999 would fill at once in an open market, as the bid above the ask does in the test
    // before. The plain InvestorFixture keeps the market closed, so the order is accepted but
    // waits, and the account has to cover a stake of 99900.
    const QVariantMap reply = game->answer(QStringLiteral("buyStock"),
                                           {{"fullcode", "sh600000"}, {"price", "999"}, {"stockNum", "100"}}, userId);
    EXPECT_EQ(reply.value("message").toString(), QStringLiteral("买入委托成功，等待成交"));
    EXPECT_FALSE(game->ordersOf(userId).last().filled);
}

} // namespace
