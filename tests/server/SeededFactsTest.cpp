// What the stand-in's seeds tell a user holds against what another screen shows, on a fresh data
// folder with the two demo accounts (13800138000, 13900139000) and a newly made account:
// - every dot and count of the home poll, and every row of the friend and chat lists, has
//   something behind it: the friends' posts not yet seen, chats with messages in them, the waiting
//   requests the list of requests shows, the notices the message centre lists;
// - opening a pair chat and sending nothing leaves the other side nothing (the opener keeps it);
// - people one may know are named by a source the account has (its uploaded book, a service both
//   are bound to), never by a book nobody uploaded;
// - a written commentary article reads the same at every read, a while later and after a restart;
// - a notice that tells a day's move is stamped within that day's trading; a count of common
//   friends is the count; a request notice is dated when the request was accepted;
// - no seeded post of the square is liked by its author; a talk-show invitation names the column's
//   host; a position sold out leaves the investor account's list (and so its pie).
#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "IndexCommentaryStandin.h"
#include "InvestorStandin.h"
#include "OpenPlatformStandin.h"
#include "RestartedStandin.h"
#include "SimulatedMarket.h"
#include "SocialStore.h"
#include "StandinClient.h"
#include "bundle/BundleData.h"
#include "core/ChinaTime.h"
#include "core/Encryption.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Named, not anonymous: the test programs are built in batches of files.
namespace seededfacts {

using standintest::ask;
using standintest::Fields;
using standintest::RestartedStandinRun;

struct Who {
    QString name; // for the messages
    QString userId;
    QString session;
};

Who signIn(RestartedStandinRun &run, const QString &name, const QString &phone)
{
    const QVariantMap answer = ask(run, QString(), "/qmx/user/mobilelogin.do",
                                   {{"method", "login"}, {"type", "mb"}, {"userAccount", phone},
                                    {"password", Encryption::toMd5Str(AccountStore::DemoPassword)}, {"sessionGet", "1"}});
    return {name, answer.value(QStringLiteral("user")).toMap().value(QStringLiteral("userId")).toString(),
            answer.value(QStringLiteral("sessionid")).toString()};
}

// A new account made as the registration screens make it ("user/mbregist"), signed in by the
// session the registration opens: by phone number (`kind` "mb", with a code the stand-in names),
// or through a Sina Weibo identity nobody has bound yet.
Who registered(RestartedStandinRun &run, const QString &name, const QString &kind, const QString &phone)
{
    QString account = phone;
    QString secret = QStringLiteral("0123456789abcdef");
    QString accountName = name;
    if (kind == QLatin1String("mb")) {
        const QString sent = ask(run, QString(), "/qmx/user/mbregist.do", {{"method", "getCode"}, {"userAccount", phone}})
                                 .value(QStringLiteral("message"))
                                 .toString();
        const QString code = sent.section(QStringLiteral("演示验证码："), 1).left(4);
        ask(run, QString(), "/qmx/user/mbregist.do", {{"method", "codeVerify"}, {"code", code}, {"userAccount", phone}});
    } else {
        for (const OpenPlatformIdentity &identity : run.filled.openPlatforms->identities(kind))
            if (!identity.boundToDemo && run.filled.accounts->identityUser(kind, identity.id).isEmpty()) {
                account = identity.id;
                secret = identity.accessToken;
                accountName = identity.nickname;
                break;
            }
    }
    const QVariantMap made = ask(run, QString(), "/qmx/user/mbregist.do",
                                 {{"method", "registerUser"}, {"userAccount", account}, {"sex", "1"}, {"name", QStringLiteral("新注册用户")},
                                  {"accountName", accountName}, {"password", secret}, {"hasFile", "0"}, {"type", kind}});
    return {name, made.value(QStringLiteral("user")).toMap().value(QStringLiteral("userId")).toString(),
            made.value(QStringLiteral("sessionid")).toString()};
}

QVariantMap askAs(RestartedStandinRun &run, const Who &who, const char *path, const Fields &fields)
{
    return ask(run, who.userId, path, fields, who.session);
}

QVariantMap poll(RestartedStandinRun &run, const Who &who)
{
    return askAs(run, who, "/qmx/user/msg.do",
                 {{"method", "getMsgIsNew"}, {"msgTime", "20110808080808"}, {"myMsgTime", ""}, {"myDyTime", ""},
                  {"squareTime", "0"}, {"squareAtTime", "0"}, {"chatTopicAndTime", ""}});
}

QVariantList chatRows(RestartedStandinRun &run, const Who &who)
{
    return askAs(run, who, "/qmx/chat/mychat.do", {{"method", "viewallByPage"}, {"start", "0"}, {"end", "100"}})
        .value(QStringLiteral("allChatList"))
        .toList();
}

QString json(const QVariant &v)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact)).left(400);
}

