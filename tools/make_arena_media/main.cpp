// Writes the K-line arena's pictures and sounds into the folder given as the only argument:
//   kline_buy_bg, kline_sell_bg (16 x 23)        the trade arrows: a red arrow up under the candle,
//                                                 a green arrow down over it
//   kline_limit_bg, kline_drop_bg (18 x 24)      the limit-up / limit-down badge over a candle
//   kline_limit_max_bg, kline_drop_max_bg (81 x 63) the large badge of a limit day on the newest bar
//   kline_3, kline_2, kline_1, kline_go (220 x 220)  the countdown: a ring with the digit (or an
//                                                 arrow for go) drawn as strokes
//   kline_buy_btn_bg, kline_sell_btn_bg, kline_layer_later_bg (116 x 38)  the trade keys' grounds:
//                                                 red, green, and the grey of a key not in use
//   kline_face1 ... kline_face4 (34 x 34)        the faces: a laugh, tears, applause, a pout
//   kline_talk_blue, _green, _red (40 x 44), kline_mytalk_blue (46 x 40)  speech bubbles
//   sound_btn, soundnot_btn (32 x 32)            the lobby's music key: a speaker with waves, or
//                                                 crossed out
//   kline_checkbox0, kline_checkbox1 (20 x 20)   a friend's check box in the picker: empty, ticked
//   kline_accessory_bg (10 x 16)                 a played game row's arrow
//   btn_check, btn_checked (22 x 22)             the developer panel's switch: a box, ticked
//   kline_review_bg (44 x 64)                    a comment's bubble, its tail on the left by the
//                                                 avatar; stretched past 20 points across and 50 down
//   klineArena_progress (20 x 9), klineArena_progress_dot1 ... 6 (17 x 17)  the progress bar and
//                                                 its pulsing dot
//   KLinearenaPublic_icon_no_body, KLinearenaPublic_header_Outlander_0 ... 36 (60 x 60)  the public
//                                                 arena's empty seat and the faces flashed while
//                                                 an opponent is searched for: head-and-shoulder
//                                                 silhouettes in 37 colours
//   KLinearenaPublic_icon_victory, _ping, _failure (60 x 60)  the public match's result: a gold
//                                                 star, a level pair of bars, a grey falling arrow
//   <cue>.mp3                                    each sound of the game as a short distinct tune;
//                                                 the public room's voices in two registers, one
//                                                 per sex code (0 and 1)
// Pictures are drawn at twice their point size with shapes only (no text, no fonts needed).
// Usage: qmx_make_arena_media <folder>
#include "DrawnPicture.h"

#include <QFile>
#include <QLinearGradient>
#include <QPolygonF>
#include <QPainterPath>

#include "LameMp3.h"
#include "PluckedNotes.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using drawnpicture::save;

const QColor Rise(236, 56, 44);
const QColor RiseDark(164, 0, 0);
const QColor Fall(32, 174, 56);
const QColor FallDark(16, 110, 34);
const QColor Gold(255, 214, 90);

// An arrow of the given height pointing up (or down) in a box, with a white rim so that it reads
// over any candle.
void arrow(QPainter &p, const QRectF &box, bool up, const QColor &fill)
{
    QPainterPath path;
    const qreal cx = box.center().x();
    const qreal w = box.width();
    const qreal head = box.height() * 0.5;
    if (up) {
        path.moveTo(cx, box.top());
        path.lineTo(box.right(), box.top() + head);
        path.lineTo(cx + w * 0.2, box.top() + head);
        path.lineTo(cx + w * 0.2, box.bottom());
        path.lineTo(cx - w * 0.2, box.bottom());
        path.lineTo(cx - w * 0.2, box.top() + head);
        path.lineTo(box.left(), box.top() + head);
    } else {
        path.moveTo(cx, box.bottom());
        path.lineTo(box.right(), box.bottom() - head);
        path.lineTo(cx + w * 0.2, box.bottom() - head);
        path.lineTo(cx + w * 0.2, box.top());
        path.lineTo(cx - w * 0.2, box.top());
        path.lineTo(cx - w * 0.2, box.bottom() - head);
        path.lineTo(box.left(), box.bottom() - head);
    }
    path.closeSubpath();
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(fill);
    p.drawPath(path);
}

