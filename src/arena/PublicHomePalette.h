#pragma once

// The colours of the public arena's front door (home, sessions' rankings, board), by name.
#include "platform/Palette.h"

namespace arena::publiccolors {

inline constexpr QColor rankGround = ui::colors::black;  // the king list
inline constexpr QColor placardGround(26, 26, 26);        // the notices; also a chosen session
inline constexpr QColor rowSelected(64, 64, 64);          // a tapped row
// The notices' kind badges carry a white title: 5:1 on these.
inline constexpr QColor announcement(214, 36, 36);        // "公告"
inline constexpr QColor news(50, 125, 0);                 // "新闻"
inline constexpr QColor sessionGround(35, 37, 36);        // a session not chosen
inline constexpr QColor text(226, 228, 234);
inline constexpr QColor dimText(150, 154, 164);
inline constexpr QColor gold(250, 200, 40);
inline constexpr QColor panel(36, 40, 52);                // the notice panel
inline constexpr QColor line(52, 56, 68);

} // namespace arena::publiccolors
