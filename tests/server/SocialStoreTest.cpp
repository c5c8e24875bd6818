// The stand-in's social store: friendships on both sides, the secretary, the queued changes and
// their tokens, the request rows and their statuses, the demo seed and the file behind it.
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "HomePollRoutes.h"
#include "SocialStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SocialStore, FriendshipsChangesAndTokens)
{
    // The times passed in are plain text; "t" will do where the call is expected to be refused.
    SocialStore s;
    EXPECT_TRUE(s.befriend("a", "b", "20261201000000"));
    EXPECT_FALSE(s.befriend("b", "a", "20261201000000")) << "one pair, whichever way";
    EXPECT_TRUE(s.areFriends("b", "a"));
    EXPECT_TRUE(s.areFriends("a", SocialStore::Secretary));
    // The secretary is a friend without any befriend call, so it can be neither added nor ended.
    // Neither refusal may queue a change, which is why the count below is 1 and not 3.
    EXPECT_FALSE(s.befriend("a", SocialStore::Secretary, "t"));
    EXPECT_FALSE(s.unfriend("a", SocialStore::Secretary, "t"));
    ASSERT_EQ(s.pendingActions("a").size(), 1);
    const QString token = s.issueToken("a", s.pendingActions("a"));
    ASSERT_FALSE(token.isEmpty());
    // A change made after the token was handed out stays queued.
    EXPECT_TRUE(s.unfriend("a", "b", "20261202000000"));
    // Both refusals must leave the token usable, since its owner confirms with it right after.
    EXPECT_FALSE(s.confirm("a", QStringLiteral("made-up")));
    EXPECT_FALSE(s.confirm("b", token)) << "another user's token";
    EXPECT_TRUE(s.confirm("a", token));
    // Two changes were queued by now, the friendship and its end. The token covered only the
    // first, so confirming it leaves the ending, action 2.
    ASSERT_EQ(s.pendingActions("a").size(), 1);
    EXPECT_EQ(s.pendingActions("a").first().action, 2);
    EXPECT_FALSE(s.confirm("a", token)) << "a token confirms once";
    // With no changes to cover there is nothing to confirm, so the token is empty.
    EXPECT_TRUE(s.issueToken("a", {}).isEmpty());
}

// One request makes a row on each side, each with its own status: 1 for the one who asked, 2 for
// the one asked, 3 on both once accepted, 0 on both once the friendship has ended. Pending has a
// direction: a waits for b, not b for a.
TEST(SocialStore, RequestRows)
{
    SocialStore s;
    s.recordRequest("a", "b", QStringLiteral("你好"), "20261201000000");
    EXPECT_TRUE(s.isPending("a", "b"));
    EXPECT_FALSE(s.isPending("b", "a"));
    EXPECT_EQ(s.pendingRequestCount("b"), 1);
    EXPECT_EQ(s.recordsOf("a").first().status, 1);
    EXPECT_EQ(s.recordsOf("b").first().status, 2);
    EXPECT_FALSE(s.accept("a", "b", "t")) << "only the target accepts";
    // The refused try above must not use up the request, or this acceptance would fail.
    EXPECT_TRUE(s.accept("b", "a", "20261201010000"));
    EXPECT_EQ(s.recordsOf("a").first().status, 3);
    EXPECT_EQ(s.recordsOf("b").first().status, 3);
    EXPECT_TRUE(s.areFriends("a", "b"));
    // An acceptance queues one change for each side, not just for the one who accepted.
    EXPECT_EQ(s.pendingActions("a").size(), 1);
    EXPECT_EQ(s.pendingActions("b").size(), 1);
    // Ending the friendship makes both rows "former friend".
    EXPECT_TRUE(s.unfriend("a", "b", "20261203000000"));
    EXPECT_EQ(s.recordsOf("a").first().status, 0);
    // Forgetting removes the caller's own row only. A second call finds nothing and answers false,
    // while b's row stays.
    EXPECT_TRUE(s.forget("a", "b"));
    EXPECT_FALSE(s.forget("a", "b"));
    EXPECT_TRUE(s.recordsOf("a").isEmpty());
    EXPECT_EQ(s.recordsOf("b").size(), 1);
    // Newest first.
    for (int i = 0; i < 12; ++i)
        s.recordRequest(QString::number(100 + i), "c", QString(), QStringLiteral("202612%1000000").arg(10 + i));
    // The number put into the time grows from 10 for requester 100 to 21 for requester 111, so the
    // last to ask comes first in the list.
    const QList<SocialStore::Record> rows = s.recordsOf("c");
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.first().other, "111");
    EXPECT_EQ(rows.last().other, "100");
}

