/*
 * Builds plain-text labels and paints the rounded panel behind the feature's content from the
 * insets and radius given at construction.
 */
#include "pk/TeamPkViews.h"

#include "pk/PkPalette.h"

#include "platform/Fonts.h"
#include "platform/View.h"

#include <QLabel>
#include <QPainter>

QLabel *teampkviews::label(QWidget *parent, int tag, const QRect &frame, int size, const QColor &colour, bool bold,
                           Qt::Alignment align)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setFont(ui::systemFont(size, bold));
    l->setAlignment(align);
    ui::setTextColor(l, colour);
    if (tag)
        ui::setTag(l, tag);
    return l;
}

teampkviews::Panel::Panel(QWidget *parent, int insetX, int insetY, qreal radius)
    : QWidget(parent), m_insetX(insetX), m_insetY(insetY), m_radius(radius)
{
}

void teampkviews::Panel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(pk::colors::teamPanelLine);
    p.setBrush(pk::colors::teamPanel);
    // The extra half pixel centres the one-pixel edge on whole pixels. With insets 4 and 3, a 100
    // by 50 widget gets a 91 by 43 rectangle starting at (4.5, 3.5).
    p.drawRoundedRect(QRectF(rect()).adjusted(m_insetX + 0.5, m_insetY + 0.5, -m_insetX - 0.5, -m_insetY - 0.5), m_radius,
                      m_radius);
}
