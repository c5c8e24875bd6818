/*
 * Paints small community pictures in code and returns them paired with file names. Glyph functions
 * such as people and star draw inside a square of side s at the painter's origin, using fractions
 * of s and the pen and brush the caller has set. Frame functions such as tabIcon, rowIcon, menuKey
 * and toolbarKey create the image, draw any backing shape, place that square and call the glyph
 * through a function pointer. Fixed pictures such as badge and orderKey use pixel coordinates
 * instead. all() assembles the list afresh on each call, with no state kept in between.
 */
#include "CommunityPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QImage canvas(int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so without this fill the areas left unpainted would
    // show garbage instead of being transparent.
    img.fill(Qt::transparent);
    return img;
}

// Two heads side by side: the people I follow.
void people(QPainter &p, qreal s)
{
    p.drawEllipse(QPointF(s * 0.36, s * 0.34), s * 0.14, s * 0.14);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so 0 to 180 * 16
    // is the upper half of the ellipse. The shoulders therefore end at the rectangle's middle,
    // 0.54 + 0.25 = 0.79 of s, although the rectangle itself reaches past s.
    p.drawArc(QRectF(s * 0.12, s * 0.54, s * 0.48, s * 0.5), 0, 180 * 16);
    p.drawEllipse(QPointF(s * 0.68, s * 0.38), s * 0.11, s * 0.11);
    p.drawArc(QRectF(s * 0.5, s * 0.58, s * 0.38, s * 0.4), 20 * 16, 160 * 16);
}

// A speech bubble with three dots: the plaza's talk.
void bubble(QPainter &p, qreal s)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(s * 0.12, s * 0.16, s * 0.76, s * 0.54), s * 0.12, s * 0.12);
    // The tail starts and ends on the bubble's lower edge, 0.16 + 0.54 = 0.7 of s. It is a
    // separate open subpath, so that edge stays drawn across its mouth.
    path.moveTo(s * 0.3, s * 0.7);
    path.lineTo(s * 0.24, s * 0.88);
    path.lineTo(s * 0.46, s * 0.7);
    p.drawPath(path);
    // Each point shows as a dot as wide as the pen, round because the callers set a round cap. The
    // dots sit at 0.34, 0.50 and 0.66 of s, centred in the bubble.
    for (int i = 0; i < 3; ++i)
        p.drawPoint(QPointF(s * (0.34 + 0.16 * i), s * 0.43));
}

// One head and shoulders: me.
void person(QPainter &p, qreal s)
{
    p.drawEllipse(QPointF(s * 0.5, s * 0.34), s * 0.17, s * 0.17);
    p.drawArc(QRectF(s * 0.2, s * 0.58, s * 0.6, s * 0.56), 0, 180 * 16);
}

// Draws one glyph over the full square with no backing. The colour is the sole difference between
// the selected and normal picture of a tab, so the two line up exactly when swapped. The pen width
// is in pixels and doesn't follow the glyph's scale.
QImage tabIcon(void (*draw)(QPainter &, qreal), const QColor &color)
{
    const int side = 50;
    QImage img = canvas(side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p, side);
    // The painter must let go of the image before it is returned, because the return value is made
    // before the local painter is destroyed.
    p.end();
    return img;
}

// A coloured rounded square with a white glyph, as the me tab's rows show.
QImage rowIcon(const QColor &fill, void (*glyph)(QPainter &, qreal))
{
    const int side = 48;
    QImage img = canvas(side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2, 2, side - 4, side - 4), 10, 10);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The glyph's square is 0.7 of the side, so an offset of 0.15 centres it: 7.2 pixels in, 33.6
    // wide, 7.2 left over. The pen was set in pixels and is not scaled, since this only
    // translates.
    p.translate(side * 0.15, side * 0.15);
    glyph(p, side * 0.7);
    p.end();
    return img;
}

void envelope(QPainter &p, qreal s)
{
    p.drawRect(QRectF(s * 0.1, s * 0.22, s * 0.8, s * 0.56));
    // The flap runs from one top corner down to the middle and up to the other, sharing the
    // rectangle's corners.
    p.drawPolyline(QPolygonF{QPointF(s * 0.1, s * 0.22), QPointF(s * 0.5, s * 0.55), QPointF(s * 0.9, s * 0.22)});
}

void page(QPainter &p, qreal s)
{
    p.drawRect(QRectF(s * 0.2, s * 0.1, s * 0.6, s * 0.8));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(s * 0.32, s * (0.32 + 0.18 * i)), QPointF(s * 0.68, s * (0.32 + 0.18 * i)));
}

