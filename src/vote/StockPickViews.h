#pragma once

// The small views the stock-pick vote's screens share: a plain-text label in the system font, and
// the row arrow that its lists show as accessory.
#include <QColor>

class QLabel;
class QWidget;

namespace stockpick {

// A label that shows its text as it is (no markup), in the system font of `size`, in `colour`;
// `tag` names it for the row views that look labels up by tag (0: none).
QLabel *plainLabel(QWidget *parent, int size, const QColor &colour, bool bold = false, int tag = 0);
// The grey arrow at a row's right end.
QLabel *rowArrow();

} // namespace stockpick