// The whole of a record as JSON text, for comparing records whole.
std::string whole(const QVariant &v)
{
    return QJsonDocument::fromVariant(v).toJson(QJsonDocument::Compact).toStdString();
}

class SeededFacts : public ::testing::Test {
protected:
    void SetUp() override
    {
        qmxInitBundleData();
        ASSERT_TRUE(m_folder.isValid());
        m_run = std::make_unique<RestartedStandinRun>(m_folder.path());
        ASSERT_TRUE(m_run->started);
        m_a = signIn(*m_run, QStringLiteral("A"), AccountStore::DemoAccount);
        m_b = signIn(*m_run, QStringLiteral("B"), AccountStore::NewDemoAccount);
        m_c = registered(*m_run, QStringLiteral("C (registered by phone)"), QStringLiteral("mb"), QStringLiteral("13766660001"));
        m_d = registered(*m_run, QStringLiteral("D (registered through Weibo)"), QStringLiteral("sinawb"), QString());
        for (const Who *w : {&m_a, &m_b, &m_c, &m_d})
            ASSERT_FALSE(w->userId.isEmpty() || w->session.isEmpty()) << w->name.toStdString();
    }

    QTemporaryDir m_folder;
    std::unique_ptr<RestartedStandinRun> m_run;
    Who m_a, m_b, m_c, m_d;
};

// Every count of the home poll, for each account, against the list it stands for.
TEST_F(SeededFacts, EveryDotAndCountHasSomethingBehindIt)
{
    for (const Who &who : {m_a, m_b, m_c, m_d}) {
        SCOPED_TRACE(who.name.toStdString());
        const QVariantMap counts = poll(*m_run, who);
        ASSERT_TRUE(counts.value(QStringLiteral("success")).toBool()) << json(counts).toStdString();

        // The friends' feed: its new posts are friends' posts the feed then hands out, and once
        // it has handed them out, none is new.
        const int dy = counts.value(QStringLiteral("dyCount")).toInt();
        const QVariantList feed = askAs(*m_run, who, "/qmx/friendsSay.do",
                                        {{"method", "findMyFriendsCircleList"}, {"reqCode", "0"}, {"msgTime", "0"}})
                                      .value(QStringLiteral("circleList"))
                                      .toList();
        int friendsPosts = 0;
        for (const QVariant &p : feed)
            friendsPosts += p.toMap().value(QStringLiteral("userId")).toString() != who.userId ? 1 : 0;
        if (dy > 0)
            EXPECT_GT(friendsPosts, 0) << "dyCount " << dy << " over a feed without a friend's post";
        EXPECT_EQ(poll(*m_run, who).value(QStringLiteral("dyCount")).toInt(), 0) << "new posts left after the feed was read";

        // Chats: every row has a message in it, and the unread count is of messages there.
        const QVariantList rows = chatRows(*m_run, who);
        for (const QVariant &row : rows)
            EXPECT_FALSE(row.toMap().value(QStringLiteral("chatContent")).toString().isEmpty()) << "an empty chat row " << json(row).toStdString();
        if (counts.value(QStringLiteral("chatCount")).toInt() > 0)
            EXPECT_FALSE(rows.isEmpty()) << "unread chat messages without a chat";

        // Friend requests: as many as the list of requests shows waiting.
        const QVariantList records = askAs(*m_run, who, "/qmx/user/friend.do", {{"method", "getFrRecordLast"}, {"updateTime", "0"}})
                                         .value(QStringLiteral("recordList"))
                                         .toList();
        int waiting = 0;
        for (const QVariant &r : records)
            waiting += r.toMap().value(QStringLiteral("status")).toInt() == 2 ? 1 : 0;
        EXPECT_EQ(counts.value(QStringLiteral("addFriendCount")).toInt(), waiting);

        // Notices: no more counted than the message centre lists.
        const QVariantList notices = askAs(*m_run, who, "/", {{"method", "findMyMsgAllList"}, {"msgTime", "20110808080808"}})
                                         .value(QStringLiteral("msgList"))
                                         .toList();
        EXPECT_LE(counts.value(QStringLiteral("msgCount")).toInt(), notices.size());
    }
    // The new accounts have nothing new at all, from their first poll on.
    for (const Who &who : {m_c, m_d}) {
        const QVariantMap fresh = poll(*m_run, who);
        for (const char *key : {"dyCount", "chatCount", "addFriendCount"})
            EXPECT_EQ(fresh.value(QLatin1String(key)).toInt(), 0) << who.name.toStdString() << ' ' << key;
    }
}

