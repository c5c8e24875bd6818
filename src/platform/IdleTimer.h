#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

namespace platform {

// The device's idle timer: while it is disabled the screen neither dims nor locks (a game that
// is watched, not touched, for minutes). One flag for the whole application.
//
// Backends: the desktop one asks the session's screen saver (org.freedesktop.ScreenSaver on the
// session bus) to hold off while the flag is set, and does nothing more where no such service
// answers; the recording one keeps every change for tests. Main thread only.
class IdleTimer {
public:
    virtual ~IdleTimer() = default;

    bool isIdleTimerDisabled() const { return m_disabled; }
    // Setting the value it already has changes nothing.
    void setIdleTimerDisabled(bool disabled);

    // The process-wide idle timer (the desktop backend unless one was installed).
    static IdleTimer &shared();
    // Installs a backend (null: the desktop one again at the next shared()); answers the previous.
    static std::unique_ptr<IdleTimer> setShared(std::unique_ptr<IdleTimer> timer);

protected:
    virtual void apply(bool disabled) = 0;

private:
    bool m_disabled = false;
};

// Asks the session's screen saver to stay off while the flag is set.
class DesktopIdleTimer : public IdleTimer {
public:
    ~DesktopIdleTimer() override;

protected:
    void apply(bool disabled) override;

private:
    void release();
    // Owns the pending call, so that an answer after the backend is gone reaches nobody.
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    unsigned m_cookie = 0;
    bool m_pending = false;
    bool m_wanted = false;
};

// Records each change ("disabled" / "enabled").
class RecordingIdleTimer : public IdleTimer {
public:
    QStringList changes;

protected:
    void apply(bool disabled) override { changes << (disabled ? QStringLiteral("disabled") : QStringLiteral("enabled")); }
};

} // namespace platform
