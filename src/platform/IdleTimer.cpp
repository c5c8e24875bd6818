/*
 * Asks the desktop session over D-Bus to hold off its screen saver while the idle timer is
 * disabled. A changed flag goes from setIdleTimerDisabled() to the backend's apply(), which sends
 * Inhibit and keeps the cookie from the reply; release() hands that cookie back with UnInhibit.
 * The reply arrives later through the event loop, so the wanted state is kept apart from the
 * cookie and compared again when it comes.
 */
#include "platform/IdleTimer.h"

#include <QCoreApplication>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

namespace platform {
namespace {

const QString ScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString ScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// A function-local static, built on first use; the reference lets setShared() swap the pointer
// that shared() reads.
std::unique_ptr<IdleTimer> &installedIdleTimer()
{
    static std::unique_ptr<IdleTimer> timer;
    return timer;
}

bool screenSaverAnswers()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    return bus.interface()->isServiceRegistered(ScreenSaverService).value();
}

} // namespace

void IdleTimer::setIdleTimerDisabled(bool disabled)
{
    if (disabled == m_disabled)
        return;
    m_disabled = disabled;
    apply(disabled);
}

IdleTimer &IdleTimer::shared()
{
    std::unique_ptr<IdleTimer> &timer = installedIdleTimer();
    if (!timer)
        timer = std::make_unique<DesktopIdleTimer>();
    return *timer;
}

std::unique_ptr<IdleTimer> IdleTimer::setShared(std::unique_ptr<IdleTimer> timer)
{
    // The old backend is moved out before the slot is overwritten, so it reaches the caller alive
    // instead of being destroyed by the assignment.
    std::unique_ptr<IdleTimer> previous = std::move(installedIdleTimer());
    installedIdleTimer() = std::move(timer);
    return previous;
}

DesktopIdleTimer::~DesktopIdleTimer() { release(); }

void DesktopIdleTimer::apply(bool disabled)
{
    // Recorded before any early return, because the reply handler reads it. Disable, enable,
    // disable during one pending call sends a single Inhibit, and its cookie is kept since the
    // last wish was true.
    m_wanted = disabled;
    if (!disabled) {
        release();
        return;
    }
    if (m_cookie != 0 || m_pending || !screenSaverAnswers())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath, ScreenSaverService,
                                                       QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("a game is being played");
    // Asynchronous: a slow session bus never holds the game's main thread.
    m_pending = true;
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), m_context.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, m_context.get(), [this](QDBusPendingCallWatcher *w) {
        m_pending = false;
        const QDBusPendingReply<unsigned> reply = *w;
        w->deleteLater();
        // After an error the cookie stays 0, so a later change to disabled can ask again.
        if (reply.isError())
            return;
        m_cookie = reply.value();
        if (!m_wanted)
            release(); // enabled again while the answer was on its way
    });
}

void DesktopIdleTimer::release()
{
    if (m_cookie == 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(ScreenSaverService, ScreenSaverPath, ScreenSaverService,
                                                       QStringLiteral("UnInhibit"));
    call << m_cookie;
    // Cleared as the cookie is handed back, so a second release() sends nothing.
    m_cookie = 0;
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
}

} // namespace platform
