/*
 * Turns a day's minute points into painter paths and paints them with grid, labels and crosshair.
 * New points pass through sorting, then minute volumes, then the price band, then coordinates, and
 * the last step asks for a repaint; each stage reads what the one before it left in the members.
 * The points live twice, in a dictionary for lookup by minute and in a sorted array for drawing,
 * so computed values are written to both. Painting only reads the prepared state, apart from one
 * cached image for the price box.
 */
#include "stock/BaseShareTimeView.h"

#include "core/CommonUtil.h"
#include "core/QMXBaseParserJson.h"
#include "platform/Fonts.h"
#include "platform/Gestures.h"
#include "platform/Palette.h"
#include "stock/NewKLineView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The intraday chart's own colours; the panel and the grid are the K-line chart's.
const QColor kPriceLine = ui::colors::quoteFlat;
const QColor kAverageLine(254, 244, 116);
const QColor kShadeTop(71, 68, 68, 230);
const QColor kShadeBottom(21, 19, 19, 230);
const QColor kBandText(153, 153, 153);
const QColor kVolumeBars(37, 74, 91);
const QColor kPriceBox(100, 100, 100);

// The height of a text as the labels measure it: laid out within `width` x `height` points.
double measuredHeight(const QFont &font, const QString &text, double height)
{
    // The layout width is fixed at 1000, so these short labels are measured as a single line.
    return QFontMetricsF(font).boundingRect(QRectF(0, 0, 1000, height), Qt::TextWordWrap, text).height();
}

double measuredWidth(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// A value that can reach a coordinate: anything not finite becomes `fallback`.
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

bool lessByMinute(const ShareTimeData &a, const ShareTimeData &b) { return a.compareKeysByAsc(b) < 0; }

} // namespace

BaseShareTimeView::BaseShareTimeView(QWidget *parent) : QMXBaseView(parent) { initBaseShareTimeView(); }

BaseShareTimeView::BaseShareTimeView(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
    // The geometry must be set first, because the initialisation reads width() and height() once
    // and keeps them.
    setGeometry(frame);
    initBaseShareTimeView();
}

BaseShareTimeView::~BaseShareTimeView() = default;

void BaseShareTimeView::initBaseShareTimeView()
{
    // Qt no longer clears the widget before painting, so each paint has to cover the whole area;
    // drawBackground() does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_columns = 4;
    m_rows = 4;
    m_sizeFont = 14;
    // Fixed at creation: the chart is made at its final size.
    m_chartWidth = width();
    m_chartHeight = height();
    // Points per minute: on the 240-minute axis a width of 360 gives 1.5.
    m_spanX = double(float(m_chartWidth) / float(ParserShareTimeUtil::kMinutesPerDay));
    m_miLineColor = kPriceLine;
    m_maLineColor = kAverageLine;
    m_isDrawMaLine = true;
    m_isStock = true;
    // Has to follow the chart height, which it divides: 300 becomes 200 for prices and 100 for
    // volume.
    setIsDrawVol(true);
    setIsCanShowWhiteLine(true);
    m_decimalPlaces = 2;
    // The first band is the 1 % default.
    m_minValue = double(std::numeric_limits<float>::max());
}

// ---- properties ---------------------------------------------------------------------------------

void BaseShareTimeView::setFullcode(const QString &fullcode)
{
    m_fullcode = fullcode;
    // Only the crosshair's price uses these decimals; the labels at the chart's edges print two
    // for any code.
    m_decimalPlaces = CommonUtil::quotationKeepDecimalPlacesWithFullcode(fullcode);
}

void BaseShareTimeView::setIsDrawVol(bool draw)
{
    // Existing coordinates still belong to the old panel sizes until calculationCoordinate() runs.
    // Minute volumes are not computed while the bars are off, so after turning them on
    // calculateVolAndMax() has to run first.
    m_isDrawVol = draw;
    if (draw) {
        m_shareTimeHeight = double(float(m_chartHeight) * 2.0f / 3.0f);
        m_volHeight = m_chartHeight - m_shareTimeHeight;
    } else {
        m_shareTimeHeight = m_chartHeight;
        m_volHeight = 0;
    }
}

