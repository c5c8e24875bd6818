#pragma once

// The market vote's colours and the frame its screens start from.
#include "platform/Palette.h"

#include <QColor>

namespace vote::colors {

// The ratio bar's two parts: rise on the left, drop on the right. They colour "看涨" and "看跌" too,
// the green dark enough to read on the page and the cards (5:1).
inline constexpr QColor riseBar = ui::colors::rgbF(0.76f, 0.0f, 0.0f);
inline constexpr QColor dropBar = ui::colors::rgbF(0.12f, 0.47f, 0.0f);
inline constexpr QColor page(246, 242, 238);
inline constexpr QColor tipsText(90, 70, 60);
inline constexpr QColor card(255, 255, 255);
inline constexpr QColor cardEdge(226, 218, 210);
inline constexpr QColor countText(85, 85, 85);
// A view's counts: the up count of the day's three most supported views in red. Both dark enough
// to read in their small size on the pale bubbles (over 6:1 on the pink one), as the send time.
inline constexpr QColor countRed(190, 0, 0);
inline constexpr QColor countGrey(85, 85, 85);
inline constexpr QColor caption = ui::colors::textSecondary;
inline constexpr QColor actionKey(200, 60, 40);
inline constexpr QColor actionKeyDisabled(210, 190, 185);
inline constexpr QColor secondaryKey(255, 255, 255);
inline constexpr QColor panelShade(0, 0, 0, 110);
inline constexpr QColor panelSheet(250, 250, 250);
inline constexpr QColor panelBar(236, 236, 236);

} // namespace vote::colors