TEST_F(SeededFacts, APairChatOpenedWithoutAWordReachesNobody)
{
    // B named first: A opened it all the same.
    const QVariantMap opened = askAs(*m_run, m_a, "/qmx/chat/mychat.do", {{"method", "add"}, {"userIds", m_b.userId + "," + m_a.userId}});
    const QString topic = opened.value(QStringLiteral("ChatMytopic")).toMap().value(QStringLiteral("chatTopicId")).toString();
    ASSERT_FALSE(topic.isEmpty()) << json(opened).toStdString();
    const auto lists = [&](const Who &who) {
        for (const QVariant &row : chatRows(*m_run, who))
            if (row.toMap().value(QStringLiteral("chatTopicId")).toString() == topic)
                return true;
        return false;
    };
    EXPECT_FALSE(lists(m_b)) << "B has a row for a chat nobody wrote in";
    EXPECT_EQ(poll(*m_run, m_b).value(QStringLiteral("chatCount")).toInt(), 0);
    // The opener finds the chat it opened in its own list, to write in later.
    EXPECT_TRUE(lists(m_a)) << "A's list lost the chat A opened";
    // B opening it in turn (发消息 on A's page) finds the same chat in its list.
    const QVariantMap again = askAs(*m_run, m_b, "/qmx/chat/mychat.do", {{"method", "add"}, {"userIds", m_a.userId}});
    EXPECT_EQ(again.value(QStringLiteral("ChatMytopic")).toMap().value(QStringLiteral("chatTopicId")).toString(), topic);
    EXPECT_TRUE(lists(m_b));
    EXPECT_EQ(poll(*m_run, m_b).value(QStringLiteral("chatCount")).toInt(), 0);

    // The first word makes it a conversation on both sides.
    ASSERT_TRUE(askAs(*m_run, m_a, "/qmx/chat/chatsend.do", {{"isFile", "0"}, {"chatTopicId", topic}, {"content", "你好"}})
                    .value(QStringLiteral("success"))
                    .toBool());
    EXPECT_TRUE(lists(m_b));
    EXPECT_TRUE(lists(m_a));
    EXPECT_EQ(poll(*m_run, m_b).value(QStringLiteral("chatCount")).toInt(), 1);
}

