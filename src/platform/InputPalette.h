#pragma once

// The colours of the text-entry views: the growing text field, the input bar, the face picker,
// the voice panel and the emulated phone keyboard. They follow Palette.h (same namespace, same
// habits) but stand in a header of their own, which only these views include.
#include "platform/Palette.h"

#include <QColor>

namespace ui {
namespace colors {

// The growing text field: placeholder and count in the placeholders' grey, the count in red
// beyond its limit, the gray border of a fixed box of several lines. The face picker's page dots
// keep the platform's light gray.
inline constexpr QColor growingTextLightGray(170, 170, 170);
inline constexpr QColor growingTextHint = placeholderText;
inline constexpr QColor growingTextOverLimit(204, 0, 0);
inline constexpr QColor growingTextBoxBorder(128, 128, 128);
// The input bar: its background, the border of its field and send button, the send button when it
// can send, the quick-phrase buttons at rest and pressed.
inline constexpr QColor inputBarBackground(244, 244, 246);
inline constexpr QColor inputBarBorder(204, 204, 204);
inline constexpr QColor inputBarSendSelected(88, 192, 235);
inline constexpr QColor quickPhrase(217, 217, 217);
inline constexpr QColor quickPhrasePressed(89, 189, 228, 128);
// The face picker's and the voice panel's background; the voice panel's ring and level bars.
inline constexpr QColor inputPanelBackground(240, 240, 242);
inline constexpr QColor recordRing(112, 172, 229);
inline constexpr QColor recordLevelLightBlue(150, 205, 240);
inline constexpr QColor recordLevelBlue(40, 140, 220);
inline constexpr QColor recordLevelGray(200, 200, 204);
inline constexpr QColor recordButtonRed(235, 70, 60);
// The emulated phone keyboard: its tray, keys and key letters.
inline constexpr QColor softKeyboardBackground(209, 213, 219);
inline constexpr QColor softKeyboardKey = white;
inline constexpr QColor softKeyboardFunctionKey(172, 179, 188);
inline constexpr QColor softKeyboardKeyText = black;

} // namespace colors
} // namespace ui
