// Draws the stock PK's pictures into the folder given as the only argument (each "<name>@2x.png"):
//   stock_PK_award1 .. stock_PK_award5      the awards (50 x 50): a bowl of rice with chopsticks,
//                                           a film clapper, a cup with a straw, a hand over a
//                                           lotus, a wrapped gift (a user's own award)
//   stock_pk_challenge, stock_pk_fighting,  the list's status icons (24 x 24): a sealed letter,
//   stock_pk_record_icon                    two crossed swords, a trophy
//   stock_PK_header_challenge,              the contest page's banners (320 x 90): a band in the
//   stock_PK_header_fighting,               state's colour with rays and the state's emblem large
//   stock_PK_header_record                  on the right
//   stock_pk_sword                          the list's create key emblem (28 x 28): one sword
//   stockpk_entry_team, stockpk_entry_stock the entry page's two keys (280 x 120): a rounded card
//                                           with two pairs of figures, or two rising lines
//   stock_pk_fight_up, stock_pk_fight_down  a running gain's trend (12 x 14): a red arrow up, a
//                                           green arrow down
//   stock_pk_result_no1, stock_pk_result_loser  the ranking's marks (30 x 30): a gold medal on its
//                                           ribbon, a grey round with a downturned mouth
//   stock_pk_spread_arrow                   the ranking's fold key (14 x 14): a grey chevron right
//   Stockpk_welcome                         the welcome page (320 x 568): the crossed swords over
//                                           rising and falling candles
//   StockTeamPK_lv1 .. StockTeamPK_lv5      the team PK's level badges (36 x 16): a shield in the
//                                           level's colour with one to five pips
//   StockTeamPK_unknown_icon                an empty place (48 x 48): a grey head and shoulders
//   StockTeamPK_comment_focus_btn,          the room's follow key (62 x 24): an outlined key with a
//   StockTeamPK_comment_unfocus_btn         plus and a heart, a filled grey key with a tick
//   StockTeamPK_comment_inputView_bg        the room's input bar (320 x 48): a dark band
//   StockTeamPK_win_flag, StockTeamPK_score_icon  the winner's flag (24 x 24), a point coin (14 x 14)
//   StockTeamPK_index_cell_top_vs_ready,    a room's state (40 x 22): two crossed blades on a blue,
//   _going, _over                           a bright blue or a grey plate
//   StockTeamPK_index_cell_item_win_logo,   a side's result (22 x 22): a gold crown, a grey downward
//   _lose_logo, _draw_logo                  arrow, two equal bars in a ring
//   StockTeamPK_friends_viewbg              a section's band (320 x 20): a dark blue fading out
//   StockTeamPK_ranking_gold, _silver,      the rankings' medals (36 x 36): a round medal in gold,
//   _bronze                                 silver or bronze on a red and blue ribbon, with a star
//   StockTeamPK_ranking_selTab_bg,          the team ranking's tabs (107 x 37): a bright cyan plate
//   StockTeamPK_ranking_unselTab_bg         with a darker foot, or a dark plate with a thin line
// Shapes only (no text), at twice the point size.
#include "DrawnPicture.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace {

using drawnpicture::roundPen;
using drawnpicture::save;

// The palette is shared by many pictures in both the stock and team sets, so changing one entry
// recolours all of its users; Gold alone is used for sword guards, trophies, ribbons, coins and
// crowns.
const QColor Red(230, 64, 52);
const QColor Gold(245, 176, 40);
const QColor Blue(45, 120, 200);
const QColor Green(40, 170, 90);
const QColor Dark(52, 56, 66);
const QColor White(255, 255, 255);
const QColor Steel(200, 208, 218);

// Works in the sword's own coordinates: the origin sits at the hilt, x runs along the blade, and
// the shapes' positions and sizes are fractions of length. Y grows downwards in Qt, so a negative
// angle lifts the tip: -45 points up and right. The handle extends 0.22 of length behind the
// origin, so the whole sword needs about 1.22 times length. The save and restore pair keeps the
// transform, pen and brush from reaching the caller's next shape.
void sword(QPainter &p, QPointF hilt, qreal angleDeg, qreal length, const QColor &blade)
{
    p.save();
    p.translate(hilt);
    p.rotate(angleDeg);
    // The edges run parallel for 85% of the length and then meet in a point. At length 26 the
    // blade is 3.12 wide and its tip starts to narrow at 22.1.
    QPainterPath b;
    b.moveTo(0, -length * 0.06);
    b.lineTo(length * 0.85, -length * 0.06);
    b.lineTo(length, 0);
    b.lineTo(length * 0.85, length * 0.06);
    b.lineTo(0, length * 0.06);
    b.closeSubpath();
    p.setPen(roundPen(blade.darker(140), length * 0.02));
    p.setBrush(blade);
    p.drawPath(b);
    p.setPen(Qt::NoPen);
    p.setBrush(Gold);
    // The guard is drawn after the blade, so it covers the blade's square root. The corner radius
    // of 2 is absolute and does not scale with length, unlike the rectangle itself.
    p.drawRoundedRect(QRectF(-length * 0.03, -length * 0.16, length * 0.06, length * 0.32), 2, 2);
    p.setBrush(Dark);
    // The grip spans -0.22 to -0.03 of length, ending exactly where the guard begins.
    p.drawRoundedRect(QRectF(-length * 0.22, -length * 0.045, length * 0.19, length * 0.09), 2, 2);
    p.restore();
}

