// The program's stand-in started twice on one data folder, the second time on another port (the
// first run's port taken meanwhile): what the first run made still answers, on the new port, and
// what a user kept, uploaded, removed or was shown is what the second run shows.
#include "AccountStore.h"
#include "RestartedStandin.h"
#include "StandinClient.h"
#include "StandinRequest.h"
#include "bundle/BundleData.h"
#include "core/ChinaTime.h"

#include <QColor>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace {

using standintest::ask;
using standintest::Demo;
using standintest::DemoFriend;
using standintest::firstOf;
using standintest::jpegOf;
using standintest::keepTaken;
using standintest::RestartedStandinRun;

// The pictures of the posts in the demo account's favourites (社区收藏), each address's path and
// query; every address is on the run's port and answers a PNG picture.
QStringList favouritePicturesOf(RestartedStandinRun &run)
{
    const auto demo = run.filled.accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
    EXPECT_TRUE(demo.has_value());
    if (!demo)
        return {};
    standintest::RawHttp http(run.server.httpPort());
    EXPECT_TRUE(http.connectToServer());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("method"), QStringLiteral("getFavorSquare"));
    query.addQueryItem(QStringLiteral("userId"), demo->userId);
    query.addQueryItem(QStringLiteral("num"), QStringLiteral("50"));
    query.addQueryItem(QStringLiteral("sessionid"), run.filled.accounts->openSession(demo->userId));
    const standintest::HttpAnswer list = http.get("/qmx/squareFavor.do?" + query.toString(QUrl::FullyEncoded).toLatin1());
    EXPECT_EQ(list.status, 200);
    QStringList pictures;
    for (const QVariant &post : QJsonDocument::fromJson(list.body).toVariant().toMap().value("squareList").toList()) {
        if (post.toMap().value("type").toString() != QLatin1String("img"))
            continue;
        const QVariantMap content = QJsonDocument::fromJson(post.toMap().value("content").toString().toUtf8()).toVariant().toMap();
        for (const char *size : {"max", "min"}) {
            for (const QVariant &address : content.value(QLatin1String(size)).toList()) {
                const QUrl url(address.toString());
                EXPECT_EQ(url.port(), run.server.httpPort()) << address.toString().toStdString();
                const QByteArray target = url.path().toLatin1() + "?" + url.query(QUrl::FullyEncoded).toLatin1();
                const standintest::HttpAnswer picture = http.get(target);
                EXPECT_EQ(picture.status, 200) << target.toStdString();
                EXPECT_TRUE(picture.body.startsWith("\x89PNG")) << target.toStdString();
                pictures << QString::fromLatin1(target);
            }
        }
    }
    return pictures;
}

TEST(StandinRestart, TheSeededPostPicturesAnswerAfterARestartOnAnotherPort)
{
    qmxInitBundleData();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    quint16 firstPort = 0;
    QStringList first;
    {
        RestartedStandinRun run(folder.path());
        ASSERT_TRUE(run.started) << run.server.errorString().toStdString();
        firstPort = run.server.httpPort();
        first = favouritePicturesOf(run);
    }
    ASSERT_FALSE(first.isEmpty());
    // The first run's port stays taken: the second run lands elsewhere.
    QTcpServer blocker;
    ASSERT_TRUE(keepTaken(blocker, firstPort));
    RestartedStandinRun again(folder.path());
    ASSERT_TRUE(again.started) << again.server.errorString().toStdString();
    ASSERT_NE(again.server.httpPort(), firstPort);
    EXPECT_EQ(favouritePicturesOf(again), first);
    // A picture of a post of the plaza that is no favourite, by its file name.
    standintest::RawHttp http(again.server.httpPort());
    ASSERT_TRUE(http.connectToServer());
    const standintest::HttpAnswer plaza = http.get("/?getTalkFile=square_5000000149_0.png");
    EXPECT_EQ(plaza.status, 200);
    EXPECT_TRUE(plaza.body.startsWith("\x89PNG"));
}

