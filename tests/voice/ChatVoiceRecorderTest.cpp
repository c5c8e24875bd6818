// Press-to-talk chat recording, driven tick by tick (no real minute passes).
#include "voice/ChatRecorderView.h"
#include "voice/ChatVoiceRecorderVC.h"

#include "VoiceScreenFixture.h"
#include "VoiceTestSupport.h"

#include "core/QMXWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/Toast.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <gtest/gtest.h>

using namespace voicetest;

namespace {

// The two lists grow together, so entry i of both belongs to the same delivery, and their size is
// the number of deliveries.
class Delivered : public VoiceRecorderBaseVCDelegate {
public:
    QStringList paths;
    QStringList names;
    void VoiceRecorderBaseVCRecordFinish(const QString &path, const QString &name) override
    {
        paths << path;
        names << name;
    }
};

// The screen is 568 points high: the cancel zone is everything above y = 498.
constexpr QPointF kButton(160, 540);
// The limit is 70 points above the lower edge, 568 - 70 = 498. So y = 540 means send and y = 300
// means cancel.
constexpr QPointF kHigh(160, 300);

class ChatVoiceRecorderTest : public ::testing::Test, protected VoiceScreenFixture {
protected:
    void SetUp() override
    {
        setUpScreen();
        // (A run of every test in one process shares the folder.)
        QDir folder(QMXCacheManager::cacheFolder());
        // Several tests compare the list of all WAV files in the folder with an empty one, so a
        // file left by an earlier test would fail them.
        for (const QString &name : folder.entryList({"*.wav"}))
            folder.remove(name);
        m_recorder = std::make_unique<ChatVoiceRecorderVC>();
        m_recorder->setVrbDelegate(&m_delivered);
        // From here on time passes only through updateMeters(): one call stands for 0.1 s of
        // recording.
        m_recorder->setManualTicks(true);
    }
    void TearDown() override
    {
        // The recorder goes first, while the screen on which it shows its overlay still stands.
        m_recorder.reset();
        tearDownScreen();
    }

    // Without a previous point the finger counts as having been at the same place. A null QPointF
    // is (0, 0), so that corner cannot be given as the previous point here; use post() for it.
    static void touch(ScreenTouch::Phase phase, QPointF point, QPointF previous = {})
    {
        post({{phase, point, previous.isNull() ? point : previous}});
    }
    // Posts the notification that the window itself sends for touches, so the recorder is driven
    // without any widget events. All touches of one call arrive together, as with several fingers.
    static void post(const QList<ScreenTouch> &touches)
    {
        platform::NotificationCenter::defaultCenter().post(NScreenTouch, nullptr, ScreenTouch::userInfo(0, touches));
    }
    // The end is not complete when the finger lifts or the time runs out, so the tests have to
    // wait before they look at deliveries or files. False means that the recorder was still active
    // after 3 s.
    bool waitForEnd()
    {
        return qmxtest::waitFor([this] { return !m_recorder->isActive(); }, 3000);
    }
    // One text instead of a list, so a failed comparison prints the names of the files left over.
    QString wavFilesInQmx() const
    {
        return QDir(QMXCacheManager::cacheFolder()).entryList({"*.wav"}).join(',');
    }
    // The cast is not checked: it holds only while the test recorder is the installed kind. The
    // tests call this after a recording has begun.
    platform::TestAudioRecorder *testRecorder() const
    {
        return static_cast<platform::TestAudioRecorder *>(m_recorder->recorder());
    }

    // Declared before the recorder and therefore destroyed after it, so the delegate pointer stays
    // valid for the recorder's whole life.
    Delivered m_delivered;
    std::unique_ptr<ChatVoiceRecorderVC> m_recorder;
};

} // namespace

