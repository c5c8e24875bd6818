// The hot-spot list against the stand-in's 45 articles: paging, the request guard, failures, read
// marks, the parameters a message leaves, the rows' layout and the link browser.
#include "NewsFixture.h"

#include "news/ArticleLinkBrowser.h"
#include "news/HotspotArticleVC.h"
#include "text/HPGrowingTextView.h"
#include "text/SendMsgAndFaceView.h"
#include "news/HotspotListCell.h"
#include "news/HotspotSQLManager.h"
#include "news/HtmlTextView.h"

#include "HomeRoutes.h"
#include "platform/Palette.h"
#include "platform/TableViewCell.h"
#include "platform/UrlOpener.h"
#include "support/DrawnText.h"
#include "support/ToastWatch.h"
#include "platform/WebView.h"
#include "toolkit/QMXImageAndDownFile.h"
#include "toolkit/QMXRefreshTableView.h"

#include <QLabel>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace newstest;

namespace {

QColor colourOf(QLabel *label) { return label->palette().color(QPalette::WindowText); }

} // namespace

TEST_F(NewsFixture, PagesFromTheNewestToTheEnd)
{
    HotspotListVC *list = openList();
    ASSERT_TRUE(list);
    const QList<QVariantMap> all = news->articles(QString());
    ASSERT_EQ(list->tableData().size(), 20);
    EXPECT_TRUE(list->refreshTableView()->isVisible());
    EXPECT_EQ(list->tableData().first().articleId, all.first().value("articleId").toString());
    EXPECT_EQ(list->refreshTableView()->pageCount(), 20);

    // The first request's own fields, in order.
    const StandinRequest first = standin().lastRequest(Last);
    QStringList names;
    // The fields are looked for in the form or, if that is empty, in the query. Others are passed
    // over, so only the relative order of these three is fixed.
    for (const auto &[name, value] : first.formFields.isEmpty() ? first.queryFields : first.formFields) {
        if (name == "method" || name == "userId" || name == "updateTime")
            names << name;
    }
    EXPECT_EQ(names, QStringList({"method", "userId", "updateTime"}));
    EXPECT_EQ(first.field("userId"), userId);
    // "0" asks for the newest page; later requests send the time of a row instead.
    EXPECT_EQ(first.field("updateTime"), "0");
    EXPECT_EQ(first.servlet, "newsSearch");

    // Load-more asks for the rows older than the last one, twice: a full page, then a short one.
    list->refreshTableFooterDidTriggerRefresh(list->refreshTableView()->footerView());
    ASSERT_TRUE(answered(list));
    // The last row on screen has index 19, and its updateTime is the mark that the next page must
    // be older than.
    EXPECT_EQ(standin().lastRequest(His).field("updateTime"), all.at(19).value("updateTime").toString());
    ASSERT_EQ(list->tableData().size(), 40);
    list->refreshTableFooterDidTriggerRefresh(list->refreshTableView()->footerView());
    ASSERT_TRUE(answered(list));
    ASSERT_EQ(list->tableData().size(), HotspotStandin::kArticleCount);
    EXPECT_EQ(list->tableData().last().articleId, all.last().value("articleId").toString());
    EXPECT_FALSE(list->refreshTableView()->bNDLoading);
    // Past the end nothing comes and the rows stay.
    list->refreshTableFooterDidTriggerRefresh(list->refreshTableView()->footerView());
    ASSERT_TRUE(answered(list));
    // The list does not stop asking after the short page of five: the third request goes out and
    // brings no rows.
    EXPECT_EQ(standin().requestCount(His), 3);
    EXPECT_EQ(list->tableData().size(), HotspotStandin::kArticleCount);

    // A pull-down's newest page replaces every row.
    list->refreshTableHeaderDidTriggerRefresh(list->refreshTableView()->headerView());
    ASSERT_TRUE(answered(list));
    EXPECT_EQ(standin().requestCount(Last), 2);
    // Going from 45 rows back to 20 shows that the new page takes the place of the old rows and is
    // not merged with them.
    EXPECT_EQ(list->tableData().size(), 20);
    EXPECT_FALSE(list->refreshTableView()->bRDLoading);
}

