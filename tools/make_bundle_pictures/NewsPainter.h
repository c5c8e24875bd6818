#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

// Draws the pictures of hot-spot news: the list picture shown while a row's picture loads or when
// it has none ("hotspot_article_defult_pic", 75 x 60 points at 2x) and the picture an article body
// shows while one of its pictures downloads or when it failed ("hotspot_article_defult_img",
// 610 x 320 pixels, shown at 305 x 160); and the rumours' bottom tabs, their icons (blue when
// selected) and the operate menu's icons ("GV_model_...").
class NewsPainter {
public:
    // (file name, picture) of every news picture.
    static QList<std::pair<QString, QImage>> all();
};
