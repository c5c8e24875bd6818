// What a user did is his: the stand-in never speaks, posts, plays or binds in the name of an
// account someone signs in as, and keeps what a user released released. Two accounts over HTTP:
// the first demo account (13800138000) and the second (13900139000), which have become friends,
// and a number registered here; a restart where what was kept matters.
// - The living feed and the feed's seed give words only to the stand-in's own people (and the
//   first demo account its own history): the second account has no post it did not write.
// - The demo friends' answers in a chat come only from the stand-in's own people, also after a
//   restart that finds a registered user among the friends: one registered by phone number, and
//   one registered through each open platform's identity (it signs in only through its binding).
// - A K-line arena game's "isPart" answers whether the user has played it: a player invited who
//   has not is refused without a reason (his notice then opens the lobby to play), a player who
//   has finished it is let in to its result.
// - The first demo account's WeChat and QQ bindings, once released, stay released at the next
//   start.
// - A text reply to a talk-show comment reaches the replied user as text, not as a voice.
// - The public arena's board and its seeded matches hold no account that signs in, of any kind, and
//   the demo's own texts no markup.
#include "AccountStore.h"
#include "ArenaMatchServer.h"
#include "ChatAutoReplies.h"
#include "ChatStandin.h"
#include "OpenPlatformStandin.h"
#include "RestartedStandin.h"
#include "SocialStore.h"
#include "StandinClient.h"
#include "core/ChinaTime.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

// Named, not anonymous: the test programs are built in batches of files.
namespace ownwords {

using standintest::ask;
using standintest::Demo;
using standintest::DemoFriend;
using standintest::RestartedStandinRun;

bool succeeded(const QVariantMap &answer)
{
    return answer.value(QStringLiteral("success")).toBool();
}

QString textOf(const QVariantMap &answer)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(answer).toJson(QJsonDocument::Compact));
}

QString secondAccount(RestartedStandinRun &run)
{
    const auto second = run.filled.accounts->accountByLogin(QStringLiteral("mb"), AccountStore::NewDemoAccount);
    return second ? second->userId : QString();
}

// The second demo account asks the first to be its friend, and the first accepts, as their users
// would.
::testing::AssertionResult befriendTheSecond(RestartedStandinRun &run, const QString &second)
{
    const QVariantMap asked = ask(run, second, "/qmx/user/addfriend.do", {{"ufId", Demo}, {"content", "加个好友"}});
    if (!succeeded(asked))
        return ::testing::AssertionFailure() << "not asked: " << textOf(asked).toStdString();
    const QVariantMap accepted = ask(run, Demo, "/qmx/user/friend.do", {{"method", "acceptFriend"}, {"ufId", second}});
    if (!succeeded(accepted) || !run.filled.accounts->social().areFriends(Demo, second))
        return ::testing::AssertionFailure() << "not friends: " << textOf(accepted).toStdString();
    return ::testing::AssertionSuccess();
}

// A phone number registered as a new account through the registration screens' requests; its id.
QString registerNumber(RestartedStandinRun &run, const QString &number, const QString &name)
{
    const QString sent = ask(run, QString(), "/qmx/user/mbregist.do", {{"method", "getCode"}, {"userAccount", number}})
                             .value(QStringLiteral("message"))
                             .toString();
    const QString code = sent.section(QStringLiteral("演示验证码："), 1).left(4);
    if (!succeeded(ask(run, QString(), "/qmx/user/mbregist.do", {{"method", "codeVerify"}, {"code", code}, {"userAccount", number}})))
        return {};
    const QVariantMap made = ask(run, QString(), "/qmx/user/mbregist.do",
                                 {{"method", "registerUser"}, {"userAccount", number}, {"sex", "1"}, {"name", name},
                                  {"accountName", name}, {"password", "0123456789abcdef"}, {"hasFile", "0"}, {"type", "mb"}});
    return made.value(QStringLiteral("user")).toMap().value(QStringLiteral("userId")).toString();
}

// Every kind of account a user can make: by phone number, and through a WeChat, QQ or Weibo
// identity the stand-in does not know yet (an account that signs in only through its binding).
const char *const kAccountKinds[] = {"mb", "weixin", "qq", "sinawb"};