TEST_F(ChatVoiceRecorderTest, TheCountdownShowsNineToZeroAndTheRecordingEndsAfterSixtySeconds)
{
    ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("8812")));
    touch(ScreenTouch::Moved, kButton);
    QStringList shown;
    int ticks = 0;
    // The loop stops as soon as the ending begins, since the recorder is still active for a while
    // after that. The limit of 700 lies above the expected 601 and keeps a recording that does not
    // stop from hanging the test.
    while (m_recorder->isActive() && !m_recorder->isEnding() && ticks < 700) {
        m_recorder->updateMeters();
        ++ticks;
        // The label is empty before the countdown and then keeps the same text for several ticks,
        // so only changes are noted.
        const QString text = m_recorder->recorderView()->countDownLabel()->text();
        if (!text.isEmpty() && (shown.isEmpty() || shown.last() != text))
            shown << text;
    }
    // The end comes on the tick after 60 s.
    EXPECT_EQ(ticks, 601);
    QStringList expected;
    for (int s = 9; s >= 0; --s)
        expected << QStringLiteral("录音剩下:%1秒").arg(s);
    // Compares the whole sequence: a skipped second, a repeated one or a start at 10 would all
    // fail.
    EXPECT_EQ(shown, expected);
    ASSERT_TRUE(waitForEnd());
    ASSERT_EQ(m_delivered.paths.size(), 1);
    EXPECT_TRUE(m_delivered.names.first().endsWith(QLatin1String("_8812_1024")));
    // The delegate gets the path and the name separately; the path has to be the one that the name
    // leads to.
    EXPECT_EQ(m_delivered.paths.first(), VoiceRecorderBaseVC::getPathByFileName(m_delivered.names.first(), "wav"));
    const auto info = platform::audiofile::readWavInfoFromFile(m_delivered.paths.first());
    ASSERT_TRUE(info);
    // 601 ticks of 0.1 s: the tick that ends the recording is still part of the sound.
    EXPECT_NEAR(info->duration(), 60.1, 0.01);
    EXPECT_EQ(info->sampleRate, 8000);
}

TEST_F(ChatVoiceRecorderTest, TheEndAtTheMaximumDeletesTheFileInTheCancelZone)
{
    ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("1")));
    touch(ScreenTouch::Moved, kHigh);
    // Unlike the countdown test this loop goes on while the ending is under way, so ticks that
    // arrive in that time must do no harm.
    for (int i = 0; i < 700 && m_recorder->isActive(); ++i)
        m_recorder->updateMeters();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(m_delivered.paths.isEmpty());
    // No delivery is not enough: the cancelled WAV has to be gone from the folder as well.
    EXPECT_EQ(wavFilesInQmx(), QString());
}

TEST_F(ChatVoiceRecorderTest, TheFingersZoneDecidesAtTheLift)
{
    // The limit itself still sends: y = 498 is delivered and 497.5 is not. Only the last place
    // counts, so a finger that went up and came back down delivers, and so does one that lifts
    // without any move.
    struct Case {
        const char *what;
        QList<QPointF> moves;
        QPointF lift;
        bool delivered;
    };
    const Case cases[] = {
        {"bottom 70 points", {kButton}, kButton, true},
        {"just inside the bottom", {QPointF(10, 498)}, QPointF(10, 498), true},
        {"just above it", {QPointF(10, 497.5)}, QPointF(10, 497.5), false},
        {"up high", {kHigh}, kHigh, false},
        {"up and back down", {kHigh, kButton}, kButton, true},
        {"lifted without moving", {}, kButton, true},
    };
    for (const Case &c : cases) {
        m_delivered.paths.clear();
        ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("3"))) << c.what;
        for (int i = 0; i < 5; ++i)
            m_recorder->updateMeters();
        for (const QPointF &p : c.moves)
            touch(ScreenTouch::Moved, p);
        touch(ScreenTouch::Ended, c.lift);
        ASSERT_TRUE(waitForEnd()) << c.what;
        EXPECT_EQ(m_delivered.paths.size(), c.delivered ? 1 : 0) << c.what;
        // The file must be there exactly when it was delivered. This needs an empty folder at the
        // start of each case.
        EXPECT_EQ(wavFilesInQmx().isEmpty(), !c.delivered) << c.what;
        // The delivered file stays with the receiver, so the test removes it; otherwise the next
        // cancelled case would find it and fail.
        for (const QString &p : m_delivered.paths)
            QFile::remove(p);
    }
}

