// What one account does to another files the other's notice in the message centre, over the
// stand-in's own routes: one row per kind of notice, the action of one demo account, the notice in
// the other's centre with one push to the other's device and, for a request, its answer (here or
// in 新的朋友), after which it asks no more, and which every program of the account gets with its
// next pull-down. Suggestions never name a friend. The notices are still there after a restart of
// the stand-in on its data folder.
#include "AccountStore.h"
#include "ProgramStandin.h"
#include "PushStandin.h"
#include "SocialStore.h"
#include "StandinClient.h"
#include "StandinServer.h"
#include "bundle/BundleData.h"

#include <QDate>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace {

using Fields = QList<QPair<QString, QString>>;

// One run of the program's stand-in on `folder`.
struct NoticeRun {
    explicit NoticeRun(const QString &folder)
    {
        ProgramStandinOptions options;
        options.dataFolder = folder;
        options.livingFeed = false;
        push = std::make_shared<PushStandin>();
        EXPECT_TRUE(push->listen(0));
        options.push = push;
        filled = installProgramStandin(server, options);
        started = server.start();
        if (started) {
            http = std::make_unique<standintest::RawHttp>(server.httpPort());
            connected = http->connectToServer();
        }
    }
    QString idOf(const QString &login) const { return filled.accounts->accountByLogin(QStringLiteral("mb"), login)->userId; }

    // A request of `userId` (signed in) to `path`, its reply.
    QVariantMap ask(const QString &userId, const QByteArray &path, Fields fields)
    {
        fields.append({QStringLiteral("userId"), userId});
        fields.append({QStringLiteral("sessionid"), filled.accounts->openSession(userId)});
        QByteArray body;
        for (const auto &[name, value] : fields)
            body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
        const standintest::HttpAnswer answer = http->request("POST", path, body);
        EXPECT_EQ(answer.status, 200) << path.toStdString() << " " << answer.body.toStdString();
        return QJsonDocument::fromJson(answer.body).toVariant().toMap();
    }
    // The account's message centre from the start, newest first.
    QVariantList noticesOf(const QString &userId, const QString &cursor = QStringLiteral("20110808080808"))
    {
        return ask(userId, "/", {{QStringLiteral("method"), QStringLiteral("findMyMsgAllList")}, {QStringLiteral("msgTime"), cursor}})
            .value(QStringLiteral("msgList"))
            .toList();
    }

    // A device of the account on the push line, its token bound as the home screen binds it.
    std::unique_ptr<standintest::PushDevice> deviceOf(const QString &userId, const QByteArray &hexToken)
    {
        auto device = std::make_unique<standintest::PushDevice>();
        EXPECT_TRUE(device->registerAt(push->port(), hexToken));
        EXPECT_TRUE(ask(userId, "/qmxserverpn/user/push.do", {{"method", "loginAndReg"}, {"token", QString::fromLatin1(hexToken)}})
                        .value("success")
                        .toBool());
        return device;
    }

    std::shared_ptr<PushStandin> push;
    StandinServer server;
    ProgramStandin filled;
    std::unique_ptr<standintest::RawHttp> http;
    bool started = false;
    bool connected = false;
};

QVariantMap paramsOf(const QVariantMap &notice)
{
    return QJsonDocument::fromJson(notice.value(QStringLiteral("params")).toString().toUtf8()).toVariant().toMap();
}

// The notices of a kind and level from `from`.
QVariantList noticesFrom(const QVariantList &notices, const QString &type, int level, const QString &from)
{
    QVariantList out;
    for (const QVariant &v : notices) {
        const QVariantMap n = v.toMap();
        if (n.value(QStringLiteral("msgType")) == type && n.value(QStringLiteral("msgLevel")).toInt() == level
            && n.value(QStringLiteral("fromUid")) == from)
            out.append(n);
    }
    return out;
}

