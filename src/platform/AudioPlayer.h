#pragma once

#include "platform/AudioFile.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAudioSink;
class QBuffer;

namespace platform {

// Plays one WAV or MP3 file from memory (MP3 through LAME's decoder). prepareToPlay() decodes
// the data and answers false for data that is neither, or when there is nothing to play on (no
// audio output); play() starts it; onFinished(true) comes when the sound has played to its end,
// onDecodeError when the data turned out unplayable while playing.
//
// Three forms: the desktop one on QAudioSink, the test one (plays on a clock the test advances),
// chosen by the factory (create()). Main thread only.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<std::unique_ptr<AudioPlayer>()>;
    // The reason prepareToPlay() gives when the data is sound but there is nothing to play it on.
    static inline const QString NoOutputReason = QStringLiteral("no audio output device");
    static std::unique_ptr<AudioPlayer> create();
    // Installs a factory (empty: the desktop one); answers the previous one.
    static Factory setFactory(Factory factory);

    ~AudioPlayer() override;

    bool prepareToPlay(const QByteArray &data, QString *reason = nullptr);
    // Starts the prepared sound, or resumes a paused one where it stopped.
    bool play();
    // Stops where it is; play() continues from there. Nothing unless playing.
    void pause();
    void stop();
    bool isPlaying() const { return m_playing; }
    bool isPaused() const { return m_paused; }
    // How many more times the sound starts again when it has played out: 0 (the default) plays it
    // once, -1 without end. onFinished comes only after the last time.
    void setNumberOfLoops(int loops) { m_loops = loops < 0 ? -1 : loops; }
    int numberOfLoops() const { return m_loops; }
    // Seconds of the prepared sound, and played so far.
    double duration() const { return m_audio.duration(); }
    virtual double currentTime() const = 0;
    // Where the sound comes out: the loudspeaker, or the earpiece (a phone held to the ear). The
    // desktop has one output and ignores it; the test player records every change.
    enum class Route { Speaker, Earpiece };
    virtual void setOutputRoute(Route route) { m_route = route; }
    Route outputRoute() const { return m_route; }

    void setVolume(float volume) { m_volume = volume; }
    float volume() const { return m_volume; }
    const PcmAudio &audio() const { return m_audio; }

    std::function<void(bool successfully)> onFinished;
    std::function<void(const QString &error)> onDecodeError;

protected:
    explicit AudioPlayer(QObject *parent = nullptr);
    virtual bool canPlay(QString *reason) = 0;
    virtual bool startBackend() = 0;
    virtual void stopBackend() = 0;
    virtual void pauseBackend() = 0;
    virtual void resumeBackend() = 0;
    void finishPlaying(bool successfully);

    PcmAudio m_audio;
    bool m_prepared = false;
    bool m_playing = false;
    bool m_paused = false;
    int m_loops = 0;
    float m_volume = 1.0f;
    Route m_route = Route::Speaker;
};

class DesktopAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    explicit DesktopAudioPlayer(QObject *parent = nullptr);
    ~DesktopAudioPlayer() override;
    double currentTime() const override;

protected:
    bool canPlay(QString *reason) override;
    bool startBackend() override;
    void stopBackend() override;
    void pauseBackend() override;
    void resumeBackend() override;

private:
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
};

// The test player: playing advances only by advance() (a paused player's clock stands); it
// finishes, or loops, once the whole sound has played.
class TestAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    explicit TestAudioPlayer(QObject *parent = nullptr);
    ~TestAudioPlayer() override;
    double currentTime() const override { return m_time; }
    void advance(double seconds);
    // Seconds played by every test player since the last reset (what was heard).
    static double totalPlayed();
    static void resetTotals();
    // The test players alive now, the newest last.
    static QList<TestAudioPlayer *> alive();
    // prepareToPlay() refuses as a machine without audio output does.
    void setNoOutput(bool none) { m_noOutput = none; }
    void setOutputRoute(Route route) override
    {
        AudioPlayer::setOutputRoute(route);
        m_routes.append(route);
    }
    // Every route set, in order.
    QList<Route> routeChanges() const { return m_routes; }
    static Factory install();

protected:
    bool canPlay(QString *reason) override;
    bool startBackend() override;
    void stopBackend() override {}
    void pauseBackend() override {}
    void resumeBackend() override {}

private:
    double m_time = 0.0;
    bool m_noOutput = false;
    QList<Route> m_routes;
};

} // namespace platform
