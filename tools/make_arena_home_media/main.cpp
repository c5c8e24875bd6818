// Draws the public arena home's pictures and makes its sounds:
//   KLinearenaPublic_icon_first, _second, _third (26 x 26)  the king list's medals: a gold, a
//                                                         silver and a bronze disc on a ribbon,
//                                                         with one, two or three dots
//   cell_comment_bg (50 x 50)                             the discussion board's speech bubble,
//                                                         stretched from its 21/25 caps
//   KLineArenaPublicHomeBgVoice.mp3                       the home's quiet background loop
//   KLineArenaPublicHomeBtnStartGameVoice.mp3             the start key's short rising call
// Pictures are drawn at twice their point size with shapes only (no text, no fonts needed).
// Usage: qmx_make_arena_home_media <folder>
#include "CommentBubble.h"
#include "DrawnPicture.h"
#include "PluckedNotes.h"

#include <cmath>

namespace {

using drawnpicture::save;

bool medals(const QString &folder)
{
    const auto medal = [&folder](const QString &name, const QColor &metal, const QColor &rim, int dots) {
        return save(folder, name, QSizeF(26, 26), [metal, rim, dots](QPainter &p) {
            // The ribbon behind the disc.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(210, 48, 48));
            QPolygonF left{{7, 0}, {12, 0}, {14, 10}, {10, 11}};
            QPolygonF right{{14, 0}, {19, 0}, {16, 11}, {12, 10}};
            p.drawPolygon(left);
            p.setBrush(QColor(40, 96, 200));
            p.drawPolygon(right);
            // The disc.
            p.setPen(QPen(rim, 1.5));
            p.setBrush(metal);
            p.drawEllipse(QPointF(13, 16), 8.5, 8.5);
            p.setPen(Qt::NoPen);
            p.setBrush(rim);
            const qreal gap = 4.5;
            const qreal x0 = 13 - gap * (dots - 1) / 2.0;
            for (int i = 0; i < dots; ++i)
                p.drawEllipse(QPointF(x0 + i * gap, 16), 1.7, 1.7);
        });
    };
    return medal(QStringLiteral("KLinearenaPublic_icon_first"), QColor(250, 200, 40), QColor(170, 120, 10), 1)
        && medal(QStringLiteral("KLinearenaPublic_icon_second"), QColor(214, 218, 226), QColor(120, 126, 140), 2)
        && medal(QStringLiteral("KLinearenaPublic_icon_third"), QColor(214, 140, 80), QColor(130, 74, 30), 3);
}

bool sounds(const QString &folder)
{
    const auto tone = [](int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); };
    return pluckednotes::writeCues(folder, {
        // A slow, quiet arpeggio that loops under the home.
        {"KLineArenaPublicHomeBgVoice", {{tone(-12), 0.35}, {tone(-8), 0.35}, {tone(-5), 0.35}, {tone(-8), 0.35}}, 4},
        // The start key: a quick rising triad.
        {"KLineArenaPublicHomeBtnStartGameVoice", {{tone(0), 0.08}, {tone(4), 0.08}, {tone(7), 0.08}, {tone(12), 0.25}}, 1},
    });
}

} // namespace

int main(int argc, char **argv)
{
    return drawnpicture::runTool(argc, argv, [](const QString &folder) {
        return medals(folder) && drawnpicture::commentBubble(folder) && sounds(folder);
    });
}