// Each suggestion's source is one the asking account has.
TEST_F(SeededFacts, PeopleOneMayKnowComeFromSourcesTheAccountHas)
{
    AccountStore &accounts = *m_run->filled.accounts;
    // The new account uploads a book with A's number; nobody else uploads anything.
    const QString book = QStringLiteral(R"({"cList":[{"contactName":"老同学","userNumber":"+86 138-0013-8000"}]})");
    ASSERT_TRUE(askAs(*m_run, m_c, "/qmx/user/addcontact.do", {{"method", "addcontact"}, {"clist", book}}).value(QStringLiteral("success")).toBool());
    for (const Who &who : {m_a, m_b, m_c, m_d}) {
        SCOPED_TRACE(who.name.toStdString());
        const QVariantList people = askAs(*m_run, who, "/qmx/user/findknowfriends.do", {{"method", "getKnow"}}).value(QStringLiteral("fList")).toList();
        ASSERT_FALSE(people.isEmpty());
        for (const QVariant &v : people) {
            const QVariantMap p = v.toMap();
            const QString type = p.value(QStringLiteral("type")).toString();
            const QString other = p.value(QStringLiteral("userId")).toString();
            const bool fromCsBook = who.userId == m_c.userId && other == m_a.userId;
            if (type == QLatin1String("mb"))
                EXPECT_TRUE(fromCsBook && p.value(QStringLiteral("openName")).toString() == QStringLiteral("老同学")) << json(p).toStdString();
            else if (type == QLatin1String("sinawb") || type == QLatin1String("qq"))
                EXPECT_TRUE(accounts.identityOf(who.userId, type) && accounts.identityOf(other, type)) << json(p).toStdString();
            else
                EXPECT_TRUE(p.value(QStringLiteral("openName")).toString().isEmpty()) << json(p).toStdString();
            if (fromCsBook)
                EXPECT_EQ(type, QStringLiteral("mb"));
        }
    }
}

// The commentary read twice, a while later and after a restart: whole articles, the same.
TEST(SeededFactsOfTheCommentary, AWrittenArticleReadsTheSameAtEveryReadAndAfterARestart)
{
    qmxInitBundleData();
    // A Wednesday while the market trades, then later the same day.
    const auto now = std::make_shared<QDateTime>(ChinaTime::at(QDate(2026, 3, 11), QTime(10, 42)));
    const auto clock = [now] { return *now; };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto articles = [](RestartedStandinRun &run) {
        QVariantMap byId;
        for (int page = 1; page <= 3; ++page)
            for (const QVariant &item : ask(run, standintest::Demo, "/qmx/component/newsPaperOpp.do",
                                            {{"method", "getArticleListByPaperId"}, {"paperId", "206"}, {"page", QString::number(page)}})
                                            .value(QStringLiteral("pList"))
                                            .toList()) {
                const QString id = item.toMap().value(QStringLiteral("paperRelArticleId")).toString();
                QVariantMap whole = item.toMap();
                whole.insert(QStringLiteral("article"),
                             ask(run, standintest::Demo, "/qmx/component/newsPaperOpp.do", {{"method", "getContent"}, {"paperRelArticleId", id}})
                                 .value(QStringLiteral("article")));
                byId.insert(id, whole);
            }
        return byId;
    };
    QVariantMap first;
    {
        RestartedStandinRun run(folder.path(), clock);
        ASSERT_TRUE(run.started);
        first = articles(run);
        ASSERT_FALSE(first.isEmpty());
        *now = now->addSecs(3 * 3600); // 13:42: the market has moved on
        const QVariantMap later = articles(run);
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            EXPECT_EQ(whole(later.value(it.key())), whole(it.value())) << "article " << it.key().toStdString() << " three hours later";
        EXPECT_GT(later.size(), first.size()) << "nothing written after the break";
    }
    RestartedStandinRun again(folder.path(), clock);
    ASSERT_TRUE(again.started);
    const QVariantMap restarted = articles(again);
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        EXPECT_EQ(whole(restarted.value(it.key())), whole(it.value())) << "article " << it.key().toStdString() << " after a restart";
}

