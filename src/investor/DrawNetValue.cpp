/*
 * Turns a list of net values into plotted points once per list and paints the chart from those
 * stored points afterwards. calculationCoordinate finds the value range, derives the horizontal
 * and vertical steps from the drawing size and keeps one x/y record per point; the painting, the
 * labels and the dates read only that result. The stored points fit the drawing size of that
 * moment, so a new frame needs the list handed over again. The turned mode matters in two places:
 * setFrame swaps the drawing size and paintEvent turns the painter.
 */
#include "investor/DrawNetValue.h"

#include "core/CommonUtil.h"
#include "core/VeDateUtil.h"
#include "investor/InvestorPalette.h"
#include "platform/Fonts.h"
#include "platform/PaintedTexts.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

namespace {

constexpr double kValueFontSize = 9;
constexpr double kDateFontSize = 12;
constexpr int kGridDivisions = 16;
// Measuring and drawing share these flags; if they differed, a measured rectangle would no longer
// fit the text drawn in it.
constexpr int kChartTextFlags = Qt::AlignRight | Qt::TextSingleLine;

QSizeF measure(const QFont &font, const QString &text, const QSizeF &box)
{
    return QFontMetricsF(font).boundingRect(QRectF(QPointF(0, 0), box), kChartTextFlags, text).size();
}

// Right-aligned, cut at the tail when the rectangle is too narrow; made known to the readability
// check as the chart's own text.
void drawLabel(QPainter &painter, QWidget *chart, const QRectF &rect, const QString &text)
{
    // The half point of slack keeps a text from being cut when its own measured rectangle comes
    // out a fraction too narrow.
    const QString shown = QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, rect.width() + 0.5);
    ui::paintedtexts::drawText(painter, chart, rect, kChartTextFlags, shown);
}

} // namespace

DrawNetValue::DrawNetValue(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::colors::white);
    setPalette(pal);
    m_chartWidth = width();
    m_chartHeight = height();
}

// The turned state is read here, so setIsBig has to come first. Turned, a frame 320 wide and 568
// high gives a drawing width of 568 and a height of 320. Points already plotted are not rescaled.
void DrawNetValue::setFrame(const QRect &frame)
{
    setGeometry(frame);
    if (m_isBig) {
        m_chartWidth = frame.height();
        m_chartHeight = frame.width();
    } else {
        m_chartWidth = frame.width();
        m_chartHeight = frame.height();
    }
}

// Needs at least one point and no null entries; calculationCoordinate sees to both before it
// calls.
void DrawNetValue::getMaxAndMin(const QList<std::shared_ptr<NetValue>> &points)
{
    m_maxValue = points.first()->fundValue;
    m_minValue = m_maxValue;
    for (const auto &p : points) {
        m_maxValue = qMax(m_maxValue, p->fundValue);
        m_minValue = qMin(m_minValue, p->fundValue);
    }
    // Only the top is padded (by a tenth of the range, 0.005 for a flat line): the scale starts at
    // the lowest value, which lies on the x axis, over the dates.
    const float range = m_maxValue - m_minValue;
    // Either branch lifts the maximum above the minimum, so the vertical step does not become zero
    // for a flat line. Values from 1.00 to 1.20 give a scale from 1.00 to 1.22.
    if (range < 0.005f)
        m_maxValue += 0.005f;
    else
        m_maxValue += range / 10.0f;
}

void DrawNetValue::calculationCoordinate(const QList<std::shared_ptr<NetValue>> &source)
{
    m_coordinateArray.clear();
    // A hole in the list is no point: it is left out rather than read.
    QList<std::shared_ptr<NetValue>> points;
    points.reserve(source.size());
    for (const auto &p : source) {
        if (p)
            points.append(p);
    }
    // The maximum, the minimum and both steps keep the values of the former list here.
    if (points.isEmpty())
        return;
    getMaxAndMin(points);
    const qsizetype count = points.size();
    // Whole-number division gives whole-point steps, and one point has no gap to divide by. With a
    // width of 320 and a left margin of 30, eight points share 290 over 7 gaps: the step is 41 and
    // the last point lies at 317.
    m_spanX = count == 1 ? 0.0f : float((m_chartWidth - m_chartLeft) / int(count - 1));
    const int plot = m_chartHeight - m_chartBottom;
    // The vertical step is the value covered by one point of height: a range of 0.22 over 160
    // points gives 0.001375. A plot without height keeps the former step instead of dividing by
    // zero.
    if (plot >= 1)
        m_spanY = (m_maxValue - m_minValue) / float(plot);
    // The upper limit for y: the lowest value is drawn a tenth of a point above the x axis, not on
    // it.
    const float lowest = float(plot) - 0.1f;
    float x = float(m_chartLeft);
    for (const auto &p : points) {
        // A new record is made for each point, so the caller's records keep their values. In the
        // plotted record fundValue holds the y position, no longer the net value.
        auto plotted = std::make_shared<NetValue>();
        plotted->coordinateX = x;
        plotted->fundValue = qMin(CommonUtil::getCharPixelY(m_maxValue, m_spanY, p->fundValue), lowest);
        plotted->fundDate = p->fundDate;
        m_coordinateArray.append(std::move(plotted));
        x += m_spanX;
    }
    emit redrawRequested();
    update();
}

QStringList DrawNetValue::valueLabels() const
{
    QStringList labels;
    // Even quarters from the padded maximum down to the minimum: 1.22 and 1.00 give 1.220, 1.165,
    // 1.110, 1.055 and 1.000.
    for (int i = 0; i < 5; ++i)
        labels << QString::asprintf("%.3f", double(m_maxValue) - i * double(m_maxValue - m_minValue) * 0.25);
    return labels;
}

