#pragma once

#include "KeptJson.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;
struct StandinRequest;

// The investor game's server of the stand-in ("/qmxfund/"), per account. Every player has a stock
// account (cash, frozen cash and positions of listed stocks, valued by the simulated market), which
// is at the same time a fund of 1,000,000 units that friends buy into, and a fund account (cash and
// units held in friends' funds). A new player starts with 1,000,000 yuan in each account.
//
// Seeded from the market's seed, the same on every start: the first demo account and four of its
// five demo friends play, with positions (one partly sold, one with frozen shares; the first demo
// account also has one sold out and a pending buy order), units in each other's funds and 250
// trading days of net values that end at the fund's value today. The fifth friend and the second
// demo account do not play; the second becomes a player at its first own request.
//
// A fund's net value is its stock account's assets over its 1,000,000 units; the history walks to
// today's value.
//
// Operations (servlet "myAccount"): "viewMain" and "getAllWithMe" (the session user's "myAccount",
// "myFund", "stockList" and "friendFundList"), "getAllWithFriend" ("myAccount" and "stockList" of
// the named player, refused for one who does not play), "getFundValueList" (the last 20 days, "rate",
// "value", "viewRate" true while the market is closed) and "getFundValueMoreList" (every day), dates
// "yyyyMMdd".
//
// Orders (servlet "myOrder"): "getMyOrder" (the session user's "stockList"), "buyStock" and
// "sellStock" on the session user's own stock account. A buy needs a price above 0, a positive
// multiple of 100 shares, a listed stock and the cash for price × quantity; a sale a positive
// quantity no larger than the shares available. While the market runs, a buy at or above the best
// ask fills at once at the ask and a sale at or below the best bid at the bid; any other order waits
// (a buy freezes its cash, a sale its shares) and fills at its own price when the simulated price
// reaches it, checked at every request of the game. Each order is kept as a record.
//
// Funds (servlet "fund"): "findFriendsFund" (the session user's friends: players with "type" true,
// the fund's net value as "%.4f" text and the units held, the others "type" false), "buyFund" (an
// amount above 0 and within the fund account's cash into a friend's fund, units at the fund's net
// value; "cash" the cash left) and "sellFund" (units above 0 and within those held, the cash back at
// the net value). Refusals carry "success" false and a "message".
//
// Rankings and records: "getMyFriendRank" (servlet "myAccount": the session user and the friends
// who play, in no particular order, with "tolAssets", "stockAssets" and "fundAssets" from the
// valuation above), "viewOppRecord" (servlet "oppOrderRecord": the named player's operation records,
// newest first, 10 older than "time" or the newest 10 for an empty "time", narrowed to one
// "fullcode" when one is named: stock orders filled (opp 1), waiting (0) or cancelled (-1), fund
// subscriptions and redemptions, each with its "msg" and "tip"), "undoPendOrder" (the session
// user's own waiting order only, by "orderId" and "oppId": its frozen cash or shares are released)
// and "viewHoldMyFund" (servlet "fund": the holders of the named player's fund, most held first,
// 10 a "page" counted from 1). A player's records and holders are public in the game.
//
// Every route needs a session. Memory only without a file; with one, players are kept in it.
class InvestorStandin {
public:
    static constexpr double kStartingCash = 1000000.0;
    static constexpr double kFundUnits = 1000000.0;

    InvestorStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                    const QString &path = QString());
    ~InvestorStandin();

    QVariantMap answer(const QString &operation, const StandinRequest &request);
    QVariantMap answer(const QString &operation, const QMap<QString, QString> &fields, const QString &sessionUser);

    bool isPlayer(const QString &userId);
    // The players seeded at the first request, in order.
    static QStringList seededPlayers();

private:
    struct Position {
        QString fullcode;
        QString stockName;
        qint64 stockNum = 0;
        qint64 freezeNum = 0;
        double bprice = 0;
        double nprice = 0;
        double sprice = 0;
        qint64 orderId = 0;
        QString createTime;
    };
