/*
 * Runs one recording at a time from press to delivery. Starting it sets up the recorder, the meter
 * timer, the overlay and the touch observer; from then on ticks and touches drive it. A lifted
 * finger and the time limit both go through touchEnded(), which takes the overlay away and leads
 * to finishRecording(), where the file is kept or deleted. m_active spans all of this, and
 * m_ending marks its last stretch, while the overlay is leaving.
 */
#include "voice/ChatVoiceRecorderVC.h"

#include "core/QMXPopupStack.h"
#include "core/Session.h"
#include "platform/NotificationCenter.h"
#include "platform/Sound.h"
#include "platform/Toast.h"
#include "platform/Window.h"
#include "voice/ChatRecorderView.h"

#include <QLabel>

ChatVoiceRecorderVC::ChatVoiceRecorderVC(QObject *parent) : VoiceRecorderBaseVC(parent)
{
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &ChatVoiceRecorderVC::updateMeters);
}

ChatVoiceRecorderVC::~ChatVoiceRecorderVC()
{
    removeScreenTouchObserver();
    if (m_recorder && m_recorder->isRecording()) {
        // The callback holds a plain this, so it is dropped before stop() can report to an object
        // being destroyed.
        m_recorder->onFinished = nullptr;
        m_recorder->stop();
    }
}

bool ChatVoiceRecorderVC::beginRecordByChatTopicId(const QString &topicId)
{
    if (m_active) {
        m_lastFailure = QStringLiteral("a recording is already running");
        return false;
    }
    m_lastFailure.clear();
    m_recordFileName = getFileNameByUserId(Session::current().userId(), topicId);
    m_recordFilePath = getPathByFileName(m_recordFileName, QStringLiteral("wav"));

    auto recorder = platform::AudioRecorder::create();
    recorder->onFinished = [this](bool ok) {
        // A recording that ends by itself is a failure of the device; a stop is ours.
        stopTimer();
        m_curCount = 0;
        if (!ok)
            m_failed = true;
    };
    recorder->onInterruptionBegan = [this] {
        stopTimer();
        m_curCount = 0;
    };
    recorder->onInterruptionEnded = [this] {
        stopTimer();
        m_curCount = 0;
    };
    platform::Sound::shared().setCategory(platform::Sound::Category::PlayAndRecord);
    QString reason;
    // The new recorder stays local until it runs. On failure it is freed on return, and m_active
    // is still false, so another attempt can follow.
    if (!recorder->record(m_recordFilePath, getAudioRecorderSettingDict(), &reason)) {
        fail(reason);
        return false;
    }
    m_recorder = std::move(recorder);
    m_curCount = 0;
    m_canNotSend = false;
    m_failed = false;
    m_ending = false;
    m_active = true;
    // A null point means that no finger is tracked yet; onScreenTouch() then adopts the first
    // touch it gets.
    m_curTouchPoint = QPointF();
    startTimer();
    initRecordView();
    // The finger is followed from now on, so that one lifted while the overlay still pops in
    // ends the recording.
    addScreenTouchObserver();
    m_overlayShown = false;
    // Without a top view the recording runs with no overlay. m_overlayShown records whether ours
    // really came up, because touchEnded() waits for a hide animation only then.
    if (QMXPopupStack::getTopView()) {
        QMXPopupStack::showView(m_recorderView, 1, OverlayFrame, {});
        QMXPopupStack::setTopMaskViewCanTouch(false);
        m_overlayShown = QMXPopupStack::topDisplayView() == m_recorderView.data();
    }
    return true;
}

void ChatVoiceRecorderVC::fail(const QString &reason)
{
    m_lastFailure = reason.isEmpty() ? QStringLiteral("the recorder failed") : reason;
    QWidget *where = QMXPopupStack::getTopView();
    if (!where)
        where = ui::Window::mainWindow();
    if (where)
        ui::Toast::show(where, FailureToast);
}

void ChatVoiceRecorderVC::initRecordView()
{
    // The pop-up layer frees the overlay once it has been taken away: a new one is made then.
    if (!m_recorderView)
        m_recorderView = new ChatRecorderView;
    m_recorderView->restoreDisplay();
    // A recording starts outside the cancel zone.
    m_recorderView->setPrepareDelete(false);
}

void ChatVoiceRecorderVC::startTimer()
{
    if (!m_manualTicks)
        m_timer.start();
}

void ChatVoiceRecorderVC::stopTimer()
{
    m_timer.stop();
}