// An account of `kind` registered through the registration screens' requests; its id. The phone
// account takes `number`.
QString registerAccount(RestartedStandinRun &run, const QString &kind, const QString &number, const QString &name)
{
    if (kind == QLatin1String("mb"))
        return registerNumber(run, number, name);
    OpenPlatformIdentity stranger;
    for (const OpenPlatformIdentity &identity : run.filled.openPlatforms->identities(kind))
        if (!identity.boundToDemo)
            stranger = identity;
    if (stranger.id.isEmpty())
        return {};
    const QString secret = kind == QLatin1String("weixin") ? run.filled.openPlatforms->refreshToken(stranger.id) : stranger.accessToken;
    const QVariantMap made = ask(run, QString(), "/qmx/user/mbregist.do",
                                 {{"method", "registerUser"}, {"userAccount", stranger.id}, {"sex", "1"}, {"name", name},
                                  {"accountName", stranger.nickname}, {"password", secret}, {"hasFile", "0"}, {"type", kind}});
    return made.value(QStringLiteral("user")).toMap().value(QStringLiteral("userId")).toString();
}

QVariantList postsOf(const QVariantMap &feed)
{
    return feed.value(QStringLiteral("circleList")).toList();
}

TEST(OwnWords, TheFeedGivesWordsOnlyToTheStandinsOwnPeople)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RestartedStandinRun run(folder.path(), QDateTime(), true);
    ASSERT_TRUE(run.started);
    ASSERT_NE(run.filled.livingFeed, nullptr);
    const QString second = secondAccount(run);
    ASSERT_FALSE(second.isEmpty());
    ASSERT_TRUE(befriendTheSecond(run, second));

    // The living feed's turns, run one after the other: twice round the demo account's friends.
    QStringList friends = run.filled.accounts->social().friendsOf(Demo);
    friends.removeAll(SocialStore::Secretary);
    ASSERT_TRUE(friends.contains(second));
    const int turns = 2 * int(friends.size());
    const QString before = ChinaTime::now().addSecs(-1).toString(QStringLiteral("yyyyMMddHHmmss"));
    int ticks = 0;
    QObject::connect(run.filled.livingFeed, &QTimer::timeout, [&ticks] { ++ticks; });
    run.filled.livingFeed->start(0);
    ASSERT_TRUE(standintest::spinUntil([&] { return ticks >= turns; }, 60000)) << ticks << " of " << turns;
    run.filled.livingFeed->stop();

    // Every turn posted, each by one of the stand-in's own people.
    const QVariantList living = postsOf(ask(run, Demo, "/qmx/friendsSay.do",
                                            {{"method", "findMyFriendsCircleList"}, {"reqCode", "0"}, {"msgTime", before}}));
    EXPECT_EQ(living.size(), turns);
    for (const QVariant &p : living) {
        const QString author = p.toMap().value(QStringLiteral("userId")).toString();
        EXPECT_NE(author, second) << p.toMap().value(QStringLiteral("say")).toString().toStdString();
        EXPECT_FALSE(run.filled.accounts->signsIn(author)) << author.toStdString();
    }
    // The second account has posted nothing: it wrote nothing.
    const QVariantList own = postsOf(ask(run, second, "/qmx/friendsSay.do", {{"method", "findMyFriendsCircleList"}, {"reqCode", "2"}, {"msgTime", "0"}}));
    EXPECT_TRUE(own.isEmpty()) << own.size() << " posts, the first: "
                               << own.value(0).toMap().value(QStringLiteral("say")).toString().toStdString();
    // Nor has it liked or commented on the friend's posts or the first account's seeded history.
    const QVariantMap feed = ask(run, Demo, "/qmx/friendsSay.do", {{"method", "findMyFriendsCircleList"}, {"reqCode", "0"}, {"msgTime", "0"}});
    for (const char *list : {"goodList", "reviewList"})
        for (const QVariant &entry : feed.value(QLatin1String(list)).toList())
            EXPECT_NE(entry.toMap().value(QStringLiteral("userId")).toString(), second) << list;
    // The first demo account keeps its own history.
    EXPECT_FALSE(postsOf(ask(run, Demo, "/qmx/friendsSay.do", {{"method", "findMyFriendsCircleList"}, {"reqCode", "2"}, {"msgTime", "0"}})).isEmpty());
}

