#include "NewsPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A light grey card with a picture glyph (a sun over two hills) in its middle.
QImage card(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(238, 238, 238));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(210, 210, 210), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    const qreal side = std::min(w, h) * 0.5;
    const QRectF glyph(w / 2.0 - side * 0.65, h / 2.0 - side / 2, side * 1.3, side);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 200));
    p.drawEllipse(QPointF(glyph.left() + glyph.width() * 0.72, glyph.top() + glyph.height() * 0.25), side * 0.12, side * 0.12);
    QPainterPath hills;
    hills.moveTo(glyph.bottomLeft());
    hills.lineTo(glyph.left() + glyph.width() * 0.35, glyph.top() + glyph.height() * 0.35);
    hills.lineTo(glyph.left() + glyph.width() * 0.6, glyph.top() + glyph.height() * 0.7);
    hills.lineTo(glyph.left() + glyph.width() * 0.75, glyph.top() + glyph.height() * 0.55);
    hills.lineTo(glyph.bottomRight());
    hills.closeSubpath();
    p.drawPath(hills);
    p.end();
    return img;
}

} // namespace

QList<std::pair<QString, QImage>> NewsPainter::all()
{
    return {{QStringLiteral("hotspot_article_defult_pic@2x.png"), card(150, 120)},
            {QStringLiteral("hotspot_article_defult_img.png"), card(610, 320)}};
}
