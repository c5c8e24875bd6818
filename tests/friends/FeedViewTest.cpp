// The friends' feed as a user sees it: the row heights with a stub measurer and which pictures a
// row shows; the feed view against the in-process stand-in (store first, then the refresh; the
// cursors; what a reply with and without entries does; the clean-new flag and the header badge;
// "RefreshHeader"; load-more and its end; deletions by number; the transaction threshold through
// a spying view; bad replies and refused connections); links; and the four screens, with
// screenshots.
#include "FeedFixture.h"

#include "FriendsCircleStandin.h"
#include "VoiceFileStore.h"
#include "friends/NewFriendBaseView.h"
#include "friends/NewFriendCells.h"
#include "friends/NewFriendForOneView.h"
#include "friends/NewFriendRowLayout.h"
#include "friends/NewFriendSQL.h"
#include "friends/NewFriendViewController.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/UrlOpener.h"
#include "platform/View.h"
#include "text/MLEmojiLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using friendstest::FriendsFixture;

QVariant feedReply(const char *text)
{
    // Text that does not parse, and a bare null, give an invalid QVariant, so the view can be
    // handed something that is no map at all.
    return QJsonDocument::fromJson(QByteArray(text)).toVariant();
}

// Every text is 20 high per 10 characters begun.
newfriendrows::Measured feedStubMeasure(const QString &text, int, int, int, bool)
{
    // Adding 9 before the whole-number division rounds up: 25 characters give 34 / 10 = 3 rows and
    // so 60, and 11 give 2 rows and so 40. No layout is returned, just the height.
    return {nullptr, text.isEmpty() ? 0.0 : 20.0 * ((text.size() + 9) / 10)};
}

// Sets the composed line directly, so the heights do not depend on the parser. A fileType of 1
// makes it a voice comment.
FriendMsgNewEntityPtr commentOf(const QString &line, int fileType)
{
    auto c = std::make_shared<FriendMsgNewEntity>();
    c->sayHtml = line;
    c->fileType = fileType;
    return c;
}

