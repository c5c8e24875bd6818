/*
 * Records a voice clip to a WAV, encodes it to MP3 on a worker thread while the recording still
 * runs, and plays the WAV back, all from one round button. The state number in m_recordType
 * decides what a press, a release or a tap does, and setBtnRecordImageWithRecordType switches the
 * widgets along with it. A recording runs from startRecord through the 0.2 s ticks of
 * recordLengthCount to stopRecord; its Job is shared with the worker, whose end comes back to the
 * main thread in deliver, which tells the delegate. The previous worker must be joined before a
 * new recording or the destructor touches the files.
 */
#include "voice/QMXRecordView.h"

#include "core/QMXCacheManager.h"
#include "core/Session.h"
#include "platform/ActionSheet.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioRecorder.h"
#include "platform/InputPalette.h"
#include "platform/NotificationCenter.h"
#include "platform/Sound.h"
#include "platform/Toast.h"
#include "toolkit/QMXImageAndDownFileBaseView.h"
#include "voice/Mp3BlockEncoder.h"
#include "voice/QMXVoicePlayView.h"
#include "voice/VoiceRecorderBaseVC.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

// One recording's encoder and its worker thread.
struct QMXRecordView::Job {
    // Compared with m_fileName in deleteRecordFile, to tell whether the running job belongs to the
    // files being deleted.
    QString name;
    // Both paths are copied in at the start, so the worker never reads the panel's m_fileName,
    // which belongs to the main thread.
    QString wavPath;
    QString mp3Path;
    // Null when the WAV could not be opened for encoding; the worker then just waits for the end
    // and writes nothing.
    std::unique_ptr<Mp3BlockEncoder> encoder;
    // Must be joined before the Job is destroyed, since destroying a joinable std::thread ends the
    // program; deliver and waitForEncoder both see to it.
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    bool recording = true; // under mutex
    // Set by the main thread and read by the worker after its loop, and once more by deliver,
    // which then removes the files.
    std::atomic<bool> discard{false};
    // Makes the report happen once, although both waitForEncoder and the worker's queued call lead
    // to deliver.
    bool delivered = false; // main thread
};

// The ring around the record button: a full circle of track, the progress in blue from the top.
class QMXRecordView::Ring : public QWidget {
public:
    using QWidget::QWidget;
    double progress = 1.0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 4 px pen reaches 2 px outside the circle, so the circle is inset to keep the stroke
        // within the widget.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        p.setPen(QPen(ui::colors::recordLevelGray, 4));
        p.drawEllipse(r);
        p.setPen(QPen(ui::colors::recordRing, 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock: 90 * 16
        // is the top and a negative span runs clockwise. A progress of 0.25 gives a span of -1440,
        // which ends at three o'clock.
        p.drawArc(r, 90 * 16, -int(std::lround(progress * 360 * 16)));
        if (progress > 0) {
            // The head: a dot where the progress ends.
            const double angle = (90.0 - progress * 360.0) * M_PI / 180.0;
            // The same angle as the arc's end, in radians: 0.25 gives 0, a head at the far right.
            // The sine is subtracted because y grows downwards in a widget.
            const QPointF head(r.center().x() + r.width() / 2 * std::cos(angle),
                               r.center().y() - r.height() / 2 * std::sin(angle));
            p.setBrush(ui::colors::recordRing);
            p.setPen(Qt::NoPen);
            p.drawEllipse(head, 4, 4);
        }
    }
};

// The round record, play and stop button; its background blinks red while the end comes near.
class QMXRecordView::RecordButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    // A copy of the panel's m_recordType for painting: 2 draws the play triangle, 3 the stop
    // square, and 0 and 1 the microphone.
    int type = 0;
    bool red = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        QColor fill = red ? ui::colors::recordButtonRed : ui::colors::recordRing;
        // While recording the button keeps its pressed look, even when it is not held down.
        if (isDown() || type == 1)
            fill = fill.darker(120);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(r);
        p.setBrush(ui::colors::white);
        const QPointF c = r.center();
        if (type == 2) { // play
            QPainterPath tri;
            // The tip reaches 14 px to the right and the base only 9 px to the left, because a
            // triangle's weight lies at its base; its centroid ends about 1 px from the centre.
            tri.moveTo(c + QPointF(-9, -13));
            tri.lineTo(c + QPointF(14, 0));
            tri.lineTo(c + QPointF(-9, 13));
            tri.closeSubpath();
            p.drawPath(tri);
        } else if (type == 3) { // stop
            p.drawRoundedRect(QRectF(c.x() - 11, c.y() - 11, 22, 22), 3, 3);
        } else { // microphone
            p.drawRoundedRect(QRectF(c.x() - 7, c.y() - 20, 14, 26), 7, 7);
            p.setPen(QPen(ui::colors::white, 2.5));
            p.setBrush(Qt::NoBrush);
            // Starting at nine o'clock and running counter-clockwise for 180 degrees gives the
            // lower half of the ellipse, the cradle. Its lowest point lies 12 px below the centre,
            // where the stem begins.
            p.drawArc(QRectF(c.x() - 12, c.y() - 10, 24, 22), 180 * 16, 180 * 16);
            p.drawLine(c + QPointF(0, 12), c + QPointF(0, 19));
            p.drawLine(c + QPointF(-7, 19), c + QPointF(7, 19));
        }
    }
};

