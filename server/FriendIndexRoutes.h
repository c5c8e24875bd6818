#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;

// The friends' watch-list indexes of the stock-list server. A friend's watch list is summed up as
// one index that starts the day at 1000: 1000 x the mean of last / previous close over the
// friend's stocks (the line "getIndexLine" draws), with its change in percent ("%.2f"), or "-100"
// for a list without quotes.
//   "findMyFrStockIndex" (the user's id; the session's user when signed in): {"success":true,
//       "list":[{"fdms","name","userId","msYesIndex":1000,"msIndex","msRate"}, ...]}: the user's
//       friends, after two entries of the server's own with the ids "0" and "1";
//   "getMyStockIndex" (a user id): {"success":true,"domain":{the same fields}} for an account of
//       the store, {"success":true} without "domain" for an id it does not know.
void installFriendIndexRoutes(StandinServer &server, std::shared_ptr<AccountStore> store,
                              std::shared_ptr<const SimulatedMarket> market);

namespace friend_index {

// The stand-in's own person (a poster of the community, no friend of the demo account) whose
// friend request waits for the demo account's answer.
inline const QString WaitingRequester = QStringLiteral("10015");
// The demo friend who became one by accepting the demo account's request.
inline const QString AcceptedRequestFriend = QStringLiteral("10004");

// Five friends of the demo account, accounts of the store with their watch lists (the last one
// empty); added unless their ids are taken. Once per social store (AccountStore::social): the demo
// account's friendships with them, an accepted request of the first, and a request of
// WaitingRequester waiting for the demo account's answer.
void addDemoFriends(AccountStore &store);
// The stored friends of a user that are accounts of the store (the secretary is left out).
QStringList friendsOf(const AccountStore &store, const QString &userId);
// Those of them who are the stand-in's own people, whom nobody signs in as: the only ones a seed
// may give words and acts to.
QStringList ownPeopleAmongFriends(const AccountStore &store, const QString &userId);
// Whether the user is the first demo account (13800138000), the one account whose own history the
// seeds lay down.
bool isFirstDemoAccount(const AccountStore &store, const QString &userId);
// One entry of the replies for a name and a watch list.
QVariantMap indexObject(const SimulatedMarket &market, const QString &userId, const QString &name,
                        const QStringList &codes);

} // namespace friend_index