TEST(FeedRowLayout, HeightsByTheRule)
{
    // A row is 65 plus its text, which counts at least 30 once there is one. The last case adds up
    // to 30 + 65 for the post, 20 + 6 and 40 + 6 for its comments and 5 below them, 172 in all.
    // The voice comment's 40 characters would measure 80, but a voice has a fixed 36.
    const struct {
        const char *label;
        QString say;
        int itemTp;
        std::optional<QString> goodHtml; // likes present
        QList<QPair<QString, int>> comments;
        qreal height;
    } cases[] = {
        {"text without likes or comments", QString(25, 'x'), 1, std::nullopt, {}, 60 + 65},
        {"short text is 30 high", QStringLiteral("hi"), 1, std::nullopt, {}, 30 + 65},
        {"no text", QString(), 1, std::nullopt, {}, 65},
        {"pictures are 90 higher", QStringLiteral("hi"), 2, std::nullopt, {}, 30 + 65 + 90},
        {"a card is 78 higher", QStringLiteral("hi"), 3, std::nullopt, {}, 30 + 65 + 78},
        {"likes with an empty line still add 12", QStringLiteral("hi"), 1, QString(), {}, 30 + 65 + 12},
        {"likes line of two rows", QStringLiteral("hi"), 1, QString(15, 'n'), {}, 30 + 65 + 12 + 40},
        {"a voice comment adds 36", QStringLiteral("hi"), 1, std::nullopt, {{QString(40, 'v'), 1}}, 30 + 65 + 36 + 5},
        {"text comments", QStringLiteral("hi"), 1, std::nullopt, {{QStringLiteral("a: b"), 0}, {QString(11, 'c'), 0}},
         30 + 65 + (20 + 6) + (40 + 6) + 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FriendMsgNewEntity post;
        post.say = c.say;
        post.itemTp = c.itemTp;
        // Likes that are present with an empty line differ from no likes: the first still adds 12.
        // The optional keeps the two cases apart.
        if (c.goodHtml) {
            post.goodArray = FriendMsgNewEntityList{std::make_shared<FriendMsgNewEntity>()};
            post.goodHtml = *c.goodHtml;
        }
        // With no comments the list stays unset, as it does for a record read from the store.
        if (!c.comments.isEmpty()) {
            post.commentArray = FriendMsgNewEntityList();
            for (const auto &[line, type] : c.comments)
                post.commentArray->append(commentOf(line, type));
        }
        EXPECT_EQ(newfriendrows::rowHeight(post, &feedStubMeasure), c.height);
        // The height is also kept in the record, which is what lets the next measure skip the
        // work.
        EXPECT_EQ(post.rowHeight, c.height);
        // Measured once: a later measure keeps the height even when the text changed.
        post.say = QString(100, 'z');
        // The new text alone would measure 200, so an unchanged height shows that the stored one
        // was used. A change to a measured record does not move its row by itself.
        EXPECT_EQ(newfriendrows::rowHeight(post, &feedStubMeasure), c.height);
    }
}

TEST(FeedRowLayout, WhichPicturesShow)
{
    // At most three pictures show, and the count appears from three on. Both follow the large
    // addresses.
    const struct {
        int urls;
        int shown;
        bool count;
    } cases[] = {{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 3, true}, {4, 3, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.urls);
        FriendMsgNewEntity post;
        post.itemTp = 2;
        for (int i = 0; i < c.urls; ++i)
            post.imageMaxUrlArray << QStringLiteral("x%1").arg(i);
        // One thumbnail more than large addresses tells the two lists apart: with two large ones,
        // two pictures show while the count text says three.
        post.imageMinUrlArray = post.imageMaxUrlArray;
        post.imageMinUrlArray << QStringLiteral("extra");
        const newfriendrows::PictureSlots picks = newfriendrows::pictureSlots(post);
        EXPECT_EQ(picks.shown, c.shown);
        EXPECT_EQ(picks.countShown, c.count);
        // Counted on the thumbnails.
        EXPECT_EQ(picks.countText, QStringLiteral("共%1张").arg(c.urls + 1));
    }
    // A stock post has no picture addresses, yet one picture shows. Whether it names a stock is a
    // separate question, answered from its params.
    FriendMsgNewEntity stock;
    stock.itemTp = 2;
    stock.msgType = QStringLiteral("ds");
    stock.params = QStringLiteral("{oops");
    EXPECT_EQ(newfriendrows::pictureSlots(stock).shown, 1);
    EXPECT_FALSE(newfriendrows::stockOfPost(stock));
    // An empty stockName falls back to the key in small letters, so the name is found under either
    // spelling.
    stock.params = QStringLiteral(R"({"fullcode":"sz000001","stockName":"","stockname":"平安银行"})");
    ASSERT_TRUE(newfriendrows::stockOfPost(stock));
    EXPECT_EQ(newfriendrows::stockOfPost(stock)->stockName, QStringLiteral("平安银行"));
}

// A view that counts the store transactions it opens.
class SpyFeedView : public NewFriendBaseView {
public:
    using NewFriendBaseView::NewFriendBaseView;
    int transactions = 0;

protected:
    // Counts and then passes the call on, so the transaction is really opened and the store
    // behaves as it does without the spy.
    bool beginStoreTransaction() override
    {
        ++transactions;
        return NewFriendBaseView::beginStoreTransaction();
    }
};

class FeedViewTest : public feedtest::FeedFixture {};

TEST_F(FeedViewTest, ShowsTheStoreThenRefreshesFromTheStandin)
{
    // An account without friends would give an empty id here, so this is checked before a post is
    // stored under it.
    const QString friendId = accounts->social().friendsOf(demo).value(0);
    ASSERT_FALSE(friendId.isEmpty());
    NewFriendSQL::insertFrMsgInfoWithUserId(demo, storedPost(QStringLiteral("s1"), friendId, QStringLiteral("20200101080000")));
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    // Cleared after the view is up and before it appears, so a request found later belongs to this
    // test's refresh.
    standin().clearRequestLog();
    view->viewDidApper();
    // The stored post at once; with a list that is not empty no refresh starts by itself.
    ASSERT_EQ(view->posts().size(), 1);
    EXPECT_EQ(view->posts().first()->msgId, "s1");
    EXPECT_FALSE(view->isRefreshing());
    // Starts the refresh as a pull would, without a drag.
    view->didNoDragForLoading();
    ASSERT_TRUE(refreshed(view));
    // The refresh asks from the time of the newest listed post, here the stored one.
    EXPECT_EQ(lastCursor("findMyFriendsCircleList"), "20200101080000");
    EXPECT_EQ(standin().lastRequest(QStringLiteral("findMyFriendsCircleList")).field(QStringLiteral("reqCode")), "0");
    // The reply had entries: the list is read back from the store, newest first, at most 20.
    ASSERT_GT(view->posts().size(), 1);
    EXPECT_LE(view->posts().size(), 20);
    // The times are digit strings of one length, so comparing them as texts compares them as
    // times.
    EXPECT_GE(view->posts().first()->createTime, view->posts().last()->createTime);
    // The first count the host hears is that of the refreshed list. Showing the single stored post
    // had reported nothing.
    EXPECT_EQ(host->counts.value(0), view->posts().size());
    qmxtest::screenshot(host, QStringLiteral("feed_view_refreshed"));
}

TEST_F(FeedViewTest, RefreshCursorsReplacingAndKeeping)
{
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    standin().clearRequestLog();
    view->viewDidApper(); // an empty list refreshes by itself, from "0"
    ASSERT_TRUE(refreshed(view));
    EXPECT_EQ(lastCursor("findMyFriendsCircleList"), "0");
    // The 20 newest the server sent, less the own post that waits unpublished.
    ASSERT_GE(view->posts().size(), 15);
    ASSERT_LE(view->posts().size(), 20);
    // A page more, older than the last post.
    const QString last = view->posts().last()->createTime;
    // The cursor is the last post's time, copied beforehand because the list grows when the page
    // arrives.
    view->requestFooterData();
    ASSERT_TRUE(qmxtest::waitFor([view] { return !view->isLoadingMore(); }, 5000));
    EXPECT_EQ(lastCursor("findMyFriendsCircleMoreList"), last);
    const qsizetype paged = view->posts().size();
    // Load-more appends to the list, so it may pass the 20 that a read from the store returns.
    ASSERT_GT(paged, 20);
    ASSERT_GT(paged, view->posts().size() - 1);
    // A refresh with nothing new keeps the pages; one with entries drops them.
    view->headerHttpFinish(feedReply(R"({"circleList":[],"hasSendCount":4})"));
    EXPECT_EQ(view->posts().size(), paged);
    // The count of new posts is taken from the reply even when it holds no entries.
    EXPECT_EQ(view->hasSendCount(), 4);
    // One like counts as an entry, even for a post that is not listed. The list is then read from
    // the store again, which cuts it back to 20, and the missing hasSendCount sets the count to 0.
    view->headerHttpFinish(feedReply(R"({"delCircleList":[]  ,"goodList":[{"goodId":"g","msgId":"x","userId":"1"}]})"));
    EXPECT_EQ(view->posts().size(), 20);
    EXPECT_EQ(view->hasSendCount(), 0);
}

TEST_F(FeedViewTest, DeletionsByNumberAndTheTransactionThreshold)
{
    auto *view = hostedView<SpyFeedView>(NewFriendBaseView::FriendsOnly);
    // Numbers the posts from 100 and gives them rising times: the eighth gets "20240101000007".
    // The extra text is pasted in right after the list, so it has to begin with its own comma.
    const auto reply = [](int posts, const QString &extra) {
        QStringList list;
        for (int i = 0; i < posts; ++i)
            list << QStringLiteral(R"({"msgId":"%1","userId":"77","createTime":"2024010100%2","isSend":1})")
                        .arg(100 + i)
                        .arg(i % 60, 4, 10, QLatin1Char('0'));
        return QJsonDocument::fromJson(QStringLiteral(R"({"circleList":[%1]%2})").arg(list.join(','), extra).toUtf8()).toVariant();
    };
    // The return value is the number of entries, and 29 of them are written without a transaction.
    EXPECT_EQ(view->parserJsonForAllTag(reply(29, QString())), 29);
    EXPECT_EQ(view->transactions, 0);
    // The deletion counts as an entry as well: 29 posts and 1 deletion make 30, which is where the
    // transaction starts. The id to delete is a JSON number, while the post carried it as text.
    EXPECT_EQ(view->parserJsonForAllTag(reply(29, QStringLiteral(R"(,"delCircleList":[100])"))), 30);
    EXPECT_EQ(view->transactions, 1);
    // The limit lies above the 29 posts written. Post 100 is the oldest, so a limit of 20 would
    // hide it whether it was deleted or not.
    const NewFriendSQL::Result r = NewFriendSQL::queryFrMsgForFriendWithUserId(demo, QStringLiteral("50"));
    ASSERT_TRUE(r.infos);
    QStringList ids;
    for (const auto &p : *r.infos)
        ids << p->msgId;
    EXPECT_FALSE(ids.contains("100"));
    EXPECT_TRUE(ids.contains("101"));
    // A friends-only refresh marks the whole feed's badge to be cleared, even without entries.
    QMXCache::shareQMXCache().setCache({});
    // The cache was emptied just before, so a flag found afterwards was set by this call.
    view->parserJsonForAllTag(feedReply("{}"));
    EXPECT_TRUE(host->getValueFromModelDictionary(NewFriendBaseView::FriendNewMsgParam,
                                                  NewFriendBaseView::FriendNewMsgParamForCleanNew)
                    .toBool());
}

TEST_F(FeedViewTest, CleanNewBadgeAndRefreshHeader)
{
    NewFriendSQL::insertFrMsgInfoWithUserId(demo, storedPost(QStringLiteral("s1"), demo, QStringLiteral("20200101080000")));
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    standin().clearRequestLog();
    // Gives the view its badge count straight from a reply, with no request to wait for.
    view->headerHttpFinish(feedReply(R"({"hasSendCount":3})"));
    ASSERT_EQ(view->hasSendCount(), 3);
    // Both values are left for the view before it appears, as another screen would leave them;
    // viewDidApper reads and removes them.
    host->putValueToParamDictionary(NewFriendBaseView::FriendNewMsgParam, true, NewFriendBaseView::FriendNewMsgParamForCleanNew);
    host->putValueToParamDictionary(NewFriendBaseView::RefreshHeader, false, NewFriendBaseView::RefreshHeader);
    view->viewDidApper();
    EXPECT_EQ(view->hasSendCount(), 0);
    // An invalid value means the flag is gone, so the next appearance does not clear the badge
    // again.
    EXPECT_FALSE(host->getValueFromModelDictionary(NewFriendBaseView::FriendNewMsgParam,
                                                   NewFriendBaseView::FriendNewMsgParamForCleanNew)
                     .isValid());
    // "RefreshHeader" false with rows: removed, no refresh.
    EXPECT_FALSE(host->getValueFromModelDictionary(NewFriendBaseView::RefreshHeader, NewFriendBaseView::RefreshHeader).isValid());
    EXPECT_FALSE(view->isRefreshing());
    // Leaves time for a request that starts late, so an empty log means that none was sent.
    qmxtest::wait(100);
    EXPECT_TRUE(standin().lastRequest(QStringLiteral("findMyFriendsCircleList")).operation.isEmpty());
    // With true, the view refreshes although it has rows, which it would not do by itself.
    host->putValueToParamDictionary(NewFriendBaseView::RefreshHeader, true, NewFriendBaseView::RefreshHeader);
    view->viewDidApper();
    ASSERT_TRUE(refreshed(view));
}

TEST_F(FeedViewTest, LoadMoreEndsAndFailuresKeepTheFeed)
{
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    // Nothing listed: nothing is asked for.
    standin().clearRequestLog();
    // With no last post there is no cursor, so the call ends without a request and without the
    // loading state.
    view->requestFooterData();
    EXPECT_FALSE(view->isLoadingMore());
    EXPECT_TRUE(standin().lastRequest(QStringLiteral("findMyFriendsCircleMoreList")).operation.isEmpty());
    NewFriendSQL::insertFrMsgInfoWithUserId(demo, storedPost(QStringLiteral("s1"), demo, QStringLiteral("20200101080000")));
    // Reads the store directly instead of through viewDidApper, so no refresh can start alongside.
    view->loadSQLMessageDataWithCreateTime();
    ASSERT_EQ(view->posts().size(), 1);
    view->moreListFinish(feedReply(R"({"circleList":[]})"));
    EXPECT_EQ(toastText(), NewFriendBaseView::NoMoreText);
    // A load-more that repeats a listed post lists it once.
    view->moreListFinish(feedReply(R"({"circleList":[{"msgId":"s1","userId":"9"},{"msgId":"s0","userId":"9"}]})"));
    // The repeated s1 is recognised by its number and s0 is appended, which makes two.
    EXPECT_EQ(view->posts().size(), 2);
    // Refused connections: the failure toast, the stored feed stays.
    pointBaseUrlsAt(1);
    view->didNoDragForLoading();
    ASSERT_TRUE(qmxtest::waitFor([&] { return toastText() == QStringLiteral("获取数据失败，网络不给力!"); }, 5000));
    // The refresh and the pull-down band have separate flags; both must have ended before the next
    // request is tried.
    ASSERT_TRUE(qmxtest::waitFor([view] { return !view->isRefreshing() && !view->tvFriend()->bRDLoading; }, 5000));
    EXPECT_EQ(view->posts().size(), 2);
    view->requestFooterData();
    ASSERT_TRUE(qmxtest::waitFor([view] { return !view->isLoadingMore(); }, 5000));
    // A failed load-more leaves the list alone and keeps the footer, so loading more stays on
    // offer.
    EXPECT_EQ(view->posts().size(), 2);
    EXPECT_TRUE(view->tvFriend()->footerView() != nullptr);
}

TEST_F(FeedViewTest, BadRepliesChangeNothingAndCrashNothing)
{
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    // Wrong types at each level: no map at all, lists that are null, texts or maps, and entries
    // that are no objects.
    const char *replies[] = {
        R"(null)",
        R"([1,2])",
        R"({"circleList":null,"goodList":{},"reviewList":"x","delGoodList":[1,"a",null],"delReviewList":[[]],"delCircleList":{"a":1}})",
        R"({"circleList":[1,"x",null,[]]})",
    };
    // Both finish methods get the same reply, since refresh and load-more have to skip such input
    // alike.
    for (const char *r : replies) {
        SCOPED_TRACE(r);
        view->headerHttpFinish(feedReply(r));
        view->moreListFinish(feedReply(r));
        EXPECT_TRUE(view->posts().isEmpty());
    }
    // Texts where numbers belong, "params" and "content" that are no JSON.
    view->headerHttpFinish(feedReply(
        R"({"circleList":[{"msgId":"p1","userId":"5","isVip":"1","itemTp":"2","msgLevel":"x","msgType":"ds","params":"{no","content":"{no","createTime":"20240101000000","isSend":"1"}]})"));
    // A post is kept even when some of its fields cannot be read; the texts that do hold numbers
    // are converted.
    ASSERT_EQ(view->posts().size(), 1);
    EXPECT_EQ(view->posts().first()->itemTp, 2);
    QCoreApplication::processEvents();
    // Posts are in section 1, below the header row in section 0. A picture post without text is 65
    // + 90 = 155 high, so more than 150 means that the picture still has its room.
    EXPECT_GT(view->heightForRowAtIndexPath(view->tableView(), ui::IndexPath(1, 0)), 150);
    // Its picture does nothing when tapped: no stock in the params.
    ui::TableViewCell *cell = view->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, 0));
    ASSERT_TRUE(cell);
    // Passes the picture's button as a tap would. Without a readable stock there is no screen to
    // open, so the host stays on top.
    view->showImageMore(ui::viewWithTag(cell->contentView(), newfriendcells::PictureButton1));
    EXPECT_EQ(topName(), "FeedHost");
}

TEST_F(FeedViewTest, LinksOpenWhatTheyName)
{
    // The services take ownership of the opener; the plain pointer is kept to read what was
    // opened.
    auto opener = std::make_unique<platform::TestUrlOpener>();
    platform::TestUrlOpener *urls = opener.get();
    platform::Services::setUrlOpener(std::move(opener));
    // Plain screens registered under the two names are enough to see which one a link opens. The
    // fixture removes both names when the test ends.
    for (const char *name : {"StockViewController", "IndexViewController"})
        ui::ScreenRegistry::instance().add(QString::fromLatin1(name), [name] {
            auto *screen = new FriendsTestScreen;
            screen->setObjectName(QString::fromLatin1(name));
            return static_cast<ui::ViewController *>(screen);
        });
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    // Builds the map a label sends for a tapped link, with the same text as detail and as link.
    const auto link = [view](int type, const QString &detail) {
        view->linkSelected(nullptr, {{QStringLiteral("ClickLinkType"), type}, {QStringLiteral("ClickDetail"), detail},
                                     {QStringLiteral("ClickLink"), detail}});
    };
    const struct {
        const char *link;
        const char *opened; // "" nothing
    } web[] = {{"www.sse.com.cn", "http://www.sse.com.cn"},
               {"https://example.com/a", "https://example.com/a"},
               {"javascript:alert(1)", ""},
               {"file:///etc/passwd", ""}};
    for (const auto &c : web) {
        SCOPED_TRACE(c.link);
        // Emptied for each case, so the first entry is this link's. With nothing opened, the
        // default address reads as an empty text and matches the empty expectation.
        urls->clear();
        link(MLEmojiLabel::Url, QString::fromLatin1(c.link));
        EXPECT_EQ(urls->opened().value(0).toString(), QString::fromLatin1(c.opened));
    }
    // A stock mention in capitals of an index opens the index screen at its place.
    link(MLEmojiLabel::Fullcode, QStringLiteral("SH000001"));
    EXPECT_EQ(topName(), "IndexViewController");
    // The index screen is told its place in the list of indexes, not a code; SH000001 is at place
    // 0.
    EXPECT_EQ(host->getValueFromModelDictionary("IndexStockModel", "quotationStockIndex").toString(), "0");
    // Back to the host before the next link, or the top screen could still be the one just opened.
    // The same is done after each stock link.
    nav()->popViewController(false);
    nav()->finishTransition();
    link(MLEmojiLabel::Fullcode, QStringLiteral("SZ000002"));
    EXPECT_EQ(topName(), "StockViewController");
    // The code is handed over in small letters, whatever the mention used.
    EXPECT_EQ(host->getValueFromModelDictionary("QuotationStock", "fullcode").toString(), "sz000002");
    nav()->popViewController(false);
    nav()->finishTransition();
    // A digit run that is one stock's code opens it; another offers a call.
    link(MLEmojiLabel::PhoneNumber, QStringLiteral("600000"));
    // The six digits carry no market, so the match also supplies the prefix: 600000 becomes
    // sh600000.
    EXPECT_EQ(topName(), "StockViewController");
    EXPECT_EQ(host->getValueFromModelDictionary("QuotationStock", "fullcode").toString(), "sh600000");
    nav()->popViewController(false);
    nav()->finishTransition();
    urls->clear();
    link(MLEmojiLabel::PhoneNumber, QStringLiteral("13912345678"));
    ui::AlertView *alert = nullptr;
    // Waits for the alert and keeps a pointer to it for the checks below.
    ASSERT_TRUE(qmxtest::waitFor([&] {
        alert = qmxtest::findAll<ui::AlertView>(nav()).value(0);
        return alert != nullptr;
    }));
    EXPECT_EQ(alert->title(), QStringLiteral("是否呼叫 13912345678 "));
    // Button 1 confirms the call; the number is dialled through the opener as a "tel:" address.
    qmxtest::tap(alert->buttonAtIndex(1));
    EXPECT_EQ(urls->opened().value(0).toString(), "tel:13912345678");
}

TEST_F(FeedViewTest, CopyingTextsButNotTheHeaderRow)
{
    NewFriendSQL::insertFrMsgInfoWithUserId(demo, storedPost(QStringLiteral("s1"), demo, QStringLiteral("20200101080000")));
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    host->window()->show();
    view->loadSQLMessageDataWithCreateTime();
    qmxtest::wait(200);
    ui::TableViewCell *header = view->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, 0));
    ASSERT_TRUE(header);
    // The header row belongs to no post, so there is nothing to copy and no sheet appears.
    view->copyFromPost(header->contentView());
    EXPECT_TRUE(qmxtest::findAll<ui::ActionSheet>(view).isEmpty());
    ui::TableViewCell *row = view->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, 0));
    ASSERT_TRUE(row);
    // The view is given the text label inside the row and has to find the post from it.
    view->copyFromPost(ui::viewWithTag(row->contentView(), newfriendcells::Say));
    const QList<ui::ActionSheet *> sheets = qmxtest::findAll<ui::ActionSheet>(view);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets.first()->title(), QStringLiteral("复制内容"));
    // Emptied first, so the text found afterwards was put there by this copy.
    QApplication::clipboard()->clear();
    qmxtest::wait(400); // the sheet slides in
    sheets.first()->buttonAtIndex(sheets.first()->firstOtherButtonIndex())->click();
    ASSERT_TRUE(qmxtest::waitFor([] { return QApplication::clipboard()->text() == QStringLiteral("存着的动态"); }));
    EXPECT_EQ(toastText(), NewFriendBaseView::CopiedText);
}

