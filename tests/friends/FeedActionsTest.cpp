// Acting in the friends' feed against the in-process stand-in: likes and unlikes with the row
// measured again, comments by text and voice, replies, the comment sheets by whose comment and
// post it is, deleting comments and posts, requests that keep their own post while the user taps
// another; and the cards of shared items with their checks and the update alert. Screenshots of
// the comment bar, the "删除或回复" sheet and the update alert.
#include "FeedFixture.h"

#include "MessageCentreStandin.h"

#include "core/CommonUtil.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXAppInfo.h"
#include "core/QMXNavigationController.h"
#include "friends/NewFriendCells.h"
#include "platform/ActionSheet.h"
#include "platform/AlertView.h"
#include "platform/UrlOpener.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/MLEmojiLabelClickView.h"
#include "text/SendMsgAndFaceView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QPushButton>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Parses raw JSON so that the cases can hand the finish handlers any shape a server might send. A
// null stays in the map under its key, which differs from a missing key, and an array arrives as a
// list.
QVariant actionReply(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).toVariant();
}

class FeedActionsTest : public feedtest::FeedFixture {
protected:
    void prepareStandin(StandinServer &server) override
    {
        // The base answers come first and the message centre is added to the same server with the
        // same accounts and market, so the feed and the card checks work on one set of demo data.
        FeedFixture::prepareStandin(server);
        // The participation checks of the cards.
        installMessageCentreStandin(server, accounts, market);
    }

    void SetUp() override
    {
        FeedFixture::SetUp();
        // A fatal failure in the base SetUp() only returns from that function. Without this check
        // the next line would go on to use accounts that may not have been set up.
        ASSERT_FALSE(HasFatalFailure());
        demoName = accounts->account(demo)->name;
        // The signed-in record carries the name, as after a real sign-in.
        Session::current().user()->name = demoName;
        for (const QString &name : Targets)
            ui::ScreenRegistry::instance().add(name, [name] {
                // Stands for the real screen. Its object name is the registered name, which is how
                // the tests tell which screen was opened. The name is captured by value because
                // the factory outlives this loop.
                auto *screen = new FriendsTestScreen;
                screen->setObjectName(name);
                return static_cast<ui::ViewController *>(screen);
            });
    }

    void TearDown() override
    {
        // The registry is shared by the whole process, so entries left behind would be found by
        // later tests.
        for (const QString &name : Targets)
            ui::ScreenRegistry::instance().remove(name);
        FeedFixture::TearDown();
    }

    // The whole feed, refreshed from the stand-in.
    NewFriendBaseView *refreshedFeed()
    {
        NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
        // Cleared before the view appears, so the log holds the requests of this refresh and what
        // follows it, and lastRequest() cannot return something older.
        standin().clearRequestLog();
        view->viewDidApper();
        // EXPECT is used because a fatal ASSERT needs a function returning void; the view is
        // returned even after a failed refresh.
        EXPECT_TRUE(refreshed(view));
        QCoreApplication::processEvents();
        return view;
    }

    // The first post that `pick` accepts, scrolled into view; -1 when none.
    int rowWhere(NewFriendBaseView *view, const std::function<bool(const FriendMsgNewEntity &)> &pick)
    {
        for (int row = 0; row < view->posts().size(); ++row)
            if (pick(*view->posts().at(row))) {
                // Posts are section 1 of the table, and the row equals the index in posts().
                // Scrolling there gives the row a cell, which control() needs; the events
                // processed next let the table lay it out.
                view->tableView()->scrollToRowAtIndexPath(ui::IndexPath(1, row), ui::TableView::ScrollPosition::Top, false);
                QCoreApplication::processEvents();
                return row;
            }
        return -1;
    }

    // Returns null when the row has no cell at the moment, so callers scroll with rowWhere()
    // first. Look the control up again after a redraw or scroll, as the cell may be a different
    // one by then.
    QWidget *control(NewFriendBaseView *view, int row, int tag)
    {
        ui::TableViewCell *cell = view->tableView()->cellForRowAtIndexPath(ui::IndexPath(1, row));
        return cell ? ui::viewWithTag(cell->contentView(), tag) : nullptr;
    }

    template <class T>
    T *waitForOverlay()
    {
        // Takes the first overlay of the type and stays null when the wait runs out. An older
        // overlay of the same type would be found at once, so tests that open several call
        // closeOverlays() in between.
        T *found = nullptr;
        qmxtest::waitFor([&] {
            found = qmxtest::findAll<T>(nav()->window()).value(0);
            return found != nullptr;
        });
        return found;
    }

    // Deletes the overlays outright, so the next search cannot come across one that is still
    // closing.
    void closeOverlays()
    {
        for (auto *s : qmxtest::findAll<ui::ActionSheet>(nav()->window()))
            delete s;
        for (auto *a : qmxtest::findAll<ui::AlertView>(nav()->window()))
            delete a;
    }

    void dropToast()
    {
        // Needed before a case that expects the same text as the one before it, or no toast, since
        // an old toast would otherwise answer for the new one.
        if (ui::Toast *t = ui::Toast::current(nav()))
            delete t;
    }

    bool toastIs(const QString &text, int ms = 8000)
    {
        // Polls until the whole text matches, which also makes it the way to wait for a request's
        // reply to be handled.
        return qmxtest::waitFor([&] { return toastText() == text; }, ms);
    }

    // A post that exists only in the test: it is not in the view's list, nor in the store unless a
    // test inserts it. The finish handlers take the post as an argument, so they can be tried on
    // it without a refresh.
    static FriendMsgNewEntityPtr memoryPost(const QString &id, const QString &author)
    {
        auto post = std::make_shared<FriendMsgNewEntity>();
        post->msgId = id;
        post->userId = author;
        post->isSend = true;
        post->say = QStringLiteral("一条动态");
        post->createTime = QStringLiteral("20240101080000");
        return post;
    }

