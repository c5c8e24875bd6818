/*
 * Paints a key entirely by itself, without the style's button drawing: first the picture over the
 * whole frame, then the icon, then the title, each skipped when absent.
 */
#include "arena/ArenaPictureButton.h"

#include "platform/Bundle.h"

#include <QPainter>

ArenaPictureButton::ArenaPictureButton(QWidget *parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void ArenaPictureButton::setPicture(const QString &name)
{
    m_picture = name;
    setProperty("picture", name);
    update();
}

void ArenaPictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The opacity stays set for everything painted below, icon and title included; disabled wins
    // over pressed.
    if (!isEnabled())
        p.setOpacity(0.5);
    else if (isDown())
        p.setOpacity(0.8);
    if (!m_picture.isEmpty())
        p.drawPixmap(rect(), platform::Bundle::image(m_picture, size()));
    if (!icon().isNull()) {
        const QSize s = iconSize();
        // With a title the icon moves up to 2 from the top, and the title is centred in the area
        // below the icon's height.
        const int y = text().isEmpty() ? (height() - s.height()) / 2 : 2;
        p.drawPixmap(QRect((width() - s.width()) / 2, y, s.width(), s.height()), icon().pixmap(s));
    }
    if (!text().isEmpty()) {
        p.setPen(palette().color(QPalette::ButtonText));
        p.setFont(font());
        const QRect area = icon().isNull() ? rect() : rect().adjusted(0, iconSize().height(), 0, 0);
        p.drawText(area, Qt::AlignCenter, text());
    }
}