TEST(SocialStore, TwoWhoAskedEachOtherMayEitherAccept)
{
    for (const char *accepter : {"a", "b"}) {
        SCOPED_TRACE(accepter);
        // Each accepter needs a fresh store: one acceptance answers both requests, so a shared
        // store would refuse the second pass.
        SocialStore s;
        s.recordRequest("b", "a", QStringLiteral("先加我"), "20261201000000");
        s.recordRequest("a", "b", QStringLiteral("我也加你"), "20261201000100");
        EXPECT_TRUE(s.isPending("a", "b"));
        EXPECT_TRUE(s.isPending("b", "a"));
        // The request asked first keeps its words on the row of the one it asked.
        for (const SocialStore::Record &r : s.recordsOf("a"))
            EXPECT_EQ(r.content, QStringLiteral("先加我"));
        const QString other = QLatin1String(accepter) == QLatin1String("a") ? QStringLiteral("b") : QStringLiteral("a");
        EXPECT_TRUE(s.accept(QString::fromLatin1(accepter), other, "20261201010000"));
        EXPECT_TRUE(s.areFriends("a", "b"));
        // The single acceptance moves both rows to 3, leaving nothing for the other side to
        // accept.
        EXPECT_EQ(s.recordsOf("a").first().status, 3);
        EXPECT_EQ(s.recordsOf("b").first().status, 3);
        EXPECT_FALSE(s.accept(other, QString::fromLatin1(accepter), "20261201020000")) << "answered already";
    }
}

TEST(SocialStore, TheDemoSeedAndTheFile)
{
    QTemporaryDir dir;
    // The "standin" folder does not exist in the new temporary folder and the test does not make
    // it, so the store has to.
    const QString path = dir.filePath(QStringLiteral("standin/accounts.json"));
    {
        AccountStore accounts(path);
        accounts.addDemoAccounts();
        friend_index::addDemoFriends(accounts);
        const QString demo = accounts.accountByLogin("mb", AccountStore::DemoAccount)->userId;
        EXPECT_EQ(friend_index::friendsOf(accounts, demo).size(), 5);
        EXPECT_EQ(accounts.social().pendingRequestCount(demo), 1);
        // The home poll must report the same waiting request that the store counts.
        EXPECT_EQ(home_poll::countsOf(accounts, demo).value("addFriendCount").toInt(), 1);
        EXPECT_EQ(accounts.social().recordsOf(demo).first().other, friend_index::WaitingRequester);
        // A friendship the user ends stays ended after a restart.
        EXPECT_TRUE(accounts.social().unfriend(demo, "10007", SocialStore::chinaTime()));
    }
    // The first store is gone by the end of its block, so this one knows only what the file holds.
    // The demo accounts are not added again: finding the login below relies on the file.
    AccountStore again(path);
    friend_index::addDemoFriends(again);
    const QString demo = again.accountByLogin("mb", AccountStore::DemoAccount)->userId;
    // Seeding ran a second time, yet the ended friendship must not come back: 5 less 1 leaves 4.
    EXPECT_EQ(friend_index::friendsOf(again, demo).size(), 4);
    EXPECT_FALSE(again.social().areFriends(demo, "10007"));
    // The ending queued before the restart is still waiting, and the seeded friendships have
    // queued nothing beside it.
    EXPECT_EQ(again.social().pendingActions(demo).size(), 1);
}

} // namespace
