/*
 * Paints a picture from two values: a zoom factor relative to the fitted size, and the offset of
 * the picture's centre from the view's centre. Wheel and double click go through setZoomScale,
 * while a drag writes the offset directly. Both then call clampOffset, as does a resize, so the
 * picture cannot be pulled further than its overhang. The spinner runs on its own timer and is
 * independent of the picture.
 */
#include "toolkit/QMXZoomingImageView.h"

#include "platform/Palette.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

QMXZoomingImageView::QMXZoomingImageView(QWidget *parent) : QWidget(parent)
{
    // Twelve steps of 80 ms turn the spinner once in 0.96 s.
    m_spinner.setInterval(80);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        m_spinnerStep = (m_spinnerStep + 1) % 12;
        update();
    });
}

void QMXZoomingImageView::setImage(const QImage &image)
{
    m_image = image;
    m_zoom = 1.0;
    m_offset = {};
    update();
}

QRectF QMXZoomingImageView::fittedRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return {};
    QSizeF s = m_image.deviceIndependentSize();
    // Small pictures are enlarged too. A 400 x 200 picture in a 200 x 200 view becomes 200 x 100,
    // placed at (0, 50).
    s.scale(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

QRectF QMXZoomingImageView::imageRect() const
{
    const QRectF fit = fittedRect();
    if (fit.isEmpty())
        return fit;
    const QSizeF s = fit.size() * m_zoom;
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + m_offset;
    return QRectF(centre - QPointF(s.width() / 2, s.height() / 2), s);
}

void QMXZoomingImageView::clampOffset()
{
    const QSizeF s = fittedRect().size() * m_zoom;
    // Half the overhang is the furthest the centre may move. A picture no wider than the view
    // gives 0, which centres it again after zooming out; the lower bound of 0 also keeps the clamp
    // range valid.
    const double maxX = std::max(0.0, (s.width() - width()) / 2);
    const double maxY = std::max(0.0, (s.height() - height()) / 2);
    m_offset.setX(std::clamp(m_offset.x(), -maxX, maxX));
    m_offset.setY(std::clamp(m_offset.y(), -maxY, maxY));
}

void QMXZoomingImageView::setZoomScale(double zoom, QPointF anchor)
{
    zoom = std::clamp(zoom, 1.0, MaximumZoom);
    // A negative x, as in the default argument, stands for the view's centre.
    if (anchor.x() < 0)
        anchor = QPointF(width() / 2.0, height() / 2.0);
    // Keep the picture point under the anchor where it is.
    const QPointF centre = QPointF(width() / 2.0, height() / 2.0) + m_offset;
    // m_zoom is at least 1, so the division is defined. In a view 200 wide, going from 1 to 2 at x
    // = 150 moves the centre from 100 to 150 + (100 - 150) * 2 = 50, an offset of -50.
    const double factor = zoom / m_zoom;
    const QPointF newCentre = anchor + (centre - anchor) * factor;
    m_zoom = zoom;
    m_offset = newCentre - QPointF(width() / 2.0, height() / 2.0);
    clampOffset();
    update();
}

void QMXZoomingImageView::startAnimating()
{
    m_spinner.start();
    update();
}

void QMXZoomingImageView::stopAnimating()
{
    m_spinner.stop();
    // The timer no longer triggers repaints, so this one wipes the last spinner frame.
    update();
}

void QMXZoomingImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_image.isNull())
        p.drawImage(imageRect(), m_image);
    if (m_spinner.isActive()) {
        p.translate(width() / 2.0, height() / 2.0);
        for (int i = 0; i < 12; ++i) {
            QColor c = ui::colors::activityIndicatorOnDark;
            // Opacity runs from 0.2 at spoke m_spinnerStep up to 1.0 at the spoke just before it,
            // so the bright end moves round as the step grows. Adding 12 keeps the remainder from
            // going negative.
            c.setAlphaF(0.2 + 0.8 * (((i - m_spinnerStep + 12) % 12) / 11.0));
            p.setPen(QPen(c, 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0, -6), QPointF(0, -11));
            p.rotate(30);
        }
    }
}

void QMXZoomingImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_zoom > 1.0)
        setZoomScale(1.0);
    else
        setZoomScale(DoubleClickZoom, event->position());
    event->accept();
}

void QMXZoomingImageView::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position();
    m_pressOffset = m_offset;
    m_dragging = m_zoom > 1.0;
    // A picture that is not zoomed leaves the drag to the browser (swiping between photos).
    event->setAccepted(m_dragging);
}

void QMXZoomingImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    // Measured from the press, not from the last move: after a drag beyond the limit, the picture
    // stays put until the pointer has come back as far.
    m_offset = m_pressOffset + (event->position() - m_pressPos);
    clampOffset();
    update();
}

void QMXZoomingImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        event->ignore();
        return;
    }
    m_dragging = false;
}

void QMXZoomingImageView::wheelEvent(QWheelEvent *event)
{
    // Qt reports 120 units for a usual wheel notch. One notch up multiplies the zoom by 1.25, and
    // finer wheels give fractions of a step.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        event->ignore();
        return;
    }
    setZoomScale(m_zoom * std::pow(1.25, steps), event->position());
    event->accept();
}

void QMXZoomingImageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The offset is in view pixels and survives the resize, but the overhang it was limited by has
    // changed.
    clampOffset();
}
