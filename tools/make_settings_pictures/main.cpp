// Draws the pictures of the settings screens into the folder given as the only argument:
//   tip_succeed@2x.png       the tick of a completed action (37 x 37 points), white on clear
//   tip_error@2x.png         the cross of a failed one (37 x 37 points)
//   authentication_bg@2x.png the verified-user application's picture (290 x 440 points): a card
//                            with the V mark on its upper part; the screen writes its explanation
//                            on the lower part
//   QA_pause_icon@2x.png     the voice assistant's pause key (32 x 32 points)
//   QA_resume_icon@2x.png    its resume key
// The pictures are committed under src/home/pictures/; run this again after changing a drawing:
//   cmake --build build/test --target qmx_make_settings_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_settings_pictures/qmx_make_settings_pictures src/home/pictures
// Everything is drawn at twice the point size, with shapes only (no text, no fonts needed).
#include "DrawnPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>

#include <cstdio>

namespace {

const QColor Gold(226, 168, 46);
const QColor GoldDark(176, 118, 24);
const QColor Brown(196, 80, 48);
const QColor Card(252, 248, 240);
const QColor CardLine(230, 214, 190);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qmx_make_settings_pictures FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    bool ok = true;

    ok &= drawnpicture::save(out, QStringLiteral("tip_succeed"), QSizeF(37, 37), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Qt::white, 3));
        p.drawPolyline(QList<QPointF>{{8, 19}, {15.5, 26.5}, {29.5, 11}});
    });
    ok &= drawnpicture::save(out, QStringLiteral("tip_error"), QSizeF(37, 37), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Qt::white, 3));
        p.drawLine(QPointF(10, 10), QPointF(27, 27));
        p.drawLine(QPointF(27, 10), QPointF(10, 27));
    });

    ok &= drawnpicture::save(out, QStringLiteral("authentication_bg"), QSizeF(290, 440), [](QPainter &p) {
        // The card.
        p.setPen(QPen(CardLine, 1));
        p.setBrush(Card);
        p.drawRoundedRect(QRectF(0.5, 0.5, 289, 439), 10, 10);
        // A warm band behind the mark.
        QLinearGradient band(0, 0, 0, 150);
        band.setColorAt(0, QColor(250, 226, 180));
        band.setColorAt(1, Card);
        p.setPen(Qt::NoPen);
        p.setBrush(band);
        QPainterPath top;
        top.addRoundedRect(QRectF(1, 1, 288, 150), 10, 10);
        p.drawPath(top);
        // Rays.
        p.setPen(drawnpicture::roundPen(QColor(240, 200, 120), 2));
        const QPointF c(145, 78);
        for (int i = 0; i < 12; ++i) {
            QTransform t;
            t.translate(c.x(), c.y());
            t.rotate(i * 30);
            p.drawLine(t.map(QPointF(0, -52)), t.map(QPointF(0, -62)));
        }
        // The shield with the V.
        QPainterPath shield;
        shield.moveTo(145, 30);
        shield.lineTo(185, 44);
        shield.cubicTo(185, 88, 170, 112, 145, 128);
        shield.cubicTo(120, 112, 105, 88, 105, 44);
        shield.closeSubpath();
        QLinearGradient gold(0, 30, 0, 128);
        gold.setColorAt(0, Gold);
        gold.setColorAt(1, GoldDark);
        p.setPen(QPen(GoldDark, 1.5));
        p.setBrush(gold);
        p.drawPath(shield);
        p.setPen(drawnpicture::roundPen(Qt::white, 9));
        p.drawPolyline(QList<QPointF>{{127, 58}, {145, 98}, {163, 58}});
        // The dividers of the explanation's three parts.
        p.setPen(QPen(CardLine, 1));
        p.drawLine(QPointF(20, 160), QPointF(270, 160));
        p.drawLine(QPointF(20, 420), QPointF(270, 420));
        p.setPen(Qt::NoPen);
        p.setBrush(Brown);
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(136 + i * 9, 420), 2.2, 2.2);
    });

    const auto key = [&](const QString &name, bool pause) {
        return drawnpicture::save(out, name, QSizeF(32, 32), [pause](QPainter &p) {
            p.setPen(QPen(Brown, 1.5));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(1, 1, 30, 30));
            p.setPen(Qt::NoPen);
            p.setBrush(Brown);
            if (pause) {
                p.drawRoundedRect(QRectF(11, 9, 3.5, 14), 1, 1);
                p.drawRoundedRect(QRectF(17.5, 9, 3.5, 14), 1, 1);
            } else {
                QPainterPath play;
                play.moveTo(12.5, 9);
                play.lineTo(23, 16);
                play.lineTo(12.5, 23);
                play.closeSubpath();
                p.drawPath(play);
            }
        });
    };
    ok &= key(QStringLiteral("QA_pause_icon"), true);
    ok &= key(QStringLiteral("QA_resume_icon"), false);
    return ok ? 0 : 1;
}