    // The msgId ties the comment to its post. The author is free to choose, and it decides which
    // sheet a click opens.
    static FriendMsgNewEntityPtr memoryComment(const QString &id, const QString &msgId, const QString &author,
                                               const QString &name)
    {
        auto c = std::make_shared<FriendMsgNewEntity>();
        c->reviewId = id;
        c->msgId = msgId;
        c->userId = author;
        c->name = name;
        c->say = QStringLiteral("评论一句");
        return c;
    }

    // SetUp() and TearDown() both walk this list, so a name added here is registered and removed
    // together. A card that should open a screen needs its name here to find a target.
    static inline const QStringList Targets = {
        QStringLiteral("PickDetailViewController"), QStringLiteral("PickDetailToPartViewController"),
        QStringLiteral("MsgStockOppViewController"), QStringLiteral("StockTalkSubscriberInfo"),
        QStringLiteral("StockTalkInfoController"),  QStringLiteral("QAndARoomViewController"),
        QStringLiteral("KlinearenaResult"),         QStringLiteral("KlinearenaMain"),
        QStringLiteral("ChatIndexViewController")};

    // Read from the demo account in SetUp() and compared with the name on new likes and comments.
    QString demoName;
};

// Likes a post through its button and takes the like back, checking at both steps the request, the
// post object, the row height and the store.
TEST_F(FeedActionsTest, LikeThenUnlikeRedrawTheRowAtItsNewHeight)
{
    NewFriendBaseView *view = refreshedFeed();
    const int row = rowWhere(view, [&](const FriendMsgNewEntity &p) {
        // The post must have no likes at all: then the first like found later is the demo user's
        // own, and the likes line is new, which is what makes the row taller.
        return p.userId != demo && !p.iSelectGood && (!p.goodArray || p.goodArray->isEmpty());
    });
    ASSERT_GE(row, 0);
    const FriendMsgNewEntityPtr post = view->posts().at(row);
    const qreal before = view->heightForRowAtIndexPath(view->tableView(), ui::IndexPath(1, row));

    qmxtest::tap(control(view, row, newfriendcells::GoodButton));
    ASSERT_TRUE(toastIs(QStringLiteral("添加赞成功...")));
    // The toast came first, so the reply has been handled and the log holds the request.
    EXPECT_EQ(standin().lastRequest(QStringLiteral("addGood")).field(QStringLiteral("msgId")), post->msgId);
    EXPECT_TRUE(post->iSelectGood);
    ASSERT_TRUE(post->goodArray && !post->goodArray->isEmpty());
    EXPECT_EQ(post->goodArray->first()->userId, demo);
    EXPECT_EQ(post->goodArray->first()->name, demoName);
    const qreal liked = view->heightForRowAtIndexPath(view->tableView(), ui::IndexPath(1, row));
    EXPECT_GT(liked, before);
    // The row was drawn again at its new height, its likes line showing.
    QCoreApplication::processEvents();
    ASSERT_TRUE(control(view, row, newfriendcells::BottomLine));
    // The bottom line is laid out from the height of the row and sits on its last pixel, so a cell
    // still drawn at the old height fails here.
    EXPECT_EQ(control(view, row, newfriendcells::BottomLine)->y(), int(liked) - 1);
    EXPECT_TRUE(control(view, row, newfriendcells::GoodBackground)->isVisible());
    // Kept in the store.
    NewFriendSQL::Result stored = NewFriendSQL::queryFrMsgWithUserId(demo, QStringLiteral("20"));
    ASSERT_TRUE(stored.goods);
    EXPECT_EQ(stored.goods->value(post->msgId).size(), 1);
    // Liking must not leave a post selected, because the selection belongs to the comment bar.
    EXPECT_FALSE(view->selectedPost());

    qmxtest::tap(control(view, row, newfriendcells::GoodButton));
    ASSERT_TRUE(toastIs(QStringLiteral("取消赞成功...")));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("delGood")).field(QStringLiteral("msgId")), post->msgId);
    EXPECT_FALSE(post->iSelectGood);
    // The like was the only one, so its line goes away and the height returns to exactly the value
    // measured at the start.
    EXPECT_EQ(view->heightForRowAtIndexPath(view->tableView(), ui::IndexPath(1, row)), before);
    stored = NewFriendSQL::queryFrMsgWithUserId(demo, QStringLiteral("20"));
    // With its last like gone a post may have no entry, or there may be no map of likes at all;
    // both count as removed.
    EXPECT_TRUE(!stored.goods || stored.goods->value(post->msgId).isEmpty());
    // The stand-in forgot it too: a fresh feed holds no like of the demo account on the post.
    const QVariantMap feed = circle->byMsgId(demo, post->msgId, 1, QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(8 * 3600)));
    for (const QVariant &g : feed.value(QStringLiteral("goodList")).toList())
        EXPECT_NE(g.toMap().value(QStringLiteral("userId")).toString(), demo);
}

