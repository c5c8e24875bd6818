#include "InvestorStandin.h"

#include "AccountStore.h"
#include "SimulatedMarket.h"
#include "StandinMix.h"
#include "StandinPictures.h"
#include "StandinRequest.h"
#include "StandinServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

const QString kInvestorBase = QStringLiteral("/qmxfund/");
const QString kFirstDemoUser = QStringLiteral("10001");
constexpr int kSeededDays = 250;
constexpr int kShortDays = 20;

QVariantMap refusal(const QString &msg)
{
    return QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), msg}};
}

// A number in [0, 1) from two seeds.
double unit(quint32 a, quint32 b)
{
    return double(standinMix(a, b)) / 4294967296.0;
}

double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

bool isWeekday(const QDate &d)
{
    return d.dayOfWeek() <= 5;
}

QDate previousWeekday(QDate d)
{
    do
        d = d.addDays(-1);
    while (!isWeekday(d));
    return d;
}

QDate weekdaysBefore(QDate d, int count)
{
    for (int i = 0; i < count; ++i)
        d = previousWeekday(d);
    return d;
}

QString timeText(const QDate &day, int secondsAfterOpen)
{
    return QDateTime(day, QTime(9, 30).addSecs(secondsAfterOpen)).toString(QStringLiteral("yyyyMMddHHmmss"));
}

quint32 idNumber(const QString &userId)
{
    bool ok = false;
    const quint32 n = userId.toUInt(&ok);
    return ok ? n : quint32(qHash(userId));
}

} // namespace

InvestorStandin::InvestorStandin(std::shared_ptr<AccountStore> accounts, std::shared_ptr<SimulatedMarket> market,
                                 const QString &path)
    : m_accounts(std::move(accounts)), m_market(std::move(market)), m_path(path)
{
    load();
}

InvestorStandin::~InvestorStandin() = default;

QStringList InvestorStandin::seededPlayers()
{
    return {kFirstDemoUser, QStringLiteral("10003"), QStringLiteral("10004"), QStringLiteral("10005"),
            QStringLiteral("10006")};
}

QDate InvestorStandin::sessionDay() const
{
    for (const StockListingEntry &e : m_market->listing()) {
        if (const auto q = m_market->quote(e.fdm); q && q->date.isValid())
            return q->date;
    }
    QDate d = m_market->chinaNow().date();
    while (!isWeekday(d))
        d = d.addDays(-1);
    return d;
}

QString InvestorStandin::nameOf(const QString &userId) const
{
    if (m_accounts) {
        if (const auto a = m_accounts->account(userId))
            return a->name;
    }
    return QStringLiteral("玩家") + userId.right(4);
}

InvestorStandin::Player InvestorStandin::makePlayer(const QString &userId, const QDate &created) const
{
    const quint32 n = idNumber(userId);
    Player p;
    p.userId = userId;
    p.accountId = 5000000 + qint64(n % 1000000);
    p.fundAccountId = 6000000 + qint64(n % 1000000);
    p.fundId = 7000000 + qint64(n % 1000000);
    p.cash = kStartingCash;
    p.fundCash = kStartingCash;
    p.createTime = timeText(created, 0);
    p.firstDay = created;
    return p;
}

