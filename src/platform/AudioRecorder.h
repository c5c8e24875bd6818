#pragma once

#include <QAudioDevice>
#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAudioSource;
class QFile;
class QIODevice;

namespace platform {

// What a recording is asked to be: linear PCM at this rate, depth and channel count.
struct AudioRecorderSettings {
    double sampleRate = 8000.0;
    int bitDepth = 16;
    int channels = 1;
};

// The microphone recorder: PCM into a WAV file. The header is padded with a filler chunk so that
// the samples always start at byte 4096 (the MP3 recorder reads the growing file from there); the
// RIFF and "data" sizes are written when the recording stops. Metering: averagePower() of a channel
// is the RMS of the samples since the previous updateMeters(), 20 * log10(rms / 32768) dB, -160 for
// silence.
//
// record() refuses, with its reason, a format it cannot give, a machine without a microphone and
// a file it cannot create: it then writes nothing and touches no audio backend.
//
// Three forms: the desktop one (Qt's QAudioSource, the device's format converted to the one asked
// for), a test one (a synthetic tone per meter tick; can refuse, fail or be interrupted), chosen by
// the factory (create()). Main thread only.
class AudioRecorder : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kSamplesOffset = 4096;

    using Factory = std::function<std::unique_ptr<AudioRecorder>()>;
    // A recorder of the installed form (the desktop one when none is installed).
    static std::unique_ptr<AudioRecorder> create();
    // Installs a factory (empty: the desktop one); answers the previous one, for a test to restore.
    static Factory setFactory(Factory factory);

    ~AudioRecorder() override;

    bool record(const QString &path, const AudioRecorderSettings &settings, QString *reason = nullptr);
    // Ends the recording: the file is completed and onFinished(true) called. Nothing when idle.
    void stop();
    bool isRecording() const { return m_recording; }
    QString path() const { return m_path; }
    AudioRecorderSettings settings() const { return m_settings; }
    // Seconds of sound written so far.
    double currentTime() const;
    qint64 bytesWritten() const { return m_dataBytes; }

    void updateMeters();
    float averagePower(int channel) const;

    // The recording ended (true: stopped; false: the device failed, the file is completed with what
    // was recorded).
    std::function<void(bool successfully)> onFinished;
    // The audio session was taken away (the recording has ended, the file is completed).
    std::function<void()> onInterruptionBegan;
    std::function<void()> onInterruptionEnded;

protected:
    explicit AudioRecorder(QObject *parent = nullptr);
    // Whether the backend can record with these settings; no side effects.
    virtual bool canRecord(const AudioRecorderSettings &settings, QString *reason) = 0;
    // Starts the backend once the file is open.
    virtual bool startBackend(const AudioRecorderSettings &settings, QString *reason) = 0;
    virtual void stopBackend() = 0;
    // Called at every updateMeters() before the power is taken.
    virtual void meterTick() {}

    // Samples in the asked format, appended to the file.
    void appendSamples(const QByteArray &pcm);
    // Ends the recording from the backend's side.
    void endWithFailure();
    void endWithInterruption();

private:
    // Stops the backend and completes the file; false when nothing was recording.
    bool endRecording();
    void finishFile();

    std::unique_ptr<QFile> m_file;
    QString m_path;
    AudioRecorderSettings m_settings;
    bool m_recording = false;
    qint64 m_dataBytes = 0;
    QByteArray m_sinceMeter;
    float m_power[2] = {-160.0f, -160.0f};
};

// The desktop recorder on QAudioSource. Without `device` the default input is used.
class DesktopAudioRecorder : public AudioRecorder {
    Q_OBJECT
public:
    explicit DesktopAudioRecorder(QObject *parent = nullptr);
    // Records from this device (a null device stands for a machine without a microphone).
    explicit DesktopAudioRecorder(const QAudioDevice &device, QObject *parent = nullptr);
    ~DesktopAudioRecorder() override;

    static bool hasAudioInput();

protected:
    bool canRecord(const AudioRecorderSettings &settings, QString *reason) override;
    bool startBackend(const AudioRecorderSettings &settings, QString *reason) override;
    void stopBackend() override;

private:
    void readAvailable();
    QByteArray convert(const QByteArray &raw);

    QAudioDevice m_device;
    bool m_useDefault = true;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_io = nullptr;
    // The conversion's state: the device's format and the position between its frames.
    int m_inRate = 0, m_inChannels = 0, m_inFormat = 0;
    double m_phase = 0.0;
    std::vector<float> m_last; // the previous input frame, for the interpolation
};

// The test recorder: every meter tick adds `tickSeconds` of a sine tone whose level is
// `toneLevelDb` (-160: silence) to the file.
class TestAudioRecorder : public AudioRecorder {
    Q_OBJECT
public:
    explicit TestAudioRecorder(QObject *parent = nullptr);

    // record() answers false with this reason (empty: it records).
    void setRefusal(const QString &reason) { m_refusal = reason; }
    void setToneLevelDb(float db) { m_levelDb = db; }
    void setTickSeconds(double seconds) { m_tickSeconds = seconds; }
    // Adds `seconds` of tone now.
    void addTone(double seconds);
    // The device goes away / the session is interrupted.
    void failNow() { endWithFailure(); }
    void interruptNow() { endWithInterruption(); }

    // Every test recorder made through the factory installs (the last one).
    static TestAudioRecorder *last();
    // Installs a factory making test recorders shaped by `setup`; answers the previous factory.
    static Factory install(std::function<void(TestAudioRecorder &)> setup = {});

protected:
    bool canRecord(const AudioRecorderSettings &settings, QString *reason) override;
    bool startBackend(const AudioRecorderSettings &, QString *) override { return true; }
    void stopBackend() override {}
    void meterTick() override { addTone(m_tickSeconds); }

private:
    QString m_refusal;
    float m_levelDb = -20.0f;
    double m_tickSeconds = 0.1;
    double m_fraction = 0.0;
    qint64 m_frame = 0;
};

} // namespace platform