void BaseShareTimeView::setIsDrawMaLine(bool draw)
{
    m_isDrawMaLine = draw;
    redraw();
}

void BaseShareTimeView::setIsCanShowWhiteLine(bool can)
{
    if (!can) {
        if (m_longGesture) {
            m_longGesture->removeFromView();
            // Deferred deletion lets a call made from inside the recognizer's own handler return
            // before the object goes.
            m_longGesture->deleteLater();
            m_longGesture = nullptr;
        }
        return;
    }
    // A repeated call keeps the installed recognizer, so one press is not handled twice.
    if (m_longGesture)
        return;
    m_longGesture = new ui::LongPressGestureRecognizer(this);
    m_longGesture->setAllowableMovement(0);
    m_longGesture->setTarget([this](ui::GestureRecognizer &r) {
        using State = ui::GestureRecognizer::State;
        const QPointF at = r.locationInView(this);
        switch (r.state()) {
        case State::Began: longPressGesture(GesturePhase::Began, at); break;
        case State::Changed: longPressGesture(GesturePhase::Changed, at); break;
        // An interrupted press ends like a finished one; otherwise the crosshair would stay on the
        // chart.
        case State::Ended:
        case State::Cancelled:
        case State::Failed: longPressGesture(GesturePhase::Ended, at); break;
        default: break;
        }
    });
    m_longGesture->addTo(this);
}

// ---- the day's points ---------------------------------------------------------------------------

void BaseShareTimeView::sortShareTimeArray()
{
    // The array holds copies in time order. Volumes are differences between neighbours and the
    // lines run from left to right, so both depend on this order.
    m_shareTimeArray = m_shareTimeDic.values();
    std::stable_sort(m_shareTimeArray.begin(), m_shareTimeArray.end(), lessByMinute);
}

void BaseShareTimeView::clearPoints()
{
    // The band, the previous close and the largest volume stay as they are, and no redraw is
    // requested; a caller changing to another code has to deal with those itself.
    m_shareTimeDic.clear();
    m_shareTimeArray.clear();
    m_showData.reset();
    m_miPath.clear();
    m_maPath.clear();
    m_volPath.clear();
}

void BaseShareTimeView::createShareTimeDic(const ShareTimeDic &dic)
{
    // A subclass may fill m_shareTimeDic in place and pass that same object, which needs no copy.
    if (&dic != &m_shareTimeDic)
        m_shareTimeDic = dic;
    // Volumes come before the band because the base band rule ends by computing coordinates, and
    // the bars need the largest volume by then. The points are not searched for extremes here:
    // m_maxValue and m_minValue must already hold them, or the band rule treats them as unset.
    sortShareTimeArray();
    calculateVolAndMax();
    calculateMaxValue();
}

void BaseShareTimeView::addOneDataInShareTimeDic(const ShareTimeData &point)
{
    // The key is compared as a number, so "0925" is dropped and "0930" is kept.
    if (QMXBaseParserJson::scanLongLong(point.time) < 930)
        return;
    // An existing minute is replaced. That also changes the volume of the minute after it, so the
    // whole day is recomputed rather than just this point.
    m_shareTimeDic.insert(point.time, point);
    sortShareTimeArray();
    if (m_isDrawVol)
        calculateVolAndMax();
    const double mi = point.miData, ma = point.maData;
    // A value of 0 means no price and must not pull the bottom down, hence the extra tests on the
    // low side. With a band of 9.90 to 10.10 around 10, a price of 10.25 leaves it: the top
    // becomes 10.25, and calculateMaxValue() in the base rule then mirrors it to 9.75.
    const bool leaves = ma > m_maxValue || mi > m_maxValue || (ma > 0 && ma < m_minValue) || (mi > 0 && mi < m_minValue);
    if (leaves) {
        for (const double v : {mi, ma}) {
            if (!(v > 0))
                continue;
            m_maxValue = std::max(m_maxValue, v);
            m_minValue = std::min(m_minValue, v);
        }
        calculateMaxValue();
    }
    // Needed even when the band is unchanged, since the new point has no coordinates yet and is
    // not in the paths.
    calculationCoordinate();
}

