#pragma once

#include "core/QMXBaseView.h"
#include "stock/ParserShareTimeUtil.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>

#include <optional>

class QPainter;
namespace ui {
class LongPressGestureRecognizer;
}

// The intraday (one trading day) chart every intraday view derives from. It holds the day's points
// keyed by minute, fixes the price band around the previous close, lays the points out on the
// 240-minute axis (ParserShareTimeUtil) and draws: a dark panel, the grid, a shaded area under the
// price line, the price line, the average line, the volume bars, the band's prices at the left and
// its change rate at the right, and a long-press crosshair with a price box and a time label.
//
// It fetches nothing: the stock, index and friend charts (and the home screen's mini-chart) load
// their data and hand it over with createShareTimeDic() and addOneDataInShareTimeDic().
// calculateMaxValue() and the two band-text operations are virtual, and the base always calls them
// through the object, so an override takes effect everywhere.
//
// Whatever the replies hold, no coordinate is ever a non-finite number: without a previous close
// the band comes from the day's extremes (or 1 % around the last price) and the rates read 0.
class BaseShareTimeView : public QMXBaseView {
    Q_OBJECT
public:
    using ShareTimeDic = ParserShareTimeUtil::ShareTimeDic;

    explicit BaseShareTimeView(QWidget *parent = nullptr);
    explicit BaseShareTimeView(const QRect &frame, QWidget *parent = nullptr);
    ~BaseShareTimeView() override;

    // ---- the day's points ----
    // Replaces the day's points and recomputes everything.
    void createShareTimeDic(const ShareTimeDic &dic);
    // Adds or replaces one minute (a minute key below 0930 is ignored) and recomputes.
    void addOneDataInShareTimeDic(const ShareTimeData &point);
    // Each minute's own volume from the running totals, and the largest of them.
    void calculateVolAndMax();
    // Fixes the band (1 % around the previous close, or symmetric at the farther extreme) and then
    // the coordinates.
    virtual void calculateMaxValue();
    // Coordinates, the three paths, and a redraw.
    void calculationCoordinate();

    const ShareTimeDic &shareTimeDic() const { return m_shareTimeDic; }
    const QList<ShareTimeData> &shareTimeArray() const { return m_shareTimeArray; }

    // ---- properties ----
    QString fullcode() const { return m_fullcode; }
    // Also sets the crosshair price's decimals from the code.
    void setFullcode(const QString &fullcode);
    bool isStock() const { return m_isStock; }
    void setIsStock(bool isStock) { m_isStock = isStock; }
    bool isDrawVol() const { return m_isDrawVol; }
    // Sizes the two panels; does not redraw.
    void setIsDrawVol(bool draw);
    bool isDrawMaLine() const { return m_isDrawMaLine; }
    void setIsDrawMaLine(bool draw);
    bool isCanShowWhiteLine() const { return m_longGesture != nullptr; }
    // Installs (true) or removes (false) the long-press crosshair.
    void setIsCanShowWhiteLine(bool can);
    ui::LongPressGestureRecognizer *longPressRecognizer() const { return m_longGesture; }
    QColor miLineColor() const { return m_miLineColor; }
    void setMiLineColor(const QColor &color) { m_miLineColor = color; }
    QColor maLineColor() const { return m_maLineColor; }
    void setMaLineColor(const QColor &color) { m_maLineColor = color; }

    // ---- the band and the layout ----
    double maxValue() const { return m_maxValue; }
    double yesValue() const { return m_yesValue; }
    double minValue() const { return m_minValue; }
    double maxRate() const { return m_maxRate; }
    double minRate() const { return m_minRate; }
    double spanX() const { return m_spanX; }
    double spanY() const { return m_spanY; }
    qint64 volMaxValue() const { return m_volMaxValue; }
    double spanAmtOrVolY() const { return m_spanAmtOrVolY; }
    int chartWidth() const { return m_chartWidth; }
    int chartHeight() const { return m_chartHeight; }
    double shareTimeHeight() const { return m_shareTimeHeight; }
    double volHeight() const { return m_volHeight; }
    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    double sizeFont() const { return m_sizeFont; }
    qint64 decimalPlaces() const { return m_decimalPlaces; }
    const QPainterPath &miPath() const { return m_miPath; }
    const QPainterPath &maPath() const { return m_maPath; }
    const QPainterPath &volPath() const { return m_volPath; }

