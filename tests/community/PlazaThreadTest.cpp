// The post thread against the stand-in as the first demo account: paging a long thread in both
// orders, replying, a deleted post, bad replies; the row heights with a fake measure.
#include "PlazaThreadTestSupport.h"

#include "community/Screens.h"
#include "community/ZizidoZiduraPlazaDetailCells.h"
#include "community/ZizidoZiduraPlazaDetailViewController.h"
#include "core/QMXCacheManager.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/View.h"
#include "text/HPGrowingTextView.h"
#include "text/MLEmojiLabel.h"
#include "text/SendMsgAndFaceView.h"
#include "voice/QMXRecordView.h"
#include "voice/QMXVoicePlayView.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace plazatest;

namespace {

using PlazaThreadTest = plazatest::PlazaThreadFixture;

using PlazaThreadVoiceTest = plazatest::PlazaThreadVoiceFixture;

} // namespace

// Paging is checked through floor numbers. The footer is pulled until the toast "没有更多回复..."
// appears, then the rows must hold each floor once and in order, first ascending and, after
// orderAction(), descending.
TEST_F(PlazaThreadTest, ALongThreadPagesToTheEndInBothOrders)
{
    const CommunityStore::Post *post = longest();
    // The first load below gives 21 rows, the post and 20 follows, so more than 40 follows leave
    // real paging to do after it.
    ASSERT_GT(post->follows.size(), 40);
    ZizidoZiduraPlazaDetailViewController *thread = open(post->squareId);
    ASSERT_TRUE(thread);
    ASSERT_TRUE(settled(thread, 1));
    EXPECT_EQ(thread->plazaArray().size(), 21);
    EXPECT_EQ(thread->plazaArray().first()->floor, 1);
    // The stored count is the post's full number of follows, not the 20 loaded so far.
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaSelectRowCommentNum).toInt(), post->follows.size());
    qmxtest::wait(300);
    qmxtest::screenshot(thread, "community_thread");
    // `page` doubles as the expected total of getSquareFollow requests: opening made the first, so
    // the first pull makes the second. The bound of 8 ends the loop if the toast does not come,
    // and the floor comparison below then decides.
    for (int page = 2; page < 8; ++page) {
        thread->refreshTableFooterDidTriggerRefresh(thread->tvPlaza()->footerView());
        ASSERT_TRUE(settled(thread, page));
        if (takeToast() == "没有更多回复...")
            break;
    }
    // The post itself is floor 1 and its follows start at 2, so 41 follows would give the floors 1
    // to 42.
    QList<int> expected;
    for (int f = 1; f <= post->follows.size() + 1; ++f)
        expected << f;
    EXPECT_EQ(floors(thread), expected);
    // Newest first: the post comes last, and paging stops there.
    const int before = requests("getSquareFollow");
    // The number of pages fetched above depends on the post, so the request count was taken just
    // before the order changes and one more is awaited.
    thread->orderAction();
    ASSERT_TRUE(settled(thread, before + 1));
    EXPECT_TRUE(thread->orderIsDesc());
    // Drops a toast left by the steps so far, so that the loop below does not break on an old one.
    takeToast();
    for (int page = 1; page < 8; ++page) {
        const int sent = requests("getSquareFollow");
        thread->refreshTableFooterDidTriggerRefresh(thread->tvPlaza()->footerView());
        // A pull at the end of the thread may send no request, so the loop cannot wait for `sent +
        // 1`. The short wait gives a request time to start. After that settled() is given a count
        // already reached, so what it really waits for is the loading flags.
        qmxtest::wait(150);
        ASSERT_TRUE(settled(thread, sent));
        // The post stays last; the pages end at floor 2.
        EXPECT_EQ(thread->plazaArray().last()->floor, 1);
        if (takeToast() == "没有更多回复...")
            break;
    }
    // The same floors turned round: with 41 follows, 42 down to 1.
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(floors(thread), expected);
}

