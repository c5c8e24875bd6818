#pragma once

// The friend screens' colours, by name.
#include "platform/Palette.h"

namespace friends::colors {

// The request row's keys: white on the green accept key, dark grey (0.2) on the light add key.
inline constexpr QColor acceptKeyText = ui::colors::white;
inline constexpr QColor addKeyText = ui::colors::rgbF(0.2f, 0.2f, 0.2f);
inline constexpr QColor statusText = ui::colors::textSecondary;

} // namespace friends::colors
