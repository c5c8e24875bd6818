// Draws the pictures of the own-profile editor and the profession picker into the folder given as
// the only argument:
//   myHome_ico_row_<field>@2x.png        the row icons (20 x 20 points), one per profile field
//   myHome_ico_indicator@2x.png          the disclosure of a profession group (5 x 11 points)
//   blue_check@2x.png, blue_uncheck@2x.png  a ticked and an unticked profession (22 x 22 points)
//   qmxpublic_bg_inputTextField@2x.png   the stretchable frame of a text input (40 x 40 points,
//                                        caps of 20)
//   qmxpublic_logo_vip@2x.png            the VIP badge on an avatar (18 x 18 points)
//   no_head_portrait_bkg@2x.png          the face of a user without a picture (80 x 80 points)
// The pictures are committed under src/account/profile/pictures/; run this again after changing a
// drawing:
//   cmake --build build/test --target qmx_make_profile_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_profile_pictures/qmx_make_profile_pictures src/account/profile/pictures
// Everything is drawn at twice the point size, with shapes only (no text, no fonts needed).
#include "DrawnPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

const QColor Icon(89, 184, 228);
const QColor Blue(0, 150, 230);
const QColor Grey(188, 188, 188);
const QColor Frame(204, 204, 204);

using drawnpicture::save;

QPen pen(const QColor &c = Icon, qreal w = 1.5)
{
    return drawnpicture::roundPen(c, w);
}

