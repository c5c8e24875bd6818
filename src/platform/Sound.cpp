/*
 * Plays bundle MP3s through Qt Multimedia and shakes windows. play() and playLooping() fetch the
 * bytes, check for an output device and hand the data to makePlayer(), which ties buffer, output
 * and media player together. One-shots collect in m_oneShots and leave through a queued
 * releaseOneShot(); the background sound sits in m_loop, while its name and playing flag are kept
 * even without a device. The backend has to be chosen before Qt Multimedia is first used, so
 * hasAudioOutput() and makePlayer() both start with that.
 */
#include "platform/Sound.h"

#include "platform/Bundle.h"
#include "platform/MediaLog.h"

#include <QApplication>
#include <QAudioOutput>
#include <QBuffer>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QAudioDevice>
#include <QPointer>
#include <QUrl>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

Q_LOGGING_CATEGORY(lcSound, "qmx.platform.sound", QtWarningMsg)

namespace platform {

namespace {

Sound *g_shared = nullptr;
void destroyShared()
{
    delete g_shared;
    // Cleared so that a later shared() builds a new object instead of returning a dangling one.
    g_shared = nullptr;
}

// Qt 6.4's GStreamer backend crashes while it builds its pipeline when GStreamer's base plugins
// are not installed, which is common on servers and minimal desktops. Its FFmpeg backend only
// needs the libraries it links against, so it is preferred when present and nobody chose.
void chooseBackendOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // A variable that is set wins, even when its value is empty. Without the plugin file it stays
    // unset and Qt picks its own default.
    if (qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        return;
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath)
        + QStringLiteral("/multimedia/libffmpegmediaplugin.so");
    if (QFileInfo::exists(plugin))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

void warnOnce(const QString &what)
{
    // One flag serves all causes: after a missing device has been reported, a later decoding error
    // stays silent.
    static bool warned = false;
    if (warned)
        return;
    warned = true;
    qCWarning(lcSound) << "sound playback unavailable:" << what;
}

} // namespace

Sound &Sound::shared()
{
    if (!g_shared) {
        g_shared = new Sound;
        // Runs while the application object is being destroyed, so the players are gone before
        // static destruction begins.
        qAddPostRoutine(destroyShared);
    }
    return *g_shared;
}

Sound::Sound(QObject *parent) : QObject(parent) {}

bool Sound::hasAudioOutput()
{
    // Qt reads the variable when it loads its backend, which the device query below can trigger.
    chooseBackendOnce();
    return !QMediaDevices::audioOutputs().isEmpty();
}

Sound::~Sound() = default;

Sound::Player::~Player()
{
    // The body runs before the members are destroyed, so playback stops while the buffer and
    // output still exist.
    if (player)
        player->stop();
}

std::unique_ptr<Sound::Player> Sound::makePlayer(const QByteArray &data)
{
    chooseBackendOnce();
    auto p = std::make_unique<Player>();
    p->buffer = std::make_unique<QBuffer>();
    // The data goes in before open(), because QBuffer ignores setData() once it is open.
    p->buffer->setData(data);
    p->buffer->open(QIODevice::ReadOnly);
    p->player = std::make_unique<QMediaPlayer>();
    // The first player brings the backend up, and with it the media library: its messages go
    // through the program's log before anything is decoded.
    medialog::route();
    p->output = std::make_unique<QAudioOutput>();
    p->player->setAudioOutput(p->output.get());
    connect(p->player.get(), &QMediaPlayer::errorOccurred, this,
            [](QMediaPlayer::Error, const QString &message) { warnOnce(message); });
    // The URL only tells the backend the container format; the bytes come from the buffer.
    p->player->setSourceDevice(p->buffer.get(), QUrl(QStringLiteral("sound.mp3")));
    return p;
}

bool Sound::play(const QString &name)
{
    if (name.isEmpty())
        return false;
    const QByteArray data = Bundle::data(name, QStringLiteral("mp3"));
    if (data.isEmpty())
        return false;
    if (!hasAudioOutput()) {
        warnOnce(QStringLiteral("no audio output device"));
        return true;
    }
    auto p = makePlayer(data);
    QMediaPlayer *player = p->player.get();
    // A finished or failed one-shot is released, after its signal has returned.
    connect(player, &QMediaPlayer::mediaStatusChanged, this, [this, player](QMediaPlayer::MediaStatus s) {
        if (s == QMediaPlayer::EndOfMedia || s == QMediaPlayer::InvalidMedia)
            QMetaObject::invokeMethod(this, [this, player] { releaseOneShot(player); }, Qt::QueuedConnection);
    });
    connect(player, &QMediaPlayer::errorOccurred, this, [this, player] {
        QMetaObject::invokeMethod(this, [this, player] { releaseOneShot(player); }, Qt::QueuedConnection);
    });
    player->play();
    // Storing the player after play() is fine: a signal raised during play() only queues the
    // release, which runs once this entry is in the list.
    m_oneShots.push_back(std::move(p));
    return true;
}

void Sound::releaseOneShot(QMediaPlayer *player)
{
    // The pointer is compared, not dereferenced. A failed sound can queue this twice, through
    // InvalidMedia and through errorOccurred; when no entry matches, nothing is erased.
    m_oneShots.erase(std::remove_if(m_oneShots.begin(), m_oneShots.end(),
                                    [player](const std::unique_ptr<Player> &p) { return p->player.get() == player; }),
                     m_oneShots.end());
}

bool Sound::playLooping(const QString &name)
{
    if (name.isEmpty())
        return false;
    if (name == m_loopName) {
        // Without a device m_loop is null and only the flag below changes. This path leaves
        // m_loopStarts alone.
        if (m_loop && m_loop->player->playbackState() != QMediaPlayer::PlayingState)
            m_loop->player->play();
        m_loopPlaying = true;
        return true;
    }
    const QByteArray data = Bundle::data(name, QStringLiteral("mp3"));
    if (data.isEmpty())
        return false;
    // Comes after the data check, so a missing sound leaves the current one playing. With nothing
    // loaded the name is empty and stop() returns at once.
    stop(m_loopName);
    m_loopName = name;
    m_loopPlaying = true;
    ++m_loopStarts;
    // Name, flag and count are already set, so callers read the same state with or without a
    // device.
    if (!hasAudioOutput()) {
        warnOnce(QStringLiteral("no audio output device"));
        return true;
    }
    m_loop = makePlayer(data);
    m_loop->player->setLoops(QMediaPlayer::Infinite);
    m_loop->player->play();
    return true;
}

void Sound::stop(const QString &name)
{
    if (name.isEmpty() || name != m_loopName)
        return;
    if (m_loop)
        m_loop->player->stop();
    m_loop.reset();
    m_loopName.clear();
    m_loopPlaying = false;
}

int Sound::loopingLoops() const
{
    // Infinite is -1, so test for a loaded sound with "not 0" rather than "above 0".
    return m_loopName.isEmpty() ? 0 : int(QMediaPlayer::Infinite);
}

bool Sound::isLoopingPlaying() const
{
    // A real player's own state counts, so a loop that failed reports false; the flag answers only
    // when there is no player.
    if (m_loop)
        return m_loop->player->playbackState() == QMediaPlayer::PlayingState;
    return m_loopPlaying;
}

void Sound::vibrate(QWidget *window, int durationMs)
{
    QWidget *w = window ? window->window() : QApplication::activeWindow();
    if (!w) {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->isWindow()) {
                w = top;
                break;
            }
        }
    }
    if (!w || durationMs <= 0)
        return;
    // A shake already running is not stacked on: the window would drift from its place.
    if (w->findChild<QVariantAnimation *>(QStringLiteral("qmx_vibration"), Qt::FindDirectChildrenOnly))
        return;

    // Each frame is placed relative to this point, not to the previous frame, so skipped frames
    // add no drift.
    const QPoint origin = w->pos();
    auto *anim = new QVariantAnimation(w);
    anim->setObjectName(QStringLiteral("qmx_vibration"));
    anim->setDuration(durationMs);
    anim->setStartValue(0);
    // With 300 ms the window is 5 pixels left at 37.5 ms, right at 112.5, left at 187.5, right at
    // 262.5 and back at 300.
    anim->setKeyValueAt(0.125, -5);
    anim->setKeyValueAt(0.375, 5);
    anim->setKeyValueAt(0.625, -5);
    anim->setKeyValueAt(0.875, 5);
    anim->setEndValue(0);
    QPointer<QWidget> guard(w);
    QObject::connect(anim, &QVariantAnimation::valueChanged, w, [guard, origin](const QVariant &v) {
        if (guard)
            guard->move(origin + QPoint(v.toInt(), 0));
    });
    QObject::connect(anim, &QVariantAnimation::finished, w, [anim, guard, origin] {
        anim->setObjectName(QString()); // deleted later; a new shake may start now
        if (guard)
            guard->move(origin);
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace platform
