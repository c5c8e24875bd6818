// Writes the quiz game's pictures and sounds into the folder given as the only argument:
//   ruzevodovir_question_bg (320 x 64)            the question's board (stretched from 300, 50)
//   ruzevodovir_left_blur_option_btn, ..._down (150 x 50)   a left option: the letter's disc at
//                                                 the left, the text's field to its right; pressed
//                                                 in orange
//   ruzevodovir_right_blue_option_btn, ..._down (150 x 50)  a right option, the disc at the right
//   ruzevodovir_unuse50, ruzevodovir_use50 (80 x 40)  the 50:50 key, ready and spent
//   ruzevodovir_skip, ruzevodovir_useskip (80 x 40)   the skip key, ready and spent
//   ruzevodovir_time_bg (60 x 60)                 the countdown's dial
//   ruzevodovir_ranking_tableview_bg (320 x 180)  the pop-ups' panel (stretched from 150, 150)
//   ruzevodovir_green_btn (120 x 40)              a pop-up's key once it may be pressed
//   ruzevodovir_right_icon, _wrong_icon, _unkonwn_icon (18 x 18)  a tick, a cross and a dot on
//                                                 green, red and grey discs
//   ruzevodovir_optionmark_bg (44 x 44)           a mark's square and the marks' panel (caps 20)
//   ruzevodovir_notsilence, ruzevodovir_silence (30 x 30)  the sound switch: a speaker with waves,
//                                                 or crossed out
//   welcome_animation_first_frame, _second_, _third_ (160 x 160)  the home's welcome: a question
//                                                 mark in a bubble, one, two and three sparks lit
//   ruzevodovir_middle_green_option_btn (300 x 50) the room page's start key
//   menu_left_icon_danren_moshi, menu_left_icon_douren_moshi (24 x 24)  one person and a group
//   klineArena_selectfriend_title_<tab>_black, _white (107 x 50)  the co-player picker's tab
//                                                 backgrounds, chosen (dark) and plain (light)
//   klineArena_selectfriend_icon_<tab>_white, _black (22 x 22)  the tabs' icons: a person
//                                                 (pellum), an eye (weibo), a phone (shouji)
//   ruzevodovir_chat_left_pop (130 x 66)         another player's comment bubble, its tail at the
//                                                 top left (caps 100 and 50)
//   ruzevodovir_chat_right_popRestSize (96 x 40)  the user's own comment bubble, its tail at the top
//                                                 right (caps 72 and 20)
//   Divarazu_selected_circle, Divarazu_no_check_btn (16 x 16)  the question editor's right-answer
//                                                 choice, chosen and not
//   <cue>.mp3                                     each sound of the game as a short tune
// Usage: qmx_make_quiz_media <folder>
#include "DrawnPicture.h"
#include "LameMp3.h"
#include "PluckedNotes.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>

#include <cmath>
#include <vector>

namespace {

using drawnpicture::save;

const QColor BlueDark(20, 70, 150);
// The boards that white texts lie on (the question, an option) run from this blue down to the
// dark one: deep enough at their top for the texts (5.8:1; a light blue left them at 2.7:1).
const QColor BlueDeep(30, 100, 190);
const QColor Orange(240, 140, 40);
const QColor OrangeLight(255, 186, 90);
const QColor Grey(150, 156, 166);
const QColor GreyLight(196, 200, 208);
const QColor Green(46, 170, 80);
const QColor GreenLight(110, 210, 130);
const QColor Cream(255, 248, 230);
const QColor Rim(214, 168, 96);

void gradientBox(QPainter &p, const QRectF &box, qreal radius, const QColor &top, const QColor &bottom,
                 const QColor &rim)
{
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(rim, 1.5));
    p.setBrush(g);
    p.drawRoundedRect(box, radius, radius);
}

bool questionBoard(const QString &folder)
{
    return save(folder, QStringLiteral("ruzevodovir_question_bg"), QSizeF(320, 64), [](QPainter &p) {
        gradientBox(p, QRectF(1, 1, 318, 62), 8, BlueDeep, BlueDark, QColor(150, 200, 255));
    });
}

