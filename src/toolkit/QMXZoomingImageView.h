#pragma once

#include <QImage>
#include <QPointF>
#include <QTimer>
#include <QWidget>

// A picture that fits the view and can be zoomed: a double click zooms in on the point clicked
// (and back out), the wheel with Ctrl (or a pinch-like wheel) zooms by steps, a drag pans a zoomed
// picture. A spinner in the middle shows a picture still on its way.
class QMXZoomingImageView : public QWidget {
    Q_OBJECT
public:
    static constexpr double MaximumZoom = 3.0;
    static constexpr double DoubleClickZoom = 2.0;

    explicit QMXZoomingImageView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    // 1 = the whole picture fits the view.
    double zoomScale() const { return m_zoom; }
    void setZoomScale(double zoom, QPointF anchor = QPointF(-1, -1));
    // The picture's rectangle in the view.
    QRectF imageRect() const;

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_spinner.isActive(); }


protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF fittedRect() const;
    void clampOffset();

    QImage m_image;
    double m_zoom = 1.0;
    QPointF m_offset; // of the zoomed picture's centre from the view's centre
    QPointF m_pressPos;
    QPointF m_pressOffset;
    bool m_dragging = false;
    QTimer m_spinner;
    int m_spinnerStep = 0;
};
