#pragma once

// The colours of the own-profile editor, the signature editor and the profession picker (the
// program's shared colours are in platform/Palette.h).
#include <QColor>

namespace profilecolors {

inline constexpr QColor separator(221, 221, 221);
// The save button's title: white while there are changes to save, grey without.
inline constexpr QColor saveChanged(255, 255, 255);
inline constexpr QColor saveUnchanged(188, 188, 188);
inline constexpr QColor valueText(102, 102, 102); // readable on the white rows (5.7:1)
inline constexpr QColor titleText(51, 51, 51);
inline constexpr QColor listBackground(239, 239, 244);
// The profession groups: grey names, a grey line under each at 0.2.
inline constexpr QColor groupText(102, 102, 102);
inline constexpr QColor groupLine(128, 128, 128, 51);
// The mask under the place and date pickers (faded to 0.5 when they show).
inline constexpr QColor sheetMask(0, 0, 0);

} // namespace profilecolors
