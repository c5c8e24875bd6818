/*
 * Places a panel with an arrow beside an anchor view, draws it and keeps a content view inside it.
 * presentPopoverFromView() stores the anchor and presents over its window; layoutOverlay() maps
 * the anchor into the parent, lets placeFor() settle the side, the panel rectangle and the arrow
 * tip, and then positions the content. paintEvent() draws from those same values. A single static
 * pointer remembers the popover on show, so that presenting another can dismiss it.
 */
#include "toolkit/QMXPopover.h"

#include "platform/Animation.h"
#include "platform/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// Returned by reference so that callers can assign to it. The QPointer turns null by itself if the
// popover is destroyed.
QPointer<QMXPopover> &visibleOne()
{
    static QPointer<QMXPopover> popover;
    return popover;
}

QColor tintColor(int tint)
{
    switch (tint) {
    case QMXPopover::TintGray:
        return ui::colors::popoverTintGray;
    case QMXPopover::TintGreen:
        return ui::colors::popoverTintGreen;
    case QMXPopover::TintRed:
        return ui::colors::popoverTintRed;
    case QMXPopover::TintBlue:
        return ui::colors::popoverTintBlue;
    case QMXPopover::TintBlack:
    default:
        return ui::colors::popoverTintBlack;
    }
}

} // namespace

QMXPopover::QMXPopover(QWidget *contentView, QMXPopoverDelegate *delegate)
    : OverlayLayer(nullptr), m_content(contentView), m_delegate(delegate)
{
    setDimmed(false);
    setOutsideTouch(OutsideTouch::PressDismisses);
    setAfterDismissal(AfterDismissal::Detach);
    setTransitionSeconds(FadeSeconds);
    if (m_content)
        m_content->setParent(this);
}

QMXPopover::~QMXPopover()
{
    // Cleared by hand because the QPointer would reset only later, in the base class destructor.
    if (visibleOne() == this)
        visibleOne() = nullptr;
    // The content belongs to whoever created it: it leaves with us only as far as our parentage.
    if (m_content && m_content->parentWidget() == this) {
        // A widget deletes its remaining children, so the content has to be detached before the
        // base destructor runs.
        m_content->hide();
        m_content->setParent(nullptr);
    }
}

QMXPopover *QMXPopover::visiblePopover()
{
    // overlayDismissed() leaves the static pointer as it is, so a popover that is no longer
    // presented may still be stored here; isPresented() sorts that out.
    QMXPopover *p = visibleOne();
    return p && p->isPresented() ? p : nullptr;
}

void QMXPopover::setArrowDirection(int directions)
{
    // Bits outside the four directions are dropped. If none remains, placeFor() falls back to
    // ArrowUp.
    m_allowedArrows = directions & ArrowAny;
}

void QMXPopover::setTint(int tint)
{
    m_tint = tint;
    update();
}

void QMXPopover::setBorder(bool border)
{
    m_border = border;
    update();
}

void QMXPopover::setContentSize(const QSize &size)
{
    // Negative sizes become 0. The size covers the whole panel, arrow included.
    m_contentSize = size.expandedTo(QSize(0, 0));
    if (isPresented())
        layoutOverlay();
}

void QMXPopover::layoutOverlay()
{
    if (!m_anchor || !parentWidget())
        return;
    // mapTo() needs the parent to be an ancestor of the anchor, which holds for the anchor's own
    // window. The content comes after placeFor(), as it depends on the panel rectangle and arrow
    // side set there.
    placeFor(QRect(m_anchor->mapTo(parentWidget(), QPoint(0, 0)), m_anchor->size()), parentWidget()->size());
    layoutContent();
    update();
}

QRect QMXPopover::bodyRectInPanel() const
{
    const int w = m_contentSize.width();
    const int h = m_contentSize.height();
    QRect body(0, 0, w, h);
    switch (m_arrow) {
    case ArrowUp:
        body.setTop(ArrowLength);
        break;
    case ArrowDown:
        // QRect's bottom is the last row inside it, hence the - 1: the body ends up exactly
        // ArrowLength lower in height than the panel.
        body.setBottom(h - 1 - ArrowLength);
        break;
    case ArrowLeft:
        body.setLeft(ArrowLength);
        break;
    case ArrowRight:
    default:
        body.setRight(w - 1 - ArrowLength);
        break;
    }
    return body;
}

QRect QMXPopover::contentRectInPanel() const
{
    // On a small panel the insets can exceed the body; the size then stops at 0 instead of turning
    // negative.
    QRect content = bodyRectInPanel().adjusted(ContentInsetX, ContentInsetY, -ContentInsetX, -ContentInsetY);
    if (content.width() < 0)
        content.setWidth(0);
    if (content.height() < 0)
        content.setHeight(0);
    return content;
}

