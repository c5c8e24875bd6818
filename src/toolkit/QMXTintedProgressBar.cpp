/*
 * Paints a two-layer bar, a translucent white track under a tinted part as wide as the stored
 * fraction, and repaints when the fraction or tint is set.
 */
#include "toolkit/QMXTintedProgressBar.h"

#include <QPainter>

#include <algorithm>

QMXTintedProgressBar::QMXTintedProgressBar(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QMXTintedProgressBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(frame);
}

void QMXTintedProgressBar::setProgress(double progress)
{
    const double p = std::clamp(progress, 0.0, 1.0);
    if (p == m_progress)
        return;
    m_progress = p;
    update();
}

void QMXTintedProgressBar::setProgressTintColor(const QColor &tint)
{
    m_tint = tint;
    update();
}

void QMXTintedProgressBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(255, 255, 255, 50));
    // At progress 0.25 a 150-point bar fills 37.5 points; QRectF keeps the half.
    p.fillRect(QRectF(0, 0, width() * m_progress, height()), m_tint);
}
