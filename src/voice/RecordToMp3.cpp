/*
 * Runs one microphone recording at a time and turns its WAV into an MP3 on a worker thread. A
 * start claims the global slot, starts the recorder, opens the encoder on the WAV and launches the
 * worker, which shares a Job with the main thread. Ending the recording only clears the Job's
 * `recording` flag; the worker then leaves its loop, finishes the file and queues deliver() back
 * to the object's thread. deliver() joins the worker, frees the slot and tells the delegate, so
 * the slot stays taken while the MP3 is still being finished.
 */
#include "voice/RecordToMp3.h"

#include "core/QMXCacheManager.h"
#include "core/Session.h"
#include "platform/AudioFile.h"
#include "platform/Sound.h"
#include "voice/Mp3BlockEncoder.h"
#include "voice/VoiceRecorderBaseVC.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// The one MP3 recording of the program.
std::atomic<const void *> g_recording{nullptr};
} // namespace

// Owned jointly by m_job, the worker and the queued delivery. Names and paths are copied in, so
// the worker never reads m_wavName. The outcome fields need no lock, because they are read only
// after the join.
struct RecordToMp3::Job {
    QString name;
    QString wavPath;
    QString mp3Path;
    std::unique_ptr<Mp3BlockEncoder> encoder;
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;
    bool recording = true; // under mutex
    // Atomic because blocksEncoded() reads it while the worker counts.
    std::atomic<int> blocks{0};
    // The outcome, read on the main thread once the worker has ended.
    bool ok = false;
    QString reason;
    QList<qint64> blockOffsets;
    QList<qint64> finalOffsets;
    double wavSeconds = 0.0;
};

RecordToMp3::RecordToMp3(QObject *parent) : QObject(parent)
{
    // Must match the 0.1 s that updateMeters() adds per tick.
    m_meterTimer.setInterval(100);
    connect(&m_meterTimer, &QTimer::timeout, this, &RecordToMp3::updateMeters);
}

RecordToMp3::~RecordToMp3()
{
    stopMeterTimer();
    if (m_recorder) {
        // The handlers capture `this`, so they go before the stop. With onFinished gone,
        // waitForWorker() has to clear the flag itself.
        m_recorder->onFinished = nullptr;
        m_recorder->onInterruptionBegan = nullptr;
        m_recorder->stop();
    }
    waitForWorker();
    if (m_job) {
        const void *self = this;
        // Frees the slot only if this object holds it. No delegate call is made for a recording
        // cut off by destruction.
        g_recording.compare_exchange_strong(self, nullptr);
    }
}

QString RecordToMp3::wavPath() const
{
    return VoiceRecorderBaseVC::getPathByFileName(m_wavName, QStringLiteral("wav"));
}

QString RecordToMp3::mp3Path() const
{
    return VoiceRecorderBaseVC::getPathByFileName(m_wavName, QStringLiteral("mp3"));
}

bool RecordToMp3::isRecording() const
{
    // Turns false once the recorder stops, though the worker may still be encoding; isBusy()
    // covers that time too.
    return m_recorder && m_recorder->isRecording();
}

int RecordToMp3::blocksEncoded() const
{
    return m_job ? m_job->blocks.load() : 0;
}

void RecordToMp3::waitForWorker()
{
    if (m_job && m_job->worker.joinable()) {
        {
            // Changed under the mutex, so the worker cannot check the flag and then miss the
            // wake-up before it sleeps.
            std::lock_guard lock(m_job->mutex);
            m_job->recording = false;
        }
        m_job->wake.notify_all();
        m_job->worker.join();
    }
}

void RecordToMp3::failNow(const QString &reason)
{
    if (m_delegate)
        m_delegate->RecordToMp3Failed(m_wavName, reason);
}

