#pragma once

// The stock-pick vote's colours.
#include <QColor>

namespace stockpick::colors {

inline constexpr QColor tabBar(238, 238, 238);
inline constexpr QColor tabText(188, 188, 188);
inline constexpr QColor tabSelected(89, 184, 228);
inline constexpr QColor separator(238, 238, 238);
inline constexpr QColor rowText(53, 53, 53);
inline constexpr QColor rowMeta(150, 150, 150);
inline constexpr QColor rowTitle(30, 30, 30);
inline constexpr QColor count(89, 184, 228);
inline constexpr QColor notVoted(232, 76, 61);
inline constexpr QColor names(83, 83, 83);
inline constexpr QColor page(246, 246, 246);
inline constexpr QColor field(255, 255, 255);
inline constexpr QColor fieldEdge(220, 220, 220);

} // namespace stockpick::colors
