#pragma once

// The sound-wave scale under the floor selector: a wave that reaches one floor step past the
// issue's last floor (muted beyond it), a tick labelled "1" and one every five floors.
//
// Floors 1 to 5 are spread 18.75 points apart over the first 80 points; from floor 5 on each floor
// takes 15 points, so the labelled ticks stand 75 points apart. The three class operations map
// floors and positions without an instance; they compute in single precision, as the layout of the
// stored positions always has.
#include <QPointF>
#include <QWidget>

class StockTalkScaleView : public QWidget {
    Q_OBJECT
public:
    static constexpr int TileWidth = 320;
    static constexpr int LabelFontSize = 12;

    explicit StockTalkScaleView(QWidget *parent = nullptr);

    // The scale's width for that many floors: 410 up to 24 floors, then 75 points for every five
    // floors of count + (count mod 20), plus 35.
    static double getWidthByCount(qint64 count);
    // The floor at a position (only x counts); 0 at or left of x = 3.
    static qint64 getFloorByPoint(QPointF point);
    // The position of a floor, y always 0.
    static QPointF getPointByFloor(qint64 floor);
    // The number of labelled ticks after the "1": 5 at least.
    static qint64 tickCount(qint64 count);

    qint64 maxCount() const { return m_maxCount; }
    // Takes the count; the owner asks for the new layout with setNeedsDisplay.
    void setMaxCount(qint64 count) { m_maxCount = count; }
    // Sizes the enclosing scroll view's content and the scale itself for the count, then repaints.
    void setNeedsDisplay();

    // The whole drawing, also used by the benchmark: the wave tiles, the muted rest and the ticks.
    void drawScale(QPainter &p) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_maxCount = 0;
};
