// The stand-in's newspapers: the demo accounts' shelves, papers whose time moves, the demo paper's
// placements, articles and their readers, comments, the routes over HTTP (refusals, no session,
// the commentary passed on) and the readers kept across starts.
#include "PaperFixture.h"

#include "StandinRequest.h"
#include "VoiceFileStore.h"

#include "IndexCommentaryStandin.h"
#include "paper/NPMJsonParser.h"
#include "voice/QMXVoice.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QJsonDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>

using namespace papertest;

namespace {

// Calls answer() directly, so no HTTP, port or session check is involved: the user id is simply
// handed in. It defaults to the first demo account, and an empty id means no session. The base
// address is fixed so that tests can compare the links in replies letter by letter.
QVariantMap ask(NewspaperStandin &papers, const QString &operation, const QMap<QString, QString> &fields,
                const QString &userId = QStringLiteral("10001"))
{
    return papers.answer(operation, fields, userId, QStringLiteral("http://127.0.0.1:1"));
}

class Papers : public PaperFixture {
protected:
    // A POST to the stand-in as the program sends it; the decoded reply and its status.
    QVariantMap post(const QString &servlet, const QList<QPair<QString, QString>> &fields, int *status = nullptr)
    {
        // Each value is percent-encoded before it goes into the query, because QUrlQuery leaves a
        // plus sign as it is and a form decoder would read that as a space.
        QUrlQuery form;
        for (const auto &f : fields)
            form.addQueryItem(f.first, QString::fromLatin1(QUrl::toPercentEncoding(f.second)));
        QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/qmx/%2.do").arg(standin().httpPort()).arg(servlet)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkAccessManager manager;
        QNetworkReply *reply = manager.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
        // The request is answered through events, so a nested loop waits for it; blocking here
        // would keep the reply from ever finishing. The signal is connected after post() because
        // it is delivered later, from the loop.
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Reads 0 when no HTTP answer came at all, so a test that expects 200 or 403 also notices
        // a dead connection.
        if (status)
            *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A body that is not a JSON object becomes an empty map. Missing keys then read as false,
        // 0 or an empty list in the checks.
        const QVariantMap map = QJsonDocument::fromJson(reply->readAll()).toVariant().toMap();
        reply->deleteLater();
        return map;
    }
};

TEST_F(Papers, DemoShelves)
{
    // The first demo account takes seven papers and the second takes none. Other tests rely on the
    // second one as a reader without subscriptions.
    EXPECT_EQ(papers->subscriptionsOf("10001").size(), 7);
    EXPECT_TRUE(papers->subscriptionsOf("10002").isEmpty());
    const QVariantList shelf = ask(*papers, "mySubscriptions", {{"page", "1"}}).value("pList").toList();
    ASSERT_EQ(shelf.size(), 7);
    // Starts above any real time so that the first comparison holds. The times are fixed-width
    // digits, so comparing them as text gives their order in time.
    QString previous = QStringLiteral("99999999999999");
    for (const QVariant &v : shelf) {
        const QVariantMap p = v.toMap();
        // Asks for the presence of the keys, not for values: an empty introduction is fine, a
        // missing one is not.
        for (const char *key : {"categoryName", "headurl", "paperCreateTime", "paperIntroduction", "paperName", "subscribe",
                                "subscription", "paperId", "userId", "userName", "time"})
            EXPECT_TRUE(p.contains(key)) << key;
        EXPECT_TRUE(p.value("subscribe").toBool());
        EXPECT_GE(p.value("subscription").toInt(), 1) << "the demo account is one of them";
        const QString time = p.value("time").toString();
        EXPECT_EQ(time.size(), 14);
        EXPECT_LE(time, previous) << "newest first";
        previous = time;
        // A missing or non-numeric id reads as 0 and so falls outside the range too.
        const int id = p.value("paperId").toInt();
        EXPECT_TRUE(id >= 101 && id <= 999);
    }
    // Seven papers fit on the first page, so the second is an empty list. A page that is no number
    // is a refusal instead, with success false.
    EXPECT_TRUE(ask(*papers, "mySubscriptions", {{"page", "2"}}).value("pList").toList().isEmpty());
    EXPECT_FALSE(ask(*papers, "mySubscriptions", {{"page", "x"}}).value("success").toBool());
    EXPECT_FALSE(ask(*papers, "mySubscriptions", {{"page", "1"}}, QString()).value("success").toBool()) << "no session";
    // Names of the two papers the home cards name.
    const QVariantMap p101 = ask(*papers, "scanPaperOfOne", {{"paperId", "101"}}).value("paper").toMap();
    EXPECT_EQ(p101.value("paperName"), "早盘必读");
    EXPECT_EQ(ask(*papers, "scanPaperOfOne", {{"paperId", "102"}}).value("paper").toMap().value("paperName"), "价值投资周刊");
    // The time of the newest article belongs to the shelf's rows; the reply about a single paper
    // leaves it out.
    EXPECT_FALSE(p101.contains("time"));
}

TEST_F(Papers, DailyTimesMoveAndWeeklyOnesStay)
{
    // The fixture's clock starts on Wednesday 11 March 2026. Paper 101 is dated 08:30 that day,
    // while paper 102 keeps the Monday of the week, 9 March.
    const QString daily = papers->paperTime("101");
    const QString weekly = papers->paperTime("102");
    EXPECT_EQ(daily, "20260311083000");
    EXPECT_TRUE(weekly.startsWith("20260309")) << weekly.toStdString();
    // A day later the daily paper moves to the 12th; the weekly one must give exactly the same
    // time as before, as the week has not changed.
    setNow(wednesday().addDays(1));
    EXPECT_EQ(papers->paperTime("101"), "20260312083000");
    EXPECT_EQ(papers->paperTime("102"), weekly);
    // Before 08:30 the day's article is not out yet.
    setNow(QDateTime(QDate(2026, 3, 13), QTime(0, 10), QTimeZone::utc()));
    // 00:10 UTC on the 13th is 08:10 in China, twenty minutes before the article is out, so the
    // time is still that of the 12th.
    EXPECT_EQ(papers->paperTime("101"), "20260312083000");
}

TEST_F(Papers, TheDemoPapers)
{
    // The asker owns two papers: 141 is filled with articles, and 142 starts empty, which leaves
    // it free for the forwarding test.
    const QVariantList mine = ask(*papers, "myPaper", {}).value("sList").toList();
    ASSERT_EQ(mine.size(), 2);
    const QStringList placements = papers->placementsOf("141");
    ASSERT_EQ(placements.size(), 25);
    EXPECT_TRUE(papers->placementsOf("142").isEmpty());
    QList<NPArticleListItem> rows;
    NPMJsonParser parser;
    // 25 placements in pages of ten give 10, 10, 5 and then an empty fourth page. The parser adds
    // each page to rows, so all 25 are there after the loop.
    for (int page = 1; page <= 4; ++page) {
        const QVariantMap reply = ask(*papers, "getArticleListByPaperId", {{"paperId", "141"}, {"page", QString::number(page)}});
        EXPECT_EQ(reply.value("pList").toList().size(), page < 3 ? 10 : page == 3 ? 5 : 0);
        parser.parseArticlesListInPaper(reply, rows);
    }
    ASSERT_EQ(rows.size(), 25);
    EXPECT_TRUE(rows.first().isTop) << "the headline first";
    int forwarded = 0;
    // Row 0 is the headline, placed first by isTop whatever its sortNum is. The sortNum comparison
    // therefore starts with rows 1 and 2, and it compares numbers because as text "9" would come
    // after "10".
    for (int i = 1; i < rows.size(); ++i) {
        EXPECT_FALSE(rows.at(i).isTop);
        if (i > 1) {
            EXPECT_GT(rows.at(i - 1).sortNum.toInt(), rows.at(i).sortNum.toInt()) << "then by sortNum";
        }
        // A forwarded row carries the forwarder's own words in sourceArticleView; the forwarding
        // test below shows how they get there.
        if (!rows.at(i).isOriginal) {
            ++forwarded;
            EXPECT_FALSE(rows.at(i).sourceArticleView.isEmpty());
        }
        // Placement ids run from 10001 to below one million, which keeps them apart from the
        // three-digit paper ids.
        EXPECT_LT(rows.at(i).paperRelArticleId.toLongLong(), 1000000);
        EXPECT_GE(rows.at(i).paperRelArticleId.toLongLong(), 10001);
    }
    EXPECT_EQ(forwarded, 10);
    // The texts an article must survive, and the feed article.
    QStringList contents;
    bool feed = false;
    for (const NPArticleListItem &row : rows) {
        // Fetches each article by the id its row gave, so this also proves that list and content
        // agree on the ids.
        const ArticleInfo::Ptr info = parser.parsetArticleInfo(ask(*papers, "getContent", {{"paperRelArticleId", row.paperRelArticleId}}));
        ASSERT_TRUE(info);
        contents << info->articleContent;
        if (info->rssId == "7") {
            feed = true;
            // The content of the feed article is a link built on the base address that ask()
            // passes in, not the text itself.
            EXPECT_TRUE(info->articleContent.startsWith("http://127.0.0.1:1/qmx/newspaper/feed.do?id="));
        }
        EXPECT_EQ(info->paperName, "溪石投资笔记");
    }
    EXPECT_TRUE(feed);
    // Three awkward bodies must come through the JSON and the parser whole: 3000 characters,
    // counted in UTF-16 units, no text at all, and quotes, line breaks and an emoji together.
    EXPECT_TRUE(std::any_of(contents.begin(), contents.end(), [](const QString &t) { return t.size() == 3000; }));
    EXPECT_TRUE(std::any_of(contents.begin(), contents.end(), [](const QString &t) { return t.isEmpty(); }));
    EXPECT_TRUE(std::any_of(contents.begin(), contents.end(), [](const QString &t) {
        return t.contains("\"") && t.contains("\n") && t.contains("😀");
    }));
    EXPECT_EQ(ask(*papers, "MyPaperIntroduction", {{"paperId", "141"}}).value("paper").toMap().value("paperName"), "溪石投资笔记");
    EXPECT_FALSE(ask(*papers, "MyPaperIntroduction", {{"paperId", "101"}}).value("success").toBool()) << "not the asker's";
}

TEST_F(Papers, ArticlePageStocksReadersAndComments)
{
    const QString placement = papers->placementsOf("101").first();
    NPMJsonParser parser;
    // Asked as 10002, who takes no paper: that gives isSubscribe false below, and it makes this
    // account a reader by the request alone.
    const QVariantMap reply = ask(*papers, "getContent", {{"paperRelArticleId", placement}}, "10002");
    const ArticleInfo::Ptr info = parser.parsetArticleInfo(reply);
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->stockList);
    // fdm is eight characters long, in the form of sh600519, which BrowsingLists uses as a full
    // code.
    for (const ArticleStock &s : *info->stockList) {
        EXPECT_EQ(s.fdm.size(), 8);
        EXPECT_FALSE(s.jc.isEmpty());
        EXPECT_TRUE(s.json.contains("zjcj")) << s.json.toStdString();
    }
    EXPECT_FALSE(reply.value("isSubscribe").toBool());
    EXPECT_TRUE(papers->readersOf(placement).contains("10002")) << "the asker becomes a reader";
    // Within the range of placement ids but not in use, so it is refused as unknown.
    EXPECT_FALSE(ask(*papers, "getContent", {{"paperRelArticleId", "999999"}}).value("success").toBool());

