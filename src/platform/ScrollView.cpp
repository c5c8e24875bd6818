#include "platform/ScrollView.h"

#include "platform/ScrollSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGestureRecognizer>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollerProperties>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace ui {

namespace {

// Takes a press away from the content it reached: the widget under the finger, or the first one
// around it (below `viewport`) that takes mouse input, hears the press end far outside itself, as
// when any gesture takes a press away. A button pops out without a click, a row's touch grey goes.
// The release goes to the widgets themselves, not through the application: the scroller, which
// hears everything that passes into the viewport, keeps its drag.
void cancelPressOf(QWidget *target, const QWidget *viewport)
{
    const QPointF outside(-100000, -100000);
    for (QPointer<QWidget> w = target; w && w != viewport;) {
        QMouseEvent release(QEvent::MouseButtonRelease, outside, w->mapToGlobal(outside), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        const bool handled = static_cast<QObject *>(w.data())->event(&release);
        if (!w || (handled && release.isAccepted()) || w->isWindow() || w->testAttribute(Qt::WA_NoMousePropagation))
            break;
        w = w->parentWidget();
    }
}

// Whether `w`'s updates are off for good: turned off by the program (on it or an ancestor), not
// only for the time of an event Qt is sending.
bool updatesHeldOff(const QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_ForceUpdatesDisabled))
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// Turns updates on again below `w` where they are off without the program having turned them off.
void restoreUpdatesBelow(QWidget *w)
{
    for (QObject *child : w->children()) {
        auto *c = qobject_cast<QWidget *>(child);
        if (!c || c->isWindow() || c->testAttribute(Qt::WA_ForceUpdatesDisabled))
            continue;
        if (c->testAttribute(Qt::WA_UpdatesDisabled)) {
            c->setAttribute(Qt::WA_UpdatesDisabled, false);
            c->update();
        }
        restoreUpdatesBelow(c);
    }
}

EdgeInsets mix(const EdgeInsets &a, const EdgeInsets &b, qreal t)
{
    return EdgeInsets(a.top + (b.top - a.top) * t, a.left + (b.left - a.left) * t,
                      a.bottom + (b.bottom - a.bottom) * t, a.right + (b.right - a.right) * t);
}

QPointF mix(const QPointF &a, const QPointF &b, qreal t)
{
    return a + (b - a) * t;
}

// How long the content takes to come back into range when a range change catches it overscrolled.
constexpr double settleSeconds = 0.3;

} // namespace

ScrollView::ScrollView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    m_scroller = QScroller::scroller(viewport());
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    updateScrollerProperties();
    connect(m_scroller, &QScroller::stateChanged, this, &ScrollView::onScrollerStateChanged);

    m_motionAnimation = new ProgressAnimation(this);
    m_insetAnimation = new ProgressAnimation(this);

    m_verticalIndicator = new ScrollIndicator(Qt::Vertical, this);
    m_horizontalIndicator = new ScrollIndicator(Qt::Horizontal, this);
    m_indicatorTimer = new QTimer(this);
    m_indicatorTimer->setSingleShot(true);
    m_indicatorTimer->setInterval(500);
    connect(m_indicatorTimer, &QTimer::timeout, this, [this] {
        if (m_tracking || m_decelerating || m_motion != Motion::None) {
            m_indicatorTimer->start();
            return;
        }
        m_verticalIndicator->hide();
        m_horizontalIndicator->hide();
    });
}

ScrollView::~ScrollView()
{
    m_destroying = true;
    m_scrollDelegate = nullptr;
    disconnect(m_scroller, nullptr, this, nullptr);
    releaseGestureRecognizer();
}

// The gesture manager deletes an unregistered recognizer only if gesture objects of it are alive
// when it is unregistered; the scroller unregisters it after the viewport has dropped them, so
// every scroll view would leak its recognizer. Make sure the viewport has its gesture object (any
// event through the application creates it), then unregister while it still exists.
void ScrollView::releaseGestureRecognizer()
{
    const Qt::GestureType type = QScroller::grabbedGesture(viewport());
    if (type == Qt::GestureType(0))
        return;
    QEvent nudge(QEvent::None);
    QCoreApplication::sendEvent(viewport(), &nudge);
    QGestureRecognizer::unregisterRecognizer(type);
}