// ---- screens ----------------------------------------------------------------------------------

TEST_F(FeedViewTest, WholeFeedWithItsHeaderAndRows)
{
    // Cleared before the screen opens, because with an empty store the refresh starts by itself on
    // appearing.
    standin().clearRequestLog();
    auto *screen = open<NewFriendViewController>(QStringLiteral("NewFriendViewController"));
    ASSERT_TRUE(screen);
    NewFriendBaseView *view = screen->friendView();
    ASSERT_TRUE(refreshed(view));
    ASSERT_FALSE(view->posts().isEmpty());
    // With posts listed, the empty-feed banner stays hidden.
    EXPECT_FALSE(screen->showView()->isVisible());
    QCoreApplication::processEvents();
    qmxtest::wait(600); // pictures and avatars from the stand-in
    qmxtest::screenshot(screen, QStringLiteral("feed_whole"));
    // Kinds of rows the demo feed holds, scrolled into view one after the other.
    const struct {
        const char *name;
        std::function<bool(const FriendMsgNewEntity &)> is;
    } kinds[] = {
        {"feed_pictures", [](const FriendMsgNewEntity &p) { return p.itemTp == 2 && p.imageMaxUrlArray.size() >= 3; }},
        {"feed_stock_picture", [](const FriendMsgNewEntity &p) { return newfriendrows::isStockPicture(p); }},
        {"feed_card", [](const FriendMsgNewEntity &p) { return p.itemTp == 3; }},
        {"feed_voice_comment", [](const FriendMsgNewEntity &p) {
             // The comments are optional and may be unset, so this is asked before they are
             // searched.
             if (!p.commentArray)
                 return false;
             return std::any_of(p.commentArray->begin(), p.commentArray->end(), [](const auto &c) { return c->fileType == 1; });
         }},
    };
    // Loads four more pages so that the rarer kinds of rows are listed. The wait in between
    // matters, as each page asks from the last post of the one before.
    for (int page = 0; page < 4; ++page) {
        view->requestFooterData();
        ASSERT_TRUE(qmxtest::waitFor([view] { return !view->isLoadingMore(); }, 5000));
    }
    for (const auto &k : kinds) {
        const auto it = std::find_if(view->posts().begin(), view->posts().end(), [&k](const auto &p) { return k.is(*p); });
        // A missing kind fails the test but does not stop it, so the remaining kinds still get
        // their screenshots.
        if (it == view->posts().end()) {
            ADD_FAILURE() << "the demo feed has no " << k.name;
            continue;
        }
        // The place in the list is the row in section 1, where the posts are.
        view->tableView()->scrollToRowAtIndexPath(ui::IndexPath(1, int(it - view->posts().begin())),
                                                  ui::TableView::ScrollPosition::Top, false);
        QCoreApplication::processEvents();
        qmxtest::wait(500);
        qmxtest::screenshot(screen, QString::fromLatin1(k.name));
    }
}

