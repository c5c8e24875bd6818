#pragma once

// A paint device that records what a painter draws instead of rasterising it: lines, texts, filled
// and stroked paths and ellipses, each with the pen or brush in force and mapped through the
// painter's transform to device coordinates. A chart test draws on it and reads back the calls.
// Header-only.
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QTransform>

#include <memory>

namespace qmxtest {

struct RecordedLine {
    QLineF line; // device coordinates
    QColor colour;
    double width = 0;
    bool dashed = false;
    QList<qreal> dashes; // in line widths, as the pen has them
};

struct RecordedText {
    QString text;
    QPointF baseline; // device coordinates
    int pixelSize = 0;
    QColor colour;
};

struct RecordedShape {
    QPainterPath path; // device coordinates
    QColor fill;       // a solid fill's colour; invalid when nothing was filled in one colour
    bool gradient = false; // filled with a gradient
    QColor stroke;     // invalid when nothing was stroked
    double strokeWidth = 0;
};

class RecordingPaintEngine : public QPaintEngine {
public:
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
        if (state.state() & DirtyFont)
            m_font = state.font();
    }

    void drawLines(const QLineF *lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            this->lines << RecordedLine{m_transform.map(lines[i]), m_pen.color(), m_pen.widthF(),
                                        m_pen.style() != Qt::SolidLine, m_pen.dashPattern()};
    }
    void drawLines(const QLine *lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QLineF l(lines[i]);
            drawLines(&l, 1);
        }
    }
    void drawPath(const QPainterPath &path) override
    {
        RecordedShape s;
        s.path = m_transform.map(path);
        if (m_brush.style() == Qt::SolidPattern)
            s.fill = m_brush.color();
        else if (m_brush.style() != Qt::NoBrush)
            s.gradient = true;
        if (m_pen.style() != Qt::NoPen) {
            s.stroke = m_pen.color();
            s.strokeWidth = m_pen.widthF();
        }
        shapes << s;
    }
    void drawEllipse(const QRectF &rect) override
    {
        QPainterPath p;
        p.addEllipse(rect);
        drawPath(p);
    }
    void drawEllipse(const QRect &rect) override { drawEllipse(QRectF(rect)); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        QPainterPath p;
        p.addPolygon(QPolygonF(QList<QPointF>(points, points + count)));
        p.closeSubpath();
        drawPath(p);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QPainterPath p;
            p.addRect(rects[i]);
            drawPath(p);
        }
    }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        texts << RecordedText{item.text(), m_transform.map(p), item.font().pixelSize(), m_pen.color()};
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}

    QList<RecordedLine> lines;
    QList<RecordedText> texts;
    QList<RecordedShape> shapes;

private:
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    QFont m_font;
};

// A device of `size` points at 72 dots per inch, whose engine keeps the calls.
class RecordingPaintDevice : public QPaintDevice {
public:
    explicit RecordingPaintDevice(QSize size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    RecordingPaintEngine &engine() const { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 720;
        case PdmHeightMM: return m_size.height() * 254 / 720;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 72;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QSize m_size;
    mutable RecordingPaintEngine m_engine;
};

} // namespace qmxtest
