// Draws the pictures of the newspaper shelf into the folder given as the only argument:
//   newspaper_newsstander_content_wood_bg@2x.png  one shelf board (320 x 150 points): the back
//                                                 wall in dark wood with its grain and the plank
//                                                 the covers stand on
//   newspaper_newsstander_content_bg@2x.png       one board of the newsstand's stall (320 x 150):
//                                                 lighter pine with the same plank
//   paper_btn_bg2@2x.png, paper_btn_bg3@2x.png    the introduction's subscribe key (90 x 30): a red
//                                                 rounded key (subscribe), a grey one (unsubscribe)
//   newspaper_add_button@2x.png                   the add slot after the last paper (96 x 100):
//                                                 a dashed frame with a plus
//   NPM_newsstand_icon@2x.png, NPM_mypaper_icon@2x.png  the menu's icons (20 x 20): a stall with
//                                                 an awning, a folded paper with lines
//   newspaper_menu_button@2x.png                  the title bar's menu button (30 x 30)
//   NPM_reply_icon@2x.png, NPM_reply_icon2@2x.png the article's comment key (22 x 22): a speech
//                                                 bubble with lines (comments) or empty (none)
//   NPM_bottom_keep@2x.png, NPM_bottom_alreadyKeep@2x.png  the favourite key (22 x 22): a star
//                                                 outline, a filled star
//   NPM_button_toSafiri@2x.png                    the feed article's key to its page (140 x 40):
//                                                 a rounded blue key with a compass
//   cell_default_arrow@2x.png                     the category lists' row arrow (10 x 14): a grey
//                                                 chevron pointing right
//   cell_comment_bg@2x.png                        a comment's bubble (50 x 50, stretched from the
//                                                 point after 21 across and 25 down): light grey
//                                                 with a small tail at the top left
//   paper_btn_bg1@2x.png, paper_btn_bg4@2x.png, paper_btn_bg5@2x.png  more keys (90 x 30): a
//                                                 dark blue one for the title bar's "操 作", a
//                                                 deep red one (a headline), a light grey one with
//                                                 a grey edge
//   NPM_createpaper_icon, NPM_deletepaper_icon, NPM_createArticle_icon, NPM_editable_icon,
//   NPM_briefIntrod_icon (@2x.png)                the owner's menu icons (20 x 20): a paper with a
//                                                 plus, a bin, a pen over a line, a list with
//                                                 handles, a page with an "i"
//   qmxpublic_btn1_select1@2x.png, qmxpublic_btn1_unselect1@2x.png  the composer's share box
//                                                 (22 x 22): a blue rounded box with a white tick,
//                                                 an empty grey rounded box
// The pictures are committed under src/paper/pictures/; run this again after changing a drawing:
//   cmake --build build/test --target qmx_make_paper_pictures &&
//   QT_QPA_PLATFORM=offscreen build/test/tools/make_paper_pictures/qmx_make_paper_pictures src/paper/pictures
// Everything is drawn at twice the point size, with shapes only (no text, no fonts needed).
#include "CommentBubble.h"
#include "DrawnPicture.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>
#include <functional>

#include <cstdio>

