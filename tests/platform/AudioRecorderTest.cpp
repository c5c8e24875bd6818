// The microphone recorder and the player: the WAV they write and read, their refusals.
#include "platform/AudioFile.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/Sound.h"

#include <QAudioDevice>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>

using namespace platform;

namespace {

// A file that cannot be opened reads as an empty array, so a missing recording fails the caller's
// size check instead of needing a check of its own.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A recorder whose backend counts its starts: the refusals must never reach it.
class CountingRecorder : public TestAudioRecorder {
public:
    // Public so that a test can read it directly; it belongs to one recorder, and a new recorder
    // starts again at 0.
    int starts = 0;

protected:
    bool startBackend(const AudioRecorderSettings &s, QString *r) override
    {
        // Counted before the base class runs, so a start that the base then refuses would still be
        // seen.
        ++starts;
        return TestAudioRecorder::startBackend(s, r);
    }
};

} // namespace

TEST(AudioRecorderTest, TheSamplesStartAtByte4096AndTheSizesAreWrittenAtStop)
{
    QTemporaryDir dir;
    TestAudioRecorder recorder;
    const QString path = dir.filePath("a.wav");
    // The settings are rate, bits and channels: 8000 samples x 2 bytes x 1 channel makes 16,000
    // bytes a second, the figure the sizes below rest on.
    ASSERT_TRUE(recorder.record(path, {8000, 16, 1}));
    // The space before the samples is already in the file when record() returns, before a single
    // sample has been added.
    EXPECT_EQ(QFileInfo(path).size(), 4096);
    for (int i = 0; i < 10; ++i)
        recorder.updateMeters(); // 10 ticks of 0.1 s
    EXPECT_NEAR(recorder.currentTime(), 1.0, 1e-9);
    // The sizes in the header are final only after stop(), so the file must not be read back
    // before this call.
    recorder.stop();
    const QByteArray file = readAll(path);
    // Fatal on a mismatch, because the checks below read at fixed offsets inside this array.
    ASSERT_EQ(file.size(), 4096 + 16000);
    const std::optional<WavInfo> info = audiofile::readWavInfo(file);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dataOffset, 4096);
    EXPECT_EQ(info->dataSize, 16000);
    EXPECT_EQ(info->sampleRate, 8000);
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->bitsPerSample, 16);
    // The RIFF size at byte 4 leaves out the first 8 bytes of the file: 20,096 - 8 = 20,088 here.
    EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 4), quint32(file.size() - 8));
    EXPECT_NEAR(info->duration(), 1.0, 1e-9);
}

TEST(AudioRecorderTest, StereoAtTheMp3Rate)
{
    QTemporaryDir dir;
    TestAudioRecorder recorder;
    ASSERT_TRUE(recorder.record(dir.filePath("s.wav"), {11025, 16, 2}));
    // Adds two seconds of sound in one call, without the 0.1 s ticks of updateMeters().
    recorder.addTone(2.0);
    recorder.stop();
    // 44,100 bytes a second.
    EXPECT_EQ(QFileInfo(dir.filePath("s.wav")).size(), 4096 + 2 * 44100);
}

TEST(AudioRecorderTest, TheMeterIsTheRmsOfTheLastIntervalInDecibels)
{
    QTemporaryDir dir;
    TestAudioRecorder recorder;
    ASSERT_TRUE(recorder.record(dir.filePath("m.wav"), {8000, 16, 1}));
    // The level changes on each turn, so a meter that averaged over earlier intervals would fail:
    // -50 and -40 dB taken together have a mean power of about -42.6 dB, far outside the 0.2 dB
    // allowed.
    for (const float level : {-50.0f, -40.0f, -30.0f, -25.0f, -15.0f, -6.0f}) {
        recorder.setToneLevelDb(level);
        recorder.updateMeters();
        EXPECT_NEAR(recorder.averagePower(0), level, 0.2) << level;
    }
    recorder.setToneLevelDb(-160.0f);
    recorder.updateMeters();
    // Compared exactly, because this is the meter's floor: the logarithm of a silent interval
    // would otherwise be minus infinity.
    EXPECT_EQ(recorder.averagePower(0), -160.0f);
    recorder.stop();
}

