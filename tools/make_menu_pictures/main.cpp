// Draws the pictures of the left menu into the folder given as the only argument:
//   main_left_menu_icon_<entry>@2x.png     the entries' icons (25 x 25 points), light lines on clear
//                                          (voice: the voice assistant, verify: the V application)
//   main_left_menu_icon_more_right@2x.png   the arrow of a closed group (10 x 10 points)
//   main_left_menu_icon_more_down@2x.png    the arrow of an open group
//   main_left_menu_bg_newMessageDot@2x.png  the red dot of a new item (14 x 14 points)
//   main_left_menu_icon_edit@2x.png         the edit mark beside the user's name (16 x 16 points)
//   main_left_menu_icon_vip@2x.png          the VIP mark beside the avatar (18 x 18 points)
// The pictures are committed under src/home/pictures/; run this again after changing a drawing:
//   cmake --build build/test --target qmx_make_menu_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_menu_pictures/qmx_make_menu_pictures src/home/pictures
// Everything is drawn at twice the point size, with shapes only (no text, no fonts needed).
#include "DrawnPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor Line(220, 220, 220);
const QColor Accent(89, 184, 228);
const QColor Red(230, 40, 40);

// A transparent picture of `points` x `points` points at twice the size, painted by `draw` in
// point coordinates.
bool save(const QString &folder, const QString &name, int points, const std::function<void(QPainter &)> &draw)
{
    return drawnpicture::save(folder, name, QSizeF(points, points), draw);
}

QPen pen(const QColor &c = Line, qreal w = 1.6)
{
    return drawnpicture::roundPen(c, w);
}

void person(QPainter &p, QPointF head, qreal r, qreal shoulders)
{
    p.drawEllipse(head, r, r);
    QPainterPath body;
    const qreal top = head.y() + r + 1.5;
    body.moveTo(head.x() - shoulders, top + shoulders * 1.1);
    body.cubicTo(head.x() - shoulders, top, head.x() + shoulders, top, head.x() + shoulders, top + shoulders * 1.1);
    p.drawPath(body);
}