// One account of each kind, registered and befriended by the demo account before a restart.
void chatAnswersComeOnlyFromTheStandinsOwnPeople(const QString &kind)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString registered;
    {
        RestartedStandinRun run(folder.path());
        ASSERT_TRUE(run.started);
        registered = registerAccount(run, kind, QStringLiteral("13700137088"), QStringLiteral("新来的股友"));
        ASSERT_FALSE(registered.isEmpty());
        ASSERT_TRUE(run.filled.accounts->signsIn(registered));
        ASSERT_TRUE(succeeded(ask(run, registered, "/qmx/user/addfriend.do", {{"ufId", Demo}, {"content", "加个好友"}})));
        ASSERT_TRUE(succeeded(ask(run, Demo, "/qmx/user/friend.do", {{"method", "acceptFriend"}, {"ufId", registered}})));
        ASSERT_TRUE(run.filled.accounts->social().areFriends(Demo, registered));
    }
    // Started again, the stand-in finds the registered user among the demo account's friends.
    RestartedStandinRun run(folder.path());
    ASSERT_TRUE(run.started);
    ASSERT_NE(run.filled.autoReplies, nullptr);
    run.filled.autoReplies->setDelayMs(0);
    const auto topicWith = [&run](const QString &other) {
        return ask(run, Demo, "/qmx/chat/mychat.do", {{"method", "add"}, {"userIds", Demo + "," + other}})
            .value(QStringLiteral("ChatMytopic"))
            .toMap()
            .value(QStringLiteral("chatTopicId"))
            .toString();
    };
    const QString withRegistered = topicWith(registered);
    const QString withFriend = topicWith(DemoFriend);
    ASSERT_FALSE(withRegistered.isEmpty());
    ASSERT_FALSE(withFriend.isEmpty());
    // Written to the registered user first: an answer of his would come before the friend's.
    const std::optional<ChatStandin::Message> toRegistered = run.filled.chats->addMessage(withRegistered, Demo, QStringLiteral("在吗？"));
    const std::optional<ChatStandin::Message> toFriend = run.filled.chats->addMessage(withFriend, Demo, QStringLiteral("在吗？"));
    ASSERT_TRUE(toRegistered.has_value() && toFriend.has_value());
    // An answer in the topic, after what the demo account wrote.
    const auto answeredBy = [&run](const ChatStandin::Message &written, const QString &who) {
        for (const ChatStandin::Message &m : run.filled.chats->messagesAfter(written.topicId, QString()))
            if (m.userId == who && m.recordId > written.recordId)
                return true;
        return false;
    };
    ASSERT_TRUE(standintest::spinUntil([&] { return answeredBy(*toFriend, DemoFriend); }, 10000)) << "the demo friend did not answer";
    EXPECT_FALSE(answeredBy(*toRegistered, registered)) << "the stand-in answered for a registered user";
}

TEST(OwnWords, ChatAnswersComeOnlyFromTheStandinsOwnPeopleAfterARestart)
{
    for (const char *kind : kAccountKinds) {
        SCOPED_TRACE(kind);
        chatAnswersComeOnlyFromTheStandinsOwnPeople(QString::fromLatin1(kind));
    }
}

