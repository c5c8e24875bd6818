// The issue room and the audience screen as the first demo account sees them with the in-process
// stand-in: opening a seeded issue, playing it to its end on the test clock, reopening it with the
// resume tip, subscribing from the row, a refused issue, a server that cannot be reached or does
// not answer, the audience pages, and screenshots of each.
#include "talk/StockTalkAudienceVC.h"
#include "talk/StockTalkPictureIndex.h"
#include "talk/StockTalkPlayVC.h"
#include "talk/StockTalkSQLManager.h"
#include "talk/TalkResources.h"

#include "AccountStore.h"
#include "FriendIndexRoutes.h"
#include "StandinServer.h"
#include "TalkShowStandin.h"
#include "VoiceFileStore.h"
#include "bundle/BundleData.h"
#include "core/CommonUtil.h"
#include "core/QMXAppDelegate.h"
#include "core/QMXCache.h"
#include "core/QMXCacheManager.h"
#include "core/QMXDatabase.h"
#include "core/QMXRootNavigationController.h"
#include "core/Session.h"
#include "net/BaseUrls.h"
#include "net/ComponentsNetWorkManage.h"
#include "net/HttpQueue.h"
#include "platform/Animation.h"
#include "platform/AudioPlayer.h"
#include "platform/MediaSession.h"
#include "platform/ActionSheet.h"
#include "platform/PhotoPicker.h"
#include "platform/SocialApps.h"
#include "platform/ScreenRegistry.h"
#include "platform/Services.h"
#include "platform/Toast.h"
#include "support/SignIn.h"
#include "TalkStandinFixture.h"
#include "TalkStandinWorld.h"
#include "support/StandinFixture.h"
#include "support/ToastWatch.h"
#include "support/WidgetHelpers.h"
#include "toolkit/QMXCarousel.h"
#include "toolkit/QMXDropdownMenu.h"
#include "toolkit/QMXHeadView.h"
#include "toolkit/MWPhoto.h"
#include "toolkit/QMXPhotoBrowser.h"
#include "text/QMXPaintController.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fixture for the room on top of real requests to the in-process server. Nothing is answered by
// hand here: a test triggers an action and waits, with a time limit, until the room's state, the
// database or a toast shows that the reply has been handled. Rooms are opened from the home screen
// as a user would, with the issue id passed through the shared cache, and they are closed with the
// back button.
class RoomStandin : public talktest::TalkStandinFixture {
protected:
    StockTalkPlayVC *openRoom(const QString &issueId)
    {
        // The room takes its issue id from this dictionary and not from an argument, so the entry
        // must be there before the page is opened.
        QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, issueId, QStringLiteral("issueId"));
        home->pageToViewControllerForName(QStringLiteral("StockTalkPlayVC"), false);
        nav()->finishTransition();
        // Null when some other screen ended up on top; callers check this before they use the
        // room.
        return qobject_cast<StockTalkPlayVC *>(nav()->topViewController());
    }
    // Closes the room the way the user does and gives pending events a moment to run. Callers take
    // a new pointer from openRoom afterwards and do not go back to this one.
    void leave(StockTalkPlayVC *room)
    {
        room->gobackPressed();
        nav()->finishTransition();
        qmxtest::wait(20);
    }
    static platform::TestAudioPlayer *voice(StockTalkPlayVC *room)
    {
        // An unchecked cast that relies on the test setup making the room's players. Without a
        // voice player it gives null, so callers wait for a player first.
        return static_cast<platform::TestAudioPlayer *>(room->voicePlayer());
    }
};

