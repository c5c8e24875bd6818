#include "platform/Sound.h"

#include "platform/Bundle.h"
#include "support/WidgetHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QMutex>
#include <QScopeGuard>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>
#include <QWidget>

#include <cstdio>

#include <unistd.h>

#include <gtest/gtest.h>

using platform::Sound;

// The test bundle has sounds/tick.mp3 and sounds/tock.mp3 (a few silent frames).

TEST(Sound, OneShotNeedsABundleFile)
{
    Sound sound;
    struct Case {
        const char *name;
        bool plays;
    } cases[] = {{"", false}, {"no_such_sound", false}, {"tick.mp3", false}, {"tick", true}, {"tock", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sound.play(c.name), c.plays);
    }
    // One-shots overlap: each gets a player while it plays (none on a machine without audio).
    EXPECT_EQ(sound.oneShotCount(), Sound::hasAudioOutput() ? 2 : 0);
}

TEST(Sound, LoopingSoundIsNotRestartedAndStopsByName)
{
    Sound sound;
    EXPECT_FALSE(sound.playLooping("no_such_sound"));
    EXPECT_EQ(sound.loopingName(), "");
    EXPECT_EQ(sound.loopingLoops(), 0);

    ASSERT_TRUE(sound.playLooping("tick"));
    EXPECT_EQ(sound.loopingName(), "tick");
    EXPECT_EQ(sound.loopingLoops(), QMediaPlayer::Infinite);
    EXPECT_EQ(sound.loopStartCount(), 1);

    // The same name again is not a restart; a missing name leaves it playing.
    EXPECT_TRUE(sound.playLooping("tick"));
    EXPECT_EQ(sound.loopStartCount(), 1);
    EXPECT_FALSE(sound.playLooping("no_such_sound"));
    EXPECT_EQ(sound.loopingName(), "tick");

    // Stopping another name changes nothing.
    sound.stop("tock");
    sound.stop("");
    EXPECT_EQ(sound.loopingName(), "tick");

    // Another name replaces the sound.
    ASSERT_TRUE(sound.playLooping("tock"));
    EXPECT_EQ(sound.loopingName(), "tock");
    EXPECT_EQ(sound.loopingLoops(), QMediaPlayer::Infinite);
    EXPECT_EQ(sound.loopStartCount(), 2);

    sound.stop("tock");
    EXPECT_EQ(sound.loopingName(), "");
    EXPECT_EQ(sound.loopingLoops(), 0);
    EXPECT_FALSE(sound.isLoopingPlaying());

    // After a stop the same name starts from the beginning again.
    ASSERT_TRUE(sound.playLooping("tock"));
    EXPECT_EQ(sound.loopStartCount(), 3);
}

// Runs with or without an audio device (the test machines usually have none): nothing crashes,
// a finished one-shot is released, the background sound stays.
TEST(Sound, FinishedOneShotsAreReleased)
{
    Sound sound;
    ASSERT_TRUE(sound.play("tick"));
    ASSERT_TRUE(sound.playLooping("tock"));
    EXPECT_TRUE(qmxtest::waitFor([&] { return sound.oneShotCount() == 0; }, 5000));
    EXPECT_EQ(sound.loopingName(), "tock");
    EXPECT_TRUE(sound.isLoopingPlaying());
}

