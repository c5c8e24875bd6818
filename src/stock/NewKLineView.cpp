/*
 * Draws a candlestick chart with a lower indicator area and turns touches into zooming, scrolling,
 * a crosshair and calls for older bars. The series holds the bars, the visible range and the
 * indicator type; gestures set a range there and ask for a new slice, and the handler registered
 * in initialization reports the bar in focus and rebuilds m_coordinateArray. That step maps prices
 * and indicator values to pixels and asks for a repaint. Painting works from those positions and
 * the stored extremes, and goes back to the series for captions, dates and decimal places. The
 * layout has to be set before coordinates are computed, since the value of a pixel depends on the
 * heights of the areas.
 */
#include "stock/NewKLineView.h"

#include "core/CommonUtil.h"
#include "core/VeDateUtil.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/Palette.h"
#include "platform/ProgressHud.h"
#include "stock/KLineViewDelegate.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace klinecolors {
QColor background() { return ui::colors::chartBackground; }
QColor rise() { return ui::colors::chartRise; }
QColor fall() { return ui::colors::chartFall; }
QColor greenText() { return ui::colors::chartFallText; }
QColor line1() { return ui::colors::chartLine1; }
QColor line2() { return ui::colors::chartLine2; }
QColor line3() { return ui::colors::chartLine3; }
QColor gridStrong() { return ui::colors::chartGridStrong; }
QColor gridFine() { return ui::colors::chartGridFine; }
QColor label() { return ui::colors::chartLabel; }
} // namespace klinecolors

namespace {

bool finite(float v) { return std::isfinite(v); }

// A segment between two points of the same series, skipped when a value is not a number.
void segment(QPainter &painter, double x1, float y1, double x2, float y2)
{
    if (!finite(y1) || !finite(y2))
        return;
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// The height of a text measured the way the labels are laid out (within 1000 x 15 points).
double klineMeasuredHeight(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, 1000, 15), Qt::TextWordWrap, text).height();
}

// The one source of the dates' font: the strip height, the cached widths and the painting take it
// from here, so a measured patch fits the digits drawn on it.
QFont klineDateFont() { return ui::systemFont(12, true); }

// The baseline of a date label below the top of the lower area.
double klineDateBaselineOffset(const QString &text) { return klineMeasuredHeight(klineDateFont(), text) / 2 + 3; }

} // namespace

NewKLineView::NewKLineView(QWidget *parent) : QMXBaseView(parent) { initialization(); }

NewKLineView::NewKLineView(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
    // The geometry has to stand before initialization, whose frameChange reads width() and
    // height() for the first layout.
    setGeometry(frame);
    initialization();
}

NewKLineView::~NewKLineView() = default;

void NewKLineView::initialization()
{
    // Qt does not erase the background before a paint, which works because drawRect begins by
    // filling the whole chart rectangle. A path that paints less would leave old pixels behind.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_series.setCycle(KLineCycleDay);
    // Width, spacing and zoom level belong together: pinchGesture derives the width as 28 / level,
    // and 28 / 7 = 4. Changing one alone makes the first zoom step jump.
    m_candlesWidth = 4;
    m_spacing = 4;
    m_zoomLevel = 7;
    setIsCanClickVolume(true);
    setIsCanShowWhiteLine(true);
    setIsCanMoveKLineView(true);
    setIsShouldReturnKLineData(true);
    // A value above 0 works as a switch here: frameChange replaces it with the real height of the
    // caption font, while 0 or less leaves no band.
    m_volumeTextHeight = 1;
    m_isDrawVolumeText = true;
    setIsCanPinch(true);
    m_isCalculationRate = true;
    m_isShowDate = true;
    m_series.setMaxKLineNumber(250);
    // The report goes out first and also runs for an empty slice, so the delegate hears that there
    // is no bar; calculationCoordinate returns early in that case.
    m_series.setShowArrayHandler([this] {
        delegateForShowKLineWithPoint();
        calculationCoordinate();
    });
    m_series.setCandlesLayoutHandler([this] { recomputeCandlesNumber(); });
    // Comes last because it derives the number of candles, both ranges and the heights of the
    // areas from the width, spacing and caption switch set above.
    frameChange();
}

// ---- properties ---------------------------------------------------------------------------------

KLineViewDelegate *NewKLineView::delegate() const
{
    // When the delegate's QObject is destroyed, m_delegateObject turns null but m_delegate keeps
    // the old address, so the pair of tests keeps a dangling pointer from being returned.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

// A delegate without a QObject behind it cannot be tracked: m_delegateIsObject stays false and
// delegate() hands out the raw pointer, so its holder must pass null here before destroying it.
void NewKLineView::setDelegate(KLineViewDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = !m_delegateObject.isNull();
}

// Stores the type and renames the button if there is one. It neither rebuilds the coordinates nor
// repaints by itself, which is why tapGesture calls calculationCoordinate right after it.
void NewKLineView::setVolumeType(int type)
{
    m_series.setVolumeType(type);
    if (!m_btnParameter)
        return;
    switch (type) {
    case KLineVolumeTypeVolume: m_btnParameter->setText(QStringLiteral("成交量")); break;
    case KLineVolumeTypeMACD: m_btnParameter->setText(QStringLiteral("MACD")); break;
    case KLineVolumeTypeKDJ: m_btnParameter->setText(QStringLiteral("KDJ")); break;
    default: break;
    }
}

// N candles need N widths but N - 1 gaps, so one spacing is added to the chart width before
// dividing. At 320 pixels with width 4 and spacing 4 this is 324 / 8 = 40.5, cut to 40 candles,
// which take 316 pixels. A step of 0 gives no candles instead of a division by zero.
void NewKLineView::recomputeCandlesNumber()
{
    const double step = m_spacing + m_candlesWidth;
    m_series.setCandlesNumber(step > 0 ? qsizetype((m_chartWidth + m_spacing) / step) : 0);
}

void NewKLineView::setCandlesWidth(double width)
{
    m_candlesWidth = width;
    recomputeCandlesNumber();
    // Passes the new count on as the default range; setShowRange is not called here, unlike in
    // frameChange.
    m_series.setDefaultShowRange({0, m_series.candlesNumber()});
}

void NewKLineView::setSpacing(double spacing)
{
    m_spacing = spacing;
    recomputeCandlesNumber();
    m_series.setDefaultShowRange({0, m_series.candlesNumber()});
}

// Splits the width into one slot per bar, two thirds candle and one third gap: 360 pixels for 30
// bars give slots of 12, a candle of 8 and a gap of 4. The number of candles is not recomputed
// here; the next frameChange or the series' layout handler does that. A number of 0 or less is
// stored but changes no sizes.
void NewKLineView::setMaxForKLineShow(qint64 number)
{
    m_maxForKLineShow = number;
    if (number <= 0)
        return;
    const double a = double(width()) / double(number) * 2.0 / 3.0;
    if (a >= 4) {
        m_candlesWidth = a;
        m_spacing = a / 2;
    } else {
        // Below 4 pixels the candle keeps its present width and the gap takes what is left, at
        // least 1 so that neighbours do not touch. With 440 pixels, 80 bars and a width of 4 that
        // is (440 - 320) / 80 = 1.5.
        m_spacing = std::max(1.0, (width() - number * m_candlesWidth) / double(number));
    }
}

// The height of the caption band follows the font, and both areas share what the band leaves, so a
// new font needs a new layout. A chart whose band is switched off stays without one.
void NewKLineView::setVolumeTextFont(const QFont &font)
{
    m_volumeTextFont = font;
    m_hasVolumeTextFont = true;
    frameChange();
}

void NewKLineView::removeVolumeTextFont()
{
    m_hasVolumeTextFont = false;
    // The negative value makes frameChange close the band to height 0. The same pass puts the
    // system font of size 13 back and sets m_hasVolumeTextFont again.
    m_volumeTextHeight = -1;
    frameChange();
}

// Gives the whole height to the price area on top of the current layout. Call it after the size is
// set, because a later frameChange divides the height between the areas again.
void NewKLineView::setIsOnlyDrawKLine(bool only)
{
    m_isOnlyDrawKLine = only;
    m_klineHeight = m_chartHeight;
    m_volumeHeight = 0;
    m_volumeDrawY = m_chartHeight;
}

void NewKLineView::setIsDrawVolumeText(bool draw)
{
    // An unchanged value must not reach frameChange, which would put the visible range back to
    // position 0 and lose the user's scroll position.
    if (draw == m_isDrawVolumeText)
        return;
    m_isDrawVolumeText = draw;
    // Switching the captions back on gives the band its height back as well.
    m_volumeTextHeight = draw ? 1 : -1;
    frameChange();
    redraw();
}

void NewKLineView::setIsShowKLineParameters(bool show)
{
    if (!show) {
        delete m_btnParameter;
        // The null matters: frameChange, setVolumeType and the next call of this method take a
        // pointer that is not null for a living button.
        m_btnParameter = nullptr;
        return;
    }
    if (m_btnParameter)
        return;
    m_btnParameter = new QPushButton(this);
    m_btnParameter->setObjectName(QStringLiteral("btnParameter"));
    m_btnParameter->resize(40, 20);
    m_btnParameter->setFont(ui::systemFont(12));
    // The tap on the lower area switches the indicator; the button only names it.
    m_btnParameter->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_btnParameter->setFocusPolicy(Qt::NoFocus);
    m_btnParameter->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 0.5px solid %1; "
                                                 "border-radius: 3px; padding: 0; }")
                                      .arg(ui::colors::css(ui::colors::chartParameterText),
                                           ui::colors::css(ui::colors::chartParameterChip)));
    m_btnParameter->move(m_chartWidth - 10 - 40, m_chartHeight - 10 - 20);
    // A child created after its parent became visible stays hidden until it is shown explicitly.
    m_btnParameter->show();
    // Comes after the button is made, since setVolumeType names it only if it exists. It also
    // selects the volume indicator, whichever one was chosen before.
    setVolumeType(KLineVolumeTypeVolume);
}

