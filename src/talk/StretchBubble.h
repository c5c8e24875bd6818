#pragma once

// The speech bubble of the talk-show rows and of the recording panel: a button drawn with a
// stretchable picture, darkened while pressed.
#include "core/CommonUtil.h"

#include <QPainter>
#include <QPushButton>

class StretchBubble : public QPushButton {
public:
    explicit StretchBubble(QWidget *parent) : QPushButton(parent)
    {
        setObjectName(QStringLiteral("playBtn"));
        setFlat(true);
    }
    void setBubble(const StretchableImage &image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_image.draw(&p, QRectF(rect()));
        if (isDown())
            p.fillRect(rect(), QColor(0, 0, 0, 40));
    }

private:
    StretchableImage m_image;
};