QPoint QMXPopover::contentOrigin() const
{
    // Relative to the panel's top left corner. An origin set to (0, 0) counts as set, unlike one
    // that was reset.
    return m_contentOrigin ? *m_contentOrigin : contentRectInPanel().topLeft();
}

void QMXPopover::setContentOrigin(const QPoint &origin)
{
    m_contentOrigin = origin;
    layoutContent();
    update();
}

void QMXPopover::resetContentOrigin()
{
    m_contentOrigin.reset();
    layoutContent();
    update();
}

void QMXPopover::placeFor(const QRect &anchor, const QSize &host)
{
    const int w = m_contentSize.width();
    const int h = m_contentSize.height();
    struct Side {
        ArrowDirection arrow;
        int room;
        int need;
    };
    // The order is the order of preference, since the first allowed side with enough room wins. An
    // arrow pointing up means the panel lies below the anchor.
    const Side sides[] = {
        {ArrowUp, host.height() - (anchor.y() + anchor.height()) - ScreenMargin, h},
        {ArrowDown, anchor.y() - ScreenMargin, h},
        {ArrowLeft, host.width() - (anchor.x() + anchor.width()) - ScreenMargin, w},
        {ArrowRight, anchor.x() - ScreenMargin, w},
    };
    const Side *chosen = nullptr;
    for (const Side &s : sides) {
        if ((m_allowedArrows & s.arrow) && s.room >= s.need) {
            chosen = &s;
            break;
        }
    }
    // When no side fits, the one that falls short least is taken: room 120 for 200 (-80) beats
    // room 90 for 200 (-110). A tie keeps the earlier side.
    if (!chosen) {
        for (const Side &s : sides) {
            if ((m_allowedArrows & s.arrow) && (!chosen || s.room - s.need > chosen->room - chosen->need))
                chosen = &s;
        }
    }
    m_arrow = chosen ? chosen->arrow : ArrowUp;

    // Along the edge the panel centres on the anchor but stays inside the window; the arrow slides
    // to keep pointing at the anchor, never into the rounded corners.
    auto along = [](int centre, int length, int extent) {
        // A panel 200 long centred on 380 in a window of 400 would start at 280; the next step
        // pulls it back to 200 less ScreenMargin. The lower limit comes last, so a panel too long
        // for the window keeps its start visible.
        int start = centre - length / 2;
        start = qMin(start, extent - length - ScreenMargin);
        return qMax(start, ScreenMargin);
    };
    auto clampTip = [](int tip, int start, int length) {
        // On a panel too short to hold the arrow between its corners lo exceeds hi, which qBound()
        // does not accept, so the tip goes to the middle.
        const int lo = start + CornerRadius + ArrowBase / 2;
        const int hi = start + length - CornerRadius - ArrowBase / 2;
        return lo > hi ? start + length / 2 : qBound(lo, tip, hi);
    };
    const int cx = anchor.x() + anchor.width() / 2;
    const int cy = anchor.y() + anchor.height() / 2;
    switch (m_arrow) {
    case ArrowUp: {
        const int x = along(cx, w, host.width());
        m_panelRect = QRect(x, anchor.y() + anchor.height(), w, h);
        m_tip = QPoint(clampTip(cx, x, w), m_panelRect.y());
        break;
    }
    case ArrowDown: {
        const int x = along(cx, w, host.width());
        m_panelRect = QRect(x, anchor.y() - h, w, h);
        m_tip = QPoint(clampTip(cx, x, w), anchor.y());
        break;
    }
    case ArrowLeft: {
        const int y = along(cy, h, host.height());
        m_panelRect = QRect(anchor.x() + anchor.width(), y, w, h);
        m_tip = QPoint(m_panelRect.x(), clampTip(cy, y, h));
        break;
    }
    case ArrowRight:
    default: {
        const int y = along(cy, h, host.height());
        m_panelRect = QRect(anchor.x() - w, y, w, h);
        m_tip = QPoint(anchor.x(), clampTip(cy, y, h));
        break;
    }
    }
}

QRect QMXPopover::contentRectInWindow() const
{
    // An origin set by the owner moves the content within the panel's body, never past it: the
    // rows stay on the panel (and so inside the window), where the panel is drawn and touched.
    QRect content(m_panelRect.topLeft() + contentOrigin(), contentRectInPanel().size());
    const QRect body = bodyRectInPanel().translated(m_panelRect.topLeft());
    // For a body from 10 to 109, content 80 wide may start anywhere from 10 to 30. For content 120
    // wide the upper limit would be -10, so the qMax() lifts it to 10 and pins the content to the
    // body's left edge.
    content.moveLeft(qBound(body.left(), content.left(), qMax(body.left(), body.right() + 1 - content.width())));
    content.moveTop(qBound(body.top(), content.top(), qMax(body.top(), body.bottom() + 1 - content.height())));
    return content;
}

