// The recording panel over a plain top screen, with the test recorder and player: the music names,
// showing with the owner's settings, recordings of 0.9 s and 1.9 s, the countdown and the meter,
// the 60 s end before the release, the preview with its music, the music chooser, sending, the
// text mode and its closing, the recorder's failure, and what it does with odd input.
#include "talk/StockTalkRecordVC.h"
#include "talk/TalkResources.h"

#include "voice/VoiceScreenFixture.h"

#include "core/QMXBaseViewController.h"
#include "core/QMXCache.h"
#include "platform/Animation.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/Bundle.h"
#include "platform/ProgressHud.h"
#include "platform/SoftKeyboard.h"
#include "platform/Sound.h"
#include "platform/Toast.h"
#include "platform/NotificationCenter.h"
#include "support/WidgetHelpers.h"
#include "text/HPGrowingTextView.h"
#include "text/HPTextViewInternal.h"
#include "text/SendMsgAndFaceView.h"
#include "toolkit/QMXImageAndDownFileBaseView.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

// Outside any namespace: the macros declare the registration functions of the musics.
static void dropTalkMusic()
{
    // This undoes the registration for the whole process, not just for one test, so a test that
    // drops the musics has to bring them back before it ends.
    Q_CLEANUP_RESOURCE(talk_music);
}
// Counterpart of dropTalkMusic(). The bundle cache is not touched by either, so callers clear it
// after both; otherwise an earlier lookup could still answer.
static void restoreTalkMusic()
{
    Q_INIT_RESOURCE(talk_music);
}

namespace {

// The arguments of one voice hand-over, kept so that a test can compare them after
// sendBtnPressed() has returned.
struct Sent {
    QString fileName;
    QByteArray data;
    qint64 second = 0;
    QString music;
};

// An owner that only takes notes. It never hides the panel in answer to a recording, which is why
// a panel is still on the screen after sending and the tests have to call hide() themselves.
struct PanelOwner : StockTalkRecordVCDelegate {
    QList<Sent> sent;
    QStringList replies;
    int willHide = 0;
    void StockTalkRecordVCMP3FileName(const QString &fileName, const QByteArray &mp3Data, qint64 second,
                                      const QString &bmMusic) override
    {
        sent.append({fileName, mp3Data, second, bmMusic});
    }
    void StockTalkRecordVCTextReply(const QString &text) override { replies << text; }
    void StockTalkRecordVCWillHide() override { ++willHide; }
};

// Gives each test a fresh panel over a prepared screen. Time in the recorder stands still unless a
// test calls updateMeters(), so a recording's length is a number of ticks and does not depend on
// the speed of the machine.
class RecordPanel : public ::testing::Test, public voicetest::VoiceScreenFixture {
protected:
    void SetUp() override
    {
        setUpScreen();
        initTalkResources();
        platform::Bundle::clearCache();
        // Without animations the parts reach their end positions quickly, so the tests can compare
        // exact y values after settle().
        ui::setAnimationsEnabled(false);
        // The settings live in a cache shared by the whole process. Emptying the model here and
        // again in TearDown keeps one test's title or music from reaching the next.
        QMXCache::shareQMXCache().putValueToParamDictionaryModel(StockTalkRecordVC::Model, {});
        panel = new StockTalkRecordVC;
        panel->setStrvcDelegate(&owner);
        panel->initilization();
        // With manual ticks the recorder's own timer adds no sound; record() and the countdown
        // tests drive it tick by tick.
        panel->mp3Recorder()->setManualTicks(true);
    }
    void TearDown() override
    {
        // The panel goes before the screen is torn down and while owner, its delegate, still
        // exists. If a test has deleted the panel already, the QPointer is null and the delete
        // does nothing.
        delete panel.data();
        QMXCache::shareQMXCache().putValueToParamDictionaryModel(StockTalkRecordVC::Model, {});
        ui::setAnimationsEnabled(true);
        // The sound category is process-wide and is changed back here whatever state the test left
        // it in.
        platform::Sound::shared().setCategory(platform::Sound::Category::Ambient);
        tearDownScreen();
    }

    // Stores one setting for the panel. It has to come before showPanel(), because showing reads
    // the settings and takes them out of the cache, so they must be put again for each showing.
    void put(const QString &key, const QVariant &value)
    {
        QMXCache::shareQMXCache().putValueToParamDictionary(StockTalkRecordVC::Model, value, key);
    }
    // Lets the animations run out and their completions (which come from the event loop) follow.
    void settle()
    {
        // Several rounds are needed because a completion may itself start an animation, which a
        // single wait would miss.
        for (int i = 0; i < 3; ++i) {
            qmxtest::waitForAnimations(screen(), 3000);
            qmxtest::wait(5);
        }
    }
    void showPanel()
    {
        panel->show();
        settle();
    }
    // Holds the record button for `ticks` meter ticks of 0.1 s each and lets go; waits for the MP3.
    void record(int ticks)
    {
        panel->longPressedRecordVoice(ui::GestureRecognizer::State::Began);
        // A failed ASSERT in this helper leaves only the helper; the calling test goes on with its
        // next line.
        ASSERT_TRUE(panel->mp3Recorder()->isRecording());
        for (int i = 0; i < ticks; ++i)
            panel->mp3Recorder()->updateMeters();
        panel->longPressedRecordVoice(ui::GestureRecognizer::State::Ended);
        // Stopping does not finish the work: the recorder stays busy until the MP3 is done, and
        // only then are the time and the buttons final. A test looking earlier would still see the
        // progress display.
        ASSERT_TRUE(qmxtest::waitFor([this] { return !panel->mp3Recorder()->isBusy(); }, 5000));
        settle();
    }
    // No progress display at all counts as not showing, so this can be asked before any recording.
    bool progressShowing() const { return panel->getProgressHUD() && panel->getProgressHUD()->isVisible(); }
    QString toast() const
    {
        // The toast is looked up on the navigation, not on the panel. An empty result means that
        // there is none, or one without text.
        ui::Toast *t = ui::Toast::current(delegate()->navigation());
        return t ? t->text() : QString();
    }
    // Positions are measured from this height: a part on view has its y at the height minus the
    // parts it stands on, and a part put away has its y at the height plus its own height.
    int h() const { return panel->height(); }