// Mirrors two swords about the box's vertical centre line, with the second painted over the first.
// In a 24 x 24 box the hilts are at (2.4, 21.6) and (21.6, 21.6), the length is 22.8, the tips
// reach about y 5.5 and the blades cross at (12, 12). The length comes from the width alone, so a
// square box is what keeps the crossing in the middle.
void crossedSwords(QPainter &p, QRectF box, const QColor &blade)
{
    const qreal len = box.width() * 0.95;
    sword(p, QPointF(box.left() + box.width() * 0.1, box.bottom() - box.height() * 0.1), -45, len, blade);
    sword(p, QPointF(box.right() - box.width() * 0.1, box.bottom() - box.height() * 0.1), -135, len, blade);
}

// Insets the envelope unevenly to give a wide shape inside a square box: 24 x 24 yields an
// envelope of 20.16 x 14.4. The paper stays white whatever colour is passed; that colour goes to
// the seal and, darkened, to the outline.
void letter(QPainter &p, QRectF box, const QColor &color)
{
    const QRectF env = box.adjusted(box.width() * 0.08, box.height() * 0.22, -box.width() * 0.08, -box.height() * 0.18);
    p.setPen(roundPen(color.darker(130), box.width() * 0.05));
    p.setBrush(White);
    p.drawRoundedRect(env, 2, 2);
    // The flap is an open path of two strokes. The brush is cleared before drawing it, because a
    // path fill closes the shape by itself.
    QPainterPath flap;
    flap.moveTo(env.topLeft());
    flap.lineTo(env.center().x(), env.center().y() + env.height() * 0.1);
    flap.lineTo(env.topRight());
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    // The seal's centre lies just under the flap's point (0.12 against 0.1 of the envelope height
    // below the middle), and it is painted last so that it hides the join.
    p.drawEllipse(QPointF(env.center().x(), env.center().y() + env.height() * 0.12), box.width() * 0.12, box.width() * 0.12);
}

// Places everything as fractions of the box, so the same code serves the 24-unit icon and the
// 60-unit banner emblem. The pen width scales too: 1.2 in the first case and 3 in the second.
void trophy(QPainter &p, QRectF box, const QColor &color)
{
    const qreal w = box.width(), h = box.height();
    QPainterPath cup;
    cup.moveTo(box.left() + w * 0.25, box.top() + h * 0.12);
    cup.lineTo(box.left() + w * 0.75, box.top() + h * 0.12);
    // Two mirrored curves form the bowl, meeting at the bottom centre, 0.6 of the way down, where
    // the stem starts.
    cup.cubicTo(box.left() + w * 0.75, box.top() + h * 0.5, box.left() + w * 0.62, box.top() + h * 0.6,
                box.left() + w * 0.5, box.top() + h * 0.6);
    cup.cubicTo(box.left() + w * 0.38, box.top() + h * 0.6, box.left() + w * 0.25, box.top() + h * 0.5,
                box.left() + w * 0.25, box.top() + h * 0.12);
    p.setPen(roundPen(color.darker(140), w * 0.05));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree and run counter-clockwise from three o'clock.
    // Starting at 90 gives the left half of an ellipse, and starting at 270 gives the right half.
    // The handles come before the cup so that the cup lies over any overlap.
    p.drawArc(QRectF(box.left() + w * 0.1, box.top() + h * 0.18, w * 0.25, h * 0.25), 90 * 16, 180 * 16);
    p.drawArc(QRectF(box.left() + w * 0.65, box.top() + h * 0.18, w * 0.25, h * 0.25), 270 * 16, 180 * 16);
    p.setBrush(color);
    p.drawPath(cup);
    // The stem ends at 0.76 of the height, where the base begins; both keep the cup's pen and
    // brush, so the three parts look like one piece.
    p.drawRect(QRectF(box.left() + w * 0.46, box.top() + h * 0.6, w * 0.08, h * 0.16));
    p.drawRoundedRect(QRectF(box.left() + w * 0.3, box.top() + h * 0.76, w * 0.4, h * 0.12), 2, 2);
}

