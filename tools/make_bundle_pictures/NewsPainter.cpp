/*
 * Paints the news and rumours pictures from plain shapes and returns them with their file names.
 * Each helper makes its own image and painter, so no state passes between them and their order is
 * free. Selected and unselected variants come from the same helper, called with another flag or
 * colour. Sizes and coordinates are in pixels, so a picture with "@2x" in its name has twice its
 * size in points.
 */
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
    // A 2-pixel pen is centred on its path, so insetting the rectangle by 1 puts the whole border
    // inside the image.
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
    // The glyph scales with the shorter side and is 1.3 times as wide as high: a 150 x 120 card
    // gives side 60 and a 78 x 60 glyph at (36, 30), a 610 x 320 card a 208 x 160 glyph at (201,
    // 80).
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

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A bottom tab of the rumours (160 x 50 points at 2x): dark, the selected one lighter with a blue
// line along its top.
QImage tab(bool selected)
{
    QImage img(320, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(selected ? QColor(58, 64, 76) : QColor(40, 44, 52));
    QPainter p(&img);
    if (selected)
        p.fillRect(QRect(0, 0, 320, 6), QColor(89, 184, 228));
    else
        p.fillRect(QRect(0, 0, 320, 2), QColor(70, 76, 88));
    // The separator takes the last two columns and is painted after the top line, so it cuts that
    // line at the right edge.
    p.fillRect(QRect(318, 0, 2, 100), QColor(30, 33, 40));
    return img;
}

// The market tab's icon (28 x 28 points at 2x): a speech bubble with three dots.
QImage marketIcon(const QColor &c)
{
    QImage img = canvas(56, 56);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(4, 6, 48, 34), 10, 10);
    QPainterPath tail;
    // The tail begins 2 pixels above the bubble's lower edge at y = 40, so the two shapes overlap
    // and join without a gap.
    tail.moveTo(14, 38);
    tail.lineTo(10, 52);
    tail.lineTo(26, 38);
    tail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(bubble.united(tail));
    // This is the background of an unselected tab, so the dots look like holes there; change both
    // colours together.
    p.setBrush(QColor(40, 44, 52));
    for (int k = 0; k < 3; ++k)
        p.drawEllipse(QPointF(16 + k * 12, 23), 4, 4);
    return img;
}

// The mine tab's icon: a head and shoulders.
QImage mineIcon(const QColor &c)
{
    QImage img = canvas(56, 56);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(28, 18), 11, 11);
    QPainterPath body;
    body.moveTo(6, 52);
    // The shoulders' curve peaks at y = 37 (a quarter of 52 plus three quarters of 32), 8 pixels
    // below the head, which ends at 29.
    body.cubicTo(8, 32, 48, 32, 50, 52);
    body.closeSubpath();
    p.drawPath(body);
    return img;
}

// The operate menu's icons (20 x 20 points at 2x): a pen for posting, a question mark for asking.
QImage issueIcon()
{
    QImage img = canvas(40, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 30), QPointF(30, 10));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(6, 36), QPointF(34, 36));
    return img;
}

QImage inquireIcon()
{
    QImage img = canvas(40, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3));
    p.drawEllipse(QRectF(3, 3, 34, 34));
    // No family is named, so the question mark uses the application's default font and its shape
    // can vary between machines.
    QFont f;
    f.setPixelSize(24);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(3, 3, 34, 34), Qt::AlignCenter, QStringLiteral("?"));
    return img;
}

} // namespace

QList<std::pair<QString, QImage>> NewsPainter::all()
{
    // The same blue is written out again in tab() for the selected tab's top line, so a new shade
    // has to be set in both places.
    const QColor blue(89, 184, 228);
    const QColor white(255, 255, 255);
    return {{QStringLiteral("hotspot_article_defult_pic@2x.png"), card(150, 120)},
            {QStringLiteral("hotspot_article_defult_img.png"), card(610, 320)},
            {QStringLiteral("GV_model_buttom_selected@2x.png"), tab(true)},
            {QStringLiteral("GV_model_buttom@2x.png"), tab(false)},
            {QStringLiteral("GV_model_grapevine_market_blue@2x.png"), marketIcon(blue)},
            {QStringLiteral("GV_model_grapevine_market@2x.png"), marketIcon(white)},
            {QStringLiteral("GV_model_grapevine_index_blue@2x.png"), mineIcon(blue)},
            {QStringLiteral("GV_model_grapevine_index@2x.png"), mineIcon(white)},
            {QStringLiteral("GV_model_issue@2x.png"), issueIcon()},
            {QStringLiteral("GV_model_inquire@2x.png"), inquireIcon()}};
}