TEST_F(FeedViewTest, EmptyFeedShowsTheBanner)
{
    const std::optional<StandinAccount> lonely = accounts->accountByLogin(QStringLiteral("mb"), AccountStore::NewDemoAccount);
    ASSERT_TRUE(lonely);
    // The fixture's user is replaced too, so whatever uses it afterwards works for the second
    // account.
    demo = signIn(AccountStore::NewDemoAccount);
    standin().clearRequestLog();
    auto *screen = open<NewFriendViewController>(QStringLiteral("NewFriendViewController"));
    ASSERT_TRUE(screen);
    ASSERT_TRUE(refreshed(screen->friendView()));
    // The banner can be judged just for an account without posts, so the test is skipped, not
    // failed, when there are some.
    if (!screen->friendView()->posts().isEmpty())
        GTEST_SKIP() << "the second demo account has posts of its own";
    EXPECT_TRUE(screen->showView()->isVisible());
    qmxtest::wait(800); // the refresh band closes
    qmxtest::screenshot(screen, QStringLiteral("feed_empty_banner"));
    // The banner follows the reported count alone: it goes with 3 and comes back with 0, without
    // another refresh.
    screen->resultCount(3);
    EXPECT_FALSE(screen->showView()->isVisible());
    screen->resultCount(0);
    EXPECT_TRUE(screen->showView()->isVisible());
}

