/*
 * Collects free-hand strokes and paints them from two sources: an image holding the finished
 * strokes and, on top of it, the stroke still being drawn. The mouse handlers feed beginStroke,
 * moveStroke and endStroke; ending a stroke draws it into the image, while undo, clear or a resize
 * redraws the image from the stroke list. m_current points into that list, so it has to be reset
 * before its stroke is removed.
 */
#include "platform/DrawingView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>

#include <algorithm>

namespace ui {

namespace {

QPointF midpoint(QPointF a, QPointF b) { return (a + b) / 2; }

} // namespace

// One point gives a path with nothing to draw, two a straight line. With three points A, B, C it
// runs straight to the middle of AB, curves with B as control point to the middle of BC, then goes
// straight to C, so neighbouring pieces meet without a corner.
QPainterPath DrawingTool::path() const
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    const size_t n = points.size();
    if (n == 2) {
        path.lineTo(points[1]);
    } else if (n > 2) {
        path.lineTo(midpoint(points[0], points[1]));
        for (size_t i = 1; i + 1 < n; ++i)
            path.quadTo(points[i], midpoint(points[i], points[i + 1]));
        path.lineTo(points.back());
    }
    return path;
}

QRectF DrawingTool::bounds() const
{
    if (points.empty())
        return {};
    qreal left = points.front().x(), right = left, top = points.front().y(), bottom = top;
    for (const QPointF &p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    // Half the pen lies on each side of the path, and one more pixel covers the antialiased edge:
    // a width of 4 pads by 3.
    const qreal pad = lineWidth / 2 + 1;
    return QRectF(left, top, right - left, bottom - top).adjusted(-pad, -pad, pad, pad);
}

DrawingView::DrawingView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setGeometry(frame);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

DrawingView::~DrawingView() = default;

const DrawingTool *DrawingView::stroke(int index) const
{
    if (index < 0 || index >= int(m_strokes.size()))
        return nullptr;
    return m_strokes[size_t(index)].get();
}

void DrawingView::undoLatestStroke()
{
    if (m_strokes.empty())
        return;
    // Measured before the stroke is freed, because the repaint needs the area it covered.
    const QRectF gone = m_strokes.back()->bounds();
    if (m_current == m_strokes.back().get())
        m_current = nullptr;
    m_strokes.pop_back();
    rebuildCache();
    update(gone.toAlignedRect());
    emit strokesChanged();
}

void DrawingView::clear()
{
    m_current = nullptr;
    m_strokes.clear();
    rebuildCache();
    update();
    emit strokesChanged();
}

qreal DrawingView::density() const
{
    const QScreen *s = screen();
    return s ? std::max<qreal>(1.0, s->devicePixelRatio()) : 1.0;
}

void DrawingView::rebuildCache()
{
    const qreal ratio = density();
    const QSize pixels = size() * ratio;
    // The image is reallocated just when size or density changed: a 100 x 50 view at density 2
    // needs 200 x 100 pixels.
    if (m_cache.size() != pixels || m_cache.devicePixelRatio() != ratio) {
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_cache.setDevicePixelRatio(ratio);
    }
    m_cache.fill(Qt::transparent);
    QPainter p(&m_cache);
    p.setRenderHint(QPainter::Antialiasing);
    for (const auto &tool : m_strokes)
        if (tool.get() != m_current)
            drawStroke(p, *tool);
}

void DrawingView::drawStroke(QPainter &p, const DrawingTool &tool) const
{
    if (tool.points.empty())
        return;
    if (tool.points.size() == 1) { // a touch without a move leaves a dot
        p.setPen(Qt::NoPen);
        p.setBrush(tool.lineColor);
        const qreal r = tool.lineWidth / 2;
        p.drawEllipse(tool.points.front(), r, r);
        return;
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(tool.lineColor, tool.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tool.path());
}

void DrawingView::commitCurrent()
{
    if (!m_current)
        return;
    // Without an image to draw into, the rebuild draws this stroke too, provided m_current is
    // cleared first, since rebuildCache leaves m_current out.
    if (m_cache.isNull()) {
        m_current = nullptr;
        rebuildCache();
        return;
    }
    QPainter p(&m_cache);
    p.setRenderHint(QPainter::Antialiasing);
    drawStroke(p, *m_current);
    m_current = nullptr;
}

void DrawingView::beginStroke(QPointF at)
{
    // A stroke left without a release is finished here, or it would be missing from the image once
    // m_current moves on.
    commitCurrent();
    auto tool = std::make_unique<DrawingTool>();
    tool->lineColor = m_lineColor;
    tool->lineWidth = m_lineWidth;
    DrawingTool *raw = tool.get();
    m_strokes.push_back(std::move(tool));
    m_current = raw;
    // The hook runs while the stroke has no points, so a colour or width it sets applies from the
    // first dot.
    if (m_willBegin)
        m_willBegin(this, raw);
    if (m_current != raw) // the delegate undid or cleared it
        return;
    raw->points.push_back(at);
    update(raw->bounds().toAlignedRect());
    emit strokesChanged();
}

void DrawingView::moveStroke(QPointF to)
{
    if (!m_current)
        return;
    auto &points = m_current->points;
    if (!points.empty() && points.back() == to)
        return;
    points.push_back(to);
    // Only the tail changes: the curve between the last three points.
    DrawingTool tail;
    tail.lineWidth = m_current->lineWidth;
    // A new point D after A, B, C turns the old straight end at C into a curve, which stays within
    // the box of B, C and D.
    const size_t from = points.size() > 3 ? points.size() - 3 : 0;
    tail.points.assign(points.begin() + qsizetype(from), points.end());
    update(tail.bounds().toAlignedRect());
}

void DrawingView::endStroke(QPointF at)
{
    if (!m_current)
        return;
    moveStroke(at);
    commitCurrent();
}

void DrawingView::paintEvent(QPaintEvent *event)
{
    // Catches a density change, such as a move to another screen, that came without a resize.
    if (m_cache.size() != size() * density())
        rebuildCache();
    QPainter p(this);
    p.setClipRegion(event->region());
    p.drawImage(QPointF(0, 0), m_cache);
    if (m_current) {
        p.setRenderHint(QPainter::Antialiasing);
        drawStroke(p, *m_current);
    }
}

void DrawingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuildCache();
}

void DrawingView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    beginStroke(event->position());
    event->accept();
}

void DrawingView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        moveStroke(event->position());
    event->accept();
}

void DrawingView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A release far outside (a recognizer took the press away) ends the stroke where it was.
    const QPointF at = rect().adjusted(-1000, -1000, 1000, 1000).contains(event->position().toPoint())
                           ? event->position()
                           : (m_current && !m_current->points.empty() ? m_current->points.back() : event->position());
    // A press cancelled by Gestures.cpp is released at -100000, beyond the 1000 pixel margin;
    // passing the last point again makes moveStroke ignore it as a duplicate.
    endStroke(at);
    event->accept();
}

} // namespace ui
