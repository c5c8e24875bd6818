#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// One free-hand stroke of a DrawingView: its points, colour and width. The view owns it; a
// delegate may keep the pointer as the stroke's name for as long as the stroke is in the view.
struct DrawingTool {
    QColor lineColor;
    double lineWidth = 2.0;
    std::vector<QPointF> points;
    // The smoothed path through the points (quadratic curves through the midpoints).
    QPainterPath path() const;
    // The area the stroke covers, its width included.
    QRectF bounds() const;
};

// A transparent view the finger draws on: every press starts a stroke in the current line colour
// and width, every move extends it with a smooth curve, and the strokes stay in the order drawn.
// undoLatestStroke takes the newest one away. Finished strokes are kept in a picture at the
// screen's density, so a move repaints only the new piece of line however many strokes there are.
class DrawingView : public QWidget {
    Q_OBJECT
public:
    explicit DrawingView(const QRect &frame, QWidget *parent = nullptr);
    ~DrawingView() override;

    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color) { m_lineColor = color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }

    // Told when a stroke begins, with the new stroke (before its first point is drawn).
    using WillBeginDraw = std::function<void(DrawingView *view, DrawingTool *tool)>;
    void setWillBeginDrawUsingTool(WillBeginDraw hook) { m_willBegin = std::move(hook); }

    int strokeCount() const { return int(m_strokes.size()); }
    const DrawingTool *stroke(int index) const;
    bool canUndo() const { return !m_strokes.empty(); }
    // Removes the newest stroke; nothing without strokes.
    void undoLatestStroke();
    void clear();

    // The finger, fed directly (the mouse handlers use these): positions in the view.
    void beginStroke(QPointF at);
    void moveStroke(QPointF to);
    void endStroke(QPointF at);

signals:
    void strokesChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void drawStroke(QPainter &p, const DrawingTool &tool) const;
    // Redraws every finished stroke into the kept picture.
    void rebuildCache();
    void commitCurrent();
    qreal density() const;

    QColor m_lineColor = Qt::white;
    double m_lineWidth = 2.0;
    std::vector<std::unique_ptr<DrawingTool>> m_strokes;
    DrawingTool *m_current = nullptr; // the stroke under the finger (the last of m_strokes)
    QImage m_cache;                   // every stroke but m_current
    WillBeginDraw m_willBegin;
};

} // namespace ui