// Hands replies straight to the finish handlers, with no request sent. For a like, the object in
// the reply decides; for an unlike, the success flag does.
TEST_F(FeedActionsTest, LikeRepliesThatChangeNothing)
{
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    const struct {
        const char *label;
        QByteArray reply;
        bool liked;
    } likes[] = {
        {"no like in the reply", R"({"success":true})", false},
        {"the like is null", R"({"success":true,"msgInfoFrGood":null})", false},
        {"the like is text", R"({"success":true,"msgInfoFrGood":"x"})", false},
        {"not even an object", R"([1])", false},
        {"success as text, the like counts", R"({"success":"false","msgInfoFrGood":{"goodId":"g9","userId":"1"}})", true},
    };
    for (const auto &c : likes) {
        SCOPED_TRACE(c.label);
        // A new post for each case, so a like added by one cannot carry over to the next.
        const FriendMsgNewEntityPtr post = memoryPost(QStringLiteral("m1"), QStringLiteral("77"));
        view->addGoodFinish(post, actionReply(c.reply));
        EXPECT_EQ(post->goodArray && !post->goodArray->isEmpty(), c.liked);
    }
    const struct {
        const char *label;
        QByteArray reply;
        bool hadLike;
        const char *toast;
        bool likedAfter;
    } unlikes[] = {
        {"no like of mine: nothing shown", R"({"success":true})", false, "", false},
        {"refused", R"({"success":false})", true, "取消赞失败,请重试...", true},
        {"success missing", R"({})", true, "取消赞失败,请重试...", true},
        {"success as text", R"({"success":"true"})", true, "取消赞成功...", false},
    };
    for (const auto &c : unlikes) {
        SCOPED_TRACE(c.label);
        closeOverlays();
        // The first case expects no toast and two later ones expect the same text, so what is
        // showing has to go before each call.
        dropToast();
        const FriendMsgNewEntityPtr post = memoryPost(QStringLiteral("m2"), QStringLiteral("77"));
        if (c.hadLike) {
            auto good = std::make_shared<FriendMsgNewEntity>();
            good->userId = demo;
            good->msgId = post->msgId;
            // Builds the state a successful like leaves behind, which deleteGoodFinish() then has
            // to undo or keep.
            post->addSelfGood(good);
            post->createGoodHtmlString();
        }
        view->deleteGoodFinish(post, actionReply(c.reply));
        EXPECT_EQ(toastText(), QString::fromUtf8(c.toast));
        EXPECT_EQ(post->goodArray && !post->goodArray->isEmpty(), c.likedAfter);
    }
}

// The reply has to find its post through the request and not through the current selection, which
// has moved on to another post by the time it arrives.
TEST_F(FeedActionsTest, ALikeReplyLandsOnItsPostWhateverWasTappedSince)
{
    NewFriendBaseView *view = refreshedFeed();
    const int first = rowWhere(view, [&](const FriendMsgNewEntity &p) { return p.userId != demo && !p.iSelectGood; });
    ASSERT_GE(first, 0);
    const FriendMsgNewEntityPtr liked = view->posts().at(first);
    // A prepared reply that is held back, so the second tap falls between the request and its
    // answer. Its goodId "g1" marks the like and lets the test recognise it on the wrong post.
    standin().setReply(QStringLiteral("addGood"),
                       QVariantMap{{QStringLiteral("success"), true},
                                   {QStringLiteral("msgInfoFrGood"),
                                    QVariantMap{{QStringLiteral("goodId"), QStringLiteral("g1")},
                                                {QStringLiteral("msgId"), liked->msgId},
                                                {QStringLiteral("userId"), demo}}}},
                       200, 400);
    view->goodBtnAction(control(view, first, newfriendcells::GoodButton));
    // This scrolls the table, so the second button is looked up afterwards.
    const int second = rowWhere(view, [&](const FriendMsgNewEntity &p) { return p.msgId != liked->msgId; });
    ASSERT_GE(second, 0);
    const FriendMsgNewEntityPtr other = view->posts().at(second);
    view->btnCommentAction(control(view, second, newfriendcells::CommentButton));
    ASSERT_TRUE(toastIs(QStringLiteral("添加赞成功...")));
    EXPECT_TRUE(liked->iSelectGood);
    // The second post may already carry a like of its own from the feed; what it must not have is
    // the one marked "g1".
    EXPECT_FALSE(other->iSelectGood && other->goodArray->first()->goodId == QStringLiteral("g1"));
    // The comment bar still belongs to the post tapped last.
    EXPECT_EQ(view->selectedPost(), other);
}