TEST(Sound, VibrationShakesTheWindowAndPutsItBack)
{
    QWidget window;
    window.setGeometry(100, 120, 320, 200);
    window.show();
    ASSERT_TRUE(qmxtest::waitFor([&] { return window.isVisible(); }));
    const QPoint origin = window.pos();

    Sound::vibrate(&window, 200);
    ASSERT_TRUE(qmxtest::waitFor([&] { return window.pos() != origin; }, 1000));
    // A second call in the middle of the shake must not start one from the displaced position.
    Sound::vibrate(&window, 200);
    int maxLeft = 0, maxRight = 0;
    bool verticalMove = false;
    qmxtest::waitFor(
        [&] {
            const QPoint d = window.pos() - origin;
            maxLeft = qMin(maxLeft, d.x());
            maxRight = qMax(maxRight, d.x());
            verticalMove = verticalMove || d.y() != 0;
            return false;
        },
        400);
    EXPECT_LT(maxLeft, 0);
    EXPECT_GT(maxRight, 0);
    EXPECT_GE(maxLeft, -10);
    EXPECT_LE(maxRight, 10);
    EXPECT_FALSE(verticalMove);
    EXPECT_EQ(window.pos(), origin);

    // Without a window argument the visible top-level shakes; without any window nothing happens.
    Sound::vibrate();
    EXPECT_TRUE(qmxtest::waitFor([&] { return window.pos() != origin; }, 1000));
    EXPECT_TRUE(qmxtest::waitFor([&] { return window.pos() == origin; }, 1000));
    window.hide();
    Sound::vibrate();
    Sound::vibrate(nullptr, 0);
}

TEST(Sound, CategoryIsKept)
{
    Sound sound;
    EXPECT_EQ(sound.category(), Sound::Category::Ambient);
    for (auto c : {Sound::Category::PlayAndRecord, Sound::Category::Playback, Sound::Category::Ambient}) {
        sound.setCategory(c);
        EXPECT_EQ(sound.category(), c);
    }
    sound.setOutputToSpeaker(true);
    EXPECT_TRUE(sound.outputToSpeaker());
}

// Where a sound output exists, the sounds of the bundle are decoded by the media library behind Qt
// Multimedia, which writes its own notes ("[mp3 @ 0x…] Estimating duration from bitrate…") to
// standard error. A bundle sound loaded as Sound loads it (a player, its messages routed, the
// sound handed over) leaves nothing on standard error that did not pass through the program's log,
// and the library's notes arrive in the log's media category. The test machines have no output to
// play on, so play() makes no player there: the test asks Sound for the player play() would make
// and only loads the sound, which the library reads all the same.
namespace {

QMutex g_logged;
QStringList g_loggedLines;

void keepMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    const QMutexLocker lock(&g_logged);
    g_loggedLines << QString::fromUtf8(context.category ? context.category : "") + QStringLiteral(": ") + message;
}

} // namespace

TEST(Sound, TheMediaLibrarySpeaksThroughTheLog)
{
    const QString backend =
        QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/multimedia/libffmpegmediaplugin.so");
    if (!QFileInfo::exists(backend))
        GTEST_SKIP() << "no FFmpeg backend to decode with";
    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    QLoggingCategory::setFilterRules(QStringLiteral("qmx.platform.media.info=true"));
    const QtMessageHandler previousHandler = qInstallMessageHandler(keepMessage);
    std::fflush(stderr);
    const int standardError = ::dup(STDERR_FILENO);
    ASSERT_GE(standardError, 0);
    ::dup2(captured.handle(), STDERR_FILENO);
    const auto restore = qScopeGuard([&] {
        std::fflush(stderr);
        ::dup2(standardError, STDERR_FILENO);
        ::close(standardError);
        qInstallMessageHandler(previousHandler);
        QLoggingCategory::setFilterRules(QString());
    });

    // The player as Sound makes it for play(), which routes the library's messages itself.
    {
        Sound sound;
        const std::unique_ptr<Sound::Player> loaded =
            sound.makePlayer(platform::Bundle::data(QStringLiteral("tick"), QStringLiteral("mp3")));
        QMediaPlayer *player = loaded->player.get();
        EXPECT_TRUE(qmxtest::waitFor([&] {
            return player->mediaStatus() == QMediaPlayer::LoadedMedia || player->mediaStatus() == QMediaPlayer::InvalidMedia;
        }, 10000));
        EXPECT_EQ(player->mediaStatus(), QMediaPlayer::LoadedMedia);
    }
    std::fflush(stderr);
    QFile written(captured.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), "") << "written past the log";
    const QMutexLocker lock(&g_logged);
    EXPECT_FALSE(g_loggedLines.filter(QStringLiteral("qmx.platform.media: ")).isEmpty()) << g_loggedLines.join('\n').toStdString();
}