// The commentary follows the trading day: one article before the open, then every five minutes
// while the market trades, nothing in the break, the day's last at 15:00; days without trading
// show the last trading day's.
TEST(SeededFactsOfTheCommentary, TheArticlesFollowTheTradingDay)
{
    const QDate wednesday(2026, 3, 11);
    for (QTime t(0, 0); t < QTime(23, 55); t = t.addSecs(5 * 60)) {
        const IndexCommentaryStandin::Written w = IndexCommentaryStandin::writtenBy(ChinaTime::at(wednesday, t));
        int expected = 0;
        for (const QTime &at : IndexCommentaryStandin::articleTimes())
            expected += at <= t ? 1 : 0;
        if (expected == 0) {
            EXPECT_EQ(w.day, QDate(2026, 3, 10)) << t.toString().toStdString();
            continue;
        }
        EXPECT_EQ(w.day, wednesday);
        EXPECT_EQ(w.count, expected) << t.toString().toStdString();
    }
    for (const QTime &at : IndexCommentaryStandin::articleTimes()) {
        const bool preOpen = at == QTime(9, 15);
        EXPECT_TRUE(preOpen || SimulatedMarket::isTradingTime(ChinaTime::at(wednesday, at)) || at == QTime(11, 30) || at == QTime(15, 0))
            << at.toString().toStdString() << " is outside the trading hours";
    }
    EXPECT_EQ(IndexCommentaryStandin::articleTimes().last(), QTime(15, 0));
    EXPECT_EQ(IndexCommentaryStandin::writtenBy(ChinaTime::at(wednesday, QTime(12, 30))).count,
              IndexCommentaryStandin::writtenBy(ChinaTime::at(wednesday, QTime(11, 30))).count);
}

// The message centre's seeded notices of the first demo account, under a clock at a Monday 08:30,
// before the market opens.
TEST(SeededFactsOfTheNotices, MovesCountsAndDatesHold)
{
    qmxInitBundleData();
    QDate monday = ChinaTime::today().addDays(-7);
    while (monday.dayOfWeek() != 1)
        monday = monday.addDays(-1);
    const QDateTime now = ChinaTime::at(monday, QTime(8, 30));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    RestartedStandinRun run(folder.path(), [now] { return now; });
    ASSERT_TRUE(run.started);
    const Who a = signIn(run, QStringLiteral("A"), AccountStore::DemoAccount);
    const QVariantList notices = askAs(run, a, "/", {{"method", "findMyMsgAllList"}, {"msgTime", "20110808080808"}})
                                     .value(QStringLiteral("msgList"))
                                     .toList();
    ASSERT_FALSE(notices.isEmpty());
    AccountStore &accounts = *run.filled.accounts;
    static const QRegularExpression dayMove(QStringLiteral("今日\\s*(上涨|下跌|[+-]?\\d)"));
    static const QRegularExpression commonFriends(QStringLiteral("^(\\S+) 和你有 (\\d+) 位共同好友"));
    int moves = 0;
    for (const QVariant &v : notices) {
        const QVariantMap n = v.toMap();
        const QString content = n.value(QStringLiteral("content")).toString();
        const QDateTime at = ChinaTime::fromText(n.value(QStringLiteral("msgTime")).toString());
        SCOPED_TRACE((n.value(QStringLiteral("msgTime")).toString() + QLatin1Char(' ') + content).toStdString());
        if (dayMove.match(content).hasMatch()) {
            ++moves;
            // Told within the day's trading or after it, of a trading day.
            EXPECT_LE(at.date().dayOfWeek(), 5);
            EXPECT_GE(at.time(), QTime(9, 30));
            EXPECT_LE(at, now);
        }
        const QRegularExpressionMatch common = commonFriends.match(content);
        if (common.hasMatch()) {
            const QString from = n.value(QStringLiteral("fromUid")).toString();
            int count = 0;
            for (const QString &f : accounts.social().friendsOf(from))
                count += f != SocialStore::Secretary && accounts.social().areFriends(a.userId, f) ? 1 : 0;
            EXPECT_EQ(common.captured(2).toInt(), count);
        }
        if (content.contains(QStringLiteral("同意了你的好友请求"))) {
            // Dated when the friendship's request was accepted.
            const QString from = n.value(QStringLiteral("fromUid")).toString();
            EXPECT_TRUE(accounts.social().areFriends(a.userId, from));
            QString accepted;
            for (const SocialStore::Record &r : accounts.social().recordsOf(a.userId))
                if (r.other == from && r.status == 3)
                    accepted = r.updateTime;
            EXPECT_EQ(n.value(QStringLiteral("msgTime")).toString(), accepted);
        }
    }
    EXPECT_GT(moves, 0) << "no notice told a day's move";
}

