// The company article reader: its openers, the article JSON and chat content list, previous and
// next with further list pages, the viewing friends and their chat keys, the private-chat share,
// the web page (refused addresses, a stand-in page of sh600000), and the friends' notice with the
// user's consent.
#include "ArticleReaderSupport.h"

#include "core/CommonUtil.h"
#include "platform/AlertView.h"
#include "platform/TableViewCell.h"
#include "platform/View.h"
#include "platform/WebView.h"
#include "toolkit/QMXRefreshTableHeaderView.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using articletest::ReaderFixture;
using articletest::RecordingChatPicker;

namespace {

// Drives the reader the way the app does: a test puts an opener's values into the shared parameter
// cache, opens the screen by class name and taps its keys. Loading is asynchronous, so the tests
// wait on separate flags for the list page, the web page and the friends before they check
// results. The fixture removes the stored consent, and an unset consent brings up a question for a
// signed-in user. Tests that sign in for another purpose therefore store a refusal before they
// open the reader.
class ArticleReaderTest : public ReaderFixture {};

// Builds what a list screen hands over. Numbers travel as text, while urls carries the typed list
// itself. The position is a row in that list and the page is the one already loaded, so the reader
// asks for page + 1 once the rows run out. The stock is fixed, so the list should be one of
// sh600000.
QVariantMap listOpener(const QList<StockNews> &list, int position, int type, int page)
{
    return {{"stockname", QStringLiteral("浦发银行")}, {"fullcode", "sh600000"},
            {"position", QString::number(position)},   {"type", QString::number(type)},
            {"page", QString::number(page)},           {"urls", QVariant::fromValue(list)}};
}

TEST_F(ArticleReaderTest, ArticleJsonReadsBackIntoTheSameArticle)
{
    StockNews news;
    // These are the characters that break JSON put together by hand: straight quotes, a backslash,
    // a line break, a closing script tag and an emoji that takes two UTF-16 units.
    news.title = QStringLiteral("浦发银行\"重大\"事项\\公告\n第二行 😀");
    news.brief = QStringLiteral("摘要\"引号\" </script> \\ 😀");
    news.details = QStringLiteral("http://127.0.0.1/qmxrt/company/article.do?fullcode=sh600000&type=1&id=3");
    news.fullcode = QStringLiteral("sh600000");
    news.stockname = QStringLiteral("浦发银行");
    news.f10TypeNumber = 1;
    auto *reader = openReader(QStringLiteral("f10StockNews"),
                              {{"stockname", news.stockname}, {"fullcode", news.fullcode}, {"position", "-1"},
                               {"type", "1"}, {"urls", QVariant::fromValue(QList<StockNews>{news})}});
    ASSERT_TRUE(reader);
    const QString json = reader->createJson(news);
    ASSERT_TRUE(QJsonDocument::fromJson(json.toUtf8()).isObject()) << json.toStdString();
    const StockNews back = StockNewsParser().parser(CommonUtil::jsonValue(json));
    // The round trip changes one thing: each straight quote comes back as “, at the end of a word
    // as well as at its start. Backslash, line break and emoji survive.
    EXPECT_EQ(back.title, QStringLiteral("浦发银行“重大“事项\\公告\n第二行 😀"));
    EXPECT_EQ(back.brief, QStringLiteral("摘要“引号“ </script> \\ 😀"));
    EXPECT_EQ(back.details, news.details);
    EXPECT_EQ(back.fullcode, news.fullcode);
    EXPECT_EQ(back.stockname, news.stockname);
    EXPECT_EQ(back.f10TypeNumber, 1);
    EXPECT_EQ(reader->stockTitle(), back.title);
    // The members come in the order friends' clients expect them, the type as a number.
    EXPECT_EQ(json.left(json.indexOf(QStringLiteral("\"title\""))),
              QStringLiteral("{\"fullcode\":\"sh600000\",\"stockName\":\"浦发银行\","));
    // Each name must be found after the one before it; a missing name gives -1 and fails the
    // comparison. The fragment with 1 and a comma also proves the type is a bare number, because a
    // quoted \"1\" would not match.
    const QStringList order{"\"fullcode\":", "\"stockName\":", "\"title\":", "\"f10TypeNumber\":1,", "\"urls\":",
                            "\"brief\":"};
    for (qsizetype i = 1; i < order.size(); ++i)
        EXPECT_LT(json.indexOf(order[i - 1]), json.indexOf(order[i])) << order[i].toStdString() << json.toStdString();

    // The chat content list: a text message, then the article message behind its tag.
    const QVariantList clist = CommonUtil::jsonValue(reader->getClist()).toList();
    ASSERT_EQ(clist.size(), 2);
    EXPECT_EQ(clist.at(0).toMap().value("content").toString(), QStringLiteral("转篇文章给你"));
    const QString content = clist.at(1).toMap().value("content").toString();
    ASSERT_TRUE(content.startsWith("[qmx_f10details]="));
    // The tag [qmx_f10details]= is 17 characters long, so the article's own JSON starts at index
    // 17.
    const QVariantMap article = CommonUtil::jsonValue(content.mid(17)).toMap();
    EXPECT_EQ(article.value("title").toString(), back.title);
    EXPECT_EQ(article.value("desc").toString(), news.details);
    EXPECT_EQ(article.value("type").toString(), "1");
    EXPECT_EQ(article.value("stockname").toString(), news.stockname);
    for (const QVariant &message : clist) {
        EXPECT_EQ(message.toMap().value("type").toString(), "0");
        EXPECT_EQ(message.toMap().value("isFile").toString(), "0");
    }
    // The article is a JSON string inside JSON, so its quotes appear escaped in the raw text.
    // Comparing the raw text also fixes the order of the members, which a parsed map would not
    // show.
    EXPECT_TRUE(reader->getClist().startsWith(
        QStringLiteral("[{\"content\":\"转篇文章给你\",\"type\":\"0\",\"isFile\":\"0\"},"
                       "{\"content\":\"[qmx_f10details]={\\\"fullcode\\\":\\\"sh600000\\\",\\\"title\\\":")))
        << reader->getClist().toStdString();
    EXPECT_TRUE(reader->getClist().endsWith(QStringLiteral("\\\"type\\\":\\\"1\\\",\\\"stockname\\\":\\\"浦发银行\\\"}\",\"type\":\"0\",\"isFile\":\"0\"}]")))
        << reader->getClist().toStdString();
}

TEST_F(ArticleReaderTest, SinaRelatedItemKeepsItsShapeWithASafeAddress)
{
    // Only addresses with an http or https scheme are kept. A script, a local file or a relative
    // address leaves relId as an empty pair of quotes, so the item keeps its shape.
    const struct {
        const char *address;
        const char *relId;
    } cases[] = {{"http://a.example/x?id=1", "http://a.example/x?id=1"},
                 {"https://a.example/\"q\"\\", "https://a.example/%22q%22%5C"},
                 {"javascript:alert(1)", ""},
                 {"file:///etc/passwd", ""},
                 {"article.do?id=1", ""}};
    for (const auto &c : cases) {
        const QString address = QUrl(QString::fromUtf8(c.address)).toString(QUrl::FullyEncoded);
        const QString text = F10DetailsViewController::sinaRelatedItem(QString::fromUtf8(c.address));
        EXPECT_EQ(text, QStringLiteral("{cType:3,content:{relType:stock,relId:\"%1\"},isFile:0}")
                            .arg(*c.relId ? QString::fromUtf8(c.address).replace("\\", "\\\\").replace("\"", "\\\"") : QString()))
            << c.address << address.toStdString();
    }
}

TEST_F(ArticleReaderTest, OpenersSetTitleKeysAndArticle)
{
    const QList<StockNews> list = articles("sh600000", 0, 10);
    ASSERT_EQ(list.size(), 10);
    const QString messageJson =
        QStringLiteral(R"({"fullcode":"sh600000","stockName":"浦发银行","title":"公告\"一\"","f10TypeNumber":1,"urls":"%1","brief":""})")
            .arg(list.at(2).details);
    // A position of 0 or more shows the previous and next keys, even when urls holds no list; -1
    // marks a single article and hides them. A missing type counts as 0, which gives the 新闻 title.
    // Numbers in a message are read as text and a type sent as text still works: stockName 7 with
    // type \"2\" gives 7-研报.
    const struct {
        const char *name;
        QString model;
        QVariantMap params;
        QString title;
        int position;
        bool keys;
        QString shownTitle; // empty: nothing shown ("已是最后一篇!")
    } cases[] = {
        {"list", "f10StockNews", listOpener(list, 4, 0, 1), QStringLiteral("浦发银行-新闻"), 4, true, list.at(4).title},
        {"chat", "f10StockNews",
         {{"stockname", QStringLiteral("浦发银行")}, {"fullcode", "sh600000"}, {"position", "-1"}, {"type", "1"},
          {"urls", QVariant::fromValue(QList<StockNews>{list.at(1)})}},
         QStringLiteral("浦发银行-公告"), -1, false, list.at(1).title},
        {"message", "msg_params", {{"msg_params", messageJson}}, QStringLiteral("浦发银行-公告"), -1, false,
         QStringLiteral("公告“一“")},
        {"message not an object", "msg_params", {{"msg_params", "[1,2,3]"}}, QStringLiteral("-新闻"), -1, false, {}},
        {"message with numbers", "msg_params", {{"msg_params", R"({"stockName":7,"title":8,"urls":9,"f10TypeNumber":"2"})"}},
         QStringLiteral("7-研报"), -1, false, QStringLiteral("8")},
        {"urls not a list", "f10StockNews", {{"stockname", "X"}, {"position", "0"}, {"urls", "http://a/b"}},
         QStringLiteral("X-新闻"), 0, true, {}},
    };
    for (const auto &c : cases) {
        // Each case starts with an empty cache, so values left by the case before cannot reach
        // this reader.
        QMXCache::shareQMXCache().setCache({});
        F10DetailsViewController *reader = openReader(c.model, c.params);
        ASSERT_TRUE(reader) << c.name;
        EXPECT_EQ(reader->titleLabel()->text(), c.title) << c.name;
        EXPECT_EQ(reader->position(), c.position) << c.name;
        EXPECT_EQ(reader->lastButton()->isVisibleTo(reader), c.keys) << c.name;
        EXPECT_EQ(reader->nextButton()->isVisibleTo(reader), c.keys) << c.name;
        // Opening uses up the parameters. If they stayed in the cache, a later opening could pick
        // up an old article.
        EXPECT_TRUE(QMXCache::shareQMXCache().cache().value(c.model).toMap().isEmpty()) << c.name;
        if (c.shownTitle.isEmpty())
            EXPECT_EQ(toastText(), QStringLiteral("已是最后一篇!")) << c.name;
        else
            EXPECT_EQ(reader->stockTitle(), c.shownTitle) << c.name;
        clearToast();
        // Leaves the stack as it was, so the next case opens from the same screen and not from on
        // top of this reader.
        reader->backAction();
        nav()->finishTransition();
    }
}

