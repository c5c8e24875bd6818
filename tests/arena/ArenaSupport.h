#pragma once

// What the arena's tests share: the sounds heard (in place of the root controller's player) and
// bar objects as the quote server sends them.
#include "arena/ArenaResources.h"
#include "arena/ArenaSound.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace arenatest {

// Records every cue for as long as it lives, then restores the previous sink.
class SoundLog {
public:
    SoundLog()
    {
        initArenaResources();
        m_previous = arena::setSoundSink([this](const QString &name) { names << name; });
    }
    ~SoundLog() { arena::setSoundSink(std::move(m_previous)); }
    SoundLog(const SoundLog &) = delete;
    SoundLog &operator=(const SoundLog &) = delete;
    int count(const QString &name) const { return int(names.count(name)); }
    QStringList names;

private:
    arena::SoundSink m_previous;
};

// A daily bar object of the quote server's JSON form.
inline QVariantMap barObject(qint64 date, double close, double yesterday)
{
    const double low = std::min(close, yesterday) * 0.99;
    const double high = std::max(close, yesterday) * 1.01;
    return {{"stockdate", date},   {"todayopen", yesterday}, {"maximum", high}, {"minimum", low},
            {"realprice", close},  {"yesterday", yesterday}, {"volume", 120000}, {"fullcode", "sz000002"}};
}

// The n-th weekday from 2024-03-01 on, as yyyyMMdd.
inline qint64 tradingDay(int n)
{
    QDate day(2024, 3, 1);
    int seen = -1;
    while (true) {
        if (day.dayOfWeek() <= 5 && ++seen == n)
            return day.toString(QStringLiteral("yyyyMMdd")).toLongLong();
        day = day.addDays(1);
    }
}

} // namespace arenatest

#include "arena/GameClock.h"
#include "platform/IdleTimer.h"

#include <QCoreApplication>

#include <cmath>
#include <map>

namespace arenatest {

// Game timers on a clock the test moves: advance() fires every timer that falls due, in order of
// time, each at its own moment (now() answers it during the call).
class FakeGameClock : public GameClock {
public:
    Id startRepeating(double seconds, std::function<void()> tick) override { return add(seconds, true, std::move(tick)); }
    Id singleShot(double seconds, std::function<void()> fire) override { return add(seconds, false, std::move(fire)); }
    void stop(Id id) override { m_timers.erase(id); }
    bool isActive(Id id) const override { return m_timers.count(id) > 0; }
    double now() const { return m_now; }

    // Moves time on by `seconds` (kept to the millisecond), firing what falls due.
    void advance(double seconds)
    {
        const qint64 end = m_ms + std::llround(seconds * 1000);
        while (true) {
            auto next = m_timers.end();
            for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
                if (it->second.due <= end && (next == m_timers.end() || it->second.due < next->second.due))
                    next = it;
            }
            if (next == m_timers.end())
                break;
            m_ms = next->second.due;
            m_now = m_ms / 1000.0;
            const Id id = next->first;
            const std::function<void()> fire = next->second.fire;
            if (next->second.repeating)
                next->second.due += next->second.period;
            else
                m_timers.erase(next);
            fire();
            QCoreApplication::processEvents();
            (void)id;
        }
        m_ms = end;
        m_now = m_ms / 1000.0;
    }

private:
    struct Timer {
        qint64 due = 0;
        qint64 period = 0;
        bool repeating = false;
        std::function<void()> fire;
    };
    Id add(double seconds, bool repeating, std::function<void()> fire)
    {
        const qint64 period = std::max<qint64>(1, std::llround(seconds * 1000));
        m_timers[++m_next] = {m_ms + period, period, repeating, std::move(fire)};
        return m_next;
    }
    std::map<Id, Timer> m_timers;
    Id m_next = 0;
    qint64 m_ms = 0;
    double m_now = 0;
};

// Installs a fake game clock and a recording idle timer for as long as it lives.
class FakeDevice {
public:
    FakeDevice()
    {
        auto fake = std::make_unique<FakeGameClock>();
        clock = fake.get();
        m_previousClock = GameClock::setShared(std::move(fake));
        auto idle = std::make_unique<platform::RecordingIdleTimer>();
        idleTimer = idle.get();
        m_previousIdle = platform::IdleTimer::setShared(std::move(idle));
    }
    ~FakeDevice()
    {
        GameClock::setShared(std::move(m_previousClock));
        platform::IdleTimer::setShared(std::move(m_previousIdle));
    }
    FakeDevice(const FakeDevice &) = delete;
    FakeDevice &operator=(const FakeDevice &) = delete;
    FakeGameClock *clock = nullptr;
    platform::RecordingIdleTimer *idleTimer = nullptr;

private:
    std::unique_ptr<GameClock> m_previousClock;
    std::unique_ptr<platform::IdleTimer> m_previousIdle;
};

} // namespace arenatest
