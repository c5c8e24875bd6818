// A follow's comment thread against the stand-in as the first demo account: opened from the post
// thread on its follow record, comments added by text and voice and as replies, deleted, paged
// past 20 in both orders, the thread's follow row agreeing on return; the heights and the reply
// target as tables; bad replies.
#include "PlazaThreadTestSupport.h"

#include "community/ZizidoZiduraPlazaDetailCells.h"
#include "community/ZizidoZiduraPlazaFollowCommentViewController.h"
#include "core/QMXCacheManager.h"
#include "platform/AlertView.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/MLEmojiLabel.h"
#include "voice/QMXVoicePlayView.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>

#include <gtest/gtest.h>

using namespace plazatest;

namespace {

using Comments = ZizidoZiduraPlazaFollowCommentViewController;

// Opens the long post's thread, taps a follow row to reach that follow's comment screen, and
// drives sending and deleting there. Each helper reads the request count before it acts and waits
// for one more, so helpers can be chained in any number. The thread screen stays beneath and
// shares the follow's record with the comment screen, which lets tests watch both lists and the
// board agree.
class PlazaCommentsTest : public PlazaThreadVoiceFixture {
protected:
    ZizidoZiduraPlazaDetailViewController *openLongThread()
    {
        // Also sets post for the test. A longest post with fewer than 20 follows counts as
        // unusable and gives null, like a thread whose first page does not settle.
        post = longest();
        if (!post || post->follows.size() < 20)
            return nullptr;
        ZizidoZiduraPlazaDetailViewController *thread = open(post->squareId);
        return thread && settled(thread, 1) ? thread : nullptr;
    }
    // The thread's row of the follow with `comments` comments (the first such on the first page).
    int rowWithComments(ZizidoZiduraPlazaDetailViewController *thread, int comments) const
    {
        // Compares the record's own comment count, followNum, and looks at rows of type 2, which
        // are follows; the post and other kinds of row are passed over. The answer is -1 when
        // there is none, and that is no row to open.
        for (int row = 0; row < thread->plazaArray().size(); ++row) {
            const auto &r = thread->plazaArray().at(row);
            if (r->plazaIndexType == 2 && r->followNum == comments)
                return row;
        }
        return -1;
    }
    Comments *openComments(ZizidoZiduraPlazaDetailViewController *thread, int row)
    {
        const int loads = requests("getComment");
        thread->didSelectRowAtIndexPath(thread->tvPlaza()->tableView(), ui::IndexPath(0, row));
        // The push is completed before the top screen is read. If the tap opened nothing, the top
        // is still the thread, the cast fails and null comes back.
        nav()->finishTransition();
        auto *screen = qobject_cast<Comments *>(nav()->topViewController());
        if (!screen)
            return nullptr;
        screen->resize(320, 568);
        return loaded(screen, "getComment", loads + 1) ? screen : nullptr;
    }
    bool loaded(Comments *screen, const QString &operation, int count)
    {
        // The request count alone rises before the answer is handled, so the refresh and paging
        // flags of the list and the progress display must have cleared as well.
        return qmxtest::waitFor([&] { return requests(operation) >= count && !screen->tvPlaza()->bRDLoading
                                             && !screen->tvPlaza()->bNDLoading && !screen->isProgressLoging(); },
                                15000);
    }
    // Returns void because a fatal gtest assertion needs that. A failure ends this helper but not
    // the calling test.
    void send(Comments *screen, const QString &text)
    {
        const int sent = requests("addComment");
        screen->sendReply(text, false, QString(), 0);
        ASSERT_TRUE(loaded(screen, "addComment", sent + 1));
    }
    ui::AlertView *deleteAlert(Comments *screen) const
    {
        // Alerts from earlier deletions may still hang on the screen under this name, so the last
        // one is the current one.
        const QList<ui::AlertView *> alerts = screen->findChildren<ui::AlertView *>("deleteAlert");
        return alerts.isEmpty() ? nullptr : alerts.last();
    }
    // Deletes the comment at `row` through its alert ("删除").
    void remove(Comments *screen, int row)
    {
        // Calls the action directly, so it also works on rows whose delete key is hidden. It waits
        // for the answer but leaves the toast and the outcome to the caller, because a refused
        // deletion takes the same path.
        const int sent = requests("delComment");
        screen->deleteCommmentAction(row);
        ui::AlertView *alert = deleteAlert(screen);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "删除评论");
        EXPECT_EQ(alert->message(), "删除评论将不能恢复,是否删除?");
        alert->buttonAtIndex(1)->click();
        ASSERT_TRUE(loaded(screen, "delComment", sent + 1));
    }
    QStringList commentIds(Comments *screen) const
    {
        // Keeps just the rows of type 3, the comments. The follow at the head of the list is left
        // out, so the result can be compared between orders and before and after a reply.
        QStringList out;
        for (const auto &r : screen->plazaArray())
            if (r->plazaIndexType == 3)
                out << r->squareCommentId;
        return out;
    }
    QString placeholder(Comments *screen) const { return screen->msgView()->textView()->placeHolder(); }