// Every record of one kind of the demo account's favourites, newest first, page after page.
QVariantList favouritesOf(RestartedStandinRun &run, const QString &ftype)
{
    QVariantList all;
    QString id = QStringLiteral("0"), time = QStringLiteral("99999999999999");
    for (int page = 0; page < 20; ++page) {
        const QVariantList list = ask(run, Demo, "/qmx/favorites.do",
                                      {{"method", "getMyFavoritesRecordList"}, {"ftype", ftype}, {"recordId", id}, {"time", time}})
                                      .value(QStringLiteral("list"))
                                      .toList();
        if (list.isEmpty())
            break;
        all += list;
        id = list.last().toMap().value(QStringLiteral("recordId")).toString();
        time = list.last().toMap().value(QStringLiteral("createTime")).toString();
    }
    return all;
}

QVariantMap paramsOf(const QVariant &record)
{
    return QJsonDocument::fromJson(record.toMap().value(QStringLiteral("params")).toString().toUtf8()).toVariant().toMap();
}

// The friends of the demo account who read a placement, as the article's "读过的好友" lists them.
QStringList friendsWhoRead(RestartedStandinRun &run, const QString &placement)
{
    QStringList ids;
    for (const QVariant &u : ask(run, Demo, "/qmx/user/friend.do",
                                 {{"method", "getDoFriend"}, {"params", QStringLiteral("\"paperRelArticleId\":") + placement}})
                                 .value(QStringLiteral("do"))
                                 .toList())
        ids << u.toMap().value(QStringLiteral("userId")).toString();
    return ids;
}

// The market rumours and the demo account's own, each as "gvId time", newest first.
QStringList rumoursOf(RestartedStandinRun &run)
{
    QStringList out;
    for (const char *type : {"5", "1"}) {
        for (int page = 1; page <= 6; ++page) {
            const QVariantList list = ask(run, Demo, "/qmxcptv1/grapevine.do",
                                          {{"method", "findGrapeVineByType"}, {"type", type}, {"page", QString::number(page)}})
                                          .value(QStringLiteral("gvList"))
                                          .toList();
            for (const QVariant &r : list)
                out << r.toMap().value(QStringLiteral("gvId")).toString() + QLatin1Char(' ') + r.toMap().value(QStringLiteral("time")).toString();
            if (list.isEmpty())
                break;
        }
    }
    return out;
}

// The comments of a hot-spot article as its page lists them, each as "commentId userId content",
// newest first.
QStringList hotspotCommentsOf(RestartedStandinRun &run, const QString &articleId)
{
    QStringList out;
    for (const QVariant &c : ask(run, Demo, "/qmx/newsSearch.do", {{"method", "getArticle"}, {"articleId", articleId}})
                                 .value(QStringLiteral("commentList"))
                                 .toList()) {
        const QVariantMap m = c.toMap();
        out << m.value(QStringLiteral("commentId")).toString() + QLatin1Char(' ') + m.value(QStringLiteral("userId")).toString()
                   + QLatin1Char(' ') + m.value(QStringLiteral("content")).toString();
    }
    return out;
}

// The newest discussion of the calendar's article of today's first event, each as "commentId userId
// content", newest first.
QStringList calendarCommentsOf(RestartedStandinRun &run)
{
    QStringList out;
    for (const QVariant &c : ask(run, Demo, "/qmx/component/timeline.do",
                                 {{"method", "getComment"}, {"articleId", "50000"}, {"updateTime", "99999999999999"}, {"commentId", "0"}})
                                 .value(QStringLiteral("commentList"))
                                 .toList()) {
        const QVariantMap m = c.toMap();
        out << m.value(QStringLiteral("commentId")).toString() + QLatin1Char(' ') + m.value(QStringLiteral("userId")).toString()
                   + QLatin1Char(' ') + m.value(QStringLiteral("content")).toString();
    }
    return out;
}

// A stock's forum as its first page shows it: the theme's newest version and the comments, each as
// "id userId content".
QStringList stockForumOf(RestartedStandinRun &run, const QString &fullCode)
{
    const QVariantMap info = ask(run, Demo, "/qmx/component/stockbar.do", {{"method", "stockBarInfo"}, {"fullCode", fullCode}, {"page", "1"}});
    const QVariantMap theme = info.value(QStringLiteral("infoDomain")).toMap();
    QStringList out{theme.value(QStringLiteral("barId")).toString() + QLatin1Char(' ') + theme.value(QStringLiteral("userId")).toString()
                    + QLatin1Char(' ') + theme.value(QStringLiteral("content")).toString()};
    for (const QVariant &c : info.value(QStringLiteral("clist")).toList()) {
        const QVariantMap m = c.toMap();
        out << m.value(QStringLiteral("cmmtId")).toString() + QLatin1Char(' ') + m.value(QStringLiteral("userId")).toString()
                   + QLatin1Char(' ') + m.value(QStringLiteral("content")).toString();
    }
    return out;
}