// Sends three comments on one post, by text, by voice and as a reply, so its comment count rises
// from n to n + 1, n + 2 and n + 3.
TEST_F(FeedActionsTest, CommentsByTextAndVoiceAndAReply)
{
    NewFriendBaseView *view = refreshedFeed();
    const int row = rowWhere(view, [&](const FriendMsgNewEntity &p) {
        // The first comment has to be a friend's under a friend's post, because the last part
        // replies to it and expects no sheet.
        return p.userId != demo && p.commentArray && !p.commentArray->isEmpty()
               && p.commentArray->first()->userId != demo;
    });
    ASSERT_GE(row, 0);
    const FriendMsgNewEntityPtr post = view->posts().at(row);
    const qsizetype comments = post->commentArray->size();

    qmxtest::tap(control(view, row, newfriendcells::CommentButton));
    EXPECT_EQ(view->selectedPost(), post);
    EXPECT_TRUE(view->inputBar()->isVisible());
    EXPECT_EQ(view->inputBar()->textView()->placeHolder(), QStringLiteral("评论："));
    qmxtest::screenshot(host, QStringLiteral("feed_comment_bar"));

    // Over the limit: refused here, nothing sent, the selection kept.
    standin().clearRequestLog();
    // 141 characters against a limit of 140. The check comes before the request, which the empty
    // log below proves, and the selection stays so that the user can shorten the text and send
    // again.
    view->btnSendMsgOnClick(QString(141, QChar(0x4e2d)), false, 141);
    EXPECT_EQ(toastText(), QStringLiteral("您输入的内容超过140个中文汉字..."));
    EXPECT_TRUE(standin().lastRequest(QStringLiteral("addReview")).operation.isEmpty());
    EXPECT_EQ(view->selectedPost(), post);

    view->btnSendMsgOnClick(QStringLiteral("说得对"), false, 3);
    ASSERT_TRUE(toastIs(QStringLiteral("发表评论成功...")));
    StandinRequest sent = standin().lastRequest(QStringLiteral("addReview"));
    EXPECT_EQ(sent.field(QStringLiteral("msgId")), post->msgId);
    EXPECT_EQ(sent.field(QStringLiteral("content")), QStringLiteral("说得对"));
    // Empty for a plain comment; a reply carries the id of the comment's author here.
    EXPECT_EQ(sent.field(QStringLiteral("replyUserId")), QString());
    ASSERT_EQ(post->commentArray->size(), comments + 1);
    EXPECT_EQ(post->commentArray->last()->name, demoName);
    EXPECT_EQ(post->commentArray->last()->userId, demo);
    // A successful send ends the selection, so the bar has to be opened again before the next
    // comment.
    EXPECT_FALSE(view->selectedPost());
    NewFriendSQL::Result stored = NewFriendSQL::queryFrMsgWithUserId(demo, QStringLiteral("20"));
    ASSERT_TRUE(stored.comments);
    // The store holds the comments that came with the feed as well as the new one.
    EXPECT_EQ(stored.comments->value(post->msgId).size(), comments + 1);

    // A voice comment of any length: the file goes up, the comment plays from its address.
    const QString voice = QStringLiteral("feed_voice_test.mp3");
    {
        // The block closes the file at its end, so the bytes are written out before the upload
        // reads it.
        QDir().mkpath(CommonUtil::programPath());
        QFile f(CommonUtil::programPath() + QLatin1Char('/') + voice);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'v'));
    }
    view->btnCommentAction(control(view, row, newfriendcells::CommentButton));
    // For voice the first argument is the file name and the last the length in seconds. 200 is
    // accepted although it is above 140, as that limit counts the characters of a text.
    view->btnSendMsgOnClick(voice, true, 200);
    ASSERT_TRUE(qmxtest::waitFor([&] { return post->commentArray->size() == comments + 2; }, 8000));
    sent = standin().lastRequest(QStringLiteral("addReview"));
    EXPECT_EQ(sent.field(QStringLiteral("type")), QStringLiteral("voice"));
    EXPECT_EQ(sent.field(QStringLiteral("second")), QStringLiteral("200"));
    EXPECT_EQ(post->commentArray->last()->fileType, 1);
    // The address comes with the server's reply and is what the comment is played from, so an
    // empty one would leave it silent.
    EXPECT_FALSE(post->commentArray->last()->fUrl.isEmpty());

    // A friend's comment under a friend's post: the bar opens for a reply at once, no sheet.
    const FriendMsgNewEntityPtr theirs = post->commentArray->first();
    view->commentClicked(post, theirs);
    EXPECT_TRUE(qmxtest::findAll<ui::ActionSheet>(nav()->window()).isEmpty());
    EXPECT_EQ(view->inputBar()->textView()->placeHolder(), QStringLiteral("回复%1：").arg(theirs->name));
    view->btnSendMsgOnClick(QStringLiteral("同意"), false, 2);
    ASSERT_TRUE(qmxtest::waitFor([&] { return post->commentArray->size() == comments + 3; }, 8000));
    // Tells the server whose comment is answered. On the new comment the same person appears as
    // replayName, and the formatted text carries the reply mark.
    EXPECT_EQ(standin().lastRequest(QStringLiteral("addReview")).field(QStringLiteral("replyUserId")), theirs->userId);
    EXPECT_EQ(post->commentArray->last()->replayName, theirs->name);
    EXPECT_TRUE(post->commentArray->last()->sayHtml.contains(QStringLiteral(" 回复 ")));
    EXPECT_FALSE(view->selectedComment());
}