// One level bar beside the button.
class QMXRecordView::WaveBar : public QWidget {
public:
    using QWidget::QWidget;
    int level = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colors[] = {ui::colors::recordLevelGray, ui::colors::recordLevelLightBlue,
                                 ui::colors::recordLevelBlue};
        p.setPen(Qt::NoPen);
        // The clamp keeps a level outside 0 to 2 from reading past the three colours.
        p.setBrush(colors[std::clamp(level, 0, 2)]);
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }
};

QMXRecordView::QMXRecordView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    // Has to come first: initQMXRecordView places the children from width() and height().
    setGeometry(frame);
    initQMXRecordView();
}

QMXRecordView::~QMXRecordView()
{
    stopRecordTimer();
    stopPlayTimer();
    if (m_recorder) {
        // The callbacks go before stop(), so that stopping cannot call stopRecord on a panel that
        // is being destroyed.
        m_recorder->onFinished = nullptr;
        m_recorder->onInterruptionBegan = nullptr;
        m_recorder->stop();
    }
    // The worker ends before its files go.
    waitForEncoder();
    // Cleared only after the wait, because waitForEncoder still reports to the delegate; it must
    // therefore outlive the panel or be unset beforehand.
    m_delegate = nullptr;
    if (m_voicePlayer) {
        m_voicePlayer->onFinished = nullptr;
        m_voicePlayer->onDecodeError = nullptr;
        m_voicePlayer->stop();
    }
    deleteRecordFile(m_fileName, QStringLiteral("wav"));
    deleteRecordFile(m_fileName, QStringLiteral("mp3"));
}

