// The stand-in's message centre: the demo account's notices, the games its game notices name,
// paging by time, a recorded friend request turned into its target's notice and push, the answers
// to a request (also between two who asked each other), the participation checks by id and the
// new-count poll's notice count.
#include "AccountStore.h"
#include "ArenaStandin.h"
#include "FriendIndexRoutes.h"
#include "FriendsCircleStandin.h"
#include "HomePollRoutes.h"
#include "MessageCentreStandin.h"
#include "PushStandin.h"
#include "SimulatedMarket.h"
#include "SocialStore.h"
#include "StandinRequest.h"
#include "StockPickStandin.h"
#include "StockPkStandin.h"
#include "bundle/BundleData.h"
#include "core/ChinaTime.h"
#include "support/WidgetHelpers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

const QString kFirstAccount = QStringLiteral("10001");
const QString kSecondAccount = QStringLiteral("10002");

class NoticeStandin : public ::testing::Test {
protected:
    void SetUp() override
    {
        accounts = std::make_shared<AccountStore>();
        accounts->addDemoAccounts();
        friend_index::addDemoFriends(*accounts);
        push = std::make_shared<PushStandin>(accounts);
        ASSERT_TRUE(push->listen(0));
        qmxInitBundleData();
        SimulatedMarket::Options options;
        options.seed = 7;
        market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
        stockPk = std::make_shared<StockPkStandin>(accounts, market);
        stockPicks = std::make_shared<StockPickStandin>(accounts, market);
        arena = std::make_shared<ArenaStandin>(accounts, market);
        centre = std::make_shared<MessageCentreStandin>(accounts, market, push);
        centre->setGames(stockPk, stockPicks, arena);
        circle = std::make_shared<FriendsCircleStandin>(accounts, nullptr);
        centre->setFriendsCircle(circle);
        accounts->social().setRequestListener([c = centre.get()](const SocialStore::Record &row) {
            c->requestRecorded(row.other, row.owner, row.recordId, row.content, row.updateTime);
        });
        accounts->social().setAnswerListener([c = centre.get()](const QString &owner, const QString &other, bool accepted,
                                                                const QString &time) {
            c->requestAnswered(owner, other, accepted, time);
        });
    }

    std::shared_ptr<AccountStore> accounts;
    std::shared_ptr<PushStandin> push;
    std::shared_ptr<MessageCentreStandin> centre;
    std::shared_ptr<SimulatedMarket> market;
    std::shared_ptr<StockPkStandin> stockPk;
    std::shared_ptr<StockPickStandin> stockPicks;
    std::shared_ptr<ArenaStandin> arena;
    std::shared_ptr<FriendsCircleStandin> circle;
};

// The one notice of a kind among the account's notices (null when there is none).
const MessageCentreStandin::Notice *noticeOf(const QList<MessageCentreStandin::Notice> &notices, const QString &type)
{
    for (const MessageCentreStandin::Notice &n : notices)
        if (n.msgType == type)
            return &n;
    return nullptr;
}

TEST_F(NoticeStandin, TheDemoAccountHasEveryKindOfNoticeNewestFirst)
{
    const QList<MessageCentreStandin::Notice> notices = centre->noticesOf(kFirstAccount);
    QStringList kinds;
    for (int i = 0; i < notices.size(); ++i) {
        kinds << notices.at(i).msgType + QString::number(notices.at(i).msgLevel) + QLatin1Char('/') + QString::number(notices.at(i).tpType);
        if (i > 0) {
            EXPECT_GE(notices.at(i - 1).msgTime, notices.at(i).msgTime);
        }
        EXPECT_EQ(notices.at(i).userId, kFirstAccount);
    }
    for (const char *kind : {"fr1/1", "fr2/1", "ms1/0", "ms1/3", "ff1/4", "hp1/0", "spk1/0", "kl4/0"})
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind;
    // The request notice names the social store's row of the request of the stand-in's own person
    // who waits for an answer.
    for (const auto &n : notices)
        if (n.msgType == QLatin1String("fr") && n.msgLevel == 1) {
            const SocialStore::Record *row = accounts->social().recordOf(kFirstAccount, n.params.toLongLong());
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->other, friend_index::WaitingRequester);
        }
    // Another account starts with none.
    EXPECT_TRUE(centre->noticesOf(QStringLiteral("10005")).isEmpty());
}

