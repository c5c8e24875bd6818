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

#include <algorithm>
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
    // A helper that returns a value cannot use ASSERT, which leaves by a plain return. So the
    // missing account is reported with EXPECT and the empty list is returned by hand.
    const auto demo = run.filled.accounts->accountByLogin(QStringLiteral("mb"), AccountStore::DemoAccount);
    EXPECT_TRUE(demo.has_value());
    if (!demo)
        return {};
    // The pictures are fetched through the run's real port, on the connection that also brought
    // the list, because the addresses the server hands out are part of what is tested.
    standintest::RawHttp http(run.server.httpPort());
    EXPECT_TRUE(http.connectToServer());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("method"), QStringLiteral("getFavorSquare"));
    query.addQueryItem(QStringLiteral("userId"), demo->userId);
    query.addQueryItem(QStringLiteral("num"), QStringLiteral("50"));
    // The session is opened straight in the account store, so no password sign-in is needed. It
    // belongs to this run, and each run opens its own.
    query.addQueryItem(QStringLiteral("sessionid"), run.filled.accounts->openSession(demo->userId));
    const standintest::HttpAnswer list = http.get("/qmx/squareFavor.do?" + query.toString(QUrl::FullyEncoded).toLatin1());
    EXPECT_EQ(list.status, 200);
    QStringList pictures;
    for (const QVariant &post : QJsonDocument::fromJson(list.body).toVariant().toMap().value("squareList").toList()) {
        if (post.toMap().value("type").toString() != QLatin1String("img"))
            continue;
        // The post's "content" is JSON kept as text inside the JSON answer, so it has to be parsed
        // a second time to reach its picture lists.
        const QVariantMap content = QJsonDocument::fromJson(post.toMap().value("content").toString().toUtf8()).toVariant().toMap();
        // The addresses of "max" come before those of "min" for each post. The order matters,
        // because the lists of two runs are compared as they stand.
        for (const char *size : {"max", "min"}) {
            for (const QVariant &address : content.value(QLatin1String(size)).toList()) {
                const QUrl url(address.toString());
                // An address kept with the port of an earlier run would fail here, since the
                // second run is on another port.
                EXPECT_EQ(url.port(), run.server.httpPort()) << address.toString().toStdString();
                // Host and port are left off so that two runs can be compared. An address that
                // ends in ":5001/?getTalkFile=a.png" is listed as "/?getTalkFile=a.png", whatever
                // the port.
                const QByteArray target = url.path().toLatin1() + "?" + url.query(QUrl::FullyEncoded).toLatin1();
                const standintest::HttpAnswer picture = http.get(target);
                EXPECT_EQ(picture.status, 200) << target.toStdString();
                // A PNG file starts with the byte 0x89 and the letters PNG. The hex escape ends
                // before the P, which is no hex digit.
                EXPECT_TRUE(picture.body.startsWith("\x89PNG")) << target.toStdString();
                pictures << QString::fromLatin1(target);
            }
        }
    }
    return pictures;
}

// Collects the picture paths in a first run, blocks that run's port and collects them again in a
// second run on the same folder. Equal lists mean that the names of the pictures do not change
// from run to run.
TEST(StandinRestart, TheSeededPostPicturesAnswerAfterARestartOnAnotherPort)
{
    qmxInitBundleData();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    quint16 firstPort = 0;
    QStringList first;
    {
        // The block ends the first run before the second one opens the same folder. Port and paths
        // are copied out because the run is gone afterwards.
        RestartedStandinRun run(folder.path());
        ASSERT_TRUE(run.started) << run.server.errorString().toStdString();
        firstPort = run.server.httpPort();
        first = favouritePicturesOf(run);
    }
    // Two empty lists would be equal as well, so the comparison below says something only if the
    // first run had pictures.
    ASSERT_FALSE(first.isEmpty());
    // The first run's port stays taken: the second run lands elsewhere.
    QTcpServer blocker;
    // The blocker holds the port to the end of the test. Without it the second run might get the
    // old port by chance, and an address with a stale port would then still work.
    ASSERT_TRUE(keepTaken(blocker, firstPort));
    RestartedStandinRun again(folder.path());
    ASSERT_TRUE(again.started) << again.server.errorString().toStdString();
    ASSERT_NE(again.server.httpPort(), firstPort);
    EXPECT_EQ(favouritePicturesOf(again), first);
    // A picture of a post of the plaza that is no favourite, by its file name.
    standintest::RawHttp http(again.server.httpPort());
    ASSERT_TRUE(http.connectToServer());
    // The name is written out here and not taken from a list, so the picture must answer although
    // this run has shown no post that names it.
    const standintest::HttpAnswer plaza = http.get("/?getTalkFile=square_5000000149_0.png");
    EXPECT_EQ(plaza.status, 200);
    EXPECT_TRUE(plaza.body.startsWith("\x89PNG"));
}

// Every record of one kind of the demo account's favourites, newest first, page after page.
QVariantList favouritesOf(RestartedStandinRun &run, const QString &ftype)
{
    QVariantList all;
    // The time made of nines lies past that of any record, so the first page starts with the
    // newest one.
    QString id = QStringLiteral("0"), time = QStringLiteral("99999999999999");
    // The limit of 20 pages ends the walk even if the server kept sending the same page again.
    for (int page = 0; page < 20; ++page) {
        const QVariantList list = ask(run, Demo, "/qmx/favorites.do",
                                      {{"method", "getMyFavoritesRecordList"}, {"ftype", ftype}, {"recordId", id}, {"time", time}})
                                      .value(QStringLiteral("list"))
                                      .toList();
        if (list.isEmpty())
            break;
        all += list;
        // The last record of a page is the place to go on from: its id and its time together are
        // sent to ask for the next, older page.
        id = list.last().toMap().value(QStringLiteral("recordId")).toString();
        time = list.last().toMap().value(QStringLiteral("createTime")).toString();
    }
    return all;
}

QVariantMap paramsOf(const QVariant &record)
{
    // "params" is text that holds JSON. A record without it, or with text that does not parse,
    // gives an empty map, so the callers' comparisons fail and nothing crashes.
    return QJsonDocument::fromJson(record.toMap().value(QStringLiteral("params")).toString().toUtf8()).toVariant().toMap();
}

