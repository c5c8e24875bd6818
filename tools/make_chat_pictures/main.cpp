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
//   sendmsgandface_btn_record, sendmsgandface__btn_record_select  the input bar's voice / keyboard
//                                                         toggle (34 x 34)
//   sendmsgandface_btn_add                                the input bar's panel key (34 x 34)
//   chat_record_btn_new, chat_unrecord_btn_new            the hold-to-talk key (225 x 37), at rest / held
//   chat_left_btn_check, chat_left_btn_uncheck,
//   chat_right_btn_check, chat_right_btn_uncheck          the panel's two tabs (160 x 36), chosen / not
//   chat_panel_index_time, chat_panel_index_kline,
//   chat_panel_stock_time, chat_panel_stock_kline,
//   chat_panel_camera, chat_panel_album                   the panel's picture keys (54 x 54)
//   chat_unread_mark                                      the chat list's unread dot (10 x 10)
//   msg_btn_background2                                   the participants' leave key (275 x 40)
//   qmxpublic_tableviewcell_separator                     a thin grey line between rows (320 x 1)
// The stretchable bubbles keep their tails inside the caps the conversation cell uses (left 30 /
// top 20, middle 41 / 75, right 25 / 25).
// The pictures are committed under src/chat/pictures/; run this again after changing a drawing:
//   cmake --build build/test --target qmx_make_chat_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_chat_pictures/qmx_make_chat_pictures src/chat/pictures
#include "DrawnPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using drawnpicture::save;

// Fill, pressed fill and border of the bubbles. The shared item's card has its own fills but is
// drawn with OtherBorder, so changing that border alters the card and the other user's bubble
// together.
const QColor OtherFill(255, 255, 255);
const QColor OtherPressed(222, 222, 222);
const QColor OtherBorder(214, 212, 208);
const QColor OwnFill(41, 110, 182);
const QColor OwnPressed(28, 84, 146);
const QColor OwnBorder(30, 90, 152);
const QColor CardFill(255, 255, 255);
const QColor CardPressed(230, 230, 230);
const QColor Speaker(90, 90, 90);
// The same red as RiseRed below, kept as a separate constant; a new shade for the failure marks
// leaves the charts and the unread dot as they are.
const QColor Failed(226, 64, 50);

// A rounded body with a small tail beside its top corner (left or right), or none.
QPainterPath bubblePath(QSizeF size, int tail)
{
    const qreal t = 6; // the tail's reach
    QPainterPath body;
    // The body gives up the tail's reach on one side only: a 60 x 40 picture with a left tail gets
    // a body from x 6 to 59, and a 50 x 50 one with a right tail gets 0.5 to 43.5. The half points
    // keep a 1 point border, which is centred on the path, inside the picture.
    const QRectF rect(tail < 0 ? t : 0.5, 0.5, size.width() - t - 1, size.height() - 1);
    if (tail == 0)
        body.addRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 6, 6);
    else
        body.addRoundedRect(rect, 7, 7);
    // The tail spans y 12 to 20 and so ends at the left bubble's top cap of 20. A lower or longer
    // tail would reach into the rows that stretch and be distorted with them.
    if (tail != 0) {
        QPainterPath point;
        if (tail < 0) {
            point.moveTo(t + 1, 12);
            point.lineTo(0.5, 16);
            point.lineTo(t + 1, 20);
        } else {
            // For a width of 50 this is 43, so the tail's base lies at x 42, inside the body that
            // ends at 43.5, and its tip at 49.5. Without that overlap a seam could show between
            // the two shapes.
            const qreal r = size.width() - t - 1;
            point.moveTo(r - 1, 12);
            point.lineTo(size.width() - 0.5, 16);
            point.lineTo(r - 1, 20);
        }
        point.closeSubpath();
        // Merging gives a single outline. Adding the triangle as a second subpath would stroke its
        // base across the body, and the path's default odd-even fill would leave the overlap
        // empty.
        body = body.united(point);
    }
    return body;
}