// The newest page of the feedback board, each item as "id userId content createTime".
QStringList feedbackOf(RestartedStandinRun &run)
{
    QStringList out;
    for (const QVariant &c : ask(run, Demo, "/qmx/news/newsRecord.do", {{"method", "findFeedBackList"}, {"time", "0"}})
                                 .value(QStringLiteral("list"))
                                 .toList()) {
        const QVariantMap m = c.toMap();
        out << QStringList{m.value(QStringLiteral("id")).toString(), m.value(QStringLiteral("userId")).toString(),
                           m.value(QStringLiteral("content")).toString(), m.value(QStringLiteral("createTime")).toString()}
                   .join(QLatin1Char(' '));
    }
    return out;
}

// The newest page of the investor game's discussion board, each post as "discussId userId content
// createTime".
QStringList investorDiscussionOf(RestartedStandinRun &run)
{
    QStringList out;
    for (const QVariant &c : ask(run, Demo, "/qmxfund/comment.do",
                                 {{"method", "getDiscussList"}, {"time", "99999999999999"}, {"discussId", "0"}})
                                 .value(QStringLiteral("dList"))
                                 .toList()) {
        const QVariantMap m = c.toMap();
        out << QStringList{m.value(QStringLiteral("discussId")).toString(), m.value(QStringLiteral("userId")).toString(),
                           m.value(QStringLiteral("content")).toString(), m.value(QStringLiteral("createTime")).toString()}
                   .join(QLatin1Char(' '));
    }
    return out;
}

// The newest page of the public arena's discussion board, each post as "id userId content
// createTime".
QStringList arenaBoardOf(RestartedStandinRun &run)
{
    QStringList out;
    for (const QVariant &c : ask(run, Demo, "/qmxklinegame/gameDiscuss.do", {{"method", "last"}}).value(QStringLiteral("list")).toList()) {
        const QVariantMap m = c.toMap();
        out << QStringList{m.value(QStringLiteral("id")).toString(), m.value(QStringLiteral("userId")).toString(),
                           m.value(QStringLiteral("content")).toString(), m.value(QStringLiteral("createTime")).toString()}
                   .join(QLatin1Char(' '));
    }
    return out;
}

// The newest comments of a team PK room, each as "reviewId userId content".
QStringList teamPkCommentsOf(RestartedStandinRun &run, const QString &roomId)
{
    QStringList out;
    for (const QVariant &c : ask(run, Demo, "/qmxvsgame/vsGameReView.do", {{"method", "getCommentLast"}, {"roomId", roomId}, {"createTime", ""}})
                                 .value(QStringLiteral("list"))
                                 .toList()) {
        const QVariantMap m = c.toMap();
        out << QStringList{m.value(QStringLiteral("reviewId")).toString(), m.value(QStringLiteral("userId")).toString(),
                           m.value(QStringLiteral("content")).toString()}
                   .join(QLatin1Char(' '));
    }
    return out;
}

// What a user did in the first run and what both runs must show of it. `act` answers what `check`
// compares against.
struct RestartCase {
    const char *name;
    std::function<QVariantMap(RestartedStandinRun &)> act;
    std::function<void(RestartedStandinRun &, const QVariantMap &)> check;
    bool laterClock = false; // the second run starts a day later
};