// An option: a rounded field with the letter's disc at one end.
void option(QPainter &p, bool left, const QColor &light, const QColor &dark)
{
    gradientBox(p, QRectF(1, 3, 148, 44), 22, light, dark, QColor(255, 255, 255, 160));
    const QPointF centre(left ? 24 : 126, 25);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(centre, 17, 17);
    p.setBrush(QColor(255, 255, 255, 220));
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, 5, 5);
}

bool options(const QString &folder)
{
    return save(folder, QStringLiteral("ruzevodovir_left_blur_option_btn"), QSizeF(150, 50),
                [](QPainter &p) { option(p, true, BlueDeep, BlueDark); })
        && save(folder, QStringLiteral("ruzevodovir_left_blue_option_btn_down"), QSizeF(150, 50),
                [](QPainter &p) { option(p, true, OrangeLight, Orange); })
        && save(folder, QStringLiteral("ruzevodovir_right_blue_option_btn"), QSizeF(150, 50),
                [](QPainter &p) { option(p, false, BlueDeep, BlueDark); })
        && save(folder, QStringLiteral("ruzevodovir_right_blue_option_btn_down"), QSizeF(150, 50),
                [](QPainter &p) { option(p, false, OrangeLight, Orange); });
}

// A tool key: a pill with its mark. The 50:50 shows two halves of a disc, the skip a double chevron.
void toolKey(QPainter &p, bool half, bool ready)
{
    gradientBox(p, QRectF(1, 1, 78, 38), 19, ready ? OrangeLight : GreyLight, ready ? Orange : Grey,
                QColor(255, 255, 255, 180));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (half) {
        p.drawPie(QRectF(18, 8, 24, 24), 90 * 16, 180 * 16);
        p.drawPie(QRectF(38, 8, 24, 24), -90 * 16, 180 * 16);
    } else {
        p.setPen(drawnpicture::roundPen(Qt::white, 3.5));
        p.setBrush(Qt::NoBrush);
        for (qreal x : {28.0, 42.0}) {
            QPainterPath path;
            path.moveTo(x, 11);
            path.lineTo(x + 9, 20);
            path.lineTo(x, 29);
            p.drawPath(path);
        }
    }
    if (!ready) {
        p.setPen(drawnpicture::roundPen(QColor(110, 110, 118), 3));
        p.drawLine(QPointF(20, 33), QPointF(60, 7));
    }
}

bool tools(const QString &folder)
{
    return save(folder, QStringLiteral("ruzevodovir_unuse50"), QSizeF(80, 40), [](QPainter &p) { toolKey(p, true, true); })
        && save(folder, QStringLiteral("ruzevodovir_use50"), QSizeF(80, 40), [](QPainter &p) { toolKey(p, true, false); })
        && save(folder, QStringLiteral("ruzevodovir_skip"), QSizeF(80, 40), [](QPainter &p) { toolKey(p, false, true); })
        && save(folder, QStringLiteral("ruzevodovir_useskip"), QSizeF(80, 40),
                [](QPainter &p) { toolKey(p, false, false); });
}

bool dial(const QString &folder)
{
    return save(folder, QStringLiteral("ruzevodovir_time_bg"), QSizeF(60, 60), [](QPainter &p) {
        // Deep enough at its middle for the countdown's yellow digits (5.3:1).
        QRadialGradient g(QPointF(30, 26), 30);
        g.setColorAt(0, QColor(180, 40, 25));
        g.setColorAt(1, QColor(130, 15, 10));
        p.setPen(QPen(QColor(255, 220, 150), 3));
        p.setBrush(g);
        p.drawEllipse(QRectF(3, 3, 54, 54));
        p.setPen(drawnpicture::roundPen(QColor(255, 220, 150), 2));
        for (int i = 0; i < 12; ++i) {
            const double a = i * M_PI / 6;
            p.drawLine(QPointF(30 + 22 * std::cos(a), 30 + 22 * std::sin(a)),
                       QPointF(30 + 25 * std::cos(a), 30 + 25 * std::sin(a)));
        }
    });
}

