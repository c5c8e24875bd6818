/*
 * Places, masks, paints and animates a piece whose size, anchor, centre and transform are kept
 * apart from the widget's own geometry. The geometry setters store a value and end in
 * updatePlacement, which derives the widget's rectangle and mask from fullTransform; paintEvent
 * uses the same matrix, so what is drawn and what takes a press agree. The animations feed
 * in-between values to setCenter and setPieceTransform and so take the same path. The parent
 * widget's coordinates serve as the layer's.
 */
#include "text/LayerItem.h"

#include "platform/Animation.h"

#include <QPainter>
#include <QPaintEvent>
#include <QVariantAnimation>

#include <cmath>

namespace {

// How far the mask reaches past the shape, so that the border's edge is not cut.
constexpr double kPieceMaskPad = 1.5;

// Between two turns-and-scales by angle and scale (a straight blend of the matrices would shrink a
// half turn through nothing).
QTransform lerpTransform(const QTransform &a, const QTransform &b, double t)
{
    // Angle and scale are read from the x axis alone, so a mirror, a shear or a separate y scale
    // does not survive the blend. From no turn at scale 1 to a quarter turn at scale 2, t = 0.5
    // gives 45 degrees at 1.5.
    const double angleA = std::atan2(a.m12(), a.m11()), angleB = std::atan2(b.m12(), b.m11());
    const double scaleA = std::hypot(a.m11(), a.m12()), scaleB = std::hypot(b.m11(), b.m12());
    const double angle = angleA + (angleB - angleA) * t;
    const double scale = scaleA + (scaleB - scaleA) * t;
    QTransform out;
    out.rotateRadians(angle);
    out.scale(scale, scale);
    return out;
}

} // namespace