void BaseShareTimeView::calculateVolAndMax()
{
    if (!m_isDrawVol)
        return;
    // Running totals 100, 250, 0, 400 give minute volumes 100, 150, 0, 150 and a maximum of 150. A
    // total that falls gives 0 instead of a negative volume.
    m_volMaxValue = 0;
    qint64 previousTotal = 0;
    for (ShareTimeData &point : m_shareTimeArray) {
        // A minute without a total of its own (0) has no volume, and the running total stays.
        point.currentVolData = std::max<qint64>(0, point.volData - previousTotal);
        m_volMaxValue = std::max(m_volMaxValue, point.currentVolData);
        if (point.volData >= 1)
            previousTotal = point.volData;
        // The array elements are copies, so the dictionary entry needs the volume as well.
        if (const auto it = m_shareTimeDic.find(point.time); it != m_shareTimeDic.end())
            it->currentVolData = point.currentVolData;
    }
}

void BaseShareTimeView::calculateMaxValue() { baseCalculateMaxValue(); }

void BaseShareTimeView::baseCalculateMaxValue()
{
    // Recognises extremes that were never set: the bottom starts at the largest float and the top
    // at 0. The limit of 999999 catches that start value, so a real bottom price above it also
    // counts as unset.
    const bool extremesUnset = !std::isfinite(m_minValue) || !std::isfinite(m_maxValue) || m_minValue == 0
        || m_maxValue == 0 || m_minValue > 999999 || m_maxValue < 0;
    // A centre of 10 gives 9.90 to 10.10; a centre of 0 gives an empty band, which later yields a
    // price step of 0.
    const auto onePercentAround = [this](double centre) {
        m_minValue = centre - centre * 0.01;
        m_maxValue = centre + centre * 0.01;
    };
    if (!std::isfinite(m_yesValue) || !(m_yesValue > 0)) {
        // No previous close to centre on: the day's extremes are the band, or 1 % around the last
        // price while there are none.
        m_yesValue = std::isfinite(m_yesValue) ? m_yesValue : 0;
        m_maxRate = 0;
        m_minRate = 0;
        if (!extremesUnset && m_maxValue > m_minValue) {
            // the extremes as they are
        } else if (!extremesUnset && m_maxValue == m_minValue) {
            // Equal extremes would make a band without height, and the price step would be 0.
            onePercentAround(m_maxValue);
        } else {
            double last = 0;
            // Walks back from the newest minute to the last one with a positive price, skipping
            // minutes without one.
            for (auto it = m_shareTimeArray.crbegin(); it != m_shareTimeArray.crend() && !(last > 0); ++it)
                last = finiteOr(it->miData, 0);
            onePercentAround(last > 0 ? last : 0);
        }
    } else if (extremesUnset) {
        onePercentAround(m_yesValue);
    } else {
        const float yes = float(m_yesValue);
        // For a close of 10 and extremes of 10.30 and 9.80 the rates are 0.03 and 0.02; the larger
        // one wins and the band becomes 9.70 to 10.30, with the close in the middle.
        m_maxRate = std::fabs(float(m_maxValue) - yes) / m_yesValue;
        m_minRate = std::fabs(yes - float(m_minValue)) / m_yesValue;
        // On a quiet day the band does not shrink below 1 %, so tiny moves are not stretched over
        // the full height. The two rates keep the distances of the extremes, not of this wider
        // band.
        if (m_maxRate <= 0.01 && m_minRate <= 0.01) {
            onePercentAround(m_yesValue);
        } else {
            const double r = m_maxRate >= m_minRate ? m_maxRate : m_minRate;
            // The band overwrites the extremes in the same members, so later points are compared
            // with the band and not with the day's real high and low.
            m_minValue = m_yesValue - r * m_yesValue;
            m_maxValue = m_yesValue + r * m_yesValue;
        }
    }
    calculationCoordinate();
}

void BaseShareTimeView::setBandInsets(double top, double bottom)
{
    // Negative insets count as 0, so the band cannot grow beyond the price area.
    m_bandTopInset = std::max(0.0, top);
    m_bandBottomInset = std::max(0.0, bottom);
}

