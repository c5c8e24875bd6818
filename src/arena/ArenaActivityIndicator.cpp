/*
 * Draws a twelve-spoke spinner by hand: a timer advances a step counter and asks for a repaint,
 * and painting derives each spoke's brightness from that counter. Starting and stopping switch
 * timer and visibility together.
 */
#include "arena/ArenaActivityIndicator.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int IndicatorSpokes = 12;
}

ArenaActivityIndicator::ArenaActivityIndicator(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % IndicatorSpokes;
        update();
    });
    hide();
}

void ArenaActivityIndicator::startAnimating()
{
    m_timer->start();
    show();
    raise();
}

void ArenaActivityIndicator::stopAnimating()
{
    m_timer->stop();
    hide();
}

bool ArenaActivityIndicator::isAnimating() const { return m_timer->isActive(); }

void ArenaActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < IndicatorSpokes; ++i) {
        QColor c(255, 255, 255);
        // The spoke at m_step is the faintest (0.25), the one just before it the brightest (0.25 +
        // 0.75 * 11 / 12 = 0.94); at 80 ms a step the bright spoke goes round in 960 ms.
        c.setAlphaF(0.25 + 0.75 * double((i + IndicatorSpokes - m_step) % IndicatorSpokes) / IndicatorSpokes);
        p.setPen(QPen(c, side / 12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, side * 0.22), QPointF(0, side * 0.45));
        p.rotate(360.0 / IndicatorSpokes);
    }
}
