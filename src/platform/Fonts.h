#pragma once

class QColor;
class QFont;
class QLabel;
class QWidget;

namespace ui {

// The program's face at `size` points (a point is a pixel of the phone-sized window), rounded to
// whole pixels and at least one; bold or regular.
QFont systemFont(double size, bool bold = false);

// Sets `label` in its own face at `pixelSize` pixels, or a pixel smaller at a time down to
// `leastPixelSize` while its text is wider than the label's contents: a name or a number that
// would be cut at the label's edge shows whole, smaller. The font is set only when it changes.
void fitTextToWidth(QLabel *label, int pixelSize, int leastPixelSize);

// The face the overlays (alerts, action and picker sheets, the progress box, toasts) set their
// texts in; their style sheets name it too.
inline constexpr char overlayFontFamily[] = "Noto Sans CJK SC";
// The application's font with the overlays' face before its own family, at `pixelSize` pixels,
// bold or regular.
QFont overlayFont(int pixelSize, bool bold = false);

// The colour a label's text draws in. Both text roles take it: a label inside an item view draws
// in Text rather than WindowText. Nothing happens for a null label.
void setTextColor(QWidget *label, const QColor &color);

} // namespace ui
