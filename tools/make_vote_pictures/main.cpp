// Draws the market vote's pictures into the folder given as the only argument:
//   Divarazu_welcome@2x.png        320 x 568 points, the welcome picture: a red and green field
//                                  with a rising and a falling arrow over a candle chart
//   Divarazu_btn_rise@2x.png / Divarazu_btn_drop@2x.png   120 x 120, the vote screen's round keys
//   menu_left_icon_yaoqingtoupiao@2x.png   30 x 30, the invitation row: a person and a plus
//   menu_left_icon_doutouqingxuxian@2x.png 30 x 30, the bullish-sentiment row: a line over a baseline
//   Divarazu_talk_left@2x.png / Divarazu_talk_right@2x.png  60 x 60, the views' bubbles, stretched
//                                  with a left cap of 20 and a top cap of 28
//   Divarazu_quicklook@2x.png      30 x 30, the quick look at the index: a small candle chart
//   Divarazu_btn_cantSelect@2x.png 48 x 26, a view's 顶/踩 key once marked: a grey rounded key
//   Divarazu_selected_circle@2x.png / Divarazu_no_check_btn@2x.png 16 x 16, the billboard's sort
//                                  keys: a ring with a red dot, an empty ring
// The pictures are committed under src/vote/pictures/; run this again after changing a drawing:
//   cmake --build build/test --target qmx_make_vote_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_vote_pictures/qmx_make_vote_pictures src/vote/pictures
// Shapes only (no text, no fonts needed).
#include "DrawnPicture.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

const QColor Rise(196, 0, 0);
const QColor Fall(41, 153, 0);
const QColor Line(235, 235, 235);

QPen pen(const QColor &c = Line, qreal w = 1.8) { return drawnpicture::roundPen(c, w); }

// A thick arrow from `from` to `to` with a head of `head` points.
void arrow(QPainter &p, QPointF from, QPointF to, qreal width, qreal head)
{
    QLineF shaft(from, to);
    const QLineF unit = shaft.unitVector();
    const QPointF dir(unit.dx(), unit.dy());
    const QPointF normal(-dir.y(), dir.x());
    const QPointF base = to - dir * head;
    QPainterPath path;
    path.moveTo(from + normal * width / 2);
    path.lineTo(base + normal * width / 2);
    path.lineTo(base + normal * head * 0.8);
    path.lineTo(to);
    path.lineTo(base - normal * head * 0.8);
    path.lineTo(base - normal * width / 2);
    path.lineTo(from - normal * width / 2);
    path.closeSubpath();
    p.drawPath(path);
}

void roundKey(QPainter &p, const QColor &colour, bool up)
{
    QRadialGradient fill(QPointF(50, 45), 70);
    fill.setColorAt(0, colour.lighter(135));
    fill.setColorAt(1, colour.darker(115));
    p.setPen(pen(QColor(255, 255, 255, 200), 3));
    p.setBrush(fill);
    p.drawEllipse(QRectF(4, 4, 112, 112));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (up)
        arrow(p, QPointF(60, 92), QPointF(60, 26), 16, 24);
    else
        arrow(p, QPointF(60, 28), QPointF(60, 94), 16, 24);
}

void bubble(QPainter &p, bool left)
{
    QPainterPath body;
    const qreal x = left ? 8 : 0;
    body.addRoundedRect(QRectF(x + 0.5, 0.5, 51, 59), 8, 8);
    QPainterPath tail;
    if (left) {
        tail.moveTo(9, 14);
        tail.lineTo(0.5, 20);
        tail.lineTo(9, 24);
    } else {
        tail.moveTo(51, 14);
        tail.lineTo(59.5, 20);
        tail.lineTo(51, 24);
    }
    tail.closeSubpath();
    const QPainterPath shape = body.united(tail).simplified();
    p.setPen(pen(left ? QColor(236, 196, 196) : QColor(196, 226, 190), 1));
    p.setBrush(left ? QColor(255, 244, 244) : QColor(244, 252, 242));
    p.drawPath(shape);
}

} // namespace

