#include "friends/Screens.h"

#include "friends/ContactsController.h"
#include "friends/FindFriend.h"
#include "friends/FindKnowViewController.h"
#include "friends/FindMainController.h"
#include "friends/FindResult.h"
#include "friends/FriendHomeViewController.h"
#include "friends/FriendImpressionController.h"
#include "friends/FriendListController.h"
#include "friends/FriendPhoneController.h"
#include "friends/FriendsResources.h"
#include "friends/InviteIndexViewController.h"
#include "friends/MyImpressionController.h"
#include "friends/NewFriendCreateViewController.h"
#include "friends/NewFriendShareViewController.h"
#include "friends/NewFriendViewController.h"
#include "friends/NewReqFriendListController.h"
#include "platform/ScreenRegistry.h"

void registerFriendsScreens(ui::ScreenRegistry &registry)
{
    initFriendsResources();
    // The friend list: from the left menu's "好友".
    registry.add<FriendListController>(QStringLiteral("FriendListController"));
    // Friend requests: from the friend list's header, the friend picker and server messages.
    registry.add<NewReqFriendListController>(QStringLiteral("NewReqFriendListController"));
    // A user's home page: from friend rows, requests and every touchable avatar.
    registry.add<FriendHomeViewController>(QStringLiteral("FriendHomeViewController"));
    // The user search and its results: from the friend list's header and server messages.
    registry.add<FindFriend>(QStringLiteral("FindFriend"));
    registry.add<FindResult>(QStringLiteral("FindResult"));
    // The find-friends hub: from the friend list's header and the friend pickers.
    registry.add<FindMainController>(QStringLiteral("FindMainController"));
    // Friend discovery: the number screen (the introduction's last panel, the few-friends reminder,
    // the friend list header), people you may know, the impression tags and the people they match.
    registry.add<FriendPhoneController>(QStringLiteral("FriendPhoneController"));
    registry.add<FindKnowViewController>(QStringLiteral("FindKnowViewController"));
    registry.add<MyImpressionController>(QStringLiteral("MyImpressionController"));
    registry.add<FriendImpressionController>(QStringLiteral("FriendImpressionController"));
    // Invitations by text message and their address-book picker: from the hub.
    registry.add<InviteIndexViewController>(QStringLiteral("InviteIndexViewController"));
    registry.add<ContactsController>(QStringLiteral("ContactsController"));
    // The friends' feed: the whole feed from the left menu's "好友动态", friends only from its
    // header, one user's posts from avatars and name links, one post from messages.
    registry.add<NewFriendViewController>(QStringLiteral("NewFriendViewController"));
    registry.add<NewFriendForFriendSayViewController>(QStringLiteral("NewFriendForFriendSayViewController"));
    registry.add<NewFriendForSomeBodySayViewController>(QStringLiteral("NewFriendForSomeBodySayViewController"));
    registry.add<NewFriendForOneViewController>(QStringLiteral("NewFriendForOneViewController"));
    // The post composer: from the feed's "发布动态" and the sharing screens (text and pictures);
    // the share composer: from the article screens' and other features' friends'-feed share keys.
    registry.add<NewFriendCreateViewController>(QStringLiteral("NewFriendCreateViewController"));
    registry.add<NewFriendShareViewController>(QStringLiteral("NewFriendShareViewController"));
}