void QMXRecordView::initQMXRecordView()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::colors::inputPanelBackground);
    setPalette(palette);

    m_allView = new QWidget(this);
    m_allView->setGeometry(0, 0, width(), height());
    const int cx = width() / 2;

    m_lbShowText = new QLabel(m_allView);
    m_lbShowText->setGeometry(0, 10, width(), 22);
    m_lbShowText->setAlignment(Qt::AlignCenter);
    QFont font;
    font.setPixelSize(15);
    m_lbShowText->setFont(font);
    m_lbShowText->setStyleSheet(QStringLiteral("color:%1").arg(ui::colors::css(ui::colors::textSecondary)));

    m_progressView = new Ring(m_allView);
    // Ring, button and level bars share one centre, at cx and 88 px down: 40 + 96 / 2 here, 50 +
    // 76 / 2 for the button.
    m_progressView->setGeometry(cx - 48, 40, 96, 96);
    m_btnRecord = new RecordButton(m_allView);
    m_btnRecord->setObjectName(QStringLiteral("btnRecord"));
    m_btnRecord->setFocusPolicy(Qt::NoFocus);
    m_btnRecord->setGeometry(cx - 38, 50, 76, 76);
    // Press and release are needed separately, since holding records, so the button's events are
    // watched instead of its clicked signal.
    m_btnRecord->installEventFilter(this);

    // Level bars: 1 innermost, 3 outermost, taller outwards.
    for (int i = 0; i < 3; ++i) {
        // Heights are 14, 22 and 30. Entries 0 to 2 of m_waves are the left bars and 3 to 5 their
        // mirror images: the innermost pair covers cx - 62 to cx - 56 and cx + 56 to cx + 62.
        const int h = 14 + 8 * i;
        const int y = 88 - h / 2;
        m_waves[i] = new WaveBar(m_allView);
        m_waves[i]->setGeometry(cx - 62 - 12 * i, y, 6, h);
        m_waves[i + 3] = new WaveBar(m_allView);
        m_waves[i + 3]->setGeometry(cx + 56 + 12 * i, y, 6, h);
    }

    m_lbShowTime = new QLabel(m_allView);
    m_lbShowTime->setGeometry(0, 142, width(), 22);
    m_lbShowTime->setAlignment(Qt::AlignCenter);
    m_lbShowTime->setFont(font);
    m_lbShowTime->setStyleSheet(QStringLiteral("color:%1").arg(ui::colors::css(ui::colors::textSubdued)));

    m_btnReRecord = new QPushButton(QStringLiteral("重录"), m_allView);
    m_btnReRecord->setObjectName(QStringLiteral("btnReRecord"));
    m_btnReRecord->setFocusPolicy(Qt::NoFocus);
    m_btnReRecord->setGeometry(width() - 74, height() - 42, 60, 30);
    m_btnReRecord->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:4px}")
                                     .arg(ui::colors::css(ui::colors::white), ui::colors::css(ui::colors::textSubdued),
                                          ui::colors::css(ui::colors::inputBarBorder)));
    connect(m_btnReRecord, &QPushButton::clicked, this, &QMXRecordView::reRecordAction);

    m_recordTimer.setInterval(kTickMs);
    connect(&m_recordTimer, &QTimer::timeout, this, &QMXRecordView::recordLengthCount);
    m_playTimer.setInterval(kTickMs);
    connect(&m_playTimer, &QTimer::timeout, this, &QMXRecordView::playTimeCount);
    // Red and gray, half a second a cycle.
    m_blinkTimer.setInterval(250);
    connect(&m_blinkTimer, &QTimer::timeout, this, [this] {
        // Every 250 ms the fill swaps between the red and the ring's colour. The timer runs only
        // near the end of a recording and is stopped by stopRecord.
        m_btnRecord->red = !m_btnRecord->red;
        m_btnRecord->update();
    });

    m_userId = Session::current().userId();
    // Comes last because entering state 0 touches the labels, the ring, the bars and the re-record
    // button, which must exist by then.
    setBtnRecordImageWithRecordType(0);
}

// ---- the states ------------------------------------------------------------------------------