public:
    // One stock order as placed, and how it stands.
    struct Order {
        qint64 orderId = 0;
        QString fullcode;
        QString stockName;
        bool buy = true;
        double price = 0;   // the order's price
        qint64 stockNum = 0;
        bool filled = false;
        double fillPrice = 0;
        QString createTime; // yyyyMMddHHmmss
        QString fillTime;
        bool cancelled = false; // withdrawn while waiting
    };

private:
    struct Holding {
        QString owner; // whose fund
        double fundNum = 0;
        double cost = 0; // paid for the units
        double freezeCash = 0;
    };
    // A subscription to or a redemption from another player's fund.
    struct FundEvent {
        QString owner;
        bool subscribe = true;
        double amount = 0; // yuan paid or received
        double units = 0;
        QString createTime; // yyyyMMddHHmmss
    };
    struct Player {
        QString userId;
        qint64 accountId = 0;
        qint64 fundAccountId = 0;
        qint64 fundId = 0;
        double cash = 0;
        double freezeCash = 0;
        double fundCash = 0;
        double fundFreezeCash = 0;
        QString createTime; // yyyyMMddHHmmss
        QDate firstDay;     // the first day of its net-value history
        QList<Position> positions;
        QList<Holding> holdings;
        QList<Order> orders;
        QList<FundEvent> fundEvents;
    };

public:
    // The orders of a player, oldest first (for the records screens and the tests).
    QList<Order> ordersOf(const QString &userId);

private:

    void seed();
    // A seeded order of the position's stock, filled at its own price or waiting.
    static Order seededOrder(qint64 orderId, const Position &stock, bool buy, double price, qint64 num,
                             const QString &time, bool filled);
    Player &playerFor(const QString &userId); // makes a new player when needed
    Player makePlayer(const QString &userId, const QDate &created) const;
    double stockAssets(const Player &p) const;
    double unitValue(const QString &userId) const;
    double sentUnitValue(const QString &userId) const; // to 4 decimals
    double holdingValue(const Holding &h) const;
    QVariantMap accountObject(const Player &p) const;
    QVariantMap fundObject(const Player &p) const;
    QVariantList stockObjects(const Player &p) const;
    QVariantList holdingObjects(const Player &p) const;
    QVariantList netValues(const Player &p) const;
    QVariantMap buyStock(Player &p, const QMap<QString, QString> &fields);
    QVariantMap sellStock(Player &p, const QMap<QString, QString> &fields);
    QVariantList friendsFunds(const QString &userId);
    QVariantMap buyFund(Player &p, const QMap<QString, QString> &fields);
    QVariantMap sellFund(Player &p, const QMap<QString, QString> &fields);
    QVariantList friendRank(const QString &userId);
    QVariantList records(const Player &p, const QString &fullcode, const QString &before) const;
    QVariantMap undoPendOrder(Player &p, const QMap<QString, QString> &fields);
    QVariantList holders(const QString &owner, int page) const;
    QVariantMap rankRow(const Player &p) const;
    // A player's avatar address and level, as the lists send them ("headUrl", "isVip").
    QVariantMap avatarOf(const QString &userId) const;
    // Fills the waiting orders whose price the market has reached.
    void settleOrders();
    void fill(Player &p, Order &order, double price);
    QString nowText() const;
    QDate sessionDay() const;
    QString nameOf(const QString &userId) const;
    void load();
    void save() const;

    std::shared_ptr<AccountStore> m_accounts;
    std::shared_ptr<SimulatedMarket> m_market;
    KeptJson m_kept;
    QMutex m_mutex;
    QHash<QString, Player> m_players;
    bool m_seeded = false;
};

std::shared_ptr<InvestorStandin> installInvestorRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                       std::shared_ptr<SimulatedMarket> market,
                                                       const QString &path = QString());
