/*
 * Holds picture pieces that are turned, scaled, dragged and reset by touch. addPiece() attaches
 * the recognizers to a piece, and their targets pass each change to the piece methods, which apply
 * it as a small step on top of the piece's current transform or centre. For that, the progress of
 * a gesture is zeroed or remembered after every step. A border shows while a piece is handled and
 * goes when the gesture ends; swipes and taps on the empty layer go to the delegate.
 */
#include "text/DragPhotoView.h"

#include "platform/EditMenu.h"
#include "platform/Gestures.h"
#include "platform/Palette.h"
#include "platform/View.h"
#include "text/LayerItem.h"

#include <algorithm>
#include <cmath>

namespace {

// The platform's duration of an animation that names none.
constexpr double kDragDefaultAnimationSeconds = 0.25;

} // namespace

DragPhotoView::DragPhotoView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::ClickFocus); // it takes the focus for the reset menu
    // Swipes and taps on the layer itself; a touch on a piece is the piece's.
    const auto onLayerOnly = [this](QWidget *hit, QPoint) { return hit == this; };
    for (auto direction : {ui::SwipeGestureRecognizer::Up, ui::SwipeGestureRecognizer::Down,
                           ui::SwipeGestureRecognizer::Left, ui::SwipeGestureRecognizer::Right}) {
        auto *swipe = new ui::SwipeGestureRecognizer(this);
        swipe->setDirection(direction);
        swipe->setShouldReceiveTouch(onLayerOnly);
        swipe->setTarget([this](ui::GestureRecognizer &) { touchedBackground(); });
        swipe->addTo(this);
    }
    auto *tap = new ui::TapGestureRecognizer(this);
    tap->setShouldReceiveTouch(onLayerOnly);
    tap->setTarget([this](ui::GestureRecognizer &) { touchedBackground(); });
    tap->addTo(this);
}

DragPhotoView::~DragPhotoView() = default;

void DragPhotoView::touchedBackground()
{
    if (m_delegate)
        m_delegate->dragViewBackgroundTouched();
}

LayerImageItem *DragPhotoView::pieceView() const { return m_pieceView.data(); }

LayerItem *DragPhotoView::resetPiece() const { return m_resetPiece.data(); }

void DragPhotoView::setDragUIImageView(LayerImageItem *stamp)
{
    if (!stamp)
        return;
    m_pieceView = stamp;
    addPiece(stamp);
}

void DragPhotoView::setDragUIView(LayerItem *piece)
{
    if (piece)
        addPiece(piece);
}

void DragPhotoView::addPiece(LayerItem *piece)
{
    // Reparenting comes first: it hands the piece to the layer, makes the centre count in layer
    // coordinates and hides the widget, which is why show() follows. Call this once for a piece,
    // as each call attaches another set of recognizers.
    piece->setParent(this);
    piece->setCenter(QPointF(width() / 2.0, height() / 2.0));
    piece->show();
    piece->raise();

    const auto inLayer = [this, piece](QPointF inPiece) { return inPiece + QPointF(piece->pos()); };

    auto *rotation = new ui::RotationGestureRecognizer;
    rotation->addTo(piece);
    rotation->setTarget([this, piece, rotation, inLayer](ui::GestureRecognizer &r) {
        using S = ui::GestureRecognizer::State;
        if (r.state() == S::Began)
            pieceRotationBegan(piece, inLayer(rotation->locationOfTouches()));
        if (r.state() == S::Began || r.state() == S::Changed) {
            pieceRotated(piece, rotation->rotation());
            // Back to zero, so that the next report holds only the turn since this one; otherwise
            // reports of 0.1 and then 0.25 would add up to 0.35.
            rotation->setRotation(0);
        } else {
            pieceGestureEnded(piece);
        }
    });

    auto *pinch = new ui::PinchGestureRecognizer;
    pinch->addTo(piece);
    pinch->setTarget([this, piece, pinch, inLayer](ui::GestureRecognizer &r) {
        using S = ui::GestureRecognizer::State;
        if (r.state() == S::Began) {
            // The middle between two fingers, (20, 30) for (10, 20) and (30, 40); with one finger,
            // or a null place for the second, the first one's place.
            const QPointF at = pinch->pinchTouches() >= 2 && !pinch->locationOfTouch(1).isNull()
                                   ? (pinch->locationOfTouch(0) + pinch->locationOfTouch(1)) / 2
                                   : pinch->locationOfTouch(0);
            piecePinchBegan(piece, inLayer(at), pinch->scale());
        }
        if (r.state() == S::Began || r.state() == S::Changed)
            piecePinched(piece, pinch->scale());
        else
            pieceGestureEnded(piece);
    });

    auto *pan = new ui::PanGestureRecognizer;
    pan->setMaximumNumberOfTouches(2);
    pan->addTo(piece);
    pan->setTarget([this, piece, pan](ui::GestureRecognizer &r) {
        using S = ui::GestureRecognizer::State;
        if (r.state() == S::Began || r.state() == S::Changed) {
            piecePanned(piece, QPointF(pan->translationInView(this)));
            pan->setTranslation(QPoint(), this);
        } else if (r.state() == S::Ended) {
            // Only a finished pan glides on; one that stops otherwise just loses its border.
            piecePanEnded(piece, pan->velocityInView(this));
        } else {
            pieceGestureEnded(piece);
        }
    });

    auto *longPress = new ui::LongPressGestureRecognizer;
    longPress->addTo(piece);
    longPress->setTarget([this, piece, longPress](ui::GestureRecognizer &r) {
        if (r.state() == ui::GestureRecognizer::State::Began)
            pieceLongPressed(piece, QPointF(longPress->locationInView(this)));
    });

    auto *tap = new ui::TapGestureRecognizer;
    tap->addTo(piece);
    tap->setTarget([this, piece](ui::GestureRecognizer &) { pieceGestureEnded(piece); });

    // Every recognizer of the piece (a bubble's double tap too) acts together with the others.
    std::vector<ui::GestureRecognizer *> together;
    // Comes after the recognizers above are attached, since it gathers what the piece has by now.
    for (ui::GestureRecognizer *g : piece->findChildren<ui::GestureRecognizer *>(Qt::FindDirectChildrenOnly))
        together.push_back(g);
    ui::GestureRecognizer::recognizeTogether(together);
}

