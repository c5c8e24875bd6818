#pragma once

// The quiz screens' colours, by name.
#include "platform/Palette.h"

namespace quiz::colors {

inline constexpr QColor text = ui::colors::white;         // question and option texts
inline constexpr QColor count(255, 236, 120);               // the countdown's digits
inline constexpr QColor popText(70, 52, 30);                // the pop-ups' lines
inline constexpr QColor popAccent(214, 64, 40);             // the fail line and the count
inline constexpr QColor cover(0, 0, 0, 90);                 // the cover over tools not in use

} // namespace quiz::colors