// Every follow row's 评论 key lies wholly inside the 320-point window on both phones, in line
// with the floor number above it.
TEST_F(PlazaThreadTest, TheFollowRowsCommentKeysLieInsideTheWindow)
{
    for (const int height : {568, 480}) {
        SCOPED_TRACE(testing::Message() << "320x" << height);
        // Requests add up over both passes, so the count is taken again before each thread is
        // opened.
        const int before = requests("getSquareFollow");
        ZizidoZiduraPlazaDetailViewController *thread = open(longest()->squareId);
        ASSERT_TRUE(thread);
        // open() has already made the thread 320x568; this matters for the 480-point pass.
        thread->resize(320, height);
        ASSERT_TRUE(settled(thread, before + 1));
        qmxtest::wait(100);
        const QRect window(0, 0, 320, height);
        int keys = 0;
        for (QPushButton *key : thread->findChildren<QPushButton *>()) {
            // findChildren() returns the keys of all rows, hidden ones too. isVisibleTo() asks
            // whether the key would show if the thread did, so the check does not need the window
            // to be on screen.
            if (key->text() != QStringLiteral("评论") || !key->isVisibleTo(thread))
                continue;
            const QRect inWindow(key->mapTo(thread, QPoint(0, 0)), key->size());
            // Rows scrolled wholly out of the window are skipped. A key cut by an edge stays in,
            // so one that sticks out at the side is still caught.
            if (!inWindow.intersects(window))
                continue;
            ++keys;
            EXPECT_GE(inWindow.left(), 0);
            // QRect::right() is left + width - 1, so the limit is 319 for a 320-point window. The
            // message adds 1 to print the edge itself.
            EXPECT_LE(inWindow.right(), window.right()) << "ends at " << inWindow.right() + 1;
            // The floor label ("%d楼", tag 501) of the same row ends where the key ends.
            QWidget *content = key->parentWidget()->parentWidget();
            // The row's content view is two parents above the key. If the key is nested
            // differently, this lookup has to change with it.
            QWidget *floor = ui::viewWithTag(content, 501);
            ASSERT_TRUE(floor);
            EXPECT_EQ(inWindow.right(), QRect(floor->mapTo(thread, QPoint(0, 0)), floor->size()).right());
        }
        // Without this the loop could pass having checked nothing; at least two rows must have
        // shown their key.
        EXPECT_GT(keys, 1);
        // Takes the thread off the stack without animation, so that the next pass opens its own
        // from the home screen again.
        nav()->popViewController(false);
        nav()->finishTransition();
    }
}

TEST_F(PlazaThreadTest, AReplyIsTheNewFloorAndItsCountsGoBack)
{
    const CommunityStore::Post *post = nullptr;
    // There is no break, so the last match wins. With two to four follows the whole thread fits on
    // the first page, and a new reply can be expected directly as the last row.
    for (const CommunityStore::Post &p : board->posts())
        if (p.topTitle.isEmpty() && p.follows.size() >= 2 && p.follows.size() < 5 && p.type == "text")
            post = &p;
    ASSERT_TRUE(post);
    const int follows = int(post->follows.size());
    ZizidoZiduraPlazaDetailViewController *thread = open(post->squareId);
    ASSERT_TRUE(settled(thread, 1));
    ASSERT_EQ(thread->plazaArray().size(), follows + 1);
    // The checks before sending.
    thread->sendReply("   ", false, QString(), 0);
    // Three blanks count as no input at all.
    EXPECT_EQ(takeToast(), "请输入内容或语音...");
    // 141 Chinese characters at one each are one over the limit of 140.
    thread->sendReply(QString(141, QChar(0x6da8)), false, QString(), 0);
    EXPECT_EQ(takeToast(), "您输入的内容超过140个中文汉字...");
    // Both refusals happen before anything is sent.
    EXPECT_EQ(requests("addFollow"), 0);
    // The emoji and the markup are there to show that the text comes back unchanged, neither
    // stripped nor escaped.
    thread->sendReply("回调就是机会 😀 <b>加仓</b>", false, QString(), 0);
    ASSERT_TRUE(qmxtest::waitFor([&] { return thread->plazaArray().size() == follows + 2; }, 15000));
    EXPECT_EQ(takeToast(), "您发表评论成功...");
    // With 3 follows the floors were 1 to 4, so the reply is floor 5, which is follows + 2.
    EXPECT_EQ(thread->plazaArray().last()->floor, follows + 2);
    EXPECT_EQ(thread->plazaArray().last()->say, "回调就是机会 😀 <b>加仓</b>");
    EXPECT_EQ(thread->plazaArray().first()->followNum, follows + 1);
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaSelectRowCommentNum).toInt(), follows + 1);
    EXPECT_EQ(board->post(post->squareId)->follows.size(), follows + 1);
    // A refused reply keeps the bar's text and says why.
    standin().setReply("addFollow", QVariantMap{{"success", false}, {"msg", "发言太频繁"}});
    thread->sendReply("再说一句", false, QString(), 0);
    // A refusal adds no row, so the wait is for the progress state to end and the row count is
    // compared afterwards.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !thread->isProgressLoging(); }, 15000));
    EXPECT_EQ(thread->plazaArray().size(), follows + 2);
}

