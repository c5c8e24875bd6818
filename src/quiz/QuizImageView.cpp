#include "quiz/QuizImageView.h"

#include <QPainter>

QuizImageView::QuizImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QuizImageView::setImage(const QString &name, qreal leftCap, qreal topCap)
{
    if (name == m_name && !m_image.isNull())
        return;
    m_name = name;
    m_image = CommonUtil::stretchableImageWithLeftCap(name, leftCap, topCap);
    update();
}

void QuizImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    m_image.draw(&p, QRectF(rect()));
}