    // Comments, newest first, one of them a voice somewhere on the demo paper.
    bool voice = false;
    // The voice comment may sit under any placement of the paper, so the flag is collected over
    // all of them and checked after the loop.
    for (const QString &id : papers->placementsOf("141")) {
        QList<ArticleReviewItem> comments;
        parser.parseArticleReviews(ask(*papers, "getReplyList", {{"paperRelArticleId", id}, {"page", "1"}}), comments);
        // Starts at 1 to compare neighbours, so an empty list or a single comment passes. Equal
        // times are allowed.
        for (int i = 1; i < comments.size(); ++i)
            EXPECT_GE(comments.at(i - 1).replyTime, comments.at(i).replyTime);
        for (const ArticleReviewItem &c : comments)
            if (c.type == QMXVoice) {
                voice = true;
                // The reply joins file name and seconds with a comma, as the comment test below
                // shows. The parser has to split them, so the link ends at mp3 and the 3 stands
                // alone.
                EXPECT_EQ(c.fUrl, "http://127.0.0.1:1/?getChatFile=standin_voice_3s.mp3");
                EXPECT_EQ(c.voiceLength, "3");
            }
    }
    EXPECT_TRUE(voice);

    // Readers among the asker's friends.
    QList<FriendBaseItem> friends;
    int withFriends = 0;
    for (const QString &id : papers->placementsOf("141")) {
        friends.clear();
        // params is a piece of JSON without its braces: a quoted key, a colon and the bare number.
        parser.parserReadFriendBase(ask(*papers, "getDoFriend", {{"params", "\"paperRelArticleId\":" + id}}), friends);
        // Counts placements, not friends: each one adds 1 at most, and a placement without friends
        // among its readers is allowed.
        withFriends += friends.isEmpty() ? 0 : 1;
        for (const FriendBaseItem &f : friends)
            EXPECT_TRUE(f.userId.startsWith("1000")) << "a demo friend";
    }
    EXPECT_GT(withFriends, 0);
}