TEST_F(NewsFixture, AnEmptyListHidesTheTable)
{
    // The reply is a success with no articles, so the empty toast is expected here and not the
    // failure toast.
    standin().setReply(Last, QVariantMap{{"success", true}, {"articleList", QVariantList{}}, {"pageSize", 20}});
    HotspotListVC *list = openList();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->tableData().isEmpty());
    EXPECT_EQ(toastText(), HotspotListVC::EmptyToast);
    EXPECT_FALSE(list->tableView()->isVisible());
    EXPECT_FALSE(list->isProgressLoging());
}

TEST_F(NewsFixture, RepliesOfTheWrongShapeCountAsEmptyPages)
{
    // The four bodies are valid JSON of the wrong shape: an array, a bare string, a list whose
    // elements are no objects, and a null list. None may produce a row or stop the load from
    // ending.
    for (const QByteArray &body : {QByteArray("[1,2]"), QByteArray("\"x\""), QByteArray(R"({"articleList":[1,"a"]})"),
                                   QByteArray(R"({"articleList":null})")}) {
        standin().setReply(Last, body);
        HotspotListVC *list = openList();
        ASSERT_TRUE(list) << body.constData();
        EXPECT_TRUE(list->tableData().isEmpty()) << body.constData();
        EXPECT_FALSE(list->tableView()->isVisible()) << body.constData();
        // The screen is popped and the transition finished, so that the next body meets a newly
        // opened list.
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(NewsFixture, FailuresKeepTheRowsAndLeaveNoSpinner)
{
    HotspotListVC *list = openList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->tableData().size(), 20);
    // The timeout is shortened only after the first page has loaded. At 300 ms it runs out long
    // before the 3000 ms delay of the time-out case.
    HttpQueue::shared().setTimeout(300);
    const struct {
        const char *name;
        StandinReply reply;
    } cases[] = {
        {"server error", StandinReply::raw("down", "text/plain", 500)},
        {"time-out", [] { StandinReply r = StandinReply::json(QVariantMap{{"success", true}}); r.delayMs = 3000; return r; }()},
        {"not JSON", StandinReply::raw("<html>", "text/html")},
    };
    // Each toast is heard as it shows: a loaded machine can outlast its second and a half before the
    // list's own answer has settled.
    qmxtest::ToastWatch toasts;
    for (const auto &c : cases) {
        standin().setReply(Last, c.reply);
        // A toast left from the case before is dismissed, and the watch cleared after that, so
        // that what it has heard belongs to this case alone.
        if (ui::Toast *t = ui::Toast::current(nav()))
            t->dismiss(false);
        toasts.clear();
        // The reload is a pull-down, which replaces the rows when it succeeds; a failed one must
        // leave the 20 old rows in place.
        list->refreshTableHeaderDidTriggerRefresh(list->refreshTableView()->headerView());
        ASSERT_TRUE(answered(list)) << c.name;
        EXPECT_TRUE(toasts.seen(HotspotListVC::FailedToast)) << c.name << ": " << toasts.shown().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(list->tableData().size(), 20) << c.name;
        EXPECT_FALSE(list->refreshTableView()->bRDLoading) << c.name;
        EXPECT_FALSE(list->isProgressLoging()) << c.name;
    }
}

TEST_F(NewsFixture, ARefusedConnectionEndsTheFirstLoad)
{
    // listen() without a port lets the system pick a free one. Closing the server again leaves a
    // port number where a connection is refused at once, so the test need not wait for a timeout.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nobody listens there now
    pointBaseUrlsAt(port);
    NetWorkManage::netWorkRelease();
    // The addresses must be changed before this call, as opening the list sends the first request.
    HotspotListVC *list = openList(false);
    ASSERT_TRUE(answered(list));
    EXPECT_EQ(toastText(), HotspotListVC::FailedToast);
    EXPECT_FALSE(list->isProgressLoging());
    EXPECT_TRUE(list->tableData().isEmpty());
}

TEST_F(NewsFixture, APullDownWhileARequestIsOutSendsNothing)
{
    StandinReply slow = StandinReply::json(news->newestPage(QStringLiteral("http://127.0.0.1:1")));
    // The delay keeps the first request open long enough for both pulls below to happen while it
    // is out.
    slow.delayMs = 800;
    standin().setReply(Last, slow);
    HotspotListVC *list = openList(false);
    ASSERT_TRUE(qmxtest::waitFor([&] { return standin().requestCount(Last) == 1; }));
    EXPECT_FALSE(list->bReqFinished());
    list->refreshTableHeaderDidTriggerRefresh(list->refreshTableView()->headerView());
    list->refreshTableFooterDidTriggerRefresh(list->refreshTableView()->footerView());
    ASSERT_TRUE(answered(list));
    // A request sent by mistake could arrive a little after the answer, so the counts are read
    // only after a short pause.
    qmxtest::wait(100);
    EXPECT_EQ(standin().requestCount(Last), 1);
    EXPECT_EQ(standin().requestCount(His), 0);
    EXPECT_EQ(list->tableData().size(), 20);
    // The pulls sent nothing, yet the loading flags of both header and footer must be cleared, or
    // a spinner would keep turning.
    EXPECT_FALSE(list->refreshTableView()->bRDLoading);
    EXPECT_FALSE(list->refreshTableView()->bNDLoading);
}

TEST_F(NewsFixture, AnOpenedArticleStaysGreyForItsReaderOnly)
{
    // With the probe in place of the article screen nothing takes the id out of the cache, so it
    // can be read below. With the real screen it is gone after opening.
    registerArticleProbe();
    HotspotListVC *list = openList();
    ASSERT_TRUE(list);
    // The list is a parameter because the same lookup serves the first list and the one opened
    // later.
    auto cellAt = [&](HotspotListVC *l, int row) {
        return static_cast<HotspotListCell *>(l->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, row)));
    };
    ASSERT_TRUE(cellAt(list, 2));
    EXPECT_EQ(colourOf(cellAt(list, 2)->titleLabel()), ui::colors::textPrimary);
    const QString id = list->tableData().at(2).articleId;
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath(0, 2));
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController()->objectName(), ArticleScreen);
    // The tapped article's id travels to the next screen through the shared cache.
    EXPECT_EQ(QMXCache::shareQMXCache().getValueFromModelDictionary("Hotspot", "articleId").toString(), id);
    EXPECT_TRUE(list->tableData().at(2).isRead);
    // The mark is stored per user and article; that is why another user's list stays unmarked at
    // the end of this test.
    SqlQuery q(QStringLiteral("select isRead from hotspot_article where myUserId=? and articleId=?"));
    q.bind(userId).bind(id);
    ASSERT_TRUE(q.exec() && q.next());
    EXPECT_EQ(q.integer(0), 1);

    // A later list load of the same user shows it grey.
    nav()->popToRootViewController(false);
    nav()->finishTransition();
    // This is a new list filled from the server again, so a grey title can only come from the
    // stored mark. Row 3 was not opened and shows that the mark stays with its own article.
    HotspotListVC *again = openList();
    ASSERT_TRUE(again);
    ASSERT_TRUE(cellAt(again, 2));
    EXPECT_EQ(colourOf(cellAt(again, 2)->titleLabel()), ui::colors::textSecondary);
    EXPECT_EQ(colourOf(cellAt(again, 3)->titleLabel()), ui::colors::textPrimary);

    // Another user on the same phone is not affected.
    nav()->popToRootViewController(false);
    nav()->finishTransition();
    const auto other = accounts->accountByLogin(QStringLiteral("mb"), QStringLiteral("13900139000"));
    ASSERT_TRUE(other);
    // The second user signs in before the list is opened, because the marks are looked up for the
    // user who is signed in.
    qmxtest::signIn(other->userId, accounts->openSession(other->userId));
    HotspotListVC *theirs = openList();
    ASSERT_TRUE(theirs);
    EXPECT_FALSE(theirs->tableData().at(2).isRead);
}