    // Set by openLongThread and null until then; it points into the board's data.
    const CommunityStore::Post *post = nullptr;
};

// The shape of a successful answer to addComment, for tests that hand it to addCommentHttpFinish
// themselves without a request.
QVariantMap commentReply(const QVariantMap &comment)
{
    return {{"success", true}, {"comment", comment}};
}

} // namespace

// Checks row heights and the delete key as tables, with a fake text measure in place of fonts. A
// height already stored in the record must be reused rather than measured again.
TEST(PlazaCommentHeights, FollowAndCommentRules)
{
    // Texts measure one point per character; the follow's width shows in its height.
    const detailrows::TextMeasure previous = detailrows::setTextMeasure(
        [](const QString &text, qreal width, qreal) { return qreal(text.size()) + (width == 230 ? 100 : 0); });
    MLEmojiLabel label;
    struct Case {
        const char *name;
        bool follow;
        bool voice;
        float preset; // contentHeight already set
        qint64 writer, followWriter, me;
        float height;
        bool deleteKey;
    };
    const QString say = QStringLiteral("0123456789"); // 10
    // A text follow of 10 characters gives 10 + 100 + 3 + 70 = 183, the 100 proving the width of
    // 230; a voice follow is 30 + 70 = 100. A stored 22 gives 22 + 35 = 57. The delete key belongs
    // to the writer of the comment and to the writer of the follow: user 1 gets it as either, but
    // not between writers 7 and 5, and 0 matches neither.
    const QList<Case> cases = {
        {"text follow", true, false, 0, 5, 5, 1, 10 + 100 + 3 + 70, false},
        {"voice follow", true, true, 0, 5, 5, 1, 30 + 70, false},
        {"text comment by me", false, false, 0, 1, 5, 1, 0, true},
        {"voice comment on my follow", false, true, 0, 7, 1, 1, 0, true},
        {"someone else's comment", false, false, 0, 7, 5, 1, 0, false},
        {"nobody signed in", false, false, 0, 7, 5, 0, 0, false},
        {"measured before", false, true, 22, 7, 5, 1, 22 + 35, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ZizidoZiduraPlazaRecord r;
        r.userId = c.writer;
        r.contentHeight = c.preset;
        // For follows the height is the whole check; the delete key expectation applies to the
        // comment cases below.
        if (c.follow) {
            r.plazaIndexType = 2;
            r.say = say;
            r.fileType = c.voice ? 1 : 0;
            EXPECT_EQ(Comments::followRowHeight(r, &label), c.height);
            continue;
        }
        r.plazaIndexType = 3;
        r.userName = "张三";
        r.fileType = c.voice ? 1 : 0;
        r.htmlSay = c.voice ? QStringLiteral("@(张三){7}: ") : QStringLiteral("@(张三){7}: ") + say;
        // The prefix "@(张三){7}: " has 10 characters. A text comment therefore gives 20 + 3 + 35 =
        // 58 and a voice comment 10 + 3 + 40 = 53; no 100 is added, as the width is not the
        // follow's.
        const float expected = c.preset != 0 ? c.height : float(r.htmlSay.size() + 3 + (c.voice ? 40 : 35));
        EXPECT_EQ(Comments::commentRowHeight(r, c.followWriter, c.me, &label), expected);
        EXPECT_EQ(r.isShowBtnDel, c.deleteKey);
        // Kept: a second ask answers the same without measuring again.
        r.htmlSay += "更长的文字";
        // The text has grown since the first ask, so an equal height shows that the stored value
        // was used.
        EXPECT_EQ(Comments::commentRowHeight(r, c.followWriter, c.me, &label), expected);
    }
    // The measure is shared beyond this test and has to be put back. The loop uses non-fatal
    // checks, so this line is reached even after a failed case.
    detailrows::setTextMeasure(previous);
}

// Reads a follow with 24 comments to its end in ascending order, then reverses the order and reads
// it again. The two id lists must be mirror images, which would expose a comment lost or repeated
// at a page border.
TEST_F(PlazaCommentsTest, OpenedFromTheThreadPagesPastTwentyInBothOrders)
{
    ZizidoZiduraPlazaDetailViewController *thread = openLongThread();
    ASSERT_TRUE(thread);
    const int row = rowWithComments(thread, 24);
    ASSERT_GT(row, 0);
    const auto father = thread->plazaArray().at(row);
    Comments *screen = openComments(thread, row);
    ASSERT_TRUE(screen);
    // Compares the shared record itself, not its content: the comment screen works on the very
    // record the thread shows.
    EXPECT_EQ(screen->fatherRecord(), father);
    EXPECT_EQ(screen->followId(), father->squareFollowId);
    EXPECT_EQ(screen->lbTitle()->text(), QStringLiteral("%1楼").arg(father->floor));
    // One follow row and a first page of 20 comments.
    EXPECT_EQ(screen->plazaArray().size(), 21);
    EXPECT_EQ(screen->plazaArray().first()->plazaIndexType, 2);
    EXPECT_TRUE(screen->msgView()->isFaceAndKeyboardAllHide()); // a row tap opens no bar
    EXPECT_EQ(standin().lastRequest("getComment").field("order"), "asc");
    // Paging goes by creation time. Ascending starts from "0", and descending later starts from
    // fourteen nines, above any real time written with 14 digits.
    EXPECT_EQ(standin().lastRequest("getComment").field("createTime"), "0");

    const auto pageToTheEnd = [&] {
        // The 4 comments left need one more page and the toast for the end may need another; the
        // limit of 3 rounds keeps a list that does not end from hanging the test. An early return
        // on a failed load shows up in the counts below.
        for (int page = 0; page < 3; ++page) {
            const int asked = requests("getComment");
            screen->refreshTableFooterDidTriggerRefresh(screen->tvPlaza()->footerView());
            if (!loaded(screen, "getComment", asked + 1))
                return;
            if (takeToast() == "没有更多回复...")
                return;
        }
    };
    pageToTheEnd();
    QStringList ids = commentIds(screen);
    EXPECT_EQ(ids.size(), 24);
    // A set of the same size means that no id occurs twice.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 24);
    // Still one follow row, whatever the later pages carried.
    int followRows = 0;
    // The comparison adds 1 for a follow row and 0 otherwise.
    for (const auto &r : screen->plazaArray())
        followRows += r->plazaIndexType == 2;
    EXPECT_EQ(followRows, 1);
    qmxtest::wait(500); // the progress display fades
    qmxtest::screenshot(screen, "community_comments_paged");

    // Newest first: the order key reloads from the top, the key shows the other order.
    const QStringList ascending = ids;
    // Taken before the click, so the wait below is for the reload that the click starts.
    const int asked = requests("getComment");
    screen->btnOrder()->click();
    ASSERT_TRUE(loaded(screen, "getComment", asked + 1));
    EXPECT_TRUE(screen->orderIsDesc());
    EXPECT_EQ(screen->btnOrder()->property("iconName").toString(), Comments::AscIcon);
    EXPECT_EQ(standin().lastRequest("getComment").field("createTime"), "99999999999999");
    EXPECT_EQ(standin().lastRequest("getComment").field("order"), "desc");
    // Back to 21 from 25 rows: the reload replaced the list instead of adding to it.
    EXPECT_EQ(screen->plazaArray().size(), 21);
    pageToTheEnd();
    ids = commentIds(screen);
    QStringList reversed(ascending.crbegin(), ascending.crend());
    EXPECT_EQ(ids, reversed);
}

// Adds a comment and a reply and deletes both, checking after the steps that the screen, the
// thread's record and the toasts tell the same story. It starts from a follow with 2 comments, so
// the list has 3 rows.
TEST_F(PlazaCommentsTest, CommentReplyAndDeleteKeepTheThreadsFollowInStep)
{
    ZizidoZiduraPlazaDetailViewController *thread = openLongThread();
    ASSERT_TRUE(thread);
    const int row = rowWithComments(thread, 2);
    ASSERT_GT(row, 0);
    // Held as the shared record, so changes made by the comment screen can be seen here without
    // going back to the thread.
    const auto father = thread->plazaArray().at(row);
    const qint64 followId = father->squareFollowId.toLongLong();
    Comments *screen = openComments(thread, row);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->plazaArray().size(), 3);
    takeToast();

    // On the follow itself.
    send(screen, "逢低吸纳，分批建仓");
    EXPECT_EQ(takeToast(), "您发表评论成功...");
    // An empty replyId marks a comment on the follow itself; the follow is named by followId in
    // either case.
    EXPECT_EQ(standin().lastRequest("addComment").field("replyId"), "");
    EXPECT_EQ(standin().lastRequest("addComment").field("followId"), father->squareFollowId);
    ASSERT_EQ(screen->plazaArray().size(), 4);
    const auto mine = screen->plazaArray().last();
    EXPECT_EQ(mine->userId, userId.toLongLong());
    EXPECT_FALSE(mine->userName.isEmpty());
    EXPECT_TRUE(mine->htmlSay.endsWith(": 逢低吸纳，分批建仓"));
    EXPECT_EQ(father->followNum, 3);
    EXPECT_EQ(father->commentArray.size(), 3);
    // A height of 0 means not measured. The new comment changes the follow's row in the thread, so
    // its old height must not survive.
    EXPECT_EQ(father->rowHeight, 0);
    EXPECT_TRUE(zizidozidura::value("ZizidoZiduraPlazaReloadFollow").toBool());

    // A reply to the first comment's author.
    const auto first = screen->plazaArray().at(1);
    screen->chooseReplyTarget(1);
    // The target is the comment's author, given by user id, not the comment's own id.
    EXPECT_EQ(screen->replyId(), QString::number(first->userId));
    EXPECT_EQ(placeholder(screen), QStringLiteral("回复 %1:").arg(first->userName));
    send(screen, "同感");
    EXPECT_EQ(takeToast(), QStringLiteral("您回复 %1 的评论发表成功....").arg(first->userName));
    EXPECT_EQ(standin().lastRequest("addComment").field("replyId"), QString::number(first->userId));
    EXPECT_EQ(screen->plazaArray().last()->replyName, first->userName);
    // A successful send clears the target, so the next comment goes to the follow again unless a
    // new target is chosen.
    EXPECT_TRUE(screen->replyId().isEmpty());
    EXPECT_EQ(placeholder(screen), Comments::Placeholder);
    EXPECT_EQ(father->followNum, 4);

    // Deleting both again: the board, the screen and the thread's record agree.
    for (int i = 0; i < 2; ++i) {
        // Row numbers shift as rows go, so the last one is worked out anew: first the reply, then
        // the comment, leaving the two that were there before.
        const int last = int(screen->plazaArray().size()) - 1;
        ASSERT_TRUE(screen->plazaArray().at(last)->isShowBtnDel);
        remove(screen, last);
        // remove may stop at a failed assertion of its own, and the test must not carry on from
        // there.
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(takeToast(), "删除评论成功......");
    }
    EXPECT_EQ(screen->plazaArray().size(), 3);
    EXPECT_EQ(father->followNum, 2);
    EXPECT_EQ(father->commentArray.size(), 2);
    // Looked up afresh, then matched by follow id, since the board is the third place where the
    // count must be back at 2.
    const CommunityStore::Post *onBoard = board->post(post->squareId);
    for (const CommunityStore::Follow &f : onBoard->follows) {
        if (f.id == followId) {
            EXPECT_EQ(f.comments.size(), 2);
        }
    }

    // Back on the thread the row is measured again.
    screen->backAction();
    nav()->finishTransition();
    EXPECT_EQ(nav()->topViewController(), thread);
    // The height was reset to 0 by the changes, so a positive value shows that the thread measured
    // the row again.
    EXPECT_GT(thread->plazaArray().at(row)->rowHeight, 0);
    // The reload flag was used up on return; left in place it would cause another reload at a
    // later visit.
    EXPECT_FALSE(zizidozidura::value("ZizidoZiduraPlazaReloadFollow").isValid());
}

