#include "platform/Fonts.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

QFont systemFont(double size, bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setBold(bold);
    return font;
}

void fitTextToWidth(QLabel *label, int pixelSize, int leastPixelSize)
{
    QFont font = label->font();
    font.setPixelSize(std::max(1, pixelSize));
    const int room = label->contentsRect().width();
    while (font.pixelSize() > std::max(1, leastPixelSize) && QFontMetrics(font).horizontalAdvance(label->text()) > room)
        font.setPixelSize(font.pixelSize() - 1);
    if (font != label->font())
        label->setFont(font);
}

QFont overlayFont(int pixelSize, bool bold)
{
    QFont font = QApplication::font();
    font.setFamilies({QString::fromLatin1(overlayFontFamily), font.family()});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void setTextColor(QWidget *label, const QColor &color)
{
    if (!label)
        return;
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    // A label draws in the text role that goes with its parent's ground: ButtonText inside a
    // button (a card that is a button, a stock line that can be tapped).
    pal.setColor(QPalette::ButtonText, color);
    label->setPalette(pal);
}

} // namespace ui
