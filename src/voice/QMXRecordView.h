#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
namespace platform {
class AudioPlayer;
class AudioRecorder;
} // namespace platform

// Told when a recording's MP3 has been written (or could not be). Not owned.
class QMXRecordDelegate {
public:
    virtual ~QMXRecordDelegate() = default;
    // On the main thread, once per recording: whether its MP3 file exists; and NO again when a
    // recording whose MP3 was reported is deleted.
    virtual void QMXRecordViewRecordFinish(bool hasMp3) = 0;
};

// The voice panel of the input bar, in the keyboard's place: hold the button to record (at most
// 60 s; the ring runs down and, from 50 s on, the button blinks), release to stop, tap to play the
// recording back and to stop it, re-record after a confirmation. It records 11025 Hz 16-bit
// stereo WAV into the documents folder's "qmx" folder as "<milliseconds>_<user id>.wav" and
// encodes it to MP3 on a worker thread while recording (blocks of 32,768 bytes every 0.2 s); the
// WAV stays for the play-back. Starting a recording stops every voice bubble that plays.
//
// States: 0 no recording ("长按开始录音"), 1 recording ("松开停止录音"), 2 recorded ("点击播放",
// with the length "%ld''"), 3 playing back ("点击停止").
//
// Beyond the bare steps: a recording of 1.0 s or less is deleted (WAV and MP3) and reported NO; a
// recorder that cannot start goes back to state 0 with the toast "录音失败，请检查麦克风"; a
// player that does not prepare goes back to state 2; a new recording first waits for the previous
// encoder to end, and every report reaches the delegate on the main thread.
class QMXRecordView : public QWidget {
    Q_OBJECT
public:
    static inline const QString HintIdle = QStringLiteral("长按开始录音");
    static inline const QString HintRecording = QStringLiteral("松开停止录音");
    static inline const QString HintRecorded = QStringLiteral("点击播放");
    static inline const QString HintPlaying = QStringLiteral("点击停止");
    static inline const QString ReRecordTitle = QStringLiteral("重录将删除刚才的录音");
    static inline const QString FailureToast = QStringLiteral("录音失败，请检查麦克风");
    static constexpr int kTickMs = 200;
    static constexpr qint64 kMaxLength = 599; // tenths: the tick that reaches 600 stops
    static constexpr qint64 kBlinkFrom = 500;  // tenths: 50 s

    explicit QMXRecordView(const QRect &frame = QRect(0, 0, 320, 180), QWidget *parent = nullptr);
    ~QMXRecordView() override;

    QMXRecordDelegate *delegate() const { return m_delegate; }
    void setDelegate(QMXRecordDelegate *delegate) { m_delegate = delegate; }
    QString userId() const { return m_userId; }
    void setUserId(const QString &userId) { m_userId = userId; }

    // ---- for the input bar ----
    bool isHasRecordFile() const;
    // "<name>.mp3" when that file exists, else empty.
    QString getMp3FileName() const;
    // Whole seconds, rounded up.
    qint64 recordTimeLength() const;
    void deleteRecordFile();
    void saveVoiceToCacheWithUrl(const QString &url);
    // Whether the encoder of the last recording is still at work.
    bool isEncoding() const;

    // ---- the steps (public for the tests that drive them) ----
    void recordDownAction();
    void recordAction();
    void reRecordAction();
    // The long press ended (or was cancelled): stops a recording.
    void longPressEnded();
    void startRecord();
    void stopRecord();
    void startPlayRecord();
    void stopPlayRecord();
    void recordLengthCount();
    void playTimeCount();
    void updateMetersByAvgPower(double power);
    void hideWavesImage(bool hide);
    // Tests drive the ticks themselves.
    void setManualTicks(bool manual) { m_manualTicks = manual; }

    // ---- state ----
    int recordType() const { return m_recordType; }
    qint64 recordLength() const { return m_recordLength; }
    qint64 playLength() const { return m_playLength; }
    QString fileName() const { return m_fileName; }
    QString wavPath() const;
    QString mp3Path() const;
    double ringProgress() const;
    bool isRingShown() const;
    bool isBlinking() const { return m_blinkTimer.isActive(); }
    // The level of each bar, innermost first: 0 gray, 1 light blue, 2 blue.
    QList<int> waveLevels() const { return {m_waveLevels[0], m_waveLevels[1], m_waveLevels[2]}; }
    bool areWavesShown() const;
    platform::AudioRecorder *recorder() const { return m_recorder.get(); }
    platform::AudioPlayer *voicePlayer() const { return m_voicePlayer.get(); }

    QLabel *lbShowText() const { return m_lbShowText; }
    QLabel *lbShowTime() const { return m_lbShowTime; }
    QPushButton *btnRecord() const;
    QPushButton *btnReRecord() const { return m_btnReRecord; }

    // Folder "qmx" of the documents folder; "%.0f_%@" names.
    static QString createFilePath(const QString &name, const QString &type);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Job;
    class Ring;
    class RecordButton;
    class WaveBar;

    void initQMXRecordView();
    void setBtnRecordImageWithRecordType(int type);
    void createFileName();
    void deleteRecordFile(const QString &name, const QString &type);
    bool isHasFile(const QString &fileName) const;
    void startRecordTimer();
    void stopRecordTimer();
    void startPlayTimer();
    void stopPlayTimer();
    void setCategoryPlay();
    void waitForEncoder();
    void deliver(const std::shared_ptr<Job> &job);
    void setRing(double progress, bool shown);

    QWidget *m_allView = nullptr;
    RecordButton *m_btnRecord = nullptr;
    Ring *m_progressView = nullptr;
    WaveBar *m_waves[6] = {};
    QLabel *m_lbShowText = nullptr;
    QLabel *m_lbShowTime = nullptr;
    QPushButton *m_btnReRecord = nullptr;

    QString m_userId;
    QMXRecordDelegate *m_delegate = nullptr;
    int m_recordType = 0;
    qint64 m_recordLength = 0;
    qint64 m_playLength = 0;
    QTimer m_recordTimer;
    QTimer m_playTimer;
    QTimer m_blinkTimer;
    bool m_manualTicks = false;
    int m_waveLevels[3] = {0, 0, 0};
    std::unique_ptr<platform::AudioRecorder> m_recorder;
    std::unique_ptr<platform::AudioPlayer> m_voicePlayer;
    QString m_fileName;
    std::shared_ptr<Job> m_job;
};
