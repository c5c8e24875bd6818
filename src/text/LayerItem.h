#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QPolygonF>
#include <QSizeF>
#include <QTransform>
#include <QWidget>

class QVariantAnimation;

// A piece of the picture editor's layer (a stamp or a speech bubble) that can be moved, turned and
// resized. Its geometry is kept the way the phone keeps a view's layer: an untransformed size
// (`boundsSize`), the anchor point inside it (fractions, the middle by default), the position of
// the anchor in the layer (`center`) and a transform of turn and scale around the anchor. The
// widget covers the box around the turned shape and is masked to the shape itself, so a press
// beside a turned piece reaches what lies below; the piece paints its content through the
// transform (paintContent, in untransformed coordinates).
class LayerItem : public QWidget {
    Q_OBJECT
public:
    explicit LayerItem(QWidget *parent = nullptr);
    ~LayerItem() override;

    // The untransformed frame (as with no transform): size and position together.
    void setFrameRect(const QRectF &frame);
    QRectF frameRect() const;

    QSizeF boundsSize() const { return m_bounds; }
    void setBoundsSize(const QSizeF &size);
    QPointF center() const { return m_center; }
    void setCenter(const QPointF &center);
    QPointF anchorPoint() const { return m_anchor; }
    // Moves the anchor and the centre together, so that the piece stays where it is.
    void setAnchorPointKeepingPosition(const QPointF &anchor);
    QTransform pieceTransform() const { return m_transform; }
    void setPieceTransform(const QTransform &transform);
    // The present scale (of the x axis) and turn (radians, clockwise) of the transform.
    double overallScale() const;
    double rotationAngle() const;

    // Points of the piece (untransformed) in the layer and back.
    QPointF mapToLayer(const QPointF &local) const;
    QPointF mapFromLayer(const QPointF &layer) const;
    // The turned shape in the layer.
    QPolygonF layerPolygon() const;

    // The border drawn around the shape (width 0: none).
    void setBorder(double width, const QColor &color);
    double borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }

    // Animated moves (at once while animations are off); a new one replaces the running one.
    void animateCenter(const QPointF &to, double seconds, bool easeOut);
    void animateTransform(const QTransform &to, double seconds);
    bool isAnimating() const;

protected:
    // Paints the content in untransformed coordinates (0, 0, boundsSize).
    virtual void paintContent(QPainter &painter) = 0;
    // The untransformed size changed (bubbles lay out their text here).
    virtual void boundsChanged() {}
    void paintEvent(QPaintEvent *event) override;
    // Places the widget and its mask after a change of the geometry.
    void updatePlacement();

private:
    QTransform fullTransform() const; // local -> layer
    QSizeF m_bounds;
    QPointF m_center;
    QPointF m_anchor{0.5, 0.5};
    QTransform m_transform;
    double m_borderWidth = 0;
    QColor m_borderColor = Qt::transparent;
    QPointer<QVariantAnimation> m_centerAnimation;
    QPointer<QVariantAnimation> m_transformAnimation;
};

// A stamp: its picture centred in the piece, at the picture's own size.
class LayerImageItem : public LayerItem {
    Q_OBJECT
public:
    explicit LayerImageItem(const QPixmap &picture, QWidget *parent = nullptr);
    QPixmap image() const { return m_picture; }

protected:
    void paintContent(QPainter &painter) override;

private:
    QPixmap m_picture;
};