// Feeds ready-made answers to the screen to check where a new comment is placed: on the screen by
// the chosen order, in the follow's record at the end.
TEST_F(PlazaCommentsTest, NewCommentsGoUnderTheFollowNewestFirstAndNotPastTwentyRows)
{
    ZizidoZiduraPlazaDetailViewController *thread = openLongThread();
    ASSERT_TRUE(thread);
    const auto father = thread->plazaArray().at(rowWithComments(thread, 2));
    Comments *screen = openComments(thread, rowWithComments(thread, 2));
    ASSERT_TRUE(screen);
    const int asked = requests("getComment");
    screen->orderAction();
    ASSERT_TRUE(loaded(screen, "getComment", asked + 1));
    // Its time lies in 2099, later than the other comments, and its replyId is "0", the form in
    // which an answer may say that there is no target.
    const QVariantMap made{{"squareCommentId", "91001"}, {"squareFollowId", father->squareFollowId},
                           {"userId", userId.toLongLong()}, {"say", "新评论"}, {"replyId", "0"},
                           {"createTime", "20990101000000"}};
    screen->addCommentHttpFinish(commentReply(made));
    EXPECT_EQ(takeToast(), "您发表评论成功..."); // "0" is no reply target
    ASSERT_EQ(screen->plazaArray().size(), 4);
    EXPECT_EQ(screen->plazaArray().at(0)->plazaIndexType, 2);
    // Newest first puts it directly beneath the follow row, yet in the follow's commentArray it is
    // appended, whatever order the screen shows.
    EXPECT_EQ(screen->plazaArray().at(1)->squareCommentId, "91001");
    EXPECT_EQ(father->commentArray.last().squareCommentId, "91001");

    // With 20 rows or more shown the list takes none, the thread's record still does.
    screen->backAction();
    nav()->finishTransition();
    // This follow opens with 21 rows, the follow and 20 comments, and so starts beyond the limit.
    Comments *full = openComments(thread, rowWithComments(thread, 24));
    ASSERT_TRUE(full);
    const auto bigFather = full->fatherRecord();
    ASSERT_EQ(full->plazaArray().size(), 21);
    // A copy with ids of its own, so that it cannot be taken for the comment added above and
    // belongs to the follow now open.
    QVariantMap another = made;
    another.insert("squareCommentId", "91002");
    another.insert("squareFollowId", bigFather->squareFollowId);
    full->addCommentHttpFinish(commentReply(another));
    EXPECT_EQ(full->plazaArray().size(), 21);
    // 24 + 1: the count includes the comment although the list does not show it.
    EXPECT_EQ(bigFather->followNum, 25);
    EXPECT_EQ(bigFather->commentArray.last().squareCommentId, "91002");
}

