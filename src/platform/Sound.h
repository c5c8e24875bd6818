#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <vector>

class QAudioOutput;
class QBuffer;
class QMediaPlayer;
class QVariantAnimation;
class QWidget;

namespace platform {

// Sounds of the bundle (MP3 files named without extension), vibration and the audio-session
// category. One-shot sounds may overlap; one looping background sound plays at a time.
//
// A machine without an audio device or a multimedia backend plays nothing: the calls still
// answer as if the sound had been started, never crash, and warn at most once.
// Main thread only.
class Sound : public QObject {
    Q_OBJECT
public:
    // The audio session's category. The desktop has no session to configure: the category is
    // kept so that callers can read back what they set.
    enum class Category { Ambient, SoloAmbient, Playback, Record, PlayAndRecord };

    static Sound &shared();

    explicit Sound(QObject *parent = nullptr);
    ~Sound() override;

    // A one-shot sound. False (and nothing plays) when the name is empty or the bundle has no
    // "<name>.mp3"; true otherwise, also when there is no audio device to play it on.
    bool play(const QString &name);
    // One-shot players alive now (none without an audio device).
    int oneShotCount() const { return int(m_oneShots.size()); }

    // The background sound, looping until stopped. With the name already loaded, a playing
    // sound is left alone and a stopped one plays again; another name stops the current sound
    // first. False when the name is empty or missing (the current sound then plays on).
    bool playLooping(const QString &name);
    // Stops the background sound when `name` is the loaded one; other names change nothing.
    void stop(const QString &name);
    // The loaded background sound's name; empty when none.
    QString loopingName() const { return m_loopName; }
    // The background sound's loop count: QMediaPlayer::Infinite while one is loaded, else 0.
    int loopingLoops() const;
    bool isLoopingPlaying() const;
    // How many background sounds were started from the beginning (restarts are not counted).
    int loopStartCount() const { return m_loopStarts; }

    // Whether the machine has an audio output to play on. The multimedia backends of Qt 6.4
    // crash when asked to play without one, so nothing is played then.
    static bool hasAudioOutput();

    // A short shake of the window (`window`, else the active window, else the first visible
    // top-level): a few pixels left and right for `durationMs`, then back where it was.
    static void vibrate(QWidget *window = nullptr, int durationMs = 300);

    void setCategory(Category category) { m_category = category; }
    Category category() const { return m_category; }
    // Routing the output to the loudspeaker: kept, nothing else on the desktop.
    void setOutputToSpeaker(bool speaker) { m_speaker = speaker; }
    bool outputToSpeaker() const { return m_speaker; }

    // A sound loaded for playing, as play() and playLooping() make it: the media backend reads the
    // MP3 data from the buffer, and the media library's messages go through the program's log
    // (MediaLog.h) from the first one made. Made whether or not there is an output to play on
    // (play() and playLooping() ask first); the log's test loads one where nothing can play.
    // The backend reads the buffer on a thread of its own until the player is gone: the buffer
    // is declared first so that it is destroyed last.
    struct Player {
        std::unique_ptr<QBuffer> buffer;
        std::unique_ptr<QAudioOutput> output;
        std::unique_ptr<QMediaPlayer> player;
        ~Player();
    };
    std::unique_ptr<Player> makePlayer(const QByteArray &data);

private:
    void releaseOneShot(QMediaPlayer *player);

    std::vector<std::unique_ptr<Player>> m_oneShots;
    std::unique_ptr<Player> m_loop; // null without an audio device
    QString m_loopName;
    bool m_loopPlaying = false;
    int m_loopStarts = 0;
    Category m_category = Category::Ambient;
    bool m_speaker = false;
};

} // namespace platform