// Paints a tinted disc and then the motif chosen by n. The number must be 1 to 5, because it
// indexes the five background colours without a check. The result is whatever save reports.
bool award(const QString &folder, int n)
{
    return save(folder, QStringLiteral("stock_PK_award%1").arg(n), QSizeF(50, 50), [n](QPainter &p) {
        static const QColor backs[] = {QColor(255, 236, 214), QColor(222, 232, 250), QColor(220, 244, 230),
                                       QColor(246, 226, 240), QColor(255, 230, 226)};
        // A new QPainter starts with a thin black pen, so it is switched off here and again after
        // each stroked detail that is followed by a plain filled shape.
        p.setPen(Qt::NoPen);
        p.setBrush(backs[n - 1]);
        p.drawEllipse(QRectF(1, 1, 48, 48));
        switch (n) {
        case 1: // rice bowl and chopsticks
            p.setBrush(White);
            p.drawEllipse(QRectF(12, 14, 26, 14));
            p.setBrush(QColor(210, 90, 60));
            // The chord is the lower half of an ellipse centred at (25, 22), which gives the bowl
            // a flat rim at y 22. The rice is painted first, so the bowl hides its lower part and
            // only the mound shows.
            p.drawChord(QRectF(10, 6, 30, 32), 180 * 16, 180 * 16);
            p.setPen(roundPen(QColor(140, 90, 50), 2));
            p.drawLine(QPointF(26, 18), QPointF(40, 6));
            p.drawLine(QPointF(29, 19), QPointF(43, 9));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(180, 70, 45));
            p.drawRect(QRectF(19, 37, 12, 3));
            break;
        case 2: // film clapper
            p.setBrush(Dark);
            p.drawRoundedRect(QRectF(11, 20, 28, 19), 2, 2);
            // The origin moves to the hinge at (11, 19) before rotating, so the clapper arm swings
            // around its left end. At -14 degrees its right end rises by about 6.8 units.
            p.save();
            p.translate(11, 19);
            p.rotate(-14);
            p.drawRect(QRectF(0, -6, 28, 6));
            p.setBrush(White);
            // Four slanted stripes, 4 wide and 7 apart, are drawn in the arm's rotated
            // coordinates. The last one ends at x 27, inside the arm's 28.
            for (int i = 0; i < 4; ++i)
                p.drawPolygon(QPolygonF({QPointF(2 + i * 7, -6), QPointF(6 + i * 7, -6), QPointF(4 + i * 7, 0), QPointF(0 + i * 7, 0)}));
            p.restore();
            // The restore above also brought back the dark brush, so the gold must be set after it
            // for the disc to show on the board.
            p.setBrush(Gold);
            p.drawEllipse(QRectF(20, 25, 9, 9));
            break;
        case 3: // cup with straw
            p.setPen(roundPen(Red, 2));
            p.drawLine(QPointF(27, 14), QPointF(33, 6));
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(120, 200, 230));
            p.drawPolygon(QPolygonF({QPointF(15, 15), QPointF(35, 15), QPointF(31, 40), QPointF(19, 40)}));
            // The partly transparent white lets the cup's blue show through the band.
            p.setBrush(QColor(250, 250, 250, 160));
            p.drawRect(QRectF(16, 20, 18, 3));
            break;
        case 4: // hand over a lotus
            p.setBrush(QColor(230, 120, 170));
            // Five petals fan out from a common base at (25, 38), turned by -56, -28, 0, 28 and 56
            // degrees. Saving and restoring inside the loop stops the turns from adding up.
            for (int i = -2; i <= 2; ++i) {
                p.save();
                p.translate(25, 38);
                p.rotate(i * 28);
                p.drawEllipse(QRectF(-4, -18, 8, 18));
                p.restore();
            }
            p.setBrush(QColor(250, 214, 180));
            p.drawRoundedRect(QRectF(13, 8, 24, 9), 4, 4);
            // The fingers overlap the palm, which starts at y 8, by 4 units. They are 5 wide at a
            // pitch of 6, so the last ends at x 37, level with the palm's right edge.
            for (int i = 0; i < 4; ++i)
                p.drawRoundedRect(QRectF(14 + i * 6, 4, 5, 8), 2, 2);
            break;
        // Reached for n equal to 5. The order builds the layers: the box, a lid 2 units wider on
        // both sides, the ribbon over both, and last the bow.
        default: // gift
            p.setBrush(Red);
            p.drawRect(QRectF(12, 20, 26, 19));
            p.setBrush(Red.lighter(115));
            p.drawRect(QRectF(10, 15, 30, 6));
            p.setBrush(Gold);
            p.drawRect(QRectF(23, 15, 4, 24));
            p.setPen(roundPen(Gold, 2.5));
            // The bow's loops must be hollow; with the gold brush still set they would be solid
            // ovals.
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(16, 9, 9, 7));
            p.drawEllipse(QRectF(25, 9, 9, 7));
            break;
        }
    });
}

