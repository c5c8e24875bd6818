/*
 * Turns the stored login into the name of the next screen, with no side effects. A marker of 0
 * leads on only if account and secret are both present; a marker of 1 goes to the watch-list step
 * without that check.
 */
#include "account/WelcomeRouting.h"

namespace welcome {

namespace {

bool isComplete(const RouteInput &stored)
{
    return !stored.account.isEmpty() && stored.hasSecret;
}

// Where a stored login leads when it is not a finished one.
QString unfinishedRoute(const RouteInput &stored)
{
    return stored.hasUser && stored.rawMarker == 1 ? AddMyStockScreen : LoginIndexScreen;
}

} // namespace

Route startRoute(const RouteInput &stored, const QString &friendImpressionFlag)
{
    if (stored.hasUser && stored.rawMarker == 0) {
        if (!isComplete(stored))
            return {LoginIndexScreen, false};
        // The flag is tested only for emptiness; both outcomes still ask for the background login.
        return {friendImpressionFlag.isEmpty() ? IntroductionScreen : HomeScreen, true};
    }
    return {unfinishedRoute(stored), false};
}

QString signedInLateRoute(const RouteInput &stored)
{
    if (stored.hasUser && stored.rawMarker == 0)
        return isComplete(stored) ? QString() : LoginIndexScreen;
    return unfinishedRoute(stored);
}

QString firstLoginLateRoute(const RouteInput &stored)
{
    return stored.hasUser && stored.rawMarker == 1 ? AddMyStockScreen : QString();
}

} // namespace welcome