TEST_F(FeedViewTest, OneUsersFeedReadsAndRemovesItsParameters)
{
    const QString friendId = accounts->social().friendsOf(demo).value(0);
    const QString friendName = accounts->account(friendId)->name;
    // Id and name travel together in one map and have to be in place before the screen opens,
    // since it reads them while opening.
    QMXCache::shareQMXCache().putCacheValue(QVariantMap{{NewFriendBaseView::FriendNewMsgParamForUserId, friendId},
                                                        {NewFriendBaseView::FriendNewMsgParamForUserName, friendName}},
                                            NewFriendBaseView::FriendNewMsgParam);
    standin().clearRequestLog();
    auto *screen = open<NewFriendForSomeBodySayViewController>(QStringLiteral("NewFriendForSomeBodySayViewController"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->friendView()->userId(), friendId);
    EXPECT_EQ(screen->lbName()->text(), friendName);
    // Both values are gone once read, so a screen opened later does not take over this user.
    EXPECT_FALSE(screen->getValueFromModelDictionary(NewFriendBaseView::FriendNewMsgParam,
                                                     NewFriendBaseView::FriendNewMsgParamForUserId)
                     .isValid());
    EXPECT_FALSE(screen->getValueFromModelDictionary(NewFriendBaseView::FriendNewMsgParam,
                                                     NewFriendBaseView::FriendNewMsgParamForUserName)
                     .isValid());
    ASSERT_TRUE(refreshed(screen->friendView()));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("findMyFriendsCircleList")).field(QStringLiteral("reqCode")), "2");
    ASSERT_FALSE(screen->friendView()->posts().isEmpty());
    // The demo user's other friends have posts in the whole feed, so the author of every listed
    // post is checked.
    for (const auto &p : screen->friendView()->posts())
        EXPECT_EQ(p->userId, friendId);
    qmxtest::wait(500);
    qmxtest::screenshot(screen, QStringLiteral("feed_one_user"));
}