void BaseShareTimeView::calculationCoordinate()
{
    // Cleared before the test for points, so an empty day leaves no old lines behind.
    m_miPath.clear();
    m_maPath.clear();
    m_volPath.clear();
    if (!m_shareTimeArray.isEmpty()) {
        // The band spans the price area less its insets; a price above or below the band still
        // lies inside the area.
        const double bandHeight = m_shareTimeHeight - m_bandTopInset - m_bandBottomInset;
        // Price per point of height: a band of 0.20 over 200 points gives 0.001. Insets that use
        // up the whole area give 0 instead of a division by zero.
        m_spanY = bandHeight > 0 ? finiteOr((m_maxValue - m_minValue) / bandHeight, 0) : 0;
        if (m_volHeight > 0)
            m_spanAmtOrVolY = finiteOr(double(m_volMaxValue) / m_volHeight, 0);
        const float top = float(finiteOr(m_maxValue, 0));
        const float spanY = float(m_spanY);
        const float height = float(bandHeight);
        // A negative result means "do not draw" and passes through without the inset, which could
        // otherwise turn it into a valid position. Others move down by the top inset and stop one
        // point above the panel's bottom: in a panel 200 high, 199 is the lowest.
        const auto priceY = [&](double value) {
            const double y = finiteOr(ParserShareTimeUtil::getCharPixelY(top, spanY, float(value), height), -1);
            return y < 0 ? y : std::min(y + m_bandTopInset, m_shareTimeHeight - 1);
        };
        // The first drawable point opens the path and later ones extend it, so minutes without a
        // price are bridged by a straight line.
        bool miStarted = false, maStarted = false;
        for (ShareTimeData &p : m_shareTimeArray) {
            p.coordinateX = ParserShareTimeUtil::getCharPixelX(float(m_spanX), p.time);
            p.miCoordinate = priceY(p.miData);
            p.maCoordinate = priceY(p.maData);
            p.volCoordinate = finiteOr(ParserShareTimeUtil::getCharVolPixelY(float(m_volMaxValue), float(m_spanAmtOrVolY),
                                                                             float(p.currentVolData)),
                                       -1);
            // In percent: a price of 10.25 over a close of 10 gives 2.5. Without a close the point
            // keeps the rate it has.
            if (m_yesValue != 0)
                p.rate = finiteOr((p.miData - m_yesValue) / m_yesValue * 100, 0);
            const QPointF mi(p.coordinateX, p.miCoordinate);
            if (p.miCoordinate >= 0 && p.miCoordinate <= m_shareTimeHeight && p.miData > 0) {
                if (miStarted)
                    m_miPath.lineTo(mi);
                else
                    m_miPath.moveTo(mi);
                miStarted = true;
            }
            // Checked apart from the price, since a minute may have one value without the other.
            if (p.maCoordinate >= 0 && p.maCoordinate <= m_shareTimeHeight && p.maData > 0) {
                const QPointF ma(p.coordinateX, p.maCoordinate);
                if (maStarted)
                    m_maPath.lineTo(ma);
                else
                    m_maPath.moveTo(ma);
                maStarted = true;
            }
            // The volume coordinate counts from the top of the volume panel, so the price panel's
            // height is added. Each bar is its own vertical stroke down to the chart's bottom.
            if (p.volCoordinate > 0) {
                m_volPath.moveTo(p.coordinateX, m_shareTimeHeight + p.volCoordinate);
                m_volPath.lineTo(p.coordinateX, m_chartHeight);
            }
            // The dictionary holds the same points: keep its copies in step for the crosshair.
            if (const auto it = m_shareTimeDic.find(p.time); it != m_shareTimeDic.end())
                *it = p;
        }
    }
    redraw();
}

// ---- the crosshair ------------------------------------------------------------------------------

void BaseShareTimeView::longPressGesture(GesturePhase phase, QPointF point)
{
    if (phase == GesturePhase::Ended) {
        m_showData.reset();
        redraw();
        return;
    }
    // Only the horizontal position matters; the crosshair's height comes from the price of the
    // selected minute.
    calculateLinePosition(point.x());
}