TEST(AudioRecorderTest, RefusalsWriteNothingAndTouchNoBackend)
{
    QTemporaryDir dir;
    struct Case {
        const char *what;
        QString path;
        AudioRecorderSettings settings;
        // What the test device is told to answer; just the last row gives one, the other rows must
        // be refused for their settings or their path.
        QString refusal;
        const char *reasonPart;
    };
    const Case cases[] = {
        {"eight bits", dir.filePath("a.wav"), {8000, 8, 1}, {}, "16-bit"},
        {"six channels", dir.filePath("a.wav"), {8000, 16, 6}, {}, "channels"},
        {"no rate", dir.filePath("a.wav"), {0, 16, 1}, {}, "Hz"},
        {"no folder", dir.filePath("missing/a.wav"), {8000, 16, 1}, {}, "cannot create"},
        {"empty path", QString(), {8000, 16, 1}, {}, "cannot create"},
        {"device says no", dir.filePath("a.wav"), {8000, 16, 1}, QStringLiteral("no microphone"), "no microphone"},
    };
    for (const Case &c : cases) {
        // A new recorder for each case, so neither the count of starts nor a refusal carries over
        // from the row before.
        CountingRecorder recorder;
        recorder.setRefusal(c.refusal);
        QString reason;
        EXPECT_FALSE(recorder.record(c.path, c.settings, &reason)) << c.what;
        EXPECT_TRUE(reason.contains(QLatin1String(c.reasonPart))) << c.what << ": " << reason.toStdString();
        // This holds for the device's refusal too: it has to be given before startBackend() is
        // reached.
        EXPECT_EQ(recorder.starts, 0) << c.what;
        EXPECT_FALSE(recorder.isRecording()) << c.what;
        // Lists the whole folder rather than looking for one path, so a file left under another
        // name, or by an earlier case, fails as well.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << c.what;
    }
}

TEST(AudioRecorderTest, TheDesktopRecorderWithoutAMicrophoneRefusesWithItsReason)
{
    QTemporaryDir dir;
    // A machine without an input device: no device to record from.
    DesktopAudioRecorder none{QAudioDevice()};
    QString reason;
    EXPECT_FALSE(none.record(dir.filePath("d.wav"), {8000, 16, 1}, &reason));
    EXPECT_TRUE(reason.startsWith(QLatin1String("no microphone"))) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("d.wav")));
    // The default device: this machine (CI) has none, and the recorder says so.
    if (!DesktopAudioRecorder::hasAudioInput()) {
        DesktopAudioRecorder desktop;
        // Emptied so that the text of the first refusal cannot satisfy the check on the second.
        reason.clear();
        EXPECT_FALSE(desktop.record(dir.filePath("e.wav"), {8000, 16, 1}, &reason));
        EXPECT_TRUE(reason.startsWith(QLatin1String("no microphone"))) << reason.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("e.wav")));
    }
}

TEST(AudioRecorderTest, AFailingDeviceAndAnInterruptionEndTheRecordingWithACompleteFile)
{
    QTemporaryDir dir;
    TestAudioRecorder recorder;
    QList<bool> finished;
    int interruptions = 0;
    recorder.onFinished = [&](bool ok) { finished << ok; };
    recorder.onInterruptionBegan = [&] { ++interruptions; };
    ASSERT_TRUE(recorder.record(dir.filePath("f.wav"), {8000, 16, 1}));
    recorder.addTone(0.5);
    recorder.failNow();
    // One call, with false: a device failure is reported once and not as a success.
    EXPECT_EQ(finished, QList<bool>{false});
    EXPECT_FALSE(recorder.isRecording());
    // Half a second at 16,000 bytes a second is 8000 bytes. The size comes from the header, so the
    // failure itself must have completed the file, as the test never calls stop().
    EXPECT_EQ(audiofile::readWavInfoFromFile(dir.filePath("f.wav"))->dataSize, 8000);
    // The same recorder must be able to start a new file after a failure.
    ASSERT_TRUE(recorder.record(dir.filePath("g.wav"), {8000, 16, 1}));
    recorder.addTone(0.25);
    recorder.interruptNow();
    EXPECT_EQ(interruptions, 1);
    // A quarter of a second gives 4000 bytes, again without a call to stop().
    EXPECT_EQ(audiofile::readWavInfoFromFile(dir.filePath("g.wav"))->dataSize, 4000);
}

