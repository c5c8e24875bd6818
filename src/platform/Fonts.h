#pragma once

class QColor;
class QFont;
class QWidget;

namespace ui {

// The program's face at `size` points (a point is a pixel of the phone-sized window), rounded to
// whole pixels and at least one; bold or regular.
QFont systemFont(double size, bool bold = false);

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