void QMXRecordView::setBtnRecordImageWithRecordType(int type)
{
    // The one place where the state changes, so the button's copy, the hint and the visible parts
    // stay in step with m_recordType.
    m_recordType = type;
    m_btnRecord->type = type;
    m_btnRecord->update();
    switch (type) {
    case 0:
        m_lbShowText->setText(HintIdle);
        m_btnReRecord->hide();
        m_lbShowTime->hide();
        // Left full though hidden, because state 1 shows the ring with whatever progress it holds:
        // a recording begun from here starts with a full circle.
        setRing(1.0, false);
        hideWavesImage(false);
        break;
    case 1:
        m_lbShowText->setText(HintRecording);
        setRing(m_progressView->progress, true);
        break;
    case 2:
        m_lbShowText->setText(HintRecorded);
        m_lbShowTime->setText(QStringLiteral("%1''").arg(recordTimeLength()));
        m_lbShowTime->show();
        m_btnReRecord->show();
        // Emptied for the same reason: play-back in state 3 takes this progress over and fills the
        // ring from nothing.
        setRing(0.0, false);
        hideWavesImage(true);
        break;
    case 3:
        m_lbShowText->setText(HintPlaying);
        setRing(m_progressView->progress, true);
        break;
    default:
        break;
    }
}

void QMXRecordView::setRing(double progress, bool shown)
{
    m_progressView->progress = progress;
    m_progressView->setVisible(shown);
    m_progressView->update();
}

QPushButton *QMXRecordView::btnRecord() const
{
    return m_btnRecord;
}

double QMXRecordView::ringProgress() const
{
    return m_progressView->progress;
}

bool QMXRecordView::isRingShown() const
{
    // Asks for the ring's own hidden flag rather than isVisible(), which would also be false
    // whenever the panel itself is not on screen.
    return !m_progressView->isHidden();
}

bool QMXRecordView::areWavesShown() const
{
    return !m_waves[0]->isHidden();
}

// ---- touches ---------------------------------------------------------------------------------

bool QMXRecordView::eventFilter(QObject *watched, QEvent *event)
{
    // The record button: a press starts a recording (state 0) and its release ends it; in the
    // other states a release on the button is a tap.
    if (watched == m_btnRecord) {
        if (event->type() == QEvent::MouseButtonPress) {
            const bool idle = m_recordType == 0;
            // Remembered from the press, because the state can change before the release. If the
            // length limit ends the recording while the button is held, the state is 2 at the
            // release, and without this mark the release would count as a tap and start play-back.
            m_btnRecord->setProperty("pressStartedRecording", idle);
            if (idle)
                recordDownAction();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (m_btnRecord->property("pressStartedRecording").toBool())
                longPressEnded();
            else if (m_btnRecord->rect().contains(mouse->position().toPoint()))
                recordAction();
            m_btnRecord->setProperty("pressStartedRecording", false);
        }
    }
    // The event goes on to the button, which still needs it for its own pressed look.
    return QWidget::eventFilter(watched, event);
}

void QMXRecordView::recordDownAction()
{
    if (m_recordType == 0)
        startRecord();
}

void QMXRecordView::recordAction()
{
    // A tap in state 0 does nothing; a recording begins only with a press, through
    // recordDownAction.
    switch (m_recordType) {
    case 1:
        stopRecord();
        break;
    case 2:
        startPlayRecord();
        break;
    case 3:
        stopPlayRecord();
        break;
    default:
        break;
    }
}

void QMXRecordView::longPressEnded()
{
    // Does nothing when the recording has already ended by itself, at the length limit or through
    // an interruption.
    if (m_recordType == 1)
        stopRecord();
}

void QMXRecordView::reRecordAction()
{
    if (m_recordType == 3)
        stopPlayRecord();
    auto *sheet = new ui::ActionSheet(ReRecordTitle, QStringLiteral("取消"), QStringLiteral("重录"), {}, window());
    // The sheet belongs to the window and may outlive the panel, so its callback checks that the
    // panel is still there.
    QPointer<QMXRecordView> self(this);
    sheet->setChosenCallback([self](ui::ActionSheet &, const QString &key) {
        if (self && key == QStringLiteral("重录"))
            self->deleteRecordFile();
    });
    sheet->show();
}

// ---- recording -------------------------------------------------------------------------------

QString QMXRecordView::createFilePath(const QString &name, const QString &type)
{
    return VoiceRecorderBaseVC::getPathByFileName(name, type);
}

