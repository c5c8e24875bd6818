/*
 * Exercises the list requests of the investor game: the friends' ranking, the paged order records,
 * the holders of a fund, and the cancelling of a waiting order. Most tests hand a request straight
 * to game->answer with the asking player's id as the last argument, so one test can speak for two
 * players; the last test goes through ComponentsNetWorkManage and its callbacks instead. Expected
 * values come largely from other replies or from the seeded players, not from fixed figures. The
 * cancel test depends on the order of its steps, since one reply changes what the next may do.
 */
#include "InvestorSupport.h"

#include <algorithm>

namespace {

using qmxtest::InvestorFixture;

// A missing key gives an empty list, so a refused reply and an empty result look alike here;
// success is checked separately where the difference matters.
QVariantList listOf(const QVariantMap &reply, const char *key)
{
    return reply.value(QString::fromLatin1(key)).toList();
}

// Picks a seeded player who is not userId: index 1, or index 2 when userId itself sits at 1. With
// players A, B, C it gives B for A, C for B and B for C; an unknown id has index -1 and gives B.
// The list needs at least three players, or at(2) is out of range.
QString other(const QString &userId)
{
    const QStringList players = InvestorStandin::seededPlayers();
    return players.at(players.indexOf(userId) == 1 ? 2 : 1);
}

TEST_F(InvestorFixture, RankingListsThePlayerAndTheFriendsWhoPlayWithTheirAssets)
{
    const QVariantList rows = listOf(game->answer(QStringLiteral("getMyFriendRank"), {{"userId", userId}}, userId), "fList");
    QStringList ids;
    for (const QVariant &v : rows) {
        const QVariantMap row = v.toMap();
        ids << row.value("userId").toString();
        SCOPED_TRACE(ids.last().toStdString());
        EXPECT_FALSE(row.value("name").toString().isEmpty());
        EXPECT_GT(row.value("stockAssets").toDouble(), 0);
        EXPECT_GT(row.value("fundAssets").toDouble(), 0);
        EXPECT_NEAR(row.value("tolAssets").toDouble(), row.value("stockAssets").toDouble() + row.value("fundAssets").toDouble(),
                    0.011);
    }
    QStringList expected = InvestorStandin::seededPlayers();
    // Only membership is compared, so both lists are sorted; the order of the ranking itself is
    // not checked.
    ids.sort();
    expected.sort();
    EXPECT_EQ(ids, expected) << "the player and the four friends who play; not the friend who does not";
    // Only the player's own ranking.
    EXPECT_FALSE(game->answer(QStringLiteral("getMyFriendRank"), {{"userId", other(userId)}}, userId).value("success").toBool());
}

TEST_F(InvestorFixture, RecordsPageNewestFirstOnTheTimeCursor)
{
    QStringList times;
    QString cursor;
    // Each round passes the oldest createTime so far as the cursor for the next page; the empty
    // first cursor asks for the newest records. Ten rounds end the loop even if the cursor stopped
    // moving, and the repeated times would then fail the duplicate check.
    for (int page = 0; page < 10; ++page) {
        const QVariantMap reply = game->answer(QStringLiteral("viewOppRecord"), {{"userId", userId}, {"time", cursor}}, userId);
        ASSERT_TRUE(reply.value("success").toBool());
        const QVariantList rows = listOf(reply, "orList");
        ASSERT_LE(rows.size(), 10);
        if (rows.isEmpty())
            break;
        for (const QVariant &v : rows) {
            const QVariantMap r = v.toMap();
            times << r.value("createTime").toString();
            EXPECT_EQ(times.last().size(), 14);
            EXPECT_FALSE(r.value("msg").toString().isEmpty());
            const int opp = r.value("opp").toInt();
            EXPECT_EQ(r.value("tip").toString(), opp == 1 ? "已成交" : opp == 0 ? "未成交" : "已撤单");
        }
        cursor = times.last();
    }
    EXPECT_GT(times.size(), 10) << "more than one page for the first demo account";
    // Read backwards the times must rise, so the pages in sequence run from newest to oldest.
    EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend()));
    // removeDuplicates returns how many entries it dropped, so 0 also means that no two records
    // share a time.
    EXPECT_EQ(times.removeDuplicates(), 0) << "no record twice across pages";

    // Narrowed to one stock: only its records.
    const QVariantList all = listOf(game->answer(QStringLiteral("viewOppRecord"), {{"userId", userId}}, userId), "orList");
    QString code;
    for (const QVariant &v : all)
        if (code.isEmpty())
            code = v.toMap().value("fullcode").toString();
    ASSERT_FALSE(code.isEmpty());
    const QVariantList one = listOf(
        game->answer(QStringLiteral("viewOppRecord"), {{"userId", userId}, {"fullcode", code}}, userId), "orList");
    ASSERT_FALSE(one.isEmpty());
    for (const QVariant &v : one)
        EXPECT_EQ(v.toMap().value("fullcode").toString(), code);

    // A friend's records are readable; one who does not play has none to read.
    EXPECT_FALSE(listOf(game->answer(QStringLiteral("viewOppRecord"), {{"userId", other(userId)}}, userId), "orList").isEmpty());
    EXPECT_FALSE(game->answer(QStringLiteral("viewOppRecord"), {{"userId", "99999"}}, userId).value("success").toBool());
}

