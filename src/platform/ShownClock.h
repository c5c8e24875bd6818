#pragma once

#include <QDateTime>
#include <QTimeZone>

// The one clock every time the program shows is read on: China's wall clock (UTC+8 all year, no
// daylight saving). The operator's servers and the exchanges keep it, so the stamps of chats and
// lists, the "today" they are measured against, the market's hours and the status bar's clock all
// read the same digits, whatever zone the computer keeps (a desktop in New York would otherwise
// show a status bar 13 hours away from the chat's "今天 13:58").
//
// A fixed UTC offset, which needs no zone database. core/ChinaTime.h builds its readings and
// texts on this zone.
namespace platform {

QTimeZone shownTimeZone();
// Now, as an instant in the shown zone: its date() and time() are China's wall clock.
QDateTime shownNow();

} // namespace platform
