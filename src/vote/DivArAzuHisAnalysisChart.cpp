/*
 * Paints a line chart of daily percentages in layers: light grid, darker grid, axes, labels, then
 * the red line and its dots, so the data lies on top. The grid steps and pointOf() take their
 * scale from the same two helpers, which keeps points and grid lines aligned at any size. The list
 * is borrowed and read again at each paint, so it must outlive the chart or be reset with
 * setData(). The setters only store their values; whoever changes the data has to request the
 * repaint.
 */
#include "vote/DivArAzuHisAnalysisChart.h"

#include "platform/Fonts.h"
#include "platform/Palette.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr float kLeft = 30;
constexpr float kTop = 20;
constexpr float kRightMargin = 20;
constexpr float kAxisGap = 24; // the x axis lies this far above the bottom
constexpr int kRows = 20;

float columnWidth(int columns, const QSizeF &size)
{
    // 50 is the left margin of 30 plus 20 on the right: a width of 320 leaves 270, or 13.5 for
    // each of 20 columns. The column count must not be 0; columns() and pointOf() put 20 in its
    // place.
    return (float(size.width()) - 50.0f) / float(columns);
}

float rowHeight(const QSizeF &size)
{
    // 44 is the top margin of 20 plus the 24 below the x axis; a height of 244 gives rows of 10.
    return (float(size.height()) - 44.0f) / float(kRows);
}

QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level), 1.0f);
}

} // namespace

DivArAzuHisAnalysisChart::DivArAzuHisAnalysisChart(QWidget *parent) : QWidget(parent) {}

int DivArAzuHisAnalysisChart::rateValue(const QString &upRate)
{
    bool ok = false;
    const double value = upRate.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e9)
        return 0;
    return int(value); // the digits after the point are dropped
}

// One percentage point is a fifth of a row. In a frame of 320 by 244 with 10 records, index 3 and
// value 63 give x = 30 + 3 * 27 = 111 and y = 220 - 63 * 2 = 94. The last record lies one column
// short of the grid's right edge, since indices start on the y axis.
QPointF DivArAzuHisAnalysisChart::pointOf(int index, int count, int value, const QSizeF &size)
{
    const float c = columnWidth(count > 0 ? count : 20, size);
    const float r = rowHeight(size);
    const float x = kLeft + float(index) * c;
    const float y = (float(size.height()) - kAxisGap) - float(value) * (r * float(kRows) / 100.0f);
    return {x, y};
}

void DivArAzuHisAnalysisChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    drawChart(p, QSizeF(size()));
}

void DivArAzuHisAnalysisChart::drawChart(QPainter &p, const QSizeF &size) const
{
    const float h = float(size.height());
    const float w = float(size.width());
    drawSmallGrid(p, size);
    drawBigGrid(p, size);
    // Both axes are given from the arrow tip to their common origin, because drawAxis() puts the
    // head on its first point.
    drawAxis(p, QPointF(kLeft, 10), QPointF(kLeft, h - kAxisGap), Up);
    drawAxis(p, QPointF(w - 10, h - kAxisGap), QPointF(kLeft, h - kAxisGap), Right);
    drawText(p, size);
    if (count() > 0) {
        drawWaveLine(p, size);
        for (int i = 0; i < count(); ++i)
            drawCircle(p, size, i, Qt::red);
    }
}

void DivArAzuHisAnalysisChart::drawSmallGrid(QPainter &p, const QSizeF &size) const
{
    const int n = columns();
    const float c = columnWidth(n, size);
    const float r = rowHeight(size);
    const float bottom = float(size.height()) - kAxisGap;
    p.setPen(QPen(grey(kSmallGridGrey), 0.5));
    // n columns need n + 1 lines, the last one closing the grid on the right.
    for (int i = 0; i <= n; ++i)
        p.drawLine(QPointF(kLeft + float(i) * c, kTop), QPointF(kLeft + float(i) * c, bottom));
    for (int j = 0; j <= kRows; ++j)
        p.drawLine(QPointF(kLeft, bottom - float(j) * r), QPointF(kLeft + float(n) * c, bottom - float(j) * r));
}