// The first reply already says the post is gone. The thread then leaves by itself, and the row it
// was opened with comes back under PlazaDeleteRow.
TEST_F(PlazaThreadTest, ADeletedPostClosesTheThreadOnceAndHandsBackItsRow)
{
    // Set before open(), because opening the thread sends the first request.
    standin().setReply("getSquareFollow", QVariantMap{{"success", true}, {"isDelete", true}});
    // Taken before the thread is pushed. Returning to this number means one screen was popped; a
    // second pop would go below it.
    const int screens = nav()->count();
    ZizidoZiduraPlazaDetailViewController *thread = open(board->posts().at(5).squareId, 7);
    ASSERT_TRUE(thread);
    QPointer<ZizidoZiduraPlazaDetailViewController> alive(thread);
    ASSERT_TRUE(qmxtest::waitFor([&] { return nav()->count() == screens; }, 15000));
    // The test passes row 7 and not open()'s default of 4, so the value must come from this call.
    EXPECT_EQ(zizidozidura::value(zizidozidura::PlazaDeleteRow).toInt(), 7);
    EXPECT_EQ(takeToast(), "该帖子可能已被删除....");
}

// A good first page is loaded, then one broken reply after another is served. Each load adds one
// request, hence the rising counts 2, 3 and 4 given to settled().
TEST_F(PlazaThreadTest, BadRepliesKeepTheListAndNeverCloseIt)
{
    const CommunityStore::Post *post = longest();
    ZizidoZiduraPlazaDetailViewController *thread = open(post->squareId);
    ASSERT_TRUE(settled(thread, 1));
    const qsizetype rows = thread->plazaArray().size();
    // "isDelete" as a text, items that are not objects, "square" null: no deletion, nothing breaks.
    standin().setReply("getSquareFollow", QVariantMap{{"success", true}, {"isDelete", "true"}, {"square", QVariant()},
                                                      {"followList", QVariantList{1, "x", QVariant()}}});
    thread->refreshTableFooterDidTriggerRefresh(thread->tvPlaza()->footerView());
    ASSERT_TRUE(settled(thread, 2));
    EXPECT_EQ(thread->plazaArray().size(), rows);
    // The text "true" must not be taken for the boolean true, which is what closes the thread in
    // the deleted-post test.
    EXPECT_FALSE(thread->isBack());
    // A page as a list, or refused: the list stays.
    standin().setReply("getSquareFollow", QVariantList{1, 2});
    thread->refreshTableFooterDidTriggerRefresh(thread->tvPlaza()->footerView());
    ASSERT_TRUE(settled(thread, 3));
    EXPECT_EQ(thread->plazaArray().size(), rows);
    EXPECT_FALSE(thread->isBack());
    EXPECT_EQ(takeToast(), "获取数据失败，网络不给力!");
    standin().setReply("getSquareFollow", QVariantMap{{"success", false}, {"msg", "服务器维护中"}});
    // The refusal comes in through didNoDragForLoading() and not the footer, so this way of
    // loading must keep the rows as well.
    thread->tvPlaza()->didNoDragForLoading();
    ASSERT_TRUE(settled(thread, 4));
    EXPECT_EQ(thread->plazaArray().size(), rows);
}