QWidget *ScrollView::contentView()
{
    if (!m_contentView) {
        m_contentView = new QWidget(viewport());
        m_contentView->setObjectName(QStringLiteral("scrollContentView"));
        m_contentView->lower();
        m_contentView->show();
        layoutContent();
    }
    return m_contentView;
}

void ScrollView::setContentSize(const QSizeF &size)
{
    setContentSizeInternal(size);
}

void ScrollView::setContentSizeInternal(const QSizeF &size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    resendPrepareIfActive();
    rangeChanged(m_inset, 0);
    layoutContent();
    updateIndicators();
}

void ScrollView::setContentOffset(const QPointF &offset, bool animated)
{
    if (animated) {
        setContentOffset(offset, scrollAnimationSeconds, {});
        return;
    }
    stopMotion();
    m_following = false;
    if (m_scroller->state() == QScroller::Scrolling)
        takeOverFromScroller();
    applyOffset(offset);
    resendPrepareIfActive();
}

void ScrollView::setContentOffset(const QPointF &offset, double durationSeconds, std::function<void(bool)> completion)
{
    m_following = false;
    const QScroller::State state = m_scroller->state();
    if (state == QScroller::Scrolling)
        takeOverFromScroller();
    if (state == QScroller::Pressed || state == QScroller::Dragging || offset == m_offset) {
        // A finger holds the content (or it is there already): nothing to animate.
        stopMotion();
        applyOffset(offset);
        resendPrepareIfActive();
        if (completion)
            completion(true);
        return;
    }
    startMotion(Motion::Programmatic, offset, durationSeconds, std::move(completion));
}

void ScrollView::setContentInset(const EdgeInsets &inset)
{
    setContentInset(inset, 0, {});
}

void ScrollView::setContentInset(const EdgeInsets &inset, double durationSeconds,
                                 std::function<void(bool finished)> completion)
{
    m_insetAnimation->stop();
    m_following = false;
    if (durationSeconds <= 0) {
        applyInset(inset);
        rangeChanged(inset, 0);
        if (completion)
            completion(true);
        return;
    }
    const EdgeInsets from = m_inset;
    rangeChanged(inset, durationSeconds);
    QPointer<ScrollView> self(this);
    m_insetAnimation->start(
        durationSeconds, QEasingCurve::InOutQuad,
        [this, from, inset](qreal t) {
            applyInset(mix(from, inset, t));
            if (m_following)
                applyOffset(mix(m_followFrom, m_followTo, t));
        },
        [this, self, completion = std::move(completion)](bool finished) {
            if (!self)
                return;
            m_following = false;
            if (completion && !m_destroying)
                completion(finished);
        });
}

QRectF ScrollView::bounds() const
{
    return QRectF(m_offset, viewportSize());
}

QSizeF ScrollView::viewportSize() const
{
    return QSizeF(viewport()->size());
}

QPointF ScrollView::minimumContentOffset() const
{
    return offsetRange(m_inset).topLeft();
}

QPointF ScrollView::maximumContentOffset() const
{
    return offsetRange(m_inset).bottomRight();
}

void ScrollView::scrollRectToVisible(const QRectF &rect, bool animated)
{
    const QSizeF vs = viewportSize();
    const qreal visibleTop = m_offset.y() + m_inset.top;
    const qreal visibleHeight = vs.height() - m_inset.top - m_inset.bottom;
    const qreal visibleLeft = m_offset.x() + m_inset.left;
    const qreal visibleWidth = vs.width() - m_inset.left - m_inset.right;
    QPointF target = m_offset;
    if (rect.top() < visibleTop || rect.height() > visibleHeight)
        target.setY(rect.top() - m_inset.top);
    else if (rect.bottom() > visibleTop + visibleHeight)
        target.setY(rect.bottom() - visibleHeight - m_inset.top);
    if (rect.left() < visibleLeft || rect.width() > visibleWidth)
        target.setX(rect.left() - m_inset.left);
    else if (rect.right() > visibleLeft + visibleWidth)
        target.setX(rect.right() - visibleWidth - m_inset.left);
    setContentOffset(clampToRange(target, m_inset), animated);
}

bool ScrollView::isScrollAnimating() const
{
    return m_motion == Motion::Programmatic;
}

void ScrollView::setBounces(bool bounces)
{
    m_bounces = bounces;
    updateScrollerProperties();
}

void ScrollView::setAlwaysBounceVertical(bool on)
{
    m_alwaysBounceVertical = on;
    updateScrollerProperties();
}