TEST_F(ArticleReaderTest, OpenedByNameWithAStockItLoadsTheFirstPageOfTheKind)
{
    // The model is named after the class and carries neither urls nor a position, so the reader
    // has no rows to show yet. It has to request page 1 itself and then settle on row 0.
    F10DetailsViewController *reader = openScreen<F10DetailsViewController>(
        "F10DetailsViewController", "F10DetailsViewController",
        {{"fullcode", "sh600000"}, {"stockname", QStringLiteral("浦发银行")}, {"type", "1"}});
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->titleLabel()->text(), QStringLiteral("浦发银行-公告"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !reader->isLoad(); }, 10000));
    EXPECT_EQ(standin().lastRequest("getStockPlacard").field("page"), "1");
    EXPECT_EQ(reader->page(), 1);
    EXPECT_EQ(reader->position(), 0);
    const QList<StockNews> list = articles("sh600000", 1, 1);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(reader->stockUrl(), list.at(0).details);
    EXPECT_TRUE(QMXCache::shareQMXCache().cache().value("F10DetailsViewController").toMap().isEmpty());
}

TEST_F(ArticleReaderTest, NextToTheEndAsksForTheFollowingPageThenSaysItIsTheLast)
{
    const struct {
        int type;
        const char *method;
        int lastPage; // the list's last page; the one after it is empty at the stand-in
    } cases[] = {{0, "getStockNews", 3}, {1, "getStockPlacard", 2}, {2, "getStockReport", 2}};
    for (const auto &c : cases) {
        QMXCache::shareQMXCache().setCache({});
        standin().clearRequestLog();
        const QList<StockNews> list = articles("sh600000", c.type, 10);
        // The list holds the first ten articles of the kind, but the opener calls it the last
        // page. Going past row 9 therefore asks for a page with nothing on it: for news, lastPage
        // 3 leads to a request for page 4.
        F10DetailsViewController *reader = openReader("f10StockNews", listOpener(list, 4, c.type, c.lastPage));
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->stockUrl(), list.at(4).details);
        for (int row = 5; row <= 9; ++row) {
            qmxtest::tap(reader->nextButton());
            EXPECT_EQ(reader->position(), row) << c.method;
            EXPECT_EQ(reader->stockTitle(), F10DetailsViewController::withoutAsciiQuotes(list.at(row).title));
        }
        // Rows 5 to 9 were already in the opener's list, so moving through them must not cause a
        // request.
        EXPECT_EQ(requests(c.method), 0);
        clearToast();
        qmxtest::tap(reader->nextButton());
        // The flag is set within the tap itself, before any reply can arrive. That is what lets
        // the reader turn away the second tap below.
        EXPECT_TRUE(reader->isLoad());
        qmxtest::tap(reader->nextButton()); // ignored while the page loads
        ASSERT_TRUE(qmxtest::waitFor([&] { return !reader->isLoad(); }, 10000)) << c.method;
        EXPECT_EQ(requests(c.method), 1);
        EXPECT_EQ(standin().lastRequest(c.method).field("page"), QString::number(c.lastPage + 1));
        EXPECT_EQ(standin().lastRequest(c.method).field("fullcode"), "sh600000");
        EXPECT_EQ(toastText(), QStringLiteral("已是最后一篇!"));
        // With ten rows, 10 is one past the end: the reader stands behind the last article, and
        // one step back returns to row 9.
        EXPECT_EQ(reader->position(), 10);
        qmxtest::tap(reader->lastButton());
        EXPECT_EQ(reader->position(), 9);
        EXPECT_EQ(reader->stockUrl(), list.at(9).details);
        qmxtest::tap(reader->nextButton());
        ASSERT_TRUE(qmxtest::waitFor([&] { return !reader->isLoad(); }, 10000));
        // An empty page still counts as read, so another try at the end moves on: for news, page 5
        // after page 4. A failed page is handled differently and is asked for again.
        EXPECT_EQ(standin().lastRequest(c.method).field("page"), QString::number(c.lastPage + 2));
        reader->backAction();
        nav()->finishTransition();
    }
}