TEST(OwnWords, AnArenaGameLetsInToItsResultOnlyWhoHasPlayedIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RestartedStandinRun run(folder.path());
    ASSERT_TRUE(run.started);
    const QString second = secondAccount(run);
    ASSERT_TRUE(befriendTheSecond(run, second));
    const QVariantMap made = ask(run, Demo, "/qmxcptv1/kline/arena.do", {{"method", "createKlineArena"}, {"partUserIds", Demo + "," + second}});
    const QString game = made.value(QStringLiteral("KlineArena")).toMap().value(QStringLiteral("klineArenaId")).toString();
    ASSERT_FALSE(game.isEmpty()) << textOf(made).toStdString();
    const auto isPart = [&](const QString &who) {
        return ask(run, who, "/qmxcptv1/kline/arena.do", {{"method", "isPart"}, {"klineArenaId", game}});
    };

    const struct {
        const char *name;
        QString userId;
        bool member;
    } notYet[] = {
        {"the invited account", second, true},
        {"its creator", Demo, true},
        {"a friend who is not in it", DemoFriend, false},
    };
    for (const auto &who : notYet) {
        SCOPED_TRACE(who.name);
        const QVariantMap answer = isPart(who.userId);
        EXPECT_FALSE(succeeded(answer)) << textOf(answer).toStdString();
        // No reason: the game is there, the lobby is the way to it.
        EXPECT_TRUE(answer.value(QStringLiteral("msg")).toString().isEmpty()) << textOf(answer).toStdString();
        EXPECT_EQ(answer.value(QStringLiteral("isPart")).toInt(), 0);
        EXPECT_EQ(answer.value(QStringLiteral("isMember")).toInt(), who.member ? 1 : 0);
    }

    ASSERT_TRUE(succeeded(ask(run, second, "/qmxcptv1/kline/arenaOpp.do",
                              {{"method", "finishKlineArena"}, {"klineArenaId", game}, {"score", "3.25"}, {"resultDesc", "{}"}})));
    const QVariantMap played = isPart(second);
    EXPECT_TRUE(succeeded(played)) << textOf(played).toStdString();
    EXPECT_EQ(played.value(QStringLiteral("isPart")).toInt(), 1);
    // The creator has still to play.
    EXPECT_FALSE(succeeded(isPart(Demo)));
}

TEST(OwnWords, AReleasedBindingOfTheDemoAccountStaysReleasedAfterARestart)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto boundTypes = [](RestartedStandinRun &run) {
        QStringList types;
        for (const QVariant &entry : ask(run, Demo, "/qmx/user/otherAccount.do", {{"method", "getAllaccounts"}}).value(QStringLiteral("accounts")).toList())
            types << entry.toMap().value(QStringLiteral("type")).toString();
        return types;
    };
    {
        RestartedStandinRun run(folder.path());
        ASSERT_TRUE(run.started);
        const QStringList seeded = boundTypes(run);
        ASSERT_TRUE(seeded.contains(QStringLiteral("weixin")) && seeded.contains(QStringLiteral("qq"))) << seeded.join(',').toStdString();
        for (const char *type : {"weixin", "qq"}) {
            const QVariantMap released = ask(run, Demo, "/qmx/user/otherAccount.do", {{"method", "relAccount"}, {"type", type}});
            EXPECT_TRUE(succeeded(released)) << type << ": " << textOf(released).toStdString();
        }
        EXPECT_FALSE(boundTypes(run).contains(QStringLiteral("qq")));
    }
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the next start" : "the start after");
        RestartedStandinRun run(folder.path());
        ASSERT_TRUE(run.started);
        const QStringList types = boundTypes(run);
        EXPECT_EQ(types.count(QStringLiteral("weixin")), 0) << types.join(',').toStdString();
        EXPECT_EQ(types.count(QStringLiteral("qq")), 0) << types.join(',').toStdString();
        // What the user did not release is still bound.
        EXPECT_EQ(types.count(QStringLiteral("sinawb")), 1) << types.join(',').toStdString();
    }
}