    // ---- the crosshair ----
    enum class GesturePhase { Began, Changed, Ended };
    void longPressGesture(GesturePhase phase, QPointF point);
    // Selects the point under x (nothing left of the first minute's slot; the last point right of
    // the last one) and redraws when one is found.
    void calculateLinePosition(double x);
    // The point stored under the minute at that index (0..240), if any.
    const ShareTimeData *getShareTimeDataWithAllM(int minuteIndex) const;
    const std::optional<ShareTimeData> &showData() const { return m_showData; }

    // ---- drawing ----
    // The whole chart into any painter (0,0 is the view's top-left corner).
    void paintChart(QPainter &painter);
    // The band's change rate as the right edge shows it ("0.00%" without a previous close).
    QString bandRateText() const;
    // The rate at the band's bottom: the same distance from the previous close, with its minus.
    QString lowerBandRateText() const;
    // Redraw requests made since the view was created (tests tell a redraw from none).
    int redrawRequests() const { return m_redrawRequests; }
    // How far the band's top and bottom lie inside the price area (see setBandInsets).
    double bandTopInset() const { return m_bandTopInset; }
    double bandBottomInset() const { return m_bandBottomInset; }

protected:
    void paintEvent(QPaintEvent *event) override;

    // The whole chart, in the order of its layers; subclasses draw it only once they have data.
    virtual void drawRect(QPainter &painter);
    // The background alone (what a chart without data shows).
    void drawBackground(QPainter &painter);
    virtual void drawTextOnLeftMaxAndYesAndMin(QPainter &painter);
    virtual void drawTextOnRightTopAndBottom(QPainter &painter);
    void createShareTimeCoordinate(QPainter &painter);
    void fillToMinuteLine(QPainter &painter);
    QPainterPath pathFromData() const;
    void drawWhiteLine(QPainter &painter);
    // Answers the price box's width.
    double drawLeftPrice(QPainter &painter);
    // Answers the time label's height (0 when the point's time is not HHMM).
    double drawBottomDate(QPainter &painter);

    void redraw();
    // Empties the points (a new code).
    void clearPoints();
    // The band rule of this class, whatever a subclass made of calculateMaxValue().
    void baseCalculateMaxValue();
    // Keeps the band's top `top` points below the price area's top and its bottom `bottom`
    // points above the area's bottom, for a chart whose scale labels lie inside the area (0 and 0
    // unless set: the band fills the area). Takes effect with the next coordinates.
    void setBandInsets(double top, double bottom);

    // The band: top, previous close, bottom, and the extremes' distances from the previous close.
    double m_maxValue = 0;
    double m_yesValue = 0;
    double m_minValue = 0;
    double m_maxRate = 0;
    double m_minRate = 0;
    int m_rows = 4;
    int m_columns = 4;
    double m_sizeFont = 14;
    ShareTimeDic m_shareTimeDic;
    QList<ShareTimeData> m_shareTimeArray;

private:
    void initBaseShareTimeView();
    void sortShareTimeArray();

    int m_chartWidth = 0;
    int m_chartHeight = 0;
    double m_shareTimeHeight = 0;
    double m_bandTopInset = 0;
    double m_bandBottomInset = 0;
    double m_volHeight = 0;
    double m_spanX = 0;
    double m_spanY = 0;
    qint64 m_volMaxValue = 0;
    double m_spanAmtOrVolY = 0;
    qint64 m_decimalPlaces = 2;
    QString m_fullcode;
    bool m_isStock = true;
    bool m_isDrawVol = true;
    bool m_isDrawMaLine = true;
    QColor m_miLineColor;
    QColor m_maLineColor;
    QPainterPath m_miPath;
    QPainterPath m_maPath;
    QPainterPath m_volPath;
    std::optional<ShareTimeData> m_showData;
    ui::LongPressGestureRecognizer *m_longGesture = nullptr;
    QImage m_leftPriceImage;
    int m_redrawRequests = 0;
};
