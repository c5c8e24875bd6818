#pragma once

// The delayed steps of the market-vote screens (the entry screen's welcome time, its delayed back
// after a failure) go through this small clock, so that a test can move time itself instead of
// waiting. A step runs only while its context object lives: a screen that is gone is never called.
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class VoteTimers {
public:
    virtual ~VoteTimers() = default;
    // Runs `step` after `ms` milliseconds unless `context` was destroyed by then.
    virtual void after(int ms, QObject *context, std::function<void()> step)
    {
        QTimer::singleShot(ms, context, std::move(step));
    }

    static VoteTimers &shared() { return *instance(); }
    // Installs `timers` (null: the real clock again) and answers the previous one.
    static std::unique_ptr<VoteTimers> setShared(std::unique_ptr<VoteTimers> timers)
    {
        std::unique_ptr<VoteTimers> previous = std::move(instance());
        instance() = timers ? std::move(timers) : std::make_unique<VoteTimers>();
        return previous;
    }

private:
    static std::unique_ptr<VoteTimers> &instance()
    {
        static std::unique_ptr<VoteTimers> timers = std::make_unique<VoteTimers>();
        return timers;
    }
};