void InvestorStandin::seed()
{
    if (m_seeded)
        return;
    m_seeded = true;
    const QDate today = sessionDay();
    const QDate first = weekdaysBefore(today, kSeededDays - 1);
    const quint32 seed = quint32(m_market->seed());
    QList<const StockListingEntry *> stocks;
    for (const StockListingEntry &e : m_market->listing()) {
        // Only the chosen ones are quoted: a first quote walks the code's whole history.
        if (e.type == QLatin1String("gp"))
            stocks << &e;
    }
    const QStringList players = seededPlayers();
    for (int pi = 0; pi < players.size(); ++pi) {
        const QString &id = players.at(pi);
        if (m_players.contains(id))
            continue;
        Player p = makePlayer(id, first);
        const quint32 ps = standinMix(seed, idNumber(id));
        const int count = stocks.isEmpty() ? 0 : qMin<int>(int(stocks.size()), 3 + int(ps % 3));
        QStringList taken;
        for (int k = 0; k < count; ++k) {
            const StockListingEntry *e = stocks.at(int(standinMix(ps, 11 + k) % quint32(stocks.size())));
            if (taken.contains(e->fdm))
                continue;
            taken << e->fdm;
            const auto q = m_market->quote(e->fdm);
            const double reference = !q ? 0.0 : q->previousClose > 0 ? q->previousClose : e->close;
            if (reference <= 0)
                continue;
            Position pos;
            pos.fullcode = e->fdm;
            pos.stockName = e->jc;
            const double buy = cents(reference * (0.82 + 0.33 * unit(ps, 101 + k)));
            const double target = 80000.0 + 100000.0 * unit(ps, 201 + k);
            const qint64 lots = qMax<qint64>(1, qint64(target / (buy * 100.0)));
            qint64 held = lots * 100;
            qint64 sold = 0;
            double sell = 0;
            if (k == 1 && held >= 200) {
                // Part of this one was sold higher up.
                sold = (held / 200) * 100;
                sell = cents(buy * (1.04 + 0.08 * unit(ps, 301)));
            }
            // Never more than the cash left, less a reserve.
            if (double(held + sold) * buy > p.cash - 50000.0)
                continue;
            pos.bprice = cents(double(held + sold) * buy);
            pos.nprice = buy;
            pos.sprice = cents(double(sold) * sell);
            pos.stockNum = held;
            if (k == 2 && held >= 200) {
                // A sell order waits: its shares are frozen.
                pos.freezeNum = 100;
                pos.stockNum = held - 100;
            }
            const int daysBack = 5 + int(standinMix(ps, 401 + k) % 120);
            pos.createTime = timeText(weekdaysBefore(today, daysBack), int(standinMix(ps, 501 + k) % 7000));
            pos.orderId = qint64(idNumber(id)) * 100 + k + 1;
            p.cash -= pos.bprice;
            p.cash += pos.sprice;
            p.positions << pos;
        }
        if (id == kFirstDemoUser && !stocks.isEmpty()) {
            // Sold out at a profit: it stays in the list with no shares.
            const StockListingEntry *e = stocks.at(int(standinMix(ps, 601) % quint32(stocks.size())));
            const auto q = m_market->quote(e->fdm);
            if (!taken.contains(e->fdm) && q) {
                const double reference = q->previousClose > 0 ? q->previousClose : e->close;
                Position pos;
                pos.fullcode = e->fdm;
                pos.stockName = e->jc;
                pos.nprice = cents(reference * 0.9);
                pos.bprice = cents(1000 * pos.nprice);
                pos.sprice = cents(1000 * reference * 0.97);
                pos.createTime = timeText(weekdaysBefore(today, 60), 3600);
                pos.orderId = qint64(idNumber(id)) * 100 + 50;
                p.cash += pos.sprice - pos.bprice;
                p.positions << pos;
            }
            // A buy order waits: its money is frozen.
            p.freezeCash = 12000;
            p.cash -= p.freezeCash;
        }
        p.cash = cents(p.cash);
        m_players.insert(id, p);
    }
    // Units in each other's funds, bought some weeks ago at that day's net value.
    for (int pi = 0; pi < players.size(); ++pi) {
        Player &p = m_players[players.at(pi)];
        if (!p.holdings.isEmpty())
            continue;
        const quint32 ps = standinMix(seed, idNumber(p.userId) + 77);
        const int count = p.userId == kFirstDemoUser ? 3 : 2;
        for (int k = 1; k <= count; ++k) {
            const QString owner = players.at((pi + k) % players.size());
            const QVariantList history = netValues(m_players.value(owner));
            const int back = 10 + int(standinMix(ps, k) % 100);
            const double price = history.isEmpty()
                                     ? 1.0
                                     : history.at(qMax(0, int(history.size()) - 1 - back)).toMap().value(
                                           QStringLiteral("fundValue")).toDouble();
            Holding h;
            h.owner = owner;
            h.cost = cents(100000.0 + 150000.0 * unit(ps, 10 + k));
            h.fundNum = std::round(h.cost / price * 100.0) / 100.0;
            if (k == 2 && p.userId == kFirstDemoUser)
                h.freezeCash = 5000; // a subscription waits for the close
            p.fundCash -= h.cost + h.freezeCash;
            p.holdings << h;
        }
        p.fundCash = cents(p.fundCash);
    }
    save();
}