QString QMXRecordView::wavPath() const
{
    return createFilePath(m_fileName, QStringLiteral("wav"));
}

QString QMXRecordView::mp3Path() const
{
    return createFilePath(m_fileName, QStringLiteral("mp3"));
}

void QMXRecordView::createFileName()
{
    // The user id enters the name only with the characters a file name may safely hold.
    QString user = m_userId;
    user.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")));
    // The milliseconds are printed as a plain number without an exponent. At 1000 ms with the user
    // id "a/b7" the name is "1000_ab7"; an empty id gives "1000_".
    m_fileName = QStringLiteral("%1_%2").arg(QString::number(double(QDateTime::currentMSecsSinceEpoch()), 'f', 0), user);
}

void QMXRecordView::deleteRecordFile(const QString &name, const QString &type)
{
    // Before the first recording there is no name and so nothing to remove. A missing file is no
    // error either, as the result is ignored.
    if (!name.isEmpty())
        QFile::remove(createFilePath(name, type));
}

bool QMXRecordView::isHasFile(const QString &fileName) const
{
    if (fileName.isEmpty())
        return false;
    return QFile::exists(VoiceRecorderBaseVC::getPathByFileName(fileName));
}

bool QMXRecordView::isHasRecordFile() const
{
    // The WAV alone counts, so a recording that could not be encoded is still a recording.
    return !m_fileName.isEmpty() && QFile::exists(wavPath());
}

QString QMXRecordView::getMp3FileName() const
{
    const QString name = m_fileName + QStringLiteral(".mp3");
    // Empty while the encoder is at work, because the MP3 appears under its name only once it is
    // complete.
    return !m_fileName.isEmpty() && isHasFile(name) ? name : QString();
}

qint64 QMXRecordView::recordTimeLength() const
{
    // m_recordLength is in tenths of a second. The division has to be a floating one for the
    // rounding up to work: 24 gives 2.4 and then 3, while 20 stays 2.
    return qint64(std::ceil(float(m_recordLength) / 10.0f));
}

bool QMXRecordView::isEncoding() const
{
    // True during the recording as well, since the job exists from its start until deliver has
    // run.
    return m_job && !m_job->delivered;
}