bool tradeArrows(const QString &folder)
{
    return save(folder, QStringLiteral("kline_buy_bg"), QSizeF(16, 23),
                [](QPainter &p) { arrow(p, QRectF(1.5, 1.5, 13, 20), true, Rise); })
        && save(folder, QStringLiteral("kline_sell_bg"), QSizeF(16, 23),
                [](QPainter &p) { arrow(p, QRectF(1.5, 1.5, 13, 20), false, Fall); });
}

// A round-topped tag with a double chevron: up for the limit-up day, down for the limit-down day.
void tag(QPainter &p, const QRectF &box, bool up, const QColor &fill, const QColor &rim)
{
    p.setPen(QPen(rim, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, box.width() * 0.3, box.width() * 0.3);
    p.setPen(drawnpicture::roundPen(Qt::white, box.width() * 0.12));
    p.setBrush(Qt::NoBrush);
    const qreal cx = box.center().x();
    const qreal half = box.width() * 0.28;
    for (int i = 0; i < 2; ++i) {
        const qreal y = box.top() + box.height() * (up ? 0.42 + i * 0.26 : 0.32 + i * 0.26);
        const qreal dy = up ? -half * 0.8 : half * 0.8;
        QPainterPath chevron;
        chevron.moveTo(cx - half, y);
        chevron.lineTo(cx, y + dy);
        chevron.lineTo(cx + half, y);
        p.drawPath(chevron);
    }
}

bool limitBadges(const QString &folder)
{
    return save(folder, QStringLiteral("kline_limit_bg"), QSizeF(18, 24),
                [](QPainter &p) { tag(p, QRectF(1, 1, 16, 22), true, Rise, RiseDark); })
        && save(folder, QStringLiteral("kline_drop_bg"), QSizeF(18, 24),
                [](QPainter &p) { tag(p, QRectF(1, 1, 16, 22), false, Fall, FallDark); });
}

// The large badge: a seal with rays and a bold arrow, red and gold for a limit-up day, green for a
// limit-down day.
void seal(QPainter &p, bool up)
{
    const QColor fill = up ? Rise : Fall;
    const QColor dark = up ? RiseDark : FallDark;
    const QPointF centre(40.5, 31.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(fill.red(), fill.green(), fill.blue(), 70));
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.translate(centre);
        p.rotate(i * 30);
        QPainterPath ray;
        ray.moveTo(-4, 0);
        ray.lineTo(0, -31);
        ray.lineTo(4, 0);
        ray.closeSubpath();
        p.drawPath(ray);
        p.restore();
    }
    p.setPen(QPen(up ? Gold : QColor(200, 240, 205), 2.5));
    p.setBrush(fill);
    p.drawEllipse(centre, 24, 24);
    p.setPen(QPen(dark, 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 19, 19);
    arrow(p, QRectF(centre.x() - 11, centre.y() - 15, 22, 30), up, up ? Gold : Qt::white);
}

bool largeBadges(const QString &folder)
{
    return save(folder, QStringLiteral("kline_limit_max_bg"), QSizeF(81, 63), [](QPainter &p) { seal(p, true); })
        && save(folder, QStringLiteral("kline_drop_max_bg"), QSizeF(81, 63), [](QPainter &p) { seal(p, false); });
}


// ---- the game room ------------------------------------------------------------------------------

// A digit of seven strokes (or the go arrow) in a ring.
bool countdown(const QString &folder)
{
    const auto ring = [](QPainter &p, const QColor &colour) {
        p.setPen(QPen(QColor(255, 255, 255, 220), 8));
        p.setBrush(QColor(colour.red(), colour.green(), colour.blue(), 200));
        p.drawEllipse(QRectF(14, 14, 192, 192));
    };
    // Each digit as strokes through points of a 60 x 100 box centred on the ring.
    const struct {
        const char *name;
        QList<QPolygonF> strokes;
        QColor colour;
    } digits[] = {
        {"kline_3",
         {QPolygonF({QPointF(82, 60), QPointF(138, 60), QPointF(138, 160), QPointF(82, 160)}),
          QPolygonF({QPointF(92, 110), QPointF(138, 110)})},
         RiseDark},
        {"kline_2",
         {QPolygonF({QPointF(82, 60), QPointF(138, 60), QPointF(138, 110), QPointF(82, 110), QPointF(82, 160),
                     QPointF(138, 160)})},
         QColor(196, 120, 20)},
        {"kline_1", {QPolygonF({QPointF(94, 76), QPointF(112, 60), QPointF(112, 160)})}, FallDark},
    };
    for (const auto &d : digits) {
        const bool ok = save(folder, QString::fromLatin1(d.name), QSizeF(220, 220), [&](QPainter &p) {
            ring(p, d.colour);
            p.setPen(drawnpicture::roundPen(Qt::white, 16));
            p.setBrush(Qt::NoBrush);
            for (const QPolygonF &stroke : d.strokes)
                p.drawPolyline(stroke);
        });
        if (!ok)
            return false;
    }
    return save(folder, QStringLiteral("kline_go"), QSizeF(220, 220), [&](QPainter &p) {
        ring(p, Gold.darker(130));
        arrow(p, QRectF(70, 50, 80, 120), true, Rise);
    });
}

bool tradeKeys(const QString &folder)
{
    const auto key = [&folder](const char *name, const QColor &top, const QColor &bottom) {
        return save(folder, QString::fromLatin1(name), QSizeF(116, 38), [&](QPainter &p) {
            QLinearGradient g(0, 0, 0, 38);
            g.setColorAt(0, top);
            g.setColorAt(1, bottom);
            p.setPen(QPen(bottom.darker(130), 1));
            p.setBrush(g);
            p.drawRoundedRect(QRectF(0.5, 0.5, 115, 37), 8, 8);
        });
    };
    return key("kline_buy_btn_bg", QColor(246, 92, 70), RiseDark) && key("kline_sell_btn_bg", QColor(30, 135, 55), FallDark)
        && key("kline_layer_later_bg", QColor(112, 112, 120), QColor(76, 76, 84));
}

// A round face: the eyes and mouth of each mood.
bool faces(const QString &folder)
{
    for (int f = 1; f <= 4; ++f) {
        const bool ok = save(folder, QStringLiteral("kline_face%1").arg(f), QSizeF(34, 34), [f](QPainter &p) {
            p.setPen(QPen(QColor(190, 120, 20), 1.2));
            p.setBrush(QColor(255, 210, 80));
            p.drawEllipse(QRectF(2, 2, 30, 30));
            p.setPen(drawnpicture::roundPen(QColor(80, 40, 10), 2));
            p.setBrush(Qt::NoBrush);
            QPainterPath mouth;
            switch (f) {
            case 1: // laughing: closed eyes, an open smile
                p.drawArc(QRectF(8, 11, 7, 5), 0, 180 * 16);
                p.drawArc(QRectF(19, 11, 7, 5), 0, 180 * 16);
                p.setBrush(QColor(160, 40, 30));
                p.drawChord(QRectF(9, 14, 16, 12), 180 * 16, 180 * 16);
                break;
            case 2: // crying: tears under the eyes, a downturned mouth
                p.drawLine(QPointF(9, 13), QPointF(14, 13));
                p.drawLine(QPointF(20, 13), QPointF(25, 13));
                p.setPen(QPen(QColor(60, 150, 230), 2.5));
                p.drawLine(QPointF(11, 15), QPointF(11, 22));
                p.drawLine(QPointF(23, 15), QPointF(23, 22));
                p.setPen(drawnpicture::roundPen(QColor(80, 40, 10), 2));
                p.drawArc(QRectF(11, 21, 12, 8), 0, 180 * 16);
                break;
            case 3: // applauding: bright eyes, a grin, two hands
                p.setBrush(QColor(80, 40, 10));
                p.drawEllipse(QPointF(12, 13), 1.8, 1.8);
                p.drawEllipse(QPointF(22, 13), 1.8, 1.8);
                p.setBrush(Qt::NoBrush);
                p.drawArc(QRectF(10, 15, 14, 9), 180 * 16, 180 * 16);
                p.setPen(QPen(QColor(190, 120, 20), 1));
                p.setBrush(QColor(255, 236, 170));
                p.drawEllipse(QRectF(0, 20, 9, 12));
                p.drawEllipse(QRectF(25, 20, 9, 12));
                break;
            default: // a pout: slanted brows, a small wavy mouth
                p.drawLine(QPointF(8, 10), QPointF(14, 12));
                p.drawLine(QPointF(26, 10), QPointF(20, 12));
                p.setBrush(QColor(80, 40, 10));
                p.drawEllipse(QPointF(12, 15), 1.5, 1.5);
                p.drawEllipse(QPointF(22, 15), 1.5, 1.5);
                p.setBrush(Qt::NoBrush);
                mouth.moveTo(12, 24);
                mouth.quadTo(14.5, 21, 17, 24);
                mouth.quadTo(19.5, 27, 22, 24);
                p.drawPath(mouth);
                break;
            }
        });
        if (!ok)
            return false;
    }
    return true;
}

bool bubbles(const QString &folder)
{
    const auto bubble = [&folder](const QString &name, QSizeF size, const QColor &fill) {
        return save(folder, name, size, [size, fill](QPainter &p) {
            const qreal w = size.width(), h = size.height();
            QPainterPath path;
            path.addRoundedRect(QRectF(1, 1, w - 2, h - 9), 7, 7);
            QPainterPath tail;
            tail.moveTo(w * 0.3, h - 9);
            tail.lineTo(w * 0.22, h - 1);
            tail.lineTo(w * 0.48, h - 9);
            tail.closeSubpath();
            p.setPen(QPen(Qt::white, 1));
            p.setBrush(fill);
            p.drawPath(path.united(tail));
        });
    };
    return bubble(QStringLiteral("kline_talk_blue"), QSizeF(40, 44), QColor(60, 140, 230))
        && bubble(QStringLiteral("kline_talk_green"), QSizeF(40, 44), QColor(32, 174, 56))
        && bubble(QStringLiteral("kline_talk_red"), QSizeF(40, 44), QColor(220, 50, 40))
        && bubble(QStringLiteral("kline_mytalk_blue"), QSizeF(46, 40), QColor(40, 120, 220));
}

// The lobby's keys and marks.
bool lobbyMarks(const QString &folder)
{
    const auto speaker = [&folder](const QString &name, bool on) {
        return save(folder, name, QSizeF(32, 32), [on](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            QPolygonF body;
            body << QPointF(6, 12) << QPointF(11, 12) << QPointF(17, 6) << QPointF(17, 26) << QPointF(11, 20) << QPointF(6, 20);
            p.drawPolygon(body);
            p.setBrush(Qt::NoBrush);
            if (on) {
                p.setPen(drawnpicture::roundPen(Qt::white, 2));
                p.drawArc(QRectF(14, 10, 8, 12), -60 * 16, 120 * 16);
                p.drawArc(QRectF(14, 6, 14, 20), -60 * 16, 120 * 16);
            } else {
                p.setPen(drawnpicture::roundPen(QColor(236, 80, 70), 2.4));
                p.drawLine(QPointF(20, 11), QPointF(28, 21));
                p.drawLine(QPointF(28, 11), QPointF(20, 21));
            }
        });
    };
    const auto box = [&folder](const QString &name, bool ticked) {
        return save(folder, name, QSizeF(22, 22), [ticked](QPainter &p) {
            p.setPen(QPen(QColor(200, 204, 212), 1.5));
            p.setBrush(ticked ? QColor(48, 122, 158) : QColor(250, 250, 250));
            p.drawRoundedRect(QRectF(2, 2, 18, 18), 3, 3);
            if (ticked) {
                p.setPen(drawnpicture::roundPen(Qt::white, 2.4));
                p.drawLine(QPointF(6, 11), QPointF(10, 15));
                p.drawLine(QPointF(10, 15), QPointF(16, 7));
            }
        });
    };
    const auto checkBox = [&folder](const QString &name, bool ticked) {
        return save(folder, name, QSizeF(20, 20), [ticked](QPainter &p) {
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(ticked ? QColor(32, 174, 56) : QColor(0, 0, 0, 90));
            p.drawEllipse(QRectF(1.5, 1.5, 17, 17));
            if (ticked) {
                p.setPen(drawnpicture::roundPen(Qt::white, 2.2));
                p.drawLine(QPointF(5.5, 10), QPointF(9, 13.5));
                p.drawLine(QPointF(9, 13.5), QPointF(14.5, 6.5));
            }
        });
    };
    return checkBox(QStringLiteral("kline_checkbox0"), false) && checkBox(QStringLiteral("kline_checkbox1"), true)
        && speaker(QStringLiteral("sound_btn"), true) && speaker(QStringLiteral("soundnot_btn"), false)
        && box(QStringLiteral("btn_check"), false) && box(QStringLiteral("btn_checked"), true)
        && save(folder, QStringLiteral("kline_accessory_bg"), QSizeF(10, 16), [](QPainter &p) {
               p.setPen(drawnpicture::roundPen(QColor(170, 176, 188), 2));
               p.drawLine(QPointF(2, 2), QPointF(8, 8));
               p.drawLine(QPointF(8, 8), QPointF(2, 14));
           });
}

// A comment's bubble: everything that stretches (x 20, y 50) is plain fill and border.
bool reviewBubble(const QString &folder)
{
    return save(folder, QStringLiteral("kline_review_bg"), QSizeF(44, 64), [](QPainter &p) {
        QPainterPath body;
        body.addRoundedRect(QRectF(7.5, 0.5, 36, 63), 8, 8);
        QPainterPath tail;
        tail.moveTo(8, 14);
        tail.lineTo(1, 20);
        tail.lineTo(8, 26);
        tail.closeSubpath();
        p.setPen(QPen(QColor(190, 205, 218), 1));
        p.setBrush(QColor(246, 249, 252));
        p.drawPath(body.united(tail));
    });
}

bool progress(const QString &folder)
{
    if (!save(folder, QStringLiteral("klineArena_progress"), QSizeF(20, 9), [](QPainter &p) {
            QLinearGradient g(0, 0, 0, 9);
            g.setColorAt(0, QColor(255, 214, 90));
            g.setColorAt(1, QColor(236, 140, 40));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(QRectF(0, 0, 20, 9), 4, 4);
        }))
        return false;
    for (int i = 1; i <= 6; ++i) {
        const qreal glow = 2 + i * 0.9; // the dot pulses over the six frames
        const bool ok = save(folder, QStringLiteral("klineArena_progress_dot%1").arg(i), QSizeF(17, 17), [glow](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 214, 90, 90));
            p.drawEllipse(QPointF(8.5, 8.5), glow + 2, glow + 2);
            p.setBrush(QColor(255, 240, 200));
            p.drawEllipse(QPointF(8.5, 8.5), 3.5, 3.5);
        });
        if (!ok)
            return false;
    }
    return true;
}

