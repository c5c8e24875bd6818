#pragma once

#include "platform/Palette.h"

#include <QLabel>

// The labels of the company-data forms: plain text (never markup) in the form's colours.
namespace f10form {

inline QLabel *label(QWidget *parent, const QRect &frame, int pixelSize, const QColor &color,
                     const QString &text = QString(), const QString &objectName = QString())
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = l->font();
    font.setPixelSize(pixelSize);
    l->setFont(font);
    QPalette pal = l->palette();
    // Inside a scroll area a label draws in the Text role: both roles carry the colour.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
        pal.setColor(role, color);
    l->setPalette(pal);
    if (!objectName.isEmpty())
        l->setObjectName(objectName);
    return l;
}

inline QLabel *caption(QWidget *parent, const QRect &frame, const QString &text)
{
    return label(parent, frame, 14, ui::colors::f10Caption, text);
}

inline QLabel *value(QWidget *parent, const QRect &frame, const QString &objectName)
{
    return label(parent, frame, 14, ui::colors::f10Title, QString(), objectName);
}

} // namespace f10form