void QMXRecordView::startRecord()
{
    // Posted without an address: each voice bubble that hears it stops and also drops its wish to
    // play after a download.
    platform::NotificationCenter::defaultCenter().post(QMXVoicePlayViewPlayKey);
    // The previous recording's encoder ends (and reports) before a new one starts.
    waitForEncoder();
    setBtnRecordImageWithRecordType(1);
    // Has to precede createFileName, which overwrites the only record of the old name.
    deleteRecordFile(m_fileName, QStringLiteral("wav"));
    createFileName();

    // The folder is the file cache's; it may not be there yet on a fresh start.
    QMXCacheManager::cacheFolder();
    m_recorder = platform::AudioRecorder::create();
    // The recorder may end by itself or be interrupted; both take the same way out as a release of
    // the button.
    m_recorder->onFinished = [this](bool) { stopRecord(); };
    m_recorder->onInterruptionBegan = [this] { stopRecord(); };
    m_recordLength = 0;
    platform::Sound::shared().setCategory(platform::Sound::Category::PlayAndRecord);
    QString reason;
    const platform::AudioRecorderSettings settings = VoiceRecorderBaseVC::getWavToMp3RecorderSettingDict();
    // On failure no job has been made yet, so the delegate hears nothing about this attempt.
    if (!m_recorder->record(wavPath(), settings, &reason)) {
        // No microphone, no permission, no file: back to the start, and the user is told.
        m_recorder.reset();
        deleteRecordFile(m_fileName, QStringLiteral("wav"));
        setBtnRecordImageWithRecordType(0);
        ui::Toast::show(window(), FailureToast);
        return;
    }
    startRecordTimer();

    // Held by the panel, the worker and the queued report together, so it lives until the last of
    // them is done with it.
    auto job = std::make_shared<Job>();
    job->name = m_fileName;
    job->wavPath = wavPath();
    job->mp3Path = mp3Path();
    job->encoder = std::make_unique<Mp3BlockEncoder>(job->wavPath);
    if (!job->encoder->open(&reason)) {
        // Without an encoder the recording still plays back; it only cannot be sent.
        job->encoder.reset();
    }
    m_job = job;
    QPointer<QMXRecordView> self(this);
    job->worker = std::thread([self, job] {
        Mp3BlockEncoder *encoder = job->encoder.get();
        for (;;) {
            {
                // The lock covers just the look at the flag. Encoding runs outside it, so
                // stopRecord on the main thread never waits for a step.
                std::unique_lock lock(job->mutex);
                if (!job->recording)
                    break;
            }
            if (encoder)
                encoder->step();
            std::unique_lock lock(job->mutex);
            // Sleeps up to 200 ms between steps but wakes at once when the recording ends. The
            // predicate also catches an end that came during step(), before the wait began.
            job->wake.wait_for(lock, std::chrono::milliseconds(kTickMs), [&job] { return !job->recording; });
        }
        // stopRecord stops the recorder before it clears the flag, so the recording is over when
        // finish() takes the rest. If discard is set just after this check, the MP3 is still
        // written, and deliver removes it.
        if (encoder && !job->discard) {
            const QByteArray mp3 = encoder->finish();
            if (!mp3.isEmpty()) {
                // QSaveFile writes to a temporary file and puts it in place on commit(). A failed
                // or short write leaves no half MP3 for getMp3FileName to find.
                QSaveFile out(job->mp3Path);
                if (out.open(QIODevice::WriteOnly) && out.write(mp3) == mp3.size())
                    out.commit();
            }
        }
        job->encoder.reset();
        // The report goes to the main thread; a panel that is gone has delivered already.
        QMetaObject::invokeMethod(
            qApp, [self, job] {
                // Tested on the main thread, where the panel is also destroyed, so it cannot
                // vanish between the test and the call.
                if (self)
                    self->deliver(job);
            },
            Qt::QueuedConnection);
    });
}

void QMXRecordView::stopRecord()
{
    stopRecordTimer();
    m_blinkTimer.stop();
    m_btnRecord->red = false;
    // A second call finds no recorder and ends here, so the release, the time limit and the
    // recorder's callbacks may all arrive for one recording.
    if (!m_recorder) {
        if (m_recordType == 1)
            setBtnRecordImageWithRecordType(0);
        return;
    }
    // Taken out of the member before stop(), so that a nested call meets an empty m_recorder.
    std::unique_ptr<platform::AudioRecorder> recorder = std::move(m_recorder);
    recorder->onFinished = nullptr;
    recorder->onInterruptionBegan = nullptr;
    recorder->stop();
    // The recorder may be the caller (its end callback): it goes once that has returned.
    recorder.release()->deleteLater();

    // Ticks add 2 tenths: five of them make 10 and the recording is dropped, six make 12 and it is
    // kept.
    const bool tooShort = m_recordLength <= 10;
    if (m_job) {
        // A recording of a second or less is not kept: the worker writes nothing and its files go.
        if (tooShort)
            m_job->discard = true;
        {
            std::lock_guard lock(m_job->mutex);
            // Cleared after discard is set, so a worker that sees the end also sees that nothing
            // is to be written.
            m_job->recording = false;
        }
        m_job->wake.notify_all();
    }
    // The panel moves on at once; the MP3 may still be in the making, and its report follows
    // through deliver.
    setBtnRecordImageWithRecordType(tooShort ? 0 : 2);
}