void DragPhotoView::pieceRotationBegan(LayerItem *piece, QPointF at)
{
    if (!piece)
        return;
    const QSizeF size = piece->boundsSize();
    // The anchor is a fraction of the size, so an empty piece keeps its old one instead of
    // dividing by zero. A touch at (25, 25) in a piece of 100 x 50 gives (0.25, 0.5), and the
    // piece then turns about the fingers.
    if (!size.isEmpty()) {
        const QPointF local = piece->mapFromLayer(at);
        piece->setAnchorPointKeepingPosition(QPointF(local.x() / size.width(), local.y() / size.height()));
    }
    piece->setBorder(BorderWidth, ui::colors::paintHandledBorder);
}

void DragPhotoView::pieceRotated(LayerItem *piece, double radians)
{
    if (!piece)
        return;
    piece->setBorder(BorderWidth, ui::colors::paintHandledBorder);
    QTransform t = piece->pieceTransform();
    t.rotateRadians(radians);
    piece->setPieceTransform(t);
}

void DragPhotoView::piecePinchBegan(LayerItem *piece, QPointF at, double gestureScale)
{
    pieceRotationBegan(piece, at); // the same anchoring and border
    // With the starting scale remembered, the first piecePinched() comes to a step of 1 and does
    // not make the piece jump.
    m_lastScale = gestureScale;
}

double DragPhotoView::pinchStep(double current, double lastScale, double gestureScale)
{
    // The step is 1 plus the difference of the scales, not their ratio: from 2.0 to 2.2 it is 1.2.
    // The limits are divided by the current scale, so that current times step stays between the
    // minimum and the maximum; at the maximum the step cannot exceed 1. A current scale of 0 or
    // less counts as 1.
    const double c = current > 0 ? current : 1;
    const double step = 1 - (lastScale - gestureScale);
    return std::clamp(step, MinPieceScale / c, MaxPieceScale / c);
}

void DragPhotoView::piecePinched(LayerItem *piece, double gestureScale)
{
    if (!piece)
        return;
    piece->setBorder(BorderWidth, ui::colors::paintHandledBorder);
    const double step = pinchStep(piece->overallScale(), m_lastScale, gestureScale);
    QTransform t = piece->pieceTransform();
    t.scale(step, step);
    piece->setPieceTransform(t);
    m_lastScale = gestureScale;
}

void DragPhotoView::piecePanned(LayerItem *piece, QPointF translation)
{
    if (!piece)
        return;
    piece->setBorder(BorderWidth, ui::colors::paintHandledBorder);
    QPointer<LayerItem> guard(piece);
    if (m_delegate)
        m_delegate->dragViewSubTouched(ui::tag(piece));
    if (!guard) // the delegate may have removed it
        return;
    piece->setCenter(piece->center() + translation);
}

DragPhotoView::Glide DragPhotoView::glideFor(QPointF center, QPointF velocity, QSizeF size)
{
    // The faster the release, the farther and longer the glide: (300, 400) has a length of 500, so
    // f is 0.25, the centre goes on by (75, 100) and takes 0.5 seconds. Clamping holds the centre
    // inside the layer, though the piece's edges may stand out, and does not shorten the time.
    const float m = std::hypot(float(velocity.x()), float(velocity.y()));
    const double f = double(m) / 200.0 * 0.1;
    QPointF to = center + velocity * f;
    to.setX(std::clamp(to.x(), 0.0, std::max(0.0, size.width())));
    to.setY(std::clamp(to.y(), 0.0, std::max(0.0, size.height())));
    return {to, 2 * f};
}

void DragPhotoView::piecePanEnded(LayerItem *piece, QPointF velocity)
{
    if (!piece)
        return;
    const Glide glide = glideFor(piece->center(), velocity, size());
    piece->setBorder(0, ui::colors::clear);
    piece->animateCenter(glide.to, glide.seconds, true);
}

void DragPhotoView::pieceGestureEnded(LayerItem *piece)
{
    if (piece)
        piece->setBorder(0, ui::colors::clear);
}

void DragPhotoView::pieceLongPressed(LayerItem *piece, QPointF at)
{
    if (!piece)
        return;
    // Kept for the menu's action, which runs later and gets no piece handed over.
    m_resetPiece = piece;
    setFocus(Qt::OtherFocusReason);
    ui::EditMenu::showAt(this, at.toPoint(), {{ResetTitle, [this] { resetPieceTransform(); }}});
}

void DragPhotoView::resetPieceTransform()
{
    LayerItem *piece = m_resetPiece.data();
    if (!piece)
        return;
    // Anchored at its middle again, the piece straightens about its own centre. The identity
    // undoes turn and scale only; the place it was dragged to stays.
    piece->setAnchorPointKeepingPosition(QPointF(0.5, 0.5));
    piece->animateTransform(QTransform(), kDragDefaultAnimationSeconds);
}
