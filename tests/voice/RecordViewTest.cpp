// The comment voice panel: its states and texts, the length, the ring and the blinking, the level
// bars, re-recording, play-back, the short and the failed recordings, and the MP3 report.
#include "VoiceTestSupport.h"

#include "core/QMXCacheManager.h"
#include "platform/ActionSheet.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/NotificationCenter.h"
#include "platform/Toast.h"
#include "support/SignIn.h"
#include "support/WidgetHelpers.h"
#include "voice/QMXRecordView.h"
#include "voice/QMXVoicePlayView.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects the panel's MP3 reports in the order they arrive, one entry per report, so a test can
// check both how many came and what the latest one said.
struct Reports : QMXRecordDelegate {
    QList<bool> finished;
    bool onMainThread = true;
    void QMXRecordViewRecordFinish(bool hasMp3) override
    {
        finished << hasMp3;
        // The flag only ever goes from true to false: one report on another thread is remembered,
        // even if later ones arrive on the main thread.
        onMainThread = onMainThread && QThread::currentThread() == qApp->thread();
    }
};

class RecordViewTest : public ::testing::Test {
protected:
    // The test factories go in before the panel is built, and the factories they replace are kept
    // so that TearDown can put them back.
    void SetUp() override
    {
        qmxtest::signIn(QStringLiteral("1024"));
        m_previousRecorder = platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) {
            // The panel counts length in tenths of a second, so each call of recordLengthCount
            // adds 2 to recordLength.
            r.setTickSeconds(0.2); // one panel tick, 0.2 s of sound
        });
        m_previousPlayer = platform::TestAudioPlayer::install();
        QMXCacheManager::cacheFolder();
        m_window = std::make_unique<QWidget>();
        m_window->resize(320, 568);
        // The window is the parent and so owns the panel. m_panel is a plain pointer that is valid
        // until m_window is reset, and nothing here may delete it.
        m_panel = new QMXRecordView(QRect(0, 388, 320, 180), m_window.get());
        // With manual ticks the tests call recordLengthCount and playTimeCount themselves, so the
        // lengths they check are exact and don't depend on how fast the machine runs.
        m_panel->setManualTicks(true);
        m_panel->setDelegate(&m_reports);
        m_window->show();
    }
    void TearDown() override
    {
        // The window goes first and takes the panel with it, while the test factories are still
        // installed and m_reports, which the panel has as its delegate, is still alive.
        m_window.reset();
        platform::AudioRecorder::setFactory(std::move(m_previousRecorder));
        platform::AudioPlayer::setFactory(std::move(m_previousPlayer));
    }

    // Records `ticks` ticks of 0.2 s, then releases the button.
    void record(int ticks)
    {
        m_panel->recordDownAction();
        // The loop also ends when the panel leaves state 1 by itself, for example when a start was
        // refused, so no tick reaches a panel that isn't recording.
        for (int i = 0; i < ticks && m_panel->recordType() == 1; ++i)
            m_panel->recordLengthCount();
        m_panel->longPressEnded();
    }
    bool waitForReport(int count = 1)
    {
        // count is the total since the test began, not the number of new reports, because the list
        // is never cleared. A test that records repeatedly has to raise it each time.
        return qmxtest::waitFor([&] { return m_reports.finished.size() >= count; }, 8000);
    }

    platform::AudioRecorder::Factory m_previousRecorder;
    platform::AudioPlayer::Factory m_previousPlayer;
    std::unique_ptr<QWidget> m_window;
    QMXRecordView *m_panel = nullptr;
    Reports m_reports;
};

} // namespace

