// Draws the stock-pick vote's pictures into the folder given as the only argument:
//   Roraduro_welcome@2x.png     320 x 568 points, the welcome picture: a blue field with pairs of
//                               stock cards meeting in a knockout bracket
//   HP_optionsBar_tag@2x.png    60 x 30, the tab strip's guide under the chosen tab: a rounded
//                               pill, stretched with a left cap of 27 and a top cap of 12
//   GV_model_left@2x.png        50 x 50, the bubble under a stock's text comments, its tail on the
//                               left, stretched from its caps 21 and 25 (the comment bubble)
// The pictures are committed under src/vote/stockpick_pictures/; run this again after changing a
// drawing:
//   cmake --build build/test --target qmx_make_stockpick_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_stockpick_pictures/qmx_make_stockpick_pictures src/vote/stockpick_pictures
// Shapes only (no text, no fonts needed).
#include "CommentBubble.h"
#include "DrawnPicture.h"

#include <QLinearGradient>
#include <QPainterPath>

int main(int argc, char **argv)
{
    return drawnpicture::runTool(argc, argv, [](const QString &folder) {
        bool ok = true;
        ok &= drawnpicture::save(folder, QStringLiteral("Roraduro_welcome"), QSizeF(320, 568), [](QPainter &p) {
            QLinearGradient sky(0, 0, 0, 568);
            sky.setColorAt(0, QColor(40, 120, 200));
            sky.setColorAt(1, QColor(20, 50, 110));
            p.fillRect(QRectF(0, 0, 320, 568), sky);
            // Eight cards on the left meet pair by pair until one is left on the right.
            const QColor card(255, 255, 255, 225);
            const QPen line = drawnpicture::roundPen(QColor(255, 255, 255, 170), 2);
            qreal ys[8];
            for (int i = 0; i < 8; ++i)
                ys[i] = 120 + i * 42;
            qreal x = 24;
            int n = 8;
            while (n >= 1) {
                for (int i = 0; i < n; ++i) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(n == 1 ? QColor(255, 200, 60) : card);
                    p.drawRoundedRect(QRectF(x, ys[i] - 12, 46, 24), 5, 5);
                    // A small rising line on every card.
                    p.setPen(drawnpicture::roundPen(n == 1 ? QColor(200, 60, 30) : QColor(40, 120, 200), 1.6));
                    p.drawPolyline(QPolygonF{QPointF(x + 8, ys[i] + 5), QPointF(x + 18, ys[i] - 1), QPointF(x + 26, ys[i] + 2),
                                             QPointF(x + 38, ys[i] - 6)});
                }
                if (n == 1)
                    break;
                p.setPen(line);
                p.setBrush(Qt::NoBrush);
                for (int i = 0; i < n; i += 2) {
                    const qreal mid = (ys[i] + ys[i + 1]) / 2;
                    p.drawLine(QPointF(x + 46, ys[i]), QPointF(x + 62, ys[i]));
                    p.drawLine(QPointF(x + 46, ys[i + 1]), QPointF(x + 62, ys[i + 1]));
                    p.drawLine(QPointF(x + 62, ys[i]), QPointF(x + 62, ys[i + 1]));
                    p.drawLine(QPointF(x + 62, mid), QPointF(x + 78, mid));
                    ys[i / 2] = mid;
                }
                x += 78;
                n /= 2;
            }
            p.setPen(drawnpicture::roundPen(QColor(255, 255, 255, 50), 1));
            for (int y = 480; y < 568; y += 22)
                p.drawLine(QPointF(20, y), QPointF(300, y));
        });
        ok &= drawnpicture::save(folder, QStringLiteral("HP_optionsBar_tag"), QSizeF(60, 30), [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255));
            p.drawRoundedRect(QRectF(1, 3, 58, 24), 12, 12);
            p.setBrush(QColor(89, 184, 228));
            p.drawRoundedRect(QRectF(14, 25, 32, 3), 1.5, 1.5);
        });
        ok &= drawnpicture::commentBubble(folder, QStringLiteral("GV_model_left"));
        return ok;
    });
}