TEST_F(InvestorFixture, OnlyTheOwnWaitingOrderIsCancelledAndItsMoneyReleased)
{
    auto account = [&] {
        return game->answer(QStringLiteral("viewMain"), {}, userId).value("myAccount").toMap();
    };
    const QVariantMap before = account();
    ASSERT_TRUE(game->answer(QStringLiteral("buyStock"), {{"fullcode", "sh600000"}, {"price", "5.00"}, {"stockNum", "200"}}, userId)
                    .value("success")
                    .toBool());
    // A copy of the order as it was placed. The cancel does not change it, which is why the end of
    // the test calls ordersOf again.
    const auto waiting = game->ordersOf(userId).last();
    ASSERT_FALSE(waiting.filled);
    // 200 shares at 5.00 put 1000 on hold.
    EXPECT_NEAR(account().value("freezeCash").toDouble(), before.value("freezeCash").toDouble() + 1000, 0.001);
    const QString orderId = QString::number(waiting.orderId);
    // The record id that goes with an order is orderId * 10 + 1, so order 7 has record 71.
    const QString oppId = QString::number(waiting.orderId * 10 + 1);

    struct Case {
        const char *what;
        QString asker, orderId, oppId;
        bool done;
    };
    // A friend's waiting order, named by its own ids.
    const auto friendsOrder = game->ordersOf(other(userId));
    const auto friendWaiting = std::find_if(friendsOrder.begin(), friendsOrder.end(), [](const auto &o) { return !o.filled; });
    const QString friendOrderId = friendWaiting == friendsOrder.end() ? "1" : QString::number(friendWaiting->orderId);
    // The sequence matters: the first three refusals must leave the order waiting so that the
    // fourth case can cancel it, and the fifth finds it already cancelled. The id 12 can match no
    // order, since record ids built as above end in 1.
    const Case cases[] = {
        {"another player's order", userId, friendOrderId, QString::number(friendOrderId.toLongLong() * 10 + 1), false},
        {"the own order asked by a friend", other(userId), orderId, oppId, false},
        {"a record that does not match", userId, orderId, "12", false},
        {"the own waiting order", userId, orderId, oppId, true},
        {"the same order again", userId, orderId, oppId, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariantMap reply = game->answer(QStringLiteral("undoPendOrder"),
                                               {{"orderId", c.orderId}, {"oppId", c.oppId}, {"time", waiting.createTime}}, c.asker);
        EXPECT_EQ(reply.value("success").toBool(), c.done);
        EXPECT_FALSE(reply.value("message").toString().isEmpty());
    }
    EXPECT_TRUE(game->ordersOf(userId).last().cancelled);
    EXPECT_NEAR(account().value("freezeCash").toDouble(), before.value("freezeCash").toDouble(), 0.001);
    EXPECT_NEAR(account().value("cash").toDouble(), before.value("cash").toDouble(), 0.001);
    // With no records value(0) yields an empty map whose opp reads 0, so the check for -1 fails
    // instead of the test crashing.
    const QVariantMap newest = listOf(game->answer(QStringLiteral("viewOppRecord"), {{"userId", userId}}, userId), "orList")
                                   .value(0)
                                   .toMap();
    EXPECT_EQ(newest.value("opp").toInt(), -1);
    EXPECT_EQ(newest.value("tip").toString(), QStringLiteral("已撤单"));
}

TEST_F(InvestorFixture, HoldersOfAFundComeTenToAPage)
{
    const QVariantList first = listOf(game->answer(QStringLiteral("viewHoldMyFund"), {{"userId", userId}, {"page", "1"}}, userId),
                                      "friendFundList");
    ASSERT_FALSE(first.isEmpty());
    ASSERT_LE(first.size(), 10);
    // Starts far above the holdings so that the first row passes; after that a holdCash may equal
    // the one before it but not exceed it.
    double previous = 1e18;
    for (const QVariant &v : first) {
        const QVariantMap h = v.toMap();
        EXPECT_NE(h.value("userId").toString(), userId);
        EXPECT_GT(h.value("holdCash").toDouble(), 0);
        EXPECT_LE(h.value("holdCash").toDouble(), previous);
        previous = h.value("holdCash").toDouble();
        EXPECT_TRUE(h.contains("losses"));
    }
    EXPECT_TRUE(listOf(game->answer(QStringLiteral("viewHoldMyFund"), {{"userId", userId}, {"page", "2"}}, userId),
                       "friendFundList")
                    .isEmpty());
    // A friend's fund's holders are public in the game.
    EXPECT_FALSE(listOf(game->answer(QStringLiteral("viewHoldMyFund"), {{"userId", other(userId)}, {"page", "1"}}, userId),
                        "friendFundList")
                     .isEmpty());
}

TEST_F(InvestorFixture, RecordsAndHoldersOfAnotherPlayerPassTheSessionCheck)
{
    using Owner = qmxtest::RecordingOwner<>;
    const QString friendId = other(userId);
    const QVariant records = ask([&](ComponentsNetWorkManage *net, Owner *o) {
        net->viewOppRecord(o, friendId, QString(), QString(), &Owner::onDone, &Owner::onFail);
    });
    EXPECT_FALSE(records.toMap().value("orList").toList().isEmpty());
    const QVariant holders = ask([&](ComponentsNetWorkManage *net, Owner *o) {
        net->viewHoldMyFund(o, friendId, QStringLiteral("1"), &Owner::onDone, &Owner::onFail);
    });
    EXPECT_FALSE(holders.toMap().value("friendFundList").toList().isEmpty());
    // A cancel in another player's name is refused.
    Owner owner;
    // The ids fit each other, 11 being 1 * 10 + 1, so a mismatch between them is not what refuses
    // this cancel.
    ComponentsNetWorkManage::shareSingleNetWork()->undoPendOrder(&owner, friendId, QStringLiteral("20260311093000"),
                                                                 QStringLiteral("11"), QStringLiteral("1"), &Owner::onDone,
                                                                 &Owner::onFail);
    ASSERT_TRUE(qmxtest::waitFor([&] { return owner.calls() > 0; }, 10000));
    // Refused, by the session check or by the game: never a success.
    for (const QVariant &reply : owner.finishes)
        EXPECT_FALSE(reply.toMap().value("success").toBool());
    // A refusal that leaves finishes empty skips the loop above; this count makes sure that
    // exactly one callback came either way.
    EXPECT_EQ(owner.calls(), 1);
}

} // namespace