void DivArAzuHisAnalysisChart::drawBigGrid(QPainter &p, const QSizeF &size) const
{
    const int n = columns();
    const float c = columnWidth(n, size);
    const float r = rowHeight(size);
    const float bottom = float(size.height()) - kAxisGap;
    p.setPen(QPen(grey(kBigGridGrey), 0.5));
    // Each fourth column line is drawn again in darker grey: 0, 4 and 8 for 10 columns, so the
    // right edge keeps its light line unless the count is a multiple of 4.
    for (int i = 0; i <= n; i += 4)
        p.drawLine(QPointF(kLeft + float(i) * c, kTop), QPointF(kLeft + float(i) * c, bottom));
    for (int j = 0; j <= kRows; ++j)
        p.drawLine(QPointF(kLeft, bottom - float(j) * r), QPointF(kLeft + float(n) * c, bottom - float(j) * r));
}

void DivArAzuHisAnalysisChart::drawAxis(QPainter &p, const QPointF &from, const QPointF &to, int towardTo) const
{
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(from, to);
    // The head sits on the open end: the top of the y axis, the right end of the x axis.
    drawTriangle(p, from, towardTo);
}

void DivArAzuHisAnalysisChart::drawTriangle(QPainter &p, const QPointF &apex, int towardTo) const
{
    QPainterPath head;
    const float x = float(apex.x());
    const float y = float(apex.y());
    if (towardTo == Up) {
        head.moveTo(x, y);
        // Both slanted sides come out 6 long, and the base just under 6.
        head.lineTo(x - kHeadHalfWidth, y + kHeadLength);
        head.lineTo(x + kHeadHalfWidth, y + kHeadLength);
    } else if (towardTo == Right) {
        head.moveTo(x, y);
        head.lineTo(x - kHeadLength, y - kHeadHalfWidth);
        head.lineTo(x - kHeadLength, y + kHeadHalfWidth);
    } else {
        // A direction other than Up or Right draws no head, and the axis line stays plain.
        return;
    }
    head.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    p.drawPath(head);
    p.setBrush(Qt::NoBrush);
}

void DivArAzuHisAnalysisChart::drawText(QPainter &p, const QSizeF &size) const
{
    const float w = float(size.width());
    const float h = float(size.height());
    const float r = rowHeight(size);
    const QFont font = ui::systemFont(14);
    p.setFont(font);
    p.setPen(Qt::black);
    const Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    // Twenty rows above the x axis is the grid's top line, so this label starts at y = 20 whatever
    // the height.
    p.drawText(QRectF(2, (h - kAxisGap) - 20.0f * r, 60, 21), align, QStringLiteral("100%"));
    // Starting 10 above the x axis, the 21-high box is roughly centred on it.
    p.drawText(QRectF(2, h - 34, 30, 21), align, QStringLiteral("0%"));
    p.drawText(QRectF(kLeft, h - kAxisGap, (w - 40) / 2, 21), align, m_startDate);
    // The end date is measured first so that its box can end at w - 10, where the x axis ends,
    // though the text itself is left-aligned. The width is capped at 300.
    const QRectF fitted = QFontMetricsF(font).boundingRect(QRectF(0, 0, 300, 21), align, m_endDate);
    const qreal endWidth = std::min<qreal>(300, fitted.width());
    p.drawText(QRectF(w - 10 - endWidth, h - kAxisGap, endWidth, 21), align, m_endDate);
}

void DivArAzuHisAnalysisChart::drawWaveLine(QPainter &p, const QSizeF &size) const
{
    const int n = count();
    if (n == 0)
        return;
    QPolygonF line;
    for (int i = 0; i < n; ++i)
        line << pointOf(i, n, rateValue(m_data->at(i).upRate), size);
    p.setPen(QPen(Qt::red, 1));
    p.setBrush(Qt::NoBrush);
    // A single record gives no segment to draw; only its dot from drawCircle() shows then.
    p.drawPolyline(line);
}

void DivArAzuHisAnalysisChart::drawCircle(QPainter &p, const QSizeF &size, int index, const QColor &color) const
{
    // Besides a wrong index this catches a missing list, for which count() is 0, before m_data is
    // read.
    if (index < 0 || index >= count())
        return;
    const QPointF at = pointOf(index, count(), rateValue(m_data->at(index).upRate), size);
    p.setPen(QPen(color, 1));
    p.setBrush(color);
    // The 4 by 4 box is offset by 2 each way, which centres the dot on the line's point.
    p.drawEllipse(QRectF(at.x() - 2, at.y() - 2, 4, 4));
    p.setBrush(Qt::NoBrush);
}
