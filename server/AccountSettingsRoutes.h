#pragma once

#include <memory>

class AccountStore;
class RegistrationDesk;
class StandinServer;

// The stand-in's account settings: the password reset and change, friend requests and the bound
// accounts. The acting user is always the session's (StandinRequest::sessionUserId); a request that
// names another user in "userId" never reaches a route (AccountStore refuses it).
//   "updateChangPass" (user/mbregist: "userAccount", "code", "password"): the reset code that number
//           was sent ("getPassCode") must match; the password digest becomes the account's.
//           {"success":true,"message":"密码已重置"}.
//   "updatePassword" (user: "oldPwd", "newPwd", both digests): "tag" 0 changed, -1 a wrong old
//           digest, 1 anything else (no session, no phone password, a new value that is no digest).
//   "user/addfriend" ("ufId", "content"): the target must exist and be neither the sender nor a
//           friend already; the request is recorded in the accounts' social store (a row of status
//           1 for the sender, 2 for the target). Every answer carries a "message".
//   "getAllaccounts" (user/otherAccount): the session user's accounts, the own kind first, then the
//           bound ones in binding order: a phone with "account", the others with "accountName",
//           each with "type", "bindId", "userId" and "updateTime". Secrets are never listed.
//   "bindAccount" ("type", "accessId", "accessToken"; for "mb" the number, the password digest and
//           the SMS code in "param"): "retCode" -3 when the number or identity belongs to another
//           user, -2 for a wrong SMS code (the registration code of that number), -1 for anything
//           else refused (a token the open platform refuses, a kind already bound), 0 bound.
//   "relAccount" ("type"): releases a bound kind; the kind the account signs in with is refused.
//   "updateAccount" ("type", "accessId", "accountName", "accessToken"): the display name of one of
//           the user's bound identities, with a token its open platform takes.
void installAccountSettingsRoutes(StandinServer &server, std::shared_ptr<AccountStore> store,
                                                                std::shared_ptr<RegistrationDesk> desk);
