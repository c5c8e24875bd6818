#pragma once

#include "arena/GameClock.h"

#include <QPointer>

// The game's 5-second quote polling of one screen, on the game clock (a test's fake clock when one
// is installed). Starting it again first stops the running one, so there is never more than one;
// stopping a stopped timer does nothing; it stops when it goes. Main thread only.
class InvestorQuoteTimer {
public:
    static constexpr double Seconds = 5.0;

    InvestorQuoteTimer() = default;
    ~InvestorQuoteTimer() { stop(); }
    InvestorQuoteTimer(const InvestorQuoteTimer &) = delete;
    InvestorQuoteTimer &operator=(const InvestorQuoteTimer &) = delete;

    // Each tick calls `tick` on `owner`, as long as the owner lives.
    template <class Owner>
    void start(Owner *owner, void (Owner::*tick)())
    {
        stop();
        QPointer<Owner> guard(owner);
        m_id = GameClock::shared().startRepeating(Seconds, [guard, tick] {
            if (guard)
                (guard.data()->*tick)();
        });
    }
    void stop()
    {
        if (m_id)
            GameClock::shared().stop(m_id);
        m_id = 0;
    }
    bool isRunning() const { return m_id && GameClock::shared().isActive(m_id); }

private:
    GameClock::Id m_id = 0;
};
