// Draws the icons of the share key's menu rows into the folder given as the only argument:
//   menu_left_icon_<word>@2x.png   30 x 30 points, light lines on clear (the menus are dark), the
//                                  services' own marks in their colours
//   qmx_photo_back@2x.png, qmx_photo_action@2x.png  the photo browser's back and action keys (30 x 30)
//   Icon@2x.png                    57 x 57 points, the program's icon (the default thumbnail of a
//                                  WeChat message)
// and, with a second argument, the composer toolbar's pictures into that folder (src/share/pictures):
//   sina_dot_check_icon@2x.png / blue_uncheck@2x.png   the vote switch on and off (18 x 18 points)
//   wb_tool_at@2x.png, wb_tool_face@2x.png, wb_tool_image@2x.png   mention, faces, picture (30 x 30)
//   stock_PK_bubble@2x.png   the share composer's tip bubble (40 x 34, stretched)
//   sina_weibo_keyboard_bg@2x.png   the vote panel's background (32 x 32, stretched)
//   login_model_textfield_background@2x.png   the vote question's field (321 x 51, stretched)
// The pictures are committed under src/toolkit/pictures/; run this again after changing a drawing:
//   cmake --build build/test --target qmx_make_share_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_share_pictures/qmx_make_share_pictures src/toolkit/pictures
// Shapes only (no text, no fonts needed).
#include "DrawnPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

const QColor Line(235, 235, 235);
const QColor WeChat(26, 173, 25);
const QColor Weibo(230, 22, 45);
const QColor Gold(250, 190, 40);

QPen pen(const QColor &c = Line, qreal w = 1.8) { return drawnpicture::roundPen(c, w); }

void person(QPainter &p, QPointF head, qreal r)
{
    p.drawEllipse(head, r, r);
    QPainterPath body;
    const qreal top = head.y() + r + 1.5;
    body.moveTo(head.x() - r * 1.8, top + r * 2);
    body.cubicTo(head.x() - r * 1.8, top, head.x() + r * 1.8, top, head.x() + r * 1.8, top + r * 2);
    p.drawPath(body);
}

