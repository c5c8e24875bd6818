// The media session (now-playing information, remote-control commands, background tasks) in its
// desktop and test forms, and the player's pause, resume and loops that a room's music needs.
#include "platform/AudioPlayer.h"
#include "platform/MediaSession.h"
#include "platform/Services.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QApplication>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A key press as the keyboard sends it (the test library cannot type the media keys).
void press(QWidget *target, int key, const QString &text = QString())
{
    // sendEvent delivers synchronously and passes through application event filters, so the
    // effects of a press are there to check as soon as this returns.
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &up);
}

QByteArray twoSeconds()
{
    // 16000 mono samples of two bytes each, at 8000 a second, last 2.0 s. The player tests below
    // count on exactly that length.
    PcmAudio pcm;
    pcm.sampleRate = 8000;
    pcm.channels = 1;
    pcm.samples = QByteArray(16000 * 2, '\x01');
    return audiofile::wavFile(pcm);
}

TEST(MediaSession, NowPlayingIsSetAndClearedInOrder)
{
    TestMediaSession session;
    EXPECT_FALSE(session.hasNowPlayingInfo());
    session.setNowPlayingInfo(QStringLiteral("第3楼 A"), QStringLiteral("A"));
    EXPECT_TRUE(session.hasNowPlayingInfo());
    EXPECT_EQ(session.nowPlayingTitle(), QStringLiteral("第3楼 A"));
    EXPECT_EQ(session.nowPlayingArtist(), QStringLiteral("A"));
    session.clearNowPlayingInfo();
    EXPECT_FALSE(session.hasNowPlayingInfo());
    EXPECT_TRUE(session.nowPlayingTitle().isEmpty());
    // One set and one clear make two changes; reading the title and artist adds none.
    EXPECT_EQ(session.nowPlayingChanges(), 2);
}

TEST(MediaSession, CommandsArriveOnlyWhileReceiving)
{
    TestMediaSession session;
    QList<QPair<int, int>> got;
    QObject::connect(&session, &MediaSession::remoteControlReceived, [&](int type, int subtype) { got.append({type, subtype}); });
    // Before receiving begins the send is refused, and the command is not kept for later: the list
    // at the end starts with NextTrack.
    EXPECT_FALSE(session.sendRemoteControl(MediaSession::TogglePlayPause));
    session.beginReceivingRemoteControlEvents();
    EXPECT_TRUE(session.sendRemoteControl(MediaSession::NextTrack));
    EXPECT_TRUE(session.sendRemoteControl(MediaSession::PreviousTrack));
    // The subtype is passed first and the type second, while the signal carries them the other way
    // round, so this arrives as {1, 101}. The calls that leave the type out arrive with type 2.
    EXPECT_TRUE(session.sendRemoteControl(101, 1));
    session.endReceivingRemoteControlEvents();
    EXPECT_FALSE(session.sendRemoteControl(MediaSession::NextTrack));
    const QList<QPair<int, int>> expected = {{2, 104}, {2, 105}, {1, 101}};
    EXPECT_EQ(got, expected);
}

TEST(MediaSession, BackgroundTasksHaveTheirOwnNonZeroIdentifiers)
{
    TestMediaSession session;
    const quint64 a = session.beginBackgroundTask();
    const quint64 b = session.beginBackgroundTask();
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    session.endBackgroundTask(a);
    // Ending identifier 0 or one never handed out has no effect: the second task is still open
    // afterwards.
    session.endBackgroundTask(0);
    session.endBackgroundTask(999);
    EXPECT_EQ(session.openBackgroundTasks(), QSet<quint64>{b});
}

TEST(MediaSession, TheDesktopTakesTheMediaKeysWhileReceiving)
{
    // Play, pause and the toggle key share subtype 103. 0 means the key is no media command and is
    // left to the focused widget.
    const std::pair<int, int> keys[] = {{Qt::Key_MediaTogglePlayPause, 103}, {Qt::Key_MediaPlay, 103}, {Qt::Key_MediaPause, 103},
                                        {Qt::Key_MediaNext, 104},            {Qt::Key_MediaPrevious, 105}, {Qt::Key_A, 0},
                                        {Qt::Key_Space, 0}};
    for (const auto &[key, subtype] : keys)
        EXPECT_EQ(DesktopMediaSession::subtypeForKey(key), subtype) << key;

    DesktopMediaSession session;
    QList<int> got;
    QObject::connect(&session, &MediaSession::remoteControlReceived, [&](int, int subtype) { got << subtype; });
    QLineEdit field;
    // The session is never given the field. It sees keys sent to any widget, so a press sent
    // straight to the field tests that.
    press(&field, Qt::Key_MediaNext);
    EXPECT_TRUE(got.isEmpty()) << "not receiving";
    session.beginReceivingRemoteControlEvents();
    press(&field, Qt::Key_MediaNext);
    press(&field, Qt::Key_MediaTogglePlayPause);
    press(&field, Qt::Key_B, QStringLiteral("b"));
    // Each press also sends a release, yet each media key is listed once: a command comes from one
    // of the two events, not both.
    EXPECT_EQ(got, (QList<int>{104, 103}));
    EXPECT_EQ(field.text(), QStringLiteral("b")) << "other keys type as before";
}