TEST_F(RoomStandin, ASeededIssuePlaysToItsEndAndResumesWhereItStopped)
{
    StockTalkPlayVC *room = openRoom(QStringLiteral("5001"));
    ASSERT_TRUE(room);
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->isIdentity(); }, 10000));
    // The total comes from the database, where the room stored it from the first floor reply; the
    // wait above makes sure that reply has been handled.
    const qint64 total = StockTalkSQLManager::getPlayCountByIssueId(QStringLiteral("5001"));
    ASSERT_GE(total, 3);
    EXPECT_EQ(room->selectView()->getMaxCount(), total);
    EXPECT_TRUE(room->isComment()) << "the demo account only listens to issue 5001";
    EXPECT_FALSE(room->issueItem().issueTitle.isEmpty());
    EXPECT_EQ(talk->playsBy(QStringLiteral("10001"), QStringLiteral("5001")), 1);
    // The audience list and the column id arrive after the floors. The wait ends with whichever is
    // there first, and the next check needs the id.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !room->audienceList().isEmpty() || room->talkId() == QStringLiteral("301"); }, 10000));
    EXPECT_EQ(room->talkId(), QStringLiteral("301"));
    EXPECT_FALSE(room->bIsOrder()) << "column 301 is not among the demo account's subscriptions";

    // Play every floor; each voice comes from the stand-in, the next one fetched ahead.
    room->StockTalkPlayControlViewPlayAgain();
    qint64 reached = 0;
    // The bound turns a room that is stuck on a floor into a failed check of `reached` below
    // instead of an endless loop.
    for (int guard = 0; guard < 200 && reached < total; ++guard) {
        ASSERT_TRUE(qmxtest::waitFor([&] { return room->curPlayItem() != nullptr; }, 10000));
        reached = room->curPlayItem()->floor;
        // A floor whose content is an address is a voice to be fetched; other content is text and
        // gets no player of its own to wait for.
        if (!room->curPlayItem()->content.startsWith(QLatin1String("http"))) {
            // A text floor: heard at once, the next one follows by itself.
            if (reached == total)
                break;
            // The floor number must grow. Comparing with `reached` rather than looking for any
            // item keeps the loop from taking the same floor twice.
            ASSERT_TRUE(qmxtest::waitFor([&] { return room->curPlayItem() && room->curPlayItem()->floor > reached; }, 10000))
                << "after text floor " << reached;
            continue;
        }
        ASSERT_TRUE(qmxtest::waitFor([&] { return room->voicePlayer() != nullptr; }, 10000)) << "floor " << reached;
        if (reached == 2) {
            // Checked once, on floor 2. It holds when the issue has no music at all; where there
            // is some, it must be running under the voice.
            EXPECT_TRUE(room->bgPlayer() == nullptr || room->issueMusicType() == -1 || room->bgPlayer()->isPlaying());
        }
        // While a floor plays (seconds on a phone) the floors after the window arrive.
        if (reached < total) {
            // The test clock can end a voice in no time, before the server has sent what follows.
            // With floor 3 playing, this waits until floor 4 is in the database, so that the room
            // has something to go on to.
            ASSERT_TRUE(qmxtest::waitFor([&] {
                return !StockTalkSQLManager::selectPlayItemByIssueId(QStringLiteral("5001"), reached + 1, reached + 1).isEmpty();
            }, 10000));
            qmxtest::wait(50);
        }
        // Moves the player's clock half a second past the end, so that the end is surely crossed.
        // No real playing time goes by.
        voice(room)->advance(room->voicePlayer()->duration() + 0.5);
        // The result is not checked here. It lets the room react, by another floor, no floor or a
        // player that stands still, and the stricter wait below reports a floor that did not
        // change.
        qmxtest::waitFor([&] { return !room->curPlayItem() || room->curPlayItem()->floor != reached || !room->voicePlayer()->isPlaying(); }, 10000);
        if (reached == total)
            break;
        ASSERT_TRUE(qmxtest::waitFor([&] { return room->curPlayItem() && room->curPlayItem()->floor > reached; }, 10000))
            << "after floor " << reached << " current " << (room->curPlayItem() ? room->curPlayItem()->floor : -1) << " window "
            << (room->speakList().isEmpty() ? -1 : room->speakList().first().floor) << ".."
            << (room->speakList().isEmpty() ? -1 : room->speakList().last().floor) << " stored "
            << StockTalkSQLManager::selectPlayItemByIssueId(QStringLiteral("5001"), 1, 100).size() << " player "
            << (room->voicePlayer() ? room->voicePlayer()->isPlaying() : -1) << " total " << total;
    }
    EXPECT_EQ(reached, total);
    EXPECT_TRUE(room->bgPlayer() == nullptr || !room->bgPlayer()->isPlaying()) << "the music ends with the last floor";
    // The last floor played is stored per issue; the reopened room reads it for the tip.
    EXPECT_EQ(StockTalkSQLManager::getPlayFloorByIssueId(QStringLiteral("5001")), total);

    // Reopened: the tip names the last floor played.
    leave(room);
    room = openRoom(QStringLiteral("5001"));
    ASSERT_TRUE(room);
    // Looked at right after opening, before the wait for the floor reply: the tip comes from the
    // stored floor and needs no server.
    EXPECT_TRUE(room->floorTipsLabel()->isVisible());
    EXPECT_EQ(room->floorTipsLabel()->text(), QStringLiteral("您上次播放到第%1楼").arg(total));
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->isIdentity(); }, 10000));
    // Opening the issue again counts as another play for the account.
    EXPECT_EQ(talk->playsBy(QStringLiteral("10001"), QStringLiteral("5001")), 2);

    // Subscribing from the row.
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->talkId() == QStringLiteral("301"); }, 10000));
    room->subscriptionButtonPressed();
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->bIsCanSub() && room->bIsOrder(); }, 10000));
    EXPECT_EQ(toast(), StockTalkPlayVC::SubscribedText);
}