// Steps through the ways a reply target is set and dropped, watching replyId and the bar's hint
// text, which have to change together.
TEST_F(PlazaCommentsTest, TheReplyTargetCycle)
{
    ZizidoZiduraPlazaDetailViewController *thread = openLongThread();
    ASSERT_TRUE(thread);
    const int row = rowWithComments(thread, 2);
    // The thread's comment key asks for the bar: it opens once the page is shown.
    zizidozidura::put(zizidozidura::PlazaShowKeyboard, true);
    Comments *screen = openComments(thread, row);
    ASSERT_TRUE(screen);
    // Opening the bar waits for the page to be shown, so the window must be visible before the
    // wait.
    screen->window()->show();
    ASSERT_TRUE(qmxtest::waitFor([&] { return !screen->msgView()->isFaceAndKeyboardAllHide(); }, 3000));
    EXPECT_EQ(placeholder(screen), Comments::Placeholder);
    // The request for the bar is taken once; if it stayed, the next comment screen would open its
    // keyboard unasked.
    EXPECT_FALSE(zizidozidura::value(zizidozidura::PlazaShowKeyboard).isValid());
    const auto follow = screen->plazaArray().at(0);
    struct Step {
        const char *name;
        std::function<void()> act;
        QString replyId, placeholder;
    };
    const auto comment = screen->plazaArray().at(2);
    // The steps run in order on the same screen and take turns at setting a target and clearing
    // it, so each clearing step starts with a target to clear. The row tap goes through the
    // table's selection and must match the direct call.
    const QList<Step> steps = {
        {"the follow row", [&] { screen->chooseReplyTarget(0); }, QString::number(follow->userId),
         QStringLiteral("回复 %1:").arg(follow->userName)},
        {"closed by a touch", [&] { screen->hideMsgView(); }, QString(), Comments::Placeholder},
        {"a comment row", [&] { screen->didSelectRowAtIndexPath(screen->tvPlaza()->tableView(), ui::IndexPath(0, 2)); },
         QString::number(comment->userId), QStringLiteral("回复 %1:").arg(comment->userName)},
        {"a drag", [&] { screen->scrollViewWillBeginDragging(screen->tvPlaza()->tableView()); }, QString(),
         Comments::Placeholder},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(screen->replyId(), s.replyId);
        EXPECT_EQ(placeholder(screen), s.placeholder);
    }
    // The drag cleared the target, so one is chosen again for the refusal below.
    screen->chooseReplyTarget(2);
    qmxtest::wait(300);
    qmxtest::screenshot(screen, "community_comments_reply_target");
    // A refused comment keeps the text and the target.
    screen->msgView()->textView()->setText("还会涨吗");
    screen->addCommentHttpFinish(QVariantMap{{"success", false}, {"msg", "评论太频繁了"}});
    // A message supplied with the refusal is shown as it stands, in place of the fixed failure
    // text.
    EXPECT_EQ(takeToast(), "评论太频繁了");
    EXPECT_EQ(screen->msgView()->textView()->text(), "还会涨吗");
    EXPECT_EQ(screen->replyId(), QString::number(comment->userId));
}