TEST_F(ArticleReaderTest, FailedNextPageStepsBackAndTheKeysWorkAgain)
{
    const QList<StockNews> list = articles("sh600000", 0, 2);
    F10DetailsViewController *reader = openReader("f10StockNews", listOpener(list, 1, 0, 1));
    ASSERT_TRUE(reader);
    // The request gets an answer here, but one that reports failure; the reader must treat it like
    // a broken connection and show the network message.
    standin().setReply("getStockNews", QVariantMap{{"success", false}});
    qmxtest::tap(reader->nextButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !reader->isLoad(); }, 10000));
    // The page number goes back from 2 to 1. Without that, the next try would ask for page 3 and
    // the rows of page 2 would be lost.
    EXPECT_EQ(reader->page(), 1);
    EXPECT_EQ(toastText(), QStringLiteral("获取数据失败，网络不给力!"));
    standin().clearReply("getStockNews");
    qmxtest::tap(reader->lastButton());
    EXPECT_EQ(reader->position(), 1);
    qmxtest::tap(reader->nextButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return !reader->isLoad(); }, 10000));
    EXPECT_EQ(standin().lastRequest("getStockNews").field("page"), "2");
    EXPECT_EQ(reader->position(), 2);
    // The fetched rows go behind the two the reader was opened with, which keep rows 0 and 1. Row
    // 2 is therefore the first article of page 2.
    EXPECT_EQ(reader->stockUrl(), reader->detailsArray().at(2).details);
}