// ---- layout -------------------------------------------------------------------------------------

void NewKLineView::setFrame(const QRect &frame)
{
    // Qt may deliver the resize event at once or not before the first show, so the layout is done
    // directly and is current when this method returns.
    setGeometry(frame);
    frameChange();
}

void NewKLineView::resizeEvent(QResizeEvent *event)
{
    QMXBaseView::resizeEvent(event);
    // A resize delivered late (at the first show) for the size already laid out changes nothing,
    // so it does not undo a candles-only layout.
    if (width() != m_chartWidth || height() != m_chartHeight)
        frameChange();
}

// Divides the height into price area, caption band and lower area, then derives the candle count.
// For a height of 300 and a band of 16 the price area gets 284 * 2 / 3 = 189, the lower area the
// remaining 95, and it starts at 205. Taking the lower height as the remainder keeps integer
// rounding from losing a pixel.
void NewKLineView::frameChange()
{
    m_chartWidth = width();
    m_chartHeight = height();
    if (!m_hasVolumeTextFont) {
        m_volumeTextFont = ui::systemFont(13);
        m_hasVolumeTextFont = true;
    }
    // The old value only decides whether there is a band; its height is measured afresh from the
    // font each time, so repeated layouts do not drift.
    m_volumeTextHeight = m_volumeTextHeight > 0 ? int(QFontMetricsF(m_volumeTextFont).height()) : 0;
    m_klineHeight = (m_chartHeight - m_volumeTextHeight) * 2 / 3;
    m_volumeHeight = std::max(0, m_chartHeight - m_volumeTextHeight - m_klineHeight);
    m_volumeDrawY = m_klineHeight + m_volumeTextHeight;
    recomputeCandlesNumber();
    // A layout pass also gives up the scroll position: both ranges start at 0 again with the new
    // candle count.
    m_series.setShowRange({0, m_series.candlesNumber()});
    m_series.setDefaultShowRange({0, m_series.candlesNumber()});
    if (m_btnParameter)
        m_btnParameter->move(m_chartWidth - 10 - m_btnParameter->width(), m_chartHeight - 10 - m_btnParameter->height());
}

// ---- coordinates --------------------------------------------------------------------------------

void NewKLineView::calculationCoordinate()
{
    // Maps the visible bars to pixels in three steps: find the extremes, derive how much value one
    // pixel stands for in each area, then store one coordinate per bar. An empty slice leaves the
    // previous drawing in place.
    const QList<KLine> &bars = m_series.resultArray();
    if (bars.isEmpty())
        return;
    const std::optional<KLineExtremes> found = m_series.getMaxAndMinWithArray(bars);
    if (!found)
        return; // the old drawing stays
    // Cleared only once extremes were found, so a chart blanked by cleanDraw stays blank until
    // there is something that can be plotted.
    m_isClearDrawRect = false;
    m_coordinateArray.clear();
    m_spanX = m_candlesWidth + m_spacing;
    m_extremes = *found;

    // Value per pixel: prices from 10.00 to 12.00 over 200 pixels give 0.01. An area without
    // height gives 0 instead of a division by zero.
    const auto span = [](float range, int height) { return height > 0 ? range / float(height) : 0.0f; };
    const KLineExtremes &e = m_extremes;
    m_klineSpanY = span(e.klineMaxValue - e.klineMinValue, m_klineHeight);
    const int type = m_series.volumeType();
    // The plot height leaves out the strip of dates at the top of the lower area, so it is smaller
    // than m_volumeHeight while dates are shown. The span and the offset lowerTop must both come
    // from this plot area or the curves would shift.
    const int lowerHeight = lowerPlotHeight();
    if (type == KLineVolumeTypeKDJ)
        m_kdjSpanY = span(e.kdjMax - e.kdjMin, lowerHeight);
    else if (type == KLineVolumeTypeMACD)
        m_macdSpanY = span(e.macdMax - e.macdMin, lowerHeight);
    else if (type == KLineVolumeTypeVolume)
        m_volumeSpanY = span(e.volumeMaxValue, lowerHeight);

    const float top = e.klineMaxValue;
    const float lowerTop = float(lowerPlotTop());
    // x is the middle of a candle, so the first lies half a width from the edge. With width 4 and
    // spacing 4 the centres are 2, 10, 18 and so on.
    float x = float(m_candlesWidth / 2);
    m_coordinateArray.reserve(bars.size());
    for (const KLine &bar : bars) {
        KLineCoordinate c;
        // The bar's own index is kept because a place in this array counts from the first visible
        // bar, whereas the crosshair looks its bar up in the full stock array.
        c.index = bar.index;
        c.coordinateX = x;
        x += float(m_spanX);
        c.setAmt(bar.realprice, bar.todayopen);
        c.maximum = CommonUtil::getCharPixelY(top, m_klineSpanY, bar.maximum);
        c.minimum = CommonUtil::getCharPixelY(top, m_klineSpanY, bar.minimum);
        c.todayopen = CommonUtil::getCharPixelY(top, m_klineSpanY, bar.todayopen);
        c.realprice = CommonUtil::getCharPixelY(top, m_klineSpanY, bar.realprice);
        // An average of 0 or less counts as missing and gets -1. drawMovingAverages needs both
        // ends of a piece to be above 0, so the line has a gap there rather than a drop to the
        // edge.
        c.M5 = bar.m5 > 0 ? CommonUtil::getCharPixelY(top, m_klineSpanY, bar.m5) : -1;
        c.M10 = bar.m10 > 0 ? CommonUtil::getCharPixelY(top, m_klineSpanY, bar.m10) : -1;
        c.M20 = bar.m20 > 0 ? CommonUtil::getCharPixelY(top, m_klineSpanY, bar.m20) : -1;
        c.rate = bar.rate;
        c.yesterday = bar.yesterday;
        // Just the fields of the selected indicator are filled. After a change of type the
        // coordinates have to be built again before the lower area can be drawn.
        if (type == KLineVolumeTypeMACD) {
            c.dif = CommonUtil::getCharPixelYCanNegative(e.macdMax, m_macdSpanY, bar.dif) + lowerTop;
            c.dea = CommonUtil::getCharPixelYCanNegative(e.macdMax, m_macdSpanY, bar.dea) + lowerTop;
            c.bar = CommonUtil::getCharPixelYCanNegative(e.macdMax, m_macdSpanY, bar.bar) + lowerTop;
        } else if (type == KLineVolumeTypeKDJ) {
            c.KDJK = CommonUtil::getCharPixelY(e.kdjMax, m_kdjSpanY, bar.kdjk) + lowerTop;
            c.KDJD = CommonUtil::getCharPixelY(e.kdjMax, m_kdjSpanY, bar.kdjd) + lowerTop;
            // J is 3K - 2D and can leave the range of K and D: K = 10 and D = 20 give J = -10. It
            // therefore takes the same conversion as the signed MACD values.
            c.KDJJ = CommonUtil::getCharPixelYCanNegative(e.kdjMax, m_kdjSpanY, bar.kdjj) + lowerTop;
        } else if (type == KLineVolumeTypeVolume) {
            c.volume = CommonUtil::getVolumeY(e.volumeMaxValue, m_volumeSpanY, bar.volume) + lowerTop;
            c.VM5 = CommonUtil::getCharPixelY(e.volumeMaxValue, m_volumeSpanY, float(bar.vm5)) + lowerTop;
            c.VM10 = CommonUtil::getCharPixelY(e.volumeMaxValue, m_volumeSpanY, float(bar.vm10)) + lowerTop;
        }
        c.stockdate = bar.stockdate;
        c.stocktime = bar.stocktime;
        c.b1s2 = bar.b1s2;
        c.face = bar.face;
        m_coordinateArray.append(c);
    }
    redraw();
}

