#pragma once

#include "core/QMXBaseView.h"
#include "market/KLineCoordinate.h"
#include "stock/KLineSeries.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>

class QPainter;
class QPushButton;
namespace ui {
class ProgressHud;
}
class KLineViewDelegate;
namespace ui {
class PinchGestureRecognizer;
class PanGestureRecognizer;
class LongPressGestureRecognizer;
class TapGestureRecognizer;
} // namespace ui

// The colours of the K-line chart, by the role they play in it.
namespace klinecolors {
QColor background();
QColor rise();
QColor fall();
QColor greenText();
QColor line1();
QColor line2();
QColor line3();
QColor gridStrong();
QColor gridFine();
QColor label();
} // namespace klinecolors

// The candlestick chart: a dark panel with a price area of candles and moving-average lines (the
// top two thirds), a one-line caption band, and a lower area with volume, MACD or KDJ of the same
// bars. The view owns one KLineSeries (the bars and their window); when the series refills its
// window the view reports the bar in focus and lays out the coordinates, which ends in a redraw.
//
// All drawing goes through paintChart(QPainter &), so the screen and an offscreen QImage (the
// thumbnails) get the same picture. drawRect() and drawCandles() are virtual for subclasses that
// draw more (the K-line game).
class NewKLineView : public QMXBaseView {
    Q_OBJECT
public:
    explicit NewKLineView(QWidget *parent = nullptr);
    explicit NewKLineView(const QRect &frame, QWidget *parent = nullptr);
    ~NewKLineView() override;

    KLineSeries &series() { return m_series; }
    const KLineSeries &series() const { return m_series; }

    // ---- properties ----
    QString fullcode() const { return m_series.fullcode(); }
    KLineViewDelegate *delegate() const;
    // Not owned; with a QObject behind it the view forgets it when that object is destroyed.
    void setDelegate(KLineViewDelegate *delegate);
    int cycle() const { return m_series.cycle(); }
    void setCycle(int cycle) { m_series.setCycle(cycle); }
    int volumeType() const { return m_series.volumeType(); }
    // Also retitles the name button (0 "成交量", 1 "MACD", 2 "KDJ"); does not redraw.
    void setVolumeType(int type);
    double candlesWidth() const { return m_candlesWidth; }
    double spacing() const { return m_spacing; }
    void setCandlesWidth(double width);
    void setSpacing(double spacing);
    int zoomLevel() const { return m_zoomLevel; }
    void setZoomLevel(int level) { m_zoomLevel = level; }
    qint64 maxKLineNumber() const { return m_series.maxKLineNumber(); }
    void setMaxKLineNumber(qint64 number) { m_series.setMaxKLineNumber(number); }
    qint64 maxForKLineShow() const { return m_maxForKLineShow; }
    void setMaxForKLineShow(qint64 number);
    QFont volumeTextFont() const { return m_volumeTextFont; }
    void setVolumeTextFont(const QFont &font);
    // No caption font: the band loses its height (the captions fall back to the system font).
    void removeVolumeTextFont();
    bool isOnlyDrawKLine() const { return m_isOnlyDrawKLine; }
    void setIsOnlyDrawKLine(bool only);
    bool isDrawVolumeText() const { return m_isDrawVolumeText; }
    void setIsDrawVolumeText(bool draw);
    bool isCalculationRate() const { return m_isCalculationRate; }
    void setIsCalculationRate(bool value) { m_isCalculationRate = value; }
    bool isShowDate() const { return m_isShowDate; }
    void setIsShowDate(bool show) { m_isShowDate = show; }
    bool isStockExRights() const { return m_series.isStockExRights(); }
    void setIsStockExRights(bool asTraded) { m_series.setIsStockExRights(asTraded); }
    bool isShowKLineParameters() const { return m_btnParameter != nullptr; }
    void setIsShowKLineParameters(bool show);
    QPushButton *parameterButton() const { return m_btnParameter; }
    bool isShouldReturnKLineData() const { return m_isShouldReturnKLineData; }
    void setIsShouldReturnKLineData(bool value) { m_isShouldReturnKLineData = value; }

    // Touch permissions: each installs (true) or removes (false) its recogniser.
    bool isCanPinch() const { return m_isCanPinch; }
    void setIsCanPinch(bool can);
    bool isCanMoveKLineView() const { return m_isCanMoveKLineView; }
    void setIsCanMoveKLineView(bool can);
    bool isCanShowWhiteLine() const { return m_isCanShowWhiteLine; }
    void setIsCanShowWhiteLine(bool can);
    bool isCanClickVolume() const { return m_isCanClickVolume; }
    void setIsCanClickVolume(bool can);
    ui::PinchGestureRecognizer *pinchRecognizer() const { return m_pinchGesture; }
    ui::PanGestureRecognizer *panRecognizer() const { return m_panGesture; }
    ui::LongPressGestureRecognizer *longPressRecognizer() const { return m_longGesture; }
    ui::TapGestureRecognizer *tapRecognizer() const { return m_tapGesture; }
    qint64 rightPullAddMoreTimes() const { return m_rightPullAddMoreTimes; }
    void setRightPullAddMoreTimes(qint64 times) { m_rightPullAddMoreTimes = times; }
    qint64 rightPullTimes() const { return m_rightPullTimes; }

