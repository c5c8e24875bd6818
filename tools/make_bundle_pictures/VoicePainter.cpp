#include "VoicePainter.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cmath>

namespace {

// The wave and label colours of the playback themes 2 to 5, and the default wave.
struct WaveColour {
    const char *word;
    QColor colour;
    QColor bubble;
};
const WaveColour kThemes[] = {
    {"blue", QColor(88, 200, 237), QColor(232, 247, 253)},
    {"yellow", QColor(214, 195, 151), QColor(250, 245, 232)},
    {"pink", QColor(255, 120, 120), QColor(255, 236, 236)},
    {"gray", QColor(112, 254, 242), QColor(70, 74, 80)},
};
const QColor kDefaultWave(96, 170, 210);
// Arcs of the four wave frames: the first is the picture at rest.
const int kWaveArcs[4] = {3, 0, 1, 2};
const QColor kChatGlyph(70, 70, 70);
const QColor kOnDark(255, 255, 255);
const QColor kLevelOff(255, 255, 255, 70);

// A picture of `w` x `h` points at scale 2, with a painter set to points.
struct Canvas {
    QImage image;
    Canvas(int w, int h) : image(w * 2, h * 2, QImage::Format_ARGB32_Premultiplied) { image.fill(Qt::transparent); }
};

void begin(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
}

// A microphone in the left half and `level` of four bars lit on the right: 100 x 100 points.
QImage microphone(int level)
{
    Canvas c(100, 100);
    QPainter p(&c.image);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kOnDark);
    p.drawRoundedRect(QRectF(24, 14, 24, 44), 12, 12);
    QPen pen(kOnDark, 4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    QPainterPath cup;
    cup.moveTo(16, 42);
    cup.cubicTo(16, 72, 56, 72, 56, 42);
    p.drawPath(cup);
    p.drawLine(QPointF(36, 66), QPointF(36, 80));
    p.drawLine(QPointF(26, 82), QPointF(46, 82));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(i < level ? kOnDark : kLevelOff);
        const qreal w = 12 + 6 * i;
        p.drawRoundedRect(QRectF(64, 70 - 16 * i, w, 8), 3, 3);
    }
    return c.image;
}

// A trash can whose lid is lifted by `lift` degrees: 100 x 100 points.
QImage trashCan(qreal lift)
{
    Canvas c(100, 100);
    QPainter p(&c.image);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kOnDark);
    QPainterPath body;
    body.moveTo(30, 38);
    body.lineTo(70, 38);
    body.lineTo(66, 84);
    body.lineTo(34, 84);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(60, 60, 60));
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(40 + 8 * i, 46, 4, 30), 2, 2);
    // The lid turns about its left end.
    p.save();
    p.translate(26, 32);
    p.rotate(-lift);
    p.setBrush(kOnDark);
    p.drawRoundedRect(QRectF(0, -3, 48, 6), 2, 2);
    p.drawRoundedRect(QRectF(18, -9, 12, 6), 2, 2);
    p.restore();
    return c.image;
}

// A speaker dot and `arcs` of three arcs, opening to the right: 20 x 20 points.
QImage wave(int arcs, const QColor &colour)
{
    Canvas c(20, 20);
    QPainter p(&c.image);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(4, 10), 2.2, 2.2);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < arcs; ++i) {
        const qreal r = 5 + 4.5 * i;
        p.drawArc(QRectF(4 - r, 10 - r, 2 * r, 2 * r), -50 * 16, 100 * 16);
    }
    return c.image;
}

// A speech bubble whose tail points left from the middle of the left cap: the cap insets of the
// theme keep the tail and the rounded right end when it stretches.
QImage bubble(int w, int h, const QColor &fill, const QColor &edge)
{
    Canvas c(w, h);
    QPainter p(&c.image);
    begin(p);
    QPainterPath path;
    const QRectF body(6.5, 0.5, w - 7, h - 1);
    path.addRoundedRect(body, 6, 6);
    QPainterPath tail;
    tail.moveTo(7, h / 2.0 - 5);
    tail.lineTo(0.5, h / 2.0);
    tail.lineTo(7, h / 2.0 + 5);
    tail.closeSubpath();
    path = path.united(tail);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawPath(path);
    return c.image;
}

// The chat voice glyph, pointing to the bubble's own side: 24 x 24 points, `arcs` arcs.
QImage chatGlyph(bool right, int arcs)
{
    Canvas c(24, 24);
    QPainter p(&c.image);
    begin(p);
    if (right) {
        p.translate(24, 0);
        p.scale(-1, 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kChatGlyph);
    p.drawEllipse(QPointF(6, 12), 2.5, 2.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kChatGlyph, 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < arcs; ++i) {
        const qreal r = 6 + 5 * i;
        p.drawArc(QRectF(6 - r, 12 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
    return c.image;
}

// A red disc with a white "!": 16 x 16 points.
QImage failedIcon()
{
    Canvas c(16, 16);
    QPainter p(&c.image);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(235, 64, 52));
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(7, 3, 2, 7), 1, 1);
    p.drawEllipse(QPointF(8, 12.3), 1.2, 1.2);
    return c.image;
}

} // namespace

QList<std::pair<QString, QImage>> VoicePainter::all()
{
    QList<std::pair<QString, QImage>> out;
    for (int level = 0; level <= 4; ++level)
        out.append({QStringLiteral("recorder_mic_%1@2x.png").arg(level), microphone(level)});
    const qreal lifts[3] = {0, 14, 28};
    for (int i = 0; i < 3; ++i)
        out.append({QStringLiteral("recorder_trash_can%1@2x.png").arg(i), trashCan(lifts[i])});
    for (int i = 0; i < 4; ++i)
        out.append({QStringLiteral("zizidozidura_voice_play_wave_%1@2x.png").arg(i), wave(kWaveArcs[i], kDefaultWave)});
    for (const WaveColour &t : kThemes) {
        const QString word = QString::fromLatin1(t.word);
        for (int i = 0; i < 4; ++i)
            out.append({QStringLiteral("voice_play_wave_%1_%2@2x.png").arg(word).arg(i), wave(kWaveArcs[i], t.colour)});
        // The picture is its caps and one stretchable point: left 10, right 13, bottom 34 (gray,
        // type 5: left 12, bottom 40), so the bubble keeps its tail and ends at any width.
        const bool gray = word == QLatin1String("gray");
        out.append({QStringLiteral("voice_play_wave_%1_bg@2x.png").arg(word),
                    bubble(gray ? 12 + 13 + 1 : 10 + 13 + 1, gray ? 41 : 35, t.bubble, t.colour)});
    }
    for (const bool right : {false, true}) {
        const QString side = right ? QStringLiteral("right") : QStringLiteral("left");
        out.append({QStringLiteral("chat_voice_%1@2x.png").arg(side), chatGlyph(right, 3)});
        for (int i = 1; i <= 3; ++i)
            out.append({QStringLiteral("chat_voice_playing_%1%2@2x.png").arg(side).arg(i), chatGlyph(right, i - 1)});
    }
    out.append({QStringLiteral("voice_play_failed_icon@2x.png"), failedIcon()});
    return out;
}

QStringList VoicePainter::names()
{
    QStringList list;
    for (const auto &entry : all())
        list << entry.first;
    return list;
}