bool RecordToMp3::beginRecordToMp3ByTalkId(const QString &talkId)
{
    if (isRecording()) {
        failNow(QStringLiteral("a recording is already running"));
        return false;
    }
    // The previous recording of this object first ends completely.
    if (m_job) {
        // The old result is delivered here; its queued delivery later finds another m_job, or
        // none, and returns.
        const std::shared_ptr<Job> job = m_job;
        waitForWorker();
        deliver(job);
    }
    const void *none = nullptr;
    if (!g_recording.compare_exchange_strong(none, this)) {
        failNow(QStringLiteral("another MP3 recording is running"));
        return false;
    }
    platform::Sound::shared().setCategory(platform::Sound::Category::PlayAndRecord);
    // The folder is the file cache's; it may not be there yet on a fresh start.
    QMXCacheManager::cacheFolder();
    m_wavName = VoiceRecorderBaseVC::getFileNameByUserId(Session::current().userId(), talkId);
    auto job = std::make_shared<Job>();
    job->name = m_wavName;
    job->wavPath = wavPath();
    job->mp3Path = mp3Path();

    auto recorder = platform::AudioRecorder::create();
    QString reason;
    if (!recorder->record(job->wavPath, VoiceRecorderBaseVC::getWavToMp3RecorderSettingDict(), &reason)) {
        g_recording = nullptr;
        failNow(reason);
        return false;
    }
    // Comes after record(), since the encoder reads the file that the recorder writes.
    job->encoder = std::make_unique<Mp3BlockEncoder>(job->wavPath);
    if (!job->encoder->open(&reason)) {
        recorder->onFinished = nullptr;
        recorder->stop();
        QFile::remove(job->wavPath);
        g_recording = nullptr;
        failNow(reason);
        return false;
    }
    // An interruption or a failing device ends the recording; the worker then finishes the MP3
    // of what was recorded.
    auto ended = [this] {
        stopMeterTimer();
        if (m_job) {
            {
                std::lock_guard lock(m_job->mutex);
                m_job->recording = false;
            }
            m_job->wake.notify_all();
        }
    };
    recorder->onFinished = [ended](bool) { ended(); };
    recorder->onInterruptionBegan = ended;
    m_recorder = std::move(recorder);
    m_curCount = 0;
    m_job = job;

    QPointer<RecordToMp3> self(this);
    // `this` stays valid inside the worker because the destructor joins it.
    job->worker = std::thread([this, job] {
        Mp3BlockEncoder &encoder = *job->encoder;
        for (;;) {
            {
                std::unique_lock lock(job->mutex);
                if (!job->recording)
                    break;
            }
            // Encodes without the lock, so a stop need not wait for a block to set the flag.
            if (encoder.step())
                job->blocks.fetch_add(1);
            std::unique_lock lock(job->mutex);
            job->wake.wait_for(lock, std::chrono::milliseconds(int(kWorkerInterval * 1000)),
                               [&job] { return !job->recording; });
        }
        QString why;
        const QByteArray mp3 = encoder.finish(&why);
        job->blockOffsets = encoder.blockOffsets();
        job->finalOffsets = encoder.finalOffsets();
        if (mp3.isEmpty()) {
            job->reason = why;
        } else {
            QSaveFile out(job->mp3Path);
            // QSaveFile replaces the target only on commit, so a failed open, write or commit
            // leaves no partial MP3.
            if (out.open(QIODevice::WriteOnly) && out.write(mp3) == mp3.size() && out.commit()) {
                job->ok = true;
            } else {
                job->reason = QStringLiteral("cannot write %1").arg(job->mp3Path);
            }
        }
        // Its length is what the owners show and send; the WAV itself is no longer needed once its
        // MP3 exists, and a failed one goes too.
        if (const auto info = platform::audiofile::readWavInfoFromFile(job->wavPath))
            job->wavSeconds = info->duration();
        QFile::remove(job->wavPath);
        // Queued with `this` as context, so Qt drops the call if the object is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, job] { deliver(job); }, Qt::QueuedConnection);
    });
    startMeterTimer();
    return true;
}

void RecordToMp3::deliver(const std::shared_ptr<Job> &job)
{
    if (m_job != job)
        return; // already delivered
    if (job->worker.joinable())
        job->worker.join();
    // Cleared before the delegate is called, so isBusy() is already false there.
    m_job.reset();
    const void *self = this;
    g_recording.compare_exchange_strong(self, nullptr);
    m_lastBlockOffsets = job->blockOffsets;
    m_lastFinalOffsets = job->finalOffsets;
    m_lastWavSeconds = job->wavSeconds;
    if (!m_delegate)
        return;
    if (job->ok)
        m_delegate->RecordToMp3Finish(job->name, job->mp3Path);
    else
        m_delegate->RecordToMp3Failed(job->name, job->reason);
}

void RecordToMp3::stop()
{
    if (!isRecording())
        return;
    stopMeterTimer();
    // The worker learns of the stop through the recorder's onFinished handler, which clears
    // `recording`.
    m_recorder->stop();
}

void RecordToMp3::startMeterTimer()
{
    if (m_manualTicks)
        return;
    m_meterTimer.start();
    // The first tick at once.
    updateMeters();
}

void RecordToMp3::stopMeterTimer()
{
    m_meterTimer.stop();
}

void RecordToMp3::updateMeters()
{
    if (!isRecording())
        return;
    if (m_delegate)
        m_delegate->RecordToMp3CountDonwTime(int(double(m_maxRecordTime) - m_curCount + 1));
    // With the limit at 60, the count first exceeds 60.5 after 605 steps; that tick reports 0
    // left, then stops without a level.
    if (m_curCount > double(m_maxRecordTime) + 0.5) {
        stop();
        return;
    }
    m_recorder->updateMeters();
    if (m_delegate)
        m_delegate->RecordToMp3UpdateMetersByAvgPower(m_recorder->averagePower(0));
    // Counts ticks, not clock time. 0.1f is slightly above 0.1, so ten steps give just over 1.0
    // and the countdown shows 59, not 60.
    m_curCount += double(0.1f);
}