TEST_F(ArticleReaderTest, FourFriendsFillTwoRowsAndTheFourthKeyOpensAChat)
{
    signInDemo();
    platform::UserDefaults::standard().setBoolean(F10DetailsViewController::ViewingNoticeConsentKey, false);
    QList<RecordingChatPicker::Call> calls;
    // The recorder holds only a pointer to the list above, and it stays installed for the whole
    // process until TearDown resets the shared picker.
    ChatPickerService::setShared(std::make_unique<RecordingChatPicker>(&calls));
    QVariantList users;
    // Ids run from 701 to 704. The names carry markup on purpose, to show further down that it is
    // displayed and not interpreted.
    for (int i = 1; i <= 4; ++i)
        users.append(QVariantMap{{"userId", QString::number(700 + i)}, {"name", QStringLiteral("<b>股友%1</b>").arg(i)}});
    standin().setReply("getDoFriend", QVariantMap{{"success", true}, {"do", users}});
    const QList<StockNews> list = articles("sh600000", 0, 3);
    F10DetailsViewController *reader = openReader("f10StockNews", listOpener(list, 0, 0, 1));
    ASSERT_TRUE(reader);
    ASSERT_TRUE(qmxtest::waitFor([&] { return reader->isLoadFriendFinish(); }, 10000));
    EXPECT_EQ(reader->friendArray().size(), 4);
    ui::TableView *table = reader->tableView();
    // A row holds three friends, so four friends need two rows, with the fourth alone in the
    // second.
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_EQ(reader->heightForRowAtIndexPath(table, ui::IndexPath(1, 0)), 136);
    table->scrollToRowAtIndexPath(ui::IndexPath(1, 1), ui::TableView::ScrollPosition::Bottom, false);
    QCoreApplication::processEvents();
    ui::TableViewCell *second = table->cellForRowAtIndexPath(ui::IndexPath(1, 1));
    ASSERT_TRUE(second);
    // The tags follow the columns: 1 to 3, 11 to 13 for the names and 21 to 23 for the chat keys.
    // With one friend in this row only 1, 11 and 21 may show; the other columns must be hidden,
    // not just left blank.
    auto visible = [&](int tag) { return ui::viewWithTag(second->contentView(), tag)->isVisibleTo(second); };
    EXPECT_TRUE(visible(1) && visible(11) && visible(21));
    for (int tag : {2, 3, 12, 13, 22, 23})
        EXPECT_FALSE(visible(tag)) << tag;
    auto *name = static_cast<QLabel *>(ui::viewWithTag(second->contentView(), 11));
    EXPECT_EQ(name->text(), QStringLiteral("<b>股友4</b>"));
    // A QLabel left on its default format would detect the tags and show bold text, so a friend's
    // name could change the look of the row.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    reader->chatAction(static_cast<QPushButton *>(ui::viewWithTag(second->contentView(), 21)));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).kind, "chat");
    // The key has to combine its row with its column: row 1, first column is index 1 * 3 + 0 = 3,
    // the friend with id 704.
    EXPECT_EQ(calls.at(0).userIdOrParams, "704");
    EXPECT_EQ(calls.at(0).clist, reader->getClist());

    // "do" null: no friends, no rows, no crash.
    standin().setReply("getDoFriend", QVariantMap{{"success", true}, {"do", QVariant::fromValue(nullptr)}});
    qmxtest::tap(reader->nextButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return reader->isLoadFriendFinish(); }, 10000));
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
}

