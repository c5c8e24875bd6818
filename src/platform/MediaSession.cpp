/*
 * Keeps the now-playing text, the receiving flag and the set of open background tasks in plain
 * members, and turns remote commands into a signal. On the desktop, key presses reach
 * eventFilter() through a filter on the application object, subtypeForKey() maps them, and
 * deliver() emits the signal if receiving is on.
 */
#include "platform/MediaSession.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace platform {

MediaSession::MediaSession(QObject *parent) : QObject(parent) {}

MediaSession::~MediaSession() = default;

void MediaSession::setNowPlayingInfo(const QString &title, const QString &artist)
{
    m_title = title;
    m_artist = artist;
    m_hasInfo = true;
    // Counts calls, not differences: setting the same title twice adds two.
    ++m_changes;
}

void MediaSession::clearNowPlayingInfo()
{
    m_title.clear();
    m_artist.clear();
    m_hasInfo = false;
    ++m_changes;
}

bool MediaSession::isInBackground() const
{
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    // A visible program that merely lost the focus is inactive, which does not count as background
    // here.
    return state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
}

void MediaSession::beginReceivingRemoteControlEvents() { m_receiving = true; }

void MediaSession::endReceivingRemoteControlEvents() { m_receiving = false; }

quint64 MediaSession::beginBackgroundTask()
{
    // Numbering starts at 1 and only rises, which keeps 0 free to mean no task.
    const quint64 id = m_nextTask++;
    m_openTasks.insert(id);
    return id;
}

void MediaSession::endBackgroundTask(quint64 identifier)
{
    m_openTasks.remove(identifier);
}

bool MediaSession::deliver(int type, int subtype)
{
    if (!m_receiving)
        return false;
    emit remoteControlReceived(type, subtype);
    return true;
}

DesktopMediaSession::DesktopMediaSession(QObject *parent) : MediaSession(parent)
{
    // The application object must exist by now; without it no filter is installed and media keys
    // are not seen.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

DesktopMediaSession::~DesktopMediaSession() = default;

int DesktopMediaSession::subtypeForKey(int key)
{
    switch (key) {
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaPause:
        return TogglePlayPause;
    case Qt::Key_MediaNext:
        return NextTrack;
    case Qt::Key_MediaPrevious:
        return PreviousTrack;
    default:
        return 0;
    }
}

bool DesktopMediaSession::eventFilter(QObject *watched, QEvent *event)
{
    // A media key is taken at its first delivery (to the focus widget), so it is counted once and
    // types nothing.
    if (event->type() == QEvent::KeyPress && isReceivingRemoteControlEvents() && watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int subtype = subtypeForKey(key->key());
        // Holding a key down gives one command: its auto-repeat presses skip this branch and go on
        // to the widget.
        if (subtype != 0 && !key->isAutoRepeat()) {
            deliver(RemoteControlEventType, subtype);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace platform
