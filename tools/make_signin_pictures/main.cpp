// Draws the pictures of the sign-in screens into the folder given as the only argument:
//   Default@2x.png, Default-568h@2x.png        the launch pictures (320 x 480 and 320 x 568 points)
//   NewFeaturesImage_index_1..5@2x.png         the tour's full-screen pictures (320 x 568 points)
//   IntroductionView_img2@2x.png, ..._img3     the pictures of the first two introduction panels
//   IntroductionView_header3@2x.png            the third panel's picture
//   IntroductionView_custom@2x.png             the last panel's picture
//   manageAccount_icon_*@2x.png                the bound-accounts pictures (bound and unbound kinds)
// The pictures are committed under data/pictures/; run this again after changing a drawing:
//   cmake --build build/release --target qmx_make_signin_pictures &&
//   QT_QPA_PLATFORM=offscreen build/release/tools/make_signin_pictures/qmx_make_signin_pictures data/pictures
// Everything is drawn at twice the point size. The texts of the pictures need a CJK font
// (Noto Sans CJK SC).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Up and Down follow the Chinese market convention: a warm red-orange for a rise, green for a
// fall. The candles, percentages and quote chips take their colour from these two, so swapping
// them would turn the meaning of every picture round.
const QColor Up(255, 86, 40);
const QColor Down(46, 213, 93);
const QColor Gold(255, 190, 40);
const QColor Ink(28, 28, 29);