// The friends of the demo account who read a placement, as the article's "读过的好友" lists them.
QStringList friendsWhoRead(RestartedStandinRun &run, const QString &placement)
{
    QStringList ids;
    // The "params" field is a piece of JSON without its braces. For the placement 7001 it reads
    // "paperRelArticleId":7001, with the number unquoted.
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
    // The list has the rumours of type 5 first and then those of type 1. It is newest first within
    // each type, not across the two.
    for (const char *type : {"5", "1"}) {
        for (int page = 1; page <= 6; ++page) {
            const QVariantList list = ask(run, Demo, "/qmxcptv1/grapevine.do",
                                          {{"method", "findGrapeVineByType"}, {"type", type}, {"page", QString::number(page)}})
                                          .value(QStringLiteral("gvList"))
                                          .toList();
            // The time stands beside the id, so comparing two runs also catches a rumour that kept
            // its id but moved to another time.
            for (const QVariant &r : list)
                out << r.toMap().value(QStringLiteral("gvId")).toString() + QLatin1Char(' ') + r.toMap().value(QStringLiteral("time")).toString();
            // An empty page ends the pages of this type only; the outer loop goes on with the next
            // one.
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
        // The ids contain no space and come first, so a caller can cut off the id as the first
        // word. The content comes last because it may have spaces of its own.
        out << m.value(QStringLiteral("commentId")).toString() + QLatin1Char(' ') + m.value(QStringLiteral("userId")).toString()
                   + QLatin1Char(' ') + m.value(QStringLiteral("content")).toString();
    }
    return out;
}

// The newest discussion of the calendar's article of today's first event, each as "commentId userId
// content", newest first.
QStringList calendarCommentsOf(RestartedStandinRun &run)
{
    // As with the favourites, the time of nines and the comment id 0 ask for the page that starts
    // with the newest entry.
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
    // The first line is the theme even when the stock has none; it is then just the two separating
    // spaces. The comments therefore start at index 1 in every case.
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
        // The time closes the line here, so a caller looks for " content " with a space on both
        // sides and not for a line that ends with the content.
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
        // With the time in the line, a post that was stored without its time and dated anew by the
        // second run would make the boards differ.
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
        // Same shape as the lines of the other boards: id, user, content, time. The newest post is
        // expected in the first line.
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
    // An empty "createTime" asks for the newest comments.
    for (const QVariant &c : ask(run, Demo, "/qmxvsgame/vsGameReView.do", {{"method", "getCommentLast"}, {"roomId", roomId}, {"createTime", ""}})
                                 .value(QStringLiteral("list"))
                                 .toList()) {
        const QVariantMap m = c.toMap();
        // No time is listed for these comments, so the line ends with the content and a caller can
        // test it with endsWith.
        out << QStringList{m.value(QStringLiteral("reviewId")).toString(), m.value(QStringLiteral("userId")).toString(),
                           m.value(QStringLiteral("content")).toString()}
                   .join(QLatin1Char(' '));
    }
    return out;
}

// The fields of each object of a list, joined: one line per object.
QStringList linesOf(const QVariantList &list, const QStringList &keys)
{
    QStringList lines;
    for (const QVariant &v : list) {
        // A field that is missing adds an empty text, so the columns keep their places. For the
        // keys id, times, parts a record with id 7 and parts 2 gives "7  2", with two spaces.
        QStringList values;
        for (const QString &key : keys)
            values << v.toMap().value(key).toString();
        lines << values.join(QLatin1Char(' '));
    }
    return lines;
}

// The first word of each line (the records' ids).
QStringList idsOf(const QStringList &lines)
{
    QStringList ids;
    // Takes what stands before the first space, so "12 20260310 a" gives "12". It relies on the
    // callers' lines starting with the id.
    for (const QString &line : lines)
        ids << line.section(QLatin1Char(' '), 0, 0);
    return ids;
}

// Whether every line of `kept` is among `now`; the missing ones are named.
::testing::AssertionResult allThere(const QStringList &kept, const QStringList &now)
{
    // Whole lines are compared, so a record that kept its id but changed a time counts as missing.
    // More lines in `now` are fine, which lets a check add records of its own.
    QStringList missing;
    for (const QString &line : kept)
        if (!now.contains(line))
            missing << line;
    if (missing.isEmpty())
        return ::testing::AssertionSuccess();
    // Both the missing lines and the present ones are printed, so a changed field can be found by
    // comparing the two.
    return ::testing::AssertionFailure() << "missing: " << missing.join(QLatin1String(" | ")).toStdString() << "\nnow: "
                                         << now.join(QLatin1String(" | ")).toStdString();
}

// The demo account's games in the friends' K-line arena as its lobby lists them, each as "id
// createTime startTime endTime fullcode partNames".
QStringList arenaGamesOf(RestartedStandinRun &run)
{
    // The times are among the fields on purpose: the second run's clock is a day ahead, and a game
    // whose times were worked out anew would give another line.
    return linesOf(ask(run, Demo, "/qmxcptv1/kline/arena.do", {{"method", "viewMainKlineArena"}, {"page", "1"}})
                       .value(QStringLiteral("list"))
                       .toList(),
                   {"klineArenaId", "createTime", "startTime", "endTime", "fullcode", "partNames"});
}

// Every stock PK contest of the demo account, each as "kartellId times parts".
QStringList stockPkContestsOf(RestartedStandinRun &run)
{
    QStringList all;
    // Pages are read until one is empty, ten at the most, so a server that repeats a page cannot
    // keep the loop going.
    for (int page = 1; page <= 10; ++page) {
        const QStringList rows = linesOf(ask(run, Demo, "/qmxcptv1/component/stockPK.do",
                                             {{"method", "getKartellByPage"}, {"type", "all"}, {"page", QString::number(page)}})
                                             .value(QStringLiteral("list"))
                                             .toList(),
                                         {"kartellId", "times", "parts"});
        if (rows.isEmpty())
            break;
        all += rows;
    }
    return all;
}

// The notice of `userId`'s message centre of a kind whose params name `id` under `key`.
QVariantMap noticeNaming(RestartedStandinRun &run, const QString &userId, const QString &type, const QString &key,
                         const QString &id)
{
    for (const QVariant &v : ask(run, userId, "/", {{"method", "findMyMsgAllList"}, {"msgTime", "20110808080808"}})
                                 .value(QStringLiteral("msgList"))
                                 .toList()) {
        const QVariantMap notice = v.toMap();
        // Both the kind and the id must fit, as notices of other kinds may carry the same number.
        // The id is compared as text, so it may be a number or a string in the JSON.
        if (notice.value(QStringLiteral("msgType")).toString() == type && paramsOf(notice).value(key).toString() == id)
            return notice;
    }
    // With no such notice the map is empty, and the caller's comparison of the title fails.
    return {};
}

// A post of the friends' feed as its author's 动态详情 opens it: "msgId say", then each comment as
// "reviewId userId content" and each like as "goodId userId".
QStringList feedPostOf(RestartedStandinRun &run, const QString &asker, const QString &msgId)
{
    // One answer brings the post, its comments and its likes, and they are listed in that order.
    // The lines carry no heading, so a caller tells a like by the "g" its id starts with.
    const QVariantMap post = ask(run, asker, "/qmx/friendsSay.do", {{"method", "findFriendsCircleByMsgId"}, {"msgId", msgId}});
    return linesOf(post.value(QStringLiteral("circleList")).toList(), {"msgId", "say"})
           + linesOf(post.value(QStringLiteral("reviewList")).toList(), {"reviewId", "userId", "content"})
           + linesOf(post.value(QStringLiteral("goodList")).toList(), {"goodId", "userId"});
}

// The searches the demo account saved, as a friend reads them on the first page of its stock
// queries (newer than every made-up one), each as "msgId content".
QStringList stockQueriesOf(RestartedStandinRun &run)
{
    QStringList saved;
    // The field joins the user's id and a time with '~', and the nines ask for the newest entries.
    // Just the ids that start with "ssq" are kept, which leaves the made-up entries out.
    for (const QString &line : linesOf(ask(run, DemoFriend, "/", {{"getQueryStockByUserId", Demo + QStringLiteral("~99999999999999")}})
                                           .value(QStringLiteral("msgDyList"))
                                           .toList(),
                                       {"msgId", "content"}))
        if (line.startsWith(QStringLiteral("ssq")))
            saved << line;
    return saved;
}

// What the demo friend's friend discovery shows: each person it may know as "userId type openName",
// then its chosen tags' ids.
QStringList discoveryOf(RestartedStandinRun &run)
{
    // The tags come after the people, so a caller that knows how many tags were chosen can cut
    // them off the end of the list.
    return linesOf(ask(run, DemoFriend, "/qmx/user/findknowfriends.do", {{"method", "getKnow"}}).value(QStringLiteral("fList")).toList(),
                   {"userId", "type", "openName"})
           + linesOf(ask(run, DemoFriend, "/qmx/tagUser.do", {{"method", "findSelectMyTag"}}).value(QStringLiteral("myTagList")).toList(),
                     {"tagId"});
}

// What a user did in the first run and what both runs must show of it. `act` answers what `check`
// compares against.
struct RestartCase {
    // Shown with each failure of the case. The checks run twice over the same lines, so the line
    // alone would not say which case failed.
    const char *name;
    // Runs once, in the first run. The map it returns is what the check of the second run knows of
    // the first, so ids and expected lists must be put into it.
    std::function<QVariantMap(RestartedStandinRun &)> act;
    // Runs in both runs with the same map. A check that adds something does so twice, and must
    // then expect more in the second run than `act` left there.
    std::function<void(RestartedStandinRun &, const QVariantMap &)> check;
    bool laterClock = false; // the second run starts a day later
};

// Runs one case: the stand-in started on a fresh folder, the case's act and check, then started
// again on the same folder on another port (a day later for a case that asks for it) and checked.
void walkRestartCase(const RestartCase &c)
{
    SCOPED_TRACE(c.name);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A fixed clock, so that days in the cases can be written out: a createTime that starts with
    // 20260310, or a contest that begins on 2026-03-16 and so has not begun in either run.
    const QDateTime today = ChinaTime::at(QDate(2026, 3, 10), QTime(10, 30));
    quint16 firstPort = 0;
    QVariantMap done;
    {
        RestartedStandinRun run(folder.path(), today);
        ASSERT_TRUE(run.started) << run.server.errorString().toStdString();
        firstPort = run.server.httpPort();
        // The act and the first check come before the restart. If the check fails here already,
        // the deed itself went wrong and not the keeping of it.
        done = c.act(run);
        c.check(run, done);
    }
    QTcpServer blocker;
    // The port can be taken only now, as the first run held it until its block ended. The blocker
    // stays to the end of the function, so the second run cannot get this port.
    ASSERT_TRUE(keepTaken(blocker, firstPort));
    // The later clock stands at 10:30 on 11 March. Times worked out from the clock at each start
    // would then move by a day and fail the check.
    RestartedStandinRun again(folder.path(), c.laterClock ? today.addDays(1) : today);
    ASSERT_TRUE(again.started) << again.server.errorString().toStdString();
    // Makes sure that the port really changed. On the old port an address stored with its port
    // would go unnoticed.
    ASSERT_NE(again.server.httpPort(), firstPort);
    c.check(again, done);
}

TEST(StandinRestart, WhatAUserDidIsThereAfterARestartOnAnotherPort)
{
    qmxInitBundleData();
    // Each case gets a folder of its own in walkRestartCase, so no case sees what another one did
    // and their order does not matter.
    const RestartCase cases[] = {
        {"a newspaper article and a headline kept, a seeded favourite deleted",
         [](RestartedStandinRun &run) {
             // An empty article list would end in an empty map here, and the placement is expected
             // not to be empty just below.
             const QVariantMap placed = ask(run, Demo, "/qmx/component/newsPaperOpp.do",
                                            {{"method", "getArticleListByPaperId"}, {"paperId", "101"}, {"page", "1"}})
                                            .value(QStringLiteral("pList"))
                                            .toList()
                                            .value(0)
                                            .toMap();
             const QString placement = placed.value(QStringLiteral("paperRelArticleId")).toString();
             const QString article = placed.value(QStringLiteral("articleId")).toString();
             EXPECT_FALSE(placement.isEmpty());
             // The key is the type, the placement and the article id written one after the other.
             // Placement 7001 and article 501 would give "17001501".
             const QString fkey = QStringLiteral("1") + placement + article;
             const QString params = QStringLiteral(R"({"title":"早盘","paperId":101,"paperRelArticleId":%1,"articleId":%2})")
                                        .arg(placement, article);
             const QVariantMap added = ask(run, Demo, "/qmx/favorites.do",
                                           {{"method", "addMyFavoritesRecord"}, {"ftype", "1"}, {"fkey", fkey}, {"params", params}});
             EXPECT_TRUE(added.value(QStringLiteral("success")).toBool());
             // A headline has no placement, so its key is the type 3 and the article id: 9101
             // gives "39101".
             EXPECT_TRUE(ask(run, Demo, "/qmx/favorites.do",
                             {{"method", "addMyFavoritesRecord"}, {"ftype", "3"}, {"fkey", "39101"}, {"params", R"({"articleId":"9101"})"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             // The oldest seeded article goes.
             const QString deleted = favouritesOf(run, QStringLiteral("1")).last().toMap().value(QStringLiteral("recordId")).toString();
             // A seeded record is deleted, and not the new one, because each start could put the
             // seeds back. The check looks for this id in both runs.
             EXPECT_TRUE(ask(run, Demo, "/qmx/favorites.do", {{"method", "deleteRecords"}, {"ftype", "1"}, {"recordIds", deleted}})
                             .value(QStringLiteral("success"))
                             .toBool());
             return QVariantMap{{"fkey", fkey}, {"recordId", added.value(QStringLiteral("recordId"))}, {"deleted", deleted}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             // Asked by key and not by record id, so the answer shows whether the favourite is
             // found again under the id it got when it was added.
             const QVariantMap check = ask(run, Demo, "/qmx/favorites.do", {{"method", "isFavor"}, {"fkey", done.value("fkey").toString()}});
             EXPECT_TRUE(check.value(QStringLiteral("isFavor")).toBool());
             EXPECT_EQ(check.value(QStringLiteral("recordId")).toString(), done.value("recordId").toString());
             const QVariantList articles = favouritesOf(run, QStringLiteral("1"));
             ASSERT_FALSE(articles.isEmpty());
             // The article was added after the seeds were made, so it has to head the list.
             EXPECT_EQ(articles.first().toMap().value(QStringLiteral("fkey")).toString(), done.value("fkey").toString()) << "newest first";
             // The deleted record must be missing from every page and not just from the end of the
             // list, since favouritesOf() collects them together.
             for (const QVariant &r : articles)
                 EXPECT_NE(r.toMap().value(QStringLiteral("recordId")).toString(), done.value("deleted").toString());
             EXPECT_EQ(favouritesOf(run, QStringLiteral("3")).first().toMap().value(QStringLiteral("fkey")).toString(), "39101");
         }},
        {"every seeded newspaper and headline favourite opens its article",
         [](RestartedStandinRun &run) {
             // Nothing is changed in this case. The two lists as the first run made them are the
             // expected value for both runs.
             return QVariantMap{{"articles", favouritesOf(run, QStringLiteral("1"))}, {"headlines", favouritesOf(run, QStringLiteral("3"))}};
         },
         [](RestartedStandinRun &run, const QVariantMap &seeded) {
             // The same records, ids and times, as the first run made them.
             EXPECT_EQ(favouritesOf(run, QStringLiteral("1")), seeded.value("articles").toList());
             // Whole records are compared, in order, so a seed that got a new id or time at the
             // second start fails here.
             EXPECT_EQ(favouritesOf(run, QStringLiteral("3")), seeded.value("headlines").toList());
             // The loops below would pass on empty lists, so a least number of records is asked
             // for first.
             EXPECT_GE(seeded.value("articles").toList().size(), 11);
             EXPECT_GE(seeded.value("headlines").toList().size(), 11);
             for (const QVariant &record : seeded.value("articles").toList()) {
                 const QVariantMap params = paramsOf(record);
                 const QString placement = params.value(QStringLiteral("paperRelArticleId")).toString();
                 // Opens the article by the placement stored in the favourite, as a tap on the
                 // favourite would. A seed that points at no article fails at the assertion below
                 // and ends the check.
                 const QVariantMap opened = ask(run, Demo, "/qmx/component/newsPaperOpp.do",
                                                {{"method", "getContent"}, {"paperRelArticleId", placement}});
                 ASSERT_TRUE(opened.value(QStringLiteral("success")).toBool()) << placement.toStdString();
                 const QVariantMap article = opened.value(QStringLiteral("article")).toMap();
                 // The title stored in the favourite must be that of the article it opens, so a
                 // placement that leads to another article is caught.
                 EXPECT_EQ(article.value(QStringLiteral("articleTitle")).toString(), params.value(QStringLiteral("title")).toString());
                 // Keyed as the article screen keys it, so the screen shows it kept.
                 EXPECT_EQ(record.toMap().value(QStringLiteral("fkey")).toString(),
                           QStringLiteral("1") + placement + article.value(QStringLiteral("articleId")).toString());
             }
             for (const QVariant &record : seeded.value("headlines").toList()) {
                 const QString id = paramsOf(record).value(QStringLiteral("articleId")).toString();
                 // Headlines are opened by their article id and through another address than
                 // newspaper articles, as they have no placement.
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
             // The upload is filled in by hand and given to dispatch() directly, with no HTTP in
             // between. Its file is one part of the request, and its fields stand in the query.
             StandinRequest send;
             send.httpMethod = "POST";
             send.basePath = QStringLiteral("/qmx/");
             send.servlet = QStringLiteral("chat/chatsend");
             send.path = QStringLiteral("/qmx/chat/chatsend.do");
             // The request has no "method" field, so the operation is the servlet's own name.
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
             // dispatch() returns in the same call, so the picture has been taken in before the
             // act ends and the first check asks for it.
             EXPECT_TRUE(QJsonDocument::fromJson(run.server.dispatch(send).body).toVariant().toMap().value("success").toBool());
             return QVariantMap{{"jpeg", jpeg}};
         },
         [](RestartedStandinRun &run, const QVariantMap &sent) {
             standintest::RawHttp http(run.server.httpPort());
             ASSERT_TRUE(http.connectToServer());
             const standintest::HttpAnswer picture = http.get("/?getChatFile=restart_shot.jpg.bm");
             EXPECT_EQ(picture.status, 200);
             // Compared byte for byte with what was sent, so a picture that was encoded again or
             // cut short would fail.
             EXPECT_EQ(picture.body, sent.value("jpeg").toByteArray());
         }},
        {"a component removed",
         [](RestartedStandinRun &run) {
             QVariantMap removed;
             for (const QVariant &c : ask(run, Demo, "/qmx/components.do", {{"method", "viewMy"}}).value(QStringLiteral("cList")).toList()) {
                 const int id = c.toMap().value(QStringLiteral("componentId")).toInt();
                 // Takes the first component whose id is above 100. With none in the list
                 // `removed` stays empty and the deletion is sent without an id, which the
                 // expectation below reports.
                 if (id > 100) {
                     removed = c.toMap();
                     break;
                 }
             }
             // The deletion names the user's own entry, "mycomponentsId", while the check compares
             // "componentId". A component put back under a new entry would therefore still be
             // found.
             EXPECT_TRUE(ask(run, Demo, "/qmx/components.do",
                             {{"method", "deleteMyComponents"}, {"mycomponentsId", removed.value(QStringLiteral("mycomponentsId")).toString()}})
                             .value(QStringLiteral("success"))
                             .toBool());
             return removed;
         },
         [](RestartedStandinRun &run, const QVariantMap &removed) {
             const QVariantList mine = ask(run, Demo, "/qmx/components.do", {{"method", "viewMy"}}).value(QStringLiteral("cList")).toList();
             // An empty list would also lack the removed component, so the rest of the list has to
             // be there too.
             EXPECT_GE(mine.size(), 3);
             for (const QVariant &c : mine)
                 EXPECT_NE(c.toMap().value(QStringLiteral("componentId")), removed.value(QStringLiteral("componentId")));
         }},
        {"a component list re-ordered",
         [](RestartedStandinRun &run) {
             // The list turned round, as the editor sends it: "id;sortNum,...", the first the highest.
             QVariantList list = ask(run, Demo, "/qmx/components.do", {{"method", "viewMy"}}).value(QStringLiteral("cList")).toList();
             EXPECT_GE(list.size(), 3);
             std::reverse(list.begin(), list.end());
             QStringList sorts, order;
             for (int i = 0; i < list.size(); ++i) {
                 // The numbers fall from the size less one to 0. Three entries a, b, c give
                 // "a;2,b;1,c;0", which puts a first.
                 sorts << QStringLiteral("%1;%2")
                              .arg(list.at(i).toMap().value(QStringLiteral("mycomponentsId")).toString())
                              .arg(list.size() - 1 - i);
                 // The order is noted by "componentId", although the request sorts by
                 // "mycomponentsId", because the check reads the component ids back.
                 order << list.at(i).toMap().value(QStringLiteral("componentId")).toString();
             }
             EXPECT_TRUE(ask(run, Demo, "/qmx/components.do", {{"method", "sortMyComponents"}, {"sorts", sorts.join(QLatin1Char(','))}})
                             .value(QStringLiteral("success"))
                             .toBool());
             return QVariantMap{{"order", order}};
         },
         [](RestartedStandinRun &run, const QVariantMap &sorted) {
             QStringList order;
             for (const QVariant &c : ask(run, Demo, "/qmx/components.do", {{"method", "viewMy"}}).value(QStringLiteral("cList")).toList())
                 order << c.toMap().value(QStringLiteral("componentId")).toString();
             // The full order is compared, so one component out of its place is enough to fail.
             EXPECT_EQ(order, sorted.value("order").toStringList());
         }},
        {"an article written here is read only by who opened it",
         [](RestartedStandinRun &run) {
             const QVariantMap written = ask(run, Demo, "/qmx/component/newsPaper.do",
                                             {{"method", "publishArticle"}, {"paperId", "141"}, {"articleTitle", "新写的文章"},
                                              {"articleContent", "刚刚写好。"}, {"isTop", "0"}});
             const QString placement = written.value(QStringLiteral("paperRelArticleId")).toString();
             EXPECT_FALSE(placement.isEmpty());
             // The author and the friend both open the article. The expected list has the friend
             // alone, so the author must not be counted among the friends who read it.
             for (const QString &reader : {Demo, DemoFriend})
                 EXPECT_TRUE(ask(run, reader, "/qmx/component/newsPaperOpp.do", {{"method", "getContent"}, {"paperRelArticleId", placement}})
                                 .value(QStringLiteral("success"))
                                 .toBool());
             return QVariantMap{{"placement", placement}};
         },
         [](RestartedStandinRun &run, const QVariantMap &written) {
             // The list is compared as a whole, so made-up readers added to the new article would
             // fail as well as a lost one.
             EXPECT_EQ(friendsWhoRead(run, written.value("placement").toString()), QStringList{DemoFriend});
         }},
        {"a hot-spot comment written and a seeded one of the user deleted",
         [](RestartedStandinRun &run) {
             const QString article = QStringLiteral("9001");
             // The list is newest first, so this is the id of the newest comment. With no comments
             // it would be empty and the deletion below would be expected to fail.
             const QString deleted = hotspotCommentsOf(run, article).value(0).section(QLatin1Char(' '), 0, 0);
             EXPECT_TRUE(ask(run, Demo, "/qmx/newsEdit.do", {{"method", "delComment"}, {"commentId", deleted}})
                             .value(QStringLiteral("success"))
                             .toBool());
             EXPECT_TRUE(ask(run, Demo, "/qmx/newsEdit.do",
                             {{"method", "addComment"}, {"articleId", article}, {"type", "text"}, {"content", "这篇说得对"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             // Read after both the deletion and the new comment. The whole list is kept, so the
             // check also sees whether the seeded comments stay as they were.
             const QStringList now = hotspotCommentsOf(run, article);
             EXPECT_TRUE(now.value(0).endsWith(Demo + QStringLiteral(" 这篇说得对"))) << now.value(0).toStdString();
             // The space after the id keeps it from matching the start of a longer one: "c1 " is
             // not found in "c12 100 text".
             EXPECT_FALSE(now.join(QLatin1Char('\n')).contains(deleted + QLatin1Char(' ')));
             return QVariantMap{{"article", article}, {"comments", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(hotspotCommentsOf(run, done.value("article").toString()), done.value("comments").toStringList());
         }},
        {"a discussion written on the market calendar",
         [](RestartedStandinRun &run) {
             // The request carries the place of the newest page besides the text, with the same
             // values that calendarCommentsOf() sends to read it.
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
             // The list includes the comment ids, so a comment that came back under another id
             // would fail.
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
             // The stock is taken from the map because the check cannot see the variables of the
             // act.
             EXPECT_EQ(stockForumOf(run, done.value("stock").toString()), done.value("forum").toStringList());
         }},
        {"feedback sent",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(ask(run, Demo, "/qmx/news/newsRecord.do", {{"method", "addFeedBack"}, {"content", "行情刷新太慢"}, {"fbType", "【test】"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QStringList now = feedbackOf(run);
             // Looked for with a space on both sides, as the user id stands before the content and
             // the time after it.
             EXPECT_TRUE(now.value(0).contains(Demo + QStringLiteral(" 行情刷新太慢 "))) << now.value(0).toStdString();
             return QVariantMap{{"board", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(feedbackOf(run), done.value("board").toStringList());
         }},
        {"a microblog post made by a share",
         [](RestartedStandinRun &run) {
             // This answer has the new post's id under "success", where the other calls have a
             // truth value. An empty text therefore means that no post was made.
             const QString id = ask(run, Demo, "/qmx/weibo.do", {{"method", "addWeibo"}, {"weiboType", "1"}, {"weiboTitle", "今天收盘不错"}})
                                    .value(QStringLiteral("success"))
                                    .toString();
             EXPECT_FALSE(id.isEmpty());
             return QVariantMap{{"id", id}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             standintest::RawHttp http(run.server.httpPort());
             ASSERT_TRUE(http.connectToServer());
             // The page is asked for without a session, by the id of the first run, as someone who
             // follows the shared link would.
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
             // The post was just made, so it must stand in the first line of the board, ahead of
             // the seeded ones.
             EXPECT_TRUE(now.value(0).contains(Demo + QStringLiteral(" 这周调仓了 "))) << now.value(0).toStdString();
             return QVariantMap{{"board", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             // The board of the first run is the expected value, times included, so a seeded post
             // whose time moved would fail as well as a lost one.
             EXPECT_EQ(investorDiscussionOf(run), done.value("board").toStringList());
         }},
        {"a post on the public arena's discussion board",
         [](RestartedStandinRun &run) {
             EXPECT_TRUE(ask(run, Demo, "/qmxklinegame/gameDiscuss.do", {{"method", "send"}, {"say", "今晚再战一局"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QStringList now = arenaBoardOf(run);
             // As on the other boards, the newest post comes first, and its time follows the
             // content.
             EXPECT_TRUE(now.value(0).contains(Demo + QStringLiteral(" 今晚再战一局 "))) << now.value(0).toStdString();
             return QVariantMap{{"board", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(arenaBoardOf(run), done.value("board").toStringList());
         }},
        {"a comment in a team PK room",
         [](RestartedStandinRun &run) {
             // The room is the first in the user's own list. Its id is kept in the map, so that
             // the second run asks for this room and not for whichever comes first then.
             const QString room = firstOf(ask(run, Demo, "/qmxvsgame/vsGameHome.do", {{"method", "getMyGame"}, {"time", "99999999999999"}}), "list", "roomId");
             EXPECT_FALSE(room.isEmpty());
             EXPECT_TRUE(ask(run, Demo, "/qmxvsgame/vsGameReView.do", {{"method", "addComment"}, {"roomId", room}, {"content", "队友加油"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QStringList now = teamPkCommentsOf(run, room);
             EXPECT_TRUE(now.value(0).endsWith(Demo + QStringLiteral(" 队友加油"))) << now.value(0).toStdString();
             // The comments are taken after the new one was added, so both the seeded ones and the
             // user's own are compared.
             return QVariantMap{{"room", room}, {"comments", now}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(teamPkCommentsOf(run, done.value("room").toString()), done.value("comments").toStringList());
         }},
        {"seeded rumours keep their times on a later day, with the user's vote and rumour",
         [](RestartedStandinRun &run) {
             const QStringList before = rumoursOf(run);
             // The id of the first rumour in the list, which is one of type 5 if there are such.
             // The vote goes to a seeded rumour, so it must outlive the making of the seeds at the
             // next start.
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
             // The list is read again after the new rumour, so it holds that one too. The one read
             // at the top served just to pick a rumour to vote on.
             return QVariantMap{{"rumours", rumoursOf(run)}, {"voted", market}};
         },
         [](RestartedStandinRun &run, const QVariantMap &first) {
             // The lists must be equal although the clock is a day later. Seeds dated back from
             // the start of each run would all move by a day.
             EXPECT_EQ(rumoursOf(run), first.value("rumours").toStringList());
             const QVariantMap voted = ask(run, Demo, "/qmxcptv1/grapevine.do",
                                           {{"method", "findGrapeVineInfo"}, {"gvId", first.value("voted").toString()}, {"page", "1"}});
             // The user's vote must be shown as 1, the value that was sent, in the first run and
             // after the restart.
             EXPECT_EQ(voted.value(QStringLiteral("topInfo")).toMap().value(QStringLiteral("isTrue")).toInt(), 1);
         },
         true},
        {"the verification chat opened, still of the day it was opened a day later, with the line the user sent in it",
         [](RestartedStandinRun &run) {
             const QVariantMap topic = ask(run, Demo, "/qmx/chat/mychat.do", {{"method", "addVipChat"}}).value(QStringLiteral("ChatMytopic")).toMap();
             // The topic must be dated by the run's clock, 10 March 2026, and not by that of the
             // machine. The check then expects the same createTime on 11 March.
             EXPECT_TRUE(topic.value(QStringLiteral("createTime")).toString().startsWith(QStringLiteral("20260310"))) << topic.value(QStringLiteral("createTime")).toString().toStdString();
             const QVariantMap sent = ask(run, Demo, "/qmx/chat/chatsend.do",
                                          {{"chatTopicId", topic.value(QStringLiteral("chatTopicId")).toString()}, {"isFile", "0"}, {"content", "我想申请认证"}});
             EXPECT_TRUE(sent.value(QStringLiteral("success")).toBool()) << "the line to the secretary was refused";
             return topic;
         },
         [](RestartedStandinRun &run, const QVariantMap &first) {
             // Asking for the chat again must answer the topic that is there. A new one would
             // differ in its id and, in the second run, in its day.
             const QVariantMap topic = ask(run, Demo, "/qmx/chat/mychat.do", {{"method", "addVipChat"}}).value(QStringLiteral("ChatMytopic")).toMap();
             for (const char *key : {"chatTopicId", "createTime", "title"})
                 EXPECT_EQ(topic.value(QLatin1String(key)).toString().toStdString(), first.value(QLatin1String(key)).toString().toStdString()) << key;
             const QVariantList lines = ask(run, Demo, "/qmx/chat/mychat.do",
                                            {{"method", "viewchat"}, {"chatTopicId", topic.value(QStringLiteral("chatTopicId")).toString()}, {"dateTime", ""}})
                                            .value(QStringLiteral("chatList"))
                                            .toList();
             // The chat may hold other lines besides the user's, so the sent text is looked for in
             // any place.
             EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QVariant &line) {
                 return line.toMap().value(QStringLiteral("content")).toString() == QStringLiteral("我想申请认证");
             })) << lines.size() << " lines, not the one sent";
         },
         true},
    };
    for (const RestartCase &c : cases)
        walkRestartCase(c);
}

// In these cases the notice a friend or the author gets is the way in: the check finds it in the
// message centre by the id from the act and opens the thing with that id.
TEST(StandinRestart, AGameAContestAndAPostOfAFriendOpenFromTheirNoticesAfterARestart)
{
    qmxInitBundleData();
    const RestartCase cases[] = {
        {"a K-line arena game made with a friend opens from the friend's notice; the seeded games keep their times on a later day",
         [](RestartedStandinRun &run) {
             // Read before a game is made, so the number counts the seeded games alone.
             const QStringList seeded = arenaGamesOf(run);
             EXPECT_EQ(seeded.size(), 4);
             const QVariantMap made = ask(run, Demo, "/qmxcptv1/kline/arena.do",
                                          {{"method", "createKlineArena"}, {"partUserIds", Demo + "," + DemoFriend}});
             const QString id = made.value(QStringLiteral("KlineArena")).toMap().value(QStringLiteral("klineArenaId")).toString();
             EXPECT_FALSE(id.isEmpty()) << made.value(QStringLiteral("msg")).toString().toStdString();
             // The games are listed after the new one was made, so the check looks for the user's
             // game along with the four seeded ones.
             return QVariantMap{{"games", arenaGamesOf(run)}, {"id", id}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             const QStringList games = arenaGamesOf(run);
             // The check makes a game of its own at its end, in the first run too, so the second
             // run shows more games than the act noted. That is why the lists are not compared for
             // equality.
             EXPECT_TRUE(allThere(done.value("games").toStringList(), games));
             const QString id = done.value("id").toString();
             // The notice is looked for in the friend's message centre, since the friend was
             // invited by the demo account.
             const QVariantMap notice = noticeNaming(run, DemoFriend, QStringLiteral("kl"), QStringLiteral("klineArenaId"), id);
             EXPECT_EQ(notice.value(QStringLiteral("title")).toString(), QStringLiteral("K线擂台开赛了"));
             // Not played yet: no result to open, the game there to be played.
             const QVariantMap opened = ask(run, DemoFriend, "/qmxcptv1/kline/arena.do", {{"method", "isPart"}, {"klineArenaId", id}});
             EXPECT_FALSE(opened.value(QStringLiteral("success")).toBool());
             EXPECT_TRUE(opened.value(QStringLiteral("msg")).toString().isEmpty()) << opened.value(QStringLiteral("msg")).toString().toStdString();
             EXPECT_EQ(opened.value(QStringLiteral("isMember")).toInt(), 1);
             // The game must be the one the demo account made. An id used twice could open a
             // seeded game here instead.
             EXPECT_EQ(opened.value(QStringLiteral("KlineArena")).toMap().value(QStringLiteral("userId")).toString(), Demo)
                 << "another game under the notice's id";
             // A game made now has an id of its own.
             const QString next = ask(run, Demo, "/qmxcptv1/kline/arena.do", {{"method", "createKlineArena"}, {"partUserIds", Demo + "," + DemoFriend}})
                                      .value(QStringLiteral("KlineArena"))
                                      .toMap()
                                      .value(QStringLiteral("klineArenaId"))
                                      .toString();
             EXPECT_FALSE(next.isEmpty());
             // A counter that began again at its first value after the restart would give out an
             // id that a kept game already has.
             EXPECT_FALSE(idsOf(games).contains(next)) << next.toStdString();
         },
         true},
        {"a stock PK contest against a friend opens from the friend's notice; the seeded ones keep their dates on a later day",
         [](RestartedStandinRun &run) {
             EXPECT_GE(stockPkContestsOf(run).size(), 20);
             // The contest begins on 16 March, after both the 10th and the 11th, the days of the
             // two runs. It has not begun in either check, which asks for it with "intoNoBegin".
             const QVariantMap made = ask(run, Demo, "/qmxcptv1/component/stockPK.do",
                                          {{"method", "addKartell"}, {"userIds", Demo + "," + DemoFriend}, {"fullcode", "sz000002"},
                                           {"beginTime", "2026-03-16"}, {"endTime", "2026-04-10"}, {"awardId", "1"}});
             const QString id = made.value(QStringLiteral("kartellId")).toString();
             EXPECT_FALSE(id.isEmpty()) << made.value(QStringLiteral("msg")).toString().toStdString();
             // The list is read after the contest was added, so its line with dates and members is
             // among those that must be found again.
             return QVariantMap{{"contests", stockPkContestsOf(run)}, {"id", id}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             const QStringList contests = stockPkContestsOf(run);
             // The check adds a contest each time, so the earlier lines must be there but need not
             // be the only ones.
             EXPECT_TRUE(allThere(done.value("contests").toStringList(), contests));
             const QString id = done.value("id").toString();
             const QVariantMap notice = noticeNaming(run, DemoFriend, QStringLiteral("spk"), QStringLiteral("kartellId"), id);
             EXPECT_EQ(notice.value(QStringLiteral("title")).toString(), QStringLiteral("股票PK邀请"));
             // The friend opens the contest with the id its notice names, so the invited member is
             // served and not just the maker.
             const QVariantMap opened = ask(run, DemoFriend, "/qmxcptv1/component/stockPK.do", {{"method", "intoNoBegin"}, {"kartellId", id}});
             EXPECT_TRUE(opened.value(QStringLiteral("success")).toBool()) << opened.value(QStringLiteral("msg")).toString().toStdString();
             EXPECT_EQ(opened.value(QStringLiteral("entity")).toMap().value(QStringLiteral("userId")).toString(), Demo);
             const QString next = ask(run, Demo, "/qmxcptv1/component/stockPK.do",
                                      {{"method", "addKartell"}, {"userIds", Demo + "," + DemoFriend}, {"fullcode", "sh600000"},
                                       {"beginTime", "2026-03-16"}, {"endTime", "2026-04-10"}, {"awardId", "2"}})
                                      .value(QStringLiteral("kartellId"))
                                      .toString();
             EXPECT_FALSE(next.isEmpty());
             // The new contest is compared with the list read before it was made. An id already in
             // that list would mean that the numbering did not go on where it stopped.
             EXPECT_FALSE(idsOf(contests).contains(next)) << next.toStdString();
         },
         true},
        {"a post of the friends' feed with a friend's comment and like opens from the notice and takes the author's comment",
         [](RestartedStandinRun &run) {
             const QString msgId = ask(run, Demo, "/qmx/friendsSay.do", {{"method", "addFriendsCircle"}, {"type", "text"}, {"say", "今天加仓了"}})
                                       .value(QStringLiteral("msgId"))
                                       .toString();
             EXPECT_FALSE(msgId.isEmpty());
             // The comment and the like both come from the friend, because the check expects the
             // notice of a comment in the author's message centre.
             EXPECT_TRUE(ask(run, DemoFriend, "/qmx/friendsReview.do", {{"method", "addReview"}, {"msgId", msgId}, {"content", "跟上"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             EXPECT_TRUE(ask(run, DemoFriend, "/qmx/friendsGood.do", {{"method", "addGood"}, {"msgId", msgId}})
                             .value(QStringLiteral("success"))
                             .toBool());
             // Read as the author and after both the comment and the like, so the list holds a
             // line for each of them.
             const QStringList post = feedPostOf(run, Demo, msgId);
             const QString shown = post.join(QLatin1String(" | "));
             EXPECT_TRUE(shown.contains(DemoFriend + QStringLiteral(" 跟上"))) << shown.toStdString();
             // A like's line is "goodId userId". From "g5 100" the words after the first give
             // "100", which must equal the friend's id exactly.
             EXPECT_TRUE(std::any_of(post.cbegin(), post.cend(),
                                     [](const QString &line) { return line.startsWith(QLatin1Char('g')) && line.section(QLatin1Char(' '), 1) == DemoFriend; }))
                 << "not liked: " << shown.toStdString();
             return QVariantMap{{"msgId", msgId}, {"post", post}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             const QString msgId = done.value("msgId").toString();
             // This notice is the author's own, in contrast to the game and the contest above,
             // where the friend is told.
             const QVariantMap notice = noticeNaming(run, Demo, QStringLiteral("fc"), QStringLiteral("msgId"), msgId);
             EXPECT_EQ(notice.value(QStringLiteral("title")).toString(), QStringLiteral("动态评论"));
             const QStringList post = feedPostOf(run, Demo, msgId);
             // The author's reply below is added in the first run as well, so the second run shows
             // one comment more than the act noted.
             EXPECT_TRUE(allThere(done.value("post").toStringList(), post));
             const QVariantMap answered = ask(run, Demo, "/qmx/friendsReview.do",
                                              {{"method", "addReview"}, {"msgId", msgId}, {"replyUserId", DemoFriend}, {"content", "谢谢"}});
             EXPECT_TRUE(answered.value(QStringLiteral("success")).toBool());
             const QString reviewId = answered.value(QStringLiteral("msgInfoFrReview")).toMap().value(QStringLiteral("reviewId")).toString();
             // `post` was read before the reply was written, so the reply's id must not be in it.
             // An id given out a second time would be.
             EXPECT_FALSE(idsOf(post).contains(reviewId)) << reviewId.toStdString();
         }},
    };
    for (const RestartCase &c : cases)
        walkRestartCase(c);
}

// These cases go through data of other kinds: an address book, tags, an invitation, looked-up
// stocks, a head picture and what the open platforms hold.
TEST(StandinRestart, WhatAUserUploadedChoseOrPostedElsewhereIsThereAfterARestart)
{
    qmxInitBundleData();
    const RestartCase cases[] = {
        {"an address book uploaded, impression tags chosen and an invitation sent",
         [](RestartedStandinRun &run) {
             const QString second = run.filled.accounts->accountByLogin(QStringLiteral("mb"), AccountStore::NewDemoAccount)->userId;
             // The number in the book has the prefix "+86 " and the account's login has not. The
             // server must see past the prefix to find the account behind the contact.
             const QString book = QStringLiteral(R"({"cList":[{"contactName":"王老板","userNumber":"+86 %1"}]})").arg(AccountStore::NewDemoAccount);
             EXPECT_TRUE(ask(run, DemoFriend, "/qmx/user/addcontact.do", {{"method", "addcontact"}, {"clist", book}})
                             .value(QStringLiteral("success"))
                             .toBool());
             EXPECT_TRUE(ask(run, DemoFriend, "/qmx/tagUser.do", {{"method", "submitFriendByTag"}, {"tagIds", "4,9,17"}})
                             .value(QStringLiteral("success"))
                             .toBool());
             // The answer's "url" is kept as it came. The check puts the server's path in front of
             // it, so no port is stored with it.
             const QString invitation = ask(run, DemoFriend, "/qmx/invite/sendinvite.do", {{"method", "sendMass"}, {"content", "来玩"}})
                                            .value(QStringLiteral("url"))
                                            .toString();
             const QStringList shown = discoveryOf(run);
             // The contact is expected as the second account's id, the type mb and the name from
             // the address book, not the name the account has itself.
             EXPECT_TRUE(shown.contains(second + QStringLiteral(" mb 王老板"))) << shown.join(QLatin1String(" | ")).toStdString();
             // The three chosen tags are the last three lines, because discoveryOf() lists the
             // people first.
             EXPECT_EQ(shown.mid(shown.size() - 3), (QStringList{"4", "9", "17"}));
             return QVariantMap{{"shown", shown}, {"invitation", invitation}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             EXPECT_EQ(discoveryOf(run), done.value("shown").toStringList());
             standintest::RawHttp http(run.server.httpPort());
             ASSERT_TRUE(http.connectToServer());
             // Opened without a session, as the person who got the invitation would open it. The
             // page must name the inviter, so the server has to know whose invitation it was.
             const standintest::HttpAnswer page = http.get("/qmx/" + done.value("invitation").toString().toUtf8());
             EXPECT_TRUE(QString::fromUtf8(page.body).contains(QStringLiteral("江南价投邀请你"))) << page.body.toStdString();
         }},
        {"the stocks a user looked up, as a friend reads them",
         [](RestartedStandinRun &run) {
             // The field is a list of stock codes, a colon and the id of the user who looked them
             // up.
             EXPECT_TRUE(ask(run, Demo, "/", {{"addSearchStock", QStringLiteral("sh600519,sz000002:") + Demo}})
                             .value(QStringLiteral("success"))
                             .toBool());
             const QStringList queries = stockQueriesOf(run);
             // Two stocks looked up in one request make one entry, with both names in it and in
             // the order they were sent.
             EXPECT_EQ(queries.size(), 1);
             EXPECT_TRUE(queries.value(0).endsWith(QStringLiteral("贵州茅台(SH600519),万科A(SZ000002)"))) << queries.value(0).toStdString();
             return QVariantMap{{"queries", queries}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             // Read before the check adds a search of its own. In the second run the list also has
             // the one added by the first run's check.
             const QStringList before = stockQueriesOf(run);
             EXPECT_TRUE(allThere(done.value("queries").toStringList(), before));
             EXPECT_TRUE(ask(run, Demo, "/", {{"addSearchStock", QStringLiteral("sh600000:") + Demo}})
                             .value(QStringLiteral("success"))
                             .toBool());
             QStringList added = stockQueriesOf(run);
             // Takes each earlier line out once, so what remains is the entry just added. If an
             // earlier line had changed meanwhile, it would remain too and the count below would
             // be wrong.
             for (const QString &line : before)
                 added.removeOne(line);
             ASSERT_EQ(added.size(), 1);
             EXPECT_TRUE(added.first().endsWith(QStringLiteral(" 浦发银行(SH600000)"))) << added.first().toStdString();
             // The new entry must have an id that no earlier one has, which a counter begun again
             // after the restart would not give.
             EXPECT_FALSE(idsOf(before).contains(idsOf(added).first())) << added.first().toStdString();
         }},
        {"a new account's head picture from its registration",
         [](RestartedStandinRun &run) {
             const QString phone = QStringLiteral("13712345678");
             // Builds the POST that each step of the registration sends and answers the parsed
             // JSON. The method is set as the operation and put first among the form fields; the
             // parts are empty except in the last step.
             const auto mbregist = [&run](const QString &method, const QList<QPair<QString, QString>> &fields,
                                          const QList<StandinPart> &parts = {}) {
                 StandinRequest r;
                 r.httpMethod = "POST";
                 r.basePath = QStringLiteral("/qmx/");
                 r.servlet = QStringLiteral("user/mbregist");
                 r.path = QStringLiteral("/qmx/user/mbregist.do");
                 r.operation = method;
                 r.formFields = fields;
                 r.formFields.prepend({QStringLiteral("method"), method});
                 r.parts = parts;
                 return QJsonDocument::fromJson(run.server.dispatch(r).body).toVariant().toMap();
             };
             const QString sent = mbregist(QStringLiteral("getCode"), {{"userAccount", phone}}).value(QStringLiteral("message")).toString();
             // The code has four digits and one character follows it at the end of the message.
             // The last five characters "1234." are cut to "1234".
             const QString code = sent.right(5).left(4);
             // The code is confirmed before the account is registered with the same number; the
             // steps follow the order of the registration screens.
             EXPECT_TRUE(mbregist(QStringLiteral("codeVerify"), {{"code", code}, {"userAccount", phone}}).value(QStringLiteral("success")).toBool())
                 << sent.toStdString();
             const QByteArray jpeg = jpegOf(QColor(30, 120, 200));
             // The picture travels as a part of the registration itself, with "hasFile" set to 1,
             // so account and picture are made in one request.
             const QVariantMap made = mbregist(QStringLiteral("registerUser"),
                                               {{"userAccount", phone}, {"sex", "1"}, {"name", "新股民"}, {"accountName", ""},
                                                {"password", "e9a5b934db6905019371cfe0d9a9ede8"}, {"hasFile", "1"}, {"type", "mb"}},
                                               {{"head.jpg.bm", "head.jpg.bm", "application/octet-stream", jpeg}});
             const QString userId = made.value(QStringLiteral("user")).toMap().value(QStringLiteral("userId")).toString();
             EXPECT_FALSE(userId.isEmpty()) << made.value(QStringLiteral("message")).toString().toStdString();
             return QVariantMap{{"userId", userId}, {"jpeg", jpeg}};
         },
         [](RestartedStandinRun &run, const QVariantMap &made) {
             standintest::RawHttp http(run.server.httpPort());
             ASSERT_TRUE(http.connectToServer());
             // The picture is asked for by the new account's id, so both the file and its tie to
             // the account must have been kept.
             const standintest::HttpAnswer picture = http.get("/qmx/user/regavatar.do?id=" + made.value("userId").toString().toLatin1());
             EXPECT_EQ(picture.status, 200);
             EXPECT_EQ(picture.body, made.value("jpeg").toByteArray());
         }},
        {"a WeChat sign-in token, a Weibo status and a short link",
         [](RestartedStandinRun &run) {
             // The first identity of each platform is used. What is needed of them is copied into
             // the map, since the check of the second run has a store of its own.
             const OpenPlatformIdentity weibo = run.filled.openPlatforms->identities(QStringLiteral("sinawb")).value(0);
             const OpenPlatformIdentity wechat = run.filled.openPlatforms->identities(QStringLiteral("weixin")).value(0);
             standintest::RawHttp http(run.server.httpPort());
             EXPECT_TRUE(http.connectToServer());
             // The query is built by QUrlQuery and sent fully encoded, because the status text is
             // Chinese and a request line takes plain characters only.
             QUrlQuery status;
             status.addQueryItem(QStringLiteral("access_token"), weibo.accessToken);
             status.addQueryItem(QStringLiteral("status"), QStringLiteral("今天收盘红了"));
             const QVariantMap posted = QJsonDocument::fromJson(
                 http.get("/weibo/2/statuses/update.json?" + status.toString(QUrl::FullyEncoded).toUtf8()).body).toVariant().toMap();
             EXPECT_FALSE(posted.value(QStringLiteral("idstr")).toString().isEmpty());
             QUrlQuery link;
             link.addQueryItem(QStringLiteral("access_token"), weibo.accessToken);
             link.addQueryItem(QStringLiteral("url_long"), QStringLiteral("https://example.com/kept"));
             // The answer holds a list of links under "urls". If any step of the way is missing,
             // the result is an empty address, whose empty path is reported below.
             const QUrl shortLink(QJsonDocument::fromJson(http.get("/weibo/2/short_url/shorten.json?" + link.toString(QUrl::FullyEncoded).toUtf8()).body)
                                      .toVariant()
                                      .toMap()
                                      .value(QStringLiteral("urls"))
                                      .toList()
                                      .value(0)
                                      .toMap()
                                      .value(QStringLiteral("url_short"))
                                      .toString());
             EXPECT_FALSE(shortLink.path().isEmpty());
             // Just the path of the short link is kept, so that it can be asked for on the port of
             // the second run. The refresh token is read from the store while the first run still
             // holds it.
             return QVariantMap{{"uid", weibo.id}, {"status", posted.value(QStringLiteral("idstr"))}, {"short", shortLink.path()},
                                {"openId", wechat.id}, {"refresh", run.filled.openPlatforms->refreshToken(wechat.id)}};
         },
         [](RestartedStandinRun &run, const QVariantMap &done) {
             // Compared with an optional that holds true, so both a refused token and an empty
             // answer fail.
             EXPECT_EQ(run.filled.openPlatforms->checkSecret(QStringLiteral("weixin"), done.value("openId").toString(),
                                                            done.value("refresh").toString()),
                       std::optional<bool>(true));
             const QList<QVariantMap> statuses = run.filled.openPlatforms->statuses(done.value("uid").toString());
             // Exactly one status is expected: one was posted, and the check posts none. A restart
             // that doubled or dropped it ends the check here.
             ASSERT_EQ(statuses.size(), 1);
             EXPECT_EQ(statuses.first().value(QStringLiteral("id")).toString(), done.value("status").toString());
             EXPECT_EQ(statuses.first().value(QStringLiteral("text")).toString(), QStringLiteral("今天收盘红了"));
             standintest::RawHttp http(run.server.httpPort());
             ASSERT_TRUE(http.connectToServer());
             const standintest::HttpAnswer followed = http.get(done.value("short").toString().toUtf8());
             // The short link must answer with a redirect, and its headers must name the long
             // address it was made from.
             EXPECT_EQ(followed.status, 302);
             EXPECT_TRUE(followed.headers.contains("https://example.com/kept")) << followed.headers.toStdString();
         }},
    };
    for (const RestartCase &c : cases)
        walkRestartCase(c);
}

} // namespace