// Checks the row arithmetic without fonts: with the measure replaced, each height is a sum that
// can be followed by hand.
TEST(PlazaThreadRows, HeightsWithAFakeMeasure)
{
    // Every started run of 20 characters is a line of 20 points, whatever the width: 1 character
    // gives 20 and 400 give 420. The one-line texts below enter the sums as 23.
    detailrows::setTextMeasure([](const QString &text, qreal, qreal) { return qreal(20 * (text.size() / 20 + 1)); });
    MLEmojiLabel label;
    ZizidoZiduraPlazaRecord text;
    text.say = "短";
    // 98 points. postHeight() also writes its findings into the record, which is why isShowBtnDel
    // is read after the call.
    EXPECT_FLOAT_EQ(detailrows::postHeight(text, true, &label), 23 + 30 + 45);
    EXPECT_TRUE(text.isShowBtnDel);
    ZizidoZiduraPlazaRecord pictures = {};
    pictures.say = "图";
    pictures.isShowPictureView = true;
    pictures.imageMaxUrlArray = QStringList{"a", "b", "c", "d"};
    pictures.goodNames = "江南价投";
    // 249 points: the same 23 + 30, then 153 and 43 for this record, and no 45 now that the flag
    // is false.
    EXPECT_FLOAT_EQ(detailrows::postHeight(pictures, false, &label), 23 + 30 + 153 + 43);
    // Four picture addresses still give three tiles.
    EXPECT_EQ(detailrows::tileCount(pictures), 3);
    ZizidoZiduraPlazaRecord share;
    share.typeIndex = 3;
    // The fake measure makes this 21 lines or 420 points, far above the 44 allowed below, so the
    // height has to be capped.
    share.shareContent = QString(400, QChar(0x6da8));
    // The return value is not needed here; the call fills in shareContentHeight and rowHeight,
    // which are read next.
    detailrows::postHeight(share, false, &label);
    EXPECT_LE(share.shareContentHeight, 44);
    EXPECT_GE(share.rowHeight, 3 + 30 + 125);
    struct Case {
        int followNum;
        int comments;
        float extra;
    };
    // The extra height depends on the comments present, not on followNum alone: {1, 0} adds
    // nothing. One comment adds 58 and two add 96. The last 23 comes when followNum exceeds the
    // two comments shown, so {5, 2} adds 119, while {5, 1} stays at 58.
    for (const Case &c : QList<Case>{{0, 0, 0}, {1, 0, 0}, {1, 1, 15 + 10 + 23 + 10}, {2, 2, 15 + 10 + 23 + 10 + 23 + 15},
                                     {5, 2, 15 + 10 + 23 + 10 + 23 + 15 + 23}, {5, 1, 15 + 10 + 23 + 10}}) {
        ZizidoZiduraPlazaRecord follow;
        follow.say = "同意";
        follow.followNum = c.followNum;
        for (int i = 0; i < c.comments; ++i) {
            ZizidoZiduraPlazaRecord comment;
            comment.htmlSay = "@(a){1}: 好";
            follow.commentArray << comment;
        }
        // A failure prints both numbers run together: "52" is the case with followNum 5 and 2
        // comments.
        EXPECT_FLOAT_EQ(detailrows::followHeight(follow, false, &label), 23 + 65 + c.extra) << c.followNum << c.comments;
    }
    // The measure is shared by the whole program, so the fake must be taken out before other tests
    // lay out rows.
    detailrows::setTextMeasure({});
    EXPECT_EQ(ZizidoZiduraPlazaDetailViewController::sayLength(QString(140, QChar(0x6da8))), 140);
    // ASCII counts half and the sum is rounded up: 3 letters are 1.5, so 2.
    EXPECT_EQ(ZizidoZiduraPlazaDetailViewController::sayLength("abc"), 2);
    // This id is larger than 32 bits can hold and must keep all its digits.
    EXPECT_EQ(ZizidoZiduraPlazaDetailViewController::squareIdOfParams(R"({"squareId":5000000003})"), "5000000003");
    // An id that is not a number gives an empty string, as does JSON that is not an object.
    EXPECT_EQ(ZizidoZiduraPlazaDetailViewController::squareIdOfParams(R"({"squareId":"../1"})"), "");
    EXPECT_EQ(ZizidoZiduraPlazaDetailViewController::squareIdOfParams("[]"), "");
}