TEST_F(NoticeStandin, EachGameNoticeNamesAGameItsStoreKnowsAndAnUnknownGameIsRefused)
{
    const QList<MessageCentreStandin::Notice> notices = centre->noticesOf(kFirstAccount);
    const auto idIn = [](const MessageCentreStandin::Notice *n, const char *key) {
        return n ? QJsonDocument::fromJson(n->params.toUtf8()).object().value(QLatin1String(key)).toVariant().toString()
                 : QString();
    };
    // A vote of someone else the account is invited to and has not voted in.
    const QString pickId = idIn(noticeOf(notices, QStringLiteral("hp")), "pickId");
    ASSERT_FALSE(pickId.isEmpty());
    const QVariantMap vote = stockPicks->answer(QStringLiteral("isPart"), {{QStringLiteral("pickId"), pickId}}, kFirstAccount);
    EXPECT_TRUE(vote.value("success").toBool());
    EXPECT_EQ(vote.value("ispart").toInt(), 0);
    // A challenge of a friend to the account that it has not taken up, not begun yet.
    const QString kartellId = idIn(noticeOf(notices, QStringLiteral("spk")), "kartellId");
    ASSERT_FALSE(kartellId.isEmpty());
    const QVariantMap contest = stockPk->answer(QStringLiteral("isRun"), {{QStringLiteral("kartellId"), kartellId}}, kFirstAccount);
    EXPECT_TRUE(contest.value("success").toBool());
    EXPECT_EQ(contest.value("status").toInt(), 0);
    const StockPkStandin::Contest *c = stockPk->contest(kartellId.toLongLong());
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->challenger, kFirstAccount);
    EXPECT_TRUE(noticeOf(notices, QStringLiteral("spk"))->content.startsWith(
        QStringLiteral("%1 向你发起股票PK").arg(accounts->account(c->challenger)->name)));
    // A friend's arena game the account is in and has not played.
    const QString arenaId = idIn(noticeOf(notices, QStringLiteral("kl")), "klineArenaId");
    ASSERT_FALSE(arenaId.isEmpty());
    // Not played yet: refused without a reason, so that the notice opens the lobby to play it.
    const QVariantMap game = arena->answer(QStringLiteral("isPart"), {{QStringLiteral("klineArenaId"), arenaId}}, kFirstAccount);
    EXPECT_FALSE(game.value("success").toBool());
    EXPECT_TRUE(game.value("msg").toString().isEmpty());
    EXPECT_EQ(game.value("isMember").toInt(), 1);
    EXPECT_EQ(game.value("isPart").toInt(), 0);

    // Ids no store knows are refused, with a message.
    const struct {
        const char *name;
        QVariantMap answer;
        const char *messageKey;
    } unknown[] = {
        {"a vote", stockPicks->answer(QStringLiteral("isPart"), {{QStringLiteral("pickId"), QStringLiteral("3101")}}, kFirstAccount), "message"},
        {"a contest", stockPk->answer(QStringLiteral("isRun"), {{QStringLiteral("kartellId"), QStringLiteral("5102")}}, kFirstAccount), "msg"},
        {"an arena game", arena->answer(QStringLiteral("isPart"), {{QStringLiteral("klineArenaId"), QStringLiteral("7103")}}, kFirstAccount), "msg"},
    };
    for (const auto &u : unknown) {
        SCOPED_TRACE(u.name);
        EXPECT_FALSE(u.answer.value("success").toBool());
        EXPECT_FALSE(u.answer.value(QLatin1String(u.messageKey)).toString().isEmpty());
    }
}