bool panels(const QString &folder)
{
    return save(folder, QStringLiteral("ruzevodovir_ranking_tableview_bg"), QSizeF(320, 180),
                [](QPainter &p) {
                    p.setPen(QPen(Rim, 3));
                    p.setBrush(Cream);
                    p.drawRoundedRect(QRectF(6, 2, 308, 176), 12, 12);
                })
        && save(folder, QStringLiteral("ruzevodovir_green_btn"), QSizeF(120, 40), [](QPainter &p) {
               gradientBox(p, QRectF(1, 1, 118, 38), 8, GreenLight, Green, QColor(255, 255, 255, 180));
           });
}

// A state icon: a disc with its sign.
void stateIcon(QPainter &p, const QColor &fill, int sign)
{
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(fill);
    p.drawEllipse(QRectF(1, 1, 16, 16));
    p.setPen(drawnpicture::roundPen(Qt::white, 2.2));
    p.setBrush(Qt::NoBrush);
    if (sign == 1) {
        QPainterPath tick;
        tick.moveTo(5, 9.5);
        tick.lineTo(8, 12.5);
        tick.lineTo(13, 6);
        p.drawPath(tick);
    } else if (sign == 0) {
        p.drawLine(QPointF(6, 6), QPointF(12, 12));
        p.drawLine(QPointF(12, 6), QPointF(6, 12));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (qreal x : {5.5, 9.0, 12.5})
            p.drawEllipse(QPointF(x, 9), 1.3, 1.3);
    }
}

bool marks(const QString &folder)
{
    return save(folder, QStringLiteral("ruzevodovir_right_icon"), QSizeF(18, 18),
                [](QPainter &p) { stateIcon(p, Green, 1); })
        && save(folder, QStringLiteral("ruzevodovir_wrong_icon"), QSizeF(18, 18),
                [](QPainter &p) { stateIcon(p, QColor(220, 60, 50), 0); })
        && save(folder, QStringLiteral("ruzevodovir_unkonwn_icon"), QSizeF(18, 18),
                [](QPainter &p) { stateIcon(p, Grey, 2); })
        && save(folder, QStringLiteral("ruzevodovir_optionmark_bg"), QSizeF(44, 44), [](QPainter &p) {
               p.setPen(QPen(QColor(120, 170, 230), 1.5));
               p.setBrush(QColor(24, 70, 130, 220));
               p.drawRoundedRect(QRectF(1, 1, 42, 42), 6, 6);
           });
}

bool soundSwitch(const QString &folder)
{
    const auto speaker = [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPainterPath body;
        body.moveTo(5, 11);
        body.lineTo(10, 11);
        body.lineTo(16, 5);
        body.lineTo(16, 25);
        body.lineTo(10, 19);
        body.lineTo(5, 19);
        body.closeSubpath();
        p.drawPath(body);
    };
    return save(folder, QStringLiteral("ruzevodovir_notsilence"), QSizeF(30, 30),
                [&](QPainter &p) {
                    speaker(p);
                    p.setPen(drawnpicture::roundPen(Qt::white, 2));
                    p.setBrush(Qt::NoBrush);
                    p.drawArc(QRectF(12, 9, 8, 12), -60 * 16, 120 * 16);
                    p.drawArc(QRectF(10, 5, 14, 20), -60 * 16, 120 * 16);
                })
        && save(folder, QStringLiteral("ruzevodovir_silence"), QSizeF(30, 30), [&](QPainter &p) {
               speaker(p);
               p.setPen(drawnpicture::roundPen(QColor(255, 120, 100), 2.2));
               p.drawLine(QPointF(19, 10), QPointF(27, 20));
               p.drawLine(QPointF(27, 10), QPointF(19, 20));
           });
}

bool welcome(const QString &folder)
{
    const char *names[] = {"welcome_animation_first_frame", "welcome_animation_second_frame",
                           "welcome_animation_third_frame"};
    bool ok = true;
    for (int frame = 0; frame < 3 && ok; ++frame) {
        ok = save(folder, QString::fromLatin1(names[frame]), QSizeF(160, 160), [frame](QPainter &p) {
            gradientBox(p, QRectF(20, 20, 120, 100), 24, OrangeLight, Orange, Cream);
            QPainterPath tail;
            tail.moveTo(50, 118);
            tail.lineTo(44, 142);
            tail.lineTo(72, 118);
            p.setPen(Qt::NoPen);
            p.setBrush(Orange);
            p.drawPath(tail);
            QFont f;
            f.setPixelSize(72);
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(QRectF(20, 20, 120, 100), Qt::AlignCenter, QStringLiteral("?"));
            // The sparks light one after the other.
            const QPointF sparks[] = {{128, 26}, {144, 48}, {146, 76}};
            for (int i = 0; i < 3; ++i) {
                p.setBrush(i <= frame ? QColor(255, 236, 120) : QColor(255, 255, 255, 60));
                p.drawEllipse(sparks[i], 6, 6);
            }
        });
    }
    return ok;
}