TEST(StandinRestart, WhatAUserDidIsThereAfterARestartOnAnotherPort)
{
    qmxInitBundleData();
    const RestartCase cases[] = {
        {"a newspaper article and a headline kept, a seeded favourite deleted",
         [](RestartedStandinRun &run) {
             const QVariantMap placed = ask(run, Demo, "/qmx/component/newsPaperOpp.do",
                                            {{"method", "getArticleListByPaperId"}, {"paperId", "101"}, {"page", "1"}})
                                            .value(QStringLiteral("pList"))
                                            .toList()
                                            .value(0)
                                            .toMap();
             const QString placement = placed.value(QStringLiteral("paperRelArticleId")).toString();
             const QString article = placed.value(QStringLiteral("articleId")).toString();
             EXPECT_FALSE(placement.isEmpty());
             const QString fkey = QStringLiteral("1") + placement + article;
             const QString params = QStringLiteral(R"({"title":"早盘","paperId":101,"paperRelArticleId":%1,"articleId":%2})")
                                        .arg(placement, article);
             const QVariantMap added = ask(run, Demo, "/qmx/favorites.do",
                                           {{"method", "addMyFavoritesRecord"}, {"ftype", "1"}, {"fkey", fkey}, {"params", params}});
             EXPECT_TRUE(added.value(QStringLiteral("success")).toBool());
             EXPECT_TRUE(ask(run, Demo, "/qmx/favorites.do",
                             {{"method", "addMyFavoritesRecord"}, {"ftype", "3"}, {"fkey", "39101"}, {"params", R"({"articleId":"9101"})"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             // The oldest seeded article goes.
             const QString deleted = favouritesOf(run, QStringLiteral("1")).last().toMap().value(QStringLiteral("recordId")).toString();
             EXPECT_TRUE(ask(run, Demo, "/qmx/favorites.do", {{"method", "deleteRecords"}, {"ftype", "1"}, {"recordIds", deleted}})
                             .value(QStringLiteral("success"))
                             .toBool());
             return QVariantMap{{"fkey", fkey}, {"recordId", added.value(QStringLiteral("recordId"))}, {"deleted", deleted}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             const QVariantMap check = ask(run, Demo, "/qmx/favorites.do", {{"method", "isFavor"}, {"fkey", done.value("fkey").toString()}});
             EXPECT_TRUE(check.value(QStringLiteral("isFavor")).toBool());
             EXPECT_EQ(check.value(QStringLiteral("recordId")).toString(), done.value("recordId").toString());
             const QVariantList articles = favouritesOf(run, QStringLiteral("1"));
             ASSERT_FALSE(articles.isEmpty());
             EXPECT_EQ(articles.first().toMap().value(QStringLiteral("fkey")).toString(), done.value("fkey").toString()) << "newest first";
             for (const QVariant &r : articles)
                 EXPECT_NE(r.toMap().value(QStringLiteral("recordId")).toString(), done.value("deleted").toString());
             EXPECT_EQ(favouritesOf(run, QStringLiteral("3")).first().toMap().value(QStringLiteral("fkey")).toString(), "39101");
         }},
        {"every seeded newspaper and headline favourite opens its article",
         [](RestartedStandinRun &run) {
             return QVariantMap{{"articles", favouritesOf(run, QStringLiteral("1"))}, {"headlines", favouritesOf(run, QStringLiteral("3"))}};
         },
         [](RestartedStandinRun &run, const QVariantMap &seeded) {
             // The same records, ids and times, as the first run made them.
             EXPECT_EQ(favouritesOf(run, QStringLiteral("1")), seeded.value("articles").toList());
             EXPECT_EQ(favouritesOf(run, QStringLiteral("3")), seeded.value("headlines").toList());
             EXPECT_GE(seeded.value("articles").toList().size(), 11);
             EXPECT_GE(seeded.value("headlines").toList().size(), 11);
             for (const QVariant &record : seeded.value("articles").toList()) {
                 const QVariantMap params = paramsOf(record);
                 const QString placement = params.value(QStringLiteral("paperRelArticleId")).toString();
                 const QVariantMap opened = ask(run, Demo, "/qmx/component/newsPaperOpp.do",
                                                {{"method", "getContent"}, {"paperRelArticleId", placement}});
                 ASSERT_TRUE(opened.value(QStringLiteral("success")).toBool()) << placement.toStdString();
                 const QVariantMap article = opened.value(QStringLiteral("article")).toMap();
                 EXPECT_EQ(article.value(QStringLiteral("articleTitle")).toString(), params.value(QStringLiteral("title")).toString());
                 // Keyed as the article screen keys it, so the screen shows it kept.
                 EXPECT_EQ(record.toMap().value(QStringLiteral("fkey")).toString(),
                           QStringLiteral("1") + placement + article.value(QStringLiteral("articleId")).toString());
             }
             for (const QVariant &record : seeded.value("headlines").toList()) {
                 const QString id = paramsOf(record).value(QStringLiteral("articleId")).toString();
                 const QVariantMap opened = ask(run, Demo, "/qmx/newsSearch.do", {{"method", "getArticle"}, {"articleId", id}});
                 ASSERT_TRUE(opened.value(QStringLiteral("success")).toBool()) << id.toStdString();
                 EXPECT_EQ(opened.value(QStringLiteral("article")).toMap().value(QStringLiteral("title")).toString(),
                           paramsOf(record).value(QStringLiteral("title")).toString());
                 EXPECT_EQ(record.toMap().value(QStringLiteral("fkey")).toString(), QStringLiteral("3") + id);
             }
         }},
        {"a picture sent in a chat",
         [](RestartedStandinRun &run) {
             const QByteArray jpeg = jpegOf(QColor(200, 40, 40));
             StandinRequest send;
             send.httpMethod = "POST";
             send.basePath = QStringLiteral("/qmx/");
             send.servlet = QStringLiteral("chat/chatsend");
             send.path = QStringLiteral("/qmx/chat/chatsend.do");
             send.operation = send.servlet;
             const QString topic = ask(run, Demo, "/qmx/chat/mychat.do", {{"method", "add"}, {"userIds", Demo + "," + DemoFriend}})
                                       .value(QStringLiteral("ChatMytopic"))
                                       .toMap()
                                       .value(QStringLiteral("chatTopicId"))
                                       .toString();
             EXPECT_FALSE(topic.isEmpty());
             send.queryFields = {{"isFile", "1"}, {"type", "img"}, {"chatTopicId", topic}, {"userId", Demo},
                                 {"sessionid", run.filled.accounts->openSession(Demo)}};
             send.parts = {{"restart_shot.jpg.bm", "restart_shot.jpg.bm", "application/octet-stream", jpeg}};
             EXPECT_TRUE(QJsonDocument::fromJson(run.server.dispatch(send).body).toVariant().toMap().value("success").toBool());
             return QVariantMap{{"jpeg", jpeg}};
         },
         [](RestartedStandinRun &run, const QVariantMap &sent) {
             standintest::RawHttp http(run.server.httpPort());
             ASSERT_TRUE(http.connectToServer());
             const standintest::HttpAnswer picture = http.get("/?getChatFile=restart_shot.jpg.bm");
             EXPECT_EQ(picture.status, 200);
             EXPECT_EQ(picture.body, sent.value("jpeg").toByteArray());
         }},
        {"a component removed",
         [](RestartedStandinRun &run) {
             QVariantMap removed;
             for (const QVariant &c : ask(run, Demo, "/qmx/components.do", {{"method", "viewMy"}}).value(QStringLiteral("cList")).toList()) {
                 const int id = c.toMap().value(QStringLiteral("componentId")).toInt();
                 if (id > 100) {
                     removed = c.toMap();
                     break;
                 }
             }
             EXPECT_TRUE(ask(run, Demo, "/qmx/components.do",
                             {{"method", "deleteMyComponents"}, {"mycomponentsId", removed.value(QStringLiteral("mycomponentsId")).toString()}})
                             .value(QStringLiteral("success"))
                             .toBool());
             return removed;
         },
         [](RestartedStandinRun &run, const QVariantMap &removed) {
             const QVariantList mine = ask(run, Demo, "/qmx/components.do", {{"method", "viewMy"}}).value(QStringLiteral("cList")).toList();
             EXPECT_GE(mine.size(), 3);
             for (const QVariant &c : mine)
                 EXPECT_NE(c.toMap().value(QStringLiteral("componentId")), removed.value(QStringLiteral("componentId")));
         }},
        {"an article written here is read only by who opened it",
         [](RestartedStandinRun &run) {
             const QVariantMap written = ask(run, Demo, "/qmx/component/newsPaper.do",
                                             {{"method", "publishArticle"}, {"paperId", "141"}, {"articleTitle", "新写的文章"},
                                              {"articleContent", "刚刚写好。"}, {"isTop", "0"}});
             const QString placement = written.value(QStringLiteral("paperRelArticleId")).toString();
             EXPECT_FALSE(placement.isEmpty());
             for (const QString &reader : {Demo, DemoFriend})
                 EXPECT_TRUE(ask(run, reader, "/qmx/component/newsPaperOpp.do", {{"method", "getContent"}, {"paperRelArticleId", placement}})
                                 .value(QStringLiteral("success"))
                                 .toBool());
             return QVariantMap{{"placement", placement}};
         },
         [](RestartedStandinRun &run, const QVariantMap &written) {
             EXPECT_EQ(friendsWhoRead(run, written.value("placement").toString()), QStringList{DemoFriend});
         }},
        {"a hot-spot comment written and a seeded one of the user deleted",
         [](RestartedStandinRun &run) {
             const QString article = QStringLiteral("9001");
             const QString deleted = hotspotCommentsOf(run, article).value(0).section(QLatin1Char(' '), 0, 0);
             EXPECT_TRUE(ask(run, Demo, "/qmx/newsEdit.do", {{"method", "delComment"}, {"commentId", deleted}})
                             .value(QStringLiteral("success"))
                             .toBool());
             EXPECT_TRUE(ask(run, Demo, "/qmx/newsEdit.do",
                             {{"method", "addComment"}, {"articleId", article}, {"type", "text"}, {"content", "这篇说得对"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QStringList now = hotspotCommentsOf(run, article);
             EXPECT_TRUE(now.value(0).endsWith(Demo + QStringLiteral(" 这篇说得对"))) << now.value(0).toStdString();
             EXPECT_FALSE(now.join(QLatin1Char('\n')).contains(deleted + QLatin1Char(' ')));
             return QVariantMap{{"article", article}, {"comments", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(hotspotCommentsOf(run, done.value("article").toString()), done.value("comments").toStringList());
         }},
        {"a discussion written on the market calendar",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(ask(run, Demo, "/qmx/component/timeline.do",
                             {{"method", "addComment"}, {"articleId", "50000"}, {"content", "明天看开盘"},
                              {"updateTime", "99999999999999"}, {"commentId", "0"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QStringList now = calendarCommentsOf(run);
             EXPECT_TRUE(now.value(0).endsWith(Demo + QStringLiteral(" 明天看开盘"))) << now.value(0).toStdString();
             return QVariantMap{{"comments", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(calendarCommentsOf(run), done.value("comments").toStringList());
         }},
        {"a stock's theme and a comment written in its forum",
         [](RestartedStandinRun &run) {
             const QString stock = QStringLiteral("sh600000");
             EXPECT_TRUE(ask(run, Demo, "/qmx/component/stockbar.do",
                             {{"method", "addOrUpdateStockBar"}, {"fullCode", stock}, {"content", "银行股估值修复"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             EXPECT_TRUE(ask(run, Demo, "/qmx/component/stockbar.do",
                             {{"method", "addComment"}, {"fullCode", stock}, {"content", "分红稳定"}, {"ruserId", "0"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QStringList now = stockForumOf(run, stock);
             EXPECT_TRUE(now.value(0).endsWith(Demo + QStringLiteral(" 银行股估值修复"))) << now.value(0).toStdString();
             EXPECT_TRUE(now.value(1).endsWith(Demo + QStringLiteral(" 分红稳定"))) << now.value(1).toStdString();
             return QVariantMap{{"stock", stock}, {"forum", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(stockForumOf(run, done.value("stock").toString()), done.value("forum").toStringList());
         }},
        {"feedback sent",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(ask(run, Demo, "/qmx/news/newsRecord.do", {{"method", "addFeedBack"}, {"content", "行情刷新太慢"}, {"fbType", "【test】"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QStringList now = feedbackOf(run);
             EXPECT_TRUE(now.value(0).contains(Demo + QStringLiteral(" 行情刷新太慢 "))) << now.value(0).toStdString();
             return QVariantMap{{"board", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(feedbackOf(run), done.value("board").toStringList());
         }},
        {"a microblog post made by a share",
         [](RestartedStandinRun &run) {
             const QString id = ask(run, Demo, "/qmx/weibo.do", {{"method", "addWeibo"}, {"weiboType", "1"}, {"weiboTitle", "今天收盘不错"}})
                                    .value(QStringLiteral("success"))
                                    .toString();
             EXPECT_FALSE(id.isEmpty());
             return QVariantMap{{"id", id}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             standintest::RawHttp http(run.server.httpPort());
             ASSERT_TRUE(http.connectToServer());
             const standintest::HttpAnswer page = http.get("/qmx/weibo/weibo-detail.jsp?id=" + done.value("id").toString().toLatin1());
             EXPECT_EQ(page.status, 200);
             EXPECT_TRUE(QString::fromUtf8(page.body).contains(QStringLiteral("今天收盘不错")));
         }},
        {"a post on the investor game's discussion board",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(ask(run, Demo, "/qmxfund/comment.do", {{"method", "addDiscuss"}, {"content", "这周调仓了"}, {"time", "0"}, {"discussId", "0"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QStringList now = investorDiscussionOf(run);
             EXPECT_TRUE(now.value(0).contains(Demo + QStringLiteral(" 这周调仓了 "))) << now.value(0).toStdString();
             return QVariantMap{{"board", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(investorDiscussionOf(run), done.value("board").toStringList());
         }},
        {"a post on the public arena's discussion board",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(ask(run, Demo, "/qmxklinegame/gameDiscuss.do", {{"method", "send"}, {"say", "今晚再战一局"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QStringList now = arenaBoardOf(run);
             EXPECT_TRUE(now.value(0).contains(Demo + QStringLiteral(" 今晚再战一局 "))) << now.value(0).toStdString();
             return QVariantMap{{"board", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(arenaBoardOf(run), done.value("board").toStringList());
         }},
        {"a comment in a team PK room",
         [](RestartedStandinRun &run) {
             const QString room = firstOf(ask(run, Demo, "/qmxvsgame/vsGameHome.do", {{"method", "getMyGame"}, {"time", "99999999999999"}}), "list", "roomId");
             EXPECT_FALSE(room.isEmpty());
             EXPECT_TRUE(ask(run, Demo, "/qmxvsgame/vsGameReView.do", {{"method", "addComment"}, {"roomId", room}, {"content", "队友加油"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QStringList now = teamPkCommentsOf(run, room);
             EXPECT_TRUE(now.value(0).endsWith(Demo + QStringLiteral(" 队友加油"))) << now.value(0).toStdString();
             return QVariantMap{{"room", room}, {"comments", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(teamPkCommentsOf(run, done.value("room").toString()), done.value("comments").toStringList());
         }},
        {"seeded rumours keep their times on a later day, with the user's vote and rumour",
         [](RestartedStandinRun &run) {
             const QStringList before = rumoursOf(run);
             const QString market = before.value(0).section(QLatin1Char(' '), 0, 0);
             EXPECT_TRUE(ask(run, Demo, "/qmxcptv1/grapevine.do", {{"method", "addSupport"}, {"gvId", market}, {"isTrue", "1"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QString mine = ask(run, Demo, "/qmxcptv1/grapevine.do",
                                      {{"method", "addGrapeVine"}, {"type", "3"}, {"isNamed", "0"}, {"stock", "浦发银行"},
                                       {"fullcode", "sh600000"}, {"content", "听说要分红"}})
                                      .value(QStringLiteral("gvId"))
                                      .toString();
             EXPECT_FALSE(mine.isEmpty());
             return QVariantMap{{"rumours", rumoursOf(run)}, {"voted", market}};
         },
         [](RestartedStandinRun &run, const QVariantMap &first) {
             EXPECT_EQ(rumoursOf(run), first.value("rumours").toStringList());
             const QVariantMap voted = ask(run, Demo, "/qmxcptv1/grapevine.do",
                                           {{"method", "findGrapeVineInfo"}, {"gvId", first.value("voted").toString()}, {"page", "1"}});
             EXPECT_EQ(voted.value(QStringLiteral("topInfo")).toMap().value(QStringLiteral("isTrue")).toInt(), 1);
         },
         true},
    };
    for (const RestartCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QDateTime today = ChinaTime::at(QDate(2026, 3, 10), QTime(10, 30));
        quint16 firstPort = 0;
        QVariantMap done;
        {
            RestartedStandinRun run(folder.path(), today);
            ASSERT_TRUE(run.started) << run.server.errorString().toStdString();
            firstPort = run.server.httpPort();
            done = c.act(run);
            c.check(run, done);
        }
        QTcpServer blocker;
        ASSERT_TRUE(keepTaken(blocker, firstPort));
        RestartedStandinRun again(folder.path(), c.laterClock ? today.addDays(1) : today);
        ASSERT_TRUE(again.started) << again.server.errorString().toStdString();
        ASSERT_NE(again.server.httpPort(), firstPort);
        c.check(again, done);
    }
}

} // namespace
