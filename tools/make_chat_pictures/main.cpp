// Draws the pictures of the conversation screen into the folder given as the only argument:
//   chat_left_uncheck_bubble, chat_left_check_bubble      another user's bubble (60 x 40 points,
//                                                         a tail at the top left), white / pressed
//   chat_right_uncheck_bubble, chat_right_check_bubble    the user's own bubble (50 x 50, a tail
//                                                         at the top right), blue / pressed
//   chat_middle_uncheck_bubble, chat_middle_check_bubble  the card of a shared item (84 x 150,
//                                                         no tail), white with a border / pressed
//   chat_voice_left, chat_voice_right                     the speaker of a voice (20 x 20), facing
//                                                         away from the bubble's tail
//   chat_voice_playing_left1..3, chat_voice_playing_right1..3  its playing frames (one to three
//                                                         waves)
//   voice_play_failed_icon                                a voice that could not be fetched (20 x 20)
//   chat_send_failed                                      the failure mark beside a message (24 x 24)
//   chat_participants                                     the title bar's participants key (30 x 30)
// The stretchable bubbles keep their tails inside the caps the conversation cell uses (left 30 /
// top 20, middle 41 / 75, right 25 / 25).
// The pictures are committed under src/chat/pictures/; run this again after changing a drawing:
//   cmake --build build/test --target qmx_make_chat_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_chat_pictures/qmx_make_chat_pictures src/chat/pictures
#include "DrawnPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainterPath>

#include <cstdio>

namespace {

using drawnpicture::save;

const QColor OtherFill(255, 255, 255);
const QColor OtherPressed(222, 222, 222);
const QColor OtherBorder(214, 212, 208);
const QColor OwnFill(41, 110, 182);
const QColor OwnPressed(28, 84, 146);
const QColor OwnBorder(30, 90, 152);
const QColor CardFill(255, 255, 255);
const QColor CardPressed(230, 230, 230);
const QColor Speaker(90, 90, 90);
const QColor Failed(226, 64, 50);

// A rounded body with a small tail beside its top corner (left or right), or none.
QPainterPath bubblePath(QSizeF size, int tail)
{
    const qreal t = 6; // the tail's reach
    QPainterPath body;
    const QRectF rect(tail < 0 ? t : 0.5, 0.5, size.width() - t - 1, size.height() - 1);
    if (tail == 0)
        body.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    else
        body.addRoundedRect(rect, 7, 7);
    if (tail != 0) {
        QPainterPath point;
        if (tail < 0) {
            point.moveTo(t + 1, 12);
            point.lineTo(0.5, 16);
            point.lineTo(t + 1, 20);
        } else {
            const qreal r = size.width() - t - 1;
            point.moveTo(r - 1, 12);
            point.lineTo(size.width() - 0.5, 16);
            point.lineTo(r - 1, 20);
        }
        point.closeSubpath();
        body = body.united(point);
    }
    return body;
}

bool bubble(const QString &folder, const QString &name, QSizeF size, int tail, const QColor &fill, const QColor &border)
{
    return save(folder, name, size, [=](QPainter &p) {
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawPath(bubblePath(size, tail));
    });
}

// A speaker facing right (`right` false: the waves go right) or left, with `waves` arcs.
bool speaker(const QString &folder, const QString &name, bool right, int waves, const QColor &colour)
{
    return save(folder, name, QSizeF(20, 20), [=](QPainter &p) {
        if (right) {
            p.translate(20, 0);
            p.scale(-1, 1);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(5, 10), 2, 2);
        p.setBrush(Qt::NoBrush);
        p.setPen(drawnpicture::roundPen(colour, 1.8));
        for (int i = 1; i <= waves; ++i) {
            const qreal r = 3.5 * i;
            p.drawArc(QRectF(5 - r, 10 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
        }
    });
}

bool failedVoice(const QString &folder)
{
    return save(folder, QStringLiteral("voice_play_failed_icon"), QSizeF(20, 20), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Failed, 2));
        p.drawEllipse(QRectF(2, 2, 16, 16));
        p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
    });
}

bool sendFailed(const QString &folder)
{
    return save(folder, QStringLiteral("chat_send_failed"), QSizeF(24, 24), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Failed);
        p.drawEllipse(QRectF(2, 2, 20, 20));
        p.setPen(drawnpicture::roundPen(Qt::white, 2.4));
        p.drawLine(QPointF(12, 6.5), QPointF(12, 13.5));
        p.drawPoint(QPointF(12, 17.5));
    });
}

bool participants(const QString &folder)
{
    return save(folder, QStringLiteral("chat_participants"), QSizeF(30, 30), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(QRectF(17, 7, 7, 7));
        p.drawPie(QRectF(14, 15, 13, 12), 0, 180 * 16);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(8, 6, 9, 9));
        p.drawPie(QRectF(4, 16, 17, 14), 0, 180 * 16);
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
    bool ok = bubble(folder, QStringLiteral("chat_left_uncheck_bubble"), QSizeF(60, 40), -1, OtherFill, OtherBorder)
              && bubble(folder, QStringLiteral("chat_left_check_bubble"), QSizeF(60, 40), -1, OtherPressed, OtherBorder)
              && bubble(folder, QStringLiteral("chat_right_uncheck_bubble"), QSizeF(50, 50), 1, OwnFill, OwnBorder)
              && bubble(folder, QStringLiteral("chat_right_check_bubble"), QSizeF(50, 50), 1, OwnPressed, OwnBorder)
              && bubble(folder, QStringLiteral("chat_middle_uncheck_bubble"), QSizeF(84, 150), 0, CardFill, OtherBorder)
              && bubble(folder, QStringLiteral("chat_middle_check_bubble"), QSizeF(84, 150), 0, CardPressed, OtherBorder)
              && speaker(folder, QStringLiteral("chat_voice_left"), false, 3, Speaker)
              && speaker(folder, QStringLiteral("chat_voice_right"), true, 3, Speaker);
    for (int i = 1; ok && i <= 3; ++i)
        ok = speaker(folder, QStringLiteral("chat_voice_playing_left%1").arg(i), false, i, Speaker)
             && speaker(folder, QStringLiteral("chat_voice_playing_right%1").arg(i), true, i, Speaker);
    ok = ok && failedVoice(folder) && sendFailed(folder) && participants(folder);
    return ok ? 0 : 1;
}