// The success flag picks the toast, and the comment object decides whether something is added. A
// null comment with success true gives the success toast and no new comment, while a good comment
// without the flag is not added.
TEST_F(FeedActionsTest, CommentRepliesOfTheWrongShape)
{
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    const struct {
        const char *label;
        QByteArray reply;
        const char *toast;
        int added;
    } cases[] = {
        {"the comment is null", R"({"success":true,"msgInfoFrReview":null})", "发表评论成功...", 0},
        {"success missing", R"({"msgInfoFrReview":{"reviewId":"r1"}})", "发表评论失败,请重试...", 0},
        {"success as text", R"({"success":"true","msgInfoFrReview":{"reviewId":"r1","content":"<b>x</b>"}})",
         "发表评论成功...", 1},
        {"not an object", R"("ok")", "发表评论失败,请重试...", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        const FriendMsgNewEntityPtr post = memoryPost(QStringLiteral("m3"), QStringLiteral("77"));
        // The second argument is the comment being answered; null means a plain comment.
        view->sendMsgHttpFinish(post, nullptr, actionReply(c.reply));
        // Toasts are not dropped between the cases. Neighbouring cases expect different texts, so
        // a toast left from the one before cannot pass.
        EXPECT_EQ(toastText(), QString::fromUtf8(c.toast));
        EXPECT_EQ(post->commentArray ? post->commentArray->size() : 0, c.added);
    }
}

// The author of the comment is looked at together with the author of the post: my own comment can
// be deleted, a friend's under my post can be deleted or answered, and a friend's under a friend's
// post can only be answered.
TEST_F(FeedActionsTest, SheetsByWhoseCommentAndWhosePost)
{
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    const QString friendId = accounts->social().friendsOf(demo).value(0);
    const struct {
        const char *label;
        QString postAuthor, commentAuthor;
        const char *sheet; // "" none: the bar opens for a reply
        QStringList buttons;
    } cases[] = {
        {"my comment", friendId, demo, "删除评论", {QStringLiteral("删除"), QStringLiteral("取消")}},
        {"a comment under my post", demo, friendId, "删除或回复",
         {QStringLiteral("删除"), QStringLiteral("回复"), QStringLiteral("取消")}},
        {"a friend's comment under a friend's post", friendId, friendId, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        closeOverlays();
        // Puts the bar away, so that a reply opened by an earlier case does not count for this
        // one.
        view->hideMsgView();
        const FriendMsgNewEntityPtr post = memoryPost(QStringLiteral("m4"), c.postAuthor);
        view->commentClicked(post, memoryComment(QStringLiteral("r4"), post->msgId, c.commentAuthor, QStringLiteral("老李")));
        const QList<ui::ActionSheet *> sheets = qmxtest::findAll<ui::ActionSheet>(nav()->window());
        // No sheet is expected: the bar opens with the commenter's name in its placeholder, and
        // the sheet checks below are skipped.
        if (QString::fromUtf8(c.sheet).isEmpty()) {
            EXPECT_TRUE(sheets.isEmpty());
            EXPECT_EQ(view->inputBar()->textView()->placeHolder(), QStringLiteral("回复老李："));
            continue;
        }
        ASSERT_EQ(sheets.size(), 1);
        EXPECT_EQ(sheets.first()->title(), QString::fromUtf8(c.sheet));
        // The tag marks the sheet as the view's own.
        EXPECT_EQ(sheets.first()->tag(), NewFriendBaseView::ActionTag);
        QStringList titles;
        for (int i = 0; i < sheets.first()->numberOfButtons(); ++i)
            titles << sheets.first()->buttonTitleAtIndex(i);
        // The order matters as well as the titles, since a button is identified by its index when
        // it is tapped.
        EXPECT_EQ(titles, c.buttons);
    }
}

TEST_F(FeedActionsTest, DeletingCommentsFromTheSheets)
{
    NewFriendBaseView *view = refreshedFeed();
    // A friend's comment under one of my own posts: delete or reply.
    const int row = rowWhere(view, [&](const FriendMsgNewEntity &p) {
        if (p.userId != demo || !p.commentArray)
            return false;
        for (const auto &c : *p.commentArray)
            if (c->userId != demo && c->fileType != 1)
                return true;
        return false;
    });
    ASSERT_GE(row, 0);
    const FriendMsgNewEntityPtr post = view->posts().at(row);
    MLEmojiLabelClickView *area = qmxtest::findAll<MLEmojiLabelClickView>(control(view, row, newfriendcells::Comments)).value(0);
    ASSERT_TRUE(area);
    // The label carries the id of its comment under this key. It is read before the click, as the
    // row is drawn again once the comment is deleted.
    const QString reviewId = area->getSaveDataWithKey(QStringLiteral("FrMsgComment")).toString();
    view->MLEmojiLabelClickViewOnClick(area);
    auto *sheet = waitForOverlay<ui::ActionSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), QStringLiteral("删除或回复"));
    qmxtest::screenshot(host, QStringLiteral("feed_delete_or_reply_sheet"));
    const qsizetype before = post->commentArray->size();
    qmxtest::tap(sheet->buttonAtIndex(sheet->destructiveButtonIndex()));
    ASSERT_TRUE(toastIs(QStringLiteral("删除评论成功......")));
    const StandinRequest sent = standin().lastRequest(QStringLiteral("delReview"));
    EXPECT_EQ(sent.field(QStringLiteral("reviewId")), reviewId);
    EXPECT_EQ(sent.field(QStringLiteral("msgId")), post->msgId);
    EXPECT_EQ(post->commentArray->size(), before - 1);
    NewFriendSQL::Result stored = NewFriendSQL::queryFrMsgWithUserId(demo, QStringLiteral("20"));
    // A store without any comments passes too, since value_or() then supplies an empty map.
    for (const auto &c : stored.comments.value_or(FriendMsgNewEntityMap()).value(post->msgId))
        EXPECT_NE(c->reviewId, reviewId);

    // The stand-in refuses a friend's comment under a friend's post.
    closeOverlays();
    const int other = rowWhere(view, [&](const FriendMsgNewEntity &p) {
        return p.userId != demo && p.commentArray && !p.commentArray->isEmpty() && p.commentArray->first()->userId != demo;
    });
    ASSERT_GE(other, 0);
    const FriendMsgNewEntityPtr theirs = view->posts().at(other);
    const FriendMsgNewEntityPtr comment = theirs->commentArray->first();
    view->commentClicked(theirs, memoryComment(comment->reviewId, theirs->msgId, demo, demoName));
    auto *own = waitForOverlay<ui::ActionSheet>();
    ASSERT_TRUE(own);
    qmxtest::tap(own->buttonAtIndex(own->destructiveButtonIndex()));
    ASSERT_TRUE(toastIs(QStringLiteral("删除评论失败......")));
    // A refused delete must leave the comment in place, so removing it before the reply is known
    // would fail here.
    EXPECT_TRUE(theirs->commentArray->contains(comment));

    // A comment whose post left the list meanwhile: gone from the store, the list untouched.
    const FriendMsgNewEntityPtr gone = memoryPost(QStringLiteral("gone1"), demo);
    // Puts the post and its comment into the store only, which is the state after the post has
    // dropped out of the shown list.
    NewFriendSQL::insertFrMsgInfoWithUserId(demo, *gone);
    const FriendMsgNewEntityPtr goneComment = memoryComment(QStringLiteral("gr1"), gone->msgId, demo, demoName);
    NewFriendSQL::insertFrMsgCommentWithUserId(demo, *goneComment);
    const qsizetype listed = view->posts().size();
    view->delCommentFinish(gone, goneComment, actionReply(R"({"success":true})"));
    EXPECT_EQ(view->posts().size(), listed);
    stored = NewFriendSQL::queryFrMsgWithUserId(demo, QStringLiteral("100"));
    EXPECT_TRUE(stored.comments.value_or(FriendMsgNewEntityMap()).value(gone->msgId).isEmpty());
}