TEST_F(PlazaThreadVoiceTest, AVoiceReplyIsTheNewFloorAndPlaysWithoutADownload)
{
    const CommunityStore::Post *post = shortPost();
    ASSERT_TRUE(post);
    const int follows = int(post->follows.size());
    ZizidoZiduraPlazaDetailViewController *thread = open(post->squareId);
    ASSERT_TRUE(thread && settled(thread, 1));
    // isVisible() is true only when the parents are shown too, so the player check further down
    // needs the window shown.
    thread->window()->show();
    SendMsgAndFaceView *bar = thread->msgView();
    record(bar, 16); // 3.2 s: 4 seconds
    // An ASSERT inside record() returns from that helper alone; this stops the test itself.
    ASSERT_FALSE(HasFatalFailure());
    // The bytes are read before sending, because afterwards the panel no longer has a recording.
    const QByteArray wav = [&] {
        QFile f(bar->recordView()->wavPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    bar->btnSendMsgAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return thread->plazaArray().size() == follows + 2; }, 15000));
    const StandinRequest sent = standin().lastRequest("addFollow");
    EXPECT_EQ(sent.field("type"), "voice");
    // 16 ticks of 0.2 s are 3.2 s, sent as the next whole second.
    EXPECT_EQ(sent.field("second"), "4");
    const auto &floor = thread->plazaArray().last();
    EXPECT_EQ(floor->fileType, 1);
    EXPECT_EQ(floor->voiceLength, "4");
    EXPECT_EQ(floor->floor, follows + 2);
    // The sent recording is already cached under the new floor's address. Playing can therefore do
    // without a download, which the request log confirms below.
    EXPECT_EQ(QMXCacheManager::dataForURL(floor->fUrl), wav);
    EXPECT_FALSE(bar->recordView()->isHasRecordFile());
    // The row shows the player instead of a text; it plays from the cache.
    ui::TableView *table = thread->tvPlaza()->tableView();
    // The new row is the last one, so it is scrolled into view before its cell is asked for.
    table->scrollToRowAtIndexPath(ui::IndexPath(0, int(thread->plazaArray().size()) - 1), ui::TableView::ScrollPosition::Bottom, false);
    qmxtest::wait(100);
    ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, int(thread->plazaArray().size()) - 1));
    ASSERT_TRUE(cell);
    // The cast is unchecked: it relies on tag 655 belonging to a QMXVoicePlayView. A missing view
    // stays null and is caught by the next line.
    auto *voice = static_cast<QMXVoicePlayView *>(ui::viewWithTag(cell->contentView(), 655));
    ASSERT_TRUE(voice);
    EXPECT_TRUE(voice->isVisible());
    qmxtest::screenshot(thread, "community_thread_voice_follow");
    // From here on the log holds just what playing causes.
    standin().clearRequestLog();
    voice->playAction();
    ASSERT_TRUE(qmxtest::waitFor([&] { return voice->isPlaying(); }, 3000));
    for (const StandinRequest &r : standin().requestLog())
        EXPECT_FALSE(r.rawQuery.contains("getVoice")) << r.path.toStdString();
    voice->stopVoice();
}

// The counterpart of the voice test above: when the server refuses, no row is added and the panel
// keeps the same recording, ready for another try.
TEST_F(PlazaThreadVoiceTest, AFailedUploadKeepsTheRecordingAndTheText)
{
    const CommunityStore::Post *post = shortPost();
    ASSERT_TRUE(post);
    ZizidoZiduraPlazaDetailViewController *thread = open(post->squareId);
    ASSERT_TRUE(thread && settled(thread, 1));
    thread->window()->show();
    const qsizetype rows = thread->plazaArray().size();
    SendMsgAndFaceView *bar = thread->msgView();
    standin().setReply("addFollow", QVariantMap{{"success", false}, {"msg", "上传失败"}});
    record(bar, 8);
    ASSERT_FALSE(HasFatalFailure());
    // Noted before sending, to tell the kept recording from a new one.
    const QString mp3 = bar->recordView()->getMp3FileName();
    bar->btnSendMsgAction();
    // Both conditions are needed: the progress state is also off before the upload begins, and the
    // request is counted before its reply has been handled.
    ASSERT_TRUE(qmxtest::waitFor([&] { return requests("addFollow") == 1 && !thread->isProgressLoging(); }, 15000));
    EXPECT_EQ(takeToast(), "上传失败");
    EXPECT_EQ(thread->plazaArray().size(), rows);
    EXPECT_TRUE(bar->recordView()->isHasRecordFile());
    EXPECT_EQ(bar->recordView()->getMp3FileName(), mp3);
}

