#pragma once

// The panel through which a talk-show user speaks. It slides up over the screen on top of the
// navigation stack (it is never pushed), records one MP3 piece while the record button is held
// (a countdown from 60 and an input-level meter), replays it over a looping background music,
// lets the issue's creator pick that music, and hands the finished recording (or, in the issue
// room, a typed text reply) to its owner. The panel sends nothing itself.
//
// An owner creates it, sets itself as `setStrvcDelegate`, calls `initilization` once, puts its
// settings under the model StockTalkDict ("isCreate", "BGMusic", "hideTextBtn", "title"; each is
// read and removed by `show`), and calls `show`; it keeps the panel (a QPointer or an owning
// pointer: the panel's view lives in the top screen's view while shown) for the next recording and
// closes it with `hide`.
//
// Beyond the plain steps: a recording the recorder could not make dismisses the progress display
// and leaves the panel ready to record again, handing nothing over, with the toast
// "录音失败，请检查麦克风"; a release of the record button
// after the recorder ended by itself at 60 s shows no progress display (no end report would come
// to dismiss it); closing in text mode while the input bar is already down closes at once.
#include "talk/StockTalkBaseVC.h"
#include "platform/Gestures.h"
#include "voice/RecordToMp3.h"

#include <QPixmap>
#include <QPointer>
#include <QString>

#include <memory>

class QAbstractButton;
class QLabel;
class QMXImageAndDownFile;
class QMXImageAndDownFileBaseView;
class QPushButton;
class SendMsgAndFaceView;
class StretchBubble;
namespace platform {
class AudioPlayer;
}

class StockTalkRecordVCDelegate {
public:
    virtual ~StockTalkRecordVCDelegate() = default;
    // The send button: "<fileName>.mp3", the MP3's bytes, the whole seconds and the music's name.
    virtual void StockTalkRecordVCMP3FileName(const QString &fileName, const QByteArray &mp3Data, qint64 second,
                                              const QString &bmMusic) = 0;
    // The input bar's send with a text of 1 to 140.
    virtual void StockTalkRecordVCTextReply(const QString &text) { Q_UNUSED(text) }
    // The panel starts to close.
    virtual void StockTalkRecordVCWillHide() {}
};

class StockTalkRecordVC : public StockTalkBaseVC, public RecordToMp3Delegate {
    Q_OBJECT
public:
    static inline const QString Model = QStringLiteral("StockTalkDict");
    static inline const QString RecordTitle = QStringLiteral("按住录音");
    static inline const QString RerecordTitle = QStringLiteral("重新录音");
    static inline const QString TooShortToast = QStringLiteral("录音时间太短!");
    static inline const QString RecordFailedToast = QStringLiteral("录音失败，请检查麦克风");
    static inline const QString TooLongToast = QStringLiteral("字数超出限制");
    static inline const QString EmptyTextToast = QStringLiteral("请输入文字");
    static inline const QString ReplyPrefix = QStringLiteral("回复@");
    static constexpr int MaxTextLength = 140;
    static constexpr double SlideSeconds = 0.5;
    static constexpr float MicSeconds = 0.3333333f;
    static constexpr int CloseAfterHide = 300;
    static constexpr int VoiceAfterHide = 301;
    // The heights of the parts that slide.
    static constexpr int BottomHeight = 176;
    static constexpr int MicHeight = 80;
    static constexpr int MeterHeight = 40;
    static constexpr int ChooserHeight = 64;
    static constexpr int BarHeight = 48;

    explicit StockTalkRecordVC(QWidget *parent = nullptr);
    ~StockTalkRecordVC() override;

    // 1 "bgmusic_happy", 2 "bgmusic_rhythm", 3 "bgmusic_excited", 4 "bgmusic_express", else
    // "bgmusic_none"; and back (-1 for any other name).
    static QString getBGMusicNameByType(qint32 type);
    static qint32 getBGTypeByName(const QString &name);

    void setStrvcDelegate(StockTalkRecordVCDelegate *delegate) { m_delegate = delegate; }
    StockTalkRecordVCDelegate *strvcDelegate() const { return m_delegate; }

    void viewDidLoad() override;
    void initilization();
    void show();
    void hide();

    // ---- the steps (public for the tests that drive them) ----
    void setOriginRect();
    void showMic(bool show);
    void longPressedRecordVoice(ui::GestureRecognizer::State state);
    void beginRecord();
    void stopRecord();
    void cancelBtnPressed();
    void sendBtnPressed();
    void playBtnPressed();
    void bgMusicBtnPressed(QAbstractButton *sender);
    void textReplyButtonPressed();
    void tapGestureEvent();
    void playBGMusicByType(qint32 type);
    void setBGMusicLabelTextByType(qint32 type);
    void audioPlayerDidFinishPlaying(bool successfully);
    void btnSendMsgOnClick(const QString &text, quint64 length);
    void btnKeyboardClickFinish();
    void customButtonPressedEvent();
    void sendMsgAndFaceViewKeyboardDidHide();