// Deletes an own post through the alert, then tries a friend's post twice: once refused by the
// server and once with no connection.
TEST_F(FeedActionsTest, DeletingAnOwnPost)
{
    NewFriendBaseView *view = refreshedFeed();
    // isSend is required as well, as the post has to be known to the server before it can be
    // deleted there.
    const int row = rowWhere(view, [&](const FriendMsgNewEntity &p) { return p.userId == demo && p.isSend; });
    ASSERT_GE(row, 0);
    const FriendMsgNewEntityPtr post = view->posts().at(row);
    QWidget *del = control(view, row, newfriendcells::DeleteButton);
    ASSERT_TRUE(del && del->isVisible());
    qmxtest::tap(del);
    auto *alert = waitForOverlay<ui::AlertView>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QStringLiteral("删除观点"));
    EXPECT_EQ(alert->message(), QStringLiteral("删除后的观点是不能恢复,是否删除?"));
    // Button 1 confirms the delete.
    qmxtest::tap(alert->buttonAtIndex(1));
    ASSERT_TRUE(toastIs(QStringLiteral("删除观点成功......")));
    EXPECT_EQ(standin().lastRequest(QStringLiteral("delFriendsCircle")).field(QStringLiteral("msgId")), post->msgId);
    // The post has to leave both the shown list and the store, or it would come back when the feed
    // is next read from there.
    EXPECT_FALSE(view->posts().contains(post));
    const NewFriendSQL::Result stored = NewFriendSQL::queryFrMsgWithUserId(demo, QStringLiteral("100"));
    for (const auto &p : stored.infos.value_or(FriendMsgNewEntityList()))
        EXPECT_NE(p->msgId, post->msgId);

    // A friend's post is refused by the server; a refused connection has its own toast.
    closeOverlays();
    const int theirs = rowWhere(view, [&](const FriendMsgNewEntity &p) { return p.userId != demo; });
    ASSERT_GE(theirs, 0);
    view->deleteFrMsgInfoAction(control(view, theirs, newfriendcells::DeleteButton));
    alert = waitForOverlay<ui::AlertView>();
    ASSERT_TRUE(alert);
    qmxtest::tap(alert->buttonAtIndex(1));
    ASSERT_TRUE(toastIs(QStringLiteral("删除观点失败......")));
    const qsizetype listed = view->posts().size();
    closeOverlays();
    pointBaseUrlsAt(1);
    view->deleteFrMsgInfoAction(control(view, theirs, newfriendcells::DeleteButton));
    alert = waitForOverlay<ui::AlertView>();
    ASSERT_TRUE(alert);
    qmxtest::tap(alert->buttonAtIndex(1));
    ASSERT_TRUE(toastIs(QStringLiteral("删除记录失败......")));
    // Neither message may go with a changed list: the friend's post stays when the connection
    // fails.
    EXPECT_EQ(view->posts().size(), listed);
}