InvestorStandin::Player &InvestorStandin::playerFor(const QString &userId)
{
    seed();
    auto it = m_players.find(userId);
    if (it == m_players.end()) {
        it = m_players.insert(userId, makePlayer(userId, sessionDay()));
        save();
    }
    return *it;
}

bool InvestorStandin::isPlayer(const QString &userId)
{
    QMutexLocker lock(&m_mutex);
    seed();
    return m_players.contains(userId);
}

double InvestorStandin::stockAssets(const Player &p) const
{
    double sum = p.cash + p.freezeCash;
    for (const Position &pos : p.positions) {
        const auto q = m_market->quote(pos.fullcode);
        const double price = !q ? 0.0 : (q->last > 0 ? q->last : q->previousClose);
        sum += price * double(pos.stockNum + pos.freezeNum);
    }
    return sum;
}

double InvestorStandin::unitValue(const QString &userId) const
{
    const auto it = m_players.constFind(userId);
    return it == m_players.cend() ? 1.0 : stockAssets(*it) / kFundUnits;
}

double InvestorStandin::sentUnitValue(const QString &userId) const
{
    return std::round(unitValue(userId) * 10000.0) / 10000.0;
}

// The units at the unit value as sent: what a person works out from the reply.
double InvestorStandin::holdingValue(const Holding &h) const
{
    return cents(h.fundNum * sentUnitValue(h.owner));
}

QVariantMap InvestorStandin::accountObject(const Player &p) const
{
    return {{QStringLiteral("accountId"), p.accountId},
            {QStringLiteral("fundId"), p.fundId},
            {QStringLiteral("cash"), p.cash},
            {QStringLiteral("freezeCash"), p.freezeCash},
            {QStringLiteral("createTime"), p.createTime},
            {QStringLiteral("tolAssets"), cents(stockAssets(p))},
            {QStringLiteral("userId"), p.userId.toLongLong()}};
}

QVariantMap InvestorStandin::fundObject(const Player &p) const
{
    double sum = p.fundCash + p.fundFreezeCash;
    for (const Holding &h : p.holdings)
        sum += holdingValue(h) + h.freezeCash;
    return {{QStringLiteral("accountId"), p.fundAccountId},
            {QStringLiteral("fundId"), p.fundId},
            {QStringLiteral("cash"), p.fundCash},
            {QStringLiteral("freezeCash"), p.fundFreezeCash},
            {QStringLiteral("createTime"), p.createTime},
            {QStringLiteral("tolAssets"), cents(sum)},
            {QStringLiteral("userId"), p.userId.toLongLong()}};
}

QVariantList InvestorStandin::stockObjects(const Player &p) const
{
    QVariantList list;
    for (const Position &pos : p.positions) {
        const auto q = m_market->quote(pos.fullcode);
        list << QVariantMap{{QStringLiteral("fullcode"), pos.fullcode},
                            {QStringLiteral("accountId"), p.accountId},
                            {QStringLiteral("createTime"), pos.createTime},
                            {QStringLiteral("orderId"), pos.orderId},
                            {QStringLiteral("stockName"), pos.stockName},
                            {QStringLiteral("stockNum"), pos.stockNum},
                            {QStringLiteral("freezeNum"), pos.freezeNum},
                            {QStringLiteral("userId"), p.userId.toLongLong()},
                            {QStringLiteral("zjcj"), q ? q->last : 0.0},
                            {QStringLiteral("zrsp"), q ? q->previousClose : 0.0},
                            {QStringLiteral("rate"), q ? std::round(q->rate() * 100.0) / 100.0 : 0.0},
                            {QStringLiteral("bprice"), pos.bprice},
                            {QStringLiteral("nprice"), pos.nprice},
                            {QStringLiteral("sprice"), pos.sprice}};
    }
    return list;
}