// Drops the bars and the crosshair together, since m_lPosition would point into data that is gone.
// Until calculationCoordinate succeeds again, drawRect shows just the background, the grid and the
// placeholder caption.
void NewKLineView::cleanDraw()
{
    m_series.resetMValue();
    m_isShowLine = false;
    m_series.cleanData();
    m_isClearDrawRect = true;
    m_coordinateArray.clear();
    redraw();
}

// ---- crosshair and focus ------------------------------------------------------------------------

void NewKLineView::setIsShowLine(bool show)
{
    m_isShowLine = show;
    // Position 0 puts a crosshair that is switched on at the first visible bar; when it is
    // switched off, the newest bar gets the focus. Without coordinates the call turns the flag off
    // again, so the report below has to follow it.
    calculateLinePosition(0);
    delegateForShowKLineWithPoint();
}

// Returns 0 for the price area, 1 for the lower area and 2 for the caption band between them. With
// a price area of 189 and a lower area from 205, y = 189 gives 0, y = 200 gives 2 and y = 206
// gives 1.
int NewKLineView::calculateTouchArea(QPointF first, QPointF second) const
{
    double y = first.y();
    // A null point means that there is no second finger. With two fingers the higher one decides,
    // so a pinch with one finger in the price area counts as being there.
    if (!second.isNull())
        y = std::min(y, second.y());
    if (y <= m_klineHeight)
        return 0;
    if (y > m_volumeDrawY)
        return 1;
    return 2;
}

// Guesses a bar by division and then compares it with its right neighbour. With centres 2, 10, 18
// and spacing 4, x = 15 gives (15 - 4) / 8 = 1, the bar at 10; the next one at 18 is closer (3
// against 5) and is taken.
void NewKLineView::calculateLinePosition(double x)
{
    if (m_coordinateArray.isEmpty()) {
        m_isShowLine = false;
        return;
    }
    if (m_isShowLine) {
        const double step = m_spacing + m_candlesWidth;
        const double raw = step > 0 ? (x - m_spacing) / step : 0;
        // The value is limited while still a double, because converting one beyond the integer's
        // range is undefined. Positions left of the first bar become 0.
        qsizetype d = raw > 0 && std::isfinite(raw) ? qsizetype(std::min(raw, double(m_coordinateArray.size()))) : 0;
        d = std::min(d, m_coordinateArray.size() - 1);
        const KLineCoordinate *pick = &m_coordinateArray[d];
        if (d + 1 < m_coordinateArray.size()) {
            const KLineCoordinate &next = m_coordinateArray[d + 1];
            if (std::abs(next.coordinateX - x) < std::abs(pick->coordinateX - x))
                pick = &next;
        }
        m_lPosition = qsizetype(pick->index);
        m_linePointX = pick->coordinateX;
    } else {
        // Without a crosshair the focus is the newest bar held, not the newest one visible; with
        // no bars this is -1, which the readers' range checks catch.
        m_lPosition = m_series.stockArray().size() - 1;
    }
    redraw();
}

void NewKLineView::delegateForShowKLineWithPoint()
{
    KLineViewDelegate *target = delegate();
    if (!target)
        return;
    const QList<KLine> &bars = m_series.stockArray();
    if (m_isShowLine) {
        // The position may stem from an earlier, longer set of bars, so it is checked against the
        // present one. The pointer leads into the series' own list, so a receiver that needs the
        // bar later has to copy it.
        const KLine *bar = m_lPosition >= 0 && m_lPosition < bars.size() ? &bars[m_lPosition] : nullptr;
        target->kLineShowData(bar, m_series.volumeType());
    } else if (m_isShouldReturnKLineData) {
        target->kLineShowData(bars.isEmpty() ? nullptr : &bars.last(), m_series.volumeType());
    }
}

void NewKLineView::delegateForKLineTouch(bool touching)
{
    if (KLineViewDelegate *target = delegate())
        target->kLineTouch(touching, m_isShowLine);
}

// After a release beyond the pull threshold panGesture leaves the chart shifted by 60 with the
// pull type at 2. This takes both back once the pull is done with, and repaints only if there was
// a shift.
void NewKLineView::hideLeftPull()
{
    m_rightPullType = 0;
    if (m_offsetX != 0) {
        m_offsetX = 0;
        redraw();
    }
}

// ---- gestures ----------------------------------------------------------------------------------

namespace {
NewKLineView::GesturePhase phaseOf(ui::GestureRecognizer::State state)
{
    using State = ui::GestureRecognizer::State;
    if (state == State::Began)
        return NewKLineView::GesturePhase::Began;
    if (state == State::Changed)
        return NewKLineView::GesturePhase::Changed;
    // Every state other than Began and Changed becomes Ended, so the handlers' reset also runs for
    // a gesture that stops in another way.
    return NewKLineView::GesturePhase::Ended;
}

// Takes the pointer by reference so that it ends up null: the setters below create a recognizer
// only when the pointer is null. It is detached from the view before it is deleted.
template <typename R>
void dropRecognizer(R *&recognizer)
{
    if (!recognizer)
        return;
    recognizer->removeFromView();
    delete recognizer;
    recognizer = nullptr;
}
} // namespace

