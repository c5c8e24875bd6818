#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>

#include <memory>

class AccountStore;
class SimulatedMarket;
class StandinServer;

// A user's activity as a user's home page lists it, made up from a seed of the user's id for the
// stand-in's own people and the first demo account (any other account someone signs in as has
// none made up): over the last 30 days (China time, today's messages not after now) notes
// (tpType 1), stock queries of the user's watch-list stocks (tpType 3, msgType "ss", params
// {"fullcode"}) and shared news (tpType 4, msgType "newsd", params {"title"}), the same every time.
//
//   "getMsgDynamicByUserId" ("<userId>~<cursor>"): {"success":true,"msgDyList":[...]}: at most 10
//       messages strictly older than the cursor ("yyyyMMddHHmmss"), newest first; an unknown user
//       has none. Without a session {"success":false}.
namespace user_activity {

constexpr int PageSize = 10;
constexpr int Days = 30;

// Every message of the user, newest first, with pictures as addresses on `port`.
QVariantList messagesOf(const AccountStore &accounts, const SimulatedMarket *market, const QString &userId,
                        quint16 port, const QDateTime &chinaNow);
// The page after `cursor`.
QVariantList pageOf(const QVariantList &messages, const QString &cursor);

} // namespace user_activity

void installUserActivityRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                               std::shared_ptr<const SimulatedMarket> market);
