#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class AccountStore;
class ChatStandin;
class CommunityStore;
class FriendsCircleStandin;
class MessageCentreStandin;
class SimulatedMarket;
class StandinServer;

// The home screen's new-count poll and the friend list it keeps in step, per account (the
// session's user, or the "userId" of a stand-in without a session; none is refused):
//   "getMsgIsNew": {"success":true,"isHomeNew":<a home card newer than "msgTime" exists>,
//       "dyCount","chatCount","msgCount","addFriendCount","squareMyMsgCount","squareAtCount"}:
//       small counts of the account's own (the two demo accounts differ; other accounts get
//       counts made from their id); "addFriendCount" is the requests waiting for its answer;
//       with a message centre, "msgCount" is its notices after the account's last cursor;
//       with a chat service, "chatCount" is the messages of others after the account's read
//       marks (ChatStandin::unreadCount); with a community board, "squareMyMsgCount" is the
//       account's unread notices and "squareAtCount" the items of the users it follows newer
//       than "squareAtTime" (CommunityStore); with a friends' feed, "dyCount" is its friends'
//       posts the account has not seen in its feed yet (FriendsCircleStandin::unseenFriendPosts);
//   "viewFriendsWithCache" ("user/friend"): {"success":true,"fList":[{"userId","name","headurl",
//       "isVip","selfDescription"}, ...]}: the secretary (when the stand-in has one), then the
//       account's friends of the social store (AccountStore::social) in the order they were made.
void installHomePollRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                           std::shared_ptr<SimulatedMarket> market, std::shared_ptr<const ChatStandin> chats = nullptr,
                           std::shared_ptr<const CommunityStore> community = nullptr,
                           std::shared_ptr<MessageCentreStandin> notices = nullptr,
                           std::shared_ptr<FriendsCircleStandin> circle = nullptr);

namespace home_poll {

// The counts of an account, as "getMsgIsNew" answers them (the chat count from `chats` when given).
// With a community board, its two counts replace the made-up ones (`squareAtTime` as the poll sent it).
QVariantMap countsOf(const AccountStore &accounts, const QString &userId, const ChatStandin *chats = nullptr,
                     const CommunityStore *community = nullptr, const QString &squareAtTime = QString(),
                     MessageCentreStandin *notices = nullptr, FriendsCircleStandin *circle = nullptr);
// The "fList" of an account, with avatar addresses on `port`.
QVariantList friendListOf(const AccountStore &accounts, const QString &userId, quint16 port);

} // namespace home_poll
