// MP3 encoding while recording: the block scheme, the countdown, the final pass and the failures.
#include "voice/ConvertToMp3.h"
#include "voice/Mp3BlockEncoder.h"
#include "voice/RecordToMp3.h"
#include "voice/VoiceRecorderBaseVC.h"

#include "VoiceTestSupport.h"
#include "support/SignIn.h"
#include "support/WidgetHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace voicetest;

namespace {

// Finish and failure are kept as "name|path" and "name|reason"; the tests get the second part back
// by splitting at the bar.
class Mp3Delegate : public RecordToMp3Delegate {
public:
    QList<int> countdown;
    QList<float> levels;
    QStringList finished;
    QStringList failed;
    void RecordToMp3CountDonwTime(int s) override { countdown << s; }
    void RecordToMp3UpdateMetersByAvgPower(float p) override { levels << p; }
    void RecordToMp3Finish(const QString &name, const QString &path) override { finished << name + "|" + path; }
    void RecordToMp3Failed(const QString &name, const QString &reason) override { failed << name + "|" + reason; }
};

class Mp3RecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user's id becomes the last part of the file names, as in "_77_1024.wav".
        qmxtest::signIn(QStringLiteral("1024"));
        // The recorder factory is global. The one in use before is kept here and put back in
        // TearDown, so later tests do not get the test recorder.
        m_previous = platform::TestAudioRecorder::install();
        QMXCacheManager::cacheFolder();
        m_recorder.setDelegate(&m_delegate);
        m_recorder.setManualTicks(true);
    }
    void TearDown() override { platform::AudioRecorder::setFactory(std::move(m_previous)); }

    // Ticks until the recorder stops by itself or `max` ticks have passed.
    int tickUntilStopped(int max)
    {
        int n = 0;
        // The tick that stops the recording is counted too. The limit ends the loop if the
        // recorder does not stop by itself.
        while (m_recorder.isRecording() && n < max) {
            m_recorder.updateMeters();
            ++n;
        }
        return n;
    }
    // Busy lasts longer than recording: after the stop the rest is still encoded and the outcome
    // reported, so results are read only after this.
    bool waitForOutcome() { return qmxtest::waitFor([this] { return !m_recorder.isBusy(); }, 5000); }

    platform::AudioRecorder::Factory m_previous;
    Mp3Delegate m_delegate;
    RecordToMp3 m_recorder;
};

// A WAV of the recorder's layout (samples from 4096) that grows as the test appends.
QString growingWav(const QString &name, qint64 pcmBytes)
{
    const QString path = qmxPath(name);
    // 44 bytes of plain header, 8 for the filler's own chunk header and 4,044 of filler make
    // 4,096. The header is built from an empty sample array and is not rewritten when sound is
    // appended.
    QByteArray head = wav(QByteArray(), 11025, 2, 16, 16, {{"FLLR", QByteArray(4096 - 44 - 8, '\0')}});
    head.chop(0);
    EXPECT_EQ(head.size(), 4096);
    // Two channels of 16 bits are 4 bytes a frame, so the byte count is divided by 4 to get the
    // frames.
    writeFile(path, head + tone(pcmBytes / 4, 11025, 2));
    return path;
}

} // namespace