TEST(MediaSession, TheServiceIsTheDesktopOneUntilATestInstallsItsOwn)
{
    // The service is shared by the whole process, so the test resets it first, whatever ran
    // before, and again at the end.
    Services::reset();
    // A dynamic_cast of a pointer gives null for another type, so this checks which class is
    // installed.
    EXPECT_TRUE(dynamic_cast<DesktopMediaSession *>(&Services::mediaSession()));
    auto test = std::make_unique<TestMediaSession>();
    TestMediaSession *installed = test.get();
    Services::setMediaSession(std::move(test));
    EXPECT_EQ(&Services::mediaSession(), installed);
    Services::reset();
    EXPECT_TRUE(dynamic_cast<DesktopMediaSession *>(&Services::mediaSession()));
    Services::reset();
}

TEST(AudioPlayerPause, APausedPlayerKeepsItsPlaceAndItsClockStands)
{
    // Time passes in this player through advance(), so the test needs no sound device and no
    // waiting.
    TestAudioPlayer player;
    QList<bool> finished;
    player.onFinished = [&](bool ok) { finished << ok; };
    ASSERT_TRUE(player.prepareToPlay(twoSeconds()));
    player.pause();
    EXPECT_FALSE(player.isPaused()) << "nothing to pause before it plays";
    ASSERT_TRUE(player.play());
    player.advance(0.5);
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.isPaused());
    // Longer than the whole clip: if the clock ran while paused, playback would finish here and
    // the position would not stay at 0.5.
    player.advance(5.0);
    EXPECT_DOUBLE_EQ(player.currentTime(), 0.5);
    ASSERT_TRUE(player.play());
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FALSE(player.isPaused());
    EXPECT_DOUBLE_EQ(player.currentTime(), 0.5) << "resumed where it paused";
    // 0.5 s before the pause and 1.5 s after it add up to the full 2.0 s, which ends playback and
    // reports true once.
    player.advance(1.5);
    EXPECT_EQ(finished, QList<bool>{true});
    // A paused player that is stopped starts from the beginning.
    ASSERT_TRUE(player.play());
    player.advance(1.0);
    player.pause();
    // stop() drops the paused state as well as the place, which is what sets it apart from
    // pause().
    player.stop();
    EXPECT_FALSE(player.isPaused());
    ASSERT_TRUE(player.play());
    EXPECT_DOUBLE_EQ(player.currentTime(), 0.0);
}

TEST(AudioPlayerPause, LoopsStartAgainAndFinishOnlyAfterTheLast)
{
    // The loop count is the number of repeats after the first time through: with 2, two play-outs
    // leave the player running and the third finishes it. Any negative count, -7 as much as -1,
    // repeats without end.
    const struct {
        int loops;
        int playOuts;
        bool stillPlaying;
        int finishedCount;
    } cases[] = {{0, 1, false, 1}, {2, 2, true, 0}, {2, 3, false, 1}, {-1, 10, true, 0}, {-7, 4, true, 0}};
    for (const auto &c : cases) {
        TestAudioPlayer player;
        int finished = 0;
        // Set before play(), and counted so that a report after each loop would show as a number
        // too high.
        player.onFinished = [&](bool) { ++finished; };
        player.setNumberOfLoops(c.loops);
        ASSERT_TRUE(player.prepareToPlay(twoSeconds()));
        ASSERT_TRUE(player.play());
        // Each step is exactly one clip length, so a looping player lands on the start of the next
        // round and its position is 0.0, with nothing left over.
        for (int i = 0; i < c.playOuts; ++i)
            player.advance(2.0);
        EXPECT_EQ(player.isPlaying(), c.stillPlaying) << c.loops << " loops, " << c.playOuts << " times through";
        EXPECT_EQ(finished, c.finishedCount) << c.loops;
        if (c.stillPlaying) {
            EXPECT_DOUBLE_EQ(player.currentTime(), 0.0) << "each loop starts from the beginning";
        }
    }
}

} // namespace