TEST(NoticeFiling, EveryActionOnAnotherAccountFilesItsNoticeAndAnAnsweredRequestAsksNoMore)
{
    qmxInitBundleData();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto run = std::make_unique<NoticeRun>(folder.path());
    ASSERT_TRUE(run->started) << run->server.errorString().toStdString();
    ASSERT_TRUE(run->connected);
    const QString first = run->idOf(AccountStore::DemoAccount);      // 13800138000
    const QString second = run->idOf(AccountStore::NewDemoAccount);  // 13900139000
    const QString third = QStringLiteral("10005");                   // a demo friend of the first
    ASSERT_TRUE(run->filled.accounts->account(third));
    // Both have looked at their centres once (the first account's demo notices are laid down).
    ASSERT_FALSE(run->noticesOf(first).isEmpty());
    run->noticesOf(second);

    // A request of the second account, ignored in 新的朋友, asks no more.
    ASSERT_TRUE(run->ask(second, "/qmx/user/addfriend.do", {{"ufId", first}, {"content", "想跟您学学，加个好友吧"}}).value("success").toBool());
    ASSERT_EQ(noticesFrom(run->noticesOf(first), "fr", 1, second).size(), 1);
    EXPECT_TRUE(run->ask(first, "/qmx/user/friend.do", {{"method", "delFrRecord"}, {"ufId", second}}).value("success").toBool());
    EXPECT_TRUE(noticesFrom(run->noticesOf(first), "fr", 1, second).isEmpty());
    const QVariantList ignored = noticesFrom(run->noticesOf(first), "fr", 4, second);
    ASSERT_EQ(ignored.size(), 1);
    EXPECT_EQ(ignored.first().toMap().value("content"), QStringLiteral("你已忽略该请求"));
    EXPECT_EQ(ignored.first().toMap().value("tpType").toInt(), 2);

    // The id of a game a reply names.
    const auto idIn = [](const QVariantMap &reply, const char *key) { return reply.value(QLatin1String(key)).toString(); };
    const QDate begin = QDate::currentDate().addDays(10);

    struct Row {
        const char *what;
        // The action; answers the id its notice must name (empty when it names the sender).
        std::function<QString()> act;
        QString actor, receiver;
        QString type;
        int level;
        const char *idKey; // the key of the notice's params that names it
        QString pview;
    };
    const QList<Row> rows = {
        {"a friend request",
         [&] {
             run->ask(second, "/qmx/user/addfriend.do", {{"ufId", first}, {"content", "我是老王，加个好友"}});
             return QString();
         },
         second, first, "fr", 1, nullptr, QString()},
        {"the request accepted in 新的朋友",
         [&] {
             const QVariantMap r = run->ask(first, "/qmx/user/friend.do", {{"method", "acceptFriend"}, {"ufId", second}});
             EXPECT_TRUE(r.value("success").toBool()) << r.value("message").toString().toStdString();
             return QString();
         },
         first, second, "fr", 2, "userId", QString()},
        {"a stock PK challenge",
         [&] {
             const QVariantMap r = run->ask(first, "/qmxcptv1/component/stockPK.do",
                                            {{"method", "addKartell"}, {"userIds", first + "," + second}, {"fullcode", "sz000002"},
                                             {"beginTime", begin.toString("yyyy-MM-dd")},
                                             {"endTime", begin.addDays(20).toString("yyyy-MM-dd")}, {"awardId", "1"}});
             EXPECT_TRUE(r.value("success").toBool()) << r.value("msg").toString().toStdString();
             return idIn(r, "kartellId");
         },
         first, second, "spk", 1, "kartellId", "StockPKDetailViewController"},
        {"a stock-pick vote",
         [&] {
             const QVariantMap r = run->ask(first, "/qmx/component/roraDuroOpp.do",
                                            {{"method", "addRoraDuro"}, {"fullcodes", "sh600000,sz000002"}, {"partUids", second},
                                             {"purview", "0"}, {"pickTitle", "下周谁涨得多"}});
             EXPECT_TRUE(r.value("success").toBool()) << r.value("message").toString().toStdString();
             return idIn(r, "pickId");
         },
         first, second, "hp", 1, "pickId", "PickDetailViewController"},
        {"a K-line arena game",
         [&] {
             const QVariantMap r = run->ask(first, "/qmxcptv1/kline/arena.do",
                                            {{"method", "createKlineArena"}, {"partUserIds", first + "," + second}});
             EXPECT_TRUE(r.value("success").toBool()) << r.value("msg").toString().toStdString();
             return r.value("KlineArena").toMap().value("klineArenaId").toString();
         },
         first, second, "kl", 4, "klineArenaId", "KlinearenaMain"},
        {"a comment on a post of the friends' feed",
         [&] {
             const QVariantMap post = run->ask(first, "/qmx/friendsSay.do",
                                               {{"method", "addFriendsCircle"}, {"type", "text"}, {"say", "今天加仓了"}});
             EXPECT_TRUE(post.value("success").toBool());
             const QVariantMap r = run->ask(second, "/qmx/friendsReview.do",
                                            {{"method", "addReview"}, {"msgId", idIn(post, "msgId")}, {"content", "跟上"}});
             EXPECT_TRUE(r.value("success").toBool());
             return idIn(post, "msgId");
         },
         second, first, "fc", 1, "msgId", "NewFriendForOneViewController"},
        {"a comment on an article of one's newspaper",
         [&] {
             const QVariantMap article = run->ask(first, "/qmx/component/newsPaper.do",
                                                  {{"method", "publishArticle"}, {"paperId", "141"},
                                                   {"articleTitle", "读盘笔记"}, {"articleContent", "今天的盘面"}});
             EXPECT_TRUE(article.value("success").toBool()) << article.value("msg").toString().toStdString();
             const QString placement = idIn(article, "paperRelArticleId");
             const QVariantMap r = run->ask(second, "/qmx/component/newsPaperOpp.do",
                                            {{"method", "addReview"}, {"paperRelArticleId", placement}, {"reviewContent", "写得好"}});
             EXPECT_TRUE(r.value("success").toBool()) << r.value("msg").toString().toStdString();
             return placement;
         },
         second, first, "np", 1, "paperRelArticleId", "ArticleController"},
    };
    // Each receiver's phone, on the push line: a notice filed for it is pushed to it once.
    std::map<QString, std::unique_ptr<standintest::PushDevice>> devices;
    devices[first] = run->deviceOf(first, "0a01");
    devices[second] = run->deviceOf(second, "0a02");
    // receiver -> the ids of the notices filed for it
    QHash<QString, QStringList> filed;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const qsizetype before = noticesFrom(run->noticesOf(row.receiver), row.type, row.level, row.actor).size();
        standintest::PushDevice &device = *devices.at(row.receiver);
        device.takePayloads(*run->push, row.receiver);
        const QString id = row.act();
        const QList<QVariantMap> pushed = device.takePayloads(*run->push, row.receiver);
        ASSERT_EQ(pushed.size(), 1) << "pushes for one notice filed";
        EXPECT_EQ(pushed.first().value("msgType"), row.type);
        EXPECT_EQ(pushed.first().value("msgLevel").toInt(), row.level);
        EXPECT_FALSE(pushed.first().value("aps").toMap().value("alert").toString().isEmpty());
        const QVariantList notices = noticesFrom(run->noticesOf(row.receiver), row.type, row.level, row.actor);
        ASSERT_EQ(notices.size(), before + 1) << "no notice was filed";
        const QVariantMap notice = notices.first().toMap();
        EXPECT_EQ(notice.value("userId"), row.receiver);
        EXPECT_EQ(notice.value("pview"), row.pview);
        if (row.idKey) {
            ASSERT_FALSE(id.isEmpty() && QByteArray(row.idKey) != "userId");
            EXPECT_EQ(paramsOf(notice).value(QLatin1String(row.idKey)).toString(), id.isEmpty() ? row.actor : id);
        }
        EXPECT_FALSE(notice.value("content").toString().isEmpty());
        filed[row.receiver] << notice.value("msgId").toString();
    }

    // Accepted in 新的朋友, the request of the second account asks no more, and nothing suggests it
    // to the first as someone it may know, even read past.
    for (const QVariant &v : noticesFrom(run->noticesOf(first), "fr", 1, second))
        ADD_FAILURE() << "still asks: " << v.toMap().value("content").toString().toStdString();
    const QVariantList answered = noticesFrom(run->noticesOf(first), "fr", 3, second);
    ASSERT_EQ(answered.size(), 1);
    EXPECT_EQ(answered.first().toMap().value("tpType").toInt(), 2);
    EXPECT_EQ(answered.first().toMap().value("content"), QStringLiteral("你已同意对方请求，并将其加为好友"));
    const auto suggests = [&](const QVariantList &notices) {
        for (const QVariant &v : notices)
            if (v.toMap().value("msgType") == QStringLiteral("ff") && v.toMap().value("params") == second)
                return true;
        return false;
    };
    EXPECT_FALSE(suggests(run->noticesOf(first)));
    EXPECT_FALSE(suggests(run->noticesOf(first, QStringLiteral("29990101000000"))));

    // A request accepted in the message centre: the notice goes, the asker hears of it, and the
    // same "同意" from a row the phone kept of it answers as done.
    run->ask(third, "/qmx/user/addfriend.do", {{"ufId", second}, {"content", "一起看盘"}});
    const QVariantList again = noticesFrom(run->noticesOf(second), "fr", 1, third);
    ASSERT_EQ(again.size(), 1);
    const QVariantMap request = again.first().toMap();
    const Fields accept{{"method", "becomeFriend"}, {"friendRelationId", request.value("params").toString()},
                        {"msgId", request.value("msgId").toString()}};
    EXPECT_TRUE(run->ask(second, "/qmx/user.do", accept).value("success").toBool());
    EXPECT_TRUE(noticesFrom(run->noticesOf(second), "fr", 1, third).isEmpty());
    EXPECT_EQ(noticesFrom(run->noticesOf(third), "fr", 2, second).size(), 1);
    const QVariantMap twice = run->ask(second, "/qmx/user.do", accept);
    EXPECT_TRUE(twice.value("success").toBool()) << twice.value("message").toString().toStdString();
    EXPECT_EQ(noticesFrom(run->noticesOf(third), "fr", 2, second).size(), 1) << "the asker heard of it twice";

    // What the accounts did is still in their centres after a restart on the same folder.
    QHash<QString, QStringList> shown;
    for (const QString &who : {first, second, third})
        for (const QVariant &v : run->noticesOf(who))
            shown[who] << v.toMap().value("msgId").toString() + "/" + v.toMap().value("msgLevel").toString();
    run.reset();
    run = std::make_unique<NoticeRun>(folder.path());
    ASSERT_TRUE(run->started) << run->server.errorString().toStdString();
    ASSERT_TRUE(run->connected);
    for (const QString &who : {first, second, third}) {
        QStringList now;
        for (const QVariant &v : run->noticesOf(who))
            now << v.toMap().value("msgId").toString() + "/" + v.toMap().value("msgLevel").toString();
        EXPECT_EQ(now, shown.value(who)) << who.toStdString();
    }
    for (auto it = filed.cbegin(); it != filed.cend(); ++it)
        for (const QString &id : it.value())
            EXPECT_TRUE(shown.value(it.key()).join(',').contains(id + "/")) << id.toStdString();
}