TEST_F(Mp3RecorderTest, BlocksAreReadAt4096ThenEvery32768Bytes)
{
    const QString path = growingWav("grow.wav", 0);
    Mp3BlockEncoder encoder(path);
    ASSERT_TRUE(encoder.open());
    EXPECT_FALSE(encoder.step()); // nothing yet
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // A block is read only once the file holds it and more.
    f.write(tone(32768 / 4, 11025, 2));
    // The encoder reads the file on its own, so bytes still in this QFile's buffer would not exist
    // for it.
    f.flush();
    // The file now ends at 4,096 + 32,768 = 36,864, exactly at the end of the block, and that is
    // not enough. The next 100 frames, 400 bytes, release it.
    EXPECT_FALSE(encoder.step());
    f.write(tone(100, 11025, 2));
    f.flush();
    EXPECT_TRUE(encoder.step());
    f.write(tone(2 * 32768 / 4, 11025, 2));
    f.flush();
    EXPECT_TRUE(encoder.step());
    EXPECT_TRUE(encoder.step()); // one block per pass
    EXPECT_FALSE(encoder.step()); // the next is not whole yet
    // Each offset is 32,768 after the last: 4,096, 36,864, 69,632. The file goes 400 bytes past
    // the third block, and those wait for finish().
    EXPECT_EQ(encoder.blockOffsets(), (QList<qint64>{4096, 36864, 69632}));
    const QByteArray mp3 = encoder.finish();
    // The final pass starts where the next block would have: 69,632 + 32,768 = 102,400. Nothing is
    // encoded twice or left out.
    EXPECT_EQ(encoder.finalOffsets(), (QList<qint64>{102400}));
    const std::optional<platform::PcmAudio> audio = platform::audiofile::decodeMp3(mp3);
    ASSERT_TRUE(audio);
    EXPECT_EQ(audio->sampleRate > 0, true);
    // Everything appended: 3 x 32,768 + 400 bytes, 4 bytes a frame.
    EXPECT_NEAR(double(audio->frames()) * 11025 / audio->sampleRate, (3 * 32768 + 400) / 4.0, 576);
}

TEST_F(Mp3RecorderTest, TheCountdownRunsFrom61To1ThenZeroAndTheRecordingStopsAfter60AndAHalfSeconds)
{
    ASSERT_TRUE(m_recorder.beginRecordToMp3ByTalkId(QStringLiteral("77")));
    const int ticks = tickUntilStopped(700);
    EXPECT_FALSE(m_recorder.isRecording());
    // Ticks at 0, 0.1, ... : the tick after 60.5 s stops it.
    EXPECT_EQ(ticks, 606);
    ASSERT_GE(m_delegate.countdown.size(), 600);
    EXPECT_EQ(m_delegate.countdown.at(0), 61);
    EXPECT_EQ(m_delegate.countdown.at(1), 60);
    // Index i is the tick at i / 10 s, so 599 is 59.9 s and still shows 1, while 600, at 60 s,
    // shows 0.
    EXPECT_EQ(m_delegate.countdown.at(599), 1); // at 59.9 s
    for (int i = 600; i < m_delegate.countdown.size(); ++i)
        EXPECT_EQ(m_delegate.countdown.at(i), 0) << i;
    for (int i = 1; i < 600; ++i)
        ASSERT_LE(m_delegate.countdown.at(i), m_delegate.countdown.at(i - 1));
    EXPECT_EQ(m_delegate.countdown.size(), 606);
    // One fewer than the countdown: the tick that stops the recording still reports the time but
    // no level.
    EXPECT_EQ(m_delegate.levels.size(), 605);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(m_delegate.finished.size(), 1);
    EXPECT_TRUE(m_delegate.failed.isEmpty());
}

TEST_F(Mp3RecorderTest, AfterTheFinishTheMp3IsThereTheWavIsGoneAndItDecodesToTheRecordedLength)
{
    ASSERT_TRUE(m_recorder.beginRecordToMp3ByTalkId(QStringLiteral("77")));
    const QString wavPath = m_recorder.wavPath();
    EXPECT_TRUE(QFileInfo(wavPath).fileName().endsWith(QLatin1String("_77_1024.wav")));
    // 30 ticks of 4,410 bytes are 132,300 bytes, a little more than four blocks. Waiting for three
    // leaves the worker some slack.
    for (int i = 0; i < 30; ++i)
        m_recorder.updateMeters(); // 3 s
    // The worker keeps pace: it encodes whole blocks while recording.
    ASSERT_TRUE(qmxtest::waitFor([this] { return m_recorder.blocksEncoded() >= 3; }, 5000));
    m_recorder.stop();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(m_delegate.finished.size(), 1);
    const QString mp3Path = m_delegate.finished.first().section('|', 1);
    EXPECT_EQ(mp3Path, m_recorder.mp3Path());
    EXPECT_TRUE(QFileInfo::exists(mp3Path));
    EXPECT_FALSE(QFileInfo::exists(wavPath));
    // Only the first three are compared, because the worker may have encoded another block before
    // the stop.
    EXPECT_EQ(m_recorder.lastBlockOffsets().mid(0, 3), (QList<qint64>{4096, 36864, 69632}));
    const QByteArray mp3 = readFile(mp3Path);
    // 16 kbit/s at most: 3 s is well under 8 kB.
    EXPECT_LT(mp3.size(), 3 * 2000 + 1000);
    const std::optional<platform::PcmAudio> audio = platform::audiofile::decodeMp3(mp3);
    ASSERT_TRUE(audio);
    const double seconds = double(audio->frames()) / audio->sampleRate;
    EXPECT_NEAR(seconds, 3.0, 576.0 / audio->sampleRate) << seconds;
}

