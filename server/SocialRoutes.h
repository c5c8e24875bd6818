#pragma once

#include <memory>

class AccountStore;
class StandinServer;

// The friend-list changes and the friend requests of the signed-in user ("user/friend"), kept in the
// accounts' social store (AccountStore::social). The acting user is always the session's; without
// one every operation answers {"success":false,"msg":"请先登录"}.
//   "getFrAction": {"success":true,"actionList":[{"action":1,"userId","userName","headurl",
//       "headurlLarge","isVip","selfDescription","updateTime"} | {"action":2,"userId","updateTime"}],
//       "callBack":<token>}: the changes not confirmed yet, oldest first; "callBack" is empty when
//       there are none;
//   "delFrAction" ("callBack"): drops exactly the changes handed out with that token;
//   "getFrRecordLast" / "getFrRecordHis" ("updateTime"): {"success":true,"pageSize":10,
//       "recordList":[{"recordId","status","userId","userName","headurl","headurlLarge","isVip",
//       "content","desc","updateTime"}]}: the user's request rows newest first, 10 a page; "His"
//       only rows strictly older than "updateTime";
//   "isFriend" ("otherUserId"): {"success":<the two are friends; the secretary is everyone's>};
//   "deleteById" ("ufId"): ends the friendship on both sides and queues the changes; the secretary
//       and a user who is no friend are refused;
//   "viewFriendsMoreWithCache" ("userId", any user): {"success":true,"fList":[...]}: that user's
//       stored friends with name, sex, avatar, "isVip", signature, profession, stock age and style;
//   "accurate/find" "autoByPage" ("keyword", "page" from 1): {"success":true,"count":<all matches>,
//       "uList":[...]}: users whose name or id holds the keyword, ten a page by id;
//   "acceptFriend" ("ufId"): the request of that user becomes a friendship, both rows 3, a change 1
//       queued on both sides; "delFrRecord" ("ufId"): removes the user's row. Both answer
//       {"success":false,"message":...} for an id without such a row.
void installSocialRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts);
