/*
 * Keeps one process-wide clock, made from Qt timers on first use unless another was installed, and
 * hands out number ids for its timers. Both kinds of timer come from start, which files each
 * QTimer under its id until stop takes it out.
 */
#include "arena/GameClock.h"

#include <QTimer>

#include <cmath>

namespace {

std::unique_ptr<GameClock> &installedClock()
{
    static std::unique_ptr<GameClock> clock;
    return clock;
}

} // namespace

GameClock &GameClock::shared()
{
    std::unique_ptr<GameClock> &clock = installedClock();
    if (!clock)
        clock = std::make_unique<QtGameClock>();
    return *clock;
}

std::unique_ptr<GameClock> GameClock::setShared(std::unique_ptr<GameClock> clock)
{
    // Ownership passes to the caller; a null clock makes the next call of shared build a Qt one.
    std::unique_ptr<GameClock> previous = std::move(installedClock());
    installedClock() = std::move(clock);
    return previous;
}

QtGameClock::QtGameClock() = default;

QtGameClock::~QtGameClock() = default; // the timers are children of m_owner

GameClock::Id QtGameClock::start(double seconds, bool repeating, std::function<void()> fire)
{
    auto *timer = new QTimer(&m_owner);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(!repeating);
    // Rounded to whole milliseconds, 0.25 s to 250; a negative time counts as 0.
    timer->setInterval(std::max(0, int(std::lround(seconds * 1000))));
    const Id id = ++m_next;
    m_timers.insert(id, timer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, repeating, fire = std::move(fire)] {
        const auto call = fire; // the timer may be stopped (and freed) by its own callback
        // Forgotten before the callback runs, so inside it the id is already inactive.
        if (!repeating)
            stop(id);
        call();
    });
    timer->start();
    return id;
}

GameClock::Id QtGameClock::startRepeating(double seconds, std::function<void()> tick)
{
    return start(seconds, true, std::move(tick));
}

GameClock::Id QtGameClock::singleShot(double seconds, std::function<void()> fire)
{
    return start(seconds, false, std::move(fire));
}

void QtGameClock::stop(Id id)
{
    QTimer *timer = m_timers.take(id);
    if (!timer)
        return;
    timer->stop();
    // stop may run inside this timer's own timeout signal, so the timer cannot be deleted at once.
    timer->deleteLater();
}

bool QtGameClock::isActive(Id id) const
{
    const QTimer *timer = m_timers.value(id);
    return timer && timer->isActive();
}