TEST_F(RecordViewTest, StatesAndTextsFromRecordingToPlayBackAndBack)
{
    // What the user sees in one state. The types are 0 at rest, 1 recording, 2 recorded and 3
    // playing back.
    struct Expect {
        int type;
        QString hint;
        bool timeShown;
        bool reRecordShown;
        bool ringShown;
    };
    // The checks share these lines for every state, so a failure would not tell which call it came
    // from; the label in when does.
    auto check = [&](const Expect &e, const char *when) {
        EXPECT_EQ(m_panel->recordType(), e.type) << when;
        EXPECT_EQ(m_panel->lbShowText()->text(), e.hint) << when;
        // isHidden reads the widget's own flag, so the answer doesn't depend on whether its
        // parents are on screen, as isVisible would.
        EXPECT_EQ(!m_panel->lbShowTime()->isHidden(), e.timeShown) << when;
        EXPECT_EQ(!m_panel->btnReRecord()->isHidden(), e.reRecordShown) << when;
        EXPECT_EQ(m_panel->isRingShown(), e.ringShown) << when;
    };
    check({0, QMXRecordView::HintIdle, false, false, false}, "at rest");
    EXPECT_DOUBLE_EQ(m_panel->ringProgress(), 1.0);
    EXPECT_TRUE(m_panel->areWavesShown());

    m_panel->recordDownAction();
    check({1, QMXRecordView::HintRecording, false, false, true}, "recording");
    for (int i = 0; i < 6; ++i)
        m_panel->recordLengthCount();
    // Six ticks of 0.2 s make 1.2 s, which is 12 tenths.
    EXPECT_EQ(m_panel->recordLength(), 12);
    m_panel->longPressEnded();
    check({2, QMXRecordView::HintRecorded, true, true, false}, "recorded");
    EXPECT_EQ(m_panel->lbShowTime()->text(), "2''") << "1.2 s shows 2''";
    EXPECT_EQ(m_panel->recordTimeLength(), 2);
    EXPECT_DOUBLE_EQ(m_panel->ringProgress(), 0.0);
    EXPECT_FALSE(m_panel->areWavesShown());
    // The MP3 is ready only when the delegate is told, so what depends on it is checked after this
    // wait. The change to state 2 above doesn't wait for it.
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(m_reports.finished, QList<bool>{true});
    EXPECT_TRUE(m_reports.onMainThread);
    EXPECT_TRUE(m_panel->isHasRecordFile());
    EXPECT_EQ(m_panel->getMp3FileName(), m_panel->fileName() + ".mp3");
    // The name ends with the id that SetUp signed in with.
    EXPECT_TRUE(m_panel->fileName().endsWith("_1024"));

    // The same action plays in state 2 and stops in state 3, where it leads back to state 2 with
    // the recording kept.
    m_panel->recordAction();
    check({3, QMXRecordView::HintPlaying, true, true, true}, "playing back");
    ASSERT_NE(m_panel->voicePlayer(), nullptr);
    EXPECT_TRUE(m_panel->voicePlayer()->isPlaying());
    // The ring fills up while playing back.
    m_panel->playTimeCount();
    m_panel->playTimeCount();
    m_panel->playTimeCount();
    // Three ticks play 6 of the 12 tenths recorded, so the ring is half full.
    EXPECT_DOUBLE_EQ(m_panel->ringProgress(), 6.0 / 12.0);
    m_panel->recordAction();
    check({2, QMXRecordView::HintRecorded, true, true, false}, "stopped");

    m_panel->deleteRecordFile();
    check({0, QMXRecordView::HintIdle, false, false, false}, "deleted");
    EXPECT_FALSE(QFile::exists(m_panel->wavPath()));
    EXPECT_FALSE(QFile::exists(m_panel->mp3Path()));
}

TEST_F(RecordViewTest, ASecondOrLessIsNotKept)
{
    // The limit is exclusive: 5 ticks are 10 tenths, exactly one second, and are dropped, while 6
    // ticks are 12 tenths and are kept.
    struct Case {
        int ticks;
        int state;
        bool kept;
    } cases[] = {{5, 0, false}, {1, 0, false}, {6, 2, true}};
    int reports = 0;
    for (const Case &c : cases) {
        record(c.ticks);
        EXPECT_EQ(m_panel->recordType(), c.state) << c.ticks;
        // A dropped recording is reported too, with false, so each round waits for one report more
        // than the last before it looks at the files.
        ASSERT_TRUE(waitForReport(++reports)) << c.ticks;
        EXPECT_EQ(m_reports.finished.last(), c.kept) << c.ticks;
        EXPECT_EQ(QFile::exists(m_panel->wavPath()), c.kept) << c.ticks;
        EXPECT_EQ(QFile::exists(m_panel->mp3Path()), c.kept) << c.ticks;
        EXPECT_EQ(m_panel->isHasRecordFile(), c.kept);
        if (c.kept)
            m_panel->deleteRecordFile();
    }
}