TEST(AudioPlayerTest, DecodesWavAndRefusesWhatIsNoSound)
{
    PcmAudio pcm;
    pcm.sampleRate = 8000;
    pcm.channels = 1;
    // 16,000 bytes are one second of 16-bit mono at 8000 Hz, so this sound lasts three seconds.
    pcm.samples = QByteArray(16000 * 3, '\x01');
    TestAudioPlayer player;
    ASSERT_TRUE(player.prepareToPlay(audiofile::wavFile(pcm)));
    EXPECT_NEAR(player.duration(), 3.0, 1e-9);
    // The explicit lengths 12 and 11 keep the zero bytes inside the literals; without them
    // QByteArray would end at the first one.
    for (const QByteArray &bad : {QByteArray("<html>404</html>"), QByteArray(), QByteArray("RIFF\0\0\0\0WAVE", 12),
                                  QByteArray("\xff\xfb\x90\x00garbage", 11), QByteArray(4000, '\0')}) {
        QString reason;
        EXPECT_FALSE(player.prepareToPlay(bad, &reason));
        EXPECT_FALSE(reason.isEmpty());
        // This player was prepared with a good sound before the loop, so a refused sound must also
        // leave the earlier one unplayable.
        EXPECT_FALSE(player.play());
    }
    TestAudioPlayer mute;
    mute.setNoOutput(true);
    QString reason;
    EXPECT_FALSE(mute.prepareToPlay(audiofile::wavFile(pcm), &reason));
    // The same bytes were accepted above, so the missing output is the sole cause of this refusal.
    EXPECT_EQ(reason, QStringLiteral("no audio output device"));
}

TEST(AudioPlayerTest, PlaysToTheEndOnItsClock)
{
    PcmAudio pcm;
    pcm.sampleRate = 8000;
    pcm.channels = 1;
    pcm.samples = QByteArray(16000 * 2, '\x01');
    TestAudioPlayer player;
    QList<bool> finished;
    player.onFinished = [&](bool ok) { finished << ok; };
    ASSERT_TRUE(player.prepareToPlay(audiofile::wavFile(pcm)));
    ASSERT_TRUE(player.play());
    player.advance(1.5);
    EXPECT_TRUE(player.isPlaying());
    EXPECT_TRUE(finished.isEmpty());
    // Takes the clock to 2.5 s, past the end of a sound of 2 s.
    player.advance(1.0);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(finished, QList<bool>{true});
    // The position stops at the length of the sound and does not run on to 2.5.
    EXPECT_NEAR(player.currentTime(), 2.0, 1e-9);
}

TEST(AudioPlayerTest, TheDesktopPlayerWithoutAnOutputRefuses)
{
    if (Sound::hasAudioOutput())
        GTEST_SKIP() << "this machine has an audio output";
    PcmAudio pcm;
    pcm.sampleRate = 8000;
    pcm.channels = 1;
    // 1600 bytes, a tenth of a second: a valid sound, so the refusal cannot be blamed on the data.
    pcm.samples = QByteArray(1600, '\x01');
    DesktopAudioPlayer player;
    QString reason;
    EXPECT_FALSE(player.prepareToPlay(audiofile::wavFile(pcm), &reason));
    EXPECT_EQ(reason, QStringLiteral("no audio output device"));
}