TEST_F(RoomStandin, ARefusedIssueClosesTheRoomAfterAMoment)
{
    // The depth before the room is opened; the room has closed itself when the stack is back at
    // this number.
    const int depth = int(nav()->viewControllers().size());
    // The comments of the room ask at the same time; they answer with none here, so the floor reply's toast shows.
    standin().setReply(QStringLiteral("getComment"), QVariantMap{{"success", true}, {"commentList", QVariantList()}});
    StockTalkPlayVC *room = openRoom(QStringLiteral("999999"));
    ASSERT_TRUE(room);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toast().isEmpty(); }, 10000));
    // The text is the server's own reason, passed on to the user.
    EXPECT_EQ(toast(), QStringLiteral("节目不存在"));
    // The room is about to leave by itself. With the button disabled, a tap in that moment cannot
    // leave a second time.
    EXPECT_FALSE(room->backButton()->isEnabled());
    ASSERT_TRUE(qmxtest::waitFor([&] { return int(nav()->viewControllers().size()) == depth; }, 3000));
}

TEST_F(RoomStandin, UnreachableAndSilentServersGiveTheToasts)
{
    pointBaseUrlsAt(1); // nothing listens there
    StockTalkPlayVC *room = openRoom(QStringLiteral("5001"));
    ASSERT_TRUE(room);
    // The floors and the comments both fail; whichever answers last is the toast that stays.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toast().isEmpty(); }, 10000));
    // Gives the second of the two failures time to replace the first toast, so the check sees the
    // one that stays.
    qmxtest::wait(300);
    EXPECT_TRUE(toast() == StockTalkPlayVC::OpeningFailedText || toast() == StockTalkPlayVC::CommentFailedText)
        << toast().toStdString();
    EXPECT_FALSE(room->isIdentity());
    leave(room);
    // Removes the toast on screen, so that the wait for the next one cannot end on the old text.
    delete ui::Toast::current(nav());

    // A server that takes the request and never answers.
    pointBaseUrlsAt(standin().httpPort());
    // The answer is held back for 3000 ms while the client gives up after 300 ms, as set below, so
    // the room sees a timeout and not a refusal.
    standin().setReply(QStringLiteral("getSpeak"), QVariantMap{{"success", true}}, 200, 3000);
    // With the comments answered well, a toast can come from the floors alone.
    standin().setReply(QStringLiteral("getComment"), QVariantMap{{"success", true}, {"commentList", QVariantList()}});
    HttpQueue::shared().setTimeout(300);
    room = openRoom(QStringLiteral("5001"));
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toast().isEmpty(); }, 10000));
    EXPECT_EQ(toast(), StockTalkPlayVC::OpeningFailedText);
    delete ui::Toast::current(nav());
    room->loadNextSpeakList(); // nothing stored: no window, nothing asked
    // Picking a floor asks the server again and runs into the same delay, but ends in the floor
    // text and not in the opening one.
    room->StockTalkPlaySelectViewDidSelectedFloor(3);
    ASSERT_TRUE(qmxtest::waitFor([&] { return !toast().isEmpty(); }, 10000));
    EXPECT_EQ(toast(), StockTalkPlayVC::FloorFailedText);
    // The set replies belong to the server and would otherwise answer later requests too.
    standin().clearReplies();
}

