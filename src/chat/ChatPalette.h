#pragma once

// The chat screens' colours, by name.
#include "platform/Palette.h"

namespace chat::colors {

inline constexpr QColor background(250, 249, 247);     // behind the conversation's rows
inline constexpr QColor timeBackground(247, 247, 247); // the time stamp's label over its line
inline constexpr QColor timeLine(218, 218, 218);
inline constexpr QColor timeText(150, 150, 150);
inline constexpr QColor text(34, 34, 34);      // others' message texts and card titles
inline constexpr QColor ownText(255, 255, 255); // the user's own texts, on the blue bubble
inline constexpr QColor cardDescription(120, 120, 120);
inline constexpr QColor ownLink(0, 255, 246);    // links in the user's own messages
inline constexpr QColor otherLink(64, 181, 255); // links in others' messages

} // namespace chat::colors