// Sizes are in pixels, not typographic points, so the lettering keeps its proportion to the canvas
// whatever resolution the platform reports. If the family is not installed, Qt silently
// substitutes another and the pictures are still written, so look at the result after a run on a
// new machine.
QFont cjk(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// Width and height are image pixels, twice the points: 640 stands for 320 points. The fill is
// needed because a new QImage holds uninitialised memory, and parts that no scene paints must come
// out clear.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A dark screen with a coloured glow behind the illustration and a darker band for the texts.
void backdrop(QPainter &p, int w, int h, const QColor &hue, qreal glowY)
{
    QLinearGradient base(0, 0, 0, h);
    // darker(420) divides the colour's brightness by 4.2, so a hue whose strongest channel is 210
    // starts at about 50 at the top edge. It then sinks to Ink at 55 percent of the height and to
    // near black at the foot.
    base.setColorAt(0, hue.darker(420));
    base.setColorAt(0.55, Ink);
    base.setColorAt(1, QColor(12, 12, 13));
    p.fillRect(0, 0, w, h, base);
    // The radius is 0.62 of the width, about 397 pixels on a 640 canvas, so the glow runs past
    // both sides. Only the alpha changes between the stops, from 120 to 0. Beyond the radius the
    // gradient repeats its last, clear stop and the base shows unchanged.
    QRadialGradient glow(w / 2.0, glowY, w * 0.62);
    QColor c = hue;
    c.setAlpha(120);
    glow.setColorAt(0, c);
    c.setAlpha(0);
    glow.setColorAt(1, c);
    p.fillRect(0, 0, w, h, glow);
    // A few faint dots, as stars over the water.
    QRandomGenerator rng(quint32(hue.rgb()));
    p.setPen(Qt::NoPen);
    // The generator is seeded from the hue, so a hue gives the same stars on every run and
    // redrawing does not alter the committed files. The draws must stay in the order x, y, alpha,
    // radius, as a change of order moves all the stars. Alpha lies in 18 to 57, the radius in 1 to
    // 3, and y in the upper 55 percent.
    for (int i = 0; i < 70; ++i) {
        const qreal x = rng.bounded(w);
        const qreal y = rng.bounded(int(h * 0.55));
        p.setBrush(QColor(255, 255, 255, 18 + rng.bounded(40)));
        const qreal r = 1 + rng.bounded(3);
        p.drawEllipse(QPointF(x, y), r, r);
    }
}

// The faint rim pen and the fill stay set on the painter afterwards, so whatever is drawn on the
// card must choose its own pen and brush first.
void card(QPainter &p, const QRectF &r, const QColor &fill, qreal radius = 24)
{
    p.setPen(QPen(QColor(255, 255, 255, 40), 2));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
}

// The program's mark: a rounded square with a creek line and a rising candle.
void logo(QPainter &p, const QPointF &c, qreal s)
{
    // c is the centre and s the side. Lengths here are fractions of s, pen widths included, so the
    // mark scales as a whole: at s = 200 the corner radius is 44 and the creek's stroke is 12
    // pixels.
    const QRectF box(c.x() - s / 2, c.y() - s / 2, s, s);
    QLinearGradient g(box.topLeft(), box.bottomRight());
    g.setColorAt(0, QColor(0, 170, 240));
    g.setColorAt(1, QColor(0, 96, 190));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(box, s * 0.22, s * 0.22);
    QPainterPath creek;
    creek.moveTo(box.left() + s * 0.12, box.top() + s * 0.72);
    creek.cubicTo(box.left() + s * 0.35, box.top() + s * 0.55, box.left() + s * 0.55, box.top() + s * 0.9,
                  box.right() - s * 0.12, box.top() + s * 0.6);
    p.setPen(QPen(QColor(255, 255, 255, 220), s * 0.06, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(creek);
    // The candle.
    const qreal cx = box.left() + s * 0.5;
    p.setPen(QPen(Up, s * 0.03));
    p.drawLine(QPointF(cx, box.top() + s * 0.14), QPointF(cx, box.top() + s * 0.58));
    p.setPen(Qt::NoPen);
    p.setBrush(Up);
    p.drawRoundedRect(QRectF(cx - s * 0.08, box.top() + s * 0.22, s * 0.16, s * 0.26), s * 0.02, s * 0.02);
    // The stone.
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(QRectF(box.left() + s * 0.16, box.top() + s * 0.28, s * 0.2, s * 0.15));
}

// c and r give the disc, and head and shoulders are fractions of r, so one drawing serves the
// radii from 34 to 60 used below.
void avatar(QPainter &p, const QPointF &c, qreal r, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(QPointF(c.x(), c.y() - r * 0.22), r * 0.32, r * 0.32);
    QPainterPath body;
    // The shoulders' ellipse reaches 0.62 + 0.42 = 1.04 r below the centre, just past the disc.
    // Intersecting it with the disc trims that overhang, so no white pokes out under the badge.
    body.addEllipse(QPointF(c.x(), c.y() + r * 0.62), r * 0.58, r * 0.42);
    QPainterPath clip;
    clip.addEllipse(c, r, r);
    p.drawPath(body.intersected(clip));
}

// The font and pen are left changed, so a shape drawn next is outlined in the text's colour unless
// the pen is set again. The flags ask for no wrapping, and text larger than r is cut at its edge,
// so longer wording needs a larger rectangle.
void textAt(QPainter &p, const QRectF &r, const QString &text, const QFont &font, const QColor &color,
            int flags = Qt::AlignCenter)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(r, flags, text);
}

// Candles with a moving-average line inside `r`.
void candles(QPainter &p, const QRectF &r, int count, quint32 seed)
{
    // The seed fixes the whole chart. Each candle takes three numbers, for the close, the upper
    // wick and the lower wick, so adding or reordering a draw changes every candle after it.
    QRandomGenerator rng(seed);
    QList<qreal> closes;
    qreal v = 0.5;
    const qreal step = r.width() / count;
    QPainterPath ma;
    for (int i = 0; i < count; ++i) {
        // A candle opens where the one before it closed; the first opens at 0.5, the middle of r.
        const qreal open = v;
        // Prices are fractions of the height. Subtracting 0.42 rather than 0.5 gives a gentle
        // upward drift: steps run from about -0.067 to +0.093. The clamp to 0.08..0.92 leaves room
        // for wicks of up to 0.06, so they stay between 0.02 and 0.98 and never leave r.
        v = std::clamp(v + (rng.generateDouble() - 0.42) * 0.16, 0.08, 0.92);
        const qreal close = v;
        const qreal hi = std::max(open, close) + rng.generateDouble() * 0.06;
        const qreal lo = std::min(open, close) - rng.generateDouble() * 0.06;
        const QColor c = close >= open ? Up : Down;
        // Flips the axis, because y grows downwards in the image: 0 is the bottom of r and 1 its
        // top. That is why the body's rectangle below starts at the higher of open and close.
        const auto y = [&](qreal t) { return r.bottom() - t * r.height(); };
        const qreal x = r.left() + step * (i + 0.5);
        p.setPen(QPen(c, 2));
        p.drawLine(QPointF(x, y(hi)), QPointF(x, y(lo)));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The body fills 64 percent of the step and leaves a gap between neighbours. The minimum
        // height of 2 pixels keeps a candle visible when open and close nearly meet.
        p.drawRect(QRectF(x - step * 0.32, y(std::max(open, close)), step * 0.64,
                          std::max(2.0, std::abs(y(open) - y(close)))));
        closes << close;
        qreal avg = 0;
        // Averages up to the last five closes. The first candles have fewer, so the line starts on
        // the first close itself, its third point averages three closes, and from the fifth on the
        // window is full.
        const int n = std::min<int>(5, int(closes.size()));
        for (int k = 0; k < n; ++k)
            avg += closes.at(closes.size() - 1 - k);
        avg /= n;
        if (i == 0)
            ma.moveTo(x, y(avg));
        else
            ma.lineTo(x, y(avg));
    }
    // The average line is drawn after the loop so that it lies over all the candles. The brush
    // must be cleared first, or the open path would be filled with the last candle's colour.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Gold, 3));
    p.drawPath(ma);
}

// Draws one launch picture, 960 or 1136 pixels high. Mark and titles hang from 36 percent of the
// height, while the bottom line is measured from the lower edge, so the taller screen gains space
// between them. The mark reaches 100 pixels below its centre, and the name's box starts at 130.
QImage launch(int h)
{
    const int w = 640;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    backdrop(p, w, h, QColor(0, 120, 210), h * 0.36);
    logo(p, QPointF(w / 2.0, h * 0.36), 200);
    textAt(p, QRectF(0, h * 0.36 + 130, w, 90), QStringLiteral("溪石港"), cjk(64, true), Qt::white);
    textAt(p, QRectF(0, h * 0.36 + 220, w, 50), QStringLiteral("最有趣的股票社交平台"), cjk(28), QColor(170, 180, 190));
    textAt(p, QRectF(0, h - 90, w, 40), QStringLiteral("QMXquillmarsh"), cjk(22), QColor(110, 115, 120));
    return img;
}

using Scene = std::function<void(QPainter &, int w)>;

// The glow is centred at y = 330, behind the illustration. A scene paints straight over the
// backdrop and has to stay above y = 640, where the page's title begins; the lowest reach among
// the scenes here is the outer ring of sceneCommunity, at 620.
QImage tourPage(const QColor &hue, const Scene &scene)
{
    const int w = 640, h = 1136;
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    backdrop(p, w, h, hue, 330);
    scene(p, w);
    return img;
}

void sceneCommunity(QPainter &p, int w)
{
    const QPointF c(w / 2.0, 330);
    p.setBrush(Qt::NoBrush);
    for (int ring = 0; ring < 3; ++ring) {
        // The rings have radii 150, 220 and 290 and fade outwards, with alpha 50, 38 and 26.
        p.setPen(QPen(QColor(255, 255, 255, 50 - ring * 12), 2, Qt::DashLine));
        p.drawEllipse(c, 150 + ring * 70, 150 + ring * 70);
    }
    logo(p, c, 170);
    const QColor colors[] = {QColor(255, 140, 60), QColor(80, 200, 120), QColor(90, 160, 255), QColor(230, 90, 150),
                             QColor(250, 200, 60), QColor(150, 110, 240)};
    for (int i = 0; i < 6; ++i) {
        // The angle starts at the top, turned by 0.3 radians so the figures do not stand upright
        // on the axes, and advances 60 degrees clockwise. The radius alternates between 150 and
        // 220, which puts each avatar on one of the two inner rings. The first lands near (364,
        // 187).
        const qreal a = -M_PI / 2 + i * M_PI / 3 + 0.3;
        const qreal r = i % 2 ? 220 : 150;
        avatar(p, QPointF(c.x() + std::cos(a) * r, c.y() + std::sin(a) * r), 34, colors[i]);
    }
    // Little quote chips flying between them.
    const QString chips[] = {QStringLiteral("+2.35%"), QStringLiteral("-0.82%"), QStringLiteral("+5.10%")};
    const QPointF at[] = {QPointF(60, 250), QPointF(480, 120), QPointF(380, 520)};
    for (int i = 0; i < 3; ++i) {
        // Only the leading sign picks the colour: a chip that does not start with a plus is drawn
        // as a fall.
        const QColor col = chips[i].startsWith('+') ? Up : Down;
        card(p, QRectF(at[i], QSizeF(112, 44)), QColor(0, 0, 0, 120), 22);
        textAt(p, QRectF(at[i], QSizeF(112, 44)), chips[i], cjk(22, true), col);
    }
}

void sceneQuotes(QPainter &p, int w)
{
    const QRectF panel(60, 110, w - 120, 440);
    card(p, panel, QColor(21, 19, 19, 235));
    textAt(p, QRectF(panel.left() + 28, panel.top() + 20, 300, 40), QStringLiteral("浦发银行  600000"), cjk(26, true),
           Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    textAt(p, QRectF(panel.left() + 28, panel.top() + 62, 300, 50), QStringLiteral("10.52"), cjk(40, true), Up,
           Qt::AlignLeft | Qt::AlignVCenter);
    // The figures agree with one another: 10.52 less 0.13 is a previous close of 10.39, and 0.13 /
    // 10.39 is 1.25 percent. Change them together. The offset of 160 is set by hand to clear the
    // price on its left.
    textAt(p, QRectF(panel.left() + 160, panel.top() + 66, 200, 44), QStringLiteral("+0.13  +1.25%"), cjk(22), Up,
           Qt::AlignLeft | Qt::AlignVCenter);
    p.setPen(QPen(QColor(255, 255, 255, 30), 1));
    // The four rules lie at y = 250, 320, 390 and 460. The candles' rectangle spans exactly 250 to
    // 460, so the rules mark its edges and thirds; move both together.
    for (int i = 0; i < 4; ++i) {
        const qreal y = panel.top() + 140 + i * 70;
        p.drawLine(QPointF(panel.left() + 20, y), QPointF(panel.right() - 20, y));
    }
    candles(p, QRectF(panel.left() + 24, panel.top() + 140, panel.width() - 48, 210), 22, 600000);
    // Volume bars.
    QRandomGenerator rng(7);
    for (int i = 0; i < 22; ++i) {
        // The same left margin and step as the candles above, with 22 bars for 22 candles, so each
        // bar is centred under its candle. Heights run from 10 to 49 pixels, which keeps the bars
        // below the chart. Their colours are a fixed pattern, every third one green, and do not
        // follow the candles.
        const qreal step = (panel.width() - 48) / 22;
        const qreal bh = 10 + rng.bounded(40);
        p.setPen(Qt::NoPen);
        p.setBrush(i % 3 ? QColor(Up.red(), Up.green(), Up.blue(), 160) : QColor(Down.red(), Down.green(), Down.blue(), 160));
        p.drawRect(QRectF(panel.left() + 24 + step * i + step * 0.2, panel.bottom() - 24 - bh, step * 0.6, bh));
    }
}

void sceneHeadlines(QPainter &p, int w)
{
    const QString heads[] = {QStringLiteral("央行下调存款准备金率0.5个百分点"), QStringLiteral("沪指放量收涨，券商板块领涨"),
                             QStringLiteral("新股申购今日开闸，三只新股上市")};
    // Three cards one under the other, apart, so that every headline shows whole; the last ends
    // well above the page's title (320 points, 640 pixels, from the top), which is written on the
    // dark backdrop below them.
    for (int i = 0; i < 3; ++i) {
        // Tops lie at 100, 265 and 430, leaving 15 pixels between cards; the last card ends at
        // 580.
        const QRectF r(70, 100 + i * 165, w - 140, 150);
        card(p, r, i == 0 ? QColor(250, 250, 250) : QColor(235 - i * 20, 235 - i * 20, 235 - i * 20));
        p.setPen(Qt::NoPen);
        p.setBrush(Up);
        p.drawRoundedRect(QRectF(r.left() + 24, r.top() + 26, 56, 32), 8, 8);
        textAt(p, QRectF(r.left() + 24, r.top() + 26, 56, 32), QStringLiteral("热"), cjk(20, true), Qt::white);
        // The headline has 380 pixels. Full-width characters at size 22 take 22 pixels each, so
        // about 17 fit before the text is cut.
        textAt(p, QRectF(r.left() + 96, r.top() + 20, r.width() - 120, 44), heads[i], cjk(22, true), QColor(40, 40, 40),
               Qt::AlignLeft | Qt::AlignVCenter);
        p.setBrush(QColor(190, 190, 190));
        for (int l = 0; l < 3; ++l)
            p.drawRoundedRect(QRectF(r.left() + 24, r.top() + 80 + l * 22, (r.width() - 48) * (l == 2 ? 0.6 : 1.0), 10), 5, 5);
    }
}

void sceneComponents(QPainter &p, int w)
{
    const QColor tiles[] = {QColor(255, 120, 60), QColor(60, 180, 250), QColor(120, 200, 90),
                            QColor(240, 80, 120), QColor(250, 190, 50), QColor(150, 110, 240)};
    const QString names[] = {QStringLiteral("K线竞技"), QStringLiteral("股票PK"), QStringLiteral("大盘投票"),
                             QStringLiteral("投资游戏"), QStringLiteral("答题"), QStringLiteral("财经日历")};
    const qreal size = 150, gap = 40;
    // Centres the three columns: on a 640 canvas (640 - 450 - 80) / 2 leaves 55 pixels at each
    // side.
    const qreal left = (w - 3 * size - 2 * gap) / 2;
    for (int i = 0; i < 6; ++i) {
        // The remainder gives the column and the integer quotient the row: tile 4 is column 1, row
        // 1, at (245, 370). Rows are 80 pixels apart rather than 40 to make room for the names.
        const QRectF r(left + (i % 3) * (size + gap), 140 + (i / 3) * (size + 80), size, size);
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, tiles[i].lighter(120));
        g.setColorAt(1, tiles[i].darker(120));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, 34, 34);
        // A glyph per tile.
        p.setPen(QPen(Qt::white, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QPointF c = r.center();
        // The cases go by position, so they must keep the order of tiles and names above. An index
        // past the last case falls to the calendar.
        switch (i) {
        case 0: // candles
            p.drawLine(c + QPointF(-30, 30), c + QPointF(-30, -20));
            p.drawLine(c + QPointF(0, 36), c + QPointF(0, -36));
            p.drawLine(c + QPointF(30, 20), c + QPointF(30, -30));
            break;
        case 1: // versus
            textAt(p, r, QStringLiteral("VS"), cjk(52, true), Qt::white);
            break;
        case 2: // tick
            p.drawPolyline(QPolygonF({c + QPointF(-34, 0), c + QPointF(-8, 26), c + QPointF(36, -26)}));
            break;
        case 3: // rising line
            p.drawPolyline(QPolygonF({c + QPointF(-40, 30), c + QPointF(-10, 0), c + QPointF(10, 14), c + QPointF(40, -30)}));
            break;
        case 4: // question
            textAt(p, r, QStringLiteral("?"), cjk(72, true), Qt::white);
            break;
        default: // calendar
            p.drawRoundedRect(QRectF(c.x() - 38, c.y() - 30, 76, 66), 10, 10);
            p.drawLine(c + QPointF(-38, -8), c + QPointF(38, -8));
            break;
        }
        // The name's box is 190 pixels wide, exactly the distance from column to column, so
        // neighbouring names can touch but not overlap.
        textAt(p, QRectF(r.left() - 20, r.bottom() + 8, r.width() + 40, 40), names[i], cjk(24), QColor(220, 220, 220));
    }
}

void scenePapers(QPainter &p, int w)
{
    const QString titles[] = {QStringLiteral("证券日报"), QStringLiteral("财经周刊"), QStringLiteral("投资快报")};
    const QColor bands[] = {QColor(200, 40, 40), QColor(30, 110, 200), QColor(230, 150, 30)};
    for (int i = 0; i < 3; ++i) {
        // The move and the turn add up on the painter, so each paper needs its own save and
        // restore; otherwise the second would start from the first one's tilt.
        p.save();
        // The centres are at x = 170, 320 and 470, with the outer two 20 pixels lower and tilted
        // 10 degrees outwards. Moving the origin there before rotating makes each paper turn about
        // its own middle, which is why r is centred on (0, 0).
        const QPointF c(w / 2.0 + (i - 1) * 150, 340 + std::abs(i - 1) * 20);
        p.translate(c);
        p.rotate((i - 1) * 10);
        const QRectF r(-120, -170, 240, 340);
        card(p, r, QColor(248, 246, 240), 12);
        p.setPen(Qt::NoPen);
        p.setBrush(bands[i]);
        p.drawRect(QRectF(r.left(), r.top() + 20, r.width(), 60));
        textAt(p, QRectF(r.left(), r.top() + 20, r.width(), 60), titles[i], cjk(30, true), Qt::white);
        p.setBrush(QColor(170, 170, 170));
        for (int l = 0; l < 8; ++l)
            p.drawRect(QRectF(r.left() + 20, r.top() + 104 + l * 26, (l % 3 == 2 ? 0.55 : 1.0) * (r.width() - 40), 10));
        p.restore();
    }
}

// Unlike the tour pages there is no backdrop: what the scene leaves unpainted stays transparent.
// The scenes use fixed coordinates and are not told the size, so the width and height passed in
// main must fit them.
QImage panelPicture(int w, int h, const std::function<void(QPainter &)> &scene)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    scene(p);
    return img;
}

void friendsWatchLists(QPainter &p)
{
    const QString names[] = {QStringLiteral("老王"), QStringLiteral("股海小舟"), QStringLiteral("价值投资者")};
    const QString stocks[] = {QStringLiteral("贵州茅台  +0.87%"), QStringLiteral("万科A  +2.05%"), QStringLiteral("招商银行  -0.13%")};
    const QColor colors[] = {QColor(255, 140, 60), QColor(90, 160, 255), QColor(80, 200, 120)};
    for (int i = 0; i < 3; ++i) {
        // Rows of 170 pixels every 190, so the third ends at 570 on the 600-pixel canvas, and a
        // width of 520 leaves 20 pixels at each side of 560.
        const QRectF r(20, 20 + i * 190, 520, 170);
        card(p, r, QColor(40, 40, 44));
        avatar(p, QPointF(r.left() + 70, r.top() + 85), 46, colors[i]);
        textAt(p, QRectF(r.left() + 140, r.top() + 28, 340, 44), names[i], cjk(30, true), Qt::white,
               Qt::AlignLeft | Qt::AlignVCenter);
        // Here the plus is looked for anywhere in the text, since the stock's name comes first.
        const bool up = stocks[i].contains('+');
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawRoundedRect(QRectF(r.left() + 140, r.top() + 90, 320, 50), 25, 25);
        textAt(p, QRectF(r.left() + 140, r.top() + 90, 320, 50), stocks[i], cjk(24), up ? Up : Down);
    }
}

void chatBubbles(QPainter &p)
{
    struct Bubble { bool mine; QString text; };
    const Bubble bubbles[] = {{false, QStringLiteral("今天券商又涨了！")}, {true, QStringLiteral("我上周就买了 :)")},
                              {false, QStringLiteral("明天还能追吗？")}, {true, QStringLiteral("看K线，量能还在")}};
    for (int i = 0; i < 4; ++i) {
        const bool mine = bubbles[i].mine;
        const qreal y = 20 + i * 140;
        // Own messages have the avatar on the right and others on the left. The bubble's left edge
        // shifts with it, so both kinds keep 20 pixels between avatar and bubble: 440 to 460 on
        // the right, 100 to 120 on the left.
        avatar(p, QPointF(mine ? 500 : 60, y + 50), 40, mine ? QColor(90, 160, 255) : QColor(255, 140, 60));
        const QRectF r(mine ? 150 : 120, y + 10, 290, 84);
        p.setPen(Qt::NoPen);
        p.setBrush(mine ? QColor(0, 150, 230) : QColor(60, 60, 66));
        p.drawRoundedRect(r, 28, 28);
        textAt(p, r, bubbles[i].text, cjk(26), Qt::white);
    }
}

void componentsStrip(QPainter &p)
{
    // A stock PK card between two players.
    card(p, QRectF(20, 20, 520, 480), QColor(40, 40, 44));
    avatar(p, QPointF(130, 130), 60, QColor(255, 120, 60));
    avatar(p, QPointF(430, 130), 60, QColor(60, 180, 250));
    textAt(p, QRectF(200, 90, 160, 80), QStringLiteral("PK"), cjk(60, true), Gold);
    textAt(p, QRectF(40, 200, 180, 40), QStringLiteral("+6.42%"), cjk(30, true), Up);
    textAt(p, QRectF(340, 200, 180, 40), QStringLiteral("-1.37%"), cjk(30, true), Down);
    candles(p, QRectF(60, 270, 440, 200), 18, 42);
}

void addressBook(QPainter &p)
{
    card(p, QRectF(60, 10, 360, 380), QColor(245, 245, 245));
    const QString names[] = {QStringLiteral("陈明"), QStringLiteral("李雪"), QStringLiteral("张伟")};
    const QColor colors[] = {QColor(255, 140, 60), QColor(230, 90, 150), QColor(80, 200, 120)};
    for (int i = 0; i < 3; ++i) {
        const qreal y = 50 + i * 110;
        avatar(p, QPointF(130, y + 40), 36, colors[i]);
        textAt(p, QRectF(190, y + 10, 140, 60), names[i], cjk(28, true), QColor(50, 50, 50), Qt::AlignLeft | Qt::AlignVCenter);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 150, 230));
        p.drawRoundedRect(QRectF(320, y + 22, 80, 40), 20, 20);
        textAt(p, QRectF(320, y + 22, 80, 40), QStringLiteral("+股友"), cjk(20, true), Qt::white);
    }
    // A magnifier over the book.
    p.setPen(QPen(Gold, 14, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(380, 300), 56, 56);
    p.drawLine(QPointF(420, 340), QPointF(460, 380));
}

// The bound-accounts pictures, 64 x 64 pixels: a round badge in the kind's colour (grey while the
// kind is not bound) with the kind's sign in white.
enum class AccountSign { Phone, Weibo, QQ, WeChat };

// The badge's colour is the only difference between a bound and an unbound picture. Details that
// should look cut out are therefore painted in the badge colour rather than a fixed one.
QImage accountIcon(AccountSign sign, const QColor &badge)
{
    QImage img = canvas(64, 64);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(badge);
    p.drawEllipse(QRectF(2, 2, 60, 60));
    p.setBrush(Qt::NoBrush);
    switch (sign) {
    case AccountSign::Phone:
        p.setPen(QPen(Qt::white, 3.5));
        p.drawRoundedRect(QRectF(22, 13, 20, 38), 4, 4);
        p.drawLine(QPointF(28, 19), QPointF(36, 19));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(32, 44), 2.5, 2.5);
        break;
    case AccountSign::Weibo:
        // The box is 62 pixels high instead of 64, which lifts the centred character by one pixel.
        textAt(p, QRectF(0, 0, 64, 62), QStringLiteral("微"), cjk(34, true), Qt::white);
        break;
    case AccountSign::QQ:
        textAt(p, QRectF(0, 0, 64, 62), QStringLiteral("Q"), cjk(38, true), Qt::white);
        break;
    case AccountSign::WeChat:
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(11, 16, 26, 21));
        // The second bubble is filled with the badge colour and rimmed in white so that it stands
        // apart where it covers the first. The eyes are reversed to match: badge-coloured on the
        // white bubble, white on the other.
        p.setBrush(badge);
        p.setPen(QPen(Qt::white, 2.5));
        p.drawEllipse(QRectF(26, 26, 27, 21));
        p.setPen(Qt::NoPen);
        p.setBrush(badge);
        p.drawEllipse(QPointF(19, 25), 2.2, 2.2);
        p.drawEllipse(QPointF(28, 25), 2.2, 2.2);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(35, 36), 1.8, 1.8);
        p.drawEllipse(QPointF(44, 36), 1.8, 1.8);
        break;
    }
    return img;
}

