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

// The same label with its colour also as the text colour, for labels that would otherwise write in
// another: inside views whose style sheet paints their text (the rows and heads of the column pages,
// the grids) or inside a scroll view, whose ground is the base and whose labels write with the text
// colour.
inline QLabel *makeTalkRuledLabel(QWidget *parent, const QRect &frame, double size, const QColor &colour,
                                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    QLabel *l = makeTalkLabel(parent, frame, size, colour, align);
    ui::setTextColor(l, colour);
    return l;
}