TEST_F(NewsFixture, ATapMarksTheRowAndOpensTheArticle)
{
    HotspotListVC *list = openList();
    ASSERT_TRUE(list);
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath(0, 0));
    nav()->finishTransition();
    // The cast gives null if any other screen is on top, so the assertion below also checks which
    // screen was opened.
    auto *article = qobject_cast<HotspotArticleVC *>(nav()->topViewController());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->articleId(), list->tableData().at(0).articleId);
    EXPECT_TRUE(list->tableData().at(0).isRead);
    // The id was taken from the cache.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary("Hotspot", "articleId").isValid());
}

TEST_F(NewsFixture, MessageParametersReloadOnlyWhenTheyAreJson)
{
    HotspotListVC *list = openList();
    ASSERT_TRUE(list);
    // The request counts add up over the cases: 1 is the load on opening, text that does not parse
    // leaves it at 1, the JSON object makes it 2, and no message at all leaves it at 2.
    const struct {
        QString params;
        int requests;
    } cases[] = {{QStringLiteral("not json {"), 1}, {QStringLiteral("{\"articleId\":\"9001\"}"), 2}, {QString(), 2}};
    for (const auto &c : cases) {
        // A null string stands for no message, so nothing is put into the cache in that case.
        if (!c.params.isNull())
            QMXCache::shareQMXCache().putValueToParamDictionary("msg_params", c.params, "msg_params");
        // The list is already on screen, so its appearing again is played by calling this
        // directly.
        list->viewDidAppear(false);
        ASSERT_TRUE(answered(list));
        qmxtest::wait(50);
        EXPECT_EQ(standin().requestCount(Last), c.requests) << c.params.toStdString();
        // The parameters are taken out of the cache even when they do not parse; left there, they
        // would be met again at the next appearance.
        EXPECT_FALSE(QMXCache::shareQMXCache().cache().contains("msg_params")) << c.params.toStdString();
    }
}