TEST_F(Papers, BrowsingLists)
{
    NPMJsonParser parser;
    QList<SubscribedNPListItem> hot;
    // The hot list is ordered by subscribers, most first, with ties allowed. Ten rows mean that
    // the first page is full.
    parser.parsePaperTypeList(ask(*papers, "scanPaper", {{"type", "3"}, {"page", "1"}}), hot, 1);
    ASSERT_EQ(hot.size(), 10);
    for (int i = 1; i < hot.size(); ++i)
        EXPECT_GE(hot.at(i - 1).subscription, hot.at(i).subscription);
    QList<SubscribedNPListItem> friends;
    parser.parsePaperTypeList(ask(*papers, "getMyFriendsPaper", {{"page", "1"}}), friends, 2);
    EXPECT_FALSE(friends.isEmpty());
    QList<SubscribedNPListItem> found;
    // The search looks for the condition inside the paper's name, so each hit must contain it.
    parser.parsePaperTypeList(ask(*papers, "searchPaper", {{"condition", "周刊"}, {"page", "1"}}), found, 3);
    EXPECT_FALSE(found.isEmpty());
    for (const SubscribedNPListItem &p : found)
        EXPECT_TRUE(p.paperName.contains("周刊"));
    QList<SubscribedNPListItem> stock;
    // With a full code the category is narrowed to the papers about that stock, here just one.
    parser.parsePaperTypeList(ask(*papers, "findByCategory", {{"categoryId", "1"}, {"fullcode", "sh600519"}, {"page", "1"}}), stock, 4);
    ASSERT_EQ(stock.size(), 1);
    EXPECT_EQ(stock.first().paperName, "茅台观察");
    QList<NPSecondCategoryItem> plates, labels;
    parser.parseTiCaiBanKuaiCategory(ask(*papers, "findPlate", {{"page", "1"}}), plates);
    parser.parseFindSecondCategory(ask(*papers, "findOtherCategory", {{"page", "1"}}), labels);
    EXPECT_EQ(plates.size(), 5);
    EXPECT_EQ(labels.size(), 3);
    // The plates belong to category 5, so their counts added up must equal the length of that
    // category's list. The comparison uses the first page only, so the whole category has to fit
    // on it.
    int inPlates = 0;
    for (const NPSecondCategoryItem &p : plates)
        inPlates += p.count;
    QList<SubscribedNPListItem> category5;
    parser.parsePaperTypeList(ask(*papers, "findByCategory", {{"categoryId", "5"}, {"page", "1"}}), category5, 4);
    EXPECT_EQ(inPlates, category5.size()) << "the counts agree";
    const QVariantMap subscribers = ask(*papers, "findSubscriberInfo", {{"paperId", "101"}, {"page", "1"}});
    // Three places give the number of subscribers: the count field, the length of the list and the
    // paper's introduction. They must agree, and the list must fit on its first page.
    EXPECT_EQ(subscribers.value("count").toInt(), subscribers.value("userList").toList().size());
    EXPECT_EQ(subscribers.value("count").toLongLong(),
              parser.parseMyPaperIntroduction(ask(*papers, "scanPaperOfOne", {{"paperId", "101"}})).subscription);
}

