#pragma once

#include "platform/Fonts.h"
#include "platform/View.h"

#include <QLabel>

namespace friends {

// A label of a friend row: found again by its tag, plain text (names and signatures come from
// other users), in the system font of that size and that colour, at its frame.
inline QLabel *taggedPlainLabel(QWidget *parent, int tag, qreal fontSize, const QColor &colour, const QRect &frame)
{
    auto *label = new QLabel(parent);
    ui::setTag(label, tag);
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::systemFont(fontSize));
    ui::setTextColor(label, colour);
    label->setGeometry(frame);
    return label;
}

} // namespace friends