// The recognizer's existence is the real switch: turning the gesture off deletes it, and turning
// it on twice keeps the first one. The other three gesture setters work the same way.
void NewKLineView::setIsCanPinch(bool can)
{
    m_isCanPinch = can;
    if (!can) {
        dropRecognizer(m_pinchGesture);
        return;
    }
    if (m_pinchGesture)
        return;
    m_pinchGesture = new ui::PinchGestureRecognizer(this);
    m_pinchGesture->setTarget([this](ui::GestureRecognizer &r) {
        // The cast holds because this target is set on the pinch recognizer created just above.
        auto &pinch = static_cast<ui::PinchGestureRecognizer &>(r);
        pinchGesture(phaseOf(r.state()), pinch.scale(), pinch.locationOfTouch(0), pinch.locationOfTouch(1));
    });
    m_pinchGesture->addTo(this);
}

void NewKLineView::setIsCanMoveKLineView(bool can)
{
    m_isCanMoveKLineView = can;
    if (!can) {
        dropRecognizer(m_panGesture);
        return;
    }
    if (m_panGesture)
        return;
    m_panGesture = new ui::PanGestureRecognizer(this);
    m_panGesture->setTarget([this](ui::GestureRecognizer &r) { panGesture(phaseOf(r.state()), r.locationInView(this)); });
    m_panGesture->addTo(this);
}

void NewKLineView::setIsCanShowWhiteLine(bool can)
{
    m_isCanShowWhiteLine = can;
    if (!can) {
        dropRecognizer(m_longGesture);
        return;
    }
    if (m_longGesture)
        return;
    m_longGesture = new ui::LongPressGestureRecognizer(this);
    m_longGesture->setAllowableMovement(0);
    m_longGesture->setTarget(
        [this](ui::GestureRecognizer &r) { longPressGesture(phaseOf(r.state()), r.locationInView(this)); });
    m_longGesture->addTo(this);
}

void NewKLineView::setIsCanClickVolume(bool can)
{
    m_isCanClickVolume = can;
    if (!can) {
        dropRecognizer(m_tapGesture);
        return;
    }
    if (m_tapGesture)
        return;
    m_tapGesture = new ui::TapGestureRecognizer(this);
    m_tapGesture->setTarget([this](ui::GestureRecognizer &r) {
        // The other states are passed over, so one tap moves the indicator on by one.
        if (r.state() == ui::GestureRecognizer::State::Recognized)
            tapGesture(r.locationInView(this));
    });
    m_tapGesture->addTo(this);
}

// Turns each 0.1 of scale change since the last applied scale into a zoom decision. From level 7
// at 320 pixels, a scale going from 1 to 0.85 gives 1.5 steps, cut to 1; the level becomes 10, a
// candle 2.8 pixels wide, and 57 bars fit instead of 40. The size of c does not matter beyond its
// sign: one call changes the level by 3.
void NewKLineView::pinchGesture(GesturePhase phase, double scale, QPointF first, QPointF second)
{
    if (phase == GesturePhase::Began) {
        m_lastScale = 1;
        m_pinchIsLicit = calculateTouchArea(first, second) == 0;
        delegateForKLineTouch(true);
        return;
    }
    if (phase == GesturePhase::Ended) {
        m_pinchIsLicit = true;
        m_lastScale = 1;
        delegateForKLineTouch(false);
        return;
    }
    if (!m_pinchIsLicit || !std::isfinite(scale))
        return;
    // Small movements add up until a whole step; the tolerance keeps a wheel's 0.1 steps (not exact
    // in binary) from falling just short of one.
    const double steps = (m_lastScale - scale) * 10;
    const int c = int(steps + (steps > 0 ? 1e-9 : -1e-9));
    if (c == 0)
        return;
    // Fingers moving together make c positive, which raises the level and narrows the candles. The
    // lower limit of 1 keeps the division below valid and the width at 28 or less.
    const int level = std::max(1, m_zoomLevel + (c > 0 ? 3 : -3));
    const float w = 28.0f / float(level);
    // Candle and gap are equally wide here, so g bars need 2g - 1 widths, which solves to (chart
    // width + w) / 2w.
    const qsizetype g = qsizetype((m_chartWidth + w) / (2 * w));
    if (g == m_series.candlesNumber()) {
        // The scale becomes the new base even though nothing changed on screen, so the same
        // movement is not counted again at the next event.
        m_lastScale = scale;
        return;
    }
    const qsizetype count = m_series.stockArray().size();
    const qsizetype cap = std::min<qint64>(count, m_series.maxShowKLineNumber());
    KLineRange range = m_series.showRange();
    // The zoom keeps the window's newest bar where it was: the user looks at the latest prices.
    const qint64 end = range.location + range.length;
    if (g > cap && c > 0) {
        // With no reachable bar there is nothing to zoom, and 2 * cap - 1 below would be negative.
        if (cap < 1) {
            m_lastScale = scale;
            return;
        }
        // All reachable bars fill the width exactly.
        m_series.setCandlesNumber(cap);
        // cap candles and cap - 1 gaps of equal width: 50 bars on 320 pixels give 320 / 99 = 3.23.
        // The level is then derived back from the width, here 28 / 3.23 cut to 8, so that the next
        // pinch goes on from what is shown.
        m_candlesWidth = m_spacing = double(m_chartWidth) / double(2 * cap - 1);
        m_zoomLevel = std::max(1, int(28 / m_candlesWidth));
    } else {
        m_zoomLevel = level;
        m_series.setCandlesNumber(g);
        m_candlesWidth = m_spacing = w;
        range.length = g;
        // Growing from 40 to 57 bars with the window ending at 200 moves its start from 160 to
        // 143. Near the oldest bar the start stops at 0.
        range.location = std::max<qint64>(0, end - range.length);
    }
    // Bars older than the newest maxShowKLineNumber() are out of reach, so the window may not
    // start before them.
    range.location = std::max<qint64>(range.location, count - m_series.maxShowKLineNumber());
    // A window reaching past the newest bar is moved back if there are more bars than it holds;
    // otherwise it covers all of them from 0.
    if (range.location + range.length > count) {
        if (count - range.length >= 1) {
            range.location = count - range.length;
        } else {
            range.location = 0;
            range.length = count;
        }
    }
    // The range has to be stored before the slice is asked for, because calculationShowArray is
    // called without one here.
    m_series.setShowRange(range);
    m_series.calculationShowArray();
    m_lastScale = scale;
}