LayerItem::LayerItem(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

LayerItem::~LayerItem() = default;

// The anchor goes back to the middle, which is why the frame's centre can serve as m_center: a 100
// x 50 frame at (10, 20) gives (60, 45).
void LayerItem::setFrameRect(const QRectF &frame)
{
    m_bounds = frame.size();
    m_anchor = QPointF(0.5, 0.5);
    m_transform = QTransform();
    m_center = frame.center();
    boundsChanged();
    updatePlacement();
}

// The box around the turned shape: a 100 x 50 piece after a quarter turn gives 50 x 100.
QRectF LayerItem::frameRect() const { return layerPolygon().boundingRect(); }

void LayerItem::setBoundsSize(const QSizeF &size)
{
    if (size == m_bounds)
        return;
    m_bounds = size;
    boundsChanged();
    updatePlacement();
}

void LayerItem::setCenter(const QPointF &center)
{
    m_center = center;
    updatePlacement();
}

void LayerItem::setAnchorPointKeepingPosition(const QPointF &anchor)
{
    const QPointF local(anchor.x() * m_bounds.width(), anchor.y() * m_bounds.height());
    // Mapped while m_anchor is still the old one; after the assignment below the same call would
    // give another point and the piece would jump.
    m_center = mapToLayer(local);
    m_anchor = anchor;
    updatePlacement();
}

void LayerItem::setPieceTransform(const QTransform &transform)
{
    // Turn and scale only: a translation would move the piece off its centre.
    m_transform = QTransform(transform.m11(), transform.m12(), transform.m21(), transform.m22(), 0, 0);
    updatePlacement();
}

double LayerItem::overallScale() const { return std::hypot(m_transform.m11(), m_transform.m12()); }

double LayerItem::rotationAngle() const { return std::atan2(m_transform.m12(), m_transform.m11()); }

QTransform LayerItem::fullTransform() const
{
    const QPointF anchor(m_anchor.x() * m_bounds.width(), m_anchor.y() * m_bounds.height());
    // QTransform products apply from left to right: the anchor moves to the origin, the piece
    // turns and scales about it, and the anchor lands on m_center.
    return QTransform::fromTranslate(-anchor.x(), -anchor.y()) * m_transform
           * QTransform::fromTranslate(m_center.x(), m_center.y());
}

QPointF LayerItem::mapToLayer(const QPointF &local) const { return fullTransform().map(local); }

QPointF LayerItem::mapFromLayer(const QPointF &layer) const
{
    bool invertible = false;
    const QTransform inverse = fullTransform().inverted(&invertible);
    // A transform with scale 0 has no inverse and gives (0, 0).
    return invertible ? inverse.map(layer) : QPointF();
}

QPolygonF LayerItem::layerPolygon() const
{
    return fullTransform().map(QPolygonF(QRectF(QPointF(0, 0), m_bounds)));
}

void LayerItem::setBorder(double width, const QColor &color)
{
    if (width == m_borderWidth && color == m_borderColor)
        return;
    m_borderWidth = width;
    m_borderColor = color;
    update();
}

void LayerItem::updatePlacement()
{
    if (m_bounds.isEmpty()) {
        setGeometry(QRect(m_center.toPoint(), QSize(0, 0)));
        clearMask();
        return;
    }
    // The pad is in local units and grows with the transform, so it is divided by the scale: at
    // scale 2 it is 0.75, which is 1.5 in the layer. The floor of 0.01 prevents a division by
    // zero.
    const double pad = kPieceMaskPad / std::max(0.01, overallScale());
    const QPolygonF shape =
        fullTransform().map(QPolygonF(QRectF(QPointF(0, 0), m_bounds).adjusted(-pad, -pad, pad, pad)));
    const QRect box = shape.boundingRect().toAlignedRect();
    setGeometry(box);
    setMask(QRegion(shape.translated(-box.topLeft()).toPolygon(), Qt::WindingFill));
    update();
}

void LayerItem::paintEvent(QPaintEvent *)
{
    if (m_bounds.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Taking off the widget's position turns layer points into widget points. A paintContent must
    // leave this transform as it found it, since the border is drawn with it afterwards.
    p.setTransform(fullTransform() * QTransform::fromTranslate(-x(), -y()));
    paintContent(p);
    if (m_borderWidth > 0 && m_borderColor.alpha() > 0) {
        // As the phone draws a layer's border: inside the bounds, turned and scaled with them.
        const double half = m_borderWidth / 2;
        p.setPen(QPen(m_borderColor, m_borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(QPointF(0, 0), m_bounds).adjusted(half, half, -half, -half));
    }
}

void LayerItem::animateCenter(const QPointF &to, double seconds, bool easeOut)
{
    if (m_centerAnimation)
        m_centerAnimation->stop();
    if (!ui::animationsEnabled() || seconds <= 0) {
        setCenter(to);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(m_center);
    animation->setEndValue(to);
    animation->setDuration(int(std::lround(seconds * 1000)));
    animation->setEasingCurve(easeOut ? QEasingCurve::OutQuad : QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setCenter(value.toPointF()); });
    // The animation deletes itself once stopped, which clears the QPointer; isAnimating relies on
    // that.
    m_centerAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void LayerItem::animateTransform(const QTransform &to, double seconds)
{
    if (m_transformAnimation)
        m_transformAnimation->stop();
    if (!ui::animationsEnabled() || seconds <= 0) {
        setPieceTransform(to);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    // Progress runs from 0 to 1 because QVariantAnimation has no built-in interpolation for
    // QTransform; lerpTransform blends from the transform held at the start.
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(int(std::lround(seconds * 1000)));
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    const QTransform from = m_transform;
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, from, to](const QVariant &value) { setPieceTransform(lerpTransform(from, to, value.toDouble())); });
    m_transformAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

bool LayerItem::isAnimating() const { return m_centerAnimation || m_transformAnimation; }

LayerImageItem::LayerImageItem(const QPixmap &picture, QWidget *parent) : LayerItem(parent), m_picture(picture)
{
}

void LayerImageItem::paintContent(QPainter &painter)
{
    if (m_picture.isNull())
        return;
    // Pixels divided by the device ratio: 200 x 100 at ratio 2 is 100 x 50, which in bounds of 120
    // x 60 starts at (10, 5). The source rectangle below stays in pixels.
    const QSizeF size = m_picture.deviceIndependentSize();
    const QSizeF bounds = boundsSize();
    painter.drawPixmap(QRectF(QPointF((bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2), size),
                       m_picture, QRectF(m_picture.rect()));
}
