#pragma once

// The arena screens' colours, by name.
#include "platform/Palette.h"

namespace arena::colors {

inline constexpr QColor room(24, 26, 34);       // the game room's ground, around the chart
inline constexpr QColor bar(34, 38, 50);        // the top and bottom bars
inline constexpr QColor slot(44, 49, 64);       // a friend's slot
inline constexpr QColor longGround(164, 0, 0);  // "多"
inline constexpr QColor shortGround(20, 130, 40); // "空", white on it
inline constexpr QColor flatGround(188, 188, 188); // "没有仓位" on the dark bars
inline constexpr QColor flatTag(112, 112, 112);   // behind a white "平"
inline constexpr QColor longText(246, 92, 80);  // "全仓做多", a best score: 4.7:1 on the bars, 5.4:1 on the room
inline constexpr QColor shortText(32, 174, 56); // "全仓做空"
inline constexpr QColor name(220, 224, 232);
inline constexpr QColor panel(250, 250, 250);   // the end panel
inline constexpr QColor panelText(60, 60, 60);
inline constexpr QColor dim = ui::colors::black;

} // namespace arena::colors