bool startKey(const QString &folder)
{
    return save(folder, QStringLiteral("ruzevodovir_middle_green_option_btn"), QSizeF(300, 50), [](QPainter &p) {
        gradientBox(p, QRectF(1, 1, 298, 48), 10, GreenLight, Green, QColor(255, 255, 255, 200));
    });
}

bool menuIcons(const QString &folder)
{
    const auto person = [](QPainter &p, qreal x, qreal scale) {
        p.drawEllipse(QPointF(x, 8 * scale), 3.6 * scale, 3.6 * scale);
        p.drawChord(QRectF(x - 7 * scale, 13 * scale, 14 * scale, 14 * scale), 0, 180 * 16);
    };
    return save(folder, QStringLiteral("menu_left_icon_danren_moshi"), QSizeF(24, 24),
                [&](QPainter &p) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(Qt::white);
                    person(p, 12, 1.0);
                })
        && save(folder, QStringLiteral("menu_left_icon_douren_moshi"), QSizeF(24, 24), [&](QPainter &p) {
               p.setPen(Qt::NoPen);
               p.setBrush(QColor(255, 255, 255, 170));
               person(p, 6.5, 0.8);
               person(p, 17.5, 0.8);
               p.setBrush(Qt::white);
               person(p, 12, 1.0);
           });
}

// The comment bubbles: a rounded body with a small tail that stays inside the picture's fixed caps,
// so that stretching never distorts it.
bool commentBubbles(const QString &folder)
{
    const auto bubble = [](QPainter &p, const QSizeF &size, bool tailLeft, const QColor &fill, const QColor &rim) {
        const qreal tail = 8;
        const QRectF body(tailLeft ? tail + 1 : 1, 1, size.width() - tail - 2, size.height() - 2);
        QPainterPath path;
        path.addRoundedRect(body, 10, 10);
        QPainterPath arrow;
        if (tailLeft) {
            arrow.moveTo(body.left() + 1, 10);
            arrow.lineTo(1, 14);
            arrow.lineTo(body.left() + 1, 20);
        } else {
            arrow.moveTo(body.right() - 1, 10);
            arrow.lineTo(size.width() - 1, 14);
            arrow.lineTo(body.right() - 1, 20);
        }
        arrow.closeSubpath();
        p.setPen(QPen(rim, 1.2));
        p.setBrush(fill);
        p.drawPath(path.united(arrow));
    };
    return save(folder, QStringLiteral("ruzevodovir_chat_left_pop"), QSizeF(130, 66),
                [&](QPainter &p) { bubble(p, QSizeF(130, 66), true, Cream, Rim); })
        && save(folder, QStringLiteral("ruzevodovir_chat_right_popRestSize"), QSizeF(96, 40),
                [&](QPainter &p) { bubble(p, QSizeF(96, 40), false, QColor(160, 226, 120), QColor(96, 170, 70)); });
}

// The right-answer choice of the question editor: a ring, filled when chosen.
bool answerChoice(const QString &folder)
{
    return save(folder, QStringLiteral("Divarazu_selected_circle"), QSizeF(16, 16),
                [](QPainter &p) {
                    p.setPen(QPen(Orange, 1.4));
                    p.setBrush(Qt::white);
                    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
                    p.setPen(Qt::NoPen);
                    p.setBrush(Orange);
                    p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
                })
        && save(folder, QStringLiteral("Divarazu_no_check_btn"), QSizeF(16, 16), [](QPainter &p) {
               p.setPen(QPen(GreyLight, 1.4));
               p.setBrush(Qt::white);
               p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
           });
}