QVariantList InvestorStandin::holdingObjects(const Player &p) const
{
    QVariantList list;
    for (const Holding &h : p.holdings) {
        const auto owner = m_players.constFind(h.owner);
        const double value = sentUnitValue(h.owner);
        const double holdCash = holdingValue(h);
        const double losses = cents(holdCash - h.cost);
        QString head;
        qint64 vip = 0;
        if (m_accounts) {
            if (const auto a = m_accounts->account(h.owner)) {
                head = a->headurl;
                vip = a->isVip;
            }
        }
        const double ownerStock = owner == m_players.cend() ? 0.0 : stockAssets(*owner);
        const double ownerFund = owner == m_players.cend() ? 0.0 : fundObject(*owner).value(QStringLiteral("tolAssets")).toDouble();
        list << QVariantMap{{QStringLiteral("userId"), h.owner},
                            {QStringLiteral("name"), nameOf(h.owner)},
                            {QStringLiteral("headUrl"), head},
                            {QStringLiteral("isVip"), vip},
                            {QStringLiteral("viewRate"), !m_market->isRun()},
                            {QStringLiteral("type"), true},
                            {QStringLiteral("fundAssets"), cents(ownerFund)},
                            {QStringLiteral("stockAssets"), cents(ownerStock)},
                            {QStringLiteral("tolAssets"), cents(ownerFund + ownerStock)},
                            {QStringLiteral("holdCash"), holdCash},
                            {QStringLiteral("freezeCash"), h.freezeCash},
                            {QStringLiteral("losses"), losses},
                            {QStringLiteral("rate"), h.cost > 0 ? std::round(losses / h.cost * 10000.0) / 100.0 : 0.0},
                            {QStringLiteral("fundNum"), QString::number(h.fundNum, 'f', 2)},
                            {QStringLiteral("fundValue"), QString::number(value, 'f', 4)}};
    }
    return list;
}

QVariantList InvestorStandin::netValues(const Player &p) const
{
    const QDate last = sessionDay();
    QList<QDate> days;
    for (QDate d = last; d >= p.firstDay; d = previousWeekday(d))
        days.prepend(d);
    if (days.isEmpty())
        days << last;
    const qsizetype n = days.size() - 1;
    const double target = stockAssets(p) / kFundUnits;
    // A seeded walk from 1 that is bent to end at today's value.
    const quint32 ps = standinMix(quint32(m_market->seed()), idNumber(p.userId) + 991);
    QList<double> walk{1.0};
    for (qsizetype i = 1; i <= n; ++i)
        walk << walk.last() * (1.0 + (unit(ps, quint32(days.at(i).toJulianDay())) - 0.5) * 0.03);
    QVariantList list;
    for (qsizetype i = 0; i <= n; ++i) {
        const double bend = n == 0 ? target - walk.at(0) : (target - walk.at(n)) * double(i) / double(n);
        const double value = std::round((walk.at(i) + bend) * 10000.0) / 10000.0;
        list << QVariantMap{{QStringLiteral("id"), qint64(idNumber(p.userId)) * 10000 + i + 1},
                            {QStringLiteral("userId"), p.userId.toLongLong()},
                            {QStringLiteral("fundDate"), days.at(i).toString(QStringLiteral("yyyyMMdd"))},
                            {QStringLiteral("fundValue"), value}};
    }
    return list;
}

