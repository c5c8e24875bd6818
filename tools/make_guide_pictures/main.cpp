// Draws the coach marks' gesture pictures and the pictures the shared views wait with into the
// folder given as the only argument:
//   NH_Gesture_Tap@2x.png          a finger tapping, its tip in the top left (60 x 76 points)
//   NH_Gesture_Down@2x.png         a finger pulling down along an arrow (74 x 130 points)
//   NH_Gesture_UpOrDown@2x.png     a finger between an up and a down arrow (36 x 100 points)
//   NH_Gesture_Left@2x.png         a finger swiping left (70 x 90 points)
//   NH_Gesture_Right@2x.png        a finger dragging right (80 x 75 points)
//   NH_Gesture_LeftOrRight@2x.png  two fingers spreading apart (80 x 75 points)
//   NH_Phone_Rotation@2x.png       a phone turned from upright to its side (152 x 150 points)
//   qmx_loading_img@2x.png         a picture still loading (80 x 80 points)
//   Placeholder@2x.png             a user without a picture (60 x 60 points)
//   send_object_bkg_on@2x.png      the stretchable chip of a chosen friend (40 x 26 points, caps 13)
//   qmxpublic_btn1_unselect2@2x.png  an unticked round toggle on a light page (22 x 22 points)
// The gesture pictures are white on transparent: they lie over the coach marks' dark layer.
// The pictures are committed under src/toolkit/pictures/; run this again after changing a drawing:
//   cmake --build build/test --target qmx_make_guide_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_guide_pictures/qmx_make_guide_pictures src/toolkit/pictures
#include "DrawnPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

using drawnpicture::roundPen;
using drawnpicture::save;

const QColor Mark(255, 255, 255);
const QColor Grey(188, 188, 188);

// A pointing hand whose finger tip is at `tip`, the finger `finger` long, drawn in outline.
void hand(QPainter &p, QPointF tip, qreal scale = 1.0)
{
    p.save();
    p.translate(tip);
    p.scale(scale, scale);
    QPainterPath path;
    // The index finger, then the folded fingers and the palm below it.
    path.moveTo(-5, 6);
    path.lineTo(-5, 30);
    path.cubicTo(-9, 27, -15, 26, -17, 30);
    path.cubicTo(-18, 33, -10, 40, -6, 48);
    path.cubicTo(-3, 55, 2, 60, 10, 60);
    path.lineTo(20, 60);
    path.cubicTo(27, 60, 30, 54, 30, 46);
    path.lineTo(30, 34);
    path.cubicTo(30, 30, 24, 29, 22, 32);
    path.cubicTo(22, 27, 15, 26, 13, 30);
    path.cubicTo(13, 25, 5, 24, 5, 29);
    path.lineTo(5, 6);
    path.arcTo(QRectF(-5, 1, 10, 10), 0, 180);
    p.setPen(roundPen(Mark, 2));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawPath(path);
    p.restore();
}

// An arrow from `from` to `to` with an open head.
void arrow(QPainter &p, QPointF from, QPointF to, qreal head = 6)
{
    p.setPen(roundPen(Mark, 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(from, to);
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    if (len <= 0)
        return;
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    p.drawPolyline(QPolygonF{to - u * head + n * head * 0.8, to, to - u * head - n * head * 0.8});
}

// Rings around a tapped point.
void ripples(QPainter &p, QPointF centre)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(Mark, 1.5));
    p.drawEllipse(centre, 7, 7);
    p.setPen(roundPen(QColor(255, 255, 255, 150), 1.2));
    p.drawEllipse(centre, 12, 12);
}

void phone(QPainter &p, const QRectF &body)
{
    p.setPen(roundPen(Mark, 2));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(body, 6, 6);
    const bool upright = body.height() > body.width();
    const QRectF screen = upright ? body.adjusted(3, 10, -3, -12) : body.adjusted(10, 3, -12, -3);
    p.setBrush(Qt::NoBrush);
    p.setPen(roundPen(Mark, 1.2));
    p.drawRect(screen);
    const QPointF key = upright ? QPointF(body.center().x(), body.bottom() - 6) : QPointF(body.right() - 6, body.center().y());
    p.drawEllipse(key, 2.5, 2.5);
}

} // namespace

