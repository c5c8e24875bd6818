#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class QKeyEvent;

namespace platform {

// What a player that keeps sounding outside the program's own screens uses of the phone: the
// lock screen's now-playing information (a title and an artist; cleared when nothing plays), the
// remote-control commands of the lock screen and a headset (toggle play/pause 103, next track 104,
// previous track 105; events of the remote-control type 2), and background tasks that keep the
// process running while a piece started in the background plays (begin answers an identifier, end
// gives it back; 0 is never a task). The proximity sensor, the other half of a player's device
// use, is ProximitySensor.
//
// Commands reach the program only between beginReceivingRemoteControlEvents() and
// endReceivingRemoteControlEvents(); they arrive as remoteControlReceived(type, subtype).
//
// Two forms: the desktop one (no lock screen: the information is kept for reading back; the
// keyboard's media keys are the remote control while receiving; background tasks are numbered and
// change nothing) and the test one (sends any command; lists the tasks still open). Main thread only.
class MediaSession : public QObject {
    Q_OBJECT
public:
    static constexpr int RemoteControlEventType = 2;
    enum RemoteSubtype { TogglePlayPause = 103, NextTrack = 104, PreviousTrack = 105 };

    explicit MediaSession(QObject *parent = nullptr);
    ~MediaSession() override;

    // ---- now playing ----
    void setNowPlayingInfo(const QString &title, const QString &artist);
    void clearNowPlayingInfo();
    bool hasNowPlayingInfo() const { return m_hasInfo; }
    QString nowPlayingTitle() const { return m_title; }
    QString nowPlayingArtist() const { return m_artist; }
    // How many times the information was set or cleared (a test reads the order of changes).
    int nowPlayingChanges() const { return m_changes; }

    // ---- remote control ----
    void beginReceivingRemoteControlEvents();
    void endReceivingRemoteControlEvents();
    bool isReceivingRemoteControlEvents() const { return m_receiving; }

    // ---- background tasks ----
    quint64 beginBackgroundTask();
    void endBackgroundTask(quint64 identifier);
    // The tasks begun and not yet ended.
    QSet<quint64> openBackgroundTasks() const { return m_openTasks; }
    // Whether the program runs in the background (its windows hidden or the program suspended),
    // where a piece it starts needs a background task.
    virtual bool isInBackground() const;

signals:
    void remoteControlReceived(int type, int subtype);

protected:
    // Delivers a command when receiving; answers whether it was delivered.
    bool deliver(int type, int subtype);

private:
    QString m_title;
    QString m_artist;
    bool m_hasInfo = false;
    int m_changes = 0;
    bool m_receiving = false;
    quint64 m_nextTask = 1;
    QSet<quint64> m_openTasks;
};

// The desktop: while receiving, the media keys (play, pause, play/pause, next, previous) pressed
// anywhere in the program are the remote control.
class DesktopMediaSession : public MediaSession {
    Q_OBJECT
public:
    explicit DesktopMediaSession(QObject *parent = nullptr);
    ~DesktopMediaSession() override;
    // The subtype a key stands for; 0 for any other key.
    static int subtypeForKey(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Tests: any command, as the lock screen or a headset would send it.
class TestMediaSession : public MediaSession {
    Q_OBJECT
public:
    using MediaSession::MediaSession;
    bool sendRemoteControl(int subtype, int type = RemoteControlEventType) { return deliver(type, subtype); }
    void setInBackground(bool background) { m_background = background; }
    bool isInBackground() const override { return m_background; }

private:
    bool m_background = false;
};

} // namespace platform