TEST_F(Papers, RoutesOverHttp)
{
    const QString me = signIn();
    // The session is opened for the signed-in account. The route compares the user id in the form
    // with the one behind this session.
    const QString session = accounts->openSession(me);
    int status = 0;
    QVariantMap reply = post("component/newsPaper", {{"method", "mySubscriptions"}, {"userId", me}, {"type", "paper"},
                                                     {"page", "1"}, {"sessionid", session}}, &status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(reply.value("pList").toList().size(), 7);
    // Another user's id is refused; no session, no shelf.
    post("component/newsPaper", {{"method", "mySubscriptions"}, {"userId", "10003"}, {"page", "1"}, {"sessionid", session}}, &status);
    // A foreign user id is refused by the HTTP status, while a request without a session is judged
    // below by its body, which says success false.
    EXPECT_EQ(status, 403);
    reply = post("component/newsPaper", {{"method", "mySubscriptions"}, {"page", "1"}});
    EXPECT_FALSE(reply.value("success").toBool());
    // The commentary's paper and articles are passed on.
    reply = post("component/newsPaperOpp", {{"method", "getArticleListByPaperId"}, {"paperId", "206"}, {"page", "1"}});
    // A page of what is written by the market clock's hour (a whole page once enough is written).
    const int written = IndexCommentaryStandin::writtenBy(market->chinaNow()).count;
    // The number depends on the hour of the market's clock. It has to be above zero, because
    // first() below must not be called on an empty list.
    ASSERT_GT(written, 0);
    EXPECT_EQ(reply.value("pList").toList().size(), std::min(written, IndexCommentaryStandin::kPageSize));
    // The id comes from the reply itself: the same servlet must recognise it in getContent and
    // pass it on to the commentary.
    const QString commentaryId = reply.value("pList").toList().first().toMap().value("paperRelArticleId").toString();
    reply = post("component/newsPaperOpp", {{"method", "getContent"}, {"paperRelArticleId", commentaryId}});
    EXPECT_TRUE(reply.value("success").toBool());
    // The same servlet and method with a newspaper's own article. The session belongs to an
    // account that takes paper 101, hence isSubscribe is true here, unlike for 10002 earlier.
    reply = post("component/newsPaperOpp", {{"method", "getContent"}, {"paperRelArticleId", papers->placementsOf("101").first()},
                                            {"sessionid", session}});
    EXPECT_TRUE(reply.value("success").toBool());
    EXPECT_TRUE(reply.value("isSubscribe").toBool());
    // Pictures and the feed page.
    QNetworkAccessManager manager;
    // Both pictures are fetched by GET and recognised by the first four bytes of the PNG
    // signature. The hex escape ends before the P, which is no hex digit.
    for (const QString &path : {QStringLiteral("newspaper/cover.do?id=101"), QStringLiteral("newspaper/avatar.do?id=20001")}) {
        QNetworkReply *r = manager.get(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:%1/qmx/").arg(standin().httpPort()) + path)));
        QEventLoop loop;
        QObject::connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_TRUE(r->readAll().startsWith("\x89PNG")) << path.toStdString();
        r->deleteLater();
    }
}

TEST_F(Papers, ReadersKeptAcrossStarts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("standin/newspapers.json");
    // The id comes from the fixture's own newspapers but is used with the instances below. That
    // works because each start gives the demo articles the same ids.
    const QString placement = papers->placementsOf("101").first();
    {
        // The block ends the first instance before the second one reads the file, as between two
        // runs of the program.
        NewspaperStandin first(market, accounts, path);
        ask(first, "getContent", {{"paperRelArticleId", placement}}, "10002");
        EXPECT_TRUE(first.readersOf(placement).contains("10002"));
    }
    NewspaperStandin second(market, accounts, path);
    EXPECT_TRUE(second.readersOf(placement).contains("10002"));
    // Loading must not add a reader a second time.
    EXPECT_EQ(second.readersOf(placement).count("10002"), 1);
    // A damaged file starts afresh.
    QFile damaged(path);
    // Opening for writing empties the file, and the text put in breaks off inside the array, so it
    // cannot be parsed.
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("{\"readers\":[1,2");
    damaged.close();
    NewspaperStandin third(market, accounts, path);
    // 10002 was a reader only through the file, so losing the file loses this reader, while the
    // constructor still succeeds.
    EXPECT_FALSE(third.readersOf(placement).contains("10002"));
}

TEST_F(Papers, UnsubscribingIsKeptAcrossStartsAndNeverAnError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("standin/newspapers.json");
    {
        NewspaperStandin first(market, accounts, path);
        ASSERT_TRUE(first.subscriptionsOf("10001").contains("101"));
        // The number before the change; each later reply is measured against it, so the test does
        // not depend on the demo figures.
        const int before = ask(first, "scanPaperOfOne", {{"paperId", "101"}}).value("paper").toMap().value("subscription").toInt();
        const QVariantMap gone = ask(first, "unSubscribePaper", {{"paperId", "101"}});
        EXPECT_EQ(gone.value("success"), true);
        EXPECT_EQ(gone.value("subscription").toInt(), before - 1);
        EXPECT_FALSE(first.subscriptionsOf("10001").contains("101"));
        // Not taken (any more, or ever): still a success, nothing changes.
        EXPECT_EQ(ask(first, "unSubscribePaper", {{"paperId", "101"}}).value("subscription").toInt(), before - 1);
        // The second account never took paper 102, and that still counts as a success.
        EXPECT_EQ(ask(first, "unSubscribePaper", {{"paperId", "102"}}, "10002").value("success"), true);
        // An unknown paper and an id that is no number are real refusals, unlike a known paper
        // that is merely not taken.
        EXPECT_EQ(ask(first, "unSubscribePaper", {{"paperId", "9999"}}).value("success"), false);
        EXPECT_EQ(ask(first, "unSubscribePaper", {{"paperId", "../1"}}).value("success"), false);
        // Taken again, then away once more.
        ask(first, "subscribePaper", {{"paperId", "102"}});
        ASSERT_TRUE(first.subscriptionsOf("10001").contains("102"));
    }
    NewspaperStandin second(market, accounts, path);
    // The demo shelf contains 101 by default. The stored removal must win over that default, or
    // the paper would come back at each start.
    EXPECT_FALSE(second.subscriptionsOf("10001").contains("101"));
    EXPECT_TRUE(second.subscriptionsOf("10001").contains("102"));
    ask(second, "subscribePaper", {{"paperId", "101"}});
    // The second instance is still alive here, so the subscription must have been written when it
    // was made and not when the instance ends.
    NewspaperStandin third(market, accounts, path);
    EXPECT_TRUE(third.subscriptionsOf("10001").contains("101"));
}


// Comments: text kept as sent, a voice kept in the file store, a reply marked with the replied
// author's name, deletion by the author or the paper's owner only; all kept across starts.
TEST(PaperComments, WrittenRepliedDeletedAndKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("papers.json");
    const auto market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), SimulatedMarket::Options{});
    const auto accounts = std::make_shared<AccountStore>();
    accounts->addDemoAccounts();
    const auto files = std::make_shared<VoiceFileStore>();
    // Builds a request as the HTTP layer would hand it over, with the session already resolved to
    // a user. Uploaded parts stay empty unless a test adds them.
    const auto request = [](const QString &user, const QList<QPair<QString, QString>> &fields) {
        StandinRequest r;
        r.sessionUserId = user;
        r.formFields = fields;
        return r;
    };
    QString placement;
    QString writtenId;
    {
        NewspaperStandin papers(market, accounts, path);
        // The file store is shared with the test, which looks into it after the upload.
        papers.setFiles(files);
        placement = papers.placementsOf("141").value(0);
        ASSERT_FALSE(placement.isEmpty());
        const QString owner = "10001"; // paper 141 is the first demo account's
        // addComment takes the whole request rather than a field map, because a voice arrives as
        // an uploaded part.
        QVariantMap reply = papers.addComment("addReview", request("10002", {{"paperRelArticleId", placement},
                                                                            {"reviewContent", "<b>好</b>😀"}}));
        ASSERT_EQ(reply.value("success"), true);
        writtenId = reply.value("articleReviewId").toString();
        // An entry of commentsOf reads id:author:text, newest first. The markup and the emoji must
        // be in it unchanged.
        EXPECT_TRUE(papers.commentsOf(placement).first().endsWith(":10002:<b>好</b>😀"));
        // Empty text, unknown placements and a voice without its file are refused.
        EXPECT_EQ(papers.addComment("addReview", request("10002", {{"paperRelArticleId", placement}, {"reviewContent", " "}}))
                      .value("success"),
                  false);
        EXPECT_EQ(papers.addComment("addReview", request("10002", {{"paperRelArticleId", "1"}, {"reviewContent", "x"}}))
                      .value("success"),
                  false);
        EXPECT_EQ(papers.addComment("addReview", request("10002", {{"paperRelArticleId", placement}, {"type", "voice"}}))
                      .value("success"),
                  false);
        // The length comes from the second field, not from the file: the reply below says 4, the
        // number sent here.
        StandinRequest voice = request(owner, {{"paperRelArticleId", placement}, {"type", "voice"}, {"second", "4"}});
        // The file is uploaded with an extra .bm at the end and stored without it, as rec_1.mp3.
        voice.parts.append(StandinPart{"fileName", "rec_1.mp3.bm", "application/octet-stream", VoiceFileStore::makeMp3(1)});
        ASSERT_EQ(papers.addComment("addReview", voice).value("success"), true);
        EXPECT_TRUE(files->contains("rec_1.mp3"));
        const QVariantList list = ask(papers, "getReplyList", {{"paperRelArticleId", placement}, {"page", "1"}}).value("replyList").toList();
        ASSERT_FALSE(list.isEmpty());
        // The first entry is the newest, so this is the voice just sent, with file name and
        // seconds joined by a comma.
        EXPECT_TRUE(list.first().toMap().value("fUrl").toString().endsWith("?getChatFile=rec_1.mp3,4"));
        // A reply names the replied comment's author.
        reply = papers.addComment("reply", request(owner, {{"paperRelArticleId", placement}, {"articleReviewId", writtenId},
                                                           {"reviewContent", "谢谢"}}));
        ASSERT_EQ(reply.value("success"), true);
        const QVariantList after = ask(papers, "getReplyList", {{"paperRelArticleId", placement}, {"page", "1"}}).value("replyList").toList();
        // The name is looked up through the id of the replied comment, whose author is 10002, so
        // that comment must still exist at this point.
        EXPECT_EQ(after.first().toMap().value("replyFlag").toString(), "回复@" + accounts->account("10002")->name);
        // Deleting: not another's comment (unless one owns the paper), nor an unknown id.
        EXPECT_EQ(ask(papers, "deleteReview", {{"articleReviewId", writtenId}}, "10003").value("success"), false);
        // Asked by the paper's owner, so this is refused for the id and not for a lack of rights.
        EXPECT_EQ(ask(papers, "deleteReview", {{"articleReviewId", "abc"}}).value("success"), false);
        // 10002 wrote the comment, but the owner of paper 141 may delete it.
        EXPECT_EQ(ask(papers, "deleteReview", {{"articleReviewId", writtenId}}, owner).value("success"), true);
        // The colon after the id keeps a longer id that begins with the same digits from matching.
        EXPECT_FALSE(papers.commentsOf(placement).join(',').contains(writtenId + ":"));
    }
    NewspaperStandin again(market, accounts, path);
    const QString kept = again.commentsOf(placement).join(',');
    // A voice is listed by the mark [voice] instead of text, and this instance needs no file store
    // to list it.
    EXPECT_TRUE(kept.contains(":10001:[voice]"));
    // The reply outlives the comment it answered.
    EXPECT_TRUE(kept.contains(":10001:谢谢"));
    EXPECT_FALSE(kept.contains(writtenId + ":"));
}