// Runs one card per case through pageToShare() and checks what it leads to: a screen in the feed's
// navigation, a screen presented in landscape, a toast, or nothing.
TEST_F(FeedActionsTest, CardsOpenTheirScreens)
{
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    QMXAppDelegate *delegate = host->getQMXAppDelegate();
    // Gives an empty name while there is no landscape controller or it has no screen, so it can be
    // polled before the presentation has happened.
    const auto landscapeTop = [delegate]() -> QString {
        QMXNavigationController *landscape = delegate ? delegate->navLandscape() : nullptr;
        QWidget *top = landscape ? landscape->topViewController() : nullptr;
        return top ? top->objectName() : QString();
    };
    const struct {
        const char *label;
        const char *msgType;
        int level;
        // Ids appear both as text and as numbers, as in "301" and 302, and both forms have to
        // work.
        QString params;
        const char *pview;
        const char *opens; // "" nothing; "landscape:X" presented in landscape
        const char *toast;
    } cases[] = {
        {"vote, invited", "hpd", 1, R"({"pickId":"301"})", "", "PickDetailViewController", ""},
        {"vote, not yet voted", "hpd", 1, R"({"pickId":302})", "", "PickDetailToPartViewController", ""},
        {"vote of level 2 opens its screen", "hpd", 2, R"({"pickId":"301"})", "ChatIndexViewController",
         "ChatIndexViewController", ""},
        {"stock queries", "ds", 0, R"({"userId":"88","taUserId":"99","name":"老王"})", "", "MsgStockOppViewController", ""},
        {"stock queries without a name", "as", 0, R"({"taUserId":"99"})", "", "", ""},
        {"talk show of another host", "talkd", 1, R"({"hostId":"1"})", "", "StockTalkInfoController", ""},
        {"quiz", "dml", 0, R"({"gameId":"88"})", "", "QAndARoomViewController", ""},
        {"quiz without a game", "dml", 0, R"({"gameId":""})", "", "", ""},
        {"arena game played", "dkl", 0, R"({"klineArenaId":5})", "", "landscape:KlinearenaResult", ""},
        {"arena game not played", "dkl", 0, R"({"klineArenaId":"6"})", "", "", "你未参与该轮游戏，不能进入"},
        {"params that are no JSON", "ds", 0, "{oops", "", "", ""},
        {"an arena screen by name", "zz", 0, "{}", "KlinearenaMain", "landscape:KlinearenaMain", ""},
        {"no screen named", "zz", 0, "{}", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        closeOverlays();
        // Takes the screens of the case before off the stack, the landscape one included. Without
        // this a screen opened earlier could satisfy the next check.
        nav()->popToViewController(host, false);
        nav()->finishTransition();
        if (nav()->presentedViewController())
            nav()->dismissViewController(false);
        dropToast();
        // Parameters are kept on the host, so those of the last card are removed before the next
        // one is opened.
        host->removeParamFromModelDictionary(NewFriendBaseView::MsgParams, NewFriendBaseView::MsgParams);
        FriendMsgNewEntityPtr post = memoryPost(QStringLiteral("c1"), QStringLiteral("77"));
        post->itemTp = 3;
        post->msgType = QString::fromLatin1(c.msgType);
        post->msgLevel = c.level;
        post->params = c.params;
        post->pview = QString::fromLatin1(c.pview);
        view->pageToShare(post);
        const QString opens = QString::fromUtf8(c.opens);
        if (opens.startsWith(QStringLiteral("landscape:"))) {
            // Cuts off "landscape:", which is 10 characters long.
            const QString name = opens.mid(10);
            EXPECT_TRUE(qmxtest::waitFor([&] { return landscapeTop() == name; }, 8000)) << qPrintable(landscapeTop());
        } else if (!opens.isEmpty()) {
            EXPECT_TRUE(qmxtest::waitFor([&] { return topName() == opens; }, 8000)) << qPrintable(topName());
        } else if (*c.toast) {
            EXPECT_TRUE(toastIs(QString::fromUtf8(c.toast)));
        } else {
            // That nothing opens cannot be polled for, so the test gives a wrong screen a moment
            // to appear and then looks.
            qmxtest::wait(100);
            EXPECT_EQ(topName(), QStringLiteral("FeedHost"));
        }
        if (*c.toast) {
            // A refused check shows its toast and must not open the screen as well.
            EXPECT_EQ(topName(), QStringLiteral("FeedHost"));
        }
    }
    // The stock queries take the "userId" over "taUserId".
    EXPECT_EQ(host->getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("taUserId")).toString(),
              QStringLiteral("88"));
    // A card without a screen named keeps its parameters for the target as they came.
    EXPECT_EQ(host->getValueFromModelDictionary(QStringLiteral("msg_params"), QStringLiteral("msg_params")).toString(),
              QStringLiteral("{}"));
}

// A vote needs both a true success and a fitting ispart value: true with 2 is refused, and so is
// false with 1. The quiz goes by success alone, and the text "false" counts as a refusal.
TEST_F(FeedActionsTest, CheckFailuresShowTheirToasts)
{
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    const struct {
        const char *label;
        const char *msgType;
        int level;
        const char *params;
        const char *operation;
        QByteArray reply;
        const char *toast;
    } cases[] = {
        {"vote of another value", "hpd", 1, R"({"pickId":"3"})", "isPart", R"({"success":true,"ispart":2})",
         "你未被邀请该次投票，不能进入"},
        {"vote refused", "hpd", 1, R"({"pickId":"3"})", "isPart", R"({"success":false,"ispart":1})",
         "你未被邀请该次投票，不能进入"},
        {"quiz refused", "dml", 0, R"({"gameId":"3"})", "isPlayer", R"({"success":false})", "你未参与该轮游戏，不能进入"},
        {"quiz success as text", "dml", 0, R"({"gameId":"3"})", "isPlayer", R"({"success":"false"})",
         "你未参与该轮游戏，不能进入"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Neighbouring cases expect the same text, so without this the toast of the one before
        // would satisfy the next.
        dropToast();
        standin().setReply(QString::fromLatin1(c.operation), c.reply);
        FriendMsgNewEntityPtr post = memoryPost(QStringLiteral("c2"), QStringLiteral("77"));
        post->itemTp = 3;
        post->msgType = QString::fromLatin1(c.msgType);
        post->msgLevel = c.level;
        post->params = QString::fromLatin1(c.params);
        view->pageToShare(post);
        EXPECT_TRUE(toastIs(QString::fromUtf8(c.toast)));
        EXPECT_EQ(topName(), QStringLiteral("FeedHost"));
        standin().clearReply(QString::fromLatin1(c.operation));
    }
    // Refused connections: the vote check takes the screen's network failure, the games their toast.
    pointBaseUrlsAt(1);
    FriendMsgNewEntityPtr vote = memoryPost(QStringLiteral("c3"), QStringLiteral("77"));
    vote->itemTp = 3;
    vote->msgType = QStringLiteral("hpd");
    vote->msgLevel = 1;
    vote->params = QStringLiteral(R"({"pickId":"3"})");
    view->pageToShare(vote);
    EXPECT_TRUE(toastIs(QStringLiteral("获取数据失败，网络不给力!")));
    // The same post is turned into an arena card. Its failure has the text of a player who did not
    // take part, so here the user cannot tell a lost connection from a refusal.
    vote->msgType = QStringLiteral("dkl");
    vote->params = QStringLiteral(R"({"klineArenaId":"3"})");
    view->pageToShare(vote);
    EXPECT_TRUE(toastIs(QStringLiteral("你未参与该轮游戏，不能进入")));
}

// A card naming a screen the app does not have leads to the update alert. Confirming it opens the
// address held by the home screen if that is a web address, and nothing for the javascript and
// file addresses.
TEST_F(FeedActionsTest, UnknownScreensOfferTheUpdateThatOpensOnlyWebAddresses)
{
    auto opener = std::make_unique<platform::TestUrlOpener>();
    // The pointer is taken before the opener is moved into the services, which own it from then
    // on; the test reads the opened addresses through it.
    platform::TestUrlOpener *urls = opener.get();
    platform::Services::setUrlOpener(std::move(opener));
    // The home screen holds the update information that the alert's button reads. It is pushed
    // before the feed's host, which therefore ends up on top.
    auto *home = new HomeViewController;
    nav()->pushViewController(home, false);
    nav()->finishTransition();
    NewFriendBaseView *view = hostedView(NewFriendBaseView::WholeFeed);
    const struct {
        const char *pview;
        const char *address;
        const char *opened;
    } cases[] = {
        {"StockLotteryViewController", "https://example.com/app", "https://example.com/app"},
        {"../x", "javascript:alert(1)", ""},
        {"<b>Lottery</b>", "file:///etc/passwd", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pview);
        closeOverlays();
        urls->clear();
        // Both addresses get the same value, so the result does not depend on which of them is
        // used on this platform.
        home->info.downloadUrl = QString::fromLatin1(c.address);
        home->info.jailBrokenUrl = QString::fromLatin1(c.address);
        FriendMsgNewEntityPtr post = memoryPost(QStringLiteral("c4"), QStringLiteral("77"));
        post->itemTp = 3;
        post->msgType = QStringLiteral("lot");
        post->params = QStringLiteral(R"({"lotteryId":"7"})");
        post->pview = QString::fromLatin1(c.pview);
        view->pageToShare(post);
        auto *alert = waitForOverlay<ui::AlertView>();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), QStringLiteral("温馨提示"));
        EXPECT_EQ(alert->message(), QStringLiteral("这些是新功能，去更新一下最新版溪石港就能玩了"));
        EXPECT_EQ(alert->tag(), NewFriendBaseView::UpdateAlertTag);
        if (QString::fromLatin1(c.pview) == QStringLiteral("StockLotteryViewController"))
            qmxtest::screenshot(host, QStringLiteral("feed_update_alert"));
        qmxtest::tap(alert->buttonAtIndex(1));
        // With nothing opened, value(0) gives an empty QUrl, whose text equals the empty
        // expectation.
        EXPECT_EQ(urls->opened().value(0).toString(), QString::fromLatin1(c.opened));
        EXPECT_EQ(topName(), QStringLiteral("FeedHost"));
    }
}

