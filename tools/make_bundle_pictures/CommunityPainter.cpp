#include "CommunityPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

QImage canvas(int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Two heads side by side: the people I follow.
void people(QPainter &p, qreal s)
{
    p.drawEllipse(QPointF(s * 0.36, s * 0.34), s * 0.14, s * 0.14);
    p.drawArc(QRectF(s * 0.12, s * 0.54, s * 0.48, s * 0.5), 0, 180 * 16);
    p.drawEllipse(QPointF(s * 0.68, s * 0.38), s * 0.11, s * 0.11);
    p.drawArc(QRectF(s * 0.5, s * 0.58, s * 0.38, s * 0.4), 20 * 16, 160 * 16);
}

// A speech bubble with three dots: the plaza's talk.
void bubble(QPainter &p, qreal s)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(s * 0.12, s * 0.16, s * 0.76, s * 0.54), s * 0.12, s * 0.12);
    path.moveTo(s * 0.3, s * 0.7);
    path.lineTo(s * 0.24, s * 0.88);
    path.lineTo(s * 0.46, s * 0.7);
    p.drawPath(path);
    for (int i = 0; i < 3; ++i)
        p.drawPoint(QPointF(s * (0.34 + 0.16 * i), s * 0.43));
}

// One head and shoulders: me.
void person(QPainter &p, qreal s)
{
    p.drawEllipse(QPointF(s * 0.5, s * 0.34), s * 0.17, s * 0.17);
    p.drawArc(QRectF(s * 0.2, s * 0.58, s * 0.6, s * 0.56), 0, 180 * 16);
}

QImage tabIcon(void (*draw)(QPainter &, qreal), const QColor &color)
{
    const int side = 50;
    QImage img = canvas(side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p, side);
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
    p.translate(side * 0.15, side * 0.15);
    glyph(p, side * 0.7);
    p.end();
    return img;
}

void envelope(QPainter &p, qreal s)
{
    p.drawRect(QRectF(s * 0.1, s * 0.22, s * 0.8, s * 0.56));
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
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2 == 0 ? 0.42 : 0.18) * s;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        poly << QPointF(s * 0.5 + r * std::cos(a), s * 0.54 + r * std::sin(a));
    }
    p.drawPolygon(poly);
}

void hash(QPainter &p, qreal s)
{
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
    p.drawRoundedRect(QRectF(1, 1, 38, 24), 12, 12);
    p.end();
    return img;
}

// The thread's pop-out menu: round keys, the start key a plus; a selected item is filled.
void heart(QPainter &p, qreal s)
{
    QPainterPath path;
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

QImage menuKey(int side, const QColor &fill, void (*glyph)(QPainter &, qreal), bool filledGlyph)
{
    QImage img = canvas(side);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    p.setPen(QPen(Qt::white, side / 16.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(filledGlyph ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    p.translate(side * 0.22, side * 0.22);
    glyph(p, side * 0.56);
    p.end();
    return img;
}

} // namespace

QList<std::pair<QString, QImage>> CommunityPainter::all()
{
    const QColor white(255, 255, 255), grey(103, 103, 103);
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
        {QStringLiteral("zizidozidura_menu_start@2x.png"), menuKey(140, QColor(232, 64, 52), plus, false)},
        {QStringLiteral("zizidozidura_menu_like_normal@2x.png"), menuKey(100, QColor(255, 120, 100), heart, false)},
        {QStringLiteral("zizidozidura_menu_like_select@2x.png"), menuKey(100, QColor(255, 120, 100), heart, true)},
        {QStringLiteral("zizidozidura_menu_keep_normal@2x.png"), menuKey(100, QColor(255, 184, 0), star, false)},
        {QStringLiteral("zizidozidura_menu_keep_select@2x.png"), menuKey(100, QColor(255, 184, 0), star, true)},
        {QStringLiteral("zizidozidura_menu_follow@2x.png"), menuKey(100, QColor(76, 152, 255), person, false)},
        {QStringLiteral("zizidozidura_menu_comment@2x.png"), menuKey(100, QColor(52, 199, 89), bubble, false)},
    };
}