QVariantMap InvestorStandin::answer(const QString &operation, const StandinRequest &request)
{
    if (request.sessionUserId.isEmpty())
        return refusal(QStringLiteral("请先登录"));
    const QVariantMap reply = answer(operation, request.fields(), request.sessionUserId);
    return standinpictures::withAvatarAddresses(reply, request.port).toMap();
}

QVariantMap InvestorStandin::answer(const QString &operation, const QMap<QString, QString> &fields,
                                    const QString &sessionUser)
{
    QMutexLocker lock(&m_mutex);
    seed();
    QString named = fields.value(QStringLiteral("userId"));
    if (named.isEmpty())
        named = sessionUser;
    const bool own = named == sessionUser;
    if (operation == QLatin1String("viewMain") || operation == QLatin1String("getAllWithMe")) {
        if (!own)
            return refusal(QStringLiteral("无权访问"));
        const Player &p = playerFor(sessionUser);
        return {{QStringLiteral("success"), true},
                {QStringLiteral("myAccount"), accountObject(p)},
                {QStringLiteral("myFund"), fundObject(p)},
                {QStringLiteral("stockList"), stockObjects(p)},
                {QStringLiteral("friendFundList"), holdingObjects(p)}};
    }
    // The other reads may name another player, whose fund is public in the game.
    if (!own && !m_players.contains(named))
        return refusal(QStringLiteral("该好友还没有参与投资达人"));
    const Player &p = playerFor(named);
    if (operation == QLatin1String("getAllWithFriend")) {
        return {{QStringLiteral("success"), true},
                {QStringLiteral("myAccount"), accountObject(p)},
                {QStringLiteral("stockList"), stockObjects(p)}};
    }
    if (operation == QLatin1String("getFundValueList") || operation == QLatin1String("getFundValueMoreList")) {
        QVariantList list = netValues(p);
        const double value = list.last().toMap().value(QStringLiteral("fundValue")).toDouble();
        const double before = list.size() > 1 ? list.at(list.size() - 2).toMap().value(QStringLiteral("fundValue")).toDouble()
                                              : 1.0;
        if (operation == QLatin1String("getFundValueList") && list.size() > kShortDays)
            list = list.mid(list.size() - kShortDays);
        // The server sends the history newest first; the phones sort it.
        std::reverse(list.begin(), list.end());
        return {{QStringLiteral("success"), true},
                {QStringLiteral("fundList"), list},
                {QStringLiteral("value"), value},
                {QStringLiteral("rate"), before > 0 ? std::round((value - before) / before * 10000.0) / 100.0 : 0.0},
                {QStringLiteral("viewRate"), !m_market->isRun()}};
    }
    return refusal(QStringLiteral("未知操作"));
}

void InvestorStandin::load()
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    const QVariantMap root = QJsonDocument::fromJson(file.readAll()).toVariant().toMap();
    for (const QVariant &v : root.value(QStringLiteral("players")).toList()) {
        const QVariantMap m = v.toMap();
        Player p;
        p.userId = m.value(QStringLiteral("userId")).toString();
        if (p.userId.isEmpty())
            continue;
        p.accountId = m.value(QStringLiteral("accountId")).toLongLong();
        p.fundAccountId = m.value(QStringLiteral("fundAccountId")).toLongLong();
        p.fundId = m.value(QStringLiteral("fundId")).toLongLong();
        p.cash = m.value(QStringLiteral("cash")).toDouble();
        p.freezeCash = m.value(QStringLiteral("freezeCash")).toDouble();
        p.fundCash = m.value(QStringLiteral("fundCash")).toDouble();
        p.fundFreezeCash = m.value(QStringLiteral("fundFreezeCash")).toDouble();
        p.createTime = m.value(QStringLiteral("createTime")).toString();
        p.firstDay = QDate::fromString(m.value(QStringLiteral("firstDay")).toString(), QStringLiteral("yyyyMMdd"));
        for (const QVariant &pv : m.value(QStringLiteral("positions")).toList()) {
            const QVariantMap pm = pv.toMap();
            Position pos;
            pos.fullcode = pm.value(QStringLiteral("fullcode")).toString();
            pos.stockName = pm.value(QStringLiteral("stockName")).toString();
            pos.stockNum = pm.value(QStringLiteral("stockNum")).toLongLong();
            pos.freezeNum = pm.value(QStringLiteral("freezeNum")).toLongLong();
            pos.bprice = pm.value(QStringLiteral("bprice")).toDouble();
            pos.nprice = pm.value(QStringLiteral("nprice")).toDouble();
            pos.sprice = pm.value(QStringLiteral("sprice")).toDouble();
            pos.orderId = pm.value(QStringLiteral("orderId")).toLongLong();
            pos.createTime = pm.value(QStringLiteral("createTime")).toString();
            p.positions << pos;
        }
        for (const QVariant &hv : m.value(QStringLiteral("holdings")).toList()) {
            const QVariantMap hm = hv.toMap();
            p.holdings << Holding{hm.value(QStringLiteral("owner")).toString(), hm.value(QStringLiteral("fundNum")).toDouble(),
                                  hm.value(QStringLiteral("cost")).toDouble(), hm.value(QStringLiteral("freezeCash")).toDouble()};
        }
        if (!p.firstDay.isValid())
            p.firstDay = QDate::currentDate();
        m_players.insert(p.userId, p);
    }
}