// Only the sign of `tail` counts: below zero is left, above zero is right, zero is none. The
// normal and pressed pictures of a pair must get the same size and tail, or the bubble would
// change shape when pressed.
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
        // The drawing below is made with the waves going right; the other direction mirrors it
        // through x -> 20 - x, which moves the dot from x 5 to x 15. The shift has to come before
        // the flip, because later transforms apply to the coordinates first.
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
            // The radii are 3.5, 7 and 10.5 around the dot's centre, so the third wave reaches x
            // 15.5. A fifth would have radius 17.5 and run off the 20 point picture.
            const qreal r = 3.5 * i;
            // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock:
            // this is the quarter from -45 to +45 degrees, open towards the dot.
            p.drawArc(QRectF(5 - r, 10 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
        }
    });
}

// A ring with a slash. The slash ends about 5 points from the centre and the ring has radius 8, so
// the two stay apart even with their round caps.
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
        // The round pen turns a single point into a dot 2.4 wide, which makes the exclamation
        // mark's foot; a pen with another cap would not give a round one.
        p.drawPoint(QPointF(12, 17.5));
    });
}

// Two people, each a head and the upper half of an ellipse as shoulders. The rear one is
// translucent and comes first, so that the opaque front one covers it where their shoulders
// overlap, from x 14 to 21.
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

const QColor KeyBorder(190, 190, 190);
const QColor KeyFill(252, 252, 252);
const QColor KeyIcon(110, 110, 110);
const QColor TabChosen(88, 192, 235);
const QColor TabIdle(232, 232, 232);
const QColor PaneTile(255, 255, 255);
const QColor RiseRed(226, 64, 50);
const QColor ChartBlue(41, 110, 182);

// A round key of the input bar with its drawing inside.
bool barKey(const QString &folder, const QString &name, const std::function<void(QPainter &)> &inside)
{
    return save(folder, name, QSizeF(34, 34), [=](QPainter &p) {
        p.setPen(QPen(KeyBorder, 1));
        p.setBrush(KeyFill);
        p.drawEllipse(QRectF(2.5, 2.5, 29, 29));
        // Runs after the round and inherits its pen and brush, so a drawing must set what it needs
        // itself. The round's centre is (17, 17), which the icons are laid out around.
        inside(p);
    });
}

// A capsule, whose corner radius is half its width, in a holder on a short stand. The result is
// always true and inputBar() ignores it.
bool microphone(QPainter &p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(KeyIcon);
    p.drawRoundedRect(QRectF(13.5, 8, 7, 12), 3.5, 3.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(drawnpicture::roundPen(KeyIcon, 1.6));
    // Starts at nine o'clock and runs counter-clockwise through the bottom, giving the lower half
    // only: from y 17 down to 23, where the stand begins.
    p.drawArc(QRectF(10.5, 11, 13, 12), 180 * 16, 180 * 16);
    p.drawLine(QPointF(17, 23), QPointF(17, 26));
    return true;
}

bool keyboard(QPainter &p)
{
    p.setPen(QPen(KeyIcon, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8.5, 11.5, 17, 11), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(KeyIcon);
    // Four keys in each of two rows, the last ending at x 22.8 and y 18.2. That leaves room for
    // the space bar at y 19.6 inside the frame, which ends at 22.5.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            p.drawRect(QRectF(10.8 + col * 3.4, 13.6 + row * 3, 1.8, 1.6));
    p.drawRect(QRectF(12.5, 19.6, 9, 1.6));
    return true;
}

bool plus(QPainter &p)
{
    p.setPen(drawnpicture::roundPen(KeyIcon, 2));
    p.drawLine(QPointF(17, 10), QPointF(17, 24));
    p.drawLine(QPointF(10, 17), QPointF(24, 17));
    return true;
}

bool recordKey(const QString &folder, const QString &name, const QColor &fill)
{
    return save(folder, name, QSizeF(225, 37), [=](QPainter &p) {
        p.setPen(QPen(KeyBorder, 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, 224, 36), 5, 5);
    });
}

// The lines go over the fill, so they must follow it. Only the left tab draws the divider on its
// last column; if both did, it would be doubled where the tabs meet.
bool tab(const QString &folder, const QString &name, const QColor &fill, bool left)
{
    return save(folder, name, QSizeF(160, 36), [=](QPainter &p) {
        p.fillRect(QRectF(0, 0, 160, 36), fill);
        p.setPen(QPen(KeyBorder, 1));
        p.drawLine(QPointF(0, 0.5), QPointF(160, 0.5));
        if (left)
            p.drawLine(QPointF(159.5, 0), QPointF(159.5, 36));
    });
}

// A white tile with a drawing: the panel's picture keys.
bool tile(const QString &folder, const QString &name, const std::function<void(QPainter &)> &inside)
{
    // As with barKey(), `inside` starts with the tile's own pen and brush and draws over the tile.
    return save(folder, name, QSizeF(54, 54), [=](QPainter &p) {
        p.setPen(QPen(KeyBorder, 1));
        p.setBrush(PaneTile);
        p.drawRoundedRect(QRectF(0.5, 0.5, 53, 53), 8, 8);
        inside(p);
    });
}

void intradayLine(QPainter &p, const QColor &colour)
{
    p.setPen(drawnpicture::roundPen(colour, 1.8));
    // y grows downwards, so the line starts at 34, below the dashed reference at 28, and ends
    // above it at 21. The count passed to drawPolyline must match this array.
    const QPointF points[] = {{10, 34}, {16, 30}, {21, 33}, {27, 24}, {32, 27}, {37, 18}, {44, 21}};
    p.drawPolyline(points, 7);
    p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DashLine));
    p.drawLine(QPointF(9, 28), QPointF(45, 28));
}