// Forwarding into one's own paper: a new placement with the comment, optionally a comment on the
// article too; another's paper is refused; kept across starts.
TEST(PaperForwarding, IntoOnesOwnPaperOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("papers.json");
    const auto market = std::make_shared<SimulatedMarket>(SimulatedMarket::defaultListing(), SimulatedMarket::Options{});
    const auto accounts = std::make_shared<AccountStore>();
    accounts->addDemoAccounts();
    QString source;
    int before = 0;
    {
        NewspaperStandin papers(market, accounts, path);
        // value(0) gives an empty string for an empty list, so the check below reports the problem
        // where first() would abort.
        source = papers.placementsOf("101").value(0);
        ASSERT_FALSE(source.isEmpty());
        before = int(papers.placementsOf("142").size());
        const int comments = int(papers.commentsOf(source).size());
        // Refused for the target: the asker does not own 101. The next call has a proper target
        // but an unknown article.
        EXPECT_EQ(ask(papers, "favolitenMyPaper", {{"myPaperId", "101"}, {"paperRelArticleId", source}}).value("success"), false);
        EXPECT_EQ(ask(papers, "favolitenMyPaper", {{"myPaperId", "142"}, {"paperRelArticleId", "1"}}).value("success"), false);
        // isAddReview 1 puts the same words under the source article as well, so one request
        // changes two places: paper 142 and the comments of the source.
        const QVariantMap reply = ask(papers, "favolitenMyPaper", {{"myPaperId", "142"}, {"paperRelArticleId", source},
                                                                   {"reviewContent", "值得一读"}, {"isAddReview", "1"}});
        ASSERT_EQ(reply.value("success"), true);
        EXPECT_EQ(papers.placementsOf("142").size(), before + 1);
        EXPECT_EQ(papers.commentsOf(source).size(), comments + 1);
        EXPECT_TRUE(papers.commentsOf(source).first().endsWith(":10001:值得一读"));
        const QVariantList list = ask(papers, "getArticleListByPaperId", {{"paperId", "142"}, {"page", "1"}}).value("pList").toList();
        bool found = false;
        // Looks through all rows, so the test does not fix where a forwarded article is placed.
        for (const QVariant &row : list)
            if (row.toMap().value("sourceArticleView").toString() == "值得一读" && row.toMap().value("isOriginal").toInt() == 0)
                found = true;
        EXPECT_TRUE(found);
        // The same article may be forwarded again, here without words or comment, and gets a
        // second placement: hence before + 2 after the restart.
        ASSERT_EQ(ask(papers, "favolitenMyPaper", {{"myPaperId", "142"}, {"paperRelArticleId", source}, {"isAddReview", "0"}})
                      .value("success"),
                  true);
    }
    NewspaperStandin again(market, accounts, path);
    EXPECT_EQ(again.placementsOf("142").size(), before + 2);
}

} // namespace
