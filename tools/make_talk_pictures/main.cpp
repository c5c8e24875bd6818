// Draws the pictures of the talk shows into the folder given as the only argument:
//   stock_talk_soundwave@2x.png                 one 320-point tile of the floor scale's wave (320 x 118 points)
//   stock_talk_soundwave_no@2x.png              the same tile muted, past the last floor
//   stock_talk_select_line@2x.png               the floor selector's line with its handles (10 x 118)
//   stock_talk_bg_2@2x.png                      the speaker carousel's stage (320 x 121)
//   stock_talk_headbg3@2x.png / headbg4@2x.png  a speaker's head frame, plain and highlighted (64 x 64)
//   stock_talk_play_blue_btn@2x.png / pause     the round play and pause pictures (44 x 44)
//   stock_talk_replay_btn@2x.png, stock_talk_speak_btn@2x.png, stock_talk_share_btn@2x.png
//                                               the control strip's other buttons (44 x 44)
//   stock_talk_right_orange_bubble_bg@2x.png    the user's own voice bubble (60 x 36, tail right)
//   stock_talk_left_green_bubble_bg@2x.png      anybody else's voice bubble (60 x 36, tail left)
//   stock_talk_left_orange_bubble_bg@2x.png     the recording panel's preview bubble
//   stock_talk_record_btn_bg@2x.png / _s        the hold-to-record button, resting and held (280 x 40)
//   stock_talk_meters_1..3@2x.png               the input meter, three levels (40 x 40)
//   stock_talk_mic@2x.png                       the recording panel's microphone (80 x 80)
//   stock_talk_album_bg_blue@2x.png / _black    the band a column's name is written on, new and old (74 x 74)
//   stock_talk_add_program@2x.png               the ring that leads to subscribing or creating (93 x 93)
//   AM_delete@2x.png                            the delete badge of a ring (30 x 30)
//   stock_talk_tab_btn_bg_un_select@2x.png      the chosen tab of the home's select bar (60 x 30)
//   stock_talk_tab_btn_bg_select@2x.png         the other tab and the bar's keys (60 x 30)
//   stock_talk_bg_pageCountrol@2x.png           the strip under the banner's page dots (320 x 19)
//   stock_talk_btn3@2x.png / stock_talk_btn5@2x.png
//                                               the subscribe key (blue) and the end-subscription key (grey) (56 x 30)
//   stock_talk_celllogo@2x.png / _b              an issue row's microphone mark, seen and new (44 x 44)
//   stock_talk_bg_4@2x.png                      the column browser's tab bar (40 x 44, stretched)
//   stock_talk_cell_bg@2x.png                   the panel of a column or issue row (60 x 60, caps 20)
//   stock_talk_add_cell_bg@2x.png               the new-issue row's dashed panel (40 x 40, caps 10)
//   stock_talk_plus_icon@2x.png                 the plus of the new-issue row and of an empty guest slot (28 x 28)
//   stock_talk_textfield_bg@2x.png              the dark field of the column and issue forms (200 x 50, caps 100 x 25)
//   stock_talk_headbg1@2x.png                   a new column's logo when none was picked (96 x 96)
//   stock_talk_btn4@2x.png                      the light key of the forms and of the invitation (124 x 32)
// The pictures are committed under src/talk/pictures/; run this again after changing a drawing:
//   cmake --build build/test --target qmx_make_talk_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_talk_pictures/qmx_make_talk_pictures src/talk/pictures
// Everything is drawn at twice the point size, with shapes only (no text, no fonts needed).
#include "DrawnPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

const QColor Blue(46, 160, 230);
const QColor Orange(241, 145, 73);
const QColor Green(96, 190, 110);
const QColor Light(235, 235, 235);
const QColor Muted(105, 105, 105);

bool save(const QString &folder, const QString &name, QSizeF points, const std::function<void(QPainter &)> &draw)
{
    return drawnpicture::save(folder, name, points, draw);
}

