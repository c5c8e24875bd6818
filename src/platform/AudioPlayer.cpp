/*
 * Plays decoded sound through a small state machine that is shared by a Qt audio backend and a
 * simulated one for tests. prepareToPlay() must succeed before play() does anything; the base
 * class then keeps the playing and paused flags and calls the backend's start, pause, resume and
 * stop steps. The end of a sound comes back through finishPlaying(), which either loops or reports
 * to onFinished. create() asks the installed factory first, which is how tests put their own
 * player in place.
 */
#include "platform/AudioPlayer.h"

#include "platform/Sound.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QList>
#include <QMediaDevices>

#include <algorithm>

namespace platform {
namespace {

AudioPlayer::Factory &factory()
{
    static AudioPlayer::Factory f;
    return f;
}

QList<TestAudioPlayer *> &testPlayers()
{
    static QList<TestAudioPlayer *> players;
    return players;
}

double g_totalPlayed = 0.0;

} // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::create()
{
    if (factory())
        return factory()();
    return std::make_unique<DesktopAudioPlayer>();
}

// Hands back the factory that was installed before, so a caller can restore it later.
AudioPlayer::Factory AudioPlayer::setFactory(Factory f)
{
    Factory previous = std::move(factory());
    factory() = std::move(f);
    return previous;
}

AudioPlayer::AudioPlayer(QObject *parent) : QObject(parent) {}

AudioPlayer::~AudioPlayer() = default;

bool AudioPlayer::prepareToPlay(const QByteArray &data, QString *reason)
{
    // Old playback is ended before its samples are replaced. m_prepared is cleared next, so after
    // a failed prepare play() refuses instead of playing the earlier sound.
    if (m_playing || m_paused)
        stop();
    m_prepared = false;
    QString why;
    std::optional<PcmAudio> audio = audiofile::decode(data, &why);
    if (!audio) {
        if (reason)
            *reason = why;
        return false;
    }
    if (!canPlay(reason))
        return false;
    m_audio = std::move(*audio);
    m_prepared = true;
    return true;
}

bool AudioPlayer::play()
{
    if (!m_prepared)
        return false;
    if (m_playing)
        return true;
    // A paused sound goes on where it was, while after stop() the backend is started again from
    // the beginning.
    if (m_paused) {
        m_paused = false;
        m_playing = true;
        resumeBackend();
        return true;
    }
    if (!startBackend())
        return false;
    m_playing = true;
    return true;
}

void AudioPlayer::pause()
{
    if (!m_playing)
        return;
    m_playing = false;
    m_paused = true;
    pauseBackend();
}

// Does not call onFinished; that is left to finishPlaying(). The sound stays prepared, so play()
// works again.
void AudioPlayer::stop()
{
    if (!m_playing && !m_paused)
        return;
    m_playing = false;
    m_paused = false;
    stopBackend();
}

void AudioPlayer::finishPlaying(bool successfully)
{
    // End notices may arrive late, after stop() has already cleared the flag; they are dropped
    // here.
    if (!m_playing)
        return;
    stopBackend();
    // A loop starts again from the beginning; only a sound that played out well loops.
    if (successfully && m_loops != 0) {
        // With m_loops at 2 the sound is heard three times, and a negative value is never counted
        // down, so it repeats until stopped. m_playing stays true between the rounds.
        if (m_loops > 0)
            --m_loops;
        if (startBackend())
            return;
    }
    // Cleared before the callback, so that onFinished may call play() and get a fresh start.
    m_playing = false;
    if (onFinished)
        onFinished(successfully);
}

// ---- desktop ----

DesktopAudioPlayer::DesktopAudioPlayer(QObject *parent) : AudioPlayer(parent) {}

DesktopAudioPlayer::~DesktopAudioPlayer()
{
    if (m_sink)
        m_sink->stop();
}

bool DesktopAudioPlayer::canPlay(QString *reason)
{
    if (Sound::hasAudioOutput())
        return true;
    if (reason)
        *reason = NoOutputReason;
    return false;
}

bool DesktopAudioPlayer::startBackend()
{
    QAudioFormat format;
    format.setSampleRate(m_audio.sampleRate);
    format.setChannelCount(m_audio.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    // Nothing is resampled: if the device does not take the sound's own rate and channel count,
    // play() returns false.
    if (device.isNull() || !device.isFormatSupported(format))
        return false;
    m_buffer = std::make_unique<QBuffer>();
    m_buffer->setData(m_audio.samples);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(device, format);
    m_sink->setVolume(m_volume);
    // The handlers are queued because finishPlaying() destroys the sink, which must not happen
    // while that sink is still emitting its signal.
    connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state == QAudio::IdleState) // the buffer has played out
            QMetaObject::invokeMethod(this, [this] { finishPlaying(true); }, Qt::QueuedConnection);
        else if (state == QAudio::StoppedState && m_sink && m_sink->error() != QAudio::NoError)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // finishPlaying() has the same check, but without this one onDecodeError would
                    // still be called for a sound that was stopped in the meantime.
                    if (!m_playing)
                        return;
                    finishPlaying(false);
                    if (onDecodeError)
                        onDecodeError(QStringLiteral("the audio output failed"));
                },
                Qt::QueuedConnection);
    });
    m_sink->start(m_buffer.get());
    return m_sink->error() == QAudio::NoError;
}

void DesktopAudioPlayer::stopBackend()
{
    if (m_sink) {
        // Disconnected first, so that stopping on purpose is not taken for an end or a failure.
        // The sink goes before the buffer because it reads from it.
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink.reset();
    }
    m_buffer.reset();
}

void DesktopAudioPlayer::pauseBackend()
{
    if (m_sink)
        m_sink->suspend();
}

void DesktopAudioPlayer::resumeBackend()
{
    if (m_sink)
        m_sink->resume();
}

double DesktopAudioPlayer::currentTime() const
{
    // Each start creates a new sink, so the time begins at 0 again with every loop, and it is 0
    // once stopped.
    return m_sink ? double(m_sink->processedUSecs()) / 1e6 : 0.0;
}

// ---- test ----

TestAudioPlayer::TestAudioPlayer(QObject *parent) : AudioPlayer(parent) { testPlayers().append(this); }

TestAudioPlayer::~TestAudioPlayer() { testPlayers().removeAll(this); }

bool TestAudioPlayer::canPlay(QString *reason)
{
    if (!m_noOutput)
        return true;
    if (reason)
        *reason = NoOutputReason;
    return false;
}

bool TestAudioPlayer::startBackend()
{
    m_time = 0.0;
    return true;
}

void TestAudioPlayer::advance(double seconds)
{
    if (!isPlaying() || seconds <= 0)
        return;
    // The step is cut to what is left: at 2.5 of 3 seconds, advance(1) plays 0.5 and finishes. The
    // other half second is not carried into a following loop.
    const double step = std::min(seconds, duration() - m_time);
    m_time += step;
    g_totalPlayed += step;
    if (m_time >= duration())
        finishPlaying(true);
}

double TestAudioPlayer::totalPlayed() { return g_totalPlayed; }

void TestAudioPlayer::resetTotals() { g_totalPlayed = 0.0; }

QList<TestAudioPlayer *> TestAudioPlayer::alive() { return testPlayers(); }

AudioPlayer::Factory TestAudioPlayer::install()
{
    return setFactory([] { return std::make_unique<TestAudioPlayer>(); });
}

} // namespace platform