// ---- the public arena's seats -------------------------------------------------------------------

void silhouette(QPainter &p, const QColor &ground, const QColor &figure)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(0, 0, 60, 60), 5, 5);
    p.setBrush(figure);
    p.drawEllipse(QPointF(30, 23), 11, 12);
    QPainterPath body;
    body.moveTo(9, 60);
    body.cubicTo(10, 42, 20, 38, 30, 38);
    body.cubicTo(40, 38, 50, 42, 51, 60);
    body.closeSubpath();
    p.drawPath(body);
}

bool seats(const QString &folder)
{
    if (!save(folder, QStringLiteral("KLinearenaPublic_icon_no_body"), QSizeF(60, 60),
              [](QPainter &p) { silhouette(p, QColor(58, 62, 76), QColor(120, 126, 140)); }))
        return false;
    for (int i = 0; i <= 36; ++i) {
        const QColor ground = QColor::fromHsv((i * 97) % 360, 120, 170);
        const QColor figure = QColor::fromHsv((i * 97 + 180) % 360, 60, 245);
        if (!save(folder, QStringLiteral("KLinearenaPublic_header_Outlander_%1").arg(i), QSizeF(60, 60),
                  [ground, figure](QPainter &p) { silhouette(p, ground, figure); }))
            return false;
    }
    return true;
}

