#include "platform/OverlayLayer.h"

#include "platform/Animation.h"
#include "platform/KeyWindow.h"

#include <QMouseEvent>

namespace ui {

namespace {

const QColor DimColor(0, 0, 0, 102);

} // namespace

OverlayLayer::OverlayLayer(QWidget *host) : QWidget(host), m_host(host)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_dim = new QWidget(this);
    m_dim->setAutoFillBackground(true);
    QPalette pal = m_dim->palette();
    pal.setColor(QPalette::Window, DimColor);
    m_dim->setPalette(pal);
    QWidget::hide();
}

OverlayLayer::~OverlayLayer() = default;

void OverlayLayer::setDimmed(bool dimmed)
{
    m_dimmed = dimmed;
    m_dim->setVisible(dimmed);
}

void OverlayLayer::present() { presentOver(m_host); }

void OverlayLayer::presentOver(QWidget *view)
{
    const bool wasPresented = isPresented();
    if (m_dismissing) {
        // Back on the way out: the hiding animation's end is no longer ours.
        ++m_generation;
        m_dismissing = false;
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Laid out while not yet presented, the content waits where the showing animation starts.
    m_showing = wasPresented;
    coverWithOverlay(this, view);
    layoutOverlay();
    m_showing = true;
    if (wasPresented)
        return;
    prepareShowing();
    animate(m_transitionSeconds, [this] { animateShowing(); });
}

void OverlayLayer::prepareShowing()
{
    if (m_dimmed)
        setAlpha(m_dim, 0.0);
}

void OverlayLayer::animateShowing()
{
    if (m_dimmed)
        setAlpha(m_dim, 1.0);
}

void OverlayLayer::animateHiding()
{
    if (m_dimmed)
        setAlpha(m_dim, 0.0);
}

bool OverlayLayer::animatesDismissal(bool animated) const
{
    return animated && isVisible() && animationsEnabled();
}

void OverlayLayer::dismiss(bool animated)
{
    if (m_dismissing)
        return;
    m_dismissing = true;
    // Touches during the hiding animation must not reach the content again.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    if (!animatesDismissal(animated)) {
        finishDismissal();
        return;
    }
    const int generation = m_generation;
    animate(m_transitionSeconds, [this] { animateHiding(); },
            [self = QPointer<OverlayLayer>(this), generation](bool) {
                // A presentation that came in the meantime keeps the layer.
                if (self && self->m_dismissing && self->m_generation == generation)
                    self->finishDismissal();
            });
}

void OverlayLayer::finishDismissal()
{
    m_showing = false;
    removeAllAnimations(this);
    QWidget::hide();
    setAlpha(this, 1.0);
    if (m_afterDismissal == AfterDismissal::Detach && parentWidget())
        setParent(nullptr);
    // The callbacks may delete the layer; m_dismissing stays set while they run, so a dismissal
    // asked for from inside them is this one.
    QPointer<OverlayLayer> self(this);
    overlayDismissed();
    if (!self)
        return;
    emit dismissalFinished();
    if (!self)
        return;
    if (m_afterDismissal == AfterDismissal::Delete) {
        deleteLater();
        return;
    }
    if (m_showing)
        return; // presented again from a callback
    m_dismissing = false;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void OverlayLayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_dim->setGeometry(rect());
    layoutOverlay();
}

void OverlayLayer::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    m_pressedOutside = !contentRect().contains(event->position().toPoint());
    if (m_pressedOutside && m_outsideTouch == OutsideTouch::PressDismisses)
        tappedOutside();
}

void OverlayLayer::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool outside = !contentRect().contains(event->position().toPoint());
    const bool tapped = m_pressedOutside && outside;
    m_pressedOutside = false;
    if (tapped && m_outsideTouch == OutsideTouch::TapDismisses)
        tappedOutside();
}

} // namespace ui