void ScrollView::setAlwaysBounceHorizontal(bool on)
{
    m_alwaysBounceHorizontal = on;
    updateScrollerProperties();
}

void ScrollView::setScrollEnabled(bool enabled)
{
    m_scrollEnabled = enabled;
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows)
{
    m_showsVertical = shows;
    if (!shows)
        m_verticalIndicator->hide();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows)
{
    m_showsHorizontal = shows;
    if (!shows)
        m_horizontalIndicator->hide();
}

void ScrollView::flashScrollIndicators()
{
    showIndicators();
}

void ScrollView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    const bool fill = color.isValid() && color.alpha() > 0;
    viewport()->setAutoFillBackground(fill);
    if (fill) {
        QPalette pal = viewport()->palette();
        pal.setColor(QPalette::Base, color);
        pal.setColor(QPalette::Window, color);
        viewport()->setPalette(pal);
    }
    viewport()->update();
}

void ScrollView::addSubview(QWidget *view, const QRectF &frame)
{
    if (!view)
        return;
    for (Framed &f : m_framed) {
        if (f.view == view) {
            f.frame = frame;
            layoutContent();
            return;
        }
    }
    view->setParent(viewport());
    m_framed.push_back({view, frame});
    view->show();
    view->raise();
    layoutContent();
}

void ScrollView::setSubviewFrame(QWidget *view, const QRectF &frame)
{
    for (Framed &f : m_framed) {
        if (f.view == view) {
            f.frame = frame;
            const QPoint shift(-int(std::lround(m_offset.x())), -int(std::lround(m_offset.y())));
            view->setGeometry(frame.toRect().translated(shift));
            return;
        }
    }
    addSubview(view, frame);
}

QRectF ScrollView::subviewFrame(QWidget *view) const
{
    for (const Framed &f : m_framed)
        if (f.view == view)
            return f.frame;
    return QRectF();
}

void ScrollView::removeSubview(QWidget *view)
{
    std::erase_if(m_framed, [view](const Framed &f) { return f.view == view || !f.view; });
}

void ScrollView::layoutContent()
{
    const QPoint shift(-int(std::lround(m_offset.x())), -int(std::lround(m_offset.y())));
    if (m_contentView) {
        // The content widget reaches one viewport past the content on every side an overscroll
        // can reveal, so that subviews wider or taller than the content size are not cut off.
        const QSize vs = viewport()->size();
        const int w = int(std::ceil(qMax<qreal>(m_contentSize.width() + m_inset.right, vs.width()))) + vs.width();
        const int h = int(std::ceil(qMax<qreal>(m_contentSize.height() + m_inset.bottom, vs.height()))) + vs.height();
        m_contentView->setGeometry(QRect(shift, QSize(w, h)));
    }
    bool dropped = false;
    for (const Framed &f : m_framed) {
        if (!f.view) {
            dropped = true;
            continue;
        }
        f.view->setGeometry(f.frame.toRect().translated(shift));
    }
    if (dropped)
        std::erase_if(m_framed, [](const Framed &f) { return !f.view; });
}

bool ScrollView::canBeginScrollAt(const QPointF &) const
{
    return true;
}