namespace {

using drawnpicture::save;

const QColor WallDark(92, 58, 33);
const QColor WallLight(120, 79, 46);
const QColor Grain(80, 49, 27);
const QColor PlankTop(196, 146, 92);
const QColor PlankFront(158, 109, 62);
const QColor PlankShadow(60, 36, 20);
const QColor Icon(255, 255, 255);

// A board: the wall from `light` to `dark` with its grain, and the plank the covers stand on.
bool woodBoard(const QString &folder, const QString &name, const QColor &light, const QColor &dark, const QColor &grain)
{
    return save(folder, name, QSizeF(320, 150), [light, dark, grain](QPainter &p) {
        QLinearGradient wall(0, 0, 0, 132);
        wall.setColorAt(0, light);
        wall.setColorAt(1, dark);
        p.fillRect(QRectF(0, 0, 320, 132), wall);
        // The grain: a few long waves across the wall.
        p.setPen(QPen(grain, 0.8));
        for (int i = 0; i < 9; ++i) {
            QPainterPath path;
            const qreal y = 8 + i * 14;
            path.moveTo(0, y);
            for (int x = 0; x <= 320; x += 40)
                path.quadTo(x + 20, y + ((i + x / 40) % 2 ? 3 : -3), x + 40, y);
            p.drawPath(path);
        }
        // The plank: its top face, its front edge and the shadow it throws on the wall.
        p.fillRect(QRectF(0, 128, 320, 4), PlankShadow);
        p.fillRect(QRectF(0, 132, 320, 6), PlankTop);
        p.fillRect(QRectF(0, 138, 320, 12), PlankFront);
        p.setPen(QPen(PlankShadow, 1));
        p.drawLine(QPointF(0, 149.5), QPointF(320, 149.5));
    });
}

bool board(const QString &folder)
{
    return woodBoard(folder, QStringLiteral("newspaper_newsstander_content_wood_bg"), WallLight, WallDark, Grain);
}

// The stall is lighter than the reader's own shelf.
bool stallBoard(const QString &folder)
{
    return woodBoard(folder, QStringLiteral("newspaper_newsstander_content_bg"), QColor(176, 128, 82), QColor(140, 98, 60),
                     QColor(124, 86, 52));
}

bool subscribeKey(const QString &folder, const QString &name, const QColor &top, const QColor &bottom)
{
    return save(folder, name, QSizeF(90, 30), [top, bottom](QPainter &p) {
        QLinearGradient fill(0, 0, 0, 30);
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.setPen(QPen(bottom.darker(115), 1));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0.5, 0.5, 89, 29), 5, 5);
    });
}

bool addButton(const QString &folder)
{
    return save(folder, QStringLiteral("newspaper_add_button"), QSizeF(96, 100), [](QPainter &p) {
        p.setBrush(QColor(255, 255, 255, 40));
        QPen dash(QColor(240, 225, 200), 2);
        dash.setStyle(Qt::DashLine);
        p.setPen(dash);
        p.drawRoundedRect(QRectF(4, 4, 88, 92), 6, 6);
        p.setPen(drawnpicture::roundPen(QColor(240, 225, 200), 5));
        p.drawLine(QPointF(48, 32), QPointF(48, 68));
        p.drawLine(QPointF(30, 50), QPointF(66, 50));
    });
}

bool newsstandIcon(const QString &folder)
{
    return save(folder, QStringLiteral("NPM_newsstand_icon"), QSizeF(20, 20), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Icon, 1.5));
        p.setBrush(Qt::NoBrush);
        // The awning with its scallops, the counter and the posts.
        QPainterPath awning;
        awning.moveTo(2, 7);
        awning.lineTo(4, 3);
        awning.lineTo(16, 3);
        awning.lineTo(18, 7);
        for (int i = 0; i < 4; ++i)
            awning.arcTo(QRectF(18 - (i + 1) * 4, 5, 4, 4), 0, -180);
        p.drawPath(awning);
        p.drawLine(QPointF(4, 9), QPointF(4, 18));
        p.drawLine(QPointF(16, 9), QPointF(16, 18));
        p.drawRect(QRectF(6, 12, 8, 4));
    });
}

bool myPaperIcon(const QString &folder)
{
    return save(folder, QStringLiteral("NPM_mypaper_icon"), QSizeF(20, 20), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Icon, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 3, 14, 14), 1.5, 1.5);
        p.drawRect(QRectF(5.5, 5.5, 4, 4));
        p.drawLine(QPointF(11.5, 6), QPointF(14.5, 6));
        p.drawLine(QPointF(11.5, 9), QPointF(14.5, 9));
        p.drawLine(QPointF(5.5, 12), QPointF(14.5, 12));
        p.drawLine(QPointF(5.5, 14.5), QPointF(12, 14.5));
    });
}

bool menuButton(const QString &folder)
{
    return save(folder, QStringLiteral("newspaper_menu_button"), QSizeF(30, 30), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Icon, 2.2));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(8, 10 + i * 5), QPointF(22, 10 + i * 5));
    });
}

const QColor KeyGrey(110, 110, 110);
const QColor KeyBlue(0, 150, 230);
const QColor KeyGold(240, 170, 30);

