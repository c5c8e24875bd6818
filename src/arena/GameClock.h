#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>

class QTimer;

// The timers of a game room: the bar timer, the progress timer, the countdown's phases and the
// pause after a failed upload. Behind an interface so that a test can run three minutes of a game
// in a moment and know exactly which tick came when. Main thread only.
class GameClock {
public:
    using Id = int;
    virtual ~GameClock() = default;

    // A timer firing every `seconds` until stopped; ids are never 0.
    virtual Id startRepeating(double seconds, std::function<void()> tick) = 0;
    // A timer firing once after `seconds`.
    virtual Id singleShot(double seconds, std::function<void()> fire) = 0;
    // Stops the timer (an id of a timer that ended, or 0, is ignored).
    virtual void stop(Id id) = 0;
    virtual bool isActive(Id id) const = 0;

    // The process-wide clock (Qt timers unless one was installed).
    static GameClock &shared();
    // Installs a clock (null: Qt timers again); answers the previous one.
    static std::unique_ptr<GameClock> setShared(std::unique_ptr<GameClock> clock);
};

// Qt's timers, precise to the millisecond.
class QtGameClock : public GameClock {
public:
    QtGameClock();
    ~QtGameClock() override;
    Id startRepeating(double seconds, std::function<void()> tick) override;
    Id singleShot(double seconds, std::function<void()> fire) override;
    void stop(Id id) override;
    bool isActive(Id id) const override;

private:
    Id start(double seconds, bool repeating, std::function<void()> fire);
    QObject m_owner;
    QHash<Id, QTimer *> m_timers;
    Id m_next = 0;
};
