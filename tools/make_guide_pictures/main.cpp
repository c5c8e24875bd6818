// Draws the coach marks' gesture pictures and the pictures the shared views fall back on into the
// folder given as the only argument:
//   NH_Gesture_Tap@2x.png          a finger tapping, its tip in the top left (60 x 76 points)
//   NH_Gesture_Down@2x.png         a finger pulling down along an arrow (74 x 130 points)
//   NH_Gesture_UpOrDown@2x.png     a finger between an up and a down arrow (36 x 100 points)
//   NH_Gesture_Left@2x.png         a finger swiping left (70 x 90 points)
//   NH_Gesture_Right@2x.png        a finger dragging right (80 x 75 points)
//   NH_Gesture_LeftOrRight@2x.png  two fingers spreading apart (80 x 75 points)
//   NH_Phone_Rotation@2x.png       a phone turned from upright to its side (152 x 150 points)
//   qmx_loading_img@2x.png         a picture still loading (80 x 80 points)
//   qmx_badimage_img@2x.png        a picture that could not be loaded (80 x 80 points)
//   Placeholder@2x.png             a user without a picture (60 x 60 points)
//   send_object_bkg_on@2x.png      the dark chip of a chosen friend, under a light blue name (40 x 26)
//   send_object_bkg@2x.png         the light slot of a receiver (40 x 26 points)
//   qmxpublic_btn1_unselect2@2x.png  an unticked round toggle on a light page (22 x 22 points)
//   options_horizontal_button@2x.png, Divarazu_optionButton@2x.png  the options bars' stretchable
//                                  marks of the chosen option (40 x 40 and 26 x 60 points)
//   air_bubble_left_arrow@2x.png, air_bubble_round_rectangle@2x.png  the dark pop-over menu's
//                                  arrow (10 x 14 points) and stretchable body (61 x 61, caps 30)
//   login_model_btn_background3@2x.png  the stretchable frame of a form's field (101 x 31 points)
//   GV_model_index_background@2x.png    the card of a rumour (300 x 150 points)
//   StatusBarPoint@2x.png          the dot of the status bar's message (10 x 10 points)
//   NewFeaturesImage_IKnow@2x.png  the key that closes the new features (144 x 47 points)
//   NewFeaturesImage_bottom@2x.jpg the last new-features page's ground (320 x 568 points)
// The gesture pictures are white on transparent: they lie over the coach marks' dark layer.
// The pictures are committed under data/pictures/; run this again after changing a drawing:
//   cmake --build build/test --target qmx_make_guide_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_guide_pictures/qmx_make_guide_pictures data/pictures
#include "DrawnPicture.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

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
            // Dark, so that the chosen name's light blue reads on it.
            p.setPen(QPen(QColor(20, 44, 70), 1));
            p.setBrush(QColor(30, 64, 96));
            p.drawRoundedRect(QRectF(0.5, 0.5, 39, 25), 4, 4);
        });
        ok &= save(folder, QStringLiteral("qmxpublic_btn1_unselect2"), QSizeF(22, 22), [](QPainter &p) {
            p.setPen(roundPen(QColor(150, 150, 150), 1.4));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(2.5, 2.5, 17, 17));
        });
        ok &= save(folder, QStringLiteral("qmx_badimage_img"), QSizeF(80, 80), [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(236, 236, 236));
            p.drawRoundedRect(QRectF(0, 0, 80, 80), 4, 4);
            // A torn picture: the frame of a landscape broken by a crack.
            p.setPen(roundPen(QColor(190, 190, 190), 2));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF{QPointF(38, 18), QPointF(16, 18), QPointF(16, 62), QPointF(34, 62)});
            p.drawPolyline(QPolygonF{QPointF(46, 18), QPointF(64, 18), QPointF(64, 62), QPointF(42, 62)});
            p.drawPolyline(QPolygonF{QPointF(42, 14), QPointF(36, 30), QPointF(44, 42), QPointF(38, 66)});
        });
        ok &= save(folder, QStringLiteral("send_object_bkg"), QSizeF(40, 26), [](QPainter &p) {
            p.setPen(QPen(QColor(200, 200, 200), 1));
            p.setBrush(QColor(250, 250, 250));
            p.drawRoundedRect(QRectF(0.5, 0.5, 39, 25), 4, 4);
        });
        ok &= save(folder, QStringLiteral("options_horizontal_button"), QSizeF(40, 40), [](QPainter &p) {
            p.setPen(QPen(QColor(0, 150, 230, 150), 1));
            p.setBrush(QColor(0, 150, 230, 38));
            p.drawRoundedRect(QRectF(0.5, 0.5, 39, 39), 19.5, 19.5);
        });
        ok &= save(folder, QStringLiteral("Divarazu_optionButton"), QSizeF(26, 60), [](QPainter &p) {
            p.setPen(QPen(QColor(0, 150, 230, 150), 1));
            p.setBrush(QColor(0, 150, 230, 38));
            p.drawRoundedRect(QRectF(0.5, 0.5, 25, 59), 6, 6);
        });
        ok &= save(folder, QStringLiteral("air_bubble_left_arrow"), QSizeF(10, 14), [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(42, 42, 48, 235));
            p.drawPolygon(QPolygonF{QPointF(10, 0), QPointF(0, 7), QPointF(10, 14)});
        });
        ok &= save(folder, QStringLiteral("air_bubble_round_rectangle"), QSizeF(61, 61), [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(42, 42, 48, 235));
            p.drawRoundedRect(QRectF(0, 0, 61, 61), 8, 8);
        });
        ok &= save(folder, QStringLiteral("login_model_btn_background3"), QSizeF(101, 31), [](QPainter &p) {
            p.setPen(QPen(QColor(204, 204, 204), 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(0.5, 0.5, 100, 30), 5, 5);
        });
        ok &= save(folder, QStringLiteral("GV_model_index_background"), QSizeF(300, 150), [](QPainter &p) {
            p.setPen(QPen(QColor(221, 221, 221), 1));
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(0.5, 0.5, 299, 149), 4, 4);
        });
        ok &= save(folder, QStringLiteral("StatusBarPoint"), QSizeF(10, 10), [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(60, 200, 120));
            p.drawEllipse(QPointF(5, 5), 3, 3);
        });
        ok &= save(folder, QStringLiteral("NewFeaturesImage_IKnow"), QSizeF(144, 47), [](QPainter &p) {
            // A deep orange key: the white title on it reads at more than 4.5:1.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(196, 64, 0));
            p.drawRoundedRect(QRectF(4, 4, 136, 39), 19.5, 19.5);
        });
        {
            // The ground is a photograph-like page, kept as a JPEG as the program names it.
            QImage ground(640, 1136, QImage::Format_RGB32);
            QPainter p(&ground);
            QLinearGradient sky(0, 0, 0, 1136);
            sky.setColorAt(0, QColor(40, 120, 190));
            sky.setColorAt(1, QColor(14, 52, 96));
            p.fillRect(ground.rect(), sky);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 18));
            for (int i = 0; i < 5; ++i)
                p.drawEllipse(QPointF(80 + i * 130, 900 - (i % 2) * 60), 160, 160);
            p.end();
            const QString path = folder + QStringLiteral("/NewFeaturesImage_bottom@2x.jpg");
            if (!ground.save(path, "JPG", 90)) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                ok = false;
            }
        }
        return ok;
    });
}
