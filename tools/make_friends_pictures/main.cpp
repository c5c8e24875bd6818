// Draws the pictures of the friend screens into the folder given as the only argument:
//   friendList_search@2x.png, friendList_newFriend@2x.png, friendList_know@2x.png,
//   friendList_invite@2x.png         the friend list's four entries (40 x 40): a magnifier, a
//                                    person with a plus, two people, an envelope; white on a
//                                    coloured round
//   friendList_btn1@2x.png           the request row's accept key (60 x 30): a rounded green key
//   friendList_btn2@2x.png           its add key (60 x 30): a rounded light key with a grey edge
//   friendHome_sex_male@2x.png, friendHome_sex_female@2x.png  the home page's sex marks (16 x 16):
//                                    a blue round with an arrow, a pink round with a cross
//   qmxpublic_bg_white_bar@2x.png    a row's background (320 x 50, stretched at 160 / 25): white
//                                    with a hairline above and below
// The pictures are committed under src/friends/pictures/; run this again after changing a drawing:
//   cmake --build build/test --target qmx_make_friends_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_friends_pictures/qmx_make_friends_pictures src/friends/pictures
// Everything is drawn at twice the point size, with shapes only (no text, no fonts needed).
#include "DrawnPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainterPath>

#include <cstdio>

namespace {

using drawnpicture::save;

const QColor Ink(255, 255, 255);

// A white drawing on a round of the entry's colour.
bool entry(const QString &folder, const QString &name, const QColor &round, const std::function<void(QPainter &)> &draw)
{
    return save(folder, name, QSizeF(40, 40), [&](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(round);
        p.drawEllipse(QRectF(1, 1, 38, 38));
        draw(p);
    });
}

void person(QPainter &p, QPointF head, qreal scale)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(head, 4.5 * scale, 4.5 * scale);
    QPainterPath body;
    const QPointF base = head + QPointF(0, 6 * scale);
    body.moveTo(base + QPointF(-8 * scale, 10 * scale));
    body.quadTo(base + QPointF(-8 * scale, 0), base);
    body.quadTo(base + QPointF(8 * scale, 0), base + QPointF(8 * scale, 10 * scale));
    body.closeSubpath();
    p.drawPath(body);
}

bool search(const QString &folder)
{
    return entry(folder, QStringLiteral("friendList_search"), QColor(89, 184, 228), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Ink, 2.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(18, 18), 7, 7);
        p.drawLine(QPointF(23.5, 23.5), QPointF(29, 29));
    });
}

bool newFriend(const QString &folder)
{
    return entry(folder, QStringLiteral("friendList_newFriend"), QColor(245, 140, 60), [](QPainter &p) {
        person(p, QPointF(17, 14), 1.0);
        p.setPen(drawnpicture::roundPen(Ink, 2.4));
        p.drawLine(QPointF(29, 17), QPointF(29, 25));
        p.drawLine(QPointF(25, 21), QPointF(33, 21));
    });
}

bool know(const QString &folder)
{
    return entry(folder, QStringLiteral("friendList_know"), QColor(100, 190, 110), [](QPainter &p) {
        person(p, QPointF(25, 14), 0.85);
        // The front one with an edge of the round's colour, so the two read apart.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(100, 190, 110));
        p.drawEllipse(QPointF(16, 16), 6.2, 6.2);
        person(p, QPointF(16, 16), 1.0);
    });
}

bool invite(const QString &folder)
{
    return entry(folder, QStringLiteral("friendList_invite"), QColor(160, 120, 220), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Ink, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(10, 13, 20, 14), 2, 2);
        QPainterPath flap;
        flap.moveTo(11, 14);
        flap.lineTo(20, 21);
        flap.lineTo(29, 14);
        p.drawPath(flap);
    });
}

bool key(const QString &folder, const QString &name, const QColor &fill, const QColor &edge)
{
    return save(folder, name, QSizeF(60, 30), [&](QPainter &p) {
        p.setPen(QPen(edge, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, 59, 29), 5, 5);
    });
}

bool sex(const QString &folder, const QString &name, bool male)
{
    return save(folder, name, QSizeF(16, 16), [male](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(male ? QColor(66, 150, 235) : QColor(240, 110, 160));
        p.drawEllipse(QRectF(0, 0, 16, 16));
        p.setPen(drawnpicture::roundPen(Ink, 1.4));
        p.setBrush(Qt::NoBrush);
        if (male) {
            p.drawEllipse(QPointF(7, 9), 3, 3);
            p.drawLine(QPointF(9.2, 6.8), QPointF(12, 4));
            p.drawLine(QPointF(9.5, 4), QPointF(12, 4));
            p.drawLine(QPointF(12, 4), QPointF(12, 6.5));
        } else {
            p.drawEllipse(QPointF(8, 6.5), 3, 3);
            p.drawLine(QPointF(8, 9.5), QPointF(8, 13.5));
            p.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
        }
    });
}

bool whiteBar(const QString &folder)
{
    return save(folder, QStringLiteral("qmxpublic_bg_white_bar"), QSizeF(320, 50), [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 320, 50), QColor(255, 255, 255));
        p.fillRect(QRectF(0, 0, 320, 0.5), QColor(220, 220, 220));
        p.fillRect(QRectF(0, 49.5, 320, 0.5), QColor(220, 220, 220));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const bool ok = search(folder) && newFriend(folder) && know(folder) && invite(folder)
                    && key(folder, QStringLiteral("friendList_btn1"), QColor(76, 175, 80), QColor(56, 142, 60))
                    && key(folder, QStringLiteral("friendList_btn2"), QColor(245, 245, 245), QColor(190, 190, 190))
                    && sex(folder, QStringLiteral("friendHome_sex_male"), true)
                    && sex(folder, QStringLiteral("friendHome_sex_female"), false) && whiteBar(folder);
    return ok ? 0 : 1;
}