bool save(const QImage &img, const QDir &out, const QString &name)
{
    const QString path = out.filePath(name);
    // For PNG the quality number only steers compression and loses no detail; a low value gives
    // smaller files and slower writing. An existing file of the same name is replaced.
    if (!img.save(path, "PNG", 9)) {
        std::fprintf(stderr, "make_signin_pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

// Returns 2 for a wrong number of arguments, 1 if the folder cannot be made or a picture cannot be
// written, and 0 otherwise.
int main(int argc, char **argv)
{
    // Must exist before anything is drawn, because Qt's font handling depends on it.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_signin_pictures <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path()))
        return 1;
    bool ok = save(launch(960), out, QStringLiteral("Default@2x.png"));
    // The save stands to the left of && on purpose: it runs even after an earlier failure, so one
    // run reports every file it could not write. With ok first, a single failure would skip all
    // the remaining pictures.
    ok = save(launch(1136), out, QStringLiteral("Default-568h@2x.png")) && ok;
    const QColor hues[] = {QColor(0, 120, 210), QColor(200, 60, 40), QColor(210, 140, 20), QColor(120, 70, 220),
                           QColor(0, 150, 140)};
    // Paired with hues by index, and the file number is the index plus one. A hue also seeds the
    // stars of its page, so changing a colour moves them too.
    const Scene scenes[] = {sceneCommunity, sceneQuotes, sceneHeadlines, sceneComponents, scenePapers};
    for (int i = 0; i < 5; ++i)
        ok = save(tourPage(hues[i], scenes[i]), out, QStringLiteral("NewFeaturesImage_index_%1@2x.png").arg(i + 1)) && ok;
    ok = save(panelPicture(560, 600, friendsWatchLists), out, QStringLiteral("IntroductionView_img2@2x.png")) && ok;
    ok = save(panelPicture(560, 600, chatBubbles), out, QStringLiteral("IntroductionView_img3@2x.png")) && ok;
    ok = save(panelPicture(560, 520, componentsStrip), out, QStringLiteral("IntroductionView_header3@2x.png")) && ok;
    ok = save(panelPicture(480, 400, addressBook), out, QStringLiteral("IntroductionView_custom@2x.png")) && ok;
    // The bound-accounts pictures (the unbound Weibo one is named "managerAccount_..." by the program).
    const QColor unbound(204, 204, 204);
    // One row per kind of account, drawn twice in the loop below: in its own colour under the
    // bound name and in grey under the free one. The names are file names without the suffix and
    // must match what the program loads, odd spelling included.
    const struct {
        AccountSign sign;
        QColor color;
        const char *bound;
        const char *free;
    } accounts[] = {
        {AccountSign::Phone, QColor(0, 150, 230), "manageAccount_icon_phone", "manageAccount_icon_unbind_phone"},
        {AccountSign::Weibo, QColor(230, 22, 45), "manageAccount_icon_weibo", "managerAccount_icon_unbind_weibo"},
        {AccountSign::QQ, QColor(18, 183, 245), "manageAccount_icon_qq", "manageAccount_icon_unbind_qq"},
        {AccountSign::WeChat, QColor(7, 193, 96), "manageAccount_icon_weixin", "manageAccount_icon_unbind_weixin"},
    };
    for (const auto &a : accounts) {
        ok = save(accountIcon(a.sign, a.color), out, QString::fromLatin1(a.bound) + QStringLiteral("@2x.png")) && ok;
        ok = save(accountIcon(a.sign, unbound), out, QString::fromLatin1(a.free) + QStringLiteral("@2x.png")) && ok;
    }
    return ok ? 0 : 1;
}
