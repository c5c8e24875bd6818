/*
 * Checks that an idle timer's disabled flag reads back as it was last set, on a recording backend
 * installed as the shared timer and on a desktop one used directly.
 */
#include "platform/IdleTimer.h"

#include <gtest/gtest.h>

namespace {

TEST(IdleTimer, RecordsOnlyChangesAndRestoresThePreviousBackend)
{
    auto recording = std::make_unique<platform::RecordingIdleTimer>();
    // Taken before the move below, which leaves the unique_ptr empty. The recorder stays alive
    // while installed, so its list can be read up to the last line.
    platform::RecordingIdleTimer *seen = recording.get();
    std::unique_ptr<platform::IdleTimer> previous = platform::IdleTimer::setShared(std::move(recording));
    platform::IdleTimer &timer = platform::IdleTimer::shared();
    EXPECT_FALSE(timer.isIdleTimerDisabled());
    timer.setIdleTimerDisabled(true);
    timer.setIdleTimerDisabled(true); // no change: nothing more
    EXPECT_TRUE(timer.isIdleTimerDisabled());
    timer.setIdleTimerDisabled(false);
    EXPECT_EQ(seen->changes, QStringList({"disabled", "enabled"}));
    platform::IdleTimer::setShared(std::move(previous));
}

TEST(IdleTimer, TheDesktopBackendWithoutAScreenSaverKeepsTheFlag)
{
    // Where no session bus or screen saver answers, the flag is all there is.
    platform::DesktopIdleTimer desktop;
    desktop.setIdleTimerDisabled(true);
    EXPECT_TRUE(desktop.isIdleTimerDisabled());
    desktop.setIdleTimerDisabled(false);
    EXPECT_FALSE(desktop.isIdleTimerDisabled());
}

} // namespace