// Fills the band with a diagonal gradient from a lighter to a darker shade of the colour, then
// adds rays, a disc, the emblem and candles. An emblem of 0 gives the letter, 1 the swords, and
// any other value the trophy. The drawing code holds references to this function's arguments, so
// it has to run before save returns.
bool banner(const QString &folder, const QString &name, const QColor &color, int emblem)
{
    return save(folder, name, QSizeF(320, 90), [&](QPainter &p) {
        QLinearGradient g(0, 0, 320, 90);
        g.setColorAt(0, color.lighter(120));
        g.setColorAt(1, color.darker(120));
        p.fillRect(QRectF(0, 0, 320, 90), g);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 28));
        // Nine wedges start at the emblem's centre, 40 degrees apart from -160 to 160, so they go
        // evenly round the full circle. They are 0.2 radian wide, about 11.5 degrees. The length
        // of 400 exceeds the distance to the farthest corner, about 266, so the rays run off the
        // picture and their outer ends are cut away.
        for (int i = 0; i < 9; ++i) {
            QPainterPath ray;
            ray.moveTo(262, 45);
            const qreal a = (i * 40 - 160) * M_PI / 180.0;
            ray.lineTo(262 + 400 * std::cos(a), 45 + 400 * std::sin(a));
            ray.lineTo(262 + 400 * std::cos(a + 0.2), 45 + 400 * std::sin(a + 0.2));
            ray.closeSubpath();
            p.drawPath(ray);
        }
        // The disc, the rays and the 60-unit emblem box share the centre (262, 45); moving the
        // emblem means changing all three.
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawEllipse(QPointF(262, 45), 36, 36);
        const QRectF box(232, 15, 60, 60);
        if (emblem == 0)
            letter(p, box, Red);
        else if (emblem == 1)
            crossedSwords(p, box, Steel);
        else
            trophy(p, box, Gold);
        // A row of candles along the bottom left.
        for (int i = 0; i < 10; ++i) {
            // Simple remainders give an uneven look that is the same on every run. Bars 0, 3, 6
            // and 9 are the fainter ones. Heights range from 10 to 26, and the feet step up by 3
            // within every group of four. For i = 1 the height is 23 and the bar spans y 54 to 77.
            // The row ends at x 186, left of the disc.
            const bool up = (i * 7 % 3) != 0;
            const qreal h = 10 + (i * 13 % 17);
            p.setBrush(QColor(255, 255, 255, up ? 90 : 50));
            p.drawRect(QRectF(16 + i * 18, 80 - h - (i % 4) * 3, 8, h));
        }
    });
}

// Paints a rounded card with a vertical gradient and a pale disc on the right, then puts the
// figures or the lines over the disc. The left part stays plain.
bool entryCard(const QString &folder, const QString &name, const QColor &color, bool team)
{
    return save(folder, name, QSizeF(280, 120), [&](QPainter &p) {
        QLinearGradient g(0, 0, 0, 120);
        g.setColorAt(0, color.lighter(115));
        g.setColorAt(1, color.darker(110));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1, 1, 278, 118), 10, 10);
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawEllipse(QPointF(220, 60), 48, 48);
        if (team) {
            // The point given is neither head nor foot: the head lies 30 to 14 units above it, and
            // the body runs from 12 above to 14 below. The figure takes the current pen, which is
            // off at this stage.
            const auto figure = [&](QPointF at, const QColor &c) {
                p.setBrush(c);
                p.drawEllipse(QRectF(at.x() - 8, at.y() - 30, 16, 16));
                p.drawRoundedRect(QRectF(at.x() - 12, at.y() - 12, 24, 26), 8, 8);
            };
            // In each pair the second figure is 20 units to the right and 6 lower, slightly
            // transparent, and painted over the first one's edge. White and yellow tell the two
            // sides apart.
            figure(QPointF(192, 70), White);
            figure(QPointF(212, 76), QColor(255, 255, 255, 200));
            figure(QPointF(236, 70), QColor(255, 220, 120));
            figure(QPointF(256, 76), QColor(255, 220, 120, 200));
        } else {
            p.setPen(roundPen(White, 4));
            // Smaller y values are higher up, so this line climbs from 90 to 40. A polyline is
            // never filled, so the brush left from the disc has no effect.
            p.drawPolyline(QPolygonF({QPointF(180, 90), QPointF(198, 66), QPointF(214, 76), QPointF(240, 40)}));
            p.setPen(roundPen(QColor(255, 220, 120), 4));
            p.drawPolyline(QPolygonF({QPointF(180, 80), QPointF(200, 84), QPointF(222, 56), QPointF(256, 64)}));
        }
    });
}