TEST_F(RecordViewTest, TheRingRunsDownTheButtonBlinksFromFiftySecondsAndSixtyStop)
{
    m_panel->recordDownAction();
    m_panel->recordLengthCount();
    // The ring shows (599 - length) / 599. After the first tick the length is 2, which gives
    // 597/599; at 500 it gives 99/599.
    EXPECT_DOUBLE_EQ(m_panel->ringProgress(), 597.0 / 599.0);
    // Starts at 1 because one tick has been counted already: 249 ticks in all give 498, the last
    // value before the blinking begins.
    for (int i = 1; i < 249; ++i)
        m_panel->recordLengthCount();
    EXPECT_EQ(m_panel->recordLength(), 498);
    EXPECT_FALSE(m_panel->isBlinking());
    m_panel->recordLengthCount();
    EXPECT_EQ(m_panel->recordLength(), 500);
    EXPECT_TRUE(m_panel->isBlinking()) << "from 50 s on";
    EXPECT_DOUBLE_EQ(m_panel->ringProgress(), 99.0 / 599.0);
    for (int i = 0; i < 49; ++i)
        m_panel->recordLengthCount();
    // 299 ticks have passed, one short of the limit, and the panel is still recording.
    EXPECT_EQ(m_panel->recordType(), 1);
    EXPECT_EQ(m_panel->recordLength(), 598);
    // The 300th tick ends the recording from inside the count; longPressEnded is not called in
    // this test.
    m_panel->recordLengthCount();
    EXPECT_EQ(m_panel->recordLength(), 600);
    EXPECT_EQ(m_panel->recordType(), 2) << "the tick that reaches 600 stops";
    EXPECT_FALSE(m_panel->isBlinking());
    EXPECT_EQ(m_panel->lbShowTime()->text(), "60''");
    EXPECT_EQ(m_panel->lbShowText()->text(), QMXRecordView::HintRecorded);
    ASSERT_TRUE(waitForReport());
    EXPECT_TRUE(m_reports.finished.last());
}

TEST_F(RecordViewTest, TheLevelBarsFollowTheAveragePower)
{
    // The bars fill from the innermost outwards in steps of 7 dB that start at -49, and each bar
    // takes two steps, light blue and then blue. A step begins exactly on its value: -49.01 is
    // still gray and -49 is not. At -35, 14 dB above the start, the third step is reached: the
    // first bar is blue and the second light blue, {2, 1, 0}.
    struct Case {
        double db;
        QList<int> levels; // innermost first: 0 gray, 1 light blue, 2 blue
    } cases[] = {
        {-100, {0, 0, 0}}, {-49.01, {0, 0, 0}}, {-49, {1, 0, 0}}, {-42.5, {1, 0, 0}}, {-42, {2, 0, 0}},
        {-35, {2, 1, 0}},  {-28, {2, 2, 0}},    {-21, {2, 2, 1}}, {-14.01, {2, 2, 1}}, {-14, {2, 2, 2}},
        {0, {2, 2, 2}},
    };
    for (const Case &c : cases) {
        m_panel->updateMetersByAvgPower(c.db);
        EXPECT_EQ(m_panel->waveLevels(), c.levels) << c.db;
    }
    // The last case, 0 dB, left all three bars blue, so the gray found below comes from hiding and
    // showing them.
    m_panel->hideWavesImage(true);
    EXPECT_FALSE(m_panel->areWavesShown());
    m_panel->hideWavesImage(false);
    EXPECT_TRUE(m_panel->areWavesShown());
    EXPECT_EQ(m_panel->waveLevels(), (QList<int>{0, 0, 0})) << "shown again, all gray";
}

TEST_F(RecordViewTest, ReRecordingAsksFirst)
{
    record(8);
    ASSERT_TRUE(waitForReport());
    ASSERT_EQ(m_panel->recordType(), 2);
    // Cancelling comes first because it leaves the recording in place for the second round; after
    // a confirmed re-record there would be nothing left to ask about.
    for (const bool confirm : {false, true}) {
        m_panel->reRecordAction();
        ui::ActionSheet *sheet = nullptr;
        for (ui::ActionSheet *shown : m_window->findChildren<ui::ActionSheet *>())
            if (shown->isVisible())
                sheet = shown;
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), QMXRecordView::ReRecordTitle);
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), QString::fromUtf8("取消"));
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), QString::fromUtf8("重录"));
        // Waits until the sheet has reached its resting place, so that the tap lands on a button
        // that no longer moves.
        ASSERT_TRUE(qmxtest::waitFor([&] { return sheet->panel()->geometry() == sheet->panelRect(); }));
        // Turns null when the sheet is destroyed, which is how the test knows that it has gone.
        // The plain pointer must not be used after that.
        QPointer<ui::ActionSheet> gone(sheet);
        qmxtest::tap(sheet->buttonAtIndex(confirm ? sheet->destructiveButtonIndex() : sheet->cancelButtonIndex()));
        ASSERT_TRUE(qmxtest::waitFor([&] { return gone.isNull(); }, 3000));
        EXPECT_EQ(m_panel->recordType(), confirm ? 0 : 2);
        EXPECT_EQ(m_panel->isHasRecordFile(), !confirm);
        EXPECT_EQ(QFile::exists(m_panel->mp3Path()), !confirm);
    }
}