// Records and sends a voice reply, then plays it. The recording has to be in the cache under the
// new comment's address already, so that playing needs no getVoice request.
TEST_F(PlazaCommentsTest, AVoiceCommentPlaysWithoutADownload)
{
    ZizidoZiduraPlazaDetailViewController *thread = openLongThread();
    ASSERT_TRUE(thread);
    Comments *screen = openComments(thread, rowWithComments(thread, 2));
    ASSERT_TRUE(screen);
    screen->window()->show();
    SendMsgAndFaceView *bar = screen->msgView();
    screen->chooseReplyTarget(1);
    // Copied now because a successful send clears the target, while the toast still names it.
    const QString target = screen->replyName();
    record(bar, 11); // 2.2 s: 3 seconds
    ASSERT_FALSE(HasFatalFailure());
    // The file is read before the send, giving the bytes that the cached copy is compared with.
    const QByteArray wav = [&] {
        QFile f(bar->recordView()->wavPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    takeToast();
    bar->btnSendMsgAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return screen->plazaArray().size() == 4; }, 15000));
    EXPECT_EQ(takeToast(), QStringLiteral("您回复 %1 的评论发表成功....").arg(target));
    const StandinRequest sent = standin().lastRequest("addComment");
    EXPECT_EQ(sent.field("type"), "voice");
    // The recording of 2.2 s is announced as 3: parts of a second are rounded up.
    EXPECT_EQ(sent.field("second"), "3");
    const auto made = screen->plazaArray().last();
    EXPECT_EQ(made->fileType, 1);
    EXPECT_TRUE(made->say.isEmpty());
    // The key is the address the answer gave the comment, the one later used to look the sound up.
    EXPECT_EQ(QMXCacheManager::dataForURL(made->fUrl), wav);
    ui::TableView *table = screen->tvPlaza()->tableView();
    table->scrollToRowAtIndexPath(ui::IndexPath(0, 3), ui::TableView::ScrollPosition::Bottom, false);
    qmxtest::wait(200);
    ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, 3));
    ASSERT_TRUE(cell);
    // The cast is unchecked, so tag 656 must stay with the voice view; the assertion below catches
    // a missing or hidden view, not one of another type.
    auto *voice = static_cast<QMXVoicePlayView *>(ui::viewWithTag(cell->contentView(), 656));
    ASSERT_TRUE(voice && voice->isVisible());
    // Emptied after the send, so what the log holds later was caused by playing.
    standin().clearRequestLog();
    voice->playAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return voice->isPlaying(); }, 3000));
    for (const StandinRequest &r : standin().requestLog())
        EXPECT_FALSE(r.rawQuery.contains("getVoice")) << r.path.toStdString();
    voice->stopVoice();
    qmxtest::screenshot(screen, "community_comments_voice");
}

