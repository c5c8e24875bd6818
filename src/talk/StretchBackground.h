#pragma once

// A row's background: a bundle picture stretched over the whole view around fixed caps. It takes
// no touches, so the row under it is tapped.
#include "core/CommonUtil.h"

#include <QPainter>
#include <QWidget>

class StretchBackground : public QWidget {
public:
    explicit StretchBackground(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    void setPicture(const QString &name, qreal leftCap, qreal topCap)
    {
        m_image = CommonUtil::stretchableImageWithLeftCap(name, leftCap, topCap);
        m_leftCap = leftCap;
        update();
    }
    qreal leftCap() const { return m_leftCap; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_image.draw(&p, QRectF(rect()));
    }

private:
    StretchableImage m_image;
    qreal m_leftCap = 0;
};