void InvestorStandin::save() const
{
    if (m_path.isEmpty())
        return;
    QVariantList players;
    for (const Player &p : m_players) {
        QVariantList positions;
        for (const Position &pos : p.positions)
            positions << QVariantMap{{QStringLiteral("fullcode"), pos.fullcode}, {QStringLiteral("stockName"), pos.stockName},
                                     {QStringLiteral("stockNum"), pos.stockNum}, {QStringLiteral("freezeNum"), pos.freezeNum},
                                     {QStringLiteral("bprice"), pos.bprice},     {QStringLiteral("nprice"), pos.nprice},
                                     {QStringLiteral("sprice"), pos.sprice},     {QStringLiteral("orderId"), pos.orderId},
                                     {QStringLiteral("createTime"), pos.createTime}};
        QVariantList holdings;
        for (const Holding &h : p.holdings)
            holdings << QVariantMap{{QStringLiteral("owner"), h.owner}, {QStringLiteral("fundNum"), h.fundNum},
                                    {QStringLiteral("cost"), h.cost}, {QStringLiteral("freezeCash"), h.freezeCash}};
        players << QVariantMap{{QStringLiteral("userId"), p.userId},
                               {QStringLiteral("accountId"), p.accountId},
                               {QStringLiteral("fundAccountId"), p.fundAccountId},
                               {QStringLiteral("fundId"), p.fundId},
                               {QStringLiteral("cash"), p.cash},
                               {QStringLiteral("freezeCash"), p.freezeCash},
                               {QStringLiteral("fundCash"), p.fundCash},
                               {QStringLiteral("fundFreezeCash"), p.fundFreezeCash},
                               {QStringLiteral("createTime"), p.createTime},
                               {QStringLiteral("firstDay"), p.firstDay.toString(QStringLiteral("yyyyMMdd"))},
                               {QStringLiteral("positions"), positions},
                               {QStringLiteral("holdings"), holdings}};
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument::fromVariant(QVariantMap{{QStringLiteral("players"), players}}).toJson(QJsonDocument::Compact));
    file.commit();
}

std::shared_ptr<InvestorStandin> installInvestorRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                                                       std::shared_ptr<SimulatedMarket> market, const QString &path)
{
    auto game = std::make_shared<InvestorStandin>(std::move(accounts), std::move(market), path);
    for (const char *op : {"viewMain", "getAllWithMe", "getAllWithFriend", "getFundValueList", "getFundValueMoreList"}) {
        const QString name = QString::fromLatin1(op);
        server.addRoute(kInvestorBase, QStringLiteral("myAccount"), name, [game, name](const StandinRequest &r) {
            return StandinReply::json(game->answer(name, r));
        });
    }
    return game;
}
