/*
 * Paints small face pictures in code: a drawing text is split at its colons and becomes either a
 * yellow face or a coloured disc with text. A face is built in layers on one transparent canvas,
 * skin first, then both eyes, then the mouth, so later shapes cover earlier ones. The eye and
 * mouth helpers share the caller's painter and return false for a shape they don't know, which the
 * caller turns into a null image and an error text. The delete key and the magnifier take no input
 * and have no such error path.
 */
#include "FacePainter.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cmath>

namespace {

// Shared palette: kTear also colours the sweat drop, and kHeart both the heart eyes and the kiss.
const QColor kSkin(0xff, 0xd2, 0x3f);
const QColor kSkinEdge(0xe0, 0x9a, 0x10);
const QColor kInk(0x5a, 0x36, 0x12);
const QColor kMouthInside(0x9c, 0x2a, 0x1c);
const QColor kTongue(0xff, 0x6f, 0x7d);
const QColor kTear(0x4a, 0xa8, 0xff);
const QColor kHeart(0xee, 0x2b, 0x4a);
const QColor kStar(0xff, 0x8c, 0x00);

QImage blank()
{
    QImage img(FacePainter::kWidth, FacePainter::kHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without this fill, whatever the shapes leave
    // uncovered would be undefined.
    img.fill(Qt::transparent);
    return img;
}

// Two mirrored curves run from the bottom tip up to the notch and back down. The tip lies 0.9 s
// below c and the notch 0.35 s above it: for s = 6.5 that is 5.85 and about 2.3 pixels.
QPainterPath heartPath(QPointF c, qreal s)
{
    QPainterPath p;
    p.moveTo(c.x(), c.y() + s * 0.9);
    p.cubicTo(c.x() - s * 1.4, c.y() - s * 0.1, c.x() - s * 0.7, c.y() - s * 1.1, c.x(), c.y() - s * 0.35);
    p.cubicTo(c.x() + s * 0.7, c.y() - s * 1.1, c.x() + s * 1.4, c.y() - s * 0.1, c.x(), c.y() + s * 0.9);
    return p;
}

QPainterPath starPath(QPointF c, qreal r)
{
    QPainterPath p;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between r and 0.45 r. Starting at -90 degrees puts
        // a tip on top, since y grows downwards: for r = 7.5 the first point is 7.5 above c, the
        // next 3.375 away from it at -54 degrees.
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rr = (i % 2 == 0) ? r : r * 0.45;
        const QPointF pt(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
        if (i == 0)
            p.moveTo(pt);
        else
            p.lineTo(pt);
    }
    p.closeSubpath();
    return p;
}

// One eye centred at c; `left` tells which side (for winks and brows).
bool drawEye(QPainter &p, const QString &kind, QPointF c, bool left)
{
    QPen line(kInk, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // The painter keeps its state between calls, so this reset stops the skin's pen and brush, or
    // those of the first eye, from leaking into this one. Stroked shapes switch to `line`
    // themselves.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    if (kind == QLatin1String("dot")) {
        p.drawEllipse(c, 3.6, 4.6);
    } else if (kind == QLatin1String("wide")) {
        p.setBrush(Qt::white);
        p.setPen(QPen(kInk, 2));
        p.drawEllipse(c, 6.5, 7.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(c + QPointF(0, 1), 3, 3.4);
    } else if (kind == QLatin1String("closed") || kind == QLatin1String("sleepy")) {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // QPainter counts arc angles in sixteenths of a degree, counter-clockwise from three
        // o'clock, so 0 to 180 * 16 is the upper half of the ellipse.
        if (kind == QLatin1String("closed"))
            p.drawArc(QRectF(c.x() - 6, c.y() - 2, 12, 8), 0, 180 * 16); // arch
        else
            p.drawLine(c + QPointF(-6, 2), c + QPointF(6, 2));
    } else if (kind == QLatin1String("happy")) {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(c.x() - 6, c.y() - 4, 12, 10), 0, 180 * 16);
    } else if (kind == QLatin1String("wink")) {
        // The left eye stays a dot; the right one becomes two strokes that meet at its left end.
        if (left) {
            p.drawEllipse(c, 3.6, 4.6);
        } else {
            p.setPen(line);
            p.drawLine(c + QPointF(-6, 0), c + QPointF(5, -3));
            p.drawLine(c + QPointF(-6, 0), c + QPointF(5, 3));
        }
    } else if (kind == QLatin1String("heart")) {
        p.setBrush(kHeart);
        p.drawPath(heartPath(c, 6.5));
    } else if (kind == QLatin1String("star")) {
        p.setBrush(kStar);
        p.drawPath(starPath(c, 7.5));
    } else if (kind == QLatin1String("cross") || kind == QLatin1String("dizzy")) {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        if (kind == QLatin1String("cross")) {
            p.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
            p.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
        } else {
            QPainterPath spiral;
            for (int i = 0; i <= 40; ++i) {
                // The angle grows by 0.45 radians and the radius by 0.17 a step, so the last of
                // the 41 points is at 18 radians, nearly three turns, and 7 pixels from c.
                const qreal a = i * 0.45;
                const qreal r = 0.2 + i * 0.17;
                const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
                if (i == 0)
                    spiral.moveTo(pt);
                else
                    spiral.lineTo(pt);
            }
            p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawPath(spiral);
        }
    } else if (kind == QLatin1String("tear")) {
        p.setPen(line);
        p.setBrush(Qt::NoBrush);
        // Starting at 180 degrees gives the lower half of the ellipse, so this lid hangs down
        // where the closed one arches up.
        p.drawArc(QRectF(c.x() - 6, c.y() - 6, 12, 8), 180 * 16, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kTear);
        QPainterPath drop;
        // The tear is shifted 2 pixels towards the outer side of the face, hence the sign change
        // between the eyes.
        const QPointF d = c + QPointF(left ? -2 : 2, 6);
        drop.moveTo(d);
        // The curve starts and ends at d, forming a pointed loop 6 pixels long (three quarters of
        // the 8 of its control points); the circle below gives it a round bottom.
        drop.cubicTo(d + QPointF(-5, 8), d + QPointF(5, 8), d);
        p.drawPath(drop);
        p.drawEllipse(d + QPointF(0, 7), 3.4, 3.4);
    } else if (kind == QLatin1String("angry")) {
        p.drawEllipse(c + QPointF(0, 2), 3.4, 4);
        p.setPen(line);
        // The sign flips mirror the brow: its outer end is 7 above the eye's centre and its inner
        // end 3 above, so it falls towards the nose. The sad brow slopes the other way.
        p.drawLine(c + QPointF(left ? -7 : 7, -7), c + QPointF(left ? 5 : -5, -3));
    } else if (kind == QLatin1String("sad")) {
        p.drawEllipse(c + QPointF(0, 1), 3.4, 4.2);
        p.setPen(line);
        p.drawLine(c + QPointF(left ? -7 : 7, -3), c + QPointF(left ? 4 : -4, -7));
    } else if (kind == QLatin1String("money")) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(16);
        f.setBold(true);
        p.setFont(f);
        // Text takes its colour from the pen, not the brush.
        p.setPen(QColor(0x1f, 0x8f, 0x4a));
        p.drawText(QRectF(c.x() - 9, c.y() - 10, 18, 20), Qt::AlignCenter, QStringLiteral("¥"));
    } else if (kind == QLatin1String("roll")) {
        p.setBrush(Qt::white);
        p.setPen(QPen(kInk, 2));
        p.drawEllipse(c, 6.5, 7.5);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        // The pupil reaches 6.6 pixels above the centre, still inside the white's 7.5.
        p.drawEllipse(c + QPointF(0, -4), 3, 2.6);
    } else if (kind == QLatin1String("glasses")) {
        p.setBrush(QColor(0x20, 0x20, 0x28));
        p.drawRoundedRect(QRectF(c.x() - 9, c.y() - 5, 18, 11), 4, 4);
        p.setPen(QPen(QColor(0x20, 0x20, 0x28), 2.5));
        // The lenses are 18 wide and their centres 22 apart, which leaves a gap of 4. The left eye
        // alone draws the bridge over it, from 9 to 13 right of its centre.
        if (left)
            p.drawLine(c + QPointF(9, -1), c + QPointF(13, -1));
    } else if (kind == QLatin1String("flat")) {
        p.setPen(line);
        p.drawLine(c + QPointF(-6, 0), c + QPointF(6, 0));
        p.setPen(Qt::NoPen);
        p.drawEllipse(c + QPointF(0, 2), 2.6, 2);
    } else {
        return false;
    }
    return true;
}

// Draws the mouth around c, starting from an unfilled thick stroke that some shapes override. An
// unknown kind returns false with nothing painted. Eye and mouth names are separate sets: "flat"
// is in both, with different pictures.
bool drawMouth(QPainter &p, const QString &kind, QPointF c)
{
    QPen line(kInk, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setBrush(Qt::NoBrush);
    p.setPen(line);
    if (kind == QLatin1String("smile")) {
        // From 200 through 270 to 340 degrees is the bottom of the ellipse, so the ends turn up;
        // the frown uses 20 to 160, the top.
        p.drawArc(QRectF(c.x() - 12, c.y() - 10, 24, 16), 200 * 16, 140 * 16);
    } else if (kind == QLatin1String("grin") || kind == QLatin1String("open")) {
        QPainterPath m;
        if (kind == QLatin1String("grin")) {
            m.moveTo(c.x() - 13, c.y() - 4);
            m.lineTo(c.x() + 13, c.y() - 4);
            m.cubicTo(c.x() + 11, c.y() + 12, c.x() - 11, c.y() + 12, c.x() - 13, c.y() - 4);
        } else {
            m.addEllipse(QPointF(c.x(), c.y() + 1), 8, 9);
        }
        p.setBrush(kMouthInside);
        p.drawPath(m);
        p.setPen(Qt::NoPen);
        p.setBrush(kTongue);
        // The tongue goes on last, low in the mouth. In the grin its lower edge, 8 below c, just
        // meets the bottom of the curve; in the open mouth it ends at 9, inside the ellipse's 10.
        p.drawEllipse(QPointF(c.x(), c.y() + (kind == QLatin1String("grin") ? 5 : 6)), 5, 3);
    } else if (kind == QLatin1String("flat")) {
        p.drawLine(c + QPointF(-9, 0), c + QPointF(9, 0));
    } else if (kind == QLatin1String("frown")) {
        p.drawArc(QRectF(c.x() - 11, c.y() - 1, 22, 14), 20 * 16, 140 * 16);
    } else if (kind == QLatin1String("o")) {
        p.setBrush(kMouthInside);
        p.drawEllipse(c, 4.5, 5.5);
    } else if (kind == QLatin1String("tongue")) {
        p.drawArc(QRectF(c.x() - 11, c.y() - 9, 22, 14), 200 * 16, 140 * 16);
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(kTongue);
        QPainterPath t;
        t.moveTo(c.x() - 1, c.y() + 4);
        t.lineTo(c.x() + 9, c.y() + 4);
        t.cubicTo(c.x() + 10, c.y() + 14, c.x() - 2, c.y() + 14, c.x() - 1, c.y() + 4);
        p.drawPath(t);
    } else if (kind == QLatin1String("teeth")) {
        p.setPen(QPen(kInk, 2));
        p.setBrush(Qt::white);
        const QRectF r(c.x() - 12, c.y() - 5, 24, 10);
        p.drawRoundedRect(r, 3, 3);
        p.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y()));
        // Three uprights 6 apart divide the 24-pixel box into four columns, which the middle line
        // splits into eight teeth.
        for (int i = 1; i < 4; ++i)
            p.drawLine(QPointF(r.left() + i * 6, r.top()), QPointF(r.left() + i * 6, r.bottom()));
    } else if (kind == QLatin1String("wave")) {
        QPainterPath w;
        w.moveTo(c.x() - 11, c.y());
        // Four half waves of 5.5 pixels span the 22 from -11 to 11. A quadratic curve goes half
        // way to its control point, so the offsets of 4 give crests 2 pixels high.
        for (int i = 0; i < 4; ++i)
            w.quadTo(c.x() - 11 + i * 5.5 + 2.75, c.y() + (i % 2 ? 4 : -4), c.x() - 11 + (i + 1) * 5.5, c.y());
        p.drawPath(w);
    } else if (kind == QLatin1String("kiss")) {
        p.setPen(Qt::NoPen);
        p.setBrush(kHeart);
        p.drawPath(heartPath(c + QPointF(0, 1), 6));
    } else if (kind == QLatin1String("zip")) {
        p.drawLine(c + QPointF(-11, 0), c + QPointF(11, 0));
        p.setPen(QPen(kInk, 1.8));
        for (int i = -2; i <= 2; ++i)
            p.drawLine(c + QPointF(i * 4.5, -3.5), c + QPointF(i * 4.5, 3.5));
    } else if (kind == QLatin1String("sweat")) {
        p.drawArc(QRectF(c.x() - 9, c.y() - 6, 18, 10), 200 * 16, 140 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(kTear);
        QPainterPath drop;
        // The drop belongs on the upper right of the face but is placed relative to the mouth:
        // with c at (36, 47) it starts at (55, 17). Moving the mouth moves it too.
        const QPointF d(c.x() + 19, c.y() - 30);
        drop.moveTo(d);
        drop.cubicTo(d + QPointF(-6, 10), d + QPointF(6, 10), d);
        p.drawPath(drop);
        p.drawEllipse(d + QPointF(0, 8.5), 4, 4);
    } else {
        return false;
    }
    return true;
}

// `error` must point to a string, because it is written without a check; it is left untouched on
// success.
QImage drawFace(const QString &eyes, const QString &mouth, QString *error)
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(FacePainter::kWidth / 2.0, FacePainter::kHeight / 2.0);
    // The radius is 31; with half of the 2-pixel rim the disc reaches 32, leaving 2 pixels free
    // above and below and 4 at the sides.
    const qreal r = FacePainter::kHeight / 2.0 - 3;
    QRadialGradient skin(centre + QPointF(-8, -10), r * 1.3);
    skin.setColorAt(0, kSkin.lighter(112));
    skin.setColorAt(1, kSkin);
    p.setPen(QPen(kSkinEdge, 2));
    p.setBrush(skin);
    p.drawEllipse(centre, r, r);
    // The eyes sit at (25, 27) and (47, 27). Both get the same kind, so an unknown one already
    // stops at the left eye.
    if (!drawEye(p, eyes, centre + QPointF(-11, -7), true) || !drawEye(p, eyes, centre + QPointF(11, -7), false)) {
        *error = QStringLiteral("unknown eyes \"%1\"").arg(eyes);
        return {};
    }
    if (!drawMouth(p, mouth, centre + QPointF(0, 13))) {
        *error = QStringLiteral("unknown mouth \"%1\"").arg(mouth);
        return {};
    }
    return img;
}