// Moves the window by whole bars while the finger moves: to the left towards newer bars, to the
// right towards older ones. A further pull to the right at the oldest reachable bar shifts the
// chart itself, and releasing it beyond the threshold asks for more bars.
void NewKLineView::panGesture(GesturePhase phase, QPointF point)
{
    const qsizetype count = m_series.stockArray().size();
    // The oldest position the window may start at: 400 bars with a limit of 250 give 150, fewer
    // bars than the limit give 0.
    const qsizetype lowest = std::max<qint64>(0, count - m_series.maxShowKLineNumber());
    if (phase == GesturePhase::Began) {
        m_downPoint = point;
        delegateForKLineTouch(true);
        m_panIsLicit = calculateTouchArea(point) == 0;
        return;
    }
    if (phase == GesturePhase::Ended) {
        if (m_rightPullType == 2) {
            // The chart stays shifted by 60 while older bars are asked for, and the pull type
            // stays at 2, so the pull text remains visible. hideLeftPull ends this state.
            m_offsetX = 60;
            redraw();
            // Older bars: those before the oldest bar held.
            const QList<KLine> &bars = m_series.stockArray();
            leftPullAddMoreData(bars.isEmpty() ? 0 : bars.constFirst().stockdate);
        } else {
            m_rightPullType = 0;
            if (m_offsetX != 0) {
                m_offsetX = 0;
                redraw();
            }
        }
        delegateForKLineTouch(false);
        return;
    }
    if (!m_panIsLicit)
        return;
    const double step = m_candlesWidth + m_spacing;
    const double distance = std::trunc(point.x() - m_downPoint.x());
    // Whole bars moved, signed. With a step of 8 a move of 20 pixels gives 2. A move shorter than
    // one step gives 0 and leaves m_downPoint alone, so slow movements still add up.
    const qint64 m = step > 0 ? qint64(distance / step) : 0;
    KLineRange range = m_series.showRange();
    if (m < 0) {
        // A chart that is pulled open is closed first; scrolling towards newer bars starts with
        // the next step.
        if (m_offsetX != 0) {
            m_offsetX = 0;
            m_rightPullType = 0;
            redraw();
        } else if (range.location + range.length < count) {
            // m is negative here, so subtracting it moves the window forward: 100 - (-3) = 103.
            // The limit keeps the last bar at the window's end.
            range.location = std::min<qint64>(range.location - m, count - range.length);
            m_series.setShowRange(range);
            m_series.calculationShowArray(range);
        }
        m_downPoint = point;
    } else if (m >= 1) {
        if (range.location <= lowest && m_rightPullTimes < m_rightPullAddMoreTimes) {
            // m_downPoint is not moved in this branch, so the distance, and with it the shift,
            // grows with the finger up to 120. From 60 on the type is 2 and letting go loads.
            m_offsetX = std::min(120.0, distance);
            m_rightPullType = m_offsetX < 60 ? 1 : 2;
            redraw();
        } else if (range.location > lowest
                   && m_series.candlesNumber() < std::min<qint64>(count, m_series.maxShowKLineNumber())) {
            range.location = std::max<qint64>(range.location - m, lowest);
            m_series.setShowRange(range);
            m_series.calculationShowArray(range);
            m_downPoint = point;
        } else {
            m_downPoint = point;
        }
    }
}

void NewKLineView::longPressGesture(GesturePhase phase, QPointF point)
{
    // Stored in every phase because drawWhiteLine takes the height of the horizontal line from
    // this point; x goes through calculateLinePosition and snaps to a bar.
    m_downPoint = point;
    if (phase == GesturePhase::Began) {
        m_longIsLicit = calculateTouchArea(point) == 0;
        delegateForKLineTouch(m_longIsLicit);
        m_isShowLine = m_longIsLicit;
        if (m_longIsLicit) {
            calculateLinePosition(point.x());
            delegateForShowKLineWithPoint();
        }
    } else if (phase == GesturePhase::Changed) {
        // A press that began outside the price area stays without a crosshair even if the finger
        // moves into that area.
        if (!m_longIsLicit)
            return;
        calculateLinePosition(point.x());
        delegateForShowKLineWithPoint();
    } else {
        // The flag has to fall before the report: with the crosshair off the delegate gets the
        // newest bar again, provided m_isShouldReturnKLineData is set.
        m_isShowLine = false;
        m_longIsLicit = true;
        redraw();
        delegateForShowKLineWithPoint();
        delegateForKLineTouch(false);
    }
}

void NewKLineView::tapGesture(QPointF point)
{
    if (!m_isCanClickVolume || calculateTouchArea(point) != 1)
        return;
    // Steps through the types 0, 1, 2 and back to 0. The coordinates follow at once, since they
    // hold values for one indicator at a time.
    setVolumeType((m_series.volumeType() + 1) % 3);
    calculationCoordinate();
    delegateForShowKLineWithPoint();
}

// ---- progress ----------------------------------------------------------------------------------

void NewKLineView::showProgress(const QString &title, const QString &details)
{
    // A second call while the progress is showing is ignored, new texts included; dismissProgress
    // has to come first.
    if (m_progressLoging)
        return;
    if (!m_progressHUD)
        m_progressHUD = new ui::ProgressHud(this);
    // The overlay is created once and reused, so it takes the chart's present size at each
    // showing.
    m_progressHUD->setGeometry(rect());
    m_progressHUD->setMode(ui::ProgressHud::Mode::Indeterminate);
    m_progressHUD->setLabelText(title);
    m_progressHUD->setDetailsLabelText(details);
    m_progressHUD->show(true);
    m_progressHUD->raise();
    m_progressLoging = true;
}

void NewKLineView::dismissProgress()
{
    if (!m_progressLoging)
        return;
    if (m_progressHUD)
        m_progressHUD->hide(true);
    m_progressLoging = false;
}

// Uses the font and pen already set on the painter, so callers set both first. The patch runs from
// ascent to descent with one pixel to spare on either side, and its alpha of 215 out of 255 lets
// the chart shine through faintly.
void NewKLineView::drawLabelText(QPainter &painter, const QPointF &baseline, const QString &text)
{
    const QFontMetricsF metrics(painter.font());
    const QRectF box(baseline.x() - 1, baseline.y() - metrics.ascent(), metrics.horizontalAdvance(text) + 2,
                     metrics.ascent() + metrics.descent());
    QColor patch = klinecolors::background();
    patch.setAlpha(215);
    painter.fillRect(box, patch);
    painter.drawText(baseline, text);
}

QImage NewKLineView::createRoundedRectImage(const QColor &color, const QSize &size)
{
    // At least one pixel each way, because an image without area is null and cannot be painted on.
    const QSize pixels = size.expandedTo(QSize(1, 1));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!color.isValid())
        return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), pixels), 2, 2);
    return image;
}

// ---- texts --------------------------------------------------------------------------------------

QString NewKLineView::dateText(const KLineCoordinate &coordinate) const
{
    // Daily and longer cycles show the date, shorter ones month, day and time. The comparison
    // relies on the shorter cycles having values below KLineCycleDay.
    if (cycle() >= KLineCycleDay)
        return VeDateUtil::getStringIntToDate(int(coordinate.stockdate), QStringLiteral("-"), true);
    return VeDateUtil::dateFormatterWithyyyyMMddHHmmToMM_dd_HH_mm(coordinate.stocktime);
}

QString NewKLineView::dateText(const KLine &bar) const
{
    if (cycle() >= KLineCycleDay)
        return VeDateUtil::getStringIntToDate(int(bar.stockdate), QStringLiteral("-"), true);
    return VeDateUtil::dateFormatterWithyyyyMMddHHmmToMM_dd_HH_mm(bar.stocktime);
}

// Picks the bar the caption describes by the same rule as delegateForShowKLineWithPoint: the
// crosshair's bar, or else the newest one held. Null leads to the placeholder caption.
const KLine *NewKLineView::captionBar() const
{
    const QList<KLine> &bars = m_series.stockArray();
    if (m_isShowLine)
        return m_lPosition >= 0 && m_lPosition < bars.size() ? &bars[m_lPosition] : nullptr;
    return bars.isEmpty() ? nullptr : &bars.last();
}

