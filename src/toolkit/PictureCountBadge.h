#pragma once

// The "共N张" badge over the last picture of a post's strip of three (the feed, the community's
// lists and threads): white on a dark plate with rounded corners and a darker rim. The plate lets
// the picture show through and is dark enough over any picture, the whitest included, for its
// white text to read (5.7:1).
#include <QLabel>
#include <QString>

namespace ui {

inline void stylePictureCountBadge(QLabel *badge)
{
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("QLabel{color:white;background:rgba(0,0,0,153);"
                                        "border:1px solid rgba(0,0,0,128);border-radius:4px;}"));
}

} // namespace ui
