#pragma once

#include <QColor>

// The composers' own colours, beside the shared palette: the grey of the bar above the keyboard
// (also the picture panel's and the shared card's ground) and the bar's top line.
namespace ui::colors {

inline constexpr QColor composerAccessory(242, 242, 242);
inline constexpr QColor composerAccessoryLine(179, 179, 179);

} // namespace ui::colors