TEST(OwnWords, ATextReplyInATalkShowReachesTheRepliedUserAsText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RestartedStandinRun run(folder.path());
    ASSERT_TRUE(run.started);
    const QString second = secondAccount(run);
    const QString issue = standintest::firstOf(ask(run, Demo, "/qmxcptv1/talkOpp.do", {{"method", "getTalkIssue"}, {"talkId", "314"}, {"page", "1"}}),
                                               "issueList", "issueId");
    ASSERT_FALSE(issue.isEmpty());
    const QString said = QStringLiteral("这期讲得透彻");
    const QVariantMap commented = ask(run, Demo, "/qmxcptv1/talkSend.do", {{"method", "addComment"}, {"issueId", issue}, {"type", "text"}, {"content", said}});
    ASSERT_TRUE(succeeded(commented)) << textOf(commented).toStdString();
    QString commentId;
    for (const QVariant &c : commented.value(QStringLiteral("commentList")).toList())
        if (c.toMap().value(QStringLiteral("content")).toString().endsWith(said) && c.toMap().value(QStringLiteral("userId")).toString() == Demo)
            commentId = c.toMap().value(QStringLiteral("commentId")).toString();
    ASSERT_FALSE(commentId.isEmpty()) << textOf(commented).toStdString();

    const QString reply = QStringLiteral("同意，尤其是仓位那段");
    ASSERT_TRUE(succeeded(ask(run, second, "/qmxcptv1/talkSend.do",
                              {{"method", "addComment"}, {"issueId", issue}, {"type", "text"}, {"content", reply}, {"replyId", commentId}})));

    QVariantMap message;
    for (const QVariant &m : ask(run, Demo, "/qmx/user/msgOpp.do", {{"method", "getMyMsg"}, {"msgId", "0"}, {"msgTime", ""}}).value(QStringLiteral("myMsgList")).toList())
        if (m.toMap().value(QStringLiteral("fromUid")).toString() == second)
            message = m.toMap();
    ASSERT_FALSE(message.isEmpty()) << "no message of the reply";
    // Not a voice to play: the text itself.
    EXPECT_NE(message.value(QStringLiteral("msgLevel")).toString(), QStringLiteral("3")) << textOf(message).toStdString();
    EXPECT_TRUE(message.value(QStringLiteral("content")).toString().contains(reply)) << textOf(message).toStdString();
    const QVariantMap params = QJsonDocument::fromJson(message.value(QStringLiteral("params")).toString().toUtf8()).toVariant().toMap();
    EXPECT_FALSE(params.contains(QStringLiteral("replyComment"))) << textOf(message).toStdString();
    EXPECT_EQ(params.value(QStringLiteral("issueId")).toString(), issue);
}

void thePublicArenaHoldsNoAccountThatSignsIn(const QString &kind)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString registered;
    {
        RestartedStandinRun run(folder.path());
        ASSERT_TRUE(run.started);
        registered = registerAccount(run, kind, QStringLiteral("13700137077"), QStringLiteral("擂台新人"));
        ASSERT_FALSE(registered.isEmpty());
        ASSERT_TRUE(run.filled.accounts->signsIn(registered));
    }
    RestartedStandinRun run(folder.path());
    ASSERT_TRUE(run.started);
    const QString second = secondAccount(run);
    const QRegularExpression tag(QStringLiteral("<\\s*/?\\s*[A-Za-z][^>]*>"));
    // Every post of the board, page after page.
    QVariantList posts = ask(run, Demo, "/qmxklinegame/gameDiscuss.do", {{"method", "last"}}).value(QStringLiteral("list")).toList();
    for (QVariantList page = posts; !page.isEmpty();) {
        page = ask(run, Demo, "/qmxklinegame/gameDiscuss.do", {{"method", "next"}, {"time", page.last().toMap().value(QStringLiteral("createTime")).toString()}})
                   .value(QStringLiteral("list"))
                   .toList();
        posts += page;
    }
    ASSERT_GE(posts.size(), 20);
    for (const QVariant &p : posts) {
        const QVariantMap post = p.toMap();
        const QString text = post.value(QStringLiteral("content")).toString();
        EXPECT_FALSE(tag.match(text).hasMatch()) << text.toStdString();
        for (const QString &account : {second, registered})
            EXPECT_NE(post.value(QStringLiteral("userId")).toString(), account) << text.toStdString();
    }
    // Nor does an account that signs in play a seeded match, the first demo account's history aside.
    ASSERT_NE(run.filled.arenaMatches, nullptr);
    const QList<ArenaMatchServer::MatchRecord> seeded = run.filled.arenaMatches->seededRecords();
    ASSERT_FALSE(seeded.isEmpty());
    for (const ArenaMatchServer::MatchRecord &record : seeded)
        for (const ArenaMatchServer::PlayerRecord &player : record.players)
            for (const QString &account : {second, registered})
                EXPECT_NE(player.userId, account) << "match " << record.recordId;
}

TEST(OwnWords, ThePublicArenaHoldsNoAccountThatSignsInAndTheDemosTextsNoMarkup)
{
    for (const char *kind : kAccountKinds) {
        SCOPED_TRACE(kind);
        thePublicArenaHoldsNoAccountThatSignsIn(QString::fromLatin1(kind));
    }
}

} // namespace ownwords