void candles(QPainter &p, const QColor &colour)
{
    // The prices are y coordinates already, so a smaller number is a higher price.
    const struct { qreal x, top, bottom, open, close; } bars[] = {
        {13, 16, 40, 22, 34}, {22, 20, 38, 32, 25}, {31, 12, 32, 16, 28}, {40, 10, 30, 24, 14}};
    for (const auto &b : bars) {
        // The first bar goes from 22 to 34, down the picture, and is a fall, filled with `colour`.
        // The second goes from 32 to 25 and is a rise, red with a white body. Equal values would
        // count as a fall.
        const bool up = b.close < b.open;
        const QColor c = up ? RiseRed : colour;
        p.setPen(QPen(c, 1.2));
        // The wick comes first so that the body covers its middle; otherwise it would show through
        // the white bodies.
        p.drawLine(QPointF(b.x, b.top), QPointF(b.x, b.bottom));
        p.setBrush(up ? QBrush(Qt::white) : QBrush(c));
        // A rectangle needs its upper edge and a positive height whichever way the bar went: 22
        // and 34 give a top of 22 and a height of 12.
        p.drawRect(QRectF(b.x - 3, std::min(b.open, b.close), 6, std::abs(b.open - b.close)));
    }
}

// A badge at the lower right, below the chart lines and the two bars beside it, which end at y 32
// or higher there. Its text needs a font with the Chinese characters at the time the tool runs.
void cornerMark(QPainter &p, const QString &text)
{
    p.setPen(Qt::NoPen);
    p.setBrush(ChartBlue);
    p.drawRoundedRect(QRectF(33, 38, 17, 12), 3, 3);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(33, 38, 17, 12), Qt::AlignCenter, text);
}