void BaseShareTimeView::calculateLinePosition(double x)
{
    m_showData.reset();
    // The step per minute is a divisor below, and last() needs at least one point.
    if (m_shareTimeArray.isEmpty() || m_spanX == 0)
        return;
    // A press right of the newest point selects that point, not an empty later minute.
    x = std::min(x, double(float(m_shareTimeArray.last().coordinateX)));
    x = std::max(x, 0.0);
    // Coordinates are rounded to a tenth of a point: the last point's own x names its minute.
    const int n = int((x + 0.05) / m_spanX);
    // At 375 points wide a minute takes 1.5625, and x = 7.8 gives 7.85 / 1.5625 = 5.02, so index
    // 5; without the added 0.05 it would be 4. A minute without a point falls back to the nearest
    // earlier one, down to index 1.
    for (int i = n; i >= 1; --i) {
        if (const ShareTimeData *found = getShareTimeDataWithAllM(i)) {
            // A copy, so the crosshair holds no pointer into the dictionary that a later insert
            // could invalidate.
            m_showData = *found;
            redraw();
            return;
        }
    }
}

const ShareTimeData *BaseShareTimeView::getShareTimeDataWithAllM(int minuteIndex) const
{
    // The pointer leads into the dictionary and is only good until the dictionary changes.
    const auto it = m_shareTimeDic.constFind(ParserShareTimeUtil::timeForMinuteIndex(minuteIndex));
    return it == m_shareTimeDic.cend() ? nullptr : &*it;
}

// ---- drawing ------------------------------------------------------------------------------------

void BaseShareTimeView::redraw()
{
    // Counts requests, not paints: Qt may merge several update() calls into one paint event.
    ++m_redrawRequests;
    update();
}

void BaseShareTimeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintChart(painter);
}

void BaseShareTimeView::paintChart(QPainter &painter)
{
    // Drawing changes pen, brush, font and render hints; the caller's painter gets its own back.
    painter.save();
    drawRect(painter);
    painter.restore();
}

void BaseShareTimeView::drawBackground(QPainter &painter)
{
    // Uses the widget's current size rather than the size fixed at creation, so a later resize
    // leaves no unpainted strip.
    const QRectF area(0, 0, width(), height());
    painter.fillRect(area, klinecolors::background());
}

void BaseShareTimeView::drawRect(QPainter &painter)
{
    // The layers go from back to front: shade and grid lie under the lines, while labels and
    // crosshair come on top.
    drawBackground(painter);
    fillToMinuteLine(painter);
    createShareTimeCoordinate(painter);
    // A single point makes no line, so the three paths wait for a second one; grid and labels
    // appear regardless.
    if (m_shareTimeArray.size() >= 2) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        // With a brush set, drawPath() would also fill the open price and average lines.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_miLineColor, 1));
        painter.drawPath(m_miPath);
        if (m_isDrawMaLine) {
            painter.setPen(QPen(m_maLineColor, 1));
            painter.drawPath(m_maPath);
        }
        // The vertical one-point bars stay sharp without smoothing.
        painter.setRenderHint(QPainter::Antialiasing, false);
        if (m_isDrawVol) {
            painter.setPen(QPen(kVolumeBars, 1));
            painter.drawPath(m_volPath);
        }
    }
    // The scale over the price and average lines, each label on its own patch.
    drawTextOnLeftMaxAndYesAndMin(painter);
    drawTextOnRightTopAndBottom(painter);
    if (m_showData)
        drawWhiteLine(painter);
}

QPainterPath BaseShareTimeView::pathFromData() const
{
    QPainterPath path;
    if (m_shareTimeArray.isEmpty())
        return path;
    // The outline starts at the left edge at the first point's height, so the shade begins at x =
    // 0. With a first y of 80, a last point at (300, 60) and a panel 200 high it runs (0, 80) to
    // (300, 60), (300, 200), (0, 200) and back.
    path.moveTo(0, m_shareTimeArray.first().miCoordinate);
    for (const ShareTimeData &p : m_shareTimeArray) {
        if (p.miData > 0 && p.miCoordinate >= 0)
            path.lineTo(p.coordinateX, p.miCoordinate);
    }
    path.lineTo(m_shareTimeArray.last().coordinateX, m_shareTimeHeight);
    path.lineTo(0, m_shareTimeHeight);
    path.closeSubpath();
    return path;
}