QRectF DrawNetValue::valueLabelRect(int index) const
{
    const QString text = valueLabels().value(index);
    const QSizeF size = measure(ui::systemFont(kValueFontSize), text, QSizeF(100, 2000));
    const int quarter = (m_chartHeight - m_chartBottom) / 4;
    // Each label is centred on its quarter line, except that the top one starts at 0 so that it is
    // not cut off, and the bottom one is raised 3 more points away from the date under the axis.
    double y = index * quarter - size.height() / 2;
    if (index == 0)
        y = 0;
    else if (index == 4)
        y -= 3;
    return QRectF(m_chartLeft - size.width() - 2, y, size.width(), size.height());
}

QString DrawNetValue::firstDate() const
{
    return m_coordinateArray.isEmpty() ? QString() : VeDateUtil::getTimeForMMDD(m_coordinateArray.first()->fundDate);
}

QString DrawNetValue::lastDate() const
{
    return m_coordinateArray.isEmpty() ? QString() : VeDateUtil::getTimeForMMDD(m_coordinateArray.last()->fundDate);
}

// The first date is centred under the y axis, whereas the last one ends flush with the chart's
// right edge.
QRectF DrawNetValue::firstDateRect() const
{
    const QSizeF size = measure(ui::systemFont(kDateFontSize), firstDate(), QSizeF(100, 2000));
    return QRectF(m_chartLeft - size.width() / 2, m_chartHeight - m_chartBottom, size.width(), size.height());
}

QRectF DrawNetValue::lastDateRect() const
{
    const QSizeF size = measure(ui::systemFont(kDateFontSize), lastDate(), QSizeF(100, 2000));
    return QRectF(m_chartWidth - size.width(), m_chartHeight - m_chartBottom, size.width(), size.height());
}

void DrawNetValue::drawBackgroundLine(QPainter &painter) const
{
    const double axisY = m_chartHeight - m_chartBottom;
    QPen pen(investor::colors::chartGrid, 0.4);
    // A flat cap ends each dash at its exact length; a square cap would lengthen it by the pen's
    // width and shrink the gaps.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(QLineF(m_chartLeft, 0, m_chartLeft, axisY));
    painter.drawLine(QLineF(m_chartLeft, axisY, m_chartWidth, axisY));
    // 2 points on, 2 off: a pen's dash pattern counts in line widths.
    pen.setDashPattern({2.0 / 0.4, 2.0 / 0.4});
    painter.setPen(pen);
    QList<QLineF> dashed;
    for (int k = 1; k < kGridDivisions; ++k) {
        const double y = axisY * k / kGridDivisions;
        dashed << QLineF(m_chartLeft, y, m_chartWidth, y);
    }
    for (int k = 1; k < kGridDivisions; ++k) {
        const double x = m_chartLeft + double(m_chartWidth - m_chartLeft) * k / kGridDivisions;
        dashed << QLineF(x, 0, x, axisY);
    }
    painter.drawLines(dashed);
}

void DrawNetValue::drawText(QPainter &painter) const
{
    if (m_coordinateArray.isEmpty())
        return;
    // The painting of the chart itself: the readability check knows its texts by their widget.
    auto *chart = const_cast<DrawNetValue *>(this);
    painter.setPen(investor::colors::chartLabel);
    painter.setFont(ui::systemFont(kValueFontSize));
    const QStringList labels = valueLabels();
    for (int i = 0; i < labels.size(); ++i)
        drawLabel(painter, chart, valueLabelRect(i), labels.at(i));
    painter.setFont(ui::systemFont(kDateFontSize));
    drawLabel(painter, chart, firstDateRect(), firstDate());
    // With one point both dates would be the same day, so it is written once.
    if (m_coordinateArray.size() >= 2)
        drawLabel(painter, chart, lastDateRect(), lastDate());
}

void DrawNetValue::drawLine(QPainter &painter) const
{
    if (m_coordinateArray.size() < 2)
        return;
    painter.setPen(QPen(investor::colors::chartLine, 0.8));
    QList<QLineF> segments;
    segments.reserve(m_coordinateArray.size());
    for (qsizetype i = 1; i < m_coordinateArray.size(); ++i) {
        const NetValue &from = *m_coordinateArray.at(i - 1);
        const NetValue &to = *m_coordinateArray.at(i);
        // These are positions, not net values: a segment is left out when its start lies left of
        // the y axis or above the top edge.
        if (from.coordinateX >= float(m_chartLeft) && from.fundValue >= 0)
            segments << QLineF(from.coordinateX, from.fundValue, to.coordinateX, to.fundValue);
    }
    painter.drawLines(segments);
}

void DrawNetValue::paint(QPainter &painter) const
{
    // The pens and fonts of the grid and labels end with the restore. The curve comes last and so
    // lies over the grid.
    painter.save();
    drawBackgroundLine(painter);
    drawText(painter);
    painter.restore();
    drawLine(painter);
}

void DrawNetValue::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_isBig) {
        // The content reads in landscape: its top edge along the window's right side.
        painter.translate(width(), 0);
        // After the move and the turn, chart point (x, y) lands at (width - y, x) in the widget.
        // In a 320 by 568 window the chart's origin is the top right corner, and its far corner
        // (568, 320) is the bottom left one.
        painter.rotate(90);
    }
    paint(painter);
}