TEST(HotspotListCell, LeadsCountsAndHeights)
{
    const QString s27 = QString(27, QChar(0x6caa)), s28 = QString(28, QChar(0x6caa));
    const QString s55 = QString(55, QChar(0x6df1)), s56 = QString(56, QChar(0x6df1));
    // A plain row shows up to 27 characters and a hot row up to 55; one more brings the cut and
    // the dots. Length is counted in UTF-16 units: the emoji fills units 27 and 28, so a cut at 27
    // would split it and moves back to 26. A leading line feed counts too, leaving room for 26
    // characters after it.
    const struct {
        QString lead;
        bool hot;
        QString shown;
    } leads[] = {
        {s27, false, s27},
        {s28, false, s27 + "..."},
        {s27, true, s27},
        {s55, true, s55},
        {s56, true, s55 + "..."},
        {s56, false, s56.left(27) + "..."},
        {QString(26, 'a') + QStringLiteral("📈b"), false, QString(26, 'a') + "..."}, // never half an emoji
        {QStringLiteral("\n") + s28, false, QStringLiteral("\n") + s28.left(26) + "..."},
        {QString(), false, QString()},
    };
    for (const auto &c : leads)
        EXPECT_EQ(HotspotListCell::shownLead(c.lead, c.hot), c.shown) << c.lead.toStdString();

    // Rows use two decimals, so 12345 gives 1.23万, where the article screen's
    // formatDataForString() gives 1.2万. Zero, an empty count and a negative one give no text at
    // all.
    const struct {
        const char *count, *shown;
    } counts[] = {{"0", ""}, {"", ""}, {"-3", ""}, {"7", "7评论"}, {"9999", "9999评论"}, {"12345", "1.23万评论"},
                  {"100000000", "1.00亿评论"}, {"1500000000000", "1.50万亿评论"}};
    for (const auto &c : counts)
        EXPECT_EQ(HotspotListCell::commentText(QString::fromUtf8(c.count)), QString::fromUtf8(c.shown)) << c.count;

    HotspotArticle a;
    a.title = QStringLiteral("短标题");
    // A short title leaves the row at its fixed height; from some title length on, the height is
    // the title's plus 75 for a hot row or 55 for a plain one.
    EXPECT_EQ(HotspotListCell::rowHeight(a, true), HotspotListCell::kHotCellHeight);
    EXPECT_EQ(HotspotListCell::rowHeight(a, false), HotspotListCell::kImgCellHeight);
    a.title = QString(200, QChar(0x80a1));
    EXPECT_EQ(HotspotListCell::rowHeight(a, true), HotspotListCell::titleHeight(a.title, true) + 75);
    EXPECT_EQ(HotspotListCell::rowHeight(a, false), HotspotListCell::titleHeight(a.title, false) + 55);

    // A title with quotes and markup is shown as the text it is.
    HotspotListCell cell(false);
    a.title = QStringLiteral("<b>快讯</b>：\"新基建\"");
    a.lead = s28;
    a.commentNum = QStringLiteral("12345");
    cell.fill(a);
    // As plain text the label shows the <b> tags as characters; a label left to detect the format
    // could take them for markup.
    EXPECT_EQ(cell.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell.titleLabel()->text(), a.title);
    EXPECT_EQ(cell.leadLabel()->text(), s27 + "...");
    EXPECT_EQ(cell.countLabel()->text(), QStringLiteral("1.23万评论"));
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the + 1. The gap below
    // the title is 5 pixels here and 3 in the hot row, where picture and lead start at the same
    // height.
    EXPECT_EQ(cell.leadLabel()->y(), cell.titleLabel()->geometry().bottom() + 1 + 5);
    HotspotListCell hot(true);
    hot.fill(a);
    EXPECT_EQ(hot.leadLabel()->y(), hot.titleLabel()->geometry().bottom() + 1 + 3);
    EXPECT_EQ(hot.picture()->y(), hot.titleLabel()->geometry().bottom() + 1 + 3);
    // Centres are whole pixels, so an odd and an even height can differ by one and still be
    // centred.
    EXPECT_LE(std::abs(hot.marker()->geometry().center().y() - hot.titleLabel()->geometry().center().y()), 1);
}