QRectF ScrollView::offsetRange(const EdgeInsets &inset) const
{
    const QSizeF vs = viewportSize();
    const qreal minX = -inset.left;
    const qreal minY = -inset.top;
    const qreal maxX = qMax(minX, m_contentSize.width() + inset.right - vs.width());
    const qreal maxY = qMax(minY, m_contentSize.height() + inset.bottom - vs.height());
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

QPointF ScrollView::clampToRange(const QPointF &offset, const EdgeInsets &inset) const
{
    const QRectF r = offsetRange(inset);
    return QPointF(qBound(r.left(), offset.x(), r.right()), qBound(r.top(), offset.y(), r.bottom()));
}

void ScrollView::applyOffset(const QPointF &offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    layoutContent();
    if (m_tracking || m_decelerating || m_motion != Motion::None)
        showIndicators();
    else
        updateIndicators();
    notifyDidScroll();
}

void ScrollView::applyInset(const EdgeInsets &inset)
{
    if (inset == m_inset)
        return;
    m_inset = inset;
    resendPrepareIfActive();
    if (m_contentView)
        layoutContent();
    updateIndicators();
}

// The scrollable range changed (content size, inset, viewport). A finger keeps the content where
// it is; content bouncing or resting outside the new range is brought back into it.
void ScrollView::rangeChanged(const EdgeInsets &finalInset, double durationSeconds)
{
    switch (m_scroller->state()) {
    case QScroller::Pressed:
    case QScroller::Dragging:
        resendPrepareIfActive();
        return;
    case QScroller::Scrolling: {
        const QPointF target = clampToRange(m_offset, finalInset);
        if (target == m_offset) {
            resendPrepareIfActive();
            return;
        }
        takeOverFromScroller();
        startMotion(Motion::Settle, target, qMax(durationSeconds, settleSeconds), {});
        return;
    }
    case QScroller::Inactive:
        break;
    }
    if (m_motion == Motion::Programmatic)
        return; // it ends where it was asked to go
    if (m_motion == Motion::Settle) {
        const QPointF target = clampToRange(m_motionTarget, finalInset);
        if (target != m_motionTarget)
            startMotion(Motion::Settle, target, qMax(durationSeconds, settleSeconds), {});
        return;
    }
    const QPointF target = clampToRange(m_offset, finalInset);
    if (target == m_offset)
        return;
    if (durationSeconds > 0) {
        m_following = true;
        m_followFrom = m_offset;
        m_followTo = target;
    } else {
        applyOffset(target);
    }
}

void ScrollView::startMotion(Motion motion, const QPointF &target, double seconds, std::function<void(bool)> completion)
{
    stopMotion();
    m_motion = motion;
    m_motionTarget = target;
    if (motion == Motion::Settle)
        m_decelerating = true;
    const QPointF from = m_offset;
    QPointer<ScrollView> self(this);
    const QEasingCurve curve = motion == Motion::Settle ? QEasingCurve::OutCubic : QEasingCurve::InOutQuad;
    showIndicators();
    m_motionAnimation->start(
        seconds, curve, [this, from, target](qreal t) { applyOffset(mix(from, target, t)); },
        [this, self, motion, completion = std::move(completion)](bool finished) {
            if (!self || m_destroying)
                return;
            m_motion = Motion::None;
            if (motion == Motion::Settle) {
                m_decelerating = false;
                if (finished)
                    notifyDidEndDecelerating();
            } else if (finished) {
                notifyDidEndScrollingAnimation();
            }
            if (self && completion)
                completion(finished);
        });
}

void ScrollView::stopMotion()
{
    if (m_motion == Motion::None)
        return;
    m_motionAnimation->stop();
    m_motion = Motion::None;
}

void ScrollView::takeOverFromScroller()
{
    if (m_scroller->state() == QScroller::Inactive)
        return;
    // Stopping sends a last scroll event at the scroller's idea of the position (clamped to the
    // old range) and a state change; neither may move the content we are about to animate.
    m_ignoreScroller = true;
    m_scroller->stop();
    m_ignoreScroller = false;
    m_scrollerState = QScroller::Inactive;
    m_tracking = false;
    m_dragging = false;
    m_decelerating = false;
}

void ScrollView::onScrollerStateChanged(QScroller::State state)
{
    if (m_ignoreScroller || m_destroying)
        return;
    const QScroller::State previous = m_scrollerState;
    m_scrollerState = state;
    switch (state) {
    case QScroller::Pressed:
        // The finger catches the content: running animations stop where they are.
        stopMotion();
        m_following = false;
        m_tracking = true;
        m_decelerating = false;
        break;
    case QScroller::Dragging:
        stopMotion();
        m_following = false;
        m_tracking = true;
        m_dragging = true;
        m_decelerating = false;
        m_dragStartOffset = m_offset;
        // The press reached the widget under the finger at once; from here on the scroller keeps
        // the release, so a button would stay pushed in and a touched row grey: the press is
        // taken back from them now.
        cancelPressOf(m_pressTarget.data(), viewport());
        m_pressTarget = nullptr;
        dragWillBegin();
        showIndicators();
        notifyWillBeginDragging();
        break;
    case QScroller::Scrolling:
        m_tracking = false;
        if (previous == QScroller::Dragging) {
            m_dragging = false;
            if (m_pagingEnabled) {
                endDragWithPaging();
                return;
            }
            m_decelerating = true;
            notifyDidEndDragging(true);
            if (m_decelerating)
                notifyWillBeginDecelerating();
        } else {
            // Released without dragging while the content lay outside its range: the scroller
            // would leave it there, the phone brings it back.
            takeOverFromScroller();
            const QPointF target = clampToRange(m_offset, m_inset);
            if (target != m_offset)
                startMotion(Motion::Settle, target, settleSeconds, {});
        }
        break;
    case QScroller::Inactive:
        m_tracking = false;
        if (previous == QScroller::Dragging) {
            m_dragging = false;
            if (m_pagingEnabled) {
                endDragWithPaging();
                return;
            }
            notifyDidEndDragging(false);
        } else if (previous == QScroller::Scrolling) {
            m_decelerating = false;
            notifyDidEndDecelerating();
        }
        break;
    }
}

void ScrollView::endDragWithPaging()
{
    const QPointF target = pagingTarget();
    takeOverFromScroller();
    const bool moves = target != m_offset;
    notifyDidEndDragging(moves);
    if (!moves || m_scroller->state() != QScroller::Inactive)
        return;
    notifyWillBeginDecelerating();
    startMotion(Motion::Settle, target, settleSeconds, {});
}

// Pages are one viewport wide (and high). A flick moves at most one page from where the drag
// began; a slow release goes to the nearest page.
QPointF ScrollView::pagingTarget() const
{
    const QSizeF page = viewportSize();
    const QRectF range = offsetRange(m_inset);
    QPointF projected = m_offset;
    if (m_scroller->state() == QScroller::Scrolling)
        projected = m_scroller->finalPosition();
    auto axis = [](qreal start, qreal projectedPos, qreal pageLength, qreal lo, qreal hi) {
        if (pageLength <= 0 || hi <= lo)
            return qBound(lo, projectedPos, hi);
        const qreal startPage = std::round(start / pageLength);
        const qreal wanted = qBound(startPage - 1, std::round(projectedPos / pageLength), startPage + 1);
        return qBound(lo, wanted * pageLength, hi);
    };
    return QPointF(axis(m_dragStartOffset.x(), projected.x(), page.width(), range.left(), range.right()),
                   axis(m_dragStartOffset.y(), projected.y(), page.height(), range.top(), range.bottom()));
}

void ScrollView::updateScrollerProperties()
{
    QScrollerProperties p = m_scroller->scrollerProperties();
    // Presses reach the content at once (a cell highlights, a button arms); the scroller cancels
    // them when a drag starts.
    p.setScrollMetric(QScrollerProperties::MousePressEventDelay, 0.0);
    p.setScrollMetric(QScrollerProperties::OvershootDragResistanceFactor, 0.5);
    // A flick glides about two seconds at most, as on a phone (the default is twice that).
    p.setScrollMetric(QScrollerProperties::DecelerationFactor, 0.25);
    auto policy = [this](bool always) {
        if (!m_bounces)
            return QScrollerProperties::OvershootAlwaysOff;
        return always ? QScrollerProperties::OvershootAlwaysOn : QScrollerProperties::OvershootWhenScrollable;
    };
    p.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, QVariant::fromValue(policy(m_alwaysBounceVertical)));
    p.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                      QVariant::fromValue(policy(m_alwaysBounceHorizontal)));
    m_scroller->setScrollerProperties(p);
}