TEST_F(PlazaThreadTest, RowsOfAShareAConversationAndTheOpenBar)
{
    // Floors with none, one, two and more comments, one of them spoken.
    const CommunityStore::Post *post = longest();
    // Stored before the thread opens, so that it does not start with a value left from earlier.
    zizidozidura::put(zizidozidura::PlazaShowKeyboard, false);
    ZizidoZiduraPlazaDetailViewController *thread = open(post->squareId);
    ASSERT_TRUE(thread && settled(thread, 1));
    thread->window()->show();
    int conversation = -1;
    // Finds the first row, other than those of plazaIndexType 1, that has more than two follows of
    // its own.
    for (int row = 0; row < thread->plazaArray().size(); ++row)
        if (thread->plazaArray().at(row)->plazaIndexType != 1 && thread->plazaArray().at(row)->followNum > 2 && conversation < 0)
            conversation = row;
    // Being above 0 means a row was found, and also that `conversation - 1` below is a valid row.
    ASSERT_GT(conversation, 0);
    const auto &busy = thread->plazaArray().at(conversation);
    // The row carries two comments although followNum is higher; the rest are counted on the
    // "more" key.
    ASSERT_EQ(busy->commentArray.size(), 2);
    EXPECT_EQ(busy->commentArray.at(1).fileType, 1);
    ui::TableView *table = thread->tvPlaza()->tableView();
    // Puts the row before it at the top, so the conversation comes directly below and is in view.
    table->scrollToRowAtIndexPath(ui::IndexPath(0, conversation - 1), ui::TableView::ScrollPosition::Top, false);
    qmxtest::wait(300);
    ui::TableViewCell *cell = table->cellForRowAtIndexPath(ui::IndexPath(0, conversation));
    ASSERT_TRUE(cell);
    auto *more = qobject_cast<QPushButton *>(ui::viewWithTag(cell->contentView(), 513));
    ASSERT_TRUE(more);
    EXPECT_TRUE(more->isVisible());
    // With followNum 5 the key reads "更多3条回复".
    EXPECT_EQ(more->text(), QStringLiteral("更多%1条回复").arg(busy->followNum - 2));
    // The second comment is the spoken one, so the view tagged 657 shows and 656 stays hidden.
    EXPECT_TRUE(ui::viewWithTag(cell->contentView(), 657)->isVisible());
    EXPECT_FALSE(ui::viewWithTag(cell->contentView(), 656)->isVisible());
    qmxtest::screenshot(thread, "community_thread_comments");

    // The bar opened by the comment key of a list.
    thread->msgView()->textView()->becomeFirstResponder();
    qmxtest::wait(400);
    qmxtest::screenshot(thread->window(), "community_thread_bar");
    // The first thread is left completely before the share is opened from the home screen.
    thread->backAction();
    nav()->finishTransition();

    const CommunityStore::Post *share = nullptr;
    for (const CommunityStore::Post &p : board->posts())
        if (p.type == "share" && !p.say.isEmpty() && p.topTitle.isEmpty() && !share)
            share = &p;
    ASSERT_TRUE(share);
    // The first thread's requests are still counted, so the share's own load is the next one after
    // these.
    const int loads = requests("getSquareFollow");
    ZizidoZiduraPlazaDetailViewController *shared = open(share->squareId);
    ASSERT_TRUE(shared && settled(shared, loads + 1));
    ASSERT_FALSE(shared->plazaArray().isEmpty());
    EXPECT_EQ(shared->plazaArray().first()->typeIndex, 3);
    qmxtest::wait(300);
    qmxtest::screenshot(shared, "community_thread_share");
}