// The challenge notice names a contest the account has not taken up: once it has accepted that one,
// the notices made afresh name another, and none once it has accepted them all.
TEST_F(NoticeStandin, TheChallengeNoticeNamesOnlyAContestNotAcceptedYet)
{
    const auto kartellIdOf = [](const MessageCentreStandin::Notice &n) {
        return QJsonDocument::fromJson(n.params.toUtf8()).object().value(QLatin1String("kartellId")).toVariant().toLongLong();
    };
    QList<qint64> accepted;
    for (int round = 0; round < 20; ++round) {
        // The game notices are made at an account's first read: a centre of its own each round.
        MessageCentreStandin fresh(accounts, market, push);
        fresh.setGames(stockPk, stockPicks, arena);
        const QList<MessageCentreStandin::Notice> notices = fresh.noticesOf(kFirstAccount);
        const MessageCentreStandin::Notice *notice = noticeOf(notices, QStringLiteral("spk"));
        if (!notice)
            break;
        const qint64 id = kartellIdOf(*notice);
        ASSERT_FALSE(accepted.contains(id)) << "the notice names contest " << id << ", accepted already";
        const StockPkStandin::Contest *c = stockPk->contest(id);
        ASSERT_NE(c, nullptr);
        StandinRequest take;
        take.sessionUserId = kFirstAccount;
        take.formFields = {{QStringLiteral("kartellId"), QString::number(id)},
                           {QStringLiteral("fullcode"), c->players.first().fullcode}};
        const QVariantMap answer = stockPk->answer(QStringLiteral("acceptFight"), take);
        ASSERT_TRUE(answer.value("success").toBool()) << answer.value("msg").toString().toStdString();
        accepted << id;
    }
    EXPECT_GE(accepted.size(), 2) << "the seeded challenges to the account";
    // No notice left: every challenge to the account not begun yet is one it accepted.
    for (const QVariant &row : stockPk->contestsOf(kFirstAccount, QStringLiteral("nobegin"))) {
        const StockPkStandin::Contest *c = stockPk->contest(row.toMap().value(QStringLiteral("kartellId")).toLongLong());
        ASSERT_NE(c, nullptr);
        if (c->challenger == kFirstAccount)
            continue;
        for (const StockPkStandin::Player &p : c->players) {
            if (p.userId == kFirstAccount) {
                EXPECT_TRUE(p.accepted) << "contest " << c->id;
            }
        }
    }
}

TEST_F(NoticeStandin, AFriendsCommentNoticeOpensTheNewestPostItWasLeftUnder)
{
    // The notices are made on the first asking, the comment at the latest then.
    const QList<MessageCentreStandin::Notice> notices = centre->noticesOf(kFirstAccount);
    const QDateTime now = ChinaTime::now();
    const MessageCentreStandin::Notice *notice = nullptr;
    for (const MessageCentreStandin::Notice &n : notices)
        if (n.pview == QLatin1String("NewFriendForOneViewController"))
            notice = &n;
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(accounts->social().areFriends(kFirstAccount, notice->fromUid));
    const QString msgId = QJsonDocument::fromJson(notice->params.toUtf8()).object().value(QLatin1String("msgId")).toString();

    // The post is the account's newest published one, as the one-post screen asks for it.
    QString newest;
    for (const FriendsCircleStandin::Post &p : circle->postsOf(kFirstAccount, now))
        if (p.isSend && newest.isEmpty())
            newest = p.msgId;
    EXPECT_EQ(msgId, newest);
    const QVariantMap reply = circle->byMsgId(kFirstAccount, msgId, 0, now);
    ASSERT_EQ(reply.value("circleList").toList().size(), 1);
    const QVariantMap post = reply.value("circleList").toList().first().toMap();
    // The comment is there under the commenter's name, between the post and the notice's time.
    QVariantMap comment;
    for (const QVariant &v : reply.value("reviewList").toList())
        if (v.toMap().value("userId").toString() == notice->fromUid && v.toMap().value("msgId").toString() == msgId)
            comment = v.toMap();
    ASSERT_FALSE(comment.isEmpty());
    EXPECT_TRUE(notice->content.endsWith(comment.value("content").toString())) << notice->content.toStdString();
    EXPECT_TRUE(notice->content.startsWith(comment.value("name").toString()));
    EXPECT_GT(comment.value("createTime").toString(), post.value("createTime").toString());
    EXPECT_LE(comment.value("createTime").toString(), ChinaTime::toText(now));
    EXPECT_EQ(notice->msgTime, comment.value("createTime").toString());
}

