#pragma once

// The colours of the stock PK's screens, by name.
#include <QColor>

namespace pk::colors {

// The pages behind the lists and forms.
inline constexpr QColor page(240, 240, 240);
inline constexpr QColor card(255, 255, 255);
inline constexpr QColor hairline(222, 222, 222);
// A contest row: its description, period, players and the status label's colour by status.
inline constexpr QColor rowTitle(40, 40, 40);
inline constexpr QColor rowMeta(140, 140, 140);
inline constexpr QColor rowParts(90, 90, 90);
inline constexpr QColor challenge(214, 70, 56);
inline constexpr QColor fighting(60, 110, 190);
inline constexpr QColor record(196, 140, 40);
// The form's labels and fields, and its red send key.
inline constexpr QColor formLabel(70, 70, 70);
inline constexpr QColor formField(30, 30, 30);
inline constexpr QColor formPlaceholder(170, 170, 170);
inline constexpr QColor sendKey(214, 70, 56);
inline constexpr QColor sendKeyPressed(180, 50, 40);
// The entry page.
inline constexpr QColor entryPage(36, 40, 52);
inline constexpr QColor entryText(255, 255, 255);

} // namespace pk::colors