TEST_F(Mp3RecorderTest, UnderOneBlockOnlyTheStopEncodes)
{
    ASSERT_TRUE(m_recorder.beginRecordToMp3ByTalkId(QStringLiteral("5")));
    for (int i = 0; i < 7; ++i)
        m_recorder.updateMeters(); // 0.7 s: 30,870 bytes
    // Real time, to give the worker the chance to encode too early; 30,870 bytes are less than one
    // block of 32,768, so it must not.
    qmxtest::wait(300);
    EXPECT_EQ(m_recorder.blocksEncoded(), 0);
    m_recorder.stop();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_TRUE(m_recorder.lastBlockOffsets().isEmpty());
    // With no block done, the final pass starts at the first sample and encodes the whole sound.
    EXPECT_EQ(m_recorder.lastFinalOffsets(), QList<qint64>{4096});
    ASSERT_EQ(m_delegate.finished.size(), 1);
    const auto audio = platform::audiofile::decodeMp3(readFile(m_recorder.mp3Path()));
    ASSERT_TRUE(audio);
    EXPECT_NEAR(double(audio->frames()) / audio->sampleRate, 0.7, 576.0 / audio->sampleRate);
}

TEST_F(Mp3RecorderTest, TwoRecordingsInARowTheFirstToTheMaximum)
{
    ASSERT_TRUE(m_recorder.beginRecordToMp3ByTalkId(QStringLiteral("1")));
    tickUntilStopped(700);
    // The next one starts while the first one's worker may still finish: it waits for it.
    m_delegate.countdown.clear();
    ASSERT_TRUE(m_recorder.beginRecordToMp3ByTalkId(QStringLiteral("2")));
    // Checked without waiting: the start returns only after the first recording has been finished
    // and reported, so their results cannot mix.
    EXPECT_EQ(m_delegate.finished.size(), 1);
    m_recorder.updateMeters();
    // The countdown starts at 61 again, so no time is carried over from the recording that ran to
    // its maximum.
    EXPECT_EQ(m_delegate.countdown, QList<int>{61});
    for (int i = 0; i < 9; ++i)
        m_recorder.updateMeters();
    m_recorder.stop();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(m_delegate.finished.size(), 2);
    EXPECT_TRUE(m_delegate.failed.isEmpty());
    const auto first = platform::audiofile::decodeMp3(readFile(m_delegate.finished.at(0).section('|', 1)));
    const auto second = platform::audiofile::decodeMp3(readFile(m_delegate.finished.at(1).section('|', 1)));
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->duration(), 60.5, 0.1);
    EXPECT_NEAR(second->duration(), 1.0, 0.1);
}

