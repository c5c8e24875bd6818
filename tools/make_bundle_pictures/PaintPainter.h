#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

// Draws the picture editor's pictures: the five stamps (a line, a dot, a two-way arrow, a ring and
// a warning triangle, drawn for the editor's stamp scale of 1.8 and so without "@2x"), the five
// speech bubbles (their tail inside the bottom-left cap of 21 x 15 points), the selection mark of
// the colour buttons and the tool bar's five icons (both "@2x").
class PaintPainter {
public:
    // (file name under "paint/", picture) of every editor picture.
    static QList<std::pair<QString, QImage>> all();
    static QStringList names();
};
