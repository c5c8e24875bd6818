/*
 * Paints the picture editor's stamps, speech bubbles, selection mark and tool icons, and lists
 * them with their file names. Stamps are drawn directly in pixels, while the other helpers scale
 * the painter by 2 and then work in points. Bubbles and tool icons are produced in loops, where
 * the array position decides both the file name and the picture. The name list is taken from the
 * painted list, so the two cannot drift apart.
 */
#include "PaintPainter.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cmath>

namespace {

const QColor kStampRed(235, 50, 45);
const QColor kStampOutline(255, 255, 255, 220);
const QColor kWarningYellow(255, 204, 0);
const QColor kToolGlyph(85, 85, 85);

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// ---- stamps, in pixels (shown at pixels / 1.8) ----

QImage lineStamp()
{
    QImage image = blank(150, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The white pass must come first: it is 12 wide and the red one 7, so 2.5 pixels of white stay
    // visible around the line. Its round caps reach 6 pixels past the ends, which is why the line
    // starts at 12.
    p.setPen(QPen(kStampOutline, 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(138, 12));
    p.setPen(QPen(kStampRed, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 12), QPointF(138, 12));
    return image;
}

QImage pointStamp()
{
    QImage image = blank(40, 40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is centred on the radius of 16, so it covers 14 to 18 and leaves 2 pixels to the
    // image's edge.
    p.setPen(QPen(kStampOutline, 4));
    p.setBrush(kStampRed);
    p.drawEllipse(QPointF(20, 20), 16, 16);
    return image;
}

QImage twoWayStamp()
{
    QImage image = blank(160, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    // The outline runs clockwise from the left tip and is symmetric about y = 24: the heads span 4
    // to 44, the shaft 16 to 32.
    arrow.moveTo(4, 24);
    arrow.lineTo(34, 4);
    arrow.lineTo(34, 16);
    arrow.lineTo(126, 16);
    arrow.lineTo(126, 4);
    arrow.lineTo(156, 24);
    arrow.lineTo(126, 44);
    arrow.lineTo(126, 32);
    arrow.lineTo(34, 32);
    arrow.lineTo(34, 44);
    arrow.closeSubpath();
    p.setPen(QPen(kStampOutline, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kStampRed);
    p.drawPath(arrow);
    return image;
}

QImage roundStamp()
{
    QImage image = blank(120, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // As with the line, the wide white ring goes under the red one and shows 2.5 pixels both
    // inside and outside it. It reaches 58.5 from the centre, within the 60 available; the middle
    // stays transparent.
    p.setPen(QPen(kStampOutline, 13));
    p.drawEllipse(QPointF(60, 60), 52, 52);
    p.setPen(QPen(kStampRed, 8));
    p.drawEllipse(QPointF(60, 60), 52, 52);
    return image;
}

QImage warningStamp()
{
    QImage image = blank(100, 90);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(50, 6);
    triangle.lineTo(95, 84);
    triangle.lineTo(5, 84);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kWarningYellow);
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(QRectF(45, 30, 10, 32), 4, 4);
    p.drawEllipse(QPointF(50, 72), 6, 6);
    return image;
}

// ---- bubbles: 60 x 40 points at scale 2 ----

struct BubbleStyle {
    QColor fill;
    QColor border;
    int kind; // 0 rounded with a tail, 1 a thought bubble, 2 square corners
};

QImage bubble(const BubbleStyle &style)
{
    QImage image = blank(120, 80);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    // The body ends at y = 29.5 of 40 points, leaving room below for the tail or the thought dots.
    const QRectF body(1.5, 1.5, 57, 28);
    p.setPen(QPen(style.border, 1.5));
    p.setBrush(style.fill);
    if (style.kind == 1) {
        // A radius of 14 is half the body's height of 28, so the ends are full half circles. This
        // kind returns early because its two dots stay separate from the body.
        p.drawRoundedRect(body, 14, 14);
        p.drawEllipse(QPointF(12, 33.5), 3.5, 3.5);
        p.drawEllipse(QPointF(7, 37.5), 2, 2);
        return image;
    }
    QPainterPath path;
    // Kind 2 still gets a small radius of 3, and a kind other than 1 or 2 gets 10.
    const double r = style.kind == 2 ? 3 : 10;
    path.addRoundedRect(body, r, r);
    QPainterPath tail;
    // The tail spans x = 6 to 18 and y = 28 to 38.5, inside the bottom-left cap of 21 x 15 points,
    // so stretching the bubble does not distort it. Its top overlaps the body by 1.5, and the
    // union removes the border between them.
    tail.moveTo(8, 28);
    tail.lineTo(6, 38.5);
    tail.lineTo(18, 28);
    tail.closeSubpath();
    path = path.united(tail);
    p.drawPath(path.simplified());
    return image;
}

// ---- the selection mark and the tool icons, at scale 2 ----

QImage selectionMark()
{
    QImage image = blank(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    p.setPen(Qt::NoPen);
    // The disc is translucent, so the colour under it still shows around the white tick.
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(QPointF(12, 12), 10, 10);
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {{7, 12.5}, {10.5, 16}, {17, 8.5}};
    p.drawPolyline(tick, 3);
    return image;
}

QImage toolIcon(int which)
{
    QImage image = blank(44, 44);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    QPen pen(kToolGlyph, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The case numbers follow the order of `tools` in all(). A number outside 0 to 3 draws the
    // bin, so a new tool needs its own case.
    switch (which) {
    case 0: { // brush: a pen nib over a wave
        QPainterPath pencil;
        pencil.moveTo(15, 3);
        pencil.lineTo(19, 7);
        pencil.lineTo(9, 17);
        pencil.lineTo(4.5, 18);
        pencil.lineTo(5.5, 13.5);
        pencil.closeSubpath();
        p.drawPath(pencil);
        // Parallel to the pencil's upper end, this line marks off its cap.
        p.drawLine(QPointF(12.5, 5.5), QPointF(16.5, 9.5));
        break;
    }
    case 1: // stamps: a ring and a dot
        p.drawEllipse(QPointF(11, 11), 8, 8);
        // The brush is set after the ring is drawn, so the ring stays hollow and the dot is
        // filled.
        p.setBrush(kToolGlyph);
        p.drawEllipse(QPointF(11, 11), 2.5, 2.5);
        break;
    case 2: { // text: a speech bubble with a T
        QPainterPath b;
        b.addRoundedRect(QRectF(2.5, 3, 17, 12.5), 3, 3);
        p.drawPath(b);
        p.drawLine(QPointF(6, 15.5), QPointF(5, 19.5));
        p.drawLine(QPointF(5, 19.5), QPointF(10, 15.5));
        p.drawLine(QPointF(7.5, 6.5), QPointF(14.5, 6.5));
        p.drawLine(QPointF(11, 6.5), QPointF(11, 12.5));
        break;
    }
    case 3: { // undo: a turning arrow
        QPainterPath arc;
        // The arc starts at (6, 8), the corner where the two strokes of the arrowhead meet; move
        // all three together.
        arc.moveTo(6, 8);
        arc.cubicTo(10, 4, 19, 5, 18.5, 12);
        arc.cubicTo(18, 18, 11, 19, 8, 16.5);
        p.drawPath(arc);
        p.drawLine(QPointF(6, 8), QPointF(6, 3.5));
        p.drawLine(QPointF(6, 8), QPointF(10.5, 8.5));
        break;
    }
    default: // clear: a bin
        p.drawLine(QPointF(4, 6), QPointF(18, 6));
        p.drawLine(QPointF(9, 6), QPointF(9.5, 3.5));
        p.drawLine(QPointF(9.5, 3.5), QPointF(12.5, 3.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(13, 6));
        p.drawRoundedRect(QRectF(5.5, 6, 11, 13), 1.5, 1.5);
        p.drawLine(QPointF(9, 9), QPointF(9, 16));
        p.drawLine(QPointF(13, 9), QPointF(13, 16));
        break;
    }
    return image;
}

} // namespace

QList<std::pair<QString, QImage>> PaintPainter::all()
{
    QList<std::pair<QString, QImage>> out;
    out.append({QStringLiteral("line.png"), lineStamp()});
    out.append({QStringLiteral("point.png"), pointStamp()});
    out.append({QStringLiteral("twowaypoint.png"), twoWayStamp()});
    out.append({QStringLiteral("round.png"), roundStamp()});
    out.append({QStringLiteral("warning.png"), warningStamp()});
    const BubbleStyle styles[] = {
        {QColor(255, 255, 255), QColor(120, 120, 120), 0}, {QColor(255, 243, 150), QColor(200, 170, 40), 0},
        {QColor(255, 255, 255), QColor(120, 120, 120), 1}, {QColor(200, 236, 250), QColor(89, 160, 200), 2},
        {QColor(255, 214, 228), QColor(220, 110, 150), 0},
    };
    for (int i = 0; i < 5; ++i)
        out.append({QStringLiteral("say_dialog%1_b@2x.png").arg(i + 1), bubble(styles[i])});
    out.append({QStringLiteral("color_selected@2x.png"), selectionMark()});
    const char *tools[] = {"brush", "stamp", "text", "undo", "clear"};
    for (int i = 0; i < 5; ++i)
        out.append({QStringLiteral("paint_tool_%1@2x.png").arg(QLatin1String(tools[i])), toolIcon(i)});
    return out;
}

QStringList PaintPainter::names()
{
    QStringList out;
    // Getting the names paints all the pictures again, so a caller that needs both should take
    // them from one all() result.
    for (const auto &[name, picture] : all())
        out.append(name);
    return out;
}
