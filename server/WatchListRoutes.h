#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class AccountStore;
class SimulatedMarket;
class StandinServer;

// The stand-in's watch lists ("stock/mystock" of the main API), one per account of the account
// store, in the order the user keeps:
//   "view": {"success":true,"mystocks":[{fullcode, mystockid, stockid, stockname, stockpy,
//           stockreals ("s_" + code)}, ...]};
//   "add" ("fullcode"): appends a stock of the market's list (plates and shortcut codes are not
//           stocks): {"success":true,"repeat":false}, or "repeat" true when the list holds it already;
//           a code outside the list is refused with an "errmsg";
//   "deleteByFdms" ("fdms": one code or several, comma-separated): removes them;
//   "updateSort" ("sortNums": "code:N,code:N,..."): higher N first; the stocks it does not name
//           follow in their order, codes the list does not hold are passed over; a malformed text is
//           refused and changes nothing.
// A request without a signed-in session is refused ("请先登录"); one naming another user's id never
// gets here (the store refuses it, see AccountStore).
void installWatchListRoutes(StandinServer &server, std::shared_ptr<AccountStore> store,
                            std::shared_ptr<const SimulatedMarket> market);

namespace watchlist_routes {

// The order a "sortNums" text gives the codes of `held`; nothing when the text is malformed (empty,
// a piece without "code:N", a code named twice).
std::optional<QStringList> applySortNums(const QStringList &held, const QString &sortNums);

// A code as the list keeps it: trimmed, lower case ("SH600000 " -> "sh600000").
QString normalCode(const QString &code);

} // namespace watchlist_routes