// The suggestion of the one whose request waits tells the friends he and the first demo account
// have in common as the social store has them when the notices are laid down: as seeded, with one
// of them gone before, and with none (then there is no suggestion).
TEST(SeededFactsOfTheNotices, ASuggestionCountsTheCommonFriends)
{
    qmxInitBundleData();
    for (const int dropped : {0, 1, 2}) {
        SCOPED_TRACE("common friendships dropped before the first look: " + std::to_string(dropped));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        RestartedStandinRun run(folder.path());
        ASSERT_TRUE(run.started);
        const Who a = signIn(run, QStringLiteral("A"), AccountStore::DemoAccount);
        SocialStore &social = run.filled.accounts->social();
        const QString suggested = friend_index::WaitingRequester;
        const auto common = [&] {
            QStringList ids;
            for (const QString &f : social.friendsOf(suggested))
                if (f != SocialStore::Secretary && social.areFriends(a.userId, f))
                    ids << f;
            return ids;
        };
        const QStringList seeded = common();
        ASSERT_GE(seeded.size(), dropped);
        for (int k = 0; k < dropped; ++k)
            ASSERT_TRUE(social.unfriend(suggested, seeded.at(k), SocialStore::chinaTime()));
        const qsizetype count = common().size();

        QStringList suggestions;
        for (const QVariant &v : askAs(run, a, "/", {{"method", "findMyMsgAllList"}, {"msgTime", "20110808080808"}})
                                     .value(QStringLiteral("msgList"))
                                     .toList())
            if (v.toMap().value(QStringLiteral("msgType")).toString() == QLatin1String("ff"))
                suggestions << v.toMap().value(QStringLiteral("content")).toString();
        if (count == 0) {
            EXPECT_TRUE(suggestions.isEmpty()) << suggestions.join(QLatin1Char('|')).toStdString();
            continue;
        }
        ASSERT_EQ(suggestions.size(), 1) << suggestions.join(QLatin1Char('|')).toStdString();
        static const QRegularExpression told(QStringLiteral("^(\\S+) 和你有 (\\d+) 位共同好友"));
        const QRegularExpressionMatch m = told.match(suggestions.first());
        ASSERT_TRUE(m.hasMatch()) << suggestions.first().toStdString();
        EXPECT_EQ(m.captured(1), run.filled.accounts->account(suggested)->name);
        EXPECT_EQ(m.captured(2).toLongLong(), count);
    }
}