TEST_F(NewsFixture, TheStandinServesTheHeadlinesAndPagesStrictlyOlder)
{
    const QList<QVariantMap> all = news->articles(QStringLiteral("http://h"));
    ASSERT_EQ(all.size(), HotspotStandin::kArticleCount);
    const auto headlines = HomeCards::headlineTexts();
    int marked = 0, pictured = 0;
    for (int i = 0; i < all.size(); ++i) {
        const QString id = all.at(i).value("articleId").toString();
        // The ids 9000 to 9003 map to the headlines by their offset: 9002 is compared with
        // headline 2.
        if (id.toInt() >= 9000 && id.toInt() <= 9003) {
            EXPECT_EQ(all.at(i).value("title").toString(), headlines.at(id.toInt() - 9000).first);
            EXPECT_EQ(all.at(i).value("lead").toString(), headlines.at(id.toInt() - 9000).second);
        }
        if (i > 0) {
            // Times must fall strictly. The next page holds only articles older than the last
            // row's time, so two articles with the same time on either side of a page's end would
            // lose the second one.
            EXPECT_LT(all.at(i).value("updateTime").toString(), all.at(i - 1).value("updateTime").toString());
        }
        const QString pic = all.at(i).value("pic").toString();
        // A bool adds 0 or 1, so these count the articles with a marked picture text and those
        // with any. The list thus gets a good number of both kinds.
        marked += pic.startsWith("[qmx_img]=");
        pictured += !pic.isEmpty();
    }
    EXPECT_GT(marked, 10);
    EXPECT_GT(pictured - marked, 10);
    // The article at index 19 ends the first page, so the older page must begin with index 20,
    // without a gap or a repeat.
    const QVariantMap older = news->olderPage(all.at(19).value("updateTime").toString(), QStringLiteral("http://h"));
    EXPECT_EQ(older.value("articleList").toList().first().toMap().value("articleId"), all.at(20).value("articleId"));
    EXPECT_TRUE(news->olderPage(all.last().value("updateTime").toString(), QStringLiteral("http://h"))
                    .value("articleList").toList().isEmpty());
    const auto body = news->article(all.first().value("articleId").toString(), QStringLiteral("http://h"));
    ASSERT_TRUE(body);
    EXPECT_EQ(body->value("type").toInt(), 0);
    EXPECT_TRUE(body->value("content").toString().contains("width='640' height='480'"));
    EXPECT_TRUE(HotspotStandin::picture("wide"));
    EXPECT_FALSE(HotspotStandin::picture("missing"));
}

TEST_F(NewsFixture, ATappedLinkOpensTheLinkBrowser)
{
    auto opener = std::make_unique<platform::TestUrlOpener>();
    // The opener is moved into the services below, so a plain pointer is kept to read what it was
    // asked to open. It does not own the object.
    platform::TestUrlOpener *urls = opener.get();
    platform::Services::setUrlOpener(std::move(opener));
    HtmlTextView view(QRect(0, 0, 320, 200));
    // Links with these schemes must not bring up the browser. They come before the http link,
    // while nothing is presented yet and a null check is enough.
    for (const char *bad : {"javascript:alert(1)", "file:///etc/passwd", "mailto:a@b.c"}) {
        view.webViewShouldStartLoad(view.webView(), QUrl(QString::fromLatin1(bad)),
                                    BaseWebViewDelegate::NavigationType::LinkClicked);
        EXPECT_EQ(nav()->presentedViewController(), nullptr) << bad;
    }
    const QUrl link(QStringLiteral("http://127.0.0.1:%1/qmx/none.do").arg(standin().httpPort()));
    view.webViewShouldStartLoad(view.webView(), link, BaseWebViewDelegate::NavigationType::LinkClicked);
    auto *browser = qobject_cast<ArticleLinkBrowser *>(nav()->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->url(), link);
    browser->performAction(ArticleLinkBrowser::OpenInBrowser);
    browser->performAction(ArticleLinkBrowser::MailLink);
    // Both actions end in the opener, in the order they were performed: the link itself, then a
    // mailto address that contains the link.
    ASSERT_EQ(urls->opened().size(), 2);
    EXPECT_EQ(urls->opened().at(0), link);
    EXPECT_EQ(urls->opened().at(1).scheme(), "mailto");
    EXPECT_TRUE(urls->opened().at(1).toString().contains("none.do"));
    browser->done();
}