TEST_F(ChatVoiceRecorderTest, LeavingTheCancelZoneBringsTheLevelPictureBack)
{
    ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("4")));
    // Takes effect at the next tick, which reads the meter and sets the picture; -20 dB is in the
    // range of level 3.
    testRecorder()->setToneLevelDb(-20.0f);
    m_recorder->updateMeters();
    ChatRecorderView *view = m_recorder->recorderView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->level(), 3);
    touch(ScreenTouch::Moved, kHigh);
    EXPECT_TRUE(view->isTrashCanRocking());
    // isVisibleTo() asks whether the picture would show if the overlay did, so the check does not
    // depend on the window being on the screen.
    EXPECT_TRUE(view->trashCanIV()->isVisibleTo(view));
    EXPECT_FALSE(view->peakMeterIV()->isVisibleTo(view));
    EXPECT_TRUE(view->isTrashCanAnimating());
    touch(ScreenTouch::Moved, kButton);
    EXPECT_FALSE(view->isTrashCanRocking());
    EXPECT_FALSE(view->trashCanIV()->isVisibleTo(view));
    EXPECT_TRUE(view->peakMeterIV()->isVisibleTo(view));
    EXPECT_FALSE(view->isTrashCanAnimating());
    // Leaving the zone also puts the first picture of the can back, not just whichever one the
    // animation had reached.
    EXPECT_EQ(view->trashCanImageName(), QStringLiteral("recorder_trash_can0.png"));
    touch(ScreenTouch::Ended, kButton);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_delivered.paths.size(), 1);
}

// The touches are built from a phase, a point and a previous point, with no finger number. The
// tracked finger is the one whose previous point equals the recorder's current point, and a touch
// that does not continue from there must be ignored.
TEST_F(ChatVoiceRecorderTest, WithTwoFingersOnlyTheTrackedOneDrivesTheRecorder)
{
    ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("5")));
    // The first move makes this finger the tracked one; the current point is what later touches
    // are matched against.
    touch(ScreenTouch::Moved, kButton);
    ASSERT_EQ(m_recorder->curTouchPoint(), kButton);
    // A second finger moves high up and lifts; the tracked one moves a little.
    post({{ScreenTouch::Moved, kHigh, QPointF(40, 200)}, {ScreenTouch::Moved, QPointF(162, 542), kButton}});
    // The second finger is first in the list but came from (40, 200). The entry that came from
    // (160, 540) wins, so the order in the list does not matter.
    EXPECT_EQ(m_recorder->curTouchPoint(), QPointF(162, 542));
    EXPECT_FALSE(m_recorder->canNotSend());
    post({{ScreenTouch::Ended, kHigh, kHigh}, {ScreenTouch::Stationary, QPointF(162, 542), QPointF(162, 542)}});
    // A lift at (160, 300) does not continue from (162, 542), so it is the other finger's and must
    // not end the recording.
    EXPECT_TRUE(m_recorder->isActive());
    // Now the tracked finger goes up and lifts there.
    post({{ScreenTouch::Moved, QPointF(162, 200), QPointF(162, 542)}, {ScreenTouch::Stationary, QPointF(10, 10), QPointF(10, 10)}});
    EXPECT_TRUE(m_recorder->canNotSend());
    // Now the previous point matches, so this lift ends the recording, and it does so in the
    // cancel zone.
    post({{ScreenTouch::Ended, QPointF(162, 200), QPointF(162, 200)}, {ScreenTouch::Stationary, QPointF(10, 10), QPointF(10, 10)}});
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(m_delivered.paths.isEmpty());
}

TEST_F(ChatVoiceRecorderTest, TheLevelPictureFollowsTheTable)
{
    // Each edge belongs to the level above it: -40 is already 1, -30 is 2, -25 is 3 and -15 is 4.
    // Everything below -40 is 0, down to the -160 of silence.
    const std::pair<float, int> table[] = {{-160, 0}, {-60, 0}, {-50, 0}, {-45, 0}, {-40, 1}, {-35, 1}, {-30, 2},
                                           {-27, 2}, {-25, 3}, {-20, 3}, {-15, 4}, {-3, 4}, {0, 4}};
    for (const auto &[db, level] : table)
        EXPECT_EQ(ChatRecorderView::levelForAvgPower(db), level) << db;
    // And through the recorder's meter, tone by tone.
    ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("6")));
    // The same edges, now from the recorded tone to the picture: -30 is played as -29.5 and must
    // still show 2.
    for (const auto &[db, level] : {std::pair{-50.0f, 0}, {-40.0f, 1}, {-30.0f, 2}, {-25.0f, 3}, {-15.0f, 4}}) {
        // A tone just above the edge, so that the meter's rounding stays on its side.
        testRecorder()->setToneLevelDb(db + 0.5f);
        m_recorder->updateMeters();
        EXPECT_EQ(m_recorder->recorderView()->level(), level) << db;
    }
    touch(ScreenTouch::Ended, kButton);
    ASSERT_TRUE(waitForEnd());
}