    // ---- gestures (the recognisers' actions; points in the view) ----
    enum class GesturePhase { Began, Changed, Ended };
    // Scale relative to the pinch's start; the two touch points (the second null for one point).
    void pinchGesture(GesturePhase phase, double scale, QPointF first, QPointF second = QPointF());
    void panGesture(GesturePhase phase, QPointF point);
    void longPressGesture(GesturePhase phase, QPointF point);
    // A finished tap.
    void tapGesture(QPointF point);
    double lastScale() const { return m_lastScale; }
    // Asks for the bars before that date (yyyyMMdd or yyyyMMddHHmm); the loading chart does it.
    virtual void leftPullAddMoreData(qint64 date) { Q_UNUSED(date); }

    // ---- layout ----
    int chartWidth() const { return m_chartWidth; }
    int chartHeight() const { return m_chartHeight; }
    int getKLineHeight() const { return m_klineHeight; }
    int getVolumeHeight() const { return m_volumeHeight; }
    int getVolumeTextHeight() const { return m_volumeTextHeight; }
    double volumeDrawY() const { return m_volumeDrawY; }
    // Where the lower area's volume, MACD or KDJ is plotted: below the strip the date labels take
    // at the lower area's top while dates are shown, so that no bar or line runs under a date.
    double lowerPlotTop() const { return m_volumeDrawY + dateStripHeight(); }
    int lowerPlotHeight() const;
    // The height of that strip (0 without dates or without a lower area).
    int dateStripHeight() const;
    qsizetype candlesNumber() const { return m_series.candlesNumber(); }
    void frameChange();
    // Moves and sizes the view and lays it out at once (also while hidden).
    void setFrame(const QRect &frame);

    // ---- coordinates ----
    void calculationCoordinate();
    const QList<KLineCoordinate> &coordinateArray() const { return m_coordinateArray; }
    // The scales of the last coordinates.
    const KLineExtremes &extremes() const { return m_extremes; }
    bool isClearDrawRect() const { return m_isClearDrawRect; }
    // The empty chart with placeholder captions until the next coordinates.
    void cleanDraw();

    // ---- crosshair and focus ----
    bool isShowLine() const { return m_isShowLine; }
    // Places the crosshair for x = 0 and reports the bar in focus.
    void setIsShowLine(bool show);
    // 0 price area, 1 lower area, 2 caption band; the higher of two points when the second is set.
    int calculateTouchArea(QPointF first, QPointF second = QPointF()) const;
    // The crosshair on the coordinate nearest to x (the left one on a tie); the newest bar
    // without a crosshair.
    void calculateLinePosition(double x);
    // Where the finger is; the crosshair's price label follows its y.
    void setDownPoint(QPointF point) { m_downPoint = point; }
    QPointF downPoint() const { return m_downPoint; }
    qsizetype lPosition() const { return m_lPosition; }
    double linePointX() const { return m_linePointX; }
    void delegateForShowKLineWithPoint();
    void delegateForKLineTouch(bool touching);

    // ---- pull ----
    double offsetX() const { return m_offsetX; }
    int rightPullType() const { return m_rightPullType; }
    void hideLeftPull();

    // ---- progress ----
    // The view's own progress display (made at the first use), indeterminate, with two texts.
    void showProgress(const QString &title, const QString &details);
    virtual void dismissProgress();
    bool progressLoging() const { return m_progressLoging; }

    // ---- drawing ----
    // The whole chart into any painter (0,0 is the view's top-left corner).
    void paintChart(QPainter &painter);
    // The picture of the chart at scale 1.
    QImage renderImage();
    // The background of a crosshair label: the colour (clear when invalid) in a rectangle of that
    // size with rounded corners (an oval of 4 x 4). The charts make it once and stretch it.
    static QImage createRoundedRectImage(const QColor &color, const QSize &size);
    // An axis label over the lines: the text on a patch of the chart's background, so that a line
    // passing under it never runs through the digits.
    static void drawLabelText(QPainter &painter, const QPointF &baseline, const QString &text);

