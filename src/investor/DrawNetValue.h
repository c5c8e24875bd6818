#pragma once

#include "investor/InvestorRecords.h"

#include <QList>
#include <QWidget>

#include <memory>

class QPainter;

// A fund's net value over time: a line on a dashed grid, five value labels on the left, the first
// and the last day under the axis. The owner hands it points sorted oldest first
// (calculationCoordinate); the chart keeps the plotted points (x and y in view points) until the
// next list.
//
// Full screen the chart is turned a quarter: the owner sets isBig and then gives it the whole
// window; the chart swaps its drawing width and height and turns its painter, so its content reads
// in landscape inside the upright window.
class DrawNetValue : public QWidget {
    Q_OBJECT
public:
    explicit DrawNetValue(QWidget *parent = nullptr);

    // The frame, then the drawing size read from it (swapped while big), in whole points.
    void setFrame(const QRect &frame);
    bool isBig() const { return m_isBig; }
    void setIsBig(bool big) { m_isBig = big; }

    // The plotted points of `points` (oldest first). An empty list clears them without a redraw.
    void calculationCoordinate(const QList<std::shared_ptr<NetValue>> &points);

    const QList<std::shared_ptr<NetValue>> &coordinateArray() const { return m_coordinateArray; }
    int chartWidth() const { return m_chartWidth; }
    int chartHeight() const { return m_chartHeight; }
    int chartLeft() const { return m_chartLeft; }
    int chartBottom() const { return m_chartBottom; }
    float maxValue() const { return m_maxValue; }
    float minValue() const { return m_minValue; }
    float spanX() const { return m_spanX; }
    float spanY() const { return m_spanY; }

    // The five value labels, top first ("%.3f").
    QStringList valueLabels() const;
    // Where a value label (0 top to 4 bottom) and the date labels (first, last) are drawn.
    QRectF valueLabelRect(int index) const;
    QRectF firstDateRect() const;
    QRectF lastDateRect() const;

    // One drawing pass in chart coordinates (the caller turns the painter while big).
    void paint(QPainter &painter) const;

signals:
    // The chart asked to be drawn again (a new list of points).
    void redrawRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void getMaxAndMin(const QList<std::shared_ptr<NetValue>> &points);
    void drawBackgroundLine(QPainter &painter) const;
    void drawText(QPainter &painter) const;
    void drawLine(QPainter &painter) const;
    QString firstDate() const;
    QString lastDate() const;

    QList<std::shared_ptr<NetValue>> m_coordinateArray;
    int m_chartHeight = 0;
    int m_chartWidth = 0;
    int m_chartLeft = 30;
    int m_chartBottom = 20;
    float m_maxValue = 0;
    float m_minValue = 0;
    float m_spanX = 0;
    float m_spanY = 0;
    bool m_isBig = false;
};