QImage drawDisc(const QString &colour, const QString &text, QString *error)
{
    const QColor c(colour);
    // Bad input is refused before a canvas is made. QColor reads colour names such as "red" as
    // well as "#rrggbb".
    if (!c.isValid() || text.isEmpty()) {
        *error = QStringLiteral("bad disc \"%1:%2\"").arg(colour, text);
        return {};
    }
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre(FacePainter::kWidth / 2.0, FacePainter::kHeight / 2.0);
    const qreal r = FacePainter::kHeight / 2.0 - 3;
    p.setPen(QPen(c.darker(125), 2));
    p.setBrush(c);
    p.drawEllipse(centre, r, r);
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    // One full-width character of 40 pixels fits the 62-pixel square of the disc; two would need
    // about 80.
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), Qt::AlignCenter, text);
    return img;
}

} // namespace

QImage FacePainter::draw(const QString &drawing, QString *error)
{
    // Empty parts are kept, so "disc:#ff0000:" still has three parts and is refused later for its
    // empty text. A colon inside the text makes a fourth part and an unknown drawing.
    const QStringList parts = drawing.split(QLatin1Char(':'));
    if (parts.size() == 3 && parts.at(0) == QLatin1String("face"))
        return drawFace(parts.at(1), parts.at(2), error);
    if (parts.size() == 3 && parts.at(0) == QLatin1String("disc"))
        return drawDisc(parts.at(1), parts.at(2), error);
    *error = QStringLiteral("unknown drawing \"%1\"").arg(drawing);
    return {};
}