TEST_F(ChatVoiceRecorderTest, AFingerLiftedWhileTheOverlayPopsInEndsTheRecording)
{
    ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("7")));
    m_recorder->updateMeters();
    // Straight away: the overlay is still springing out.
    touch(ScreenTouch::Ended, kButton);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_delivered.paths.size(), 1);
    // The recording can be over while the overlay is still going away, so the popups are waited
    // for separately.
    EXPECT_TRUE(qmxtest::waitFor([] { return QMXPopupStack::count() == 0; }, 3000));
}

// Guards the state carried from one recording to the next on the same object: the first ends in
// the cancel zone, and the second must still notice the finger entering it.
TEST_F(ChatVoiceRecorderTest, ANewRecordingStartsOutsideTheCancelZone)
{
    ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("8")));
    touch(ScreenTouch::Moved, kHigh);
    touch(ScreenTouch::Ended, kHigh);
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("8")));
    // The first tracked move is already in the cancel zone: the trash can shows.
    touch(ScreenTouch::Moved, kHigh);
    EXPECT_TRUE(m_recorder->recorderView()->isTrashCanRocking());
    touch(ScreenTouch::Ended, kHigh);
    ASSERT_TRUE(waitForEnd());
}

TEST_F(ChatVoiceRecorderTest, ARecorderFailureShowsTheToastDeliversNothingAndLeavesNoFile)
{
    // It cannot start.
    platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) { r.setRefusal(QStringLiteral("no microphone")); });
    // The failed start has to undo everything: no active recording, no overlay on the popup stack
    // and no file. The toast is checked for existence first because its text is read through the
    // pointer.
    EXPECT_FALSE(m_recorder->beginRecordByChatTopicId(QStringLiteral("9")));
    EXPECT_EQ(m_recorder->lastFailure(), QStringLiteral("no microphone"));
    ASSERT_TRUE(ui::Toast::current(screen()));
    EXPECT_EQ(ui::Toast::current(screen())->text(), ChatVoiceRecorderVC::FailureToast);
    EXPECT_FALSE(m_recorder->isActive());
    EXPECT_EQ(QMXPopupStack::count(), 0);
    EXPECT_EQ(wavFilesInQmx(), QString());

    // It fails while recording.
    platform::TestAudioRecorder::install();
    // The same object is used again, so a failed start must not block a later one.
    ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("9")));
    m_recorder->updateMeters();
    // After the failure a tick and a lift still arrive, as they would from a finger that is still
    // down. Neither may deliver anything or bring the file back.
    testRecorder()->failNow();
    m_recorder->updateMeters(); // nothing more happens
    touch(ScreenTouch::Ended, kButton);
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(m_delivered.paths.isEmpty());
    EXPECT_EQ(wavFilesInQmx(), QString());
    EXPECT_FALSE(m_recorder->lastFailure().isEmpty());
}

TEST_F(ChatVoiceRecorderTest, WithoutTheFolderNothingIsWrittenAnywhere)
{
    ASSERT_TRUE(QDir(QMXCacheManager::cacheFolder()).removeRecursively());
    EXPECT_FALSE(m_recorder->beginRecordByChatTopicId(QStringLiteral("10")));
    EXPECT_TRUE(m_recorder->lastFailure().contains(QLatin1String("cannot create")));
    // The start must not create the missing folder on its own; it reports the failure and leaves
    // the disk as it was.
    EXPECT_FALSE(QFileInfo::exists(VoiceRecorderBaseVC::getCacheDirectory()));
}

TEST_F(ChatVoiceRecorderTest, ASecondRecordingDuringOneFails)
{
    ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("11")));
    const QString first = m_recorder->recordFilePath();
    EXPECT_FALSE(m_recorder->beginRecordByChatTopicId(QStringLiteral("12")));
    // The refused start must not touch the running recording: its path stays the same, and at the
    // lift exactly that file is delivered.
    EXPECT_EQ(m_recorder->recordFilePath(), first);
    touch(ScreenTouch::Ended, kButton);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(m_delivered.paths, QStringList{first});
}