bool icon(const QString &folder, const QString &field, const std::function<void(QPainter &)> &draw)
{
    return save(folder, QStringLiteral("myHome_ico_row_") + field, QSizeF(20, 20), [&](QPainter &p) {
        p.setPen(pen());
        p.setBrush(Qt::NoBrush);
        draw(p);
    });
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = true;
    // Sex: a circle with an arrow and a cross.
    ok &= icon(folder, QStringLiteral("sex"), [](QPainter &p) {
        p.drawEllipse(QPointF(8, 12), 4.5, 4.5);
        p.drawLine(QPointF(11.2, 8.8), QPointF(16, 4));
        p.drawLine(QPointF(12.5, 4), QPointF(16, 4));
        p.drawLine(QPointF(16, 4), QPointF(16, 7.5));
    });
    // Signature: a pen over a line.
    ok &= icon(folder, QStringLiteral("selfDescription"), [](QPainter &p) {
        QPainterPath pen;
        pen.moveTo(5, 13);
        pen.lineTo(13, 5);
        pen.lineTo(15, 7);
        pen.lineTo(7, 15);
        pen.lineTo(4.5, 15.5);
        pen.closeSubpath();
        p.drawPath(pen);
        p.drawLine(QPointF(3, 18), QPointF(17, 18));
    });
    // Birthday: a calendar sheet.
    ok &= icon(folder, QStringLiteral("birthday"), [](QPainter &p) {
        p.drawRoundedRect(QRectF(3, 4.5, 14, 12.5), 2, 2);
        p.drawLine(QPointF(3, 8.5), QPointF(17, 8.5));
        p.drawLine(QPointF(7, 2.5), QPointF(7, 6));
        p.drawLine(QPointF(13, 2.5), QPointF(13, 6));
        p.setBrush(Icon);
        p.drawEllipse(QPointF(10, 12.8), 1.3, 1.3);
    });
    // Place: a map pin.
    ok &= icon(folder, QStringLiteral("address"), [](QPainter &p) {
        QPainterPath pin;
        pin.moveTo(10, 18);
        pin.cubicTo(4, 11, 4, 9, 4, 8);
        pin.arcTo(QRectF(4, 2, 12, 12), 180, -180);
        pin.cubicTo(16, 9, 16, 11, 10, 18);
        p.drawPath(pin);
        p.drawEllipse(QPointF(10, 8), 2.2, 2.2);
    });
    // Profession: a brief case.
    ok &= icon(folder, QStringLiteral("profession"), [](QPainter &p) {
        p.drawRoundedRect(QRectF(2.5, 6.5, 15, 10.5), 2, 2);
        p.drawRoundedRect(QRectF(7, 3.5, 6, 3), 1, 1);
        p.drawLine(QPointF(2.5, 11), QPointF(17.5, 11));
    });
    // Stock age: an hourglass.
    ok &= icon(folder, QStringLiteral("stockAge"), [](QPainter &p) {
        p.drawLine(QPointF(5, 3), QPointF(15, 3));
        p.drawLine(QPointF(5, 17), QPointF(15, 17));
        QPainterPath glass;
        glass.moveTo(6, 3);
        glass.lineTo(14, 3);
        glass.lineTo(10, 10);
        glass.lineTo(14, 17);
        glass.lineTo(6, 17);
        glass.lineTo(10, 10);
        glass.closeSubpath();
        p.drawPath(glass);
    });
    // Investment style: a rising line over bars.
    ok &= icon(folder, QStringLiteral("investmentStyle"), [](QPainter &p) {
        p.drawLine(QPointF(3, 17), QPointF(17, 17));
        p.drawLine(QPointF(5, 17), QPointF(5, 13));
        p.drawLine(QPointF(9, 17), QPointF(9, 11));
        p.drawLine(QPointF(13, 17), QPointF(13, 9));
        QPainterPath rise;
        rise.moveTo(3, 10);
        rise.lineTo(8, 6);
        rise.lineTo(11, 8);
        rise.lineTo(17, 3);
        p.drawPath(rise);
    });
    // Privacy: a padlock.
    ok &= icon(folder, QStringLiteral("privacySettings"), [](QPainter &p) {
        p.drawRoundedRect(QRectF(4, 9, 12, 9), 2, 2);
        QPainterPath shackle;
        shackle.moveTo(6.5, 9);
        shackle.lineTo(6.5, 6.5);
        shackle.arcTo(QRectF(6.5, 3, 7, 7), 180, -180);
        shackle.lineTo(13.5, 9);
        p.drawPath(shackle);
        p.drawLine(QPointF(10, 12.5), QPointF(10, 14.5));
    });
    // The group disclosure: a chevron pointing right.
    ok &= save(folder, QStringLiteral("myHome_ico_indicator"), QSizeF(5, 11), [](QPainter &p) {
        p.setPen(pen(Grey, 1.3));
        p.drawPolyline(QPolygonF({QPointF(1, 1.5), QPointF(4, 5.5), QPointF(1, 9.5)}));
    });
    ok &= save(folder, QStringLiteral("blue_check"), QSizeF(22, 22), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Blue);
        p.drawEllipse(QRectF(2, 2, 18, 18));
        p.setPen(pen(Qt::white, 2));
        p.drawPolyline(QPolygonF({QPointF(6.5, 11), QPointF(9.8, 14.2), QPointF(15.5, 8)}));
    });
    ok &= save(folder, QStringLiteral("blue_uncheck"), QSizeF(22, 22), [](QPainter &p) {
        p.setPen(pen(Grey, 1.3));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(2.5, 2.5, 17, 17));
    });
    ok &= save(folder, QStringLiteral("qmxpublic_bg_inputTextField"), QSizeF(40, 40), [](QPainter &p) {
        p.setPen(QPen(Frame, 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(0.5, 0.5, 39, 39), 5, 5);
    });
    ok &= save(folder, QStringLiteral("qmxpublic_logo_vip"), QSizeF(18, 18), [](QPainter &p) {
        p.setPen(QPen(Qt::white, 1.2));
        p.setBrush(QColor(255, 170, 30));
        p.drawEllipse(QRectF(1, 1, 16, 16));
        p.setPen(pen(Qt::white, 1.8));
        p.drawPolyline(QPolygonF({QPointF(5.5, 5.5), QPointF(9, 12.5), QPointF(12.5, 5.5)}));
    });
    // A user without a picture: a head and shoulders on a soft round, scaled down to every avatar.
    ok &= save(folder, QStringLiteral("no_head_portrait_bkg"), QSizeF(80, 80), [](QPainter &p) {
        QLinearGradient ground(0, 0, 0, 80);
        ground.setColorAt(0, QColor(214, 226, 236));
        ground.setColorAt(1, QColor(176, 192, 206));
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawEllipse(QRectF(0, 0, 80, 80));
        QPainterPath clip;
        clip.addEllipse(QRectF(0, 0, 80, 80));
        p.setClipPath(clip);
        p.setBrush(QColor(250, 252, 254));
        p.drawEllipse(QRectF(26, 14, 28, 30));
        QPainterPath shoulders;
        shoulders.moveTo(10, 82);
        shoulders.cubicTo(12, 58, 26, 48, 40, 48);
        shoulders.cubicTo(54, 48, 68, 58, 70, 82);
        shoulders.closeSubpath();
        p.drawPath(shoulders);
    });
    return ok ? 0 : 1;
}
