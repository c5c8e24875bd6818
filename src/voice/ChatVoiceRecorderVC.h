#pragma once

#include "core/QMXWindow.h"
#include "voice/ChatRecorderView.h"
#include "voice/VoiceRecorderBaseVC.h"

#include <QPointer>
#include <QPointF>
#include <QTimer>

#include <memory>

class ChatRecorderView;
namespace platform {
struct Notification;
}

// Press-to-talk recording for chat. While the user holds the chat screen's record button, the
// microphone is recorded into "qmx/<time>_<topic>_<user>.wav" (8000 Hz, 16-bit mono) and an overlay
// in the middle of the screen shows the input level. The recorder follows the finger itself through
// the window's "nScreenTouch" notifications, from the moment recording starts: lifting it higher
// than 70 points above the bottom of the screen throws the recording away (the overlay shows a
// rocking trash can there), lifting it anywhere else hands the file to the delegate. Recording
// ends by itself after 60 seconds, with a countdown over the last ten.
//
// A recorder that cannot start (no microphone, no folder) or that fails while recording shows the
// toast "录音失败，请检查麦克风", delivers nothing and leaves no file. Main thread only.
class ChatVoiceRecorderVC : public VoiceRecorderBaseVC {
    Q_OBJECT
public:
    static inline const QString FailureToast = QStringLiteral("录音失败，请检查麦克风");
    static constexpr QRect OverlayFrame{80, 120, 160, 160};
    // The cancel zone begins this far above the bottom of the screen.
    static constexpr int CancelMargin = 70;

    explicit ChatVoiceRecorderVC(QObject *parent = nullptr);
    ~ChatVoiceRecorderVC() override;

    // Starts a recording; false (with a toast, unless one is already running) when it cannot.
    bool beginRecordByChatTopicId(const QString &topicId);

    void touchBegan(QPointF point);
    void touchMoved(QPointF point);
    void touchEnded(QPointF point);
    void onScreenTouch(const platform::Notification &notification);
    void transferTouch(const ScreenTouch &touch);
    void addScreenTouchObserver();
    void removeScreenTouchObserver();

    void initRecordView();
    void startTimer();
    void stopTimer();
    // One meter tick (the timer's, every 0.1 s).
    void updateMeters();

    // Tests drive the ticks themselves: no timer is started.
    void setManualTicks(bool manual) { m_manualTicks = manual; }

    double curCount() const { return m_curCount; }
    ChatRecorderView *recorderView() const { return m_recorderView; }
    QPointF curTouchPoint() const { return m_curTouchPoint; }
    bool canNotSend() const { return m_canNotSend; }
    platform::AudioRecorder *recorder() const { return m_recorder.get(); }
    bool isTimerRunning() const { return m_timer.isActive(); }
    // From the start of a recording until its file has been delivered or deleted.
    bool isActive() const { return m_active; }
    // The finger has been lifted (or the maximum reached); the overlay is going away.
    bool isEnding() const { return m_active && m_ending; }
    // Why the last recording failed (empty when it did not).
    QString lastFailure() const { return m_lastFailure; }

private:
    void finishRecording();
    void fail(const QString &reason);

    double m_curCount = 0.0;
    QPointer<ChatRecorderView> m_recorderView;
    QPointF m_curTouchPoint;
    bool m_canNotSend = false;
    QTimer m_timer;
    std::unique_ptr<platform::AudioRecorder> m_recorder;
    bool m_manualTicks = false;
    bool m_active = false;
    bool m_ending = false;
    bool m_failed = false;
    bool m_observing = false;
    bool m_overlayShown = false;
    QString m_lastFailure;
};