TEST_F(NewsFixture, Screenshot)
{
    HotspotListVC *list = openList();
    ASSERT_TRUE(list);
    for (int row : {1, 3}) {
        // This is a copy, so changing it does not touch the open list. The mark goes into the
        // database only, and the list must be opened anew to pick it up.
        HotspotArticle a = list->tableData().at(row);
        a.isRead = true;
        HotspotSQLManager().updateArticleItem(a);
    }
    nav()->popToRootViewController(false);
    nav()->finishTransition();
    list = openList();
    ASSERT_TRUE(list);
    // The condition is never true, which turns the call into a fixed wait of 1.5 seconds; its
    // result is not used.
    qmxtest::waitFor([] { return false; }, 1500); // the row pictures arrive
    qmxtest::screenshot(nav()->window(), QStringLiteral("news_hotspot_list"));
    EXPECT_TRUE(list->tableData().at(1).isRead);
    EXPECT_FALSE(list->tableData().at(2).isRead);
}

// A comment the user adds in an article opened from the list shows in the article's row when the
// user comes back, though the list is not loaded again.
TEST_F(NewsFixture, ACommentAddedInTheArticleShowsInItsRowOnComingBack)
{
    HotspotListVC *list = openList();
    ASSERT_TRUE(list);
    const int row = 1;
    ASSERT_GT(list->tableData().size(), row);
    // A copy taken before the tap, since the row's own article changes later in the test.
    const HotspotArticle before = list->tableData().at(row);
    const qint64 count = before.commentNum.toLongLong();
    ui::TableView *table = list->refreshTableView()->tableView();
    ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, row));
    ASSERT_TRUE(cell);
    qmxtest::tap(cell);
    nav()->finishTransition();
    auto *article = qobject_cast<HotspotArticleVC *>(nav()->topViewController());
    ASSERT_TRUE(article);
    // The article loads by its own request, and article() is used only once that has ended.
    ASSERT_TRUE(qmxtest::waitFor([article] { return article->loadState() != HotspotArticleVC::Loading; }, 20000));
    ASSERT_TRUE(article->article());
    ASSERT_EQ(article->article()->articleId, before.articleId);
    // The article screen may hold another count than the list's row, so the wait below starts from
    // its own number.
    const qint64 shownThere = article->article()->commentNum.toLongLong();
    article->msgView()->textView()->setText(QStringLiteral("好"));
    article->btnSendMsgOnClick(QStringLiteral("好"), false, 1);
    // Going back before the new count has arrived would leave nothing to carry over to the row.
    ASSERT_TRUE(qmxtest::waitFor([&] { return article->article()->commentNum.toLongLong() == shownThere + 1; }, 20000));
    // The total is taken before going back, so that any reload caused by the return would raise
    // it.
    const int lists = standin().requestCount(Last) + standin().requestCount(His);
    article->goBack();
    nav()->finishTransition();
    ASSERT_EQ(nav()->topViewController(), list);

    const QString expected = HotspotListCell::commentText(QString::number(count + 1));
    // The cell is fetched again, as the table may have rebuilt the row since the tap.
    auto *shown = static_cast<HotspotListCell *>(table->cellForRowAtIndexPath(ui::IndexPath(0, row)));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->countLabel()->text(), expected);
    // A label can hold the new text before it is painted, so the drawn text is waited for as well.
    EXPECT_TRUE(qmxtest::waitFor([&] { return qmxtest::findDrawnText(shown, expected) != nullptr; }, 5000))
        << "the row does not show " << expected.toStdString();
    // The shown text can hide a step of one: 12345 and 12346 both read 1.23万评论. The stored number
    // is therefore compared too.
    EXPECT_EQ(list->tableData().at(row).commentNum, QString::number(count + 1));
    EXPECT_EQ(standin().requestCount(Last) + standin().requestCount(His), lists) << "the list was not loaded again";
}