TEST_F(ArticleReaderTest, PrivateChatShareWaitsForThePageAndTheFriendsAndCarriesTheShownArticle)
{
    signInDemo();
    platform::UserDefaults::standard().setBoolean(F10DetailsViewController::ViewingNoticeConsentKey, false);
    QList<RecordingChatPicker::Call> calls;
    ChatPickerService::setShared(std::make_unique<RecordingChatPicker>(&calls));
    company->setDelayMs(0);
    standin().setReply("getDoFriend", QVariantMap{{"success", true}, {"do", QVariantList()}}, 200, 400);
    const QList<StockNews> list = articles("sh600000", 0, 3);
    F10DetailsViewController *reader = openReader("f10StockNews", listOpener(list, 0, 0, 1));
    ASSERT_TRUE(reader);
    reader->WBShareTouchType(2); // neither the page nor the friends are in yet
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_TRUE(qmxtest::waitFor([&] { return reader->isLoadFriendFinish() && reader->isLoadWebFinish(); }, 10000));
    reader->WBShareTouchType(2);
    // One call, not two: the touch made too early was dropped and is not carried out later, when
    // loading ends.
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.at(0).kind, "picker");
    EXPECT_EQ(calls.at(0).userIdOrParams, reader->createJson(list.at(0)));
    // Moving on starts both loads again, so the wait is repeated before sharing. The second share
    // must describe row 1; data kept from the first article would show up here.
    qmxtest::tap(reader->nextButton());
    ASSERT_TRUE(qmxtest::waitFor([&] { return reader->isLoadFriendFinish() && reader->isLoadWebFinish(); }, 10000));
    reader->WBShareTouchType(2);
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls.at(1).userIdOrParams, reader->createJson(list.at(1)));
    const QVariantList clist = CommonUtil::jsonValue(calls.at(1).clist).toList();
    ASSERT_EQ(clist.size(), 2);
    const QString content = clist.at(1).toMap().value("content").toString();
    EXPECT_EQ(CommonUtil::jsonValue(content.mid(17)).toMap().value("desc").toString(), list.at(1).details);
}