void BaseShareTimeView::fillToMinuteLine(QPainter &painter)
{
    const QPainterPath outline = pathFromData();
    if (outline.isEmpty())
        return;
    // The gradient spans the price panel and not the outline, so a given height has the same shade
    // whatever the price does.
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, m_shareTimeHeight));
    gradient.setColorAt(0, kShadeTop);
    gradient.setColorAt(1, kShadeBottom);
    gradient.setSpread(QGradient::PadSpread);
    painter.fillPath(outline, gradient);
}

void BaseShareTimeView::createShareTimeCoordinate(QPainter &painter)
{
    if (m_columns == 0 || m_rows == 0)
        return;
    const double g = double(m_chartHeight) / double(m_isDrawVol ? m_rows + 2 : m_rows);
    painter.setPen(QPen(klinecolors::gridStrong(), 0.5));
    painter.drawLine(QPointF(0, 2 * g), QPointF(m_chartWidth, 2 * g));
    painter.setPen(QPen(klinecolors::gridFine(), 0.5));
    for (int k = 1; k <= m_rows; ++k) {
        if (k != 2)
            painter.drawLine(QPointF(0, k * g), QPointF(m_chartWidth, k * g));
    }
    // Inner lines only: at a width of 360 and four columns they stand at 90, 180 and 270.
    for (int j = 1; j < m_columns; ++j) {
        const double x = double(j) * m_chartWidth / m_columns;
        painter.drawLine(QPointF(x, 0), QPointF(x, m_chartHeight));
    }
}

void BaseShareTimeView::drawTextOnLeftMaxAndYesAndMin(QPainter &painter)
{
    const QFont font = ui::systemFont(m_sizeFont);
    painter.setFont(font);
    painter.setPen(kBandText);
    const QString top = QString::asprintf("%.2f", finiteOr(m_maxValue, 0));
    NewKLineView::drawLabelText(painter, QPointF(0, measuredHeight(font, top, 17) / 2 + 5), top);
    const QString middle = QString::asprintf("%.2f", finiteOr(m_yesValue, 0));
    // Stands at half the panel's height, which is where the close lies while the band is symmetric
    // and its insets are equal.
    NewKLineView::drawLabelText(painter, QPointF(0, measuredHeight(font, middle, 17) / 2 + m_shareTimeHeight / 2 - 4),
                                middle);
    // Before the first band the bottom still holds its "unset" value; it reads as nothing yet.
    const double bottom = m_minValue > 999999 ? 0 : finiteOr(m_minValue, 0);
    NewKLineView::drawLabelText(painter, QPointF(0, m_shareTimeHeight - 2), QString::asprintf("%.2f", bottom));
}

void BaseShareTimeView::drawTextOnRightTopAndBottom(QPainter &painter)
{
    const QFont font = ui::systemFont(m_sizeFont);
    painter.setFont(font);
    // Without a close both rates read 0.00%, and the colours change to red above and green below.
    const bool noClose = !(m_yesValue > 0);
    const QString text = bandRateText();
    const QString lower = lowerBandRateText();
    const double h = measuredHeight(font, text, 15);
    painter.setPen(noClose ? QColor(Qt::red) : kBandText);
    // Subtracting the text's measured width puts it flush with the right edge.
    NewKLineView::drawLabelText(painter, QPointF(m_chartWidth - measuredWidth(font, text), h / 2 + 3), text);
    painter.setPen(noClose ? QColor(Qt::green) : kBandText);
    NewKLineView::drawLabelText(painter, QPointF(m_chartWidth - measuredWidth(font, lower), m_shareTimeHeight - 1), lower);
}

QString BaseShareTimeView::lowerBandRateText() const
{
    // The band lies evenly about the previous close: its bottom is as far below it as its top is
    // above, so the lower rate is the same one, falling.
    const QString text = bandRateText();
    // Compares the printed text, so a rate that merely rounds to zero gets no minus either; 3.00%
    // above becomes -3.00% below.
    return text == QLatin1String("0.00%") ? text : QLatin1Char('-') + text;
}

QString BaseShareTimeView::bandRateText() const
{
    // Taken from the band's top and not from m_maxRate, which can be smaller: on a quiet day the
    // label reads 1.00% even if the price moved 0.5 %.
    const double rate = m_yesValue > 0 ? finiteOr(std::fabs(m_maxValue - m_yesValue) * 100 / m_yesValue, 0) : 0;
    return QString::asprintf("%.2f%%", rate);
}