int main(int argc, char **argv)
{
    return drawnpicture::runTool(argc, argv, [](const QString &folder) {
        bool ok = true;
        ok &= drawnpicture::save(folder, QStringLiteral("Divarazu_welcome"), QSizeF(320, 568), [](QPainter &p) {
            QLinearGradient sky(0, 0, 0, 568);
            sky.setColorAt(0, QColor(120, 10, 16));
            sky.setColorAt(0.55, QColor(60, 20, 30));
            sky.setColorAt(1, QColor(10, 70, 30));
            p.fillRect(QRectF(0, 0, 320, 568), sky);
            // A candle chart across the middle.
            const qreal closes[] = {300, 290, 305, 280, 270, 285, 260, 265, 240, 255, 230, 245, 220};
            for (int i = 0; i < 12; ++i) {
                const qreal x = 22 + i * 24;
                const qreal open = closes[i], close = closes[i + 1];
                const bool up = close < open;
                const QColor c = up ? QColor(255, 90, 80) : QColor(90, 210, 110);
                p.setPen(pen(c, 1.2));
                p.drawLine(QPointF(x + 6, std::min(open, close) - 12), QPointF(x + 6, std::max(open, close) + 12));
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                p.drawRect(QRectF(x, std::min(open, close), 12, std::max(4.0, std::abs(close - open))));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 80, 70, 230));
            arrow(p, QPointF(90, 200), QPointF(90, 90), 26, 36);
            p.setBrush(QColor(80, 220, 110, 230));
            arrow(p, QPointF(230, 90), QPointF(230, 200), 26, 36);
            p.setPen(pen(QColor(255, 255, 255, 60), 1));
            for (int y = 360; y < 568; y += 26)
                p.drawLine(QPointF(20, y), QPointF(300, y));
        });
        ok &= drawnpicture::save(folder, QStringLiteral("Divarazu_btn_rise"), QSizeF(120, 120),
                                 [](QPainter &p) { roundKey(p, Rise, true); });
        ok &= drawnpicture::save(folder, QStringLiteral("Divarazu_btn_drop"), QSizeF(120, 120),
                                 [](QPainter &p) { roundKey(p, Fall, false); });
        ok &= drawnpicture::save(folder, QStringLiteral("menu_left_icon_yaoqingtoupiao"), QSizeF(30, 30), [](QPainter &p) {
            p.setPen(pen());
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(12, 10), 4.5, 4.5);
            QPainterPath body;
            body.moveTo(3.5, 25);
            body.cubicTo(4, 17, 20, 17, 20.5, 25);
            p.drawPath(body);
            p.drawLine(QPointF(24, 9), QPointF(24, 19));
            p.drawLine(QPointF(19, 14), QPointF(29, 14));
        });
        ok &= drawnpicture::save(folder, QStringLiteral("menu_left_icon_doutouqingxuxian"), QSizeF(30, 30), [](QPainter &p) {
            p.setPen(pen());
            p.drawLine(QPointF(4, 25), QPointF(26, 25));
            p.drawPolyline(QList<QPointF>{{5, 20}, {10, 14}, {15, 17}, {20, 9}, {25, 6}});
            p.setPen(pen(Line, 1));
            for (qreal x : {8.0, 14.0, 20.0})
                p.drawLine(QPointF(x, 22), QPointF(x, 25));
        });
        ok &= drawnpicture::save(folder, QStringLiteral("Divarazu_talk_left"), QSizeF(60, 60),
                                 [](QPainter &p) { bubble(p, true); });
        ok &= drawnpicture::save(folder, QStringLiteral("Divarazu_talk_right"), QSizeF(60, 60),
                                 [](QPainter &p) { bubble(p, false); });
        ok &= drawnpicture::save(folder, QStringLiteral("Divarazu_quicklook"), QSizeF(30, 30), [](QPainter &p) {
            const struct {
                qreal x, top, bottom;
                bool up;
            } bars[] = {{6, 12, 22, true}, {12, 8, 18, false}, {18, 14, 24, true}, {24, 5, 15, true}};
            for (const auto &b : bars) {
                const QColor c = b.up ? QColor(255, 120, 110) : QColor(120, 220, 130);
                p.setPen(pen(c, 1));
                p.drawLine(QPointF(b.x, b.top - 3), QPointF(b.x, b.bottom + 3));
                p.setPen(Qt::NoPen);
                p.setBrush(c);
                p.drawRect(QRectF(b.x - 2, b.top, 4, b.bottom - b.top));
            }
        });
        ok &= drawnpicture::save(folder, QStringLiteral("Divarazu_btn_cantSelect"), QSizeF(48, 26), [](QPainter &p) {
            p.setPen(pen(QColor(200, 200, 200), 1));
            p.setBrush(QColor(236, 236, 236));
            p.drawRoundedRect(QRectF(0.5, 0.5, 47, 25), 4, 4);
        });
        ok &= drawnpicture::save(folder, QStringLiteral("Divarazu_selected_circle"), QSizeF(16, 16), [](QPainter &p) {
            p.setPen(pen(Rise, 1.4));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.setPen(Qt::NoPen);
            p.setBrush(Rise);
            p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        });
        ok &= drawnpicture::save(folder, QStringLiteral("Divarazu_no_check_btn"), QSizeF(16, 16), [](QPainter &p) {
            p.setPen(pen(QColor(170, 170, 170), 1.4));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        });
        return ok;
    });
}