void QMXRecordView::waitForEncoder()
{
    // Blocks the main thread until the worker has finished its file. The local copy keeps the job
    // alive while deliver empties m_job. The report the worker queued arrives later and finds the
    // job already delivered.
    const std::shared_ptr<Job> job = m_job;
    if (!job)
        return;
    {
        std::lock_guard lock(job->mutex);
        job->recording = false;
    }
    job->wake.notify_all();
    if (job->worker.joinable())
        job->worker.join();
    deliver(job);
}

void QMXRecordView::deliver(const std::shared_ptr<Job> &job)
{
    if (job->delivered)
        return;
    // On the queued route the worker has already posted its report, so this join takes hardly any
    // time.
    if (job->worker.joinable())
        job->worker.join();
    // Set before the delegate is called, so nothing it does can bring a second report for the same
    // job.
    job->delivered = true;
    if (m_job == job)
        m_job.reset();
    bool hasMp3 = false;
    if (job->discard) {
        QFile::remove(job->wavPath);
        QFile::remove(job->mp3Path);
    } else {
        hasMp3 = QFile::exists(job->mp3Path);
    }
    // Comes last: when the delegate is told, isEncoding() no longer counts this job and the MP3,
    // if there is one, is in place.
    if (m_delegate)
        m_delegate->QMXRecordViewRecordFinish(hasMp3);
}

void QMXRecordView::startRecordTimer()
{
    if (!m_manualTicks && !m_recordTimer.isActive())
        m_recordTimer.start();
}

void QMXRecordView::stopRecordTimer()
{
    m_recordTimer.stop();
}

void QMXRecordView::recordLengthCount()
{
    // A tick that arrives when nothing is being recorded must not lengthen the recording.
    if (!m_recorder || !m_recorder->isRecording())
        return;
    m_recordLength += 2;
    m_recorder->updateMeters();
    updateMetersByAvgPower(m_recorder->averagePower(0));
    // The ring runs down from full: at 300 tenths it shows 299 / 599, about half.
    setRing(double(kMaxLength - m_recordLength) / double(kMaxLength), true);
    // The length is always even, so 598 goes on and 600 stops, which recordTimeLength gives as 60.
    if (m_recordLength >= kMaxLength) {
        stopRecord();
        return;
    }
    if (m_recordLength >= kBlinkFrom && !m_blinkTimer.isActive()) {
        // Red at once; the timer's first swap comes 250 ms later.
        m_btnRecord->red = true;
        m_btnRecord->update();
        m_blinkTimer.start();
    }
}

void QMXRecordView::updateMetersByAvgPower(double p)
{
    int levels[3] = {0, 0, 0};
    // Steps of 7 dB, tested from the loudest down, so the first match wins. At -25 the two inner
    // pairs are blue, at -30 the second falls to light blue, and below -49 all stay gray.
    if (p >= -14)
        levels[0] = 2, levels[1] = 2, levels[2] = 2;
    else if (p >= -21)
        levels[0] = 2, levels[1] = 2, levels[2] = 1;
    else if (p >= -28)
        levels[0] = 2, levels[1] = 2;
    else if (p >= -35)
        levels[0] = 2, levels[1] = 1;
    else if (p >= -42)
        levels[0] = 2;
    else if (p >= -49)
        levels[0] = 1;
    for (int i = 0; i < 3; ++i) {
        m_waveLevels[i] = levels[i];
        m_waves[i]->level = levels[i];
        m_waves[i + 3]->level = levels[i];
        m_waves[i]->update();
        m_waves[i + 3]->update();
    }
}

void QMXRecordView::hideWavesImage(bool hide)
{
    for (WaveBar *bar : m_waves)
        bar->setVisible(!hide);
    // -100 lies under the lowest step, so bars that reappear start out gray.
    if (!hide)
        updateMetersByAvgPower(-100);
}

// ---- play-back -------------------------------------------------------------------------------

void QMXRecordView::setCategoryPlay()
{
    platform::Sound &sound = platform::Sound::shared();
    sound.setCategory(platform::Sound::Category::Playback);
    sound.setOutputToSpeaker(true);
}