TEST_F(NoticeStandin, PagesAreStrictlyNewerOrTenStrictlyOlder)
{
    for (int i = 0; i < 25; ++i) {
        MessageCentreStandin::Notice n;
        n.userId = QStringLiteral("10005");
        n.msgType = QStringLiteral("ms");
        n.msgTime = (QStringLiteral("201501%1").arg(i + 1, 2, 10, QLatin1Char('0')) + QStringLiteral("080000"));
        centre->add(n);
    }
    EXPECT_EQ(centre->countAfterCursor(QStringLiteral("10005")), 25);
    const QVariantList newer = centre->newerThan(QStringLiteral("10005"), QStringLiteral("20150120080000"), 1);
    ASSERT_EQ(newer.size(), 5);
    EXPECT_EQ(newer.first().toMap().value("msgTime"), QStringLiteral("20150125080000"));
    EXPECT_EQ(centre->countAfterCursor(QStringLiteral("10005")), 0);
    const QVariantList older = centre->olderThan(QStringLiteral("10005"), QStringLiteral("20150120080000"), 1);
    ASSERT_EQ(older.size(), MessageCentreStandin::PageSize);
    EXPECT_EQ(older.first().toMap().value("msgTime"), QStringLiteral("20150119080000"));
    EXPECT_EQ(older.last().toMap().value("msgTime"), QStringLiteral("20150110080000"));
}