QList<NewKLineView::CaptionPiece> NewKLineView::captionPieces(bool isClean) const
{
    using namespace klinecolors;
    const KLine *bar = isClean ? nullptr : captionBar();
    const auto f = [](const char *format, double value) { return QString::asprintf(format, value); };
    if (bar) {
        switch (m_series.volumeType()) {
        case KLineVolumeTypeVolume:
            // Volumes are shown in hundreds: 123400 appears as 1234.
            return {{f("总:%.0f ", double(bar->volume) / 100.0), greenText()},
                    {f("M5:%.0f ", bar->vm5 / 100.0), line1()},
                    {f("M10:%.0f ", bar->vm10 / 100.0), line2()}};
        case KLineVolumeTypeMACD:
            return {{f("MACD(9,12,26)DIF:%.3f ", bar->dif), line1()},
                    {f("DEA:%.3f ", bar->dea), line2()},
                    {f("MACD:%.3f", bar->bar), bar->bar > 0 ? rise() : greenText()}};
        case KLineVolumeTypeKDJ:
            return {{f("KDJ(9,3,3) K:%.3f ", bar->kdjk), line1()},
                    {f("D:%.3f ", bar->kdjd), line2()},
                    {f("J:%.3f", bar->kdjj), line3()}};
        default: break;
        }
    }
    // Reached for a cleared chart, for one without a bar in focus and for an unknown type. The
    // placeholders are those of the volume caption, whatever indicator is selected.
    return {{QStringLiteral("总:----"), greenText()},
            {QStringLiteral("M5:----"), line1()},
            {QStringLiteral("M10:----"), line2()}};
}

// ---- drawing ------------------------------------------------------------------------------------

void NewKLineView::redraw() { update(); }

void NewKLineView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintChart(painter);
}