    // A caption piece: text and colour (three per caption line).
    struct CaptionPiece {
        QString text;
        QColor color;
    };
    // The caption band's pieces for the bar shown (the crosshair's bar or the newest), or the
    // placeholder.
    QList<CaptionPiece> captionPieces(bool isClean) const;
    // The date labels as drawn now: each text with the rectangle its patch covers.
    struct DateLabel {
        QString text;
        QRectF rect;
        QPointF baseline;
    };
    QList<DateLabel> dateLabels() const;
    // The date text of a coordinate for this chart's cycle ("MM-dd HH:mm" or "yyyy-MM-dd").
    QString dateText(const KLineCoordinate &coordinate) const;
    QString dateText(const KLine &bar) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    virtual void drawRect(QPainter &painter);
    // One candle; `kLineIndex` is its 1-based place in the window (unused here).
    virtual void drawCandles(const KLineCoordinate &coordinate, QPainter &painter, int kLineIndex);

    void drawGrid(QPainter &painter);
    void drawPriceTexts(QPainter &painter);
    void drawMovingAverages(const KLineCoordinate *previous, const KLineCoordinate &current, QPainter &painter);
    // `zero` is the y of the MACD's zero line.
    void drawLowerArea(const KLineCoordinate *previous, const KLineCoordinate &current, QPainter &painter,
                       bool lineForm, double zero);
    void drawVolumeTextWithVolumeType(QPainter &painter, bool isClean);
    void drawLeftAndRightDate(QPainter &painter);
    void drawWhiteLine(QPainter &painter);
    void drawRightPullAddMoreText(QPainter &painter);

    // Redraws the view (a repaint request). Virtual so that a chart can act once per request of
    // its own, apart from the paints a window expose or resize brings.
    virtual void redraw();

    // State the gestures change.
    double m_offsetX = 0;
    int m_rightPullType = 0;
    qint64 m_rightPullTimes = 0;

private:
    void initialization();
    void recomputeCandlesNumber();
    const KLine *captionBar() const;

    KLineSeries m_series;
    QPointer<QObject> m_delegateObject;
    KLineViewDelegate *m_delegate = nullptr;
    bool m_delegateIsObject = false;

    double m_candlesWidth = 4;
    double m_spacing = 4;
    int m_zoomLevel = 7;
    qint64 m_maxForKLineShow = 0;
    QFont m_volumeTextFont;
    bool m_hasVolumeTextFont = false;
    bool m_isOnlyDrawKLine = false;
    bool m_isDrawVolumeText = false;
    bool m_isCalculationRate = true;
    bool m_isShowDate = true;
    bool m_isShouldReturnKLineData = true;
    bool m_isCanPinch = false;
    bool m_isCanMoveKLineView = false;
    bool m_isCanShowWhiteLine = false;
    bool m_isCanClickVolume = false;
    qint64 m_rightPullAddMoreTimes = 0;

    int m_chartWidth = 0;
    int m_chartHeight = 0;
    int m_klineHeight = 0;
    int m_volumeTextHeight = 1;
    int m_volumeHeight = 0;
    double m_volumeDrawY = 0;
    double m_spanX = 0;
    KLineExtremes m_extremes;
    float m_klineSpanY = 0, m_volumeSpanY = 0, m_macdSpanY = 0, m_kdjSpanY = 0;
    QList<KLineCoordinate> m_coordinateArray;
    bool m_isClearDrawRect = false;
    // The date strip's height below the lower area's top as laid out in the font kept beside it
    // (-1 before the first layout).
    mutable QFont m_dateStripFont;
    mutable int m_dateStripReach = -1;
    struct DateMeasure {
        double baselineOffset = 0;
        double advance = 0;
    };
    DateMeasure dateMeasure(const QString &text) const;
    mutable QFont m_dateMeasureFont;
    mutable QHash<QString, DateMeasure> m_dateMeasures;
    // The caption's last fit: the texts and room it was measured for, the font it was set in and
    // each piece's advance in that font.
    struct CaptionFit {
        QStringList texts;
        QFont bandFont;
        double room = -1;
        QFont font;
        QList<double> advances;
    };
    CaptionFit m_captionFit;

    bool m_isShowLine = false;
    qsizetype m_lPosition = 0;
    double m_linePointX = 0;
    QPointF m_downPoint;

    double m_lastScale = 1;
    bool m_pinchIsLicit = true;
    bool m_panIsLicit = true;
    bool m_longIsLicit = true;
    ui::PinchGestureRecognizer *m_pinchGesture = nullptr;
    ui::PanGestureRecognizer *m_panGesture = nullptr;
    ui::LongPressGestureRecognizer *m_longGesture = nullptr;
    ui::TapGestureRecognizer *m_tapGesture = nullptr;

    QPushButton *m_btnParameter = nullptr;
    ui::ProgressHud *m_progressHUD = nullptr;
    bool m_progressLoging = false;
    QImage m_leftPriceImage;
};