QImage FacePainter::deleteKey()
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // A key cap shaped like an arrow pointing left, with a cross inside.
    QPainterPath key;
    key.moveTo(8, 34);
    key.lineTo(24, 16);
    key.lineTo(62, 16);
    key.quadTo(66, 16, 66, 20);
    key.lineTo(66, 48);
    key.quadTo(66, 52, 62, 52);
    key.lineTo(24, 52);
    // Closing the path draws the lower slanted edge back to the tip, which lies at half the
    // picture's height.
    key.closeSubpath();
    p.setPen(QPen(QColor(0x70, 0x70, 0x70), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xf4, 0xf4, 0xf4));
    p.drawPath(key);
    p.drawLine(QPointF(34, 26), QPointF(50, 42));
    p.drawLine(QPointF(34, 42), QPointF(50, 26));
    return img;
}

QImage FacePainter::magnifier()
{
    // 55 x 80 points at scale 2: a white glass with a grey rim; a point at the bottom shows which
    // face it magnifies.
    QImage img(110, 160, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath glass;
    glass.addRoundedRect(QRectF(3, 3, 104, 104), 20, 20);
    QPainterPath point;
    point.moveTo(34, 100);
    point.lineTo(55, 154);
    point.lineTo(76, 100);
    point.closeSubpath();
    // The point starts at y = 100, inside the glass that ends at 107. Uniting the overlapping
    // shapes gives one outline; drawn apart, the rim would cut across the top of the point.
    glass = glass.united(point);
    p.setPen(QPen(QColor(0xb8, 0xb8, 0xb8), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xfd, 0xfd, 0xfd));
    p.drawPath(glass);
    return img;
}