TEST_F(SeededFacts, NoSeededPostIsLikedByItsAuthor)
{
    // The square's posts as its store keeps them, after a look at the square.
    askAs(*m_run, m_a, "/qmx/squareSearch.do", {{"method", "getSquare"}, {"page", "1"}});
    QFile file(m_folder.path() + QStringLiteral("/community.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QVariantList posts = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("posts")).toArray().toVariantList();
    ASSERT_FALSE(posts.isEmpty());
    int liked = 0;
    for (const QVariant &v : posts) {
        const QVariantMap post = v.toMap();
        const QStringList likers = post.value(QStringLiteral("likers")).toStringList();
        liked += likers.isEmpty() ? 0 : 1;
        EXPECT_FALSE(likers.contains(post.value(QStringLiteral("userId")).toString()))
            << "post " << post.value(QStringLiteral("squareId")).toString().toStdString() << " liked by its author";
    }
    EXPECT_GT(liked, 0) << "no seeded post is liked at all";
}

TEST_F(SeededFacts, AnInvitationNamesTheColumnsHost)
{
    const QVariantList messages = askAs(*m_run, m_a, "/qmx/user/msgOpp.do", {{"method", "getMyMsg"}, {"msgTime", ""}, {"msgId", ""}})
                                      .value(QStringLiteral("myMsgList"))
                                      .toList();
    static const QRegularExpression invitation(QStringLiteral("^(.+)邀请您做客“(.+)”$"));
    int invitations = 0;
    for (const QVariant &v : messages) {
        const QRegularExpressionMatch m = invitation.match(v.toMap().value(QStringLiteral("content")).toString());
        if (!m.hasMatch())
            continue;
        ++invitations;
        const QVariantList found = askAs(*m_run, m_a, "/qmxcptv1/talkSearch.do", {{"method", "searchTalk"}, {"talkName", m.captured(2)}, {"page", "1"}})
                                       .value(QStringLiteral("talkList"))
                                       .toList();
        ASSERT_FALSE(found.isEmpty()) << "no column " << m.captured(2).toStdString();
        const QVariantMap column = found.first().toMap();
        EXPECT_EQ(m.captured(1), column.value(QStringLiteral("userName")).toString());
        EXPECT_EQ(v.toMap().value(QStringLiteral("fromUid")).toString(), column.value(QStringLiteral("hostId")).toString());
    }
    EXPECT_GT(invitations, 0);
}

TEST(SeededFactsOfTheInvestorGame, APositionSoldOutLeavesTheAccount)
{
    SimulatedMarket::Options options;
    options.clock = [] { return ChinaTime::at(QDate(2026, 3, 11), QTime(10, 42)); };
    auto market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), options);
    auto accounts = std::make_shared<AccountStore>();
    accounts->addDemoAccounts();
    const QString me = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount)->userId;
    InvestorStandin game(accounts, market);
    const auto listed = [&](const QString &code) {
        for (const QVariant &v : game.answer(QStringLiteral("viewMain"), {}, me).value(QStringLiteral("stockList")).toList())
            if (v.toMap().value(QStringLiteral("fullcode")).toString() == code)
                return v.toMap();
        return QVariantMap();
    };
    // Bought and sold whole while the market trades.
    const QString code = QStringLiteral("sh600000");
    const QVariantMap row = market->rowObject(code);
    const double ask = row.value(QStringLiteral("sjw1")).toDouble() > 0 ? row.value(QStringLiteral("sjw1")).toDouble() : row.value(QStringLiteral("zjcj")).toDouble();
    ASSERT_GT(ask, 0);
    const qint64 before = listed(code).value(QStringLiteral("stockNum")).toLongLong();
    ASSERT_TRUE(game.answer(QStringLiteral("buyStock"), {{"fullcode", code}, {"price", QString::number(ask * 1.02, 'f', 2)}, {"stockNum", "100"}}, me)
                    .value(QStringLiteral("success"))
                    .toBool());
    const qint64 held = listed(code).value(QStringLiteral("stockNum")).toLongLong();
    ASSERT_EQ(held, before + 100);
    ASSERT_TRUE(game.answer(QStringLiteral("sellStock"), {{"fullcode", code}, {"price", QString::number(ask * 0.95, 'f', 2)}, {"stockNum", QString::number(held)}}, me)
                    .value(QStringLiteral("success"))
                    .toBool());
    EXPECT_TRUE(listed(code).isEmpty()) << "the sold-out position is listed: " << json(listed(code)).toStdString();
    // Nor is any listed position without shares.
    for (const QVariant &v : game.answer(QStringLiteral("viewMain"), {}, me).value(QStringLiteral("stockList")).toList())
        EXPECT_GT(v.toMap().value(QStringLiteral("stockNum")).toLongLong() + v.toMap().value(QStringLiteral("freezeNum")).toLongLong(), 0)
            << json(v).toStdString();
}

} // namespace seededfacts