bool pickerTabs(const QString &folder)
{
    bool ok = true;
    for (const char *tab : {"pellum", "weibo", "shouji"}) {
        const QString name = QString::fromLatin1(tab);
        ok = ok
            && save(folder, QStringLiteral("klineArena_selectfriend_title_%1_black").arg(name), QSizeF(107, 50),
                    [](QPainter &p) {
                        p.fillRect(QRectF(0, 0, 107, 50), QColor(34, 44, 60));
                        p.fillRect(QRectF(0, 46, 107, 4), QColor(88, 192, 235));
                    })
            && save(folder, QStringLiteral("klineArena_selectfriend_title_%1_white").arg(name), QSizeF(107, 50),
                    [](QPainter &p) {
                        p.fillRect(QRectF(0, 0, 107, 50), QColor(236, 238, 242));
                        p.fillRect(QRectF(0, 49, 107, 1), QColor(200, 204, 212));
                        p.fillRect(QRectF(106, 8, 1, 34), QColor(210, 214, 220));
                    });
        for (const bool white : {true, false}) {
            const QColor ink = white ? QColor(238, 238, 238) : QColor(83, 83, 83);
            ok = ok
                && save(folder,
                        QStringLiteral("klineArena_selectfriend_icon_%1_%2").arg(name, white ? QStringLiteral("white") : QStringLiteral("black")),
                        QSizeF(22, 22), [&name, ink](QPainter &p) {
                            p.setPen(drawnpicture::roundPen(ink, 1.8));
                            p.setBrush(Qt::NoBrush);
                            if (name == QLatin1String("pellum")) {
                                p.setPen(Qt::NoPen);
                                p.setBrush(ink);
                                p.drawEllipse(QPointF(11, 7), 4, 4);
                                p.drawChord(QRectF(3, 12, 16, 16), 0, 180 * 16);
                            } else if (name == QLatin1String("weibo")) {
                                p.drawEllipse(QRectF(2, 6, 18, 12));
                                p.setPen(Qt::NoPen);
                                p.setBrush(ink);
                                p.drawEllipse(QPointF(11, 12), 3, 3);
                            } else {
                                p.drawRoundedRect(QRectF(6, 2, 10, 18), 2, 2);
                                p.drawLine(QPointF(10, 17), QPointF(12, 17));
                            }
                        });
        }
    }
    return ok;
}

// ---- sounds -------------------------------------------------------------------------------------

using pluckednotes::Note;

bool sounds(const QString &folder)
{
    const auto tone = [](int semitones) { return 523.25 * std::pow(2.0, semitones / 12.0); };
    return pluckednotes::writeCues(folder, {
        // A right answer: two notes up; the round completed: a fanfare.
        {"ruzevodovir_next", {{tone(0), 0.12}, {tone(7), 0.3}}, 1},
        {"ruzevodovir_finish", {{tone(0), 0.12}, {tone(4), 0.12}, {tone(7), 0.12}, {tone(12), 0.5}}, 1},
        // A wrong answer: a falling pair, low.
        {"ruzevodovir_fail", {{tone(-5), 0.2}, {tone(-10), 0.45}}, 1},
        // The round's start: three short calls and a higher one.
        {"ruzevodovir_begin", {{tone(0), 0.1}, {0, 0.08}, {tone(0), 0.1}, {0, 0.08}, {tone(0), 0.1}, {0, 0.08}, {tone(12), 0.35}}, 1},
        // The countdown: a clock's tick every second for thirty seconds.
        {"ruzevodovir_thirty", {{tone(19), 0.05}, {0, 0.95}}, 30},
        // The rooms' background music: a calm walking line.
        {"millionarie_bg", {{tone(-12), 0.3}, {tone(-8), 0.3}, {tone(-5), 0.3}, {tone(-8), 0.3}}, 4},
    });
}

} // namespace

int main(int argc, char **argv)
{
    return drawnpicture::runTool(argc, argv, [](const QString &folder) {
        return questionBoard(folder) && options(folder) && tools(folder) && dial(folder) && panels(folder) && marks(folder)
            && soundSwitch(folder) && welcome(folder) && startKey(folder) && menuIcons(folder) && pickerTabs(folder) && commentBubbles(folder)
            && answerChoice(folder) && sounds(folder);
    });
}