bool resultIcons(const QString &folder)
{
    const auto disc = [](QPainter &p, const QColor &colour) {
        p.setPen(QPen(QColor(255, 255, 255, 230), 3));
        p.setBrush(colour);
        p.drawEllipse(QRectF(3, 3, 54, 54));
    };
    const bool victory = save(folder, QStringLiteral("KLinearenaPublic_icon_victory"), QSizeF(60, 60), [&](QPainter &p) {
        disc(p, RiseDark);
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 9.5 : 22;
            const double a = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(30 + r * std::cos(a), 31 + r * std::sin(a));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(Gold);
        p.drawPolygon(star);
    });
    const bool draw = save(folder, QStringLiteral("KLinearenaPublic_icon_ping"), QSizeF(60, 60), [&](QPainter &p) {
        disc(p, QColor(52, 110, 190));
        p.setPen(drawnpicture::roundPen(Qt::white, 7));
        p.drawLine(QPointF(17, 23), QPointF(43, 23));
        p.drawLine(QPointF(17, 37), QPointF(43, 37));
    });
    const bool failure = save(folder, QStringLiteral("KLinearenaPublic_icon_failure"), QSizeF(60, 60), [&](QPainter &p) {
        disc(p, QColor(110, 116, 128));
        p.setPen(drawnpicture::roundPen(Qt::white, 6));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({QPointF(14, 18), QPointF(26, 32), QPointF(34, 24), QPointF(46, 42)}));
        p.drawPolyline(QPolygonF({QPointF(36, 43), QPointF(46, 42), QPointF(46, 32)}));
    });
    return victory && draw && failure;
}