TEST_F(ArticleReaderTest, RefusedAddressesStopTheSpinnerAndSaySo)
{
    const char *addresses[] = {"javascript:alert(document.cookie)", "file:///etc/passwd", "article.do?id=1",
                               "http://exa mple.com/a b", ""};
    for (const char *address : addresses) {
        ui::WebView view;
        QSignalSpy started(&view, &ui::WebView::didStartLoad);
        // The spies are connected before the load because a refusal is signalled inside
        // loadRequest: the counts are checked without running the event loop. didStartLoad must
        // stay silent, since nothing was started.
        QSignalSpy failed(&view, &ui::WebView::didFailLoad);
        view.loadRequest(QUrl(QString::fromUtf8(address)));
        EXPECT_EQ(failed.size(), 1) << address;
        EXPECT_EQ(started.size(), 0) << address;
        EXPECT_FALSE(view.isLoading()) << address;
    }
    // The same refusal seen through the whole reader: the failure label takes the place of the web
    // view and the spinner stops, so the user is not left waiting.
    StockNews bad;
    bad.title = QStringLiteral("<script>alert(1)</script>");
    bad.details = QStringLiteral("file:///etc/passwd");
    QMXCache::shareQMXCache().setCache({});
    F10DetailsViewController *reader =
        openReader("f10StockNews", {{"stockname", "X"}, {"position", "-1"}, {"urls", QVariant::fromValue(QList<StockNews>{bad})}});
    ASSERT_TRUE(reader);
    ASSERT_TRUE(qmxtest::waitFor([&] { return reader->failureLabel()->isVisibleTo(reader); }));
    EXPECT_FALSE(reader->spinner()->isAnimating());
    EXPECT_FALSE(reader->webView()->isVisibleTo(reader));
    EXPECT_EQ(toastText(), QStringLiteral("获取数据失败，网络不给力!"));
    EXPECT_EQ(reader->failureLabel()->text(), QStringLiteral("获取数据失败，网络不给力!"));
}