// The calls are chained, so the first picture that fails ends the run and the ones before it stay
// written. Index and stock keys share their shapes and differ in the badge, and for the line also
// in colour.
bool panelKeys(const QString &folder)
{
    return tile(folder, QStringLiteral("chat_panel_index_time"), [](QPainter &p) {
               intradayLine(p, ChartBlue);
               cornerMark(p, QStringLiteral("指"));
           })
           && tile(folder, QStringLiteral("chat_panel_index_kline"), [](QPainter &p) {
                  candles(p, QColor(40, 160, 80));
                  cornerMark(p, QStringLiteral("指"));
              })
           && tile(folder, QStringLiteral("chat_panel_stock_time"), [](QPainter &p) {
                  intradayLine(p, RiseRed);
                  cornerMark(p, QStringLiteral("股"));
              })
           && tile(folder, QStringLiteral("chat_panel_stock_kline"), [](QPainter &p) {
                  candles(p, QColor(40, 160, 80));
                  cornerMark(p, QStringLiteral("股"));
              })
           && tile(folder, QStringLiteral("chat_panel_camera"), [](QPainter &p) {
                  p.setPen(QPen(KeyIcon, 1.8));
                  p.setBrush(Qt::NoBrush);
                  p.drawRoundedRect(QRectF(12, 18, 30, 21), 3, 3);
                  p.drawRect(QRectF(21, 14, 12, 4));
                  p.drawEllipse(QPointF(27, 28.5), 6, 6);
              })
           && tile(folder, QStringLiteral("chat_panel_album"), [](QPainter &p) {
                  p.setPen(QPen(KeyIcon, 1.8));
                  // Clears the tile's white brush, so the camera is an outline only; the album
                  // frame does the same before its hills and sun are filled.
                  p.setBrush(Qt::NoBrush);
                  p.drawRoundedRect(QRectF(11, 14, 32, 26), 3, 3);
                  p.setPen(Qt::NoPen);
                  p.setBrush(QColor(64, 150, 90));
                  const QPointF hill[] = {{13, 38}, {22, 26}, {29, 33}, {34, 28}, {41, 38}};
                  p.drawPolygon(hill, 5);
                  p.setBrush(QColor(240, 180, 40));
                  p.drawEllipse(QPointF(35, 20), 3, 3);
              });
}

bool inputBar(const QString &folder)
{
    return barKey(folder, QStringLiteral("sendmsgandface_btn_record"), [](QPainter &p) { microphone(p); })
           && barKey(folder, QStringLiteral("sendmsgandface__btn_record_select"), [](QPainter &p) { keyboard(p); })
           && barKey(folder, QStringLiteral("sendmsgandface_btn_add"), [](QPainter &p) { plus(p); })
           && recordKey(folder, QStringLiteral("chat_record_btn_new"), KeyFill)
           && recordKey(folder, QStringLiteral("chat_unrecord_btn_new"), QColor(214, 214, 214))
           && tab(folder, QStringLiteral("chat_left_btn_check"), TabChosen, true)
           && tab(folder, QStringLiteral("chat_left_btn_uncheck"), TabIdle, true)
           && tab(folder, QStringLiteral("chat_right_btn_check"), TabChosen, false)
           && tab(folder, QStringLiteral("chat_right_btn_uncheck"), TabIdle, false)
           && save(folder, QStringLiteral("chat_unread_mark"), QSizeF(10, 10), [](QPainter &p) {
                  p.setPen(Qt::NoPen);
                  p.setBrush(RiseRed);
                  p.drawEllipse(QRectF(0.5, 0.5, 9, 9));
              })
           && save(folder, QStringLiteral("msg_btn_background2"), QSizeF(275, 40), [](QPainter &p) {
                  p.setPen(QPen(QColor(196, 52, 40), 1));
                  p.setBrush(RiseRed);
                  p.drawRoundedRect(QRectF(0.5, 0.5, 274, 39), 5, 5);
              })
           && save(folder, QStringLiteral("qmxpublic_tableviewcell_separator"), QSizeF(320, 1), [](QPainter &p) {
                  // Filled without a pen, so the line covers exactly the picture's single row.
                  p.fillRect(QRectF(0, 0, 320, 1), QColor(224, 224, 224));
              });
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before text is drawn. It also takes Qt's own options, such as -platform, out of
    // argc and argv, so the count below sees only what is left.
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
    // The number is both the file's suffix and the count of waves; frame 3 therefore looks the
    // same as the still speaker above. A failure stops the loop.
    for (int i = 1; ok && i <= 3; ++i)
        ok = speaker(folder, QStringLiteral("chat_voice_playing_left%1").arg(i), false, i, Speaker)
             && speaker(folder, QStringLiteral("chat_voice_playing_right%1").arg(i), true, i, Speaker);
    ok = ok && failedVoice(folder) && sendFailed(folder) && participants(folder) && inputBar(folder) && panelKeys(folder);
    // 1 means a picture failed, while a wrong call returns 2, so a build script can tell them
    // apart.
    return ok ? 0 : 1;
}