// While the bar is open the list is shortened to end at the top of the bar and scrolled until the
// bottom of the commented row meets it.
TEST_F(FeedActionsTest, TheBarKeepsTheCommentedPostInSight)
{
    NewFriendBaseView *view = refreshedFeed();
    ASSERT_GE(view->posts().size(), 3);
    // A row further down, so that its bottom lies below the shortened list and scrolling is really
    // needed.
    const int row = 2;
    view->tableView()->scrollToRowAtIndexPath(ui::IndexPath(1, row), ui::TableView::ScrollPosition::Top, false);
    QCoreApplication::processEvents();
    view->btnCommentAction(control(view, row, newfriendcells::CommentButton));
    ASSERT_EQ(view->selectedPost(), view->posts().at(row));
    // The bar has to count as open for its frame to matter, so the keyboard is brought up if
    // neither it nor the faces are showing.
    if (view->inputBar()->isFaceAndKeyboardAllHide())
        view->inputBar()->textView()->becomeFirstResponder();
    ASSERT_FALSE(view->inputBar()->isFaceAndKeyboardAllHide());
    // Another bar's frame changes nothing.
    SendMsgAndFaceView otherBar(QRect(0, 0, 320, 48));
    const int fullHeight = view->tvFriend()->height();
    // The view compares the sender with its own bar, so a frame at 100 from another bar must not
    // shorten the list.
    view->sendMsgAndFaceViewFrameChange(&otherBar, QRect(0, 100, 320, 48));
    EXPECT_EQ(view->tvFriend()->height(), fullHeight);
    // The bar rose to 220: the list ends there and the post's last line sits on the bar.
    view->sendMsgAndFaceViewFrameChange(view->inputBar(), QRect(0, 220, 320, 48));
    // The height is the bar's top less the list's top: with the list starting at 44, a bar at 220
    // leaves 176.
    EXPECT_EQ(view->tvFriend()->height(), 220 - view->tvFriend()->y());
    // The bar itself reports its frame as it settles: whatever the list's height then, the
    // post's last line sits on its bottom.
    const auto expected = [&] {
        const QRectF rect = view->tableView()->rectForRowAtIndexPath(ui::IndexPath(1, row));
        // Row bottom less list height, and not below 0. A row ending at 500 in a list 176 high
        // needs an offset of 324. It is worked out anew at each poll, as the list's height may
        // still change.
        return std::max<qreal>(0, rect.y() + rect.height() - view->tableView()->height());
    };
    // With an expected offset of 0 the check below would pass on a list that had not scrolled at
    // all.
    EXPECT_GT(expected(), 0);
    // Polled because the offset may take a while to settle, with less than one pixel allowed for
    // rounding.
    EXPECT_TRUE(qmxtest::waitFor([&] { return std::abs(view->tableView()->contentOffset().y() - expected()) < 1; }, 5000))
        << view->tableView()->contentOffset().y() << " vs " << expected();
    // A bar above the list's top leaves it no height.
    view->sendMsgAndFaceViewFrameChange(view->inputBar(), QRect(0, -10, 320, 48));
    // The bar's top at -10 would give a negative height, which has to be cut to 0.
    EXPECT_EQ(view->tvFriend()->height(), 0);
}

} // namespace