void bubble(QPainter &p, const QRectF &r, bool tailLeft)
{
    QPainterPath path;
    path.addRoundedRect(r, 3, 3);
    QPainterPath tail;
    const qreal x = tailLeft ? r.left() + 4 : r.right() - 4;
    const qreal dir = tailLeft ? -1 : 1;
    tail.moveTo(x - 2 * dir, r.bottom() - 0.5);
    tail.lineTo(x + 1.5 * dir, r.bottom() + 3.5);
    tail.lineTo(x + 2.5 * dir, r.bottom() - 0.5);
    p.drawPath(path.united(tail));
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qmx_make_menu_pictures FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    bool ok = true;
    const int icon = 25;

    // Community: a speech bubble with three dots.
    ok &= save(out, QStringLiteral("main_left_menu_icon_community"), icon, [](QPainter &p) {
        p.setPen(pen());
        bubble(p, QRectF(3, 5, 19, 13), true);
        p.setBrush(Line);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(8 + i * 4.5, 11.5), 0.9, 0.9);
    });
    // Friends' feed: concentric waves from a point.
    ok &= save(out, QStringLiteral("main_left_menu_icon_feed"), icon, [](QPainter &p) {
        p.setPen(pen());
        p.setBrush(Line);
        p.drawEllipse(QPointF(6, 19), 1.6, 1.6);
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(-2, 11, 16, 16), 0 * 16, 90 * 16);
        p.drawArc(QRectF(-8, 5, 28, 28), 0 * 16, 90 * 16);
    });
    // Friends: two people.
    ok &= save(out, QStringLiteral("main_left_menu_icon_friends"), icon, [](QPainter &p) {
        p.setPen(pen(QColor(160, 160, 160)));
        person(p, QPointF(16, 8), 3, 5);
        p.setPen(pen());
        person(p, QPointF(10, 10), 3.5, 6);
    });
    // Message centre: an envelope.
    ok &= save(out, QStringLiteral("main_left_menu_icon_message"), icon, [](QPainter &p) {
        p.setPen(pen());
        p.drawRoundedRect(QRectF(3, 6, 19, 13), 1.5, 1.5);
        p.drawPolyline(QList<QPointF>{{3.5, 7}, {12.5, 13.5}, {21.5, 7}});
    });
    // Chat: two overlapping bubbles.
    ok &= save(out, QStringLiteral("main_left_menu_icon_chat"), icon, [](QPainter &p) {
        p.setPen(pen(QColor(160, 160, 160)));
        bubble(p, QRectF(9, 4, 13, 9), false);
        p.setPen(pen());
        p.setBrush(QColor(36, 36, 36));
        bubble(p, QRectF(3, 9, 14, 10), true);
    });
    // Mine: one person.
    ok &= save(out, QStringLiteral("main_left_menu_icon_mine"), icon, [](QPainter &p) {
        p.setPen(pen());
        person(p, QPointF(12.5, 8), 4, 7.5);
    });
    // My stocks: a rising line over a base.
    ok &= save(out, QStringLiteral("main_left_menu_icon_mystock"), icon, [](QPainter &p) {
        p.setPen(pen());
        p.drawPolyline(QList<QPointF>{{3, 4}, {3, 21}, {22, 21}});
        p.setPen(pen(Accent));
        p.drawPolyline(QList<QPointF>{{6, 17}, {10, 12}, {14, 15}, {20, 7}});
    });
    // Favourites: a star.
    ok &= save(out, QStringLiteral("main_left_menu_icon_favorites"), icon, [](QPainter &p) {
        p.setPen(pen());
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const double a = -M_PI / 2 + i * M_PI / 5;
            const double r = i % 2 ? 4.2 : 9.5;
            const QPointF pt(12.5 + r * std::cos(a), 13 + r * std::sin(a));
            if (i == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    });
    // Widget stocks: a small card with lines and a price tick.
    ok &= save(out, QStringLiteral("main_left_menu_icon_widget"), icon, [](QPainter &p) {
        p.setPen(pen());
        p.drawRoundedRect(QRectF(3, 4, 19, 17), 2.5, 2.5);
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(7, 9 + i * 4), QPointF(13, 9 + i * 4));
        p.setPen(pen(Accent));
        p.drawLine(QPointF(16, 9), QPointF(18.5, 9));
        p.drawLine(QPointF(16, 13), QPointF(18.5, 13));
    });
    // Settings: a gear.
    ok &= save(out, QStringLiteral("main_left_menu_icon_setting"), icon, [](QPainter &p) {
        p.setPen(pen());
        const QPointF c(12.5, 12.5);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(c + QPointF(6.5 * std::cos(a), 6.5 * std::sin(a)), c + QPointF(9.5 * std::cos(a), 9.5 * std::sin(a)));
        }
        p.drawEllipse(c, 6.5, 6.5);
        p.drawEllipse(c, 2.5, 2.5);
    });
    // My components: four tiles, one in the accent.
    ok &= save(out, QStringLiteral("main_left_menu_icon_components"), icon, [](QPainter &p) {
        p.setPen(pen());
        p.drawRoundedRect(QRectF(4, 4, 7.5, 7.5), 1.5, 1.5);
        p.drawRoundedRect(QRectF(13.5, 4, 7.5, 7.5), 1.5, 1.5);
        p.drawRoundedRect(QRectF(4, 13.5, 7.5, 7.5), 1.5, 1.5);
        p.setPen(pen(Accent));
        p.drawRoundedRect(QRectF(13.5, 13.5, 7.5, 7.5), 1.5, 1.5);
    });
    // Component market: a bag with a plus.
    ok &= save(out, QStringLiteral("main_left_menu_icon_market"), icon, [](QPainter &p) {
        p.setPen(pen());
        p.drawRoundedRect(QRectF(4, 8, 17, 14), 2, 2);
        p.drawArc(QRectF(8.5, 3, 8, 9), 0, 180 * 16);
        p.setPen(pen(Accent));
        p.drawLine(QPointF(12.5, 12), QPointF(12.5, 18));
        p.drawLine(QPointF(9.5, 15), QPointF(15.5, 15));
    });
    // Voice assistant: a microphone.
    ok &= save(out, QStringLiteral("main_left_menu_icon_voice"), icon, [](QPainter &p) {
        p.setPen(pen());
        p.drawRoundedRect(QRectF(9, 3, 7, 12), 3.5, 3.5);
        p.drawArc(QRectF(5.5, 7, 14, 12), 180 * 16, 180 * 16);
        p.drawLine(QPointF(12.5, 19), QPointF(12.5, 22));
        p.setPen(pen(Accent));
        p.drawLine(QPointF(9, 22), QPointF(16, 22));
    });
    // Verified-user application: a shield with a V.
    ok &= save(out, QStringLiteral("main_left_menu_icon_verify"), icon, [](QPainter &p) {
        p.setPen(pen());
        QPainterPath shield;
        shield.moveTo(12.5, 3);
        shield.lineTo(20.5, 6);
        shield.cubicTo(20.5, 14, 17, 19, 12.5, 22);
        shield.cubicTo(8, 19, 4.5, 14, 4.5, 6);
        shield.closeSubpath();
        p.drawPath(shield);
        p.setPen(pen(Accent));
        p.drawPolyline(QList<QPointF>{{8.5, 9}, {12.5, 16.5}, {16.5, 9}});
    });
    // The arrows of a group.
    ok &= save(out, QStringLiteral("main_left_menu_icon_more_right"), 10, [](QPainter &p) {
        p.setPen(pen(QColor(170, 170, 170), 1.5));
        p.drawPolyline(QList<QPointF>{{3.5, 1.5}, {7, 5}, {3.5, 8.5}});
    });
    ok &= save(out, QStringLiteral("main_left_menu_icon_more_down"), 10, [](QPainter &p) {
        p.setPen(pen(QColor(170, 170, 170), 1.5));
        p.drawPolyline(QList<QPointF>{{1.5, 3.5}, {5, 7}, {8.5, 3.5}});
    });
    // The dot of a new item.
    ok &= save(out, QStringLiteral("main_left_menu_bg_newMessageDot"), 14, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        p.drawEllipse(QRectF(1, 1, 12, 12));
    });
    // The edit mark: a pencil.
    ok &= save(out, QStringLiteral("main_left_menu_icon_edit"), 16, [](QPainter &p) {
        p.setPen(pen(QColor(170, 170, 170), 1.3));
        QPainterPath pencil;
        pencil.moveTo(3, 13);
        pencil.lineTo(3.8, 10);
        pencil.lineTo(11, 2.8);
        pencil.lineTo(13.2, 5);
        pencil.lineTo(6, 12.2);
        pencil.closeSubpath();
        p.drawPath(pencil);
        p.drawLine(QPointF(9.5, 4.3), QPointF(11.7, 6.5));
    });
    // The VIP mark: a golden crown.
    ok &= save(out, QStringLiteral("main_left_menu_icon_vip"), 18, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 190, 40));
        QPainterPath crown;
        crown.moveTo(2, 14);
        crown.lineTo(2, 5);
        crown.lineTo(6, 9);
        crown.lineTo(9, 3);
        crown.lineTo(12, 9);
        crown.lineTo(16, 5);
        crown.lineTo(16, 14);
        crown.closeSubpath();
        p.drawPath(crown);
        p.drawRect(QRectF(2, 15, 14, 1.8));
    });
    return ok ? 0 : 1;
}