TEST_F(FeedViewTest, OnePostByANumericIdAndWithoutOne)
{
    const QString friendId = accounts->social().friendsOf(demo).value(0);
    const auto now = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(8 * 3600));
    const QList<FriendsCircleStandin::Post> posts = circle->postsOf(friendId, now);
    // An unpublished post would not do as the one to look up, so the first sent one is taken.
    const auto published = std::find_if(posts.begin(), posts.end(), [](const auto &p) { return p.isSend; });
    ASSERT_NE(published, posts.end());
    // The id as a JSON number.
    QMXCache::shareQMXCache().putCacheValue(
        QVariantMap{{QStringLiteral("msg_params"), QStringLiteral(R"({"msgId":%1})").arg(published->msgId)}},
        QStringLiteral("msg_params"));
    standin().clearRequestLog();
    auto *screen = open<NewFriendForOneViewController>(QStringLiteral("NewFriendForOneViewController"));
    ASSERT_TRUE(screen);
    // The JSON number arrives as text, the form in which ids are compared.
    EXPECT_EQ(screen->friendView()->msgId(), published->msgId);

    // This screen asks with an operation of its own, so the wait has to name it instead of the
    // list's.
    ASSERT_TRUE(refreshed(screen->friendView(), QStringLiteral("findFriendsCircleByMsgId")));
    ASSERT_EQ(screen->friendView()->posts().size(), 1);
    EXPECT_EQ(screen->friendView()->posts().first()->msgId, published->msgId);
    // Nothing of it is stored.
    EXPECT_TRUE(NewFriendSQL::queryFrMsgWithUserId(demo, QStringLiteral("20")).infos.value_or(FriendMsgNewEntityList()).isEmpty());
    qmxtest::wait(500);
    qmxtest::screenshot(screen, QStringLiteral("feed_one_post"));
    nav()->popViewController(false);
    nav()->finishTransition();
    standin().clearRequestLog();
    // The parameter is not set again, and the first screen has used it up, so this one opens
    // without an id.
    auto *empty = open<NewFriendForOneViewController>(QStringLiteral("NewFriendForOneViewController"));
    ASSERT_TRUE(empty);
    // Gives a request that should not be sent time to reach the log before it is checked.
    qmxtest::wait(200);
    EXPECT_TRUE(standin().lastRequest(QStringLiteral("findFriendsCircleByMsgId")).operation.isEmpty());
    EXPECT_TRUE(empty->friendView()->posts().isEmpty());
}

} // namespace