// Tries to delete a comment that the user neither wrote nor received under a follow of their own.
// Both have to be ruled out, since the writer of the follow may delete comments beneath it.
TEST_F(PlazaCommentsTest, AnotherUsersCommentIsRefusedWithItsMessage)
{
    ZizidoZiduraPlazaDetailViewController *thread = openLongThread();
    ASSERT_TRUE(thread);
    // A follow and a comment neither written by the demo account.
    int row = -1;
    // Starts at 1 to pass over the post. The checks at the end expect 3 rows, so the follow found
    // has exactly 2 comments.
    for (int r = 1; r < thread->plazaArray().size() && row < 0; ++r) {
        const auto &f = thread->plazaArray().at(r);
        if (f->followNum >= 2 && f->userId != userId.toLongLong())
            row = r;
    }
    ASSERT_GT(row, 0);
    Comments *screen = openComments(thread, row);
    ASSERT_TRUE(screen);
    int at = -1;
    // Row 0 is the follow, so the search for a comment starts after it.
    for (int r = 1; r < screen->plazaArray().size() && at < 0; ++r)
        if (screen->plazaArray().at(r)->userId != userId.toLongLong())
            at = r;
    ASSERT_GT(at, 0);
    ui::TableViewCell *cell = screen->tvPlaza()->tableView()->cellForRowAtIndexPath(ui::IndexPath(0, at));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(ui::viewWithTag(cell->contentView(), 3)->isVisible());
    // Cancel sends nothing.
    screen->deleteCommmentAction(at);
    deleteAlert(screen)->buttonAtIndex(0)->click();
    qmxtest::wait(200);
    EXPECT_EQ(requests("delComment"), 0);
    // The remembered record is dropped on cancel as well as after a refusal, which the end of the
    // test checks again.
    EXPECT_FALSE(screen->selectRecord());
    takeToast();
    remove(screen, at);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(takeToast(), "删除评论失败......");
    // The row goes away on a confirmed deletion, not when the request is sent, so a refusal leaves
    // the list and the count alone.
    EXPECT_EQ(screen->plazaArray().size(), 3);
    EXPECT_FALSE(screen->selectRecord());
    EXPECT_EQ(screen->fatherRecord()->followNum, 2);
}