// ---- sounds -------------------------------------------------------------------------------------

using pluckednotes::Note;

// The public room's spoken lines as tunes: one register per sex code (1 an octave below 0), so the
// two players' lines are told apart; each line its own short figure.
template<typename Tone>
bool publicVoices(const QString &folder, const Tone &tone)
{
    std::vector<QByteArray> names; // the cues keep pointers into these
    std::vector<pluckednotes::Cue> cues;
    names.reserve(64);
    const auto add = [&](const QString &name, std::vector<Note> notes) {
        names.push_back(name.toLatin1());
        cues.push_back({names.back().constData(), std::move(notes), 1});
    };
    for (int sex = 0; sex <= 1; ++sex) {
        const int base = sex == 0 ? 0 : -12;
        const auto t = [&](int semitones) { return tone(base + semitones); };
        const QString s = QString::number(sex);
        add(QStringLiteral("KLineArenaPublicKLineVoice_buy_") + s, {{t(0), 0.1}, {t(7), 0.1}, {t(12), 0.2}});
        add(QStringLiteral("KLineArenaPublicKLineVoice_sell_") + s, {{t(12), 0.1}, {t(7), 0.1}, {t(0), 0.2}});
        add(QStringLiteral("KLineArenaPublicKLineVoice_ping_") + s, {{t(5), 0.12}, {t(5), 0.2}});
        add(QStringLiteral("KLineArenaPublicOperateVoice_IDo_") + s, {{t(4), 0.1}, {t(9), 0.25}});
        for (int i = 0; i <= 5; ++i)
            add(QStringLiteral("KLineArenaPublicQuickVoice_%1%2").arg(s).arg(i), {{t(i), 0.1}, {t(i + 4), 0.1}, {t(i + 2), 0.18}});
        for (int i = 0; i <= 4; ++i) {
            add(QStringLiteral("KLineArenaPublicOperateVoice_i_win_%1%2").arg(s).arg(i), {{t(i), 0.1}, {t(i + 4), 0.1}, {t(i + 7), 0.22}});
            add(QStringLiteral("KLineArenaPublicOperateVoice_i_loss_%1%2").arg(s).arg(i), {{t(i + 7), 0.12}, {t(i + 3), 0.12}, {t(i), 0.25}});
        }
    }
    return pluckednotes::writeCues(folder, cues);
}