TEST_F(Mp3RecorderTest, FailuresEndInTheFailureCallAndNeverInAnEmptyMp3)
{
    // A second recording during one.
    ASSERT_TRUE(m_recorder.beginRecordToMp3ByTalkId(QStringLiteral("1")));
    // The refusal also reaches the delegate; that is the one entry counted in m_delegate.failed
    // below.
    EXPECT_FALSE(m_recorder.beginRecordToMp3ByTalkId(QStringLiteral("1")));
    // The limit holds across objects: a second recorder is refused while the first one records,
    // and only its own delegate hears of it.
    RecordToMp3 other;
    Mp3Delegate otherDelegate;
    other.setDelegate(&otherDelegate);
    other.setManualTicks(true);
    EXPECT_FALSE(other.beginRecordToMp3ByTalkId(QStringLiteral("9")));
    ASSERT_EQ(otherDelegate.failed.size(), 1);
    EXPECT_TRUE(otherDelegate.failed.first().contains(QLatin1String("another MP3 recording")));
    EXPECT_EQ(m_delegate.failed.size(), 1);
    m_recorder.updateMeters();
    m_recorder.stop();
    ASSERT_TRUE(waitForOutcome());
    // Neither refusal disturbed the running recording, which ends normally. This count stays at 1
    // through all the failures that follow.
    EXPECT_EQ(m_delegate.finished.size(), 1);

    // A recorder that never records.
    platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) { r.setRefusal(QStringLiteral("no microphone")); });
    m_delegate.failed.clear();
    EXPECT_FALSE(m_recorder.beginRecordToMp3ByTalkId(QStringLiteral("2")));
    EXPECT_EQ(m_delegate.failed.size(), 1);
    EXPECT_TRUE(m_delegate.failed.first().endsWith(QLatin1String("no microphone")));
    EXPECT_EQ(m_delegate.finished.size(), 1);
    // A failed start must not leave the object busy, since it is used again right below.
    EXPECT_FALSE(m_recorder.isBusy());

    // An MP3 that cannot be written: a folder stands in its place.
    platform::TestAudioRecorder::install();
    m_delegate.failed.clear();
    ASSERT_TRUE(m_recorder.beginRecordToMp3ByTalkId(QStringLiteral("3")));
    // Has to come after the start, which sets the path. With a folder of that name in place the
    // encoding goes well and only the writing fails.
    ASSERT_TRUE(QDir().mkpath(m_recorder.mp3Path()));
    m_recorder.updateMeters();
    m_recorder.stop();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(m_delegate.finished.size(), 1);
    ASSERT_EQ(m_delegate.failed.size(), 1);
    EXPECT_TRUE(m_delegate.failed.first().contains(QLatin1String("cannot write")));

    // A stop right at the start: no sound at all.
    m_delegate.failed.clear();
    ASSERT_TRUE(m_recorder.beginRecordToMp3ByTalkId(QStringLiteral("4")));
    // No tick has passed, so there is nothing to encode. This counts as a failure, reported once,
    // and no MP3 file may appear.
    m_recorder.stop();
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(m_delegate.finished.size(), 1);
    EXPECT_EQ(m_delegate.failed.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(m_recorder.mp3Path()));
}

TEST_F(Mp3RecorderTest, AnInterruptionFinishesWhatWasRecorded)
{
    ASSERT_TRUE(m_recorder.beginRecordToMp3ByTalkId(QStringLiteral("8")));
    for (int i = 0; i < 12; ++i)
        m_recorder.updateMeters();
    // No stop() is called: the interruption alone has to start the final pass and report the
    // finish.
    static_cast<platform::TestAudioRecorder *>(m_recorder.recorder())->interruptNow();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_EQ(m_delegate.finished.size(), 1);
    const auto audio = platform::audiofile::decodeMp3(readFile(m_recorder.mp3Path()));
    ASSERT_TRUE(audio);
    // 12 ticks are 1.2 s. One MP3 frame at 11,025 Hz lasts about 0.052 s, which the tolerance just
    // covers.
    EXPECT_NEAR(audio->duration(), 1.2, 0.06);
}

TEST_F(Mp3RecorderTest, AWholeWavConverts)
{
    // A second is 11,025 frames of 4 bytes, 44,100 bytes, so this is 5 s of sound.
    const QString path = growingWav("whole.wav", 5 * 44100);
    ASSERT_TRUE(ConvertToMp3::convertToMp3ByResourePath(path, qmxPath("whole.mp3")));
    const auto audio = platform::audiofile::decodeMp3(readFile(qmxPath("whole.mp3")));
    ASSERT_TRUE(audio);
    EXPECT_NEAR(audio->duration(), 5.0, 0.06);
    EXPECT_FALSE(ConvertToMp3::convertToMp3ByResourePath(qmxPath("missing.wav"), qmxPath("x.mp3")));
    // A missing source must not leave an empty target file behind.
    EXPECT_FALSE(QFileInfo::exists(qmxPath("x.mp3")));
}