TEST_F(RecordViewTest, AStartStopsEveryPlayingVoice)
{
    QObject observer;
    int stops = 0;
    platform::NotificationCenter::defaultCenter().addObserver(&observer, QMXVoicePlayViewPlayKey,
                                                              [&](const platform::Notification &) { ++stops; });
    // The bubble is on the stack although it has a parent. It is destroyed at the end of the test,
    // before TearDown deletes the window, and takes itself off the window's list of children, so
    // it isn't deleted twice.
    QMXVoicePlayView bubble(QRect(0, 0, 120, 30), m_window.get());
    m_panel->recordDownAction();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(m_panel->recordType(), 1);
    EXPECT_FALSE(bubble.isPlaying());
    m_panel->recordLengthCount();
    m_panel->longPressEnded();
}

TEST_F(RecordViewTest, ARecorderThatCannotStartAndAPlayerThatCannotPlay)
{
    // The factory returned here can be ignored: m_previousRecorder still holds the one that
    // TearDown restores.
    platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) { r.setRefusal("no microphone"); });
    m_panel->recordDownAction();
    EXPECT_EQ(m_panel->recordType(), 0);
    EXPECT_EQ(m_panel->lbShowText()->text(), QMXRecordView::HintIdle);
    ui::Toast *toast = ui::Toast::current(m_window.get());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->text(), QMXRecordView::FailureToast);
    EXPECT_FALSE(m_panel->isHasRecordFile());
    EXPECT_FALSE(m_panel->isEncoding());

    // The second half needs a real recording to play, so a working recorder is put back. Seven
    // ticks are 1.4 s, enough to be kept.
    platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) { r.setTickSeconds(0.2); });
    record(7);
    ASSERT_TRUE(waitForReport());
    platform::AudioPlayer::setFactory([] {
        auto player = std::make_unique<platform::TestAudioPlayer>();
        player->setNoOutput(true);
        // Moved into a pointer to the base class so that the lambda returns the type the factory
        // has to deliver.
        return std::unique_ptr<platform::AudioPlayer>(std::move(player));
    });
    m_panel->recordAction();
    EXPECT_EQ(m_panel->recordType(), 2) << "back to the recording, which stays";
    EXPECT_TRUE(m_panel->isHasRecordFile());
}

TEST_F(RecordViewTest, SavingAfterTheUploadKeepsTheRecordingUnderItsAddress)
{
    record(7);
    ASSERT_TRUE(waitForReport());
    const QString name = m_panel->fileName();
    const QString url = QStringLiteral("http://127.0.0.1:1/fileServer?getVoice=%1.mp3").arg(name);
    m_panel->saveVoiceToCacheWithUrl(url);
    const QByteArray wav = voicetest::readFile(m_panel->wavPath());
    ASSERT_FALSE(wav.isEmpty());
    // What is cached is the content of the WAV file, although both the key and the address end in
    // .mp3.
    EXPECT_EQ(QMXCacheManager::dataForKey(name + ".mp3"), wav);
    EXPECT_EQ(QMXCacheManager::dataForURL(url), wav);
    // An address of another recording, or none, stores nothing.
    const QString other = QStringLiteral("http://127.0.0.1:1/fileServer?getVoice=elsewhere.mp3");
    m_panel->saveVoiceToCacheWithUrl(other);
    EXPECT_TRUE(QMXCacheManager::dataForURL(other).isNull());
    // There is nothing to look up for a null address; the call only has to return.
    m_panel->saveVoiceToCacheWithUrl(QString());
}

TEST_F(RecordViewTest, HoldingTheButtonRecordsAndLettingGoStops)
{
    // Real ticks, a real finger: held 1.5 s, then tapped twice to play and stop.
    m_panel->setManualTicks(false);
    QPushButton *button = m_panel->btnRecord();
    qmxtest::longPress(button, button->rect().center(), 1500);
    EXPECT_EQ(m_panel->recordType(), 2);
    // Real ticks are not exact, so only a lower bound is checked: 12 tenths is the first length on
    // a 0.2 s tick that is kept.
    EXPECT_GE(m_panel->recordLength(), 12);
    ASSERT_TRUE(waitForReport());
    EXPECT_TRUE(m_reports.finished.last());
    qmxtest::tap(button);
    EXPECT_EQ(m_panel->recordType(), 3);
    qmxtest::tap(button);
    EXPECT_EQ(m_panel->recordType(), 2);
    // A short press records too little: nothing is kept.
    m_panel->deleteRecordFile();
    qmxtest::longPress(button, button->rect().center(), 300);
    EXPECT_EQ(m_panel->recordType(), 0);
    ASSERT_TRUE(waitForReport(3));
    EXPECT_FALSE(m_reports.finished.last());
}