// The wave of the floor scale: thin bars whose heights follow a few overlapping swells, the same
// on every tile so that tiles join without a seam.
void wave(QPainter &p, const QColor &colour)
{
    p.setPen(drawnpicture::roundPen(colour, 1.6));
    const qreal mid = 70;
    for (int i = 0; i < 80; ++i) {
        const qreal x = 2 + i * 4;
        const qreal t = i / 80.0 * 2 * M_PI;
        const qreal h = 6 + 18 * std::fabs(std::sin(3 * t)) * (0.55 + 0.45 * std::sin(5 * t + 1.3)) +
                        6 * std::fabs(std::sin(11 * t));
        p.drawLine(QPointF(x, mid - h), QPointF(x, mid + h));
    }
    // The base line of the scale.
    p.setPen(QPen(colour.darker(130), 1));
    p.drawLine(QPointF(0, mid), QPointF(320, mid));
}

void roundButton(QPainter &p, const QColor &fill)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(3, 3, 38, 38));
    p.setPen(QPen(fill.lighter(140), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 38, 38));
}

// A bubble of `size` whose tail points to one side; its middle stretches.
void bubble(QPainter &p, QSizeF size, const QColor &fill, bool tailRight)
{
    QPainterPath body;
    const QRectF r = tailRight ? QRectF(1, 1, size.width() - 8, size.height() - 2)
                               : QRectF(7, 1, size.width() - 8, size.height() - 2);
    body.addRoundedRect(r, 8, 8);
    QPainterPath tail;
    const qreal y = 14;
    if (tailRight) {
        tail.moveTo(r.right() - 2, y - 5);
        tail.lineTo(size.width() - 0.5, y);
        tail.lineTo(r.right() - 2, y + 5);
    } else {
        tail.moveTo(r.left() + 2, y - 5);
        tail.lineTo(0.5, y);
        tail.lineTo(r.left() + 2, y + 5);
    }
    tail.closeSubpath();
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, fill.lighter(112));
    g.setColorAt(1, fill.darker(108));
    p.setPen(QPen(fill.darker(125), 1));
    p.setBrush(g);
    p.drawPath(body.united(tail));
}

void recordButton(QPainter &p, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(0, 0, 0, 40);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(120), 1));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 278, 38), 19, 19);
}