void BaseShareTimeView::drawWhiteLine(QPainter &painter)
{
    // Needs a selected point; drawRect() checks for one before calling.
    const ShareTimeData &p = *m_showData;
    const double x = p.coordinateX;
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The box comes first because its width decides where the horizontal line starts or ends.
    const double w = drawLeftPrice(painter);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawLine(QPointF(x, 0), QPointF(x, m_shareTimeHeight));
    const double y = std::max(1.0, std::min(p.miCoordinate, m_shareTimeHeight - 3));
    // Must stay the same test as the one that places the box in drawLeftPrice(). With w = 40, a
    // point at x = 30 has the box at the right and the line ends there; at x = 200 the box is at
    // the left and the line starts from it.
    if (x < w + 10)
        painter.drawLine(QPointF(0, y), QPointF(m_chartWidth - w + 3, y));
    else
        painter.drawLine(QPointF(w - 2, y), QPointF(m_chartWidth, y));
    const double h = drawBottomDate(painter);
    painter.setPen(QPen(Qt::white, 1));
    // The vertical line resumes below the time label, leaving a gap so that the label stays
    // readable.
    painter.drawLine(QPointF(x, m_shareTimeHeight + h + 2), QPointF(x, m_chartHeight));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QPointF(x, p.miCoordinate), 1.5, 1.5);
    painter.setBrush(Qt::NoBrush);
}

double BaseShareTimeView::drawLeftPrice(QPainter &painter)
{
    const ShareTimeData &p = *m_showData;
    const QFont font = ui::systemFont(12, true);
    const QString price = CommonUtil::keeepDecimalPlaces(int(m_decimalPlaces), p.miData);
    const QString rate = QString::asprintf("%.2f%%", finiteOr(p.rate, 0));
    const double priceHeight = measuredHeight(font, price, 15);
    const double rateHeight = measuredHeight(font, rate, 15);
    const double w = std::max(measuredWidth(font, price), measuredWidth(font, rate)) + 3;
    const double b = priceHeight + rateHeight - 2;
    // The box is centred on the price and then pushed back inside the panel. For a panel of 200
    // and a box of 28, a price at y = 195 gives a top of 181, which would end at 209, so the top
    // becomes 172.
    double top = std::clamp(p.miCoordinate, 0.0, m_shareTimeHeight) - b / 2;
    if (top < 0)
        top = 0;
    else if (top + b > m_shareTimeHeight)
        top = m_shareTimeHeight - b;
    // Near the left edge the box moves to the right side, so it does not cover the selected point.
    const double boxX = p.coordinateX < w + 10 ? m_chartWidth - w : 0;
    const QRectF box(boxX, top, w, b);
    // Made once at the first box's size; drawImage() scales it to later boxes of other widths.
    if (m_leftPriceImage.isNull())
        m_leftPriceImage = NewKLineView::createRoundedRectImage(kPriceBox, box.size().toSize());
    painter.drawImage(box, m_leftPriceImage);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const double priceY = priceHeight / 2 + 4 + top;
    painter.drawText(QPointF(boxX + 2, priceY), price);
    painter.setPen(CommonUtil::getRateColor(float(p.rate)));
    painter.drawText(QPointF(boxX + 2, priceY + priceHeight - 2), rate);
    return w;
}

double BaseShareTimeView::drawBottomDate(QPainter &painter)
{
    const ShareTimeData &p = *m_showData;
    if (p.time.size() != 4)
        return 0;
    const QFont font = ui::systemFont(12, true);
    // "0931" becomes "09:31".
    const QString label = p.time.left(2) + QLatin1Char(':') + p.time.right(2);
    const double h = measuredHeight(font, label, 15);
    const double labelWidth = measuredWidth(font, label);
    // Centred under the line but kept inside the chart: with a width of 360 and a label of 30, x =
    // 350 leaves 10 of the 15 needed, so the label starts at 330; at x = 5 it starts at 1.
    double x = std::max(1.0, p.coordinateX - labelWidth / 2);
    if (m_chartWidth - p.coordinateX < labelWidth / 2)
        x = m_chartWidth - labelWidth;
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(x, h / 2 + m_shareTimeHeight + 3), label);
    return h;
}