bool replyIcon(const QString &folder, const QString &name, bool withLines)
{
    return save(folder, name, QSizeF(22, 22), [withLines](QPainter &p) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(2, 3, 18, 13), 3, 3);
        bubble.moveTo(6, 15.5);
        bubble.lineTo(5, 20);
        bubble.lineTo(10, 15.5);
        p.setPen(drawnpicture::roundPen(KeyGrey, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bubble.simplified());
        if (withLines) {
            p.drawLine(QPointF(6, 8), QPointF(16, 8));
            p.drawLine(QPointF(6, 11.5), QPointF(13, 11.5));
        }
    });
}

QPainterPath starPath()
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? 9.5 : 4.2;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(11 + r * std::cos(a), 11.5 + r * std::sin(a));
        if (i == 0)
            star.moveTo(pt);
        else
            star.lineTo(pt);
    }
    star.closeSubpath();
    return star;
}

bool keepIcon(const QString &folder, const QString &name, bool filled)
{
    return save(folder, name, QSizeF(22, 22), [filled](QPainter &p) {
        p.setPen(drawnpicture::roundPen(filled ? KeyGold : KeyGrey, 1.5));
        p.setBrush(filled ? QBrush(KeyGold) : QBrush(Qt::NoBrush));
        p.drawPath(starPath());
    });
}

bool toSafari(const QString &folder)
{
    return save(folder, QStringLiteral("NPM_button_toSafiri"), QSizeF(140, 40), [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(KeyBlue);
        p.drawRoundedRect(QRectF(0, 0, 140, 40), 6, 6);
        // A compass: a ring and its needle.
        p.setPen(drawnpicture::roundPen(Icon, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(70, 20), 12, 12);
        QPainterPath needle;
        needle.moveTo(76, 14);
        needle.lineTo(71.5, 21.5);
        needle.lineTo(64, 26);
        needle.lineTo(68.5, 18.5);
        needle.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(Icon);
        p.drawPath(needle);
        // Arrows to either side: "go there".
        p.setPen(drawnpicture::roundPen(Icon, 2));
        p.drawLine(QPointF(96, 20), QPointF(118, 20));
        p.drawLine(QPointF(112, 14), QPointF(118, 20));
        p.drawLine(QPointF(112, 26), QPointF(118, 20));
    });
}

} // namespace

bool rowArrow(const QString &folder)
{
    return save(folder, QStringLiteral("cell_default_arrow"), QSizeF(10, 14), [](QPainter &p) {
        p.setPen(drawnpicture::roundPen(QColor(178, 178, 178), 2));
        p.setBrush(Qt::NoBrush);
        QPainterPath chevron;
        chevron.moveTo(2.5, 2);
        chevron.lineTo(7.5, 7);
        chevron.lineTo(2.5, 12);
        p.drawPath(chevron);
    });
}

bool plainKey(const QString &folder, const QString &name, const QColor &fillColour, const QColor &edge)
{
    return save(folder, name, QSizeF(90, 30), [fillColour, edge](QPainter &p) {
        p.setPen(QPen(edge, 1));
        p.setBrush(fillColour);
        p.drawRoundedRect(QRectF(0.5, 0.5, 89, 29), 5, 5);
    });
}

bool ownerIcon(const QString &folder, const QString &name, const std::function<void(QPainter &)> &draw)
{
    return save(folder, name, QSizeF(20, 20), [&draw](QPainter &p) {
        p.setPen(drawnpicture::roundPen(Icon, 1.5));
        p.setBrush(Qt::NoBrush);
        draw(p);
    });
}