    PanelOwner owner;
    // The QPointer does not own the panel; it turns null when the panel is deleted, whoever
    // deletes it.
    QPointer<StockTalkRecordVC> panel;
};

TEST(RecordPanelMusic, NamesAndTypes)
{
    // Types outside 1 to 4 all give the name for no music, whether just below (0), negative, or
    // just above (5).
    const std::pair<qint32, const char *> types[] = {{1, "bgmusic_happy"},   {2, "bgmusic_rhythm"}, {3, "bgmusic_excited"},
                                                     {4, "bgmusic_express"}, {0, "bgmusic_none"},   {-1, "bgmusic_none"},
                                                     {5, "bgmusic_none"}};
    for (const auto &[type, name] : types)
        EXPECT_EQ(StockTalkRecordVC::getBGMusicNameByType(type), QString::fromLatin1(name)) << type;
    // The way back is not symmetric: type 0 becomes bgmusic_none, but bgmusic_none becomes -1.
    // Names must match exactly, so a change of case or a trailing space also ends at -1.
    const std::pair<const char *, qint32> names[] = {{"bgmusic_happy", 1},   {"bgmusic_rhythm", 2}, {"bgmusic_excited", 3},
                                                     {"bgmusic_express", 4}, {"bgmusic_none", -1},  {"", -1},
                                                     {"BGMUSIC_HAPPY", -1},  {"bgmusic_happy ", -1}};
    for (const auto &[name, type] : names)
        EXPECT_EQ(StockTalkRecordVC::getBGTypeByName(QString::fromLatin1(name)), type) << name;
}

// This test has no fixture, so it registers the resources and clears the bundle cache itself.
TEST(RecordPanelMusic, TheFourLoopsAreInTheBundleAndAboutTenSecondsLong)
{
    initTalkResources();
    platform::Bundle::clearCache();
    QList<qint64> sizes;
    for (int type = 1; type <= 4; ++type) {
        const QByteArray data = platform::Bundle::data(StockTalkRecordVC::getBGMusicNameByType(type), QStringLiteral("mp3"));
        ASSERT_FALSE(data.isEmpty()) << type;
        const auto audio = platform::audiofile::decodeMp3(data);
        ASSERT_TRUE(audio) << type;
        EXPECT_GT(audio->duration(), 9.0) << type;
        EXPECT_LT(audio->duration(), 13.0) << type;
        // The musics are told apart by their size in bytes, which is enough to catch one file
        // registered under two names.
        EXPECT_FALSE(sizes.contains(data.size())) << "each music is its own";
        sizes << data.size();
    }
}

TEST_F(RecordPanel, ShowingRestsThePartsAndSlidesTheBottomUpWithTheMicrophone)
{
    put("title", QStringLiteral("我来发言"));
    showPanel();
    EXPECT_EQ(panel->parentWidget(), screen());
    EXPECT_TRUE(panel->isVisible());
    // From the bottom edge upwards the parts stack without gaps: bottom panel, microphone, meter.
    // Each expected y is the one below it minus the part's own height.
    EXPECT_EQ(panel->recordBottomView()->y(), h() - StockTalkRecordVC::BottomHeight);
    EXPECT_EQ(panel->micIV()->y(), h() - StockTalkRecordVC::BottomHeight - StockTalkRecordVC::MicHeight);
    EXPECT_EQ(panel->recordMeterIV()->y(), panel->micIV()->y() - StockTalkRecordVC::MeterHeight);
    EXPECT_EQ(panel->selectBGMusicView()->y(), h() + StockTalkRecordVC::ChooserHeight);
    EXPECT_GE(panel->textView()->y(), h()) << "the input bar waits below the screen";
    EXPECT_DOUBLE_EQ(ui::alpha(panel->maskView()), 0.5);
    EXPECT_TRUE(panel->bIsMic());
    EXPECT_EQ(panel->isCommentLabel()->text(), QStringLiteral("我来发言"));
    EXPECT_EQ(panel->recordBtn()->text(), StockTalkRecordVC::RecordTitle);
    EXPECT_FALSE(panel->playBtn()->isEnabled());
    EXPECT_FALSE(panel->sendBtn()->isEnabled());
    EXPECT_FALSE(panel->textReplyBtn()->isHidden());
    // With no BGMusic setting the panel starts with type 1 and shows its caption. When the setting
    // is given, the caption is hidden, as the sending test checks.
    EXPECT_EQ(panel->curBGMusic(), 1);
    EXPECT_EQ(panel->bgMusicLabel()->text(), QStringLiteral("背景音乐:欢乐"));
    // Every key is read once and removed.
    EXPECT_FALSE(QMXCache::shareQMXCache().getValueFromModelDictionary(StockTalkRecordVC::Model, "title").isValid());
    qmxtest::screenshot(screen(), "talk_record_panel_resting");
}

TEST_F(RecordPanel, TitlesSetThePlaceholderOrClearTheInput)
{
    // Each case gives the title, the text in the bar before showing, and the placeholder and text
    // expected afterwards. Only a title beginning with 回复@ becomes a placeholder, with a colon
    // added, and keeps the typed text. The last case lacks the @, so it clears both like a plain
    // title.
    const struct {
        const char *title;
        const char *typed;
        const char *placeholder;
        const char *textAfter;
    } cases[] = {
        {"回复@价投小鹿", "好的", "回复@价投小鹿:", "好的"},
        {"回复@", "", "回复@:", ""},
        {"我来评论", "留着的字", "", ""},
        {"我来发言", "x", "", ""},
        {"回复价投小鹿", "x", "", ""},
    };
    for (const auto &c : cases) {
        panel->textView()->textView()->setText(QString::fromUtf8(c.typed));
        put("title", QString::fromUtf8(c.title));
        showPanel();
        EXPECT_EQ(panel->isCommentLabel()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(panel->textView()->textView()->placeHolder(), QString::fromUtf8(c.placeholder)) << c.title;
        EXPECT_EQ(panel->textView()->textView()->text(), QString::fromUtf8(c.textAfter)) << c.title;
        // The same panel serves all cases, so it is closed before the next title is put and shown.
        panel->hide();
        settle();
    }
}

TEST_F(RecordPanel, ARecordingUnderOneSecondIsRefusedAndOneOf19SecondsIsKeptAsOne)
{
    showPanel();
    // Nine ticks make 0.9 s, which counts as 0 whole seconds and is refused.
    record(9);
    EXPECT_FALSE(progressShowing());
    EXPECT_EQ(toast(), StockTalkRecordVC::TooShortToast);
    EXPECT_EQ(panel->recordTime(), 0);
    EXPECT_FALSE(panel->playBtn()->isEnabled());
    EXPECT_FALSE(panel->sendBtn()->isEnabled());
    // The button changes its title even though nothing was kept; a recorder that fails to start
    // leaves the first title in place.
    EXPECT_EQ(panel->recordBtn()->text(), StockTalkRecordVC::RerecordTitle);
    EXPECT_TRUE(panel->cancelBtn()->isEnabled());

    // Nineteen ticks make 1.9 s. The seconds are cut, not rounded, so the panel shows and keeps 1.
    record(19);
    EXPECT_EQ(panel->recordTime(), 1);
    EXPECT_EQ(panel->timeLabel()->text(), QStringLiteral("1''"));
    EXPECT_TRUE(panel->playBtn()->isEnabled());
    EXPECT_TRUE(panel->sendBtn()->isEnabled());
    EXPECT_TRUE(QFile::exists(panel->filePath()));
    EXPECT_TRUE(panel->filePath().endsWith(panel->fileName() + ".mp3"));
    // Once the recording is over, the shared sound category has to be back at Ambient.
    EXPECT_EQ(platform::Sound::shared().category(), platform::Sound::Category::Ambient);
    // Without "isCreate" the microphone stays; the meter goes down.
    EXPECT_EQ(panel->micIV()->y(), h() - StockTalkRecordVC::BottomHeight - StockTalkRecordVC::MicHeight);
    EXPECT_EQ(panel->recordMeterIV()->y(), h() + StockTalkRecordVC::MeterHeight);
    EXPECT_EQ(panel->selectBGMusicView()->y(), h() + StockTalkRecordVC::ChooserHeight);
    EXPECT_TRUE(owner.sent.isEmpty());
}

TEST_F(RecordPanel, WhileRecordingEveryOtherButtonRestsAndTheProgressShowsUntilTheMp3IsThere)
{
    showPanel();
    // 2.5 s are long enough to be kept, which gives the preview something to play and the later
    // short recording something to replace.
    record(25);
    panel->playBtnPressed();
    ASSERT_TRUE(panel->isPreviewPlaying());
    panel->longPressedRecordVoice(ui::GestureRecognizer::State::Began);
    EXPECT_FALSE(panel->isPreviewPlaying()) << "recording stops the preview";
    EXPECT_FALSE(panel->bgMusicPlayer());
    EXPECT_FALSE(panel->cancelBtn()->isEnabled());
    EXPECT_FALSE(panel->playBtn()->isEnabled());
    EXPECT_FALSE(panel->sendBtn()->isEnabled());
    EXPECT_FALSE(panel->textReplyBtn()->isEnabled());
    // The first tick leaves the countdown label empty and the second brings 60, hence two ticks
    // before the check.
    panel->mp3Recorder()->updateMeters();
    panel->mp3Recorder()->updateMeters();
    EXPECT_EQ(panel->countDownLabel()->text(), QStringLiteral("60"));
    // A cancelled press ends the recording just as a release does: the buttons come back at once,
    // while the progress display waits for the MP3.
    panel->longPressedRecordVoice(ui::GestureRecognizer::State::Cancelled);
    EXPECT_TRUE(progressShowing());
    EXPECT_TRUE(panel->countDownLabel()->text().isEmpty());
    EXPECT_TRUE(panel->cancelBtn()->isEnabled());
    EXPECT_TRUE(panel->textReplyBtn()->isEnabled());
    ASSERT_TRUE(qmxtest::waitFor([this] { return !panel->mp3Recorder()->isBusy(); }, 5000));
    EXPECT_FALSE(progressShowing());
    EXPECT_EQ(toast(), StockTalkRecordVC::TooShortToast) << "0.2 s replaced the kept recording";
}

TEST_F(RecordPanel, TheCountdownShows60To1AndEmptiesAndTheLevelsPickTheMeterPicture)
{
    // The callbacks are called directly, without a recording. A number above 60 leaves the label
    // as it is, so 61 still reads "keep"; 60 to 1 are shown; 0 and below empty it.
    const std::pair<int, const char *> counts[] = {{61, "keep"}, {60, "60"}, {37, "37"}, {1, "1"}, {0, ""}, {-3, ""}, {1000000, ""}};
    panel->countDownLabel()->setText(QStringLiteral("keep"));
    for (const auto &[n, shown] : counts) {
        // Clearing the label first makes the empty result for this large number show that nothing
        // was written.
        if (n == 1000000)
            panel->countDownLabel()->clear();
        panel->RecordToMp3CountDonwTime(n);
        EXPECT_EQ(panel->countDownLabel()->text(), QString::fromUtf8(shown)) << n;
    }
    // The borders belong to the higher level: below -40 dB is level 0, from -40 level 1, from -30
    // level 2 and from -25 level 3. So -45 gives 0, -40 gives 1 and -28 gives 2.
    const std::pair<float, int> levels[] = {{-45, 0}, {-35, 1}, {-28, 2}, {-20, 3}, {-40, 1}, {-30, 2}, {-25, 3}, {-160, 0}, {0, 3}};
    for (const auto &[db, level] : levels) {
        panel->RecordToMp3UpdateMetersByAvgPower(db);
        EXPECT_EQ(panel->meterLevel(), level) << db;
        EXPECT_EQ(panel->recordMeterIV()->isHidden(), level == 0) << db;
    }
    // The pictures differ by level.
    panel->RecordToMp3UpdateMetersByAvgPower(-35);
    // The picture is taken as an image now, because the next call puts another one in the same
    // label.
    const QImage first = panel->recordMeterIV()->pixmap().toImage();
    panel->RecordToMp3UpdateMetersByAvgPower(-20);
    EXPECT_NE(first, panel->recordMeterIV()->pixmap().toImage());
}

TEST_F(RecordPanel, AtSixtySecondsTheRecorderEndsBeforeTheReleaseWhichShowsNoProgress)
{
    showPanel();
    panel->longPressedRecordVoice(ui::GestureRecognizer::State::Began);
    QStringList shown;
    int ticks = 0;
    // Sixty seconds are 600 ticks of 0.1 s. The bound of 700 leaves room for the recorder to end
    // by itself and keeps the loop finite if it does not.
    while (panel->mp3Recorder()->isRecording() && ticks < 700) {
        panel->mp3Recorder()->updateMeters();
        // Only changes are noted, so the ticks that repeat a number add one entry together.
        if (shown.isEmpty() || shown.last() != panel->countDownLabel()->text())
            shown << panel->countDownLabel()->text();
        ++ticks;
    }
    ASSERT_FALSE(panel->mp3Recorder()->isRecording());
    // One empty entry and the numbers 60 to 1 make 61 entries, with number n at index 61 - n: 60
    // at index 1, 1 at index 60. The check protects the at() calls below.
    ASSERT_GE(shown.size(), 61);
    EXPECT_EQ(shown.first(), QString()) << "61 is not shown";
    EXPECT_EQ(shown.at(1), QStringLiteral("60"));
    EXPECT_EQ(shown.at(60), QStringLiteral("1"));
    EXPECT_EQ(shown.last(), QString());
    ASSERT_TRUE(qmxtest::waitFor([this] { return !panel->mp3Recorder()->isBusy(); }, 10000));
    EXPECT_EQ(panel->recordTime(), 60);
    EXPECT_TRUE(panel->sendBtn()->isEnabled());
    // The finger is still on the button.
    panel->longPressedRecordVoice(ui::GestureRecognizer::State::Ended);
    // The MP3 was finished before this release, so no later completion would take a progress
    // display away again. The release must also leave the kept recording and its buttons alone.
    EXPECT_FALSE(progressShowing());
    EXPECT_TRUE(panel->sendBtn()->isEnabled());
    EXPECT_EQ(panel->timeLabel()->text(), QStringLiteral("60''"));
}

TEST_F(RecordPanel, SendingHandsOverTheFileTheSecondsAndTheMusicName)
{
    // The setting arrives as text and is read as a number: "2abc" counts as 2, and 99999999999,
    // too large for 32 bits, ends at no music, as do 0 and -1.
    const std::pair<const char *, const char *> musics[] = {{"0", "bgmusic_none"},    {"-1", "bgmusic_none"},
                                                            {"1", "bgmusic_happy"},   {"2", "bgmusic_rhythm"},
                                                            {"3", "bgmusic_excited"}, {"4", "bgmusic_express"},
                                                            {"2abc", "bgmusic_rhythm"}, {"99999999999", "bgmusic_none"}};
    for (const auto &[type, name] : musics) {
        owner.sent.clear();
        put("BGMusic", QString::fromLatin1(type));
        showPanel();
        EXPECT_TRUE(panel->bgMusicLabel()->isHidden()) << "the room's own music is not captioned";
        // 2.3 s are handed over as 2 seconds.
        record(23);
        // The preview is started only so that there is something for the sending to stop.
        panel->playBtnPressed();
        panel->sendBtnPressed();
        ASSERT_EQ(owner.sent.size(), 1) << type;
        const Sent &s = owner.sent.first();
        EXPECT_EQ(s.fileName, panel->fileName() + ".mp3");
        // Sending leaves the file on the disk, and the owner must have received exactly its bytes.
        QFile file(panel->filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(s.data, file.readAll());
        EXPECT_FALSE(s.data.isEmpty());
        EXPECT_EQ(s.second, 2);
        EXPECT_EQ(s.music, QString::fromLatin1(name)) << type;
        EXPECT_FALSE(panel->isPreviewPlaying()) << "sending stops the preview";
        EXPECT_FALSE(panel->bgMusicPlayer()) << "and the music";
        EXPECT_TRUE(panel->isVisible()) << "the owner closes the panel";
        panel->hide();
        settle();
    }
}

TEST_F(RecordPanel, ThePreviewPlaysWithItsMusicAndStopsAtItsEnd)
{
    showPanel();
    record(15);
    panel->playBtnPressed();
    ASSERT_TRUE(panel->isPreviewPlaying());
    ASSERT_TRUE(panel->bgMusicPlayer());
    EXPECT_TRUE(panel->bgMusicPlayer()->isPlaying());
    // The decoded samples tell which music is in the player, since they are compared with the file
    // of the expected name.
    EXPECT_EQ(panel->bgMusicPlayer()->audio().samples,
              platform::audiofile::decodeMp3(platform::Bundle::data("bgmusic_happy", "mp3"))->samples);
    EXPECT_TRUE(panel->playMeterIV()->isAnimating());
    // The music loops while the piece plays.
    auto *music = static_cast<platform::TestAudioPlayer *>(panel->bgMusicPlayer());
    // Running the music through its whole length brings it back to 0 and leaves it playing.
    music->advance(music->duration());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_DOUBLE_EQ(music->currentTime(), 0.0);
    auto *preview = static_cast<platform::TestAudioPlayer *>(panel->player());
    // The recording does not loop. Its end also ends the music, and bgMusicPlayer() is null
    // afterwards, so the pointer taken above must not be used any more.
    preview->advance(preview->duration());
    EXPECT_FALSE(panel->isPreviewPlaying());
    EXPECT_FALSE(panel->bgMusicPlayer());
    EXPECT_FALSE(panel->playMeterIV()->isAnimating());
    // A second tap while playing stops both.
    panel->playBtnPressed();
    ASSERT_TRUE(panel->isPreviewPlaying());
    panel->playBtnPressed();
    EXPECT_FALSE(panel->isPreviewPlaying());
    EXPECT_FALSE(panel->bgMusicPlayer());
}

TEST_F(RecordPanel, WhenCreatingTheChooserReplacesTheMicrophoneAndAChangeRestartsThePreview)
{
    // With isCreate set, the text button is hidden and, after a recording, the music chooser takes
    // the place above the bottom panel.
    put("isCreate", QStringLiteral("1"));
    put("title", QStringLiteral("我来发言"));
    showPanel();
    EXPECT_TRUE(panel->isCreate());
    EXPECT_TRUE(panel->textReplyBtn()->isHidden());
    record(31);
    // The chooser stands directly on the bottom panel, while the microphone has gone below the
    // screen.
    EXPECT_EQ(panel->selectBGMusicView()->y(), h() - StockTalkRecordVC::BottomHeight - StockTalkRecordVC::ChooserHeight);
    EXPECT_EQ(panel->micIV()->y(), h() + StockTalkRecordVC::MicHeight);
    qmxtest::screenshot(screen(), "talk_record_panel_recorded_chooser");

    panel->playBtnPressed();
    auto *first = static_cast<platform::TestAudioPlayer *>(panel->player());
    // Halfway into the 3.1 s recording, so that a restart shows as a position of 0.0 and not 1.5.
    first->advance(1.5);
    ASSERT_TRUE(panel->isPreviewPlaying());
    QAbstractButton *excited = panel->musicButton(3);
    ASSERT_TRUE(excited);
    qmxtest::tap(excited);
    EXPECT_EQ(panel->curBGMusic(), 3);
    EXPECT_EQ(panel->curSelectBGMusicLabel()->x(), excited->x() + 2);
    EXPECT_EQ(panel->bgMusicLabel()->text(), QStringLiteral("背景音乐:激动"));
    ASSERT_TRUE(panel->isPreviewPlaying());
    // The player is asked for again instead of using the pointer from before the tap, as a restart
    // may have put another one in its place.
    EXPECT_DOUBLE_EQ(panel->player()->currentTime(), 0.0) << "the preview starts again from its beginning";
    EXPECT_EQ(panel->bgMusicPlayer()->audio().samples,
              platform::audiofile::decodeMp3(platform::Bundle::data("bgmusic_excited", "mp3"))->samples);
    EXPECT_TRUE(panel->playMeterIV()->isAnimating());

    panel->sendBtnPressed();
    ASSERT_EQ(owner.sent.size(), 1);
    EXPECT_EQ(owner.sent.first().music, QStringLiteral("bgmusic_excited"));
    EXPECT_EQ(owner.sent.first().second, 3);

    // Recording again brings the microphone back over the bottom panel.
    panel->longPressedRecordVoice(ui::GestureRecognizer::State::Began);
    settle();
    EXPECT_EQ(panel->micIV()->y(), h() - StockTalkRecordVC::BottomHeight - StockTalkRecordVC::MicHeight);
    EXPECT_EQ(panel->selectBGMusicView()->y(), h() + StockTalkRecordVC::ChooserHeight);
    for (int i = 0; i < 5; ++i)
        panel->mp3Recorder()->updateMeters();
    EXPECT_EQ(panel->countDownLabel()->text(), QStringLiteral("60"));
    qmxtest::screenshot(screen(), "talk_record_panel_recording");
    panel->longPressedRecordVoice(ui::GestureRecognizer::State::Ended);
    // The recorder is left idle before TearDown deletes the panel.
    ASSERT_TRUE(qmxtest::waitFor([this] { return !panel->mp3Recorder()->isBusy(); }, 5000));
}

TEST_F(RecordPanel, TheRealLongPressRecordsAndTheReleaseStops)
{
    // A real finger and the recorder's own ticks: held until the recorder has taken 1.5 s of sound.
    // The test recorder adds sound per tick, and a loaded machine skips ticks: a hold of a fixed
    // time may record too little.
    panel->mp3Recorder()->setManualTicks(false);
    showPanel();
    QPushButton *button = panel->recordBtn();
    // The finger stays down until 1.5 s have been taken, half a second more than the shortest
    // recording that is kept.
    ASSERT_TRUE(qmxtest::pressUntil(button, button->rect().center(),
                                    [this] { return panel->mp3Recorder()->curCount() >= 1.5; }));
    ASSERT_TRUE(qmxtest::waitFor([this] { return !panel->mp3Recorder()->isBusy(); }, 5000));
    settle();
    EXPECT_EQ(panel->recordBtn()->text(), StockTalkRecordVC::RerecordTitle);
    // At least 1 and not exactly 1, because real ticks may go on a little before the release
    // arrives.
    EXPECT_GE(panel->recordTime(), 1);
    EXPECT_TRUE(panel->sendBtn()->isEnabled());
}

TEST_F(RecordPanel, TextRepliesAreCheckedByTheirCount)
{
    put("title", QStringLiteral("我来评论"));
    showPanel();
    panel->textReplyButtonPressed();
    settle();
    EXPECT_FALSE(panel->bIsMic());
    EXPECT_EQ(panel->recordBottomView()->y(), h() + StockTalkRecordVC::BottomHeight);
    EXPECT_EQ(panel->micIV()->y(), h() + StockTalkRecordVC::MicHeight);
    EXPECT_TRUE(panel->textView()->textView()->isFirstResponder());
    // This text stays in the bar through the cases below and is what the bar's own send hands over
    // later.
    panel->textView()->textView()->setText(QStringLiteral("看好"));
    settle();
    qmxtest::screenshot(screen(), "talk_record_panel_text_mode");

    // The count is passed beside the text and alone decides: the text is the same in every case,
    // yet 141 is too long, 0 asks for text, and both ends of the range, 1 and 140, are accepted.
    const struct {
        quint64 length;
        const char *toast;
        bool handed;
    } cases[] = {{141, "字数超出限制", false}, {0, "请输入文字", false}, {140, "", true}, {1, "", true}};
    for (const auto &c : cases) {
        owner.replies.clear();
        // A toast left by the previous case would be read as the answer to this one.
        if (ui::Toast *t = ui::Toast::current(delegate()->navigation()))
            delete t;
        panel->btnSendMsgOnClick(QStringLiteral("看好"), c.length);
        EXPECT_EQ(toast(), QString::fromUtf8(c.toast)) << c.length;
        EXPECT_EQ(owner.replies.size(), c.handed ? 1 : 0) << c.length;
    }
    // The bar's own send reaches the owner with its text.
    owner.replies.clear();
    panel->textView()->btnSendMsgAction();
    EXPECT_EQ(owner.replies, QStringList{QStringLiteral("看好")});

    // The bar's microphone goes back to voice mode once the bar is down.
    panel->customButtonPressedEvent();
    // The switch is only noted here and carried out when the bar has gone down; 0 means that
    // nothing is waiting any more.
    EXPECT_EQ(panel->afterHideTextView(), StockTalkRecordVC::VoiceAfterHide);
    ASSERT_TRUE(qmxtest::waitFor([this] { return panel->afterHideTextView() == 0; }, 3000));
    settle();
    EXPECT_TRUE(panel->bIsMic());
    EXPECT_EQ(panel->recordBottomView()->y(), h() - StockTalkRecordVC::BottomHeight);
    EXPECT_EQ(panel->micIV()->y(), h() - StockTalkRecordVC::BottomHeight - StockTalkRecordVC::MicHeight);
}

TEST_F(RecordPanel, ClosingInTextModeEmptiesTheTextOnlyOnceTheBarIsDown)
{
    showPanel();
    panel->textReplyButtonPressed();
    settle();
    ASSERT_TRUE(panel->textView()->textView()->isFirstResponder());
    panel->textView()->textView()->setText(QStringLiteral("还没发的话"));
    // Animations are switched on again so that the moment between hide() and the bar's arrival
    // below the screen can be seen.
    ui::setAnimationsEnabled(true);
    panel->hide();
    // The owner is told at once, before the bar has moved.
    EXPECT_EQ(owner.willHide, 1);
    EXPECT_EQ(panel->afterHideTextView(), StockTalkRecordVC::CloseAfterHide);
    EXPECT_EQ(panel->textView()->textView()->text(), QStringLiteral("还没发的话")) << "the bar is still going down";
    EXPECT_EQ(panel->parentWidget(), screen());
    // The wish to close is cleared when the bar is down; by then the text has been emptied and the
    // panel has left the screen.
    ASSERT_TRUE(qmxtest::waitFor([this] { return panel->afterHideTextView() == 0; }, 3000));
    EXPECT_TRUE(panel->textView()->textView()->text().isEmpty());
    EXPECT_FALSE(panel->parentWidget());
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(RecordPanel, TheKeyboardsDoneKeepsTheTextAndTheNextTapActs)
{
    put("title", QStringLiteral("我来评论"));
    showPanel();
    qmxtest::tap(panel->textReplyBtn());
    settle();
    HPGrowingTextView *text = panel->textView()->textView();
    ASSERT_TRUE(text->isFirstResponder());
    qmxtest::tap(text->internalTextView());
    qmxtest::typeText(text->internalTextView(), QStringLiteral("good"));
    ASSERT_EQ(text->text(), QStringLiteral("good"));
    QWidget *keys = ui::SoftKeyboard::shared().currentPanel();
    ASSERT_NE(keys, nullptr);
    // The place of the done key is worked out for the plain keyboard, so the panel on view must be
    // that one.
    ASSERT_EQ(keys->objectName(), ui::SoftKeyboard::PlainPanelName);
    // The key is hit by its position inside the keyboard panel, calculated from the panel's size
    // and pad.
    qmxtest::tap(keys, ui::SoftKeyboard::plainDoneKey(keys->size(), ui::SoftKeyboard::shared().plainPad()).center().toPoint());
    settle();
    // The keyboard is down, the panel back to its microphone, the text still in the bar.
    EXPECT_FALSE(text->isFirstResponder());
    EXPECT_TRUE(panel->bIsMic());
    EXPECT_EQ(panel->recordBottomView()->y(), h() - StockTalkRecordVC::BottomHeight);
    EXPECT_EQ(panel->parentWidget(), screen());
    EXPECT_EQ(text->text(), QStringLiteral("good")) << "the comment was lost";
    // Done only puts the keyboard away. It must not count as closing, which would tell the owner
    // and empty the text.
    EXPECT_EQ(owner.willHide, 0);
    // The next tap does what it shows: 文字 brings the text back to be sent.
    qmxtest::tap(panel->textReplyBtn());
    settle();
    EXPECT_EQ(owner.willHide, 0) << "the tap closed the panel instead";
    EXPECT_TRUE(text->isFirstResponder());
    EXPECT_FALSE(panel->bIsMic());
    EXPECT_EQ(text->text(), QStringLiteral("good"));
    qmxtest::tap(panel->textView()->btnSendMsg());
    EXPECT_EQ(owner.replies, QStringList{QStringLiteral("good")});
}

TEST_F(RecordPanel, ClosingInVoiceModeSlidesDownAndRemovesThePanel)
{
    showPanel();
    // 1.2 s are enough for a kept recording, so closing has a running preview and its music to
    // stop.
    record(12);
    panel->playBtnPressed();
    ASSERT_TRUE(panel->isPreviewPlaying());
    qmxtest::tap(panel->cancelBtn());
    settle();
    EXPECT_EQ(owner.willHide, 1);
    EXPECT_FALSE(panel->isPreviewPlaying());
    EXPECT_FALSE(panel->bgMusicPlayer());
    EXPECT_FALSE(panel->parentWidget());
    EXPECT_EQ(panel->recordBottomView()->y(), h() + StockTalkRecordVC::BottomHeight);
    // Shown again for the next recording, it starts over; a tap on the dimmed area closes it too.
    showPanel();
    EXPECT_FALSE(panel->sendBtn()->isEnabled());
    EXPECT_TRUE(panel->timeLabel()->text().isEmpty());
    EXPECT_EQ(panel->recordBtn()->text(), StockTalkRecordVC::RecordTitle);
    // A point near the top of the mask, away from the parts that stand at the bottom.
    qmxtest::tap(panel->maskView(), QPoint(160, 40));
    settle();
    EXPECT_EQ(owner.willHide, 2);
    EXPECT_FALSE(panel->parentWidget());
}

TEST_F(RecordPanel, ARecorderThatFailsLeavesThePanelReadyAndHandsNothingOver)
{
    // The panel exists already, yet the refusal takes effect, because the platform recorder is
    // made when a recording starts. The former factory is kept to be put back below.
    auto previous = platform::TestAudioRecorder::install([](platform::TestAudioRecorder &r) { r.setRefusal("no microphone"); });
    showPanel();
    panel->longPressedRecordVoice(ui::GestureRecognizer::State::Began);
    EXPECT_FALSE(panel->mp3Recorder()->isRecording());
    // The user hears why nothing is recorded.
    EXPECT_EQ(toast(), StockTalkRecordVC::RecordFailedToast);
    // The release still comes after a failed start. With no MP3 on its way it must not bring up
    // the progress display.
    panel->longPressedRecordVoice(ui::GestureRecognizer::State::Ended);
    settle();
    EXPECT_FALSE(progressShowing());
    EXPECT_TRUE(panel->cancelBtn()->isEnabled());
    EXPECT_TRUE(panel->textReplyBtn()->isEnabled());
    EXPECT_FALSE(panel->sendBtn()->isEnabled());
    EXPECT_FALSE(panel->playBtn()->isEnabled());
    EXPECT_EQ(panel->recordBtn()->text(), StockTalkRecordVC::RecordTitle);
    EXPECT_EQ(panel->micIV()->y(), h() - StockTalkRecordVC::BottomHeight - StockTalkRecordVC::MicHeight);
    // The buttons are disabled, so the handlers are called directly; without a recording they must
    // do nothing.
    panel->sendBtnPressed();
    panel->playBtnPressed();
    EXPECT_FALSE(panel->isPreviewPlaying());
    // The factory is shared by the process, so it goes back both for the recording below and for
    // the tests that follow.
    platform::AudioRecorder::setFactory(std::move(previous));
    // The next try records.
    record(14);
    EXPECT_EQ(panel->recordTime(), 1);
}

TEST_F(RecordPanel, AMissingMusicPlaysNothingAndSaysNothing)
{
    showPanel();
    record(13);
    dropTalkMusic();
    // Without this the music could still be found in the cache although its resource is gone.
    platform::Bundle::clearCache();
    panel->playBtnPressed();
    EXPECT_TRUE(panel->isPreviewPlaying());
    EXPECT_FALSE(panel->bgMusicPlayer());
    // Choosing another music during a preview starts it again. The choice is kept even though its
    // file cannot be found.
    panel->bgMusicBtnPressed(panel->musicButton(2));
    EXPECT_FALSE(panel->bgMusicPlayer());
    EXPECT_EQ(panel->curBGMusic(), 2);
    EXPECT_TRUE(toast().isEmpty());
    // Registration first, then the cache, so that the next lookup finds the files again.
    restoreTalkMusic();
    platform::Bundle::clearCache();
    panel->playBGMusicByType(2);
    EXPECT_TRUE(panel->bgMusicPlayer());
    // Music 2 is playing when the loop begins, so the first round also shows that a type outside 1
    // to 4 stops what is running.
    for (qint32 odd : {0, -1, 5, std::numeric_limits<qint32>::min()}) {
        panel->playBGMusicByType(odd);
        EXPECT_FALSE(panel->bgMusicPlayer()) << odd;
    }
}

TEST_F(RecordPanel, OddSettingsAndAnOwnerlessPanelDoNoHarm)
{
    put("isCreate", QStringLiteral("no"));
    put("BGMusic", QString());
    put("hideTextBtn", QStringLiteral(""));
    put("title", QString(10000, QChar(0x8bdd)));
    showPanel();
    EXPECT_FALSE(panel->isCreate());
    EXPECT_TRUE(panel->textReplyBtn()->isHidden());
    // Type 0 means no music and has no caption, unlike the default of 1 used when the setting is
    // absent.
    EXPECT_EQ(panel->curBGMusic(), 0);
    EXPECT_TRUE(panel->bgMusicLabel()->text().isEmpty());
    // From here sending, the text reply and closing all run without an owner to tell.
    panel->setStrvcDelegate(nullptr);
    record(11);
    panel->sendBtnPressed();
    panel->btnSendMsgOnClick(QStringLiteral("好"), 1);
    panel->hide();
    settle();
    EXPECT_FALSE(panel->parentWidget());
    // A panel freed while shown leaves the screen and stops listening to the bar.
    showPanel();
    delete panel.data();
    // This is the notice of the bar having gone down. A panel still registered for it would be
    // called after its deletion.
    platform::NotificationCenter::defaultCenter().post(SendMsgAndFaceHideEndNotification);
    EXPECT_TRUE(screen()->isVisible());
}

} // namespace
