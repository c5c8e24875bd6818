/*
 * Answers the home screen's two polls, the new-item counts and the friend list, both for the
 * session's user and both refused when there is none. The counts are built in layers: made-up
 * numbers chosen by account come first, then each service that was handed in overwrites its own,
 * and the friend requests are read from the account store in every case. The card check of the
 * poll builds the home cards afresh and compares their times with the one the client sent.
 */
#include "HomePollRoutes.h"

#include "AccountStore.h"
#include "ChatStandin.h"
#include "CommunityStore.h"
#include "FriendIndexRoutes.h"
#include "FriendsCircleStandin.h"
#include "HomeRoutes.h"
#include "MessageCentreStandin.h"
#include "StandinPictures.h"
#include "SocialStore.h"
#include "StandinServer.h"

#include "core/ChinaTime.h"

namespace {

// The two constants below fill this by position, so the order of the fields matters: {3, 2, 1, 1,
// 0, 4} means dy 3, chat 2, and so on to squareAt 4.
struct PollCounts {
    int dy, chat, msg, addFriend, squareMyMsg, squareAt;
};

// The demo accounts' counts: the first has chats, notices, a friend request and new posts of the
// users it follows; the second a notice and a community reply.
constexpr PollCounts kDemoCounts{3, 2, 1, 1, 0, 4};
constexpr PollCounts kNewDemoCounts{0, 0, 2, 0, 1, 0};

// The asker's session alone names whose counts and friends are read.
QString pollUserOf(const StandinRequest &request)
{
    return request.sessionUserId;
}

// Empty when no account has that login. The routes refuse an empty user before they call countsOf,
// so a missing demo account is not matched by mistake there.
QString pollUserIdOf(const AccountStore &accounts, const QString &phone)
{
    const std::optional<StandinAccount> a = accounts.accountByLogin(QStringLiteral("mb"), phone);
    return a ? a->userId : QString();
}

} // namespace

namespace home_poll {

// A null service leaves the made-up number of its field standing. The friend request count has no
// such fallback and is overwritten for every account.
QVariantMap countsOf(const AccountStore &accounts, const QString &userId, const ChatStandin *chats,
                     const CommunityStore *community, const QString &squareAtTime, MessageCentreStandin *notices,
                     FriendsCircleStandin *circle)
{
    PollCounts c{};
    if (userId == pollUserIdOf(accounts, AccountStore::DemoAccount)) {
        c = kDemoCounts;
    } else if (userId == pollUserIdOf(accounts, AccountStore::NewDemoAccount)) {
        c = kNewDemoCounts;
    } else {
        // Other accounts: 0 to 3 of each, the same every time.
        const size_t h = qHash(userId, 7);
        // Each field takes other bits of the hash. For h = 1000 the result is {0, 2, 2, 1, 0, 0},
        // as 1000 >> 2 is 250 and 250 % 4 is 2. The casts are needed because braces refuse to
        // narrow a size_t to int.
        c = {int(h % 4), int((h >> 2) % 4), int((h >> 4) % 4), int((h >> 6) % 2), int((h >> 8) % 3), int((h >> 10) % 3)};
    }
    if (chats)
        c.chat = chats->unreadCount(userId);
    // Both community counts are replaced together. Only the second depends on squareAtTime, which
    // is passed on just as the poll sent it.
    if (community) {
        c.squareMyMsg = community->unreadNotices(userId);
        c.squareAt = community->followedActivityCount(userId, squareAtTime);
    }
    if (notices)
        c.msg = notices->countAfterCursor(userId);
    if (circle && userId != SocialStore::Secretary)
        c.dy = circle->unseenFriendPosts(userId, ChinaTime::now());
    // The requests that wait for the user's answer.
    c.addFriend = accounts.social().pendingRequestCount(userId);
    return {{QStringLiteral("dyCount"), c.dy},
            {QStringLiteral("chatCount"), c.chat},
            {QStringLiteral("msgCount"), c.msg},
            {QStringLiteral("addFriendCount"), c.addFriend},
            {QStringLiteral("squareMyMsgCount"), c.squareMyMsg},
            {QStringLiteral("squareAtCount"), c.squareAt}};
}

QVariantList friendListOf(const AccountStore &accounts, const QString &userId, quint16 port)
{
    QStringList ids = friend_index::friendsOf(accounts, userId);
    // The secretary is everyone's friend, where the stand-in has one.
    if (userId != SocialStore::Secretary && accounts.account(SocialStore::Secretary))
        ids.prepend(SocialStore::Secretary);
    QVariantList list;
    for (const QString &id : ids) {
        const std::optional<StandinAccount> a = accounts.account(id);
        // An id whose account can't be found is left out, so the list may be shorter than the
        // stored friendships.
        if (!a)
            continue;
        list.append(QVariantMap{{QStringLiteral("userId"), a->userId},
                                {QStringLiteral("name"), a->name},
                                {QStringLiteral("headurl"), standinpictures::avatarAddress(a->headurl, a->userId, port)},
                                {QStringLiteral("isVip"), a->isVip},
                                {QStringLiteral("selfDescription"), a->selfDescription}});
    }
    return list;
}

} // namespace home_poll

void installHomePollRoutes(StandinServer &server, std::shared_ptr<AccountStore> accounts,
                           std::shared_ptr<SimulatedMarket> market, std::shared_ptr<const ChatStandin> chats,
                           std::shared_ptr<const CommunityStore> community,
                           std::shared_ptr<MessageCentreStandin> notices, std::shared_ptr<FriendsCircleStandin> circle)
{
    // The market is moved away here, so the handlers reach it through cards->market(). They copy
    // the shared pointers, which keeps the services alive as long as the handlers.
    auto cards = std::make_shared<HomeCards>(std::move(market));
    const auto refused = [] {
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("msg"), QStringLiteral("请先登录")}});
    };
    server.addRoute(QStringLiteral("getMsgIsNew"), [=](const StandinRequest &request) {
        const QString user = pollUserOf(request);
        if (user.isEmpty())
            return refused();
        QVariantMap reply = home_poll::countsOf(*accounts, user, chats.get(), community.get(),
                                                request.field(QStringLiteral("squareAtTime")), notices.get(), circle.get());
        const QString msgTime = request.field(QStringLiteral("msgTime"));
        bool isNew = false;
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(request.port);
        // Times are compared as text, which relies on stamps of fixed width that run from year to
        // second. An empty msgTime makes any card count as new. The base address only fills the
        // logo links of the cards and does not reach this reply.
        for (const QVariant &card : cards->cards(user, cards->market().chinaNow(), base))
            isNew = isNew || card.toMap().value(QStringLiteral("msgTime")).toString() > msgTime;
        reply.insert(QStringLiteral("success"), true);
        reply.insert(QStringLiteral("isHomeNew"), isNew);
        return StandinReply::json(reply);
    });
    server.addRoute(QStringLiteral("viewFriendsWithCache"), [=](const StandinRequest &request) {
        const QString user = pollUserOf(request);
        if (user.isEmpty())
            return refused();
        return StandinReply::json(QVariantMap{{QStringLiteral("success"), true},
                                              {QStringLiteral("fList"), home_poll::friendListOf(*accounts, user, request.port)}});
    });
}
