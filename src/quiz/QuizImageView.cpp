#include "quiz/QuizImageView.h"

#include <QHash>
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
    // The same few pictures are shown by dozens of views (every mark has its icon): each is read
    // and decoded once.
    static QHash<QString, StretchableImage> decoded;
    const QString key = QStringLiteral("%1|%2|%3").arg(name).arg(leftCap).arg(topCap);
    auto it = decoded.constFind(key);
    if (it == decoded.constEnd())
        it = decoded.insert(key, CommonUtil::stretchableImageWithLeftCap(name, leftCap, topCap));
    m_image = it.value();
    m_rendered = QPixmap();
    update();
}

void QuizImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    // Stretched once per size: the views are repainted on every frame of an animation.
    const qreal dpr = devicePixelRatioF();
    if (m_rendered.isNull() || m_rendered.size() != size() * dpr) {
        m_rendered = QPixmap(size() * dpr);
        m_rendered.setDevicePixelRatio(dpr);
        m_rendered.fill(Qt::transparent);
        QPainter r(&m_rendered);
        r.setRenderHint(QPainter::SmoothPixmapTransform);
        m_image.draw(&r, QRectF(rect()));
    }
    QPainter p(this);
    p.drawPixmap(0, 0, m_rendered);
}