void star(QPainter &p, qreal s)
{
    QPolygonF poly;
    // Ten corners, 36 degrees apart, alternate between the outer radius 0.42 and the inner 0.18.
    // Starting at -90 degrees puts the first tip at the top, as y grows downwards. The centre is
    // at 0.54 because the lower tips reach down less than the top one reaches up: the star spans
    // about 0.12 to 0.88 of s.
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2 == 0 ? 0.42 : 0.18) * s;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        poly << QPointF(s * 0.5 + r * std::cos(a), s * 0.54 + r * std::sin(a));
    }
    p.drawPolygon(poly);
}

void hash(QPainter &p, qreal s)
{
    // Both uprights lean the same way, their feet 0.08 of s left of their tops, and the lower bar
    // is shifted left by 0.02 to follow the slant.
    p.drawLine(QPointF(s * 0.4, s * 0.12), QPointF(s * 0.32, s * 0.88));
    p.drawLine(QPointF(s * 0.68, s * 0.12), QPointF(s * 0.6, s * 0.88));
    p.drawLine(QPointF(s * 0.14, s * 0.36), QPointF(s * 0.88, s * 0.36));
    p.drawLine(QPointF(s * 0.12, s * 0.64), QPointF(s * 0.86, s * 0.64));
}

// The count badge: a red pill, stretched between its round caps.
QImage badge()
{
    QImage img(40, 26, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor(232, 64, 52));
    // The radius 12 is half the height 24, which makes the ends full semicircles with a straight
    // part from x = 13 to 27. The 2 pixel pen is centred on the outline, so the inset of 1 keeps
    // the border just inside the image.
    p.drawRoundedRect(QRectF(1, 1, 38, 24), 12, 12);
    p.end();
    return img;
}

// The sex mark beside a name on the profile: a round badge with the male or female sign.
QImage sexMark(bool male)
{
    const int side = 32;
    QImage img = canvas(side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(male ? QColor(76, 152, 255) : QColor(255, 120, 160));
    p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (male) {
        p.drawEllipse(QPointF(13.5, 18.5), 6, 6);
        // The shaft begins where the ring, centred at (13.5, 18.5) with radius 6, is crossed at 45
        // degrees, about (17.7, 14.3). The next two lines form the arrowhead at (24, 8).
        p.drawLine(QPointF(18, 14), QPointF(24, 8));
        p.drawLine(QPointF(19, 8), QPointF(24, 8));
        p.drawLine(QPointF(24, 8), QPointF(24, 13));
    } else {
        p.drawEllipse(QPointF(16, 12.5), 6, 6);
        // The stem starts at the ring's lowest point, 12.5 + 6 = 18.5.
        p.drawLine(QPointF(16, 18.5), QPointF(16, 27));
        p.drawLine(QPointF(12, 23), QPointF(20, 23));
    }
    p.end();
    return img;
}

// The band behind a user's page: a soft blue gradient with a few faint rising bars.
QImage profileBand()
{
    QImage img(640, 144, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, img.width(), img.height());
    g.setColorAt(0, QColor(76, 152, 255));
    g.setColorAt(1, QColor(88, 192, 235));
    // This opaque gradient covers every pixel, so the image needs no transparent fill first.
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 38));
    for (int i = 0; i < 12; ++i) {
        // Multiplying by 5 modulo 11 scatters the heights without a random source, so the picture
        // is the same each time: 24, 59, 94, 52, 87 and so on. The tallest is 24 + 70 = 94, below
        // the image height of 144, and the last bar ends at x = 614 of 640.
        const qreal h = 24 + 7 * ((i * 5) % 11);
        p.drawRect(QRectF(360 + i * 22, img.height() - h, 12, h));
    }
    p.end();
    return img;
}

// The result pop-up's marks: a tick for a success, a cross for a failure, white on a ring.
QImage resultMark(bool success)
{
    const int side = 80;
    QImage img = canvas(side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 5, side - 10, side - 10));
    if (success) {
        p.drawPolyline(QPolygonF{QPointF(24, 41), QPointF(36, 53), QPointF(57, 29)});
    } else {
        p.drawLine(QPointF(28, 28), QPointF(52, 52));
        p.drawLine(QPointF(52, 28), QPointF(28, 52));
    }
    p.end();
    return img;
}

// The thread's pop-out menu: round keys, the start key a plus; a selected item is filled.
void heart(QPainter &p, qreal s)
{
    QPainterPath path;
    // The outline climbs the left side from the bottom tip to the notch at 0.32, then returns down
    // the right with control points mirrored about x = 0.5. It ends where it began, so a brush
    // fills it cleanly.
    path.moveTo(s * 0.5, s * 0.86);
    path.cubicTo(s * 0.05, s * 0.55, s * 0.12, s * 0.12, s * 0.5, s * 0.32);
    path.cubicTo(s * 0.88, s * 0.12, s * 0.95, s * 0.55, s * 0.5, s * 0.86);
    p.drawPath(path);
}