bool ownerIcons(const QString &folder)
{
    return ownerIcon(folder, QStringLiteral("NPM_createpaper_icon"),
                     [](QPainter &p) {
                         p.drawRoundedRect(QRectF(3, 3, 11, 14), 1.5, 1.5);
                         p.drawLine(QPointF(5.5, 7), QPointF(11.5, 7));
                         p.drawLine(QPointF(5.5, 10), QPointF(9.5, 10));
                         p.drawLine(QPointF(15, 11), QPointF(15, 18));
                         p.drawLine(QPointF(11.5, 14.5), QPointF(18.5, 14.5));
                     })
           && ownerIcon(folder, QStringLiteral("NPM_deletepaper_icon"),
                        [](QPainter &p) {
                            p.drawLine(QPointF(3, 5), QPointF(17, 5));
                            p.drawLine(QPointF(8, 5), QPointF(8, 3));
                            p.drawLine(QPointF(8, 3), QPointF(12, 3));
                            p.drawLine(QPointF(12, 3), QPointF(12, 5));
                            p.drawRoundedRect(QRectF(5, 5, 10, 12), 1.5, 1.5);
                            p.drawLine(QPointF(8.5, 8), QPointF(8.5, 14));
                            p.drawLine(QPointF(11.5, 8), QPointF(11.5, 14));
                        })
           && ownerIcon(folder, QStringLiteral("NPM_createArticle_icon"),
                        [](QPainter &p) {
                            QPainterPath pen;
                            pen.moveTo(5, 13);
                            pen.lineTo(13.5, 4.5);
                            pen.lineTo(15.5, 6.5);
                            pen.lineTo(7, 15);
                            pen.lineTo(4.5, 15.5);
                            pen.closeSubpath();
                            p.drawPath(pen);
                            p.drawLine(QPointF(3, 18), QPointF(17, 18));
                        })
           && ownerIcon(folder, QStringLiteral("NPM_editable_icon"),
                        [](QPainter &p) {
                            for (int i = 0; i < 3; ++i) {
                                const qreal y = 5 + i * 5;
                                p.drawLine(QPointF(3, y), QPointF(12, y));
                                p.drawLine(QPointF(15, y - 1), QPointF(17, y - 1));
                                p.drawLine(QPointF(15, y + 1), QPointF(17, y + 1));
                            }
                        })
           && ownerIcon(folder, QStringLiteral("NPM_briefIntrod_icon"), [](QPainter &p) {
                  p.drawRoundedRect(QRectF(3.5, 2.5, 13, 15), 1.5, 1.5);
                  p.drawPoint(QPointF(10, 6.5));
                  p.drawLine(QPointF(10, 9.5), QPointF(10, 14));
              });
}

bool shareBox(const QString &folder, const QString &name, bool ticked)
{
    return save(folder, name, QSizeF(22, 22), [ticked](QPainter &p) {
        if (ticked) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 150, 230));
            p.drawRoundedRect(QRectF(1, 1, 20, 20), 4, 4);
            p.setPen(drawnpicture::roundPen(Icon, 2.2));
            QPainterPath tick;
            tick.moveTo(6, 11.5);
            tick.lineTo(9.5, 15);
            tick.lineTo(16, 7.5);
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        } else {
            p.setPen(QPen(QColor(170, 170, 170), 1.5));
            p.setBrush(QColor(255, 255, 255));
            p.drawRoundedRect(QRectF(1.75, 1.75, 18.5, 18.5), 4, 4);
        }
    });
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const bool ok = board(folder) && stallBoard(folder) && addButton(folder)
                    && subscribeKey(folder, QStringLiteral("paper_btn_bg2"), QColor(210, 60, 40), QColor(180, 40, 25))
                    && subscribeKey(folder, QStringLiteral("paper_btn_bg3"), QColor(170, 170, 170), QColor(138, 138, 138)) && newsstandIcon(folder) && myPaperIcon(folder)
                    && menuButton(folder) && replyIcon(folder, QStringLiteral("NPM_reply_icon"), true)
                    && replyIcon(folder, QStringLiteral("NPM_reply_icon2"), false)
                    && keepIcon(folder, QStringLiteral("NPM_bottom_keep"), false)
                    && keepIcon(folder, QStringLiteral("NPM_bottom_alreadyKeep"), true) && toSafari(folder)
                    && rowArrow(folder)
                    && drawnpicture::commentBubble(folder)
                    && subscribeKey(folder, QStringLiteral("paper_btn_bg1"), QColor(58, 104, 170), QColor(38, 78, 138))
                    && subscribeKey(folder, QStringLiteral("paper_btn_bg4"), QColor(214, 48, 49), QColor(176, 30, 32))
                    && plainKey(folder, QStringLiteral("paper_btn_bg5"), QColor(246, 246, 246), QColor(196, 196, 196))
                    && ownerIcons(folder)
                    && shareBox(folder, QStringLiteral("qmxpublic_btn1_select1"), true)
                    && shareBox(folder, QStringLiteral("qmxpublic_btn1_unselect1"), false);
    return ok ? 0 : 1;
}