bool sounds(const QString &folder)
{
    // Pitches of one octave around A4 (equal temperament).
    const auto tone = [](int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); };
    return pluckednotes::writeCues(folder, {
        // Trades: a rising pair for a buy, a falling pair for a short, one chord-like note to close.
        {"kline_quanbuy", {{tone(3), 0.09}, {tone(10), 0.18}}, 1},
        {"kline_quansell", {{tone(10), 0.09}, {tone(3), 0.18}}, 1},
        {"kline_pingcang", {{tone(7), 0.08}, {tone(7), 0.16}}, 1},
        // Limit days on the newest bar: a fanfare up, a slide down.
        {"kline_zhangtinglo", {{tone(0), 0.1}, {tone(4), 0.1}, {tone(7), 0.1}, {tone(12), 0.3}}, 1},
        {"kline_dietinglo", {{tone(12), 0.12}, {tone(8), 0.12}, {tone(5), 0.12}, {tone(0), 0.3}}, 1},
        // The countdown's start: three ticks and a higher go.
        {"kline_321kaishi", {{tone(0), 0.12}, {0, 0.1}, {tone(0), 0.12}, {0, 0.1}, {tone(0), 0.12}, {0, 0.1}, {tone(12), 0.4}}, 1},
        // Background loops: a calm walking bass for the room, a brisker one for the result screen.
        {"kline_bg2", {{tone(-12), 0.3}, {tone(-9), 0.3}, {tone(-5), 0.3}, {tone(-7), 0.3}}, 4},
        {"kline_pking", {{tone(-7), 0.2}, {tone(-3), 0.2}, {tone(0), 0.2}, {tone(-3), 0.2}}, 5},
        // The players' faces: applause-like bursts, a giggle, a sob, a grumble.
        {"kline_guzhang", {{tone(14), 0.05}, {0, 0.04}, {tone(15), 0.05}, {0, 0.04}, {tone(14), 0.05}, {0, 0.04}, {tone(16), 0.05}}, 2},
        {"kline_xixixiao", {{tone(16), 0.07}, {tone(19), 0.07}, {tone(16), 0.07}, {tone(19), 0.07}}, 1},
        {"kline_daku", {{tone(5), 0.25}, {tone(4), 0.25}, {tone(2), 0.35}}, 1},
        {"kline_weiqu", {{tone(2), 0.2}, {tone(1), 0.3}}, 1},
        // The public arena's room: a tense two-chord loop.
        {"KLineArenaPublicPlayingBgVoice", {{tone(-9), 0.25}, {tone(-5), 0.25}, {tone(-9), 0.25}, {tone(-4), 0.25}}, 4},
        {"KLineArenaPublicStartPlayVoiceFor321go", {{tone(2), 0.15}, {0, 0.1}, {tone(2), 0.15}, {0, 0.1}, {tone(2), 0.15}, {0, 0.1}, {tone(14), 0.45}}, 1},
    }) && publicVoices(folder, tone);
}

} // namespace

int main(int argc, char **argv)
{
    return drawnpicture::runTool(argc, argv, [](const QString &folder) {
        return tradeArrows(folder) && limitBadges(folder) && largeBadges(folder) && countdown(folder) && tradeKeys(folder)
            && faces(folder) && bubbles(folder) && reviewBubble(folder) && lobbyMarks(folder) && progress(folder) && seats(folder)
            && resultIcons(folder) && sounds(folder);
    });
}
