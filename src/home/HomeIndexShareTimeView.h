#pragma once

#include "market/StockRateAndAmtParser.h"
#include "stock/BaseShareTimeView.h"

#include <QList>
#include <QMutex>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The home strip's mini chart of an index's day (the Shanghai composite): two grid rows, no volume
// part, no average line, no crosshair. It stays blank until a full reply has loaded the minute
// history; from then on a short reply adds the newest point. The band is symmetric around the
// previous close at the farther of the day's extremes, or 1 % around it without them; without a
// previous close above 0 there is no band and the chart stays blank. The band lies between the
// top and bottom labels at the left, so that neither the line nor its end dot runs over them.
//
// At the left it shows the band's top, the previous close and the bottom; at the last point a dot,
// and from 09:30 on the last price and its change against the previous close, beside the dot where
// neither the line nor the band's labels run (right of the dot, level with it, while the day goes
// on; left of it, above or below the line, at the end of the day).
class HomeIndexShareTimeView : public BaseShareTimeView {
    Q_OBJECT
public:
    static constexpr int ChartRows = 2;
    static constexpr double ChartFontSize = 12;
    static inline const QString HistoryKeyPrefix = QStringLiteral("min_");

    explicit HomeIndexShareTimeView(QWidget *parent = nullptr);
    explicit HomeIndexShareTimeView(const QRect &frame, QWidget *parent = nullptr);
    ~HomeIndexShareTimeView() override;

    // The index shown (ignored when empty): also its short-quote key "s_" + code.
    void drawIndexChar(const QString &fullcode);
    // A full reply: the index's entry, then the minute history under "min_" + the index's
    // market code ("min_sh000001").
    void parsertFullcodesAndMaResultFinish(const QVariantMap &reply);
    // A short reply: the index's entry only.
    void parserFullcodesAndMaResultForRefreshFinishOnTimer(const QVariantMap &reply);

    void calculateMaxValue() override;

    QString sFullcode() const { return m_sFullcode; }
    QString macode() const { return m_macode; }
    bool isHistoryLoaded() const { return m_minb; }
    bool hasBand() const { return m_hasBand; }
    // Whether the last paint drew the price texts at the right (tests).
    bool drewRightTexts() const { return m_drewRightTexts; }
    bool drewChart() const { return m_drewChart; }
    // Where the last paint put the last price and its change (one block of two lines), and the
    // band's three labels at the left, in the chart's coordinates (tests).
    QRectF lastPriceTextRect() const { return m_lastPriceTextRect; }
    QList<QRectF> bandLabelRects() const { return m_bandLabelRects; }

protected:
    void drawRect(QPainter &painter) override;
    void drawTextOnLeftMaxAndYesAndMin(QPainter &painter) override;
    void drawTextOnRightTopAndBottom(QPainter &painter) override;

private:
    void setUpHomeChart();
    // The entry of the index in a reply; true when there was one.
    bool applyEntry(const QVariantMap &reply);
    void drawLastPoint(QPainter &painter);
    // The line as drawn, in the chart's coordinates.
    QList<QPointF> drawnLine() const;
    // Where the block of the last price and its change (of `block` size) goes for the dot at `dot`.
    QRectF placeLastPriceTexts(const QPointF &dot, const QSizeF &block) const;

    QString m_sFullcode;
    QString m_macode;
    StockRateAndAmtParser m_parser;
    bool m_minb = false;
    bool m_hasBand = false;
    bool m_drewRightTexts = false;
    bool m_drewChart = false;
    QRectF m_lastPriceTextRect;
    QList<QRectF> m_bandLabelRects;
    QMutex m_drawLock;
};