void ScrollView::resendPrepareIfActive()
{
    if (m_scroller->state() != QScroller::Inactive && !m_ignoreScroller)
        m_scroller->resendPrepareEvent();
}

void ScrollView::showIndicators()
{
    const QSizeF vs = viewportSize();
    const qreal contentHeight = m_contentSize.height() + m_inset.top + m_inset.bottom;
    const qreal contentWidth = m_contentSize.width() + m_inset.left + m_inset.right;
    m_verticalIndicator->setVisible(m_showsVertical && contentHeight > vs.height());
    m_horizontalIndicator->setVisible(m_showsHorizontal && contentWidth > vs.width());
    updateIndicators();
    if (m_verticalIndicator->isVisible() || m_horizontalIndicator->isVisible()) {
        m_verticalIndicator->raise();
        m_horizontalIndicator->raise();
        m_indicatorTimer->start();
    }
}

void ScrollView::updateIndicators()
{
    const QRect vp = viewport()->geometry();
    const int t = ScrollIndicator::thickness;
    if (m_verticalIndicator->isVisible()) {
        const QRect track(vp.right() - t - 2, vp.top() + 2, t, vp.height() - 4 - (m_horizontalIndicator->isVisible() ? t + 2 : 0));
        m_verticalIndicator->place(track, m_contentSize.height() + m_inset.top + m_inset.bottom, vp.height(),
                                   m_offset.y() + m_inset.top);
    }
    if (m_horizontalIndicator->isVisible()) {
        const QRect track(vp.left() + 2, vp.bottom() - t - 2, vp.width() - 4 - (m_verticalIndicator->isVisible() ? t + 2 : 0), t);
        m_horizontalIndicator->place(track, m_contentSize.width() + m_inset.left + m_inset.right, vp.width(),
                                     m_offset.x() + m_inset.left);
    }
}