// The team PK's badges, keys and marks.
bool teamPictures(const QString &folder)
{
    // Saving stands before "&& ok" throughout, so a failed picture does not stop the later ones
    // from being written, while ok stays false once any has failed. Swapping the operands would
    // skip everything after the first failure.
    bool ok = true;
    const QColor levels[] = {QColor(220, 220, 220), QColor(50, 254, 93), QColor(50, 247, 254), QColor(254, 237, 50),
                             QColor(254, 50, 50)};
    for (int n = 1; n <= 5; ++n) {
        const QColor c = levels[n - 1];
        ok = save(folder, QStringLiteral("StockTeamPK_lv%1").arg(n), QSizeF(36, 16), [c, n](QPainter &p) {
            // The half-unit inset of the plate keeps the 1-unit outline wholly inside the picture.
            // The fill is the same level colour at low opacity, so the solid pips stand out.
            p.setPen(roundPen(c, 1));
            p.setBrush(QColor(c.red(), c.green(), c.blue(), 60));
            p.drawRoundedRect(QRectF(0.5, 0.5, 35, 15), 4, 4);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            // Pips are 5 wide at a pitch of 6, and the start moves left by 3 for every pip to keep
            // the row near the middle. One pip spans x 15 to 20; five span 3 to 32 of the 36
            // available.
            const qreal start = 18 - n * 3.0;
            for (int i = 0; i < n; ++i)
                p.drawEllipse(QRectF(start + i * 6, 5.5, 5, 5));
        }) && ok;
    }
    ok = save(folder, QStringLiteral("StockTeamPK_unknown_icon"), QSizeF(48, 48), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 72, 84));
        p.drawEllipse(QRectF(0, 0, 48, 48));
        p.setBrush(QColor(130, 145, 160));
        p.drawEllipse(QRectF(16, 9, 16, 16));
        // This is the upper half of an ellipse centred at y 41, so the shoulders end in a flat
        // edge there. At that height the disc is about 34 wide, which still contains the 32-unit
        // shoulders.
        p.drawChord(QRectF(8, 27, 32, 28), 0, 180 * 16);
    }) && ok;
    ok = save(folder, QStringLiteral("StockTeamPK_comment_focus_btn"), QSizeF(62, 24), [](QPainter &p) {
        p.setPen(roundPen(QColor(0, 160, 233), 1.2));
        p.setBrush(QColor(0, 160, 233, 40));
        // The inset of 0.6 is half the pen width, so the outline's outer edge meets the picture's
        // edge without being cut.
        p.drawRoundedRect(QRectF(0.6, 0.6, 60.8, 22.8), 11, 11);
        p.setPen(roundPen(White, 2));
        p.drawLine(QPointF(16, 12), QPointF(26, 12));
        p.drawLine(QPointF(21, 7), QPointF(21, 17));
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        // Two curves mirrored about x 42 make the heart: up from the bottom point to the dip at
        // (42, 9), and back down.
        QPainterPath heart;
        heart.moveTo(42, 17);
        heart.cubicTo(32, 11, 36, 4, 42, 9);
        heart.cubicTo(48, 4, 52, 11, 42, 17);
        p.drawPath(heart);
    }) && ok;
    ok = save(folder, QStringLiteral("StockTeamPK_comment_unfocus_btn"), QSizeF(62, 24), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 100, 112));
        p.drawRoundedRect(QRectF(0, 0, 62, 24), 11, 11);
        p.setPen(roundPen(White, 2.2));
        p.drawPolyline(QPolygonF({QPointF(23, 12), QPointF(29, 17), QPointF(40, 7)}));
    }) && ok;
    ok = save(folder, QStringLiteral("StockTeamPK_comment_inputView_bg"), QSizeF(320, 48), [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 48);
        g.setColorAt(0, QColor(30, 44, 58));
        g.setColorAt(1, QColor(16, 26, 36));
        p.fillRect(QRectF(0, 0, 320, 48), g);
        p.setPen(roundPen(QColor(40, 64, 84), 1));
        // A 1-unit line centred at y 0.5 covers exactly the top unit of the bar; at y 0 its upper
        // half would be cut off.
        p.drawLine(QPointF(0, 0.5), QPointF(320, 0.5));
    }) && ok;
    ok = save(folder, QStringLiteral("StockTeamPK_win_flag"), QSizeF(24, 24), [](QPainter &p) {
        p.setPen(roundPen(Gold, 2));
        p.drawLine(QPointF(5, 3), QPointF(5, 22));
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        p.drawPolygon(QPolygonF({QPointF(6, 3), QPointF(21, 7), QPointF(6, 12)}));
    }) && ok;
    ok = save(folder, QStringLiteral("StockTeamPK_score_icon"), QSizeF(14, 14), [](QPainter &p) {
        p.setPen(roundPen(Gold.darker(130), 1));
        p.setBrush(Gold);
        p.drawEllipse(QRectF(1, 1, 12, 12));
        p.setPen(roundPen(White, 1.2));
        p.drawLine(QPointF(7, 4), QPointF(7, 10));
    }) && ok;
    // The first member completes the file name and the second colours the plate; the drawing
    // itself is the same for all three states.
    const QPair<const char *, QColor> states[] = {{"ready", QColor(30, 110, 170)}, {"going", QColor(0, 160, 233)},
                                                  {"over", QColor(96, 104, 112)}};
    for (const auto &[state, plate] : states) {
        // The colour is copied into a plain variable because before C++20 a lambda cannot capture
        // a structured binding.
        const QColor c = plate;
        ok = save(folder, QStringLiteral("StockTeamPK_index_cell_top_vs_%1").arg(QLatin1String(state)), QSizeF(40, 22),
                  [c](QPainter &p) {
                      p.setPen(Qt::NoPen);
                      p.setBrush(c);
                      p.drawRoundedRect(QRectF(0, 0, 40, 22), 11, 11);
                      p.setPen(roundPen(White, 2.2));
                      p.drawLine(QPointF(12, 5), QPointF(28, 17));
                      p.drawLine(QPointF(28, 5), QPointF(12, 17));
                      // Short gold strokes cross the lower ends of the white lines as guards. They
                      // come last so that they lie on top.
                      p.setPen(roundPen(Gold, 2.2));
                      p.drawLine(QPointF(10, 14), QPointF(15, 19));
                      p.drawLine(QPointF(30, 14), QPointF(25, 19));
                  }) && ok;
    }
    ok = save(folder, QStringLiteral("StockTeamPK_index_cell_item_win_logo"), QSizeF(22, 22), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Gold);
        // Three peaks at x 3, 11 and 19, with the middle one 3 units higher than the outer two.
        p.drawPolygon(QPolygonF({QPointF(3, 17), QPointF(3, 7), QPointF(7.5, 11), QPointF(11, 4), QPointF(14.5, 11),
                                 QPointF(19, 7), QPointF(19, 17)}));
        p.setBrush(Red);
        p.drawEllipse(QRectF(9.5, 12, 3, 3));
    }) && ok;
    ok = save(folder, QStringLiteral("StockTeamPK_index_cell_item_lose_logo"), QSizeF(22, 22), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(128, 128, 128));
        // The shaft is 6 wide and the head 14 wide, both centred on x 11, with the tip at the
        // bottom.
        p.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(14, 3), QPointF(14, 11), QPointF(18, 11), QPointF(11, 19),
                                 QPointF(4, 11), QPointF(8, 11)}));
    }) && ok;
    ok = save(folder, QStringLiteral("StockTeamPK_index_cell_item_draw_logo"), QSizeF(22, 22), [](QPainter &p) {
        p.setPen(roundPen(Steel, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1.5, 1.5, 19, 19));
        p.setPen(roundPen(White, 2.2));
        p.drawLine(QPointF(7, 9), QPointF(15, 9));
        p.drawLine(QPointF(7, 13.5), QPointF(15, 13.5));
    }) && ok;
    ok = save(folder, QStringLiteral("StockTeamPK_friends_viewbg"), QSizeF(320, 20), [](QPainter &p) {
        QLinearGradient g(0, 0, 320, 0);
        g.setColorAt(0, QColor(20, 60, 90));
        // The band fades by colour only: its right end is an opaque near-black, so it blends in
        // only on a similarly dark background.
        g.setColorAt(1, QColor(9, 16, 22));
        p.fillRect(QRectF(0, 0, 320, 20), g);
    }) && ok;
    const QPair<const char *, QColor> medals[] = {{"gold", QColor(245, 190, 40)}, {"silver", QColor(200, 208, 218)},
                                                  {"bronze", QColor(205, 127, 50)}};
    for (const auto &[metal, shade] : medals) {
        const QColor c = shade;
        ok = save(folder, QStringLiteral("StockTeamPK_ranking_%1").arg(QLatin1String(metal)), QSizeF(36, 36), [c](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Red);
            // The two ribbon strips slant across each other, blue over red. They reach down to y
            // 14 while the medal starts at y 11, so the medal, painted later, hides their cut
            // ends.
            p.drawPolygon(QPolygonF({QPointF(9, 0), QPointF(16, 0), QPointF(20, 14), QPointF(13, 14)}));
            p.setBrush(Blue);
            p.drawPolygon(QPolygonF({QPointF(20, 0), QPointF(27, 0), QPointF(23, 14), QPointF(16, 14)}));
            // The light centre is 3 units up and left of the medal's own centre at (18, 23), which
            // makes the face look rounded. The far rim lies beyond the radius of 14 and simply
            // keeps the darker end colour.
            QRadialGradient g(QPointF(15, 20), 14);
            g.setColorAt(0, c.lighter(130));
            g.setColorAt(1, c.darker(115));
            p.setBrush(g);
            p.setPen(roundPen(c.darker(140), 1.2));
            p.drawEllipse(QRectF(6, 11, 24, 24));
            p.setPen(Qt::NoPen);
            p.setBrush(White);
            QPolygonF star;
            // Ten corners, 36 degrees apart, alternate between radius 7.5 and 3.2 to form a
            // five-pointed star. Starting at -90 puts the first point straight up, at (18, 16);
            // the next, inner corner is at about (19.9, 20.9).
            for (int i = 0; i < 10; ++i) {
                const qreal r = i % 2 ? 3.2 : 7.5;
                const qreal a = (i * 36 - 90) * M_PI / 180;
                star << QPointF(18 + r * std::cos(a), 23.5 + r * std::sin(a));
            }
            p.drawPolygon(star);
        }) && ok;
    }
    ok = save(folder, QStringLiteral("StockTeamPK_ranking_selTab_bg"), QSizeF(107, 37), [](QPainter &p) {
        QLinearGradient g(0, 0, 0, 37);
        g.setColorAt(0, QColor(120, 230, 255));
        g.setColorAt(1, QColor(40, 180, 230));
        p.fillRect(QRectF(0, 0, 107, 37), g);
        // The darker foot is painted over the gradient's last 3 units, so it must follow the main
        // fill.
        p.fillRect(QRectF(0, 34, 107, 3), QColor(0, 90, 140));
    }) && ok;
    ok = save(folder, QStringLiteral("StockTeamPK_ranking_unselTab_bg"), QSizeF(107, 37), [](QPainter &p) {
        p.fillRect(QRectF(0, 0, 107, 37), QColor(20, 34, 46));
        p.fillRect(QRectF(0, 36, 107, 1), QColor(40, 64, 84));
        // A thin line on the right edge separates neighbouring tabs. It leaves 6 units free above
        // and below.
        p.fillRect(QRectF(106, 6, 1, 25), QColor(40, 64, 84));
    }) && ok;
    return ok;
}

} // namespace