TEST_F(NoticeStandin, ARecordedRequestBecomesTheTargetsNoticeAndPush)
{
    QTcpSocket device;
    device.connectToHost(QHostAddress::LocalHost, push->port());
    ASSERT_TRUE(device.waitForConnected(3000));
    device.write("REG 0a1b2c\r\n");
    ASSERT_TRUE(qmxtest::waitFor([&] { return device.canReadLine(); }, 3000));
    device.readLine();
    push->bind(QStringLiteral("0a1b2c"), QStringLiteral("10005"));

    accounts->social().recordRequest(QStringLiteral("10007"), QStringLiteral("10005"), QStringLiteral("一起看盘"),
                                     SocialStore::chinaTime());
    const QList<MessageCentreStandin::Notice> notices = centre->noticesOf(QStringLiteral("10005"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().msgType, QStringLiteral("fr"));
    EXPECT_EQ(notices.first().msgLevel, 1);
    EXPECT_EQ(notices.first().tpType, 1);
    EXPECT_EQ(notices.first().fromUid, QStringLiteral("10007"));
    EXPECT_EQ(notices.first().content, QStringLiteral("一起看盘"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return device.canReadLine(); }, 3000));
    const QVariantMap payload = QJsonDocument::fromJson(device.readLine().trimmed()).toVariant().toMap();
    EXPECT_EQ(payload.value("msgType"), QStringLiteral("fr"));
    EXPECT_EQ(payload.value("msgLevel").toInt(), 1);

    // Accepting it makes the two friends; accepting it again (from a row the phone kept) answers as
    // done without telling the requester twice.
    const QString relation = notices.first().params;
    const QVariantMap accepted = centre->becomeFriend(QStringLiteral("10005"), relation, notices.first().msgId);
    EXPECT_TRUE(accepted.value("success").toBool());
    EXPECT_FALSE(accepted.value("message").toString().isEmpty());
    EXPECT_TRUE(accounts->social().areFriends(QStringLiteral("10005"), QStringLiteral("10007")));
    // The notice stays, answered, for every program of the account.
    ASSERT_EQ(centre->noticesOf(QStringLiteral("10005")).size(), 1);
    EXPECT_EQ(centre->noticesOf(QStringLiteral("10005")).first().msgLevel, 3);
    EXPECT_EQ(centre->noticesOf(QStringLiteral("10005")).first().tpType, 2);
    EXPECT_EQ(centre->noticesOf(QStringLiteral("10007")).first().msgLevel, 2);
    const QVariantMap again = centre->becomeFriend(QStringLiteral("10005"), relation, notices.first().msgId);
    EXPECT_TRUE(again.value("success").toBool());
    EXPECT_FALSE(again.value("message").toString().isEmpty());
    EXPECT_EQ(centre->noticesOf(QStringLiteral("10007")).size(), 1);
    // Ignoring it now is refused: it is answered.
    EXPECT_FALSE(centre->forget(QStringLiteral("10005"), notices.first().msgId).value("success").toBool());
    // Another user cannot accept a row that is not theirs; a relation id that is no number neither.
    EXPECT_FALSE(centre->becomeFriend(QStringLiteral("10006"), relation, QString()).value("success").toBool());
    EXPECT_FALSE(centre->becomeFriend(QStringLiteral("10005"), QStringLiteral("x"), QString()).value("success").toBool());
}

TEST_F(NoticeStandin, TwoWhoAskedEachOtherBecomeFriendsWhicheverAccepts)
{
    for (const bool firstAccepts : {true, false}) {
        SCOPED_TRACE(firstAccepts ? "the account asked first accepts" : "the account that asked first accepts");
        auto store = std::make_shared<AccountStore>();
        store->addDemoAccounts();
        friend_index::addDemoFriends(*store);
        auto notices = std::make_shared<MessageCentreStandin>(store);
        store->social().setRequestListener([c = notices.get()](const SocialStore::Record &row) {
            c->requestRecorded(row.other, row.owner, row.recordId, row.content, row.updateTime);
        });
        store->social().setAnswerListener([c = notices.get()](const QString &owner, const QString &other, bool accepted,
                                                              const QString &time) {
            c->requestAnswered(owner, other, accepted, time);
        });
        // The second account's request waits in the first one's notices; the first asks back.
        store->social().recordRequest(kSecondAccount, kFirstAccount, QStringLiteral("想跟您学学"), SocialStore::chinaTime());
        ASSERT_NE(noticeOf(notices->noticesOf(kFirstAccount), QStringLiteral("fr")), nullptr);
        store->social().recordRequest(kFirstAccount, kSecondAccount, QStringLiteral("加个好友吧"), SocialStore::chinaTime());
        const QString accepter = firstAccepts ? kFirstAccount : kSecondAccount;
        const QString asker = firstAccepts ? kSecondAccount : kFirstAccount;
        const MessageCentreStandin::Notice *request = nullptr;
        const QList<MessageCentreStandin::Notice> list = notices->noticesOf(accepter);
        for (const MessageCentreStandin::Notice &n : list)
            if (n.msgType == QLatin1String("fr") && n.msgLevel == 1 && n.fromUid == asker)
                request = &n;
        ASSERT_NE(request, nullptr);
        const QVariantMap answer = notices->becomeFriend(accepter, request->params, request->msgId);
        EXPECT_TRUE(answer.value("success").toBool()) << answer.value("message").toString().toStdString();
        EXPECT_TRUE(store->social().areFriends(kFirstAccount, kSecondAccount));
        EXPECT_FALSE(store->social().isPending(kFirstAccount, kSecondAccount));
        EXPECT_FALSE(store->social().isPending(kSecondAccount, kFirstAccount));
    }
}