void bubble(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    path.addRoundedRect(r, 4, 4);
    path.moveTo(r.left() + 6, r.bottom());
    path.lineTo(r.left() + 4, r.bottom() + 4);
    path.lineTo(r.left() + 10, r.bottom());
    p.drawPath(path);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> [<composer folder>]\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const auto save = [&folder](const char *word, const std::function<void(QPainter &)> &draw) {
        return drawnpicture::save(folder, QStringLiteral("menu_left_icon_") + QLatin1String(word), QSizeF(30, 30),
                                  [&draw](QPainter &p) {
                                      p.setBrush(Qt::NoBrush);
                                      p.setPen(pen());
                                      draw(p);
                                  });
    };
    bool ok = true;
    // The community board: three posts in a frame.
    ok &= save("zizidozidura", [](QPainter &p) {
        p.drawRoundedRect(QRectF(5, 6, 20, 18), 3, 3);
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(9, 11 + i * 4.5), QPointF(i == 2 ? 16 : 21, 11 + i * 4.5));
    });
    // The friends' feed: two people in a ring.
    ok &= save("friendGround", [](QPainter &p) {
        p.drawEllipse(QPointF(15, 15), 11, 11);
        person(p, QPointF(12, 12), 2.6);
        person(p, QPointF(18.5, 13), 2.2);
    });
    // A private chat: a speech bubble with dots.
    ok &= save("quillmarsh", [](QPainter &p) {
        bubble(p, QRectF(4, 6, 22, 15));
        p.setBrush(Line);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(10 + i * 5, 13.5), 1.1, 1.1);
    });
    // WeChat: two overlapping green bubbles.
    ok &= save("weixin", [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(WeChat);
        p.drawEllipse(QRectF(3, 5, 17, 14));
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawEllipse(QRectF(12, 11, 15, 12));
        p.setBrush(QColor(40, 40, 40));
        p.drawEllipse(QPointF(8.5, 10.5), 1.2, 1.2);
        p.drawEllipse(QPointF(14, 10.5), 1.2, 1.2);
        p.setBrush(WeChat);
        p.drawEllipse(QPointF(17, 16.5), 1.0, 1.0);
        p.drawEllipse(QPointF(22, 16.5), 1.0, 1.0);
    });
    // WeChat moments: the shutter of coloured blades.
    ok &= save("pengyouquan", [](QPainter &p) {
        const QColor blades[] = {QColor(250, 190, 40), QColor(120, 200, 60), QColor(40, 170, 230),
                                 QColor(90, 90, 220), QColor(230, 70, 90), QColor(250, 130, 40)};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            p.save();
            p.translate(15, 15);
            p.rotate(i * 60);
            p.setBrush(blades[i]);
            p.drawPie(QRectF(-11, -11, 22, 22), 30 * 16, 55 * 16);
            p.restore();
        }
        p.setBrush(QColor(30, 30, 30));
        p.drawEllipse(QPointF(15, 15), 4.5, 4.5);
    });
    // Sina Weibo: the red eye with its waves.
    ok &= save("sina", [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Weibo);
        p.drawEllipse(QRectF(3, 10, 19, 14));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(8, 14, 9, 7));
        p.setBrush(QColor(20, 20, 20));
        p.drawEllipse(QPointF(12, 17.5), 2, 2);
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(Gold, 1.6));
        p.drawArc(QRectF(17, 4, 10, 10), 0, 90 * 16);
        p.drawArc(QRectF(19, 7, 5, 5), 0, 90 * 16);
    });
    ok &= save("add", [](QPainter &p) {
        p.drawEllipse(QPointF(15, 15), 10, 10);
        p.drawLine(QPointF(15, 10), QPointF(15, 20));
        p.drawLine(QPointF(10, 15), QPointF(20, 15));
    });
    ok &= save("delete", [](QPainter &p) {
        p.drawLine(QPointF(7, 9), QPointF(23, 9));
        p.drawLine(QPointF(12, 9), QPointF(13, 6));
        p.drawLine(QPointF(13, 6), QPointF(17, 6));
        p.drawLine(QPointF(17, 6), QPointF(18, 9));
        QPainterPath can;
        can.moveTo(9, 9);
        can.lineTo(10.5, 24);
        can.lineTo(19.5, 24);
        can.lineTo(21, 9);
        p.drawPath(can);
        p.drawLine(QPointF(13.5, 13), QPointF(13.8, 20));
        p.drawLine(QPointF(16.5, 13), QPointF(16.2, 20));
    });
    // Comments: a bubble with lines.
    ok &= save("comment", [](QPainter &p) {
        bubble(p, QRectF(4, 6, 22, 15));
        p.drawLine(QPointF(9, 11), QPointF(21, 11));
        p.drawLine(QPointF(9, 15.5), QPointF(17, 15.5));
    });
    // An invitation to vote: an envelope with a tick.
    ok &= save("yaoqingtoupiao", [](QPainter &p) {
        p.drawRect(QRectF(4, 8, 22, 15));
        p.drawLine(QPointF(4, 8), QPointF(15, 16));
        p.drawLine(QPointF(15, 16), QPointF(26, 8));
        p.setPen(pen(Gold, 2));
        p.drawLine(QPointF(19, 4), QPointF(21.5, 6.5));
        p.drawLine(QPointF(21.5, 6.5), QPointF(26, 2));
    });
    // History: a clock face.
    ok &= save("history", [](QPainter &p) {
        p.drawEllipse(QPointF(15, 15), 10, 10);
        p.drawLine(QPointF(15, 15), QPointF(15, 9));
        p.drawLine(QPointF(15, 15), QPointF(19.5, 17.5));
    });
    // A ranking: three podium bars.
    ok &= save("top", [](QPainter &p) {
        p.drawRect(QRectF(5, 15, 6, 9));
        p.drawRect(QRectF(12, 8, 6, 16));
        p.drawRect(QRectF(19, 12, 6, 12));
        p.setBrush(Gold);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(15, 5), 2, 2);
    });
    // The bull-sentiment line: a rising zigzag over an axis.
    ok &= save("doutouqingxuxian", [](QPainter &p) {
        p.drawLine(QPointF(5, 5), QPointF(5, 25));
        p.drawLine(QPointF(5, 25), QPointF(26, 25));
        QPainterPath line;
        line.moveTo(7, 21);
        line.lineTo(12, 15);
        line.lineTo(16, 18);
        line.lineTo(24, 8);
        p.setPen(pen(QColor(255, 86, 40), 2));
        p.drawPath(line);
    });
    // The rumour market: a whispering mouth and waves.
    ok &= save("xiaodaoxiaoxi", [](QPainter &p) {
        p.drawEllipse(QPointF(11, 15), 6, 6);
        p.drawArc(QRectF(14, 9, 8, 12), -60 * 16, 120 * 16);
        p.drawArc(QRectF(15, 6, 12, 18), -55 * 16, 110 * 16);
    });
    // The investors' board: two overlapping cards.
    ok &= save("bbs", [](QPainter &p) {
        p.drawRoundedRect(QRectF(4, 9, 15, 12), 2, 2);
        p.drawRoundedRect(QRectF(11, 5, 15, 12), 2, 2);
        p.drawLine(QPointF(14, 9.5), QPointF(23, 9.5));
        p.drawLine(QPointF(14, 13), QPointF(20, 13));
    });
    // The program's icon: candles and a rising line on a blue tile.
    ok &= drawnpicture::save(folder, QStringLiteral("Icon"), QSizeF(57, 57), [](QPainter &p) {
        QLinearGradient tile(0, 0, 0, 57);
        tile.setColorAt(0, QColor(40, 150, 230));
        tile.setColorAt(1, QColor(10, 90, 170));
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(0, 0, 57, 57), 12, 12);
        p.fillPath(rounded, tile);
        const struct {
            qreal x, top, bottom;
            bool up;
        } candles[] = {{12, 30, 44, false}, {21, 26, 40, true}, {30, 20, 34, true}, {39, 22, 31, false}, {46, 12, 26, true}};
        for (const auto &c : candles) {
            p.setPen(pen(Qt::white, 1));
            p.drawLine(QPointF(c.x, c.top - 3), QPointF(c.x, c.bottom + 3));
            p.setPen(Qt::NoPen);
            p.setBrush(c.up ? QColor(255, 86, 40) : QColor(46, 213, 93));
            p.drawRect(QRectF(c.x - 3, c.top, 6, c.bottom - c.top));
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(pen(QColor(255, 255, 255, 230), 2.2));
        QPainterPath line;
        line.moveTo(8, 48);
        line.cubicTo(20, 44, 30, 36, 50, 10);
        p.drawPath(line);
    });
    // The photo browser's bar: back (a chevron) and the action key (a tray with an arrow out of it).
    ok &= drawnpicture::save(folder, QStringLiteral("qmx_photo_back"), QSizeF(30, 30), [](QPainter &p) {
        p.setPen(pen(Line, 2.2));
        p.drawLine(QPointF(18, 7), QPointF(10, 15));
        p.drawLine(QPointF(10, 15), QPointF(18, 23));
    });
    ok &= drawnpicture::save(folder, QStringLiteral("qmx_photo_action"), QSizeF(30, 30), [](QPainter &p) {
        p.setPen(pen(Line, 1.8));
        QPainterPath tray;
        tray.moveTo(11, 12);
        tray.lineTo(7, 12);
        tray.lineTo(7, 25);
        tray.lineTo(23, 25);
        tray.lineTo(23, 12);
        tray.lineTo(19, 12);
        p.drawPath(tray);
        p.drawLine(QPointF(15, 4), QPointF(15, 18));
        p.drawLine(QPointF(11, 8), QPointF(15, 4));
        p.drawLine(QPointF(19, 8), QPointF(15, 4));
    });
    if (argc == 3) {
        const QString composer = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(composer);
        const QColor blue(0, 122, 255);
        const QColor grey(120, 120, 120);
        ok &= drawnpicture::save(composer, QStringLiteral("sina_dot_check_icon"), QSizeF(18, 18), [&](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(blue);
            p.drawEllipse(QRectF(1, 1, 16, 16));
            p.setPen(pen(Qt::white, 2));
            p.drawLine(QPointF(5, 9.5), QPointF(8, 12.5));
            p.drawLine(QPointF(8, 12.5), QPointF(13, 6));
        });
        ok &= drawnpicture::save(composer, QStringLiteral("blue_uncheck"), QSizeF(18, 18), [&](QPainter &p) {
            p.setPen(pen(blue, 1.5));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
        });
        ok &= drawnpicture::save(composer, QStringLiteral("wb_tool_at"), QSizeF(30, 30), [&](QPainter &p) {
            p.setPen(pen(grey, 1.8));
            p.drawEllipse(QPointF(15, 15), 4, 4);
            p.drawArc(QRectF(6, 6, 18, 18), -30 * 16, 320 * 16);
            p.drawLine(QPointF(19, 12), QPointF(19, 18));
            p.drawArc(QRectF(19, 13, 5, 8), 180 * 16, 180 * 16);
        });
        ok &= drawnpicture::save(composer, QStringLiteral("wb_tool_face"), QSizeF(30, 30), [&](QPainter &p) {
            p.setPen(pen(grey, 1.8));
            p.drawEllipse(QPointF(15, 15), 9, 9);
            p.setBrush(grey);
            p.drawEllipse(QPointF(12, 13), 1, 1);
            p.drawEllipse(QPointF(18, 13), 1, 1);
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(10.5, 12, 9, 7), -160 * 16, 140 * 16);
        });
        ok &= drawnpicture::save(composer, QStringLiteral("wb_tool_image"), QSizeF(30, 30), [&](QPainter &p) {
            p.setPen(pen(grey, 1.8));
            p.drawRoundedRect(QRectF(6, 8, 18, 14), 2, 2);
            p.drawEllipse(QPointF(11, 12.5), 1.6, 1.6);
            QPainterPath hill;
            hill.moveTo(7, 21);
            hill.lineTo(13, 15.5);
            hill.lineTo(17, 19);
            hill.lineTo(20, 16.5);
            hill.lineTo(23.5, 21);
            p.drawPath(hill);
        });
        // The share composer's tip bubble (stretched with caps of 15): a dark rounded body with an
        // arrow on its left edge pointing at the thumbnail.
        ok &= drawnpicture::save(composer, QStringLiteral("stock_PK_bubble"), QSizeF(40, 34), [&](QPainter &p) {
            QPainterPath body;
            body.addRoundedRect(QRectF(6, 1, 33, 32), 7, 7);
            body.moveTo(6.5, 12);
            body.lineTo(0.5, 17);
            body.lineTo(6.5, 22);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 44, 52, 225));
            p.drawPath(body.simplified());
        });
        // The panel behind the vote and the keyboard's place: a light grey with a top rule.
        ok &= drawnpicture::save(composer, QStringLiteral("sina_weibo_keyboard_bg"), QSizeF(32, 32), [&](QPainter &p) {
            QLinearGradient fill(0, 0, 0, 32);
            fill.setColorAt(0, QColor(236, 238, 241));
            fill.setColorAt(1, QColor(222, 225, 230));
            p.fillRect(QRectF(0, 0, 32, 32), fill);
            p.fillRect(QRectF(0, 0, 32, 0.5), QColor(190, 194, 200));
        });
        // The vote question's field (stretched with caps of 160 by 25): white, rounded, a grey rim.
        ok &= drawnpicture::save(composer, QStringLiteral("login_model_textfield_background"), QSizeF(321, 51),
                                 [&](QPainter &p) {
            p.setPen(pen(QColor(200, 203, 208), 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(0.5, 0.5, 320, 50), 6, 6);
        });
    }
    return ok ? 0 : 1;
}
