#pragma once

#include "platform/Palette.h"

#include <QColor>
#include <QSizeF>
#include <QString>

// Helpers the labels share: colour values of markup and the measured sizes of bundle pictures.
namespace richtext {

// "#" and exactly six hexadecimal digits (blanks around trimmed, any letter case), or one of the
// names red, green, blue, black, white, gray, lightGray, darkGray, yellow, orange, purple, brown,
// cyan, magenta, clear. Anything else: an invalid colour. Single quotes are removed first.
QColor colorFromMarkup(const QString &value);

// The grey of a touched label and of a link's highlight.
inline QColor touchGrey() { return ui::colors::richTextTouched; }

// The size of the bundle picture `name` in points; an invalid size when the bundle has none.
// Measured once per name.
QSizeF bundlePictureSize(const QString &name);

} // namespace richtext