TEST_F(RoomStandin, ScreenshotsOfTheRoomAndTheAudience)
{
    // A floor playing, with the tip of the last visit.
    StockTalkSQLManager::updatePlayFloorByIssueId(QStringLiteral("5004"), 2);
    StockTalkPlayVC *room = openRoom(QStringLiteral("5004"));
    ASSERT_TRUE(room);
    // Both are needed for the picture: the identity comes with the floors, the listeners with a
    // reply of their own.
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->isIdentity() && !room->audienceList().isEmpty(); }, 10000));
    room->myTableView()->reloadData();
    room->StockTalkPlayControlViewPlayOrPasue(nullptr);
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->voicePlayer() && room->voicePlayer()->isPlaying(); }, 10000));
    // Moves the progress bar by calling its step by hand, so the picture shows it part of the way
    // along.
    for (int i = 0; i < 15; ++i)
        room->changePlayProgressBar();
    // The tip's fade needs running animations; they are off for the other steps and are switched
    // off again once the pictures of the tip are done.
    ui::setAnimationsEnabled(true);
    room->refreshData(); // the tip again, caught while it shows
    qmxtest::wait(1900);
    qmxtest::screenshot(nav(), QStringLiteral("talk_room_playing_with_tip"));
    qmxtest::wait(2600); // the tip fades out
    ui::setAnimationsEnabled(false);
    // refreshData asked for the floors once more, so the room is given time to know the user again
    // before the test goes on.
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->isIdentity(); }, 10000));

    // The subscription row and the full strip.
    room->myTableView()->reloadData();
    // Row 2 is the last one above the comments. Scrolling it into view is what makes its audience
    // strip exist for the next check.
    room->myTableView()->tableView()->scrollToRowAtIndexPath(ui::IndexPath{0, 2}, ui::TableView::ScrollPosition::Bottom, false);
    settle(nav());
    ASSERT_TRUE(room->audienceView());
    EXPECT_GE(room->audienceView()->findChildren<QMXHeadView *>().size(), 1);
    qmxtest::screenshot(nav(), QStringLiteral("talk_room_subscription_and_listeners"));

    // The audience.
    room->StockTalkPlayAudienceViewMoreOtherPressed();
    nav()->finishTransition();
    auto *audience = qobject_cast<StockTalkAudienceVC *>(nav()->topViewController());
    ASSERT_TRUE(audience);
    EXPECT_EQ(audience->issueId(), QStringLiteral("5004"));
    // Both conditions are needed: no request running and an empty list may just mean that the
    // first request has not started.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !audience->isRequesting() && !audience->audienceList().isEmpty(); }, 10000));
    settle(nav());
    qmxtest::wait(1500); // the heads arrive
    qmxtest::screenshot(nav(), QStringLiteral("talk_audience"));
}

// ---- speaking, sharing and pictures ----------------------------------------------------------------