void plus(QPainter &p, qreal s)
{
    p.drawLine(QPointF(s * 0.5, s * 0.22), QPointF(s * 0.5, s * 0.78));
    p.drawLine(QPointF(s * 0.22, s * 0.5), QPointF(s * 0.78, s * 0.5));
}

// Draws a round key with a white rim and a white glyph. filledGlyph gives the glyph a white brush
// for the selected state; it suits closed shapes such as heart and star, whereas bubble would lose
// its white dots in the fill.
QImage menuKey(int side, const QColor &fill, void (*glyph)(QPainter &, qreal), bool filledGlyph)
{
    QImage img = canvas(side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    // The stroke grows with the key: 6.25 pixels for a side of 100, 8.75 for 140.
    p.setPen(QPen(Qt::white, side / 16.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(filledGlyph ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    // 0.22 + 0.56 + 0.22 = 1, so the glyph is centred; on a key of 100 it gets a square of 56
    // starting at 22.
    p.translate(side * 0.22, side * 0.22);
    glyph(p, side * 0.56);
    p.end();
    return img;
}

// The order key of a comment list: three bars growing downwards (oldest first) or shrinking, with
// an arrow beside them.
QImage orderKey(bool ascending)
{
    QImage img(44, 28, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        // Ascending gives lengths 10, 16, 22 from the top down, descending 22, 16, 10.
        const int length = ascending ? 10 + 6 * i : 22 - 6 * i;
        p.drawLine(QPointF(4, 6 + 8 * i), QPointF(4 + length, 6 + 8 * i));
    }
    p.drawLine(QPointF(36, 4), QPointF(36, 24));
    // The arrowhead's arms run from the tip back 7 pixels along the shaft: ascending points down
    // (24 to 17), descending points up (4 to 11).
    const qreal tip = ascending ? 24 : 4, back = ascending ? 17 : 11;
    p.drawLine(QPointF(36, tip), QPointF(31, back));
    p.drawLine(QPointF(36, tip), QPointF(41, back));
    p.end();
    return img;
}

// A framed landscape: the composer's picture key.
void photo(QPainter &p, qreal s)
{
    p.drawRoundedRect(QRectF(s * 0.1, s * 0.2, s * 0.8, s * 0.6), s * 0.06, s * 0.06);
    QPainterPath hills;
    hills.moveTo(s * 0.14, s * 0.74);
    hills.lineTo(s * 0.38, s * 0.46);
    hills.lineTo(s * 0.56, s * 0.66);
    hills.lineTo(s * 0.68, s * 0.54);
    hills.lineTo(s * 0.86, s * 0.74);
    p.drawPath(hills);
    p.drawEllipse(QPointF(s * 0.7, s * 0.36), s * 0.06, s * 0.06);
}

// A rising line in a box: a stock mention.
void chart(QPainter &p, qreal s)
{
    p.drawLine(QPointF(s * 0.14, s * 0.84), QPointF(s * 0.86, s * 0.84));
    p.drawLine(QPointF(s * 0.14, s * 0.16), QPointF(s * 0.14, s * 0.84));
    QPainterPath line;
    line.moveTo(s * 0.22, s * 0.7);
    line.lineTo(s * 0.42, s * 0.48);
    line.lineTo(s * 0.58, s * 0.6);
    line.lineTo(s * 0.84, s * 0.26);
    p.drawPath(line);
}

// A smiling face: the face picker.
void smile(QPainter &p, qreal s)
{
    p.drawEllipse(QPointF(s * 0.5, s * 0.5), s * 0.38, s * 0.38);
    p.drawPoint(QPointF(s * 0.37, s * 0.42));
    p.drawPoint(QPointF(s * 0.63, s * 0.42));
    // From 200 degrees, 140 more lead to 340, an arc symmetric about the lowest point at 270,
    // which curves as a smile.
    p.drawArc(QRectF(s * 0.3, s * 0.36, s * 0.4, s * 0.36), 200 * 16, 140 * 16);
}

// A keyboard: back to typing.
void keys(QPainter &p, qreal s)
{
    p.drawRoundedRect(QRectF(s * 0.08, s * 0.24, s * 0.84, s * 0.52), s * 0.06, s * 0.06);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
            p.drawPoint(QPointF(s * (0.2 + 0.15 * col), s * (0.38 + 0.12 * row)));
    // The long stroke below the two rows of dots stands for the space bar.
    p.drawLine(QPointF(s * 0.3, s * 0.64), QPointF(s * 0.7, s * 0.64));
}

// A grey outline glyph of the composer's toolbar, 28 x 28 points.
QImage toolbarKey(void (*glyph)(QPainter &, qreal))
{
    const int side = 56;
    QImage img = canvas(side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(110, 110, 110), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // The glyph gets the whole side with no offset, so the margin comes from the glyph's own
    // fractions; a new one must leave room for half the 3 pixel pen.
    glyph(p, side);
    p.end();
    return img;
}

} // namespace

QList<std::pair<QString, QImage>> CommunityPainter::all()
{
    const QColor white(255, 255, 255), grey(103, 103, 103);
    // The @2x ending is the usual mark for double-density pictures, so 50 pixels show as 25
    // points. Names and images are paired by hand here; a glyph may serve several frames, so
    // changing bubble, for example, alters its tab, row and menu pictures together.
    return {
        {QStringLiteral("zizidozidura_icon_follow_select@2x.png"), tabIcon(people, white)},
        {QStringLiteral("zizidozidura_icon_follow_normal@2x.png"), tabIcon(people, grey)},
        {QStringLiteral("zizidozidura_icon_talkie_select@2x.png"), tabIcon(bubble, white)},
        {QStringLiteral("zizidozidura_icon_talkie_normal@2x.png"), tabIcon(bubble, grey)},
        {QStringLiteral("zizidozidura_icon_my_select@2x.png"), tabIcon(person, white)},
        {QStringLiteral("zizidozidura_icon_my_normal@2x.png"), tabIcon(person, grey)},
        {QStringLiteral("zizidozidura_icon_my_msg@2x.png"), rowIcon(QColor(255, 149, 0), envelope)},
        {QStringLiteral("zizidozidura_icon_my_follow@2x.png"), rowIcon(QColor(76, 152, 255), people)},
        {QStringLiteral("zizidozidura_icon_my_talkie@2x.png"), rowIcon(QColor(88, 192, 235), page)},
        {QStringLiteral("zizidozidura_icon_my_comment@2x.png"), rowIcon(QColor(52, 199, 89), bubble)},
        {QStringLiteral("zizidozidura_icon_my_keep@2x.png"), rowIcon(QColor(255, 204, 0), star)},
        {QStringLiteral("zizidozidura_icon_topic@2x.png"), rowIcon(QColor(175, 82, 222), hash)},
        {QStringLiteral("zizidozidura_bg_msg_num@2x.png"), badge()},
        {QStringLiteral("zizidozidura_icon_sex_male@2x.png"), sexMark(true)},
        {QStringLiteral("zizidozidura_icon_sex_female@2x.png"), sexMark(false)},
        {QStringLiteral("zizidozidura_bg_profile@2x.png"), profileBand()},
        {QStringLiteral("zizidozidura_icon_follow_success@2x.png"), resultMark(true)},
        {QStringLiteral("zizidozidura_icon_follow_fail@2x.png"), resultMark(false)},
        {QStringLiteral("zizidozidura_menu_start@2x.png"), menuKey(140, QColor(232, 64, 52), plus, false)},
        {QStringLiteral("zizidozidura_menu_like_normal@2x.png"), menuKey(100, QColor(255, 120, 100), heart, false)},
        {QStringLiteral("zizidozidura_menu_like_select@2x.png"), menuKey(100, QColor(255, 120, 100), heart, true)},
        {QStringLiteral("zizidozidura_menu_keep_normal@2x.png"), menuKey(100, QColor(255, 184, 0), star, false)},
        {QStringLiteral("zizidozidura_menu_keep_select@2x.png"), menuKey(100, QColor(255, 184, 0), star, true)},
        {QStringLiteral("zizidozidura_menu_follow@2x.png"), menuKey(100, QColor(76, 152, 255), person, false)},
        {QStringLiteral("zizidozidura_menu_comment@2x.png"), menuKey(100, QColor(52, 199, 89), bubble, false)},
        {QStringLiteral("zizidozidura_plaza_btn_asc_icon@2x.png"), orderKey(true)},
        {QStringLiteral("zizidozidura_plaza_btn_desc_icon@2x.png"), orderKey(false)},
        {QStringLiteral("zizidozidura_new_icon_1@2x.png"), toolbarKey(photo)},
        {QStringLiteral("zizidozidura_new_icon_2@2x.png"), toolbarKey(chart)},
        {QStringLiteral("zizidozidura_new_icon_3@2x.png"), toolbarKey(hash)},
        {QStringLiteral("zizidozidura_new_icon_4@2x.png"), toolbarKey(smile)},
        {QStringLiteral("zizidozidura_new_icon_5@2x.png"), toolbarKey(keys)},
    };
}
