#pragma once

// The investor game's colours, by name.
#include "platform/ColourContrast.h"
#include "platform/Palette.h"

#include <array>

namespace investor::colors {

// Rises, falls and no change, in the game's own shades, each readable as a text on the game's white
// and light grey (and white on the falling green of the sell keys).
inline constexpr QColor rise(210, 31, 20);
inline constexpr QColor fall(20, 120, 40);
inline constexpr QColor flat(102, 102, 102);
// The colour of a signed difference: red above 0, green below, grey at 0.
inline QColor rateColor(double value)
{
    return value > 0 ? rise : value < 0 ? fall : flat;
}

// The net-value chart: the grid, its value and date labels (a dark grey, readable on the chart's
// white, its small digits too, turned with the full-screen chart as well, where the grid's light
// grey is not), and the line.
inline constexpr QColor chartGrid(188, 188, 188);
inline constexpr QColor chartLabel(34, 34, 34);
inline constexpr QColor chartLine(0, 113, 188);

// The boards: the comment bubbles, the authors' names and the discussion rows' ground.
inline constexpr QColor boardBubble(255, 255, 255);
inline constexpr QColor boardBubbleBorder(214, 214, 214);
inline constexpr QColor boardName(70, 90, 140);
inline constexpr QColor discussRow(246, 246, 246);

// The pie: the slice palette (owners colour slices from it, in order), the percentages without
// slice colours, the titles and the leader lines.
inline constexpr std::array<QColor, 11> pieSlices{QColor(0, 114, 187),  QColor(242, 145, 74), QColor(144, 195, 30),
                                                  QColor(127, 44, 0),   QColor(138, 87, 162), QColor(255, 1, 255),
                                                  QColor(206, 169, 114), QColor(163, 0, 91),  QColor(18, 181, 176),
                                                  QColor(80, 0, 71),    QColor(188, 188, 188)};
inline constexpr QColor pieDefaultSlice = ui::colors::rgbF(0.5f, 0.5f, 0.5f);
inline constexpr QColor piePercentage = ui::colors::rgbF(0.1f, 0.1f, 0.1f);
inline constexpr QColor pieTitle = ui::colors::rgbF(0.4f, 0.4f, 0.4f);
inline constexpr QColor pieLeader = ui::colors::rgbF(0.3254902f, 0.3254902f, 0.3254902f);

// The account home.
inline constexpr QColor page(240, 240, 240);

// A percentage in its slice's colour: the colour darkened (mixed with black in steps of 5 %) as
// little as it takes to read 4.5:1 on the page's light grey the pie stands on, and so on white.
inline QColor pieLabel(const QColor &slice)
{
    for (int step = 0; step <= 20; ++step) {
        const double keep = 1.0 - step / 20.0;
        const QColor c(int(slice.red() * keep), int(slice.green() * keep), int(slice.blue() * keep));
        if (ui::colors::contrastRatio(c, page) >= 4.5)
            return c;
    }
    return QColor(0, 0, 0);
}

inline constexpr QColor titleBar(34, 34, 34);
inline constexpr QColor rowTitle(40, 40, 40);
inline constexpr QColor rowCaption = ui::colors::textSecondary;
inline constexpr QColor buttonText(60, 60, 60);
inline constexpr QColor buttonPressed(45, 92, 114, 178); // the keys' highlight: (45, 92, 114) at 0.7
inline constexpr QColor tabOn = ui::colors::accentStrong;
inline constexpr QColor tabOff(102, 102, 102);
inline constexpr QColor waiting(102, 102, 102); // "等待收盘"

// The operation records' state texts: waiting (a red a shade darker than the platform's), done,
// cancelled, other.
inline constexpr QColor recordWaiting(204, 0, 0);
inline constexpr QColor recordDone(205, 55, 80);
inline constexpr QColor recordCancelled = fall;
inline constexpr QColor recordOther(102, 102, 102);

} // namespace investor::colors
