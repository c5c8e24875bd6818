#pragma once

// The quiz screens' colours, by name.
#include "platform/Fonts.h"
#include "platform/LineBreaks.h"
#include "platform/Palette.h"

namespace quiz::colors {

inline constexpr QColor text = ui::colors::white;         // question and option texts
inline constexpr QColor count(255, 236, 120);               // the countdown's digits
inline constexpr QColor popText(70, 52, 30);                // the pop-ups' lines
inline constexpr QColor popAccent(214, 64, 40);             // the fail line and the count
inline constexpr QColor cover(0, 0, 0, 90);                 // the cover over tools not in use
inline constexpr QColor keyWaiting(160, 160, 160);           // a pop-up's key before it may be pressed
inline constexpr QColor playingGround(29, 58, 102);         // the playing screen
inline constexpr QColor questionTitle(89, 184, 228);        // question titles of the marks list, a skip's strip
inline constexpr QColor award(255, 222, 0);                 // "%d.未知" titles and award lines
inline constexpr QColor wrongBox(255, 128, 0);              // the box around a wrong answer
inline constexpr QColor separator(0, 89, 130, 179);         // the marks list's separators (alpha 0.7)
inline constexpr QColor playerRim(4, 40, 140);              // the rim of a player's avatar
inline constexpr QColor tabChosen(238, 238, 238);           // the co-player picker's chosen tab label
inline constexpr QColor tabPlain(83, 83, 83);               // ... and the other tabs' labels
inline constexpr QColor chipText = ui::colors::friendNameText; // the chosen people's chips
inline constexpr QColor pickerGround(244, 245, 247);        // the picker's lists
inline constexpr QColor numberText(110, 110, 110);          // a contact's phone number
inline constexpr QColor countPlain(190, 200, 215);          // the question editor's answer counts
inline constexpr QColor countOver(255, 80, 60);             // ... above the limit
inline constexpr QColor startKeyShade(0, 0, 0, 110);         // over the green start key, for its white title

} // namespace quiz::colors

#include <QLabel>
#include <QPalette>

namespace quiz {

// Text colours go by palette (ui::setTextColor) rather than style sheet: the marks list makes a
// hundred labels at a time, and a style sheet per widget costs far more than a palette.
//
// The text colour of a label in a list row. Rows are drawn by the table, where a palette colour
// does not reach the screen, so the colour also goes in as a style rule.
inline void setRowTextColour(QLabel *label, const QColor &colour)
{
    // A style rule costs far more than a palette: refilled rows set it only when it changes.
    if (label->property("rowColour").toUInt() == colour.rgba() && label->property("rowColour").isValid())
        return;
    label->setProperty("rowColour", colour.rgba());
    ui::setTextColor(label, colour);
    label->setStyleSheet(QStringLiteral("color:%1").arg(ui::colors::css(colour)));
}

// A text that a word-wrapping label breaks between any two characters, as the quiz measures its
// texts, but never before a mark that may not start a line ("？", "。" ...).
inline QString breakable(const QString &text)
{
    return ui::breakableAnywhere(text);
}

inline void setGroundColour(QWidget *view, const QColor &colour)
{
    QPalette p = view->palette();
    p.setColor(QPalette::Window, colour);
    view->setPalette(p);
    view->setAutoFillBackground(true);
}

} // namespace quiz