class RoomSpeakingStandin : public RoomStandin {
protected:
    void SetUp() override
    {
        RoomStandin::SetUp();
        // The base setup signs in and starts from the home screen; when it failed there is nothing
        // to register a screen for.
        ASSERT_FALSE(HasFatalFailure());
        // The room and the tests below open the pictures by this name. TearDown takes it out
        // again, since the registry is shared.
        ui::ScreenRegistry::instance().add<StockTalkPictureIndex>(QStringLiteral("StockTalkPictureIndex"));
    }
    void TearDown() override
    {
        ui::ScreenRegistry::instance().remove(QStringLiteral("StockTalkPictureIndex"));
        RoomStandin::TearDown();
    }
    // A recording as the panel leaves it in the program folder, handed to the room.
    static void speak(StockTalkPlayVC *room, const QString &name, int seconds)
    {
        const QByteArray mp3 = VoiceFileStore::makeMp3(seconds);
        // The program folder need not exist yet, and opening the file would fail without it.
        QDir().mkpath(CommonUtil::programPath());
        QFile file(CommonUtil::programPath() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(mp3);
        // Closed before the room hears of the recording, so the whole file is on disk by then. The
        // room also gets the same bytes directly.
        file.close();
        room->StockTalkRecordVCMP3FileName(name, mp3, seconds, QString());
    }
    // Opens a room and returns it once the user's role is known and the header has stopped
    // loading; null when that takes more than ten seconds.
    StockTalkPlayVC *openReady(const QString &issueId)
    {
        StockTalkPlayVC *room = openRoom(issueId);
        if (!room)
            return nullptr;
        if (!qmxtest::waitFor([&] { return room->isIdentity() && !room->myTableView()->bRDLoading; }, 10000))
            return nullptr;
        // The result is left out on purpose: an issue may have no comments at all, so running into
        // this limit is no failure.
        qmxtest::waitFor([&] { return !room->commentList().isEmpty(); }, 3000);
        return room;
    }
    // The program said "posted" since the last call (the toast is heard as it shows: a loaded
    // machine can spend its second and a half in the reply's database writes).
    testing::AssertionResult posted()
    {
        const bool ok = qmxtest::waitFor([this] { return toasts.seen(StockTalkPlayVC::PostedText); }, 10000);
        const QStringList shown = toasts.shown();
        // Clears the record and the toast on screen, so that the next call counts only a post made
        // after this one.
        toasts.clear();
        delete ui::Toast::current(nav());
        if (ok)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "toasts shown: " << qPrintable(shown.join(QStringLiteral(" | ")));
    }
    // Records toasts as they show, which lets posted() find one that has already faded. A look at
    // the current toast could come too late.
    qmxtest::ToastWatch toasts;
};

TEST_F(RoomSpeakingStandin, CommentsRepliesAndTheHostsDelete)
{
    // A listener of issue 5001: a text, a voice comment and a reply.
    StockTalkPlayVC *room = openReady(QStringLiteral("5001"));
    ASSERT_TRUE(room);
    ASSERT_TRUE(room->isComment());
    room->StockTalkPlayControlViewRecordBtnPressed();
    ASSERT_TRUE(room->recordVC() && room->recordVC()->isVisible());
    EXPECT_EQ(room->recordVC()->isCommentLabel()->text(), StockTalkPlayVC::CommentTitle);
    room->StockTalkRecordVCTextReply(QStringLiteral("我也这么看[赞]"));
    ASSERT_TRUE(posted());
    ASSERT_FALSE(room->commentList().isEmpty());
    // The reply to a post brings the new list, with the new comment at its top.
    EXPECT_EQ(room->commentList().first()->content, QStringLiteral("我也这么看[赞]"));
    EXPECT_TRUE(room->commentList().first()->isMine);

    room->StockTalkPlayControlViewRecordBtnPressed();
    // The name ends up in the upload, and the check below finds the file under it on the server.
    speak(room, QStringLiteral("standin_comment.mp3"), 4);
    ASSERT_TRUE(posted());
    EXPECT_EQ(room->commentList().first()->contentType, StockTalkPlayItem::Voice);
    EXPECT_TRUE(files->contains(QStringLiteral("standin_comment.mp3"))) << "the upload is kept and served";
    // The new voice plays from the file cache at once.
    room->StockTalkPlayCellDownLoadFinished(room->commentList().first());
    // Checked without a wait: the bytes were stored when the recording was sent, so nothing has to
    // be fetched.
    EXPECT_EQ(room->curPlayItem(), room->commentList().first());
    // Stops the voice, so that it does not run on into the reply steps.
    room->stopPlayAndStopPlayState();

    // A reply to someone else's comment.
    int other = -1;
    // Finds the first comment by someone else. The user's own two are at the top, so this is index
    // 2 or later when there is one.
    for (int i = 0; i < room->commentList().size() && other < 0; ++i)
        if (!room->commentList().at(i)->isMine)
            other = i;
    if (other < 0)
        other = 0; // an issue without others' comments: the user answers its own
    // Copied before the reply is sent, because the answer replaces the list and the index then
    // points to another comment.
    const QString author = room->commentList().at(other)->userName;
    room->didSelectRowAtIndexPath(room->myTableView()->tableView(), ui::IndexPath{0, other + 3});
    ASSERT_TRUE(room->commentSheet());
    EXPECT_EQ(room->commentSheet()->numberOfButtons(), 2) << "no delete for a listener";
    room->commentSheet()->dismissWithClickedButtonIndex(0, false);
    // The reply is triggered by hand after the dismissal. The comment chosen by the tap stays
    // selected, and the text that follows goes out as a reply to it.
    room->commentSheetClicked(0);
    room->StockTalkRecordVCTextReply(QStringLiteral("同意"));
    ASSERT_TRUE(posted());
    // The user typed just 同意. The mark and the author's name are in the content that comes back
    // after the post.
    EXPECT_EQ(room->commentList().first()->content, QStringLiteral("回复@%1：同意").arg(author));
    room->myTableView()->tableView()->scrollToRowAtIndexPath(ui::IndexPath{0, 3}, ui::TableView::ScrollPosition::Top, false);
    settle(nav());
    qmxtest::wait(800); // the heads arrive
    qmxtest::screenshot(nav(), QStringLiteral("talk_room_own_and_others_comments"));
    leave(room);

    // The host of issue in column 314 deletes a comment in it.
    const QString own = talk->issueIdsOf(QStringLiteral("314")).first();
    room = openReady(own);
    ASSERT_TRUE(room);
    ASSERT_TRUE(room->isHost());
    // The host posts a comment first, so there is one to delete even when the issue started
    // without any.
    room->StockTalkPlayControlViewRecordBtnPressed();
    room->StockTalkRecordVCTextReply(QStringLiteral("欢迎大家收听"));
    ASSERT_TRUE(posted());
    // Counted after the host's own post, so the delete must bring the list back down by exactly
    // one.
    const int before = int(room->commentList().size());
    const QString gone = room->commentList().first()->commentId;
    // Row 3 is the newest comment, the one just posted, whose id was kept above.
    room->didSelectRowAtIndexPath(room->myTableView()->tableView(), ui::IndexPath{0, 3});
    ASSERT_TRUE(room->commentSheet());
    EXPECT_EQ(room->commentSheet()->buttonTitleAtIndex(1), QStringLiteral("删除"));
    settle(nav());
    qmxtest::screenshot(nav()->window(), QStringLiteral("talk_room_comment_sheet"));
    room->commentSheet()->dismissWithClickedButtonIndex(1, false);
    room->commentSheetClicked(1);
    ASSERT_TRUE(qmxtest::waitFor([&] { return toasts.seen(StockTalkPlayVC::DeletedText); }, 10000));
    EXPECT_EQ(room->commentList().size(), before - 1);
    // The size alone would also fit if a different comment had gone; the id settles it.
    for (const StockTalkPlayItemPtr &c : room->commentList())
        EXPECT_NE(c->commentId, gone);
}

TEST_F(RoomSpeakingStandin, AGuestSpeaksAFloorAndTheFloorsReloadWithIt)
{
    // An issue of column 301 where the account is a guest, unlike 5001 in the same column, where
    // it only listens. The two checks on the role below hold this assumption.
    const QString guestIssue = talk->issueIdsOf(QStringLiteral("301")).first();
    StockTalkPlayVC *room = openReady(guestIssue);
    ASSERT_TRUE(room);
    ASSERT_FALSE(room->isComment()) << "the demo account is a guest of this issue";
    ASSERT_FALSE(room->isHost());
    // Taken before the upload; the reload that follows a posted floor has to raise it by one.
    const qint64 before = room->selectView()->getMaxCount();
    room->StockTalkPlayControlViewRecordBtnPressed();
    EXPECT_EQ(room->recordVC()->isCommentLabel()->text(), StockTalkPlayVC::SpeakTitle);
    EXPECT_TRUE(room->recordVC()->textReplyBtn()->isHidden());
    speak(room, QStringLiteral("standin_floor.mp3"), 6);
    ASSERT_TRUE(posted());
    // The posted text shows before the floors have been fetched again, so the new total needs a
    // wait of its own.
    ASSERT_TRUE(qmxtest::waitFor([&] { return room->selectView()->getMaxCount() == before + 1; }, 10000));
    // The database has to agree with the screen, since a later visit takes the total from there.
    EXPECT_EQ(StockTalkSQLManager::getPlayCountByIssueId(guestIssue), before + 1);
    EXPECT_FALSE(room->recordVC()->isVisible());
}

TEST_F(RoomSpeakingStandin, SharingToTheBoardAndToWeChat)
{
    auto app = std::make_unique<platform::TestSocialApp>(platform::SocialAppKind::WeChat);
    // Kept before ownership moves to Services, to read what the room sends.
    platform::TestSocialApp *weChat = app.get();
    platform::Services::setWeChat(std::move(app));
    StockTalkPlayVC *room = openReady(QStringLiteral("5001"));
    ASSERT_TRUE(room);
    room->imgBtnPressed(room->shareButton());
    ASSERT_TRUE(room->menu());
    settle(nav());
    qmxtest::screenshot(nav()->window(), QStringLiteral("talk_room_share_menu"));
    room->menu()->dismissPopover();

    room->menuClicked(nullptr, 2);
    // The share data comes from the server first, so the message to WeChat follows the tap with a
    // delay.
    ASSERT_TRUE(qmxtest::waitFor([&] { return !weChat->requests().isEmpty(); }, 10000));
    EXPECT_EQ(weChat->requests().first().title, StockTalkPlayVC::WeChatFriendTitle);
    EXPECT_TRUE(weChat->requests().first().url.contains(QStringLiteral("issueId=5001")));
    // The host's name is part of the share data and is kept in the room together with it.
    EXPECT_EQ(room->hostName(), QStringLiteral("老周说盘"));

    // The board's composer gets the card at once: the share data is known.
    room->menuClicked(nullptr, 0);
    // Read without a wait: the first share left its data in the room, so the card is stored within
    // the tap.
    EXPECT_EQ(QMXCache::shareQMXCache()
                  .getValueFromModelDictionary(QStringLiteral("ZizidoZidura"), QStringLiteral("ZizidoZiduraSharePView"))
                  .toString(),
              QStringLiteral("StockTalkPlayVC"));
}

TEST_F(RoomSpeakingStandin, APictureFromThePickerJoinsTheIssuesPictures)
{
    auto picker = std::make_unique<platform::TestPhotoPicker>();
    platform::TestPhotoPicker *photos = picker.get();
    platform::Services::setPhotoPicker(std::move(picker));
    const QString own = talk->issueIdsOf(QStringLiteral("314")).first();

    // A listener's grid of issue 5001 first.
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, QStringLiteral("5001"), QStringLiteral("issueId"));
    // For this screen "0" means a listener and "1" a speaker. That is the reverse of the room's
    // isComment(), which is true for a listener.
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, QStringLiteral("0"), QStringLiteral("isComment"));
    home->pageToViewControllerForName(QStringLiteral("StockTalkPictureIndex"), false);
    nav()->finishTransition();
    auto *pictures = qobject_cast<StockTalkPictureIndex *>(nav()->topViewController());
    ASSERT_TRUE(pictures);
    ASSERT_TRUE(qmxtest::waitFor([&] { return pictures->bReqFinished(); }, 10000));
    settle(nav());
    qmxtest::wait(800); // the thumbnails arrive
    qmxtest::screenshot(nav(), QStringLiteral("talk_pictures_listener"));
    if (!pictures->tableData().isEmpty()) {
        // The same tag does two things. In a listener's grid the first cell is a picture, so the
        // press opens the browser at index 0; for a speaker that place is the add cell, and the
        // press further down opens the picker.
        pictures->buttonPressed(StockTalkPictureIndex::AddCellTag);
        ASSERT_TRUE(pictures->browser());
        // The browser is there at once, but the full picture has to be loaded; the image stays
        // null until then.
        ASSERT_TRUE(qmxtest::waitFor([&] { return !pictures->browser()->photoAtIndex(0)->underlyingImage().isNull(); }, 10000));
        settle(nav());
        qmxtest::screenshot(nav()->window(), QStringLiteral("talk_pictures_browser"));
        pictures->browser()->dismiss();
    }
    nav()->popViewController(false);
    nav()->finishTransition();

    // The host adds one to its own issue.
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, own, QStringLiteral("issueId"));
    QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkDict, QStringLiteral("1"), QStringLiteral("isComment"));
    home->pageToViewControllerForName(QStringLiteral("StockTalkPictureIndex"), false);
    nav()->finishTransition();
    pictures = qobject_cast<StockTalkPictureIndex *>(nav()->topViewController());
    ASSERT_TRUE(pictures);
    ASSERT_TRUE(qmxtest::waitFor([&] { return pictures->bReqFinished(); }, 10000));
    // The count before the upload, whatever pictures the issue was seeded with.
    const int before = int(pictures->tableData().size());
    QImage picked(480, 360, QImage::Format_RGB32);
    picked.fill(QColor(250, 240, 220));
    {
        // The inner block ends the painter before the image is passed on; an image should not be
        // handed over while a painter is still active on it.
        QPainter p(&picked);
        p.setPen(QPen(QColor(200, 40, 40), 8));
        p.drawLine(20, 300, 200, 120);
        p.drawLine(200, 120, 460, 200);
    }
    // Queued before the press, because the fake picker gives out what is waiting in its queue.
    photos->queueResult({platform::PickResult::Status::Picked, picked, QString(), QString()});
    pictures->buttonPressed(StockTalkPictureIndex::AddCellTag);
    // A picked image does not go straight to the server: it opens the drawing screen first, and
    // that screen delivers the data to send.
    ASSERT_TRUE(qmxtest::waitFor([&] { return pictures->paintController() != nullptr; }, 10000));
    // Called by hand in place of the send button, with the drawing screen's own data; true means
    // that the pictures screen took it for upload.
    EXPECT_TRUE(pictures->QMXPaintNeedSend(pictures->paintController()->sendData()));
    ASSERT_TRUE(qmxtest::waitFor([&] { return toast() == StockTalkPictureIndex::UploadedText; }, 10000));
    ASSERT_EQ(pictures->tableData().size(), before + 1);
    // The new picture comes first in the list.
    const QString address = pictures->tableData().first().content;
    // Takes what follows the first equals sign of the query, so "name=a.jpg" gives "a.jpg". This
    // relies on the address having a single parameter. The name may still be percent-encoded and
    // is decoded before it is looked up among the server's files.
    const QString name = QUrl(address).query().section(QLatin1Char('='), 1);
    EXPECT_TRUE(files->contains(QUrl::fromPercentEncoding(name.toUtf8()))) << address.toStdString();
    // Lets the drawing screen finish closing, so the picture shows the grid with the new entry.
    nav()->finishTransition();
    settle(nav());
    qmxtest::wait(800);
    qmxtest::screenshot(nav(), QStringLiteral("talk_pictures_speaker"));
}

} // namespace