void QMXPopover::layoutContent()
{
    if (!m_content)
        return;
    m_content->setGeometry(contentRectInWindow());
    // Needed because setParent() hides a widget.
    m_content->show();
}

void QMXPopover::presentPopoverFromView(QWidget *anchor)
{
    if (!anchor)
        return;
    QWidget *host = anchor->window();
    // The popover cannot be anchored to itself or to a view inside it.
    if (host == this || isAncestorOf(anchor))
        return;
    // The delegate hears of the change while the other popover is still up and may dismiss or
    // delete it; the QPointer and the second check allow for both.
    if (QPointer<QMXPopover> other = visiblePopover(); other && other != this) {
        if (m_delegate)
            m_delegate->presentedNewPopover(this, other);
        if (other && other->isPopoverVisible())
            other->dismissPopoverAnimated(true);
    }
    // Stored before presenting, because layoutOverlay() does nothing without an anchor.
    m_anchor = anchor;
    // The popover owns what it holds: content that was taken out of it (a screen making it its
    // own child) would be drawn on that screen instead, and stay there once the panel closed.
    if (m_content && m_content->parentWidget() != this)
        m_content->setParent(this);
    presentOver(host);
    visibleOne() = this;
}

void QMXPopover::prepareShowing() { ui::setAlpha(this, 0.0); }
void QMXPopover::animateShowing() { ui::setAlpha(this, 1.0); }
void QMXPopover::animateHiding() { ui::setAlpha(this, 0.0); }

void QMXPopover::dismissPopoverAnimated(bool animated)
{
    if (!isPresented())
        return;
    // Cleared before the fade starts, so visiblePopover() no longer answers this popover while it
    // is on its way out.
    if (visibleOne() == this)
        visibleOne() = nullptr;
    dismiss(animated);
}

void QMXPopover::overlayDismissed()
{
    // Dropped before the delegate is told, so a delegate that presents the popover again from the
    // callback keeps its new anchor.
    m_anchor = nullptr;
    if (m_delegate)
        m_delegate->popoverControllerDidDismissPopover(this);
}

void QMXPopover::paintEvent(QPaintEvent *)
{
    if (m_panelRect.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel(m_panelRect);
    QRectF body = panel;
    const qreal half = ArrowBase / 2.0;
    QPolygonF arrow;
    switch (m_arrow) {
    case ArrowUp:
        // The arrow's base reaches 1 point into the body, so the two shapes overlap and join
        // without a gap.
        body.setTop(panel.top() + ArrowLength);
        arrow << QPointF(m_tip.x() - half, body.top() + 1) << QPointF(m_tip) << QPointF(m_tip.x() + half, body.top() + 1);
        break;
    case ArrowDown:
        body.setBottom(panel.bottom() - ArrowLength);
        arrow << QPointF(m_tip.x() - half, body.bottom() - 1) << QPointF(m_tip) << QPointF(m_tip.x() + half, body.bottom() - 1);
        break;
    case ArrowLeft:
        body.setLeft(panel.left() + ArrowLength);
        arrow << QPointF(body.left() + 1, m_tip.y() - half) << QPointF(m_tip) << QPointF(body.left() + 1, m_tip.y() + half);
        break;
    case ArrowRight:
    default:
        body.setRight(panel.right() - ArrowLength);
        arrow << QPointF(body.right() - 1, m_tip.y() - half) << QPointF(m_tip) << QPointF(body.right() - 1, m_tip.y() + half);
        break;
    }
    QPainterPath shape;
    // The half point inset centres the 1 point outline on whole pixels, which keeps the straight
    // edges sharp.
    shape.addRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius, CornerRadius);
    QPainterPath tip;
    tip.addPolygon(arrow);
    tip.closeSubpath();
    // Joined into one path, so the outline runs around the arrow without a line across its base.
    shape = shape.united(tip);

    const QColor base = tintColor(m_tint);
    QLinearGradient fill(panel.topLeft(), panel.bottomLeft());
    fill.setColorAt(0, base.lighter(150));
    // The highlight fades out over the top 44 points: at a height of 220 the stop is 0.2. Panels
    // lower than 44 are held at 1.0, the largest position a gradient accepts.
    fill.setColorAt(qMin(1.0, 44.0 / qMax(1.0, panel.height())), base);
    fill.setColorAt(1, base);
    p.fillPath(shape, fill);
    p.setPen(QPen(base.darker(180), 1));
    p.drawPath(shape);

    if (m_border) {
        // Child widgets paint over their parent, so the frame is drawn just outside the content,
        // where it stays visible.
        const QRect inner = contentRectInWindow();
        p.setPen(QPen(ui::colors::popoverContentBorder, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(inner).adjusted(-1.5, -1.5, 1.5, 1.5), 3, 3);
    }
}
