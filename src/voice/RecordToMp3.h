#pragma once

#include "platform/AudioRecorder.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

// What an MP3 recording tells its owner, on the main thread. Every method is optional.
class RecordToMp3Delegate {
public:
    virtual ~RecordToMp3Delegate() = default;
    // Seconds left, (max - recorded + 1) truncated: 61 at the first tick, ... 1, then 0.
    virtual void RecordToMp3CountDonwTime(int secondsLeft) { Q_UNUSED(secondsLeft) }
    virtual void RecordToMp3UpdateMetersByAvgPower(float avgPower) { Q_UNUSED(avgPower) }
    // The MP3 has been written (and the WAV deleted).
    virtual void RecordToMp3Finish(const QString &name, const QString &mp3Path) { Q_UNUSED(name) Q_UNUSED(mp3Path) }
    // The recording produced no MP3: the recorder did not record, the WAV could not be read, the
    // MP3 could not be written, or another MP3 recording is running.
    virtual void RecordToMp3Failed(const QString &name, const QString &reason) { Q_UNUSED(name) Q_UNUSED(reason) }
};

// Records the microphone into "qmx/<time>_<talk>_<user>.wav" (11025 Hz, 16-bit stereo) and encodes
// it to MP3 while it records: a worker thread of its own per recording follows the growing file
// with an Mp3BlockEncoder, one block per pass of 0.1 s; at the stop it encodes the rest, writes
// "<name>.mp3" beside the WAV in one piece, deletes the WAV and tells the delegate on the main
// thread. A meter timer (0.1 s) reports the seconds left and the level and stops the recording
// after 60.5 seconds.
//
// One MP3 recording runs at a time in the whole program: a start while another is recording fails
// with RecordToMp3Failed; a start on this object while its previous worker still finishes waits
// for that worker first.
class RecordToMp3 : public QObject {
    Q_OBJECT
public:
    static constexpr double kWorkerInterval = 0.1;

    explicit RecordToMp3(QObject *parent = nullptr);
    ~RecordToMp3() override;

    bool beginRecordToMp3ByTalkId(const QString &talkId);
    // Ends the recording; the worker finishes the MP3.
    void stop();
    // One meter tick.
    void updateMeters();
    // Tests drive the ticks themselves.
    void setManualTicks(bool manual) { m_manualTicks = manual; }

    RecordToMp3Delegate *delegate() const { return m_delegate; }
    void setDelegate(RecordToMp3Delegate *delegate) { m_delegate = delegate; }
    QString wavName() const { return m_wavName; }
    QString wavPath() const;
    QString mp3Path() const;
    platform::AudioRecorder *recorder() const { return m_recorder.get(); }
    qint64 maxRecordTime() const { return m_maxRecordTime; }
    void setMaxRecordTime(qint64 seconds) { m_maxRecordTime = seconds; }
    double curCount() const { return m_curCount; }
    bool isRecording() const;
    // From the start until the finish or failure has been delivered.
    bool isBusy() const { return m_job != nullptr; }
    // Blocks read by the last finished recording, while recording and in the final pass.
    QList<qint64> lastBlockOffsets() const { return m_lastBlockOffsets; }
    QList<qint64> lastFinalOffsets() const { return m_lastFinalOffsets; }
    // Blocks encoded so far by the running recording's worker.
    int blocksEncoded() const;
    // Seconds of sound the last delivered recording's WAV held (read before the WAV is deleted);
    // 0 before the first delivery.
    double lastWavSeconds() const { return m_lastWavSeconds; }

private:
    struct Job;
    void startMeterTimer();
    void stopMeterTimer();
    void waitForWorker();
    void deliver(const std::shared_ptr<Job> &job);
    void failNow(const QString &reason);

    RecordToMp3Delegate *m_delegate = nullptr;
    std::unique_ptr<platform::AudioRecorder> m_recorder;
    QString m_wavName;
    qint64 m_maxRecordTime = 60;
    double m_curCount = 0.0;
    QTimer m_meterTimer;
    bool m_manualTicks = false;
    std::shared_ptr<Job> m_job;
    QList<qint64> m_lastBlockOffsets;
    QList<qint64> m_lastFinalOffsets;
    double m_lastWavSeconds = 0.0;
};