TEST_F(ArticleReaderTest, AStandinArticlePageOfSh600000IsLoadedAndShownAsText)
{
    signInDemo();
    platform::UserDefaults::standard().setBoolean(F10DetailsViewController::ViewingNoticeConsentKey, false);
    const QList<StockNews> list = articles("sh600000", 0, 20);
    // An article whose headline carries markup or a quote, when the stand-in has one.
    int row = 0;
    // The loop runs to the end, so the last matching headline wins; with no match, row 0 is used
    // and the test still holds.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).title.contains('<') || list.at(i).title.contains('"'))
            row = i;
    }
    F10DetailsViewController *reader = openReader("f10StockNews", listOpener(list, row, 0, 1));
    ASSERT_TRUE(reader);
    // The page may already be in by now, so either state is accepted. Requiring a moving spinner
    // would make the result depend on timing.
    EXPECT_TRUE(reader->spinner()->isAnimating() || reader->isLoadWebFinish());
    ASSERT_TRUE(qmxtest::waitFor([&] { return reader->isLoadWebFinish(); }, 10000));
    EXPECT_TRUE(reader->webView()->isVisibleTo(reader));
    EXPECT_FALSE(reader->spinner()->isAnimating());
    EXPECT_EQ(reader->webView()->url().toString(), list.at(row).details);
    const QString text = reader->webView()->pageText();
    EXPECT_FALSE(text.trimmed().isEmpty());
    // The friends are asked for once the page is shown; the stand-in counts the request when it
    // arrives.
    EXPECT_TRUE(qmxtest::waitFor([&] { return requests("getDoFriend") >= 1; }, 10000));
    // The wait above ends at the first request; this line checks that the same article was not
    // asked about twice.
    EXPECT_EQ(requests("getDoFriend"), 1);
    EXPECT_EQ(standin().lastRequest("getDoFriend").field("params"), reader->articleJson());
    ASSERT_TRUE(qmxtest::waitFor([&] { return reader->isLoadFriendFinish(); }, 10000));
    EXPECT_EQ(reader->friendArray().size(), forum->doFriends(reader->articleJson()).size());
    EXPECT_GE(reader->friendArray().size(), 2);
}