// Goes through the same paintChart as the widget, so the picture matches the screen. The ratio of
// 1 makes one image pixel per layout unit, and the minimum size of 1 keeps the image paintable
// before the first layout.
QImage NewKLineView::renderImage()
{
    QImage image(std::max(1, m_chartWidth), std::max(1, m_chartHeight), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(klinecolors::background());
    QPainter painter(&image);
    paintChart(painter);
    return image;
}

void NewKLineView::paintChart(QPainter &painter)
{
    painter.save();
    drawRect(painter);
    painter.restore();
}

void NewKLineView::drawRect(QPainter &painter)
{
    using namespace klinecolors;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.fillRect(QRect(0, 0, m_chartWidth, m_chartHeight), background());
    drawGrid(painter);
    if (m_isClearDrawRect) {
        drawVolumeTextWithVolumeType(painter, true);
        return;
    }
    // Candles under half a pixel would merge into a solid block, so the closing prices are joined
    // by a line instead. 400 bars on 320 pixels, for example, would be 320 / 799 = 0.4 wide.
    const bool lineForm = m_candlesWidth < 0.5;
    // The MACD's zero line, the same for every bar.
    const double lowerZero = lowerPlotTop() + lowerPlotHeight() / 2.0;
    const KLineCoordinate *previous = nullptr;
    int place = 0;
    for (const KLineCoordinate &c : m_coordinateArray) {
        ++place;
        if (lineForm) {
            if (previous) {
                // Both ends must lie within the price area, or the line would run into the caption
                // band or beyond the top edge.
                const auto inside = [this](float y) { return y > 0 && y <= m_klineHeight; };
                if (inside(previous->realprice) && inside(c.realprice)) {
                    painter.setPen(QPen(line1(), 1));
                    segment(painter, previous->coordinateX + m_offsetX, previous->realprice,
                            c.coordinateX + m_offsetX, c.realprice);
                }
            }
        } else {
            drawCandles(c, painter, place);
            drawMovingAverages(previous, c, painter);
        }
        drawLowerArea(previous, c, painter, lineForm, lowerZero);
        previous = &c;
    }
    // Over the candles and lines, each on its own patch.
    drawPriceTexts(painter);

    drawVolumeTextWithVolumeType(painter, false);
    if (m_isShowLine)
        drawWhiteLine(painter);
    if (m_isShowDate)
        drawLeftAndRightDate(painter);
    if (m_rightPullType > 0)
        drawRightPullAddMoreText(painter);
}

void NewKLineView::drawGrid(QPainter &painter)
{
    using namespace klinecolors;
    // The grid starts at the shift, which leaves the strip opened by a pull free for its text.
    const double x0 = m_offsetX;
    const double x1 = m_chartWidth;
    painter.setPen(QPen(gridStrong(), 1));
    for (double y : {0.0, double(m_klineHeight), m_volumeDrawY})
        painter.drawLine(QPointF(x0, y), QPointF(x1, y));
    painter.setPen(QPen(gridFine(), 0.7));
    // The last of these lines lies at the height that drawRect uses as the MACD's zero line.
    for (double y : {m_klineHeight / 4.0, m_klineHeight / 2.0, m_klineHeight * 3.0 / 4.0,
                     lowerPlotTop() + lowerPlotHeight() / 2.0})
        painter.drawLine(QPointF(x0, y), QPointF(x1, y));
}

// The coordinates are pixels, so a higher price has a smaller y. A rising bar is hollow with its
// close on top, a falling one is filled with its open on top, and a bar whose open equals its
// close becomes a dash crossed by its range.
void NewKLineView::drawCandles(const KLineCoordinate &c, QPainter &painter, int kLineIndex)
{
    Q_UNUSED(kLineIndex);
    using namespace klinecolors;
    if (!finite(c.maximum) || !finite(c.minimum) || !finite(c.todayopen) || !finite(c.realprice))
        return; // a price that is not a number has no place on the chart
    const double x = c.coordinateX + m_offsetX;
    const double left = x - m_candlesWidth / 2;
    const double body = std::abs(c.todayopen - c.realprice);
    if (c.amt > 0) {
        painter.setPen(QPen(rise(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawLine(QPointF(x, c.maximum), QPointF(x, c.realprice));
        // A body of one pixel or less becomes a horizontal line, so a bar with almost no change
        // remains visible.
        if (body > 1)
            painter.drawRect(QRectF(left, c.realprice, m_candlesWidth, body));
        else
            painter.drawLine(QPointF(left, c.realprice), QPointF(left + m_candlesWidth, c.realprice));
        // A larger y is a lower price: the lower wick is drawn only if the low lies beneath the
        // body.
        if (c.minimum > c.todayopen)
            painter.drawLine(QPointF(x, c.todayopen), QPointF(x, c.minimum));
    } else if (c.amt < 0) {
        painter.setPen(QPen(fall(), 1));
        painter.drawLine(QPointF(x, c.maximum), QPointF(x, c.todayopen));
        if (body > 1)
            painter.fillRect(QRectF(left, c.todayopen, m_candlesWidth, body), fall());
        else
            painter.drawLine(QPointF(left, c.realprice), QPointF(left + m_candlesWidth, c.realprice));
        if (c.minimum > c.realprice)
            painter.drawLine(QPointF(x, c.realprice), QPointF(x, c.minimum));
    } else {
        painter.setPen(QPen(line1(), 1));
        painter.drawLine(QPointF(x, c.maximum), QPointF(x, c.minimum));
        painter.drawLine(QPointF(left, c.realprice), QPointF(left + m_candlesWidth, c.realprice));
    }
}

void NewKLineView::drawMovingAverages(const KLineCoordinate *previous, const KLineCoordinate &c, QPainter &painter)
{
    if (!previous)
        return;
    using namespace klinecolors;
    const double x1 = previous->coordinateX + m_offsetX;
    const double x2 = c.coordinateX + m_offsetX;
    // This drops the -1 of a missing average as well as values beyond the price area. A five-bar
    // average that starts at the fifth bar thus gets its first piece between the fifth and the
    // sixth.
    const auto inside = [this](float y) { return y > 0 && y <= m_klineHeight; };
    const struct {
        float a, b;
        QColor color;
    } lines[] = {{previous->M5, c.M5, line1()}, {previous->M10, c.M10, line2()}, {previous->M20, c.M20, line3()}};
    for (const auto &line : lines) {
        if (inside(line.a) && inside(line.b)) {
            painter.setPen(QPen(line.color, 1));
            segment(painter, x1, line.a, x2, line.b);
        }
    }
}

// Draws one bar's share of the selected indicator. Curves are joined to the previous bar, so the
// first visible bar contributes no line, though its volume or MACD column is still drawn.
void NewKLineView::drawLowerArea(const KLineCoordinate *previous, const KLineCoordinate &c, QPainter &painter,
                                 bool lineForm, double zero)
{
    using namespace klinecolors;
    const double x = c.coordinateX + m_offsetX;
    const double px = previous ? previous->coordinateX + m_offsetX : 0;
    const double bottom = m_volumeDrawY + m_volumeHeight;
    switch (m_series.volumeType()) {
    case KLineVolumeTypeVolume: {
        // True for points above the bottom edge. The strict comparison leaves out points on the
        // edge itself, and a value that is not a number fails it as well.
        const auto above = [bottom](float y) { return y < bottom; };
        if (lineForm) {
            if (previous && above(previous->volume) && above(c.volume)) {
                painter.setPen(QPen(line1(), 1));
                segment(painter, px, previous->volume, x, c.volume);
            }
            break;
        }
        if (finite(c.volume)) {
            const QRectF rect(x - m_candlesWidth / 2, c.volume, m_candlesWidth, m_chartHeight - c.volume);
            // An unchanged bar takes the rising form here, whereas drawCandles gives it a colour
            // of its own.
            if (c.amt < 0) {
                painter.fillRect(rect, fall());
            } else {
                painter.setPen(QPen(rise(), 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(rect);
            }
        }
        if (previous) {
            if (above(previous->VM5) && above(c.VM5)) {
                painter.setPen(QPen(line1(), 1));
                segment(painter, px, previous->VM5, x, c.VM5);
            }
            if (above(previous->VM10) && above(c.VM10)) {
                painter.setPen(QPen(line2(), 1));
                segment(painter, px, previous->VM10, x, c.VM10);
            }
        }
        break;
    }
    case KLineVolumeTypeMACD: {
        if (previous) {
            painter.setPen(QPen(line1(), 1));
            segment(painter, px, previous->dif, x, c.dif);
            painter.setPen(QPen(line2(), 1));
            segment(painter, px, previous->dea, x, c.dea);
        }
        if (finite(c.bar)) {
            // In pixels, at or above the zero line means smaller or equal, so positive and zero
            // values get the rising colour.
            painter.setPen(QPen(c.bar <= zero ? rise() : fall(), 1));
            painter.drawLine(QPointF(x, c.bar), QPointF(x, zero));
        }
        break;
    }
    case KLineVolumeTypeKDJ:
        if (previous) {
            painter.setPen(QPen(line1(), 1));
            segment(painter, px, previous->KDJK, x, c.KDJK);
            painter.setPen(QPen(line2(), 1));
            segment(painter, px, previous->KDJD, x, c.KDJD);
            painter.setPen(QPen(line3(), 1));
            segment(painter, px, previous->KDJJ, x, c.KDJJ);
        }
        break;
    default: break;
    }
}

// Labels the highest, middle and lowest price of the visible slice. The scale is linear, so the
// mean belongs to half the height: 12 and 10 give 11 in the middle.
void NewKLineView::drawPriceTexts(QPainter &painter)
{
    using namespace klinecolors;
    const QFont font = ui::systemFont(12, true);
    painter.setFont(font);
    const int places = m_series.decimalPlaces();
    const float max = m_extremes.klineMaxValue;
    const float min = m_extremes.klineMinValue;
    const double x = m_offsetX + 1;
    const QString top = CommonUtil::keeepDecimalPlaces(places, max);
    painter.setPen(rise());
    drawLabelText(painter, QPointF(x, klineMeasuredHeight(font, top) / 2 + 3), top);
    painter.setPen(line1());
    drawLabelText(painter, QPointF(x, m_klineHeight / 2.0 + 5), CommonUtil::keeepDecimalPlaces(places, (max + min) / 2));
    painter.setPen(greenText());
    drawLabelText(painter, QPointF(x, m_klineHeight - 1), CommonUtil::keeepDecimalPlaces(places, min));
}

void NewKLineView::drawVolumeTextWithVolumeType(QPainter &painter, bool isClean)
{
    if (!m_isDrawVolumeText)
        return;
    const QFont bandFont = m_hasVolumeTextFont ? m_volumeTextFont : ui::systemFont(13);
    const QList<CaptionPiece> pieces = captionPieces(isClean);
    // A caption wider than the chart (MACD's three long values on a phone's width) is set a little
    // smaller until it fits whole, rather than losing its end at the right edge.
    // It starts a little in from the left edge, as the price texts do, so that its first glyph is whole.
    const double left = m_offsetX + 2;
    const double room = m_chartWidth - left - 2;
    CaptionFit &fit = m_captionFit;
    // Colours are not part of the key because they do not change a width. The shift is part of it
    // through room, so a pull measures the caption again.
    bool same = fit.bandFont == bandFont && fit.room == room && fit.texts.size() == pieces.size();
    for (qsizetype i = 0; same && i < pieces.size(); ++i)
        same = fit.texts[i] == pieces[i].text;
    if (!same) {
        // Measured once per caption: a redraw that shows the same caption (a pan within a bar, a
        // crosshair on the same bar) sets it at the size and advances found before.
        fit.bandFont = bandFont;
        fit.room = room;
        fit.texts.clear();
        for (const CaptionPiece &piece : pieces)
            fit.texts.append(piece.text);
        fit.font = bandFont;
        const auto measure = [&fit](const QFont &f) {
            const QFontMetricsF m(f);
            fit.advances.clear();
            double w = 0;
            for (const QString &text : std::as_const(fit.texts)) {
                fit.advances.append(m.horizontalAdvance(text));
                w += fit.advances.last();
            }
            return w;
        };
        double width = measure(fit.font);
        // Shrinks by one pixel at a time down to 8; a caption still too wide then runs out at the
        // right edge. A font sized in points reports a pixel size of -1 and keeps its size.
        while (fit.font.pixelSize() > 8 && width > room) {
            fit.font.setPixelSize(fit.font.pixelSize() - 1);
            width = measure(fit.font);
        }
    }
    // The line keeps the band's own height, whatever size its text took.
    const QFontMetricsF metrics(bandFont);
    painter.setFont(fit.font);
    // One line at a line-height multiple of 1.5, its top half a line above the price area's
    // bottom: the glyphs sit in the band just below the price area.
    const double lineTop = m_klineHeight - metrics.height() / 2;
    // For a font height of 16, a descent of 3 and a price area of 189, the line starts at 181 and
    // the baseline is 181 + 24 - 3 = 202, inside the band from 189 to 205.
    const double baseline = lineTop + metrics.height() * 1.5 - metrics.descent();
    double x = left;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (x >= m_chartWidth)
            break;
        painter.setPen(pieces[i].color);
        painter.drawText(QPointF(x, baseline), pieces[i].text);
        // The advances match the pieces by position, because a caption with other texts or another
        // count was measured again above.
        x += fit.advances[i];
    }
}

int NewKLineView::dateStripHeight() const
{
    if (!m_isShowDate || m_volumeHeight <= 0)
        return 0;
    // The dates' patch reaches from just above the lower area's top to the digits' descent below
    // their baseline; one point more keeps the tallest bar off them. That depends on the dates'
    // font alone, so it is laid out again only when that font changed (the application's font).
    const QFont font = klineDateFont();
    // A negative reach means that nothing has been measured yet.
    if (m_dateStripReach < 0 || font != m_dateStripFont) {
        const QFontMetricsF metrics(font);
        const double bottom = klineDateBaselineOffset(QStringLiteral("0000-00-00")) + metrics.descent();
        m_dateStripFont = font;
        m_dateStripReach = int(std::ceil(bottom)) + 1;
    }
    // Limited to the lower area's height, so on a very low chart the plot shrinks to 0 and not
    // below.
    return std::min(m_volumeHeight, m_dateStripReach);
}

int NewKLineView::lowerPlotHeight() const { return std::max(0, m_volumeHeight - dateStripHeight()); }

NewKLineView::DateMeasure NewKLineView::dateMeasure(const QString &text) const
{
    // A date is laid out once per font: the strip shows two of them per frame, and a pan or a
    // crosshair's move draws the same dates again and again.
    const QFont font = klineDateFont();
    // Widths belong to one font, so a change empties the store. The limit on its size keeps long
    // scrolling through many dates from growing it without end.
    if (font != m_dateMeasureFont || m_dateMeasures.size() > 512) {
        m_dateMeasures.clear();
        m_dateMeasureFont = font;
    }
    auto it = m_dateMeasures.constFind(text);
    if (it == m_dateMeasures.constEnd())
        it = m_dateMeasures.insert(text, {klineDateBaselineOffset(text), QFontMetricsF(font).horizontalAdvance(text)});
    // Returned by value, since a later insertion or clearing would invalidate a reference into the
    // store.
    return *it;
}

// Places either the one date of the crosshair's bar or the dates of the first and last visible
// bars. A crosshair bar whose date text is empty falls through to the two edge dates.
QList<NewKLineView::DateLabel> NewKLineView::dateLabels() const
{
    QList<DateLabel> labels;
    if (!m_isShowDate || m_isClearDrawRect)
        return labels;
    const QFontMetricsF metrics(klineDateFont());
    const auto label = [&](double x, const QString &text) {
        const DateMeasure measure = dateMeasure(text);
        const double y = m_volumeDrawY + measure.baselineOffset;
        labels.append({text, QRectF(x - 1, y - metrics.ascent(), measure.advance + 2, metrics.ascent() + metrics.descent()),
                       QPointF(x, y)});
    };

    const QList<KLine> &bars = m_series.stockArray();
    if (m_isShowLine && m_lPosition >= 0 && m_lPosition < bars.size()) {
        const QString text = dateText(bars[m_lPosition]);
        if (!text.isEmpty()) {
            const double w = dateMeasure(text).advance;
            // Centred on the crosshair, then held inside the chart: at x = 315 with a text of 70
            // on 320 pixels, 280 becomes 250. The left limit is applied last, so a text too wide
            // for the chart keeps its beginning.
            double x = m_linePointX - w / 2;
            if (x + w > m_chartWidth)
                x = m_chartWidth - w;
            x = std::max(x, 1.0);
            label(x, text);
            return labels;
        }
    }
    if (m_coordinateArray.isEmpty())
        return labels;
    const QString first = dateText(m_coordinateArray.first());
    double firstWidth = 0;
    if (!first.isEmpty()) {
        firstWidth = dateMeasure(first).advance;
        label(m_offsetX + 1, first);
    }
    if (m_coordinateArray.size() < 2)
        return labels;
    const KLineCoordinate &last = m_coordinateArray.last();
    const QString text = dateText(last);
    if (text.isEmpty())
        return labels;
    const double w = dateMeasure(text).advance;
    // Shifted with everything else while the chart is pulled, and never over the first date.
    const double centre = last.coordinateX + m_offsetX;
    double x = centre - w / 2 - 2;
    if (centre + w / 2 + 2 >= m_chartWidth)
        x = m_chartWidth - w - 2;
    // With two bars at 2 and 10 and texts of 70, centring would give -27; the limit moves the
    // second date to 72, just behind the first, which ends at 71.
    x = std::max(x, m_offsetX + (first.isEmpty() ? 2.0 : firstWidth + 2));
    label(x, text);
    return labels;
}

void NewKLineView::drawLeftAndRightDate(QPainter &painter)
{
    // The dates stand in their own strip at the top of the lower area (the bars and lines are
    // plotted below it); each sits on a patch of the chart's background so that the crosshair's
    // line passing through the strip never runs through the digits.
    painter.setFont(klineDateFont());
    painter.setPen(Qt::white);
    for (const DateLabel &label : dateLabels()) {
        painter.fillRect(label.rect, klinecolors::background());
        painter.drawText(label.baseline, label.text);
    }
}

void NewKLineView::drawWhiteLine(QPainter &painter)
{
    const QFont font = ui::systemFont(12, true);
    const QFontMetricsF metrics(font);
    // The finger may leave the price area while pressing, so the line stops at its edges. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
    const double y = std::clamp(m_downPoint.y(), 1.0, std::max(1.0, double(m_klineHeight)));
    const double yPrice = std::clamp(y, 0.0, double(m_klineHeight));
    const float max = m_extremes.klineMaxValue;
    const float min = m_extremes.klineMinValue;
    // The inverse of the mapping in calculationCoordinate: with 12 at the top, 10 at the bottom
    // and a height of 200, y = 50 reads 12 - 50 * 2 / 200 = 11.5.
    const double price = m_klineHeight > 0 ? max - yPrice * (max - min) / m_klineHeight : max;
    const QString text = CommonUtil::keeepDecimalPlaces(m_series.decimalPlaces(), price);
    const double textHeight = klineMeasuredHeight(font, text);
    const double width = metrics.horizontalAdvance(text) + 5;
    double top = y - textHeight / 2;
    if (top < 0)
        top = 0;
    else if (top + textHeight > m_klineHeight)
        top = m_klineHeight - textHeight;
    // The price label stands at the left edge and moves to the right one when the crosshair comes
    // within 10 pixels of it, so it does not cover the bar being read.
    const bool labelRight = m_linePointX < width + 10;
    const double labelX = labelRight ? m_chartWidth - width : 0;
    const QRectF labelRect(labelX, top, width, textHeight);

    if (m_leftPriceImage.isNull()) {
        // Made once at the first label's size and stretched to later ones.
        m_leftPriceImage = createRoundedRectImage(klinecolors::label(), labelRect.size().toSize());
    }
    painter.drawImage(labelRect, m_leftPriceImage);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(labelX + 2, top + textHeight / 2 + 4), text);

    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(QPointF(m_linePointX, 0), QPointF(m_linePointX, m_klineHeight));
    // The line overlaps the label by 2 pixels, the corner radius of its image, so the rounded
    // corners leave no gap.
    if (labelRight)
        painter.drawLine(QPointF(0, y), QPointF(m_chartWidth - width + 2, y));
    else
        painter.drawLine(QPointF(labelX + width - 2, y), QPointF(m_chartWidth, y));
    // The vertical line is drawn in two parts, which keeps the caption band between the areas
    // readable.
    painter.drawLine(QPointF(m_linePointX, m_volumeDrawY), QPointF(m_linePointX, m_chartHeight));
}

void NewKLineView::drawRightPullAddMoreText(QPainter &painter)
{
    const QString text = m_rightPullType == 2 ? QStringLiteral("松手加载") : QStringLiteral("加载数据");
    const QFont font = ui::systemFont(15);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const double w = metrics.horizontalAdvance(text);
    const double top = m_chartHeight / 2.0 - metrics.height();
    // The text ends where the shifted chart begins and so slides in with the pull: at a shift of
    // 20 a text of 60 starts at -40 and shows its last third.
    painter.drawText(QPointF(m_offsetX - w, top + metrics.ascent()), text);
}