// Hands the whole drawing job to runTool as a callback that receives the folder. The callback
// reports true only if every picture was saved, using the same save-first pattern as teamPictures,
// and runTool's result becomes the exit code.
int main(int argc, char **argv)
{
    return drawnpicture::runTool(argc, argv, [](const QString &folder) {
        bool ok = true;
        for (int n = 1; n <= 5; ++n)
            ok = award(folder, n) && ok;
        ok = save(folder, QStringLiteral("stock_pk_challenge"), QSizeF(24, 24), [](QPainter &p) { letter(p, QRectF(0, 0, 24, 24), Red); }) && ok;
        // The icon's blades are a darker grey than the Steel used on the banner and the welcome
        // page.
        ok = save(folder, QStringLiteral("stock_pk_fighting"), QSizeF(24, 24),
                  [](QPainter &p) { crossedSwords(p, QRectF(0, 0, 24, 24), QColor(120, 130, 145)); }) && ok;
        ok = save(folder, QStringLiteral("stock_pk_record_icon"), QSizeF(24, 24), [](QPainter &p) { trophy(p, QRectF(0, 0, 24, 24), Gold); }) && ok;
        ok = banner(folder, QStringLiteral("stock_PK_header_challenge"), QColor(214, 70, 56), 0) && ok;
        ok = banner(folder, QStringLiteral("stock_PK_header_fighting"), QColor(60, 110, 190), 1) && ok;
        ok = banner(folder, QStringLiteral("stock_PK_header_record"), QColor(196, 140, 40), 2) && ok;
        // The hilt position leaves room for the handle behind it: at length 26 the grip's end
        // reaches about (1, 27) and the tip about (23.4, 4.6), so the sword fills the 28-unit
        // square diagonally.
        ok = save(folder, QStringLiteral("stock_pk_sword"), QSizeF(28, 28),
                  [](QPainter &p) { sword(p, QPointF(5, 23), -45, 26, Steel); }) && ok;
        ok = entryCard(folder, QStringLiteral("stockpk_entry_team"), QColor(60, 110, 190), true) && ok;
        ok = entryCard(folder, QStringLiteral("stockpk_entry_stock"), QColor(185, 45, 35), false) && ok;
        for (const bool up : {true, false}) {
            ok = save(folder, up ? QStringLiteral("stock_pk_fight_up") : QStringLiteral("stock_pk_fight_down"), QSizeF(12, 14),
                      [up](QPainter &p) {
                          p.setPen(Qt::NoPen);
                          p.setBrush(up ? Red : Green);
                          p.save();
                          // One upward arrow serves both trends. Turning by 180 degrees about the
                          // origin alone would throw it out of the picture, so the origin first
                          // moves to (12, 14); the tip at (6, 0) then lands on (6, 14).
                          if (!up) {
                              p.translate(12, 14);
                              p.rotate(180);
                          }
                          p.drawPolygon(QPolygonF({QPointF(6, 0), QPointF(12, 7), QPointF(8, 7), QPointF(8, 14), QPointF(4, 14),
                                                   QPointF(4, 7), QPointF(0, 7)}));
                          p.restore();
                      }) && ok;
        }
        ok = save(folder, QStringLiteral("stock_pk_result_no1"), QSizeF(30, 30), [](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Red);
            p.drawPolygon(QPolygonF({QPointF(8, 0), QPointF(14, 0), QPointF(17, 12), QPointF(11, 12)}));
            p.setBrush(Blue);
            p.drawPolygon(QPolygonF({QPointF(16, 0), QPointF(22, 0), QPointF(19, 12), QPointF(13, 12)}));
            p.setBrush(Gold);
            p.setPen(roundPen(Gold.darker(130), 1.2));
            p.drawEllipse(QRectF(7, 11, 16, 16));
            p.setPen(roundPen(White, 1.6));
            // The figure one is made of two strokes, a short flag and a stem, so no font is
            // needed.
            p.drawLine(QPointF(14, 16), QPointF(16, 15));
            p.drawLine(QPointF(16, 15), QPointF(16, 23));
        }) && ok;
        ok = save(folder, QStringLiteral("stock_pk_result_loser"), QSizeF(30, 30), [](QPainter &p) {
            p.setPen(roundPen(QColor(120, 125, 135), 1.5));
            p.setBrush(QColor(200, 204, 210));
            p.drawEllipse(QRectF(4, 4, 22, 22));
            p.setBrush(QColor(90, 94, 102));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QRectF(10, 11, 3, 3));
            p.drawEllipse(QRectF(17, 11, 3, 3));
            p.setPen(roundPen(QColor(90, 94, 102), 1.5));
            p.setBrush(Qt::NoBrush);
            // Sweeping from 20 to 160 degrees takes the top of the ellipse, so the mouth's ends
            // hang lower than its middle. The hollow part below needs no brush, as an arc is only
            // stroked.
            p.drawArc(QRectF(10, 17, 10, 7), 20 * 16, 140 * 16);
        }) && ok;
        ok = save(folder, QStringLiteral("stock_pk_spread_arrow"), QSizeF(14, 14), [](QPainter &p) {
            p.setPen(roundPen(QColor(150, 150, 150), 2));
            p.drawPolyline(QPolygonF({QPointF(5, 2), QPointF(10, 7), QPointF(5, 12)}));
        }) && ok;
        ok = teamPictures(folder) && ok;
        ok = save(folder, QStringLiteral("Stockpk_welcome"), QSizeF(320, 568), [](QPainter &p) {
            QLinearGradient g(0, 0, 0, 568);
            g.setColorAt(0, QColor(40, 44, 60));
            g.setColorAt(1, QColor(120, 40, 40));
            p.fillRect(QRectF(0, 0, 320, 568), g);
            p.setPen(Qt::NoPen);
            for (int i = 0; i < 14; ++i) {
                // Candles 2, 5, 8 and 11 are green and the other ten red. Heights range from 30 to
                // 99 and the feet are raised by up to 39, so no candle reaches above y 342, which
                // keeps them below the swords' box ending at y 300. For i = 2 the height is 34 and
                // the candle spans y 424 to 458.
                const bool up = (i * 5 % 3) != 1;
                const qreal h = 30 + (i * 37 % 70);
                p.setBrush(up ? QColor(230, 64, 52, 200) : QColor(40, 170, 90, 200));
                p.drawRect(QRectF(14 + i * 21, 480 - h - (i * 11 % 40), 12, h));
            }
            // The box is centred across the 320-unit width, so the blades cross at (160, 220).
            crossedSwords(p, QRectF(80, 140, 160, 160), Steel);
        }) && ok;
        return ok;
    });
}
