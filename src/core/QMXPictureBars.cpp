/*
 * Paints one bundle picture across a whole widget; the derived bars differ only in the picture
 * name they hand to the shared base, whose paintEvent looks the picture up at each repaint.
 */
#include "core/QMXPictureBars.h"

#include "platform/Bundle.h"

#include <QPaintEvent>
#include <QPainter>

QMXPictureBar::QMXPictureBar(const QString &imageName, QWidget *parent) : QWidget(parent), m_imageName(imageName) {}

void QMXPictureBar::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setClipRect(event->rect());
    // The picture is requested for the current size, and drawing into rect() stretches whatever
    // comes back over the whole bar.
    p.drawPixmap(rect(), platform::Bundle::image(m_imageName, size()));
}

QMXQuotationTitleBar::QMXQuotationTitleBar(QWidget *parent)
    : QMXPictureBar(QStringLiteral("quotation_titlebar_bg"), parent)
{
}

QMXQuotationBottomBar::QMXQuotationBottomBar(QWidget *parent)
    : QMXPictureBar(QStringLiteral("quotation_titlebar_bg"), parent)
{
}

QMXQuotationToolbar::QMXQuotationToolbar(QWidget *parent)
    : QMXPictureBar(QStringLiteral("quotation_titlebar_bg"), parent)
{
}

QMXCommonNavBar::QMXCommonNavBar(QWidget *parent) : QMXPictureBar(QStringLiteral("light_gray_nav_bar@2x.png"), parent)
{
}

QMXCommonTabBar::QMXCommonTabBar(QWidget *parent)
    : QMXPictureBar(QStringLiteral("quotation_titlebar_bg@2x.png"), parent)
{
}