void ChatVoiceRecorderVC::updateMeters()
{
    if (!m_recorder || !m_recorder->isRecording())
        return;
    m_recorder->updateMeters();
    if (m_recorderView)
        m_recorderView->updateMetersByAvgPower(m_recorder->averagePower(0));
    const double max = double(m_maxRecordTime);
    // With a maximum of 60 the text starts after 500 steps. They add up to about 50.0000007, and
    // the 9.9999993 left is cut to 9, so the countdown reads 9 down to 0.
    if (max - 10 <= m_curCount && m_curCount < max) {
        if (m_recorderView)
            m_recorderView->countDownLabel()->setText(
                QStringLiteral("录音剩下:%1秒").arg(qint64(max - m_curCount)));
    } else if (m_curCount >= max) {
        // The limit ends the recording just as a lift does, so one that runs out in the cancel
        // zone is still deleted.
        touchEnded(m_curTouchPoint);
    }
    // The step is the single-precision 0.1, as the countdown's first and last values count on.
    m_curCount += double(0.1f);
}

void ChatVoiceRecorderVC::addScreenTouchObserver()
{
    if (m_observing)
        return;
    m_observing = true;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, NScreenTouch, [this](const platform::Notification &n) { onScreenTouch(n); });
}

void ChatVoiceRecorderVC::removeScreenTouchObserver()
{
    if (!m_observing)
        return;
    m_observing = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this, NScreenTouch);
}

void ChatVoiceRecorderVC::onScreenTouch(const platform::Notification &notification)
{
    const QList<ScreenTouch> touches = ScreenTouch::listFromUserInfo(notification.userInfo);
    if (touches.isEmpty())
        return;
    if (m_curTouchPoint.isNull() || touches.size() == 1) {
        transferTouch(touches.first());
        return;
    }
    // Several fingers: only the tracked one, found where it was last.
    for (const ScreenTouch &t : touches) {
        // This match works only because touchBegan() and touchMoved() store every new point of the
        // tracked finger.
        if (t.previousPoint == m_curTouchPoint)
            transferTouch(t);
    }
}

void ChatVoiceRecorderVC::transferTouch(const ScreenTouch &touch)
{
    switch (touch.phase) {
    case ScreenTouch::Began: touchBegan(touch.point); break;
    case ScreenTouch::Moved: touchMoved(touch.point); break;
    case ScreenTouch::Ended:
    // A touch cancelled by the system counts as a lift, so the recording is delivered unless the
    // finger was in the cancel zone.
    case ScreenTouch::Cancelled: touchEnded(touch.point); break;
    case ScreenTouch::Stationary: break;
    }
}

void ChatVoiceRecorderVC::touchBegan(QPointF point)
{
    m_curTouchPoint = point;
}

void ChatVoiceRecorderVC::touchMoved(QPointF point)
{
    m_curTouchPoint = point;
    // y grows downwards: on a screen 568 high the limit is 498, so 497 cancels and 498 still
    // sends.
    m_canNotSend = point.y() < ui::Window::mainScreenBounds().height() - CancelMargin;
    if (m_recorderView)
        m_recorderView->prepareToDelete(m_canNotSend);
}

void ChatVoiceRecorderVC::touchEnded(QPointF point)
{
    // The lift's own point is not used; the last touchMoved() has already decided m_canNotSend.
    Q_UNUSED(point)
    if (!m_active || m_ending)
        return;
    // Set before the overlay goes, so that a lift and the time limit falling together end the
    // recording once.
    m_ending = true;
    stopTimer();
    m_curTouchPoint = QPointF();
    removeScreenTouchObserver();
    // The recorder is stopped in finishRecording(), so it keeps recording until the overlay has
    // gone. The completion may outlive this object, hence the guarded pointer.
    if (m_overlayShown && QMXPopupStack::topDisplayView() == m_recorderView.data()) {
        QPointer<ChatVoiceRecorderVC> self(this);
        QMXPopupStack::hideViewByCompletion([self](bool) {
            if (self)
                self->finishRecording();
        });
    } else {
        finishRecording();
    }
}

void ChatVoiceRecorderVC::finishRecording()
{
    if (!m_active)
        return;
    // Cleared before the delegate is called, which may therefore begin the next recording from its
    // callback.
    m_active = false;
    m_overlayShown = false;
    if (m_recorder && m_recorder->isRecording())
        m_recorder->stop();
    // Checked after stop(), so a failure reported during it counts, and before the cancel test, so
    // the toast appears even for a recording the user was discarding.
    if (m_failed) {
        deleteFileAtPath(m_recordFilePath);
        fail(QStringLiteral("the recorder failed while recording"));
        return;
    }
    if (m_canNotSend) {
        deleteFileAtPath(m_recordFilePath);
        return;
    }
    if (m_vrbDelegate)
        m_vrbDelegate->VoiceRecorderBaseVCRecordFinish(m_recordFilePath, m_recordFileName);
}