int main(int argc, char **argv)
{
    return drawnpicture::runTool(argc, argv, [](const QString &folder) {
        bool ok = true;
        ok &= save(folder, QStringLiteral("NH_Gesture_Tap"), QSizeF(60, 76), [](QPainter &p) {
            ripples(p, QPointF(20, 14));
            hand(p, QPointF(20, 12), 0.95);
        });
        ok &= save(folder, QStringLiteral("NH_Gesture_Down"), QSizeF(74, 130), [](QPainter &p) {
            arrow(p, QPointF(37, 4), QPointF(37, 56), 7);
            hand(p, QPointF(37, 64), 1.0);
        });
        ok &= save(folder, QStringLiteral("NH_Gesture_UpOrDown"), QSizeF(36, 100), [](QPainter &p) {
            arrow(p, QPointF(18, 22), QPointF(18, 3), 5);
            arrow(p, QPointF(18, 78), QPointF(18, 97), 5);
            hand(p, QPointF(15, 26), 0.55);
        });
        ok &= save(folder, QStringLiteral("NH_Gesture_Left"), QSizeF(70, 90), [](QPainter &p) {
            arrow(p, QPointF(62, 10), QPointF(6, 10), 6);
            hand(p, QPointF(36, 22), 1.05);
        });
        ok &= save(folder, QStringLiteral("NH_Gesture_Right"), QSizeF(80, 75), [](QPainter &p) {
            arrow(p, QPointF(8, 10), QPointF(72, 10), 6);
            hand(p, QPointF(30, 16), 0.95);
        });
        ok &= save(folder, QStringLiteral("NH_Gesture_LeftOrRight"), QSizeF(80, 75), [](QPainter &p) {
            arrow(p, QPointF(32, 10), QPointF(4, 10), 5);
            arrow(p, QPointF(48, 10), QPointF(76, 10), 5);
            // Thumb and finger: two tips moving apart.
            ripples(p, QPointF(24, 24));
            ripples(p, QPointF(56, 24));
            hand(p, QPointF(40, 20), 0.85);
        });
        ok &= save(folder, QStringLiteral("NH_Phone_Rotation"), QSizeF(152, 150), [](QPainter &p) {
            phone(p, QRectF(14, 20, 44, 76));
            phone(p, QRectF(70, 86, 76, 44));
            // A curved arrow from the upright phone to the turned one.
            QPainterPath bend;
            bend.moveTo(58, 30);
            bend.cubicTo(96, 24, 118, 44, 112, 76);
            p.setPen(roundPen(Mark, 2));
            p.setBrush(Qt::NoBrush);
            p.drawPath(bend);
            p.drawPolyline(QPolygonF{QPointF(105, 70), QPointF(112, 78), QPointF(118, 69)});
        });
        ok &= save(folder, QStringLiteral("qmx_loading_img"), QSizeF(80, 80), [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(236, 236, 236));
            p.drawRoundedRect(QRectF(0, 0, 80, 80), 4, 4);
            // A landscape: a sun and two hills, in the grey of a picture not yet there.
            p.setBrush(QColor(206, 206, 206));
            p.drawEllipse(QPointF(54, 28), 7, 7);
            QPainterPath hills;
            hills.moveTo(12, 62);
            hills.lineTo(32, 36);
            hills.lineTo(46, 52);
            hills.lineTo(54, 44);
            hills.lineTo(68, 62);
            hills.closeSubpath();
            p.drawPath(hills);
        });
        ok &= save(folder, QStringLiteral("Placeholder"), QSizeF(60, 60), [](QPainter &p) {
            QLinearGradient ground(0, 0, 0, 60);
            ground.setColorAt(0, QColor(214, 226, 236));
            ground.setColorAt(1, QColor(176, 192, 206));
            p.setPen(Qt::NoPen);
            p.setBrush(ground);
            p.drawRect(QRectF(0, 0, 60, 60));
            p.setBrush(QColor(250, 252, 254));
            p.drawEllipse(QRectF(19, 10, 22, 23));
            QPainterPath shoulders;
            shoulders.moveTo(7, 60);
            shoulders.cubicTo(9, 44, 20, 36, 30, 36);
            shoulders.cubicTo(40, 36, 51, 44, 53, 60);
            shoulders.closeSubpath();
            p.drawPath(shoulders);
        });
        ok &= save(folder, QStringLiteral("send_object_bkg_on"), QSizeF(40, 26), [](QPainter &p) {
            p.setPen(QPen(QColor(0, 122, 204), 1));
            p.setBrush(QColor(0, 150, 230));
            p.drawRoundedRect(QRectF(0.5, 0.5, 39, 25), 12.5, 12.5);
        });
        ok &= save(folder, QStringLiteral("qmxpublic_btn1_unselect2"), QSizeF(22, 22), [](QPainter &p) {
            p.setPen(roundPen(QColor(150, 150, 150), 1.4));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(2.5, 2.5, 17, 17));
        });
        return ok;
    });
}