TEST(NoticeFiling, ARequestAnsweredAnywhereComesAgainAnsweredToEveryProgramOfTheAccount)
{
    qmxInitBundleData();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    NoticeRun run(folder.path());
    ASSERT_TRUE(run.started) << run.server.errorString().toStdString();
    ASSERT_TRUE(run.connected);
    const QString me = run.idOf(AccountStore::NewDemoAccount);

    // Each row: someone's request of the account, which one program of it lists, answered by the
    // route named (in 新的朋友 or in the message centre, by that program or another one).
    const struct {
        const char *route;
        QString asker;
        bool accepted;
        std::function<QVariantMap(const QVariantMap &request)> answer;
    } rows[] = {
        {"新的朋友 → 接受", "10003", true,
         [&](const QVariantMap &request) {
             return run.ask(me, "/qmx/user/friend.do", {{"method", "acceptFriend"}, {"ufId", request.value("fromUid").toString()}});
         }},
        {"新的朋友, swiped away", "10004", false,
         [&](const QVariantMap &request) {
             return run.ask(me, "/qmx/user/friend.do", {{"method", "delFrRecord"}, {"ufId", request.value("fromUid").toString()}});
         }},
        {"消息中心 → 同意", "10005", true,
         [&](const QVariantMap &request) {
             return run.ask(me, "/qmx/user.do", {{"method", "becomeFriend"}, {"friendRelationId", request.value("params").toString()},
                                                 {"msgId", request.value("msgId").toString()}});
         }},
        {"消息中心 → 忽略", "10006", false,
         [&](const QVariantMap &request) {
             return run.ask(me, "/qmx/user.do", {{"method", "forget"}, {"msgId", request.value("msgId").toString()}});
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.route);
        ASSERT_TRUE(run.filled.accounts->account(row.asker));
        run.ask(row.asker, "/qmx/user/addfriend.do", {{"ufId", me}, {"content", "加个好友"}});
        // A program of the account pulls down: the request is its newest notice, and what it
        // keeps is as new as what it was handed (the answer may come in the same second).
        const QVariantList listed = run.noticesOf(me);
        const QVariantList asking = noticesFrom(listed, "fr", 1, row.asker);
        ASSERT_EQ(asking.size(), 1);
        const QVariantMap request = asking.first().toMap();
        QString cursor;
        for (const QVariant &v : listed)
            cursor = std::max(cursor, v.toMap().value("msgTime").toString());

        const QVariantMap answer = row.answer(request);
        ASSERT_TRUE(answer.value("success").toBool()) << answer.value("message").toString().toStdString();

        // Its next pull-down brings the same notice again, answered.
        const QVariantList newer = run.noticesOf(me, cursor);
        const auto again = std::find_if(newer.cbegin(), newer.cend(), [&](const QVariant &v) {
            return v.toMap().value("msgId") == request.value("msgId");
        });
        ASSERT_NE(again, newer.cend()) << "the pull-down after the answer does not bring the request again";
        const QVariantMap answered = again->toMap();
        EXPECT_EQ(answered.value("msgType"), QStringLiteral("fr"));
        EXPECT_EQ(answered.value("msgLevel").toInt(), row.accepted ? 3 : 4);
        EXPECT_EQ(answered.value("tpType").toInt(), 2);
        EXPECT_EQ(answered.value("content").toString(),
                  row.accepted ? QStringLiteral("你已同意对方请求，并将其加为好友") : QStringLiteral("你已忽略该请求"));
        EXPECT_GT(answered.value("msgTime").toString(), cursor);
        EXPECT_TRUE(noticesFrom(run.noticesOf(me), "fr", 1, row.asker).isEmpty()) << "the request still asks";
        EXPECT_EQ(run.filled.accounts->social().areFriends(me, row.asker), row.accepted);
    }
}

} // namespace
