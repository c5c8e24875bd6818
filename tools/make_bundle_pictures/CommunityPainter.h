#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <utility>

// Draws the community board's pictures: the container's six tab icons ("zizidozidura_icon_follow_",
// "..._talkie_", "..._my_" with "select" white and "normal" grey, 25 x 25 points), the me tab's
// row icons ("zizidozidura_icon_my_msg", "_my_follow", "_my_talkie", "_my_comment", "_my_keep",
// "zizidozidura_icon_topic", 24 x 24 points) and the stretchable red count badge
// "zizidozidura_bg_msg_num" (20 x 13 points; its caps are 7 left and 8 right), and the composers'
// toolbar keys "zizidozidura_new_icon_1" to "_5" (picture, stock, topic, face, keyboard; 28 x 28).
class CommunityPainter {
public:
    // (file name, picture) of every community picture, at 2x.
    static QList<std::pair<QString, QImage>> all();
};
