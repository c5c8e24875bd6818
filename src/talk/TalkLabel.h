#pragma once

// The plain labels of the talk-show views: a frame, the system font of a size and a text colour.
#include "platform/Fonts.h"

#include <QLabel>

inline QLabel *makeTalkLabel(QWidget *parent, const QRect &frame, double size, const QColor &colour,
                             Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(parent);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, colour);
    l->setPalette(pal);
    l->setAlignment(align);
    return l;
}

// The same label with its colour written as a style rule, for labels inside views whose style
// sheet would otherwise paint their text (the rows and heads of the column pages, the grids).
inline QLabel *makeTalkRuledLabel(QWidget *parent, const QRect &frame, double size, const QColor &colour,
                                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    QLabel *l = makeTalkLabel(parent, frame, size, colour, align);
    ui::setTextColor(l, colour);
    return l;
}
