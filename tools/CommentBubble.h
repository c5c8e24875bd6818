#pragma once

// The comment bubble "cell_comment_bg" (50 x 50, stretched from its 21/25 caps) that the paper's
// comments and the arena's discussion board both draw under their texts. Every tool that ships it
// draws it here, so the bundle holds one look whichever folder it finds first. The stock-pick
// vote's comments ship the same bubble under their own name ("GV_model_left").
#include "DrawnPicture.h"

#include <QPainterPath>

namespace drawnpicture {

inline bool commentBubble(const QString &folder, const QString &name = QStringLiteral("cell_comment_bg"))
{
    return save(folder, name, QSizeF(50, 50), [](QPainter &p) {
        QPainterPath bubble;
        bubble.addRoundedRect(QRectF(6, 0.5, 43.5, 49), 6, 6);
        QPainterPath tail;
        tail.moveTo(6.5, 8);
        tail.lineTo(0.5, 12);
        tail.lineTo(6.5, 16);
        tail.closeSubpath();
        p.setPen(QPen(QColor(222, 222, 222), 1));
        p.setBrush(QColor(244, 244, 244));
        p.drawPath(bubble.united(tail));
    });
}

} // namespace drawnpicture