void meter(QPainter &p, int level)
{
    // Three arcs on each side of a dot, as many lit as the level.
    const QPointF c(20, 20);
    p.setPen(Qt::NoPen);
    p.setBrush(Light);
    p.drawEllipse(c, 3, 3);
    for (int i = 1; i <= 3; ++i) {
        const QColor colour = i <= level ? Orange : QColor(255, 255, 255, 60);
        p.setPen(drawnpicture::roundPen(colour, 2.2));
        p.setBrush(Qt::NoBrush);
        const qreal r = 4 + i * 5;
        const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
        p.drawArc(box, -40 * 16, 80 * 16);
        p.drawArc(box, 140 * 16, 80 * 16);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qmx_make_talk_pictures FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    bool ok = true;

    ok &= save(out, QStringLiteral("stock_talk_soundwave"), QSizeF(320, 118), [](QPainter &p) { wave(p, Blue); });
    ok &= save(out, QStringLiteral("stock_talk_soundwave_no"), QSizeF(320, 118), [](QPainter &p) { wave(p, Muted); });

    ok &= save(out, QStringLiteral("stock_talk_select_line"), QSizeF(10, 118), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Orange);
        p.drawRect(QRectF(4.25, 0, 1.5, 118));
        QPainterPath top;
        top.moveTo(0, 36);
        top.lineTo(10, 36);
        top.lineTo(5, 43);
        top.closeSubpath();
        QPainterPath bottom;
        bottom.moveTo(0, 112);
        bottom.lineTo(10, 112);
        bottom.lineTo(5, 105);
        bottom.closeSubpath();
        p.drawPath(top);
        p.drawPath(bottom);
    });

    ok &= save(out, QStringLiteral("stock_talk_bg_2"), QSizeF(320, 121), [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 121);
        g.setColorAt(0, QColor(40, 44, 52));
        g.setColorAt(1, QColor(58, 62, 70));
        p.fillRect(QRectF(0, 0, 320, 121), g);
        // A soft spotlight on the middle speaker.
        QRadialGradient spot(QPointF(160, 50), 120);
        spot.setColorAt(0, QColor(255, 255, 255, 46));
        spot.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillRect(QRectF(0, 0, 320, 121), spot);
        // The stage's edge.
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.drawLine(QPointF(0, 120.5), QPointF(320, 120.5));
    });

    for (const bool highlighted : {false, true}) {
        ok &= save(out, highlighted ? QStringLiteral("stock_talk_headbg4") : QStringLiteral("stock_talk_headbg3"),
                   QSizeF(64, 64), [highlighted](QPainter &p) {
                       const QColor ring = highlighted ? Blue : QColor(150, 150, 150);
                       p.setPen(QPen(ring, highlighted ? 3 : 2));
                       p.setBrush(Qt::NoBrush);
                       p.drawRoundedRect(QRectF(2, 2, 60, 60), 9, 9);
                       if (highlighted) {
                           p.setPen(QPen(QColor(ring.red(), ring.green(), ring.blue(), 90), 2));
                           p.drawRoundedRect(QRectF(0.5, 0.5, 63, 63), 11, 11);
                       }
                   });
    }

    ok &= save(out, QStringLiteral("stock_talk_play_blue_btn"), QSizeF(44, 44), [](QPainter &p) {
        roundButton(p, Blue);
        QPainterPath tri;
        tri.moveTo(18, 13);
        tri.lineTo(31, 22);
        tri.lineTo(18, 31);
        tri.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(tri);
    });
    ok &= save(out, QStringLiteral("stock_talk_pause_blue_btn"), QSizeF(44, 44), [](QPainter &p) {
        roundButton(p, Blue);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(15.5, 13, 4.5, 18), 1, 1);
        p.drawRoundedRect(QRectF(24, 13, 4.5, 18), 1, 1);
    });
    ok &= save(out, QStringLiteral("stock_talk_replay_btn"), QSizeF(44, 44), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Light, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(12, 12, 20, 20), 120 * 16, 300 * 16);
        QPainterPath head;
        head.moveTo(12, 9);
        head.lineTo(18.5, 13);
        head.lineTo(12, 17.5);
        p.drawPath(head);
    });
    ok &= save(out, QStringLiteral("stock_talk_speak_btn"), QSizeF(44, 44), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Light, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(17.5, 9, 9, 16), 4.5, 4.5);
        p.drawArc(QRectF(13, 15, 18, 15), 180 * 16, 180 * 16);
        p.drawLine(QPointF(22, 30), QPointF(22, 35));
        p.drawLine(QPointF(17, 35), QPointF(27, 35));
    });
    ok &= save(out, QStringLiteral("stock_talk_share_btn"), QSizeF(44, 44), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Light, 2.2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(16, 19), QPointF(12, 19), QPointF(12, 33), QPointF(32, 33),
                                  QPointF(32, 19), QPointF(28, 19)}));
        p.drawLine(QPointF(22, 27), QPointF(22, 9));
        p.drawPolyline(QPolygonF({QPointF(17, 14), QPointF(22, 9), QPointF(27, 14)}));
    });

    ok &= save(out, QStringLiteral("stock_talk_right_orange_bubble_bg"), QSizeF(60, 36),
               [](QPainter &p) { bubble(p, QSizeF(60, 36), Orange, true); });
    ok &= save(out, QStringLiteral("stock_talk_left_green_bubble_bg"), QSizeF(60, 36),
               [](QPainter &p) { bubble(p, QSizeF(60, 36), Green, false); });
    ok &= save(out, QStringLiteral("stock_talk_left_orange_bubble_bg"), QSizeF(60, 36),
               [](QPainter &p) { bubble(p, QSizeF(60, 36), Orange, false); });

    ok &= save(out, QStringLiteral("stock_talk_record_btn_bg"), QSizeF(280, 40),
               [](QPainter &p) { recordButton(p, QColor(84, 170, 230), QColor(40, 128, 196)); });
    ok &= save(out, QStringLiteral("stock_talk_record_btn_bg_s"), QSizeF(280, 40),
               [](QPainter &p) { recordButton(p, QColor(250, 170, 100), QColor(226, 118, 50)); });
    for (int level = 1; level <= 3; ++level) {
        ok &= save(out, QStringLiteral("stock_talk_meters_%1").arg(level), QSizeF(40, 40),
                   [level](QPainter &p) { meter(p, level); });
    }
    ok &= save(out, QStringLiteral("stock_talk_mic"), QSizeF(80, 80), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 120));
        p.drawEllipse(QRectF(4, 4, 72, 72));
        p.setPen(drawnpicture::roundPen(Light, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(32, 16, 16, 28), 8, 8);
        p.drawArc(QRectF(24, 26, 32, 26), 180 * 16, 180 * 16);
        p.drawLine(QPointF(40, 52), QPointF(40, 62));
        p.drawLine(QPointF(31, 62), QPointF(49, 62));
    });

    // The name band: drawn over the column's logo, its middle at the circle the name runs on
    // (half the ring's width, in a picture 55 points larger than the ring).
    const auto band = [](QPainter &p, const QColor &fill, const QColor &edge) {
        QPainterPath ring;
        ring.addEllipse(QPointF(37, 37), 29, 29);
        ring.addEllipse(QPointF(37, 37), 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPath(ring);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(edge, 0.8));
        p.drawEllipse(QPointF(37, 37), 29, 29);
        p.drawEllipse(QPointF(37, 37), 18, 18);
        p.setPen(QPen(edge, 1.2));
        p.drawEllipse(QPointF(37, 37), 35.6, 35.6);
    };
    ok &= save(out, QStringLiteral("stock_talk_album_bg_blue"), QSizeF(74, 74),
               [&](QPainter &p) { band(p, QColor(46, 160, 230, 215), QColor(150, 215, 250)); });
    ok &= save(out, QStringLiteral("stock_talk_album_bg_black"), QSizeF(74, 74),
               [&](QPainter &p) { band(p, QColor(25, 25, 25, 200), QColor(120, 120, 120)); });
    ok &= save(out, QStringLiteral("stock_talk_add_program"), QSizeF(93, 93), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 28));
        p.drawEllipse(QRectF(2, 2, 89, 89));
        QPen dashed(QColor(200, 200, 200), 1.4, Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 2, 89, 89));
        p.setPen(drawnpicture::roundPen(Light, 3));
        p.drawLine(QPointF(46.5, 20), QPointF(46.5, 44));
        p.drawLine(QPointF(34.5, 32), QPointF(58.5, 32));
    });
    ok &= save(out, QStringLiteral("AM_delete"), QSizeF(30, 30), [](QPainter &p) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(226, 60, 48));
        p.drawEllipse(QRectF(4, 4, 22, 22));
        p.setPen(drawnpicture::roundPen(Qt::white, 2.4));
        p.drawLine(QPointF(10.5, 15), QPointF(19.5, 15));
    });
    const auto tab = [](QPainter &p, const QColor &fill, const QColor &line) {
        p.setPen(QPen(fill.lighter(150), 0.8));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, 59, 29), 5, 5);
        if (line.isValid()) {
            p.setPen(Qt::NoPen);
            p.setBrush(line);
            p.drawRoundedRect(QRectF(6, 25.5, 48, 2.5), 1, 1);
        }
    };
    ok &= save(out, QStringLiteral("stock_talk_tab_btn_bg_un_select"), QSizeF(60, 30),
               [&](QPainter &p) { tab(p, QColor(36, 36, 36), QColor(89, 184, 228)); });
    ok &= save(out, QStringLiteral("stock_talk_tab_btn_bg_select"), QSizeF(60, 30),
               [&](QPainter &p) { tab(p, QColor(58, 58, 58), QColor()); });
    ok &= save(out, QStringLiteral("stock_talk_bg_pageCountrol"), QSizeF(320, 19), [](QPainter &p) {
        QLinearGradient shade(0, 0, 0, 19);
        shade.setColorAt(0, QColor(0, 0, 0, 40));
        shade.setColorAt(1, QColor(0, 0, 0, 150));
        p.fillRect(QRectF(0, 0, 320, 19), shade);
    });
    const auto key = [](QPainter &p, const QColor &top, const QColor &bottom) {
        QLinearGradient fill(0, 0, 0, 30);
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.setPen(QPen(bottom.darker(130), 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, 55, 29), 5, 5);
    };
    ok &= save(out, QStringLiteral("stock_talk_btn3"), QSizeF(56, 30),
               [&](QPainter &p) { key(p, QColor(86, 190, 240), QColor(36, 140, 210)); });
    ok &= save(out, QStringLiteral("stock_talk_btn5"), QSizeF(56, 30),
               [&](QPainter &p) { key(p, QColor(125, 125, 125), QColor(88, 88, 88)); });
    const auto microphone = [](QPainter &p, const QColor &disc, const QColor &body) {
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(QRectF(2, 2, 40, 40));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(17, 9, 10, 17), 5, 5);
        p.setPen(drawnpicture::roundPen(body, 2));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(13, 14, 18, 17), 180 * 16, 180 * 16);
        p.drawLine(QPointF(22, 31), QPointF(22, 35));
        p.drawLine(QPointF(17, 35), QPointF(27, 35));
    };
    ok &= save(out, QStringLiteral("stock_talk_celllogo"), QSizeF(44, 44),
               [&](QPainter &p) { microphone(p, QColor(90, 90, 90), QColor(190, 190, 190)); });
    ok &= save(out, QStringLiteral("stock_talk_celllogo_b"), QSizeF(44, 44),
               [&](QPainter &p) { microphone(p, Blue, Qt::white); });
    ok &= save(out, QStringLiteral("stock_talk_bg_4"), QSizeF(40, 44), [](QPainter &p) {
        QLinearGradient shade(0, 0, 0, 44);
        shade.setColorAt(0, QColor(84, 84, 84));
        shade.setColorAt(1, QColor(68, 68, 68));
        p.fillRect(QRectF(0, 0, 40, 44), shade);
        p.fillRect(QRectF(0, 43, 40, 1), QColor(40, 40, 40));
    });
    ok &= save(out, QStringLiteral("stock_talk_cell_bg"), QSizeF(60, 60), [](QPainter &p) {
        p.setPen(QPen(QColor(78, 78, 78), 1));
        p.setBrush(QColor(60, 60, 60));
        p.drawRoundedRect(QRectF(0.5, 0.5, 59, 59), 8, 8);
    });
    ok &= save(out, QStringLiteral("stock_talk_add_cell_bg"), QSizeF(40, 40), [](QPainter &p) {
        QPen dashed(QColor(140, 140, 140), 1.2, Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(QColor(56, 56, 56));
        p.drawRoundedRect(QRectF(1, 1, 38, 38), 6, 6);
    });
    ok &= save(out, QStringLiteral("stock_talk_plus_icon"), QSizeF(28, 28), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawEllipse(QRectF(1, 1, 26, 26));
        p.setPen(drawnpicture::roundPen(Qt::white, 2.6));
        p.drawLine(QPointF(14, 8), QPointF(14, 20));
        p.drawLine(QPointF(8, 14), QPointF(20, 14));
    });
    ok &= save(out, QStringLiteral("stock_talk_textfield_bg"), QSizeF(200, 50), [](QPainter &p) {
        p.setPen(QPen(QColor(96, 96, 96), 1));
        p.setBrush(QColor(52, 52, 52));
        p.drawRoundedRect(QRectF(0.5, 0.5, 199, 49), 6, 6);
        p.fillRect(QRectF(6, 1.5, 188, 1), QColor(36, 36, 36));
    });
    ok &= save(out, QStringLiteral("stock_talk_headbg1"), QSizeF(96, 96), [&](QPainter &p) {
        QLinearGradient wall(0, 0, 0, 96);
        wall.setColorAt(0, QColor(70, 150, 210));
        wall.setColorAt(1, QColor(40, 100, 160));
        p.fillRect(QRectF(0, 0, 96, 96), wall);
        p.translate(26, 26);
        microphone(p, Qt::white, QColor(40, 100, 160));
    });
    ok &= save(out, QStringLiteral("stock_talk_btn4"), QSizeF(124, 32), [](QPainter &p) {
        QLinearGradient face(0, 0, 0, 32);
        face.setColorAt(0, QColor(250, 250, 250));
        face.setColorAt(1, QColor(214, 214, 214));
        p.setPen(QPen(QColor(160, 160, 160), 1));
        p.setBrush(face);
        p.drawRoundedRect(QRectF(0.5, 0.5, 123, 31), 6, 6);
    });

    return ok ? 0 : 1;
}