TEST_F(ArticleReaderTest, FriendsNoticeAsksOnceAndFollowsTheAnswer)
{
    const QString me = signInDemo();
    const QList<StockNews> list = articles("sh600000", 1, 3);
    F10DetailsViewController *reader = openReader("f10StockNews", listOpener(list, 0, 1, 1));
    ASSERT_TRUE(reader);
    // The question is there as soon as the screen opens, because SetUp removed the stored answer
    // and a user is signed in.
    ui::AlertView *alert = reader->consentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("提示"));
    EXPECT_EQ(alert->message(), QStringLiteral("是否让好友知道你查看了哪些文章？"));
    EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("不允许"));
    EXPECT_EQ(alert->buttonTitleAtIndex(1), QStringLiteral("允许"));
    // Something that must not happen cannot be waited for, so the test allows a fixed time in
    // which a notice sent too early would arrive.
    qmxtest::wait(200);
    EXPECT_EQ(requests("sendMsgInfoFr"), 0); // nothing before the answer
    qmxtest::tap(alert->buttonAtIndex(1));
    ASSERT_TRUE(qmxtest::waitFor([&] { return forum->notices().size() == 1; }, 10000));
    const QVariantMap notice = forum->notices().at(0);
    EXPECT_EQ(notice.value("msgType"), "ggd");
    EXPECT_EQ(notice.value("msgLevel"), "1");
    EXPECT_EQ(notice.value("userId"), me);
    EXPECT_EQ(notice.value("pview"), "F10DetailsViewController");
    EXPECT_EQ(notice.value("params"), reader->articleJson());
    EXPECT_EQ(notice.value("content"), list.at(0).title);
    // Only the end is compared. It is built from the stock name and the kind, here type 1, which
    // reads 公告.
    EXPECT_TRUE(notice.value("title").toString().endsWith(QStringLiteral(" 查看了浦发银行的公告")));

    // Asked once: the next article and the next screen send without asking.
    qmxtest::tap(reader->nextButton());
    // No alert means the answer was stored and not just used once; the second notice then shows
    // that it was stored as consent.
    EXPECT_FALSE(reader->consentAlert());
    ASSERT_TRUE(qmxtest::waitFor([&] { return forum->notices().size() == 2; }, 10000));
    reader->backAction();
    nav()->finishTransition();
    // Writing false over the stored consent stands for a user who refused. A stored refusal
    // differs from a missing value: it neither asks nor sends.
    platform::UserDefaults::standard().setBoolean(F10DetailsViewController::ViewingNoticeConsentKey, false);
    reader = openReader("f10StockNews", listOpener(list, 2, 1, 1));
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->consentAlert());
    // Refusing stops only the notice, and the friends are still loaded. Their arrival, plus a
    // short pause, gives a late notice time to be counted before the total is compared with 2.
    ASSERT_TRUE(qmxtest::waitFor([&] { return reader->isLoadFriendFinish(); }, 10000));
    qmxtest::wait(100);
    EXPECT_EQ(forum->notices().size(), 2); // refused: no notice
}

TEST_F(ArticleReaderTest, ScreenshotWithAStandinArticleAndTheFriendsGrid)
{
    signInDemo();
    platform::UserDefaults::standard().setBoolean(F10DetailsViewController::ViewingNoticeConsentKey, false);
    QList<RecordingChatPicker::Call> calls;
    ChatPickerService::setShared(std::make_unique<RecordingChatPicker>(&calls));
    const QList<StockNews> list = articles("sh600000", 0, 5);
    F10DetailsViewController *reader = openReader("f10StockNews", listOpener(list, 1, 0, 1));
    ASSERT_TRUE(reader);
    // Both flags are needed: the first picture shows the page, and the second needs the friend
    // rows, which also decide how far the table can scroll.
    ASSERT_TRUE(qmxtest::waitFor([&] { return reader->isLoadWebFinish() && reader->isLoadFriendFinish(); }, 10000));
    qmxtest::screenshot(nav(), "article_reader_page");
    // The friends are in section 1, below the article, so the table goes to its lowest offset to
    // bring them into view.
    reader->tableView()->setContentOffset(QPointF(0, reader->tableView()->maximumContentOffset().y()));
    QCoreApplication::processEvents();
    // Running animations are given up to 2000 ms to finish, so that the picture does not catch a
    // half-drawn state.
    qmxtest::waitForAnimations(nav(), 2000);
    const QImage image = nav()->grab().toImage();
    // A grabbed image is measured in device pixels, so this size holds at a device pixel ratio of
    // 1.
    EXPECT_EQ(image.size(), QSize(320, 568));
    qmxtest::screenshot(nav(), "article_reader_friends");
}

} // namespace