// Opens the screen by name with nothing but a follow id, as a message does. With no thread beneath
// there is no father record, and adding and deleting must work without one.
TEST_F(PlazaCommentsTest, OpenedFromAMessageWithoutTheThread)
{
    const CommunityStore::Post *p = longest();
    ASSERT_TRUE(p);
    const CommunityStore::Follow *follow = nullptr;
    // Runs on without a break, so the last follow with 2 comments is used.
    for (const CommunityStore::Follow &f : p->follows)
        if (f.comments.size() == 2)
            follow = &f;
    ASSERT_TRUE(follow);
    // The screen finds its follow through this stored JSON, in which the id is a string.
    QMXCache::shareQMXCache().putValueToParamDictionary(
        "msg_params", QStringLiteral(R"({"squareFollowId":"%1"})").arg(follow->id), "msg_params");
    host->pageToNotOnlyOnePageWithName("ZizidoZiduraPlazaFollowCommentViewController");
    nav()->finishTransition();
    auto *screen = qobject_cast<Comments *>(nav()->topViewController());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(loaded(screen, "getComment", 1));
    EXPECT_FALSE(screen->fatherRecord());
    EXPECT_FALSE(screen->isShowLandlordFlag());
    EXPECT_EQ(screen->plazaArray().size(), 3);
    send(screen, "收藏了");
    EXPECT_EQ(screen->plazaArray().size(), 4);
    // With no thread record to bring up to date, no reload is asked for.
    EXPECT_FALSE(zizidozidura::value("ZizidoZiduraPlazaReloadFollow").isValid());
    // Row 3 is the comment just sent, after the follow and its 2 comments.
    remove(screen, 3);
    EXPECT_EQ(takeToast(), "删除评论成功......");
    EXPECT_EQ(screen->plazaArray().size(), 3);
}