TEST_F(ChatVoiceRecorderTest, IdsEnterFileNamesOnlyAsSafeNames)
{
    const QString name = VoiceRecorderBaseVC::getFileNameByUserId(QStringLiteral("../../etc"), QStringLiteral("a/b"));
    EXPECT_FALSE(name.contains('/'));
    EXPECT_FALSE(name.contains(QLatin1String("..")));
    // Both sides are resolved to absolute paths and cut at the last name, hence the "/x". An id
    // that led out of the folder would give a different parent.
    EXPECT_EQ(QFileInfo(VoiceRecorderBaseVC::getPathByFileName(name, "wav")).absolutePath(),
              QFileInfo(VoiceRecorderBaseVC::getCacheDirectory() + "/x").absolutePath());
    EXPECT_TRUE(VoiceRecorderBaseVC::getPathByFileName("a", "wav").endsWith(QLatin1String("/Documents/qmx/a.wav")));
}

TEST_F(ChatVoiceRecorderTest, TheWindowReportsThePhaseAndThePositions)
{
    QList<QList<ScreenTouch>> seen;
    QObject observer;
    // The lambda holds references to locals of this test, so the observer has to be removed before
    // they go out of scope.
    platform::NotificationCenter::defaultCenter().addObserver(&observer, NScreenTouch, [&](const platform::Notification &n) {
        seen << ScreenTouch::listFromUserInfo(n.userInfo);
    });
    QWidget *window = delegate()->window();
    qmxtest::drag(window, QPoint(100, 500), QPoint(100, 300), 4, 40);
    platform::NotificationCenter::defaultCenter().removeObserver(&observer);
    QList<ScreenTouch> touches;
    // One notification can carry several touches, so the lists are joined into a single sequence
    // before it is checked.
    for (const auto &list : seen)
        touches += list;
    // A press, at least one move and a lift; fewer would also make the checks of the first and
    // last entries meaningless.
    ASSERT_GE(touches.size(), 3);
    EXPECT_EQ(touches.first().phase, ScreenTouch::Began);
    EXPECT_EQ(touches.first().point, QPointF(100, 500));
    EXPECT_EQ(touches.last().phase, ScreenTouch::Ended);
    EXPECT_EQ(touches.last().point, QPointF(100, 300));
    // Each touch continues from the point of the one before. The recorder relies on this chain to
    // tell its own finger from another.
    for (int i = 1; i < touches.size(); ++i)
        EXPECT_EQ(touches[i].previousPoint, touches[i - 1].point) << i;
}

TEST_F(ChatVoiceRecorderTest, ScreenshotsOfTheOverlay)
{
    ASSERT_TRUE(m_recorder->beginRecordByChatTopicId(QStringLiteral("13")));
    testRecorder()->setToneLevelDb(-20.0f);
    // 505 ticks are 50.5 s, so the recording is still running and the countdown text is part of
    // the picture.
    for (int i = 0; i < 505; ++i)
        m_recorder->updateMeters(); // into the countdown
    ASSERT_TRUE(qmxtest::waitForAnimations(screen(), 3000));
    qmxtest::wait(800);
    EXPECT_EQ(m_recorder->recorderView()->level(), 3);
    EXPECT_EQ(m_recorder->recorderView()->geometry(), ChatVoiceRecorderVC::OverlayFrame);
    const QImage level = delegate()->window()->grab().toImage();
    qmxtest::screenshot(delegate()->window(), "voice_overlay_level3");
    touch(ScreenTouch::Moved, kHigh);
    qmxtest::wait(300);
    qmxtest::screenshot(delegate()->window(), "voice_overlay_trash");
    const QImage trash = delegate()->window()->grab().toImage();
    // The size on which the limit of y = 498 is based.
    EXPECT_EQ(level.size(), QSize(320, 568));
    // Compares the painted window and not just the view's state: the trash can must really replace
    // the level picture on the screen.
    EXPECT_NE(level, trash);
    touch(ScreenTouch::Ended, kHigh);
    ASSERT_TRUE(waitForEnd());
}