bool ScrollView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ScrollPrepare:
    case QEvent::Scroll:
        return ScrollView::event(event);
    default:
        return QAbstractScrollArea::viewportEvent(event);
    }
}

bool ScrollView::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ScrollPrepare: {
        auto *se = static_cast<QScrollPrepareEvent *>(event);
        if (!m_scrollEnabled || m_destroying || !canBeginScrollAt(se->startPos())) {
            se->ignore();
            return true;
        }
        if (m_scroller->state() == QScroller::Inactive)
            m_pressTarget = viewport()->childAt(se->startPos().toPoint());
        se->setViewportSize(viewportSize());
        se->setContentPosRange(offsetRange(m_inset));
        se->setContentPos(m_offset);
        se->accept();
        return true;
    }
    case QEvent::Scroll: {
        if (m_ignoreScroller || m_destroying)
            return true;
        auto *se = static_cast<QScrollEvent *>(event);
        // Overshoot is part of the offset: pulled down past the top reads as a negative offset.
        applyOffset(se->contentPos() + se->overshootDistance());
        return true;
    }
    default:
        return QAbstractScrollArea::event(event);
    }
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    resendPrepareIfActive();
    rangeChanged(m_inset, 0);
    layoutContent();
    updateIndicators();
    // A resize still pending when a picture of the window is taken (a grab, a graphics effect's
    // picture of a fading overlay) reaches the viewport inside that picture, with the viewport's
    // updates off for the time of the event; Qt turns them on again afterwards without passing that
    // on. The rows, cells and headers just parented to the viewport took the off state from it and
    // would never paint (a list laid out while its tab was hidden stayed blank once shown): they
    // are given the state the viewport keeps.
    if (!viewport()->updatesEnabled() && !updatesHeldOff(viewport()))
        restoreUpdatesBelow(viewport());
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled || m_scroller->state() != QScroller::Inactive) {
        event->ignore();
        return;
    }
    const QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                        : QPointF(event->angleDelta()) / 2.0;
    const QPointF target = clampToRange(m_offset - delta, m_inset);
    if (target == m_offset) {
        event->ignore();
        return;
    }
    stopMotion();
    applyOffset(target);
    showIndicators();
    event->accept();
}

void ScrollView::notify(const std::function<void(ScrollViewDelegate *)> &tellDelegate,
                        const std::function<void()> &emitSignal)
{
    if (m_destroying)
        return;
    // The delegate may free this view; the signal goes out only if it still exists.
    QPointer<ScrollView> self(this);
    if (m_scrollDelegate)
        tellDelegate(m_scrollDelegate);
    if (self)
        emitSignal();
}

void ScrollView::notifyDidScroll()
{
    notify([this](ScrollViewDelegate *d) { d->scrollViewDidScroll(this); }, [this] { emit didScroll(); });
}

void ScrollView::notifyWillBeginDragging()
{
    notify([this](ScrollViewDelegate *d) { d->scrollViewWillBeginDragging(this); },
           [this] { emit willBeginDragging(); });
}

void ScrollView::notifyDidEndDragging(bool willDecelerate)
{
    notify([this, willDecelerate](ScrollViewDelegate *d) { d->scrollViewDidEndDragging(this, willDecelerate); },
           [this, willDecelerate] { emit didEndDragging(willDecelerate); });
}

void ScrollView::notifyWillBeginDecelerating()
{
    notify([this](ScrollViewDelegate *d) { d->scrollViewWillBeginDecelerating(this); },
           [this] { emit willBeginDecelerating(); });
}

void ScrollView::notifyDidEndDecelerating()
{
    notify([this](ScrollViewDelegate *d) { d->scrollViewDidEndDecelerating(this); },
           [this] { emit didEndDecelerating(); });
}

void ScrollView::notifyDidEndScrollingAnimation()
{
    notify([this](ScrollViewDelegate *d) { d->scrollViewDidEndScrollingAnimation(this); },
           [this] { emit didEndScrollingAnimation(); });
}

} // namespace ui