void QMXRecordView::startPlayRecord()
{
    setBtnRecordImageWithRecordType(3);
    QFile file(wavPath());
    // A WAV that cannot be read yields empty data, and prepareToPlay is left to refuse it.
    const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    setCategoryPlay();
    m_voicePlayer = platform::AudioPlayer::create();
    m_voicePlayer->setVolume(1.0f);
    m_voicePlayer->onFinished = [this](bool) { stopPlayRecord(); };
    m_voicePlayer->onDecodeError = [this](const QString &) { stopPlayRecord(); };
    if (!m_voicePlayer->prepareToPlay(data) || !m_voicePlayer->play()) {
        // Nothing to hear: back to the recording, which stays.
        m_voicePlayer.reset();
        setBtnRecordImageWithRecordType(2);
        return;
    }
    startPlayTimer();
}

void QMXRecordView::startPlayTimer()
{
    stopRecordTimer();
    m_playLength = 0;
    if (!m_manualTicks && !m_playTimer.isActive())
        m_playTimer.start();
}

void QMXRecordView::stopPlayTimer()
{
    m_playTimer.stop();
}

void QMXRecordView::playTimeCount()
{
    m_playLength += 2;
    // The ring fills here, where it runs down while recording: 20 tenths played of 80 give 0.25. A
    // length of 0 is skipped to avoid dividing by it.
    if (m_recordLength > 0)
        setRing(double(m_playLength) / double(m_recordLength), true);
}

void QMXRecordView::stopPlayRecord()
{
    stopPlayTimer();
    // Already back in state 2, so there is nothing left to end; a repeated call stops here.
    if (m_recordType == 2)
        return;
    setBtnRecordImageWithRecordType(2);
    if (m_voicePlayer) {
        std::unique_ptr<platform::AudioPlayer> player = std::move(m_voicePlayer);
        player->onFinished = nullptr;
        player->onDecodeError = nullptr;
        if (player->isPlaying())
            player->stop();
        // The player may be the caller (its end callback).
        player.release()->deleteLater();
    }
}

// ---- the recording's files -------------------------------------------------------------------

void QMXRecordView::deleteRecordFile()
{
    if (m_recordType == 3)
        stopPlayRecord();
    // An encoder still at work for these files writes nothing more (and reports NO).
    const bool pending = m_job && m_job->name == m_fileName && !m_job->delivered;
    if (pending)
        m_job->discard = true;
    // Looked up before the files go, since it decides whether the owner has to be told.
    const bool had = isHasRecordFile() || QFile::exists(mp3Path());
    deleteRecordFile(m_fileName, QStringLiteral("wav"));
    deleteRecordFile(m_fileName, QStringLiteral("mp3"));
    // With a pending job the single report comes from deliver, which finds discard set and says
    // false; otherwise it is made right here, and only if a file was there.
    setBtnRecordImageWithRecordType(0);
    // The MP3 reported before is gone: the owner hears so.
    if (had && !pending && m_delegate)
        m_delegate->QMXRecordViewRecordFinish(false);
}

void QMXRecordView::saveVoiceToCacheWithUrl(const QString &url)
{
    const QString key = QMXImageAndDownFileBaseView::getVoiceNameFormUrl(url);
    const QString local = QMXImageAndDownFileBaseView::getVoiceNameFormUrl(url, QStringLiteral("wav"));
    // The local name comes from the address, not from m_fileName; when the folder has no WAV of
    // that name, the cache is left as it is.
    if (url.isEmpty() || !isHasFile(local))
        return;
    QFile file(VoiceRecorderBaseVC::getPathByFileName(local));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    // The bytes kept are those of the WAV, under both the derived name and the address;
    // QMXVoicePlayView::playVoice looks its sound up by address.
    QMXCacheManager::storeDataForKey(data, key);
    // Under the address too: the new comment's bubble plays it without a download.
    QMXCacheManager::storeDataForURL(data, url);
}
