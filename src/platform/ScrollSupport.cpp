/*
 * Provides a timed animation driven by callbacks and a thin bar that shows the scroll position.
 * ProgressAnimation passes eased progress to a step callback, and its endings go through
 * complete(), which tells the done callback whether the run reached its end. ScrollIndicator turns
 * content length, viewport and offset into its own geometry, which its painting then fills.
 */
#include "platform/ScrollSupport.h"

#include "platform/Palette.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace ui {

ProgressAnimation::ProgressAnimation(QObject *parent) : QObject(parent)
{
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        if (m_step)
            m_step(v.toReal());
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { complete(true); });
}

ProgressAnimation::~ProgressAnimation()
{
    // Nobody may be called back from a destructor: the owner is going away.
    m_step = nullptr;
    m_done = nullptr;
    m_animation->stop();
}

// A running animation is stopped first, and its done callback gets false before the new callbacks
// are stored. With zero or negative seconds, step(1.0) and done(true) run before this call
// returns.
void ProgressAnimation::start(double seconds, const QEasingCurve &curve, Step step, Done done)
{
    stop();
    m_step = std::move(step);
    m_done = std::move(done);
    if (seconds <= 0) {
        if (m_step)
            m_step(1.0);
        complete(true);
        return;
    }
    m_animation->setEasingCurve(curve);
    // A tiny duration such as 0.0002 s rounds to 0 ms, so it is raised to 1.
    m_animation->setDuration(qMax(1, int(std::lround(seconds * 1000))));
    m_animation->start();
}

void ProgressAnimation::stop()
{
    if (m_animation->state() == QAbstractAnimation::Running) {
        // Detach first: stopping does not emit finished, and `done` may start a new animation.
        m_animation->stop();
        complete(false);
    }
}

// Jumps to the end state: unlike stop(), it delivers a last step(1.0) and reports true. Does
// nothing when no animation is running.
void ProgressAnimation::finish()
{
    if (m_animation->state() != QAbstractAnimation::Running)
        return;
    m_animation->stop();
    if (m_step)
        m_step(1.0);
    complete(true);
}

bool ProgressAnimation::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

int ProgressAnimation::currentTimeMs() const
{
    return m_animation->currentTime();
}

void ProgressAnimation::complete(bool finished)
{
    // The callbacks may start another animation on this object; they must not be the ones cleared.
    Done done = std::move(m_done);
    m_done = nullptr;
    m_step = nullptr;
    if (done)
        done(finished);
}

ScrollIndicator::ScrollIndicator(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void ScrollIndicator::place(const QRect &track, qreal contentLength, qreal viewportLength, qreal offset)
{
    const bool vertical = m_orientation == Qt::Vertical;
    const int trackLength = vertical ? track.height() : track.width();
    // The last test also keeps the lower bound of qBound() below its upper bound further down.
    if (contentLength <= 0 || viewportLength <= 0 || trackLength <= minimumLength) {
        setGeometry(QRect());
        return;
    }
    // Overscroll past either end shortens the bar, as a rubber band would.
    qreal overscroll = 0;
    if (offset < 0)
        overscroll = -offset;
    else if (offset + viewportLength > contentLength)
        overscroll = offset + viewportLength - contentLength;
    const qreal visible = qMax<qreal>(0, viewportLength - overscroll);
    const qreal fraction = qMin<qreal>(1, visible / qMax(contentLength, viewportLength));
    // With a track of 100, content 400, viewport 200 and offset 100, the bar is 50 long and starts
    // at 25, provided minimumLength is not larger. At offset 250 the overscroll is 50, so the
    // fraction is 150 / 400 and the length 38; the position is held at 1, and the bar starts at 62
    // and still ends at the track's end.
    const int length = qBound(minimumLength, int(std::lround(trackLength * fraction)), trackLength);
    const qreal scrollable = contentLength - viewportLength;
    const qreal position = scrollable > 0 ? qBound<qreal>(0, offset / scrollable, 1) : 0;
    const int start = int(std::lround((trackLength - length) * position));
    if (vertical)
        setGeometry(track.x(), track.y() + start, thickness, length);
    else
        setGeometry(track.x() + start, track.y(), length, thickness);
}

void ScrollIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::colors::scrollIndicator);
    // Half the thickness as radius makes the ends of the bar round.
    const qreal radius = thickness / 2.0;
    p.drawRoundedRect(QRectF(rect()), radius, radius);
}

} // namespace ui
