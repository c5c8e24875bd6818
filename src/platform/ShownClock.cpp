/*
 * Reads the system clock in UTC and shifts it by a fixed 28800 seconds.
 */
#include "platform/ShownClock.h"

namespace platform {

namespace {

constexpr int kShownOffsetSecs = 8 * 3600;

} // namespace

QTimeZone shownTimeZone() { return QTimeZone(kShownOffsetSecs); }

QDateTime shownNow() { return QDateTime::currentDateTimeUtc().toTimeZone(shownTimeZone()); }

} // namespace platform