TEST_F(NoticeStandin, IgnoringAnswersTheRequestAndStoppingRetiresTheSuggestion)
{
    QList<MessageCentreStandin::Notice> notices = centre->noticesOf(kFirstAccount);
    const qsizetype all = notices.size();
    QString requestId, suggestion;
    for (const auto &n : notices) {
        if (n.msgType == QLatin1String("fr") && n.msgLevel == 1)
            requestId = n.msgId;
        if (n.msgType == QLatin1String("ff"))
            suggestion = n.params;
    }
    EXPECT_TRUE(centre->forget(kFirstAccount, requestId).value("success").toBool());
    EXPECT_FALSE(accounts->social().isPending(kSecondAccount, kFirstAccount));
    EXPECT_FALSE(centre->forget(kFirstAccount, requestId).value("success").toBool());
    EXPECT_TRUE(centre->deleteNotices(kFirstAccount, QStringLiteral("ff"), QStringLiteral("1"), suggestion).value("success").toBool());
    // The ignored request stays, answered; the stopped suggestion goes.
    notices = centre->noticesOf(kFirstAccount);
    EXPECT_EQ(notices.size(), all - 1);
    for (const auto &n : notices) {
        if (n.msgId == requestId) {
            EXPECT_EQ(n.msgLevel, 4);
            EXPECT_EQ(n.content, QStringLiteral("你已忽略该请求"));
        }
        EXPECT_NE(n.msgType, QStringLiteral("ff"));
    }
    // A stopped suggestion is not sent again.
    EXPECT_TRUE(centre->newerThan(kFirstAccount, QStringLiteral("29990101000000"), 1).isEmpty());
}

TEST_F(NoticeStandin, ASuggestionComesAgainOnceAfterTheUserReadPastIt)
{
    // The newest notice is of this very second (a friend's comment on a post of a few minutes ago
    // is dated now): the suggestion made again in the same second still comes after it.
    centre->noticesOf(kFirstAccount);
    MessageCentreStandin::Notice justNow;
    justNow.userId = kFirstAccount;
    justNow.msgType = QStringLiteral("ms");
    justNow.msgTime = SocialStore::chinaTime();
    centre->add(justNow);
    const QVariantList first = centre->newerThan(kFirstAccount, QStringLiteral("20110808080808"), 1);
    ASSERT_FALSE(first.isEmpty());
    const QString cursor = first.first().toMap().value("msgTime").toString();
    EXPECT_EQ(cursor, justNow.msgTime);
    const QVariantList second = centre->newerThan(kFirstAccount, cursor, 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second.first().toMap().value("msgType"), QStringLiteral("ff"));
    EXPECT_TRUE(centre->newerThan(kFirstAccount, second.first().toMap().value("msgTime").toString(), 1).isEmpty());
}

TEST_F(NoticeStandin, ThePollCountsTheNoticesAfterTheLastCursor)
{
    const int all = int(centre->noticesOf(kFirstAccount).size());
    EXPECT_EQ(home_poll::countsOf(*accounts, kFirstAccount, nullptr, nullptr, QString(), centre.get()).value("msgCount").toInt(), all);
    const auto count = [&] {
        return home_poll::countsOf(*accounts, kFirstAccount, nullptr, nullptr, QString(), centre.get()).value("msgCount").toInt();
    };
    // Fetched from the start: nothing is new any more, until a friend request arrives.
    centre->newerThan(kFirstAccount, QStringLiteral("20110808080808"), 1);
    EXPECT_EQ(count(), 0);
    accounts->social().recordRequest(QStringLiteral("10007"), kFirstAccount, QString(), QStringLiteral("29990101000000"));
    EXPECT_EQ(count(), 1);
}

} // namespace
