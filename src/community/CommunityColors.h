#pragma once

#include <QColor>

// The colours of the community's cards and lists (the dark stock page's are in
// stock/StockScreenColors.h).
namespace communitycolors {
inline constexpr QColor listSeparator(236, 236, 236);
inline constexpr QColor liked(235, 80, 70);              // the filled heart of a liked post
inline constexpr QColor shareCard(242, 242, 242);        // behind a shared item
inline constexpr QColor topBorder(158, 150, 142);        // around a top post
inline constexpr QColor topText(128, 128, 128);          // a top post's title and time
} // namespace communitycolors
