/*
 * Records 16-bit PCM into a WAV file, with the file and state handling in the base class and the
 * sound source in a backend. record() checks the settings and the backend, writes a header for
 * zero samples, and only then starts the backend, which hands its sound to appendSamples(). That
 * call grows the file, the byte count behind currentTime() and the store updateMeters() measures.
 * A stop, a failure and an interruption share endRecording(), which rewrites the header with the
 * final size and closes the file before a callback runs. The desktop backend converts the device's
 * format on the way in; the test backend synthesises a tone.
 */
#include "platform/AudioRecorder.h"

#include "platform/AudioFile.h"

#include <QAudioFormat>
#include <QAudioSource>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QPointer>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace platform {
namespace {

// Held in a function so that it is built at first use, whatever the order in which other static
// objects start.
AudioRecorder::Factory &recorderFactory()
{
    static AudioRecorder::Factory f;
    return f;
}

// A QPointer turns null when its recorder is deleted, so this never dangles although the recorder
// belongs to whoever called the factory.
QPointer<TestAudioRecorder> &lastTestRecorder()
{
    static QPointer<TestAudioRecorder> last;
    return last;
}

// RIFF, "fmt " (16 bytes), a filler chunk up to byte 4088, then "data": the samples start at 4096.
QByteArray paddedHeader(const AudioRecorderSettings &s, qint64 dataBytes)
{
    return audiofile::wavHeader(int(std::lround(s.sampleRate)), s.channels, s.bitDepth, dataBytes,
                                AudioRecorder::kSamplesOffset);
}

// Bounds the values the rest relies on: two bytes a sample, at most two channels for the two meter
// levels, and a rate that is never zero when currentTime() and convert() divide by it.
bool validSettings(const AudioRecorderSettings &s, QString *reason)
{
    if (s.bitDepth != 16 || (s.channels != 1 && s.channels != 2) || s.sampleRate < 1000 || s.sampleRate > 192000) {
        if (reason)
            *reason = QStringLiteral("cannot record %1 Hz, %2 bits, %3 channels: 16-bit PCM with one or two "
                                     "channels at 1,000 to 192,000 Hz only")
                          .arg(s.sampleRate)
                          .arg(s.bitDepth)
                          .arg(s.channels);
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::create()
{
    if (recorderFactory())
        return recorderFactory()();
    return std::make_unique<DesktopAudioRecorder>();
}

AudioRecorder::Factory AudioRecorder::setFactory(Factory f)
{
    // A moved-from std::function is left in an unspecified state, so the slot must be assigned
    // again straight away.
    Factory previous = std::move(recorderFactory());
    recorderFactory() = std::move(f);
    return previous;
}

AudioRecorder::AudioRecorder(QObject *parent) : QObject(parent) {}

// The derived part is already gone here, so stopBackend() cannot be called: each backend has to
// release its device in its own destructor. No callback is made either.
AudioRecorder::~AudioRecorder()
{
    // A recorder freed while recording leaves a complete file, as a stop would.
    if (m_recording) {
        m_recording = false;
        finishFile();
    }
}

bool AudioRecorder::record(const QString &path, const AudioRecorderSettings &settings, QString *reason)
{
    if (m_recording) {
        if (reason)
            *reason = QStringLiteral("already recording");
        return false;
    }
    // Both checks come before the file is opened, because opening truncates: a refusal here leaves
    // an existing file at that path as it was.
    if (!validSettings(settings, reason) || !canRecord(settings, reason))
        return false;
    auto file = std::make_unique<QFile>(path);
    if (path.isEmpty() || !QFileInfo(path).absoluteDir().exists() || !file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (reason)
            *reason = QStringLiteral("cannot create %1").arg(path.isEmpty() ? QStringLiteral("(no path)") : path);
        return false;
    }
    // Readers and finishFile() count on the samples starting exactly at this offset, so a header
    // of any other length counts as a failure.
    if (file->write(paddedHeader(settings, 0)) != kSamplesOffset) {
        file->close();
        file->remove();
        if (reason)
            *reason = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    file->flush(); // the file is there, header and all, from the start
    m_file = std::move(file);
    m_path = path;
    m_settings = settings;
    // Cleared for each recording; otherwise a reused recorder would count the previous sound in
    // its size and time and show its last level.
    m_dataBytes = 0;
    m_sinceMeter.clear();
    m_power[0] = m_power[1] = -160.0f;
    // Set before the backend starts, since appendSamples() drops whatever arrives while this is
    // false. A failed start takes it back and removes the file.
    m_recording = true;
    if (!startBackend(settings, reason)) {
        m_recording = false;
        m_file->close();
        m_file->remove();
        m_file.reset();
        return false;
    }
    return true;
}

bool AudioRecorder::endRecording()
{
    if (!m_recording)
        return false;
    // Cleared before the backend is stopped, so an end triggered during the shutdown finds nothing
    // recording and the owner gets one callback, not two.
    m_recording = false;
    stopBackend();
    finishFile();
    return true;
}

// The callback runs last, when the file is closed and the recorder idle, so it may read the file
// or call record() again.
void AudioRecorder::stop()
{
    if (endRecording() && onFinished)
        onFinished(true);
}

void AudioRecorder::endWithFailure()
{
    if (endRecording() && onFinished)
        onFinished(false);
}

// An interruption is told through onInterruptionBegan alone; onFinished is not called for it.
void AudioRecorder::endWithInterruption()
{
    if (endRecording() && onInterruptionBegan)
        onInterruptionBegan();
}

void AudioRecorder::finishFile()
{
    if (!m_file)
        return;
    // The new header has the length of the first one, so it replaces that one in place and leaves
    // the samples untouched.
    m_file->seek(0);
    m_file->write(paddedHeader(m_settings, m_dataBytes));
    m_file->close();
    m_file.reset();
}

double AudioRecorder::currentTime() const
{
    // Bytes per frame: stereo at 16 bits gives 2 * 16 / 8 = 4, so 64,000 bytes at 8,000 Hz are
    // 16,000 frames, or 2 seconds.
    const int frame = m_settings.channels * m_settings.bitDepth / 8;
    return frame > 0 && m_settings.sampleRate > 0 ? double(m_dataBytes / frame) / m_settings.sampleRate : 0.0;
}

void AudioRecorder::appendSamples(const QByteArray &pcm)
{
    if (!m_recording || !m_file || pcm.isEmpty())
        return;
    // A short write ends the recording before the count is raised, so the final header covers only
    // the blocks written whole.
    if (m_file->write(pcm) != pcm.size()) {
        endWithFailure();
        return;
    }
    // Written now, so that a reader of the growing file sees it.
    m_file->flush();
    m_dataBytes += pcm.size();
    m_sinceMeter.append(pcm);
}

void AudioRecorder::updateMeters()
{
    if (!m_recording)
        return;
    // Runs before the emptiness test because a backend may add its samples here, as the test
    // recorder does, and they belong to this reading.
    meterTick();
    if (m_sinceMeter.isEmpty())
        return; // nothing new since the last tick: the last level stands
    // In mono the second level repeats the first: min(1, 0) picks channel 0 for both.
    for (int c = 0; c < 2; ++c)
        m_power[c] = audiofile::averagePowerDb(m_sinceMeter, m_settings.channels, std::min(c, m_settings.channels - 1));
    m_sinceMeter.clear();
}

float AudioRecorder::averagePower(int channel) const
{
    return channel >= 0 && channel < 2 ? m_power[channel] : -160.0f;
}

// ---- desktop ----

DesktopAudioRecorder::DesktopAudioRecorder(QObject *parent) : AudioRecorder(parent) {}

DesktopAudioRecorder::DesktopAudioRecorder(const QAudioDevice &device, QObject *parent)
    : AudioRecorder(parent), m_device(device), m_useDefault(false)
{
}

DesktopAudioRecorder::~DesktopAudioRecorder()
{
    if (m_source)
        m_source->stop();
}

bool DesktopAudioRecorder::hasAudioInput()
{
    return !QMediaDevices::audioInputs().isEmpty();
}

bool DesktopAudioRecorder::canRecord(const AudioRecorderSettings &, QString *reason)
{
    // The default input is looked up at every record(), so a microphone plugged in between
    // recordings is found. A device given to the constructor stays. startBackend() opens the
    // device chosen here.
    if (m_useDefault)
        m_device = hasAudioInput() ? QMediaDevices::defaultAudioInput() : QAudioDevice();
    if (m_device.isNull()) {
        if (reason)
            *reason = QStringLiteral("no microphone: the machine has no audio input device");
        return false;
    }
    // startBackend() may fall back on this format, and convert() needs a known sample type to tell
    // how wide a sample is.
    const QAudioFormat format = m_device.preferredFormat();
    if (!format.isValid() || format.sampleFormat() == QAudioFormat::Unknown) {
        if (reason)
            *reason = QStringLiteral("the microphone \"%1\" offers no usable format").arg(m_device.description());
        return false;
    }
    return true;
}

bool DesktopAudioRecorder::startBackend(const AudioRecorderSettings &settings, QString *reason)
{
    // The device records in a format of its own; what comes in is converted to the one asked for.
    QAudioFormat format;
    format.setSampleRate(int(std::lround(settings.sampleRate)));
    format.setChannelCount(settings.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!m_device.isFormatSupported(format))
        format = m_device.preferredFormat();
    m_inRate = format.sampleRate();
    m_inChannels = format.channelCount();
    m_inFormat = int(format.sampleFormat());
    m_phase = 0.0;
    // One zero per input channel: the interpolation starts from silence, and at least one entry
    // exists to index.
    m_last.assign(size_t(std::max(1, m_inChannels)), 0.0f);
    m_source = std::make_unique<QAudioSource>(m_device, format);
    m_io = m_source->start();
    if (!m_io || m_source->error() != QAudio::NoError) {
        if (reason)
            *reason = QStringLiteral("the microphone \"%1\" could not be opened").arg(m_device.description());
        m_source.reset();
        m_io = nullptr;
        return false;
    }
    connect(m_io, &QIODevice::readyRead, this, &DesktopAudioRecorder::readAvailable);
    connect(m_source.get(), &QAudioSource::stateChanged, this, [this](QAudio::State state) {
        // Queued, because endWithFailure() destroys the source that is still emitting this signal.
        // A stop without an error is no failure.
        if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError)
            QMetaObject::invokeMethod(this, [this] { endWithFailure(); }, Qt::QueuedConnection);
    });
    return true;
}

void DesktopAudioRecorder::stopBackend()
{
    if (m_source) {
        readAvailable();
        // Disconnected before stop(), so the state change it causes cannot queue a failure for a
        // recording that is ending normally.
        m_source->disconnect(this);
        m_source->stop();
        m_source.reset();
    }
    m_io = nullptr;
}

void DesktopAudioRecorder::readAvailable()
{
    if (!m_io)
        return;
    const QByteArray raw = m_io->readAll();
    if (!raw.isEmpty())
        appendSamples(convert(raw));
}

// Turns device bytes into 16-bit little-endian frames at the asked rate and channel count. m_phase
// and m_last carry over between calls, so buffers must come in order, each once, or the joins
// would click.
QByteArray DesktopAudioRecorder::convert(const QByteArray &raw)
{
    const AudioRecorderSettings want = settings();
    const int outRate = int(std::lround(want.sampleRate));
    const int inBytes = m_inFormat == QAudioFormat::UInt8 ? 1 : m_inFormat == QAudioFormat::Int16 ? 2 : 4;
    // Only whole frames count; bytes of an incomplete last frame are left out.
    const qsizetype inFrames = raw.size() / (inBytes * m_inChannels);
    const char *p = raw.constData();
    auto sampleAt = [&](qsizetype frame, int ch) -> float {
        // Samples are interleaved, and each type is scaled to about -1 to 1: an unsigned byte of
        // 192 gives (192 - 128) / 128 = 0.5.
        const char *s = p + (frame * m_inChannels + ch) * inBytes;
        switch (m_inFormat) {
        case QAudioFormat::UInt8: return (float(quint8(*s)) - 128.0f) / 128.0f;
        case QAudioFormat::Int16: return float(qFromLittleEndian<qint16>(s)) / 32768.0f;
        case QAudioFormat::Int32: return float(double(qFromLittleEndian<qint32>(s)) / 2147483648.0);
        default: {
            float f;
            // Copied bytewise, as the address need not be aligned for a float.
            std::memcpy(&f, s, 4);
            return f;
        }
        }
    };
    // Same format: nothing to do.
    if (m_inFormat == QAudioFormat::Int16 && m_inRate == outRate && m_inChannels == want.channels)
        return raw.left(inFrames * inBytes * m_inChannels);
    QByteArray out;
    const double step = double(m_inRate) / outRate; // input frames per output frame
    auto frameValue = [&](qsizetype i, int outCh) -> float {
        // i == -1 is the last frame of the previous buffer.
        auto get = [&](int ch) { return i < 0 ? m_last[size_t(ch)] : sampleAt(i, ch); };
        if (want.channels == 1 && m_inChannels > 1) {
            float sum = 0;
            for (int c = 0; c < m_inChannels; ++c)
                sum += get(c);
            return sum / m_inChannels;
        }
        // A mono device feeds both output channels; with more inputs than outputs, stereo takes
        // the first two.
        return get(std::min(outCh, m_inChannels - 1));
    };
    // Linear interpolation between the input frames around each output position.
    while (m_phase < double(inFrames) - 1.0 + 1.0) {
        // From 12,000 to 8,000 Hz the step is 1.5. With four input frames, phases 0, 1.5 and 3
        // give the kept frame, the midpoint of frames 0 and 1, and frame 2. Phase 4.5 ends the
        // loop and becomes 0.5, so the next buffer begins midway between old frame 3 and its own
        // first frame.
        const double pos = m_phase - 1.0; // position relative to this buffer, -1 = the kept frame
        // floor, not a plain cast: -0.5 must give -1, the kept frame, where a cast would give 0.
        const qsizetype i0 = qsizetype(std::floor(pos));
        if (i0 + 1 >= inFrames)
            break;
        const float t = float(pos - double(i0));
        for (int c = 0; c < want.channels; ++c) {
            const float v = frameValue(i0, c) * (1.0f - t) + frameValue(i0 + 1, c) * t;
            // Clamped because float input can lie beyond 1 and would not fit 16 bits.
            const qint16 s = qint16(std::clamp(std::lround(v * 32767.0f), -32768L, 32767L));
            char b[2];
            qToLittleEndian<qint16>(s, b);
            out.append(b, 2);
        }
        m_phase += step;
    }
    // Without a whole frame there is no new last frame to keep, so the state stays as it is.
    if (inFrames > 0) {
        m_phase -= double(inFrames);
        for (int c = 0; c < m_inChannels; ++c)
            m_last[size_t(c)] = sampleAt(inFrames - 1, c);
    }
    return out;
}

// ---- test ----

TestAudioRecorder::TestAudioRecorder(QObject *parent) : AudioRecorder(parent) {}

bool TestAudioRecorder::canRecord(const AudioRecorderSettings &, QString *reason)
{
    if (m_refusal.isEmpty())
        return true;
    if (reason)
        *reason = m_refusal;
    return false;
}

void TestAudioRecorder::addTone(double seconds)
{
    if (!isRecording() || seconds <= 0)
        return;
    const AudioRecorderSettings s = settings();
    const double exact = seconds * s.sampleRate + m_fraction;
    const qint64 frames = qint64(std::floor(exact));
    // The part of a frame left over goes to the next call: 0.1 s at 11,025 Hz is 1,102.5 frames,
    // written as 1,102 and then 1,103, so the length does not drift.
    m_fraction = exact - double(frames);
    // A sine of amplitude A has the RMS A / sqrt(2).
    const double amplitude = m_levelDb <= -160.0f ? 0.0 : 32768.0 * std::pow(10.0, m_levelDb / 20.0) * std::sqrt(2.0);
    QByteArray pcm;
    pcm.resize(frames * s.channels * 2);
    auto *out = reinterpret_cast<qint16 *>(pcm.data());
    // m_frame runs on across calls, so the sine continues without a jump where two ticks meet.
    for (qint64 i = 0; i < frames; ++i, ++m_frame) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * 440.0 * double(m_frame) / s.sampleRate);
        // The default level of -20 dB peaks near 4,634. Above about -3 dB the peak passes the
        // 16-bit range and is cut off here, so the measured level falls below the one set.
        const qint16 sample = qint16(std::clamp(std::lround(v), -32768L, 32767L));
        for (int c = 0; c < s.channels; ++c)
            out[i * s.channels + c] = qToLittleEndian(sample);
    }
    appendSamples(pcm);
}

TestAudioRecorder *TestAudioRecorder::last()
{
    return lastTestRecorder();
}

AudioRecorder::Factory TestAudioRecorder::install(std::function<void(TestAudioRecorder &)> setup)
{
    return setFactory([setup]() -> std::unique_ptr<AudioRecorder> {
        auto recorder = std::make_unique<TestAudioRecorder>();
        // Runs before the recorder is handed out, so a refusal or level set here already holds for
        // its first record().
        if (setup)
            setup(*recorder);
        lastTestRecorder() = recorder.get();
        return recorder;
    });
}

} // namespace platform
