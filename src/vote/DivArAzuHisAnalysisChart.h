#pragma once

// The bullish-sentiment line of past market-vote days: for each day the share of rise votes, on a
// fixed scale from 0% (the x axis) to 100% (the top grid line), over a light grid of one column a
// day (20 when there are none) and 20 rows of 5 points, with two arrowed axes, the scale's end
// labels and the first and last dates under the x axis. Everything is computed from the frame and
// the list at each paint; nothing is cached. Values outside 0 to 100 are drawn outside the grid.
#include "vote/DivarazuRecords.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

class QPainter;

class DivArAzuHisAnalysisChart : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSmallGridGrey = 0.92;
    static constexpr double kBigGridGrey = 0.75;
    static constexpr float kHeadHalfWidth = 2.9986205f;
    static constexpr float kHeadLength = 5.196949f;
    enum Direction { Right = 1, Up = 2 };

    explicit DivArAzuHisAnalysisChart(QWidget *parent = nullptr);

    // The records (the page's list; the chart reads it when it draws).
    void setData(const QList<OutlineComponent> *data) { m_data = data; }
    const QList<OutlineComponent> *data() const { return m_data; }
    void setStartDate(const QString &date) { m_startDate = date; }
    void setEndDate(const QString &date) { m_endDate = date; }
    QString startDate() const { return m_startDate; }
    QString endDate() const { return m_endDate; }

    // Draws the whole chart for a frame of `size` (the paint event's work; a test draws on its own
    // device).
    void drawChart(QPainter &p, const QSizeF &size) const;

    // A rate's value: the integer part of the text ("63.9" is 63); no number gives 0.
    static int rateValue(const QString &upRate);
    // Where record `index` of `count` (0: the 20 empty columns) lies in a frame of `size`.
    static QPointF pointOf(int index, int count, int value, const QSizeF &size);

    // ---- the drawing steps ----
    void drawSmallGrid(QPainter &p, const QSizeF &size) const;
    void drawBigGrid(QPainter &p, const QSizeF &size) const;
    void drawAxis(QPainter &p, const QPointF &from, const QPointF &to, int towardTo) const;
    void drawTriangle(QPainter &p, const QPointF &apex, int towardTo) const;
    void drawText(QPainter &p, const QSizeF &size) const;
    void drawWaveLine(QPainter &p, const QSizeF &size) const;
    void drawCircle(QPainter &p, const QSizeF &size, int index, const QColor &color) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int count() const { return m_data ? int(m_data->size()) : 0; }
    int columns() const { return count() > 0 ? count() : 20; }

    const QList<OutlineComponent> *m_data = nullptr;
    QString m_startDate;
    QString m_endDate;
};