// Hands broken answers straight to the handlers for the list, the send and the deletion, and ends
// with a real request that fails. Ids, counts and rows are compared with what stood before.
TEST_F(PlazaCommentsTest, BadRepliesChangeNothingAndSayWhatFailed)
{
    ZizidoZiduraPlazaDetailViewController *thread = openLongThread();
    ASSERT_TRUE(thread);
    Comments *screen = openComments(thread, rowWithComments(thread, 2));
    ASSERT_TRUE(screen);
    const auto father = screen->fatherRecord();
    const QStringList before = commentIds(screen);
    takeToast();
    // No value, a list, a number, plain text, and a map whose members have the wrong types; the
    // last one passes a check for a map and fails further in.
    for (const QVariant &bad : {QVariant(), QVariant(QVariantList{1, 2}), QVariant(7.0), QVariant(QStringLiteral("text")),
                                QVariant(QVariantMap{{"follow", QVariant()}, {"commentList", 3}})}) {
        screen->headerTalkieFinish(bad);
        EXPECT_EQ(commentIds(screen), before);
        EXPECT_EQ(screen->plazaArray().first()->plazaIndexType, 2);
        // The loading flag must be cleared on a bad answer too, otherwise the list would go on
        // looking busy.
        EXPECT_FALSE(screen->tvPlaza()->bRDLoading);
        // The same values serve as answers to a send: none carries a true success, so the fixed
        // failure text appears and the progress display goes.
        screen->addCommentHttpFinish(bad);
        EXPECT_EQ(takeToast(), "您发表评论失败...");
        EXPECT_FALSE(screen->isProgressLoging());
    }
    // Items of a page that are no objects are skipped.
    screen->getCommentListFinish(QVariantMap{{"commentList", QVariantList{1, "x", QVariant()}}});
    EXPECT_EQ(commentIds(screen), before);
    // A comment without ids is shown but cannot be sent for deletion.
    screen->addCommentHttpFinish(commentReply({{"userId", userId.toLongLong()}, {"say", "无编号"}}));
    // The comment counts in full on the screen and in the follow's record, although it came
    // without an id.
    ASSERT_EQ(screen->plazaArray().size(), 4);
    EXPECT_EQ(father->followNum, 3);
    takeToast();
    screen->deleteCommmentAction(3);
    deleteAlert(screen)->buttonAtIndex(1)->click();
    // The missing id is noticed before sending, so the failure toast is there at once and no wait
    // is needed.
    EXPECT_EQ(requests("delComment"), 0);
    EXPECT_EQ(takeToast(), "删除评论失败......");
    // A deletion reply that is no success leaves the comment.
    screen->deleteCommmentAction(1);
    // Success given as the text "false" must be read as false, not as a value that is merely
    // present.
    screen->deleteCommentFinish(QVariantMap{{"success", "false"}});
    EXPECT_EQ(takeToast(), "删除评论失败......");
    EXPECT_EQ(screen->plazaArray().size(), 4);
    // A reply without its comment object is a success with nothing to show.
    const int rows = int(screen->plazaArray().size());
    screen->addCommentHttpFinish(QVariantMap{{"success", true}});
    EXPECT_EQ(takeToast(), "您发表评论成功...");
    EXPECT_EQ(screen->plazaArray().size(), rows);
    // A request that fails: the failure toast, the target cleared.
    standin().setReply("addComment", QByteArray("server error"), 500);
    screen->chooseReplyTarget(1);
    screen->sendReply("网络断了吗", false, QString(), 0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return takeToast() == "您发表评论失败..."; }, 15000));
    EXPECT_FALSE(screen->isProgressLoging());
    // A failed request clears the target, whereas a refusal answered with a message keeps it, as
    // TheReplyTargetCycle checks.
    EXPECT_TRUE(screen->replyId().isEmpty());
    EXPECT_EQ(screen->plazaArray().size(), rows);
    standin().clearReply("addComment");
}