    // RecordToMp3Delegate
    void RecordToMp3CountDonwTime(int secondsLeft) override;
    void RecordToMp3UpdateMetersByAvgPower(float avgPower) override;
    void RecordToMp3Finish(const QString &name, const QString &mp3Path) override;
    void RecordToMp3Failed(const QString &name, const QString &reason) override;

    // ---- state ----
    qint32 curBGMusic() const { return m_curBGMusic; }
    bool isCreate() const { return m_isCreate; }
    bool bIsMic() const { return m_bIsMic; }
    int afterHideTextView() const { return m_afterHideTextView; }
    QString fileName() const { return m_fileName; }
    QString filePath() const { return m_filePath; }
    qint64 recordTime() const { return m_recordTime; }
    bool isPreviewPlaying() const;
    // The preview's and the music's players (null when none).
    platform::AudioPlayer *player() const { return m_player.get(); }
    platform::AudioPlayer *bgMusicPlayer() const { return m_bgMusicPlayer.get(); }
    RecordToMp3 *mp3Recorder() const { return m_mp3Recorder.get(); }
    // Which of the three meter pictures shows (1 to 3; 0 when the meter is hidden).
    int meterLevel() const { return m_meterLevel; }

    // ---- parts ----
    QWidget *recordBottomView() const { return m_recordBottomView; }
    QPushButton *recordBtn() const { return m_recordBtn; }
    QMXImageAndDownFile *headIV() const { return m_headIV; }
    QPushButton *playBtn() const;
    QPushButton *sendBtn() const { return m_sendBtn; }
    QPushButton *cancelBtn() const { return m_cancelBtn; }
    QPushButton *textReplyBtn() const { return m_textReplyBtn; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QMXImageAndDownFileBaseView *playMeterIV() const { return m_playMeterIV; }
    QLabel *recordMeterIV() const { return m_recordMeterIV; }
    QWidget *micIV() const { return m_micIV; }
    QLabel *bgMusicLabel() const { return m_bgMusicLabel; }
    QWidget *selectBGMusicView() const { return m_selectBGMusicView; }
    QAbstractButton *musicButton(int type) const;
    QWidget *curSelectBGMusicLabel() const { return m_curSelectBGMusicLabel; }
    QLabel *countDownLabel() const { return m_countDownLabel; }
    QLabel *isCommentLabel() const { return m_isCommentLabel; }
    QWidget *maskView() const { return m_maskView; }
    SendMsgAndFaceView *textView() const { return m_textView; }
    ui::LongPressGestureRecognizer *recordPress() const { return m_recordPress; }

private:
    void buildViews();
    void applySettings();
    // Stops a playing preview and turns the bubble's animation off.
    void stopPreview();
    // Plays the recording from its beginning (the bubble animates); false when there is none.
    bool startPreview();
    void setPlayAndSendEnabled(bool on);
    void removeFromTopView();
    void observeBarHidden(bool on);
    QRect below(const QWidget *part, int height) const;

    StockTalkRecordVCDelegate *m_delegate = nullptr;
    std::unique_ptr<RecordToMp3> m_mp3Recorder;
    std::unique_ptr<platform::AudioPlayer> m_player;
    std::unique_ptr<platform::AudioPlayer> m_bgMusicPlayer;
    qint32 m_curBGMusic = 1;
    bool m_isCreate = false;
    bool m_bIsMic = true;
    bool m_initialized = false;
    bool m_observing = false;
    int m_afterHideTextView = 0;
    int m_meterLevel = 0;
    QString m_fileName;
    QString m_filePath;
    qint64 m_recordTime = 0;

    QWidget *m_maskView = nullptr;
    QWidget *m_recordBottomView = nullptr;
    QPushButton *m_recordBtn = nullptr;
    QMXImageAndDownFile *m_headIV = nullptr;
    StretchBubble *m_playBtn = nullptr;
    QPushButton *m_sendBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QPushButton *m_textReplyBtn = nullptr;
    QLabel *m_timeLabel = nullptr;
    QMXImageAndDownFileBaseView *m_playMeterIV = nullptr;
    QLabel *m_recordMeterIV = nullptr;
    QWidget *m_micIV = nullptr;
    QLabel *m_bgMusicLabel = nullptr;
    QWidget *m_selectBGMusicView = nullptr;
    QWidget *m_curSelectBGMusicLabel = nullptr;
    QLabel *m_countDownLabel = nullptr;
    QLabel *m_isCommentLabel = nullptr;
    SendMsgAndFaceView *m_textView = nullptr;
    ui::LongPressGestureRecognizer *m_recordPress = nullptr;
    QPixmap m_meterPictures[3];
};
